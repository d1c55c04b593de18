#pragma once

#include <QString>

#include <optional>

namespace vk {

// The forgot-password form: the e-mail's own error, the request running, and what came of it.
struct ForgotPasswordState {
    std::optional<QString> emailError;
    bool sending = false;
    std::optional<QString> errorText;
    std::optional<QString> successText;

    bool operator==(const ForgotPasswordState&) const = default;
};

// The new-password page: the link being checked, whether it is good (and why not), the two
// fields' errors and visibility, and the save running and what came of it.
struct ResetPasswordState {
    bool validating = true;
    bool tokenValid = false;
    std::optional<QString> linkError;
    std::optional<QString> newPasswordError;
    std::optional<QString> confirmError;
    bool submitting = false;
    std::optional<QString> submitError;
    std::optional<QString> successText;
    bool newPasswordHidden = true;
    bool confirmHidden = true;

    bool operator==(const ResetPasswordState&) const = default;
};

}  // namespace vk
