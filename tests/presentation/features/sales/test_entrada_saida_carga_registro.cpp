/*
 * Runs finalizar() of the load tab controller from a prepared state to its end and checks what
 * comes out. The fixture plays the user: dialog callbacks answer from its members and log what
 * they were asked, while the fake server records the requests. A test calls load() first, then
 * changes single answers or replies, then awaits finalizar() and compares messages, event order,
 * requests and state. The last test leaves the controller out and reads the text back from the two
 * PDF builders.
 */
#include "core/json/json.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "utils/carga_cupom_pdf.h"
#include "utils/operacao_carga_pdf.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_carga_registro_detail {

// The controller with its state writable, for fixtures that start from a given load.
struct Ctl : EntradaSaidaCargaTabController {
    using EntradaSaidaCargaTabController::EntradaSaidaCargaTabController;
    using StateController<EntradaSaidaCargaTabState>::update;
};

const QString kRascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho");
const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");
// The 77 is the grupoId that load() puts in the state. Change both together, or the replies and
// the to() lookups no longer match the request.
const QString kFinalizar = QStringLiteral("/api/balanceiro/saidas-carga/rascunho/77/finalizar");

// A coroutine, because the machineId service hands back a task and not a plain string.
QCoro::Task<QString> machine() {
    co_return QStringLiteral("pc-1");
}

// Encodes a real picture in memory, so that the term test has valid JPEG bytes to turn into a data
// URL.
QByteArray jpeg() {
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so they are filled before encoding.
    image.fill(Qt::blue);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    image.save(&buffer, "JPEG");
    return out;
}

// One line of the load. Passing nullopt for the weight gives an unweighed line, and leaving out
// the last argument gives a line with no packaging of its own, which is what makes the controller
// ask about packaging. The row id is the one in the photo path, as in /501/imagens.
ItemCargaRascunho linha(const QString& key, qint64 row, std::optional<double> peso,
                        std::optional<double> embalagem = std::nullopt) {
    ItemCargaRascunho item;
    item.linhaKey = key;
    item.saidaCargaId = row;
    item.rotuloLinha = QStringLiteral("Material ") + key;
    // The flag and the weight come from the same optional, so they cannot disagree.
    item.pesado = peso.has_value();
    item.pesoEmKg = peso;
    if (embalagem) {
        // Same id and name as the packaging entry that load() puts in the state.
        item.embalagemItemId = 10;
        item.embalagemNome = QStringLiteral("Bag");
        item.embalagemQtd = embalagem;
    }
    return item;
}

// Field names in iteration order. Comparing the whole list therefore catches an extra field, a
// missing one and a changed order. Iterators are used because a range-for over the object would
// give the values without their keys.
QStringList keys(const Json& j) {
    QStringList out;
    for (auto it = j.begin(); it != j.end(); ++it) out.append(QString::fromStdString(it.key()));
    return out;
}

}  // namespace test_carga_registro_detail

