/*
 * Drives the settings hub with mouse and key events and checks its card list, its row layout, its
 * lazily built second tab and the pages its cards open. Before each test init() makes a navigator,
 * a notification centre, a bell controller and an empty page table, and services() hands the hub
 * callbacks that point into these objects. Each test keeps its hub as a local, so the hub is gone
 * before cleanup() frees what those callbacks point at. Layout is read after settle() has run the
 * event loop, while the closing of a page is awaited with retrying checks.
 */
#include "presentation/features/notifications/controller/notification_bell_controller.h"
#include "presentation/features/notifications/widgets/notification_bell.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/widgets/placeholder_page.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/recording_navigator.h"

#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace vk;

namespace test_settings_screen_detail {

// One pass can post further events, such as layout requests, that a later pass has to deliver,
// hence several rounds. It does not wait for time to go by, so anything that ends later needs a
// QTRY_ check instead.
void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// Searches the cards the hub has right now. The result is null when no card leads to the page, so
// a caller that dereferences it must ask for a page that is listed under its nfe setting.
SettingsShortcutCard* cardFor(SettingsScreen& hub, SettingsPage page) {
    for (SettingsShortcutCard* card : hub.operationsCards())
        if (card->shortcut().page == page) return card;
    return nullptr;
}

// A page that says which card opened it.
class MarkedPage : public QWidget {
  public:
    // Copies the title and the close callback, so the test can use them after the factory call has
    // returned. The class has no Q_OBJECT, so findChild cannot pick it out by type; the test looks
    // up the object name and then casts.
    explicit MarkedPage(const SettingsPageContext& context) : title(context.title), close(context.close) {
        setObjectName(QStringLiteral("markedPage"));
    }
    QString title;
    // Hides QWidget::close(): on a MarkedPage pointer close() runs this callback, while on a plain
    // QWidget pointer it would run the widget's own function. That is why the test casts before
    // calling it.
    std::function<void()> close;
};

}  // namespace test_settings_screen_detail

