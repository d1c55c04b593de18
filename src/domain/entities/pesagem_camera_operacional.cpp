#include "domain/entities/pesagem_camera_operacional.h"

#include <array>

namespace vk {

namespace pesagem_camera_operacional_detail {

// One row per slot, in the screen's order: what the server and the operator read of it.
struct CameraDescricao {
    PesagemCameraOperacional camera;
    const char* codigo;
    const char* rotulo;
    const char* nome;
};

constexpr std::array<CameraDescricao, 4> kCameras{{
    {PesagemCameraOperacional::entradaFrontal, "entrada_frontal", "Entrada frontal", "entradaFrontal"},
    {PesagemCameraOperacional::saidaTraseira, "saida_traseira", "Saida / traseira", "saidaTraseira"},
    {PesagemCameraOperacional::lateralPatio, "lateral_patio", "Lateral / patio", "lateralPatio"},
    {PesagemCameraOperacional::ocrPlaca, "ocr_placa", "OCR / placa", "ocrPlaca"},
}};

const CameraDescricao* descricao(PesagemCameraOperacional camera) {
    for (const CameraDescricao& row : kCameras)
        if (row.camera == camera) return &row;
    return nullptr;
}

}  // namespace pesagem_camera_operacional_detail

QList<PesagemCameraOperacional> pesagemCamerasOperacionais() {
    QList<PesagemCameraOperacional> cameras;
    for (const auto& row : pesagem_camera_operacional_detail::kCameras) cameras.append(row.camera);
    return cameras;
}

QString codigoCamera(PesagemCameraOperacional camera) {
    const auto* row = pesagem_camera_operacional_detail::descricao(camera);
    return row ? QString::fromLatin1(row->codigo) : QString();
}

QString rotuloCamera(PesagemCameraOperacional camera) {
    const auto* row = pesagem_camera_operacional_detail::descricao(camera);
    return row ? QString::fromLatin1(row->rotulo) : QString();
}

QString textoCamera(PesagemCameraOperacional camera) {
    const auto* row = pesagem_camera_operacional_detail::descricao(camera);
    return row ? QStringLiteral("PesagemCameraOperacional.") + QString::fromLatin1(row->nome) : QString();
}

}  // namespace vk
