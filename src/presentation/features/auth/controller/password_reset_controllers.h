#pragma once

#include "core/state/state_controller.h"
#include "presentation/features/auth/state/password_reset_state.h"

#include <memory>

namespace vk {

class PortalAuthRemoteDataSource;

// Asks the portal for a reset link by e-mail. The data source is the screen's own (the built-in
// portal address when none is given).
class ForgotPasswordController : public StateController<ForgotPasswordState> {
    Q_OBJECT
  public:
    explicit ForgotPasswordController(std::shared_ptr<PortalAuthRemoteDataSource> source = {},
                                      QObject* parent = nullptr);
    ~ForgotPasswordController() override;

    // "Informe o e-mail." when blank, "Informe um e-mail válido." without "@".
    static std::optional<QString> validateEmail(const QString& email);

    // Validates, then sends the trimmed e-mail; nothing while a request runs.
    void submit(const QString& email);
    void backToLogin();

  private:
    std::shared_ptr<PortalAuthRemoteDataSource> m_source;
};

// Checks the link's token, then sets the new password.
class ResetPasswordController : public StateController<ResetPasswordState> {
    Q_OBJECT
  public:
    explicit ResetPasswordController(QString token, std::shared_ptr<PortalAuthRemoteDataSource> source = {},
                                     QObject* parent = nullptr);
    ~ResetPasswordController() override;

    static std::optional<QString> validateNewPassword(const QString& password);
    static std::optional<QString> validateConfirmation(const QString& password, const QString& confirmation);

    const QString& token() const { return m_token; }
    // Checks the token (the page calls it after its first frame). An empty token is refused at
    // once, without a request.
    void start();
    // Only with a valid link and both fields valid; the passwords go as typed.
    void submit(const QString& password, const QString& confirmation);
    void toggleNewPasswordHidden();
    void toggleConfirmHidden();
    void backToLogin();

  private:
    QString m_token;
    std::shared_ptr<PortalAuthRemoteDataSource> m_source;
    bool m_started = false;
};

}  // namespace vk
