/*
 * Runs the Pix txid helpers through QtTest tables: composing a txid from tenant and order, reading
 * it back from typed text or a QR payload, cleaning it for the EMV field, and walking the EMV
 * records that carry it. A _data method fills the table and the method of the same name runs once
 * for each row. A table cell cannot say "no value" in a plain number or text column, so 0 or an
 * empty text stands for it and the test body turns that into nullopt. The tenant cache is shared
 * by the whole process and is the fallback when no usable tenant is given.
 */
#include "support/emv_payload.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/pix_txid.h"

#include <QTest>

using namespace vk;

class PixTxidTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QtTest calls init and cleanup around each data row, not just around each method. Without the
    // reset, the tenant 9 cached by one compose row would still be there for "nothing at all",
    // which expects no txid.
    void init() { PixTxidCache::resetForTests(); }
    void cleanup() { PixTxidCache::resetForTests(); }

    void compose_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<qint64>("tenant");  // 0: not given
        QTest::addColumn<int>("cached");     // 0: nothing cached
        QTest::addColumn<QString>("txid");   // empty: none
        QTest::newRow("display code") << "123" << qint64(1005) << 0 << "VK5P123";
        QTest::newRow("small id") << "123" << qint64(5) << 0 << "VK5P123";
        // Codes above 1000 lose 1000 exactly once: 2500 becomes 1500 and is not brought down
        // further to 500. The row below fixes the boundary, where 1000 itself stays as it is.
        QTest::newRow("reduced once") << "123" << qint64(2500) << 0 << "VK1500P123";
        QTest::newRow("exactly 1000") << "9" << qint64(1000) << 0 << "VK1000P9";
        // Letters and blanks go, but the order stays text and is never turned into a number, so
        // the zeros of 00042 survive.
        QTest::newRow("leading zeros, other characters dropped")
            << "PED 00042" << qint64(7) << 0 << "VK7P00042";
        QTest::newRow("empty order") << "" << qint64(7) << 0 << "";
        QTest::newRow("no digits") << "abc" << qint64(7) << 0 << "";
        QTest::newRow("not given uses the cache") << "12" << qint64(0) << 9 << "VK9P12";
        // This row passes a real 0, while the row above passes no value at all. Both have to end
        // at the cached tenant 9.
        QTest::newRow("zero uses the cache") << "12" << qint64(0) << 9 << "VK9P12";
        QTest::newRow("negative uses the cache") << "12" << qint64(-4) << 9 << "VK9P12";
        QTest::newRow("negative, nothing cached") << "12" << qint64(-4) << 0 << "";
        QTest::newRow("nothing at all") << "12" << qint64(0) << 0 << "";
        // The whole txid may have 25 characters. "VK5P" takes 4, so 21 digits just fit; with 22
        // the result would be 26 long and is refused instead of cut.
        QTest::newRow("21 digits fit") << QString(21, QLatin1Char('1')) << qint64(5) << 0
                                       << QStringLiteral("VK5P") + QString(21, QLatin1Char('1'));
        QTest::newRow("22 digits do not") << QString(22, QLatin1Char('1')) << qint64(5) << 0 << "";
        // U+0663 is an Arabic-Indic digit, which QChar::isDigit accepts. Only 0 to 9 may reach the
        // txid, so just the 1 remains.
        QTest::newRow("non-ASCII digits are not digits")
            << QStringLiteral("1\u0663") << qint64(5) << 0 << "VK5P1";
    }
    void compose() {
        QFETCH(QString, order);
        QFETCH(qint64, tenant);
        QFETCH(int, cached);
        QFETCH(QString, txid);
        if (cached) PixTxidCache::setTenantForTests(cached);
        // The row's name decides whether the tenant argument is missing or a plain number.
        // Renaming the "not given" row would silently turn it into a second zero case.
        const std::optional<qint64> given = QByteArray(QTest::currentDataTag()).startsWith("not given")
                                                ? std::nullopt
                                                : std::optional<qint64>(tenant);
        const std::optional<QString> result = composeVarkendalPixTxid(order, given);
        QCOMPARE(result.value_or(QString()), txid);
        // The comparison above cannot tell nullopt from an empty text, since value_or maps both to
        // the same string. This one demands that a refused txid is really absent.
        QCOMPARE(result.has_value(), !txid.isEmpty());
    }

    void composedReadsBack() {
        // The tenants stop at 1000 because larger ones do not come back unchanged: 1005 is
        // composed as VK5P… and would be read as 5.
        for (const qint64 tenant : {qint64(1), qint64(7), qint64(999), qint64(1000)}) {
            const std::optional<QString> txid = composeVarkendalPixTxid(QStringLiteral("000815"), tenant);
            QVERIFY(txid);
            QCOMPARE(parseVarkendalPixTxid(*txid),
                     std::optional(VarkendalPixTxid{tenant, QStringLiteral("000815")}));
        }
    }

    void sanitize_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QString>>("clean");
        // fromUtf8 matters for the accented row: read as Latin-1, the two bytes of the Á would
        // become two characters.
        const auto some = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("blank") << some("   ") << std::optional<QString>();
        // Three stars are the marker for "no txid". They pass as a whole, although stars are not
        // otherwise kept; the last row shows that four of them leave nothing.
        QTest::newRow("no txid kept") << some(" *** ") << some("***");
        QTest::newRow("separators dropped") << some(" VK-5-P-12 ") << some("VK5P12");
        QTest::newRow("case kept") << some("ab-C1") << some("abC1");
        QTest::newRow("only separators") << some("--") << std::optional<QString>();
        QTest::newRow("accented letters dropped") << some("ÁB1") << some("B1");
        QTest::newRow("25 kept") << std::optional(QString(25, QLatin1Char('A')))
                                 << std::optional(QString(25, QLatin1Char('A')));
        // A text that is too long gives no value. Cutting it to 25 would produce a different txid
        // that looks valid.
        QTest::newRow("26 refused, not cut")
            << std::optional(QString(26, QLatin1Char('A'))) << std::optional<QString>();
        QTest::newRow("four stars are not the marker") << some("****") << std::optional<QString>();
    }
    void sanitize() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QString>, clean);
        QCOMPARE(sanitizePixTxidForEmv(text), clean);
    }

    void resolveFollowsTheFlagAndTheCache() {
        // The flag alone is not enough: with an empty cache there is no tenant to compose with.
        // The last check is the reverse, a cached tenant with the flag off.
        QCOMPARE(resolvePixEmvTxid(true, QStringLiteral("55")), std::nullopt);
        PixTxidCache::setTenantForTests(3);
        QCOMPARE(resolvePixEmvTxid(true, QStringLiteral("55")),
                 std::optional<QString>(QStringLiteral("VK3P55")));
        QCOMPARE(resolvePixEmvTxid(false, QStringLiteral("55")), std::nullopt);
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("tenant");  // 0: none
        QTest::addColumn<QString>("order");
        const QString digits22(22, QLatin1Char('3'));
        QTest::newRow("hyphens, lower case") << "vk-5-p-123" << qint64(5) << "123";
        // Reading applies the same reduction as composing, so a typed display code 1005 and the id
        // 5 name the same tenant.
        QTest::newRow("blanks and display code") << "VK 1005 P 77" << qint64(5) << "77";
        QTest::newRow("blanks around hyphens") << "VK - 5 - P - 123" << qint64(5) << "123";
        QTest::newRow("canonical") << " VK7P00042 " << qint64(7) << "00042";
        QTest::newRow("tenant zero") << "VK0P1" << qint64(0) << "";
        QTest::newRow("no order") << "VK5P" << qint64(0) << "";
        // The match has to begin at the start of the text; a valid txid further inside is not
        // picked out.
        QTest::newRow("prefix before") << "XVK5P1" << qint64(0) << "";
        // Dots, slashes and underscores are accepted as separators too, but by a second, looser
        // form that has its own rules, as the length rows below show.
        QTest::newRow("compact form") << "VK.5/P.123" << qint64(5) << "123";
        QTest::newRow("compact form, display code") << "vk_1007_p_9" << qint64(7) << "9";
        // Four characters and 22 digits make 26, one over the limit, so the strict form refuses
        // it. The next row has the same order with underscores and is accepted in full.
        QTest::newRow("strict form over 25") << QStringLiteral("VK5P") + digits22 << qint64(0) << "";
        QTest::newRow("compact form has no limit")
            << QStringLiteral("VK_5_P") + digits22 << qint64(5) << digits22;
        // Twenty nines exceed the largest qint64, which has 19 digits. The failed conversion must
        // give no result, not a wrapped or zero tenant.
        QTest::newRow("tenant beyond 64 bits") << "VK99999999999999999999P1" << qint64(0) << "";
        QTest::newRow("compact tenant beyond 64 bits") << "VK.99999999999999999999.P1" << qint64(0) << "";
        QTest::newRow("two hyphens") << "VK--5P1" << qint64(5) << "1";
        QTest::newRow("blank") << "  " << qint64(0) << "";
        QTest::newRow("other text") << "ABC123" << qint64(0) << "";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, tenant);
        QFETCH(QString, order);
        const std::optional<VarkendalPixTxid> parsed = parseVarkendalPixTxid(text);
        // In the table 0 means that nothing may be parsed. A parsed tenant of 0 would therefore
        // fail here as well.
        if (!tenant) {
            QCOMPARE(parsed, std::nullopt);
            return;
        }
        QCOMPARE(parsed, std::optional(VarkendalPixTxid{tenant, order}));
    }

    void fromQr_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("tenant");  // 0: none
        QTest::addColumn<QString>("order");
        const QString ours = test::pixPayload(QStringLiteral("11222333000181"), QStringLiteral("SUCATAS"),
                                              QStringLiteral("VK5P123"));
        QTest::newRow("own payload") << ours << qint64(5) << "123";
        // A text that is no EMV payload is still tried as a bare txid, so a scanned code and a
        // typed one can take the same path.
        QTest::newRow("plain txid") << "VK5P123" << qint64(5) << "123";
        QTest::newRow("payload without txid")
            << test::pixPayload(QStringLiteral("a@b.com"), QStringLiteral("X"), QStringLiteral("***"))
            << qint64(0) << "";
        // The payload is well formed and has a txid, but not one of the VK…P… shape, so no tenant
        // or order may be made out of it.
        QTest::newRow("foreign txid")
            << test::pixPayload(QStringLiteral("a@b.com"), QStringLiteral("X"), QStringLiteral("ABC123"))
            << qint64(0) << "";
        QTest::newRow("short") << "000201010211" << qint64(0) << "";
        QTest::newRow("blank") << "   " << qint64(0) << "";
    }
    void fromQr() {
        QFETCH(QString, text);
        QFETCH(qint64, tenant);
        QFETCH(QString, order);
        const std::optional<VarkendalPixTxid> parsed = tryParseVarkendalPixFromQr(text);
        if (!tenant) {
            QCOMPARE(parsed, std::nullopt);
            return;
        }
        QCOMPARE(parsed, std::optional(VarkendalPixTxid{tenant, order}));
    }

    void extract_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("txid");
        const auto none = std::optional<QString>();
        // Three complete records, 52, 53 and 58, 21 characters in all. With the six of the start
        // they lift the rows above the minimum of 20, so those rows fail for the reason they name
        // and not for being short.
        const QString pad = QStringLiteral("5204000053039865802BR");
        QTest::newRow("field 62/05") << test::pixPayload(QStringLiteral("k"), QStringLiteral("N"),
                                                         QStringLiteral("VK5P123"))
                                     << std::optional<QString>(QStringLiteral("VK5P123"));
        QTest::newRow("no txid marker")
            << test::pixPayload(QStringLiteral("k"), QStringLiteral("N"), QStringLiteral("***"))
            << std::optional<QString>(QStringLiteral("***"));
        // Well formed but 19 characters long, one below the minimum.
        QTest::newRow("shorter than 20") << "00020162090505VK5P1" << none;
        QTest::newRow("other start") << QStringLiteral("000202") + pad + QStringLiteral("62090505VK5P1")
                                     << none;
        QTest::newRow("no field 62") << QStringLiteral("000201") + pad << none;
        QTest::newRow("empty field 62") << QStringLiteral("000201") + pad + QStringLiteral("6200") << none;
        // Field 62 is complete, with 7 characters holding sub-field 01 of length 3, but it has no
        // sub-field 05.
        QTest::newRow("62 without 05")
            << QStringLiteral("000201") + pad + QStringLiteral("62070103abc") << none;
        // The record 52 carries "x4" as its length. Where the next record begins is then unknown,
        // so the intact field 62 behind it must not be reported.
        QTest::newRow("length not a number")
            << QStringLiteral("000201") + QStringLiteral("52x40000") + pad + QStringLiteral("62090505VK5P1")
            << none;
        // The length says 99 while only 9 characters follow. The remainder must not be handed out
        // as a shortened value.
        QTest::newRow("record runs past the end")
            << QStringLiteral("000201") + pad + QStringLiteral("62990505VK5P1") << none;
        // "-1" converts to an int without an error, unlike "x4" above, so a check for a failed
        // conversion alone would let it through.
        QTest::newRow("negative length")
            << QStringLiteral("000201") + QStringLiteral("52-1") + pad + QStringLiteral("62090505VK5P1")
            << none;
        QTest::newRow("sub-field runs past")
            << QStringLiteral("000201") + pad + QStringLiteral("62090599VK5P1") << none;
    }
    void extract() {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, txid);
        QCOMPARE(extractPixEmvTxid(text), txid);
    }

    void findValueWalksTopLevelOnly() {
        // Three records: 00 with "01", 26 with the nine characters "0505inner", and 05 with "top".
        // The search for 05 has to skip the one nested in 26 by its length and find the last
        // record.
        const QString payload = QStringLiteral("000201") + QStringLiteral("2609") +
                                QStringLiteral("0505inner") + QStringLiteral("0503top");
        QCOMPARE(emvFindValue(payload, QStringLiteral("05")), std::optional<QString>(QStringLiteral("top")));
        QCOMPARE(emvFindValue(payload, QStringLiteral("00")), std::optional<QString>(QStringLiteral("01")));
        QCOMPARE(emvFindValue(payload, QStringLiteral("99")), std::nullopt);
        // A record needs four characters for id and length, so three hold none. Four with length
        // 00 are a record whose value is present but empty.
        QCOMPARE(emvFindValue(QStringLiteral("000"), QStringLiteral("00")), std::nullopt);
        QCOMPARE(emvFindValue(QStringLiteral("0000"), QStringLiteral("00")),
                 std::optional<QString>(QString()));
        QCOMPARE(emvFindValue(payload, QStringLiteral("26")),
                 std::optional<QString>(QStringLiteral("0505inner")));
    }

    void looksLikePix() {
        const QString ours =
            test::pixPayload(QStringLiteral("k"), QStringLiteral("N"), QStringLiteral("***"));
        QVERIFY(looksLikePixEmvPayload(QStringLiteral("  ") + ours));
        // The identifier is compared with its case, so the lower-case copy of an otherwise equal
        // payload is rejected.
        QVERIFY(!looksLikePixEmvPayload(
            QString(ours).replace(QStringLiteral("BR.GOV.BCB.PIX"), QStringLiteral("br.gov.bcb.pix"))));
        QVERIFY(!looksLikePixEmvPayload(QStringLiteral("BR.GOV.BCB.PIX 000201")));
        // The start 000201 and the identifier are enough. What follows the start here is no valid
        // record, so this is a quick look at the text and not a parse.
        QVERIFY(looksLikePixEmvPayload(QStringLiteral("000201BR.GOV.BCB.PIX")));
        QVERIFY(!looksLikePixEmvPayload(QString()));
    }

    void normalizeTenant_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<qint64>("tenant");  // 0: none
        const auto some = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
        QTest::newRow("prefixed display code") << some("VK-1005") << qint64(5);
        QTest::newRow("lower-case prefix and blank") << some("vk 12") << qint64(12);
        QTest::newRow("1000 stays") << some("1000") << qint64(1000);
        QTest::newRow("1001") << some("1001") << qint64(1);
        QTest::newRow("2500 once") << some("2500") << qint64(1500);
        QTest::newRow("zero") << some("0") << qint64(0);
        QTest::newRow("letters") << some("abc") << qint64(0);
        QTest::newRow("empty") << some("") << qint64(0);
        QTest::newRow("none") << std::optional<QString>() << qint64(0);
        QTest::newRow("beyond 64 bits") << some("99999999999999999999") << qint64(0);
        // The digits are gathered from the whole text before the number is read: 1,0,0,7 gives
        // 1007, which is reduced to 7.
        QTest::newRow("digits among text") << some(" cliente 1,0,0,7 ") << qint64(7);
    }
    void normalizeTenant() {
        QFETCH(std::optional<QString>, text);
        QFETCH(qint64, tenant);
        QCOMPARE(normalizeTenantCodeForPixTxid(text), tenant ? std::optional<qint64>(tenant) : std::nullopt);
    }

    void tenantMatch_data() {
        QTest::addColumn<std::optional<qint64>>("a");
        QTest::addColumn<std::optional<qint64>>("b");
        QTest::addColumn<bool>("match");
        QTest::newRow("id and code") << std::optional<qint64>(5) << std::optional<qint64>(1005) << true;
        QTest::newRow("code and id") << std::optional<qint64>(1005) << std::optional<qint64>(5) << true;
        QTest::newRow("different") << std::optional<qint64>(5) << std::optional<qint64>(6) << false;
        // Taking 1000 off without the boundary rule would turn 1000 into 0 and make this pair
        // equal.
        QTest::newRow("zero") << std::optional<qint64>(0) << std::optional<qint64>(1000) << false;
        // Equal values are not sufficient; a tenant that is not positive matches nothing, not even
        // itself.
        QTest::newRow("negative") << std::optional<qint64>(-5) << std::optional<qint64>(-5) << false;
        QTest::newRow("one missing") << std::optional<qint64>() << std::optional<qint64>(5) << false;
    }
    void tenantMatch() {
        QFETCH(std::optional<qint64>, a);
        QFETCH(std::optional<qint64>, b);
        QFETCH(bool, match);
        QCOMPARE(tenantCodesMatchForPixTxid(a, b), match);
    }
};

VK_TEST_CLASS(PixTxidTest)
#include "test_pix_txid.moc"