// The settings hub on its own (outside the app frame) driven with real clicks.
class SettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::RecordingNavigator> m_navigator;
    // The bell controller is built on a reference to this centre, so the centre is made before it
    // and released after it.
    std::unique_ptr<InAppNotificationCenter> m_notices;
    std::unique_ptr<NotificationBellController> m_bell;
    // The page table of the test; each test builds its own.
    std::unique_ptr<SettingsPages> m_pages;

    // The lambdas hold raw pointers to objects the fixture owns, so a hub made with them must not
    // outlive the test. Each makeBell call creates a new widget, and nfe is captured by value,
    // which fixes the switch for that hub.
    SettingsScreen::Services services(bool nfe) {
        SettingsScreen::Services s;
        NotificationBellController* bell = m_bell.get();
        Navigator* navigator = m_navigator.get();
        s.makeBell = [bell, navigator]() -> QWidget* { return new NotificationBell(*bell, *navigator); };
        s.nfeModuleEnabled = [nfe] { return nfe; };
        return s;
    }

  private Q_SLOTS:
    void init() {
        m_navigator = std::make_unique<test::RecordingNavigator>();
        m_notices = std::make_unique<InAppNotificationCenter>();
        m_bell =
            std::make_unique<NotificationBellController>(*m_notices, NotificationBellController::Sources{});
        m_pages = std::make_unique<SettingsPages>();
    }
    void cleanup() {
        // Released in the reverse order of init(), so nothing is freed while an object built on it
        // still exists.
        m_pages.reset();
        m_bell.reset();
        m_notices.reset();
        m_navigator.reset();
    }

    void cardsInOrderWithTheNfeSwitch_data() {
        QTest::addColumn<bool>("nfe");
        QTest::addColumn<int>("count");
        // The switch adds exactly one card: 11 without it, 12 with it.
        QTest::newRow("off") << false << 11;
        QTest::newRow("on") << true << 12;
    }
    void cardsInOrderWithTheNfeSwitch() {
        QFETCH(bool, nfe);
        QFETCH(int, count);
        SettingsScreen hub(*m_pages, services(nfe));
        hub.resize(1366, 700);
        hub.show();
        test_settings_screen_detail::settle();
        const QList<SettingsShortcutCard*> cards = hub.operationsCards();
        QCOMPARE(cards.size(), count);
        // The titles are compared with the shared shortcut list, but the count above is a fixed
        // number, so a shortcut lost from both the list and the hub still fails the test.
        const QList<SettingsShortcut> expected = settingsOperationsShortcuts(nfe);
        for (int i = 0; i < cards.size(); ++i) QCOMPARE(cards.at(i)->shortcut().title, expected.at(i).title);
        // Laid out in reading order.
        for (int i = 1; i < cards.size(); ++i) {
            // mapTo gives each card's top left corner in the hub's coordinates, so the cards
            // compare correctly whatever their direct parent is. The next card must start lower,
            // or at the same height and further right.
            const QPoint a = cards.at(i - 1)->mapTo(&hub, QPoint());
            const QPoint b = cards.at(i)->mapTo(&hub, QPoint());
            QVERIFY(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()));
        }
        // The two data rows use different names so that one picture does not overwrite the other.
        test::grabToPng(&hub, nfe ? QStringLiteral("settings_hub_nfe") : QStringLiteral("settings_hub"));
    }

    // The room inside the 16 margin decides three, two or one card a row.
    void cardWidthAtAndAroundTheBreakpoints_data() {
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("perRow");
        // The rows sit on both sides of each limit: 901 still fits three cards and 900 only two,
        // 601 still fits two and 600 only one.
        QTest::newRow("901") << 901 << 3;
        QTest::newRow("900") << 900 << 2;
        QTest::newRow("601") << 601 << 2;
        QTest::newRow("600") << 600 << 1;
    }
    void cardWidthAtAndAroundTheBreakpoints() {
        QFETCH(int, inner);
        QFETCH(int, perRow);
        SettingsScreen hub(*m_pages, services(false));
        QScrollArea* area = hub.operationsArea();
        QVERIFY(area);
        // The scroller's content exactly inner + 2 × 16 wide: the hub's own width, no scroll bar.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        hub.resize(inner + 32, 2400);
        hub.show();
        test_settings_screen_detail::settle();
        // Checks the test's own setup first. For inner = 901 the content must be 933 wide; any
        // other width would make the card counts below meaningless.
        QCOMPARE(area->widget()->width(), inner + 32);
        const QList<SettingsShortcutCard*> cards = hub.operationsCards();
        const int width = cards.first()->width();
        // The computed width can have a fraction, while a widget is whole pixels wide, so the
        // expected value is rounded down before the comparison.
        QCOMPARE(width, static_cast<int>(std::floor(settingsCardWidth(inner))));
        int firstRow = 0;
        for (SettingsShortcutCard* card : cards)
            if (card->y() == cards.first()->y()) ++firstRow;
        QCOMPARE(firstRow, perRow);
        // The cards of each row end level: one height a row, the tallest card's.
        QHash<int, int> rowHeights;
        // The map goes from a row's y to its height. The first card of a row finds no entry and is
        // compared with its own height; later ones are compared with the stored one, so heights of
        // 120, 120 and 130 in one row would fail at the third card.
        for (SettingsShortcutCard* card : cards) {
            QVERIFY(card->height() >= card->sizeHint().height());
            const int h = rowHeights.value(card->y(), card->height());
            QCOMPARE(card->height(), h);
            rowHeights.insert(card->y(), h);
        }
    }

    // On its own the hub draws its app bar with "Configurações" and the bell.
    void ownAppBarAndBellOutsideTheFrame() {
        SettingsScreen hub(*m_pages, services(false));
        hub.resize(1000, 700);
        hub.show();
        test_settings_screen_detail::settle();
        QVERIFY(!hub.isInsideShell());
        QVERIFY(hub.appBar()->isVisible());
        QVERIFY(test::findByText<QLabel>(hub.appBar(), QStringLiteral("Configurações")));
        // The cast shows that the bell in the bar is the widget type made by the makeBell
        // callback, not just some widget.
        QVERIFY(qobject_cast<NotificationBell*>(hub.bell()));
        QVERIFY(hub.bell()->isVisibleTo(&hub));
        QCOMPARE(hub.tabBar()->tabText(0), QStringLiteral("Operações"));
        QCOMPARE(hub.tabBar()->tabText(1), QStringLiteral("Experiência"));
    }

    // "Experiência" is built only when first opened; the operations tab stays as it was.
    void theExperienceTabIsBuiltLazily() {
        SettingsScreen hub(*m_pages, services(false));
        hub.resize(1000, 700);
        hub.show();
        test_settings_screen_detail::settle();
        QVERIFY(hub.body()->builtTab(0));
        // A tab that has not been opened yet gives null. The theme card belongs to the second tab,
        // so it is null as well until that tab is built.
        QVERIFY(!hub.body()->builtTab(1));
        QVERIFY(!hub.themeCard());
        // Kept to compare addresses after going to the other tab and back: the same pointer means
        // the first tab was not rebuilt.
        QWidget* operations = hub.body()->builtTab(0);
        // Tabs are not widgets of their own, so the click goes to the tab bar at the centre of the
        // tab's rectangle.
        QTest::mouseClick(hub.tabBar(), Qt::LeftButton, Qt::NoModifier, hub.tabBar()->tabRect(1).center());
        QVERIFY(hub.body()->builtTab(1));
        QVERIFY(hub.themeCard());
        QVERIFY(test::findByText<QLabel>(hub.body()->builtTab(1), QStringLiteral("Dicas de uso")));
        test::grabToPng(&hub, QStringLiteral("settings_hub_experience"));
        QTest::mouseClick(hub.tabBar(), Qt::LeftButton, Qt::NoModifier, hub.tabBar()->tabRect(0).center());
        QCOMPARE(hub.body()->builtTab(0), operations);

        // Hidden and shown again: back on "Operações", tabs built anew.
        QTest::mouseClick(hub.tabBar(), Qt::LeftButton, Qt::NoModifier, hub.tabBar()->tabRect(1).center());
        QCOMPARE(hub.tabBar()->currentIndex(), 1);
        hub.hide();
        hub.show();
        // Both checks retry, as the reset may finish only after show() has returned.
        QTRY_COMPARE(hub.tabBar()->currentIndex(), 0);
        QTRY_VERIFY(!hub.body()->builtTab(1));
    }

    // A card without a page opens the placeholder under its title; a registered page opens instead.
    void aCardWithoutAPageOpensThePlaceholder() {
        namespace d = test_settings_screen_detail;
        SettingsScreen hub(*m_pages, services(false));
        hub.resize(1000, 700);
        hub.show();
        test_settings_screen_detail::settle();
        SettingsShortcutCard* caixa = d::cardFor(hub, SettingsPage::caixa);
        QVERIFY(caixa);
        // This click goes to the card itself, while the later ones go to its open button; both
        // must open the page.
        test::click(caixa);
        QDialog* page = hub.openPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("settingsPage:caixa"));
        auto* placeholder = page->findChild<PlaceholderPage*>();
        QVERIFY(placeholder);
        QCOMPARE(placeholder->title(), QStringLiteral("Configurações do caixa"));
        // The page has its own bar with the back arrow and the bell.
        QVERIFY(page->findChild<NotificationBell*>());
        test::grabToPng(page, QStringLiteral("settings_placeholder_page"));
        // A second card while the page is open opens nothing more.
        test::click(d::cardFor(hub, SettingsPage::balanca)->openButton());
        QCOMPARE(hub.openPage(), page);
        test::click(page->findChild<QWidget*>(QStringLiteral("settingsBack")));
        // openPage() turns null once the dialog has closed, which may take further events. The
        // next card can be opened only after that.
        QTRY_VERIFY(!hub.openPage());

        int built = 0;
        // The factory is registered after the hub was built and still takes effect, so the page
        // table is consulted when a card is opened. It refers to the local counter, so this page
        // must not be opened once the test body has ended.
        m_pages->setPageFactory(SettingsPage::balanca, [&built](const SettingsPageContext& context) {
            ++built;
            return new d::MarkedPage(context);
        });
        test::click(d::cardFor(hub, SettingsPage::balanca)->openButton());
        QVERIFY(hub.openPage());
        auto* marked =
            static_cast<d::MarkedPage*>(hub.openPage()->findChild<QWidget*>(QStringLiteral("markedPage")));
        QVERIFY(marked);
        QCOMPARE(marked->title, QStringLiteral("Balança"));
        QCOMPARE(built, 1);
        marked->close();
        QTRY_VERIFY(!hub.openPage());

        // The keyboard opens a card too.
        d::cardFor(hub, SettingsPage::offlineMode)->setFocus();
        QTest::keyClick(d::cardFor(hub, SettingsPage::offlineMode), Qt::Key_Return);
        QVERIFY(hub.openPage());
        QVERIFY(hub.openPage()->findChild<PlaceholderPage*>());
        // A third way to close, after the back button and the page's own callback. The hub has to
        // forget the page in each case.
        hub.openPage()->reject();
        QTRY_VERIFY(!hub.openPage());
    }
};

VK_TEST_CLASS(SettingsScreenTest)
#include "test_settings_screen.moc"
