/*
 * Shows the right end of the sales top bar: tenant chip, server status, version, update button,
 * bell, user and logout. Signals from the session, the updater and the theme lead to refresh
 * methods that rewrite the widgets. What is visible depends on three shared values, whether a
 * tenant is known, whether the update part is wanted and how many optional groups are dropped,
 * which applyVisibility() combines. refit() chooses that number by comparing computed widths with
 * the real one, so a narrow bar loses whole groups before the update button is cut.
 */
#include "presentation/features/sales/widgets/sales_top_bar_cluster.h"

#include "core/async/guarded_spawn.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/state/sales_top_bar_state.h"
#include "presentation/widgets/app_icon.h"
#include "services/update/update_manager.h"
#include "utils/auth_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace sales_top_bar_cluster_detail {

// Resolved anew on each call from the settings and the system brightness, so callers need not keep
// a theme that could go stale.
ResolvedTheme currentTheme() {
    const ThemeSettings& settings = ThemeController::instance().state();
    return AppTheme::resolve(
        settings, AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness()));
}

// A 16 by 16 progress circle with a stroke of 2.
QIcon progressCircle(const QColor& color) {
    // A new pixmap has undefined content, so it is cleared before the arc is drawn.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, and negative spans run clockwise. This one
    // starts at 12 o'clock and covers three quarters, ending at 9 o'clock. The rectangle is inset
    // by 2 so that the stroke, which reaches 1 beyond it, is not clipped.
    painter.drawArc(QRectF(2, 2, 12, 12), 90 * 16, -270 * 16);
    return QIcon(pixmap);
}

// The switch has no default, so a compiler can warn when an enumerator is added; the return after
// it covers a value outside the enum.
AppIcon iconFor(UpdateActionKind kind) {
    switch (kind) {
        case UpdateActionKind::critical:
            return AppIcon::block;
        case UpdateActionKind::ready:
            return AppIcon::download;
        case UpdateActionKind::upToDate:
            return AppIcon::checkCircle;
        case UpdateActionKind::unverified:
            return AppIcon::cloudOff;
    }
    return AppIcon::checkCircle;
}

AppIcon statusIcon(ServerStatusKind kind) {
    switch (kind) {
        case ServerStatusKind::unknown:
            return AppIcon::cloud;
        case ServerStatusKind::online:
            return AppIcon::cloudDone;
        case ServerStatusKind::offline:
            return AppIcon::cloudOff;
    }
    return AppIcon::cloud;
}

// The name has to be the label's object name, or the selector matches nothing. Colours are written
// with their alpha: without it Qt::transparent would come out as solid black.
QString pillStyle(const QString& name, const QColor& background, const QColor& border, const QColor& text) {
    return QStringLiteral(
               "QLabel#%4 { background: %1; border: 1px solid %2; border-radius: 12px; color: %3; "
               "padding: 3px 10px; font-size: 12px; font-weight: 600; }")
        .arg(background.name(QColor::HexArgb), border.name(QColor::HexArgb), text.name(QColor::HexArgb),
             name);
}

}  // namespace sales_top_bar_cluster_detail

