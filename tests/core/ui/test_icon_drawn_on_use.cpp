#include "core/ui/icon_drawn_on_use.h"
#include "support/test_registry.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <memory>
#include <vector>

using namespace vk;

namespace {

constexpr int kSide = 24;

// A drawing whose pixels tell the scale apart: a filled circle, and a line of one device pixel
// that a picture scaled from the other scale would blur.
QPixmap drawn(qreal scale) {
    const int side = qRound(kSide * scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x34, 0x83, 0x37));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2 * scale, 2 * scale, 16 * scale, 16 * scale));
    painter.fillRect(QRect(0, side - 1, side, 1), Qt::black);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// The icon as it was made before: both pictures given to QIcon ahead.
QIcon drawnAhead() {
    QIcon icon;
    icon.addPixmap(drawn(1.0));
    icon.addPixmap(drawn(2.0));
    return icon;
}

struct Drawings {
    std::shared_ptr<std::vector<qreal>> scales = std::make_shared<std::vector<qreal>>();
    QIcon icon() const {
        return iconDrawnOnUse(kSide, [scales = scales](qreal scale) {
            scales->push_back(scale);
            return drawn(scale);
        });
    }
};

}  // namespace

// An icon drawn at each scale only when a window first asks for it.
class IconDrawnOnUseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Every answer a window may ask for is the one of the two pictures given ahead: sizes, the
    // picture at one and two device pixels per pixel, a smaller and a larger room, the disabled,
    // active and selected looks.
    void answersAsTheTwoPicturesGivenAheadWould_data() {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("mode");
        QTest::newRow("its side") << QSize(24, 24) << 1.0 << int(QIcon::Normal);
        QTest::newRow("its side, twice the pixels") << QSize(24, 24) << 2.0 << int(QIcon::Normal);
        QTest::newRow("one and a half") << QSize(24, 24) << 1.5 << int(QIcon::Normal);
        QTest::newRow("a smaller room") << QSize(16, 16) << 1.0 << int(QIcon::Normal);
        QTest::newRow("a larger room") << QSize(32, 32) << 1.0 << int(QIcon::Normal);
        QTest::newRow("not square") << QSize(24, 12) << 1.0 << int(QIcon::Normal);
        QTest::newRow("disabled") << QSize(24, 24) << 1.0 << int(QIcon::Disabled);
        QTest::newRow("disabled, twice the pixels") << QSize(24, 24) << 2.0 << int(QIcon::Disabled);
        QTest::newRow("active") << QSize(24, 24) << 1.0 << int(QIcon::Active);
        QTest::newRow("selected") << QSize(20, 20) << 1.0 << int(QIcon::Selected);
    }
    void answersAsTheTwoPicturesGivenAheadWould() {
        QFETCH(QSize, asked);
        QFETCH(qreal, ratio);
        QFETCH(int, mode);
        const QIcon icon = Drawings().icon();
        const QIcon ahead = drawnAhead();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), ahead.availableSizes());
        QCOMPARE(icon.actualSize(asked, QIcon::Mode(mode)), ahead.actualSize(asked, QIcon::Mode(mode)));
        const QPixmap got = icon.pixmap(asked, ratio, QIcon::Mode(mode));
        const QPixmap expected = ahead.pixmap(asked, ratio, QIcon::Mode(mode));
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(got.devicePixelRatio(), expected.devicePixelRatio());
        QCOMPARE(got.toImage(), expected.toImage());
    }

    // Painted into a room, it lays down the same pixels.
    void paintsAsTheTwoPicturesGivenAheadWould() {
        const auto paintedBy = [](const QIcon& icon) {
            QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            icon.paint(&painter, QRect(4, 4, 30, 30));
            return canvas;
        };
        QCOMPARE(paintedBy(Drawings().icon()), paintedBy(drawnAhead()));
    }

    // A screen of one scale that shows the icon at its size draws it once, at that scale: never
    // the double picture, whatever the number of asks; a double-scale screen draws that too.
    void drawsOnlyWhatIsShown() {
        const Drawings drawings;
        const QIcon icon = drawings.icon();
        QVERIFY(drawings.scales->empty());
        for (int i = 0; i < 3; ++i) {
            (void)icon.pixmap(QSize(24, 24), 1.0);
            (void)icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled);
            (void)icon.actualSize(QSize(24, 24));
        }
        QCOMPARE(*drawings.scales, std::vector<qreal>{1.0});
        (void)icon.pixmap(QSize(24, 24), 2.0);
        (void)icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(*drawings.scales, (std::vector<qreal>{1.0, 2.0}));
    }

    // A copy shares what was drawn.
    void aCopyDrawsNothingAgain() {
        const Drawings drawings;
        const QIcon icon = drawings.icon();
        (void)icon.pixmap(QSize(24, 24), 1.0);
        const QIcon copy = icon;
        (void)copy.pixmap(QSize(24, 24), 1.0);
        QCOMPARE(drawings.scales->size(), std::size_t(1));
    }
};

VK_TEST_CLASS(IconDrawnOnUseTest)
#include "test_icon_drawn_on_use.moc"
