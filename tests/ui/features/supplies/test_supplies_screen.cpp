/*
 * Checks the supplies screen with its expenses tab against a fake server and a fixed clock: what
 * the tab lists, how it fails and recovers, how it adapts to width, height and theme, and what its
 * buttons send. The harness signs in, grants rights, registers the server's answers and fills the
 * services that the screen is built from, so changes to those services must come before the screen
 * is created. The two other tabs are simple labelled pages. Most tests then show the screen, wait
 * for the first load and compare widgets or recorded requests. Rights are global state, which the
 * harness clears when it goes.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/despesas_tab_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/despesas_tab.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace supplies_screen_test_detail {

// Three expenses that each take another path through the row's texts: one with an item line, a
// recurring one whose name stands in its note, and one with little more than a note. The expected
// titles, icons and totals in the tests follow from these values.
QByteArray expenses() {
    Json items = Json::array();
    Json a = Json::object();
    a["id"] = 11;
    a["valor_total"] = 189.9;
    a["categoria_id"] = 1;
    a["subcategoria_nome"] = "Combustível";
    a["subcategoria_icone"] = "diesel";
    a["data_despesa"] = "2025-03-14";
    a["fornecedor"] = "Posto Sul";
    Json item = Json::object();
    item["item_nome"] = "Diesel S10";
    item["categoria_nome"] = "Combustível";
    // 30 × 6.33 = 189.90, the same as "valor_total", so the subtotal in the details dialog agrees
    // with the total.
    item["quantidade"] = 30;
    item["valor_unitario"] = 6.33;
    a["itens"] = Json::array({item});
    items.push_back(a);
    Json b = Json::object();
    b["id"] = 12;
    b["valor_total"] = 129.9;
    b["recorrente"] = true;
    b["dia_recorrencia"] = 5;
    // The row's title is the part before the "•"; the rest repeats the recurrence, which the row
    // tells by itself.
    b["observacao"] = "Internet fibra • Recorrente todo dia 5";
    b["subcategoria_nome"] = "Internet";
    b["data_despesa"] = "2025-03-05";
    items.push_back(b);
    Json c = Json::object();
    c["id"] = 13;
    // The amount is a text with a comma instead of a number. The screen is expected to show it as
    // "R$ 0,00" and it adds nothing to the total.
    c["valor_total"] = "10,50";
    c["observacao"] = "Troca de óleo • Caminhão 2";
    items.push_back(c);
    Json body = Json::object();
    body["items"] = items;
    return QByteArray::fromStdString(body.dump());
}

// Ids follow the position, starting at 1, so a category keeps its id as long as new names are only
// added at the end.
QByteArray categories(const QStringList& names) {
    Json list = Json::array();
    int id = 1;
    for (const QString& name : names) {
        Json c = Json::object();
        c["id"] = id++;
        c["nome"] = name.toStdString();
        list.push_back(c);
    }
    return QByteArray::fromStdString(list.dump());
}

struct Harness {
    // The default right is the one that shows "Nova Despesa"; a test passes other rights to see
    // the screen without it.
    explicit Harness(const QStringList& rights = {QStringLiteral("suprimentos.gerenciar")}) {
        fx.signIn();
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("operador"));
        fx.server.onJson("GET", "/api/supplies/expenses", 200, expenses());
        // Built from "names" at each request, so a category added by an upsert is in the next
        // answer.
        fx.server.on("GET", "/api/supplies/categories",
                     [this](const RecordedRequest&) { return FakeResponse::json(200, categories(names)); });
        // Remembers the new name as a real server would. Without this a second "Nova Despesa"
        // would find the same categories missing and create them again.
        fx.server.on("POST", "/api/supplies/categories/upsert", [this](const RecordedRequest& r) {
            names << QString::fromStdString(parseJson(r.body)["nome"].get<std::string>());
            return FakeResponse::json(200, "{}");
        });
        fx.server.onJson("GET", "/api/supplies/items", 200, "[]");
        services.supplies = &supplies;
        // The other two tabs are their own screens, tested on their own: here a page that
        // names itself stands in for each.
        const auto page = [](const QString& title) {
            // Returns a factory and copies the title into it, because the screen calls it later
            // and may do so more than once. The page has no parent yet.
            return [title]() -> QWidget* {
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                column->addWidget(new QLabel(title, page));
                return page;
            };
        };
        services.itensEstoque = page(QStringLiteral("Itens em estoque"));
        services.historicoRetiradas = page(QStringLiteral("Histórico de Retiradas"));
        services.despesas.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("ana");
            user.privilegio = QStringLiteral("operador");
            return std::optional<UserAccount>(user);
        };
    }
    // The permissions are shared by the whole process, so they are taken back here; otherwise the
    // next test would start with this one's rights.
    ~Harness() { PermissionService::clear(); }
    // Counts the requests that reached the server, not the answers shown, so waits pair it with
    // the loading flag.
    int expenseReads() const { return int(fx.server.requestsTo("GET", "/api/supplies/expenses").size()); }
    // The fixed day from which the periods are reckoned: the month so far is 01/03 to 15/03/2025.
    test::FakeClock clock{QDateTime(QDate(2025, 3, 15), QTime(9, 0))};
    test::DataSourceFixture fx;
    // Members are built in the order they are declared, and this one needs the data source, so it
    // must stay below "fx".
    SuppliesController supplies{*fx.dataSource};
    GestaoSuprimentosScreen::Services services;
    QStringList names{QStringLiteral("Despesas com Veiculos"), QStringLiteral("Tecnologia")};
};

// False while another tab is showing, since there is then no expenses tab. A failed load counts as
// loaded too: only the end of the loading is asked for.
bool loaded(GestaoSuprimentosScreen& screen) {
    DespesasTab* tab = screen.despesasTab();
    return tab && !tab->controller().state().loading;
}

// Skips dialogs that are hidden but not yet deleted, so a null answer means that none is open on
// screen.
VarkenDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<VarkenDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// Visibility is judged relative to the root, so the labels are found even when the root itself is
// not on screen.
QStringList labelsOf(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root)) texts << label->text();
    return texts;
}

}  // namespace supplies_screen_test_detail

class SuppliesScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after every test function and data row, so a dialog left open by a failed
    // check is not picked up by openDialog() in the next one.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
        QVERIFY(test::waitFor([] { return true; }));
    }

    void listsThePeriodWithIconsAndTotal() {
        namespace d = supplies_screen_test_detail;
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        // The first load starts with the screen, without a click; rows and totals mean something
        // only after it.
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        DespesasTab* tab = screen.despesasTab();
        QVERIFY(screen.showsOwnTitleBar());
        QCOMPARE(screen.tabBar()->tabText(1), QStringLiteral("Itens em estoque"));
        QCOMPARE(screen.tabBar()->tabText(2), QStringLiteral("Histórico de Retiradas"));
        QCOMPARE(tab->periodLabel()->text(), QStringLiteral("01/03/2025 até 15/03/2025"));
        QCOMPARE(tab->countLabel()->text(), QStringLiteral("3 despesa(s)"));
        // 189,90 + 129,90 = 319,80; the third expense counts as zero.
        QCOMPARE(tab->totalLabel()->text(), QStringLiteral("R$ 319,80"));
        const QList<SuppliesCompactCard*> rows = tab->rows();
        QCOMPARE(rows.size(), 3);
        // An expense with an item line is titled by the item, not by its supplier or category.
        QCOMPARE(rows[0]->titleLabel()->text(), QStringLiteral("Diesel S10"));
        // The category id 1 is "Despesas com Veiculos" in the server's list, but the row shows the
        // names carried by the expense and its item.
        QCOMPARE(rows[0]->subtitleLabel()->text(), QStringLiteral("Combustível · Combustível"));
        QCOMPARE(rows[0]->valueLabel()->text(), QStringLiteral("R$ 189,90"));
        QCOMPARE(rows[1]->titleLabel()->text(), QStringLiteral("Internet fibra"));
        QCOMPARE(rows[1]->subtitleLabel()->text(), QStringLiteral("Recorrente · Internet"));
        QCOMPARE(rows[2]->valueLabel()->text(), QStringLiteral("R$ 0,00"));
        // With no category and no recurrence there is no subtitle label at all, rather than an
        // empty one.
        QVERIFY(!rows[2]->subtitleLabel());
        // The icon names are read from a property on the avatars, in the order of the rows:
        // "diesel" becomes the fuel icon, "Internet" the wifi one, and an expense without a
        // subcategory gets the general one.
        QStringList icons;
        for (QWidget* avatar : tab->findChildren<QWidget*>())
            if (avatar->property("vkIconName").isValid()) icons << avatar->property("vkIconName").toString();
        QCOMPARE(icons, (QStringList{"local_gas_station", "wifi", "category"}));
        // The menu button belongs to the narrow layout; at this width the periods are buttons of
        // their own.
        QVERIFY(!tab->periodMenuButton()->isVisibleTo(tab));
        QVERIFY(tab->novaDespesaButton()->isVisibleTo(tab));
        // "Nova Despesa" shows its add icon, readable on the button's fill.
        QVERIFY(!tab->novaDespesaButton()->icon().isNull());
        QString iconDetail;
        QVERIFY2(test::iconContrast(tab->novaDespesaButton(), &iconDetail) >= 3.0, qPrintable(iconDetail));
        QCOMPARE(test::emptyIcons(&screen), QStringList{});
        QCOMPARE(test::cutLabels(&screen), QStringList{});
        test::grabToPng(&screen, QStringLiteral("supplies_despesas_light_1366"));

        // "Semana" asks for the last seven days.
        test::click(test::findByText<QPushButton>(tab, QStringLiteral("Semana")));
        // The count alone would be met as soon as the request arrives, before its answer is shown,
        // so the loading flag is asked for as well. The first read was the opening of the screen.
        QVERIFY(test::waitFor([&] { return h.expenseReads() == 2 && !tab->controller().state().loading; }));
        const RecordedRequest asked = h.fx.server.requestsTo("GET", "/api/supplies/expenses").last();
        // Today counts as one of the seven days: 15 − 6 = 9.
        QCOMPARE(asked.query.queryItemValue("date_from"), QStringLiteral("2025-03-09"));
        QCOMPARE(tab->periodLabel()->text(), QStringLiteral("09/03/2025 até 15/03/2025"));
    }

    // Expenses the server could not give are no empty period: the failed face says so with
    // "Tentar novamente", and a retry after the server is back shows its answer.
    void expensesThatCouldNotBeReadAreNoEmptyPeriod_data() {
        QTest::addColumn<QByteArray>("answer");
        // The number of rows expected after the retry. The zero row makes sure that a period that
        // was read and is empty does show the empty text, unlike a failed one.
        QTest::addColumn<int>("rows");
        QTest::newRow("the period's expenses") << supplies_screen_test_detail::expenses() << 3;
        QTest::newRow("no expense") << QByteArray(R"({"items":[]})") << 0;
    }
    void expensesThatCouldNotBeReadAreNoEmptyPeriod() {
        namespace d = supplies_screen_test_detail;
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        d::Harness h;
        // The handler holds this by reference and reads it at each request, so setting it to 200
        // later brings the server back.
        int status = 503;
        h.fx.server.on("GET", "/api/supplies/expenses", [&](const RecordedRequest&) {
            return FakeResponse::json(status, status == 200 ? answer : QByteArray("{}"));
        });
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        DespesasTab* tab = screen.despesasTab();
        LoadStateView* load = tab->loadView();
        QCOMPARE(load->face(), LoadStateView::Face::failed);
        QCOMPARE(load->failureText(),
                 QStringLiteral("Não foi possível carregar as despesas. Tente novamente."));
        QVERIFY(load->retryButton()->isVisibleTo(tab));
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        // The prefix also covers "Nenhuma despesa no período", the text that must not stand in for
        // a failure.
        for (const QString& text : d::labelsOf(tab))
            QVERIFY2(!text.startsWith(QStringLiteral("Nenhum")), qPrintable(text));
        // No total for a period that was not read: "R$ 0,00 · 0 despesa(s)" would be a claim.
        auto* totalCard = tab->findChild<QWidget*>(QStringLiteral("despesasTotalCard"));
        QVERIFY(totalCard);
        QVERIFY(!totalCard->isVisibleTo(tab));
        test::grabToPng(&screen, QStringLiteral("supplies_despesas_failed_1366"));

        status = 200;
        // The screen already counts as loaded before the click, so the wait needs a read beyond
        // this number to know that the retry happened.
        const int reads = h.expenseReads();
        QTest::mouseClick(load->retryButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return h.expenseReads() > reads && d::loaded(screen); }));
        QCOMPARE(load->face(), LoadStateView::Face::content);
        QVERIFY(load->failureText().isEmpty());
        QVERIFY(totalCard->isVisibleTo(tab));
        QCOMPARE(int(tab->rows().size()), rows);
        // The empty text shows only for a successful answer without rows; its wording is compared
        // in both cases, shown or not.
        QCOMPARE(tab->emptyLabel()->isVisibleTo(tab), rows == 0);
        QCOMPARE(tab->emptyLabel()->text(), QStringLiteral("Nenhuma despesa no período"));
    }

    void detailsDialogClosesOnlyByItsButton() {
        namespace d = supplies_screen_test_detail;
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        DespesasTab* tab = screen.despesasTab();
        test::click(tab->rows()[0]->detailsButton());
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = d::openDialog()) != nullptr; }));
        // The date in the title and in the lines stays as the server sent it, not in the day-first
        // form of the period label.
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Despesa #11 — 2025-03-14"));
        const QStringList texts = d::labelsOf(dialog);
        // The lines are plain UTF-8 literals, so they need fromUtf8() to keep their accents. Each
        // must match a whole label.
        for (const char* line : {"Categoria: Combustível", "Subtipo: Combustível", "Fornecedor: Posto Sul",
                                 "Data: 2025-03-14", "Total: R$ 189,90", "Combustível — Diesel S10",
                                 "Qtd: 30 • Unit.: R$ 6,33 • Subtotal: R$ 189,90"})
            QVERIFY2(texts.contains(QString::fromUtf8(line)), line);
        test::grabToPng(dialog, QStringLiteral("supplies_despesa_detalhes"));
        // A tap outside (the window's close) leaves it open; Escape answers "Fechar", its one
        // button, as a click would.
        dialog->close();
        // The close request above was refused, so the dialog is still there for the key press.
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return d::openDialog() == nullptr; }));

        // A recurring expense is titled by its name and tells its day.
        test::click(tab->rows()[1]->detailsButton());
        // The same pointer is used again: the first dialog is gone by now, and this wait fills it
        // with the second one.
        QVERIFY(test::waitFor([&] { return (dialog = d::openDialog()) != nullptr; }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Internet fibra"));
        QVERIFY(d::labelsOf(dialog).contains(QStringLiteral("Recorrente: todo dia 5")));
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
    }

    void narrowWindowUsesTheCompactLayout_data() {
        // The two widths sit on either side of the limit: 599 is still compact, 600 is already
        // wide.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void narrowWindowUsesTheCompactLayout() {
        namespace d = supplies_screen_test_detail;
        QFETCH(int, width);
        QFETCH(bool, compact);
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(width, 740);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        DespesasTab* tab = screen.despesasTab();
        // The narrow window also shortens the tab names; the period and its menu move into one
        // button.
        QCOMPARE(screen.tabBar()->tabText(1),
                 compact ? QStringLiteral("Estoque") : QStringLiteral("Itens em estoque"));
        QCOMPARE(screen.tabBar()->tabText(2),
                 compact ? QStringLiteral("Retiradas") : QStringLiteral("Histórico de Retiradas"));
        QCOMPARE(tab->compactLayout(), compact);
        QCOMPARE(tab->periodMenuButton()->isVisibleTo(tab), compact);
        // Both layouts must leave every button within reach, so this is checked before the
        // compact-only part.
        QCOMPARE(test::unreachableButtons(&screen), QStringList{});
        if (compact) {
            QCOMPARE(tab->periodMenuButton()->text(), QStringLiteral("Período · 01/03/2025 até 15/03/2025"));
            QCOMPARE(tab->periodMenuButton()->toolTip(), QStringLiteral("Filtros de período"));
            QMenu* menu = tab->periodMenuButton()->menu();
            // Sends the signal that opening the menu would send, so entries prepared at that
            // moment can be read without a popup that blocks the test.
            QMetaObject::invokeMethod(menu, "aboutToShow");
            QStringList entries;
            // Separators carry no text of their own and would only put blanks into the comparison.
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) entries << a->text();
            QCOMPARE(entries, (QStringList{"Hoje", "Semana", "Mês", "Início: 01/03/2025", "Fim: 15/03/2025",
                                           "Atualizar"}));
            // "Hoje" from the menu.
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Hoje")) a->trigger();
            QVERIFY(
                test::waitFor([&] { return h.expenseReads() == 2 && !tab->controller().state().loading; }));
            // "Hoje" starts and ends the period on the clock's day, and the button's text follows
            // the new period.
            QCOMPARE(tab->periodMenuButton()->text(), QStringLiteral("Período · 15/03/2025 até 15/03/2025"));
            test::grabToPng(&screen, QStringLiteral("supplies_despesas_light_599"));
        }
    }

    void insideTheShellNoOwnTitleBar() {
        namespace d = supplies_screen_test_detail;
        d::Harness h;
        QWidget shell;
        // Set before the screen is created inside the shell, so the screen can find it among its
        // parents from the start.
        shell.setProperty("vkAppShell", true);
        // The shell owns the screen and deletes it. As the shell is declared after the harness,
        // both are gone before the services' data source is.
        auto* screen = new GestaoSuprimentosScreen(h.services, &shell);
        shell.resize(1200, 700);
        screen->resize(1200, 700);
        shell.show();
        QVERIFY(test::waitFor([&] { return d::loaded(*screen); }));
        QVERIFY(!screen->showsOwnTitleBar());
    }

    void aTabShownAgainLoadsAgain() {
        namespace d = supplies_screen_test_detail;
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        // A QPointer turns null when its object is deleted, so it shows that leaving the tab
        // destroys the page and does not just hide it.
        QPointer<DespesasTab> first = screen.despesasTab();
        selectTab(screen, 2);
        QVERIFY(test::waitFor([&] { return first.isNull(); }));
        QVERIFY(d::labelsOf(screen.currentPage()).contains(QStringLiteral("Histórico de Retiradas")));
        selectTab(screen, 0);
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        // One read for the first opening and one for the return: the new page fetches again
        // instead of reusing the old answer.
        QCOMPARE(h.expenseReads(), 2);
    }

    // A 1366 x 768 screen at 200 %: the expenses tab scrolls as one under the tab bar, its list
    // keeps a few lines under the total and the period, and every stop Tab reaches shows whole.
    void theTabScrollsAsOneOnAShortWindow() {
        namespace d = supplies_screen_test_detail;
        d::Harness h;
        // 1366 at 200 % is 683 wide; the height is a little under half of 768.
        const QSize shown(683, 368);
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(shown);
        screen.show();
        // Keyboard focus needs an active window. Without it focusWidget() is null and the walk
        // below would end at once, having checked nothing.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QCoreApplication::processEvents();
        // A larger minimum height would keep the window from shrinking to this size, and the short
        // layout would not be tested.
        QVERIFY2(screen.minimumSizeHint().height() <= shown.height(),
                 qPrintable(QString::number(screen.minimumSizeHint().height())));
        DespesasTab* tab = screen.despesasTab();
        auto* scroll = test::findByName<QScrollArea>(&screen, QStringLiteral("suppliesTabRolagem"));
        QVERIFY(scroll && scroll->widget() == tab);
        // A maximum above zero means the content is taller than the view, so there really is
        // something to scroll.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(test::findByName<QWidget>(tab, QStringLiteral("despesasLoad"))->height() >=
                DespesasTab::kListLeastHeight);
        // Collected in the order of the widget tree, which need not be the order of the Tab key.
        // The list gives the starting point and an upper limit of steps; the key itself decides
        // the route.
        QList<QWidget*> stops;
        for (QWidget* w : tab->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) stops << w;
        QVERIFY(stops.size() > 3);
        stops.first()->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < stops.size(); ++step) {
            QWidget* at = QApplication::focusWidget();
            // Focus that has left the tab, for example to the tab bar, ends the walk.
            if (!at || !tab->isAncestorOf(at)) break;
            // The widget's rectangle is taken into the viewport's coordinates, so contains() holds
            // only if the scroll area has brought all of it into view.
            const QRect where(at->mapTo(scroll->viewport(), QPoint(0, 0)), at->size());
            QVERIFY2(scroll->viewport()->rect().contains(where), qPrintable(at->objectName()));
            QTest::keyClick(at, Qt::Key_Tab);
        }
    }

    void novaDespesaCreatesOnlyTheMissingCategoriesOnce() {
        namespace d = supplies_screen_test_detail;
        d::Harness h;
        int wizards = 0;
        // Stands in for the wizard and must be set before the screen is built from these services.
        // It expects 13 categories: the two the harness starts with and the eleven created on the
        // way.
        h.services.despesas.openWizard = [&](QList<JsonObject> c,
                                             QList<JsonObject>) -> QCoro::Task<std::optional<bool>> {
            ++wizards;
            co_return c.size() == 13 ? std::optional<bool>(false) : std::nullopt;
        };
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QPushButton* nova = screen.despesasTab()->novaDespesaButton();
        test::click(nova);
        // A second press while the first is still preparing does nothing.
        test::click(nova);
        // Waits for the end of the opening as well, because a press during it is ignored and the
        // next click would be lost.
        QVERIFY(test::waitFor(
            [&] { return wizards == 1 && !screen.despesasTab()->controller().state().abrindoNovaDespesa; }));
        QCOMPARE(h.fx.server.requestsTo("POST", "/api/supplies/categories/upsert").size(), 11);
        test::click(nova);
        QVERIFY(test::waitFor(
            [&] { return wizards == 2 && !screen.despesasTab()->controller().state().abrindoNovaDespesa; }));
        // Still eleven: the second opening reads a list that now holds all thirteen names, so
        // there is nothing left to create.
        QCOMPARE(h.fx.server.requestsTo("POST", "/api/supplies/categories/upsert").size(), 11);
    }

    void withoutTheManageRightNoNovaDespesa() {
        namespace d = supplies_screen_test_detail;
        // This right stands in place of the managing one, so the list still loads and only the
        // button is missing.
        d::Harness h({QStringLiteral("nav.suprimentos")});
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QVERIFY(!screen.despesasTab()->novaDespesaButton()->isVisibleTo(&screen));
    }

    void looks_data() {
        // Each name is also the ending of the picture's file name, and must match one of the
        // branches in looks().
        QTest::addColumn<QString>("look");
        QTest::newRow("dark") << "dark";
        QTest::newRow("mono-light") << "mono-light";
        QTest::newRow("mono-dark") << "mono-dark";
        QTest::newRow("light") << "light";
    }
    void looks() {
        namespace d = supplies_screen_test_detail;
        QFETCH(QString, look);
        // Declared before the harness and the screen, so it is destroyed after them.
        test::ScopedAppLook scoped;
        ResolvedTheme theme;
        if (look == QLatin1String("dark")) theme = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
        if (look == QLatin1String("light"))
            theme = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        if (look == QLatin1String("mono-light"))
            theme = MonochromeTheme::resolve(ThemeBrightness::light, false);
        if (look == QLatin1String("mono-dark"))
            theme = MonochromeTheme::resolve(ThemeBrightness::dark, false);
        // Applied before the screen is built, so its widgets pick up the look from their first
        // paint.
        applyAppTheme(*qApp, theme);
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        test::grabToPng(&screen, QStringLiteral("supplies_despesas_") + look);
        const QStringList faint = test::lowContrastTexts(&screen);
        // On failure the message lists each faint text on a line of its own.
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }

  private:
    // Goes through a real mouse click on the middle of the tab instead of setting the index, so
    // the tab bar reacts as it would to a user. The bar must already be shown and laid out, or the
    // rectangle would not fit.
    static void selectTab(GestaoSuprimentosScreen& screen, int index) {
        QTabBar* bar = screen.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
};

VK_TEST_CLASS(SuppliesScreenTest)
#include "test_supplies_screen.moc"
