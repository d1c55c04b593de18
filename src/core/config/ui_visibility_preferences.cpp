#include "core/config/ui_visibility_preferences.h"

#include "core/config/local_app_config_store.h"

#include <QDebug>
#include <QString>

namespace vk {

namespace {
const QString kOperacoesKey = QStringLiteral("ui_operacoes_valores_monetarios_visiveis");
const QString kPedidosKey = QStringLiteral("ui_pedidos_detalhe_totais_lucro_visiveis");

struct Flags {
    bool operacoesValoresMonetarios = true;
    bool pedidosDetalheTotaisLucro = true;
    bool loaded = false;
};

Flags& flags() {
    static Flags f;
    return f;
}

QString storedText(bool visible) {
    return visible ? QStringLiteral("true") : QStringLiteral("false");
}

QCoro::Task<void> readFlag(QString key, bool* flag) {
    try {
        const std::optional<QString> stored = co_await LocalAppConfigStore::readString(key);
        if (!stored || stored->trimmed().isEmpty()) co_return;
        *flag = stored->trimmed().toLower() == QLatin1String("true");
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("UiVisibilityPreferences.ensureLoaded: ") + key +
                                  QLatin1String(" ") + QString::fromUtf8(e.what());
    }
}
}  // namespace

QCoro::Task<void> UiVisibilityPreferences::ensureLoaded() {
    if (flags().loaded) co_return;
    co_await readFlag(kOperacoesKey, &flags().operacoesValoresMonetarios);
    co_await readFlag(kPedidosKey, &flags().pedidosDetalheTotaisLucro);
    flags().loaded = true;
}

QCoro::Task<void> UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(bool visible) {
    co_await ensureLoaded();
    flags().operacoesValoresMonetarios = visible;
    co_await LocalAppConfigStore::writeString(kOperacoesKey, storedText(visible));
}

QCoro::Task<void> UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(bool visible) {
    co_await ensureLoaded();
    flags().pedidosDetalheTotaisLucro = visible;
    co_await LocalAppConfigStore::writeString(kPedidosKey, storedText(visible));
}

bool UiVisibilityPreferences::operacoesValoresMonetariosVisiveis() {
    return flags().operacoesValoresMonetarios;
}
bool UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis() {
    return flags().pedidosDetalheTotaisLucro;
}
bool UiVisibilityPreferences::isLoaded() {
    return flags().loaded;
}
void UiVisibilityPreferences::resetForTests() {
    flags() = Flags{};
}

}  // namespace vk
