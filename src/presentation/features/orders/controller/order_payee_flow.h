#pragma once

#include "core/async/owned_task.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OrdersDetailsController;

// The payout data of a purchase order's header, read with each value's spellings.
struct OrderPayoutData {
    QString nome;
    QString chave;
    QString tipoChave;
    QString contato;
    QString documento;
    QString bancoNome;
    QString bancoCodigo;
    QString agencia;
    QString conta;
    QString tipoConta;

    static OrderPayoutData fromHeader(const QVariantMap& header);
    bool operator==(const OrderPayoutData&) const = default;
};

// The payee of a purchase order on its details page: the choice of a payee and one of its keys
// or accounts, written to the order's payment data, then the order read again.
class OrderPayeeFlow : public QObject {
    Q_OBJECT
  public:
    // The picker: the chosen payout row, or none when cancelled.
    using PickBeneficiary = std::function<QCoro::Task<std::optional<QVariantMap>>()>;

    OrderPayeeFlow(OrdersDetailsController& details, PickBeneficiary pick, QObject* parent = nullptr);

    // "Selecionar beneficiário" / "Trocar beneficiário" for the order number shown. A press
    // while one runs does nothing.
    OwnedTask<void> selectAndApplyBeneficiary(QString orderNumber);
    bool running() const { return m_running; }

    // The PIX payload of the order's payee; amount none (or not above 0) leaves it out. None
    // without a name or key, or when the key does not fit.
    static std::optional<QString> buildPixPayload(const OrderPayoutData& data, std::optional<double> amount,
                                                  bool includeOrderTxid, const QString& orderNumberParam);
    // The choice entry of a payout row: "Conta: banco conta" or "PIX: " and the formatted key.
    static QString beneficiaryOptionLabel(const QVariantMap& row);

  Q_SIGNALS:
    void message(const QString& text);

  private:
    OrdersDetailsController& m_details;
    PickBeneficiary m_pick;
    bool m_running = false;
};

}  // namespace vk
