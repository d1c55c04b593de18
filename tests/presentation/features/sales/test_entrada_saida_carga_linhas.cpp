/*
 * Exercises the material lines of a load from entry to removal: adding with or without a weight,
 * choosing packaging, deleting, and the texts shown for them. Choosing a truck makes the
 * controller write the load's header, which creates a draft group on the fake server; a line is
 * then posted under that group and gets its row id from the answer. Tests therefore choose the
 * truck, usually wait for the header write, pick a material, set the quantity and call
 * adicionarItem, then compare state, messages and recorded request bodies. The packaging dialog is
 * replaced by a coroutine that records what it was given and returns the prepared answer.
 */
#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_carga_linhas_detail {

// The controller with its state writable, for fixtures that start from a given load.
struct Ctl : EntradaSaidaCargaTabController {
    using EntradaSaidaCargaTabController::EntradaSaidaCargaTabController;
    using StateController<EntradaSaidaCargaTabState>::update;
};

const QString kRascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho");
const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");

QCoro::Task<QString> machine() {
    co_return QStringLiteral("pc-1");
}

MaterialItem material(const QString& id, const QString& code, const QString& name) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    return m;
}

Json body(const test::RecordedRequest& r) {
    return Json::parse(r.body.toStdString());
}

// Keeps the order in which the object holds its keys. Tests compare the whole list, so an added,
// dropped or reordered field makes them fail, not just a wrong value.
QStringList keys(const Json& j) {
    QStringList out;
    for (auto it = j.begin(); it != j.end(); ++it) out.append(QString::fromStdString(it.key()));
    return out;
}

JsonObject embalagem(qint64 id, const char* nome, double saldo) {
    Json j = Json::object();
    j["id"] = id;
    // A null name leaves the key out altogether rather than storing a null, which lets a test
    // reach the "Item 11" label used for items without a name.
    if (nome) j["nome"] = nome;
    j["_saldo"] = saldo;
    return JsonObject(std::move(j));
}

}  // namespace test_carga_linhas_detail

