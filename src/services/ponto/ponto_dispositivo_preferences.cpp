/*
 * Loads and saves the list of time clocks and the id of the active one, joining each record from
 * the preference store with its two passwords from secure storage. upsert and remover load the
 * whole list, change it and write it back through salvarLista, then adjust the active id. They
 * suspend between reading and writing, so calls that change the list have to run one after
 * another.
 */
#include "services/ponto/ponto_dispositivo_preferences.h"

#include "core/config/time_clock_factory_defaults.h"
#include "platform/secure_storage.h"
#include "utils/preference_store.h"

#include <QDebug>

namespace vk {

namespace ponto_dispositivo_preferences_detail {

// What the secure storage holds under key; none when it holds nothing or cannot be read.
QCoro::Task<std::optional<QString>> readSecret(QString key) {
    if (!SecureStorage::hasInstance()) co_return std::nullopt;
    try {
        co_return co_await SecureStorage::instance().read(key);
    } catch (...) {
        // Only the key is worth reporting; the value is never shown.
        qWarning().noquote() << QStringLiteral(
                                    "PontoDispositivoPreferences: armazenamento seguro indisponível (") +
                                    key + QLatin1Char(')');
        co_return std::nullopt;
    }
}

// An empty secret removes the key, so an erased password does not come back.
QCoro::Task<void> writeSecret(QString key, QString value) {
    if (!SecureStorage::hasInstance()) co_return;
    try {
        // Removing on empty also lets removeSecret reuse this function and its error handling.
        if (value.isEmpty())
            co_await SecureStorage::instance().remove(key);
        else
            co_await SecureStorage::instance().write(key, value);
    } catch (...) {
        qWarning().noquote() << QStringLiteral(
                                    "PontoDispositivoPreferences: senha não gravada no armazenamento "
                                    "seguro (") +
                                    key + QLatin1Char(')');
    }
}

QCoro::Task<void> removeSecret(QString key) {
    co_await writeSecret(std::move(key), QString());
}

}  // namespace ponto_dispositivo_preferences_detail

// Id "3" gives "ponto_dispositivo.3.senha_login". Passwords already saved are found only by this
// exact text, so changing the format would leave them unreachable.
QString PontoDispositivoPreferences::chaveSenhaLogin(const QString& id) {
    return QStringLiteral("ponto_dispositivo.") + id + QStringLiteral(".senha_login");
}

QString PontoDispositivoPreferences::chaveSenhaWeb(const QString& id) {
    return QStringLiteral("ponto_dispositivo.") + id + QStringLiteral(".senha_web");
}

QCoro::Task<QList<PontoDispositivoConfig>> PontoDispositivoPreferences::carregarLista() {
    co_await TimeClockFactoryDefaults::ensureLoaded();
    QList<PontoDispositivoConfig> lista;
    try {
        const std::optional<QString> raw = co_await PreferenceStore::getString(kLista);
        // An absent preference is parsed as an empty JSON array, so a first run takes the same
        // path as an empty list.
        lista = PontoDispositivoConfig::listaArmazenada(raw ? *raw : QStringLiteral("[]"));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("PontoDispositivoPreferences.carregarLista: ") +
                                  QString::fromUtf8(e.what());
        lista.clear();
    }
    for (PontoDispositivoConfig& record : lista) {
        // The field is overwritten only when a secret was read; otherwise it keeps the value
        // listaArmazenada gave it.
        if (const std::optional<QString> senha =
                co_await ponto_dispositivo_preferences_detail::readSecret(chaveSenhaLogin(record.id)))
            record.senhaLogin = *senha;
        if (const std::optional<QString> senha =
                co_await ponto_dispositivo_preferences_detail::readSecret(chaveSenhaWeb(record.id)))
            record.senhaWeb = *senha;
    }
    co_return lista;
}

QCoro::Task<void> PontoDispositivoPreferences::salvarLista(QList<PontoDispositivoConfig> lista) {
    co_await PreferenceStore::setString(kLista, PontoDispositivoConfig::listaParaArmazenar(lista));
    // An empty password deletes the stored one, so callers must pass records with their passwords
    // filled in, as carregarLista returns them, and not just the fields they changed.
    for (const PontoDispositivoConfig& record : lista) {
        co_await ponto_dispositivo_preferences_detail::writeSecret(chaveSenhaLogin(record.id),
                                                                   record.senhaLogin);
        co_await ponto_dispositivo_preferences_detail::writeSecret(chaveSenhaWeb(record.id), record.senhaWeb);
    }
}

QCoro::Task<void> PontoDispositivoPreferences::upsert(PontoDispositivoConfig record) {
    // The list is loaded with its passwords because salvarLista writes those of every record
    // again, not only of the one being changed.
    QList<PontoDispositivoConfig> lista = co_await carregarLista();
    bool replaced = false;
    for (PontoDispositivoConfig& existing : lista) {
        if (existing.id == record.id) {
            existing = record;
            replaced = true;
            // Only the first record with this id is replaced.
            break;
        }
    }
    if (!replaced) lista.append(record);
    co_await salvarLista(lista);
    // Comes after the list is saved, so the active id is not set before its record has been
    // written.
    co_await salvarIdAtivo(record.id);
}

QCoro::Task<void> PontoDispositivoPreferences::remover(QString id) {
    QList<PontoDispositivoConfig> lista = co_await carregarLista();
    lista.removeIf([&](const PontoDispositivoConfig& c) { return c.id == id; });
    co_await salvarLista(lista);
    // salvarLista handles only the records still in the list, so the passwords of the removed one
    // must be deleted separately.
    co_await ponto_dispositivo_preferences_detail::removeSecret(chaveSenhaLogin(id));
    co_await ponto_dispositivo_preferences_detail::removeSecret(chaveSenhaWeb(id));
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    if (ativo && *ativo == id) {
        // next stays empty when no record is left, and salvarIdAtivo then removes the key. If
        // another device was active, the choice is left alone.
        std::optional<QString> next;
        if (!lista.isEmpty()) next = lista.first().id;
        co_await salvarIdAtivo(next);
    }
}

QCoro::Task<std::optional<QString>> PontoDispositivoPreferences::carregarIdAtivo() {
    const std::optional<QString> raw = co_await PreferenceStore::getString(kAtivoId);
    if (!raw) co_return std::nullopt;
    const QString trimmed = raw->trimmed();
    // A blank stored id counts as no active device, the same rule salvarIdAtivo applies when
    // writing.
    if (trimmed.isEmpty()) co_return std::nullopt;
    co_return trimmed;
}

QCoro::Task<void> PontoDispositivoPreferences::salvarIdAtivo(std::optional<QString> id) {
    const QString trimmed = id.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        co_await PreferenceStore::remove(kAtivoId);
    else
        co_await PreferenceStore::setString(kAtivoId, trimmed);
}

}  // namespace vk
