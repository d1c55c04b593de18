#pragma once

#include "core/async/owned_task.h"

// "Adicionar chave PIX" / "Editar chave PIX": one key of a payee, typed or sent by the payee
// from his phone. CPF and CNPJ keys are only the payee's own document, filled from the record
// and read-only. The caller stores the key, unless the phone session already did.
#include "core/json/json_object.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/controller/payee_register_ui.h"
#include "presentation/features/pagamentos/utils/pix_key_rules.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

class SalesLocalDataSource;
class ScopedScannerPause;

class PixFormDialog : public VarkenDialog {
    Q_OBJECT
  public:
    PixFormDialog(SalesLocalDataSource& dataSource, PayeeRegisterUi::PixFormRequest request,
                  QWidget* parent = nullptr);
    ~PixFormDialog() override;

    // {"chave_pix", "tipo_chave_pix"}, or {"saved": true, "usuario", "chave_pix",
    // "tipo_chave_pix", "definido_como_principal"}; none when cancelled.
    const std::optional<JsonObject>& result() const { return m_result; }
    QString selectedType() const { return m_tipo; }

    QComboBox* typeBox() const { return m_type; }
    QLabel* hintLabel() const { return m_hint; }
    QLineEdit* keyField() const { return m_key; }
    QLabel* autoNote() const { return m_autoNote; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* captureButton() const { return m_capture; }
    QPushButton* confirmButton() const;

  private:
    void chooseType(const QString& tipo);
    void applyFieldMode();
    void fillFromRecord();
    void showError(const std::optional<QString>& text);
    void confirm();
    void captureViaQrCode();

    SalesLocalDataSource& m_dataSource;
    PayeeRegisterUi::PixFormRequest m_request;
    PixDocumentoCadastro m_documento;
    QString m_tipo;
    std::optional<JsonObject> m_result;
    QComboBox* m_type = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_capture = nullptr;
    QLineEdit* m_key = nullptr;
    QLabel* m_autoNote = nullptr;
    QLabel* m_error = nullptr;
    std::unique_ptr<ScopedScannerPause> m_scannerPause;
};

OwnedTask<std::optional<JsonObject>> showPixFormDialog(QWidget* context, SalesLocalDataSource& dataSource,
                                                       PayeeRegisterUi::PixFormRequest request);

}  // namespace vk
