/*
 * Checks address, allocation, pick-up and history logic for the caçambas sales screen: the
 * messages shown, the JSON bodies sent and the state left behind. Pure functions are called
 * directly with hand-built rows, while the controllers talk to a fake HTTP server that records
 * their requests. A test registers the server's answers first, then starts the action, waits for
 * its callback or state change, and only then reads the recorded request. Harnesses are locals of
 * the test that uses them, so requests recorded for one test are not seen by another.
 */
#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/controller/cacambas_logistica_controller.h"
#include "presentation/features/sales/controller/endereco_form_controller.h"
#include "presentation/features/sales/utils/cacambas_alocacao.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "services/geo/public_geo_client.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace cacambas_logistica_test_detail {

JsonObject obj(const Json& j) {
    return JsonObject(j);
}

// Parsing the body lets a test check that a key is absent, which matters here as much as the
// values: several writes must leave unset fields out.
Json bodyOf(const RecordedRequest& r) {
    return parseJson(r.body);
}

// The street is padded with blanks, the state is in lower case and a complement is present, so
// this one answer exercises trimming, upper-casing and the complement rule.
Json viaCep() {
    Json j = Json::object();
    j["logradouro"] = " Rua XV de Novembro ";
    j["bairro"] = "Centro";
    j["localidade"] = "Curitiba";
    j["uf"] = "pr";
    j["complemento"] = "lado ímpar";
    return j;
}

// A form on a fake ViaCEP (the geocoders' base addresses point at the fixture's server).
struct FormHarness {
    // The store is reset before the addresses are set, so nothing kept from an earlier test
    // survives. Both writes are awaited here, because a lookup started before they finish could
    // still use another address.
    FormHarness() {
        LocalAppConfigStore::resetForTests();
        await(geo.viaCepBaseUrl().set(server.baseUrl()));
        await(geo.nominatimBaseUrl().set(server.baseUrl()));
        geo.setLimites({8000, 12000, 0});
    }
    // The body runs before the members are destroyed, so the store is emptied while the temporary
    // home still exists, and later tests do not inherit the address of a server that is gone.
    ~FormHarness() { LocalAppConfigStore::resetForTests(); }
    // Counts every request the server got, whatever its path, so an unexpected call to a geocoder
    // would also upset the expected number.
    int lookups() const { return static_cast<int>(server.requests.size()); }
    test::TempHome home;
    test::FakeApiServer server;
    PublicGeoClient geo;
};

struct Harness {
    // Members are built in the order they are declared, not in the order of this list: fx has to
    // stay first because both controllers take its data source, and screen has to precede
    // logistica, which takes it by name.
    Harness() : screen(*fx.dataSource), logistica(*fx.dataSource, screen) { fx.signIn(); }
    test::DataSourceFixture fx;
    CacambasController screen;
    CacambasLogisticaController logistica;
};

// Runs one write to its end.
CacambaWriteOutcome run(const std::function<void(CacambasLogisticaController::Done)>& start) {
    // Stays empty until the callback delivers an outcome, which tells "no answer yet" apart from
    // an answer with ok set to false.
    std::optional<CacambaWriteOutcome> got;
    start([&](CacambaWriteOutcome o) { got = o; });
    test::waitFor([&] { return got.has_value(); });
    // If the wait ends with no callback, the caller gets a failed outcome with a text of its own,
    // so the test fails on a readable comparison instead of reading an empty optional.
    return got.value_or(CacambaWriteOutcome{false, QStringLiteral("sem resposta")});
}

// Values are Json, so a test can write the same member as a number, a text or a boolean and check
// that the code reads each form. A key given twice keeps the last value.
JsonObject linha(std::initializer_list<std::pair<const char*, Json>> members) {
    Json j = Json::object();
    for (const auto& [k, v] : members) j[k] = v;
    return JsonObject(j);
}

}  // namespace cacambas_logistica_test_detail

