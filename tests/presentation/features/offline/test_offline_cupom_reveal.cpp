/*
 * Builds purchase receipts and checks the password-protected link that carries their hidden
 * values. One half feeds a fixed receipt through plain payload, JSON text and encrypted URL, then
 * undoes the result with a separate decoder written here from zlib and the crypto helpers. The
 * other half builds receipt data from an offline purchase and checks which prices, payment fields,
 * footer text and link appear for normal and restricted purchases. The two meet in the
 * table-driven test, which opens the link of a restricted receipt and finds the prices that its
 * lines leave out. Secure storage is a process-wide instance, so it is replaced before and cleared
 * after every test.
 */
#include "core/crypto/crypto.h"
#include "core/json/json_object.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/services/offline_cupom_compra.h"
#include "presentation/features/offline/utils/offline_cupom_secure_payload.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/order_deep_link.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

#include <zlib.h>

using namespace vk;

namespace offline_cupom_reveal_test {

// Used both to seal and to open, and also stored as the restricted-purchase password in
// receiptData, so one constant must serve all three places.
const QString kPassword = QStringLiteral("segredo1");

// The fixed salt 00..0f and nonce 10..1b.
QByteArray fixedBytes(int count) {
    // Every call counts up from zero. The salt 00..0f followed by the nonce 10..1b therefore comes
    // out of one call for 28 bytes; a separate call for 12 would give 00..0b and change the golden
    // link.
    QByteArray out;
    for (int i = 0; i < count; ++i) out.append(static_cast<char>(i));
    return out;
}

// Quantity and prices are ready-made display texts. Nothing here parses or multiplies them, and
// the payload test expects them back character for character.
CouponLine line(const QString& d, const QString& q, const QString& u, const QString& t) {
    CouponLine l;
    l.description = d;
    l.quantityLabel = q;
    l.unitPriceLabel = u;
    l.totalLabel = t;
    return l;
}

// The values are picked to touch the formatting rules: milliseconds of 45 must be padded to .045,
// 150.0 must keep its decimal, the counterparty name has blanks to trim, and the second
// description has quotes to escape and a non-ASCII letter. The golden link is derived from this
// data, so changing any value that reaches the payload changes that link too.
CouponData receipt() {
    CouponData data;
    data.companyName = QStringLiteral("Ferro Velho São Jorge");
    data.transactionLabel = QStringLiteral("compra");
    data.orderNumber = QStringLiteral("OFF-12");
    data.timestamp = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    data.total = 150.0;
    data.itemCount = 2;
    data.totalWeightKg = 30.0;
    data.counterpartyName = QStringLiteral("  José da Silva  ");
    data.lines = {line(QStringLiteral("Cobre misto"), QStringLiteral("12,50 KG"), QStringLiteral("R$ 8,00"),
                       QStringLiteral("R$ 100,00")),
                  line(QStringLiteral("Alumínio \"lata\""), QStringLiteral("17,50 KG"),
                       QStringLiteral("R$ 2,86"), QStringLiteral("R$ 50,00"))};
    return data;
}

// Inflates in 4096-byte pieces until zlib reports something other than Z_OK. Truncated or corrupt
// input ends the loop with an error code and gives an empty array, which is also what a valid
// stream with no content gives.
QByteArray gunzip(const QByteArray& bytes) {
    z_stream s{};
    // 15 is the largest window, and adding 16 makes zlib accept a gzip wrapper only, so a bare
    // zlib or raw deflate stream is refused.
    if (inflateInit2(&s, 15 + 16) != Z_OK) return {};
    QByteArray out;
    char buffer[4096];
    // zlib declares the input pointer as non-const by default but only reads through it, hence the
    // cast.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    s.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        // avail_out is what is left of the buffer, so the difference is what this round produced:
        // with 3796 left, 300 bytes are appended.
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - s.avail_out));
    }
    inflateEnd(&s);
    // Z_STREAM_END means the gzip trailer was reached and its checksum matched; output gathered
    // before an error is dropped.
    return rc == Z_STREAM_END ? out : QByteArray();
}

