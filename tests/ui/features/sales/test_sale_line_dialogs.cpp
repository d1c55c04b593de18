/*
 * Tests the questions asked about a sale or purchase line: a sale below cost, new camera images
 * and the two-step weight discount, plus the painted frame of the finalize dialog. A question is
 * started as a task, its dialog is looked up and answered by button, key or deletion, and the
 * task's result is read after that. The helpers in the detail namespace serve both classes;
 * settle() runs queued events so that the task can move on to its next dialog or its end. Each
 * slot and data row gets a new window from init(), and cleanup() tears it down before the next one
 * starts.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "presentation/features/sales/widgets/weight_discount_dialogs.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace sale_line_dialogs_test_detail {

// Looks the dialog up afresh on each call. In a sequence the second question is another dialog
// than the first, so a pointer kept from before an answer must not be used after it.
VarkenDialog* openVarken() {
    return vk::test::openDialog<VarkenDialog>();
}

// Handling one event can post another, such as a click that closes a dialog and resumes a task, so
// several passes are made instead of one.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Presses the button of the dialog now shown; false when there is no such dialog or button.
bool answer(const QString& label) {
    // The click is followed by settle(), so on return the next dialog can be looked up or the
    // finished task read without a further wait.
    VarkenDialog* dialog = openVarken();
    if (!dialog || !dialog->actionButton(label)) return false;
    QTest::mouseClick(dialog->actionButton(label), Qt::LeftButton);
    settle();
    return true;
}

// Only the two costs vary between tests; the name matters because the question's text quotes it.
MaterialItem copper(double averageCost, double purchasePrice) {
    MaterialItem m;
    m.id = QStringLiteral("10");
    m.name = QStringLiteral("Cobre");
    m.averageCost = averageCost;
    m.purchasePrice = purchasePrice;
    return m;
}

}  // namespace sale_line_dialogs_test_detail

class SaleLineDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    // Runs before each data row as well as each plain slot. The window must be exposed first,
    // since the dialogs open over it and are grabbed as pictures.
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        sale_line_dialogs_test_detail::settle();
        m_window.reset();
        // Runs the pending deleteLater() calls now. processEvents() alone does not do so outside
        // an event loop, and leftover widgets could be found by the next test's dialog lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // All rows sell at 10.0. A cost of 10.00005 is only 0.00005 higher and raises no question,
    // while 10.5 does. With an average cost of 0 the purchase price takes its place, so 12.0 asks
    // too; with both at 0 there is nothing to compare and the sale goes on.
    void belowCost_data() {
        QTest::addColumn<double>("averageCost");
        QTest::addColumn<double>("purchasePrice");
        QTest::addColumn<QString>("press");  // empty: no question expected
        QTest::addColumn<bool>("result");
        QTest::newRow("within the tolerance") << 10.00005 << 0.0 << QString() << true;
        QTest::newRow("below average, corrected") << 10.5 << 0.0 << "Corrigir preço" << false;
        QTest::newRow("below average, kept") << 10.5 << 0.0 << "Continuar com prejuízo" << true;
        QTest::newRow("purchase price as cost") << 0.0 << 12.0 << "Continuar com prejuízo" << true;
        QTest::newRow("no cost at all") << 0.0 << 0.0 << QString() << true;
    }
    // The result answers "may the sale go on at this price": true for no question or an accepted
    // loss, false for going back to correct the price.
    void belowCost() {
        namespace d = sale_line_dialogs_test_detail;
        QFETCH(double, averageCost);
        QFETCH(double, purchasePrice);
        QFETCH(QString, press);
        QFETCH(bool, result);
        auto running = test::startTask(
            confirmSaleBelowCostIfNeeded(m_window.get(), d::copper(averageCost, purchasePrice), 10.0));
        if (press.isEmpty()) {
            // Checked with no wait or settle(): when no question is needed, the task must already
            // be finished as startTask() returns.
            QVERIFY(running->done);
            QCOMPARE(*running->result, result);
            return;
        }
        VarkenDialog* dialog = d::openVarken();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Venda abaixo do custo médio"));
        QCOMPARE(dialog->options().type, VarkenDialogType::warning);
        QVERIFY(dialog->messageLabel()->text().startsWith(QStringLiteral("O material Cobre será vendido")));
        // A reference into the dialog's own options, so it is used only while the dialog is alive,
        // before the answer below.
        const auto& actions = dialog->options().actions;
        QCOMPARE(actions[1].label, QStringLiteral("Continuar com prejuízo"));
        QVERIFY(actions[1].primary && actions[1].destructive);
        // Not dismissed from outside (the window's close stands for a tap there).
        dialog->close();
        QVERIFY(dialog->isVisible());
        d::settle();
        // The row that falls back on the purchase price takes no picture; the average-cost rows
        // share one file name.
        if (averageCost > 0) test::grabToPng(dialog, QStringLiteral("sale_below_cost"));
        QVERIFY(d::answer(press));
        QVERIFY(running->done);
        QCOMPARE(*running->result, result);
    }

    // Escape corrects the price, as closing the question does: no loss is taken from the keys.
    void belowCostEscapeCorrectsThePrice() {
        namespace d = sale_line_dialogs_test_detail;
        auto running =
            test::startTask(confirmSaleBelowCostIfNeeded(m_window.get(), d::copper(10.5, 0), 10.0));
        VarkenDialog* dialog = d::openVarken();
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        d::settle();
        QVERIFY(running->done);
        QVERIFY(!*running->result);
    }

    // The dialog vanishes without any button or key, as when its owner is destroyed. The waiting
    // task must still end, and end with false, so that a lost question never counts as consent to
    // a loss.
    void belowCostClosedWithoutAnswerIsNo() {
        namespace d = sale_line_dialogs_test_detail;
        auto running =
            test::startTask(confirmSaleBelowCostIfNeeded(m_window.get(), d::copper(10.5, 0), 10.0));
        VarkenDialog* dialog = d::openVarken();
        QVERIFY(dialog);
        // Destroys the dialog at once, unlike close(), which this question refuses.
        delete dialog;
        d::settle();
        QVERIFY(running->done);
        QVERIFY(!*running->result);
    }

    // An empty press stands for Escape and "-" for deleting the dialog; other values are button
    // labels. The result codes an optional bool in one int: 1 is true, 0 is false and -1 is no
    // value.
    void cameraImagesQuestion_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");  // -1 none
        QTest::newRow("capture new") << "Capturar nova" << 1;
        QTest::newRow("keep") << "Manter anterior" << 0;
        QTest::newRow("Escape, no choice") << QString() << -1;
        QTest::newRow("dropped") << QStringLiteral("-") << -1;
    }
    void cameraImagesQuestion() {
        namespace d = sale_line_dialogs_test_detail;
        QFETCH(QString, press);
        QFETCH(int, result);
        auto running = test::startTask(perguntarCapturaNovaImagemDvr(m_window.get()));
        VarkenDialog* dialog = d::openVarken();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Imagens do item"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral(
                     "Este item já possui imagens capturadas do DVR. Deseja capturar uma nova imagem ou "
                     "manter a anterior?"));
        // Escape closes it with no choice, as a way out that starts no edit.
        if (press.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (press == QLatin1String("-"))
            delete dialog;
        else
            QVERIFY(d::answer(press));
        d::settle();
        QVERIFY(running->done);
        // "Keep the old image" and "no choice" have to stay apart: "Manter anterior" gives an
        // optional holding false, Escape gives an empty one. Testing the value alone would mix
        // them up.
        QCOMPARE(running->result->has_value(), result >= 0);
        // The first dereference reaches the task's result, the second the bool inside it, which
        // exists only when a choice was made.
        if (result >= 0) QCOMPARE(**running->result, result == 1);
    }

    void finalizeShapeIsDrawn() {
        // Lives on the stack though it has a parent: it is destroyed at the end of the slot,
        // before cleanup() resets the window, so the parent never deletes it.
        QDialog dialog(m_window.get());
        dialog.resize(300, 160);
        applyOperationFinalizeDialogShape(&dialog, operationFinalizeDialogShape(QColor(0xF5, 0x7C, 0x00)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The picture is in device pixels; the points below match the 300 by 160 layout at a pixel
        // ratio of 1, where y = 80 is half the height.
        const QImage picture = dialog.grab().toImage();
        test::grabToPng(&dialog, QStringLiteral("finalize_dialog_shape"));
        // The border in the sale's orange at the middle of the left edge, the body inside.
        const QColor edge = picture.pixelColor(1, 80);
        // The colour asked for is 245, 124, 0. Ranges are tested instead of exact values, which
        // leaves room for smoothing at the border's edge.
        QVERIFY(edge.red() > 200 && edge.green() > 90 && edge.green() < 160 && edge.blue() < 80);
        QVERIFY(picture.pixelColor(150, 80) != edge);
    }
};

// The "Tara (descontar peso)" sequence of a sale and a purchase line, answered through the
// dialogs' own buttons and field.
class WeightDiscountSequenceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<QWidget> m_window;

    using Running = std::unique_ptr<test::RunningTask<WeightDiscountResult>>;

    // The task works on m_window and the harness's controller, so both have to stay alive until it
    // is done. The line id must come from the same controller, and the flow says whether it names
    // a sale or a purchase line.
    Running start(SaleFlowType flow, const QString& lineId) {
        return test::startTask(
            aplicarDescontoPesoNaLinha(m_window.get(), *m_sales->controller, flow, lineId));
    }
    // Chooses the type, types the amount and presses "Aplicar" (or "Cancelar").
    void respond(const QString& type, const QString& amount, bool apply = true) {
        namespace d = sale_line_dialogs_test_detail;
        // The type is both the label of the button in the first dialog and the end of the second
        // dialog's title: "Tara" leads to "Desconto de Tara".
        QVERIFY(d::answer(type));
        VarkenDialog* dialog = d::openVarken();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Desconto de ") + type);
        // Found by object name, so renaming the field in the dialog breaks this lookup.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("descontoPesoValor"));
        QVERIFY(field);
        QCOMPARE(field->placeholderText(), QStringLiteral("Ex: 0.5"));
        // No wait is needed, as answer() has already let the events of the new dialog run; the
        // user can type the amount without clicking the field.
        QCOMPARE(QApplication::focusWidget(), field);
        test::typeText(field, amount);
        test::grabToPng(dialog, QStringLiteral("weight_discount_amount"));
        // Enter in the field does not apply the amount.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QVERIFY(d::answer(apply ? QStringLiteral("Aplicar") : QStringLiteral("Cancelar")));
    }
    // Read after the task has ended; the cancelled rows expect an empty text here, meaning that no
    // message was shown.
    QString snack() const { return vk::test::snackText(m_window.get()); }
    // Reads the state anew on each call, so the same expression shows the line after the first and
    // after the second discount. It needs at least one sale line, as first() must not be called on
    // an empty list.
    const SaleLine& saleLine() const { return m_sales->state().sales.first(); }

  private Q_SLOTS:
    // The two stores are reset here and again in cleanup(), so settings left by one test do not
    // change how another behaves.
    void init() {
        m_sales = std::make_unique<test::SalesHarness>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The order matters: pending events run first, the snack bar is dismissed while its window
    // exists, and the window with its widgets goes before the harness whose controller the dialogs
    // were opened with.
    void cleanup() {
        sale_line_dialogs_test_detail::settle();
        if (SnackBar* bar = SnackBar::current(m_window.get())) bar->dismiss();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

    // Follows one line through two discounts. From 100 kg, a tare of 2.5 leaves 97.5, and a
    // further 1.0 leaves 96.5. The gross weight stays at 100 and the recorded discount grows from
    // 2.5 to 3.5, so gross minus discount equals the quantity after both steps.
    void aTareTwiceAccumulates() {
        namespace d = sale_line_dialogs_test_detail;
        const QString id = m_sales->controller->addSaleLine(QStringLiteral("Cobre"), 10, 100.0, 35.0);
        Running running = start(SaleFlowType::sale, id);
        VarkenDialog* typeDialog = d::openVarken();
        QVERIFY(typeDialog);
        QCOMPARE(typeDialog->titleLabel()->text(), QStringLiteral("Descontar tara ou impureza?"));
        QCOMPARE(typeDialog->messageLabel()->text(),
                 QStringLiteral(
                     "Material: Cobre\nQuantidade atual: 100,00 KG\n\nEscolha o tipo de desconto. O valor "
                     "será gravado no pedido."));
        QCOMPARE(typeDialog->actionButtons().size(), 3);
        QCOMPARE(typeDialog->actionButtons()[0]->text(), QStringLiteral("Cancelar"));
        QCOMPARE(typeDialog->actionButtons()[1]->text(), QStringLiteral("Tara"));
        QCOMPARE(typeDialog->actionButtons()[2]->text(), QStringLiteral("Impureza"));
        // Every line of the wrapped title and message fits, and so do the three buttons.
        d::settle();
        // Wrapped labels need more height the narrower the dialog is, so the layout is asked for
        // its height at the actual width; a smaller dialog would cut the text off.
        QVERIFY(typeDialog->height() >= typeDialog->layout()->totalHeightForWidth(typeDialog->width()));
        const QPushButton* last = typeDialog->actionButtons().last();
        // Maps the bottom edge of the last button into the dialog's coordinates to see that it
        // does not stick out below.
        QVERIFY(last->mapTo(typeDialog, QPoint(0, last->height())).y() <= typeDialog->height());
        test::grabToPng(typeDialog, QStringLiteral("weight_discount_type"));
        respond(QStringLiteral("Tara"), QStringLiteral("2,5"));
        QVERIFY(running->done);
        QCOMPARE(*running->result, WeightDiscountResult::applied);
        QCOMPARE(saleLine().quantity, 97.5);
        QCOMPARE(saleLine().pesoBruto, std::optional<double>(100.0));
        // Optionals are compared exactly, without the tolerance QCOMPARE has for plain doubles.
        // The weights used here, such as 2.5 and 3.5, have exact binary forms, so this holds.
        QCOMPARE(saleLine().descontoPeso, std::optional<double>(2.5));
        QCOMPARE(saleLine().tipoDesconto, std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::tara));
        // A discount changes the weight only; price and material have to survive it.
        QCOMPARE(saleLine().unitPrice, 35.0);
        QCOMPARE(saleLine().materialId, std::optional<qint64>(10));
        QCOMPARE(snack(), QStringLiteral("Tara de 2,50 KG aplicada."));

        // A second tare, typed with a single dot that forms no thousands group, adds to the first.
        running = start(SaleFlowType::sale, id);
        // The amount field takes both decimal signs: "2,5" above is read as 2.5 and "1.0" here as
        // 1.0, not as 10.
        respond(QStringLiteral("Tara"), QStringLiteral("1.0"));
        QCOMPARE(*running->result, WeightDiscountResult::applied);
        QCOMPARE(saleLine().quantity, 96.5);
        // Still the first gross weight, not the 97.5 the second discount started from.
        QCOMPARE(saleLine().pesoBruto, std::optional<double>(100.0));
        QCOMPARE(saleLine().descontoPeso, std::optional<double>(3.5));
        // The message names the discount just made, 1.00, and not the sum of 3.50.
        QCOMPARE(snack(), QStringLiteral("Tara de 1,00 KG aplicada."));
    }

    void refusedAndCancelled_data() {
        QTest::addColumn<QString>("type");  // empty: cancelled at the first question
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // The enum values travel through the table as int, and the result is converted the same
        // way for the comparison.
        const int cancelled = int(WeightDiscountResult::cancelled);
        const int refused = int(WeightDiscountResult::refused);
        // The amount and the apply flag are not used in this row, since the test never gets to the
        // second dialog.
        QTest::newRow("type cancelled") << QString() << QString() << true << cancelled << QString();
        QTest::newRow("amount cancelled") << "Tara"
                                          << "2" << false << cancelled << QString();
        // An empty amount counts as a silent cancel, whereas a typed zero below is refused with a
        // message.
        QTest::newRow("empty") << "Tara"
                               << "" << true << cancelled << QString();
        // Text that cannot be read as a number ends like a cancel too, with no message.
        QTest::newRow("comma before a point") << "Tara"
                                              << "1,234.5" << true << cancelled << QString();
        QTest::newRow("zero") << "Tara"
                              << "0" << true << refused << "Valor de desconto inválido.";
        QTest::newRow("negative") << "Impureza"
                                  << "-3" << true << refused << "Valor de desconto inválido.";
        // The line weighs 40 kg, so a discount of exactly 40 would leave nothing; the limit itself
        // is refused, not just amounts above it such as 40,01.
        QTest::newRow("equal to the quantity")
            << "Impureza"
            << "40" << true << refused << "Impureza maior ou igual à quantidade. Operação cancelada.";
        QTest::newRow("above the quantity")
            << "Tara"
            << "40,01" << true << refused << "Tara maior ou igual à quantidade. Operação cancelada.";
    }
    void refusedAndCancelled() {
        namespace d = sale_line_dialogs_test_detail;
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(bool, apply);
        QFETCH(int, result);
        QFETCH(QString, message);
        const QString id = m_sales->controller->addPurchaseLine(QStringLiteral("Ferro"), 12, 40.0, 0.8);
        // A copy taken before the task starts. Comparing the whole line with it at the end shows
        // that neither a cancel nor a refusal leaves a partial change behind.
        const PurchaseLine before = m_sales->state().purchases.first();
        Running running = start(SaleFlowType::purchase, id);
        if (type.isEmpty())
            QVERIFY(d::answer(QStringLiteral("Cancelar")));
        else
            respond(type, amount, apply);
        QVERIFY(running->done);
        QCOMPARE(int(*running->result), result);
        QCOMPARE(snack(), message);
        QCOMPARE(m_sales->state().purchases.first(), before);
    }

    // The purchase price of 0.8 and the sale price of 1.1 differ, so mixing them up or dropping
    // one while rebuilding the line would show. The weight goes from 40 to 39.5.
    void aPurchaseLineKeepsItsPrices() {
        const QString id = m_sales->controller->addPurchaseLine(QStringLiteral("Ferro"), 12, 40.0, 0.8,
                                                                SalesLineAddOptions{.saleUnitPrice = 1.1});
        Running running = start(SaleFlowType::purchase, id);
        respond(QStringLiteral("Impureza"), QStringLiteral("0,5"));
        QCOMPARE(*running->result, WeightDiscountResult::applied);
        // Taken after the discount has been applied, so it refers to the line as it is now stored.
        const PurchaseLine& line = m_sales->state().purchases.first();
        QCOMPARE(line.quantity, 39.5);
        QCOMPARE(line.unitPrice, 0.8);
        QCOMPARE(line.saleUnitPrice, 1.1);
        QCOMPARE(line.tipoDesconto, std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::impureza));
        QCOMPARE(snack(), QStringLiteral("Impureza de 0,50 KG aplicada."));
    }
};

// Each class is registered on its own and keeps its own init() and cleanup(). Both use Q_OBJECT in
// a .cpp file, so the .moc include has to follow them.
VK_TEST_CLASS(SaleLineDialogsTest)
VK_TEST_CLASS(WeightDiscountSequenceTest)
#include "test_sale_line_dialogs.moc"
