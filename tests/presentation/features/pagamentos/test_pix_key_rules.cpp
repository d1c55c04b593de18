/*
 * Checks how a PIX key typed in a form or received from elsewhere is classified, matched against
 * the payee's document, validated, stored, displayed and paid. Most checks are pairs: a slot
 * ending in _data fills a Qt Test table, and the slot of the same name without the suffix runs
 * once per row, fetching the columns by name, so names and types must agree in both. The slots
 * share only the constant documents below and can run in any order. The phone checks go furthest,
 * following one typed number through storing, validation and the payment payload.
 */
#include "presentation/features/pagamentos/utils/pix_key_rules.h"
#include "support/emv_payload.h"
#include "support/test_registry.h"
#include "utils/pix_emv_payload.h"

#include <QTest>

using namespace vk;

// A valid CPF, a valid numeric CNPJ and a valid alphanumeric CNPJ.
namespace pix_key_rules_test_detail {
// The punctuation matters: some checks expect the bare digits "12345678909" from it, others expect
// this masked form back.
const QString kCpf = QStringLiteral("123.456.789-09");
const QString kCnpj = QStringLiteral("11.222.333/0001-81");
// Has letters in the body and digits at the end. Keeping digits only would leave "123450135", nine
// characters instead of fourteen, so code that strips a document by digits fails on this one.
const QString kCnpjAlfa = QStringLiteral("12.ABC.345/01DE-35");
}  // namespace pix_key_rules_test_detail

