/*
 * Builds the sign-in page and keeps it in step with LoginController. Typed text, the remember box
 * and the buttons go to the controller's setters and actions; its stateChanged comes back through
 * refresh, which redraws the form, banner, error and buttons from LoginState, while
 * credentialsFilled alone writes text into the fields. The controller's start waits for the first
 * paint: showEvent arms it once and paintEvent queues it. Keyboard focus is decided in one place,
 * placeFirstFocus, which showEvent, refresh and fillFromController call after their own work.
 */
#include "presentation/features/auth/view/login_screen_mobile.h"

#include "core/async/spawn.h"
#include "core/theme/theme_controller.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/auth/view/portal_page_frame.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/offline/widgets/offline_post_login_prompt_dialogs.h"
#include "presentation/widgets/connectivity_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace {

const QColor kAccentGreen(0x4C, 0xD9, 0x64);
const QColor kLightRed(0xFF, 0x8A, 0x80);
const QColor kErrorRed(0xE5, 0x39, 0x35);
// This and the card's green repeat the #0B2E1C and #123D27 written in applyPageSheet. The focus
// rings are worked out against these constants, so a background changed in only one of the two
// places leaves rings chosen for the wrong colour.
const QColor kPageGreen(0x0B, 0x2E, 0x1C);
const QColor kCardGreen(0x12, 0x3D, 0x27);

// The label starts hidden, so it takes no room under its field until validateForm shows it.
QLabel* fieldError(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(kLightRed.name()));
    label->hide();
    return label;
}

}  // namespace

