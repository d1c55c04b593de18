// The clients screen's list: the desk hosting the register, debtors first, the yard screens,
// the rights per entry, the statement, the search, the chips, the paging, a failed load, the
// profile and history, the keyboard menu, editing over the detail and the compact rows.
#include "ui/features/clients/clients_screen_fixture.h"

#include "support/test_registry.h"

#include <QLabel>

using namespace vk;
using vk::test::ClientsScreenFixture;
namespace clients_screen_test_detail = vk::test::clients_screen_test_detail;

// Drives the real clients screen against a fake server and checks what it shows, what it requests
// and what it refuses. Most tests share one path: set the fixture's data, flags or rights, call
// open() to load the list, act through the mouse, the keyboard or the controller, then wait with
// test::waitFor until the screen or the recorded requests show the outcome. The data the server
// answers from, the granted rights and the current screen are fixture members shared by the test
// and its helpers. Anything that must affect the first load is therefore set before open(), and
// recorded requests are cleared before an action whose own request is awaited.
class ClientsScreenTest : public ClientsScreenFixture {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test finds init and cleanup by name and runs them around every test function, and around
    // every row of a data-driven one, so a row starts from fresh fixture state.
    void init() { ClientsScreenFixture::init(); }
    void cleanup() { ClientsScreenFixture::cleanup(); }

    void theDeskHostsTheRegisterWithItsCloseAction() {
        SalesViewFactories views;
        registerClientsView(
            views, *m_sales->fx.dataSource, [] { return std::optional<UserAccount>(); },
            m_sales->controller.get());
        // Declared before the page because the close callback keeps a reference to it; locals are
        // destroyed in reverse order, so the flag outlives the screen that may call back.
        bool closed = false;
        SalesViewContext context;
        context.view = SalesView::clients;
        context.close = [&closed] { closed = true; };
        std::unique_ptr<QWidget> page(views.createView(context));
        auto* screen = qobject_cast<ClientsScreen*>(page.get());
        QVERIFY(screen);
        screen->resize(1366, 768);
        screen->show();
        QVERIFY(test::waitFor([&] { return screen->rows().size() == 5; }));
        // Outside the desk's own bar it carries its title and the close button.
        QVERIFY(screen->closeButton());
        QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
        QVERIFY(closed);
        (void)test::waitFor([&] {
            // The screen is destroyed just below, so its controller is first given time to finish
            // its tasks and loading. The result is dropped: this is only a wait, not something the
            // test checks.
            return screen->controller().pendingTasks() == 0 && !screen->controller().state().loading;
        });
        page.reset();
    }

    void debtorsFirstWithTotal() {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        ClientsScreen& screen = open();
        // The order is not alphabetical: Carla, who owes, comes before Bruno, who has credit, and
        // the settled and unknown balances come last. The test without account rights expects
        // plain name order for the same five clients.
        QCOMPARE(clients_screen_test_detail::names(screen),
                 (QStringList{"Ana Souza", "Carla Dias", "Bruno Lima", "Débora Em Dia", "Zeca Sem Saldo"}));
        QVERIFY(screen.totalCard()->isVisible());
        // The amount may hold a non-breaking space (0xA0) after the currency sign; it is turned
        // into a plain space so the comparison with a normal literal can match.
        QCOMPARE(screen.totalValue()->text().replace(QChar(0xA0), ' '), QStringLiteral("R$ 170,00"));
        const auto ana = rowOf("Ana Souza");
        QVERIFY(ana->face.debtor);
        // The two subtitles checked here carry different parts: Ana's has a document and no
        // payment, Bruno's a payment and no document. Both the labels and their order are part of
        // the comparison.
        QCOMPARE(ana->face.subtitle,
                 QStringLiteral("Código: C-9 • Documento: 123.456.789-00 • Tabela: Padrão"));
        QCOMPARE(rowOf("Bruno Lima")->face.subtitle,
                 QStringLiteral("Código: 12 • Tabela: Padrão • Pagamento: #3"));
        QVERIFY(!rowOf("Débora Em Dia")->face.debtor);
        // A settled account and an unknown balance must read differently: a client whose balance
        // is unavailable is not shown as being in order.
        QCOMPARE(rowOf("Débora Em Dia")->face.balanceText, QStringLiteral("Conta em dia"));
        QCOMPARE(rowOf("Zeca Sem Saldo")->face.balanceText, QStringLiteral("Saldo indisponível"));
        QVERIFY(
            rowOf("Bruno Lima")->face.balanceText.startsWith(QStringLiteral("Saldo a favor do cliente: ")));
        QVERIFY(!screen.footerLabel()->isVisible());
        vk::test::grabToPng(&screen, QStringLiteral("clients_1366_light"));
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        // Lets the theme change take effect before the second picture is taken; the screen is the
        // same one, restyled in place.
        clients_screen_test_detail::settle();
        vk::test::grabToPng(&screen, QStringLiteral("clients_1366_dark"));
    }

