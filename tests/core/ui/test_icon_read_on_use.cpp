#include "core/ui/icon_read_on_use.h"
#include "support/test_registry.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTest>

using namespace vk;

namespace {

const QString kWindowIcon = QStringLiteral(":/api_online/varkendal_icone.png");

// The icon as the program made it before: the decoded picture handed to QIcon as a pixmap.
QIcon keptIcon() {
    QImageReader reader(kWindowIcon, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace

// The window icon decoded when asked for and kept by nobody.
class IconReadOnUseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Its sizes (what a window system asks for) and the pictures of every size asked are those of
    // the same picture kept as a pixmap: the whole picture, and a smaller one smoothly scaled.
    void answersAsThePictureKeptAsAPixmapWould_data() {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("its own size") << QSize(256, 256);
        QTest::newRow("larger") << QSize(512, 512);
        QTest::newRow("smaller") << QSize(48, 48);
        QTest::newRow("not square") << QSize(64, 32);
    }
    void answersAsThePictureKeptAsAPixmapWould() {
        QFETCH(QSize, asked);
        const QIcon icon = iconReadOnUse(kWindowIcon, "png");
        const QIcon kept = keptIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), kept.availableSizes());
        QCOMPARE(icon.actualSize(asked), kept.actualSize(asked));
        const QImage picture = icon.pixmap(asked).toImage();
        QCOMPARE(picture.size(), kept.pixmap(asked).size());
        QCOMPARE(picture, kept.pixmap(asked).toImage());
    }

    // A file that is not there makes a null icon with no sizes, as a failed read did.
    void aMissingFileIsANullIcon() {
        const QIcon icon = iconReadOnUse(QStringLiteral(":/nao/existe.png"), "png");
        QVERIFY(icon.isNull());
        QVERIFY(icon.availableSizes().isEmpty());
        QVERIFY(icon.pixmap(QSize(32, 32)).isNull());
    }
};

VK_TEST_CLASS(IconReadOnUseTest)
#include "test_icon_read_on_use.moc"
