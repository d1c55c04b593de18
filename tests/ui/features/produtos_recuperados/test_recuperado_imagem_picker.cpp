/*
 * Drives the picture picker for recovered products from the origin dialog to the chosen result,
 * and through the product form to the upload, with local fake servers in place of the network.
 * Each test builds its own Loja, which holds the signed-in fixture, the fake thumbnail host, the
 * picture loader and the controller behind the search callbacks. A test opens the origin sheet,
 * clicks through real widgets found by object name, and then reads the answer from Loja or the
 * requests the servers recorded. Dialogs, replies and tasks all finish through the event loop, so
 * steps are joined by waits on a visible condition. One test skips the dialogs and works on the
 * search widget alone, to check its loading, failed and empty states.
 */
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/recuperado_imagem_picker.h"
#include "presentation/features/produtos_recuperados/view/recuperados_catalogo_tab.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/png_tile.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_recuperado_imagem_picker_detail {

// Lets JSON be written in C++ literals without escaped quotes: {'id':42} becomes {"id":42}. Every
// apostrophe is replaced, so a value that contains one would end its JSON string early.
QByteArray js(const QString& text) {
    return text.toUtf8().replace('\'', '"');
}

// Three results: one without an id (not choosable), one without a thumbnail, one complete.
QByteArray resultados(const QString& thumbs) {
    // The order fixes the tile numbers the tests use: tile(0) has no id, tile(1) is ov-2 without a
    // thumbnail, tile(2) is ov-3 with both. Both %1 marks take the same base URL, so a.png and
    // c.png are asked of the same host.
    return js(QStringLiteral("{'results':[{'url':'https://img.example/a.jpg','thumbnail':'%1/t/a.png'},"
                             "{'id':'ov-2','url':'https://img.example/b.jpg','title':'Sucata de cobre',"
                             "'license':'CC BY 2.0'},"
                             "{'id':'ov-3','url':'https://img.example/c.jpg','thumbnail':'%1/t/c.png',"
                             "'title':'Lingote','license':'CC BY-SA 4.0 International'}]}")
                  .arg(thumbs));
}

// Made for polling: it gives null until a dialog with that object name is on screen, so a waitFor
// lambda can assign the result and test it in one expression. Hidden dialogs are passed over,
// because a closed one may still exist until its deferred deletion.
VarkenDialog* dialogNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible() && d->objectName() == name)
            return d;
    return nullptr;
}