// Qt Test runs each private slot as a test. A slot whose name ends in _data only supplies rows,
// and the slot of the same name without the suffix then runs once for each row.
class CacambasLogisticaTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void normalizarUfBrasil_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("uf");
        QTest::newRow("lower-case code") << "sp"
                                         << "SP";
        // Cutting the text to two letters would give "SÃ", so this row passes only if the full
        // name is looked up.
        QTest::newRow("name with accent") << "São Paulo"
                                          << "SP";
        QTest::newRow("long name") << "Rio Grande do Sul"
                                   << "RS";
        QTest::newRow("Pará") << "Pará"
                              << "PA";
        // Pará and Paraíba begin alike. A two-letter cut would give PA for both, so the PB
        // expected here proves that the whole name is compared.
        QTest::newRow("Paraíba") << "Paraíba"
                                 << "PB";
        QTest::newRow("blanks around") << "  Espírito Santo "
                                       << "ES";
        QTest::newRow("Distrito Federal") << "distrito federal"
                                          << "DF";
        // Text that matches no state is not refused: its first two letters are kept in upper case,
        // so "Xyz" gives "XY", and a single letter stays a single letter.
        QTest::newRow("unknown name") << "Xyz"
                                      << "XY";
        QTest::newRow("one letter") << "s"
                                    << "S";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalizarUfBrasil() {
        QFETCH(QString, text);
        QFETCH(QString, uf);
        QCOMPARE(cacambas::normalizarUfBrasil(text), uf);
    }

    void viaCepFillsTheFormByItsRules() {
        namespace d = cacambas_logistica_test_detail;
        // The fields start with typed values so that the three behaviours can be told apart:
        // replaced, kept, and emptied.
        cacambas::EnderecoCampos c;
        c.rua = QStringLiteral("digitada");
        c.complemento = QStringLiteral("Bloco B");
        c.numero = QStringLiteral("10");
        Json answer = d::viaCep();
        answer.erase("bairro");
        // The answer has no CEP of its own, so the field is filled from the digits passed here,
        // with the hyphen put in: 80010010 becomes 80010-010.
        cacambas::aplicarViaCep(c, d::obj(answer), QStringLiteral("80010010"));
        QCOMPARE(c.rua, QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(c.bairro, QString());  // an absent key empties the field
        QCOMPARE(c.cidade, QStringLiteral("Curitiba"));
        QCOMPARE(c.uf, QStringLiteral("PR"));
        QCOMPARE(c.complemento, QStringLiteral("Bloco B"));  // never replaces a typed one
        // The answer has no number either, yet this field is not emptied as bairro is: the house
        // number is outside what a lookup fills.
        QCOMPARE(c.numero, QStringLiteral("10"));
        QCOMPARE(c.cep, QStringLiteral("80010-010"));
        // With the complement empty, the same rule lets the answer's text in, so it is the typed
        // value that blocks it and not the field.
        c.complemento.clear();
        cacambas::aplicarViaCep(c, d::obj(d::viaCep()), QStringLiteral("80010010"));
        QCOMPARE(c.complemento, QStringLiteral("lado ímpar"));
    }

    void cepLookupStartsOnTheEighthDigitOnceAtATime() {
        namespace d = cacambas_logistica_test_detail;
        d::FormHarness h;
        // A held answer stays on the server until the test releases it, which gives time to check
        // the state while the lookup is still running.
        h.server.on("GET", "/ws/80010010/json/", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, QByteArray::fromStdString(d::viaCep().dump()));
            r.held = true;
            return r;
        });
        EnderecoFormController form(h.geo, EnderecoFormState{});
        using C = cacambas::EnderecoCampos;
        // Seven digits are one short, so the edit must neither raise the busy flag nor send a
        // request.
        form.editarCampo(&C::cep, QStringLiteral("8001001"));
        QCOMPARE(h.lookups(), 0);
        QVERIFY(!form.state().cepBuscando);
        // The hyphen does not count towards the eight digits. The busy flag is already up when the
        // edit returns, while the request reaches the server later, hence the wait on the held
        // count below.
        form.editarCampo(&C::cep, QStringLiteral("80010-010"));  // pasted with its hyphen
        QVERIFY(form.state().cepBuscando);
        QVERIFY(test::waitFor([&] { return h.server.heldCount() == 1; }));
        form.lookupCep();  // one at a time
        // Both ways of starting a lookup, the button and an edit that completes the CEP, are tried
        // while the first answer is held. The count of one shows that neither sent a second
        // request.
        form.editarCampo(&C::cep, QStringLiteral("80010010"));
        QCOMPARE(h.server.heldCount(), 1);
        h.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return !form.state().cepBuscando; }));
        QCOMPARE(form.state().campos.cidade, QStringLiteral("Curitiba"));
        QCOMPARE(form.state().campos.cep, QStringLiteral("80010-010"));
        // ultimoCep keeps the bare digits, while the field shows them with a hyphen. It is filled
        // by a lookup that succeeds and stays empty after one that fails.
        QCOMPARE(form.state().ultimoCep, QStringLiteral("80010010"));
        // The same digits typed again after a success ask nothing; the button asks anyway.
        form.editarCampo(&C::cep, QStringLiteral("80010-010"));
        QVERIFY(!form.state().cepBuscando);
        QCOMPARE(h.lookups(), 1);
        form.lookupCep();
        QVERIFY(form.state().cepBuscando);
        // Released answers stay in the held count, so the second lookup brings it to 2 and is
        // released by index 1.
        QVERIFY(test::waitFor([&] { return h.server.heldCount() == 2; }));
        h.server.releaseHeld(1);
        // Lets the second answer be handled before the form and the harness go out of scope.
        QVERIFY(test::waitFor([&] { return !form.state().cepBuscando; }));
    }

    void cepLookupFailuresShowTheirWordsAndAskAgain_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("erro");
        // This failure comes with status 200, so the status alone cannot decide whether the CEP
        // was found; the body has to be read as well.
        QTest::newRow("error flag") << 200 << QByteArray("{\"erro\":true}") << "CEP não encontrado.";
        // An empty array is valid JSON but not an object, so it passes the parser and must be
        // caught by a check on its type.
        QTest::newRow("not an object") << 200 << QByteArray("[]") << "Resposta inesperada ao consultar CEP.";
        QTest::newRow("server error") << 500 << QByteArray("{}") << "Erro ao consultar CEP.";
    }
    void cepLookupFailuresShowTheirWordsAndAskAgain() {
        namespace d = cacambas_logistica_test_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, erro);
        d::FormHarness h;
        h.server.onJson("GET", "/ws/11111111/json/", status, body);
        EnderecoFormState initial;
        initial.campos.rua = QStringLiteral("Rua digitada");
        EnderecoFormController form(h.geo, initial);
        using C = cacambas::EnderecoCampos;
        // Waiting for the flag to drop only works because the edit raises it before returning;
        // otherwise the wait below would end at once, before any answer.
        form.editarCampo(&C::cep, QStringLiteral("11111-111"));
        QVERIFY(test::waitFor([&] { return !form.state().cepBuscando; }));
        QCOMPARE(form.state().cepErro, std::optional<QString>(erro));
        // A failed lookup leaves the typed street alone, unlike a successful one, which replaces
        // it.
        QCOMPARE(form.state().campos.rua, QStringLiteral("Rua digitada"));
        QCOMPARE(form.state().ultimoCep, QString());
        // Typed again after a failure: asked again.
        form.editarCampo(&C::cep, QStringLiteral("11111-11"));
        // The edit before this one drops to seven digits, which sends nothing, so the second
        // request must come from completing the same CEP again.
        form.editarCampo(&C::cep, QStringLiteral("11111-111"));
        QVERIFY(test::waitFor([&] { return h.lookups() == 2 && !form.state().cepBuscando; }));
        // Too few digits on the button.
        form.editarCampo(&C::cep, QStringLiteral("1111"));
        // With four digits the message is there as soon as the call returns, with no wait for the
        // server.
        form.lookupCep();
        QCOMPARE(form.state().cepErro,
                 std::optional<QString>(QStringLiteral("Informe um CEP com 8 dígitos.")));
    }

    void aPinFillsTheFormAndKeepsATypedName() {
        // The number and the city are left unset, to show that what the geocoder did not find does
        // not erase what is in the form.
        EnderecoGeocodificado e;
        e.rua = QStringLiteral("Rua A");
        e.bairro = QStringLiteral("Centro");
        e.estado = QStringLiteral("Paraná");
        e.cep = QStringLiteral("80010010");
        e.enderecoCompleto = QStringLiteral("Rua A, 10, Centro, Curitiba");
        cacambas::EnderecoCampos c;
        c.numero = QStringLiteral("99");
        c.cidade = QStringLiteral("Curitiba");
        cacambas::aplicarEnderecoGeocodificadoNosControllers(c, e);
        QCOMPARE(c.rua, QStringLiteral("Rua A"));
        QCOMPARE(c.numero, QStringLiteral("99"));  // empty values leave the field alone
        // The geocoder gives the state by its full name, and the form stores the code: "Paraná"
        // becomes "PR".
        QCOMPARE(c.uf, QStringLiteral("PR"));
        QCOMPARE(c.cep, QStringLiteral("80010-010"));
        // An empty place name takes the street, not the full address. The second call below shows
        // that a name already there is kept.
        QCOMPARE(c.nomeLocal, QStringLiteral("Rua A"));
        c.nomeLocal = QStringLiteral("Obra Centro");
        // Five digits are too few for the hyphen, so the text is stored as it came; it still
        // replaces the complete CEP from the first call.
        e.cep = QStringLiteral("80010");
        cacambas::aplicarEnderecoGeocodificadoNosControllers(c, e);
        QCOMPARE(c.nomeLocal, QStringLiteral("Obra Centro"));
        QCOMPARE(c.cep, QStringLiteral("80010"));

        test::TempHome home;
        PublicGeoClient geo;
        EnderecoFormController form(geo, EnderecoFormState{});
        // The pin carries a point but no address. The coordinates are still stored, as text with
        // six decimals: -25.4284 becomes "-25.428400", which pontoInicial turns back into the same
        // point.
        form.aplicarPino(MapaPinoResultado{GeoPonto{-25.4284, -49.2733}, std::nullopt});
        QCOMPARE(form.state().campos.latitude, QStringLiteral("-25.428400"));
        QCOMPARE(cacambas::linhaCoordenadas(form.state().campos),
                 QStringLiteral("Latitude: -25.428400 · Longitude: -49.273300"));
        QCOMPARE(form.pontoInicial(), std::optional<GeoPonto>(GeoPonto{-25.4284, -49.2733}));
        // After clearing there is no starting point at all, rather than a point at 0, 0, which
        // would be a real place.
        form.limparCoordenadas();
        QCOMPARE(cacambas::linhaCoordenadas(form.state().campos),
                 QStringLiteral("Nenhuma coordenada selecionada."));
        QCOMPARE(form.pontoInicial(), std::nullopt);
    }

    void addressCreateChecksTheClientAndSendsCoordinatesOnlyWhenSet() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        h.fx.server.onJson("POST", "/api/enderecos", 201, "{\"item\":{\"id\":5}}");
        EnderecoFormState form;
        form.campos.nomeLocal = QStringLiteral(" Obra Centro ");
        form.campos.uf = QStringLiteral("Paraná");
        form.campos.cep = QStringLiteral("80010-010");
        // No client is chosen yet, so the write ends with a message before anything is sent; the
        // empty request list below confirms it.
        CacambaWriteOutcome out = d::run([&](auto done) { h.logistica.criarEndereco(form, done); });
        QCOMPARE(out.mensagem, QStringLiteral("Selecione um cliente para cadastrar o endereço."));
        QVERIFY(h.fx.server.requestsTo("POST", "/api/enderecos").isEmpty());

        form.clienteId = 7;
        form.principal = true;
        out = d::run([&](auto done) { h.logistica.criarEndereco(form, done); });
        QVERIFY(out.ok);
        QCOMPARE(out.mensagem, QStringLiteral("Endereço cadastrado com sucesso."));
        // The test posts to this path several times, so last() is needed to read the body of the
        // latest write.
        Json sent = d::bodyOf(h.fx.server.requestsTo("POST", "/api/enderecos").last());
        QCOMPARE(sent["cliente_id"].get<qint64>(), 7);
        QCOMPARE(QString::fromStdString(sent["nome_local"].get<std::string>()),
                 QStringLiteral("Obra Centro"));
        QCOMPARE(QString::fromStdString(sent["uf"].get<std::string>()), QStringLiteral("PR"));
        QVERIFY(sent["principal"].get<bool>());
        // Coordinates that were not chosen are left out of the body altogether, since a zero would
        // be taken as a position.
        QVERIFY(!sent.contains("latitude"));
        QVERIFY(!sent.contains("longitude"));

        // The form holds coordinates as text, but the body has to carry them as JSON numbers,
        // which is why they are read back as doubles.
        form.campos.latitude = QStringLiteral("-25.428400");
        form.campos.longitude = QStringLiteral("-49.273300");
        d::run([&](auto done) { h.logistica.criarEndereco(form, done); });
        sent = d::bodyOf(h.fx.server.requestsTo("POST", "/api/enderecos").last());
        QCOMPARE(sent["latitude"].get<double>(), -25.4284);
        QCOMPARE(sent["longitude"].get<double>(), -49.2733);

        // Registering the route again changes its answer. The form has a place name, so the
        // message checked below comes from translating the server's error and not from a check
        // made before sending.
        h.fx.server.onJson("POST", "/api/enderecos", 400, "{\"error\":\"nome_local ou rua e obrigatorio\"}");
        out = d::run([&](auto done) { h.logistica.criarEndereco(form, done); });
        QVERIFY(!out.ok);
        QCOMPARE(out.mensagem, QStringLiteral("Informe o nome do local ou a rua do endereço."));
    }

    void addressEditAndDelete() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        h.fx.server.onJson("PUT", "/api/enderecos/4", 200, "{\"item\":{\"id\":4}}");
        h.fx.server.onJson("DELETE", "/api/enderecos/4", 409,
                           "{\"error\":\"endereco_em_uso_alocacao_ativa\"}");
        EnderecoFormState form;
        form.campos.rua = QStringLiteral("Rua A");
        // An id of zero counts as no id, so the edit is refused with its own message.
        CacambaWriteOutcome out = d::run([&](auto done) {
            h.logistica.editarEndereco(d::linha({{"id", 0}}), form, done);
        });
        QCOMPARE(out.mensagem, QStringLiteral("Não foi possível identificar o endereço para edição."));
        // The id is text in this row and is still read as 4, otherwise the request would miss the
        // registered path.
        out = d::run([&](auto done) { h.logistica.editarEndereco(d::linha({{"id", "4"}}), form, done); });
        QCOMPARE(out.mensagem, QStringLiteral("Endereço atualizado com sucesso."));
        // Unlike creation, an edit goes through with no client chosen, and the body then leaves
        // cliente_id out.
        QVERIFY(!d::bodyOf(h.fx.server.requestsTo("PUT", "/api/enderecos/4").last()).contains("cliente_id"));

        // The server refuses with an error code, which the controller turns into a sentence
        // telling the user what to do first.
        out = d::run([&](auto done) { h.logistica.excluirEndereco(d::linha({{"id", 4}}), done); });
        QVERIFY(!out.ok);
        QCOMPARE(out.mensagem,
                 QStringLiteral("Endereço em uso por caçamba alocada. Finalize a alocação antes."));
        // The name shown when deleting is the street if there is one, and the id with a hash sign
        // if the row has nothing better.
        QCOMPARE(cacambas::rotuloExclusaoEndereco(d::linha({{"id", 4}, {"rua", "Rua A"}})),
                 QStringLiteral("Rua A"));
        QCOMPARE(cacambas::rotuloExclusaoEndereco(d::linha({{"id", 4}})), QStringLiteral("#4"));
    }

    void addressCardTexts() {
        namespace d = cacambas_logistica_test_detail;
        QCOMPARE(cacambas::tituloCardEndereco(d::linha({{"id", 1}})),
                 QStringLiteral("Endereço sem nome/rua"));
        // When complement, district and city are all missing, one placeholder stands for the
        // three, and the client is still added after it.
        QCOMPARE(cacambas::linhaCardEndereco(d::linha({{"nome_cliente", "Ana"}})),
                 QStringLiteral("Sem complemento/bairro/cidade · Cliente: Ana"));
        QCOMPARE(cacambas::tituloCardEndereco(d::linha({{"nome_local", "Obra"}, {"numero", 10}})),
                 QStringLiteral("Obra · 10"));
        // The flag may arrive as a boolean, a text or a number. True, "TRUE" and 1 count as main
        // address; other words, such as "sim", and 0 do not.
        QVERIFY(cacambas::enderecoPrincipal(d::linha({{"principal", true}})));
        QVERIFY(cacambas::enderecoPrincipal(d::linha({{"principal", "TRUE"}})));
        QVERIFY(cacambas::enderecoPrincipal(d::linha({{"principal", 1}})));
        QVERIFY(!cacambas::enderecoPrincipal(d::linha({{"principal", "sim"}})));
        QVERIFY(!cacambas::enderecoPrincipal(d::linha({{"principal", 0}})));
        // Contact ids are optional text. Only one that reads as a positive number after trimming
        // can be offered, so " 7 " becomes 7 while the missing id, "abc" and "0" are dropped.
        QList<ContactSummary> clientes = {{QStringLiteral("Ana"), QStringLiteral(" 7 ")},
                                          {QStringLiteral("Sem id"), std::nullopt},
                                          {QStringLiteral("Texto"), QStringLiteral("abc")},
                                          {QStringLiteral("Zero"), QStringLiteral("0")}};
        QCOMPARE(cacambas::clientesOferecidos(clientes),
                 (QList<QPair<qint64, QString>>{{7, QStringLiteral("Ana")}}));
    }

    void allocationDefaultsAndTheAddressClientRule() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        // The state is passed in rather than taken from the screen, so each reason for blocking
        // can be set up in turn.
        CacambasState s;
        s.cacambas = {d::linha({{"id", 1}, {"status", "alocada"}}),
                      d::linha({{"id", 2}, {"status", "manutencao"}})};
        QDateTime now(QDate(2026, 1, 15), QTime(10, 0));
        // Addresses are missing here too, but the message is about caçambas: that check comes
        // first, and the address message appears only once a caçamba is available.
        QCOMPARE(
            h.logistica.abrirAlocacao(s, now).bloqueio,
            std::optional<QString>(QStringLiteral("Não há caçambas com status disponivel para alocação.")));
        // A blank status counts as available, and the next row shows that blanks around the word
        // and its case do not matter.
        s.cacambas.append(d::linha({{"id", 3}, {"status", ""}}));
        s.cacambas.append(d::linha({{"id", 4}, {"status", " Disponivel "}}));
        QCOMPARE(h.logistica.abrirAlocacao(s, now).bloqueio,
                 std::optional<QString>(QStringLiteral("Cadastre ao menos um endereço antes de alocar.")));
        s.enderecos = {d::linha({{"id", 8}, {"cliente_id", "0"}}),
                       d::linha({{"id", "9"}, {"cliente_id", 12}})};
        const auto abertura = h.logistica.abrirAlocacao(s, now);
        QVERIFY(!abertura.bloqueio);
        // The defaults are the first available caçamba, 3 and not 1, and the first address, 8. The
        // client follows from the address, whose cliente_id of "0" means none.
        QCOMPARE(abertura.form.cacambaId, std::optional<qint64>(3));
        QCOMPARE(abertura.form.enderecoId, std::optional<qint64>(8));
        QCOMPARE(abertura.form.clienteId, std::nullopt);
        QCOMPARE(abertura.form.entrega, now);
        QCOMPARE(cacambas::cacambasDisponiveis(s.cacambas).size(), 2);
        // The address has its id as the text "9" and is still found by the number 9. An unknown id
        // and no id both give no client.
        QCOMPARE(cacambas::clienteIdDoEndereco(s.enderecos, 9), std::optional<qint64>(12));
        QCOMPARE(cacambas::clienteIdDoEndereco(s.enderecos, 99), std::nullopt);
        QCOMPARE(cacambas::clienteIdDoEndereco(s.enderecos, std::nullopt), std::nullopt);
        // With no forecast chosen yet, the pick-up is proposed seven days later at the same time:
        // 15 January 10:00 gives 22 January 10:00.
        QCOMPARE(cacambas::previsaoColetaInicial(now, std::nullopt), now.addDays(7));
        QCOMPARE(cacambas::rotuloCacambaOpcao(d::linha({{"id", 3}})), QStringLiteral("Caçamba #3"));
        QCOMPARE(cacambas::rotuloEnderecoOpcao(d::linha({{"id", 8}})), QStringLiteral("Endereço #8"));
    }

    void allocationBody() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        h.fx.server.onJson("POST", "/api/cacamba/alocar", 201, "{\"alocacao\":{\"id\":40}}");
        AlocacaoForm form;
        form.cacambaId = 3;
        form.enderecoId = 8;
        form.entrega = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        // A note made only of blanks is treated as no note, so its key must be missing from the
        // body.
        form.observacao = QStringLiteral("  ");
        CacambaWriteOutcome out = d::run([&](auto done) { h.logistica.alocar(form, done); });
        QCOMPARE(out.mensagem, QStringLiteral("Caçamba alocada com sucesso."));
        Json sent = d::bodyOf(h.fx.server.requestsTo("POST", "/api/cacamba/alocar").last());
        QCOMPARE(sent["cacamba_id"].get<qint64>(), 3);
        QCOMPARE(sent["endereco_id"].get<qint64>(), 8);
        // Optional values that are not set are left out, not sent as null or zero.
        QVERIFY(!sent.contains("cliente_id"));
        QVERIFY(!sent.contains("previsao_coleta"));
        QVERIFY(!sent.contains("observacao"));
        // The time goes out as entered, with milliseconds and without an offset.
        QCOMPARE(QString::fromStdString(sent["data_entrega"].get<std::string>()),
                 QStringLiteral("2026-01-15T10:00:00.000"));
        form.clienteId = 12;
        form.previsaoColeta = QDateTime(QDate(2026, 1, 10), QTime(8, 30));  // before the delivery: accepted
        form.observacao = QStringLiteral(" portão azul ");
        d::run([&](auto done) { h.logistica.alocar(form, done); });
        sent = d::bodyOf(h.fx.server.requestsTo("POST", "/api/cacamba/alocar").last());
        QCOMPARE(sent["cliente_id"].get<qint64>(), 12);
        QCOMPARE(QString::fromStdString(sent["previsao_coleta"].get<std::string>()),
                 QStringLiteral("2026-01-10T08:30:00.000"));
        QCOMPARE(QString::fromStdString(sent["observacao"].get<std::string>()),
                 QStringLiteral("portão azul"));
        // The code "x" has no sentence of its own, so the general message for a failed allocation
        // is used.
        h.fx.server.onJson("POST", "/api/cacamba/alocar", 409, "{\"error\":\"x\"}");
        out = d::run([&](auto done) { h.logistica.alocar(form, done); });
        QCOMPARE(out.mensagem, QStringLiteral("Não foi possível alocar a caçamba."));
    }

    void timeOnSiteAndSummaryDate_data() {
        // The key column names the single date member that the row gets, so the table can also
        // test the fallback from allocation to delivery date.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tempo");
        // A start after the current time gives zero and not a negative duration.
        QTest::newRow("future start") << "data_alocacao"
                                      << "2026-01-16T10:00:00"
                                      << "0d 0h 0min";
        // From 14 January 07:57 to the same time on the 15th is one day, and from there to 10:00
        // is 2 hours and 3 minutes.
        QTest::newRow("1d 2h 3min") << "data_alocacao"
                                    << "2026-01-14T07:57:00"
                                    << "1d 2h 3min";
        // Without an allocation date the delivery date is the start, and a blank may stand in
        // place of the T. From 13 January 04:47 it is two days to the 15th, then 5 hours 13
        // minutes to 10:00.
        QTest::newRow("from delivery") << "data_entrega"
                                       << "2026-01-13 04:47:00"
                                       << "2d 5h 13min";
        // An unreadable date gives a dash, so it cannot be mistaken for a stay that has just
        // begun.
        QTest::newRow("unreadable") << "data_alocacao"
                                    << "ontem"
                                    << "-";
    }
    void timeOnSiteAndSummaryDate() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, tempo);
        Json j = Json::object();
        j[key.toStdString()] = value.toStdString();
        // The current time is a parameter, which keeps the expected durations fixed whenever the
        // test runs.
        const QDateTime now(QDate(2026, 1, 15), QTime(10, 0));
        QCOMPARE(cacambas::formatTempoAlocada(JsonObject(j), now), tempo);
    }

    void summaryDateFallsBackAndTheAddressTextDashesGaps() {
        namespace d = cacambas_logistica_test_detail;
        QCOMPARE(cacambas::dataResumoAlocada(d::linha({{"data_alocacao", "2025-03-05T09:07:00"}})),
                 QStringLiteral("05/03/2025 09:07"));
        QCOMPARE(cacambas::dataResumoAlocada(d::linha({})), QStringLiteral("-"));
        // Each missing part keeps its place: caçamba and client get words of their own, and the
        // date gets a dash.
        QCOMPARE(cacambas::resumoCardAlocada(d::linha({{"alocacao_id", 40}})),
                 QStringLiteral("ID 40 · Sem caçamba · Sem cliente · -"));
        // The street is read from logradouro when rua is missing. Each gap keeps its label with a
        // dash, and the description goes on a second line as the reference.
        QCOMPARE(
            cacambas::buildEnderecoCacambaAlocada(
                d::linha({{"logradouro", "Rua B"}, {"endereco_descricao", "Perto"}})),
            QStringLiteral("Local: - · Rua: Rua B · Numero: - · Bairro: - · Cidade: - · UF: -\nRef: Perto"));
    }

    void pickUpSendsTheIdsItHasAndLogsItsTries_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<qint64>("alocacao");
        QTest::addColumn<qint64>("cacamba");
        // In the two number columns, 0 means that the id is unknown and its key must be missing
        // from the request.
        QTest::newRow("both") << QByteArray("{\"alocacao_id\":40,\"cacamba_id\":3}") << qint64(40)
                              << qint64(3);
        // A plain id is taken as the allocation's when no allocation key is there, and it may be
        // text.
        QTest::newRow("id as allocation") << QByteArray("{\"id\":\"41\"}") << qint64(41) << qint64(0);
        QTest::newRow("only skip") << QByteArray("{\"id_cacamba\":5}") << qint64(0) << qint64(5);
        // An allocation id of 0 counts as missing, so only the caçamba's id, here under its
        // camel-case key, is sent.
        QTest::newRow("camel skip") << QByteArray("{\"id_alocacao\":0,\"cacambaId\":6}") << qint64(0)
                                    << qint64(6);
    }
    void pickUpSendsTheIdsItHasAndLogsItsTries() {
        namespace d = cacambas_logistica_test_detail;
        QFETCH(QByteArray, row);
        QFETCH(qint64, alocacao);
        QFETCH(qint64, cacamba);
        d::Harness h;
        h.fx.server.onJson("POST", "/api/cacamba/finalizar", 200, "{\"alocacao\":{\"id\":40}}");
        // The capture has to exist before the write starts, because the attempt is logged while
        // the write runs.
        test::LogCapture log;
        const QDateTime retirada(QDate(2026, 1, 20), QTime(16, 45));
        CacambaWriteOutcome out = d::run([&](auto done) {
            h.logistica.finalizarCacamba(JsonObject::parse(row), retirada, QStringLiteral("ok"), done);
        });
        QCOMPARE(out.mensagem, QStringLiteral("Alocação finalizada com sucesso."));
        const Json sent = d::bodyOf(h.fx.server.requestsTo("POST", "/api/cacamba/finalizar").last());
        // One known id is enough for a pick-up. The body carries just the ids that are above zero.
        QCOMPARE(sent.contains("alocacao_id"), alocacao > 0);
        QCOMPARE(sent.contains("cacamba_id"), cacamba > 0);
        if (alocacao > 0) QCOMPARE(sent["alocacao_id"].get<qint64>(), alocacao);
        if (cacamba > 0) QCOMPARE(sent["cacamba_id"].get<qint64>(), cacamba);
        QCOMPARE(QString::fromStdString(sent["data_retirada"].get<std::string>()),
                 QStringLiteral("2026-01-20T16:45:00.000"));
        // Unlike the body, the log line shows both ids, with 0 for the missing one. The check
        // looks for contained text, so anything after the seconds does not matter.
        QVERIFY(log.contains(QStringLiteral("[CacambaFinalizar] tentativa alocacao_id=") +
                             QString::number(alocacao) + QStringLiteral(" cacamba_id=") +
                             QString::number(cacamba) +
                             QStringLiteral(" data_retirada=2026-01-20T16:45:00")));
    }

    void pickUpRefusals() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        CacambaWriteOutcome out = d::run([&](auto done) {
            // Neither id can be found in this row, so the write is refused and nothing reaches the
            // server.
            h.logistica.finalizarCacamba(d::linha({{"id", 0}}), QDateTime::currentDateTime(), {}, done);
        });
        QCOMPARE(out.mensagem, QStringLiteral("Não foi possível identificar a alocação para finalizar."));
        QVERIFY(h.fx.server.requestsTo("POST", "/api/cacamba/finalizar").isEmpty());
        h.fx.server.onJson("POST", "/api/cacamba/finalizar", 500, "{}");
        test::LogCapture log;
        out = d::run([&](auto done) {
            h.logistica.finalizarCacamba(d::linha({{"alocacao_id", 40}}), QDateTime::currentDateTime(), {},
                                         done);
        });
        QCOMPARE(out.mensagem, QStringLiteral("Não foi possível finalizar a alocação."));
        // A failure is logged with the same two ids as the attempt, so the two lines can be
        // matched; the caçamba's is 0 because the row has none.
        QVERIFY(log.contains(
            QStringLiteral("[CacambaFinalizar] falha ao finalizar alocacao_id=40 cacamba_id=0")));
    }

    void historyFilter_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QList<int>>("passam");
        // A null date stands for a bound that is not set; the test leaves the matching filter
        // member empty for it.
        const QDate none;
        QTest::newRow("no filter") << "" << none << none << QList<int>{1, 2, 3};
        QTest::newRow("blanks search nothing") << "   " << none << none << QList<int>{1, 2, 3};
        QTest::newRow("part of the address, any case") << "RUA DAS flores" << none << none << QList<int>{1};
        QTest::newRow("client name") << "maria" << none << none << QList<int>{2};
        // Record 1 was allocated on the 5th and finalised on the 9th, so it spans this range but
        // has no date inside it and is left out. One of the record's own dates must fall within
        // the bounds, as record 2's delivery on the 7th does.
        QTest::newRow("7th to 8th: only a delivery on the 7th")
            << "" << QDate(2025, 3, 7) << QDate(2025, 3, 8) << QList<int>{2};
        // Both bounds are included and cover the whole day: a record finalised on the 9th at 10:00
        // passes.
        QTest::newRow("9th to 9th") << "" << QDate(2025, 3, 9) << QDate(2025, 3, 9) << QList<int>{1};
        // Bounds in the wrong order are not swapped. Read as the 5th to the 9th, they would let
        // records 1 and 2 through.
        QTest::newRow("start after end") << "" << QDate(2025, 3, 9) << QDate(2025, 3, 5) << QList<int>{};
        // Record 3 has no readable date, so even a range open at one end leaves it out.
        QTest::newRow("only a start") << "" << QDate(2025, 3, 9) << none << QList<int>{1, 2};
        // Record 2 was finalised on the 10th at 23:30 with offset -03:00, which is the 11th at
        // 02:30 in UTC, and that is the day that counts.
        QTest::newRow("utc day of an offset")
            << "" << QDate(2025, 3, 11) << QDate(2025, 3, 11) << QList<int>{2};
        // Text and range must both match: record 2 also has a date on the 5th, but nothing in it
        // contains "cx".
        QTest::newRow("text and range") << "cx" << QDate(2025, 3, 5) << QDate(2025, 3, 5) << QList<int>{1};
    }
    void historyFilter() {
        namespace d = cacambas_logistica_test_detail;
        QFETCH(QString, busca);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QList<int>, passam);
        // The rows mix the key names and date forms the filter has to read: with a T, with a
        // blank, day only, day first, and with an offset.
        const QList<JsonObject> rows = {
            d::linha({{"id", 1},
                      {"codigo_cacamba", "CX1"},
                      {"endereco_descricao", "Rua das Flores, 10"},
                      {"data_alocacao", "2025-03-05T08:00:00"},
                      {"data_finalizacao", "2025-03-09 10:00:00"}}),
            d::linha({{"id", 2},
                      {"codigo", "B2"},
                      {"nome_cliente", "Maria"},
                      {"data_alocacao", "2025-03-05"},
                      {"data_entrega", "07/03/2025"},
                      {"data_finalizacao", "2025-03-10T23:30:00-03:00"}}),
            d::linha({{"id", 3}, {"modelo", "5m"}, {"data_alocacao", "sem data"}}),
        };
        cacambas::FiltroFinalizadas filtro;
        filtro.busca = busca;
        if (inicio.isValid()) filtro.inicio = inicio;
        if (fim.isValid()) filtro.fim = fim;
        QList<int> got;
        // The list is compared in order, so the filter must also keep the records in the order
        // they came in.
        for (const JsonObject& r : cacambas::filtrarCacambasFinalizadas(rows, filtro))
            got << static_cast<int>(r.integer("id"));
        QCOMPARE(got, passam);
    }

    void deletingAFinalisedRecord() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        h.fx.server.onJson("DELETE", "/api/cacambas/alocacoes/41", 200, "{}");
        h.fx.server.onJson("DELETE", "/api/cacambas/alocacoes/42", 409,
                           "{\"error\":\"alocacao_ativa_nao_pode_excluir\"}");
        // An empty row has no id to delete by, so the first write ends with its message.
        CacambaWriteOutcome out =
            d::run([&](auto done) { h.logistica.excluirRegistroFinalizacao(d::linha({}), done); });
        QCOMPARE(out.mensagem, QStringLiteral("Não foi possível identificar o registro de finalização."));
        out = d::run([&](auto done) {
            h.logistica.excluirRegistroFinalizacao(d::linha({{"alocacao_id", 41}}), done);
        });
        QCOMPARE(out.mensagem, QStringLiteral("Registro de finalização excluído."));
        out = d::run([&](auto done) {
            // The id is taken from the plain key when alocacao_id is missing, as for a pick-up.
            // Without that fallback the request for 42 would not be made and the refusal below
            // could not appear.
            h.logistica.excluirRegistroFinalizacao(d::linha({{"id", 42}}), done);
        });
        QVERIFY(!out.ok);
        QCOMPARE(out.mensagem,
                 QStringLiteral("Não é possível excluir alocação ativa. Finalize a caçamba antes."));
    }

    void oneAllocatedCardOpenAtATime() {
        namespace d = cacambas_logistica_test_detail;
        d::Harness h;
        // An id of zero names no allocation and must not open anything.
        h.logistica.alternarExpansaoCardAlocada(0);
        QCOMPARE(h.logistica.state().alocacaoExpandidaId, std::nullopt);
        h.logistica.alternarExpansaoCardAlocada(40);
        // The state holds a single id, so opening 41 closes 40 without a separate step, and
        // choosing 41 again clears it.
        h.logistica.alternarExpansaoCardAlocada(41);
        QCOMPARE(h.logistica.state().alocacaoExpandidaId, std::optional<qint64>(41));
        h.logistica.alternarExpansaoCardAlocada(41);
        QCOMPARE(h.logistica.state().alocacaoExpandidaId, std::nullopt);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc include below has to stay:
// without it the class's meta-object code would be missing when linking.
VK_TEST_CLASS(CacambasLogisticaTest)
#include "test_cacambas_logistica.moc"
