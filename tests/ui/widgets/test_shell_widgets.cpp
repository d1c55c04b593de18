/*
 * Drives the drawer button, the fan menu, the tab body and the tab reset helpers through clicks,
 * tab changes and show or hide calls, then checks the state they expose. Each slot builds its own
 * widgets, so nothing carries over between slots. Widgets made with a parent are freed with it,
 * while the stack ones die in reverse order of declaration. Effects that the widgets defer appear
 * only once the event loop runs, so some checks come on purpose before that point and others after
 * it.
 */
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace vk;

namespace {

// Stands in for a page with a drawer: the test reads the plain flag that openDrawer() sets.
class FakeDrawerPage : public QWidget, public DrawerHost {
  public:
    bool open = false;
    bool hasDrawer() const override { return true; }
    bool isDrawerOpen() const override { return open; }
    void openDrawer() override { open = true; }
    void closeDrawer() override { open = false; }
};

// QTabBar selects the first tab added, so a bar with tabs starts on index 0 and tabBar(0, ...)
// stays at -1.
QTabBar* tabBar(int count, QWidget* parent) {
    auto* bar = new QTabBar(parent);
    for (int i = 0; i < count; ++i) bar->addTab(QString::number(i));
    return bar;
}

}  // namespace

class ShellWidgetsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void menuButtonOpensTheDrawerAbove() {
        FakeDrawerPage page;
        auto* button = new DesktopDrawerMenuButton(&page);
        page.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page.open);

        QWidget plain;
        auto* lonely = new DesktopDrawerMenuButton(&plain);
        plain.show();
        QTest::mouseClick(lonely, Qt::LeftButton);  // no drawer: nothing happens
        // A plain QWidget is no DrawerHost, so the search for a drawer ends without a match and
        // reports false.
        QVERIFY(!lonely->openEnclosingDrawer());
    }

    void fanShowsTheLastActionOnTopAndClosesBeforeActing() {
        QStringList ran;
        QList<MobileFanFabAction> actions;
        for (const char* label : {"Um", "Dois", "Três"}) {
            const QString text = QString::fromUtf8(label);
            // The label is captured by value because it dies with each loop pass; the list is
            // captured by reference and is declared before the fan that calls into it.
            actions.append({text, QIcon(), [&ran, text] { ran << text; }, true});
        }
        actions[0].enabled = false;
        MobileFanFabMenu fan(actions, QStringLiteral("ponto_controle"));
        fan.show();
        QCOMPARE(fan.mainButton()->text(), QStringLiteral("Acoes"));
        QCOMPARE(fan.mainButton()->objectName(), QStringLiteral("ponto_controle_main"));
        QTest::mouseClick(fan.mainButton(), Qt::LeftButton);
        QVERIFY(fan.isOpen());
        QCOMPARE(fan.mainButton()->text(), QStringLiteral("Fechar"));
        // Buttons come in reverse order of the actions: with three of them, action i is button 2 -
        // i. The disabled action 0 is therefore buttons[2].
        const QList<QPushButton*> buttons = fan.actionButtons();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->text(), QStringLiteral("Três"));
        QCOMPARE(buttons[2]->text(), QStringLiteral("Um"));
        QVERIFY(!buttons[2]->isEnabled());
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(!fan.isOpen());
        // Comparing the whole list also proves that the action ran once and that no other one ran.
        QCOMPARE(ran, QStringList{QStringLiteral("Dois")});
    }

    void tabsAreBuiltOnFirstShow() {
        QWidget screen;
        QTabBar* bar = tabBar(4, &screen);
        // Counts the factory calls per tab. The factories write here by reference, so the array
        // has to outlive the body.
        int built[4] = {0, 0, 0, 0};
        QList<TabIndexedStackBody::Factory> children;
        for (int i = 0; i < 4; ++i)
            children.append([&built, i] {
                ++built[i];
                return new QLabel(QString::number(i));
            });
        TabIndexedStackBody body(bar, children);
        // The bar is on tab 0 at construction, so that page is built at once, without the body
        // being shown; the others wait until they are picked.
        QCOMPARE(built[0], 1);
        QCOMPARE(built[3], 0);
        bar->setCurrentIndex(3);
        QCOMPARE(built[3], 1);
        bar->setCurrentIndex(0);
        bar->setCurrentIndex(3);
        QCOMPARE(built[3], 1);  // kept alive
        QCOMPARE(body.currentWidget(), body.builtTab(3));
        // Two tabs left, on tab 1: only 0 and 1 stay visited.
        bar->removeTab(3);
        // Going from the last tab down keeps the lower indexes in place. Tab 3 was the current
        // one, so the bar picks another tab by itself before index 1 is set.
        bar->removeTab(2);
        bar->setCurrentIndex(1);
        // The list must match the two tabs left. Index 3 was visited above and has no child any
        // more, so it has to drop out of the visited set.
        body.setChildren(children.mid(0, 2));
        QCOMPARE(body.visited().indexes(), (QList<int>{0, 1}));
    }

    // The body needs the room of the tab shown only: a short tab is not held to the height of a
    // taller one visited before, and the taller one gets its room back when picked again.
    void aTabBodyNeedsTheShownTabsRoomOnly() {
        QWidget screen;
        auto* column = new QVBoxLayout(&screen);
        QTabBar* bar = tabBar(2, &screen);
        column->addWidget(bar);
        const int heights[2] = {400, 50};
        QList<TabIndexedStackBody::Factory> children;
        for (int height : heights)
            children.append([height] {
                auto* page = new QLabel(QString::number(height));
                page->setMinimumHeight(height);
                return page;
            });
        auto* body = new TabIndexedStackBody(bar, children, &screen);
        // The stretch gives the body all height the bar does not need.
        column->addWidget(body, 1);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(body->minimumSizeHint().height(), 400);
        // This total holds the tab bar, spacing and margins besides the 400 of the page. Only the
        // page changes between tabs, so the short one must lower it by exactly 400 - 50 = 350.
        const int tall = screen.minimumSizeHint().height();
        bar->setCurrentIndex(1);
        QCOMPARE(body->minimumSizeHint().height(), 50);
        // No events run between the tab change and this reading, so the switch itself has to
        // invalidate the size the column has cached.
        QCOMPARE(screen.minimumSizeHint().height(), tall - 350);
        bar->setCurrentIndex(0);
        QCOMPARE(screen.minimumSizeHint().height(), tall);
        // The size hint follows at once, but the real resize comes with a posted layout request,
        // hence the polling.
        QTRY_VERIFY(body->builtTab(0)->height() >= 400);
    }

    void resetMovesToTheFirstTab() {
        QWidget screen;
        QTabBar* empty = tabBar(0, &screen);
        int resets = 0;
        // With no tab to go to, reset() also leaves the callback out.
        TabResetOnActivate::reset(empty, [&resets] { ++resets; });
        QCOMPARE(resets, 0);
        QTabBar* bar = tabBar(3, &screen);
        bar->setCurrentIndex(2);
        TabResetOnActivate::reset(bar, [&resets] { ++resets; });
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(resets, 1);
        // The bar is already on tab 0, so no tab change happens; the callback must run all the
        // same.
        TabResetOnActivate::reset(bar, [&resets] { ++resets; });
        QCOMPARE(resets, 2);
    }

    void aScreenShownAgainComesBackOnItsFirstTab() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The screen sits inside a window so that it can be hidden and shown while the window
        // stays up.
        auto* screen = new QWidget;
        layout->addWidget(screen);
        QTabBar* bar = tabBar(3, screen);
        TabResetOnActivateMixin mixin(screen);
        mixin.initTabResetOnActivate(bar);
        int keyChanges = 0;
        connect(&mixin, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this,
                [&keyChanges] { ++keyChanges; });
        window.show();
        // Runs whatever the first show has queued, so that a reset wrongly tied to it would show
        // in the key.
        QCoreApplication::processEvents();
        QCOMPARE(mixin.tabBodyResetKey(), 0);  // the first show is no re-activation
        bar->setCurrentIndex(2);
        screen->hide();
        screen->show();
        QCOMPARE(bar->currentIndex(), 2);  // after the frame, not inside it
        // Delivers the queued reset: the bar goes from 2 to 0, and the key from 0 to 1 with one
        // signal.
        QCoreApplication::processEvents();
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(mixin.tabBodyResetKey(), 1);
        QCOMPARE(keyChanges, 1);

        // Shown and hidden again before the frame: nothing happens.
        bar->setCurrentIndex(1);
        screen->hide();
        screen->show();
        // The last hide comes before the queued work runs, so that work must not touch a hidden
        // screen. Tab 1 was picked so that a reset would show as a jump to 0.
        screen->hide();
        QCoreApplication::processEvents();
        QCOMPARE(bar->currentIndex(), 1);
    }
};

VK_TEST_CLASS(ShellWidgetsTest)
#include "test_shell_widgets.moc"
