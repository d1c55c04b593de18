#pragma once

#include "core/async/owned_task.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace vk {

class Navigator;
struct CaixaPaymentByCodeContainer;

// "Abrir pedido no caixa": the operator types a receipt code or reads it into the field.
class CupomScanToCaixaDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CupomScanToCaixaDialog(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    // The trimmed text it closed with; none when cancelled or dismissed.
    const std::optional<QString>& answer() const { return m_answer; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void submit();

    QLineEdit* m_field = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_open = nullptr;
    std::optional<QString> m_answer;
};

// The dialog over the context's window; the typed text, trimmed, or none.
OwnedTask<std::optional<QString>> showCupomScanToCaixaDialog(QWidget* context);

// The dialog with the scanners paused, then the payment over the current screen (with ref) or
// the cash desk route (without). The pause is lifted however it ends.
OwnedTask<void> openCupomScanToCaixa(QWidget* context,
                                     std::shared_ptr<const CaixaPaymentByCodeContainer> ref = {});

// The cash desk route of a code with a fresh "_scan", so even the same code opens a new cash
// desk screen; empty when the code is not recognised.
QString cupomScanCaixaLocation(const QString& code, qint64 nowMs);

// Goes to the cash desk route through the program's router; problems are shown as messages.
QCoro::Task<void> navigateCupomScanToCaixa(QWidget* context, QString code);
// The same with the given router, silently; a failure reaches the caller.
QCoro::Task<void> navigateCupomScanToCaixaWithRouter(Navigator& router, QString code);

}  // namespace vk
