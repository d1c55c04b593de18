/*
 * Reads the answer of a stock trace into one InventoryTraceOrigin with a row per purchase, then
 * derives shares, a warning and display lines from it. fromAnswer is the entry point: it falls
 * back to the stock item for fields the answer lacks and passes each origin to readRow. The other
 * methods compute from the stored fields at each call, so nothing has to be refreshed after a
 * change. parseNumeric turns unreadable numbers into 0, which the sums and divisions here rely on.
 */
#include "presentation/features/inventory/data/inventory_trace_origin.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"
#include "presentation/features/inventory/utils/inventory_rules.h"

#include <QLocale>

#include <cmath>

namespace vk {

namespace inventory_trace_origin_detail {

// The value written as text (an absent one as empty), trimmed.
QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    return value.toString().trimmed();
}

// Expects a trimmed name, as readRow delivers; surrounding spaces would defeat the comparison. The
// spelling with and without the tilde both count, in any case.
bool readsUnidentified(const QString& name) {
    const QString lower = name.toLower();
    return lower == QStringLiteral("nao identificado") || lower == QStringLiteral("não identificado");
}

const QString& unidentified() {
    static const QString text = QStringLiteral("Não identificado");
    return text;
}

InventoryTraceOriginRow readRow(const JsonObject& o) {
    InventoryTraceOriginRow row;
    row.supplierName = textOf(o.variant("nomeFornecedor"));
    row.payeeName = textOf(o.variant({"beneficiario", "nomeBeneficiario", "nome_beneficiario"}));
    // Unset and blank differ later. With a supplier "A" and neither key sent, paymentLine gives
    // "Pagamento: Não identificado"; with a key sent as null or blank the name is an empty text
    // and there is no payment line.
    if (o.contains({"nomePagamento", "pagamento"}))
        row.paymentName = textOf(o.variant({"nomePagamento", "pagamento"}));
    row.document = textOf(o.variant("cpfCnpj"));
    row.phone = textOf(o.variant("telefoneContato"));
    row.paymentMethod = textOf(o.variant("formaPagamento"));
    row.remaining = parseNumeric(o.variant({"quantidadeRemanescente", "quantidade"}));
    row.bought = parseNumeric(o.variant("quantidadeOriginal"));
    row.consumed = parseNumeric(o.variant("quantidadeConsumida"));
    row.purchaseDate = formatDateTimeBr(o.variant("dataCompra"));
    const QVariant order = o.variant("numeroPedido");
    row.orderNumber = order.isValid() && !order.isNull() ? order.toString() : QString();
    return row;
}

}  // namespace inventory_trace_origin_detail

double parseNumeric(const QVariant& value) {
    // A value that does not read cannot be told from a real 0 after this, so a caller that cares
    // must look at the variant first.
    return json::readNumberVariant(value).value_or(0.0);
}

