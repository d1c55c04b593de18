#include "domain/usecases/order_attachments_rules.h"

#include "core/formatting/br_format.h"

#include <QHash>
#include <QMap>
#include <QUrl>
#include <QVariant>

#include <algorithm>

namespace vk::order_attachments {

namespace order_attachments_rules_detail {

bool present(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    return v.isValid() && !v.isNull();
}

QString dateText(const QVariantMap& a) {
    if (present(a, "created_at")) return a.value(QStringLiteral("created_at")).toString();
    return textOf(a, "uploadedAt");
}

std::optional<QDateTime> parseLenient(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (!text.contains(u'T')) {
        const qsizetype blank = text.indexOf(u' ');
        if (blank >= 0) text[blank] = u'T';
    }
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

QHash<QString, QList<QVariantMap>>& cache() {
    static QHash<QString, QList<QVariantMap>> c;
    return c;
}

}  // namespace order_attachments_rules_detail

QString textOf(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull()) return {};
    return v.toString();
}

int attachmentScore(const QVariantMap& a) {
    int score = 0;
    if (!textOf(a, "url").trimmed().isEmpty()) score += 3;
    if (!textOf(a, "content_url").trimmed().isEmpty()) score += 2;
    if (!order_attachments_rules_detail::dateText(a).trimmed().isEmpty()) score += 1;
    if (!textOf(a, "size").trimmed().isEmpty()) score += 1;
    return score;
}

std::optional<QDateTime> attachmentDate(const QVariantMap& a) {
    return order_attachments_rules_detail::parseLenient(order_attachments_rules_detail::dateText(a));
}

QList<QVariantMap> dedupeAttachments(const QList<QVariantMap>& list) {
    QList<QString> order;
    QHash<QString, QVariantMap> holders;
    for (const QVariantMap& a : list) {
        const QString name = textOf(a, "name").trimmed().toLower();
        const QString id = textOf(a, "id").trimmed().toLower();
        const QString url = textOf(a, "url").trimmed().toLower();
        const QString content = textOf(a, "content_url").trimmed().toLower();
        const QString date = order_attachments_rules_detail::dateText(a).trimmed().toLower();
        if (name.isEmpty() && id.isEmpty() && url.isEmpty() && content.isEmpty()) continue;
        QString key;
        if (!name.isEmpty())
            key = QStringLiteral("name:") + name;
        else if (!id.isEmpty())
            key = QStringLiteral("id:") + id;
        else if (!content.isEmpty())
            key = QStringLiteral("content:") + content;
        else
            key = url + u'|' + date;
        const auto it = holders.find(key);
        if (it == holders.end()) {
            holders.insert(key, a);
            order.append(key);
            continue;
        }
        const int newScore = attachmentScore(a);
        const int oldScore = attachmentScore(*it);
        bool replace = newScore > oldScore;
        if (!replace && newScore == oldScore) {
            const auto newDate = attachmentDate(a);
            const auto oldDate = attachmentDate(*it);
            replace = newDate && (!oldDate || *newDate > *oldDate);
        }
        if (replace) *it = a;
    }
    QList<QVariantMap> out;
    for (const QString& key : order) out.append(holders.value(key));
    std::stable_sort(out.begin(), out.end(), [](const QVariantMap& x, const QVariantMap& y) {
        const auto dx = attachmentDate(x);
        const auto dy = attachmentDate(y);
        if (dx && dy) return *dx > *dy;
        return dx.has_value() && !dy.has_value();
    });
    return out;
}

QString tipoLabel(const QString& tipo) {
    const QString t = tipo.toLower();
    if (t == u"pix") return QStringLiteral("PIX");
    if (t == u"nfe") return QStringLiteral("NF-e");
    if (t == u"termo") return QStringLiteral("Termo");
    return tipo.toUpper();
}

bool isPdfAttachment(const QVariantMap& a, const QString& name) {
    return textOf(a, "mime_type").toLower().contains(u"pdf") || name.toLower().endsWith(u".pdf");
}

bool isImageName(const QString& name) {
    const QString n = name.toLower();
    return n.endsWith(u".jpg") || n.endsWith(u".jpeg") || n.endsWith(u".png") || n.endsWith(u".webp");
}

namespace order_attachments_rules_detail {

const char* const kOpenableExtensions[] = {".jpg", ".jpeg", ".png", ".webp", ".gif",
                                           ".bmp", ".pdf",  ".xml", ".txt",  ".csv"};

// The extension that decides how the copy opens: the approved one the name ends with, else the
// name's own last one when it is short and plain (letters and digits).
QString extensionOf(const QString& name) {
    const QString lower = name.toLower();
    for (const char* ext : kOpenableExtensions)
        if (lower.endsWith(QLatin1String(ext))) return QString::fromLatin1(ext);
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (dot <= separator || name.size() - dot > 10 || name.size() - dot < 2) return QString();
    const QString ext = lower.mid(dot);
    for (qsizetype i = 1; i < ext.size(); ++i)
        if (!(ext.at(i).isLetterOrNumber() && ext.at(i).unicode() < 0x80)) return QString();
    return ext;
}

// A stem that cannot name another folder, hide itself or carry a control character.
QString cleanStem(const QString& text) {
    QString name = text;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0) name = name.mid(cut + 1);
    QString clean;
    for (const QChar c : std::as_const(name))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c.unicode() >= 0x80 && c.unicode() <= 0x9F) &&
            c != u':')
            clean.append(c);
    while (clean.contains(QStringLiteral(".."))) clean.replace(QStringLiteral(".."), QStringLiteral("."));
    clean = clean.trimmed();
    while (clean.startsWith(u'.')) clean.remove(0, 1);
    while (clean.endsWith(u'.') || clean.endsWith(u' ')) clean.chop(1);
    return clean;
}

