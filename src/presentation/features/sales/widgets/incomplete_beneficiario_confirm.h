#pragma once

// The full-window stop before a purchase is paid to a payee whose registration lacks a
// document or a contact: go back and correct the payee in the register, or type the code shown
// to go on with the purchase anyway.
#include "core/async/owned_task.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/utils/incomplete_beneficiario_rules.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"

#include <QDialog>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vk {

struct IncompleteBeneficiarioConfirmResult {
    bool proceed = false;
    std::optional<PixInfo> pixInfo;  // the payee as corrected in the register

    static IncompleteBeneficiarioConfirmResult proceedNow() { return {true, std::nullopt}; }
    static IncompleteBeneficiarioConfirmResult stop() { return {false, std::nullopt}; }
};

class IncompleteBeneficiarioDialog : public QDialog {
    Q_OBJECT
  public:
    enum Answer { confirmed = 1, correct = 2 };

    IncompleteBeneficiarioDialog(const QString& name, const QStringList& missing, QString code,
                                 QWidget* parent = nullptr);

    QString code() const { return m_code; }
    QLineEdit* codeField() const { return m_field; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* correctButton() const { return m_correct; }
    QPushButton* continueButton() const { return m_continue; }
    // 12 px from every edge of the window: its width less 24 and 92 % of its height.
    static QRect geometryFor(const QRect& window);

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void tryContinue();

    QString m_code;
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_correct = nullptr;
    QPushButton* m_continue = nullptr;
    QScrollArea* m_scroll = nullptr;
};

OwnedTask<IncompleteBeneficiarioConfirmResult> confirmFinalizePurchaseWithIncompleteBeneficiario(
    PurchasePaymentContext context, PixInfo pixInfo, RandomByteSource random = secureRandomByteSource());

// The payee's id: its own, else the first payee the register finds by its name (none: not
// found), or why the register could not be searched.
OwnedTask<ReadResult<std::optional<qint64>>> resolverUsuarioPagamentoIdBeneficiario(
    PurchasePaymentContext context, PixInfo pixInfo);

}  // namespace vk
