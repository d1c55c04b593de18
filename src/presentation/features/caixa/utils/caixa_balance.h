#pragma once

#include "domain/entities/cash_desk.h"

#include <QList>
#include <QString>

#include <optional>

// The cash desk's ("caixa") period: its totals by payment method and the cash that should be
// in the drawer. A summary of none stands for the empty summary before the first load.
namespace vk::caixa {

struct PaymentMethodSummary {
    QString label;
    double entries = 0.0;
    double exits = 0.0;

    bool operator==(const PaymentMethodSummary&) const = default;
};

struct CashFlowTotals {
    double entries = 0.0;
    double exits = 0.0;

    bool operator==(const CashFlowTotals&) const = default;
};

// One summary per method that occurs among the counted entries and exits, sorted by label.
QList<PaymentMethodSummary> buildPaymentMethodSummaries(const QList<CashMovement>& movements);
// Neither reversed nor a reversal launch.
bool movementContaNoResumo(const CashMovement& row);
// The type names "dinheiro" (notes and coins); "especie" or "cash" do not count here.
bool isCashMovement(const CashMovement& row);
double sumMoneyMovementsFromLoadedList(const QList<CashMovement>& movements, bool entries);
// As above, leaving out movements made before the session opened.
double sumMoneyMovementsForOpenSessionFromLoadedList(const QList<CashMovement>& movements,
                                                     const CashSessionStatus& status, bool entries);
double resolveAvailableCashBalance(const CashSessionStatus& status, const std::optional<CashSummary>& summary,
                                   const QList<CashMovement>& movements);
QString saldoDisponivelLabelUi(bool openSession, double balance);
QString saldoInicialLabelUi(bool openSession, double initial);

// "Entradas dinheiro" / "Saídas dinheiro": the session's cash totals when the server sent them,
// else the period's, else the sums of the loaded movements.
CashFlowTotals cashTotals(const std::optional<CashSummary>& summary, const QList<CashMovement>& movements);
// "Entradas no período" / "Saídas no período": counted entries and exits of any method.
CashFlowTotals periodTotals(const QList<CashMovement>& movements);

}  // namespace vk::caixa