    // The screens yards have, under the program's 56 px bar, in both looks, with five-digit
    // debts and a long name: every money value, button and text reads whole and at 4.5:1, every
    // icon draws.
    void staysWholeOnYardScreens_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // Two widths by two looks give four rows, named for example 1024_dark, and the name tells
        // which combination failed.
        for (int width : {1024, 1366})
            for (bool dark : {false, true})
                QTest::addRow("%d_%s", width, dark ? "dark" : "light") << width << dark;
    }
    void staysWholeOnYardScreens() {
        QFETCH(int, width);
        QFETCH(bool, dark);
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // Changed before open(), which loads the list. One balance is negative and one positive,
        // so long amounts are tried on both sides of the account.
        m_clients[0]["saldo_conta_corrente"] = -98765.43;
        m_clients[1]["saldo_conta_corrente"] = 12345.67;
        m_clients[2]["nome"] = QStringLiteral("Comércio de Sucatas e Metais Três Irmãos da Serra Ltda.");
        // The height left under the bar is 768 - 56 = 712 pixels.
        ClientsScreen& screen = open(width, 768 - 56);
        const QString name = QStringLiteral("clients_yard_%1_%2").arg(width).arg(dark ? "dark" : "light");
        vk::test::grabToPng(&screen, name);
        // All four checks add to one list, so a single failing run reports every cut amount,
        // unreachable button, weak contrast and empty icon together. An empty list is a pass.
        const QStringList faults = test::cutLabels(&screen, QStringLiteral("R$")) +
                                   test::unreachableButtons(&screen) + test::lowContrastTexts(&screen) +
                                   test::emptyIcons(&screen);
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }

    void withoutAccountRightsByName() {
        // The only right granted says nothing about accounts, so the screen must not hint at debts
        // in any way: no debtors-first order, no total card, no debtor mark and no balance on the
        // row.
        grant({"clientes.cadastrar"});
        ClientsScreen& screen = open();
        QCOMPARE(clients_screen_test_detail::names(screen),
                 (QStringList{"Ana Souza", "Bruno Lima", "Carla Dias", "Débora Em Dia", "Zeca Sem Saldo"}));
        QVERIFY(!screen.totalCard()->isVisible());
        QVERIFY(!rowOf("Ana Souza")->face.debtor);
        QVERIFY(rowOf("Ana Souza")->face.balance == ClientRowFace::Balance::none);
        // Neither deletion nor assignment nor edit is offered.
        QCOMPARE(menuOf("Ana Souza"), QStringList{"Visualizar"});
        // The menu that menuOf() opened is still up, so it is closed before the test ends.
        m_screen->openMenu()->close();
    }

    // Each row grants a set of rights and names the exact menu expected, order included. Viewing
    // needs none of them, while the edit right alone brings three entries: the form and the two
    // assignments.
    void menuEntriesPerRight_data() {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("none") << QStringList{} << QStringList{"Visualizar"};
        QTest::newRow("edit") << QStringList{"clientes.editar"}
                              << QStringList{"Visualizar", "Alterar cadastro", "Atribuir tabela",
                                             "Atribuir pagamento"};
        QTest::newRow("delete") << QStringList{"clientes.excluir"} << QStringList{"Visualizar", "Excluir"};
        QTest::newRow("account") << QStringList{"clientes.extrato", "clientes.extrato.lancamento"}
                                 << QStringList{"Visualizar", "Extrato financeiro", "Novo lançamento"};
    }
    void menuEntriesPerRight() {
        QFETCH(QStringList, rights);
        QFETCH(QStringList, entries);
        // Rights are set before the screen opens here, so both the list and the menu are built
        // under them.
        grant(rights);
        open();
        QCOMPARE(menuOf("Carla Dias"), entries);
        m_screen->openMenu()->close();
    }

    // Each row names an action as the controller receives it, with the refusal expected. Deleting
    // has its own sentence; assigning, clearing and editing share the one about editing.
    void rightsCheckedAgainWhenChosen_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete") << "delete"
                                << "Sem permissão para excluir cliente.";
        QTest::newRow("assign") << "assign"
                                << "Sem permissão para editar clientes.";
        QTest::newRow("payee") << "assign_pagamento"
                               << "Sem permissão para editar clientes.";
        QTest::newRow("clear") << "clear"
                               << "Sem permissão para editar clientes.";
        QTest::newRow("edit") << "edit"
                              << "Sem permissão para editar clientes.";
    }
    void rightsCheckedAgainWhenChosen() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        ClientsScreen& screen = open();
        // A copy of the client, taken while the rights still stand, so the action below gets the
        // same data a menu opened earlier would have held.
        const ContactSummary ana = rowOf("Ana Souza")->client;
        // The right goes away after the menu was built.
        grant({"clientes.extrato"});
        // Calls the controller directly instead of going through the menu, which would no longer
        // offer these entries. This way the controller's own check is what gets tested.
        test::await(screen.controller().runMenuAction(action, ana));
        QCOMPARE(clients_screen_test_detail::snack(&screen), message);
        // Ana has id 17. Besides the message, nothing may have reached the server and no dialog
        // may be open, so the refusal has to come before any confirmation or form.
        QVERIFY(server().requestsTo("DELETE", "/api/clients/17").isEmpty());
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        QVERIFY(!clients_screen_test_detail::openDialog<VarkenDialog>());
    }

    // After a new entry the register tells the new balance, then reads the list again.
    void newEntryTellsTheNewBalance() {
        // The reply carries the balance after the entry. The notice must show that figure, 1234.5
        // formatted as R$ 1.234,50, whatever the list held before.
        server().on("POST", "/api/clients/17/account-current/entries", [](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, R"({"saldo_conta_corrente":1234.5,"movimento":{"id":20}})");
        });
        ClientsScreen& screen = open();
        // Drops the requests recorded by the first load. Otherwise the wait for a list request
        // further down would be met at once and would not prove that the list was read again.
        server().clear();
        QVERIFY(choose("Ana Souza", "Novo lançamento"));
        ClientAccountEntryDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            // The dialog is a separate window, so it is looked for among the application's
            // top-level widgets, and only a visible one counts.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<ClientAccountEntryDialog*>(w); e && e->isVisible()) dialog = e;
            return dialog != nullptr;
        }));
        dialog->typeBox()->setFocus();
        QTest::keyClick(dialog->typeBox(), Qt::Key_Down);  // "Pagamento do cliente (credito)"
        test::typeText(dialog->valueField(), "150");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return clients_screen_test_detail::snack(&screen) ==
                   QStringLiteral("Lancamento registrado. Novo saldo: R$ 1.234,50");
        }));
        QVERIFY(test::waitFor([&] { return !server().requestsTo("GET", "/api/clients").isEmpty(); }));
        QVERIFY(idle());
    }

    void statementOpensInTheClientDialog() {
        open();
        // Granted once the screen is already open and before the menu is asked for, so the menu
        // has to reflect the rights as they are when it opens.
        grant(clients_screen_test_detail::kAllRights);
        QVERIFY(choose("Ana Souza", "Extrato financeiro"));
        QDialog* detail = nullptr;
        QVERIFY(test::waitFor([&] {
            // Found by object name, not by class, so renaming the dialog's object would make this
            // wait time out.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("clientDetailDialog") && w->isVisible())
                    detail = qobject_cast<QDialog*>(w);
            return detail != nullptr;
        }));
        QCOMPARE(detail->windowTitle(), "Ana Souza");
        auto* statement = detail->findChild<ClientAccountStatementScreen*>();
        QVERIFY(statement);
        QVERIFY(test::waitFor([&] { return !statement->controller().state().loading; }));
        QVERIFY(!server().requestsTo("GET", "/api/clients/17/account-current").isEmpty());
        // Cleared after the statement has finished loading and before the dialog closes, so the
        // list request awaited at the end can only come from this point on.
        server().clear();
        // Asked for the statement, the dialog shows it first.
        auto* tabs = detail->findChild<QTabWidget*>("clientDetailTabs");
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Extrato"));
        QTest::mouseClick(detail->findChild<QToolButton*>("clientDetailClose"), Qt::LeftButton);
        // Back on the register, the list is read again for the balances.
        QVERIFY(test::waitFor([&] { return !server().requestsTo("GET", "/api/clients").isEmpty(); }));
        QVERIFY(idle());
    }

    void searchTypedAndNewestAnswerWins() {
        ClientsScreen& screen = open();
        // Typing, debounced: one request with the final text.
        test::typeText(screen.searchField(), QStringLiteral("car"));
        // The wait covers both the typing delay and the answer. The last list request is then
        // read, because it is the one carrying the final text.
        QVERIFY(test::waitFor(
            [&] { return clients_screen_test_detail::names(screen) == QStringList{"Carla Dias"}; }));
        QCOMPARE(server().requestsTo("GET", "/api/clients").last().query.queryItemValue("q"),
                 QStringLiteral("car"));
        QCOMPARE(server().requestsTo("GET", "/api/clients").last().query.queryItemValue("limit"),
                 QStringLiteral("500"));
        // A search keeps the last total receivable.
        QCOMPARE(screen.totalValue()->text().replace(QChar(0xA0), ' '), QStringLiteral("R$ 170,00"));

        // An older answer released after a newer load is dropped.
        m_holdAna = true;
        // start() launches the load without waiting for it, so a second one can overtake it. The
        // first must be seen held by the server before the second starts, or their order would be
        // left to chance.
        auto older =
            clients_screen_test_detail::start(screen.controller().loadClients(QStringLiteral("ana")));
        QVERIFY(test::waitFor([&] { return server().heldCount() == 1; }));
        auto newer =
            clients_screen_test_detail::start(screen.controller().loadClients(QStringLiteral("bruno")));
        QVERIFY(test::waitFor([&] { return newer->done; }));
        server().releaseHeld(0);
        // Waits until the late answer has been handled. Checking the rows earlier would pass even
        // if that answer then replaced them: "ana" is held, "bruno" completes, "ana" is released,
        // and Bruno must still be the only row.
        QVERIFY(test::waitFor([&] { return older->done; }));
        QCOMPARE(clients_screen_test_detail::names(screen), QStringList{"Bruno Lima"});
    }

    void mostSelectedChipLoadsTheExactName() {
        // Usage is recorded before the screen opens, under the clients screen's own scope, and
        // this one name is what gives exactly one chip.
        test::await(CounterpartyUsagePreferences::registerUsage(
            QStringLiteral("Ana Souza"), CounterpartyUsageScope::clientsScreen, "client"));
        // This name also contains "Ana Souza", so a plain text search would find both clients.
        // Only an exact match leaves the single row expected below.
        m_clients.append(QJsonObject{{"id", 30}, {"nome", "Ana Souza Filho"}});
        ClientsScreen& screen = open();
        QTest::mouseClick(screen.searchField(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return screen.topClientsBlock()->isVisible(); }));
        QCOMPARE(screen.topClientChips().size(), 1);
        vk::test::grabToPng(&screen, QStringLiteral("clients_top_chips"));
        // A press without a release is enough to choose the chip.
        QTest::mousePress(screen.topClientChips().first(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return clients_screen_test_detail::names(screen) == QStringList{"Ana Souza"}; }));
        QCOMPARE(screen.searchField()->text(), QStringLiteral("Ana Souza"));
        QVERIFY(!screen.topClientsBlock()->isVisible());
    }

    void loadMoreOnlyForAnUnfilteredFullAnswer() {
        m_fillList = true;
        ClientsScreen& screen = open();
        // More is offered because the answer is as long as the limit asked for, 500 rows; with the
        // usual five clients the footer stays hidden.
        QVERIFY(screen.controller().state().hasMore);
        QVERIFY(screen.footerLabel()->isVisible());
        QScrollBar* bar = screen.listArea()->verticalScrollBar();
        // Reaching the end of the list is what asks for more. The next request raises the limit
        // from 500 to 1000, so it reads a longer list from the start and not a separate second
        // page.
        bar->setValue(bar->maximum());
        QVERIFY(test::waitFor([&] {
            const auto requests = server().requestsTo("GET", "/api/clients");
            return requests.last().query.queryItemValue("limit") == QLatin1String("1000");
        }));
        (void)idle();
        // A search answer is never paged.
        test::await(screen.controller().loadClients(QStringLiteral("Cliente")));
        // The search answer is also 500 rows long, so its length alone would suggest more. The
        // filter is what turns paging off.
        QCOMPARE(screen.controller().state().clients.size(), 500);
        QVERIFY(!screen.controller().state().hasMore);
    }

    void aFailedLoadShowsItsMessageAndRetries() {
        m_listFails = true;
        ClientsScreen& screen = open();
        // The server's own message, as the data source passes it on.
        QCOMPARE(screen.body()->face(), LoadStateView::Face::failed);
        QCOMPARE(screen.body()->failureText(), QStringLiteral("Servidor em manutenção"));
        m_listFails = false;
        QTest::mouseClick(screen.body()->retryButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return screen.rows().size() == 5 && screen.body()->face() == LoadStateView::Face::content;
        }));
        // A reload that fails keeps the rows on screen, with the sentence and its retry above them.
        m_listFails = true;
        // Unlike the first failure, this one happens with rows already loaded. The face turns to
        // failed while showsContent() stays true, so both have to be checked.
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return screen.body()->face() == LoadStateView::Face::failed; }));
        QVERIFY(screen.body()->showsContent());
        QCOMPARE(screen.rows().size(), 5);
        QCOMPARE(screen.body()->retryButton()->text(), QStringLiteral("Tentar novamente"));
    }

    // The server back and the notice's retry answered: the failure sentence goes, the rows stay.
    void aRetryThatSucceedsClearsTheFailure() {
        ClientsScreen& screen = open();
        QVERIFY(test::waitFor([&] { return screen.rows().size() == 5; }));
        m_listFails = true;
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return screen.body()->face() == LoadStateView::Face::failed; }));
        QVERIFY(!screen.body()->failureText().isEmpty());
        m_listFails = false;
        QTest::mouseClick(screen.body()->retryButton(), Qt::LeftButton);
        // Both conditions are needed: the face must be back to content and the load must be over
        // before the leftovers of the failure are looked for.
        QVERIFY(test::waitFor([&] {
            return screen.body()->face() == LoadStateView::Face::content &&
                   !screen.controller().state().loading;
        }));
        QVERIFY(screen.body()->failureText().isEmpty());
        QVERIFY(!screen.controller().state().errorMessage);
        // Looks through every label visible within the screen for a word of the server's message,
        // so a copy of the sentence left outside the body would be caught too.
        for (QLabel* label : screen.findChildren<QLabel*>())
            if (label->isVisibleTo(&screen))
                QVERIFY2(!label->text().contains(QStringLiteral("manutenção")), qPrintable(label->text()));
        QCOMPARE(screen.rows().size(), 5);
    }

    void tapOpensTheProfileAndHoldTheHistory() {
        namespace d = clients_screen_test_detail;
        open();
        QWidget* rows = m_screen->listArea()->viewport();
        auto row = rowOf("Bruno Lima");
        // Row rectangles are in the coordinates of the list's viewport, so the click goes to the
        // viewport and not to the list itself.
        QTest::mouseClick(rows, Qt::LeftButton, {}, row->rect.topLeft() + QPoint(200, 10));
        QDialog* detail = detailDialog();
        QVERIFY(detail);
        auto* tabs = detail->findChild<QTabWidget*>("clientDetailTabs");
        // The score was asked for; without its tab the statement comes first.
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Extrato"));
        QTest::mouseClick(detail->findChild<QToolButton*>("clientDetailClose"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !detailDialog(false); }));
        // The tap also counts as a use of this client: the name now comes back from the
        // preferences that feed the chips under the search field.
        const QStringList top = test::await(CounterpartyUsagePreferences::resolveTop(
            {QStringLiteral("Bruno Lima")}, CounterpartyUsageScope::clientsScreen, "client"));
        QCOMPARE(top, QStringList{"Bruno Lima"});
        // Held down: the history, and no profile on release.
        row = rowOf("Zeca Sem Saldo");
        // Pressed and not released: the dialog has to appear while the button is still down, which
        // is what tells a hold from a tap.
        QTest::mousePress(rows, Qt::LeftButton, {}, row->rect.topLeft() + QPoint(300, 20));
        detail = detailDialog();
        QVERIFY(detail);
        tabs = detail->findChild<QTabWidget*>("clientDetailTabs");
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Historico"));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, row->rect.topLeft() + QPoint(300, 20));
        // Gives a profile wrongly opened by the release time to appear, so the check for a
        // remaining dialog at the end means something.
        d::settle();
        QTest::mouseClick(detail->findChild<QToolButton*>("clientDetailClose"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !detailDialog(false); }));
        QVERIFY(!d::openDialog<VarkenDialog>());
    }

    // From the keyboard: the arrows choose a row, the menu key opens its menu.
    void aRowsMenuFromTheKeyboard() {
        open();
        QListView* list = m_screen->listArea();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        // The exact row depends on where the list starts. With no current row the two presses lead
        // to row 0 and then 1; with row 0 already current they lead to 2.
        QVERIFY(list->currentIndex().row() >= 1);
        QTest::keyClick(list, Qt::Key_Menu);
        QVERIFY(test::waitFor([this] { return m_screen->openMenu() && m_screen->openMenu()->isVisible(); }));
        QCOMPARE(m_screen->openMenu()->actions().first()->text(), QStringLiteral("Visualizar"));
        m_screen->openMenu()->close();
    }

    void editFromTheDetailOpensTheFormOverIt() {
        open();
        QVERIFY(choose("Ana Souza", "Visualizar"));
        QDialog* detail = detailDialog();
        QVERIFY(detail);
        auto* tabs = detail->findChild<QTabWidget*>("clientDetailTabs");
        // The tab is chosen with a real click in the middle of the second tab, index 1, in the tab
        // bar's own coordinates.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Cadastro"));
        auto* edit = detail->findChild<QPushButton*>("clientProfileEdit");
        // The edit button is not taken for granted as soon as the tab shows; the test waits for it
        // to become visible.
        QVERIFY(test::waitFor([&] { return edit->isVisible(); }));
        vk::test::grabToPng(detail, QStringLiteral("register_detail_profile"));
        QTest::mouseClick(edit, Qt::LeftButton);
        ClientFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] {
            form = clients_screen_test_detail::openDialog<ClientFormDialog>();
            return form != nullptr;
        }));
        // Over the detail dialog, which stays open beneath it.
        QCOMPARE(form->parentWidget(), static_cast<QWidget*>(detail));
        // While the form is open the button beneath it keeps its busy text; the normal label is
        // awaited again near the end.
        QCOMPARE(edit->text(), QStringLiteral("Abrindo..."));
        // The document typed digit by digit takes its mask; saved after the typed code.
        test::ScopedConfirmation confirm(true);
        test::replaceText(form->documentField(), QStringLiteral("98765432100"));
        QCOMPARE(form->documentField()->text(), QStringLiteral("987.654.321-00"));
        // Counted before saving, because the profile has already been read by now. Only a count
        // above this one proves a new read after the form closed.
        const int reads = static_cast<int>(server().requestsTo("GET", "/api/clients/17").size());
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [] { return clients_screen_test_detail::openDialog<ClientFormDialog>() == nullptr; }));
        const QJsonObject edited = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        // Going through a variant accepts the id whether it is sent as a number or as text.
        QCOMPARE(edited.value("id").toVariant().toString(), QStringLiteral("17"));
        // The document may travel under either of two keys; the first is used when present. The
        // value is sent with its mask, not as bare digits.
        const QString document = edited.contains("cpf_cnpj") ? edited.value("cpf_cnpj").toString()
                                                             : edited.value("documento").toString();
        QCOMPARE(document, QStringLiteral("987.654.321-00"));
        // The profile reads the register again once the form has closed.
        QVERIFY(test::waitFor([&] {
            return server().requestsTo("GET", "/api/clients/17").size() > static_cast<qsizetype>(reads);
        }));
        QVERIFY(test::waitFor([&] { return edit->text() == QLatin1String("Editar cadastro"); }));
        QTest::mouseClick(detail->findChild<QToolButton*>("clientDetailClose"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !detailDialog(false); }));
        QVERIFY(idle());
    }

    // The two widths sit on either side of the limit: 719 is compact and 720 is not, so a shift of
    // one pixel in the comparison fails a row.
    void compactRowsBelow720_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("719") << 719 << true;
        QTest::newRow("720") << 720 << false;
    }
    void compactRowsBelow720() {
        QFETCH(int, width);
        QFETCH(bool, compact);
        ClientsScreen& screen = open(width, 700);
        QCOMPARE(screen.isCompact(), compact);
        const auto ana = rowOf("Ana Souza");
        QCOMPARE(ana->face.slidingName, compact);
        // Compared with the flag and not just expected to be true, so the wide row also proves
        // that its subtitle does not start with the table; there the code comes first.
        QCOMPARE(ana->face.subtitle.startsWith(QStringLiteral("Tabela: ")), compact);
        if (compact) vk::test::grabToPng(&screen, QStringLiteral("clients_719_compact"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc code has to be included after
// its definition; without it the class's meta-object would be undefined at link time.
VK_TEST_CLASS(ClientsScreenTest)
#include "test_clients_screen.moc"