// The session, navigator and updater are held by reference and have to outlive this widget. The
// constructor builds the row from left to right, connects the signals and then fills the widgets
// from the current state.
SalesTopBarCluster::SalesTopBarCluster(AuthController& auth, Navigator& navigator, UpdateManager& updates,
                                       Services services, QWidget* parent)
    : QWidget(parent),
      m_auth(auth),
      m_navigator(navigator),
      m_updates(updates),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("salesTopBarCluster"));
    // A service left out by the caller gets its default here, before the first refresh needs it.
    // The version is tested for null, so an empty string that is not null is kept.
    if (!m_services.resolveTenantCode)
        m_services.resolveTenantCode = [] { return AuthPreferences::resolveTenantDisplayCode(); };
    if (m_services.version.isNull()) m_services.version = UpdateManager::appVersion();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // One inner widget holds everything, so refreshUser() can hide the whole content when nobody
    // is logged in while the cluster itself stays in the bar.
    m_row = new QWidget;
    outer->addWidget(m_row);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Given more than it needs, the cluster keeps to the bar's right edge.
    row->addStretch(1);

    m_tenantChip = new QLabel;
    m_tenantChip->setObjectName(QStringLiteral("tenantChip"));
    row->addWidget(m_tenantChip, 0, Qt::AlignVCenter);
    // Takes the chip's place when there is no tenant code; the two are not shown together.
    m_tenantGap = new QWidget;
    m_tenantGap->setFixedWidth(8);
    row->addWidget(m_tenantGap);

    m_statusIcon = new QLabel;
    m_statusIcon->setObjectName(QStringLiteral("serverStatusIcon"));
    row->addWidget(m_statusIcon, 0, Qt::AlignVCenter);

    m_versionBadge = new QLabel;
    m_versionBadge->setObjectName(QStringLiteral("versionBadge"));
    row->addWidget(m_versionBadge, 0, Qt::AlignVCenter);

    // Keeps the countdown under the button, so both are hidden as one and count as one part in
    // widthFor().
    m_updateColumn = new QWidget;
    auto* column = new QVBoxLayout(m_updateColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_updateAction = new QPushButton;
    m_updateAction->setObjectName(QStringLiteral("updateAction"));
    m_updateAction->setMinimumHeight(36);
    m_updateAction->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_updateAction, 0, Qt::AlignRight);
    m_countdown = new QLabel;
    m_countdown->setObjectName(QStringLiteral("criticalCountdown"));
    m_countdown->setFixedWidth(320);
    m_countdown->setAlignment(Qt::AlignCenter);
    m_countdown->setWordWrap(true);
    m_countdown->setStyleSheet(QStringLiteral(
        "QLabel#criticalCountdown { background: #D32F2F; border: 1.2px solid #B71C1C; border-radius: 8px; "
        "color: white; font-weight: bold; font-size: 12px; padding: 6px; }"));
    m_countdown->hide();
    column->addWidget(m_countdown, 0, Qt::AlignRight);
    row->addWidget(m_updateColumn, 0, Qt::AlignVCenter);
    connect(m_updateAction, &QPushButton::clicked, this, &SalesTopBarCluster::pressUpdate);

    // An empty layout that holds the bell's place between the update column and the user until
    // setBell() fills it.
    m_bellSlot = new QHBoxLayout;
    m_bellSlot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_bellSlot);

    m_personIcon = new QLabel;
    m_personIcon->setObjectName(QStringLiteral("personIcon"));
    row->addWidget(m_personIcon, 0, Qt::AlignVCenter);
    // The name, then the login as a superscript: smaller, raised 2 pixels, at the top of the line.
    auto* userBlock = new QWidget;
    auto* userRow = new QHBoxLayout(userBlock);
    userRow->setContentsMargins(0, 0, 0, 0);
    userRow->setSpacing(3);
    m_user = new QLabel;
    m_user->setObjectName(QStringLiteral("userBlock"));
    // Plain text shows a name as it was entered, even if it contains characters that look like
    // markup.
    m_user->setTextFormat(Qt::PlainText);
    userRow->addWidget(m_user, 0, Qt::AlignVCenter);
    m_login = new QLabel;
    m_login->setObjectName(QStringLiteral("userLogin"));
    m_login->setTextFormat(Qt::PlainText);
    // The bottom margin makes the label's box taller than its text, which lifts the text by those
    // 2 pixels.
    m_login->setContentsMargins(0, 0, 0, 2);
    QFont loginFont = m_login->font();
    loginFont.setPixelSize(11);
    loginFont.setWeight(QFont::DemiBold);
    m_login->setFont(loginFont);
    userRow->addWidget(m_login, 0, Qt::AlignTop);
    row->addWidget(userBlock, 0, Qt::AlignVCenter);

    m_logout = new QToolButton;
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setToolTip(QStringLiteral("Sair"));
    m_logout->setAccessibleName(QStringLiteral("Sair"));
    m_logout->setAutoRaise(true);
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setMinimumSize(kMinIconButtonSide, kMinIconButtonSide);
    row->addWidget(m_logout, 0, Qt::AlignVCenter);
    connect(m_logout, &QToolButton::clicked, this, &SalesTopBarCluster::logout);

    connect(&m_updates, &UpdateManager::stateChanged, this, &SalesTopBarCluster::refreshUpdater);
    connect(&m_updates, &UpdateManager::message, this, [this](const QString& text) {
        // A hidden cluster stays quiet, so the message does not pop up for a bar the user cannot
        // see.
        if (isVisible()) SnackBar::show(this, text);
    });
    connect(&m_auth, &AuthController::stateChanged, this, [this] {
        refreshUser();
        refreshTenant();
        // The connection lost or back: the cloud and the update action follow at once.
        refreshUpdater();
    });
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this,
            &SalesTopBarCluster::applyLook);
    // The signals report later changes only, so the starting state is drawn here.
    applyLook();
    refreshUser();
    refreshTenant();
}

