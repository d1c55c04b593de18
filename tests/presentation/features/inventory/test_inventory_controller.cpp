/*
 * Drives InventoryController against a fake HTTP server, with scripted answers in place of
 * dialogs. Before a PUT goes out, an adjustment needs a material code, a target quantity (except
 * when zeroing), two accepted warnings, the typed code, credentials and a confirmed gate; a
 * successful write then reloads the list. The callbacks read the test object's members when they
 * are called, so a test can change user, password, status or quantity along the way. Results are
 * checked through the recorded questions and messages, the requests that reached the server and
 * the controller's state.
 */
#include "core/auth/permission_service.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/controller/inventory_screen_prompts.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/log_capture.h"
#include "support/scripted_confirmation.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;

namespace inventory_controller_test_detail {

// Answers the screen's questions from a script and records them.
class ScriptedPrompts final : public InventoryScreenPrompts {
  public:
    // Left empty, this stands for a cancelled quantity question.
    std::optional<double> target;
    // Answers are taken by position, the first warning using the first entry. Past the end of the
    // list the answer is no, so an unexpected third warning would be declined.
    QList<bool> warnings{true, true};
    bool codeTyped = true;
    // One entry per question, starting with its kind and kept in the order asked, so a test can
    // compare the whole conversation at once.
    QStringList asked;
    QStringList messages;

    // The item comes by value because a coroutine can outlive the expression that started it, and
    // a reference to the caller's object could then dangle.
    QCoro::Task<std::optional<double>> askTargetQuantity(InventoryItem item,
                                                         InventoryAction action) override {
        asked << QStringLiteral("quantity:") + inventoryActionLabel(action) + QLatin1Char(':') + item.name;
        co_return target;
    }
    QCoro::Task<bool> confirmWarning(QString title, QString message, bool destructive) override {
        // Recorded before the answer is chosen, because the answer's index is worked out from this
        // list.
        asked << QStringLiteral("warning:") + title + QLatin1Char(':') + message +
                     (destructive ? QStringLiteral(":danger") : QString());
        // The filter also finds the entry just added, so the index is the number of warnings so
        // far minus one: 0 for the first, 1 for the second. Questions of the other kinds in
        // between do not shift it.
        const int n = static_cast<int>(asked.filter(QStringLiteral("warning:")).size()) - 1;
        co_return n < warnings.size() ? warnings[n] : false;
    }
    QCoro::Task<bool> confirmMaterialCode(InventoryItem item, QString title) override {
        asked << QStringLiteral("code:") + title + QLatin1Char(':') + item.code;
        co_return codeTyped;
    }
    void showMessage(const QString& text) override { messages << text; }
};

// The item the tests act on, handed straight to the controller so that most of them need not load
// the list first. The default of 12 equals the fake server's default quantity and is the base of
// the expected deltas.
InventoryItem cobre(double quantity = 12) {
    InventoryItem item;
    item.code = QStringLiteral("CU-01");
    item.name = QStringLiteral("Cobre");
    item.unit = QStringLiteral("KG");
    item.quantity = quantity;
    return item;
}

UserAccount user(const QString& login, const QString& privilege = QStringLiteral("gerente")) {
    UserAccount u;
    u.usuarioLogin = login;
    u.privilegio = privilege;
    return u;
}

// A load started now whose end is looked at later.
QCoro::Task<void> loadAndMark(InventoryController& controller, bool& done) {
    // The flag is set after the load has ended, including its handling of the answer. Both
    // references must stay valid until then.
    co_await controller.loadInventory();
    done = true;
}

}  // namespace inventory_controller_test_detail

class InventoryControllerTest : public QObject {
    Q_OBJECT

    using Prompts = inventory_controller_test_detail::ScriptedPrompts;

    // Built anew for each test row, so requests recorded by one row are not counted in the next.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Empty means that nobody is signed in.
    std::optional<UserAccount> m_user;
    std::optional<QString> m_password;
    // The server handlers read this status and the quantity below at request time, so a test can
    // set them after init() has registered the handlers.
    int m_writeStatus = 200;
    double m_serverQuantity = 12;

