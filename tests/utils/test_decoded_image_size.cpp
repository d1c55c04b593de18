/*
 * Checks the sizes at which pictures are decoded and the record of visited tabs. A logical size is
 * chosen first, then turned into pixels with the screen ratio and its limits, and the picture is
 * decoded at that width. The expected values are plain numbers, so a changed limit or rounding
 * shows up here.
 */
#include "support/test_registry.h"
#include "utils/decoded_image_size.h"
#include "utils/visited_tabs.h"

#include <QBuffer>
#include <QTest>

#include <limits>

using namespace vk;

class DecodedImageSizeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cachePx_data() {
        QTest::addColumn<double>("logical");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("px");
        QTest::newRow("thumbnail at 1.5") << 64.0 << 1.5 << 480 << 96;
        QTest::newRow("below the minimum") << 20.0 << 1.0 << 480 << 48;
        // Infinity has no pixel size of its own, so it ends at the maximum.
        QTest::newRow("infinite width") << std::numeric_limits<double>::infinity() << 1.0 << 480 << 480;
        QTest::newRow("default 96") << decodedImageLogicalSize(std::nullopt, std::nullopt) << 1.0 << 480
                                    << 96;
        // 33.3 * 1.5 = 49.95, which rounds up to 50; cutting off the fraction would give 49.
        QTest::newRow("rounded") << 33.3 << 1.5 << 480 << 50;
    }
    void cachePx() {
        QFETCH(double, logical);
        QFETCH(double, ratio);
        QFETCH(int, max);
        QFETCH(int, px);
        QCOMPARE(decodedImageCachePx(logical, ratio, max), px);
    }

    void logicalSizeTakesTheWidthFirst() {
        QCOMPARE(decodedImageLogicalSize(200.0, 120.0), 200.0);
        QCOMPARE(decodedImageLogicalSize(std::nullopt, 120.0), 120.0);
        // An infinite width still wins over a finite height; cachePx then brings it down to the
        // maximum.
        QCOMPARE(decodedImageLogicalSize(std::numeric_limits<double>::infinity(), 120.0),
                 std::numeric_limits<double>::infinity());
    }

    void viewport_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("px");
        QTest::newRow("full hd") << QSizeF(1920, 1080) << 1.0 << 1080;
        QTest::newRow("5:4") << QSizeF(1280, 1024) << 1.0 << 1280;
        // In device pixels the screen is 3200 by 2000, and the result stops at 2048.
        QTest::newRow("capped") << QSizeF(2560, 1600) << 1.25 << 2048;
    }
    void viewport() {
        QFETCH(QSizeF, screen);
        QFETCH(double, ratio);
        QFETCH(int, px);
        QCOMPARE(decodedImageCacheForViewport(screen, ratio), px);
    }

    void decodesAtTheTargetWidthKeepingTheAspect() {
        QImage source(400, 300, QImage::Format_RGB32);
        source.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "JPEG");
        const QImage small = decodeImageAtWidth(bytes, 96);
        // The height follows from the aspect: 96 * 300 / 400 = 72.
        QCOMPARE(small.size(), QSize(96, 72));
        QCOMPARE(decodeImageAtWidth(bytes, 1000).size(), QSize(400, 300));  // never enlarged
        QVERIFY(decodeImageAtWidth(QByteArray("not a picture"), 96).isNull());
    }

    void visitedTabsAreTrimmedWhenTabsShrink() {
        VisitedTabs visited;
        QVERIFY(visited.visit(0));
        QVERIFY(visited.visit(3));
        QVERIFY(!visited.visit(3));
        // Two tabs are left and tab 1 is current: index 3 is dropped, and 1 is added although it
        // was never visited.
        visited.trim(2, 1);
        QCOMPARE(visited.indexes(), (QList<int>{0, 1}));
    }
};

VK_TEST_CLASS(DecodedImageSizeTest)
#include "test_decoded_image_size.moc"
