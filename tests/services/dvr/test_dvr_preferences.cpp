#include "core/json/json_object.h"
#include "domain/entities/dvr_config.h"
#include "platform/secure_storage.h"
#include "services/dvr/dvr_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_dvr_preferences_detail {

DvrConfig dvr(const QString& id, const QString& ip) {
    DvrConfig c;
    c.id = id;
    c.nome = QStringLiteral("DVR ") + id;
    c.ip = ip;
    return c;
}

QStringList idsOf(const QList<DvrConfig>& lista) {
    QStringList ids;
    for (const DvrConfig& c : lista) ids.append(c.id);
    return ids;
}

}  // namespace test_dvr_preferences_detail

class DvrPreferencesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<InMemorySecureStorage> m_secure;

    void store(const QString& text) { await(PreferenceStore::setString(DvrPreferences::kLista, text)); }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        m_secure = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_secure.get());
    }
    void cleanup() {
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        SecureStorage::setInstance(nullptr);
        m_secure.reset();
        m_home.reset();
    }

    void recordsReadAsStored_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("tara");
        QTest::addColumn<int>("bruto");
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<bool>("leve");
        QTest::newRow("full") << QStringLiteral(
                                     "{'id':'a','usuario':'op','canal_tara':4,'canal_bruto':5,"
                                     "'prefixo_rede':' 192.168.1 ','stream_leve':true}")
                              << "op" << 4 << 5 << "192.168.1" << true;
        QTest::newRow("defaults") << QStringLiteral("{'id':'a'}") << "admin" << 1 << 2 << "-" << false;
        QTest::newRow("null user") << QStringLiteral("{'id':'a','usuario':null}") << "admin" << 1 << 2 << "-"
                                   << false;
        QTest::newRow("channel texts") << QStringLiteral("{'id':'a','canal_tara':'3','canal_bruto':2.5}")
                                       << "admin" << 3 << 2 << "-" << false;
        QTest::newRow("channel junk") << QStringLiteral("{'id':'a','canal_tara':'x','canal_bruto':true}")
                                      << "admin" << 1 << 2 << "-" << false;
        QTest::newRow("light as text")
            << QStringLiteral("{'id':'a','stream_leve':'true'}") << "admin" << 1 << 2 << "-" << false;
        // A damaged prefix reads as none and the recorder stays listed.
        QTest::newRow("prefix number")
            << QStringLiteral("{'id':'a','prefixo_rede':10}") << "admin" << 1 << 2 << "-" << false;
    }
    void recordsReadAsStored() {
        QFETCH(QString, json);
        QFETCH(QString, usuario);
        QFETCH(int, tara);
        QFETCH(int, bruto);
        QFETCH(QString, prefixo);
        QFETCH(bool, leve);
        store(QLatin1Char('[') + QString(json).replace(QLatin1Char('\''), QLatin1Char('"')) +
              QLatin1Char(']'));
        const QList<DvrConfig> lista = await(DvrPreferences::carregarLista());
        QCOMPARE(lista.size(), 1);
        const DvrConfig& c = lista.first();
        QCOMPARE(c.usuario, usuario);
        QCOMPARE(c.canalTara, tara);
        QCOMPARE(c.canalBruto, bruto);
        QCOMPARE(c.prefixoRede.value_or(QStringLiteral("-")), prefixo);
        QCOMPARE(c.streamLeve, leve);
        // What is written reads back the same.
        QCOMPARE(DvrConfig::fromJson(c.toJson()), c);
    }

    void damagedListsReadEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty array") << "[]" << QStringList{};
        QTest::newRow("not json") << "{oops" << QStringList{};
        QTest::newRow("object") << "{'id':'a'}" << QStringList{};
        QTest::newRow("mixed") << "[1,'x',{'id':'b'},{'id':''},{'nome':'sem id'}]" << QStringList{"b"};
    }
    void damagedListsReadEmpty() {
        QFETCH(QString, stored);
        QFETCH(QStringList, ids);
        store(QString(stored).replace(QLatin1Char('\''), QLatin1Char('"')));
        QCOMPARE(test_dvr_preferences_detail::idsOf(await(DvrPreferences::carregarLista())), ids);
    }

    void noListNoActive() {
        QVERIFY(await(DvrPreferences::carregarLista()).isEmpty());
        QVERIFY(!await(DvrPreferences::carregarAtivo()));
    }

    void upsertKeepsPlaceAppendsAndActivates() {
        namespace d = test_dvr_preferences_detail;
        await(DvrPreferences::upsert(d::dvr("a", " 10.0.0.1 "), QStringLiteral("s1")));
        await(DvrPreferences::upsert(d::dvr("b", "10.0.0.2"), QStringLiteral(" s2 ")));
        DvrConfig changed = d::dvr("a", "10.0.0.9");
        changed.nome = QStringLiteral("Portaria");
        await(DvrPreferences::upsert(changed, QStringLiteral("s3")));
        const QList<DvrConfig> lista = await(DvrPreferences::carregarLista());
        QCOMPARE(d::idsOf(lista), (QStringList{"a", "b"}));
        QCOMPARE(lista.first().nome, QStringLiteral("Portaria"));
        QCOMPARE(await(DvrPreferences::carregarAtivo())->id, QStringLiteral("a"));
        QCOMPARE(await(DvrPreferences::carregarUltimoIp()),
                 std::optional<QString>(QStringLiteral("10.0.0.9")));
        QCOMPARE(await(DvrPreferences::carregarSenha(QStringLiteral("b"))), QStringLiteral(" s2 "));
        // The password goes to the secure storage only.
        QCOMPARE(m_secure->values.value(QStringLiteral("dvr_intelbras_senha_a")), QStringLiteral("s3"));
        QVERIFY(!await(PreferenceStore::getString(QStringLiteral("dvr_intelbras_senha_a"))));
    }

    void aStaleActiveIdFallsBackToTheFirst() {
        namespace d = test_dvr_preferences_detail;
        await(DvrPreferences::salvarLista({d::dvr("a", "1"), d::dvr("b", "2")}));
        await(DvrPreferences::salvarIdAtivo(QStringLiteral(" b ")));
        QCOMPARE(await(DvrPreferences::carregarAtivo())->id, QStringLiteral("b"));
        await(DvrPreferences::salvarIdAtivo(QStringLiteral("gone")));
        QCOMPARE(await(DvrPreferences::carregarAtivo())->id, QStringLiteral("a"));
        await(DvrPreferences::salvarIdAtivo(QStringLiteral("  ")));
        QVERIFY(!await(DvrPreferences::carregarIdAtivo()));
    }

    // A password left in the plain preference file moves to the secure storage.
    void anOldPlainPasswordMovesToTheSecureStorage() {
        const QString key = QStringLiteral("dvr_intelbras_senha_a");
        await(PreferenceStore::setString(key, QStringLiteral("antiga")));
        QCOMPARE(await(DvrPreferences::carregarSenha(QStringLiteral("a"))), QStringLiteral("antiga"));
        QCOMPARE(m_secure->values.value(key), QStringLiteral("antiga"));
        QVERIFY(!await(PreferenceStore::getString(key)));
        QCOMPARE(await(DvrPreferences::carregarSenha(QStringLiteral("a"))), QStringLiteral("antiga"));
    }

    // When the secure storage refuses the write, the only copy is kept where it was.
    void aFailedMoveKeepsThePlainCopy() {
        const QString key = QStringLiteral("dvr_intelbras_senha_a");
        await(PreferenceStore::setString(key, QStringLiteral("antiga")));
        m_secure->failWrites = true;
        QCOMPARE(await(DvrPreferences::carregarSenha(QStringLiteral("a"))), QStringLiteral("antiga"));
        QCOMPARE(await(PreferenceStore::getString(key)), std::optional<QString>(QStringLiteral("antiga")));
        QCOMPARE(await(DvrPreferences::carregarSenha(QStringLiteral("x"))), QString());
    }

    void removingTheActiveMakesTheFirstActive() {
        namespace d = test_dvr_preferences_detail;
        await(DvrPreferences::upsert(d::dvr("a", "1"), QStringLiteral("p")));
        await(DvrPreferences::upsert(d::dvr("b", "2"), QStringLiteral("q")));
        await(PreferenceStore::setString(QStringLiteral("dvr_intelbras_senha_b"), QStringLiteral("velha")));
        await(DvrPreferences::remover(QStringLiteral("b")));
        QCOMPARE(d::idsOf(await(DvrPreferences::carregarLista())), QStringList{"a"});
        QCOMPARE(await(DvrPreferences::carregarIdAtivo()), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(!m_secure->values.contains(QStringLiteral("dvr_intelbras_senha_b")));
        QVERIFY(!await(PreferenceStore::getString(QStringLiteral("dvr_intelbras_senha_b"))));
        await(DvrPreferences::remover(QStringLiteral("a")));
        QVERIFY(!await(DvrPreferences::carregarIdAtivo()));
        QVERIFY(await(DvrPreferences::carregarLista()).isEmpty());
    }
};

VK_TEST_CLASS(DvrPreferencesTest)
#include "test_dvr_preferences.moc"
