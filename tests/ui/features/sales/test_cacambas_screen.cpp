/*
 * Drives the skip register screen with synthetic mouse and key events and checks what is shown as
 * well as the requests that reach a test server. Each test builds a Harness, which signs in and
 * sets canned JSON replies, then a CacambasScreen from its services, and waits for the load or for
 * its failure before acting. A test changes what the screen will read next by replacing a reply on
 * the server before the action that causes the read. Dialogs are found by class among the
 * application's top-level widgets, so a dialog left behind by one test would be visible to the
 * next.
 */
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/view/cacambas_cadastradas_lista.h"
#include "presentation/features/sales/view/cacambas_register_dialogs.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace vk;
using vk::test::RecordedRequest;

namespace cacambas_screen_test_detail {

// Wraps a list in the envelope the skip, address, map and history routes are served in: an empty
// list becomes {"items":[]}. The clients route is served as a bare array instead and does not go
// through here.
QByteArray items(const Json& list) {
    Json body = Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

// Builds one server-side skip with the same model and tare each time, so a card's title can be
// foretold from the code alone: "AAA1" gives "AAA1 · 5m³". Tests that need an allocation, an
// address or a client add those keys to the returned object.
Json skip(qint64 id, const std::string& codigo, const char* status = "disponivel") {
    Json o = Json::object();
    o["id"] = id;
    o["codigo"] = codigo;
    o["modelo"] = "5m³";
    o["tara"] = 480;
    o["status"] = status;
    return o;
}

// The common starting data: three skips, one map entry and two history entries, which the tests
// expect as 3 registered, 1 allocated and 2 finished. The services borrow a pointer to the data
// source that fx owns, so the harness has to outlive the screen built from it; the tests get that
// by declaring it first.
struct Harness {
    Harness() {
        fx.signIn();
        // Reset here and again in the destructor, so preferences touched by one test do not carry
        // over to the next, even when a failed check ends the test early.
        PreferenceStore::resetForTests();
        serveSkips(Json::array({skip(1, "AAA1"), skip(2, "BBB2", "manutencao"), skip(3, "CCC3")}));
        fx.server.onJson("GET", "/api/enderecos", 200, items(Json::array()));
        // None of the three skips has the status "alocada", so the expected "Alocadas (1)" has to
        // come from this map entry and not from counting statuses.
        Json m = Json::object();
        m["alocacao_id"] = 40;
        m["cacamba_id"] = 3;
        fx.server.onJson("GET", "/api/cacambas/mapa", 200, items(Json::array({m})));
        // The two history entries show that they are finished in different ways, the first by a
        // finishing date alone and the second by its status alone. The expected "Finalizadas (2)"
        // needs both to count.
        Json h1 = Json::object();
        h1["id"] = 41;
        h1["data_finalizacao"] = "2025-03-05 10:00:00";
        Json h2 = Json::object();
        h2["id"] = 42;
        h2["status"] = "finalizado";
        fx.server.onJson("GET", "/api/cacambas/historico", 200, items(Json::array({h1, h2})));
        // The client's id is a string here, while the other routes give numeric ids.
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":"7","nome":"Obra Centro"}])");
        services.dataSource = fx.dataSource.get();
    }
    ~Harness() { PreferenceStore::resetForTests(); }
    // Sets what the next read of the register returns. Tests call it again before a save, a delete
    // or a reload; called after the action, the read could still get the old list.
    void serveSkips(const Json& list) { fx.server.onJson("GET", "/api/cacambas", 200, items(list)); }

    test::DataSourceFixture fx;
    CacambasScreen::Services services;
};

// The count is checked as well as the loading flag, so a screen that has not yet received any skip
// does not pass as loaded. It can never become true for an empty or failed register, so a test of
// those has to wait on something else.
bool loaded(CacambasScreen& screen) {
    return !screen.state().carregando && screen.state().cadastradas() > 0;
}

// The dialog of that class now on screen (the newest one).
template <class D>
D* openDialog() {
    // Hidden dialogs are passed over, so a null result also serves as the check that a dialog has
    // closed, even if its object still exists. Asking for plain QDialog matches every subclass
    // too, so that form suits only moments when a single dialog is open.
    D* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) found = d;
    return found;
}

// Works on the register dialog and on the narrow layout's bottom sheet alike, since both hold the
// same list widget. The root must not be null; a root without a list gives null.
CacambasCadastradasLista* registerList(QWidget* root) {
    return root->findChild<CacambasCadastradasLista*>();
}

