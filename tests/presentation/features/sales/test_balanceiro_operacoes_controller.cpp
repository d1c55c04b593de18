/*
 * Runs a BalanceiroOperacoesController on top of a real BalanceiroSectionController, with a fake
 * server for the data and callbacks that record what the user would see. The section reads the
 * finished operations and groups load lines into rows; tests load that list, pick a row with
 * entry() and hand it to the operations controller. The user's replies are scripted in m_answers,
 * m_detailChoice and m_pdfAnswer, while questions, messages, documents and launched terms collect
 * in lists. Clearing the server empties its recorded requests but keeps its answers, so counts
 * taken afterwards belong to the next action alone.
 */
#include "core/config/local_app_config_store.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/controller/balanceiro_operacoes_controller.h"
#include "presentation/features/sales/controller/balanceiro_section_controller.h"
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/escpos_reader.h"
#include "support/failing_read.h"
#include "support/fake_print_service.h"
#include "support/fake_raw_spooler.h"
#include "support/pdf_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_operacoes_controller_detail {

// The base of the load addresses. A line's routes add its id, as in /41/cancelar, and a group's
// routes add /rascunho/ and the group id, as in /rascunho/g-7/termo.
const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");

// Real JPEG bytes rather than a marker string, as these photos also go into the PDF that the A4
// test builds.
QByteArray jpeg(Qt::GlobalColor colour) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return out;
}

QCoro::Task<QString> machine() {
    co_return QStringLiteral("pc-1");
}

// An exit of two lines (the second one cancelled) in one group, an arrival alone and a draft of
// another computer.
const QByteArray kLinhas = R"({"items":[
  {"id":41,"operacao_grupo_id":"g-7","numero_operacao":7,"sentido":"SAIDA","status":"ATIVA","material_nome":"Cobre",
   "pesado":true,"peso_kg":"1.234,5","embalagem_nome":"Bag","embalagem_qtd":2,"placa":"ABC1D23","motorista_nome":"",
   "cliente_nome":"Metais Sul","responsavel_marcacao_nome":"Joana","dispositivo_id":"pc-1","dispositivo_nome":"Balança",
   "saida_em":"2026-03-07T10:15:00","criado_em":"2026-03-07T09:00:00"},
  {"id":50,"sentido":"ENTRADA","status":"ATIVA","material_nome":"Papel","pesado":false,"placa":"XYZ9A87",
   "saida_em":"2026-03-06T08:00:00"},
  {"id":42,"operacao_grupo_id":"g-7","numero_operacao":7,"status":"CANCELADA","material_nome":"Ferro","pesado":true,
   "peso_kg":40,"motorista_nome":"Rui Lima"},
  {"id":60,"operacao_grupo_id":"g-9","numero_operacao":9,"status":"RASCUNHO","material_nome":"Latão",
   "dispositivo_id":"pc-2","dispositivo_nome":"Portaria","criado_em":"2026-03-08T07:00:00"}
]})";

}  // namespace test_balanceiro_operacoes_controller_detail

