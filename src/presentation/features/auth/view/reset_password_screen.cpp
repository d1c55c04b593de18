/*
 * Builds the page where a new password is typed twice, and keeps it in step with its controller.
 * The constructor stacks three parts in the shared card: a busy bar while the link is checked, an
 * error with a way back, and the form. Clicks and the Return key go to the controller, whose
 * stateChanged signal runs refresh, and refresh rewrites every visible part from the state. The
 * widgets therefore hold no state of their own apart from the typed text, which is read only at
 * submit. The link check starts after the first show, not in the constructor.
 */
#include "presentation/features/auth/view/reset_password_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "presentation/features/auth/controller/password_reset_controllers.h"
#include "presentation/features/auth/view/portal_page_frame.h"
#include "presentation/widgets/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace reset_password_screen_detail {

// The field with its show/hide button beside it.
QLineEdit* addSecretField(QVBoxLayout* layout, const QString& label, const char* objectName,
                          QToolButton** eye, QLabel** error) {
    auto* caption = new QLabel(label);
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAccessibleName(label);
    // Starts masked, and showSecret later sets the echo mode again from the controller's state.
    // The button's icon is not set here, so the eye stays blank until the first refresh.
    edit->setEchoMode(QLineEdit::Password);
    caption->setBuddy(edit);
    row->addWidget(edit, 1);
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Eye"));
    button->setFixedSize(36, 36);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: #E8F5E9; background: transparent; border: none; }") +
        // It sits on the portal's dark green card in every look.
        focusRingRule(QStringLiteral("QToolButton"), QColor(0x12, 0x3D, 0x27)));
    row->addWidget(button);
    layout->addLayout(row);
    *eye = button;
    *error = addPortalMessage(layout, QByteArray(QByteArray(objectName) + "Error").constData(), false);
    return edit;
}

// Icon and text name what the next click does, not the present state: with hidden true the field
// is masked and the button offers "Mostrar senha".
void showSecret(QLineEdit* edit, QToolButton* eye, bool hidden) {
    edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    setButtonAppIcon(eye, hidden ? AppIcon::visibility : AppIcon::visibilityOff,
                     hidden ? QStringLiteral("Mostrar senha") : QStringLiteral("Ocultar senha"));
}

}  // namespace reset_password_screen_detail

// The controller is a child of this widget, so Qt deletes it with the screen. The token and the
// source are moved into it and are not kept here.
ResetPasswordScreen::ResetPasswordScreen(QString token, std::shared_ptr<PortalAuthRemoteDataSource> source,
                                         QWidget* parent)
    : QWidget(parent), m_controller(new ResetPasswordController(std::move(token), std::move(source), this)) {
    namespace d = reset_password_screen_detail;
    setObjectName(QStringLiteral("resetPasswordPage"));
    const PortalPageFrame frame = buildPortalPageFrame(
        this, QStringLiteral("Redefinir senha"), QStringLiteral("Defina uma nova senha para sua conta."));
    m_stack = new QStackedWidget(frame.card);
    frame.body->addWidget(m_stack);

    m_checking = new QWidget;
    auto* checking = new QVBoxLayout(m_checking);
    auto* spinner = new QProgressBar(m_checking);
    spinner->setObjectName(QStringLiteral("resetValidating"));
    // An equal minimum and maximum of 0 puts a QProgressBar in its indeterminate mode, as the
    // length of the check is not known.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 8);
    checking->addWidget(spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_checking);

    m_invalid = new QWidget;
    auto* invalid = new QVBoxLayout(m_invalid);
    invalid->setContentsMargins(0, 0, 0, 0);
    m_linkError = addPortalMessage(invalid, "resetLinkError", false);
    m_linkError->setAlignment(Qt::AlignCenter);
    auto* invalidBack = new QPushButton(QStringLiteral("Voltar ao login"));
    invalidBack->setObjectName(QStringLiteral("resetInvalidBack"));
    invalidBack->setProperty("vkButton", QStringLiteral("filled"));
    invalidBack->setMinimumHeight(40);
    invalid->addWidget(invalidBack);
    m_stack->addWidget(m_invalid);

    m_form = new QWidget;
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    m_password = d::addSecretField(form, QStringLiteral("Nova senha"), "resetPassword", &m_passwordEye,
                                   &m_passwordError);
    m_confirm = d::addSecretField(form, QStringLiteral("Confirmar senha"), "resetConfirm", &m_confirmEye,
                                  &m_confirmError);
    m_submitError = addPortalMessage(form, "resetSubmitError", false);
    m_success = addPortalMessage(form, "resetSuccess", true);
    m_save = addPortalSubmit(form, QStringLiteral("Salvar nova senha"), "resetSave", &m_saveBusy);
    m_back = addPortalTextButton(form, QStringLiteral("Voltar ao login"), "resetBack");
    m_stack->addWidget(m_form);

    // Return in the first field only moves on to the second one; Return there submits. qOverload
    // is needed because QWidget::setFocus also has a version taking a focus reason.
    connect(m_password, &QLineEdit::returnPressed, m_confirm, qOverload<>(&QWidget::setFocus));
    connect(m_confirm, &QLineEdit::returnPressed, this, &ResetPasswordScreen::submit);
    connect(m_save, &QPushButton::clicked, this, &ResetPasswordScreen::submit);
    connect(m_passwordEye, &QToolButton::clicked, m_controller,
            &ResetPasswordController::toggleNewPasswordHidden);
    connect(m_confirmEye, &QToolButton::clicked, m_controller, &ResetPasswordController::toggleConfirmHidden);
    connect(m_back, &QPushButton::clicked, m_controller, &ResetPasswordController::backToLogin);
    connect(invalidBack, &QPushButton::clicked, m_controller, &ResetPasswordController::backToLogin);
    connect(m_controller, &ResetPasswordController::stateChanged, this, &ResetPasswordScreen::refresh);
    // The signal reports only later changes, so the initial state is painted by hand. This must
    // stay last, since refresh touches every widget created above.
    refresh();
}