// Builds the whole sheet again from the current look. It runs once in the constructor and then on
// every ThemeController change, since the ring and button colours depend on the look while the
// page's greens do not.
void LoginScreenMobile::applyPageSheet() {
    const QString sheet =
        QStringLiteral(
            "#loginPage { background-color: #0B2E1C; }"
            "#loginCard { background-color: #123D27; border: 2px solid #2E7D4F; border-radius: 16px; }"
            // The card is dark green in every look: its texts are light whatever the palette says.
            "#loginCard QLabel, #loginCard QCheckBox { color: #E8F5E9; }"
            "#loginCard QLineEdit { border: 1px solid #2E7D4F; border-radius: 8px; padding: 8px;"
            " background-color: #FFFFFF; color: #102A1C; selection-background-color: #2E7D4F;"
            " selection-color: #FFFFFF; }"
            "#loginCard QLineEdit:focus { border: 2px solid #69F0AE; }"
            "#loginCard QPushButton[vkButton=\"text\"] {"
            " color: #69F0AE; background: transparent; border: none; }")
        // The rings read against the page's and the card's greens, not against the window's
        // colour the application's rings are chosen for (the card's rules come last: they win
        // inside it).
        + themeOf(this).focusRingSheet(QStringLiteral("#loginPage"), kPageGreen) +
        themeOf(this).focusRingSheet(QStringLiteral("#loginCard"), kCardGreen) +
        portalCardFilledButtons(QStringLiteral("#loginCard"), kCardGreen, this);
    // Setting a style sheet makes Qt style the page and its children again, so a theme change that
    // yields the same text is dropped here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

// The order matters at the end: the widgets exist before the signals are connected, and refresh
// comes last because it touches nearly all of them.
LoginScreenMobile::LoginScreenMobile(AuthController& auth, LoginController::PendingRoute pending,
                                     LoginController::ConnectivityCheck check,
                                     LoginController::CredentialsConfirmation confirm,
                                     OfflinePendingCounts pendingCounts, QWidget* parent)
    : QWidget(parent),
      m_controller(
          new LoginController(auth, std::move(pending), std::move(check), std::move(confirm), this)) {
    m_controller->setOfflineEntry(offlineEntryHookFor(this));
    // Over the window, not the page: the router replaces the login page once the session opens,
    // so by the time the prompt runs the page may be gone and the window in front takes it.
    m_controller->setPostLoginPrompt([page = QPointer<QWidget>(this), pendingCounts]() -> QCoro::Task<void> {
        // The QPointer turns null once the page is destroyed, so the lambda may run after that; it
        // then falls back to the active window, which Qt reports as null when the application has
        // none in front.
        return showOfflinePostLoginSyncPrompt(page ? page->window() : QApplication::activeWindow(),
                                              pendingCounts);
    });
    setObjectName(QStringLiteral("loginPage"));
    setAttribute(Qt::WA_StyledBackground);
    applyPageSheet();
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this,
            &LoginScreenMobile::applyPageSheet);

    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("loginCard"));
    // Only the limit before the first resize; resizeEvent then fixes the exact width, with the
    // same 480 as its upper bound.
    m_card->setMaximumWidth(480);
    // Centred by stretches, not by an alignment: an aligned card is laid out at its preferred
    // size, and the wrapped banner text is then cut at the bottom. Its width follows the page.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(m_card);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch();

    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(24, 24, 24, 24);
    card->setSpacing(12);

    auto* title = new QLabel(m_card);
    title->setObjectName(QStringLiteral("loginTitle"));
    title->setTextFormat(Qt::RichText);
    title->setText(
        QStringLiteral("<span style=\"color:%1\">Varken</span><span style=\"color:#FFFFFF\">dal_</span>")
            .arg(kAccentGreen.name()));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 700;"));
    card->addWidget(title);

    m_form = new QWidget(m_card);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    auto* userLabel = new QLabel(QStringLiteral("Usuário"), m_form);
    form->addWidget(userLabel);
    m_user = new QLineEdit(m_form);
    m_user->setObjectName(QStringLiteral("loginUsername"));
    userLabel->setBuddy(m_user);
    form->addWidget(m_user);
    m_userError = fieldError(m_form, QStringLiteral("loginUsernameError"));
    form->addWidget(m_userError);
    auto* passLabel = new QLabel(QStringLiteral("Senha"), m_form);
    form->addWidget(passLabel);
    m_pass = new QLineEdit(m_form);
    m_pass->setObjectName(QStringLiteral("loginPassword"));
    m_pass->setEchoMode(QLineEdit::Password);
    passLabel->setBuddy(m_pass);
    form->addWidget(m_pass);
    m_passError = fieldError(m_form, QStringLiteral("loginPasswordError"));
    form->addWidget(m_passError);
    m_remember = new QCheckBox(QStringLiteral("Lembrar usuário e senha"), m_form);
    m_remember->setObjectName(QStringLiteral("loginRemember"));
    form->addWidget(m_remember);
    card->addWidget(m_form);

    m_banner = new QFrame(m_card);
    m_banner->setObjectName(QStringLiteral("loginConnectivityBanner"));
    auto* banner = new QHBoxLayout(m_banner);
    m_bannerIcon = new ConnectivityIcon(ConnectivityIcon::Symbol::cloudOff, kErrorRed, 28, m_banner);
    banner->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    auto* bannerText = new QVBoxLayout;
    m_bannerTitle = new QLabel(m_banner);
    m_bannerTitle->setObjectName(QStringLiteral("loginBannerTitle"));
    m_bannerTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_bannerTitle->setWordWrap(true);
    bannerText->addWidget(m_bannerTitle);
    m_bannerMessage = new QLabel(m_banner);
    m_bannerMessage->setObjectName(QStringLiteral("loginBannerMessage"));
    m_bannerMessage->setWordWrap(true);
    m_bannerMessage->setStyleSheet(QStringLiteral("font-size: 12px;"));
    bannerText->addWidget(m_bannerMessage);
    // The page no longer waits for the server before it opens: while the banner shows, the
    // connection is diagnosed again by itself, and at once from here.
    m_bannerRetry = new QPushButton(QStringLiteral("Tentar novamente"), m_banner);
    m_bannerRetry->setObjectName(QStringLiteral("loginBannerRetry"));
    m_bannerRetry->setProperty("vkButton", QStringLiteral("text"));
    m_bannerOffline = new QPushButton(QStringLiteral("Usar modo offline"), m_banner);
    m_bannerOffline->setObjectName(QStringLiteral("loginBannerOffline"));
    m_bannerOffline->setProperty("vkButton", QStringLiteral("text"));
    auto* bannerButtons = new QHBoxLayout;
    bannerButtons->addStretch(1);
    bannerButtons->addWidget(m_bannerRetry);
    bannerButtons->addWidget(m_bannerOffline);
    bannerText->addLayout(bannerButtons);
    banner->addLayout(bannerText, 1);
    card->addWidget(m_banner);

    m_error = new QLabel(m_card);
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(kLightRed.name()));
    card->addWidget(m_error);

    m_submit = new QPushButton(QStringLiteral("Entrar"), m_card);
    m_submit->setObjectName(QStringLiteral("loginSubmit"));
    m_submit->setProperty("vkButton", QStringLiteral("filled"));
    m_submit->setMinimumHeight(40);
    // A layout inside the button keeps the busy bar centred whatever width the button gets.
    auto* submitLayout = new QHBoxLayout(m_submit);
    m_submitBusy = new QProgressBar(m_submit);
    // An equal minimum and maximum of 0 makes the bar show endless activity instead of a
    // percentage.
    m_submitBusy->setRange(0, 0);
    m_submitBusy->setTextVisible(false);
    m_submitBusy->setFixedSize(20, 20);
    m_submitBusy->hide();
    submitLayout->addWidget(m_submitBusy, 0, Qt::AlignCenter);
    card->addWidget(m_submit);

    // A child of the page and in no layout, so it stays in reach when the form is hidden;
    // placeCornerButton positions it by hand.
    m_corner = new QToolButton(this);
    m_corner->setObjectName(QStringLiteral("loginOfflineCorner"));
    m_corner->setToolTip(QStringLiteral("Acessar offline"));
    m_corner->setAccessibleName(QStringLiteral("Acessar offline"));
    m_corner->setFixedSize(44, 44);
    auto* cornerIcon = new ConnectivityIcon(ConnectivityIcon::Symbol::cloudOff, Qt::white, 24, m_corner);
    // Centres the 24 pixel icon in the 44 pixel button: (44 - 24) / 2 = 10.
    cornerIcon->move(10, 10);
    // The icon lies over the button and would otherwise receive the clicks meant for it.
    cornerIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_corner->raise();

    // The fields' check stays with the page, which owns the error labels; the controller gets it
    // as a callback and needs to know no widget.
    m_controller->setFormValidator([this] { return validateForm(); });
    connect(m_user, &QLineEdit::textChanged, m_controller, &LoginController::setUsername);
    connect(m_pass, &QLineEdit::textChanged, m_controller, &LoginController::setPassword);
    connect(m_user, &QLineEdit::returnPressed, m_pass, qOverload<>(&QWidget::setFocus));
    // Enter in the password field and the "Entrar" button take the same path. submit is a
    // coroutine task, and spawn starts it without the slot waiting for its end.
    connect(m_pass, &QLineEdit::returnPressed, this, [this] { spawn(m_controller->submit()); });
    connect(m_submit, &QPushButton::clicked, this, [this] { spawn(m_controller->submit()); });
    // clicked, not toggled: it is emitted only for the person's own action, so the setChecked
    // calls in refresh and fillFromController do not come back to the controller as a new choice.
    connect(m_remember, &QCheckBox::clicked, m_controller, &LoginController::setRemember);
    connect(m_bannerOffline, &QPushButton::clicked, m_controller, &LoginController::openOfflineAccess);
    connect(m_bannerRetry, &QPushButton::clicked, m_controller, &LoginController::retryConnectivity);
    connect(m_corner, &QToolButton::clicked, m_controller, &LoginController::openOfflineAccess);
    connect(m_controller, &LoginController::credentialsFilled, this, &LoginScreenMobile::fillFromController);
    connect(m_controller, &LoginController::stateChanged, this, &LoginScreenMobile::refresh);
    refresh();
}

