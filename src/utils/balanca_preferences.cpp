#include "utils/balanca_preferences.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "utils/preference_store.h"

#include <QDebug>

namespace vk {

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
        lista.clear();
    }
    co_return lista;
}

QCoro::Task<void> BalancaPreferences::salvarLista(QList<BalancaConfig> lista) {
    Json array = Json::array();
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
    co_await salvarLista(lista);
    co_await salvarIdAtivo(config.id);
    co_await salvarUltimoEndereco(config);
}

QCoro::Task<void> BalancaPreferences::remover(QString id) {
    QList<BalancaConfig> lista = co_await carregarLista();
    lista.removeIf([&](const BalancaConfig& c) { return c.id == id; });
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
    const std::optional<QString> raw = co_await PreferenceStore::getString(kAtivoId);
    if (!raw || raw->trimmed().isEmpty()) co_return std::nullopt;
    co_return raw->trimmed();
}

QCoro::Task<void> BalancaPreferences::salvarIdAtivo(std::optional<QString> id) {
    if (!id || id->trimmed().isEmpty())
        co_await PreferenceStore::remove(kAtivoId);
    else
        co_await PreferenceStore::setString(kAtivoId, id->trimmed());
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
    if (config.tipo == BalancaTipoConexao::serial) {
        co_await PreferenceStore::setString(kUltimaPortaCom, config.portaSerial.trimmed());
        co_await PreferenceStore::setString(kUltimaPorta, QString::number(config.baudRate));
    } else {
        co_await PreferenceStore::setString(kUltimoHost, config.host.trimmed());
        co_await PreferenceStore::setString(kUltimaPorta, QString::number(config.porta));
    }
}

QCoro::Task<std::optional<QString>> BalancaPreferences::carregarUltimaCom() {
    const std::optional<QString> raw = co_await PreferenceStore::getString(kUltimaPortaCom);
    if (!raw || raw->trimmed().isEmpty()) co_return std::nullopt;
    co_return raw->trimmed();
}

QCoro::Task<std::optional<int>> BalancaPreferences::carregarUltimaPorta() {
    // The store keeps text; the key holds an integer, anything else counts as absent.
    const std::optional<QString> raw = co_await PreferenceStore::getString(kUltimaPorta);
    if (!raw) co_return std::nullopt;
    bool ok = false;
    const int value = raw->trimmed().toInt(&ok);
    if (!ok) co_return std::nullopt;
    co_return value;
}

}  // namespace vk
