/*
 * Drives the truck and driver register controllers against a fake server and checks the requests
 * sent, the messages shown and the resulting fields. Each test sets the server's answers, fills
 * fields through setCampo and awaits one controller action. The dialog side is replaced by
 * callbacks that record messages and pickers and answer from members such as m_tipo, m_choices and
 * m_open, so these must be set before the action starts. Fixture and controller are built anew for
 * each test and each data row.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/controller/motorista_cadastro_controller.h"
#include "presentation/features/sales/controller/caminhao_cadastro_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_caminhao_cadastro_detail {
using Campo = CaminhaoCadastroController::Campo;
const QString kCaminhoes = QStringLiteral("/api/balanceiro/caminhoes");
// Ends with a slash because the plate is appended directly; the price table path below has none,
// since its continuations bring their own.
const QString kPlaca = QStringLiteral("/api/balanceiro/veiculos/consulta-placa/");
const QString kFipe = QStringLiteral("/api/balanceiro/veiculos/fipe/marcas");
}  // namespace test_caminhao_cadastro_detail

// The truck register dialog's save and vehicle lookup, and the driver register's save, against
// a fake company server over loopback.
class CaminhaoCadastroControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Works on the fixture's data source, so it is declared after the fixture and is destroyed
    // before it.
    std::unique_ptr<CaminhaoCadastroController> m_c;
    QStringList m_messages;
    // The answer to the vehicle type question; no value means that the user cancelled.
    std::optional<QString> m_tipo;
    QStringList m_pickerTitles;
    QList<int> m_pickerPages;
    // Index chosen in each picker in turn (-1: nothing).
    QList<int> m_choices;
    // What the controller hears when it asks whether the dialog is still there.
    bool m_open = true;

    // Called by init for a new truck, and again by tests that edit one; the second call replaces
    // the controller together with its callbacks.
    void make(std::optional<JsonObject> existente = std::nullopt) {
        m_c = std::make_unique<CaminhaoCadastroController>(*m_fx->dataSource, std::move(existente));
        CaminhaoCadastroController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages.append(t); };
        ui.escolherTipoFipe = [this]() -> QCoro::Task<std::optional<QString>> { co_return m_tipo; };
        ui.pickJson = [this](CargaPicker<JsonObject> p) -> QCoro::Task<std::optional<JsonObject>> {
            // Title and page size are noted before the load, so a picker whose list fails or is
            // empty is recorded too.
            m_pickerTitles.append(p.title);
            m_pickerPages.append(p.pageSize);
            // A failed load is treated as an empty list here, and then no index fits and nothing
            // is chosen.
            const QList<JsonObject> items = (co_await p.first()).valueOr({});
            // A choice is used up by each picker that opens, whether or not it matches an item.
            // When the list runs out, further pickers count as cancelled.
            const int i = m_choices.isEmpty() ? -1 : m_choices.takeFirst();
            if (i < 0 || i >= items.size()) co_return std::nullopt;
            co_return items[i];
        };
        ui.isOpen = [this] { return m_open; };
        m_c->setUi(std::move(ui));
    }
    test::FakeApiServer& server() { return m_fx->server; }
    const CaminhaoCadastroState& s() const { return m_c->state(); }
    // Sets up the three price table stages. For each argument 0 answers an empty list, 1 a single
    // item and 2 a status 500. The paths of the later stages contain the codes given by the
    // earlier ones, 21 for the brand and 5940 for the model, so a wrong code would reach no
    // prepared answer.
    void serveFipe(int marcas, int modelos, int anos) {
        using namespace test_caminhao_cadastro_detail;
        auto answer = [](int status, const char* items) {
            // Runs later, when the request arrives. Keeping the bare pointer is fine because the
            // callers pass string literals, which live as long as the program.
            return [status, items](const test::RecordedRequest&) {
                return test::FakeResponse::guessed(status, QByteArray("{\"items\":") + items + "}");
            };
        };
        server().on("GET", kFipe,
                    marcas == 2 ? answer(500, "[]")
                                : answer(200, marcas ? R"([{"codigo":21,"nome":"Volvo"}])" : "[]"));
        server().on("GET", kFipe + "/21/modelos",
                    modelos == 2 ? answer(500, "[]")
                                 : answer(200, modelos ? R"([{"codigo":"5940","nome":"FH 540"}])" : "[]"));
        server().on(
            "GET", kFipe + "/21/modelos/5940/anos",
            anos == 2
                ? answer(500, "[]")
                : answer(200, anos ? R"([{"codigo":"2019-3","nome":"2019 Diesel","ano":"2019"}])" : "[]"));
    }

  private Q_SLOTS:
    // Qt Test uses one object for all tests, so every member must be put back here or a choice or
    // message would leak into the next data row.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_messages.clear();
        m_tipo.reset();
        m_pickerTitles.clear();
        m_pickerPages.clear();
        m_choices.clear();
        m_open = true;
        // Comes after the fixture, whose data source it dereferences.
        make();
    }
    void cleanup() {
        // The controller goes first, as it refers to the data source inside the fixture.
        m_c.reset();
        m_fx.reset();
    }

    // Stored values are brought into field form: the plate loses its dash and becomes upper case,
    // the owner type is trimmed and upper case, numbers become text and null becomes an empty
    // text.
    void fieldsOfAnExistingTruck() {
        make(JsonObject::parse(
            R"({"id":"5","placa":"abc-1d23","proprietario_tipo":" cliente ","cliente_nome":"Joao",)"
            R"("ano":2014,"capacidade_kg":14500.5,"marca":null})"));
        QVERIFY(s().editando);
        QCOMPARE(s().placa, QStringLiteral("ABC1D23"));
        QCOMPARE(s().proprietarioTipo, QStringLiteral("CLIENTE"));
        QCOMPARE(s().ano, QStringLiteral("2014"));
        QCOMPARE(s().capacidadeKg, QStringLiteral("14500.5"));
        QCOMPARE(s().marca, QString());
    }

    // Saving looks the plate up first. A truck already registered is handed back as the result and
    // closes the dialog, with no POST.
    void savingANewTruckWhosePlateExistsReturnsIt() {
        using namespace test_caminhao_cadastro_detail;
        server().onJson("GET", kCaminhoes, 200, R"({"items":[{"id":3,"placa":"ABC1D23"}]})");
        m_c->setCampo(Campo::placa, QStringLiteral("abc-1d23"));
        const auto saved = await(m_c->salvar());
        QVERIFY(saved.fechar);
        QCOMPARE(saved.caminhao->integer("id"), qint64(3));
        QVERIFY(server().requestsTo("POST", kCaminhoes).isEmpty());
        // The search uses the normalised plate, not the text as typed.
        QCOMPARE(server().requestsTo("GET", kCaminhoes)[0].query.queryItemValue("q"),
                 QStringLiteral("ABC1D23"));
    }

    // Without the register read, no truck is made for the plate (it may be there already).
    void anUnreadRegisterCreatesNoTruck_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void anUnreadRegisterCreatesNoTruck() {
        using namespace test_caminhao_cadastro_detail;
        QFETCH(int, status);
        server().onJson("GET", kCaminhoes, status, R"({"error":"x"})");
        // A creation would succeed here, so the missing POST shows that the controller itself
        // stopped after the failed read.
        server().onJson("POST", kCaminhoes, 201, R"({"item":{"id":9,"placa":"ABC1D23"}})");
        m_c->setCampo(Campo::placa, QStringLiteral("ABC1D23"));
        const auto saved = await(m_c->salvar());
        QVERIFY(!saved.fechar);
        QVERIFY(server().requestsTo("POST", kCaminhoes).isEmpty());
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("Não foi possível consultar os caminhões. Tente novamente.")});
    }

    // Walks one controller through a series of refused saves to an accepted one. Fields keep their
    // values between the steps, so the order matters.
    void saveBodyAndOwner() {
        using namespace test_caminhao_cadastro_detail;
        server().onJson("GET", kCaminhoes, 200, R"({"items":[]})");
        server().onJson("POST", kCaminhoes, 201, R"({"item":{"id":9,"placa":"XYZ9A88"}})");
        m_c->setCampo(Campo::placa, QStringLiteral(" xyz-9a88"));
        m_c->setProprietarioTipo(QStringLiteral("cliente"));
        // With the owner type set to client, a client name is required.
        QVERIFY(!await(m_c->salvar()).fechar);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Informe o cliente dono do caminhão.")});
        m_c->setCampo(Campo::clienteDono, QStringLiteral(" Joao "));
        m_c->setProprietarioTipo(std::nullopt);  // back to the company: no owner name is sent
        // A description of blanks is left out of the body instead of being sent empty.
        m_c->setCampo(Campo::descricao, QStringLiteral("  "));
        // A year or a capacity that does not read is told and nothing is sent.
        m_messages.clear();
        m_c->setCampo(Campo::ano, QStringLiteral("20x4"));
        QVERIFY(!await(m_c->salvar()).fechar);
        // The year is cleared so that the next save gets as far as the capacity, whose unit makes
        // it unreadable.
        m_c->setCampo(Campo::ano, QString());
        m_c->setCampo(Campo::capacidadeKg, QStringLiteral("14,5 t"));
        QVERIFY(!await(m_c->salvar()).fechar);
        QCOMPARE(m_messages, (QStringList{QStringLiteral("Ano inválido: informe só o número, como 2015."),
                                          QStringLiteral("Capacidade inválida: informe só o número em kg, "
                                                         "como 14.500.")}));
        QVERIFY(server().requestsTo("POST", kCaminhoes).isEmpty());
        // The comma is the decimal mark, so "14,5" is sent as the number 14.5.
        m_c->setCampo(Campo::capacidadeKg, QStringLiteral("14,5"));
        const auto saved = await(m_c->salvar());
        QVERIFY(saved.fechar);
        QCOMPARE(saved.caminhao->integer("id"), qint64(9));
        // Compared as exact bytes, so an extra member would fail the test as well: no year, no
        // client name and no description may appear.
        QCOMPARE(server().requestsTo("POST", kCaminhoes)[0].body,
                 QByteArray(R"({"placa":"XYZ9A88","proprietario_tipo":"EMPRESA","capacidade_kg":14.5})"));
        // A blank plate saves nothing.
        m_c->setCampo(Campo::placa, QStringLiteral(" - "));
        // A lone dash normalises to an empty plate, and the POST count stays at the one from the
        // save before.
        QVERIFY(!await(m_c->salvar()).fechar);
        QCOMPARE(server().requestsTo("POST", kCaminhoes).size(), 1);
    }

    // Covers a plate that gets registered between the lookup and the creation: the first search
    // finds nothing, the POST is refused with 409, and a second search returns truck 4. The user
    // sees no message, as the save ends like a normal one.
    void aPlateTheServerSaysExistsIsFoundAgain() {
        using namespace test_caminhao_cadastro_detail;
        int lookups = 0;
        server().on("GET", kCaminhoes, [&lookups](const test::RecordedRequest&) {
            ++lookups;
            return test::FakeResponse::json(
                200, lookups == 1 ? R"({"items":[]})" : R"({"items":[{"id":4,"placa":"ABC1D23"}]})");
        });
        server().onJson("POST", kCaminhoes, 409, R"({"message":"Placa já existe no cadastro."})");
        m_c->setCampo(Campo::placa, QStringLiteral("ABC1D23"));
        const auto saved = await(m_c->salvar());
        QVERIFY(saved.fechar);
        QCOMPARE(saved.caminhao->integer("id"), qint64(4));
        QVERIFY(m_messages.isEmpty());
        // Any other refusal is shown and the dialog stays.
        server().onJson("POST", kCaminhoes, 400, R"({"message":"Capacidade inválida."})");
        // Restarts the count so that the next save finds an empty register again; otherwise truck
        // 4 would be found at once and the POST with its 400 would not happen.
        lookups = 0;
        const auto refused = await(m_c->salvar());
        QVERIFY(!refused.fechar);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Capacidade inválida.")});
    }

    void editingSendsAnUpdate() {
        using namespace test_caminhao_cadastro_detail;
        // The id arrives as text and still ends up in the path of the update, /5.
        make(JsonObject::parse(R"({"id":"5","placa":"ABC1D23"})"));
        server().onJson("PATCH", kCaminhoes + "/5", 202, "{}");
        const auto saved = await(m_c->salvar());
        QVERIFY(saved.fechar);  // the server gave nothing: the dialog closes empty
        QVERIFY(!saved.caminhao);
    }

    // A plate already in the register is announced, but the lookup goes on and fills the fields.
    // The brand found replaces the old one, while a description that the user typed is kept.
    void lookupFillsTheFields() {
        using namespace test_caminhao_cadastro_detail;
        server().onJson("GET", kCaminhoes, 200, R"({"items":[{"id":3,"placa":"ABC1D23"}]})");
        server().onJson(
            "GET", kPlaca + "ABC1D23", 200,
            R"({"item":{"marca":" Volvo ","modelo":"FH","ano":"2019/2020","tipo_veiculo":"Caminhão",)"
            R"("descricao":"Cavalo","capacidade_kg":30000}})");
        m_c->setCampo(Campo::placa, QStringLiteral("abc-1d23"));
        m_c->setCampo(Campo::descricao, QStringLiteral("Meu texto"));
        m_c->setCampo(Campo::marca, QStringLiteral("Antiga"));
        await(m_c->buscarDados());
        QCOMPARE(
            m_messages,
            (QStringList{QStringLiteral("Placa ABC1D23 já está no cadastro. Use a lista ou edite o item."),
                         QStringLiteral("Dados do veículo preenchidos.")}));
        QCOMPARE(s().marca, QStringLiteral("Volvo"));
        // From the range "2019/2020" the first year is taken.
        QCOMPARE(s().ano, QStringLiteral("2019"));
        QCOMPARE(s().descricao, QStringLiteral("Meu texto"));
        QCOMPARE(s().capacidadeKg, QStringLiteral("30000"));
        // The busy flag must be down again once the lookup ends.
        QVERIFY(!s().ocupado);
    }

    // "Buscar dados" over a register that could not be read: the failure is said and nothing is
    // filled in for a truck that may already be registered; the plate lookup is not even asked.
    void lookupOverAnUnreadRegister_data() {
        QTest::addColumn<int>("status");
        // Adds the rows for the status column declared just above, so the column has to exist
        // first.
        test::addReadRows();
    }
    void lookupOverAnUnreadRegister() {
        using namespace test_caminhao_cadastro_detail;
        QFETCH(int, status);
        test::FakeClock clock;
        // One handler serves both kinds of row: kAnswered gives an empty register, any other
        // status the matching failure.
        server().on("GET", kCaminhoes, [status](const test::RecordedRequest&) {
            if (status == test::kAnswered) return test::FakeResponse::json(200, R"({"items":[]})");
            return test::failingAnswer(status);
        });
        // The plate would be answered with a brand, so an empty brand after a failed read shows
        // that the controller stopped before this step.
        server().onJson("GET", kPlaca + "ABC1D23", 200, R"({"item":{"marca":"Volvo","modelo":"FH"}})");
        m_c->setCampo(Campo::placa, QStringLiteral("ABC1D23"));
        // Started without awaiting, because finishAfterTimeOuts has to work the fake clock while
        // the lookup is still running.
        auto run = test::startTask(test::finished(QCoro::Task<void>(m_c->buscarDados())));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return run->done; },
            [&] { return int(server().requestsTo("GET", kCaminhoes).size()); }, status));
        // Checked before the rows part ways, as the busy flag must be released after success and
        // failure alike.
        QVERIFY(!s().ocupado);
        if (status == test::kAnswered) {
            QCOMPARE(m_messages, QStringList{QStringLiteral("Dados do veículo preenchidos.")});
            QCOMPARE(s().marca, QStringLiteral("Volvo"));
            return;
        }
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("Não foi possível consultar os caminhões. Tente novamente.")});
        QVERIFY(s().marca.isEmpty());
        QVERIFY(server().requestsTo("GET", kPlaca + "ABC1D23").isEmpty());
    }

    // Without the dash only five characters remain, too few for a plate. The refusal comes before
    // any request, even the one to the register.
    void aShortPlateIsNotLookedUp() {
        using namespace test_caminhao_cadastro_detail;
        m_c->setCampo(Campo::placa, QStringLiteral("abc-12"));
        await(m_c->buscarDados());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Informe a placa antes de buscar.")});
        QVERIFY(server().requests.isEmpty());
    }

    // Each row ends the price table walk at another stage: type, brand, model, year. The fields
    // are written at the end of the walk, so a stop before that leaves the model empty and the
    // year at 1999.
    void lookupThenPriceTable_data() {
        QTest::addColumn<QString>("tipo");  // empty: cancelled
        QTest::addColumn<int>("marcas");    // 0 empty, 1 one, 2 failure
        QTest::addColumn<int>("modelos");
        QTest::addColumn<int>("anos");
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("modelo");  // the model field afterwards
        QTest::addColumn<QString>("ano");
        QTest::newRow("type cancelled") << "" << 1 << 1 << 1 << QList<int>{} << ""
                                        << ""
                                        << "1999";
        QTest::newRow("no brands") << "caminhoes" << 0 << 1 << 1 << QList<int>{}
                                   << "Nenhuma marca FIPE retornada."
                                   << ""
                                   << "1999";
        QTest::newRow("brands fail") << "caminhoes" << 2 << 1 << 1 << QList<int>{}
                                     << "Nao foi possivel falar com o sistema. Tente de novo."
                                     << ""
                                     << "1999";
        QTest::newRow("brand not chosen") << "caminhoes" << 1 << 1 << 1 << QList<int>{-1} << ""
                                          << ""
                                          << "1999";
        QTest::newRow("no models") << "caminhoes" << 1 << 0 << 1 << QList<int>{0}
                                   << "Nenhum modelo FIPE para Volvo."
                                   << ""
                                   << "1999";
        QTest::newRow("model not chosen") << "carros" << 1 << 1 << 1 << QList<int>{0, -1} << ""
                                          << ""
                                          << "1999";
        // An empty year list is no failure: brand and model are filled in and the year typed
        // before stays. Compare the two rows below, where a failed list or an unanswered year
        // picker fills nothing.
        QTest::newRow("no years keeps the year") << "caminhoes" << 1 << 1 << 0 << QList<int>{0, 0} << ""
                                                 << "FH 540"
                                                 << "1999";
        QTest::newRow("years fail") << "caminhoes" << 1 << 1 << 2 << QList<int>{0, 0}
                                    << "Nao foi possivel falar com o sistema. Tente de novo."
                                    << ""
                                    << "1999";
        QTest::newRow("year not chosen") << "caminhoes" << 1 << 1 << 1 << QList<int>{0, 0, -1} << ""
                                         << ""
                                         << "1999";
        QTest::newRow("every stage") << "caminhoes" << 1 << 1 << 1 << QList<int>{0, 0, 0} << ""
                                     << "FH 540"
                                     << "2019";
    }
    void lookupThenPriceTable() {
        using namespace test_caminhao_cadastro_detail;
        QFETCH(QString, tipo);
        QFETCH(int, marcas);
        QFETCH(int, modelos);
        QFETCH(int, anos);
        QFETCH(QList<int>, choices);
        QFETCH(QString, message);
        QFETCH(QString, modelo);
        QFETCH(QString, ano);
        server().onJson("GET", kCaminhoes, 200, R"({"items":[]})");
        // The plate service fails but suggests the price table, and that flag starts the walk. The
        // leading "Exception: " is cut off before the message is shown, as the expected text below
        // has it.
        server().onJson("GET", kPlaca + "ABC1D23", 503,
                        R"({"message":"Exception: Consulta por placa indisponível.","fipe_sugerida":true})");
        serveFipe(marcas, modelos, anos);
        // An empty type leaves m_tipo without a value, which is how the callback reports a cancel.
        if (!tipo.isEmpty()) m_tipo = tipo;
        m_choices = choices;
        m_c->setCampo(Campo::placa, QStringLiteral("ABC1D23"));
        // A year set beforehand makes it visible whether the walk overwrote it.
        m_c->setCampo(Campo::ano, QStringLiteral("1999"));
        await(m_c->buscarDados());
        QStringList expected{QStringLiteral("Consulta por placa indisponível.")};
        if (!message.isEmpty()) expected.append(message);
        QCOMPARE(m_messages, expected);
        QCOMPARE(s().modelo, modelo);
        QCOMPARE(s().ano, ano);
        // In the rows that finish, brand and description are built from the chosen names, and the
        // type "caminhoes" is shown as "Caminhão".
        if (!modelo.isEmpty()) {
            QCOMPARE(s().marca, QStringLiteral("Volvo"));
            QCOMPARE(s().tipoVeiculo, QStringLiteral("Caminhão"));
            QCOMPARE(s().descricao, QStringLiteral("Volvo FH 540"));
        }
        // The size is tested first, since reading choices[1] from a shorter list would be out of
        // range. Index 1 is the model picker, which opens after the one for the brand; its request
        // must carry the chosen vehicle type.
        if (choices.size() >= 2 && choices[1] >= 0) {
            QCOMPARE(m_pickerTitles.value(1), QStringLiteral("FIPE — modelo (Volvo)"));
            QCOMPARE(m_pickerPages.value(1), 80);
            QCOMPARE(server().requestsTo("GET", kFipe + "/21/modelos")[0].query.queryItemValue("tipo"), tipo);
        }
    }

    // The answer contains a model, but the dialog is reported closed, so neither the field nor a
    // message may change after the wait.
    void aClosedDialogStopsTheWalk() {
        using namespace test_caminhao_cadastro_detail;
        server().onJson("GET", kCaminhoes, 200, R"({"items":[]})");
        server().onJson("GET", kPlaca + "ABC1D23", 200, R"({"item":{"modelo":"FH"}})");
        m_c->setCampo(Campo::placa, QStringLiteral("ABC1D23"));
        m_open = false;
        await(m_c->buscarDadosVeiculoParaCadastro());
        QCOMPARE(s().modelo, QString());
        QVERIFY(m_messages.isEmpty());
    }

    // At most four digits are taken from the start of the digits found: "2019/2020" gives 2019,
    // and "a19b" gives just 19. Empty text stays empty.
    void yearText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("year");
        QTest::newRow("one year") << "2014"
                                  << "2014";
        QTest::newRow("model year range") << "2019/2020"
                                          << "2019";
        QTest::newRow("short digits") << "a19b"
                                      << "19";
        QTest::newRow("none") << ""
                              << "";
    }
    void yearText() {
        QFETCH(QString, text);
        QFETCH(QString, year);
        QCOMPARE(CaminhaoCadastroController::anoDoTexto(text), year);
    }

    // --- The driver register ---------------------------------------------------------------------

    void driverSave() {
        server().onJson("POST", "/api/pesagem/motoristas", 201, R"({"motorista":{"id":9,"nome":"Ana"}})");
        // Declared before both controllers because their callbacks hold a reference to it.
        QStringList messages;
        MotoristaCadastroController novo(*m_fx->dataSource, std::nullopt);
        novo.setShowMessage([&messages](const QString& t) { messages.append(t); });
        QVERIFY(!await(novo.salvar(QStringLiteral("  "), {}, {}, {})));
        QCOMPARE(messages, QStringList{QStringLiteral("Informe o nome do motorista.")});
        // A blank name is refused before anything is sent, which also makes the creation below the
        // first request in the list.
        QVERIFY(server().requests.isEmpty());
        const auto saved =
            await(novo.salvar(QStringLiteral(" Ana "), QString(), QString(), QStringLiteral(" abc1d23 ")));
        QCOMPARE(saved->id, qint64(9));
        const QJsonObject body = QJsonDocument::fromJson(server().requests[0].body).object();
        // The default plate is trimmed and turned into upper case before it is sent.
        QCOMPARE(body.value("placa_veiculo_padrao").toString(), QStringLiteral("ABC1D23"));

        MotoristaItem zeca;
        zeca.id = 12;
        zeca.nome = QStringLiteral("Zeca");
        server().onJson("PATCH", "/api/pesagem/motoristas/12", 400, R"({"message":"CPF duplicado."})");
        MotoristaCadastroController edit(*m_fx->dataSource, zeca);
        edit.setShowMessage([&messages](const QString& t) { messages.append(t); });
        QVERIFY(edit.editando());
        QVERIFY(!await(edit.salvar(QStringLiteral("Zeca"), QStringLiteral("1"), QString(), QString())));
        // A refusal with a message from the server is shown in the server's words.
        QCOMPARE(messages.last(), QStringLiteral("CPF duplicado."));
        // The saving flag is released after a refusal too.
        QVERIFY(!edit.salvando());
        // Replaces the earlier answer for this path. The body has no message, so the controller
        // falls back to its own general text.
        server().onJson("POST", "/api/pesagem/motoristas", 500, "{}");
        QVERIFY(!await(novo.salvar(QStringLiteral("Bia"), {}, {}, {})));
        QCOMPARE(messages.last(), QStringLiteral("Nao foi possivel cadastrar o motorista."));
    }
};

// As the class is declared in this source file, its moc output has to be included below.
VK_TEST_CLASS(CaminhaoCadastroControllerTest)
#include "test_caminhao_cadastro_controller.moc"
