/*
 * Drives the remote-signature screen and its controller against a fake HTTP server, and checks
 * what a person sees (cards, detail sheet, dialogs, snack texts) together with the requests sent.
 * init() prepares the fakes and canned replies but not the screen, so a test can change the user
 * or a reply before open() shows the window and waits for the first list load. From there abrir()
 * clicks a card found by title and hands back its detail sheet. Sheets and most dialogs appear
 * asynchronously, so tests wait for them. cleanup() destroys the screen before the fakes it works
 * with.
 */
#include "core/json/json.h"
#include "presentation/features/assinaturas/controller/sigvel_remoto_assinaturas_controller.h"
#include "presentation/features/assinaturas/controller/sigvel_remoto_novo_documento_controller.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_assinaturas_screen.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_novo_documento_dialog.h"
#include "presentation/widgets/load_state_view.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/fake_file_picker.h"
#include "support/file_modes.h"
#include "support/scripted_share_ui.h"
#include "support/sigvel_test_env.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace sigvel_remoto_screen_test_detail {

// GET on this path reads the list and POST creates a document, so a request count has to name the
// method as well as the path.
constexpr const char* kLista = "/api/sigvel/remoto";

// The seven records differ in how the same field is written: the id is a number (3), a numeric
// string ("4") or plain text ("abc"); the code is codigoAcesso or codigo_acesso; the status comes
// in small letters or capitals; temPdf is true, the string "true" or absent. Tests rely on seven
// cards and on these titles, so adding or removing a record changes several expectations.
const QByteArray kDocumentos = R"({"items":[
  {"id":3,"titulo":"Termo de responsabilidade","status":"aguardando","codigoAcesso":"AB12CD",
   "criadoEm":"2024-05-10T14:30:00","temPdf":true},
  {"id":"4","titulo":"Recibo do frete","status":"EM_USO","codigo_acesso":" ZX90 ","criadoEm":"ontem"},
  {"id":7,"titulo":"Venda / carga de materiais","status":"assinado","codigoAcesso":"QW77ER",
   "criadoEm":"2024-05-11T08:05:00Z","temPdf":true,"assinanteNome":"Carlos Souza",
   "assinadoEm":"11/05/2024 09:12"},
  {"id":8,"status":"assinado","codigoAcesso":"SEMPDF","temPdf":"true"},
  {"id":9,"titulo":"Antigo","status":"expirado"},
  {"id":10,"titulo":"Desistiu","status":"cancelado","codigoAcesso":""},
  {"id":"abc","titulo":"Sem numero","status":"arquivado"}]})";

// The record sits inside "documento" here, while the list holds bare records under "items". Title,
// code and signer repeat list item 7. Keep the two in step, because tests find the card by the
// list's title and then read the sheet.
const QByteArray kDetalhe7 =
    R"({"documento":{"id":7,"titulo":"Venda / carga de materiais","status":"assinado",
  "codigoAcesso":"QW77ER","temPdf":true,"assinanteNome":"Carlos Souza","assinadoEm":"11/05/2024 09:12"}})";

// The blanks around the code must not reach the label or the clipboard: the creation test expects
// exactly K7Q2M9 in both.
const QByteArray kCriado = R"({"id":12,"titulo":"Venda / carga de materiais","codigoAcesso":" K7Q2M9 "})";

// The fake reply and the expectations share this constant, so the preview signal and the share
// attachment are compared byte for byte.
const QByteArray kPdf = "%PDF-1.4\n% documento assinado\n%%EOF\n";

// The id and the full name end up in an expected request body, 31 as usuario_id and "Marta
// Ribeiro" as operador, so changing them here breaks the creation test. The privilege is the part
// that varies: "master" gets the new-document button, "user" does not.
UserAccount usuario(const char* privilegio) {
    UserAccount u;
    u.id = 31;
    u.usuarioLogin = QStringLiteral("marta");
    u.nomeCompleto = QStringLiteral("Marta Ribeiro");
    u.privilegio = QString::fromLatin1(privilegio);
    return u;
}

// Runs the controller's own subtitle function over the records the screen shows at this moment, so
// one comparison covers filtering, order and wording.
QStringList subtitulos(SigvelRemotoAssinaturasScreen* s) {
    QStringList out;
    for (const JsonObject& d : s->cards()) out << SigvelRemotoAssinaturasController::subtitulo(d);
    return out;
}

