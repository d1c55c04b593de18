/*
 * Keeps the yard's time clocks in step between the company server, reached through the data
 * source, and the list stored on this workstation through PontoDispositivoPreferences. Reading
 * replaces the stored list with a usable server answer, and the other two operations try the
 * server first and then change the stored list whatever the outcome. The stored active id is
 * separate state: carregarLista and salvar write it, and carregarAtivo reads it after refreshing
 * the list. Passwords missing from a server answer are filled in from the local side before
 * anything is stored.
 */
#include "data/repositories/ponto_dispositivo_service.h"

#include "core/config/time_clock_factory_defaults.h"
#include "infrastructure/sales/ops/time_clock_ops.h"
#include "services/ponto/ponto_dispositivo_preferences.h"

#include <QDebug>
#include <QUuid>

namespace vk {

namespace ponto_dispositivo_service_detail {

// The comparison is exact, so "TMP" or " tmp" counts as the id of an existing device.
bool isNewId(const QString& id) {
    return id.isEmpty() || id == QLatin1String("tmp");
}

// A server that keeps the passwords but does not send them back must not replace the ones typed
// here with the factory values: a password the item leaves out is taken from the local record.
void keepMissingSecrets(const PontoDispositivoLido& item, PontoDispositivoConfig& record,
                        const PontoDispositivoConfig* local) {
    // With no local counterpart, the record keeps whatever passwords the item was built with.
    if (!local) return;
    if (!item.trouxeSenhaLogin) record.senhaLogin = local->senhaLogin;
    if (!item.trouxeSenhaWeb) record.senhaWeb = local->senhaWeb;
}

// The pointer returned points into the list, so it is valid only while that list lives unchanged;
// nullptr means no match.
const PontoDispositivoConfig* findById(const QList<PontoDispositivoConfig>& lista, const QString& id) {
    for (const PontoDispositivoConfig& c : lista)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace ponto_dispositivo_service_detail

PontoDispositivoService::PontoDispositivoService(SalesTimeClockOps& dataSource) : m_dataSource(dataSource) {}

QCoro::Task<QList<PontoDispositivoConfig>> PontoDispositivoService::carregarLista() {
    co_await TimeClockFactoryDefaults::ensureLoaded();
    // The clocks stored on this machine stand in while the server cannot be asked (or holds
    // none yet): the yard's clocks work offline.
    const ReadResult<QList<PontoDispositivoLido>> lidos = co_await m_dataSource.fetchPontoDispositivos();
    // A failed read and an empty answer take the same path, so an empty server list does not wipe
    // the stored one.
    if (!lidos || lidos->isEmpty()) co_return co_await PontoDispositivoPreferences::carregarLista();
    const QList<PontoDispositivoLido>& items = lidos.value();
    try {
        // The old cache must be read before salvarLista replaces it, because it is the source of
        // the passwords the server left out.
        const QList<PontoDispositivoConfig> cache = co_await PontoDispositivoPreferences::carregarLista();
        QList<PontoDispositivoConfig> lista;
        for (const PontoDispositivoLido& item : items) {
            PontoDispositivoConfig record = item.dispositivo;
            if (record.nome.isEmpty()) continue;
            ponto_dispositivo_service_detail::keepMissingSecrets(
                item, record, ponto_dispositivo_service_detail::findById(cache, record.id));
            lista.append(std::move(record));
        }
        co_await PontoDispositivoPreferences::salvarLista(lista);
        // Only the first default in server order sets the active id; when no record is a default,
        // the stored id stays as it was.
        for (const PontoDispositivoConfig& record : lista) {
            if (!record.padrao) continue;
            co_await PontoDispositivoPreferences::salvarIdAtivo(record.id);
            break;
        }
        co_return lista;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("PontoDispositivoService.carregarLista: ") +
                                  QString::fromUtf8(e.what());
    }
    // Reached only after an exception. The read stands here because C++ does not allow co_await
    // inside a catch handler.
    co_return co_await PontoDispositivoPreferences::carregarLista();
}

QCoro::Task<std::optional<PontoDispositivoConfig>> PontoDispositivoService::carregarAtivo() {
    // The list comes first because loading it may rewrite the active id that is read next.
    const QList<PontoDispositivoConfig> lista = co_await carregarLista();
    if (lista.isEmpty()) co_return std::nullopt;
    if (const std::optional<QString> ativo = co_await PontoDispositivoPreferences::carregarIdAtivo()) {
        // A stored id whose device has left the list matches nothing, and the choice falls through
        // to the defaults below.
        if (const PontoDispositivoConfig* found = ponto_dispositivo_service_detail::findById(lista, *ativo))
            co_return *found;
    }
    for (const PontoDispositivoConfig& record : lista)
        if (record.padrao) co_return record;
    co_return lista.first();
}

QCoro::Task<PontoDispositivoConfig> PontoDispositivoService::salvar(PontoDispositivoConfig record,
                                                                    bool definirPadrao) {
    co_await TimeClockFactoryDefaults::ensureLoaded();
    // The id as given is kept because record.id is about to change, and the choice after the
    // server's answer depends on whether the device was new.
    const QString idInformado = record.id;
    if (ponto_dispositivo_service_detail::isNewId(record.id))
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (definirPadrao) record.padrao = true;
    try {
        const std::optional<PontoDispositivoLido> item = co_await m_dataSource.upsertPontoDispositivo(record);
        if (item) {
            PontoDispositivoConfig saved = item->dispositivo;
            // The typed record acts as the local side here, so a password just changed survives an
            // answer that omits it.
            ponto_dispositivo_service_detail::keepMissingSecrets(*item, saved, &record);
            // Read before saved.id is changed below, so it reflects the server's answer and not
            // the id chosen here.
            const std::optional<qint64> serverId = saved.dispositivoApiId();
            // A device that already had an id keeps it even if the answer carries another. A new
            // one takes the answer's id: "tmp" answered with "17" is stored as "17", and answered
            // with an empty id it keeps the UUID made above.
            if (!ponto_dispositivo_service_detail::isNewId(idInformado))
                saved.id = idInformado;
            else if (saved.id.isEmpty())
                // An answer with neither id would leave a record the cache drops on reading.
                saved.id = record.id;
            saved.apiId = serverId;
            // Assigned as the last step of the try block, so an exception earlier leaves the
            // caller's record whole for the cache.
            record = std::move(saved);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("PontoDispositivoService.salvar: ") +
                                  QString::fromUtf8(e.what());
    } catch (...) {
    }
    co_await PontoDispositivoPreferences::upsert(record);
    // The saved record may be a default because the server's answer says so, even when the caller
    // did not ask for it.
    if (definirPadrao || record.padrao) co_await PontoDispositivoPreferences::salvarIdAtivo(record.id);
    co_return record;
}

QCoro::Task<PontoDispositivoConfig> PontoDispositivoService::definirPadrao(PontoDispositivoConfig record) {
    record.padrao = true;
    co_return co_await salvar(std::move(record), true);
}

QCoro::Task<void> PontoDispositivoService::remover(PontoDispositivoConfig record) {
    // A record without a server id skips the server call and is removed from the cache alone.
    if (const std::optional<qint64> apiId = record.dispositivoApiId()) {
        try {
            co_await m_dataSource.deletePontoDispositivo(*apiId);
        } catch (...) {
        }
    }
    co_await PontoDispositivoPreferences::remover(record.id);
}

}  // namespace vk
