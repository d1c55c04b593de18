/*
 * Drives the inventory screen as a user would, with clicks and keys, against a scripted HTTP
 * server, and checks what it shows and what it sends. Before each test a new fixture and a default
 * user are set up; the test then sets permissions or stock figures and calls open(), which builds
 * the screen and waits for its first load. The stock figures are fields that the server handler
 * reads at each request, so a test changes the stock by setting a field before the next load. Two
 * tests skip the screen and build the pie card or the list panel directly from their own items.
 */
#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_pie_card.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/scripted_confirmation.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace inventory_screen_test_detail {

// Runs several passes because handling one event may post others, such as layout and repaint
// requests. It does not wait for time to pass, so anything that depends on a server reply or on a
// dialog opening goes through test::waitFor instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Presses a button of the open standard dialog titled `title`.
bool answer(const QString& title, const QString& label) {
    // Waits for the button as well as the title, since consecutive dialogs can share a title and
    // differ in their buttons. Returns false when the wait runs out, so callers wrap the call in
    // QVERIFY.
    if (!test::waitFor([&] {
            VarkenDialog* d = test::openVarkenDialog(title);
            return d && d->actionButton(label);
        }))
        return false;
    // The dialog is looked up again rather than kept from the wait, whose pointer is local to the
    // lambda. The click can close the dialog, so nothing here touches it afterwards.
    QTest::mouseClick(test::openVarkenDialog(title)->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

// Stands in for the session controller: says the user or the permissions changed.
class SessionNotifier : public StateControllerBase {
    Q_OBJECT
  public:
    // Tests call this after changing m_user or PermissionService, to tell the screen to look at
    // them again.
    void changed() { Q_EMIT stateChanged(); }
};

}  // namespace inventory_screen_test_detail

// Qt Test runs the private slots as tests, once for each row of the matching _data slot, with
// init() and cleanup() around each row. A failed QVERIFY or QCOMPARE returns from the slot at
// once, so tidying up belongs in cleanup() and not at the end of a test.
class InventoryScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<InventoryScreen> m_screen;
    // Read through a lambda given to the screen, so resetting it in the middle of a test signs the
    // user out for an open screen too.
    std::optional<UserAccount> m_user;
    // Quantity of the first material, Cobre. Together with m_materials it is the server's whole
    // variable stock, and init() puts both back to their defaults.
    double m_cobre = 12;
    int m_materials = 3;

    // Registers the handlers for reading the materials and for writing a quantity. The first
    // captures this and builds its list when a request comes in, so it follows later changes to
    // the fields.
    void serve() {
        m_fx->server.on("GET", "/api/materials", [this](const test::RecordedRequest&) {
            QJsonArray list;
            // Deliberately not in alphabetical order, so tests can tell the server's order from a
            // sorted one. The eight names also cap the list: a larger m_materials still gives
            // eight rows.
            const QStringList names{"Cobre", "Alumínio", "Ferro", "Latão",
                                    "Zinco", "Bronze",   "Inox",  "Chumbo"};
            for (int i = 0; i < m_materials && i < names.size(); ++i) {
                // Quantities fall with the index: 12 for Cobre, then 10 - 1 = 9 and 10 - 2 = 8,
                // down to 3 for the eighth. The default three add up to 29 KG, worth 58 at the
                // cost of 2 and 87 at the sale price of 3. The totals checked below rest on these
                // numbers.
                QJsonObject row{
                    {"code", QStringLiteral("M%1").arg(i)},    {"name", names[i]}, {"unit", "KG"},
                    {"quantity", i == 0 ? m_cobre : 10.0 - i}, {"averageCost", 2}, {"salePrice", 3}};
                if (i == 1) row.insert("stock_gain_today", 150);
                list.append(row);
            }
            return test::FakeResponse::json(200, QJsonDocument(list).toJson());
        });
        // Only acknowledges the write and leaves the stock as it is. A test that expects a new
        // quantity after a movement must set m_cobre itself before the screen loads again.
        m_fx->server.onJson("PUT", "/api/materials/*", 200, R"({"ok":true})");
    }

    inventory_screen_test_detail::SessionNotifier m_session;

    // Permissions, m_user and the stock fields must be set before this call to count in the first
    // load. The results of both waits are dropped on purpose: if the window or the data never
    // arrives, the checks in the calling test are left to report it.
    InventoryScreen& open(int width = 1366, int height = 768) {
        InventoryScreen::Services services;
        services.sessionNotifier = &m_session;
        services.dataSource = m_fx->dataSource.get();
        // Looked up at each call instead of copied once, which is what lets
        // totalsFollowTheSession() take the user away later.
        services.currentUser = [this] { return m_user; };
        services.sessionPassword = [] { return std::optional<QString>(QStringLiteral("pw-sessao")); };
        services.embedded = false;
        m_screen = std::make_unique<InventoryScreen>(std::move(services));
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor(
            [this] { return !m_screen->controller().state().loading && m_screen->stockTab(); });
        inventory_screen_test_detail::settle();
        return *m_screen;
    }

  private Q_SLOTS:
    void init() {
        // A new fixture for each row starts a new request log, so the tests that compare request
        // counts are not affected by earlier rows. It must exist before serve(), which registers
        // its handlers on the fixture's server.
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        UserAccount u;
        u.usuarioLogin = QStringLiteral("joana");
        u.privilegio = QStringLiteral("gerente");
        m_user = u;
        m_cobre = 12;
        m_materials = 3;
        // The permissions are static state shared by the whole process, so they are cleared before
        // and after each test to keep one login from leaking into the next.
        PermissionService::clear();
        serve();
    }
    void cleanup() {
        // The screen goes first and the fixture last, because the screen was handed a raw pointer
        // to the fixture's data source.
        m_screen.reset();
        // A test that fails halfway can leave dialogs open. Dialogs are found by title, so a
        // leftover one could be taken for the next test's own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        inventory_screen_test_detail::settle();
        PermissionService::clear();
        m_fx.reset();
    }

    // A manager sees three totals side by side; without the right only the quantity, full width.
    void totalsFollowTheRight_data() {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("with the right")
            << true << QStringList{"Quantidade total", "Valor aplicado", "Potencial de venda"};
        QTest::newRow("without it") << false << QStringList{"Quantidade total"};
    }
    void totalsFollowTheRight() {
        QFETCH(bool, granted);
        QFETCH(QStringList, titles);
        // The case without the right still gets a list with another entry, so the test shows that
        // this particular right decides, not whether the list is empty.
        PermissionService::setFromLogin(
            false, granted ? QStringList{"estoque.ver_valores"} : QStringList{"nav.estoque"}, true,
            QStringLiteral("gerente"));
        InventoryScreen& screen = open();
        InventoryStockTab* tab = screen.stockTab();
        QStringList shown;
        for (FinanceGradientKpiCard* card : tab->kpiCards()) shown << card->options().title;
        QCOMPARE(shown, titles);
        // 12 + 9 + 8 = 29, written with a decimal comma and the unit.
        QCOMPARE(tab->kpiCards().first()->valueLabel()->text(), QStringLiteral("29,00 KG"));
        if (granted) {
            QCOMPARE(tab->kpiCards()[1]->options().value, QStringLiteral("R$ 58,00"));
            QCOMPARE(tab->kpiCards()[2]->options().value, QStringLiteral("R$ 87,00"));
        } else {
            // What the single card leaves free of the tab's width. Under 40 pixels there is room
            // for margins but not for a second card.
            const int spare = tab->width() - tab->kpiCards().first()->width();
            QVERIFY2(spare < 40, qPrintable(QString::number(spare)));
        }
    }

    // The money cards come and go with the session's permissions, without a reload.
    void totalsFollowTheSession() {
        PermissionService::setFromLogin(false, QStringList{"nav.estoque"}, true, QStringLiteral("gerente"));
        InventoryScreen& screen = open();
        QCOMPARE(screen.stockTab()->kpiCards().size(), 1);
        PermissionService::setFromLogin(false, QStringList{"estoque.ver_valores"}, true,
                                        QStringLiteral("gerente"));
        // The comparison follows without a wait, so the cards must be rebuilt while the signal is
        // being handled. A queued update would fail here.
        m_session.changed();
        QCOMPARE(screen.stockTab()->kpiCards().size(), 3);
        // The granted right stays in PermissionService, so this step shows that a missing user
        // alone is enough to hide the money cards.
        m_user.reset();
        m_session.changed();
        QCOMPARE(screen.stockTab()->kpiCards().size(), 1);
        // Still the single request made by open(), although the cards changed twice.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/materials").size(), 1);
    }

    // 719 is narrow (cards 96 high, menu and handle), 720 wide (118 high, buttons and list).
    void layoutOnEachSideOfTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("719") << 719 << true;
        QTest::newRow("720") << 720 << false;
    }
    void layoutOnEachSideOfTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        InventoryScreen& screen = open(width, 700);
        InventoryStockTab* tab = screen.stockTab();
        // The limit is checked against the tab, so the screen must pass its full width on. Without
        // this check, a margin around the tab would shift the limit and make the two rows
        // misleading.
        QCOMPARE(tab->width(), width);
        QCOMPARE(tab->isNarrow(), narrow);
        QCOMPARE(tab->kpiCards().first()->height(), narrow ? 96 : 118);
        QCOMPARE(tab->handle()->isVisible(), narrow);
        QCOMPARE(tab->actionsMenuButton()->isVisible(), narrow);
        QCOMPARE(tab->listArea()->isVisible(), !narrow);
        if (narrow) {
            QCOMPARE(tab->handleBadge()->text(), QStringLiteral("3 materiais"));
            // In the narrow layout the list is hidden until the handle opens it in a sheet. The
            // same listArea() then becomes visible, and rejecting the sheet must also make
            // listSheet() null again.
            QTest::mouseClick(tab->handle(), Qt::LeftButton);
            QVERIFY(test::waitFor([&] { return tab->listSheet() && tab->listSheet()->isVisible(); }));
            QVERIFY(tab->listArea()->isVisible());
            tab->listSheet()->reject();
            QVERIFY(test::waitFor([&] { return !tab->listSheet(); }));
        }
    }

    // A short window (1366 x 768 at 150 %) keeps the list under the cards a usable height: the
    // wide page scrolls as one instead of leaving the list a row or so; a tall one needs no scroll.
    void aShortWindowScrollsThePageForTheList_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        // 768 / 1.5 = 512 and 1366 / 1.5 is about 910, the width that both rows use. It is above
        // 720, so the wide layout applies and only the height differs.
        QTest::newRow("150 %") << 512 << true;
        QTest::newRow("100 %") << 768 << false;
    }
    void aShortWindowScrollsThePageForTheList() {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        // Enough rows to make the list want more height than the short window can give it.
        m_materials = 8;
        InventoryScreen& screen = open(910, height);
        InventoryStockTab* tab = screen.stockTab();
        QVERIFY(!tab->isNarrow());
        auto* page = tab->findChild<QScrollArea*>(QStringLiteral("inventoryWideScroll"));
        QVERIFY(page);
        QVERIFY(test::waitFor([&] { return tab->listArea()->isVisible(); }));
        inventory_screen_test_detail::settle();
        // A scroll bar has a maximum above zero only when its content is taller than the view.
        QCOMPARE(page->verticalScrollBar()->maximum() > 0, scrolls);
        if (scrolls)
            QVERIFY2(tab->listArea()->height() >= InventoryStockTab::kShortListHeight - 2,
                     qPrintable(QString::number(tab->listArea()->height())));
        // Scrolled to its end, the list shows whole in the page's view.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        // The list's rectangle in viewport coordinates, so that contains() compares like with
        // like. When the page does not scroll, the maximum is 0, setValue() moves nothing and the
        // list must fit as it stands.
        const QRect shown(tab->listArea()->mapTo(page->viewport(), QPoint(0, 0)), tab->listArea()->size());
        QVERIFY2(page->viewport()->rect().contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                          .arg(shown.x())
                                                                          .arg(shown.y())
                                                                          .arg(shown.width())
                                                                          .arg(shown.height())));
    }

    void handleBadgeCounts() {
        m_materials = 1;
        InventoryScreen& screen = open(600, 700);
        QCOMPARE(screen.stockTab()->handleBadge()->text(), QStringLiteral("1 material"));
        // One item: production and count enabled by the rules, transfer not.
        const QList<InventoryBarActionDef> defs =
            definicoesAcoesEstoque(1, [](InventoryBarAction) { return true; });
        // The predicate grants every action, so it is the count of 1 that disables this one.
        QVERIFY(!defs.last().enabled);
        m_materials = 0;
        screen.reload();
        // Both conditions are needed: just after reload() the old item may still be there, and an
        // empty list on its own does not show that the load has ended.
        QVERIFY(test::waitFor([&] {
            return screen.controller().state().items.isEmpty() && !screen.controller().state().loading;
        }));
        QVERIFY(!screen.stockTab()->handleBadge()->isVisible());
    }

    void searchAndSort() {
        InventoryScreen& screen = open();
        InventoryListPanel* panel = screen.stockTab()->listPanel();
        QCOMPARE(panel->rows().size(), 3);
        // Spaces around the text and capitals must not matter: " FER " has to find Ferro.
        QTest::keyClicks(panel->searchField(), QStringLiteral(" FER "));
        QCOMPARE(panel->rows().size(), 1);
        QCOMPARE(panel->rows().first().item.name, QStringLiteral("Ferro"));
        panel->searchField()->clear();
        panel->sortBox()->setFocus();
        // Each Down key moves the box one entry on without opening it, so two presses select the
        // entry two below the initial one. The text check that follows catches a change in the
        // order of the entries.
        QTest::keyClick(panel->sortBox(), Qt::Key_Down);
        QTest::keyClick(panel->sortBox(), Qt::Key_Down);
        QCOMPARE(panel->sortBox()->currentText(), QStringLiteral("Quantidade (maior → menor)"));
        QStringList order;
        for (const InventoryListRow& row : panel->rows()) order << row.item.name;
        // Cobre 12, Alumínio 9, Ferro 8. The count of three also shows that clearing the field
        // lifted the earlier filter.
        QCOMPARE(order, (QStringList{"Cobre", "Alumínio", "Ferro"}));
        QTest::keyClicks(panel->searchField(), QStringLiteral("xyz"));
        QVERIFY(panel->emptyLabel()->isVisible());
        QCOMPARE(panel->emptyLabel()->text(), QStringLiteral("Nenhum material encontrado."));
        // The field has to stay when nothing matches, otherwise the user could not correct the
        // search.
        QVERIFY(panel->searchField()->isVisible());
    }

    // A thin section carries no share on the ring, where it would run into its neighbours'; its
    // legend chip gives it.
    void aThinSectionIsReadInTheLegend() {
        PieCard::Options options;
        for (const auto& [name, kg] :
             {std::pair{"Cobre", 90.0}, std::pair{"Ferro", 7.0}, std::pair{"Latão", 3.0}}) {
            InventoryItem item;
            item.name = QString::fromUtf8(name);
            item.unit = QStringLiteral("kg");
            item.quantity = kg;
            options.items.append(item);
        }
        // Equal to the sum 90 + 7 + 3, so each quantity in kg is also its share in percent.
        options.quantityTotal = 100;
        options.colorFor = [](int i) {
            return QList<QColor>{Qt::darkGreen, Qt::darkBlue, Qt::darkRed}.value(i % 3);
        };
        PieCard card(options);
        card.resize(600, 500);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QStringList drawn = card.chartView()->property("sectionLabels").toStringList();
        // The thin section keeps its place in the list with an empty text, so positions in drawn
        // match those in slices() and legendChips(). The 7 % section is still labelled and the 3 %
        // one is not, which puts the limit somewhere between them.
        QCOMPARE(drawn.size(), 3);
        QStringList names;
        for (const auto& slice : card.slices()) names << slice.label;
        QCOMPARE(names, (QStringList{"Cobre", "Ferro", "Latão"}));
        QVERIFY(drawn.at(0).endsWith(QLatin1Char('%')));
        QVERIFY(drawn.at(1).endsWith(QLatin1Char('%')));
        QCOMPARE(drawn.at(2), QString());
        QVERIFY(card.legendChips().at(2)->text().startsWith(QStringLiteral("Latão • 3")));
        test::grabToPng(&card, QStringLiteral("inventory_pie_thin_section"));
    }

    // Pointing at a slice marks its row in the list.
    void pointingAtASliceMarksItsRow() {
        InventoryScreen& screen = open();
        InventoryStockTab* tab = screen.stockTab();
        QTest::mouseClick(tab->kpiCards().first(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return tab->chartDialog() && tab->chartDialog()->isVisible(); }));
        PieCard* card = tab->chartDialog()->card();
        QCOMPARE(card->slices().size(), 3);
        QCOMPARE(card->centerInfo()->subtitleLabel()->text(), QStringLiteral("3 materiais"));
        // Cobre (12 kg, second by name) is the largest section.
        QCOMPARE(card->slices().first().label, QStringLiteral("Cobre"));
        // Calls the hover handler directly with the slice's position, so the test does not depend
        // on where the ring is painted. Slices are ordered by size and the state by name: slice 0,
        // Cobre, therefore becomes index 1, after Alumínio.
        card->onSectionHovered(0, true);
        QCOMPARE(screen.controller().state().highlightedIndex, std::optional<int>(1));
        InventoryListPanel* panel = tab->listPanel();
        // Compares two conditions for each row: Cobre must have colour index 1 and no other row
        // may have it.
        for (const InventoryListRow& row : panel->rows())
            QCOMPARE(row.colorIndex == 1, row.item.name == QLatin1String("Cobre"));
        QVERIFY(card->sliceIsHighlighted(0));
        QVERIFY(card->legendChips().first()->isSelected());
        card->onSectionHovered(0, false);
        // Leaving the slice must empty the shared index, since a stale one would keep the row
        // marked.
        QCOMPARE(screen.controller().state().highlightedIndex, std::nullopt);
        QTest::mouseClick(tab->chartDialog()->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !tab->chartDialog(); }));
    }

    // The whole road with clicks and keys: the row menu, the quantity, two warnings, the typed
    // code and the gate; one movement with the session's login, then the server's new stock.
    void addQuantityFromTheRowMenu() {
        namespace d = inventory_screen_test_detail;
        // Answers the confirmation gate with yes and counts how often it was asked, which is
        // checked at the end.
        test::ScopedConfirmation gate(true);
        InventoryScreen& screen = open();
        InventoryListPanel* panel = screen.stockTab()->listPanel();
        // The row is searched by name because the panel's order differs from the server's. -1
        // means not found and stops the test before it is used as a position.
        int cobreRow = -1;
        for (int i = 0; i < panel->rows().size(); ++i)
            if (panel->rows()[i].item.name == QLatin1String("Cobre")) cobreRow = i;
        QVERIFY(cobreRow >= 0);
        // The menu button is painted inside the row and is not a widget of its own, so the click
        // goes to the viewport at the place that rowGeometry() gives.
        QTest::mouseClick(panel->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          panel->rowGeometry(cobreRow).menu.center());
        QVERIFY(test::waitFor([&] { return panel->openMenu() && panel->openMenu()->isVisible(); }));
        QMenu* menu = panel->openMenu();
        QAction* add = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Adicionar quantidade")) add = a;
        QVERIFY(add);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(add).center());
        QVERIFY(test::waitFor(
            [] { return test::openVarkenDialog(QStringLiteral("Adicionar quantidade")) != nullptr; }));
        VarkenDialog* quantity = test::openVarkenDialog(QStringLiteral("Adicionar quantidade"));
        auto* field = quantity->findChild<QLineEdit*>(QStringLiteral("inventoryTargetField"));
        QVERIFY(field);
        // A text that is not a number must show the error and leave the dialog open, since the
        // same field is used again for the valid entry.
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
        auto* error = quantity->findChild<QLabel*>(QStringLiteral("inventoryTargetError"));
        QCOMPARE(error->text(), QStringLiteral("Informe um valor igual ou maior que zero."));
        field->clear();
        // The decimal comma is part of the test: "3,5" must reach the server as 3.5.
        QTest::keyClicks(field, QStringLiteral("3,5"));
        QTest::keyClick(field, Qt::Key_Return);
        // The dialogs on this road share one title, so each step recognises its own by the control
        // it holds: the button for the two warnings, then the code field for the last one.
        QVERIFY(d::answer(QStringLiteral("Adicionar quantidade"), QStringLiteral("Continuar")));
        QVERIFY(d::answer(QStringLiteral("Adicionar quantidade"), QStringLiteral("Continuar")));
        QVERIFY(test::waitFor([] {
            VarkenDialog* dlg = test::openVarkenDialog(QStringLiteral("Adicionar quantidade"));
            return dlg && dlg->findChild<QLineEdit*>(QStringLiteral("inventoryCodeField"));
        }));
        VarkenDialog* codeDialog = test::openVarkenDialog(QStringLiteral("Adicionar quantidade"));
        auto* code = codeDialog->findChild<QLineEdit*>(QStringLiteral("inventoryCodeField"));
        // Cobre is served as M0, so m9 is well formed but belongs to another material, and must be
        // refused without closing the dialog.
        QTest::keyClicks(code, QStringLiteral("m9"));
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(codeDialog->findChild<QLabel*>(QStringLiteral("inventoryCodeError"))->text(),
                 QStringLiteral("Código inválido para o material selecionado."));
        code->clear();
        // The server's stock after the movement, 12 + 3.5. It has to be set before the right code
        // is entered, because that starts the write and the reload that reads this field.
        m_cobre = 15.5;
        // Accepted in spite of the spaces and the small letter. The write below must still go to
        // M0, the code as the server knows it.
        QTest::keyClicks(code, QStringLiteral(" m0 "));
        QTest::keyClick(code, Qt::Key_Return);
        // One request from open() and one after the movement. Waiting for the count first matters,
        // because loading is also false before the reload has begun.
        QVERIFY(test::waitFor([&] { return m_fx->server.requestsTo("GET", "/api/materials").size() == 2; }));
        QVERIFY(test::waitFor([&] { return !screen.controller().state().loading; }));
        const QList<test::RecordedRequest> writes =
            m_fx->server.requestsTo("PUT", "/api/materials/M0/quantity");
        QCOMPARE(writes.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(writes.first().body).object();
        QCOMPARE(body.value("usuario").toString(), QStringLiteral("joana"));
        // The amount added, not the new total of 15.5.
        QCOMPARE(body.value("delta_quantity").toDouble(), 3.5);
        // The refused code must not have led to a question of its own: the gate is asked once for
        // the whole road.
        QCOMPARE(gate.context->asked, 1);
        QCOMPARE(test::snackText(&screen), QStringLiteral("Entrada manual registrada para Cobre."));
        // 15.5 + 9 + 8 = 32.5, so the total comes from the reloaded list.
        QCOMPARE(screen.stockTab()->kpiCards().first()->valueLabel()->text(), QStringLiteral("32,50 KG"));
    }

    // The row's painted trace button has its entry in the row menu the keys open, in its own
    // words; a row with no stock to trace offers it disabled, as the button is.
    void traceFromTheRowMenuByKeys_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("traced");
        QTest::newRow("com estoque") << 4.0 << true;
        QTest::newRow("zerado") << 0.0 << false;
    }
    void traceFromTheRowMenuByKeys() {
        QFETCH(double, quantity);
        QFETCH(bool, traced);
        // Declared before the panel because onTrace holds a reference to it, so it outlives the
        // panel.
        QStringList asked;
        InventoryListPanel::Options options;
        options.onTrace = [&asked](InventoryItem item) { asked << item.name; };
        InventoryListPanel panel(options);
        InventoryItem item;
        item.code = QStringLiteral("M0");
        item.name = QStringLiteral("Cobre");
        item.unit = QStringLiteral("KG");
        item.quantity = quantity;
        panel.setItems({item});
        panel.resize(900, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Keyboard focus needs an active window. Without this wait, the check on focusWidget()
        // could fail for reasons outside the panel.
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // Down in the search field must hand the focus to the list, where Shift+F10 then opens the
        // menu of the current row. The mouse is not used at any point.
        QTest::keyClick(panel.searchField(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), panel.listView());
        QTest::keyClick(panel.listView(), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(test::waitFor([&] { return panel.openMenu() && panel.openMenu()->isVisible(); }));
        QAction* trace = panel.openMenu()->findChild<QAction*>(QStringLiteral("inventoryRowTrace"));
        QVERIFY(trace);
        QCOMPARE(trace->text(), QStringLiteral("Rastrear origem do estoque (FIFO)"));
        QCOMPARE(trace->isEnabled(), traced);
        // The last entry is the first the Up key meets.
        QTest::keyClick(panel.openMenu(), Qt::Key_Up);
        QTest::keyClick(panel.openMenu(), Qt::Key_Return);
        // With stock, the callback must run exactly once. Without stock, the test first waits for
        // the menu to go, so that the check for an empty list is not made too early.
        if (traced)
            QVERIFY(test::waitFor([&] { return asked == QStringList{QStringLiteral("Cobre")}; }));
        else
            QTRY_VERIFY(!panel.openMenu() || !panel.openMenu()->isVisible());
        if (!traced) QVERIFY(asked.isEmpty());
    }

    // The page at the design size in both looks: nothing cut, readable, every button reachable.
    void looksAtDesignSize_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("light 1366") << false << 1366;
        QTest::newRow("dark 1366") << true << 1366;
        QTest::newRow("light 600") << false << 600;
        QTest::newRow("dark 600") << true << 600;
    }
    void looksAtDesignSize() {
        QFETCH(bool, dark);
        QFETCH(int, width);
        test::ScopedAppLook look;
        // Applied before open(), so the screen is built in the look under test.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_materials = 8;
        InventoryScreen& screen = open(width, 768);
        test::grabToPng(&screen, QStringLiteral("inventory_%1_%2").arg(dark ? "dark" : "light").arg(width));
        // Compared with an empty list instead of testing for emptiness, so a failure prints the
        // entries that were found.
        QCOMPARE(test::cutLabels(&screen), QStringList{});
        QCOMPARE(test::emptyIcons(&screen), QStringList{});
        // The totals' texts read on their gradients (white on the light green of the quantity).
        QVERIFY(!screen.stockTab()->kpiCards().isEmpty());
        // The check before this loop matters: without cards the loop would pass without having
        // looked at anything.
        for (FinanceGradientKpiCard* card : screen.stockTab()->kpiCards()) {
            const QStringList faults = test::lowContrastTexts(card);
            QVERIFY2(faults.isEmpty(), qPrintable(card->objectName() + QStringLiteral(": ") +
                                                  faults.join(QStringLiteral("; "))));
        }
        // The chart is opened and captured for the 1366 rows; the 600 ones end here.
        if (width > 720) {
            QTest::mouseClick(screen.stockTab()->kpiCards().first(), Qt::LeftButton);
            QVERIFY(test::waitFor([&] { return screen.stockTab()->chartDialog() != nullptr; }));
            inventory_screen_test_detail::settle();
            test::grabToPng(screen.stockTab()->chartDialog(),
                            QStringLiteral("inventory_chart_%1").arg(dark ? "dark" : "light"));
        }
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, hence
// the include at the end.
VK_TEST_CLASS(InventoryScreenTest)
#include "test_inventory_screen.moc"
