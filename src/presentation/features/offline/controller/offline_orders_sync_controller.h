#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/errors/read_result.h"
#include "offline/models/offline_rows.h"
#include "offline/models/offline_sync_error.h"
#include "offline/services/offline_orders_sync_service.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class OfflinePagamentoService;
class SalesLocalDataSource;

struct OfflineOrdersSyncState {
    QList<OfflineOrderRow> orders;
    QSet<QString> selectedUuids;
    bool loading = true;
    // The local store could not be read: the failed face (over the orders kept), and nothing
    // is sent from a list that could not be read.
    std::optional<QString> erro;
    bool syncing = false;
    std::optional<QString> statusText;
    QList<OfflineSyncProgress> results;
    // uuid of a listed order -> label of the earlier order it likely repeats.
    QHash<QString, QString> likelyDuplicateOf;

    bool operator==(const OfflineOrdersSyncState& other) const;
};

// "Enviar pedidos offline": the queued purchases waiting to be sent, sent one by one on the
// operator's word, each failure resolved through the sync error dialog's choices.
class OfflineOrdersSyncController : public StateController<OfflineOrdersSyncState> {
    Q_OBJECT
  public:
    struct Ui {
        // The sync error dialog; none when cancelled.
        std::function<QCoro::Task<std::optional<OfflineSyncResolution>>(OfflineSyncErrorInfo, QString label)>
            errorDialog;
        std::function<QCoro::Task<bool>(QString title, QString message, QString confirmLabel)> confirmDismiss;
        // The payee review and send; the server payee id, or none.
        std::function<QCoro::Task<std::optional<qint64>>(OfflinePagamentoRecord)> correctPayee;
        std::function<void(const QString& text, int ms)> showSnack;
        // False once the screen was closed.
        std::function<bool()> stillShown;
    };
    struct Deps {
        SalesLocalDataSource* dataSource = nullptr;
        OfflineDatabase* store = nullptr;
    };

    OfflineOrdersSyncController(Deps deps, Ui ui, QObject* parent = nullptr);
    ~OfflineOrdersSyncController() override;

    static QString supplierLabel(const OfflineOrderRow& order);
    static QString orderLabel(const OfflineOrderRow& order);
    // Orders of `listed` that likely repeat an earlier order of `all` (not dropped): same
    // supplier, same lines, same total, made within kDuplicateWindowMinutes of it. A purchase
    // finalized twice for one load would otherwise be paid twice.
    static constexpr int kDuplicateWindowMinutes = 30;
    static QHash<QString, QString> likelyDuplicates(const QList<OfflineOrderRow>& listed,
                                                    const QList<OfflineOrderRow>& all);
    // The results line of one send: the order's label and the server's number, or the failure.
    static QString resultText(const OfflineSyncProgress& result);

    // A failed read keeps the orders shown and sets `erro`; it does not throw.
    OwnedTask<void> reload();
    // "Não foi possível carregar os pedidos aguardando envio. Tente novamente."
    static QString textoFalhaCarga();
    void setSelected(const QString& uuid, bool selected);
    bool canSendSelected() const;
    bool canSendAll() const;
    OwnedTask<void> dismissOrder(OfflineOrderRow order);
    // All listed orders, or the ticked ones, in list order.
    OwnedTask<void> syncSelected(bool all);
    OwnedTask<OfflineSyncProgress> syncOneInteractive(OfflineOrderRow order);
    // The online payee the order's payee matches (none: no match), or why the search could not
    // be made: an unanswered search is no "no match", so no way round the payee is offered.
    OwnedTask<ReadResult<std::optional<qint64>>> resolveExistingOnlinePayment(OfflineOrderRow order);
    OwnedTask<std::optional<qint64>> editOrderPaymentRecord(OfflineOrderRow order);

    // Shared: a payee's push or link keeps it until the payee's bookkeeping is written.
    const std::shared_ptr<OfflinePagamentoService>& pagamentoService() const { return m_pagamentoService; }

  private:
    bool shown() const { return !m_ui.stillShown || m_ui.stillShown(); }
    OwnedTask<std::optional<OfflinePagamentoRecord>> payeeOf(OfflineOrderRow order);

    Ui m_ui;
    OfflineDatabase* m_store = nullptr;
    // Shared with each send under way, which keeps it until the send's bookkeeping is written:
    // the screen may close meanwhile.
    std::shared_ptr<OfflineOrdersSyncService> m_service;
    std::shared_ptr<OfflinePagamentoService> m_pagamentoService;
    int m_carga = 0;
};

}  // namespace vk
