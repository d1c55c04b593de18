#include "core/json/json.h"
#include "core/json/json_object.h"
#include "services/ponto/evo_afd_parser.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_evo_afd_parser_detail {

QString dump(const QList<JsonObject>& punches) {
    QStringList out;
    for (const JsonObject& p : punches) out << QString::fromUtf8(dumpJson(p.json()));
    return out.join(QLatin1Char('\n'));
}

QString localText(const QDateTime& utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace test_evo_afd_parser_detail

class EvoAfdParserTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void punchesWithTheirEmployeesNames() {
        const QString afd = QStringLiteral(
            "\uFEFF"
            "0000000001000000000000000000000000EMPRESA\r\n"
            "0000000025"
            "2024-03-01T07:00:00-0300"
            "I"
            "12345678901"
            "   Jose da Silva   1\r\n"
            "0000000035"
            "2024-03-01T07:00:00-0300"
            "A"
            "12345678901"
            " Outro Nome 1\r\n"
            "0000000043"
            "2024-03-05T08:00:00+0000"
            "12345678901"
            "ABCD\r\n"
            "0000000053"
            "2024-03-05T08:00:00-0300"
            "12345678901\r\n"
            "0000000067"
            "2024-03-05T08:00:00-0300"
            "12345678901\r\n"
            "0000000073"
            "2024-13-45T08:00:00-0300"
            "12345678901\r\n"
            "0000000083"
            "2024-03-05T12:30:00+0000"
            "98765432100\r\n"
            "   \r\n");
        const QList<JsonObject> punches = EvoAfdParser::parse(afd);
        QCOMPARE(punches.size(), 4);
        // The first employee line of a CPF names it; a zero offset keeps the clock's written time.
        QCOMPARE(QString::fromUtf8(dumpJson(punches.at(0).json())),
                 QStringLiteral(R"({"data_hora":"2024-03-05 08:00:00","matricula_ponto":"12345678901",)"
                                R"("cpf_ponto":"12345678901","nome_funcionario":"Jose da Silva",)"
                                R"("tipo_registro":"3","nsr":4,"raw_payload":"0000000043)"
                                R"(2024-03-05T08:00:00+000012345678901ABCD"})"));
        // Another offset is converted to this machine's time.
        QCOMPARE(punches.at(1).text("data_hora"),
                 test_evo_afd_parser_detail::localText(QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)));
        QCOMPARE(punches.at(1).integer("nsr"), 5);
        QCOMPARE(punches.at(2).integer("nsr"), 7);  // a rolled-over date still reads
        QCOMPARE(punches.at(3).text("cpf_ponto"), QStringLiteral("98765432100"));
        QVERIFY(!punches.at(3).contains("nome_funcionario"));
    }

    void nothingToRead_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("blank") << "  \n ";
        QTest::newRow("other record types") << "0000000017xxxxxxxxxx\n0000000024"
                                               "2024-03-05T08:00:00-0300"
                                               "12345678901";
        QTest::newRow("short cpf") << "0000000013"
                                      "2024-03-05T08:00:00-0300"
                                      "1234567890";
        // Year 0024 would come out as "24-01-02 ...": the punch is unreadable, not another date.
        QTest::newRow("year 0024") << "0000000013"
                                      "0024-01-02T08:00:00-0300"
                                      "12345678901";
        QTest::newRow("year 0024 at zero offset") << "0000000013"
                                                     "0024-01-02T08:00:00+0000"
                                                     "12345678901";
        QTest::newRow("year 1969") << "0000000013"
                                      "1969-12-31T23:59:59-0300"
                                      "12345678901";
    }
    void nothingToRead() {
        QFETCH(QString, text);
        QVERIFY(EvoAfdParser::parse(text).isEmpty());
    }
};

VK_TEST_CLASS(EvoAfdParserTest)
#include "test_evo_afd_parser.moc"
