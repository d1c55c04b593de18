/*
 * Holds the page as a child and puts a banner above it or a dimming scrim with a card over it, as
 * the connection notice says. refresh() is the one place that turns the notice and m_busy into
 * what shows; notices, the start of a visible retry and the end of each retry lead there. It
 * builds the missing parts, fills them, runs the retry ticker and ends in layoutChildren(), which
 * places everything by hand. Leaving for offline use is a coroutine that must outlast the overlay.
 */
#include "presentation/widgets/connection_degraded_overlay.h"

#include "core/async/guarded_spawn.h"
#include "core/navigation/navigator.h"
#include "core/ui/snack_bar.h"
#include "offline/offline_access_launcher.h"
#include "presentation/widgets/connectivity_icon.h"

#include <algorithm>
#include <functional>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace {

const QColor kAccentRed(0xFF, 0x52, 0x52);

// A range of 0 to 0 makes the bar run without an end value. It starts hidden; refresh() shows it
// while a retry runs.
QProgressBar* busyIndicator(QWidget* parent, int size) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(size, size);
    bar->hide();
    return bar;
}

}  // namespace

// The connection is kept as a plain pointer and not owned; the page, when there is one, becomes a
// child of the overlay.
ConnectionDegradedOverlay::ConnectionDegradedOverlay(ConnectionFace& connection, Services services,
                                                     QWidget* page, QWidget* parent)
    : QWidget(parent), m_connection(&connection), m_services(std::move(services)), m_page(page) {
    if (m_page) m_page->setParent(this);

    m_connection->watchConnection(this, [this] { refresh(); });
    // The connection may already be unstable or lost at this point, so its present notice is read
    // once without waiting for a change.
    refresh();
}

// Builds the banner if need be, hence the const_cast; a banner made this way stays hidden until
// refresh() finds a notice for it.
QFrame* ConnectionDegradedOverlay::banner() const {
    const_cast<ConnectionDegradedOverlay*>(this)->ensureBanner();
    return m_banner;
}

// Returns the scrim that covers the page, with the card frame inside it, not the frame alone.
QWidget* ConnectionDegradedOverlay::card() const {
    const_cast<ConnectionDegradedOverlay*>(this)->ensureCard();
    return m_scrim;
}

// Does nothing after the first call, so refresh() can call it each time. The message text and the
// choice between buttons and progress bar are left to refresh().
void ConnectionDegradedOverlay::ensureBanner() {
    if (m_banner) return;
    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("connectionBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    m_banner->setStyleSheet(
        QStringLiteral("#connectionBanner { background-color: #FFF3E0; border-bottom: 1px solid #FFB74D; }"
                       "#connectionBanner QLabel { color: #4E342E; }"));
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(12, 4, 8, 4);
    banner->addWidget(new ConnectivityIcon(ConnectivityIcon::Symbol::signalBroken,
                                           ConnectivityIcon::warningOrange(), 18, m_banner));
    m_bannerMessage = new QLabel(m_banner);
    m_bannerMessage->setObjectName(QStringLiteral("connectionBannerMessage"));
    m_bannerMessage->setWordWrap(true);
    banner->addWidget(m_bannerMessage, 1);
    m_bannerBusy = busyIndicator(m_banner, 16);
    banner->addWidget(m_bannerBusy);
    m_bannerTest = new QPushButton(QStringLiteral("Testar"), m_banner);
    m_bannerTest->setProperty("vkButton", QStringLiteral("text"));
    banner->addWidget(m_bannerTest);
    m_bannerDismiss = new QToolButton(m_banner);
    m_bannerDismiss->setObjectName(QStringLiteral("connectionBannerDismiss"));
    m_bannerDismiss->setText(QStringLiteral("×"));
    m_bannerDismiss->setToolTip(QStringLiteral("Dispensar"));
    banner->addWidget(m_bannerDismiss);

    connect(m_bannerTest, &QPushButton::clicked, this, [this] { retry(); });
    // Does not hide the banner itself: it goes when a refresh reads a notice that is no longer
    // unstable.
    connect(m_bannerDismiss, &QToolButton::clicked, this, [this] { m_connection->connectionRecovered(); });
    // Hidden before the layout pass, so that no strip is taken from the page yet.
    m_banner->hide();
    layoutChildren();
}

