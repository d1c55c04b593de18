#include "domain/entities/pesagem_camera_operacional.h"

namespace vk {

QList<PesagemCameraOperacional> pesagemCamerasOperacionais() {
    return {PesagemCameraOperacional::entradaFrontal, PesagemCameraOperacional::saidaTraseira,
            PesagemCameraOperacional::lateralPatio, PesagemCameraOperacional::ocrPlaca};
}

QString codigoCamera(PesagemCameraOperacional camera) {
    switch (camera) {
        case PesagemCameraOperacional::entradaFrontal:
            return QStringLiteral("entrada_frontal");
        case PesagemCameraOperacional::saidaTraseira:
            return QStringLiteral("saida_traseira");
        case PesagemCameraOperacional::lateralPatio:
            return QStringLiteral("lateral_patio");
        case PesagemCameraOperacional::ocrPlaca:
            return QStringLiteral("ocr_placa");
    }
    return {};
}

QString rotuloCamera(PesagemCameraOperacional camera) {
    switch (camera) {
        case PesagemCameraOperacional::entradaFrontal:
            return QStringLiteral("Entrada frontal");
        case PesagemCameraOperacional::saidaTraseira:
            return QStringLiteral("Saida / traseira");
        case PesagemCameraOperacional::lateralPatio:
            return QStringLiteral("Lateral / patio");
        case PesagemCameraOperacional::ocrPlaca:
            return QStringLiteral("OCR / placa");
    }
    return {};
}

QString textoCamera(PesagemCameraOperacional camera) {
    switch (camera) {
        case PesagemCameraOperacional::entradaFrontal:
            return QStringLiteral("PesagemCameraOperacional.entradaFrontal");
        case PesagemCameraOperacional::saidaTraseira:
            return QStringLiteral("PesagemCameraOperacional.saidaTraseira");
        case PesagemCameraOperacional::lateralPatio:
            return QStringLiteral("PesagemCameraOperacional.lateralPatio");
        case PesagemCameraOperacional::ocrPlaca:
            return QStringLiteral("PesagemCameraOperacional.ocrPlaca");
    }
    return {};
}

}  // namespace vk