// A page can be shown many times, for example after being hidden. The corner button and the focus
// are seen to on each show, but m_started lets only the first one arm the controller's start.
void LoginScreenMobile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeCornerButton();
    placeFirstFocus(false);
    if (m_started) return;
    m_started = true;
    m_startAfterPaint = true;
}

void LoginScreenMobile::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_startAfterPaint) return;
    m_startAfterPaint = false;
    // A zero timer fires from the event loop, after this paint handler has returned, so start does
    // not run in the middle of painting. With the controller as its context, the call is dropped
    // if the controller is destroyed first.
    QTimer::singleShot(0, m_controller, &LoginController::start);
}

void LoginScreenMobile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Leaves 16 pixels on each side up to the limit: a page 400 wide gives a card of 368, one 600
    // wide would give 568 and is held at 480. Below 32 the difference is negative and the clamp
    // makes it 0.
    m_card->setFixedWidth(std::clamp(width() - 32, 0, 480));
    placeCornerButton();
}

void LoginScreenMobile::placeCornerButton() {
    // Bottom left with a 16 pixel margin: on a page 700 high the 44 pixel button goes to y = 700 -
    // 44 - 16 = 640. It depends on the page's height, hence the call on every resize.
    m_corner->move(16, height() - m_corner->height() - 16);
    m_corner->raise();
}

// Copies the controller's credentials into the fields. Unlike setChecked, setText does emit a
// signal, textChanged, when the text differs, so the values also pass through setUsername and
// setPassword again.
void LoginScreenMobile::fillFromController() {
    const LoginState& s = m_controller->state();
    m_user->setText(s.username);
    m_pass->setText(s.password);
    m_remember->setChecked(s.remember);
    placeFirstFocus(true);
}