// The titles of the cards listed, in their order, read through the list's model.
QStringList cardTitles(QWidget* root) {
    QStringList titles;
    CacambasCadastradasLista* list = registerList(root);
    // With no list the result is empty, so the caller's comparison fails with a readable
    // difference instead of crashing on a null pointer.
    if (!list) return titles;
    QAbstractItemModel* model = list->listView()->model();
    // The cards are painted and have no labels to search, so the titles are read from the model's
    // display role.
    for (int row = 0; row < model->rowCount(); ++row) titles << model->index(row, 0).data().toString();
    return titles;
}

// A real click on a card's painted action, the card scrolled into view first.
bool clickAction(CacambasCadastradasLista* list, const QString& titlePrefix,
                 CacambasCadastradasLista::Acao acao) {
    // Matching on a prefix lets callers name a card by its code without its model: "BBB2" finds
    // "BBB2 · 5m³". A negative row means no such card.
    const int row = list->rowStartingWith(titlePrefix);
    if (row < 0) return false;
    // The button's rectangle is in viewport coordinates and moves with the scrolling, so the
    // scroll has to come before the rectangle is asked for.
    list->listView()->scrollTo(list->listView()->model()->index(row, 0));
    const QRect button = list->acaoRect(row, acao);
    // An empty rectangle means the card does not offer this action. Returning false makes the
    // caller's QVERIFY fail there, rather than clicking at a meaningless point.
    if (button.isEmpty()) return false;
    // The click goes to the viewport, not to the list view, because that is the widget that
    // receives mouse events in a Qt scroll area.
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, button.center());
    return true;
}

}  // namespace cacambas_screen_test_detail

