/*
 * Drives PerfisPermissoesController through a real PerfisDataSource against a scripted server. A
 * test builds a PerfisHarness, registers the answers it needs, awaits one controller call, and
 * then checks the returned message or the state together with the requests the server recorded. A
 * successful save or delete reloads the list, so the number of GET requests to /perfis tells
 * whether the controller took the call as done. Changes to existing profiles also pass through a
 * confirmation gate shared by the tests.
 */
#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// The order of the members matters: fx must exist before source reads its base URL, and source
// before controller takes it. Destruction runs backwards, so the server outlives both of its
// users.
struct PerfisHarness {
    DataSourceFixture fx;
    std::shared_ptr<PerfisDataSource> source = std::make_shared<PerfisDataSource>(fx.server.baseUrl());
    PerfisPermissoesController controller{source};

    // Signing in leaves no recorded request behind, and the tests that expect an empty request
    // list depend on that.
    PerfisHarness() { fx.signIn(); }
    void list(const QByteArray& body) { fx.server.onJson("GET", "/perfis", 200, body); }
    int listRequests() const { return fx.server.requestsTo("GET", "/perfis").size(); }
};

// Each entry leaves out a field the other one has, qtd_permissoes or is_sistema, so loading also
// has to cope with missing keys.
const QByteArray kPerfisList =
    R"({"perfis":[{"id":4,"codigo":"caixa","nome":"Caixa","qtd_permissoes":2},
                  {"id":9,"codigo":"coletas","nome":"Coletas","is_sistema":true}]})";
}  // namespace

class PerfisPermissoesControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QTest runs this after every test function and after every data row, so gate state left by
    // one row does not reach the next.
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    void loadsTheList() {
        PerfisHarness h;
        // The state already counts as loading before load() is called, so nothing has to start a
        // load to get there.
        QVERIFY(h.controller.state().isLoading);
        h.list(kPerfisList);
        vk::test::await(h.controller.load());
        QVERIFY(!h.controller.state().isLoading);
        QCOMPARE(h.controller.state().errorMessage, std::nullopt);
        QCOMPARE(h.controller.state().perfis.size(), 2);
        QCOMPARE(h.controller.state().perfis[1].codigo, QStringLiteral("coletas"));
    }

    void failedLoadKeepsTheListBehindTheError() {
        PerfisHarness h;
        h.list(kPerfisList);
        vk::test::await(h.controller.load());
        h.fx.server.clear();
        h.fx.server.on("GET", "/perfis",
                       [](const RecordedRequest&) { return FakeResponse::guessed(500, {}); });
        // This second load meets a 500 while two profiles are already in the state. The error text
        // is set next to them, and the loading flag has to drop on this path too.
        vk::test::await(h.controller.load());
        QCOMPARE(h.controller.state().errorMessage,
                 std::optional<QString>(QStringLiteral("Não foi possível carregar os perfis.")));
        QCOMPARE(h.controller.state().perfis.size(), 2);
        QVERIFY(!h.controller.state().isLoading);
    }

    void editorOpensWithConsistentCodes() {
        PerfisHarness h;
        // The stored profile holds only nav.caixa, yet the draft opens with caixa.acessar as well:
        // codes from the server are made consistent before the editor shows them.
        h.fx.server.onJson(
            "GET", "/perfis/4", 200,
            R"({"perfil":{"id":4,"codigo":"caixa","nome":"Caixa","permissoes":["nav.caixa"]}})");
        PerfilResumo caixa;
        caixa.id = 4;
        caixa.codigo = QStringLiteral("caixa");
        caixa.nome = QStringLiteral("Caixa");
        const auto opened = vk::test::await(h.controller.openEditor(caixa));
        // openEditor gives either a draft or a message. Testing the alternative first turns a
        // refusal into a failed check, where std::get would throw.
        QVERIFY(std::holds_alternative<PerfilEditorDraft>(opened));
        const PerfilEditorDraft& draft = std::get<PerfilEditorDraft>(opened);
        QCOMPARE(draft.codes, (QSet<QString>{QStringLiteral("nav.caixa"), QStringLiteral("caixa.acessar")}));
        QCOMPARE(draft.nome, QStringLiteral("Caixa"));
    }

    void editorThatCannotReadItsCodesDoesNotOpen() {
        PerfisHarness h;
        h.fx.server.on("GET", "/perfis/4",
                       [](const RecordedRequest&) { return FakeResponse::guessed(404, {}); });
        PerfilResumo caixa;
        caixa.id = 4;
        const auto opened = vk::test::await(h.controller.openEditor(caixa));
        // The user gets a fixed text, not the status code, and no draft exists that could later be
        // saved with an empty set of codes.
        QCOMPARE(std::get<QString>(opened), QStringLiteral("Falha ao carregar permissões do perfil."));
    }

    void newProfileIsCreatedWithItsCodeLowered() {
        PerfisHarness h;
        h.fx.server.onJson("POST", "/perfis", 201, R"({"id":12})");
        h.list(kPerfisList);
        PerfilEditorDraft draft =
            std::get<PerfilEditorDraft>(vk::test::await(h.controller.openEditor(std::nullopt)));
        // Opening the editor for a new profile needs nothing from the server, so no request may
        // have gone out yet.
        QVERIFY(h.fx.server.requests.isEmpty());
        draft.codigo = QStringLiteral("Vendedor ");
        draft.nome = QStringLiteral(" Vendas ");
        draft.descricao = QStringLiteral("  ");
        // A QSet has no fixed order, so the codes are sorted on the way out: caixa.acessar comes
        // before nav.caixa in the body. Without that the byte comparison below would not be
        // stable.
        draft.codes = {QStringLiteral("nav.caixa"), QStringLiteral("caixa.acessar")};
        QCOMPARE(vk::test::await(h.controller.save(draft)), std::nullopt);
        const QList<RecordedRequest> posts = h.fx.server.requestsTo("POST", "/perfis");
        QCOMPARE(posts.size(), 1);
        // "Vendedor " goes out as vendedor and " Vendas " as Vendas, while the blank description
        // is sent as an empty text and not left out. Keys are compared in order too, as the body
        // is matched byte for byte.
        QCOMPARE(posts.first().body,
                 QByteArray(R"({"codigo_cliente":"1012","codigo":"vendedor","nome":"Vendas","descricao":"",)"
                            R"("permissoes":["caixa.acessar","nav.caixa"]})"));
        // A saved profile reloads the list.
        QCOMPARE(h.listRequests(), 1);
    }

    // Both rows break a rule on the code only. The name is filled in below so that the missing
    // name cannot be what refuses the draft.
    void refusedDraftsSendNothing_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("reserved code") << " COLETAS"
                                       << "O código \"coletas\" é reservado ao perfil de sistema.";
        QTest::newRow("no code") << ""
                                 << "Informe o código do perfil.";
    }
    void refusedDraftsSendNothing() {
        QFETCH(QString, codigo);
        QFETCH(QString, refusal);
        PerfisHarness h;
        // A draft made by hand has no perfil, and save() then treats it as a new profile, for
        // which the code is checked.
        PerfilEditorDraft draft;
        draft.codigo = codigo;
        draft.nome = QStringLiteral("Motorista");
        QCOMPARE(vk::test::await(h.controller.save(draft)), std::optional<QString>(refusal));
        QVERIFY(h.fx.server.requests.isEmpty());
    }

    void savingAnExistingProfileAsksTheCode_data() {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("failure");
        QTest::newRow("typed") << true << "";
        QTest::newRow("declined") << false << "Falha ao salvar perfil.";
    }
    void savingAnExistingProfileAsksTheCode() {
        QFETCH(bool, approve);
        QFETCH(QString, failure);
        PerfisHarness h;
        // Has to be in place before save() runs and to stay alive until it ends, as it supplies
        // the answer to the confirmation.
        vk::test::ScopedConfirmation confirmation(approve);
        h.fx.server.onJson("PUT", "/perfis/4", 200, R"({"status":"ok"})");
        h.list(kPerfisList);
        PerfilResumo caixa;
        caixa.id = 4;
        caixa.codigo = QStringLiteral("caixa");
        PerfilEditorDraft draft;
        // Having a perfil is what turns the save into a PUT to /perfis/4. draft.codigo stays blank
        // without a refusal, because the code of an existing profile is neither checked nor sent.
        draft.perfil = caixa;
        draft.nome = QStringLiteral("Caixa novo");
        draft.descricao = QStringLiteral(" Só caixa ");
        // A declined confirmation reaches the caller as the general save failure, with no text of
        // its own.
        QCOMPARE(vk::test::await(h.controller.save(draft)).value_or(QString()), failure);
        QCOMPARE(confirmation.context->asked, 1);
        const QList<RecordedRequest> puts = h.fx.server.requestsTo("PUT", "/perfis/4");
        QCOMPARE(puts.size(), approve ? 1 : 0);
        // The declined row sends no PUT, so first() on the empty list would be invalid there.
        if (approve)
            QCOMPARE(
                puts.first().body,
                QByteArray(
                    R"({"codigo_cliente":"1012","nome":"Caixa novo","descricao":"Só caixa","permissoes":[]})"));
        QCOMPARE(h.listRequests(), approve ? 1 : 0);
    }

    // status is what the server would answer. The system row scripts a 200 and still expects 0
    // deletes, which shows that the refusal happens before any request.
    void deleting_data() {
        QTest::addColumn<bool>("sistema");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("deletes");
        QTest::newRow("deleted") << false << 200 << "" << 1;
        QTest::newRow("system profile") << true << 200 << "Perfis de sistema não podem ser excluídos." << 0;
        QTest::newRow("server refuses") << false << 409 << "Falha ao excluir perfil." << 1;
    }
    void deleting() {
        QFETCH(bool, sistema);
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(int, deletes);
        PerfisHarness h;
        vk::test::ScopedConfirmation confirmation(true);
        // Captures status by value because the handler runs later, when the request arrives.
        h.fx.server.on("DELETE", "/perfis/4", [=](const RecordedRequest&) {
            return FakeResponse::guessed(status, R"({"status":"x"})");
        });
        h.list(kPerfisList);
        PerfilResumo perfil;
        perfil.id = 4;
        perfil.sistema = sistema;
        QCOMPARE(vk::test::await(h.controller.remove(perfil)).value_or(QString()), failure);
        // The 409 row counts 1 here: the request did go out, but as it failed the list is not
        // reloaded.
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/perfis/4").size(), deletes);
        QCOMPARE(h.listRequests(), failure.isEmpty() ? 1 : 0);
    }
};

VK_TEST_CLASS(PerfisPermissoesControllerTest)
#include "test_perfis_permissoes_controller.moc"
