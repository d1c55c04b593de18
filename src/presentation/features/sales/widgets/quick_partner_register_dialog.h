#pragma once

#include "core/async/owned_task.h"

#include <QDialog>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vk {

class QuickPartnerRegisterController;
class SalesOrderSubmitOps;

// "Cadastrar sócio": one field "Nome do sócio*"; closes with the registered name.
class QuickPartnerRegisterDialog : public QDialog {
    Q_OBJECT
  public:
    explicit QuickPartnerRegisterDialog(SalesOrderSubmitOps& dataSource, QWidget* parent = nullptr);
    ~QuickPartnerRegisterDialog() override;

    QuickPartnerRegisterController& controller() const { return *m_controller; }
    const std::optional<QString>& registeredName() const { return m_registered; }
    QLineEdit* nameField() const { return m_name; }
    QLabel* nameError() const { return m_nameError; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

    // A tap outside or Escape does not close it; only "Cancelar".
    void reject() override;

  private:
    void render();
    void save();

    QuickPartnerRegisterController* m_controller = nullptr;
    std::optional<QString> m_registered;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saveSpinner = nullptr;
};

// The partner picker's "Cadastrar sócio": the registered name (trimmed), or none when cancelled.
OwnedTask<std::optional<QString>> openPartnerRegistrationModal(QWidget* context,
                                                               SalesOrderSubmitOps& dataSource);

}  // namespace vk
