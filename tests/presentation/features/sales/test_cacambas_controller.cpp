/*
 * Drives a `CacambasController` against a scripted HTTP server and checks its state, its signals
 * and the requests it sends. The harness signs in, clears stored preferences and scripts one good
 * reply for each list, and a test then overrides the replies it cares about. Reads go through
 * `reloadAll` and are over when `reloadEnded` fires; writes report through a callback, and a
 * successful one is followed by a reload. Because both are asynchronous, a test must wait for the
 * signal or callback before it looks at the state or counts requests. Texts shown to the user are
 * compared exactly, so changing the wording breaks these tests.
 */
#include "core/json/json.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/utils/cacamba_marker_color_prefs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace cacambas_controller_test_detail {

// Wraps a list as `{"items": [...]}`, the envelope scripted here for list replies, and returns it
// as the raw bytes of a reply body.
QByteArray items(const Json& list) {
    Json body = Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

// Builds a skip row with no colour and no `alocacao_id`, so a test about either one adds it
// explicitly or takes it from another list.
Json skip(qint64 id, const char* codigo, const char* status = "disponivel") {
    Json o = Json::object();
    o["id"] = id;
    o["codigo"] = codigo;
    o["status"] = status;
    return o;
}

// Gives a test a signed-in fixture whose default replies make a reload succeed: two skips, one
// address, one allocated skip, one finished allocation and one client. Create it before the
// controller, so that the controller, which is built on the harness's data source, is destroyed
// first.
struct Harness {
    Harness() {
        fx.signIn();
        // Marker colours are also kept on this machine through preferences. Without this reset, a
        // colour saved for skip 1 by one test could show up where another expects the default
        // colour.
        PreferenceStore::resetForTests();
        serve(Json::array({skip(1, "AAA1"), skip(2, "BBB2")}));
        fx.server.onJson("GET", "/api/enderecos", 200, items(Json::array({Json::object({{"id", 4}})})));
        Json mapa = Json::object();
        mapa["alocacao_id"] = 30;
        mapa["cacamba_id"] = 2;
        mapa["cor_marcador"] = "#1E88E5";
        // Only skip 2 appears on the map, and its colour is given there, not in its register row.
        // That leaves skip 1 as the case with no colour from the server.
        fx.server.onJson("GET", "/api/cacambas/mapa", 200, items(Json::array({mapa})));
        Json done = Json::object();
        done["id"] = 31;
        done["status"] = "finalizada";
        // The second history row is an empty object on purpose: the finished count must stay at 1,
        // so a row without data may not be counted.
        fx.server.onJson("GET", "/api/cacambas/historico", 200, items(Json::array({done, Json::object()})));
        // The client id is text here while the other lists use numbers, so the reload also has to
        // cope with an id sent as a string.
        clients(200, R"([{"id":"7","nome":"Obra Centro"}])");
    }
    ~Harness() { PreferenceStore::resetForTests(); }

    void serve(const Json& skips) { fx.server.onJson("GET", "/api/cacambas", 200, items(skips)); }
    void clients(int status, const QByteArray& body) {
        fx.server.onJson("GET", "/api/clients", status, body);
    }

    // Starts a reload and waits for it to end.
    void reload(CacambasController& c) {
        // The spy is attached before the reload starts, so an end signal that comes early is still
        // recorded.
        QSignalSpy ended(&c, &CacambasController::reloadEnded);
        c.reloadAll();
        QVERIFY(test::waitForSignal(ended));
    }

    // Runs one write and waits for its answer (and the reload after a success).
    CacambaWriteOutcome run(CacambasController& c,
                            const std::function<void(CacambasController::Done)>& call) {
        // Stays empty until the callback runs, which lets the wait below tell "no answer yet" from
        // a refusal.
        std::optional<CacambaWriteOutcome> outcome;
        QSignalSpy ended(&c, &CacambasController::reloadEnded);
        call([&](CacambaWriteOutcome o) { outcome = o; });
        // With no answer in ten seconds a default outcome is returned, and the caller's
        // comparisons then decide the result. Refusals decided before any request must therefore
        // still invoke the callback.
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000)) return {};
        // Only a success is followed by a wait for the reload, since waiting after a refusal would
        // stall for a signal this helper does not expect. Once it returns, the follow-up reads can
        // be counted.
        if (outcome->ok) test::waitForSignal(ended);
        return *outcome;
    }

    // Parses the body of the latest request with this method and path; earlier ones are ignored.
    // If none was sent, the result is a null Json, so lookups for expected fields fail instead of
    // reading old data.
    Json lastBody(const QString& method, const QString& path) const {
        const QList<RecordedRequest> sent = fx.server.requestsTo(method, path);
        if (sent.isEmpty()) return Json();
        return Json::parse(sent.last().body.toStdString());
    }

    test::DataSourceFixture fx;
};

}  // namespace cacambas_controller_test_detail

