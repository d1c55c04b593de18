#pragma once

#include "domain/entities/order_summary.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"
#include "services/fiscal_export/marked_orders_pdf.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vk {

// The order list's exports without a widget: marks, the gathering of the marked orders, the
// questions' thresholds and estimates, the summary lines and the file names.
namespace orders_export {

// "123.0" and "123" are one order; blanks around are dropped.
QString normalizeMarkedOrderNumber(const QString& number);
// "Compra", "Venda", or "-" for an order of no known kind (the purchase test first).
QString markedOrderTypeLabel(const std::optional<QString>& type);

// An order read from the server as {header, items}; none without a header map.
std::optional<OrderSummary> orderSummaryFromSnapshot(const std::optional<QVariantMap>& snapshot,
                                                     const QString& orderNumber);

// The marked numbers found among the known orders (the loaded list, then the visible list; a
// later order of the same number wins), and those that must be read from the server.
struct MarkedOrdersLookup {
    QList<OrderSummary> found;
    QStringList missing;
};
MarkedOrdersLookup lookupMarkedOrders(const QStringList& marked, const QList<OrderSummary>& loaded,
                                      const QList<OrderSummary>& visible);
// Dated orders first, newest first; then the undated by number text, descending.
void sortMarkedOrders(QList<OrderSummary>& orders);

// One entry per order, in order, its items taken from the batch answer by its number.
QList<MarkedOrderPdfEntry> buildPdfEntries(const QList<OrderSummary>& orders,
                                           const QMap<QString, QVariantList>& itemsByOrder);

// The detailed PDF reads its orders' lines this many orders to a request: a whole period in
// one request can be refused or outlast the server's wait, and one request per order takes
// far longer than the question before the PDF promises.
constexpr int kItemsBatchSize = 200;
// "Gerando PDF detalhado... 200 de 2.000 pedidos": the count of orders whose lines are in.
QString detailedPdfProgressText(int done, int total);

constexpr int kMarkedQuestionAbove = 50;
constexpr int kFilteredQuestionAbove = 200;
constexpr int kFiscalQuestionAbove = 150;

// The count the filtered export expects: the server's total when known, else the rows shown.
qint64 expectedFilteredCount(qint64 totalCount, qint64 visibleRows);
// 120 orders a second, rounded up, within 1 to 600 seconds.
int filteredExportEstimateSeconds(qint64 expectedCount);
// "2 s" below a minute, else whole minutes rounded up ("1 min").
QString estimateText(int seconds);
QString filteredExportQuestion(qint64 expectedCount);
QString markedExportQuestion(int count);

struct FilteredSummary {
    int orders = 0;
    double totalWeight = 0.0;
    double purchasesTotal = 0.0;
    double salesTotal = 0.0;
    bool restricted = false;
};
QStringList filteredSummaryLines(const FilteredSummary& summary);

QString markedPdfFileName(const QDateTime& now);
QString filteredPdfFileName(const QDateTime& start, const QDateTime& end);
QString filteredPeriodLabel(const QDateTime& start, const QDateTime& end);
// "N pedido(s) não puderam ser lidos e ficaram fora do PDF."; empty for none.
QString unreadableOrdersMessage(int count);
// The marked orders the server could not be asked about, named: no PDF is made without them.
// "Não foi possível consultar o(s) pedido(s) <números>. Tente novamente."
QString unreadMarkedOrdersMessage(const QStringList& numbers);

// The fiscal export's texts.
QString fiscalExportQuestion();
QString fiscalManyPurchasesQuestion(int count);
QString fiscalResultText(const FiscalTermosExportResult& result);

}  // namespace orders_export

}  // namespace vk