// Like ensureBanner(), builds once and leaves the result hidden and without its title and message.
void ConnectionDegradedOverlay::ensureCard() {
    if (m_scrim) return;
    m_scrim = new QWidget(this);
    m_scrim->setObjectName(QStringLiteral("connectionScrim"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    // An alpha of 89 out of 255 dims the page by about 35%.
    m_scrim->setStyleSheet(QStringLiteral("#connectionScrim { background-color: rgba(0, 0, 0, 89); }"));
    auto* scrim = new QVBoxLayout(m_scrim);
    m_card = new QFrame(m_scrim);
    m_card->setObjectName(QStringLiteral("connectionCard"));
    m_card->setProperty("vkRole", QStringLiteral("card"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setMaximumWidth(380);
    scrim->addWidget(m_card, 0, Qt::AlignCenter);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(24, 24, 24, 24);
    card->setSpacing(10);
    m_cardIcon = new ConnectivityIcon(ConnectivityIcon::Symbol::cloudOff, kAccentRed, 48, m_card);
    card->addWidget(m_cardIcon, 0, Qt::AlignHCenter);
    m_cardTitle = new QLabel(m_card);
    m_cardTitle->setObjectName(QStringLiteral("connectionCardTitle"));
    m_cardTitle->setAlignment(Qt::AlignCenter);
    m_cardTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 18px;"));
    card->addWidget(m_cardTitle);
    m_cardMessage = new QLabel(m_card);
    m_cardMessage->setObjectName(QStringLiteral("connectionCardMessage"));
    m_cardMessage->setAlignment(Qt::AlignCenter);
    m_cardMessage->setWordWrap(true);
    card->addWidget(m_cardMessage);
    m_cardHint = new QLabel(m_card);
    m_cardHint->setObjectName(QStringLiteral("connectionCardHint"));
    m_cardHint->setAlignment(Qt::AlignCenter);
    m_cardHint->setWordWrap(true);
    m_cardHint->setProperty("vkText", QStringLiteral("bodySmall"));
    card->addWidget(m_cardHint);
    m_cardBusy = busyIndicator(m_card, 28);
    card->addWidget(m_cardBusy, 0, Qt::AlignHCenter);
    m_cardRetry = new QPushButton(QStringLiteral("Tentar novamente"), m_card);
    m_cardRetry->setProperty("vkButton", QStringLiteral("filled"));
    card->addWidget(m_cardRetry);
    m_cardOffline = new QPushButton(QStringLiteral("Usar modo offline"), m_card);
    m_cardOffline->setProperty("vkButton", QStringLiteral("outlined"));
    card->addWidget(m_cardOffline);

    connect(m_cardRetry, &QPushButton::clicked, this, [this] { retry(); });
    // Started without the overlay as context, unlike the retry, because the overlay may be gone
    // before the coroutine ends.
    connect(m_cardOffline, &QPushButton::clicked, this, [this] { spawn(enterOffline()); });
    m_scrim->hide();
    layoutChildren();
}

void ConnectionDegradedOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Runs after each resize, each refresh and each first build. The children stand in no layout of
// the overlay's own, so a change in the banner's text or visibility moves nothing until this is
// called.
void ConnectionDegradedOverlay::layoutChildren() {
    // The banner takes its own strip above the page instead of lying over it: the page's top
    // bar (the desk's "Menu" and title) stays in sight and in reach.
    const int bannerHeight = m_banner && !m_banner->isHidden() ? m_banner->heightForWidth(width()) : 0;
    // isHidden() looks at the banner's own flag, so the strip is reserved even before the overlay
    // itself is on screen. The larger height wins: with a hint of 40 and a wrapped message needing
    // 58, an overlay 600 high gives the page 542 from y = 58.
    const int strip =
        m_banner && !m_banner->isHidden() ? std::max(bannerHeight, m_banner->sizeHint().height()) : 0;
    if (m_page) m_page->setGeometry(0, strip, width(), std::max(0, height() - strip));
    if (m_banner) {
        m_banner->setGeometry(0, 0, width(), strip > 0 ? strip : m_banner->sizeHint().height());
        m_banner->raise();
    }
    if (m_scrim) {
        m_scrim->setGeometry(rect());
        // Raised after the banner, so the scrim lies on top of all the rest and takes the clicks
        // meant for the page.
        m_scrim->raise();
    }
}

void ConnectionDegradedOverlay::refresh() {
    const ConnectionNotice s = m_connection->connectionNotice();
    const bool degraded = s.lost;
    // A lost connection outranks an unstable one: with both set the card shows and the banner does
    // not.
    const bool showBanner = s.unstable && !degraded;
    // A notice without a kind is treated as a server failure, which also settles the icon, the
    // default title and the hint below.
    const ConnectivityKind kind = s.kind.value_or(ConnectivityKind::serverUnavailable);
    const bool noInternet = kind == ConnectivityKind::noInternet;

    if (showBanner || degraded) {
        // A ticker already running is left alone: refresh() also runs around every retry, and
        // starting it afresh each time could keep putting off the next try.
        if (!m_autoRetry.isActive()) {
            m_autoRetry.start(Clock::instance(), kAutoRetryMs, [this] {
                // Read again at each tick, since the notice may have changed since the ticker was
                // started.
                const ConnectionNotice now = m_connection->connectionNotice();
                if (!m_busy && (now.lost || now.unstable)) retry(true);
            });
        }
    } else {
        m_autoRetry.stop();
    }

    if (showBanner) ensureBanner();
    // Also hides a banner left from an earlier notice; one that was never built needs nothing.
    if (m_banner) m_banner->setVisible(showBanner);
    if (showBanner) {
        m_bannerMessage->setText(
            s.message.value_or(QStringLiteral("Conexao instavel. Voce pode continuar a operacao.")));
        m_bannerBusy->setVisible(m_busy);
        m_bannerTest->setVisible(!m_busy);
        m_bannerDismiss->setVisible(!m_busy);
    }

    if (degraded) ensureCard();
    if (m_scrim) m_scrim->setVisible(degraded);
    if (degraded) {
        m_cardIcon->setSymbol(
            noInternet ? ConnectivityIcon::Symbol::wifiOff : ConnectivityIcon::Symbol::cloudOff,
            noInternet ? ConnectivityIcon::warningOrange() : kAccentRed);
        const QString defaultTitle =
            noInternet ? QStringLiteral("Sem internet") : QStringLiteral("Servidor indisponivel");
        m_cardTitle->setText(s.title.value_or(defaultTitle));
        m_cardMessage->setText(s.message.value_or(
            QStringLiteral("Nao foi possivel manter a conexao com o servidor Varkendal.")));
        m_cardHint->setText(noInternet
                                ? QStringLiteral("Verifique Wi-Fi ou dados moveis e tente novamente.")
                                : QStringLiteral("Sua internet parece ok; aguardando o servidor voltar..."));
        m_cardBusy->setVisible(m_busy);
        m_cardRetry->setVisible(!m_busy);
        // Offered when no retry runs, the shell supplied an offline entry and the launcher allows
        // it for this kind of failure.
        m_cardOffline->setVisible(!m_busy && m_services.enterOffline &&
                                  OfflineAccessLauncher::shouldOfferOfflineEntry(kind));
    }
    // Comes last because the texts and visibility set above decide the height of the banner's
    // strip.
    layoutChildren();
}

void ConnectionDegradedOverlay::retry(bool silent) {
    // The ticker, the banner's button and the card's button all end up here, so a second try
    // cannot start over one still waiting.
    if (m_busy) return;
    m_busy = true;
    // Swaps the buttons for the progress bar at once; a silent retry skips this step but still
    // refreshes at the end.
    if (!silent) refresh();
    // Clears m_busy before refreshing, because refresh() reads it to bring the buttons back. The
    // retry's result is not used: what shows next follows from the notice.
    const auto done = [this] {
        m_busy = false;
        refresh();
    };
    // A failed retry ends the wait on screen too, then goes where unhandled failures go.
    spawn(
        this, m_connection->retryConnection(), [done](bool) { done(); },
        [done](const std::exception_ptr& failure) {
            done();
            reportUnhandledError(failure);
        });
}

OwnedTask<void> ConnectionDegradedOverlay::enterOffline() {
    // The overlay leaves with the shell once the session ends; the window it sat in stays and
    // carries the password dialog and the refusals.
    QPointer<QWidget> host = window();
    // This and the entry function are copied into locals because the overlay may be gone after the
    // logout; past that wait no member is touched.
    ConnectionFace* connection = m_connection;
    const auto enter = m_services.enterOffline;
    // Checked before the logout, so the session is not ended when there is no offline mode to
    // enter.
    if (!enter) co_return;
    co_await connection->logout();
    // The window can be closed during the logout, and then there is nowhere to ask for the
    // password.
    if (!host) co_return;
    // Named before the wait: GCC 12 releases the captures of a closure made inside an awaited
    // call twice, and the window's guard, released once too often, freed its tracking block
    // while the window still used it.
    std::function<void(const QString&)> say = [host](const QString& text) {
        if (host) SnackBar::show(host, text);
    };
    co_await enter(host, std::move(say));
}

}  // namespace vk
