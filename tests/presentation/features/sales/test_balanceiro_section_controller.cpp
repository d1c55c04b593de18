/*
 * Drives a BalanceiroSectionController through whole user flows and checks three things: the state
 * it exposes, the messages it shows and the requests it sends. init() builds a signed-in data
 * source, a fake balanceiro server on top of that fixture's HTTP server, and then the controller,
 * whose Ui callbacks record into members and answer from scripted ones. A test scripts those
 * answers, awaits a controller method, then reads s(), m_messages and the requests recorded by
 * m_yard. Some work goes on after the awaited call has returned, such as the client PATCH and the
 * item ticket, so those checks wait by polling.
 */
#include "core/config/local_app_config_store.h"
#include "domain/errors/api_error.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/controller/balanceiro_section_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/escpos_reader.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_print_service.h"
#include "support/fake_raw_spooler.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_section_controller_detail {

// The materials the controller knows without asking the server. Ids and codes agree with
// kMaterials, and tests take entry 0 to be Cobre, so the order matters.
QList<MaterialItem> catalogue() {
    MaterialItem cobre;
    cobre.id = QStringLiteral("10");
    cobre.code = QStringLiteral("COB");
    cobre.name = QStringLiteral("Cobre");
    MaterialItem aluminio;
    aluminio.id = QStringLiteral("11");
    aluminio.code = QStringLiteral("ALU");
    aluminio.name = QStringLiteral("Alumínio");
    MaterialItem ferro;
    ferro.id = QStringLiteral("12");
    ferro.code = QStringLiteral("FER");
    ferro.name = QStringLiteral("Ferro");
    return {cobre, aluminio, ferro};
}

// The same three materials as the server sends them, with numeric ids where catalogue() holds
// text. Change both together, or the live search and the local lookup will disagree.
const QByteArray kMaterials =
    R"([{"id":10,"code":"COB","name":"Cobre","status":"ativo"},{"id":11,"code":"ALU","name":"Alumínio"},)"
    R"({"id":12,"code":"FER","name":"Ferro"}])";

// The unidentified client sits in the middle on purpose: the picker tests expect it first,
// followed by the others in their given order, which an already sorted list could not prove.
QCoro::Task<ReadResult<QStringList>> clientNames() {
    co_return QStringList{QStringLiteral("Metais Sul"), QStringLiteral("Usuário não identificado"),
                          QStringLiteral("Ana")};
}

JsonObject parse(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

}  // namespace test_balanceiro_section_controller_detail

