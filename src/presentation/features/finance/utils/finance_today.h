#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/finance_records.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

// The figures of the finance area's "Hoje" tab that need no screen: which payments fall in the
// day, the texts of the cards, the order and colours of the revenue composition, and the rows of
// "Receitas por mês".

using FinanceAmounts = QList<QPair<QString, double>>;

// Whether the payment (its payment date, else its record date) falls on a calendar day from
// start's to end's, both included; a payment with neither date does not.
bool pagamentoFuncionarioNoPeriodoCivil(const EmployeePaymentEntry& payment, const QDateTime& start,
                                        const QDateTime& end);

// A number as it is; any other value's text through the shared number readers ("12.5" is 12.5,
// "1.234,56" is 1234.56); 0 when unreadable or absent.
double financeToDouble(const QVariant& value);

// "3 sucata · 1 recuperados", the parts present only; "Nenhuma receita no período" when both
// counts are under 1.
QString subtituloReceitasOperacionais(qint64 recuperados, qint64 sucata);

// The entries above 0 in the composition's order, else the single "Vendas" entry when the
// revenue is above 0; then by amount, largest first (equal amounts keep their order).
FinanceAmounts itensReceitaHojeOrdenados(const FinanceAmounts& composicao, double totalReceitas);

// Recovered products teal, scrap and sales blue, anything else from a cycle of five by position.
QColor corComposicaoReceita(const QString& label, int index);

// "42.5%": one decimal, a point as separator.
QString financePercentText(double percent);

// "Hoje" without a window, else both ends as "dd/MM/yyyy" joined by " - ".
QString financePeriodoLabel(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);

// One row of "Receitas por mês": the month label ("yyyy-MM"), its amount and the sale entries
// counted in it.
struct FinanceMonthlyRow {
    QString label;
    double total = 0.0;
    int vendas = 0;

    bool operator==(const FinanceMonthlyRow&) const = default;
};

// The trend when it has points, else the sale entries summed per month of their date (entries
// without a date skipped); latest label first. Every row carries its month's sale count.
QList<FinanceMonthlyRow> financeMonthlyRows(const QList<FinanceTrendPoint>& trend,
                                            const QList<FinanceClientEntry>& entries);

// "março 2025" for "2025-03"; a label without a hyphen, or whose year or month cannot make a
// date, is shown as written.
QString financeMonthTitle(const QString& label);

}  // namespace vk