// Gives an empty string when no bar is showing, so isEmpty() serves as the check that the user was
// told nothing.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// The company server (searches, product saves, uploads) and another host for the thumbnails,
// with the program's own picture loader (which holds the session).
struct Loja {
    // Routes are set before any widget exists, so the first request a test causes already has its
    // answer. The body may use fx, thumbs and the other members freely, since all of them are
    // constructed before it runs.
    Loja() {
        fx.signIn();
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/openverse/search", 200,
                         resultados(thumbs.baseUrl()));
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/wikimedia/search", 200,
                         js(QStringLiteral("{'results':[]}")));
        fx.server.onJson("GET", "/api/produtos-recuperados", 200, "[]");
        fx.server.onJson("POST", "/api/produtos-recuperados/upsert", 200, js(QStringLiteral("{'id':42}")));
        fx.server.onJson("POST", "/api/produtos-recuperados/imagem", 200, js(QStringLiteral("{'ok':true}")));
        // The bytes are captured by value in the handler below, which is called long after this
        // constructor has returned.
        const QByteArray png = test::pngTile(QColor(0xb87333));
        thumbs.on("GET", "/t/a.png", [png](const RecordedRequest&) {
            return FakeResponse{200, png, "image/png"};
        });
        // The thumbnail of ov-3 exists in the search answer but not on the host, which gives
        // tile(2) its broken picture.
        thumbs.on("GET", "/t/c.png", [](const RecordedRequest&) {
            return FakeResponse{404, "{}", "application/json"};
        });
        SalesLocalDataSource* ds = fx.dataSource.get();
        // The loader is the one that can attach the session. With a plain fetch, the later check
        // that the thumbnail host receives no session header would prove nothing.
        images = std::make_unique<NetworkImageLoader>(NetworkImageLoader::authenticatedFetch(ds));
        // The loader is reached through a global instance that does not own it; images keeps it
        // alive, and the destructor must clear the pointer before images goes.
        NetworkImageLoader::setInstance(images.get());
        host.resize(900, 700);
        host.show();
    }
    // The order matters: first the global loader is unset, then the wait lets running requests end
    // while the servers, controller and data source still exist. Members are destroyed only after
    // this body, so work still pending then would reach into freed objects.
    ~Loja() {
        NetworkImageLoader::setInstance(nullptr);
        test::waitFor([] { return PendingIo::count() == 0; });
    }

    // The callbacks hold plain pointers to the controller and picker inside this Loja, so neither
    // the returned struct nor a widget that copied it may be used after the Loja is gone.
    RecuperadoImagemServices services() {
        RecuperadoImagemServices s;
        ProdutosRecuperadosController* p = &produtos;
        s.searchOpenverse = [p](QString t) { return p->searchOpenverse(std::move(t)); };
        s.searchWikimedia = [p](QString t) { return p->searchWikimedia(std::move(t)); };
        test::FakeFilePicker* f = &picker;
        s.arquivoLocal = [f](QWidget* context) {
            return recuperado_imagem::selecionarArquivoLocal(context, f);
        };
        return s;
    }

    // Opens "Origem da imagem" over the host; the answer lands in escolha.
    void abrir(const QString& consulta) {
        // The lambda captures nothing on purpose. Coroutine parameters are kept in the coroutine
        // frame, while captures live in the lambda object, which is destroyed when abrir returns,
        // long before the sheet answers.
        auto correr = [](Loja* self,
                         QCoro::Task<std::optional<RecuperadoImagemSelecao>> t) -> QCoro::Task<void> {
            // The answer is stored before pronto is set, so a test that has seen pronto can read
            // escolha at once.
            self->escolha = co_await std::move(t);
            self->pronto = true;
        };
        vk::spawn(correr(this, showRecuperadoImagemOrigemSheet(&host, consulta, services())));
    }

    // Members are built from top to bottom and destroyed in reverse, so the clock is there before
    // the fixture and outlasts everything below it.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    test::FakeApiServer thumbs;
    std::unique_ptr<NetworkImageLoader> images;
    test::FakeFilePicker picker;
    // Takes a reference into fx, so it must stay declared below it.
    ProdutosRecuperadosController produtos{*fx.dataSource};
    QWidget host;
    // Separates "not answered yet" from "answered with nothing": after a cancel pronto is true and
    // escolha is empty, while before any answer escolha is empty as well.
    bool pronto = false;
    std::optional<RecuperadoImagemSelecao> escolha;
};

