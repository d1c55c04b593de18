/*
 * Drives the digital-term dialog from opening to accept, refuse or cancel against a fake HTTP
 * server, a fake clock and a fake voice. Before each test, init() registers the server's usual
 * answers, and a test changes them by registering a route again or by setting the fields that the
 * poll route reads. The helpers open the dialog, let the clock bring the next poll, and then read
 * labels, buttons and the shared session object. What was sent is checked from the server's
 * recorded requests, down to the uploaded PDF. Server, clock and voice must outlive the dialog,
 * which fixes the order in cleanup().
 */
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/controller/termo_digital_session_controller.h"
#include "presentation/features/orders/view/termo_digital_session_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "services/termo_digital/sigvel_preferences.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "services/termo_digital/termo_speech.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_speech_engine.h"
#include "support/multipart_reader.h"
#include "support/pdf_reader.h"
#include "support/qr_reader.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/auth_preferences.h"

#include <QBuffer>
#include <QCryptographicHash>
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

namespace termo_digital_session_dialog_test_detail {

constexpr const char* kSessoes = "/api/sigvel/sessoes";
// The id s-1 is the one the create answer in init() hands out. The poll, the actions and the
// expected request lists all spell it out, so it has to change in every place together.
constexpr const char* kSessao = "/api/sigvel/sessoes/s-1";
constexpr const char* kDispositivos = "/api/sigvel/dispositivos";
// Every action on the session (accept, refuse, cancel).
constexpr const char* kAcoesDaSessao = "/api/sigvel/sessoes/s-1/*";

// Encodes a plain 120 by 60 image in memory. The buffer has no file name whose suffix could choose
// the encoder, so the format must be named.
QByteArray imagem(const QColor& cor, const char* formato) {
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

// The type is written into the URL as given and is not checked against the bytes, so callers must
// pass the one that imagem() encoded: "jpeg" for "JPEG", "png" for "PNG".
QString dataUrl(const QByteArray& bytes, const char* tipo) {
    return QStringLiteral("data:image/%1;base64,").arg(QLatin1String(tipo)) +
           QString::fromLatin1(bytes.toBase64());
}

// A purchase term as the order launcher hands it over.
std::shared_ptr<TermoDigitalSession> termoDeCompra() {
    // Each call builds a fresh session, so what one test's polls write into it cannot reach the
    // next test.
    auto s = std::make_shared<TermoDigitalSession>();
    s->vincularPedido = true;
    s->usuarioLogin = QStringLiteral("ana");
    TermoDigitalPayload& p = s->payload;
    p.orderNumber = QStringLiteral("5521");
    p.textoLegal = QStringLiteral("Declaro que o material vendido é meu e de origem lícita.");
    p.nomeQuemTrouxe = QStringLiteral("João da Silva");
    p.documentoQuemTrouxe = QStringLiteral("123.456.789-09");
    p.nomeBeneficiario = QStringLiteral("Maria Souza");
    p.chavePix = QStringLiteral("maria@pix.com");
    p.nomeEmpresa = QStringLiteral("Reciclagem Sul");
    // Agrees with the two lines below: 10 kg at 38.50 is 385.00, 2.5 kg at 7.30 is 18.25, together
    // 403.25. Change a quantity or price and this has to follow.
    p.totalPedido = 403.25;
    TermoDigitalItem cobre;
    cobre.nome = QStringLiteral("Cobre mel");
    cobre.quantidade = 10;
    cobre.unidade = QStringLiteral("kg");
    cobre.valorUnitario = 38.5;
    // Only this line gets a photo. The aluminium line stays without one so that theSessionBody()
    // can check both cases.
    cobre.imagens = {{QStringLiteral("foto"), dataUrl(imagem(QColor(200, 90, 30), "JPEG"), "jpeg")}};
    TermoDigitalItem aluminio;
    aluminio.nome = QStringLiteral("Alumínio");
    aluminio.quantidade = 2.5;
    aluminio.unidade = QStringLiteral("kg");
    aluminio.valorUnitario = 7.3;
    p.itens = {cobre, aluminio};
    return s;
}

// Keys of a JSON object in the order they were written.
QStringList chaves(const QByteArray& body) {
    // Collects the keys as iteration yields them, without sorting, so a comparison with the result
    // fails on a changed order as well as on a missing or extra key.
    QStringList out;
    const Json j = parseJson(body);
    for (auto it = j.begin(); it != j.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

}  // namespace termo_digital_session_dialog_test_detail

namespace tdsdt_d = termo_digital_session_dialog_test_detail;

// Each test slot runs between init() and cleanup(), so fixture, clock, session and dialog are new
// every time. The dialog writes into the same session object that the tests hold, which lets them
// check mirrored data that no label shows. Waits that are given the clock let polls happen; waits
// without it leave the poll timer standing still.
class TermoDigitalSessionDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Held by value and registered by address as the speech engine in init(), so cleanup() must
    // unregister it before this object goes away.
    test::FakeSpeechEngine m_voz;
    // Shared with the dialog and still readable after the dialog has deleted itself, which the
    // accept and cancel tests use to check the final phase.
    std::shared_ptr<TermoDigitalSession> m_sessao;
    std::unique_ptr<QWidget> m_janela;
    // abrir() makes the dialog delete itself on close, and this pointer then turns null. Wait
    // conditions therefore test it before they touch the dialog.
    QPointer<TermoDigitalSessionDialog> m_dialog;
    // What the service says of the session on the next poll.
    int m_pollStatus = 200;
    // Body of the next poll answer. The route reads it when a request arrives, so assigning it
    // does not alter an answer that is already held.
    QByteArray m_remoto;
    // While true, poll answers are recorded but kept back until releaseHeld(), which lets a test
    // act while a poll is under way.
    bool m_segurarPoll = false;
    QByteArray m_assinatura;
    QByteArray m_selfie;

    test::FakeApiServer& server() { return m_fx->server; }
    TermoDigitalSessionController* controller() { return m_dialog->controller(); }
    // Goes through the dialog, so it may be called only while the dialog exists. Conditions that
    // can outlive it put "!m_dialog ||" in front.
    const TermoDigitalSessionState& estado() { return controller()->state(); }

    QString texto(const QString& nome) {
        // A missing label and a hidden one both give an empty string, so comparing with "" means
        // that the operator sees no text there. Visibility is asked relative to the dialog and
        // does not depend on the windows around it.
        auto* l = m_dialog->findChild<QLabel*>(nome);
        return l && l->isVisibleTo(m_dialog) ? l->text() : QString();
    }
    QString mensagem() { return texto(QStringLiteral("termoMensagem")); }
    QString fase() { return texto(QStringLiteral("termoFase")); }
    int polls() { return server().requestsTo("GET", tdsdt_d::kSessao).size(); }

    void tablets(const QByteArray& json) { server().onJson("GET", tdsdt_d::kDispositivos, 200, json); }

    // Sets what the next poll answers; it sends nothing by itself. A test follows it with
    // proximoPoll() or opens the dialog afterwards.
    void remoto(const QString& faseWire, bool assinatura, bool selfie, bool confirmado = true) {
        Json s = Json::object();
        s["id"] = "s-1";
        s["fase"] = faseWire.toStdString();
        s["dados_confirmados"] = confirmado;
        // Without a signature or selfie the key is left out altogether rather than sent as null or
        // as an empty string.
        if (assinatura) s["assinatura_png"] = tdsdt_d::dataUrl(m_assinatura, "png").toStdString();
        if (selfie) s["selfie_jpeg"] = tdsdt_d::dataUrl(m_selfie, "jpeg").toStdString();
        s["client_ip"] = " 10.0.0.7 ";
        s["user_agent"] = "Sigvel/2.1";
        s["device_id"] = "tab-1";
        s["latitude"] = "-25,4284";
        s["longitude"] = -49.2733;
        s["assinado_em"] = "2026-01-15T12:59:00Z";
        s["selfie_em"] = "2026-01-15T13:00:00Z";
        Json reply = Json::object();
        reply["sessao"] = std::move(s);
        m_remoto = dumpJson(reply);
        // Also ends a failure set earlier. To make a poll fail, set the status after this call or
        // write the two fields directly.
        m_pollStatus = 200;
    }

    // The signing service of the fake server, asked as machine "maq-77".
    CompanyApiOptions sigvel() {
        CompanyApiOptions options;
        // The signing service and the orders API share one fake server, so their requests land in
        // a single list and their relative order can be checked.
        options.baseUrl = server().baseUrl();
        options.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-77"); };
        return options;
    }

    // Shows the parent window first, then the dialog, and returns once the start has ended,
    // whether a session was made or refused with a message. A QVERIFY that fails in a helper
    // leaves only the helper; the calling test runs on with the failure recorded.
    void abrir() {
        m_janela = std::make_unique<QWidget>();
        m_janela->resize(1366, 768);
        m_janela->show();
        m_dialog = new TermoDigitalSessionDialog(m_sessao, *m_fx->dataSource, sigvel(), m_janela.get());
        // Gives the dialog the life of a window that destroys itself on close, so a test that
        // closes it must expect m_dialog to become null.
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
        // A start that closes the dialog also ends the wait, because the null check comes before
        // the state is read.
        QVERIFY(test::waitFor([this] { return !m_dialog || !estado().iniciando; }, m_clock.get()));
    }

    // Opens the dialog on one tablet online and waits for the first poll's answer.
    void abrirComSessao(const QString& faseWire = QStringLiteral("aguardando"), bool assinatura = false,
                        bool selfie = false) {
        // The answer has to be in place before the dialog opens, as the wait below ends with the
        // first poll that lands.
        remoto(faseWire, assinatura, selfie);
        abrir();
        QVERIFY(estado().sessaoId);
        QVERIFY(test::waitFor([this] { return espelhado(); }, m_clock.get()));
    }

    // Every answered poll fills the tablet's id; the test empties it to see the next one land.
    bool espelhado() { return m_sessao->deviceId.has_value(); }

    // Lets the next tick's poll bring what the service now says. Between waits the clock
    // stands still, so no poll is on its way when this starts.
    void proximoPoll() {
        // Emptying the id turns a standing value into a signal: it is filled again only when an
        // answer has been mirrored. A failed poll leaves it empty, so tests of failing polls wait
        // for the message or the phase instead.
        m_sessao->deviceId.reset();
        QVERIFY(test::waitFor([this] { return espelhado(); }, m_clock.get()));
    }

    // Lists the requests as "METHOD path" in the order they arrived. Session polls are dropped
    // because their number depends on timing. The device list and the creation of the session fall
    // out too, since neither path starts with one of the two prefixes, the second of which ends in
    // a slash.
    QStringList acoesAposPoll() {
        QStringList out;
        for (const RecordedRequest& r : server().requests) {
            if (r.method == QLatin1String("GET") && r.path == QLatin1String(tdsdt_d::kSessao)) continue;
            if (!r.path.startsWith(QLatin1String("/api/orders/")) &&
                !r.path.startsWith(QLatin1String("/api/sigvel/sessoes/")))
                continue;
            // The query is kept only for DELETE, where it names the file removed, as in "DELETE
            // /api/orders/5521/attachments?name=termo_antigo.pdf".
            out << r.method + QLatin1Char(' ') + r.path +
                       (r.query.isEmpty() || r.method != QLatin1String("DELETE")
                            ? QString()
                            : QLatin1Char('?') + r.query.toString(QUrl::FullyDecoded));
        }
        return out;
    }

  private Q_SLOTS:
    // Builds the whole happy path, so a test registers only the answer it wants to differ, and
    // does so before the step that asks for it. The fixture comes first because every route is
    // registered on its server.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_voz.reset();
        // The engine is reset and installed before any dialog exists, so a reading started by a
        // test reaches the fake.
        SpeechEngine::setInstance(&m_voz);
        TermoSpeech::resetForTests();
        m_sessao = tdsdt_d::termoDeCompra();
        m_assinatura = tdsdt_d::imagem(Qt::darkBlue, "PNG");
        m_selfie = tdsdt_d::imagem(Qt::gray, "JPEG");
        m_segurarPoll = false;
        remoto(QStringLiteral("aguardando"), false, false);
        // The id is padded with spaces on purpose; the session request is expected to carry
        // "tab-1".
        tablets("{\"dispositivos\":[{\"device_uuid\":\" tab-1 \",\"nome\":\"Balcao\"}]}");
        server().onJson("POST", tdsdt_d::kSessoes, 201,
                        "{\"sessao\":{\"id\":\"s-1\",\"fase\":\"aguardando\"}}");
        // The handler reads the fields at each request, so one registration serves a whole test
        // while remoto() and the flags change the answer between polls.
        server().on("GET", tdsdt_d::kSessao, [this](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(m_pollStatus, m_remoto);
            r.held = m_segurarPoll;
            return r;
        });
        // One answer for aceitar, recusar-selfie and cancelar alike, with the phase "aceito" even
        // after a refusal or a cancel. The tests still expect the waiting and cancelled phases
        // there, so the phase shown must not be copied from this reply.
        server().onJson("POST", tdsdt_d::kAcoesDaSessao, 200,
                        "{\"sessao\":{\"id\":\"s-1\",\"fase\":\"aceito\"}}");
        // The code is padded here as well; the confirmation is expected to send it back as
        // "AB12CD".
        server().onJson("POST", "/api/orders/5521/termo-verificacao/reservar", 200,
                        "{\"codigo_validacao\":\" AB12CD "
                        "\",\"url_verificacao\":\"https://valida.example.com.br/t/AB12CD\"}");
        server().onJson("POST", "/api/orders/5521/termo-verificacao/confirmar", 200, "{\"ok\":true}");
        // Only the first entry may be deleted: its type " Termo " counts despite the spaces and
        // the capital. The photo has another type, and the last entry is a term without a name
        // that could be deleted.
        server().onJson("GET", "/api/orders/5521/attachments", 200,
                        "{\"attachments\":[{\"name\":\"termo_antigo.pdf\",\"tipo\":\" Termo \"},"
                        "{\"name\":\"foto.jpg\",\"tipo\":\"foto\"},{\"filename\":\"\",\"tipo\":\"termo\"}]}");
        // The stored name differs from the name sent, so the test can tell that the confirmation
        // reports the server's name.
        server().onJson("POST", "/api/orders/5521/attachments", 201,
                        "{\"name\":\"termo_novo_guardado.pdf\"}");
        server().onJson("DELETE", "/api/orders/5521/attachments", 200, "{\"ok\":true}");
    }
    void cleanup() {
        // The dialog goes first because it was given a reference to the fixture's data source and
        // runs on the fake clock. It also has to leave before its parent window, which would
        // otherwise delete it later. Deleting it through the pointer nulls the pointer.
        if (m_dialog) delete m_dialog.data();
        test::closeVisibleDialogs();
        m_janela.reset();
        // Reading is stopped while the fake engine is still installed; after that the engine is
        // detached and the shared reading state reset for the next test.
        TermoSpeech::parar();
        SpeechEngine::setInstance(nullptr);
        TermoSpeech::resetForTests();
        // Clock and server go last, when no window is left that could poll.
        m_clock.reset();
        m_fx.reset();
    }

    // Which tablet gets the term, or why none does.
    void tabletChoice_data() {
        // An empty "alvo" means that no session may be created, and "aviso" then holds the exact
        // message. In the rows with a target the message must be empty.
        QTest::addColumn<QString>("preferido");
        QTest::addColumn<QString>("nomePreferido");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("lista");
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<QString>("aviso");
        const QByteArray dois =
            "{\"dispositivos\":[{\"device_uuid\":\"tab-1\"},{\"device_uuid\":\"tab-2\"}]}";
        QTest::newRow("one online") << ""
                                    << "" << 200
                                    << QByteArray("{\"dispositivos\":[{\"device_uuid\":\" tab-1 \"}]}")
                                    << "tab-1"
                                    << "";
        QTest::newRow("preferred online among two") << "tab-2"
                                                    << "Patio" << 200 << dois << "tab-2"
                                                    << "";
        // With two tablets and no preference nothing is picked for the operator, and the 2 in the
        // message is the length of the list.
        QTest::newRow("two, none preferred") << ""
                                             << "" << 200 << dois << ""
                                             << "Ha 2 tablets Sigvel online. Escolha qual usar em "
                                                "Configuracoes > Operacoes > Varkendal Sigvel.";
        // Two other tablets are online, yet the preferred one is not replaced by either of them.
        // The next row has no saved name, and the brackets vanish from the message along with it.
        QTest::newRow("preferred offline, named")
            << "tab-9"
            << "Patio" << 200 << dois << ""
            << "O tablet Sigvel preferido (Patio) esta offline. Abra o app no tablet ou escolha outro em "
               "Configuracoes > Varkendal Sigvel.";
        QTest::newRow("preferred offline, unnamed")
            << "tab-9"
            << "" << 200 << QByteArray("{\"dispositivos\":[]}") << ""
            << "O tablet Sigvel preferido esta offline. Abra o app no tablet ou escolha outro em "
               "Configuracoes > Varkendal Sigvel.";
        QTest::newRow("none online")
            << ""
            << "" << 200 << QByteArray("{\"dispositivos\":[]}") << ""
            << "Nenhum Varkendal Sigvel online. Abra o app no tablet do patio e aguarde alguns segundos.";
        // The list has exactly one tablet, which would normally be chosen, but without an id there
        // is nothing to address the session to.
        QTest::newRow("one without id")
            << ""
            << "" << 200 << QByteArray("{\"dispositivos\":[{\"nome\":\"X\"}]}") << ""
            << "Tablet Sigvel sem identificador. Reative o Sigvel.";
        QTest::newRow("list fails")
            << ""
            << "" << 500 << QByteArray("{}") << ""
            << "Nao foi possivel listar os tablets Sigvel. Verifique a conexao e tente de novo.";
    }
    void tabletChoice() {
        QFETCH(QString, preferido);
        QFETCH(QString, nomePreferido);
        QFETCH(int, status);
        QFETCH(QByteArray, lista);
        QFETCH(QString, alvo);
        QFETCH(QString, aviso);
        // Saved before the dialog opens, because the tablet is chosen during the start.
        if (!preferido.isEmpty())
            QVERIFY(await(SigvelPreferences::salvarPreferido(preferido, nomePreferido)));
        // Takes the place of the list from init() for this row.
        server().onJson("GET", tdsdt_d::kDispositivos, status, lista);
        abrir();
        const QList<RecordedRequest> posts = server().requestsTo("POST", tdsdt_d::kSessoes);
        QCOMPARE(mensagem(), aviso);
        if (alvo.isEmpty()) {
            QVERIFY(posts.isEmpty());
            QVERIFY(!m_dialog->aceitarButton()->isEnabled());
            // Without a session "Cancelar" only closes.
            test::click(m_dialog->cancelarButton());
            // The wait gets no clock: closing without a session depends neither on a poll nor on a
            // request to the server.
            QVERIFY(test::waitFor([this] { return !m_dialog || !m_dialog->isVisible(); }));
            QVERIFY(server().requestsTo("POST", "/api/sigvel/sessoes/s-1/cancelar").isEmpty());
            return;
        }
        QCOMPARE(posts.size(), 1);
        const Json body = parseJson(posts.first().body);
        QCOMPARE(QString::fromStdString(body["target_device_uuid"].get<std::string>()), alvo);
    }

    void noTenantCodeStartsNothing() {
        // The code is emptied after init() has signed in, so the user is otherwise logged in and
        // only the company code is missing.
        await(AuthPreferences::saveCodigoCliente(QString()));
        abrir();
        QCOMPARE(mensagem(),
                 QStringLiteral("Codigo da empresa nao encontrado. Faca login novamente no Varkendal."));
        QVERIFY(server().requestsTo("POST", tdsdt_d::kSessoes).isEmpty());
    }

    // The body the service receives, keys in their order, photos of the lines included.
    void theSessionBody() {
        abrirComSessao();
        const QByteArray body = server().requestsTo("POST", tdsdt_d::kSessoes).first().body;
        // Several fields travel twice, in snake case and in camel case, and both spellings are
        // part of the contract. Fields that the purchase term leaves unset, such as
        // documento_beneficiario and placa, still appear as keys.
        QCOMPARE(tdsdt_d::chaves(body), (QStringList{"codigo_cliente",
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
        const Json j = parseJson(body);
        // The company code is not part of the term; it belongs to the sign-in, whereas the
        // operator is the login set in termoDeCompra().
        QCOMPARE(j["codigo_cliente"].get<std::string>(), std::string("1012"));
        QCOMPARE(j["operador"].get<std::string>(), std::string("ana"));
        QCOMPARE(j["itens"][0]["imagens"].size(), size_t(1));
        // A line without photos may leave the key out or send an empty list; both are accepted.
        QVERIFY(!j["itens"][1].contains("imagens") || j["itens"][1]["imagens"].empty());
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Termo digital — 5521"));
    }

    // "Ler tudo" is the filled reading button with the speaker icon, in both looks.
    void readAllIsTheFilledSpeakerButton_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void readAllIsTheFilledSpeakerButton() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        abrirComSessao();
        auto* tudo = m_dialog->findChild<QPushButton*>(QStringLiteral("termoLer_tudo"));
        QVERIFY(tudo);
        QCOMPARE(tudo->text(), QStringLiteral("Ler tudo"));
        QCOMPARE(tudo->property("vkButton").toString(), QStringLiteral("filled"));
        QVERIFY(!tudo->icon().isNull());
        const QImage shot = tudo->grab().toImage();
        // A point close to the left edge at half height shows the background, clear of the icon
        // and the words. The comparison is exact, so a gradient or an overlay there would fail it.
        const QColor fill = shot.pixelColor(6, shot.height() / 2);
        QCOMPARE(fill, themeOf(tudo).components.filledButton.background);
        // The contrast is measured on the drawn button, while the next check draws the expected
        // speaker in the button's ink and compares it pixel by pixel. A right icon in a wrong
        // colour therefore fails as well.
        QVERIFY(test::iconContrast(tudo) >= 3.0);
        // The speaker, drawn in the words' colour.
        QCOMPARE(tudo->icon().pixmap(18, 18).toImage(),
                 appIcon(AppIcon::speaker, buttonInk(tudo), 18).pixmap(18, 18).toImage());
        test::grabToPng(m_dialog, QStringLiteral("termo_digital_") + look);
    }

    // What each poll mirrors, phase by phase, and the buttons it allows.
    void thePollMirrorsThePhases() {
        abrirComSessao();
        QCOMPARE(fase(), QStringLiteral("Aguardando confirmacao dos materiais no Sigvel"));
        QCOMPARE(texto(QStringLiteral("termoQuemTrouxe")), QString::fromUtf8("Quem trouxe: João da Silva"));
        QCOMPARE(texto(QStringLiteral("termoBeneficiario")), QStringLiteral("Beneficiario: Maria Souza"));
        QCOMPARE(texto(QStringLiteral("termoChavePix")), QStringLiteral("Chave PIX: maria@pix.com"));
        // The "sim" comes from the default of the last argument of remoto(), and the 2 counts the
        // term's lines, not their quantities.
        QCOMPARE(texto(QStringLiteral("termoItens")), QString::fromUtf8("Itens: 2 · Confirmado: sim"));
        QVERIFY(!m_dialog->aceitarButton()->isEnabled());
        QVERIFY(!m_dialog->recusarButton()->isVisibleTo(m_dialog));

        remoto(QStringLiteral("em_assinatura"), false, false);
        proximoPoll();
        QCOMPARE(fase(), QString::fromUtf8("Materiais aceitos — cliente assinando o termo"));

        // A signature alone is not enough: the phase now waits for the selfie, the signature shows
        // and the selfie stays hidden.
        remoto(QStringLiteral("assinado"), true, false);
        proximoPoll();
        QCOMPARE(fase(), QStringLiteral("Aguardando nova selfie no Sigvel"));
        QVERIFY(m_dialog->findChild<QLabel*>(QStringLiteral("termoAssinatura"))->isVisibleTo(m_dialog));
        QVERIFY(!m_dialog->findChild<QLabel*>(QStringLiteral("termoSelfie"))->isVisibleTo(m_dialog));

        remoto(QStringLiteral("selfie_capturada"), true, true);
        proximoPoll();
        QCOMPARE(fase(), QString::fromUtf8("Selfie recebida — Aceitar ou Recusar"));
        QVERIFY(m_dialog->findChild<QLabel*>(QStringLiteral("termoSelfie"))->isVisibleTo(m_dialog));
        QVERIFY(m_dialog->aceitarButton()->isEnabled());
        QVERIFY(m_dialog->recusarButton()->isVisibleTo(m_dialog));
        const TermoDigitalSession& s = *m_sessao;
        QCOMPARE(s.clientIp.value_or(QString()), QStringLiteral("10.0.0.7"));
        // The text "-25,4284" has become a number, so the decimal comma is understood. If it were
        // not, the fallback 0 would fail the comparison.
        QCOMPARE(s.latitude.value_or(0), -25.4284);
        QCOMPARE(s.longitude.value_or(0), -49.2733);
        // Compared in UTC, so the result does not depend on the time zone of the machine running
        // the test.
        QCOMPARE(s.assinadoEm.value_or(QDateTime()).toUTC(),
                 QDateTime(QDate(2026, 1, 15), QTime(12, 59), Qt::UTC));
        // The selfie must be the very bytes that were encoded into the data URL; decoding and
        // compressing it again would change them.
        QCOMPARE(s.selfieJpeg.value_or(QByteArray()), m_selfie);

        // A poll without a selfie keeps it while the operator decides.
        remoto(QStringLiteral("selfie_capturada"), true, false);
        proximoPoll();
        QVERIFY(m_sessao->selfieJpeg);

        // A failed poll says so and changes nothing; the next good one does not clear it.
        m_pollStatus = 500;
        // Status and body are set directly because remoto() would put the status back to 200.
        // proximoPoll() cannot be used here, as a failed poll never fills the tablet's id.
        m_remoto = "{}";
        QVERIFY(test::waitFor(
            [this] { return mensagem().startsWith(QStringLiteral("Falha ao espelhar Sigvel: ")); },
            m_clock.get()));
        QCOMPARE(fase(), QString::fromUtf8("Selfie recebida — Aceitar ou Recusar"));

        // The session gone from the service.
        m_pollStatus = 404;
        // A 404 is an answer about the session and not a failure to reach it, so it moves the
        // phase to cancelled where the 500 above left it alone.
        QVERIFY(test::waitFor(
            [this] { return fase() == QStringLiteral("Cancelado (materiais recusados ou operador)"); },
            m_clock.get()));
        QVERIFY(!m_dialog->aceitarButton()->isEnabled());
        // Polling goes on after the 404; the count has to rise once the clock moves again.
        const int depois = polls();
        QVERIFY(test::waitFor([&] { return polls() > depois; }, m_clock.get()));
    }

    // "Recusar" clears the selfie at once; an answer to a poll asked before it does not bring
    // the refused selfie back, and a tick while a poll waits asks nothing more.
    void aRefusalIsNotUndoneByALatePoll() {
        abrirComSessao(QStringLiteral("selfie_capturada"), true, true);
        QVERIFY(m_dialog->recusarButton()->isVisibleTo(m_dialog));
        // Set after the opening, whose own poll must be answered. The next poll then hangs at the
        // server with the selfie in its answer.
        m_segurarPoll = true;
        const int antes = polls();
        QVERIFY(test::waitFor([&] { return server().heldCount() == 1; }, m_clock.get()));
        QCOMPARE(polls(), antes + 1);
        // Time for a further tick passes with the poll still unanswered, and the count must not
        // grow.
        m_clock->advance(4100);
        QCOMPARE(polls(), antes + 1);

        test::click(m_dialog->recusarButton());
        // Waits without the clock, so no tick falls between the click and the checks, and what is
        // seen is the effect of the refusal alone.
        QVERIFY(test::waitFor([this] { return !estado().recusando; }));
        QCOMPARE(server().requestsTo("POST", "/api/sigvel/sessoes/s-1/recusar-selfie").size(), 1);
        QCOMPARE(fase(), QStringLiteral("Aguardando nova selfie no Sigvel"));
        QVERIFY(!m_sessao->selfieJpeg);
        QVERIFY(!m_dialog->aceitarButton()->isEnabled());

        // The held answer still carries the refused selfie; the tablet now reports none. The
        // next answer to land is the new poll's, because the old one is dropped.
        m_segurarPoll = false;
        // The held answer was built when its request came in and keeps the old selfie; only later
        // polls see this change.
        remoto(QStringLiteral("assinado"), true, false);
        // Emptied before the release, so that a late answer wrongly taken over would fill it, end
        // the wait early and fail the selfie check that follows.
        m_sessao->deviceId.reset();
        server().releaseHeld(0);
        QVERIFY(test::waitFor([this] { return espelhado(); }, m_clock.get()));
        QVERIFY(!m_sessao->selfieJpeg);
        QCOMPARE(fase(), QStringLiteral("Aguardando nova selfie no Sigvel"));

        // The new selfie comes with the next poll.
        remoto(QStringLiteral("selfie_capturada"), true, true);
        proximoPoll();
        QVERIFY(m_sessao->selfieJpeg);
        QVERIFY(m_dialog->aceitarButton()->isEnabled());
    }

    // The whole accept of a purchase term, as the server saw it, and the PDF it stored.
    void acceptStoresTheTermBeforeRemovingTheOldOne() {
        abrirComSessao(QStringLiteral("selfie_capturada"), true, true);
        // Forgets the requests made while opening, so the list below holds the accept alone. The
        // answers registered in init() stay in force.
        server().clear();
        test::click(m_dialog->aceitarButton());
        // The PDF is built on another thread: real time, the poll's clock standing still.
        QVERIFY(test::waitFor([this] { return !m_dialog || !m_dialog->isVisible(); }));
        // The order carries the meaning. The reservation comes first because the PDF contains its
        // code, the old term is deleted only after the new one is stored, the confirmation needs
        // the stored name and the hash of the file, and the tablet's session is closed last.
        QCOMPARE(acoesAposPoll(),
                 (QStringList{"POST /api/orders/5521/termo-verificacao/reservar",
                              "GET /api/orders/5521/attachments", "POST /api/orders/5521/attachments",
                              "DELETE /api/orders/5521/attachments?name=termo_antigo.pdf",
                              "POST /api/orders/5521/termo-verificacao/confirmar",
                              "POST /api/sigvel/sessoes/s-1/aceitar"}));
        // The latest evidence was asked first.
        QCOMPARE(server().requests.first().path, QString::fromLatin1(tdsdt_d::kSessao));
        // Read from the shared session, since the dialog may already have deleted itself.
        QCOMPARE(m_sessao->fase, TermoDigitalFase::aceito);

        const RecordedRequest envio = server().requestsTo("POST", "/api/orders/5521/attachments").first();
        QByteArray pdf;
        QString arquivo;
        // The file is told from plain form fields by having a file name.
        for (const test::ReceivedPart& p : test::multipartParts(envio))
            if (!p.fileName.isEmpty()) {
                pdf = p.data;
                arquivo = p.fileName;
            }
        // The name holds the fake clock's time in milliseconds. The clock has not moved since the
        // click, so the name can be foretold exactly.
        const QString ms = QString::number(m_clock->now().toMSecsSinceEpoch());
        QCOMPARE(arquivo, QStringLiteral("termo_5521_") + ms + QStringLiteral(".pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        const Json confirmado = parseJson(
            server().requestsTo("POST", "/api/orders/5521/termo-verificacao/confirmar").first().body);
        // A missing key gives an empty string, so it shows up as a failed comparison instead of an
        // exception.
        const auto campo = [&confirmado](const char* key) {
            return QString::fromStdString(confirmado.value(key, std::string()));
        };
        QCOMPARE(campo("codigo_validacao"), QStringLiteral("AB12CD"));
        QCOMPARE(campo("nome_arquivo"), QStringLiteral("termo_novo_guardado.pdf"));
        // Computed here from the bytes the server received, so a PDF altered between hashing and
        // sending would be noticed.
        QCOMPARE(campo("hash_sha256_pdf"),
                 QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
        const QString evidencia = campo("hash_evidencia");
        // A SHA-256 is 32 bytes, hence 64 hex digits. This hash is printed inside the PDF, as
        // checked below, so it is a different one from the hash of the finished file.
        QCOMPARE(evidencia.size(), 64);
        const QString texto = test::pdfText(pdf);
        QVERIFY(texto.contains(QStringLiteral("TERMO DE RESPONSABILIDADE PESSOAL")));
        QVERIFY(texto.contains(QString::fromUtf8("João da Silva")));
        QVERIFY(texto.contains(QStringLiteral("SHA-256 evidencia: ") + evidencia));
        QStringList qrs;
        for (const QImage& pagina : test::pdfPages(pdf, 150)) qrs << test::decodeAllQr(pagina);
        // Comparing the whole list means exactly one QR code over all pages, holding the address
        // from the reservation.
        QCOMPARE(qrs, QStringList{"https://valida.example.com.br/t/AB12CD"});
        QVERIFY(m_dialog.isNull() || m_dialog->result() == QDialog::Accepted);
    }

    // Each failing step of the accept, with what the operator reads.
    void acceptFailures_data() {
        // "fecha" tells whether the accept still ends in success, "aviso" is the start of the
        // message when it does not, and "aceites" is the number of accept calls that must reach
        // the signing service.
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<int>("aceites");
        // Reserving and confirming the code are optional steps: if either fails, the term is still
        // stored and accepted. Upload and attachment list are not, and they stop the accept before
        // the service hears of it.
        QTest::newRow("reservation") << "reservar" << true << "" << 1;
        QTest::newRow("upload") << "upload" << false << "PDF gerado, mas falhou o envio do anexo ao pedido."
                                << 0;
        QTest::newRow("confirmation") << "confirmar" << true << "" << 1;
        // The accept call is made once and refused, so the count is 1 although the dialog stays
        // open. The message goes on after this prefix.
        QTest::newRow("accept on the service") << "aceitar" << false << "Falha ao finalizar termo: " << 1;
        // Attachments that could not be read name no older term: nothing is stored or removed.
        const QString semAnexos =
            QString::fromUtf8("Não foi possível consultar os anexos do pedido 5521. Tente novamente.");
        QTest::newRow("attachments 500") << "anexos 500" << false << semAnexos << 0;
        QTest::newRow("attachments 503") << "anexos 503" << false << semAnexos << 0;
    }
    void acceptFailures() {
        QFETCH(QString, falha);
        QFETCH(bool, fecha);
        QFETCH(QString, aviso);
        QFETCH(int, aceites);
        if (falha == QLatin1String("reservar"))
            server().onJson("POST", "/api/orders/5521/termo-verificacao/reservar", 500, "{\"error\":\"x\"}");
        if (falha == QLatin1String("upload"))
            server().onJson("POST", "/api/orders/5521/attachments", 500, "{\"error\":\"disco cheio\"}");
        if (falha == QLatin1String("confirmar"))
            server().onJson("POST", "/api/orders/5521/termo-verificacao/confirmar", 500, "{\"error\":\"x\"}");
        if (falha == QLatin1String("aceitar"))
            server().onJson("POST", "/api/sigvel/sessoes/s-1/aceitar", 500,
                            "{\"message\":\"Sessao ja encerrada no servidor.\"}");
        if (falha.startsWith(QLatin1String("anexos "))) {
            // "anexos " is 7 characters long, so "anexos 500" yields 500.
            const int status = falha.mid(7).toInt();
            // The status is captured by value, as the handler runs long after this block has
            // ended.
            server().on("GET", "/api/orders/5521/attachments",
                        [status](const RecordedRequest&) { return test::failingAnswer(status); });
        }
        abrirComSessao(QStringLiteral("selfie_capturada"), true, true);
        // Kept before the click, because the closing message appears on the window behind and the
        // dialog may be gone by then.
        QWidget* atras = m_janela.get();
        test::click(m_dialog->aceitarButton());
        // Ends on success and on failure alike: the dialog deleted, hidden, or still open with the
        // accept no longer running.
        QVERIFY(test::waitFor([this] { return !m_dialog || !m_dialog->isVisible() || !estado().aceitando; }));
        QCOMPARE(server().requestsTo("POST", "/api/sigvel/sessoes/s-1/aceitar").size(), aceites);
        if (fecha) {
            QVERIFY(test::waitFor([this] { return !m_dialog || !m_dialog->isVisible(); }));
            const QString final = test::snackText(atras);
            QVERIFY2(final.startsWith(QStringLiteral("Termo vinculado ao pedido 5521. SHA-256: ")),
                     qPrintable(final));
            // The QR depends on the reservation alone. When only the confirmation fails, the code
            // is already in the PDF and the message still mentions it.
            QCOMPARE(final.endsWith(QStringLiteral(" QR de validacao embutido.")),
                     falha != QLatin1String("reservar"));
            // The ellipsis shows that the message carries a shortened hash, not all 64 digits.
            QVERIFY(final.contains(QChar(0x2026)));
            if (falha == QLatin1String("reservar"))
                QVERIFY(
                    server().requestsTo("POST", "/api/orders/5521/termo-verificacao/confirmar").isEmpty());
            return;
        }
        QVERIFY(m_dialog && m_dialog->isVisible());
        QVERIFY2(mensagem().startsWith(aviso), qPrintable(mensagem()));
        // Nothing was removed when the new term did not get stored, and "Aceitar" can be tried again.
        if (falha == QLatin1String("upload") || falha.startsWith(QLatin1String("anexos ")))
            QVERIFY(server().requestsTo("DELETE", "/api/orders/5521/attachments").isEmpty());
        if (falha.startsWith(QLatin1String("anexos ")))
            QVERIFY(server().requestsTo("POST", "/api/orders/5521/attachments").isEmpty());
        // A failure must leave the selfie and the phase as they were; otherwise the button would
        // not be available for another try.
        QVERIFY(m_dialog->aceitarButton()->isEnabled());
    }

    // "Cancelar" and Escape take the term off the tablet and close with false.
    void cancelTakesTheTermOffTheTablet_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("escape") << true;
    }
    void cancelTakesTheTermOffTheTablet() {
        QFETCH(bool, escape);
        abrirComSessao();
        // Starts as true, so the check below also fails if the dialog never reports that it
        // finished.
        bool resultado = true;
        connect(m_dialog, &QDialog::finished, this,
                [&resultado](int r) { resultado = r == QDialog::Accepted; });
        if (escape)
            test::pressKey(m_dialog, Qt::Key_Escape);
        else
            test::click(m_dialog->cancelarButton());
        // The cancel request may arrive after the dialog has closed, so the wait looks at the
        // server and not at the dialog.
        QVERIFY(test::waitFor(
            [this] { return server().requestsTo("POST", "/api/sigvel/sessoes/s-1/cancelar").size() == 1; }));
        QVERIFY(!resultado);
        QCOMPARE(m_sessao->fase, TermoDigitalFase::cancelado);
        // No more polls after the close.
        const int antes = polls();
        // Lets well over a tick's time pass; a timer that survived the close would raise the
        // count.
        m_clock->advance(6000);
        QCOMPARE(polls(), antes);
    }

    // A window closed while its session was being made leaves no term on the tablet.
    void closingWhileTheSessionIsCreated() {
        // Holding the create answer stops the start halfway. abrir() cannot be used here, because
        // it waits for the start to end.
        server().on("POST", tdsdt_d::kSessoes, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(201, "{\"sessao\":{\"id\":\"s-1\",\"fase\":\"aguardando\"}}");
            r.held = true;
            return r;
        });
        m_janela = std::make_unique<QWidget>();
        m_janela->show();
        m_dialog = new TermoDigitalSessionDialog(m_sessao, *m_fx->dataSource, sigvel(), m_janela.get());
        m_dialog->open();
        QVERIFY(test::waitFor([this] { return server().heldCount() == 1; }));
        // Deleted outright, with no click on "Cancelar". The session id arrives only after this,
        // so whatever handles the answer must outlive the dialog in order to cancel the session.
        delete m_dialog.data();
        server().releaseHeld(0);
        QVERIFY(test::waitFor(
            [this] { return server().requestsTo("POST", "/api/sigvel/sessoes/s-1/cancelar").size() == 1; }));
        // The late session is cancelled without ever being polled.
        QVERIFY(server().requestsTo("GET", tdsdt_d::kSessao).isEmpty());
    }

    // The reading buttons speak on this computer and "Parar" ends it.
    void readingAloud() {
        abrirComSessao();
        QPushButton* dados = m_dialog->leituraButton(QStringLiteral("dados"));
        QVERIFY(!m_dialog->pararButton()->isVisibleTo(m_dialog));
        test::click(dados);
        // Reading starts asynchronously, so the label and "Parar" are checked only once the voice
        // is running.
        QVERIFY(test::waitFor([this] { return m_voz.running; }));
        QCOMPARE(dados->text(), QString::fromUtf8("Lendo dados…"));
        QVERIFY(m_dialog->pararButton()->isVisibleTo(m_dialog));
        // The text may reach the voice in several pieces, so they are joined before searching.
        QVERIFY(m_voz.spoken.join(QLatin1Char(' ')).contains(QString::fromUtf8("João da Silva")));
        test::click(m_dialog->pararButton());
        QVERIFY(test::waitFor([this] { return !estado().lendo; }));
        QVERIFY(m_voz.stops >= 1);
        QCOMPARE(dados->text(), QStringLiteral("Ler dados"));
        QVERIFY(!m_dialog->pararButton()->isVisibleTo(m_dialog));

        // A voice that fails says so.
        m_voz.failWith = QStringLiteral("sem voz instalada");
        // Set after the first reading, so only this one fails. The wait asks for a message too,
        // because "not reading" is already true before the click takes effect.
        test::click(m_dialog->leituraButton(QStringLiteral("termo")));
        QVERIFY(test::waitFor([this] { return !estado().lendo && !mensagem().isEmpty(); }));
        QVERIFY2(mensagem().contains(QStringLiteral("sem voz instalada")), qPrintable(mensagem()));
    }

    void looksInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looksInBothThemes() {
        QFETCH(bool, dark);
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // Signature, selfie and both decision buttons are on screen in this phase, which makes it
        // the fullest layout to check for cut or unreachable parts.
        abrirComSessao(QStringLiteral("selfie_capturada"), true, true);
        test::grabToPng(m_dialog, QStringLiteral("termo_sessao_%1").arg(dark ? "dark" : "light"));
        // The lists are joined so that one failure reports every fault found, one per line.
        const QStringList faults = test::cutLabels(m_dialog) + test::unreachableButtons(m_dialog) +
                                   test::emptyIcons(m_dialog) + test::lowContrastTexts(m_dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // 768 is the height abrir() gives the parent window; the dialog must fit into it with its
        // frame.
        QVERIFY(m_dialog->frameGeometry().height() <= 768);
        QVERIFY(m_dialog->aceitarButton()->isDefault());
    }
};

// The class with Q_OBJECT lives in a source file and not in a header, so its generated meta-object
// code has to be included here, after the class is complete.
VK_TEST_CLASS(TermoDigitalSessionDialogTest)
#include "test_termo_digital_session_dialog.moc"
