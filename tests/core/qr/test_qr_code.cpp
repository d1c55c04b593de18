/*
 * Encodes texts into QR matrices, draws them as images and reads those images back with the
 * support decoder, so a round trip decides whether a symbol is right, not a stored module pattern.
 * The other cases hold the geometry (module count, quiet zone, colours, fitting into a width) and
 * the inputs that give nullopt or a null image in place of a symbol.
 */
#include "core/qr/qr_code.h"
#include "support/qr_reader.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class QrCodeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void readsBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qr::ErrorCorrection>("level");
        QTest::newRow("txid, low") << "VK7P4711" << qr::ErrorCorrection::Low;
        QTest::newRow("digits, high") << "000123456789" << qr::ErrorCorrection::High;
        QTest::newRow("link, quartile")
            << "varkendal://pedido/123?authCode=Ab-9" << qr::ErrorCorrection::Quartile;
        QTest::newRow("accents and symbols, medium")
            << QString::fromUtf8("Pedido nº 12 — Situação: ção R$ 1.234,56") << qr::ErrorCorrection::Medium;
        QTest::newRow("lower case kept") << "abcDEF" << qr::ErrorCorrection::Medium;
        QTest::newRow("long text") << QString(600, QLatin1Char('x')) << qr::ErrorCorrection::Medium;
    }
    void readsBack() {
        QFETCH(QString, text);
        QFETCH(qr::ErrorCorrection, level);
        const std::optional<qr::QrMatrix> matrix = qr::encode(text, level);
        QVERIFY(matrix);
        QCOMPARE((matrix->size - 17) % 4, 0);  // 21, 25, ... modules per side
        QCOMPARE(static_cast<int>(matrix->dark.size()), matrix->size * matrix->size);
        const QImage image = qr::toImage(*matrix, 3, 4);
        // The quiet zone of 4 modules lies on both sides, so the width is (size + 2 * 4) * 3; a
        // symbol of 21 modules gives 29 * 3 = 87 pixels.
        QCOMPARE(image.width(), (matrix->size + 8) * 3);
        QCOMPARE(image.height(), image.width());
        QCOMPARE(test::decodeQr(image), std::optional<QString>(text));
    }

    void higherLevelNeedsMoreModules() {
        const QString text = QStringLiteral("https://varkendal.com.br/pedido?id=123456&authCode=ABCDEF");
        QVERIFY(qr::encode(text, qr::ErrorCorrection::Low)->size <
                qr::encode(text, qr::ErrorCorrection::High)->size);
    }

    void nothingToEncode() {
        QCOMPARE(qr::encode(QString()), std::nullopt);
        // 8000 characters are more than the largest QR symbol holds at any correction level, so
        // encode has to refuse and not cut the text.
        QCOMPARE(qr::encode(QString(8000, QLatin1Char('x'))), std::nullopt);
        QCOMPARE(qr::encode(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), std::nullopt);
        QVERIFY(qr::toImage(qr::QrMatrix{}).isNull());
        QVERIFY(qr::toImage(*qr::encode(QStringLiteral("1")), 0).isNull());
        QVERIFY(qr::renderToFit(QString(), 100).isNull());
    }

    void quietZoneIsLightAndFinderIsDark() {
        const qr::QrMatrix matrix = *qr::encode(QStringLiteral("12345"));
        const QImage image = qr::toImage(matrix, 2, 4);
        QCOMPARE(image.format(), QImage::Format_Grayscale8);
        QCOMPARE(qGray(image.pixel(0, 0)), 255);
        // At 2 pixels a module and a margin of 4, the symbol starts at pixel 2 * 4 = 8; pixel 7 is
        // the last one of the quiet zone.
        QCOMPARE(qGray(image.pixel(7, 7)), 255);
        QCOMPARE(qGray(image.pixel(8, 8)), 0);  // the finder pattern's corner
        QVERIFY(matrix.isDark(0, 0));
        // Positions just outside either end count as light, so a caller may ask about a neighbour
        // without checking bounds first.
        QVERIFY(!matrix.isDark(-1, 0));
        QVERIFY(!matrix.isDark(matrix.size, 0));
    }

    void coloursAndFitting() {
        const qr::QrMatrix matrix = *qr::encode(QStringLiteral("VK12P99"));
        const QImage coloured = qr::toImage(matrix, 4, 2, QColor(0x1a, 0x23, 0x7e), QColor(0xff, 0xf8, 0xe1));
        QCOMPARE(coloured.pixelColor(0, 0), QColor(0xff, 0xf8, 0xe1));
        QCOMPARE(test::decodeQr(coloured), std::optional<QString>(QStringLiteral("VK12P99")));

        const QImage fitted = qr::renderToFit(QStringLiteral("VK12P99"), 100);
        QVERIFY(fitted.width() <= 100);
        // The shortfall may reach one pixel per module, quiet zone included: 21 modules need 29
        // units, so 3 pixels each give 87, within 71 to 100.
        QVERIFY(fitted.width() >= 100 - (matrix.size + 8));
        QCOMPARE(test::decodeQr(fitted), std::optional<QString>(QStringLiteral("VK12P99")));
    }
};

VK_TEST_CLASS(QrCodeTest)
#include "test_qr_code.moc"
