/*
 * Reads two server answers into one summary and derives what a quantities screen shows from it:
 * sorted and searched rows, period ranges and Portuguese texts. parseQuantities does the tolerant
 * reading, so the functions after it work on typed values and keep no state. A quantity that
 * cannot be read travels on its row as a mark: sorting by quantity ranks it last, the sum counts
 * it as 0, and the texts name it. Periods are pairs of a first and a last instant, and the
 * functions that need the current day take it as an argument.
 */
#include "presentation/features/orders/utils/orders_quantities_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vk::orders_quantities {

namespace orders_quantities_detail {

// A number as it is; a text through the shared pt_BR reader ("1.234,5" is 1234.5); else 0.
double toDouble(const Json* value) {
    if (!value) return 0.0;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) return json::parseDoubleText(toQString(value->get<std::string>()));
    return 0.0;
}

// A quantity: a number as it is, a text through the shared pt_BR reader; none when the text is
// no number at all (the reader gives 0 for it, and only a written zero really is 0).
std::optional<double> readQuantity(const Json* value) {
    // The caller needs none and zero apart: a written zero drops the row, an unreadable text keeps
    // it, marked.
    if (!value) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    if (!value->is_string()) return std::nullopt;
    const QString text = toQString(value->get<std::string>()).trimmed();
    const double read = json::parseDoubleText(text);
    if (read != 0.0) return read;
    // At least one 0 and nothing but zeros, dots and commas after an optional sign: "0,00" and
    // "-0" are a real zero, while "abc", an empty text and a lone "," give none.
    static const QRegularExpression zero(QStringLiteral("^[+-]?[0.,]*0[0.,]*$"));
    if (zero.match(text).hasMatch()) return 0.0;
    return std::nullopt;
}

qint64 toInt(const Json* value) {
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number()) {
        const double d = value->get<double>();
        // Casting a double that does not fit qint64 is undefined; 9e18 lies just under the type's
        // limit of about 9.22e18, and the finite test turns NaN and infinity into 0.
        return std::isfinite(d) && std::fabs(d) < 9e18 ? qint64(std::trunc(d)) : 0;
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 n = toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// A null member counts as missing, which lets the callers' second key take over. The result points
// into the object's JSON and must not outlive it.
const Json* member(const JsonObject& o, const char* key) {
    const Json& j = o.json();
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace orders_quantities_detail

QString statusMode(FilteredQuantityMode mode) {
    return mode == FilteredQuantityMode::sale ? QStringLiteral("sale") : QStringLiteral("purchase");
}

QuantitiesSummary parseQuantities(const JsonObject& quantities, const JsonObject& summary,
                                  FilteredQuantityMode mode) {
    namespace d = orders_quantities_detail;
    QuantitiesSummary out;
    const Json* data = d::member(quantities, "data");
    // A missing or null "data" goes on with no rows and still reads the totals; a value of another
    // kind ends here, before the totals are read.
    if (data && !data->is_array()) return out;
    if (data) {
        for (const Json& item : *data) {
            if (!item.is_object()) continue;
            const JsonObject row(item);
            const Json* name = d::member(row, "material");
            // The second key is tried when the first is missing or null, not when it is blank: a
            // row with a blank "material" is skipped even if "name" is filled.
            if (!name) name = d::member(row, "name");
            const QString material = name ? json::textForm(*name).trimmed() : QString();
            if (material.isEmpty()) continue;
            const Json* qty = d::member(row, "quantity");
            if (!qty) qty = d::member(row, "quantidade");
            if (const std::optional<double> quantity = d::readQuantity(qty)) {
                // A quantity that reads as zero or negative leaves the row out; one that cannot be
                // read keeps it below.
                if (*quantity > 0) out.rows.append(MaterialQuantityRow{material, *quantity, std::nullopt});
            } else {
                // A missing quantity stores an empty text, not an empty optional, since the
                // optional's presence is what marks the row.
                out.rows.append(MaterialQuantityRow{material, 0.0, qty ? json::textForm(*qty) : QString()});
                ++out.unreadableRows;
            }
        }
    }
    // Largest first; the unreadable ones, with no quantity to rank, after every read one.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const MaterialQuantityRow& a, const MaterialQuantityRow& b) {
                         if (a.unreadable.has_value() != b.unreadable.has_value()) return !a.unreadable;
                         return a.quantity > b.quantity;
                     });
    const double serverWeight = d::toDouble(d::member(quantities, "totalWeight"));
    // Zero, negative, missing or unreadable from the server means the sum is made here: rows of
    // 10.5 and 4.5 give 15, and an unreadable row adds 0.
    if (serverWeight > 0) {
        out.totalWeight = serverWeight;
    } else {
        out.weightFromRows = true;
        for (const MaterialQuantityRow& r : std::as_const(out.rows)) out.totalWeight += r.quantity;
    }
    const Json* value =
        d::member(summary, mode == FilteredQuantityMode::sale ? "total_vendas" : "total_compras");
    // A total that is present but 0 is kept; the general total stands in when the mode's own is
    // missing or null.
    if (!value) value = d::member(summary, "total_geral");
    out.totalValue = d::toDouble(value);
    const Json* profit = d::member(summary, "lucro_aproximado");
    // A profit sent as a number is used as it is. Anything else, a text included, gives way to
    // sales less purchases: 500 and 320 give 180, and a missing side counts as 0.
    out.profit = profit && profit->is_number() ? profit->get<double>()
                                               : d::toDouble(d::member(summary, "total_vendas")) -
                                                     d::toDouble(d::member(summary, "total_compras"));
    const Json* count = d::member(summary, "order_count");
    if (!count) count = d::member(summary, "orderCount");
    out.orderCount = d::toInt(count);
    out.matchedOrders = d::toInt(d::member(quantities, "matchedOrders"));
    return out;
}

