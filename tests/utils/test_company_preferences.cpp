/*
 * Exercises CompanyPreferences end to end: profile, header fields, coupon style, logo and footer
 * message, as they move between a fake HTTP server, an in-memory secure storage, a config file in
 * a temporary home and the in-process caches. init() wires these together and signs in as client
 * 1012, whose code becomes the suffix of the tenant's stored keys. Tests plant raw stored text or
 * server answers, call the API, then inspect the caches, the stored text and the recorded
 * requests. Since values are cached after the first read, a test that changes storage behind the
 * API's back calls restart() to have it read again.
 */
#include "core/config/local_app_config_store.h"
#include "core/io/picked_file_read.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/machine_id.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/slow_pipe.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

// Both types are used as QTest columns, which store values as QVariant. The macro has to stand at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(vk::CompanyProfile)
Q_DECLARE_METATYPE(vk::CompanyHeaderFields)

namespace {

// "numero" is a JSON number and "cnpj" bare digits, so the header line test also covers conversion
// to text and masking.
const QByteArray kServerProfile =
    "{\"found\": true, \"profile\": {"
    "\n"
    "  \"razao_social\": \"Reciclagem Boa Vista Ltda\", \"nome_fantasia\": \"Boa Vista Sucatas\","
    "\n"
    "  \"cnpj\": \"12345678000195\", \"rua\": \"Rua das Palmeiras\", \"numero\": 120, \"complemento\": "
    "\"Galpão 2\","
    "\n"
    "  \"bairro\": \"Centro\", \"cidade\": \"Londrina\", \"uf\": \"PR\", \"cep\": \"86010000\","
    "\n"
    "  \"telefone\": \"4333334444\", \"email\": \"contato@boavista.com.br\","
    "\n"
    "  \"cupom_mensagem_rodape\": \"Obrigado pela preferência!\"}}";

// The first default logo of the application bundle, as the store falls back to it.
std::optional<QByteArray> bundledDefaultLogo() {
    // A resource that cannot be opened gives nullopt, which compares differently from a logo of
    // zero bytes.
    QFile file(QStringLiteral(":/api_online/varkendal_icone.png"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// A logo as it comes through the pipe.
const QByteArray kPipeLogo = QByteArray("\x89PNG\r\n\x1a\npipe-logo", 17);

// Lists the top-level keys in the order the parsed JSON yields them. The tests on the PUT body and
// on the snapshot compare that order too, so moving a key in the serializer breaks them.
QStringList keysOf(const QByteArray& json) {
    QStringList keys;
    const Json parsed = parseJson(json);
    for (auto it = parsed.begin(); it != parsed.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

}  // namespace

// init() and cleanup() surround every test and every data row, so rows share no storage, server or
// cached value.
class CompanyPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // SecureStorage is handed the raw pointer; this object must stay alive until
    // setInstance(nullptr) in cleanup().
    std::unique_ptr<InMemorySecureStorage> m_storage;
    std::unique_ptr<test::FakeApiServer> m_server;

    // Direct access to the stored texts. Writing here bypasses the caches, so a value that was
    // already loaded does not change until restart().
    QHash<QString, QString>& secure() { return m_storage->values; }

    // A new process: every cache forgets; storage, files and the server stay.
    void restart() {
        // The five resets belong together. With one left out, a value cached before the "restart"
        // could answer in place of what is stored, and a test of reloading would pass without
        // reloading anything.
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
    }
    // Calling it again replaces the answer. Status and body are captured by copy because the
    // handler runs long after this function has returned.
    void serveProfile(int status, const QByteArray& json) {
        m_server->on(QStringLiteral("GET"), QStringLiteral("/company/profile"),
                     [status, json](const RecordedRequest&) { return FakeResponse::guessed(status, json); });
    }
    // Callers often take value(0) of the result, which gives an empty request when none was
    // recorded, so a missing call shows as a failed comparison and not as an index assertion.
    QList<RecordedRequest> requests(const char* method, const char* path) const {
        return m_server->requestsTo(QString::fromLatin1(method), QString::fromLatin1(path));
    }
    // Reads the file itself, not the config store, so it shows what was really written. "<absent>"
    // stands for a missing key or a root that is not an object and keeps that apart from an empty
    // message. The value must be a string, because the typed get throws on other kinds.
    QByteArray configValue(const char* key) const {
        const Json j = parseJson(test::readFile(m_home->file(QStringLiteral(".varkendal/config.json"))));
        if (!j.is_object() || !j.contains(key)) return "<absent>";
        return QByteArray::fromStdString(j[key].get<std::string>());
    }

  private Q_SLOTS:
    // Order matters: storage and server are in place before restart() empties the caches, and the
    // credentials are saved after it, since it would forget them from memory. The spaces around
    // the token are deliberate input: the request header is expected without them.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        m_server = std::make_unique<test::FakeApiServer>();
        vk::test::pointCompanyPreferencesAt(m_server->baseUrl());
        restart();
        await(AuthPreferences::saveSessionToken(QStringLiteral(" tok-123 ")));
        await(AuthPreferences::saveApiKey(QStringLiteral("key-abc")));
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
    }
    // Takes things down in the opposite direction: caches first, then the base URL before its
    // server goes, then the storage pointer before the object it points to.
    void cleanup() {
        restart();
        vk::test::pointCompanyPreferencesAt(QString());
        m_server.reset();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_home.reset();
    }

    // The header every receipt prints comes from the server and still prints without it.
    void profileFromTheServerIntoHeaderLinesThenFromTheSnapshot() {
        serveProfile(200, kServerProfile);
        const CompanyProfile profile = await(CompanyPreferences::getProfile());
        QCOMPARE(profile.tradeName, QStringLiteral("Boa Vista Sucatas"));
        await(CompanyPreferences::getHeaderFields());
        // The digits are masked, the number 120 becomes text, and the complement follows a dash.
        // "Centro" is missing because the district is not among the default fields.
        const QStringList expected{
            QStringLiteral("Reciclagem Boa Vista Ltda"), QStringLiteral("Boa Vista Sucatas"),
            QStringLiteral("CNPJ: 12.345.678/0001-95"), QStringLiteral("Rua das Palmeiras, 120 - Galpão 2"),
            QStringLiteral("Londrina - PR")};
        // Called without arguments it is synchronous and works from the cached profile and fields,
        // which is why both getters are awaited first.
        QCOMPARE(CompanyPreferences::buildHeaderLines(), expected);
        QCOMPARE(CompanyPreferences::displayCompanyName(), QStringLiteral("Boa Vista Sucatas"));

        // Exactly the company headers and query, nothing of the data source's pipeline.
        const RecordedRequest get = requests("GET", "/company/profile").value(0);
        // The saved token was " tok-123 "; it travels trimmed.
        QCOMPARE(get.header("Authorization"), QByteArray("Bearer tok-123"));
        QCOMPARE(get.header("X-API-KEY"), QByteArray("key-abc"));
        QCOMPARE(get.header("X-Machine-Id"), await(resolveMachineId()).trimmed().toUtf8());
        QCOMPARE(get.header("X-Codigo-Cliente"), QByteArray("1012"));
        QVERIFY(!get.hasHeader("X-Session-Token"));
        QVERIFY(!get.hasHeader("X-Sign"));
        QVERIFY(!get.hasHeader("Idempotency-Key"));
        // The client code goes out three times: in a header and under two query names.
        QCOMPARE(get.query.queryItemValue(QStringLiteral("codigo")), QStringLiteral("1012"));
        QCOMPARE(get.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1012"));

        // The snapshot and the footer message follow the tenant.
        QVERIFY(secure().contains(QStringLiteral("company_profile_data__1012")));
        // The footer message arrives within the profile but is kept in the config file, under the
        // tenant's own key.
        QCOMPARE(configValue("coupon_custom_footer_message__1012"), QByteArray("Obrigado pela preferência!"));

        // The server goes away: the next start prints the same header from the snapshot.
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        // Without this the cached profile would answer and the test would say nothing about the
        // snapshot.
        restart();
        QCOMPARE(await(CompanyPreferences::getProfile()), profile);
        await(CompanyPreferences::getHeaderFields());
        QCOMPARE(CompanyPreferences::buildHeaderLines(), expected);
    }

    // Crosses server answers with the presence of a stored snapshot. Only status 200 with a
    // boolean "found" counts as an answer: it decides profile, snapshot and footer. Whatever else
    // comes back is a failure, which leaves stored data alone and returns the snapshot or, without
    // one, the placeholder.
    void getProfileMatrix_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("withSnapshot");
        QTest::addColumn<CompanyProfile>("expected");
        QTest::addColumn<bool>("snapshotIsExpected");  // the snapshot afterwards equals expected
        QTest::addColumn<QByteArray>("footer");        // the local footer message afterwards

        // getProfileMatrix() stores an identical profile; the two must be changed together or the
        // snapshot rows fail.
        CompanyProfile snapshot =
            CompanyProfile::empty().copyWith({.corporateName = QStringLiteral("Antiga Razão"),
                                              .tradeName = QStringLiteral("Antiga"),
                                              .street = QStringLiteral("Rua Velha"),
                                              .number = QStringLiteral("9"),
                                              .state = QStringLiteral("SP")});
        // The blank trade name and the absent keys leave gaps for the merge to fill.
        const QByteArray partial =
            "{\"found\": true, \"profile\": {\"razao_social\": \"Nova Razão\", \"nome_fantasia\": \"\", "
            "\"numero\": \"0\"}}";
        const CompanyProfile placeholder = CompanyProfile::placeholder();
        // Blanks of the server's profile come from the snapshot, then from the placeholder.
        CompanyProfile fromSnapshot = CompanyPreferences::mergeProfile(
            CompanyProfile::empty().copyWith(
                {.corporateName = QStringLiteral("Nova Razão"), .number = QStringLiteral("0")}),
            CompanyPreferences::mergeProfile(snapshot, placeholder));
        // With no snapshot the trade name comes from the placeholder, whereas above it is
        // "Antiga". The expected values are computed with mergeProfile itself, so these rows check
        // which sources are combined and in what order, not the merge rules.
        CompanyProfile fromPlaceholder = CompanyPreferences::mergeProfile(
            CompanyProfile::empty().copyWith(
                {.corporateName = QStringLiteral("Nova Razão"), .number = QStringLiteral("0")}),
            placeholder);
        const QByteArray notFound = "{\"found\": false}";

        // The answer carries no footer message, so the local one is removed, not kept.
        QTest::newRow("found, snapshot")
            << 200 << partial << true << fromSnapshot << true << QByteArray("<absent>");
        QTest::newRow("found, none") << 200 << partial << false << fromPlaceholder << true
                                     << QByteArray("<absent>");
        // "Not found" is a real answer: it overwrites an existing snapshot with the placeholder
        // and removes the footer message.
        QTest::newRow("not found, snapshot")
            << 200 << notFound << true << placeholder << true << QByteArray("<absent>");
        QTest::newRow("not found, none")
            << 200 << notFound << false << placeholder << true << QByteArray("<absent>");
        // The snapshot comes back as stored, without being merged with the placeholder: its blank
        // city stays blank.
        QTest::newRow("failure, snapshot")
            << 500 << QByteArray("{}") << true << snapshot << true << QByteArray("Local");
        // The placeholder is returned but not stored, so the snapshot key stays empty.
        QTest::newRow("failure, none")
            << 500 << QByteArray("{}") << false << placeholder << false << QByteArray("Local");
        QTest::newRow("found missing")
            << 200 << QByteArray("{\"profile\": {}}") << true << snapshot << true << QByteArray("Local");
        // The text "true" is not the boolean true, and the whole answer is treated as a failure.
        QTest::newRow("found as text") << 200 << QByteArray("{\"found\": \"true\", \"profile\": {}}") << false
                                       << placeholder << false << QByteArray("Local");
        QTest::newRow("not an object")
            << 200 << QByteArray("[1]") << false << placeholder << false << QByteArray("Local");
        // The body is a good profile, yet status 201 is handled like the 500 above.
        QTest::newRow("created is not ok")
            << 201 << partial << true << snapshot << true << QByteArray("Local");
    }
    void getProfileMatrix() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, withSnapshot);
        QFETCH(CompanyProfile, expected);
        QFETCH(bool, snapshotIsExpected);
        QFETCH(QByteArray, footer);
        // The local footer message is planted for every row; whether it survives tells an accepted
        // answer from a failure.
        test::writeFile(m_home->file(QStringLiteral(".varkendal/config.json")),
                        "{\"coupon_custom_footer_message__1012\": \"Local\"}");
        if (withSnapshot) {
            const CompanyProfile snapshot =
                CompanyProfile::empty().copyWith({.corporateName = QStringLiteral("Antiga Razão"),
                                                  .tradeName = QStringLiteral("Antiga"),
                                                  .street = QStringLiteral("Rua Velha"),
                                                  .number = QStringLiteral("9"),
                                                  .state = QStringLiteral("SP")});
            // The same JSON form the code stores, under the tenant's key, so this stands in for an
            // earlier successful load.
            secure()[QStringLiteral("company_profile_data__1012")] =
                QString::fromUtf8(dumpJson(snapshot.toJson().json()));
        }
        // Placed after both writes, so the next read starts from them with empty caches.
        restart();
        serveProfile(status, answer);
        QSignalSpy notified(&CompanyPreferences::profileNotifier(), &ValueNotifierBase::changed);
        QCOMPARE(await(CompanyPreferences::getProfile()), expected);
        QCOMPARE(CompanyPreferences::cachedProfile(), expected);
        QCOMPARE(CompanyPreferences::profileNotifier().value(), expected);
        // One load announces one change. Publishing the snapshot first and the server's profile
        // afterwards would count two.
        QCOMPARE(notified.count(), 1);
        const QString stored = secure().value(QStringLiteral("company_profile_data__1012"));
        if (snapshotIsExpected)
            QCOMPARE(CompanyProfile::fromJson(JsonObject(parseJson(stored.toUtf8()))), expected);
        else
            QVERIFY(stored.isEmpty());
        QCOMPARE(configValue("coupon_custom_footer_message__1012"), footer);
        // Loaded: the next call asks nobody.
        m_server->clear();
        QCOMPARE(await(CompanyPreferences::getProfile()), expected);
        // This holds for the failure rows too: a placeholder or snapshot result counts as loaded
        // and is not retried on the next call.
        QCOMPARE(m_server->requests.size(), 0);
    }

    // The profile belongs to a tenant, so a new client code makes it load again. Header fields and
    // style that are already cached stay as they are.
    void aTenantChangeReloadsOnlyTheProfile() {
        serveProfile(200, kServerProfile);
        await(CompanyPreferences::getProfile());
        await(CompanyPreferences::saveHeaderFields({CompanyHeaderField::tradeName}));
        await(CompanyPreferences::saveCouponStyle(CouponCompanyStyle{}.copyWith({.showLogo = false})));
        QCOMPARE(requests("GET", "/company/profile").size(), 1);

        await(AuthPreferences::saveCodigoCliente(QStringLiteral("2000")));
        // Planted as bait: if the header fields were reloaded for tenant 2000 they would become
        // {cnpj}, and the comparison below with {tradeName} would fail.
        secure()[QStringLiteral("company_header_fields__2000")] = QStringLiteral("[\"cnpj\"]");
        await(CompanyPreferences::getProfile());
        const QList<RecordedRequest> gets = requests("GET", "/company/profile");
        QCOMPARE(gets.size(), 2);
        // The second request must carry the new code, not one remembered from the first load.
        QCOMPARE(gets[1].header("X-Codigo-Cliente"), QByteArray("2000"));
        QCOMPARE(await(CompanyPreferences::getHeaderFields()),
                 CompanyHeaderFields{CompanyHeaderField::tradeName});
        QVERIFY(!await(CompanyPreferences::getCouponStyle()).showLogo);
        // The new snapshot gets its own key and does not replace the one of 1012.
        QVERIFY(secure().contains(QStringLiteral("company_profile_data__2000")));
    }

    void saveProfileSendsTheServersKeysAndMergesItsAnswer() {
        // Chosen for edge cases: a name with a trailing space, a number of blanks only, a login
        // that no server answer repeats, and a footer message that must not be part of the PUT
        // body.
        CompanyProfile given =
            CompanyProfile::empty().copyWith({.corporateName = QStringLiteral("Razão "),
                                              .tradeName = QStringLiteral("Fantasia"),
                                              .number = QStringLiteral("  "),
                                              .phone = QStringLiteral("43999990000"),
                                              .usuarioLogin = QStringLiteral("admin"),
                                              .cupomMensagemRodape = QStringLiteral("não vai")});
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/profile"), 200,
                         "{\"profile\": {\"razao_social\": \"Razão\", \"nome_fantasia\": \"Fantasia\", "
                         "\"cidade\": \"Maringá\"}}");
        // Served for the GET that follows an accepted PUT. Its different legal name shows which of
        // the two answers ends up in the cache.
        serveProfile(
            200, "{\"found\": true, \"profile\": {\"razao_social\": \"Razão S.A.\", \"email\": \"a@b.c\"}}");
        QVERIFY(await(CompanyPreferences::saveProfile(given)));

        const RecordedRequest put = requests("PUT", "/company/profile").value(0);
        // Exact list and order. Phone, mobile, WhatsApp and number are sent under several
        // spellings, and the footer message has no key here.
        QCOMPARE(keysOf(put.body), QStringList({"razao_social",
                                                "nome_fantasia",
                                                "cnpj",
                                                "inscricao_estadual",
                                                "inscricao_municipal",
                                                "regime_tributario",
                                                "cnae_principal",
                                                "telefone",
                                                "phone",
                                                "celular",
                                                "mobile",
                                                "whatsapp",
                                                "whats_app",
                                                "email",
                                                "rua",
                                                "numero",
                                                "numero_endereco",
                                                "address_number",
                                                "complemento",
                                                "bairro",
                                                "cidade",
                                                "uf",
                                                "cep",
                                                "usuario_login"}));
        const Json sent = parseJson(put.body);
        // Text is sent untrimmed, trailing space included, while a value of blanks only becomes
        // null under each spelling checked below.
        QCOMPARE(QString::fromStdString(sent["razao_social"].get<std::string>()), QStringLiteral("Razão "));
        QVERIFY(sent["numero"].is_null() && sent["address_number"].is_null());
        QCOMPARE(QString::fromStdString(sent["phone"].get<std::string>()), QStringLiteral("43999990000"));
        QVERIFY(!put.hasHeader("X-Sign") && !put.hasHeader("Idempotency-Key"));

        // The re-read wins where it has values; the given profile fills the rest.
        const CompanyProfile cached = CompanyPreferences::cachedProfile();
        // The legal name shows the precedence: "Razão " was given, "Razão" came back from the PUT
        // and "Razão S.A." from the re-read, which wins.
        QCOMPARE(cached.corporateName, QStringLiteral("Razão S.A."));
        QCOMPARE(cached.email, QStringLiteral("a@b.c"));
        QCOMPARE(cached.tradeName, QStringLiteral("Fantasia"));
        // No answer mentions the login, so it can only come from the given profile.
        QCOMPARE(cached.usuarioLogin, QStringLiteral("admin"));
        QCOMPARE(CompanyProfile::fromJson(
                     JsonObject(parseJson(secure().value("company_profile_data__1012").toUtf8()))),
                 cached);
    }

