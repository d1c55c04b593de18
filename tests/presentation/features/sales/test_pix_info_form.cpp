/*
 * Exercises the form logic behind registering a Pix key or bank account: opening a form from a
 * stored record, switching its type or document kind, validating it, and turning it back into a
 * record. The functions take a plain PixInfoForm; the choose functions change it in place, while
 * validation returns one optional message per field. The payee's registered document travels
 * beside the form as a RegisteredDocument, so a key can be checked against it even after the
 * form's own document field has been edited. Most table-driven tests use a marker text in the key
 * field to show whether it was kept, replaced or emptied.
 */
#include "presentation/features/sales/utils/pix_info_form.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_pix_info_form_detail {

const QString kCpf = QStringLiteral("12345678909");
const QString kCnpj = QStringLiteral("11222333000181");

// Builds the stored record that a form is opened from. An empty document leaves cpfCnpj
// unassigned, so the "without a document" rows exercise an absent value and not an empty text.
PixInfo record(const QString& type, const QString& key, const QString& document) {
    PixInfo info;
    info.name = QStringLiteral("ANA SOUZA");
    info.type = type;
    info.key = key;
    if (!document.isEmpty()) info.cpfCnpj = document;
    info.phone = QStringLiteral("41999998888");
    return info;
}

}  // namespace test_pix_info_form_detail

