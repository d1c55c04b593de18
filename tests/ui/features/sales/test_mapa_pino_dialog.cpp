/*
 * Tests the address and pin picker against loopback geocoders and tile servers, from the keyboard,
 * with the mouse and by its looks. PinoFixture scripts the answers and builds the dialog through
 * abrir(), which leaves showing it to the test. A flag in the fixture can hold back the reverse
 * lookup, so a dialog can be closed while its question is still open. Each test declares the
 * fixture before the dialog, so the dialog goes first and the fixture then waits for the requests
 * it left behind.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "presentation/features/sales/view/mapa_pino_dialog.h"
#include "presentation/features/sales/widgets/seletor_tipo_mapa.h"
#include "presentation/widgets/tile_map_view.h"
#include "services/geo/address_search_providers.h"
#include "support/fake_clock.h"
#include "support/png_tile.h"
#include "support/public_geo_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace mapa_pino_dialog_test_detail {

// The picker's window over loopback services: street and satellite tiles as plain squares of
// two colours, the geocoders of the shared fixture (which find nothing unless told).
struct PinoFixture {
    // The members' own initialisers have already run, so geo and tiles exist here. The addresses
    // are awaited, because a dialog opened earlier would ask somewhere else.
    PinoFixture() {
        geo->setLimites({3000, 3000, 0});
        const QByteArray rua = test::pngTile(QColor(0xede8dc));
        const QByteArray satelite = test::pngTile(QColor(0x35513a));
        // Street and satellite tiles share one server and differ by path, so a test can tell from
        // the count of requests to a path which look was asked for.
        services.server.on("GET", "/rastertiles/*", [rua](const RecordedRequest&) {
            return FakeResponse{200, rua, "image/png"};
        });
        services.server.on("GET", "/ArcGIS/*", [satelite](const RecordedRequest&) {
            return FakeResponse{200, satelite, "image/png"};
        });
        services.server.onJson("GET", "/nom/search", 200, "[]");
        // The flag is read when a request arrives, not when the handler is set up, so a test can
        // switch it on after building the fixture. The handler keeps a pointer to this fixture,
        // which therefore has to stay where it is.
        services.server.on("GET", "/nom/reverse", [this](const RecordedRequest&) {
            FakeResponse answer = FakeResponse::json(
                200,
                "{\"display_name\": \"Rua XV de Novembro, Centro, Curitiba\","
                " \"address\": {\"road\": \"Rua XV de Novembro\", \"city\": \"Curitiba\"}}");
            // A held answer has been asked for and counted but is not delivered until
            // releaseHeld().
            answer.held = segurarReverso;
            return answer;
        });
        services.server.onJson("GET", "/ph/api/", 200, "{\"features\": []}");
        services.server.onJson("GET", "/mc/search", 200, "[]");
        test::await(geo->terceiroGeocoderBaseUrl().set(services.server.baseUrl() + QStringLiteral("/mc")));
        test::await(tiles->padraoHost().set(services.server.baseUrl()));
        test::await(tiles->sateliteHost().set(services.server.baseUrl()));
    }

    // Requests outlive a closed picker; they end here, while their services still point here.
    ~PinoFixture() {
        test::waitFor([] { return PendingIo::count() == 0; });
    }

    // Builds the dialog without a parent and without showing it; the caller owns it. Services are
    // shared pointers, so dialog and fixture hold them together. Only the view-only form is given
    // its own title here; for selection the controller's default stays.
    std::unique_ptr<MapaPinoDialog> abrir(bool selecao, bool desktop, std::optional<GeoPonto> ponto) {
        MapaPinoController::Abertura abertura;
        abertura.endereco = QStringLiteral("Rua XV de Novembro, 10, Centro, Curitiba");
        abertura.ponto = ponto;
        abertura.allowSelection = selecao;
        if (!selecao) abertura.title = QStringLiteral("Visualizar endereço no mapa");
        return std::make_unique<MapaPinoDialog>(geo, providers, tiles, abertura, desktop);
    }

    test::FakeClock clock;
    test::PublicGeoServices services;
    // Order matters in these lines: providers is built from *geo, so geo must be declared before
    // it.
    std::shared_ptr<PublicGeoClient> geo = std::make_shared<PublicGeoClient>();
    std::shared_ptr<AddressSearchProviders> providers = std::make_shared<AddressSearchProviders>(*geo);
    std::shared_ptr<MapaTilesConfig> tiles = std::make_shared<MapaTilesConfig>();
    bool segurarReverso = false;
};

const GeoPonto kCentro{-25.4284, -49.2733};

// Nothing pending is not enough: that is also true before the first tile is asked for. A loaded
// tile shows that the map has really been drawn.
bool mapaCarregado(MapaPinoDialog& dialog) {
    return dialog.mapa()->tilesPending() == 0 && dialog.mapa()->tilesLoaded() > 0;
}

}  // namespace mapa_pino_dialog_test_detail

class MapaPinoDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Requests must not run over into the next test, whose fixture starts its own server. This
    // fails the test if some are still pending after 30 seconds.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    void theKeyboardSearchesFromTheFieldAndEscapeCloses() {
        namespace d = mapa_pino_dialog_test_detail;
        d::PinoFixture f;
        auto dialog = f.abrir(true, true, d::kCentro);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The hands start in "Buscar endereço".
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->endereco()));
        // Opening with an address and a point may set off lookups of its own. They have to end
        // first, or their outcome could replace the message checked below.
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().ocupado(); }));
        test::replaceText(dialog->endereco(), QString());
        test::pressKey(dialog->endereco(), Qt::Key_Return);
        QVERIFY(dialog->mensagem()->isVisible());
        QCOMPARE(dialog->mensagem()->text(), QStringLiteral("Informe um CEP ou endereço para buscar."));
        // Enter in a dialog's field can also press a default button. The dialog must still be open
        // after the message.
        QVERIFY(dialog->isVisible());
        // Seven CEP digits and Enter in the CEP field: the CEP is incomplete, nothing is asked.
        const int antes = f.services.count(QStringLiteral("/cep"));
        test::typeText(dialog->cep(), QStringLiteral("8001001"));
        test::pressKey(dialog->cep(), Qt::Key_Return);
        QCOMPARE(dialog->mensagem()->text(), QStringLiteral("CEP incompleto. Informe os 8 dígitos."));
        QCOMPARE(f.services.count(QStringLiteral("/cep")), antes);
        // The look selector from the keyboard: the satellite tiles are asked for.
        QToolButton* satelite = dialog->seletor()->botao(TipoVisualizacaoMapa::satelite);
        satelite->setFocus();
        // Space presses a focused button, so the look is changed without the mouse.
        QTest::keyClick(satelite, Qt::Key_Space);
        QVERIFY(test::waitFor([&] { return f.services.count(QStringLiteral("/ArcGIS/")) > 0; }));
        QVERIFY(dialog->mapa()->layer().attribution.contains(QStringLiteral("Esri")));
        // Sent to the address field and not to the dialog: the field lets Escape through, and the
        // dialog closes without a result.
        test::pressKey(dialog->endereco(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->resultado().has_value());
    }

    void closingWhileThePinsAddressIsAskedChangesNothing() {
        namespace d = mapa_pino_dialog_test_detail;
        d::PinoFixture f;
        // Switched on before the click below, so that the lookup it causes is held.
        f.segurarReverso = true;
        auto dialog = f.abrir(true, true, d::kCentro);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Moves the pin to this spot on the map, whose address then has to be looked up.
        QTest::mouseClick(dialog->mapa(), Qt::LeftButton, {}, QPoint(100, 100));
        // The lookup is delayed after a click, on the fake clock; without this step no request
        // would go out.
        f.clock.advance(450);
        QVERIFY(test::waitFor([&] { return f.services.count(QStringLiteral("/nom/reverse")) == 1; }));
        // While the pin's address is unknown the choice cannot be accepted.
        QVERIFY(!dialog->usar()->isEnabled());
        // The field's text while the question is open, kept for comparison with what it shows once
        // the late answer is in.
        const QString rotulo = dialog->endereco()->text();
        test::click(dialog->cancelar());
        QVERIFY(!dialog->isVisible());
        // The answer is let go only after the dialog has closed. Waiting until nothing is pending
        // makes sure it has been dealt with before the text is compared. The dialog object still
        // exists, as the test owns it.
        f.services.server.releaseHeld(0);
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        QCOMPARE(dialog->endereco()->text(), rotulo);
        QVERIFY(!dialog->resultado().has_value());
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("selecao");
        QTest::newRow("selection light") << false << true;
        QTest::newRow("selection dark") << true << true;
        QTest::newRow("view only light") << false << false;
        QTest::newRow("view only dark") << true << false;
    }
    void looks() {
        namespace d = mapa_pino_dialog_test_detail;
        QFETCH(bool, dark);
        QFETCH(bool, selecao);
        test::ScopedAppLook scoped;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::PinoFixture f;
        // A parent of the design size. It is declared before the dialog and so destroyed after it;
        // the other way round, the parent would delete a child that the unique_ptr also owns.
        QWidget janela;
        janela.resize(1366, 768);
        janela.show();
        auto dialog = f.abrir(selecao, true, d::kCentro);
        // The flags are passed on because setParent() with a parent alone would clear them and
        // embed the dialog as a plain child. Changing the parent also hides a widget, so show()
        // comes after.
        dialog->setParent(&janela, dialog->windowFlags());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(test::waitFor([&] { return d::mapaCarregado(*dialog); }));
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().ocupado(); }));
        // The wide dialog fits the design screen, attribution and all.
        QVERIFY(dialog->width() <= 1366 && dialog->height() <= 768);
        QCOMPARE(dialog->mapa()->layer().attribution, QStringLiteral("© OpenStreetMap contributors © CARTO"));
        const QPointF pino = dialog->mapa()->pointToWidget(d::kCentro.latitude, d::kCentro.longitude);
        // The opening point must lie at the centre of the map, within one pixel on each axis to
        // allow for odd sizes and rounding.
        QVERIFY(std::abs(pino.x() - dialog->mapa()->width() / 2.0) < 1);
        QVERIFY(std::abs(pino.y() - dialog->mapa()->height() / 2.0) < 1);
        // Each of the four rows gets its own picture, for example mapa_pino_selecao_dark.
        const QString nome =
            QStringLiteral("mapa_pino_") + (selecao ? "selecao_" : "vista_") + (dark ? "dark" : "light");
        test::grabToPng(dialog.get(), nome);
        QStringList faint = test::lowContrastTexts(dialog.get());
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        QStringList cut = test::cutLabels(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        dialog->reject();
    }

    // The form for small windows, chosen by passing false for desktop and not by the width set
    // below.
    void theNarrowFormFillsTheWindow() {
        namespace d = mapa_pino_dialog_test_detail;
        d::PinoFixture f;
        auto dialog = f.abrir(true, false, d::kCentro);
        dialog->resize(600, 768);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(test::waitFor([&] { return d::mapaCarregado(*dialog); }));
        QVERIFY(test::findByName<QWidget>(dialog.get(), QStringLiteral("mapaPinoBarra")));
        QVERIFY(dialog->mapa()->height() > 300);
        QVERIFY(dialog->usar()->isVisible());
        // A widget's own geometry is relative to its direct parent. The corner is mapped to the
        // dialog first, so that contains() tells whether the whole button is inside the window.
        const QRect usar(dialog->usar()->mapTo(dialog.get(), QPoint(0, 0)), dialog->usar()->size());
        QVERIFY(dialog->rect().contains(usar));
        test::grabToPng(dialog.get(), QStringLiteral("mapa_pino_estreito"));
        QStringList cut = test::cutLabels(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        dialog->reject();
    }
};

VK_TEST_CLASS(MapaPinoDialogTest)
#include "test_mapa_pino_dialog.moc"
