/*
 * Drives the scale registration dialog through its own widgets while a pseudo-terminal plays the
 * scale on the serial line. A test first installs its port lister, then starts the dialog as a
 * task, polls until the window is up and loaded, and finally waits for the task to end. Saved
 * scales travel through the preference store, which is reset around each test together with a
 * temporary home. The first test follows a scale the whole way, from detection over the saved
 * entry to the live-weight hub.
 */
#include "platform/serial_port.h"
#include "presentation/features/pesagem/controller/balanca_cadastro_controller.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/running_task.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "utils/preference_store.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::startTask;

namespace test_balanca_cadastro_dialog_detail {

// Lists just the ports a test names, so the dialog's choices do not depend on the machine, while
// opening a port still goes through the real library and reaches the pseudo-terminal. It is the
// process-wide instance for as long as it lives, so declare it before the dialog starts. Two must
// not overlap: the destructor sets the instance to null, not back to the one before.
class ListedPorts : public SerialPorts {
  public:
    explicit ListedPorts(QStringList names) : m_names(std::move(names)) { SerialPorts::setInstance(this); }
    ~ListedPorts() override { SerialPorts::setInstance(nullptr); }
    std::optional<QStringList> listNames() override { return m_names; }
    std::unique_ptr<SerialPort> create(const QString& name) override { return m_real.create(name); }

  private:
    QStringList m_names;
    LibSerialPorts m_real;
};

// The test gets no pointer to the dialog from the task, so it is searched for among the
// application's top-level windows. Null means it is not up yet, which lets callers poll; a hidden
// dialog does not count.
BalancaCadastroDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<BalancaCadastroDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

}  // namespace test_balanca_cadastro_dialog_detail

