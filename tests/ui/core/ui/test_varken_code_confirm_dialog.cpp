/*
 * Drives the dialog that lets an action through only after a code is typed, from its opening to
 * the answer of its task. Most tests start showVarkenCodeConfirmDialog, reach the open dialog
 * through dialog(), type and click with QTest, and await the task last: true for a confirmed code,
 * false for every other way out. The dialog lives while the task is pending, so what is checked on
 * it comes before the await. The tests of the hint and of the short window build the dialog
 * directly, without a task.
 */
#include "core/ui/varken_code_confirm_dialog.h"
#include "dialog_test_helpers.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSignalSpy>
#include <QSize>
#include <QTest>

using namespace vk;

namespace {

// Compared word for word, after a click on the button and after Enter in the field.
const QString kMismatch = QStringLiteral("Código incorreto. Digite exatamente o código.");

// Without a code the dialog draws one, which a test then reads back with expectedCode(). The
// confirm label has to stay "Excluir", as confirmButton() finds the button by it.
VarkenCodeConfirmRequest deleteOrder(std::optional<QString> code = std::nullopt) {
    VarkenCodeConfirmRequest request;
    request.title = QStringLiteral("Excluir pedido");
    request.message = QStringLiteral("Digite o código do pedido para excluir.");
    request.confirmLabel = QStringLiteral("Excluir");
    request.type = VarkenDialogType::danger;
    request.destructive = true;
    request.expectedCode = std::move(code);
    request.contextChip = QStringLiteral("Pedido 77");
    return request;
}

}  // namespace

class VarkenCodeConfirmDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Looks the dialog up on every call, so it serves only while one is open. Tests that check
    // whether it is still there hold a QPointer instead.
    VarkenCodeConfirmDialog* dialog() { return test::openDialog<VarkenCodeConfirmDialog>(); }
    QPushButton* confirmButton() { return dialog()->actionButton(QStringLiteral("Excluir")); }

  private Q_SLOTS:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1024, 768);
        m_window->show();
    }
    void cleanup() {
        m_window.reset();
        // Runs the deletions left to the event loop, so that no dialog of this test is found by
        // openDialog in the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void drawnCodeIsTypedAndConfirmed() {
        VarkenCodeConfirmRequest request = deleteOrder();
        auto task = showVarkenCodeConfirmDialog(m_window.get(), request);
        QVERIFY(dialog());
        // The drawn code differs from run to run, so the test types what the dialog says it
        // expects.
        const QString code = dialog()->expectedCode();
        QCOMPARE(code.size(), 6);
        QCOMPARE(dialog()->codeLabel()->text(), QString(QStringLiteral("Código: ") + code));
        QCOMPARE(dialog()->titleLabel()->text(), QStringLiteral("Excluir pedido"));
        QCOMPARE(dialog()->messageLabel()->text(), QStringLiteral("Digite o código do pedido para excluir."));
        QCOMPARE(dialog()->chipLabel()->text(), QStringLiteral("Pedido 77"));
        QCOMPARE(dialog()->findChild<QLabel*>(QStringLiteral("varkenCodeHint"))->text(),
                 QStringLiteral("Digite o código acima"));
        const auto buttons = dialog()->actionButtons();
        QCOMPARE(buttons.size(), 2);
        // Cancel comes first and confirm second, in the buttons as in options().actions, which is
        // why index 1 is the destructive one.
        QCOMPARE(buttons[0]->text(), QStringLiteral("Cancelar"));
        QCOMPARE(buttons[1]->text(), QStringLiteral("Excluir"));
        QVERIFY(dialog()->options().actions[1].destructive);

        QTest::keyClicks(dialog()->codeField(), code);
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QVERIFY(test::await(std::move(task)));
    }

    void wrongCodeKeepsTheDialogOpen() {
        auto task = showVarkenCodeConfirmDialog(m_window.get(), deleteOrder(QStringLiteral("Ab-12x")));
        QPointer<VarkenCodeConfirmDialog> open = dialog();
        QVERIFY(open);
        QTest::keyClicks(open->codeField(), QStringLiteral("ab-12x"));  // right letters, wrong case
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        // The QPointer makes a dialog that was closed and deleted fail this check rather than be
        // read after its end.
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->errorText(), kMismatch);
        QVERIFY(open->errorLabel()->isVisible());

        // Any change of the text clears the error.
        QTest::keyClick(open->codeField(), Qt::Key_Backspace);
        QCOMPARE(open->errorText(), QString());

        // Enter in the field confirms as the button does.
        open->codeField()->clear();
        // One character short of "Ab-12x". The failed try leaves the text in the field, so typing
        // the missing "x" completes it.
        QTest::keyClicks(open->codeField(), QStringLiteral("Ab-12"));
        QTest::keyClick(open->codeField(), Qt::Key_Return);
        QCOMPARE(open->errorText(), kMismatch);
        QTest::keyClicks(open->codeField(), QStringLiteral("x"));
        QTest::keyClick(open->codeField(), Qt::Key_Return);
        QVERIFY(test::await(std::move(task)));
    }

    void blanksAroundTheCodeAreIgnored() {
        // The blanks given with the code are cut off before it is shown or compared, and those
        // around the typed text before it is compared.
        auto task = showVarkenCodeConfirmDialog(m_window.get(), deleteOrder(QStringLiteral("  4821 ")));
        QVERIFY(dialog());
        QCOMPARE(dialog()->expectedCode(), QStringLiteral("4821"));
        QCOMPARE(dialog()->codeLabel()->text(), QStringLiteral("Código: 4821"));
        // setText puts the blanks in, since the field refuses a typed blank.
        dialog()->codeField()->setText(QStringLiteral("  4821  "));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QVERIFY(test::await(std::move(task)));
    }

    void onlyLettersDigitsAndHyphenCanBeTyped() {
        auto task = showVarkenCodeConfirmDialog(m_window.get(), deleteOrder(QStringLiteral("12-ab")));
        QVERIFY(dialog());
        // Of the eleven keys five stay: 1, 2, the hyphen, a and b. The blank, $, the dot, the
        // underscore, the slash and the plus are dropped one by one, without stopping what
        // follows.
        QTest::keyClicks(dialog()->codeField(), QStringLiteral("1 2$-a.b_/+"));
        QCOMPARE(dialog()->codeField()->text(), QStringLiteral("12-ab"));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QVERIFY(test::await(std::move(task)));
    }

    void cancelAnswersNoAndClosingTheWindowDoesNothing() {
        auto task = showVarkenCodeConfirmDialog(m_window.get(), deleteOrder(QStringLiteral("999")));
        QPointer<VarkenCodeConfirmDialog> open = dialog();
        QVERIFY(open);
        open->close();
        // The close is refused and the task stays pending, so the dialog can still be typed into
        // and answered.
        QVERIFY(open && open->isVisible());
        QTest::keyClicks(open->codeField(), QStringLiteral("999"));
        QTest::mouseClick(open->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        QVERIFY(!test::await(std::move(task)));
    }

    // Escape is "Cancelar" even with the right code typed; Enter in the field confirms once.
    void keysInTheCodeField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    }
    void keysInTheCodeField() {
        QFETCH(int, key);
        QFETCH(bool, confirmed);
        auto task = showVarkenCodeConfirmDialog(m_window.get(), deleteOrder(QStringLiteral("999")));
        QPointer<VarkenCodeConfirmDialog> open = dialog();
        QVERIFY(open);
        // Asks the dialog for its focus widget, not the application, so the check does not need
        // the window to be the active one.
        QCOMPARE(open->focusWidget(), open->codeField());
        // Both rows type the right code first, so the answer depends on the key alone.
        QTest::keyClicks(open->codeField(), QStringLiteral("999"));
        QTest::keyClick(open->codeField(), static_cast<Qt::Key>(key));
        QCOMPARE(test::await(std::move(task)), confirmed);
    }

    void closingTheWindowAnswersNo() {
        auto task = showVarkenCodeConfirmDialog(m_window.get(), deleteOrder(QStringLiteral("999")));
        QVERIFY(dialog());
        // Deletes the dialog with its parent while the task waits. The task still has to end, with
        // false; one left pending would hang the await. The reset in cleanup then finds nothing to
        // delete.
        m_window.reset();
        QVERIFY(!test::await(std::move(task)));
    }

    void customHintLabel() {
        VarkenCodeConfirmRequest request = deleteOrder(QStringLiteral("1"));
        request.codeHintLabel = QStringLiteral("Código do pedido");
        // Lives on the stack and ends before cleanup deletes the window; the other way round the
        // window would delete an object it does not own on the heap.
        VarkenCodeConfirmDialog d(request, m_window.get());
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("varkenCodeHint"))->text(),
                 QStringLiteral("Código do pedido"));
        QVERIFY(!d.barrierDismissible());
    }

    // On a window too short for the code's card as it stands (1366 x 768 at 200 %) the dialog turns
    // compact once: the hint stands on the field's line, before it, and the title, the message and
    // the field where the keys go show together as it opens. A tall window keeps the hint above.
    void aShortWindowPutsTheHintBesideTheField_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::newRow("1366x768") << QSize(1366, 736) << false;
        // Half of the first row's size each way: 1366 / 2 = 683 and 736 / 2 = 368.
        QTest::newRow("1366x768 at 200 %") << QSize(683, 368) << true;
    }
    void aShortWindowPutsTheHintBesideTheField() {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        m_window->resize(window);
        VarkenCodeConfirmRequest request = deleteOrder(QStringLiteral("55"));
        request.message =
            QStringLiteral("Digite o código do pedido exibido na tela para confirmar a exclusão.");
        request.codeHintLabel = QStringLiteral("Digite o código do pedido");
        VarkenCodeConfirmDialog d(request, m_window.get());
        // Attached before show(), because the dialog turns compact while it opens.
        QSignalSpy compacted(&d, &VarkenDialog::compacted);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_COMPARE(QApplication::focusWidget(), d.codeField());
        // Tried repeatedly, as the layout may need some turns of the event loop to settle.
        QTRY_COMPARE(d.compact(), compact);
        // A dialog that went back and forth between the two layouts would be counted more than
        // once.
        QCOMPARE(compacted.count(), compact ? 1 : 0);
        auto* hint = d.findChild<QLabel*>(QStringLiteral("varkenCodeHint"));
        QVERIFY(hint);
        // Both rectangles are brought into the dialog's coordinates, since positions relative to
        // different parents cannot be compared.
        const QRect field(d.codeField()->mapTo(&d, QPoint(0, 0)), d.codeField()->size());
        const QRect hintAt(hint->mapTo(&d, QPoint(0, 0)), hint->size());
        if (compact) {
            // Being on one line means that the heights overlap, not that they are equal: a hint on
            // rows 110 to 129 beside a field on rows 100 to 139 passes, as 129 > 100 and 110 <
            // 139.
            QVERIFY2(hintAt.right() < field.left() && hintAt.bottom() > field.top() &&
                         hintAt.top() < field.bottom(),
                     "the hint stands before the field, on its line");
        } else {
            QVERIFY2(hintAt.bottom() <= field.top(), "the hint stands over the field");
        }
        // The title, the message and the field show whole as it opens.
        for (QWidget* w : {static_cast<QWidget*>(d.titleLabel()), static_cast<QWidget*>(d.messageLabel()),
                           static_cast<QWidget*>(d.codeField())})
            QVERIFY2(test::waitFor([&] { return w->visibleRegion().boundingRect().size() == w->size(); }),
                     qPrintable(w->objectName()));
    }

    void drawnCodesHaveSixDigits() {
        // The code is random, so a single draw would show little; many make a rare short or
        // non-numeric one likely to turn up.
        for (int i = 0; i < 2000; ++i) {
            const QString code = VarkenCodeConfirmDialog::drawCode();
            bool ok = false;
            const int value = code.toInt(&ok);
            QVERIFY(ok);
            QCOMPARE(code.size(), 6);
            // The lower bound rules out a leading zero: "042317" has six characters but reads as
            // 42317 and fails.
            QVERIFY(value >= 100000 && value <= 999999);
        }
    }
};

VK_TEST_CLASS(VarkenCodeConfirmDialogTest)
#include "test_varken_code_confirm_dialog.moc"
