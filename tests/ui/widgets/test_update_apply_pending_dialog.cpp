/*
 * Opens the pending-update question over a real window, finds it among the application's top-level
 * widgets, clicks one of its buttons and checks the bool the task ends with. The data rows give
 * the button's label and the expected answer, and that same bool also picks the light or dark look
 * and the screenshot's name. Another case passes no parent window and expects false at once.
 * Dialogs are closed after each case, so a failed check does not leave one for the next search to
 * find.
 */
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/update_apply_pending_dialog.h"
#include "services/update/update_rules.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace vk;

namespace test_update_apply_pending_dialog_detail {

// Takes the first visible match, so the test relies on no other VarkenDialog being open. Null
// means none is showing yet, which lets the caller poll.
VarkenDialog* shownUpdateQuestion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace test_update_apply_pending_dialog_detail

// The question over a staged update, answered with real clicks.
class UpdateApplyPendingDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void answers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("apply");
        QTest::newRow("DEPOIS") << QStringLiteral("DEPOIS") << false;
        QTest::newRow("ATUALIZAR") << QStringLiteral("ATUALIZAR") << true;
    }
    void answers() {
        namespace d = test_update_apply_pending_dialog_detail;
        QFETCH(QString, button);
        QFETCH(bool, apply);
        // Each answer on one look: the dialog takes the look it opens in.
        test::ScopedAppLook keep;
        test::applyLook(apply ? QStringLiteral("light") : QStringLiteral("dark"));
        QWidget window;
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString body =
            update_rules::applyPendingText(QStringLiteral("3.4.0+470"), QStringLiteral("3.4.1+480"),
                                           QStringLiteral("Correções no caixa e na balança"));
        // Kept as a running task and not waited for here, because the answer comes only with the
        // click further down.
        auto running = test::startTask(
            showApplyPendingUpdateDialog(&window, QStringLiteral("Atualizacao pronta para aplicar"), body));
        VarkenDialog* dialog = nullptr;
        // Repeats the search while events are processed; the assignment inside the check leaves
        // the found dialog in the variable.
        QTRY_VERIFY((dialog = d::shownUpdateQuestion()) != nullptr);
        auto* text = dialog->findChild<QLabel*>(QStringLiteral("applyPendingText"));
        QVERIFY(text);
        QCOMPARE(text->text(), body);
        QVERIFY(test::findByText<QWidget>(dialog, QStringLiteral("Atualizacao pronta para aplicar")));
        QCoreApplication::processEvents();
        test::grabToPng(dialog, QStringLiteral("update_apply_pending_") +
                                    (apply ? QStringLiteral("light") : QStringLiteral("dark")));
        auto* chosen = test::findByText<QPushButton>(dialog, button);
        QVERIFY(chosen);
        test::click(chosen);
        QTRY_VERIFY(running->done);
        // Comparing optionals also fails on a missing value, so DEPOIS has to yield an explicit
        // false.
        QCOMPARE(running->result, std::optional<bool>(apply));
    }

    void withoutAScreenNothingIsAsked() {
        auto running =
            test::startTask(showApplyPendingUpdateDialog(nullptr, QStringLiteral("t"), QStringLiteral("b")));
        // A plain check without polling: the task must already be done when startTask returns.
        QVERIFY(running->done);
        QCOMPARE(running->result, std::optional<bool>(false));
    }
};

VK_TEST_CLASS(UpdateApplyPendingDialogTest)
#include "test_update_apply_pending_dialog.moc"
