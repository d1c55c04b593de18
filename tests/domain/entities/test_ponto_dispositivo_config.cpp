/*
 * Checks how a time clock's record is read from the server's JSON, completed with defaults,
 * written back, stored without its passwords and copied. Most cases pass one item through
 * PontoDispositivoConfig::fromJson and compare the whole text of toJson, so key order and left-out
 * keys are checked along with the values. The login a record gets when the server sends none comes
 * from TimeClockFactoryDefaults, state shared by the tests, which is reset before they run. One
 * test changes that state through the settings and clears it again at its end.
 */
#include "core/config/local_app_config_store.h"
#include "core/config/setting.h"
#include "core/config/time_clock_factory_defaults.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_modo_registro_rep.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_ponto_dispositivo_config_detail {

// Text that holds no JSON object is accepted too: the "not an object" row passes an array through
// here and still gets a record, made of defaults.
JsonObject object(const QByteArray& text) {
    return JsonObject(parseJson(text));
}

// The comparison is made on text, so a key written in another place fails a test even when its
// value is right.
QString dump(const JsonObject& o) {
    return QString::fromUtf8(dumpJson(o.json()));
}

}  // namespace test_ponto_dispositivo_config_detail

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row that one adds. Renaming one of the two without the other breaks the pair.
class PontoDispositivoConfigTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this before each data row as well as before each plain test, so a factory
    // password changed by one test is dropped before the next, even when a failed check returned
    // before that test's own reset.
    void init() { TimeClockFactoryDefaults::resetForTests(); }

    void readsServerItems_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("written");
        // The login expected wherever the item brings none. It ends with a comma because it is
        // spliced in between numero_serie and padrao.
        const QString factory = R"("usuario_login":"izttxmta","senha_login":"580263",)";
        // With no local_id, the number gives it: id 7 is written both as the number 7 and as the
        // text "7". The web login, the registration mode and the import day have no default, so
        // their keys are left out.
        QTest::newRow("id and name only")
            << QByteArray(R"({"id":7,"nome":"Portaria"})")
            << R"({"id":7,"local_id":"7","nome":"Portaria","host":"192.168.0.1","porta":3000,"protocolo":"henry_evo",)"
               R"("numero_serie":"",)" +
                   factory + R"("padrao":false,"ativo":true,"observacao":""})";
        // An id that cannot be read as a number is dropped, and it does not become the local_id
        // either, which stays empty.
        QTest::newRow("id not a number")
            << QByteArray(R"({"id":"x"})")
            << R"({"local_id":"","nome":"","host":"192.168.0.1","porta":3000,"protocolo":"henry_evo","numero_serie":"",)" +
                   factory + R"("padrao":false,"ativo":true,"observacao":""})";
        // Texts are read as numbers for id and porta, but not as flags: padrao "1" gives false and
        // ativo "false" gives true, the same values as when the keys are missing.
        QTest::newRow("numbers as texts, odd flags")
            << QByteArray(R"({"id":"12","local_id":"abc","porta":"3001","padrao":"1","ativo":"false"})")
            << R"({"id":12,"local_id":"abc","nome":"","host":"192.168.0.1","porta":3001,"protocolo":"henry_evo",)"
               R"("numero_serie":"",)" +
                   factory + R"("padrao":false,"ativo":true,"observacao":""})";
        // A real number is no id, even 7.0, so the id key is left out. A port that is not a number
        // gives 3000 and an unknown protocol gives henry_evo, while the flags do take the numbers
        // 1 and 0.
        QTest::newRow("real id, bad port, numeric flags")
            << QByteArray(
                   R"({"id":7.0,"localId":"L1","porta":"abc","padrao":1,"ativo":0,"protocolo":"outro"})")
            << R"({"local_id":"L1","nome":"","host":"192.168.0.1","porta":3000,"protocolo":"henry_evo","numero_serie":"",)" +
                   factory + R"("padrao":true,"ativo":false,"observacao":""})";
        // Camel case is read but snake case is written. The blanks around the name stay, and the
        // import time is cut to its day: 2025-03-07T15:20:00 becomes 2025-03-07.
        QTest::newRow("every field, camel case")
            << QByteArray(
                   R"({"id":3,"localId":"u-1","nome":" Portão ","host":"10.0.0.5","porta":3000,)"
                   R"("numeroSerie":"S1","usuarioLogin":"adm","senhaLogin":"111111","usuarioWeb":"rep",)"
                   R"("senhaWeb":"222222","padrao":true,"ativo":true,"observacao":"obs",)"
                   R"("modoRegistroRep":"facial_senha","importarRegistrosDesde":"2025-03-07T15:20:00"})")
            << R"({"id":3,"local_id":"u-1","nome":" Portão ","host":"10.0.0.5","porta":3000,"protocolo":"henry_evo",)"
               R"("numero_serie":"S1","usuario_login":"adm","senha_login":"111111","usuario_web":"rep",)"
               R"("senha_web":"222222","padrao":true,"ativo":true,"observacao":"obs",)"
               R"("modo_registro_rep":"facial_senha","importar_registros_desde":"2025-03-07"})";
        // With both spellings present, "a" and "1" win over "b" and "2". A day written as
        // 07/03/2025 is not understood and an empty registration mode counts as none, so neither
        // key is written.
        QTest::newRow("snake case wins, unreadable day")
            << QByteArray(R"({"local_id":"a","localId":"b","numero_serie":"1","numeroSerie":"2",)"
                          R"("importar_registros_desde":"07/03/2025","modo_registro_rep":""})")
            << R"({"local_id":"a","nome":"","host":"192.168.0.1","porta":3000,"protocolo":"henry_evo",)"
               R"("numero_serie":"1",)" +
                   factory + R"("padrao":false,"ativo":true,"observacao":""})";
        // 23:30 at three hours behind UTC is 02:30 UTC of the next day, so the 7th is written as
        // the 8th.
        QTest::newRow("zoned day is its UTC day")
            << QByteArray(R"({"local_id":"a","importar_registros_desde":"2025-03-07T23:30:00-03:00"})")
            << R"({"local_id":"a","nome":"","host":"192.168.0.1","porta":3000,"protocolo":"henry_evo",)"
               R"("numero_serie":"",)" +
                   factory +
                   R"("padrao":false,"ativo":true,"observacao":"",)"
                   R"("importar_registros_desde":"2025-03-08"})";
        // An array has no keys to read, so the record is the default one, without an id and with
        // an empty local_id.
        QTest::newRow("not an object") << QByteArray("[1,2]")
                                       << R"({"local_id":"","nome":"","host":"192.168.0.1","porta":3000,)"
                                          R"("protocolo":"henry_evo","numero_serie":"",)" +
                                              factory + R"("padrao":false,"ativo":true,"observacao":""})";
    }
    void readsServerItems() {
        QFETCH(QByteArray, item);
        QFETCH(QString, written);
        // The record is read and written once against the expected text, then read again from its
        // own output. In that second reading the defaults come as given values, and they must give
        // the same text.
        const PontoDispositivoConfig record =
            PontoDispositivoConfig::fromJson(test_ponto_dispositivo_config_detail::object(item));
        QCOMPARE(test_ponto_dispositivo_config_detail::dump(record.toJson()), written);
        // What it writes reads back the same.
        QCOMPARE(test_ponto_dispositivo_config_detail::dump(
                     PontoDispositivoConfig::fromJson(record.toJson()).toJson()),
                 written);
    }

    // Whether the server's answer carried each password, in either spelling; null is absent.
    void tellsWhichPasswordsTheServerSent_data() {
        // The two flags exist because the record alone cannot tell: a login password the server
        // left out is filled with the factory one and looks like any other.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("web");
        QTest::newRow("neither") << QByteArray(R"({"id":3,"nome":"P"})") << false << false;
        QTest::newRow("snake case") << QByteArray(R"({"senha_login":"1","senha_web":"2"})") << true << true;
        // The empty senhaWeb still counts as sent. What matters is that the key is there with a
        // value other than null, not what the text holds.
        QTest::newRow("camel case") << QByteArray(R"({"senhaLogin":"1","senhaWeb":""})") << true << true;
        QTest::newRow("null") << QByteArray(R"({"senha_login":null,"senhaWeb":null})") << false << false;
    }
    void tellsWhichPasswordsTheServerSent() {
        QFETCH(QByteArray, item);
        QFETCH(bool, login);
        QFETCH(bool, web);
        const JsonObject map = test_ponto_dispositivo_config_detail::object(item);
        const PontoDispositivoLido lido = PontoDispositivoLido::fromJson(map);
        QCOMPARE(lido.trouxeSenhaLogin, login);
        QCOMPARE(lido.trouxeSenhaWeb, web);
        // The record inside must equal the one a plain reading gives, so the flags add to the
        // reading without changing it.
        QCOMPARE(lido.dispositivo, PontoDispositivoConfig::fromJson(map));
    }

    // The stored list leaves the passwords out, and reads back what it wrote.
    void storedListKeepsNoPassword() {
        // Both passwords are set, so that the check on the stored text has something to find if
        // one of them is written.
        PontoDispositivoConfig d;
        d.id = QStringLiteral("a");
        d.nome = QStringLiteral("Portaria");
        d.senhaLogin = QStringLiteral("741852");
        d.usuarioWeb = QStringLiteral("rep");
        d.senhaWeb = QStringLiteral("963741");
        const QString texto = PontoDispositivoConfig::listaParaArmazenar({d});
        // This looks for the word anywhere in the text, which covers senha_login and senha_web at
        // once. The other values of the record must not contain it; a registration mode such as
        // facial_senha, if written, would fail the check.
        QVERIFY(!texto.contains(QStringLiteral("senha")));
        const QList<PontoDispositivoConfig> lida = PontoDispositivoConfig::listaArmazenada(texto);
        QCOMPARE(lida.size(), 1);
        QCOMPARE(lida.first().usuarioWeb, QStringLiteral("rep"));
        // QString() compares equal to an empty text, so this accepts a null or an empty password.
        QCOMPARE(lida.first().senhaWeb, QString());
        // Writing the list that was read gives the same text, so nothing that is stored gets lost
        // or changed on the way back.
        QCOMPARE(PontoDispositivoConfig::listaParaArmazenar(lida), texto);
    }

    // Follows one record through changes to its fields, so the order of the steps matters: each
    // check depends on what the lines above it left in the record.
    void derivedValues() {
        PontoDispositivoConfig record = PontoDispositivoConfig::fromJson(
            test_ponto_dispositivo_config_detail::object(R"({"id":7,"nome":"Portaria"})"));
        QCOMPARE(record.id, QStringLiteral("7"));
        QCOMPARE(record.apiId, std::optional<qint64>(7));
        QCOMPARE(record.dispositivoApiId(), std::optional<qint64>(7));
        // Without the number, the id is worked out from the text id: "7" still gives 7.
        record.apiId.reset();
        QCOMPARE(record.dispositivoApiId(), std::optional<qint64>(7));
        // A text id that is not a number gives no server id at all, rather than a zero or the
        // digits it starts with.
        record.id = QStringLiteral("5f0c-uuid");
        QCOMPARE(record.dispositivoApiId(), std::nullopt);
        // The port was not in the item, so the label shows the default 3000 after the host.
        record.host = QStringLiteral("192.168.0.50");
        QCOMPARE(record.rotuloConexao(), QStringLiteral("192.168.0.50:3000"));
    }

    // The record starts with an id, a serial number and an import day, so that a copy that dropped
    // one of them would differ from it.
    void copyWithReplacesOnlyWhatIsGiven() {
        PontoDispositivoConfig record = PontoDispositivoConfig::fromJson(test_ponto_dispositivo_config_detail::object(
            R"({"id":3,"local_id":"a","nome":"P","numero_serie":"S","importar_registros_desde":"2025-01-02"})"));
        // Empty braces give no value for any field, and the copy must equal the record, its
        // optional ones included.
        const PontoDispositivoConfig same = record.copyWith({});
        QCOMPARE(same, record);
        // The values are matched by position: local id, server id, serial number, padrao, import
        // day. The first and the third are both texts, so swapping those two members would still
        // compile and put them in the wrong fields; the checks below would catch it.
        const PontoDispositivoConfig changed =
            record.copyWith({QStringLiteral("b"), 9, QStringLiteral("T"), true, QDate(2025, 2, 3)});
        QCOMPARE(changed.id, QStringLiteral("b"));
        QCOMPARE(changed.apiId, std::optional<qint64>(9));
        QCOMPARE(changed.numeroSerie, QStringLiteral("T"));
        QVERIFY(changed.padrao);
        QCOMPARE(changed.importarRegistrosDesde, std::optional(QDate(2025, 2, 3)));
        // A field that was not given keeps the record's value.
        QCOMPARE(changed.nome, record.nome);
    }

    // The order matters here: the temporary home comes first, then the two resets, then the new
    // password, and the record is read last. The home lives until the test returns, so it is still
    // there for the resets at the end.
    void factoryLoginComesFromTheSettings() {
        test::TempHome home;
        LocalAppConfigStore::resetForTests();
        TimeClockFactoryDefaults::resetForTests();
        // Setting the password is asynchronous. The test waits for it and checks the result before
        // going on, as a record read earlier could still get the factory password.
        QVERIFY(
            test::await(TimeClockFactoryDefaults::senhaIntegracaoSetting().set(QStringLiteral("135790"))));
        // The item has no login, which makes the reading take both user and password from the
        // defaults.
        const PontoDispositivoConfig record = PontoDispositivoConfig::fromJson(
            test_ponto_dispositivo_config_detail::object(R"({"local_id":"a"})"));
        // Just the login password follows the setting. The login user, the web password and the
        // keypad password keep their factory values, which shows that one setting does not spill
        // into the others.
        QCOMPARE(record.senhaLogin, QStringLiteral("135790"));
        QCOMPARE(record.usuarioLogin, QStringLiteral("izttxmta"));
        QCOMPARE(TimeClockFactoryDefaults::senhaWebFabrica(), QStringLiteral("907080"));
        QCOMPARE(TimeClockFactoryDefaults::senhaTecladoPadrao(), QStringLiteral("618427"));
        // Both are cleared again so that the changed password does not reach the tests that run
        // after this one.
        TimeClockFactoryDefaults::resetForTests();
        LocalAppConfigStore::resetForTests();
    }

    void registrationModes_data() {
        // The mode travels as an int, a type QTest columns already know, so the enum needs no
        // metatype of its own.
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("facial") << "facial" << int(PontoModoRegistroRep::facial) << "Somente facial";
        QTest::newRow("facial + senha")
            << "facial_senha" << int(PontoModoRegistroRep::facialSenha) << "Facial + senha";
        QTest::newRow("facial ou senha")
            << "facial_ou_senha" << int(PontoModoRegistroRep::facialOuSenha) << "Facial ou senha";
        QTest::newRow("senha") << "senha" << int(PontoModoRegistroRep::senha) << "Somente senha (teclado)";
        // Ids are matched with their exact case: "FACIAL_SENHA" is not facial_senha but an unknown
        // id, and an unknown id gives facial.
        QTest::newRow("case differs")
            << "FACIAL_SENHA" << int(PontoModoRegistroRep::facial) << "Somente facial";
        QTest::newRow("empty") << "" << int(PontoModoRegistroRep::facial) << "Somente facial";
    }
    void registrationModes() {
        QFETCH(QString, id);
        QFETCH(int, mode);
        QFETCH(QString, rotulo);
        const PontoModoRegistroRep m = PontoModoRegistroRep::fromId(id);
        QCOMPARE(int(m.value), mode);
        QCOMPARE(m.rotulo(), rotulo);
        // No id at all gives the same mode as an empty or unknown one. This does not depend on the
        // row and is simply repeated for each.
        QCOMPARE(PontoModoRegistroRep::fromId(std::nullopt).value, PontoModoRegistroRep::facial);
        // None of these ids names a protocol, so this checks that an unknown protocol falls back
        // to the Henry one, as "outro" does in the server items above.
        QCOMPARE(PontoProtocolo::fromId(id).rotulo(), QStringLiteral("Evo / Henry (rede, porta 3000)"));
    }
};

// The class is declared in a source file, so the moc output has to be included after it; without
// that include the Q_OBJECT code would not be linked.
VK_TEST_CLASS(PontoDispositivoConfigTest)
#include "test_ponto_dispositivo_config.moc"
