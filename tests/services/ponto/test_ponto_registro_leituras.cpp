/*
 * Feeds hand-written clock text to the Henry and AFD parsers and checks each punch twice:
 * flattened by fieldsOf into one line of fields, then as the exact JSON text that toImportJson
 * gives. A method ending in _data fills the table from which the test of the same name fetches one
 * row per run. The expected time travels as a QDateTime and goes into the field line as %1, so
 * that its zone text follows the machine the tests run on.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_registro.h"
#include "services/ponto/evo_afd_parser.h"
#include "services/ponto/henry_registros_parser.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_registro_leituras_detail {

// What a clock reader gives of one punch, written out field by field, then its upload form.
QString fieldsOf(const PontoRegistro& r) {
    // An absent value shows as "-", while a present but empty one shows as nothing, so the two
    // stay apart: the empty badge below makes its line start with "|".
    const auto text = [](const std::optional<QString>& t) -> QString { return t ? *t : QStringLiteral("-"); };
    const auto number = [](const std::optional<qint64>& n) -> QString {
        return n ? QString::number(*n) : QStringLiteral("-");
    };
    // The trailing t adds the zone abbreviation, so a time left in another zone shows up in the
    // comparison even when its hour and minute look right.
    const QString when =
        r.dataHora ? r.dataHora->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t")) : QStringLiteral("-");
    // The expected lines of both tables depend on this order; a field added or moved here has to
    // be added or moved in each row.
    return QStringList{text(r.matriculaPonto),
                       text(r.cpfPonto),
                       text(r.nomeFuncionario),
                       when,
                       r.ativo ? QStringLiteral("ativo") : QStringLiteral("invalidado"),
                       text(r.modoIdentificacao),
                       text(r.tipoRegistro),
                       number(r.nsr),
                       text(r.rawPayload),
                       number(r.id),
                       number(r.codigoFuncionario),
                       number(r.dispositivoId)}
        .join(QLatin1Char('|'));
}

// Must use the same pattern as the time in fieldsOf, since the result is put into lines compared
// with it.
QString localZone(const QDateTime& local) {
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
}

}  // namespace test_ponto_registro_leituras_detail

// The Henry listing and the AFD file give the punches they always gave: the same fields, the
// time read once into local time, every punch active, and the very map the server received.
class PontoRegistroLeiturasTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void henryBlock_data() {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("fields");  // with %1 for the local time
        QTest::addColumn<QString>("wire");
        // The listing writes the day first, so 05/03/2024 is 5 March. Two rows share this moment.
        const QDateTime oito(QDate(2024, 3, 5), QTime(8, 1, 7), Qt::LocalTime);
        // The badge keeps its leading zeros because it is text, while the record number becomes
        // the integer 12.
        QTest::newRow("whole record")
            << "12]0001234]05/03/2024 08:01:07]3" << oito
            << "0001234|-|-|%1|ativo|3|marcacao|12|12]0001234]05/03/2024 08:01:07]3|-|-|-"
            << "{'matricula_ponto':'0001234','data_hora':'2024-03-05 08:01:07','modo_identificacao':'3',"
               "'tipo_registro':'marcacao','nsr':12,'raw_payload':'12]0001234]05/03/2024 08:01:07]3'}";
        // An empty mode counts as absent and its key is left out of the map; missing seconds are
        // sent as 00.
        QTest::newRow("no mode, no seconds")
            << "13]77]05/03/2024 08:01]" << QDateTime(QDate(2024, 3, 5), QTime(8, 1), Qt::LocalTime)
            << "77|-|-|%1|ativo|-|marcacao|13|13]77]05/03/2024 08:01]|-|-|-"
            << "{'matricula_ponto':'77','data_hora':'2024-03-05 08:01:00','tipo_registro':'marcacao',"
               "'nsr':13,'raw_payload':'13]77]05/03/2024 08:01]'}";
        // "x" is no number, so nsr and its key are missing. The empty badge, unlike an empty mode,
        // is kept and sent as "".
        QTest::newRow("no record number, empty badge")
            << "x]]05/03/2024 08:01:07]F" << oito
            << "|-|-|%1|ativo|F|marcacao|-|x]]05/03/2024 08:01:07]F|-|-|-"
            << "{'matricula_ponto':'','data_hora':'2024-03-05 08:01:07','modo_identificacao':'F',"
               "'tipo_registro':'marcacao','raw_payload':'x]]05/03/2024 08:01:07]F'}";
        // The surplus day is carried over, 32 January becoming 1 February, while raw_payload keeps
        // the text as it came.
        QTest::newRow("day 32 rolls over")
            << "14]9]32/01/2024 08:01:07]1" << QDateTime(QDate(2024, 2, 1), QTime(8, 1, 7), Qt::LocalTime)
            << "9|-|-|%1|ativo|1|marcacao|14|14]9]32/01/2024 08:01:07]1|-|-|-"
            << "{'matricula_ponto':'9','data_hora':'2024-02-01 08:01:07','modo_identificacao':'1',"
               "'tipo_registro':'marcacao','nsr':14,'raw_payload':'14]9]32/01/2024 08:01:07]1'}";
        // Without the "]" separators only the time and the raw text are read; even tipo_registro
        // is absent from the map.
        QTest::newRow("a time alone")
            << "registro 05/03/2024 08:01 ok" << QDateTime(QDate(2024, 3, 5), QTime(8, 1), Qt::LocalTime)
            << "-|-|-|%1|ativo|-|-|-|registro 05/03/2024 08:01 ok|-|-|-"
            << "{'data_hora':'2024-03-05 08:01:00','raw_payload':'registro 05/03/2024 08:01 ok'}";
    }
    void henryBlock() {
        namespace d = test_ponto_registro_leituras_detail;
        QFETCH(QString, block);
        QFETCH(QDateTime, local);
        QFETCH(QString, fields);
        QFETCH(QString, wire);
        wire.replace(QLatin1Char('\''), QLatin1Char('"'));  // the maps are written with single quotes
        const std::optional<PontoRegistro> r = HenryRegistrosParser::parseBloco(block);
        // Stops the test before the empty optional would be dereferenced below.
        QVERIFY(r);
        QVERIFY(r->leitura == PontoRegistro::Leitura::henry);
        QCOMPARE(d::fieldsOf(*r), fields.arg(d::localZone(local)));
        QCOMPARE(QString::fromUtf8(dumpJson(r->toImportJson().json())), wire);
        // Sent for a clock the server knows, its id goes last.
        PontoRegistro named = *r;
        // Works on a copy. The expected text loses its closing brace and gains the new key, so the
        // rest of the map must stay the same and in the same order.
        named.dispositivoId = 7;
        QCOMPARE(QString::fromUtf8(dumpJson(named.toImportJson().json())),
                 wire.chopped(1) + QStringLiteral(",\"ponto_dispositivo_id\":7}"));
    }

    void afdLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("wire");
        // The name comes from the first line, which carries the same number 12345678901 as the
        // punch, and loses the blanks around it. The start 0000000043 gives nsr 4 and
        // tipo_registro 3. An offset of +0000 is not converted: 08:00 stays 08:00 local time.
        QTest::newRow("zero offset, named employee")
            << QStringLiteral(
                   "0000000025"
                   "2024-03-01T07:00:00-0300"
                   "I"
                   "12345678901"
                   "   Jose da Silva   1\r\n"
                   "0000000043"
                   "2024-03-05T08:00:00+0000"
                   "12345678901"
                   "ABCD\r\n")
            << QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::LocalTime)
            << "12345678901|12345678901|Jose da Silva|%1|ativo|-|3|4|"
               "00000000432024-03-05T08:00:00+000012345678901ABCD|-|-|-"
            << "{'data_hora':'2024-03-05 08:00:00','matricula_ponto':'12345678901',"
               "'cpf_ponto':'12345678901','nome_funcionario':'Jose da Silva',"
               "'tipo_registro':'3','nsr':4,'raw_payload':'00000000432024-03-05T08:00:00+000012345678901ABCD'"
               "}";
        // Any other offset is converted: 08:00 at -0300 is 11:00 UTC, which is then shown in the
        // zone of the machine, so the expected text has to be computed too.
        const QDateTime convertida = QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC).toLocalTime();
        // The file holds no line that names this person, so nome_funcionario is absent. The %1 in
        // the map is filled in here, the one in the field line only in afdLine.
        QTest::newRow("another offset, no name")
            << QStringLiteral(
                   "0000000053"
                   "2024-03-05T08:00:00-0300"
                   "98765432100")
            << convertida
            << "98765432100|98765432100|-|%1|ativo|-|3|5|0000000053"
               "2024-03-05T08:00:00-030098765432100|-|-|-"
            << QStringLiteral(
                   "{'data_hora':'%1','matricula_ponto':'98765432100','cpf_ponto':'98765432100',"
                   "'tipo_registro':'3','nsr':5,'raw_payload':'00000000532024-03-05T08:00:00-0300"
                   "98765432100'}")
                   .arg(QString::number(convertida.date().year()) +
                        convertida.toString(QStringLiteral("-MM-dd HH:mm:ss")));
    }
    void afdLine() {
        namespace d = test_ponto_registro_leituras_detail;
        QFETCH(QString, file);
        QFETCH(QDateTime, local);
        QFETCH(QString, fields);
        QFETCH(QString, wire);
        wire.replace(QLatin1Char('\''), QLatin1Char('"'));  // the maps are written with single quotes
        const QList<PontoRegistro> punches = EvoAfdParser::parse(file);
        // The employee line of the first row must not count as a punch. A failed comparison also
        // leaves the test before first() is called on an empty list.
        QCOMPARE(punches.size(), 1);
        QVERIFY(punches.first().leitura == PontoRegistro::Leitura::afd);
        QCOMPARE(d::fieldsOf(punches.first()), fields.arg(d::localZone(local)));
        QCOMPARE(QString::fromUtf8(dumpJson(punches.first().toImportJson().json())), wire);
    }
};

VK_TEST_CLASS(PontoRegistroLeiturasTest)
#include "test_ponto_registro_leituras.moc"
