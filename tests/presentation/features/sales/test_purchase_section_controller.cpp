/*
 * Checks PurchaseSectionController through static calls alone, with no window or widget created.
 * Each test builds a SalesState with a helper, passes it in, sometimes with a PurchaseSectionState
 * for what the tab itself holds, and compares the returned flag, text, rows or summary with fixed
 * values. QTest runs a slot once for each row its "_data" partner adds, so a new case of the
 * checklist rule or the fingerprint is a new row, not a new slot.
 */
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_purchase_section_controller_detail {

// Each of the n lines is 10 units at 30, so it adds 10 to the weight and 300 to the total. The
// line's materialId 12 is the number form of the catalogue's text id "12". With n = 0 the state
// still has its catalogue but no lines.
SalesState withLines(int n, const std::optional<QString>& supplier) {
    SalesState s;
    s.materials.append(MaterialItem{.id = QStringLiteral("12"),
                                    .code = QStringLiteral("COB"),
                                    .name = QStringLiteral("Cobre"),
                                    .unit = QStringLiteral("kg")});
    for (int i = 0; i < n; ++i) {
        PurchaseLine line;
        line.material = QStringLiteral("Cobre");
        line.materialId = 12;
        line.quantity = 10;
        line.unitPrice = 30;
        s.purchases.append(line);
    }
    s.selectedSupplier = supplier;
    return s;
}

}  // namespace test_purchase_section_controller_detail