void LoginScreenMobile::placeFirstFocus(bool afterFill) {
    // A hidden form cannot take the focus. Returning before m_firstFocusPlaced is set leaves the
    // placing to a later call, when the form is visible.
    if (!m_form->isVisible()) return;
    QWidget* focused = window()->focusWidget();
    // Until the form first shows, the focus is wherever the window's activation left it (the
    // offline corner, while the form waited for the start-up check), not where the person
    // went. After that it is never taken away from them; only the filled-in user moves it on
    // from "Usuário" to "Senha".
    const bool free =
        !m_firstFocusPlaced || !focused || !isAncestorOf(focused) || (afterFill && focused == m_user);
    // With the first focus already placed and the cursor in "Usuário", a fill with "ana" goes on
    // and moves to "Senha"; with the cursor on the remember box the same fill stops here.
    if (!free) return;
    // Trimmed as in validateForm, so a user of blanks only counts as empty and keeps the focus in
    // "Usuário".
    QLineEdit* target = m_user->text().trimmed().isEmpty() ? m_user : m_pass;
    target->setFocus(Qt::OtherFocusReason);
    m_firstFocusPlaced = true;
}

// Checks both fields before returning, so one attempt shows both errors. The user is trimmed but
// the password is not: two blanks fail as a user and pass as a password. The messages stay until
// the next validation, since refresh does not touch them.
bool LoginScreenMobile::validateForm() {
    const bool userOk = !m_user->text().trimmed().isEmpty();
    const bool passOk = !m_pass->text().isEmpty();
    m_userError->setText(userOk ? QString() : QStringLiteral("Informe usuário"));
    m_userError->setVisible(!userOk);
    m_passError->setText(passOk ? QString() : QStringLiteral("Informe senha"));
    m_passError->setVisible(!passOk);
    return userOk && passOk;
}

// Redraws from the whole state, whichever part changed, so it can be called at any time after
// construction. It does not write the user and password texts, which would disturb someone typing.
void LoginScreenMobile::refresh() {
    const LoginState& s = m_controller->state();
    const bool online = s.onlineLoginAllowed();
    m_form->setVisible(online);
    // A hidden form gave the focus away; it is placed again when the form comes back.
    if (!online) m_firstFocusPlaced = false;
    m_submit->setVisible(online);
    m_submit->setEnabled(!s.loading);
    m_submit->setText(s.loading ? QString() : QStringLiteral("Entrar"));
    m_submitBusy->setVisible(s.loading);
    if (m_remember->isChecked() != s.remember) m_remember->setChecked(s.remember);

    const bool banner = s.showsConnectivityBanner();
    m_banner->setVisible(banner);
    // lastDiagnosis may be read without a check only in here: showsConnectivityBanner is true only
    // when it holds a failed diagnosis.
    if (banner) {
        // Only a missing internet connection gets the orange Wi-Fi sign; every other failed kind
        // gets the red cloud.
        const bool noInternet = s.lastDiagnosis->kind == ConnectivityKind::noInternet;
        const QColor colour = noInternet ? ConnectivityIcon::warningOrange() : kErrorRed;
        m_bannerIcon->setSymbol(
            noInternet ? ConnectivityIcon::Symbol::wifiOff : ConnectivityIcon::Symbol::cloudOff, colour);
        m_banner->setStyleSheet(
            QStringLiteral("#loginConnectivityBanner { border: 1px solid %1; border-radius: 10px; }")
                .arg(colour.name()));
        m_bannerTitle->setText(s.lastDiagnosis->title);
        m_bannerMessage->setText(s.lastDiagnosis->message);
        m_bannerOffline->setVisible(s.offersOfflineEntry());
        m_bannerOffline->setEnabled(!s.loading);
        // A running check blocks only this button, so that a second one is not asked for
        // meanwhile; the offline button stays usable, and a running login blocks both.
        m_bannerRetry->setEnabled(!s.loading && !s.checkingConnectivity);
    }

    m_error->setVisible(s.errorText.has_value());
    m_error->setText(s.errorText.value_or(QString()));
    m_corner->setEnabled(!s.loading);
    // Last, because it needs the form's new visibility. It passes false so that a refresh arriving
    // while the user name is being typed does not jump to "Senha" after the first letter.
    placeFirstFocus(false);
}

}  // namespace vk
