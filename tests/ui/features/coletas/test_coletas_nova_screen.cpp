/*
 * Drives the five-step wizard that registers a collection, from truck to photos, against a fake
 * HTTP server and a clock moved by hand. A Tela registers the server's answers, shows the screen
 * and waits for its first load; ateMateriais then walks it up to the materials step. Tests act by
 * clicks and keys or straight through the controller, and check the state, the widgets and the
 * requests the server recorded. A check that fails inside a helper leaves the helper alone, so
 * tests look at currentTestFailed after ateMateriais. Results that arrive later are polled with
 * waitFor.
 */
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "platform/file_picker.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/features/coletas/widgets/coletas_cards.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/coletas_test_env.h"
#include "support/fake_clock.h"
#include "support/fake_device_position.h"
#include "support/fake_file_picker.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/slow_pipe.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace coletas_nova_screen_test_detail {

// Lets JSON be written without escapes: {'ok':true} becomes {"ok":true}. Every single quote is
// replaced, so a payload text cannot hold an apostrophe.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The two trucks differ in shape: the first has a rotulo, the second a modelo and no rotulo. Plate
// ABC1D23 is the one the search "abc1" in ateMateriais is meant to find.
const char* const kVeiculos =
    "{'items':[{'id':4,'rotulo':'Caminhão 4','placa':'ABC1D23'},{'id':7,'placa':'QWE4R56','modelo':'VW "
    "24.280'}]}";
// Two names begin with "Cobre m" and one does not, so typing "cobre m" has to offer both Cobre
// misto and Cobre mel.
const char* const kMateriais =
    "{'items':[{'id':10,'nome':'Cobre misto'},{'id':11,'nome':'Alumínio panela'},{'id':12,'nome':'Cobre "
    "mel'}]}";

