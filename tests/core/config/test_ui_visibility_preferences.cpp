/*
 * Checks two visibility flags that are shared by the whole process and kept as texts in a JSON
 * config file. Both are true unless the file says otherwise. The getters answer from memory, so a
 * test first awaits ensureLoaded() or a setter, and then looks at the getters, the file or the
 * signals of the setting behind a flag. LocalAppConfigStore and UiVisibilityPreferences each hold
 * state of their own, so both are reset to play a new process.
 */
#include "core/config/local_app_config_store.h"
#include "core/config/setting.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/json/json.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;

class UiVisibilityPreferencesTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<test::TempHome> m_home;

    // Spelled out instead of asked from the store, so the tests also fail if the file's place
    // changes.
    QString configPath() const { return m_home->file(QStringLiteral(".varkendal/config.json")); }

  private Q_SLOTS:
    void init() {
        // The new home comes before the resets, so whatever is loaded afterwards is looked up in
        // it.
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        UiVisibilityPreferences::resetForTests();
    }
    void cleanup() {
        // Both are reset while the home still exists; the folder goes last.
        LocalAppConfigStore::resetForTests();
        UiVisibilityPreferences::resetForTests();
        m_home.reset();
    }

    void storedValues_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("operacoes");
        QTest::addColumn<bool>("pedidos");
        // An empty config here means that no file is written at all.
        QTest::newRow("no file") << QByteArray() << true << true;
        QTest::newRow("no keys") << QByteArray(R"({"other":"x"})") << true << true;
        QTest::newRow("both false")
            << QByteArray(
                   R"({"ui_operacoes_valores_monetarios_visiveis":"false","ui_pedidos_detalhe_totais_lucro_visiveis":"false"})")
            << false << false;
        // Blanks and capitals are ignored for "true". Any other text that is not blank, here
        // "sim", gives false and not the default, unlike a plain Setting<bool>, which keeps its
        // fallback for such text.
        QTest::newRow("true in capitals with blanks, other text")
            << QByteArray(
                   R"({"ui_operacoes_valores_monetarios_visiveis":" TRUE ","ui_pedidos_detalhe_totais_lucro_visiveis":"sim"})")
            << true << false;
        // A text of blanks only counts as not stored, so the flag stays true.
        QTest::newRow("blank keeps the default")
            << QByteArray(
                   R"({"ui_operacoes_valores_monetarios_visiveis":"  ","ui_pedidos_detalhe_totais_lucro_visiveis":"0"})")
            << true << false;
        // The closing brace is missing, so the file does not parse; the "false" in it is ignored
        // and both defaults hold.
        QTest::newRow("damaged file")
            << QByteArray(R"({"ui_operacoes_valores_monetarios_visiveis":"false")") << true << true;
    }
    void storedValues() {
        QFETCH(QByteArray, config);
        QFETCH(bool, operacoes);
        QFETCH(bool, pedidos);
        if (!config.isEmpty()) test::writeFile(configPath(), config);
        test::await(UiVisibilityPreferences::ensureLoaded());
        QVERIFY(UiVisibilityPreferences::isLoaded());
        QCOMPARE(UiVisibilityPreferences::operacoesValoresMonetariosVisiveis(), operacoes);
        QCOMPARE(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis(), pedidos);
    }

    void readOncePerProcess() {
        test::await(UiVisibilityPreferences::ensureLoaded());
        // Changes the stored text without going through the preferences. The second ensureLoaded()
        // must not pick it up, so the flag keeps the true it got from the first.
        test::await(LocalAppConfigStore::writeString(
            QStringLiteral("ui_pedidos_detalhe_totais_lucro_visiveis"), QStringLiteral("false")));
        test::await(UiVisibilityPreferences::ensureLoaded());
        QVERIFY(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis());
    }

    void settersWriteThrough() {
        test::await(UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(false));
        test::await(UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(false));
        QVERIFY(!UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
        // The store may still be writing, so the file is read only after its queue is done.
        LocalAppConfigStore::waitForPendingWrites();
        const Json file = parseJson(test::readFile(configPath()));
        // The flags are stored as the text "false", not as a JSON boolean. A missing key would
        // give an empty text and fail the comparison.
        QCOMPARE(file.value("ui_operacoes_valores_monetarios_visiveis", std::string()), std::string("false"));
        QCOMPARE(file.value("ui_pedidos_detalhe_totais_lucro_visiveis", std::string()), std::string("false"));

        // A new process reads them back.
        LocalAppConfigStore::resetForTests();
        // Both resets are needed: the preferences would keep their flags, and the store its copy
        // of the file.
        UiVisibilityPreferences::resetForTests();
        // No ensureLoaded() comes first. Setting one flag must also load the other, which then
        // shows the stored false and not the default true.
        test::await(UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(true));
        QVERIFY(!UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
        QVERIFY(UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis());
    }

    void changeSignalAndRefusedWrite() {
        test::await(UiVisibilityPreferences::ensureLoaded());
        // The signals belong to the setting behind the flag, so the spy watches that object.
        QSignalSpy changed(&UiVisibilityPreferences::operacoesValoresMonetariosVisiveisSetting(),
                           &SettingBase::changed);
        QVERIFY(test::await(UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(false)));
        QCOMPARE(changed.count(), 1);
        // The file's place taken by a folder: no write can succeed.
        LocalAppConfigStore::waitForPendingWrites();
        // QFile::remove answers false for a file that is not there, so the write has to be
        // finished before this.
        QVERIFY(QFile::remove(configPath()));
        QVERIFY(QDir().mkpath(configPath()));
        // Set up after the good write, so it counts failures of the refused one alone.
        QSignalSpy failed(&UiVisibilityPreferences::operacoesValoresMonetariosVisiveisSetting(),
                          &SettingBase::writeFailed);
        QVERIFY(!test::await(UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(true)));
        // The flag returns to the stored false; the default true would look as if the write had
        // worked.
        QVERIFY(!UiVisibilityPreferences::operacoesValoresMonetariosVisiveis());
        // In force while the write ran, then back: two changes, and the failure told.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(failed.count(), 1);
    }
};

VK_TEST_CLASS(UiVisibilityPreferencesTest)
#include "test_ui_visibility_preferences.moc"