// What the page does: Base64url, split at the fixed offsets, PBKDF2, AES-GCM, gunzip. None
// when any step fails (a wrong password fails at the tag).
std::optional<QByteArray> openToken(const QByteArray& token, const QString& password) {
    // The token is version (1), salt (16), nonce (12), ciphertext, tag (16), so 45 bytes is the
    // least that can be split. The size test comes first because tokenOf gives an empty array for
    // a bad URL, and at(0) must not run on that.
    if (token.size() < 1 + 16 + 12 + 16 || token.at(0) != 0x01) return std::nullopt;
    crypto::GcmSealed sealed;
    const QByteArray salt = token.mid(1, 16);
    sealed.iv = token.mid(17, 12);
    // The ciphertext is whatever lies between the fixed head and tail. In a 100-byte token it is
    // the 55 bytes from 29 to 83, and the tag is 84 to 99.
    sealed.ciphertext = token.mid(29, token.size() - 29 - 16);
    sealed.tag = token.right(16);
    // AES-256 needs the 32-byte key. The iteration count and the UTF-8 form of the password must
    // equal those used for sealing, otherwise another key comes out and the tag check fails.
    const QByteArray key = crypto::pbkdf2Sha256(password.toUtf8(), salt, 100000, 32);
    const std::optional<QByteArray> plain = crypto::aes256GcmDecrypt(key, sealed);
    if (!plain) return std::nullopt;
    return gunzip(*plain);
}

// Skips the four characters of the marker and decodes the rest. A URL without the marker, or with
// a character outside the Base64url alphabet, gives an empty token instead of a partly decoded
// one.
QByteArray tokenOf(const QString& url) {
    const int at = url.indexOf(QStringLiteral("#v1."));
    if (at < 0) return {};
    return QByteArray::fromBase64(url.mid(at + 4).toLatin1(),
                                  QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
}

std::optional<QByteArray> openUrl(const QString& url, const QString& password) {
    return openToken(tokenOf(url), password);
}

// The name doubles as the line id, so two lines of the same material would share an id. A missing
// materialId leaves the name as the only way to find the unit.
PurchaseLine purchaseLine(std::optional<qint64> id, const QString& name, double q, double price) {
    PurchaseLine l;
    l.id = name;
    l.material = name;
    l.materialId = id;
    l.quantity = q;
    l.unitPrice = price;
    return l;
}

OfflineMaterialRow material(qint64 id, const QString& name, const QString& unit) {
    OfflineMaterialRow m;
    m.materialId = id;
    m.name = name;
    m.unit = unit;
    return m;
}

OfflinePagamentoRecord pixPayee() {
    OfflinePagamentoRecord p;
    p.id = -3;
    p.nomeCompleto = QStringLiteral("Ana Souza");
    p.paymentKind = OfflinePaymentKind::pix;
    p.chavePix = QStringLiteral("ana@exemplo.com");
    p.tipoChavePix = QStringLiteral("E-mail");
    p.pendingSync = true;
    return p;
}

// With onlyBranch the account number stays unset, which lets a test check that a branch by itself
// already counts as bank data.
OfflinePagamentoRecord bankPayee(bool onlyBranch) {
    OfflinePagamentoRecord p;
    p.id = 41;
    p.nomeCompleto = QStringLiteral("Carlos Lima");
    p.paymentKind = OfflinePaymentKind::conta;
    p.bancoNome = QStringLiteral("Banco do Brasil");
    p.agencia = QStringLiteral("1234");
    if (!onlyBranch) p.conta = QStringLiteral("98765-0");
    return p;
}

// A purchase of two lines, 10 x 30 + 2.5 x 4 = 310. The second has no material id and its name
// occurs twice in the catalogue, first with "un" and then with "kg", so the order of the materials
// list decides its unit. The provisional code is set for restricted purchases only, and the payee
// is left for the caller to add.
OfflinePurchaseCouponInput input(bool restricted) {
    OfflinePurchaseCouponInput in;
    in.provisionalCode = restricted ? std::optional<QString>(QStringLiteral("A1B2-12")) : std::nullopt;
    in.lines = {purchaseLine(1, QStringLiteral("Cobre"), 10, 30),
                purchaseLine(std::nullopt, QStringLiteral("Latinha"), 2.5, 4)};
    in.materials = {material(1, QStringLiteral("Cobre"), QStringLiteral("kg")),
                    material(5, QStringLiteral("Latinha"), QStringLiteral("un")),
                    material(6, QStringLiteral("Latinha"), QStringLiteral("kg"))};
    in.orderLabel = QStringLiteral("OFF-12");
    in.total = 310;
    in.restricted = restricted;
    in.supplierName = QStringLiteral("Silva");
    in.timestamp = QDateTime(QDate(2026, 3, 5), QTime(9, 30));
    return in;
}

}  // namespace offline_cupom_reveal_test

