/*
 * Drives two purchase price dialogs with real keys and clicks over a window shown for the test.
 * The price check returns its verdict at once and leaves its dialog open behind it, so the test
 * asks first and looks for the dialog afterwards. The divergence question is a task that ends with
 * the user's answer, so it is started, answered through the dialog and then read. Dialogs are
 * found among the open widgets and recognised by their texts.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/purchase_price_dialogs.h"
#include "support/async.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace test_purchase_price_dialogs_detail {

using vk::test::openDialog;

// Searches the whole tree below root, not just its direct children, so a caller can look for a
// line of text without knowing the dialog's layout. The texts are kept whole: contains() on the
// result matches a complete label, not part of one.
QStringList labelTexts(QWidget* root) {
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>()) out.append(label->text());
    return out;
}

}  // namespace test_purchase_price_dialogs_detail

class PurchasePriceDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    // Runs before each data row as well, so a dialog opened by one row has a different parent from
    // the next row's.
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        // Objects given to deleteLater() wait for an event loop. Sending those events here
        // destroys them before the next test looks for open dialogs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Prices are set against a sale price of 10,00. An excess of 0,0001 passes as equal and an
    // excess of 0,01 is refused, so the tolerance lies between a rounding error and a cent.
    void salePriceCapsThePurchase_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the sale price") << 10.0 << true;
        QTest::newRow("within 0,0001") << 10.0001 << true;
        QTest::newRow("one cent above") << 10.01 << false;
    }
    void salePriceCapsThePurchase() {
        QFETCH(double, price);
        QFETCH(bool, accepted);
        MaterialItem cobre;
        cobre.name = QStringLiteral("Cobre mel");
        cobre.salePrice = 10.0;
        QCOMPARE(PurchasePriceDialogs::validatePurchaseLinePricing(m_window.get(), cobre, price), accepted);
        // QPointer turns null when the dialog is destroyed, which is what the checks further down
        // read. A plain pointer would dangle there.
        QPointer<VarkenDialog> dialog = test_purchase_price_dialogs_detail::openDialog<VarkenDialog>();
        QCOMPARE(dialog != nullptr, !accepted);
        if (accepted) return;
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Preço de compra inválido"));
        QCOMPARE(
            dialog->messageLabel()->text(),
            QStringLiteral("Não é possível comprar Cobre mel por um valor unitário maior que o valor de "
                           "venda.\n\nCompra informada: R$ 10,01\nVenda atual: R$ 10,00\n\nAjuste o preço "
                           "para continuar."));
        QCOMPARE(dialog->actionButtons().size(), 1);
        test::grabToPng(dialog, QStringLiteral("compra_preco_conflito"));
        // A tap outside (the window's close) does not close it; Escape answers "Entendi", its one
        // button, as a click would.
        dialog->close();
        QVERIFY(dialog && dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        // The same refusal again has to open a new dialog, this time answered with the mouse.
        QVERIFY(!PurchasePriceDialogs::validatePurchaseLinePricing(m_window.get(), cobre, price));
        dialog = test_purchase_price_dialogs_detail::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Entendi")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
    }

    void noDivergenceAsksNothing() {
        // With an empty list the task ends with true by itself, so it can be awaited directly. No
        // one is there to answer a dialog.
        QVERIFY(test::await(
            PurchasePriceDialogs::confirmPurchasePriceDivergence(m_window.get(), SalesState{}, {})));
        QVERIFY(!test_purchase_price_dialogs_detail::openDialog<VarkenDialog>());
    }

    void divergencesAreConfirmedOrCancelled_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "Confirmar e continuar" << true;
        QTest::newRow("cancel") << "Cancelar" << false;
        QTest::newRow("escape") << "Esc" << false;
        QTest::newRow("dark confirm") << "Confirmar e continuar" << true;
    }
    void divergencesAreConfirmedOrCancelled() {
        QFETCH(QString, choice);
        QFETCH(bool, expected);
        // The theme comes from the row's tag, not from a column: a tag starting with "dark"
        // selects the dark theme, so renaming that row changes what it covers.
        const bool dark = QByteArray(QTest::currentDataTag()).startsWith("dark");
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        SalesState state;
        // The spaces around the name are there to show that the chip trims them.
        state.selectedSupplier = QStringLiteral(" Ferro Velho Central ");
        QList<PurchasePriceDivergence> divergences;
        // Fifteen items exceed what the dialog lists: Sucata 1 to 10 get a line, Sucata 11 does
        // not, and the last line counts the other 15 - 10 = 5.
        for (int i = 1; i <= 15; ++i) divergences.append({QStringLiteral("Sucata %1").arg(i), 4.51, 4.5});
        // Started rather than awaited, because the task cannot finish until the clicks below
        // answer it.
        auto running = test::startTask(
            PurchasePriceDialogs::confirmPurchasePriceDivergence(m_window.get(), state, divergences));
        VarkenDialog* dialog = test_purchase_price_dialogs_detail::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Divergência de preço na compra"));
        QCOMPARE(dialog->chipLabel()->text(), QStringLiteral("Fornecedor: Ferro Velho Central"));
        const QStringList texts = test_purchase_price_dialogs_detail::labelTexts(dialog);
        QVERIFY(texts.contains(QStringLiteral("Tabela aplicada: Padrão")));
        QVERIFY(texts.contains(QStringLiteral("Itens divergentes (15):")));
        QVERIFY(texts.contains(QStringLiteral("- Sucata 10: informado R$ 4,51 | tabela R$ 4,50")));
        QVERIFY(!texts.contains(QStringLiteral("- Sucata 11: informado R$ 4,51 | tabela R$ 4,50")));
        QVERIFY(texts.contains(QStringLiteral("- ... e mais 5 item(ns)")));
        test::grabToPng(dialog, QStringLiteral("compra_divergencia_") + (dark ? "dark" : "light"));
        // Escape does what "Cancelar" does: the purchase stops here.
        if (choice == QLatin1String("Esc"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->actionButton(choice), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return running->done; }));
        QCOMPARE(running->result, std::optional(expected));
        // The theme belongs to the application, not to the window, so the dark row puts it back
        // for the tests that follow.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }
};

VK_TEST_CLASS(PurchasePriceDialogsTest)
#include "test_purchase_price_dialogs.moc"
