/*
 * Prepares the data and the Portuguese texts for exporting orders to PDF and to the fiscal folder.
 * For marked orders, lookupMarkedOrders splits the numbers into those already in memory and those
 * missing; orderSummaryFromSnapshot can build a summary from a stored header, and sortMarkedOrders
 * and buildPdfEntries turn summaries into what the PDF prints. The rest works out estimates,
 * questions, file names and result messages. Nothing here reads or writes files, and no state is
 * shared between calls.
 */
#include "presentation/features/orders/utils/orders_export_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "utils/named_few.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vk::orders_export {

namespace orders_export_detail {

bool absent(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// Only a missing or null value moves on to the next key; an empty text counts as found and ends
// the search.
QVariant firstOf(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant v = map.value(QString::fromLatin1(key));
        if (!absent(v)) return v;
    }
    return {};
}

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

}  // namespace orders_export_detail

// Drops the ".0" that a whole number gains when written as a decimal, so "123.0" and "123" meet
// under one key. Only digits followed by exactly ".0" are cut: "123.50" and "A1.0" are just
// trimmed.
QString normalizeMarkedOrderNumber(const QString& number) {
    const QString trimmed = number.trimmed();
    static const QRegularExpression withZero(QStringLiteral("^[0-9]+\\.0$"));
    if (withZero.match(trimmed).hasMatch()) return trimmed.left(trimmed.size() - 2);
    return trimmed;
}

QString markedOrderTypeLabel(const std::optional<QString>& type) {
    if (orders_list::isPurchase(type)) return QStringLiteral("Compra");
    if (orders_list::isSale(type)) return QStringLiteral("Venda");
    return QStringLiteral("-");
}

