/*
 * Turns the server's loosely typed answers into dialog texts and an optional document id. An
 * absent answer reads like an empty map, so callers get a usable text or outcome either way. The
 * small readers in the detail namespace settle missing members, wrong types and fallbacks; the
 * public functions combine them and keep no state between calls. Flags and nested maps are checked
 * by their stored QVariant type, because QVariant's own conversions would turn a wrong type into a
 * plausible value.
 */
#include "presentation/features/orders/utils/orders_nfe_dev_rules.h"

#include <QVariant>
#include <QVariantList>

namespace vk::orders_nfe_dev {

namespace orders_nfe_dev_detail {

bool present(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

// A member's text when it is there (a number or a boolean in its text form); none otherwise.
std::optional<QString> textOf(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    // A map or list would convert to an empty string and pass for a text that is there; none lets
    // the caller's fallback apply.
    if (!present(v) || v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantList)
        return std::nullopt;
    return v.toString();
}

// The dash replaces a missing, null or nested member; a text that is present but empty stays
// empty.
QString orDash(const QVariantMap& map, const char* key) {
    return textOf(map, key).value_or(QStringLiteral("—"));
}

std::optional<QVariantMap> mapOf(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return v.toMap();
}

bool isTrue(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    // The type test comes first because toBool alone also accepts a number such as 1 or the text
    // "true".
    return v.typeId() == QMetaType::Bool && v.toBool();
}

bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

}  // namespace orders_nfe_dev_detail

bool isReady(const std::optional<QVariantMap>& answer) {
    return answer && orders_nfe_dev_detail::isTrue(*answer, "pronto");
}

QString pendingText(const std::optional<QVariantMap>& answer) {
    namespace d = orders_nfe_dev_detail;
    const QVariantMap a = answer.value_or(QVariantMap());
    QString message = d::textOf(a, "message").value_or(QString());
    if (message.isEmpty()) message = d::textOf(a, "error").value_or(QString());
    if (message.isEmpty()) message = QStringLiteral("Pedido nao esta pronto para NF-e.");
    const QVariant pending = a.value(QStringLiteral("pendentes"));
    // Anything but a non-empty list leaves the message alone, with no trailing blank line.
    if (pending.typeId() != QMetaType::QVariantList || pending.toList().isEmpty()) return message;
    QStringList lines;
    for (const QVariant& entry : pending.toList()) lines << entry.toString();
    return message + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

QString confirmText(const std::optional<QVariantMap>& answer) {
    namespace d = orders_nfe_dev_detail;
    const QVariantMap preview = answer ? d::mapOf(*answer, "preview").value_or(QVariantMap()) : QVariantMap();
    return QStringLiteral("Emitente: ") + d::orDash(preview, "emitente_cnpj") + QStringLiteral("\nDest: ") +
           d::orDash(preview, "dest_nome") + QStringLiteral(" (") + d::orDash(preview, "dest_doc") +
           QStringLiteral(")\nItens: ") + d::orDash(preview, "itens") + QStringLiteral(" · Total: ") +
           d::orDash(preview, "v_nf") +
           QStringLiteral("\n\nEnvio real para SEFAZ homologacao (tpAmb=2). Nunca ambiente de producao.");
}

IssueOutcome readIssueAnswer(const std::optional<QVariantMap>& answer) {
    namespace d = orders_nfe_dev_detail;
    const QVariantMap a = answer.value_or(QVariantMap());
    const std::optional<QVariantMap> doc = d::mapOf(a, "documento");
    const std::optional<QVariantMap> req = d::mapOf(a, "requisicao");
    IssueOutcome out;
    std::optional<qint64> id;
    const QVariant docId = doc ? doc->value(QStringLiteral("id")) : QVariant();
    if (d::isInteger(docId)) {
        id = docId.toLongLong();
    } else {
        // Anything but an integer goes through its text, so " 12 " and a double 12.0 both give 12,
        // while 12.5 gives no id.
        QVariant raw = docId;
        // The request's id stands in when the document's is missing or null; a document id that is
        // present but unreadable does not fall back.
        if (!d::present(raw) && req) raw = req->value(QStringLiteral("documento_id"));
        if (d::present(raw)) {
            bool ok = false;
            const qint64 n = raw.toString().trimmed().toLongLong(&ok);
            if (ok) id = n;
        }
    }
    if (id && *id > 0) out.documentId = id;
    QString status = req ? d::textOf(*req, "status").value_or(QString()) : QString();
    if (status.isEmpty()) status = d::textOf(a, "error").value_or(QString());
    if (status.isEmpty()) status = QStringLiteral("falha");
    const QString error = req ? d::textOf(*req, "erro").value_or(QString()) : QString();
    if (d::isTrue(a, "ok"))
        out.title = doc && d::isTrue(*doc, "mock") ? QStringLiteral("NF-e mock")
                                                   : QStringLiteral("NF-e SEFAZ homolog");
    else
        out.title = QStringLiteral("Falha na emissao");
    const QVariantMap docMap = doc.value_or(QVariantMap());
    QString last = d::textOf(docMap, "x_motivo").value_or(QString());
    // A reason that is present but empty still wins and ends the text with an empty line; the
    // error and then the message are used when the member is missing.
    if (!d::textOf(docMap, "x_motivo"))
        last = !error.isEmpty() ? error : d::textOf(a, "message").value_or(QString());
    out.content = QStringLiteral("Status: ") + status + QStringLiteral("\nChave: ") +
                  d::orDash(docMap, "chave_acesso") + QStringLiteral("\nProtocolo: ") +
                  d::orDash(docMap, "protocolo_sefaz") + QLatin1Char('\n') + last;
    return out;
}

}  // namespace vk::orders_nfe_dev
