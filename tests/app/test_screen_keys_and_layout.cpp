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
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

using namespace vk;

namespace test_screen_keys_and_layout_detail {

// The pages this table found faults on that are not mended yet, and what stays, by route (and
// look, where only one fails). A failing row of theirs is an expected failure that says why (and
// prints the faults); one that passes says so, to take the page off the list.
QString knownFaults(const QString& name, const QString& look) {
    static const QString topBar =
        QStringLiteral("the desk's top bar cuts the user's name under the login beside it");
    static const QHash<QString, QString> everyLook = {
        {QStringLiteral("splash"), QStringLiteral("the desk's version badge is cut; at 200 % the summary's "
                                                  "\"Fornecedor\" and \"Não selecionado\" too")},
        {QStringLiteral("sales"), QStringLiteral("the summary's money eye comes out of reading order; the "
                                                 "version badge is cut")},
        {QStringLiteral("offline"), QStringLiteral("the offline header's tabs and the insertion fields show "
                                                   "no ring; the summary's eye is out of reading order")},
        {QStringLiteral("sales_dashboard"), topBar + QStringLiteral("; the page and its list are Tab stops "
                                                                    "that show nothing")},
        {QStringLiteral("sales_orders"), topBar + QStringLiteral("; the kind filter's chips show no ring")},
        {QStringLiteral("sales_order_details"), QStringLiteral("the page and its scroll area are Tab stops "
                                                               "that show nothing")},
        {QStringLiteral("sales_materials"), topBar},
        {QStringLiteral("sales_clients"), topBar},
        {QStringLiteral("sales_employees"), topBar},
        {QStringLiteral("sales_cacambas"), topBar},
        {QStringLiteral("sales_inventory"), topBar + QStringLiteral("; at 200 % its list handle is a stop "
                                                                    "that shows nothing")},
        {QStringLiteral("sales_finance"), topBar + QStringLiteral("; its tab bar and pages show no ring")},
        {QStringLiteral("sales_settings"),
         QStringLiteral("the settings hub's shortcut cards show no ring and "
                        "come out of reading order")},
        {QStringLiteral("sales_balanceiro"),
         topBar + QStringLiteral("; \"Cliente\" comes out of reading order")},
        {QStringLiteral("sales_administracao"),
         topBar + QStringLiteral("; the order number's icon has no name")},
        {QStringLiteral("GestaoSuprimentos"), QStringLiteral("its tab bar shows no ring")},
        {QStringLiteral("ProdutosRecuperados"), QStringLiteral("its product list shows no ring")},
        {QStringLiteral("caixa"),
         QStringLiteral("the figures' \"Tentar novamente\" comes after the page in "
                        "the Tab chain; at 200 % the narrow period buttons show no ring")},
    };
    // The portal pages' filled button on the dark card: no ring reads 3:1 both on the card's
    // green and beside the button's light fill.
    static const QHash<QString, QString> darkOnly = {
        {QStringLiteral("login"), QStringLiteral("\"Entrar\" shows a 2.7:1 ring on the dark card")},
        {QStringLiteral("esqueci-senha"),
         QStringLiteral("\"Enviar link\" shows a 2.7:1 ring on the dark card")},
        {QStringLiteral("redefinir-senha"),
         QStringLiteral("\"Voltar ao login\" shows a 2.7:1 ring on the dark card")},
    };
    if (everyLook.contains(name)) return everyLook.value(name);
    if (look == QLatin1String("dark")) return darkOnly.value(name);
    return {};
}

}  // namespace test_screen_keys_and_layout_detail

// Every page of the program's routes as the router shows it, on a 1366 x 768 screen at 100, 150
// and 200 %, in both looks: no control cut by an edge or lying under another, no label cut,
// every control named, and every Tab stop shows its ring in reading order.
class ScreenKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyPagePassesTheChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        for (const QString& name : test::everyRouteName()) {
            for (const char* look : {"light", "dark"})
                for (const int scale : {100, 150, 200})
                    QTest::addRow("%s %s %d", qPrintable(name), look, scale)
                        << name << QString::fromLatin1(look) << scale;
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
        test::SignedInApp s;
        s.start(false, test::windowAtScale(scale));
        if (QTest::currentTestFailed()) return;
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
        QStringList faults = test::misplacedControls(s.window.get()) + test::cutLabels(s.window.get()) +
                             test::unnamedControls(page);
        // A page with nothing to operate (a splash, an empty list) has no stop to walk.
        const QList<QWidget*> all = page->findChildren<QWidget*>();
        const bool operable = std::any_of(all.cbegin(), all.cend(), [](const QWidget* w) {
            return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
        });
        if (operable) faults += test::tabChainFaults(page);
        if (const QString known = test_screen_keys_and_layout_detail::knownFaults(name, look);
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
};

VK_TEST_CLASS(ScreenKeysAndLayoutTest)
#include "test_screen_keys_and_layout.moc"