// isVisibleTo(root) looks at hiding between the button and root and ignores whether root's own
// parents are shown. A null root, an unknown text or a hidden button gives null. The text must
// match as a whole, so "Cancelar" does not find "Cancelar documento".
QPushButton* botao(QWidget* root, const QString& texto) {
    if (!root) return nullptr;
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == texto && b->isVisibleTo(root)) return b;
    return nullptr;
}

}  // namespace sigvel_remoto_screen_test_detail

namespace srst_d = sigvel_remoto_screen_test_detail;

// Qt Test runs init() and cleanup() around each data row too, so every row starts with a new
// server, screen and user. Functions outside the slots section are helpers and are not run as
// tests.
class SigvelRemotoAssinaturasScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SigvelTestEnv> m_env;
    // Not handed to the screen in open(). Tests read the shared files and subjects from it, so it
    // has to exist before the screen opens and stay until the screen is gone.
    std::unique_ptr<test::ScriptedShareUi> m_share;
    std::unique_ptr<test::FakeFilePicker> m_picker;
    std::unique_ptr<SigvelRemotoAssinaturasScreen> m_screen;
    // The controller asks for the user through a callback that reads this member, so assigning it
    // in the middle of a test changes who is signed in.
    std::optional<UserAccount> m_user;

    // Call this after the replies and the user are in place, because the first list request leaves
    // during it.
    void open() {
        SigvelRemotoAssinaturasScreen::Services services;
        // Captures this and reads m_user at each call. A copy taken here would keep the first
        // privilege and defeat the test that withdraws the right while the screen is open.
        services.controller.currentUser = [this] { return m_user; };
        // The blanks around the name are there to be trimmed: the creation test expects "Ferro
        // Velho Sul" in the request body.
        services.controller.nomeEmpresa = []() -> QCoro::Task<QString> {
            co_return QStringLiteral(" Ferro Velho Sul ");
        };
        services.controller.sigvel = m_env->api();
        // The screen gets a raw pointer and does not own the picker, so the picker has to outlive
        // it.
        services.picker = m_picker.get();
        m_screen = std::make_unique<SigvelRemotoAssinaturasScreen>(std::move(services));
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // carregando turns false after a failed load as well as a good one, so the failure tests
        // can use open() too.
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().carregando; }));
    }
    // Reads the main screen's snack. The form and the generated-code dialog have their own, which
    // tests read by passing that dialog to snackText().
    QString snack() { return test::snackText(m_screen.get()); }
    // The row of the card titled so, -1 when it is not shown.
    int card(const QString& titulo) {
        // Titles go through the controller's titulo(), so a record without one is found as
        // "Documento". The row counts within the cards now shown, not within the full list, and
        // the first of two equal titles wins.
        const QList<JsonObject> docs = m_screen->cards();
        for (int i = 0; i < docs.size(); ++i)
            if (SigvelRemotoAssinaturasController::titulo(docs[i]) == titulo) return i;
        return -1;
    }
    // Item views receive mouse events on their viewport, and the click uses cardRect() as a
    // position there. The row must belong to a card that is shown.
    void clicarCartao(int row) {
        QTest::mouseClick(m_screen->lista()->viewport(), Qt::LeftButton, {},
                          m_screen->cardRect(row).center());
    }
    // Null means either that no card has this title or that no sheet opened in time. Callers check
    // the result before they use it.
    BottomSheet* abrir(const QString& titulo) {
        const int row = card(titulo);
        if (row < 0) return nullptr;
        clicarCartao(row);
        if (!test::waitFor([this] { return m_screen->detalhe() != nullptr; })) return nullptr;
        return m_screen->detalhe();
    }

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::SigvelTestEnv>();
        m_env->signIn();
        m_share = std::make_unique<test::ScriptedShareUi>();
        m_picker = std::make_unique<test::FakeFilePicker>();
        m_user = srst_d::usuario("master");
        // A later registration for the same method and path takes the place of these, which the
        // failure tests use both before and after open(). Document 7 alone gets a detail reply
        // here; the buttons expected for the others follow from their list records.
        m_env->server.onJson("GET", srst_d::kLista, 200, srst_d::kDocumentos);
        m_env->server.onJson("GET", "/api/sigvel/remoto/7", 200, srst_d::kDetalhe7);
        // A handler rather than onJson, because this reply carries raw bytes under its own content
        // type.
        m_env->server.on("GET", "/api/sigvel/remoto/7/pdf", [](const RecordedRequest&) {
            return FakeResponse{200, srst_d::kPdf, "application/pdf"};
        });
    }
    // Dialogs are closed first, since a test that stopped at a failed check may have left one
    // open. The screen goes next, before the picker and the server it still points to.
    void cleanup() {
        test::closeVisibleDialogs();
        m_screen.reset();
        m_picker.reset();
        m_share.reset();
        m_env.reset();
    }

    // A subtitle joins code, status and creation date with " · " and leaves out a part that is
    // missing or is not a date: " ZX90 " with EM_USO and "ontem" becomes "ZX90 · Em uso". Known
    // statuses get a label, while "arquivado" passes through unchanged. An empty code is treated
    // like a missing one, so record 10 reads just "Cancelado".
    void filterChipsAndCardSubtitles_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("todos") << "todos"
                               << QStringList{QString::fromUtf8("AB12CD · Aguardando · 10/05/2024 14:30"),
                                              QString::fromUtf8("ZX90 · Em uso"),
                                              QString::fromUtf8("QW77ER · Assinado · 11/05/2024 08:05"),
                                              QString::fromUtf8("SEMPDF · Assinado"),
                                              QStringLiteral("Expirado"),
                                              QStringLiteral("Cancelado"),
                                              QStringLiteral("arquivado")};
        QTest::newRow("aguardando") << "aguardando"
                                    << QStringList{
                                           QString::fromUtf8("AB12CD · Aguardando · 10/05/2024 14:30")};
        // The chip's key is "em_uso" and the record says "EM_USO", so this row fails if the filter
        // compares case.
        QTest::newRow("em uso, any case") << "em_uso" << QStringList{QString::fromUtf8("ZX90 · Em uso")};
        QTest::newRow("assinado") << "assinado"
                                  << QStringList{QString::fromUtf8("QW77ER · Assinado · 11/05/2024 08:05"),
                                                 QString::fromUtf8("SEMPDF · Assinado")};
        QTest::newRow("expirado") << "expirado" << QStringList{QStringLiteral("Expirado")};
        QTest::newRow("cancelado") << "cancelado" << QStringList{QStringLiteral("Cancelado")};
    }
    void filterChipsAndCardSubtitles() {
        QFETCH(QString, filtro);
        QFETCH(QStringList, esperados);
        open();
        QCOMPARE(m_env->server.requestsTo("GET", srst_d::kLista).first().query.queryItemValue("limit"),
                 QStringLiteral("50"));
        // The cards are compared right after this click without a wait, so filtering has to work
        // on the records already loaded, not on a new request.
        test::click(m_screen->filtroChip(filtro));
        QVERIFY(m_screen->filtroChip(filtro)->isChecked());
        QCOMPARE(srst_d::subtitulos(m_screen.get()), esperados);
        // The missing title reads "Documento".
        if (filtro == u"todos") QVERIFY(card(QStringLiteral("Documento")) >= 0);
    }

    void anEmptyFilterSaysSo() {
        // One signed record keeps the list itself from being empty. The "expirado" chip then
        // leaves nothing, which tells the empty-filter sentence apart from a service that has no
        // documents.
        m_env->server.onJson("GET", srst_d::kLista, 200, R"({"items":[{"id":1,"status":"assinado"}]})");
        open();
        test::click(m_screen->filtroChip(QStringLiteral("expirado")));
        QCOMPARE(m_screen->carga()->face(), LoadStateView::Face::empty);
        QCOMPARE(m_screen->carga()->emptyText(), QStringLiteral("Nenhum documento neste filtro."));
    }

    void aFailedListKeepsWhatWasShownAndSaysWhy() {
        open();
        QCOMPARE(m_screen->cards().size(), 7);
        // Replaced after the first load, so just the refresh fails. The seven cards must survive
        // it, and the text shown is the service's own "message".
        m_env->server.onJson("GET", srst_d::kLista, 500,
                             R"({"message":"Servico de assinatura fora do ar."})");
        test::click(m_screen->atualizarButton());
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().carregando; }));
        QCOMPARE(m_screen->carga()->failureText(), QStringLiteral("Servico de assinatura fora do ar."));
        QCOMPARE(m_screen->cards().size(), 7);
    }

    // A first load that fails shows only the failed face: its sentence and "Tentar novamente",
    // never the empty text; the retry once the service is back shows the cards.
    void aFailedFirstLoadIsNeverAnEmptyList() {
        m_env->server.onJson("GET", srst_d::kLista, 500,
                             R"({"message":"Servico de assinatura fora do ar."})");
        open();
        LoadStateView* carga = m_screen->carga();
        QCOMPARE(carga->face(), LoadStateView::Face::failed);
        QCOMPARE(carga->failureText(), QStringLiteral("Servico de assinatura fora do ar."));
        // A hidden label may still hold the empty sentence. The rule is that no visible one starts
        // with "Nenhum", as "Nenhum documento neste filtro." does.
        for (QLabel* label : m_screen->findChildren<QLabel*>())
            QVERIFY(!label->isVisible() || !label->text().startsWith(QStringLiteral("Nenhum")));
        QVERIFY(carga->retryButton()->isVisible());
        QVERIFY(m_screen->cards().isEmpty());
        m_env->server.onJson("GET", srst_d::kLista, 200, srst_d::kDocumentos);
        test::click(carga->retryButton());
        // The list was empty until now, so waiting for seven cards cannot end before the retry has
        // delivered its reply.
        QVERIFY(test::waitFor([this] { return m_screen->cards().size() == 7; }));
        QCOMPARE(carga->failureText(), QString());
    }

    // "Cancelar" belongs to documents still waiting or in use. The two PDF buttons need both the
    // signed status and temPdf as a real true: record 3 has the flag but is not signed, and record
    // 8 is signed but carries the string "true". "Copiar codigo" is shown in all five rows and is
    // merely disabled when there is no code.
    void detailButtonsFollowStatusAndPdf_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("botoes");
        QTest::addColumn<bool>("copiarAtivo");
        QTest::newRow("waiting with a pdf flag")
            << "Termo de responsabilidade" << QStringList{"Copiar codigo", "Cancelar"} << true;
        QTest::newRow("in use") << "Recibo do frete" << QStringList{"Copiar codigo", "Cancelar"} << true;
        QTest::newRow("signed with pdf")
            << "Venda / carga de materiais"
            << QStringList{"Copiar codigo", "Abrir PDF", "Baixar / compartilhar"} << true;
        QTest::newRow("signed, pdf flag not true") << "Documento" << QStringList{"Copiar codigo"} << true;
        QTest::newRow("cancelled without code") << "Desistiu" << QStringList{"Copiar codigo"} << false;
    }
    void detailButtonsFollowStatusAndPdf() {
        QFETCH(QString, titulo);
        QFETCH(QStringList, botoes);
        QFETCH(bool, copiarAtivo);
        open();
        BottomSheet* sheet = abrir(titulo);
        QVERIFY(sheet);
        // Collected in the order of the child widgets and compared as a list, so the order of the
        // buttons counts as well as their presence.
        QStringList vistos;
        for (QPushButton* b : sheet->findChildren<QPushButton*>())
            if (b->isVisibleTo(sheet)) vistos << b->text();
        QCOMPARE(vistos, botoes);
        QCOMPARE(srst_d::botao(sheet, QStringLiteral("Copiar codigo"))->isEnabled(), copiarAtivo);
    }

    void theSignedDetailShowsSignerAndCode() {
        open();
        BottomSheet* sheet = abrir(QStringLiteral("Venda / carga de materiais"));
        QVERIFY(sheet);
        // The labels are found by object name, so a rename in the sheet must be repeated here.
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("sigvelDetalheCodigo"))->text(),
                 QStringLiteral("QW77ER"));
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("sigvelDetalheStatus"))->text(),
                 QStringLiteral("Assinado"));
        QVERIFY(test::findWidgetByText(sheet, QStringLiteral("Assinante: Carlos Souza")));
        QVERIFY(test::findWidgetByText(sheet, QStringLiteral("Assinado em: 11/05/2024 09:12")));
        test::click(srst_d::botao(sheet, QStringLiteral("Copiar codigo")));
        // The clipboard belongs to the application and outlives a test. This test expects QW77ER
        // and the creation test K7Q2M9, so text left by one cannot pass for the other's copy.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("QW77ER"));
        QCOMPARE(snack(), QStringLiteral("Codigo copiado."));
        test::grabToPng(m_screen.get(), QStringLiteral("sigvel_remoto_detalhe"));
    }

    void aDocumentWithoutNumberOpensNothing() {
        open();
        // Forgets the requests made while opening, so an empty log at the end means that the click
        // itself sent nothing.
        m_env->server.clear();
        clicarCartao(card(QStringLiteral("Sem numero")));
        // When the right outcome is that nothing happens there is no event to wait for; the pause
        // gives an unwanted sheet or request time to show up.
        QTest::qWait(50);
        QVERIFY(!m_screen->detalhe());
        QVERIFY(m_env->server.requests.isEmpty());
    }

    void aFailedDetailFallsBackToTheListRecord() {
        // The sheet still opens and shows AB12CD, which can come only from the list record since
        // this reply carries no code. The failure stays silent: no snack is expected.
        m_env->server.onJson("GET", "/api/sigvel/remoto/3", 500, R"({"message":"erro"})");
        open();
        BottomSheet* sheet = abrir(QStringLiteral("Termo de responsabilidade"));
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("sigvelDetalheCodigo"))->text(),
                 QStringLiteral("AB12CD"));
        QVERIFY(snack().isEmpty());
    }

    // "recargas" counts list requests including the first load. An accepted cancel gives 2, the
    // first load plus the reload; a refused one stays at 1 and shows the service's own message.
    void cancelAsksThenCancelsAndReloads_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("recargas");
        QTest::newRow("accepted") << 200 << "Documento cancelado." << 2;
        QTest::newRow("refused") << 409 << "Documento ja assinado." << 1;
    }
    void cancelAsksThenCancelsAndReloads() {
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        QFETCH(int, recargas);
        // With no detail to read, the sheet works from the list record, whose "aguardando" status
        // is what brings up the "Cancelar" button.
        m_env->server.onJson("GET", "/api/sigvel/remoto/3", 404, "{}");
        m_env->server.onJson(
            "POST", "/api/sigvel/remoto/3/cancelar", status,
            status == 200 ? QByteArray("{}") : QByteArray(R"({"message":"Documento ja assinado."})"));
        open();
        BottomSheet* sheet = abrir(QStringLiteral("Termo de responsabilidade"));
        QVERIFY(sheet);
        test::click(srst_d::botao(sheet, QStringLiteral("Cancelar")));
        // Assigned inside the wait's condition, so the dialog that ends the wait is also the one
        // used afterwards.
        VarkenDialog* pergunta = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Cancelar documento?"))); }));
        QCOMPARE(pergunta->options().message,
                 QStringLiteral("O codigo deixara de funcionar no Sigvel do cliente."));
        test::click(srst_d::botao(pergunta, QStringLiteral("Cancelar documento")));
        QVERIFY(test::waitFor([&] { return snack() == mensagem; }));
        // The list requests are counted below, so any reload has to be over first.
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().carregando; }));
        QCOMPARE(m_env->server.requestsTo("POST", "/api/sigvel/remoto/3/cancelar").size(), 1);
        QCOMPARE(m_env->server.requestsTo("GET", srst_d::kLista).size(), recargas);
    }

    void goingBackFromTheCancelQuestionSendsNothing() {
        open();
        BottomSheet* sheet = abrir(QStringLiteral("Recibo do frete"));
        QVERIFY(sheet);
        test::click(srst_d::botao(sheet, QStringLiteral("Cancelar")));
        VarkenDialog* pergunta = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Cancelar documento?"))); }));
        test::click(srst_d::botao(pergunta, QStringLiteral("Voltar")));
        QVERIFY(
            test::waitFor([&] { return !test::openVarkenDialog(QStringLiteral("Cancelar documento?")); }));
        // Leaves time for a mistaken request to go out after the question has closed. The path
        // checked next uses 4, the id this record carries as a string.
        QTest::qWait(20);
        QVERIFY(m_env->server.requestsTo("POST", "/api/sigvel/remoto/4/cancelar").isEmpty());
    }

    void anEmptyPdfIsReported_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("share") << "Baixar / compartilhar"
                               << "PDF indisponivel.";
        QTest::newRow("open") << "Abrir PDF"
                              << "PDF indisponivel.";
    }
    void anEmptyPdfIsReported() {
        QFETCH(QString, botao);
        QFETCH(QString, mensagem);
        // A success status with no bytes: the answer has to be judged by its content, not by the
        // 200 alone. Both buttons give the same message, and no share sheet opens with an empty
        // file.
        m_env->server.on("GET", "/api/sigvel/remoto/7/pdf", [](const RecordedRequest&) {
            return FakeResponse{200, QByteArray(), "application/pdf"};
        });
        open();
        BottomSheet* sheet = abrir(QStringLiteral("Venda / carga de materiais"));
        QVERIFY(sheet);
        test::click(srst_d::botao(sheet, botao));
        QVERIFY(test::waitFor([&] { return snack() == mensagem; }));
        QVERIFY(m_share->sheetFiles.isEmpty());
    }

    void openPdfClosesTheSheetAndPreviewsTheBytes() {
        open();
        // The spy records just what is emitted after it is attached, so it is created before the
        // button is pressed. Argument 0 is the document's title and argument 1 its bytes.
        QSignalSpy pronto(&m_screen->controller(), &SigvelRemotoAssinaturasController::pdfPronto);
        BottomSheet* sheet = abrir(QStringLiteral("Venda / carga de materiais"));
        QVERIFY(sheet);
        test::click(srst_d::botao(sheet, QStringLiteral("Abrir PDF")));
        QVERIFY(test::waitFor([&] { return !pronto.isEmpty(); }));
        QCOMPARE(pronto.first().at(0).toString(), QStringLiteral("Venda / carga de materiais"));
        QCOMPARE(pronto.first().at(1).toByteArray(), srst_d::kPdf);
        QVERIFY(test::waitFor([this] { return !m_screen->detalhe(); }));
    }

    void aUserWithoutTheRightGetsNoForm() {
        m_user = srst_d::usuario("user");
        open();
        QVERIFY(!m_screen->novoButton()->isVisible());
        m_user = srst_d::usuario("master");
        // Assigning m_user does not notify the screen; this call makes it work out again whether
        // the button is shown.
        m_screen->sessionChanged();
        QVERIFY(m_screen->novoButton()->isVisible());
        // The right is asked again at the press.
        m_user = srst_d::usuario("user");
        test::click(m_screen->novoButton());
        QCOMPARE(snack(), QStringLiteral("Sem permissao para criar termo/recibo remoto."));
        QVERIFY(!m_screen->formulario());
    }

    void cancellingTheFormSendsNothing() {
        open();
        test::click(m_screen->novoButton());
        auto* form = qobject_cast<SigvelRemotoNovoDocumentoDialog*>(m_screen->formulario());
        QVERIFY(form);
        QVERIFY(test::waitFor([&] { return form->isVisible(); }));
        test::click(form->cancelarButton());
        // The form does not vanish with the click, so the test waits for formulario() to become
        // null before it looks at the requests.
        QVERIFY(test::waitFor([this] { return !m_screen->formulario(); }));
        QVERIFY(m_env->server.requestsTo("POST", srst_d::kLista).isEmpty());
    }

    // An allowed user creates a material-sale document, copies its code, and shares the signed
    // PDF of a document the service reports as signed.
    void createsASaleDocumentCopiesItsCodeAndSharesTheSignedPdf() {
        // Created first and destroyed last, so it covers the whole flow and a PDF left behind by
        // the share would be among its entries.
        test::WatchedTempFolder tmp;
        m_env->server.onJson("POST", srst_d::kLista, 201, srst_d::kCriado);
        open();
        QVERIFY(m_screen->novoButton()->isEnabled());
        test::click(m_screen->novoButton());
        auto* form = qobject_cast<SigvelRemotoNovoDocumentoDialog*>(m_screen->formulario());
        QVERIFY(form);
        QVERIFY(test::waitFor([&] { return form->isVisible(); }));
        QVERIFY(form->width() <= 720 && form->height() <= 720);
        // Choosing this type has three visible effects, checked next: it fills in the title, shows
        // the cargo section and changes the caption of the text field.
        test::click(form->tipoChip(QStringLiteral("venda_materiais")));
        QCOMPARE(form->tituloField()->text(), QStringLiteral("Venda / carga de materiais"));
        QVERIFY(form->cargaSection()->isVisible());
        QCOMPARE(form->textoCaption()->text(), QStringLiteral("Observacoes / texto complementar"));
        test::typeText(form->placaField(), QStringLiteral("abc1d23xyz99"));
        QCOMPARE(form->placaField()->text(), QStringLiteral("ABC1D23XYZ"));  // capitals, ten at most
        test::typeText(form->motoristaField(), QStringLiteral("Joao Batista"));
        test::typeText(form->cpfField(), QStringLiteral("123.456.789-01x"));
        QCOMPARE(form->cpfField()->text(), QStringLiteral("12345678901"));  // digits only, eleven at most
        test::typeText(form->valorField(), QStringLiteral("1234,50"));
        test::click(form->quantidadeChip(QStringLiteral("aproximada")));
        test::typeText(form->materialFields(0).at(0), QStringLiteral("Cobre misto"));
        test::typeText(form->materialFields(0).at(1), QStringLiteral("120"));
        // A lone material row cannot be removed. Once the second row exists, row 0 gets its button
        // enabled.
        QVERIFY(!form->removerMaterialButton(0)->isEnabled());
        test::click(form->itemButton());
        QVERIFY(form->materialFields(1).at(0));
        QVERIFY(form->removerMaterialButton(0)->isEnabled());
        // This material gets a name but no quantity and still counts: the body must list two
        // materials, and the text must have "  2. Latinha".
        test::typeText(form->materialFields(1).at(0), QStringLiteral("Latinha"));
        test::grabToPng(form, QStringLiteral("sigvel_remoto_novo_documento"));
        test::click(form->gerarButton());

        SigvelCodigoGeradoDialog* codigo = nullptr;
        // The dialog can exist before it is shown, so the wait asks for both.
        QVERIFY(test::waitFor([&] { return (codigo = m_screen->codigoDialog()) && codigo->isVisible(); }));
        QVERIFY(!m_screen->formulario());
        QVERIFY(!m_screen->controller().state().carregando);  // the code shows once the list is read again
        QCOMPARE(codigo->codigoLabel()->text(), QStringLiteral("K7Q2M9"));
        QVERIFY(test::findWidgetByText(codigo, QStringLiteral("Venda / carga de materiais")));
        test::grabToPng(codigo, QStringLiteral("sigvel_remoto_codigo_gerado"));

        const QList<RecordedRequest> criados = m_env->server.requestsTo("POST", srst_d::kLista);
        QCOMPARE(criados.size(), 1);
        const JsonObject corpo = JsonObject::parse(criados.first().body);
        QCOMPARE(corpo.text("titulo"), QStringLiteral("Venda / carga de materiais"));
        QCOMPARE(corpo.text("tipo"), QStringLiteral("venda_materiais"));
        QCOMPARE(corpo.text("nomeEmpresa"), QStringLiteral("Ferro Velho Sul"));
        // The duration was not touched in the form, so 60 is its default.
        QCOMPARE(corpo.integer("ttlMinutos"), 60);
        QCOMPARE(corpo.text("operador"), QStringLiteral("Marta Ribeiro"));
        QCOMPARE(corpo.integer("usuario_id"), 31);
        QCOMPARE(corpo.text("codigo_cliente"), QStringLiteral("1012"));
        QVERIFY(corpo.text("texto").contains(QStringLiteral("Placa do caminhao: ABC1D23XYZ")));
        QVERIFY(corpo.text("texto").contains(QStringLiteral("  2. Latinha")));
        // The typed "1234,50" has a decimal comma; the text adds the currency sign and the
        // thousands point, giving "R$ 1.234,50".
        QVERIFY(corpo.text("texto").contains(QStringLiteral("Valor total: R$ 1.234,50")));
        const JsonObject estrutura = corpo.object("estrutura");
        QCOMPARE(estrutura.text("quantidadeModo"), QStringLiteral("aproximada"));
        QCOMPARE(estrutura.text("motoristaCpf"), QStringLiteral("12345678901"));
        QCOMPARE(estrutura.list("materiais").size(), 2);
        // The list was read again after the creation.
        QCOMPARE(m_env->server.requestsTo("GET", srst_d::kLista).size(), 2);

        test::click(codigo->copiarButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("K7Q2M9"));
        QCOMPARE(test::snackText(codigo), QStringLiteral("Codigo copiado."));
        QVERIFY(codigo->isVisible());  // copying keeps the code on screen
        test::click(codigo->fecharButton());
        QVERIFY(test::waitFor([this] { return !m_screen->codigoDialog(); }));

        // Opens document 7 of the unchanged list reply, not the new document 12, although both
        // have the same title. That is why the attachment's name starts with sigvel_remoto_7_.
        BottomSheet* sheet = abrir(QStringLiteral("Venda / carga de materiais"));
        QVERIFY(sheet);
        test::click(srst_d::botao(sheet, QStringLiteral("Baixar / compartilhar")));
        QVERIFY(test::waitFor([this] { return !m_share->sheetFiles.isEmpty(); }));
        QCOMPARE(m_share->subjects, (QStringList{"Venda / carga de materiais"}));
        const CouponWhatsAppAttachment pdf = m_share->sheetFiles.first();
        QCOMPARE(pdf.bytes, srst_d::kPdf);
        QCOMPARE(pdf.mimeType, QStringLiteral("application/pdf"));
        QVERIFY(pdf.name.startsWith(QStringLiteral("sigvel_remoto_7_")));
        QVERIFY(pdf.name.endsWith(QStringLiteral(".pdf")));
        // The share carries the bytes: no copy of the signed document is left in a shared folder.
        QVERIFY2(tmp.entries().isEmpty(), qPrintable(tmp.entries().join(QLatin1Char(' '))));
        QVERIFY(m_screen->detalhe());  // the sheet stays open while sharing
    }

    void aCreationRunsOnce() {
        m_env->server.on("POST", srst_d::kLista, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(201, srst_d::kCriado);
            // A held reply keeps the creation unfinished until releaseHeld(), which gives the test
            // a stable moment to try a second one.
            r.held = true;
            return r;
        });
        open();
        JsonObject form = JsonObject::parse(
            R"({"titulo":"Recibo","texto":"Recebi o valor do frete.","tipo":"recibo","ttl":30,"estrutura":{}})");
        // criar() answers at once whether a creation was started: true here, false for the second
        // call made while this one is running.
        QVERIFY(m_screen->controller().criar(form));
        QVERIFY(test::waitFor([this] { return m_env->server.heldCount() == 1; }));
        QVERIFY(!m_screen->novoButton()->isEnabled());
        QVERIFY(!m_screen->controller().criar(form));
        // Called directly because a disabled button would swallow a click. The action itself must
        // also refuse while a creation is running.
        m_screen->novoDocumento();
        QVERIFY(!m_screen->formulario());
        m_env->server.releaseHeld(0);
        QVERIFY(test::waitFor([this] { return m_screen->codigoDialog() != nullptr; }));
        QCOMPARE(m_env->server.requestsTo("POST", srst_d::kLista).size(), 1);
        const JsonObject corpo =
            JsonObject::parse(m_env->server.requestsTo("POST", srst_d::kLista).first().body);
        // The form's "ttl" of 30 is sent as ttlMinutos; without it the next test gets 60.
        QCOMPARE(corpo.integer("ttlMinutos"), 30);
        QVERIFY(!corpo.contains("estrutura"));  // an empty structure is not sent
    }

    void aReplyWithoutCodeShowsADash() {
        // A 200 is accepted just like the 201 used elsewhere, and a missing code does not make the
        // creation a failure. The request's defaults are checked too: type "termo" and 60 minutes
        // when the form gives neither.
        m_env->server.onJson("POST", srst_d::kLista, 200, R"({"id":13})");
        open();
        QVERIFY(m_screen->controller().criar(
            JsonObject::parse(R"({"titulo":"Termo","texto":"Texto do termo aqui."})")));
        QVERIFY(test::waitFor([this] { return m_screen->codigoDialog() != nullptr; }));
        QCOMPARE(m_screen->codigoDialog()->codigoLabel()->text(), QString::fromUtf8("—"));
        const JsonObject corpo =
            JsonObject::parse(m_env->server.requestsTo("POST", srst_d::kLista).first().body);
        QCOMPARE(corpo.text("tipo"), QStringLiteral("termo"));
        QCOMPARE(corpo.integer("ttlMinutos"), 60);
    }

    void aFailedCreationIsReported() {
        // The empty body has no message to quote, so the test asks for some snack text without
        // fixing its words. criando must be false again, or no further creation could start.
        m_env->server.onJson("POST", srst_d::kLista, 500, "{}");
        open();
        QVERIFY(m_screen->controller().criar(
            JsonObject::parse(R"({"titulo":"Termo","texto":"Texto do termo aqui."})")));
        QVERIFY(test::waitFor([this] { return !snack().isEmpty(); }));
        QVERIFY(!m_screen->controller().state().criando);
        QVERIFY(!m_screen->codigoDialog());
    }

    void looks() {
        open();
        test::grabToPng(m_screen.get(), QStringLiteral("sigvel_remoto_lista"));
        test::click(m_screen->novoButton());
        auto* form = qobject_cast<SigvelRemotoNovoDocumentoDialog*>(m_screen->formulario());
        QVERIFY(form);
        QVERIFY(test::waitFor([&] { return form->isVisible(); }));
        QCOMPARE(form->dicaLabel()->text(),
                 QStringLiteral("Titulo (min. 3) e texto (min. 10) obrigatorios."));
        test::click(form->gerarButton());
        // The refusal appears in the dialog's own snack, and the form stays open so the text can
        // be completed.
        QCOMPARE(test::snackText(form), QStringLiteral("Informe o texto do documento (min. 10 caracteres)."));
        QVERIFY(form->isVisible());
        test::grabToPng(form, QStringLiteral("sigvel_remoto_novo_termo"));
    }
};

// The .moc include below is needed because a Q_OBJECT class is defined in this .cpp, and it has to
// come after that class.
VK_TEST_CLASS(SigvelRemotoAssinaturasScreenTest)
#include "test_sigvel_remoto_assinaturas_screen.moc"
