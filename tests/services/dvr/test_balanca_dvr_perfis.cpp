/*
 * Checks how recorder channel profiles are stored, filtered, validated and chosen, and which pair
 * of channels an operation ends up with. Profiles live in the preference store as a JSON list. The
 * operation session picks the active one and falls back to the channel settings and then to the
 * recorder's own channels. These classes keep static state, so the tests reset them around each
 * row, and after writing raw JSON as well, to make the next call read the store again.
 */
#include "domain/entities/dvr_config.h"
#include "platform/secure_storage.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanca_dvr_perfis_detail {

// Lets the rows write JSON without escaped quotes. Every single quote is replaced, so stored texts
// cannot contain an apostrophe. The argument is a copy, and the caller's string stays unchanged.
QString json(QString singleQuoted) {
    return singleQuoted.replace(QLatin1Char('\''), QLatin1Char('"'));
}

QStringList namesOf(const QList<BalancaDvrPerfil>& perfis) {
    QStringList names;
    for (const BalancaDvrPerfil& p : perfis) names.append(p.nome);
    return names;
}

}  // namespace test_balanca_dvr_perfis_detail

class BalancaDvrPerfisTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> m_home;
    // Handed to SecureStorage as a raw pointer, so it must live until that pointer has been
    // cleared in cleanup.
    std::unique_ptr<InMemorySecureStorage> m_secure;

    // Writes past the profile class, so texts it would refuse to save can be stored too. The reset
    // afterwards drops the loaded list; without it a later ensureLoaded could keep the old
    // profiles.
    void storePerfis(const QString& singleQuoted) {
        await(PreferenceStore::setString(BalancaDvrPerfisPreferences::kPerfis,
                                         test_balanca_dvr_perfis_detail::json(singleQuoted)));
        BalancaDvrPerfisPreferences::resetForTests();
    }
    // The recorder's password goes along with the entry, which is why init installs an in-memory
    // secure storage first.
    void storeDvr(int tara, int bruto) {
        DvrConfig dvr;
        dvr.id = QStringLiteral("d1");
        dvr.ip = QStringLiteral("127.0.0.1");
        dvr.canalTara = tara;
        dvr.canalBruto = bruto;
        await(DvrPreferences::upsert(dvr, QStringLiteral("s")));
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        m_secure = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_secure.get());
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
    }
    void cleanup() {
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        // Pending writes must finish while the temporary home still exists; removing it first
        // would pull the folder away from under them.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        // Cleared before the object is destroyed, so no pointer to a dead storage is left behind.
        SecureStorage::setInstance(nullptr);
        m_secure.reset();
        m_home.reset();
    }

    void storedProfilesAreFiltered_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        // A channel may be stored as a number or as text with digits: '3' is read as 3.
        QTest::newRow("valid and texts")
            << "[{'id':'a','nome':'A','canal1':'3','canal2':4}]" << QStringList{"A"};
        QTest::newRow("blank name") << "[{'id':'a','nome':'  ','canal1':1,'canal2':2}]" << QStringList{};
        QTest::newRow("channel zero") << "[{'id':'a','nome':'A','canal1':1,'canal2':0}]" << QStringList{};
        QTest::newRow("channel word")
            << "[{'id':'a','nome':'A','canal1':'tres','canal2':2}]" << QStringList{};
        // A fraction is refused and not cut down: 1.5 does not become channel 1.
        QTest::newRow("fraction") << "[{'id':'a','nome':'A','canal1':1.5,'canal2':2}]" << QStringList{};
        // Bad entries are dropped one by one and the good one after them survives. The two rows
        // below are different: when the whole text is not a list, nothing is kept.
        QTest::newRow("non objects") << "[1,'x',{'id':'b','nome':'B','canal1':1,'canal2':2}]"
                                     << QStringList{"B"};
        QTest::newRow("object") << "{'id':'a','nome':'A','canal1':1,'canal2':2}" << QStringList{};
        QTest::newRow("not json") << "[{oops" << QStringList{};
    }
    void storedProfilesAreFiltered() {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        storePerfis(stored);
        // The spy must be connected before the load, because the change is published during it.
        // One signal is expected in every row, even when the resulting list is empty.
        QSignalSpy published(&BalancaDvrPerfisPreferences::perfisNotifier(),
                             &BalancaDvrPerfisNotifier::changed);
        await(BalancaDvrPerfisPreferences::ensureLoaded());
        QCOMPARE(test_balanca_dvr_perfis_detail::namesOf(BalancaDvrPerfisPreferences::perfis()), names);
        QCOMPARE(BalancaDvrPerfisPreferences::perfisNotifier().value(),
                 BalancaDvrPerfisPreferences::perfis());
        QCOMPARE(published.size(), 1);
        // The row with A stores its first channel as '3', the one with B as 1, so the converted
        // number is checked as well as the name.
        if (!names.isEmpty())
            QCOMPARE(BalancaDvrPerfisPreferences::perfis().first().canal1, names == QStringList{"A"} ? 3 : 1);
    }

    // Channels: the active profile, else the settings, else the recorder's tare and gross.
    void channelsResolve_data() {
        QTest::addColumn<QString>("perfis");
        QTest::addColumn<int>("painelSetting");
        QTest::addColumn<int>("plataformaSetting");
        QTest::addColumn<int>("tara");
        QTest::addColumn<int>("bruto");
        QTest::addColumn<int>("painel");
        QTest::addColumn<int>("plataforma");
        const QString ab = QStringLiteral(
            "[{'id':'a','nome':'A','canal1':3,'canal2':4},{'id':'b','nome':'B','canal1':7,'canal2':8}]");
        // A setting of 0 means no channel, and -1 means that no recorder is stored at all. In the
        // two result columns 0 stands for an unresolved channel.
        QTest::newRow("nothing") << "[]" << 0 << 0 << -1 << -1 << 0 << 0;
        // No profile was selected, so the first one is taken: 3 and 4 win over the settings 5 and
        // 6 and the recorder's 1 and 2.
        QTest::newRow("first profile") << ab << 5 << 6 << 1 << 2 << 3 << 4;
        // Each channel falls back on its own: the panel keeps its setting 5, while the platform
        // has none and takes the recorder's gross channel 2.
        QTest::newRow("setting and recorder") << "[]" << 5 << 0 << 1 << 2 << 5 << 2;
        QTest::newRow("recorder only") << "[]" << 0 << 0 << 9 << 10 << 9 << 10;
        // A recorder channel of 0 counts as missing, so the panel stays unresolved although a
        // recorder exists.
        QTest::newRow("recorder zero") << "[]" << 0 << 6 << 0 << 0 << 0 << 6;
    }
    void channelsResolve() {
        QFETCH(QString, perfis);
        QFETCH(int, painelSetting);
        QFETCH(int, plataformaSetting);
        QFETCH(int, tara);
        QFETCH(int, bruto);
        QFETCH(int, painel);
        QFETCH(int, plataforma);
        storePerfis(perfis);
        await(BalancaDvrCanaisPreferences::salvarCanalPainel(painelSetting));
        await(BalancaDvrCanaisPreferences::salvarCanalPlataforma(plataformaSetting));
        // Zero still stores a recorder, which is what separates the last row from the first.
        if (tara >= 0) storeDvr(tara, bruto);
        const BalancaDvrCanaisResolvido canais = await(BalancaDvrOperacaoSessao::resolverCanaisCaptura());
        QCOMPARE(canais.canalPainel.value_or(0), painel);
        QCOMPARE(canais.canalPlataforma.value_or(0), plataforma);
        // One resolved channel is enough for a capture; both are not required.
        QCOMPARE(await(BalancaDvrOperacaoSessao::temCanaisParaCaptura()), painel > 0 || plataforma > 0);
    }

    void selectingAndRemovingProfiles() {
        storePerfis(QStringLiteral(
            "[{'id':'a','nome':'A','canal1':3,'canal2':4},{'id':'b','nome':'B','canal1':7,'canal2':8}]"));
        await(BalancaDvrCanaisPreferences::salvarCanalPainel(5));
        await(BalancaDvrCanaisPreferences::salvarCanalPlataforma(6));
        // Preparing the session makes the first profile active before anyone selects one.
        await(BalancaDvrOperacaoSessao::prepararParaOperacao());
        QCOMPARE(BalancaDvrOperacaoSessao::perfilAtivoNotifier().value()->id, QStringLiteral("a"));
        // The id is trimmed before it is looked up.
        BalancaDvrOperacaoSessao::selecionarPerfil(QStringLiteral("  b "));
        QCOMPARE(BalancaDvrOperacaoSessao::perfilAtivoNotifier().value()->id, QStringLiteral("b"));
        QCOMPARE(await(BalancaDvrOperacaoSessao::resolverCanaisCaptura()), (BalancaDvrCanaisResolvido{7, 8}));
        // Removing the active profile must not leave its channels 7 and 8 in use: the session
        // moves on to the remaining profile with 3 and 4.
        await(BalancaDvrPerfisPreferences::removerPerfil(QStringLiteral("b")));
        QCOMPARE(await(BalancaDvrOperacaoSessao::resolverCanaisCaptura()), (BalancaDvrCanaisResolvido{3, 4}));
        // With the last profile gone the settings 5 and 6 apply again, and the active profile
        // becomes empty.
        await(BalancaDvrPerfisPreferences::removerPerfil(QStringLiteral("a")));
        QCOMPARE(await(BalancaDvrOperacaoSessao::resolverCanaisCaptura()), (BalancaDvrCanaisResolvido{5, 6}));
        QVERIFY(!BalancaDvrOperacaoSessao::perfilAtivoNotifier().value());
        // What was written reads back at the next start.
        BalancaDvrPerfisPreferences::resetForTests();
        // The reset above dropped the list in memory, so this load reads the store. An empty
        // result shows that both removals were written.
        await(BalancaDvrPerfisPreferences::ensureLoaded());
        QVERIFY(BalancaDvrPerfisPreferences::perfis().isEmpty());
    }

    void validationRefuses_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("canal1");
        QTest::addColumn<int>("canal2");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  " << 1 << 2 << ""
                               << "Informe o nome do perfil.";
        QTest::newRow("no channel") << "X" << 0 << 2 << ""
                                    << "Selecione os dois canais do DVR.";
        QTest::newRow("equal") << "X" << 3 << 3 << ""
                               << "Os dois canais do perfil devem ser diferentes.";
        // Channel 5 is refused because the test saves it as the panel channel. It is placed second
        // here, so the check has to cover more than the first channel.
        QTest::newRow("panel channel")
            << "X" << 2 << 5 << ""
            << "O canal painel da balanca (5) nao pode ser usado nos perfis DVR. O canal plataforma pode.";
        // Names are compared trimmed and without regard to case, so " patio " collides with the
        // stored Patio.
        QTest::newRow("taken name") << " patio " << 1 << 2 << ""
                                    << "Ja existe um perfil com este nome.";
        // The id is that of Patio itself: a profile does not collide with its own name, and a
        // change of case can be saved.
        QTest::newRow("own name") << "PATIO" << 1 << 2 << "p"
                                  << "";
        QTest::newRow("valid") << "Entrada" << 1 << 2 << ""
                               << "";
    }
    void validationRefuses() {
        QFETCH(QString, nome);
        QFETCH(int, canal1);
        QFETCH(int, canal2);
        QFETCH(QString, id);
        QFETCH(QString, message);
        // Profile p is the one existing entry that the names and the id in the rows refer to.
        storePerfis(QStringLiteral("[{'id':'p','nome':'Patio','canal1':7,'canal2':8}]"));
        await(BalancaDvrCanaisPreferences::salvarCanalPainel(5));
        // An empty id in the row becomes no id, which asks for a new profile; "p" asks for a
        // change to the stored one.
        const std::optional<QString> refusal = await(BalancaDvrPerfisPreferences::salvarPerfil(
            canal1, canal2, id.isEmpty() ? std::nullopt : std::optional<QString>(id), nome));
        // No refusal means success, so an accepted row is written with an empty message.
        QCOMPARE(refusal.value_or(QString()), message);
        const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
        // A new profile is added at the end with its name trimmed and an id made for it.
        if (message.isEmpty() && id.isEmpty()) {
            QCOMPARE(perfis.size(), 2);
            QCOMPARE(perfis.last().nome, nome.trimmed());
            QVERIFY(!perfis.last().id.isEmpty());
        } else if (message.isEmpty()) {
            // Saving under an existing id replaces that entry: still one profile, now with the new
            // spelling.
            QCOMPARE(perfis.size(), 1);
            QCOMPARE(perfis.first().nome, QStringLiteral("PATIO"));
        } else {
            // A refusal must leave the list as it was.
            QCOMPARE(perfis.size(), 1);
        }
    }
};

VK_TEST_CLASS(BalancaDvrPerfisTest)
#include "test_balanca_dvr_perfis.moc"
