#pragma once

// The client account block of the financial confirmation (the debt banner, the debt offset of
// a purchase and the credit of a sale) and the parties of a purchase (who brought the
// material, who is paid), worked out from the dialog state. Nothing here shows anything.
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vk {

struct CaixaAccountSection {
    bool banner = false;  // a pending debt above 0
    QString heading;
    QString saldoLine;             // "Saldo devedor total: R$ 80,00"
    QStringList operationLines;    // "• Permuta em aberto: R$ 30,00"
    QString warning;               // "Já trouxe material 3 vezes ..."
    bool offerAbatimento = false;  // a purchase with the banner
    bool offerCredito = false;     // a sale with credit above 0
    QString creditoLine;           // "Crédito disponível: R$ 40,00"

    bool operator==(const CaixaAccountSection&) const = default;
};

struct CaixaPartyCard {
    QString title;
    QString name;
    QString subtitle;
    // The thumbnail of a payee with an id of 1 or more; none gives the initial's circle.
    std::optional<qint64> avatarId;
    QString avatarName;
    bool hasPhoto = false;
    QString photoUrl;

    bool operator==(const CaixaPartyCard&) const = default;
};

struct CaixaPartiesSection {
    bool shown = false;  // a purchase only
    CaixaPartyCard trouxe;
    CaixaPartyCard recebedor;
    bool changeEnabled = true;

    bool operator==(const CaixaPartiesSection&) const = default;
};

namespace caixa_account {

// The account's "openOperations" entries that are maps; anything else gives none.
QList<QVariantMap> openOperationsRaw(const std::optional<QVariantMap>& account);
QString openOperationLabel(const QVariantMap& operation);
// "comprasSemAbatimento", else "compras_sem_abatimento", as a whole number from 0 to 9999.
int comprasSemAbatimentoCount(const std::optional<QVariantMap>& account);
QString comprasSemAbatimentoWarning(int count);
QString debtBannerMessage(const std::optional<QVariantMap>& account);

CaixaAccountSection accountSection(const CaixaFinancialConfirmationState& s);
CaixaPartiesSection partiesSection(const CaixaFinancialConfirmationState& s);

// Ticking or unticking "Abater dívida existente" / "Utilizar crédito": a tick fills an empty
// amount with what the debt or credit allows within the limit; untick empties it.
void setUsarAbatimento(CaixaFinancialConfirmationState& s, bool on);
void setUsarCredito(CaixaFinancialConfirmationState& s, bool on);

// A due date as "dd/MM/yyyy" in local time; "—" when empty; as written when unreadable.
QString formatDueDate(const QString& value);

// The payment info with the chosen person written in as who brought the material.
QVariantMap applyTrouxeLocal(const std::optional<QVariantMap>& info, const QVariantMap& row);

}  // namespace caixa_account

}  // namespace vk
