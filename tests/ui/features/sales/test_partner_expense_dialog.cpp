/*
 * Opens the partner expense dialog as a running task over a plain window, works it with keys and
 * clicks, and checks the entry the task hands back. Each pass waits first for the dialog to appear
 * and, after saving or cancelling, for the task to be done before its result is read. The passes
 * cover a new expense in both looks, an edited one and a cancelled one.
 */
#include "presentation/features/sales/widgets/partner_expense_dialog.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/running_task.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;

class PartnerExpenseDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aNewExpenseNeedsADescriptionAndAValue_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void aNewExpenseNeedsADescriptionAndAValue() {
        QFETCH(QString, look);
        // Declared before the window, so it is destroyed after it and the look is held for the
        // window's whole life.
        test::ScopedAppLook scoped;
        test::applyLook(look);
        QWidget window;
        window.resize(1366, 768);
        window.show();
        // With std::nullopt the dialog starts a new expense; an existing entry, as in the next
        // test, makes it an edit.
        auto running = test::startTask(openPartnerExpenseDialog(&window, std::nullopt));
        QVERIFY(test::waitFor([] { return test::openDialog<PartnerExpenseDialog>() != nullptr; }));
        PartnerExpenseDialog* dialog = test::openDialog<PartnerExpenseDialog>();
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Adicionar despesa")));
        QCOMPARE(dialog->typeBox()->currentText(), QStringLiteral("Combustível"));
        QCOMPARE(dialog->typeBox()->count(), 7);
        QVERIFY(test::waitFor([&] { return dialog->descriptionField()->hasFocus(); }));

        // A value of 0: refused, the dialog stays with its message.
        test::typeText(dialog->descriptionField(), QStringLiteral("  Diesel "));
        // The description is filled in, so the zero value alone causes the refusal.
        test::typeText(dialog->valueField(), QStringLiteral("0"));
        test::click(dialog->saveButton());
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->errorLabel()->isVisibleTo(dialog));
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Informe descrição e valor maior que zero."));
        test::grabToPng(dialog, QStringLiteral("partner_expense_dialog_") + look);
        QVERIFY(test::lowContrastTexts(dialog).isEmpty());
        dialog->close();  // a tap outside is refused
        QVERIFY(dialog->isVisible());

        dialog->typeBox()->setFocus();
        // One step down from the first type, "Combustível", lands on "Refeição".
        QTest::keyClick(dialog->typeBox(), Qt::Key_Down);
        QCOMPARE(dialog->typeBox()->currentText(), QStringLiteral("Refeição"));
        // The refused "0" is still in the field, so it is replaced, not added to. Enter in this
        // field then saves just as the button does.
        test::replaceText(dialog->valueField(), QStringLiteral("1.234,50"));
        QTest::keyClick(dialog->valueField(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Two levels of optional: the outer one is filled when the task is done and must not be
        // read earlier, the inner one says whether an entry was saved.
        const std::optional<PartnerExpenseEntry> saved = *running->result;
        QVERIFY(saved);
        QCOMPARE(saved->type, QStringLiteral("Refeição"));
        // Typed as "  Diesel " and saved without the blanks around it.
        QCOMPARE(saved->description, QStringLiteral("Diesel"));
        QCOMPARE(saved->amount, 1234.5);
        // No id was given to the dialog, so it has to supply one itself.
        QVERIFY(!saved->id.isEmpty());
    }

    void anEditedExpenseKeepsItsIdAndCancelGivesNothing() {
        QWidget window;
        window.resize(1366, 768);
        window.show();
        // The order is id, type, description, amount. The 12.5 is expected in the field as
        // "12,50".
        const PartnerExpenseEntry existing{QStringLiteral("42"), QStringLiteral("Pedágio"),
                                           QStringLiteral("BR-116"), 12.5};
        auto running = test::startTask(openPartnerExpenseDialog(&window, existing));
        QVERIFY(test::waitFor([] { return test::openDialog<PartnerExpenseDialog>() != nullptr; }));
        PartnerExpenseDialog* dialog = test::openDialog<PartnerExpenseDialog>();
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Editar despesa")));
        QCOMPARE(dialog->typeBox()->currentText(), QStringLiteral("Pedágio"));
        QCOMPARE(dialog->descriptionField()->text(), QStringLiteral("BR-116"));
        QCOMPARE(dialog->valueField()->text(), QStringLiteral("12,50"));
        test::replaceText(dialog->descriptionField(), QStringLiteral("Pedágio Régis"));
        test::click(dialog->saveButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(running->result->has_value());
        // The id comes back as it went in, so the caller can match the saved entry to the one it
        // opened.
        QCOMPARE(running->result->value().id, QStringLiteral("42"));
        QCOMPARE(running->result->value().description, QStringLiteral("Pedágio Régis"));

        // Cancelling must give an empty inner optional, not the unchanged entry, or a caller could
        // not tell it from a save.
        auto cancelled = test::startTask(openPartnerExpenseDialog(&window, existing));
        QVERIFY(test::waitFor([] { return test::openDialog<PartnerExpenseDialog>() != nullptr; }));
        test::click(test::openDialog<PartnerExpenseDialog>()->cancelButton());
        QVERIFY(test::waitFor([&] { return cancelled->done; }));
        QCOMPARE(*cancelled->result, std::nullopt);
    }
};

VK_TEST_CLASS(PartnerExpenseDialogTest)
#include "test_partner_expense_dialog.moc"