// Every test slot keeps its harness and screen as locals, so a failing QVERIFY, which returns from
// the slot at once, still destroys both in the right order.
class CacambasScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after each test, passed or failed, and removes dialogs that are still around, so
    // openDialog cannot pick up one from an earlier test. Deletion is deferred because one dialog
    // may own another in the list being walked; deleting the owner directly would leave a dangling
    // pointer there.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        // deleteLater only posts the deletion; this turn of the event loop carries it out before
        // the next test starts.
        QTest::qWait(0);
    }

    void wideLayoutShowsCountsInCardsAndTabs() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        // 900 is the narrowest width that gets the desktop layout. The narrow test uses 899, so
        // the two together pin the boundary to the pixel.
        screen.resize(900, 700);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QVERIFY(screen.ehLayoutDesktop());
        QVERIFY(test::findByName<QWidget>(&screen, QStringLiteral("cacambasDesktop"))->isVisible());
        QVERIFY(!test::findByName<QWidget>(&screen, QStringLiteral("cacambasMobile"))->isVisible());
        auto* tabs = test::findByName<QTabBar>(&screen, QStringLiteral("cacambasAbas"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alocadas (1)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Finalizadas (2)"));
        QStringList values;
        // The hidden narrow layout has its own cards in the same widget tree, so without the
        // visibility check they would be listed too. The comparison below also fixes the order of
        // the cards.
        for (FinanceGradientKpiCard* card : screen.findChildren<FinanceGradientKpiCard*>())
            if (card->isVisible())
                values << card->options().title + QLatin1Char('=') + card->valueLabel()->text();
        QCOMPARE(values, (QStringList{"Alocadas=1", "Finalizadas=2", "Cadastradas=3"}));
        QVERIFY(!test::findByName<QPushButton>(&screen, QStringLiteral("cacambasAlocarBanda"))->isVisible());
        test::grabToPng(&screen, QStringLiteral("cacambas_wide"));
    }

    void narrowLayoutOffersActionsTilesAndPanels() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        // One pixel under the desktop boundary.
        screen.resize(899, 700);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QVERIFY(!screen.ehLayoutDesktop());
        QVERIFY(test::findByName<QWidget>(&screen, QStringLiteral("cacambasMobile"))->isVisible());
        auto* alocar = test::findByName<QPushButton>(&screen, QStringLiteral("cacambasAlocarBanda"));
        QVERIFY(alocar->isVisible());
        // The main action lies in its own band under the scrolled cards, never over them.
        QScrollArea* cards = nullptr;
        QWidget* narrow = test::findByName<QWidget>(&screen, QStringLiteral("cacambasMobile"));
        // Climbs from the first card through its parents to the nearest scroll area. If there is
        // none, the walk ends at a null parent and the check below fails.
        for (QWidget* w = narrow->findChildren<FinanceGradientKpiCard*>().constFirst(); w && !cards;
             w = w->parentWidget())
            cards = qobject_cast<QScrollArea*>(w);
        QVERIFY(cards);
        QVERIFY(cards->isVisible());
        // Both points are mapped to the screen's coordinates, since the button and the cards have
        // different parents. The button's top may touch the bottom edge of the scroll area but not
        // pass it: with the area ending at y = 600, a button starting at 600 passes and one at 599
        // fails.
        QVERIFY2(
            alocar->mapTo(&screen, QPoint(0, 0)).y() >= cards->mapTo(&screen, QPoint(0, cards->height())).y(),
            "\"Alocar\" lies over the cards");
        QVERIFY(test::findByText<QPushButton>(&screen, QStringLiteral("Ver alocadas (1)")));
        QVERIFY(test::findByText<QPushButton>(&screen, QStringLiteral("Ver finalizadas (2)")));
        auto* acoes = test::findByName<QToolButton>(&screen, QStringLiteral("cacambasAcoes"));
        QStringList entries;
        for (QAction* a : acoes->menu()->actions())
            if (!a->isSeparator()) entries << a->text();
        QCOMPARE(entries, (QStringList{"Cadastradas", "Endereços", "Mapa", "Atualizar"}));
        test::grabToPng(&screen, QStringLiteral("cacambas_narrow"));

        // The registered tile opens its panel with the count in its title.
        FinanceGradientKpiCard* tile = nullptr;
        // The desktop layout has a card with the same title, hidden at this width; a click must go
        // to the visible one.
        for (FinanceGradientKpiCard* c : screen.findChildren<FinanceGradientKpiCard*>())
            if (c->isVisible() && c->options().title == QLatin1String("Cadastradas")) tile = c;
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        BottomSheet* sheet = nullptr;
        // The pointer is assigned inside the condition, so when the wait succeeds the sheet is
        // already at hand for the checks that follow.
        QVERIFY(test::waitFor([&] { return (sheet = BottomSheet::openOver(&screen)) != nullptr; }));
        auto* title = test::findByName<QLabel>(sheet, QStringLiteral("cacambasPainelTitulo"));
        QCOMPARE(title->text(), QStringLiteral("Caçambas cadastradas (3)"));
        QCOMPARE(d::cardTitles(sheet), (QStringList{"AAA1 · 5m³", "BBB2 · 5m³", "CCC3 · 5m³"}));
        test::grabToPng(&screen, QStringLiteral("cacambas_narrow_panel"));
        sheet->dismiss();
    }

    // Creates a skip, changes a status and deletes a skip in one session, with the register dialog
    // open throughout. The steps build on each other: the count in its title goes from 3 to 4
    // after the creation and back to 3 after the deletion, which shows that the open dialog
    // follows the data.
    void registerDrivenWithKeys() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        Json created = Json::object();
        created["item"] = d::skip(9, "CX10");
        h.fx.server.onJson("POST", "/api/cacambas", 201, QByteArray::fromStdString(created.dump()));
        h.fx.server.onJson("PUT", "/api/cacambas/2", 200, "{}");
        h.fx.server.onJson("DELETE", "/api/cacambas/3", 200, "{}");
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));

        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Caçambas")));
        QDialog* list = nullptr;
        // Taken while the register is the only dialog open. The pointer is kept, because later a
        // search for plain QDialog could also match the forms opened over it.
        QVERIFY(test::waitFor([&] { return (list = d::openDialog<QDialog>()) != nullptr; }));
        QCOMPARE(list->windowTitle(), QStringLiteral("Caçambas cadastradas (3)"));
        test::grabToPng(list, QStringLiteral("cacambas_register"));

        // Create: a lower-case code and a comma tare.
        test::click(test::findByName<QPushButton>(list, QStringLiteral("cacambasCadastrar")));
        CacambaFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<CacambaFormDialog>()) != nullptr; }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Cadastrar caçamba"));
        // A new skip can be available or in maintenance, but "alocada" is not offered. This combo
        // shows the raw status values, while the status dialog further down shows readable labels.
        QStringList offered;
        for (int i = 0; i < form->status()->count(); ++i) offered << form->status()->itemText(i);
        QCOMPARE(offered, (QStringList{"disponivel", "manutencao"}));
        test::typeText(form->codigo(), QStringLiteral("cx10"));
        QTest::keyClick(form->codigo(), Qt::Key_Tab);
        test::typeText(form->modelo(), QStringLiteral("5m³ metálica"));
        test::typeText(form->tara(), QStringLiteral("1,5"));
        // The third swatch, index 2, is the source of the marker colour expected in the request
        // body below.
        test::click(form->swatches()->buttons()[2]);
        test::grabToPng(form, QStringLiteral("cacambas_create"));
        // Replaced before the save, so the read that follows it already finds CX10 as the fourth
        // skip.
        h.serveSkips(Json::array(
            {d::skip(1, "AAA1"), d::skip(2, "BBB2", "manutencao"), d::skip(3, "CCC3"), d::skip(9, "CX10")}));
        test::click(form->salvar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaFormDialog>(); }));
        QVERIFY(
            test::waitFor([&] { return list->windowTitle() == QStringLiteral("Caçambas cadastradas (4)"); }));
        // The body shows what the form makes of the typed text: "cx10" is sent as "CX10", and the
        // tare "1,5" as the number 1.5, not as a string.
        const Json body = Json::parse(h.fx.server.requestsTo("POST", "/api/cacambas")[0].body.toStdString());
        QCOMPARE(body["codigo"].get<std::string>(), std::string("CX10"));
        QCOMPARE(body["tara"].get<double>(), 1.5);
        QCOMPARE(body["cor_marcador"].get<std::string>(), std::string("#43A047"));

        // Status: skip 2 back to available.
        QVERIFY(d::clickAction(d::registerList(list), QStringLiteral("BBB2"),
                               CacambasCadastradasLista::Acao::status));
        CacambaChoiceDialog* status = nullptr;
        QVERIFY(test::waitFor([&] { return (status = d::openDialog<CacambaChoiceDialog>()) != nullptr; }));
        auto* combo = test::findByName<QComboBox>(status, QStringLiteral("status"));
        QCOMPARE(combo->currentText(), QStringLiteral("Manutenção"));
        // One step up is enough, as "Disponível" stands directly before "Manutenção" in the combo.
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentText(), QStringLiteral("Disponível"));
        test::click(status->confirmar());
        QVERIFY(test::waitFor([&] { return !h.fx.server.requestsTo("PUT", "/api/cacambas/2").isEmpty(); }));
        // Compared as raw bytes, so a status change must send the status alone, with none of the
        // skip's other fields.
        QCOMPARE(h.fx.server.requestsTo("PUT", "/api/cacambas/2")[0].body,
                 QByteArray(R"({"status":"disponivel"})"));
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaChoiceDialog>(); }));

        // Delete the third one, confirmed in the shared question.
        QVERIFY(test::waitFor([&] { return !screen.state().carregando; }));
        QVERIFY(d::registerList(list)->rowStartingWith(QStringLiteral("CCC3")) >= 0);
        // CCC3 is gone from the reply before the deletion is confirmed, and BBB2 now comes back as
        // available, in line with the change made above.
        h.serveSkips(Json::array({d::skip(1, "AAA1"), d::skip(2, "BBB2"), d::skip(9, "CX10")}));
        QVERIFY(d::clickAction(d::registerList(list), QStringLiteral("CCC3"),
                               CacambasCadastradasLista::Acao::excluir));
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = d::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Excluir permanentemente a caçamba CCC3?"));
        test::click(question->actionButton(QStringLiteral("Excluir")));
        QVERIFY(
            test::waitFor([&] { return list->windowTitle() == QStringLiteral("Caçambas cadastradas (3)"); }));
        // Exactly one request: a confirmed deletion must not be sent twice.
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/api/cacambas/3").size(), 1);
        QCOMPARE(d::cardTitles(list), (QStringList{"AAA1 · 5m³", "BBB2 · 5m³", "CX10 · 5m³"}));
    }

    // The cards' buttons are painted, not real widgets, so nothing comes for free from
    // QPushButton. This test covers what the list has to do itself: press and release, keyboard
    // choice of card and action, and tooltips.
    void paintedCardsActOnMouseAndKeys() {
        namespace d = cacambas_screen_test_detail;
        using Acao = CacambasCadastradasLista::Acao;
        d::Harness h;
        // Long enough for its title not to fit in the card, which the tooltip check at the end
        // depends on.
        const QString longModel = QStringLiteral(
            "modelo metálico de cinco metros cúbicos com tampa basculante, "
            "engate duplo e reforço lateral para entulho pesado de obra");
        Json longo = d::skip(4, "DDD4", "alocada");
        longo["modelo"] = longModel.toStdString();
        longo["alocacao_id"] = 40;
        longo["endereco_descricao"] = "Obra Centro - Rua Comendador Araújo, Batel";
        longo["nome_cliente"] = "Construtora São João";
        h.serveSkips(
            Json::array({d::skip(1, "AAA1"), d::skip(2, "BBB2", "manutencao"), d::skip(3, "CCC3"), longo}));
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QDialog* dialog = screen.showCacambasCadastradasDialog();
        CacambasCadastradasLista* list = d::registerList(dialog);
        QVERIFY(list);
        QCOMPARE(d::cardTitles(dialog), (QStringList{"AAA1 · 5m³", "BBB2 · 5m³", "CCC3 · 5m³",
                                                     QStringLiteral("DDD4 · ") + longModel}));
        // The line joins status, address and client with " · ", in that order; the fourth skip is
        // the only one here given all three.
        QCOMPARE(list->cartaoAt(3)->situacao,
                 QStringLiteral(
                     "Status: alocada · Obra Centro - Rua Comendador Araújo, Batel · Construtora São João"));
        QWidget* viewport = list->listView()->viewport();
        test::grabToPng(dialog, QStringLiteral("cacambas_register_cards"));

        // Pressed on one button and let go on another: nothing is done.
        QTest::mousePress(viewport, Qt::LeftButton, {}, list->acaoRect(0, Acao::editar).center());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, list->acaoRect(0, Acao::status).center());
        // Lets queued events run first; otherwise a dialog about to open would be missed and the
        // two checks below would pass too early.
        QTest::qWait(0);
        QVERIFY(!d::openDialog<CacambaFormDialog>());
        QVERIFY(!d::openDialog<CacambaChoiceDialog>());

        // A click on "Editar" edits that card's skip.
        QVERIFY(d::clickAction(list, QStringLiteral("AAA1"), Acao::editar));
        CacambaFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<CacambaFormDialog>()) != nullptr; }));
        QCOMPARE(form->codigo()->text(), QStringLiteral("AAA1"));
        test::click(form->cancelar());
        // The form has to be gone before the test goes on, because a later wait for the same class
        // would otherwise find this one, with the wrong skip in it.
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaFormDialog>(); }));

        // From the keyboard: a click on the first card's text chooses it, Down the next card,
        // Right its "Status", Enter runs it.
        const QRect first = list->cartaoRect(0);
        // Half the card's width across and 20 pixels below its top lies on the text, clear of the
        // action buttons; hitting one of those would run its action instead of only choosing the
        // card.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first.topLeft() + QPoint(first.width() / 2, 20));
        QCOMPARE(list->listView()->currentIndex().row(), 0);
        QTest::keyClick(list->listView(), Qt::Key_Down);
        QCOMPARE(list->listView()->currentIndex().row(), 1);
        QTest::keyClick(list->listView(), Qt::Key_Right);
        QCOMPARE(list->acaoEscolhida(), Acao::status);
        QTest::keyClick(list->listView(), Qt::Key_Return);
        CacambaChoiceDialog* status = nullptr;
        QVERIFY(test::waitFor([&] { return (status = d::openDialog<CacambaChoiceDialog>()) != nullptr; }));
        QCOMPARE(test::findByName<QComboBox>(status, QStringLiteral("status"))->currentText(),
                 QStringLiteral("Manutenção"));
        test::click(status->cancelar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaChoiceDialog>(); }));

        // Delete asks about the chosen card's skip; refused, nothing is sent.
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = d::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Excluir permanentemente a caçamba BBB2?"));
        test::click(question->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !d::openDialog<VarkenDialog>(); }));
        QVERIFY(h.fx.server.requestsTo("DELETE", "/api/cacambas/2").isEmpty());

        // Left back to "Editar" (and no further), Space runs it.
        QTest::keyClick(list->listView(), Qt::Key_Left);
        QTest::keyClick(list->listView(), Qt::Key_Left);
        QCOMPARE(list->acaoEscolhida(), Acao::editar);
        QTest::keyClick(list->listView(), Qt::Key_Space);
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<CacambaFormDialog>()) != nullptr; }));
        QCOMPARE(form->codigo()->text(), QStringLiteral("BBB2"));
        test::click(form->cancelar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaFormDialog>(); }));

        // The cut title tells itself whole over it; a button tells its action.
        list->listView()->scrollTo(list->listView()->model()->index(3, 0));
        const QRect fourth = list->cartaoRect(3);
        // Sends the tooltip event straight to the viewport, so no hovering delay is involved. A
        // point with no tip gives an empty string, which fails the comparison.
        const auto tipAt = [&](const QPoint& at) {
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(QPoint(fourth.right() - 40, fourth.top() + 20)),
                 QStringLiteral("DDD4 · ") + longModel);
        QCOMPARE(tipAt(list->acaoRect(3, Acao::excluir).center()), QStringLiteral("Excluir"));
        QCOMPARE(tipAt(list->acaoRect(0, Acao::status).center()), QStringLiteral("Status"));
    }

    // Goes through two kinds of refusal in one dialog: first the form's own check of the tare,
    // then the server's answer about the code. In both cases the dialog stays open.
    void refusedSaveKeepsTheDialogAndWhatWasTyped() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        h.fx.server.onJson("PUT", "/api/cacambas/1", 409, R"({"error":"cacamba_ja_cadastrada"})");
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        // The first skip is AAA1 with id 1, which is why the requests are expected at
        // /api/cacambas/1.
        CacambaFormDialog* form = qobject_cast<CacambaFormDialog*>(
            screen.showEditarCacambaDialog(screen.state().cacambas.value(0)));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar caçamba"));
        test::replaceText(form->codigo(), QStringLiteral("BBB2"));
        // A comma is accepted as the decimal mark, but a unit after the number is not. The refusal
        // is checked without waiting and with no PUT sent, so it has to come from the form itself.
        test::replaceText(form->tara(), QStringLiteral("4,8kg"));
        test::click(form->salvar());
        QVERIFY(form->erro()->isVisible());
        QCOMPARE(form->erro()->text(), QStringLiteral("Tara inválida."));
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/cacambas/1").isEmpty());
        test::replaceText(form->tara(), QStringLiteral("4,8"));
        test::click(form->salvar());
        // Waits for the text rather than for the label to be visible, because the label may still
        // be showing the tare error from the first attempt.
        QVERIFY(test::waitFor([&] {
            return form->erro()->text() == QStringLiteral("Já existe outra caçamba com este código.");
        }));
        QVERIFY(form->isVisible());
        // The save button has to be usable again after the refusal, so the user can correct the
        // code and retry in the same dialog.
        QVERIFY(form->salvar()->isEnabled());
        QCOMPARE(form->codigo()->text(), QStringLiteral("BBB2"));
        QCOMPARE(form->tara()->text(), QStringLiteral("4,8"));
        // The first attempt sent nothing, so index 0 is the corrected one: "4,8" stays as typed in
        // the field and goes out as 4.8.
        const Json body = Json::parse(h.fx.server.requestsTo("PUT", "/api/cacambas/1")[0].body.toStdString());
        QCOMPARE(body["tara"].get<double>(), 4.8);
    }

    void lockedSkipAndTheCap() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        Json many = Json::array();
        Json out = d::skip(1, "OUT1", "alocada");
        out["alocacao_id"] = 40;
        many.push_back(out);
        // A skip with id 0 is still listed, but its card offers no edit button, as the empty
        // rectangle below shows. It is second in the list, well before the cut.
        Json noId = d::skip(0, "SEMID");
        many.push_back(noId);
        // 3 to 250 inclusive is 248 skips, which with the two above makes 250. The title gives
        // that full number, while the list stops at kMaxCacambasListadas rows.
        for (int i = 3; i <= 250; ++i) many.push_back(d::skip(i, "K" + std::to_string(i)));
        h.serveSkips(many);
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QDialog* list = screen.showCacambasCadastradasDialog();
        QCOMPARE(list->windowTitle(), QStringLiteral("Caçambas cadastradas (250)"));
        CacambasCadastradasLista* cards = d::registerList(list);
        QCOMPARE(cards->rowCount(), cacambas::kMaxCacambasListadas);
        const int semId = cards->rowStartingWith(QStringLiteral("SEMID"));
        QVERIFY(semId >= 0);
        QVERIFY(cards->acaoRect(semId, CacambasCadastradasLista::Acao::editar).isEmpty());
        // The allocated skip: its status cannot change, and its edit shows the lock.
        QVERIFY(!screen.showAlterarStatusCacambaDialog(screen.state().cacambas.value(0)));
        QVERIFY(!d::openDialog<CacambaChoiceDialog>());
        auto* form = qobject_cast<CacambaFormDialog*>(
            screen.showEditarCacambaDialog(screen.state().cacambas.value(0)));
        QVERIFY(!form->status()->isEnabled());
        QVERIFY(test::findByName<QLabel>(form, QStringLiteral("cacambaStatusBloqueado")));
    }

    void failingClientReadKeepsEveryList() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        // The client read now fails while the register read succeeds with an empty list. If a
        // partly failed reload were applied, the count would drop to 0; the expected 3 shows that
        // the earlier lists are kept whole.
        h.fx.server.onJson("GET", "/api/clients", 500, "{}");
        h.serveSkips(Json::array());
        // Created before the click, so the signal cannot be missed however quickly the reload
        // ends.
        QSignalSpy ended(&screen.controller(), &CacambasController::reloadEnded);
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Atualizar")));
        QVERIFY(test::waitForSignal(ended));
        QCOMPARE(screen.state().cadastradas(), 3);
        QVERIFY(test::findByText<QPushButton>(&screen, QStringLiteral("Atualizar"))->isEnabled());
        QVERIFY(SnackBar::current(&screen));
        QCOMPARE(SnackBar::current(&screen)->text(), QStringLiteral("Falha ao atualizar dados de caçambas."));
    }

    // The register the server could not give is told over what was shown, with a retry that
    // reloads; an empty register is never drawn for it.
    void failedRegisterShowsTheFailedFace() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        // Set after the harness, whose constructor has already set a good reply for this route,
        // and before the screen exists, so the very first read fails.
        h.fx.server.onJson("GET", "/api/cacambas", 503, "indisponível");
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        auto* load = test::findByName<LoadStateView>(&screen, QStringLiteral("cacambasCarga"));
        QVERIFY(load);
        // Waits on the view's face, since loaded() needs at least one skip and would only time out
        // here.
        QVERIFY(test::waitFor([&] { return load->face() == LoadStateView::Face::failed; }));
        QCOMPARE(load->failureText(),
                 QStringLiteral("Não foi possível consultar as caçambas. Tente novamente."));
        QVERIFY(!load->showsContent());
        test::grabToPng(&screen, QStringLiteral("cacambas_failed"));

        // This skip has no model and no tare, so the retry also shows that a skip without those
        // fields is still counted.
        h.serveSkips(Json::array({Json::object({{"id", 1}, {"codigo", "AAA1"}, {"status", "disponivel"}})}));
        QSignalSpy ended(&screen.controller(), &CacambasController::reloadEnded);
        test::click(load->retryButton());
        QVERIFY(test::waitForSignal(ended));
        QCOMPARE(load->face(), LoadStateView::Face::content);
        QCOMPARE(screen.state().cadastradas(), 1);
    }

    // Each row runs looks() once, so the same checks are made under the light and the dark theme.
    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        namespace d = cacambas_screen_test_detail;
        QFETCH(bool, dark);
        // Declared ahead of the harness and the screen, so it is destroyed after both, when no
        // widget of this test is left to be restyled.
        test::ScopedAppLook scoped;
        // Applied before the screen is built, so its widgets are created under the theme being
        // tested.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        test::grabToPng(&screen, dark ? QStringLiteral("cacambas_dark") : QStringLiteral("cacambas_light"));
        QDialog* list = screen.showCacambasCadastradasDialog();
        test::grabToPng(list, dark ? QStringLiteral("cacambas_register_dark")
                                   : QStringLiteral("cacambas_register_light"));
        // Contrast is checked in the register dialog and cut labels on the screen itself. The
        // offending texts are joined into the failure message, so one run names all those found.
        const QStringList faint = test::lowContrastTexts(list);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        const QStringList cut = test::cutLabels(&screen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

// The class has Q_OBJECT inside a .cpp, so its generated .moc has to be included at the end, after
// the full definition.
VK_TEST_CLASS(CacambasScreenTest)
#include "test_cacambas_screen.moc"
