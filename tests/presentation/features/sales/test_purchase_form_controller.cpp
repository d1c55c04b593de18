/*
 * Checks how the purchase entry form describes a material, proposes its price and turns typed text
 * into a purchase line. The controller reads prices and materials through a callback into m_state,
 * which is rebuilt before each test, and the Services flags decide whether prices may be edited or
 * shown. Choosing a material sets the selection that later text is compared with, while submitting
 * resolves the typed material, quantity and price into a line, a refusal or neither.
 */
#include "presentation/features/sales/controller/purchase_form_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_purchase_form_controller_detail {

// Cobre has a base price of 30 and 32 in the active table, so results show which one was used.
// Latão has no code, unit or price and serves the fallback cases.
SalesState yard() {
    SalesState s;
    MaterialItem cobre;
    cobre.id = QStringLiteral("10");
    cobre.code = QStringLiteral("COB");
    cobre.name = QStringLiteral("Cobre");
    cobre.unit = QStringLiteral(" KG ");
    cobre.purchasePrice = 30;
    MaterialItem latao;
    latao.id = QStringLiteral("13");
    latao.name = QStringLiteral("Latão");
    s.materials = {cobre, latao};
    s.priceTables = OrderedMap<PriceTablePrices>{
        {QStringLiteral("Especial"), PriceTablePrices{{QStringLiteral("10"), 32.0}}},
        {kDefaultPriceTableName, PriceTablePrices{}}};
    s.activePurchasePriceTable = QStringLiteral("Especial");
    return s;
}

}  // namespace test_purchase_form_controller_detail

class PurchaseFormControllerTest : public QObject {
    Q_OBJECT

    SalesState m_state;

    PurchaseFormController::Services services(bool restricted, bool showPrice = true) {
        PurchaseFormController::Services s;
        // The explicit return type matters: without it the lambda would return a copy, and the
        // reference handed to the controller would dangle.
        s.salesState = [this]() -> const SalesState& { return m_state; };
        s.restrictedMode = restricted;
        s.canEditPrice = !restricted;
        s.canShowSuggestionPrice = showPrice;
        return s;
    }

  private Q_SLOTS:
    // Qt Test calls init before every test and every data row, so changes to m_state do not carry
    // over.
    void init() { m_state = test_purchase_form_controller_detail::yard(); }

    void suggestionLines() {
        PurchaseFormController shown(services(false));
        // The price is 32,00 from the active table, not the base 30, and the unit appears without
        // its stored blanks.
        QCOMPARE(shown.suggestionSubtitle(m_state.materials[0]),
                 QStringLiteral("COD: COB • KG • Preco: R$ 32,00"));
        // A missing code shows as a dash and a missing price as zero, while a missing unit drops
        // its whole segment.
        QCOMPARE(shown.suggestionSubtitle(m_state.materials[1]), QStringLiteral("COD: - • Preco: R$ 0,00"));
        PurchaseFormController hidden(services(true, false));
        QCOMPARE(hidden.suggestionSubtitle(m_state.materials[0]), QStringLiteral("COD: COB • KG"));
    }

    void choosingProposesThePriceAndTextMayLeaveIt() {
        PurchaseFormController c(services(false));
        // The proposed price comes back as text with a decimal comma, ready for the price field.
        QCOMPARE(c.selectMaterial(m_state.materials[0]), std::optional<QString>(QStringLiteral("32,00")));
        // Name, code and label keep the choice (case and blanks aside); anything else drops it.
        QVERIFY(!c.textLeavesSelection(QStringLiteral(" cobre ")));
        QVERIFY(!c.textLeavesSelection(QStringLiteral("cob")));
        QVERIFY(!c.textLeavesSelection(QStringLiteral("COB - Cobre")));
        // An unfinished name is not a match, so deleting one letter is enough to drop the choice.
        QVERIFY(c.textLeavesSelection(QStringLiteral("Cobr")));
        // A material without any price leaves the price text as it was.
        QCOMPARE(c.selectMaterial(m_state.materials[1]), std::optional<QString>());
        c.forgetMaterial();
        // With nothing selected there is nothing to leave, so even unrelated text answers false.
        QVERIFY(!c.textLeavesSelection(QStringLiteral("x")));
    }

    void submitHandsOverOrRefuses_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("unitPrice");  // < 0: refused
        QTest::addColumn<double>("quantityRead");
        // With a comma present the dot groups thousands, so "1.234,5" is 1234.5; in the next row,
        // without a comma, the dot in "12.5" is the decimal point.
        QTest::newRow("typed") << false << "Cobre"
                               << "1.234,5"
                               << "2,50" << 2.5 << 1234.5;
        QTest::newRow("dot decimals") << false << "Cobre"
                                      << "12.5"
                                      << "3.75" << 3.75 << 12.5;
        // The blank price is filled from the active table, and the material is found despite its
        // small initial.
        QTest::newRow("restricted takes the table") << true << "cobre"
                                                    << "2"
                                                    << "" << 32.0 << 2.0;
        QTest::newRow("restricted without price") << true << "Latão"
                                                  << "2"
                                                  << "" << -1.0 << 0.0;
        // A material outside the list has no table price either, so it gets the same refusal as
        // one without a price.
        QTest::newRow("restricted unknown material") << true << "Zinco"
                                                     << "2"
                                                     << "" << -1.0 << 0.0;
    }
    void submitHandsOverOrRefuses() {
        QFETCH(bool, restricted);
        QFETCH(QString, material);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(double, unitPrice);
        QFETCH(double, quantityRead);
        PurchaseFormController c(services(restricted));
        c.setEditingLineId(QStringLiteral("l-1"));
        // The last argument marks a quantity typed by hand instead of weighed, and it must reach
        // the line along with the id being edited.
        const PurchaseFormController::SubmitOutcome out = c.prepareSubmit(material, quantity, price, true);
        if (unitPrice < 0) {
            QCOMPARE(out.refusal, std::optional<QString>(PurchaseFormController::kMsgPrecoRestrito));
            QVERIFY(!out.line);
            return;
        }
        QVERIFY(!out.refusal);
        QVERIFY(out.line);
        QCOMPARE(out.line->material, material);
        QCOMPARE(out.line->quantity, quantityRead);
        QCOMPARE(out.line->unitPrice, unitPrice);
        QCOMPARE(out.line->lineId, std::optional<QString>(QStringLiteral("l-1")));
        QVERIFY(out.line->quantidadeManualSemBalanca);
        // A price text is handed back only in restricted mode, where the price came from the table
        // and not from the user.
        QCOMPARE(out.unitPriceText.has_value(), restricted);
    }

    void blankMaterialHandsNothing() {
        PurchaseFormController c(services(false));
        // A third outcome besides a line and a refusal: blank material gives neither, so a caller
        // cannot take a missing refusal to mean that a line exists.
        const PurchaseFormController::SubmitOutcome out =
            c.prepareSubmit(QStringLiteral("  "), "1", "1", false);
        QVERIFY(!out.line);
        QVERIFY(!out.refusal);
    }
};

VK_TEST_CLASS(PurchaseFormControllerTest)
#include "test_purchase_form_controller.moc"
