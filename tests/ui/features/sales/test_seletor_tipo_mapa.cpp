/*
 * Checks the selector that switches a map between the standard and the satellite look: what it
 * reports on a click or a key press, its short labels, and its legibility over a map. Choices
 * reach the tests through the callback given to the factory, while the buttons show which segment
 * is checked. One test restyles the whole application, so the look is put back to light after each
 * test.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/widgets/seletor_tipo_mapa.h"
#include "presentation/widgets/tile_map_view.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace vk;

class SeletorTipoMapaTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after every test function and data row, failed ones too, so the dark row
    // cannot colour the next test.
    void cleanup() { applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light)); }

    void choosingASegmentTellsOnceAndTheChosenOneChangesNothing() {
        // Declared before the selector, whose callback holds it by reference, so it is destroyed
        // after it.
        QList<TipoVisualizacaoMapa> escolhas;
        std::unique_ptr<SeletorTipoMapa> seletor(
            seletorTipoMapa([&](TipoVisualizacaoMapa t) { escolhas << t; }, TipoVisualizacaoMapa::padrao));
        seletor->show();
        QVERIFY(QTest::qWaitForWindowExposed(seletor.get()));
        QCOMPARE(seletor->botao(TipoVisualizacaoMapa::padrao)->text(), QStringLiteral("Padrão"));
        QCOMPARE(seletor->botao(TipoVisualizacaoMapa::satelite)->text(), QStringLiteral("Satélite"));
        // A click on the segment already chosen must neither report nor uncheck it.
        QTest::mouseClick(seletor->botao(TipoVisualizacaoMapa::padrao), Qt::LeftButton);
        QVERIFY(escolhas.isEmpty());
        QVERIFY(seletor->botao(TipoVisualizacaoMapa::padrao)->isChecked());
        QTest::mouseClick(seletor->botao(TipoVisualizacaoMapa::satelite), Qt::LeftButton);
        QCOMPARE(escolhas, QList<TipoVisualizacaoMapa>{TipoVisualizacaoMapa::satelite});
        QVERIFY(!seletor->botao(TipoVisualizacaoMapa::padrao)->isChecked());
        // From the keyboard: focus the street segment and press space.
        seletor->botao(TipoVisualizacaoMapa::padrao)->setFocus();
        // Space presses the focused button like a click, so the list grows from one entry to two.
        QTest::keyClick(seletor->botao(TipoVisualizacaoMapa::padrao), Qt::Key_Space);
        QCOMPARE(escolhas.size(), 2);
        QCOMPARE(seletor->tipo(), TipoVisualizacaoMapa::padrao);
    }

    void compactFormHasShortLabels() {
        SeletorTipoMapa seletor(TipoVisualizacaoMapa::satelite, true);
        QCOMPARE(seletor.botao(TipoVisualizacaoMapa::padrao)->text(), QStringLiteral("Pad."));
        QCOMPARE(seletor.botao(TipoVisualizacaoMapa::satelite)->text(), QStringLiteral("Sat."));
        QVERIFY(seletor.botao(TipoVisualizacaoMapa::satelite)->isChecked());
        // The full form gives the width to compare with; size hints need no shown window.
        SeletorTipoMapa completo(TipoVisualizacaoMapa::satelite, false);
        QVERIFY(seletor.sizeHint().width() < completo.sizeHint().width());
    }

    void readableOverTheMapInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void readableOverTheMapInBothLooks() {
        QFETCH(bool, dark);
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        TileMapView map;
        TileLayer layer;  // no tiles: the grey cells, the selector and the attribution
        layer.attribution = QStringLiteral("© OpenStreetMap contributors © CARTO");
        map.setLayer(layer);
        map.resize(640, 400);
        map.moveTo(-25.43, -49.27, 15);
        map.setMarkers({TileMapView::Marker{-25.43, -49.27, QColor(0xd32f2f), QStringLiteral("Caçamba 12")}});
        // The map is the parent and deletes the selector. No layout places it, hence the explicit
        // size and position.
        auto* seletor = new SeletorTipoMapa(TipoVisualizacaoMapa::padrao, false, &map);
        seletor->adjustSize();
        seletor->move(12, 12);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        const QImage shot = map.grab().toImage();
        test::grabToPng(
            &map, QStringLiteral("mapa_%1").arg(dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
        for (QToolButton* b :
             {seletor->botao(TipoVisualizacaoMapa::padrao), seletor->botao(TipoVisualizacaoMapa::satelite)}) {
            // The picture is of the whole map, so each button's rectangle is converted to the
            // map's coordinates.
            const QRect area(b->mapTo(&map, QPoint(0, 0)), b->size());
            QString detail;
            const double contrast = vk::test::textContrast(shot, area, &detail);
            QVERIFY2(contrast >= 4.5, qPrintable(b->text() + QLatin1Char(' ') + detail));
        }
        const QFontMetrics fm(map.font());
        // The bottom right corner, one text line plus 6 pixels high. With a 640 by 400 map and a
        // font height of 14 it starts at (320, 380) and measures 320 by 20.
        const QRect attribution(map.width() - 320, map.height() - fm.height() - 6, 320, fm.height() + 6);
        QVERIFY(vk::test::textContrast(shot, attribution) >= 4.5);
    }
};

VK_TEST_CLASS(SeletorTipoMapaTest)
#include "test_seletor_tipo_mapa.moc"
