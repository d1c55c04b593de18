/*
 * Covers the rules that decide whether a registration may go on without an address, a photo or a
 * document, and which contact and document texts count as complete. A policy is read from JSON, a
 * user record is checked for what it has, and evaluate() joins the two into gaps that block or
 * only warn. The describe() helpers turn policies and gaps into short texts, so that a row states
 * its expectation in one string. The policy cache is static and outlives a test, so the test that
 * uses it resets it before and after.
 */
#include "domain/entities/pix_cadastro_gaps.h"
#include "domain/entities/pix_cadastro_policy.h"
#include "support/test_registry.h"
#include "utils/payment_beneficiary_rules.h"

#include <QTest>

namespace test_pix_cadastro_rules_detail {

// address (aceitarSem, avisar), photo, document as six letters: "tf tf tf".
QString describe(const vk::PixCadastroPolicy& p) {
    // One letter per flag, so the default policy, which accepts a missing item without warning,
    // reads "tf tf tf".
    auto b = [](bool v) { return v ? QLatin1Char('t') : QLatin1Char('f'); };
    // The first letter is wrapped in a QString so that the rest of the chain appends to a string.
    return QString(b(p.endereco.aceitarSem)) + b(p.endereco.avisar) + QLatin1Char(' ') +
           b(p.foto.aceitarSem) + b(p.foto.avisar) + QLatin1Char(' ') + b(p.documento.aceitarSem) +
           b(p.documento.avisar);
}

// "!" marks an item that blocks and "?" one that only warns. Blocking items come first, then
// warnings, each in the order address, photo, document; the expected texts rely on that order.
QString describe(const vk::PixCadastroGaps& g) {
    QStringList parts;
    if (g.enderecoBloqueia) parts << QStringLiteral("endereco!");
    if (g.fotoBloqueia) parts << QStringLiteral("foto!");
    if (g.documentoBloqueia) parts << QStringLiteral("documento!");
    if (g.enderecoAvisa) parts << QStringLiteral("endereco?");
    if (g.fotoAvisa) parts << QStringLiteral("foto?");
    if (g.documentoAvisa) parts << QStringLiteral("documento?");
    return parts.join(QLatin1Char(' '));
}

// Gives the three items the same rule. mixedPolicyPerItem builds its own policy, because this
// helper cannot make the items differ.
vk::PixCadastroPolicy policy(bool aceitar, bool avisar) {
    const vk::PixCadastroFieldPolicy rule{aceitar, avisar};
    return {rule, rule, rule};
}

}  // namespace test_pix_cadastro_rules_detail

