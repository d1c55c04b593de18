#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/orders/controller/order_payee_flow.h"
#include "presentation/features/orders/state/orders_details_state.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace vk {

class OrdersDetailsScreen;
class SalesPayeesOps;

// "Dados PIX do pedido": the QR of the order's amount (or without it, "Preço no QR"), the
// "copia e cola" and the payee's data. In the restricted view the amount stays out and the
// switch is not offered.
class OrderPixPaymentDialog : public QDialog {
    Q_OBJECT
  public:
    OrderPixPaymentDialog(OrderPayoutData data, double amount, bool restricted, bool includeOrderTxid,
                          QString orderNumberParam, bool narrow, QWidget* parent = nullptr);

    // The payload of the current repaint.
    const std::optional<QString>& payload() const { return m_payload; }
    bool includeAmount() const { return m_includeAmount; }
    bool changeRequested() const { return m_changeRequested; }

  private:
    void render();
    void copyPayload();

    OrderPayoutData m_data;
    double m_amount = 0;
    bool m_restricted = false;
    bool m_includeOrderTxid = true;
    QString m_orderNumberParam;
    bool m_includeAmount = true;
    bool m_changeRequested = false;
    std::optional<QString> m_payload;
    QLabel* m_qr = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_copyInline = nullptr;
    QPushButton* m_copyAction = nullptr;
};

// "Dados da conta bancária": the payee's account to transfer to.
class OrderBankPaymentDialog : public QDialog {
    Q_OBJECT
  public:
    OrderBankPaymentDialog(OrderPayoutData data, bool narrow, QWidget* parent = nullptr);
    bool changeRequested() const { return m_changeRequested; }

  private:
    bool m_changeRequested = false;
};

// Each completes when its dialog closes; "Trocar beneficiário" then runs onChange.
OwnedTask<void> showPixPaymentDialog(QWidget* over, OrderPayoutData data, double amount, bool restricted,
                                     QString orderNumberParam, std::function<void()> onChange);
OwnedTask<void> showBankPaymentDialog(QWidget* over, OrderPayoutData data, std::function<void()> onChange);

// The picker over the payee register for an order ("Selecionar beneficiário"): one key or
// account of the pressed payee, asked only when it has several.
OwnedTask<std::optional<QVariantMap>> showBeneficiaryPickerFromApi(QWidget* over, SalesPayeesOps* ops);

// The payout buttons of a purchase's details: "Selecionar beneficiário", or "PIX" / "Conta
// Bancária" with "Trocar beneficiário".
QList<QWidget*> orderPayoutActions(OrdersDetailsScreen& page, const OrdersDetailsView& view);

}  // namespace vk
