#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_data_hora.h"
#include "services/ponto/henry_crypto.h"
#include "services/ponto/henry_protocol.h"
#include "services/ponto/henry_registros_parser.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_henry_protocol_detail {

QByteArray frameOf(const QByteArray& payload) {
    return HenryProtocol::montarFrameBytes(payload);
}

QString dump(const QList<PontoRegistro>& punches) {
    QStringList out;
    for (const PontoRegistro& p : punches) out << QString::fromUtf8(dumpJson(p.toImportJson().json()));
    return out.join(QLatin1Char('\n'));
}

}  // namespace test_henry_protocol_detail

class HenryProtocolTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void statusQueryFrame() {
        const QByteArray frame = HenryProtocol::montarFrame(QStringLiteral("RB+00"));
        QByteArray expected("\x02\x08\x00", 3);
        expected += "00+RB+00";
        char x = 0x08 ^ 0x00;
        for (const char c : QByteArray("00+RB+00")) x ^= c;
        expected += x;
        expected += '\x03';
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void framesAroundBytes_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("0200000003");
        QTest::newRow("one byte") << QByteArray("\xAA", 1) << QByteArray::fromHex("020100aaab03");
        QTest::newRow("length over one byte")
            << QByteArray(300, 'A')
            << QByteArray("\x02\x2c\x01", 3) + QByteArray(300, 'A') + QByteArray("\x2d\x03", 2);
    }
    void framesAroundBytes() {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        QCOMPARE(HenryProtocol::montarFrameBytes(payload).toHex(), frame.toHex());
    }

    void overlongPayloadIsNotFramed() {
        QVERIFY(HenryProtocol::montarFrameBytes(QByteArray(70000, 'x')).isEmpty());
        QCOMPARE(HenryProtocol::montarFrameBytes(QByteArray(0xFFFF, 'x')).size(), 0xFFFF + 5);
    }

    void checksum_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("xorValue");
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("one") << QByteArray("\x5A", 1) << 0x5A;
        QTest::newRow("cancels") << QByteArray("\x5A\x5A", 2) << 0;
        QTest::newRow("high bytes") << QByteArray("\xFF\x0F\x80", 3) << 0x70;
    }
    void checksum() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, xorValue);
        QCOMPARE(int(HenryProtocol::checksum(bytes)), xorValue);
    }

    void extrairPayload_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("payload");  // "<none>" when absent
        const QByteArray ok = test_henry_protocol_detail::frameOf("00+RB+000+123");
        QTest::newRow("complete") << ok << QStringLiteral("00+RB+000+123");
        QByteArray wrongEnd = ok;
        wrongEnd.back() = '\x04';
        QTest::newRow("last byte not end") << wrongEnd << QStringLiteral("<none>");
        QTest::newRow("length zero") << QByteArray::fromHex("0200000003") << QStringLiteral("<none>");
        QTest::newRow("fewer than five") << QByteArray::fromHex("02010003") << QStringLiteral("<none>");
        QTest::newRow("no start") << ok.mid(1) << QStringLiteral("<none>");
        QTest::newRow("length beyond the bytes")
            << QByteArray::fromHex("02ff00414203") << QStringLiteral("<none>");
        QTest::newRow("latin-1 bytes kept") << test_henry_protocol_detail::frameOf("00+RB+000+\xE9\xFF")
                                            << QStringLiteral("00+RB+000+\u00E9\u00FF");
        QTest::newRow("checksum not verified")
            << QByteArray::fromHex("020200414200") + QByteArray("\x03") << QStringLiteral("AB");
    }
    void extrairPayload() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, payload);
        const std::optional<QString> got = HenryProtocol::extrairPayload(bytes);
        QCOMPARE(got.value_or(QStringLiteral("<none>")), payload);
    }

    void interpretar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("payload");
        QTest::newRow("count") << "01+RQ+000+57" << true << "000"
                               << "57";
        QTest::newRow("key") << "00+RA+000+AbC]AQAB" << true << "000"
                             << "AbC]AQAB";
        QTest::newRow("no payload") << "00+RB+000" << true << "000"
                                    << "";
        QTest::newRow("two parts") << "00+RB" << false << ""
                                   << "";
        QTest::newRow("no plus") << "garbage" << false << ""
                                 << "";
        QTest::newRow("brackets") << "00+RB+000+]ABC]" << true << "000"
                                  << "ABC";
        QTest::newRow("base64 with plus") << "00+RA+000+ab+c/d]AQAB" << true << "000"
                                          << "ab+c/d]AQAB";
        QTest::newRow("payload glued to status") << "00+RB+000XYZ" << true << "000"
                                                 << "XYZ";
        QTest::newRow("short status") << "00+RB+09" << true << "09"
                                      << "";
        QTest::newRow("refused") << "01+RQ+015" << true << "015"
                                 << "";
        QTest::newRow("blanks trimmed") << "01+RR+000+ 1]2]05/03/2024 08:00 \r\n"
                                        << true << "000"
                                        << "1]2]05/03/2024 08:00";
    }
    void interpretar() {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(QString, status);
        QFETCH(QString, payload);
        const std::optional<HenryResposta> r = HenryProtocol::interpretar(text);
        QCOMPARE(r.has_value(), present);
        if (!r) return;
        QCOMPARE(r->status, status);
        QCOMPARE(r->payload, payload);
        QCOMPARE(r->bruto, text);
        QCOMPARE(r->sucesso(), status == QLatin1String("000"));
    }

    void receiveBuffer_data() {
        QTest::addColumn<QList<QByteArray>>("arrivals");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QByteArray>("left");
        const QByteArray a = test_henry_protocol_detail::frameOf("00+RB+000+A");
        const QByteArray b = test_henry_protocol_detail::frameOf("00+RA+000+B");
        QList<QByteArray> bytewise;
        for (const char c : a) bytewise << QByteArray(1, c);
        QTest::newRow("whole") << QList<QByteArray>{a} << QList<QByteArray>{a} << QByteArray();
        QTest::newRow("byte by byte") << bytewise << QList<QByteArray>{a} << QByteArray();
        QTest::newRow("split in the header")
            << QList<QByteArray>{a.left(2), a.mid(2)} << QList<QByteArray>{a} << QByteArray();
        QTest::newRow("junk first") << QList<QByteArray>{"xx\x7F" + a} << QList<QByteArray>{a}
                                    << QByteArray();
        QTest::newRow("junk only") << QList<QByteArray>{"no frame here"} << QList<QByteArray>{}
                                   << QByteArray();
        QTest::newRow("false start") << QList<QByteArray>{QByteArray("\x02\x01\x00Z\x00\x00", 6) + a}
                                     << QList<QByteArray>{a} << QByteArray();
        QTest::newRow("two frames at once")
            << QList<QByteArray>{a + b} << QList<QByteArray>{a, b} << QByteArray();
        QTest::newRow("second frame incomplete")
            << QList<QByteArray>{a + b.left(4)} << QList<QByteArray>{a} << b.left(4);
        QTest::newRow("unterminated")
            << QList<QByteArray>{a.left(a.size() - 1)} << QList<QByteArray>{} << a.left(a.size() - 1);
    }
    void receiveBuffer() {
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QByteArray, left);
        HenryFrameBuffer buffer;
        QList<QByteArray> got;
        for (const QByteArray& chunk : arrivals) {
            buffer.append(chunk);
            while (std::optional<QByteArray> f = buffer.takeFrame()) got << *f;
        }
        QCOMPARE(got, frames);
        QCOMPARE(buffer.bytes().toHex(), left.toHex());
    }

    void sessionReadsTheDeclaredLength_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("present");
        QTest::newRow("frame") << test_henry_protocol_detail::frameOf("abc") << QByteArray("abc") << true;
        QTest::newRow("end byte missing") << QByteArray(
                                                 "\x02\x03\x00"
                                                 "abc",
                                                 6)
                                          << QByteArray("abc") << true;
        QTest::newRow("short") << QByteArray(
                                      "\x02\x03\x00"
                                      "a",
                                      4)
                               << QByteArray() << false;
        QTest::newRow("fewer than the length") << QByteArray(
                                                      "\x02\x09\x00"
                                                      "abcd",
                                                      7)
                                               << QByteArray() << false;
        QTest::newRow("nothing") << QByteArray() << QByteArray() << false;
    }
    void sessionReadsTheDeclaredLength() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, payload);
        QFETCH(bool, present);
        const std::optional<QByteArray> got = HenryProtocol::payloadRecebido(bytes);
        QCOMPARE(got.has_value(), present);
        if (got) QCOMPARE(*got, payload);
    }

    void commands() {
        QCOMPARE(HenryCommands::listarRegistrosNsr(57), QStringLiteral("01+RR+00+N]57]1"));
        QCOMPARE(HenryCommands::listarRegistrosNsr(100, 101), QStringLiteral("01+RR+00+N]100]101"));
        QCOMPARE(HenryCommands::kQuantidadeRegistros, QStringLiteral("01+RQ+00+R"));
    }

    void listing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("punches");
        QTest::newRow("full record")
            << "12]0001234]05/03/2024 08:01:07]3"
            << "{'matricula_ponto':'0001234','data_hora':'2024-03-05 08:01:07','modo_identificacao':'3',"
               "'tipo_registro':'marcacao','nsr':12,'raw_payload':'12]0001234]05/03/2024 08:01:07]3'}";
        QTest::newRow("no seconds, no mode")
            << "12]0001234]05/03/2024 08:01"
            << "{'matricula_ponto':'0001234','data_hora':'2024-03-05 08:01:00','tipo_registro':'marcacao',"
               "'nsr':12,'raw_payload':'12]0001234]05/03/2024 08:01'}";
        QTest::newRow("blank") << "  \r\n "
                               << "";
        QTest::newRow("crlf lines, blank lines skipped")
            << "1]7]01/02/2024 07:00:00]1\r\n\r\n2]8]01/02/2024 07:05]\r\n"
            << "{'matricula_ponto':'7','data_hora':'2024-02-01 07:00:00','modo_identificacao':'1',"
               "'tipo_registro':'marcacao','nsr':1,'raw_payload':'1]7]01/02/2024 07:00:00]1'}"
               "\n"
               "{'matricula_ponto':'8','data_hora':'2024-02-01 07:05:00','tipo_registro':'marcacao',"
               "'nsr':2,'raw_payload':'2]8]01/02/2024 07:05]'}";
        QTest::newRow("nsr from its digits, none without")
            << "N12a]5]31/12/2023 23:59:59\nX]6]01/01/2024 00:00:00"
            << "{'matricula_ponto':'5','data_hora':'2023-12-31 23:59:59','tipo_registro':'marcacao','nsr':12,"
               "'raw_payload':'N12a]5]31/12/2023 23:59:59'}"
               "\n"
               "{'matricula_ponto':'6','data_hora':'2024-01-01 00:00:00','tipo_registro':'marcacao',"
               "'raw_payload':'X]6]01/01/2024 00:00:00'}";
        QTest::newRow("day 32 rolls over")
            << "3]9]32/01/2024 08:00:00"
            << "{'matricula_ponto':'9','data_hora':'2024-02-01 08:00:00','tipo_registro':'marcacao','nsr':3,"
               "'raw_payload':'3]9]32/01/2024 08:00:00'}";
        QTest::newRow("iso time in the third piece")
            << "4]9]2024-03-05T08:00:00"
            << "{'matricula_ponto':'9','data_hora':'2024-03-05 08:00:00','tipo_registro':'marcacao','nsr':4,"
               "'raw_payload':'4]9]2024-03-05T08:00:00'}";
        QTest::newRow("time only found in the text")
            << "registro 05/03/2024 08:01 ok"
            << "{'data_hora':'2024-03-05 08:01:00','raw_payload':'registro 05/03/2024 08:01 ok'}";
        QTest::newRow("time beside the pieces")
            << "x]05/03/2024 08:01:02]y"
            << "{'data_hora':'2024-03-05 08:01:02','raw_payload':'x]05/03/2024 08:01:02]y'}";
        // No line holds a whole time; the pairs of neighbouring pieces do, and both find it.
        QTest::newRow("time across a line break")
            << "a]05/03/2024\n08:01]b"
            << "{'data_hora':'2024-03-05 08:01:00','raw_payload':'a]05/03/2024\\n08:01'}"
               "\n"
               "{'data_hora':'2024-03-05 08:01:00','raw_payload':'05/03/2024\\n08:01]b'}";
        QTest::newRow("nothing readable") << "a]b]c]d"
                                          << "";
        // A time that is not a real date of a clock is no punch, never another date.
        QTest::newRow("nine-digit time field") << "5]9]629801234]3"
                                               << "";
        QTest::newRow("year 0024 in the listing") << "6]9]05/03/0024 08:00:00]3"
                                                  << "";
        QTest::newRow("signed expanded year") << "7]9]-62980-01-02T08:00:00]3"
                                              << "";
    }
    void listing() {
        QFETCH(QString, text);
        QFETCH(QString, punches);
        // Expected maps are written with single quotes.
        QCOMPARE(test_henry_protocol_detail::dump(HenryRegistrosParser::parseResposta(text)),
                 punches.replace(QLatin1Char('\''), QLatin1Char('"')));
    }

    // A listing whose last record is a password punch (mode "0" or "00") ends the clock's text in
    // zeros, as its padding does: the record comes back as the clock wrote it, its mode and its
    // whole line, whatever the block's other lines are (records without a mode, noise). The
    // padding hides whether "]0" or "]00" was written only where the zeros do not reach a
    // block's end; where they do, the bytes say it, beside modes of either width.
    void aBlocksLastModeComesBackWhole_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("modo");
        const QString last = QStringLiteral("3]3003]05/03/2024 08:02:07]");
        QTest::newRow("one-digit modes")
            << QStringList{"1]3001]05/03/2024 08:00:07]3", "2]3002]05/03/2024 08:01:07]1", last + "0"} << "0";
        QTest::newRow("two-digit modes")
            << QStringList{"1]3001]05/03/2024 08:00:07]03", "2]3002]05/03/2024 08:01:07]01", last + "00"}
            << "00";
        QTest::newRow("alone") << QStringList{last + "0"} << "0";
        QTest::newRow("others without a mode")
            << QStringList{"1]3001]05/03/2024 08:00:07", "2]3002]05/03/2024 08:01:07", last + "0"} << "0";
        QTest::newRow("after a noise line") << QStringList{"ruido do relogio", last + "0"} << "0";
        QTest::newRow("noise among two-digit modes")
            << QStringList{"1]3001]05/03/2024 08:00:07]01", "lixo]x", last + "00"} << "00";
        QTest::newRow("modes of both widths")
            << QStringList{"1]3001]05/03/2024 08:00:07]1", "2]3002]05/03/2024 08:01:07]03", last + "0"}
            << "0";
        // The text up to the separator ends one short of a block: "00" runs past its end, "0"
        // fills it with no padding at all.
        QTest::newRow("00 past a block's end beside mode 1")
            << QStringList{"1001]3001234]05/03/2024 08:00:07]1", "1002]3001234]05/03/2024 08:01:07]00"}
            << "00";
        QTest::newRow("0 at a block's end beside mode 03")
            << QStringList{"1001]300123]05/03/2024 08:00:07]03", "1002]3002234]05/03/2024 08:01:07]0"} << "0";
    }
    void aBlocksLastModeComesBackWhole() {
        QFETCH(QStringList, lines);
        QFETCH(QString, modo);
        // The reply as the session reads it: padded with "0"s to whole blocks, the padding strip's
        // zeros counted, then read into its parts.
        const QString padded = QString::fromLatin1(
            HenryCrypto::padComZerosAscii(QStringLiteral("01+RR+000+") + lines.join(QStringLiteral("\r\n"))));
        const QString kept = HenryCrypto::removerPadding(padded);
        std::optional<HenryResposta> reply = HenryProtocol::interpretar(kept);
        QVERIFY(reply);
        reply->zerosRetirados = int(padded.size() - kept.size());
        const HenryRegistrosParser::Listagem read = HenryRegistrosParser::parseListagem(*reply);
        QCOMPARE(read.linhas, qint64(lines.size()));
        QVERIFY(!read.registros.isEmpty());
        const PontoRegistro& punch = read.registros.last();
        QCOMPARE(punch.rawPayload.value_or(QString()), lines.last());
        QCOMPARE(punch.modoIdentificacao.value_or(QString()), modo);
        QCOMPARE(punch.matriculaPonto.value_or(QString()), lines.last().split(QLatin1Char(']')).at(1));
    }

    void punchTimes() {
        const auto local = [](int y, int mo, int d, int h, int mi, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
        };
        QCOMPARE(PontoDataHora::parseRegistro(QStringLiteral("2024-03-05 08:00:00")),
                 local(2024, 3, 5, 8, 0));
        QCOMPARE(PontoDataHora::parseRegistro(QStringLiteral("2024-03-05T08:00")), local(2024, 3, 5, 8, 0));
        QCOMPARE(PontoDataHora::parseRegistro(QStringLiteral("2024-03-05")), local(2024, 3, 5, 0, 0));
        QCOMPARE(PontoDataHora::parseRegistro(QStringLiteral("20240305T080000")), local(2024, 3, 5, 8, 0));
        QCOMPARE(*PontoDataHora::parseRegistro(QStringLiteral("2024-03-05T11:00:00Z")),
                 QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC).toLocalTime());
        QCOMPARE(PontoDataHora::parseRegistro(QStringLiteral("abc")), std::nullopt);
        QCOMPARE(PontoDataHora::parseRegistro(QStringLiteral("   ")), std::nullopt);
        QCOMPARE(PontoDataHora::parseRegistro(QVariant()), std::nullopt);
        QCOMPARE(PontoDataHora::parseRegistro(QVariant(QStringLiteral("2024-03-05 08:00:00"))),
                 local(2024, 3, 5, 8, 0));
        QCOMPARE(PontoDataHora::parseRegistro(QVariant(local(2024, 3, 5, 8, 0))), local(2024, 3, 5, 8, 0));
    }

    // Texts that the ISO reading would take for far-off or negative years.
    void hostilePunchTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("nine digits") << "629801234";
        QTest::newRow("ten digits") << "2024030508";
        QTest::newRow("five-digit year") << "20240-03-05 08:00:00";
        QTest::newRow("signed year") << "+2024-03-05T08:00:00";
        QTest::newRow("negative year") << "-0001-03-05T08:00:00";
        QTest::newRow("year 0024") << "0024-01-02T08:00:00";
        QTest::newRow("year 1900") << "1900-01-02 08:00:00";
        QTest::newRow("year 2100") << "2100-01-02 08:00:00";
        QTest::newRow("compact year 0024") << "00240102T080000";
    }
    void hostilePunchTimes() {
        QFETCH(QString, text);
        QCOMPARE(PontoDataHora::parseRegistro(text), std::nullopt);
        QCOMPARE(PontoDataHora::parseAfd(text), std::nullopt);
        QCOMPARE(HenryRegistrosParser::dataHora(text), std::nullopt);
        QCOMPARE(HenryRegistrosParser::parseResposta(QStringLiteral("1]9]") + text).size(), 0);
    }

    void afdTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid for none
        const QDateTime eightLocal(QDate(2024, 3, 5), QTime(8, 0), Qt::LocalTime);
        const QDateTime elevenUtc = QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC).toLocalTime();
        QTest::newRow("zero offset kept as written") << "2024-03-05T08:00:00+0000" << eightLocal;
        QTest::newRow("minus zero with colon") << "2024-03-05T08:00:00-00:00" << eightLocal;
        QTest::newRow("Z kept as written") << "2024-03-05T08:00:00Z" << eightLocal;
        QTest::newRow("offset without colon") << "2024-03-05T08:00:00-0300" << elevenUtc;
        QTest::newRow("offset with colon") << "2024-03-05T08:00:00-03:00" << elevenUtc;
        QTest::newRow("no zone") << " 2024-03-05T08:00:00 " << eightLocal;
        QTest::newRow("blank") << "  " << QDateTime();
        QTest::newRow("not a time") << "05/03/2024 08:00" << QDateTime();
        QTest::newRow("year 0024") << "0024-01-02T08:00:00-0300" << QDateTime();
        QTest::newRow("year 0024 at zero offset") << "0024-01-02T08:00:00+0000" << QDateTime();
        QTest::newRow("five-digit year") << "62980-01-02T08:00:00-0300" << QDateTime();
    }
    void afdTimes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> got = PontoDataHora::parseAfd(text);
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) {
            QCOMPARE(got->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            QCOMPARE(got->timeSpec(), Qt::LocalTime);
        }
    }
};

VK_TEST_CLASS(HenryProtocolTest)
#include "test_henry_protocol.moc"
