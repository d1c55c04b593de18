#include "core/auth/permission_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/clients/controller/client_account_statement_controller.h"
#include "presentation/features/clients/controller/client_form_controller.h"
#include "presentation/features/clients/controller/clients_screen_controller.h"
#include "presentation/features/clients/controller/pagamento_picker_controller.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/clients/view/clients_view_factory.h"
#include "presentation/features/clients/widgets/client_account_entry_dialog.h"
#include "presentation/features/clients/widgets/client_form_dialog.h"
#include "presentation/features/clients/widgets/client_row.h"
#include "presentation/features/clients/widgets/pagamento_picker_dialog.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/widgets/load_state_view.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_file_picker.h"
#include "support/running_task.h"
#include "support/screen_checks.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/counterparty_usage_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace clients_screen_test_detail {

const QStringList kAllRights{"clientes.cadastrar", "clientes.editar", "clientes.excluir", "clientes.extrato",
                             "clientes.extrato.lancamento"};

using vk::test::openDialog;

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool answer(const QString& label) {
    if (!test::waitFor([&] {
            auto* d = openDialog<VarkenDialog>();
            return d && d->actionButton(label);
        }))
        return false;
    QTest::mouseClick(openDialog<VarkenDialog>()->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

QString snack(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

QStringList names(const ClientsScreen& screen) {
    QStringList out;
    for (const ClientsScreen::ShownRow& row : screen.rows()) out << row.client.nome;
    return out;
}

// A void task started now and looked at later.
struct Started {
    bool done = false;
    QCoro::Task<void> runner;
};
std::unique_ptr<Started> start(QCoro::Task<void>&& task) {
    auto started = std::make_unique<Started>();
    started->runner = [](Started* s, QCoro::Task<void> t) -> QCoro::Task<void> {
        co_await t;
        s->done = true;
    }(started.get(), std::move(task));
    return started;
}

}  // namespace clients_screen_test_detail

class ClientsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<ClientsScreen> m_screen;
    QList<QJsonObject> m_clients;
    int m_upsertStatus = 200;
    int m_assignStatus = 200;
    bool m_holdAna = false;
    bool m_fillList = false;
    bool m_listFails = false;
    QMap<QString, QString> m_assigned;
    test::FakeFilePicker m_files;

    test::FakeApiServer& server() { return m_sales->fx.server; }

    void serveClients() {
        auto& s = server();
        s.on("GET", "/api/clients", [this](const test::RecordedRequest& r) {
            if (m_listFails) return test::FakeResponse::json(400, R"({"message":"Servidor em manutenção"})");
            const QString q = r.query.queryItemValue(QStringLiteral("q")).toLower();
            QJsonArray list;
            if (m_fillList)
                for (int i = 0; i < 500; ++i)
                    list.append(
                        QJsonObject{{"id", 1000 + i},
                                    {"nome", QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'))}});
            for (const QJsonObject& c : m_clients)
                if (q.isEmpty() || c.value("nome").toString().toLower().contains(q) ||
                    QString::number(c.value("id").toInt()) == q)
                    list.append(c);
            test::FakeResponse response = test::FakeResponse::json(200, QJsonDocument(list).toJson());
            response.held = m_holdAna && q == QLatin1String("ana");
            return response;
        });
        s.on("GET", "/api/clients/*", [this](const test::RecordedRequest& r) {
            if (r.path.endsWith(QStringLiteral("/next-code")))
                return test::FakeResponse::json(200, R"({"code":"31"})");
            const QString key = r.path.section(QLatin1Char('/'), -1);
            // Bruno's register answers with another client's record.
            if (key == QLatin1String("18"))
                return test::FakeResponse::json(200, R"({"id":99,"nome":"Outro"})");
            // Zeca's register cannot be read: the data source falls back to the short list record.
            if (key == QLatin1String("20")) return test::FakeResponse::json(500, R"({"message":"erro"})");
            for (const QJsonObject& c : m_clients)
                if (QString::number(c.value("id").toInt()) == key || c.value("nome").toString() == key) {
                    QJsonObject detail = c;
                    detail.insert("email", "ana@exemplo.com");
                    detail.insert("endereco", "Rua A, 1");
                    detail.insert("cidade", "Campinas");
                    detail.insert("telefone", "19999990000");
                    detail.insert("chave_pix", "ana@pix.com");
                    // A table the register does not know.
                    detail.insert("tabela_precos", "Bronze");
                    return test::FakeResponse::json(200, QJsonDocument(detail).toJson());
                }
            return test::FakeResponse::json(404, R"({"message":"não encontrado"})");
        });
        s.on("POST", "/api/clients/upsert", [this](const test::RecordedRequest& r) {
            const QJsonObject body = test::bodyOf(r);
            if (m_upsertStatus == 200 && !body.contains("id"))
                m_clients.append(
                    QJsonObject{{"id", 77}, {"nome", body.value("nome")}, {"codigo", body.value("codigo")}});
            return test::FakeResponse::json(m_upsertStatus, R"({"ok":true})");
        });
        s.on("DELETE", "/api/clients/*", [this](const test::RecordedRequest& r) {
            const QString key = r.path.section(QLatin1Char('/'), -1);
            m_clients.removeIf(
                [&](const QJsonObject& c) { return QString::number(c.value("id").toInt()) == key; });
            return test::FakeResponse::json(200, R"({"ok":true})");
        });
        s.on("POST", "/api/price-tables/assign", [this](const test::RecordedRequest& r) {
            const QJsonObject body = test::bodyOf(r);
            if (m_assignStatus == 200)
                m_assigned.insert(body.value("counterparty_id").toVariant().toString(),
                                  body.value("tabela_precos").toString());
            return test::FakeResponse::json(m_assignStatus, R"({"ok":true})");
        });
        s.on("GET", "/api/price-tables/assignments", [this](const test::RecordedRequest&) {
            QJsonArray list;
            for (auto it = m_assigned.cbegin(); it != m_assigned.cend(); ++it)
                list.append(QJsonObject{{"id", it.key()}, {"tabela_precos", it.value()}});
            return test::FakeResponse::json(200, QJsonDocument(QJsonObject{{"assignments", list}}).toJson());
        });
        s.on("GET", "/api/usuarios-pagamento", [](const test::RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q")).toLower();
            QJsonArray data;
            const QJsonObject five{
                {"id", 5}, {"nome_completo", "Pagador Cinco"}, {"cpf_cnpj", "111.222.333-44"}};
            const QJsonObject six{{"id", 6}, {"nome_completo", "Pagadora Seis"}, {"bancos", "Itaú"}};
            for (const QJsonObject& o : {five, six})
                if (q.isEmpty() || o.value("nome_completo").toString().toLower().contains(q)) data.append(o);
            const QJsonObject page{{"data", data}, {"total_cadastros", 120}, {"total_filtrados", 40}};
            return test::FakeResponse::json(200, QJsonDocument(page).toJson());
        });
    }

    static void grant(const QStringList& rights) {
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("usuario"));
    }

    ClientsScreen& open(int width = 1366, int height = 768, bool waitForTables = true) {
        ClientsScreen::Services services;
        services.sales = m_sales->controller.get();
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("caixa");
            user.privilegio = QStringLiteral("usuario");
            return std::optional<UserAccount>(user);
        };
        services.embedded = false;
        m_screen = std::make_unique<ClientsScreen>(*m_sales->fx.dataSource, services);
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor([this, waitForTables] {
            const auto& s = m_screen->controller().state();
            return !s.loading && (!waitForTables || s.tableIds.size() > 0);
        });
        clients_screen_test_detail::settle();
        return *m_screen;
    }

    // The client detail dialog once it shows (or, with wait off, the one showing now).
    static QDialog* detailDialog(bool wait = true) {
        QDialog* found = nullptr;
        const auto look = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("clientDetailDialog") && w->isVisible())
                    found = qobject_cast<QDialog*>(w);
            return found != nullptr;
        };
        if (wait)
            (void)test::waitFor(look);
        else
            look();
        return found;
    }

    std::optional<ClientsScreen::ShownRow> rowOf(const QString& name) {
        for (const ClientsScreen::ShownRow& row : m_screen->rows())
            if (row.client.nome == name) return row;
        return std::nullopt;
    }

    QStringList menuOf(const QString& name) {
        const auto row = rowOf(name);
        if (!row) return {};
        QTest::mouseClick(m_screen->listArea()->viewport(), Qt::LeftButton, {}, row->menuButton.center());
        if (!test::waitFor([this] { return m_screen->openMenu() && m_screen->openMenu()->isVisible(); }))
            return {};
        QStringList labels;
        for (QAction* a : m_screen->openMenu()->actions()) labels << a->text();
        return labels;
    }

    bool choose(const QString& name, const QString& entry) {
        if (!menuOf(name).contains(entry)) return false;
        QMenu* menu = m_screen->openMenu();
        for (QAction* a : menu->actions())
            if (a->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                clients_screen_test_detail::settle();
                return true;
            }
        return false;
    }

    bool idle() {
        return test::waitFor([this] {
            return !m_screen->controller().state().loading && m_screen->controller().pendingTasks() == 0 &&
                   m_sales->controller->pendingTasks() == 0;
        });
    }

  private Q_SLOTS:
    void init() {
        m_upsertStatus = 200;
        m_assignStatus = 200;
        m_holdAna = false;
        m_fillList = false;
        m_listFails = false;
        m_assigned.clear();
        m_clients = {
            QJsonObject{{"id", 17},
                        {"nome", "Ana Souza"},
                        {"codigo", "C-9"},
                        {"cpf_cnpj", "123.456.789-00"},
                        {"saldo_conta_corrente", -150}},
            QJsonObject{{"id", 18},
                        {"nome", "Bruno Lima"},
                        {"codigo", "12"},
                        {"saldo_conta_corrente", 25.5},
                        {"pagamento_id", 3}},
            QJsonObject{
                {"id", 19}, {"nome", "Carla Dias"}, {"codigo", "13"}, {"saldo_conta_corrente", "-20,00"}},
            QJsonObject{{"id", 20}, {"nome", "Zeca Sem Saldo"}, {"codigo", "14"}},
            QJsonObject{
                {"id", 21}, {"nome", "Débora Em Dia"}, {"codigo", "15"}, {"saldo_conta_corrente", -0.005}},
        };
        m_sales = std::make_unique<test::SalesHarness>();
        m_sales->serveDesk();
        serveClients();
        grant(clients_screen_test_detail::kAllRights);
        m_files.answers.clear();
        FilePicker::setInstance(&m_files);
    }
    void cleanup() {
        if (m_screen) (void)idle();
        clients_screen_test_detail::settle();
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        PermissionService::clear();
        FilePicker::setInstance(nullptr);
        setDatePickerAnswerForTests({});
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    void theDeskHostsTheRegisterWithItsCloseAction() {
        SalesViewFactories views;
        registerClientsView(
            views, *m_sales->fx.dataSource, [] { return std::optional<UserAccount>(); },
            m_sales->controller.get());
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
            return screen->controller().pendingTasks() == 0 && !screen->controller().state().loading;
        });
        page.reset();
    }

    void debtorsFirstWithTotal() {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        ClientsScreen& screen = open();
        QCOMPARE(clients_screen_test_detail::names(screen),
                 (QStringList{"Ana Souza", "Carla Dias", "Bruno Lima", "Débora Em Dia", "Zeca Sem Saldo"}));
        QVERIFY(screen.totalCard()->isVisible());
        QCOMPARE(screen.totalValue()->text().replace(QChar(0xA0), ' '), QStringLiteral("R$ 170,00"));
        const auto ana = rowOf("Ana Souza");
        QVERIFY(ana->face.debtor);
        QCOMPARE(ana->face.subtitle,
                 QStringLiteral("Código: C-9 • Documento: 123.456.789-00 • Tabela: Padrão"));
        QCOMPARE(rowOf("Bruno Lima")->face.subtitle,
                 QStringLiteral("Código: 12 • Tabela: Padrão • Pagamento: #3"));
        QVERIFY(!rowOf("Débora Em Dia")->face.debtor);
        QCOMPARE(rowOf("Débora Em Dia")->face.balanceText, QStringLiteral("Conta em dia"));
        QCOMPARE(rowOf("Zeca Sem Saldo")->face.balanceText, QStringLiteral("Saldo indisponível"));
        QVERIFY(
            rowOf("Bruno Lima")->face.balanceText.startsWith(QStringLiteral("Saldo a favor do cliente: ")));
        QVERIFY(!screen.footerLabel()->isVisible());
        vk::test::grabToPng(&screen, QStringLiteral("clients_1366_light"));
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        clients_screen_test_detail::settle();
        vk::test::grabToPng(&screen, QStringLiteral("clients_1366_dark"));
    }

    // The screens yards have, under the program's 56 px bar, in both looks, with five-digit
    // debts and a long name: every money value, button and text reads whole and at 4.5:1, every
    // icon draws.
    void staysWholeOnYardScreens_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        for (int width : {1024, 1366})
            for (bool dark : {false, true})
                QTest::addRow("%d_%s", width, dark ? "dark" : "light") << width << dark;
    }
    void staysWholeOnYardScreens() {
        QFETCH(int, width);
        QFETCH(bool, dark);
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_clients[0]["saldo_conta_corrente"] = -98765.43;
        m_clients[1]["saldo_conta_corrente"] = 12345.67;
        m_clients[2]["nome"] = QStringLiteral("Comércio de Sucatas e Metais Três Irmãos da Serra Ltda.");
        ClientsScreen& screen = open(width, 768 - 56);
        const QString name = QStringLiteral("clients_yard_%1_%2").arg(width).arg(dark ? "dark" : "light");
        vk::test::grabToPng(&screen, name);
        const QStringList faults = test::cutLabels(&screen, QStringLiteral("R$")) +
                                   test::unreachableButtons(&screen) + test::lowContrastTexts(&screen) +
                                   test::emptyIcons(&screen);
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }

    void withoutAccountRightsByName() {
        grant({"clientes.cadastrar"});
        ClientsScreen& screen = open();
        QCOMPARE(clients_screen_test_detail::names(screen),
                 (QStringList{"Ana Souza", "Bruno Lima", "Carla Dias", "Débora Em Dia", "Zeca Sem Saldo"}));
        QVERIFY(!screen.totalCard()->isVisible());
        QVERIFY(!rowOf("Ana Souza")->face.debtor);
        QVERIFY(rowOf("Ana Souza")->face.balance == ClientRowFace::Balance::none);
        // Neither deletion nor assignment nor edit is offered.
        QCOMPARE(menuOf("Ana Souza"), QStringList{"Visualizar"});
        m_screen->openMenu()->close();
    }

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
        grant(rights);
        open();
        QCOMPARE(menuOf("Carla Dias"), entries);
        m_screen->openMenu()->close();
    }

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
        const ContactSummary ana = rowOf("Ana Souza")->client;
        // The right goes away after the menu was built.
        grant({"clientes.extrato"});
        test::await(screen.controller().runMenuAction(action, ana));
        QCOMPARE(clients_screen_test_detail::snack(&screen), message);
        QVERIFY(server().requestsTo("DELETE", "/api/clients/17").isEmpty());
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        QVERIFY(!clients_screen_test_detail::openDialog<VarkenDialog>());
    }

    // After a new entry the register tells the new balance, then reads the list again.
    void newEntryTellsTheNewBalance() {
        server().on("POST", "/api/clients/17/account-current/entries", [](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, R"({"saldo_conta_corrente":1234.5,"movimento":{"id":20}})");
        });
        ClientsScreen& screen = open();
        server().clear();
        QVERIFY(choose("Ana Souza", "Novo lançamento"));
        ClientAccountEntryDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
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
        grant(clients_screen_test_detail::kAllRights);
        QVERIFY(choose("Ana Souza", "Extrato financeiro"));
        QDialog* detail = nullptr;
        QVERIFY(test::waitFor([&] {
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
        auto older =
            clients_screen_test_detail::start(screen.controller().loadClients(QStringLiteral("ana")));
        QVERIFY(test::waitFor([&] { return server().heldCount() == 1; }));
        auto newer =
            clients_screen_test_detail::start(screen.controller().loadClients(QStringLiteral("bruno")));
        QVERIFY(test::waitFor([&] { return newer->done; }));
        server().releaseHeld(0);
        QVERIFY(test::waitFor([&] { return older->done; }));
        QCOMPARE(clients_screen_test_detail::names(screen), QStringList{"Bruno Lima"});
    }

    void mostSelectedChipLoadsTheExactName() {
        test::await(CounterpartyUsagePreferences::registerUsage(
            QStringLiteral("Ana Souza"), CounterpartyUsageScope::clientsScreen, "client"));
        m_clients.append(QJsonObject{{"id", 30}, {"nome", "Ana Souza Filho"}});
        ClientsScreen& screen = open();
        QTest::mouseClick(screen.searchField(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return screen.topClientsBlock()->isVisible(); }));
        QCOMPARE(screen.topClientChips().size(), 1);
        vk::test::grabToPng(&screen, QStringLiteral("clients_top_chips"));
        QTest::mousePress(screen.topClientChips().first(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return clients_screen_test_detail::names(screen) == QStringList{"Ana Souza"}; }));
        QCOMPARE(screen.searchField()->text(), QStringLiteral("Ana Souza"));
        QVERIFY(!screen.topClientsBlock()->isVisible());
    }

    void loadMoreOnlyForAnUnfilteredFullAnswer() {
        m_fillList = true;
        ClientsScreen& screen = open();
        QVERIFY(screen.controller().state().hasMore);
        QVERIFY(screen.footerLabel()->isVisible());
        QScrollBar* bar = screen.listArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(test::waitFor([&] {
            const auto requests = server().requestsTo("GET", "/api/clients");
            return requests.last().query.queryItemValue("limit") == QLatin1String("1000");
        }));
        (void)idle();
        // A search answer is never paged.
        test::await(screen.controller().loadClients(QStringLiteral("Cliente")));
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
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return screen.body()->face() == LoadStateView::Face::failed; }));
        QVERIFY(screen.body()->showsContent());
        QCOMPARE(screen.rows().size(), 5);
        QCOMPARE(screen.body()->retryButton()->text(), QStringLiteral("Tentar novamente"));
    }

    void tapOpensTheProfileAndHoldTheHistory() {
        namespace d = clients_screen_test_detail;
        open();
        QWidget* rows = m_screen->listArea()->viewport();
        auto row = rowOf("Bruno Lima");
        QTest::mouseClick(rows, Qt::LeftButton, {}, row->rect.topLeft() + QPoint(200, 10));
        QDialog* detail = detailDialog();
        QVERIFY(detail);
        auto* tabs = detail->findChild<QTabWidget*>("clientDetailTabs");
        // The score was asked for; without its tab the statement comes first.
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Extrato"));
        QTest::mouseClick(detail->findChild<QToolButton*>("clientDetailClose"), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !detailDialog(false); }));
        const QStringList top = test::await(CounterpartyUsagePreferences::resolveTop(
            {QStringLiteral("Bruno Lima")}, CounterpartyUsageScope::clientsScreen, "client"));
        QCOMPARE(top, QStringList{"Bruno Lima"});
        // Held down: the history, and no profile on release.
        row = rowOf("Zeca Sem Saldo");
        QTest::mousePress(rows, Qt::LeftButton, {}, row->rect.topLeft() + QPoint(300, 20));
        detail = detailDialog();
        QVERIFY(detail);
        tabs = detail->findChild<QTabWidget*>("clientDetailTabs");
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Historico"));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, row->rect.topLeft() + QPoint(300, 20));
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
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Cadastro"));
        auto* edit = detail->findChild<QPushButton*>("clientProfileEdit");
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
        QCOMPARE(edit->text(), QStringLiteral("Abrindo..."));
        // The document typed digit by digit takes its mask; saved after the typed code.
        test::ScopedConfirmation confirm(true);
        test::replaceText(form->documentField(), QStringLiteral("98765432100"));
        QCOMPARE(form->documentField()->text(), QStringLiteral("987.654.321-00"));
        const int reads = static_cast<int>(server().requestsTo("GET", "/api/clients/17").size());
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [] { return clients_screen_test_detail::openDialog<ClientFormDialog>() == nullptr; }));
        const QJsonObject edited = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        QCOMPARE(edited.value("id").toVariant().toString(), QStringLiteral("17"));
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
        QCOMPARE(ana->face.subtitle.startsWith(QStringLiteral("Tabela: ")), compact);
        if (compact) vk::test::grabToPng(&screen, QStringLiteral("clients_719_compact"));
    }

    void createAndEditInTheForm() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open();
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2020, 3, 4); });
        m_files.answers.append(test::FakeFilePicker::onDisk("foto.png", "/tmp/foto.png"));
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        QVERIFY(!form->isNarrow());
        // The code came before the form showed.
        QCOMPARE(form->codeField()->text(), QStringLiteral("31"));
        QVERIFY(form->codeField()->isReadOnly());
        QCOMPARE(form->tableBox()->count(), 3);
        test::typeText(form->nameField(), QStringLiteral("Reciclagem Nova"));
        test::typeText(form->documentField(), QStringLiteral("12abc34501de35"));
        QCOMPARE(form->documentField()->text(), QStringLiteral("12.ABC.345/01DE-35"));
        test::typeText(form->phoneField(), QStringLiteral("(11) 99999-8888"));
        QTest::mouseClick(form->sinceButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return form->sinceField()->text() == QLatin1String("2020-03-04"); }));
        QTest::mouseClick(form->imageButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return form->imageField()->text() == QLatin1String("/tmp/foto.png"); }));
        form->tableBox()->setFocus();
        QTest::keyClick(form->tableBox(), Qt::Key_Up);
        vk::test::grabToPng(form, QStringLiteral("client_form_wide"));
        // A refused save keeps the form with its values.
        m_upsertStatus = 500;
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return d::snack(form) == QLatin1String("Falha ao salvar cadastro."); }));
        QVERIFY(form->isVisible());
        QCOMPARE(form->nameField()->text(), QStringLiteral("Reciclagem Nova"));
        m_upsertStatus = 200;
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Cadastro criado com sucesso."); }));
        const QJsonObject sent = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        QVERIFY(!sent.contains("id"));
        // The register's keys in their order on the wire.
        const QByteArray raw = server().requestsTo("POST", "/api/clients/upsert").last().body;
        QVERIFY(raw.indexOf("\"nome\"") < raw.indexOf("\"codigo\""));
        QVERIFY(raw.indexOf("\"codigo\"") < raw.indexOf("\"cpf_cnpj\""));
        QVERIFY(raw.indexOf("\"cpf_cnpj\"") < raw.indexOf("\"telefone\""));
        QVERIFY(raw.indexOf("\"tabela_precos\"") < raw.indexOf("\"pagamento_id\""));
        QCOMPARE(sent.value("nome").toString(), QStringLiteral("Reciclagem Nova"));
        QCOMPARE(sent.value("codigo").toString(), QStringLiteral("31"));
        QCOMPARE(sent.value("cpf_cnpj").toString(), QStringLiteral("12.ABC.345/01DE-35"));
        QCOMPARE(sent.value("telefone").toString(), QStringLiteral("11999998888"));
        QCOMPARE(sent.value("cliente_desde").toString(), QStringLiteral("2020-03-04"));
        QCOMPARE(sent.value("imagem").toString(), QStringLiteral("/tmp/foto.png"));
        QCOMPARE(sent.value("tabela_precos").toString(), QStringLiteral("Ouro"));
        QCOMPARE(sent.value("pagamento_id").toString(), QString());
        QCOMPARE(sent.value("tipo").toString(), QStringLiteral("cliente"));
        // The table goes to the id the server gave the new client, not to the code 31.
        QVERIFY(test::waitFor(
            [&] { return !server().requestsTo("POST", "/api/price-tables/assign").isEmpty(); }));
        const QJsonObject assign =
            test::bodyOf(server().requestsTo("POST", "/api/price-tables/assign").last());
        QCOMPARE(assign.value("counterparty_id").toVariant().toString(), QStringLiteral("77"));
        QCOMPARE(assign.value("tabela_precos").toString(), QStringLiteral("Ouro"));
        QVERIFY(test::waitFor([&] { return rowOf("Reciclagem Nova").has_value(); }));
        (void)idle();

        // Editing: the stored fields the form does not show go back as they are.
        test::ScopedConfirmation confirm(true);
        QVERIFY(choose("Ana Souza", "Alterar cadastro"));
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        form = d::openDialog<ClientFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar cadastro"));
        QCOMPARE(form->phoneField()->text(), QStringLiteral("19999990000"));
        QCOMPARE(form->documentField()->text(), QStringLiteral("123.456.789-00"));
        QVERIFY(!form->codeField()->isReadOnly());
        // A stored table the register does not know shows as "Padrão".
        QCOMPARE(form->tableBox()->currentText(), QStringLiteral("Padrão"));
        // The payee: chosen in the picker, then removed again.
        QCOMPARE(form->pagamentoLabel()->text(), QStringLiteral("Nenhum"));
        QTest::mouseClick(form->pagamentoButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        PagamentoPickerDialog* picker = d::openDialog<PagamentoPickerDialog>();
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar cadastro de pagamento"));
        QVERIFY(test::waitFor([&] { return picker->optionsView()->model()->rowCount() == 2; }));
        const QRect firstOption =
            picker->optionsView()->visualRect(picker->optionsView()->model()->index(0, 0));
        QTest::mousePress(picker->optionsView()->viewport(), Qt::LeftButton, {}, firstOption.center());
        QVERIFY(test::waitFor(
            [&] { return form->pagamentoLabel()->text() == QLatin1String("#5 - Pagador Cinco"); }));
        QTest::mouseClick(form->pagamentoButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return form->pagamentoLabel()->text() == QLatin1String("Nenhum"); }));
        test::replaceText(form->nameField(), QStringLiteral("Ana Souza Ltda"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return d::snack(&screen) == QLatin1String("Cadastro atualizado."); }));
        const QJsonObject edited = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        QCOMPARE(edited.value("id").toVariant().toString(), QStringLiteral("17"));
        QCOMPARE(edited.value("nome").toString(), QStringLiteral("Ana Souza Ltda"));
        QCOMPARE(edited.value("email").toString(), QStringLiteral("ana@exemplo.com"));
        QCOMPARE(edited.value("endereco").toString(), QStringLiteral("Rua A, 1"));
        QCOMPARE(edited.value("chave_pix").toString(), QStringLiteral("ana@pix.com"));
        QCOMPARE(edited.value("pagamento_id").toString(), QString());
        QCOMPARE(edited.value("tabela_precos").toString(), QStringLiteral("Padrão"));
        QCOMPARE(confirm.context->asked, 1);
        (void)idle();

        // Without the whole register the edit is not sent: it would blank the stored fields.
        const int upserts = static_cast<int>(server().requestsTo("POST", "/api/clients/upsert").size());
        QVERIFY(choose("Zeca Sem Saldo", "Alterar cadastro"));
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        form = d::openDialog<ClientFormDialog>();
        QCOMPARE(form->nameField()->text(), QStringLiteral("Zeca Sem Saldo"));
        QPointer<ClientFormDialog> zeca(form);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return zeca && d::snack(zeca) == QLatin1String("Falha ao salvar cadastro."); }));
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), upserts);
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() == nullptr; }));
    }

    void narrowFormSheet() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open(600, 700);
        QTest::mouseClick(screen.createButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() != nullptr; }));
        ClientFormDialog* form = d::openDialog<ClientFormDialog>();
        QVERIFY(form->isNarrow());
        QVERIFY(form->backButton());
        vk::test::grabToPng(form, QStringLiteral("client_form_narrow"));
        // Unticking keeps the fetched code, now editable.
        QTest::mouseClick(form->autoBox(), Qt::LeftButton, {}, QPoint(8, form->autoBox()->height() / 2));
        QVERIFY(!form->codeField()->isReadOnly());
        QCOMPARE(form->codeField()->text(), QStringLiteral("31"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QCOMPARE(form->nameError()->text(), QStringLiteral("Informe o nome."));
        QTest::mouseClick(form->backButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<ClientFormDialog>() == nullptr; }));
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
    }

    // With the price tables unreadable a client's table is unknown: no form offers "Padrão" for
    // it and nothing is sent, and the screen says why.
    // The screen's side of a failed read; the time-out is the data source's and has its own rows.
    void unreadableTablesEditNothing_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void unreadableTablesEditNothing() {
        QFETCH(int, status);
        namespace d = clients_screen_test_detail;
        test::FakeClock clock;
        server().on("GET", "/api/price-tables/assignments",
                    [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        const auto reads = [this] {
            return static_cast<int>(server().requestsTo("GET", "/api/price-tables/assignments").size());
        };
        ClientsScreen& screen = open(1366, 768, false);
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return screen.controller().state().pricingReadError.has_value(); }, reads, status));
        // During an outage the tables themselves may be the read that fails first.
        const auto saysSo = [&] {
            return d::snack(&screen).startsWith(
                QStringLiteral("Não foi possível consultar as tabelas de preço"));
        };
        for (const char* entry : {"Alterar cadastro", "Atribuir tabela"}) {
            const int before = reads();
            QVERIFY(choose("Ana Souza", QString::fromLatin1(entry)));
            QVERIFY(test::finishAfterTimeOuts(
                clock, saysSo, [&] { return reads() - before; }, status));
            QVERIFY(!d::openDialog<ClientFormDialog>());
            QVERIFY(!d::openDialog<VarkenDialog>());
            SnackBar::current(&screen)->dismiss();
        }
        QVERIFY(server().requestsTo("POST", "/api/clients/upsert").isEmpty());
        QVERIFY(server().requestsTo("POST", "/api/price-tables/assign").isEmpty());
        QVERIFY(idle());
    }

    void assignTableAndRemoveIt() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open();
        QVERIFY(choose("Ana Souza", "Atribuir tabela"));
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        auto* combo = d::openDialog<VarkenDialog>()->findChild<QComboBox*>("assignTableCombo");
        QCOMPARE(combo->currentText(), QStringLiteral("Padrão"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);  // the tables: Especial, Ouro, Padrão
        vk::test::grabToPng(d::openDialog<VarkenDialog>(), QStringLiteral("assign_table_dialog"));
        const QString chosen = combo->currentText();
        QVERIFY(d::answer("Salvar"));
        QVERIFY(rowOf("Ana Souza")->face.subtitle.contains(QStringLiteral("Tabela: ") + chosen));
        QVERIFY(idle());
        const auto posts = server().requestsTo("POST", "/api/price-tables/assign");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(test::bodyOf(posts[0]).value("counterparty_id").toVariant().toString(),
                 QStringLiteral("17"));
        QVERIFY(server().requestsTo("GET", "/api/clients/17").isEmpty());
        // "Remover atribuição" is offered now and sends "Padrão".
        QVERIFY(choose("Ana Souza", "Remover atribuição"));
        QVERIFY(idle());
        QCOMPARE(test::bodyOf(server().requestsTo("POST", "/api/price-tables/assign").last())
                     .value("tabela_precos")
                     .toString(),
                 QStringLiteral("Padrão"));
        // A refused save is shown and the server's assignments come back.
        m_assignStatus = 500;
        QVERIFY(choose("Carla Dias", "Atribuir tabela"));
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        combo = d::openDialog<VarkenDialog>()->findChild<QComboBox*>("assignTableCombo");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);
        QVERIFY(d::answer("Salvar"));
        QVERIFY(
            test::waitFor([&] { return d::snack(&screen) == QLatin1String("Falha ao atribuir tabela."); }));
        QVERIFY(idle());
        QVERIFY(rowOf("Carla Dias")->face.subtitle.contains(QStringLiteral("Tabela: Padrão")));
    }

    void linkAndUnlinkPayee() {
        namespace d = clients_screen_test_detail;
        ClientsScreen& screen = open();
        test::ScopedConfirmation confirm(true);
        QVERIFY(choose("Ana Souza", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        PagamentoPickerDialog* picker = d::openDialog<PagamentoPickerDialog>();
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        QCOMPARE(picker->countLabel()->text(), QStringLiteral("Exibindo 2 de 40 (total cadastros: 120)"));
        vk::test::grabToPng(picker, QStringLiteral("pagamento_picker"));
        test::typeText(picker->searchField(), QStringLiteral("cinco"));
        QVERIFY(test::waitFor([&] {
            return !picker->controller().state().loading && picker->optionsView()->model()->rowCount() == 1;
        }));
        const QRect first = picker->optionsView()->visualRect(picker->optionsView()->model()->index(0, 0));
        QTest::mousePress(picker->optionsView()->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QStringLiteral("Pagamento #5 atribuído a Ana Souza."); }));
        QJsonObject sent = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        QCOMPARE(sent.value("pagamento_id").toString(), QStringLiteral("5"));
        QCOMPARE(sent.value("email").toString(), QStringLiteral("ana@exemplo.com"));
        QCOMPARE(sent.value("cidade").toString(), QStringLiteral("Campinas"));
        QCOMPARE(sent.value("id").toVariant().toString(), QStringLiteral("17"));
        (void)idle();

        QVERIFY(choose("Ana Souza", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Pagamento removido de Ana Souza."); }));
        sent = test::bodyOf(server().requestsTo("POST", "/api/clients/upsert").last());
        QCOMPARE(sent.value("pagamento_id").toString(), QString());
        QCOMPARE(sent.value("endereco").toString(), QStringLiteral("Rua A, 1"));
        (void)idle();

        // Another client's record is never sent back; cancelling sends nothing either.
        const int upserts = static_cast<int>(server().requestsTo("POST", "/api/clients/upsert").size());
        QVERIFY(choose("Bruno Lima", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Falha ao atribuir pagamento."); }));
        SnackBar::current(&screen)->dismiss();
        QVERIFY(choose("Zeca Sem Saldo", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->noneButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return d::snack(&screen) == QLatin1String("Falha ao atribuir pagamento."); }));
        QVERIFY(choose("Carla Dias", "Atribuir pagamento"));
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() != nullptr; }));
        QTest::mouseClick(d::openDialog<PagamentoPickerDialog>()->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::openDialog<PagamentoPickerDialog>() == nullptr; }));
        QCOMPARE(server().requestsTo("POST", "/api/clients/upsert").size(), upserts);
    }

    void deleteAfterTheTypedCode_data() {
        QTest::addColumn<QString>("typed");  // empty: "Cancelar"
        QTest::addColumn<bool>("gateAnswer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("deletes");
        QTest::newRow("code in another case") << "c-9" << true << "Cadastro de Ana Souza removido." << 1;
        QTest::newRow("wrong code") << "C-8" << true << "Código incorreto. Exclusão cancelada." << 0;
        QTest::newRow("cancel") << QString() << true << "Código incorreto. Exclusão cancelada." << 0;
        QTest::newRow("typed-code confirmation refused")
            << "C-9" << false << "Não foi possível remover." << 0;
    }
    void deleteAfterTheTypedCode() {
        namespace d = clients_screen_test_detail;
        QFETCH(QString, typed);
        QFETCH(bool, gateAnswer);
        QFETCH(QString, message);
        QFETCH(int, deletes);
        ClientsScreen& screen = open();
        test::ScopedConfirmation confirm(gateAnswer);
        QVERIFY(choose("Ana Souza", "Excluir"));
        QVERIFY(test::waitFor([] { return d::openDialog<VarkenDialog>() != nullptr; }));
        QCOMPARE(d::openDialog<VarkenDialog>()->options().title, QStringLiteral("Excluir cadastro"));
        QVERIFY(d::answer("Continuar"));
        QVERIFY(test::waitFor([] {
            auto* dialog = d::openDialog<VarkenDialog>();
            return dialog && dialog->options().title == QStringLiteral("Confirmar exclusão");
        }));
        VarkenDialog* codeDialog = d::openDialog<VarkenDialog>();
        QCOMPARE(codeDialog->messageLabel()->text(), QStringLiteral("Digite o código (C-9) para confirmar."));
        auto* field = codeDialog->findChild<QLineEdit*>("deletionCodeField");
        if (!typed.isEmpty()) test::typeText(field, typed);
        if (typed == QLatin1String("c-9"))
            vk::test::grabToPng(codeDialog, QStringLiteral("deletion_code_dialog"));
        QVERIFY(d::answer(typed.isEmpty() ? QStringLiteral("Cancelar") : QStringLiteral("Excluir")));
        QVERIFY(test::waitFor([&] { return d::snack(&screen) == message; }));
        QCOMPARE(server().requestsTo("DELETE", "/api/clients/17").size(), deletes);
        QCOMPARE(!rowOf("Ana Souza").has_value(), message.endsWith(QStringLiteral("removido.")));
        // The other clients' assignments are not sent again.
        QVERIFY(server().requestsTo("POST", "/api/price-tables/assign").isEmpty());
    }
};

VK_TEST_CLASS(ClientsScreenTest)
#include "test_clients_screen.moc"
