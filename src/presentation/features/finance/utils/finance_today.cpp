/*
 * Turns loaded finance records into the figures, texts, colours and sorted rows a screen can show,
 * keeping no state between calls. Numbers that cannot be read become 0 and undated records are
 * passed over. Sale entries go through a type test and an integer month key before they become
 * rows, and the "yyyy-MM" label those rows carry is the form the month title reads back.
 */
#include "presentation/features/finance/utils/finance_today.h"

#include "core/formatting/br_format.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"

#include <QHash>

#include <algorithm>

namespace vk {

bool pagamentoFuncionarioNoPeriodoCivil(const EmployeePaymentEntry& payment, const QDateTime& start,
                                        const QDateTime& end) {
    // The choice looks only at whether a payment date is present: one that is present but invalid
    // is not replaced by the record date, and the payment is rejected below.
    const std::optional<QDateTime>& when = payment.paymentDate ? payment.paymentDate : payment.date;
    if (!when || !when->isValid()) return false;
    // The day is taken after the move to local time: a payment stored at 01:30 UTC counts on the
    // day before where the clock runs three hours behind.
    const QDate day = when->toLocalTime().date();
    return day >= start.date() && day <= end.date();
}

double financeToDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

QString subtituloReceitasOperacionais(qint64 recuperados, qint64 sucata) {
    if (sucata < 1 && recuperados < 1) return QStringLiteral("Nenhuma receita no período");
    QStringList parts;
    if (sucata > 0) parts << QString::number(sucata) + QStringLiteral(" sucata");
    if (recuperados > 0) parts << QString::number(recuperados) + QStringLiteral(" recuperados");
    return parts.join(QStringLiteral(" · "));
}

FinanceAmounts itensReceitaHojeOrdenados(const FinanceAmounts& composicao, double totalReceitas) {
    FinanceAmounts entries;
    for (const auto& entry : composicao)
        if (entry.second > 0) entries.append(entry);
    if (entries.isEmpty() && totalReceitas > 0) entries.append({QStringLiteral("Vendas"), totalReceitas});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return entries;
}

QColor corComposicaoReceita(const QString& label, int index) {
    const QString lower = label.toLower();
    if (lower.contains(QStringLiteral("recuperado"))) return QColor::fromRgba(0xFF00897B);
    if (lower.contains(QStringLiteral("sucata")) || lower.contains(QStringLiteral("venda")))
        return QColor::fromRgba(0xFF4FACFE);
    static const QRgb cycle[] = {0xFF4FACFE, 0xFF00897B, 0xFF667EEA, 0xFF38F9D7, 0xFFFFB347};
    // The second remainder keeps negative positions in range: -1 % 5 is -1, plus 5 is 4; 7 gives
    // 2.
    const int at = ((index % 5) + 5) % 5;
    return QColor::fromRgba(cycle[at]);
}

QString financePercentText(double percent) {
    return fmt::percent(percent, 1);
}

QString financePeriodoLabel(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) {
    if (!start || !end) return QStringLiteral("Hoje");
    return fmt::date(start->date()) + QStringLiteral(" - ") + fmt::date(end->date());
}

namespace finance_today_detail {

bool isSale(const QString& type) {
    const QString lower = type.toLower();
    return lower.contains(QStringLiteral("vend")) || lower.contains(QStringLiteral("sale"));
}

// 202503 splits into 2025 and 3 and reads "2025-03". The zero padding makes text order equal date
// order, which the sort of the rows relies on.
QString monthKey(int key) {
    const int year = key / 100;
    const int month = key % 100;
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

}  // namespace finance_today_detail

QList<FinanceMonthlyRow> financeMonthlyRows(const QList<FinanceTrendPoint>& trend,
                                            const QList<FinanceClientEntry>& entries) {
    namespace d = finance_today_detail;
    // Grouped by year * 100 + month: formatting one key per month, not one per entry.
    struct Month {
        double sum = 0.0;
        int count = 0;
    };
    QHash<int, Month> months;
    for (const FinanceClientEntry& entry : entries) {
        if (!entry.transactionDate || !entry.transactionDate->isValid()) continue;
        if (!d::isSale(entry.type)) continue;
        const QDate day = entry.transactionDate->date();
        Month& month = months[day.year() * 100 + day.month()];
        month.count += 1;
        month.sum += entry.total;
    }
    QHash<QString, int> countByLabel;
    QList<FinanceMonthlyRow> rows;
    // The hash has no order of its own; the sort at the end sets it. Counts are gathered with or
    // without a trend, but the summed amounts become rows only without one.
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        const QString label = d::monthKey(it.key());
        countByLabel.insert(label, it->count);
        if (trend.isEmpty()) rows.append({label, it->sum, it->count});
    }
    // The trend decides which months appear and their amounts. A point whose label matches no
    // counted month gets 0 sales.
    if (!trend.isEmpty())
        for (const FinanceTrendPoint& point : trend)
            rows.append({point.label, point.total, countByLabel.value(point.label, 0)});
    std::stable_sort(rows.begin(), rows.end(), [](const FinanceMonthlyRow& a, const FinanceMonthlyRow& b) {
        return a.label > b.label;
    });
    return rows;
}

QString financeMonthTitle(const QString& label) {
    const qsizetype hyphen = label.indexOf(QLatin1Char('-'));
    if (hyphen < 0) return label;
    bool yearOk = false;
    int year = label.left(hyphen).trimmed().toInt(&yearOk);
    // QDate has no year 0, so an unreadable year fails the validity test below and the label comes
    // back as written.
    if (!yearOk) year = 0;
    const QString rest = label.mid(hyphen + 1);
    // Anything after a second hyphen is ignored: "2025-03-15" is titled like "2025-03".
    const qsizetype next = rest.indexOf(QLatin1Char('-'));
    bool monthOk = false;
    int month = (next < 0 ? rest : rest.left(next)).trimmed().toInt(&monthOk);
    if (!monthOk) month = 1;
    const QDate first(year, month, 1);
    if (month < 1 || month > 12 || !first.isValid()) return label;
    return fmt::ptBr().toString(first, QStringLiteral("MMMM yyyy"));
}

}  // namespace vk
