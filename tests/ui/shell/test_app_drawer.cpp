/*
 * Drives the drawer inside a plain window, without the shell, by giving it a header and entries
 * and then looking at the buttons it made. The tests cover the two moments when buttons get built,
 * on opening and on being asked for an entry, then the replacement of entries while open and the
 * walk with the keys. Each drawer is a child of a window on the stack, which deletes it at the end
 * of the test.
 */
#include "presentation/shell/app_drawer.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace app_drawer_test_detail {

QList<DrawerEntry> entries(std::initializer_list<const char*> titles) {
    QList<DrawerEntry> list;
    for (const char* title : titles) {
        DrawerEntry entry;
        entry.title = QString::fromUtf8(title);
        // The path is the title in lower case, so "Financeiro" gets "/financeiro". The key test
        // relies on this when it names the highlighted path.
        entry.path = QStringLiteral("/") + entry.title.toLower();
        list << entry;
    }
    return list;
}

DrawerHeader header() {
    DrawerHeader h;
    h.hasUser = true;
    h.displayName = QStringLiteral("Márcia Gerente");
    h.profileLine = QStringLiteral("Perfil: gerente");
    return h;
}

// Looks the buttons up by object name and builds nothing, unlike AppDrawer::entryButton, so a test
// can use it to see that a closed drawer is still empty.
QList<QPushButton*> entryButtons(const AppDrawer& drawer) {
    return drawer.findChildren<QPushButton*>(QStringLiteral("drawerEntry"));
}

}  // namespace app_drawer_test_detail

// The drawer is closed nearly all day: it builds its entries when it is first opened, and keeps
// them up to date from then on.
class AppDrawerTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aClosedDrawerBuildsItsEntriesWhenItOpens() {
        namespace d = app_drawer_test_detail;
        QWidget window;
        window.resize(800, 600);
        auto* drawer = new AppDrawer(&window);
        // An explicit hide keeps the drawer closed when the window is shown; without it the child
        // would appear together with its parent.
        drawer->hide();
        window.show();
        drawer->setContent(d::header(), d::entries({"Pedidos", "Financeiro", "Estoque"}));
        QVERIFY(d::entryButtons(*drawer).isEmpty());

        drawer->show();
        const QList<QPushButton*> buttons = d::entryButtons(*drawer);
        QCOMPARE(buttons.size(), 3);
        for (QPushButton* button : buttons) QVERIFY(button->isVisible());
        QCOMPARE(drawer->entryTitles(), QStringList({"Pedidos", "Financeiro", "Estoque"}));
    }

    void anOpenDrawerFollowsNewEntriesAtOnce() {
        namespace d = app_drawer_test_detail;
        QWidget window;
        window.resize(800, 600);
        auto* drawer = new AppDrawer(&window);
        window.show();
        drawer->setContent(d::header(), d::entries({"Pedidos", "Financeiro"}));
        // Widgets added to a shown parent show on the next turn of the event loop.
        QTRY_VERIFY(drawer->entryButton(QStringLiteral("Financeiro")));

        // The titles change within the call, while the new button is waited for. An entry missing
        // from the second list has to lose its button, as "Financeiro" does.
        drawer->setContent(d::header(), d::entries({"Pedidos", "Coletas"}));
        QCOMPARE(drawer->entryTitles(), QStringList({"Pedidos", "Coletas"}));
        QTRY_VERIFY(drawer->entryButton(QStringLiteral("Coletas")));
        QVERIFY(drawer->entryButton(QStringLiteral("Coletas"))->isVisible());
        QVERIFY(!drawer->entryButton(QStringLiteral("Financeiro")));
    }

    void askingAClosedDrawerForAnEntryBuildsIt() {
        namespace d = app_drawer_test_detail;
        QWidget window;
        auto* drawer = new AppDrawer(&window);
        drawer->hide();
        drawer->setContent(d::header(), d::entries({"Pedidos", "Caçambas"}));
        // Neither the window nor the drawer is shown in this test, so the button can only come
        // from the request itself.
        QVERIFY(drawer->entryButton(QStringLiteral("Caçambas")));
        QCOMPARE(drawer->entryIconColors().size(), 2);
    }

    // The drawer is walked with the keys: it opens on the highlighted entry, the arrows move
    // between its buttons, Tab goes round inside it and Enter takes the entry in focus.
    void theKeysWalkTheDrawer() {
        namespace d = app_drawer_test_detail;
        QWidget window;
        window.resize(800, 600);
        auto* drawer = new AppDrawer(&window);
        drawer->setGeometry(0, 0, AppDrawer::kWidth, 600);
        auto* outside = new QPushButton(QStringLiteral("Fora"), &window);
        outside->move(500, 10);
        drawer->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QApplication::focusWidget() is null while no window of the program is active, and every
        // focus check below depends on it.
        QApplication::setActiveWindow(&window);
        drawer->setContent(d::header(), d::entries({"Pedidos", "Financeiro", "Estoque"}),
                           QStringLiteral("/financeiro"));
        drawer->show();
        QStringList activated;
        connect(drawer, &AppDrawer::entryActivated, drawer,
                [&activated](const DrawerEntry& entry) { activated << entry.title; });

        drawer->focusFirstEntry();
        QPushButton* pedidos = drawer->entryButton(QStringLiteral("Pedidos"));
        QPushButton* financeiro = drawer->entryButton(QStringLiteral("Financeiro"));
        QPushButton* estoque = drawer->entryButton(QStringLiteral("Estoque"));
        // The highlighted path wins over the list order: "Pedidos" comes first, yet the focus
        // lands on "Financeiro".
        QCOMPARE(QApplication::focusWidget(), financeiro);
        QTest::keyClick(financeiro, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), estoque);
        // Past the last entry the walk goes round to the header's "Sair".
        QTest::keyClick(estoque, Qt::Key_Down);
        auto* sair = drawer->findChild<QToolButton*>(QStringLiteral("drawerLogout"));
        QCOMPARE(QApplication::focusWidget(), sair);
        QTest::keyClick(sair, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), estoque);
        // The header's button counts as the first stop of the walk and the last entry as its end,
        // so Home gives "Sair" and not "Pedidos".
        QTest::keyClick(estoque, Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), sair);
        QTest::keyClick(sair, Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), estoque);
        // Tab never leaves the open drawer for the page behind it.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(drawer->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(drawer->isAncestorOf(QApplication::focusWidget()));

        pedidos->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pedidos, Qt::Key_Return);
        QCOMPARE(activated, QStringList{QStringLiteral("Pedidos")});
        financeiro->setFocus(Qt::TabFocusReason);
        // Qt gives the main Return key and the keypad's Enter different key codes, so both are
        // tried. The list keeps growing between the checks, so an entry activated twice by one
        // press would show up as an extra title.
        QTest::keyClick(financeiro, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(activated, QStringList({QStringLiteral("Pedidos"), QStringLiteral("Financeiro")}));
    }
};

VK_TEST_CLASS(AppDrawerTest)
#include "test_app_drawer.moc"
