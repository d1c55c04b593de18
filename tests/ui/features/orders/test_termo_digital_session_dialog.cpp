#include "core/json/json.h"
#include "platform/speech_engine.h"
#include "presentation/features/orders/controller/termo_digital_session_controller.h"
#include "presentation/features/orders/view/termo_digital_session_dialog.h"
#include "services/termo_digital/sigvel_preferences.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "services/termo_digital/termo_speech.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/multipart_reader.h"
#include "support/pdf_reader.h"
#include "support/qr_reader.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace termo_dialog_test_detail {

QString dataUrl(const QColor& cor, const char* formato) {
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// What the tablet has done so far, as the service reports it.
struct Tablet {
    QString fase = QStringLiteral("aguardando");
    bool assinatura = false;
    int selfie = 0;  // 0: none; n: the n-th selfie taken
    bool confirmou = false;
    bool segurar = false;  // keep the next poll's answer back

    QByteArray sessao() const {
        Json s = Json::object();
        s["id"] = "s1";
        s["fase"] = toStd(fase);
        s["dados_confirmados"] = confirmou;
        if (assinatura) s["assinatura_png"] = toStd(dataUrl(Qt::darkBlue, "PNG"));
        if (selfie > 0) s["selfie_jpeg"] = toStd(dataUrl(QColor(10 * selfie, 120, 90), "JPEG"));
        s["client_ip"] = "10.0.0.9";
        s["device_id"] = " tab-1 ";
        s["latitude"] = "-25,43";
        s["longitude"] = -49.27;
        s["assinado_em"] = "2024-05-10T12:20:01.000Z";
        s["selfie_em"] = "2024-05-10T12:20:30.000Z";
        Json r = Json::object();
        r["sessao"] = s;
        return QByteArray::fromStdString(r.dump());
    }
};

std::shared_ptr<TermoDigitalSession> compra() {
    auto s = std::make_shared<TermoDigitalSession>();
    s->vincularPedido = true;
    s->usuarioLogin = QStringLiteral("ana");
    s->payload.orderNumber = QStringLiteral("5521");
    s->payload.textoLegal = QStringLiteral("Declaro que o material é meu.");
    s->payload.nomeQuemTrouxe = QStringLiteral("João");
    s->payload.documentoQuemTrouxe = QStringLiteral("-");
    s->payload.nomeBeneficiario = QStringLiteral("Maria");
    s->payload.chavePix = QStringLiteral("maria@pix.com");
    s->payload.nomeEmpresa = QStringLiteral("Reciclagem Sul");
    s->payload.totalPedido = 462.0;
    TermoDigitalItem i;
    i.nome = QStringLiteral("Cobre");
    i.quantidade = 12;
    i.unidade = QStringLiteral("kg");
    i.valorUnitario = 38.5;
    s->payload.itens = {i};
    return s;
}

}  // namespace termo_dialog_test_detail

namespace tdt_d = termo_dialog_test_detail;

class TermoDigitalSessionDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<TermoDigitalSessionDialog> m_dialog;
    tdt_d::Tablet m_tablet;
    QStringList m_sequence;

    test::FakeApiServer& server() { return m_fx->server; }
    TermoDigitalSessionController* c() { return m_dialog->controller(); }
    QString fase() { return m_dialog->findChild<QLabel*>(QStringLiteral("termoFase"))->text(); }
    QString mensagem() { return m_dialog->findChild<QLabel*>(QStringLiteral("termoMensagem"))->text(); }
    bool wait(const std::function<bool()>& f, qint64 budget = 120000) {
        return test::waitFor(f, m_clock.get(), budget);
    }

    void open(std::shared_ptr<TermoDigitalSession> s = tdt_d::compra()) {
        m_dialog = std::make_unique<TermoDigitalSessionDialog>(std::move(s), *m_fx->dataSource);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void openRunning() {
        open();
        QVERIFY(wait([this] { return c()->state().sessaoId.has_value(); }));
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        SigvelRemoteClient::setBaseUrlForTests(server().baseUrl());
        SigvelRemoteClient::setMachineIdSourceForTests(
            []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-1"); });
        TermoSpeech::resetForTests();
        m_tablet = tdt_d::Tablet{};
        m_sequence.clear();
        server().onJson("GET", "/api/sigvel/dispositivos", 200,
                        R"({"dispositivos":[{"device_uuid":" tab-1 ","nome":"Pátio"}]})");
        server().onJson("POST", "/api/sigvel/sessoes", 200, R"({"sessao":{"id":"s1","fase":"aguardando"}})");
        server().on("GET", "/api/sigvel/sessoes/s1", [this](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, m_tablet.sessao());
            r.held = m_tablet.segurar;
            m_tablet.segurar = false;
            return r;
        });
        server().on("POST", "/api/sigvel/sessoes/s1/recusar-selfie", [this](const RecordedRequest&) {
            m_tablet.fase = QStringLiteral("assinado");
            m_tablet.selfie = 0;
            return FakeResponse::json(200, "{}");
        });
        server().on("POST", "/api/sigvel/sessoes/s1/aceitar", [this](const RecordedRequest&) {
            m_sequence << QStringLiteral("aceitar");
            return FakeResponse::json(200, R"({"sessao":{"id":"s1","fase":"aceito"}})");
        });
        server().onJson("POST", "/api/sigvel/sessoes/s1/cancelar", 200, "{}");
        server().on("GET", "/api/orders/5521/attachments", [this](const RecordedRequest&) {
            m_sequence << QStringLiteral("listar");
            return FakeResponse::json(
                200,
                R"({"attachments":[{"tipo":" Termo ","name":"termo_velho.pdf"},{"tipo":"foto","name":"f.jpg"}]})");
        });
        server().on("POST", "/api/orders/5521/attachments", [this](const RecordedRequest&) {
            m_sequence << QStringLiteral("enviar");
            return FakeResponse::json(201, R"({"name":"termo_5521_novo.pdf"})");
        });
        server().on("DELETE", "/api/orders/5521/attachments", [this](const RecordedRequest& r) {
            m_sequence << QStringLiteral("apagar ") + r.query.queryItemValue(QStringLiteral("name"));
            return FakeResponse::json(200, "{}");
        });
        server().on("POST", "/api/orders/5521/termo-verificacao/reservar", [this](const RecordedRequest&) {
            m_sequence << QStringLiteral("reservar");
            return FakeResponse::json(
                200,
                R"({"codigo_validacao":" AB12 ","url_verificacao":"https://valida.example.com.br/t/AB12"})");
        });
        server().on("POST", "/api/orders/5521/termo-verificacao/confirmar", [this](const RecordedRequest&) {
            m_sequence << QStringLiteral("confirmar");
            return FakeResponse::json(200, "{}");
        });
    }
    void cleanup() {
        m_dialog.reset();
        SigvelRemoteClient::setBaseUrlForTests(QString());
        SigvelRemoteClient::setMachineIdSourceForTests({});
        TermoSpeech::resetForTests();
        m_clock.reset();
        m_fx.reset();
    }

    void tabletChoice_data() {
        QTest::addColumn<QByteArray>("tablets");
        QTest::addColumn<QString>("preferido");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("alvo");
        QTest::newRow("one online") << QByteArray(R"({"dispositivos":[{"device_uuid":"tab-1"}]})") << ""
                                    << ""
                                    << "tab-1";
        QTest::newRow("none online")
            << QByteArray(R"({"dispositivos":[]})") << ""
            << "Nenhum Varkendal Sigvel online. Abra o app no tablet do patio e aguarde alguns segundos."
            << "";
        QTest::newRow("one without id") << QByteArray(R"({"dispositivos":[{"nome":"X"}]})") << ""
                                        << "Tablet Sigvel sem identificador. Reative o Sigvel."
                                        << "";
        QTest::newRow("two, none preferred")
            << QByteArray(R"({"dispositivos":[{"device_uuid":"a"},{"device_uuid":"b"}]})") << ""
            << "Ha 2 tablets Sigvel online. Escolha qual usar em Configuracoes > Operacoes > Varkendal "
               "Sigvel."
            << "";
        QTest::newRow("two, preferred online")
            << QByteArray(R"({"dispositivos":[{"device_uuid":"a"},{"device_uuid":" b "}]})") << "b"
            << ""
            << "b";
        QTest::newRow("preferred offline")
            << QByteArray(R"({"dispositivos":[{"device_uuid":"a"}]})") << "z"
            << "O tablet Sigvel preferido (Tablet Z) esta offline. Abra o app no tablet ou escolha outro em "
               "Configuracoes > Varkendal Sigvel."
            << "";
        QTest::newRow("list fails")
            << QByteArray("500") << ""
            << "Nao foi possivel listar os tablets Sigvel. Verifique a conexao e tente de novo."
            << "";
    }
    void tabletChoice() {
        QFETCH(QByteArray, tablets);
        QFETCH(QString, preferido);
        QFETCH(QString, mensagem);
        QFETCH(QString, alvo);
        const QString esperada = mensagem;
        if (tablets == "500")
            server().onJson("GET", "/api/sigvel/dispositivos", 500, "{}");
        else
            server().onJson("GET", "/api/sigvel/dispositivos", 200, tablets);
        if (!preferido.isEmpty())
            await(SigvelPreferences::salvarPreferido(preferido, QStringLiteral("Tablet Z")));
        open();
        QVERIFY(wait([this] { return !c()->state().iniciando; }));
        const QList<RecordedRequest> posts = server().requestsTo("POST", "/api/sigvel/sessoes");
        if (alvo.isEmpty()) {
            QVERIFY(posts.isEmpty());
            QCOMPARE(this->mensagem(), esperada);
            QVERIFY(!m_dialog->aceitarButton()->isEnabled());
            // "Cancelar" just closes.
            test::click(m_dialog->cancelarButton());
            QVERIFY(!m_dialog->isVisible());
            QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
            return;
        }
        QCOMPARE(posts.size(), 1);
        const JsonObject body = JsonObject::parse(posts.first().body);
        QCOMPARE(body.text("target_device_uuid"), alvo);
    }

    void sessionBodyKeepsTheServiceOrder() {
        openRunning();
        const QByteArray body = server().requestsTo("POST", "/api/sigvel/sessoes").first().body;
        const QStringList keys = JsonObject::parse(body).keys();
        QCOMPARE(keys, (QStringList{"codigo_cliente",
                                    "order_number",
                                    "texto_legal",
                                    "itens",
                                    "nome_quem_trouxe",
                                    "documento_quem_trouxe",
                                    "nome_beneficiario",
                                    "documento_beneficiario",
                                    "chave_pix",
                                    "nome_empresa",
                                    "total_pedido",
                                    "operador",
                                    "target_device_uuid",
                                    "tipo_fluxo",
                                    "tipoFluxo",
                                    "placa",
                                    "motorista_nome",
                                    "motoristaNome",
                                    "motorista_documento",
                                    "motoristaDocumento",
                                    "destinatario_nome",
                                    "destinatarioNome",
                                    "responsavel_marcacao",
                                    "responsavelMarcacao",
                                    "data_hora_carga",
                                    "dataHoraCarga"}));
        QCOMPARE(JsonObject::parse(body).text("codigo_cliente"), QStringLiteral("1012"));
        QCOMPARE(JsonObject::parse(body).text("operador"), QStringLiteral("ana"));
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Termo digital — 5521"));
    }

    void phaseLabels_data() {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<bool>("assinatura");
        QTest::addColumn<int>("selfie");
        QTest::addColumn<QString>("label");
        QTest::newRow("aguardando") << "aguardando" << false << 0
                                    << "Aguardando confirmacao dos materiais no Sigvel";
        QTest::newRow("lendo") << "lendo" << false << 0 << "Materiais aceitos — cliente assinando o termo";
        QTest::newRow("em_assinatura")
            << "em_assinatura" << false << 0 << "Materiais aceitos — cliente assinando o termo";
        QTest::newRow("assinado, no selfie") << "assinado" << true << 0 << "Aguardando nova selfie no Sigvel";
        QTest::newRow("assinado, no signature")
            << "assinado" << false << 0 << "Assinatura recebida — aguardando selfie";
        QTest::newRow("selfie") << "selfie_capturada" << true << 1 << "Selfie recebida — Aceitar ou Recusar";
        QTest::newRow("cancelado") << "cancelado" << false << 0
                                   << "Cancelado (materiais recusados ou operador)";
        QTest::newRow("unknown") << "outra" << false << 0 << "Aguardando Varkendal Sigvel no tablet";
    }
    void phaseLabels() {
        QFETCH(QString, wire);
        QFETCH(bool, assinatura);
        QFETCH(int, selfie);
        QFETCH(QString, label);
        openRunning();
        m_tablet.fase = wire;
        m_tablet.assinatura = assinatura;
        m_tablet.selfie = selfie;
        QVERIFY(wait([&] { return fase() == label; }));
        QCOMPARE(m_dialog->aceitarButton()->isEnabled(), wire == QLatin1String("selfie_capturada"));
        QCOMPARE(m_dialog->recusarButton()->isVisible(), wire == QLatin1String("selfie_capturada"));
    }

    void aPollAnswering404ShowsCancelled() {
        openRunning();
        server().onJson("GET", "/api/sigvel/sessoes/s1", 404, "{}");
        QVERIFY(
            wait([this] { return fase() == QStringLiteral("Cancelado (materiais recusados ou operador)"); }));
        QVERIFY(!m_dialog->aceitarButton()->isEnabled());
        server().onJson("GET", "/api/sigvel/sessoes/s1", 500, R"({"message":"Sigvel fora do ar"})");
        QVERIFY(wait(
            [this] { return mensagem() == QStringLiteral("Falha ao espelhar Sigvel: Sigvel fora do ar"); }));
    }

    // The purchase journey: signed, selfie refused (a late poll does not undo it), a new selfie,
    // accepted and stored.
    void refuseThenAcceptStoresTheSignedTerm() {
        openRunning();
        m_tablet.fase = QStringLiteral("selfie_capturada");
        m_tablet.assinatura = true;
        m_tablet.selfie = 1;
        m_tablet.confirmou = true;
        QVERIFY(wait([this] { return m_dialog->recusarButton()->isVisible(); }));
        QVERIFY(m_dialog->findChild<QLabel*>(QStringLiteral("termoSelfie"))->isVisible());
        QCOMPARE(m_dialog->findChild<QLabel*>(QStringLiteral("termoItens"))->text(),
                 QStringLiteral("Itens: 1 · Confirmado: sim"));
        test::grabToPng(m_dialog.get(), QStringLiteral("termo_dialog_selfie"));

        // A poll asked before the refusal answers after it.
        m_tablet.segurar = true;
        QVERIFY(wait([this] { return server().heldCount() == 1; }));
        test::click(m_dialog->recusarButton());
        QVERIFY(wait([this] { return fase() == QStringLiteral("Aguardando nova selfie no Sigvel"); }));
        QVERIFY(!m_dialog->findChild<QLabel*>(QStringLiteral("termoSelfie"))->isVisible());
        m_tablet.fase = QStringLiteral("assinado");
        server().releaseHeld(0);
        QTest::qWait(50);
        QCOMPARE(fase(), QStringLiteral("Aguardando nova selfie no Sigvel"));
        QVERIFY(!m_dialog->recusarButton()->isVisible());

        m_tablet.fase = QStringLiteral("selfie_capturada");
        m_tablet.selfie = 2;
        QVERIFY(wait([this] { return m_dialog->aceitarButton()->isEnabled(); }));
        test::click(m_dialog->aceitarButton());
        QVERIFY(wait([this] { return !m_dialog->isVisible(); }, 600000));
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QCOMPARE(m_sequence, (QStringList{"reservar", "listar", "enviar", "apagar termo_velho.pdf",
                                          "confirmar", "aceitar"}));
        const QString final = m_dialog->mensagemFinal();
        QVERIFY2(final.startsWith(QStringLiteral("Termo vinculado ao pedido 5521. SHA-256: ")),
                 qPrintable(final));
        QVERIFY(final.endsWith(QString::fromUtf8("… QR de validacao embutido.")));

        const RecordedRequest upload = server().requestsTo("POST", "/api/orders/5521/attachments").first();
        QByteArray pdf;
        QString tipo;
        for (const test::ReceivedPart& p : test::multipartParts(upload)) {
            if (p.name == QLatin1String("file")) pdf = p.data;
            if (p.name == QLatin1String("tipo")) tipo = QString::fromUtf8(p.data);
            if (p.name == QLatin1String("file"))
                QVERIFY(p.fileName.startsWith(QStringLiteral("termo_5521_")));
        }
        QCOMPARE(tipo, QStringLiteral("termo"));
        const JsonObject confirmar = JsonObject::parse(
            server().requestsTo("POST", "/api/orders/5521/termo-verificacao/confirmar").first().body);
        QCOMPARE(confirmar.text("codigo_validacao"), QStringLiteral("AB12"));
        QCOMPARE(confirmar.text("nome_arquivo"), QStringLiteral("termo_5521_novo.pdf"));
        const QString evidencia = confirmar.text("hash_evidencia");
        QCOMPARE(evidencia.size(), 64);
        const QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(!pages.isEmpty());
        for (const QString& page : pages)
            QVERIFY(page.contains(QStringLiteral("SHA-256 evidencia: ") + evidencia));
        QVERIFY(pages.join(QString()).contains(QStringLiteral("TERMO DE RESPONSABILIDADE PESSOAL")));
        QStringList qrs;
        for (const QImage& img : test::pdfPages(pdf, 150)) qrs << test::decodeAllQr(img);
        QCOMPARE(qrs, QStringList{"https://valida.example.com.br/t/AB12"});
        // The mirrored evidence reached the session.
        QCOMPARE(c()->session().deviceId.value_or(QString()), QStringLiteral("tab-1"));
        QCOMPARE(c()->session().latitude.value_or(0.0), -25.43);
        QCOMPARE(c()->session().fase, TermoDigitalFase::aceito);
    }

    void aFailedUploadKeepsTheOldTermAndTheDialog() {
        server().onJson("POST", "/api/orders/5521/attachments", 500, "{}");
        server().onJson("POST", "/api/orders/5521/termo-verificacao/reservar", 500, "{}");
        openRunning();
        m_tablet.fase = QStringLiteral("selfie_capturada");
        m_tablet.assinatura = true;
        m_tablet.selfie = 1;
        QVERIFY(wait([this] { return m_dialog->aceitarButton()->isEnabled(); }));
        test::click(m_dialog->aceitarButton());
        QVERIFY(wait(
            [this] {
                return mensagem() == QStringLiteral("PDF gerado, mas falhou o envio do anexo ao pedido.");
            },
            600000));
        QVERIFY(m_dialog->isVisible());
        QVERIFY(server().requestsTo("DELETE", "/api/orders/5521/attachments").isEmpty());
        QVERIFY(server().requestsTo("POST", "/api/sigvel/sessoes/s1/aceitar").isEmpty());
        QVERIFY(m_dialog->aceitarButton()->isEnabled());
    }

    void loadExitWithoutDraftIsKeptOnThisComputer() {
        auto s = tdt_d::compra();
        s->vincularPedido = false;
        s->cargaSaida = false;
        s->titulo = QStringLiteral("Termo de carga (saída)");
        s->payload.tipoFluxo = QStringLiteral("carga_saida");
        s->payload.orderNumber = QStringLiteral("GC/31");
        open(s);
        QVERIFY(wait([this] { return c()->state().sessaoId.has_value(); }));
        m_tablet.fase = QStringLiteral("selfie_capturada");
        m_tablet.assinatura = true;
        m_tablet.selfie = 1;
        QVERIFY(wait([this] { return m_dialog->aceitarButton()->isEnabled(); }));
        test::click(m_dialog->aceitarButton());
        QVERIFY(wait([this] { return !m_dialog->isVisible(); }, 600000));
        const QString final = m_dialog->mensagemFinal();
        QVERIFY2(final.contains(QStringLiteral("nao foi enviado ao servidor")), qPrintable(final));
        const QStringList files =
            QDir(TermoDigitalSessionController::pastaTermosCarga()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(QStringLiteral("termo_GC_31_")));
        QVERIFY(server().requestsTo("POST", "/api/orders/GC%2F31/attachments").isEmpty());
    }

    void cancelCancelsTheSessionOnTheService() {
        openRunning();
        test::click(m_dialog->cancelarButton());
        QVERIFY(wait(
            [this] { return server().requestsTo("POST", "/api/sigvel/sessoes/s1/cancelar").size() == 1; }));
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    }

    void closingWhileCreatingCancelsTheNewSession() {
        server().on("POST", "/api/sigvel/sessoes", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, R"({"sessao":{"id":"s1","fase":"aguardando"}})");
            r.held = true;
            return r;
        });
        open();
        QVERIFY(wait([this] { return server().heldCount() == 1; }));
        m_dialog.reset();
        server().releaseHeld(0);
        QVERIFY(wait(
            [this] { return server().requestsTo("POST", "/api/sigvel/sessoes/s1/cancelar").size() == 1; }));
        QVERIFY(server().requestsTo("GET", "/api/sigvel/sessoes/s1").isEmpty());
    }

    void noTenantCode() {
        await(AuthPreferences::saveCodigoCliente(QString()));
        open();
        QVERIFY(wait([this] { return !c()->state().iniciando; }));
        QCOMPARE(mensagem(),
                 QStringLiteral("Codigo da empresa nao encontrado. Faca login novamente no Varkendal."));
    }
};

VK_TEST_CLASS(TermoDigitalSessionDialogTest)
#include "test_termo_digital_session_dialog.moc"
