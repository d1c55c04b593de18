/*
 * Checks how links and scanned QR texts turn into a cash-desk route, and how the QR payload of an
 * order is built, mostly through tables of inputs and expected parts. OrderDeepLink works on URLs,
 * while the two resolve functions take raw scanned text: a link, a PIX payload, a transaction id
 * or a bare code. buildAuthQrPayload goes the opposite way, and the last test feeds its result
 * back through the scanning path. The cached tenant and the local config store are shared state
 * that init and cleanup reset.
 */
#include "core/config/local_app_config_store.h"
#include "support/async.h"
#include "support/emv_payload.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/order_deep_link.h"
#include "utils/pix_txid.h"
#include "utils/qr_deep_link_navigation.h"

#include <QTest>
#include <QUrl>

using namespace vk;

class OrderDeepLinkTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs before each data row, so the links rows see the default web host and a tenant cached by
    // one payload row does not reach the next.
    void init() {
        PixTxidCache::resetForTests();
        LocalAppConfigStore::resetForTests();
    }
    void cleanup() {
        PixTxidCache::resetForTests();
        LocalAppConfigStore::resetForTests();
    }

    // The number is read from addresses that are not order links too, such as a foreign host, but
    // a route appears only in rows where isLink is true. That keeps an outside address from
    // opening the cash desk through resolveDeepLinkRoute.
    void links_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<QString>("number");  // empty: none
        QTest::addColumn<QString>("code");    // empty: none
        QTest::addColumn<QString>("route");   // empty: none
        QTest::newRow("app link") << "varkendal://app/pedido?id=123" << true << "123"
                                  << ""
                                  << "/caixa?authCode=123";
        // The path has to match as a whole: the extra letter is enough to refuse the link, though
        // its id is still read.
        QTest::newRow("app link, other path") << "varkendal://app/pedidos?id=123" << false << "123"
                                              << ""
                                              << "";
        // Scheme, host and path are compared without regard to case. The row also shows that order
        // is accepted as a key for the number.
        QTest::newRow("app link, case") << "VARKENDAL://App/Pedido?order=9" << true << "9"
                                        << ""
                                        << "/caixa?authCode=9";
        QTest::newRow("short link, path") << "varkendal://pedido/123" << true << "123"
                                          << ""
                                          << "/caixa?authCode=123";
        // The short form counts as a link only when it carries a number.
        QTest::newRow("short link, nothing") << "varkendal://pedido" << false << ""
                                             << ""
                                             << "";
        // %20 decodes to a blank, which is treated like a missing segment.
        QTest::newRow("short link, blank segment") << "varkendal://pedido/%20" << false << ""
                                                   << ""
                                                   << "";
        // The segment offers 1 and the query offers 2; the query is taken.
        QTest::newRow("short link, query wins over path") << "varkendal://pedido/1?pedido=2" << true << "2"
                                                          << ""
                                                          << "/caixa?authCode=2";
        // When both are present the code goes into the route: AB12, not 55. The next row shows the
        // number filling the same authCode parameter when there is no code.
        QTest::newRow("web link with code")
            << "https://varkendal.com.br/pedido?orderNumber=55&authCode=AB12" << true << "55"
            << "AB12"
            << "/caixa?authCode=AB12";
        QTest::newRow("web link without code")
            << "https://varkendal.com.br/pedido?orderNumber=55" << true << "55"
            << ""
            << "/caixa?authCode=55";
        QTest::newRow("web link, host case") << "https://VARKENDAL.com.br/PEDIDO?id=5" << true << "5"
                                             << ""
                                             << "/caixa?authCode=5";
        // The web form needs https. Over http the number 55 can be read, but no route comes of it.
        QTest::newRow("unencrypted web link")
            << "http://varkendal.com.br/pedido?orderNumber=55" << false << "55"
            << ""
            << "";
        QTest::newRow("other host") << "https://example.com/pedido?id=9" << false << "9"
                                    << ""
                                    << "";
        QTest::newRow("subdomain is another host")
            << "https://www.varkendal.com.br/pedido?id=9" << false << "9"
            << ""
            << "";
        QTest::newRow("other scheme") << "ftp://varkendal.com.br/pedido?id=9" << false << "9"
                                      << ""
                                      << "";
        QTest::newRow("empty parameters") << "varkendal://app/pedido?id=%20&order=" << false << ""
                                          << ""
                                          << "";
        // The order of the keys decides, not their place in the address. pedido=4 is written
        // first, yet id is tried before it and skipped as blank, and order then gives 3.
        QTest::newRow("first non-blank number wins")
            << "varkendal://app/pedido?pedido=4&id=%20&order=3" << true << "3"
            << ""
            << "/caixa?authCode=3";
        // auth_code stands last in the address and still beats code and codigo, so the result is
        // X.
        QTest::newRow("code keys in order")
            << "varkendal://app/pedido?id=1&code=Z&codigo=Y&auth_code=X" << true << "1"
            << "X"
            << "/caixa?authCode=X";
        // A blank code counts as none, so the route falls back to the id.
        QTest::newRow("blank code falls to the number")
            << "varkendal://app/pedido?id=1&authCode=%20" << true << "1"
            << ""
            << "/caixa?authCode=1";
        // extractAuthCode returns the decoded text, and the route encodes it again. Left bare, the
        // ampersand would end the authCode parameter after the a.
        QTest::newRow("code is encoded") << "varkendal://pedido?id=1&authCode=a%26b%20c" << true << "1"
                                         << "a&b c"
                                         << "/caixa?authCode=a%26b%20c";
        // The segment after pedido is read as the number whatever the host is, while isLink stays
        // false.
        QTest::newRow("pedido path segment on any address")
            << "https://example.com/pedido/77" << false << "77"
            << ""
            << "";
        QTest::newRow("relative path") << "/pedido?id=12" << false << "12"
                                       << ""
                                       << "";
        // Scheme, host and path all fit, but without a number there is nothing to open, so this is
        // no order link.
        QTest::newRow("no parameters") << "https://varkendal.com.br/pedido" << false << ""
                                       << ""
                                       << "";
    }
    void links() {
        QFETCH(QString, uri);
        QFETCH(bool, isLink);
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(QString, route);
        const QUrl url(uri);
        QCOMPARE(OrderDeepLink::isOrderDeepLink(url), isLink);
        QCOMPARE(OrderDeepLink::extractOrderNumber(url).value_or(QString()), number);
        // value_or cannot tell a missing value from an optional that holds an empty string; this
        // check demands that nothing is returned at all.
        QCOMPARE(OrderDeepLink::extractOrderNumber(url).has_value(), !number.isEmpty());
        QCOMPARE(OrderDeepLink::extractAuthCode(url).value_or(QString()), code);
        QCOMPARE(OrderDeepLink::resolveDeepLinkRoute(url).value_or(QString()), route);
    }

    void webHostIsASetting() {
        // Lets the settings written below go to a temporary home. It has to exist before the first
        // write.
        test::TempHome home;
        QCOMPARE(OrderDeepLink::webHost(), QStringLiteral("varkendal.com.br"));
        // The stored host is expected back trimmed and in lower case, so that it can match the
        // host of a QUrl, which is lower case as well.
        test::await(LocalAppConfigStore::writeString(OrderDeepLink::kWebHostConfigKey,
                                                     QStringLiteral(" Pedidos.Example.com ")));
        QCOMPARE(OrderDeepLink::webHost(), QStringLiteral("pedidos.example.com"));
        QVERIFY(
            OrderDeepLink::isOrderDeepLink(QUrl(QStringLiteral("https://pedidos.example.com/pedido?id=3"))));
        // The setting replaces the default host instead of adding a second one.
        QVERIFY(
            !OrderDeepLink::isOrderDeepLink(QUrl(QStringLiteral("https://varkendal.com.br/pedido?id=3"))));
        // A blank setting counts as unset and brings the default back, so clearing the field
        // cannot leave the web link without a host.
        test::await(LocalAppConfigStore::writeString(OrderDeepLink::kWebHostConfigKey, QStringLiteral("  ")));
        QCOMPARE(OrderDeepLink::webHost(), QStringLiteral("varkendal.com.br"));
    }

    void qrTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");   // empty: none
        QTest::addColumn<QString>("route");  // empty: none
        // The txid carries both parts: VK7P4711 is tenant 7 and code 4711, which become pixTenant
        // and authCode in the route.
        const QString own = test::pixPayload(QStringLiteral("11222333000181"),
                                             QStringLiteral("SUCATAS SILVA"), QStringLiteral("VK7P4711"));
        const QString foreign = test::pixPayload(QStringLiteral("fulano@example.com"),
                                                 QStringLiteral("FULANO"), QStringLiteral("PAGAMENTO123"));
        // In a PIX payload three asterisks stand for \"no txid\", so they must not be taken for a
        // code.
        const QString foreignWithout = test::pixPayload(QStringLiteral("+5511999990000"),
                                                        QStringLiteral("FULANO"), QStringLiteral("***"));
        QTest::newRow("own PIX payload") << own << "4711"
                                         << "/caixa?authCode=4711&pixTenant=7";
        QTest::newRow("own txid alone") << " vk-1007-p-0042 "
                                        << "0042"
                                        << "/caixa?authCode=0042&pixTenant=7";
        // A valid payment code of somebody else must give neither a code nor a route; its txid is
        // not offered as an order code.
        QTest::newRow("foreign PIX payload") << foreign << ""
                                             << "";
        QTest::newRow("foreign PIX payload without txid") << foreignWithout << ""
                                                          << "";
        // The text is kept as scanned, leading zeros included, and is not turned into a number.
        QTest::newRow("digits") << "000123"
                                << "000123"
                                << "/caixa?authCode=000123";
        // A bare code is upper-cased, whereas a value taken from an address keeps its case, as the
        // Ab-1 row shows.
        QTest::newRow("bare code upper-cased") << "ped-77"
                                               << "PED-77"
                                               << "/caixa?authCode=PED-77";
        QTest::newRow("too short") << "abc"
                                   << ""
                                   << "";
        QTest::newRow("blank") << "   "
                               << ""
                               << "";
        QTest::newRow("other characters") << "ab c1"
                                          << ""
                                          << "";
        // Scanned text is judged more loosely than a link: a known parameter is enough here,
        // whatever the host, although isOrderDeepLink would refuse this address.
        QTest::newRow("address of any host") << "https://example.com/x?codigo=xyz"
                                             << "xyz"
                                             << "/caixa?authCode=xyz";
        QTest::newRow("address keeps case") << "https://example.com/?pedido=Ab-1"
                                            << "Ab-1"
                                            << "/caixa?authCode=Ab-1";
        QTest::newRow("order link") << "varkendal://pedido/991"
                                    << "991"
                                    << "/caixa?authCode=991";
        QTest::newRow("address without usable parameter") << "https://example.com/x?foo=1"
                                                          << ""
                                                          << "";
        // The path alone is not used: abcd is not taken for a code.
        QTest::newRow("address without query") << "https://example.com/abcd"
                                               << ""
                                               << "";
        // Decoded, the value is a&pixTenant=9. Put into the route as it is, it would add a tenant
        // of its own; encoded, it remains part of authCode.
        QTest::newRow("code with ampersand stays one parameter")
            << "https://example.com/?code=a%26pixTenant%3D9"
            << "a&pixTenant=9"
            << "/caixa?authCode=a%26pixTenant%3D9";
    }
    void qrTexts() {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, route);
        QCOMPARE(resolvePaymentAuthCodeFromQr(text).value_or(QString()), code);
        // Tells a missing code from an empty one, which the comparison above would treat as equal.
        QCOMPARE(resolvePaymentAuthCodeFromQr(text).has_value(), !code.isEmpty());
        QCOMPARE(resolveQrCodeToAppRoute(text).value_or(QString()), route);
    }

    void authQrPayload_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("tenant");  // 0: nothing cached
        QTest::addColumn<QString>("payload");
        // The order number goes before the code: 4711 is wrapped with the tenant and AB-77 is not
        // used.
        QTest::newRow("order number with tenant") << "AB-77"
                                                  << "4711" << 7 << "VK7P4711";
        // Without a tenant there is no prefix to build, so the number goes out alone.
        QTest::newRow("order number without tenant") << "AB-77"
                                                     << "4711" << 0 << "4711";
        // A code that is not all digits is passed on unchanged even with a tenant cached. The next
        // row has digits only and is wrapped like a number.
        QTest::newRow("code only, not digits") << "AB-77"
                                               << "" << 7 << "AB-77";
        QTest::newRow("code only, digits") << "998877"
                                           << "" << 7 << "VK7P998877";
        // Only the digits of the number are kept, with their leading zeros: VK-000123 becomes
        // 000123 behind the tenant prefix.
        QTest::newRow("prefixed number") << " X1 "
                                         << " VK-000123 " << 7 << "VK7P000123";
        // With no digits to wrap and no code to fall back on, the trimmed text itself is the
        // payload.
        QTest::newRow("number without digits, no code") << ""
                                                        << " abc " << 7 << "abc";
        QTest::newRow("nothing") << ""
                                 << "" << 7 << "";
        // The prefix VK7P takes 4 characters, so 23 digits would make 27. The number is sent
        // without the prefix, not cut short.
        QTest::newRow("too long for a txid")
            << "" << QString(23, QLatin1Char('9')) << 7 << QString(23, QLatin1Char('9'));
        QTest::newRow("number is used when the code is blank") << "  "
                                                               << "12" << 3 << "VK3P12";
    }
    void authQrPayload() {
        QFETCH(QString, code);
        QFETCH(QString, number);
        QFETCH(int, tenant);
        QFETCH(QString, payload);
        // 0 stands for an empty cache, so it is not set as a tenant.
        if (tenant) PixTxidCache::setTenantForTests(tenant);
        QCOMPARE(OrderDeepLink::buildAuthQrPayload(code, number), payload);
    }

    // Writer and reader must agree on the format. Tenant 12 and number 5150 come back as separate
    // parameters, and the code K9 leaves no trace because the number is preferred.
    void authQrPayloadReadsBackAtTheCashDesk() {
        PixTxidCache::setTenantForTests(12);
        const QString payload =
            OrderDeepLink::buildAuthQrPayload(QStringLiteral("K9"), QStringLiteral("5150"));
        QCOMPARE(resolveQrCodeToAppRoute(payload),
                 std::optional<QString>(QStringLiteral("/caixa?authCode=5150&pixTenant=12")));
    }
};

VK_TEST_CLASS(OrderDeepLinkTest)
#include "test_order_deep_link.moc"