// Takes the first bell only; a null pointer or a second call changes nothing.
void SalesTopBarCluster::setBell(QWidget* bell) {
    if (!bell || m_hasBell) return;
    m_hasBell = true;
    m_bellSlot->addWidget(bell);
}

// Computes the width the row would need with the first `dropped` groups gone. It does not look at
// what is visible now, so refit() can test a level without applying it. Level 1 drops the chip or
// its gap, level 2 the status icon and the version, level 3 the person icon and the user block.
// The update column, the bell and the logout button are not dropped. The conditions here have to
// match those in applyVisibility().
int SalesTopBarCluster::widthFor(int dropped) const {
    QList<const QWidget*> shown;
    if (dropped < 1) shown << (m_tenantShows ? static_cast<const QWidget*>(m_tenantChip) : m_tenantGap);
    if (m_showsUpdateCluster && dropped < 2) shown << m_statusIcon << m_versionBadge;
    if (m_showsUpdateCluster) shown << m_updateColumn;
    if (dropped < 3) shown << m_personIcon << m_user->parentWidget();
    shown << m_logout;
    // What the row's layout gives each part: its hint, but never under its minimum (the gap
    // has no hint, only its fixed width; the logout button is wider than its icon asks).
    const auto laidOut = [](const QWidget* w) {
        const int hint = std::max(w->sizeHint().width(), w->minimumSizeHint().width());
        return std::clamp(hint, w->minimumWidth(), w->maximumWidth());
    };
    int width = 0;
    for (const QWidget* w : shown) width += laidOut(w);
    int parts = int(shown.size());
    // The bell sits in a nested layout and not in the list, so its width and its place in the
    // spacing are added separately.
    if (m_bellSlot->count() > 0) {
        width += m_bellSlot->sizeHint().width();
        ++parts;
    }
    // Spacing lies between the parts: 7 parts at 8 pixels add 48.
    return width + std::max(0, parts - 1) * m_row->layout()->spacing();
}

QSize SalesTopBarCluster::sizeHint() const {
    // The width is that of the full row even while groups are dropped. Reporting the reduced width
    // would keep the bar from ever giving back the room they need.
    const QSize own = QWidget::sizeHint();
    // Asks whether the row itself is hidden, not whether it is on screen, so the hint is also
    // right before the window is first shown.
    if (!m_row->isVisibleTo(this)) return own;
    return {widthFor(0), own.height()};
}

// Reports the width left after dropping kOptionalGroups groups, so the bar may shrink the cluster
// below its full width.
QSize SalesTopBarCluster::minimumSizeHint() const {
    const QSize own = QWidget::minimumSizeHint();
    if (!m_row->isVisibleTo(this)) return own;
    return {widthFor(kOptionalGroups), own.height()};
}

void SalesTopBarCluster::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refit();
}

// Finds the smallest level that fits, starting from 0 each time so that groups return when the bar
// widens. Say the parts are 90, 20, 100, 140, 18, 110 and 36 wide with 8 between them and no bell:
// level 0 needs 562, level 1 464 and level 2 328. At a width of 450 the loop stops at 2. If even
// the last level is too wide, it stays there.
void SalesTopBarCluster::refit() {
    int dropped = 0;
    while (dropped < kOptionalGroups && widthFor(dropped) > width()) ++dropped;
    // Stopping on an unchanged level also ends the cycle in which applyVisibility() asks for a new
    // layout and the layout resizes the cluster.
    if (dropped == m_dropped) return;
    m_dropped = dropped;
    applyVisibility();
}

// Applies the current flags and level without choosing a level itself; refit() does that.
void SalesTopBarCluster::applyVisibility() {
    m_tenantChip->setVisible(m_tenantShows && m_dropped < 1);
    m_tenantGap->setVisible(!m_tenantShows && m_dropped < 1);
    m_statusIcon->setVisible(m_showsUpdateCluster && m_dropped < 2);
    m_versionBadge->setVisible(m_showsUpdateCluster && m_dropped < 2);
    m_updateColumn->setVisible(m_showsUpdateCluster);
    m_personIcon->setVisible(m_dropped < 3);
    // Hides the block around both labels, so the name and the login come and go together.
    m_user->parentWidget()->setVisible(m_dropped < 3);
    // The hints depend on the flags used above, so the bar's layout is told to ask for them again.
    updateGeometry();
}

