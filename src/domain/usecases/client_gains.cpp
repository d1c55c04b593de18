/*
 * Prepares the client-gains report for display: it reads the server's answer, resolves the chosen
 * period into a start and an end, searches and sorts the client rows, and formats the texts for
 * chart, table and filter chips. Functions keep no state between calls, so the caller holds the
 * period, the sort key and its direction and passes them in. Reading is lenient, with missing
 * texts and dates kept as blank or absent values that the formatters show as "-".
 */
#include "domain/usecases/client_gains.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"
#include "domain/usecases/client_order_history.h"
#include "domain/usecases/fornecedor_comportamento_calculator.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vk::client_gains {

namespace client_gains_detail {

// Needs only operator<, so one template serves counts, amounts and date-times.
template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An unknown key makes all rows equal, and the stable sort then leaves them in their incoming
// order. "nome" compares the name with its case, whereas the order without a key uses nameLower.
int compareBy(const GainsClientRow& a, const GainsClientRow& b, const QString& key) {
    if (key == u"nome") return a.name.compare(b.name);
    if (key == u"cadastro") return compareDate(a.dataCadastro, b.dataCadastro);
    if (key == u"primeiro") return compareDate(a.primeiroPedido, b.primeiroPedido);
    if (key == u"qtd") return threeWay(a.qtdPedidos, b.qtdPedidos);
    if (key == u"valor") return threeWay(a.valorTotal, b.valorTotal);
    if (key == u"ultima") return compareDate(a.ultimaMovimentacao, b.ultimaMovimentacao);
    return 0;
}

QString weekdayDate(const QDate& day) {
    return capitalize(fmt::ptBr().toString(day, QStringLiteral("dddd, dd/MM/yyyy")));
}

std::optional<QDate> keyAsDate(const QString& key) {
    const std::optional<QDateTime> parsed = parseDate(QVariant(key));
    if (!parsed) return std::nullopt;
    return parsed->date();
}

}  // namespace client_gains_detail

QString groupByText(GainsGroupMode mode) {
    switch (mode) {
        case GainsGroupMode::day:
            return QStringLiteral("day");
        case GainsGroupMode::week:
            return QStringLiteral("week");
        case GainsGroupMode::month:
            return QStringLiteral("month");
    }
    return QStringLiteral("day");
}

// Shares the reading rules of FornecedorComportamentoCalculator, and the loyalty report reads its
// counts through here, so a change affects both reports.
qint64 asInt(const QVariant& value) {
    return FornecedorComportamentoCalculator::asInt(value);
}

// A value that cannot be read as a number becomes 0.0, which looks the same as a real zero.
double asDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

std::optional<QDateTime> parseDate(const QVariant& value) {
    return FornecedorComportamentoCalculator::parseDate(value);
}

GainsReport readReport(const JsonObject& answer) {
    GainsReport report;
    const JsonObject resumo = answer.object("resumo");
    GainsSummary& s = report.summary;
    s.novosCadastros = asInt(resumo.variant({"novosCadastros", "novos_cadastros"}));
    s.taxaConversao = asDouble(resumo.variant({"taxaConversao", "taxa_conversao"}));
    s.clientesRecorrentes = asInt(resumo.variant({"clientesRecorrentes", "clientes_recorrentes"}));
    s.retencao30 = asDouble(resumo.variant({"retencao30", "retencao_30"}));
    s.retencao60 = asDouble(resumo.variant({"retencao60", "retencao_60"}));
    s.retencao90 = asDouble(resumo.variant({"retencao90", "retencao_90"}));
    for (const JsonObject& entry : answer.list("serie")) {
        const QVariant key = entry.variant("periodo");
        // A missing period key is stored as an empty string, which formatPeriodLabel later shows
        // as "-".
        report.points.append(
            {key.isValid() && !key.isNull() ? key.toString() : QString(), asInt(entry.variant("ganhos"))});
    }
    const QList<JsonObject> lista = answer.list("lista");
    report.rows.reserve(lista.size());
    for (const JsonObject& entry : lista) {
        GainsClientRow row;
        const QVariant name = entry.variant("nome");
        row.name = name.isValid() && !name.isNull() ? name.toString() : QString();
        // Must be filled for each row: the search and the default order read nameLower, not name.
        row.nameLower = row.name.toLower();
        row.dataCadastro = parseDate(entry.variant("dataCadastro"));
        row.primeiroPedido = parseDate(entry.variant("primeiroPedido"));
        row.qtdPedidos = asInt(entry.variant("qtdPedidos"));
        row.valorTotal = asDouble(entry.variant("valorTotal"));
        row.ultimaMovimentacao = parseDate(entry.variant("ultimaMovimentacao"));
        report.rows.append(std::move(row));
    }
    return report;
}

