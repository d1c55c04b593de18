/*
 * Checks how privilege names and phone numbers are brought into the form shown to the user.
 * Privileges arrive in mixed case, with blanks or under older or unknown names, and are mapped to
 * a small set of labels that also feeds the choices of the edit form. Phone numbers are reduced to
 * digits and masked again from those digits, first through the plain function and then through the
 * validator that an input field uses.
 */
#include "presentation/features/user_management/utils/user_privilege_labels.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class UserPrivilegeLabelsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Case and outer blanks do not matter, several names can share one label, and whatever is not
    // recognised, the empty text included, becomes "Usuario", never a higher privilege.
    void labels_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QString>("label");
        QTest::newRow("master") << " MASTER "
                                << "Master";
        QTest::newRow("gerente") << "Gerente"
                                 << "Gerente";
        QTest::newRow("usuario") << "usuario"
                                 << "Usuario";
        QTest::newRow("balanceiro") << "balanceiro"
                                    << "Balanceiro";
        QTest::newRow("coletas") << "coletas"
                                 << "Coletas";
        QTest::newRow("Coleta") << "Coleta"
                                << "Coletas";
        QTest::newRow("motorista") << "motorista"
                                   << "Coletas";
        QTest::newRow("empty") << ""
                               << "Usuario";
        QTest::newRow("unknown") << "caixa"
                                 << "Usuario";
    }
    void labels() {
        QFETCH(QString, privilege);
        QFETCH(QString, label);
        QCOMPARE(normalizePrivilegeLabel(privilege), label);
    }

    void predicatesAndOptions() {
        QVERIFY(isMasterPrivilege(" master"));
        QVERIFY(!isMasterPrivilege("gerente"));
        QVERIFY(isManagerPrivilege("GERENTE "));
        // The flag decides whether "Master" is offered; when it is, it comes first.
        QCOMPARE(buildPrivilegeOptions("usuario", true),
                 (QStringList{"Master", "Gerente", "Usuario", "Balanceiro", "Coletas"}));
        QCOMPARE(buildPrivilegeOptions("usuario", false),
                 (QStringList{"Gerente", "Usuario", "Balanceiro", "Coletas"}));
        // A Master account edited by someone else keeps its own label among the choices.
        QCOMPARE(buildPrivilegeOptions("master", false),
                 (QStringList{"Gerente", "Usuario", "Balanceiro", "Coletas", "Master"}));
    }

    // The mask grows with the digits: "(" from the first, the closing bracket and a blank from the
    // second, the hyphen once more than five digits follow the area code.
    void phoneMask_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("1 digit") << "4"
                                 << "(4";
        QTest::newRow("2 digits") << "41"
                                  << "(41) ";
        QTest::newRow("7 digits") << "4199999"
                                  << "(41) 99999";
        // The hyphen has a fixed place after five digits, so ten digits split as 33334-444 and not
        // as 3333-4444.
        QTest::newRow("10 digits") << "4133334444"
                                   << "(41) 33334-444";
        QTest::newRow("11 digits") << "41999998888"
                                   << "(41) 99999-8888";
        QTest::newRow("12th digit ignored") << "419999988887"
                                            << "(41) 99999-8888";
        QTest::newRow("letters dropped") << "41a9999b98888"
                                         << "(41) 99999-8888";
    }
    void phoneMask() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(formatAccountPhone(typed), shown);
    }

    void phoneDigits() {
        QCOMPARE(normalizeAccountPhone("(41) 99999-8888"), std::optional<QString>("41999998888"));
        // A field of blanks gives no value at all instead of an empty number.
        QCOMPARE(normalizeAccountPhone("  "), std::nullopt);
    }

    // Every edit re-derives the field from its digits, the cursor at the end: a twelfth digit is
    // ignored and the blank after the area code comes back when deleted.
    void theFormatterRederivesTheField_data() {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("shown");
        QTest::newRow("twelfth digit") << "(41) 99999-88887"
                                       << "(41) 99999-8888";
        QTest::newRow("blank deleted") << "(41)"
                                       << "(41) ";
        QTest::newRow("middle edit") << "(41) 9a9999-8888"
                                     << "(41) 99999-8888";
        // The mask does not know country codes: the digits 5541 are read from the left, so 55
        // takes the place of the area code.
        QTest::newRow("pasted") << "tel: +55 41"
                                << "(55) 41";
    }
    void theFormatterRederivesTheField() {
        QFETCH(QString, edited);
        QFETCH(QString, shown);
        BrazilPhoneInputFormatter formatter;
        // Starts away from the end, so the last check proves that the validator moved it.
        int pos = 2;
        // validate receives text and cursor by reference and rewrites both; it accepts the input
        // because it has already corrected it.
        QCOMPARE(formatter.validate(edited, pos), QValidator::Acceptable);
        QCOMPARE(edited, shown);
        QCOMPARE(pos, shown.size());
    }
};

VK_TEST_CLASS(UserPrivilegeLabelsTest)
#include "test_user_privilege_labels.moc"
