/*
 * Keeps the known scales as one JSON array in the preference store, and the active id and last
 * used addresses as single-value settings beside it. A change to the list loads the whole array,
 * edits it in memory and writes it all back before the active id is touched, so two changes
 * running at once could overwrite each other. The active id is only a pointer into the list: when
 * it names no record, the first one is used. The settings live in one shared static object.
 */
#include "services/balanca/balanca_preferences.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "utils/preference_setting.h"
#include "utils/preference_store.h"

#include <QDebug>

namespace vk {

namespace balanca_preferences_detail {

// The stored text trimmed; blanks around an id or an address never mean anything.
SettingCodec<QString> trimmedTextCodec() {
    // Trims only what is read; code that wants trimmed text in the store trims before writing, as
    // salvarIdAtivo and salvarUltimoEndereco do.
    return {[](const QString& text) { return std::optional<QString>(text.trimmed()); },
            [](const QString& value) { return value; }};
}

struct Keys {
    Setting<QString> idAtivo{preferenceStoreBackend(), BalancaPreferences::kAtivoId, QString(),
                             trimmedTextCodec()};
    Setting<QString> ultimaPortaCom{preferenceStoreBackend(), BalancaPreferences::kUltimaPortaCom, QString(),
                                    trimmedTextCodec()};
    Setting<QString> ultimoHost{preferenceStoreBackend(), BalancaPreferences::kUltimoHost, QString(),
                                trimmedTextCodec()};
    // The store keeps text; the key holds an integer, anything else counts as absent.
    Setting<int> ultimaPorta{preferenceStoreBackend(), BalancaPreferences::kUltimaPorta, 0};
    Setting<int> ultimoBaudRate{preferenceStoreBackend(), BalancaPreferences::kUltimoBaudRate, 0};
};

// The speeds a serial scale runs at; a TCP port (4001, 8899...) is none of them.
bool isSerialSpeed(int value) {
    for (const int speed : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        if (value == speed) return true;
    return false;
}

Keys& keys() {
    // Built on the first call and kept until the program ends, so callers share the same Setting
    // objects and their change signals.
    static Keys k;
    return k;
}

// The codec has already trimmed, so a stored text of blanks also ends as none. The setting is held
// by reference across the await and must outlive it, which the static keys do.
QCoro::Task<std::optional<QString>> nonBlank(Setting<QString>& setting) {
    const QString value = co_await setting.load();
    if (value.isEmpty()) co_return std::nullopt;
    co_return value;
}

}  // namespace balanca_preferences_detail

QCoro::Task<QList<BalancaConfig>> BalancaPreferences::carregarLista() {
    QList<BalancaConfig> lista;
    try {
        const std::optional<QString> raw = co_await PreferenceStore::getString(kLista);
        const Json decoded = parseJson((raw ? *raw : QStringLiteral("[]")).toUtf8());
        if (!decoded.is_array()) co_return lista;
        for (const Json& element : decoded) {
            if (!element.is_object()) continue;
            BalancaConfig config = BalancaConfig::fromJson(JsonObject(element));
            if (config.id.isEmpty()) continue;
            lista.append(std::move(config));
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("BalancaPreferences.carregarLista: ") +
                                  QString::fromUtf8(e.what());
        // Records decoded before the exception go too, so a list cut off halfway is not returned.
        lista.clear();
    }
    co_return lista;
}

QCoro::Task<void> BalancaPreferences::salvarLista(QList<BalancaConfig> lista) {
    Json array = Json::array();
    // List order is kept in the array, and it matters: the first record is the fallback for the
    // active scale.
    for (const BalancaConfig& config : lista) array.push_back(config.toJson().json());
    co_await PreferenceStore::setString(kLista, QString::fromUtf8(dumpJson(array)));
}

QCoro::Task<void> BalancaPreferences::upsert(BalancaConfig config) {
    QList<BalancaConfig> lista = co_await carregarLista();
    bool replaced = false;
    for (BalancaConfig& existing : lista) {
        if (existing.id == config.id) {
            existing = config;
            replaced = true;
            break;
        }
    }
    if (!replaced) lista.append(config);
    // The list is written before the active id, so the id does not name a record that is not
    // stored yet.
    co_await salvarLista(lista);
    co_await salvarIdAtivo(config.id);
    co_await salvarUltimoEndereco(config);
}

QCoro::Task<void> BalancaPreferences::remover(QString id) {
    QList<BalancaConfig> lista = co_await carregarLista();
    lista.removeIf([&](const BalancaConfig& c) { return c.id == id; });
    // Until the active id is rewritten it may name the removed record; carregarAtivo then answers
    // the first one, the same choice as below. With A, B, C and B active, removing B makes A
    // active.
    co_await salvarLista(lista);
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    if (ativo && *ativo == id) {
        if (lista.isEmpty())
            co_await salvarIdAtivo(std::nullopt);
        else
            co_await salvarIdAtivo(lista.first().id);
    }
}

QCoro::Task<std::optional<QString>> BalancaPreferences::carregarIdAtivo() {
    co_return co_await balanca_preferences_detail::nonBlank(idAtivoSetting());
}

QCoro::Task<void> BalancaPreferences::salvarIdAtivo(std::optional<QString> id) {
    const QString trimmed = id.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        co_await idAtivoSetting().clear();
    else
        co_await idAtivoSetting().set(trimmed);
}

QCoro::Task<std::optional<BalancaConfig>> BalancaPreferences::carregarAtivo() {
    const QList<BalancaConfig> lista = co_await carregarLista();
    if (lista.isEmpty()) co_return std::nullopt;
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    if (ativo) {
        for (const BalancaConfig& c : lista)
            if (c.id == *ativo) co_return c;
    }
    co_return lista.first();
}

QCoro::Task<void> BalancaPreferences::salvarUltimoEndereco(BalancaConfig config) {
    // Only the pair for the scale's own connection type is written: COM3 at 9600 followed by a
    // network scale on port 4001 leaves COM3 and 9600 stored.
    if (config.tipo == BalancaTipoConexao::serial) {
        const QString porta = config.portaSerial.trimmed();
        co_await ultimaPortaComSetting().set(porta);
        co_await ultimoBaudRateSetting().set(config.baudRate);
    } else {
        const QString host = config.host.trimmed();
        co_await ultimoHostSetting().set(host);
        co_await ultimaPortaSetting().set(config.porta);
    }
}

QCoro::Task<std::optional<QString>> BalancaPreferences::carregarUltimaCom() {
    co_return co_await balanca_preferences_detail::nonBlank(ultimaPortaComSetting());
}

QCoro::Task<std::optional<int>> BalancaPreferences::carregarUltimaPorta() {
    Setting<int>& porta = ultimaPortaSetting();
    const int value = co_await porta.load();
    // A stored 0 and the default 0 look alike, so absence is told by isStored(), asked after the
    // load.
    if (!porta.isStored()) co_return std::nullopt;
    co_return value;
}

QCoro::Task<std::optional<int>> BalancaPreferences::carregarUltimoBaudRate() {
    Setting<int>& baud = ultimoBaudRateSetting();
    const int value = co_await baud.load();
    if (baud.isStored()) co_return value;
    // A 9600 found under the port key is answered as the speed; a 4001 there gives none.
    const std::optional<int> legacy = co_await carregarUltimaPorta();
    if (legacy && balanca_preferences_detail::isSerialSpeed(*legacy)) co_return legacy;
    co_return std::nullopt;
}

// Keys is defined only in this source, so the header needs just a forward declaration of Setting.
Setting<QString>& BalancaPreferences::idAtivoSetting() {
    return balanca_preferences_detail::keys().idAtivo;
}
Setting<QString>& BalancaPreferences::ultimaPortaComSetting() {
    return balanca_preferences_detail::keys().ultimaPortaCom;
}
Setting<QString>& BalancaPreferences::ultimoHostSetting() {
    return balanca_preferences_detail::keys().ultimoHost;
}
Setting<int>& BalancaPreferences::ultimaPortaSetting() {
    return balanca_preferences_detail::keys().ultimaPorta;
}
Setting<int>& BalancaPreferences::ultimoBaudRateSetting() {
    return balanca_preferences_detail::keys().ultimoBaudRate;
}

}  // namespace vk
