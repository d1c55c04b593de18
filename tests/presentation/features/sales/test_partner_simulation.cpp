/*
 * Checks how profit is split between a partner and the company, from the raw lines and expenses to
 * the printed receipt. computePartnerSimulation turns lines, share and expenses into totals; the
 * per-line costs, the JSON payload and the coupon are then built from those totals, so an error
 * there shows up in several tests. Separate tests cover how typed text becomes a share or an
 * expense. Slots ending in _data supply the rows that Qt Test feeds to the slot of the same name,
 * and no test relies on state left by another.
 */
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/partner_simulation.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace partner_simulation_test_detail {

// The material is fixed, so a test that must tell lines apart by it overwrites the field, as the
// receipt test does. Ids must differ within one list because per-line costs are looked up by id.
PartnerLine line(const QString& id, double quantity, double purchase, double sale) {
    PartnerLine l;
    l.id = id;
    l.material = QStringLiteral("Cobre");
    l.quantity = quantity;
    l.purchaseUnitPrice = purchase;
    l.saleUnitPrice = sale;
    return l;
}

// The id is always the same, which is enough where amounts are merely summed: 30 and 20 still
// count as 50. Tests that show ids at work build their own entries.
PartnerExpenseEntry expense(double amount) {
    return PartnerExpenseEntry{QStringLiteral("e"), QStringLiteral("Combustível"), QStringLiteral("Diesel"),
                               amount};
}

// Passed to the coupon builder as its formatter. Expected labels go through it too, so the receipt
// test doesn't pin down the currency format itself.
QString money(double v) {
    return fmt::money(v);
}

}  // namespace partner_simulation_test_detail

namespace pst = partner_simulation_test_detail;

using PartnerLines = QList<PartnerLine>;
using PartnerExpenses = QList<PartnerExpenseEntry>;
using Figures = QList<double>;
// QTest columns hold values by metatype, so addColumn and QFETCH need these lists declared, at
// global scope. Figures needs no declaration because Qt already handles a QList of a built-in
// type.
Q_DECLARE_METATYPE(PartnerLines)
Q_DECLARE_METATYPE(PartnerExpenses)

class PartnerSimulationTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Every figure of the card (purchase, sale, gross, expenses, net, partner, company,
    // effective cost) and each line's effective cost.
    void theSimulation_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<PartnerLines>("lines");
        QTest::addColumn<PartnerExpenses>("expenses");
        QTest::addColumn<Figures>("figures");
        QTest::addColumn<Figures>("lineCosts");
        // Effective cost is purchase plus expenses plus the partner's amount: 200 + 20 + 40 = 260.
        // The share applies to the net 80, not to the gross 100.
        QTest::newRow("half, one line, one expense")
            << 0.5 << PartnerLines{pst::line("a", 100, 2, 3)} << PartnerExpenses{pst::expense(20)}
            << Figures{200, 300, 100, 20, 80, 40, 40, 260} << Figures{260};
        // A negative net profit isn't shared: the partner gets 0 and the company bears the whole
        // -50. The cost still takes in all expenses, 200 + 150 = 350.
        QTest::newRow("expenses above the profit")
            << 0.5 << PartnerLines{pst::line("a", 100, 2, 3)} << PartnerExpenses{pst::expense(150)}
            << Figures{200, 300, 100, 150, -50, 0, -50, 350} << Figures{350};
        // What the cost adds to the purchase, 50 + 75 = 125, is spread by each line's part of the
        // gross profit of 200. The first line earned 300 and takes 125 × 1.5 = 187.5; the second
        // lost 100 and takes 125 × -0.5 = -62.5, ending below its own purchase cost. Together they
        // still make 425.
        QTest::newRow("a line at a loss among the lines")
            << 0.5 << PartnerLines{pst::line("a", 100, 1, 4), pst::line("b", 100, 2, 1)}
            << PartnerExpenses{pst::expense(30), pst::expense(20)}
            << Figures{300, 500, 200, 50, 150, 75, 75, 425} << Figures{100 + 187.5, 200 - 62.5};
        // With no expenses and nothing for the partner there is no extra to spread, so each line
        // keeps its purchase cost: 10 × 5 = 50 and 2 × 3 = 6.
        QTest::newRow("all lines at a loss")
            << 0.4 << PartnerLines{pst::line("a", 10, 5, 4), pst::line("b", 2, 3, 3)} << PartnerExpenses{}
            << Figures{56, 46, -10, 0, -10, 0, -10, 56} << Figures{50, 6};
        // An uneven share tells the two sides apart: 0.4 × 20 = 8 for the partner and 12 for the
        // company. At one half, swapped amounts would go unnoticed.
        QTest::newRow("40 % and fuel")
            << 0.4 << PartnerLines{pst::line("a", 10, 2, 5)} << PartnerExpenses{pst::expense(10)}
            << Figures{20, 50, 30, 10, 20, 8, 12, 38} << Figures{38};
        // Expenses alone give a net of -10, borne by the company, and an effective cost of 10 that
        // no line carries, so the per-line hash is empty.
        QTest::newRow("no lines") << 0.5 << PartnerLines{} << PartnerExpenses{pst::expense(10)}
                                  << Figures{0, 0, 0, 10, -10, 0, -10, 10} << Figures{};
    }
    void theSimulation() {
        QFETCH(double, share);
        QFETCH(PartnerLines, lines);
        QFETCH(PartnerExpenses, expenses);
        QFETCH(Figures, figures);
        QFETCH(Figures, lineCosts);
        const PartnerSimulationTotals t = computePartnerSimulation(lines, share, expenses);
        // Compared by position, so this order has to stay in step with the figures column.
        const Figures got{t.purchaseTotal, t.saleTotal,     t.grossProfit,   t.expensesTotal,
                          t.netProfit,     t.partnerAmount, t.companyAmount, t.effectiveCostTotal};
        QCOMPARE(got, figures);
        const QHash<QString, double> costs = partnerLineEffectiveCosts(lines, t);
        // A failed QCOMPARE leaves the function, so the loop below runs only when the number of
        // costs is the expected one.
        QCOMPARE(costs.size(), lineCosts.size());
        for (int i = 0; i < lines.size(); ++i) QCOMPARE(costs.value(lines.at(i).id), lineCosts.at(i));
    }

    // The keys and their order as the server receives them.
    void thePayload() {
        const PartnerExpenses expenses{PartnerExpenseEntry{QStringLiteral("1"), QStringLiteral("Combustível"),
                                                           QStringLiteral("Diesel"), 10},
                                       PartnerExpenseEntry{QStringLiteral("2"), QStringLiteral("Pedágio"),
                                                           QStringLiteral("BR-116"), 5.5}};
        const PartnerLines lines{pst::line("a", 10, 2, 5)};
        const PartnerSimulationTotals t = computePartnerSimulation(lines, 0.5, expenses);
        const JsonObject payload = buildPartnerSimulationPayload(0.5, expenses, t);
        // Compared as text, so key order, nesting and number form such as 10.0 all count. Expense
        // ids are left out, and the share goes out both as a fraction and as a percentage.
        QCOMPARE(QString::fromStdString(payload.json().dump()),
                 QStringLiteral(
                     R"({"expenses":[{"type":"Combustível","description":"Diesel","amount":10.0},)"
                     R"({"type":"Pedágio","description":"BR-116","amount":5.5}],)"
                     R"("division":{"shareFraction":0.5,"sharePercent":50.0,"purchaseTotal":20.0,)"
                     R"("saleTotal":50.0,"grossProfit":30.0,"expensesTotal":15.5,"netProfit":14.5,)"
                     R"("partnerShareAmount":7.25,"companyShareAmount":7.25,"effectiveCostTotal":42.75}})"));
    }

    void theShareAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("share");
        // Typed percentages are clamped to 0–100 before they become a fraction, so 150 gives 1.0
        // and -5 gives 0.0.
        QTest::newRow("above the limit") << "150" << 1.0;
        QTest::newRow("negative") << "-5" << 0.0;
        QTest::newRow("decimal comma") << "37,5" << 0.375;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("forty") << "40" << 0.4;
    }
    void theShareAsTyped() {
        QFETCH(QString, text);
        QFETCH(double, share);
        QCOMPARE(partnerShareFromPercentText(text), share);
    }

    // The reverse direction: a fraction becomes a percentage with a decimal comma, and one decimal
    // is kept even when it is zero.
    void theShareText() {
        QCOMPARE(partnerSharePercentText(0.5), QStringLiteral("50,0"));
        QCOMPARE(partnerSharePercentText(0.375), QStringLiteral("37,5"));
    }

    void anExpenseNeedsADescriptionAndAValue_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("amount");
        // The dot groups thousands and the comma marks decimals, so the text reads as 1234.5. The
        // spaces around the description are there to be trimmed.
        QTest::newRow("ok with a comma") << " Almoço "
                                         << "1.234,50" << true << 1234.5;
        // Spaces alone count as no description, even though the amount is valid.
        QTest::newRow("no description") << "   "
                                        << "10" << false << 0.0;
        QTest::newRow("value 0") << "Diesel"
                                 << "0" << false << 0.0;
        QTest::newRow("value negative") << "Diesel"
                                        << "-3" << false << 0.0;
        QTest::newRow("value empty") << "Diesel"
                                     << "" << false << 0.0;
    }
    void anExpenseNeedsADescriptionAndAValue() {
        QFETCH(QString, description);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QFETCH(double, amount);
        // Without an existing id the entry takes its id from the callback; a fixed one makes the
        // result predictable.
        const auto entry = partnerExpenseFromInput(QStringLiteral("Refeição"), description, value,
                                                   std::nullopt, [] { return QStringLiteral("171"); });
        QCOMPARE(entry.has_value(), accepted);
        // A rejected input yields an empty optional, which must not be dereferenced below.
        if (!accepted) return;
        QCOMPARE(entry->id, QStringLiteral("171"));
        QCOMPARE(entry->type, QStringLiteral("Refeição"));
        QCOMPARE(entry->description, description.trimmed());
        QCOMPARE(entry->amount, amount);
        QCOMPARE(partnerExpenseInvalidMessage(), QStringLiteral("Informe descrição e valor maior que zero."));
    }

    void anEditedExpenseKeepsItsPlace() {
        PartnerExpenses list{PartnerExpenseEntry{"1", "Combustível", "Diesel", 10},
                             PartnerExpenseEntry{"2", "Hotel", "Pousada", 80}};
        // Passing the id of an existing entry marks this as an edit, so no id callback is
        // supplied.
        const auto edited = partnerExpenseFromInput(QStringLiteral("Frete"), QStringLiteral("Carreto"),
                                                    QStringLiteral("12"), QStringLiteral("1"), {});
        QVERIFY(edited);
        // A matching id replaces the entry where it stands: the size stays 2 and the new text is
        // in first place.
        list = upsertPartnerExpense(list, *edited);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.first().description, QStringLiteral("Carreto"));
        QCOMPARE(list.first().type, QStringLiteral("Frete"));
        // An id not yet in the list is appended at the end.
        list = upsertPartnerExpense(list, PartnerExpenseEntry{"3", "Outros", "Lona", 5});
        QCOMPARE(list.last().id, QStringLiteral("3"));
        QCOMPARE(partnerExpenseTypes(), (QStringList{"Combustível", "Refeição", "Manutenção", "Pedágio",
                                                     "Hotel", "Frete", "Outros"}));
    }

    // The receipt prints the division the server recorded, expenses deducted.
    void theReceiptPrintsTheRecordedDivision() {
        SalesState s;
        // The first line earns 1000 and the second loses 20, giving the gross profit of 980 used
        // below.
        s.partnerLines = {pst::line("a", 1000, 1, 2), pst::line("b", 10, 5, 3)};
        s.partnerLines[1].material = QStringLiteral("Latão");
        s.partnerShare = 0.3;
        s.selectedPartner = QStringLiteral("  Zé  ");
        const PartnerExpenses expenses{pst::expense(200)};
        const PartnerSimulationTotals t = computePartnerSimulation(s.partnerLines, s.partnerShare, expenses);
        const JsonObject payload = buildPartnerSimulationPayload(s.partnerShare, expenses, t);
        OrderSubmissionResult result;
        // Zero for number and total stands for values the server didn't give, which makes the
        // coupon fall back to the authentication code and the computed profit.
        result.orderNumber = 0;
        result.total = 0;
        result.type = QStringLiteral("partner");
        result.authenticationCode = QStringLiteral(" ABC123 ");
        CouponCompanySide company;
        company.headerLines = {QStringLiteral("Sucata Boa Ltda")};
        const CouponData data = buildPartnerCouponData(s, result, t, pst::money, std::nullopt, std::nullopt,
                                                       QStringLiteral("Ana"), company);
        // Read back from the payload rather than from the totals, so the footer is checked against
        // what is actually sent.
        const double partner = payload.object({"division"}).number("partnerShareAmount");
        const double companyAmount = payload.object({"division"}).number("companyShareAmount");
        QCOMPARE(partner, 234.0);  // 0.3 × (980 − 200)
        QCOMPARE(companyAmount, 546.0);
        QVERIFY2(data.footerMessage.value_or(QString()).startsWith(
                     QStringLiteral("Lucro empresa: ") + pst::money(companyAmount) +
                     QStringLiteral(" | Sócio: ") + pst::money(partner)),
                 qPrintable(data.footerMessage.value_or(QString())));
        // The first header line becomes the company name and is taken out of the header, so it
        // isn't printed twice.
        QCOMPARE(data.companyName, QStringLiteral("Sucata Boa Ltda"));
        QVERIFY(data.headerLines.isEmpty());
        QCOMPARE(data.total, 980.0);  // the lines' gross profit when the server gave none
        QCOMPARE(data.itemCount, 2);
        QCOMPARE(data.counterpartyLabel, std::optional<QString>(QStringLiteral("Sócio")));
        QCOMPARE(data.counterpartyName, std::optional<QString>(QStringLiteral("Zé")));
        QCOMPARE(data.authenticationCode, std::optional<QString>(QStringLiteral("ABC123")));
        QCOMPARE(data.operatorName, std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(data.lines.size(), 2);
        QCOMPARE(data.lines[1].description, QStringLiteral("Latão"));
        QCOMPARE(data.lines[1].quantityLabel, QStringLiteral("10,00 KG"));
        QCOMPARE(data.lines[1].unitPriceLabel, pst::money(3));
        QCOMPARE(data.lines[1].totalLabel, pst::money(-20));  // a line at a loss
        QCOMPARE(data.lines[1].detail, std::optional<QString>(QStringLiteral("Compra: ") + pst::money(5) +
                                                              QStringLiteral(" | Venda: ") + pst::money(3)));
        QVERIFY(!data.pixIncludeAmountInQr);

        // A known order number is the code; the server's name wins over the desk's.
        result.orderNumber = 812;
        // A total and an item count from the result replace the computed 980 and the 2 lines.
        result.total = 777;
        result.itemCount = 5;
        const CouponData known =
            buildPartnerCouponData(s, result, t, pst::money, QStringLiteral("X"),
                                   QStringLiteral(" Zé da Silva "), std::nullopt, company);
        QCOMPARE(known.authenticationCode, std::optional<QString>(QStringLiteral("812")));
        QCOMPARE(known.counterpartyName, std::optional<QString>(QStringLiteral("Zé da Silva")));
        QCOMPARE(known.total, 777.0);
        QCOMPARE(known.itemCount, 5);
        // With no header lines the coupon falls back to the application's name.
        company.headerLines.clear();
        QCOMPARE(buildPartnerCouponData(s, result, t, pst::money, {}, {}, {}, company).companyName,
                 QStringLiteral("Varkendal Desktop"));
    }
};

// Q_OBJECT is used in a .cpp, so the generated .moc must be included after the class.
VK_TEST_CLASS(PartnerSimulationTest)
#include "test_partner_simulation.moc"