// Each slot is a separate test with its own harness and controller, so scripted replies and
// request counts start afresh. A slot ending in `_data` supplies the rows for the slot of the same
// name, which Qt Test runs once per row.
class CacambasControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Checks that one reload fills the state from all five reads: skips, addresses, map, history
    // and clients.
    void reloadAppliesTheFiveListsAndTheColours() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        CacambasController c(*h.fx.dataSource);
        h.reload(c);
        const CacambasState& s = c.state();
        QVERIFY(!s.carregando);
        QCOMPARE(s.cadastradas(), 2);
        QCOMPARE(s.alocadas(), 1);
        QCOMPARE(s.finalizadas(), 1);
        QCOMPARE(s.enderecos.size(), 1);
        QCOMPARE(s.clientes.size(), 1);
        // The text `#1E88E5` becomes 0xFF1E88E5: the six digits are kept and a fully opaque alpha
        // is put in front.
        QCOMPARE(s.coresMarcadores.value(2), 0xFF1E88E5u);
        QCOMPARE(s.coresMarcadores.value(1), cacambas::kCorPadrao);
        const QList<RecordedRequest> reads = h.fx.server.requestsTo("GET", "/api/clients");
        QCOMPARE(reads.size(), 1);
        // The client read must carry an explicit limit of 600 in its query.
        QCOMPARE(reads[0].query.queryItemValue(QStringLiteral("limit")), QStringLiteral("600"));
    }

    // When the client read fails, the whole reload is dropped, including lists that were read
    // successfully. The failure is announced through the `mensagem` signal, unlike failures of the
    // other four lists, which set `erroCarga`.
    void failedClientReadReplacesNothing() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        CacambasController c(*h.fx.dataSource);
        h.reload(c);
        // The skip list now answers successfully but empty. If the reload were applied in part,
        // the count would fall from 2 to 0, so the 2 checked below shows that nothing was
        // replaced.
        h.serve(Json::array());
        h.clients(500, R"({"error":"x"})");
        QSignalSpy messages(&c, &CacambasController::mensagem);
        h.reload(c);
        QCOMPARE(c.state().cadastradas(), 2);
        QCOMPARE(c.state().clientes.size(), 1);
        QVERIFY(!c.state().carregando);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Falha ao atualizar dados de caçambas."));
    }

    // A list the server could not give keeps the lists of the last answer and says which one
    // could not be read; it is never shown as an empty register.
    void failedListKeepsWhatWasShown_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString skips = QStringLiteral("Não foi possível consultar as caçambas. Tente novamente.");
        QTest::newRow("skips 500") << "/api/cacambas" << 500 << skips;
        QTest::newRow("skips 503") << "/api/cacambas" << 503 << skips;
        // Status 0 is this table's mark for a server that never answers; the handler in the test
        // turns it into `neverAnswer`.
        QTest::newRow("skips time-out") << "/api/cacambas" << 0 << skips;
        QTest::newRow("addresses 500")
            << "/api/enderecos" << 500
            << QStringLiteral("Não foi possível consultar os endereços. Tente novamente.");
        QTest::newRow("map 503") << "/api/cacambas/mapa" << 503
                                 << QStringLiteral(
                                        "Não foi possível consultar as caçambas alocadas. Tente novamente.");
        QTest::newRow("history 500")
            << "/api/cacambas/historico" << 500
            << QStringLiteral("Não foi possível consultar o histórico das caçambas. Tente novamente.");
    }
    void failedListKeepsWhatWasShown() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, message);
        namespace d = cacambas_controller_test_detail;
        // Declared before the harness, so the fake clock is in place while the harness is built
        // and is destroyed only after it.
        test::FakeClock clock;
        d::Harness h;
        CacambasController c(*h.fx.dataSource);
        // A good first reload is needed: it supplies the lists that must survive the failure, and
        // shows that `lido` is set and `erroCarga` is empty beforehand.
        h.reload(c);
        QVERIFY(!c.state().erroCarga);
        QVERIFY(c.state().lido);
        // Only the path of the current row is replaced; the other lists keep answering normally,
        // so the message must name the one list that failed.
        h.fx.server.on("GET", path, [status](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(status, R"({"error":"x"})");
            r.neverAnswer = status == 0;
            return r;
        });
        QSignalSpy ended(&c, &CacambasController::reloadEnded);
        QSignalSpy messages(&c, &CacambasController::mensagem);
        c.reloadAll();
        // A silent server: the clock runs on until the read gives up (with its retries).
        if (status == 0)
            QVERIFY(test::waitPaced([&] { return !ended.isEmpty(); }, clock));
        else
            QVERIFY(test::waitForSignal(ended));
        const CacambasState& s = c.state();
        QCOMPARE(s.erroCarga, std::optional<QString>(message));
        QVERIFY(!s.carregando);
        QCOMPARE(s.cadastradas(), 2);
        QCOMPARE(s.alocadas(), 1);
        QCOMPARE(s.enderecos.size(), 1);
        QCOMPARE(s.finalizadas(), 1);
        // This failure is kept in the state as a notice and is not also emitted as a passing
        // message.
        QVERIFY(messages.isEmpty());

        // The server answers again: the notice goes.
        h.fx.server.onJson("GET", path, 200, d::items(Json::array({d::skip(9, "ZZZ9")})));
        // The same skip row is served whichever path had failed, because only the clearing of the
        // notice is checked here, not the contents of the list.
        h.reload(c);
        QVERIFY(!c.state().erroCarga);
    }

    // Two reloads overlap and the older one is answered last. The newer result must stay, yet the
    // older reload must still emit its end signal.
    void olderReloadAnsweredLastChangesNothing() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        int skipReads = 0;
        // The counter ties each answer to its request: the first read gets VELHA and is held back,
        // the second gets NOVA at once.
        h.fx.server.on("GET", "/api/cacambas", [&](const RecordedRequest&) {
            ++skipReads;
            FakeResponse r = FakeResponse::json(
                200, d::items(Json::array({d::skip(skipReads, skipReads == 1 ? "VELHA" : "NOVA")})));
            r.held = skipReads == 1;  // the first reload's answer comes last
            return r;
        });
        CacambasController c(*h.fx.dataSource);
        QSignalSpy ended(&c, &CacambasController::reloadEnded);
        c.reloadAll();
        // The second reload may start only when the first read is parked at the server. Otherwise
        // the two reads could arrive in either order and the counter would label them wrongly.
        QVERIFY(QTest::qWaitFor([&] { return h.fx.server.heldCount() == 1; }, 10000));
        c.reloadAll();
        // One end signal is enough here, and it belongs to the newer reload, as the first is still
        // held. The count of 2 awaited further down is the spy's total, not two more signals.
        QVERIFY(test::waitForSignal(ended));
        QCOMPARE(c.state().cacambas.value(0).text("codigo"), QStringLiteral("NOVA"));
        h.fx.server.releaseHeld(0);
        QVERIFY(test::waitForSignal(ended, 2));  // the older reload ended, superseded
        QCOMPARE(ended.size(), 2);
        QCOMPARE(c.state().cacambas.value(0).text("codigo"), QStringLiteral("NOVA"));
        // The late end of the older reload must not leave the loading flag set either.
        QVERIFY(!c.state().carregando);
    }

    // Checks how form text is turned into the request: `"  cx10 "` goes out as `CX10`, `"1,5"` as
    // the number 1.5, and the colour 0xFF43A047 as `#43A047`, without its alpha.
    void createSendsTrimmedUpperCodeAndCommaTare() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        Json created = Json::object();
        created["item"] = d::skip(9, "CX10");
        h.fx.server.onJson("POST", "/api/cacambas", 201, QByteArray::fromStdString(created.dump()));
        // No reload is run before the write, so the single GET counted at the end can only come
        // from the one that follows it.
        CacambasController c(*h.fx.dataSource);
        CacambaForm form;
        form.codigo = QStringLiteral("  cx10 ");
        form.modelo = QStringLiteral("5m³ metálica");
        form.tara = QStringLiteral("1,5");
        form.status = QStringLiteral("manutencao");
        form.cor = 0xFF43A047u;
        const CacambaWriteOutcome out = h.run(c, [&](auto done) { c.criarCacamba(form, done); });
        QVERIFY(out.ok);
        QCOMPARE(out.mensagem, QStringLiteral("Caçamba cadastrada com sucesso."));
        const Json body = h.lastBody("POST", "/api/cacambas");
        QCOMPARE(body["codigo"].get<std::string>(), std::string("CX10"));
        QCOMPARE(body["tara"].get<double>(), 1.5);
        QCOMPARE(body["status"].get<std::string>(), std::string("manutencao"));
        QCOMPARE(body["cor_marcador"].get<std::string>(), std::string("#43A047"));
        // The reload after the write asked the lists again.
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/cacambas").size(), 1);
    }

    // A blank code gets the general failure text, while a tare that cannot be read gets its own
    // message. `1,2,3` is refused because it has more than one decimal comma.
    void formRefusalsSendNothing_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("tara");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank code") << QStringLiteral("   ") << QString()
                                    << QStringLiteral("Não foi possível cadastrar a caçamba.");
        QTest::newRow("unreadable tare")
            << QStringLiteral("A1") << QStringLiteral("12kg") << QStringLiteral("Tara inválida.");
        QTest::newRow("two commas") << QStringLiteral("A1") << QStringLiteral("1,2,3")
                                    << QStringLiteral("Tara inválida.");
    }
    void formRefusalsSendNothing() {
        namespace d = cacambas_controller_test_detail;
        QFETCH(QString, codigo);
        QFETCH(QString, tara);
        QFETCH(QString, message);
        d::Harness h;
        CacambasController c(*h.fx.dataSource);
        CacambaForm form;
        form.codigo = codigo;
        form.tara = tara;
        // No reply is scripted for POST because none should be needed: the refusal has to reach
        // the callback before any request is made.
        const CacambaWriteOutcome out = h.run(c, [&](auto done) { c.criarCacamba(form, done); });
        QVERIFY(!out.ok);
        QCOMPARE(out.mensagem, message);
        QVERIFY(h.fx.server.requestsTo("POST", "/api/cacambas").isEmpty());
    }

    // In this table -1 stands for "no number expected". An empty text is valid but has no value,
    // which differs from `abc` or `-3`, which are invalid.
    void tareReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << QStringLiteral("1,5") << true << 1.5;
        QTest::newRow("point") << QStringLiteral("1.5") << true << 1.5;
        // With a comma present, the point groups thousands, so `1.250,5` is 1250.5. Without a
        // comma, as in `1.5`, the point is the decimal mark.
        QTest::newRow("grouped") << QStringLiteral("1.250,5") << true << 1250.5;
        QTest::newRow("whole") << QStringLiteral(" 480 ") << true << 480.0;
        QTest::newRow("empty") << QString() << true << -1.0;
        QTest::newRow("letters") << QStringLiteral("abc") << false << -1.0;
        QTest::newRow("negative") << QStringLiteral("-3") << false << -1.0;
    }
    void tareReading() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // Starts as false, so the valid rows pass only if the function really sets it to true.
        bool ok = false;
        const std::optional<double> tara = CacambasController::taraDoTexto(text, &ok);
        QCOMPARE(ok, valid);
        // Ties the marker to the result: a value must be present exactly when the row expects zero
        // or more.
        QCOMPARE(tara.has_value(), value >= 0);
        if (tara) QCOMPARE(*tara, value);
    }

    // An allocated skip can still be edited, but its status is left out of the request even though
    // the form holds `manutencao`.
    void editOfAnAllocatedSkipSendsNoStatus() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        h.fx.server.onJson("PUT", "/api/cacambas/2", 200, R"({"ok":true})");
        CacambasController c(*h.fx.dataSource);
        Json row = d::skip(2, "BBB2", "alocada");
        // The allocation id is text here and a number in the status test, so both forms have to
        // count as allocated.
        row["alocacao_id"] = "30";
        CacambaForm form;
        form.codigo = QStringLiteral("bbb2");
        form.modelo = QString();
        form.medidas = QStringLiteral(" 2 x 1 ");
        form.tara = QString();
        form.status = QStringLiteral("manutencao");
        const CacambaWriteOutcome out =
            h.run(c, [&](auto done) { c.editarCacamba(JsonObject(row), form, done); });
        QVERIFY(out.ok);
        QCOMPARE(out.mensagem, QStringLiteral("Caçamba atualizada com sucesso."));
        const Json body = h.lastBody("PUT", "/api/cacambas/2");
        QVERIFY(!body.contains("status"));
        // Empty fields are not all treated alike: an empty tare is omitted from the body, while an
        // empty model is sent as an empty string.
        QVERIFY(!body.contains("tara"));
        QCOMPARE(body["modelo"].get<std::string>(), std::string(""));
        QCOMPARE(body["medidas"].get<std::string>(), std::string("2 x 1"));
        QCOMPARE(body["codigo"].get<std::string>(), std::string("BBB2"));
        // The test never sets `form.cor`, so this is the form's default colour as it goes out in
        // the request.
        QCOMPARE(body["cor_marcador"].get<std::string>(), std::string("#FF6D00"));
    }

    // A status change is sent for a free skip and refused for an allocated one, without a second
    // request.
    void statusChangeAndItsLock() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        h.fx.server.onJson("PUT", "/api/cacambas/1", 200, R"({"ok":true})");
        CacambasController c(*h.fx.dataSource);
        const CacambaWriteOutcome out = h.run(c, [&](auto done) {
            c.alterarStatusCacamba(JsonObject(d::skip(1, "AAA1")), "manutencao", done);
        });
        QVERIFY(out.ok);
        QCOMPARE(out.mensagem, QStringLiteral("Status atualizado."));
        // Comparing the whole body as text proves that status is the only field sent; an extra
        // field would fail the test.
        QCOMPARE(QByteArray::fromStdString(h.lastBody("PUT", "/api/cacambas/1").dump()),
                 QByteArray(R"({"status":"manutencao"})"));

        // The status is blank and only `alocacao_id` is set, so the lock has to come from the
        // allocation id and not from the status text.
        Json locked = d::skip(1, "AAA1", "");
        locked["alocacao_id"] = 5;
        const CacambaWriteOutcome refused =
            h.run(c, [&](auto done) { c.alterarStatusCacamba(JsonObject(locked), "disponivel", done); });
        QCOMPARE(
            refused.mensagem,
            QStringLiteral("Caçamba alocada no momento. Finalize a alocação antes de alterar o status."));
        // The count is still 1, from the accepted change above, so the refused one never reached
        // the server.
        QCOMPARE(h.fx.server.requestsTo("PUT", "/api/cacambas/1").size(), 1);
    }

    // A known error code in the reply selects a specific message. A body that is not JSON, such as
    // `oops`, falls back to the general one.
    void deleteAndItsRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << 200 << QByteArray("{}") << true
                              << QStringLiteral("Caçamba excluída com sucesso.");
        QTest::newRow("active allocation")
            << 409 << QByteArray(R"({"error":"cacamba_alocada_ativa"})") << false
            << QStringLiteral("Caçamba com alocação ativa. Finalize antes de excluir ou alterar o status.");
        QTest::newRow("no code") << 500 << QByteArray("oops") << false
                                 << QStringLiteral("Não foi possível excluir a caçamba.");
    }
    void deleteAndItsRefusals() {
        namespace d = cacambas_controller_test_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        d::Harness h;
        h.fx.server.onJson("DELETE", "/api/cacambas/2", status, answer);
        CacambasController c(*h.fx.dataSource);
        const CacambaWriteOutcome out =
            h.run(c, [&](auto done) { c.excluirCacamba(JsonObject(d::skip(2, "B")), done); });
        QCOMPARE(out.ok, ok);
        QCOMPARE(out.mensagem, message);
        // Exactly one DELETE is sent in every row, so a failed delete, even a 500, is not
        // repeated.
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/api/cacambas/2").size(), 1);
    }

    // Declining the confirmation ends the write before any request goes out, and the callback
    // still receives a failed outcome with the cancellation text.
    void declinedTypedCodeSaysSo() {
        namespace d = cacambas_controller_test_detail;
        d::Harness h;
        test::ScopedConfirmation declined(false);
        CacambasController c(*h.fx.dataSource);
        const CacambaWriteOutcome out =
            h.run(c, [&](auto done) { c.excluirCacamba(JsonObject(d::skip(2, "B")), done); });
        QVERIFY(!out.ok);
        QCOMPARE(out.mensagem, QStringLiteral("Gravação cancelada pelo usuário."));
        QVERIFY(h.fx.server.requestsTo("DELETE", "/api/cacambas/2").isEmpty());
    }

    // A server refusal and a declined confirmation share one message, because in both cases the
    // colour ends up only on this computer.
    void colourChooserTellsTheTruth_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << 200 << true << QStringLiteral("Cor do pino atualizada.");
        QTest::newRow("refused") << 500 << true
                                 << QStringLiteral(
                                        "Cor salva só neste computador; o servidor não gravou a cor.");
        QTest::newRow("declined code")
            << 200 << false << QStringLiteral("Cor salva só neste computador; o servidor não gravou a cor.");
    }
    void colourChooserTellsTheTruth() {
        namespace d = cacambas_controller_test_detail;
        QFETCH(int, status);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        d::Harness h;
        test::ScopedConfirmation gate(confirm);
        // The answer's skip row has no `cor_marcador`, so the reply itself cannot be the source of
        // the colour checked at the end.
        Json answer = Json::object();
        answer["item"] = d::skip(1, "AAA1");
        h.fx.server.onJson("PATCH", "/api/cacambas/1", status, QByteArray::fromStdString(answer.dump()));
        CacambasController c(*h.fx.dataSource);
        std::optional<CacambaWriteOutcome> outcome;
        // The harness's `run` is not used here because it waits for a reload only after a success.
        // Saving a colour must end in a reload in all three rows.
        QSignalSpy ended(&c, &CacambasController::reloadEnded);
        c.salvarCorMarcador(1, 0xFF8E24AAu, [&](CacambaWriteOutcome o) { outcome = o; });
        QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        QCOMPARE(outcome->mensagem, message);
        QVERIFY(test::waitForSignal(ended));
        // Kept on this machine either way; the skip row carries no colour, so the copy shows.
        QCOMPARE(c.state().coresMarcadores.value(1), 0xFF8E24AAu);
    }

    // The question shows the code when there is one. A code of only spaces counts as missing, and
    // the id is used instead, giving `#4`.
    void deleteQuestionNamesTheSkip() {
        namespace d = cacambas_controller_test_detail;
        QCOMPARE(CacambasController::perguntaExclusao(JsonObject(d::skip(4, "CX9"))),
                 QStringLiteral("Excluir permanentemente a caçamba CX9?"));
        QCOMPARE(CacambasController::perguntaExclusao(JsonObject(d::skip(4, " "))),
                 QStringLiteral("Excluir permanentemente a caçamba #4?"));
    }
};

// The moc include that follows is needed because the `Q_OBJECT` class is defined in a .cpp file;
// its generated meta-object code has to be compiled together with it.
VK_TEST_CLASS(CacambasControllerTest)
#include "test_cacambas_controller.moc"
