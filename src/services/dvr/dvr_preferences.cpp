/*
 * Keeps the recorder list, active id and last address in PreferenceStore, and each password in
 * SecureStorage under a key built from the recorder's id. The three secure helpers turn a missing
 * storage or an exception into a plain result, so the callers decide whether a failure matters:
 * loading falls back, while saving a password throws. Edits to the list read it whole, change it
 * in memory and write it whole again through salvarLista. Nothing is kept between calls.
 */
#include "services/dvr/dvr_preferences.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "platform/secure_storage.h"
#include "utils/preference_store.h"

#include <QDebug>

#include <stdexcept>

namespace vk {

namespace dvr_preferences_detail {

// The co_await stands inside the try, so an exception raised by the read itself is caught here. A
// missing storage, a failed read and an absent key can all reach the caller as none.
QCoro::Task<std::optional<QString>> secureRead(QString key) {
    if (!SecureStorage::hasInstance()) co_return std::nullopt;
    try {
        co_return co_await SecureStorage::instance().read(key);
    } catch (const std::exception&) {
        qWarning().noquote() << QStringLiteral("DvrPreferences: leitura do armazenamento seguro falhou");
    }
    co_return std::nullopt;
}

// Whether the secure storage took the value.
QCoro::Task<bool> secureWrite(QString key, QString value) {
    if (!SecureStorage::hasInstance()) co_return false;
    try {
        co_await SecureStorage::instance().write(key, value);
        co_return true;
    } catch (const std::exception&) {
        qWarning().noquote() << QStringLiteral("DvrPreferences: gravacao no armazenamento seguro falhou");
    }
    co_return false;
}

QCoro::Task<void> secureRemove(QString key) {
    if (!SecureStorage::hasInstance()) co_return;
    try {
        co_await SecureStorage::instance().remove(key);
    } catch (const std::exception&) {
        qWarning().noquote() << QStringLiteral("DvrPreferences: remocao no armazenamento seguro falhou");
    }
}

// A setting never stored is parsed as "[]". Anything but an array gives an empty list, and
// elements that are not objects or have an empty id are skipped one by one, so one bad record does
// not hide the others.
QList<DvrConfig> parseLista(const std::optional<QString>& stored) {
    const Json doc = parseJson(stored.value_or(QStringLiteral("[]")).toUtf8());
    QList<DvrConfig> lista;
    if (!doc.is_array()) return lista;
    for (const Json& element : doc) {
        if (!element.is_object()) continue;
        DvrConfig dvr = DvrConfig::fromJson(JsonObject(element));
        if (!dvr.id.isEmpty()) lista.append(std::move(dvr));
    }
    return lista;
}

}  // namespace dvr_preferences_detail

QCoro::Task<QList<DvrConfig>> DvrPreferences::carregarLista() {
    const std::optional<QString> stored = co_await PreferenceStore::getString(kLista);
    co_return dvr_preferences_detail::parseLista(stored);
}

QCoro::Task<std::optional<QString>> DvrPreferences::carregarIdAtivo() {
    const std::optional<QString> stored = co_await PreferenceStore::getString(kAtivoId);
    if (!stored || stored->trimmed().isEmpty()) co_return std::nullopt;
    co_return stored->trimmed();
}

// An active id that names no listed recorder is treated like no id at all: with recorders A and B
// stored and active id C, the answer is A. The stored id is left as it is.
QCoro::Task<std::optional<DvrConfig>> DvrPreferences::carregarAtivo() {
    const QList<DvrConfig> lista = co_await carregarLista();
    if (lista.isEmpty()) co_return std::nullopt;
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    if (ativo) {
        for (const DvrConfig& dvr : lista)
            if (dvr.id == *ativo) co_return dvr;
    }
    co_return lista.first();
}

QCoro::Task<QString> DvrPreferences::carregarSenha(QString dvrId) {
    const QString key = kSenhaPrefix + dvrId;
    const std::optional<QString> secure = co_await dvr_preferences_detail::secureRead(key);
    // A non-empty secure password wins over a plain copy; an empty one counts as missing and the
    // search goes on.
    if (secure && !secure->isEmpty()) co_return *secure;
    const std::optional<QString> legacy = co_await PreferenceStore::getString(key);
    if (!legacy || legacy->isEmpty()) co_return QString();
    // An older version kept the password in the plain preference file: move it, and drop the
    // plain copy only once the secure storage holds it.
    if (co_await dvr_preferences_detail::secureWrite(key, *legacy)) co_await PreferenceStore::remove(key);
    // The password found is returned even when the move failed; the plain copy then remains and
    // the next call tries again.
    co_return *legacy;
}

// The order matters: salvarSenha can throw, and then the active id and last address keep their
// earlier values although the list already holds the new record.
QCoro::Task<void> DvrPreferences::upsert(DvrConfig dvr, QString senha) {
    QList<DvrConfig> lista = co_await carregarLista();
    bool replaced = false;
    for (DvrConfig& existing : lista) {
        if (existing.id == dvr.id) {
            existing = dvr;
            replaced = true;
            break;
        }
    }
    if (!replaced) lista.append(dvr);
    co_await salvarLista(lista);
    co_await salvarSenha(dvr.id, senha);
    co_await salvarIdAtivo(dvr.id);
    co_await salvarUltimoIp(dvr.ip);
}

QCoro::Task<void> DvrPreferences::salvarLista(QList<DvrConfig> lista) {
    Json array = Json::array();
    for (const DvrConfig& dvr : lista) array.push_back(dvr.toJson().json());
    co_await PreferenceStore::setString(kLista, QString::fromUtf8(dumpJson(array)));
}

QCoro::Task<void> DvrPreferences::salvarSenha(QString dvrId, QString senha) {
    // A password the secure storage did not take would be silently lost: the save fails.
    const bool stored = co_await dvr_preferences_detail::secureWrite(kSenhaPrefix + dvrId, senha);
    if (!stored) throw std::runtime_error("Nao foi possivel guardar a senha do DVR no armazenamento seguro.");
}

// No id and a blank id both remove the key, which carregarIdAtivo then reads as none.
QCoro::Task<void> DvrPreferences::salvarIdAtivo(std::optional<QString> id) {
    if (!id || id->trimmed().isEmpty()) {
        co_await PreferenceStore::remove(kAtivoId);
        co_return;
    }
    co_await PreferenceStore::setString(kAtivoId, id->trimmed());
}

QCoro::Task<void> DvrPreferences::salvarUltimoIp(QString ip) {
    co_await PreferenceStore::setString(kUltimoIp, ip.trimmed());
}

QCoro::Task<std::optional<QString>> DvrPreferences::carregarUltimoIp() {
    const std::optional<QString> stored = co_await PreferenceStore::getString(kUltimoIp);
    if (!stored || stored->trimmed().isEmpty()) co_return std::nullopt;
    co_return stored->trimmed();
}

// The successor is taken from the list after the removal, so it cannot be the removed recorder.
// Removing A from A, B while A is active makes B active; removing the last one clears the active
// id. Removing an inactive recorder leaves the active id alone.
QCoro::Task<void> DvrPreferences::remover(QString dvrId) {
    QList<DvrConfig> lista = co_await carregarLista();
    const std::optional<QString> ativo = co_await carregarIdAtivo();
    lista.removeIf([&](const DvrConfig& dvr) { return dvr.id == dvrId; });
    co_await salvarLista(lista);
    co_await removerSenha(dvrId);
    if (ativo && *ativo == dvrId.trimmed()) {
        const std::optional<QString> next =
            lista.isEmpty() ? std::optional<QString>() : std::optional<QString>(lista.first().id);
        co_await salvarIdAtivo(next);
    }
}

// Both places are cleared, because carregarSenha falls back to the plain copy and would otherwise
// bring a removed password back.
QCoro::Task<void> DvrPreferences::removerSenha(QString dvrId) {
    const QString key = kSenhaPrefix + dvrId;
    co_await PreferenceStore::remove(key);
    co_await dvr_preferences_detail::secureRemove(key);
}

}  // namespace vk