using namespace offline_cupom_reveal_test;

// Qt Test runs init and cleanup around each test function and around each data row, so a password
// saved in one row of receiptData cannot reach the next.
class OfflineCupomRevealTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<InMemorySecureStorage> m_secure;

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_secure = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_secure.get());
    }
    void cleanup() {
        // The global instance is a raw pointer into m_secure, so it has to be cleared before the
        // object is destroyed.
        SecureStorage::setInstance(nullptr);
        m_secure.reset();
        m_home.reset();
    }

    // Compares the whole serialized text, which fixes key order, number format and escaping as
    // well as the values. Quotes are escaped while accented letters stay as they are, and the
    // counterparty name arrives trimmed.
    void plainPayloadIsTheFixedText() {
        const QByteArray json = OfflineCupomSecurePayload::serializePayload(
            OfflineCupomSecurePayload::buildPlainPayload(receipt()));
        QCOMPARE(
            QString::fromUtf8(json),
            QStringLiteral("{\"v\":1,\"n\":\"OFF-12\",\"op\":\"compra\",\"ts\":\"2026-03-05T14:07:09.045\","
                           "\"e\":\"Ferro Velho São Jorge\",\"cv\":\"José da Silva\",\"tot\":150.0,\"ic\":2,"
                           "\"tw\":30.0,\"items\":[{\"d\":\"Cobre misto\",\"q\":\"12,50 KG\",\"u\":\"R$ "
                           "8,00\",\"t\":\"R$ 100,00\"},{\"d\":\"Alumínio \\\"lata\\\"\",\"q\":\"17,50 "
                           "KG\",\"u\":\"R$ 2,86\",\"t\":\"R$ 50,00\"}]}"));
    }

    // Made by an independent implementation (Python's hashlib, zlib and cryptography) from the
    // same text, salt 00..0f, nonce 10..1b and password.
    void goldenLinkFromFixedSaltAndNonce() {
        // fixedBytes takes the place of the random source, which makes the output repeatable. The
        // comparison covers every layer at once: a different key order, compressed form, iteration
        // count or token layout changes the string, even if the link would still open.
        const QString url = OfflineCupomSecurePayload::buildRevealUrl(receipt(), kPassword, fixedBytes);
        QCOMPARE(url, QStringLiteral("https://") + OrderDeepLink::webHost() +
                          QStringLiteral("/cupom-restrito.html#v1."
                                         "AQABAgMEBQYHCAkKCwwNDg8QERITFBUWFxgZGhu6LKY81zisYK6no9-"
                                         "AqtqM4PD16y8jPDLQGxpb0t3SaVA2S6yVyy1O"
                                         "5auBxHcOxcdvNEfxJRgW04-u5-SGKjlivZPAY_1Iv1v_EoWag1NVU3-"
                                         "wXNtEljeMQ232t78dM-CE1awhxYS0LEwsO_j5"
                                         "A9LVXWP2fvkhVvL-t221QvRaNK2CUOVmPvX5_BkYimr95U0OyQrrkvmGzbB-"
                                         "0mtZ2j4oBcfMfMDyMSw0Iea7emgzROoZ"
                                         "BaW1n6CgK6kvxKm-DbifFDsVH03PHjPbzk0eZoqEv_"
                                         "ISG2EBz6xspc3v2cO5NQdld7AFPH4cma1AzqGeYjWo9hbIImU"));
        // Base64url is used without padding, so the token has no equals signs.
        QVERIFY(!url.contains(QLatin1Char('=')));
    }

    // Opens a link made with the default random source, then shows that a wrong password and
    // damage to any part of the token both give no result.
    void linkOpensOnlyWithThePassword() {
        const QString url = OfflineCupomSecurePayload::buildRevealUrl(receipt(), kPassword);
        const std::optional<QByteArray> opened = openUrl(url, kPassword);
        QVERIFY(opened);
        const JsonObject payload = JsonObject::parse(*opened);
        QCOMPARE(payload.text("n"), QStringLiteral("OFF-12"));
        QCOMPARE(payload.text("cv"), QStringLiteral("José da Silva"));
        QVERIFY(opened->contains("Alumínio"));  // UTF-8, not escaped

        QVERIFY(!openUrl(url, QStringLiteral("segredo2")));
        QByteArray token = tokenOf(url);
        // One offset for each part: 0 is the version, 5 the salt, 20 the nonce, 40 the ciphertext
        // and the last byte the tag. Flipping the low bit turns version 1 into 0, which the
        // version check refuses; a changed salt gives another key, and it and the other changes
        // fail at the tag.
        for (const int at : {0, 5, 20, 40, static_cast<int>(token.size()) - 1}) {
            QByteArray flipped = token;
            flipped[at] = static_cast<char>(flipped.at(at) ^ 0x01);
            QVERIFY2(!openToken(flipped, kPassword), qPrintable(QString::number(at)));
        }
    }

    // The salt and nonce are drawn anew for each link, so equal receipts give unequal URLs that
    // still decrypt to the same bytes.
    void twoLinksOfOneReceiptDiffer() {
        const QString a = OfflineCupomSecurePayload::buildRevealUrl(receipt(), kPassword);
        const QString b = OfflineCupomSecurePayload::buildRevealUrl(receipt(), kPassword);
        QVERIFY(a != b);
        QCOMPARE(openUrl(a, kPassword), openUrl(b, kPassword));
    }

    // A text of blanks counts as absent, so the name and the authentication code leave no key
    // behind, as the unset weight does. The PIX key alone yields "pixk" without "pixn", "pixt" or
    // "pix". The list comparison also fixes the order of the keys.
    void optionalMembersAbsent() {
        CouponData data = receipt();
        data.counterpartyName = QStringLiteral("   ");
        data.totalWeightKg.reset();
        data.authenticationCode = QStringLiteral(" ");
        data.pixKey = QStringLiteral("ana@exemplo.com");  // a key without a name gives no PIX text
        const JsonObject payload = OfflineCupomSecurePayload::buildPlainPayload(data);
        QCOMPARE(payload.keys(),
                 (QStringList{QStringLiteral("v"), QStringLiteral("n"), QStringLiteral("op"),
                              QStringLiteral("ts"), QStringLiteral("e"), QStringLiteral("tot"),
                              QStringLiteral("ic"), QStringLiteral("items"), QStringLiteral("pixk")}));
    }

    void pixPayeeCarriesTheCopyAndPasteText() {
        const CouponData data = pixPayee().applyPaymentToCoupon(receipt());
        const JsonObject payload = OfflineCupomSecurePayload::buildPlainPayload(data);
        QCOMPARE(payload.text("pixn"), QStringLiteral("Ana Souza"));
        QCOMPARE(payload.text("pixk"), QStringLiteral("ana@exemplo.com"));
        QCOMPARE(payload.text("pixt"), QStringLiteral("E-mail"));
        // A PIX copy-and-paste text is a chain of id, length and value; it opens with id 00,
        // length 02, value 01.
        QVERIFY(payload.text("pix").startsWith(QStringLiteral("000201")));
        QVERIFY(payload.text("pix").contains(QStringLiteral("ana@exemplo.com")));
        QCOMPARE(payload.keys().last(), QStringLiteral("pix"));
    }

    // A bank account has no PIX key: the marker travels as key and type, but no PIX text is made
    // of it (it could be paid by nobody).
    void bankPayeeGetsNoPixText() {
        const CouponData data = bankPayee(false).applyPaymentToCoupon(receipt());
        const JsonObject payload = OfflineCupomSecurePayload::buildPlainPayload(data);
        QCOMPARE(payload.text("pixk"), QStringLiteral("Conta bancaria"));
        QCOMPARE(payload.text("pixt"), QStringLiteral("Conta bancaria"));
        // The lookup is for the exact key, so the "pixk" and "pixt" entries checked above do not
        // count as a match.
        QVERIFY(!payload.contains("pix"));
    }

    // A local time is written without any zone suffix and a UTC time ends in Z. Milliseconds take
    // three digits in both, so 0 becomes .000 and 6 becomes .006.
    void timestampForms() {
        QCOMPARE(OfflineCupomSecurePayload::isoTimestamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
                 QStringLiteral("2026-01-02T03:04:05.000"));
        QCOMPARE(
            OfflineCupomSecurePayload::isoTimestamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC)),
            QStringLiteral("2026-01-02T03:04:05.006Z"));
    }

    // --- Receipt data ---

    void unitsByIdThenByName() {
        // The id is tried first, and the name serves lines with no id or with one that is no
        // longer in the catalogue. When neither matches, the unit is empty.
        const OfflinePurchaseCouponInput in = input(false);
        QCOMPARE(unitForLine(in.lines[0], in.materials), QStringLiteral("kg"));
        QCOMPARE(unitForLine(in.lines[1], in.materials), QStringLiteral("un"));  // first of the name
        PurchaseLine gone = purchaseLine(77, QStringLiteral("Sumiu"), 1, 1);
        QCOMPARE(unitForLine(gone, in.materials), QString());
        PurchaseLine byName = purchaseLine(77, QStringLiteral("Cobre"), 1, 1);  // id gone, name kept
        QCOMPARE(unitForLine(byName, in.materials), QStringLiteral("kg"));
    }

    void receiptData_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<int>("payeeKind");  // 0 none, 1 pix, 2 bank, 3 pix with blank key
        // "values" tells whether the lines show prices and totals, "link" whether the encrypted
        // URL is made. Both are never true together: a restricted purchase hides its prices, and
        // the link takes them over only if a password is stored.
        QTest::addColumn<bool>("values");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("pixKey");
        // A password is stored here although the purchase is normal, which shows that a password
        // by itself makes no link.
        QTest::addRow("normal, no payee") << false << true << 0 << true << false << QString();
        QTest::addRow("normal, pix") << false << false << 1 << true << false
                                     << QStringLiteral("ana@exemplo.com");
        QTest::addRow("normal, bank")
            << false << false << 2 << true << false << QStringLiteral("Conta bancaria");
        QTest::addRow("normal, blank pix key") << false << false << 3 << true << false << QString();
        QTest::addRow("restricted, no password")
            << true << false << 1 << false << false << QStringLiteral("ana@exemplo.com");
        QTest::addRow("restricted, password")
            << true << true << 1 << false << true << QStringLiteral("ana@exemplo.com");
        QTest::addRow("restricted, password, bank")
            << true << true << 2 << false << true << QStringLiteral("Conta bancaria");
    }
    void receiptData() {
        QFETCH(bool, restricted);
        QFETCH(bool, withPassword);
        QFETCH(int, payeeKind);
        QFETCH(bool, values);
        QFETCH(bool, link);
        QFETCH(QString, pixKey);
        // The builder gets no password through its input and finds the stored one itself, so
        // saving has to finish before the build starts.
        if (withPassword) test::await(OfflineRestrictedSettingsStore::save(false, kPassword, kPassword));
        OfflinePurchaseCouponInput in = input(restricted);
        if (payeeKind == 1) in.payee = pixPayee();
        if (payeeKind == 2) in.payee = bankPayee(true);  // a branch alone is bank data
        if (payeeKind == 3) {
            OfflinePagamentoRecord p = pixPayee();
            p.chavePix = QStringLiteral("  ");
            in.payee = p;
        }
        const CouponData data = test::await(buildOfflinePurchaseCouponData(in));
        QCOMPARE(data.transactionLabel, QStringLiteral("compra"));
        QCOMPARE(data.orderNumber, QStringLiteral("OFF-12"));
        QCOMPARE(data.itemCount, 2);
        // The weight is the plain sum of quantities, 10 + 2.5, and includes the line measured in
        // "un".
        QCOMPARE(data.totalWeightKg, std::optional<double>(12.5));
        QCOMPARE(data.counterpartyLabel, std::optional<QString>(QStringLiteral("Fornecedor")));
        QCOMPARE(data.restrictedPurchase, restricted);
        QCOMPARE(data.lines.size(), 2);
        QCOMPARE(data.lines[0].quantityLabel.endsWith(QStringLiteral(" KG")), true);
        QCOMPARE(data.lines[1].quantityLabel.endsWith(QStringLiteral(" UN")), true);
        QCOMPARE(!data.lines[0].unitPriceLabel.isEmpty(), values);
        QCOMPARE(!data.lines[1].totalLabel.isEmpty(), values);
        QCOMPARE(data.pixKey.value_or(QString()), pixKey);
        // Only a payee with a usable PIX key asks for the amount in the QR; bank data and a blank
        // key do not.
        QCOMPARE(data.pixIncludeAmountInQr, payeeKind == 1);
        QCOMPARE(data.secureRevealQrUrl.has_value(), link);
        // Payment details are held back from print only when the link carries them. The data
        // itself keeps the PIX key in restricted rows, as the check above shows.
        QCOMPARE(data.suppressPaymentDetailsOnPrint(), link);
        const QString footer = data.footerMessage.value_or(QString());
        QVERIFY(
            footer.startsWith(QStringLiteral("*** COMPROVANTE PROVISORIO (SEM CONEXAO) ***\n"
                                             "Envie este pedido quando a internet voltar.")));
        QCOMPARE(footer.contains(QStringLiteral("Escaneie o QR \"Dados do cupom\" e informe a senha para ver "
                                                "valores e PIX.\nAguardando envio para confirmar o numero do "
                                                "pedido.\nPedido (provisorio): A1B2-12")),
                 restricted);
        // The sealed payload has the unit price and total that the receipt lines leave empty, so
        // it must be built from the full lines and not from the blanked ones.
        if (link) {
            const std::optional<QByteArray> opened = openUrl(*data.secureRevealQrUrl, kPassword);
            QVERIFY(opened);
            const JsonObject payload = JsonObject::parse(*opened);
            const QList<JsonObject> items = payload.list("items");
            QCOMPARE(items.size(), 2);
            QVERIFY(!items[0].text("u").isEmpty());
            QVERIFY(!items[1].text("t").isEmpty());
            QCOMPARE(payload.text("cv"), QStringLiteral("Silva"));
            QCOMPARE(payload.text("pixk"), pixKey);
        }
    }

    // A code of blanks is treated like no code and drops only the order line, while the waiting
    // text stays. For an unrestricted purchase the code is ignored even when given.
    void footerWithoutCode() {
        QCOMPARE(
            offlineProvisionalFooter(true, QStringLiteral("  ")).contains(QStringLiteral("Pedido (prov")),
            false);
        QCOMPARE(offlineProvisionalFooter(true, std::nullopt).contains(QStringLiteral("Aguardando envio")),
                 true);
        QCOMPARE(offlineProvisionalFooter(false, QStringLiteral("7")),
                 QStringLiteral("*** COMPROVANTE PROVISORIO (SEM CONEXAO) ***\n"
                                "Envie este pedido quando a internet voltar."));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code has to be included after
// the definition.
VK_TEST_CLASS(OfflineCupomRevealTest)
#include "test_offline_cupom_reveal.moc"
