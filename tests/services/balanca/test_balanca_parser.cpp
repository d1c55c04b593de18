/*
 * Checks how BalancaParser turns scale text into weights, stability flags, whole lines and
 * outgoing commands. The table tests come in pairs: Qt Test runs the method ending in _data first,
 * and the method of the same name then fetches each row by column name. Weights and flags are
 * optionals, so no weight stays distinct from 0.0, and a line that says nothing about stability
 * from an unstable one. The last test swaps fixed rows for seeded random bytes: it splits the
 * stream first, then reads each line under every protocol.
 */
#include "services/balanca/balanca_parser.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

using namespace vk;

// The macro has to stand outside any namespace, hence the full type name; it lets the protocol
// travel as a test column.
Q_DECLARE_METATYPE(vk::BalancaProtocolo)

namespace {
// Typed empty optionals, because a value streamed into a row must have exactly the type of its
// column and a bare std::nullopt does not.
const std::optional<double> noWeight;
const std::optional<bool> unsaid;
}  // namespace

class BalancaParserTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void singleLines_data() {
        QTest::addColumn<BalancaProtocolo>("protocolo");
        QTest::addColumn<QString>("line");
        QTest::addColumn<std::optional<double>>("weight");
        QTest::addColumn<std::optional<bool>>("stable");
        const BalancaProtocolo toledo = BalancaProtocolo::toledoPrix;
        const BalancaProtocolo automatico = BalancaProtocolo::automatico;
        const BalancaProtocolo numerica = BalancaProtocolo::linhaNumerica;
        // The parameters have the exact column types, so a plain 1.234 or true in a call becomes
        // the optional that the column expects. The stream order must follow the addColumn order
        // above.
        auto row = [](const char* name, BalancaProtocolo p, const char* line, std::optional<double> w,
                      std::optional<bool> s) {
            QTest::newRow(name) << p << QString::fromUtf8(line) << w << s;
        };
        row("toledo stable", toledo, "ST,GS,+001.234kg", 1.234, true);
        row("toledo unstable", toledo, "US,GS, 12.50kg", 12.5, false);
        // NT without ST reads as unstable, and zero still counts as a weight under this protocol,
        // unlike in the "numeric zero" row.
        row("toledo zero net", toledo, "NT,GS,0000.000kg", 0.0, false);
        row("toledo gross label", toledo, "PB: 1500", 1500.0, unsaid);
        row("toledo status number", toledo, "ST,GS,0012.3", 12.3, true);
        row("toledo capital KG", toledo, "12,50 KG", 12.5, unsaid);
        // The 250 is refused in this log line, and under automatico too, while linhaNumerica
        // accepts it in "numeric log counter" and passes over only the 12345.
        row("toledo bridge log", toledo, "I (12345) balanca: 250", noWeight, unsaid);
        row("toledo falls to numeric", toledo, "peso 1500", 1500.0, unsaid);
        // ST wins when both marks are present.
        row("toledo ST and NT is stable", toledo, "ST,NT,+000.500kg", 0.5, true);
        row("auto bridge label", automatico, "Peso: 12,35 kg", 12.35, unsaid);
        row("auto filizola", automatico, "+01500", 1500.0, unsaid);
        row("auto filizola keeps four digits", automatico, "+00012", 12.0, unsaid);
        row("auto free digits", automatico, "P 012345 X", 12345.0, unsaid);
        row("auto bridge log", automatico, "I (12345) balanca: 250", noWeight, unsaid);
        row("auto wifi", automatico, "wifi: conectado", noWeight, unsaid);
        // A log tag does not rule out a labelled weight: Peso with a unit gets through here and
        // after balanca_tx, while the bare 1500 after espnow or mDNS does not.
        row("auto wifi with weight", automatico, "wifi: Peso: 3 kg", 3.0, unsaid);
        row("auto espnow", automatico, "espnow 1500", noWeight, unsaid);
        row("auto mdns", automatico, "mDNS 1500", noWeight, unsaid);
        row("auto balanca_rx", automatico, "balanca_rx 1500", noWeight, unsaid);
        row("auto tx with label", automatico, "balanca_tx Peso: 7 kg", 7.0, unsaid);
        row("auto tag after word", automatico, "x W (3) 1500", noWeight, unsaid);
        row("auto toledo stable", automatico, "ST,GS,+001.234kg", 1.234, true);
        row("numeric log counter", numerica, "I (12345) balanca: 250", 250.0, unsaid);
        // Three numbers compete here; the port digit and the 9600 lose to 12.5.
        row("numeric port and rate", numerica, "COM3 9600 12.5", 12.5, unsaid);
        // A bare 2 is too small to count, even after Peso, but the unit in the next row makes it a
        // weight.
        row("numeric small", numerica, "Peso 2", noWeight, unsaid);
        row("numeric small with unit", numerica, "2 kg", 2.0, unsaid);
        row("numeric too big", numerica, "9999999", noWeight, unsaid);
        // The minus is dropped rather than making the line invalid, so the weight comes out
        // positive.
        row("numeric negative", numerica, "-5.5", 5.5, unsaid);
        row("numeric labelled", numerica, "ST,GS,12.5kg", 12.5, unsaid);
        row("numeric zero", numerica, "0.000", noWeight, unsaid);
        row("numeric tie keeps first", numerica, "15 20", 15.0, unsaid);
        row("empty", automatico, "", noWeight, unsaid);
        row("only controls", automatico, "\x01\x02\x7f", noWeight, unsaid);
        row("controls inside", toledo, "S\x01T,GS,+001.000kg", 1.0, true);
        // parseNumero refuses this same text as a whole, yet the line search under linhaNumerica
        // still comes out with 5.0.
        row("dotted groups", numerica, "1.234.5", 5.0, unsaid);
        row("minus inside", numerica, "5-3", 5.0, unsaid);
        row("huge digits", numerica, "99999999999999999999999999999999999999999999999999", noWeight, unsaid);
    }
    void singleLines() {
        QFETCH(BalancaProtocolo, protocolo);
        QFETCH(QString, line);
        QFETCH(std::optional<double>, weight);
        QFETCH(std::optional<bool>, stable);
        const std::optional<double> got = BalancaParser::extrairPeso(line, protocolo);
        // Presence is compared first. A failed QCOMPARE leaves the method, so whenever weight is
        // set on the next line, got can be dereferenced.
        QCOMPARE(got.has_value(), weight.has_value());
        if (weight) QVERIFY2(qAbs(*got - *weight) < 1e-9, qPrintable(QString::number(*got)));
        QCOMPARE(BalancaParser::extrairEstabilidadeProtocolo(line, protocolo), stable);
    }

    // The ST that means stable under toledoPrix gives no answer here, which is not the same as
    // false.
    void numericLineStabilityIsNeverSaid() {
        QCOMPARE(BalancaParser::extrairEstabilidadeProtocolo(QStringLiteral("ST,GS,1kg"),
                                                             BalancaProtocolo::linhaNumerica),
                 unsaid);
    }

    // A comma works as the decimal point, letters and blanks are dropped and the sign is lost, so
    // " 1a2 " gives 12.0 and "-12,5" gives 12.5. A second point or an inner minus spoils the whole
    // text.
    void parseNumero_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("comma") << "-12,5" << std::optional(12.5);
        QTest::newRow("plus") << "+0012.3" << std::optional(12.3);
        QTest::newRow("letters dropped") << " 1a2 " << std::optional(12.0);
        QTest::newRow("two points") << "1.234.5" << noWeight;
        QTest::newRow("inner minus") << "5-3" << noWeight;
        QTest::newRow("double plus") << "++5" << std::optional(5.0);
        // The order of signs matters: repeated plus signs are skipped, but a plus behind a minus
        // leaves no number.
        QTest::newRow("minus after plus") << "-+5" << noWeight;
        QTest::newRow("sign only") << "-" << noWeight;
        QTest::newRow("nothing") << "abc" << noWeight;
        QTest::newRow("zero") << "-0,000" << std::optional(0.0);
    }
    void parseNumero() {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        // This comparison is exact, without the tolerance used in singleLines. The "zero" row
        // passes whichever sign the zero carries, since 0.0 and -0.0 compare equal.
        QCOMPARE(BalancaParser::parseNumero(text), value);
    }

    void splitting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("rest");
        QTest::newRow("two lines and a tail") << "12.5\r\n13.0\r\n13" << QStringList{"12.5", "13.0"} << "13";
        QTest::newRow("one line") << "12.5\r\n" << QStringList{"12.5"} << "";
        // Frame bytes delimit just as line ends do, and the empty pieces between them are not
        // reported as lines.
        QTest::newRow("frame only") << "\x02\x03" << QStringList{} << "";
        QTest::newRow("blank line") << "  \r\n" << QStringList{} << "";
        QTest::newRow("empty") << "" << QStringList{} << "";
        QTest::newRow("no delimiter") << "ST,GS" << QStringList{} << "ST,GS";
        QTest::newRow("framed") << "\x02ST,GS,+1kg\x03\x02US,GS,+2kg\x03\x04"
                                << QStringList{"ST,GS,+1kg", "US,GS,+2kg"} << "";
        // The literal is cut before the c because c is a hex digit: written together, \x05c would
        // be read as one escape.
        QTest::newRow("vertical tab and enq") << "a\x0b b\x05"
                                                 "c"
                                              << QStringList{"a", "b"} << "c";
        QTest::newRow("cleaned") << "\x01 x \x7f\n" << QStringList{"x"} << "";
        // Only finished lines are trimmed and stripped of control characters. The unfinished tail
        // comes back unchanged, its blank and control byte included.
        QTest::newRow("tail not cleaned") << "x\n \x01y" << QStringList{"x"} << " \x01y";
    }
    void splitting() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QString, rest);
        const BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(text);
        QCOMPARE(fluxo.linhas, lines);
        QCOMPARE(fluxo.resto, rest);
    }

    void commandEscapes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // The doubled backslashes stand for what a user types, a backslash and a letter. The \r\n
        // pair has to be recognised ahead of the single escapes, or it would become CR LF instead
        // of one line feed.
        QTest::newRow("typed cr lf is one line feed") << "W\\r\\n"
                                                      << "W\n";
        QTest::newRow("lf") << "P\\n"
                            << "P\n";
        QTest::newRow("cr") << "P\\r"
                            << "P\r";
        QTest::newRow("tab") << "A\\tB"
                             << "A\tB";
        QTest::newRow("plain") << "W"
                               << "W";
        // An escape that is not known goes out unchanged, backslash included.
        QTest::newRow("other escape") << "a\\x"
                                      << "a\\x";
    }
    void commandEscapes() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(BalancaParser::expandirComando(typed), sent);
    }

    // Any bytes, cut anywhere, give lines and weights without a crash; weights are never
    // negative or above what a line can say.
    void randomBytesAreSafe() {
        // The fixed seed gives the same inputs on each run, so a failure can be repeated.
        QRandomGenerator random(20261215);
        const QList<QByteArray> pieces{"ST,",  "GS,", "+",    "-",    "kg",    "\r\n",  "\x02",
                                       "\x03", "\0",  "I (",  ")",    "Peso:", "wifi:", "COM",
                                       ".",    ",",   "9600", "\xff", "\xc3",  "  "};
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes;
            const int parts = 1 + random.bounded(40);
            for (int i = 0; i < parts; ++i) {
                if (random.bounded(2))
                    bytes += pieces[random.bounded(pieces.size())];
                else
                    bytes += static_cast<char>(random.bounded(256));
                // About one time in four a number of up to eight digits follows directly, so
                // digits end up glued to labels, signs and frame bytes.
                if (random.bounded(4) == 0) bytes += QByteArray::number(random.bounded(100000000));
            }
            // Latin-1 maps each byte to one character, while UTF-8 decoding puts replacement
            // characters where a sequence is broken, so the parser meets both forms.
            for (const QString& text : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
                const BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(text);
                QStringList lines = fluxo.linhas;
                // The tail and the whole unsplit text are read as well, so the line functions also
                // get input that still holds delimiters.
                lines << fluxo.resto << text;
                for (const BalancaProtocolo p : BalancaProtocolo::values()) {
                    for (const QString& line : lines) {
                        const std::optional<double> weight = BalancaParser::extrairPeso(line, p);
                        if (weight) QVERIFY(*weight >= 0.0);
                        // The result is dropped because the call only has to return.
                        BalancaParser::extrairEstabilidadeProtocolo(line, p);
                    }
                }
            }
        }
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
VK_TEST_CLASS(BalancaParserTest)
#include "test_balanca_parser.moc"