std::pair<QDateTime, QDateTime> orderedRange(const QDateTime& start, const QDateTime& end) {
    return start > end ? std::make_pair(end, start) : std::make_pair(start, end);
}

std::optional<QString> userFilter(bool ownOrdersOnly, const std::optional<QString>& login) {
    if (!ownOrdersOnly) return std::nullopt;
    return login;
}

QList<MaterialQuantityRow> filteredRows(const QList<MaterialQuantityRow>& rows, const QString& search,
                                        SortMode mode) {
    const QString query = search.trimmed().toLower();
    QList<MaterialQuantityRow> out;
    if (query.isEmpty()) {
        out = rows;
    } else {
        for (const MaterialQuantityRow& r : rows)
            if (r.material.toLower().contains(query)) out.append(r);
    }
    switch (mode) {
        // A row whose quantity could not be read has none to rank by: after the others either way.
        case SortMode::byQuantityDesc:
            // Ties keep their incoming order under a stable sort, here and in the other modes.
            std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
                if (a.unreadable.has_value() != b.unreadable.has_value()) return !a.unreadable;
                return a.quantity > b.quantity;
            });
            break;
        case SortMode::byQuantityAsc:
            std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
                if (a.unreadable.has_value() != b.unreadable.has_value()) return !a.unreadable;
                return a.quantity < b.quantity;
            });
            break;
        case SortMode::byNameAsc:
        case SortMode::byNameDesc: {
            // Lower-cased once per row, not once per comparison.
            QList<std::pair<QString, MaterialQuantityRow>> keyed;
            keyed.reserve(out.size());
            for (const MaterialQuantityRow& r : std::as_const(out)) keyed.append({r.material.toLower(), r});
            const bool asc = mode == SortMode::byNameAsc;
            std::stable_sort(keyed.begin(), keyed.end(), [asc](const auto& a, const auto& b) {
                const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
                // The strict comparison makes equal names compare false both ways, as the sort
                // requires; descending turns the test round rather than reversing the list, so
                // ties keep their order.
                return asc ? c < 0 : c > 0;
            });
            out.clear();
            for (const auto& k : std::as_const(keyed)) out.append(k.second);
            break;
        }
    }
    return out;
}

std::pair<QDateTime, QDateTime> quickPeriodRange(QuickPeriod period, const QDateTime& now) {
    const QDate today = now.date();
    const auto first = [](const QDate& d) { return QDateTime(d, QTime(0, 0)); };
    const auto last = [](const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); };
    switch (period) {
        case QuickPeriod::today:
            return {first(today), last(today)};
        case QuickPeriod::week: {
            // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Thursday is 4 and goes back 3
            // days, a Monday goes back none.
            const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
            return {first(monday), last(monday.addDays(6))};
        }
        case QuickPeriod::month: {
            const QDate start(today.year(), today.month(), 1);
            // One month on from the 1st and one day back lands on the month's last day whatever
            // its length: from 1 February to 1 March to the 28th or 29th.
            return {first(start), last(start.addMonths(1).addDays(-1))};
        }
    }
    return {first(today), last(today)};
}

std::optional<QuickPeriod> matchingQuickPeriod(const QDateTime& start, const QDateTime& end,
                                               const QDateTime& now) {
    for (QuickPeriod p : {QuickPeriod::today, QuickPeriod::week, QuickPeriod::month}) {
        // The start must match to the millisecond. secsTo drops the fraction, so an end at
        // 23:59:59.000 is 999 ms short and still gives 0.
        const auto range = quickPeriodRange(p, now);
        // The list's periods end at the last millisecond, ours too; seconds are enough to match.
        if (range.first == start && range.second.secsTo(end) == 0) return p;
    }
    return std::nullopt;
}

