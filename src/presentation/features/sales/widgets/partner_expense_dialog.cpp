/*
 * Builds the modal form that adds or edits one partner expense and hands the outcome to a
 * coroutine. save() turns the inputs into m_result and accepts the dialog only if that yields an
 * entry; otherwise the error line appears and the form stays open. openPartnerExpenseDialog waits
 * for the end and reads m_result only after an accept.
 */
#include "presentation/features/sales/widgets/partner_expense_dialog.h"

#include "core/time/clock.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/rounded_dialog_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

// The dialog's parent is the top-level window, while closeWithOwner still gets the widget that
// asked for it. The argument is moved from here, so the body reads m_expense.
PartnerExpenseDialog::PartnerExpenseDialog(std::optional<PartnerExpenseEntry> expense, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_expense(std::move(expense)) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("partnerExpenseDialog"));
    const QString titleText =
        m_expense ? QStringLiteral("Editar despesa") : QStringLiteral("Adicionar despesa");
    setWindowTitle(titleText);
    setModal(true);

    QFrame* card = makeRoundedDialogCard(this);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(16);
    auto* title = new QLabel(titleText, this);
    title->setProperty("vkText", QStringLiteral("headlineSmall"));
    outer->addWidget(title);

    auto* form = new QWidget(this);
    form->setFixedWidth(412);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(form_parts::caption(QStringLiteral("Tipo"), form));
    m_type = form_parts::comboBox(QStringLiteral("partnerExpenseType"), QStringLiteral("Tipo"), 16, form);
    m_type->addItems(partnerExpenseTypes());
    // indexOf() gives -1 for a stored type that is not in the list, and the first entry is
    // selected then.
    const int current = m_expense ? static_cast<int>(partnerExpenseTypes().indexOf(m_expense->type)) : 0;
    m_type->setCurrentIndex(current < 0 ? 0 : current);
    column->addWidget(m_type);
    column->addWidget(form_parts::caption(QStringLiteral("Descrição"), form));
    m_description = new QLineEdit(m_expense ? m_expense->description : QString(), form);
    m_description->setObjectName(QStringLiteral("partnerExpenseDescription"));
    m_description->setAccessibleName(QStringLiteral("Descrição"));
    column->addWidget(m_description);
    column->addWidget(form_parts::caption(QStringLiteral("Valor (R$)"), form));
    m_value = new QLineEdit(m_expense ? formatDisplayQuantityDouble(m_expense->amount) : QString(), form);
    m_value->setObjectName(QStringLiteral("partnerExpenseValue"));
    m_value->setAccessibleName(QStringLiteral("Valor (R$)"));
    // Only a hint for on-screen keyboards; it does not restrict what can be typed, so the value is
    // checked in save().
    m_value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_value);
    m_error =
        form_parts::errorLine(QStringLiteral("partnerExpenseError"), themeOf(parent).colors.error, form);
    column->addWidget(m_error);
    outer->addWidget(form);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    m_cancel->setObjectName(QStringLiteral("partnerExpenseCancel"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would take
    // Enter away from "Salvar".
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    m_save = new QPushButton(QStringLiteral("Salvar"), this);
    m_save->setObjectName(QStringLiteral("partnerExpenseSave"));
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setAutoDefault(false);
    // Enter in any field saves, as a click on "Salvar" does.
    m_save->setDefault(true);
    actions->addWidget(m_save);
    outer->addLayout(actions);

    // Names the base class on purpose: the override below does nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_description->setFocus(Qt::OtherFocusReason);
}

// QDialog routes its own ways of closing, the window's close button included, through this virtual
// method, so leaving it empty keeps the dialog open.
void PartnerExpenseDialog::reject() {}

void PartnerExpenseDialog::save() {
    // An edited expense passes its own id; a new one passes none.
    const std::optional<QString> id = m_expense ? std::optional<QString>(m_expense->id) : std::nullopt;
    // The lambda builds an id from the clock: 1234 ms gives "1234000".
    m_result = partnerExpenseFromInput(m_type->currentText(), m_description->text(), m_value->text(), id, [] {
        return QString::number(Clock::instance().now().toMSecsSinceEpoch() * 1000);
    });
    if (!m_result) {
        // Shown for as long as the dialog stays open.
        m_error->setText(partnerExpenseInvalidMessage());
        m_error->setVisible(true);
        // Makes room for the error line that has just become visible.
        adjustSize();
        return;
    }
    // Comes after m_result is filled, since the waiting coroutine reads it once the dialog
    // finishes.
    accept();
}

OwnedTask<std::optional<PartnerExpenseEntry>> openPartnerExpenseDialog(
    QWidget* context, std::optional<PartnerExpenseEntry> expense) {
    // A guarded pointer, because the dialog can be deleted while the coroutine is suspended.
    QPointer<PartnerExpenseDialog> dialog = new PartnerExpenseDialog(std::move(expense), context);
    dialog->open();
    PartnerExpenseDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    // Stays empty both for a cancelled dialog and for one that was deleted meanwhile.
    std::optional<PartnerExpenseEntry> result;
    if (dialog) {
        if (dialog->result() == QDialog::Accepted) result = dialog->savedExpense();
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace vk