// Gives none unless the snapshot holds a map under "header". Missing fields do not reject the
// order: the name becomes empty, and a total that cannot be read becomes 0.
std::optional<OrderSummary> orderSummaryFromSnapshot(const std::optional<QVariantMap>& snapshot,
                                                     const QString& orderNumber) {
    namespace d = orders_export_detail;
    if (!snapshot) return std::nullopt;
    const QVariant headerValue = snapshot->value(QStringLiteral("header"));
    if (headerValue.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap header = headerValue.toMap();
    OrderSummary order;
    // The number comes from the caller, not from the header, in the same form lookupMarkedOrders
    // uses for its keys.
    order.orderNumber = normalizeMarkedOrderNumber(orderNumber);
    const QVariant name = d::firstOf(header, {"clientName", "nome_cliente", "cliente", "fornecedor"});
    order.clientName = d::absent(name) ? QString() : name.toString();
    const QVariant total = d::firstOf(header, {"total", "valor_total"});
    if (!d::absent(total)) order.total = json::readNumberVariant(total).value_or(0.0);
    order.timestamp = OrdersController::parseDateTime(d::firstOf(header, {"timestamp", "data_hora", "data"}));
    const QVariant type = d::firstOf(header, {"transactionType", "type", "tipo"});
    if (!d::absent(type)) order.transactionType = type.toString();
    return order;
}

MarkedOrdersLookup lookupMarkedOrders(const QStringList& marked, const QList<OrderSummary>& loaded,
                                      const QList<OrderSummary>& visible) {
    MarkedOrdersLookup out;
    QHash<QString, OrderSummary> known;
    for (const OrderSummary& o : loaded) known.insert(normalizeMarkedOrderNumber(o.orderNumber), o);
    // Inserted second on purpose: for a number in both lists the visible row replaces the loaded
    // one.
    for (const OrderSummary& o : visible) known.insert(normalizeMarkedOrderNumber(o.orderNumber), o);
    for (const QString& raw : marked) {
        // Both sides are normalised, so a mark kept as "123.0" finds order "123". Found and
        // missing each keep the order of the marks, and blank marks are dropped.
        const QString number = normalizeMarkedOrderNumber(raw);
        if (number.isEmpty()) continue;
        const auto it = known.constFind(number);
        if (it != known.constEnd())
            out.found.append(*it);
        else
            out.missing.append(number);
    }
    return out;
}

// Newest first, with undated orders after all dated ones. Two undated orders go by number,
// descending and compared as text, so "99" comes before "100".
void sortMarkedOrders(QList<OrderSummary>& orders) {
    std::stable_sort(orders.begin(), orders.end(), [](const OrderSummary& a, const OrderSummary& b) {
        if (a.timestamp && b.timestamp) return *a.timestamp > *b.timestamp;
        // Reached when at least one date is missing: if they differ, exactly one order has a date
        // and that one goes first.
        if (a.timestamp != b.timestamp) return a.timestamp.has_value();
        return a.orderNumber > b.orderNumber;
    });
}

QList<MarkedOrderPdfEntry> buildPdfEntries(const QList<OrderSummary>& orders,
                                           const QMap<QString, QVariantList>& itemsByOrder) {
    QList<MarkedOrderPdfEntry> entries;
    entries.reserve(orders.size());
    for (const OrderSummary& o : orders) {
        MarkedOrderPdfEntry e;
        e.orderNumber = o.orderNumber;
        e.counterpartName = o.clientName;
        e.total = o.total;
        e.typeLabel = markedOrderTypeLabel(o.transactionType);
        e.timestamp = o.timestamp;
        // The map is looked up with the order number exactly as the summary holds it, without
        // normalising. An order with no items still gets its entry, and list elements that are not
        // maps are skipped.
        for (const QVariant& item : itemsByOrder.value(o.orderNumber))
            if (item.typeId() == QMetaType::QVariantMap)
                e.items.append(JsonObject::fromVariantMap(item.toMap()));
        entries.append(std::move(e));
    }
    return entries;
}

// A total below 1 is taken as not known, and the rows on screen stand in for it.
qint64 expectedFilteredCount(qint64 totalCount, qint64 visibleRows) {
    return totalCount >= 1 ? totalCount : visibleRows;
}

// Reckons 120 orders a second. Adding 119 before the whole division rounds up, so 120 orders give
// 1 and 121 give 2. The result stays between 1 second and 10 minutes, and a negative count is
// treated as zero.
int filteredExportEstimateSeconds(qint64 expectedCount) {
    const qint64 seconds = (std::max<qint64>(expectedCount, 0) + 119) / 120;
    return int(std::clamp<qint64>(seconds, 1, 600));
}

// Minutes are rounded up as well: 59 reads "59 s", 60 reads "1 min" and 61 already "2 min".
QString estimateText(int seconds) {
    if (seconds < 60) return QString::number(seconds) + QStringLiteral(" s");
    return QString::number((seconds + 59) / 60) + QStringLiteral(" min");
}

// For 12000 orders the estimate is 100 seconds, which the question shows as "2 min".
QString filteredExportQuestion(qint64 expectedCount) {
    return QStringLiteral("Há aproximadamente ") + QString::number(expectedCount) +
           QStringLiteral(" pedidos no período filtrado.\n\nA geração do PDF pode demorar até cerca de ") +
           estimateText(filteredExportEstimateSeconds(expectedCount)) + QStringLiteral(". Deseja continuar?");
}

QString detailedPdfProgressText(int done, int total) {
    return QStringLiteral("Gerando PDF detalhado... ") + fmt::number(done, 0) + QStringLiteral(" de ") +
           fmt::number(total, 0) + QStringLiteral(" pedidos");
}

QString markedExportQuestion(int count) {
    return QStringLiteral("Você marcou ") + QString::number(count) +
           QStringLiteral(" pedidos. A geração do PDF detalhado pode demorar. Deseja continuar?");
}

// The restricted mode replaces only the purchases line, with a sentence instead of a mask; the
// other three lines do not depend on it.
QStringList filteredSummaryLines(const FilteredSummary& s) {
    return {QStringLiteral("Pedidos: ") + QString::number(s.orders),
            QStringLiteral("Peso total: ") + fmt::number(s.totalWeight, 2) + QStringLiteral(" KG"),
            s.restricted ? QStringLiteral("Valor total investido (compras): oculto (modo restrito)")
                         : QStringLiteral("Valor total investido (compras): ") + fmt::money(s.purchasesTotal),
            QStringLiteral("Total vendido: ") + fmt::money(s.salesTotal)};
}

// In Qt's format MM is the month and mm the minute, so the case matters. The stamp stops at the
// minute: two exports within the same minute get the same name.
QString markedPdfFileName(const QDateTime& now) {
    return QStringLiteral("pedidos_marcados_") + now.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".pdf");
}

