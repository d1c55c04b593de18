/*
 * Runs the payout rules over small hand-built payee records and text values and compares the
 * results with literal expectations. The helpers build the record maps, and labels() flattens the
 * returned rows to short strings so that content and order are checked in one comparison. The
 * table tests come in pairs: a slot ending in _data fills rows, and the slot of the same name
 * fetches one row at a time by column name, so a column name must match in both. Nothing is shared
 * between tests, and no server, clock or screen takes part.
 */
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::payee_payout;

namespace test_payee_payout_rules_detail {

// The id is a QVariant so that a test can pass a number such as 3 or a text such as "7".
QVariantMap pix(const QVariant& id, const QString& key, const QString& type) {
    return {{"id", id}, {"chave_pix", key}, {"tipo_chave_pix", type}};
}

// The map carries no id and its account type is fixed, so a row that tests one lone bank field
// builds its own map instead.
QVariantMap conta(const QString& banco, const QString& agencia, const QString& numero) {
    return {{"banco_nome", banco}, {"agencia", agencia}, {"conta", numero}, {"tipo_conta", "corrente"}};
}

// Starts from a complete identity and lays the extra fields over it. QVariantMap::insert replaces
// the value of a key that is already there, so an extra "telefone" would override the default,
// while "pix" or "contas" is simply added.
QVariantMap payee(QVariantMap extra) {
    QVariantMap record{{"id", 12},
                       {"nome_completo", "Ana Conceição"},
                       {"cpf_cnpj", "12345678901"},
                       {"telefone", "11987654321"}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) record.insert(it.key(), it.value());
    return record;
}

// Reduces a row to "conta:branch|number" or "pix:key". A field the row lacks reads as an empty
// string, which is why an account known by its bank name alone comes out as "conta:|".
QStringList labels(const QList<QVariantMap>& rows) {
    QStringList out;
    // Both results of the conditional are wrapped in QString. With QStringBuilder enabled the two
    // concatenations would otherwise have different types and the conditional would not compile.
    for (const QVariantMap& row : rows)
        out << (isBankRow(row) ? QString(QStringLiteral("conta:") + row.value("agencia").toString() + "|" +
                                         row.value("conta").toString())
                               : QString(QStringLiteral("pix:") + row.value("chave_pix").toString()));
    return out;
}

}  // namespace test_payee_payout_rules_detail

using namespace test_payee_payout_rules_detail;

class PayeePayoutRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void collectsOptions_data() {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("expected");
        // The value is a single map here and a list of maps in the next row: both shapes must be
        // accepted. The spaces around the key must be trimmed in the result.
        QTest::newRow("pix as one map")
            << payee({{"pix", pix(3, " ana@x.com ", "email")}}) << QStringList{"pix:ana@x.com"};
        QTest::newRow("same key twice, different case, first kept")
            << payee({{"pix", QVariantList{pix(3, "Ana@X.com", "email")}},
                      {"pix_principal", pix(4, " ana@x.COM", "email")}})
            << QStringList{"pix:Ana@X.com"};
        // The two bank names differ, yet a single row is expected: with the same branch 0001 and
        // number 123-4, a different name text must not make a second account.
        QTest::newRow("account under contas and conta_principal")
            << payee({{"contas", QVariantList{conta("Banco do Brasil", "0001", "123-4")}},
                      {"conta_principal", conta("BB", "0001", "123-4")}})
            << QStringList{"conta:0001|123-4"};
        // A code with no name, branch or number is too little to offer as an account. The next row
        // shows that a name alone is enough.
        QTest::newRow("only a bank code gives nothing")
            << payee({{"contas", QVariantList{QVariantMap{{"banco_codigo", "001"}}}}}) << QStringList{};
        QTest::newRow("only a bank name gives an account")
            << payee({{"contas", QVariantMap{{"banco_nome", "Caixa"}}}}) << QStringList{"conta:|"};
        // The list mixes a plain text, a key of three spaces and a real key. The text is not a map
        // and the blank key trims to nothing, so both are passed over without stopping the reading
        // of the rest.
        QTest::newRow("blank key and a text in the list are skipped")
            << payee({{"pix",
                       QVariantList{QStringLiteral("x"), pix(1, "   ", "email"), pix(2, "k1", "aleatoria")}}})
            << QStringList{"pix:k1"};
        // QVariantMap iterates in key order, where "contas" comes before "pix", so walking the
        // record would put the account first. The expected order therefore has to come from the
        // rule itself. Among the keys, the order of the list is kept.
        QTest::newRow("keys first, then accounts")
            << payee({{"contas", QVariantList{conta("Itaú", "1", "2")}},
                      {"pix", QVariantList{pix(1, "a@b.c", "email"), pix(2, "12345678901", "cpf")}}})
            << QStringList{"pix:a@b.c", "pix:12345678901", "conta:1|2"};
        QTest::newRow("no option") << payee({}) << QStringList{};
    }
    void collectsOptions() {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, expected);
        QCOMPARE(labels(collectPaymentOptions(record)), expected);
    }

    // Checks that a payment row stands on its own: it repeats the payee's data beside the option's
    // data. The key id arrives as text and must still read as 7, and the camel-case "temFoto" of
    // the record must come out as "tem_foto".
    void rowsCarryThePayee() {
        const QVariantMap record = payee(
            {{"pix", pix("7", "a@b.c", "email")}, {"temFoto", true}, {"contas", conta("Itaú", "1", "2")}});
        const QList<QVariantMap> rows = collectPaymentOptions(record);
        // The index accesses below rely on this: QCOMPARE leaves the test on a mismatch, so
        // rows[1] is not read from a shorter list.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("pix_id").toLongLong(), 7);
        QCOMPARE(rows[0].value("tipo_pagamento").toString(), QStringLiteral("pix"));
        QCOMPARE(rows[0].value("nome_completo").toString(), QStringLiteral("Ana Conceição"));
        QCOMPARE(rows[0].value("tem_foto").toBool(), true);
        // The field must be absent from an account row, not merely blank.
        QVERIFY(!rows[1].contains("chave_pix"));
        QCOMPARE(rows[1].value("tipo_pagamento").toString(), QStringLiteral("banco"));
        QCOMPARE(rows[1].value("banco_nome").toString(), QStringLiteral("Itaú"));
    }

    // The type text decides when it names a known key type; otherwise the shape of the key does.
    // The first six rows pass just "x" as the key, which has no telling shape, so their result has
    // to come from the type text. From "account type with e-mail key" on, the key decides.
    void payloadKeyType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cpf type") << "CPF"
                                  << "x"
                                  << "cpf";
        QTest::newRow("cnpj type") << " cnpj "
                                   << "x"
                                   << "cnpj";
        // The payload word for an e-mail key is "mail", whatever spelling the type text uses.
        QTest::newRow("e-mail type") << "E-mail"
                                     << "x"
                                     << "mail";
        // "telefone" and "celular" are two names for one payload type.
        QTest::newRow("telefone type") << "telefone"
                                       << "x"
                                       << "celular";
        QTest::newRow("celular type") << "Celular"
                                      << "x"
                                      << "celular";
        QTest::newRow("random type") << "aleatoria"
                                     << "x"
                                     << "aleatoria";
        // An account type is not a key type, so it is passed over and the "@" in the key settles
        // the result.
        QTest::newRow("account type with e-mail key") << "Conta"
                                                      << "ana@x.com"
                                                      << "mail";
        QTest::newRow("account type with 11 digits") << "Conta"
                                                     << "12345678901"
                                                     << "cpf";
        // A key made of spaces counts as empty and gives an empty type.
        QTest::newRow("empty key") << ""
                                   << "  "
                                   << "";
        QTest::newRow("@") << ""
                           << "ana@x.com"
                           << "mail";
        // Digits are counted without the punctuation: 2 + 3 + 3 + 4 + 2 = 14. The hyphen in this
        // key must not turn it into a phone, so the count of 14 takes precedence over the
        // punctuation hints below.
        QTest::newRow("14 digits") << ""
                                   << "12.345.678/0001-90"
                                   << "cnpj";
        // The 13 digits are the country code 55, the area code 11 and the nine-digit number
        // 987654321.
        QTest::newRow("13 digits with 55") << ""
                                           << "5511987654321"
                                           << "celular";
        // Eleven digits fit both a CPF and a mobile number. Parentheses, a hyphen or a leading
        // plus tip the choice to the phone, as this row and the next two show.
        QTest::newRow("11 digits with parentheses") << ""
                                                    << "(11)987654321"
                                                    << "celular";
        // This key has the same eleven digits' length as the bare case below, but its hyphen is
        // read as phone punctuation. A CPF is recognised by shape only when it comes as bare
        // digits; with its mask it needs the type text "cpf".
        QTest::newRow("formatted CPF has a hyphen") << ""
                                                    << "123.456.789-01"
                                                    << "celular";
        QTest::newRow("leading plus") << ""
                                      << "+11987654321"
                                      << "celular";
        // With no punctuation to go by, eleven digits are read as a CPF, even though a bare mobile
        // number looks the same.
        QTest::newRow("11 bare digits") << ""
                                        << "12345678901"
                                        << "cpf";
        // The key has hyphens too, but with 27 digits and some letters it must not be taken for a
        // phone.
        QTest::newRow("uuid") << ""
                              << "123e4567-e89b-12d3-a456-426614174000"
                              << "aleatoria";
        // No "@" and no digits: the result stays empty instead of falling back to some type.
        QTest::newRow("three letters") << ""
                                       << "abc"
                                       << "";
    }
    void payloadKeyType() {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(resolvePixKeyTypeForPayload(type, key), expected);
    }

    // The two answers are not opposites. A payout can be neither a bank payment nor fit for a QR
    // code, as in the third and the last row, so a caller must not derive one from the other.
    void bankOrPix_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<bool>("bank");
        QTest::addColumn<bool>("qr");
        // An explicit PIX type outweighs the branch field. With both a key and a name present, the
        // QR code can be drawn.
        QTest::newRow("PIX type with bank fields") << QVariantMap{{"tipo_pagamento", "PIX"},
                                                                  {"agencia", "1"},
                                                                  {"chave_pix", "k"},
                                                                  {"nome_pix", "Ana"}}
                                                   << false << true;
        // Without a type, a single bank field is enough to make it a bank payment.
        QTest::newRow("only the branch") << QVariantMap{{"agencia", "0001"}} << true << false;
        // The key and name are both there, but a key type that names a bank account rules the QR
        // code out. The camel-case "tipoPagamento" must be read like "tipo_pagamento".
        QTest::newRow("pix type, key type bank account") << QVariantMap{{"tipoPagamento", "pix"},
                                                                        {"tipo_chave_pix", "Conta bancária"},
                                                                        {"chave_pix", "k"},
                                                                        {"nome_pix", "Ana"}}
                                                         << false << false;
        // The type is compared without regard to case, and it outweighs the Pix key.
        QTest::newRow("type says banco")
            << QVariantMap{{"tipo_pagamento", "Banco"}, {"chave_pix", "k"}} << true << false;
        // The text "bancario" does not contain "banco", so it does not count as the bank type when
        // a Pix key is present, and the payout is handled as Pix.
        QTest::newRow("banc alone with a key")
            << QVariantMap{{"tipo_pagamento", "bancario"}, {"chave_pix", "k"}, {"nome_pix", "Ana"}} << false
            << true;
        // A name without a key is not enough for a QR code.
        QTest::newRow("name only") << QVariantMap{{"nomePix", "Ana"}} << false << false;
    }
    void bankOrPix() {
        QFETCH(QVariantMap, info);
        QFETCH(bool, bank);
        QFETCH(bool, qr);
        const OrderPayoutInfo read = OrderPayoutInfo::fromMap(info);
        QCOMPARE(read.isBank(), bank);
        QCOMPARE(read.canRenderPixQr(), qr);
    }

    // One table serves six functions: "kind" chooses the function, and "type" matters just to the
    // "key" and "label" kinds, staying empty for the others.
    void formatters_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cpf") << "doc"
                             << "12345678901"
                             << ""
                             << "123.456.789-01";
        QTest::newRow("cnpj") << "doc"
                              << "12345678000190"
                              << ""
                              << "12.345.678/0001-90";
        // Neither 11 nor 14 digits, so no mask applies and the text is only trimmed.
        QTest::newRow("other doc") << "doc"
                                   << " 123 "
                                   << ""
                                   << "123";
        // Eleven digits split as 2 + 5 + 4; the ten digits of the landline below split as 2 + 4 +
        // 4.
        QTest::newRow("mobile") << "tel"
                                << "11987654321"
                                << ""
                                << "(11) 98765-4321";
        QTest::newRow("landline") << "tel"
                                  << "1133334444"
                                  << ""
                                  << "(11) 3333-4444";
        // The fifth digit of a branch is set apart as its check digit, so 40721 becomes 4072-1.
        // Four digits have none and stay whole, leading zeros included.
        QTest::newRow("agency 5 digits") << "ag"
                                         << "40721"
                                         << ""
                                         << "4072-1";
        QTest::newRow("agency 4 digits") << "ag"
                                         << "0001"
                                         << ""
                                         << "0001";
        // A branch already written with its hyphen must not gain a second one.
        QTest::newRow("agency typed with hyphen") << "ag"
                                                  << "4072-1"
                                                  << ""
                                                  << "4072-1";
        QTest::newRow("account") << "conta"
                                 << "98705"
                                 << ""
                                 << "9870-5";
        // Splitting off the last digit needs something in front of it; a lone 7 stays as it is
        // instead of becoming "-7".
        QTest::newRow("account one digit") << "conta"
                                           << "7"
                                           << ""
                                           << "7";
        // The same eleven digits take the phone mask here and the CPF mask in the "cpf key" row:
        // the type alone makes the difference.
        QTest::newRow("phone key") << "key"
                                   << "11987654321"
                                   << "telefone"
                                   << "(11) 98765-4321";
        // With no type given, a 13-digit key gets no mask for display, although the payload rule
        // above does recognise it as "celular". It is only trimmed.
        QTest::newRow("13 digits shown as stored") << "key"
                                                   << " 5511987654321 "
                                                   << ""
                                                   << "5511987654321";
        QTest::newRow("cpf key") << "key"
                                 << "12345678901"
                                 << "cpf"
                                 << "123.456.789-01";
        QTest::newRow("label cpf") << "label"
                                   << "12345678901"
                                   << ""
                                   << "CPF";
        // The label follows the same shape rule as the payload type: the hyphen makes the masked
        // CPF a phone.
        QTest::newRow("label formatted cpf") << "label"
                                             << "123.456.789-01"
                                             << ""
                                             << "Celular";
        // Unlike the payload type, the label does name the account when the type text speaks of
        // one.
        QTest::newRow("label account") << "label"
                                       << "x"
                                       << "conta corrente"
                                       << "Conta bancária";
        QTest::newRow("label random") << "label"
                                      << "x"
                                      << "aleatória"
                                      << "Chave aleatória";
        // With no type and no telling shape there is a fixed fallback text. A type that is filled
        // in but unknown is shown trimmed instead, as the next row has it.
        QTest::newRow("label unknown") << "label"
                                       << "abc"
                                       << ""
                                       << "Não informado";
        QTest::newRow("label kept") << "label"
                                    << "abc"
                                    << " outra "
                                    << "outra";
    }
    void formatters() {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        // Stays empty when no kind matches. All expected values in the table are non-empty, so a
        // misspelt kind fails the comparison instead of passing unnoticed.
        QString got;
        // The namespace is written out so that the call stays unambiguous even if vk has a
        // function of the same name, since both namespaces are opened above.
        if (kind == "doc") got = payee_payout::formatCpfCnpj(input);
        if (kind == "tel") got = formatTelefone(input);
        if (kind == "ag") got = formatAgencia(input);
        if (kind == "conta") got = formatConta(input);
        if (kind == "key") got = formatPixKeyByType(input, type);
        // The arguments are in the opposite order to formatPixKeyByType: the type comes first and
        // the key second. Both are strings, so a swap would compile.
        if (kind == "label") got = normalizePixType(type, input);
        QCOMPARE(got, expected);
    }

    // E-mail, phone and random keys may have their type edited; the document types and an empty
    // type may not. The first line also shows that case and outer spaces do not matter.
    void editableTypes() {
        QVERIFY(pixTipoEditavel(" Email "));
        QVERIFY(pixTipoEditavel("telefone"));
        QVERIFY(pixTipoEditavel("aleatoria"));
        QVERIFY(!pixTipoEditavel("cpf"));
        QVERIFY(!pixTipoEditavel("cnpj"));
        QVERIFY(!pixTipoEditavel(""));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it;
// without that include the class's meta-object would be undefined at link time.
VK_TEST_CLASS(PayeePayoutRulesTest)
#include "test_payee_payout_rules.moc"
