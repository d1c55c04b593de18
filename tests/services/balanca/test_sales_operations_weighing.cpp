/*
 * Checks that the stored sales quantity mode decides whether operations use the scale, show the
 * recorder preview and take recorder photos. Each row writes a config file into a temporary home,
 * then stores or clears the platform channel. The order of the questions matters: the photo
 * question does the loading, so the synchronous scale question is asked once before it and again
 * after it.
 */
#include "core/config/local_app_config_store.h"
#include "services/balanca/sales_operations_weighing.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

class SalesOperationsWeighingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row, so a mode cached by one row cannot
    // answer for the next.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
    }
    void cleanup() {
        SalesMobileSpecialPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        LocalAppConfigStore::resetForTests();
        // The home goes last, once the stores that work inside it have been reset.
        m_home.reset();
    }

    void theModeDecidesScaleAndPhotos_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("channels");
        QTest::addColumn<bool>("usesScale");
        QTest::addColumn<bool>("photos");
        QTest::newRow("manual with channels")
            << QByteArray(R"({"sales_quantity_input_mode":"manual"})") << true << false << false;
        // The scale is in use here, yet no photo is expected: photos need both a scale mode and a
        // channel.
        QTest::newRow("both without channels")
            << QByteArray(R"({"sales_quantity_input_mode":"manual_and_scale"})") << false << true << false;
        QTest::newRow("scale only with channels")
            << QByteArray(R"({"sales_quantity_input_mode":"scale_only"})") << true << true << true;
        // Modes are matched by case, so the upper-case spelling counts as unknown even though a
        // channel is set.
        QTest::newRow("unknown is manual")
            << QByteArray(R"({"sales_quantity_input_mode":"SCALE_ONLY"})") << true << false << false;
    }
    void theModeDecidesScaleAndPhotos() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, channels);
        QFETCH(bool, usesScale);
        QFETCH(bool, photos);
        test::writeFile(m_home->file(QStringLiteral(".varkendal/config.json")), stored);
        await(BalancaDvrCanaisPreferences::salvarCanalPlataforma(channels ? std::optional<int>(4)
                                                                          : std::nullopt));
        // Not loaded yet: the questions without loading answer for manual.
        QVERIFY(!SalesOperationsWeighing::operacoesUsamBalanca());
        // The photo question loads the preferences first.
        QCOMPARE(await(SalesOperationsWeighing::deveCapturarImagensDvr()), photos);
        QCOMPARE(SalesOperationsWeighing::operacoesUsamBalanca(), usesScale);
        // The preview follows the scale and not the channels: the row without channels still
        // expects it.
        QCOMPARE(SalesOperationsWeighing::operacoesExibemPreviewDvr(), usesScale);
    }
};

VK_TEST_CLASS(SalesOperationsWeighingTest)
#include "test_sales_operations_weighing.moc"
