/*
 * Checks the Web Mercator arithmetic that leads from latitude and longitude to world pixels, from
 * there to tile indexes, and from those to tile addresses. The cases are tables: a slot ending in
 * _data fills the rows, and the slot of the same name runs once per row. QTest finds columns by
 * name, so names and types must agree between the two. Addresses are only built and compared as
 * text; nothing is requested.
 */
#include "core/geo/tile_map_math.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace tmath = vk::tile_math;

class TileMapMathTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void projectsPointsToWorldPixels_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The world is a square of 256 * 2^zoom pixels with its origin at the top left. At zoom 0
        // that is 256 pixels, so latitude and longitude 0 fall on 128, 128.
        QTest::newRow("origin z0") << 0.0 << 0.0 << 0.0 << 128.0 << 128.0;
        QTest::newRow("west edge z1") << 0.0 << -180.0 << 1.0 << 0.0 << 256.0;
        QTest::newRow("top latitude") << tmath::kMaxLatitude << 0.0 << 0.0 << 128.0 << 0.0;
        // The projection runs to infinity at the poles, so the latitude is clamped first and 90
        // lands on the same pixel as kMaxLatitude.
        QTest::newRow("pole clamps to top") << 90.0 << 0.0 << 0.0 << 128.0 << 0.0;
        // At zoom 2 the world is 1024 pixels wide: longitude 0 is at 512 and the lower edge at
        // 1024.
        QTest::newRow("south pole clamps to bottom") << -90.0 << 0.0 << 2.0 << 512.0 << 1024.0;
        // Curitiba at level 16: tile 23798/37557 (the usual asinh(tan) slippy-map formula).
        QTest::newRow("curitiba z16") << -25.4284 << -49.2733 << 16.0 << 6092305.79 << 9614592.39;
    }
    void projectsPointsToWorldPixels() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, zoom);
        QFETCH(double, x);
        QFETCH(double, y);
        const QPointF p = tmath::project(lat, lon, zoom);
        // The tolerance is one world pixel at every zoom. The message carries the computed value,
        // which a bare comparison would not print.
        QVERIFY2(std::abs(p.x() - x) < 1.0, qPrintable(QString::number(p.x(), 'f', 2)));
        QVERIFY2(std::abs(p.y() - y) < 1.0, qPrintable(QString::number(p.y(), 'f', 2)));
    }

    void pixelsGoBackToTheSamePoint_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("zoom");
        QTest::newRow("curitiba") << -25.4284 << -49.2733 << 16.0;
        // Zoom need not be whole: the world size 256 * 2^7.5 has to be used the same way in both
        // directions.
        QTest::newRow("fractional zoom") << 10.5 << 120.25 << 7.5;
        QTest::newRow("deep zoom") << -23.55 << -46.63 << 21.0;
    }
    void pixelsGoBackToTheSamePoint() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, zoom);
        // project() takes latitude first, but the point that comes back has longitude in x and
        // latitude in y.
        const QPointF back = tmath::unproject(tmath::project(lat, lon, zoom), zoom);
        QVERIFY(std::abs(back.y() - lat) < 1e-9);
        QVERIFY(std::abs(back.x() - lon) < 1e-9);
    }

    void findsTheTileOfAPixel_data() {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("tile");
        QTest::newRow("first") << QPointF(0, 0) << 2 << QPoint(0, 0);
        // 300 / 256 gives column 1 and 700 / 256 gives row 2.
        QTest::newRow("inside") << QPointF(300, 700) << 2 << QPoint(1, 2);
        // Zoom 2 has four columns over 1024 pixels. Pixel 1034 falls in column 4, which is column
        // 0 again.
        QTest::newRow("columns wrap east") << QPointF(1024 + 10, 10) << 2 << QPoint(0, 0);
        // Division has to round down: -10 / 256 becomes column -1, which wraps to 3. Rounding
        // toward zero would give 0.
        QTest::newRow("columns wrap west") << QPointF(-10, 10) << 2 << QPoint(3, 0);
        // Rows do not wrap, as the map ends at the poles: 5000 / 256 gives row 19, held at the
        // last row, 3.
        QTest::newRow("rows clamp") << QPointF(10, 5000) << 2 << QPoint(0, 3);
        // Dividing the projected pixel by 256 gives about 23798.07 and 37557.002. The point lies
        // just under the top edge of its row, so an error of half a pixel upward would already
        // give row 37556.
        QTest::newRow("curitiba z16") << tmath::project(-25.4284, -49.2733, 16) << 16 << QPoint(23798, 37557);
    }
    void findsTheTileOfAPixel() {
        QFETCH(QPointF, pixel);
        QFETCH(int, zoom);
        QFETCH(QPoint, tile);
        QCOMPARE(tmath::tileAt(pixel, zoom), tile);
    }

    void addressesTilesPerLook_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("z");
        QTest::addColumn<QString>("url");
        const QString host = QStringLiteral("http:") + QStringLiteral("/") + QStringLiteral("/127.0.0.1:9");
        const int padrao = static_cast<int>(TipoVisualizacaoMapa::padrao);
        const int satelite = static_cast<int>(TipoVisualizacaoMapa::satelite);
        // Street tiles are {z}/{x}/{y}, satellite tiles {z}/{y}/{x}.
        QTest::newRow("street") << padrao << 5 << 7 << 4
                                << host + QStringLiteral("/rastertiles/voyager/4/5/7.png");
        QTest::newRow("satellite") << satelite << 5 << 7 << 4
                                   << host + QStringLiteral(
                                                 "/ArcGIS/rest/services/World_Imagery/MapServer/tile/4/7/5");
        // Zoom 4 has 16 columns, so 17 becomes 1 in the address.
        QTest::newRow("column wraps")
            << padrao << 17 << 1 << 4 << host + QStringLiteral("/rastertiles/voyager/4/1/1.png");
    }
    void addressesTilesPerLook() {
        QFETCH(int, tipo);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, z);
        QFETCH(QString, url);
        // Unlike the host in the expected addresses, this one ends in a slash, so building the
        // layer must not double it.
        const QString host = QStringLiteral("http:") + QStringLiteral("/") + QStringLiteral("/127.0.0.1:9/");
        const TileLayer layer = camadaTilesMapa(static_cast<TipoVisualizacaoMapa>(tipo), host, host);
        QCOMPARE(tmath::tileUrl(layer, x, y, z), url);
        QVERIFY(!layer.attribution.isEmpty());
        QCOMPARE(layer.maxNativeZoom, 19);
    }

    void streetSubdomainsTakeTurns() {
        const TileLayer layer =
            camadaTilesMapa(TipoVisualizacaoMapa::padrao,
                            QStringLiteral("http:") + QStringLiteral("/") + QStringLiteral("/{s}.tiles"), {});
        QStringList hosts;
        // Only the column changes, so the letter must follow from it: columns 0 to 3 take a to d,
        // and column 4 starts over. All five exist at zoom 3, which has eight columns, so no
        // wrapping interferes.
        for (int x = 0; x < 5; ++x)
            hosts << tmath::tileUrl(layer, x, 0, 3)
                         .section(QLatin1Char('.'), 0, 0)
                         .section(QLatin1Char('/'), -1);
        QCOMPARE(hosts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("d"), QStringLiteral("a")}));
    }
};

VK_TEST_CLASS(TileMapMathTest)
#include "test_tile_map_math.moc"
