#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// A photo carried by a digital term: its kind ("foto_material", "foto_carga") and the image as
// a JPEG data URL.
struct TermoDigitalItemImagem {
    QString tipo;
    QString dataUrl;

    bool operator==(const TermoDigitalItemImagem&) const = default;
};

// One line of a digital term.
struct TermoDigitalItem {
    QString nome;
    double quantidade = 0.0;
    QString unidade;
    double valorUnitario = 0.0;
    QString embalagem;
    std::optional<double> embalagemQtd;
    QList<TermoDigitalItemImagem> imagens;

    bool operator==(const TermoDigitalItem&) const = default;
};

// What the load-exit term needs to be signed by the driver on the yard's tablet.
struct TermoCargaSaidaPedido {
    std::optional<QString> clienteNome;
    QString codigoOperacao;
    QDateTime dataHora;
    QList<TermoDigitalItemImagem> imagensCarga;
    QList<TermoDigitalItem> itens;
    QString motoristaCpf;
    QString motoristaNome;
    QString grupoId;
    QString usuarioLogin;
    QString placa;
    QString responsavelMarcacao;
    QString embalagemCargaNome;
    std::optional<double> embalagemCargaQtd;
};

// The image as a term carries it: re-encoded as JPEG into a data URL; none for empty or
// unreadable bytes.
std::optional<TermoDigitalItemImagem> imagemBytesParaSigvel(const QByteArray& bytes, const QString& tipo);

}  // namespace vk
