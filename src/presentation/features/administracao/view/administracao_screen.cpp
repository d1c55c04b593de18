/*
 * Builds a three-tab page from a snapshot of the signed-in user's rights. The constructor takes
 * the snapshot, makes the audit controller and the tab bar, then builds the body and queues the
 * first audit load. A change of rights, or a reset signalled by the tab helper, replaces the body
 * alone; the controller stays, with its state. Queued loads and returns to the audit tab both end
 * in tentarCarregarAuditoria, which checks the tab and the rights before it reloads.
 */
#include "presentation/features/administracao/view/administracao_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace administracao_screen_detail {

// Inclusive limit: a width of 768 is narrow, 769 is wide. The detail dialog compares with its own
// 768, so change both together.
constexpr int kLarguraEstreita = 768;

QWidget* recusa(const QString& texto) {
    auto* label = new QLabel(texto);
    label->setObjectName(QStringLiteral("administracaoSemPermissao"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace administracao_screen_detail

AdministracaoScreen::AdministracaoScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("administracaoScreen"));
    m_rights = currentRights();

    AuditoriaController::Services audit;
    audit.dataSource = m_services.audit;
    // Copied so that the lambda holds no pointer to the screen. It asks for the user at each call
    // instead of reading m_rights, and without a provider it passes no user.
    const std::function<std::optional<UserAccount>()> currentUser = m_services.currentUser;
    audit.canViewAudit = [currentUser] {
        return AccessControl::canViewAudit(currentUser ? currentUser() : std::nullopt);
    };
    audit.pickDate = m_services.pickDate;
    if (!audit.pickDate) {
        const QPointer<QWidget> self(this);
        audit.pickDate = ownedBy(
            self, [](auto self, QDate initial, QDate first, QDate last) -> OwnedTask<std::optional<QDate>> {
                co_return co_await pickDate(self, initial, first, last);
            });
    }
    // Child of the screen and not of the body, so a rebuild of the tabs keeps the loaded state.
    m_auditoria = new AuditoriaController(std::move(audit), this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tabRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_tabRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_tabBar = new QTabBar(m_tabRow);
    m_tabBar->setObjectName(QStringLiteral("administracaoAbas"));
    const QColor icone = themeOf(this).colors.onSurfaceVariant;
    // The order of these three tabs must match the builders in buildBody, and index 0 must stay
    // the audit tab, which the load checks rely on.
    m_tabBar->addTab(appIconNamed(QStringLiteral("fact_check"), icone, 18), QStringLiteral("Auditoria"));
    m_tabBar->addTab(appIconNamed(QStringLiteral("people"), icone, 18), QStringLiteral("Usuários"));
    m_tabBar->addTab(appIconNamed(QStringLiteral("security"), icone, 18), QStringLiteral("Perfis"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setDocumentMode(true);
    // A click picks the tab without taking the keyboard from the tab's fields.
    m_tabBar->setFocusPolicy(Qt::TabFocus);
    row->addStretch(1);
    row->addWidget(m_tabBar);
    row->addStretch(1);
    m_layout->addWidget(m_tabRow);
    // Applied outright because m_estreito already starts false: resizeEvent acts only on a change
    // of mode and would never set up a screen that opens wide.
    arrangeTabs(false);

    m_tabReset = new TabResetOnActivateMixin(this);
    buildBody();
    connect(m_tabReset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this, [this](int) { buildBody(); });
    m_tabReset->initTabResetOnActivate(m_tabBar);
    connect(m_tabBar, &QTabBar::currentChanged, this, &AdministracaoScreen::onTabChanged);
    agendarCargaInicial();
}

AdministracaoScreen::~AdministracaoScreen() = default;

AdministracaoScreen::Rights AdministracaoScreen::currentRights() const {
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    Rights r;
    r.viewAudit = AccessControl::canViewAudit(user);
    r.manageProfiles = AccessControl::canManageProfiles(user);
    r.isMaster = AccessControl::isMaster(user);
    r.createUsers = AccessControl::canCreateUsers(user);
    r.editUsers = AccessControl::canEditUsers(user);
    r.deleteUsers = AccessControl::canDeleteUsers(user);
    r.resetPasswords = AccessControl::canResetUserPassword(user);
    r.privilege = user ? user->privilegio : QString();
    return r;
}

void AdministracaoScreen::buildBody() {
    // Visited tabs of the previous body start afresh.
    if (m_body) {
        // The rebuild can start from a signal, so the old body is only hidden now and deleted once
        // control is back in the event loop; code of its widgets still on the stack ends on live
        // objects.
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    // Each tab scrolls as one when the window is shorter than it needs (the audit's filters on
    // their own lines over the list at a large scale); on a tall one its list takes what is left.
    const auto scrolled = [](QWidget* tab) -> QWidget* {
        auto* scroll = new PageScrollArea(Qt::Vertical);
        scroll->viewport()->setAutoFillBackground(false);
        // The area fills what it holds; the tab keeps the background it had.
        const bool filled = tab->autoFillBackground();
        scroll->setWidget(tab);
        tab->setAutoFillBackground(filled);
        return scroll;
    };
    // The builders read m_rights when they run, not now. sessionChanged rebuilds on every
    // difference, so a tab built later and one already open go by the same rights.
    m_body = new TabIndexedStackBody(m_tabBar,
                                     {[this, scrolled] { return scrolled(buildAuditoria()); },
                                      [this, scrolled] { return scrolled(buildUsuarios()); },
                                      [this, scrolled] { return scrolled(buildPerfis()); }},
                                     this);
    m_body->setObjectName(QStringLiteral("administracaoCorpo"));
    m_layout->addWidget(m_body, 1);
}

QWidget* AdministracaoScreen::buildAuditoria() {
    if (!m_rights.viewAudit)
        return administracao_screen_detail::recusa(
            QStringLiteral("Você não tem permissão para ver o histórico de alterações."));
    return new AuditoriaTab(*m_auditoria, m_services.abrirDetalhe);
}

QWidget* AdministracaoScreen::buildUsuarios() {
    UserListRights rights;
    rights.isMaster = m_rights.isMaster;
    rights.canEdit = m_rights.editUsers;
    rights.canRemove = m_rights.deleteUsers;
    rights.canResetPassword = m_rights.resetPasswords;
    rights.privilege = m_rights.privilege;
    rights.canCreate = m_rights.createUsers;
    return new UserManagementSettingsScreen(
        m_services.usersDataSource ? m_services.usersDataSource() : nullptr, rights);
}

QWidget* AdministracaoScreen::buildPerfis() {
    if (!m_rights.manageProfiles)
        return administracao_screen_detail::recusa(QStringLiteral("Sem permissão para gerenciar perfis."));
    return new PerfisPermissoesScreen(m_services.perfisDataSource ? m_services.perfisDataSource() : nullptr);
}

QWidget* AdministracaoScreen::tab(int index) const {
    auto* scroll = qobject_cast<QScrollArea*>(m_body ? m_body->builtTab(index) : nullptr);
    return scroll ? scroll->widget() : nullptr;
}

// Equal rights keep the body as it is, even when the user differs. A load is queued only if the
// controller reports none done or running and none is waiting: someone who opened the page without
// the audit right and then gains it gets a new body and the first load.
void AdministracaoScreen::sessionChanged() {
    const Rights rights = currentRights();
    if (rights != m_rights) {
        m_rights = rights;
        buildBody();
    }
    const AuditoriaState& s = m_auditoria->state();
    if (m_rights.viewAudit && !s.carregou && !s.carregando && !m_cargaAgendada) agendarCargaInicial();
}

void AdministracaoScreen::agendarCargaInicial() {
    if (m_cargaAgendada) return;
    m_cargaAgendada = true;
    // Runs after the constructor has returned to the event loop, and not at all if the screen is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { tentarCarregarAuditoria(); });
}

void AdministracaoScreen::tentarCarregarAuditoria() {
    // The flag stays set here: coming back to index 0 calls this again through onTabChanged, so
    // nothing needs queuing.
    if (m_tabBar->currentIndex() != 0) return;
    // The snapshot tells whether the tab shows the list or the refusal; the fresh check catches a
    // session that changed before sessionChanged ran.
    if (m_rights.viewAudit && currentRights().viewAudit) {
        m_auditoria->recarregar();
        return;
    }
    // A later change of session that grants the right schedules again.
    m_cargaAgendada = false;
}

void AdministracaoScreen::onTabChanged(int index) {
    if (index == 0) tentarCarregarAuditoria();
}

void AdministracaoScreen::arrangeTabs(bool estreito) {
    m_estreito = estreito;
    // Narrow: the tabs share the width with smaller labels; wide: the bar scrolls, centred.
    m_tabBar->setExpanding(estreito);
    m_tabBar->setUsesScrollButtons(!estreito);
    m_tabBar->setIconSize(estreito ? QSize(16, 16) : QSize(20, 20));
    QFont font = m_tabBar->font();
    font.setPixelSize(estreito ? 12 : 14);
    m_tabBar->setFont(font);
    auto* row = static_cast<QHBoxLayout*>(m_tabRow->layout());
    // Stretches go by position, so the row must keep spacer, bar, spacer. Narrow gives 0, 1, 0 and
    // the bar takes the row; wide gives 1, 0, 1 and the bar sits in the middle.
    row->setStretch(0, estreito ? 0 : 1);
    row->setStretch(1, estreito ? 1 : 0);
    row->setStretch(2, estreito ? 0 : 1);
}

void AdministracaoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool estreito = event->size().width() <= administracao_screen_detail::kLarguraEstreita;
    if (estreito != m_estreito) arrangeTabs(estreito);
}

}  // namespace vk