QString filteredPdfFileName(const QDateTime& start, const QDateTime& end) {
    return QStringLiteral("pedidos_") + start.toString(QStringLiteral("yyyyMMdd_HHmm")) + QLatin1Char('_') +
           end.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".pdf");
}

// Shows days only; the hours of the period appear in the file name but not here.
QString filteredPeriodLabel(const QDateTime& start, const QDateTime& end) {
    return start.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
           end.toString(QStringLiteral("dd/MM/yyyy"));
}

// Empty text means there is nothing to report, so the count can be passed without checking it
// first.
QString unreadableOrdersMessage(int count) {
    if (count <= 0) return {};
    return QString::number(count) + QStringLiteral(" pedido(s) não puderam ser lidos e ficaram fora do PDF.");
}

// Expects at least one number, since the wording has no form for none. One number gets the
// singular sentence, a list short enough is named in full, and a longer one gives the count and a
// few names.
QString unreadMarkedOrdersMessage(const QStringList& numbers) {
    if (numbers.size() == 1)
        return QStringLiteral("Não foi possível consultar o pedido %1. Tente novamente.")
            .arg(numbers.first());
    // Every marked order may be missing: the count and the first five say enough.
    if (!named_few::namesEvery(numbers))
        return QStringLiteral("Não foi possível consultar %1 pedidos (%2). Tente novamente.")
            .arg(numbers.size())
            .arg(named_few::joined(numbers));
    return QStringLiteral("Não foi possível consultar os pedidos %1. Tente novamente.")
        .arg(numbers.join(QStringLiteral(", ")));
}

QString fiscalExportQuestion() {
    return QStringLiteral(
        "Gera uma pasta (e ZIP, se possível) por dia civil, com:\n• PDFs de termo digital (quando já "
        "anexados),\n"
        "• itens de cada compra (itens.csv),\n• pedido.pdf com os itens quando não houver termo,\n"
        "• índice HTML e manifesto CSV.\n\nDownloads sequenciais para não sobrecarregar a API. Fotos não "
        "entram "
        "nesta fase.\n\nRecomendado no Windows/desktop.");
}

QString fiscalManyPurchasesQuestion(int count) {
    return QStringLiteral("Há ") + QString::number(count) +
           QStringLiteral(
               " compras no filtro. O download sequencial dos termos pode demorar vários minutos. "
               "Continuar?");
}

QString fiscalResultText(const FiscalTermosExportResult& r) {
    QString text = QStringLiteral("Pedidos processados: ") + QString::number(r.totalPedidos) +
                   QStringLiteral("\nCom termo baixado: ") + QString::number(r.comTermo) +
                   QStringLiteral("\nSem termo (PDF do pedido + itens): ") + QString::number(r.semTermo) +
                   QStringLiteral("\nDias: ") + QString::number(r.dias) +
                   QStringLiteral(
                       "\n\nEm cada pasta: itens.csv; com termo = PDF do termo; sem termo = pedido.pdf "
                       "com as linhas.\n\nPasta:\n") +
                   r.caminhoPasta;
    // The ZIP is optional: its path is added only when there is one, and the folder is named
    // either way.
    if (r.caminhoZip) text += QStringLiteral("\n\nZIP:\n") + *r.caminhoZip;
    return text;
}

}  // namespace vk::orders_export
