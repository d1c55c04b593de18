/*
 * Exercises moving stock from one material to another, first the plain rules and then the whole
 * flow against a test server. The flow runs a real InventoryTransferController on a real
 * InventoryController; the dialogs are replaced by scripted prompts that hand out prepared answers
 * and note what they were asked. Tests set the answers, start a transfer, and then look at the
 * posted body, the messages, the stock list and the number of reads. The materials served come
 * from m_materials at the time of the request, so a test changes that array and loads again to get
 * another list.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/controller/inventory_screen_prompts.h"
#include "presentation/features/inventory/controller/inventory_transfer_controller.h"
#include "presentation/features/inventory/utils/inventory_transfer_rules.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;

namespace inventory_transfer_test_detail {

InventoryItem item(const QString& code, const QString& name, double quantity, const QString& unit = "KG") {
    InventoryItem i;
    i.code = code;
    i.name = name;
    i.unit = unit;
    i.quantity = quantity;
    return i;
}

// The stock screen's adjustment questions never come up in a transfer.
class NoAdjustmentPrompts final : public InventoryScreenPrompts {
  public:
    QCoro::Task<std::optional<double>> askTargetQuantity(InventoryItem, InventoryAction) override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> confirmWarning(QString, QString, bool) override { co_return false; }
    QCoro::Task<bool> confirmMaterialCode(InventoryItem, QString) override { co_return false; }
    void showMessage(const QString&) override {}
};

// Answers a transfer's questions from a script and records what was asked.
class ScriptedTransferPrompts final : public InventoryTransferPrompts {
  public:
    // An answer left unset stands for a cancelled question, so the flow ends there unless the test
    // has filled it in.
    std::optional<InventoryItem> source;
    std::optional<TransferParams> params;
    std::optional<TransferCredentials> credentials;
    // One entry per call, so an empty outer list proves the question was not asked, while an inner
    // list shows what was on offer.
    QList<QList<InventoryItem>> offeredSources;
    QList<QList<InventoryItem>> offeredTargets;
    QList<Authorisation> authorisations;
    QStringList messages;

    // The list comes by value because a coroutine can outlive the caller's argument. It is noted
    // before the answer is returned, so a cancelled question leaves a trace too.
    QCoro::Task<std::optional<InventoryItem>> chooseTransferSource(QList<InventoryItem> candidates) override {
        offeredSources << candidates;
        co_return source;
    }
    QCoro::Task<std::optional<TransferParams>> chooseTransferTarget(InventoryItem,
                                                                    QList<InventoryItem> targets) override {
        offeredTargets << targets;
        co_return params;
    }
    QCoro::Task<std::optional<TransferCredentials>> authorizeTransfer(Authorisation request) override {
        authorisations << request;
        co_return credentials;
    }
    void showTransferMessage(const QString& text) override { messages << text; }
};

QStringList names(const QList<InventoryItem>& items) {
    QStringList out;
    for (const InventoryItem& i : items) out << i.name;
    return out;
}

}  // namespace inventory_transfer_test_detail

class InventoryTransferTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    inventory_transfer_test_detail::NoAdjustmentPrompts m_adjust;
    inventory_transfer_test_detail::ScriptedTransferPrompts m_prompts;
    std::unique_ptr<InventoryController> m_stock;
    std::unique_ptr<InventoryTransferController> m_transfer;
    QJsonArray m_materials;

    // The handler serialises the array on each request and never writes to it: after a successful
    // transfer the server still reports the old quantities.
    void serveMaterials() {
        m_fx->server.on("GET", "/api/materials", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, QJsonDocument(m_materials).toJson());
        });
    }
    static QJsonObject material(const QString& code, const QString& name, double quantity,
                                const QString& unit) {
        return QJsonObject{{"code", code}, {"name", name}, {"unit", unit}, {"quantity", quantity}};
    }
    void loadStock() { test::await(m_stock->loadInventory()); }
    // init has already caused one read, so tests compare with a count taken beforehand rather than
    // with a fixed number.
    int materialReads() const { return int(m_fx->server.requestsTo("GET", "/api/materials").size()); }

  private Q_SLOTS:
    // Qt runs this before each test function and before each row of a table, so a row starts with
    // a fresh server, fresh controllers and prompts without old answers.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        m_prompts = {};
        // One balance above 0, one at 0 and one below cover who may give and who may receive. The
        // loaded list is in name order, so tests find Alumínio at 0, Cobre at 1 and Latinha at 2,
        // whatever the order here.
        m_materials = QJsonArray{material("CU", "Cobre", 12, "KG"), material("AL", "Alumínio", 0, "KG"),
                                 material("LT", "Latinha", -3, "UN")};
        serveMaterials();
        m_stock = std::make_unique<InventoryController>(*m_fx->dataSource, m_adjust,
                                                        InventoryController::Services{});
        m_transfer = std::make_unique<InventoryTransferController>(*m_stock, *m_fx->dataSource, m_prompts);
        loadStock();
    }
    // Teardown runs backwards: the transfer controller was built on the stock controller and that
    // one on the fixture's data source, so what was built on something goes before it.
    void cleanup() {
        m_transfer.reset();
        m_stock.reset();
        m_clock.reset();
        m_fx.reset();
    }

    // --- Rules ----------------------------------------------------------------------------------

    void quantityValidation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("Informe uma quantidade válida");
        const QString above = QStringLiteral("Saldo de origem insuficiente");
        QTest::newRow("empty") << "" << 10.0 << 0.0 << invalid;
        QTest::newRow("letters") << "abc" << 10.0 << 0.0 << invalid;
        QTest::newRow("zero") << "0" << 10.0 << 0.0 << invalid;
        QTest::newRow("negative") << "-2" << 10.0 << 0.0 << invalid;
        QTest::newRow("comma") << " 2,5 " << 10.0 << 2.5 << QString();
        // The limit includes the balance itself: 10 of 10 passes, 10.01 does not.
        QTest::newRow("the whole balance") << "10" << 10.0 << 10.0 << QString();
        QTest::newRow("above the balance") << "10.01" << 10.0 << 0.0 << above;
        // Read as 1500, hence above 10; the same text passes with a balance of 2000. Taking the
        // dot as decimal would turn it into 1.5 and let a wrong quantity through.
        QTest::newRow("thousands dot is grouping") << "1.500" << 10.0 << 0.0 << above;
        QTest::newRow("thousands dot within the balance") << "1.500" << 2000.0 << 1500.0 << QString();
    }
    void quantityValidation() {
        QFETCH(QString, typed);
        QFETCH(double, balance);
        QFETCH(double, quantity);
        QFETCH(QString, error);
        const TransferQuantityCheck check = checkTransferQuantity(typed, balance);
        QCOMPARE(check.error, error);
        if (error.isEmpty()) {
            QVERIFY(check.quantity);
            QCOMPARE(*check.quantity, quantity);
        } else {
            QVERIFY(!check.quantity);
        }
    }

    void targetsLeaveTheSourceOutInCodeUnitOrder_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Names are compared lower-cased by code unit: alumínio precedes Bronze despite its small
        // letter, and Ímã comes after Zinco because í lies beyond z.
        QTest::newRow("all") << "" << QStringList{"alumínio", "Bronze", "Zinco", "Ímã"};
        // The query is trimmed and matches units in either case, so it finds both "kg" and "KG".
        QTest::newRow("unit with blanks") << "  kg " << QStringList{"alumínio", "Zinco"};
        QTest::newRow("code in another case") << "zn-1" << QStringList{"Zinco"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void targetsLeaveTheSourceOutInCodeUnitOrder() {
        namespace d = inventory_transfer_test_detail;
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<InventoryItem> items{d::item("ZN-1", "Zinco", 1, "kg"), d::item("CU", "Cobre", 5),
                                         d::item("IM", "Ímã", 0, "UN"), d::item("BR", "Bronze", -1, "PC"),
                                         d::item("AL", "alumínio", 2, "KG")};
        // Cobre, the source, is taken out; Ímã with 0 and Bronze with -1 stay, since a target
        // needs no stock.
        const QList<InventoryItem> targets = transferTargets(items, items[1]);
        QCOMPARE(d::names(filteredTargets(targets, query)), expected);
        // Only stock above 0 may be a source.
        QCOMPARE(d::names(transferSources(items)), (QStringList{"alumínio", "Cobre", "Zinco"}));
    }

    void answerShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("sourceBalance");  // -1: none
        QTest::addColumn<double>("targetBalance");
        // Balances may be numbers or texts, and one side or both may be missing without turning
        // success into failure.
        QTest::newRow("both balances") << QByteArray(R"({"source":{"saldo":7},"target":{"saldo":"5.5"}})")
                                       << true << QString() << 7.0 << 5.5;
        QTest::newRow("only target") << QByteArray(R"({"target":{"saldo":5}})") << true << QString() << -1.0
                                     << 5.0;
        QTest::newRow("comma balance")
            << QByteArray(R"({"source":{"saldo":"12,5"}})") << true << QString() << 12.5 << -1.0;
        QTest::newRow("grouped balance")
            << QByteArray(R"({"source":{"saldo":"1.500"}})") << true << QString() << 1500.0 << -1.0;
        QTest::newRow("none") << QByteArray(R"({"ok":true})") << true << QString() << -1.0 << -1.0;
        // Success hangs on the error field: null counts as no error, while a number is turned into
        // text and a text is kept with its blanks.
        QTest::newRow("null error is success")
            << QByteArray(R"({"error":null})") << true << QString() << -1.0 << -1.0;
        QTest::newRow("error text") << QByteArray(R"({"error":" Senha inválida "})") << false
                                    << QString(" Senha inválida ") << -1.0 << -1.0;
        QTest::newRow("error number")
            << QByteArray(R"({"error":403})") << false << QString("403") << -1.0 << -1.0;
    }
    void answerShapes() {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QFETCH(QString, error);
        QFETCH(double, sourceBalance);
        QFETCH(double, targetBalance);
        const TransferOutcome outcome = readTransferOutcome(JsonObject::parse(body));
        QCOMPARE(outcome.succeeded, succeeded);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.sourceBalance.value_or(-1), sourceBalance);
        QCOMPARE(outcome.targetBalance.value_or(-1), targetBalance);
        // Having no object to read at all gives the general failure text.
        QCOMPARE(readTransferOutcome(std::nullopt).error, QStringLiteral("Falha ao transferir material."));
    }

    void differentUnitsArePointedOut() {
        namespace d = inventory_transfer_test_detail;
        // Units are compared trimmed and without regard to case, yet the warning keeps the case as
        // given: " un" shows as un.
        QVERIFY(!transferUnitWarning(d::item("A", "A", 1, " kg "), d::item("B", "B", 1, "KG")));
        QCOMPARE(
            transferUnitWarning(d::item("A", "A", 1, "KG"), d::item("B", "B", 1, " un")).value_or(QString()),
            QStringLiteral("Atenção: unidades diferentes (origem KG, destino un)."));
    }

    // --- Flow -----------------------------------------------------------------------------------

    // Source, target, typed authorisation: one POST with the body in order, the answered
    // balances at once, a reload at once and one 450 ms later on the clock.
    void transferPostsPatchesAndReloadsTwice() {
        namespace d = inventory_transfer_test_detail;
        // The remembered login differs from the one typed later, so the test can tell the name
        // suggested in the dialog from the name sent.
        test::await(AuthPreferences::setRememberMe(true));
        test::await(AuthPreferences::saveCredentials(QStringLiteral("lembrado"), QStringLiteral("guardada")));
        // 12 - 2.5 = 9.5 and 0 + 2.5 = 2.5. The list served stays at 12 and 0, so these two
        // figures can reach the stock only from this answer.
        m_fx->server.onJson("POST", "/api/materials/transfer", 200,
                            R"({"source":{"saldo":9.5},"target":{"saldo":2.5}})");
        const InventoryItem cobre = m_stock->state().items.value(1);
        QCOMPARE(cobre.name, QStringLiteral("Cobre"));
        m_prompts.source = cobre;
        m_prompts.params = TransferParams{m_stock->state().items.value(0), 2.5};
        m_prompts.credentials = TransferCredentials{QStringLiteral(" maria "), QStringLiteral(" s3nha ")};
        const int readsBefore = materialReads();
        bool patchedAtOnce = false;
        // The patched figures last only until the first reload brings the served ones back, so
        // they are caught in the change signal; looking at the list at the end would miss them.
        connect(m_stock.get(), &InventoryController::stateChanged, this, [&] {
            const auto& items = m_stock->state().items;
            if (!items.isEmpty() && items.value(1).quantity == 9.5 && items.value(0).quantity == 2.5)
                patchedAtOnce = true;
        });

        bool done = false;
        // The lambda has a name because a coroutine reaches its captures through the closure; a
        // temporary closure would be gone while the coroutine is still suspended.
        auto run = [&]() -> QCoro::Task<void> {
            co_await m_transfer->handleTransferBySelection();
            done = true;
        };
        // Started but not awaited: the flow pauses on the fake clock, and this function has to
        // stay free to move that clock.
        auto running = run();
        // The first reload has come back when nothing waits on loopback and only the pause is due.
        QVERIFY(test::waitFor([&] {
            // The three conditions belong together: the read has reached the server, its answer is
            // no longer pending, and the pause has been scheduled. Moving the clock earlier could
            // pass before the timer exists.
            return materialReads() == readsBefore + 1 && PendingIo::count() == 0 &&
                   m_clock->pendingTimers() == 1;
        }));
        QVERIFY(!done);
        QVERIFY(m_stock->state().loading);
        // 449 ms must cause nothing and the next millisecond completes the 450, which fixes the
        // length of the pause exactly.
        m_clock->advance(449);
        QCOMPARE(materialReads(), readsBefore + 1);
        m_clock->advance(1);
        QVERIFY(test::waitFor([&] { return done; }));
        QCOMPARE(materialReads(), readsBefore + 2);
        QVERIFY(!m_stock->state().loading);
        QVERIFY(patchedAtOnce);

        QCOMPARE(d::names(m_prompts.offeredSources.value(0)), (QStringList{"Cobre"}));
        QCOMPARE(d::names(m_prompts.offeredTargets.value(0)), (QStringList{"Alumínio", "Latinha"}));
        QCOMPARE(m_prompts.authorisations.value(0).login, QStringLiteral("lembrado"));
        QCOMPARE(m_prompts.authorisations.value(0).text,
                 QStringLiteral("Transferir 2,50 KG de Cobre para Alumínio"));
        QVERIFY(!m_prompts.authorisations.value(0).unitWarning);
        const auto posts = m_fx->server.requestsTo("POST", "/api/materials/transfer");
        QCOMPARE(posts.size(), 1);
        // The order is read through JsonObject, because QJsonObject sorts its keys and would hide
        // it.
        QCOMPARE(JsonObject::parse(posts[0].body).keys(),
                 (QStringList{"source_code", "target_code", "quantity", "usuario", "senha"}));
        const QJsonObject body = QJsonDocument::fromJson(posts[0].body).object();
        QCOMPARE(body.value("source_code").toString(), QStringLiteral("CU"));
        QCOMPARE(body.value("target_code").toString(), QStringLiteral("AL"));
        QCOMPARE(body.value("quantity").toDouble(), 2.5);
        // Login and password were typed with blanks around them and go out trimmed.
        QCOMPARE(body.value("usuario").toString(), QStringLiteral("maria"));
        QCOMPARE(body.value("senha").toString(), QStringLiteral("s3nha"));
        QCOMPARE(m_prompts.messages,
                 QStringList{"Transferência de 2,50 KG de Cobre para Alumínio realizada com sucesso."});
    }

    void failuresLeaveTheListAlone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 200 << QByteArray(R"({"error":"Usuário sem permissão"})")
                                 << QString("Usuário sem permissão");
        QTest::newRow("error number") << 200 << QByteArray(R"({"error":7})") << QString("7");
        // The text in a failed HTTP answer is not shown; the general message takes its place. In
        // these rows the server's own words appear just when it answers 200.
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"error":"x"})") << QString("Falha ao transferir material.");
        QTest::newRow("not an object")
            << 200 << QByteArray("[1]") << QString("Falha ao transferir material.");
    }
    void failuresLeaveTheListAlone() {
        namespace d = inventory_transfer_test_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_fx->server.onJson("POST", "/api/materials/transfer", status, body);
        const QList<InventoryItem> before = m_stock->state().items;
        m_prompts.params = TransferParams{before.value(0), 1};
        // Empty credentials are still an answer, unlike an unset optional, so the request goes
        // out.
        m_prompts.credentials = TransferCredentials{};
        const int reads = materialReads();
        test::await(m_transfer->handleTransfer(before.value(1)));
        QCOMPARE(m_prompts.messages, QStringList{message});
        // A refusal must leave quantities, loading flag and read count as they were: there is
        // nothing to patch and no reason to reload.
        QCOMPARE(m_stock->state().items, before);
        QVERIFY(!m_stock->state().loading);
        QCOMPARE(materialReads(), reads);
        // Blank credentials go as empty texts: the server judges them.
        const QJsonObject sent =
            QJsonDocument::fromJson(m_fx->server.requestsTo("POST", "/api/materials/transfer").value(0).body)
                .object();
        QCOMPARE(sent.value("senha").toString(), QString());
    }

    void nothingIsSentWhen_data() {
        QTest::addColumn<QString>("sourceCode");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("authorised");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("the list loads") << "CU" << true << true << QStringList{};
        QTest::newRow("cancelled authorisation") << "CU" << false << false << QStringList{};
        QTest::newRow("no positive balance")
            << "AL" << false << true
            << QStringList{"Não é possível transferir: Alumínio está sem saldo positivo."};
    }
    void nothingIsSentWhen() {
        QFETCH(QString, sourceCode);
        QFETCH(bool, loading);
        QFETCH(bool, authorised);
        QFETCH(QStringList, messages);
        // The server would accept a transfer, so the absence of a POST is the controller's own
        // decision.
        m_fx->server.onJson("POST", "/api/materials/transfer", 200, "{}");
        InventoryItem source;
        for (const InventoryItem& i : m_stock->state().items)
            if (i.code == sourceCode) source = i;
        m_prompts.params = TransferParams{m_stock->state().items.value(2), 1};
        if (authorised) m_prompts.credentials = TransferCredentials{};
        if (loading) m_stock->setLoading(true);
        test::await(m_transfer->handleTransfer(source));
        QCOMPARE(m_prompts.messages, messages);
        QVERIFY(m_fx->server.requestsTo("POST", "/api/materials/transfer").isEmpty());
        // The flag must come out as it went in: a blocked transfer may not end a load that it did
        // not start.
        QCOMPARE(m_stock->state().loading, loading);
        if (loading) QVERIFY(m_prompts.offeredTargets.isEmpty());
    }

    void listsTooSmallToTransfer() {
        // One material alone leaves nothing to transfer to. After the second load there are two,
        // but none above 0, so the selection ends with a message about the source instead.
        m_materials = QJsonArray{material("CU", "Cobre", 12, "KG")};
        loadStock();
        test::await(m_transfer->handleTransfer(m_stock->state().items.value(0)));
        m_materials = QJsonArray{material("CU", "Cobre", 0, "KG"), material("AL", "Alumínio", -1, "KG")};
        loadStock();
        test::await(m_transfer->handleTransferBySelection());
        QCOMPARE(m_prompts.messages, (QStringList{"Não há outros materiais cadastrados.",
                                                  "Não há material de origem com saldo positivo."}));
        QVERIFY(m_prompts.offeredTargets.isEmpty());
    }
};

VK_TEST_CLASS(InventoryTransferTest)
#include "test_inventory_transfer.moc"
