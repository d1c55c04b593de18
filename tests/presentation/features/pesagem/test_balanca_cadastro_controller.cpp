/*
 * Drives the scale registration controller through its setters and its load, save, delete and
 * search coroutines, then compares its state, its message signal and the stored preferences. Each
 * case installs a ListedPorts before it opens a controller, because that port list is process-wide
 * and loading the form already reads it. Values a case wants remembered must likewise be stored
 * before opened() runs. Searches that need input or a moving clock are started as tasks, so the
 * test can act while they are suspended; the others are simply awaited.
 */
#include "core/json/json.h"
#include "platform/serial_port.h"
#include "presentation/features/pesagem/controller/balanca_cadastro_controller.h"
#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_tcp_service.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/running_task.h"
#include "support/tcp_peer.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::startTask;

namespace test_balanca_cadastro_controller_detail {

// The serial ports the system lists are the test's; pseudo-terminals open for real.
class ListedPorts : public SerialPorts {
  public:
    // Building the object is what installs it, so a local variable in a test is enough. It has to
    // come before the controller, whose loading takes its default port from this list.
    explicit ListedPorts(QStringList names) : m_names(std::move(names)) { SerialPorts::setInstance(this); }
    // Clears the process-wide pointer as the local goes out of scope, so the next test or data row
    // can't reach a destroyed object.
    ~ListedPorts() override { SerialPorts::setInstance(nullptr); }
    // The optional always has a value here, so a failed listing is not simulated; an empty list
    // stands for a machine without ports.
    std::optional<QStringList> listNames() override { return m_names; }
    // Opening goes to the real library, which lets a test list the slave path of a pseudo-terminal
    // and have the controller read real bytes from it.
    std::unique_ptr<SerialPort> create(const QString& name) override { return m_real.create(name); }

  private:
    QStringList m_names;
    LibSerialPorts m_real;
};

// The speed of 4800 differs from the form's default of 9600, so a test that finds 4800 in the form
// knows it came from this record. The connection type is left at the default of BalancaConfig.
BalancaConfig serialScale(const QString& id, const QString& nome, const QString& porta) {
    BalancaConfig c;
    c.id = id;
    c.nome = nome;
    c.portaSerial = porta;
    c.baudRate = 4800;
    c.protocolo = BalancaProtocolo::toledoPrix;
    return c;
}

// Host and port both differ from the form's defaults (port 4002 against 4001), so a form that was
// not filled from this record shows up in the comparison.
BalancaConfig networkScale(const QString& id, const QString& nome) {
    BalancaConfig c;
    c.id = id;
    c.nome = nome;
    c.tipo = BalancaTipoConexao::tcp;
    c.host = QStringLiteral("10.0.0.9");
    c.porta = 4002;
    return c;
}

// A step without a result, started now and looked at later.
QCoro::Task<bool> finished(QCoro::Task<void> step) {
    // The step is a by-value parameter, so this coroutine's frame owns it for as long as it runs.
    // The true afterwards says no more than that the step reached its end; a step dropped halfway
    // never gets there.
    co_await std::move(step);
    co_return true;
}

}  // namespace test_balanca_cadastro_controller_detail

