#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/settings/state/point_server_setup_state.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// The steps of the point-server setup page: read the stored address of the main computer,
// keep what is typed, save it and go on to the login.
class PointServerSetupController : public StateController<PointServerSetupState> {
    Q_OBJECT
  public:
    static constexpr int kDefaultPort = 5002;

    explicit PointServerSetupController(QObject* parent = nullptr);

    // Fills the fields from the point configuration: the stored host and port, else
    // "127.0.0.1" and 5002.
    OwnedTask<void> load();
    void setHost(const QString& host);
    void setPort(const QString& port);
    // Checks the host, stores host and port (a port that is not a number becomes 5002), tells
    // "Configuração salva" and opens the login. A call while a save runs does nothing.
    OwnedTask<void> save();

  Q_SIGNALS:
    // A short message for the page to show (the snack bar).
    void notice(const QString& text);
};

}  // namespace vk
