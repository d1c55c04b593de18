#pragma once

#include "core/json/json_object.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>
#include <utility>

namespace vk {

// The material quantities of a period, read from the server's two summaries, without a widget.
namespace orders_quantities {

enum class FilteredQuantityMode { purchase, sale };

// "sale" or "purchase", as the server's status filter.
QString statusMode(FilteredQuantityMode mode);

struct MaterialQuantityRow {
    QString material;
    double quantity = 0.0;
    // The server's quantity when it could not be read as a number ("abc", an empty text, a
    // missing key): the row is listed as unreadable with quantity 0, never left out.
    std::optional<QString> unreadable;
    bool operator==(const MaterialQuantityRow&) const = default;
};

struct QuantitiesSummary {
    QList<MaterialQuantityRow> rows;
    double totalWeight = 0.0;
    double totalValue = 0.0;
    double profit = 0.0;
    qint64 orderCount = 0;
    qint64 matchedOrders = 0;
    // Rows whose quantity could not be read, so the total made from the rows lacks them.
    int unreadableRows = 0;
    // The total weight is the sum of the rows (the server gave none).
    bool weightFromRows = false;
    bool operator==(const QuantitiesSummary&) const = default;
};

// Both answers read into one summary: rows by quantity, largest first (quantities through the
// shared pt_BR reader: "1.120,5" is 1120.5; an unreadable one keeps its row, marked, after the
// others); the weight from the server or the rows' sum; the value and profit with their
// fallbacks. A "data" that is not a list gives the zero summary.
QuantitiesSummary parseQuantities(const JsonObject& quantities, const JsonObject& summary,
                                  FilteredQuantityMode mode);

// The period in order: a start after the end is swapped.
std::pair<QDateTime, QDateTime> orderedRange(const QDateTime& start, const QDateTime& end);
// The login sent as the user filter: only for a user limited to his own orders.
std::optional<QString> userFilter(bool ownOrdersOnly, const std::optional<QString>& login);

// The list's orders, in the order the menus offer them.
enum class SortMode { byQuantityDesc, byQuantityAsc, byNameAsc, byNameDesc };
enum class QuickPeriod { today, week, month };
enum class QuantityQuickAction {
    selecionarPeriodo,
    alternarOrdenacao,
    periodoHoje,
    periodoSemana,
    periodoMes
};

// The rows whose name holds the search (trimmed, any case; all rows for a blank search), sorted
// by the mode; by quantity, the unreadable ones come last. Names compare lower-cased by character code, so
// accented initials come after "z".
QList<MaterialQuantityRow> filteredRows(const QList<MaterialQuantityRow>& rows, const QString& search,
                                        SortMode mode);

// Today, this week (Monday to Sunday) or this month, from the first to the last instant.
std::pair<QDateTime, QDateTime> quickPeriodRange(QuickPeriod period, const QDateTime& now);
// The quick period whose range the period is, if any.
std::optional<QuickPeriod> matchingQuickPeriod(const QDateTime& start, const QDateTime& end,
                                               const QDateTime& now);
// The four picked steps as a period: whole minutes, swapped when the end comes first.
std::pair<QDateTime, QDateTime> pickedRange(const QDate& startDate, const QTime& startTime,
                                            const QDate& endDate, const QTime& endTime);

// The narrow menu's sort toggle: quantity (either way) goes to names A-Z, names to quantity.
SortMode toggledSort(SortMode mode);
// "Ordenar A-Z" while sorted by quantity, "Ordenar por quantidade" while sorted by name.
QString sortToggleText(SortMode mode);
// "Classificar: Estoque maior" ...
QString sortLabel(SortMode mode);
// The sort menu's entry for a mode: "Estoque maior", ..., "Nome do material Z-A".
QString sortEntryText(SortMode mode);

// "Quantidade de compras por período" / "Quantidade de vendas por período".
QString screenTitle(FilteredQuantityMode mode);
// "dd/MM/yyyy HH:mm -> dd/MM/yyyy HH:mm".
QString periodText(const QDateTime& start, const QDateTime& end);
// "Comprado: 1.234,50 kg" / "Vendido: ...".
QString weightText(FilteredQuantityMode mode, double kg);
// "1.234,50 kg".
QString rowQuantityText(double kg);
// A row's quantity as listed: "1.234,50 kg", or "Quantidade ilegível (\"abc\")" for one the
// server wrote in a form nobody can read.
QString rowQuantityText(const MaterialQuantityRow& row);
// Under the total made from the rows when some could not be read: "Sem contar 1 material de
// quantidade ilegível." / "Sem contar 2 materiais de quantidade ilegível."; empty otherwise.
QString unreadableNote(const QuantitiesSummary& summary);
// "Com itens de compra: 3  •  Materiais: 5".
QString matchedText(qint64 matchedOrders, int materials);
// "Valor aplicado" / "Valor total de vendas".
QString valueTitle(FilteredQuantityMode mode);
// What the list says with nothing to show: the search that hid every row, else the empty period.
QString emptyListText(bool hasRows, const QString& search);

}  // namespace orders_quantities

}  // namespace vk
