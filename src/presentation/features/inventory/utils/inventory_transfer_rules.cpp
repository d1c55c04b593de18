/*
 * Holds the decisions and texts of moving stock from one material to another. The lists of sources
 * and targets are filtered and sorted first, the typed amount is checked against the source's
 * balance, and the texts for the dialogs are put together. Once the server has replied,
 * readTransferOutcome sorts the reply into success or error, and patchTransferBalances carries the
 * balances it found into the list. Nothing is kept between calls, and the lists passed in stay
 * unchanged because the results are new lists.
 */
#include "presentation/features/inventory/utils/inventory_transfer_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "presentation/features/inventory/utils/inventory_rules.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace inventory_transfer_rules_detail {

QString fixed2(double value) {
    return fmt::number(value, 2);
}

// Lower-cased names compared code unit by code unit; equal names keep no particular order.
void sortByLowerName(QList<InventoryItem>& items) {
    // Both names are lower-cased first, so the case-sensitive compare sees no difference between
    // "Cobre" and "cobre". The sort is stable: such equal names stay in the order of the list
    // given.
    std::stable_sort(items.begin(), items.end(), [](const InventoryItem& a, const InventoryItem& b) {
        return QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive) < 0;
    });
}

// "saldo" of one side of the answer: a number, or a text that reads as one with a point.
std::optional<double> balanceOf(const JsonObject& answer, const char* side) {
    const JsonObject part = answer.object(side);
    const QVariant saldo = part.variant("saldo");
    if (!saldo.isValid() || saldo.isNull()) return std::nullopt;
    // Other types, a bool for instance, count as no balance, and so does a number that is not
    // finite. An unset balance makes patchTransferBalances leave that side's quantity alone.
    const auto type = saldo.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int ||
        type == QMetaType::ULongLong) {
        const double value = saldo.toDouble();
        if (std::isfinite(value)) return value;
        return std::nullopt;
    }
    if (type != QMetaType::QString) return std::nullopt;
    return json::readNumberText(saldo.toString());
}

}  // namespace inventory_transfer_rules_detail

// The source is recognised by its code, compared exactly, so every entry with that code is left
// out.
QList<InventoryItem> transferTargets(const QList<InventoryItem>& items, const InventoryItem& source) {
    QList<InventoryItem> out;
    for (const InventoryItem& item : items)
        if (item.code != source.code) out.append(item);
    inventory_transfer_rules_detail::sortByLowerName(out);
    return out;
}

QList<InventoryItem> transferSources(const QList<InventoryItem>& items) {
    QList<InventoryItem> out;
    for (const InventoryItem& item : items)
        if (item.quantity > 0) out.append(item);
    inventory_transfer_rules_detail::sortByLowerName(out);
    return out;
}

QList<InventoryItem> filteredTargets(const QList<InventoryItem>& targets, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return targets;
    QList<InventoryItem> out;
    for (const InventoryItem& item : targets) {
        // The three parts are searched as one text, so a query may run across them: "cobre cu"
        // finds "cobre cu-01 kg".
        const QString haystack =
            (item.name + QLatin1Char(' ') + item.code + QLatin1Char(' ') + item.unit).toLower();
        if (haystack.contains(q)) out.append(item);
    }
    return out;
}

// Fills either the quantity or the error, never both, so a set quantity means that the amount
// passed.
TransferQuantityCheck checkTransferQuantity(const QString& text, double sourceBalance) {
    TransferQuantityCheck check;
    // parseTypedQuantity reads anything unreadable as -1, which fails the same test as 0.
    const double value = parseTypedQuantity(text);
    // Written as a negation so that a NaN fails as well; "value <= 0" would let it through.
    if (!(value > 0)) {
        check.error = QStringLiteral("Informe uma quantidade válida");
        return check;
    }
    // The whole balance may go: with 12 in stock, 12 passes and 12.01 is refused.
    if (value > sourceBalance) {
        check.error = QStringLiteral("Saldo de origem insuficiente");
        return check;
    }
    check.quantity = value;
    return check;
}

