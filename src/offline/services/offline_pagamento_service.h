#pragma once

#include "offline/models/offline_rows.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class SalesLocalDataSource;

// What a refresh of the payees from the server answers.
struct OfflinePagamentoSyncResult {
    int count = 0;                // payees in the store with a server id
    bool fromLocalCache = false;  // the server gave nothing usable and the store was left as it was

    bool operator==(const OfflinePagamentoSyncResult&) const = default;
};

// How a search for an online payee found it.
enum class OnlineUsuarioMatch { none, document, pixKey, name, phone };

struct FindOnlineUsuarioResult {
    bool found = false;
    std::optional<qint64> id;
    OnlineUsuarioMatch matchedBy = OnlineUsuarioMatch::none;
    // The online row that matched (register searches only).
    std::optional<QVariantMap> row;

    // Document and PIX key identify the person; a name or a phone only resembles one.
    bool isSamePerson() const {
        return matchedBy == OnlineUsuarioMatch::document || matchedBy == OnlineUsuarioMatch::pixKey;
    }
};

// The values of the payee form, as typed; nothing where the form has no such field.
struct OfflinePagamentoInput {
    QString nomeCompleto;
    std::optional<QString> cpfCnpj;
    std::optional<QString> telefone;
    OfflinePaymentKind paymentKind = OfflinePaymentKind::none;
    std::optional<QString> chavePix;
    std::optional<QString> tipoChavePix;
    std::optional<QString> bancoNome;
    std::optional<QString> bancoCodigo;
    std::optional<QString> agencia;
    std::optional<QString> conta;
    std::optional<QString> tipoConta;
};

// The one place that lists, creates, edits, refreshes and sends offline payees. Payees made
// offline live under negative local ids until a push gives them the server's id; server copies
// are read-only here. Each screen or service that needs payees makes its own instance.
class OfflinePagamentoService {
  public:
    // Without a data source one of its own is made at the first server call; without a store
    // the process-wide one is used.
    explicit OfflinePagamentoService(SalesLocalDataSource* dataSource = nullptr,
                                     OfflineDatabase* store = nullptr);
    ~OfflinePagamentoService();
    OfflinePagamentoService(const OfflinePagamentoService&) = delete;
    OfflinePagamentoService& operator=(const OfflinePagamentoService&) = delete;

    // Every stored payee, by name without regard to case.
    QCoro::Task<QList<OfflinePagamentoRecord>> listLocal();
    // Those still to send (pending or local) that carry a key or an account.
    QCoro::Task<QList<OfflinePagamentoRecord>> listPendingForSync();
    // Nothing for none or 0; else the stored payee of that id, if any.
    QCoro::Task<std::optional<OfflinePagamentoRecord>> resolveForSupplierPagamentoId(
        std::optional<qint64> id);

    // The saved payment data merged over the payee register, replacing the server copies. When
    // either read fails or nothing usable comes back, nothing is written. Store errors reach
    // the caller.
    QCoro::Task<OfflinePagamentoSyncResult> refreshFromServer();

    // A new local payee (next negative id, pending): name in the saved form, document and phone
    // as digits, other texts trimmed.
    QCoro::Task<OfflinePagamentoRecord> createLocal(OfflinePagamentoInput input);
    // The same for an edit of a local or pending payee. A server copy is refused
    // (OfflineStateError): an edit here would never reach the server.
    QCoro::Task<OfflinePagamentoRecord> updateLocal(OfflinePagamentoRecord record,
                                                    OfflinePagamentoInput input);
    QCoro::Task<void> linkSupplier(qint64 pagamentoId, qint64 supplierId);

    // Sends one payee; answers its server id, or nothing when it has no payment data. Fails
    // with OfflinePagamentoSyncException. A payee without a complete document is linked by
    // itself only to an online payee with the same document digits or PIX key.
    QCoro::Task<std::optional<qint64>> pushPendingToServer(
        OfflinePagamentoRecord record, std::optional<QString> challengeId = std::nullopt,
        std::optional<QString> codigoDesafio = std::nullopt);
    // Re-keys the payee to the given online payee, or to the one the search finds.
    QCoro::Task<std::optional<qint64>> linkToExistingOnline(OfflinePagamentoRecord record,
                                                            std::optional<qint64> serverId = std::nullopt);
    // By document digits, PIX key, a name scoring 0.8 or more, then a phone of 10+ digits. A
    // search that could not be made fails (OfflinePagamentoSyncException, or the read's own
    // error): it never answers "not found".
    QCoro::Task<FindOnlineUsuarioResult> findOnlineUsuario(OfflinePagamentoRecord record);
    // A server payee is marked sent; a local one is deleted.
    QCoro::Task<void> dismissFromSyncQueue(OfflinePagamentoRecord record);

    // The refresh's merge: a record with payment data is never displaced by one without.
    static QList<OfflinePagamentoRecord> mergeServerRecords(
        const QList<OfflinePagamentoRecord>& savedData, const QList<OfflinePagamentoRecord>& registerRows);

  private:
    OfflineDatabase& store() const;
    SalesLocalDataSource& dataSource();
    static OfflinePagamentoRecord normalized(qint64 id, const OfflinePagamentoInput& input);
    QCoro::Task<qint64> createOnlineAndAttach(OfflinePagamentoRecord record, bool documentComplete,
                                              std::optional<QString> challengeId,
                                              std::optional<QString> codigoDesafio);
    // Turns a failure of the creation into the push's own failure and throws it.
    QCoro::Task<void> throwPushFailure(OfflinePagamentoRecord record, std::exception_ptr failure);

    SalesLocalDataSource* m_dataSource;
    std::unique_ptr<SalesLocalDataSource> m_ownDataSource;
    OfflineDatabase* m_store;
};

}  // namespace vk
