#include "app/keys_and_layout_rows.h"
#include "app/signed_in_app.h"
#include "core/theme/theme_controller.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

using namespace vk;

namespace test_screen_keys_and_layout_detail {

// The rows this table found faults on that are not mended yet, and what stays, by route and
// the scales (percent) where they fail, in both looks. A failing row of theirs is an expected
// failure that says why (and prints the faults); one that passes says so, to take it off the list.
struct KnownFault {
    const char* route;
    QList<int> scales;  // empty: every scale
    const char* what;
};

QString knownFaults(const QString& name, int scale) {
    static const QList<KnownFault> known = {};
    for (const KnownFault& fault : known)
        if (name == QLatin1String(fault.route) && (fault.scales.isEmpty() || fault.scales.contains(scale)))
            return QString::fromUtf8(fault.what);
    return {};
}

}  // namespace test_screen_keys_and_layout_detail

// Every page of the program's routes as the router shows it, on a 1366 x 768 screen at 100, 150
// and 200 %, in both looks: no control cut by an edge or lying under another, no label cut,
// every control named, and every Tab stop shows its ring in reading order (the parts a page
// marks as read one after the other, each in reading order); a page with tabs is judged on each. The user and
// the desk's supplier have long names. The table runs one scale per test class, so that each run stays well
// inside the runner's time limit on a loaded machine; the rows of a class are every route in both looks.
class ScreenKeysAndLayoutRows : public QObject {
    Q_OBJECT

  public:
    explicit ScreenKeysAndLayoutRows(int scale) : m_scale(scale) {}

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyPagePassesTheChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        for (const QString& name : test::everyRouteName()) {
            for (const char* look : {"light", "dark"})
                QTest::addRow("%s %s %d", qPrintable(name), look, m_scale)
                    << name << QString::fromLatin1(look) << m_scale;
        }
    }
    void everyPagePassesTheChecks() {
        QFETCH(QString, name);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // The look on the application and in the theme the pages read, as the program sets both.
        test::ScopedAppLook restore;
        test::applyLook(look);
        const bool dark = look == QLatin1String("dark");
        test::await(
            ThemeController::instance().setThemeMode(dark ? AppThemeMode::dark : AppThemeMode::light));
        const auto defaults = qScopeGuard([] { test::await(ThemeController::instance().restoreDefaults()); });
        // A user and a supplier with names as long as real ones.
        test::SignedInApp s;
        s.fx.server.onJson("POST", "/acesso_remoto_login", 200, test::kLongNameLogin);
        s.start(false, test::windowAtScale(scale));
        if (QTest::currentTestFailed()) return;
        s.app->salesController().selectSupplier(test::kLongSupplier);
        const RouteMatch match = Router::matchLocation(test::locationOf(name));
        QCOMPARE(match.name, name);
        QPointer<QWidget> page = s.app->routePages().create(match);
        QVERIFY(page);
        QStackedWidget* host = s.router->host();
        host->addWidget(page);
        host->setCurrentWidget(page);
        s.settle();
        s.releaseEverything();
        s.settle();
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        test::grabAtScale(s.window.get(), QStringLiteral("rota_%1_%2_%3").arg(name, look).arg(scale), scale);
        QStringList faults = test::pageFaults(s.window.get(), page);
        // Every other tab of the page as the operator reaches it, by picking it on its bar.
        faults += test::otherTabsFaults(
            s.window.get(), page,
            [&s] {
                s.settle();
                s.releaseEverything();
                s.settle();
            },
            [&](int i) {
                test::grabAtScale(s.window.get(),
                                  QStringLiteral("rota_%1_aba%2_%3_%4").arg(name).arg(i).arg(look).arg(scale),
                                  scale);
            });
        QVERIFY2(page, "the page went away when one of its tabs was picked");
        if (const QString known = test_screen_keys_and_layout_detail::knownFaults(name, scale);
            !known.isEmpty()) {
            if (faults.isEmpty())
                qInfo("%s now passes: take it off the list of known faults", qPrintable(name));
            else {
                qInfo("%s", qPrintable(faults.join(QLatin1Char('\n'))));
                QEXPECT_FAIL("", qPrintable(QStringLiteral("not mended yet: ") + known), Abort);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

  private:
    int m_scale;
};

class ScreenKeysAndLayoutAt100Test : public ScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    ScreenKeysAndLayoutAt100Test() : ScreenKeysAndLayoutRows(100) {}
};

class ScreenKeysAndLayoutAt150Test : public ScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    ScreenKeysAndLayoutAt150Test() : ScreenKeysAndLayoutRows(150) {}
};

class ScreenKeysAndLayoutAt200Test : public ScreenKeysAndLayoutRows {
    Q_OBJECT
  public:
    ScreenKeysAndLayoutAt200Test() : ScreenKeysAndLayoutRows(200) {}
};

VK_TEST_CLASS(ScreenKeysAndLayoutAt100Test)
VK_TEST_CLASS(ScreenKeysAndLayoutAt150Test)
VK_TEST_CLASS(ScreenKeysAndLayoutAt200Test)
#include "test_screen_keys_and_layout.moc"