// Searches the application's top-level windows, so the caller needs no parent. The result is null
// while no dialog is visible, which lets waitFor poll it for the opening as well as the closing.
VarkenDialog* shownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The wizard's screen on the fake collections server, with a position, a gallery and virtual time.
struct Tela {
    // The answers, the picker and the photo are set up before the screen is built, because the
    // screen asks for trucks and materials as it starts. A test can still replace an answer after
    // construction, as the "server down" row does for the creation of the operation.
    Tela(int largura, int altura) {
        env.signIn();
        env.server.onJson("GET", "/api/coletas/veiculos", 200, js(kVeiculos));
        env.server.onJson("GET", "/api/coletas/materiais", 200, js(kMateriais));
        env.server.onJson("POST", "/api/coletas/checklist", 200, js("{'ok':true}"));
        env.server.onJson("POST", "/api/coletas/operacoes", 200,
                          js("{'operacao':{'id':55,'codigo_operacao':'COL-55'}}"));
        env.server.onJson("PATCH", "/api/coletas/operacoes/55", 200, js("{'operacao':{'id':55}}"));
        env.server.onJson("POST", "/api/coletas/operacoes/55/cancelar", 200, js("{'operacao':{'id':55}}"));
        // Each new item takes the next id: the counter starts at 900, so the first item is 901 and
        // the second 902. The wizard test relies on this when it expects the edit at /itens/901
        // and the delete at /itens/902. The handler holds this, so the object has to stay at one
        // address.
        env.server.on("POST", "/api/coletas/operacoes/55/itens", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200,
                                            js("{'item':{'id':") + QByteArray::number(++proximoItem) + "}}");
        });
        // The star takes the place of the item id, so the edit of 901 and the delete of 902 need
        // no answers of their own.
        env.server.onJson("PATCH", "/api/coletas/operacoes/55/itens/*", 200, js("{'item':{'id':901}}"));
        env.server.onJson("DELETE", "/api/coletas/operacoes/55/itens/*", 200, js("{'ok':true}"));
        env.server.onJson("POST", "/api/coletas/operacoes/55/imagens", 200, js("{'imagem':{'id':1}}"));
        env.server.onJson("POST", "/api/coletas/gps/batch", 200, js("{'status':'ok'}"));
        FilePicker::setInstance(&picker);
        foto = env.home.file(QStringLiteral("carga.png"));
        // A flat colour makes the picture recognisable by a single pixel: the slow share test
        // compares the centre of the tile with this same 0x55, 0x88, 0x33.
        QImage img(320, 200, QImage::Format_RGB32);
        img.fill(QColor(0x55, 0x88, 0x33));
        img.save(foto);
        // The close callback turns its bool into 1 or 0, so fechou still at -1 means the screen
        // has not asked to close.
        screen = std::make_unique<ColetasNovaScreen>(
            [this](bool r) { fechou = r ? 1 : 0; },
            [] { return std::optional<QString>(QStringLiteral("Rui")); }, env.api());
        screen->resize(largura, altura);
        screen->show();
        // The truck search needs the loaded list, so no test acts before loading has ended.
        QVERIFY(test::waitFor([this] { return !c().state().loading; }));
    }
    // The order matters. Dialogs and the sheet over the screen go first, then pending file work
    // gets time to end, and the screen is destroyed while the picker is still installed. Taking
    // the picker out earlier would leave a living screen without it. A wait that times out here is
    // not reported as a failure.
    ~Tela() {
        test::closeVisibleDialogs();
        if (BottomSheet* s = BottomSheet::openOver(screen.get())) s->dismiss();
        test::waitFor([] { return PendingIo::count() == 0; });
        screen.reset();
        FilePicker::setInstance(nullptr);
    }
    ColetasNovaController& c() const { return screen->controller(); }
    // Finds a widget by its object name among the shown ones and gives null otherwise, so the same
    // call serves to check that something is absent. Look it up again after a change of step
    // rather than keep the pointer.
    template <class W = QWidget>
    W* shown(const char* name) const {
        return test::findShownByName<W>(screen.get(), QString::fromLatin1(name));
    }
    // All suggestions share one object name, so the accessible name tells them apart. Hidden
    // buttons are skipped, and null means the material is not on offer.
    QPushButton* sugestao(const QString& nome) const {
        for (QPushButton* b : screen->findChildren<QPushButton*>(QStringLiteral("coletasSugestao")))
            if (b->isVisibleTo(screen.get()) && b->accessibleName() == nome) return b;
        return nullptr;
    }
    // Without an open sheet the list is empty, so waiting for a size of 2 waits for the sheet to
    // open and to fill.
    QStringList sheetTitulos() const {
        QStringList out;
        if (BottomSheet* s = BottomSheet::openOver(screen.get()))
            for (QLabel* l : s->findChildren<QLabel*>(QStringLiteral("coletaItemTitulo")))
                if (l->isVisibleTo(s)) out << l->text();
        return out;
    }
    // The cards are the sheet's own widgets and may go when its list changes, so the tests fetch
    // them anew after an edit or a delete.
    QList<ColetaItemCard*> sheetCards() const {
        QList<ColetaItemCard*> out;
        if (BottomSheet* s = BottomSheet::openOver(screen.get()))
            for (ColetaItemCard* card : s->findChildren<ColetaItemCard*>())
                if (card->isVisibleTo(s)) out << card;
        return out;
    }
    QPushButton* findChildSheetFotos() const {
        BottomSheet* s = BottomSheet::openOver(screen.get());
        return s ? s->findChild<QPushButton*>(QStringLiteral("coletasSheetFotos")) : nullptr;
    }
    // Counts the requests recorded so far for one method and path. Zero is a useful answer too: it
    // proves that nothing was sent.
    int pedidos(const QString& method, const QString& path) const {
        return int(env.server.requestsTo(method, path).size());
    }
    void shot(const QString& name) { test::grabToPng(screen.get(), name); }

    // The road up to the materials step, by clicks and keys.
    void ateMateriais() {
        test::typeText(shown<QLineEdit>("coletasBuscaVeiculo"), QStringLiteral("abc1"));
        QVERIFY(test::waitFor([this] {
            return screen->findChildren<QPushButton*>(QStringLiteral("coletasVeiculo")).size() >= 1 &&
                   shown<QPushButton>("coletasVeiculo");
        }));
        test::click(shown<QPushButton>("coletasVeiculo"));
        QCOMPARE(c().state().step, 1);
        // The six boxes are named by prefix and key, such as coletasCheck_cnh. The temporary byte
        // array lives to the end of the full expression, so its pointer is still good inside
        // shown.
        for (const char* k : {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor"})
            test::click(shown<QCheckBox>(QByteArray(QByteArray("coletasCheck_") + k).constData()));
        test::click(shown<QPushButton>("coletasContinuarCliente"));
        QVERIFY(test::waitFor([this] { return c().state().step == 2; }));
        test::typeText(shown<QLineEdit>("coletasCliente"), QStringLiteral("Ferro Velho Silva"));
        test::click(shown<QPushButton>("coletasCriar"));
        // This step is reached even when the creation request is dropped; the operation then
        // simply has no id.
        QVERIFY(test::waitFor([this] { return c().state().step == 3; }));
    }

    // Members are destroyed from the last to the first, so the screen, declared last, never
    // outlives the clock, server, position and picker it works with.
    test::FakeClock clock;
    test::ColetasTestEnv env;
    test::FakeDevicePosition gps;
    test::FakeFilePicker picker;
    QString foto;
    int proximoItem = 900;
    int fechou = -1;
    std::unique_ptr<ColetasNovaScreen> screen;
};

// The picture is saved before the check, so a failing step leaves an image to look at. A text may
// be both faint and cut, hence the removal of duplicates. A failure returns from this helper only,
// and the caller goes on unless it checks.
void expectReadsWell(QWidget* screen, const QString& name) {
    // A step's new texts are laid out on the next turns of the event loop, later under load;
    // a label cut for good still fails below.
    test::waitFor([screen] { return test::cutLabels(screen).isEmpty(); });
    test::grabToPng(screen, name);
    QStringList faults = test::lowContrastTexts(screen) + test::cutLabels(screen);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
}

}  // namespace coletas_nova_screen_test_detail

