/*
 * Holds two boolean settings and a loaded flag in one shared object behind static methods. The
 * setters await the load before they write, while the plain getters answer from memory at once and
 * start no load. The flag makes later loads return immediately until resetForTests() lowers it.
 */
#include "core/config/ui_visibility_preferences.h"

#include "core/config/setting.h"

#include <QString>

namespace vk {

namespace {
// Shown until a stored text other than "true" hides them; a blank text keeps the default.
SettingCodec<bool> visibilityCodec() {
    // After trimming, case does not matter: " TRUE " shows the values, while "1" or "yes" hides
    // them.
    return {[](const QString& text) -> std::optional<bool> {
                const QString t = text.trimmed();
                if (t.isEmpty()) return std::nullopt;
                return t.toLower() == QLatin1String("true");
            },
            [](const bool& visible) { return visible ? QStringLiteral("true") : QStringLiteral("false"); }};
}

struct Flags {
    Setting<bool> operacoes{localAppConfigBackend(),
                            QStringLiteral("ui_operacoes_valores_monetarios_visiveis"), true,
                            visibilityCodec()};
    Setting<bool> pedidos{localAppConfigBackend(), QStringLiteral("ui_pedidos_detalhe_totais_lucro_visiveis"),
                          true, visibilityCodec()};
    bool loaded = false;
};

Flags& flags() {
    static Flags f;
    return f;
}
}  // namespace

QCoro::Task<void> UiVisibilityPreferences::ensureLoaded() {
    // The flag goes up after both loads have finished, so isLoaded() does not answer true while
    // one is pending. If a load throws, the flag stays down and the next call tries again.
    if (flags().loaded) co_return;
    co_await flags().operacoes.load();
    co_await flags().pedidos.load();
    flags().loaded = true;
}

QCoro::Task<bool> UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(bool visible) {
    // With the load done first, a later ensureLoaded() returns at once instead of reading the file
    // again after the change.
    co_await ensureLoaded();
    co_return co_await flags().operacoes.set(visible);
}

QCoro::Task<bool> UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(bool visible) {
    co_await ensureLoaded();
    co_return co_await flags().pedidos.set(visible);
}

bool UiVisibilityPreferences::operacoesValoresMonetariosVisiveis() {
    return flags().operacoes.value();
}
bool UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis() {
    return flags().pedidos.value();
}
Setting<bool>& UiVisibilityPreferences::operacoesValoresMonetariosVisiveisSetting() {
    return flags().operacoes;
}
Setting<bool>& UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveisSetting() {
    return flags().pedidos;
}
bool UiVisibilityPreferences::isLoaded() {
    return flags().loaded;
}
void UiVisibilityPreferences::resetForTests() {
    flags().operacoes.unload();
    flags().pedidos.unload();
    // Without this, ensureLoaded() would return early and leave the unloaded settings unread.
    flags().loaded = false;
}

}  // namespace vk
