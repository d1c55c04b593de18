/*
 * Checks the name comparison and the field checks of PaymentBeneficiaryRules through tables of
 * rows. Qt Test runs each _data method first and then calls the slot of the same name once per
 * row, so a further case usually needs just one more row. Scores are tried in both argument
 * orders, and normalised names are compared as text. The validators share one table, in which a
 * column picks the rule to call and a null message stands for acceptance.
 */
#include "support/test_registry.h"
#include "utils/payment_beneficiary_rules.h"

#include <QTest>

using namespace vk;

class PaymentBeneficiaryRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void similarity_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("score");
        QTest::addRow("accents and case")
            << QStringLiteral("Antônio Araújo") << QStringLiteral("ANTONIO ARAUJO") << 1.0;
        QTest::addRow("every word of the shorter")
            << QStringLiteral("Maria") << QStringLiteral("Maria Souza") << 1.0;
        // The matching words need not be adjacent: Alberto stands between them and the score is
        // still full.
        QTest::addRow("words in the longer")
            << QStringLiteral("Carlos Alberto Souza") << QStringLiteral("Carlos Souza") << 1.0;
        // One replaced letter in 10 characters gives 1 - 1/10 = 0.9.
        QTest::addRow("one edit") << QStringLiteral("Joao Silva") << QStringLiteral("Joao Silvo") << 0.9;
        // The lengths are 18 and 27, so at least 9 edits are needed and edits alone could score 1
        // - 9/27 = 0.67 at most. The expected 0.86 has to come from the shared start instead.
        QTest::addRow("same start") << QStringLiteral("Cristina Rodrigues")
                                    << QStringLiteral("Cristina Maria da Conceicao") << 0.86;
        QTest::addRow("edit only") << QStringLiteral("abcd") << QStringLiteral("abxy") << 0.5;
        // The shorter name fills 7 of the 9 characters; counting the two added letters as edits
        // gives the same 1 - 2/9.
        QTest::addRow("containment") << QStringLiteral("silvana") << QStringLiteral("xsilvanax") << 7.0 / 9.0;
        // No letter or digit is left of the signs. A side that ends up empty scores 0 and does not
        // count as contained in the other.
        QTest::addRow("punctuation only") << QStringLiteral("!!!") << QStringLiteral("Ana") << 0.0;
        QTest::addRow("empty") << QString() << QStringLiteral("Ana") << 0.0;
        // The ñ becomes a blank, as a sign would, and not an n, so both sides compare as "mu oz".
        QTest::addRow("letter outside the fold list")
            << QStringLiteral("muñoz") << QStringLiteral("mu oz") << 1.0;
        // A word said twice is shared once; the edits give the better score here.
        QTest::addRow("repeated word shared once")
            << QStringLiteral("Ana Ana") << QStringLiteral("Ana Souza") << 1.0 - 4.0 / 9.0;
        QTest::addRow("blanks and signs between words")
            << QStringLiteral("  José -- da   Silva. ") << QStringLiteral("jose da silva") << 1.0;
        // 130 letters, a blank and 5 letters make 136 characters, of which only the last differs.
        // A name cut short before that letter would score 1.
        QTest::addRow("name longer than a short buffer")
            << QString(130, QLatin1Char('a')) + QStringLiteral(" silva")
            << QString(130, QLatin1Char('a')) + QStringLiteral(" silvo") << 1.0 - 1.0 / 136.0;
    }

    void comparableName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comparable");
        QTest::addRow("accents folded, case lowered")
            << QStringLiteral("Antônio ARAÚJO") << QStringLiteral("antonio araujo");
        QTest::addRow("signs become one blank")
            << QStringLiteral(" Maria-da  Conceição! ") << QStringLiteral("maria da conceicao");
        QTest::addRow("digits kept") << QStringLiteral("Loja 2 (Centro)") << QStringLiteral("loja 2 centro");
        QTest::addRow("nothing readable") << QStringLiteral(" !? ") << QString();
    }
    void comparableName() {
        QFETCH(QString, name);
        // QTEST fetches the expected value from the named column itself. QString compares null and
        // empty as equal, so the row with nothing readable accepts either.
        QTEST(PaymentBeneficiaryRules::normalizeComparableName(name), "comparable");
    }
    void similarity() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, score);
        // Values such as 7/9 have no exact binary form, so the score is held to a tolerance and
        // not to equality.
        QVERIFY(qAbs(PaymentBeneficiaryRules::nameSimilarityScore(a, b) - score) < 1e-9);
        QVERIFY(qAbs(PaymentBeneficiaryRules::nameSimilarityScore(b, a) - score) < 1e-9);
    }

    void validators_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");  // null: accepted
        QTest::addRow("cpf ok") << "document"
                                << "123.456.789-09"
                                << "" << QString();
        // For 123456789 the weighted sums are 210 and 255, which give the check digits 0 and 9.
        // Ending in 08 breaks only the second one.
        QTest::addRow("cpf digit wrong")
            << "document"
            << "123.456.789-08"
            << "" << QStringLiteral("CPF inválido. Verifique os dígitos informados.");
        // Repeated digits satisfy the check digit sums (54 and 65 both give 1), so this number
        // needs a refusal of its own.
        QTest::addRow("cpf all same")
            << "document"
            << "111.111.111-11"
            << "" << QStringLiteral("CPF inválido. Verifique os dígitos informados.");
        // Twelve fits neither length, so the message is about the length and not about wrong
        // digits.
        QTest::addRow("twelve digits")
            << "document"
            << "123456789012"
            << "" << QStringLiteral("Informe um CPF com 11 dígitos ou um CNPJ com 14 caracteres.");
        QTest::addRow("cnpj ok") << "document"
                                 << "11.222.333/0001-81"
                                 << "" << QString();
        // The right ending for this number is 81, so again only the last digit is wrong.
        QTest::addRow("cnpj wrong") << "document"
                                    << "11.222.333/0001-82"
                                    << ""
                                    << QStringLiteral("CNPJ inválido. Verifique os dígitos informados.");
        // The placeholder text counts as no document at all and is accepted, accent included.
        QTest::addRow("document placeholder") << "document"
                                              << "NÃO INFORMADO"
                                              << "" << QString();
        QTest::addRow("contact 11") << "contact"
                                    << "(11) 98765-4321"
                                    << "" << QString();
        QTest::addRow("contact 9") << "contact"
                                   << "98765-4321"
                                   << "" << QStringLiteral("Informe um contato com DDD válido");
        // The country code is not stripped: 13 digits are refused although the 11 after +55 would
        // pass.
        QTest::addRow("contact country code") << "contact"
                                              << "+55 11 98765-4321"
                                              << "" << QStringLiteral("Informe um contato com DDD válido");
        QTest::addRow("contact placeholder") << "contact"
                                             << "NAO_INFORMADO"
                                             << "" << QString();
        // A placeholder does not count as filled in, so this pair is as good as two empty values.
        QTest::addRow("one of both, none")
            << "either"
            << ""
            << "NAO_INFORMADO" << QStringLiteral("Informe o CPF/CNPJ ou o contato (pelo menos um dos dois)");
        QTest::addRow("one of both, contact") << "either"
                                              << "11987654321"
                                              << "" << QString();
        QTest::addRow("one of both, document") << "either"
                                               << ""
                                               << "12345678901" << QString();
        // Blanks alone count as empty and get the shorter message; the one about two words needs
        // at least one word.
        QTest::addRow("holder empty") << "holder"
                                      << "  "
                                      << "" << QStringLiteral("Informe nome e sobrenome");
        QTest::addRow("holder one word")
            << "holder"
            << "MARIA"
            << "" << QStringLiteral("Informe nome e sobrenome (mínimo duas palavras)");
        QTest::addRow("holder two words") << "holder"
                                          << " maria  souza "
                                          << "" << QString();
        // A CNPJ lifts the two-word rule: the same MARIA is refused in the next row, where the
        // document is a CPF.
        QTest::addRow("holder with cnpj") << "holderForDocument"
                                          << "MARIA"
                                          << "11.222.333/0001-81" << QString();
        QTest::addRow("holder with cpf")
            << "holderForDocument"
            << "MARIA"
            << "123.456.789-09" << QStringLiteral("Informe nome e sobrenome (mínimo duas palavras)");
    }
    void validators() {
        QFETCH(QString, which);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        // A value in which that matches none of the names below leaves this at nullopt, which
        // reads as accepted, so rows must spell the name exactly.
        std::optional<QString> got;
        if (which == QLatin1String("document"))
            got = PaymentBeneficiaryRules::validateDocumentIfPresent(first);
        if (which == QLatin1String("contact")) got = PaymentBeneficiaryRules::validateContactIfPresent(first);
        if (which == QLatin1String("either"))
            got = PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(first, second);
        if (which == QLatin1String("holder")) got = PaymentBeneficiaryRules::validateCpfHolderName(first);
        // The arguments swap places here: the row holds the name first, while the rule takes the
        // document first.
        if (which == QLatin1String("holderForDocument"))
            got = PaymentBeneficiaryRules::validateHolderNameForDocument(second, first);
        // The test is for null and not for empty, so an accepted row must give QString() and not
        // an empty literal.
        QCOMPARE(got, message.isNull() ? std::nullopt : std::optional<QString>(message));
    }
};

VK_TEST_CLASS(PaymentBeneficiaryRulesTest)
#include "test_payment_beneficiary_rules.moc"