// Entering, re-packaging and removing the material lines of a load against a fake company
// server over loopback.
class EntradaSaidaCargaLinhasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test_carga_linhas_detail::Ctl> m_c;
    QStringList m_messages;
    // Counts the calls, so a test can tell that focus was requested exactly once or not at all.
    int m_focusMaterial = 0;
    QString m_hostName = QStringLiteral("BALANCA-01");
    // The packaging dialog: what it was given and what it answers.
    QStringList m_dialogs;
    // Empty means the dialog was cancelled. A present value with an empty item means it was
    // confirmed without choosing one, which is an incomplete answer and not a cancel.
    std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha> m_escolha;

    void make() {
        EntradaSaidaCargaTabController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.materials = [] { return QList<MaterialItem>{}; };
        s.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("ana")); };
        s.machineId = [] { return test_carga_linhas_detail::machine(); };
        // Reads the member at call time, so a test can change the host name after the controller
        // has been built.
        s.hostName = [this] { return m_hostName; };
        m_c = std::make_unique<test_carga_linhas_detail::Ctl>(std::move(s));
        EntradaSaidaCargaTabController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages.append(t); };
        ui.focusMaterial = [this] { ++m_focusMaterial; };
        ui.escolherEmbalagem =
            [this](
                QString titulo, QList<JsonObject> itens, std::optional<qint64> item,
                QString qtd) -> QCoro::Task<std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha>> {
            // Packs one opening into a single text: title, number of items offered, preselected
            // item or "-", and starting quantity. "Carga inteira|1|10|2" means one item offered,
            // item 10 preselected and a quantity of 2.
            m_dialogs.append(titulo + "|" + QString::number(itens.size()) + "|" +
                             (item ? QString::number(*item) : QStringLiteral("-")) + "|" + qtd);
            co_return m_escolha;
        };
        m_c->setUi(std::move(ui));
        // pick() chooses by position, so the order matters: 0 is Cobre with the numeric id 5, and
        // 1 is Latão, whose id "x9" can't be turned into a number.
        m_c->setMateriais({test_carga_linhas_detail::material("5", "COB", "Cobre"),
                           test_carga_linhas_detail::material("x9", "LAT", "Latão")});
    }
    const EntradaSaidaCargaTabState& s() const { return m_c->state(); }
    test::FakeApiServer& server() { return m_fx->server; }
    QList<test::RecordedRequest> to(const QString& method, const QString& path) const {
        QList<test::RecordedRequest> out;
        for (const auto& r : m_fx->server.requests)
            if (r.method == method && r.path == path) out.append(r);
        return out;
    }
    // Also starts the header write in the background, so a test that counts requests has to call
    // waitHeader() first. The plate is given in lower case on purpose; addBody expects it in upper
    // case.
    void truck() { m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"abc1d23"})")); }
    // The group id comes as a number here and as text in addBody, and both must lead to the same
    // /77 paths.
    void serveDraft() {
        using namespace test_carga_linhas_detail;
        server().onJson("POST", kRascunho, 201, R"({"operacao_grupo_id":77})");
        server().onJson("PATCH", kRascunho + "/77", 200, R"({"ok":true})");
    }
    // Runs the event loop until the background header write has ended. Without it, a late POST or
    // PATCH could land among the requests a test is about to count.
    void waitHeader() { QTRY_VERIFY(!m_c->escrevendoCabecalho()); }
    // Takes the material from the controller's own state, as choosing it in the list would. It
    // must be called after make() has set the materials.
    void pick(int index) { m_c->aplicarMaterialSelecionado(s().materiais[index]); }
    // A truck, a draft and one line of Cobre with 10 kg (row 501).
    void oneLine() {
        using namespace test_carga_linhas_detail;
        serveDraft();
        server().onJson("POST", kRascunho + "/77/itens", 201, R"({"id":501,"numero_operacao":"12"})");
        truck();
        waitHeader();
        pick(0);
        m_c->setQuantidadeTexto(QStringLiteral("10"));
        await(m_c->adicionarItem());
        QCOMPARE(s().itens.size(), 1);
        m_messages.clear();
        // Forgets the requests made so far, while the scripted answers stay in force. Tests built
        // on this line can then count from zero.
        server().clear();
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_messages.clear();
        m_focusMaterial = 0;
        m_hostName = QStringLiteral("BALANCA-01");
        m_dialogs.clear();
        // Back to the cancelled state, so a test that prepares no answer never gets a choice left
        // by the previous one.
        m_escolha.reset();
        make();
    }
    void cleanup() {
        // The controller points at the fixture's data source, so it has to be destroyed first.
        m_c.reset();
        m_fx.reset();
    }

    void addRefusals_data() {
        QTest::addColumn<bool>("withTruck");
        QTest::addColumn<bool>("withMaterial");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("message");
        const QString invalida = QStringLiteral("Quantidade inválida. Deixe vazio para registrar sem peso.");
        // The rows follow the order of the checks: truck, then material, then weight. This row has
        // a valid material and weight, so the message can only come from the truck check.
        QTest::newRow("no truck, even with a material")
            << false << true << "10" << QStringLiteral("Selecione o caminhão.");
        QTest::newRow("no material") << true << false << "10"
                                     << QStringLiteral("Selecione um material cadastrado na lista.");
        QTest::newRow("zero") << true << true << "0" << invalida;
        QTest::newRow("zero with comma") << true << true << "0,0" << invalida;
        QTest::newRow("negative") << true << true << "-3" << invalida;
        QTest::newRow("garbage") << true << true << "12kg" << invalida;
        // The comma is taken as a decimal mark and not as a thousands separator, so this text has
        // two marks and is not a number.
        QTest::newRow("a comma before a point") << true << true << "1,234.5" << invalida;
    }
    void addRefusals() {
        QFETCH(bool, withTruck);
        QFETCH(bool, withMaterial);
        QFETCH(QString, quantidade);
        QFETCH(QString, message);
        serveDraft();
        if (withTruck) {
            truck();
            waitHeader();
        }
        // Drops the truck's own header requests, so the empty list below speaks only for the
        // refused line.
        server().clear();
        if (withMaterial) pick(0);
        m_c->setQuantidadeTexto(quantidade);
        await(m_c->adicionarItem());
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(s().itens.isEmpty());
        QVERIFY(server().requests.isEmpty());
        // A line refused before sending uses up no number; failedAddsUseUpTheLineNumber shows that
        // one refused by the server does.
        QCOMPARE(s().contadorLinhas, 0);
        // The typed weight stays for the operator to fix.
        QCOMPARE(s().quantidadeTexto, quantidade);
        // Focus moves to the material field only when the material is what is wrong. The missing
        // truck and the bad weights leave it where it was.
        QCOMPARE(m_focusMaterial, withMaterial ? 0 : 1);
    }

    void addBody_data() {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<bool>("pesado");
        QTest::addColumn<double>("peso");
        QTest::newRow("weight with comma") << " 12,5 " << true << 12.5;
        QTest::newRow("weight with point") << "7.25" << true << 7.25;
        // An empty quantity is valid and means a line without weight, unlike "0", which
        // addRefusals turns down.
        QTest::newRow("no weight") << "" << false << 0.0;
    }
    void addBody() {
        using namespace test_carga_linhas_detail;
        QFETCH(QString, quantidade);
        QFETCH(bool, pesado);
        QFETCH(double, peso);
        // Group id and row id arrive as text and the operation number as a number, the reverse of
        // oneLine, so between them both forms are covered for each field.
        server().onJson("POST", kRascunho, 201, R"({"operacao_grupo_id":"77"})");
        server().onJson("POST", kRascunho + "/77/itens", 201, R"({"id":"501","numero_operacao":12})");
        server().onJson("PATCH", kRascunho + "/77", 200, "{}");
        // The header write starts the draft; the line reuses it.
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"abc1d23"})"));
        waitHeader();
        // The seconds are set so the check can show that they are cut: 08:05:40 is sent as
        // 08:05:00.000.
        m_c->setInicio(QDateTime(QDate(2026, 3, 4), QTime(8, 5, 40)));
        pick(0);
        m_c->setQuantidadeTexto(quantidade);
        await(m_c->adicionarItem());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(";")));
        QCOMPARE(to("POST", kRascunho).size(), 1);
        const auto adds = to("POST", kRascunho + "/77/itens");
        QCOMPARE(adds.size(), 1);
        const Json b = body(adds[0]);
        QStringList expected{"placa",         "caminhao_id",   "saida_em",       "sentido",
                             "material_id",   "material_nome", "pesado",         "peso_kg",
                             "usuario_login", "linha_key",     "dispositivo_id", "dispositivo_nome"};
        // Without a weight the field is left out of the body, not sent as null or zero.
        if (!pesado) expected.removeAll("peso_kg");
        QCOMPARE(keys(b), expected);
        QCOMPARE(b["placa"].get<std::string>(), std::string("ABC1D23"));
        QCOMPARE(b["caminhao_id"].get<qint64>(), 3);
        QCOMPARE(b["saida_em"].get<std::string>(), std::string("2026-03-04T08:05:00.000"));
        QCOMPARE(b["sentido"].get<std::string>(), std::string("SAIDA"));
        QCOMPARE(b["material_id"].get<qint64>(), 5);
        // The name sent and the label shown for the line must be the same text, so it is compared
        // with the state and not with a literal.
        QCOMPARE(b["material_nome"].get<std::string>(), s().itens[0].rotuloLinha.toStdString());
        QCOMPARE(b["pesado"].get<bool>(), pesado);
        if (pesado) QCOMPARE(b["peso_kg"].get<double>(), peso);
        QCOMPARE(b["usuario_login"].get<std::string>(), std::string("ana"));
        // The key is made from the line counter, so the first line of a new load is l1.
        QCOMPARE(b["linha_key"].get<std::string>(), std::string("l1"));
        QCOMPARE(b["dispositivo_id"].get<std::string>(), std::string("pc-1"));
        QCOMPARE(b["dispositivo_nome"].get<std::string>(), std::string("BALANCA-01"));

        const ItemCargaRascunho& item = s().itens[0];
        QCOMPARE(item.saidaCargaId.value_or(0), 501);
        QCOMPARE(item.linhaKey, QStringLiteral("l1"));
        QCOMPARE(item.idMaterial.value_or(0), 5);
        QCOMPARE(item.pesado, pesado);
        QCOMPARE(item.pesoEmKg.has_value(), pesado);
        QVERIFY(item.fotos.isEmpty());
        QCOMPARE(s().codigoOperacao().value_or(QString()), QStringLiteral("GC-12"));
        // The entry is emptied and the hands go back to the material field.
        QVERIFY(s().materialTexto.isEmpty());
        QVERIFY(s().quantidadeTexto.isEmpty());
        QVERIFY(!s().materialSelecionado);
        QCOMPARE(m_focusMaterial, 1);
    }

    void firstLineStartsTheDraftOnceAndClientAndDriverTravel() {
        using namespace test_carga_linhas_detail;
        server().onJson("POST", kRascunho, 201, R"({"operacao_grupo_id":77})");
        server().onJson("PATCH", kRascunho + "/77", 200, "{}");
        server().onJson("POST", kRascunho + "/77/itens", 201, R"({"id":501,"numero_operacao":0})");
        // The truck's header write is still creating the draft while two lines are added.
        truck();
        // The material is changed right after the first add is started. QCoro tasks run at once up
        // to their first suspension, and the first line must have taken its material by then, or
        // both lines would carry Cobre.
        pick(1);
        // Spawned, not awaited, so that the second add starts while the first still waits for the
        // draft.
        spawn(m_c.get(), m_c->adicionarItem());
        pick(0);
        m_c->setQuantidadeTexto(QStringLiteral("3"));
        spawn(m_c.get(), m_c->adicionarItem());
        QTRY_COMPARE(s().itens.size(), 2);
        waitHeader();
        // The header write and both lines share one draft creation. A second POST would split the
        // load over two groups.
        QCOMPARE(to("POST", kRascunho).size(), 1);
        const auto adds = to("POST", kRascunho + "/77/itens");
        QCOMPARE(adds.size(), 2);
        // Latão's id is not a number: sent as null.
        QVERIFY(body(adds[0])["material_id"].is_null() || body(adds[1])["material_id"].is_null());
        // An operation number of 0 leaves the code empty.
        QVERIFY(!s().codigoOperacao());
        QVERIFY(m_messages.isEmpty());
    }

    void failedAddsUseUpTheLineNumber_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // The answer has an operation number but no row id. The whole answer counts as failed, so
        // the number is not taken over and the operation code stays empty.
        QTest::newRow("answer without row id")
            << 201 << QByteArray("{\"numero_operacao\":4}") << QStringLiteral("Falha ao gravar o material.");
        QTest::newRow("row id that is not a number")
            << 201 << QByteArray("{\"id\":\"abc\"}") << QStringLiteral("Falha ao gravar o material.");
        QTest::newRow("server refusal")
            << 409 << QByteArray("{\"message\":\"Material bloqueado para saída.\"}")
            << QStringLiteral("Material bloqueado para saída.");
    }
    void failedAddsUseUpTheLineNumber() {
        using namespace test_carga_linhas_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        serveDraft();
        truck();
        waitHeader();
        server().onJson("POST", kRascunho + "/77/itens", status, answer);
        pick(0);
        await(m_c->adicionarItem());
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(s().itens.isEmpty());
        QVERIFY(!s().codigoOperacao());
        QCOMPARE(s().materialTexto, s().materiais[0].displayLabel());  // kept for a retry
        server().onJson("POST", kRascunho + "/77/itens", 201, R"({"id":502})");
        // No new pick is needed, because the failed add left the entry filled in.
        await(m_c->adicionarItem());
        QCOMPARE(s().itens.size(), 1);
        // The first attempt took l1 although it added nothing. The retry gets l2, so a key that
        // has been sent once is not used again for another attempt.
        QCOMPARE(s().itens[0].linhaKey, QStringLiteral("l2"));
        const auto adds = to("POST", kRascunho + "/77/itens");
        QCOMPARE(body(adds.last())["linha_key"].get<std::string>(), std::string("l2"));
    }

    void aDraftThatCannotStartIsReported_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // An empty text is treated as no group id at all, even though the status reports success.
        QTest::newRow("no group id") << 201 << QByteArray("{\"operacao_grupo_id\":\"\"}")
                                     << QStringLiteral("Não foi possível iniciar o rascunho.");
        QTest::newRow("refused") << 400 << QByteArray("{\"message\":\"Caminhão em outra operação.\"}")
                                 << QStringLiteral("Caminhão em outra operação.");
    }
    void aDraftThatCannotStartIsReported() {
        using namespace test_carga_linhas_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        // The truck's own header write fails first; the line then tries again.
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"ABC1D23"})"));
        server().onJson("POST", kRascunho, status, answer);
        waitHeader();
        // The header write's own failure is not what is tested, so its message and request are
        // dropped before the line is added.
        m_messages.clear();
        server().clear();
        pick(0);
        await(m_c->adicionarItem());
        QCOMPARE(m_messages, QStringList{message});
        // The line must make a new attempt to create the draft, exactly one, and must not be
        // posted when that attempt fails too.
        QCOMPARE(to("POST", kRascunho).size(), 1);
        QVERIFY(to("POST", kRascunho + "/77/itens").isEmpty());
        QVERIFY(s().itens.isEmpty());
    }

    void removal_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("removed") << 200 << QByteArray("{}") << QString();
        // The body has no message, so the controller's own text is shown. In the 409 row the
        // server's text takes its place.
        QTest::newRow("not removed") << 404 << QByteArray("{}")
                                     << QStringLiteral("Não foi possível remover o material.");
        QTest::newRow("refused") << 409 << QByteArray("{\"message\":\"Linha já registrada.\"}")
                                 << QStringLiteral("Linha já registrada.");
    }
    void removal() {
        using namespace test_carga_linhas_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        oneLine();
        server().onJson("DELETE", kSaidas + "/501", status, answer);
        // The load has one line, so index 5 is out of range and must be ignored before any request
        // is built.
        await(m_c->removerItem(5));  // outside the list: nothing
        QVERIFY(server().requests.isEmpty());
        await(m_c->removerItem(0));
        const auto deletes = to("DELETE", kSaidas + "/501");
        QCOMPARE(deletes.size(), 1);
        // The device id travels in the query string here, unlike in POST and PATCH, where it is
        // part of the body.
        QCOMPARE(deletes[0].query.queryItemValue("dispositivo_id"), QStringLiteral("pc-1"));
        // The line leaves the list only after the server has agreed; on a failure it stays, so the
        // list keeps matching the server.
        QCOMPARE(s().itens.size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void packagingDialog_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<qint64>("item");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("message");
        const QString incompleta = QStringLiteral("Informe embalagem e quantidade.");
        QTest::newRow("cancelled") << false << qint64(10) << "2" << QString();
        QTest::newRow("no item") << true << qint64(0) << "2" << incompleta;
        // Item 99 is a valid number but not among those offered, so it counts as no choice.
        QTest::newRow("item not offered") << true << qint64(99) << "2" << incompleta;
        QTest::newRow("zero") << true << qint64(10) << "0" << incompleta;
        QTest::newRow("negative") << true << qint64(10) << "-1" << incompleta;
        QTest::newRow("garbage") << true << qint64(10) << "dois" << incompleta;
    }
    void packagingDialog() {
        QFETCH(bool, answered);
        QFETCH(qint64, item);
        QFETCH(QString, quantidade);
        QFETCH(QString, message);
        m_c->update([](EntradaSaidaCargaTabState& st) {
            st.embalagens = {test_carga_linhas_detail::embalagem(10, "Bag", 5)};
        });
        // Item 0 in the table is turned into an empty choice, which is how the "no item" row
        // confirms without selecting.
        if (answered)
            m_escolha = EntradaSaidaCargaTabController::EmbalagemEscolha{
                item > 0 ? std::optional<qint64>(item) : std::nullopt, quantidade};
        // The starting quantity of 2.4 is shown rounded as "2", while the preselected item 10 is
        // passed on unchanged.
        const auto result = await(m_c->dialogSelecionarEmbalagem(QStringLiteral("Carga inteira"), 10, 2.4));
        QVERIFY(!result);
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("Carga inteira|1|10|2")});
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void packagingDialogResult() {
        using namespace test_carga_linhas_detail;
        m_c->update([](EntradaSaidaCargaTabState& st) {
            // A balance of 2.6 is shown as "saldo 3": the label rounds to whole units while the
            // stored value keeps its fraction.
            st.embalagens = {embalagem(10, "Bag", 5), embalagem(11, nullptr, 2.6)};
        });
        QCOMPARE(EntradaSaidaCargaTabController::rotuloEmbalagem(s().embalagens[0]),
                 QStringLiteral("Bag (saldo 5)"));
        QCOMPARE(EntradaSaidaCargaTabController::rotuloEmbalagem(s().embalagens[1]),
                 QStringLiteral("Item 11 (saldo 3)"));
        // Blanks are trimmed and the comma is read as a decimal mark, so " 1,5 " becomes 1.5. A
        // fraction is accepted here although the dialog starts from whole numbers.
        m_escolha = EntradaSaidaCargaTabController::EmbalagemEscolha{11, QStringLiteral(" 1,5 ")};
        const auto result = await(m_c->dialogSelecionarEmbalagem(QStringLiteral("Carga inteira"), {}, {}));
        QVERIFY(result);
        QCOMPARE(keys(result->json()), (QStringList{"embalagem_item_id", "embalagem_nome", "embalagem_qtd"}));
        QCOMPARE(result->json()["embalagem_item_id"].get<qint64>(), 11);
        // The key is present with a null value, not left out. The "Item 11" label is for display
        // and must not be sent as a name.
        QVERIFY(result->json()["embalagem_nome"].is_null());
        QCOMPARE(result->json()["embalagem_qtd"].get<double>(), 1.5);
        // Without a preselection the quantity starts at 1.
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("Carga inteira|2|-|1")});
    }

    void noPackagingWithBalanceOpensNoDialog() {
        // A valid answer is prepared on purpose: if the dialog did open, the result would no
        // longer be empty and the test would fail.
        m_escolha = EntradaSaidaCargaTabController::EmbalagemEscolha{10, QStringLiteral("1")};
        QVERIFY(!await(m_c->dialogSelecionarEmbalagem(QStringLiteral("x"), {}, {})));
        QVERIFY(m_dialogs.isEmpty());
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("Nenhuma embalagem com saldo em Embalagens e Logística. "
                                            "Cadastre e dê entrada em Suprimentos.")});
    }

    void linePackagingIsWrittenWithTheDevice() {
        using namespace test_carga_linhas_detail;
        oneLine();
        m_c->update([](EntradaSaidaCargaTabState& st) { st.embalagens = {embalagem(10, "Bag", 5)}; });
        server().onJson("PATCH", kSaidas + "/501", 200, R"({"ok":true})");
        m_escolha = EntradaSaidaCargaTabController::EmbalagemEscolha{10, QStringLiteral("3")};
        const QString key = s().itens[0].linhaKey;
        QCOMPARE(EntradaSaidaCargaTabController::textoEmbalagemLinha(s().itens[0]),
                 QStringLiteral("Bags/pallets (opcional)"));
        // Runs the whole path: the dialog's choice, the PATCH with the device fields added after
        // the packaging fields, and only then the change to the line.
        await(m_c->escolherEmbalagemLinha(key));
        const auto patches = to("PATCH", kSaidas + "/501");
        QCOMPARE(patches.size(), 1);
        const Json b = body(patches[0]);
        QCOMPARE(keys(b), (QStringList{"embalagem_item_id", "embalagem_nome", "embalagem_qtd",
                                       "dispositivo_id", "dispositivo_nome"}));
        QCOMPARE(s().itens[0].embalagemItemId.value_or(0), 10);
        QCOMPARE(s().itens[0].embalagemQtd.value_or(0), 3.0);
        QCOMPARE(EntradaSaidaCargaTabController::textoEmbalagemLinha(s().itens[0]), QStringLiteral("3 Bag"));
        // A line without packaging opens the dialog with nothing chosen and one unit.
        QCOMPARE(m_dialogs.last(), s().itens[0].rotuloLinha + QStringLiteral("|1|-|1"));

        // A refusal leaves the line as it was.
        server().onJson("PATCH", kSaidas + "/501", 422, R"({"error":"Saldo insuficiente."})");
        // The quantity of 9 is above the balance of 5, yet the PATCH is expected to go out: the
        // server is the one that refuses it. The line keeps its 3.
        m_escolha = EntradaSaidaCargaTabController::EmbalagemEscolha{10, QStringLiteral("9")};
        await(m_c->escolherEmbalagemLinha(key));
        // Editing again starts from what the line holds.
        QCOMPARE(m_dialogs.last(), s().itens[0].rotuloLinha + QStringLiteral("|1|10|3"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Saldo insuficiente.")});
        QCOMPARE(s().itens[0].embalagemQtd.value_or(0), 3.0);
    }

    // Item and name alone don't count as packaging. Without a quantity above zero, the line shows
    // the same text as one where nothing was chosen.
    void aZeroPackagingQuantityIsNoPackaging() {
        ItemCargaRascunho item;
        item.embalagemItemId = 10;
        item.embalagemNome = QStringLiteral("Bag");
        item.embalagemQtd = 0.0;
        QCOMPARE(EntradaSaidaCargaTabController::textoEmbalagemLinha(item),
                 QStringLiteral("Bags/pallets (opcional)"));
    }

    void deviceWithoutHostName() {
        using namespace test_carga_linhas_detail;
        // A name of blanks is treated as no name. Setting it after make() is early enough, because
        // the lambda reads it when called.
        m_hostName = QStringLiteral("   ");
        serveDraft();
        server().onJson("POST", kRascunho + "/77/itens", 201, R"({"id":501})");
        truck();
        waitHeader();
        pick(0);
        await(m_c->adicionarItem());
        for (const auto& r : m_fx->server.requests) {
            // Only these methods carry a body with the device fields; anything else would have no
            // such JSON to parse.
            if (r.method != "POST" && r.method != "PATCH") continue;
            const Json b = body(r);
            QCOMPARE(b["dispositivo_id"].get<std::string>(), std::string("pc-1"));
            QVERIFY(!b.contains("dispositivo_nome"));
        }
        const JsonObject identidade = await(m_c->identidadeDispositivo());
        // Checks the shared identity object directly as well: the device name is absent, not
        // empty.
        QCOMPARE(keys(identidade.json()), QStringList{"dispositivo_id"});
    }

    void aDateChangeReachesOnlyLaterLines() {
        using namespace test_carga_linhas_detail;
        oneLine();
        server().onJson("POST", kRascunho + "/77/itens", 201, R"({"id":502})");
        // The last second of the year shows that the time is cut to the minute and not rounded,
        // since rounding would move the line into the next year.
        m_c->setInicio(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
        pick(1);
        await(m_c->adicionarItem());
        const auto adds = to("POST", kRascunho + "/77/itens");
        QCOMPARE(adds.size(), 1);
        QCOMPARE(body(adds[0])["saida_em"].get<std::string>(), std::string("2025-12-31T23:59:00.000"));
        // Nothing else was sent for the date itself.
        QCOMPARE(server().requests.size(), 1);
    }

    void summaryValues_data() {
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("dono");
        QTest::addColumn<QString>("rotulo");
        // The owner is filled in, yet a blank plate reduces the label to a dash: the plate decides
        // first.
        QTest::newRow("no plate") << " "
                                  << "CLIENTE"
                                  << "Ana"
                                  << "—";
        QTest::newRow("company by default") << "ABC1D23"
                                            << ""
                                            << ""
                                            << "ABC1D23 · Empresa";
        // Type and name are trimmed and the type is matched regardless of case, so " cliente "
        // works like "CLIENTE".
        QTest::newRow("client's truck") << "ABC1D23"
                                        << " cliente "
                                        << " Metais Sul "
                                        << "ABC1D23 · Cliente (Metais Sul)";
        QTest::newRow("client's truck without name") << "ABC1D23"
                                                     << "CLIENTE"
                                                     << ""
                                                     << "ABC1D23 · Cliente";
    }
    void summaryValues() {
        QFETCH(QString, placa);
        QFETCH(QString, tipo);
        QFETCH(QString, dono);
        QFETCH(QString, rotulo);
        EntradaSaidaCargaTabState st;
        st.placa = placa;
        // An empty column leaves the field as it was constructed, so these rows test an owner that
        // was never set and not one set to empty text.
        if (!tipo.isEmpty()) st.proprietarioTipo = tipo;
        if (!dono.isEmpty()) st.proprietarioClienteNome = dono;
        QCOMPARE(st.rotuloCaminhaoCard(), rotulo);
    }

    void weightTexts() {
        ItemCargaRascunho a;
        a.pesado = true;
        a.pesoEmKg = 1234.5;
        ItemCargaRascunho b;
        b.pesado = true;
        b.pesoEmKg = 12.0;
        // Left as constructed, without a weight: it adds nothing to the total, so 1234.5 and 12
        // give 1246.5, and its text says so instead of showing zero.
        ItemCargaRascunho c;
        EntradaSaidaCargaTabState st;
        st.itens = {a, b, c};
        QCOMPARE(st.pesoTotalItens(), 1246.5);
        // The point groups thousands and the comma marks decimals, and a weight without a fraction
        // is shown without one: 12.0 becomes "12 kg".
        QCOMPARE(EntradaSaidaCargaTabController::textoPesoLinha(a), QStringLiteral("1.234,5 kg"));
        QCOMPARE(EntradaSaidaCargaTabController::textoPesoLinha(b), QStringLiteral("12 kg"));
        QCOMPARE(EntradaSaidaCargaTabController::textoPesoLinha(c), QStringLiteral("sem peso"));
    }
};

VK_TEST_CLASS(EntradaSaidaCargaLinhasTest)
#include "test_entrada_saida_carga_linhas.moc"
