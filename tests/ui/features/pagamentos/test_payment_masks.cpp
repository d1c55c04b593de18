/*
 * Checks the payment masks both as plain functions on whole texts and as validators at work in a
 * real QLineEdit while keys are typed, deleted or pasted. Three tests are data driven: each row of
 * a _data function becomes one run of the test with the matching name. The field tests share
 * nothing but the clipboard; each builds its own field and waits until it is exposed before
 * sending keys.
 */
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace vk;

class PaymentMasksTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The first column picks the function to call in masks(). The lengths sit around the
    // separators: "123" stays as it is and "1234" gives "123.4", so a separator appears only with
    // the digit that follows it.
    void masks_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cpf empty") << "cpf"
                                   << ""
                                   << "";
        QTest::newRow("cpf 3") << "cpf"
                               << "123"
                               << "123";
        QTest::newRow("cpf 4") << "cpf"
                               << "1234"
                               << "123.4";
        QTest::newRow("cpf 7") << "cpf"
                               << "1234567"
                               << "123.456.7";
        QTest::newRow("cpf 11") << "cpf"
                                << "12345678909"
                                << "123.456.789-09";
        // Digits beyond the eleventh are dropped, here the final 1; the input is not refused.
        QTest::newRow("cpf 12 cut") << "cpf"
                                    << "123456789091"
                                    << "123.456.789-09";
        // A CNPJ may hold letters; they are kept, turned into capitals and grouped like digits.
        QTest::newRow("cnpj letters") << "cnpj"
                                      << "12abc3"
                                      << "12.ABC.3";
        QTest::newRow("cnpj 14") << "cnpj"
                                 << "11222333000181"
                                 << "11.222.333/0001-81";
        QTest::newRow("document 11 digits is a CPF") << "document"
                                                     << "11222333000"
                                                     << "112.223.330-00";
        // One digit more than the row above changes the whole grouping, from 112.223.330-00 to
        // 11.222.333/0001, since more than 11 digits can only be a CNPJ.
        QTest::newRow("document 12 digits is a CNPJ") << "document"
                                                      << "112223330001"
                                                      << "11.222.333/0001";
        QTest::newRow("document with a letter") << "document"
                                                << "ab"
                                                << "AB";
        QTest::newRow("phone 1") << "phone"
                                 << "4"
                                 << "(4";
        QTest::newRow("phone 3") << "phone"
                                 << "419"
                                 << "(41) 9";
        QTest::newRow("phone 7") << "phone"
                                 << "4199999"
                                 << "(41) 99999";
        // The hyphen depends on the count. Seven digits have none, 8 to 10 put it after four
        // digits behind the area code, and 11 put it after five.
        QTest::newRow("phone 8") << "phone"
                                 << "41999998"
                                 << "(41) 9999-98";
        QTest::newRow("phone 10") << "phone"
                                  << "4133334444"
                                  << "(41) 3333-4444";
        QTest::newRow("phone 11") << "phone"
                                  << "41999998888"
                                  << "(41) 99999-8888";
        // The country code is not recognised. The input holds 13 digits, 5541999998888; the first
        // 11 are kept and 55 is read as the area code.
        QTest::newRow("phone country code cut") << "phone"
                                                << "+55 41 99999-8888"
                                                << "(55) 41999-9988";
    }
    void masks() {
        QFETCH(QString, mask);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        // A mask name that matches no branch leaves this empty, so the row fails unless it expects
        // an empty text.
        QString out;
        if (mask == QLatin1String("cpf")) out = applyPaymentCpfMask(input);
        if (mask == QLatin1String("cnpj")) out = applyPaymentCnpjMask(input);
        if (mask == QLatin1String("document")) out = applyPaymentDocumentMask(input);
        if (mask == QLatin1String("phone")) out = applyPaymentPhoneMask(input);
        QCOMPARE(out, shown);
    }

    void inferredType_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("type");
        QTest::newRow("empty") << ""
                               << "cpf";
        QTest::newRow("cpf") << "123.456.789-09"
                             << "cpf";
        QTest::newRow("cnpj") << "11.222.333/0001-81"
                              << "cnpj";
        // All 14 characters count, letters included, so this is a CNPJ although it has fewer than
        // 14 digits.
        QTest::newRow("alphanumeric cnpj") << "12ABC34501DE35"
                                           << "cnpj";
        // Twelve letters and an underscore: neither letters nor a length above 11 is enough to
        // make a text a CNPJ, and the type falls back to cpf.
        QTest::newRow("placeholder") << "NAO_INFORMADO"
                                     << "cpf";
    }
    void inferredType() {
        QFETCH(QString, document);
        QFETCH(QString, type);
        QCOMPARE(inferPaymentDocumentType(document), type);
    }

    // Real keys in real fields: what the operator sees after each key, and the cursor at the end.
    void typedKeyByKey_data() {
        // growth holds one expected text per key, in order, so its length must equal that of keys.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("growth");
        // The last two keys change nothing: x is not a digit, and the final 1 would be a twelfth
        // one.
        QTest::newRow("cpf field") << "cpf"
                                   << "12345678909x1"
                                   << QStringList{"1",
                                                  "12",
                                                  "123",
                                                  "123.4",
                                                  "123.45",
                                                  "123.456",
                                                  "123.456.7",
                                                  "123.456.78",
                                                  "123.456.789",
                                                  "123.456.789-0",
                                                  "123.456.789-09",
                                                  "123.456.789-09",
                                                  "123.456.789-09"};
        QTest::newRow("document field keeps letters") << "document"
                                                      << "ab" << QStringList{"A", "AB"};
        QTest::newRow("phone field") << "phone"
                                     << "41999" << QStringList{"(4", "(41", "(41) 9", "(41) 99", "(41) 999"};
    }
    void typedKeyByKey() {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QStringList, growth);
        QLineEdit edit;
        // The mask is installed as the field's validator, so the text passes through it on each
        // key.
        if (field == QLatin1String("cpf")) edit.setValidator(PaymentMaskFormatter::cpfDocument(&edit));
        if (field == QLatin1String("document")) edit.setValidator(PaymentMaskFormatter::anyDocument(&edit));
        if (field == QLatin1String("phone")) edit.setValidator(PaymentMaskFormatter::phone(&edit));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        for (int i = 0; i < keys.size(); ++i) {
            // One key at a time, so that each text in between can be checked and not just the last
            // one.
            QTest::keyClicks(&edit, keys.mid(i, 1));
            QCOMPARE(edit.text(), growth.at(i));
            // A key can add two characters, as from "123" to "123.4". If the cursor did not move
            // past both, the next digit would land in the wrong place.
            QCOMPARE(edit.cursorPosition(), edit.text().size());
        }
    }

    void deletingASeparatorKeepsTheDigits() {
        QLineEdit edit;
        edit.setValidator(PaymentMaskFormatter::phone(&edit));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClicks(&edit, QStringLiteral("41999998888"));
        QCOMPARE(edit.text(), QStringLiteral("(41) 99999-8888"));
        // "(41) " takes five characters and 99999 five more, so the hyphen has index 10 and the
        // cursor goes to 11.
        edit.setCursorPosition(11);  // right after the hyphen
        // Backspace takes away only the hyphen, the mask puts it back and the cursor goes to the
        // end.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("(41) 99999-8888"));
        QCOMPARE(edit.cursorPosition(), edit.text().size());
        // From the end, backspace now removes a digit. Ten are left, so the hyphen also moves one
        // place to the left.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("(41) 9999-9888"));
    }

    void pastedTextIsCleanedAndMasked() {
        QLineEdit edit;
        edit.setValidator(PaymentMaskFormatter::anyDocument(&edit));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Blanks around the text and separators inside it must not count: 14 digits remain and are
        // masked as a CNPJ.
        QApplication::clipboard()->setText(QStringLiteral(" 11.222.333/0001-81 "));
        edit.setFocus();
        // The paste arrives as a single change, so the mask has to handle a whole text at once,
        // unlike in the typing tests.
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("11.222.333/0001-81"));
    }
};

VK_TEST_CLASS(PaymentMasksTest)
#include "test_payment_masks.moc"
