#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/caixa/state/caixa_screen_state.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk::caixa {

struct PaymentMethodCardTexts {
    QString key;  // "cartao", "dinheiro", "pix", "transferencia"
    QString label;
    QString entries;  // "Entradas: R$ ..."
    QString exits;
    QString balance;  // "Saldo: R$ ..."

    bool operator==(const PaymentMethodCardTexts&) const = default;
};

// Everything the cash desk page writes and enables, derived from its state. The page only
// copies these into its widgets.
struct CaixaScreenTexts {
    QString statusTitle;     // "Status do Caixa: ABERTO"
    QString configLine;      // "Configuração: Ativo | Modo: HIBRIDO"
    QString operatorLine;    // "Operador: ..."
    QString openedAtWide;    // "Abertura: dd/MM/yyyy HH:mm"
    QString openedAtNarrow;  // "Data de abertura: ..."
    QString saldoInicialLine;
    QString saldoDisponivelLine;
    QString cashEntriesLine;  // "Entradas dinheiro: R$ ..."
    QString cashExitsLine;
    QString periodEntriesLine;  // "Entradas no período: R$ ..."
    QString periodExitsLine;
    QString narrowCashLine;    // "Entradas dinheiro: ... | Saídas dinheiro: ..."
    QString narrowPeriodLine;  // "Movimentações no período: Entradas ... | Saídas ..."
    QList<PaymentMethodCardTexts> cards;
    bool showAbrirCaixa = false;
    bool showElectronicOnlyNote = false;
    bool canScan = false;
    bool canRegisterMovement = false;
    bool canClose = false;
    bool periodEnabled = false;
    QString periodLabel;  // "dd/MM/yyyy até dd/MM/yyyy"
    QString startButton;  // "Início: dd/MM/yyyy"
    QString endButton;    // "Fim: dd/MM/yyyy"
    QString sessionChip;  // "Caixa: ABERTO"
    QString filterChip;   // "Filtro: ..."
    double availableBalance = 0.0;

    bool operator==(const CaixaScreenTexts&) const = default;
};

// The method keys of the four cards, in their order.
const QStringList& paymentMethodCardKeys();
QString buildCurrentPeriodLabel(const QDate& start, const QDate& end);
CaixaScreenTexts buildCaixaScreenTexts(const CaixaScreenState& state, const std::optional<UserAccount>& user);

}  // namespace vk::caixa
