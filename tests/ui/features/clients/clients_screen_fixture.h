/*
 * Runs a real ClientsScreen against a fake HTTP server and drives it with mouse clicks, as a user
 * would. The order per test is init(), open(), then the menu and dialog helpers, and last
 * cleanup(). The server's handlers read the fixture's members when a request arrives, so a test
 * steers an answer by changing a member before the request is made. Creations, deletions and price
 * table assignments write back to those members, so a later reload shows them. Rights, file
 * picker, date picker answer and theme are process-wide, which is why cleanup() has to put them
 * back.
 */
#pragma once

// What the tests of the clients screen share: the rights, the small waits and looks, and the
// fixture (the trading desk's harness, the served clients and their answers, the file picker).
#include "app/desk_views_wiring.h"
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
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

namespace vk::test {

namespace clients_screen_test_detail {

// The full set that init() grants. A test of a missing right calls grant() with a shorter list
// after init(), since init() would overwrite an earlier one.
inline const QStringList kAllRights{"clientes.cadastrar", "clientes.editar", "clientes.excluir",
                                    "clientes.extrato", "clientes.extrato.lancamento"};

using vk::test::openDialog;

// Several rounds, because handling one event often posts another, such as a click that leads to a
// layout and then a repaint. It waits for no network answer or timer; use waitFor() or idle() for
// those.
inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Presses the button with this label in the open dialog, waiting for the dialog first. False means
// no such button turned up in time. True means only that the click was sent, so the caller still
// has to check what it led to.
inline bool answer(const QString& label) {
    if (!test::waitFor([&] {
            auto* d = openDialog<VarkenDialog>();
            return d && d->actionButton(label);
        }))
        return false;
    // The dialog is looked up again, not kept from the wait, because the pointer there lives only
    // inside the lambda.
    QTest::mouseClick(openDialog<VarkenDialog>()->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

// An empty string stands both for no bar and for a bar without text.
inline QString snack(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

inline QStringList names(const ClientsScreen& screen) {
    QStringList out;
    for (const ClientsScreen::ShownRow& row : screen.rows()) out << row.client.nome;
    return out;
}

// A void task started now and looked at later.
struct Started {
    bool done = false;
    QCoro::Task<void> runner;
};
// Lets a test act while the task is still suspended, then check done. Keep the returned object
// until done is true: the coroutine writes through a raw pointer to it. The heap allocation keeps
// that address stable when the unique_ptr is moved. If the task throws, done stays false.
inline std::unique_ptr<Started> start(QCoro::Task<void>&& task) {
    auto started = std::make_unique<Started>();
    // Both values come in as parameters, not captures. A coroutine copies its parameters into its
    // own frame, while captures stay in the lambda object, which is gone at the end of this
    // statement.
    started->runner = [](Started* s, QCoro::Task<void> t) -> QCoro::Task<void> {
        co_await t;
        s->done = true;
    }(started.get(), std::move(task));
    return started;
}

}  // namespace clients_screen_test_detail

// The fixture of the clients screen tests. Not a test class: each one derives from it.
class ClientsScreenFixture : public QObject {
  protected:
    // Declared before m_screen so that it is destroyed after it: the screen is built on this
    // harness's data source and sales controller.
    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<ClientsScreen> m_screen;
    // The served register. The list, detail, upsert and delete handlers all work on it.
    QList<QJsonObject> m_clients;
    int m_upsertStatus = 200;
    int m_assignStatus = 200;
    bool m_holdAna = false;
    bool m_fillList = false;
    bool m_listFails = false;
    // Client id, as text, to price table name; filled by the assign handler and read by the
    // assignments one.
    QMap<QString, QString> m_assigned;
    test::FakeFilePicker m_files;

    // Valid only between init() and cleanup(), as it dereferences m_sales.
    test::FakeApiServer& server() { return m_sales->fx.server; }

    void serveClients() {
        auto& s = server();
        s.on("GET", "/api/clients", [this](const test::RecordedRequest& r) {
            // Checked first, so a failing list is neither filled nor held.
            if (m_listFails) return test::FakeResponse::json(400, R"({"message":"Servidor em manutenção"})");
            const QString q = r.query.queryItemValue(QStringLiteral("q")).toLower();
            QJsonArray list;
            // Adds ids 1000 to 1499, named "Cliente 000" to "Cliente 499". The search text does
            // not filter them, so they come back for every query.
            if (m_fillList)
                for (int i = 0; i < 500; ++i)
                    list.append(
                        QJsonObject{{"id", 1000 + i},
                                    {"nome", QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0'))}});
            // A search matches part of the name or the whole id, never the codigo: "18" finds
            // Bruno, but "12", his codigo, finds no one.
            for (const QJsonObject& c : m_clients)
                if (q.isEmpty() || c.value("nome").toString().toLower().contains(q) ||
                    QString::number(c.value("id").toInt()) == q)
                    list.append(c);
            test::FakeResponse response = test::FakeResponse::json(200, QJsonDocument(list).toJson());
            // Only the search for "ana" is held back, so a test can let a later search be answered
            // before it.
            response.held = m_holdAna && q == QLatin1String("ana");
            return response;
        });
        s.on("GET", "/api/clients/*", [this](const test::RecordedRequest& r) {
            if (r.path.endsWith(QStringLiteral("/next-code")))
                return test::FakeResponse::json(200, R"({"code":"31"})");
            // The last path segment may be an id or a full name. The two special cases below
            // compare the id only and come before the lookup, so they answer the same even after
            // that client is deleted.
            const QString key = r.path.section(QLatin1Char('/'), -1);
            // Bruno's register answers with another client's record.
            if (key == QLatin1String("18"))
                return test::FakeResponse::json(200, R"({"id":99,"nome":"Outro"})");
            // Zeca's register cannot be read: a failure, never the short list record.
            if (key == QLatin1String("20")) return test::FakeResponse::json(500, R"({"message":"erro"})");
            for (const QJsonObject& c : m_clients)
                if (QString::number(c.value("id").toInt()) == key || c.value("nome").toString() == key) {
                    // A copy, so the extra fields never leak into the list answers. Every client
                    // gets the same contact data.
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
            // A body without an id is a creation and is stored, always as id 77, so two creations
            // in one test share that id. A body with an id is an edit: it is acknowledged, but
            // m_clients keeps the old values.
            const QJsonObject body = test::bodyOf(r);
            if (m_upsertStatus == 200 && !body.contains("id"))
                m_clients.append(
                    QJsonObject{{"id", 77}, {"nome", body.value("nome")}, {"codigo", body.value("codigo")}});
            // The body says ok even when the status is an error, so a failure shows in the status
            // alone.
            return test::FakeResponse::json(m_upsertStatus, R"({"ok":true})");
        });
        s.on("DELETE", "/api/clients/*", [this](const test::RecordedRequest& r) {
            const QString key = r.path.section(QLatin1Char('/'), -1);
            // Removes every client with that id; an unknown id is still answered with 200. Entries
            // in m_assigned stay.
            m_clients.removeIf(
                [&](const QJsonObject& c) { return QString::number(c.value("id").toInt()) == key; });
            return test::FakeResponse::json(200, R"({"ok":true})");
        });
        s.on("POST", "/api/price-tables/assign", [this](const test::RecordedRequest& r) {
            // Going through QVariant accepts the id as a number or as text: 17 and "17" both
            // become the key "17". A second assignment for the same client replaces the first.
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
            // Searches the name only: "pagador" finds both payers, "pagadora" just the second, and
            // a document number neither.
            const QString q = r.query.queryItemValue(QStringLiteral("q")).toLower();
            QJsonArray data;
            const QJsonObject five{
                {"id", 5}, {"nome_completo", "Pagador Cinco"}, {"cpf_cnpj", "111.222.333-44"}};
            const QJsonObject six{{"id", 6}, {"nome_completo", "Pagadora Seis"}, {"bancos", "Itaú"}};
            for (const QJsonObject& o : {five, six})
                if (q.isEmpty() || o.value("nome_completo").toString().toLower().contains(q)) data.append(o);
            // The totals are fixed and do not follow the search, so they differ from the number of
            // rows sent.
            const QJsonObject page{{"data", data}, {"total_cadastros", 120}, {"total_filtrados", 40}};
            return test::FakeResponse::json(200, QJsonDocument(page).toJson());
        });
    }

    // Replaces the rights of the whole process until cleanup() clears them.
    static void grant(const QStringList& rights) {
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("usuario"));
    }

    // Pass waitForTables as false when the price tables are not going to arrive, or the wait runs
    // to its timeout. Timeouts are ignored here and show up in the test's own checks.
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
            // Visibility is checked because a closed dialog can remain among the top-level widgets
            // until it is deleted.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("clientDetailDialog") && w->isVisible())
                    found = qobject_cast<QDialog*>(w);
            return found != nullptr;
        };
        // Without the wait, a test can check that no dialog is open without sitting through a
        // timeout.
        if (wait)
            (void)test::waitFor(look);
        else
            look();
        return found;
    }

    // Returns a copy of the first row with that name. Its menuButton is the position at the time
    // of the call, so ask again after scrolling or reloading.
    std::optional<ClientsScreen::ShownRow> rowOf(const QString& name) {
        for (const ClientsScreen::ShownRow& row : m_screen->rows())
            if (row.client.nome == name) return row;
        return std::nullopt;
    }

    QStringList menuOf(const QString& name) {
        const auto row = rowOf(name);
        if (!row) return {};
        // The button is a rectangle inside the viewport, so the click goes to the viewport at its
        // centre. The menu is left open for choose().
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
                // Clicks the entry's place in the menu instead of triggering the action, so the
                // menu handles it as it would a user's click. True means the entry was there and
                // clicked, not that it was enabled.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                clients_screen_test_detail::settle();
                return true;
            }
        return false;
    }

    // Needs an open screen. Both controllers are checked because the screen's work can continue in
    // the sales controller after its own list has loaded.
    bool idle() {
        return test::waitFor([this] {
            return !m_screen->controller().state().loading && m_screen->controller().pendingTasks() == 0 &&
                   m_sales->controller->pendingTasks() == 0;
        });
    }

    // Each test class calls these from its own init() and cleanup().
    void init() {
        // Qt Test runs all test functions on one object, so whatever a previous test changed must
        // be reset here.
        m_upsertStatus = 200;
        m_assignStatus = 200;
        m_holdAna = false;
        m_fillList = false;
        m_listFails = false;
        m_assigned.clear();
        // The balances cover different shapes: a whole debt, a credit with decimals, a debt as
        // text with a decimal comma, none at all, and half a cent below zero.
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
        // The harness must exist before serveClients(), which registers its handlers on the
        // harness's server.
        m_sales->serveDesk();
        serveClients();
        grant(clients_screen_test_detail::kAllRights);
        m_files.answers.clear();
        FilePicker::setInstance(&m_files);
    }
    void cleanup() {
        // A test that never called open() has no screen, and idle() would dereference null.
        if (m_screen) (void)idle();
        clients_screen_test_detail::settle();
        // The screen goes before the harness it refers to, and the deferred deletes are then
        // flushed by hand so that those objects also go while the harness is alive.
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A save or a search still on its way ends before the server goes: cut off there, its
        // awaiting chain would stay suspended for good. An answer the test holds never comes.
        (void)test::waitFor([this] { return PendingIo::count() <= m_sales->fx.server.openHeldCount(); });
        m_sales.reset();
        PermissionService::clear();
        FilePicker::setInstance(nullptr);
        setDatePickerAnswerForTests({});
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }
};

}  // namespace vk::test
