/*
 * Runs two forms, one that requests a password reset link and one that sets a new password with
 * the link's token. Both validate locally, raise a busy flag, spawn a request, and let a success
 * or failure callback lower the flag and store the text to show. The second form needs start
 * first, because submit does nothing until the token check has set tokenValid. Callbacks change
 * state through update, so they work on the state as it is when the answer arrives.
 */
#include "presentation/features/auth/controller/password_reset_controllers.h"

#include "core/async/guarded_spawn.h"
#include "core/http/http_error.h"
#include "core/navigation/navigator.h"
#include "infrastructure/auth/portal_auth_remote_data_source.h"

namespace vk {

namespace password_reset_detail {

const QString kForgotFailure = QStringLiteral("Não foi possível enviar a solicitação. Tente novamente.");
// Worded to be true whether or not the address has an account, so the answer does not reveal which
// it is.
const QString kForgotSuccess = QStringLiteral(
    "Se existir uma conta vinculada a este e-mail, enviaremos instruções para redefinição de senha.");
// Three outcomes are kept apart: a link without a token, a link the server turned down, and a
// check that could not be completed.
const QString kEmptyLink = QStringLiteral("Link inválido. Solicite uma nova redefinição de senha.");
const QString kBadLink = QStringLiteral("Link inválido ou expirado.");
const QString kLinkCheckFailure = QStringLiteral("Não foi possível validar o link. Tente novamente.");
const QString kResetFailure = QStringLiteral("Não foi possível redefinir a senha. Tente novamente.");
const QString kResetSuccess = QStringLiteral("Senha redefinida com sucesso.");

// The request holds its own share of the data source, so a page closed mid-request leaves it
// alive until the answer (which is then dropped).
QCoro::Task<JsonObject> askForLink(std::shared_ptr<PortalAuthRemoteDataSource> source, QString email) {
    co_return co_await source->requestPasswordReset(std::move(email));
}
// Strings are taken by value in these coroutines, so they live in the frame until the answer; a
// reference could dangle once the calling statement ends.
QCoro::Task<JsonObject> checkToken(std::shared_ptr<PortalAuthRemoteDataSource> source, QString token) {
    co_return co_await source->validatePasswordResetToken(std::move(token));
}
QCoro::Task<JsonObject> saveNewPassword(std::shared_ptr<PortalAuthRemoteDataSource> source, QString token,
                                        QString password, QString confirmation) {
    co_return co_await source->resetPassword(std::move(token), std::move(password), std::move(confirmation));
}

// The server's own message wins; an empty one gives way to the fallback.
QString answerMessageOr(const JsonObject& answer, const QString& fallback) {
    const QString message = answer.text("message");
    return message.isEmpty() ? fallback : message;
}

// The server's words for a client error, else the fallback; any other failure is the fallback
// (or `other` when given).
QString failureText(std::exception_ptr error, const QString& fallback, const QString& other) {
    // Rethrowing is the way to learn the type behind an exception_ptr. An HttpError goes to the
    // first handler, and a failure of another type gets `other`.
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        // An HTTP error from which no message can be drawn ends as the fallback, not as `other`.
        return PortalAuthRemoteDataSource::apiErrorFromResponse(e).value_or(fallback);
    } catch (...) {
        return other;
    }
}

// Without a navigator this does nothing.
void goToLogin() {
    if (Navigator* navigator = Navigator::instance()) navigator->go(QStringLiteral("/login"));
}

// A null argument gets a newly made data source, so the controllers can use m_source without
// testing it.
std::shared_ptr<PortalAuthRemoteDataSource> sourceOrBuiltIn(
    std::shared_ptr<PortalAuthRemoteDataSource> source) {
    return source ? std::move(source) : std::make_shared<PortalAuthRemoteDataSource>();
}

}  // namespace password_reset_detail

namespace prd = password_reset_detail;

ForgotPasswordController::ForgotPasswordController(std::shared_ptr<PortalAuthRemoteDataSource> source,
                                                   QObject* parent)
    : StateController<ForgotPasswordState>(ForgotPasswordState{}, parent),
      m_source(prd::sourceOrBuiltIn(std::move(source))) {}

ForgotPasswordController::~ForgotPasswordController() = default;

// Returns the text for the field, or nullopt when the address is accepted. Only an "@" is required
// after trimming, so this catches slips and leaves the real decision to the server.
std::optional<QString> ForgotPasswordController::validateEmail(const QString& email) {
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Informe o e-mail.");
    if (!trimmed.contains(QLatin1Char('@'))) return QStringLiteral("Informe um e-mail válido.");
    return std::nullopt;
}

void ForgotPasswordController::submit(const QString& email) {
    // The sending flag is raised before the request is spawned, so a second click during the
    // request is ignored.
    if (state().sending) return;
    const std::optional<QString> invalid = validateEmail(email);
    // Written for a valid address too, which clears the error left by an earlier try.
    update([&](ForgotPasswordState& s) { s.emailError = invalid; });
    if (invalid) return;
    update([](ForgotPasswordState& s) {
        s.sending = true;
        s.errorText.reset();
        s.successText.reset();
    });
    spawn(
        this, prd::askForLink(m_source, email.trimmed()),
        [this](JsonObject answer) {
            update([&](ForgotPasswordState& s) {
                s.sending = false;
                s.successText = prd::answerMessageOr(answer, prd::kForgotSuccess);
            });
        },
        [this](std::exception_ptr) {
            // The exception is not examined: every failure shows the same text, unlike the reset
            // form, which passes on the server's words.
            update([](ForgotPasswordState& s) {
                s.sending = false;
                s.errorText = prd::kForgotFailure;
            });
        });
}

