/*
 * Drives the recorder registration dialog through its widgets and controller, with storage
 * supplied by a fixture and the network kept on loopback. A test first saves whatever records it
 * needs, starts the dialog's coroutine through open(), waits until the asynchronous load shows in
 * a field, and then acts and reads back the form and the stored data. The order matters:
 * preferences must be in place before open(), and a click made before the load has arrived could
 * be overwritten by it. The tasks in m_running outlive the test function, so cleanup() rejects the
 * dialogs before it takes the host and the fixture down.
 */
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "domain/entities/dvr_config.h"
#include "presentation/features/pesagem/controller/dvr_cadastro_controller.h"
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/port_reservation.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace vk;
using vk::test::await;

namespace test_dvr_cadastro_dialog_detail {

// Only a visible dialog counts, so one that was closed but still waits for its deferred deletion
// is passed over. Null means none is open yet, which lets open() call this repeatedly until the
// dialog appears.
DialogoCadastroDvr* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DialogoCadastroDvr*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Channels and network prefix keep the defaults of DvrConfig. A test that depends on them sets
// them itself, as opensWithTheActiveRecorder does.
DvrConfig dvr(const QString& id, const QString& nome, const QString& ip) {
    DvrConfig c;
    c.id = id;
    c.nome = nome;
    c.ip = ip;
    return c;
}

// The machine's own address, on loopback: no search leaves this machine. Every probe there is
// answered at once, accepted or refused, so the limits are only a net: the program's 180 ms per
// connection would fail a listener that already accepted when a loaded machine starves the run.
DvrVarreduraOpcoes onLoopback() {
    DvrVarreduraOpcoes opcoes;
    opcoes.conexaoMs = 30000;
    opcoes.limiteMs = 60000;
    opcoes.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("127.0.0.40");
    };
    return opcoes;
}

QStringList idsOf(const QList<DvrConfig>& lista) {
    QStringList ids;
    for (const DvrConfig& c : lista) ids.append(c.id);
    return ids;
}

}  // namespace test_dvr_cadastro_dialog_detail