    // The call reports false, yet cache and snapshot both take the given profile, so the edit
    // outlives a restart. Callers must not read false as "nothing changed".
    void aRefusedSaveKeepsTheProfileLocally() {
        const CompanyProfile given =
            CompanyProfile::placeholder().copyWith({.tradeName = QStringLiteral("Minha Sucata")});
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/profile"), 500,
                         "{\"message\": \"erro\"}");
        QVERIFY(!await(CompanyPreferences::saveProfile(given)));
        QCOMPARE(CompanyPreferences::cachedProfile(), given);
        QCOMPARE(CompanyProfile::fromJson(
                     JsonObject(parseJson(secure().value("company_profile_data__1012").toUtf8()))),
                 given);
        // After a refused PUT there is no re-read; it would replace the local edit with the
        // server's older data.
        QCOMPARE(requests("GET", "/company/profile").size(), 0);
    }

    // Unlike getProfile(), the import fills no gaps: a missing legal name stays empty. It changes
    // the cache only and writes no snapshot.
    void importTakesTheServersProfileAsItIs() {
        serveProfile(200, "{\"found\": true, \"profile\": {\"nome_fantasia\": \"Só Fantasia\"}}");
        QVERIFY(await(CompanyPreferences::importProfileFromDatabase()));
        QCOMPARE(CompanyPreferences::cachedProfile().corporateName, QString());
        QVERIFY(!secure().contains(QStringLiteral("company_profile_data__1012")));
        serveProfile(200, "{\"found\": false}");
        // "Not found" makes the import return false.
        QVERIFY(!await(CompanyPreferences::importProfileFromDatabase()));
    }

    // Covers the alternative key names and how the phone numbers fill in for one another. A key
    // that is present can matter even when its value is blank.
    void serverObjectSpellings() {
        auto read = [](const char* json) {
            return CompanyPreferences::profileFromApiMap(JsonObject(parseJson(QByteArray(json))));
        };
        // Text is trimmed and a numeric value becomes text. The null whats_app stays blank
        // although a phone is given.
        const CompanyProfile a =
            read("{\"phone\": \" 4333 \", \"celular\": \"\", \"whats_app\": null, \"numero_endereco\": 7}");
        QCOMPARE(a.phone, QStringLiteral("4333"));
        QCOMPARE(a.mobile, QString());  // given, so no fallback to the phone
        QCOMPARE(a.whatsapp, QString());
        QCOMPARE(a.number, QStringLiteral("7"));
        // Without any mobile key the phone "1" is taken for the mobile, and the empty whats_app
        // ends up as "1" as well.
        const CompanyProfile b = read("{\"telefone\": \"1\", \"whats_app\": \"\", \"usuarioLogin\": \"u\"}");
        QCOMPARE(b.mobile, QStringLiteral("1"));
        QCOMPARE(b.whatsapp, QStringLiteral("1"));
        QCOMPARE(b.usuarioLogin, QStringLiteral("u"));
        // With the placeholder's trade name and street, the number "0" is read as the
        // placeholder's "000". The last check shows that an ordinary company keeps its "0".
        const CompanyProfile seeded =
            read("{\"nome_fantasia\": \"VARKENDAL_\", \"rua\": \"Nome da Rua\", \"numero\": \"0\"}");
        QCOMPARE(seeded.number, QStringLiteral("000"));
        QCOMPARE(read("{\"nome_fantasia\": \"X\", \"numero\": \"0\"}").number, QStringLiteral("0"));
    }

    void headerFieldsStorage() {
        // One unknown name discards the whole list: the result is the default set, not just cnpj.
        secure()[QStringLiteral("company_header_fields__1012")] = QStringLiteral("[\"cnpj\", \"bogus\"]");
        QCOMPARE(await(CompanyPreferences::getHeaderFields()), defaultCompanyHeaderFields());
        // The first read has cached its result; without a restart the new stored text would never
        // be looked at.
        restart();
        // An empty list is a valid choice and stays empty; it is not mistaken for "nothing
        // stored".
        secure()[QStringLiteral("company_header_fields__1012")] = QStringLiteral("[]");
        QCOMPARE(await(CompanyPreferences::getHeaderFields()), CompanyHeaderFields{});
        restart();
        // JSON that parses but is not a list falls back to the defaults.
        secure()[QStringLiteral("company_header_fields__1012")] = QStringLiteral("{\"a\": 1}");
        QCOMPARE(await(CompanyPreferences::getHeaderFields()), defaultCompanyHeaderFields());
        await(CompanyPreferences::saveHeaderFields({CompanyHeaderField::phone, CompanyHeaderField::cnpj}));
        // Stored in the order given, phone before cnpj, even though the printed lines follow the
        // declaration order.
        QCOMPARE(secure().value(QStringLiteral("company_header_fields__1012")),
                 QStringLiteral("[\"phone\",\"cnpj\"]"));
        QCOMPARE(CompanyPreferences::headerFieldsNotifier().value(),
                 CompanyHeaderFields({CompanyHeaderField::phone, CompanyHeaderField::cnpj}));
    }

    // The accepted spellings are uneven: "SiM" turns the switch on in mixed case, but "TRUE" does
    // not. With nothing stored the switch is on.
    void pdfSwitch_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QStringLiteral("true") << true;
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("SiM") << QStringLiteral("SiM") << true;
        QTest::newRow("TRUE") << QStringLiteral("TRUE") << false;
        QTest::newRow("false") << QStringLiteral("false") << false;
        QTest::newRow("nothing") << QString() << true;
    }
    void pdfSwitch() {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        // An empty cell means the key is not stored at all, which differs from storing an empty
        // text.
        if (!stored.isEmpty()) secure()[QStringLiteral("company_show_data_on_pdf_reports__1012")] = stored;
        QCOMPARE(await(CompanyPreferences::getShowCompanyDataOnPdfReports()), expected);
        // Writing the opposite value proves that a save always uses "true" or "false", whichever
        // spelling was there before.
        await(CompanyPreferences::setShowCompanyDataOnPdfReports(!expected));
        QCOMPARE(secure().value(QStringLiteral("company_show_data_on_pdf_reports__1012")),
                 expected ? QStringLiteral("false") : QStringLiteral("true"));
    }

    void styleStorage() {
        // A value of the wrong type makes the style fall back to the defaults. The key has no
        // tenant suffix, so the style is shared between client codes.
        secure()[QStringLiteral("company_coupon_style")] = QStringLiteral("{\"nameFontSize\": \"big\"}");
        QCOMPARE(await(CompanyPreferences::getCouponStyle()), CouponCompanyStyle{});
        restart();
        secure()[QStringLiteral("company_coupon_style")] = QStringLiteral("{\"alignment\": \"left\"}");
        // A style with a single key is accepted.
        QCOMPARE(await(CompanyPreferences::getCouponStyle()).alignment, CompanyHeaderAlignment::left);
        QCOMPARE(CompanyPreferences::cachedStyle().alignment, CompanyHeaderAlignment::left);
        await(CompanyPreferences::saveCouponStyle(CouponCompanyStyle{}.copyWith({.fullCouponBold = true})));
        QVERIFY(secure()
                    .value(QStringLiteral("company_coupon_style"))
                    .contains(QStringLiteral("\"fullCouponBold\":true")));
    }

    // Follows the logo through its sources in order: switched off by the style, the cached server
    // answer, a fresh server answer, the chosen local file, the bundled default. The call counter
    // tells a cached result from a new request, and the fake clock ages the cache without waiting.
    void logoRules() {
        test::FakeClock clock;
        // The explicit length, 8 signature bytes plus 10 for "logo-bytes", makes 18.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\nlogo-bytes", 18);
        QByteArray encoded = png.toBase64();
        // Breaks the base64 text in the middle to show that wrapped text is accepted. The break is
        // escaped below because a raw newline is not allowed inside a JSON string.
        encoded.insert(8, "\n");
        int logoCalls = 0;
        QByteArray logoAnswer =
            "{\"found\": true, \"image_base64\": \"" + encoded.replace("\n", "\\n") + "\"}";
        // Captures by reference, so assigning logoAnswer later changes the next reply without
        // registering a new handler.
        m_server->on(QStringLiteral("GET"), QStringLiteral("/company/logo"), [&](const RecordedRequest&) {
            ++logoCalls;
            return FakeResponse::json(200, logoAnswer);
        });

        // Style off: none, and the server is not asked.
        await(CompanyPreferences::saveCouponStyle(CouponCompanyStyle{}.copyWith({.showLogo = false})));
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::nullopt);
        QCOMPARE(logoCalls, 0);

        await(CompanyPreferences::saveCouponStyle(CouponCompanyStyle{}));
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::optional(png));
        QCOMPARE(logoCalls, 1);
        // At 19000 after the fetch the cached logo still answers; 2000 more, 21000 in total, and
        // the server is asked again. The lifetime lies between the two.
        clock.advance(19000);
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::optional(png));
        QCOMPARE(logoCalls, 1);
        clock.advance(2000);
        // Covers the other key name and a data URL prefix, which has to be removed before
        // decoding; "b3RoZXI=" is "other".
        logoAnswer =
            "{\"found\": true, \"logo_base64\": \"data:image/png;base64," + QByteArray("b3RoZXI=") + "\"}";
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::optional(QByteArray("other")));
        QCOMPARE(logoCalls, 2);
        // The argument true skips the cache even though it was filled a moment ago.
        QCOMPARE(await(CompanyPreferences::getLogoBytes(true)), std::optional(QByteArray("other")));
        QCOMPARE(logoCalls, 3);

        // An undecodable answer falls to the bundled default logo (the last bytes known only
        // when the bundle has none); a local file comes before them.
        clock.advance(21000);
        logoAnswer = "{\"found\": true, \"image_base64\": \"@@not base64@@\"}";
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), bundledDefaultLogo());
        const QString local = m_home->file(QStringLiteral("logo.png"));
        test::writeFile(local, "local-logo");
        CouponCompanyStyle withFile;
        withFile.logoPath = local;
        await(CompanyPreferences::saveCouponStyle(withFile));
        // The file is read off this thread: none until it has been, then it, kept.
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::nullopt);
        // QTRY_VERIFY keeps the event loop running while it waits, so the result of the background
        // read can be delivered to this thread.
        QTRY_VERIFY(!CompanyPreferences::logoFileBeingRead());
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::optional(QByteArray("local-logo")));
        // Changing the file does not change the logo: even a forced call returns the bytes already
        // read and starts no new read, as the last check confirms.
        test::writeFile(local, "changed-on-disk");
        QCOMPARE(await(CompanyPreferences::getLogoBytes(true)), std::optional(QByteArray("local-logo")));
        QVERIFY(!CompanyPreferences::logoFileBeingRead());
    }

    // A logo on the office's file server (a pipe the test feeds when it chooses): the window
    // keeps answering while it is read, a receipt built meanwhile goes without it, the next
    // one carries it.
    void theLogoFileIsReadOffTheWindowsThread() {
        // The server has no logo, so the search goes on to the file named in the style.
        m_server->onJson(QStringLiteral("GET"), QStringLiteral("/company/logo"), 200, "{\"found\": false}");
        test::SlowPipe pipe;
        QVERIFY(pipe.isValid());
        // The same style and path go into the preferences and into the receipt, because the logo
        // is asked for by two routes: getLogoBytes() and resolveLogoBytes().
        CouponCompanyStyle onShare;
        onShare.logoPath = pipe.path();
        await(CompanyPreferences::saveCouponStyle(onShare));
        CouponData receipt;
        receipt.companyStyle = onShare;
        receipt.logoPath = pipe.path();

        // This call starts the read and returns at once without a logo.
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::nullopt);
        QVERIFY(CompanyPreferences::logoFileBeingRead());
        QVERIFY(test::eventLoopAnswers());
        const std::optional<QByteArray> meanwhile = await(resolveLogoBytes(receipt));
        // Only excludes the pipe's bytes: the receipt may still carry another logo in the
        // meantime.
        QVERIFY(meanwhile != std::optional(kPipeLogo));
        // Building the receipt neither waited for the read nor cancelled it.
        QVERIFY(CompanyPreferences::logoFileBeingRead());

        pipe.release(kPipeLogo);
        QTRY_VERIFY(!CompanyPreferences::logoFileBeingRead());
        // Both routes now give the bytes from the one finished read.
        QCOMPARE(await(resolveLogoBytes(receipt)), std::optional(kPipeLogo));
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::optional(kPipeLogo));
        // Being slow is not a problem to report; the text stays empty.
        QCOMPARE(CompanyPreferences::logoFileProblemNotifier().value(), QString());
    }

    // A logo file that cannot be read is told once, however many receipts follow; a file past
    // the logo's cap likewise, in its own words.
    void anUnreadableLogoFileIsToldOnce_data() {
        // "size" is the length of the file to create, and -1 means that no file is created. The %1
        // in the text is replaced by the path.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("told");
        QTest::newRow("missing") << qint64(-1)
                                 << QStringLiteral("Não foi possível ler a logo da empresa (%1).");
        // One byte past the cap, the smallest size that must be refused.
        QTest::newRow("too large") << io::pickedFileCap::kLogoBytes + 1
                                   << QStringLiteral("A logo da empresa (%1) tem mais de 10 MB.");
    }
    void anUnreadableLogoFileIsToldOnce() {
        QFETCH(qint64, size);
        QFETCH(QString, told);
        m_server->onJson(QStringLiteral("GET"), QStringLiteral("/company/logo"), 200, "{\"found\": false}");
        const QString path = m_home->file(QStringLiteral("logo_da_empresa.png"));
        if (size >= 0) test::writeFile(path, QByteArray(size, 'x'));
        CouponCompanyStyle withFile;
        withFile.logoPath = path;
        await(CompanyPreferences::saveCouponStyle(withFile));
        // Connected before the first read is started, so an early report cannot be missed.
        QSignalSpy told_(&CompanyPreferences::logoFileProblemNotifier(), &ValueNotifierBase::changed);
        await(CompanyPreferences::getLogoBytes());
        QTRY_VERIFY(!CompanyPreferences::logoFileBeingRead());
        // The receipts that follow take the built-in logo and say nothing more.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(await(CompanyPreferences::getLogoBytes(true)), bundledDefaultLogo());
        // Four calls in all, three of them forced, and still one report.
        QCOMPARE(told_.size(), 1);
        QCOMPARE(CompanyPreferences::logoFileProblemNotifier().value(), told.arg(path));
    }

    void logoWrites() {
        test::FakeClock clock;
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/logo"), 200, "{}");
        // Empty bytes are refused locally: the result is false and no PUT goes out.
        QVERIFY(!await(CompanyPreferences::saveCouponLogoBytes(QByteArray())));
        QVERIFY(requests("PUT", "/company/logo").isEmpty());
        QVERIFY(await(CompanyPreferences::saveCouponLogoBytes("abc")));
        // "YWJj" is the base64 of "abc". The MIME type is image/png although these bytes are not a
        // PNG, so it does not depend on the content.
        QCOMPARE(requests("PUT", "/company/logo").value(0).body,
                 QByteArray("{\"image_base64\":\"YWJj\",\"mime_type\":\"image/png\"}"));
        // Just uploaded: served from the cache.
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), std::optional(QByteArray("abc")));
        QVERIFY(requests("GET", "/company/logo").isEmpty());

        // A 404 on DELETE means there was no logo to remove, which is the wanted end state, so the
        // call succeeds.
        m_server->onJson(QStringLiteral("DELETE"), QStringLiteral("/company/logo"), 404,
                         "{\"message\": \"sem logo\"}");
        QVERIFY(await(CompanyPreferences::clearCustomLogo()));
        m_server->onJson(QStringLiteral("GET"), QStringLiteral("/company/logo"), 200, "{\"found\": false}");
        // Clearing also drops the uploaded "abc" from the cache: the server is asked once, has
        // none, and the bundled logo is used.
        QCOMPARE(await(CompanyPreferences::getLogoBytes()), bundledDefaultLogo());
        QCOMPARE(requests("GET", "/company/logo").size(), 1);
        // Any success of the earlier DELETE does not carry over: a 500 is reported as false.
        m_server->onJson(QStringLiteral("DELETE"), QStringLiteral("/company/logo"), 500, "{}");
        QVERIFY(!await(CompanyPreferences::clearCustomLogo()));
    }

    void footerMessageWrite() {
        m_server->onJson(QStringLiteral("PUT"), QStringLiteral("/company/coupon-footer-message"), 200, "{}");
        QVERIFY(await(CompanyPreferences::putCouponFooterMessage(QStringLiteral("  Volte sempre  "))));
        // The message is trimmed once and sent under two key names with the same text.
        QCOMPARE(requests("PUT", "/company/coupon-footer-message").value(0).body,
                 QByteArray("{\"cupom_mensagem_rodape\":\"Volte sempre\",\"mensagem\":\"Volte sempre\"}"));
        // An unreachable server gives false, not an exception, so callers only need to test the
        // result.
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        QVERIFY(!await(CompanyPreferences::putCouponFooterMessage(QStringLiteral("x"))));
    }

    // With storage and server both failing, getters return their defaults and the switch stays on.
    // The restart after setting the flags is what forces real, failing reads.
    void failingSecureStorageNeverThrows() {
        m_storage->failReads = true;
        m_storage->failWrites = true;
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        restart();
        QCOMPARE(await(CompanyPreferences::getProfile()), CompanyProfile::placeholder());
        QCOMPARE(await(CompanyPreferences::getHeaderFields()), defaultCompanyHeaderFields());
        QVERIFY(await(CompanyPreferences::getShowCompanyDataOnPdfReports()));
        QCOMPARE(await(CompanyPreferences::getCouponStyle()), CouponCompanyStyle{});
        QVERIFY(!await(CompanyPreferences::saveProfile(CompanyProfile::placeholder())));
        await(CompanyPreferences::saveHeaderFields({}));
        // The write failed, but the selection still holds in memory for the rest of the process.
        QCOMPARE(CompanyPreferences::cachedHeaderFields(), CompanyHeaderFields{});
    }

    void buildHeaderLines_data() {
        QTest::addColumn<CompanyProfile>("profile");
        QTest::addColumn<CompanyHeaderFields>("fields");
        QTest::addColumn<QStringList>("lines");
        const CompanyProfile p = CompanyProfile::placeholder();
        // Five lines from the default fields. Legal and trade name are equal here and both are
        // printed; duplicates are not merged.
        QTest::newRow("placeholder with the default fields")
            << p << defaultCompanyHeaderFields()
            << QStringList{"Varkendal_", "Varkendal_", "CNPJ: 00.000.000/0001-00", "nome da rua, 000",
                           "Cidade Exemplo - PR"};
        // Street, number, city and state are left out on purpose: their fields are selected in the
        // next row but have nothing to show, so they produce no line.
        const CompanyProfile full =
            CompanyProfile::empty().copyWith({.corporateName = QStringLiteral(" Razão "),
                                              .tradeName = QStringLiteral(" Fantasia "),
                                              .cnpj = QStringLiteral("12ABC34501DE35"),
                                              .cep = QStringLiteral("86.010-000"),
                                              .district = QStringLiteral("Centro"),
                                              .phone = QStringLiteral("4333334444"),
                                              .email = QStringLiteral(" a@b.c "),
                                              .mobile = QStringLiteral("43999990000"),
                                              .whatsapp = QStringLiteral("43999990000"),
                                              .inscricaoEstadual = QStringLiteral("123"),
                                              .inscricaoMunicipal = QStringLiteral("456"),
                                              .regimeTributario = QStringLiteral("Simples"),
                                              .cnaePrincipal = QStringLiteral("3831-9/99")});
        QTest::newRow("every field, in declaration order whatever the set's order")
            << full << CompanyHeaderFields(allCompanyHeaderFields().rbegin(), allCompanyHeaderFields().rend())
            << QStringList{"Razão",
                           "Fantasia",
                           "CNPJ: 12.ABC.345/01DE-35",
                           "IE: 123",
                           "IM: 456",
                           "Regime: Simples",
                           "CNAE: 3831-9/99",
                           "Bairro: Centro",
                           "CEP: 86010-000",
                           "Tel: (43) 3333-4444",
                           "E-mail: a@b.c",
                           "Cel: (43) 99999-0000",
                           "WhatsApp: (43) 99999-0000"};
        // An empty selection does not give an empty header: the trade name is printed, or the
        // legal name when the trade name is blank, as the next row shows.
        QTest::newRow("empty selection: the trade name")
            << full << CompanyHeaderFields{} << QStringList{"Fantasia"};
        QTest::newRow("empty selection, blank trade name: the legal name")
            << full.copyWith({.tradeName = QStringLiteral("  ")}) << CompanyHeaderFields{}
            << QStringList{"Razão"};
        // The separator belongs to the number, so without a street the line starts with a comma.
        // The selected city and state are both blank and give no line.
        QTest::newRow("only a number")
            << CompanyProfile::empty().copyWith({.number = QStringLiteral("12")})
            << CompanyHeaderFields{CompanyHeaderField::streetNumber, CompanyHeaderField::cityState}
            << QStringList{", 12"};
        // Likewise the dash stays when only the state is known.
        QTest::newRow("only a state")
            << CompanyProfile::empty().copyWith({.state = QStringLiteral("PR")})
            << CompanyHeaderFields{CompanyHeaderField::cityState} << QStringList{"- PR"};
        QTest::newRow("nothing at all")
            << CompanyProfile::empty() << defaultCompanyHeaderFields() << QStringList{};
    }
    void buildHeaderLines() {
        QFETCH(CompanyProfile, profile);
        QFETCH(CompanyHeaderFields, fields);
        QFETCH(QStringList, lines);
        // This overload works on the profile and fields passed in, so no server answer or stored
        // value has to be prepared.
        QCOMPARE(CompanyPreferences::buildHeaderLines(profile, fields), lines);
    }

    // Non-digits are removed first and the first two digits go in parentheses. Ten digits split
    // the rest 4-4; the other lengths from seven up split it after the fifth digit.
    void formatPhone_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eleven") << QStringLiteral("43 99999-0000") << QStringLiteral("(43) 99999-0000");
        QTest::newRow("ten") << QStringLiteral("4333334444") << QStringLiteral("(43) 3333-4444");
        // After "43" six digits remain, "333344", split as "33334-4".
        QTest::newRow("eight") << QStringLiteral("43333344") << QStringLiteral("(43) 33334-4");
        // Exactly five digits remain, so the hyphen closes the text with nothing after it.
        QTest::newRow("seven") << QStringLiteral("4333333") << QStringLiteral("(43) 33333-");
        QTest::newRow("six") << QStringLiteral("433333") << QStringLiteral("(43) 3333");
        QTest::newRow("two") << QStringLiteral("43") << QStringLiteral("(43)");
        QTest::newRow("one") << QStringLiteral("4") << QStringLiteral("(4)");
        // Only eleven digits are used; the twelfth, "1", is dropped.
        QTest::newRow("twelve") << QStringLiteral("439999900001") << QStringLiteral("(43) 99999-0000");
        QTest::newRow("none") << QStringLiteral("abc") << QString();
    }
    void formatPhone() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(CompanyPreferences::formatPhone(input), expected);
    }

    void formatCepAndDigits() {
        // The hyphen is added only for exactly eight digits. Four or nine digits come back bare,
        // and nothing is cut: "86.010-0001" gives "860100001".
        QCOMPARE(CompanyPreferences::formatCep(QStringLiteral("86010000")), QStringLiteral("86010-000"));
        QCOMPARE(CompanyPreferences::formatCep(QStringLiteral("8601")), QStringLiteral("8601"));
        QCOMPARE(CompanyPreferences::formatCep(QStringLiteral("86.010-0001")), QStringLiteral("860100001"));
        QCOMPARE(CompanyPreferences::digitsOnly(QStringLiteral("(43) 9-99")), QStringLiteral("43999"));
    }

    void sanitizeLogoBase64() {
        // The part up to the comma is the data URL prefix and is dropped, along with the outer
        // spaces.
        QCOMPARE(CompanyPreferences::sanitizeLogoBase64(QStringLiteral(" data:image/png;base64, QUJD ")),
                 QStringLiteral("QUJD"));
        // Line breaks, spaces and tabs inside the text go as well, so wrapped base64 can be
        // decoded.
        QCOMPARE(CompanyPreferences::sanitizeLogoBase64(QStringLiteral("QU\r\nJ D\t")),
                 QStringLiteral("QUJD"));
    }

    // The snapshot has its own key names in camel case, unlike the server's. Changing them would
    // leave already stored snapshots unreadable, so the count and the first and last keys are
    // pinned.
    void profileSnapshotForm() {
        const CompanyProfile p =
            CompanyProfile::placeholder().copyWith({.cupomMensagemRodape = QStringLiteral("Oi")});
        QCOMPARE(CompanyProfile::fromJson(p.toJson()), p);
        const QStringList keys = keysOf(dumpJson(p.toJson().json()));
        QCOMPARE(keys.size(), 20);
        QCOMPARE(keys.first(), QStringLiteral("corporateName"));
        QCOMPARE(keys.last(), QStringLiteral("cupomMensagemRodape"));
        // The footer message is also accepted under its snake case key, and a numeric "number" is
        // read as text.
        QCOMPARE(CompanyProfile::fromJson(
                     JsonObject(parseJson("{\"cupom_mensagem_rodape\": \"Velha\", \"number\": 12}")))
                     .cupomMensagemRodape,
                 QStringLiteral("Velha"));
        QCOMPARE(CompanyProfile::fromJson(JsonObject(parseJson("{\"number\": 12}"))).number,
                 QStringLiteral("12"));
        // City and state alone do not count as data, while an email alone does.
        QVERIFY(!CompanyProfile::empty()
                     .copyWith({.city = QStringLiteral("X"), .state = QStringLiteral("PR")})
                     .hasData());
        QVERIFY(CompanyProfile::empty().copyWith({.email = QStringLiteral("a@b")}).hasData());
        QCOMPARE(diagnosticName(CompanyHeaderField::cnpj), QStringLiteral("CompanyHeaderField.cnpj"));
        QCOMPARE(displayLabel(CompanyHeaderField::inscricaoEstadual), QStringLiteral("Inscrição Estadual"));
    }
};

VK_TEST_CLASS(CompanyPreferencesTest)
#include "test_company_preferences.moc"
