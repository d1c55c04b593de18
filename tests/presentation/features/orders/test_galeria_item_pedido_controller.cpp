/*
 * Runs GaleriaItemPedidoController against a fake server, a fake file chooser and a scripted share
 * sheet. Its static helpers for file name, caption and title are checked with tables. The loading
 * tests call carregarTodos and then read the state slide by slide, and the saving tests call
 * salvar and compartilhar before and after loading, because both depend on the current slide's
 * bytes. The fixture is made anew for each test, while the file picker is a global instance that
 * cleanup resets.
 */
#include "presentation/features/orders/controller/galeria_item_pedido_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_file_picker.h"
#include "support/scripted_share_ui.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include "core/io/pending_io.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_galeria_item_pedido_detail {

// Encodes a small one-coloured JPEG in memory. The buffer writes straight into out, so the
// returned bytes can serve both as the server's response and as the value expected after loading.
QByteArray photo(QColor color) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

// A slide from the server, found either by contentUrl or, when that is empty, by caminho. Passing
// blanks for both gives a slide with nothing to ask for.
ItemPedidoImagemSlide remota(const QString& contentUrl, const QString& caminho, const QString& rotulo) {
    ItemPedidoImagemSlide slide;
    slide.rotulo = rotulo;
    slide.contentUrl = contentUrl;
    slide.caminhoArquivo = caminho;
    return slide;
}

}  // namespace test_galeria_item_pedido_detail

class GaleriaItemPedidoControllerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
    }
    // The order matters: pending file work must finish while the fixture still exists, and the
    // picker must be unset because it points at an object on the stack of the test that has just
    // ended.
    void cleanup() {
        QTRY_COMPARE(PendingIo::count(), 0);
        FilePicker::setInstance(nullptr);
        m_fx.reset();
    }

    // The index counts from 0 and the number in the file name from 1, so index 4 gives
    // "pesagem_5".
    void suggestedFileName_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("panel") << "Painel da balanca" << 0 << "pesagem_1_painel_da_balanca.jpg";
        // A run of characters that are not kept becomes a single underscore: the blank, the bullet
        // and the next blank between "pesagem" and "Cobre" give one "_".
        QTest::newRow("with material") << QStringLiteral("Plataforma de pesagem \u2022 Cobre mel") << 1
                                       << "pesagem_2_plataforma_de_pesagem_cobre_mel.jpg";
        // Accented letters are not turned into plain ones but count as separators. The "ã" in
        // "Latão" leaves "lat_o", and " à " with its blanks shrinks to one "_".
        QTest::newRow("accents") << QStringLiteral("Latão à vista") << 2 << "pesagem_3_lat_o_vista.jpg";
        // When no character of the label is left, the word "foto" takes its place, as it does for
        // an empty label.
        QTest::newRow("symbols only") << "***" << 0 << "pesagem_1_foto.jpg";
        QTest::newRow("empty") << "" << 4 << "pesagem_5_foto.jpg";
        QTest::newRow("leading and trailing") << " -Foto 1- " << 0 << "pesagem_1_foto_1.jpg";
    }
    void suggestedFileName() {
        QFETCH(QString, label);
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(GaleriaItemPedidoController::nomeArquivoSugerido(label, index), name);
    }

    void captionAndTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        // The title is trimmed before use, in the caption as well as in the heading.
        QTest::newRow("order") << " Pedido 700 "
                               << "Material: Pedido 700\nPainel da balanca"
                               << "Fotos - Pedido 700";
        // A title of blanks counts as none: the caption loses its "Material" line and the heading
        // takes the general wording.
        QTest::newRow("blank") << "  "
                               << "Painel da balanca"
                               << "Fotos da pesagem";
    }
    void captionAndTitle() {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QCOMPARE(
            GaleriaItemPedidoController::legendaCompartilhamento(title, QStringLiteral("Painel da balanca")),
            caption);
        QCOMPARE(GaleriaItemPedidoController::tituloGaleria(title), heading);
    }

    // One load at a time, first to last; a slide's failure ends that slide only.
    void loadsOneAfterAnother() {
        namespace d = test_galeria_item_pedido_detail;
        const QByteArray first = d::photo(Qt::red);
        const QByteArray last = d::photo(Qt::blue);
        m_fx->server.on("GET", "/api/itens-pedido/imagens/1/content", [first](const RecordedRequest&) {
            FakeResponse held{200, first, "image/jpeg"};
            // A held response stays unanswered until releaseHeld, which keeps the first load open
            // while the test looks at the others.
            held.held = true;
            return held;
        });
        m_fx->server.on("GET", "/api/itens-pedido/imagens/2/content",
                        [](const RecordedRequest&) { return FakeResponse::guessed(500, "erro"); });
        m_fx->server.on("GET", "/api/itens-pedido/imagem/content", [last](const RecordedRequest&) {
            return FakeResponse{200, last, "image/jpeg"};
        });
        // This file exists but does not decode as an image, unlike "sumiu.jpg" below, which is
        // never written. The two give different errors.
        const QString unreadable = m_fx->home.path() + QStringLiteral("/quebrada.jpg");
        test::writeFile(unreadable, "not a picture");
        // Each slide ends in its own way: 0 loads by URL, 1 is a missing file, 2 is a file that is
        // no image, 3 gets a 500 from the server, 4 has only blanks for URL and path, and 5 loads
        // by its stored path. The checks further down follow these positions.
        QList<ItemPedidoImagemSlide> slides{
            d::remota(QStringLiteral("/api/itens-pedido/imagens/1/content"), {}, QStringLiteral("Painel")),
            ItemPedidoImagemSlide::offline(m_fx->home.path() + QStringLiteral("/sumiu.jpg"),
                                           QStringLiteral("A")),
            ItemPedidoImagemSlide::offline(unreadable, QStringLiteral("B")),
            d::remota(QStringLiteral("/api/itens-pedido/imagens/2/content"), {}, QStringLiteral("C")),
            d::remota(QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("D")),
            d::remota(QString(), QStringLiteral("pedidos/9/plataforma.jpg"), QStringLiteral("E")),
        };
        GaleriaItemPedidoController controller(m_fx->dataSource.get(), slides, QStringLiteral("Pedido 9"));
        // Slides count as loading from construction on, before carregarTodos is called.
        for (const SlideCarregado& slide : controller.state().carregados) QVERIFY(slide.loading);
        bool done = false;
        // The controller and the flag are passed as parameters, not captured. Parameters are
        // copied into the coroutine's frame, so nothing depends on how long the lambda itself
        // lives.
        auto run = [](GaleriaItemPedidoController* c, bool* finished) -> QCoro::Task<void> {
            co_await c->carregarTodos();
            *finished = true;
        };
        auto task = run(&controller, &done);
        QVERIFY(test::waitFor([&] { return m_fx->server.requests.size() == 1; }));
        // Gives a second request time to show up if the loads ran side by side. Without the pause
        // the count of 1 could be true merely because it was read too early.
        QTest::qWait(50);
        QCOMPARE(m_fx->server.requests.size(), 1);
        // Slide 1 is a local file and needs no server, yet it still waits for slide 0, so the
        // queue covers both kinds of slide.
        QVERIFY(controller.state().carregados.at(1).loading);
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return done; }));
        const QList<SlideCarregado>& s = controller.state().carregados;
        QCOMPARE(s.at(0).bytes, std::optional<QByteArray>(first));
        QCOMPARE(s.at(1).error, std::optional<QString>(GaleriaItemPedidoController::kArquivoNaoEncontrado));
        QCOMPARE(s.at(2).error, std::optional<QString>(GaleriaItemPedidoController::kFalhaCarregar));
        QCOMPARE(s.at(3).error, std::optional<QString>(GaleriaItemPedidoController::kFalhaCarregar));
        QCOMPARE(s.at(4).error, std::optional<QString>(GaleriaItemPedidoController::kUrlAusente));
        QCOMPARE(s.at(5).bytes, std::optional<QByteArray>(last));
        // The blank slide asked nothing; the stored path went as the content endpoint's value.
        QCOMPARE(m_fx->server.requests.size(), 3);
        // Only slides 0, 3 and 5 reach the server, which makes index 2 the request of slide 5.
        // FullyDecoded turns percent-encoded characters in the value back before the comparison.
        QCOMPARE(m_fx->server.requests.at(2).query.queryItemValue(QStringLiteral("remote_path"),
                                                                  QUrl::FullyDecoded),
                 QStringLiteral("pedidos/9/plataforma.jpg"));
    }

    // Save and share wait for the photo, then use its bytes, name and caption.
    void saveAndShare() {
        namespace d = test_galeria_item_pedido_detail;
        const QByteArray bytes = d::photo(Qt::green);
        m_fx->server.on("GET", "/api/itens-pedido/imagens/1/content", [bytes](const RecordedRequest&) {
            return FakeResponse{200, bytes, "image/jpeg"};
        });
        test::FakeFilePicker picker;
        FilePicker::setInstance(&picker);
        test::ScriptedShareUi share;
        QStringList messages;
        GaleriaItemPedidoController controller(
            m_fx->dataSource.get(),
            {d::remota(QStringLiteral("/api/itens-pedido/imagens/1/content"), {},
                       QStringLiteral("Plataforma de pesagem \u2022 Cobre mel"))},
            QStringLiteral("Pedido 700"));
        controller.setShowMessage([&](const QString& text) { messages << text; });
        await(controller.salvar());
        await(controller.compartilhar());
        QCOMPARE(messages, (QStringList{"Aguarde carregar a imagem.", "Aguarde carregar a imagem."}));
        // The early salvar stopped at its message and never opened the chooser.
        QVERIFY(picker.suggestedNames.isEmpty());
        await(controller.carregarTodos());
        QVERIFY(controller.imagemAtualPronta());

        const QString target = m_fx->home.path() + QStringLiteral("/salva.jpg");
        // One answer for each of the next two calls of salvar: first a path, then nullopt, which
        // stands for closing the chooser without a file.
        picker.saveAnswers = {target, std::nullopt};
        await(controller.salvar());
        QCOMPARE(picker.savedTitles.last(), QStringLiteral("Salvar imagem"));
        QCOMPARE(picker.suggestedNames.last(),
                 QStringLiteral("pesagem_1_plataforma_de_pesagem_cobre_mel.jpg"));
        QCOMPARE(picker.saveExtensions.last(), (QStringList{"jpg", "jpeg"}));
        // The file holds the very bytes the server sent, so the photo is not encoded again on its
        // way to disk.
        QCOMPARE(test::readFile(target), bytes);
        QCOMPARE(messages.last(), QStringLiteral("Imagem salva com sucesso."));
        // A cancelled chooser says nothing.
        await(controller.salvar());
        // Two requests to wait and one success make 3, and the cancelled save leaves it there.
        QCOMPARE(messages.size(), 3);

        await(controller.compartilhar());
        QCOMPARE(share.sheets,
                 QStringList{QStringLiteral("Material: Pedido 700\nPlataforma de pesagem \u2022 Cobre mel")});
        QCOMPARE(share.subjects, QStringList{QStringLiteral("Pedido 700")});
        QCOMPARE(share.sheetFiles.size(), 1);
        QCOMPARE(share.sheetFiles.first().name,
                 QStringLiteral("pesagem_1_plataforma_de_pesagem_cobre_mel.jpg"));
        QCOMPARE(share.sheetFiles.first().mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(share.sheetFiles.first().bytes, bytes);

        // Makes the scripted sheet fail, so that the error message of compartilhar is reached with
        // a photo that is ready.
        share.failSheet = true;
        await(controller.compartilhar());
        QCOMPARE(messages.last(), QStringLiteral("Falha ao compartilhar a imagem."));
    }

    // A failed slide offers nothing to save or share.
    void nothingToSaveFromAFailedSlide() {
        // No data source is needed, since the only slide is a local path, and that path does not
        // exist.
        GaleriaItemPedidoController controller(
            nullptr, {ItemPedidoImagemSlide::offline("/nao/existe.jpg", "A")}, QString());
        QStringList messages;
        controller.setShowMessage([&](const QString& text) { messages << text; });
        await(controller.carregarTodos());
        await(controller.salvar());
        await(controller.compartilhar());
        // The slide has finished loading but has no bytes, so the messages differ from the
        // "Aguarde carregar" ones given while it is still loading.
        QCOMPARE(messages, (QStringList{"Nenhuma imagem disponivel para salvar.",
                                        "Nenhuma imagem disponivel para compartilhar."}));
    }

    // Moving stops at both ends.
    void navigationStopsAtTheEnds() {
        // Nothing is loaded here, so the paths need not exist; only the index moves.
        GaleriaItemPedidoController controller(
            nullptr,
            {ItemPedidoImagemSlide::offline("/a.jpg", "A"), ItemPedidoImagemSlide::offline("/b.jpg", "B")},
            QString());
        // anterior and proxima return whether they moved. With two slides the index stays within 0
        // and 1, and a refused step leaves it as it was.
        QVERIFY(!controller.anterior());
        QVERIFY(controller.proxima());
        QCOMPARE(controller.state().indice, 1);
        QVERIFY(!controller.proxima());
        QVERIFY(controller.anterior());
        QCOMPARE(controller.state().indice, 0);
    }
};

VK_TEST_CLASS(GaleriaItemPedidoControllerTest)
#include "test_galeria_item_pedido_controller.moc"
