#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// A photo carried by a digital term: its kind ("foto", "foto_material", "foto_carga") and the
// image as a data URL. The prefix always says JPEG, whatever the bytes are.
struct TermoDigitalItemImagem {
    QString tipo;
    QString dataUrl;

    // "tipo", then "data_url" and "dataUrl" with the same address.
    JsonObject toJson() const;

    bool operator==(const TermoDigitalItemImagem&) const = default;
};

// One material line of a digital term.
struct TermoDigitalItem {
    QString nome;
    double quantidade = 0.0;
    QString unidade;
    double valorUnitario = 0.0;
    QString embalagemNome;
    std::optional<double> embalagemQtd;
    QList<TermoDigitalItemImagem> imagens;

    bool temImagens() const { return !imagens.isEmpty(); }

    // The line as the signing service and the evidence record read it: "nome", "quantidade",
    // "unidade", the unit price under two spellings, the packaging under two spellings when
    // there is one, "temImagens", and the photos unless they are left out.
    JsonObject toJson(bool incluirImagens = true) const;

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

// "data:image/jpeg;base64," followed by the standard Base64 of the bytes.
QString termoDataUrlJpeg(const QByteArray& bytes);

// A photo as a term carries it: shrunk for the upload (compressImageForUpload) and put into a
// JPEG data URL under the given label; nothing for empty bytes or any failure.
std::optional<TermoDigitalItemImagem> imagemBytesParaSigvel(const QByteArray& bytes, const QString& tipo);

}  // namespace vk
