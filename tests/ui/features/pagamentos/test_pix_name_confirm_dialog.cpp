/*
 * Checks the dialog that asks the user to confirm a PIX holder's name, where the confirm button
 * sleeps through a three-second countdown while cancel works from the start. Both tests start the
 * dialog as a task, find its window, click a button and read the yes or no once the task is done.
 * Time comes from a fake clock, so the countdown moves only when a test advances it.
 */
#include "core/ui/varken_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

class PixNameConfirmDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    void init() {
        // Must exist before the dialog opens, so that its countdown runs on fake time.
        m_clock = std::make_unique<test::FakeClock>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        // Runs pending deleteLater() calls while the clock still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
    }

    void confirmWakesAfterThreeSeconds() {
        auto running = test::startTask(
            confirmarNomeTitularPixCountdown(m_window.get(), QStringLiteral("  maria   da  conceição ")));
        PixNameConfirmDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openDialog<PixNameConfirmDialog>()) != nullptr; }));
        // Outer spaces are trimmed, inner runs shrink to one space, and capitals keep their
        // accents.
        QCOMPARE(dialog->nameLabel()->text(), QStringLiteral("MARIA DA CONCEIÇÃO"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Aguarde (3)"));
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Aguarde 3 s para habilitar a confirmação."));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        test::grabToPng(dialog, QStringLiteral("payee_name_confirm_waiting"));
        // A click during the countdown must have no effect, so the dialog stays open.
        test::click(dialog->confirmButton());
        QVERIFY(dialog->isVisible());
        // Advancing one second at a time lets every label be checked: 3, 2, 1, then ready.
        m_clock->advance(1000);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Aguarde (2)"));
        m_clock->advance(1000);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Aguarde (1)"));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        m_clock->advance(1000);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Confirmo o nome"));
        QCOMPARE(dialog->statusLabel()->text(),
                 QStringLiteral("Confirme se o nome acima está correto antes de salvar."));
        QVERIFY(dialog->confirmButton()->isEnabled());
        // The countdown must stop its timer at zero rather than keep ticking.
        QCOMPARE(m_clock->pendingTimers(), 0);
        test::grabToPng(dialog, QStringLiteral("payee_name_confirm_ready"));
        test::click(dialog->confirmButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(*running->result);
    }

    void cancelWorksAtOnce() {
        auto running =
            test::startTask(confirmarNomeTitularPixCountdown(m_window.get(), QStringLiteral("Ana Lima")));
        PixNameConfirmDialog* dialog = nullptr;
        QVERIFY(
            test::waitFor([&] { return (dialog = test::openDialog<PixNameConfirmDialog>()) != nullptr; }));
        test::click(dialog->cancelButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Cancelling finishes the task with false, without any clock advance.
        QVERIFY(!*running->result);
    }
};

VK_TEST_CLASS(PixNameConfirmDialogTest)
#include "test_pix_name_confirm_dialog.moc"
