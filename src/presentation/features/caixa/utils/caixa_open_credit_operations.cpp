/*
 * Builds open credit operations from loosely typed variant data, replacing what is missing or
 * unreadable with defaults instead of rejecting the entry. The list function filters the entries
 * by type and hands each map to the single-entry function, which reads the fields independently of
 * one another.
 */
#include "presentation/features/caixa/utils/caixa_open_credit_operations.h"

#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"
#include "presentation/features/caixa/utils/caixa_amount.h"
#include "presentation/features/caixa/utils/caixa_financial_model.h"

#include <cmath>

namespace vk {

namespace caixa_open_credit_operations_detail {

// Absent and null values both become an empty string.
QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// A whole number as a number or an integer text; 0 when absent or unreadable.
qint64 wholeOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    // Text goes to the integer parser; other types take the number path below, where a fraction is
    // cut: 12.9 gives 12.
    if (value.typeId() == QMetaType::QString) return json::parseIntText(value.toString());
    const double d = json::readNumberVariant(value).value_or(0.0);
    // Keeps the cast within qint64, as an out-of-range conversion is undefined. The limit also
    // lies below 2^53 (about 9.007e15), up to which a double holds every whole number exactly;
    // 1e16 gives 0.
    if (std::abs(d) > 9.0e15) return 0;
    return static_cast<qint64>(d);
}

}  // namespace caixa_open_credit_operations_detail

ClientOpenCreditOperation caixaOpenCreditOperation(const QVariantMap& raw, const QDateTime& now) {
    namespace d = caixa_open_credit_operations_detail;
    ClientOpenCreditOperation op;
    op.movementId = d::wholeOf(raw.value(QStringLiteral("movementId")));
    op.tipo = d::textOf(raw.value(QStringLiteral("tipo")));
    const QVariant label = raw.value(QStringLiteral("label"));
    // Falls back to the type only when the label is absent or null; a label present as empty text
    // stays empty.
    op.label = label.isValid() && !label.isNull() ? d::textOf(label) : op.tipo;
    op.startDate = parseApiDateTime(raw.value(QStringLiteral("startDate"))).value_or(now);
    // Read from the data rather than counted from startDate, so a start date replaced by `now`
    // does not reset it.
    op.daysOpen = static_cast<int>(d::wholeOf(raw.value(QStringLiteral("daysOpen"))));
    op.originalAmount =
        CaixaFinancialModel::readAmount(raw.value(QStringLiteral("originalAmount"))).toReais();
    op.abatedAmount = CaixaFinancialModel::readAmount(raw.value(QStringLiteral("abatedAmount"))).toReais();
    // Taken as received, not computed as original minus abated, so nothing here makes the three
    // amounts agree.
    op.remainingAmount =
        CaixaFinancialModel::readAmount(raw.value(QStringLiteral("remainingAmount"))).toReais();
    op.canDelete = false;
    return op;
}

QList<ClientOpenCreditOperation> caixaOpenCreditOperations(const QVariant& openOperations,
                                                           const QDateTime& now) {
    QList<ClientOpenCreditOperation> out;
    // The check is on the exact variant type: an invalid value, a map or a QStringList yields an
    // empty list.
    if (openOperations.typeId() != QMetaType::QVariantList) return out;
    // Entries that are not maps are skipped, so positions in the result may differ from those in
    // the input.
    for (const QVariant& entry : openOperations.toList())
        if (entry.typeId() == QMetaType::QVariantMap)
            out.append(caixaOpenCreditOperation(entry.toMap(), now));
    return out;
}

}  // namespace vk