constexpr qsizetype kMaxBaseName = 80;

}  // namespace order_attachments_rules_detail

bool isSafeToOpenExternally(const QString& name) {
    const QString n = name.trimmed().toLower();
    return std::any_of(std::begin(order_attachments_rules_detail::kOpenableExtensions),
                       std::end(order_attachments_rules_detail::kOpenableExtensions),
                       [&n](const char* ext) { return n.endsWith(QLatin1String(ext)); });
}

QString safeBaseName(const QString& serverName) {
    using namespace order_attachments_rules_detail;
    const QString name = serverName.trimmed();
    const QString ext = extensionOf(name);
    QString stem = cleanStem(name.left(name.size() - ext.size()));
    if (stem.isEmpty()) {
        if (ext.isEmpty()) return QString();
        stem = QStringLiteral("anexo");
    }
    // The cut falls inside the stem: the extension that decides how the copy opens stays.
    if (stem.size() + ext.size() > kMaxBaseName) stem = stem.left(kMaxBaseName - ext.size());
    while (stem.endsWith(u'.') || stem.endsWith(u' ')) stem.chop(1);
    if (stem.isEmpty()) stem = QStringLiteral("anexo");
    return stem + ext;
}

QString tempFileName(const QString& orderNumber, qint64 nowMs, const QString& serverName) {
    const QString base = safeBaseName(serverName);
    const QString order = order_attachments_rules_detail::cleanStem(orderNumber);
    if (base.isEmpty()) return QStringLiteral("anexo.bin");
    return QStringLiteral("anexo_") + order + u'_' + QString::number(nowMs) + u'_' + base;
}

bool isWebAddress(const QString& url) {
    const QUrl u(url.trimmed());
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == u"http" || scheme == u"https") && !u.host().isEmpty();
}

QString buildUploadSignature(const QByteArray& bytes, const QString& mimeType, const QString& tipo) {
    quint64 h = 17;
    const qsizetype n = std::min<qsizetype>(bytes.size(), 128);
    for (qsizetype i = 0; i < n; ++i) h = h * 37u + static_cast<quint8>(bytes.at(i));
    return tipo + u'|' + mimeType + u'|' + QString::number(bytes.size()) + u'|' +
           QString::number(static_cast<qint64>(h));
}

QString mimeTypeForFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
    if (ext == u"pdf") return QStringLiteral("application/pdf");
    if (ext == u"png") return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

std::optional<QVariantMap> attachmentFromUploadResponse(const QVariantMap& answer, const QString& fileName,
                                                        const QString& tipo) {
    namespace d = order_attachments_rules_detail;
    const QVariant inner = answer.value(QStringLiteral("attachment"));
    const QVariantMap source = inner.typeId() == QMetaType::QVariantMap ? inner.toMap() : answer;
    QString name;
    if (d::present(source, "name"))
        name = source.value(QStringLiteral("name")).toString();
    else if (d::present(source, "filename"))
        name = source.value(QStringLiteral("filename")).toString();
    else if (d::present(source, "arquivo"))
        name = source.value(QStringLiteral("arquivo")).toString();
    else
        name = fileName;
    name = name.trimmed();
    if (name.isEmpty()) return std::nullopt;
    QVariantMap out;
    out.insert(QStringLiteral("name"), name);
    out.insert(QStringLiteral("tipo"),
               d::present(source, "tipo") ? source.value(QStringLiteral("tipo")).toString() : tipo);
    for (const char* key : {"url", "content_url", "created_at", "uploadedAt", "mime_type", "tamanho", "size"})
        if (d::present(source, key))
            out.insert(QString::fromLatin1(key), source.value(QString::fromLatin1(key)));
    return out;
}

QString subtitleFor(const QVariantMap& a) {
    QString line = tipoLabel(textOf(a, "tipo"));
    if (order_attachments_rules_detail::present(a, "created_at")) {
        if (const auto dt = order_attachments_rules_detail::parseLenient(textOf(a, "created_at")))
            line += QStringLiteral(" - ") + fmt::dateTime(dt->toLocalTime());
    }
    return line;
}

std::optional<QList<QVariantMap>> AttachmentsCache::get(const QString& orderNumber) {
    auto& c = order_attachments_rules_detail::cache();
    const auto it = c.constFind(orderNumber);
    if (it == c.constEnd()) return std::nullopt;
    return *it;  // QVariantMap is a value type: the copy shares nothing the caller can change
}

void AttachmentsCache::put(const QString& orderNumber, const QList<QVariantMap>& list) {
    order_attachments_rules_detail::cache().insert(orderNumber, list);
}

void AttachmentsCache::resetForTests() {
    order_attachments_rules_detail::cache().clear();
}

}  // namespace vk::order_attachments
