/*
 * Checks the yes/no confirmation and the random code confirmation as a user meets them. Each test
 * starts the dialog's task, finds the visible dialog among the top-level widgets, inspects its
 * labels and actions, answers it by mouse or keyboard, and only then awaits the task for the
 * boolean result. The await has to come last, since the task finishes only once the dialog is
 * answered.
 */
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/varken_code_confirm_dialog.h"
#include "dialog_test_helpers.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vk;

class ConfirmActionDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    // A fresh parent window for each data row, so no row inherits a dialog from the one before.
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1024, 768);
        m_window->show();
    }
    void cleanup() {
        m_window.reset();
        // Objects given to deleteLater go now rather than at some later event loop; a dialog left
        // visible could be found by the next openDialog, which takes the first match.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Both kinds of dialog are answered in three ways, six rows in all. Escape is paired only with
    // a cancel, because that branch expects false without looking at chooseConfirm.
    void yesNoQuestion_data() {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("chooseConfirm");
        QTest::addColumn<bool>("byEscape");  // the cancel answered with Escape rather than a click
        QTest::newRow("confirm") << false << true << false;
        QTest::newRow("cancel") << false << false << false;
        QTest::newRow("cancel by Escape") << false << false << true;
        QTest::newRow("destructive confirm") << true << true << false;
        QTest::newRow("destructive cancel") << true << false << false;
        QTest::newRow("destructive cancel by Escape") << true << false << true;
    }
    void yesNoQuestion() {
        QFETCH(bool, destructive);
        QFETCH(bool, chooseConfirm);
        QFETCH(bool, byEscape);
        auto task = showConfirmActionDialog(m_window.get(), QStringLiteral("Remover usuário"),
                                            QStringLiteral("O usuário perderá o acesso."),
                                            QStringLiteral("Remover"), QStringLiteral("Voltar"), destructive);
        // Looked up directly after the call, so the dialog must be showing by the time the task is
        // returned. The QPointer turns null if the dialog is deleted, which lets the check after
        // reject() fail cleanly instead of reading a dead object.
        QPointer<VarkenDialog> dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Remover usuário"));
        QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("O usuário perderá o acesso."));
        QCOMPARE(dialog->options().type, destructive ? VarkenDialogType::danger : VarkenDialogType::confirm);
        const auto& actions = dialog->options().actions;
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0].label, QStringLiteral("Voltar"));
        // The order matters: the way out comes first and is plain, the confirming action second
        // and primary. Only the latter turns destructive.
        QVERIFY(!actions[0].primary && !actions[0].destructive);
        QCOMPARE(actions[1].label, QStringLiteral("Remover"));
        QVERIFY(actions[1].primary);
        QCOMPARE(actions[1].destructive, destructive);

        // Never dismissed from outside (the window's close stands for a click outside), whatever
        // the kind.
        dialog->reject();
        QVERIFY(dialog && dialog->isVisible());

        if (byEscape) {
            // Escape is the way out a click on it would be, from wherever the focus is.
            dialog->actionButton(QStringLiteral("Remover"))->setFocus(Qt::TabFocusReason);
            // The key goes to the focused confirm button, so a false result shows that Escape
            // cancels even there, rather than pressing the button that has the focus.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            QCOMPARE(test::await(std::move(task)), false);
            // The task has been consumed and the question answered, so the clicks below must not
            // run.
            return;
        }
        QTest::mouseClick(
            dialog->actionButton(chooseConfirm ? QStringLiteral("Remover") : QStringLiteral("Voltar")),
            Qt::LeftButton);
        // The button chosen is the expected answer: "Remover" gives true, "Voltar" gives false.
        QCOMPARE(test::await(std::move(task)), chooseConfirm);
    }

    // Leaves out the cancel label and passes an empty message: the button must then read
    // "Cancelar", and the message label must not exist at all rather than be blank.
    void cancelLabelDefaultsToCancelar() {
        auto task = showConfirmActionDialog(m_window.get(), QStringLiteral("Sair"), QString(),
                                            QStringLiteral("Sair"));
        auto* dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QVERIFY(!dialog->messageLabel());
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        QVERIFY(!test::await(std::move(task)));
    }

    void randomCodeQuestion_data() {
        QTest::addColumn<bool>("typeCode");
        QTest::newRow("typed and confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void randomCodeQuestion() {
        QFETCH(bool, typeCode);
        auto task =
            showRandomCodeConfirmDialog(m_window.get(), QStringLiteral("Confirmar alteração"),
                                        QStringLiteral("Digite o código abaixo para alterar este registro."),
                                        QStringLiteral("Confirmar"), QStringLiteral("Cliente 12"));
        auto* dialog = test::openDialog<VarkenCodeConfirmDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->options().type, VarkenDialogType::confirm);
        QVERIFY(!dialog->options().actions[1].destructive);
        QCOMPARE(dialog->chipLabel()->text(), QStringLiteral("Cliente 12"));
        // The code differs from run to run, so only its form is checked: six digits with no
        // leading zero. Text that is no number converts to 0 and fails the range too, as would
        // "012345", read as 12345.
        const int code = dialog->expectedCode().toInt();
        QVERIFY(code >= 100000 && code <= 999999);
        if (typeCode) {
            // The code is read from the dialog itself, the only place the test can learn it, and
            // typed before the confirm button is clicked.
            QTest::keyClicks(dialog->codeField(), dialog->expectedCode());
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        }
        QCOMPARE(test::await(std::move(task)), typeCode);
    }
};

VK_TEST_CLASS(ConfirmActionDialogTest)
#include "test_confirm_action_dialog.moc"
