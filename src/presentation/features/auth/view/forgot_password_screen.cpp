/*
 * Joins the forgot-password form to its controller and draws the state that comes back. The
 * constructor builds the card with the shared portal page functions, connects the widgets and
 * draws once; from then on stateChanged runs refresh, which rewrites the messages and buttons from
 * the whole state. The page keeps no progress flags of its own: the e-mail text stays in its field
 * and is read when a submit is made.
 */
#include "presentation/features/auth/view/forgot_password_screen.h"

#include "presentation/features/auth/controller/password_reset_controllers.h"
#include "presentation/features/auth/view/portal_page_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

ForgotPasswordScreen::ForgotPasswordScreen(std::shared_ptr<PortalAuthRemoteDataSource> source,
                                           QWidget* parent)
    : QWidget(parent), m_controller(new ForgotPasswordController(std::move(source), this)) {
    // Named before buildPortalPageFrame runs: the frame reads this name to write the page's own
    // style rules, and without it the background rule would not match this page.
    setObjectName(QStringLiteral("forgotPasswordPage"));
    const PortalPageFrame frame = buildPortalPageFrame(
        this, QStringLiteral("Esqueci minha senha"),
        QStringLiteral("Informe o e-mail da sua conta para receber o link de redefinição."));
    m_email = addPortalField(frame.body, QStringLiteral("E-mail"), "forgotEmail", &m_emailError);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_email->setPlaceholderText(QStringLiteral("nome@empresa.com.br"));
    m_error = addPortalMessage(frame.body, "forgotError", false);
    m_success = addPortalMessage(frame.body, "forgotSuccess", true);
    m_send = addPortalSubmit(frame.body, QStringLiteral("Enviar link"), "forgotSend", &m_sendBusy);
    m_back = addPortalTextButton(frame.body, QStringLiteral("Voltar ao login"), "forgotBack");

    const auto submit = [this] { m_controller->submit(m_email->text()); };
    connect(m_email, &QLineEdit::returnPressed, this, submit);
    connect(m_send, &QPushButton::clicked, this, submit);
    connect(m_back, &QPushButton::clicked, m_controller, &ForgotPasswordController::backToLogin);
    connect(m_controller, &ForgotPasswordController::stateChanged, this, &ForgotPasswordScreen::refresh);
    setFocusProxy(m_email);
    // The first drawing: the signal only reports changes that come later.
    refresh();
}

void ForgotPasswordScreen::refresh() {
    const ForgotPasswordState& s = m_controller->state();
    setPortalMessage(m_emailError, s.emailError.value_or(QString()));
    setPortalMessage(m_error, s.errorText.value_or(QString()));
    setPortalMessage(m_success, s.successText.value_or(QString()));
    m_send->setEnabled(!s.sending);
    // The caption is emptied while sending because the busy bar sits in the middle of the same
    // button.
    m_send->setText(s.sending ? QString() : QStringLiteral("Enviar link"));
    m_sendBusy->setVisible(s.sending);
    m_back->setEnabled(!s.sending);
}

}  // namespace vk