// The scale registration dialog's logic over the real preference file, a pseudo-terminal scale
// and a loopback network scale.
class BalancaCadastroControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // Returns only after loading has ended, so tests can read the state at once. The caller gets
    // sole ownership and may destroy the controller in the middle of a search. The options are
    // taken by value, so a caller may change its own copy afterwards.
    std::unique_ptr<BalancaCadastroController> opened(BalancaTcpService::OpcoesBusca busca = {}) {
        auto controller = std::make_unique<BalancaCadastroController>(std::move(busca));
        await(controller->carregar());
        return controller;
    }
    // Waits for queued writes first, since a read straight after a save could otherwise miss it. A
    // key that was never written reads as an empty string.
    QString storedList() {
        PreferenceStore::waitForPendingWrites();
        return await(PreferenceStore::getString(BalancaPreferences::kLista)).value_or(QString());
    }

  private Q_SLOTS:
    // The temporary home comes before the store's reset, so that what the store opens afterwards
    // belongs to this case and nothing remembered from the previous one is left.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    // Queued writes must end while the temporary home still exists, so the folder is released
    // last.
    void cleanup() {
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    // Qt Test runs the slot of the same name once per row. The first three columns are what the
    // machine lists and remembers; the last two are the port and speed the form must then show.
    void opensWithWhatIsRemembered_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("ultimaCom");
        QTest::addColumn<QString>("ultimaPorta");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("baud");
        QTest::newRow("nothing saved, no port") << QStringList{} << QString() << QString() << "COM1" << 9600;
        // With nothing remembered, the first listed port wins: ttyS4 out of ttyS4 and ttyS5.
        QTest::newRow("nothing saved, ports listed")
            << QStringList{"/dev/ttyS4", "/dev/ttyS5"} << QString() << QString() << "/dev/ttyS4" << 9600;
        // A remembered port is kept even though the system doesn't list it, so COM7 beats the
        // listed ttyS4.
        QTest::newRow("remembered port not listed")
            << QStringList{"/dev/ttyS4"} << "COM7" << QString() << "COM7" << 9600;
        QTest::newRow("remembered speed") << QStringList{} << QString() << "19200"
                                          << "COM1" << 19200;
        // 4001 is a positive number but no serial speed, so the default of 9600 stays. Accepting
        // whatever parses above zero would fail this row.
        QTest::newRow("remembered network port is no speed") << QStringList{} << QString() << "4001"
                                                             << "COM1" << 9600;
        // Parses as an integer, yet a negative speed is refused and 9600 stays.
        QTest::newRow("remembered nonsense") << QStringList{} << QString() << "-5"
                                             << "COM1" << 9600;
    }
    void opensWithWhatIsRemembered() {
        QFETCH(QStringList, listed);
        QFETCH(QString, ultimaCom);
        QFETCH(QString, ultimaPorta);
        QFETCH(QString, porta);
        QFETCH(int, baud);
        test_balanca_cadastro_controller_detail::ListedPorts ports(listed);
        // An empty column means the key is not written at all, which is the first-run case, rather
        // than written with an empty text.
        if (!ultimaCom.isEmpty())
            await(PreferenceStore::setString(BalancaPreferences::kUltimaPortaCom, ultimaCom));
        if (!ultimaPorta.isEmpty())
            await(PreferenceStore::setString(BalancaPreferences::kUltimaPorta, ultimaPorta));
        auto c = opened();
        const BalancaCadastroState& s = c->state();
        QVERIFY(s.carregado);
        QVERIFY(!s.editandoId);
        QVERIFY(s.salvas.isEmpty());
        // From here the expected values are the same for each row, apart from port and speed: they
        // are the defaults of a new record, which the remembered values must leave alone.
        QCOMPARE(s.nome, QStringLiteral("Balança"));
        QCOMPARE(s.tipo.value, BalancaTipoConexao::serial);
        QCOMPARE(s.portaSerial, porta);
        QCOMPARE(s.baudRate, baud);
        QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.portaRede, QStringLiteral("4001"));
        QCOMPARE(s.protocolo.value, BalancaProtocolo::automatico);
        QVERIFY(s.comando.isEmpty());
    }

    // The dialog opens on the active scale, and saving keeps its id.
    void opensOnTheActiveScaleAndKeepsItsIdOnEdit() {
        namespace d = test_balanca_cadastro_controller_detail;
        d::ListedPorts ports({});
        await(
            BalancaPreferences::upsert(d::serialScale(QStringLiteral("a"), QStringLiteral("Pátio"), "COM3")));
        await(BalancaPreferences::upsert(d::networkScale(QStringLiteral("b"), QStringLiteral("Rodoviária"))));
        // Scale b was stored last but a is made active, so a form that opened on the latest record
        // would fail below.
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("a")));
        auto c = opened();
        QCOMPARE(c->state().salvas.size(), 2);
        QCOMPARE(c->state().editandoId, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(c->state().portaSerial, QStringLiteral("COM3"));
        QCOMPARE(c->state().baudRate, 4800);
        // The label of a network scale is its name followed by host and port in brackets.
        QCOMPARE(BalancaCadastroController::rotuloSalva(c->state().salvas.at(1)),
                 QStringLiteral("Rodoviária (10.0.0.9:4002)"));

        // Saving trims the ends and keeps the inner space, so the stored name becomes "Pátio
        // novo".
        c->setNome(QStringLiteral("  Pátio novo "));
        const std::optional<BalancaConfig> saved = await(c->salvar());
        QVERIFY(saved);
        QCOMPARE(saved->id, QStringLiteral("a"));
        QCOMPARE(saved->nome, QStringLiteral("Pátio novo"));
        // Reads the list back from the preferences instead of from the controller. Still two
        // entries, with the renamed one in first place, means the save replaced the record where
        // it stood and added none.
        const QList<BalancaConfig> list = await(BalancaPreferences::carregarLista());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.first().nome, QStringLiteral("Pátio novo"));
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional<QString>(QStringLiteral("a")));

        // A chip loads that scale; "Nova balança" empties the form.
        c->preencherFormulario(list.at(1));
        QCOMPARE(c->state().tipo.value, BalancaTipoConexao::tcp);
        QCOMPARE(c->state().portaRede, QStringLiteral("4002"));
        // The form holds scale b at this point. Clearing editandoId matters most: with b's id
        // still set, the next save would overwrite b instead of adding a scale. The port returns
        // to COM1 because this test lists none.
        c->novoCadastro();
        QVERIFY(!c->state().editandoId);
        QCOMPARE(c->state().nome, QStringLiteral("Balança"));
        QCOMPARE(c->state().portaSerial, QStringLiteral("COM1"));
    }

    // A new network scale: host trimmed, a new UUID, the stored JSON read back as a network scale.
    void savesANewNetworkScale() {
        test_balanca_cadastro_controller_detail::ListedPorts ports({});
        auto c = opened();
        c->setNome(QStringLiteral("Rodoviária"));
        c->setTipo(BalancaTipoConexao::tcp);
        // Host and port both carry stray spaces, as pasted text does; the save must accept them
        // and store the trimmed host.
        c->setHost(QStringLiteral("  192.168.0.50 "));
        c->setPortaRede(QStringLiteral(" 4001 "));
        c->setProtocolo(BalancaProtocolo::toledoPrix);
        // The doubled backslashes are C++ escapes, so the text is five characters long: W,
        // backslash, r, backslash, n. It must be stored and reloaded as typed, without turning
        // into control characters.
        c->setComando(QStringLiteral("W\\r\\n"));
        const std::optional<BalancaConfig> saved = await(c->salvar());
        QVERIFY(saved);
        // QUuid::fromString gives a null UUID for text that is not one, so an empty or malformed
        // id fails here.
        QVERIFY(!QUuid::fromString(saved->id).isNull());
        QCOMPARE(saved->host, QStringLiteral("192.168.0.50"));
        // The serial fields are saved for a network scale too, with the defaults the form was
        // showing.
        QCOMPARE(saved->portaSerial, QStringLiteral("COM1"));
        QCOMPARE(saved->baudRate, 9600);

        // Looks at the raw JSON to pin the key names. A key renamed in both writer and reader
        // would still survive a round trip, but scales saved under the old name would be lost.
        const Json stored = parseJson(storedList().toUtf8());
        QVERIFY(stored.is_array());
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(QString::fromStdString(stored[0]["host"].get<std::string>()),
                 QStringLiteral("192.168.0.50"));
        QCOMPARE(QString::fromStdString(stored[0]["comando_leitura"].get<std::string>()),
                 QStringLiteral("W\\r\\n"));

        // Resetting the store makes the second controller load what was really saved; storedList()
        // has already waited for the write. The form opens on the new scale although the test sets
        // no active id itself.
        PreferenceStore::resetForTests();
        auto again = opened();
        QCOMPARE(again->state().editandoId, std::optional<QString>(saved->id));
        QCOMPARE(again->state().tipo.value, BalancaTipoConexao::tcp);
        QCOMPARE(again->state().host, QStringLiteral("192.168.0.50"));
        QCOMPARE(again->state().comando, QStringLiteral("W\\r\\n"));
    }

    // Each row spoils one field that matters for its connection type. The network rows also leave
    // the serial port empty and still expect the address message, so the fields of the other type
    // must not be checked.
    void refusals_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("rede");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("portaRede");
        QTest::addColumn<QString>("message");
        const QString name = QStringLiteral("Informe o nome da balanca.");
        const QString address = QStringLiteral("Informe o IP e a porta da balanca.");
        QTest::newRow("blank name") << "   " << false << "COM1"
                                    << ""
                                    << "" << name;
        QTest::newRow("no serial port") << "Pátio" << false << "  "
                                        << ""
                                        << "" << QStringLiteral("Selecione a porta COM.");
        QTest::newRow("blank host") << "Pátio" << true << ""
                                    << "   "
                                    << "4001" << address;
        // Zero parses as a number but is no usable port, so it gets the same message as text that
        // doesn't parse.
        QTest::newRow("port zero") << "Pátio" << true << ""
                                   << "10.0.0.1"
                                   << "0" << address;
        QTest::newRow("port letters") << "Pátio" << true << ""
                                      << "10.0.0.1"
                                      << "abc" << address;
        QTest::newRow("port empty") << "Pátio" << true << ""
                                    << "10.0.0.1"
                                    << "" << address;
    }
    void refusals() {
        QFETCH(QString, nome);
        QFETCH(bool, rede);
        QFETCH(QString, porta);
        QFETCH(QString, host);
        QFETCH(QString, portaRede);
        QFETCH(QString, message);
        test_balanca_cadastro_controller_detail::ListedPorts ports({});
        auto c = opened();
        // Attached after opening, so the count below covers the save alone.
        QSignalSpy messages(c.get(), &BalancaCadastroController::message);
        c->setNome(nome);
        c->setTipo(rede ? BalancaTipoConexao::tcp : BalancaTipoConexao::serial);
        c->setPortaSerial(porta);
        c->setHost(host);
        c->setPortaRede(portaRede);
        // A copy of the whole state, not a reference. Comparing it after the refusal shows that no
        // field was trimmed or reset and no busy flag was left on, so the user can correct the
        // entry and save again.
        const BalancaCadastroState before = c->state();
        QVERIFY(!await(c->salvar()));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), message);
        QCOMPARE(c->state(), before);
        QVERIFY(await(BalancaPreferences::carregarLista()).isEmpty());
    }

    void removingFromAChip() {
        namespace d = test_balanca_cadastro_controller_detail;
        d::ListedPorts ports({});
        await(BalancaPreferences::upsert(d::serialScale(QStringLiteral("a"), QStringLiteral("A"), "COM3")));
        await(BalancaPreferences::upsert(d::serialScale(QStringLiteral("b"), QStringLiteral("B"), "COM4")));
        await(BalancaPreferences::upsert(d::serialScale(QStringLiteral("c"), QStringLiteral("C"), "COM5")));
        await(BalancaPreferences::salvarIdAtivo(QStringLiteral("b")));
        auto c = opened();
        QCOMPARE(c->state().editandoId, std::optional<QString>(QStringLiteral("b")));
        // Another scale goes: the form shows the active one again.
        c->setNome(QStringLiteral("edited"));
        // The name was changed but not saved. Deleting scale c reloads the form from the stored
        // active scale, so "edited" is discarded and "B" returns.
        await(c->excluir(QStringLiteral("c")));
        QCOMPARE(c->state().salvas.size(), 2);
        QCOMPARE(c->state().editandoId, std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(c->state().nome, QStringLiteral("B"));
        // The edited one goes: a new record, and the first remaining scale is active.
        await(c->excluir(QStringLiteral("b")));
        QCOMPARE(c->state().salvas.size(), 1);
        // The form goes blank although the store now has a as its active scale: the active scale
        // and the one being edited are separate, and deleting the edited one doesn't load its
        // successor.
        QVERIFY(!c->state().editandoId);
        QCOMPARE(c->state().nome, QStringLiteral("Balança"));
        QCOMPARE(await(BalancaPreferences::carregarIdAtivo()), std::optional<QString>(QStringLiteral("a")));
    }

    // A scale on a pseudo-terminal answers at 9600: its port and speed fill the form.
    void serialSearchWithAWeight() {
        // The test writes at the master end and plays the scale; the controller opens the slave
        // path like an ordinary serial port.
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        test_balanca_cadastro_controller_detail::ListedPorts ports({scale.slavePath()});
        auto c = opened();
        // Moves the form away from its default of 9600, so the 9600 checked below must have been
        // filled in by the search.
        c->setBaudRate(4800);
        QSignalSpy messages(c.get(), &BalancaCadastroController::message);
        // Started instead of awaited, because the weight has to be written while the search is
        // listening.
        auto run = startTask(test_balanca_cadastro_controller_detail::finished(c->buscarPortasCom()));
        // The flag is already set when startTask returns, before the event loop has run, so the
        // dialog can block a second search at once.
        QVERIFY(c->state().buscando);
        // One frame between the STX and ETX bytes. Its 12.60 kg appears as 13 kg in both texts
        // below, so the weight is rounded to whole kilograms and not cut to 12.
        QVERIFY(
            scale.write("\x02"
                        "ST,GS,+0012.60kg\x03"));
        QTRY_VERIFY(run->done);
        QVERIFY(!c->state().buscando);
        QCOMPARE(c->state().descobertas.size(), 1);
        QCOMPARE(c->state().portaSerial, scale.slavePath());
        QCOMPARE(c->state().baudRate, 9600);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Peso em ") + scale.slavePath() + QStringLiteral(" @ 9600: 13 kg"));
        QCOMPARE(BalancaCadastroController::rotuloDescoberta(c->state().descobertas.first()),
                 scale.slavePath() + QStringLiteral(" @ 9600 13 kg"));
    }

    // A silent port: no find, the listed ports are named.
    void serialSearchWithoutAWeight() {
        // The search's timeouts run on this clock, so a silent port costs the test no real
        // waiting.
        test::FakeClock clock;
        test::PtyPair scale;
        test_balanca_cadastro_controller_detail::ListedPorts ports({scale.slavePath()});
        auto c = opened();
        QSignalSpy messages(c.get(), &BalancaCadastroController::message);
        auto run = startTask(test_balanca_cadastro_controller_detail::finished(c->buscarPortasCom()));
        // A second search while one runs does nothing.
        auto second = startTask(test_balanca_cadastro_controller_detail::finished(c->buscarPortasCom()));
        // Done without a turn of the event loop, so the second call returns before it suspends.
        // The single message checked at the end shows that it said nothing either.
        QVERIFY(second->done);
        // Up to five steps of 2000 ms, 10 seconds of fake time in all. The short wait between
        // steps lets the search react and begin its next timeout; one big jump could not cover a
        // timeout that had not begun.
        for (int rate = 0; rate < 5 && !run->done; ++rate) {
            clock.advance(2000);
            QTest::qWait(1);
        }
        QTRY_VERIFY(run->done);
        QVERIFY(c->state().descobertas.isEmpty());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Portas COM: ") + scale.slavePath() +
                     QStringLiteral(". Selecione e salve (ajuste baud se preciso)."));
    }

    // With an empty list there is nothing to listen to, so the search can be awaited without a
    // clock. Its message differs from the one for ports that stay silent.
    void serialSearchWithNoPort() {
        test_balanca_cadastro_controller_detail::ListedPorts ports({});
        auto c = opened();
        QSignalSpy messages(c.get(), &BalancaCadastroController::message);
        await(c->buscarPortasCom());
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Nenhuma porta COM encontrada. Verifique o emulador virtual."));
    }

    // The network search asks the loopback scale; with no scale answering, the form stays.
    void networkSearch() {
        test_balanca_cadastro_controller_detail::ListedPorts ports({});
        test::TcpPeer peer(test::TcpPeer::Mode::Answer, {"ST,GS,+001.234kg\r\n"});
        BalancaTcpService::OpcoesBusca busca;
        // The search is confined to the peer's port, and the detector below reports loopback as
        // the local address, so the result doesn't depend on the network of the machine running
        // the test.
        busca.portas = {peer.port()};
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("127.0.0.1");
        };
        auto c = opened(busca);
        c->setTipo(BalancaTipoConexao::tcp);
        c->setHost(QStringLiteral(" 127.0.0.1 "));
        // Port 1 is not the peer's, so the port compared below must have been filled in by the
        // search.
        c->setPortaRede(QStringLiteral("1"));
        QSignalSpy messages(c.get(), &BalancaCadastroController::message);
        await(c->buscarTcp());
        QVERIFY(!c->state().buscando);
        QCOMPARE(c->state().host, QStringLiteral("127.0.0.1"));
        QCOMPARE(c->state().portaRede, QString::number(peer.port()));
        // A network find shows itself in the form alone, unlike a serial find, which also sends a
        // message with the weight.
        QVERIFY(messages.isEmpty());

        // The same form on a network where only a silent peer listens.
        test::TcpPeer silent(test::TcpPeer::Mode::Silent);
        // The first controller has its own copy of the options, so this change reaches only the
        // next one.
        busca.portas = {silent.port()};
        auto quiet = opened(busca);
        quiet->setTipo(BalancaTipoConexao::tcp);
        quiet->setHost(QStringLiteral(" 127.0.0.1 "));
        QSignalSpy quietMessages(quiet.get(), &BalancaCadastroController::message);
        quiet->setPortaRede(QStringLiteral("77"));
        await(quiet->buscarTcp());
        QCOMPARE(quietMessages.size(), 1);
        QCOMPARE(quietMessages.first().first().toString(),
                 QStringLiteral("Nenhuma balanca encontrada na rede."));
        // The port typed before the search is still there, so a search without a find overwrites
        // nothing.
        QCOMPARE(quiet->state().portaRede, QStringLiteral("77"));
    }

    // A search whose controller went meanwhile is dropped.
    void aSearchOutlivedByItsDialogIsDropped() {
        test::PtyPair scale;
        test_balanca_cadastro_controller_detail::ListedPorts ports({scale.slavePath()});
        auto c = opened();
        auto run = startTask(test_balanca_cadastro_controller_detail::finished(c->buscarPortasCom()));
        // Destroys the controller while its coroutine is suspended. The weight is written
        // afterwards, so a search that still acted on its controller would have something to act
        // with.
        c.reset();
        QVERIFY(
            scale.write("\x02"
                        "ST,GS,+0012.60kg\x03"));
        // ownerGone marks a task that stopped because its owner was destroyed. done stays false
        // since the wrapper never reached its co_return.
        QTRY_VERIFY(run->ownerGone);
        QVERIFY(!run->done);
    }

    // An unreadable stored list gives an empty list and a new record.
    void anUnreadableStoredList() {
        test_balanca_cadastro_controller_detail::ListedPorts ports({});
        // Opens like an object and breaks off, so it is neither valid JSON nor a list. Loading
        // must get past the parse error and still give a usable form.
        await(PreferenceStore::setString(BalancaPreferences::kLista, QStringLiteral("{not json")));
        auto c = opened();
        QVERIFY(c->state().salvas.isEmpty());
        QVERIFY(!c->state().editandoId);
    }
};

// The class is declared in a .cpp file, so Qt's meta-object code for its Q_OBJECT has to be
// included below it; without that include the test would not link.
VK_TEST_CLASS(BalancaCadastroControllerTest)
#include "test_balanca_cadastro_controller.moc"
