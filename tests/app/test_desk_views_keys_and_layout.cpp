#include "app/keys_and_layout_rows.h"
#include "app/signed_in_app.h"
#include "core/feature_switch.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/state/sales_shell_state.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/settings/state/settings_hub_cards.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

using namespace vk;

namespace test_desk_views_keys_and_layout_detail {

// What a row opens.
enum class Kind {
    deskView,      // a view of the trading desk, reached from the drawer as the operator does
    section,       // an operation tab of the desk, opened on its own location
    settingsPage,  // a settings page over the window, as the hub's cards open it
};

// The rows this table found faults on that are not mended yet, by row and the scales (percent)
// where they fail, in both looks. A failing row of theirs is an expected failure that says why
// (and prints the faults); one that passes says so, to take it off the list. The list only shrinks.
struct KnownFault {
    const char* row;
    QList<int> scales;  // empty: every scale
    const char* what;
};

QString knownFaults(const QString& row, int scale) {
    static const QList<KnownFault> known = {};
    for (const KnownFault& fault : known)
        if (row == QString::fromUtf8(fault.row) && (fault.scales.isEmpty() || fault.scales.contains(scale)))
            return QString::fromUtf8(fault.what);
    return {};
}

// The view a row reaches its view from: the settings hub, which reads nothing when shown (the
// order list from the hub itself).
SalesView elsewhereThan(SalesView view) {
    return view == SalesView::settings ? SalesView::orders : SalesView::settings;
}

}  // namespace test_desk_views_keys_and_layout_detail

// Every view of the trading desk as the drawer shows it, the operation tabs besides the purchase
// one, and every settings page as the hub opens it, on a 1366 x 768 screen at 100, 150 and
// 200 %: no control cut by an edge or lying under another, no label cut, every control named,
// and every Tab stop shows its ring in reading order. One class per look, so each stays well
// inside the time a test may take on a loaded machine.
class DeskViewsKeysAndLayout : public QObject {
    Q_OBJECT

  public:
    explicit DeskViewsKeysAndLayout(const char* look) : look_(QString::fromLatin1(look)) {}

  private:
    using Kind = test_desk_views_keys_and_layout_detail::Kind;

    // The page of the row shown in the session's window, or the settings page's own window;
    // null (with the test failed) when it did not show.
    static QWidget* openRow(test::SignedInApp& s, Kind kind, const QString& name) {
        switch (kind) {
            case Kind::deskView: {
                const SalesView view = salesViewFromName(name).value_or(SalesView::operations);
                if (!s.openDesk(salesViewPath(test_desk_views_keys_and_layout_detail::elsewhereThan(view))))
                    return nullptr;
                s.releaseEverything();
                s.switchDeskView(view);
                return s.router->currentPage();
            }
            case Kind::section:
                return s.openDesk(SalesShellController::locationFor(
                    SalesView::operations,
                    name == QLatin1String("sale") ? SalesSubmenu::sale : SalesSubmenu::partner));
            case Kind::settingsPage:
                for (int i = 0; i <= static_cast<int>(SettingsPage::themeCustomization); ++i)
                    if (settingsPageName(static_cast<SettingsPage>(i)) == name)
                        return s.app->settingsPages().push(s.window.get(), static_cast<SettingsPage>(i));
                return nullptr;
        }
        return nullptr;
    }

    QString look_;

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyPagePassesTheChecks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        QList<std::pair<Kind, QString>> rows;
        for (const SalesView view : allSalesViews()) {
            if (view == SalesView::pesagemVeicular &&
                FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular))
                continue;
            rows.append({Kind::deskView, salesViewName(view)});
        }
        rows.append({Kind::section, QStringLiteral("sale")});
        if (SalesShellController::partnerTabAvailable())
            rows.append({Kind::section, QStringLiteral("partner")});
        for (int i = 0; i <= static_cast<int>(SettingsPage::themeCustomization); ++i)
            rows.append({Kind::settingsPage, settingsPageName(static_cast<SettingsPage>(i))});
        const char* prefixes[] = {"tela", "seção", "configuração"};
        for (const auto& [kind, name] : rows)
            for (const int scale : {100, 150, 200})
                QTest::addRow("%s %s %d", prefixes[static_cast<int>(kind)], qPrintable(name), scale)
                    << static_cast<int>(kind) << name << scale;
    }
    void everyPagePassesTheChecks() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(int, scale);
        // The look on the application and in the theme the pages read, as the program sets both.
        test::ScopedAppLook restore;
        test::applyLook(look_);
        const bool dark = look_ == QLatin1String("dark");
        test::await(
            ThemeController::instance().setThemeMode(dark ? AppThemeMode::dark : AppThemeMode::light));
        const auto defaults = qScopeGuard([] { test::await(ThemeController::instance().restoreDefaults()); });
        test::SignedInApp s;
        s.start(false, test::windowAtScale(scale));
        if (QTest::currentTestFailed()) return;
        const QPointer<QWidget> page = openRow(s, static_cast<Kind>(kind), name);
        if (QTest::currentTestFailed()) return;
        QVERIFY(page);
        s.settle();
        s.releaseEverything();
        s.settle();
        QWidget* window = page->isWindow() ? page.data() : s.window.get();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QString row = QString::fromUtf8(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 1);
        test::grabAtScale(window,
                          QString(row).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_') +
                              look_ + QLatin1Char('_') + QString::number(scale),
                          scale);
        QStringList faults = test::pageFaults(window, page, test::windowAtScale(scale));
        faults += test::otherTabsFaults(
            window, page, test::windowAtScale(scale),
            [&s] {
                s.settle();
                s.releaseEverything();
                s.settle();
            },
            [&](int i) {
                test::grabAtScale(window,
                                  QString(row).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                      QStringLiteral("_aba%1_").arg(i) + look_ + QLatin1Char('_') +
                                      QString::number(scale),
                                  scale);
            });
        QVERIFY2(page, "the page went away when one of its tabs was picked");
        // One line each: a failure's own message is cut short.
        for (const QString& fault : faults) qInfo("%s", qPrintable(fault));
        if (const QString known = test_desk_views_keys_and_layout_detail::knownFaults(row, scale);
            !known.isEmpty()) {
            if (faults.isEmpty())
                qInfo("%s now passes: take it off the list of known faults", qPrintable(row));
            else
                QEXPECT_FAIL("", qPrintable(QStringLiteral("not mended yet: ") + known), Abort);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

class DeskViewsKeysAndLayoutLightTest : public DeskViewsKeysAndLayout {
    Q_OBJECT

  public:
    DeskViewsKeysAndLayoutLightTest() : DeskViewsKeysAndLayout("light") {}
};

class DeskViewsKeysAndLayoutDarkTest : public DeskViewsKeysAndLayout {
    Q_OBJECT

  public:
    DeskViewsKeysAndLayoutDarkTest() : DeskViewsKeysAndLayout("dark") {}
};

VK_TEST_CLASS_IN_PARTS(DeskViewsKeysAndLayoutLightTest, 4)
VK_TEST_CLASS_IN_PARTS(DeskViewsKeysAndLayoutDarkTest, 4)
#include "test_desk_views_keys_and_layout.moc"
