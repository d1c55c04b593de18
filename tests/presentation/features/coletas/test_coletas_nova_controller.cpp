/*
 * Drives the collection wizard's controller from truck choice to finish or cancel, and checks what
 * a user and a server would see: state, messages, request bodies and the stored offline queue.
 * Tests that need loaded lists build a Wizard, which registers the server's replies, creates the
 * controller and waits for its base data. They then walk it to a step, replace a reply where a
 * failure or delay is wanted, run an action, and compare. Replies, position, picked files and time
 * are all faked, so waits such as the position limit or the flash pass by moving the clock. A
 * change of reply must come before the action that is to meet it.
 */
#include "core/async/guarded_spawn.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/data/coletas_checklist_catalogo.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/coletas_test_env.h"
#include "support/fake_clock.h"
#include "support/fake_device_position.h"
#include "support/fake_file_picker.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;

namespace coletas_nova_test_detail {

// Turns single quotes into the double quotes JSON needs, so bodies can be written without escapes.
// The swap covers the whole text, so a value with an apostrophe in it would break the JSON.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The four trucks cover the label and id cases: one with a label and a plate, one whose id is not
// an integer, one with a plate and a model, one with a model only. Tests reach the second by its
// index and compare the list in this order, so new trucks belong at the end.
const char* const kVeiculos =
    "{'items':[{'id':4,'rotulo':'Caminhão 4','placa':'ABC1D23'},{'id':'x9','placa':'ZZZ9Z99'},"
    "{'id':7,'placa':'QWE4R56','modelo':'VW 24.280'},{'id':8,'modelo':'Baú'}]}";
// Two names start with "Cobre" but neither equals it, which lets the tests tell a partial name
// from a full one. "Bronze" has an id that is not an integer, for the case of a material that is
// found by name yet cannot be used.
const char* const kMateriais =
    "{'items':[{'id':10,'nome':'Cobre misto'},{'id':11,'nome':'ALUMINIO PANELA'},{'id':'z','nome':'Bronze'},"
    "{'id':12,'nome':'Cobre mel'}]}";
// The id 55 is built into the paths registered for edit, cancel, items and images, so changing it
// here means changing those paths too.
const char* const kCriada = "{'operacao':{'id':55,'codigo_operacao':'COL-55'}}";

// The wizard's controller against the fake collections server, a fake position and picker,
// on virtual time.
struct Wizard {
    // The replies must be registered before loadBase runs at the end, since that call already
    // fetches trucks and materials. After construction the wizard stands at step 0 with both lists
    // filled.
    Wizard() {
        env.signIn();
        env.server.onJson("GET", "/api/coletas/veiculos", 200, js(kVeiculos));
        env.server.onJson("GET", "/api/coletas/materiais", 200, js(kMateriais));
        env.server.onJson("POST", "/api/coletas/checklist", 200, js("{'ok':true}"));
        env.server.onJson("POST", "/api/coletas/operacoes", 200, js(kCriada));
        env.server.onJson("PATCH", "/api/coletas/operacoes/55", 200, js("{'operacao':{'id':55}}"));
        env.server.onJson("POST", "/api/coletas/operacoes/55/cancelar", 200, js("{'operacao':{'id':55}}"));
        // Gives a new id for each added item, so a later DELETE or PATCH path tells which line it
        // was meant for.
        env.server.on("POST", "/api/coletas/operacoes/55/itens", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200,
                                            js("{'item':{'id':") + QByteArray::number(++proximoItem) + "}}");
        });
        // The id in this reply is deliberately not an integer: after an edit the line has to keep
        // the id it had.
        env.server.onJson("PATCH", "/api/coletas/operacoes/55/itens/*", 200, js("{'item':{'id':'sem'}}"));
        env.server.onJson("DELETE", "/api/coletas/operacoes/55/itens/*", 200, js("{'ok':true}"));
        env.server.onJson("POST", "/api/coletas/operacoes/55/imagens", 200, js("{'imagem':{'id':1}}"));
        env.server.onJson("POST", "/api/coletas/gps/batch", 200, js("{'status':'ok'}"));
        // The picker is a process-wide instance, so it is set here and taken back in the
        // destructor. Otherwise a later test would reach a picker that no longer exists.
        FilePicker::setInstance(&picker);
        // The driver's name is read through a function at the time of use. A test can therefore
        // reset motorista after construction and still have the creation go out without a driver.
        c = std::make_unique<ColetasNovaController>([this] { return motorista; }, env.api());
        QObject::connect(c.get(), &ColetasNovaController::mensagem,
                         [this](const QString& t) { mensagens << t; });
        QObject::connect(c.get(), &ColetasNovaController::fechar, [this](bool r) { fechou = r ? 1 : 0; });
        test::await(c->loadBase());
    }
    // The controller goes first, while the picker, server and clock it may use are still alive.
    // Only then is the global picker pointer cleared.
    ~Wizard() {
        c.reset();
        FilePicker::setInstance(nullptr);
    }

    JsonObject veiculo(qint64 id) const {
        for (const JsonObject& v : c->state().veiculos)
            if (v.integer("id") == id) return v;
        return {};
    }
    void marcarObrigatorios() {
        for (const ChecklistItem& i : itensObrigatorios()) c->setCheck(i.chave, true);
    }
    // Walks the wizard to a step with a collection on the server (or local when offline).
    void chegar(int step) {
        if (step >= 1) QVERIFY(c->selecionarVeiculo(veiculo(4)));
        if (step >= 2) {
            marcarObrigatorios();
            test::await(c->avancarChecklist());
        }
        if (step >= 3) {
            c->setClienteTexto(QStringLiteral("Ferro Velho Silva"));
            test::await(c->criarComCliente());
        }
        // Reaching the photo step this way leaves one item in the list. A test that needs an empty
        // collection has to go to step 3 and call irParaFotos itself.
        if (step >= 4) {
            c->setMaterialTexto(QStringLiteral("Cobre misto"));
            test::await(c->confirmarItemForm());
            c->irParaFotos();
        }
        QCOMPARE(c->state().step, step);
    }
    // The mode is set before the texts because switching it changes fields: turning the batch on
    // writes the material name, turning it off clears the description.
    void adicionar(const QString& material, const QString& peso) {
        c->setLoteMisto(false);
        c->setMaterialTexto(material);
        c->setPesoTexto(peso);
        test::await(c->confirmarItemForm());
    }
    void adicionarLote(const QString& descricao, const QString& peso) {
        c->setLoteMisto(true);
        c->setDescricaoTexto(descricao);
        c->setPesoTexto(peso);
        test::await(c->confirmarItemForm());
    }
    // With a negative index it takes the last matching request, otherwise the one at that
    // position, which must exist. When nothing was sent it returns an empty object, so the
    // comparison that follows fails on a missing value instead of crashing.
    JsonObject corpo(const QString& method, const QString& path, int index = -1) const {
        const QList<test::RecordedRequest> r = env.server.requestsTo(method, path);
        if (r.isEmpty()) return {};
        return JsonObject::parse(index < 0 ? r.last().body : r.at(index).body);
    }
    // The server stops answering the creation: the connection drops.
    void semServidor() {
        env.server.on("POST", "/api/coletas/operacoes", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.dropConnection = true;
            return r;
        });
    }
    int pedidos(const QString& method, const QString& path) const {
        return int(env.server.requestsTo(method, path).size());
    }

    // The order of these members matters. The clock is built first and destroyed last, so virtual
    // time covers the others' whole life, and the controller comes last because it uses those
    // above it.
    test::FakeClock clock;
    test::ColetasTestEnv env;
    test::FakeDevicePosition gps;
    test::FakeFilePicker picker;
    std::optional<QString> motorista = QStringLiteral("Rui Motorista");
    // Raised before it is used, so the first item added on the server gets 901, the next 902, then
    // 903.
    int proximoItem = 900;
    QStringList mensagens;
    // Stays at -1 until the controller asks to close, then holds 0 or 1 for the signal's argument.
    // That keeps "did not close" apart from "closed without a result".
    int fechou = -1;
    std::unique_ptr<ColetasNovaController> c;
};

