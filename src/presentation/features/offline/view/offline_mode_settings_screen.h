#pragma once

#include "presentation/features/offline/controller/offline_mode_settings_controller.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace vk {

// "Modo offline": the offline password, restricted mode, the catalogue refresh and the two
// send screens with what waits in each.
class OfflineModeSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        OfflineModeSettingsController::Deps deps;
        QWidget* bell = nullptr;
        std::function<void()> onBack;
        // The two send screens; the real ones when not given.
        std::function<QCoro::Task<void>(QWidget*)> openPayees;
        std::function<QCoro::Task<void>(QWidget*)> openOrders;
    };

    explicit OfflineModeSettingsScreen(Services services, QWidget* parent = nullptr);

    OfflineModeSettingsController& controller() { return *m_controller; }
    QLineEdit* field(const QString& name) const;
    QPushButton* button(const QString& name) const;

  private:
    void refresh();
    void openAndReload(bool payees);

    Services m_services;
    OfflineModeSettingsController* m_controller = nullptr;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_passwordLine = nullptr;
    QCheckBox* m_restrictedSwitch = nullptr;
    QLabel* m_restrictedHint = nullptr;
    QPushButton* m_saveRestricted = nullptr;
    QLabel* m_catalogLine = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_payeesBadge = nullptr;
    QLabel* m_payeesSubtitle = nullptr;
    QLabel* m_ordersBadge = nullptr;
    QLabel* m_ordersSubtitle = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace vk
