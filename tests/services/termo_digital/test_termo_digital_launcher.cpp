/*
 * Runs the two launchers of the digital term, one for an order and one for a load exit, against a
 * fake server and a scripted screen. A launcher checks its input, reads the server, asks or warns
 * through the screen and at last hands it a TermoDigitalSession, which the screen keeps for the
 * checks. init() gives each run a new fixture, a clean screen and a complete order 5521 without
 * attachments, so a test overrides only the answers it is about. The session is also printed to a
 * PDF and read back in one of the tests.
 */
#include "services/termo_digital/termo_digital_launcher.h"
#include "services/termo_digital/termo_digital_pdf.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/pdf_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "utils/coupon_preferences.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace termo_digital_launcher_test_detail {

// The screen as the launcher sees it: answers its question as told and records the rest.
class ScriptedLauncherUi : public TermoLauncherUi {
  public:
    // These three are the answers the screen will give. By default each of them lets a term go
    // through, so a test changes only the one it is about.
    bool shown = true;
    bool substituir = true;
    bool assinado = true;
    // Questions and warnings are kept in order and compared as whole lists, so an extra or
    // repeated message also fails a test.
    QStringList perguntas;
    QStringList avisos;
    // Stays null until a dialog is opened, which is how the tests tell that no term was started.
    // Shared ownership keeps the session readable after the launcher has finished.
    std::shared_ptr<TermoDigitalSession> sessao;

    bool montado() const override { return shown; }
    // Title and text are joined with " | " so that one comparison covers both.
    QCoro::Task<bool> confirmarSubstituicao(QString titulo, QString texto) override {
        perguntas << titulo + QStringLiteral(" | ") + texto;
        co_return substituir;
    }
    void avisar(QString texto) override { avisos << texto; }
    // Keeps the session and reports the outcome at once; no customer or tablet is simulated.
    QCoro::Task<bool> abrirSessao(std::shared_ptr<TermoDigitalSession> s) override {
        sessao = std::move(s);
        co_return assinado;
    }
};

QByteArray fotoGrande() {
    // Noise does not compress: a photo well above the upload limit.
    QRandomGenerator noise(42);
    // 1600 x 1200 pixels with three random bytes each make about 5.7 MB before encoding. The fixed
    // seed gives the same picture on every run.
    QImage img(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, noise.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer b(&bytes);
    // The buffer writes into bytes through the pointer it was given, so bytes must be declared
    // first and outlive it.
    b.open(QIODevice::WriteOnly);
    // PNG is lossless, so the noise is kept and the file stays large; a JPEG could come out much
    // smaller.
    img.save(&b, "PNG");
    return bytes;
}

}  // namespace termo_digital_launcher_test_detail

namespace tdlt_d = termo_digital_launcher_test_detail;

