/*
 * Shows the real login and splash widgets under each theme, grabs them as images and measures
 * contrast on the rendered pixels rather than on the theme's colour values. Qt Test runs each test
 * slot once per row of its matching _data slot; the row's theme is applied to the whole
 * application before a screen is built. Scripted connectivity then steers the screen into a state,
 * the test waits for that state, and a helper measures the picture. One scoped look is held from
 * the first test to the last. Within looks() the order matters: the login states come before the
 * sign-in, the splash states after it.
 */
#include "core/config/home_screen_preferences.h"
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/auth/view/login_screen_mobile.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/recording_navigator.h"
#include "ui/support/scripted_connectivity.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

using namespace vk;

namespace test_login_splash_looks_detail {

// The part of a widget that holds its text (a check box's label, not its box).
QRect textArea(QWidget* root, QWidget* w) {
    // The rectangle is in root's coordinates because the picture it is used on is a grab of root,
    // not of the widget.
    QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    // setLeft moves only the left edge: a box at x = 10 and 100 wide ends up starting at 34 and 76
    // wide, with its right edge unmoved.
    if (qobject_cast<QCheckBox*>(w)) r.setLeft(r.left() + 24);
    return r;
}

// Grabs root once, then measures each visible label, button and line edit that has text. QVERIFY
// returns from this function only, so after a failure the caller still goes on to its next screen,
// while the test stays marked as failed.
void checkTexts(QWidget* root, const QString& name) {
    // Handles pending layout and style events first, so that the grab and the widget positions
    // read below agree.
    QCoreApplication::processEvents();
    const QImage image = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());
    image.save(QDir::temp().filePath(name + QStringLiteral(".png")));
    int checked = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->width() < 4 || w->height() < 4) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* field = qobject_cast<QLineEdit*>(w))
            text = field->text();
        // Widgets of other types leave text empty and drop out here, as do blank fields. A line
        // edit counts by its text(), which does not include its placeholder.
        if (text.trimmed().isEmpty()) continue;
        QString detail;
        const double ratio = test::textContrast(image, textArea(root, w), &detail);
        // 4.5:1 is the WCAG AA minimum for normal-size text; it is applied here to large titles as
        // well.
        QVERIFY2(ratio >= 4.5,
                 qPrintable(name + QStringLiteral(": \"") + text.left(40) + QStringLiteral("\" ") + detail +
                            QStringLiteral(" contrast ") + QString::number(ratio, 'f', 2)));
        ++checked;
    }
    // Without this, a screen that showed no text at all would pass.
    QVERIFY(checked >= 1);
}

// The strongest contrast against `behind` among the pixels of the control's first 4 columns at
// its middle height: where its focus ring is drawn.
double ringContrast(QWidget* control, const QColor& behind, QString* detail) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 1.0 is the lowest possible ratio, that of two equal colours. If no pixel differs from
    // `behind`, it is returned and detail stays untouched.
    double best = 1.0;
    for (int x = 0; x < std::min(4, image.width()); ++x) {
        const QColor ring = image.pixelColor(x, image.height() / 2);
        const double ratio = contrastRatio(ring, behind);
        if (ratio > best) {
            best = ratio;
            *detail = ring.name() + QStringLiteral(" on ") + behind.name();
        }
    }
    return best;
}

}  // namespace test_login_splash_looks_detail

