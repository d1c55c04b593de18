#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "platform/stream_player.h"
#include "presentation/features/sales/controller/balanceiro_section_controller.h"
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QTabBar;

namespace vk {

class BalanceiroMarcacaoTab;
class SalesController;
class SalesLocalDataSource;
class SalesShellScreen;
class TabIndexedStackBody;
class TabResetOnActivateMixin;
class VarkenDialog;

// The weigher station ("Balanceiro"), the trading desk's weigher view: a centred progress while
// the live operation opens, then the tabs "Marcação Pesagens", "Entrada/Saída de carga" and
// "Operações finalizadas". Each tab body is built the first time it is shown; entering the view
// again brings back the first tab with fresh bodies. The second tab is a slot its module fills
// (Services::loadTab); without one it says so. The third is the finished operations panel.
class BalanceiroSection : public QWidget {
    Q_OBJECT
  public:
    // The load arrival and exit tab; it calls back after registering a load.
    using LoadTabFactory = std::function<QWidget*(std::function<void()> onLoadRegistered)>;

    struct Services {
        SalesController* sales = nullptr;            // the catalogue and the client names
        SalesLocalDataSource* dataSource = nullptr;  // the trading controller's when null
        std::function<qint64()> currentUserId;       // 0 without a logged-in user
        // The photos of a new item; the weigher's capture picker when empty.
        std::function<QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>>()> capturePhotos;
        // The players of the capture picker's live pictures; none: they say they cannot play.
        StreamPlayerFactory players;
        // The signed-in user, for the rights of the finished operations; none without one.
        std::function<std::optional<UserAccount>()> currentUser;
        // This computer's id; resolveMachineId when empty.
        std::function<QCoro::Task<QString>()> machineId;
        // The second tab's body; none shows that it is not available here.
        LoadTabFactory loadTab;
        // The finished operations' driver term; none offers no term.
        TermoCargaSaidaLauncher termoCargaSaida;
    };

    explicit BalanceiroSection(Services services, QWidget* parent = nullptr);
    ~BalanceiroSection() override;

    BalanceiroSectionController& controller() const { return *m_controller; }
    QTabBar* tabBar() const { return m_tabs; }
    // The marking tab as built now; null before it was first shown.
    BalanceiroMarcacaoTab* marcacaoTab() const;
    QWidget* progressView() const { return m_progress; }
    // "Operacao Finalizada" while it is open.
    VarkenDialog* finalizedDialog() const;

    void showMessage(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void rebuildBodies();
    OwnedTask<void> showFinalizedDialog(QString codigo, QString cliente, JsonObject operacao);
    OwnedTask<std::optional<QString>> chooseClient(ReadResult<QList<QString>> choices, QStringList top,
                                                   BalanceiroSectionController::Ui::ClientChoices reload);

    Services m_services;
    BalanceiroSectionController* m_controller = nullptr;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_tabsPage = nullptr;
    QTabBar* m_tabs = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    TabResetOnActivateMixin* m_reset = nullptr;
    QPointer<BalanceiroMarcacaoTab> m_marcacao;
    QPointer<VarkenDialog> m_finalizedDialog;
    bool m_started = false;
};

// The station for the desk's weigher view, over the desk's trading controller and session.
QWidget* createBalanceiroSection(SalesShellScreen* shell, BalanceiroSection::Services services,
                                 QWidget* parent = nullptr);

}  // namespace vk