// Qt Test runs the private slots one by one and feeds a slot from the partner of the same name
// ending in _data. The class is declared in a .cpp, so its moc output has to be included at the
// end for Q_OBJECT to link.
class PixInfoFormTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Rows for a stored type that may contradict the stored document. Plain string literals are
    // fine here because Qt Test converts them to QString; the column names must match the QFETCH
    // names below.
    void typeCorrectedAtOpening_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("key");
        // The key field takes the document only when the record's own type matches it.
        QTest::newRow("CPF key on a CNPJ payee") << "CPF"
                                                 << "11.222.333/0001-81"
                                                 << "CNPJ"
                                                 << "x";
        // The mirror of the row above: the eleven-digit document turns a CNPJ type into CPF, and
        // the key stays "x" because the stored type was the wrong one.
        QTest::newRow("CNPJ key on a CPF payee") << "CNPJ"
                                                 << "123.456.789-09"
                                                 << "CPF"
                                                 << "x";
        // Without a document neither CPF nor CNPJ can be kept, so the type falls back to Celular
        // while the old key text survives.
        QTest::newRow("CPF key without a document") << "CPF"
                                                    << ""
                                                    << "Celular"
                                                    << "x";
        // "123" is neither a CPF nor a CNPJ, so it counts the same as having no document.
        QTest::newRow("CNPJ key, invalid document") << "CNPJ"
                                                    << "123"
                                                    << "Celular"
                                                    << "x";
        // Type and document agree, so the stored key "x" is replaced by the document, with the
        // mask added to its bare digits.
        QTest::newRow("CPF key on a CPF payee masked") << "CPF"
                                                       << "12345678909"
                                                       << "CPF"
                                                       << "123.456.789-09";
        QTest::newRow("CNPJ key on a CNPJ payee masked") << "CNPJ"
                                                         << "11222333000181"
                                                         << "CNPJ"
                                                         << "11.222.333/0001-81";
        // An unknown type also falls back to Celular, but unlike the two fallback rows above it
        // empties the key.
        QTest::newRow("type none of the six") << "Sem chave definida"
                                              << ""
                                              << "Celular"
                                              << "";
        // This type and the e-mail one below do not depend on a document, so a missing one changes
        // neither the type nor the key.
        QTest::newRow("account stays") << "Conta bancaria"
                                       << ""
                                       << "Conta bancaria"
                                       << "x";
        QTest::newRow("e-mail stays") << "E-mail"
                                      << ""
                                      << "E-mail"
                                      << "x";
    }
    void typeCorrectedAtOpening() {
        QFETCH(QString, type);
        QFETCH(QString, document);
        QFETCH(QString, opened);
        QFETCH(QString, key);
        // The key is "x" in every row, so the expected column tells the three outcomes apart: "x"
        // kept, a masked document put in, or empty.
        const PixInfo r = test_pix_info_form_detail::record(type, QStringLiteral("x"), document);
        const PixInfoForm form = PixInfoForm::opening(r, RegisteredDocument::of(r.cpfCnpj));
        QCOMPARE(form.type, opened);
        QCOMPARE(form.key, key);
    }

    void openingFields() {
        // A bank account record carries its own type label as the key. Its fourteen-digit document
        // is what the expected document kind comes from, since the record built here sets no kind
        // of its own.
        PixInfo r = test_pix_info_form_detail::record(QStringLiteral("Conta bancaria"),
                                                      QStringLiteral("Conta bancaria"),
                                                      QStringLiteral("11222333000181"));
        // Blanks, capitals and the cedilla are all normalised: " POUPANÇA " has to open as
        // "Poupanca", the spelling the form uses.
        r.accountType = QStringLiteral(" POUPANÇA ");
        r.bankName = QStringLiteral("Caixa");
        const PixInfoForm form = PixInfoForm::opening(r, RegisteredDocument::of(r.cpfCnpj));
        QCOMPARE(form.accountType, QStringLiteral("Poupanca"));
        QCOMPARE(form.documentKind, QStringLiteral("CNPJ"));
        QCOMPARE(form.bank, QStringLiteral("Caixa"));
        QCOMPARE(form.contact, QStringLiteral("41999998888"));
    }

    // The offered list depends on the document alone. CPF or CNPJ goes in second place when the
    // document is valid, and the order counts because the lists are compared element by element.
    void offeredTypes_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("no document") << "" << QStringList{"Celular", "E-mail", "Chave aleatoria"};
        QTest::newRow("cpf") << "123.456.789-09"
                             << QStringList{"Celular", "CPF", "E-mail", "Chave aleatoria"};
        // A CNPJ may contain letters, so a check that accepted digits only would wrongly drop the
        // CNPJ choice here.
        QTest::newRow("cnpj letters")
            << "12.ABC.345/01DE-35" << QStringList{"Celular", "CNPJ", "E-mail", "Chave aleatoria"};
        // Eleven digits are not enough. The check digits for 123.456.789 are 09, so a document
        // ending in 00 is treated as no document at all.
        QTest::newRow("invalid cpf") << "123.456.789-00"
                                     << QStringList{"Celular", "E-mail", "Chave aleatoria"};
    }
    void offeredTypes() {
        QFETCH(QString, document);
        QFETCH(QStringList, types);
        QCOMPARE(offeredPixKeyTypes(document), types);
    }

    // Choosing a key type fills the key from what the form already holds: the document for CPF and
    // CNPJ, the contact for Celular.
    void keyFilledFromRegistration_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("key");
        QTest::newRow("cpf") << "CPF"
                             << ""
                             << "12345678909"
                             << "123.456.789-09";
        // Letters typed in lower case come out in capitals, and the mask is applied to the
        // fourteen characters as to a numeric CNPJ.
        QTest::newRow("cnpj") << "CNPJ"
                              << ""
                              << "12abc34501de35"
                              << "12.ABC.345/01DE-35";
        // Eleven digits split as 2 + 1 + 4 + 4, with the leading 9 standing apart; the ten digits
        // of the next row split as 2 + 4 + 4.
        QTest::newRow("phone 11") << "Celular"
                                  << "(41) 99999-8888"
                                  << ""
                                  << "(41) 9 9999-8888";
        QTest::newRow("phone 10") << "Celular"
                                  << "4133334444"
                                  << ""
                                  << "(41) 3333-4444";
        // Nine digits leave no room for an area code, so the contact is not usable as a key and
        // the previous text is left alone.
        QTest::newRow("phone 9 left as it is") << "Celular"
                                               << "999998888"
                                               << ""
                                               << "before";
        // A random key cannot be derived from the registration, so the old key is cleared even
        // though a usable phone is present.
        QTest::newRow("random emptied") << "Chave aleatoria"
                                        << "4133334444"
                                        << ""
                                        << "";
    }
    void keyFilledFromRegistration() {
        QFETCH(QString, type);
        QFETCH(QString, contact);
        QFETCH(QString, document);
        QFETCH(QString, key);
        PixInfoForm form;
        // A non-empty starting key makes "left alone" and "emptied" distinguishable; with a blank
        // one those two rows could not fail differently.
        form.key = QStringLiteral("before");
        form.contact = contact;
        form.document = document;
        choosePixKeyType(form, type);
        QCOMPARE(form.key, key);
    }

    void paymentButtonsAndDocumentKind() {
        PixInfoForm form;
        form.type = QStringLiteral("Conta bancaria");
        form.bank = QStringLiteral("Caixa");
        form.agency = QStringLiteral("1234");
        form.account = QStringLiteral("5-6");
        form.accountType = QStringLiteral("Poupanca");
        // Switching from account to Pix has to drop the bank fields and put the account type back
        // to Corrente, otherwise values of the abandoned choice would remain in the form.
        choosePixPayment(form);
        QCOMPARE(form.type, QStringLiteral("Celular"));
        QVERIFY(form.bank.isEmpty() && form.agency.isEmpty() && form.account.isEmpty());
        QCOMPARE(form.accountType, QStringLiteral("Corrente"));
        // The opposite switch discards the Pix key in the same way, so the key is filled first to
        // make the clearing visible.
        form.key = QStringLiteral("x");
        chooseBankAccountPayment(form);
        QCOMPARE(form.type, QStringLiteral("Conta bancaria"));
        QVERIFY(form.key.isEmpty());
        form.document = QStringLiteral("11.222.333/0001-81");
        // Changing the kind cuts the document to the new length and masks it again: 11222333000181
        // loses its last three digits, and 11222333000 reads 112.223.330-00.
        chooseDocumentKind(form, QStringLiteral("CPF"));
        QCOMPARE(form.document, QStringLiteral("112.223.330-00"));
        // Going back does not restore the lost digits. The eleven that remain get as much of the
        // CNPJ mask as they fill, giving 11.222.333/000.
        chooseDocumentKind(form, QStringLiteral("CNPJ"));
        QCOMPARE(form.document, QStringLiteral("11.222.333/000"));
    }

    // One rule is broken per row. The field column says which error is read, and for "name" and
    // "contact" also which input is blanked.
    void confirmationMessages_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "Celular"
                                 << "41999998888"
                                 << ""
                                 << "name"
                                 << "Informe o nome";
        // The number has nine digits, one short of the minimum of an area code plus eight.
        QTest::newRow("phone 9 digits") << "Celular"
                                        << "419999988"
                                        << ""
                                        << "key"
                                        << "Celular deve ter DDD + número (10 ou 11 dígitos)";
        QTest::newRow("e-mail without dot") << "E-mail"
                                            << "ana@x"
                                            << ""
                                            << "key"
                                            << "E-mail inválido";
        QTest::newRow("CPF key, CNPJ payee") << "CPF"
                                             << "12345678909" << kCnpjText() << "key"
                                             << "Cadastro com CNPJ não aceita chave PIX por CPF";
        // Both numbers are CPFs, so this passes the test of kind and reaches the comparison of
        // values, which needs the key to be the payee's own.
        QTest::newRow("CPF key, other CPF") << "CPF"
                                            << "52998224725"
                                            << "123.456.789-09"
                                            << "key"
                                            << "O CPF da chave PIX deve ser igual ao CPF do cadastro";
        QTest::newRow("CNPJ key, CPF payee") << "CNPJ"
                                             << "11222333000181"
                                             << "12345678909"
                                             << "key"
                                             << "Cadastro de pessoa física não aceita chave PIX por CNPJ";
        QTest::newRow("CNPJ key, other CNPJ") << "CNPJ"
                                              << "11444777000161" << kCnpjText() << "key"
                                              << "O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro";
        // The key is blank here as well, yet the expected complaint concerns the contact, which a
        // random key needs like the other types.
        QTest::newRow("no contact") << "Chave aleatoria"
                                    << ""
                                    << ""
                                    << "contact"
                                    << "Contato obrigatorio para PIX e conta bancaria";
    }
    // Stays a helper although it sits among the slots: Qt Test runs slots that return void and
    // take no arguments. The rows above may call it before its declaration because member bodies
    // are compiled once the class is complete.
    static QString kCnpjText() { return QStringLiteral("11.222.333/0001-81"); }
    void confirmationMessages() {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, registered);
        QFETCH(QString, field);
        QFETCH(QString, message);
        PixInfoForm form;
        form.type = type;
        form.key = key;
        form.name = field == "name" ? QString() : QStringLiteral("Ana");
        form.contact = field == "contact" ? QString() : QStringLiteral("41999998888");
        const PixInfoFormErrors errors = validatePixInfoForm(
            form,
            RegisteredDocument::of(registered.isEmpty() ? std::nullopt : std::optional<QString>(registered)));
        std::optional<QString> got;
        if (field == "name") got = errors.name;
        if (field == "key") got = errors.key;
        if (field == "contact") got = errors.contact;
        // An absent error reads as empty text here. Since no row expects an empty message, a rule
        // that fails to fire still fails the test.
        QCOMPARE(got.value_or(QString()), message);
    }

    void bankAccountChecks() {
        PixInfoForm form;
        form.type = QStringLiteral("Conta bancaria");
        form.name = QStringLiteral("Ana");
        form.contact = QStringLiteral("41999998888");
        // The document kind is not set yet, so this also pins the default: six digits are judged
        // as a CPF.
        form.document = QStringLiteral("123.456");
        // A single digit is too short for an account and gets the same message as a blank one.
        form.account = QStringLiteral("7");
        PixInfoFormErrors errors = validatePixInfoForm(form, {});
        QCOMPARE(errors.document, std::optional<QString>(QStringLiteral("CPF deve ter 11 digitos")));
        QCOMPARE(errors.bank, std::optional<QString>(QStringLiteral("Informe o banco")));
        QCOMPARE(errors.agency, std::optional<QString>(QStringLiteral("Informe a agencia")));
        QCOMPARE(errors.account, std::optional<QString>(QStringLiteral("Informe a conta")));
        // Bank accounts have no Pix key, so the blank key must not raise an error that would block
        // the form.
        QVERIFY(!errors.key);
        form.documentKind = QStringLiteral("CNPJ");
        // Fourteen characters, but the last check digit is 2 where 1 is right, so length alone
        // must not let it through.
        form.document = QStringLiteral("11.222.333/0001-82");
        QCOMPARE(validatePixInfoForm(form, {}).document,
                 std::optional<QString>(QStringLiteral("CNPJ deve ter 14 caracteres válidos")));

        form.document = QStringLiteral("11.222.333/0001-81");
        form.bank = QStringLiteral(" Caixa ");
        form.agency = QStringLiteral("1234");
        form.account = QStringLiteral("5678-9");
        QVERIFY(!validatePixInfoForm(form, {}).any());
        // Conversion tidies what validation accepted: the document loses its mask, the bank its
        // outer blanks, and the key becomes the type label. Corrente comes from the form's
        // default, as this test leaves the account type untouched.
        const PixInfo info = pixInfoFromForm(form);
        QCOMPARE(info.key, QStringLiteral("Conta bancaria"));
        QCOMPARE(info.cpfCnpj, std::optional<QString>(QStringLiteral("11222333000181")));
        QCOMPARE(info.bankName, std::optional<QString>(QStringLiteral("Caixa")));
        QCOMPARE(info.accountType, std::optional<QString>(QStringLiteral("Corrente")));
        // The form gives no source for these fields, so they stay unset in the new record instead
        // of carrying invented values.
        QVERIFY(!info.id && !info.pixId && !info.bankCode && !info.hasPhoto);
    }

    // The registered document stays as the dialog opened, whatever the document field holds.
    void registeredDocumentDoesNotFollowTheField() {
        const RegisteredDocument registered = RegisteredDocument::of(QStringLiteral("11.222.333/0001-81"));
        PixInfoForm form;
        form.name = QStringLiteral("Ana");
        form.contact = QStringLiteral("41999998888");
        form.document = QStringLiteral("123.456.789-09");
        // The key is filled from the edited field, so form and key agree with each other; only the
        // comparison with the registered CNPJ can expose the mismatch.
        choosePixKeyType(form, QStringLiteral("CPF"));
        QCOMPARE(form.key, QStringLiteral("123.456.789-09"));
        QCOMPARE(validatePixInfoForm(form, registered).key,
                 std::optional<QString>(QStringLiteral("Cadastro com CNPJ não aceita chave PIX por CPF")));
    }

    void randomKeyRecord() {
        PixInfoForm form;
        form.type = QStringLiteral("Chave aleatoria");
        // A random key is accepted without a name, unlike the Celular row in the messages table.
        // The type label then stands in for both name and key in the record.
        form.name = QStringLiteral("");
        form.contact = QStringLiteral(" 41999998888 ");
        QVERIFY(!validatePixInfoForm(form, {}).any());
        const PixInfo info = pixInfoFromForm(form);
        QCOMPARE(info.name, QStringLiteral("Chave aleatoria"));
        QCOMPARE(info.key, QStringLiteral("Chave aleatoria"));
        QCOMPARE(info.phone, std::optional<QString>(QStringLiteral("41999998888")));
        // The untouched bank field becomes an absent value, not an empty text.
        QVERIFY(!info.bankName);
    }

    void bankSuggestions() {
        QStringList banks;
        for (int i = 0; i < 30; ++i) banks << QStringLiteral("Banco %1").arg(i);
        banks << QStringLiteral("Caixa Econômica");
        // A blank query matches everything, and the 31 banks are capped at 20 results.
        QCOMPARE(filterBankSuggestions(banks, QString()).size(), 20);
        QCOMPARE(filterBankSuggestions(banks, QStringLiteral(" BANCO ")).size(), 20);
        // The match is the 31st entry, so the cap has to count matches; cutting the list to 20
        // before filtering would miss it.
        QCOMPARE(filterBankSuggestions(banks, QStringLiteral("caixa")),
                 QStringList{QStringLiteral("Caixa Econômica")});
        QVERIFY(filterBankSuggestions({}, QStringLiteral("x")).isEmpty());
    }

    void savedRecordApplied() {
        PixInfo saved;
        saved.type = QStringLiteral("Conta bancaria");
        // A saved account stores the type label in the key. The form must not show that label as
        // if somebody had typed a key.
        saved.key = saved.type;
        saved.name = QStringLiteral("Zé");
        saved.cpfCnpj = QStringLiteral("11222333000181");
        saved.accountType = QStringLiteral("poupança");
        saved.agency = QStringLiteral("1234");
        PixInfoForm form;
        // Starts on the other account type, so the check below proves that the saved value, again
        // with cedilla and small letters, overwrote it.
        form.accountType = QStringLiteral("Corrente");
        applySavedRecordToForm(form, saved);
        QVERIFY(form.key.isEmpty());
        QCOMPARE(form.documentKind, QStringLiteral("CNPJ"));
        QCOMPARE(form.accountType, QStringLiteral("Poupanca"));
        QCOMPARE(form.agency, QStringLiteral("1234"));
    }
};

VK_TEST_CLASS(PixInfoFormTest)
#include "test_pix_info_form.moc"
