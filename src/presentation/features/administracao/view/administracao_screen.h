#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/administracao/controller/auditoria_controller.h"
#include "presentation/features/administracao/view/auditoria_tab.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTabBar;
class QVBoxLayout;

namespace vk {

class PerfisDataSource;
class SalesAdminOps;
class TabIndexedStackBody;
class TabResetOnActivateMixin;
class UserManagementDataSource;

// The desk's administration view: "Auditoria" (the change history with its filters), "Usuários"
// and "Perfis", each shown by the current user's rights. Each tab is built the first time it is
// shown; coming back to the view starts again on "Auditoria", whose list loads again each time
// the tab is shown. The filters live as long as the view.
class AdministracaoScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        SalesAdminOps* audit = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        // A client for the users tab and one for the profiles tab, made when the tab is built.
        std::function<std::shared_ptr<UserManagementDataSource>()> usersDataSource;
        std::function<std::shared_ptr<PerfisDataSource>()> perfisDataSource;
        // The audit dates' picker (none: the program's calendar).
        AuditoriaController::DatePicker pickDate;
        // Opens an entry's detail (none: the program's detail dialog).
        AuditoriaTab::AbrirDetalhe abrirDetalhe;
    };

    explicit AdministracaoScreen(Services services, QWidget* parent = nullptr);
    ~AdministracaoScreen() override;

    QTabBar* tabBar() const { return m_tabBar; }
    TabIndexedStackBody* body() const { return m_body; }
    AuditoriaController& auditoria() const { return *m_auditoria; }
    // The tab at index once it was built, else null.
    QWidget* tab(int index) const;
    bool narrowLayout() const { return m_estreito; }

  public Q_SLOTS:
    // The signed-in user changed: the tabs follow the new rights.
    void sessionChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Rights {
        bool viewAudit = false;
        bool manageProfiles = false;
        bool isMaster = false;
        bool createUsers = false;
        bool editUsers = false;
        bool deleteUsers = false;
        bool resetPasswords = false;
        QString privilege;

        bool operator==(const Rights&) const = default;
    };
    Rights currentRights() const;
    void buildBody();
    QWidget* buildAuditoria();
    QWidget* buildUsuarios();
    QWidget* buildPerfis();
    void agendarCargaInicial();
    void tentarCarregarAuditoria();
    void onTabChanged(int index);
    void arrangeTabs(bool estreito);

    Services m_services;
    Rights m_rights;
    AuditoriaController* m_auditoria = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_tabRow = nullptr;
    QTabBar* m_tabBar = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    bool m_cargaAgendada = false;
    bool m_estreito = false;
};

}  // namespace vk
