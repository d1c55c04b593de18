#include "core/app_mode.h"
#include "core/auth/user_account.h"
#include "core/feature_switch.h"
#include "core/formatting/br_format.h"
#include "core/refresh/app_data_refresh.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;

class AppBasicsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void product_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("coletas");
        QTest::newRow("coleta mixed case with blanks") << "  CoLeTa " << true;
        QTest::newRow("coletas") << "coletas" << true;
        QTest::newRow("motorista") << "Motorista" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("erp") << "erp" << false;
        QTest::newRow("other") << "loja" << false;
    }
    void product() {
        QFETCH(QString, text);
        QFETCH(bool, coletas);
        const AppProduct p = AppProductConfig::productFromText(text);
        QCOMPARE(p == AppProduct::coletas, coletas);
        QCOMPARE(AppProductConfig::materialAppTitleFor(p),
                 coletas ? QStringLiteral("Varkendal Coletas") : QStringLiteral("Varkendal Desktop"));
    }
    void buildIsErp() {
        QVERIFY(AppProductConfig::isErp());
        QCOMPARE(AppProductConfig::materialAppTitle(), QStringLiteral("Varkendal Desktop"));
        QVERIFY(!Environment::nfeModuleEnabled());  // standard address on port 5050
    }

    void nfe_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("on");
        QTest::newRow("YES upper") << "YES"
                                   << "https://h:5050" << true;
        QTest::newRow("1") << " 1 "
                           << "https://h:5050" << true;
        QTest::newRow("No mixed") << "No"
                                  << "https://h:5443" << false;
        QTest::newRow("false") << "false"
                               << "https://h:5443" << false;
        QTest::newRow("empty, 5050") << ""
                                     << "https://h:5050" << false;
        QTest::newRow("empty, 5443") << ""
                                     << "https://h:5443" << true;
        QTest::newRow("other word, 5443") << "talvez"
                                          << "https://h:5443" << true;
    }
    void nfe() {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(bool, on);
        QCOMPARE(Environment::nfeModuleEnabledFor(text, url), on);
    }

    void features() {
        for (auto f : {AppFeature::socio, AppFeature::pesagemVeicular, AppFeature::nfe})
            QVERIFY(FeatureSwitch::isUnderDevelopment(f));
        for (auto f : {AppFeature::cacamba, AppFeature::balanceiro, AppFeature::produtosRecuperados})
            QVERIFY(!FeatureSwitch::isUnderDevelopment(f));
    }

    // A test may turn a switch; the build's set is back once it lets go.
    void aTestTurnsASwitch() {
        FeatureSwitch::setUnderDevelopmentForTests(AppFeature::socio, false);
        FeatureSwitch::setUnderDevelopmentForTests(AppFeature::cacamba, true);
        QVERIFY(!FeatureSwitch::isUnderDevelopment(AppFeature::socio));
        QVERIFY(FeatureSwitch::isUnderDevelopment(AppFeature::cacamba));
        QVERIFY(FeatureSwitch::isUnderDevelopment(AppFeature::nfe));
        QVERIFY(FeatureSwitch::isUnderDevelopmentInBuild(AppFeature::socio));
        FeatureSwitch::setUnderDevelopmentForTests(AppFeature::cacamba, std::nullopt);
        QVERIFY(!FeatureSwitch::isUnderDevelopment(AppFeature::cacamba));
        FeatureSwitch::resetForTests();
        QVERIFY(FeatureSwitch::isUnderDevelopment(AppFeature::socio));
    }

    void userDisplayName() {
        UserAccount a;
        a.usuarioLogin = QStringLiteral("joao");
        a.nomeCompleto = QStringLiteral("   ");
        QCOMPARE(a.displayName(), QStringLiteral("joao"));
        a.nomeCompleto = QStringLiteral("  João Silva ");
        QCOMPARE(a.displayName(), QStringLiteral("João Silva"));
        UserAccount b = a;
        QVERIFY(a == b);
        b.permissoes << QStringLiteral("nav.pedidos");
        QVERIFY(!(a == b));
    }

    void refreshCounter() {
        auto& c = AppDataRefreshController::instance();
        const int start = c.state();
        QSignalSpy spy(&c, &AppDataRefreshController::stateChanged);
        QCOMPARE(bumpAppDataRefresh(), start + 1);
        QCOMPARE(bumpAppDataRefresh(), start + 2);
        QCOMPARE(spy.count(), 2);
    }

    void formatting_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::newRow("thousands") << 1234.56 << "R$ 1.234,56";
        QTest::newRow("zero") << 0.0 << "R$ 0,00";
        QTest::newRow("negative") << -10.5 << "-R$ 10,50";
        QTest::newRow("tiny negative") << -0.001 << "R$ 0,00";
        QTest::newRow("million") << 1000000.0 << "R$ 1.000.000,00";
    }
    void formatting() {
        QFETCH(double, value);
        QFETCH(QString, money);
        QCOMPARE(fmt::money(value), money);
    }
    void moneyStaysOnOneLine() {
        const QString nbsp(QChar(0x00A0));
        const QString joiner(QChar(0x2060));
        QCOMPARE(fmt::keepMoneyTogether(QStringLiteral("Saídas: -R$ 5.152,00 • Entradas: R$ 1,00")),
                 QStringLiteral("Saídas: -") + joiner + QStringLiteral("R$") + nbsp +
                     QStringLiteral("5.152,00 • Entradas: R$") + nbsp + QStringLiteral("1,00"));
        QCOMPARE(fmt::keepMoneyTogether(QStringLiteral("Sem valor")), QStringLiteral("Sem valor"));
    }
    void dates() {
        QCOMPARE(fmt::date(QDate(2024, 5, 3)), QStringLiteral("03/05/2024"));
        QCOMPARE(fmt::dateTime(QDateTime(QDate(2024, 5, 3), QTime(7, 5))),
                 QStringLiteral("03/05/2024 07:05"));
        QCOMPARE(fmt::weightKg(1234.5), QStringLiteral("1.234,500"));
    }
};

VK_TEST_CLASS(AppBasicsTest)
#include "test_app_basics.moc"
