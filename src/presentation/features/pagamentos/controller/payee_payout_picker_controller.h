#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/pagamentos/state/payee_payout_picker_state.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesPayeesOps;

// What one screen's payee picker says and asks: the cash desk and the order details word it
// apart and ask the server for different amounts.
struct PayeePayoutPickerConfig {
    QString title;
    int limit = 300;
    bool includeAllPayments = false;
    QString emptyText = QStringLiteral("Nenhum cadastro encontrado.");
    QString noNameText = QStringLiteral("Cadastro sem nome");
    QString totalLabel = QStringLiteral(" (total: ");
    // In a window at most 768 wide the picker fills it, with a close button in front of the
    // title instead of "Cancelar".
    bool fullScreenWhenNarrow = false;
    // Turns the pressed payee into the result (one of its keys or accounts); none keeps the
    // picker open with "Cadastro sem PIX ou conta bancária.". Unset: the payee alone.
    // over: the picker, for the questions asked on the way.
    std::function<QCoro::Task<std::optional<QVariantMap>>(QWidget* over, QVariantMap row)> resolveRow;
};

// The search over the payee register behind the picker dialog. Every change of the text asks
// the server at once; only the latest answer is shown.
class PayeePayoutPickerController : public StateController<PayeePayoutPickerState> {
    Q_OBJECT
  public:
    PayeePayoutPickerController(SalesPayeesOps* ops, PayeePayoutPickerConfig config,
                                QObject* parent = nullptr);

    const PayeePayoutPickerConfig& config() const { return m_config; }
    void search(const QString& text);
    // The rows of the last answer that hold the typed text (case aside).
    QList<QVariantMap> visibleRows() const;
    // "Exibindo S de F (total: T)".
    QString countsLine() const;
    QString rowTitle(const QVariantMap& row) const;
    static QString rowSubtitle(const QVariantMap& row);
    // The result of pressing a row; none (with the message shown by the caller) keeps it open.
    OwnedTask<std::optional<QVariantMap>> choose(QWidget* over, QVariantMap row);

    static QString noOptionMessage() { return QStringLiteral("Cadastro sem PIX ou conta bancária."); }

  private:
    SalesPayeesOps* m_ops;
    PayeePayoutPickerConfig m_config;
    RequestTicket m_ticket;
};

}  // namespace vk
