#include "presentation/features/clients/controller/client_history_panel_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/utils/client_history_loaders.h"
#include "presentation/features/clients/utils/client_score_loaders.h"

#include <QPointer>

#include <exception>

namespace vk {

ClientHistoryPanelController::ClientHistoryPanelController(SalesLocalDataSource& dataSource,
                                                           ContactSummary client,
                                                           ClientHistoryFilter initialFilter, QObject* parent)
    : StateController(ClientHistoryPanelState{}, parent),
      m_dataSource(dataSource),
      m_client(std::move(client)) {
    setQuickFilter(initialFilter);
}

void ClientHistoryPanelController::setQuickFilter(ClientHistoryFilter filter) {
    const QDateTime now = Clock::instance().now();
    update([&](auto& s) {
        const auto [start, end] = client_history::quickFilterRange(filter, now, s.rangeStart, s.rangeEnd);
        s.filter = filter;
        s.rangeStart = start;
        s.rangeEnd = end;
    });
}

void ClientHistoryPanelController::setCustomRange(const QDate& startDay, const QDate& endDay) {
    update([&](auto& s) {
        s.filter = ClientHistoryFilter::customRange;
        s.rangeStart = QDateTime(startDay, QTime(0, 0));
        s.rangeEnd = client_history::endOfDay(endDay);
    });
}

void ClientHistoryPanelController::setMode(ClientHistoryMode mode) {
    update([&](auto& s) { s.mode = mode; });
}

void ClientHistoryPanelController::setPeriodFilter(ClientHistoryPeriodFilter period) {
    update([&](auto& s) { s.periodFilter = period; });
}

QDateTime ClientHistoryPanelController::resolvedStart() const {
    return client_history::resolvedStart(state().rangeStart, Clock::instance().now());
}

QDateTime ClientHistoryPanelController::resolvedEnd() const {
    return client_history::resolvedEnd(state().rangeEnd, Clock::instance().now());
}

QList<ClientOrderHistoryPoint> ClientHistoryPanelController::filteredHistoryPoints() const {
    const auto& s = state();
    return client_history::filteredHistoryPoints(
        s.mode == ClientHistoryMode::purchase ? s.purchasePoints : s.salePoints, s.periodFilter,
        Clock::instance().now());
}

QString ClientHistoryPanelController::historyBucketLabel(const std::optional<QDateTime>& date) const {
    return client_history::historyBucketLabel(date, state().periodFilter);
}

OwnedTask<void> ClientHistoryPanelController::loadHistory() {
    const RequestTicket::Number ticket = m_tickets.next();
    update([](auto& s) {
        s.loading = true;
        s.error.reset();
    });
    const QDateTime start = resolvedStart();
    const QDateTime end = resolvedEnd();
    const ContactSummary client = m_client;
    // The panel (and this controller with it) may close while the reads run: the steps reach the
    // data source through a local, and the load stops at the next step once this object is gone.
    SalesLocalDataSource& ds = m_dataSource;
    ClientHistoryPanelState next;
    bool failed = false;
    try {
        const QList<ScoreOrder> purchases = co_await client_history_loaders::loadOrdersByStatus(
            ds, client, QStringLiteral("purchase"), start, end);
        const QList<ScoreOrder> sales = co_await client_history_loaders::loadOrdersByStatus(
            ds, client, QStringLiteral("sale"), start, end);
        const QStringList purchaseNumbers = client_history::orderNumbers(purchases);
        const QStringList saleNumbers = client_history::orderNumbers(sales);
        const ScoreItemsByOrder purchaseItems =
            co_await client_score_loaders::loadItemsByOrder(ds, purchaseNumbers);
        const ScoreItemsByOrder saleItems = co_await client_score_loaders::loadItemsByOrder(ds, saleNumbers);
        MaterialListQuery catalogue;
        catalogue.limit = 2000;
        // The profit figures price lines from the catalogue: an unread one fails the load.
        const ReadResult<QList<MaterialItem>> materials = co_await ds.fetchMaterialsResult(catalogue);
        if (!materials) throw ApiError(materials.error(), materials.failure().statusCode);
        const ClientMaterialReferenceData reference =
            client_history::buildCurrentMaterialReferenceData(materials.value());

        // One reading of each kind's orders and lines serves all of its figures.
        auto purchase = client_history::buildKindFigures(ClientHistoryMode::purchase, purchases,
                                                         purchaseItems, reference);
        auto sale = client_history::buildKindFigures(ClientHistoryMode::sale, sales, saleItems, reference);
        next.purchaseMaterialRows = std::move(purchase.materialRows);
        next.saleMaterialRows = std::move(sale.materialRows);
        next.purchaseProfitMaterialRows = std::move(purchase.profit.materialRows);
        next.purchaseProfitOrderRows = std::move(purchase.profit.orderRows);
        next.saleProfitMaterialRows = std::move(sale.profit.materialRows);
        next.saleProfitOrderRows = std::move(sale.profit.orderRows);
        next.purchasePoints = std::move(purchase.points);
        next.salePoints = std::move(sale.points);
        next.purchaseTotal = purchase.total;
        next.saleTotal = sale.total;
        next.purchaseProfitTotal = purchase.profit.profitTotal;
        next.saleProfitTotal = sale.profit.profitTotal;
        next.purchaseOrderCount = purchase.orderCount;
        next.saleOrderCount = sale.orderCount;
    } catch (const std::exception&) {
        failed = true;
    }
    // A newer load started meanwhile: it publishes and clears "loading" itself.
    if (!m_tickets.isLatest(ticket)) co_return;
    if (failed) {
        update([](auto& s) {
            s.error = loadFailureText();
            s.loading = false;
        });
        co_return;
    }
    update([&](auto& s) {
        s.purchaseOrderCount = next.purchaseOrderCount;
        s.saleOrderCount = next.saleOrderCount;
        s.purchaseTotal = next.purchaseTotal;
        s.saleTotal = next.saleTotal;
        s.purchaseProfitTotal = next.purchaseProfitTotal;
        s.saleProfitTotal = next.saleProfitTotal;
        s.purchaseMaterialRows = std::move(next.purchaseMaterialRows);
        s.saleMaterialRows = std::move(next.saleMaterialRows);
        s.purchaseProfitMaterialRows = std::move(next.purchaseProfitMaterialRows);
        s.saleProfitMaterialRows = std::move(next.saleProfitMaterialRows);
        s.purchaseProfitOrderRows = std::move(next.purchaseProfitOrderRows);
        s.saleProfitOrderRows = std::move(next.saleProfitOrderRows);
        s.purchasePoints = std::move(next.purchasePoints);
        s.salePoints = std::move(next.salePoints);
        s.loading = false;
    });
}

}  // namespace vk