// Every test function runs between init() and cleanup(), which build and tear down the storage
// fixture and the host window, so no record saved by one function is there for the next.
class DvrCadastroDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Passed to the dialog as its parent, so it must still exist while a dialog is open; cleanup()
    // resets it only after the dialogs are rejected.
    std::unique_ptr<QWidget> m_host;

    // Kept past each test function: the dialog's task ends only when cleanup closes it.
    std::vector<std::unique_ptr<test::RunningTask<std::optional<DvrCadastroResultado>>>> m_running;

    // Starts the dialog and returns it once visible, or null if it did not appear in time, hence
    // the QVERIFY(dialog) in the callers. The running argument is an output: it gives access to
    // the result once the dialog closes.
    DialogoCadastroDvr* open(test::RunningTask<std::optional<DvrCadastroResultado>>*& running,
                             DvrVarreduraOpcoes varredura = test_dvr_cadastro_dialog_detail::onLoopback()) {
        m_running.push_back(test::startTask(mostrarDialogoCadastroDvr(m_host.get(), std::move(varredura))));
        // The raw pointer stays valid when m_running grows, because the vector moves only the
        // unique_ptr and the task itself stays where it is on the heap.
        running = m_running.back().get();
        DialogoCadastroDvr* dialog = nullptr;
        test::waitFor([&] { return (dialog = test_dvr_cadastro_dialog_detail::openDialog()) != nullptr; });
        return dialog;
    }
    // Looks for the notice on the dialog, not on the host window. With no notice showing the
    // result is an empty string, so a comparison fails instead of a null pointer being read.
    QString snack(QWidget* dialog) {
        return SnackBar::current(dialog) ? SnackBar::current(dialog)->text() : QString();
    }

  private Q_SLOTS:
    void init() {
        // The storage fixture comes first and goes last in cleanup(), so the preference calls made
        // in between find it in place.
        m_fx = std::make_unique<test::DataSourceFixture>();
        PreferenceStore::resetForTests();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void cleanup() {
        // Rejecting a dialog lets its coroutine finish. This covers a test that stopped at a
        // failed check as well as one that simply left its dialog open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // Background work may still refer to the dialog or the storage, so it has to drain before
        // either is destroyed.
        QTRY_COMPARE(PendingIo::count(), 0);
        // Deletions requested with deleteLater() normally wait for the event loop. Sending them
        // here destroys the closed dialogs now, while the host is still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host.reset();
        // A write still queued would otherwise run after the fixture is gone, or land in the next
        // test.
        PreferenceStore::waitForPendingWrites();
        m_fx.reset();
    }

    // No saved recorder: the last address, the defaults and the detected prefix.
    void opensWithTheLastAddressAndTheDetectedPrefix() {
        // Saved before the dialog opens, because the form takes the address while it loads.
        await(DvrPreferences::salvarUltimoIp(QStringLiteral("10.1.1.5")));
        test::RunningTask<std::optional<DvrCadastroResultado>>* running = nullptr;
        DialogoCadastroDvr* dialog = open(running);
        QVERIFY(dialog);
        // The prefix comes from the detector coroutine, so it is not there when the dialog first
        // shows. The other fields are read only after it has arrived.
        QVERIFY(test::waitFor([&] { return dialog->prefixoField()->text() == QStringLiteral("127.0.0"); }));
        QCOMPARE(dialog->ipField()->text(), QStringLiteral("10.1.1.5"));
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("DVR Intelbras"));
        QCOMPARE(dialog->usuarioField()->text(), QStringLiteral("admin"));
        // The channel is kept as the item's data; the index counts from 0 and would be one lower.
        QCOMPARE(dialog->canalTaraChoice()->currentData().toInt(), 1);
        QCOMPARE(dialog->canalBrutoChoice()->currentData().toInt(), 2);
        // isHidden() reports the section's own state, whereas isVisible() would also be false
        // merely because a parent is not shown.
        QVERIFY(dialog->salvosSection()->isHidden());
        QCOMPARE(dialog->senhaField()->echoMode(), QLineEdit::Password);
        test::click(dialog->olhoButton());
        QCOMPARE(dialog->senhaField()->echoMode(), QLineEdit::Normal);
        test::grabToPng(dialog, QStringLiteral("dvr_cadastro_novo"));
    }

    // The active recorder fills the form: channels clamped, a missing prefix leaves the detected one.
    void opensWithTheActiveRecorder() {
        DvrConfig a = test_dvr_cadastro_dialog_detail::dvr(QStringLiteral("a"), QStringLiteral("Portaria"),
                                                           QStringLiteral("10.0.0.8"));
        // Both channels lie outside the selectable range of 1 to 16. The checks below expect 0 to
        // become 1 and 20 to become 16.
        a.canalTara = 0;
        a.canalBruto = 20;
        DvrConfig b = test_dvr_cadastro_dialog_detail::dvr(QStringLiteral("b"), QStringLiteral("Pátio"),
                                                           QStringLiteral("10.0.0.9"));
        b.prefixoRede = QStringLiteral("10.0.0");
        // The order of saving is used twice: the chips follow it, so b is chip 0 and a is chip 1,
        // and the record saved last is the active one, so the form opens with a.
        await(DvrPreferences::upsert(b, QStringLiteral("sb")));
        await(DvrPreferences::upsert(a, QStringLiteral("p@ss:/é")));
        test::RunningTask<std::optional<DvrCadastroResultado>>* running = nullptr;
        DialogoCadastroDvr* dialog = open(running);
        QVERIFY(dialog);
        // The password has characters that are reserved in addresses and one outside ASCII, so
        // equality also shows that it came back from storage unaltered.
        QVERIFY(test::waitFor([&] { return dialog->senhaField()->text() == QStringLiteral("p@ss:/é"); }));
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("Portaria"));
        QCOMPARE(dialog->canalTaraChoice()->currentData().toInt(), 1);
        QCOMPARE(dialog->canalBrutoChoice()->currentData().toInt(), 16);
        QCOMPARE(dialog->prefixoField()->text(), QStringLiteral("127.0.0"));
        QCOMPARE(dialog->salvoChips().size(), 2);
        QCOMPARE(dialog->salvoChips().at(0)->text(), QStringLiteral("Pátio (10.0.0.9)"));
        QVERIFY(!dialog->salvoChips().at(0)->isChecked());
        QVERIFY(dialog->salvoChips().at(1)->isChecked());

        // Another chip: its record, its password and its prefix.
        test::click(dialog->salvoChips().at(0));
        QVERIFY(test::waitFor([&] { return dialog->senhaField()->text() == QStringLiteral("sb"); }));
        QCOMPARE(dialog->prefixoField()->text(), QStringLiteral("10.0.0"));
        // The size is tested before at(0), so the list is not indexed while it might be shorter
        // during an update of the chips.
        QVERIFY(test::waitFor(
            [&] { return dialog->salvoChips().size() == 2 && dialog->salvoChips().at(0)->isChecked(); }));

        // "Novo DVR" clears the record but keeps the prefix.
        test::click(dialog->novoButton());
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("DVR Intelbras"));
        QVERIFY(dialog->ipField()->text().isEmpty());
        QVERIFY(dialog->senhaField()->text().isEmpty());
        QCOMPARE(dialog->prefixoField()->text(), QStringLiteral("10.0.0"));
        // No id under edit means that the form is no longer tied to a or b.
        QVERIFY(!dialog->controller().state().editandoId);
        test::grabToPng(dialog, QStringLiteral("dvr_cadastro_salvos"));
    }

    // A search over the loopback /24 finds the listener and puts its address in the form.
    void aSearchFillsTheAddress() {
        QTcpServer recorder;
        const QHostAddress at(QStringLiteral("127.0.0.77"));
        // The reservation must stay in a named variable: it is held until the function ends, and a
        // null one means that the listener could not be set up.
        const std::unique_ptr<test::PortReservation> onLocalHost = test::listenAloneOnLoopback(recorder, at);
        QVERIFY(onLocalHost);
        test::RunningTask<std::optional<DvrCadastroResultado>>* running = nullptr;
        DvrVarreduraOpcoes opcoes = test_dvr_cadastro_dialog_detail::onLoopback();
        // The listener's port is known only once it listens, and the options are moved into the
        // dialog when it opens, so the port has to be set between the two.
        opcoes.porta = recorder.serverPort();
        DialogoCadastroDvr* dialog = open(running, opcoes);
        QVERIFY(dialog);
        QVERIFY(test::waitFor([&] { return dialog->prefixoField()->text() == QStringLiteral("127.0.0"); }));
        // Awaiting the controller's own coroutine means that the search is over when the call
        // returns, so the checks after it need no polling.
        await(dialog->controller().buscarNaRede());
        QCOMPARE(dialog->ipField()->text(), QStringLiteral("127.0.0.77"));
        QCOMPARE(dialog->descobertoChips().size(), 1);
        QCOMPARE(
            dialog->descobertoChips().first()->text(),
            QStringLiteral("127.0.0.77 (") + QString::number(recorder.serverPort()) + QStringLiteral(")"));
        QVERIFY(snack(dialog).startsWith(QStringLiteral("DVR Intelbras encontrado em 127.0.0.77 (portas ")));
        // Another address is typed first; otherwise the field would already hold the expected one
        // and the click on the chip would prove nothing.
        test::replaceText(dialog->ipField(), QStringLiteral("1.2.3.4"));
        test::click(dialog->descobertoChips().first());
        QCOMPARE(dialog->ipField()->text(), QStringLiteral("127.0.0.77"));

        // Nothing there: the notice, and the address stays. The port stays held, so that another
        // run's listener cannot take it meanwhile.
        const quint16 port = recorder.serverPort();
        // The number had to be read before this call, since serverPort() returns 0 once the server
        // no longer listens. Closing then frees the port for the reservation below.
        recorder.close();
        const test::PortReservation closed(port, at);
        QVERIFY(closed.held());
        await(dialog->controller().buscarNaRede());
        QCOMPARE(dialog->ipField()->text(), QStringLiteral("127.0.0.77"));
        QVERIFY(dialog->descobertosSection()->isHidden());
        QCOMPARE(
            snack(dialog),
            QStringLiteral("Nenhum DVR Intelbras localizado. Informe o IP manualmente ou tente de novo."));
    }

    // What a deletion leaves: no password, an active id naming a remaining recorder (or none),
    // and the form following the active one.
    void deletion_data() {
        // The position in "saved" is also the position of the chip. An empty string in the two
        // "After" columns stands for no recorder.
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("inForm");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("activeAfter");
        QTest::addColumn<QString>("formAfter");
        // Saved a, b, c with b both active and in the form: deleting b leaves a and c, and the
        // first of these, a, becomes active and fills the form.
        QTest::newRow("active one in the form") << QStringList{"a", "b", "c"} << "b"
                                                << "b"
                                                << "b"
                                                << "a"
                                                << "a";
        QTest::newRow("other one, form reloads") << QStringList{"a", "b"} << "a"
                                                 << "b"
                                                 << "b"
                                                 << "a"
                                                 << "a";
        // The deleted recorder is the active one while the form shows the other: b stays in the
        // form and takes over as active.
        QTest::newRow("not in the form") << QStringList{"a", "b"} << "a"
                                         << "b"
                                         << "a"
                                         << "b"
                                         << "b";
        QTest::newRow("the last one") << QStringList{"a"} << "a"
                                      << "a"
                                      << "a"
                                      << ""
                                      << "";
    }
    void deletion() {
        QFETCH(QStringList, saved);
        QFETCH(QString, active);
        QFETCH(QString, inForm);
        QFETCH(QString, deleted);
        QFETCH(QString, activeAfter);
        QFETCH(QString, formAfter);
        for (const QString& id : saved)
            await(DvrPreferences::upsert(test_dvr_cadastro_dialog_detail::dvr(id, QStringLiteral("DVR ") + id,
                                                                              QStringLiteral("10.0.0.1")),
                                         QStringLiteral("senha-") + id));
        // Must follow the saving loop, because saving a recorder makes it active. In the first row
        // c would otherwise be the active one, not b.
        await(DvrPreferences::salvarIdAtivo(active));
        test::RunningTask<std::optional<DvrCadastroResultado>>* running = nullptr;
        DialogoCadastroDvr* dialog = open(running);
        QVERIFY(dialog);
        QVERIFY(test::waitFor([&] { return dialog->salvoChips().size() == saved.size(); }));
        // The initial load has to be finished before the next click, or its late arrival could put
        // the active recorder back over the chosen one.
        QVERIFY(test::waitFor(
            [&] { return dialog->controller().state().editandoId == std::optional<QString>(active); }));
        test::click(dialog->salvoChips().at(saved.indexOf(inForm)));
        QVERIFY(
            test::waitFor([&] { return dialog->senhaField()->text() == QStringLiteral("senha-") + inForm; }));
        // The delete buttons run parallel to the chips, so the same index serves both: in "not in
        // the form", deleting a presses button 0 while chip 1 is selected.
        test::click(dialog->salvoDeletes().at(saved.indexOf(deleted)));
        QVERIFY(test::waitFor([&] { return dialog->salvoChips().size() == saved.size() - 1; }));
        QVERIFY(test::waitFor(
            [&] { return dialog->controller().state().editandoId.value_or(QString()) == formAfter; }));
        QVERIFY(await(DvrPreferences::carregarSenha(deleted)).isEmpty());
        // Looks at the raw storage as well: an entry left behind with an empty value would pass
        // the check through carregarSenha().
        QVERIFY(!m_fx->storage.values.contains(DvrPreferences::kSenhaPrefix + deleted));
        QVERIFY(!test_dvr_cadastro_dialog_detail::idsOf(await(DvrPreferences::carregarLista()))
                     .contains(deleted));
        QCOMPARE(await(DvrPreferences::carregarIdAtivo()).value_or(QString()), activeAfter);
        if (formAfter.isEmpty()) {
            QCOMPARE(dialog->nomeField()->text(), QStringLiteral("DVR Intelbras"));
            QVERIFY(dialog->senhaField()->text().isEmpty());
            QVERIFY(dialog->salvosSection()->isHidden());
        } else {
            // Each password contains its recorder's id, so this shows that the form reloaded the
            // right record: "senha-a" after b is deleted in the second row.
            QCOMPARE(dialog->senhaField()->text(), QStringLiteral("senha-") + formAfter);
        }
    }

    // "Salvar e usar" with a password full of reserved characters makes the recorder active.
    void saveActivatesTheRecorder() {
        test::RunningTask<std::optional<DvrCadastroResultado>>* running = nullptr;
        DialogoCadastroDvr* dialog = open(running);
        QVERIFY(dialog);
        QVERIFY(test::waitFor([&] { return dialog->prefixoField()->text() == QStringLiteral("127.0.0"); }));
        test::replaceText(dialog->nomeField(), QStringLiteral(" Balança "));
        test::replaceText(dialog->ipField(), QStringLiteral(" 127.0.0.77 "));
        test::replaceText(dialog->senhaField(), QStringLiteral("a@b:c/ç"));
        // Index 2 is the third item, which is channel 3 because the list starts at channel 1.
        dialog->canalTaraChoice()->setCurrentIndex(2);
        test::click(dialog->salvarButton());
        // A successful save closes the dialog by itself, which ends the task; no reject is needed
        // here.
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Two levels are checked: the outer value says that the task delivered something, the
        // inner one that the dialog returned a record.
        QVERIFY(running->result && *running->result);
        const DvrConfig saved = (*running->result)->dvr;
        QCOMPARE(saved.nome, QStringLiteral("Balança"));
        QCOMPARE(saved.ip, QStringLiteral("127.0.0.77"));
        QCOMPARE(saved.canalTara, 3);
        QCOMPARE(saved.prefixoRede, std::optional<QString>(QStringLiteral("127.0.0")));
        QCOMPARE(await(DvrPreferences::carregarIdAtivo()), std::optional<QString>(saved.id));
        // The password is found in the fixture's storage exactly as typed, without any encoding.
        QCOMPARE(m_fx->storage.values.value(DvrPreferences::kSenhaPrefix + saved.id),
                 QStringLiteral("a@b:c/ç"));
        // The same key must be absent from the ordinary preferences, so the password is kept in
        // one place only.
        QVERIFY(!await(PreferenceStore::getString(DvrPreferences::kSenhaPrefix + saved.id)));
    }
};

VK_TEST_CLASS(DvrCadastroDialogTest)
#include "test_dvr_cadastro_dialog.moc"