    // The lambdas read the members on each call instead of copying them, which lets
    // stockValuesRight() sign the user out under a controller that already exists. They capture
    // this, so the controller must not use them after the test object is gone.
    InventoryController::Services services() {
        InventoryController::Services s;
        s.currentUser = [this] { return m_user; };
        s.sessionPassword = [this] { return m_password; };
        return s;
    }
    int requests(const QString& method, const QString& path) const {
        return static_cast<int>(m_fx->server.requestsTo(method, path).size());
    }

  private Q_SLOTS:
    // Qt Test calls this before each test row, so whatever a row changed in the members is set
    // back to a signed-in manager, a working server and 12 in stock.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_user = inventory_controller_test_detail::user(QStringLiteral("joana"));
        m_password = QStringLiteral("s3nha da sessão");
        m_writeStatus = 200;
        m_serverQuantity = 12;
        m_fx->server.on("GET", "/api/materials", [this](const test::RecordedRequest&) {
            const QJsonArray list{QJsonObject{{"code", "CU-01"},
                                              {"name", "Cobre"},
                                              {"unit", "KG"},
                                              {"quantity", m_serverQuantity},
                                              {"averageCost", 30},
                                              {"salePrice", 35}}};
            return test::FakeResponse::json(200, QJsonDocument(list).toJson());
        });
        // The pattern also covers /api/materials/CU-01/quantity, the path on which the tests count
        // writes.
        m_fx->server.on("PUT", "/api/materials/*", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(m_writeStatus, R"({"ok":true})");
        });
        // Permissions are held in static state that outlives the fixture, so they are cleared here
        // and again in cleanup(). The rows about the time before permissions load depend on
        // starting with none.
        PermissionService::clear();
    }
    void cleanup() {
        PermissionService::clear();
        m_fx.reset();
    }

    // Each adjustment: the questions in order, the request and body, the message and the reload.
    void adjustment_data() {
        // The typed value is the balance wanted afterwards, not the amount to move. With 12 in
        // stock, a target of 15 sends an entrada of 3 and a target of 2 sends a saida of 10: the
        // delta is positive both times and movement_type carries the direction. Zeroing and
        // setting send the new balance itself, under both quantity and quantidade.
        QTest::addColumn<InventoryAction>("action");
        QTest::addColumn<std::optional<double>>("typedTarget");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        const QString first = QStringLiteral("Você está prestes a alterar o estoque de Cobre.");
        // Zeroing already knows its target, so typedTarget stays empty and the first question is a
        // warning. Its warnings are marked destructive, as are those of a removal; the other two
        // actions ask without that mark.
        QTest::newRow("zero")
            << InventoryAction::zero << std::optional<double>()
            << QStringList{"warning:Zerar estoque:" + first + ":danger",
                           "warning:Zerar estoque:Novo saldo após a operação: 0,00 KG.:danger",
                           "code:Zerar estoque:CU-01"}
            << QJsonObject{{"quantity", 0},
                           {"quantidade", 0},
                           {"usuario", "joana"},
                           {"senha", "s3nha da sessão"},
                           {"motivo", "Ajuste manual: zerar estoque"},
                           {"acao", "zero"}}
            << "Material Cobre zerado com sucesso.";
        // Here the warnings have a title of their own, Confirmar ajuste, while the quantity and
        // code questions use the action's label.
        QTest::newRow("adjust")
            << InventoryAction::adjust << std::optional<double>(20.5)
            << QStringList{"quantity:Ajustar estoque:Cobre", "warning:Confirmar ajuste:" + first,
                           "warning:Confirmar ajuste:Novo saldo após a operação: 20,50 KG.",
                           "code:Ajustar estoque:CU-01"}
            << QJsonObject{{"quantity", 20.5},
                           {"quantidade", 20.5},
                           {"usuario", "joana"},
                           {"senha", "s3nha da sessão"},
                           {"motivo", "Ajuste manual: definir estoque"},
                           {"acao", "adjust"}}
            << "Material Cobre ajustado com sucesso.";
        QTest::newRow("add")
            << InventoryAction::add << std::optional<double>(15.0)
            << QStringList{"quantity:Adicionar quantidade:Cobre", "warning:Adicionar quantidade:" + first,
                           "warning:Adicionar quantidade:Novo saldo após a operação: 15,00 KG.",
                           "code:Adicionar quantidade:CU-01"}
            << QJsonObject{{"delta_quantity", 3},
                           {"movement_type", "entrada"},
                           {"usuario", "joana"},
                           {"senha", "s3nha da sessão"},
                           {"motivo", "Ajuste manual: adicionar quantidade"},
                           {"acao", "manual_add"}}
            << "Entrada manual registrada para Cobre.";
        QTest::newRow("remove")
            << InventoryAction::remove << std::optional<double>(2.0)
            << QStringList{"quantity:Retirar quantidade:Cobre",
                           "warning:Retirar quantidade:" + first + ":danger",
                           "warning:Retirar quantidade:Novo saldo após a operação: 2,00 KG.:danger",
                           "code:Retirar quantidade:CU-01"}
            << QJsonObject{{"delta_quantity", 10},
                           {"movement_type", "saida"},
                           {"usuario", "joana"},
                           {"senha", "s3nha da sessão"},
                           {"motivo", "Ajuste manual: retirar quantidade"},
                           {"acao", "manual_remove"}}
            << "Saída manual registrada para Cobre.";
    }
    void adjustment() {
        QFETCH(InventoryAction, action);
        QFETCH(std::optional<double>, typedTarget);
        QFETCH(QStringList, questions);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        test::ScopedConfirmation gate(true);
        Prompts prompts;
        prompts.target = typedTarget;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        test::await(controller.loadInventory());
        // Changed after the first load, so 99 can reach the state only through a second GET.
        m_serverQuantity = 99;
        test::await(controller.handleInventoryAction(inventory_controller_test_detail::cobre(), action));
        QCOMPARE(prompts.asked, questions);
        const QList<test::RecordedRequest> writes =
            m_fx->server.requestsTo("PUT", "/api/materials/CU-01/quantity");
        QCOMPARE(writes.size(), 1);
        // Compared as parsed objects: the order of keys does not matter, but a missing, different
        // or additional key fails.
        QCOMPARE(QJsonDocument::fromJson(writes.first().body).object(), body);
        // The gate is a confirmation separate from the prompts and has to be asked exactly once
        // for the one write.
        QCOMPARE(gate.context->asked, 1);
        QCOMPARE(prompts.messages, QStringList{message});
        // The list reloads with the server's new quantity.
        QCOMPARE(requests("GET", "/api/materials"), 2);
        QCOMPARE(controller.state().items.first().quantity, 99.0);
    }

    // Cancelling or declining anywhere sends nothing and says nothing.
    void stopsBeforeTheWrite_data() {
        QTest::addColumn<bool>("cancelQuantity");
        QTest::addColumn<int>("declinedWarning");  // -1 none
        QTest::addColumn<bool>("codeTyped");
        QTest::newRow("quantity cancelled") << true << -1 << true;
        QTest::newRow("first warning declined") << false << 0 << true;
        QTest::newRow("second warning declined") << false << 1 << true;
        QTest::newRow("code not typed") << false << -1 << false;
    }
    void stopsBeforeTheWrite() {
        QFETCH(bool, cancelQuantity);
        QFETCH(int, declinedWarning);
        QFETCH(bool, codeTyped);
        Prompts prompts;
        // The other rows need a target, or they would stop at the quantity question before
        // reaching the prompt they are about.
        prompts.target = cancelQuantity ? std::nullopt : std::optional<double>(5.0);
        // The script starts with two yes answers, so turning index 1 to no still lets the first
        // warning pass.
        if (declinedWarning >= 0) prompts.warnings[declinedWarning] = false;
        prompts.codeTyped = codeTyped;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        test::await(controller.handleInventoryAction(inventory_controller_test_detail::cobre(),
                                                     InventoryAction::adjust));
        QCOMPARE(requests("PUT", "/api/materials/CU-01/quantity"), 0);
        QVERIFY(prompts.messages.isEmpty());
    }

    void noCodeRefusedAtOnce() {
        Prompts prompts;
        prompts.target = 5.0;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        InventoryItem item = inventory_controller_test_detail::cobre();
        // A code made of spaces is treated like a missing one.
        item.code = QStringLiteral("   ");
        test::await(controller.handleInventoryAction(item, InventoryAction::add));
        // The refusal comes before the first question, so nobody is asked for a quantity that
        // could not be applied.
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(prompts.messages, QStringList{"Material sem código: ajuste de estoque indisponível."});
        // The whole request list is checked here, not one path, so a reload would fail the test
        // just as a write would.
        QCOMPARE(static_cast<int>(m_fx->server.requests.size()), 0);
    }

    // A refused, failed or gate-declined write: the failure message and no reload.
    void failedWrite_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("gateConfirms");
        QTest::addColumn<InventoryAction>("action");
        QTest::newRow("server refuses a set") << 422 << true << InventoryAction::adjust;
        QTest::newRow("server fails a movement") << 500 << true << InventoryAction::add;
        // The server would answer 200 in the two gate rows, so the failure message there comes
        // from the declined gate and not from a response.
        QTest::newRow("gate declined") << 200 << false << InventoryAction::zero;
        QTest::newRow("gate declined movement") << 200 << false << InventoryAction::remove;
    }
    void failedWrite() {
        QFETCH(int, status);
        QFETCH(bool, gateConfirms);
        QFETCH(InventoryAction, action);
        test::ScopedConfirmation gate(gateConfirms);
        m_writeStatus = status;
        Prompts prompts;
        prompts.target = 1.0;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        test::LogCapture log;
        test::await(controller.handleInventoryAction(inventory_controller_test_detail::cobre(), action));
        QCOMPARE(prompts.messages, QStringList{"Falha ao aplicar ajuste de estoque para Cobre."});
        // No list was loaded beforehand in this test, so a single GET would already be a reload.
        QCOMPARE(requests("GET", "/api/materials"), 0);
        // A refused write has reached the server once and is not tried again; a declined gate
        // stops the write before it is sent.
        QCOMPARE(requests("PUT", "/api/materials/CU-01/quantity"), gateConfirms ? 1 : 0);
    }

    // The session's own login and password; else the remembered ones; else refused.
    void credentials_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<std::optional<QString>>("session");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        // Remembered credentials are stored in this row too, which shows that the session's pair
        // goes first.
        QTest::newRow("session") << "joana" << std::optional<QString>("pw-sessao") << true << "joana"
                                 << "pw-sessao";
        QTest::newRow("no session password: remembered")
            << "joana" << std::optional<QString>() << true << "lembrado"
            << "pw-lembrada";
        // A password made of spaces counts as none.
        QTest::newRow("blank session password: remembered")
            << "joana" << std::optional<QString>("  ") << true << "lembrado"
            << "pw-lembrada";
        // Login and password are taken as a pair: a session password is present, but without a
        // user it is not combined with the remembered login.
        QTest::newRow("no user: remembered") << "" << std::optional<QString>("pw") << true << "lembrado"
                                             << "pw-lembrada";
        // The empty usuario marks the row in which the adjustment has to be refused.
        QTest::newRow("neither") << "joana" << std::optional<QString>() << false << ""
                                 << "";
    }
    void credentials() {
        QFETCH(QString, login);
        QFETCH(std::optional<QString>, session);
        QFETCH(bool, remembered);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        test::ScopedConfirmation gate(true);
        // An empty login in the table means no signed-in user at all, not a user whose login is
        // empty.
        if (login.isEmpty())
            m_user.reset();
        else
            m_user = inventory_controller_test_detail::user(login);
        m_password = session;
        if (remembered) {
            test::await(AuthPreferences::setRememberMe(true));
            // The login is saved with spaces around it and expected without them in the request,
            // so trimming has to happen somewhere between saving and sending.
            test::await(AuthPreferences::saveCredentials(QStringLiteral(" lembrado "),
                                                         QStringLiteral("pw-lembrada")));
        }
        Prompts prompts;
        prompts.target = 14.0;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        test::await(controller.handleInventoryAction(inventory_controller_test_detail::cobre(),
                                                     InventoryAction::add));
        const QList<test::RecordedRequest> writes =
            m_fx->server.requestsTo("PUT", "/api/materials/CU-01/quantity");
        if (usuario.isEmpty()) {
            QCOMPARE(writes.size(), 0);
            QCOMPARE(prompts.messages,
                     QStringList{
                         "Credenciais salvas não encontradas. Faça login novamente para ajustar o estoque."});
            // With no write recorded there is no body to read, so the checks below do not apply to
            // this row.
            return;
        }
        // This has to hold before first() is called, which is not allowed on an empty list.
        QCOMPARE(writes.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(writes.first().body).object();
        QCOMPARE(body.value("usuario").toString(), usuario);
        QCOMPARE(body.value("senha").toString(), senha);
    }

    // The newest load wins, whichever finishes last.
    void newestLoadWins() {
        Prompts prompts;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        int calls = 0;
        // Takes the place of the handler that init() set for this path. The counter tells the two
        // loads apart: the first answer, Antigo, is held back, while the second, Novo, goes out at
        // once.
        m_fx->server.on("GET", "/api/materials", [&calls](const test::RecordedRequest&) {
            ++calls;
            const QJsonArray list{
                QJsonObject{{"code", "A"}, {"name", calls == 1 ? "Antigo" : "Novo"}, {"quantity", 1}}};
            test::FakeResponse r = test::FakeResponse::json(200, QJsonDocument(list).toJson());
            r.held = calls == 1;
            return r;
        });
        bool firstDone = false;
        auto first = inventory_controller_test_detail::loadAndMark(controller, firstDone);
        // The first request must be at the server before the second load starts. Otherwise the
        // counter could number them the other way round and hold back the wrong answer.
        QVERIFY(QTest::qWaitFor([&] { return m_fx->server.heldCount() == 1; }, 10000));
        test::await(controller.loadInventory());
        QCOMPARE(controller.state().items.first().name, QStringLiteral("Novo"));
        // The older load is still waiting for its answer here, yet loading is already off because
        // the newest one has finished.
        QVERIFY(!controller.state().loading);
        m_fx->server.releaseHeld(0);
        // Waits until the late answer has been handled. Without this, the last check could pass
        // before the old result had its chance to overwrite the list.
        QVERIFY(QTest::qWaitFor([&] { return firstDone; }, 10000));
        QCOMPARE(controller.state().items.first().name, QStringLiteral("Novo"));
    }

    // A stock that could not be read is said as such, never shown as an empty stock.
    void failedReadIsNoEmptyStock() {
        // Replaces the list handler from init() with one that fails.
        m_fx->server.onJson("GET", "/api/materials", 500, R"({"error":"x"})");
        Prompts prompts;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        test::await(controller.loadInventory());
        QVERIFY(controller.state().items.isEmpty());
        // An empty list alone would look the same as a stock without materials; the message is
        // what tells the two apart.
        QVERIFY(controller.state().errorMessage);
        QVERIFY(!controller.state().loading);
    }

    // The money totals need "estoque.ver_valores"; before the permissions load, managers see them.
    void stockValuesRight_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("sees");
        // While no permissions are loaded the privilege decides: gerente sees the totals, operador
        // does not. Once they are loaded the list of rights decides, so an operador holding the
        // right sees them and a gerente lacking it does not.
        QTest::newRow("manager before permissions") << "gerente" << false << QStringList{} << true;
        QTest::newRow("operator before permissions") << "operador" << false << QStringList{} << false;
        QTest::newRow("granted") << "operador" << true << QStringList{"estoque.ver_valores"} << true;
        QTest::newRow("not granted") << "gerente" << true << QStringList{"nav.estoque"} << false;
    }
    void stockValuesRight() {
        QFETCH(QString, privilege);
        QFETCH(bool, loaded);
        QFETCH(QStringList, rights);
        QFETCH(bool, sees);
        m_user = inventory_controller_test_detail::user(QStringLiteral("u"), privilege);
        if (loaded) PermissionService::setFromLogin(false, rights, true, privilege);
        Prompts prompts;
        InventoryController controller(*m_fx->dataSource, prompts, services());
        QCOMPARE(controller.canViewStockValues(), sees);
        // Without a user the answer is no, even in the row where the right was granted. The same
        // controller notices the change because its currentUser callback reads m_user afresh.
        m_user.reset();
        QVERIFY(!controller.canViewStockValues());
    }
};

VK_TEST_CLASS(InventoryControllerTest)
#include "test_inventory_controller.moc"