// The purchase tab's rules that need no screen: the checklist's rule and fingerprint, the
// rows' actions by position, the summary, when "Compra" may be pressed.
class PurchaseSectionControllerTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void checklistRule_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("lines");
        QTest::addColumn<std::optional<QString>>("supplier");
        QTest::addColumn<bool>("required");
        // QTest checks a streamed value against its column's type, so the supplier cells are typed
        // as optionals here and not written as bare strings.
        const std::optional<QString> none;
        const std::optional<QString> blank = QStringLiteral("  ");
        const std::optional<QString> ana = QStringLiteral("Ana");
        QTest::newRow("3 with supplier") << true << 3 << ana << false;
        QTest::newRow("4 without") << true << 4 << none << false;
        // A supplier of blanks counts as no supplier, so four lines do not ask for the checklist.
        QTest::newRow("4 blank supplier") << true << 4 << blank << false;
        QTest::newRow("4 with") << true << 4 << ana << true;
        QTest::newRow("5 with") << true << 5 << ana << true;
        // With this many lines the missing supplier no longer matters: the count alone asks for
        // the checklist.
        QTest::newRow("6 without") << true << 6 << none << true;
        QTest::newRow("6 setting off") << false << 6 << ana << false;
        QTest::newRow("none") << true << 0 << ana << false;
    }
    void checklistRule() {
        QFETCH(bool, enabled);
        QFETCH(int, lines);
        QFETCH(std::optional<QString>, supplier);
        QFETCH(bool, required);
        const SalesState s = test_purchase_section_controller_detail::withLines(lines, supplier);
        QCOMPARE(PurchaseSectionController::requiresPurchaseFinalizeChecklist(s, enabled), required);
    }

    void fingerprint_data() {
        QTest::addColumn<std::optional<qint64>>("materialId");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expected");
        // The parts are the first argument, "m" plus the material id, the quantity with six
        // decimals and the price with four. The decimals are fixed, so 150.5 is written
        // 150.500000.
        QTest::newRow("with id") << std::optional<qint64>(12) << 150.5 << 1.2 << "a1|m12|150.500000|1.2000";
        // Without an id the trimmed name takes its place. The quantity has no thousands mark, and
        // 0.00005 rounds up to 0.0001.
        QTest::newRow("no id") << std::optional<qint64>() << 1234567.25 << 0.00005
                               << "a1|Cobre|1234567.250000|0.0001";
        // Id 0 is treated as no id, so the name is used here too.
        QTest::newRow("id 0") << std::optional<qint64>(0) << 1.0 << 2.0 << "a1|Cobre|1.000000|2.0000";
    }
    void fingerprint() {
        QFETCH(std::optional<qint64>, materialId);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, expected);
        QCOMPARE(PurchaseSectionController::finalizeChecklistFingerprint(
                     QStringLiteral("a1"), QStringLiteral(" Cobre "), materialId, quantity, price),
                 expected);
    }

    void rowsAndSummary() {
        SalesState s = test_purchase_section_controller_detail::withLines(3, std::nullopt);
        // The last line loses its catalogue entry, by name and by id. Its row must still show a
        // unit, and the summary must still count it.
        s.purchases[2].material = QStringLiteral("Sucata sem cadastro");
        s.purchases[2].materialId.reset();
        PurchaseSectionState tab;
        tab.highlightedLineId = s.purchases[1].id;
        PurchaseSectionController::RowActions actions;
        // The callbacks hold this list by reference and the rows call them later, so it has to
        // outlive the rows.
        QStringList calls;
        actions.moveUp = [&](const PurchaseLine& l) { calls.append("up " + l.id); };
        actions.moveDown = [&](const PurchaseLine& l) { calls.append("down " + l.id); };
        actions.viewPhotos = [&](const PurchaseLine& l) { calls.append("photos " + l.id); };
        const QString withPhotos = s.purchases[0].id;
        // Only the first line's id passes the photo check, which also relies on the lines having
        // different ids.
        const auto rows = PurchaseSectionController::buildRows(
            s, tab, false, {}, [&](const QString& id) { return id == withPhotos; }, actions);
        QCOMPARE(rows.size(), std::size_t(3));
        // The ends of the list get no callback for the move they cannot make: the first row cannot
        // go up, the last cannot go down.
        QVERIFY(!rows[0].onMoveUp);
        QVERIFY(rows[0].onMoveDown);
        QVERIFY(rows[2].onMoveUp);
        QVERIFY(!rows[2].onMoveDown);
        QVERIFY(rows[0].hasPhotos && rows[0].onViewPhotos);
        QVERIFY(!rows[1].hasPhotos && !rows[1].onViewPhotos);
        QVERIFY(rows[1].isBeingEdited);
        QCOMPARE(rows[0].quantityText, QStringLiteral("10,00 KG"));
        QCOMPARE(rows[2].quantityText, QStringLiteral("10,00 KG"));
        QCOMPARE(rows[0].unitPriceText, QStringLiteral("R$ 30,00"));
        QCOMPARE(rows[0].totalText, QStringLiteral("R$ 300,00"));
        QCOMPARE(rows[0].profitText, QString());
        // The row's callback takes no argument, so buildRows must have bound it to its own line.
        // The recorded id proves it is the third one.
        rows[2].onMoveUp();
        QCOMPARE(calls, QStringList{"up " + s.purchases[2].id});

        // The third argument hides money. The price text is then empty, not masked. No photo check
        // is given this time, and buildRows has to accept that.
        const auto hidden = PurchaseSectionController::buildRows(s, tab, true, {}, {}, actions);
        QCOMPARE(hidden[0].unitPriceText, QString());
        QVERIFY(hidden[0].hideMoney);

        const PurchaseSummary summary = PurchaseSectionController::buildSummary(s, tab, false, {});
        QCOMPARE(summary.orderText, QStringLiteral("--"));
        QCOMPARE(summary.supplierText, QStringLiteral("Não selecionado"));
        // Three lines of 10 give 30, and three totals of 300 give 900,00.
        QCOMPARE(summary.totalWeight, 30.0);
        QCOMPARE(summary.itemCount, 3);
        QCOMPARE(summary.totalText, QStringLiteral("R$ 900,00"));
        QVERIFY(!PurchaseSectionController::buildSummary(s, tab, true, {}).showTotal);
    }

    void canFinalize() {
        SalesState s = test_purchase_section_controller_detail::withLines(1, std::nullopt);
        PurchaseSectionState tab;
        // One line is enough; a supplier is not needed to finalize.
        QVERIFY(PurchaseSectionController::canFinalize(s, tab));
        tab.submitting = true;
        QVERIFY(!PurchaseSectionController::canFinalize(s, tab));
        // The tab is reset between the cases so that each refusal has a single cause.
        tab = {};
        tab.finalizeInProgress = true;
        QVERIFY(!PurchaseSectionController::canFinalize(s, tab));
        tab = {};
        s.isFinalizingOperation = true;
        QVERIFY(!PurchaseSectionController::canFinalize(s, tab));
        // An empty state has no lines, and that alone refuses.
        QVERIFY(!PurchaseSectionController::canFinalize(SalesState{}, PurchaseSectionState{}));
    }
};

// The class is declared in a .cpp file, so the moc output named after this file has to be included
// below it, or its meta-object would not be built in.
VK_TEST_CLASS(PurchaseSectionControllerTest)
#include "test_purchase_section_controller.moc"
