/*
 * Keeps a device choice as two string entries, an identifier and an optional name, with blank text
 * counting as no value on both write and read. A write first reads both raw entries, then changes
 * them one after the other, and puts both back if either step reports failure, so that a new
 * identifier is not left beside an old name. The load methods share one trimmed read.
 */
#include "services/termo_digital/sigvel_preferences.h"

#include "utils/preference_store.h"

namespace vk {

namespace sigvel_preferences_detail {

QCoro::Task<std::optional<QString>> lerAparado(QString key) {
    const std::optional<QString> stored = co_await PreferenceStore::getString(key);
    const QString t = stored.value_or(QString()).trimmed();
    if (t.isEmpty()) co_return std::nullopt;
    co_return t;
}

// An absent value means the entry did not exist, so restoring it is a removal, not a write of
// empty text.
QCoro::Task<bool> gravarOuRemover(QString key, std::optional<QString> value) {
    if (value) co_return co_await PreferenceStore::setString(key, *value);
    co_return co_await PreferenceStore::remove(key);
}

// Puts both raw entries back as they were, in memory at least.
QCoro::Task<void> restaurar(std::optional<QString> uuid, std::optional<QString> nome) {
    co_await gravarOuRemover(SigvelPreferences::kDeviceUuid, std::move(uuid));
    co_await gravarOuRemover(SigvelPreferences::kDeviceNome, std::move(nome));
}

}  // namespace sigvel_preferences_detail

namespace spd = sigvel_preferences_detail;

QCoro::Task<bool> SigvelPreferences::salvarPreferido(QString deviceUuid, std::optional<QString> nome) {
    const QString uuid = deviceUuid.trimmed();
    if (uuid.isEmpty()) co_return co_await limpar();
    // Read untrimmed and before the first write; afterwards the old values could no longer be
    // restored.
    const std::optional<QString> antesUuid = co_await PreferenceStore::getString(kDeviceUuid);
    const std::optional<QString> antesNome = co_await PreferenceStore::getString(kDeviceNome);
    bool ok = co_await PreferenceStore::setString(kDeviceUuid, uuid);
    const QString n = nome.value_or(QString()).trimmed();
    if (!n.isEmpty())
        ok = (co_await PreferenceStore::setString(kDeviceNome, n)) && ok;
    else
        ok = (co_await PreferenceStore::remove(kDeviceNome)) && ok;
    if (!ok) co_await spd::restaurar(antesUuid, antesNome);
    co_return ok;
}

QCoro::Task<bool> SigvelPreferences::limpar() {
    const std::optional<QString> antesUuid = co_await PreferenceStore::getString(kDeviceUuid);
    const std::optional<QString> antesNome = co_await PreferenceStore::getString(kDeviceNome);
    bool ok = co_await PreferenceStore::remove(kDeviceUuid);
    // The await stands left of the && so this removal runs even when the first one failed.
    ok = (co_await PreferenceStore::remove(kDeviceNome)) && ok;
    if (!ok) co_await spd::restaurar(antesUuid, antesNome);
    co_return ok;
}

QCoro::Task<std::optional<QString>> SigvelPreferences::carregarDeviceUuid() {
    co_return co_await spd::lerAparado(kDeviceUuid);
}

QCoro::Task<std::optional<QString>> SigvelPreferences::carregarDeviceNome() {
    co_return co_await spd::lerAparado(kDeviceNome);
}

}  // namespace vk
