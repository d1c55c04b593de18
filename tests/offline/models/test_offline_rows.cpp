/*
 * Table tests for the small reading rules of the offline rows: the label and payload values of an
 * order, the parsing of sync status and payment kind, and the test for an unidentified supplier.
 * What they share is tolerance: odd case, outer blanks, broken JSON or unknown words lead to a
 * defined default and not to an error.
 */
#include "offline/models/offline_enums.h"
#include "offline/models/offline_rows.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class OfflineRowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void displayLabel_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<qint64>("number");  // -100: none
        QTest::addColumn<QString>("label");
        // A positive local number gives "OFF-" plus the number. Otherwise the first eight
        // characters of the uuid are used, so "0f4c8f2e-aaaa" becomes "0f4c8f2e"; zero counts as
        // no number, and a shorter uuid is shown whole.
        QTest::addRow("local number")
            << QStringLiteral("0f4c8f2e-aaaa") << qint64(12) << QStringLiteral("OFF-12");
        QTest::addRow("no number") << QStringLiteral("0f4c8f2e-aaaa") << qint64(-100)
                                   << QStringLiteral("0f4c8f2e");
        QTest::addRow("zero") << QStringLiteral("0f4c8f2e-aaaa") << qint64(0) << QStringLiteral("0f4c8f2e");
        QTest::addRow("short uuid") << QStringLiteral("abc") << qint64(-100) << QStringLiteral("abc");
        QTest::addRow("eight") << QStringLiteral("12345678") << qint64(-100) << QStringLiteral("12345678");
    }
    void displayLabel() {
        QFETCH(QString, uuid);
        QFETCH(qint64, number);
        QFETCH(QString, label);
        OfflineOrderRow row;
        row.uuid = uuid;
        // The optional stays unset for -100, so the row without a number is tested apart from the
        // one with zero.
        if (number != -100) row.localOrderNumber = number;
        QCOMPARE(row.displayLabel(), label);
    }

    void payloadValues_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("authCode");  // null: none
        QTest::addRow("json true") << QStringLiteral(R"({"modo_restrito": true, "authCode": " A1B2 "})")
                                   << true << QStringLiteral("A1B2");
        // The flag must be a JSON true; the text "true" does not restrict the purchase.
        QTest::addRow("text true") << QStringLiteral(R"({"modo_restrito": "true"})") << false << QString();
        // Either spelling is enough: a false modo_restrito does not hide a true modoRestrito.
        QTest::addRow("camel case") << QStringLiteral(R"({"modo_restrito": false, "modoRestrito": true})")
                                    << true << QString();
        // A null authCode passes the search on to authenticationCode, and the number 4711 is
        // returned as text.
        QTest::addRow("null code falls back")
            << QStringLiteral(R"({"authCode": null, "authenticationCode": 4711})") << false
            << QStringLiteral("4711");
        QTest::addRow("blank code") << QStringLiteral(R"({"authCode": "   "})") << false << QString();
        // Payloads that are a list, broken or empty give no restriction and no code, so a damaged
        // row can still be shown.
        QTest::addRow("not an object")
            << QStringLiteral(R"([{"modo_restrito": true}])") << false << QString();
        QTest::addRow("not json") << QStringLiteral("{modo_restrito: true") << false << QString();
        QTest::addRow("empty") << QString() << false << QString();
    }
    void payloadValues() {
        QFETCH(QString, payload);
        QFETCH(bool, restricted);
        QFETCH(QString, authCode);
        OfflineOrderRow row;
        row.payloadJson = payload;
        QCOMPARE(row.isRestrictedPurchase(), restricted);
        // A null expected text means the code must be absent; a present but blank code would fail
        // the comparison.
        QCOMPARE(row.localAuthCode(), authCode.isNull() ? std::nullopt : std::optional<QString>(authCode));
    }

    void statusParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addRow("synced in capitals") << QStringLiteral("  SYNCED ") << QStringLiteral("synced");
        QTest::addRow("syncing") << QStringLiteral("syncing") << QStringLiteral("syncing");
        QTest::addRow("failed") << QStringLiteral("Failed") << QStringLiteral("failed");
        QTest::addRow("dismissed") << QStringLiteral("dismissed") << QStringLiteral("dismissed");
        // Words that are not a known status, and the empty text, fall back to "pending", so such
        // an order is not taken for a synced one.
        QTest::addRow("unknown") << QStringLiteral("enviado") << QStringLiteral("pending");
        QTest::addRow("empty") << QString() << QStringLiteral("pending");
    }
    void statusParse() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(OfflineOrderSyncStatuses::name(OfflineOrderSyncStatuses::parse(text)), name);
    }

    void paymentKindParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addRow("PIX") << QStringLiteral("PIX") << int(OfflinePaymentKind::pix);
        QTest::addRow("conta") << QStringLiteral(" conta ") << int(OfflinePaymentKind::conta);
        QTest::addRow("empty") << QString() << int(OfflinePaymentKind::none);
        // "banco" is not a kind name here, although fromPagamentosDadosMap accepts it as a payment
        // type meaning an account.
        QTest::addRow("banco") << QStringLiteral("banco") << int(OfflinePaymentKind::none);
    }
    void paymentKindParse() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(OfflinePaymentKinds::parse(text)), kind);
        // Kind none has an empty name, which parse reads back as none, so the pair survives a
        // round trip.
        QCOMPARE(OfflinePaymentKinds::name(OfflinePaymentKind::none), QString());
    }

    void unknownSupplierName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unknown");
        QTest::addRow("accent") << QStringLiteral("Não identificado") << true;
        QTest::addRow("capitals, blanks") << QStringLiteral("  NAO IDENTIFICADO ") << true;
        QTest::addRow("accent capitals") << QStringLiteral("NÃO IDENTIFICADO") << true;
        // The whole name has to match; a longer name that merely starts with the phrase is a real
        // supplier, and so an empty name is not a match either.
        QTest::addRow("other") << QStringLiteral("Não identificado 2") << false;
        QTest::addRow("empty") << QString() << false;
    }
    void unknownSupplierName() {
        QFETCH(QString, name);
        QFETCH(bool, unknown);
        QCOMPARE(OfflineCatalogConstants::isUnknownSupplierName(name), unknown);
    }
};

VK_TEST_CLASS(OfflineRowsTest)
#include "test_offline_rows.moc"