// Goes through refreshUpdater() and not just applyVisibility(), because the countdown and the fit
// depend on this flag too.
void SalesTopBarCluster::setShowsUpdateCluster(bool shows) {
    if (m_showsUpdateCluster == shows) return;
    m_showsUpdateCluster = shows;
    refreshUpdater();
}

// Runs at the start and on each theme change. The colours are fixed inside style sheets and
// pixmaps, so they have to be built again for a new theme.
void SalesTopBarCluster::applyLook() {
    namespace d = sales_top_bar_cluster_detail;
    const ResolvedTheme theme = d::currentTheme();
    const AppColorScheme& c = theme.colors;
    // A scheme may leave this colour unset; an invalid QColor would give a wrong background, so
    // the plain surface stands in.
    const QColor chipBackground = c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
    m_tenantChip->setStyleSheet(
        d::pillStyle(m_tenantChip->objectName(), chipBackground, c.outlineVariant, c.onSurface));
    m_versionBadge->setStyleSheet(
        d::pillStyle(m_versionBadge->objectName(), Qt::transparent, c.outlineVariant, c.onSurface));
    m_versionBadge->setText(QStringLiteral("Versão: ") + displayVersionShort(m_services.version));
    m_personIcon->setPixmap(appIconPixmap(AppIcon::person, c.onSurfaceVariant, 18, devicePixelRatioF()));
    m_logout->setIcon(appIcon(AppIcon::logout, c.onSurface, 20));
    m_logout->setIconSize(QSize(20, 20));
    refreshUpdater();
    refreshUser();
}

// A session that is authenticated but has no user yet counts as logged out: the row is hidden and
// the labels keep their old text until a user is there.
void SalesTopBarCluster::refreshUser() {
    const AuthState& session = m_auth.state();
    const bool loggedIn = session.isAuthenticated() && session.user.has_value();
    m_row->setVisible(loggedIn);
    if (!loggedIn) return;
    const UserAccount& user = *session.user;
    const QColor text = sales_top_bar_cluster_detail::currentTheme().colors.onSurface;
    m_user->setText(user.displayName());
    m_user->setStyleSheet(QStringLiteral("QLabel#userBlock { color: %1; }").arg(text.name()));
    m_login->setText(user.usuarioLogin);
    // The login uses the name's colour at 0.8 opacity, so it needs the colour form that includes
    // alpha.
    m_login->setStyleSheet(
        QStringLiteral("QLabel#userLogin { color: %1; }").arg(withOpacity(text, 0.8).name(QColor::HexArgb)));
    const QString profile = QStringLiteral("Perfil: ") + user.privilegio;
    m_user->setToolTip(profile);
    m_login->setToolTip(profile);
}

// Shows the tenant chip or its gap and looks the code up again on each session change. The number
// taken here marks this request: if a second call raises the ticket from 4 to 5 while the first
// still waits, the answer for 4 is ignored when it arrives.
void SalesTopBarCluster::refreshTenant() {
    const AuthState& session = m_auth.state();
    const quint64 ticket = ++m_tenantTicket;
    const auto apply = [this] {
        // No code and a code made of blanks are treated alike, and both lead to the gap.
        const QString code = m_tenantCode.value_or(QString()).trimmed();
        const bool shows = !code.isEmpty();
        m_tenantShows = shows;
        applyVisibility();
        if (shows)
            m_tenantChip->setText(QStringLiteral("▣ ") + AuthPreferences::formatTenantDisplayLabel(code));
    };
    // The ticket was already raised above, so a lookup still running cannot bring the chip back
    // after logout.
    if (!session.isAuthenticated()) {
        m_tenantCode.reset();
        apply();
        return;
    }
    // The code known so far stays on show while the new lookup runs, so the chip does not blink at
    // each session change.
    apply();
    spawn(
        this, m_services.resolveTenantCode(),
        [this, ticket, apply](std::optional<QString> code) {
            if (ticket != m_tenantTicket) return;
            m_tenantCode = code;
            apply();
        },
        [this, ticket, apply](std::exception_ptr) {
            // A late failure must not erase the code that a newer request has found.
            if (ticket != m_tenantTicket) return;
            m_tenantCode.reset();
            apply();
        });
}

