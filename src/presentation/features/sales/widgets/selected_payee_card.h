#pragma once

#include "core/async/owned_task.h"

// The card of a purchase's chosen payee in the finalize dialog: what will be paid to whom, with
// the ways to switch to another key or account of the payee, add a key to its registration,
// start the search again, remove it, and show the PIX QR of the key with the purchase total.
#include "presentation/features/sales/utils/selected_payee_card_rules.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vk {

class VarkenDialog;

// How the card changes the finalize dialog.
struct SelectedPayeeCardHooks {
    std::function<void(PixInfo)> setPayee;  // also clears the payee error
    std::function<void()> clearPayee;       // "Remover": also clears the payee error
    // "Trocar": the payment kind ("banco" or "pix") the search starts again with; the dialog
    // clears the payee and runs its quick search with the text it had.
    std::function<void(QString paymentKind)> restartSearch;
    std::function<void(std::optional<PixInfo>)> hoverPreview;
};

using MoneyFormat = std::function<QString(double)>;

class SelectedPayeeCard : public QFrame {
    Q_OBJECT
  public:
    SelectedPayeeCard(PurchasePaymentContext context, PixInfo payee, bool restricted, double total,
                      SelectedPayeeCardHooks hooks, MoneyFormat money = {}, QWidget* parent = nullptr);

    const PixInfo& payee() const { return m_payee; }
    QStringList detailTexts() const;
    QPushButton* button(const QString& objectName) const;
    QToolButton* toolButton(const QString& objectName) const;

    OwnedTask<void> switchKey();
    OwnedTask<void> addKey();
    OwnedTask<void> switchAccount();
    OwnedTask<void> showQr();

  private:
    bool stillShown() const { return isVisible(); }

    PurchasePaymentContext m_context;
    PixInfo m_payee;
    bool m_restricted;
    double m_total;
    SelectedPayeeCardHooks m_hooks;
    MoneyFormat m_money;
};

OwnedTask<void> showPixQrDialog(QWidget* context, bool restricted, PixInfo pixInfo, double total,
                                MoneyFormat money = {});

// The "Nova chave PIX" form; it saves the key on the server itself.
class NewPixKeyDialogContent : public QWidget {
    Q_OBJECT
  public:
    NewPixKeyDialogContent(PurchasePaymentContext context, PixInfo payee, QWidget* parent = nullptr);
    // The dialog it sits in (which it closes once the key is saved); only declared here.
    void attach(VarkenDialog* dialog);
    QComboBox* typeBox() const { return m_type; }
    QLineEdit* keyField() const { return m_key; }
    QLabel* errorLabel() const { return m_error; }
    QString type() const;
    // (type, saved key) once saved.
    std::optional<std::pair<QString, QString>> saved() const { return m_saved; }

    OwnedTask<void> save();

  private:
    void typeChanged();
    void setError(const QString& text);

    PurchasePaymentContext m_context;
    PixInfo m_payee;
    NewPixKeyDocument m_document;
    std::optional<std::pair<QString, QString>> m_saved;
    bool m_saving = false;
    QPointer<VarkenDialog> m_dialog;
    QComboBox* m_type = nullptr;
    QWidget* m_keySection = nullptr;
    QLineEdit* m_key = nullptr;
    QLabel* m_readOnlyNote = nullptr;
    QLabel* m_error = nullptr;
};

}  // namespace vk