// Passes null through, so it can be given the result of dialogNamed directly.
RecuperadoImagemBusca* busca(VarkenDialog* d) {
    return d ? d->findChild<RecuperadoImagemBusca*>() : nullptr;
}

}  // namespace test_recuperado_imagem_picker_detail

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share no state of their own, but top-level widgets belong to
// the application, hence the cleanup between them.
class RecuperadoImagemPickerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after every test and every data row. A failing QVERIFY returns from the test at once
    // and can leave a dialog open, which dialogNamed would then find in the next test. deleteLater
    // keeps widgets alive while the list is being walked.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        // Turns the event loop so the deferred deletions happen now and not in the middle of the
        // next test.
        QTest::qWait(0);
    }

    void theOriginDialogOffersThreeOriginsAndCancelGivesNothing() {
        namespace d = test_recuperado_imagem_picker_detail;
        d::Loja loja;
        loja.abrir(QStringLiteral("Bag"));
        VarkenDialog* origem = nullptr;
        QVERIFY(
            test::waitFor([&] { return (origem = d::dialogNamed(QStringLiteral("origemImagemDialog"))); }));
        QCOMPARE(origem->titleLabel()->text(), QStringLiteral("Origem da imagem"));
        // The texts hold accented letters, so they are decoded as UTF-8. The raw text is also the
        // failure message, which tells which label was not found.
        for (const char* texto :
             {"Selecionar arquivo", "Escolher imagem do computador", "Obter online (Openverse)",
              "Imagens compartilhadas entre todas as empresas", "Obter online (Wikimedia)",
              "Fotos técnicas e materiais do Commons"})
            QVERIFY2(test::findByText<QLabel>(origem, QString::fromUtf8(texto)), texto);
        test::grabToPng(origem, QStringLiteral("recuperado_imagem_origem"));
        test::click(origem->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return loja.pronto; }));
        // A cancel is an ordinary answer: the task finishes with no value, shows no message and
        // has sent no search.
        QVERIFY(!loja.escolha);
        QVERIFY(d::snackText(&loja.host).isEmpty());
        QVERIFY(
            loja.fx.server.requestsTo("GET", "/api/produtos-recuperados/imagens/openverse/search").isEmpty());
    }

    void aFileThatIsNoPictureIsToldInASnackBar() {
        namespace d = test_recuperado_imagem_picker_detail;
        d::Loja loja;
        // The name ends in .png but the bytes are plain text, so only a look at the content can
        // turn the file down. The answer is queued before the click that asks for it.
        loja.picker.answers.append(
            PickedFile{QStringLiteral("foto.png"), QString(), QByteArray("não é imagem")});
        loja.abrir(QStringLiteral("Bag"));
        VarkenDialog* origem = nullptr;
        QVERIFY(
            test::waitFor([&] { return (origem = d::dialogNamed(QStringLiteral("origemImagemDialog"))); }));
        test::click(test::findByName<QPushButton>(origem, QStringLiteral("origemArquivo")));
        QVERIFY(test::waitFor([&] { return loja.pronto; }, &loja.clock));
        // The sheet still finishes, with no value as after a cancel; the snack bar is what tells
        // the two cases apart.
        QVERIFY(!loja.escolha);
        QCOMPARE(d::snackText(&loja.host),
                 QStringLiteral("Não foi possível processar a imagem selecionada."));
    }

    void openverseSearchesAtOnceAndGivesTheTappedResult() {
        namespace d = test_recuperado_imagem_picker_detail;
        d::Loja loja;
        // The blanks around the word check the trimming: both the field and the q parameter must
        // hold "Sucata". No search button is clicked in this test, so the request has to come from
        // opening the dialog.
        loja.abrir(QStringLiteral("  Sucata  "));
        VarkenDialog* origem = nullptr;
        QVERIFY(
            test::waitFor([&] { return (origem = d::dialogNamed(QStringLiteral("origemImagemDialog"))); }));
        test::click(test::findByName<QPushButton>(origem, QStringLiteral("origemOpenverse")));
        VarkenDialog* dialogo = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialogo = d::dialogNamed(QStringLiteral("openverseRecuperadoDialog"))); }));
        QCOMPARE(dialogo->titleLabel()->text(), QStringLiteral("Buscar imagem online"));
        RecuperadoImagemBusca* b = d::busca(dialogo);
        QCOMPARE(b->campo()->placeholderText(), QStringLiteral("Ex.: videogame, ferramenta..."));
        QCOMPARE(b->campo()->text(), QStringLiteral("Sucata"));
        // tile(2) is the last of the three results, so once it exists the whole answer has been
        // laid out.
        QVERIFY(test::waitFor([&] { return b->tile(2) != nullptr; }));
        const auto buscas =
            loja.fx.server.requestsTo("GET", "/api/produtos-recuperados/imagens/openverse/search");
        // Exactly one request shows that filling the field and opening the dialog do not each
        // start a search.
        QCOMPARE(buscas.size(), 1);
        QCOMPARE(buscas[0].query.queryItemValue(QStringLiteral("q")), QStringLiteral("Sucata"));
        // The thumbnails: one loaded, one missing (placeholder), one that fails (broken picture).
        QVERIFY(test::waitFor(
            [&] { return test::findByName<QLabel>(b->tile(2), QStringLiteral("buscaImagemQuebrada")); }));
        QVERIFY(test::findByName<QLabel>(b->tile(1), QStringLiteral("buscaImagemSemMiniatura")));
        QVERIFY(b->mensagemLabel()->isHidden());
        test::grabToPng(dialogo, QStringLiteral("recuperado_imagem_openverse"));
        // The thumbnail host never receives the session.
        const auto miniaturas = loja.thumbs.requestsTo("GET", "/t/a.png");
        // The count comes first so that the header checks look at a request that really arrived;
        // an empty header means something only then.
        QCOMPARE(miniaturas.size(), 1);
        QVERIFY(miniaturas[0].header("X-Session-Token").isEmpty());
        QVERIFY(miniaturas[0].header("Authorization").isEmpty());
        // A result without an id cannot be chosen: the dialog stays.
        test::click(b->tile(0));
        // Lets whatever the click may have queued run first; otherwise the two checks that nothing
        // happened could pass too early.
        QTest::qWait(0);
        QVERIFY(dialogo->isVisible());
        QVERIFY(!loja.pronto);
        test::click(b->tile(1));
        QVERIFY(test::waitFor([&] { return loja.pronto; }));
        QVERIFY(loja.escolha);
        QCOMPARE(loja.escolha->source, QStringLiteral("openverse"));
        QCOMPARE(loja.escolha->id, QStringLiteral("ov-2"));
        QCOMPARE(loja.escolha->url, QStringLiteral("https://img.example/b.jpg"));
        // ov-2 came without a thumbnail, so the preview falls back to the full picture's address,
        // and url and previewUrl are equal here.
        QCOMPARE(loja.escolha->previewUrl, QStringLiteral("https://img.example/b.jpg"));
        QCOMPARE(loja.escolha->title, QStringLiteral("Sucata de cobre"));
        QCOMPARE(loja.escolha->license, QStringLiteral("CC BY 2.0"));
        // An online choice carries only its description; no picture bytes come with it.
        QVERIFY(!loja.escolha->bytes);
    }

    void wikimediaWaitsForAQueryAndSaysWhenNothingCame() {
        namespace d = test_recuperado_imagem_picker_detail;
        d::Loja loja;
        // A query of blanks counts as none, so unlike the Openverse test the dialog must open
        // without searching.
        loja.abrir(QStringLiteral("   "));
        VarkenDialog* origem = nullptr;
        QVERIFY(
            test::waitFor([&] { return (origem = d::dialogNamed(QStringLiteral("origemImagemDialog"))); }));
        test::click(test::findByName<QPushButton>(origem, QStringLiteral("origemWikimedia")));
        VarkenDialog* dialogo = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialogo = d::dialogNamed(QStringLiteral("wikimediaRecuperadoDialog"))); }));
        QCOMPARE(dialogo->titleLabel()->text(), QStringLiteral("Buscar no Wikimedia Commons"));
        RecuperadoImagemBusca* b = d::busca(dialogo);
        QVERIFY(test::findByText<QLabel>(dialogo,
                                         QStringLiteral("Busca em inglês costuma trazer mais resultados")));
        QCOMPARE(b->campo()->placeholderText(), QStringLiteral("Ex.: copper scrap, aluminum ingot..."));
        // Gives a search started on opening the chance to run before the check that there was
        // none.
        QTest::qWait(0);
        const QString caminho = QStringLiteral("/api/produtos-recuperados/imagens/wikimedia/search");
        QVERIFY(loja.fx.server.requestsTo("GET", caminho).isEmpty());
        // Blanks search nothing.
        test::typeText(b->campo(), QStringLiteral("   "));
        test::click(b->buscarButton());
        QTest::qWait(0);
        QVERIFY(loja.fx.server.requestsTo("GET", caminho).isEmpty());
        // Replaces the field's content, because the blanks typed above are still in it.
        test::replaceText(b->campo(), QStringLiteral("copper scrap"));
        test::pressKey(b->campo(), Qt::Key_Return);
        // "Not loading" is also true when no search has started, so the wait asks for the message
        // as well.
        QVERIFY(test::waitFor([&] { return !b->carregando() && b->mensagemLabel()->isVisible(); }));
        QCOMPARE(b->mensagemLabel()->text(),
                 QStringLiteral("Nenhuma imagem encontrada no Wikimedia Commons."));
        // One request in total: neither the opening nor the click on a blank field added one.
        QCOMPARE(loja.fx.server.requestsTo("GET", caminho).size(), 1);
        QVERIFY(dialogo->isVisible());  // Enter searched; it did not close the dialog
        test::grabToPng(dialogo, QStringLiteral("recuperado_imagem_wikimedia_vazio"));
        test::click(dialogo->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return loja.pronto; }));
        QVERIFY(!loja.escolha);
    }

    // A search the server could not make is no "Nenhuma imagem encontrada.": the failed face with
    // its sentence and retry, over the results shown before when there were any; an answer with
    // nothing says so as before.
    void aFailedSearchShowsTheFailedFace_data() {
        // The status column holds HTTP codes and also the kTimeOut marker. 200 is the contrast
        // row: the server does answer, but with an empty list, which must not look like a failure.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("500") << 500 << false;
        QTest::newRow("503") << 503 << false;
        QTest::newRow("time-out") << test::kTimeOut << false;
        QTest::newRow("500 over results") << 500 << true;
        QTest::newRow("server answers nothing") << 200 << false;
    }
    void aFailedSearchShowsTheFailedFace() {
        namespace d = test_recuperado_imagem_picker_detail;
        QFETCH(int, status);
        QFETCH(bool, shownBefore);
        d::Loja loja;
        const QString caminho = QStringLiteral("/api/produtos-recuperados/imagens/openverse/search");
        // Captured by reference in the handler, so setting it later changes the server's answers
        // without registering the route again.
        bool falhar = false;
        const QByteArray achados = d::resultados(loja.thumbs.baseUrl());
        // While falhar is false every search finds the three results. After that "ferro" gets the
        // row's failure and "de novo" an empty list; in the 200 row both get the empty list.
        loja.fx.server.on("GET", caminho, [&falhar, status, achados](const RecordedRequest& r) {
            if (!falhar) return FakeResponse::json(200, achados);
            if (status == 200 || r.query.queryItemValue("q") == QLatin1String("de novo"))
                return FakeResponse::json(200, d::js(QStringLiteral("{'results':[]}")));
            return test::failingAnswer(status);
        });
        // The widget is built without its dialog, so its state can be read directly. It is
        // declared after loja and so destroyed before it, which keeps the controller behind its
        // search callback alive for as long as the widget is.
        RecuperadoImagemBusca b(RecuperadoImagemOrigem::openverse, loja.services().searchOpenverse,
                                QString());
        b.show();
        if (shownBefore) {
            test::typeText(b.campo(), QStringLiteral("cobre"));
            test::click(b.buscarButton());
            QVERIFY(test::waitFor([&] { return !b.carregando() && b.tile(2); }));
        }
        falhar = true;
        // Searches made so far, such as the one for "cobre" in the row with earlier results, are
        // subtracted below so that only the attempts for "ferro" are counted.
        const int antes = static_cast<int>(loja.fx.server.requestsTo("GET", caminho).size());
        test::replaceText(b.campo(), QStringLiteral("ferro"));
        test::click(b.buscarButton());
        // Checked straight after the click, with no wait: the loading state must start within the
        // click itself, and the disabled button keeps a second search from being started beside
        // the first.
        QVERIFY(b.carregando());
        QVERIFY(!b.buscarButton()->isEnabled());
        // The helper gets the fake clock, the end condition, the number of requests since antes
        // and the row's status, so the time-out row need not wait in real time.
        QVERIFY(test::finishAfterTimeOuts(
            loja.clock, [&] { return !b.carregando(); },
            [&] { return static_cast<int>(loja.fx.server.requestsTo("GET", caminho).size()) - antes; },
            status));
        QVERIFY(b.buscarButton()->isEnabled());
        // An empty answer is a success: the face stays on content and the message label speaks.
        // There is nothing to retry, so this row ends here.
        if (status == 200) {
            QCOMPARE(b.cargaView()->face(), LoadStateView::Face::content);
            QCOMPARE(b.mensagemLabel()->text(), QStringLiteral("Nenhuma imagem encontrada."));
            QVERIFY(b.mensagemLabel()->isVisible());
            return;
        }
        const QString falha = QStringLiteral("Não foi possível consultar as imagens. Tente novamente.");
        QCOMPARE(b.cargaView()->failureText(), falha);
        // The failure sentence belongs to the load view. The label for "nothing found" must stay
        // hidden, or the user would read a failed search as an empty one.
        QVERIFY(!b.mensagemLabel()->isVisible());
        if (shownBefore) {
            // The results shown stay under the sentence.
            QCOMPARE(b.cargaView()->face(), LoadStateView::Face::failed);
            QVERIFY(b.cargaView()->showsContent());
            // The three results of "cobre" are kept although the newer search for "ferro" failed;
            // a failure does not clear the list.
            QCOMPARE(b.resultados().size(), 3);
            QVERIFY(b.tile(2) && b.tile(2)->isVisible());
        } else {
            QCOMPARE(b.cargaView()->face(), LoadStateView::Face::failed);
            QVERIFY(!b.cargaView()->showsContent());
            QVERIFY(!b.tile(0));
        }
        // Each failing row gets its own picture: "500 over results" is saved with the ending
        // 500_over_results.
        test::grabToPng(
            &b, QStringLiteral("recuperado_imagem_busca_falhou_") +
                    QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        // "Tentar novamente" asks again; an answer then says what it found.
        test::replaceText(b.campo(), QStringLiteral("de novo"));
        // The retry must send what the field holds now. Were it to repeat "ferro", the handler
        // would fail it again and the wait below would never see the empty answer.
        test::click(b.cargaView()->retryButton());
        QVERIFY(test::waitFor([&] { return !b.carregando() && b.mensagemLabel()->isVisible(); }));
        // A search that succeeds clears the old failure text, even when it finds nothing.
        QCOMPARE(b.cargaView()->failureText(), QString());
        QCOMPARE(b.mensagemLabel()->text(), QStringLiteral("Nenhuma imagem encontrada."));
    }

    // The form with a picture found online: saved first, then the upload names the result and
    // sends no file (the server fetches the picture itself).
    void theFormUploadsTheChosenOnlinePictureAfterTheSave() {
        namespace d = test_recuperado_imagem_picker_detail;
        d::Loja loja;
        RecuperadosCatalogoServices s;
        s.produtos = &loja.produtos;
        // The tab needs a source of materials but this test uses none, so the coroutine finishes
        // at once with an empty list. It captures nothing, so it does not depend on the lambda
        // object staying alive.
        s.fetchMateriais = [](QString) -> QCoro::Task<QList<MaterialItem>> {
            co_return QList<MaterialItem>();
        };
        // Copied into the lambda below, so the callback does not depend on this local; the
        // pointers inside still lead to loja.
        const RecuperadoImagemServices imagens = loja.services();
        s.escolherImagem = [imagens](QWidget* context, QString query) {
            return showRecuperadoImagemOrigemSheet(context, std::move(query), imagens);
        };
        RecuperadosTabRights r;
        r.catalogoCadastrar = r.catalogoEditar = r.catalogoEstoque = r.catalogoImagem = true;
        // Declared after loja, so the tab is destroyed first, while the controller it was given
        // still exists.
        CatalogoTab tab(s, r, {});
        tab.resize(1366, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return !tab.loading(); }));
        test::click(tab.novoButton());
        RecuperadoProdutoFormDialog* form = nullptr;
        // The form is looked up by its type, and the visibility test is part of the condition, so
        // the wait ends only once it is on screen.
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((form = qobject_cast<RecuperadoProdutoFormDialog*>(w)) && form->isVisible()) return true;
            return false;
        }));
        test::typeText(form->nomeField(), QStringLiteral("Lingote"));
        test::click(form->revendaSwitch());
        test::typeText(form->precoCompraField(), QStringLiteral("10"));
        test::typeText(form->precoField(), QStringLiteral("20"));
        test::click(form->imagemButton());
        VarkenDialog* origem = nullptr;
        QVERIFY(
            test::waitFor([&] { return (origem = d::dialogNamed(QStringLiteral("origemImagemDialog"))); }));
        test::click(test::findByName<QPushButton>(origem, QStringLiteral("origemOpenverse")));
        VarkenDialog* dialogo = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialogo = d::dialogNamed(QStringLiteral("openverseRecuperadoDialog"))); }));
        RecuperadoImagemBusca* b = d::busca(dialogo);
        QVERIFY(test::waitFor([&] { return b->tile(2) != nullptr; }));
        const auto pedidos =
            loja.fx.server.requestsTo("GET", "/api/produtos-recuperados/imagens/openverse/search");
        // The picker is opened with the name typed into the form as its query, which saves the
        // user from typing it again.
        QCOMPARE(pedidos.last().query.queryItemValue(QStringLiteral("q")), QStringLiteral("Lingote"));
        test::click(b->tile(2));
        // The choice travels back through the awaited sheet, so the form holds it only some turns
        // of the event loop after the tap.
        QVERIFY(test::waitFor([&] { return form->selecao().has_value(); }));
        QCOMPARE(form->imagemButton()->text(), QStringLiteral("Imagem selecionada"));
        test::grabToPng(form, QStringLiteral("recuperado_imagem_form_online"));
        test::click(form->salvarButton());
        // The upload is the last step of saving, so waiting for it means the save request has been
        // recorded too and can be counted.
        QVERIFY(test::waitFor([&] {
            return loja.fx.server.requestsTo("POST", "/api/produtos-recuperados/imagem").size() == 1;
        }));
        QCOMPARE(loja.fx.server.requestsTo("POST", "/api/produtos-recuperados/upsert").size(), 1);
        // Keyed by part name, so the checks do not depend on the order in which the parts were
        // sent.
        QMap<QString, test::ReceivedPart> parts;
        for (const test::ReceivedPart& part :
             test::multipartParts(loja.fx.server.requestsTo("POST", "/api/produtos-recuperados/imagem")[0]))
            parts.insert(part.name, part);
        // 42 is the id the fake upsert answered with, so the upload must have waited for that
        // reply and used it.
        QCOMPARE(parts.value(QStringLiteral("produto_id")).data, QByteArray("42"));
        QCOMPARE(parts.value(QStringLiteral("source")).data, QByteArray("openverse"));
        // ov-3 is the tile that was tapped. Its thumbnail failed to load, yet it can be chosen,
        // because choosing needs the id and not the preview.
        QCOMPARE(parts.value(QStringLiteral("openverse_id")).data, QByteArray("ov-3"));
        QCOMPARE(parts.value(QStringLiteral("openverse_url")).data, QByteArray("https://img.example/c.jpg"));
        QCOMPARE(parts.value(QStringLiteral("titulo")).data, QByteArray("Lingote"));
        QCOMPARE(parts.value(QStringLiteral("licenca")).data, QByteArray("CC BY-SA 4.0 International"));
        QVERIFY(!parts.contains(QStringLiteral("file")));
    }
};

// Registers the class with the test runner. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file; without it the meta-object code would be missing at
// link time.
VK_TEST_CLASS(RecuperadoImagemPickerTest)
#include "test_recuperado_imagem_picker.moc"
