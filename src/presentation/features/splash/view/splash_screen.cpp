/*
 * Draws the start-up state as one of two pages in the same layout, a progress line or a failure
 * with its buttons, and starts the controller once the window has been painted. The buttons call
 * the controller, whose state changes come back through refresh(), the one place that chooses the
 * page and fills the failure texts. The start is requested by the first paint or by a one-second
 * timer, whichever comes first.
 */
#include "presentation/features/splash/view/splash_screen.h"

#include "core/theme/contrast.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/widgets/connectivity_icon.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

SplashScreen::SplashScreen(AuthController& auth, SplashController::ConnectivityCheck check, QWidget* parent)
    : QWidget(parent), m_controller(new SplashController(auth, std::move(check), this)) {
    m_controller->setOfflineEntry(offlineEntryHookFor(this), [this](const QString& text) {
        // The offline entry may report after the page has been left; its message is then dropped.
        if (isVisible()) SnackBar::show(this, text);
    });
    auto* outer = new QVBoxLayout(this);

    m_progressPage = new QWidget(this);
    auto* progress = new QVBoxLayout(m_progressPage);
    progress->addStretch();
    auto* bar = new QProgressBar(m_progressPage);
    bar->setObjectName(QStringLiteral("splashProgress"));
    // An equal minimum and maximum of 0 turns a QProgressBar into a busy indicator, as start-up
    // has no measurable progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(240);
    progress->addWidget(bar, 0, Qt::AlignHCenter);
    auto* starting = new QLabel(QStringLiteral("Inicializando Varkendal..."), m_progressPage);
    starting->setObjectName(QStringLiteral("splashStartingText"));
    starting->setAlignment(Qt::AlignCenter);
    progress->addWidget(starting);
    progress->addStretch();
    outer->addWidget(m_progressPage);

    m_failurePage = new QWidget(this);
    auto* failure = new QVBoxLayout(m_failurePage);
    failure->setContentsMargins(24, 0, 24, 0);
    failure->setSpacing(12);
    failure->addStretch();
    // Symbol and colour here are only initial values; refresh() sets both before a failure becomes
    // readable.
    m_icon = new ConnectivityIcon(ConnectivityIcon::Symbol::cloudOff, Qt::red, 56, m_failurePage);
    failure->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = new QLabel(m_failurePage);
    m_title->setObjectName(QStringLiteral("splashFailureTitle"));
    m_title->setProperty("vkText", QStringLiteral("titleMedium"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    // The weight is given here as well as in the font, because in Qt a style sheet's font settings
    // take precedence over setFont().
    m_title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    failure->addWidget(m_title);
    m_message = new QLabel(m_failurePage);
    m_message->setObjectName(QStringLiteral("splashFailureMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    failure->addWidget(m_message);
    m_retry = new QPushButton(QStringLiteral("Tentar novamente"), m_failurePage);
    m_retry->setProperty("vkButton", QStringLiteral("filled"));
    failure->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_offline = new QPushButton(QStringLiteral("Usar modo offline"), m_failurePage);
    m_offline->setProperty("vkButton", QStringLiteral("outlined"));
    failure->addWidget(m_offline, 0, Qt::AlignHCenter);
    failure->addStretch();
    outer->addWidget(m_failurePage);

    connect(m_retry, &QPushButton::clicked, m_controller, &SplashController::retryNow);
    connect(m_offline, &QPushButton::clicked, m_controller, &SplashController::enterOffline);
    connect(m_controller, &SplashController::stateChanged, this, &SplashScreen::refresh);
    // No stateChanged has arrived yet, so this first call hides the failure page; otherwise both
    // pages would be visible.
    refresh();
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is shown anew, but the fallback timer belongs to
    // the first one only.
    if (m_shown) return;
    m_shown = true;
    // The start-up (the stored session, read through the keychain) begins once the page is
    // painted; shown, a window on a display is painted only when the display says it is mapped,
    // after the next turn of the event loop. One never painted (minimized at once) starts a
    // second later.
    QTimer::singleShot(1000, this, &SplashScreen::startOnce);
}

bool SplashScreen::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The zero timer lets the paint finish before start-up work begins. m_shown excludes paints of
    // a hidden widget, such as those made by grab().
    if (event->type() == QEvent::Paint && m_shown && !m_started)
        QTimer::singleShot(0, this, &SplashScreen::startOnce);
    return handled;
}

void SplashScreen::startOnce() {
    // Several paints and the fallback timer can each have queued a call; the first one wins.
    if (m_started) return;
    m_started = true;
    m_controller->start();
}

void SplashScreen::refresh() {
    const SplashController::State& s = m_controller->state();
    const bool failed = s.failureShown();
    m_progressPage->setVisible(!failed);
    m_failurePage->setVisible(failed);
    if (!failed) return;
    // An empty failureKind compares unequal, so a failure without a kind gets the cloud symbol and
    // the error colour.
    const bool noInternet = s.failureKind == ConnectivityKind::noInternet;
    const ResolvedTheme theme = themeOf(this);
    // Neutral in the black-and-white look; the message keeps the icon's hue, made dark or light
    // enough to be read on the page (orange on white is not).
    const QColor colour = MonochromeVisual::monoStatusColor(
        theme, noInternet ? ConnectivityIcon::warningOrange() : theme.colors.error);
    m_icon->setSymbol(noInternet ? ConnectivityIcon::Symbol::wifiOff : ConnectivityIcon::Symbol::cloudOff,
                      colour);
    m_title->setVisible(s.failureTitle.has_value());
    m_title->setText(s.failureTitle.value_or(QString()));
    m_message->setText(s.failureMessage.value_or(QString()));
    m_message->setStyleSheet(
        QStringLiteral("color: %1;").arg(readableOn(colour, theme.components.scaffoldBackground).name()));
    // An automatic retry runs with the failure still on screen. Both buttons are disabled
    // meanwhile, matching the controller, which ignores them while running.
    m_retry->setEnabled(!s.running);
    m_offline->setVisible(s.offersOfflineEntry());
    m_offline->setEnabled(!s.running);
}

}  // namespace vk
