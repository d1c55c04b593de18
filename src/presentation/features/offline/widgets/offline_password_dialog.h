#pragma once

#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "offline/offline_access_launcher.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace vk {

// "Acessar offline": asks the offline password. Closes with the text as typed, or with nothing
// when cancelled; a blank text keeps it open with "Informe a senha do modo offline.".
class OfflinePasswordDialog : public VarkenDialog {
    Q_OBJECT
  public:
    explicit OfflinePasswordDialog(QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return m_field; }
    QString errorText() const;
    // The typed text once "Entrar" (or Enter) accepted it.
    const std::optional<QString>& result() const { return m_result; }

    void submit();

  private:
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    std::optional<QString> m_result;
};

OwnedTask<std::optional<QString>> showOfflinePasswordDialog(QWidget* context);

// The offline entry over a screen: the password dialog above it, the refusals to onMessage while
// the screen lives.
OwnedTask<void> promptOfflineEntry(QWidget* context, std::function<void(const QString&)> onMessage);
OfflineAccessLauncher::EntryHook offlineEntryHookFor(QWidget* screen);

}  // namespace vk