// The weigher station's flows against a fake company server over loopback: opening and
// resuming, the item flows, the client, finalizing, cancelling, deleting and the tickets.
class BalanceiroSectionControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Built on m_fx->server, so it is created after the fixture and released before it.
    std::unique_ptr<test::FakeBalanceiroServer> m_yard;
    std::unique_ptr<BalanceiroSectionController> m_c;
    // Read through a callback at call time, so a test may change it after make(); 0 stands for
    // nobody signed in.
    qint64 m_userId = 7;
    QStringList m_messages;
    // Answers for the confirm callback, used from the front, one per question. An empty list
    // answers no.
    QList<bool> m_confirmAnswers;
    // Questions asked so far, as "title|text|yes label|no label", so one comparison covers the
    // wording and both buttons.
    QStringList m_questions;
    // What the client picker returns; without a value it acts as a picker the user dismissed.
    std::optional<QString> m_clientChoice;
    QStringList m_choices;
    // Whether the last list handed to the picker was read successfully. Kept apart from m_choices,
    // which is empty after a failed read and would be for an empty list too.
    bool m_choicesRead = false;
    QString m_choicesError;
    // The retry function the picker received, kept so that a test can call it after the picker has
    // closed.
    BalanceiroSectionController::Ui::ClientChoices m_reload;
    // Replaces the client source when set. make() reads it once, so a test that sets it has to
    // call make() again.
    std::function<QCoro::Task<ReadResult<QStringList>>()> m_fetchClients;
    QStringList m_top;
    QStringList m_dialogs;  // "code|client"
    QList<BalanceiroSectionController::Focus> m_focus;

    // Builds a fresh controller wired to this object's recorders. The callbacks capture this and
    // the services hold a raw pointer to the fixture's data source, so the controller must not
    // outlive either.
    void make() {
        namespace d = test_balanceiro_section_controller_detail;
        BalanceiroSectionController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.currentUserId = [this] { return m_userId; };
        s.materials = [] { return d::catalogue(); };
        // The choice is made here and not at call time: the controller keeps whichever source was
        // set when make() ran.
        s.fetchClients = m_fetchClients ? m_fetchClients : [] { return d::clientNames(); };
        m_c = std::make_unique<BalanceiroSectionController>(std::move(s));
        BalanceiroSectionController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages.append(t); };
        ui.confirm = [this](Pergunta p) -> QCoro::Task<bool> {
            m_questions.append(p.titulo + "|" + p.texto + "|" + p.sim + "|" + p.nao);
            // With no answer scripted the reply is no, so an unplanned question declines the
            // action and does not wait for input.
            const bool yes = m_confirmAnswers.isEmpty() ? false : m_confirmAnswers.takeFirst();
            co_return yes;
        };
        ui.chooseClient = [this](ReadResult<QList<QString>> choices, QStringList top,
                                 BalanceiroSectionController::Ui::ClientChoices reload)
            -> QCoro::Task<std::optional<QString>> {
            // Everything the picker is given is copied out before it answers, since the parameters
            // end with this coroutine.
            m_choicesRead = choices.ok();
            m_choicesError = choices.error();
            m_choices = choices.valueOr({});
            m_top = top;
            m_reload = std::move(reload);
            co_return m_clientChoice;
        };
        // Returns at once, as if the user closed the dialog immediately, so finalizing can go on
        // to its later steps. The operation's JSON is not recorded.
        ui.showFinalizedDialog = [this](QString code, QString client, JsonObject) -> QCoro::Task<void> {
            m_dialogs.append(code + "|" + client);
            co_return;
        };
        ui.requestFocus = [this](BalanceiroSectionController::Focus f) { m_focus.append(f); };
        m_c->setUi(std::move(ui));
    }
    const BalanceiroSectionState& s() const { return m_c->state(); }
    // Brings the controller to an open operation, which is BAL001 with an untouched fake server. A
    // failed QVERIFY here returns from this helper only; the calling test is marked as failed but
    // runs on.
    void open() {
        await(m_c->inicializarOperacao());
        QVERIFY(s().hasCodigo());
    }
    // Does what a user does: types a material and a weight, then saves. No material is picked from
    // a list, so the save itself has to resolve the text. The outcome is left to the caller to
    // check, as some tests expect a refusal.
    void mark(const QString& material, const QString& peso) {
        m_c->setMaterialText(material);
        m_c->setQuantityText(peso);
        await(m_c->adicionarItemEmTempoReal());
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function, and before each row of a data-driven one, so no
    // state passes from row to row. The order counts: the yard needs the fixture's server, and
    // make() needs the data source and the cleared m_fetchClients.
    void init() {
        namespace d = test_balanceiro_section_controller_detail;
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->server.onJson("GET", "/api/materials", 200, d::kMaterials);
        m_yard = std::make_unique<test::FakeBalanceiroServer>(m_fx->server);
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        m_userId = 7;
        m_fetchClients = {};
        m_messages.clear();
        m_confirmAnswers.clear();
        m_questions.clear();
        m_clientChoice.reset();
        m_dialogs.clear();
        m_focus.clear();
        make();
    }
    // Tears down in the reverse order of init(): the controller goes first because it uses the
    // data source and the server. The stores are reset again so that a printer set by a test does
    // not reach other test classes.
    void cleanup() {
        m_c.reset();
        m_yard.reset();
        m_fx.reset();
        BalanceiroPrinterPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // --- Applying an answer -------------------------------------------------------------------

    void applyOperacaoPayload_data() {
        QTest::addColumn<QString>("heldCode");     // empty: none held
        QTest::addColumn<qint64>("heldClientId");  // 0: none
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("finalizado");
        QTest::addColumn<QString>("clientField");
        QTest::addColumn<bool>("unidentified");
        QTest::addColumn<qint64>("clientId");  // 0: none
        // Marking means the selected material together with the typed weight; the two are expected
        // to be kept or dropped as one.
        QTest::addColumn<bool>("markingCleared");
        QTest::addColumn<int>("items");

        // " ab1 " becomes AB1, equal to the held code, so the half-typed marking survives. The
        // answer names no client, and the held name Zeca is expected to give way to an empty one.
        QTest::newRow("code trimmed and upper-cased, same code keeps the marking")
            << "AB1" << qint64(0)
            << QByteArray(R"({"codigo_operacao":" ab1 ","itens":[{"id":1,"peso":"12,5"}]})") << "AB1" << false
            << "" << false << qint64(0) << false << 1;
        // A weight typed for AB1 must not end up in CD2, so material and weight are both dropped.
        QTest::newRow("another code clears the marking")
            << "AB1" << qint64(0) << QByteArray(R"({"codigo_operacao":"CD2","itens":[]})") << "CD2" << false
            << "" << false << qint64(0) << true << 0;
        QTest::newRow("no code held: nothing to clear")
            << "" << qint64(0) << QByteArray(R"({"codigo_operacao":"CD2"})") << "CD2" << false << "" << false
            << qint64(0) << false << 0;
        // The held code goes, yet the marking stays: only a change from one code to a different
        // one clears it.
        QTest::newRow("an answer without a code keeps the marking")
            << "AB1" << qint64(0) << QByteArray(R"({"itens":[]})") << "" << false << "" << false << qint64(0)
            << false << 0;
        // This row and the next three cover the ways an operation can be reported as closed: the
        // number 1, true, the text TRUE in capitals, or the status alone with no finalizado field.
        QTest::newRow("finalizado 1")
            << "AB1" << qint64(0) << QByteArray(R"({"codigo_operacao":"AB1","finalizado":1})") << "AB1"
            << true << "" << false << qint64(0) << false << 0;
        QTest::newRow("finalizado true")
            << "AB1" << qint64(0) << QByteArray(R"({"codigo_operacao":"AB1","finalizado":true})") << "AB1"
            << true << "" << false << qint64(0) << false << 0;
        QTest::newRow("finalizado TRUE text")
            << "AB1" << qint64(0) << QByteArray(R"({"codigo_operacao":"AB1","finalizado":"TRUE"})") << "AB1"
            << true << "" << false << qint64(0) << false << 0;
        QTest::newRow("status Finalizado")
            << "AB1" << qint64(0) << QByteArray(R"({"codigo_operacao":"AB1","status":"Finalizado"})") << "AB1"
            << true << "" << false << qint64(0) << false << 0;
        QTest::newRow("finalizado 0 and status aberto")
            << "AB1" << qint64(0)
            << QByteArray(R"({"codigo_operacao":"AB1","finalizado":0,"status":"aberto"})") << "AB1" << false
            << "" << false << qint64(0) << false << 0;
        // Of the four entries only {"id":"5"} is an object, so one item remains; its id arriving
        // as text does not disqualify it.
        QTest::newRow("items that are not objects are skipped")
            << "AB1" << qint64(0)
            << QByteArray(R"({"codigo_operacao":"AB1","itens":[3,"x",{"id":"5"},null]})") << "AB1" << false
            << "" << false << qint64(0) << false << 1;
        // Accents, letter case and outer spaces must not matter, nor whether the word "usuário" is
        // there. In these rows the name field stays blank, a flag carries the meaning, and the
        // held id 4 is left alone.
        for (const char* spelling : {"usuário não identificado", "USUARIO NAO IDENTIFICADO",
                                     " Não Identificado ", "nao identificado"}) {
            QTest::newRow(qPrintable(QStringLiteral("unidentified: ") + QString::fromUtf8(spelling)))
                << "AB1" << qint64(4)
                << (QByteArray("{\"codigo_operacao\":\"AB1\",\"cliente_nome\":\"") + spelling + "\"}")
                << "AB1" << false << "" << true << qint64(4) << false << 0;
        }
        // The next rows pin down the client id. A missing or null cliente_id keeps the held one, 0
        // removes it, and an empty name removes it even when no id is sent.
        QTest::newRow("a name without id keeps the id held")
            << "AB1" << qint64(4) << QByteArray(R"({"codigo_operacao":"AB1","cliente_nome":" Ana "})")
            << "AB1" << false << "Ana" << false << qint64(4) << false << 0;
        QTest::newRow("an id as text")
            << "AB1" << qint64(0)
            << QByteArray(R"({"codigo_operacao":"AB1","cliente_nome":"Ana","cliente_id":"9"})") << "AB1"
            << false << "Ana" << false << qint64(9) << false << 0;
        // Here 0 is an explicit "no id", unlike null further down: the held 4 is dropped while the
        // name Ana is kept.
        QTest::newRow("id 0 clears the id")
            << "AB1" << qint64(4)
            << QByteArray(R"({"codigo_operacao":"AB1","cliente_nome":"Ana","cliente_id":0})") << "AB1"
            << false << "Ana" << false << qint64(0) << false << 0;
        QTest::newRow("an empty name clears client and id without cliente_id")
            << "AB1" << qint64(4) << QByteArray(R"({"codigo_operacao":"AB1","cliente_nome":""})") << "AB1"
            << false << "" << false << qint64(0) << false << 0;
        QTest::newRow("null id keeps the id held")
            << "AB1" << qint64(4)
            << QByteArray(R"({"codigo_operacao":"AB1","cliente_nome":"Ana","cliente_id":null})") << "AB1"
            << false << "Ana" << false << qint64(4) << false << 0;
    }
    // Sets up a held operation by applying a first answer, adds a marking, applies the answer
    // under test and compares the resulting state.
    void applyOperacaoPayload() {
        QFETCH(QString, heldCode);
        QFETCH(qint64, heldClientId);
        QFETCH(QByteArray, answer);
        QFETCH(QString, code);
        QFETCH(bool, finalizado);
        QFETCH(QString, clientField);
        QFETCH(bool, unidentified);
        QFETCH(qint64, clientId);
        QFETCH(bool, markingCleared);
        QFETCH(int, items);
        if (!heldCode.isEmpty()) {
            // The held client is called Zeca, a name no row expects, so a name left over from the
            // first answer would fail the comparison.
            QByteArray held = "{\"codigo_operacao\":\"" + heldCode.toUtf8() + "\",\"cliente_nome\":\"Zeca\"";
            if (heldClientId > 0) held += ",\"cliente_id\":" + QByteArray::number(heldClientId);
            m_c->applyOperacaoPayload(JsonObject::parse(held + "}"));
        }
        // The marking is made after the held operation is in place and before the tested answer,
        // so only that answer can have cleared it.
        const MaterialItem cobre = test_balanceiro_section_controller_detail::catalogue()[0];
        m_c->aplicarMaterialBalanceiro(cobre);
        m_c->setQuantityText(QStringLiteral("12,5"));
        m_c->applyOperacaoPayload(JsonObject::parse(answer));
        // The columns write "none" as an empty text or 0, so value_or folds a missing value into
        // the same form.
        QCOMPARE(s().codigo.value_or(QString()), code);
        QCOMPARE(s().finalizado, finalizado);
        // Nothing is being saved here, so finalizado alone decides whether the form is usable;
        // busyBlocksASecondSave covers the other case.
        QCOMPARE(s().formEnabled(), !finalizado);
        QCOMPARE(s().clienteNome, clientField);
        QCOMPARE(s().clienteNaoIdentificado, unidentified);
        QCOMPARE(s().clienteId.value_or(0), clientId);
        QCOMPARE(s().itens.size(), items);
        QCOMPARE(s().selectedMaterial.has_value(), !markingCleared);
        QCOMPARE(s().quantityText.isEmpty(), markingCleared);
        // The client field is blank for the unidentified client, but the name meant for display
        // still reads in full.
        if (unidentified) QCOMPARE(s().nomeClienteAtual(), QStringLiteral("Usuário não identificado"));
    }

    // The summary must have something to show with no operation held: a dash for the client, a
    // total of zero, and no way to finalize.
    void summaryTextsBeforeAnyOperation() {
        QCOMPARE(s().hasCodigo(), false);
        QCOMPARE(s().nomeClienteAtual(), QStringLiteral("—"));
        QCOMPARE(s().pesoTotalOperacao(), 0.0);
        QVERIFY(!s().canFinalize());
    }

    // --- Opening ------------------------------------------------------------------------------

    void resumesTheOpenOperation() {
        // The code is stored in lower case on the server and expected as BAL042 in the state, so
        // resuming normalizes it as well.
        test::FakeBalanceiroServer::Op op;
        op.codigo = QStringLiteral("bal042");
        op.cliente = QStringLiteral("Metais Sul");
        op.clienteId = 5;
        op.itens = {{90, 10, QStringLiteral("Cobre"), 12.5}};
        m_yard->ops.insert(op.codigo, op);
        m_yard->openCode = op.codigo;
        await(m_c->inicializarOperacao());
        QCOMPARE(s().codigoAtual(), QStringLiteral("BAL042"));
        QCOMPARE(s().clienteNome, QStringLiteral("Metais Sul"));
        QCOMPARE(s().clienteId, std::optional<qint64>(5));
        QCOMPARE(s().itens.size(), 1);
        // The lookup found an operation, so nothing new may be opened: one GET, no POST.
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 0);
        const auto get = m_yard->to("GET", "/api/balanceiro/operacao/open");
        QCOMPARE(get.size(), 1);
        QCOMPARE(get[0].query.queryItemValue(QStringLiteral("responsavel_user_id")), QStringLiteral("7"));
        QVERIFY(!s().opening);
        QVERIFY(m_messages.isEmpty());
    }

    // Two requests are involved: the lookup finds nothing, then the POST opens BAL001. The user id
    // travels as a number and the client as an empty text, not as a missing field.
    void opensANewOneWhenNoneIsOpen() {
        await(m_c->inicializarOperacao());
        QCOMPARE(s().codigoAtual(), QStringLiteral("BAL001"));
        const auto post = m_yard->to("POST", "/api/balanceiro/operacao/open");
        QCOMPARE(post.size(), 1);
        QCOMPARE(test::bodyOf(post[0]), (QJsonObject{{"responsavel_user_id", 7}, {"cliente_nome", ""}}));
    }

    // Opening without a user is silent and sends nothing. The user learns of it on the first save,
    // which would otherwise open an operation by itself.
    void withoutUserNothingOpensAndTheFirstAddSays() {
        m_userId = 0;
        await(m_c->inicializarOperacao());
        QVERIFY(m_fx->server.requests.isEmpty());
        QVERIFY(m_messages.isEmpty());
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Operacao ainda nao foi iniciada.")});
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/item"), 0);
    }

    // A lookup of the open operation that failed is no "none open": no second one is opened.
    void failedLookupOpensNothing_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
        // The one row in which opening must go ahead: a 404 is an answer, "none open", while the
        // shared failure rows leave the question unanswered.
        QTest::newRow("server says none") << 404;
    }
    void failedLookupOpensNothing() {
        QFETCH(int, status);
        test::FakeClock clock;
        // The 404 row keeps the fake yard's own reply; the other rows put a failing handler over
        // it.
        if (status != 404)
            m_fx->server.on("GET", "/api/balanceiro/operacao/open",
                            [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        // Started but not awaited, so that the helper below can work the fake clock while the
        // lookup is still pending. Awaiting here would leave nobody to move the clock.
        auto opening = test::startTask(test::finished(m_c->inicializarOperacao()));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return opening->done; },
            [&] { return m_yard->count("GET", "/api/balanceiro/operacao/open"); }, status));
        // Whatever the outcome, the opening flag must come down, or the section would go on
        // looking as if it were still loading.
        QVERIFY(!s().opening);
        if (status == 404) {
            QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 1);
            QCOMPARE(s().codigoAtual(), QStringLiteral("BAL001"));
            QVERIFY(m_messages.isEmpty());
            return;
        }
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 0);
        QVERIFY(!s().hasCodigo());
        QCOMPARE(m_messages,
                 QStringList{"Não foi possível consultar a operação aberta do balanceiro. Tente novamente."});
    }

    // Here the lookup works and the POST fails. The message differs from that of a failed lookup,
    // and both the code and the opening flag end up unset.
    void openingThatFailsSaysSo() {
        m_yard->failOpen = true;
        await(m_c->inicializarOperacao());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Nao foi possivel abrir operacao do balanceiro.")});
        QVERIFY(!s().hasCodigo());
        QVERIFY(!s().opening);
    }

    // --- The item flows -----------------------------------------------------------------------

    void addCorrectDelete() {
        using Focus = BalanceiroSectionController::Focus;
        open();
        const QString code = s().codigoAtual();
        // A typed code resolved on save; a weight typed the Brazilian way.
        mark(QStringLiteral("COB"), QStringLiteral("2.310,5"));
        QCOMPARE(m_messages.last(), QStringLiteral("Item salvo no balanceiro."));
        auto adds = m_yard->to("POST", "/api/balanceiro/item");
        QCOMPARE(adds.size(), 1);
        // "2.310,5" is sent as 2310.5: the dot groups thousands and the comma marks the decimals.
        // The code COB has become material id 10.
        QCOMPARE(
            test::bodyOf(adds[0]),
            (QJsonObject{
                {"codigo_operacao", code}, {"material_id", 10}, {"peso", 2310.5}, {"cliente_nome", ""}}));
        QCOMPARE(s().itens.size(), 1);
        // After a save the form is empty and the focus is back on the material, ready for the next
        // weighing.
        QVERIFY(s().materialText.isEmpty());
        QVERIFY(s().quantityText.isEmpty());
        QVERIFY(!s().selectedMaterial);
        QCOMPARE(m_focus.last(), Focus::material);
        QVERIFY(!s().busy);

        // Found by its name this time, not by its code. With no comma present, the dot in "7.5" is
        // a decimal point, so the total becomes 2310.5 + 7.5 = 2318.
        mark(QStringLiteral("Alumínio"), QStringLiteral("7.5"));
        QCOMPARE(s().itens.size(), 2);
        QCOMPARE(s().itens[1].peso, 7.5);
        QCOMPARE(s().pesoTotalOperacao(), 2318.0);

        // Correction of the second item: loaded, highlighted, sent with PUT, no new item.
        BalanceiroSectionController::RowActions none;
        // Loading writes the item back the way a user would type it, with a decimal comma and the
        // "code - name" label, and moves the focus to the weight.
        m_c->carregarItemParaEdicao(s().itens[1]);
        QCOMPARE(s().editedItemId, std::optional<qint64>(s().itens[1].id));
        QCOMPARE(s().quantityText, QStringLiteral("7,5"));
        QCOMPARE(s().materialText, QStringLiteral("ALU - Alumínio"));
        QCOMPARE(m_focus.last(), Focus::quantity);
        const auto rows = m_c->buildBalanceiroLineRows(none);
        QVERIFY(!rows[0].isBeingEdited);
        QVERIFY(rows[1].isBeingEdited);
        QCOMPARE(rows[1].quantityText, QStringLiteral("7,5 kg"));
        // The row key is made from the item's id, not its position, so it still names the same
        // item after another one is removed.
        QCOMPARE(rows[0].rowKey,
                 std::optional<QString>(QStringLiteral("balanceiro-") + QString::number(s().itens[0].id)));
        m_c->setQuantityText(QStringLiteral("8,25"));
        await(m_c->adicionarItemEmTempoReal());
        QCOMPARE(m_messages.last(), QStringLiteral("Item atualizado com sucesso."));
        // The trailing slash restricts the match to requests that name an item; the id is compared
        // on the next lines.
        const auto puts = m_yard->to("PUT", "/api/balanceiro/item/");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].path, QStringLiteral("/api/balanceiro/item/") + QString::number(s().itens[1].id));
        // Unlike the POST of a new item, a correction carries no client name.
        QCOMPARE(test::bodyOf(puts[0]),
                 (QJsonObject{{"codigo_operacao", code}, {"material_id", 11}, {"peso", 8.25}}));
        // The two POSTs are the two adds above. A third would mean the correction had created a
        // new item.
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/item"), 2);
        QVERIFY(!s().editedItemId);
        QCOMPARE(s().itens[1].peso, 8.25);

        // Deleting the item under correction ends the correction.
        m_c->carregarItemParaEdicao(s().itens[0]);
        await(m_c->excluirItemBalanceiro(s().itens[0].id));
        QCOMPARE(m_messages.last(), QStringLiteral("Item excluído do balanceiro."));
        QCOMPARE(s().itens.size(), 1);
        QVERIFY(!s().editedItemId);
        const auto dels = m_yard->to("DELETE", "/api/balanceiro/item/");
        // The DELETE carries the operation's code in its body as well as the item id in its path.
        QCOMPARE(test::bodyOf(dels[0]), (QJsonObject{{"codigo_operacao", code}}));
    }

    // The rows follow the order of the checks: first a closed operation, then the material, then
    // the weight. Where several things are wrong, only the first is reported.
    void validationOrder_data() {
        QTest::addColumn<QString>("setup");  // "none", "finalized", "open"
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("message");
        // Material and weight are empty too, yet only the closed operation is mentioned.
        QTest::newRow("finalized first") << "finalized"
                                         << ""
                                         << ""
                                         << "Operacao finalizada. Inicie uma nova.";
        QTest::newRow("material before weight") << "open"
                                                << ""
                                                << ""
                                                << "Selecione um material.";
        QTest::newRow("a text that names nothing") << "open"
                                                   << "Latão"
                                                   << "10"
                                                   << "Selecione um material.";
        // "e" occurs in both Cobre and Ferro. A text that fits more than one material must not
        // pick either, so the message is the same as for no match.
        QTest::newRow("ambiguous text") << "open"
                                        << "e"
                                        << "10"
                                        << "Selecione um material.";
        QTest::newRow("empty weight") << "open"
                                      << "COB"
                                      << ""
                                      << "Informe um peso valido.";
        // The weight has to be above zero; zero, negative, empty and non-numeric input share one
        // message.
        QTest::newRow("zero") << "open"
                              << "COB"
                              << "0"
                              << "Informe um peso valido.";
        QTest::newRow("negative") << "open"
                                  << "COB"
                                  << "-1"
                                  << "Informe um peso valido.";
        QTest::newRow("letters") << "open"
                                 << "COB"
                                 << "abc"
                                 << "Informe um peso valido.";
    }
    // Calls the validation directly, without saving, and expects exactly one message, which shows
    // that it stops at the first failed check.
    void validationOrder() {
        QFETCH(QString, setup);
        QFETCH(QString, material);
        QFETCH(QString, peso);
        QFETCH(QString, message);
        // A closed operation is set up by applying an answer, since opening one through the server
        // would give an open one.
        if (setup == QLatin1String("finalized"))
            m_c->applyOperacaoPayload(test_balanceiro_section_controller_detail::parse(
                R"({"codigo_operacao":"AB1","finalizado":true,"itens":[{"id":1}]})"));
        else
            open();
        // Messages from the setup are dropped, so the comparison below sees only what the
        // validation says.
        m_messages.clear();
        m_c->setMaterialText(material);
        m_c->setQuantityText(peso);
        QVERIFY(!await(m_c->validarFormularioAdicionarItem()));
        QCOMPARE(m_messages, QStringList{message});
    }

    // The type-ahead's search passes a server error on (the list then says it could not ask)
    // instead of answering "nothing matches"; once the server answers, the materials come.
    void liveSearchPassesAServerErrorOn_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void liveSearchPassesAServerErrorOn() {
        QFETCH(int, status);
        namespace d = test_balanceiro_section_controller_detail;
        m_fx->server.on("GET", "/api/materials",
                        [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        // The failure has to arrive as an exception. An empty list here would look the same as a
        // search without results.
        QVERIFY_THROWS_EXCEPTION(ApiError, await(m_c->fetchMaterialsLive()(QStringLiteral("cob"))));

        m_fx->server.onJson("GET", "/api/materials", 200, d::kMaterials);
        const QList<MaterialItem> found = await(m_c->fetchMaterialsLive()(QStringLiteral("cob")));
        // All three materials come back for "cob" because the fake answers with a fixed list: the
        // controller passes on what the server found and does no filtering of its own.
        QCOMPARE(found.size(), 3);
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/materials").last().query.queryItemValue("search"),
                 QStringLiteral("cob"));
    }

    // A chosen material is dropped as soon as the text stops naming it, so a save cannot use a
    // material the user has typed over. A difference in letter case alone does not count as a
    // change.
    void typedTextThatNoLongerNamesTheChoiceDropsIt() {
        const MaterialItem cobre = test_balanceiro_section_controller_detail::catalogue()[0];
        m_c->aplicarMaterialBalanceiro(cobre);
        QCOMPARE(s().materialText, QStringLiteral("COB - Cobre"));
        m_c->setMaterialText(QStringLiteral("cob - cobre"));
        QVERIFY(s().selectedMaterial);
        // FER is a valid code, but typing it only drops the old choice. The new material is looked
        // up on save, as mark() relies on.
        m_c->setMaterialText(QStringLiteral("Fer"));
        QVERIFY(!s().selectedMaterial);
    }

    // Three ways for an add to go wrong: the server refuses, it answers with a status other than
    // the one for a created item, or it reports success without an item id.
    void addFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The server's own words are shown when it gives a reason; the other two rows use fixed
        // texts.
        QTest::newRow("refused with a message") << "refused"
                                                << "Material inativo para o balanceiro";
        QTest::newRow("200 is not a created item") << "status200"
                                                   << "Falha ao inserir item no balanceiro.";
        QTest::newRow("no item id") << "noid"
                                    << "Item criado sem identificador valido.";
    }
    void addFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        open();
        if (kind == QLatin1String("refused"))
            m_yard->refuseAdd = QByteArray(R"({"error":"Material inativo para o balanceiro"})");
        if (kind == QLatin1String("status200")) m_yard->addStatus = 200;
        if (kind == QLatin1String("noid")) m_yard->addAnswersItemId = false;
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        QCOMPARE(m_messages.last(), message);
        // The form keeps what was typed; the busy flag is down again.
        QCOMPARE(s().quantityText, QStringLiteral("10"));
        // Only the text COB was typed, so the selection seen here was made by the save itself and
        // then kept, which lets the user press again without retyping.
        QVERIFY(s().selectedMaterial);
        QVERIFY(!s().busy);
    }

    // When the add's answer does not contain the operation, the controller reads it by code, so
    // the new item still shows up. The user sees the ordinary success message.
    void addAnswerWithoutOperacaoFetchesIt() {
        open();
        m_yard->addAnswersOperacao = false;
        mark(QStringLiteral("FER"), QStringLiteral("3"));
        QCOMPARE(m_messages.last(), QStringLiteral("Item salvo no balanceiro."));
        QCOMPARE(s().itens.size(), 1);
        QCOMPARE(m_yard->count("GET", "/api/balanceiro/operacao/BAL001"), 1);
    }

    // inicializarOperacao() is not called here. The save opens an operation straight away, without
    // the lookup that normally goes before it, and then adds the item to it.
    void addWithoutOperationOpensOneFirst() {
        mark(QStringLiteral("COB"), QStringLiteral("1"));
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 1);
        QCOMPARE(m_yard->count("GET", "/api/balanceiro/operacao/open"), 0);
        QCOMPARE(s().itens.size(), 1);
    }

    // A second press while the first save is on its way sends nothing.
    void busyBlocksASecondSave() {
        open();
        // The server keeps the item request unanswered until releaseHeld(), which holds the first
        // save halfway for as long as the test needs.
        m_yard->holdAdd = true;
        m_c->setMaterialText(QStringLiteral("COB"));
        m_c->setQuantityText(QStringLiteral("4"));
        // Neither call is awaited, so the second press comes before the event loop has run again.
        // The guard must therefore already hold at that point, not only once the request has
        // reached the server.
        auto first = m_c->adicionarItemEmTempoReal();
        auto second = m_c->adicionarItemEmTempoReal();
        // From here on the request is known to be at the server, so the third press tests the
        // later moment.
        QVERIFY(QTest::qWaitFor([this] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(s().busy);
        QVERIFY(!s().formEnabled());
        auto third = m_c->adicionarItemEmTempoReal();
        // Both extra presses have to finish while the first save is still held. If they waited for
        // the server, these awaits would not return.
        await(std::move(second));
        await(std::move(third));
        m_fx->server.releaseHeld(0);
        await(std::move(first));
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/item"), 1);
        QVERIFY(!s().busy);
    }

    // Numbers are positions counted from 1 in list order, not ids: id 9 is second, so 2, and id 2
    // is third, so 3. The unknown id 77 gives 3, the number of items in the list.
    void itemNumbering() {
        m_c->applyOperacaoPayload(test_balanceiro_section_controller_detail::parse(
            R"({"codigo_operacao":"AB1","itens":[{"id":4},{"id":9},{"id":2}]})"));
        QCOMPARE(m_c->numeroItemBalanceiro(9), 2);
        QCOMPARE(m_c->numeroItemBalanceiro(2), 3);
        QCOMPARE(m_c->numeroItemBalanceiro(77), 3);
    }

    // Besides the actions, this covers how a row names its material, with one item for each kind
    // of data it may hold.
    void rowsOfAFinalizedOperationLoseEdit() {
        m_c->applyOperacaoPayload(test_balanceiro_section_controller_detail::parse(
            R"({"codigo_operacao":"AB1","finalizado":true,"itens":[{"id":4,"material_id":"99","material_nome":"Material 12","peso":"12,5"},)"
            R"({"id":5,"material_id":10,"peso":1},{"id":6,"material_nome":"Bronze","imagens":[{"id":1}]},{"id":7}]})"));
        // All three actions are supplied, so a missing onEdit can only come from the operation
        // being closed.
        BalanceiroSectionController::RowActions actions;
        actions.edit = [](const BalanceiroItem&) {};
        actions.remove = [](const BalanceiroItem&) {};
        actions.viewPhotos = [](const BalanceiroItem&) {};
        const auto rows = m_c->buildBalanceiroLineRows(actions);
        // QCOMPARE needs the same type on both sides, hence the explicit std::size_t.
        QCOMPARE(rows.size(), std::size_t(4));
        // Id 99 is not in the catalogue. The stored name "Material 12" is passed over and the row
        // shows the id instead.
        QCOMPARE(rows[0].material, QStringLiteral("Material #99"));
        QCOMPARE(rows[0].quantityText, QStringLiteral("12,5 kg"));
        // The item holds no name, only id 10, which the catalogue turns into the usual label. The
        // next row is the reverse, a name without an id.
        QCOMPARE(rows[1].material, QStringLiteral("COB - Cobre"));
        QCOMPARE(rows[2].material, QStringLiteral("Bronze"));
        // The photo action is given only to an item that has images; row 1 was offered the same
        // action but has none.
        QVERIFY(rows[2].hasPhotos && rows[2].onViewPhotos);
        QVERIFY(!rows[1].onViewPhotos);
        // With neither id nor name a general word is left, so the row is not blank.
        QCOMPARE(rows[3].material, QStringLiteral("Material"));
        for (const LineRowData& row : rows) {
            // A closed operation loses editing but keeps removal.
            QVERIFY(!row.onEdit);
            QVERIFY(row.onRemove);
            QVERIFY(row.hideMoney);
        }
    }

    // --- The client ---------------------------------------------------------------------------

    void choosingAndClearingTheClient() {
        open();
        m_clientChoice = QStringLiteral("Metais Sul");
        await(m_c->selecionarClienteBalanceiro());
        // The unidentified client, second in clientNames(), has moved to the front, and the others
        // keep their order.
        QCOMPARE(m_choices, (QStringList{"Usuário não identificado", "Metais Sul", "Ana"}));
        QCOMPARE(m_top.first(), QStringLiteral("Usuário não identificado"));
        QCOMPARE(s().clienteNome, QStringLiteral("Metais Sul"));
        // The picker returns a name only, so no id may be held beside it; one left from an earlier
        // client would belong to someone else.
        QVERIFY(!s().clienteId);
        // The choice is saved by a background task that the awaited call does not wait for.
        // Looking for the PATCH before pendingTasks() reaches 0 could miss it.
        QVERIFY(QTest::qWaitFor([this] { return m_c->pendingTasks() == 0; }));
        QCOMPARE(test::bodyOf(m_yard->to("PATCH", "/api/balanceiro/operacao/")[0]),
                 (QJsonObject{{"cliente_nome", "Metais Sul"}}));

        m_clientChoice = QStringLiteral("Usuário não identificado");
        await(m_c->selecionarClienteBalanceiro());
        // The unidentified client is held as a flag with a blank name, while the server is still
        // sent the full label.
        QVERIFY(s().clienteNaoIdentificado);
        QVERIFY(s().clienteNome.isEmpty());
        QCOMPARE(s().clienteNomeParaApi(), QStringLiteral("Usuário não identificado"));
        QVERIFY(QTest::qWaitFor([this] { return m_c->pendingTasks() == 0; }));
        QCOMPARE(m_yard->count("PATCH", "/api/balanceiro/operacao/"), 2);

        // Clearing returns at once and saves in the background like a choice does. It sends its
        // own field, clear_cliente, and no empty name.
        m_c->limparClienteBalanceiro();
        QVERIFY(!s().clienteSet());
        QVERIFY(QTest::qWaitFor([this] { return m_c->pendingTasks() == 0; }));
        QCOMPARE(m_yard->count("PATCH", "/api/balanceiro/operacao/"), 3);
        QCOMPARE(test::bodyOf(m_yard->to("PATCH", "/api/balanceiro/operacao/")[2]),
                 (QJsonObject{{"clear_cliente", true}}));
        QVERIFY(QTest::qWaitFor([this] { return m_yard->ops.first().cliente.isEmpty(); }));

        // A dismissed picker changes nothing.
        m_clientChoice.reset();
        await(m_c->selecionarClienteBalanceiro());
        QVERIFY(!s().clienteSet());
    }

    // A client list that could not be read reaches the picker as a failure, never as a list
    // holding only the unidentified client; the picker's retry reads it again.
    void aFailedClientReadChoosesNothing() {
        // Shared between the test and the callback, which the controller keeps a copy of; a plain
        // captured bool could not be switched afterwards.
        auto fail = std::make_shared<bool>(true);
        m_fetchClients = [fail]() -> QCoro::Task<ReadResult<QStringList>> {
            // The outer lambda is no coroutine, it merely returns a task. The inner one captures
            // nothing, so its coroutine does not depend on a lambda object that is gone after the
            // call.
            if (*fail)
                return []() -> QCoro::Task<ReadResult<QStringList>> {
                    co_return ReadResult<QStringList>::failed(QStringLiteral("sem rede"));
                }();
            return test_balanceiro_section_controller_detail::clientNames();
        };
        // The controller from init() already took the default client source, so a new one is
        // needed to pick up m_fetchClients.
        make();
        open();
        m_clientChoice = QStringLiteral("Usuário não identificado");
        await(m_c->selecionarClienteBalanceiro());
        QVERIFY(!m_choicesRead);
        // The picker gets a text written for the user; the underlying reason, "sem rede", is not
        // passed on.
        QCOMPARE(m_choicesError, QStringLiteral("Não foi possível carregar os clientes. Tente novamente."));
        QVERIFY(m_choices.isEmpty());
        QVERIFY(m_reload);
        *fail = false;
        // The retry goes back to the source and applies the same ordering as the first read, with
        // the unidentified client in front.
        const ReadResult<QList<QString>> again = await(m_reload());
        QVERIFY(again.ok());
        QCOMPARE(again.value(), (QList<QString>{"Usuário não identificado", "Metais Sul", "Ana"}));
    }

    // --- Finalizing ---------------------------------------------------------------------------

    void finalizeGuards() {
        // Three calls in three states: no operation, an operation without items, and a closed one.
        // The closed one has no items either, yet it is reported as closed, so that check comes
        // before the one for items.
        await(m_c->finalizarPesagem());
        m_c->applyOperacaoPayload(
            test_balanceiro_section_controller_detail::parse(R"({"codigo_operacao":"AB1"})"));
        await(m_c->finalizarPesagem());
        m_c->applyOperacaoPayload(test_balanceiro_section_controller_detail::parse(
            R"({"codigo_operacao":"AB1","finalizado":true})"));
        await(m_c->finalizarPesagem());
        QCOMPARE(m_messages,
                 (QStringList{"Operacao nao iniciada.", "Adicione ao menos um item antes de finalizar.",
                              "Operacao ja esta finalizada."}));
        // A refused finalize must stop before the server is asked.
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/finalizar"), 0);
    }

    void finalizeThenABrandNewOperation() {
        open();
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        m_clientChoice = QStringLiteral("Ana");
        await(m_c->selecionarClienteBalanceiro());
        // Lets the client's PATCH finish first, or it could turn up among the requests recorded
        // after clear().
        QVERIFY(QTest::qWaitFor([this] { return m_c->pendingTasks() == 0; }));
        QCOMPARE(m_yard->count("PATCH", "/api/balanceiro/operacao/"), 1);
        // Forgets the requests recorded so far, including the POST sent by open(). The single POST
        // counted at the end is therefore the one for the new operation.
        m_fx->server.clear();
        await(m_c->finalizarPesagem());
        const auto fin = m_yard->to("POST", "/api/balanceiro/operacao/finalizar");
        QCOMPARE(fin.size(), 1);
        QCOMPARE(test::bodyOf(fin[0]), (QJsonObject{{"codigo_operacao", "BAL001"}, {"cliente_nome", "Ana"}}));
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("BAL001|Ana")});
        // The lists were read again, recent first, then the finalized ones.
        const auto lists = m_yard->to("GET", "/api/balanceiro/operacoes");
        QCOMPARE(lists.size(), 2);
        QCOMPARE(lists[0].query.queryItemValue(QStringLiteral("finalizado")), QStringLiteral("0"));
        QCOMPARE(lists[1].query.queryItemValue(QStringLiteral("finalizado")), QStringLiteral("1"));
        QCOMPARE(s().finalizadas.size(), 1);
        // A brand-new operation, never the one just closed, and no client.
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 1);
        QCOMPARE(s().codigoAtual(), QStringLiteral("BAL002"));
        QVERIFY(!s().finalizado);
        QVERIFY(s().itens.isEmpty());
        QVERIFY(!s().clienteSet());
        QVERIFY(!s().busy);
    }

    // With no answer it is unknown whether the server closed the operation, so the controller
    // keeps BAL001 as open, shows no dialog and starts no new one. The user can try again.
    void finalizeWithoutAnswer() {
        open();
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        m_yard->dropFinalize = true;
        await(m_c->finalizarPesagem());
        // Only the presence of a message matters here; its wording is left open.
        QVERIFY(!m_messages.isEmpty());
        QVERIFY(m_dialogs.isEmpty());
        QVERIFY(!s().busy);
        QVERIFY(!s().finalizado);
        QCOMPARE(s().codigoAtual(), QStringLiteral("BAL001"));
    }

    void newOperationRefusedWhileItemsAreOpen() {
        open();
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        await(m_c->iniciarNovaOperacao());
        QCOMPARE(m_messages.last(), QStringLiteral("Finalize a operacao atual antes de iniciar uma nova."));
        // The one POST is from open(); the refusal must not send another.
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 1);
    }

    // --- Cancelling and deleting --------------------------------------------------------------

    void cancelAsksFirst() {
        open();
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        mark(QStringLiteral("FER"), QStringLiteral("5"));
        // First the user declines: nothing is sent and both items stay.
        m_confirmAnswers = {false};
        await(m_c->cancelarOperacaoAtual());
        QCOMPARE(m_questions,
                 QStringList{"Cancelar operação|Confirma cancelar a operação BAL001?\n\nEsta ação remove a "
                             "operação, todos os itens e as imagens registradas.|Cancelar operação|Voltar"});
        QCOMPARE(m_yard->count("DELETE", "/api/balanceiro/operacao/"), 0);
        QCOMPARE(s().itens.size(), 2);

        m_confirmAnswers = {true};
        // Taken before the cancel, which is expected to raise it by exactly one.
        const int generation = s().uploadGeneration;
        await(m_c->cancelarOperacaoAtual());
        // The list holds one question from the declined try and one from this try, so the deletion
        // behind a cancel does not ask for itself.
        QCOMPARE(m_questions.size(), 2);  // no second question
        QCOMPARE(m_yard->count("DELETE", "/api/balanceiro/operacao/BAL001"), 1);
        // The item count matches the two weighings above; the image count comes from the fake
        // server's answer.
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Marcacao BAL001 excluida com sucesso (itens: 2, imagens: 4)."));
        QVERIFY(!s().hasCodigo());
        QVERIFY(s().itens.isEmpty());
        QVERIFY(!s().busy);
        QCOMPARE(s().uploadGeneration, generation + 1);
        // No new operation is opened until the next "Adicionar".
        QCOMPARE(m_yard->count("POST", "/api/balanceiro/operacao/open"), 1);
    }

    // Deletes by a code given from outside, here the very one being worked on, and then tries one
    // the server refuses to delete.
    void deletingAListedCodeAsks() {
        open();
        m_confirmAnswers = {true};
        // The code is cleaned up before it is used: " bal001 " appears as BAL001 in the question.
        await(m_c->excluirOperacaoPorCodigo(QStringLiteral(" bal001 "), false));
        QCOMPARE(m_questions.first(),
                 QStringLiteral("Excluir marcação do Balanceiro|Confirma excluir o código BAL001?\n\n"
                                "Esta ação remove a operação, os itens e as imagens "
                                "vinculadas.|Excluir|Voltar"));
        // The deleted code was the current one, so the controller has to let go of it too.
        QVERIFY(!s().hasCodigo());
        // The same refusal is set on both the DELETE route and the POST route ending in /delete,
        // so the outcome is the same should the second be tried after the first.
        m_fx->server.onJson("DELETE", "/api/balanceiro/operacao/XX", 400,
                            R"({"error":"Operacao vinculada a pedido"})");
        m_fx->server.onJson("POST", "/api/balanceiro/operacao/XX/delete", 400,
                            R"({"error":"Operacao vinculada a pedido"})");
        m_confirmAnswers = {true};
        await(m_c->excluirOperacaoPorCodigo(QStringLiteral("xx"), false));
        // The server's reason is shown as it is, and the section is usable again.
        QCOMPARE(m_messages.last(), QStringLiteral("Operacao vinculada a pedido"));
        QVERIFY(!s().busy);
    }

    // --- Tickets ------------------------------------------------------------------------------

    void ticketsOfTheFlows() {
        test::FakeRawSpooler spooler;
        test::FakePrintService service;
        service.list = {PrinterInfo{QStringLiteral("pos58"), QStringLiteral("POS58")}};
        // The printer must be set before the first save, since the item's ticket is printed as
        // part of that flow. The id matches the only printer the fake service lists.
        await(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("pos58")));
        open();
        mark(QStringLiteral("COB"), QStringLiteral("10"));
        // The save does not wait for its ticket, so the test polls until the spooler has been
        // closed; reading earlier could catch half a ticket.
        QVERIFY(QTest::qWaitFor([&] { return spooler.calls().contains(QStringLiteral("close")); }));
        const test::EscPosDocument item = test::readEscPos(spooler.written());
        // The first item is numbered 1. The ticket prints the name in capitals and the weight with
        // a comma and two decimals, so 10 becomes 10,00.
        QVERIFY(item.texts().contains(QStringLiteral("PESAGEM 1")));
        QVERIFY(item.texts().contains(QStringLiteral("COBRE 10,00")));

        await(m_c->imprimirListaPesagensOperacaoPorCodigo(QStringLiteral("bal001")));
        QCOMPARE(m_messages.last(), QStringLiteral("Lista de pesagens enviada para a impressora."));
        // Printing a list reads the operation from the server again, with for_import set, and does
        // not rely on the state held on screen.
        QCOMPARE(
            m_yard->to("GET", "/api/balanceiro/operacao/BAL001").last().query.queryItemValue("for_import"),
            QStringLiteral("1"));
        QVERIFY(spooler.calls().contains(QStringLiteral("startDoc Balanceiro lista RAW")));

        // A refusal shows the server's words; an answer that is no operation says it could not load.
        await(m_c->imprimirListaPesagensOperacaoPorCodigo(QStringLiteral("nada")));
        QCOMPARE(m_messages.last(), QStringLiteral("Operacao nao encontrada"));
        // Valid JSON with a success status, but an array where an object is expected, so neither
        // the status nor the parsing gives it away.
        m_fx->server.onJson("GET", "/api/balanceiro/operacao/ODD", 200, "[]");
        await(m_c->imprimirListaPesagensOperacaoPorCodigo(QStringLiteral("odd")));
        QCOMPARE(m_messages.last(), QStringLiteral("Nao foi possivel carregar a operacao para impressao."));

        // Removes the printer choice again. The same call that printed above must now explain why
        // it cannot.
        await(BalanceiroPrinterPreferences::setPrinterId(std::nullopt));
        await(m_c->imprimirListaPesagensOperacaoPorCodigo(QStringLiteral("bal001")));
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Impressora do balanceiro nao configurada ou indisponivel."));
        // This variant hands its message back to the caller instead of showing it. Even with an
        // empty operation it reports the missing printer.
        QCOMPARE(await(m_c->reimprimirListaDoDialogo(JsonObject())),
                 QStringLiteral("Impressora do balanceiro nao configurada."));
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled into the same unit.
VK_TEST_CLASS(BalanceiroSectionControllerTest)
#include "test_balanceiro_section_controller.moc"
