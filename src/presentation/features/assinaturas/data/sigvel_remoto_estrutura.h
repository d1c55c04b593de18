#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The document types a remote document can have.
namespace sigvel_remoto_tipo {
inline const char* const termo = "termo";
inline const char* const recibo = "recibo";
inline const char* const vendaMateriais = "venda_materiais";
}  // namespace sigvel_remoto_tipo

// One line of "Materiais carregados", as typed.
struct MaterialLinha {
    QString descricao;
    QString quantidade;
    QString unidade = QStringLiteral("kg");

    // "descricao" and "quantidade" trimmed (the quantity is not read as a number), "unidade"
    // trimmed or "kg" when blank.
    JsonObject toMap() const;
    bool operator==(const MaterialLinha&) const = default;
};

// One photo of the document, already shrunk for the upload.
struct AnexoFoto {
    QByteArray bytes;
    QString nome;

    // "nome", "mime" (always "image/jpeg": the photos are re-encoded when attached) and the
    // bytes in standard Base64.
    JsonObject toMap() const;
    bool operator==(const AnexoFoto&) const = default;
};

// What the form gathered, as the text and the structure read it. Texts are taken as typed;
// the builder trims them.
struct SigvelRemotoCampos {
    QString tipo = QString::fromLatin1(sigvel_remoto_tipo::termo);
    QString titulo;
    QString placa;
    QString motoristaNome;
    QString motoristaCpf;
    QString quantidadeModo = QStringLiteral("exata");
    std::optional<QString> observacoes;
    std::optional<double> valorTotal;
    QList<JsonObject> materiais;
};

// Turns a remote document's form into the two things the signing service receives: the text
// the customer reads and signs, and a structured copy of the same data with the photos.
class SigvelRemotoEstruturaBuilder {
  public:
    SigvelRemotoEstruturaBuilder() = delete;

    // "versao" 1, "tipo", then the load fields that are not blank ("placa" upper-cased), the
    // quantity mode, the materials with a description, "valorTotal" when given, "observacoes"
    // when not blank and the photos. The load fields go in whatever the type.
    static JsonObject montarEstrutura(const SigvelRemotoCampos& campos, const QList<JsonObject>& anexos);
    // The document text, trimmed: the title, the load block of a material sale, the photo count,
    // the free text and the type's closing sentence.
    static QString formatarTexto(const SigvelRemotoCampos& campos, int quantidadeFotos);

    // "1234,50": two decimals, a decimal comma, no grouping.
    static QString formatarValor(double valor);
    // The total as typed: blank is no value; else num::readTyped ("1.234,50" is 1234.5), and
    // nothing with ok false for a text that reads as no number.
    static std::optional<double> lerValorTotal(const QString& texto, bool* ok);
};

}  // namespace vk