QString transferSourceBox(const InventoryItem& source) {
    return QStringLiteral("Origem: ") + source.name + QStringLiteral(" (") + source.code +
           QStringLiteral(")\n") + QStringLiteral("Saldo disponível: ") +
           formatQuantityWithUnit(source.unit, source.quantity);
}

QString transferTargetDialogTitle(const InventoryItem& source) {
    return QStringLiteral("Transferir de ") + source.name;
}

QString transferQuantityLabel(const InventoryItem& source) {
    return QStringLiteral("Quantidade (") + source.unit + QLatin1Char(')');
}

QString transferTargetBalanceLine(const InventoryItem& target) {
    return QStringLiteral("Saldo destino: ") + inventory_transfer_rules_detail::fixed2(target.quantity) +
           QLatin1Char(' ') + target.unit;
}

// Judges the exact value, not the two decimals shown beside it: 0.001 is green though it is
// written as 0.00.
QColor transferBalanceColor(double quantity) {
    if (quantity > 0) return QColor(0xFF388E3C);
    if (quantity < 0) return QColor(0xFFD32F2F);
    return QColor(0xFF616161);
}

// The amount is in the source's unit, since it was checked against the source's balance; no
// conversion to the target's unit takes place.
QString transferAuthorisationText(const InventoryItem& source, const InventoryItem& target, double quantity) {
    return QStringLiteral("Transferir ") + inventory_transfer_rules_detail::fixed2(quantity) +
           QLatin1Char(' ') + source.unit + QStringLiteral(" de ") + source.name + QStringLiteral(" para ") +
           target.name;
}

// " kg" and "KG" agree, "KG" and "UN" do not. The result is only a text to show;
// checkTransferQuantity does not look at the units.
std::optional<QString> transferUnitWarning(const InventoryItem& source, const InventoryItem& target) {
    const QString from = source.unit.trimmed();
    const QString to = target.unit.trimmed();
    if (QString::compare(from, to, Qt::CaseInsensitive) == 0) return std::nullopt;
    return QStringLiteral("Atenção: unidades diferentes (origem ") + from + QStringLiteral(", destino ") +
           to + QStringLiteral(").");
}

QString transferSuccessMessage(const InventoryItem& source, const InventoryItem& target, double quantity) {
    return QStringLiteral("Transferência de ") + inventory_transfer_rules_detail::fixed2(quantity) +
           QLatin1Char(' ') + source.unit + QStringLiteral(" de ") + source.name + QStringLiteral(" para ") +
           target.name + QStringLiteral(" realizada com sucesso.");
}

// The order of the tests decides: no answer is a failure, an answer with an "error" key is a
// refusal whatever else it holds, and the rest is a success. Balances that are missing or
// unreadable do not undo the success, they just stay unset.
TransferOutcome readTransferOutcome(const std::optional<JsonObject>& answer) {
    namespace d = inventory_transfer_rules_detail;
    TransferOutcome outcome;
    if (!answer) {
        outcome.error = QStringLiteral("Falha ao transferir material.");
        return outcome;
    }
    if (answer->contains("error")) {
        // A number is shown as its decimal text, a text as it came.
        const QVariant error = answer->variant("error");
        outcome.error = error.typeId() == QMetaType::QString ? error.toString() : answer->text("error");
        return outcome;
    }
    outcome.succeeded = true;
    outcome.sourceBalance = d::balanceOf(*answer, "source");
    outcome.targetBalance = d::balanceOf(*answer, "target");
    return outcome;
}

QList<InventoryItem> patchTransferBalances(QList<InventoryItem> items, const InventoryItem& source,
                                           const InventoryItem& target, const TransferOutcome& outcome) {
    // The two sides are independent, so one balance may arrive without the other. After a failure
    // both are unset and the list comes back as it was. Should both materials have one code, the
    // source's balance wins where it is set.
    for (InventoryItem& item : items) {
        if (outcome.sourceBalance && item.code == source.code)
            item.quantity = *outcome.sourceBalance;
        else if (outcome.targetBalance && item.code == target.code)
            item.quantity = *outcome.targetBalance;
    }
    return items;
}

}  // namespace vk
