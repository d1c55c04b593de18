#include "app/signed_in_app.h"
#include "support/close_dialogs.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>

using namespace vk;

// The desk's keys that open a view, pressed where the operator's keys were: the focus ends on a
// control of the view opened, one that shows before the view's data comes, so the next key
// (a Tab, a letter of a search) means something there and not on a control left behind.
class DeskKeysFocusTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void aKeyLeavesTheFocusInTheViewItOpens_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        // The object name of the control the keys start on, none for the view's first stop.
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("F4 from the purchase tab")
            << "/sales?submenu=purchase" << int(Qt::Key_F4) << "/sales/orders"
            << "ordersSearch";
        QTest::newRow("F4 from the clients") << "/sales/clients" << int(Qt::Key_F4) << "/sales/orders"
                                             << "ordersSearch";
        QTest::newRow("F4 from the desk's tabs") << "tabs" << int(Qt::Key_F4) << "/sales/orders"
                                                 << "ordersSearch";
        QTest::newRow("F3 from the orders") << "/sales/orders" << int(Qt::Key_F3) << "/sales?submenu=purchase"
                                            << "";
    }
    void aKeyLeavesTheFocusInTheViewItOpens() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, opened);
        QFETCH(QString, landsOn);
        test::SignedInApp s;
        s.withAppShell = true;
        s.start(false);
        if (QTest::currentTestFailed()) return;
        const bool onTabs = from == QLatin1String("tabs");
        SalesShellScreen* desk = s.openDesk(onTabs ? QStringLiteral("/sales?submenu=purchase") : from);
        QVERIFY(desk);
        QVERIFY(s.releaseEverything());
        s.settle();
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        if (onTabs) {
            desk->tabBar()->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), desk->tabBar());
        }
        const QPointer<QWidget> left = desk->currentContent();
        QWidget* pressAt = QApplication::focusWidget() ? QApplication::focusWidget() : desk;
        // The view's data is kept back: the focus must land before it comes.
        s.holding = true;
        QTest::keyClick(pressAt, Qt::Key(key));
        s.settle();
        QCOMPARE(s.router->currentLocation(), opened);
        QVERIFY(s.waitGone(left));
        if (!landsOn.isEmpty()) QVERIFY(s.heldCount() > 0);
        QWidget* view = desk->currentContent();
        QVERIFY(view);
        const auto inView = [view] {
            QWidget* focus = QApplication::focusWidget();
            return focus && view->isAncestorOf(focus) && focus->isVisible() && focus->isEnabled();
        };
        QVERIFY2(s.waitFor(inView),
                 QApplication::focusWidget()
                     ? qPrintable(QApplication::focusWidget()->metaObject()->className() +
                                  QStringLiteral("#") + QApplication::focusWidget()->objectName())
                     : "no focus");
        if (!landsOn.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), landsOn);
        test::grabToPng(s.window.get(),
                        QStringLiteral("teclas_") + QString::fromLatin1(QTest::currentDataTag()));
        // The data that comes leaves the keys where they are.
        QWidget* landed = QApplication::focusWidget();
        s.holding = false;
        QVERIFY(s.releaseEverything());
        s.settle();
        QCOMPARE(QApplication::focusWidget(), landed);
    }
};

VK_TEST_CLASS(DeskKeysFocusTest)
#include "test_desk_keys_focus.moc"
