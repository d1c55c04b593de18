/*
 * Runs the map view against a loopback tile server and checks its requests, its painted pixels and
 * its answers to wheel, keys and mouse. Painting is what asks for tiles, and grab() forces it even
 * on a view that was never shown. Replies come later through the event loop, so the tile tests
 * grab once, wait on the view's counters and grab again to look at the pixels. The tests on
 * geometry and input set no layer and need no server.
 */
#include "core/io/pending_io.h"
#include "presentation/widgets/tile_map_view.h"
#include "support/fake_api_server.h"
#include "support/png_tile.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace vk;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace tile_map_view_test_detail {

// A tile server on loopback: every tile is a green square, except the paths listed as missing
// (404) or broken (bytes that are no image).
struct TileServer {
    // The handler reads both lists at request time, so a test may fill them after construction as
    // long as it does so before the first paint. It captures this, so the object must stay where
    // it was built.
    TileServer() {
        server.on("GET", "/t/*", [this](const RecordedRequest& r) {
            if (missing.contains(r.path)) return FakeResponse{404, "nao ha", "text/plain"};
            // Status and content type look right here, so the failure can only come from decoding
            // the bytes.
            if (broken.contains(r.path)) return FakeResponse{200, "isto nao e um png", "image/png"};
            return FakeResponse{200, test::pngTile(QColor(0x2e7d32)), "image/png"};
        });
    }
    TileLayer layer() const {
        TileLayer l;
        l.urlTemplate = server.baseUrl() + QStringLiteral("/t/{z}/{x}/{y}.png");
        l.attribution = QStringLiteral("© OpenStreetMap contributors");
        return l;
    }
    // Sorted because requests may arrive in any order. Duplicates are kept, so a tile asked for
    // twice shows up in the comparison.
    QStringList paths() const {
        QStringList out;
        for (const RecordedRequest& r : server.requests) out << r.path;
        out.sort();
        return out;
    }
    FakeApiServer server;
    QStringList missing;
    QStringList broken;
};

