/*
 * Pins down how tax numbers are cleaned, validated, turned into comparison keys and masked for
 * display. The tests are table driven: a _data slot lists inputs with expected results and the
 * slot of the same name runs once per row. Validation is strict about check digits, whereas the
 * key and display functions accept wrong or partial numbers and do the best they can with them.
 */
#include "support/test_registry.h"
#include "utils/cnpj_utils.h"

#include <QTest>

using namespace vk;

class CnpjUtilsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The result is upper case and keeps only ASCII letters and digits: the accented Ç is dropped,
    // not turned into C.
    void normalizeCnpjKeepsDigitsAndLetters() {
        QCOMPARE(normalizeCnpj(QString()), QString());
        QCOMPARE(normalizeCnpj(QStringLiteral("  12.abc.345/01de-35  ")), QStringLiteral("12ABC34501DE35"));
        QCOMPARE(normalizeCnpj(QStringLiteral("Ç1-2")), QStringLiteral("12"));
    }

    // The two flags are independent. "alphanumeric" is about shape, with at least one letter and
    // numeric check digits, so a number can have the shape and still be invalid.
    void isValidCnpj_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("alphanumeric");
        // By the modulo 11 rule, with letters valued as their ASCII code minus 48, the first
        // weighted sum is 459, remainder 8, digit 3; the second is 424, remainder 6, digit 5.
        // Hence 35.
        QTest::newRow("alphanumeric masked") << "12.ABC.345/01DE-35" << true << true;
        QTest::newRow("alphanumeric lower case") << "12.abc.345/01de-35" << true << true;
        QTest::newRow("alphanumeric bare") << "12ABC34501DE35" << true << true;
        QTest::newRow("wrong second digit") << "12ABC34501DE36" << false << true;
        QTest::newRow("numeric classic") << "11.222.333/0001-81" << true << false;
        QTest::newRow("numeric wrong digit") << "11.222.333/0001-82" << false << false;
        QTest::newRow("13 characters") << "12ABC34501DE3" << false << false;
        QTest::newRow("15 characters") << "12ABC34501DE355" << false << false;
        QTest::newRow("letter in check digits") << "12ABC34501DE3A" << false << false;
        // Zeros would satisfy the check digit arithmetic, so this row needs its own rejection.
        QTest::newRow("fourteen zeros") << "00000000000000" << false << false;
        QTest::newRow("letters without shape") << "ABC" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void isValidCnpj() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, alphanumeric);
        // The vk:: prefix is required: inside the class the plain name finds the test slot, not
        // the function.
        QCOMPARE(vk::isValidCnpj(text), valid);
        QCOMPARE(vk::isAlphanumericCnpj(text), alphanumeric);
    }

    void normalizeCpfOrCnpj_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // The "not informed" marker yields an empty key whatever its case, accent, separator or
        // outer spaces.
        QTest::newRow("placeholder") << "NAO_INFORMADO"
                                     << "";
        QTest::newRow("placeholder lower case accented") << "  não informado "
                                                         << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("cpf with separators") << "987.654.321-00"
                                             << "98765432100";
        // Longer input is cut to its first 14 characters, not rejected.
        QTest::newRow("twenty digits") << "12345678901234567890"
                                       << "12345678901234";
        QTest::newRow("letters without shape") << "abc"
                                               << "ABC";
        QTest::newRow("only non-ascii letters") << "Ç12"
                                                << "12";
        QTest::newRow("alphanumeric cnpj") << "12.abc.345/01de-35"
                                           << "12ABC34501DE35";
        // Nothing checks what the digits mean: a phone with eleven of them gives a key of the same
        // length as a CPF.
        QTest::newRow("phone") << "(11) 98765-4321"
                               << "11987654321";
    }
    void normalizeCpfOrCnpj() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(vk::normalizeCpfOrCnpj(text), key);
    }

    // A separator appears only once a character follows it: "AB" stays bare and "ABC" becomes
    // "AB.C". This suits text that is still being typed.
    void formatCnpjMask_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("2") << "AB"
                           << "AB";
        QTest::newRow("3") << "ABC"
                           << "AB.C";
        QTest::newRow("6") << "ABCDEF"
                           << "AB.CDE.F";
        QTest::newRow("9") << "ABCDEFGHI"
                           << "AB.CDE.FGH/I";
        QTest::newRow("13") << "ABCDEFGHIJKL1"
                            << "AB.CDE.FGH/IJKL-1";
        // The mask holds 14 characters, so the trailing "34" is lost.
        QTest::newRow("16 cut to 14") << "ABCDEFGHIJKL1234"
                                      << "AB.CDE.FGH/IJKL-12";
    }
    void formatCnpjMask() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(vk::formatCnpjMask(text), masked);
    }

    // Eleven digits get the CPF mask and fourteen characters the CNPJ mask.
    void formatCpfOrCnpjDisplay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cpf") << "98765432100"
                             << "987.654.321-00";
        QTest::newRow("cpf masked") << "987.654.321-00"
                                    << "987.654.321-00";
        QTest::newRow("alphanumeric cnpj") << "12ABC34501DE35"
                                           << "12.ABC.345/01DE-35";
        // Display does not validate: 99 is not the right pair of check digits, and the number is
        // masked all the same.
        QTest::newRow("wrong digits still masked") << "11222333000199"
                                                   << "11.222.333/0001-99";
        // Text that fits neither mask is returned trimmed but otherwise as typed. The marker in
        // the next row therefore stays visible, although its key is empty.
        QTest::newRow("short number as typed") << " 987 "
                                               << "987";
        QTest::newRow("placeholder as typed") << "NAO_INFORMADO"
                                              << "NAO_INFORMADO";
    }
    void formatCpfOrCnpjDisplay() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(vk::formatCpfOrCnpjDisplay(text), shown);
    }
};

VK_TEST_CLASS(CnpjUtilsTest)
#include "test_cnpj_utils.moc"
