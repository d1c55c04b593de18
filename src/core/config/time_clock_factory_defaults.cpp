/*
 * Keeps four text settings in one shared object and offers each in two forms: its current text, or
 * the Setting itself by reference. Loading is a coroutine that awaits the settings one after
 * another. The text getters start no load themselves, so a caller that wants the stored values
 * awaits ensureLoaded() first.
 */
#include "core/config/time_clock_factory_defaults.h"

#include "core/config/setting.h"

namespace vk {

namespace time_clock_factory_defaults_detail {

// A blank stored text keeps the factory value: an emptied field must not lock the program out
// of every clock.
SettingCodec<QString> nonBlankCodec() {
    // Trimming happens on reading: a stored " abc " is read as "abc", and "   " counts as blank.
    // The writing half passes the text through unchanged.
    return {[](const QString& text) -> std::optional<QString> {
                const QString t = text.trimmed();
                if (t.isEmpty()) return std::nullopt;
                return t;
            },
            [](const QString& value) { return value; }};
}

// Each entry pairs a storage key with its fallback text. Renaming a key would leave a value saved
// under the old one unread.
struct Values {
    Setting<QString> usuarioIntegracao{localAppConfigBackend(),
                                       QStringLiteral("ponto_usuario_integracao_padrao"),
                                       QStringLiteral("izttxmta"), nonBlankCodec()};
    Setting<QString> senhaIntegracao{localAppConfigBackend(), QStringLiteral("ponto_senha_integracao_padrao"),
                                     QStringLiteral("580263"), nonBlankCodec()};
    Setting<QString> senhaWebFabrica{localAppConfigBackend(), QStringLiteral("ponto_evo_senha_web_padrao"),
                                     QStringLiteral("907080"), nonBlankCodec()};
    Setting<QString> senhaTecladoPadrao{localAppConfigBackend(), QStringLiteral("ponto_senha_teclado_padrao"),
                                        QStringLiteral("618427"), nonBlankCodec()};
};

// Built on the first call, so it does not depend on the order in which other files' statics are
// initialised. The references handed out stay valid until program exit.
Values& values() {
    static Values v;
    return v;
}

}  // namespace time_clock_factory_defaults_detail

// No flag cuts a repeated call short here: each call awaits load() on the four settings in turn.
QCoro::Task<void> TimeClockFactoryDefaults::ensureLoaded() {
    co_await time_clock_factory_defaults_detail::values().usuarioIntegracao.load();
    co_await time_clock_factory_defaults_detail::values().senhaIntegracao.load();
    co_await time_clock_factory_defaults_detail::values().senhaWebFabrica.load();
    co_await time_clock_factory_defaults_detail::values().senhaTecladoPadrao.load();
}

QString TimeClockFactoryDefaults::usuarioIntegracao() {
    return time_clock_factory_defaults_detail::values().usuarioIntegracao.value();
}
QString TimeClockFactoryDefaults::senhaIntegracao() {
    return time_clock_factory_defaults_detail::values().senhaIntegracao.value();
}
QString TimeClockFactoryDefaults::senhaWebFabrica() {
    return time_clock_factory_defaults_detail::values().senhaWebFabrica.value();
}
QString TimeClockFactoryDefaults::senhaTecladoPadrao() {
    return time_clock_factory_defaults_detail::values().senhaTecladoPadrao.value();
}

// Hands out the shared object itself, the same one that usuarioIntegracao() reads, not a copy.
Setting<QString>& TimeClockFactoryDefaults::usuarioIntegracaoSetting() {
    return time_clock_factory_defaults_detail::values().usuarioIntegracao;
}
Setting<QString>& TimeClockFactoryDefaults::senhaIntegracaoSetting() {
    return time_clock_factory_defaults_detail::values().senhaIntegracao;
}
Setting<QString>& TimeClockFactoryDefaults::senhaWebFabricaSetting() {
    return time_clock_factory_defaults_detail::values().senhaWebFabrica;
}
Setting<QString>& TimeClockFactoryDefaults::senhaTecladoPadraoSetting() {
    return time_clock_factory_defaults_detail::values().senhaTecladoPadrao;
}

// Covers the same four settings as ensureLoaded(). A setting added to Values needs a line in both,
// or its state carries over between tests.
void TimeClockFactoryDefaults::resetForTests() {
    time_clock_factory_defaults_detail::values().usuarioIntegracao.unload();
    time_clock_factory_defaults_detail::values().senhaIntegracao.unload();
    time_clock_factory_defaults_detail::values().senhaWebFabrica.unload();
    time_clock_factory_defaults_detail::values().senhaTecladoPadrao.unload();
}

}  // namespace vk
