/*
 * Checks the reader that turns a time clock's AFD text into PontoRegistro punches. A line has
 * fixed positions: nine digits of sequence number, one type character, a 24-character time and an
 * 11-digit CPF; type 3 is a punch and type 5 names an employee. One test goes through a small file
 * by hand, one compares reading from a given day on with filtering a whole reading of a generated
 * file, and the last holds texts without a readable punch.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_data_hora.h"
#include "services/ponto/evo_afd_parser.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_evo_afd_parser_detail {

// Renders one JSON line per punch, so a single comparison covers the exported fields, the order
// and the number of punches.
QString dump(const QList<PontoRegistro>& punches) {
    QStringList out;
    for (const PontoRegistro& p : punches) out << QString::fromUtf8(dumpJson(p.toImportJson().json()));
    return out.join(QLatin1Char('\n'));
}

// Goes through the machine's own time zone, so expected values hold wherever the test runs.
QString localText(const QDateTime& utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A clock's file over months: punches every few hours with offsets that move the day either
// way, rolled-over and unreadable times among them, an employee named after their punches.
QString monthsOfPunches() {
    QString afd = QStringLiteral("0000000001000000000000000000000000EMPRESA\r\n");
    int nsr = 2;
    // Writes the number padded to nine digits, then type and content: number 2 with type 3 starts
    // "0000000023". The number advances with each line, readable or not.
    const auto line = [&](QChar type, const QString& rest) {
        afd +=
            QStringLiteral("%1").arg(nsr++, 9, 10, QLatin1Char('0')) + type + rest + QStringLiteral("\r\n");
    };
    const QStringList offsets{"-0300", "+0000", "-1100", "+1400", "-0000", "+0530"};
    const QDateTime start(QDate(2025, 9, 20), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < 1500; ++i) {
        // Steps of five hours plus 0 to 6 minutes, 1500 times, cover about 312 days, from 20
        // September 2025 to late July 2026.
        const QDateTime at = start.addSecs(qint64(i) * 5 * 3600 + (i % 7) * 60);
        // Nine different CPFs take turns. The values do not fit in 32 bits, hence the LL literals.
        const QString cpf =
            QStringLiteral("%1").arg(10000000000LL + (i % 9) * 7919LL, 11, 10, QLatin1Char('0'));
        line(QLatin1Char('3'), at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                                   offsets.at(i % offsets.size()) + cpf +
                                   (i % 5 == 0 ? QStringLiteral("ABCD") : QString()));
        // Month 13 and day 45 roll over: January 2026 and then day 45 of it, which is 14 February
        // 2026. One of the cut-off days below is exactly that date.
        if (i % 97 == 0) line(QLatin1Char('3'), QStringLiteral("2025-13-45T08:00:00-0300") + cpf);
        if (i % 101 == 0) line(QLatin1Char('3'), QStringLiteral("1969-12-31T23:59:59-0300") + cpf);
        if (i % 103 == 0) line(QLatin1Char('3'), QStringLiteral("2025-10-00T25:70:00+0000") + cpf);
        if (i % 211 == 0) line(QLatin1Char('7'), QStringLiteral("2025-10-01T08:00:00-0300") + cpf);
    }
    // The employee line comes last and carries the CPF with index 3, so its name has to reach
    // punches that were read long before it.
    line(QLatin1Char('5'),
         QStringLiteral("2025-09-01T07:00:00-0300I") +
             QStringLiteral("%1").arg(10000000000LL + 3 * 7919LL, 11, 10, QLatin1Char('0')) +
             QStringLiteral(" Maria Souza 1"));
    return afd;
}

}  // namespace test_evo_afd_parser_detail

class EvoAfdParserTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void punchesWithTheirEmployeesNames() {
        // The text starts with a byte order mark, which must not shift the fixed positions of the
        // first line.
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
        const QList<PontoRegistro> punches = EvoAfdParser::parse(afd);
        QCOMPARE(punches.size(), 4);
        // The first employee line of a CPF names it; a zero offset keeps the clock's written time.
        QCOMPARE(QString::fromUtf8(dumpJson(punches.at(0).toImportJson().json())),
                 QStringLiteral(R"({"data_hora":"2024-03-05 08:00:00","matricula_ponto":"12345678901",)"
                                R"("cpf_ponto":"12345678901","nome_funcionario":"Jose da Silva",)"
                                R"("tipo_registro":"3","nsr":4,"raw_payload":"0000000043)"
                                R"(2024-03-05T08:00:00+000012345678901ABCD"})"));
        // Another offset is converted to this machine's time.
        QCOMPARE(punches.at(1).dataHoraTexto(),
                 test_evo_afd_parser_detail::localText(QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)));
        QCOMPARE(punches.at(1).nsr.value_or(0), 5);
        QCOMPARE(punches.at(2).nsr.value_or(0), 7);  // a rolled-over date still reads
        QCOMPARE(punches.at(3).cpfPonto.value_or(QString()), QStringLiteral("98765432100"));
        // No employee line has this CPF, so the name is absent, not an empty text.
        QVERIFY(!punches.at(3).nomeFuncionario.has_value());
    }

    // Cut at a day while reading, a file gives the very punches that reading it all and keeping
    // those from that day at 00:00 on gives; the ones before are counted.
    void aCutReadingKeepsWhatTheWholeReadingKeeps_data() {
        QTest::addColumn<QDate>("desde");
        QTest::newRow("mid-file") << QDate(2025, 11, 1);
        QTest::newRow("the first day") << QDate(2025, 9, 20);
        QTest::newRow("before the file") << QDate(2020, 1, 1);
        QTest::newRow("after the file") << QDate(2027, 1, 1);
        QTest::newRow("a rolled-over day") << QDate(2026, 2, 14);
    }
    void aCutReadingKeepsWhatTheWholeReadingKeeps() {
        QFETCH(QDate, desde);
        const QString afd = test_evo_afd_parser_detail::monthsOfPunches();
        const QList<PontoRegistro> all = EvoAfdParser::parse(afd);
        // The cut-off is midnight in local time, and a punch at exactly that moment is kept.
        const QDateTime cutOff(desde, QTime(0, 0));
        QList<PontoRegistro> expected;
        for (const PontoRegistro& p : all)
            if (*PontoDataHora::parseRegistro(p.dataHoraTexto()) >= cutOff) expected.append(p);
        const EvoAfdLeitura cut = EvoAfdParser::parse(afd, desde);
        QCOMPARE(test_evo_afd_parser_detail::dump(cut.registros), test_evo_afd_parser_detail::dump(expected));
        QCOMPARE(cut.anteriores, all.size() - expected.size());
        // Every punch line whose time the stored-time reading accepts is a punch, at that time.
        qsizetype readable = 0;
        for (const QString& line : afd.split(QStringLiteral("\r\n"))) {
            // 9 + 1 + 24 + 11 = 45 characters is the shortest complete punch line.
            if (line.size() < 45 || line.at(9) != QLatin1Char('3')) continue;
            const std::optional<QDateTime> when = PontoDataHora::parseAfd(line.mid(10, 24));
            if (!when) continue;
            // The index moves only on readable lines, so this also checks that punches come in
            // file order. The size check after the loop catches punches that no line accounts for.
            const PontoRegistro& p = all.at(readable++);
            QCOMPARE(p.rawPayload.value_or(QString()), line);
            QCOMPARE(p.dataHoraTexto(), when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        QCOMPARE(readable, all.size());
        // More than the 1500 regular punches must come out, so at least some rolled-over lines are
        // read as well.
        QVERIFY(all.size() > 1500);
        // The employee named at the end of the file names the punches before it.
        QVERIFY(std::any_of(cut.registros.cbegin(), cut.registros.cend(),
                            [](const PontoRegistro& p) {
                                return p.nomeFuncionario.value_or(QString()) == QLatin1String("Maria Souza");
                            }) ||
                cut.registros.size() < 9);
        // Passing no day means no cut and must give the same punches as the plain call.
        QCOMPARE(test_evo_afd_parser_detail::dump(EvoAfdParser::parse(afd, std::nullopt).registros),
                 test_evo_afd_parser_detail::dump(all));
    }

    void nothingToRead_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("blank") << "  \n ";
        // The second line has a valid time and CPF; only its type 4 keeps it from being a punch.
        QTest::newRow("other record types") << "0000000017xxxxxxxxxx\n0000000024"
                                               "2024-03-05T08:00:00-0300"
                                               "12345678901";
        // Ten CPF digits leave the line at 44 characters, one short.
        QTest::newRow("short cpf") << "0000000013"
                                      "2024-03-05T08:00:00-0300"
                                      "1234567890";
        // Year 0024 would come out as "24-01-02 ...": the punch is unreadable, not another date.
        QTest::newRow("year 0024") << "0000000013"
                                      "0024-01-02T08:00:00-0300"
                                      "12345678901";
        // A zero offset keeps the written time without conversion, so the year has to be refused
        // on that way too.
        QTest::newRow("year 0024 at zero offset") << "0000000013"
                                                     "0024-01-02T08:00:00+0000"
                                                     "12345678901";
        // In UTC this moment is already 1970-01-01 02:59:59, and the line is still refused.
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
