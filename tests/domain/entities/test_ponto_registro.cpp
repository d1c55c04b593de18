#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_registro.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_registro_detail {

// A punch map written with single quotes.
JsonObject punchOf(QByteArray text) {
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
        const QDateTime oito(QDate(2026, 3, 2), QTime(8, 0), Qt::LocalTime);
        QTest::newRow("active") << QByteArray("{'status':'ATIVO','data_hora':'2026-03-02 08:00:00'}") << true
                                << oito;
        QTest::newRow("no status") << QByteArray("{'data_hora':'2026-03-02T08:00:00'}") << true << oito;
        QTest::newRow("invalidated") << QByteArray("{'status':'INVALIDADO','data_hora':'2026-03-02 08:00'}")
                                     << false << oito;
        QTest::newRow("invalidated, lower case with blanks")
            << QByteArray("{'status':' invalidado ','dataHora':'2026-03-02 08:00:00'}") << false << oito;
        QTest::newRow("unknown status counts") << QByteArray("{'status':'PENDENTE'}") << true << QDateTime();
        QTest::newRow("null time, camel case spelling")
            << QByteArray("{'data_hora':null,'dataHora':'2026-03-02 08:00:00'}") << true << oito;
        QTest::newRow("zoned time in local time")
            << QByteArray("{'data_hora':'2026-03-02T11:00:00Z'}") << true
            << QDateTime(QDate(2026, 3, 2), QTime(11, 0), Qt::UTC).toLocalTime();
        QTest::newRow("unreadable time") << QByteArray("{'data_hora':'ontem'}") << true << QDateTime();
        QTest::newRow("not a real year")
            << QByteArray("{'data_hora':'0024-01-02 08:00:00'}") << true << QDateTime();
    }
    void statusAndTime() {
        QFETCH(QByteArray, punch);
        QFETCH(bool, ativo);
        QFETCH(QDateTime, dataHora);
        const PontoRegistro r = PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(punch));
        QCOMPARE(r.ativo, ativo);
        QCOMPARE(r.dataHora, dataHora.isValid() ? std::optional<QDateTime>(dataHora) : std::nullopt);
    }

    void fields() {
        const PontoRegistro r = PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(QByteArray(
            "{'id':'41','codigo_funcionario':12,'matriculaPonto':'0077','cpf_ponto':'11122233344',"
            "'nome_funcionario':'Ana','origem':'MANUAL','ponto_dispositivo_id':3,'modo_identificacao':'F',"
            "'tipo_registro':'marcacao','nsr':'981','raw_payload':'981]0077]02/03/2026 08:00]F'}")));
        QVERIFY(r.leitura == PontoRegistro::Leitura::servidor);
        QCOMPARE(r.id, std::optional<qint64>(41));
        QCOMPARE(r.codigoFuncionario, std::optional<qint64>(12));
        QCOMPARE(r.matriculaPonto, std::optional<QString>(QStringLiteral("0077")));
        QCOMPARE(r.cpfPonto, std::optional<QString>(QStringLiteral("11122233344")));
        QCOMPARE(r.nomeFuncionario, std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(r.origem, std::optional<QString>(QStringLiteral("MANUAL")));
        QCOMPARE(r.dispositivoId, std::optional<qint64>(3));
        QCOMPARE(r.modoIdentificacao, std::optional<QString>(QStringLiteral("F")));
        QCOMPARE(r.tipoRegistro, std::optional<QString>(QStringLiteral("marcacao")));
        QCOMPARE(r.nsr, std::optional<qint64>(981));
        QCOMPARE(r.rawPayload, std::optional<QString>(QStringLiteral("981]0077]02/03/2026 08:00]F")));

        // An id that is not a whole number written in digits is no id, never another one.
        for (const char* id : {"{'id':'12a'}", "{'id':'12.0'}", "{'id':''}", "{'id':[1]}", "{}"})
            QCOMPARE(PontoRegistro::fromJson(test_ponto_registro_detail::punchOf(QByteArray(id))).id,
                     std::nullopt);
    }
};

VK_TEST_CLASS(PontoRegistroTest)
#include "test_ponto_registro.moc"