// Redraws the server status, the update button and the countdown from the updater's state and the
// session's connection flags, then fits the row again. It runs when either source changes, and
// also from applyLook() because its icons carry theme colours.
void SalesTopBarCluster::refreshUpdater() {
    namespace d = sales_top_bar_cluster_detail;
    const UpdateUiState& s = m_updates.state();
    applyVisibility();

    const ResolvedTheme theme = d::currentTheme();
    // Lost (hard alert) or wavering (soft alert): either way the program's own requests just failed
    // to reach the server, so nothing on the bar says it is online or that the program is current.
    const AuthState& session = m_auth.state();
    const bool lost = session.isConnectionDegraded || session.isConnectionUnstable;
    const ServerStatusLook status = serverStatusLookFor(serverOnlineShown(s, lost));
    const QColor outline = theme.colors.outline.isValid() ? theme.colors.outline : theme.colors.onSurface;
    // A status may come without a colour of its own; it then takes the theme's outline, or the
    // text colour if that is unset.
    const QColor statusColor = status.color.value_or(outline);
    m_statusIcon->setPixmap(appIconPixmap(d::statusIcon(status.kind), statusColor, 19, devicePixelRatioF()));
    m_statusIcon->setToolTip(status.tooltip);
    m_statusIcon->setProperty("statusKind", static_cast<int>(status.kind));

    const UpdateActionLook look = updateActionLookFor(s, lost);
    m_updateAction->setText(look.label);
    m_updateAction->setEnabled(look.enabled);
    // While busy the progress circle takes the place of the icon that stands for the action's
    // kind.
    m_updateAction->setIcon(look.busy ? d::progressCircle(look.foreground)
                                      : appIcon(d::iconFor(look.kind), look.foreground, 18));
    m_updateAction->setProperty("busy", look.busy);
    // A disabled button keeps the colours of its current look, only faded: the background to 0.6
    // and the text to 0.8.
    m_updateAction->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px; "
                       "padding: 6px 16px; font-weight: 600; }"
                       "QPushButton:disabled { background: %3; color: %4; }")
            .arg(look.background.name(), look.foreground.name(QColor::HexArgb),
                 withOpacity(look.background, 0.6).name(QColor::HexArgb),
                 withOpacity(look.foreground, 0.8).name(QColor::HexArgb)) +
        // On the desk's top bar; the padding gives way to the ring.
        focusRingRule(QStringLiteral("QPushButton"), d::currentTheme().colors.surfaceContainerLow,
                      look.background, QStringLiteral("4px 14px"), 18));
    // The bold face of the sheet widens the text: the bar lays the action out again for the label
    // shown now, so no label ("Sem conexão", "Atualização crítica") is cut.
    m_updateAction->ensurePolished();
    m_updateAction->updateGeometry();
    m_updateColumn->updateGeometry();

    const std::optional<QString> countdown = criticalCountdownText(s);
    // The countdown needs both the update part to be wanted and a text to show; otherwise it takes
    // no room in the column.
    m_countdown->setVisible(m_showsUpdateCluster && countdown.has_value());
    if (countdown) {
        m_countdown->setText(*countdown);
        // Measured after the new text is set, because the wrapped height depends on it: a text
        // that needs 34 pixels gets at least 42.
        m_countdown->setMinimumHeight(m_countdown->heightForWidth(m_countdown->width()) + 8);
    }
    // A wider label may no longer fit beside the optional parts: they go before it is cut.
    refit();
}

// The choice is made from the updater's state at the moment of the press, not from the label
// shown: a ready update is applied, otherwise a check is started.
void SalesTopBarCluster::pressUpdate() {
    UpdateManager* updates = &m_updates;
    if (updates->state().hasReadyUpdate)
        spawn(this, updates->applyReadyUpdate());
    else
        spawn(this, updates->checkAndApplyNow());
}

// Goes to the start route whether the logout succeeds or throws, so a failed request does not keep
// the user on this page.
void SalesTopBarCluster::logout() {
    // The callbacks capture the navigator and not the cluster, as they need nothing else from it.
    Navigator* navigator = &m_navigator;
    spawn(
        this, m_auth.logout(), [navigator] { navigator->go(QStringLiteral("/")); },
        [navigator](std::exception_ptr) { navigator->go(QStringLiteral("/")); });
}

}  // namespace vk
