/*
 * Checks a device registry kept in three places: a JSON list in the preference store, passwords in
 * the secure storage, and the server's copy behind /api/ponto/dispositivos. A test first builds a
 * Registry, which signs in and holds the service, then seeds local state through static preference
 * calls and the remote side through canned answers. It then runs a service or preference call and
 * compares what came back with what was stored. The static calls take no fixture argument, yet
 * their passwords land in the fixture's storage, so the Registry has to exist before the first of
 * them.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "services/ponto/ponto_dispositivo_preferences.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QFile>
#include <QTest>
#include <QUuid>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_ponto_dispositivo_service_detail {

struct Registry {
    // The service is built from this fixture's data source, so the fixture must stay declared
    // above it: members are constructed in declaration order and destroyed in reverse.
    DataSourceFixture fx;
    PontoDispositivoService service{*fx.dataSource};

    Registry() { fx.signIn(); }

    QString cachedList() {
        return test::await(PreferenceStore::getString(PontoDispositivoPreferences::kLista))
            .value_or("<none>");
    }
    QString activeId() {
        return test::await(PontoDispositivoPreferences::carregarIdAtivo()).value_or("<none>");
    }
    // Keeps the list order, so one comparison checks both which devices are there and how they are
    // sorted.
    QStringList ids(const QList<PontoDispositivoConfig>& list) {
        QStringList out;
        for (const auto& d : list) out << d.id;
        return out;
    }
};

// The two passwords differ, so a search for one cannot match the other. The default flag and the
// numeric server id are left untouched; tests that need them set them on the returned copy.
PontoDispositivoConfig device(const QString& id, const QString& nome) {
    PontoDispositivoConfig d;
    d.id = id;
    d.nome = nome;
    d.host = QStringLiteral("10.0.0.5");
    d.senhaLogin = QStringLiteral("741852");
    d.usuarioWeb = QStringLiteral("rep");
    d.senhaWeb = QStringLiteral("963741");
    return d;
}

}  // namespace test_ponto_dispositivo_service_detail

class PontoDispositivoServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void passwordsLiveOnlyInTheSecureStorage() {
        test_ponto_dispositivo_service_detail::Registry r;
        // Created before the first save, so the checks at the end cover what saving, reading and
        // removing write to the log.
        test::LogCapture log;
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria"),
             test_ponto_dispositivo_service_detail::device("b", "Galpão")}));
        const QString cached = r.cachedList();
        QVERIFY(!cached.contains(QStringLiteral("741852")));
        QVERIFY(!cached.contains(QStringLiteral("963741")));
        // Looks for the key name too: a password field written with an empty value would leak no
        // digits but would still fail here.
        QVERIFY(!cached.contains(QStringLiteral("senha")));
        // The web user name is not a secret and stays in the JSON. This also proves the list was
        // really written, so the negative checks above do not pass on an empty text.
        QVERIFY(cached.contains(QStringLiteral("\"usuario_web\":\"rep\"")));
        QFile file(PreferenceStore::resolveFilePath());
        // Writes reach the file later than the call that makes them. Without this wait the file
        // could still hold older content, and the search for the password would prove nothing.
        PreferenceStore::waitForPendingWrites();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("741852"));
        // Passwords are stored under one key per device and per kind; one of each kind is sampled,
        // from different devices.
        QCOMPARE(r.fx.storage.values.value(PontoDispositivoPreferences::chaveSenhaLogin("a")),
                 QStringLiteral("741852"));
        QCOMPARE(r.fx.storage.values.value(PontoDispositivoPreferences::chaveSenhaWeb("b")),
                 QStringLiteral("963741"));

        // Reading joins the cached JSON with the passwords from the secure storage, so the result
        // must equal the records as they were before saving.
        const QList<PontoDispositivoConfig> read = test::await(PontoDispositivoPreferences::carregarLista());
        QCOMPARE(read, (QList<PontoDispositivoConfig>{
                           test_ponto_dispositivo_service_detail::device("a", "Portaria"),
                           test_ponto_dispositivo_service_detail::device("b", "Galpão")}));

        // Removing a record takes its passwords with it.
        test::await(PontoDispositivoPreferences::remover("a"));
        QVERIFY(!r.fx.storage.values.contains(PontoDispositivoPreferences::chaveSenhaLogin("a")));
        QVERIFY(!r.fx.storage.values.contains(PontoDispositivoPreferences::chaveSenhaWeb("a")));
        QVERIFY(!log.contains(QStringLiteral("741852")));
        QVERIFY(!log.contains(QStringLiteral("963741")));
    }

    void failingSecureStorageFallsBackToTheFactoryLogin() {
        test_ponto_dispositivo_service_detail::Registry r;
        // With writes failing, the password is stored nowhere. It must not end up in the JSON
        // cache as a substitute.
        r.fx.storage.failWrites = true;
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria")}));
        QVERIFY(!r.cachedList().contains(QStringLiteral("741852")));
        r.fx.storage.failWrites = false;
        // Reads fail now instead of writes. The record itself must survive, because it comes from
        // the preference store and not from the secure storage.
        r.fx.storage.failReads = true;
        const QList<PontoDispositivoConfig> read = test::await(PontoDispositivoPreferences::carregarLista());
        QCOMPARE(read.size(), 1);
        // Only the login password has a fallback value; the web password comes back empty.
        QCOMPARE(read.first().senhaLogin, QStringLiteral("580263"));
        QCOMPARE(read.first().senhaWeb, QString());
    }

    void corruptCacheReadsAsEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("not json") << "{oops" << QStringList{};
        // Valid JSON, and the object would make a good record, but the top level has to be a list.
        QTest::newRow("an object") << R"({"local_id":"a"})" << QStringList{};
        // Of the six elements, 1 and "x" are not objects, {"id":"x"} has no numeric id and
        // {"nome":"sem id"} has no id at all. The record with local_id "a" stays, and {"id":4}
        // stays as "4" although it has no name.
        QTest::newRow("odd elements and nameless ids")
            << R"([1,"x",{"local_id":"a","nome":"P"},{"id":"x"},{"nome":"sem id"},{"id":4}])"
            << QStringList{"a", "4"};
    }
    void corruptCacheReadsAsEmpty() {
        QFETCH(QString, stored);
        QFETCH(QStringList, ids);
        test_ponto_dispositivo_service_detail::Registry r;
        // Writes the text directly under the list key, since salvarLista could not produce such
        // content.
        test::await(PreferenceStore::setString(PontoDispositivoPreferences::kLista, stored));
        QCOMPARE(r.ids(test::await(PontoDispositivoPreferences::carregarLista())), ids);
    }

    // The list as this workstation has always stored it, in the preference file itself, reads back
    // and is written again byte for byte.
    void anEarlierStoredFileReadsBackTheSame() {
        test_ponto_dispositivo_service_detail::Registry r;
        // The second record lacks id, usuario_web, modo_registro_rep and importar_registros_desde,
        // while empty values such as "numero_serie":"" are present. Writing has to keep that
        // difference, and the key order too, because the result is compared as text.
        const QString stored = QStringLiteral(
            R"([{"id":7,"local_id":"a","nome":"Portaria","host":"10.0.0.5","porta":3001,"protocolo":"henry_evo",)"
            R"("numero_serie":"EVO1","usuario_login":"admin","usuario_web":"rep","padrao":true,"ativo":true,)"
            R"("observacao":"Galpão","modo_registro_rep":"facial_senha","importar_registros_desde":"2026-03-01"},)"
            R"({"local_id":"b","nome":"Fundos","host":"10.0.0.6","porta":3000,"protocolo":"henry_evo",)"
            R"("numero_serie":"","usuario_login":"izttxmta","padrao":false,"ativo":false,"observacao":""}])");
        test::await(PreferenceStore::setString(PontoDispositivoPreferences::kLista, stored));
        // The JSON holds no password, so the one for "a" is placed where the reader looks for it.
        r.fx.storage.values.insert(PontoDispositivoPreferences::chaveSenhaLogin("a"),
                                   QStringLiteral("741852"));
        // Read again from the file, not from the store's memory.
        PreferenceStore::resetForTests();
        const QList<PontoDispositivoConfig> lista = test::await(PontoDispositivoPreferences::carregarLista());
        QCOMPARE(r.ids(lista), (QStringList{"a", "b"}));
        const PontoDispositivoConfig& a = lista.first();
        QCOMPARE(a.apiId, std::optional<qint64>(7));
        QCOMPARE(a.porta, 3001);
        QCOMPARE(a.usuarioLogin, QStringLiteral("admin"));
        QCOMPARE(a.senhaLogin, QStringLiteral("741852"));
        QCOMPARE(a.usuarioWeb, QStringLiteral("rep"));
        QCOMPARE(a.observacao, QStringLiteral("Galpão"));
        QCOMPARE(a.modoRegistroRep, std::optional<QString>(QStringLiteral("facial_senha")));
        QCOMPARE(a.importarRegistrosDesde, std::optional<QDate>(QDate(2026, 3, 1)));
        QVERIFY(a.padrao);
        QVERIFY(!lista.at(1).ativo);
        test::await(PontoDispositivoPreferences::salvarLista(lista));
        // Without this second reset, cachedList could answer from memory and would not show what
        // the file holds.
        PreferenceStore::resetForTests();
        QCOMPARE(r.cachedList(), stored);
    }

    void serverListReplacesTheCache() {
        test_ponto_dispositivo_service_detail::Registry r;
        // This record is unknown to the server and must be gone afterwards: the server's list
        // replaces the local one and is not merged into it.
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("old", "Antigo")}));
        // Item 8 has no name and is dropped. Item 7 has no local_id, so its number becomes the id
        // "7"; item 9 uses its local_id "u9". Items 9 and 10 are both marked as default, so their
        // order decides which one becomes active.
        r.fx.server.onJson("GET", "/api/ponto/dispositivos", 200,
                           R"({"items":[{"id":7,"nome":"Portaria","senha_login":"111111"},{"id":8},)"
                           R"({"id":9,"local_id":"u9","nome":"Galpão","padrao":true},)"
                           R"({"id":10,"nome":"Fundos","padrao":true}]})");
        const QList<PontoDispositivoConfig> list = test::await(r.service.carregarLista());
        QCOMPARE(r.ids(list), (QStringList{"7", "u9", "10"}));
        QCOMPARE(list.at(0).senhaLogin, QStringLiteral("111111"));
        QCOMPARE(r.ids(test::await(PontoDispositivoPreferences::carregarLista())),
                 (QStringList{"7", "u9", "10"}));
        // The first default device becomes active.
        QCOMPARE(r.activeId(), QStringLiteral("u9"));
        QCOMPARE(test::await(r.service.carregarAtivo())->id, QStringLiteral("u9"));
        // A password sent by the server obeys the same rule as one typed here: it is returned with
        // the record but kept out of the JSON.
        QVERIFY(!r.cachedList().contains(QStringLiteral("111111")));
    }

    void serverWithoutPasswordsKeepsTheOnesTypedHere() {
        test_ponto_dispositivo_service_detail::Registry r;
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("u1", "Portaria")}));
        // The answer has the same local_id as the saved record but no password fields, so the
        // stored passwords must fill the gap instead of being overwritten with nothing.
        r.fx.server.onJson("GET", "/api/ponto/dispositivos", 200,
                           R"({"items":[{"id":7,"local_id":"u1","nome":"Portaria"}]})");
        const QList<PontoDispositivoConfig> list = test::await(r.service.carregarLista());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().senhaLogin, QStringLiteral("741852"));
        QCOMPARE(list.first().senhaWeb, QStringLiteral("963741"));
    }

    void emptyOrFailedServerListGivesTheCache_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("{}");
        // A successful but empty answer does not wipe the local devices; it is handled like a
        // failed request.
        QTest::newRow("empty list") << 200 << QByteArray(R"({"items":[]})");
        QTest::newRow("not a list") << 200 << QByteArray(R"({"items":{}})");
    }
    void emptyOrFailedServerListGivesTheCache() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        test_ponto_dispositivo_service_detail::Registry r;
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria"),
             test_ponto_dispositivo_service_detail::device("b", "Galpão")}));
        r.fx.server.onJson("GET", "/api/ponto/dispositivos", status, body);
        QCOMPARE(r.ids(test::await(r.service.carregarLista())), (QStringList{"a", "b"}));
    }

    void namelessServerListClearsTheCache() {
        test_ponto_dispositivo_service_detail::Registry r;
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria")}));
        // Unlike an empty list, this one has items, so it does replace the cache. Both are
        // dropped, one for a missing name and one for an empty name, and an empty list is stored.
        r.fx.server.onJson("GET", "/api/ponto/dispositivos", 200,
                           R"({"items":[{"id":1},{"id":2,"nome":""}]})");
        QVERIFY(test::await(r.service.carregarLista()).isEmpty());
        QCOMPARE(r.cachedList(), QStringLiteral("[]"));
        // With no device left there is no active one, so callers must test the result before using
        // it.
        QCOMPARE(test::await(r.service.carregarAtivo()), std::nullopt);
    }

    void activeDeviceRules() {
        test_ponto_dispositivo_service_detail::Registry r;
        // The server's list is made to fail, so the records saved below decide the outcome.
        r.fx.server.onJson("GET", "/api/ponto/dispositivos", 500, "{}");
        PontoDispositivoConfig b = test_ponto_dispositivo_service_detail::device("b", "Galpão");
        b.padrao = true;
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria"), b}));
        QCOMPARE(test::await(r.service.carregarAtivo())->id, QStringLiteral("b"));  // the default one
        // The id is trimmed before it is stored; otherwise "  a " would match no device.
        test::await(PontoDispositivoPreferences::salvarIdAtivo(QStringLiteral("  a ")));
        QCOMPARE(r.activeId(), QStringLiteral("a"));
        QCOMPARE(test::await(r.service.carregarAtivo())->id, QStringLiteral("a"));  // the stored one
        test::await(PontoDispositivoPreferences::salvarIdAtivo(QStringLiteral("gone")));
        QCOMPARE(test::await(r.service.carregarAtivo())->id, QStringLiteral("b"));  // a stale id: the default
        b.padrao = false;
        // The stored id is still "gone" here. With the default flag cleared as well, the first two
        // choices, stored id and default device, both fail and the first in the list is taken.
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria"), b}));
        QCOMPARE(test::await(r.service.carregarAtivo())->id, QStringLiteral("a"));  // else the first
        // An id of blanks removes the stored value instead of saving an empty one.
        test::await(PontoDispositivoPreferences::salvarIdAtivo(QStringLiteral("  ")));
        QCOMPARE(r.activeId(), QStringLiteral("<none>"));
    }

    void saveWithTheServerUp() {
        test_ponto_dispositivo_service_detail::Registry r;
        // The answer has a local_id and a serial number that the request did not have, which shows
        // whether the returned record is the server's copy or the one sent. It has no password.
        r.fx.server.onJson(
            "POST", "/api/ponto/dispositivos", 201,
            R"({"ok":true,"item":{"id":41,"local_id":"srv","nome":"Portaria","host":"10.0.0.5",)"
            R"("numero_serie":"S9"}})");
        PontoDispositivoConfig novo = test_ponto_dispositivo_service_detail::device("tmp", "Portaria");
        // The second argument asks for the default flag: the record itself does not have it set,
        // yet the request body must.
        const PontoDispositivoConfig saved = test::await(r.service.salvar(novo, true));
        const JsonObject body =
            JsonObject::parse(r.fx.server.requestsTo("POST", "/api/ponto/dispositivos").first().body);
        // The server gets the record with a fresh UUID, both passwords and the default flag.
        QVERIFY(!QUuid::fromString(body.text("local_id")).isNull());
        QCOMPARE(body.text("senha_login"), QStringLiteral("741852"));
        QCOMPARE(body.text("senha_web"), QStringLiteral("963741"));
        QVERIFY(body.boolean("padrao"));
        // A record that the server has not numbered yet is sent without an id field, not with null
        // or zero.
        QVERIFY(!body.contains("id"));
        // The server's copy comes back, with its id and its serial number.
        QCOMPARE(saved.id, QStringLiteral("srv"));
        QCOMPARE(saved.apiId, std::optional<qint64>(41));
        QCOMPARE(saved.numeroSerie, QStringLiteral("S9"));
        // The answer had no password, so the typed one must be carried over into the server's
        // copy.
        QCOMPARE(saved.senhaLogin, QStringLiteral("741852"));
        QCOMPARE(r.activeId(), QStringLiteral("srv"));
        QCOMPARE(test::await(PontoDispositivoPreferences::carregarLista()),
                 QList<PontoDispositivoConfig>{saved});

        // Saving an existing record keeps the id the caller gave.
        r.fx.server.onJson("POST", "/api/ponto/dispositivos", 200,
                           R"({"item":{"id":"41","local_id":"other","nome":"Portaria 2"}})");
        // The answer now disagrees on local_id ("other") and sends the number as the text "41".
        // The caller's "srv" wins, the text is read as 41, and the new name is taken over.
        const PontoDispositivoConfig again = test::await(r.service.salvar(saved));
        QCOMPARE(again.id, QStringLiteral("srv"));
        QCOMPARE(again.apiId, std::optional<qint64>(41));
        QCOMPARE(again.nome, QStringLiteral("Portaria 2"));
        // Still one record: the second save replaced the entry instead of adding another.
        QCOMPARE(test::await(PontoDispositivoPreferences::carregarLista()).size(), 1);
    }

    void saveWithTheServerDownKeepsTheRecord_data() {
        QTest::addColumn<bool>("drop");
        QTest::newRow("no answer") << true;
        // The request succeeds here, but without an item there is no server copy to adopt, so the
        // result must be the same as with a dropped connection.
        QTest::newRow("no item") << false;
    }
    void saveWithTheServerDownKeepsTheRecord() {
        QFETCH(bool, drop);
        test_ponto_dispositivo_service_detail::Registry r;
        if (drop) {
            r.fx.server.on("POST", "/api/ponto/dispositivos", [](const RecordedRequest&) {
                FakeResponse f;
                f.dropConnection = true;
                return f;
            });
        } else {
            r.fx.server.onJson("POST", "/api/ponto/dispositivos", 200, R"({"ok":true})");
        }
        // A device saved beforehand shows that the new record is appended and does not replace the
        // list.
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("a", "Portaria")}));
        const PontoDispositivoConfig saved =
            test::await(r.service.salvar(test_ponto_dispositivo_service_detail::device("tmp", "Galpão")));
        // The caller's "tmp" is replaced even without the server's help. QUuid::fromString gives a
        // null UUID for text it cannot parse, so this proves the new id is well formed.
        QVERIFY(!QUuid::fromString(saved.id).isNull());
        QCOMPARE(saved.apiId, std::nullopt);
        QCOMPARE(saved.nome, QStringLiteral("Galpão"));
        QCOMPARE(r.activeId(), saved.id);
        QCOMPARE(r.ids(test::await(PontoDispositivoPreferences::carregarLista())),
                 (QStringList{"a", saved.id}));
    }

    void definirPadraoSavesADefaultCopy() {
        test_ponto_dispositivo_service_detail::Registry r;
        // With the server failing, the default flag in the result can only come from the local
        // copy.
        r.fx.server.onJson("POST", "/api/ponto/dispositivos", 500, "{}");
        const PontoDispositivoConfig saved = test::await(
            r.service.definirPadrao(test_ponto_dispositivo_service_detail::device("a", "Portaria")));
        QVERIFY(saved.padrao);
        QVERIFY(JsonObject::parse(r.fx.server.requests.last().body).boolean("padrao"));
        // The id "a" is kept although the record was not in the local list, whereas the save tests
        // see "tmp" replaced by a UUID.
        QCOMPARE(r.activeId(), QStringLiteral("a"));
    }

    void removingTheActiveDevice() {
        test_ponto_dispositivo_service_detail::Registry r;
        r.fx.server.onJson("DELETE", "/api/ponto/dispositivos/41", 200, "{}");
        PontoDispositivoConfig a = test_ponto_dispositivo_service_detail::device("a", "Portaria");
        // The numeric id, not the local id "a", forms the path of the delete request.
        a.apiId = 41;
        test::await(PontoDispositivoPreferences::salvarLista(
            {a, test_ponto_dispositivo_service_detail::device("b", "Galpão"),
             test_ponto_dispositivo_service_detail::device("c", "Fundos")}));
        test::await(PontoDispositivoPreferences::salvarIdAtivo(QStringLiteral("a")));
        test::await(r.service.remover(a));
        QCOMPARE(r.fx.server.requestsTo("DELETE", "/api/ponto/dispositivos/41").size(), 1);
        QCOMPARE(r.ids(test::await(PontoDispositivoPreferences::carregarLista())), (QStringList{"b", "c"}));
        // The active id moves to the first device that remains.
        QCOMPARE(r.activeId(), QStringLiteral("b"));

        // A record the server never took (no numeric id) is removed locally without a request;
        // the active id stays when another device goes, and clears with the last one.
        r.fx.server.clear();
        test::await(r.service.remover(test_ponto_dispositivo_service_detail::device("c", "Fundos")));
        // The requests recorded earlier were cleared, so an empty list proves that removing "c"
        // sent nothing.
        QVERIFY(r.fx.server.requests.isEmpty());
        QCOMPARE(r.activeId(), QStringLiteral("b"));
        test::await(r.service.remover(test_ponto_dispositivo_service_detail::device("b", "Galpão")));
        QCOMPARE(r.activeId(), QStringLiteral("<none>"));
    }

    void removingWithTheServerDownStillRemoves() {
        test_ponto_dispositivo_service_detail::Registry r;
        r.fx.server.onJson("DELETE", "/api/ponto/dispositivos/7", 500, "{}");
        test::await(PontoDispositivoPreferences::salvarLista(
            {test_ponto_dispositivo_service_detail::device("7", "Portaria")}));
        // This record has no numeric server id set, but its local id is a number, so "7" is used
        // in the path. That matches the server list, where an item without local_id gets its
        // number as id.
        test::await(r.service.remover(test_ponto_dispositivo_service_detail::device("7", "Portaria")));
        QCOMPARE(r.fx.server.requestsTo("DELETE", "/api/ponto/dispositivos/7").size(), 1);
        // The server answered 500, yet the device is gone locally: the failed request does not
        // stop or undo the removal.
        QVERIFY(test::await(PontoDispositivoPreferences::carregarLista()).isEmpty());
    }
};

// The generated .moc file is included below because the Q_OBJECT class is declared in a .cpp file;
// without it the class would have no meta-object code to link.
VK_TEST_CLASS(PontoDispositivoServiceTest)
#include "test_ponto_dispositivo_service.moc"
