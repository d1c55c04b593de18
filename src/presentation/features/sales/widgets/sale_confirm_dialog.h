/*
 * Declares the sale confirmation dialog and the coroutine that shows it. The opener fills Fields,
 * the controller holds the state being edited, and the dialog keeps the final result until it is
 * read. The accessors hand out the inner widgets without giving up ownership.
 */
#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/state/sale_finalize_state.h"

#include <QDialog>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

class SaleConfirmController;
class WheelSelector;

// "Confirmar venda": the summary, the receipt wheel, the sale date, barter with its days and
// a due date. "Confirmar" stays disabled while a ticked option has an error.
class SaleConfirmDialog : public QDialog {
    Q_OBJECT
  public:
    // What the opener supplies once, at construction. The client and total texts are shown as
    // given, so they have to be formatted beforehand.
    struct Fields {
        QString clientText;
        int lineCount = 0;
        QString totalText;
        bool editingIsPermuta = false;
        // Sets the starting position of both the wheel and the controller.
        CouponAction remembered = CouponAction::preview;
        QDateTime now;
    };
    explicit SaleConfirmDialog(Fields fields, QWidget* parent = nullptr);

    // Valid as long as the dialog, which owns the controller.
    SaleConfirmController& controller() const { return *m_controller; }
    // Empty until a confirmation succeeds; a cancelled dialog leaves it empty.
    const std::optional<SaleConfirmResult>& answer() const { return m_result; }
    WheelSelector* couponWheel() const { return m_wheel; }
    QLabel* dateLabel() const { return m_date; }
    QPushButton* changeDateButton() const { return m_changeDate; }
    QCheckBox* permutaBox() const { return m_permuta; }
    QLineEdit* prazoField() const { return m_prazo; }
    QLabel* prazoError() const { return m_prazoError; }
    QLabel* dueDateLabel() const { return m_due; }
    QLabel* dueDateError() const { return m_dueError; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

  private:
    // Redraws everything from the controller's state; connected to its stateChanged signal.
    void render();
    void changeDate();
    void changeDue();
    void confirm();

    // Set at the start of the constructor and not replaced afterwards, so controller() can
    // dereference it unchecked.
    SaleConfirmController* m_controller = nullptr;
    std::optional<SaleConfirmResult> m_result;
    WheelSelector* m_wheel = nullptr;
    QLabel* m_date = nullptr;
    QPushButton* m_changeDate = nullptr;
    QCheckBox* m_permuta = nullptr;
    QCheckBox* m_aPrazo = nullptr;
    // Visible while the state says barter.
    QWidget* m_prazoBox = nullptr;
    QLineEdit* m_prazo = nullptr;
    QLabel* m_prazoError = nullptr;
    // Visible while the state says deferred payment.
    QWidget* m_dueBox = nullptr;
    QLabel* m_due = nullptr;
    QPushButton* m_changeDue = nullptr;
    QLabel* m_dueError = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the dialog over the context and waits for its answer; none when cancelled.
OwnedTask<std::optional<SaleConfirmResult>> showSaleConfirmDialog(QWidget* context,
                                                                  SaleConfirmDialog::Fields fields);

}  // namespace vk
