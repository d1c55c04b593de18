/*
 * Drives the fiscal development screens against a fake HTTP server and checks what they show, what
 * they send and what a download leaves on disk. Tests with a server build things in one order:
 * fixture, data source, DrainIo, screen. Destruction runs backwards, so the screen goes first and
 * its pending requests are drained while the data source and server still exist. Answers arrive
 * through the event loop, so a test waits for a label, a state flag or a recorded request before
 * it compares anything. The file picker instance and the pending request count are shared by the
 * whole process, so a test must not leave either behind for the next one.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/controller/fiscal_dev_controllers.h"
#include "presentation/features/fiscal/controller/fiscal_documentos_controller.h"
#include "presentation/features/fiscal/view/fiscal_dev_screens.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_page_host.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/file_modes.h"
#include "support/screen_checks.h"
#include "support/slow_pipe.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace fiscal_dev_screens_test_detail {

// Lets JSON be written with single quotes: {'ok':true} becomes {"ok":true}. Each apostrophe is
// swapped, also inside values, so a text passed here cannot contain one.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// Gives an empty string both when there is no snack bar and when the last one was dismissed, so a
// wait can poll this until the expected text appears.
QString snackText(QWidget* anchor) {
    SnackBar* snack = SnackBar::current(anchor);
    return snack && !snack->isDismissed() ? snack->text() : QString();
}

// Records the "Salvar como" requests and answers each with a path in its folder.
class SavingPicker : public test::FakeFilePicker {
  public:
    // Removed with the picker, so a saved file has to be read while the picker is still in scope.
    QTemporaryDir target;
    // Its size is also the count of save requests, which shows whether a download got as far as
    // asking for a place.
    QStringList suggested;
    // Creates no file itself: it only joins the offered name to the folder, so a file found there
    // was written by the code under test.
    QCoro::Task<std::optional<QString>> saveOne(QObject*, QString, QString suggestedName,
                                                QStringList) override {
        suggested << suggestedName;
        co_return target.filePath(suggestedName);
    }
};

// Only the privilege differs between callers; the hub tests pass "gerente" for a user with access
// and "user" for one without.
UserAccount account(const QString& privilegio) {
    UserAccount user;
    user.id = 4;
    user.usuarioLogin = QStringLiteral("ana");
    user.privilegio = privilegio;
    return user;
}

template <class W>
W* visibleNamed(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

// An empty name matches whichever visible dialog comes first in Qt's list, which has no promised
// order. A caller that may have two dialogs open must therefore check the one it gets.
VarkenDialog* openDialog(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w);
            d && d->isVisible() && (name.isEmpty() || d->objectName() == name))
            return d;
    return nullptr;
}

// Grabs the screen under its name and look, and names every text that reads badly or is cut.
void expectReadsWell(QWidget* screen, const QString& name, const QString& look) {
    // A card shown by the last answer gets its height at the next layout pass.
    test::waitFor([screen] { return test::cutLabels(screen).isEmpty(); });
    // The picture is taken before the checks, so it exists for a failing screen too. The wait
    // above is allowed to run out: labels that are still cut are then reported below.
    test::grabToPng(screen, name + QLatin1Char('_') + look);
    QStringList faults =
        test::lowContrastTexts(screen) + test::cutLabels(screen) + test::unreachableButtons(screen);
    // The three checks are joined into one list, and a line that occurs twice is reported once.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Lets the requests still on their way (a reload after the last step) be answered before the
// screen's data source and the fake server go; declared after them, it ends first.
struct DrainIo {
    // Declaring the deleted copy constructor suppresses the implicit default one, so it has to be
    // asked for.
    DrainIo() = default;
    DrainIo(const DrainIo&) = delete;
    DrainIo& operator=(const DrainIo&) = delete;
    // Also runs when a failed QVERIFY leaves the test early. The result of the wait is dropped
    // because a destructor cannot fail the test; cleanup() makes the same check and does fail.
    ~DrainIo() {
        test::waitFor([] { return PendingIo::count() == 0; });
    }
};

}  // namespace fiscal_dev_screens_test_detail

namespace fdt = fiscal_dev_screens_test_detail;

// Qt Test runs each private slot as a test, apart from cleanup() and the slots ending in _data,
// which supply the rows for the test of the same name.
class FiscalDevScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Called by Qt Test after each test and after each data row. A request still counted here
    // would otherwise spill into the next test's waits.
    void cleanup() {
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
    }

    // Every screen of the module in both looks at 1366x768, filled from the fake service.
    void screensReadWell_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screensReadWell() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        // Applied before any screen is built, so all of them are created under the look of this
        // row.
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        fx.server.onJson("GET", "/api/fiscal/status", 200, R"({"ok":true,"mock":true})");
        // The same empty 503 is used in hubProbesAndGuardsItsTiles, where the hub shows its
        // pending schema warning.
        fx.server.onJson("GET", "/api/fiscal/emitente", 503, "");
        // The three statuses are ones that fiscalStatusColor tells apart, so the contrast check
        // meets each of those colours. The first row has a long chave_acesso that needs room, and
        // the last lacks numero and serie.
        fx.server.onJson(
            "GET", "/api/fiscal/ms/documentos", 200,
            fdt::js("{'items':[{'id':42,'numero':15,'serie':1,'status':'autorizado','external_pedido_id':"
                    "'900','chave_acesso':'41240312345678000199550010000000151000000150','mock':true},"
                    "{'id':43,'numero':16,'serie':1,'status':'cancelado'},{'id':44,'status':'rejeitado'}]}"));
        fx.server.onJson(
            "GET", "/api/fiscal/ms/documentos/42", 200,
            fdt::js("{'documento':{'status':'autorizado','chave_acesso':'4124','protocolo_sefaz':'141',"
                    "'external_pedido_id':'900','x_motivo':'Autorizado o uso'},'eventos':[{'tipo_evento':"
                    "'autorizacao','c_stat':'100','x_motivo':'ok','created_at':'2024-03-05'}]}"));
        fx.server.onJson(
            "GET", "/api/fiscal/nfe/mock", 200,
            fdt::js("{'items':[{'status':'autorizado','numero_pedido':123,'chave_acesso':'4124'}]}"));
        fx.server.onJson(
            "POST", "/api/fiscal/nfe/mock/emitir", 200,
            fdt::js("{'documento':{'status':'autorizado','chave_acesso':'4124','protocolo':'9'}}"));
        fx.server.onJson("GET", "/api/fiscal/ms/health", 200, R"({"ok":true,"sefaz":false,"port":5052})");
        fx.server.onJson("GET", "/api/fiscal/ms/numeracao", 200,
                         R"({"items":[{"serie":1,"ultimo_numero":15,"ambiente":2}]})");
        fx.server.onJson("GET", "/api/fiscal/ms/certificados", 200,
                         R"({"items":[{"id":1,"subject_cn":"SUCATA BOA LTDA","ativo":true}]})");
        fx.server.onJson("GET", "/api/fiscal/ms/requisicoes", 200,
                         R"({"items":[{"id":77,"status":"concluido","documento_id":42}]})");

        FiscalNfeHubScreen::Services services;
        services.dataSource = &fiscal;
        services.nfeModuleEnabled = [] { return true; };
        services.currentUser = [] { return fdt::account(QStringLiteral("gerente")); };
        FiscalNfeHubScreen hub(services);
        hub.resize(1366, 768);
        hub.show();
        // Neither the first text, "Verificando API…", nor the failure text, "API fiscal
        // indisponivel ou desligada", starts this way, so the wait ends only on a usable status
        // answer.
        QVERIFY(test::waitFor([&] { return hub.statusLabel()->text().startsWith(u"API fiscal DEV"); }));
        fdt::expectReadsWell(&hub, QStringLiteral("fiscal_hub"), look);
        // A failed QVERIFY2 inside expectReadsWell returns from that helper only. Without this
        // test the function would carry on to the next screens after a failure.
        if (QTest::currentTestFailed()) return;
        hub.hide();

        FiscalDocumentosScreen docs(
            fiscal, [] { return true; }, [] {});
        docs.resize(1366, 768);
        docs.show();
        QVERIFY(test::waitFor([&] { return !docs.controller().state().carregando; }));
        fdt::expectReadsWell(&docs, QStringLiteral("fiscal_documentos"), look);
        if (QTest::currentTestFailed()) return;
        docs.hide();

        // The callback that returns true is what brings up the cancel and correction buttons for
        // an authorised document, so they are part of the checked picture;
        // otherUsersSeeNoCancelOrCorrection covers false.
        FiscalDocumentoDetailScreen detail(
            fiscal, 42, [] { return true; }, [] {});
        detail.resize(1366, 768);
        detail.show();
        QVERIFY(test::waitFor([&] { return !detail.controller().state().carregando; }));
        fdt::expectReadsWell(&detail, QStringLiteral("fiscal_documento_detalhe"), look);
        if (QTest::currentTestFailed()) return;
        detail.hide();

        FiscalMockEmissaoScreen mock(fiscal, [] {});
        mock.resize(1366, 768);
        mock.show();
        test::typeText(mock.orderField(), QStringLiteral("123"));
        test::click(mock.issueButton());
        // The result card is hidden until something has been issued, and ocupado may still be set
        // when it appears, so both are awaited before the picture is taken.
        QVERIFY(test::waitFor(
            [&] { return mock.resultCard()->isVisible() && !mock.controller().state().ocupado; }));
        fdt::expectReadsWell(&mock, QStringLiteral("fiscal_mock"), look);
        if (QTest::currentTestFailed()) return;
        mock.hide();

        // Given no answers, since the certificate button is not pressed on this screen here.
        test::FakeFilePicker picker;
        FiscalMsDevScreen ms(fiscal, &picker, [] {});
        ms.resize(1366, 768);
        ms.show();
        QVERIFY(test::waitFor([&] { return !ms.controller().state().carregando; }));
        fdt::expectReadsWell(&ms, QStringLiteral("fiscal_ms_dev"), look);
        if (QTest::currentTestFailed()) return;
    }

    void hubStatusLine_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("line");
        // Keys missing from the answer read as false: with only ok present the line still says
        // mock=false and SEFAZ=off.
        QTest::newRow("active") << fdt::js("{'ok':true}") << "API fiscal DEV ativa (mock=false, SEFAZ=off)";
        QTest::newRow("mock") << fdt::js("{'ok':true,'mock':true}")
                              << "API fiscal DEV ativa (mock=true, SEFAZ=off)";
        // sefaz takes precedence: mock is true here as well, yet the line is the homologation one
        // and does not mention mock.
        QTest::newRow("sefaz") << fdt::js("{'ok':true,'sefaz':true,'mock':true}")
                               << "API fiscal DEV — SEFAZ homologacao tpAmb=2 (sem producao)";
        // The text 'true' is not the boolean true, so an answer of the wrong type counts as an
        // unavailable API.
        QTest::newRow("ok as text") << fdt::js("{'ok':'true'}") << "API fiscal indisponivel ou desligada";
        // An empty array stands for no answer at all; the test turns it into nullopt.
        QTest::newRow("down") << QByteArray() << "API fiscal indisponivel ou desligada";
    }
    void hubStatusLine() {
        QFETCH(QByteArray, status);
        QFETCH(QString, line);
        // linhaStatus is static, so the wording is checked without a screen or server. The empty
        // row must not reach the parser, because it means an absent object and not an empty one.
        QCOMPARE(FiscalNfeHubController::linhaStatus(
                     status.isEmpty() ? std::nullopt : std::optional<JsonObject>(JsonObject::parse(status))),
                 line);
    }

    void hubOffShowsItsTextAndAsksNothing() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        FiscalNfeHubScreen::Services services;
        services.dataSource = &fiscal;
        services.nfeModuleEnabled = [] { return false; };
        FiscalNfeHubScreen hub(services);
        hub.resize(1366, 768);
        hub.show();
        // That nothing is sent cannot be awaited as a condition, so the event loop gets a fixed 50
        // ms in which a stray request would show up.
        QTest::qWait(50);
        QVERIFY(test::findByText<QLabel>(
            &hub, QStringLiteral("Modulo NF-e disponivel apenas em desenvolvimento (API "
                                 ":5443). Producao ainda nao inclui emissor.")));
        QVERIFY(hub.tiles().isEmpty());
        // Looks at all recorded requests, not just the fiscal ones, so a probe to any path would
        // fail the test.
        QVERIFY(fx.server.requests.isEmpty());
    }

    void hubProbesAndGuardsItsTiles_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("may");
        // The second column is used for the enabled state of the tiles, for the closing line
        // (shown when it is false) and for whether a click opens a page.
        QTest::newRow("gerente") << "gerente" << true;
        QTest::newRow("operador") << "user" << false;
    }
    void hubProbesAndGuardsItsTiles() {
        QFETCH(QString, role);
        QFETCH(bool, may);
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        // The body is valid JSON, but with a 500 the hub must still report the API as unavailable.
        fx.server.onJson("GET", "/api/fiscal/status", 500, "{}");
        fx.server.onJson("GET", "/api/fiscal/emitente", 503, "");
        fx.server.onJson("GET", "/api/fiscal/naturezas", 200, R"({"items":[]})");
        FiscalNfeHubScreen::Services services;
        services.dataSource = &fiscal;
        services.nfeModuleEnabled = [] { return true; };
        services.currentUser = [role] { return fdt::account(role); };
        FiscalNfeHubScreen hub(services);
        hub.resize(1366, 768);
        hub.show();
        // Compared before the event loop runs again, while no answer can have been handled yet.
        // After the wait below this text is gone.
        QCOMPARE(hub.statusLabel()->text(), QStringLiteral("Verificando API…"));
        // The status line is compared right after this without a wait of its own, so it has to be
        // final by the time the warning becomes visible.
        QVERIFY(test::waitFor([&] { return hub.warningLabel()->isVisible(); }));
        QCOMPARE(hub.statusLabel()->text(), QStringLiteral("API fiscal indisponivel ou desligada"));
        QCOMPARE(hub.warningLabel()->text(),
                 QStringLiteral("Schema pendente: execute migration_nfe_fase1_config.sql no tenant."));
        QCOMPARE(hub.tiles().size(), 6);
        for (QPushButton* tile : hub.tiles()) QCOMPARE(tile->isEnabled(), may);
        QCOMPARE(hub.closingLine()->isVisible(), !may);
        // The role in the name keeps the two rows from overwriting each other's picture:
        // fiscal_hub_gerente and fiscal_hub_user.
        test::grabToPng(&hub, QStringLiteral("fiscal_hub_") + role);
        QCOMPARE(test::cutLabels(&hub), QStringList());
        // For a user without access the tile is disabled, so the click does nothing and openPage()
        // stays null. For a manager it opens the page that loads the naturezas list.
        test::click(hub.tiles().at(1));
        QCOMPARE(bool(hub.openPage()), may);
        if (may) {
            QVERIFY(test::waitFor(
                [&] { return !fx.server.requestsTo("GET", "/api/fiscal/naturezas").isEmpty(); }));
            // The page's list is answered before the page and the server go.
            QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
            hub.openPage()->reject();
        }
    }

    void documentStatusColoursAndButtons() {
        // Fixed to default settings and the dark scheme, so error and onSurfaceVariant are
        // compared with known colours whatever look another test used.
        const AppColorScheme colors = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark).colors;
        QCOMPARE(fiscalStatusColor(QStringLiteral("autorizado"), colors), QColor(0x38, 0x8E, 0x3C));
        QCOMPARE(fiscalStatusColor(QStringLiteral("cancelado"), colors), QColor(0xEF, 0x6C, 0x00));
        QCOMPARE(fiscalStatusColor(QStringLiteral("rejeitado"), colors), colors.error);
        // Matching is case sensitive: "Autorizado" is not "autorizado" and gets the neutral colour
        // given to unknown statuses.
        QCOMPARE(fiscalStatusColor(QStringLiteral("Autorizado"), colors), colors.onSurfaceVariant);
        const JsonObject autorizado = JsonObject::parse(R"({"status":"autorizado"})");
        // A correction needs both the exact status "autorizado" and the permission flag; the
        // checks that follow take away one at a time.
        QVERIFY(FiscalDocumentoDetailController::podeCorrigir(autorizado, true));
        QVERIFY(!FiscalDocumentoDetailController::podeCorrigir(autorizado, false));
        QVERIFY(!FiscalDocumentoDetailController::podeCorrigir(
            JsonObject::parse(R"({"status":"Autorizado"})"), true));
        QVERIFY(!FiscalDocumentoDetailController::podeCorrigir(JsonObject::parse(R"({"status":"cancelado"})"),
                                                               true));
        // The minimum is 15 characters after trimming. This text is 18 long but only 14 without
        // its spaces, so it is refused; the next one has exactly 15 left and passes.
        QVERIFY(!FiscalDocumentoDetailController::textoSuficiente(QStringLiteral("  abcdefghijklmn  ")));
        QVERIFY(FiscalDocumentoDetailController::textoSuficiente(QStringLiteral(" abcdefghijklmno ")));
        // No answer gives the title "Falha" with a general message. The expected value sits in
        // extra parentheses because the preprocessor would split the macro argument at the comma
        // inside the braces.
        QCOMPARE(FiscalDocumentoDetailController::resultadoCce(std::nullopt),
                 (FiscalAcaoResultado{QStringLiteral("Falha"), QStringLiteral("CC-e processada.")}));
        // When ok is false the server's error text becomes the message, in place of the general
        // one.
        QCOMPARE(FiscalDocumentoDetailController::resultadoCancelamento(
                     JsonObject::parse(R"({"ok":false,"error":"prazo expirado"})")),
                 (FiscalAcaoResultado{QStringLiteral("Falha"), QStringLiteral("prazo expirado")}));
        // On success the title names the action and the message comes from x_motivo inside
        // resultado.
        QCOMPARE(FiscalDocumentoDetailController::resultadoCce(
                     JsonObject::parse(R"({"ok":true,"resultado":{"x_motivo":"Evento registrado"}})")),
                 (FiscalAcaoResultado{QStringLiteral("CC-e"), QStringLiteral("Evento registrado")}));
    }

    // A manager opens a document, shares its DANFE and sends a correction letter.
    // A save the user cancels writes nothing anywhere.
    void aCancelledSaveLeavesNothing() {
        test::TempHome home;
        test::WatchedTempFolder tmp;
        // With no answer set, the picker behaves like a user who cancels.
        test::FakeFilePicker picker;
        FilePicker::setInstance(&picker);
        QWidget screen;
        test::await(shareFiscalFile(&screen, QStringLiteral("danfe_77.pdf"), QByteArray("%PDF-1.4 danfe")));
        // The global instance points at a local object, so it is cleared as soon as the save has
        // ended and before the checks below, which can return early.
        FilePicker::setInstance(nullptr);
        // Proves that the picker really was asked. Without this, the empty folders below could
        // also mean that the save never started.
        QCOMPARE(picker.suggestedNames, QStringList{QStringLiteral("danfe_77.pdf")});
        QVERIFY2(tmp.entries().isEmpty(), qPrintable(tmp.entries().join(QLatin1Char(' '))));
        // Hidden entries are included, so a leftover whose name starts with a dot would be found
        // too.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void aManagerSharesTheDanfeAndSendsACorrection() {
        test::SharedUmask umask;
        test::WatchedTempFolder tmp;
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        fdt::SavingPicker picker;
        FilePicker::setInstance(&picker);
        // The list mixes two documents with a bare 7. An entry that is not an object is dropped,
        // which is why the table below has two rows and not three.
        fx.server.onJson(
            "GET", "/api/fiscal/ms/documentos", 200,
            fdt::js("{'items':[{'id':42,'numero':15,'serie':1,'status':'autorizado','external_pedido_id':"
                    "'900','chave_acesso':'4124','mock':true},{'id':43,'status':'Autorizado'},7]}"));
        // The 3 among the events checks that a stray entry there does not keep the page from
        // loading.
        fx.server.onJson(
            "GET", "/api/fiscal/ms/documentos/42", 200,
            fdt::js("{'documento':{'status':'autorizado','chave_acesso':'4124','protocolo_sefaz':'141',"
                    "'external_pedido_id':'900','x_motivo':'Autorizado o uso'},'eventos':[{'tipo_evento':"
                    "'autorizacao','c_stat':'100','x_motivo':'ok','created_at':'2024-03-05'},3]}"));
        fx.server.on("GET", "/api/fiscal/ms/documentos/42/danfe", [](const auto&) {
            return test::FakeResponse{200, QByteArray("%PDF-1.4 danfe"), "application/pdf"};
        });
        // A 200 with an empty body: the request succeeds, but there is no file to save.
        fx.server.on("GET", "/api/fiscal/ms/documentos/42/xml", [](const auto&) {
            return test::FakeResponse{200, QByteArray(), "application/xml"};
        });
        fx.server.onJson("POST", "/api/fiscal/ms/documentos/42/cce", 200,
                         R"({"ok":true,"resultado":{"x_motivo":"Evento registrado"}})");
        FiscalDocumentosScreen screen(
            fiscal, [] { return true; }, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QCOMPARE(screen.list()->model()->rowCount(), 2);
        // Column 0 joins numero and serie, column 1 joins the order and the access key, and column
        // 3 marks a mock document.
        QCOMPARE(screen.list()->model()->index(0, 0).data().toString(), QStringLiteral("NF 15 · Série 1"));
        QCOMPARE(screen.list()->model()->index(0, 1).data().toString(), QStringLiteral("Pedido 900 · 4124"));
        QCOMPARE(screen.list()->model()->index(0, 3).data().toString(), QStringLiteral("mock"));
        test::grabToPng(&screen, QStringLiteral("fiscal_documentos"));

        // visualRect() gives viewport coordinates, so the click below goes to the viewport and not
        // to the table itself.
        const QRect row0 = screen.list()->visualRect(screen.list()->model()->index(0, 0));
        QTest::mouseClick(screen.list()->viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
        // Checked with no wait in between: the detail screen must exist as soon as the click
        // returns, and the pointer is used from here on.
        QVERIFY(screen.detailScreen());
        // Used only until the detail is closed near the end of the test; nothing touches it after
        // that.
        FiscalDocumentoDetailScreen* detail = screen.detailScreen();
        QVERIFY(test::waitFor([&] { return !detail->controller().state().carregando; }));
        QVERIFY(detail->cancelButton()->isVisible());
        QVERIFY(detail->cceButton()->isVisible());
        QVERIFY(test::findByText<QLabel>(detail, QStringLiteral("Motivo: Autorizado o uso")));
        // An event line joins tipo_evento and c_stat.
        QVERIFY(test::findByText<QLabel>(detail, QStringLiteral("autorizacao · 100")));
        test::grabToPng(screen.openDetail(), QStringLiteral("fiscal_documento_detalhe"));

        test::click(detail->danfeButton());
        QVERIFY(test::waitFor([&] { return picker.suggested.size() == 1; }));
        QCOMPARE(picker.suggested.first(), QStringLiteral("danfe_42.pdf"));
        // The message comes after the write, so waiting for it makes it sound to open the file
        // next.
        QVERIFY(test::waitFor(
            [&] { return fdt::snackText(detail) == QStringLiteral("Arquivo salvo: danfe_42.pdf"); }));
        // Written where the user chose only, for this user's account only; no copy waits in the
        // shared temporary folder.
        const QString saved = picker.target.filePath(QStringLiteral("danfe_42.pdf"));
        QFile kept(saved);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("%PDF-1.4 danfe"));
        // The value is octal: read and write for the owner, and no bit for group or others.
        QCOMPARE(test::modeOf(saved), 0600);
        QVERIFY2(tmp.entries().isEmpty(), qPrintable(tmp.entries().join(QLatin1Char(' '))));
        test::click(detail->xmlButton());
        QVERIFY(
            test::waitFor([&] { return fdt::snackText(detail) == QStringLiteral("Arquivo indisponivel."); }));
        // Still one request, the one for the DANFE. An empty file is refused before the user is
        // asked where to save it.
        QCOMPARE(picker.suggested.size(), 1);

        // Too short after trimming: nothing is sent.
        test::click(detail->cceButton());
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = fdt::openDialog(QStringLiteral("fiscalAcaoDialog"))) != nullptr; }));
        auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("fiscalTextoAcao"));
        // With its spaces the text has 16 characters, which would pass the minimum of 15. Trimmed
        // it has 12, so this shows that the trimmed length decides.
        test::typeText(field, QStringLiteral("  curto demais  "));
        test::click(dialog->actionButton(QStringLiteral("Enviar")));
        QVERIFY(test::waitFor([&] { return !fdt::openDialog(QStringLiteral("fiscalAcaoDialog")); }));
        QVERIFY(fx.server.requestsTo("POST", "/api/fiscal/ms/documentos/42/cce").isEmpty());

        // Counted now, so that the reload after the correction can be seen as exactly one more,
        // however often the document was loaded before.
        const int loads = int(fx.server.requestsTo("GET", "/api/fiscal/ms/documentos/42").size());
        test::click(detail->cceButton());
        // The search assigns dialog anew, because the pointer from the first round belongs to a
        // dialog that has been closed.
        QVERIFY(test::waitFor(
            [&] { return (dialog = fdt::openDialog(QStringLiteral("fiscalAcaoDialog"))) != nullptr; }));
        test::typeText(dialog->findChild<QPlainTextEdit*>(QStringLiteral("fiscalTextoAcao")),
                       QStringLiteral("  Corrige o endereço do destinatário "));
        test::grabToPng(dialog, QStringLiteral("fiscal_cce_dialogo"));
        test::click(dialog->actionButton(QStringLiteral("Enviar")));
        VarkenDialog* result = nullptr;
        // The input dialog may still be visible for a moment, and an empty name would match it
        // too. It is skipped by name, and the wait goes on until a dialog with the title "CC-e" is
        // there.
        QVERIFY(test::waitFor([&] {
            result = fdt::openDialog(QString());
            return result && result->objectName() != QStringLiteral("fiscalAcaoDialog") &&
                   result->titleLabel()->text() == QStringLiteral("CC-e");
        }));
        // The outer spaces typed above are gone from the request and the accented letters are sent
        // as plain UTF-8, not as escapes.
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/ms/documentos/42/cce").first().body,
                 QByteArray(R"({"correcao":"Corrige o endereço do destinatário"})"));
        QCOMPARE(result->messageLabel()->text(), QStringLiteral("Evento registrado"));
        test::click(result->actionButton(QStringLiteral("OK")));
        // Once the result is acknowledged the document is fetched again, so the page shows its
        // state after the correction.
        QVERIFY(test::waitFor(
            [&] { return fx.server.requestsTo("GET", "/api/fiscal/ms/documentos/42").size() == loads + 1; }));
        // Closing the detail has to reload the list behind it, again measured as one more request
        // than before.
        const int lists = int(fx.server.requestsTo("GET", "/api/fiscal/ms/documentos").size());
        screen.openDetail()->reject();
        QVERIFY(test::waitFor(
            [&] { return fx.server.requestsTo("GET", "/api/fiscal/ms/documentos").size() == lists + 1; }));
        // The picker is a local object, so the global pointer to it is cleared before the function
        // ends.
        FilePicker::setInstance(nullptr);
    }

    void otherUsersSeeNoCancelOrCorrection() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        // The status alone would allow a correction, so the missing buttons below can only come
        // from the callback returning false. There is no eventos key either, which leads to the
        // "Nenhum evento registrado." text.
        fx.server.onJson("GET", "/api/fiscal/ms/documentos/5", 200,
                         R"({"documento":{"status":"autorizado"}})");
        FiscalDocumentoDetailScreen detail(
            fiscal, 5, [] { return false; }, [] {});
        detail.resize(1366, 768);
        detail.show();
        QVERIFY(test::waitFor([&] { return !detail.controller().state().carregando; }));
        // The DANFE button is open to all users. That it is visible also shows that the page is
        // up, so the two hidden buttons are really hidden.
        QVERIFY(detail.danfeButton()->isVisible());
        QVERIFY(!detail.cancelButton()->isVisible());
        QVERIFY(!detail.cceButton()->isVisible());
        QVERIFY(test::findByText<QLabel>(&detail, QStringLiteral("Nenhum evento registrado.")));
    }

    void mockIssueSendsTheNumberOrNone() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        fx.server.onJson("POST", "/api/fiscal/nfe/mock/emitir", 200,
                         fdt::js("{'documento':{'status':'rejeitado','x_motivo':'Rejeicao simulada'}}"));
        // One item carries an order number and the other only a reason, so both forms of history
        // line are built.
        fx.server.onJson(
            "GET", "/api/fiscal/nfe/mock", 200,
            fdt::js("{'items':[{'status':'autorizado','numero_pedido':123,'chave_acesso':'4124'},"
                    "{'status':'rejeitado','x_motivo':'Rejeicao simulada'}]}"));
        FiscalMockEmissaoScreen screen(fiscal, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.controller().state().historico.size() == 2; }));
        QVERIFY(!screen.resultCard()->isVisible());
        // Text that is not a number leaves numero_pedido out of the body altogether; it is not
        // sent as 0 or as text.
        test::typeText(screen.orderField(), QStringLiteral("abc"));
        test::click(screen.issueButton());
        QVERIFY(test::waitFor(
            [&] { return fx.server.requestsTo("POST", "/api/fiscal/nfe/mock/emitir").size() == 1; }));
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/nfe/mock/emitir").last().body,
                 QByteArray(R"({"simular_rejeicao":false})"));
        // The first issue has to be over before the next one is started, or the Return key below
        // would arrive while the screen is still busy.
        QVERIFY(test::waitFor(
            [&] { return screen.resultCard()->isVisible() && !screen.controller().state().ocupado; }));
        // The spaces are trimmed before the number is read, so " 123 " is sent as the number 123.
        test::replaceText(screen.orderField(), QStringLiteral(" 123 "));
        test::click(screen.rejectSwitch());
        // Return in the order field has to issue just as the button does.
        test::pressKey(screen.orderField(), Qt::Key_Return);
        QVERIFY(test::waitFor(
            [&] { return fx.server.requestsTo("POST", "/api/fiscal/nfe/mock/emitir").size() == 2; }));
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/nfe/mock/emitir").last().body,
                 QByteArray(R"({"numero_pedido":123,"simular_rejeicao":true})"));
        QVERIFY(test::waitFor([&] { return !screen.controller().state().ocupado; }));
        // The switch keeps its position after an issue; it is not reset between attempts.
        QVERIFY(screen.rejectSwitch()->isChecked());
        // Missing values show as a dash so that the lines keep their places, and the reason
        // follows as the last line.
        QVERIFY(test::findByText<QLabel>(
            &screen, QStringLiteral("Resultado: rejeitado\nChave: —\nProtocolo: —\nRejeicao simulada")));
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("autorizado · pedido 123")));
        QVERIFY(test::findByText<QLabel>(&screen, QStringLiteral("Rejeicao simulada")));
        test::grabToPng(&screen, QStringLiteral("fiscal_mock"));
    }

    void msCertificateChecksInOrder() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        fx.server.onJson("GET", "/api/fiscal/ms/health", 200,
                         R"({"ok":true,"sefaz":false,"mock":true,"port":5052})");
        // The pattern answers the other lists of this screen with no items, while health keeps its
        // own answer, as the label below shows.
        fx.server.onJson("GET", "/api/fiscal/ms/*", 200, R"({"items":[]})");
        fx.server.onJson("POST", "/api/fiscal/ms/certificados", 200,
                         R"({"ok":false,"error":"senha invalida"})");
        fx.server.onJson("POST", "/api/fiscal/ms/numeracao", 200, R"({"ok":true})");
        test::FakeFilePicker picker;
        FiscalMsDevScreen screen(fiscal, &picker, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        // The answer has no tpAmb, yet the label shows tpAmb=2; the other values are taken from
        // the answer.
        QCOMPARE(screen.healthLabel()->text(),
                 QStringLiteral("ok=true sefaz=false mock=true tpAmb=2 port=5052"));
        test::grabToPng(&screen, QStringLiteral("fiscal_ms_dev"));

        // Bad input falls back instead of being refused: an empty series becomes 1 and "abc" as
        // the last number becomes 0, as the body below shows.
        test::replaceText(screen.serieField(), QString());
        test::replaceText(screen.ultimoField(), QStringLiteral("abc"));
        test::click(screen.saveNumButton());
        QVERIFY(test::waitFor(
            [&] { return fdt::snackText(&screen) == QStringLiteral("Numeracao salva no MS."); }));
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/ms/numeracao").first().body,
                 QByteArray(R"({"serie":1,"ultimo_numero":0,"ambiente":2})"));

        // Cancelled: nothing. Empty file, then no password: told in that order.
        test::click(screen.certButton());
        // Gives the cancelled pick time to end before answers is filled for the next click. No
        // message is expected, so there is nothing to wait for.
        QTest::qWait(20);
        // The content is given directly, with an empty path. The password is empty too, so a
        // message about the file shows that the file is checked first.
        picker.answers = {PickedFile{QStringLiteral("a1.pfx"), QString(), QByteArray()}};
        test::click(screen.certButton());
        QVERIFY(test::waitFor(
            [&] { return fdt::snackText(&screen) == QStringLiteral("Nao foi possivel ler o PFX."); }));
        // Now the file has content, which leaves the missing password as the only reason to
        // refuse.
        picker.answers = {PickedFile{QStringLiteral("a1.pfx"), QString(), QByteArray("PFXDATA")}};
        test::click(screen.certButton());
        QVERIFY(test::waitFor(
            [&] { return fdt::snackText(&screen) == QStringLiteral("Informe a senha do certificado."); }));
        QVERIFY(fx.server.requestsTo("POST", "/api/fiscal/ms/certificados").isEmpty());
        QCOMPARE(picker.askedExtensions.last(), QStringList({"pfx", "p12"}));

        // Three spaces count as a password: it is neither trimmed nor taken as empty, and reaches
        // the server exactly as typed.
        test::typeText(screen.senhaField(), QStringLiteral("   "));
        picker.answers = {PickedFile{QStringLiteral("a1.pfx"), QString(), QByteArray("PFXDATA")}};
        test::click(screen.certButton());
        QVERIFY(test::waitFor(
            [&] { return fdt::snackText(&screen) == QStringLiteral("Falha: senha invalida"); }));
        // The seven bytes of PFXDATA become twelve base64 characters, the last two being padding.
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/ms/certificados").first().body,
                 QByteArray(R"({"pfx_base64":"UEZYREFUQQ==","senha":"   "})"));
        QCOMPARE(screen.senhaField()->text(), QStringLiteral("   "));  // kept after a failure
    }

    // A certificate on a slow share: the button says it is reading and the screen answers; the
    // file is sent once it arrives. One past the cap is refused with its size, unsent.
    void msCertificateFromASlowShare() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        fx.server.onJson("GET", "/api/fiscal/ms/health", 200, R"({"ok":true,"sefaz":false,"mock":true})");
        fx.server.onJson("GET", "/api/fiscal/ms/*", 200, R"({"items":[]})");
        fx.server.onJson("POST", "/api/fiscal/ms/certificados", 200, R"({"ok":true})");
        // Stands in for a file whose content arrives late: a read of its path cannot finish until
        // release() supplies the bytes.
        test::SlowPipe pipe;
        QVERIFY(pipe.isValid());
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("grande.pfx"));
        QFile bigFile(big);
        QVERIFY(bigFile.open(QIODevice::WriteOnly));
        // Sets the length without writing the data. 8 * 1024 * 1024 + 1 is 8388609 bytes, one more
        // than the cap, so the boundary itself is tested.
        QVERIFY(bigFile.resize(8LL * 1024 * 1024 + 1));
        bigFile.close();
        test::FakeFilePicker picker;
        // The answers are used in order: the first click gets the slow file, the second the large
        // one. Both carry a path, so the screen has to read them itself.
        picker.answers = {test::FakeFilePicker::onDisk(QStringLiteral("a1.pfx"), pipe.path()),
                          test::FakeFilePicker::onDisk(QStringLiteral("grande.pfx"), big)};
        FiscalMsDevScreen screen(fiscal, &picker, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        // Typed before the pick, because without a password the certificate would be refused and
        // never sent.
        test::typeText(screen.senhaField(), QStringLiteral("segredo"));
        test::click(screen.certButton());
        QVERIFY(test::waitFor(
            [&] { return screen.certButton()->text() == QStringLiteral("Lendo o certificado..."); }));
        // The disabled button keeps a second pick from starting while the first file is still
        // being read.
        QVERIFY(!screen.certButton()->isEnabled());
        test::grabToPng(&screen, QStringLiteral("fiscal_ms_dev_reading_certificate"));
        // Checked while the pipe is still silent. If the file were read in the user interface
        // thread, the loop would hang here.
        QVERIFY(test::eventLoopAnswers());
        QVERIFY(fx.server.requestsTo("POST", "/api/fiscal/ms/certificados").isEmpty());
        pipe.release(QByteArray("PFXDATA"));
        QVERIFY(test::waitFor(
            [&] { return fx.server.requestsTo("POST", "/api/fiscal/ms/certificados").size() == 1; }));
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/ms/certificados").first().body,
                 QByteArray(R"({"pfx_base64":"UEZYREFUQQ==","senha":"segredo"})"));
        // A disabled button ignores clicks, so the second pick has to wait until the button is
        // back.
        QVERIFY(test::waitFor([&] { return screen.certButton()->isEnabled(); }));
        QCOMPARE(screen.certButton()->text(), QStringLiteral("Enviar .pfx / .p12"));
        test::click(screen.certButton());
        QVERIFY(test::waitFor(
            [&] { return fdt::snackText(&screen) == QStringLiteral("O arquivo tem mais de 8 MB."); }));
        // The count stays at the one upload of the small file; the large one was refused on this
        // side.
        QCOMPARE(fx.server.requestsTo("POST", "/api/fiscal/ms/certificados").size(), 1);
    }

    void msQueuedIssueIsFollowedUntilItEnds_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("polls");
        // The first two statuses keep the polling going and "concluido" ends it at the third
        // request. Only then is the access key added to the message.
        QTest::newRow("done at the third poll") << QStringList{"pendente", "processando", "concluido"}
                                                << "Requisicao 77 → concluido\nChave: 4124" << 3;
        // "erro" ends the polling at once, and the status itself is given as the reason.
        QTest::newRow("error") << QStringList{"erro"} << "Falha ao enfileirar a emissão de teste: erro" << 1;
        // After ten polls the screen gives up and reports the last status. The answer contains an
        // access key here too, but the message leaves it out because the request is not finished.
        QTest::newRow("never ends") << QStringList{"pendente"} << "Requisicao 77 → pendente" << 10;
    }
    void msQueuedIssueIsFollowedUntilItEnds() {
        QFETCH(QStringList, statuses);
        QFETCH(QString, snack);
        QFETCH(int, polls);
        // Created before the screen, and handed to the waits below through waitPaced, so that the
        // pauses between polls need not pass in real time.
        test::FakeClock clock;
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        fx.server.onJson("GET", "/api/fiscal/ms/health", 200, R"({"ok":true})");
        fx.server.onJson("GET", "/api/fiscal/ms/*", 200, R"({"items":[]})");
        // The id inside requisicao is what the screen follows: 77 here gives the path polled
        // below.
        fx.server.onJson("POST", "/api/fiscal/ms/requisicoes", 201,
                         R"({"requisicao":{"id":77,"status":"pendente"}})");
        int poll = 0;
        fx.server.on("GET", "/api/fiscal/ms/requisicoes/77", [&](const auto&) {
            // Each poll takes the next status and the last one repeats. With three statuses the
            // indexes are 0, 1, 2, 2 and so on; with one it stays 0. The explicit int makes both
            // arguments of std::min the same type, as size() may be wider.
            const QString status = statuses.value(std::min<int>(poll++, statuses.size() - 1));
            return test::FakeResponse::json(200, "{\"requisicao\":{\"id\":77,\"status\":\"" +
                                                     status.toUtf8() +
                                                     "\"},\"documento\":{\"chave_acesso\":\"4124\"}}");
        });
        test::FakeFilePicker picker;
        FiscalMsDevScreen screen(fiscal, &picker, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitPaced([&] { return !screen.controller().state().carregando; }, clock));
        test::replaceText(screen.serieField(), QStringLiteral("3"));
        test::click(screen.enqueueButton());
        // Disabled as soon as the click returns, before any answer, so that a second click cannot
        // queue the same issue twice.
        QVERIFY(!screen.enqueueButton()->isEnabled());
        QVERIFY(test::waitPaced([&] { return fdt::snackText(&screen) == snack; }, clock));
        // The message appears when the polling has ended, so the count is final and can be
        // compared exactly.
        QCOMPARE(poll, polls);
        // The body is compared byte for byte, so key order and number format matter as well. The
        // series typed above replaces the default, and v_prod is q_com times v_un_com: 10 * 1.5 =
        // 15.0.
        QCOMPARE(
            fx.server.requestsTo("POST", "/api/fiscal/ms/requisicoes").first().body,
            fdt::js("{'tipo_operacao':'emitir_nfe','origem_sistema':'varkendal_erp','payload':{'ambiente':2,"
                    "'serie':3,'itens':[{'c_prod':'TESTE','descricao':'Item mock Fase 2','ncm':'72044900',"
                    "'cfop':'5102','u_com':'KG','q_com':10,'v_un_com':1.5,'v_prod':15.0}]}}"));
        // The button must come back in each row, also after an error or when the polling gives up.
        QVERIFY(test::waitPaced([&] { return screen.enqueueButton()->isEnabled(); }, clock));
    }

    void msQueueWithoutAnIdIsAFailure() {
        test::DataSourceFixture fx;
        fx.signIn();
        FiscalNfeDataSource fiscal(fx.server.baseUrl());
        fdt::DrainIo drain;
        // An unavailable service must not block the screen: loading still ends, and the label says
        // "MS indisponivel".
        fx.server.onJson("GET", "/api/fiscal/ms/health", 503, QByteArray());
        fx.server.onJson("GET", "/api/fiscal/ms/*", 200, R"({"items":[]})");
        // The body has no requisicao and so no id to follow. The screen then reports "sem
        // resposta" and does not pass on the server's own message.
        fx.server.onJson("POST", "/api/fiscal/ms/requisicoes", 500, R"({"message":"fila fora"})");
        test::FakeFilePicker picker;
        FiscalMsDevScreen screen(fiscal, &picker, [] {});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return !screen.controller().state().carregando; }));
        QCOMPARE(screen.healthLabel()->text(), QStringLiteral("MS indisponivel"));
        test::click(screen.enqueueButton());
        QVERIFY(test::waitFor([&] {
            return fdt::snackText(&screen) ==
                   QStringLiteral("Falha ao enfileirar a emissão de teste: sem resposta");
        }));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the output of moc is included at the end, where
// the class is already complete.
VK_TEST_CLASS(FiscalDevScreensTest)
#include "test_fiscal_dev_screens.moc"
