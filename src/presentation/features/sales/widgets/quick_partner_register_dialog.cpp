/*
 * Asks for a single name in a modal form and lets a controller validate and store it. The typed
 * text stays in the field until the save button passes it to the controller. The answer comes back
 * through signals: stateChanged redraws the error line and the saving indicator, failed shows a
 * message with the form still open, and registered stores the name and closes the dialog. The
 * coroutine at the end opens the form and returns that name.
 */
#include "presentation/features/sales/widgets/quick_partner_register_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/quick_partner_register_controller.h"
#include "presentation/features/sales/widgets/quick_register_actions.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/rounded_dialog_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

QuickPartnerRegisterDialog::QuickPartnerRegisterDialog(SalesOrderSubmitOps& dataSource, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("quickPartnerRegisterDialog"));
    setWindowTitle(QStringLiteral("Cadastrar sócio"));
    setModal(true);
    // A child of the dialog, so it is destroyed together with the form it signals.
    m_controller = new QuickPartnerRegisterController(dataSource, this);

    QFrame* card = makeRoundedDialogCard(this);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Cadastrar sócio"), this);
    title->setProperty("vkText", QStringLiteral("headlineSmall"));
    outer->addWidget(title);

    auto* form = new QWidget(this);
    form->setFixedWidth(420);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(form_parts::caption(QStringLiteral("Nome do sócio*"), form));
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("quickPartnerName"));
    m_name->setAccessibleName(QStringLiteral("Nome do sócio*"));
    column->addWidget(m_name);
    m_nameError =
        form_parts::errorLine(QStringLiteral("quickPartnerNameError"), themeOf(parent).colors.error, form);
    column->addWidget(m_nameError);
    outer->addWidget(form);

    const QuickRegisterActions actions = quickRegisterActions(this, QStringLiteral("quickPartner"));
    m_cancel = actions.cancel;
    m_save = actions.save;
    m_saveSpinner = actions.saveSpinner;
    outer->addLayout(actions.row);

    // The qualified call reaches the base class; the override below is empty and would not close
    // anything.
    connect(m_cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // The name has to be in place before accept(), which signals the end of the dialog to whoever
    // is waiting for it.
    connect(m_controller, &QuickPartnerRegisterController::registered, this, [this](const QString& name) {
        m_registered = name;
        accept();
    });
    connect(m_controller, &QuickPartnerRegisterController::failed, this,
            [this](const QString& message) { SnackBar::show(this, message, SnackBar::defaultDurationMs); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Puts the error line, buttons and spinner into the initial state, since the signal connected
    // above tells only of later changes.
    render();
    m_name->setFocus(Qt::OtherFocusReason);
}

QuickPartnerRegisterDialog::~QuickPartnerRegisterDialog() = default;

// Escape and a close request both arrive here through QDialog, so doing nothing keeps the form
// open.
void QuickPartnerRegisterDialog::reject() {}

void QuickPartnerRegisterDialog::save() {
    // The controller's save is a task, so the click handler starts it and returns at once. Its
    // outcome arrives through the signals connected in the constructor.
    spawn(this, m_controller->save(m_name->text()));
}

// Does not touch the name field, so the typed text survives a failed save and can be corrected.
void QuickPartnerRegisterDialog::render() {
    const QuickPartnerRegisterState& s = m_controller->state();
    m_nameError->setText(s.nameError.value_or(QString()));
    m_nameError->setVisible(s.nameError.has_value());
    showQuickRegisterSaving(m_cancel, m_save, m_saveSpinner, s.saving);
    // Refits the dialog after the error line has appeared or gone, so it has to come after the
    // visibility changes.
    adjustSize();
}

// dataSource is held as a reference for the whole wait, so it must outlive the returned task.
OwnedTask<std::optional<QString>> openPartnerRegistrationModal(QWidget* context,
                                                               SalesOrderSubmitOps& dataSource) {
    co_return co_await registeredNameOf(context, new QuickPartnerRegisterDialog(dataSource, context));
}

}  // namespace vk