// Qt Test finds the checks through the meta-object, so a new one must be declared under the
// private slots to run.
class PixKeyRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Inference sees the key text alone. An "@" decides first, then the number of digits, and for
    // eleven digits the way they are written.
    void inferredType_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        // Blanks fall through to the random type instead of failing; refusing an empty key is left
        // to validarChavePixFormulario.
        QTest::newRow("empty") << "   "
                               << "aleatoria";
        QTest::newRow("e-mail") << " ana@x.com "
                                << "email";
        // Inference asks less than validation: "ana@x" counts as an e-mail here, while the form
        // check further down refuses it for lack of a dot.
        QTest::newRow("e-mail without dot") << "ana@x"
                                            << "email";
        QTest::newRow("14 digits") << "11.222.333/0001-81"
                                   << "cnpj";
        QTest::newRow("+55 and 11 digits") << "+55 41 99999-8888"
                                           << "telefone";
        // Thirteen digits make a phone only when the first two are 55; here they are 41.
        QTest::newRow("13 digits not 55") << "4141999998888"
                                          << "aleatoria";
        QTest::newRow("10 digits") << "4133334444"
                                   << "telefone";
        // Eleven digits are ambiguous, since a CPF and a mobile number with area code have the
        // same length. Parentheses or a plus settle it as a phone.
        QTest::newRow("11 digits in parentheses") << "(41) 99999-8888"
                                                  << "telefone";
        QTest::newRow("11 digits with plus") << "+41999998888"
                                             << "telefone";
        // The same digits as the row above without the plus: with no phone punctuation the CPF
        // reading wins.
        QTest::newRow("11 digits plain") << "41999998888"
                                         << "cpf";
        QTest::newRow("12 digits") << "419999988881"
                                   << "aleatoria";
        // Holds 22 digits among its letters, a count that matches neither a document nor a phone.
        QTest::newRow("uuid") << "7d9f0c2e-1b2a-4c3d-9e8f-001122334455"
                              << "aleatoria";
    }
    void inferredType() {
        QFETCH(QString, key);
        QFETCH(QString, type);
        QCOMPARE(inferirTipoChavePix(key), type);
    }

    // The document belongs to the payee; type and key are what was received. When the type is cpf
    // or cnpj and the payee has a document of that kind, the payee's own number replaces the
    // received key.
    void capturedKey_data() {
        namespace d = pix_key_rules_test_detail;
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("wantKey");
        QTest::addColumn<QString>("wantType");
        // The received 98765432100 is discarded and the payee's 123.456.789-09 comes back as bare
        // digits.
        QTest::newRow("CPF payee sends another CPF") << d::kCpf << "cpf"
                                                     << "98765432100"
                                                     << "12345678909"
                                                     << "cpf";
        // The type is trimmed and lower-cased before it is compared. The key "1" shows that a
        // received key need not be well formed to be replaced.
        QTest::newRow("type in capitals with blanks") << d::kCpf << " CPF "
                                                      << "1"
                                                      << "12345678909"
                                                      << "cpf";
        // There is nothing to substitute, so the received number stays and loses only its outer
        // blanks.
        QTest::newRow("payee without document keeps the number") << ""
                                                                 << "cpf"
                                                                 << " 98765432100 "
                                                                 << "98765432100"
                                                                 << "cpf";
        // Replacement needs type and document of the same kind. This mismatch passes through
        // unchanged; the form validation is what reports it.
        QTest::newRow("CPF type on a CNPJ payee is not replaced") << d::kCnpj << "cpf"
                                                                  << "98765432100"
                                                                  << "98765432100"
                                                                  << "cpf";
        QTest::newRow("CNPJ payee") << d::kCnpj << "cnpj"
                                    << "00000000000000"
                                    << "11222333000181"
                                    << "cnpj";
        // Only the punctuation goes: 12.ABC.345/01DE-35 becomes the fourteen characters
        // 12ABC34501DE35.
        QTest::newRow("alphanumeric CNPJ keeps its letters") << d::kCnpjAlfa << "cnpj"
                                                             << "x"
                                                             << "12ABC34501DE35"
                                                             << "cnpj";
        // Kept in the "+55" form PIX registers phone keys in.
        QTest::newRow("empty type inferred as phone") << d::kCpf << ""
                                                      << "+55 41 99999-8888"
                                                      << "+5541999998888"
                                                      << "telefone";
        // Inference runs before replacement: a blank type with eleven plain digits becomes cpf,
        // and that type then brings in the payee's number.
        QTest::newRow("empty type inferred as CPF is the payee's") << d::kCpf << "  "
                                                                   << "98765432100"
                                                                   << "12345678909"
                                                                   << "cpf";
        QTest::newRow("e-mail trimmed") << d::kCpf << "email"
                                        << "  a@b.com "
                                        << "a@b.com"
                                        << "email";
        // An unknown type is not treated as a missing one. Inference would read 41999998888 as a
        // CPF and swap in the payee's number.
        QTest::newRow("unknown type kept") << d::kCpf << "celular"
                                           << "41999998888"
                                           << "41999998888"
                                           << "celular";
    }
    void capturedKey() {
        QFETCH(QString, document);
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, wantKey);
        QFETCH(QString, wantType);
        // Key and type are compared separately because replacement can change the key alone and
        // inference can change the type alone.
        const ChavePixResolvida got = resolverChavePixCapturada(document, type, key);
        QCOMPARE(got.chave, wantKey);
        QCOMPARE(got.tipo, wantType);
    }

    void countdown_data() {
        // Qt Test requires each streamed value to have the column's exact type, hence the qint64
        // casts on plain literals below.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("300") << qint64(300) << "5:00";
        // The countdown is capped at 300 seconds, so 600 shows 5:00 and not 10:00.
        QTest::newRow("above the cap") << qint64(600) << "5:00";
        // 65 is 1 × 60 + 5: seconds are padded to two digits, minutes are not.
        QTest::newRow("65") << qint64(65) << "1:05";
        QTest::newRow("9") << qint64(9) << "0:09";
        QTest::newRow("0") << qint64(0) << "0:00";
        // Time already past is held at zero, so no minus sign reaches the text.
        QTest::newRow("negative") << qint64(-4) << "0:00";
    }
    void countdown() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatarContagem(seconds), text);
    }

    void labelsAndDisplay() {
        // The label lookup ignores case.
        QCOMPARE(rotuloTipoChavePix("EMAIL"), QStringLiteral("E-mail"));
        QCOMPARE(rotuloTipoChavePix("aleatoria"), QStringLiteral("Aleatória"));
        // A type without a label of its own is shown as it came.
        QCOMPARE(rotuloTipoChavePix("celular"), QStringLiteral("celular"));
        QCOMPARE(rotuloTipoChavePixFormulario("aleatoria"), QStringLiteral("Chave aleatória"));
        // Eleven digits are grouped 2-5-4, and ten, in the next check, 2-4-4.
        QCOMPARE(formatarChaveExibicao("41999998888", "telefone"), QStringLiteral("(41) 99999-8888"));
        QCOMPARE(formatarChaveExibicao("4133334444", "telefone"), QStringLiteral("(41) 3333-4444"));
        // Five digits fit neither phone grouping, so the text is returned untouched instead of
        // half formatted.
        QCOMPARE(formatarChaveExibicao("12345", "telefone"), QStringLiteral("12345"));
        // The type selects the mask, not the length: the same eleven digits stay bare under cpf.
        QCOMPARE(formatarChaveExibicao("41999998888", "cpf"), QStringLiteral("41999998888"));
    }

    // The payee's document decides which document type is offered, if any, and which type a new
    // key starts with.
    void offeredTypes_data() {
        namespace d = pix_key_rules_test_detail;
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("initial");
        QTest::newRow("CPF") << d::kCpf << false << QStringList{"cpf", "email", "telefone", "aleatoria"}
                             << "cpf";
        QTest::newRow("CNPJ") << d::kCnpj << false << QStringList{"cnpj", "email", "telefone", "aleatoria"}
                              << "cnpj";
        QTest::newRow("alphanumeric CNPJ")
            << d::kCnpjAlfa << false << QStringList{"cnpj", "email", "telefone", "aleatoria"} << "cnpj";
        // Without a document a new key starts as telefone, although email comes first in the list.
        QTest::newRow("no document") << "" << false << QStringList{"email", "telefone", "aleatoria"}
                                     << "telefone";
        // The right check digits are 09. An invalid document gives the same offer as none.
        QTest::newRow("invalid CPF") << "123.456.789-00" << false
                                     << QStringList{"email", "telefone", "aleatoria"} << "telefone";
        // Editing withdraws the document type even for a payee with a valid CPF. The current type
        // is then not on offer, so the choice falls back to email.
        QTest::newRow("editing a CPF payee's key")
            << d::kCpf << true << QStringList{"email", "telefone", "aleatoria"} << "email";
    }
    void offeredTypes() {
        QFETCH(QString, document);
        QFETCH(bool, editing);
        QFETCH(QStringList, types);
        QFETCH(QString, initial);
        const PixDocumentoCadastro doc = PixDocumentoCadastro::of(document);
        QCOMPARE(tiposChavePixDisponiveis(doc, editing), types);
        // Each row passes " CPF " as the current type. New keys still start from the document: a
        // CNPJ payee gets cnpj, and one without a document gets telefone.
        QCOMPARE(tipoChavePixInicial(doc, editing, QStringLiteral(" CPF ")), initial);
    }

    void editingKeepsItsOwnType() {
        const PixDocumentoCadastro doc = PixDocumentoCadastro::of(QString());
        // The current type is kept because it is on offer, after trimming and lower-casing.
        QCOMPARE(tipoChavePixInicial(doc, true, QStringLiteral(" Telefone ")), QStringLiteral("telefone"));
        QCOMPARE(tipoChavePixInicial(doc, true, QStringLiteral("aleatoria")), QStringLiteral("aleatoria"));
        // The type cnpj is not offered while editing, so email takes its place.
        QCOMPARE(tipoChavePixInicial(doc, true, QStringLiteral("cnpj")), QStringLiteral("email"));
    }

    void hintsAndRecordFill() {
        namespace d = pix_key_rules_test_detail;
        // Given without punctuation, so the masked number expected in the hints and in the filled
        // key has to be produced by the code under test.
        const PixDocumentoCadastro cpf = PixDocumentoCadastro::of(QStringLiteral("12345678909"));
        const PixDocumentoCadastro none = PixDocumentoCadastro::of(QString());
        QCOMPARE(
            dicaTipoChavePix("cpf", cpf),
            QStringLiteral("CPF/CNPJ: a chave e a mesma do documento do cadastro (nao e permitido informar "
                           "outro): 123.456.789-09"));
        QCOMPARE(dicaTipoChavePix("email", cpf), QStringLiteral("Documento do cadastro: 123.456.789-09"));
        QCOMPARE(dicaTipoChavePix("aleatoria", none),
                 QStringLiteral("Cadastro sem CPF/CNPJ. Chaves por CPF/CNPJ indisponiveis."));
        QVERIFY(dicaTipoChavePix("telefone", none).startsWith(QStringLiteral("Telefone: preenche")));
        QCOMPARE(chavePixDoCadastro("cpf", cpf, QString()), std::optional<QString>(d::kCpf));
        // The payee has a CPF, so there is no CNPJ to fill in. The result is nullopt, which
        // differs from an optional holding an empty string.
        QCOMPARE(chavePixDoCadastro("cnpj", cpf, QString()), std::nullopt);
        // The third argument is the phone on record, which is reformatted before it is offered as
        // a key.
        QCOMPARE(chavePixDoCadastro("telefone", none, "41 99999-8888"),
                 std::optional<QString>("(41) 99999-8888"));
        // Eight digits carry no area code, so nothing is offered rather than a partial number.
        QCOMPARE(chavePixDoCadastro("telefone", none, "9999-8888"), std::nullopt);
        // A phone on record is not used to fill a key of another type.
        QCOMPARE(chavePixDoCadastro("email", cpf, "41999998888"), std::nullopt);
    }

    // Feeds checks() at the end of the class. An empty error column means the key is accepted.
    void checks_data() {
        namespace d = pix_key_rules_test_detail;
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << d::kCpf << "email"
                               << "  "
                               << "Informe a chave PIX";
        QTest::newRow("CPF key on a CNPJ payee")
            << d::kCnpj << "cpf" << d::kCpf << "Este cadastro não aceita chave PIX por CPF";
        QTest::newRow("CPF key without document")
            << ""
            << "cpf" << d::kCpf << "Este cadastro não aceita chave PIX por CPF";
        // A key of the wrong length also differs from the payee's CPF, yet the length is what gets
        // reported, so that check comes first.
        QTest::newRow("short CPF") << d::kCpf << "cpf"
                                   << "123.456"
                                   << "CPF deve ter 11 dígitos";
        // Eleven digits pass the length check, which leaves the comparison with the payee's
        // document to refuse it.
        QTest::newRow("other CPF") << d::kCpf << "cpf"
                                   << "987.654.321-00"
                                   << "O CPF da chave PIX deve ser igual ao CPF do cadastro";
        QTest::newRow("own CPF") << d::kCpf << "cpf" << d::kCpf << "";
        QTest::newRow("CNPJ key on a CPF payee")
            << d::kCpf << "cnpj" << d::kCnpj << "Cadastro de pessoa física não aceita chave PIX por CNPJ";
        // It has fourteen characters but ends in 80 instead of 81, so the check digits are
        // verified as well as the length.
        QTest::newRow("invalid CNPJ") << d::kCnpj << "cnpj"
                                      << "11.222.333/0001-80"
                                      << "CNPJ deve ter 14 caracteres válidos";
        QTest::newRow("other CNPJ") << d::kCnpj << "cnpj" << d::kCnpjAlfa
                                    << "O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro";
        // Lower-case letters and missing punctuation do not matter when the key is compared with
        // 12.ABC.345/01DE-35.
        QTest::newRow("own alphanumeric CNPJ") << d::kCnpjAlfa << "cnpj"
                                               << "12abc34501de35"
                                               << "";
        QTest::newRow("phone without DDD") << ""
                                           << "telefone"
                                           << "99999-888"
                                           << "Telefone PIX deve ter DDD e número válidos";
        QTest::newRow("phone with country code") << ""
                                                 << "telefone"
                                                 << "+55 (41) 99999-8888"
                                                 << "";
        QTest::newRow("landline with country code") << ""
                                                    << "telefone"
                                                    << "+55 41 3333-4444"
                                                    << "";
        // Eleven digits in all, as many as an area code with a mobile number. The plus makes 55
        // the country, which leaves 419999888, one digit short of a landline.
        QTest::newRow("country code, number cut short") << ""
                                                        << "telefone"
                                                        << "+55 41 9999-888"
                                                        << "Telefone PIX deve ter DDD e número válidos";
        // Also eleven digits, so a count alone would let it through; after a plus, the number must
        // begin with 55.
        QTest::newRow("another country") << ""
                                         << "telefone"
                                         << "+1 212 555-0101"
                                         << "Telefone PIX deve ter DDD e número válidos";
        // Dropping the x would leave twelve digits, the length of a landline with country code, so
        // a letter must cause refusal and not be skipped.
        QTest::newRow("country code with letters") << ""
                                                   << "telefone"
                                                   << "+55 41 99999-888x"
                                                   << "Telefone PIX deve ter DDD e número válidos";
        // The length is right at thirteen digits; the area code 01 is what fails.
        QTest::newRow("country code, area code 0") << ""
                                                   << "telefone"
                                                   << "+55 01 99999-8888"
                                                   << "Telefone PIX deve ter DDD e número válidos";
        QTest::newRow("phone of 10 digits") << ""
                                            << "telefone"
                                            << "(41) 3333-4444"
                                            << "";
        QTest::newRow("phone of 11 digits") << ""
                                            << "telefone"
                                            << "(41) 99999-8888"
                                            << "";
        QTest::newRow("e-mail without @") << ""
                                          << "email"
                                          << "ana.x.com"
                                          << "E-mail PIX inválido";
        QTest::newRow("e-mail without dot") << ""
                                            << "email"
                                            << "ana@x"
                                            << "E-mail PIX inválido";
        QTest::newRow("e-mail") << ""
                                << "email"
                                << "ana@x.com"
                                << "";
        // A plain word passes: a random key is not required to look like a UUID.
        QTest::newRow("random") << ""
                                << "aleatoria"
                                << "qualquer"
                                << "";
    }
    void aPhoneKeyWithTheCountryCodeIsStoredInItsPlusForm_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::newRow("spaces and dash") << "+55 41 99999-9999"
                                         << "+5541999999999"
                                         << "+55 41 99999-9999";
        QTest::newRow("parentheses") << " +55 (41) 99999-9999 "
                                     << "+5541999999999"
                                     << "+55 41 99999-9999";
        QTest::newRow("landline") << "+554133334444"
                                  << "+554133334444"
                                  << "+55 41 3333-4444";
        // Without the country code it gets it: one stored form whatever was typed.
        QTest::newRow("local form") << "(41) 99999-9999"
                                    << "+5541999999999"
                                    << "+55 41 99999-9999";
    }
    void aPhoneKeyWithTheCountryCodeIsStoredInItsPlusForm() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        // Storing reduces the number to a plus and digits; the next check goes the other way, from
        // the stored key to the spaced text of the form field.
        QCOMPARE(chavePixParaGravar(typed, pix_tipos::telefone), stored);
        QCOMPARE(chavePixParaCampo(stored, pix_tipos::telefone), field);
        // An e-mail or random key is never rewritten.
        QCOMPARE(chavePixParaGravar(typed, pix_tipos::aleatoria), typed.trimmed());
        // A key received from the phone page in that form is read as a phone and kept in it.
        const ChavePixResolvida received = resolverChavePixCapturada(QString(), QString(), typed);
        // The type was passed empty, so it is inferred: the plus or the parentheses in these rows
        // mark a phone.
        QCOMPARE(received.tipo, pix_tipos::telefone);
        // The local form is left out, as it arrives without a plus and the stored form would add
        // the country code.
        if (typed.trimmed().startsWith(QLatin1Char('+'))) QCOMPARE(received.chave, stored);
    }

    // One stored key and one payload for each way a number is typed. Eleven digits are the
    // area code and a mobile number, thirteen the same with the country first: the area code
    // 55 (Santa Maria, RS) is never taken for the country. A key that is no whole number, as
    // the country-less "+55999999999" once stored, gets no payload at all.
    void aPhoneKeyIsStoredAndPaidInOneForm_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The number expected in the payload. Empty means the form check must refuse the key and
        // no payload may be built.
        QTest::addColumn<QString>("paidTo");
        // Here 55 is the area code, so the country code is still added: 55999999999 becomes
        // +5555999999999.
        QTest::newRow("area code 55 in parentheses") << "(55) 99999-9999"
                                                     << "+5555999999999"
                                                     << "+5555999999999";
        QTest::newRow("country and area code 55") << "+55 55 99999-9999"
                                                  << "+5555999999999"
                                                  << "+5555999999999";
        QTest::newRow("eleven digits starting 55") << "55999999999"
                                                   << "+5555999999999"
                                                   << "+5555999999999";
        QTest::newRow("thirteen digits, country first") << "5555999999999"
                                                        << "+5555999999999"
                                                        << "+5555999999999";
        QTest::newRow("area code 41") << "(41) 99999-8888"
                                      << "+5541999998888"
                                      << "+5541999998888";
        // The leading 0 makes twelve digits, as many as a landline with country code. It has to be
        // dropped before the country code is added.
        QTest::newRow("dialled with the long-distance 0") << "041 99999-8888"
                                                          << "+5541999998888"
                                                          << "+5541999998888";
        QTest::newRow("landline") << "(41) 3333-4444"
                                  << "+554133334444"
                                  << "+554133334444";
        // The same digits as "55999999999" above, but the plus makes 55 the country and leaves
        // only nine digits, too few for area code and number. The text is stored unchanged.
        QTest::newRow("a country code with no area code") << "+55999999999"
                                                          << "+55999999999"
                                                          << "";
    }
    void aPhoneKeyIsStoredAndPaidInOneForm() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, paidTo);
        QCOMPARE(chavePixParaGravar(typed, pix_tipos::telefone), stored);
        // A value here is an error message, so form and payload must agree: a key is refused
        // exactly when no number is expected to be paid.
        QCOMPARE(validarChavePixFormulario(pix_tipos::telefone, typed, PixDocumentoCadastro::of(QString()))
                     .has_value(),
                 paidTo.isEmpty());
        const QString expected = paidTo.isEmpty()
                                     ? QString()
                                     : test::pixPayload(paidTo, QStringLiteral("ANA"), QStringLiteral("***"));
        // The same payload from the key as typed and as stored.
        QCOMPARE(buildPixEmvPayload(typed, QStringLiteral("ANA"), std::nullopt, pix_tipos::telefone),
                 expected);
        // A key already in stored form must not gain a second country code: +5541999998888 stays
        // as it is.
        QCOMPARE(buildPixEmvPayload(stored, QStringLiteral("ANA"), std::nullopt, pix_tipos::telefone),
                 expected);
    }

    void checks() {
        QFETCH(QString, document);
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QString, error);
        const std::optional<QString> got =
            validarChavePixFormulario(type, key, PixDocumentoCadastro::of(document));
        // An accepted key returns no message; mapping that to an empty string lets one column
        // describe both outcomes.
        QCOMPARE(got.value_or(QString()), error);
    }
};

// The .moc included below holds the meta-object code for a Q_OBJECT class defined in a .cpp and
// needs the complete class before it.
VK_TEST_CLASS(PixKeyRulesTest)
#include "test_pix_key_rules.moc"
