#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class SalesLocalDataSource;

struct OfflineModeSettingsState {
    bool passwordDefined = false;
    bool restricted = false;  // as the switch shows it, until the card is saved
    bool revealPasswordDefined = false;
    bool loading = true;
    bool refreshing = false;
    bool savingRestricted = false;
    int pendingOrders = 0;
    int pendingPayees = 0;
    std::optional<QDateTime> catalogUpdatedAt;
    std::optional<QString> message;

    bool operator==(const OfflineModeSettingsState&) const = default;
};

// "Modo offline" of the settings: the offline password, restricted mode with its reveal
// password, the catalogue refresh and how much waits to be sent.
class OfflineModeSettingsController : public StateController<OfflineModeSettingsState> {
    Q_OBJECT
  public:
    struct Deps {
        SalesLocalDataSource* dataSource = nullptr;  // a new one for each refresh when null
        OfflineDatabase* store = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
    };

    explicit OfflineModeSettingsController(Deps deps, QObject* parent = nullptr);

    OwnedTask<void> loadMeta();
    // True when saved: the view empties both fields. Compared as typed.
    OwnedTask<bool> savePassword(QString password, QString confirm);
    void setRestrictedSwitch(bool on);
    OwnedTask<bool> saveRestrictedSettings(QString password, QString confirm);
    OwnedTask<void> refreshCatalog();

    // The restricted card's small hint.
    QString restrictedHint() const;

  private:
    OfflineDatabase& store() const;
    void setMessage(std::optional<QString> text);

    Deps m_deps;
};

}  // namespace vk
