/*
 * Holds the current mode and turns the build's text switches into a product and an nfe setting.
 * The functions that take text depend on their arguments alone; current() and nfeModuleEnabled()
 * feed them the build's values.
 */
#include "core/app_mode.h"

#include "core/http/base_url.h"
#include "platform/build_config.h"

namespace vk {

namespace {
AppMode g_mode = AppMode::principal;
// Three states: empty follows the build, while true and false both override it.
std::optional<bool> g_nfeForced;
}  // namespace

AppMode currentAppMode() {
    return g_mode;
}
void setCurrentAppMode(AppMode mode) {
    g_mode = mode;
}
QString appModeName(AppMode mode) {
    return mode == AppMode::point ? QStringLiteral("point") : QStringLiteral("principal");
}

AppProduct AppProductConfig::productFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("coletas") || t == QLatin1String("coleta") || t == QLatin1String("motorista"))
        return AppProduct::coletas;
    return AppProduct::erp;
}

AppProduct AppProductConfig::current() {
    return productFromText(QString::fromUtf8(build::kProductText));
}

QString AppProductConfig::materialAppTitleFor(AppProduct product) {
    return product == AppProduct::coletas ? QStringLiteral("Varkendal Coletas")
                                          : QStringLiteral("Varkendal Desktop");
}

QString AppProductConfig::materialAppTitle() {
    return materialAppTitleFor(current());
}

bool Environment::nfeModuleEnabledFor(const QString& switchText, const QString& apiBaseUrl) {
    const QString t = switchText.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no")) return false;
    // Reached for empty or unrecognised text: an empty switch with a base address containing
    // ":5443" gives true.
    return apiBaseUrl.contains(QLatin1String(":5443"));
}

bool Environment::nfeModuleEnabled() {
    // Tests whether a value is present, not what it is: a forced false returns here too, before
    // the build's switch or the address is read.
    if (g_nfeForced) return *g_nfeForced;
    return nfeModuleEnabledFor(QString::fromUtf8(build::kNfeModuleText), computeApiBaseUrlFrom());
}

void Environment::setNfeModuleEnabledForTests(std::optional<bool> forced) {
    g_nfeForced = forced;
}

}  // namespace vk
