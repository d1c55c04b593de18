#include "support/test_registry.h"

#include <QImage>
#include <QTest>

// The program's icons in the desk's theme: a green disc with the white "V" in each of the six
// sizes, transparent around the disc so a dark panel shows no white tile.
class DeskIconsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void transparentAroundTheDisc_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256}) QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void transparentAroundTheDisc() {
        QFETCH(int, size);
        const QString path =
            QFINDTESTDATA(QStringLiteral("../../../packaging/linux/icons/%1x%1/varkendal.png").arg(size));
        QVERIFY2(!path.isEmpty(), "no icon of that size");
        const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        const int last = size - 1;
        // The four corners lie outside the disc.
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QCOMPARE(qAlpha(icon.pixel(corner)), 0);
        // The disc is opaque green a little inside its edge, left of the "V".
        const QRgb disc = icon.pixel(size / 8 + 1, size / 2);
        QCOMPARE(qAlpha(disc), 255);
        QVERIFY(qGreen(disc) > qRed(disc) + 40 && qGreen(disc) > qBlue(disc) + 20);
        // The "V" meets at the bottom centre, in white.
        const QRgb mark = icon.pixel(size / 2, size * 170 / 256);
        QVERIFY2(qRed(mark) > 200 && qGreen(mark) > 200 && qBlue(mark) > 200, "no white mark");
    }
};

VK_TEST_CLASS(DeskIconsTest)
#include "test_desk_icons.moc"
