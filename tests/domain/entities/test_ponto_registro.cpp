/*
 * Checks the reading of one punch from the server's JSON: whether it counts, when it happened, who
 * it belongs to and what was noted when it was invalidated, confirmed or entered by hand. The time
 * is kept in separate forms, a parsed one that may be none and the text as it was written,
 * together with the day that text names. Punches are written with single quotes and turned into
 * JSON by punchOf before PontoRegistro::fromJson reads them. A final test holds the reading of a
 * list to the reading of its punches one by one.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_registro.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_registro_detail {

// A punch map written with single quotes.
JsonObject punchOf(QByteArray text) {
    // The text is taken by value because replace changes it in place. Each single quote becomes a
    // double one, so a punch written here cannot have an apostrophe inside a value.
    return JsonObject(parseJson(text.replace('\'', '"')));
}

}  // namespace test_ponto_registro_detail

// A punch of the server's listing is read once: its time, whether it counts and the fields the
// screens and the pay suggestion take from it.
class PontoRegistroTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void statusAndTime_data() {
        QTest::addColumn<QByteArray>("punch");
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<QDateTime>("dataHora");  // invalid: none
        // Eight in the morning in the zone of the machine. Times written without a zone are read
        // as local, so the rows without one can share this value wherever the tests run.
        const QDateTime oito(QDate(2026, 3, 2), QTime(8, 0), Qt::LocalTime);
        QTest::newRow("active") << QByteArray("{'status':'ATIVO','data_hora':'2026-03-02 08:00:00'}") << true
                                << oito;
        // A punch without a status counts, and a time with "T" between day and hour reads like one
        // with a blank.
        QTest::newRow("no status") << QByteArray("{'data_hora':'2026-03-02T08:00:00'}") << true << oito;
        // The seconds may be missing and are then zero.
        QTest::newRow("invalidated") << QByteArray("{'status':'INVALIDADO','data_hora':'2026-03-02 08:00'}")
                                     << false << oito;
        // The status is matched without regard to case or outer blanks. Missing that would let an
        // invalidated punch count as worked time.
        QTest::newRow("invalidated, lower case with blanks")
            << QByteArray("{'status':' invalidado ','dataHora':'2026-03-02 08:00:00'}") << false << oito;
        // INVALIDADO is what takes a punch out; a status that is not known leaves it active. With
        // no time in the punch, dataHora is none.
        QTest::newRow("unknown status counts") << QByteArray("{'status':'PENDENTE'}") << true << QDateTime();
        // The null is treated as a missing key, so the reading goes on to the camel case spelling.
        QTest::newRow("null time, camel case spelling")
            << QByteArray("{'data_hora':null,'dataHora':'2026-03-02 08:00:00'}") << true << oito;
        // The expected value is converted by Qt in the same way, so the row passes in any zone.
        // Three hours behind UTC, for example, 11:00Z is 08:00.
        QTest::newRow("zoned time in local time")
            << QByteArray("{'data_hora':'2026-03-02T11:00:00Z'}") << true
            << QDateTime(QDate(2026, 3, 2), QTime(11, 0), Qt::UTC).toLocalTime();
        QTest::newRow("unreadable time") << QByteArray("{'data_hora':'ontem'}") << true << QDateTime();
        // The text has the right form and year 24 is a date Qt can hold, yet it is refused and
        // gives none, so a broken year does not enter the calculations as a time.
        QTest::newRow("not a real year")
            << QByteArray("{'data_hora':'0024-01-02 08:00:00'}") << true << QDateTime();
    }
    void statusAndTime() {
        QFETCH(QByteArray, punch);
        QFETCH(bool, ativo);
        QFETCH(QDateTime, dataHora);
        const PontoRegistro r = PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(punch));
        QCOMPARE(r.ativo, ativo);
        // A column of QDateTime has no place for none, so an invalid value in the row stands for
        // it and is turned into an empty optional here.
        QCOMPARE(r.dataHora, dataHora.isValid() ? std::optional<QDateTime>(dataHora) : std::nullopt);
    }

    void fields() {
        // Numbers and texts are mixed on purpose: the ids come as '41' and 12, the nsr as '981',
        // and matriculaPonto in camel case among snake case keys.
        const PontoRegistro r = PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(QByteArray(
            "{'id':'41','codigo_funcionario':12,'matriculaPonto':'0077','cpf_ponto':'11122233344',"
            "'nome_funcionario':'Ana','origem':'MANUAL','ponto_dispositivo_id':3,'modo_identificacao':'F',"
            "'tipo_registro':'marcacao','nsr':'981','raw_payload':'981]0077]02/03/2026 08:00]F'}")));
        // A record also says where it was read from, and reading the server's JSON must mark it as
        // the server's.
        QVERIFY(r.leitura == PontoRegistro::Leitura::servidor);
        QCOMPARE(r.id, std::optional<qint64>(41));
        QCOMPARE(r.codigoFuncionario, std::optional<qint64>(12));
        // The registration stays a text; read as a number, 0077 would lose its zeros.
        QCOMPARE(r.matriculaPonto, std::optional<QString>(QStringLiteral("0077")));
        QCOMPARE(r.cpfPonto, std::optional<QString>(QStringLiteral("11122233344")));
        QCOMPARE(r.nomeFuncionario, std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(r.origem, std::optional<QString>(QStringLiteral("MANUAL")));
        QCOMPARE(r.dispositivoId, std::optional<qint64>(3));
        QCOMPARE(r.modoIdentificacao, std::optional<QString>(QStringLiteral("F")));
        QCOMPARE(r.tipoRegistro, std::optional<QString>(QStringLiteral("marcacao")));
        QCOMPARE(r.nsr, std::optional<qint64>(981));
        // The clock's raw line is kept whole, with its brackets, and is not taken apart.
        QCOMPARE(r.rawPayload, std::optional<QString>(QStringLiteral("981]0077]02/03/2026 08:00]F")));

        // The raw line holds a day and an hour, but the punch has no time key, so the written time
        // stays empty. The confirmation and the category are at their defaults for the same
        // reason.
        QCOMPARE(r.dataHoraEscrita, QString());
        QVERIFY(!r.justificativaConfirmada);
        QCOMPARE(r.categoriaInvalidacao, std::nullopt);

        // An id that is not a whole number written in digits is no id, never another one.
        for (const char* id : {"{'id':'12a'}", "{'id':'12.0'}", "{'id':''}", "{'id':[1]}", "{}"})
            QCOMPARE(PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(QByteArray(id))).id,
                     std::nullopt);
    }

    // What the time-control list shows beside a punch, in every spelling the list read.
    void listFields_data() {
        QTest::addColumn<QByteArray>("punch");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<QString>("diaEscrito");  // "" for none
        QTest::addColumn<bool>("confirmada");
        QTest::addColumn<QString>("categoria");   // "" for none
        QTest::addColumn<QStringList>("textos");  // motivo, invalidou, confirmou, motivo manual, incluiu
        // One dash for each of the five texts, for the rows in which none of them is present.
        const QStringList nada{"-", "-", "-", "-", "-"};
        // Outer blanks are dropped from the time, the category and the reason. The category is
        // then matched to its label, not shown as the server's code.
        QTest::newRow("snake case")
            << QByteArray(
                   "{'data_hora':' 2026-03-02 08:00:00 ','justificativa_confirmada':true,"
                   "'categoria_invalidacao':' batida_incorreta ','motivo_invalidacao':' em dobro ',"
                   "'usuario_invalidacao_login':'ana','usuario_confirmacao_login':'rh',"
                   "'motivo_manual':'esqueceu','usuario_inclusao_login':'bia'}")
            << "2026-03-02 08:00:00"
            << "2026-03-02" << true << "Batida incorreta"
            << QStringList{"em dobro", "ana", "rh", "esqueceu", "bia"};
        // The day is the one written in the text, with no change of zone: 23:30Z stays on the 2nd
        // even where the local clock already shows the 3rd. The text 'TRUE' confirms, and the
        // category is found in upper case too.
        QTest::newRow("camel case")
            << QByteArray(
                   "{'dataHora':'2026-03-02T23:30:00Z','justificativaConfirmada':'TRUE',"
                   "'categoriaInvalidacao':'ERRO_IMPORTACAO','motivoInvalidacao':'x',"
                   "'usuarioInvalidacaoLogin':'ana','usuarioConfirmacaoLogin':'rh',"
                   "'motivoManual':'m','usuarioInclusaoLogin':'bia'}")
            << "2026-03-02T23:30:00Z"
            << "2026-03-02" << true << "Erro de importação" << QStringList{"x", "ana", "rh", "m", "bia"};
        // Where both spellings are present, the snake case values "a" and "c" are taken. The punch
        // has no time, so its written time and its day are empty.
        QTest::newRow("snake case first")
            << QByteArray(
                   "{'motivo_invalidacao':'a','motivoInvalidacao':'b','motivo_manual':'c',"
                   "'motivoManual':'d'}")
            << ""
            << "" << false << "" << QStringList{"a", "-", "-", "c", "-"};
        // A list where a text belongs is ignored, not turned into text, so the login is none.
        // Empty and blank texts are none as well.
        QTest::newRow("blanks and lists are none")
            << QByteArray(
                   "{'motivo_invalidacao':'  ','usuario_invalidacao_login':[1],"
                   "'usuario_confirmacao_login':'   ','motivo_manual':'','categoria_invalidacao':'  '}")
            << ""
            << "" << false << "" << nada;
        // The number 1 is not taken as true, so it cannot confirm a justification by accident. A
        // category that is not known gives none, not its raw code.
        QTest::newRow("confirmation by number or other word is none")
            << QByteArray("{'justificativa_confirmada':1,'categoria_invalidacao':'QUEBRADO'}") << ""
            << "" << false << "" << nada;
        QTest::newRow("sim does not confirm") << QByteArray("{'justificativaConfirmada':'sim'}") << ""
                                              << "" << false << "" << nada;
        // The day can be read without an hour.
        QTest::newRow("a date alone") << QByteArray("{'data_hora':'2026-03-02'}") << "2026-03-02"
                                      << "2026-03-02" << false << "" << nada;
        // The text is kept so that a person can still see what came, while the day, which needs a
        // real date, is none.
        QTest::newRow("an unreadable time is shown as written")
            << QByteArray("{'data_hora':'ontem cedo'}") << "ontem cedo"
            << "" << false << "" << nada;
    }
    void listFields() {
        QFETCH(QByteArray, punch);
        QFETCH(QString, escrita);
        QFETCH(QString, diaEscrito);
        QFETCH(bool, confirmada);
        QFETCH(QString, categoria);
        QFETCH(QStringList, textos);
        const PontoRegistro r = PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(punch));
        QCOMPARE(r.dataHoraEscrita, escrita);
        // None becomes an empty text to match the column, and a day is compared in its ISO form,
        // such as 2026-03-02.
        QCOMPARE(r.diaEscrito ? r.diaEscrito->toString(Qt::ISODate) : QString(), diaEscrito);
        QCOMPARE(r.justificativaConfirmada, confirmada);
        QCOMPARE(r.categoriaInvalidacao ? r.categoriaInvalidacao->rotulo() : QString(), categoria);
        const auto dito = [](const std::optional<QString>& t) { return t.value_or(QStringLiteral("-")); };
        // The order here is that of the texts column: reason, who invalidated, who confirmed,
        // manual reason, who included. The rows rely on it.
        QCOMPARE((QStringList{dito(r.motivoInvalidacao), dito(r.usuarioInvalidacaoLogin),
                              dito(r.usuarioConfirmacaoLogin), dito(r.motivoManual),
                              dito(r.usuarioInclusaoLogin)}),
                 textos);
    }

    // Pending for human resources: invalidated and not confirmed; an active punch never is.
    void pendingForHumanResources_data() {
        QTest::addColumn<QByteArray>("punch");
        QTest::addColumn<bool>("pendente");
        // A punch that says nothing about a confirmation counts as not confirmed.
        QTest::newRow("invalidated") << QByteArray("{'status':'INVALIDADO'}") << true;
        QTest::newRow("confirmed") << QByteArray("{'status':'INVALIDADO','justificativa_confirmada':true}")
                                   << false;
        // It is not confirmed either, yet it is not pending, because there is no invalidation to
        // justify.
        QTest::newRow("active") << QByteArray("{'status':'ATIVO','justificativa_confirmada':false}") << false;
    }
    void pendingForHumanResources() {
        QFETCH(QByteArray, punch);
        QFETCH(bool, pendente);
        QCOMPARE(PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(punch)).pendenteConfirmacaoRh(),
                 pendente);
    }

    // The list's reading of many punches gives what one reading of each gives.
    void aListReadsAsEachPunchAlone() {
        // The punches differ in how they write the time: with and without seconds, with a zone, on
        // another day, and one with no time at all after others that have one. If the list's
        // reading carried a day or a time over from one punch to the next, it would show here.
        QList<JsonObject> punches;
        for (const char* p :
             {"{'id':1,'data_hora':'2026-03-02 08:00:00'}", "{'id':2,'dataHora':'2026-03-02T11:00:00Z'}",
              "{'id':3,'data_hora':'2026-03-03 08:00','status':'INVALIDADO'}", "{'id':4}",
              "{'id':5,'data_hora':'2026-03-02 17:59:59'}"})
            punches.append(test_ponto_registro_detail::punchOf(p));
        const QList<PontoRegistro> lidos = PontoRegistro::fromJsonList(punches);
        // The sizes are compared first, and a difference ends the test, so the loop below does not
        // go past the end of the result.
        QCOMPARE(lidos.size(), punches.size());
        // Comparing by index also requires the list to keep the order of its input.
        for (qsizetype i = 0; i < punches.size(); ++i)
            QCOMPARE(lidos.at(i), PontoRegistro::fromJson(punches.at(i)));
    }
};

VK_TEST_CLASS(PontoRegistroTest)
#include "test_ponto_registro.moc"