std::pair<QDateTime, QDateTime> pickedRange(const QDate& startDate, const QTime& startTime,
                                            const QDate& endDate, const QTime& endTime) {
    // Seconds are dropped, so a picked end of 23:59 lies 59 whole seconds before a quick period's
    // end and matchingQuickPeriod does not take it for one.
    const QDateTime start(startDate, QTime(startTime.hour(), startTime.minute()));
    const QDateTime end(endDate, QTime(endTime.hour(), endTime.minute()));
    return orderedRange(start, end);
}

SortMode toggledSort(SortMode mode) {
    return mode == SortMode::byQuantityDesc ? SortMode::byNameAsc : SortMode::byQuantityDesc;
}

QString sortToggleText(SortMode mode) {
    return mode == SortMode::byNameAsc || mode == SortMode::byNameDesc
               ? QStringLiteral("Ordenar por quantidade")
               : QStringLiteral("Ordenar A-Z");
}

QString sortEntryText(SortMode mode) {
    switch (mode) {
        case SortMode::byQuantityDesc:
            return QStringLiteral("Estoque maior");
        case SortMode::byQuantityAsc:
            return QStringLiteral("Estoque menor");
        case SortMode::byNameAsc:
            return QStringLiteral("Nome do material A-Z");
        case SortMode::byNameDesc:
            return QStringLiteral("Nome do material Z-A");
    }
    return {};
}

QString sortLabel(SortMode mode) {
    switch (mode) {
        case SortMode::byQuantityDesc:
            return QStringLiteral("Classificar: Estoque maior");
        case SortMode::byQuantityAsc:
            return QStringLiteral("Classificar: Estoque menor");
        case SortMode::byNameAsc:
            return QStringLiteral("Classificar: Nome A-Z");
        case SortMode::byNameDesc:
            return QStringLiteral("Classificar: Nome Z-A");
    }
    return {};
}

QString screenTitle(FilteredQuantityMode mode) {
    return mode == FilteredQuantityMode::sale ? QStringLiteral("Quantidade de vendas por período")
                                              : QStringLiteral("Quantidade de compras por período");
}

QString periodText(const QDateTime& start, const QDateTime& end) {
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm");
    return start.toString(format) + QStringLiteral(" -> ") + end.toString(format);
}

QString rowQuantityText(double kg) {
    return fmt::number(kg, 2) + QStringLiteral(" kg");
}

QString rowQuantityText(const MaterialQuantityRow& row) {
    if (!row.unreadable) return rowQuantityText(row.quantity);
    // A quantity that was missing or blank has nothing to quote.
    if (row.unreadable->trimmed().isEmpty()) return QStringLiteral("Quantidade ilegível");
    return QStringLiteral("Quantidade ilegível (\"") + *row.unreadable + QStringLiteral("\")");
}

QString unreadableNote(const QuantitiesSummary& summary) {
    // When the server gave the weight, the unreadable rows played no part in it, so no note is
    // due.
    if (!summary.weightFromRows || summary.unreadableRows == 0) return {};
    return summary.unreadableRows == 1 ? QStringLiteral("Sem contar 1 material de quantidade ilegível.")
                                       : QStringLiteral("Sem contar %1 materiais de quantidade ilegível.")
                                             .arg(summary.unreadableRows);
}

QString weightText(FilteredQuantityMode mode, double kg) {
    return (mode == FilteredQuantityMode::sale ? QStringLiteral("Vendido") : QStringLiteral("Comprado")) +
           QStringLiteral(": ") + rowQuantityText(kg);
}

QString matchedText(qint64 matchedOrders, int materials) {
    return QStringLiteral("Com itens de compra: ") + QString::number(matchedOrders) +
           QStringLiteral("  •  Materiais: ") + QString::number(materials);
}

QString valueTitle(FilteredQuantityMode mode) {
    return mode == FilteredQuantityMode::sale ? QStringLiteral("Valor total de vendas")
                                              : QStringLiteral("Valor aplicado");
}

QString emptyListText(bool hasRows, const QString& search) {
    // Rows exist but none is shown, so the search hid them and is quoted back; without rows the
    // search plays no part.
    if (hasRows)
        return QStringLiteral("Nenhum material encontrado para \"") + search.trimmed() +
               QStringLiteral("\".");
    return QStringLiteral("Sem materiais comprados nesse período.");
}

}  // namespace vk::orders_quantities
