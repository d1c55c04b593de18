#pragma once

#include "core/async/owned_task.h"

#include <QDialog>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace vk {

class QuickClientRegisterController;
class SalesController;
class SalesLocalDataSource;

// "Cadastrar cliente/fornecedor": name, code (automatic or typed), document, type and price
// table of a new counterparty. Closes with the registered name.
class QuickClientRegisterDialog : public QDialog {
    Q_OBJECT
  public:
    QuickClientRegisterDialog(SalesLocalDataSource& dataSource, SalesController& sales,
                              QWidget* parent = nullptr);
    ~QuickClientRegisterDialog() override;

    QuickClientRegisterController& controller() const { return *m_controller; }
    const std::optional<QString>& registeredName() const { return m_registered; }

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* codeField() const { return m_code; }
    QToolButton* codeButton() const { return m_codeButton; }
    QCheckBox* autoBox() const { return m_auto; }
    QLineEdit* documentField() const { return m_document; }
    QComboBox* typeBox() const { return m_type; }
    QComboBox* tableBox() const { return m_table; }
    QLabel* nameError() const { return m_nameError; }
    QLabel* codeError() const { return m_codeError; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }
    QProgressBar* saveSpinner() const { return m_saveSpinner; }

    // A tap outside or Escape does not close it; only "Cancelar".
    void reject() override;

  private:
    void render();

    QuickClientRegisterController* m_controller = nullptr;
    std::optional<QString> m_registered;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QToolButton* m_codeButton = nullptr;
    QProgressBar* m_codeSpinner = nullptr;
    QCheckBox* m_auto = nullptr;
    QLineEdit* m_document = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_table = nullptr;
    QLabel* m_nameError = nullptr;
    QLabel* m_codeError = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saveSpinner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_form = nullptr;
};

// The "Cadastrar novo" action of the counterparty pickers: the registered name, or none when
// the operator cancelled. The new counterparty's table is already in force for that name.
OwnedTask<std::optional<QString>> openCounterpartyRegistrationModal(QWidget* context,
                                                                    SalesLocalDataSource& dataSource,
                                                                    SalesController& sales);

}  // namespace vk
