/*
 * Checks the path a chosen picture takes before upload: it is read from memory or disk, refused if
 * too large or undecodable, scaled down, and encoded as JPEG under a ".jpg" name. The scaling,
 * naming and encoding functions are tested directly, then pickImageFromDevice() is run with a fake
 * picker to see them work together. Test pictures are generated in memory, and results are judged
 * by decoding properties such as format and size, since exact JPEG bytes depend on the encoder.
 */
#include "presentation/features/materials/utils/material_image_preparation.h"
#include "support/async.h"
#include "support/busy_pool.h"
#include "support/fake_file_picker.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vk;

namespace material_image_test_detail {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// Noise compresses badly, so it pushes JPEG sizes up.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels in every run, so the size comparisons that use this
    // picture are repeatable.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores each pixel in four bytes, so a row can be written as 32-bit values.
        // Another format would need a different cast.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // The top byte is set to full opacity and the lower 24 bits are random colour.
        for (int x = 0; x < width; ++x) line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// Asks the reader for the dimensions without decoding the pixels. Bytes it cannot recognise give
// an invalid size, which fails any comparison here.
QSize sizeOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

// The format is detected from the content and no file name is involved, so a PNG merely renamed to
// ".jpg" would still be reported as PNG.
QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// Turns the exception into a value that can be compared. An empty result means that no refusal was
// thrown, which covers both a prepared picture and a cancelled pick.
std::optional<QString> pickFailure(test::FakeFilePicker& picker) {
    try {
        (void)test::await(pickImageFromDevice(picker, nullptr));
    } catch (const ImagePickException& e) {
        return e.message();
    }
    return std::nullopt;
}

}  // namespace material_image_test_detail

class MaterialImagePreparationTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void scaledSize_data() {
        QTest::addColumn<QSize>("input");
        QTest::addColumn<int>("longSide");
        QTest::addColumn<QSize>("expected");
        // The long side becomes 1280 and the other follows in proportion: 2000 × 1280 / 3000 is
        // 853.33, rounded to 853.
        QTest::newRow("3000x2000") << QSize(3000, 2000) << 1280 << QSize(1280, 853);
        QTest::newRow("portrait") << QSize(2000, 3000) << 1280 << QSize(853, 1280);
        // A long side exactly at the limit is left as it is.
        QTest::newRow("1280x720 kept") << QSize(1280, 720) << 1280 << QSize(1280, 720);
        // 2001 × 1280 / 3000 is 853.76, which tells rounding to the nearest from cutting the
        // fraction off.
        QTest::newRow("rounds up") << QSize(3000, 2001) << 1280 << QSize(1280, 854);
        // 2 × 1280 / 10000 is about 0.26 and would round to 0, an empty image, so the short side
        // is held at 1.
        QTest::newRow("thin strip at least 1") << QSize(10000, 2) << 1280 << QSize(1280, 1);
        // 853 × 960 / 1280 is 639.75, rounded to 640.
        QTest::newRow("last attempt") << QSize(1280, 853) << 960 << QSize(960, 640);
    }
    void scaledSize() {
        QFETCH(QSize, input);
        QFETCH(int, longSide);
        QFETCH(QSize, expected);
        QCOMPARE(materialImageScaledSize(input, longSide), expected);
    }

    void resizesAndEncodesJpeg() {
        using namespace material_image_test_detail;
        QImage photo(3000, 2000, QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 40));
        const QByteArray out = normalizeMaterialImageBytes(encoded(photo, "PNG"));
        QCOMPARE(formatOf(out), QByteArray("jpeg"));
        QCOMPARE(sizeOf(out), QSize(1280, 853));
        // An image with an alpha channel that already fits the limit: it must be accepted although
        // JPEG has no transparency, and keep its size.
        QImage small(1280, 720, QImage::Format_ARGB32);
        small.fill(Qt::transparent);
        const QByteArray kept = normalizeMaterialImageBytes(encoded(small, "PNG"));
        QCOMPARE(sizeOf(kept), QSize(1280, 720));
    }

    // Quality 60, then 50 at the same size, then 960 pixels at 45 whatever its size.
    void qualityLadder() {
        using namespace material_image_test_detail;
        const QByteArray source = encoded(noise(1600, 1200), "PNG");
        const QByteArray q60 = normalizeMaterialImageBytes(source);
        QCOMPARE(sizeOf(q60), QSize(1280, 960));
        // The second argument is the size limit in bytes. One byte less than the first result
        // forces the step to quality 50, with the dimensions unchanged.
        const QByteArray q50 = normalizeMaterialImageBytes(source, q60.size() - 1);
        QCOMPARE(sizeOf(q50), QSize(1280, 960));
        QVERIFY(q50.size() < q60.size());
        // No JPEG fits in one byte, so every step is tried. The last result is returned although
        // it is still above the limit, and no exception is thrown.
        const QByteArray last = normalizeMaterialImageBytes(source, 1);
        QCOMPARE(sizeOf(last), QSize(960, 720));
        QVERIFY(last.size() > 1);
    }

    void notAPicture() {
        try {
            (void)normalizeMaterialImageBytes(QByteArray("apenas texto, não uma imagem"));
            // Reached only if the text was accepted, since a refusal jumps straight to the
            // handler.
            QFAIL("aceitou texto");
        } catch (const ImagePickException& e) {
            QCOMPARE(e.message(), QStringLiteral("Formato de imagem não suportado. Use JPG, PNG ou WEBP."));
        }
    }

    // The part from the last dot is replaced by ".jpg" and blanks around the rest are removed.
    // When nothing is left, the name becomes "material".
    void fileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double extension") << "foto.final.PNG"
                                          << "foto.final.jpg";
        QTest::newRow("only extension") << ".png"
                                        << "material.jpg";
        QTest::newRow("no extension") << "logo"
                                      << "logo.jpg";
        QTest::newRow("blanks") << "  cobre mel .webp "
                                << "cobre mel.jpg";
        QTest::newRow("empty") << ""
                               << "material.jpg";
        // A dot at the very end starts no extension, so it stays in the name and the result has
        // two dots.
        QTest::newRow("trailing dot") << "sucata."
                                      << "sucata..jpg";
    }
    void fileNames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(normalizeMaterialImageFilename(name), expected);
    }

    void mimeTypes() {
        QCOMPARE(mimeTypeFromFilename(QStringLiteral("A.PNG")), QStringLiteral("image/png"));
        QCOMPARE(mimeTypeFromFilename(QStringLiteral("a.webp")), QStringLiteral("image/webp"));
        QCOMPARE(mimeTypeFromFilename(QStringLiteral("a.jpg")), QStringLiteral("image/jpeg"));
        // A name without an extension falls back to JPEG.
        QCOMPARE(mimeTypeFromFilename(QStringLiteral("a")), QStringLiteral("image/jpeg"));
    }

    // A PNG chosen in the picker goes out as JPEG under a ".jpg" name.
    void pickedPngBecomesJpeg() {
        using namespace material_image_test_detail;
        test::FakeFilePicker picker;
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        picker.answers << PickedFile{QStringLiteral("cobre.png"), QString(), encoded(image, "PNG")};
        const std::optional<PickedImage> picked = test::await(pickImageFromDevice(picker, nullptr));
        QVERIFY(picked);
        QCOMPARE(picked->fileName, QStringLiteral("cobre.jpg"));
        QCOMPARE(picked->contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(formatOf(picked->bytes), QByteArray("jpeg"));
        // The picker must have been asked to offer WEBP files as well.
        QVERIFY(picker.askedExtensions.first().contains(QStringLiteral("webp")));
    }

    // Small or large, a picture is decoded and encoded on a worker: while every worker is held
    // busy the pick waits for one rather than decoding here, and its answer is the same JPEG.
    void everyPictureIsPreparedOnAWorker_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small file") << QSize(64, 48);
        // Random pixels hardly compress: 700 × 500 × 3 bytes is about a megabyte, so the PNG is
        // well above half of one. The small row has only about 9 kilobytes of pixels.
        QTest::newRow("above half a megabyte") << QSize(700, 500);
    }
    void everyPictureIsPreparedOnAWorker() {
        using namespace material_image_test_detail;
        QFETCH(QSize, size);
        const QByteArray source = encoded(noise(size.width(), size.height()), "PNG");
        test::FakeFilePicker picker;
        picker.answers << PickedFile{QStringLiteral("foto.png"), QString(), source};
        // The workers must be taken before the pick starts, or the preparation could be finished
        // by the time readiness is checked.
        test::BusyPool busy;
        QCoro::Task<std::optional<PickedImage>> picking = pickImageFromDevice(picker, nullptr);
        QVERIFY(!picking.isReady());
        // The release has to come before the wait below, which could not end while all workers are
        // held.
        busy.release();
        const std::optional<PickedImage> picked = test::await(std::move(picking));
        QVERIFY(picked);
        // The same source goes through the same steps, so even the bytes must agree with a direct
        // call.
        QCOMPARE(picked->bytes, normalizeMaterialImageBytes(source));
    }

    void readsTheFileAtThePath() {
        using namespace material_image_test_detail;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foto.jpeg"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "JPEG"));
        test::FakeFilePicker picker;
        // The picker hands over a path here, so the picture has to be read from the disk.
        picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("foto.jpeg"), path);
        const std::optional<PickedImage> picked = test::await(pickImageFromDevice(picker, nullptr));
        QVERIFY(picked);
        QCOMPARE(sizeOf(picked->bytes), QSize(64, 48));
        QCOMPARE(picked->fileName, QStringLiteral("foto.jpg"));
    }

    void refusals() {
        using namespace material_image_test_detail;
        // With no answer queued, the fake picker behaves like a user who cancels.
        test::FakeFilePicker picker;
        // Cancelled: nothing, no message.
        QVERIFY(!test::await(pickImageFromDevice(picker, nullptr)));
        // One byte above the cap, refused by its size before anything is read (a sparse file).
        QTemporaryDir dir;
        QFile huge(dir.filePath(QStringLiteral("enorme.jpg")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 30 × 1024 × 1024 is 31457280, so this file is a single byte over the limit. resize()
        // sets the length without writing content.
        QVERIFY(huge.resize(31457281));
        huge.close();
        picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("enorme.jpg"), huge.fileName());
        QCOMPARE(pickFailure(picker), QStringLiteral("A imagem selecionada excede o limite de 30 MB."));
        // A path that is gone and no bytes: nothing to read.
        picker.answers << test::FakeFilePicker::onDisk(QStringLiteral("sumiu.jpg"),
                                                       dir.filePath(QStringLiteral("sumiu.jpg")));
        QCOMPARE(pickFailure(picker), QStringLiteral("Não foi possível ler a imagem selecionada."));
        // No path and no bytes: an empty file counts as unreadable, not as an unsupported format.
        picker.answers << PickedFile{QStringLiteral("vazio.png"), QString(), {}};
        QCOMPARE(pickFailure(picker), QStringLiteral("Não foi possível ler a imagem selecionada."));
        // These bytes can be read but not decoded, which leads to the format message instead.
        picker.answers << PickedFile{QStringLiteral("texto.png"), QString(), QByteArray("isto é texto")};
        QCOMPARE(pickFailure(picker),
                 QStringLiteral("Formato de imagem não suportado. Use JPG, PNG ou WEBP."));
    }

    void webpWhenThePluginIsThere() {
        // WEBP support comes from an optional Qt image plugin, so the test is skipped on a machine
        // without it.
        if (!QImageReader::supportedImageFormats().contains("webp"))
            QSKIP("sem leitor de WEBP nesta máquina");
        using namespace material_image_test_detail;
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QByteArray out = normalizeMaterialImageBytes(encoded(image, "WEBP"));
        QCOMPARE(formatOf(out), QByteArray("jpeg"));
        QCOMPARE(sizeOf(out), QSize(200, 100));
    }
};

VK_TEST_CLASS(MaterialImagePreparationTest)
#include "test_material_image_preparation.moc"
