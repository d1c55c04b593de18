/*
 * Checks the text behind a Pix QR code, from the single objects up to the payload built for a
 * coupon. The helpers split a payload into its id, length and value objects and work out the CRC
 * separately, so expected values do not lean on the builder's own checksum. Most slots call
 * buildPixEmvPayload and look at one object; the coupon slot checks which inputs
 * buildPixQrPayloadForCoupon hands on and when it gives no payload. PixTxidCache is shared state,
 * so it is reset around every test.
 */
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"

#include <QTest>

using namespace vk;

namespace test_pix_emv_payload_detail {

// CRC-16/CCITT-FALSE written out bit by bit: each message bit shifted through the register.
quint16 referenceCrc(const QByteArray& bytes) {
    // Starting from all ones and not from zero is part of this CRC variant; another start value
    // changes every result.
    quint32 reg = 0xFFFF;
    for (const char c : bytes) {
        // Bits go in from the highest to the lowest; the opposite order would be a different CRC.
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = (static_cast<quint8>(c) >> bit) & 1;
            // The top bit must be read before the shift, because the mask on the next line drops
            // it.
            const bool top = (reg >> 15) & 1;
            reg = (reg << 1) & 0xFFFF;
            // The polynomial is applied when the incoming bit and the bit pushed out differ, which
            // saves feeding 16 zero bits in at the end.
            if (in != top) reg ^= 0x1021;
        }
    }
    return static_cast<quint16>(reg);
}

struct Field {
    QString id;
    QString value;
};

// The top-level objects of a payload, in order.
QList<Field> fieldsOf(const QString& payload) {
    // Each object is a two-character id, a two-digit length and the value. In "5903ANA6006BRASIL"
    // the first one gives id 59, length 3 and value ANA, and the next starts 4 + 3 = 7 characters
    // on. Nested objects, as in 26 and 62, stay unsplit inside the value.
    QList<Field> out;
    int i = 0;
    // At least an id and a length must be left; a shorter tail is ignored.
    while (i + 4 <= payload.size()) {
        const int len = payload.mid(i + 2, 2).toInt();
        out.append({payload.mid(i, 2), payload.mid(i + 4, len)});
        i += 4 + len;
    }
    return out;
}

QString valueOf(const QString& payload, const QString& id) {
    for (const Field& f : fieldsOf(payload))
        if (f.id == id) return f.value;
    // A missing object gives a null string, which QCOMPARE treats as equal to an empty value.
    return QString();
}

}  // namespace test_pix_emv_payload_detail

class PixEmvPayloadTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls init and cleanup around every slot and every data row, so the tenant set in
    // receiptRule cannot reach another test, whatever the order.
    void init() { PixTxidCache::resetForTests(); }
    void cleanup() { PixTxidCache::resetForTests(); }

    void knownPayload() {
        // Object 26 has length 25: 4 + 14 for the BR.GOV.BCB.PIX part and 4 + 3 for the key abc.
        // Without a transaction id, object 62 carries three asterisks.
        QCOMPARE(buildPixEmvPayload("abc", "ANA", std::nullopt, std::nullopt),
                 QStringLiteral("00020126250014BR.GOV.BCB."
                                "PIX0103abc5204000053039865802BR5903ANA6006BRASIL62070503***630466BC"));
    }

    void objectsInOrderWithLengthsAndCrc_data() {
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<QStringList>("ids");
        const QStringList base{"00", "26", "52", "53", "58", "59", "60", "62", "63"};
        QStringList withAmount = base;
        // Index 4 puts the amount between 53 and 58; the comparison below is by position, so the
        // order matters.
        withAmount.insert(4, "54");
        QTest::newRow("no amount") << std::optional<double>() << base;
        QTest::newRow("amount 10.5") << std::optional<double>(10.5) << withAmount;
        // Zero and negative amounts are left out like a missing one, and the payload is still
        // built.
        QTest::newRow("amount 0") << std::optional<double>(0) << base;
        QTest::newRow("negative amount") << std::optional<double>(-3) << base;
    }
    void objectsInOrderWithLengthsAndCrc() {
        using namespace test_pix_emv_payload_detail;
        QFETCH(std::optional<double>, amount);
        QFETCH(QStringList, ids);
        const QString payload = buildPixEmvPayload("abc", "ANA", amount, std::nullopt);
        QStringList seen;
        for (const Field& f : fieldsOf(payload)) seen << f.id;
        QCOMPARE(seen, ids);
        if (amount && *amount > 0) QCOMPARE(valueOf(payload, "54"), QStringLiteral("10.50"));
        QCOMPARE(valueOf(payload, "26"), QStringLiteral("0014BR.GOV.BCB.PIX0103abc"));
        // Only the four CRC characters come off. The checksum covers its own id and length,
        // "6304", so these must stay in the body.
        const QString body = payload.left(payload.size() - 4);
        QVERIFY(body.endsWith("6304"));
        // The CRC is padded to four digits and in capitals; a small value without its leading
        // zeros would not fill the stated length.
        QCOMPARE(payload.right(4),
                 QStringLiteral("%1").arg(referenceCrc(body.toUtf8()), 4, 16, QLatin1Char('0')).toUpper());
    }

    void crcCheckValue() {
        // 29B1 is the well-known check value of this CRC for "123456789". Holding the reference
        // helper to it as well makes the helper fit for judging the other payloads.
        QCOMPARE(pix_emv::pixCrc16("123456789"), QStringLiteral("29B1"));
        QCOMPARE(test_pix_emv_payload_detail::referenceCrc("123456789"), quint16(0x29B1));
        // Accented names go in as UTF-8 bytes.
        const QString text = QStringLiteral("5903JOÃO6304");
        QCOMPARE(pix_emv::pixCrc16(text),
                 QStringLiteral("%1")
                     .arg(test_pix_emv_payload_detail::referenceCrc(text.toUtf8()), 4, 16, QLatin1Char('0'))
                     .toUpper());
    }

    void keyNormalisation_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<QString>("written");
        QTest::newRow("cpf with dots and dash")
            << "123.456.789-09" << std::optional<QString>("cpf") << "12345678909";
        QTest::newRow("cnpj typed") << "12.345.678/0001-95" << std::optional<QString>() << "12345678000195";
        QTest::newRow("e-mail in capitals")
            << " Ana@Ferro.COM " << std::optional<QString>() << "ana@ferro.com";
        // The type alone is enough for the key to be lowered; no at sign is needed.
        QTest::newRow("e-mail type without at sign") << "ANA" << std::optional<QString>("E-mail") << "ana";
        QTest::newRow("phone gets +55")
            << "(43) 99999-8888" << std::optional<QString>("telefone") << "+5543999998888";
        // 13 digits that begin with 55 get only the plus sign, so the country code is not doubled.
        QTest::newRow("phone already with 55")
            << "5543999998888" << std::optional<QString>("celular") << "+5543999998888";
        QTest::newRow("random key left as typed")
            << "1f0e-aa" << std::optional<QString>("aleatoria") << "1f0e-aa";
        // The type does not protect a key that looks like a phone: it is still rewritten with +55.
        QTest::newRow("random-typed phone-shaped key")
            << "(43) 3333-4444" << std::optional<QString>("aleatoria") << "+554333334444";
        // Eleven digits could be a CPF or a mobile number. With no type given, the 9 in third
        // place makes this one a phone.
        QTest::newRow("untyped eleven digits, third is 9")
            << "43999998888" << std::optional<QString>() << "+5543999998888";
    }
    void keyNormalisation() {
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, type);
        QFETCH(QString, written);
        const QString payload = buildPixEmvPayload(key, "ANA", std::nullopt, type);
        // The length counts the key as written, not as typed: +5543999998888 has 14 characters,
        // hence "0114" before it.
        QCOMPARE(
            test_pix_emv_payload_detail::valueOf(payload, "26"),
            QStringLiteral("0014BR.GOV.BCB.PIX01%1").arg(written.size(), 2, 10, QLatin1Char('0')) + written);
    }

    // The merchant account field counts its length in two digits: a key past 77 characters
    // (after "+55" is put before a phone) cannot be written, and no QR is offered for it.
    void keyThatCannotFitIsRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<bool>("fits");
        // 67 letters and the 10 of "@ferro.com" make 77. With 18 characters before it and 4 for
        // its own id and length, object 26 comes to 99, the most two digits can state.
        QTest::newRow("77-character e-mail")
            << QString(67, 'a') + "@ferro.com" << std::optional<QString>("email") << true;
        QTest::newRow("78-character e-mail")
            << QString(68, 'a') + "@ferro.com" << std::optional<QString>("email") << false;
        // A phone key is a whole number in its "+55" form or no key at all.
        QTest::newRow("74-digit phone") << QString(74, '9') << std::optional<QString>("telefone") << false;
        QTest::newRow("phone without digits") << "abc" << std::optional<QString>("telefone") << false;
        QTest::newRow("blank key") << "   " << std::optional<QString>("email") << false;
        QTest::newRow("blank phone key") << "" << std::optional<QString>("telefone") << false;
    }
    void keyThatCannotFitIsRefused() {
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, type);
        QFETCH(bool, fits);
        // The check, the builder and the coupon function must agree on each key; they answer with
        // false, an empty string and nullopt.
        QCOMPARE(pixKeyFitsEmvPayload(key, type), fits);
        const QString payload = buildPixEmvPayload(key, "ANA", std::nullopt, type);
        QCOMPARE(payload.isEmpty(), !fits);
        CouponData data;
        data.pixKey = key;
        data.pixKeyType = type;
        // The name has to be filled in, since a blank one also gives nullopt and would hide the
        // result for the key.
        data.pixBeneficiaryName = QStringLiteral("Ana");
        QCOMPARE(buildPixQrPayloadForCoupon(data).has_value(), fits);
        if (fits) QVERIFY(test_pix_emv_payload_detail::valueOf(payload, "26").endsWith(key.right(10)));
    }

    void nameAccentsAndLength() {
        const QString payload = buildPixEmvPayload("abc", QStringLiteral("João Çávila Úrsula da Conceição"),
                                                   std::nullopt, std::nullopt);
        // Accents go first, then the name is cut at 25 characters, here in the middle of
        // Conceicao.
        QCOMPARE(test_pix_emv_payload_detail::valueOf(payload, "59"),
                 QStringLiteral("Joao Cavila Ursula da Con"));
        QCOMPARE(pix_emv::stripAccents(QStringLiteral("ÚúÇçãÊ")), QStringLiteral("UuCcaE"));
        QCOMPARE(test_pix_emv_payload_detail::valueOf(
                     buildPixEmvPayload("abc", "", std::nullopt, std::nullopt), "59"),
                 QString());
    }

    void transactionId_data() {
        QTest::addColumn<std::optional<QString>>("txid");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << std::optional<QString>() << "***";
        QTest::newRow("hyphens and blanks go") << std::optional<QString>("VK5-P 123") << "VK5P123";
        // An id that is too long is replaced as a whole and not cut, as a shortened one would no
        // longer name the same order.
        QTest::newRow("too long after cleaning") << std::optional<QString>(QString(26, 'A')) << "***";
    }
    void transactionId() {
        QFETCH(std::optional<QString>, txid);
        QFETCH(QString, written);
        const QString payload = buildPixEmvPayload("abc", "ANA", std::nullopt, std::nullopt, txid);
        QCOMPARE(test_pix_emv_payload_detail::valueOf(payload, "62"),
                 QStringLiteral("05%1").arg(written.size(), 2, 10, QLatin1Char('0')) + written);
    }

    void receiptRule() {
        PixTxidCache::setTenantForTests(5);
        CouponData data;
        data.pixKey = QStringLiteral(" 123.456.789-09 ");
        data.pixBeneficiaryName = QStringLiteral(" Ana ");
        data.pixKeyType = QStringLiteral("cpf");
        data.orderNumber = QStringLiteral("00123");
        data.total = 80;
        // The key and name arrive trimmed, and tenant 5 with order 00123 gives VK5P00123, zeros
        // kept. The total of 80 stays out because the amount has not been asked for yet.
        QCOMPARE(buildPixQrPayloadForCoupon(data), std::optional<QString>(buildPixEmvPayload(
                                                       "123.456.789-09", "Ana", std::nullopt,
                                                       QStringLiteral("cpf"), QStringLiteral("VK5P00123"))));
        data.pixIncludeAmountInQr = true;
        QCOMPARE(test_pix_emv_payload_detail::valueOf(*buildPixQrPayloadForCoupon(data), "54"),
                 QStringLiteral("80.00"));
        // Switching the order id off leaves the asterisks, although the order number is still set.
        data.pixIncludeOrderTxidInQr = false;
        QCOMPARE(test_pix_emv_payload_detail::valueOf(*buildPixQrPayloadForCoupon(data), "62"),
                 QStringLiteral("0503***"));

        // Each copy below changes one thing in a coupon that has just given a payload, so that
        // change alone explains the nullopt.
        CouponData paid = data;
        paid.alreadyPaid = true;
        QCOMPARE(buildPixQrPayloadForCoupon(paid), std::nullopt);
        CouponData noName = data;
        noName.pixBeneficiaryName = QStringLiteral("  ");
        QCOMPARE(buildPixQrPayloadForCoupon(noName), std::nullopt);
        CouponData random = data;
        // This refusal belongs to the coupon function: buildPixEmvPayload itself takes keys of
        // this type, as keyNormalisation shows.
        random.pixKeyType = QStringLiteral("aleatoria");
        QCOMPARE(buildPixQrPayloadForCoupon(random), std::nullopt);
        CouponData account = data;
        account.pixKeyType = QStringLiteral("conta");
        QCOMPARE(buildPixQrPayloadForCoupon(account), std::nullopt);
    }
};

VK_TEST_CLASS(PixEmvPayloadTest)
#include "test_pix_emv_payload.moc"
