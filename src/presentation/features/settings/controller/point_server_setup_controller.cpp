#include "presentation/features/settings/controller/point_server_setup_controller.h"
#include "core/async/owned_task.h"

#include "core/config/points_preferences.h"
#include "core/navigation/navigator.h"
#include "utils/user_action.h"

#include <QPointer>

namespace vk {

PointServerSetupController::PointServerSetupController(QObject* parent)
    : StateController(PointServerSetupState{}, parent) {}

OwnedTask<void> PointServerSetupController::load() {
    const std::optional<QVariantMap> config = co_await PointsPreferences::loadPointServerConfig();
    const QString hostKey = QStringLiteral("host");
    const QString portKey = QStringLiteral("port");
    const bool hasHost = config && config->contains(hostKey) && !config->value(hostKey).isNull();
    const bool hasPort = config && config->contains(portKey) && !config->value(portKey).isNull();
    update([&](PointServerSetupState& s) {
        s.host = hasHost ? config->value(hostKey).toString() : QStringLiteral("127.0.0.1");
        s.port = hasPort ? config->value(portKey).toString() : QString::number(kDefaultPort);
        s.loaded = true;
    });
}

void PointServerSetupController::setHost(const QString& host) {
    update([&](PointServerSetupState& s) { s.host = host; });
}

void PointServerSetupController::setPort(const QString& port) {
    update([&](PointServerSetupState& s) { s.port = port; });
}

OwnedTask<void> PointServerSetupController::save() {
    if (state().saving) co_return;
    const QString host = state().host.trimmed();
    bool ok = false;
    int port = state().port.trimmed().toInt(&ok);
    if (!ok) port = kDefaultPort;
    if (host.isEmpty()) {
        Q_EMIT notice(QStringLiteral("Informe o IP do computador principal"));
        co_return;
    }
    update([](PointServerSetupState& s) { s.saving = true; });
    const std::optional<QString> failure =
        co_await runUserAction(PointsPreferences::savePointServerConfig(host, port),
                               QStringLiteral("Nao foi possivel salvar a configuracao."));
    if (failure) {
        Q_EMIT notice(*failure);
    } else {
        Q_EMIT notice(QStringLiteral("Configuração salva"));
        if (Navigator* navigator = Navigator::instance()) navigator->go(QStringLiteral("/login"));
    }
    update([](PointServerSetupState& s) { s.saving = false; });
}

}  // namespace vk