// The end is the close of a day, so movements made during the last day still fall inside the
// range. The week stops at today, while the month runs to its last day even when that is still
// ahead.
std::pair<QDateTime, QDateTime> resolveRange(GainsPeriodFilter period, const QDateTime& now,
                                             const std::optional<QDateTime>& customStart,
                                             const std::optional<QDateTime>& customEnd) {
    const QDate today = now.date();
    const QDateTime startOfToday(today, QTime(0, 0));
    const QDateTime endOfToday = client_history::endOfDay(today);
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (period) {
        case GainsPeriodFilter::today:
            return {startOfToday, endOfToday};
        case GainsPeriodFilter::week:
            // dayOfWeek() is 1 on Monday, so a Wednesday (3) goes back two days and a Monday stays
            // where it is.
            return {QDateTime(today.addDays(-(today.dayOfWeek() - 1)), QTime(0, 0)), endOfToday};
        case GainsPeriodFilter::month:
            // Going one month on and one day back finds the last day whatever the month's length:
            // 1 February, 1 March, then 28 or 29 February.
            return {QDateTime(firstOfMonth, QTime(0, 0)),
                    client_history::endOfDay(firstOfMonth.addMonths(1).addDays(-1))};
        case GainsPeriodFilter::last90:
            // Goes back 89 days, not 90, because today is itself one of the 90 days.
            return {QDateTime(today.addDays(-89), QTime(0, 0)), endOfToday};
        case GainsPeriodFilter::custom:
            // Each missing end gets its own default: the first of this month for the start, today
            // for the end. A given start keeps its time of day, while a given end is stretched to
            // the close of its date.
            return {customStart.value_or(QDateTime(firstOfMonth, QTime(0, 0))),
                    customEnd ? client_history::endOfDay(customEnd->date()) : endOfToday};
    }
    return {startOfToday, endOfToday};
}

// An absent date ranks below every present one, so such rows come first in ascending order and
// last in descending order.
int compareDate(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    return client_gains_detail::threeWay(*a, *b);
}

// Works on a copy and leaves `rows` as they were, so clearing the search brings back the full
// list. Without a sort key the order is by lower-cased name and `ascending` has no effect.
QList<GainsClientRow> applySearchAndSort(const QList<GainsClientRow>& rows, const QString& search,
                                         const std::optional<QString>& sortKey, bool ascending) {
    const QString query = search.trimmed().toLower();
    QList<GainsClientRow> out;
    if (query.isEmpty()) {
        out = rows;
    } else {
        for (const GainsClientRow& row : rows)
            if (row.nameLower.contains(query)) out.append(row);
    }
    if (!sortKey) {
        std::stable_sort(out.begin(), out.end(), [](const GainsClientRow& a, const GainsClientRow& b) {
            return a.nameLower.compare(b.nameLower) < 0;
        });
        return out;
    }
    const QString key = *sortKey;
    std::stable_sort(out.begin(), out.end(),
                     [&key, ascending](const GainsClientRow& a, const GainsClientRow& b) {
                         const int c = client_gains_detail::compareBy(a, b, key);
                         // Descending tests c > 0 instead of negating the ascending test. Negation
                         // would return true for equal rows, which std::stable_sort does not
                         // allow, and this way ties keep their incoming order in both directions.
                         return ascending ? c < 0 : c > 0;
                     });
    return out;
}

// A second tap on the same column flips the direction; a different column starts ascending,
// whatever the previous direction was.
std::pair<std::optional<QString>, bool> toggleSort(const std::optional<QString>& current, bool ascending,
                                                   const QString& tapped) {
    if (current && *current == tapped) return {current, !ascending};
    return {tapped, true};
}

// Returns the Monday of an ISO week, relying on 4 January always lying in week 1. For 2024 that
// day is a Thursday, so week 1 starts on 1 January and week 10 starts 63 days later, on 4 March.
// The Monday of week 1 can fall in the previous year: for 2025 it is 30 December 2024.
std::optional<QDate> dateFromIsoWeek(int year, int week) {
    const QDate jan4(year, 1, 4);
    if (!jan4.isValid()) return std::nullopt;
    const QDate monday = jan4.addDays(-(jan4.dayOfWeek() - 1)).addDays(static_cast<qint64>(week - 1) * 7);
    if (!monday.isValid()) return std::nullopt;
    return monday;
}