namespace cns = coletas_nova_screen_test_detail;

class ColetasNovaScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after each row, also one that stopped halfway, so a dialog left open cannot be picked
    // up by shownDialog in the next test.
    void cleanup() { test::closeVisibleDialogs(); }

    // The whole road against the fake server: truck, checks, client, a catalogue line and a
    // mixed batch, one edited and one deleted, a gallery photo and the finish.
    void aDriverWalksTheWholeWizard_data() {
        QTest::addColumn<bool>("servidor");
        QTest::newRow("server") << true;
        QTest::newRow("server down") << false;
    }
    void aDriverWalksTheWholeWizard() {
        QFETCH(bool, servidor);
        cns::Tela t(1366, 768);
        // Replaces the constructor's answer for this one route, and the connection ends without a
        // reply. The other routes still answer, so the absence of item requests checked at the end
        // comes from the wizard and not from a dead server.
        if (!servidor)
            t.env.server.on("POST", "/api/coletas/operacoes", [](const test::RecordedRequest&) {
                test::FakeResponse r;
                r.dropConnection = true;
                return r;
            });
        t.ateMateriais();
        if (QTest::currentTestFailed()) return;
        // With a reply the operation has id 55; without one it has none, and the rest of the road
        // runs on local data.
        QCOMPARE(t.c().state().operacaoId.has_value(), servidor);
        if (servidor)
            QVERIFY(JsonObject::parse(t.env.server.requestsTo("POST", "/api/coletas/operacoes").last().body)
                        .contains("latitude"));

        // A catalogue line: a partial name, its suggestion, a weight and Enter.
        QLineEdit* material = t.shown<QLineEdit>("coletasMaterial");
        QVERIFY(material && material->hasFocus());
        test::typeText(material, QStringLiteral("cobre m"));
        // "cobre m" fits two of the three materials, so both suggestions have to be there before
        // one is chosen.
        QVERIFY(test::waitFor([&] { return t.sugestao(QStringLiteral("Cobre misto")); }));
        QVERIFY(t.sugestao(QStringLiteral("Cobre mel")));
        // A suggestion Tab reaches shows its ring beside the tint.
        QString ring;
        // The ratio is measured to one: 3.0 passes and 2.9 fails, with the ratio and the text put
        // in ring printed in the message.
        const double contraste = test::focusRingOf(t.sugestao(QStringLiteral("Cobre mel")), &ring);
        QVERIFY2(contraste >= 3.0, qPrintable(QStringLiteral("%1:1 (%2)").arg(contraste).arg(ring)));
        t.sugestao(QStringLiteral("Cobre mel"))->setFocus(Qt::TabFocusReason);
        test::grabToPng(t.screen.get(), QStringLiteral("coletas_sugestao_em_foco"));
        // Focus goes back to the material field before the click, so the check below proves that
        // choosing a suggestion is what moves it to the weight.
        material->setFocus(Qt::TabFocusReason);
        test::click(t.sugestao(QStringLiteral("Cobre misto")));
        QCOMPARE(material->text(), QStringLiteral("Cobre misto"));
        QLineEdit* peso = t.shown<QLineEdit>("coletasPeso");
        QVERIFY(peso->hasFocus());
        // The weight is typed with a decimal comma, and Return in this field confirms the line
        // without touching the button.
        test::typeText(peso, QStringLiteral("12,5"));
        test::pressKey(peso, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return t.c().state().itens.size() == 1; }));
        // The flash card goes away with the virtual clock, so it stays for the checks and the
        // picture however slow the machine is.
        QVERIFY(test::waitFor([&] { return t.shown("coletaFlashCard"); }));
        QCOMPARE(t.shown<QLabel>("coletaFlashTitulo")->text(), QStringLiteral("COBRE MISTO"));
        QCOMPARE(t.shown<QLabel>("coletaFlashDetalhe")->text(), QStringLiteral("Qtd: 12,5 kg"));
        t.shot(QStringLiteral("coletas_nova_flash"));

        // A mixed batch.
        test::click(t.shown<QPushButton>("coletasChipLote"));
        QPlainTextEdit* descricao = t.shown<QPlainTextEdit>("coletasDescricaoLote");
        QVERIFY(descricao);
        test::typeText(descricao, QStringLiteral("Latas e ferro fino"));
        test::typeText(t.shown<QLineEdit>("coletasPeso"), QStringLiteral("3"));
        test::click(t.shown<QPushButton>("coletasConfirmarItem"));
        QVERIFY(test::waitFor([&] { return t.c().state().itens.size() == 2; }));
        // Moving the clock by the full flash time ends the card without a real wait. The badge and
        // total below cover both lines: 12,5 + 3 = 15,5 kg.
        t.clock.advance(ColetasNovaController::kFlashMs);
        QVERIFY(test::waitFor([&] { return !t.shown("coletaFlashCard"); }));
        QCOMPARE(t.shown<QLabel>("coletasItensBadge")->text(), QStringLiteral("2 itens"));
        QCOMPARE(t.shown<QLabel>("coletasItensTotal")->text(), QStringLiteral("Total: 15,5 kg"));

        // The sheet: edit the first line, then delete the batch.
        test::click(t.shown<QPushButton>("coletasItensBar"));
        QVERIFY(test::waitFor([&] { return t.sheetTitulos().size() == 2; }));
        QCOMPARE(t.sheetTitulos(), (QStringList{"COBRE MISTO", "LOTE MISTO"}));
        t.shot(QStringLiteral("coletas_nova_sheet"));
        // Editing closes the sheet and loads the line into the form. Index 0 is the copper line,
        // since the sheet keeps the order in which lines were added.
        test::click(t.sheetCards().first()->editar());
        QVERIFY(test::waitFor([&] { return !BottomSheet::openOver(t.screen.get()); }));
        QCOMPARE(t.c().state().editIndex, 0);
        QCOMPARE(t.shown<QLineEdit>("coletasPeso")->text(), QStringLiteral("12,5"));
        QVERIFY(t.shown<QPushButton>("coletasEditando"));
        test::replaceText(t.shown<QLineEdit>("coletasPeso"), QStringLiteral("14"));
        QCOMPARE(t.shown<QPushButton>("coletasConfirmarItem")->text(), QStringLiteral("Salvar item"));
        test::click(t.shown<QPushButton>("coletasConfirmarItem"));
        // Both conditions are needed: the edit has been closed and its save has ended, so the
        // weight read next is the final one.
        QVERIFY(test::waitFor([&] { return !t.c().state().editIndex && !t.c().state().saving; }));
        QCOMPARE(t.c().state().itens.first().pesoEstimadoKg, 14.0);
        test::click(t.shown<QPushButton>("coletasItensBar"));
        QVERIFY(test::waitFor([&] { return t.sheetCards().size() == 2; }));
        // Card 1 is the mixed batch. Waiting for the exact list of titles shows that the right
        // line went, which a count alone would not.
        test::click(t.sheetCards().at(1)->excluir());
        QVERIFY(test::waitFor([&] { return t.sheetTitulos() == QStringList{"COBRE MISTO"}; }));
        test::click(t.findChildSheetFotos());
        QVERIFY(test::waitFor([&] { return t.c().state().step == 4; }));

        // A gallery photo and the finish.
        t.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("carga.png"), t.foto);
        test::click(t.shown<QPushButton>("coletasGaleria"));
        QVERIFY(test::waitFor([&] { return t.shown("coletasFotoMiniatura"); }));
        t.shot(QStringLiteral("coletas_nova_fotos"));
        test::click(t.shown<QPushButton>("coletasFinalizar"));
        QVERIFY(test::waitFor([&] { return t.fechou == 1; }));

        // Online, each action left its own request: two creations, one edit of 901 and one delete
        // of 902. The photo is registered by its path on disk, the last change of the operation
        // sets its status, and nothing stays in the offline queue.
        if (servidor) {
            QCOMPARE(t.pedidos("POST", "/api/coletas/operacoes/55/itens"), 2);
            QCOMPARE(t.pedidos("PATCH", "/api/coletas/operacoes/55/itens/901"), 1);
            QCOMPARE(t.pedidos("DELETE", "/api/coletas/operacoes/55/itens/902"), 1);
            const QList<test::RecordedRequest> imagens =
                t.env.server.requestsTo("POST", "/api/coletas/operacoes/55/imagens");
            QCOMPARE(imagens.size(), 1);
            QCOMPARE(JsonObject::parse(imagens.first().body).text("caminho_arquivo"), t.foto);
            QCOMPARE(
                JsonObject::parse(t.env.server.requestsTo("PATCH", "/api/coletas/operacoes/55").last().body)
                    .text("status"),
                QStringLiteral("REGISTRADA"));
            const QList<test::RecordedRequest> gps =
                t.env.server.requestsTo("POST", "/api/coletas/gps/batch");
            QCOMPARE(gps.size(), 1);
            QCOMPARE(JsonObject::parse(gps.first().body).list("pontos").size(), 1);
            QCOMPARE(test::await(ColetasOfflineQueue::count()), 0);
        } else {
            // Offline, the queue holds one entry with the end result and not the steps: the batch
            // added and deleted leaves no trace, so one line of 14 kg remains, with the photo's
            // path and the final status.
            const QList<JsonObject> fila = test::await(ColetasOfflineQueue::list());
            QCOMPARE(fila.size(), 1);
            const JsonObject p = fila.first().object("payload");
            QCOMPARE(p.text("status"), QStringLiteral("REGISTRADA"));
            QCOMPARE(p.list("itens").size(), 1);
            QCOMPARE(p.list("itens").first().number("peso_estimado_kg"), 14.0);
            QCOMPARE(p.variant("fotos_paths").toList(), QVariantList{t.foto});
            QCOMPARE(t.pedidos("POST", "/api/coletas/operacoes/55/itens"), 0);
        }
    }

    void theBackArrowTitlesAndAppBarActions() {
        cns::Tela t(1366, 768);
        auto* titulo = t.shown<QLabel>("coletasNovaTitulo");
        QCOMPARE(titulo->text(), QStringLiteral("1/5 Caminhão"));
        // No operation exists at the first step, so there is nothing to cancel yet; the action
        // appears once it has been created.
        QVERIFY(!t.shown("coletasNovaCancelar"));
        t.ateMateriais();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(titulo->text(), QStringLiteral("4/5 Materiais da carga"));
        QVERIFY(t.shown("coletasNovaCancelar") && t.shown("coletasNovaTrocarCliente"));
        // After the creation the arrow no longer goes back a step: the wizard stays at 3 and
        // explains why in a snack bar.
        test::click(t.shown<QToolButton>("coletasNovaVoltar"));
        QCOMPARE(t.c().state().step, 3);
        QCOMPARE(SnackBar::current(t.screen.get())->text(),
                 QStringLiteral("Coleta já criada. Finalize ou adicione itens/fotos."));
        // No line has been added at this point, and the way to the photos is disabled in the head.
        QVERIFY(!t.shown<QToolButton>("coletasHeadFotos")->isEnabled());

        // "Cancelar coleta" from the app bar, confirmed in its dialog.
        test::click(t.shown<QToolButton>("coletasNovaCancelar"));
        QVERIFY(test::waitFor([] { return cns::shownDialog(); }));
        VarkenDialog* d = cns::shownDialog();
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Cancelar coleta?"));
        // COL-55 comes from the server's reply to the creation, so the text proves that the code
        // was kept.
        QCOMPARE(d->messageLabel()->text(),
                 QStringLiteral("A coleta COL-55 será cancelada. Itens não entram em estoque."));
        test::click(d->actionButton(QStringLiteral("Cancelar coleta")));
        // A cancelled collection closes the screen with true, just as a finished one does.
        QVERIFY(test::waitFor([&] { return t.fechou == 1; }));
        QCOMPARE(t.pedidos("POST", "/api/coletas/operacoes/55/cancelar"), 1);
    }

    void theClientChangeDialogAnswersFromTheKeyboard() {
        cns::Tela t(1366, 768);
        t.ateMateriais();
        if (QTest::currentTestFailed()) return;
        test::click(t.shown<QPushButton>("coletasHeadCliente"));
        QVERIFY(test::waitFor([] { return cns::shownDialog(); }));
        // The field opens with the current name, so it is replaced as a whole before Return
        // confirms the dialog.
        auto* campo = cns::shownDialog()->findChild<QLineEdit*>(QStringLiteral("coletasTrocarClienteCampo"));
        QCOMPARE(campo->text(), QStringLiteral("Ferro Velho Silva"));
        test::replaceText(campo, QStringLiteral("Metais Sul"));
        test::pressKey(campo, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return t.c().state().clienteNome == QStringLiteral("Metais Sul"); }));
        QCOMPARE(JsonObject::parse(t.env.server.requestsTo("PATCH", "/api/coletas/operacoes/55").last().body)
                     .text("cliente_nome"),
                 QStringLiteral("Metais Sul"));
        // The label is looked up on each poll, so the wait also holds if the summary is rebuilt
        // and the label is absent for a moment.
        QVERIFY(test::waitFor([&] {
            auto* nome = t.shown<QLabel>("coletaResumoCliente");
            return nome && nome->text() == QStringLiteral("Metais Sul");
        }));
    }

    void theKeyboardHeadAndTheFinishWithNothing() {
        cns::Tela t(390, 844);
        t.ateMateriais();
        if (QTest::currentTestFailed()) return;
        // An inset of 300 plays the on-screen keyboard on a narrow window: the head shrinks to the
        // compact summary and the client and photo actions leave. Setting it back to 0 has to
        // restore the full card.
        t.screen->setBottomInset(300);
        QVERIFY(test::waitFor([&] { return t.shown("coletaResumoCompacto"); }));
        QVERIFY(!t.shown("coletasHeadCliente"));
        QVERIFY(t.shown("coletasRodapeCancelar"));
        QVERIFY(!t.shown("coletasFotosCarga"));
        t.shot(QStringLiteral("coletas_nova_teclado"));
        t.screen->setBottomInset(0);
        QVERIFY(test::waitFor([&] { return t.shown("coletaResumoCard"); }));
        QVERIFY(t.shown("coletasHeadCliente"));
        // Goes through the controller to reach the photos with no line added, which is the case
        // the dialog asks about.
        t.c().irParaFotos();
        test::click(t.shown<QPushButton>("coletasFinalizar"));
        QVERIFY(test::waitFor([] { return cns::shownDialog(); }));
        QCOMPARE(cns::shownDialog()->titleLabel()->text(), QStringLiteral("Finalizar sem itens?"));
        test::click(cns::shownDialog()->actionButton(QStringLiteral("Voltar")));
        QVERIFY(test::waitFor([] { return !cns::shownDialog(); }));
        // "Voltar" must undo nothing and send nothing: no save is running, the close callback was
        // not called and no change of status reached the server.
        QVERIFY(!t.c().state().saving);
        QCOMPARE(t.fechou, -1);
        QCOMPARE(t.pedidos("PATCH", "/api/coletas/operacoes/55"), 0);
    }

    // Every step in both looks, on a desktop and on a phone-sized window.
    void eachStepReadsWell_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        // Gives four rows, light and dark at 1366x768 and at 360x740. The plain C string goes into
        // a QString column, which QTest converts itself.
        for (const char* look : {"light", "dark"}) {
            QTest::newRow(QByteArray(QByteArray(look) + " 1366").constData()) << look << 1366 << 768;
            QTest::newRow(QByteArray(QByteArray(look) + " 360").constData()) << look << 360 << 740;
        }
    }
    void eachStepReadsWell() {
        QFETCH(QString, look);
        QFETCH(int, largura);
        QFETCH(int, altura);
        test::ScopedAppLook scoped;
        // The look is applied before the screen is built, so its widgets start out in it.
        test::applyLook(look);
        cns::Tela t(largura, altura);
        const QString sufixo = QStringLiteral("_%1_%2").arg(look).arg(largura);
        // No check for failure follows these calls, so a step that reads badly is recorded and the
        // walk goes on to the next one.
        cns::expectReadsWell(t.screen.get(), QStringLiteral("coletas_nova_1") + sufixo);
        t.c().selecionarVeiculo(t.c().state().veiculos.first());
        cns::expectReadsWell(t.screen.get(), QStringLiteral("coletas_nova_2") + sufixo);
        for (const char* k : {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor"})
            t.c().setCheck(QString::fromLatin1(k), true);
        test::await(t.c().avancarChecklist());
        cns::expectReadsWell(t.screen.get(), QStringLiteral("coletas_nova_3") + sufixo);
        // A long name puts the labels under strain, above all at 360 pixels.
        t.c().setClienteTexto(QStringLiteral("Ferro Velho Silva Comércio de Sucatas"));
        test::await(t.c().criarComCliente());
        // The partial name brings up the suggestions, so they are part of what is checked. The
        // text goes in through the controller, and one turn of the event loop lets the widgets
        // catch up.
        t.c().setMaterialTexto(QStringLiteral("Cobre"));
        QApplication::processEvents();
        cns::expectReadsWell(t.screen.get(), QStringLiteral("coletas_nova_4") + sufixo);
        t.c().setMaterialTexto(QStringLiteral("Cobre misto"));
        t.c().setPesoTexto(QStringLiteral("1234,5"));
        test::await(t.c().confirmarItemForm());
        cns::expectReadsWell(t.screen.get(), QStringLiteral("coletas_nova_4flash") + sufixo);
        // The head's confirm button, filled with the accent, shows a ring the keys can find.
        if (largura > 900) {
            auto* confirmar = t.shown<QToolButton>("coletasHeadConfirmar");
            QVERIFY(confirmar && confirmar->isEnabled());
            QString ring;
            const double contraste = test::focusRingOf(confirmar, &ring);
            QVERIFY2(contraste >= 3.0, qPrintable(QStringLiteral("%1:1 (%2)").arg(contraste).arg(ring)));
        }
        test::click(t.shown<QPushButton>("coletasItensBar"));
        QVERIFY(test::waitFor([&] { return t.sheetCards().size() == 1; }));
        // The sheet is checked as a root of its own, while it is still open, and dismissed
        // afterwards so that it does not cover the photos step.
        cns::expectReadsWell(BottomSheet::openOver(t.screen.get()),
                             QStringLiteral("coletas_nova_4sheet") + sufixo);
        BottomSheet::openOver(t.screen.get())->dismiss();
        t.c().irParaFotos();
        t.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("carga.png"), t.foto);
        test::await(t.c().pickFoto(ColetasNovaController::Origem::galeria));
        cns::expectReadsWell(t.screen.get(), QStringLiteral("coletas_nova_5") + sufixo);
    }

    // A photo on a slow share: its tile is there at once, the screen goes on answering, and the
    // picture is drawn in it once the file has come.
    void aPhotoOnASlowShareIsDrawnWhenItArrives() {
        cns::Tela t(1366, 768);
        test::SlowPipe pipe;  // after the screen: gone first, so no read is left waiting
        QVERIFY(pipe.isValid());
        t.ateMateriais();
        if (QTest::currentTestFailed()) return;
        t.c().irParaFotos();
        // The picker hands over the path of a pipe with nothing written to it, so reading the
        // photo has to wait until the test releases the bytes.
        t.picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("na_rede.png"), pipe.path());
        test::await(t.c().pickFoto(ColetasNovaController::Origem::galeria));
        QLabel* tile = nullptr;
        QVERIFY(test::waitFor([&] { return (tile = t.shown<QLabel>("coletasFotoMiniatura")) != nullptr; }));
        const QColor photo(0x55, 0x88, 0x33);
        // Reads the tile's middle pixel at the time of the call, so tile must be set first. An
        // empty pixmap gives an invalid colour, which also differs from the photo's.
        const auto centre = [&] {
            const QImage shown = tile->pixmap().toImage();
            return shown.pixelColor(shown.width() / 2, shown.height() / 2);
        };
        // Both checks have to come before the release: the event loop answers while the file is
        // still on its way, and the tile does not show the picture yet.
        QVERIFY(test::eventLoopAnswers());
        QVERIFY(centre() != photo);
        QFile file(t.foto);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole PNG is handed over at once. Its single colour survives scaling, so the centre
        // pixel can be compared exactly.
        pipe.release(file.readAll());
        QVERIFY(test::waitFor([&] { return centre() == photo; }));
        t.shot(QStringLiteral("coletas_nova_foto_lida"));
    }
};

// The class has Q_OBJECT inside a .cpp, so its .moc is included after it.
VK_TEST_CLASS(ColetasNovaScreenTest)
#include "test_coletas_nova_screen.moc"
