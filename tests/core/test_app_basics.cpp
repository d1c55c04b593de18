/*
 * Exercises small application-wide helpers one by one: product and module choices made from text,
 * development switches, a display name, a refresh counter, and Brazilian number and date texts.
 * The choices come from tables whose rows give text in and answer out. The switches and the
 * refresh counter live outside the test object, so their tests either undo what they set or
 * measure from the value they find. Number formatting is held against the pt_BR locale's own
 * output, first on chosen awkward values and then on 20,000 generated ones.
 */
#include "core/app_mode.h"
#include "core/auth/user_account.h"
#include "core/feature_switch.h"
#include "core/formatting/br_format.h"
#include "core/refresh/app_data_refresh.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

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
        // A recognised yes or no wins over the port, after blanks and letter case are set aside: "
        // 1 " turns the module on even at 5050.
        QTest::newRow("YES upper") << "YES"
                                   << "https://h:5050" << true;
        QTest::newRow("1") << " 1 "
                           << "https://h:5050" << true;
        QTest::newRow("No mixed") << "No"
                                  << "https://h:5443" << false;
        QTest::newRow("false") << "false"
                               << "https://h:5443" << false;
        // With empty text the port decides, 5050 off and 5443 on; an unknown word at 5443 is also
        // on.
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
        // Overrides are kept per feature: nfe, left alone, still gives the build's value.
        QVERIFY(FeatureSwitch::isUnderDevelopment(AppFeature::nfe));
        QVERIFY(FeatureSwitch::isUnderDevelopmentInBuild(AppFeature::socio));
        // nullopt drops this one override and leaves socio's; the reset below drops the rest,
        // which later tests in the process would otherwise see.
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
        // Permissions take part in equality, so two accounts that differ just there are not the
        // same.
        b.permissoes << QStringLiteral("nav.pedidos");
        QVERIFY(!(a == b));
    }

    void refreshCounter() {
        auto& c = AppDataRefreshController::instance();
        // The controller is shared by the whole process and may have been bumped already, so
        // counts are taken from here rather than from zero.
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
        // Rounds to zero at two decimals and must lose its minus sign with it.
        QTest::newRow("tiny negative") << -0.001 << "R$ 0,00";
        QTest::newRow("million") << 1000000.0 << "R$ 1.000.000,00";
    }
    void formatting() {
        QFETCH(double, value);
        QFETCH(QString, money);
        QCOMPARE(fmt::money(value), money);
    }
    // Numbers are written by hand for speed: every text must be the one the pt_BR locale gives
    // (rounding of exact halves, values just under a half, grouping, signs, the limits where the
    // locale takes over again).
    void numbersAsTheLocaleWritesThem_data() {
        QTest::addColumn<double>("value");
        // Multiples of one eighth such as 0.125 are exact in binary and truly lie on a half, while
        // 0.005 and 0.015 are stored slightly off it; the values from nextafter sit one step away
        // from theirs. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value
        // tested is 2^53.
        const double values[] = {0.0,
                                 0.125,
                                 0.375,
                                 -0.125,
                                 0.005,
                                 0.015,
                                 2.5,
                                 0.5,
                                 1.5,
                                 -0.001,
                                 -0.0049,
                                 -0.005,
                                 999.995,
                                 999.9995,
                                 1000.0,
                                 1500.0,
                                 -1234.5,
                                 1234567.891,
                                 12345678901234.56,
                                 999999999999999.9,
                                 1e15,
                                 -1e15,
                                 1e300,
                                 4.9e-324,
                                 1e-9,
                                 std::nextafter(0.005, 0.0),
                                 std::nextafter(0.0005, 1.0),
                                 9007199254740993.0,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
        // Seventeen significant digits tell any two different doubles apart, so 0.005 and its
        // neighbour get different row names.
        for (const double v : values) QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    void numbersAsTheLocaleWritesThem() {
        QFETCH(double, value);
        for (int decimals = 0; decimals <= 5; ++decimals) {
            const double scale = std::pow(10.0, decimals);
            // A negative that rounds to zero is expected without a sign, so the locale is given
            // plain 0.0 for it. With -0.0049, two decimals give 0.49, rounded to 0, and the text
            // 0,00; three give 4.9, rounded to 5, and the sign stays.
            const double shown = std::round(std::fabs(value) * scale) == 0.0 ? 0.0 : value;
            QCOMPARE(fmt::number(value, decimals), fmt::ptBr().toString(shown, 'f', decimals));
        }
    }
    void manyNumbersAsTheLocaleWritesThem() {
        // Cents and tenths of a gram, halves exactly between two texts, and values spread over
        // every magnitude up to the limit.
        QRandomGenerator random(20240305);
        // The fixed seed draws the same values in each run, so a failure can be repeated.
        for (int i = 0; i < 20000; ++i) {
            double value = 0.0;
            switch (i % 4) {
                case 0:
                    value = double(random.bounded(100000000)) / 100.0;
                    break;
                case 1:
                    // Eighths give exact halves at two decimals: 0.125 lies midway between 0,12
                    // and 0,13.
                    value = double(random.bounded(1 << 20)) / 8.0;
                    break;
                case 2:
                    value = double(random.bounded(2000000)) / 1000.0 - 1000.0;
                    break;
                default:
                    // A fraction below 1 times 2^-20 up to 2^51 spreads values over the magnitudes
                    // instead of crowding them near the top.
                    value = std::ldexp(random.generateDouble(), random.bounded(-20, 52));
                    break;
            }
            // Seven shares no factor with four, so the sign flips in all four kinds of value in
            // turn.
            if (i % 7 == 0) value = -value;
            for (int decimals = 0; decimals <= 3; ++decimals) {
                const double scale = std::pow(10.0, decimals);
                const double shown = std::round(std::fabs(value) * scale) == 0.0 ? 0.0 : value;
                const QString expected = fmt::ptBr().toString(shown, 'f', decimals);
                // Compared by hand so that the failure text carries the value and the decimals; a
                // bare QCOMPARE in these 80,000 checks would show just the two texts.
                if (fmt::number(value, decimals) != expected)
                    QFAIL(qPrintable(QString::number(value, 'g', 17) + QStringLiteral(" / ") +
                                     QString::number(decimals) + QStringLiteral(": ") +
                                     fmt::number(value, decimals) + QStringLiteral(" != ") + expected));
            }
        }
        // The exact half goes away from zero, to 0,13; 0.015 is stored just below its written
        // value and so gives 0,01, not 0,02.
        QCOMPARE(fmt::money(-0.125), QStringLiteral("-R$ 0,13"));
        QCOMPARE(fmt::money(0.015), QStringLiteral("R$ 0,01"));
    }
    void moneyStaysOnOneLine() {
        const QString nbsp(QChar(0x00A0));
        const QString joiner(QChar(0x2060));
        // A sign before R$ is tied to it by the word joiner, and the blank after R$ becomes a
        // no-break space. The second amount has no sign and gets the space alone; ordinary blanks
        // between words still allow a break.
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
