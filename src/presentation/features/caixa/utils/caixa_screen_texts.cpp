/*
 * Turns one snapshot of the cash desk state into the finished strings and enable flags the page
 * shows. buildCaixaScreenTexts works from top to bottom: header lines, balances, totals, the
 * payment method cards, then flags and chips, with later strings reusing earlier ones. Two
 * separate conditions replace normal text: a failed session status changes the title, operator
 * line and chip, while unknown figures turn amounts into a dash. Nothing is kept between calls
 * except the constant list of card keys.
 */
#include "presentation/features/caixa/utils/caixa_screen_texts.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"
#include "presentation/features/caixa/utils/caixa_balance.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"

namespace vk::caixa {

// Built on the first call and returned by reference, so the reference stays valid until the
// program ends. The order here is the order in which the cards are appended.
const QStringList& paymentMethodCardKeys() {
    static const QStringList keys{QStringLiteral("cartao"), QStringLiteral("dinheiro"), QStringLiteral("pix"),
                                  QStringLiteral("transferencia")};
    return keys;
}

QString buildCurrentPeriodLabel(const QDate& start, const QDate& end) {
    return fmt::date(start) + QStringLiteral(" até ") + fmt::date(end);
}

CaixaScreenTexts buildCaixaScreenTexts(const CaixaScreenState& state,
                                       const std::optional<UserAccount>& user) {
    CaixaScreenTexts t;
    const CashSessionStatus& status = state.status();
    const bool open = state.isOpenSession();

    // Trimmed so that a status made of blanks counts as empty and reads as FECHADO below.
    const QString statusText = status.status.trimmed();
    // A status that could not be read is said as such, never as "FECHADO".
    const bool statusFailed = state.sessionStatusError.has_value();
    // The failure is tested before the text, so a leftover status cannot hide it. " aberto " gives
    // "Status do Caixa: ABERTO".
    t.statusTitle = QStringLiteral("Status do Caixa: ") + (statusFailed ? QStringLiteral("INDISPONÍVEL")
                                                           : statusText.isEmpty() ? QStringLiteral("FECHADO")
                                                                                  : statusText.toUpper());
    t.configLine = QStringLiteral("Configuração: ") +
                   (state.isActive() ? QStringLiteral("Ativo") : QStringLiteral("Desativado")) +
                   QStringLiteral(" | Modo: ") + state.cashMode().toUpper();
    // Before the first load the screen names the logged-in user.
    QString operatorName = state.sessionStatus ? status.operatorName.trimmed()
                                               : (user ? user->displayName().trimmed() : QString());
    // Catches a loaded session without an operator as well as a missing user or a blank display
    // name.
    if (operatorName.isEmpty()) operatorName = QStringLiteral("-");
    t.operatorLine = QStringLiteral("Operador: ") + operatorName;
    // Replaces the operator line just built: the error text stands there without the "Operador: "
    // prefix.
    if (statusFailed) t.operatorLine = *state.sessionStatusError;
    const std::optional<QDateTime> openedAt = parseApiDateTime(status.openedAt);
    const QString openedText = openedAt ? fmt::dateTime(*openedAt) : QStringLiteral("-");
    t.openedAtWide = QStringLiteral("Abertura: ") + openedText;
    t.openedAtNarrow = QStringLiteral("Data de abertura: ") + openedText;

    // Figures that could not be read are shown as unknown, never as "R$ 0,00".
    const bool unknown = state.figuresUnknown();
    // Formats the totals and card amounts below; the two balance lines go through their own label
    // functions instead.
    const auto money = [unknown](double value) { return unknown ? QStringLiteral("-") : fmt::money(value); };
    // The number is stored even when the figures are unknown; just the text below is masked.
    t.availableBalance = resolveAvailableCashBalance(status, state.summary, state.movements);
    t.saldoInicialLine = QStringLiteral("Saldo inicial: ") + saldoInicialLabelUi(open, status.initialBalance);
    // The dash needs an open session as well; with a closed one the label function decides the
    // text even while figures are unknown.
    t.saldoDisponivelLine =
        QStringLiteral("Saldo disponível: ") +
        (unknown && open ? QStringLiteral("-") : saldoDisponivelLabelUi(open, t.availableBalance));

    // Cash totals use the loaded summary and the movements, period totals the movements alone.
    const CashFlowTotals cash = cashTotals(state.summary, state.movements);
    const CashFlowTotals period = periodTotals(state.movements);
    t.cashEntriesLine = QStringLiteral("Entradas dinheiro: ") + money(cash.entries);
    t.cashExitsLine = QStringLiteral("Saídas dinheiro: ") + money(cash.exits);
    t.periodEntriesLine = QStringLiteral("Entradas no período: ") + money(period.entries);
    t.periodExitsLine = QStringLiteral("Saídas no período: ") + money(period.exits);
    t.narrowCashLine = t.cashEntriesLine + QStringLiteral(" | ") + t.cashExitsLine;
    t.narrowPeriodLine = QStringLiteral("Movimentações no período: Entradas ") + money(period.entries) +
                         QStringLiteral(" | Saídas ") + money(period.exits);

    const QList<PaymentMethodSummary> summaries = buildPaymentMethodSummaries(state.movements);
    for (const QString& key : paymentMethodCardKeys()) {
        // Starts from zero amounts so that a method without movements still gets its card and the
        // card count stays equal to the key count.
        PaymentMethodSummary summary{movementMethodLabel(key), 0.0, 0.0};
        // Summaries carry a label and no key, so the label is mapped back to its key; the first
        // match wins.
        for (const PaymentMethodSummary& candidate : summaries)
            if (movementMethodKey(candidate.label) == key) {
                summary = candidate;
                break;
            }
        // The balance is computed here and may be negative: entries of 150 and exits of 40 give
        // 110.
        t.cards.append(
            PaymentMethodCardTexts{key, summary.label, QStringLiteral("Entradas: ") + money(summary.entries),
                                   QStringLiteral("Saídas: ") + money(summary.exits),
                                   QStringLiteral("Saldo: ") + money(summary.entries - summary.exits)});
    }

    // A status that could not be read must not pass for a closed desk, so the failure is tested
    // besides the open flag.
    t.showAbrirCaixa = state.physicalCashEnabled() && !open && !statusFailed;
    t.showElectronicOnlyNote = !open && !statusFailed && state.allowsElectronicWithoutOpenSession();
    t.canScan = state.canRegisterManualMovement();
    t.canRegisterMovement = state.canRegisterManualMovement();
    t.canClose = state.canCloseSession();
    t.periodEnabled = !state.loading;
    t.periodLabel = buildCurrentPeriodLabel(state.startDate, state.endDate);
    t.startButton = QStringLiteral("Início: ") + fmt::date(state.startDate);
    t.endButton = QStringLiteral("Fim: ") + fmt::date(state.endDate);
    t.sessionChip = statusFailed ? QStringLiteral("Caixa: INDISPONÍVEL")
                    : open       ? QStringLiteral("Caixa: ABERTO")
                                 : QStringLiteral("Caixa: FECHADO");
    // Reuses periodLabel, which must be set before this line.
    t.filterChip = QStringLiteral("Filtro: ") + t.periodLabel;
    return t;
}

}  // namespace vk::caixa
