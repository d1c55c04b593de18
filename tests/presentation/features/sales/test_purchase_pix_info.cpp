/*
 * Pins down the functions that turn server records into a PixInfo payee, and those that mask,
 * validate, normalise, label and search its fields. Records go in as JSON text; the resulting
 * payee is mostly flattened to one line of text, so a table row can state the expected outcome.
 * The later tables feed plain strings to the masks and key rules, then whole saved rows to the
 * matching and merging functions. The tests share no state and can run in any order.
 */
#include "presentation/features/sales/utils/purchase_pix_info.h"
#include "support/test_registry.h"
#include "utils/payment_beneficiary_rules.h"

#include <QTest>

using namespace vk;

namespace test_purchase_pix_info_detail {

// Takes the literal as UTF-8 bytes, so accented names in the raw strings reach the parser as they
// would from the server.
JsonObject json(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

// "type|key|id|pixId" of a record, or "none".
QString brief(const std::optional<PixInfo>& info) {
    // The name is not part of the text, so a test that cares about it compares it separately, as
    // savedMap does. A "-" marks an unset id and keeps it distinct from an id of 0; two bars in a
    // row mean an empty key.
    if (!info) return QStringLiteral("none");
    auto num = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    return info->type + QLatin1Char('|') + info->key + QLatin1Char('|') + num(info->id) + QLatin1Char('|') +
           num(info->pixId);
}

}  // namespace test_purchase_pix_info_detail

// Qt Test pairs a slot with its table by name alone: sources for a slot come from the slot with
// the same name plus "_data". Rename both together, or the test runs without its rows and QFETCH
// fails.
class PurchasePixInfoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void createdUserPayloadSource_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty record") << "{}"
                                      << "none";
        // Main key, main account and key list are all present. The result takes its pixId 3 from
        // the main key, while 7 is the person's own id.
        QTest::newRow("main key wins over everything")
            << R"({"id":7,"nome_completo":"ana","pix_principal":{"id":3,"chave_pix":"ana@x.com","tipo_chave_pix":"email"},
                  "conta_principal":{"agencia":"1234","conta":"55"},"pix":[{"id":4,"chave_pix":"x","tipo_chave_pix":"aleatoria"}]})"
            << "E-mail|ana@x.com|7|3";
        // A main key object with empty text counts as no key. For an account the type label is
        // repeated as the key, and pixId stays unset because no key was chosen.
        QTest::newRow("empty main key falls to main account")
            << R"({"id":7,"nome_completo":"ana","pix_principal":{"chave_pix":""},"conta_principal":{"agencia":"30571","conta":"90817"}})"
            << "Conta bancaria|Conta bancaria|7|-";
        // The principal flag beats list order, so k2 is taken although k1 comes first. The
        // person's id arrives as the text "8" and is read as a number.
        QTest::newRow("list: principal item") << R"({"id":"8","nome_completo":"b","pix":[
                  {"id":1,"chave_pix":"k1","tipo_chave_pix":"aleatoria"},
                  {"id":2,"chave_pix":"k2","tipo_chave_pix":"aleatoria","principal":true}]})"
                                              << "Chave aleatoria|k2|8|2";
        // With no item flagged, position decides. The 11-character phone key also gets its mask
        // here: 41999998888 becomes (41) 9 9999-8888.
        QTest::newRow("list without principal: the first")
            << R"({"id":8,"nome_completo":"b","pix":[{"id":1,"chave_pix":"41999998888","tipo_chave_pix":"telefone"},
                  {"id":2,"chave_pix":"k2","tipo_chave_pix":"aleatoria"}]})"
            << "Celular|(41) 9 9999-8888|8|1";
        // The number and the string in the list are not objects. They must neither be taken as
        // keys nor stop the search from reaching the accounts.
        QTest::newRow("non-map items passed over to the accounts")
            << R"({"id":8,"nome_completo":"b","pix":[1,"x"],"contas":[{"agencia":"1","conta":"2"}]})"
            << "Conta bancaria|Conta bancaria|8|-";
        // The record has no id of its own, so the owner's id is taken from the key's usuario_id.
        // The key's own id 5 still goes to pixId; the two must not be swapped.
        QTest::newRow("id from the key's usuario_id")
            << R"({"nome_completo":"b","pix_principal":{"id":5,"usuario_id":"12","chave_pix":"12345678909","tipo_chave_pix":"cpf"}})"
            << "CPF|12345678909|12|5";
        // Text that is not a number leaves the id unset instead of giving 0, and the key is still
        // usable.
        QTest::newRow("id that is text, not a number")
            << R"({"id":"abc","nome_completo":"b","pix_principal":{"id":5,"chave_pix":"k","tipo_chave_pix":"aleatoria"}})"
            << "Chave aleatoria|k|-|5";
        // Here the key sits directly on the record. The type "outro" is not a known one, and the
        // at sign in the key makes it an e-mail.
        QTest::newRow("saved reading of the record itself")
            << R"({"id":9,"nome_completo":"c","chave_pix":"c@x.com","tipo_chave_pix":"outro"})"
            << "E-mail|c@x.com|9|-";
        // A contact phone is not a payment key, so it does not make a payee by itself.
        QTest::newRow("nothing to pay with") << R"({"id":9,"nome_completo":"c","telefone":"41999"})"
                                             << "none";
        // Stored phone keys are masked at exactly eleven characters. Ten stay as they are here,
        // although applyPhoneMask could format them.
        QTest::newRow("ten-character phone key left as stored")
            << R"({"id":1,"nome_completo":"c","pix_principal":{"chave_pix":"4133334444","tipo_chave_pix":"celular"}})"
            << "Celular|4133334444|1|-";
        // The length test counts characters, not digits: "41-99998888" has eleven, so it is cut by
        // position and the hyphen lands where the ninth digit would be.
        QTest::newRow("eleven characters with punctuation masked as they are")
            << R"({"id":1,"nome_completo":"c","pix_principal":{"chave_pix":"41-99998888","tipo_chave_pix":"phone"}})"
            << "Celular|(41) - 9999-8888|1|-";
    }
    void createdUserPayloadSource() {
        QFETCH(QString, payload);
        QFETCH(QString, expected);
        const auto info = pixInfoFromCreatedUserPayload(JsonObject::parse(payload.toUtf8()));
        QCOMPARE(test_purchase_pix_info_detail::brief(info), expected);
    }

    // Covers the fields brief() leaves out: the name is upper-cased with its runs of blanks
    // collapsed, and the phone is trimmed.
    void payeeFieldsOfAKey() {
        const auto info = pixInfoFromCreatedUserPayload(test_purchase_pix_info_detail::json(
            R"({"id":7,"nome_completo":"  maria   da silva ","telefone":" 41999998888 ","cpf_cnpj":"",
                "tem_foto":"1","pix_principal":{"chave_pix":"m@x.com","tipo_chave_pix":"email"}})"));
        QVERIFY(info);
        QCOMPARE(info->name, QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(info->phone, std::optional<QString>(QStringLiteral("41999998888")));
        // An empty text in the record becomes an unset field, so callers can test presence without
        // also testing for blanks.
        QVERIFY(!info->cpfCnpj);
        // The flag "1" is enough to report a photo even when the record has no address to load it
        // from.
        QVERIFY(info->hasPhoto);
        QVERIFY(!info->photoUrl);
        QVERIFY(!info->bankName && !info->agency);
    }

    // The person and the account come as two objects. The account number is put into the standard
    // shape whatever its separator was: "9081.7" comes out as "9081-7", with the hyphen before the
    // last digit.
    void accountFields() {
        const auto info = pixInfoFromUsuarioPrincipalConta(
            test_purchase_pix_info_detail::json(R"({"id":3,"nome_completo":"x","foto_url":" /f.jpg "})"),
            test_purchase_pix_info_detail::json(
                R"({"agencia":"3057-1","conta":"9081.7","banco_nome":"Banco do Brasil","banco_codigo":"001","tipo_conta":"poupanca"})"));
        QVERIFY(info);
        QCOMPARE(info->agency, std::optional<QString>(QStringLiteral("3057-1")));
        QCOMPARE(info->account, std::optional<QString>(QStringLiteral("9081-7")));
        QCOMPARE(info->bankName, std::optional<QString>(QStringLiteral("Banco do Brasil")));
        QCOMPARE(info->bankCode, std::optional<QString>(QStringLiteral("001")));
        QCOMPARE(info->accountType, std::optional<QString>(QStringLiteral("poupanca")));
        // Here the record has no tem_foto; the trimmed address alone turns hasPhoto on.
        QVERIFY(info->hasPhoto);
        QCOMPARE(info->photoUrl, std::optional<QString>(QStringLiteral("/f.jpg")));
        // A bank name without agency and account number, on an empty person, gives no payee.
        QVERIFY(!pixInfoFromUsuarioPrincipalConta(
            JsonObject(), test_purchase_pix_info_detail::json(R"({"banco_nome":"x"})")));
    }

    void savedMap_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("name");
        // An explicit PIX kind demands a key. The complete bank fields do not turn the record into
        // an account.
        QTest::newRow("pix kind with full bank fields but no key")
            << R"({"tipo_pagamento":"PIX","banco_codigo":"1","agencia":"1","conta":"12"})"
            << "none"
            << "";
        // Without a kind, the fields decide: bank code, agency and account together make it an
        // account. The name stays "Zé" as stored, whereas the created-user path upper-cases it.
        QTest::newRow("empty kind with full bank fields is an account")
            << R"({"id":4,"banco_codigo":"1","agencia":"1","conta":"12","nome_pix":"Zé"})"
            << "Conta bancaria|Conta bancaria|4|-"
            << "Zé";
        // One of the three bank fields is missing, so the key is used instead. With no name in the
        // record, the type label stands in for it.
        QTest::newRow("empty kind, bank code missing, key present")
            << R"({"agencia":"1","conta":"12","chave_pix":"k","tipo_chave_pix":"aleatoria"})"
            << "Chave aleatoria|k|-|-"
            << "Chave aleatoria";
        // The kind alone is trusted as saying "account", even with no bank field to back it.
        QTest::newRow("banco kind without fields") << R"({"tipo_pagamento":"banco"})"
                                                   << "Conta bancaria|Conta bancaria|-|-"
                                                   << "Conta bancaria";
        // mapPixTypeFromApi on its own turns "xyz" into Celular, so the key's text has to be
        // looked at before that default applies.
        QTest::newRow("unknown type with at sign is e-mail")
            << R"({"chave_pix":"a@b","tipo_chave_pix":"xyz","beneficiario":"Bene"})"
            << "E-mail|a@b|-|-"
            << "Bene";
        QTest::newRow("phone key masked") << R"({"chave_pix":"11987654321","tipo_chave_pix":"telefone"})"
                                          << "Celular|(11) 9 8765-4321|-|-"
                                          << "Celular";
        // nome_fornecedor is preferred to nome when both are there, and neither its case nor its
        // spacing is changed.
        QTest::newRow("name precedence, as stored")
            << R"({"chave_pix":"k","tipo_chave_pix":"aleatoria","nome":"d","nome_fornecedor":"fornecedor b"})"
            << "Chave aleatoria|k|-|-"
            << "fornecedor b";
        QTest::newRow("empty map") << "{}"
                                   << "none"
                                   << "";
    }
    void savedMap() {
        QFETCH(QString, map);
        QFETCH(QString, expected);
        QFETCH(QString, name);
        const auto info = pixInfoFromSavedMap(JsonObject::parse(map.toUtf8()));
        QCOMPARE(test_purchase_pix_info_detail::brief(info), expected);
        // Rows that expect "none" have no record to read a name from, so their name column is not
        // compared.
        if (info) QCOMPARE(info->name, name);
    }

    // Choosing the key must not discard the bank details saved beside it. They are masked on the
    // way: agency 30571 becomes 3057-1, while a one-digit account has nothing to split.
    void savedMapKeepsBankFieldsOnAKey() {
        const auto info = pixInfoFromSavedMap(test_purchase_pix_info_detail::json(
            R"({"tipo_pagamento":"pix","chave_pix":"k","tipo_chave_pix":"aleatoria","banco_nome":"Caixa","agencia":"30571","conta":"7"})"));
        QVERIFY(info);
        QCOMPARE(info->bankName, std::optional<QString>(QStringLiteral("Caixa")));
        QCOMPARE(info->agency, std::optional<QString>(QStringLiteral("3057-1")));
        QCOMPARE(info->account, std::optional<QString>(QStringLiteral("7")));
        QVERIFY(!pixInfoFromSavedMap(std::nullopt));
    }

    void searchSummary_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expected");
        // A row without a visible name could not be recognised in a result list, so it is dropped
        // even though it has a key.
        QTest::newRow("blank name left out") << R"({"id":1,"nome_completo":"  ","chaves_pix":"k"})"
                                             << "none";
        // With both instruments the summary picks neither: it carries the combined label, an empty
        // key and no pixId. pixInfoLacksPaymentInstrument therefore has to recognise this label.
        QTest::newRow("both main key and account")
            << R"({"id":1,"nome_completo":"a","pix_principal":{"chave_pix":"k"},"conta_principal":{"agencia":"1","conta":"2"}})"
            << "PIX e conta bancária||1|-";
        QTest::newRow("main key only")
            << R"({"id":1,"nome_completo":"a","pix_principal":{"id":9,"chave_pix":"12345678909","tipo_chave_pix":"cpf"}})"
            << "CPF|12345678909|1|9";
        // A main key that is present but empty drops the row, unlike an empty chaves_pix further
        // down, which keeps the row with a "no key" label.
        QTest::newRow("main key unreadable left out")
            << R"({"id":1,"nome_completo":"a","pix_principal":{"chave_pix":""}})"
            << "none";
        QTest::newRow("main account only")
            << R"({"id":1,"nome_completo":"a","conta_principal":{"agencia":"1","conta":"22"}})"
            << "Conta bancaria|Conta bancaria|1|-";
        // chaves_pix is one comma-separated text. Its first item is trimmed and reduced to digits
        // before the mask, so differently typed phones show alike.
        QTest::newRow("key list, first item, phone digits masked")
            << R"({"id":2,"nome_completo":"a","chaves_pix":" (41) 99999-8888 , x@y.com"})"
            << "Celular|(41) 9 9999-8888|2|-";
        // The list text gives no key type, so the label is Celular here too; the key itself is
        // shown unmasked because it is not a phone number.
        QTest::newRow("key list with a text key")
            << R"({"id":2,"nome_completo":"a","chaves_pix":"a@b.com,k"})"
            << "Celular|a@b.com|2|-";
        // The row stays in the results with a label that pixInfoLacksPaymentInstrument reports as
        // lacking an instrument.
        QTest::newRow("no key at all") << R"({"id":2,"nome_completo":"a","chaves_pix":""})"
                                       << "Sem chave definida||2|-";
    }
    void searchSummary() {
        QFETCH(QString, row);
        QFETCH(QString, expected);
        QCOMPARE(test_purchase_pix_info_detail::brief(
                     usuarioPagamentoSearchSummary(JsonObject::parse(row.toUtf8()))),
                 expected);
    }

    // Either sign is enough: a flag that reads as true after trimming and ignoring case, or an
    // address that is not blank. Hence a false flag with "/a" still gives true, while "0" with
    // blanks gives false.
    void photoRules_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("hasPhoto");
        QTest::newRow("boolean true") << R"({"tem_foto":true})" << true;
        QTest::newRow("text TRUE") << R"({"tem_foto":" TRUE "})" << true;
        QTest::newRow("number 1") << R"({"tem_foto":1})" << true;
        QTest::newRow("false but an address") << R"({"tem_foto":false,"foto_url":"/a"})" << true;
        QTest::newRow("blank address") << R"({"tem_foto":"0","foto_url":"  "})" << false;
        QTest::newRow("nothing") << "{}" << false;
    }
    void photoRules() {
        QFETCH(QString, record);
        QFETCH(bool, hasPhoto);
        QCOMPARE(temFotoUsuarioPagamento(JsonObject::parse(record.toUtf8())), hasPhoto);
    }

    void typeFromApi_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("label");
        // Empty and unknown values share the default label with the real phone spellings. Input is
        // trimmed and its case ignored, as " phone " and "TELEFONE" show.
        const QStringList celular = {"celular", "TELEFONE", " phone ", "", "xyz"};
        for (const QString& v : celular) QTest::newRow(qPrintable("celular " + v)) << v << "Celular";
        QTest::newRow("cpf") << "CPF"
                             << "CPF";
        QTest::newRow("cnpj") << "cnpj"
                              << "CNPJ";
        for (const QString& v : {QStringLiteral("e-mail"), QStringLiteral("email"), QStringLiteral("e_mail"),
                                 QStringLiteral("mail"), QStringLiteral("gmail")})
            QTest::newRow(qPrintable("email " + v)) << v << "E-mail";
        QTest::newRow("aleatoria") << "aleatoria"
                                   << "Chave aleatoria";
        QTest::newRow("chave aleatoria") << "Chave Aleatoria"
                                         << "Chave aleatoria";
        QTest::newRow("conta") << "conta"
                               << "Conta bancaria";
        QTest::newRow("conta bancaria") << "conta bancaria"
                                        << "Conta bancaria";
    }
    void typeFromApi() {
        QFETCH(QString, api);
        QFETCH(QString, label);
        QCOMPARE(mapPixTypeFromApi(api), label);
        // Does not depend on the row: an absent value gets the same default as an empty one.
        QCOMPARE(mapPixTypeFromApi(std::nullopt), QStringLiteral("Celular"));
    }

    // Labels and server values are both accepted as input. Server values may differ in case or
    // have blanks around them; whatever is not recognised becomes "telefone". The trip is not
    // symmetric: "celular" from the server is sent back as "telefone".
    void typeToApi_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("api");
        QTest::newRow("Celular") << "Celular"
                                 << "telefone";
        QTest::newRow("CPF") << "CPF"
                             << "cpf";
        QTest::newRow("CNPJ") << "CNPJ"
                              << "cnpj";
        QTest::newRow("E-mail") << "E-mail"
                                << "email";
        QTest::newRow("aleatoria") << "Chave aleatoria"
                                   << "aleatoria";
        QTest::newRow("conta") << "Conta bancaria"
                               << "conta";
        QTest::newRow("server value in capitals") << " TELEFONE "
                                                  << "telefone";
        QTest::newRow("server value email") << "EMAIL"
                                            << "email";
        QTest::newRow("empty") << ""
                               << "telefone";
        QTest::newRow("lower-case label is not a label") << "celular"
                                                         << "telefone";
        // The combined label names two instruments and has no server value of its own, so it takes
        // the default.
        QTest::newRow("combined") << "PIX e conta bancária"
                                  << "telefone";
    }
    void typeToApi() {
        QFETCH(QString, label);
        QFETCH(QString, api);
        QCOMPARE(purchaseMapPixTypeToApi(label), api);
    }

    // These masks only insert separators and must cope with half-typed input, since the text is
    // reformatted while it grows. They do not limit the length; the formatters tested further down
    // do that.
    void masks_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("phone empty") << "phone"
                                     << ""
                                     << "";
        QTest::newRow("phone 1") << "phone"
                                 << "4"
                                 << "(4";
        QTest::newRow("phone 2") << "phone"
                                 << "41"
                                 << "(41";
        // The third digit closes the area code. Closing it at two digits would show a bracket
        // before the user has gone past the code.
        QTest::newRow("phone 3") << "phone"
                                 << "419"
                                 << "(41) 9";
        QTest::newRow("phone 6") << "phone"
                                 << "419999"
                                 << "(41) 9999";
        QTest::newRow("phone 7") << "phone"
                                 << "4199998"
                                 << "(41) 9999-8";
        // Up to ten digits the number is read as a landline, four and four. The eleventh digit
        // changes the grouping, moving the first 9 out on its own as in the next row.
        QTest::newRow("phone 10") << "phone"
                                  << "4133334444"
                                  << "(41) 3333-4444";
        QTest::newRow("phone 11") << "phone"
                                  << "41999998888"
                                  << "(41) 9 9999-8888";
        // Thirteen digits go in and thirteen come out: 55, then 4, then 1999, with the remaining
        // 998888 left after the hyphen.
        QTest::newRow("phone 14") << "phone"
                                  << "55419999988"
                                     "88"
                                  << "(55) 4 1999-998888";
        QTest::newRow("cpf 3") << "cpf"
                               << "123"
                               << "123";
        QTest::newRow("cpf 4") << "cpf"
                               << "1234"
                               << "123.4";
        QTest::newRow("cpf 7") << "cpf"
                               << "1234567"
                               << "123.456.7";
        QTest::newRow("cpf 10") << "cpf"
                                << "1234567890"
                                << "123.456.789-0";
        QTest::newRow("cpf 11") << "cpf"
                                << "12345678909"
                                << "123.456.789-09";
        // The digits beyond the eleventh stay visible at the end, so overlong stored data is not
        // silently shortened.
        QTest::newRow("cpf 12 not cut") << "cpf"
                                        << "123456789091"
                                        << "123.456.789-091";
        // Letters are allowed in a CNPJ and are upper-cased; the separators go by position,
        // whatever the characters are.
        QTest::newRow("cnpj") << "cnpj"
                              << "12abc34501de35"
                              << "12.ABC.345/01DE-35";
        QTest::newRow("agency empty") << "agency"
                                      << ""
                                      << "";
        QTest::newRow("agency 4") << "agency"
                                  << "3057"
                                  << "3057";
        // The fifth digit is set off by the hyphen. With four digits there is none, so no dangling
        // hyphen is shown.
        QTest::newRow("agency 5") << "agency"
                                  << "30571"
                                  << "3057-1";
        QTest::newRow("account 1") << "account"
                                   << "7"
                                   << "7";
        // The hyphen goes before the last digit however long the number is, so it moves as digits
        // are added. One digit alone stays bare.
        QTest::newRow("account 5") << "account"
                                   << "90817"
                                   << "9081-7";
        QTest::newRow("account empty") << "account"
                                       << ""
                                       << "";
    }
    void masks() {
        QFETCH(QString, mask);
        QFETCH(QString, in);
        QFETCH(QString, out);
        // A row with a misspelt mask name leaves this empty, which fails against its expected text
        // unless that is empty as well.
        QString got;
        if (mask == "phone") got = applyPhoneMask(in);
        if (mask == "cpf") got = applyCpfMask(in);
        if (mask == "cnpj") got = applyCnpjMask(in);
        if (mask == "agency") got = applyAgencyMask(in);
        if (mask == "account") got = applyAccountMask(in);
        QCOMPARE(got, out);
    }

    // A formatter drops characters the field does not take, then cuts to the maximum, then masks.
    // The order matters: in "123.456.789-0912" the dots must not use up places, so the cut leaves
    // 12345678909.
    void maskFormatter_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone cut at 11") << "phone"
                                         << "4199999888877"
                                         << "(41) 9 9999-8888";
        QTest::newRow("phone letters dropped") << "phone"
                                               << "41a9b"
                                               << "(41) 9";
        QTest::newRow("phone nothing left") << "phone"
                                            << "abc"
                                            << "";
        QTest::newRow("cpf cut at 11") << "cpf"
                                       << "123.456.789-0912"
                                       << "123.456.789-09";
        QTest::newRow("cnpj upper case, cut at 14") << "cnpj"
                                                    << "12abc34501de35ZZ"
                                                    << "12.ABC.345/01DE-35";
        QTest::newRow("agency cut at 5") << "agency"
                                         << "1234567"
                                         << "1234-5";
        // Fourteen digits are cut to 1234567890123 before masking, so the digit after the hyphen
        // is the 3 and not the last one typed.
        QTest::newRow("account cut at 13") << "account"
                                           << "12345678901234"
                                           << "123456789012-3";
    }
    void maskFormatter() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        MaskFormatter f;
        if (field == "phone") f = phoneMaskFormatter();
        if (field == "cpf") f = cpfMaskFormatter();
        if (field == "cnpj") f = cnpjMaskFormatter();
        if (field == "agency") f = agencyMaskFormatter();
        if (field == "account") f = accountMaskFormatter();
        QCOMPARE(f.formatEditUpdate(typed), shown);
    }

    void lacksInstrument_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("agency");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("lacks");
        // No key, agency or account is filled in, yet nothing is lacking: the summary for such a
        // row leaves them empty on purpose, and the label says both exist.
        QTest::newRow("combined") << "PIX e conta bancária"
                                  << ""
                                  << ""
                                  << "" << false;
        QTest::newRow("combined other case") << " pix e conta BANCÁRIA "
                                             << ""
                                             << ""
                                             << "" << false;
        QTest::newRow("account complete") << "Conta bancaria"
                                          << "Conta bancaria"
                                          << "1234"
                                          << "5-6" << false;
        // An agency of blanks counts as missing. An account needs both parts, since neither
        // identifies it alone.
        QTest::newRow("account without agency") << "Conta bancaria"
                                                << "Conta bancaria"
                                                << " "
                                                << "5-6" << true;
        QTest::newRow("no key defined") << "Sem chave definida"
                                        << ""
                                        << ""
                                        << "" << true;
        // The type text decides here; the key "x" does not rescue it.
        QTest::newRow("sem chave in the text") << "sem chave"
                                               << "x"
                                               << ""
                                               << "" << true;
        QTest::newRow("empty type") << ""
                                    << "x"
                                    << ""
                                    << "" << true;
        // A random key may be left empty and still pass, which agrees with validatePixKey
        // accepting an empty one.
        QTest::newRow("random key without key") << "Chave aleatoria"
                                                << ""
                                                << ""
                                                << "" << false;
        QTest::newRow("phone without key") << "Celular"
                                           << " "
                                           << ""
                                           << "" << true;
        QTest::newRow("phone with key") << "Celular"
                                        << "(41) 9"
                                        << ""
                                        << "" << false;
    }
    void lacksInstrument() {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, agency);
        QFETCH(QString, account);
        QFETCH(bool, lacks);
        PixInfo info;
        info.type = type;
        info.key = key;
        // Empty columns leave the field unset, while the single blank in the table is stored. Both
        // forms of "missing" are thus covered.
        if (!agency.isEmpty()) info.agency = agency;
        if (!account.isEmpty()) info.account = account;
        QCOMPARE(pixInfoLacksPaymentInstrument(info), lacks);
    }

    void labelsAndPredicates() {
        PixInfo info;
        info.name = QStringLiteral("ANA");
        info.type = QStringLiteral("Celular");
        info.key = QStringLiteral("(41) 9 9999-8888");
        QCOMPARE(pixSummaryLabel(info), QStringLiteral("ANA · Celular: (41) 9 9999-8888"));
        info.type = QStringLiteral("Chave aleatoria");
        // A random key is summed up by its label alone: the name and the key, both still set here,
        // are left out.
        QCOMPARE(pixSummaryLabel(info), QStringLiteral("Chave aleatoria"));
        QVERIFY(isPixKeyTypeWithoutQr(QStringLiteral("Conta bancaria")));
        // These predicates compare the exact label, so server text has to go through
        // mapPixTypeFromApi first.
        QVERIFY(!isPixKeyTypeWithoutQr(QStringLiteral("conta bancaria")));
        QVERIFY(isBankAccountPixType(QStringLiteral("Conta bancaria")));
        QVERIFY(!pixInfoTemFoto(info));
        // hasPhoto is still false; the address is what changes the answer.
        info.photoUrl = QStringLiteral(" /x ");
        QVERIFY(pixInfoTemFoto(info));
    }

    // An empty message column means the key is valid, because the test turns "no message" into an
    // empty string.
    void validateKey_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("without QR always valid") << "Conta bancaria"
                                                 << ""
                                                 << "";
        QTest::newRow("random empty valid") << "Chave aleatoria"
                                            << ""
                                            << "";
        QTest::newRow("empty") << "Celular"
                               << "  "
                               << "Informe a chave PIX";
        QTest::newRow("phone 9 digits") << "Celular"
                                        << "419999888"
                                        << "Celular deve ter DDD + número (10 ou 11 dígitos)";
        QTest::newRow("phone 12 digits") << "Celular"
                                         << "419999988881"
                                         << "Celular deve ter DDD + número (10 ou 11 dígitos)";
        // Punctuation is ignored when counting, so a masked key can be validated as it is shown,
        // without unmasking it first.
        QTest::newRow("phone masked 11") << "Celular"
                                         << "(41) 9 9999-8888"
                                         << "";
        QTest::newRow("cpf 10") << "CPF"
                                << "123.456.789-0"
                                << "CPF deve ter 11 dígitos";
        QTest::newRow("cpf 11") << "CPF"
                                << "123.456.789-09"
                                << "";
        QTest::newRow("cnpj letters valid") << "CNPJ"
                                            << "12.ABC.345/01DE-35"
                                            << "";
        // With the next row this shows that check digits are verified, not just the length. For
        // 112223330001 the weighted sums are 102 and 120; their remainders by 11 are 3 and 10,
        // giving 8 and 1, so 81 passes and 82 does not.
        QTest::newRow("cnpj numeric masked") << "CNPJ"
                                             << "11.222.333/0001-81"
                                             << "";
        QTest::newRow("cnpj wrong") << "CNPJ"
                                    << "11.222.333/0001-82"
                                    << "CNPJ deve ter 14 caracteres válidos";
        QTest::newRow("email without at") << "E-mail"
                                          << "ana.x.com"
                                          << "E-mail inválido";
        // An at sign is not enough; "ana@x" fails for want of a dot.
        QTest::newRow("email without dot") << "E-mail"
                                           << "ana@x"
                                           << "E-mail inválido";
        QTest::newRow("email ok") << "E-mail"
                                  << "ana@x.com"
                                  << "";
    }
    void validateKey() {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, message);
        QCOMPARE(validatePixKey(key, type).value_or(QString()), message);
    }

    // The normal form is the bare key without its mask. Each type has its own rule, so the label
    // has to match the key.
    void normalizeKey_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("normal");
        QTest::newRow("phone") << "Celular"
                               << " (41) 9 9999-8888 "
                               << "41999998888";
        // Separators go and case is raised, but letters must survive: a digits-only rule would
        // turn this CNPJ into a different, shorter one.
        QTest::newRow("cnpj keeps its letters") << "CNPJ"
                                                << "12.abc.345/01DE-35"
                                                << "12ABC34501DE35";
        QTest::newRow("cnpj of digits") << "CNPJ"
                                        << " 11.222.333/0001-81 "
                                        << "11222333000181";
        QTest::newRow("email lower") << "E-mail"
                                     << " Ana@X.com "
                                     << "ana@x.com";
        // Case is kept and just the outer blanks are removed, because nothing says that two random
        // texts differing in case are the same key.
        QTest::newRow("random as trimmed") << "Chave aleatoria"
                                           << " AbC "
                                           << "AbC";
    }
    void normalizeKey() {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, normal);
        QCOMPARE(normalizePixKeyForType(key, type), normal);
    }

    void keyConfig() {
        QCOMPARE(pixKeyConfig(QStringLiteral("Celular")).hint, QStringLiteral("(41) 9 9999-9999"));
        // The limit counts characters before masking, so it is 11 although the masked hint is 16
        // characters long.
        QCOMPARE(pixKeyConfig(QStringLiteral("Celular")).formatter->maxLength, 11);
        QCOMPARE(pixKeyConfig(QStringLiteral("CNPJ")).formatter->maxLength, 14);
        QVERIFY(pixKeyConfig(QStringLiteral("CNPJ")).formatter->alphanumeric);
        // Some types have no formatter, so callers must test for one before using it.
        QVERIFY(!pixKeyConfig(QStringLiteral("E-mail")).formatter);
        QCOMPARE(pixKeyConfig(QStringLiteral("Conta bancaria")).hint,
                 QStringLiteral("Sem chave digitada (nao gera QR)"));
        QCOMPARE(pixKeyConfig(QStringLiteral("Chave aleatoria")).keyboard, PixKeyboard::text);
    }

    // Three forms of the same text for searching: words without accents, case or extra blanks; the
    // same with separators removed as well; and digits alone, where "7a" keeps its 7.
    void searchNormalisers() {
        QCOMPARE(normalizeSearchText(QStringLiteral("  AÇOUGUE   Central Ñ ")),
                 QStringLiteral("acougue central n"));
        QCOMPARE(normalizeSearchCompact(QStringLiteral("Açougue-Central 12")),
                 QStringLiteral("acouguecentral12"));
        QCOMPARE(normalizeSearchDigits(QStringLiteral("123.456-7a")), QStringLiteral("1234567"));
    }

    void savedRowMatch_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("match");
        const QString acougue =
            R"({"nome_completo":"Açougue Central","cpf_cnpj":"12345678909","agencia":"3057-1","telefone":"41999998888"})";
        // A query of blanks filters nothing out, so clearing the search box shows the saved rows
        // again.
        QTest::newRow("empty query") << acougue << "  " << true;
        QTest::newRow("without accents in capitals") << acougue << "ACOUGUE" << true;
        // The stored name has a blank that the query lacks; the compact form of both makes them
        // meet.
        QTest::newRow("compact across the blank") << acougue << "acouguecentral" << true;
        QTest::newRow("cpf typed with dots") << acougue << "123.456.789-09" << true;
        QTest::newRow("agency's first four digits") << acougue << "3057" << true;
        // The query shrinks to 4199999, which begins the stored 41999998888. Comparing the texts
        // as typed would fail on the brackets and the blank.
        QTest::newRow("phone digits") << acougue << "(41) 99999" << true;
        QTest::newRow("no match") << acougue << "ferro" << false;
        QTest::newRow("contato_pix when no telefone") << R"({"nome":"x","contato_pix":"41988887777"})"
                                                      << "88887777" << true;
        // contato_pix stands in for a missing telefone; it is not searched in addition. The "1"
        // here is enough to hide it.
        QTest::newRow("contato_pix ignored with telefone")
            << R"({"nome":"x","telefone":"1","contato_pix":"41988887777"})"
            << "88887777" << false;
        // The name holds two 4s with a letter between them. Joining the digits of a name would
        // produce false hits, so just number fields are compared that way.
        QTest::newRow("digits of the name not used") << R"({"nome":"a4b4"})"
                                                     << "44" << false;
        QTest::newRow("bank name text") << R"({"nome":"x","banco_nome":"Itaú Unibanco"})"
                                        << "itau" << true;
    }
    void savedRowMatch() {
        QFETCH(QString, row);
        QFETCH(QString, query);
        QFETCH(bool, match);
        QCOMPARE(pixSavedRowMatchesQuery(JsonObject::parse(row.toUtf8()), query), match);
    }

    void mergeAndIdentity() {
        using test_purchase_pix_info_detail::json;
        // Rows are matched by identity, within a list and across both. The second "id 1" replaces
        // the first in its place, giving a2, and a3 from the other list does not displace it even
        // though its id is the text "1".
        const QList<JsonObject> first = {json(R"({"id":1,"nome":"a"})"),
                                         json(R"({"nome":"b","cpf_cnpj":"1.2"})"),
                                         json(R"({"id":1,"nome":"a2"})")};
        const QList<JsonObject> second = {
            json(R"({"id":"1","nome":"a3"})"), json(R"({"nome":"B","cpf_cnpj":"12"})"),
            json(R"({"id":3,"nome":"c"})"), json(R"({"nome":"b","cpf_cnpj":"12"})")};
        const QList<JsonObject> merged = mergeSavedRows(first, second);
        QStringList names;
        for (const JsonObject& r : merged) names << r.text("nome");
        // The repeated id replaces in place; "B" differs from "b" only in case and is the same row.
        QCOMPARE(names, (QStringList{"a2", "b", "c"}));
        // An id, once trimmed, is the whole identity. Rows with the same id therefore merge even
        // when their names differ.
        QCOMPARE(savedRowIdentity(json(R"({"id":" 7 "})")), QStringLiteral("id:7"));
        // Without an id, the identity joins name, document, key, bank, agency and account in
        // reduced form. Case, accents and punctuation disappear ("A@b" gives "ab", "30-5" gives
        // 305), so retyped copies of one payee coincide.
        QCOMPARE(
            savedRowIdentity(json(
                R"({"nome_pix":"Zé Ltda","cpf_cnpj":"1.2","chave_pix":"A@b","banco_nome":"Itaú","agencia":"30-5","conta":"9-1"})")),
            QStringLiteral("f:zeltda|12|ab|itau|305|91"));
    }

    void combinedRows() {
        using test_purchase_pix_info_detail::json;
        // The stray hyphens do not matter: "1-" and "-2" still contain a digit each, so agency and
        // account count as filled.
        const JsonObject both = json(
            R"({"id":"5","nome_pix":"x","chave_pix":"k","banco_codigo":"1","agencia":"1-","conta":"-2","telefone":" "})");
        QVERIFY(savedRowHasPixAndBank(both));
        const auto info = savedRowCombinedPaymentSummary(both);
        QVERIFY(info);
        QCOMPARE(info->type, QStringLiteral("PIX e conta bancária"));
        QCOMPARE(info->id, std::optional<qint64>(5));
        QVERIFY(!info->phone);
        // An agency of "a" leaves no digits, so the bank half is incomplete and the row offers the
        // key alone.
        QVERIFY(!savedRowHasPixAndBank(
            json(R"({"chave_pix":"k","banco_codigo":"1","agencia":"a","conta":"2"})")));
        QCOMPARE(savedSearchMode(QStringLiteral(" BANCO ")), QStringLiteral("banco"));
        // An unknown mode gives an empty text, not the input back, so callers see just the modes
        // they know.
        QCOMPARE(savedSearchMode(QStringLiteral("outro")), QString());
    }

    void beneficiaryRules() {
        QCOMPARE(PaymentBeneficiaryRules::formatNameDisplay(std::nullopt), QString());
        QCOMPARE(PaymentBeneficiaryRules::formatNameDisplay(QStringLiteral("  conceição   de  araújo ")),
                 QStringLiteral("CONCEIÇÃO DE ARAÚJO"));
        QVERIFY(PaymentBeneficiaryRules::isCpfDocument(QStringLiteral("123.456.789-09")));
        // The check digits are computed. For 123456789 the weighted sums are 210 and 255; their
        // remainders by 11 are 1 and 2, giving 0 and 9, so just the ending 09 is right.
        QVERIFY(!PaymentBeneficiaryRules::isCpfDocument(QStringLiteral("123.456.789-08")));
        // Repeated digits need a rule of their own: for nine 1s the arithmetic does yield 11, so
        // the check digits alone would accept this number.
        QVERIFY(!PaymentBeneficiaryRules::isCpfDocument(QStringLiteral("111.111.111-11")));
        QVERIFY(!PaymentBeneficiaryRules::isCpfDocument(QStringLiteral("1234567890")));
        QVERIFY(PaymentBeneficiaryRules::isCpfDocument(QStringLiteral("529.982.247-25")));
    }
};

VK_TEST_CLASS(PurchasePixInfoTest)
#include "test_purchase_pix_info.moc"
