/*
 * Opens the photo gallery dialog over a host window and drives it with keys and clicks, while a
 * fake server answers each photo's address with an image or an error. The helpers build the JPEG
 * bodies, the slides and the held-key events, and the open method starts the gallery's coroutine
 * and waits for its window. The setup registers the photo routes before any test opens a gallery,
 * because photos are fetched as soon as it is up. The cleanup closes the dialogs first and frees
 * the server last, so no request outlives what it talks to.
 */
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/fake_file_picker.h"
#include "support/screen_checks.h"
#include "support/scripted_share_ui.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/decoded_image_size.h"

#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "support/async.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_galeria_dialog_detail {

// Encodes a plain one-colour picture in memory, so no test needs an image file. The buffer writes
// into the returned array, which is why that array is declared before it.
QByteArray galleryJpeg(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

// Finds the gallery among the top-level windows and skips hidden ones, so null means none is on
// screen, even if a closed dialog object still exists. With two visible galleries the first one
// found is returned.
GaleriaItemPedidoDialog* openGallery() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<GaleriaItemPedidoDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Builds a slide known only by its server address; the id picks the answer registered in init. Id
// 1 gives the 4000 x 3000 photo, id 2 the 640 x 480 one and id 9 an error 500.
ItemPedidoImagemSlide servidor(int id, const QString& rotulo) {
    ItemPedidoImagemSlide slide;
    slide.rotulo = rotulo;
    slide.contentUrl =
        QStringLiteral("/api/itens-pedido/imagens/") + QString::number(id) + QStringLiteral("/content");
    return slide;
}

// The final true marks the event as an auto-repeat, which is what a held key produces;
// QTest::keyClick sends a fresh press instead.
void sendRepeat(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &press);
}

}  // namespace test_galeria_dialog_detail

class GaleriaItemPedidoDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_host;
    // Holds the tasks of the galleries opened by the current test; cleanup drops them only after
    // no gallery is visible any more.
    std::vector<QCoro::Task<void>> m_running;
    QByteArray m_big;

    // Sets the host's width before opening, since the tests choose the layout through it, then
    // returns the gallery once it is visible.
    GaleriaItemPedidoDialog* open(QList<ItemPedidoImagemSlide> slides, const QString& title,
                                  int width = 1366) {
        m_host->resize(width, 768);
        m_running.push_back(
            abrirGaleriaItemPedido(m_host.get(), std::move(slides), title, m_fx->dataSource.get()));
        GaleriaItemPedidoDialog* gallery = nullptr;
        // On failure QVERIFY leaves the enclosing function with a bare return, which a function
        // returning a pointer cannot contain, so the check sits in a lambda that returns nothing.
        [&] {
            QVERIFY(test::waitFor(
                [&] { return (gallery = test_galeria_dialog_detail::openGallery()) != nullptr; }));
        }();
        return gallery;
    }

  private Q_SLOTS:
    void init() {
        namespace d = test_galeria_dialog_detail;
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Both sides exceed 2048, so this photo has to be reduced whatever the screen's bound is.
        m_big = d::galleryJpeg(4000, 3000, QColor(30, 90, 160));
        m_fx->server.on("GET", "/api/itens-pedido/imagens/1/content", [this](const RecordedRequest&) {
            return FakeResponse{200, m_big, "image/jpeg"};
        });
        m_fx->server.on("GET", "/api/itens-pedido/imagens/2/content", [](const RecordedRequest&) {
            return FakeResponse{200, test_galeria_dialog_detail::galleryJpeg(640, 480, QColor(200, 120, 40)),
                                "image/jpeg"};
        });
        m_fx->server.on("GET", "/api/itens-pedido/imagens/9/content",
                        [](const RecordedRequest&) { return FakeResponse::guessed(500, "erro"); });
        m_host = std::make_unique<QWidget>();
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // Runs after each test and each data row, also when a check has ended the test early, so it
    // cannot assume that the gallery was closed.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<GaleriaItemPedidoDialog*>(w)) d->reject();
        QVERIFY(test::waitFor([] { return test_galeria_dialog_detail::openGallery() == nullptr; }));
        m_running.clear();
        m_host.reset();
        // Pending work has to reach zero while the fixture with the server and the data source
        // still exists; it is destroyed at the end of this method.
        QTRY_COMPARE(PendingIo::count(), 0);
        // The picker installed by a test is a local that is already gone here, so the global
        // pointer to it must be cleared.
        FilePicker::setInstance(nullptr);
        test::await(ThemeController::instance().setThemeMode(AppThemeMode::light));
        m_fx.reset();
    }

    // The first photo fails: nothing to save; the second enables both once it arrives. The
    // keys move (repeats do nothing), stop at the ends, and Escape closes.
    void browsesByKeyboard() {
        namespace d = test_galeria_dialog_detail;
        GaleriaItemPedidoDialog* gallery = open({d::servidor(9, QStringLiteral("Painel da balanca")),
                                                 d::servidor(2, QStringLiteral("Plataforma de pesagem"))},
                                                QStringLiteral("Pedido 700"));
        QCOMPARE(gallery->tituloLabel()->text(), QStringLiteral("Fotos - Pedido 700"));
        QCOMPARE(gallery->legendaLabel()->text(), QStringLiteral("Painel da balanca  ·  1 de 2"));
        QVERIFY(gallery->dicaLabel()->isVisible());
        QCOMPARE(gallery->dicaLabel()->text(),
                 QStringLiteral("Use as setas do teclado ou os botoes laterais"));
        // Waits for the second photo while the first is still on screen: it loads without being
        // browsed to, which lets the buttons be checked right after the key press further down.
        QVERIFY(test::waitFor([&] { return !gallery->controller().state().carregados.at(1).loading; }));
        QCOMPARE(gallery->areaAtual()->erro(), QStringLiteral("Falha ao carregar imagem."));
        QVERIFY(!gallery->salvarButton()->isEnabled());
        QVERIFY(!gallery->compartilharButton()->isEnabled());
        QVERIFY(!gallery->anteriorButton()->isEnabled());
        QTest::keyClick(gallery, Qt::Key_Left);
        QCOMPARE(gallery->currentIndex(), 0);
        // There is a photo to the right, so only the repeat flag can keep the index at 0; the
        // fresh press that follows moves to 1.
        d::sendRepeat(gallery, Qt::Key_Right);
        QCOMPARE(gallery->currentIndex(), 0);
        QTest::keyClick(gallery, Qt::Key_Right);
        QCOMPARE(gallery->currentIndex(), 1);
        QCOMPARE(gallery->legendaLabel()->text(), QStringLiteral("Plataforma de pesagem  ·  2 de 2"));
        QVERIFY(gallery->salvarButton()->isEnabled());
        QVERIFY(gallery->compartilharButton()->isEnabled());
        QVERIFY(!gallery->proximaButton()->isEnabled());
        QVERIFY(!gallery->currentImage().isNull());
        // At the last photo the key leaves the index at 1 instead of wrapping round to 0.
        QTest::keyClick(gallery, Qt::Key_Right);
        QCOMPARE(gallery->currentIndex(), 1);
        // "Compartilhar" and "Salvar" show their icons in their words' colour, in the program's look.
        {
            test::ScopedAppLook look;
            test::applyLook(QStringLiteral("light"));
            QCoreApplication::processEvents();
            QString detail;
            QVERIFY2(test::iconContrast(gallery->compartilharButton(), &detail) >= 3.0, qPrintable(detail));
            QVERIFY2(test::iconContrast(gallery->salvarButton(), &detail) >= 3.0, qPrintable(detail));
        }
        test::grabToPng(gallery, QStringLiteral("galeria_item_pedido_wide"));
        QTest::keyClick(gallery, Qt::Key_Escape);
        QVERIFY(test::waitFor([] { return test_galeria_dialog_detail::openGallery() == nullptr; }));
    }

    // Below 520 px of width there are no side buttons and the hint speaks of swiping; at 520
    // the wide layout holds. One photo: no hint.
    void compactWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("500") << 500 << true;
        QTest::newRow("520") << 520 << false;
    }
    void compactWidth() {
        namespace d = test_galeria_dialog_detail;
        QFETCH(int, width);
        QFETCH(bool, compact);
        // Two slides are needed for the hint to show, and both may use the same photo. The empty
        // title makes the heading fall back to "Fotos da pesagem".
        GaleriaItemPedidoDialog* gallery = open(
            {d::servidor(2, QStringLiteral("A")), d::servidor(2, QStringLiteral("B"))}, QString(), width);
        QCOMPARE(gallery->compacta(), compact);
        QCOMPARE(gallery->anteriorButton()->isVisible(), !compact);
        QCOMPARE(gallery->proximaButton()->isVisible(), !compact);
        QCOMPARE(gallery->tituloLabel()->text(), QStringLiteral("Fotos da pesagem"));
        QCOMPARE(gallery->dicaLabel()->text(),
                 compact ? QStringLiteral("Deslize ou use as setas laterais")
                         : QStringLiteral("Use as setas do teclado ou os botoes laterais"));
        if (compact) test::grabToPng(gallery, QStringLiteral("galeria_item_pedido_compact"));
        // The first gallery must be off the screen before the next is opened, or openGallery could
        // return the old one.
        gallery->reject();
        QVERIFY(test::waitFor([] { return test_galeria_dialog_detail::openGallery() == nullptr; }));
        gallery = open({d::servidor(2, QStringLiteral("A"))}, QString(), width);
        QVERIFY(!gallery->dicaLabel()->isVisible());
    }

    // A big photo is kept at the screen's decode bound, never above 2048 px; zoom stays in
    // 0.5x..5x.
    void decodesAtTheViewportBound() {
        namespace d = test_galeria_dialog_detail;
        GaleriaItemPedidoDialog* gallery =
            open({d::servidor(1, QStringLiteral("Painel"))}, QStringLiteral("Cobre"));
        QVERIFY(test::waitFor([&] { return !gallery->currentImage().isNull(); }));
        const QImage shown = gallery->currentImage();
        QScreen* screen = gallery->screen();
        const int bound = decodedImageCacheForViewport(screen->size(), screen->devicePixelRatio());
        QCOMPARE(gallery->decodeBound(), bound);
        // The longer side lands exactly on the bound: with a bound of 2048, the 4000 x 3000 photo
        // becomes 2048 x 1536.
        QCOMPARE(std::max(shown.width(), shown.height()), bound);
        QVERIFY(bound <= 2048);
        AreaImagemZoomavel* area = gallery->areaAtual();
        area->setZoom(9);
        QCOMPARE(area->zoom(), 5.0);
        area->setZoom(0.1);
        QCOMPARE(area->zoom(), 0.5);
    }

    // "Salvar" and "Compartilhar" with real clicks, in the dark look.
    void saveAndShareByClicks() {
        namespace d = test_galeria_dialog_detail;
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        test::FakeFilePicker picker;
        FilePicker::setInstance(&picker);
        test::ScriptedShareUi share;
        const QString target = m_fx->home.path() + QStringLiteral("/foto.jpg");
        // The scripted answer stands in for the user's choice of path and lies inside the
        // fixture's own home folder.
        picker.saveAnswers = {target};
        GaleriaItemPedidoDialog* gallery =
            open({d::servidor(2, QStringLiteral("Painel da balanca \u2022 Cobre")),
                  d::servidor(2, QStringLiteral("Plataforma de pesagem \u2022 Cobre"))},
                 QStringLiteral("Pedido 700"));
        QVERIFY(test::waitFor([&] { return gallery->salvarButton()->isEnabled(); }));
        test::click(gallery->salvarButton());
        QVERIFY(test::waitFor([&] { return QFile::exists(target); }));
        // The name is made of the photo's position counted from 1 and its label in lower case,
        // where the space, bullet and space before "Cobre" shrink to a single underscore.
        QCOMPARE(picker.suggestedNames, QStringList{QStringLiteral("pesagem_1_painel_da_balanca_cobre.jpg")});
        // There is no snack bar until the save has finished, so the pointer is tested before its
        // text is read.
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(gallery) &&
                   SnackBar::current(gallery)->text() == QStringLiteral("Imagem salva com sucesso.");
        }));
        test::click(gallery->proximaButton());
        QVERIFY(test::waitFor([&] { return gallery->compartilharButton()->isEnabled(); }));
        test::click(gallery->compartilharButton());
        QVERIFY(test::waitFor([&] { return share.sheets.size() == 1; }));
        QCOMPARE(share.sheetFiles.first().name, QStringLiteral("pesagem_2_plataforma_de_pesagem_cobre.jpg"));
        QCOMPARE(share.subjects, QStringList{QStringLiteral("Pedido 700")});
        test::grabToPng(gallery, QStringLiteral("galeria_item_pedido_dark"));
        QCOMPARE(test::lowContrastTexts(gallery), QStringList{});
    }
};

// A Q_OBJECT class declared in a .cpp file needs its generated moc code included in that same
// file, hence the include after the registration.
VK_TEST_CLASS(GaleriaItemPedidoDialogTest)
#include "test_galeria_item_pedido_dialog.moc"
