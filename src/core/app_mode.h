#pragma once

#include <QString>

#include <optional>

namespace vk {

enum class AppMode { principal, point };

// Set once by the start-up, from principal to point, before the root view starts.
AppMode currentAppMode();
void setCurrentAppMode(AppMode mode);
QString appModeName(AppMode mode);

enum class AppProduct { erp, coletas };

struct AppProductConfig {
    // The product for a product text: "coletas", "coleta" or "motorista" (any case, trimmed)
    // give coletas, anything else erp.
    static AppProduct productFromText(const QString& text);
    static AppProduct current();
    static bool isErp() { return current() == AppProduct::erp; }
    static bool isColetas() { return current() == AppProduct::coletas; }
    static QString materialAppTitle();
    static QString materialAppTitleFor(AppProduct product);
};

struct Environment {
    // "true"/"1"/"yes" on, "false"/"0"/"no" off (trimmed, any case); any other text: on only
    // when the server base address uses port 5443.
    static bool nfeModuleEnabledFor(const QString& switchText, const QString& apiBaseUrl);
    // The build's switch, unless a test forced it.
    static bool nfeModuleEnabled();
    // Forces the switch for a test; std::nullopt gives the build's switch back.
    static void setNfeModuleEnabledForTests(std::optional<bool> forced);
};

}  // namespace vk