// Qt sends a show event each time the page appears again, so m_started keeps the token check to a
// single run.
void ResetPasswordScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started) return;
    m_started = true;
    // The zero timer lets this show event finish before the check begins. With the controller as
    // context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, m_controller, &ResetPasswordController::start);
}

void ResetPasswordScreen::submit() {
    m_controller->submit(m_password->text(), m_confirm->text());
}

// Safe to run any number of times: it derives everything from the state and adds nothing to what
// an earlier call left.
void ResetPasswordScreen::refresh() {
    namespace d = reset_password_screen_detail;
    const ResetPasswordState& s = m_controller->state();
    // validating wins over tokenValid, so an undecided link never shows as an error. For example,
    // validating false with tokenValid false gives m_invalid.
    QWidget* page = s.validating ? m_checking : (s.tokenValid ? m_form : m_invalid);
    // Must be worked out before setCurrentWidget changes the answer. It is true only on the switch
    // to the form, so later refreshes, such as after an eye click, do not pull the focus back to
    // the first field.
    const bool formShown = page == m_form && m_stack->currentWidget() != m_form;
    // The card takes the height of the part shown, not of the tallest one.
    for (QWidget* part : {m_checking, m_invalid, m_form})
        part->setSizePolicy(QSizePolicy::Preferred,
                            part == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_stack->setCurrentWidget(page);
    m_stack->updateGeometry();
    // The fallback text is set even while another part is on show; it is seen only once m_invalid
    // becomes the current part.
    setPortalMessage(m_linkError, s.linkError.value_or(QStringLiteral("Link inválido ou expirado.")));
    setPortalMessage(m_passwordError, s.newPasswordError.value_or(QString()));
    setPortalMessage(m_confirmError, s.confirmError.value_or(QString()));
    setPortalMessage(m_submitError, s.submitError.value_or(QString()));
    setPortalMessage(m_success, s.successText.value_or(QString()));
    d::showSecret(m_password, m_passwordEye, s.newPasswordHidden);
    d::showSecret(m_confirm, m_confirmEye, s.confirmHidden);
    m_save->setEnabled(!s.submitting);
    // The label is emptied while submitting because the busy bar takes its place, and it is
    // restored from the same text the constructor used.
    m_save->setText(s.submitting ? QString() : QStringLiteral("Salvar nova senha"));
    m_saveBusy->setVisible(s.submitting);
    m_back->setEnabled(!s.submitting);
    if (formShown) m_password->setFocus();
}

}  // namespace vk
