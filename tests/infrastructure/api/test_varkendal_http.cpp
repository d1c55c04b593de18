/*
 * Tests how HTTPS connections to the program's server are tied to a pinned public key, from the
 * host-name rule down to real TLS handshakes against a local fake server. The lower tests feed raw
 * DER bytes to the reader that cuts the public key out of a certificate, since the pin is the
 * SHA-256 of that piece. The upper ones build clients with a pinning configuration and look at
 * their certificate hooks, or send one GET and compare the error kind, the user's message and what
 * the server received. Certificates are made on the spot, so the code picks what is wrong with
 * each one.
 */
#include "core/crypto/crypto.h"
#include "infrastructure/auth/session_api_client.h"
#include "infrastructure/sales/sales_data_source_core.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/sales_data_source_access.h"
#include "support/test_certificates.h"
#include "support/test_registry.h"
#include "utils/user_facing_error.h"
#include "utils/varkendal_http_client.h"

#include <QTest>

using namespace vk;
using vk::http::HttpError;
using vk::http::HttpErrorKind;

namespace {
// Goes the way a real pin is made: certificate to DER, DER to its public key element, element to
// colon-separated SHA-256. Only the key counts, so two certificates with the same key share a pin.
// The extraction result is dereferenced unchecked, so pass only certificates it can parse.
QString spkiPin(const QSslCertificate& cert) {
    return VarkendalHttp::fingerprintSha256Colon(
        *VarkendalHttp::extractSubjectPublicKeyInfoDer(cert.toDer()));
}

// Outcome of one GET through a client: "ok" or the error kind's name.
QString outcome(http::HttpClient& client) {
    // Only HttpError becomes a result; another exception type leaves this helper and fails the
    // calling test.
    try {
        vk::test::await(client.get(QStringLiteral("/api/ping")));
        return QStringLiteral("ok");
    } catch (const HttpError& e) {
        return http::httpErrorKindName(e.kind());
    }
}
}  // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// QFETCH finds a column by the variable's name and type, so renaming or retyping one side alone
// breaks the pair at run time, not at compile time.
class VarkendalHttpTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void hostRequiresPin_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("required");
        QTest::newRow("the domain") << "varkendal.com.br" << true;
        QTest::newRow("subdomain, mixed case") << "API.Varkendal.com.br" << true;
        // Ends with the domain's text but has no dot before it, so a bare suffix comparison would
        // wrongly pin it.
        QTest::newRow("letters without dot") << "xvarkendal.com.br" << false;
        QTest::newRow("other") << "example.org" << false;
        // A trailing dot marks a fully qualified name and leads to the same host, so it must not
        // be a way round the pin.
        QTest::newRow("the domain with a trailing dot") << "varkendal.com.br." << true;
        QTest::newRow("subdomain with a trailing dot") << "api.varkendal.com.br." << true;
        QTest::newRow("other with a trailing dot") << "example.org." << false;
    }
    void hostRequiresPin() {
        QFETCH(QString, host);
        QFETCH(bool, required);
        QCOMPARE(VarkendalHttp::hostRequiresPin(host, QStringLiteral("varkendal.com.br")), required);
    }

    // The certificate check of a pinned client treats the trailing-dot name as the pinned host.
    void trailingDotHostIsPinned() {
        const auto leaf = vk::test::makeSelfSigned("localhost", {"localhost"}, {"127.0.0.1"});
        // The filler has a real fingerprint's length but no colons, so it can match no key and
        // every pinned check has to refuse.
        PinningConfig pinning{QStringLiteral("localhost"), {QString(95, QLatin1Char('A'))}};
        // Nothing connects here: the test calls the client's hooks directly, so the address only
        // has to name the pinned host.
        auto client = VarkendalHttp::createClient(QStringLiteral("https://localhost:1"), 5000, 5000, pinning);
        QVERIFY(client->options().validateCertificate);
        QVERIFY(!client->options().validateCertificate(leaf.certificate, QStringLiteral("localhost.")));
        QVERIFY(!client->options().badCertificateCallback(leaf.certificate, QStringLiteral("localhost.")));
        // The same certificate under a name outside the pinned domain passes this hook, because
        // the pin has no say there.
        QVERIFY(client->options().validateCertificate(leaf.certificate, QStringLiteral("127.0.0.1")));
    }

    // Plain http:// cannot carry the pin check: a pinned host is refused before anything is sent;
    // other hosts still work over http.
    void plainHttpToPinnedHost_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("pinnedDomain");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pinned host") << "localhost"
                                     << "localhost"
                                     << "badCertificate";
        // Host names ignore case, so capitals must not turn the pin off.
        QTest::newRow("pinned host, upper case") << "LOCALHOST"
                                                 << "localhost"
                                                 << "badCertificate";
        QTest::newRow("host not pinned") << "127.0.0.1"
                                         << "localhost"
                                         << "ok";
    }
    // Both host spellings reach the same local server, so the rows differ only in whether the pin
    // applies.
    void plainHttpToPinnedHost() {
        QFETCH(QString, host);
        QFETCH(QString, pinnedDomain);
        QFETCH(QString, expected);
        vk::test::FakeApiServer server;
        server.onJson("GET", "/api/ping", 200, "{}");
        PinningConfig pinning{pinnedDomain, {QString(95, QLatin1Char('A'))}};
        const QString base = QStringLiteral("http://%1:%2").arg(host).arg(server.port());
        auto client = VarkendalHttp::createClient(base, 5000, 5000, pinning);
        QCOMPARE(outcome(*client), expected);
        // The error kind alone would not show when the refusal came; zero recorded requests prove
        // that nothing reached the server.
        QCOMPARE(server.requests.size(), expected == "ok" ? 1 : 0);
    }

    // The sales data source and the administration APIs' client are pinned as the other clients
    // of the program's server: a host of the pinned domain must show the pinned key, never gets a
    // request over plain http (refused before anything leaves), and other hosts are checked as
    // before.
    void everyClientOfTheServerIsPinned_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("pinned");
        // Taken from the build's own configuration, because these clients are created without a
        // pinning argument and must pick it up themselves.
        const QString pinnedHost = QStringLiteral("api.") + PinningConfig::fromBuild().domain;
        for (const char* client : {"sales", "session"}) {
            QTest::addRow("%s, pinned host", client)
                << client << QStringLiteral("https://") + pinnedHost << true;
            QTest::addRow("%s, other host", client)
                << client << QStringLiteral("https://127.0.0.1:1") << false;
        }
    }
    void everyClientOfTheServerIsPinned() {
        QFETCH(QString, client);
        QFETCH(QString, base);
        QFETCH(bool, pinned);
        // With an empty domain the pinned rows would name no real host and prove nothing.
        QVERIFY(!PinningConfig::fromBuild().domain.isEmpty());
        // Builds either client behind one accessor. The returned object owns the client, so it has
        // to outlive each reference that wire() hands out.
        const auto made = [&client](const QString& at) {
            struct Made {
                std::unique_ptr<SalesDataSourceCore> core;
                std::unique_ptr<http::HttpClient> own;
                http::HttpClient& wire() { return core ? SalesDataSourceTestAccess::client(*core) : *own; }
            } m;
            if (client == QLatin1String("sales"))
                m.core = std::make_unique<SalesDataSourceCore>(at);
            else
                m.own = makeSessionApiClient(at, 5000, 5000, {});
            return m;
        };
        auto overTls = made(base);
        // For a host outside the domain neither hook is set, which leaves the certificate to
        // ordinary TLS validation.
        QCOMPARE(bool(overTls.wire().options().validateCertificate), pinned);
        QCOMPARE(bool(overTls.wire().options().badCertificateCallback), pinned);
        if (!pinned) return;
        QString plain = base;
        // Only the scheme changes, so the host stays inside the pinned domain and the refusal can
        // be put down to plain http.
        plain.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        auto overPlain = made(plain);
        try {
            vk::test::await(overPlain.wire().get(QStringLiteral("/api/ping")));
            QFAIL("a plain http request to a pinned host went out");
        } catch (const HttpError& e) {
            // The kind is compared, not just the fact of an error, because an unreachable host
            // would throw as well.
            QCOMPARE(e.kind(), HttpErrorKind::badCertificate);
        }
    }

    // The second argument adds a pin to the first: it is trimmed, dropped when blank or already
    // listed, and otherwise placed after it.
    void pinList() {
        QCOMPARE(VarkendalHttp::pinnedSpkiSha256List("A", " A "), QStringList{"A"});
        QCOMPARE(VarkendalHttp::pinnedSpkiSha256List("A", "  "), QStringList{"A"});
        QCOMPARE(VarkendalHttp::pinnedSpkiSha256List("A", " B "), (QStringList{"A", "B"}));
        QCOMPARE(VarkendalHttp::pinnedSpkiSha256List().first().size(), 95);
    }

    void fingerprintForm() {
        const QString f = VarkendalHttp::fingerprintSha256Colon(QByteArray());
        // 32 hash bytes give 64 hex digits, and 31 colons between them make 95 characters.
        QCOMPARE(f.size(), 95);
        QVERIFY(f.startsWith(QStringLiteral("E3:B0:C4:42")));  // SHA-256 of nothing
    }

    void spkiFromRealCertificates_data() {
        QTest::addColumn<bool>("v1");
        // An X.509 v1 certificate leaves out the version element, so the fields before the key
        // shift by one place; the extraction must find the key in both layouts.
        QTest::newRow("v3") << false;
        QTest::newRow("v1 without version element") << true;
    }
    void spkiFromRealCertificates() {
        QFETCH(bool, v1);
        const auto id = vk::test::makeSelfSigned("localhost", {"localhost"}, {}, v1);
        const auto spki = VarkendalHttp::extractSubjectPublicKeyInfoDer(id.certificate.toDer());
        QVERIFY(spki.has_value());
        // 0x30 is the DER tag of a SEQUENCE: the extracted piece keeps its own tag and length, and
        // these are hashed too. Returning only the contents would change every pin.
        QCOMPARE(spki->at(0), char(0x30));
        // The public key bytes of the certificate's key are inside the extracted element.
        QVERIFY(id.certificate.toDer().contains(*spki));
        QCOMPARE(id.key.toDer().isEmpty(), false);
    }

    void derErrors_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "DER incompleto";
        QTest::newRow("tag only") << QByteArray("\x30", 1) << "DER sem comprimento";
        // A length byte of 0x80 means indefinite length, which BER allows and DER forbids.
        QTest::newRow("indefinite") << QByteArray("\x30\x80\x00", 3) << "Comprimento DER inválido";
        // 0x85 announces five length bytes. Their value is just 1, yet the error is about the
        // length and not the absent content, so the count itself is refused.
        QTest::newRow("five length bytes")
            << QByteArray("\x30\x85\x00\x00\x00\x00\x01", 7) << "Comprimento DER inválido";
        // 0x82 promises two length bytes and only one follows.
        QTest::newRow("missing length bytes") << QByteArray("\x30\x82\x01", 3) << "Comprimento DER inválido";
        // The length says five bytes and two are there.
        QTest::newRow("content short") << QByteArray("\x30\x05\x01\x02", 4) << "Conteúdo DER inválido";
    }
    void derErrors() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        der::Cursor cursor(bytes);
        try {
            cursor.readTlv();
            QFAIL("expected an error");
        } catch (const der::DerError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
        // The same broken bytes must give an empty result here, not an exception: callers of the
        // extraction check the optional and do not catch DerError.
        QVERIFY(!VarkendalHttp::extractSubjectPublicKeyInfoDer(bytes).has_value());
    }

    void longFormLengths_data() {
        QTest::addColumn<int>("lengthBytes");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("4") << 4;
    }
    void longFormLengths() {
        QFETCH(int, lengthBytes);
        // Builds tag, length-of-length, zero padding, the length 3 and "abc". With lengthBytes 2
        // that is 04 82 00 03 61 62 63; with 1 the padding is empty and the length reads 81 03.
        QByteArray der("\x04", 1);
        der.append(char(0x80 | lengthBytes));
        der.append(QByteArray(lengthBytes - 1, '\0'));
        der.append(char(3));
        der.append("abc");
        der::Cursor cursor(der);
        const der::Tlv tlv = cursor.readTlv();
        QCOMPARE(tlv.tag, quint8(0x04));
        QCOMPARE(tlv.content.toByteArray(), QByteArray("abc"));
        // The cursor must stop right behind the content, 7 bytes in for the two-byte case, and
        // peeking past the end throws instead of reading on.
        QCOMPARE(cursor.index(), der.size());
        QVERIFY_THROWS_EXCEPTION(der::DerError, cursor.peekTag());
    }

    void pinningEndToEnd_data() {
        QTest::addColumn<QString>("serverCert");  // "self" self-signed, "ca" signed by a trusted authority
        QTest::addColumn<bool>("pinMatches");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("pinnedDomain");
        QTest::addColumn<QString>("expected");
        // Inside the pinned domain the pin alone decides: a matching key passes although no
        // authority vouches for it, and in the next row a trusted chain does not save an unknown
        // key.
        QTest::newRow("pinned key passes an untrusted chain") << "self" << true << "localhost"
                                                              << "localhost"
                                                              << "ok";
        QTest::newRow("unknown key refused behind a trusted chain") << "ca" << false << "localhost"
                                                                    << "localhost"
                                                                    << "badCertificate";
        QTest::newRow("unknown key, untrusted chain") << "self" << false << "localhost"
                                                      << "localhost"
                                                      << "badCertificate";
        // The pin matches here, but the host lies outside the pinned domain, so the match must not
        // excuse the untrusted chain.
        QTest::newRow("other host: normal validation refuses") << "self" << true << "127.0.0.1"
                                                               << "localhost"
                                                               << "badCertificate";
        QTest::newRow("other host: trusted chain passes") << "ca" << false << "127.0.0.1"
                                                          << "localhost"
                                                          << "ok";
    }
    void pinningEndToEnd() {
        QFETCH(QString, serverCert);
        QFETCH(bool, pinMatches);
        QFETCH(QString, host);
        QFETCH(QString, pinnedDomain);
        QFETCH(QString, expected);
        const auto authority = vk::test::makeAuthority("Autoridade de Teste");
        const auto leaf = serverCert == "self"
                              ? vk::test::makeSelfSigned("localhost", {"localhost"}, {"127.0.0.1"})
                              : vk::test::makeSignedBy(authority, "localhost", {"localhost"}, {"127.0.0.1"});
        vk::test::FakeApiServer server;
        server.enableTls(leaf.serverConfiguration());
        server.onJson("GET", "/api/ping", 200, "{}");
        PinningConfig pinning{pinnedDomain,
                              {pinMatches ? spkiPin(leaf.certificate) : QString(95, QLatin1Char('A'))}};
        const QString base = QStringLiteral("https://%1:%2").arg(host).arg(server.port());
        auto client = VarkendalHttp::createClient(base, 5000, 5000, pinning);
        // Set before the first request, so the handshake sees it. The self-signed leaf stays
        // untrusted, as this authority did not sign it.
        client->options().extraCaCertificates = {authority.certificate};
        QCOMPARE(outcome(*client), expected);
    }

    // A refused certificate says why when the refusal tells, and whether trying again helps; a
    // refusal that does not tell keeps the plain sentence.
    void aRefusedCertificateSaysWhy_data() {
        QTest::addColumn<QString>("serverCert");
        QTest::addColumn<QString>("message");
        QTest::newRow("expired") << "expired"
                                 << "O certificado do servidor expirou. Tentar de novo não resolve: avise o "
                                    "suporte para renovar o certificado.";
        QTest::newRow("not valid yet")
            << "later"
            << "O certificado do servidor ainda não vale pela data deste computador. Confira a data e a hora "
               "do computador e tente de novo.";
        QTest::newRow("another address") << "other host"
                                         << "O certificado do servidor não é o esperado para este endereço. "
                                            "Tentar de novo não resolve: confira o endereço do servidor ou "
                                            "avise o suporte.";
        QTest::newRow("nobody trusts it") << "self"
                                          << "O certificado do servidor não é de uma autoridade confiável. "
                                             "Tentar de novo não resolve: avise o suporte.";
        QTest::newRow("not the pinned one")
            << "unpinned"
            << "O certificado do servidor não é o esperado, e a conexão foi recusada para proteger os dados. "
               "Tentar de novo pela mesma rede não resolve: use outra rede ou avise o suporte.";
    }
    // Each leaf has a single thing wrong, so the sentence shown can be traced to that cause alone.
    void aRefusedCertificateSaysWhy() {
        QFETCH(QString, serverCert);
        QFETCH(QString, message);
        const auto authority = vk::test::makeAuthority("Autoridade de Teste");
        // In seconds, as offsets from now: the expired leaf was valid from 30 days ago until
        // yesterday, the later one starts tomorrow.
        const long day = 24L * 3600;
        vk::test::TestIdentity leaf;
        if (serverCert == "expired")
            leaf = vk::test::makeSignedByValidBetween(authority, "127.0.0.1", {}, {"127.0.0.1"}, -30 * day,
                                                      -day);
        else if (serverCert == "later")
            leaf =
                vk::test::makeSignedByValidBetween(authority, "127.0.0.1", {}, {"127.0.0.1"}, day, 30 * day);
        else if (serverCert == "other host")
            leaf = vk::test::makeSignedBy(authority, "outro.exemplo", {"outro.exemplo"}, {});
        else if (serverCert == "self")
            leaf = vk::test::makeSelfSigned("127.0.0.1", {}, {"127.0.0.1"});
        else
            leaf = vk::test::makeSignedBy(authority, "localhost", {"localhost"}, {"127.0.0.1"});
        vk::test::FakeApiServer server;
        server.enableTls(leaf.serverConfiguration());
        server.onJson("GET", "/api/ping", 200, "{}");
        // Only this row connects to a host of the pinned domain. The others stay outside it, so
        // that ordinary validation finds the reason and not the pin.
        const bool pinned = serverCert == "unpinned";
        PinningConfig pinning{pinned ? QStringLiteral("localhost") : QStringLiteral("varkendal.com.br"),
                              {QString(95, QLatin1Char('A'))}};
        const QString base = QStringLiteral("https://%1:%2")
                                 .arg(pinned ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"))
                                 .arg(server.port());
        auto client = VarkendalHttp::createClient(base, 5000, 5000, pinning);
        // Without this trust, the expired, early and wrong-name leaves would also come from an
        // unknown authority, and the reason reported could be that one.
        client->options().extraCaCertificates = {authority.certificate};
        try {
            vk::test::await(client->get(QStringLiteral("/api/ping")));
            QFAIL("the connection was taken");
        } catch (const HttpError& e) {
            QCOMPARE(e.kind(), http::HttpErrorKind::badCertificate);
            // The kind is the same in all five rows, so the sentence has to come from further
            // detail carried by the error.
            QCOMPARE(userFacingError(e), message);
        }
        // The refusal falls in the handshake, before the request with its headers is sent.
        QVERIFY(server.requests.isEmpty());
    }
};

VK_TEST_CLASS(VarkendalHttpTest)
#include "test_varkendal_http.moc"
