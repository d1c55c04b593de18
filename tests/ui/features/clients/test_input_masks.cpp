/*
 * Installs the input masks as validators on a real QLineEdit and checks the text and the cursor
 * after simulated keys, pastes and Backspace presses. The table-driven tests name a mask in each
 * data row; factoryFor() turns that name into a validator and field() builds a fresh, shown line
 * edit around it. A test slot then replays the row's input and compares what the widget shows. The
 * edit is held in m_field between field() and cleanup(). Two tests without tables cover a deletion
 * in the middle and the upper-case formatter.
 */
#include "presentation/features/clients/utils/client_form_masks.h"
#include "support/test_registry.h"
#include "utils/input_formatters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace vk;

namespace input_masks_test_detail {

using Factory = std::function<QValidator*(QObject*)>;

// A name without a branch falls through to PhoneTextInputFormatter. That is how the rows naming
// "formPhone" get their mask, so a new mask needs its own branch above the last return or its rows
// will exercise the form phone mask.
Factory factoryFor(const QString& name) {
    // The lambdas return pointers to different classes; std::function converts each to the
    // QValidator* of the Factory signature.
    if (name == QLatin1String("cpfcnpj")) return [](QObject* p) { return new CpfCnpjInputFormatter(p); };
    if (name == QLatin1String("cnpj")) return [](QObject* p) { return new CnpjInputFormatter(p); };
    if (name == QLatin1String("phone")) return [](QObject* p) { return new PhoneInputFormatter(p); };
    if (name == QLatin1String("cep")) return [](QObject* p) { return new CepInputFormatter(p); };
    if (name == QLatin1String("formDoc")) return [](QObject* p) { return new CpfCnpjTextInputFormatter(p); };
    return [](QObject* p) { return new PhoneTextInputFormatter(p); };
}

}  // namespace input_masks_test_detail

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row, so
// growth(), paste() and backspace() see one row at a time through QFETCH.
class InputMasksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QLineEdit> m_field;

    // The returned reference is valid until the next field() call or cleanup(), as both destroy
    // the edit. setValidator() takes no ownership, so the edit is passed as the validator's parent
    // and deletes it along with itself.
    QLineEdit& field(const QString& mask) {
        m_field = std::make_unique<QLineEdit>();
        m_field->setValidator(input_masks_test_detail::factoryFor(mask)(m_field.get()));
        m_field->show();
        m_field->setFocus();
        return *m_field;
    }

  private Q_SLOTS:
    // Qt Test calls this after every data row as well as after plain tests, so text and cursor
    // can't leak from one row into the next.
    void cleanup() { m_field.reset(); }

    // Typing key by key: the text after every key, the cursor always at the end.
    void growth_data() {
        // "shown" needs one entry per typed character, including characters the mask refuses:
        // those repeat the previous text.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // Eleven digits group as 3-3-3-2. The twelfth regroups the whole text as 2-3-3-4:
        // 987654321001 goes from 987.654.321-00 to 98.765.432/1001.
        QTest::newRow("cpf then cnpj at the twelfth") << "cpfcnpj"
                                                      << "987654321001" << QStringList{"9",
                                                                                       "98",
                                                                                       "987",
                                                                                       "987.6",
                                                                                       "987.65",
                                                                                       "987.654",
                                                                                       "987.654.3",
                                                                                       "987.654.32",
                                                                                       "987.654.321",
                                                                                       "987.654.321-0",
                                                                                       "987.654.321-00",
                                                                                       "98.765.432/1001"};
        // Three digits would still stand without a separator, as "987" does in the row above. The
        // letter makes the third character open the second group of the longer format, and it is
        // upper-cased.
        QTest::newRow("cpfcnpj letter switches at once") << "cpfcnpj"
                                                         << "12a" << QStringList{"1", "12", "12.A"};
        // Separators appear together with the character after them: "12" stays bare until "a"
        // makes it "12.A". The fifteenth key, 9, is over the limit of fourteen and changes
        // nothing.
        QTest::newRow("cnpj alphanumeric") << "cnpj"
                                           << "12abc34501de359"
                                           << QStringList{"1",
                                                          "12",
                                                          "12.A",
                                                          "12.AB",
                                                          "12.ABC",
                                                          "12.ABC.3",
                                                          "12.ABC.34",
                                                          "12.ABC.345",
                                                          "12.ABC.345/0",
                                                          "12.ABC.345/01",
                                                          "12.ABC.345/01D",
                                                          "12.ABC.345/01DE",
                                                          "12.ABC.345/01DE-3",
                                                          "12.ABC.345/01DE-35",
                                                          "12.ABC.345/01DE-35"};
        // With ten digits the dash follows the fourth digit after the area code. The eleventh
        // moves it one place, from (11) 9999-9888 to (11) 99999-8888. The twelfth digit and the
        // "x" are then both refused.
        QTest::newRow("phone ten then eleven digits") << "phone"
                                                      << "119999988889x"
                                                      << QStringList{"(1",
                                                                     "(11",
                                                                     "(11) 9",
                                                                     "(11) 99",
                                                                     "(11) 999",
                                                                     "(11) 9999",
                                                                     "(11) 9999-9",
                                                                     "(11) 9999-98",
                                                                     "(11) 9999-988",
                                                                     "(11) 9999-9888",
                                                                     "(11) 99999-8888",
                                                                     "(11) 99999-8888",
                                                                     "(11) 99999-8888"};
        // The "a" leaves 01001 as it is, and the dash comes with the sixth digit. The ninth digit
        // is refused.
        QTest::newRow("cep") << "cep"
                             << "01001a0009"
                             << QStringList{"0",     "01",      "010",      "0100",      "01001",
                                            "01001", "01001-0", "01001-00", "01001-000", "01001-000"};
        // Here a separator is written as soon as its group is full, so the third digit already
        // gives "123.". At the twelfth digit the text regroups to 12.345.678/9012, with no dash
        // after the full group 9012.
        QTest::newRow("form document trails its separators")
            << "formDoc"
            << "123456789012" << QStringList{"1",
                                             "12",
                                             "123.",
                                             "123.4",
                                             "123.45",
                                             "123.456.",
                                             "123.456.7",
                                             "123.456.78",
                                             "123.456.789-",
                                             "123.456.789-0",
                                             "123.456.789-01",
                                             "12.345.678/9012"};
        // The trailing space in "(11) " is part of the expected text. The sixth digit brings the
        // dash at once, and the eleventh moves it one place to the right.
        QTest::newRow("form phone trails its separators") << "formPhone"
                                                          << "11999998888" << QStringList{"(1",
                                                                                          "(11) ",
                                                                                          "(11) 9",
                                                                                          "(11) 99",
                                                                                          "(11) 999",
                                                                                          "(11) 9999-",
                                                                                          "(11) 9999-9",
                                                                                          "(11) 9999-98",
                                                                                          "(11) 9999-988",
                                                                                          "(11) 9999-9888",
                                                                                          "(11) 99999-8888"};
    }
    void growth() {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QLineEdit& f = field(mask);
        QStringList seen;
        for (const QChar c : typed) {
            // Sent one character at a time so that the text can be sampled between keys.
            QTest::keyClicks(&f, QString(c));
            seen << f.text();
            // The cast is there because QCOMPARE wants both sides of one type and size() is not an
            // int in Qt 6.
            QCOMPARE(f.cursorPosition(), static_cast<int>(f.text().size()));
        }
        QCOMPARE(seen, shown);
    }

    // Pasting a formatted or dirty text gives what typing its characters gives.
    void paste_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cpf with separators") << "cpfcnpj"
                                             << " 987.654.321-00 "
                                             << "987.654.321-00";
        // Keeping letters and digits leaves 12abc34501de35XYZ. The first fourteen are upper-cased
        // and grouped, and XYZ falls off the end.
        QTest::newRow("cnpj over fourteen, lower case") << "cpfcnpj"
                                                        << "12.abc.345/01de-35XYZ"
                                                        << "12.ABC.345/01DE-35";
        QTest::newRow("cnpj mask") << "cnpj"
                                   << "12abc34501de35"
                                   << "12.ABC.345/01DE-35";
        // The digits are 5511999998888, thirteen of them. The first eleven are kept, so the
        // leading 55 lands in the area code: 55, 11999, 9988.
        QTest::newRow("phone too long") << "phone"
                                        << "+55 (11) 99999-8888"
                                        << "(55) 11999-9988";
        // Letters and the space drop out, leaving 010010009; the ninth digit is cut.
        QTest::newRow("cep with letters") << "cep"
                                          << "CEP 01001-0009"
                                          << "01001-000";
        // The result is one character longer than the pasted text, because nine digits fill the
        // third group and this mask then adds the dash.
        QTest::newRow("form document") << "formDoc"
                                       << "123.456.789"
                                       << "123.456.789-";
        QTest::newRow("form phone") << "formPhone"
                                    << "(11) 3333-4444"
                                    << "(11) 3333-4444";
        QTest::newRow("only letters") << "phone"
                                      << "abc"
                                      << "";
    }
    void paste() {
        QFETCH(QString, mask);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QLineEdit& f = field(mask);
        // paste() reads the application's clipboard, so the text must be there first. This
        // replaces whatever the clipboard held.
        QApplication::clipboard()->setText(pasted);
        f.paste();
        QCOMPARE(f.text(), shown);
        QCOMPARE(f.cursorPosition(), static_cast<int>(shown.size()));
    }

    // Backspace from the end: each press shrinks the field, also past a trailing separator the
    // mask wrote itself, down to empty.
    void backspace_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // "1234" shows as "123.4". The second press takes the dot and the 3 together: removing
        // just the dot would leave 123, which the mask would write as "123." again, and the field
        // would never shrink.
        QTest::newRow("form document") << "formDoc"
                                       << "1234" << QStringList{"123.", "12", "1", ""};
        QTest::newRow("form phone") << "formPhone"
                                    << "113" << QStringList{"(11) ", "(1", ""};
        // This mask writes no trailing separator, so deleting the 3 from "(11) 3" takes the
        // bracket and the space with it.
        QTest::newRow("shared phone") << "phone"
                                      << "113" << QStringList{"(11", "(1", ""};
        QTest::newRow("cnpj") << "cnpj"
                              << "12A" << QStringList{"12", "1", ""};
    }
    void backspace() {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QLineEdit& f = field(mask);
        QTest::keyClicks(&f, typed);
        QStringList seen;
        // The number of presses comes from the length of the expected list, so a row has to run
        // down to "" to prove that the field can be emptied.
        for (int i = 0; i < shown.size(); ++i) {
            QTest::keyClick(&f, Qt::Key_Backspace);
            seen << f.text();
        }
        QCOMPARE(seen, shown);
    }

    // Position 2 lies between 8 and 7, so Backspace removes the 8. The ten digits left,
    // 9765432100, are grouped anew as 976.543.210-0, and the cursor goes to 13, the end, instead
    // of staying at the deletion.
    void deletingInTheMiddleRebuildsAndGoesToTheEnd() {
        QLineEdit& f = field(QStringLiteral("cpfcnpj"));
        QTest::keyClicks(&f, QStringLiteral("98765432100"));
        QCOMPARE(f.text(), QStringLiteral("987.654.321-00"));
        f.setCursorPosition(2);
        QTest::keyClick(&f, Qt::Key_Backspace);
        QCOMPARE(f.text(), QStringLiteral("976.543.210-0"));
        QCOMPARE(f.cursorPosition(), static_cast<int>(f.text().size()));
    }

    // Upper-casing adds no separators, so unlike the masks this formatter leaves the cursor where
    // the edit put it: inserting one letter at 2 gives 3.
    void upperCaseKeepsTheCursor() {
        QLineEdit f;
        f.setValidator(new UpperCaseTextFormatter(&f));
        f.show();
        QTest::keyClicks(&f, QStringLiteral("joao"));
        QCOMPARE(f.text(), QStringLiteral("JOAO"));
        f.setCursorPosition(2);
        f.insert(QStringLiteral("ã"));  // an input method commit: QTest types ASCII only
        QCOMPARE(f.text(), QStringLiteral("JOÃAO"));
        QCOMPARE(f.cursorPosition(), 3);
        // validate() takes text and position by reference and may rewrite both, so the direct call
        // passes variables and checks that upper-case input leaves them untouched.
        QString same = QStringLiteral("ABC");
        int pos = 1;
        const UpperCaseTextFormatter upper;
        QCOMPARE(upper.validate(same, pos), QValidator::Acceptable);
        QCOMPARE(same, QStringLiteral("ABC"));
        QCOMPARE(pos, 1);
    }
};

VK_TEST_CLASS(InputMasksTest)
#include "test_input_masks.moc"
