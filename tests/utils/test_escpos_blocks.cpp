/*
 * Compares the bytes built for ESC/POS receipt printers with what they should be, for text lines,
 * columns, QR codes, logos and the header picture. A Collector stands in for the printer and
 * gathers what the append functions write; readEscPos then turns those bytes back into lines,
 * rasters and QR codes. Some tests compare exact bytes, others the result of reading them back.
 * The logo and header tests work on QImage pixels, since position and scaling matter there. Each
 * test gets its own ReceiptTestEnv, because logoChain saves files and company preferences.
 */
#include "receipt_test_env.h"
#include "support/escpos_reader.h"
#include "support/test_registry.h"
#include "utils/coupon_escpos_blocks.h"

#include <QBuffer>
#include <QTest>

#include <memory>

using namespace vk;
using namespace vk::coupon_escpos;

// Lets QFETCH and addColumn carry the style through a QVariant in the data tables.
Q_DECLARE_METATYPE(vk::EscPosTextStyle)

namespace test_escpos_blocks_detail {

// Takes ints so that tables can list values above 127, which would not fit a signed char without
// the cast.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out.append(static_cast<char>(v));
    return out;
}

// PNG keeps the pixels exactly, so a colour put in can be compared with the colour that comes out.
QByteArray png(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Stands in for the printer. The writer keeps a pointer to this object, so the Collector has to
// outlive each writer it gives out.
struct Collector {
    QByteArray out;
    EscPosByteWriter writer() {
        return [this](const QByteArray& b) { out += b; };
    }
};

// The rows of an image holding any dark pixel.
QList<int> darkRows(const QImage& image) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows.append(y);
                break;
            }
    return rows;
}

// Searches fromRow up to but not including toRow, and returns -1 when no pixel there is dark.
int rightmostDark(const QImage& image, int fromRow, int toRow) {
    int best = -1;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) best = std::max(best, x);
    return best;
}

}  // namespace test_escpos_blocks_detail

class EscPosBlocksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
    }
    void cleanup() { m_env.reset(); }

    void textLinePerMode_data() {
        using test_escpos_blocks_detail::bytes;
        QTest::addColumn<EscPosTextStyle>("style");
        QTest::addColumn<QByteArray>("expected");
        // A line restates seven modes before its text, three bytes each and zero values included,
        // so no style carries over from the line before. The text follows, here 'x' as 120, and
        // then the line feed 10.
        QTest::newRow("plain") << EscPosTextStyle{} << bytes({27, 97, 0, 27, 33, 0, 27, 77, 0, 27,  69, 0,
                                                              27, 71, 0, 27, 45, 0, 29, 33, 0, 120, 10});
        // The mode byte after 27, 33 adds up the styles: bold 8 and double height 16 make 24. The
        // same styles are sent again by their own commands further on.
        QTest::newRow("centred, bold, double height")
            << EscPosTextStyle{.align = 1, .bold = true, .doubleHeight = true}
            << bytes({27, 97, 1, 27, 33, 24, 27, 77, 0, 27, 69, 1, 27, 71, 0, 27, 45, 0, 29, 33, 1, 120, 10});
        QTest::newRow("compact") << EscPosTextStyle{.compact = true}
                                 << bytes({27, 97, 0, 27, 33, 1, 27, 77, 1, 27,  69, 0,
                                           27, 71, 0, 27, 45, 0, 29, 33, 0, 120, 10});
        // Double width 32 and underline 128 make 160. Double strike has no share in that byte and
        // goes out through 27, 71 alone.
        QTest::newRow("right, double width, strike, underline")
            << EscPosTextStyle{.align = 2, .doubleStrike = true, .doubleWidth = true, .underline = true}
            << bytes(
                   {27, 97, 2, 27, 33, 160, 27, 77, 0, 27, 69, 0, 27, 71, 1, 27, 45, 1, 29, 33, 16, 120, 10});
        // 1 + 8 + 16 + 32 + 128 = 185 for the mode byte, and 1 + 16 = 17 for the size byte after
        // 29, 33.
        QTest::newRow("everything") << EscPosTextStyle{.align = 1,
                                                       .bold = true,
                                                       .compact = true,
                                                       .doubleHeight = true,
                                                       .doubleStrike = true,
                                                       .doubleWidth = true,
                                                       .underline = true}
                                    << bytes({27, 97, 1, 27, 33, 185, 27, 77, 1,  27,  69, 1,
                                              27, 71, 1, 27, 45, 1,   29, 33, 17, 120, 10});
    }
    void textLinePerMode() {
        QFETCH(EscPosTextStyle, style);
        QFETCH(QByteArray, expected);
        QCOMPARE(textLineBytes(QStringLiteral("x"), style), expected);
    }

    void textFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("typography made ASCII")
            << QStringLiteral("a\u2014b \u201Cc\u201D \u2605 d\u2019e `f` \u2013")
            << QByteArray("a-b \"c\" * d'e 'f' -");
        QTest::newRow("accents as Windows-1252 bytes")
            << QStringLiteral("Ação Pé") << QByteArray("A\xe7\xe3o P\xe9");
        // In Windows-1252 the euro sign is byte 0x80, which falls in the range of the C1 controls,
        // so it is dropped and not sent. The blanks around a dropped character stay.
        QTest::newRow("euro sign and emoji vanish")
            << QStringLiteral("R\u20AC 5 \U0001F600!") << QByteArray("R 5 !");
        // Only the control bytes go; printable letters that belonged to a command stay as harmless
        // text. The literal is split because a hex escape takes in every hex digit after it:
        // "\x01c" would be read as one character.
        QTest::newRow("printer commands never pass") << QStringLiteral(
                                                            "a\x1b@b\x1dV\x42\x01"
                                                            "c\x10\x14"
                                                            "d\ne\rf")
                                                     << QByteArray(
                                                            "a@bVB"
                                                            "cdef");
        QTest::newRow("C1 controls and DEL dropped")
            << QStringLiteral("a\u0085b\u009Bc\u007Fd") << QByteArray("abcd");
        QTest::newRow("a tab is one blank") << QStringLiteral("a\tb") << QByteArray("a b");
    }
    void textFilter() {
        QFETCH(QString, text);
        QFETCH(QByteArray, printed);
        const QByteArray line = textLineBytes(text);
        // Cuts out the printed text: seven mode commands of three bytes make 21 in front, and the
        // line feed is the one byte behind.
        QCOMPARE(line.mid(21, line.size() - 22), printed);
        const test::EscPosDocument doc = test::readEscPos(line);
        QVERIFY2(doc.problems.isEmpty(), qPrintable(doc.problems.join("; ")));
        // A line feed let through from the text would show up here as a second line.
        QCOMPARE(doc.lines().size(), 1);
    }

    void columns() {
        // 5 characters, 2 blanks and 5 characters fill the 12 columns.
        QCOMPARE(composeItemValueLine("Cobre", "55,00", 12), QStringLiteral("Cobre  55,00"));
        // The value is kept whole and the label gives way: 12 - 6 - 1 leaves 5 letters of it.
        QCOMPARE(composeItemValueLine("Aluminio latinha", "123,45", 12), QStringLiteral("Alumi 123,45"));
        // A value wider than the line takes all of it, cut at 12, and the label disappears.
        QCOMPARE(composeItemValueLine("x", "R$ 1.234.567,89", 12), QStringLiteral("R$ 1.234.567"));
        QCOMPARE(composeItemValueLine("Ferro", "12345678901", 12), QStringLiteral("Ferro 123456"));
        QCOMPARE(composeRightWithReservedLeft(QString(10, 'a'), 48), QString(38, ' ') + QString(10, 'a'));
        // Six columns at the left stay blank even when the text would fill the line, so 48 - 6 =
        // 42 characters remain.
        QCOMPARE(composeRightWithReservedLeft(QString(48, 'b'), 48), QString(6, ' ') + QString(42, 'b'));
        QCOMPARE(composeCompanyBrandLine("Ferro Velho", 8), QStringLiteral("    Ferr"));
        // The outer blanks are removed before aligning; otherwise the text would end two columns
        // short of the edge.
        QCOMPARE(alignRight("  Total  ", 8), QStringLiteral("   Total"));
        QCOMPARE(fit("abcdef", 4), QStringLiteral("abcd"));
        QCOMPARE(lineWidthForFormat(CouponFormat::mm80), 48);
        QCOMPARE(lineWidthForFormat(CouponFormat::mm58), 32);
        QCOMPARE(lineWidthForFormat(CouponFormat::a4), 64);
        QCOMPARE(maxOrderInfoCharsForQr(CouponFormat::mm80), 34);
        QCOMPARE(maxOrderInfoCharsForQr(CouponFormat::mm58), 21);
        QCOMPARE(maxOrderInfoCharsForQr(CouponFormat::a4), 40);
    }

    void nativeQrCommands_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("pL");
        QTest::addColumn<int>("pH");
        QTest::addColumn<int>("sentModule");
        // The count covers the text plus the three bytes 49, 80, 48 in front of it: 100 + 3 = 103.
        QTest::newRow("100 bytes") << 100 << 5 << 103 << 0 << 5;
        // 300 + 3 = 303 = 1 * 256 + 47, so the low byte is 47 and the high byte 1.
        QTest::newRow("300 bytes") << 300 << 5 << 47 << 1 << 5;
        // Module sizes are held between 3 and 16, as this row and the next show at both ends.
        QTest::newRow("module 2 sent as 3") << 10 << 2 << 13 << 0 << 3;
        QTest::newRow("module 20 sent as 16") << 10 << 20 << 13 << 0 << 16;
    }
    void nativeQrCommands() {
        using test_escpos_blocks_detail::bytes;
        QFETCH(int, length);
        QFETCH(int, module);
        QFETCH(int, pL);
        QFETCH(int, pH);
        QFETCH(int, sentModule);
        test_escpos_blocks_detail::Collector c;
        const QString text(length, 'A');
        appendEscPosNativeQr(c.writer(), text, module);
        // The order matters: centring, model, error correction and module size come first, then
        // the text is stored, and the print command comes after it. The alignment goes back to
        // left at the end, so the next output is not centred.
        const QByteArray expected = bytes({27, 97, 1}) + bytes({29, 40, 107, 4, 0, 49, 65, 50, 0}) +
                                    bytes({29, 40, 107, 3, 0, 49, 69, 49}) +
                                    bytes({29, 40, 107, 3, 0, 49, 67, sentModule}) +
                                    bytes({29, 40, 107, pL, pH, 49, 80, 48}) + text.toUtf8() +
                                    bytes({29, 40, 107, 3, 0, 49, 81, 48}) + bytes({27, 97, 0});
        QCOMPARE(c.out, expected);
        const QList<test::EscPosQr> qrs = test::readEscPos(c.out).qrs();
        QCOMPARE(qrs.size(), 1);
        QCOMPARE(qrs[0].text(), text);
        QCOMPARE(qrs[0].errorCorrection, 49);
        QCOMPARE(qrs[0].align, 1);
    }

    // A text past what a QR holds is refused whole: its bytes never reach the stream, so a text
    // whose length would wrap the two-byte count cannot smuggle a cut or a drawer pulse in.
    void nativeQrRefusesWhatAQrCannotHold_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("printed");
        QTest::newRow("capacity") << kEscPosNativeQrMaxBytes << true;
        QTest::newRow("one past") << kEscPosNativeQrMaxBytes + 1 << false;
        // The 0xFA among the commands takes two bytes in UTF-8, so these 65533 characters become
        // 65534 bytes. With the 3 command bytes that is 65537, which a two-byte count would hold
        // as 1.
        QTest::newRow("count wraps") << 65533 << false;
    }
    void nativeQrRefusesWhatAQrCannotHold() {
        QFETCH(int, length);
        QFETCH(bool, printed);
        // Commands a wrapped count would let through: cut, drawer pulse, code page.
        const QString commands = QString::fromLatin1(QByteArray("\x1dVB\x01\x1bp\x00\x19\xfa\x1bt\x10", 12));
        // The commands replace the last 12 characters, so the text keeps the length named in the
        // row and the commands sit where a wrapped count would leave them outside the QR data.
        const QString text = QString(length - (printed ? 0 : commands.size()), QLatin1Char('A')) +
                             (printed ? QString() : commands);
        test_escpos_blocks_detail::Collector c;
        appendEscPosNativeQr(c.writer(), text, 5);
        const test::EscPosDocument doc = test::readEscPos(c.out);
        if (printed) {
            QCOMPARE(doc.qrs().size(), 1);
            QCOMPARE(doc.qrs()[0].text(), text);
            return;
        }
        QVERIFY(doc.qrs().isEmpty());
        QCOMPARE(doc.texts(), QStringList{"QR indisponivel (dados longos)"});
        // The notice contains neither these letters nor the commands below, so a match could only
        // come from the refused text.
        QVERIFY(!c.out.contains("AAAA"));
        for (const char* command : {"\x1dV", "\x1bp", "\x1bt"}) QVERIFY2(!c.out.contains(command), command);
    }

    void rasterPackingAndThreshold() {
        // 20 by 3: three bytes a row, four padding bits left white.
        QImage image = test_escpos_blocks_detail::solid(20, 3, Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(19, 0, qRgb(169, 169, 169));  // just below the threshold: a dot
        image.setPixel(8, 1, qRgb(170, 170, 170));   // at the threshold: white
        image.setPixel(9, 2, qRgb(10, 10, 10));
        const QByteArray block = rasterImageBlock(image);
        // After the four command bytes come two little-endian numbers: 3 bytes per row, from 20
        // dots rounded up to 24, and 3 rows.
        QCOMPARE(block.left(8), test_escpos_blocks_detail::bytes({29, 118, 48, 0, 3, 0, 3, 0}));
        // The leftmost dot is the highest bit. Column 0 gives 0x80; column 19 is bit 3 of the
        // third byte, 0x10; column 9 is bit 1 of the second byte, 0x40. The middle row is all zero
        // because a grey of 170 counts as white.
        QCOMPARE(block.mid(8), test_escpos_blocks_detail::bytes({0x80, 0, 0x10, 0, 0, 0, 0, 0x40, 0}));
        test_escpos_blocks_detail::Collector c;
        appendEscPosRasterImage(c.writer(), image);
        QCOMPARE(c.out.left(3), test_escpos_blocks_detail::bytes({27, 97, 0}));
        QVERIFY(c.out.endsWith('\n'));
    }

    void dataQrReadsBackAndTooLongFallsBack() {
        const QString url = QStringLiteral("https://www.varkendal.com.br/cupom/revelar?t=abc123&pedido=4471");
        test_escpos_blocks_detail::Collector c;
        // The blanks around the address must not end up in the code: the text read back is
        // compared with the bare address.
        appendEscPosQrPayload(c.writer(), QStringLiteral("  ") + url + QStringLiteral(" "));
        const test::EscPosDocument doc = test::readEscPos(c.out);
        QCOMPARE(doc.rasters().size(), 1);
        QCOMPARE(doc.rasters()[0].align, 1);
        QCOMPARE(test::decodeQrImage(doc.rasters()[0].image()), std::optional<QString>(url));

        test_escpos_blocks_detail::Collector tooLong;
        // A QR code holds at most 2953 bytes, so 3000 cannot fit and a centred notice is printed
        // in its place.
        appendEscPosQrPayload(tooLong.writer(), QString(3000, QLatin1Char('x')));
        const test::EscPosDocument fallback = test::readEscPos(tooLong.out);
        QCOMPARE(fallback.texts(), QStringList{"QR indisponivel (dados longos)"});
        QCOMPARE(fallback.lines()[0].align, 1);
        QVERIFY(fallback.rasters().isEmpty());

        test_escpos_blocks_detail::Collector blank;
        appendEscPosQrPayload(blank.writer(), QStringLiteral("   "));
        // A payload of blanks alone writes nothing at all, not even an alignment command.
        QVERIFY(blank.out.isEmpty());
    }

    // The boxed logo is kept per distinct picture: a changed logo is never answered with the one
    // before it, and going back to the first gives the first again.
    void logoBoxFollowsTheBytes() {
        using test_escpos_blocks_detail::png;
        using test_escpos_blocks_detail::solid;
        const QByteArray red = png(solid(40, 40, QColor(200, 0, 0)));
        const QByteArray blue = png(solid(40, 40, QColor(0, 0, 200)));
        // The box is 144 by 144, so pixel 70, 70 lies near its middle, away from any effect of
        // scaling at the edges.
        QCOMPARE(QImage::fromData(*normalizeLogoToEscPosBox(red)).pixelColor(70, 70), QColor(200, 0, 0));
        QCOMPARE(QImage::fromData(*normalizeLogoToEscPosBox(blue)).pixelColor(70, 70), QColor(0, 0, 200));
        for (int i = 0; i < 5; ++i)  // more distinct pictures than are kept
            QVERIFY(normalizeLogoToEscPosBox(png(solid(40, 40, QColor(i, i, i)))));
        // By now the first picture has been pushed out, so it has to be built again and still come
        // out red.
        QCOMPARE(QImage::fromData(*normalizeLogoToEscPosBox(red)).pixelColor(70, 70), QColor(200, 0, 0));
        QCOMPARE(normalizeLogoToEscPosBox(QByteArray("not an image")), std::nullopt);
        // Asked twice, since a failed picture has to give the same answer whether or not the first
        // result was remembered.
        QCOMPARE(normalizeLogoToEscPosBox(QByteArray("not an image")), std::nullopt);
    }

    void logoChain() {
        using test_escpos_blocks_detail::png;
        using test_escpos_blocks_detail::solid;
        // Own bytes: scaled into the box whatever their shape.
        CouponData data;
        data.logoBytes = png(solid(300, 100, Qt::black));
        const std::optional<QByteArray> own = test::await(resolveEscPosLogoBytes(data));
        QVERIFY(own);
        QCOMPARE(QImage::fromData(*own).size(), QSize(144, 144));

        // Undecodable bytes: no logo, and no later source is tried.
        data.logoBytes = QByteArray("not an image");
        // Bytes that are present but unreadable end the search, unlike a missing file, which lets
        // it go on.
        QCOMPARE(test::await(resolveEscPosLogoBytes(data)), std::nullopt);

        // A missing file passes on to the company's logo (here its local file).
        const QString companyFile = m_env->home().file(QStringLiteral("empresa.png"));
        test::writeFile(companyFile, png(solid(50, 50, QColor(200, 0, 0))));
        CouponCompanyStyle style;
        style.logoPath = companyFile;
        test::await(CompanyPreferences::saveCouponStyle(style));
        CouponData missing;
        missing.logoPath = m_env->home().file(QStringLiteral("nao_existe.png"));
        // The files are read off this thread, once: the receipt after the reads has them.
        (void)test::await(resolveEscPosLogoBytes(missing));
        // QTRY_VERIFY keeps the event loop running while it waits. The call before it starts the
        // reads, and the call after it can use their result.
        QTRY_VERIFY(!CompanyPreferences::logoFileBeingRead());
        const std::optional<QByteArray> company = test::await(resolveEscPosLogoBytes(missing));
        QVERIFY(company);
        QCOMPARE(QImage::fromData(*company).pixelColor(70, 70), QColor(200, 0, 0));

        // No logo anywhere and the company's turned off: the product's icon.
        test::await(CompanyPreferences::saveCouponStyle(CouponCompanyStyle{}.copyWith({.showLogo = false})));
        const std::optional<QByteArray> icon = test::await(resolveEscPosLogoBytes(CouponData{}));
        QVERIFY(icon);
        QFile asset(QStringLiteral(":/api_online/varkendal_icone.png"));
        QVERIFY(asset.open(QIODevice::ReadOnly));
        // The expected picture goes through the same boxing as the icon, and decoded pixels are
        // compared, not the PNG bytes.
        QCOMPARE(QImage::fromData(*icon), QImage::fromData(*normalizeLogoToEscPosBox(asset.readAll())));

        test_escpos_blocks_detail::Collector c;
        appendEscPosLogo(c.writer(), *icon);
        const QList<test::EscPosRaster> rasters = test::readEscPos(c.out).rasters();
        QCOMPARE(rasters.size(), 1);
        // 144 dots at 8 per byte make 18 bytes per row.
        QCOMPARE(rasters[0].bytesPerRow, 18);
        QCOMPARE(rasters[0].rows, 144);
        test_escpos_blocks_detail::Collector none;
        appendEscPosLogo(none.writer(), QByteArray("garbage"));
        QVERIFY(none.out.isEmpty());
    }

    void headerGeometry() {
        using test_escpos_blocks_detail::darkRows;
        using test_escpos_blocks_detail::rightmostDark;
        const QByteArray logo =
            test_escpos_blocks_detail::png(test_escpos_blocks_detail::solid(10, 10, Qt::black));
        CouponData data;
        data.companyName = QStringLiteral(" Ferro Velho Boa Vista ");
        // The empty line gets no band: the name and three filled lines make four.
        data.headerLines = {QStringLiteral("CNPJ: 12.345.678/0001-95"), QStringLiteral(""),
                            QStringLiteral("Rua das Flores, 10"), QStringLiteral("Londrina - PR")};
        const std::optional<QImage> image = companyHeaderImage(data, CouponFormat::mm80, logo);
        QVERIFY(image);
        // The logo's 144 rows plus 2 above it give 146. Four text bands need 4 * 24 = 96, so they
        // start at 146 - 96 = 50 and end level with the logo.
        QCOMPARE(image->size(), QSize(576, 146));
        // Logo at the bottom left: rows 2..145 of the first column.
        QCOMPARE(qGray(image->pixel(0, 1)), 255);
        QVERIFY(qGray(image->pixel(0, 2)) < 128);
        QVERIFY(qGray(image->pixel(143, 145)) < 128);
        // Texts in their 24-dot bands, right-justified 6 dots before the edge.
        for (const int top : {50, 74, 98, 122}) {
            const int right = rightmostDark(*image, top, top + 24);
            // A band without text would give 143, the last column of the logo, so the lower bound
            // also proves that something was written. The upper bound is 576 - 6 = 570.
            QVERIFY2(right > 500 && right <= 570, qPrintable(QString::number(right)));
        }
        // Above the first text band nothing but the logo is dark, and it ends at column 143.
        QVERIFY(rightmostDark(*image, 0, 50) < 144);

        data.headerLines = QStringList(7, QStringLiteral("Linha"));
        // The name and seven lines make eight bands: 8 * 24 + 2 = 194, so the text now sets the
        // height and not the logo.
        QCOMPARE(companyHeaderImage(data, CouponFormat::mm80, logo)->size(), QSize(576, 194));
        QCOMPARE(companyHeaderImage(data, CouponFormat::mm58, logo)->width(), 384);
        // The picture needs both a readable logo and some text; without either one there is no
        // header image.
        QCOMPARE(companyHeaderImage(data, CouponFormat::mm80, QByteArray("bad")), std::nullopt);
        CouponData noText;
        QCOMPARE(companyHeaderImage(noText, CouponFormat::mm80, logo), std::nullopt);
        Q_UNUSED(darkRows);
    }
};

VK_TEST_CLASS(EscPosBlocksTest)
#include "test_escpos_blocks.moc"
