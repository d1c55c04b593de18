#include "presentation/shell/app_drawer.h"
#include "support/test_registry.h"

#include <QPushButton>
#include <QTest>

using namespace vk;

namespace app_drawer_test_detail {

QList<DrawerEntry> entries(std::initializer_list<const char*> titles) {
    QList<DrawerEntry> list;
    for (const char* title : titles) {
        DrawerEntry entry;
        entry.title = QString::fromUtf8(title);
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
        QVERIFY(drawer->entryButton(QStringLiteral("Caçambas")));
        QCOMPARE(drawer->entryIconColors().size(), 2);
    }
};

VK_TEST_CLASS(AppDrawerTest)
#include "test_app_drawer.moc"
