/*
 * Tests the small rules behind a sale's lines: due dates, selling below cost, weight discounts and
 * inserting many weights at once. Most are pure functions fed from data tables, in which a marker
 * such as an invalid date, a 0 or an empty text stands for "nothing". The batch tests instead keep
 * one BatchInsertController through a run of setters and submit() calls, so each check depends on
 * what the earlier calls left in its state.
 */
#include "core/config/local_app_config_store.h"
#include "domain/entities/material_item.h"
#include "presentation/features/sales/controller/batch_insert_controller.h"
#include "presentation/features/sales/utils/sale_line_rules.h"
#include "support/temp_home.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace vk;

// QTest calls init() before and cleanup() after each test and each data row, so no row sees
// settings left by the one before it.
class SaleLineRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    void init() {
        // The temporary home is made first, so whatever the stores load after their reset is
        // loaded with it in place.
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }
    void cleanup() {
        // The stores are reset while the temporary home still exists, and the home goes last.
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_home.reset();
    }

    void dueDate_data() {
        QTest::addColumn<QDateTime>("sale");
        QTest::addColumn<QDateTime>("due");  // invalid: no due date
        QTest::addColumn<QString>("error");
        const QDateTime sale(QDate(2025, 3, 10), QTime(14, 30));
        const QString before = QStringLiteral("Vencimento deve ser igual ou posterior à data da venda.");
        // An invalid QDateTime stands for "no due date", and the test turns it into an empty
        // optional. An empty error text means the date is accepted.
        QTest::newRow("none") << sale << QDateTime() << QString();
        // Only the day counts: midnight lies before the 14:30 sale but on the same day, so it
        // passes.
        QTest::newRow("same day, earlier hour")
            << sale << QDateTime(QDate(2025, 3, 10), QTime(0, 0)) << QString();
        QTest::newRow("same day, later hour")
            << sale << QDateTime(QDate(2025, 3, 10), QTime(23, 59)) << QString();
        // 23:59 on the day before is less than a day away and is still refused.
        QTest::newRow("day before, late") << sale << QDateTime(QDate(2025, 3, 9), QTime(23, 59)) << before;
        QTest::newRow("next day") << sale << QDateTime(QDate(2025, 3, 11), QTime(0, 0)) << QString();
        QTest::newRow("a year before") << sale << QDateTime(QDate(2024, 3, 10), QTime(14, 30)) << before;
    }
    void dueDate() {
        QFETCH(QDateTime, sale);
        QFETCH(QDateTime, due);
        QFETCH(QString, error);
        const std::optional<QDateTime> given = due.isValid() ? std::optional<QDateTime>(due) : std::nullopt;
        QCOMPARE(validateSaleDueDate(given, sale).value_or(QString()), error);
    }

    void defaultBarterDueDate_data() {
        QTest::addColumn<QDateTime>("sale");
        QTest::addColumn<QDateTime>("due");
        // Thirty days after the sale's day, with the hour dropped: 10 March at 14:30 gives 9 April
        // at 00:00.
        QTest::newRow("afternoon") << QDateTime(QDate(2025, 3, 10), QTime(14, 30))
                                   << QDateTime(QDate(2025, 4, 9), QTime(0, 0));
        QTest::newRow("midnight") << QDateTime(QDate(2025, 12, 15), QTime(0, 0))
                                  << QDateTime(QDate(2026, 1, 14), QTime(0, 0));
        // The 30 days are counted on the calendar: in a leap year 10 February has 19 days left to
        // the 29th, and the other 11 lead to 11 March.
        QTest::newRow("leap February")
            << QDateTime(QDate(2024, 2, 10), QTime(23, 59, 59)) << QDateTime(QDate(2024, 3, 11), QTime(0, 0));
    }
    void defaultBarterDueDate() {
        QFETCH(QDateTime, sale);
        QFETCH(QDateTime, due);
        QCOMPARE(defaultPermutaDueDate(sale), due);
        // The proposed date must pass the rule for due dates, or the dialog would open with an
        // error of its own making.
        QVERIFY(!validateSaleDueDate(defaultPermutaDueDate(sale), sale));
    }

    void belowCost_data() {
        QTest::addColumn<double>("averageCost");
        QTest::addColumn<double>("purchasePrice");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("cost");  // 0: nothing asked
        // The cost is 0.00005 above the price, within the tolerance, so the user is not asked.
        QTest::newRow("within the tolerance") << 10.00005 << 0.0 << 10.0 << 0.0;
        // The average cost is what counts when there is one: the purchase price of 8 would cover
        // the sale, but 10.5 does not.
        QTest::newRow("average cost above") << 10.5 << 8.0 << 10.0 << 10.5;
        // Without an average the purchase price takes over, and 12 is above 10.
        QTest::newRow("purchase price when no average") << 0.0 << 12.0 << 10.0 << 12.0;
        QTest::newRow("neither") << 0.0 << 0.0 << 10.0 << 0.0;
        QTest::newRow("covers the cost") << 10.0 << 0.0 << 10.0 << 0.0;
        // A price of 0 raises no question here, although the cost is above it.
        QTest::newRow("price zero") << 10.0 << 0.0 << 0.0 << 0.0;
        // An average of zero or less counts as missing, so the cost is the purchase price of 7,
        // above the price of 5.
        QTest::newRow("negative average falls back") << -3.0 << 7.0 << 5.0 << 7.0;
    }
    void belowCost() {
        QFETCH(double, averageCost);
        QFETCH(double, purchasePrice);
        QFETCH(double, unitPrice);
        QFETCH(double, cost);
        MaterialItem m;
        m.name = QStringLiteral("Cobre");
        m.averageCost = averageCost;
        m.purchasePrice = purchasePrice;
        const std::optional<SaleBelowCost> below = saleBelowCost(m, unitPrice);
        // A cost of 0 in the table means that no warning is expected, so the optional has to be
        // empty.
        QCOMPARE(below.has_value(), cost > 0);
        if (below) {
            QCOMPARE(below->cost, cost);
            QCOMPARE(below->unitPrice, unitPrice);
        }
    }

    void belowCostMessage() {
        // The loss is worked out by the message itself from the two values: 10.50 - 10.00 = 0.50.
        const QString text = saleBelowCostMessage(QStringLiteral("Cobre misto"), SaleBelowCost{10.5, 10.0});
        QCOMPARE(text,
                 QStringLiteral("O material Cobre misto será vendido com prejuízo unitário.\n\n"
                                "Custo médio: R$ 10,50\nVenda: R$ 10,00\nPrejuízo unitário: R$ 0,50\n\n"
                                "Isso pode ocorrer após queda de preço de mercado. Deseja incluir o item "
                                "mesmo assim?"));
    }

    void finalizeShape() {
        const OperationFinalizeDialogShape shape = operationFinalizeDialogShape(QColor(0xF5, 0x7C, 0x00));
        // The radius and the border width are fixed; the colour is the one passed in.
        QCOMPARE(shape.cornerRadius, 16.0);
        QCOMPARE(shape.borderWidth, 2.5);
        QCOMPARE(shape.borderColor, QColor(0xF5, 0x7C, 0x00));
    }

    void discountAmountReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("comma") << "0,5" << std::optional<double>(0.5);
        QTest::newRow("point") << "0.5" << std::optional<double>(0.5);
        // A point followed by exactly three digits groups thousands, so "1.000" is a thousand,
        // while "0.5" above is a half.
        QTest::newRow("a thousands point is grouping") << "1.000" << std::optional<double>(1000.0);
        QTest::newRow("both marks") << "1.234,5" << std::optional<double>(1234.5);
        // Grouping by comma is not read: a comma before a point gives no value at all, not a
        // guess.
        QTest::newRow("a comma before a point") << "1,234.5" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("blanks") << "   " << std::optional<double>();
        // The reader keeps the sign. Refusing a negative amount is left to applyWeightDiscount.
        QTest::newRow("negative kept") << " -2,5 " << std::optional<double>(-2.5);
        QTest::newRow("letters") << "2kg" << std::optional<double>();
        QTest::newRow("two commas") << "1,2,3" << std::optional<double>();
        QTest::newRow("leading point") << ".5" << std::optional<double>(0.5);
        // Qt's own number reading accepts "nan", so this row makes sure it does not get through as
        // an amount.
        QTest::newRow("not a number") << "nan" << std::optional<double>();
    }
    void discountAmountReading() {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        QCOMPARE(lerValorDescontoPeso(text), value);
    }

    void discountOutcome_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("pesoBruto");  // 0: no discount recorded
        QTest::addColumn<double>("recorded");
        QTest::addColumn<int>("tipo");  // 0 tara, 1 impureza
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("newQuantity");
        QTest::addColumn<double>("newGross");
        QTest::addColumn<double>("newDiscount");
        QTest::addColumn<QString>("message");
        const QString tooMuchTara = QStringLiteral("Tara maior ou igual à quantidade. Operação cancelada.");
        const QString tooMuchImp =
            QStringLiteral("Impureza maior ou igual à quantidade. Operação cancelada.");
        const QString invalid = QStringLiteral("Valor de desconto inválido.");
        // The first discount records the current quantity as the gross weight: 100 gross less 2.5
        // leaves 97.5.
        QTest::newRow("first tare") << 100.0 << 0.0 << 0.0 << 0 << 2.5 << QString() << 97.5 << 100.0 << 2.5
                                    << "Tara de 2,50 KG aplicada.";
        // A second discount keeps the first gross weight and adds up the discounts: 2.5 + 1 = 3.5
        // and 100 - 3.5 = 96.5. The message names only the amount just applied.
        QTest::newRow("second adds to the first") << 97.5 << 100.0 << 2.5 << 1 << 1.0 << QString() << 96.5
                                                  << 100.0 << 3.5 << "Impureza de 1,00 KG aplicada.";
        QTest::newRow("zero") << 100.0 << 0.0 << 0.0 << 0 << 0.0 << invalid << 0.0 << 0.0 << 0.0 << QString();
        QTest::newRow("negative") << 100.0 << 0.0 << 0.0 << 0 << -2.0 << invalid << 0.0 << 0.0 << 0.0
                                  << QString();
        // A discount equal to the quantity would leave nothing, so it is refused like a larger
        // one, with a text that names the kind of discount.
        QTest::newRow("equal to the quantity")
            << 100.0 << 0.0 << 0.0 << 1 << 100.0 << tooMuchImp << 0.0 << 0.0 << 0.0 << QString();
        // The limit is what is left, not the gross weight: 97.5 is less than 100 but equals the
        // remaining quantity.
        QTest::newRow("second equal to what is left")
            << 97.5 << 100.0 << 2.5 << 0 << 97.5 << tooMuchTara << 0.0 << 0.0 << 0.0 << QString();
    }
    void discountOutcome() {
        QFETCH(double, quantity);
        QFETCH(double, pesoBruto);
        QFETCH(double, recorded);
        QFETCH(int, tipo);
        QFETCH(double, amount);
        QFETCH(QString, refusal);
        QFETCH(double, newQuantity);
        QFETCH(double, newGross);
        QFETCH(double, newDiscount);
        QFETCH(QString, message);
        // Starts with no gross weight, discount or kind, as for a line that was never discounted.
        // A pesoBruto above 0 in the table fills in all three together.
        WeightDiscountLine line{quantity, std::nullopt, std::nullopt, std::nullopt};
        if (pesoBruto > 0) {
            line.pesoBruto = pesoBruto;
            line.descontoPeso = recorded;
            line.tipoDesconto = ItemPesoDescontoTipo::tara;
        }
        const ItemPesoDescontoTipo t =
            tipo == 0 ? ItemPesoDescontoTipo::tara : ItemPesoDescontoTipo::impureza;
        const WeightDiscountOutcome out = applyWeightDiscount(line, amount, t, QStringLiteral("KG"));
        QCOMPARE(out.refusal.value_or(QString()), refusal);
        // After a refusal the other fields are not compared; the zeros in those rows only fill the
        // columns.
        if (out.refusal) return;
        QCOMPARE(out.quantity, newQuantity);
        QCOMPARE(out.pesoBruto, newGross);
        QCOMPARE(out.descontoPeso, newDiscount);
        // The outcome carries the kind of the latest discount. In the second row an impureza
        // follows a recorded tara, so the kind changes.
        QCOMPARE(out.tipo, t);
        QCOMPARE(out.message, message);
    }

    void batchCollecting() {
        // The arguments are the starting unit price and whether it is locked. The price is shown
        // as text with a comma, 3,20.
        BatchInsertController c(3.2, false);
        QCOMPARE(c.state().unitPriceText, QStringLiteral("3,20"));
        // Quantities that are no weight: the message, the text kept.
        for (const QString& bad :
             {QString(), QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral(",")}) {
            c.setQuantityText(bad);
            // A refused submit() returns false, sets the message and leaves the fields alone, so
            // the user can correct what was typed.
            QVERIFY(!c.submit());
            QCOMPARE(c.state().errorMessage.value_or(QString()),
                     QStringLiteral("Informe uma quantidade maior que zero."));
            QCOMPARE(c.state().quantityText, bad);
        }
        // Typing removes the message.
        c.setQuantityText(QStringLiteral("12,5"));
        QVERIFY(!c.state().errorMessage);
        // With the quantity now valid, the empty price is what stops the entry, and the message
        // changes to match.
        c.setUnitPriceText(QString());
        QVERIFY(!c.submit());
        QCOMPARE(c.state().errorMessage.value_or(QString()),
                 QStringLiteral("Informe um valor unitario maior que zero."));
        c.setUnitPriceText(QStringLiteral("3.20"));
        QVERIFY(c.submit());
        // A successful submit() empties only the quantity. The price stays as typed, so a run of
        // weights at one price needs no retyping.
        QCOMPARE(c.state().quantityText, QString());
        QCOMPARE(c.state().unitPriceText, QStringLiteral("3.20"));
        // Thousands dots and either decimal mark read as the quantity fields read them.
        c.setQuantityText(QStringLiteral("1.234"));
        QVERIFY(c.submit());
        // The comma is the decimal mark, so this is a little over one, while "1.234" just before
        // was read as 1234.
        c.setQuantityText(QStringLiteral("1,234"));
        QVERIFY(c.submit());
        // "3.20" has two digits after its point, so it is read as 3.2 and not as grouped
        // thousands. Entries stay in the order they were submitted.
        QCOMPARE(c.state().lines, (QList<BatchInsertLine>{{12.5, 3.2}, {1234, 3.2}, {1.234, 3.2}}));
        QCOMPARE(BatchInsertController::lineTitle(c.state().lines[0], QStringLiteral("kg")),
                 QStringLiteral("12,50 KG x R$ 3,20"));
        // 12.5 x 3.2 = 40.
        QCOMPARE(BatchInsertController::lineSubtitle(c.state().lines[0]), QStringLiteral("Total: R$ 40,00"));
        QCOMPARE(BatchInsertController::insertedMessage(3),
                 QStringLiteral("3 item(ns) inserido(s) em lote."));
    }

    void batchCorrecting_data() {
        QTest::addColumn<int>("editing");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("editingAfter");  // -1: no correction
        QTest::addColumn<QString>("quantityTextAfter");
        // Taking out an entry before the corrected one shifts it from index 2 to 1. The correction
        // has to follow it and keep its text, or the next submit would overwrite a neighbour.
        QTest::newRow("remove before") << 2 << 0 << 1 << "3,00";
        // Removing the entry under correction ends the correction and empties the quantity, so the
        // next submit adds a new entry.
        QTest::newRow("remove the one corrected") << 1 << 1 << -1 << "";
        // An entry further down does not affect the index, so nothing changes for the correction.
        QTest::newRow("remove after") << 0 << 2 << 0 << "1,00";
    }
    void batchCorrecting() {
        QFETCH(int, editing);
        QFETCH(int, removed);
        QFETCH(int, editingAfter);
        QFETCH(QString, quantityTextAfter);
        BatchInsertController c(2.0, false);
        for (const char* q : {"1", "2", "3"}) {
            c.setQuantityText(QString::fromLatin1(q));
            QVERIFY(c.submit());
        }
        // Correcting loads the entry back into the fields with two decimals, so the quantity 3 is
        // shown as 3,00.
        c.edit(editing);
        QCOMPARE(c.state().editingIndex, std::optional<int>(editing));
        QCOMPARE(c.state().unitPriceText, QStringLiteral("2,00"));
        c.remove(removed);
        // Three entries less the removed one. The replacement further down must leave this count
        // as it is.
        QCOMPARE(c.state().lines.size(), 2);
        QCOMPARE(c.state().editingIndex.value_or(-1), editingAfter);
        QCOMPARE(c.state().quantityText, quantityTextAfter);
        // With no correction left there is nothing to replace, so this row ends here.
        if (editingAfter < 0) return;
        // "Atualizar" replaces the same entry in place.
        const double before = c.state().lines[editingAfter].quantity;
        c.setQuantityText(QStringLiteral("9"));
        QVERIFY(c.submit());
        QCOMPARE(c.state().lines.size(), 2);
        QCOMPARE(c.state().lines[editingAfter].quantity, 9.0);
        // Shows that the 9 comes from the replacement and was not there before.
        QVERIFY(before != 9.0);
        QVERIFY(!c.state().editingIndex);
    }

    void batchLockedPrice() {
        // A locked price of 0 cannot be corrected by the user, so even a good quantity is refused,
        // with a text that points to the table and not to the field.
        BatchInsertController zero(0.0, true);
        zero.setQuantityText(QStringLiteral("5"));
        QVERIFY(!zero.submit());
        QCOMPARE(zero.state().errorMessage.value_or(QString()),
                 QStringLiteral("Preço da tabela inválido para este material."));
        BatchInsertController locked(4.5, true);
        locked.setUnitPriceText(QStringLiteral("1.00"));  // ignored: the table's price holds
        locked.setQuantityText(QStringLiteral("5"));
        QVERIFY(locked.submit());
        // The entry has the table's 4.5 and not the typed 1.00.
        QCOMPARE(locked.state().lines, (QList<BatchInsertLine>{{5, 4.5}}));
    }
};

VK_TEST_CLASS(SaleLineRulesTest)
#include "test_sale_line_rules.moc"
