#pragma once

#include "core/json/json_object.h"
#include "domain/entities/material_item.h"
#include "utils/balanceiro_item_print.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// A weigher-station operation and its weighed items as the station reads the server's answers.
// The station never builds an operation itself: every change goes to the server and the
// answer is read back through these records.
namespace vk {

// One weighed item of an operation.
struct BalanceiroItem {
    qint64 id = 0;            // 1 or more for a valid item
    QString materialId;       // as the server sent it, trimmed (matched against catalogue ids)
    QString materialNome;     // the server's stored name
    double peso = 0.0;        // kg
    int imagens = 0;          // photos of the item's own (see imagensDoItemBalanceiro)
    QList<JsonObject> fotos;  // those photo records
    QString createdAt;        // as sent

    static BalanceiroItem fromJson(const JsonObject& item);
    bool hasPhotos() const { return imagens > 0; }

    bool operator==(const BalanceiroItem&) const = default;
};

// The item's own photo records: the objects of its `imagens` whose `balanceiro_item_id` is
// absent or the item's `id`.
QList<JsonObject> imagensDoItemBalanceiro(const JsonObject& item);

// One operation as the server answered it.
struct BalanceiroOperacao {
    QString codigo;  // trimmed, upper-cased; empty when absent
    QList<BalanceiroItem> itens;
    QString clienteNome;  // trimmed
    // cliente_id was present (not null); clienteId is then the id, or none when it is 0 or less.
    bool clienteIdPresente = false;
    std::optional<qint64> clienteId;
    bool finalizado = false;

    static BalanceiroOperacao fromJson(const JsonObject& operacao);
    bool operator==(const BalanceiroOperacao&) const = default;
};

// The one name the station sends and shows for a client nobody named.
inline const QString kBalanceiroClienteNaoIdentificado = QStringLiteral("Usuário não identificado");

// Whether a client name (trimmed, lower-cased) is one of the spellings of the unidentified client.
bool isClienteNaoIdentificado(const QString& nome);

// true when `finalizado` is true, the number 1 or the text "true" in any case; else when `status`
// is "finalizado" in any case.
bool isBalanceiroOperacaoFinalizada(const JsonObject& operacao);

// Number and date readers of the station's answers.
qint64 balanceiroToInt(const QVariant& value);
double balanceiroToDouble(const QVariant& value);
// The value as an ISO-8601 date-time; nothing for no value or an unreadable one.
std::optional<QDateTime> parseBalanceiroData(const QVariant& value);
// Same, with the text trimmed first and a blank text giving nothing.
std::optional<QDateTime> parseBalanceiroDateTime(const QVariant& value);

// The catalogue material whose trimmed id is the value's trimmed text; none for a blank value.
std::optional<MaterialItem> findBalanceiroMaterialById(const QList<MaterialItem>& materials,
                                                       const QString& id);

// The printed name of a material: its trimmed name, else its display label, else "Material".
QString nomeMaterialImpressaoBalanceiro(const std::optional<MaterialItem>& material);
// The catalogue's material when it is there; else the server's stored name unless it is blank or
// only "material" and a number; else "Material #" and the id, or "Material".
QString nomeMaterialImpressaoFromItem(const JsonObject& item, const QList<MaterialItem>& materials);
// The label of an item's row: the catalogue's display label (its name when the label is blank),
// else as nomeMaterialImpressaoFromItem.
QString rotuloMaterialBalanceiro(const BalanceiroItem& item, const QList<MaterialItem>& materials);

// The lines of an operation's printed list of weighings, numbered by position (an entry that is
// not an object is skipped but keeps its number).
QList<BalanceiroPesagemLinha> pesagensParaImpressao(const JsonObject& operacao,
                                                    const QList<MaterialItem>& materials);

// The text of a deletion's answer: "Marcacao X excluida com sucesso (itens: N, imagens: M)." or the
// variant asking for a manual cleanup when remote files failed.
QString mensagemExclusaoOperacao(const QString& codigo, const JsonObject& answer);

}  // namespace vk
