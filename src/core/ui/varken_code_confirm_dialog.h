#pragma once

#include "core/ui/varken_dialog.h"

#include <optional>

class QBoxLayout;
class QLineEdit;
class QSpacerItem;

namespace vk {

struct VarkenCodeConfirmRequest {
    QString title;
    QString message;
    QString confirmLabel;
    VarkenDialogType type = VarkenDialogType::confirm;
    bool destructive = false;
    std::optional<QString> expectedCode;  // none: a random six-digit code is drawn
    QString contextChip;
    QString codeHintLabel = QStringLiteral("Digite o código acima");
};

// The standard dialog guarded by a typed code: confirming needs the code typed exactly
// (blanks around it ignored, letter case respected). Only "Cancelar" closes it otherwise.
class VarkenCodeConfirmDialog : public VarkenDialog {
    Q_OBJECT
  public:
    explicit VarkenCodeConfirmDialog(VarkenCodeConfirmRequest request, QWidget* parent = nullptr);

    QString expectedCode() const { return m_expectedCode; }
    QLineEdit* codeField() const { return m_field; }
    QLabel* codeLabel() const { return m_codeLabel; }
    // Empty while no error is shown.
    QString errorText() const;
    QLabel* errorLabel() const { return m_error; }
    // True once closed by a correct code.
    bool confirmed() const;

    // A uniform draw from 100000 to 999999, as six decimal digits.
    static QString drawCode();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void tighten();
    void submit();
    void setError(const QString& text);

    QString m_expectedCode;
    QLineEdit* m_field = nullptr;
    QLabel* m_codeLabel = nullptr;
    QLabel* m_hint = nullptr;
    QBoxLayout* m_entry = nullptr;  // the hint and the field
    QSpacerItem* m_codeGap = nullptr;
    QLabel* m_error = nullptr;
};

// Opens the typed-code dialog over the context's window; true only when the code was typed
// and confirmed.
QCoro::Task<bool> showVarkenCodeConfirmDialog(QWidget* context, VarkenCodeConfirmRequest request);

}  // namespace vk
