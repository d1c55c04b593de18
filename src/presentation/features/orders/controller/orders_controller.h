#pragma once

#include "core/async/guarded_spawn.h"
#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/ops/order_attachments_ops.h"
#include "presentation/features/orders/state/orders_state.h"
#include "services/fiscal_export/marked_orders_pdf.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

class OrdersPageRow;
class SalesLocalDataSource;
namespace http {
class CancelToken;
}

// What deleting a purchase would do to the stock: insufficient with the question to ask,
// or no impact (false, empty message).
struct DeleteStockImpact {
    bool insufficient = false;
    QString message;
    // The stock could not be read: nobody knows whether the reversal fits, so the deletion
    // stops with `message` instead of going ahead as if every item were in stock.
    bool stockUnread = false;

    bool operator==(const DeleteStockImpact&) const = default;
};

// The order list of the whole run, for the orders screen and the cashier: keyset paging with
// the server's totals, a background prefetch under a kind filter, the narrowing by words,
// period and kind, the paid status of each order (cached, at most two server lookups at once),
// the lock check before edits and deletions, deletion and reopening. Lives as long as the
// application, so filters and the paid cache survive leaving the screen.
class OrdersController : public StateController<OrdersState> {
    Q_OBJECT
  public:
    explicit OrdersController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);
    ~OrdersController() override;

    static constexpr int kFirstPageSize = 30;

    // Reload from the first page with totals. Completes once the first page is published; a
    // kind prefetch runs on afterwards. Never throws. Rows of requests started before it never
    // enter the new list.
    OwnedTask<void> load();
    // One page with the current filters and cursor; moves the cursor and the more-pages flag.
    // Empty on any failure (and then no more pages), or when a newer reload started meanwhile.
    OwnedTask<QList<OrderSummary>> loadPage(std::shared_ptr<http::CancelToken> cancelToken = {},
                                            bool includeTotals = false,
                                            std::optional<int> limitOverride = std::nullopt);
    // Forgets the paid status of one order (trimmed), or of all with none or a blank number.
    void invalidateOrderPaidCache(const std::optional<QString>& orderNumber = std::nullopt);

    // The loaded rows that pass the words, the period and the kind, in list order.
    QList<OrderSummary> filtered() const;
    // The same narrowing over any state, with "now" for the today and month periods.
    static QList<OrderSummary> filterOrders(const OrdersState& state, const QDateTime& now);
    // The same over the rows from `from` on (a page just appended).
    static QList<OrderSummary> filterOrders(const OrdersState& state, const QDateTime& now, qsizetype from);
    // How many loaded rows pass the narrowing; only rows appended since the last count are read.
    qsizetype filteredCount() const;
    // Moves whenever the list is replaced by another list; rows appended at its end leave it, so
    // a view that narrowed the first rows before narrows only the ones after them.
    quint64 listSerial() const { return m_listSerial; }
    void setCustomRange(const QDateTime& start, const QDateTime& end);
    // Every order of a period (for reports and exports), at most about 5000 rows; the list
    // and its cursor stay as they are. Throws ApiError when a page could not be read: part of
    // the period never passes for all of it.
    OwnedTask<QList<OrderSummary>> loadAllOrdersInRange(std::optional<QDateTime> start,
                                                        std::optional<QDateTime> end, int maxPages,
                                                        int pageSize);
    // The server's answers as they came, or the read's failure.
    OwnedTask<ReadResult<JsonObject>> fetchOrdersAppliedSummary(QDateTime start, QDateTime end,
                                                                QString status,
                                                                std::optional<QString> user = std::nullopt);
    OwnedTask<ReadResult<JsonObject>> fetchOrderMaterialQuantities(
        QDateTime start, QDateTime end, QString status, std::optional<QString> user = std::nullopt);
    // The lines of each order; when the lines of any could not be read, the failure names them
    // (itemsUnreadMessage), never an order without lines in its place.
    OwnedTask<ReadResult<QMap<QString, QVariantList>>> fetchOrderItemsBatch(QStringList orderNumbers);
    // "Não foi possível carregar os itens do(s) pedido(s) <números>. Tente novamente."
    static QString itemsUnreadMessage(const QStringList& orderNumbers);
    // The detailed PDF's entries of those orders: their lines read a batch at a time, progress
    // told the count of orders done. Throws ApiError naming the orders whose lines could not be
    // read: an order without its lines would print as one that has none.
    OwnedTask<QList<MarkedOrderPdfEntry>> fetchDetailedPdfEntries(
        QList<OrderSummary> orders, std::function<void(int done, int total)> progress);
    // The order as fetchOrder reads it; none when the server does not know it.
    OwnedTask<ReadResult<std::optional<JsonObject>>> fetchOrderSnapshot(QString orderNumber);

    // None of these reloads; the caller calls load() where it wants one.
    void setFilter(OrdersFilter filter);
    void setTransactionFilter(OrdersTransactionFilter filter);
    void applyQuery(const QString& query);
    void clearCustomRange();

    // The next page, with the page size halved after a slow page and, under a kind filter, a
    // short search through further pages while none of the kind came.
    OwnedTask<void> loadNextPage();
    OwnedTask<void> fillVisibleForTransaction(int steps);

    // Whether the order counts as paid for its badge: cache, the row's flag, its status text,
    // else one server lookup shared by every asker of the same number. A failed lookup: false.
    OwnedTask<bool> isOrderPaid(QString orderNumber, std::optional<bool> alreadyPaid = std::nullopt,
                                std::optional<QString> authenticationCode = std::nullopt,
                                std::optional<QString> paymentStatus = std::nullopt);
    // Asks the server afresh before an edit or a deletion; true (locked) when it cannot tell.
    OwnedTask<bool> confirmOrderLockedForMutation(QString orderNumber,
                                                  std::optional<QString> authenticationCode = std::nullopt);

    OwnedTask<DeleteStockImpact> analyzeDeleteStockImpact(std::optional<JsonObject> snapshot);
    OwnedTask<OrderDeletionResult> deleteOrder(QString orderNumber, bool proceedWithInsufficientStock,
                                               std::optional<JsonObject> snapshot, QString user);
    // The order to edit, marked as being edited; none when the server does not know it.
    OwnedTask<ReadResult<std::optional<JsonObject>>> reopenOrder(QString orderNumber);
    OwnedTask<ReadResult<std::optional<QString>>> fetchOrderPaymentCode(QString orderNumber);
    OwnedTask<ReadResult<std::optional<QVariantMap>>> fetchOrderFull(QString orderNumber);

    // Pure readers, public for the screens and their tests.
    static OrderSummary parseOrderRow(const QVariantMap& row);
    // The same reading over a row of the decoded page, without a map per row.
    static OrderSummary parseOrderRow(const OrdersPageRow& row);
    static bool isPurchase(const std::optional<QString>& type);
    static bool isSale(const std::optional<QString>& type);
    static std::optional<QDateTime> parseDateTime(const QVariant& value);
    static std::optional<bool> financialBool(const QVariantMap& row);
    static std::optional<QString> financialString(const QVariantMap& row, const QStringList& keys);
    static bool isPaidStatusValue(const QString& status);

    // For tests and diagnostics.
    int pageSize() const { return m_pageSize; }
    int activePaidLookups() const { return m_activePaidLookups; }

  protected:
    // Every change of the state passes here, so a list replaced by another moves the serial.
    bool setState(OrdersState next);
    template <class Fn>
    bool update(Fn&& change) {
        OrdersState next = state();
        std::forward<Fn>(change)(next);
        return setState(std::move(next));
    }

  private:
    struct PaidLookup;
    // A running count of the rows that pass the narrowing, as of `rows` rows of list `serial`.
    struct FilteredTally {
        quint64 serial = 0;
        qsizetype rows = 0;
        OrdersNarrowing narrowing;
        qsizetype count = 0;
    };
    // A page read: its rows go to the end of the list where it lives, without a copy of the
    // rows before; the timing and the more-pages flag come with them.
    void appendOrders(const QList<OrderSummary>& rows, std::optional<qint64> elapsed = std::nullopt);
    struct TimestampRange {
        QDateTime start;
        QDateTime end;
    };
    struct SnapshotItem {
        QString material;
        double quantity = 0.0;
    };

    OwnedTask<std::optional<QList<OrderSummary>>> fetchPage(std::shared_ptr<http::CancelToken> cancelToken,
                                                            bool includeTotals,
                                                            std::optional<int> limitOverride,
                                                            RequestTicket::Number reload);
    OwnedTask<void> runKindPrefetch(QList<OrderSummary> firstPage, OrdersTransactionFilter filter,
                                    std::shared_ptr<http::CancelToken> token, RequestTicket::Number reload);
    void applyTotals(const QVariantMap& meta);
    std::optional<TimestampRange> computeFullRange() const;
    bool cacheOrderPaid(const QString& orderNumber, bool value);
    OwnedTask<bool> withOrderPaidFallbackSlot(std::function<QCoro::Task<bool>()> lookup);
    OwnedTask<bool> resolveOrderPaidFallback(QString orderNumber, std::optional<QString> authenticationCode,
                                             bool unknownAsLocked = false);
    static int countOfKindIn(const QList<OrderSummary>& rows, OrdersTransactionFilter kind);
    static QList<SnapshotItem> extractSnapshotItems(const QVariantMap& snapshot);
    static QString snapshotType(const QVariantMap& snapshot);
    void wakeNextWaiter();

    SalesLocalDataSource& m_dataSource;
    std::optional<QString> m_lastId;
    std::optional<QDateTime> m_lastTs;
    int m_pageSize = kFirstPageSize;
    bool m_hasMore = true;
    // The last page asked for could not be read (no answer, or no readable one).
    bool m_lastPageUnread = false;
    bool m_pageLoading = false;
    // The state's timing can be swallowed by the state's equality (an unchanged list); the
    // page-size rule reads this copy.
    std::optional<qint64> m_lastPageLoadMs;
    QHash<QString, bool> m_paidCache;
    QHash<QString, std::shared_ptr<PaidLookup>> m_paidLookups;
    std::deque<std::coroutine_handle<>> m_paidWaiters;
    int m_activePaidLookups = 0;
    std::shared_ptr<http::CancelToken> m_pageCancelToken;
    std::shared_ptr<http::CancelToken> m_prefetchCancelToken;
    // Every reload takes a ticket; page answers of an older reload are dropped.
    RequestTicket m_reloads;
    RequestTicket::Number m_currentReload = 0;
    quint64 m_listSerial = 0;
    mutable std::optional<FilteredTally> m_filteredTally;
};

}  // namespace vk
