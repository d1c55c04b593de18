/*
 * Checks the two ways of building an employer's record for a clock: from the clock's own answer
 * and from the company the server holds. Both give the same six optional texts, which dump joins
 * into one line so that a row can state the whole record. The first way keeps what it finds,
 * blanks included, and leaves missing fields as none. The second trims, joins the address and
 * fills in the name and the document type.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_empresa_rep.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_empresa_rep_detail {

JsonObject object(const QByteArray& text) {
    return JsonObject(parseJson(text));
}

// The record's six fields, "-" for none, joined with "|".
QString dump(const PontoEmpresaRep& e) {
    // An empty text stays empty between the bars, so it can be told from a missing field: "||"
    // holds an empty text and "|-|" holds none.
    QStringList out;
    // This order is the order of the expected texts in the rows: name, place, document type,
    // document, extra type, extra number.
    for (const std::optional<QString>& f :
         {e.razaoSocial, e.local, e.tipoDocumento, e.documento, e.tipoExtra, e.numeroExtra})
        out << f.value_or(QStringLiteral("-"));
    return out.join(QLatin1Char('|'));
}

}  // namespace test_ponto_empresa_rep_detail

namespace tper_d = test_ponto_empresa_rep_detail;

// The rows name the first spelling that should win, so changing the order in which keys are tried
// shows up here even when each key is still read.
class PontoEmpresaRepTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // What a clock answers for its employer, in its spellings and the Portuguese ones; blanks
    // are kept (the screen decides what a blank means), null is absent.
    void readsTheClocksRecord_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("record");
        // Nothing is cleaned: the document keeps its punctuation and the extra number its blanks.
        QTest::newRow("the clock's keys")
            << QByteArray(R"({"social_reason":"Sucata Ltda","place":"Rua A","doc_type":"cnpj",)"
                          R"("doc_number":"12.345.678/0001-90","extra_type":"cei","extra_number":" 998 "})")
            << "Sucata Ltda|Rua A|cnpj|12.345.678/0001-90|cei| 998 ";
        QTest::newRow("Portuguese spellings")
            << QByteArray(R"({"razao_social":"Sucata","endereco":"Rua B","tipo_documento":"cpf",)"
                          R"("documento":"123","tipo_extra":"cno","numero_extra":"7"})")
            << "Sucata|Rua B|cpf|123|cno|7";
        // When both keys are there, cnpj gives the document, wherever it stands in the object. The
        // document type is still none, as it is not worked out from the key used.
        QTest::newRow("cnpj before documento")
            << QByteArray(R"({"documento":"1","cnpj":"2"})") << "-|-|-|2|-|-";
        QTest::newRow("the clock's key first")
            << QByteArray(R"({"razao_social":"B","social_reason":"A"})") << "A|-|-|-|-|-";
        // A null does not end the search; an empty text would, as the blank row below shows for a
        // key without an alternative.
        QTest::newRow("null falls to the next spelling")
            << QByteArray(R"({"social_reason":null,"razao_social":"B"})") << "B|-|-|-|-|-";
        // Fourteen digits have to come out as plain digits, with no exponent and no rounding.
        QTest::newRow("numbers as text") << QByteArray(R"({"doc_number":12345678000190,"extra_number":12})")
                                         << "-|-|-|12345678000190|-|12";
        // Read by position: an empty name, a place of two blanks, an empty type, no document, no
        // extra type and an extra number made of blanks.
        QTest::newRow("blank texts kept")
            << QByteArray(
                   R"({"social_reason":"","place":"  ","doc_type":"","extra_number":"              "})")
            << "|  ||-|-|              ";
        QTest::newRow("nothing") << QByteArray("{}") << "-|-|-|-|-|-";
    }
    void readsTheClocksRecord() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, record);
        QCOMPARE(tper_d::dump(PontoEmpresaRep::fromJson(tper_d::object(answer))), record);
    }

    // The company the server holds: the name (the trade name when blank), the address's parts
    // joined, a CNPJ document; no extra registration.
    void readsTheServersCompany_data() {
        QTest::addColumn<QByteArray>("empresa");
        QTest::addColumn<QString>("record");
        // The name is trimmed, and the house number, a JSON number, is joined into the address as
        // text.
        QTest::newRow("whole")
            << QByteArray(
                   R"({"razao_social":" Sucata Boa Ltda ","nome_fantasia":"Sucata Boa","rua":"Rua A",)"
                   R"("numero":12,"bairro":"Centro","cidade":"Campinas","uf":"SP","cnpj":"12.345.678/0001-90"})")
            << "Sucata Boa Ltda|Rua A, 12, Centro, Campinas, SP|cnpj|12.345.678/0001-90|-|-";
        // A name of blanks gives way to the trade name. The empty numero and the missing bairro
        // are skipped together with their commas, so the address does not become "Rua B, ,
        // Campinas, SP". The document comes from documento, and its type is cnpj all the same.
        QTest::newRow("trade name, other spellings, blanks left out")
            << QByteArray(R"({"razao_social":"  ","nome_fantasia":"Sucata Boa","logradouro":" Rua B ",)"
                          R"("numero":"","cidade":"Campinas","estado":"SP","documento":"1"})")
            << "Sucata Boa|Rua B, Campinas, SP|cnpj|1|-|-";
        // Unlike the clock's reading, an empty company gives empty texts for name, place and
        // document, not none, and the type is still cnpj. The two extra fields are none.
        QTest::newRow("nothing") << QByteArray("{}") << "||cnpj||-|-";
    }
    void readsTheServersCompany() {
        QFETCH(QByteArray, empresa);
        QFETCH(QString, record);
        QCOMPARE(tper_d::dump(PontoEmpresaRep::daEmpresaServidor(tper_d::object(empresa))), record);
    }
};

VK_TEST_CLASS(PontoEmpresaRepTest)
#include "test_ponto_empresa_rep.moc"