// A delta of 120 is one notch of a common mouse wheel. sendEvent() delivers at once, so the new
// zoom can be read right after the call.
void sendWheel(QWidget* w, const QPointF& at, int delta) {
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

bool near(const QPointF& a, const QPointF& b, double tolerance) {
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

}  // namespace tile_map_view_test_detail

class TileMapViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test. Waiting for the pending count to reach zero keeps late
    // replies of one test out of the next.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    void asksForTheTilesOfTheViewWithItsUserAgent() {
        namespace d = tile_map_view_test_detail;
        d::TileServer tiles;
        TileMapView view;
        view.resize(512, 512);
        view.setLayer(tiles.layer());
        view.setUserAgent("VarkendalMapa (teste)");
        // At zoom 2 the centre is world pixel 512, 512. A view of 512 pixels then covers 256 to
        // 768 on both axes, which is exactly columns and rows 1 and 2.
        view.moveTo(0, 0, 2);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.grab();
        QTRY_COMPARE_WITH_TIMEOUT(view.tilesLoaded(), 4, 30000);
        QCOMPARE(tiles.paths(),
                 (QStringList{QStringLiteral("/t/2/1/1.png"), QStringLiteral("/t/2/1/2.png"),
                              QStringLiteral("/t/2/2/1.png"), QStringLiteral("/t/2/2/2.png")}));
        for (const RecordedRequest& r : tiles.server.requests) {
            QCOMPARE(r.header("User-Agent"), QByteArray("VarkendalMapa (teste)"));
            // Tile requests must not carry the credentials that go with API calls.
            QVERIFY(!r.hasHeader("Authorization"));
        }
        // Painting again from memory asks nothing more.
        view.grab();
        QCOMPARE(view.tilesRequested(), 4);
        const QImage shot = view.grab().toImage();
        // Zoom 2 is a whole level, so tiles are drawn unscaled, and this pixel lies inside the
        // upper left one.
        QCOMPARE(QColor(shot.pixel(100, 100)), QColor(0x2e7d32));
    }

    void deeperZoomEnlargesTheDeepestNativeTiles() {
        namespace d = tile_map_view_test_detail;
        d::TileServer tiles;
        TileMapView view;
        view.resize(300, 200);
        view.setLayer(tiles.layer());
        // Zoom 21.5 is past the deepest native level, 19. Tiles from there are enlarged by 2^2.5,
        // about 5.66 times, to some 1448 pixels a side.
        view.moveTo(-25.4284, -49.2733, 21.5);
        view.grab();
        // How many tiles are needed depends on where their edges fall in the view, so only a
        // minimum is asked for. Nothing pending would not be enough alone, as it also holds before
        // the first request.
        QTRY_VERIFY_WITH_TIMEOUT(view.tilesLoaded() >= 1 && view.tilesPending() == 0, 30000);
        for (const QString& path : tiles.paths())
            QVERIFY2(path.startsWith(QStringLiteral("/t/19/")), qPrintable(path));
    }

    void failedAndUndecodableTilesAreGreyCells() {
        namespace d = tile_map_view_test_detail;
        d::TileServer tiles;
        tiles.missing << QStringLiteral("/t/1/0/0.png");
        tiles.broken << QStringLiteral("/t/1/1/0.png");
        TileMapView view;
        view.resize(512, 512);
        view.setLayer(tiles.layer());
        // At zoom 1 the world is 512 pixels wide and fills the view with two by two tiles. The
        // missing one is the upper left and the broken one the upper right.
        view.moveTo(0, 0, 1);
        view.grab();
        // Failures count toward the total, since two of the four tiles never load.
        QTRY_COMPARE_WITH_TIMEOUT(view.tilesLoaded() + view.tilesFailed(), 4, 30000);
        QCOMPARE(view.tilesFailed(), 2);
        const QImage shot = view.grab().toImage();
        // The three probes fall in tiles 0/0 (missing), 1/0 (broken) and 0/1 (good), read as
        // column/row.
        QCOMPARE(QColor(shot.pixel(50, 50)), QColor(0xbdbdbd));
        QCOMPARE(QColor(shot.pixel(300, 50)), QColor(0xbdbdbd));
        QCOMPARE(QColor(shot.pixel(50, 300)), QColor(0x2e7d32));
        // A failed tile is not asked again on every frame.
        view.grab();
        QCOMPARE(view.tilesRequested(), 4);
    }

    void placesMarkersOnTheirPoints() {
        TileMapView view;
        view.resize(400, 300);
        view.moveTo(-25.0, -49.0, 10);
        // The point the view was moved to sits in the middle of its 400 by 300 pixels.
        QVERIFY(tile_map_view_test_detail::near(view.pointToWidget(-25.0, -49.0), QPointF(200, 150), 1e-6));
        // One level-10 world pixel is 360/2^18 degrees of longitude.
        const double degreesPerPixel = 360.0 / (256.0 * 1024.0);
        const QPointF east = view.pointToWidget(-25.0, -49.0 + 100 * degreesPerPixel);
        QVERIFY(tile_map_view_test_detail::near(east, QPointF(300, 150), 1e-6));
        const QPointF back = view.widgetToPoint(QPointF(123, 77));
        // widgetToPoint() returns longitude in x and latitude in y, so the two are swapped when
        // handed back.
        QVERIFY(
            tile_map_view_test_detail::near(view.pointToWidget(back.y(), back.x()), QPointF(123, 77), 1e-6));
        // The marker stands on the centre, so its tip is at 200, 150 and the probe below lies ten
        // pixels higher.
        view.setMarkers({TileMapView::Marker{-25.0, -49.0, QColor(0xd32f2f), QStringLiteral("Caçamba 12")}});
        const QImage shot = view.grab().toImage();
        // The pin's body is drawn just above its tip.
        QCOMPARE(QColor(shot.pixel(200, 140)), QColor(0xd32f2f));
    }

    void wheelZoomKeepsThePointUnderTheCursor() {
        TileMapView view;
        view.resize(400, 300);
        view.moveTo(-25.0, -49.0, 10);
        const QPointF at(80, 60);
        const QPointF before = view.widgetToPoint(at);
        // One notch is one level, 10 to 11. The -240 further down is two notches back, 11 to 9.
        tile_map_view_test_detail::sendWheel(&view, at, 120);
        QCOMPARE(view.zoom(), 11.0);
        // The place read under the cursor before zooming must still be there, though the centre
        // has moved.
        QVERIFY(tile_map_view_test_detail::near(view.pointToWidget(before.y(), before.x()), at, 1e-6));
        tile_map_view_test_detail::sendWheel(&view, at, -240);
        QCOMPARE(view.zoom(), 9.0);
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        QCOMPARE(view.zoom(), 10.0);
        QTest::keyClick(&view, Qt::Key_Minus);
        QCOMPARE(view.zoom(), 9.0);
        QTest::keyClick(&view, Qt::Key_Plus);
        QCOMPARE(view.zoom(), 10.0);
    }

    void dragPansAndATapGivesItsPoint() {
        TileMapView view;
        view.resize(400, 300);
        view.moveTo(-25.0, -49.0, 12);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy taps(&view, &TileMapView::tapped);
        // The hand goes from 300, 200 to 200, 175. The old centre at 200, 150 must move by the
        // same -100, -25 and end at 100, 125.
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QTest::mouseMove(&view, QPoint(250, 180));
        QTest::mouseMove(&view, QPoint(200, 175));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 175));
        // A press that moved this far is a drag, so its release must not count as a tap.
        QCOMPARE(taps.count(), 0);
        // The old centre followed the hand: 100 px left, 25 px up.
        QVERIFY(tile_map_view_test_detail::near(view.pointToWidget(-25.0, -49.0), QPointF(100, 125), 1e-3));

        // Read before the click as the reference. The signal gives latitude first and longitude
        // second, the reverse of x and y in this point.
        const QPointF expected = view.widgetToPoint(QPointF(50, 60));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
        QCOMPARE(taps.count(), 1);
        QVERIFY(std::abs(taps.first().at(0).toDouble() - expected.y()) < 1e-9);
        QVERIFY(std::abs(taps.first().at(1).toDouble() - expected.x()) < 1e-9);

        view.setInteractive(false);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
        // The count stays at 1: a view that is not interactive reports no taps.
        QCOMPARE(taps.count(), 1);
    }

    void clampsPointsToTheMercatorRange() {
        TileMapView view;
        // Latitude is clamped, but longitude wraps round the globe: 200 - 360 = -160.
        view.moveTo(95, 200, 3);
        QCOMPARE(view.centerLatitude(), tile_math::kMaxLatitude);
        QCOMPARE(view.centerLongitude(), -160.0);
        // A latitude that is not a number falls back to 0 instead of spreading through the
        // projection, and a zoom of 99 is held at the maximum.
        view.moveTo(qQNaN(), 10, 99);
        QCOMPARE(view.centerLatitude(), 0.0);
        QCOMPARE(view.zoom(), tile_math::kMaxZoom);
    }
};

VK_TEST_CLASS(TileMapViewTest)
#include "test_tile_map_view.moc"