// The fixture and the screen are shared by all tests as members, so whatever a test changes in
// them has to be undone by init() before the next run.
class TermoDigitalLauncherTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    tdlt_d::ScriptedLauncherUi m_ui;

    // Valid only between init() and cleanup(), while the fixture exists.
    test::FakeApiServer& server() { return m_fx->server; }

    // Sets the two reads that make up an order, its header and its lines. Called again in a test,
    // it replaces the answers given by init().
    void pedido(const QByteArray& header, const QByteArray& details) {
        server().onJson("GET", "/api/orders/5521", 200, header);
        server().onJson("GET", "/api/orders/5521/details", 200, details);
    }

    // Launches the term for order 5521 as user "ana" and waits for the end. True means that the
    // dialog was opened and reported a signature.
    bool lancar() { return await(abrirTermoDigitalParaPedido(m_ui, *m_fx->dataSource, "ana", "5521")); }

  private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so rows do
    // not see each other's requests or answers.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Assigning a new object clears the recorded questions, warnings and session together with
        // the flags.
        m_ui = tdlt_d::ScriptedLauncherUi{};
        server().onJson("GET", "/api/orders/5521/attachments", 200, "{\"attachments\":[]}");
        pedido(
            "{\"orderNumber\":\"5521\",\"supplier\":\"Ferro Velho Sul\",\"total\":\"403,25\","
            "\"timestamp\":\"2026-01-15T09:30:00\",\"nome_pix\":\"Maria Souza\",\"chave_pix\":\"maria@pix\"}",
            "[{\"id\":1,\"materialName\":\"Cobre\",\"quantity\":\"12,5\",\"unitPrice\":38.5},"
            "{\"id\":2,\"materialName\":\"\",\"quantidade\":0},"
            "{\"id\":3,\"quantidade\":\"abc\",\"unidade\":\" UN \"}]");
    }
    void cleanup() { m_fx.reset(); }

    // Each row gives one value and what both readers make of it. Unreadable or missing input gives
    // 0, not an error.
    void readers_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("real");
        QTest::addColumn<qint64>("inteiro");
        // A real number is cut, not rounded, when read as an integer: 12.7 gives 12.
        QTest::newRow("number") << QVariant(12.7) << 12.7 << qint64(12);
        // The comma is the decimal sign. The integer reader accepts only text that is a whole
        // number, so "12,5" gives 0 and not 12.
        QTest::newRow("comma text") << QVariant("12,5") << 12.5 << qint64(0);
        // A single dot followed by exactly three digits separates thousands, so "1.500" is 1500,
        // while "1500.5" in the next row keeps its dot as the decimal sign.
        QTest::newRow("thousands text") << QVariant("1.500") << 1500.0 << qint64(0);
        QTest::newRow("plain text") << QVariant("1500.5") << 1500.5 << qint64(0);
        // With both signs present the dot groups and the comma starts the decimals: "1.234,5" is
        // 1234.5.
        QTest::newRow("pt_BR text") << QVariant("1.234,5") << 1234.5 << qint64(0);
        QTest::newRow("empty text") << QVariant("") << 0.0 << qint64(0);
        QTest::newRow("integer text") << QVariant(" 7 ") << 7.0 << qint64(7);
        QTest::newRow("letters") << QVariant("abc") << 0.0 << qint64(0);
        QTest::newRow("nothing") << QVariant() << 0.0 << qint64(0);
    }
    void readers() {
        QFETCH(QVariant, value);
        QFETCH(double, real);
        QFETCH(qint64, inteiro);
        // For doubles QCOMPARE allows a tiny relative difference, so the parsed value need not
        // match to the last bit.
        QCOMPARE(termo_launcher::toDouble(value), real);
        QCOMPARE(termo_launcher::toInt(value), inteiro);
    }

    void pickTakesTheFirstNonBlank() {
        // "a" holds only blanks and "b" is null, so both are passed over. "c" wins and comes back
        // trimmed, and "d" shows that the search stops there.
        const JsonObject m = JsonObject::parse("{\"a\":\"  \",\"b\":null,\"c\":\" x \",\"d\":\"y\"}");
        QCOMPARE(termo_launcher::pick(m, {"a", "b", "c", "d"}), QStringLiteral("x"));
        // A key that does not exist is skipped like a blank one, and when no key is left the
        // result is an empty string.
        QCOMPARE(termo_launcher::pick(m, {"a", "z"}), QString());
    }

    // The replacement question, singular and plural, "termo" in any case and with blanks.
    void aStoredTermIsReplacedOnlyWhenAsked_data() {
        // "resposta" is what the user answers, "pergunta" the full question or empty for none, and
        // "abre" whether the dialog opens.
        QTest::addColumn<QByteArray>("anexos");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<bool>("abre");
        // An attachment of another type is no reason to ask. The prepared answer is "no", so a
        // question asked by mistake would also keep the dialog closed.
        QTest::newRow("none") << QByteArray("{\"attachments\":[{\"tipo\":\"foto\"}]}") << false << "" << true;
        QTest::newRow("one, replaced")
            << QByteArray("{\"attachments\":[{\"tipo\":\" TERMO \",\"name\":\"a.pdf\"}]}") << true
            << "Termo ja existe | Este pedido ja possui um termo de responsabilidade anexado. Gerar outro "
               "termo "
               "ira substituir o antigo (o PDF atual sera removido)."
            << true;
        // The three spellings count as the same type, which gives the 3 in the plural text. The
        // refusal ends the launch before a session is made.
        QTest::newRow("three, cancelled")
            << QByteArray(
                   "{\"attachments\":[{\"tipo\":\"termo\"},{\"tipo\":\"Termo\"},{\"tipo\":\"termo\"}]}")
            << false
            << "Termo ja existe | Este pedido ja possui 3 termos anexados. Gerar outro termo ira substituir "
               "os "
               "antigos (os PDFs atuais serao removidos)."
            << false;
    }
    void aStoredTermIsReplacedOnlyWhenAsked() {
        QFETCH(QByteArray, anexos);
        QFETCH(bool, resposta);
        QFETCH(QString, pergunta);
        QFETCH(bool, abre);
        server().onJson("GET", "/api/orders/5521/attachments", 200, anexos);
        m_ui.substituir = resposta;
        const bool ok = lancar();
        QCOMPARE(ok, abre);
        // Comparing the lists also proves that the question is asked no more than once.
        QCOMPARE(m_ui.perguntas, pergunta.isEmpty() ? QStringList() : QStringList{pergunta});
        QCOMPARE(m_ui.sessao != nullptr, abre);
        // The old files stay: the signing dialog removes them once the new one is stored.
        QVERIFY(server().requestsTo("DELETE", "/api/orders/5521/attachments").isEmpty());
    }

    // The order's lines, payee, who brought the material, text and flags as the dialog gets them.
    void thePayloadAndSessionHandedToTheDialog() {
        // Saved before the launch, so the payload must take the stored text and not a default.
        await(CouponPreferences::setTermoResponsabilidadeTexto(QStringLiteral("Texto proprio da empresa.")));
        QVERIFY(lancar());
        const TermoDigitalSession& s = *m_ui.sessao;
        QCOMPARE(s.usuarioLogin, QStringLiteral("ana"));
        // A term for an order is linked to it and is not a load exit. These two flags are what
        // sets it apart from the session of the other launcher.
        QVERIFY(s.vincularPedido);
        QVERIFY(!s.cargaSaida);
        QCOMPARE(s.titulo, QStringLiteral("Termo digital"));
        QCOMPARE(s.fase, TermoDigitalFase::aguardandoCliente);
        const TermoDigitalPayload& p = s.payload;
        QCOMPARE(p.orderNumber, QStringLiteral("5521"));
        QCOMPARE(p.textoLegal, QStringLiteral("Texto proprio da empresa."));
        QCOMPARE(p.tipoFluxo, QStringLiteral("compra"));
        // Two of the three lines from init() are left; see there for the one that is dropped.
        QCOMPARE(p.itens.size(), 2);
        QCOMPARE(p.itens[0].nome, QStringLiteral("Cobre"));
        QCOMPARE(p.itens[0].quantidade, 12.5);
        // The line names no unit, so "kg" is filled in. The third line's " UN " is kept and only
        // trimmed.
        QCOMPARE(p.itens[0].unidade, QStringLiteral("kg"));
        QCOMPARE(p.itens[0].valorUnitario, 38.5);
        QCOMPARE(p.itens[1].nome, QStringLiteral("Item"));
        QCOMPARE(p.itens[1].quantidade, 0.0);
        QCOMPARE(p.itens[1].unidade, QStringLiteral("UN"));
        QCOMPARE(p.nomeBeneficiario, QStringLiteral("Maria Souza"));
        QCOMPARE(p.chavePix, QStringLiteral("maria@pix"));
        // Nobody named as having brought it: the payee.
        QCOMPARE(p.nomeQuemTrouxe, QStringLiteral("Maria Souza"));
        // A dash stands for a document that is not known, so the field is not left blank.
        QCOMPARE(p.documentoQuemTrouxe, QStringLiteral("-"));
        // The header has "403,25" as text. A missing total would turn into 0 here and fail the
        // comparison.
        QCOMPARE(p.totalPedido.value_or(0), 403.25);
        // A missing date would give an invalid time, which does not equal 9:30.
        QCOMPARE(p.dataHoraPedido.value_or(QDateTime()).time(), QTime(9, 30));
        QVERIFY(!p.nomeEmpresa.isEmpty());
    }

    // The term names only the order's own people: the payee from its record or the header's
    // payee fields, who brought from the who-brought fields, then the payee, then the supplier.
    // The header carries the operator who made the order under "nome_completo" (as the server
    // and the receipt printing write it): never the one paid nor the one who brought.
    void whoBroughtTheMaterialAndThePayee_data() {
        // An empty "beneficiario" means that the term must name no payee at all, and "-" that no
        // document is known.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("quem");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("beneficiario");
        // The id leads to record 7, whose name and document are used for both roles. The
        // nome_completo of the header belongs to the operator and must not win.
        QTest::newRow("payee record 7")
            << QByteArray("{\"orderNumber\":\"5521\",\"pagamento_id\":7,\"nome_completo\":\"Gerente Ana\"}")
            << "Pagador Sete"
            << "111.222.333-44"
            << "Pagador Sete";
        // The name comes from the header and the document from record 9, whose own name "Outro" is
        // not used. The id is given as text here and as a number in the row above.
        QTest::newRow("who brought, from record 9")
            << QByteArray(
                   "{\"orderNumber\":\"5521\",\"responsavel_trouxe_nome\":\"Zeca\","
                   "\"responsavel_trouxe_pagamento_id\":\"9\"}")
            << "Zeca"
            << "999.888.777-66"
            << "";
        // Zeca has no record id, so his document is unknown. He still comes before the payee as
        // the one who brought the material.
        QTest::newRow("who brought and the header's payee")
            << QByteArray(
                   "{\"orderNumber\":\"5521\",\"responsavel_trouxe_nome\":\"Zeca\","
                   "\"nome_pix\":\"Maria Souza\",\"nome_completo\":\"Gerente Ana\",\"supplier\":\"Ferro "
                   "Velho Sul\"}")
            << "Zeca"
            << "-"
            << "Maria Souza";
        // The supplier stands in for the one who brought the material but not for the payee, who
        // stays empty.
        QTest::newRow("supplier") << QByteArray("{\"orderNumber\":\"5521\",\"supplier\":\"Ferro Velho Sul\"}")
                                  << "Ferro Velho Sul"
                                  << "-"
                                  << "";
        QTest::newRow("no payee, the operator under nome_completo")
            << QByteArray(
                   "{\"orderNumber\":\"5521\",\"supplier\":\"Ferro Velho Sul\",\"nome_pix\":\"\","
                   "\"nome\":\"Ana\",\"nome_completo\":\"Gerente Ana\",\"usuario\":\"ana\"}")
            << "Ferro Velho Sul"
            << "-"
            << "";
        // With only the operator in the header, the fixed text "Nao informado" is used, not the
        // operator's name.
        QTest::newRow("nobody") << QByteArray("{\"orderNumber\":\"5521\",\"nome_completo\":\"Gerente Ana\"}")
                                << "Nao informado"
                                << "-"
                                << "";
    }
    void whoBroughtTheMaterialAndThePayee() {
        QFETCH(QByteArray, header);
        QFETCH(QString, quem);
        QFETCH(QString, documento);
        QFETCH(QString, beneficiario);
        pedido(header, "[{\"materialName\":\"Cobre\",\"quantity\":1}]");
        // Both records are offered in every row. One keeps the document under cpf_cnpj and the
        // other under documento, so both keys must be read.
        server().onJson("GET", "/api/usuarios-pagamento/7", 200,
                        "{\"data\":{\"nome_completo\":\"Pagador Sete\",\"cpf_cnpj\":\"111.222.333-44\"}}");
        server().onJson("GET", "/api/usuarios-pagamento/9", 200,
                        "{\"data\":{\"nome\":\"Outro\",\"documento\":\"999.888.777-66\"}}");
        QVERIFY(lancar());
        QCOMPARE(m_ui.sessao->payload.nomeQuemTrouxe, quem);
        QCOMPARE(m_ui.sessao->payload.documentoQuemTrouxe, documento);
        QCOMPARE(m_ui.sessao->payload.nomeBeneficiario, beneficiario);
        // The signed paper, read back: the same people, and the operator nowhere.
        const TermoDigitalPdfResult pdf =
            termo_digital_pdf::gerar(*m_ui.sessao, std::nullopt, std::nullopt, QDateTime::currentDateTime());
        // simplified() turns line breaks and runs of blanks into single blanks, so a label and its
        // value match even where the page wraps them.
        const QString texto = test::pdfText(pdf.pdfBytes).simplified();
        QVERIFY2(texto.contains(QStringLiteral("Quem trouxe: ") + quem +
                                QStringLiteral(" Documento (quem trouxe): ") + documento),
                 qPrintable(texto));
        QCOMPARE(texto.contains(QStringLiteral("Beneficiario / recebedor PIX: ") + beneficiario +
                                QStringLiteral(" Documento (beneficiario)")),
                 !beneficiario.isEmpty());
        // Without a payee the whole line must be missing from the paper, label included, not just
        // its value.
        QCOMPARE(texto.contains(QStringLiteral("Beneficiario / recebedor PIX")), !beneficiario.isEmpty());
        QVERIFY2(!texto.contains(QStringLiteral("Gerente Ana")), qPrintable(texto));
    }

    // A 404 on both reads means that there is no such order and gets its own warning, unlike the
    // "try again" texts for reads that fail.
    void anOrderNobodyFinds() {
        server().onJson("GET", "/api/orders/5521", 404, "{}");
        server().onJson("GET", "/api/orders/5521/details", 404, "{}");
        QVERIFY(!lancar());
        QCOMPARE(m_ui.avisos, QStringList{"Pedido nao encontrado para o termo."});
        QVERIFY(!m_ui.sessao);
    }

    // A read that fails opens no term: the question about a stored term is never skipped, no
    // term is signed with lines that were not read, and the screen is told which read failed.
    void aFailedReadOpensNoTerm_data() {
        QTest::addColumn<QString>("fluxo");  // "compra": an order's term; "carga": a load exit's
        QTest::addColumn<QString>("falha");  // the read that fails; empty: the server answers
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("aviso");
        const QString rascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho/r-1/termo");
        // Flow, address that fails and warning expected. Each read has its own text, so a swapped
        // or general message is noticed.
        const QList<std::array<QString, 3>> reads{
            {QStringLiteral("compra"), QStringLiteral("/api/orders/5521/attachments"),
             QStringLiteral("Não foi possível consultar os anexos do pedido 5521. Tente novamente.")},
            {QStringLiteral("compra"), QStringLiteral("/api/orders/5521"),
             QStringLiteral("Não foi possível consultar o pedido 5521. Tente novamente.")},
            {QStringLiteral("compra"), QStringLiteral("/api/orders/5521/details"),
             QStringLiteral("Não foi possível consultar os itens do pedido 5521. Tente novamente.")},
            {QStringLiteral("carga"), rascunho,
             QStringLiteral("Não foi possível consultar o termo da carga. Tente novamente.")},
        };
        // Four reads with three kinds of failure make 12 rows, and the two answered rows below
        // show that the same setup does open a term.
        for (const auto& [fluxo, falha, aviso] : reads)
            for (const int status : {500, 503, test::kTimeOut}) {
                // newRow() takes a C string, so the name is held in a variable while the row is
                // added. Flow, address and status make it unique.
                const QByteArray name =
                    (fluxo + QLatin1Char(' ') + falha + QLatin1Char(' ') +
                     (status == test::kTimeOut ? QStringLiteral("time-out") : QString::number(status)))
                        .toUtf8();
                QTest::newRow(name.constData()) << fluxo << falha << status << aviso;
            }
        QTest::newRow("compra answered") << "compra"
                                         << "" << 200 << "";
        QTest::newRow("carga answered") << "carga"
                                        << "" << 200 << "";
    }
    void aFailedReadOpensNoTerm() {
        QFETCH(QString, fluxo);
        QFETCH(QString, falha);
        QFETCH(int, status);
        QFETCH(QString, aviso);
        test::FakeClock clock;
        // Each flow has a stored term on the server: signing a new one replaces it.
        server().onJson("GET", "/api/orders/5521/attachments", 200,
                        "{\"attachments\":[{\"tipo\":\"termo\",\"name\":\"termo_antigo.pdf\"}]}");
        server().onJson("GET", "/api/balanceiro/saidas-carga/rascunho/r-1/termo", 200,
                        "{\"caminho_arquivo\":\"/t/a.pdf\"}");
        // Registered after the good answers so that it replaces just one of them; the other reads
        // of the flow still succeed. The status is captured by value because the handler runs
        // later.
        if (!falha.isEmpty())
            server().on("GET", falha,
                        [status](const RecordedRequest&) { return test::failingAnswer(status); });
        TermoCargaSaidaPedido carga;
        carga.motoristaNome = QStringLiteral("Jose Motorista");
        carga.placa = QStringLiteral("ABC1D23");
        carga.grupoId = QStringLiteral("r-1");
        carga.itens = {TermoDigitalItem{QStringLiteral("Sucata"), 100, QStringLiteral("kg")}};
        // The task is started and not awaited, because the test has to go on and move the
        // time-outs along while the launcher is still waiting.
        auto aberto =
            test::startTask(fluxo == QLatin1String("compra")
                                ? abrirTermoDigitalParaPedido(m_ui, *m_fx->dataSource, "ana", "5521")
                                : abrirTermoConfirmacaoCargaSaida(m_ui, *m_fx->dataSource, carga));
        // Gets one function that tells whether the task has ended and one that counts the failing
        // requests seen so far. The result may be read only after this has succeeded.
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return aberto->done; },
            [&] { return int(server().requestsTo("GET", falha).size()); }, status));
        // Checked for each row, answered or not: launching a term must not remove the old file.
        QVERIFY(server().requestsTo("DELETE", "/api/orders/5521/attachments").isEmpty());
        // In the answered rows the stored term causes one question, the screen says yes by
        // default, and the dialog opens without a warning.
        if (falha.isEmpty()) {
            QVERIFY(*aberto->result);
            QCOMPARE(m_ui.perguntas.size(), 1);
            QVERIFY(m_ui.sessao);
            if (fluxo == QLatin1String("compra")) QCOMPARE(m_ui.sessao->payload.itens.size(), 2);
            QVERIFY(m_ui.avisos.isEmpty());
            return;
        }
        QVERIFY(!*aberto->result);
        QVERIFY(!m_ui.sessao);
        // One warning and no more: the launcher stops at the first failed read.
        QCOMPARE(m_ui.avisos, QStringList{aviso});
        // The stored term is asked about only when it could be looked up.
        const bool consultado =
            !falha.endsWith(QLatin1String("/attachments")) && !falha.endsWith(QLatin1String("/termo"));
        // A failing /details still gives one question, so the stored term is looked up and asked
        // about before the order's lines are needed.
        QCOMPARE(m_ui.perguntas.size(), consultado ? 1 : 0);
    }

    // The order itself is complete and would open. With the screen gone the launcher must return
    // false without showing anything, not even a warning.
    void aScreenClosedMeanwhileOpensNothing() {
        m_ui.shown = false;
        QVERIFY(!lancar());
        QVERIFY(!m_ui.sessao);
        QVERIFY(m_ui.avisos.isEmpty());
    }

    // Photos: embedded in the line, else from the server; a failing one left out; all shrunk.
    void linePhotos() {
        const QByteArray grande = tdlt_d::fotoGrande();
        // Makes sure the photo really needs shrinking: 4 x 204800 is 819200 bytes, four times the
        // limit checked below.
        QVERIFY(grande.size() > 4 * 204800);
        server().onJson("GET", "/api/orders/5521/details", 200,
                        "[{\"id\":1,\"materialName\":\"Cobre\",\"quantity\":1,\"imagens\":["
                        "{\"id\":1,\"tipo\":\"painel_balanca\",\"content_url\":\"/api/fotos/a\"},"
                        "{\"id\":2,\"content_url\":\"/api/fotos/quebrada\"},"
                        "{\"id\":3,\"tipo\":\"x\"}]},"
                        "{\"id\":2,\"materialName\":\"Ferro\",\"quantity\":1,\"temImagens\":true}]");
        // This picture has only a file path and no content_url, so its bytes are fetched through
        // the general content address registered below.
        server().onJson("GET", "/api/itens-pedido/2/imagens", 200,
                        "{\"imagens\":[{\"id\":5,\"tipo\":\"plataforma_pesagem\",\"caminho_arquivo\":\"/srv/"
                        "f/b.jpg\"}]}");
        server().on("GET", "/api/fotos/a", [grande](const RecordedRequest&) {
            return FakeResponse{200, grande, "image/png"};
        });
        server().on("GET", "/api/itens-pedido/imagem/content", [grande](const RecordedRequest&) {
            return FakeResponse{200, grande, "image/png"};
        });
        QVERIFY(lancar());
        const QList<TermoDigitalItem>& itens = m_ui.sessao->payload.itens;
        QCOMPARE(itens.size(), 2);
        // One of three is left. A picture that cannot be had is dropped without stopping the term.
        QCOMPARE(itens[0].imagens.size(), 1);
        QCOMPARE(itens[0].imagens[0].tipo, QStringLiteral("painel_balanca"));
        QCOMPARE(itens[1].imagens.size(), 1);
        QCOMPARE(itens[1].imagens[0].tipo, QStringLiteral("plataforma_pesagem"));
        for (const TermoDigitalItem& i : itens) {
            const QString url = i.imagens[0].dataUrl;
            QVERIFY(url.startsWith(QStringLiteral("data:image/jpeg;base64,")));
            // 23 is the length of "data:image/jpeg;base64,", so the rest is the plain base64 text.
            const QByteArray bytes = QByteArray::fromBase64(url.mid(23).toLatin1());
            QVERIFY2(bytes.size() <= 204800, qPrintable(QString::number(bytes.size())));
            // The picture must still decode, so cutting the bytes down to the limit would not
            // pass.
            QVERIFY(!QImage::fromData(bytes).isNull());
        }
    }

    // Each row breaks one more check than the next, and only the warning of the first broken check
    // may appear.
    void loadExitChecksInOrder_data() {
        QTest::addColumn<QString>("motorista");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<bool>("comItens");
        QTest::addColumn<QString>("aviso");
        // The driver is given as blanks, which counts as missing. The plate is missing too, but
        // the driver is reported first.
        QTest::newRow("no driver, no plate")
            << "  "
            << "" << true << "Informe o motorista antes de exigir assinatura do termo da carga.";
        QTest::newRow("no plate") << "Jose"
                                  << " " << true
                                  << QString::fromUtf8(
                                         "Selecione o caminhão (placa) antes de exigir assinatura do termo.");
        QTest::newRow("no lines") << "Jose"
                                  << "abc1d23" << false << "A carga precisa de materiais para o termo.";
    }
    void loadExitChecksInOrder() {
        QFETCH(QString, motorista);
        QFETCH(QString, placa);
        QFETCH(bool, comItens);
        QFETCH(QString, aviso);
        TermoCargaSaidaPedido p;
        p.motoristaNome = motorista;
        p.placa = placa;
        if (comItens) p.itens = {TermoDigitalItem{QStringLiteral("Sucata"), 100, QStringLiteral("kg")}};
        QVERIFY(!await(abrirTermoConfirmacaoCargaSaida(m_ui, *m_fx->dataSource, p)));
        // A single warning, and the launcher has returned false: it stops at the first failed
        // check.
        QCOMPARE(m_ui.avisos, QStringList{aviso});
    }

    // "rascunho" is the id of the draft, "termo" the server's answer about its stored term, and
    // "pergunta" whether the user is asked to replace it.
    void loadExitSession_data() {
        QTest::addColumn<QString>("rascunho");
        QTest::addColumn<QByteArray>("termo");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("no draft") << "" << QByteArray() << false;
        // The id has blanks around it while the route is for plain r-1, so it must be trimmed
        // before the address is built. This answer names no file and so causes no question.
        QTest::newRow("draft without term") << " r-1 " << QByteArray("{\"exists\":false}") << false;
        // A file path in the answer is what marks a term as already stored.
        QTest::newRow("draft with term") << "r-1" << QByteArray("{\"caminho_arquivo\":\"/t/a.pdf\"}") << true;
    }
    void loadExitSession() {
        QFETCH(QString, rascunho);
        QFETCH(QByteArray, termo);
        QFETCH(bool, pergunta);
        if (!termo.isEmpty())
            server().onJson("GET", "/api/balanceiro/saidas-carga/rascunho/r-1/termo", 200, termo);
        TermoCargaSaidaPedido p;
        // A blank operation code becomes "GC", which is seen both in the question and as the order
        // number of the payload.
        p.codigoOperacao = QStringLiteral("  ");
        p.motoristaNome = QStringLiteral(" Jose Motorista ");
        p.placa = QStringLiteral(" abc1d23 ");
        p.grupoId = rascunho;
        p.itens = {TermoDigitalItem{QStringLiteral("Sucata"), 100, QStringLiteral("kg")}};
        p.embalagemCargaNome = QStringLiteral(" Bag ");
        p.embalagemCargaQtd = 3;
        QVERIFY(await(abrirTermoConfirmacaoCargaSaida(m_ui, *m_fx->dataSource, p)));
        QCOMPARE(m_ui.perguntas.size(), pergunta ? 1 : 0);
        if (pergunta)
            QCOMPARE(
                m_ui.perguntas.first(),
                QString::fromUtf8("Termo já existe | A operação GC já possui um termo de carga. Gerar outro "
                                  "substituirá o antigo (o PDF atual será removido)."));
        // Without a draft there is nothing to look up, so no request for a stored term may be
        // sent.
        if (rascunho.isEmpty())
            for (const RecordedRequest& r : server().requests)
                QVERIFY(!r.path.endsWith(QLatin1String("/termo")));
        const TermoDigitalSession& s = *m_ui.sessao;
        // The flag depends on the draft id: with one the session counts as a load exit and keeps
        // the trimmed id, without one it is false even though this launcher made the session.
        QCOMPARE(s.cargaSaida, !rascunho.trimmed().isEmpty());
        QCOMPARE(s.rascunhoId, rascunho.trimmed());
        QVERIFY(!s.vincularPedido);
        QCOMPARE(s.titulo, QString::fromUtf8("Termo de carga (saída)"));
        QCOMPARE(s.payload.orderNumber, QStringLiteral("GC"));
        // The plate is trimmed and put in capitals, whereas the driver's name is only trimmed.
        QCOMPARE(s.payload.placa, QStringLiteral("ABC1D23"));
        QCOMPARE(s.payload.motoristaNome, QStringLiteral("Jose Motorista"));
        QCOMPARE(s.payload.documentoQuemTrouxe, QStringLiteral("-"));
        // No recipient is given in the request, so this fixed text takes its place, as the dash
        // does for the document.
        QCOMPARE(s.payload.destinatarioNome, QString::fromUtf8("Não identificado"));
        QCOMPARE(s.payload.tipoFluxo, QStringLiteral("carga_saida"));
        QCOMPARE(s.payload.embalagemCargaNome, QStringLiteral("Bag"));
        // The legal text is built here, not read from the preferences: four paragraphs separated
        // by blank lines, the first with the trimmed name of the driver.
        const QStringList paragrafos = s.payload.textoLegal.split(QStringLiteral("\n\n"));
        QCOMPARE(paragrafos.size(), 4);
        QCOMPARE(paragrafos.first(),
                 QStringLiteral("Eu (Jose Motorista) confirmo que todos os materiais listados "
                                "anteriormente foram carregados."));
    }
};

// As the class is defined in this source file, its moc output has to be included below it.
VK_TEST_CLASS(TermoDigitalLauncherTest)
#include "test_termo_digital_launcher.moc"