void ForgotPasswordController::backToLogin() {
    prd::goToLogin();
}

ResetPasswordController::ResetPasswordController(QString token,
                                                 std::shared_ptr<PortalAuthRemoteDataSource> source,
                                                 QObject* parent)
    : StateController<ResetPasswordState>(ResetPasswordState{}, parent),
      m_token(std::move(token)),
      m_source(prd::sourceOrBuiltIn(std::move(source))) {}

ResetPasswordController::~ResetPasswordController() = default;

// The empty case comes first so that it gets its own message; length and content are left to the
// data source's policy test.
std::optional<QString> ResetPasswordController::validateNewPassword(const QString& password) {
    if (password.isEmpty()) return QStringLiteral("Informe a nova senha.");
    if (!PortalAuthRemoteDataSource::passwordMeetsPolicy(password))
        return QStringLiteral(
            "A senha deve ter no mínimo 8 caracteres, com pelo menos uma letra e um número.");
    return std::nullopt;
}

std::optional<QString> ResetPasswordController::validateConfirmation(const QString& password,
                                                                     const QString& confirmation) {
    // An empty confirmation is reported as missing, not as a mismatch. The comparison is exact, so
    // "abc12345 " with a trailing space does not match "abc12345".
    if (confirmation.isEmpty()) return QStringLiteral("Confirme a nova senha.");
    if (confirmation != password) return QStringLiteral("As senhas não coincidem.");
    return std::nullopt;
}

void ResetPasswordController::start() {
    // The token is checked once per controller; calling start again does not repeat the check,
    // even after a failed one.
    if (m_started) return;
    m_started = true;
    // Trimming serves this test only; a token that is not blank is sent exactly as it came.
    if (m_token.trimmed().isEmpty()) {
        update([](ResetPasswordState& s) {
            s.validating = false;
            s.tokenValid = false;
            s.linkError = prd::kEmptyLink;
        });
        return;
    }
    update([](ResetPasswordState& s) {
        s.validating = true;
        s.linkError.reset();
    });
    spawn(
        this, prd::checkToken(m_source, m_token),
        [this](JsonObject answer) {
            // A request that succeeds can still carry a refusal, so the answer itself decides
            // whether the form opens.
            const bool valid = PortalAuthRemoteDataSource::isValidTokenAnswer(answer);
            update([&](ResetPasswordState& s) {
                s.validating = false;
                s.tokenValid = valid;
                if (!valid) s.linkError = prd::kBadLink;
            });
        },
        [this](std::exception_ptr error) {
            // An HTTP error shows the server's words or, without any, the bad-link text. A failure
            // of another kind says that the check did not work, since the link itself may be fine.
            const QString text = prd::failureText(error, prd::kBadLink, prd::kLinkCheckFailure);
            update([&](ResetPasswordState& s) {
                s.validating = false;
                s.tokenValid = false;
                s.linkError = text;
            });
        });
}

void ResetPasswordController::submit(const QString& password, const QString& confirmation) {
    // Stops a submit before the token check has passed, as well as a second one while a request is
    // running.
    if (!state().tokenValid || state().submitting) return;
    const std::optional<QString> passwordError = validateNewPassword(password);
    // Both checks run before the return below, so a short password and a wrong confirmation are
    // marked together; a field that is now valid loses its old error.
    const std::optional<QString> confirmError = validateConfirmation(password, confirmation);
    update([&](ResetPasswordState& s) {
        s.newPasswordError = passwordError;
        s.confirmError = confirmError;
    });
    if (passwordError || confirmError) return;
    update([](ResetPasswordState& s) {
        s.submitting = true;
        s.submitError.reset();
        s.successText.reset();
    });
    spawn(
        this, prd::saveNewPassword(m_source, m_token, password, confirmation),
        [this](JsonObject answer) {
            update([&](ResetPasswordState& s) {
                s.submitting = false;
                s.successText = prd::answerMessageOr(answer, prd::kResetSuccess);
            });
        },
        [this](std::exception_ptr error) {
            // Both fallbacks are the same, so only words from the server can change the text shown
            // here.
            const QString text = prd::failureText(error, prd::kResetFailure, prd::kResetFailure);
            update([&](ResetPasswordState& s) {
                s.submitting = false;
                s.submitError = text;
            });
        });
}

// Each field has its own flag, so showing one password leaves the other as it was.
void ResetPasswordController::toggleNewPasswordHidden() {
    update([](ResetPasswordState& s) { s.newPasswordHidden = !s.newPasswordHidden; });
}

void ResetPasswordController::toggleConfirmHidden() {
    update([](ResetPasswordState& s) { s.confirmHidden = !s.confirmHidden; });
}

void ResetPasswordController::backToLogin() {
    prd::goToLogin();
}

}  // namespace vk
