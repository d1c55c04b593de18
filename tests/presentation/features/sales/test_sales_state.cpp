/*
 * Checks the sales state as a plain value: its start values, how copyWith() tells a field that was
 * left out from one given as empty, the totals computed from its lines, and the names of its
 * enums. The copy tests are table driven, each row pairing a change with a check, and they all
 * work on one shared, filled record. That record must be the same object's value on both sides of
 * a comparison, because its lines carry random ids.
 */
#include "presentation/features/sales/state/sales_state.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>

using namespace vk;

namespace {

// A state with every field away from its start value (built once: lines get random ids).
SalesState makeFilled() {
    SalesState s;
    // The nested braces fill a line from the inside out: material and quantity first, then the
    // unit price, here 2 at 30.
    s.purchases = {PurchaseLine{{{.material = QStringLiteral("Cobre"), .quantity = 2}, 30}}};
    s.sales = {SaleLine{{{.material = QStringLiteral("Ferro"), .quantity = 10}, 1.5}}};
    s.partnerLines = {PartnerLine{{.material = QStringLiteral("Latão"), .quantity = 1}}};
    // Differs from the start value of 0.5 on purpose of the comparison: a copy that dropped a
    // field would otherwise still look equal. A field added to the state needs such a value here
    // too.
    s.partnerShare = 0.3;
    s.selectedClient = QStringLiteral("Ana");
    s.selectedSupplier = QStringLiteral("Bia");
    s.selectedPartner = QStringLiteral("Caio");
    s.nextOrderNumber = 42;
    s.materials = {MaterialItem{.id = QStringLiteral("10"), .name = QStringLiteral("Cobre")}};
    s.editingOrderNumber = QStringLiteral("40");
    s.editingOriginalOrderNumber = QStringLiteral("39");
    s.editingFlow = SaleFlowType::sale;
    s.editingTimestamp = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    s.editingSessionId = QStringLiteral("sess");
    s.editingSnapshotHash = QStringLiteral("hash");
    s.editingIsPermuta = true;
    // Added next to the default table that a new state already has, so the record holds two
    // tables.
    s.priceTables.insert(QStringLiteral("Ouro"), PriceTablePrices{{QStringLiteral("10"), 31.0}});
    s.clientPriceTableAssignments = OrderedMap<QString>{{QStringLiteral("ana"), QStringLiteral("Ouro")}};
    s.activePurchasePriceTable = QStringLiteral("Ouro");
    s.restoredPurchaseDraft = true;
    s.restoredSaleDraft = true;
    s.offlineImagensTick = 3;
    s.isFinalizingOperation = true;
    return s;
}

const SalesState& filled() {
    // Calling makeFilled() twice would give two records with different line ids that never compare
    // equal, so the input and the expected value both come from this one.
    static const SalesState s = makeFilled();
    return s;
}

using Change = std::function<SalesState(const SalesState&)>;
using Check = std::function<bool(const SalesState&)>;

}  // namespace

// Test data columns and QFETCH pass values through Qt's meta-type system, which has to know these
// function types.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Check)

class SalesStateTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void startValues() {
        const SalesState s;
        QCOMPARE(s.partnerShare, 0.5);
        // A new state already has the default table, though with no prices in it, so the active
        // table's name refers to an existing entry.
        QCOMPARE(s.priceTables.keys(), QStringList{kDefaultPriceTableName});
        QVERIFY(s.priceTables.find(kDefaultPriceTableName)->isEmpty());
        QCOMPARE(s.activePurchasePriceTable, QStringLiteral("Padrão"));
        QCOMPARE(s.selectedClient, std::nullopt);
        QCOMPARE(s.purchaseTotal(), 0.0);
        QCOMPARE(s.partnerGrossProfit(), 0.0);
    }

    // Two kinds of field are covered. A clearable field has three cases: left out keeps it, a
    // given empty optional clears it, a given value replaces it. A keep-field has two: none keeps
    // it and a value replaces it.
    void copyWith_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Check>("check");
        QTest::newRow("nothing given: an equal record")
            << Change([](const SalesState& s) { return s.copyWith({}); })
            << Check([](const SalesState& s) { return s == filled(); });
        QTest::newRow("explicit none clears the client") << Change([](const SalesState& s) {
            // The typed empty optional counts as given and clears the client. The supplier is left
            // out of the call and stays "Bia".
            return s.copyWith({.selectedClient = std::optional<QString>()});
        }) << Check([](const SalesState& s) {
            return !s.selectedClient && s.selectedSupplier == QStringLiteral("Bia");
        });
        QTest::newRow("explicit none clears every clearable field") << Change([](const SalesState& s) {
            return s.copyWith({.selectedClient = std::optional<QString>(),
                               .selectedSupplier = std::optional<QString>(),
                               .selectedPartner = std::optional<QString>(),
                               .nextOrderNumber = std::optional<qint64>(),
                               .editingOrderNumber = std::optional<QString>(),
                               .editingOriginalOrderNumber = std::optional<QString>(),
                               .editingFlow = std::optional<SaleFlowType>(),
                               .editingTimestamp = std::optional<QDateTime>(),
                               .editingSessionId = std::optional<QString>(),
                               .editingSnapshotHash = std::optional<QString>()});
        }) << Check([](const SalesState& s) {
            // The last line of the check makes sure that clearing these ten fields does not touch
            // others: the flag stays true and the purchase line stays.
            return !s.selectedClient && !s.selectedSupplier && !s.selectedPartner && !s.nextOrderNumber &&
                   !s.editingOrderNumber && !s.editingOriginalOrderNumber && !s.editingFlow &&
                   !s.editingTimestamp && !s.editingSessionId && !s.editingSnapshotHash &&
                   s.editingIsPermuta && s.purchases.size() == 1;
        });
        QTest::newRow("a value replaces a clearable field") << Change([](const SalesState& s) {
            return s.copyWith({.nextOrderNumber = std::optional<qint64>(43),
                               .editingFlow = std::optional(SaleFlowType::partner)});
        }) << Check([](const SalesState& s) {
            return s.nextOrderNumber == 43 && s.editingFlow == SaleFlowType::partner;
        });
        QTest::newRow("none keeps the keep-fields") << Change([](const SalesState& s) {
            // For these fields none means the same as leaving them out, so the whole record must
            // come back equal.
            return s.copyWith({.purchases = std::nullopt,
                               .partnerShare = std::nullopt,
                               .priceTables = std::nullopt,
                               .activePurchasePriceTable = std::nullopt,
                               .isFinalizingOperation = std::nullopt});
        }) << Check([](const SalesState& s) { return s == filled(); });
        QTest::newRow("values replace keep-fields") << Change([](const SalesState& s) {
            // An empty list and false are real values, not "not given": the sales line goes away
            // and the flag drops from true to false.
            return s.copyWith({.sales = QList<SaleLine>(),
                               .partnerShare = 1.0,
                               .activePurchasePriceTable = kDefaultPriceTableName,
                               .offlineImagensTick = 4,
                               .isFinalizingOperation = false});
        }) << Check([](const SalesState& s) {
            return s.sales.isEmpty() && s.partnerShare == 1.0 &&
                   s.activePurchasePriceTable == kDefaultPriceTableName && s.offlineImagensTick == 4 &&
                   !s.isFinalizingOperation && s.selectedClient == QStringLiteral("Ana");
        });
    }
    void copyWith() {
        QFETCH(Change, change);
        QFETCH(Check, check);
        // The shared record is passed as const, so a row cannot spoil the input of the next one.
        QVERIFY(check(change(filled())));
    }

    void totals_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("saleUnitPrice");
        QTest::addColumn<double>("partnerPart");
        QTest::addColumn<double>("companyPart");
        // 10 units bought at 2 and sold at the given price.
        QTest::newRow("half of a profit") << 0.5 << 3.0 << 5.0 << 5.0;
        // The loss is shared like a profit: 10 × (1 − 2) = −10, and half of it is −5 for each
        // side. In the first row 10 × (3 − 2) = 10 gives 5 and 5.
        QTest::newRow("half of a loss") << 0.5 << 1.0 << -5.0 << -5.0;
        // A share of 1.0 gives the partner the full 10 and leaves the company 0.
        QTest::newRow("all to the partner") << 1.0 << 3.0 << 10.0 << 0.0;
    }
    void totals() {
        QFETCH(double, share);
        QFETCH(double, saleUnitPrice);
        SalesState s;
        s.partnerShare = share;
        s.partnerLines = {
            PartnerLine{{.material = QStringLiteral("Cobre"), .quantity = 10}, 2, saleUnitPrice}};
        // QTEST compares with the named column of the current row.
        QTEST(s.partnerPartnerShare(), "partnerPart");
        QTEST(s.partnerCompanyShare(), "companyPart");
    }

    void linesAreValuesWithTheirOwnId() {
        const PurchaseLine a{{{.material = QStringLiteral("Cobre"), .quantity = 2}, 30}};
        PurchaseLine b = a;
        QCOMPARE(a, b);
        // The copy took the id along, which is why a and b were equal. A fresh line's id alone
        // makes them differ, so equality covers the id as well as the contents.
        b.id = PurchaseLine().id;
        QVERIFY(!(a == b));
        QCOMPARE(a.saleUnitPrice, 0.0);
        QCOMPARE(a.total(), 60.0);
        SalesState s;
        s.purchases = {a, b};
        s.sales = {SaleLine{{{.quantity = 1.5}, 3}}};
        // Both lines are 2 × 30 = 60 and count separately despite equal contents, giving 120. The
        // sale is 1.5 × 3 = 4.5 and needs no material for its total.
        QCOMPARE(s.purchaseTotal(), 120.0);
        QCOMPARE(s.saleTotal(), 4.5);
    }

    void flowNames() {
        QCOMPARE(saleFlowTypeName(SaleFlowType::partner), QStringLiteral("partner"));
        QCOMPARE(saleFlowTypeFromName(QStringLiteral("sale")), std::optional(SaleFlowType::sale));
        // The lookup is case-sensitive, and an unknown name gives none where a caller might expect
        // a default.
        QCOMPARE(saleFlowTypeFromName(QStringLiteral("Sale")), std::nullopt);
        // The toString form puts the type name in front, unlike the bare name that the lookup by
        // name takes.
        QCOMPARE(saleFlowTypeToString(SaleFlowType::purchase), QStringLiteral("SaleFlowType.purchase"));
        QCOMPARE(salesSubmenuFromName(QStringLiteral("partner")), std::optional(SalesSubmenu::partner));
        QCOMPARE(salesSubmenuToString(SalesSubmenu::sale), QStringLiteral("SalesSubmenu.sale"));
    }
};

VK_TEST_CLASS(SalesStateTest)
#include "test_sales_state.moc"
