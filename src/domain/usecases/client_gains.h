#pragma once

#include "core/json/json_object.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace vk {

// The period of the orders screen's "Ganhos de Clientes" tab.
enum class GainsPeriodFilter { today, week, month, last90, custom };
// How the server groups the conversions of the period.
enum class GainsGroupMode { day, week, month };

// Conversions of one period as the server keyed it ("2026-01-05", "2026-1", "2026-01").
struct GainsChartPoint {
    QString periodKey;
    qint64 gains = 0;
    bool operator==(const GainsChartPoint&) const = default;
};

// One PIX account of the period that already had an order.
struct GainsClientRow {
    QString name;
    QString nameLower;  // kept beside the name so search and sort never lower-case per comparison
    std::optional<QDateTime> dataCadastro;
    std::optional<QDateTime> primeiroPedido;
    qint64 qtdPedidos = 0;
    double valorTotal = 0.0;
    std::optional<QDateTime> ultimaMovimentacao;
    bool operator==(const GainsClientRow&) const = default;
};

// The six figures of the period, all computed by the server.
struct GainsSummary {
    qint64 novosCadastros = 0;
    double taxaConversao = 0.0;
    qint64 clientesRecorrentes = 0;
    double retencao30 = 0.0;
    double retencao60 = 0.0;
    double retencao90 = 0.0;
    bool operator==(const GainsSummary&) const = default;
};

struct GainsReport {
    GainsSummary summary;
    QList<GainsChartPoint> points;  // the server's order
    QList<GainsClientRow> rows;     // the server's order
    bool operator==(const GainsReport&) const = default;
};

// The pure rules of the client gains tab: reading the server's answer, the period's range,
// search and sort of the converted accounts, and the chart's period labels.
namespace client_gains {

// The grouping text of the request: "day", "week", "month".
QString groupByText(GainsGroupMode mode);

// An integer as it is; another number truncated toward zero; else the text as an integer,
// 0 when it is not one ("12.5", "" and null are 0).
qint64 asInt(const QVariant& value);
// A number as it is; else the text as a real, 0 when it does not read.
double asDouble(const QVariant& value);
// None for null and blank text; else an ISO-8601 date or date-time, none when it does not read.
std::optional<QDateTime> parseDate(const QVariant& value);

// The summary under its camelCase keys, else snake_case; "serie" and "lista" when they are
// lists, their non-object entries skipped.
GainsReport readReport(const JsonObject& answer);

// The first and last instants of the period at local time now. The custom period falls back
// to the first of the month and to the end of today.
std::pair<QDateTime, QDateTime> resolveRange(GainsPeriodFilter period, const QDateTime& now,
                                             const std::optional<QDateTime>& customStart,
                                             const std::optional<QDateTime>& customEnd);

// Two missing dates are equal; a missing one comes first; else chronological. <0, 0, >0.
int compareDate(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);
// The rows whose lower-cased name holds the trimmed, lower-cased search, sorted: by the
// lower-cased name without a sort key, else by the key's column ("nome", "cadastro",
// "primeiro", "qtd", "valor", "ultima"), reversed when not ascending.
QList<GainsClientRow> applySearchAndSort(const QList<GainsClientRow>& rows, const QString& search,
                                         const std::optional<QString>& sortKey, bool ascending);
// A tap on a column: the same key flips the direction, another key sorts ascending by it.
std::pair<std::optional<QString>, bool> toggleSort(const std::optional<QString>& current, bool ascending,
                                                   const QString& tapped);

// The Monday of ISO week `week` of `year` (the week holding 4 January is week 1); the week is
// not bounded. None when the date cannot be built.
std::optional<QDate> dateFromIsoWeek(int year, int week);
// The first letter upper-cased.
QString capitalize(const QString& text);
// The chart's name of a period key: "Segunda-feira, 05/01/2026", "Semana de 29/12/2025",
// "Janeiro de 2026"; a key that fits no pattern as it came (trimmed), "-" when empty.
QString formatPeriodLabel(const QString& key, GainsGroupMode mode);
// The period label, a line break and "Cadastros novos: " with the gains.
QString chartTooltip(const GainsChartPoint& point, GainsGroupMode mode);
// The compact period field: "Hoje", "Semana", "Mes", "90 dias", or the custom dates.
QString periodShortLabel(GainsPeriodFilter period, const std::optional<QDateTime>& customStart,
                         const std::optional<QDateTime>& customEnd);
// The wide "Periodo" chip: the custom dates joined by " - " while the custom period is chosen
// with both ends, else "Periodo".
QString periodChipLabel(GainsPeriodFilter period, const std::optional<QDateTime>& customStart,
                        const std::optional<QDateTime>& customEnd);

// Counts in the pt_BR decimal pattern ("1.234"); rates with one decimal and "%" ("12,5%").
QString countText(qint64 value);
QString rateText(double percent);
// A row's date as "dd/MM/yyyy" or "dd/MM/yyyy HH:mm" in local time, "-" when missing.
QString dateText(const std::optional<QDateTime>& value);
QString dateTimeText(const std::optional<QDateTime>& value);
// The list handle's badge: "1 conta", "12 contas"; empty without rows.
QString accountsBadge(qsizetype visible);

}  // namespace client_gains

}  // namespace vk
