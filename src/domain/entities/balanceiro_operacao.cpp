/*
 * Reads weighing operations from the server's JSON and derives what the screens and the printed
 * ticket show: items with their photos, finished state, material names, times and the deletion
 * message. Server values may arrive as numbers or as text, so ids and counts go through
 * balanceiroToInt and weights through number readers, which settle on a value instead of failing.
 * Material names come from the catalogue when the id is found there, and otherwise from one shared
 * fallback on the server's name and id.
 */
#include "domain/entities/balanceiro_operacao.h"

#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace balanceiro_operacao_detail {

// Booleans, doubles and texts are left out on purpose, as the callers give each of them its own
// rule.
bool isIntegerKind(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// Recognises placeholder names such as "Material 12" or "MATERIAL  3". "Material" alone and
// "Material 12 A" do not match, because the whole name must fit. The caller trims first.
bool isMaterialNumerado(const QString& nome) {
    static const QRegularExpression pattern(QStringLiteral("^material\\s+\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(nome).hasMatch();
}

// A real name wins; a placeholder or blank one is rebuilt from the id. "Material 7" with id "42"
// gives "Material #42", and with id "abc", which reads as 0, it gives plain "Material".
QString nomeDoServidorOuNumero(const QString& materialNome, const QString& materialId) {
    const QString nome = materialNome.trimmed();
    if (!nome.isEmpty() && !isMaterialNumerado(nome)) return nome;
    const qint64 id = balanceiroToInt(materialId);
    if (id >= 1) return QStringLiteral("Material #") + QString::number(id);
    return QStringLiteral("Material");
}

}  // namespace balanceiro_operacao_detail

BalanceiroItem BalanceiroItem::fromJson(const JsonObject& item) {
    BalanceiroItem out;
    out.id = balanceiroToInt(item.variant("id"));
    out.materialId = item.text("material_id");
    out.materialNome = item.text("material_nome");
    out.peso = item.number("peso");
    // Photos are filtered first and then counted, so imagens agrees with fotos and not with the
    // raw list in the answer.
    out.fotos = imagensDoItemBalanceiro(item);
    out.imagens = static_cast<int>(out.fotos.size());
    out.createdAt = item.text("created_at");
    return out;
}

QList<JsonObject> imagensDoItemBalanceiro(const JsonObject& item) {
    const qint64 id = balanceiroToInt(item.variant("id"));
    QList<JsonObject> out;
    for (const JsonObject& foto : item.list("imagens")) {
        // A photo that names no owner is accepted as belonging to the item it is nested in. For
        // item 5, photos owned by 5, "5" or nobody stay, and one owned by 6 is dropped. The empty
        // check comes first because a missing owner would otherwise read as 0 and fail the
        // comparison.
        const QVariant dono = foto.variant("balanceiro_item_id");
        if (!dono.isValid() || dono.isNull() || balanceiroToInt(dono) == id) out.append(foto);
    }
    return out;
}

BalanceiroOperacao BalanceiroOperacao::fromJson(const JsonObject& operacao) {
    BalanceiroOperacao out;
    out.codigo = operacao.text("codigo_operacao").trimmed().toUpper();
    for (const JsonObject& item : operacao.list("itens")) out.itens.append(BalanceiroItem::fromJson(item));
    out.clienteNome = operacao.text("cliente_nome").trimmed();
    // Presence of the key is kept apart from a usable id: a cliente_id of 0 sets the flag but
    // leaves clienteId empty, which differs from an answer that does not mention the client.
    out.clienteIdPresente = operacao.contains("cliente_id");
    if (out.clienteIdPresente) {
        const qint64 id = balanceiroToInt(operacao.variant("cliente_id"));
        if (id > 0) out.clienteId = id;
    }
    out.finalizado = isBalanceiroOperacaoFinalizada(operacao);
    return out;
}

// The whole name must equal one of these spellings, with or without accents, after trimming and
// lowercasing; a longer name that merely contains one is treated as a real client.
bool isClienteNaoIdentificado(const QString& nome) {
    const QString n = nome.trimmed().toLower();
    return n == QStringLiteral("usuário não identificado") ||
           n == QStringLiteral("usuario nao identificado") || n == QStringLiteral("não identificado") ||
           n == QStringLiteral("nao identificado");
}

// True, 1, 1.0 and the text "true" in any case settle the answer. Anything else, even an explicit
// false, only passes the decision on to status, so false together with "FINALIZADO" still counts
// as finished. The text "1" is not accepted as true.
bool isBalanceiroOperacaoFinalizada(const JsonObject& operacao) {
    const QVariant finalizado = operacao.variant("finalizado");
    if (finalizado.typeId() == QMetaType::Bool) {
        if (finalizado.toBool()) return true;
    } else if (balanceiro_operacao_detail::isIntegerKind(finalizado)) {
        if (finalizado.toLongLong() == 1) return true;
    } else if (finalizado.typeId() == QMetaType::Double) {
        if (finalizado.toDouble() == 1.0) return true;
    } else if (finalizado.typeId() == QMetaType::QString) {
        if (finalizado.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    }
    return operacao.text("status").toLower() == QStringLiteral("finalizado");
}

// Zero stands for missing, unreadable and a real 0 alike, so callers that need a valid id test for
// a positive value. " 12 " gives 12, 7.0 gives 7, and 7.5 or "abc" gives 0.
qint64 balanceiroToInt(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (balanceiro_operacao_detail::isIntegerKind(value)) return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // The limit lies below the qint64 maximum of about 9.22e18, since casting a double outside
        // the range is undefined behaviour; NaN and infinity are rejected first.
        return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18 ? static_cast<qint64>(d) : 0;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

double balanceiroToDouble(const QVariant& value) {
    // Server texts go through the shared reader: "12,5" and "12.5" are 12.5, "1.234,5" is 1234.5.
    return json::readNumberVariant(value).value_or(0.0);
}

std::optional<QDateTime> parseBalanceiroData(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return parseApiDateTime(value.toString());
}

// Unlike parseBalanceiroData, this trims the text and returns none for a blank one before the
// parser sees it.
std::optional<QDateTime> parseBalanceiroDateTime(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    return parseApiDateTime(text);
}

// Both sides are trimmed and the first match wins. A blank id returns at once, so it cannot pick
// up a catalogue entry whose own id is blank.
std::optional<MaterialItem> findBalanceiroMaterialById(const QList<MaterialItem>& materials,
                                                       const QString& id) {
    const QString wanted = id.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    for (const MaterialItem& m : materials)
        if (m.id.trimmed() == wanted) return m;
    return std::nullopt;
}

// The ticket prefers the plain name and uses the display label only when the name is blank;
// rotuloMaterialBalanceiro prefers them the other way round.
QString nomeMaterialImpressaoBalanceiro(const std::optional<MaterialItem>& material) {
    if (!material) return QStringLiteral("Material");
    const QString nome = material->name.trimmed();
    if (!nome.isEmpty()) return nome;
    const QString rotulo = material->displayLabel().trimmed();
    return rotulo.isEmpty() ? QStringLiteral("Material") : rotulo;
}

// The catalogue's name overrides the one sent with the item, which matters only when the id is not
// in the list.
QString nomeMaterialImpressaoFromItem(const JsonObject& item, const QList<MaterialItem>& materials) {
    const QString materialId = item.text("material_id");
    if (const auto material = findBalanceiroMaterialById(materials, materialId))
        return nomeMaterialImpressaoBalanceiro(material);
    return balanceiro_operacao_detail::nomeDoServidorOuNumero(item.text("material_nome"), materialId);
}

QString rotuloMaterialBalanceiro(const BalanceiroItem& item, const QList<MaterialItem>& materials) {
    if (const auto material = findBalanceiroMaterialById(materials, item.materialId)) {
        const QString rotulo = material->displayLabel().trimmed();
        return rotulo.isEmpty() ? material->name.trimmed() : rotulo;
    }
    return balanceiro_operacao_detail::nomeDoServidorOuNumero(item.materialNome, item.materialId);
}

QList<BalanceiroPesagemLinha> pesagensParaImpressao(const JsonObject& operacao,
                                                    const QList<MaterialItem>& materials) {
    // One substitute time is worked out for the whole operation: the finishing time, or the
    // creation time when that is missing or unreadable. It fills in for items without a time of
    // their own, and if neither can be read those lines have no time.
    std::optional<QDateTime> fallback = parseBalanceiroDateTime(operacao.variant("finalizado_em"));
    if (!fallback) fallback = parseBalanceiroDateTime(operacao.variant("created_at"));
    QList<BalanceiroPesagemLinha> out;
    const QVariant itens = operacao.variant("itens");
    if (itens.typeId() != QMetaType::QVariantList) return out;
    const QVariantList list = itens.toList();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].typeId() != QMetaType::QVariantMap) continue;
        const JsonObject item = JsonObject::fromVariantMap(list[i].toMap());
        BalanceiroPesagemLinha linha;
        linha.numero = i + 1;
        linha.material = nomeMaterialImpressaoFromItem(item, materials);
        // Weights written as text with a decimal comma are read too, and an unreadable weight
        // becomes 0.
        linha.pesoKg = balanceiroToDouble(item.variant("peso"));
        linha.hora = parseBalanceiroDateTime(item.variant("created_at"));
        if (!linha.hora) linha.hora = fallback;
        out.append(linha);
    }
    return out;
}

QString mensagemExclusaoOperacao(const QString& codigo, const JsonObject& answer) {
    const QString itens = QString::number(balanceiroToInt(answer.variant("itens_excluidos")));
    const QString imagens = QString::number(balanceiroToInt(answer.variant("imagens_excluidas")));
    const qint64 falhas = balanceiroToInt(answer.variant("arquivos_drive_falha"));
    // A missing failure count reads as 0 and gives the plain success message. The three values go
    // into one arg call, which replaces the markers in a single pass, so a code containing "%2" is
    // shown as it is.
    if (falhas < 1)
        return QStringLiteral("Marcacao %1 excluida com sucesso (itens: %2, imagens: %3).")
            .arg(codigo, itens, imagens);
    return QStringLiteral(
               "Marcacao %1 excluida (itens: %2, imagens: %3). Algumas imagens remotas podem precisar "
               "limpeza manual.")
        .arg(codigo, itens, imagens);
}

}  // namespace vk
