#include "core/config/time_clock_factory_defaults.h"

#include "core/config/setting.h"

namespace vk {

namespace time_clock_factory_defaults_detail {

// A blank stored text keeps the factory value: an emptied field must not lock the program out
// of every clock.
SettingCodec<QString> nonBlankCodec() {
    return {[](const QString& text) -> std::optional<QString> {
                const QString t = text.trimmed();
                if (t.isEmpty()) return std::nullopt;
                return t;
            },
            [](const QString& value) { return value; }};
}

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

Values& values() {
    static Values v;
    return v;
}

}  // namespace time_clock_factory_defaults_detail

using time_clock_factory_defaults_detail::values;

QCoro::Task<void> TimeClockFactoryDefaults::ensureLoaded() {
    co_await values().usuarioIntegracao.load();
    co_await values().senhaIntegracao.load();
    co_await values().senhaWebFabrica.load();
    co_await values().senhaTecladoPadrao.load();
}

QString TimeClockFactoryDefaults::usuarioIntegracao() {
    return values().usuarioIntegracao.value();
}
QString TimeClockFactoryDefaults::senhaIntegracao() {
    return values().senhaIntegracao.value();
}
QString TimeClockFactoryDefaults::senhaWebFabrica() {
    return values().senhaWebFabrica.value();
}
QString TimeClockFactoryDefaults::senhaTecladoPadrao() {
    return values().senhaTecladoPadrao.value();
}

Setting<QString>& TimeClockFactoryDefaults::usuarioIntegracaoSetting() {
    return values().usuarioIntegracao;
}
Setting<QString>& TimeClockFactoryDefaults::senhaIntegracaoSetting() {
    return values().senhaIntegracao;
}
Setting<QString>& TimeClockFactoryDefaults::senhaWebFabricaSetting() {
    return values().senhaWebFabrica;
}
Setting<QString>& TimeClockFactoryDefaults::senhaTecladoPadraoSetting() {
    return values().senhaTecladoPadrao;
}

void TimeClockFactoryDefaults::resetForTests() {
    values().usuarioIntegracao.unload();
    values().senhaIntegracao.unload();
    values().senhaWebFabrica.unload();
    values().senhaTecladoPadrao.unload();
}

}  // namespace vk
