#pragma once

#include "core/async/owned_task.h"

// "Adicionar conta bancária": a payee's bank account with the bank picked from the public list
// or typed by hand. The caller sends it to the server.
#include "core/json/json_object.h"
#include "core/ui/varken_dialog.h"

#include <QStringList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vk {

class SalesLocalDataSource;
class ScopedScannerPause;

class ContaFormDialog : public VarkenDialog {
    Q_OBJECT
  public:
    explicit ContaFormDialog(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);
    ~ContaFormDialog() override;

    // "banco_nome", "banco_codigo" (null when blank), "agencia", "conta", "tipo_conta".
    const std::optional<JsonObject>& result() const { return m_result; }
    bool loading() const { return m_loading; }
    bool manualBank() const { return m_manual; }

    QProgressBar* loadingBar() const { return m_loadingBar; }
    QComboBox* bankList() const { return m_bankList; }
    QPushButton* manualToggle() const { return m_toggle; }
    QLabel* bankNameCaption() const { return m_bankNameCaption; }
    QLineEdit* bankNameField() const { return m_bankName; }
    QLineEdit* bankCodeField() const { return m_bankCode; }
    QLineEdit* agencyField() const { return m_agency; }
    QLineEdit* accountField() const { return m_account; }
    QComboBox* accountTypeBox() const { return m_accountType; }
    QPushButton* confirmButton() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void loadBancos();
    void render();
    void confirm();

    SalesLocalDataSource& m_dataSource;
    bool m_started = false;
    bool m_loading = false;
    bool m_manual = false;
    QStringList m_banks;
    QString m_chosen;
    std::optional<JsonObject> m_result;
    QProgressBar* m_loadingBar = nullptr;
    QWidget* m_listBlock = nullptr;
    QComboBox* m_bankList = nullptr;
    QPushButton* m_toggle = nullptr;
    QLabel* m_bankNameCaption = nullptr;
    QLineEdit* m_bankName = nullptr;
    QLineEdit* m_bankCode = nullptr;
    QLineEdit* m_agency = nullptr;
    QLineEdit* m_account = nullptr;
    QComboBox* m_accountType = nullptr;
    std::unique_ptr<ScopedScannerPause> m_scannerPause;
};

OwnedTask<std::optional<JsonObject>> showContaFormDialog(QWidget* context, SalesLocalDataSource& dataSource);

}  // namespace vk
