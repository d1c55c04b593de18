/*
 * Keeps marker colours by numeric id in one JSON object in the preference store, and merges them
 * with the colours that server rows carry. Loading, saving and merging share one pair of text
 * converters, so stored and server colours follow the same format rules. The merge does no storage
 * access: its caller passes in the local colours.
 */
#include "presentation/features/sales/utils/cacamba_marker_color_prefs.h"

#include "core/formatting/br_format.h"
#include "utils/preference_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

namespace vk {

const QString& CacambaMarkerColorPrefs::chave() {
    static const QString key = QStringLiteral("cacamba_marker_colors_v1");
    return key;
}

// Accepts six digits (RGB, made opaque) or eight (alpha first), with or without "#": "#1e90ff"
// becomes "FF1e90ff", then 0xFF1E90FF. Any other length gives none.
std::optional<cacambas::Cor> CacambaMarkerColorPrefs::corDeHex(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString hex = text->trimmed();
    if (hex.isEmpty()) return std::nullopt;
    if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
    if (hex.size() == 6) hex.prepend(QStringLiteral("FF"));
    if (hex.size() != 8) return std::nullopt;
    // toUInt alone is too lenient: it would take a sign or a "0x" prefix, so "+1234567" would pass
    // as eight digits.
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        const bool hexDigit =
            (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hexDigit) return std::nullopt;
    }
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<cacambas::Cor>(value);
}

// Alpha is dropped, so a translucent colour comes back opaque: 0x801E90FF is written as "#1E90FF"
// and read as 0xFF1E90FF.
QString CacambaMarkerColorPrefs::corParaHex(cacambas::Cor cor) {
    return QStringLiteral("#") +
           QString::number(cor & 0x00FFFFFFu, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

QCoro::Task<QMap<qint64, cacambas::Cor>> CacambaMarkerColorPrefs::carregarTodas() {
    QMap<qint64, cacambas::Cor> out;
    const std::optional<QString> stored = co_await PreferenceStore::getString(chave());
    if (!stored || stored->trimmed().isEmpty()) co_return out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) co_return out;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        // A bad entry is skipped on its own; the remaining ones still load.
        if (!ok || id < 1) continue;
        const QJsonValue value = it.value();
        QString text;
        // Values of other JSON types leave the text empty, which corDeHex rejects.
        if (value.isString())
            text = value.toString();
        else if (value.isDouble())
            text = fmt::pointDecimal(value.toDouble(), QLocale::FloatingPointShortest);
        const std::optional<cacambas::Cor> cor = corDeHex(text);
        if (cor) out.insert(id, *cor);
    }
    co_return out;
}

QCoro::Task<void> CacambaMarkerColorPrefs::salvarCor(qint64 cacambaId, cacambas::Cor cor) {
    if (cacambaId < 1) co_return;
    // All colours share one key, so the whole map is read and written back to keep the other ids.
    QMap<qint64, cacambas::Cor> all = co_await carregarTodas();
    all.insert(cacambaId, cor);
    QJsonObject object;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        object.insert(QString::number(it.key()), corParaHex(it.value()));
    co_await PreferenceStore::setString(
        chave(), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QMap<qint64, cacambas::Cor> mesclarCoresMarcadores(const QMap<qint64, cacambas::Cor>& locais,
                                                   const QList<JsonObject>& cacambasLista,
                                                   const QList<JsonObject>& mapa,
                                                   const QList<JsonObject>& historico) {
    QMap<qint64, cacambas::Cor> result;
    QSet<qint64> doServidor;
    const auto aplicarLinha = [&](const JsonObject& row) {
        const qint64 id = cacambas::idCacambaDaLinha(row);
        // The first server colour found for an id is final.
        if (id < 1 || doServidor.contains(id)) return;
        const std::optional<cacambas::Cor> server =
            CacambaMarkerColorPrefs::corDeHex(cacambas::toText(row.variant("cor_marcador")));
        if (server) {
            result.insert(id, *server);
            doServidor.insert(id);
            return;
        }
        // The id is not marked as settled here, so a later row with a server colour still replaces
        // this local or default one.
        result.insert(id, locais.value(id, cacambas::kCorPadrao));
    };
    // List order decides between differing server colours: cacambasLista, then mapa, then
    // historico. Ids found only in locais are left out.
    for (const JsonObject& row : cacambasLista) aplicarLinha(row);
    for (const JsonObject& row : mapa) aplicarLinha(row);
    for (const JsonObject& row : historico) aplicarLinha(row);
    return result;
}

}  // namespace vk