// The registration dialog driven with real clicks: a scale found on a pseudo-terminal is saved
// with "Salvar e usar" and the live-weight hub reads it at its next start, without a restart.
class BalancaCadastroDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    void init() {
        // The temporary home comes before the reset, so that whatever the store reads next is
        // looked up there.
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
    }
    // The window goes first. Pending writes are then waited for while the temporary home still
    // exists, because a late write would otherwise hit a directory that is gone.
    void cleanup() {
        m_window.reset();
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void detectSaveAndTheHubReadsTheNewScale() {
        namespace d = test_balanca_cadastro_dialog_detail;
        test::PtyPair scale;
        QVERIFY(scale.isValid());
        d::ListedPorts ports({scale.slavePath()});
        auto run = startTask(mostrarDialogoCadastroBalanca(m_window.get()));
        BalancaCadastroDialog* dialog = nullptr;
        // The assignment sits inside the polled condition, so each try searches again and the
        // pointer is kept once found. Being visible is not enough: the field checks need the
        // loaded state that the next line waits for.
        QTRY_VERIFY((dialog = d::openDialog()));
        QTRY_VERIFY(dialog->controller().state().carregado);
        QVERIFY(!dialog->salvasSection()->isVisible());
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("Balança"));
        QCOMPARE(dialog->portaChoice()->currentText(), scale.slavePath());
        QCOMPARE(dialog->velocidadeChoice()->currentText(), QStringLiteral("9600"));
        QVERIFY(!dialog->redePart()->isVisible());
        QVERIFY(dialog->width() >= BalancaCadastroDialog::larguraConteudo(1366));
        // The three results fit a share of 55 percent held between two bounds: 1000 gives 550, 600
        // would give 330 and is raised to 420, and 1920 would give 1056 and is held to 760.
        QCOMPARE(BalancaCadastroDialog::larguraConteudo(600), 420);
        QCOMPARE(BalancaCadastroDialog::larguraConteudo(1000), 550);
        QCOMPARE(BalancaCadastroDialog::larguraConteudo(1920), 760);

        test::click(dialog->detectarButton());
        // Checked right after the click without a wait, so the caption and the disabled state must
        // be set before the search first yields. A disabled button takes no second click while the
        // ports are being read.
        QCOMPARE(dialog->detectarButton()->text(), QStringLiteral("Lendo portas COM..."));
        QVERIFY(!dialog->detectarButton()->isEnabled());
        QVERIFY(
            scale.write("\x02"
                        "ST,GS,+0031.40kg\x03"));
        // The frame carries 31.40 kg between its start and end bytes, and the chip shows it as 31
        // kg after the port and the speed at which it was read.
        QTRY_COMPARE(dialog->descobertaChips().size(), 1);
        QCOMPARE(dialog->descobertaChips().first()->text(),
                 scale.slavePath() + QStringLiteral(" @ 9600 31 kg"));
        QVERIFY(dialog->detectarButton()->isEnabled());
        test::grabToPng(dialog, QStringLiteral("balanca_cadastro_found"));

        test::replaceText(dialog->nomeField(), QStringLiteral("Balança do pátio"));
        const int protocol = dialog->protocoloChoice()->findText(QStringLiteral("Toledo / Prix"));
        dialog->protocoloChoice()->setCurrentIndex(protocol);
        // Changing the index in code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand as a click in the list would do.
        Q_EMIT dialog->protocoloChoice()->activated(protocol);
        test::click(dialog->salvarButton());
        QTRY_VERIFY(run->done);
        // Two optionals are nested here: the outer one holds the task's answer once it has ended,
        // the inner one is empty when the dialog was cancelled. Both must be checked before the
        // double dereference below.
        QVERIFY(run->result && *run->result);
        const BalancaConfig saved = **run->result;
        QCOMPARE(saved.portaSerial, scale.slavePath());
        QCOMPARE(saved.nome, QStringLiteral("Balança do pátio"));
        QCOMPARE(saved.protocolo.value, BalancaProtocolo::toledoPrix);

        // The hub takes the new active scale when it is held again.
        PreferenceStore::resetForTests();
        test::FakeClock clock;
        BalancaPesoAoVivoHub hub;
        await(hub.reter());
        // Nothing in the test hands the configuration to the hub, so a matching id shows that it
        // came from the stored scale.
        QVERIFY(hub.config());
        QCOMPARE(hub.config()->id, saved.id);
        QVERIFY(test::feedScale(scale, hub, clock, "\x02ST,GS,+0031.40kg\x03"));
        // The hub keeps the decimals that the chip left out: the same frame reads 31.4 here.
        QTRY_COMPARE(hub.estado().pesoKg, 31.4);
        // Pairs with reter above and is awaited, so the hub has let go of the scale before the
        // locals are destroyed.
        await(hub.liberar());
    }

    // The connection type's list opens whole: every choice inside the popup, the popup on the
    // screen, at least as wide as the field.
    void theConnectionChoiceOpensWhole() {
        namespace d = test_balanca_cadastro_dialog_detail;
        d::ListedPorts ports({});
        auto run = startTask(mostrarDialogoCadastroBalanca(m_window.get()));
        BalancaCadastroDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = d::openDialog()));
        QTRY_VERIFY(dialog->controller().state().carregado);
        QComboBox* tipo = dialog->tipoChoice();
        QTest::mouseClick(tipo, Qt::LeftButton);
        // The popup is a top-level window of its own, so its geometry is taken from the list's
        // window and not from the dialog.
        QAbstractItemView* list = tipo->view();
        QTRY_VERIFY(list->isVisible());
        QWidget* popup = list->window();
        test::grabToPng(popup, QStringLiteral("balanca_cadastro_tipo_popup"));
        test::grabToPng(dialog, QStringLiteral("balanca_cadastro_tipo_aberto"));
        QVERIFY(popup->width() >= tipo->width());
        // Both rectangles are in global coordinates, and the frame geometry includes any window
        // frame, so a popup that is partly off the screen fails.
        const QRect screen = tipo->screen()->availableGeometry();
        QVERIFY2(screen.contains(popup->frameGeometry()), qPrintable(QStringLiteral("popup %1,%2 %3x%4")
                                                                         .arg(popup->x())
                                                                         .arg(popup->y())
                                                                         .arg(popup->width())
                                                                         .arg(popup->height())));
        // visualRect is relative to the viewport, so a row that could be reached only by scrolling
        // lies outside it and fails. The height check catches the other case, rows that fit
        // because they were squeezed below one line of text.
        for (int row = 0; row < tipo->count(); ++row) {
            const QRect item = list->visualRect(tipo->model()->index(row, 0));
            const QRect view = list->viewport()->rect();
            QVERIFY2(view.contains(item), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in %6x%7")
                                                         .arg(tipo->itemText(row))
                                                         .arg(item.x())
                                                         .arg(item.y())
                                                         .arg(item.width())
                                                         .arg(item.height())
                                                         .arg(view.width())
                                                         .arg(view.height())));
            QVERIFY2(item.height() >= list->fontMetrics().height(), qPrintable(tipo->itemText(row)));
        }
        // Escape is sent to the list so that just the popup closes; the dialog must still be open
        // for the cancel button below.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        test::click(dialog->cancelarButton());
        QTRY_VERIFY(run->done);
    }

    // Opening again lists the saved scale as a selected chip; its mark removes it at once, and
    // the cancelled dialog answers nothing.
    void theSavedChipAndItsMark() {
        namespace d = test_balanca_cadastro_dialog_detail;
        d::ListedPorts ports({});
        BalancaConfig net;
        net.id = QStringLiteral("net");
        net.nome = QStringLiteral("Rodoviária");
        net.tipo = BalancaTipoConexao::tcp;
        net.host = QStringLiteral("10.1.1.5");
        net.porta = 4001;
        await(BalancaPreferences::upsert(net));
        auto run = startTask(mostrarDialogoCadastroBalanca(m_window.get()));
        BalancaCadastroDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = d::openDialog()));
        QTRY_COMPARE(dialog->salvaChips().size(), 1);
        QVERIFY(dialog->salvasSection()->isVisible());
        QCOMPARE(dialog->salvaChips().first()->text(), QStringLiteral("Rodoviária (10.1.1.5:4001)"));
        // The stored scale is loaded into the form on opening, which is why its chip is checked,
        // the network part is visible and the host is already filled in.
        QVERIFY(dialog->salvaChips().first()->isChecked());
        QVERIFY(dialog->redePart()->isVisible());
        QCOMPARE(dialog->hostField()->text(), QStringLiteral("10.1.1.5"));
        test::grabToPng(dialog, QStringLiteral("balanca_cadastro_saved"));

        // A port of zero is refused and the dialog stays.
        test::replaceText(dialog->portaRedeField(), QStringLiteral("0"));
        test::click(dialog->salvarButton());
        // Lets the event loop run once, because a dialog that was about to close would still look
        // visible straight after the click.
        QTest::qWait(1);
        QVERIFY(dialog->isVisible());

        // Deleting does not wait for a save: the stored list is already empty before the dialog is
        // cancelled. The form falls back to a new entry, with no id being edited and the default
        // name.
        test::click(dialog->salvaDeleteMarks().first());
        QTRY_VERIFY(dialog->salvaChips().isEmpty());
        QVERIFY(!dialog->controller().state().editandoId);
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("Balança"));
        QVERIFY(await(BalancaPreferences::carregarLista()).isEmpty());
        test::click(dialog->cancelarButton());
        QTRY_VERIFY(run->done);
        QVERIFY(run->result && !*run->result);
    }
};

// The class is declared in a source file with Q_OBJECT, so the moc output has to be included after
// it or the build fails to link.
VK_TEST_CLASS(BalancaCadastroDialogTest)
#include "test_balanca_cadastro_dialog.moc"
