/*
 * Checks how scale configurations are turned into JSON and back, and how the list of them, the
 * active mark and the last used addresses are kept in PreferenceStore. Tests save through
 * BalancaPreferences, call reload() to drop the in-memory copy, and read again, so the later
 * answers come from the file. Two small builders supply a serial and a network scale that differ
 * in the fields they fill. Malformed JSON and odd field values are expected to fall back to
 * defaults instead of failing.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/balanca_config.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace {

// Wraps whatever the text parses to, not just objects: the toInt test passes bare numbers, strings
// and null through it.
JsonObject map(const char* text) {
    return JsonObject(parseJson(QByteArray(text)));
}

// Leaves host, porta and protocolo at the defaults of BalancaConfig.
BalancaConfig serialScale(const QString& id, const QString& port = QStringLiteral("COM3"), int baud = 9600) {
    BalancaConfig c;
    c.id = id;
    c.nome = QStringLiteral("Balança ") + id;
    c.tipo = BalancaTipoConexao::serial;
    c.portaSerial = port;
    c.baudRate = baud;
    return c;
}

// Leaves portaSerial and baudRate at their defaults, which still show up as "COM1" and 9600 in the
// JSON form and matter to the test of the last used addresses.
BalancaConfig tcpScale(const QString& id, const QString& host = QStringLiteral("192.168.0.50"),
                       int port = 4001) {
    BalancaConfig c;
    c.id = id;
    c.nome = QStringLiteral("Rede ") + id;
    c.tipo = BalancaTipoConexao::tcp;
    c.host = host;
    c.porta = port;
    c.protocolo = BalancaProtocolo::toledoPrix;
    // The doubled backslashes make this five visible characters, W, backslash, r, backslash, n,
    // and not a W followed by a line end.
    c.comandoLeitura = QStringLiteral("W\\r\\n");
    return c;
}

// Keeps the order of the list, so comparing the result checks positions as well as membership.
QStringList ids(const QList<BalancaConfig>& list) {
    QStringList out;
    for (const auto& c : list) out << c.id;
    return out;
}

// Drops the in-memory copy so the next read comes from the file on disk.
void reload() {
    PreferenceStore::resetForTests();
}

}  // namespace

class BalancaPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    // Runs before each test and each data row, so the store starts out empty under a new home.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    void cleanup() {
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    // Ids are matched exactly, including case. Anything else falls back to a fixed choice: serial
    // for the connection, automatico for the protocol. "TCP" is therefore read as serial, and
    // "prix" is not taken for "toledo_prix".
    void enumerationsReadTheirIds() {
        QCOMPARE(BalancaTipoConexao::fromId(QStringLiteral("tcp")).value, BalancaTipoConexao::tcp);
        QCOMPARE(BalancaTipoConexao::fromId(QStringLiteral("TCP")).value, BalancaTipoConexao::serial);
        QCOMPARE(BalancaTipoConexao::fromId(QString()).value, BalancaTipoConexao::serial);
        QCOMPARE(BalancaTipoConexao(BalancaTipoConexao::tcp).rotulo(), QStringLiteral("Rede"));
        QCOMPARE(BalancaTipoConexao(BalancaTipoConexao::tcp).toString(),
                 QStringLiteral("BalancaTipoConexao.tcp"));
        QCOMPARE(BalancaProtocolo::fromId(QStringLiteral("toledo_prix")).value, BalancaProtocolo::toledoPrix);
        QCOMPARE(BalancaProtocolo::fromId(QStringLiteral("linha_numerica")).value,
                 BalancaProtocolo::linhaNumerica);
        QCOMPARE(BalancaProtocolo::fromId(QStringLiteral("prix")).value, BalancaProtocolo::automatico);
        QCOMPARE(BalancaProtocolo(BalancaProtocolo::toledoPrix).rotulo(), QStringLiteral("Toledo / Prix"));
        QCOMPARE(BalancaProtocolo(BalancaProtocolo::linhaNumerica).toString(),
                 QStringLiteral("BalancaProtocolo.linhaNumerica"));
        QCOMPARE(BalancaProtocolo::values().size(), 3);
    }

    // A serial scale shows port and speed, a network scale host and port; the fields of the other
    // kind are left out.
    void connectionLabelFollowsTheKind() {
        QCOMPARE(serialScale(QStringLiteral("a")).rotuloConexao(), QStringLiteral("COM3 @ 9600 bps"));
        QCOMPARE(tcpScale(QStringLiteral("b")).rotuloConexao(), QStringLiteral("192.168.0.50:4001"));
    }

    // Compares the serialised bytes, so renaming a key or moving it shows up here. The serial keys
    // are written for a network scale too, with their defaults.
    void jsonFormHasItsKeysInOrder() {
        const QByteArray text = dumpJson(tcpScale(QStringLiteral("x1")).toJson().json());
        // In the raw string each doubled backslash is JSON escaping for one backslash in the
        // command.
        QCOMPARE(
            text,
            QByteArray(R"({"id":"x1","nome":"Rede x1","tipo":"tcp","porta_serial":"COM1","baud_rate":9600,)"
                       R"("host":"192.168.0.50","porta":4001,"protocolo":"toledo_prix",)"
                       R"("comando_leitura":"W\\r\\n"})"));
        // The round trip must give an equal record, which also proves that the command's
        // backslashes survive.
        QCOMPARE(BalancaConfig::fromJson(tcpScale(QStringLiteral("x1")).toJson()),
                 tcpScale(QStringLiteral("x1")));
    }

    void fromJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");  // tipo|porta_serial|baud|host|porta|protocolo|id|nome|comando
        QTest::newRow("network scale")
            << QByteArray(
                   R"({"id":"n","tipo":"tcp","porta_serial":"COM1","host":"192.168.0.50","porta":4001})")
            << "tcp|COM1|9600|192.168.0.50|4001|automatico|n||";
        QTest::newRow("no kind") << QByteArray(R"({"id":"s"})")
                                 << "serial|COM1|9600|127.0.0.1|4001|automatico|s||";
        QTest::newRow("kind in capitals")
            << QByteArray(R"({"tipo":"TCP"})") << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
        QTest::newRow("blank port") << QByteArray(R"({"porta_serial":"  "})")
                                    << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
        QTest::newRow("port trimmed")
            << QByteArray(R"({"porta_serial":" COM4 "})") << "serial|COM4|9600|127.0.0.1|4001|automatico|||";
        QTest::newRow("rate as text")
            << QByteArray(R"({"baud_rate":"19200"})") << "serial|COM1|19200|127.0.0.1|4001|automatico|||";
        QTest::newRow("rate as real") << QByteArray(R"({"baud_rate":9600.0,"porta":"abc"})")
                                      << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
        // A sign is accepted in numeric text, so "+5000" becomes 5000.
        QTest::newRow("signed text") << QByteArray(R"({"porta":"+5000"})")
                                     << "serial|COM1|9600|127.0.0.1|5000|automatico|||";
        QTest::newRow("bool and object") << QByteArray(R"({"baud_rate":true,"porta":{"a":1}})")
                                         << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
        // The number is beyond the range of int, so the default is used rather than a truncated
        // value.
        QTest::newRow("huge integer") << QByteArray(R"({"baud_rate":99999999999999})")
                                      << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
        QTest::newRow("toledo") << QByteArray(R"({"protocolo":"toledo_prix"})")
                                << "serial|COM1|9600|127.0.0.1|4001|toledo_prix|||";
        QTest::newRow("unknown protocol")
            << QByteArray(R"({"protocolo":"prix"})") << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
        // A number becomes its text (5 gives "5") and null becomes empty. The host keeps its
        // blanks, unlike porta_serial, where " COM4 " turns into "COM4".
        QTest::newRow("numbers as text forms")
            << QByteArray(R"({"id":5,"nome":null,"host":" h ","comando_leitura":7})")
            << "serial|COM1|9600| h |4001|automatico|5||7";
        // A list in place of an object acts like an object without keys.
        QTest::newRow("not a map") << QByteArray(R"([1,2])")
                                   << "serial|COM1|9600|127.0.0.1|4001|automatico|||";
    }
    // Joins the fields into one text, so a single comparison covers the record and a failure shows
    // it in full.
    void fromJson() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const BalancaConfig c = BalancaConfig::fromJson(JsonObject(parseJson(json)));
        const QString got = QStringList{c.tipo.id(),
                                        c.portaSerial,
                                        QString::number(c.baudRate),
                                        c.host,
                                        QString::number(c.porta),
                                        c.protocolo.id(),
                                        c.id,
                                        c.nome,
                                        c.comandoLeitura}
                                .join(QLatin1Char('|'));
        QCOMPARE(got, expected);
    }

    // The fallback is 1, a value none of the inputs contain, so a rejected input is plain to see.
    // Integers and integer text are taken; 9600.0 is refused although it has no fraction, and so
    // are "12a" and null.
    void toIntFollowsItsOwnRules() {
        QCOMPARE(BalancaConfig::toInt(map("19200"), 1), 19200);
        QCOMPARE(BalancaConfig::toInt(map("\"-12\""), 1), -12);
        QCOMPARE(BalancaConfig::toInt(map("9600.0"), 1), 1);
        QCOMPARE(BalancaConfig::toInt(map("\"12a\""), 1), 1);
        QCOMPARE(BalancaConfig::toInt(map("null"), 1), 1);
    }

    void badStoredListsLoadEmptyOrSkipBadElements_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("not json") << QStringLiteral("{oops") << QStringList{};
        // Valid JSON, but a single object is not taken for a list of one.
        QTest::newRow("object") << QStringLiteral(R"({"id":"a"})") << QStringList{};
        QTest::newRow("empty text") << QString() << QStringList{};
        // Elements that are not objects are dropped, and so are objects whose id is empty or
        // missing. A bad field alone does not cost the record: "b" stays in spite of its unusable
        // baud_rate.
        QTest::newRow("non-maps skipped")
            << QStringLiteral(
                   R"([1,"x",null,[],{"id":"a"},{"id":""},{"nome":"sem id"},{"id":"b","baud_rate":"z"}])")
            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }
    void badStoredListsLoadEmptyOrSkipBadElements() {
        QFETCH(QString, stored);
        QFETCH(QStringList, ids);
        // Written as raw text past BalancaPreferences, because its own save would not produce such
        // content.
        await(PreferenceStore::setString(BalancaPreferences::kLista, stored));
        reload();
        // The leading :: is needed because the fetched column is also called ids and hides the
        // helper function.
        QCOMPARE(::ids(await(BalancaPreferences::carregarLista())), ids);
    }

    // Records are matched by id. A new id goes to the end, a known one is replaced where it
    // stands, and in both cases the saved scale becomes the active one.
    void upsertAppendsOrReplacesInPlaceAndActivates() {
        await(BalancaPreferences::upsert(serialScale(QStringLiteral("a"))));
        await(BalancaPreferences::upsert(tcpScale(QStringLiteral("b"))));
        await(BalancaPreferences::upsert(serialScale(QStringLiteral("c"))));
        reload();
        QCOMPARE(ids(await(BalancaPreferences::carregarLista())), (QStringList{"a", "b", "c"}));
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional(QStringLiteral("c")));

        BalancaConfig changed = tcpScale(QStringLiteral("b"), QStringLiteral("10.0.0.9"), 5001);
        // Before this, "c" is active. Saving "b" again keeps the order a, b, c, swaps the whole
        // record and moves the mark to "b".
        await(BalancaPreferences::upsert(changed));
        reload();
        const QList<BalancaConfig> list = await(BalancaPreferences::carregarLista());
        QCOMPARE(ids(list), (QStringList{"a", "b", "c"}));
        QCOMPARE(list[1], changed);
        QCOMPARE(await(BalancaPreferences::carregarAtivo()), std::optional(changed));
    }

    // Removing a scale that is not active leaves the mark alone. Removing the active one passes
    // the mark to the first that remains, and removing the last one clears it.
    void removingMovesTheActiveMark() {
        for (const char* id : {"a", "b", "c"})
            await(BalancaPreferences::upsert(serialScale(QString::fromUtf8(id))));
        // The last upsert left "c" active, so the mark is moved by hand before "c" is removed.
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("b")));
        await(BalancaPreferences::remover(QStringLiteral("c")));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional(QStringLiteral("b")));

        await(BalancaPreferences::remover(QStringLiteral("b")));
        reload();
        QCOMPARE(ids(await(BalancaPreferences::carregarLista())), QStringList{"a"});
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional(QStringLiteral("a")));

        await(BalancaPreferences::remover(QStringLiteral("a")));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::nullopt);
        // The key itself is gone; no empty text is left behind as an id.
        QCOMPARE(await(PreferenceStore::getString(BalancaPreferences::kAtivoId)), std::nullopt);
        QCOMPARE(await(BalancaPreferences::carregarAtivo()), std::nullopt);
    }

    // In the test above a single scale was left to inherit the mark. Here "b" and "c" both remain,
    // so this shows that list order decides and "b" is chosen.
    void removingTheActiveOfThreeActivatesTheFirstRemaining() {
        for (const char* id : {"a", "b", "c"})
            await(BalancaPreferences::upsert(serialScale(QString::fromUtf8(id))));
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("a")));
        await(BalancaPreferences::remover(QStringLiteral("a")));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional(QStringLiteral("b")));
    }

    // The stored mark and the resolved scale are separate answers: carregarIdAtivo() reports the
    // trimmed id even when no record has it, while carregarAtivo() falls back to the first record.
    void activeFallsBackToTheFirstRecord() {
        await(BalancaPreferences::upsert(serialScale(QStringLiteral("a"))));
        await(BalancaPreferences::upsert(serialScale(QStringLiteral("b"))));
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("  gone  ")));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional(QStringLiteral("gone")));
        QCOMPARE(await(BalancaPreferences::carregarAtivo())->id, QStringLiteral("a"));

        // Blanks mean no mark: the key is removed, and the first record is again the answer.
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("   ")));
        QCOMPARE(await(PreferenceStore::getString(BalancaPreferences::kAtivoId)), std::nullopt);
        QCOMPARE(await(BalancaPreferences::carregarAtivo())->id, QStringLiteral("a"));
    }

    // The serial speed and the network port are kept apart: a network scale saved after a
    // serial one leaves the serial fallback its speed.
    void lastAddressKeysKeepSpeedAndPortApart() {
        // With nothing saved yet the three getters answer "none" rather than a default such as
        // COM1 or 9600.
        QCOMPARE(await(BalancaPreferences::carregarUltimaCom()), std::nullopt);
        QCOMPARE(await(BalancaPreferences::carregarUltimaPorta()), std::nullopt);
        QCOMPARE(await(BalancaPreferences::carregarUltimoBaudRate()), std::nullopt);
        // Only the keys of the saved kind are written. The port name is trimmed to "COM7", and the
        // network port stays unset although the record carries a default for it.
        await(BalancaPreferences::upsert(serialScale(QStringLiteral("s"), QStringLiteral(" COM7 "), 19200)));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarUltimaCom()), std::optional(QStringLiteral("COM7")));
        QCOMPARE(await(BalancaPreferences::carregarUltimoBaudRate()), std::optional(19200));
        QCOMPARE(await(BalancaPreferences::carregarUltimaPorta()), std::nullopt);

        // This record has COM1 and 9600 as defaults of its own. Writing them here would overwrite
        // COM7 and 19200, which the checks below expect unchanged.
        await(BalancaPreferences::upsert(tcpScale(QStringLiteral("t"), QStringLiteral(" 10.1.1.1 "), 8899)));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarUltimaCom()), std::optional(QStringLiteral("COM7")));
        QCOMPARE(await(BalancaPreferences::carregarUltimaPorta()), std::optional(8899));
        QCOMPARE(await(BalancaPreferences::carregarUltimoBaudRate()), std::optional(19200));
        QCOMPARE(await(PreferenceStore::getString(BalancaPreferences::kUltimoHost)),
                 std::optional(QStringLiteral("10.1.1.1")));
    }

    // A store from before the speed had its own key: the shared key counts as a speed only
    // when it is one.
    void oldSharedKeyIsASpeedOnlyWhenItIsOne_data() {
        // Both values are plain integers, so being a number is not enough: 4800 is a usual serial
        // speed, while 4001 is not one and must give no answer.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<int>>("speed");
        QTest::newRow("a serial speed") << QStringLiteral("4800") << std::optional<int>(4800);
        QTest::newRow("a network port") << QStringLiteral("4001") << std::optional<int>();
    }
    void oldSharedKeyIsASpeedOnlyWhenItIsOne() {
        QFETCH(QString, stored);
        QFETCH(std::optional<int>, speed);
        // Only the shared key is written, so the getter finds no speed under its own key and has
        // to judge this one.
        await(PreferenceStore::setString(BalancaPreferences::kUltimaPorta, stored));
        reload();
        QCOMPARE(await(BalancaPreferences::carregarUltimoBaudRate()), speed);
    }
};

// The moc file follows the class, since Q_OBJECT is used in a .cpp and moc's code needs the full
// definition.
VK_TEST_CLASS(BalancaPreferencesTest)
#include "test_balanca_preferences.moc"