// The finished operations and loads of the weigher station against a fake company server: the
// grouped list, cancellation, the load detail with its photos, the ticket, the A4 document and
// the load-out term.
class BalanceiroOperacoesControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeBalanceiroServer> m_yard;
    // m_c is built on a reference to this object. It is declared first and so destroyed last, and
    // cleanup() keeps the same order.
    std::unique_ptr<BalanceiroSectionController> m_section;
    std::unique_ptr<BalanceiroOperacoesController> m_c;
    // Read anew whenever the controller asks for the current user, so a test changes the role by
    // assigning it, with no new make(). Empty stands for no user.
    std::optional<UserAccount> m_user;
    QStringList m_messages;
    QStringList m_questions;
    // Taken from the front, one per question. When it is empty the reply is no, so a question a
    // test did not expect cannot confirm anything.
    QList<bool> m_answers;
    QStringList m_copied;
    QList<DetalheOperacaoCargaDados> m_details;
    // Filled together with m_details: the buttons at an index belong to the detail at the same
    // index.
    QList<QList<ItemMenuOperacao>> m_detailButtons;
    // The button pressed in the detail dialog; empty means it was closed without an action.
    std::optional<AcaoOperacaoFinalizada> m_detailChoice;
    // Three states: empty when the options were left, true for a document with the driver's
    // signature and false for one without.
    std::optional<bool> m_pdfAnswer;
    QList<CargaCupomDados> m_cupomPdfs;
    QList<std::pair<QString, OperacaoCargaPdfDados>> m_a4;
    QList<std::pair<QString, QByteArray>> m_termos;
    QList<TermoCargaSaidaPedido> m_launched;
    // Read by make() only, so a test that changes it has to call make() again.
    bool m_withLauncher = true;
    // The busy flag as it stood at each state change, so {true, false} means one busy period that
    // began and ended.
    QList<bool> m_busySeen;

    void make() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        BalanceiroSectionController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.currentUserId = [] { return qint64(7); };
        s.materials = [] { return QList<MaterialItem>{}; };
        s.machineId = [] { return d::machine(); };
        m_section = std::make_unique<BalanceiroSectionController>(std::move(s));
        BalanceiroSectionController::Ui sui;
        sui.showMessage = [this](const QString& t) { m_messages << t; };
        m_section->setUi(std::move(sui));

        BalanceiroOperacoesController::Services os;
        os.currentUser = [this] { return m_user; };
        // Without this service the controller has no way to start a signing, and its menu leaves
        // out "Gerar termo".
        if (m_withLauncher)
            os.termoCargaSaida = [this](TermoCargaSaidaPedido p) -> QCoro::Task<bool> {
                m_launched << p;
                co_return true;
            };
        m_c = std::make_unique<BalanceiroOperacoesController>(*m_section, std::move(os));
        BalanceiroOperacoesController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages << t; };
        ui.confirm = [this](Pergunta p) -> QCoro::Task<bool> {
            // Title, text, yes label and no label are joined with bars, so one comparison covers
            // the whole question.
            m_questions << p.titulo + "|" + p.texto + "|" + p.sim + "|" + p.nao;
            co_return m_answers.isEmpty() ? false : m_answers.takeFirst();
        };
        ui.copyText = [this](QString t) { m_copied << t; };
        // Returns at once with the scripted choice, and the controller then runs that action, as
        // theDetailRunsTheChosenAction() shows.
        ui.showDetail =
            [this](DetalheOperacaoCargaDados dados,
                   QList<ItemMenuOperacao> botoes) -> QCoro::Task<std::optional<AcaoOperacaoFinalizada>> {
            m_details << dados;
            m_detailButtons << botoes;
            co_return m_detailChoice;
        };
        ui.askPdfOptions = [this]() -> QCoro::Task<std::optional<bool>> { co_return m_pdfAnswer; };
        ui.showCupomPdf = [this](CargaCupomDados c) -> QCoro::Task<void> {
            m_cupomPdfs << c;
            co_return;
        };
        ui.showPdfA4 = [this](QString title, OperacaoCargaPdfDados dados) -> QCoro::Task<void> {
            m_a4 << std::make_pair(title, dados);
            co_return;
        };
        ui.showTermoPdf = [this](QString title, QByteArray pdf) -> QCoro::Task<void> {
            m_termos << std::make_pair(title, pdf);
            co_return;
        };
        m_c->setUi(std::move(ui));
        // Connected after the set-up, so m_busySeen holds no change from the building of the
        // controller.
        connect(m_c.get(), &StateControllerBase::stateChanged, this,
                [this] { m_busySeen << m_c->state().ocupado; });
    }

    static UserAccount gerente() {
        UserAccount u;
        u.id = 7;
        u.usuarioLogin = QStringLiteral("gerente1");
        u.privilegio = QStringLiteral("gerente");
        return u;
    }
    // Has the right to open a load and print its ticket, but not to make its A4 document or to
    // make or view its term.
    static UserAccount operador() {
        UserAccount u;
        u.id = 8;
        u.usuarioLogin = QStringLiteral("op");
        u.privilegio = QStringLiteral("balanceiro");
        return u;
    }

    // A later answer for the same address takes the place of the earlier one, so a test may call
    // this again or override a single address.
    void serveLoads(const QByteArray& body = test_balanceiro_operacoes_controller_detail::kLinhas) {
        m_fx->server.onJson("GET", test_balanceiro_operacoes_controller_detail::kSaidas, 200, body);
    }
    // Finds a row of the loaded list by its code. It returns a copy, which stays usable while an
    // action reloads the list, and an empty object when the code is absent, which is how a test
    // sees that a row is gone.
    JsonObject entry(const QString& code) {
        for (const JsonObject& e : m_section->state().finalizadas)
            if (e.text("codigo_operacao") == code) return e;
        return {};
    }
    void load() {
        serveLoads();
        await(m_section->carregarOperacoesFinalizadas());
    }
    void servePhotos() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        m_fx->server.onJson(
            "GET", d::kSaidas + "/41/imagens", 200,
            R"({"items":[{"content_url":"/api/fotos/a"},{"content_url":" "},{"content_url":"/api/fotos/b"},)"
            R"({"content_url":"/api/fotos/falha"}]})");
        m_fx->server.onJson("GET", d::kSaidas + "/42/imagens", 200, R"({"items":[]})");
        m_fx->server.on("GET", "/api/fotos/a", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, d::jpeg(Qt::red), "image/jpeg"};
        });
        m_fx->server.on("GET", "/api/fotos/b", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, d::jpeg(Qt::green), "image/jpeg"};
        });
        m_fx->server.onJson("GET", "/api/fotos/falha", 500, "{}");
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_yard = std::make_unique<test::FakeBalanceiroServer>(m_fx->server);
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        m_user = gerente();
        m_messages.clear();
        m_questions.clear();
        m_answers.clear();
        m_copied.clear();
        m_details.clear();
        m_detailButtons.clear();
        m_detailChoice.reset();
        m_pdfAnswer.reset();
        m_cupomPdfs.clear();
        m_a4.clear();
        m_termos.clear();
        m_launched.clear();
        m_withLauncher = true;
        m_busySeen.clear();
        // Comes last, as it reads m_withLauncher and binds the controllers to the server built
        // above.
        make();
    }
    void cleanup() {
        // The operations controller refers to the section, and the section to the data source in
        // m_fx, so they go in that order.
        m_c.reset();
        m_section.reset();
        m_yard.reset();
        m_fx.reset();
        // These stores outlive the test object's fields; emptying them here keeps a chosen printer
        // from reaching the next test class.
        BalanceiroPrinterPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // --- The list -----------------------------------------------------------------------------

    void theListHoldsOperationsAndLoadsNewestFirst() {
        // Weigher operations and loads come from two addresses and end up in one list, so one of
        // each kind is needed to test their common order.
        m_yard->ops.insert(
            QStringLiteral("BAL001"),
            test::FakeBalanceiroServer::Op{QStringLiteral("BAL001"), {}, QStringLiteral("Ana"), {}, true});
        load();
        const auto asked = m_yard->to("GET", test_balanceiro_operacoes_controller_detail::kSaidas);
        QCOMPARE(asked.size(), 1);
        // One request asks for up to 200 lines and has no include_rascunho parameter. Draft GC-9
        // is in the list because the fake sends its rows whatever was asked.
        QCOMPARE(asked[0].query.queryItemValue(QStringLiteral("limit")), QStringLiteral("200"));
        QVERIFY(!asked[0].query.hasQueryItem(QStringLiteral("include_rascunho")));
        QStringList codes;
        for (const JsonObject& e : m_section->state().finalizadas) codes << e.text("codigo_operacao");
        // The draft (08/03 07:00), the exit (07/03 10:15), the weigher operation (07/03 09:30),
        // the arrival (06/03).
        QCOMPARE(codes, (QStringList{"GC-9", "GC-7", "BAL001", "GC-50"}));
        QCOMPARE(m_section->state().machineId, QStringLiteral("pc-1"));
        QVERIFY(!m_section->state().loadingLists);
        const JsonObject gc7 = entry(QStringLiteral("GC-7"));
        // "1.234,5" is read with a dot for thousands and a comma for decimals. The cancelled
        // line's 40 kg are left out, or this would be 1274.5.
        QCOMPARE(gc7.number("peso"), 1234.5);
        QCOMPARE(gc7.text("motorista_nome"), QStringLiteral("Rui Lima"));

        // Case does not matter and part of the plate ABC1D23 is enough. The second search finds
        // the load by Ferro, the material of its cancelled line.
        m_c->setBusca(QStringLiteral("abc1"));
        QCOMPARE(m_c->operacoesVisiveis().size(), 1);
        m_c->setBusca(QStringLiteral("ferro"));
        QCOMPARE(m_c->operacoesVisiveis().first().text("codigo_operacao"), QStringLiteral("GC-7"));

        // Reads that fail answer empty lists; the progress ends all the same.
        m_fx->server.onJson("GET", "/api/balanceiro/operacoes", 500, "{}");
        m_fx->server.onJson("GET", test_balanceiro_operacoes_controller_detail::kSaidas, 500, "{}");
        await(m_section->carregarOperacoesFinalizadas());
        QVERIFY(!m_section->state().loadingLists);
    }

    void copyReportsTheCode() {
        load();
        // A row's action goes through executar(), which hands the code to the copy callback and
        // then reports it.
        await(m_c->executar(entry(QStringLiteral("GC-7")), AcaoOperacaoFinalizada::copy));
        QCOMPARE(m_copied, QStringList{QStringLiteral("GC-7")});
        QCOMPARE(m_messages.last(), QStringLiteral("Codigo GC-7 copiado!"));
    }

    void weigherOperationRowsUseTheStationFlows() {
        m_yard->ops.insert(
            QStringLiteral("BAL001"),
            test::FakeBalanceiroServer::Op{QStringLiteral("BAL001"), {}, QStringLiteral("Ana"), {}, true});
        load();
        const JsonObject op = entry(QStringLiteral("BAL001"));
        // The two kinds of row are told apart by this check, and executar() has to choose the
        // matching flow for each.
        QVERIFY(!isCargaOperacaoFinalizada(op));
        // "Imprimir": the station's list of weighings, read for the import.
        await(m_c->executar(op, AcaoOperacaoFinalizada::print));
        QCOMPARE(
            m_yard->to("GET", "/api/balanceiro/operacao/BAL001").last().query.queryItemValue("for_import"),
            QStringLiteral("1"));
        // Load actions never run on a weigher operation.
        m_fx->server.clear();
        // These two actions belong to loads. On a weigher row they end without a single request,
        // so a row of the wrong kind cannot reach the load addresses.
        await(m_c->executar(op, AcaoOperacaoFinalizada::cancelCarga));
        await(m_c->executar(op, AcaoOperacaoFinalizada::detail));
        QCOMPARE(m_fx->server.requests.size(), 0);
        // "Excluir marcação" asks first, then deletes and reloads both lists.
        BalanceiroSectionController::Ui sui;
        sui.showMessage = [this](const QString& t) { m_messages << t; };
        // The section asks this question itself, and make() gives it no confirm callback, so its
        // Ui is replaced by one that agrees.
        sui.confirm = [this](Pergunta p) -> QCoro::Task<bool> {
            m_questions << p.titulo;
            co_return true;
        };
        m_section->setUi(std::move(sui));
        await(m_c->executar(op, AcaoOperacaoFinalizada::remove));
        QCOMPARE(m_questions.last(), QStringLiteral("Excluir marcação do Balanceiro"));
        QCOMPARE(m_yard->count("DELETE", "/api/balanceiro/operacao/BAL001"), 1);
        // The list was read again after the deletion, and entry() answers an empty object for a
        // row that is gone.
        QVERIFY(entry(QStringLiteral("BAL001")).isEmpty());
    }

    // --- Cancelling ---------------------------------------------------------------------------

    void cancellingSendsOnlyTheActiveLines() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        load();
        m_fx->server.onJson("POST", d::kSaidas + "/41/cancelar", 200, "{}");
        // First the user says no: the question is shown in full, but nothing is posted.
        m_answers = {false};
        await(m_c->cancelarSaidaCargaDaLista(entry(QStringLiteral("GC-7"))));
        QCOMPARE(
            m_questions.last(),
            QStringLiteral("Cancelar Saída?|Operação GC-7: estorna bags/pallets de todas as linhas ativas e "
                           "mantém o registro no histórico.|Cancelar Saída|Voltar"));
        // The path is matched by its beginning, so the base address also counts a cancel of any
        // line below it.
        QCOMPARE(m_yard->count("POST", d::kSaidas), 0);

        m_answers = {true};
        // Forgets the reads made by load(), so the single GET counted at the end is the reload
        // after the cancel.
        m_fx->server.clear();
        await(m_c->cancelarSaidaCargaDaLista(entry(QStringLiteral("GC-7"))));
        const auto posts = m_yard->to("POST", d::kSaidas);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].path, d::kSaidas + "/41/cancelar");
        QCOMPARE(test::bodyOf(posts[0]),
                 (QJsonObject{{"usuario_login", "gerente1"}, {"motivo", "Cancelado pelo usuario"}}));
        QCOMPARE(m_messages.last(), QStringLiteral("Saída cancelada (1 linha(s); histórico preservado)."));
        // The list was read again.
        QCOMPARE(m_yard->count("GET", d::kSaidas), 1);
    }

    void cancellingEdges() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        load();
        // An arrival speaks of "Chegada"; a refusal of every line says so and reloads nothing.
        m_fx->server.onJson("POST", d::kSaidas + "/50/cancelar", 409, "{}");
        m_answers = {true};
        m_fx->server.clear();
        // With no user the request still goes out, with "unknown" as the login.
        m_user.reset();
        await(m_c->cancelarSaidaCargaDaLista(entry(QStringLiteral("GC-50"))));
        QVERIFY(m_questions.last().startsWith(QStringLiteral("Cancelar Chegada?|")));
        QCOMPARE(test::bodyOf(m_yard->to("POST", d::kSaidas).first()).value("usuario_login").toString(),
                 QStringLiteral("unknown"));
        QCOMPARE(m_messages.last(), QStringLiteral("Falha ao cancelar."));
        // Nothing changed on the server, so the list is not read again.
        QCOMPARE(m_yard->count("GET", d::kSaidas), 0);

        // Built by hand with the underscore keys a grouped row carries, so that a load whose only
        // line is cancelled can be tried without a server list.
        const JsonObject cancelada = JsonObject::parse(
            R"({"_tipo_registro":"CARGA","codigo_operacao":"GC-3","_carga_ids":[3],"_carga_linhas":[{"id":3,"status":"CANCELADA"}]})");
        // The count has to stay the same: a load with nothing left to cancel is reported without a
        // question.
        const int before = static_cast<int>(m_questions.size());
        await(m_c->cancelarSaidaCargaDaLista(cancelada));
        QCOMPARE(m_messages.last(), QStringLiteral("Operação já cancelada."));
        QCOMPARE(m_questions.size(), before);
    }

    // --- Detail -------------------------------------------------------------------------------

    void theDetailReadsEveryPhotoOnce() {
        load();
        servePhotos();
        // An operator may open the detail; the role shows in the buttons, not in the data.
        m_user = operador();
        await(m_c->abrirDetalheOperacaoCarga(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_details.size(), 1);
        const DetalheOperacaoCargaDados& d = m_details.first();
        QCOMPARE(d.codigoOperacao, QStringLiteral("GC-7"));
        QCOMPARE(d.sentido, QStringLiteral("Saída"));
        QCOMPARE(d.placa, QStringLiteral("ABC1D23"));
        // The driver comes from the second line.
        QCOMPARE(d.motoristaNome, QStringLiteral("Rui Lima"));
        // The active load, ATIVA in the server's rows, is shown to the user as "Finalizada".
        QCOMPARE(d.status, QStringLiteral("Finalizada"));
        // The date is the exit time, 10:15, and not the 09:00 at which the line was created.
        QCOMPARE(d.data, QStringLiteral("07/03/2026 10:15"));
        QCOMPARE(d.linhas.size(), 2);
        // Photos are kept by line id, one place per address the server listed. A blank address or
        // a failed read keeps its place without bytes, so four entries give two pictures and two
        // gaps.
        const QList<FotoCargaDetalhe> fotos = d.fotos.value(41);
        QCOMPARE(fotos.size(), 4);
        QVERIFY(fotos[0].bytes && !fotos[0].bytes->isEmpty());
        QVERIFY(!fotos[1].bytes);  // blank address
        QVERIFY(fotos[2].bytes);
        QVERIFY(!fotos[3].bytes);  // the read failed
        QVERIFY(d.fotos.value(42).isEmpty());
        // The busy card came and went.
        QCOMPARE(m_busySeen, (QList<bool>{true, false}));
        // An operator has the ticket only.
        QCOMPARE(m_detailButtons.first().size(), 1);
        QCOMPARE(m_detailButtons.first().first().rotulo, QStringLiteral("Imprimir cupom"));
    }

    void theDetailOfADraftElsewhere() {
        load();
        m_detailChoice = AcaoOperacaoFinalizada::printCarga;
        await(m_c->abrirDetalheOperacaoCarga(entry(QStringLiteral("GC-9"))));
        // The draft's dispositivo_id is pc-2 and this machine is pc-1, so the status names the
        // other computer by its dispositivo_nome. Such a draft offers no buttons, not even to a
        // manager.
        QCOMPARE(m_details.first().status, QStringLiteral("Em andamento em outro computador (Portaria)"));
        QVERIFY(m_detailButtons.first().isEmpty());
    }

    void theDetailRunsTheChosenAction() {
        load();
        servePhotos();
        // The choice is run after the dialog returns, so one call covers both the buttons offered
        // and the printing that follows.
        m_detailChoice = AcaoOperacaoFinalizada::printCarga;
        await(m_c->abrirDetalheOperacaoCarga(entry(QStringLiteral("GC-7"))));
        QStringList labels;
        for (const ItemMenuOperacao& i : m_detailButtons.first()) labels << i.rotulo;
        // A manager with a signing flow gets all four buttons; the operator above got the first
        // one alone.
        QCOMPARE(labels, (QStringList{"Imprimir cupom", "PDF A4", "Ver termo", "Gerar termo"}));
        // No weigher printer: the ticket opens as a PDF.
        QCOMPARE(m_cupomPdfs.size(), 1);
        QCOMPARE(m_cupomPdfs.first().codigoOperacao, QStringLiteral("GC-7"));
    }

    // --- Ticket -------------------------------------------------------------------------------

    void theTicketGoesToTheWeigherPrinter() {
        // Neither fake is handed to the controller. They work by being alive, so both stand before
        // the print and last until the checks are done.
        test::FakeRawSpooler spooler;
        test::FakePrintService service;
        service.list = {PrinterInfo{QStringLiteral("pos80"), QStringLiteral("POS80")}};
        // The stored id has to be one the print service lists. With it the ticket goes to the
        // spooler and no PDF is opened.
        await(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("pos80")));
        load();
        await(m_c->imprimirCupomOperacaoCarga(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_messages.last(), QStringLiteral("Cupom enviado para impressão."));
        QVERIFY(m_cupomPdfs.isEmpty());
        // The job is named after the load and sent as RAW, so the spooler receives the printer's
        // own commands.
        QVERIFY(spooler.calls().contains(QStringLiteral("startDoc Cupom carga GC-7 RAW")));
        // The ESC/POS bytes are read back into text, so the checks do not depend on the control
        // codes between the words.
        const QString text = test::readEscPos(spooler.written()).texts().join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("GC-7")), qPrintable(text));
        // The cancelled line is still printed, with its mark, although its weight does not count.
        QVERIFY2(text.contains(QStringLiteral("FERRO (CANCELADA)")), qPrintable(text));
        // The cancelled line's 40 kg stay out of the total.
        QVERIFY2(text.contains(QStringLiteral("PESO TOTAL: 1.234,50 kg")), qPrintable(text));
    }

    // The rows are parsed directly, with no list loaded. The state is found under _carga_status or
    // status, in upper or lower case, and a code of one space counts as no code.
    void ticketRefusals_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("draft")
            << QByteArray(R"({"_tipo_registro":"CARGA","codigo_operacao":"GC-1","_carga_status":"RASCUNHO"})")
            << "Cupom disponível somente após registrar a operação.";
        QTest::newRow("discarded")
            << QByteArray(R"({"_tipo_registro":"CARGA","codigo_operacao":"GC-1","status":"descartada"})")
            << "Cupom disponível somente após registrar a operação.";
        QTest::newRow("no code")
            << QByteArray(R"({"_tipo_registro":"CARGA","codigo_operacao":" ","_carga_status":"ATIVA"})")
            << "Operação sem código para o cupom.";
    }
    void ticketRefusals() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, message);
        await(m_c->imprimirCupomOperacaoCarga(JsonObject::parse(entry)));
        // The whole list is compared, so a refusal has to give this message and no second one.
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(m_cupomPdfs.isEmpty());
    }

    // --- A4 document --------------------------------------------------------------------------

    void theA4DocumentWithPhotosAndSignature() {
        load();
        servePhotos();
        // True asks for the field where the driver signs.
        m_pdfAnswer = true;
        await(m_c->gerarPdfOperacaoCarga(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_a4.size(), 1);
        QCOMPARE(m_a4.first().first, QStringLiteral("Operação GC-7"));
        const OperacaoCargaPdfDados& d = m_a4.first().second;
        QCOMPARE(d.sentido, QStringLiteral("Saída"));
        // The document's data keeps the server's word ATIVA, unlike the detail dialog, which shows
        // "Finalizada" for the same load.
        QCOMPARE(d.status, QStringLiteral("ATIVA"));
        QCOMPARE(d.data, QStringLiteral("07/03/2026 10:15"));
        // The load's driver is its first line's that has one.
        QCOMPARE(d.motoristaNome.value_or(QString()), QStringLiteral("Rui Lima"));
        QVERIFY(d.assinaturaMotorista);
        QCOMPARE(d.linhas.size(), 2);
        QCOMPARE(d.linhas[0].fotos.size(), 2);  // the two photos that could be read
        QCOMPARE(d.linhas[0].pesoKg, std::optional<double>(1234.5));
        QCOMPARE(d.linhas[0].embalagemQtd, std::optional<double>(2.0));
        // The cancelled line stays in the document and is marked in its name, so the paper shows
        // both lines of the load.
        QCOMPARE(d.linhas[1].material, QStringLiteral("Ferro (Cancelada)"));
        // The data is also turned into a real PDF and its text read back, to show that the values
        // reach the page.
        const QByteArray pdf = await(buildOperacaoCargaPdf(d));
        const QString text = test::pdfText(pdf);
        // For a look at the page when pictures are asked for.
        if (const QString dir = qEnvironmentVariable("VK_SCREENSHOT_DIR"); !dir.isEmpty()) {
            const QList<QImage> pages = test::pdfPages(pdf, 80);
            if (!pages.isEmpty()) pages.first().save(dir + QStringLiteral("/balanceiro_carga_a4.png"));
            const QList<QImage> cupom = test::pdfPages(
                await(buildCargaCupomPdf(cargaCupomDadosFromOperacao(entry(QStringLiteral("GC-7"))), {})),
                110);
            if (!cupom.isEmpty()) cupom.first().save(dir + QStringLiteral("/balanceiro_carga_cupom.png"));
        }
        // The literals hold accented letters as UTF-8 bytes, hence fromUtf8 below. Numbers are
        // expected in the local form, so 1234.5 appears as 1.234,50 kg.
        for (const char* part :
             {"Comprovante de Saída", "Operação de carga GC-7", "Placa / caminhão", "ABC1D23",
              "Materiais (2)", "1. Cobre", "1.234,50 kg", "2. Ferro (Cancelada)", "Assinatura do motorista",
              "Gerado em", "Metais Sul"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        QVERIFY(!m_c->state().ocupado);
    }

    void theA4DocumentOfACancelledLoadSaysSo() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        // The only line is cancelled, and that makes the whole load CANCELADA. With no number or
        // group its code comes from the line id: GC-5.
        serveLoads(R"({"items":[{"id":5,"status":"CANCELADA","material_nome":"Cobre","placa":"P1"}]})");
        await(m_section->carregarOperacoesFinalizadas());
        // False still confirms the document; it only leaves out the signature field, as the last
        // check shows.
        m_pdfAnswer = false;
        await(m_c->gerarPdfOperacaoCarga(entry(QStringLiteral("GC-5"))));
        QCOMPARE(m_a4.size(), 1);
        const OperacaoCargaPdfDados& dados = m_a4.first().second;
        QCOMPARE(dados.status, QStringLiteral("CANCELADA"));
        QVERIFY(!dados.assinaturaMotorista);
        const QString text = test::pdfText(await(buildOperacaoCargaPdf(dados)));
        QVERIFY(text.contains(QStringLiteral("CANCELADA")));
        QVERIFY(!text.contains(QStringLiteral("Assinatura do motorista")));
    }

    void a4Refusals() {
        load();
        m_user = operador();
        // The options would be confirmed, so the refusals below come from the role and from the
        // draft state, not from a user who left the dialog.
        m_pdfAnswer = true;
        await(m_c->gerarPdfOperacaoCarga(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Somente gerente ou master pode gerar o PDF desta operação."));
        m_user = gerente();
        await(m_c->gerarPdfOperacaoCarga(entry(QStringLiteral("GC-9"))));
        QCOMPARE(m_messages.last(), QStringLiteral("PDF disponível somente após registrar a operação."));
        // Not confirmed: nothing is read.
        m_pdfAnswer.reset();
        m_fx->server.clear();
        // The options are asked before the photos are read, so leaving them costs no request.
        await(m_c->gerarPdfOperacaoCarga(entry(QStringLiteral("GC-7"))));
        QVERIFY(m_a4.isEmpty());
        QCOMPARE(m_fx->server.requests.size(), 0);
    }

    // --- Load-out term ------------------------------------------------------------------------

    void termChecksInOrder_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("gerente");
        QTest::addColumn<QString>("message");
        const QByteArray ok =
            R"({"_tipo_registro":"CARGA","codigo_operacao":"GC-7","_carga_status":"ATIVA","_carga_grupo_id":"g","placa":"P","motorista_nome":"M"})";
        // The rows follow the order of the checks, and some break a later rule too, which proves
        // the order: this one is also an arrival, the next is also cancelled, and "no group" also
        // lacks plate and driver. The message has to be that of the first broken rule.
        QTest::newRow("right first") << QByteArray(R"({"sentido":"ENTRADA"})") << false
                                     << "Somente Master ou Gerente podem gerar o termo da carga.";
        QTest::newRow("arrival")
            << QByteArray(R"({"sentido":"entrada","_carga_status":"CANCELADA"})") << true
            << "O termo de carga (Sigvel) só se aplica à SAÍDA. Entrada usa o termo do pedido de "
               "compra.";
        QTest::newRow("cancelled") << QByteArray(R"({"_carga_status":"CANCELADA"})") << true
                                   << "Só é possível gerar termo de carga finalizada (ativa).";
        // The state is given under status here and under _carga_status in the row above; both lead
        // to the same refusal.
        QTest::newRow("draft") << QByteArray(R"({"status":"RASCUNHO"})") << true
                               << "Só é possível gerar termo de carga finalizada (ativa).";
        // A group of one space counts as no group, and it is reported before the missing plate and
        // driver.
        QTest::newRow("no group")
            << QByteArray(R"({"_carga_status":"ATIVA","_carga_grupo_id":" ","placa":"","motorista_nome":""})")
            << true << "Operação sem grupo para gravar o termo.";
        // When both are missing one message names both; the two rows below it cover one missing
        // value each.
        QTest::newRow("neither")
            << QByteArray(R"({"_carga_status":"ATIVA","_carga_grupo_id":"g"})") << true
            << "Placa e motorista ausentes nesta operação. Registre uma nova saída com ambos "
               "preenchidos.";
        QTest::newRow("no driver") << QByteArray(
                                          R"({"_carga_status":"ATIVA","_carga_grupo_id":"g","placa":"P"})")
                                   << true << "Motorista ausente nesta operação.";
        QTest::newRow("no plate")
            << QByteArray(R"({"_carga_status":"ATIVA","_carga_grupo_id":"g","motorista_nome":"M"})") << true
            << "Placa ausente nesta operação.";
        Q_UNUSED(ok);
    }
    void termChecksInOrder() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, gerente);
        QFETCH(QString, message);
        // The fetched bool hides the static function gerente() in this method. No call to it is
        // needed, as init() has already made the user a manager.
        if (!gerente) m_user = operador();
        // Forgets what init() may have sent, so the count of zero below speaks for this action.
        m_fx->server.clear();
        await(m_c->gerarTermoCargaFinalizada(JsonObject::parse(entry)));
        QCOMPARE(m_messages, QStringList{message});
        // Every check stops before the server is asked.
        QCOMPARE(m_fx->server.requests.size(), 0);
        QVERIFY(m_launched.isEmpty());
    }

    void theTermGetsTheLoadItsPhotosAndAsksBeforeReplacing() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        load();
        servePhotos();
        // A stored term known only by its file name still counts.
        m_fx->server.onJson("GET", d::kSaidas + "/rascunho/g-7/termo", 200,
                            R"({"exists":false,"nome_arquivo":"termo.pdf"})");
        // These are photos of the whole load, kept apart from those of a line. The blank address
        // is skipped, so one of the two entries reaches the term.
        m_fx->server.onJson("GET", d::kSaidas + "/rascunho/g-7/imagens-operacao", 200,
                            R"({"items":[{"content_url":"/api/fotos/b"},{"content_url":""}]})");
        // A photo the server no longer has is left out of the term.
        m_fx->server.onJson("GET", "/api/fotos/falha", 404, "{}");
        // First the user refuses to replace the stored term, and nothing is launched.
        m_answers = {false};
        await(m_c->gerarTermoCargaFinalizada(entry(QStringLiteral("GC-7"))));
        QCOMPARE(
            m_questions.last(),
            QStringLiteral("Termo já existe|A operação GC-7 já possui um termo. Gerar outro excluirá o PDF "
                           "anterior e abrirá o Sigvel para uma nova assinatura.|Excluir anterior e gerar|"
                           "Cancelar"));
        QVERIFY(m_launched.isEmpty());

        m_answers = {true};
        // The same load again, now with consent. The request launched is checked field by field,
        // since it is what the signing flow gets.
        await(m_c->gerarTermoCargaFinalizada(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_launched.size(), 1);
        const TermoCargaSaidaPedido& p = m_launched.first();
        QCOMPARE(p.codigoOperacao, QStringLiteral("GC-7"));
        QCOMPARE(p.grupoId, QStringLiteral("g-7"));
        QCOMPARE(p.placa, QStringLiteral("ABC1D23"));
        QCOMPARE(p.motoristaNome, QStringLiteral("Rui Lima"));
        QCOMPARE(p.motoristaCpf, QString());
        QCOMPARE(p.clienteNome.value_or(QString()), QStringLiteral("Metais Sul"));
        QCOMPARE(p.responsavelMarcacao, QStringLiteral("Joana"));
        QCOMPARE(p.usuarioLogin, QStringLiteral("gerente1"));
        // The exit time of the load, read as local time without a shift.
        QCOMPARE(p.dataHora, QDateTime(QDate(2026, 3, 7), QTime(10, 15)));
        // The cancelled line (Ferro) is not on the truck, so not on the term.
        QCOMPARE(p.itens.size(), 1);
        QCOMPARE(p.itens[0].nome, QStringLiteral("Cobre"));
        QCOMPARE(p.itens[0].quantidade, 1234.5);
        QCOMPARE(p.itens[0].unidade, QStringLiteral("kg"));
        QCOMPARE(p.itens[0].embalagemNome, QStringLiteral("Bag"));
        QCOMPARE(p.itens[0].embalagemQtd, std::optional<double>(2.0));
        QCOMPARE(p.itens[0].imagens.size(), 2);
        for (const TermoDigitalItemImagem& i : p.itens[0].imagens) {
            QCOMPARE(i.tipo, QStringLiteral("foto_material"));
            // The photos travel inside the request as base64 data addresses, so the receiver needs
            // no further read to show them.
            QVERIFY(i.dataUrl.startsWith(QStringLiteral("data:image/jpeg;base64,")));
        }
        QCOMPARE(p.imagensCarga.size(), 1);
        QCOMPARE(p.imagensCarga.first().tipo, QStringLiteral("foto_carga"));
        QVERIFY(!m_c->state().ocupado);
    }

    // A stored term, a line's photo list or one of its photos that could not be read open no
    // term: signing would replace a term unasked, or have the driver sign without the photos.
    // The operator reads which failed.
    void aReadThatFailsOpensNoTerm_data() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        QTest::addColumn<QString>("falha");  // empty: the server answers
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        // Three reads, each failing with 500, with 503 and by time-out, make nine rows; the
        // answered row below is the tenth.
        const QList<std::pair<QString, QString>> reads{
            {d::kSaidas + "/rascunho/g-7/termo",
             QStringLiteral("Não foi possível consultar o termo da carga. Tente novamente.")},
            {d::kSaidas + "/41/imagens",
             QStringLiteral("Não foi possível consultar as fotos da linha 41. Tente novamente.")},
            {QStringLiteral("/api/fotos/falha"),
             QStringLiteral("Não foi possível consultar uma foto do termo. Tente novamente.")},
        };
        for (const auto& [falha, mensagem] : reads)
            for (const int status : {500, 503, test::kTimeOut}) {
                // newRow() takes a plain char pointer, so the text is held in a named array that
                // lives through the call.
                const QByteArray name =
                    (falha + QLatin1Char(' ') +
                     (status == test::kTimeOut ? QStringLiteral("time-out") : QString::number(status)))
                        .toUtf8();
                QTest::newRow(name.constData()) << falha << status << mensagem;
            }
        // The control row: the same set-up with no failure does launch a term, so the other rows
        // stop because of the failed read and nothing else.
        QTest::newRow("answered") << QString() << 200 << QString();
    }
    void aReadThatFailsOpensNoTerm() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        QFETCH(QString, falha);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        // Lets the time-out rows pass without real waiting.
        test::FakeClock clock;
        load();
        servePhotos();
        m_fx->server.onJson("GET", d::kSaidas + "/rascunho/g-7/termo", 200, R"({"exists":true})");
        m_fx->server.onJson("GET", d::kSaidas + "/rascunho/g-7/imagens-operacao", 200, R"({"items":[]})");
        // Replaces the 500 from servePhotos() with a 404, which the term tolerates. The row's own
        // failure is registered after it and so takes precedence.
        m_fx->server.onJson("GET", "/api/fotos/falha", 404, "{}");
        if (!falha.isEmpty())
            m_fx->server.on("GET", falha,
                            [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        // A yes is ready in case the question comes, so a term that is not launched was stopped by
        // the read and not by the user.
        m_answers = {true};
        m_messages.clear();
        // Started as a task, because a read that times out ends only when the test moves the
        // clock. finished() wraps the void task into one that startTask() can follow.
        auto gerando = test::startTask(
            test::finished(QCoro::Task<void>(m_c->gerarTermoCargaFinalizada(entry(QStringLiteral("GC-7"))))));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return gerando->done; },
            [&] { return int(m_fx->server.requestsTo("GET", falha).size()); }, status));
        // Checked before the rows part: the busy state has to end after a failure as well as after
        // a success.
        QVERIFY(!m_c->state().ocupado);
        if (falha.isEmpty()) {
            QCOMPARE(m_questions.size(), 1);
            QCOMPARE(m_launched.size(), 1);
            QVERIFY(m_messages.isEmpty());
            return;
        }
        QVERIFY(m_launched.isEmpty());
        // The text names the read that failed. In the two photo cases the user was already asked
        // about the stored term, as that question comes before the photos are read.
        QCOMPARE(m_messages, QStringList{mensagem});
        // The replacement is asked about only once the stored term could be looked up.
        QCOMPARE(m_questions.size(), falha.endsWith(QLatin1String("/termo")) ? 0 : 1);
    }

    void aLineNotWeighedEntersWithZero() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        // pesado is false, so the 12 in peso_kg is not a weighed amount, and the term gets 0 for
        // this line.
        serveLoads(
            R"({"items":[{"id":70,"operacao_grupo_id":"g-1","placa":"P","motorista_nome":"M","material_nome":"Papel",)"
            R"("pesado":false,"peso_kg":12}]})");
        await(m_section->carregarOperacoesFinalizadas());
        m_user.reset();
        m_user = gerente();
        // A user without a login is sent as "operador", so the term does not carry an empty name.
        m_user->usuarioLogin.clear();
        await(m_c->gerarTermoCargaFinalizada(entry(QStringLiteral("GC-70"))));
        // No term record answered: no question.
        QVERIFY(m_questions.isEmpty());
        QCOMPARE(m_launched.size(), 1);
        QCOMPARE(m_launched.first().itens.first().quantidade, 0.0);
        QCOMPARE(m_launched.first().usuarioLogin, QStringLiteral("operador"));
        // No photos are set up for this load, and the term is launched all the same: having none
        // is not a failure.
        QVERIFY(m_launched.first().imagensCarga.isEmpty());
    }

    void theTermListsOnlyTheLinesTheTruckCarries() {
        // Four lines with three states. 100 and "20,5" are active and add up to 120.5; the 50 of
        // the cancelled line and the 30 of the discarded one must not count.
        serveLoads(
            R"({"items":[{"id":80,"operacao_grupo_id":"g-8","placa":"P","motorista_nome":"M","material_nome":"Cobre",)"
            R"("pesado":true,"peso_kg":100,"status":"ATIVA"},)"
            R"({"id":81,"operacao_grupo_id":"g-8","material_nome":"Latao","pesado":true,"peso_kg":50,)"
            R"("status":"CANCELADA"},)"
            R"({"id":82,"operacao_grupo_id":"g-8","material_nome":"Aluminio","pesado":true,"peso_kg":30,)"
            R"("status":"DESCARTADA","embalagem_nome":"Bag","embalagem_qtd":3},)"
            R"({"id":83,"operacao_grupo_id":"g-8","material_nome":"Ferro","pesado":true,"peso_kg":"20,5",)"
            R"("status":"ATIVA"}]})");
        await(m_section->carregarOperacoesFinalizadas());
        // Hides the method load() from here on; the list was already read above.
        const JsonObject load = entry(QStringLiteral("GC-80"));
        await(m_c->gerarTermoCargaFinalizada(load));
        QCOMPARE(m_launched.size(), 1);
        const TermoCargaSaidaPedido& p = m_launched.first();
        QStringList names;
        double total = 0;
        for (const TermoDigitalItem& item : p.itens) {
            names << item.nome;
            total += item.quantidade;
        }
        QCOMPARE(names, (QStringList{"Cobre", "Ferro"}));
        // The term's weight is the load's.
        QCOMPARE(total, 120.5);
        // The grouped row and the term add up the lines separately, and this ties the two totals
        // together.
        QCOMPARE(load.number("peso"), 120.5);
    }

    void viewingTheStoredTerm() {
        namespace d = test_balanceiro_operacoes_controller_detail;
        // No stored document is set up yet, so the first view ends in a hint at how to make one.
        load();
        await(m_c->visualizarTermoCargaFinalizada(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Nenhum termo gravado para GC-7. Use \"Gerar termo\" (Master/Gerente)."));
        QVERIFY(m_termos.isEmpty());

        // A short string is enough as a document: the bytes are passed on unchanged to the viewer
        // and are not parsed here.
        m_fx->server.on("GET", d::kSaidas + "/rascunho/g-7/termo/content", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, QByteArray("%PDF-1.4 termo"), "application/pdf"};
        });
        await(m_c->visualizarTermoCargaFinalizada(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_termos.size(), 1);
        QCOMPARE(m_termos.first().first, QStringLiteral("Termo GC-7"));
        QCOMPARE(m_termos.first().second, QByteArray("%PDF-1.4 termo"));

        // The document can be read now, so the refusal comes from the role alone.
        m_user = operador();
        await(m_c->visualizarTermoCargaFinalizada(entry(QStringLiteral("GC-7"))));
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Somente Master ou Gerente podem visualizar o termo da carga."));
        m_user = gerente();
        // A stored term is addressed by its group. The arrival GC-50 belongs to none, so the view
        // ends with a message of its own.
        await(m_c->visualizarTermoCargaFinalizada(entry(QStringLiteral("GC-50"))));
        QCOMPARE(m_messages.last(), QStringLiteral("Operação de carga sem grupo válido."));
    }

    void withoutASigningFlowNoTermIsOffered() {
        m_withLauncher = false;
        // init() already built the controllers with the signing service; they are built again so
        // that the changed flag takes effect.
        make();
        load();
        QStringList labels;
        for (const ItemMenuOperacao& i : m_c->menu(entry(QStringLiteral("GC-7")))) labels << i.rotulo;
        // Viewing a stored term needs the server alone, so that entry stays while the one that
        // starts a signing goes.
        QVERIFY(labels.contains(QStringLiteral("Ver termo")));
        QVERIFY(!labels.contains(QStringLiteral("Gerar termo")));
    }
};

// As the class uses Q_OBJECT inside a .cpp, the generated .moc is included below it, once the
// class is complete.
VK_TEST_CLASS(BalanceiroOperacoesControllerTest)
#include "test_balanceiro_operacoes_controller.moc"