// Registering a load: every stop before the server is asked, the finalize request, the reset,
// the station's reload and the document offer, against a fake company server over loopback.
class EntradaSaidaCargaRegistroTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Declared after m_fx so that it is destroyed first: the controller holds a raw pointer to the
    // data source that m_fx owns.
    std::unique_ptr<test_carga_registro_detail::Ctl> m_c;
    QStringList m_messages;
    // One log shared by several callbacks, so that a test can check order between them: "msg" for
    // a message, the full text of a question, the picker's title with its count, "registrado",
    // "oferta" and the ticket PDF.
    QStringList m_events;
    // The answer to the review. Empty means dismissed; otherwise the first flag says whether to go
    // on and the second whether the exit term is wanted.
    std::optional<EntradaSaidaCargaTabController::ConfirmacaoRegistro> m_review;
    // The flag the controller passed to each review: true when it had a term launcher, false when
    // it had none.
    QList<bool> m_reviewOffers;
    bool m_simEmbalagem = false;
    // Empty stands for a cancelled dialog. The quantity is text, as typed, so the controller has
    // to parse it.
    std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha> m_embalagem;
    std::optional<JsonObject> m_marker;
    QList<TermoCargaSaidaPedido> m_terms;
    bool m_termAnswer = true;
    // Read inside make(), unlike the answers, which are read when a dialog opens. A test that
    // changes it must call make() again.
    bool m_withTerm = true;
    // Empty stands for an offer closed without a choice. In a choice, the second flag is the
    // signature option that reaches the A4 document.
    std::optional<EntradaSaidaCargaTabController::EscolhaImpressao> m_print;
    QString m_printText;
    // What the printer reports. False sends a "cupom" choice on to the ticket PDF.
    bool m_printed = false;
    QList<CargaCupomDados> m_tickets;
    QList<bool> m_a4;

    // Builds a new controller with its services and dialogs. The callbacks capture this and look
    // at the members when they run, so answers may be set afterwards. A second call drops the old
    // controller with its state, so load() has to follow it.
    void make() {
        EntradaSaidaCargaTabController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.materials = [] { return QList<MaterialItem>{}; };
        s.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("ana")); };
        s.machineId = [] { return test_carga_registro_detail::machine(); };
        s.hostName = [] { return QStringLiteral("BALANCA-01"); };
        s.imprimirCupomCarga = [this](CargaCupomDados c) { return printer(std::move(c)); };
        // With no launcher the service stays unset, and that is what the controller goes by when
        // it tells the review whether a term can be offered.
        if (m_withTerm) s.termoCargaSaida = [this](TermoCargaSaidaPedido p) { return term(std::move(p)); };
        m_c = std::make_unique<test_carga_registro_detail::Ctl>(std::move(s));
        EntradaSaidaCargaTabController::Ui ui;
        // Logged twice: the text for exact comparison, and a plain mark for its place among the
        // other events.
        ui.showMessage = [this](const QString& t) {
            m_messages.append(t);
            m_events.append(QStringLiteral("msg"));
        };
        // The lambda is not a coroutine itself; it only starts a member coroutine. The suspended
        // frame then depends on the fixture, which outlives the controller, and not on the
        // captures of the lambda object.
        ui.confirmarRegistro = [this](bool termo) { return review(termo); };
        ui.perguntar = [this](const Pergunta& pergunta) { return ask(pergunta.texto); };
        // The choices offered are ignored, and m_embalagem is returned whatever they hold.
        ui.escolherEmbalagem = [this](QString, QList<JsonObject>, std::optional<qint64>, QString) {
            return packaging();
        };
        ui.pickJson = [this](CargaPicker<JsonObject> p) { return pickMarker(std::move(p)); };
        ui.escolherImpressao = [this](QString texto) { return offer(std::move(texto)); };
        ui.mostrarCupomPdf = [this](CargaCupomDados c) { return ticketPdf(std::move(c)); };
        ui.mostrarPdfA4 = [this](CargaCupomDados, bool assinatura) { return a4(assinatura); };
        ui.onRegistrado = [this] { m_events.append(QStringLiteral("registrado")); };
        m_c->setUi(std::move(ui));
    }
    QCoro::Task<std::optional<EntradaSaidaCargaTabController::ConfirmacaoRegistro>> review(bool termo) {
        m_reviewOffers.append(termo);
        co_return m_review;
    }
    // The text is taken by value, so the coroutine frame owns it and does not depend on the
    // Pergunta the caller passed by reference.
    QCoro::Task<bool> ask(QString message) {
        m_events.append(message);
        co_return m_simEmbalagem;
    }
    QCoro::Task<std::optional<EntradaSaidaCargaTabController::EmbalagemEscolha>> packaging() {
        co_return m_embalagem;
    }
    // Loads the first page as a real picker would and logs how many entries came, so "Responsável
    // pela marcação:2" shows that both employees from load() arrived. A failed page counts as 0.
    // The answer is m_marker, which need not be among the entries.
    QCoro::Task<std::optional<JsonObject>> pickMarker(CargaPicker<JsonObject> p) {
        const QList<JsonObject> offered = (co_await p.first()).valueOr({});
        m_events.append(p.title + QStringLiteral(":") + QString::number(offered.size()));
        co_return m_marker;
    }
    QCoro::Task<bool> term(TermoCargaSaidaPedido p) {
        m_terms.append(p);
        co_return m_termAnswer;
    }
    QCoro::Task<std::optional<EntradaSaidaCargaTabController::EscolhaImpressao>> offer(QString texto) {
        m_printText = texto;
        m_events.append(QStringLiteral("oferta"));
        co_return m_print;
    }
    // Keeps the ticket even when the answer is false, so a test can see that printing was tried
    // before the PDF was shown.
    QCoro::Task<bool> printer(CargaCupomDados c) {
        m_tickets.append(c);
        co_return m_printed;
    }
    QCoro::Task<void> ticketPdf(CargaCupomDados c) {
        m_events.append(QStringLiteral("pdf80:") + c.codigoOperacao);
        co_return;
    }
    QCoro::Task<void> a4(bool assinatura) {
        m_a4.append(assinatura);
        co_return;
    }
    // A reference to the live state. Copy it to compare before and after.
    const EntradaSaidaCargaTabState& s() const { return m_c->state(); }
    test::FakeApiServer& server() { return m_fx->server; }
    // Requests with exactly this method and path, in the order they arrived. It reads m_fx
    // directly because server() is not const.
    QList<test::RecordedRequest> to(const QString& method, const QString& path) const {
        QList<test::RecordedRequest> out;
        for (const auto& r : m_fx->server.requests)
            if (r.method == method && r.path == path) out.append(r);
        return out;
    }
    // A load of two weighed lines, one without weight, a truck, a driver and a client.
    void load(const QString& sentido = QStringLiteral("SAIDA")) {
        using namespace test_carga_registro_detail;
        // The lines are l1 with 100.5 and l2 with no weight. Hence the expected total of 100.5,
        // and the 2 in messages that fall back to the number of lines.
        m_c->update([&sentido](EntradaSaidaCargaTabState& st) {
            st.sentido = sentido;
            st.grupoId = QStringLiteral("77");
            // Shown to the user as GC-31 in the offer, the ticket and the term.
            st.numeroOperacao = 31;
            st.caminhaoId = 3;
            // Lower case on purpose for the checks: the finalize request must carry ABC1D23, while
            // the ticket and the term data keep abc1d23.
            st.placa = QStringLiteral("abc1d23");
            st.motoristaId = 8;
            // The spaces around the name and the CPF must be gone in what the controller sends on.
            st.motoristaNome = QStringLiteral(" João ");
            st.motoristaCpf = QStringLiteral(" 123 ");
            st.clienteNome = QStringLiteral("Metais Sul");
            st.itens = {linha("l1", 501, 100.5), linha("l2", 502, std::nullopt)};
            st.embalagens = {JsonObject::parse(R"({"id":10,"nome":"Bag","_saldo":9})")};
        });
        // One code is text and the other a number, and one name is padded while the other is
        // empty, so the picker meets both shapes.
        server().onJson("GET", "/api/employees", 200,
                        R"([{"codigo":"12","nome":" Carla "},{"codigo":13,"nome":""}])");
        // Lines without photos have them fetched before the term, so both rows need a reply. An
        // empty list keeps them without photos.
        server().onJson("GET", kSaidas + "/501/imagens", 200, R"({"items":[]})");
        server().onJson("GET", kSaidas + "/502/imagens", 200, R"({"items":[]})");
        // Go on, without the term. This and the marker are set here, so a test that wants other
        // answers must set them after load().
        m_review = EntradaSaidaCargaTabController::ConfirmacaoRegistro{true, false};
        m_marker = JsonObject::parse(R"({"codigo":"12","nome":" Carla "})");
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row. The object is
    // shared between them, so the answers and logs are put back by hand. make() comes last because
    // it needs the data source and m_withTerm.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_messages.clear();
        m_events.clear();
        m_review.reset();
        m_reviewOffers.clear();
        m_simEmbalagem = false;
        m_embalagem.reset();
        m_marker.reset();
        m_terms.clear();
        m_termAnswer = true;
        m_withTerm = true;
        m_print.reset();
        m_printText.clear();
        m_printed = false;
        m_tickets.clear();
        m_a4.clear();
        make();
    }
    // The controller goes before the data source it points to.
    void cleanup() {
        m_c.reset();
        m_fx.reset();
    }

    // The first column is the key the test branches on, the second the one message expected. An
    // empty message means a silent stop: the user backed out, so there is nothing to tell.
    void stopsBeforeTheServer_data() {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lines") << "no lines" << QStringLiteral("Adicione ao menos um material.");
        QTest::newRow("no truck") << "no truck" << QStringLiteral("Selecione o caminhão.");
        QTest::newRow("no draft") << "no draft"
                                  << QStringLiteral("Rascunho inválido. Adicione os materiais novamente.");
        QTest::newRow("review back") << "back" << QString();
        QTest::newRow("review dismissed") << "dismissed" << QString();
        QTest::newRow("packaging yes then cancel") << "packaging cancel" << QString();
        QTest::newRow("packaging incomplete")
            << "packaging incomplete" << QStringLiteral("Informe embalagem e quantidade.");
        QTest::newRow("marker cancelled") << "marker cancelled" << QString();
        QTest::newRow("marker without name")
            << "marker unnamed" << QStringLiteral("Selecione o responsável pela marcação.");
        QTest::newRow("term refused")
            << "term refused"
            << QStringLiteral("Registro cancelado: o termo da carga de saída não foi aceito.");
    }
    // Starts from a load that would register and spoils one thing per row. Whatever the stop, no
    // finalize request may leave, the lines and the draft id must stay, and the busy flags must be
    // down again so that the user can retry.
    void stopsBeforeTheServer() {
        QFETCH(QString, stop);
        QFETCH(QString, message);
        load();
        if (stop == "no lines") m_c->update([](EntradaSaidaCargaTabState& st) { st.itens.clear(); });
        if (stop == "no truck") m_c->update([](EntradaSaidaCargaTabState& st) { st.caminhaoId.reset(); });
        if (stop == "no draft") m_c->update([](EntradaSaidaCargaTabState& st) { st.grupoId.reset(); });
        // The term flag is true here, but going back wins over it.
        if (stop == "back") m_review = EntradaSaidaCargaTabController::ConfirmacaoRegistro{false, true};
        if (stop == "dismissed") m_review.reset();
        // Covers both packaging rows. In the cancel row m_embalagem is still empty from init(), so
        // the dialog counts as closed after a yes.
        if (stop.startsWith("packaging")) m_simEmbalagem = true;
        if (stop == "packaging incomplete")
            m_embalagem = EntradaSaidaCargaTabController::EmbalagemEscolha{10, QStringLiteral("0")};
        if (stop == "marker cancelled") m_marker.reset();
        // A name of blanks only counts as no name, even though the code is valid.
        if (stop == "marker unnamed") m_marker = JsonObject::parse(R"({"codigo":13,"nome":"  "})");
        // Needs both changes: the review must ask for the term before the launcher can refuse it.
        if (stop == "term refused") {
            m_review = EntradaSaidaCargaTabController::ConfirmacaoRegistro{true, true};
            m_termAnswer = false;
        }
        // A copy, since s() returns a reference that would follow later changes.
        const EntradaSaidaCargaTabState before = s();
        await(m_c->finalizar());
        QVERIFY(to("POST", test_carga_registro_detail::kFinalizar).isEmpty());
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(s().itens, before.itens);
        QCOMPARE(s().grupoId, before.grupoId);
        QVERIFY(!s().saving);
        QVERIFY(!m_c->registrando());
        QVERIFY(!m_events.contains(QStringLiteral("registrado")));
    }

    // The longest path: whole-load packaging, a marker, the request, the reset and a printed
    // ticket.
    void finalizeBodyAndTheOfferAfterTheStation() {
        using namespace test_carga_registro_detail;
        load();
        m_simEmbalagem = true;
        m_embalagem = EntradaSaidaCargaTabController::EmbalagemEscolha{10, QStringLiteral("3")};
        m_print = EntradaSaidaCargaTabController::EscolhaImpressao{QStringLiteral("cupom"), false};
        m_printed = true;
        // The count comes as text and must still be read as 2, which gives "2 registros de Saída
        // gravados."
        server().onJson("POST", kFinalizar, 200, R"({"count":"2"})");
        await(m_c->finalizar());
        QCOMPARE(m_reviewOffers, QList<bool>{true});
        const auto finals = to("POST", kFinalizar);
        QCOMPARE(finals.size(), 1);
        const Json b = Json::parse(finals[0].body.toStdString());
        // The exact list also shows what is left out: the driver's CPF is in the state but is not
        // sent.
        QCOMPARE(keys(b),
                 (QStringList{"usuario_login", "responsavel_marcacao_id", "responsavel_marcacao_nome",
                              "sentido", "placa", "caminhao_id", "cliente_nome", "motorista_id",
                              "motorista_nome", "embalagem_item_id", "embalagem_nome", "embalagem_qtd",
                              "dispositivo_id", "dispositivo_nome"}));
        // The picker gave the code as the text "12"; the request carries the integer.
        QCOMPARE(b["responsavel_marcacao_id"].get<qint64>(), 12);
        QCOMPARE(b["responsavel_marcacao_nome"].get<std::string>(), std::string("Carla"));
        QCOMPARE(b["placa"].get<std::string>(), std::string("ABC1D23"));
        QCOMPARE(b["motorista_nome"].get<std::string>(), std::string("João"));
        // Typed as "3", sent as a number.
        QCOMPARE(b["embalagem_qtd"].get<double>(), 3.0);
        // The employees asked are the active ones.
        QCOMPARE(server().requestsTo("GET", "/api/employees")[0].query.queryItemValue("status"),
                 QStringLiteral("ativo"));
        // The question, the marker, the message, the station, then the offer.
        QCOMPARE(m_events, (QStringList{QStringLiteral("Deseja incluir pallet ou big bags nesta carga?"),
                                        QStringLiteral("Responsável pela marcação:2"), QStringLiteral("msg"),
                                        QStringLiteral("registrado"), QStringLiteral("oferta"),
                                        QStringLiteral("msg")}));
        // The second message comes from the printer's yes. With a no, the ticket PDF would open
        // instead.
        QCOMPARE(m_messages, (QStringList{QStringLiteral("2 registros de Saída gravados."),
                                          QStringLiteral("Cupom enviado para impressão.")}));
        QCOMPARE(m_printText, QStringLiteral("Escolha o formato para saída de carga GC-31."));
        // The ticket: the whole-load packaging on the first line without one.
        QCOMPARE(m_tickets.size(), 1);
        const CargaCupomDados& c = m_tickets[0];
        QCOMPARE(c.titulo, QStringLiteral("Saída de carga"));
        QCOMPARE(c.codigoOperacao, QStringLiteral("GC-31"));
        QCOMPARE(c.placa, QStringLiteral("abc1d23"));
        QCOMPARE(c.responsavelMarcacao, QStringLiteral("Carla"));
        // The quantity of 3 goes on one line only. Put on both lines, it would add up to 6.
        QCOMPARE(c.totalEmbalagens, 3.0);
        // The unweighed line adds nothing to the total.
        QCOMPARE(c.pesoTotalKg, 100.5);
        QCOMPARE(c.linhas[0].embalagemNome.value_or(QString()), QStringLiteral("Bag"));
        QCOMPARE(c.linhas[0].embalagemQtd.value_or(0), 3.0);
        QVERIFY(!c.linhas[1].embalagemQtd);
        // The tab is ready for the next load, in the same direction.
        QVERIFY(s().itens.isEmpty());
        QVERIFY(!s().grupoId);
        QVERIFY(!s().temCaminhao());
        QCOMPARE(s().sentido, QStringLiteral("SAIDA"));
        QVERIFY(!s().saving);
    }

    void aLineWithPackagingSkipsTheQuestion() {
        using namespace test_carga_registro_detail;
        load(QStringLiteral("ENTRADA"));
        // Only the second line gets packaging, so one such line is enough to drop the question for
        // the whole load.
        m_c->update([](EntradaSaidaCargaTabState& st) { st.itens[1] = linha("l2", 502, std::nullopt, 2.0); });
        server().onJson("POST", kFinalizar, 200, R"({"count":1})");
        await(m_c->finalizar());
        QVERIFY(!m_events.contains(QStringLiteral("Deseja incluir pallet ou big bags nesta carga?")));
        const Json b = Json::parse(to("POST", kFinalizar)[0].body.toStdString());
        // The whole-load fields are absent from the body, not sent as null.
        QVERIFY(!b.contains("embalagem_item_id"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Chegada de carga registrada.")});
        // An arrival never offers the term.
        QCOMPARE(m_reviewOffers, QList<bool>{true});
        QVERIFY(m_terms.isEmpty());
        QCOMPARE(s().sentido, QStringLiteral("ENTRADA"));
    }

    // One record gives a sentence without a number; more give the plural with the count. A count
    // that is missing or cannot be read, such as "dois", is replaced by the number of lines, 2
    // here.
    void countMessages_data() {
        QTest::addColumn<QString>("sentido");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("one exit") << "SAIDA" << QByteArray("{\"count\":1}")
                                  << QStringLiteral("Saída de carga registrada.");
        QTest::newRow("no count: the lines")
            << "ENTRADA" << QByteArray("{\"ok\":true}") << QStringLiteral("2 registros de Chegada gravados.");
        QTest::newRow("count not a number") << "SAIDA" << QByteArray("{\"count\":\"dois\"}")
                                            << QStringLiteral("2 registros de Saída gravados.");
    }
    void countMessages() {
        QFETCH(QString, sentido);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        load(sentido);
        server().onJson("POST", test_carga_registro_detail::kFinalizar, 200, answer);
        await(m_c->finalizar());
        // m_print is empty, so the offer is closed and adds no second message.
        QCOMPARE(m_messages, QStringList{message});
    }

    // Two kinds of failure. A 200 whose body is an array and not an object counts as no answer and
    // gets a general message naming the direction; a 409 shows the server's own message.
    void aFinalizeThatFailsKeepsTheDraft_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no answer") << 200 << QByteArray("[]")
                                   << QStringLiteral("Falha ao registrar Saída de carga.");
        QTest::newRow("refused") << 409 << QByteArray("{\"message\":\"Rascunho já finalizado.\"}")
                                 << QStringLiteral("Rascunho já finalizado.");
    }
    void aFinalizeThatFailsKeepsTheDraft() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        load();
        server().onJson("POST", test_carga_registro_detail::kFinalizar, status, answer);
        await(m_c->finalizar());
        QCOMPARE(m_messages, QStringList{message});
        // Lines and draft id survive, so the same draft can be finalized again.
        QCOMPARE(s().itens.size(), 2);
        QCOMPARE(s().grupoId.value_or(QString()), QStringLiteral("77"));
        QVERIFY(!s().saving);
        QVERIFY(!m_events.contains(QStringLiteral("registrado")));
    }

    // Photos reach the term as data URLs, so one without bytes in memory has to be dropped.
    void theTermGetsTheLoadAndOnlyLoadedPhotos() {
        using namespace test_carga_registro_detail;
        load();
        const QByteArray bytes = jpeg();
        m_c->update([&bytes](EntradaSaidaCargaTabState& st) {
            // Photo 1 has bytes and photo 2 has none, so the term must get one image for this
            // line. The second line has no photos at all, which is what triggers its reload.
            st.itens[0].fotos = {ImagemCargaRascunho{1, {}, bytes}, ImagemCargaRascunho{2, {}, std::nullopt}};
            st.fotosOperacao = {ImagemCargaRascunho{5, {}, bytes}};
        });
        m_review = EntradaSaidaCargaTabController::ConfirmacaoRegistro{true, true};
        server().onJson("POST", kFinalizar, 200, R"({"count":2})");
        await(m_c->finalizar());
        QCOMPARE(m_terms.size(), 1);
        const TermoCargaSaidaPedido& t = m_terms[0];
        QCOMPARE(t.codigoOperacao, QStringLiteral("GC-31"));
        QCOMPARE(t.clienteNome.value_or(QString()), QStringLiteral("Metais Sul"));
        QCOMPARE(t.motoristaNome, QStringLiteral("João"));
        QCOMPARE(t.motoristaCpf, QStringLiteral("123"));
        QCOMPARE(t.grupoId, QStringLiteral("77"));
        QCOMPARE(t.usuarioLogin, QStringLiteral("ana"));
        QCOMPARE(t.placa, QStringLiteral("abc1d23"));
        QCOMPARE(t.responsavelMarcacao, QStringLiteral("Carla"));
        // The packaging question was answered no, so the whole-load fields stay empty.
        QCOMPARE(t.embalagemCargaNome, QString());
        QVERIFY(!t.embalagemCargaQtd);
        QCOMPARE(t.itens.size(), 2);
        QCOMPARE(t.itens[0].quantidade, 100.5);
        QCOMPARE(t.itens[0].unidade, QStringLiteral("kg"));
        QCOMPARE(t.itens[0].imagens.size(), 1);
        QCOMPARE(t.itens[0].imagens[0].tipo, QStringLiteral("foto_material"));
        QVERIFY(t.itens[0].imagens[0].dataUrl.startsWith(QLatin1String("data:image/jpeg;base64,")));
        // A line without weight goes into the term with quantity 0 and is not left out.
        QCOMPARE(t.itens[1].quantidade, 0.0);
        QCOMPARE(t.imagensCarga.size(), 1);
        QCOMPARE(t.imagensCarga[0].tipo, QStringLiteral("foto_carga"));
        // Only the line without photos was reloaded before the term.
        QCOMPARE(to("GET", kSaidas + "/501/imagens").size(), 0);
        QCOMPARE(to("GET", kSaidas + "/502/imagens").size(), 1);
        QCOMPARE(to("POST", kFinalizar).size(), 1);
    }

    void withoutALauncherNoTermIsOffered() {
        m_withTerm = false;
        // init() already built a controller with the launcher, so it is replaced before load()
        // fills the state.
        make();
        load();
        // The review still answers yes to the term. With no launcher the registration must go on
        // and not wait or stop.
        m_review = EntradaSaidaCargaTabController::ConfirmacaoRegistro{true, true};
        server().onJson("POST", test_carga_registro_detail::kFinalizar, 200, R"({"count":2})");
        await(m_c->finalizar());
        QCOMPARE(m_reviewOffers, QList<bool>{false});
        QCOMPARE(to("POST", test_carga_registro_detail::kFinalizar).size(), 1);
    }

    // An empty event means that nothing is logged after the offer itself.
    void offerBranches_data() {
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("event");
        // The printer says no, so the ticket must end up as a PDF.
        QTest::newRow("ticket without printer") << "cupom" << false << "pdf80:GC-31";
        QTest::newRow("A4") << "pdf_a4" << false << "";
        QTest::newRow("no") << "nao" << false << "";
    }
    void offerBranches() {
        QFETCH(QString, escolha);
        QFETCH(bool, printed);
        QFETCH(QString, event);
        load();
        m_print = EntradaSaidaCargaTabController::EscolhaImpressao{escolha, true};
        m_printed = printed;
        server().onJson("POST", test_carga_registro_detail::kFinalizar, 200, R"({"count":2})");
        await(m_c->finalizar());
        // The last event tells the branches apart: "pdf80:GC-31" for the ticket, and the offer for
        // the A4 and "nao" rows, since a4() logs to m_a4 instead.
        QCOMPARE(m_events.last(), event.isEmpty() ? QStringLiteral("oferta") : event);
        // The true is the second flag of the choice, passed through to the A4 document.
        QCOMPARE(m_a4, escolha == "pdf_a4" ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(m_tickets.size(), escolha == "cupom" ? 1 : 0);
    }

    void ticketPdfCarriesTheOperation() {
        CargaCupomDados c;
        c.titulo = QStringLiteral("Saída de carga");
        c.codigoOperacao = QStringLiteral("GC-31");
        // Fixed, with one-digit day, month, hour, minute and second, so the expected 04/03/2026
        // 08:05:09 also checks the zero padding.
        c.dataHora = QDateTime(QDate(2026, 3, 4), QTime(8, 5, 9));
        c.placa = QStringLiteral("abc1d23");
        c.motoristaNome = QStringLiteral("João");
        // Over a thousand, so the text shows both separators: 1234.5 becomes 1.234,50.
        c.pesoTotalKg = 1234.5;
        BalanceiroCargaCupomLinha l;
        l.material = QStringLiteral("Cobre");
        l.pesado = true;
        l.pesoKg = 1234.5;
        l.embalagemNome = QStringLiteral("bag");
        l.embalagemQtd = 2;
        c.linhas = {l};
        const QByteArray pdf = await(buildCargaCupomPdf(c, PdfPageFormat{}));
        const QString text = test::pdfText(pdf);
        // The ticket prints title, plate and packaging in upper case although the data is not,
        // hence "2 BAG" from "bag" and 2.
        for (const char* part :
             {"SAÍDA DE CARGA", "GC-31", "04/03/2026 08:05:09", "Caminhão: ABC1D23", "Motorista: João",
              "Cobre", "2 BAG", "1.234,50 kg", "Peso total: 1.234,50 kg", "Assinatura:"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // The width is a floating-point value, so it is rounded before the comparison.
        QCOMPARE(qRound(test::pdfPageSize(pdf).width()), 227);

        // The A4 data is derived from the same ticket. The blank client name must become no
        // client, not an empty label.
        const OperacaoCargaPdfDados a4 =
            operacaoCargaPdfFromCupom(c, QStringLiteral(" "), true, std::nullopt);
        QCOMPARE(a4.status, QStringLiteral("ATIVA"));
        QVERIFY(!a4.clienteNome);
        QCOMPARE(a4.motoristaNome.value_or(QString()), QStringLiteral("João"));
        // Here the packaging keeps its case and puts the name first, unlike the ticket's "2 BAG".
        QCOMPARE(operacaoCargaTextoEmbalagem(a4.linhas[0]), QStringLiteral("bag × 2"));
        const QString a4Text = test::pdfText(await(buildOperacaoCargaPdf(a4)));
        // "Gerado em" is checked without the time that follows, and "1. Cobre" shows that the
        // lines are numbered from 1.
        for (const char* part : {"Operação de carga GC-31", "Comprovante de Saída de carga", "ATIVA",
                                 "Assinatura do motorista", "1. Cobre", "Gerado em"})
            QVERIFY2(a4Text.contains(QString::fromUtf8(part)), part);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included below, after the class is
// complete.
VK_TEST_CLASS(EntradaSaidaCargaRegistroTest)
#include "test_entrada_saida_carga_registro.moc"