QString capitalize(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1);
}

// The mode has to match the grouping that produced the key, because the text alone is ambiguous:
// "2024-10" is October in month mode and the week of 4 March in week mode. A key that does not fit
// its mode is tried as a plain date and otherwise shown trimmed, so an unexpected key still gets a
// label.
QString formatPeriodLabel(const QString& key, GainsGroupMode mode) {
    namespace d = client_gains_detail;
    const QString k = key.trimmed();
    if (k.isEmpty()) return QStringLiteral("-");
    // Static, so each pattern is built once and not again for each label.
    static const QRegularExpression monthKey(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    static const QRegularExpression weekKey(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    switch (mode) {
        case GainsGroupMode::day:
            if (const auto day = d::keyAsDate(k)) return d::weekdayDate(*day);
            break;
        case GainsGroupMode::month:
            if (const auto m = monthKey.match(k); m.hasMatch()) {
                const QDate first(m.captured(1).toInt(), m.captured(2).toInt(), 1);
                // The pattern accepts any two digits, so "2024-13" matches and is stopped only
                // here, going on to the fallback below.
                if (first.isValid())
                    return capitalize(fmt::ptBr().toString(first, QStringLiteral("MMMM 'de' yyyy")));
            }
            break;
        case GainsGroupMode::week:
            if (const auto m = weekKey.match(k); m.hasMatch()) {
                if (const auto monday = dateFromIsoWeek(m.captured(1).toInt(), m.captured(2).toInt()))
                    return QStringLiteral("Semana de ") + fmt::date(*monday);
            }
            break;
    }
    if (const auto day = d::keyAsDate(k)) return d::weekdayDate(*day);
    return k;
}

QString chartTooltip(const GainsChartPoint& point, GainsGroupMode mode) {
    return formatPeriodLabel(point.periodKey, mode) + QStringLiteral("\nCadastros novos: ") +
           countText(point.gains);
}

QString periodShortLabel(GainsPeriodFilter period, const std::optional<QDateTime>& customStart,
                         const std::optional<QDateTime>& customEnd) {
    switch (period) {
        case GainsPeriodFilter::today:
            return QStringLiteral("Hoje");
        case GainsPeriodFilter::week:
            return QStringLiteral("Semana");
        case GainsPeriodFilter::month:
            return QStringLiteral("Mes");
        case GainsPeriodFilter::last90:
            return QStringLiteral("90 dias");
        case GainsPeriodFilter::custom:
            // Both dates are needed for a range label. With only one the text stays generic,
            // although resolveRange would fill in the other end.
            if (customStart && customEnd)
                return fmt::date(customStart->date()) + QStringLiteral("-") + fmt::date(customEnd->date());
            return QStringLiteral("Periodo");
    }
    return QStringLiteral("Periodo");
}

// Differs from periodShortLabel in that presets such as today or week also give "Periodo"; only a
// complete custom range shows its dates.
QString periodChipLabel(GainsPeriodFilter period, const std::optional<QDateTime>& customStart,
                        const std::optional<QDateTime>& customEnd) {
    if (period == GainsPeriodFilter::custom && customStart && customEnd)
        return fmt::date(customStart->date()) + QStringLiteral(" - ") + fmt::date(customEnd->date());
    return QStringLiteral("Periodo");
}

QString countText(qint64 value) {
    return fmt::ptBr().toString(value);
}

// Expects a value already in percent: 12.5 means 12.5%, and nothing is multiplied by 100.
QString rateText(double percent) {
    return fmt::number(percent, 1) + QStringLiteral("%");
}

// The conversion to local time must come before the date is taken. At UTC-3, 01:00 UTC on the 2nd
// belongs to the 1st.
QString dateText(const std::optional<QDateTime>& value) {
    return value ? fmt::date(value->toLocalTime().date()) : QStringLiteral("-");
}

QString dateTimeText(const std::optional<QDateTime>& value) {
    return value ? fmt::dateTime(value->toLocalTime()) : QStringLiteral("-");
}

// Gives an empty text for zero or less, then "1 conta" and "2 contas".
QString accountsBadge(qsizetype visible) {
    if (visible <= 0) return {};
    return QString::number(visible) + QStringLiteral(" conta") +
           (visible == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vk::client_gains
