/*
 * Checks the text, link and audit helpers of the sales namespace by feeding them fixed input and
 * comparing the exact result. Most checks come in pairs: a function whose name ends in _data fills
 * a table, and the slot of the same name runs once for each row, fetching its columns by name. The
 * link checks share kBase as the server address. The helpers are plain calls except the audit
 * stamp, a coroutine that by default reads the stored user, so its test installs its own storage
 * and resets the global preferences before and after.
 */
#include "infrastructure/sales/sales_support.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"

#include <QTest>

using namespace vk;

namespace {
// Scheme, host and port all matter here, because the origin rows change one of them at a time.
// There is no trailing slash, so expected values can be built by appending a path.
const QString kBase = QStringLiteral("https://api.example.test:5050");
}

// QTest runs the private slots as tests and treats a slot ending in _data as the table of its
// namesake. Renaming one of a pair without the other leaves QFETCH with no data.
class SalesSupportTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // An empty body and a JSON null both give empty text. A JSON string loses its quotes, other
    // JSON is written again in compact form, so the spaces in the object row disappear, and a body
    // that is not JSON comes back unchanged.
    void responseText_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QByteArray() << "";
        QTest::newRow("JSON null") << QByteArray("null") << "";
        QTest::newRow("JSON text") << QByteArray("\"falhou\"") << "falhou";
        QTest::newRow("object encoded") << QByteArray("{ \"a\" : 1 }") << "{\"a\":1}";
        QTest::newRow("plain text") << QByteArray("Bad Gateway") << "Bad Gateway";
    }
    void responseText() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(sales::responseText(body), expected);
    }

    // The keys are tried in a fixed order, not in the order of the body: the first row puts
    // message before mensagem and still expects the value of mensagem.
    void extrairMensagemErroApi_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString aborted = QStringLiteral(
            "Nao foi possivel concluir a operacao por erro interno no banco. Tente novamente.");
        QTest::newRow("mensagem first") << QByteArray(R"({"message":"b","mensagem":"a"})") << "a";
        // A blank value counts as missing, so the search moves on to error, whose text is trimmed
        // from " c " to "c".
        QTest::newRow("blank mensagem skipped") << QByteArray(R"({"mensagem":"  ","error":" c "})") << "c";
        QTest::newRow("null skipped") << QByteArray(R"({"mensagem":null,"detalhe":"d"})") << "d";
        QTest::newRow("object value as JSON") << QByteArray(R"({"error":{"code":7}})") << "{\"code\":7}";
        // An object with none of the message keys is shown whole, as compact JSON, rather than
        // giving an empty message.
        QTest::newRow("no message key: whole object") << QByteArray(R"({"ok":false})") << "{\"ok\":false}";
        // The database phrase is found inside a longer text and whatever its letter case, and the
        // friendly sentence then replaces the whole message.
        QTest::newRow("aborted transaction humanised")
            << QByteArray(R"({"detalhe":"ERROR: Current Transaction Is Aborted, commands ignored"})")
            << aborted;
        QTest::newRow("aborted in plain text") << QByteArray("current transaction is aborted") << aborted;
        QTest::newRow("JSON text") << QByteArray("\" recusado \"") << "recusado";
        // The cut is a plain one: 300 characters in, the first 240 out, with no ellipsis added.
        QTest::newRow("plain text cut at 240") << QByteArray(300, 'x') << QString(240, QLatin1Char('x'));
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("blank") << QByteArray("   ") << "";
        // Markup is recognised even after leading blanks. The result is empty, so the user is
        // never shown page source as a message.
        QTest::newRow("proxy error page says nothing")
            << QByteArray("  <html><body>Bad Gateway</body></html>") << "";
        // The markup check also has to see the decoded text, because the raw body starts with a
        // quote and not with an angle bracket.
        QTest::newRow("markup as a JSON text says nothing") << QByteArray(R"("<h1>503</h1>")") << "";
    }
    void extrairMensagemErroApi() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(sales::extrairMensagemErroApi(body), expected);
    }

    // Only a value starting with a slash is joined to the base. In the first row the base ends in
    // a slash too, and the result must still have a single slash at the joint.
    void normalizeApiMediaUrl_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server path") << "/api/materials/image/content?id=3" << kBase + "/"
                                     << kBase + "/api/materials/image/content?id=3";
        QTest::newRow("blanks trimmed") << "  /img/a.png " << kBase << kBase + "/img/a.png";
        QTest::newRow("absolute unchanged") << "http://cdn.test/a.png" << kBase << "http://cdn.test/a.png";
        QTest::newRow("relative without slash unchanged") << "img/a.png" << kBase << "img/a.png";
        QTest::newRow("empty") << "   " << kBase << "";
        QTest::newRow("no base") << "/img/a.png"
                                 << ""
                                 << "/img/a.png";
    }
    void normalizeApiMediaUrl() {
        QFETCH(QString, value);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(sales::normalizeApiMediaUrl(value, base), expected);
        // The JSON overload must agree with the text one on every row, so both run against the
        // same expected value.
        QCOMPARE(sales::normalizeApiMediaUrl(Json(value.toStdString()), base), expected);
    }

    void normalizeApiMediaUrlOfNull() { QCOMPARE(sales::normalizeApiMediaUrl(Json(), kBase), QString()); }

    // Three link shapes lead to one direct download form built from the identifier alone; the rest
    // of the query, such as export=view, is dropped. Letter case in the identifier is kept because
    // it is significant.
    void normalizePublicAttachmentUrl_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString direct = QStringLiteral("https://drive.google.com/uc?export=download&id=");
        QTest::newRow("file link") << "https://drive.google.com/file/d/AbC_12-x/view?usp=sharing"
                                   << direct + "AbC_12-x";
        QTest::newRow("open link") << " https://drive.google.com/open?id=XYZ " << direct + "XYZ";
        QTest::newRow("uc link") << "https://drive.google.com/uc?id=Q1&export=view" << direct + "Q1";
        QTest::newRow("no identifier") << "https://drive.google.com/drive/folders"
                                       << "https://drive.google.com/drive/folders";
        // With nothing after the last slash there is no identifier, so the link stays as it was
        // instead of becoming a download link with an empty id.
        QTest::newRow("empty identifier") << "https://drive.google.com/file/d/"
                                          << "https://drive.google.com/file/d/";
        // The path has the same shape as a file link, which shows that the host is checked as
        // well.
        QTest::newRow("other host") << "https://files.example.test/file/d/1"
                                    << "https://files.example.test/file/d/1";
        QTest::newRow("empty") << "  "
                               << "";
    }
    void normalizePublicAttachmentUrl() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(sales::normalizePublicAttachmentUrl(input), expected);
    }

    // Host names compare without regard to case, but scheme, host and port must all match.
    void isApiOrigin_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("expected");
        QTest::newRow("relative") << "/api/x" << true;
        QTest::newRow("same origin") << "https://API.example.test:5050/api/x" << true;
        QTest::newRow("other port") << "https://api.example.test:5051/api/x" << false;
        QTest::newRow("other scheme") << "http://api.example.test:5050/api/x" << false;
        QTest::newRow("other host") << "https://evil.test:5050/api/x" << false;
        // This address begins with a slash like a relative one, yet it names another host. Testing
        // for a leading slash alone would accept it.
        QTest::newRow("scheme-relative other host") << "//evil.test/api/x" << false;
    }
    void isApiOrigin() {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        QCOMPARE(sales::isApiOrigin(address, kBase), expected);
    }

    // Missing values are added at the end in the order token, machine_id, codigo. The plus sign in
    // the token has to become %2B, since many servers read a bare plus in a query as a space.
    void recuperadoImageQuery_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative gains all three")
            << "/api/produtos-recuperados/imagens/content/9?thumb=1"
            << "/api/produtos-recuperados/imagens/content/9?thumb=1&token=t%2B1&machine_id=m1&codigo=1012";
        QTest::newRow("same origin, upper-case path")
            << kBase + "/API/Produtos-Recuperados/imagens/content/9"
            << kBase + "/API/Produtos-Recuperados/imagens/content/9?token=t%2B1&machine_id=m1&codigo=1012";
        // A value already present wins over the new one, and code counts as codigo, so only
        // machine_id is added. The repeated a stays repeated.
        QTest::newRow("present values kept, code blocks codigo")
            << "/api/produtos-recuperados/imagens/content/9?token=old&code=7&a=1&a=2"
            << "/api/produtos-recuperados/imagens/content/9?token=old&code=7&a=1&a=2&machine_id=m1";
        QTest::newRow("other path unchanged") << " /api/materials/image/content "
                                              << "/api/materials/image/content";
        // The path matches but the host does not, so the token must not be added to the address.
        QTest::newRow("other host gets nothing")
            << "https://cdn.test/api/produtos-recuperados/imagens/content/9"
            << "https://cdn.test/api/produtos-recuperados/imagens/content/9";
        QTest::newRow("empty") << " "
                               << "";
    }
    // The code is passed with blanks around it, while the rows expect 1012, so trimming is checked
    // on every row that gains it.
    void recuperadoImageQuery() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        const QString result = sales::appendAuthQueryToRecuperadoImageUrl(
            address, QStringLiteral(" 1012 "), QStringLiteral("m1"), QStringLiteral("t+1"), kBase);
        QCOMPARE(result, expected);
    }

    // Unlike the other image address, this path must match in full: a further segment such as /5
    // turns the addition off.
    void materialImageQuery_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact path gains all three")
            << kBase + "/api/materials/image/content?id=5"
            << kBase + "/api/materials/image/content?id=5&token=tok&machine_id=m1&codigo=1012";
        QTest::newRow("codigo_cliente blocks codigo")
            << "/api/materials/image/content?codigo_cliente=9"
            << "/api/materials/image/content?codigo_cliente=9&token=tok&machine_id=m1";
        // Repeated names collapse to the last value here, so id=1 and id=2 leave id=2. The other
        // image address keeps repeats.
        QTest::newRow("one value per name")
            << "/api/materials/image/content?id=1&id=2"
            << "/api/materials/image/content?id=2&token=tok&machine_id=m1&codigo=1012";
        QTest::newRow("longer path unchanged") << "/api/materials/image/content/5"
                                               << "/api/materials/image/content/5";
    }
    void materialImageQuery() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        const QString result = sales::appendAuthQueryToMaterialImageUrl(
            address, QStringLiteral("1012"), QStringLiteral("m1"), QStringLiteral("tok"), kBase);
        QCOMPARE(result, expected);
    }

    // An absent value and a blank one are treated alike: no empty parameter is written and the
    // address comes back as given.
    void imageQueryWithoutValues() {
        const QString address = QStringLiteral("/api/materials/image/content?id=5");
        QCOMPARE(sales::appendAuthQueryToMaterialImageUrl(address, std::nullopt, QStringLiteral("  "),
                                                          std::nullopt, kBase),
                 address);
    }

    void auditStamp_data() {
        QTest::addColumn<int>("userId");     // -1: none stored
        QTest::addColumn<QString>("login");  // null: none remembered
        QTest::addColumn<QString>("expected");
        QTest::newRow("id and login") << 42 << "  maria "
                                      << R"({"valor":10,"usuario_id":42,"usuario":"maria"})";
        QTest::newRow("nothing stored") << -1 << QString() << R"({"valor":10})";
        // A blank login is not null, so it is really stored, and it must still be left out of the
        // payload.
        QTest::newRow("blank login") << -1 << "   "
                                     << R"({"valor":10})";
        QTest::newRow("only login") << -1 << "joao"
                                    << R"({"valor":10,"usuario":"joao"})";
        QTest::newRow("only id") << 3 << QString() << R"({"valor":10,"usuario_id":3})";
    }
    // The temporary home and in-memory storage come first and the resets follow, so that no row
    // sees the user saved by the row before.
    void auditStamp() {
        QFETCH(int, userId);
        QFETCH(QString, login);
        QFETCH(QString, expected);
        vk::test::TempHome home;
        InMemorySecureStorage storage;
        SecureStorage::setInstance(&storage);
        PreferenceStore::resetForTests();
        AuthPreferences::resetForTests();
        if (userId >= 0) vk::test::await(AuthPreferences::saveUserId(userId));
        // The test is for null and not for empty, otherwise the blank login row would store
        // nothing and repeat the row above it.
        if (!login.isNull()) {
            vk::test::await(AuthPreferences::setRememberMe(true));
            vk::test::await(AuthPreferences::saveCredentials(login, QStringLiteral("segredo")));
        }
        Json payload = parseJson(R"({"valor":10})");
        payload = vk::test::await(sales::aplicarAuditoriaUsuario(std::move(payload)));
        QCOMPARE(QString::fromUtf8(dumpJson(payload)), expected);

        // A payload that is not an object stays as it is.
        Json list = parseJson("[1]");
        list = vk::test::await(sales::aplicarAuditoriaUsuario(std::move(list)));
        QCOMPARE(QString::fromUtf8(dumpJson(list)), QStringLiteral("[1]"));
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        // The storage is a local variable installed by address, so it must not stay installed once
        // this function has ended.
        SecureStorage::setInstance(nullptr);
    }

    // Passing a source replaces the stored user, which is why no storage is set up here. Its login
    // is still trimmed, from " caixa1 " to "caixa1".
    void auditSourceCanBeReplaced() {
        const sales::AuditUserSource source = []() -> QCoro::Task<sales::AuditUser> {
            co_return sales::AuditUser{8, QStringLiteral(" caixa1 ")};
        };
        Json payload = parseJson(R"({"a":1})");
        payload = vk::test::await(sales::aplicarAuditoriaUsuario(std::move(payload), source));
        QCOMPARE(QString::fromUtf8(dumpJson(payload)),
                 QStringLiteral(R"({"a":1,"usuario_id":8,"usuario":"caixa1"})"));
    }

    // Of five elements the two objects remain, in their order, so index 1 is the one with b. A
    // lone object is not wrapped into a list; it gives an empty one.
    void objectListSkipsOtherElements() {
        const QList<JsonObject> list = sales::objectList(parseJson(R"([{"a":1}, 2, "x", null, {"b":2}])"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(QString::fromUtf8(dumpJson(list.at(1).json())), QStringLiteral(R"({"b":2})"));
        QVERIFY(sales::objectList(parseJson(R"({"a":1})")).isEmpty());
    }
};

// The moc output is included below because a Q_OBJECT class defined in a source file needs its
// meta-object code in the same unit.
VK_TEST_CLASS(SalesSupportTest)
#include "test_sales_support.moc"