std::optional<QString> formatDateTimeBr(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (const std::optional<QDateTime> at = parseApiDateTime(value))
        return QLocale(QLocale::Portuguese, QLocale::Brazil)
            .toString(*at, QStringLiteral("dd/MM/yyyy HH:mm"));
    const QString text = inventory_trace_origin_detail::textOf(value);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString InventoryTraceOriginRow::displayName() const {
    namespace d = inventory_trace_origin_detail;
    // A placeholder sent as the supplier's name counts like a blank one, otherwise it would hide a
    // payee whose name is known.
    if (!supplierName.isEmpty() && !d::readsUnidentified(supplierName)) return supplierName;
    if (!payeeName.isEmpty() && !d::readsUnidentified(payeeName)) return payeeName;
    const QString payment = paymentLabel();
    if (!payment.isEmpty()) return payment;
    return d::unidentified();
}

QString InventoryTraceOriginRow::paymentLabel() const {
    return paymentName ? *paymentName : inventory_trace_origin_detail::unidentified();
}

std::optional<QString> InventoryTraceOriginRow::paymentLine() const {
    const QString payment = paymentLabel();
    if (payment.isEmpty()) return std::nullopt;
    // displayName may itself have fallen back to the payment name, and this test keeps that row
    // from showing the same text twice. Case is ignored, so "PIX" under the name "Pix" adds no
    // line.
    if (QString::compare(payment, displayName(), Qt::CaseInsensitive) == 0) return std::nullopt;
    return QStringLiteral("Pagamento: ") + payment;
}

std::optional<QString> InventoryTraceOriginRow::orderLine() const {
    QStringList parts;
    if (!orderNumber.isEmpty()) parts << QStringLiteral("Pedido ") + orderNumber;
    if (purchaseDate) parts << *purchaseDate;
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

InventoryTraceOrigin InventoryTraceOrigin::fromAnswer(const JsonObject& answer, const InventoryItem& item) {
    namespace d = inventory_trace_origin_detail;
    InventoryTraceOrigin t;
    t.item = item;
    // The test is for the key, not its value: a "material" sent as null gives a blank name, and
    // the item's name is used just when the key is absent.
    t.material = answer.contains("material") ? d::textOf(answer.variant("material")) : item.name;
    const QString unit = d::textOf(answer.variant("unidade"));
    // The trimmed copy decides whether the unit is blank; a unit that passes is kept with any
    // spaces it came with.
    t.unit = unit.isEmpty() ? item.unit : answer.variant("unidade").toString();
    t.currentStock =
        answer.contains("estoqueAtual") ? parseNumeric(answer.variant("estoqueAtual")) : item.quantity;
    const QVariant rastreavel = answer.variant("rastreavel");
    // An explicit boolean false is what refuses the trace. An absent key or the text "false"
    // leaves the decision to the stock, so currentStock has to be set before the next line.
    const bool saysNo = rastreavel.typeId() == QMetaType::Bool && !rastreavel.toBool();
    t.traceable = !saysNo && t.currentStock > 0;
    t.totalIdentified = parseNumeric(answer.variant({"totalRemanescenteFifo", "totalComprasRastreadas"}));
    t.divergence = parseNumeric(answer.variant("divergenciaFifo"));
    const QVariant complete = answer.variant("historicoMovimentacoesCompleto");
    // Here the default is the other way round: anything but a boolean true, such as 1 or "true",
    // counts as an incomplete history.
    t.historyComplete = complete.typeId() == QMetaType::Bool && complete.toBool();
    const QVariant origens = answer.variant("origens");
    // A list is read for its objects; anything else under the key counts as no list at all.
    if (origens.typeId() == QMetaType::QVariantList) {
        QList<InventoryTraceOriginRow> rows;
        for (const JsonObject& o : answer.list("origens")) rows.append(d::readRow(o));
        // An empty list is stored too, which keeps "no entries" apart from "no list" in origins,
        // although rows() returns an empty list for both.
        t.origins = rows;
    }
    return t;
}

double InventoryTraceOrigin::remainingTotal() const {
    double total = 0.0;
    if (origins)
        for (const InventoryTraceOriginRow& row : *origins) total += row.remaining;
    return total;
}

double InventoryTraceOrigin::shareDenominator() const {
    const double remaining = remainingTotal();
    // Dividing by the rows' own total makes their shares add up to 1 even when it differs from the
    // stock: rows of 30 and 10 give 0.75 and 0.25 with a stock of 50.
    return remaining > 0 ? remaining : currentStock;
}

double InventoryTraceOrigin::shareOf(const InventoryTraceOriginRow& row) const {
    const double denominator = shareDenominator();
    return denominator > 0 ? row.remaining / denominator : 0.0;
}

std::optional<QString> InventoryTraceOrigin::warning() const {
    // Written as a negated comparison so that a NaN divergence also ends here. A negative
    // divergence gives no warning either.
    if (!traceable || !(divergence > 0.05)) return std::nullopt;
    if (historyComplete)
        return QStringLiteral("Atenção: diferença de ") + quantity(divergence) +
               QStringLiteral(" entre o total identificado e o estoque atual.");
    return QStringLiteral("Atenção: histórico de movimentações ausente ou incompleto para este material.");
}

QString InventoryTraceOrigin::summaryLine() const {
    return QString::number(rows().size()) + QStringLiteral(" entrada(s) · total ") +
           quantity(remainingTotal());
}

QString InventoryTraceOrigin::quantity(double value) const {
    return formatQuantityWithUnit(unit, value);
}

QString traceSharePercent(double share) {
    return fmt::percent(share * 100.0, 1);
}

}  // namespace vk