// Every text of the login and splash screens can be read in the light, dark and black-and-white
// looks. Each look's pictures are saved under the temporary folder for a person to look at.
class LoginSplashLooksTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    // The optional ties the look to the run of the tests, not to the lifetime of the test object.
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }

    // The page and its card are green in every look: the focus ring of each of their buttons
    // and boxes reads at 3:1 against the green it sits on, not against the window's colour.
    void focusRingsReadOnTheGreens_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::newRow("light") << AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        QTest::newRow("dark") << AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
    }
    void focusRingsReadOnTheGreens() {
        QFETCH(ResolvedTheme, theme);
        applyAppTheme(*qApp, theme);
        test::FakeClock clock;
        test::AuthHarness auth;
        HomeScreenPreferences::resetForTests();
        test::ScriptedConnectivity net;
        LoginScreenMobile login(*auth.controller, {}, net.check());
        login.resize(1366, 768);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // A widget gets keyboard focus only in the active window, so the hasFocus() waits below
        // depend on this.
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QTRY_VERIFY(!login.controller().state().checkingConnectivity);
        // The greens are written out here, not sampled from the screen, so they have to match what
        // the screen paints behind each control.
        const QColor card(0x12, 0x3D, 0x27);
        const QColor page(0x0B, 0x2E, 0x1C);
        const QList<std::pair<QString, QColor>> controls{{QStringLiteral("loginSubmit"), card},
                                                         {QStringLiteral("loginRemember"), card},
                                                         {QStringLiteral("loginOfflineCorner"), page}};
        for (const auto& [name, behind] : controls) {
            auto* control = login.findChild<QWidget*>(name);
            QVERIFY2(control && control->isVisible(), qPrintable(name));
            // Focus arrives as if by the Tab key, the case in which a keyboard user needs the
            // ring.
            control->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(control->hasFocus());
            QString detail;
            const double ratio = test_login_splash_looks_detail::ringContrast(control, behind, &detail);
            // Saved before the check, so a failing control leaves its picture too, for example
            // login_focus_loginSubmit_dark.
            test::grabToPng(&login, QStringLiteral("login_focus_") + name + QLatin1Char('_') +
                                        QString::fromLatin1(QTest::currentDataTag()));
            QVERIFY2(ratio >= 3.0, qPrintable(name + QStringLiteral(": ") + detail + QStringLiteral(" ") +
                                              QString::number(ratio, 'f', 2)));
        }
    }

    void looks_data() {
        QTest::addColumn<ResolvedTheme>("theme");
        QTest::addColumn<QString>("name");
        // The plain literal fits the QString column because QTestData converts a const char* to
        // QString when streaming it.
        QTest::newRow("light") << AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light) << "light";
        QTest::newRow("dark") << AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark) << "dark";
        QTest::newRow("black and white, light")
            << MonochromeTheme::resolve(ThemeBrightness::light, false) << "mono-light";
        QTest::newRow("black and white, dark")
            << MonochromeTheme::resolve(ThemeBrightness::dark, false) << "mono-dark";
    }
    void looks() {
        QFETCH(ResolvedTheme, theme);
        QFETCH(QString, name);
        applyAppTheme(*qApp, theme);
        test::FakeClock clock;
        test::AuthHarness auth;
        test::RecordingNavigator navigator;
        HomeScreenPreferences::resetForTests();

        for (const ConnectivityKind kind :
             {ConnectivityKind::ok, ConnectivityKind::serverUnavailable, ConnectivityKind::noInternet}) {
            // Used only in the picture's name: noInternet in the "dark" row gives
            // login-sem-internet-dark.png.
            const QString state = kind == ConnectivityKind::ok           ? QStringLiteral("form")
                                  : kind == ConnectivityKind::noInternet ? QStringLiteral("sem-internet")
                                                                         : QStringLiteral("servidor");
            test::ScriptedConnectivity net;
            // Set before the screen is built, since the check is handed to its constructor. net is
            // declared first and so outlives the screen.
            net.kind = kind;
            LoginScreenMobile login(*auth.controller, {}, net.check());
            login.resize(1366, 768);
            login.show();
            QVERIFY(QTest::qWaitForWindowExposed(&login));
            // The flag alone could also be false before a check has begun; a stored diagnosis
            // shows that one has finished.
            QTRY_VERIFY(!login.controller().state().checkingConnectivity &&
                        login.controller().state().lastDiagnosis.has_value());
            if (kind == ConnectivityKind::ok) {
                auto* user = login.findChild<QLineEdit*>(QStringLiteral("loginUsername"));
                user->setFocus();
                // Gives the field a text to measure, as empty fields are skipped.
                QTest::keyClicks(user, QStringLiteral("joao"));
                // An empty password: the field errors show too.
                QTest::keyClick(login.findChild<QLineEdit*>(QStringLiteral("loginPassword")), Qt::Key_Return);
            }
            test_login_splash_looks_detail::checkTexts(
                &login, QStringLiteral("login-") + state + QLatin1Char('-') + name);
        }

        // The splash waits for the server only for a session it restores (without one the login
        // opens at once and diagnoses the connection itself).
        vk::test::await(auth.startLogin(false));
        // Stops here if the sign-in failed; otherwise the splash waits below would run into their
        // timeout with a less clear message.
        QVERIFY(auth.state().isAuthenticated());
        for (const ConnectivityKind kind :
             {ConnectivityKind::noInternet, ConnectivityKind::serverUnavailable}) {
            test::ScriptedConnectivity net;
            net.kind = kind;
            SplashScreen splash(*auth.controller, net.check());
            splash.resize(1366, 768);
            splash.show();
            QVERIFY(QTest::qWaitForWindowExposed(&splash));
            QTRY_VERIFY(splash.controller().state().failureShown());
            test_login_splash_looks_detail::checkTexts(
                &splash, QStringLiteral("splash-") +
                             (kind == ConnectivityKind::noInternet ? QStringLiteral("sem-internet")
                                                                   : QStringLiteral("servidor")) +
                             QLatin1Char('-') + name);
        }
        test::ScriptedConnectivity slow;
        // The answer is set to come 60 seconds later, so the picture is taken while the splash is
        // still starting. That is why no wait on the controller's state follows.
        slow.delayMs = 60'000;
        SplashScreen starting(*auth.controller, slow.check());
        starting.resize(1366, 768);
        starting.show();
        QVERIFY(QTest::qWaitForWindowExposed(&starting));
        test_login_splash_looks_detail::checkTexts(&starting, QStringLiteral("splash-iniciando-") + name);
    }
};

// The .moc include has to stay below the class: Q_OBJECT is used in a .cpp file, and the generated
// code needs the full class definition.
VK_TEST_CLASS(LoginSplashLooksTest)
#include "test_login_splash_looks.moc"