// Takes the labels from the controller's own rule, so comparing the lists checks the label, the
// filter and the order at once.
QStringList rotulos(const QList<JsonObject>& veiculos) {
    QStringList out;
    for (const JsonObject& v : veiculos) out << ColetasNovaController::rotuloVeiculo(v);
    return out;
}

QStringList nomes(const QList<ItemLinha>& itens) {
    QStringList out;
    for (const ItemLinha& l : itens) out << l.materialNome;
    return out;
}

}  // namespace coletas_nova_test_detail

namespace cnt = coletas_nova_test_detail;

// Qt Test runs the private slots and feeds a slot from the one with the same name plus _data, so
// such a pair has to be renamed together. The slots build their own objects and share no state, so
// they can run in any order or alone.
class ColetasNovaControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The column "depois" is the step expected after going back. Step 3 is the odd one: the
    // collection already exists there, so going back stays put and explains itself. From step 4
    // the user returns to the materials, and from step 0 the wizard closes with false.
    void stepsAndBack_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("acoes");
        QTest::addColumn<int>("depois");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fechou");
        QTest::newRow("truck closes") << 0 << "1/5 Caminhão" << false << 0 << "" << 0;
        QTest::newRow("checklist") << 1 << "2/5 Checklist" << false << 0 << "" << -1;
        QTest::newRow("client") << 2 << "3/5 Cliente da coleta" << false << 1 << "" << -1;
        QTest::newRow("materials stay") << 3 << "4/5 Materiais da carga" << true << 3
                                        << "Coleta já criada. Finalize ou adicione itens/fotos." << -1;
        QTest::newRow("photos") << 4 << "5/5 Fotos e finalizar" << true << 3 << "" << -1;
    }
    void stepsAndBack() {
        QFETCH(int, step);
        QFETCH(QString, titulo);
        QFETCH(bool, acoes);
        QFETCH(int, depois);
        QFETCH(QString, mensagem);
        QFETCH(int, fechou);
        cnt::Wizard w;
        w.chegar(step);
        // A failed check inside chegar only leaves that helper, so without this line the test
        // would go on from the wrong step and report misleading failures.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(w.c->tituloStep(), titulo);
        QCOMPARE(w.c->acoesColeta(), acoes);
        // Creating the collection has left its own message, which must not be mixed with what
        // voltar says.
        w.mensagens.clear();
        w.c->voltar();
        QCOMPARE(w.c->state().step, depois);
        // Joining the list covers both expectations: no message gives an empty text, and an
        // unexpected second message makes the text differ.
        QCOMPARE(w.mensagens.join(QString()), mensagem);
        QCOMPARE(w.fechou, fechou);
    }

    // loadBase is not called here, so the controller stays in the state it has before its lists
    // arrive. The title must not show a step number yet, although the step is already 0.
    void theTitleWhileLoadingIsNovaColeta() {
        test::FakeClock clock;
        test::ColetasTestEnv env;
        ColetasNovaController c({}, env.api());
        QCOMPARE(c.tituloStep(), QStringLiteral("Nova coleta"));
    }

    void aFailedLoadKeepsEmptyListsAndItsMessage() {
        test::FakeClock clock;
        test::ColetasTestEnv env;
        env.server.onJson("GET", "/api/coletas/veiculos", 200, cnt::js(cnt::kVeiculos));
        CompanyApiOptions closed = env.api();
        // Only the base address changes. The trucks reply registered above stays out of reach, so
        // the load fails on the connection and not on a missing route.
        closed.baseUrl = test::closedAddress();
        ColetasNovaController c({}, closed);
        test::await(c.loadBase());
        QVERIFY(!c.state().loading);
        QCOMPARE(c.state().erro, QStringLiteral("Sem conexão. A coleta pode ficar na fila offline."));
        QVERIFY(c.state().veiculos.isEmpty());
        QVERIFY(c.state().materiais.isEmpty());
    }

    // The search text is trimmed and matched in any case against the label and the plate. The
    // label is the given one, else the plate, else the model. Truck 7 is therefore labelled
    // QWE4R56, and "vw" finds nothing although its model holds those letters, while truck 8 has
    // only its model and is found by "baú".
    void truckFilter_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("rotulos");
        QTest::newRow("empty lists all in server order")
            << "  " << QStringList{"Caminhão 4", "ZZZ9Z99", "QWE4R56", "Baú"};
        QTest::newRow("label, any case") << " caminhão " << QStringList{"Caminhão 4"};
        QTest::newRow("only the plate of a labelled truck") << "abc1" << QStringList{"Caminhão 4"};
        QTest::newRow("the model is not searched once a plate labels") << "vw" << QStringList{};
        QTest::newRow("model as label") << "baú" << QStringList{"Baú"};
    }
    void truckFilter() {
        QFETCH(QString, busca);
        QFETCH(QStringList, rotulos);
        cnt::Wizard w;
        w.c->setBuscaVeiculo(busca);
        QCOMPARE(cnt::rotulos(w.c->veiculosFiltrados()), rotulos);
    }

    void aTruckWithoutAWholeIdIsListedButCannotBeChosen() {
        cnt::Wizard w;
        // Index 1 is the truck whose id is text. It must be taken from the list by position, since
        // the lookup by id cannot find it.
        const JsonObject semId = w.c->state().veiculos.at(1);
        QCOMPARE(ColetasNovaController::rotuloVeiculo(semId), QStringLiteral("ZZZ9Z99"));
        QVERIFY(!w.c->selecionarVeiculo(semId));
        QCOMPARE(w.c->state().step, 0);
        QVERIFY(w.c->selecionarVeiculo(w.veiculo(8)));
        QCOMPARE(w.c->state().veiculoId, 8);
        // Truck 8 has no plate, and that must stay an absent value rather than become an empty
        // text.
        QCOMPARE(w.c->state().placa, std::nullopt);
        QCOMPARE(w.c->state().veiculoRotulo, QStringLiteral("Baú"));
        QCOMPARE(w.c->state().step, 1);
    }

    // Tries the three outcomes in order on one wizard: no truck chosen, one mandatory item
    // missing, all mandatory items ticked. The refusals must leave the step as it was.
    void theChecklistGate() {
        cnt::Wizard w;
        test::await(w.c->avancarChecklist());
        // Taking the message off the list, rather than reading it, means a later check cannot pass
        // on a message left over from an earlier action.
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Selecione o caminhão da empresa."));
        QCOMPARE(w.c->state().step, 0);
        w.chegar(1);
        for (const ChecklistItem& i : itensOpcionais()) w.c->setCheck(i.chave, true);
        // Leaves out the first mandatory item, and ticking "cnh" below then opens the gate. This
        // holds only while "cnh" is the first mandatory entry of the catalogue. All optional items
        // are ticked as well, to show that they do not make up for it.
        for (const ChecklistItem& i : itensObrigatorios().mid(1)) w.c->setCheck(i.chave, true);
        test::await(w.c->avancarChecklist());
        QCOMPARE(w.mensagens.takeLast(),
                 QStringLiteral("Marque os itens obrigatórios (CNH e funcionamento do caminhão)."));
        QCOMPARE(w.c->state().step, 1);
        // The gate is checked before anything is sent, so the refused attempts leave no request
        // behind.
        QCOMPARE(w.pedidos("POST", "/api/coletas/checklist"), 0);
        w.c->setCheck(QStringLiteral("cnh"), true);
        QVERIFY(w.c->checklistOk());
        test::await(w.c->avancarChecklist());
        QCOMPARE(w.c->state().step, 2);
    }

    // Saving the checklist does not hold the driver up: with a 500 reply the wizard moves to the
    // client step just as with a 200, and shows no message.
    void theChecklistBodyAndAnIgnoredFailure_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("saved") << 200;
        QTest::newRow("refused") << 500;
    }
    void theChecklistBodyAndAnIgnoredFailure() {
        QFETCH(int, status);
        cnt::Wizard w;
        w.env.server.onJson("POST", "/api/coletas/checklist", status, cnt::js("{'error':'falhou'}"));
        w.chegar(1);
        w.marcarObrigatorios();
        w.c->setCheck(QStringLiteral("paletes"), true);
        w.mensagens.clear();
        test::await(w.c->avancarChecklist());
        QCOMPARE(w.c->state().step, 2);
        QVERIFY(w.mensagens.isEmpty());
        const JsonObject itens = w.corpo("POST", "/api/coletas/checklist").object("itens");
        // The comparison includes order: first the checklist items in catalogue order, then the
        // truck's fields, then the overall flag. Adding or moving a catalogue item requires a
        // change here.
        QCOMPARE(itens.keys(),
                 (QStringList{"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor", "big_bags", "paletes",
                              "cintas", "lona", "veiculo_id", "placa", "obrigatorios_ok"}));
        QCOMPARE(itens.boolean("paletes"), true);
        // The default is true on purpose. An unticked item has to be sent as false, and a key
        // missing from the body would give true and fail.
        QCOMPARE(itens.boolean("lona", true), false);
        QCOMPARE(itens.integer("veiculo_id"), 4);
        QCOMPARE(itens.text("placa"), QStringLiteral("ABC1D23"));
        QCOMPARE(itens.boolean("obrigatorios_ok"), true);
    }

    void aSecondChecklistPressWhileSendingIsIgnored() {
        cnt::Wizard w;
        w.env.server.on("POST", "/api/coletas/checklist", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, cnt::js("{'ok':true}"));
            // The held reply keeps the first press in flight for as long as the test wants, so the
            // second one surely arrives during the sending.
            r.held = true;
            return r;
        });
        w.chegar(1);
        w.marcarObrigatorios();
        bool primeiro = false;
        spawn(w.c.get(), w.c->avancarChecklist(), [&] { primeiro = true; });
        // This wait must end by itself while the first reply is still held. If the second press
        // sent a request of its own, its reply would be held too.
        test::await(w.c->avancarChecklist());
        // The request reaches the server only once the event loop has run, so the test waits for
        // it before releasing the reply.
        QVERIFY(test::waitFor([&] { return w.env.server.heldCount() == 1; }));
        w.env.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return primeiro; }));
        QCOMPARE(w.pedidos("POST", "/api/coletas/checklist"), 1);
        QCOMPARE(w.c->state().step, 2);
    }

    // The position is optional for a creation. With permission refused, or no position in time,
    // the collection is still created on the server and only the coordinates are missing.
    void creationOnline_data() {
        QTest::addColumn<int>("caso");  // 0 position, 1 refused, 2 no answer within the limit
        QTest::addColumn<bool>("comPosicao");
        QTest::newRow("with the position") << 0 << true;
        QTest::newRow("permission refused after asking") << 1 << false;
        QTest::newRow("no fix within 15 s") << 2 << false;
    }
    void creationOnline() {
        QFETCH(int, caso);
        QFETCH(bool, comPosicao);
        cnt::Wizard w;
        // Both values are needed: the first makes the controller ask for permission, the second is
        // the answer to that question. That is why this case alone expects one permission request.
        if (caso == 1) {
            w.gps.permissao = LocationPermission::denied;
            w.gps.respostaPedido = LocationPermission::denied;
        }
        if (caso == 2) w.gps.nuncaResponde = true;
        w.chegar(2);
        // A blank name is refused before any request goes out, and the same wizard can then go on
        // with a proper name.
        w.c->setClienteTexto(QStringLiteral("   "));
        test::await(w.c->criarComCliente());
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Informe o cliente da coleta."));
        QCOMPARE(w.pedidos("POST", "/api/coletas/operacoes"), 0);

        w.c->setClienteTexto(QStringLiteral(" Ferro Velho Silva "));
        bool pronto = false;
        spawn(w.c.get(), w.c->criarComCliente(), [&] { pronto = true; });
        // Checked right after the start, before the event loop runs: the saving mark must be set
        // at once, because it is what shows the work as running while the position is awaited.
        QVERIFY(w.c->state().saving);
        // The clock may move only after the creation has started, since the limit counts from
        // then. Moving it earlier would leave the wait without an end.
        if (caso == 2) w.clock.advance(ColetasNovaController::kPosicaoLimiteMs);
        QVERIFY(test::waitFor([&] { return pronto; }));
        QCOMPARE(w.gps.pedidosPermissao, caso == 1 ? 1 : 0);
        const JsonObject corpo = w.corpo("POST", "/api/coletas/operacoes");
        QCOMPARE(corpo.text("cliente_nome"), QStringLiteral("Ferro Velho Silva"));
        // Without a position the keys are left out altogether, so the server never receives a
        // made-up place such as zero, zero.
        QCOMPARE(corpo.contains("latitude"), comPosicao);
        QCOMPARE(corpo.contains("longitude"), comPosicao);
        if (comPosicao) QCOMPARE(corpo.number("latitude"), -25.4284);
        QCOMPARE(corpo.text("motorista_nome"), QStringLiteral("Rui Motorista"));
        QCOMPARE(corpo.text("placa"), QStringLiteral("ABC1D23"));
        QCOMPARE(corpo.integer("caminhao_id"), 4);
        const ColetasNovaState& s = w.c->state();
        QCOMPARE(s.operacaoId, 55);
        QCOMPARE(s.codigoOperacao, QStringLiteral("COL-55"));
        QCOMPARE(s.clienteNome, QStringLiteral("Ferro Velho Silva"));
        QCOMPARE(s.step, 3);
        QVERIFY(!s.saving);
        QCOMPARE(w.mensagens.takeLast(),
                 QStringLiteral("Coleta COL-55 criada. Adicione materiais no local."));
        // A creation that the server accepted must leave nothing in the offline queue, or it would
        // be there to send a second time.
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 0);
    }

    // A stored queue that does not read is kept aside and the operator is told; the new
    // collection is queued beside it.
    void creationOfflineOverADamagedQueueTellsIt() {
        // The text stored below breaks off in the middle of an object, so it cannot be parsed. The
        // count of 1 at the end is the new collection alone. Only the start of the message is
        // compared, which leaves its remaining words free to change.
        cnt::Wizard w;
        w.motorista.reset();
        w.chegar(2);
        w.semServidor();
        test::await(PreferenceStore::setString(ColetasOfflineQueue::kKey, QStringLiteral("[{\"id\":\"7\",")));
        w.c->setClienteTexto(QStringLiteral("Sucata Norte"));
        test::await(w.c->criarComCliente());
        QVERIFY(w.mensagens.takeLast().startsWith(
            QStringLiteral("Não foi possível ler a fila de coletas a enviar guardada neste computador.")));
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 1);
    }

    // With the server out of reach the collection goes on locally, its record queued once.
    void creationOffline() {
        // The connection is dropped only after step 2, so the lists and the checklist have gone
        // through normally and the creation alone meets the failure. The message joins the
        // connection error with the notice that work goes on locally.
        cnt::Wizard w;
        w.motorista.reset();
        w.chegar(2);
        w.semServidor();
        w.c->setClienteTexto(QStringLiteral("Sucata Norte"));
        test::await(w.c->criarComCliente());
        const ColetasNovaState& s = w.c->state();
        QCOMPARE(s.operacaoId, std::nullopt);
        QCOMPARE(s.codigoOperacao, QStringLiteral("OFFLINE"));
        QCOMPARE(s.step, 3);
        QCOMPARE(w.mensagens.takeLast(),
                 QStringLiteral(
                     "Sem conexão. A coleta pode ficar na fila offline. Continuando em modo local/offline."));
        const QList<JsonObject> fila = test::await(ColetasOfflineQueue::list());
        QCOMPARE(fila.size(), 1);
        const JsonObject p = fila.first().object("payload");
        // The draft lists all its fields in this order, even when it has no value for them: the
        // driver's name was reset above, yet its key is present. The check further down accepts
        // either form of an empty value.
        QCOMPARE(p.keys(), (QStringList{"status", "tipo_registro", "cliente_nome", "motorista_nome", "placa",
                                        "caminhao_id", "latitude", "longitude", "itens"}));
        QCOMPARE(p.text("status"), QStringLiteral("RASCUNHO"));
        QCOMPARE(p.text("tipo_registro"), QStringLiteral("DETALHADO"));
        QVERIFY(!p.variant("motorista_nome").isValid() || p.variant("motorista_nome").isNull());
        QCOMPARE(p.integer("caminhao_id"), 4);
        // The controller keeps the id of the entry it queued. The finish of a local collection
        // uses that id to replace the entry instead of adding another.
        QCOMPARE(w.c->filaEntradaId(), fila.first().text("id"));
        QCOMPARE(w.c->textoCancelar(),
                 QStringLiteral("A coleta OFFLINE será cancelada. Itens não entram em estoque."));
    }

    // The server accepts the creation but its id is not a whole number, so no path for later calls
    // can be built. The code is still read, here from the key codigoOperacao. Changing the client
    // and cancelling then work on the local state alone, and the cancel still closes the wizard.
    void aCreationAnsweredWithoutAnIdCallsTheServerNoMore() {
        cnt::Wizard w;
        w.env.server.onJson("POST", "/api/coletas/operacoes", 200,
                            cnt::js("{'operacao':{'id':'abc','codigoOperacao':'C-9'}}"));
        w.chegar(3);
        QCOMPARE(w.c->state().operacaoId, std::nullopt);
        QCOMPARE(w.c->state().codigoOperacao, QStringLiteral("C-9"));
        // Counts requests to all routes, so a call to any path at all after this point would show.
        const int antes = int(w.env.server.requests.size());
        test::await(w.c->trocarCliente(QStringLiteral("Outro")));
        test::await(w.c->cancelarColeta());
        QCOMPARE(int(w.env.server.requests.size()), antes);
        QCOMPARE(w.fechou, 1);
    }

    // Both rows expect the same messages and the same end. They differ in where the change goes:
    // to the server by PATCH and POST, or nowhere but the local state and the queue.
    void clientChangeAndCancel_data() {
        QTest::addColumn<bool>("local");
        QTest::newRow("on the server") << false;
        QTest::newRow("local collection") << true;
    }
    void clientChangeAndCancel() {
        QFETCH(bool, local);
        cnt::Wizard w;
        w.chegar(2);
        // The failure is set between the checklist and the creation, which is why the test walks
        // to step 2 and creates the collection itself instead of asking chegar for step 3.
        if (local) w.semServidor();
        w.c->setClienteTexto(QStringLiteral("Ferro Velho Silva"));
        test::await(w.c->criarComCliente());
        QCOMPARE(test::await(ColetasOfflineQueue::count()), local ? 1 : 0);

        test::await(w.c->trocarCliente(QStringLiteral("   ")));
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Informe o nome do cliente."));
        test::await(w.c->trocarCliente(QStringLiteral(" Metais Sul ")));
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Cliente atualizado: Metais Sul"));
        QCOMPARE(w.c->state().clienteNome, QStringLiteral("Metais Sul"));
        // The name is trimmed and written both to the collection and to the text field, so the two
        // cannot drift apart.
        QCOMPARE(w.c->state().clienteTexto, QStringLiteral("Metais Sul"));
        if (!local)
            QCOMPARE(w.corpo("PATCH", "/api/coletas/operacoes/55").text("cliente_nome"),
                     QStringLiteral("Metais Sul"));

        test::await(w.c->cancelarColeta());
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Coleta cancelada."));
        QCOMPARE(w.fechou, 1);
        QVERIFY(!w.c->state().saving);
        QCOMPARE(w.pedidos("POST", "/api/coletas/operacoes/55/cancelar"), local ? 0 : 1);
        if (!local)
            QCOMPARE(w.corpo("POST", "/api/coletas/operacoes/55/cancelar").text("motivo"),
                     QStringLiteral("Cancelada pelo motorista no campo"));
        // In the local row the count was 1 after the creation, so this shows that cancelling
        // removes the queued record and the collection will not be sent later.
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 0);
    }

    // A refusal from the server must undo nothing and keep nothing half done: the old client name
    // stays, the wizard stays open at its step and the saving mark is cleared. The two replies
    // carry their text under different keys, message and error, and both must reach the user.
    void refusedClientChangeAndCancelKeepEverything() {
        cnt::Wizard w;
        w.chegar(3);
        w.env.server.onJson("PATCH", "/api/coletas/operacoes/55", 400,
                            cnt::js("{'message':'Coleta encerrada'}"));
        w.env.server.onJson("POST", "/api/coletas/operacoes/55/cancelar", 400,
                            cnt::js("{'error':'Já faturada'}"));
        test::await(w.c->trocarCliente(QStringLiteral("Metais Sul")));
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Coleta encerrada"));
        QCOMPARE(w.c->state().clienteNome, QStringLiteral("Ferro Velho Silva"));
        test::await(w.c->cancelarColeta());
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Já faturada"));
        QCOMPARE(w.fechou, -1);
        QCOMPARE(w.c->state().step, 3);
        QVERIFY(!w.c->state().saving);
    }

    // The item form's four modes, on a server collection and on a local one.
    void itemForm_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("lote");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<qint64>("materialId");  // 0: none
        QTest::addColumn<double>("pesoKg");      // 0: none
        // Each case runs twice, and the rules for the form must come out the same with or without
        // a server. The row names are temporary texts, which is fine because newRow copies its
        // tag.
        for (bool local : {false, true}) {
            const QByteArray onde = local ? " (local)" : " (server)";
            QTest::newRow(QByteArray("catalogue, case and blanks" + onde).constData())
                << local << false << "  cobre MISTO "
                << "12,5"
                << ""
                << ""
                << "Cobre misto" << qint64(10) << 12.5;
            QTest::newRow(QByteArray("catalogue, partial name" + onde).constData())
                << local << false << "Cobre"
                << "1"
                << ""
                << "Selecione um material válido do catálogo."
                << "" << qint64(0) << 0.0;
            QTest::newRow(QByteArray("catalogue, empty" + onde).constData()) << local << false << "  "
                                                                             << "1"
                                                                             << ""
                                                                             << "Informe o material."
                                                                             << "" << qint64(0) << 0.0;
            // The name is found in the catalogue but its id cannot be used, so the row expects no
            // line, no request and no message.
            QTest::newRow(QByteArray("catalogue, id not an integer" + onde).constData())
                << local << false << "bronze"
                << "1"
                << ""
                << ""
                << "" << qint64(0) << 0.0;
            QTest::newRow(QByteArray("mixed batch without description" + onde).constData())
                << local << true << ""
                << "3"
                << "  "
                << "Descreva o lote misto."
                << "" << qint64(0) << 0.0;
            // An unreadable weight does not block the line. "1,234.5" gives no weight, the item is
            // added without one, and the description is trimmed to "ferro e lata".
            QTest::newRow(
                QByteArray("mixed batch, a weight that reads as no number gives none" + onde).constData())
                << local << true << ""
                << "1,234.5"
                << " ferro e lata "
                << ""
                << "Lote misto" << qint64(0) << 0.0;
        }
    }
    void itemForm() {
        QFETCH(bool, local);
        QFETCH(bool, lote);
        QFETCH(QString, material);
        QFETCH(QString, peso);
        QFETCH(QString, descricao);
        QFETCH(QString, mensagem);
        QFETCH(QString, nome);
        QFETCH(qint64, materialId);
        QFETCH(double, pesoKg);
        cnt::Wizard w;
        w.chegar(2);
        if (local) w.semServidor();
        w.c->setClienteTexto(QStringLiteral("Ferro Velho Silva"));
        test::await(w.c->criarComCliente());
        w.mensagens.clear();
        w.c->setLoteMisto(lote);
        // In batch mode the switch above has already filled the material field, so the test leaves
        // it alone.
        if (!lote) w.c->setMaterialTexto(material);
        w.c->setDescricaoTexto(descricao);
        w.c->setPesoTexto(peso);
        test::await(w.c->confirmarItemForm());
        QCOMPARE(w.mensagens.join(QString()), mensagem);
        QVERIFY(!w.c->state().saving);
        // An empty expected name marks the rows in which nothing may be added. The typed weight
        // must still be there, so the user can correct the form without entering it again.
        if (nome.isEmpty()) {
            QVERIFY(w.c->state().itens.isEmpty());
            QCOMPARE(w.c->state().pesoTexto, peso);  // the form is kept
            QCOMPARE(w.pedidos("POST", "/api/coletas/operacoes/55/itens"), 0);
            return;
        }
        QCOMPARE(w.c->state().itens.size(), 1);
        const ItemLinha l = w.c->state().itens.first();
        QCOMPARE(l.materialNome, nome);
        QCOMPARE(l.modo, lote ? QStringLiteral("LOTE_MISTO") : QStringLiteral("CATALOGO"));
        QCOMPARE(l.materialId, materialId ? std::optional<qint64>(materialId) : std::nullopt);
        QCOMPARE(l.pesoEstimadoKg, pesoKg > 0 ? std::optional<double>(pesoKg) : std::nullopt);
        QCOMPARE(l.descricao, lote ? std::optional<QString>(descricao.trimmed()) : std::nullopt);
        // A local line has no id because no server gave it one. On the server the first line gets
        // 901, as the wizard's counter starts at 900.
        QCOMPARE(l.id, local ? std::nullopt : std::optional<qint64>(901));
        QCOMPARE(w.pedidos("POST", "/api/coletas/operacoes/55/itens"), local ? 0 : 1);
        if (!local) {
            const JsonObject corpo = w.corpo("POST", "/api/coletas/operacoes/55/itens");
            QCOMPARE(corpo.text("modo"), l.modo);
            QCOMPARE(corpo.text("material_nome"), nome);
            // A line without a weight leaves the key out instead of sending zero.
            QCOMPARE(corpo.contains("peso_estimado_kg"), pesoKg > 0);
        }
        // The form is empty and back to adding from the catalogue.
        QCOMPARE(w.c->state().materialTexto, QString());
        QCOMPARE(w.c->state().pesoTexto, QString());
        QVERIFY(!w.c->state().loteMisto);
        // The line just added is also the one offered for the short highlight.
        QCOMPARE(w.c->state().flashItem, l);
    }

    // Turning the batch on replaces the typed "Cob" with "Lote misto", and turning it off again
    // keeps that text while the description is cleared. The old input is not brought back.
    void switchingModesKeepsTheMaterialField() {
        cnt::Wizard w;
        w.chegar(3);
        w.c->setMaterialTexto(QStringLiteral("Cob"));
        w.c->setLoteMisto(true);
        QCOMPARE(w.c->state().materialTexto, QStringLiteral("Lote misto"));
        w.c->setDescricaoTexto(QStringLiteral("sucata variada"));
        w.c->setLoteMisto(false);
        QCOMPARE(w.c->state().materialTexto, QStringLiteral("Lote misto"));
        QCOMPARE(w.c->state().descricaoTexto, QString());
        // The search ignores case and outer blanks and finds the two copper names. An empty search
        // lists all four materials, including the one whose id is not an integer.
        QCOMPARE(w.c->materiaisFiltrados(QStringLiteral(" COBRE ")).size(), 2);
        QCOMPARE(w.c->materiaisFiltrados(QString()).size(), 4);
    }

    // One long run on a single list, so later steps depend on earlier ones. The three lines get
    // the ids 901, 902 and 903, and those ids in the request paths show which line an action
    // really reached.
    void editAndDeleteOnTheServer() {
        cnt::Wizard w;
        w.chegar(3);
        w.adicionar(QStringLiteral("Cobre misto"), QStringLiteral("1234.5"));
        w.adicionarLote(QStringLiteral("Ferro e lata"), QString());
        w.adicionar(QStringLiteral("Cobre mel"), QStringLiteral("7"));
        QCOMPARE(cnt::nomes(w.c->state().itens), (QStringList{"Cobre misto", "Lote misto", "Cobre mel"}));
        // 1234.5 plus 7 gives 1241.5: the batch line has no weight and adds nothing to the total.
        QCOMPARE(w.c->totalPeso(), 1241.5);

        w.c->carregarEdicao(0);
        QCOMPARE(w.c->state().editIndex, 0);
        QCOMPARE(w.c->state().materialTexto, QStringLiteral("Cobre misto"));
        // The field shows a decimal comma but no thousands point, though the weight was typed with
        // a point.
        QCOMPARE(w.c->state().pesoTexto, QStringLiteral("1234,5"));
        // Loading another line replaces the whole form. The earlier weight must be gone, as this
        // line has none.
        w.c->carregarEdicao(1);
        QVERIFY(w.c->state().loteMisto);
        QCOMPARE(w.c->state().materialTexto, QStringLiteral("Lote misto"));
        QCOMPARE(w.c->state().descricaoTexto, QStringLiteral("Ferro e lata"));
        QCOMPARE(w.c->state().pesoTexto, QString());

        // Editing the last line; deleting the first keeps the form on the same line.
        w.c->carregarEdicao(2);
        test::await(w.c->removerItem(0));
        QCOMPARE(w.env.server.requestsTo("DELETE", "/api/coletas/operacoes/55/itens/901").size(), 1);
        // The form was on index 2, and removing index 0 moved that line to index 1. Had the index
        // stayed at 2 it would point past the end of the list. The PATCH to 903 below proves that
        // the same line is still being edited.
        QCOMPARE(w.c->state().editIndex, 1);
        w.c->setPesoTexto(QStringLiteral("8,25"));
        test::await(w.c->confirmarItemForm());
        QCOMPARE(w.env.server.requestsTo("PATCH", "/api/coletas/operacoes/55/itens/903").size(), 1);
        const ItemLinha editada = w.c->state().itens.at(1);
        QCOMPARE(editada.materialNome, QStringLiteral("Cobre mel"));
        QCOMPARE(editada.pesoEstimadoKg, 8.25);
        QCOMPARE(editada.id, 903);  // the reply's id was no integer
        QVERIFY(w.c->state().flashIsEdit);
        QCOMPARE(w.c->state().editIndex, std::nullopt);

        // Deleting the edited line empties the form.
        w.c->carregarEdicao(0);
        test::await(w.c->removerItem(0));
        QCOMPARE(w.c->state().editIndex, std::nullopt);
        QCOMPARE(w.c->state().descricaoTexto, QString());
        QVERIFY(!w.c->state().loteMisto);
        QCOMPARE(cnt::nomes(w.c->state().itens), QStringList{"Cobre mel"});

        // Refused add, change and delete change nothing.
        w.env.server.onJson("POST", "/api/coletas/operacoes/55/itens", 400,
                            cnt::js("{'message':'Item recusado'}"));
        w.env.server.onJson("PATCH", "/api/coletas/operacoes/55/itens/*", 400,
                            cnt::js("{'message':'Edição recusada'}"));
        w.env.server.onJson("DELETE", "/api/coletas/operacoes/55/itens/*", 400,
                            cnt::js("{'message':'Exclusão recusada'}"));
        // After a refused add the form keeps its text, so the user can try again. The list changes
        // only once the server has accepted.
        w.adicionar(QStringLiteral("Cobre misto"), QStringLiteral("2"));
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Item recusado"));
        QCOMPARE(w.c->state().materialTexto, QStringLiteral("Cobre misto"));
        w.c->carregarEdicao(0);
        w.c->setPesoTexto(QStringLiteral("9"));
        test::await(w.c->confirmarItemForm());
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Edição recusada"));
        // The refused edit stays open on its line, and the delete refused next leaves the weight
        // at 8.25, not at the 9 that was typed.
        QCOMPARE(w.c->state().editIndex, 0);
        test::await(w.c->removerItem(0));
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Exclusão recusada"));
        QCOMPARE(w.c->state().itens.size(), 1);
        QCOMPARE(w.c->state().itens.first().pesoEstimadoKg, 8.25);
        QVERIFY(!w.c->state().saving);
        // An index beyond the end must be ignored, since only one line is left.
        test::await(w.c->removerItem(5));
        QCOMPARE(w.c->state().itens.size(), 1);
    }

    // Two quick presses may produce only one item. The held reply keeps the first confirmation
    // running while the second comes in.
    void aSecondConfirmationIsRefusedWhileOneRuns() {
        cnt::Wizard w;
        w.chegar(3);
        w.env.server.on("POST", "/api/coletas/operacoes/55/itens", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, cnt::js("{'item':{'id':77}}"));
            r.held = true;
            return r;
        });
        w.c->setMaterialTexto(QStringLiteral("Cobre misto"));
        bool primeiro = false;
        bool segundo = false;
        spawn(w.c.get(), w.c->confirmarItemForm(), [&] { primeiro = true; });
        spawn(w.c.get(), w.c->confirmarItemForm(), [&] { segundo = true; });
        // Checked with no turn of the event loop in between: the second call must finish at once
        // instead of queueing up behind the first.
        QVERIFY(segundo);
        QVERIFY(test::waitFor([&] { return w.env.server.heldCount() == 1; }));
        w.env.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return primeiro; }));
        QCOMPARE(w.pedidos("POST", "/api/coletas/operacoes/55/itens"), 1);
        QCOMPARE(w.c->state().itens.size(), 1);
        // The id 77 from this test's own reply shows that the single line comes from the request
        // that was let through.
        QCOMPARE(w.c->state().itens.first().id, 77);
    }

    // A lone comma or a lone point is the decimal mark. In "1.234,5" the point before the comma
    // groups thousands, giving 1234.5, while the reverse order in "1,234.5" is turned down rather
    // than guessed at. Zero, negative numbers and words count as no weight.
    void weightReading_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("kg");  // 0: no weight
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("point") << " 1.5 " << 1.5;
        QTest::newRow("thousands point") << "1.234,5" << 1234.5;
        QTest::newRow("comma before a point") << "1,234.5" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-3" << 0.0;
        QTest::newRow("letters") << "doze" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void weightReading() {
        QFETCH(QString, texto);
        QFETCH(double, kg);
        // The column cannot say "none", so a row with 0 is turned into an empty optional before
        // comparing.
        QCOMPARE(ColetasNovaController::lerPeso(texto), kg > 0 ? std::optional<double>(kg) : std::nullopt);
    }

    // The three formats differ in decimals and grouping. 1234.567 becomes "1.234,567" with up to
    // three decimals, is rounded to "1.234,57" with up to two, and becomes "1234,567" for the
    // input field. Trailing zeros are dropped, so 12.0 is shown as "12".
    void weightFormats_data() {
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("tres");
        QTest::addColumn<QString>("dois");
        QTest::addColumn<QString>("campo");
        QTest::newRow("grouped") << 1234.5 << "1.234,5"
                                 << "1.234,5"
                                 << "1234,5";
        QTest::newRow("whole") << 12.0 << "12"
                               << "12"
                               << "12";
        QTest::newRow("rounded") << 1234.567 << "1.234,567"
                                 << "1.234,57"
                                 << "1234,567";
        QTest::newRow("two decimals") << 12.25 << "12,25"
                                      << "12,25"
                                      << "12,25";
    }
    void weightFormats() {
        QFETCH(double, kg);
        QFETCH(QString, tres);
        QFETCH(QString, dois);
        QFETCH(QString, campo);
        QCOMPARE(ColetasNovaController::formatoPeso3(kg), tres);
        QCOMPARE(ColetasNovaController::formatoPeso2(kg), dois);
        QCOMPARE(ColetasNovaController::pesoParaCampo(kg), campo);
        // The text put into the field must read back as the same weight. Otherwise opening a line
        // for editing and confirming it untouched would alter it.
        QCOMPARE(ColetasNovaController::lerPeso(campo), kg);
    }

    void smallTexts() {
        QCOMPARE(ColetasNovaController::badgeItens(1), QStringLiteral("1 iten"));
        QCOMPARE(ColetasNovaController::badgeItens(2), QStringLiteral("2 itens"));
        QCOMPARE(ColetasNovaController::textoTotal(0), QStringLiteral("Total: —"));
        QCOMPARE(ColetasNovaController::textoTotal(1234.5), QStringLiteral("Total: 1.234,5 kg"));
        // The same line is filled bit by bit to show the order of choice: a weight is shown before
        // a description, and the fixed text appears only when both are missing.
        ItemLinha l;
        QCOMPARE(ColetasNovaController::detalheFlash(l), QStringLiteral("Sem peso informado"));
        l.descricao = QStringLiteral("latas");
        QCOMPARE(ColetasNovaController::detalheFlash(l), QStringLiteral("latas"));
        l.pesoEstimadoKg = 1234.5;
        QCOMPARE(ColetasNovaController::detalheFlash(l), QStringLiteral("Qtd: 1.234,5 kg"));
    }

    // The highlight lasts 1400 ms in all: it is still full at 770 ms and is fading at 1070 ms.
    void theFlashOnVirtualTime() {
        cnt::Wizard w;
        w.chegar(3);
        w.adicionar(QStringLiteral("Cobre misto"), QStringLiteral("3"));
        QVERIFY(w.c->state().flashItem);
        QCOMPARE(w.c->flashOpacity(), 1.0);
        w.clock.advance(770);
        QCOMPARE(w.c->flashOpacity(), 1.0);
        w.clock.advance(300);
        QVERIFY(w.c->flashOpacity() < 1.0 && w.c->flashOpacity() > 0.0);
        // A new line restarts the run; the older run's end does not clear it.
        w.adicionar(QStringLiteral("Cobre mel"), QString());
        // The second line was added at 1070 ms, so the first run would have ended 330 ms later.
        // Moving on by 500 ms passes that point, and the new line must still be shown. Another 899
        // ms makes 1399 for the second run, and the last millisecond ends it.
        w.clock.advance(500);
        QCOMPARE(w.c->state().flashItem->materialNome, QStringLiteral("Cobre mel"));
        w.clock.advance(899);
        QVERIFY(w.c->state().flashItem);
        w.clock.advance(1);
        QCOMPARE(w.c->state().flashItem, std::nullopt);
    }

    // A failed camera attempt is reported, while closing the gallery dialog without a choice is a
    // normal act and stays silent.
    void photos() {
        cnt::Wizard w;
        w.chegar(4);
        test::await(w.c->pickFoto(ColetasNovaController::Origem::camera));
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Não foi possível obter a foto."));
        w.mensagens.clear();
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));  // cancelled
        QVERIFY(w.mensagens.isEmpty());
        QVERIFY(w.picker.askedExtensions.last().contains(QStringLiteral("jpg")));
        // The fake picker hands out its answers one per call and in order, and a call with none
        // left counts as cancelled. Two answers therefore need two picks.
        w.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("a.jpg"),
                                                         QStringLiteral("/fotos/a.jpg"))
                         << test::FakeFilePicker::onDisk(QStringLiteral("b.jpg"),
                                                         QStringLiteral("/fotos/b.jpg"));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        QCOMPARE(w.c->state().fotos, (QStringList{"/fotos/a.jpg", "/fotos/b.jpg"}));
        w.c->removerFoto(0);
        QCOMPARE(w.c->state().fotos, QStringList{"/fotos/b.jpg"});
    }

    void theFinishAsTheServerReceivesIt_data() {
        QTest::addColumn<bool>("comPosicao");
        QTest::newRow("with a position") << true;
        QTest::newRow("without a position") << false;
    }
    void theFinishAsTheServerReceivesIt() {
        QFETCH(bool, comPosicao);
        cnt::Wizard w;
        w.chegar(4);
        // Permission is withdrawn only now, after the creation has already had its position, so
        // the row tests the finish alone.
        if (!comPosicao) w.gps.permissao = LocationPermission::deniedForever;
        w.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("a.jpg"),
                                                         QStringLiteral("/fotos/a.jpg"))
                         << test::FakeFilePicker::onDisk(QStringLiteral("b.jpg"),
                                                         QStringLiteral("/fotos/b.jpg"));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        // Nothing needs confirming here, as the collection holds one item from chegar and two
        // photos.
        QVERIFY(!w.c->precisaConfirmarFinalizar());
        test::await(w.c->finalizarCampo());
        QCOMPARE(w.pedidos("POST", "/api/coletas/operacoes/55/imagens"), 2);
        // Photos go out one request each, in the order they were picked, and the body names the
        // file by its path.
        QCOMPARE(w.corpo("POST", "/api/coletas/operacoes/55/imagens", 0).text("caminho_arquivo"),
                 QStringLiteral("/fotos/a.jpg"));
        QCOMPARE(w.corpo("POST", "/api/coletas/operacoes/55/imagens", 1).text("caminho_arquivo"),
                 QStringLiteral("/fotos/b.jpg"));
        QCOMPARE(w.corpo("PATCH", "/api/coletas/operacoes/55").text("status"), QStringLiteral("REGISTRADA"));
        // Without a position the points request is not sent at all, and the finish still succeeds.
        QCOMPARE(w.pedidos("POST", "/api/coletas/gps/batch"), comPosicao ? 1 : 0);
        if (comPosicao) {
            const JsonObject corpo = w.corpo("POST", "/api/coletas/gps/batch");
            QCOMPARE(corpo.integer("operacao_id"), 55);
            const QList<JsonObject> pontos = corpo.list("pontos");
            QCOMPARE(pontos.size(), 1);
            QCOMPARE(pontos.first().keys(), (QStringList{"latitude", "longitude", "capturado_em"}));
            QCOMPARE(pontos.first().number("longitude"), -49.2733);
            // The time can be compared as a fixed text because it comes from the virtual clock. It
            // has milliseconds and no zone mark.
            QCOMPARE(pontos.first().text("capturado_em"), QStringLiteral("2026-01-15T10:00:00.000"));
        }
        QCOMPARE(w.mensagens.takeLast(),
                 QStringLiteral("Coleta COL-55 finalizada no campo (tudo carregado — sem estoque)."));
        QCOMPARE(w.fechou, 1);
    }

    // The first finish uploads two photos and then fails on the status change. The controller must
    // remember what was uploaded, so the second finish sends only the photo added in between and
    // the server sees three uploads, not five.
    void aRetryAfterAFailedStatusSendsNoPhotoTwice() {
        cnt::Wizard w;
        w.chegar(4);
        w.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("a.jpg"),
                                                         QStringLiteral("/fotos/a.jpg"))
                         << test::FakeFilePicker::onDisk(QStringLiteral("b.jpg"),
                                                         QStringLiteral("/fotos/b.jpg"));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        w.env.server.onJson("PATCH", "/api/coletas/operacoes/55", 503,
                            cnt::js("{'message':'Servidor ocupado'}"));
        test::await(w.c->finalizarCampo());
        QCOMPARE(w.mensagens.takeLast(), QStringLiteral("Servidor ocupado"));
        QCOMPARE(w.fechou, -1);
        QCOMPARE(w.c->state().step, 4);
        QVERIFY(!w.c->state().saving);
        // The position is sent after the status has been accepted, so a failed status must leave
        // this count at zero.
        QCOMPARE(w.pedidos("POST", "/api/coletas/gps/batch"), 0);
        w.env.server.onJson("PATCH", "/api/coletas/operacoes/55", 200, cnt::js("{'operacao':{'id':55}}"));
        w.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("c.jpg"),
                                                         QStringLiteral("/fotos/c.jpg"));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        test::await(w.c->finalizarCampo());
        QCOMPARE(w.fechou, 1);
        QStringList caminhos;
        for (const test::RecordedRequest& r :
             w.env.server.requestsTo("POST", "/api/coletas/operacoes/55/imagens"))
            caminhos << JsonObject::parse(r.body).text("caminho_arquivo");
        QCOMPARE(caminhos, (QStringList{"/fotos/a.jpg", "/fotos/b.jpg", "/fotos/c.jpg"}));
    }

    // The question is asked only when there are neither items nor photos. Going from step 3
    // straight to the photos leaves both empty, and one photo is enough to make the question go
    // away.
    void aFinishWithNothingAsksFirst() {
        cnt::Wizard w;
        w.chegar(3);
        w.c->irParaFotos();
        QVERIFY(w.c->precisaConfirmarFinalizar());
        w.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("a.jpg"),
                                                         QStringLiteral("/fotos/a.jpg"));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        QVERIFY(!w.c->precisaConfirmarFinalizar());
    }

    // A local collection ends as the one entry it queued at its creation.
    void aLocalFinishReplacesItsQueueEntry() {
        cnt::Wizard w;
        w.chegar(2);
        w.semServidor();
        w.c->setClienteTexto(QStringLiteral("Sucata Norte"));
        test::await(w.c->criarComCliente());
        // Taking the value directly relies on the failed creation above having queued its entry.
        const QString entrada = *w.c->filaEntradaId();
        w.adicionar(QStringLiteral("Cobre misto"), QStringLiteral("12,5"));
        w.adicionarLote(QStringLiteral("Latas"), QString());
        w.c->irParaFotos();
        w.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("a.jpg"),
                                                         QStringLiteral("/fotos/a.jpg"));
        test::await(w.c->pickFoto(ColetasNovaController::Origem::galeria));
        test::await(w.c->finalizarCampo());
        QCOMPARE(w.mensagens.takeLast(),
                 QStringLiteral("Coleta OFFLINE finalizada no campo (tudo carregado — sem estoque)."));
        QCOMPARE(w.fechou, 1);
        const QList<JsonObject> fila = test::await(ColetasOfflineQueue::list());
        // One entry with the old id means the draft was overwritten in its place. An added entry
        // would send the same collection twice.
        QCOMPARE(fila.size(), 1);
        QCOMPARE(fila.first().text("id"), entrada);
        const JsonObject p = fila.first().object("payload");
        // The finished record has its own set of keys: it adds the photo paths, which the draft
        // does not have, and lists neither driver nor coordinates.
        QCOMPARE(p.keys(), (QStringList{"status", "tipo_registro", "cliente_nome", "placa", "caminhao_id",
                                        "itens", "fotos_paths"}));
        QCOMPARE(p.text("status"), QStringLiteral("REGISTRADA"));
        const QList<JsonObject> itens = p.list("itens");
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens.at(0).keys(),
                 (QStringList{"modo", "material_id", "material_nome", "peso_estimado_kg"}));
        // Missing values are left out line by line: the batch has no catalogue id and no weight,
        // so it carries just its mode, name and description.
        QCOMPARE(itens.at(1).keys(), (QStringList{"modo", "material_nome", "descricao"}));
        QCOMPARE(p.variant("fotos_paths").toList(), QVariantList{QStringLiteral("/fotos/a.jpg")});
    }

    void aLocalFinishWhoseEntryIsGoneQueuesItAgain() {
        cnt::Wizard w;
        w.chegar(2);
        w.semServidor();
        w.c->setClienteTexto(QStringLiteral("Sucata Norte"));
        test::await(w.c->criarComCliente());
        // Empties the stored queue behind the controller's back, so the id it holds no longer
        // matches an entry. The finish must then add a new one, or the collection would be lost.
        test::await(ColetasOfflineQueue::save({}));
        w.adicionar(QStringLiteral("Cobre misto"), QString());
        w.c->irParaFotos();
        test::await(w.c->finalizarCampo());
        const QList<JsonObject> fila = test::await(ColetasOfflineQueue::list());
        QCOMPARE(fila.size(), 1);
        QCOMPARE(fila.first().object("payload").text("status"), QStringLiteral("REGISTRADA"));
    }
};

// The include after this line has to stay at the end: Q_OBJECT is used in a .cpp file, so the code
// moc generates must be compiled here, once the class is complete.
VK_TEST_CLASS(ColetasNovaControllerTest)
#include "test_coletas_nova_controller.moc"
