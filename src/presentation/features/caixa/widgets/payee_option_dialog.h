#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/caixa/controller/payee_option_chooser.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace vk {

// One entry of the option dialog: its text and whether it offers the pencil ("Editar chave").
struct PayeeOptionEntry {
    QString label;
    bool editable = false;
};

// The small choice of one key or account of a payee; with canAdd, "Adicionar chave PIX" at
// the end. Closing it gives no answer.
class PayeeOptionDialog : public QDialog {
    Q_OBJECT
  public:
    PayeeOptionDialog(QString title, QList<PayeeOptionEntry> entries, bool canAdd, QWidget* parent = nullptr);
    PayeeOptionAnswer answer() const { return m_answer; }
    QSize sizeHint() const override;

  private:
    void finish(PayeeOptionAnswer answer);
    PayeeOptionAnswer m_answer;
};

OwnedTask<PayeeOptionAnswer> showPayeeOptionDialog(QWidget* over, QString title,
                                                   QList<PayeeOptionEntry> entries, bool canAdd);

// The option entries of a payee's rows as the cash desk shows them.
QList<PayeeOptionEntry> payeeOptionEntries(const QList<QVariantMap>& options);

// The questions of a key or account choice asked with the standard widgets over one window:
// the option dialog, the given register's PIX key form (none: no form) and the snack bar.
class WidgetPayeeOptionPrompts : public PayeeOptionPrompts {
  public:
    WidgetPayeeOptionPrompts(QWidget* over, PayeeRegisterUi* payees) : m_over(over), m_payees(payees) {}
    QCoro::Task<PayeeOptionAnswer> askPaymentOption(QString title, QList<QVariantMap> options,
                                                    bool canAdd) override;
    QCoro::Task<std::optional<QVariantMap>> showPixForm(PayeeRegisterUi::PixFormRequest request) override;
    void showSnack(const QString& message, int durationMs) override;

  private:
    QPointer<QWidget> m_over;
    PayeeRegisterUi* m_payees = nullptr;
};

}  // namespace vk
