#pragma once

#include "core/async/owned_task.h"

// Before a payee is created or renamed, the operator reads the name as it will be stored and
// confirms it; the confirm button wakes only after three seconds, so it is not pressed out of
// habit.
#include "core/time/clock.h"
#include "core/ui/varken_dialog.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace vk {

class PixNameConfirmDialog : public VarkenDialog {
    Q_OBJECT
  public:
    static constexpr int countdownSeconds = 3;

    explicit PixNameConfirmDialog(const QString& fullName, QWidget* parent = nullptr);

    int secondsLeft() const { return m_secondsLeft; }
    bool ready() const { return m_secondsLeft < 1; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* confirmButton() const;
    QPushButton* cancelButton() const;
    // True once closed with "Confirmo o nome".
    bool confirmed() const { return closedByAction() && chosenValue().toBool(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void tick();
    void render();

    int m_secondsLeft = countdownSeconds;
    ClockTicker m_ticker;
    QLabel* m_name = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_strip = nullptr;
};

// Shows the dialog over the context's window; true only when the operator confirmed the name.
OwnedTask<bool> confirmarNomeTitularPixCountdown(QWidget* context, QString fullName);

}  // namespace vk