// Each table feeds JSON bytes or plain texts to the rule under test. An empty byte array stands
// for no map at all, which is a different input from "{}".
class PixCadastroRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void policyFromJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QByteArray() << "tf tf tf";
        QTest::newRow("empty") << QByteArray("{}") << "tf tf tf";
        QTest::newRow("unknown keys") << QByteArray(R"({"x":1})") << "tf tf tf";
        // "sim" counts as true. The items that are not in the map keep their defaults.
        QTest::newRow("nested, avisar sim")
            << QByteArray(R"({"endereco":{"aceitar_sem":false,"avisar":"sim"}})") << "ft tf tf";
        // The camel-case spelling and the text "0" are both read, and the missing avisar keeps its
        // default of false.
        QTest::newRow("nested camel text 0")
            << QByteArray(R"({"endereco":{"aceitarSem":"0"}})") << "ff tf tf";
        // A photo entry that is no map falls back to defaults without spoiling its neighbours. The
        // document gives only avisar, so aceitarSem stays true: "tt".
        QTest::newRow("nested item not a map")
            << QByteArray(R"({"endereco":{"aceitar_sem":false},"foto":"x","documento":{"avisar":1}})")
            << "ff tf tt";
        // Spellings and value kinds may be mixed in one flat map. "NÃO" is read as false in
        // capitals and with its accent.
        QTest::newRow("flat mixed spellings")
            << QByteArray(R"({"aceitar_sem_endereco":0,"avisar_foto":"yes","aceitar_sem_documento":"NÃO"})")
            << "ff tt ff";
        // A photo key alone does not make the map count as flat, so avisar_foto is ignored and the
        // defaults stay. With an address key beside it, as in the row above, the same key is read.
        QTest::newRow("flat without address key") << QByteArray(R"({"avisar_foto":true})") << "tf tf tf";
        // A null under the prefixed key is skipped and the plain key is asked next.
        QTest::newRow("null falls through")
            << QByteArray(R"({"pix_cad_aceitar_sem_endereco":null,"aceitar_sem_endereco":"false"})")
            << "ff tf tf";
        // The prefixed key wins when both are set: false beats true for the address. The choice is
        // made flag by flag, so the document takes avisar from a prefixed key and aceitarSem from
        // a plain one.
        QTest::newRow("prefixed keys first")
            << QByteArray(R"({"pix_cad_aceitar_sem_endereco":false,"aceitar_sem_endereco":true,)"
                          R"("pix_cad_avisar_doc":"1","aceitar_sem_doc":"nao"})")
            << "ff tf ft";
        // "talvez" and the empty text are neither yes nor no, so the address keeps t and f from
        // the defaults.
        QTest::newRow("unreadable texts fall back")
            << QByteArray(R"({"aceitar_sem_endereco":"talvez","avisar_endereco":"","aceitar_sem_foto":0.5,)"
                          R"("avisar_foto":0.0,"aceitar_sem_doc":2})")
            << "tf tf tf";
        // Both numbers go against the defaults, so "ft" shows that they were really read: 0.0 as
        // false and 2 as true.
        QTest::newRow("numbers") << QByteArray(R"({"aceitar_sem_endereco":0.0,"avisar_endereco":2})")
                                 << "ft tf tf";
    }
    void policyFromJson() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // Turns the empty row into nullopt, since parsing an empty text would not test the case of
        // no map.
        const std::optional<vk::JsonObject> map =
            json.isEmpty() ? std::nullopt : std::optional<vk::JsonObject>(vk::JsonObject::parse(json));
        QCOMPARE(test_pix_cadastro_rules_detail::describe(vk::PixCadastroPolicy::fromJson(map)), expected);
    }

    void policyWritesBothForms() {
        const vk::PixCadastroPolicy defaults;
        // The API form is flat and shortens the document keys to doc, while the stored form below
        // nests by item and spells out documento. Compared as bytes, so key order counts too.
        QCOMPARE(defaults.toApiPayload().toBytes(),
                 QByteArray(R"({"aceitar_sem_endereco":true,"avisar_endereco":false,"aceitar_sem_foto":true,)"
                            R"("avisar_foto":false,"aceitar_sem_doc":true,"avisar_doc":false})"));
        // What is written must read back equal, or a policy would change by being saved.
        QCOMPARE(vk::PixCadastroPolicy::fromJson(defaults.toApiPayload()), defaults);
        // nullopt leaves an item as it was, so the photo keeps accept without warning while
        // address and document are replaced.
        const vk::PixCadastroPolicy custom = defaults.copyWith(
            vk::PixCadastroFieldPolicy{false, false}, std::nullopt, vk::PixCadastroFieldPolicy{true, true});
        QCOMPARE(custom.toJson().toBytes(),
                 QByteArray(R"({"endereco":{"aceitar_sem":false,"avisar":false},"foto":{"aceitar_sem":true,)"
                            R"("avisar":false},"documento":{"aceitar_sem":true,"avisar":true}})"));
        QCOMPARE(vk::PixCadastroPolicy::fromJson(custom.toJson()), custom);
        // The flat form also survives the trip with values that differ from the defaults, which
        // the first round trip could not show.
        QCOMPARE(vk::PixCadastroPolicy::fromJson(custom.toApiPayload()), custom);
    }

    void cacheKeepsTheLastStored() {
        // The cache is shared by the whole process, so an earlier store would make loaded() true
        // here. The reset at the end is skipped when a check fails, because QVERIFY and QCOMPARE
        // leave the slot, so this one is needed as well.
        vk::PixCadastroPolicyCache::resetForTests();
        QVERIFY(!vk::PixCadastroPolicyCache::loaded());
        // Before the first store the cache hands out the default policy; loaded() is the only way
        // to tell that from a stored one.
        QCOMPARE(vk::PixCadastroPolicyCache::cached(), vk::PixCadastroPolicy{});
        const vk::PixCadastroPolicy strict = test_pix_cadastro_rules_detail::policy(false, false);
        vk::PixCadastroPolicyCache::store(strict);
        QVERIFY(vk::PixCadastroPolicyCache::loaded());
        QCOMPARE(vk::PixCadastroPolicyCache::cached(), strict);
        vk::PixCadastroPolicyCache::resetForTests();
    }

    void presence_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("endereco");
        QTest::addColumn<bool>("foto");
        QTest::addColumn<bool>("documento");
        QTest::newRow("none") << QByteArray() << false << false << false;
        QTest::newRow("empty") << QByteArray("{}") << false << false << false;
        // Punctuation is ignored: 80.010-000 has eight digits, and that alone makes an address.
        QTest::newRow("cep of 8 digits only")
            << QByteArray(R"({"endereco":{"cep":"80.010-000"}})") << true << false << false;
        QTest::newRow("cep of 7 digits")
            << QByteArray(R"({"endereco":{"cep":"8001000"}})") << false << false << false;
        // Eight characters but seven digits, so digits are counted and not length.
        QTest::newRow("cep with letters")
            << QByteArray(R"({"endereco":{"cep":"8001000A"}})") << false << false << false;
        // One filled text is enough; the address need not be complete.
        QTest::newRow("rua only") << QByteArray(R"({"endereco":{"rua":"Rua A"}})") << true << false << false;
        QTest::newRow("city spelled in English")
            << QByteArray(R"({"endereco":{"city":"Curitiba"}})") << true << false << false;
        // Blanks are trimmed before the test, so a form saved with spaces counts as no address.
        QTest::newRow("blanks only") << QByteArray(
                                            R"({"endereco":{"cidade":"  ","logradouro":" ","cep":""}})")
                                     << false << false << false;
        // Only a map is looked into. A whole address written as text does not count.
        QTest::newRow("endereco is text")
            << QByteArray(R"({"endereco":"Rua A, 10"})") << false << false << false;
        QTest::newRow("tem_foto true") << QByteArray(R"({"tem_foto":true})") << false << true << false;
        QTest::newRow("temFoto true") << QByteArray(R"({"temFoto":true})") << false << true << false;
        // The flag must be a real boolean. The policy flags accept "1" as true, this one does not.
        QTest::newRow("tem_foto as text") << QByteArray(R"({"tem_foto":"1"})") << false << false << false;
        // The signs of a photo are alternatives: a path is enough even when the flag says false.
        QTest::newRow("foto_path") << QByteArray(R"({"tem_foto":false,"fotoPath":"/f/1.jpg"})") << false
                                   << true << false;
        QTest::newRow("blank foto_url") << QByteArray(R"({"foto_url":"  "})") << false << false << false;
        // A count of zero does not overrule a list that has entries.
        QTest::newRow("count text 0 but list")
            << QByteArray(R"({"documentos_count":"0","documentos":[{"id":1}]})") << false << false << true;
        QTest::newRow("count 2") << QByteArray(R"({"documentosCount":2})") << false << false << true;
        // An unreadable count is taken as none and raises no error.
        QTest::newRow("count not a number")
            << QByteArray(R"({"documentos_count":"muitos"})") << false << false << false;
        QTest::newRow("empty list") << QByteArray(R"({"documentos":[]})") << false << false << false;
    }
    void presence() {
        QFETCH(QByteArray, record);
        QFETCH(bool, endereco);
        QFETCH(bool, foto);
        QFETCH(bool, documento);
        const std::optional<vk::JsonObject> usuario =
            record.isEmpty() ? std::nullopt : std::optional<vk::JsonObject>(vk::JsonObject::parse(record));
        QCOMPARE(vk::PixCadastroGaps::enderecoPresente(usuario), endereco);
        QCOMPARE(vk::PixCadastroGaps::fotoPresente(usuario), foto);
        QCOMPARE(vk::PixCadastroGaps::documentoPresente(usuario), documento);
    }

    void evaluate_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("aceitar");
        QTest::addColumn<bool>("avisar");
        QTest::addColumn<QString>("gaps");
        // Has one sign for each item, just enough to leave no gap under the strictest policy.
        const QByteArray complete =
            R"({"endereco":{"cidade":"Curitiba"},"tem_foto":true,"documentos_count":1})";
        const QByteArray bare = "{}";
        // Missing items that are accepted without warning leave no trace in the gaps.
        QTest::newRow("default policy, bare record") << bare << true << false << "";
        QTest::newRow("warn, bare") << bare << true << true << "endereco? foto? documento?";
        QTest::newRow("refuse, bare") << bare << false << false << "endereco! foto! documento!";
        // An item is reported once. When it already blocks, its warning is dropped, so no "?"
        // follows the "!".
        QTest::newRow("refuse and warn: warn ignored")
            << bare << false << true << "endereco! foto! documento!";
        QTest::newRow("refuse, complete") << complete << false << false << "";
        // A missing record is judged like an empty one, so a strict policy blocks it instead of
        // letting it pass unchecked.
        QTest::newRow("no record counts as missing")
            << QByteArray() << false << false << "endereco! foto! documento!";
        // The list entry is a plain number and still counts as a document: being non-empty is
        // enough.
        QTest::newRow("only the address missing")
            << QByteArray(R"({"tem_foto":true,"documentos":[1]})") << true << true << "endereco?";
    }
    void evaluate() {
        QFETCH(QByteArray, record);
        QFETCH(bool, aceitar);
        QFETCH(bool, avisar);
        QFETCH(QString, gaps);
        const std::optional<vk::JsonObject> usuario =
            record.isEmpty() ? std::nullopt : std::optional<vk::JsonObject>(vk::JsonObject::parse(record));
        const vk::PixCadastroGaps found =
            vk::PixCadastroGaps::evaluate(test_pix_cadastro_rules_detail::policy(aceitar, avisar), usuario);
        QCOMPARE(test_pix_cadastro_rules_detail::describe(found), gaps);
        // hasAny() covers warnings as well as blocks, so it must agree with the text being
        // non-empty in both kinds of row.
        QCOMPARE(found.hasAny(), !gaps.isEmpty());
    }

    void mixedPolicyPerItem() {
        vk::PixCadastroPolicy p;
        // The address refuses, the photo warns and the document keeps its silent default, so the
        // third gap does not appear in the text although the record is empty.
        p.endereco = {false, false};
        p.foto = {true, true};
        const vk::PixCadastroGaps gaps = vk::PixCadastroGaps::evaluate(p, vk::JsonObject::parse("{}"));
        QCOMPARE(test_pix_cadastro_rules_detail::describe(gaps), QStringLiteral("endereco! foto?"));
        // One blocking item is enough, whatever the others say.
        QVERIFY(gaps.hasBlocking());
    }

    void missingFieldLabels_data() {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("labels");
        const QStringList none;
        QTest::newRow("CPF and mobile") << "(41) 99999-8888"
                                        << "123.456.789-09" << none;
        // Eleven equal digits pass, so a repeated digit is no reason to refuse. A contact may have
        // 10 digits as well as 11.
        QTest::newRow("any 11 digits and a landline") << "4133334444"
                                                      << "11111111111" << none;
        // Without its punctuation this is 12ABC34501DE35, 14 characters of which only nine are
        // digits. Dropping the letters would make the document incomplete.
        QTest::newRow("CNPJ shape with letters") << "41999998888"
                                                 << "12.ABC.345/01DE-35" << none;
        QTest::newRow("contact placeholder")
            << QStringLiteral("NÃO INFORMADO") << "12345678909" << QStringList{QStringLiteral("contato")};
        // Placeholders match with or without accent, with an underscore or a blank, and with
        // blanks around them.
        QTest::newRow("both placeholders")
            << "nao_informado" << QStringLiteral("  não informado ")
            << QStringList{QStringLiteral("CPF/CNPJ"), QStringLiteral("contato")};
        QTest::newRow("9 digits") << "999998888"
                                  << "12345678909" << QStringList{QStringLiteral("contato")};
        // The leading zero is not stripped, so the number is one digit too long.
        QTest::newRow("12 digits") << "041999998888"
                                   << "12345678909" << QStringList{QStringLiteral("contato")};
        // The country code is counted too: 13 digits in all, although the number after it would
        // pass alone.
        QTest::newRow("country code") << "+55 41 99999-8888"
                                      << "12345678909" << QStringList{QStringLiteral("contato")};
        // Twelve digits fall between the accepted lengths of 11 and 14.
        QTest::newRow("12-digit document") << "41999998888"
                                           << "123456789012" << QStringList{QStringLiteral("CPF/CNPJ")};
        QTest::newRow("empty") << ""
                               << "" << QStringList{QStringLiteral("CPF/CNPJ"), QStringLiteral("contato")};
    }
    void missingFieldLabels() {
        QFETCH(QString, contact);
        QFETCH(QString, document);
        QFETCH(QStringList, labels);
        // The lists are compared in order, so the document label must come before the contact
        // label when both are missing.
        QCOMPARE(vk::PaymentBeneficiaryRules::missingFieldLabels(contact, document), labels);
        // The single checks have to agree with the list, so that a field is never called complete
        // in one place and missing in the other.
        QCOMPARE(vk::PaymentBeneficiaryRules::isContactComplete(contact),
                 !labels.contains(QStringLiteral("contato")));
        QCOMPARE(vk::PaymentBeneficiaryRules::isDocumentComplete(document),
                 !labels.contains(QStringLiteral("CPF/CNPJ")));
    }
};

VK_TEST_CLASS(PixCadastroRulesTest)
#include "test_pix_cadastro_rules.moc"
