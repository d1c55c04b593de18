/*
 * Pins down the stock list's rules without a window or a server: totals, quantity texts,
 * filtering, chart slices, colours, the quantity dialog's checks and the action bar. Small
 * builders make items from literals, a slot passes them to the function under test, and the result
 * is compared with a worked value. A slot whose name ends in _data fills a table, and Qt runs the
 * slot of the same name once for every row. The class has no members, so the slots share no state.
 */
#include "core/theme/material_scheme.h"
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace inventory_rules_test_detail {

InventoryItem item(const QString& code, const QString& name, double quantity, double averageCost = 0,
                   double salePrice = 0, const QString& unit = QStringLiteral("KG")) {
    InventoryItem i;
    i.code = code;
    i.name = name;
    i.quantity = quantity;
    i.averageCost = averageCost;
    i.salePrice = salePrice;
    i.unit = unit;
    return i;
}

// Position i becomes code Ci and name Mi, so {4, 10} gives M0 with 4 and M1 with 10. Codes never
// repeat, so an expected slice's colour index can be read off the input position.
QList<InventoryItem> quantities(const QList<double>& values) {
    QList<InventoryItem> items;
    for (int i = 0; i < values.size(); ++i)
        items << item(QStringLiteral("C%1").arg(i), QStringLiteral("M%1").arg(i), values[i]);
    return items;
}

QStringList names(const QList<InventoryItem>& items) {
    QStringList out;
    for (const InventoryItem& i : items) out << i.name;
    return out;
}

}  // namespace inventory_rules_test_detail

using SliceList = QList<Slice>;

class InventoryRulesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Negative stock lowers the quantity total only; the money totals take stock above 0.
    void totals() {
        namespace d = inventory_rules_test_detail;
        // The sum is 10 - 4 + 0 + 2.5 = 8.5 KG, with Zinco's empty unit still counted as weight.
        // Ferro's -4 would take 4 off the invested 305 if the money totals did not skip it.
        const QList<InventoryItem> items{d::item("A", "Cobre", 10, 30, 35), d::item("B", "Ferro", -4, 1, 2),
                                         d::item("C", "Latão", 0, 9, 9),
                                         d::item("D", "Zinco", 2.5, 2, 4, "")};
        const InventoryTotals t = inventoryTotals(items);
        QCOMPARE(t.quantity, 8.5);
        QCOMPARE(t.invested, 10 * 30 + 2.5 * 2.0);
        QCOMPARE(t.potentialSale, 10 * 35 + 2.5 * 4.0);
        QCOMPARE(formatQuantityTotal(t.quantity), QStringLiteral("8,50 KG"));
        QCOMPARE(formatQuantityTotal(12345.678), QStringLiteral("12.345,68 KG"));
        QCOMPARE(inventoryTotals({}), InventoryTotals{});
    }

    // Rows counted in units ("22 UN" batteries) are stock and money, never kilograms: they stay
    // out of the KG total and of the weight chart.
    void unitsStayOutOfTheWeightTotal() {
        namespace d = inventory_rules_test_detail;
        // Units are compared trimmed and without regard to case, so " kg " joins KG and the total
        // is 10 + 5.5 = 15.5. Bateria and Motor still bring 22 * 50 and 3 * 10 to the invested
        // sum.
        const QList<InventoryItem> items{
            d::item("A", "Cobre", 10, 30, 35), d::item("B", "Bateria", 22, 50, 60, "UN"),
            d::item("C", "Alumínio", 5.5, 2, 4, " kg "), d::item("D", "Motor", 3, 10, 12, "pç")};
        const InventoryTotals t = inventoryTotals(items);
        QCOMPARE(t.quantity, 15.5);
        QCOMPARE(formatQuantityTotal(t.quantity), QStringLiteral("15,50 KG"));
        QCOMPARE(t.invested, 10 * 30 + 22 * 50 + 5.5 * 2 + 3 * 10.0);
        QCOMPARE(t.potentialSale, 10 * 35 + 22 * 60 + 5.5 * 4 + 3 * 12.0);
        // The third value is the item's position in the full list, not among the slices: Alumínio
        // keeps 2 although Bateria at 1 is left out. The parentheses stop the macro from reading
        // the commas inside the braces as argument separators.
        QCOMPARE(buildSlices(items, t.quantity), (SliceList{{"Cobre", 10, 0}, {"Alumínio", 5.5, 2}}));
    }

    void quantityTexts() {
        QCOMPARE(formatQuantityWithUnit(QStringLiteral(" kg "), 3.5), QStringLiteral("3,50 kg"));
        // A blank unit has two fallbacks: this text puts UN, while the row text below puts a dash.
        QCOMPARE(formatQuantityWithUnit(QStringLiteral("  "), -2), QStringLiteral("-2,00 UN"));
        InventoryItem blank = inventory_rules_test_detail::item("A", "Cobre", 1.005, 0, 0, " ");
        // Just the ending is compared, because 1.005 has no exact binary form and its rounded
        // digits are not the point here.
        QCOMPARE(formatRowQuantity(blank).right(2), QStringLiteral(" —"));
        QCOMPARE(materialsBadgeText(1), QStringLiteral("1 material"));
        QCOMPARE(materialsBadgeText(5), QStringLiteral("5 materiais"));
    }

    void gainLabel_data() {
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 150.0 << "150";
        QTest::newRow("almost whole") << 2 + 1e-10 << "2";
        QTest::newRow("one decimal") << 12.5 << "12,5";
        QTest::newRow("trailing zero") << 7.10 << "7,1";
        QTest::newRow("two decimals") << 3.14159 << "3,14";
        QTest::newRow("rounds to whole") << 4.999 << "5";
    }
    void gainLabel() {
        QFETCH(double, gain);
        QFETCH(QString, text);
        QCOMPARE(formatStockGainLabel(gain), text);
    }

    void gainLine() {
        namespace d = inventory_rules_test_detail;
        InventoryItem i = d::item("A", "Cobre", 1);
        i.stockGainToday = 150;
        QCOMPARE(stockGainLine(i), std::optional<QString>(QStringLiteral("150+ KG hoje")));
        // An item without a unit keeps its line, with a dash in the unit's place; a gain of 0 or
        // below gives no line at all.
        i.unit.clear();
        QCOMPARE(stockGainLine(i), std::optional<QString>(QStringLiteral("150+ — hoje")));
        i.stockGainToday = 0;
        QCOMPARE(stockGainLine(i), std::nullopt);
        i.stockGainToday = -3;
        QCOMPARE(stockGainLine(i), std::nullopt);
    }

    void filtering_data() {
        namespace d = inventory_rules_test_detail;
        QTest::addColumn<QString>("query");
        QTest::addColumn<InventorySortOption>("sort");
        QTest::addColumn<QStringList>("names");
        // Lower-cased code units: "ç" comes after "l".
        QTest::newRow("all by name") << "" << InventorySortOption::nomeAz
                                     << QStringList{"Aluminio", "aço", "Cobre", "Ferro"};
        QTest::newRow("name descending")
            << "  " << InventorySortOption::nomeZa << QStringList{"Ferro", "Cobre", "aço", "Aluminio"};
        QTest::newRow("largest first") << "" << InventorySortOption::quantidadeMaiorMenor
                                       << QStringList{"Cobre", "Aluminio", "aço", "Ferro"};
        QTest::newRow("smallest first") << "" << InventorySortOption::quantidadeMenorMaior
                                        << QStringList{"Ferro", "aço", "Aluminio", "Cobre"};
        // After trimming, AL is matched in either case against both fields: Aluminio fits by name,
        // aço solely through its code al-01.
        QTest::newRow("trimmed query on name and code")
            << "  AL " << InventorySortOption::nomeAz << QStringList{"Aluminio", "aço"};
        QTest::newRow("nothing") << "xyz" << InventorySortOption::nomeAz << QStringList{};
    }
    void filtering() {
        namespace d = inventory_rules_test_detail;
        QFETCH(QString, query);
        QFETCH(InventorySortOption, sort);
        QFETCH(QStringList, names);
        const QList<InventoryItem> items{d::item("FE", "Ferro", -1), d::item("CU", "Cobre", 40),
                                         d::item("al-01", "aço", 3), d::item("ALU", "Aluminio", 12)};
        QCOMPARE(d::names(filteredItems(items, query, sort)), names);
    }

    // A row is coloured by the last position of its code, like its section of the chart.
    void rowColourIndex() {
        namespace d = inventory_rules_test_detail;
        // X stands at 0 and 2, and the later position wins, so both X rows get 2 while Y gets 1.
        // Sorting by name puts Dois first, which shows that the index follows the input order and
        // not the sorted one.
        const QList<InventoryItem> items{d::item("X", "Um", 1), d::item("Y", "Dois", 2),
                                         d::item("X", "Três", 3)};
        const QList<InventoryListRow> rows = filteredRows(items, QString(), InventorySortOption::nomeAz);
        QCOMPARE(rows.size(), 3);
        for (const InventoryListRow& row : rows)
            QCOMPARE(row.colorIndex, row.item.code == QLatin1String("X") ? 2 : 1);
    }

    void slices_data() {
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<SliceList>("expected");
        // The six largest get a slice of their own and Outros takes the total less those six: 49 -
        // 45 = 4. Its colour index 7 is no item's position here, as the last item stands at 6.
        QTest::newRow("seven: six and Outros")
            << QList<double>{4, 10, 9, 8, 7, 6, 5}
            << SliceList{{"M1", 10, 1}, {"M2", 9, 2}, {"M3", 8, 3},    {"M4", 7, 4},
                         {"M5", 6, 5},  {"M6", 5, 6}, {"Outros", 4, 7}};
        QTest::newRow("six: never Outros")
            << QList<double>{1, 2, 3, 4, 5, 6}
            << SliceList{{"M5", 6, 5}, {"M4", 5, 4}, {"M3", 4, 3}, {"M2", 3, 2}, {"M1", 2, 1}, {"M0", 1, 0}};
        QTest::newRow("zero and negative skipped") << QList<double>{5, 0, -2} << SliceList{{"M0", 5, 0}};
        // A total this small counts as no stock, so the chart is empty although the one quantity
        // is above 0.
        QTest::newRow("total at the floor") << QList<double>{1e-8} << SliceList{};
        QTest::newRow("negative total") << QList<double>{3, -5} << SliceList{};
        // The total is 46 and the six largest make 45, so Outros is 1, not the leftover item's 4.
        // Adding up the leftover positive items instead would make the slices exceed the total
        // shown.
        QTest::newRow("negatives lower Outros")
            << QList<double>{10, 9, 8, 7, 6, 5, 4, -3}
            << SliceList{{"M0", 10, 0}, {"M1", 9, 1}, {"M2", 8, 2},    {"M3", 7, 3},
                         {"M4", 6, 4},  {"M5", 5, 5}, {"Outros", 1, 7}};
    }
    void slices() {
        QFETCH(QList<double>, quantities);
        QFETCH(SliceList, expected);
        const QList<InventoryItem> items = inventory_rules_test_detail::quantities(quantities);
        QCOMPARE(buildSlices(items, inventoryTotals(items).quantity), expected);
    }

    void sliceTexts() {
        QCOMPARE(slicePercentText(1, 8), QStringLiteral("12,5%"));
        // A part above its total is held at 100, and a total of 0 gives 0 instead of a division by
        // zero.
        QCOMPARE(slicePercentText(12, 8), QStringLiteral("100,0%"));
        QCOMPARE(slicePercentText(1, 0), QStringLiteral("0,0%"));
        QCOMPARE(pieCenterValue(12.34), QStringLiteral("12,3 kg"));
        QCOMPARE(pieCenterSubtitle(0), QStringLiteral("Sem dados"));
        QCOMPARE(pieCenterSubtitle(3), QStringLiteral("3 materiais"));
    }

    void colours() {
        const AppColorScheme scheme =
            generateColorScheme(QColor(0x2E7D32), ThemeBrightness::light, SchemeVariant::tonalSpot);
        // Indexes wrap around eight colours in both directions: 8 lands on 0 and -1 on 7. A bare
        // C++ remainder would leave -1 negative, so the wrap has to cover that case.
        QCOMPARE(colorForIndex(scheme, 8), colorForIndex(scheme, 0));
        QCOMPARE(colorForIndex(scheme, -1), colorForIndex(scheme, 7));
        const double lightness = colorForIndex(scheme, 0).lightnessF();
        QVERIFY(lightness >= 0.25 - 1e-6 && lightness <= 0.8 + 1e-6);
        // Index 0 has the primary colour's lightness plus 0.08, held between 0.25 and 0.8, so a
        // primary at 0.78 would stop at 0.8. The 0.01 leaves room for rounding in the colour
        // conversion.
        QVERIFY(qAbs(lightness - std::clamp(scheme.primary.lightnessF() + 0.08, 0.25, 0.8)) < 0.01);
    }

    // The quantity dialog's checks in their order.
    void targetQuantity_data() {
        QTest::addColumn<InventoryAction>("action");
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("target");  // -99: refused
        QTest::addColumn<QString>("error");
        // The order of the checks decides which message wins: unreadable or negative text first,
        // then zero for add and remove, then the balance for remove. That is why adding -3 gets
        // this message and not the next one.
        const QString negative = QStringLiteral("Informe um valor igual ou maior que zero.");
        const QString positive = QStringLiteral("Informe uma quantidade maior que zero.");
        const QString above = QStringLiteral("A quantidade retirada não pode superar o saldo atual.");
        using A = InventoryAction;
        QTest::newRow("adjust to zero") << A::adjust << 10.0 << "0" << 0.0 << "";
        QTest::newRow("adjust comma") << A::adjust << 10.0 << " 12,5 " << 12.5 << "";
        QTest::newRow("adjust minus one") << A::adjust << 10.0 << "-1" << -99.0 << negative;
        QTest::newRow("adjust letters") << A::adjust << 10.0 << "abc" << -99.0 << negative;
        QTest::newRow("adjust blank") << A::adjust << 10.0 << "   " << -99.0 << negative;
        // With a comma after it, the dot is taken as grouping and the text reads as 1234.5. The
        // next row has them the other way round and is refused like unreadable text.
        QTest::newRow("thousands dot") << A::adjust << 10.0 << "1.234,5" << 1234.5 << "";
        QTest::newRow("comma before a point refused") << A::adjust << 10.0 << "1,234.5" << -99.0 << negative;
        // A lone dot with one digit after it is a decimal point: 10 + 2.5 = 12.5. For add and
        // remove the typed number is a change, for adjust it is the new balance itself.
        QTest::newRow("add") << A::add << 10.0 << "2.5" << 12.5 << "";
        QTest::newRow("add zero") << A::add << 10.0 << "0" << -99.0 << positive;
        QTest::newRow("add negative") << A::add << 10.0 << "-3" << -99.0 << negative;
        QTest::newRow("remove all") << A::remove << 10.0 << "10" << 0.0 << "";
        QTest::newRow("remove some") << A::remove << 10.0 << "4" << 6.0 << "";
        QTest::newRow("remove zero") << A::remove << 10.0 << "0" << -99.0 << positive;
        QTest::newRow("remove above") << A::remove << 10.0 << "10.01" << -99.0 << above;
        // With a balance of 0, and with -5 in the next row, 1 is already too much, so a removal
        // cannot push the stock further down.
        QTest::newRow("remove from zero") << A::remove << 0.0 << "1" << -99.0 << above;
        QTest::newRow("remove from negative") << A::remove << -5.0 << "1" << -99.0 << above;
    }
    void targetQuantity() {
        QFETCH(InventoryAction, action);
        QFETCH(double, current);
        QFETCH(QString, text);
        QFETCH(double, target);
        QFETCH(QString, error);
        const TargetQuantityCheck check = checkTargetQuantity(action, current, text);
        QCOMPARE(check.error, error);
        // The marker is turned back into an empty optional, so a refusal must leave no target. 0
        // could not be the marker, since adjusting to 0 is valid.
        QCOMPARE(check.target, target == -99.0 ? std::nullopt : std::optional<double>(target));
    }

    void dialogTexts() {
        InventoryItem i = inventory_rules_test_detail::item("CU", "Cobre", 12);
        QCOMPARE(currentStockLine(i), QStringLiteral("Estoque atual de Cobre: 12,00 KG"));
        QCOMPARE(targetFieldLabel(InventoryAction::adjust), QStringLiteral("Novo estoque (0 ou maior)"));
        QCOMPARE(targetFieldLabel(InventoryAction::add), QStringLiteral("Quantidade"));
        // Adjusting starts from the present balance, as the field holds the new stock. A removal
        // starts empty, as its field holds a change and a prefilled 12 would mean taking
        // everything.
        QCOMPARE(targetFieldInitialText(InventoryAction::adjust, 12), QStringLiteral("12,00"));
        QCOMPARE(targetFieldInitialText(InventoryAction::remove, 12), QString());
        QCOMPARE(firstWarningText("Cobre"),
                 QStringLiteral("Você está prestes a alterar o estoque de Cobre."));
        QCOMPARE(secondWarningText(0, "KG"), QStringLiteral("Novo saldo após a operação: 0,00 KG."));
        QCOMPARE(inventoryWarningTitle(InventoryAction::adjust), QStringLiteral("Confirmar ajuste"));
        QCOMPARE(inventoryWarningTitle(InventoryAction::zero), QStringLiteral("Zerar estoque"));
        QVERIFY(inventoryActionIsDestructive(InventoryAction::zero));
        QVERIFY(inventoryActionIsDestructive(InventoryAction::remove));
        QVERIFY(!inventoryActionIsDestructive(InventoryAction::add));
        QVERIFY(!inventoryActionIsDestructive(InventoryAction::adjust));
    }

    void codeCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "AL-01" << true;
        QTest::newRow("other case and blank") << "al-01 " << true;
        QTest::newRow("blanks around") << "  Al-01" << true;
        QTest::newRow("other code") << "AL-02" << false;
        QTest::newRow("empty") << "" << false;
    }
    void codeCheck() {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(materialCodeMatches(typed, QStringLiteral("AL-01")), matches);
    }

    void actionsBar() {
        // Each action is flattened to its label plus + or - for its enabled state, so one list
        // comparison covers wording, order and state together.
        const auto labels = [](const QList<InventoryBarActionDef>& defs) {
            QStringList out;
            for (const auto& d : defs) out << d.label + (d.enabled ? "+" : "-");
            return out;
        };
        const auto all = [](InventoryBarAction) { return true; };
        // With no materials, production, the physical count and the transfer are off, while both
        // histories stay on. The first two need one material; the transfer needs two, as its
        // source and target differ.
        QCOMPARE(labels(definicoesAcoesEstoque(0, all)),
                 (QStringList{"Produção (desmanche)-", "Histórico produção+",
                              "Zerar estoque geral (em desenvolvimento)+", "Inventario fisico-",
                              "Historico inventarios+", "Transferir material-"}));
        QCOMPARE(labels(definicoesAcoesEstoque(1, all)),
                 (QStringList{"Produção (desmanche)+", "Histórico produção+",
                              "Zerar estoque geral (em desenvolvimento)+", "Inventario fisico+",
                              "Historico inventarios+", "Transferir material-"}));
        QCOMPARE(labels(definicoesAcoesEstoque(2, all)).last(), QStringLiteral("Transferir material+"));
        // Operations no screen provides yet stay disabled; the in-development message does not.
        const auto none = [](InventoryBarAction) { return false; };
        QCOMPARE(labels(definicoesAcoesEstoque(3, none)),
                 (QStringList{"Produção (desmanche)-", "Histórico produção-",
                              "Zerar estoque geral (em desenvolvimento)+", "Inventario fisico-",
                              "Historico inventarios-", "Transferir material-"}));
    }
};

// The class is declared in a .cpp, so the moc output included after this line has to supply its
// meta-object; without it the class would not link.
VK_TEST_CLASS(InventoryRulesTest)
#include "test_inventory_rules.moc"
