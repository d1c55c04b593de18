/*
 * Checks the plain functions behind a payee card: how keys, phones and documents are shown, when a
 * PIX QR code can be drawn, and which keys may be offered, accepted and saved. Nearly everything
 * is a table of inputs and expected texts, with no state shared between rows. The type label
 * steers most of the rules, and the same digits give different results under different labels.
 * What cannot be formatted is shown as it was stored, whereas saving a new key is strict and
 * refuses with a message.
 */
#include "presentation/features/sales/utils/selected_payee_card_rules.h"
#include "support/test_registry.h"

#include <QTest>

// The functions take values and return values, so the tests need no server, clock or widgets.
class SelectedPayeeCardRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The label chooses the format and the length decides whether it applies. A key that does not
    // fit comes back trimmed but otherwise unchanged, so the user still sees what is stored.
    void keyForDisplay_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("11 digits as CPF") << "12345678909"
                                          << "CPF"
                                          << "123.456.789-09";
        // The same eleven digits as in the row above, now split as 2 + 1 + 4 + 4 because the label
        // says phone.
        QTest::newRow("11 digits as phone") << "12345678909"
                                            << "Celular"
                                            << "(12) 3 4567-8909";
        // Ten digits have no separate leading 9 and are split as 2 + 4 + 4, after the blanks are
        // trimmed.
        QTest::newRow("10-digit landline") << " 4133334444 "
                                           << "Celular"
                                           << "(41) 3333-4444";
        // The leading 0 is not removed to make the number fit; with twelve digits it matches
        // neither phone length.
        QTest::newRow("12-digit phone as stored") << "041999998888"
                                                  << "Celular"
                                                  << "041999998888";
        QTest::newRow("short CPF as stored") << "1234567890"
                                             << "CPF"
                                             << "1234567890";
        QTest::newRow("CNPJ digits") << "11222333000181"
                                     << "CNPJ"
                                     << "11.222.333/0001-81";
        // A CNPJ may hold letters. These fourteen characters are put in upper case and split as 2
        // + 3 + 3 + 4 + 2.
        QTest::newRow("CNPJ with letters") << "12abc34501de35"
                                           << "CNPJ"
                                           << "12.ABC.345/01DE-35";
        QTest::newRow("not a CNPJ") << "123"
                                    << "CNPJ"
                                    << "123";
        // Blanks go but the case stays; the upper-casing of the CNPJ rows must not spread to
        // e-mails.
        QTest::newRow("e-mail kept") << " Ana@X.com "
                                     << "E-mail"
                                     << "Ana@X.com";
        QTest::newRow("empty") << "  "
                               << "CPF"
                               << "";
    }
    void keyForDisplay() {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(vk::formatPixKeyForDisplay(key, label), shown);
    }

    // The column type is an optional, so that a phone that was never given can be told apart from
    // one that cannot be formatted.
    void phoneForDisplay_data() {
        QTest::addColumn<std::optional<QString>>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << std::optional<QString>() << "";
        QTest::newRow("mobile") << std::optional<QString>("41999998888") << "(41) 9 9999-8888";
        // The stored text is not a number and must reach the card unchanged, not be emptied for
        // lack of digits.
        QTest::newRow("placeholder as stored")
            << std::optional<QString>(QStringLiteral("NÃO INFORMADO")) << QStringLiteral("NÃO INFORMADO");
        // Nine digits lack the area code, so there is nothing to put in brackets.
        QTest::newRow("9 digits as stored") << std::optional<QString>(" 999998888 ") << "999998888";
    }
    void phoneForDisplay() {
        QFETCH(std::optional<QString>, phone);
        QFETCH(QString, shown);
        QCOMPARE(vk::formatPhoneForDisplay(phone), shown);
    }

    // Labels are matched exactly, and whatever is not recognised becomes "telefone".
    void apiTypes_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("api");
        // This row alone proves little, since "telefone" is also the fallback; the other labels
        // show that matching takes place.
        QTest::newRow("Celular") << "Celular"
                                 << "telefone";
        QTest::newRow("CPF") << "CPF"
                             << "cpf";
        QTest::newRow("CNPJ") << "CNPJ"
                              << "cnpj";
        QTest::newRow("E-mail") << "E-mail"
                                << "email";
        QTest::newRow("random") << "Chave aleatoria"
                                << "aleatoria";
        QTest::newRow("account") << "Conta bancaria"
                                 << "conta";
        // The list of offered types shows this accented text, but the label understood here has no
        // accent. Passing on the displayed text instead of the label would turn a random key into
        // a phone.
        QTest::newRow("accented label is unknown") << QStringLiteral("Chave aleatória") << "telefone";
        QTest::newRow("lower case is unknown") << "cpf"
                                               << "telefone";
    }
    void apiTypes() {
        QFETCH(QString, label);
        QFETCH(QString, api);
        QCOMPARE(vk::mapShellPixKeyTypeToApi(label), api);
    }

    // Compares the lines as a whole, so their order counts too. Missing values appear as "-" and
    // do not drop their line.
    void detailLines() {
        vk::PixInfo key;
        key.name = QStringLiteral("ANA");
        // The label "Celular" is shown as "Telefone" in the lines, and the key is formatted
        // according to the label.
        key.type = QStringLiteral("Celular");
        key.key = QStringLiteral("41999998888");
        key.phone = QStringLiteral("NÃO INFORMADO");
        QCOMPARE(
            vk::selectedPayeeDetailLines(key),
            (QStringList{"Beneficiário: ANA", "Documento: -", "Tipo da chave PIX: Telefone",
                         "Chave PIX: (41) 9 9999-8888", QStringLiteral("Telefone/Contato: NÃO INFORMADO")}));
        vk::PixInfo account;
        account.name = QStringLiteral("BETO");
        // A bank account has no key of its own, so the label stands in both fields. The lines then
        // show bank, branch and account in place of key type and key.
        account.type = account.key = QStringLiteral("Conta bancaria");
        account.cpfCnpj = QStringLiteral("12345678909");
        account.bankName = QStringLiteral("Banco do Brasil");
        account.account = QStringLiteral("12345-6");
        QCOMPARE(vk::selectedPayeeDetailLines(account),
                 (QStringList{"Beneficiário: BETO", "Documento: 123.456.789-09", "Banco: Banco do Brasil",
                              QStringLiteral("Agência: -"), "Conta: 12345-6", "Telefone/Contato: -"}));
    }

    // A QR code needs a real key and a name. Each refused row breaks one of these conditions.
    void qr_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renders");
        QTest::newRow("phone key") << "Celular"
                                   << "41999998888"
                                   << "ANA" << true;
        // Here the key merely repeats its label, which means that the actual random key is not
        // known. A code made from that text could not be paid.
        QTest::newRow("random key") << "Chave aleatoria"
                                    << "Chave aleatoria"
                                    << "ANA" << false;
        QTest::newRow("account") << "Conta bancaria"
                                 << "Conta bancaria"
                                 << "ANA" << false;
        // Blanks count as empty, for the key here and for the name in the last row.
        QTest::newRow("blank key") << "E-mail"
                                   << "  "
                                   << "ANA" << false;
        QTest::newRow("blank name") << "E-mail"
                                    << "a@b.com"
                                    << " " << false;
    }
    void qr() {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, renders);
        vk::PixInfo info;
        info.type = type;
        info.key = key;
        info.name = name;
        QCOMPARE(vk::canRenderPixQr(info), renders);
    }

    // An amount goes into the code only when it is above zero and the first argument is false.
    // With true, even 150.5 is left out.
    void qrAmount() {
        QCOMPARE(vk::pixQrAmount(false, 150.5), std::optional<double>(150.5));
        QCOMPARE(vk::pixQrAmount(true, 150.5), std::optional<double>());
        QCOMPARE(vk::pixQrAmount(false, 0), std::optional<double>());
        QCOMPARE(vk::pixQrAmount(false, -3), std::optional<double>());
    }

    void offeredTypes_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("initialKey");
        // The document on file decides which document key is offered: a CPF brings CPF, a CNPJ
        // brings CNPJ, never both. That type is also preselected and its key filled in, already
        // formatted.
        QTest::newRow("CPF") << "123.456.789-09" << QStringList{"Celular", "CPF", "E-mail", "Chave aleatória"}
                             << "CPF"
                             << "123.456.789-09";
        QTest::newRow("CNPJ") << "11222333000181"
                              << QStringList{"Celular", "CNPJ", "E-mail", "Chave aleatória"} << "CNPJ"
                              << "11.222.333/0001-81";
        QTest::newRow("CNPJ with letters")
            << "12.abc.345/01de-35" << QStringList{"Celular", "CNPJ", "E-mail", "Chave aleatória"} << "CNPJ"
            << "12.ABC.345/01DE-35";
        // With no document the choice starts at "Celular" with an empty text, as there is nothing
        // to fill in.
        QTest::newRow("none") << "" << QStringList{"Celular", "E-mail", "Chave aleatória"} << "Celular"
                              << "";
        // The check digits for 123456789 are 09, so an ending of 00 is wrong. Such a document is
        // treated as if there were none.
        QTest::newRow("invalid CPF") << "12345678900" << QStringList{"Celular", "E-mail", "Chave aleatória"}
                                     << "Celular"
                                     << "";
    }
    void offeredTypes() {
        QFETCH(QString, document);
        QFETCH(QStringList, shown);
        QFETCH(QString, initial);
        QFETCH(QString, initialKey);
        const auto doc = vk::NewPixKeyDocument::of(document);
        QStringList found;
        // Only the displayed text is collected; the label beside it is what the other functions
        // take. The comparison is by position, so a changed order fails as well.
        for (const auto& [text, label] : vk::newPixKeyOfferedTypes(doc)) found << text;
        QCOMPARE(found, shown);
        QCOMPARE(vk::newPixKeyInitialType(doc), initial);
        QCOMPARE(vk::newPixKeyTextForType(doc, initial), initialKey);
    }

    // An empty message means that the key is accepted. The last column is looked at only then, so
    // refused rows leave it blank.
    void saveChecks_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("saved");
        // The punctuation differs from the document's, yet the key is accepted: the comparison
        // ignores it, and the bare digits are saved.
        QTest::newRow("CPF key") << "12345678909"
                                 << "CPF"
                                 << "123.456.789-09"
                                 << ""
                                 << "12345678909";
        // This number has correct check digits but belongs to another document, so being well
        // formed is not enough.
        QTest::newRow("CPF key of another") << "12345678909"
                                            << "CPF"
                                            << "529.982.247-25"
                                            << "A chave deve ser o documento do cadastro"
                                            << "";
        // With no CPF on file there is nothing to compare with, which gets its own message and not
        // the one about a different document.
        QTest::newRow("CPF without CPF") << ""
                                         << "CPF"
                                         << "529.982.247-25"
                                         << "Cadastro sem CPF para usar chave por CPF"
                                         << "";
        QTest::newRow("CNPJ without CNPJ") << "12345678909"
                                           << "CNPJ"
                                           << "11.222.333/0001-81"
                                           << "Cadastro sem CNPJ para usar chave por CNPJ"
                                           << "";
        // "(41) 9999" holds six digits once brackets and blank are taken out, while ten or eleven
        // are required.
        QTest::newRow("short phone") << ""
                                     << "Celular"
                                     << "(41) 9999"
                                     << QStringLiteral(
                                            "Celular deve ter DDD + número (10 ou "
                                            "11 dígitos)")
                                     << "";
        QTest::newRow("phone") << ""
                               << "Celular"
                               << "(41) 99999-8888"
                               << ""
                               << "41999998888";
        QTest::newRow("bad e-mail") << ""
                                    << "E-mail"
                                    << "ana@" << QStringLiteral("E-mail inválido") << "";
        // No text is asked for here, and the label itself is saved as the key. That is the value
        // the QR rows above refuse to draw.
        QTest::newRow("random key") << ""
                                    << "Chave aleatoria"
                                    << ""
                                    << ""
                                    << "Chave aleatoria";
    }
    void saveChecks() {
        QFETCH(QString, document);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, saved);
        const auto doc = vk::NewPixKeyDocument::of(document);
        QCOMPARE(vk::validateNewPixKey(doc, type, text).value_or(QString()), message);
        // The value to save is defined for a key that passed the check, so it is not asked for
        // after a message.
        if (message.isEmpty()) QCOMPARE(vk::newPixKeyValueToSave(type, text), saved);
    }

    // A new key changes who is paid where, so details tied to the old key must not stay on the
    // card next to it.
    void payeeAfterNewKey() {
        vk::PixInfo payee;
        payee.id = 5;
        payee.pixId = 51;
        payee.name = QStringLiteral("ANA");
        payee.phone = QStringLiteral("41999998888");
        payee.bankName = QStringLiteral("Itaú");
        payee.hasPhoto = true;
        const vk::PixInfo phone =
            vk::pixInfoWithNewKey(payee, QStringLiteral("Celular"), QStringLiteral("41988887777"));
        QCOMPARE(phone.key, QStringLiteral("(41) 9 8888-7777"));
        // The payee stays the same person, so id survives, while pixId, bank and photo belonged to
        // the previous key and are cleared.
        QCOMPARE(phone.id, std::optional<qint64>(5));
        QVERIFY(!phone.pixId && !phone.bankName && !phone.hasPhoto);
        // Ten digits are left bare here, although formatPixKeyForDisplay would show them as (41)
        // 3333-4444.
        QCOMPARE(vk::pixInfoWithNewKey(payee, QStringLiteral("Celular"), QStringLiteral("4133334444")).key,
                 QStringLiteral("4133334444"));
        // Switching to the bank account goes the other way: the bank's name is kept, as the card
        // now needs it, while pixId and photo are dropped.
        const vk::PixInfo account = vk::bankAccountCopyForSwitch(payee);
        QCOMPARE(account.type, QStringLiteral("Conta bancaria"));
        QCOMPARE(account.key, QStringLiteral("Conta bancaria"));
        QCOMPARE(account.bankName, payee.bankName);
        QVERIFY(!account.pixId && !account.hasPhoto);
    }
};

// Registers the class with the test runner; as before, the moc code must follow in this same
// source.
VK_TEST_CLASS(SelectedPayeeCardRulesTest)
#include "test_selected_payee_card_rules.moc"
