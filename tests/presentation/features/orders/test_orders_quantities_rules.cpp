/*
 * Checks how two server replies, one with materials and one with totals, become a quantities
 * summary, and how the screen then sorts, filters, dates and words it. Replies are written as
 * short JSON texts and parsed, so the cases cover the mixed keys and number formats a reply may
 * hold. Unreadable quantities get special care: they stay in the list but out of the sum, and a
 * note has to say so. Period rules receive the current time as an argument, and the slots share no
 * state.
 */
#include "presentation/features/orders/utils/orders_quantities_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace oq = orders_quantities;

namespace test_orders_quantities_detail {

// Turns single quotes into double ones so that JSON can be written in a C++ literal without
// escapes. The swap touches every apostrophe, so no value in these texts may contain one. The
// input is copied into a QByteArray first, which leaves the caller's text unchanged.
JsonObject obj(const char* json) {
    return JsonObject::parse(QByteArray(json).replace('\'', '"'));
}

}  // namespace test_orders_quantities_detail

class OrdersQuantitiesRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rowsAndWeight() {
        namespace t = test_orders_quantities_detail;
        // Six entries give four rows. The one with a blank material and the bare 7 are skipped
        // without counting as unreadable, since there is no material to list them under. Names are
        // trimmed, and quantity or quantidade may be a number or Brazilian text.
        const oq::QuantitiesSummary s = oq::parseQuantities(
            t::obj("{'data':[{'material':' Cobre ','quantity':4.5},{'name':'Ferro','quantidade':'12,5'},"
                   "{'material':'Latão','quantity':'1.234,5'},{'material':'  ','quantity':3},"
                   "{'material':'Inox','quantity':10.5},7],'totalWeight':0,'matchedOrders':'3'}"),
            t::obj("{'order_count':5.9,'total_compras':'100,5','total_vendas':20,'lucro_aproximado':'x'}"),
            oq::FilteredQuantityMode::purchase);
        // Rows come out largest first, not in the order of the reply.
        QCOMPARE(s.rows,
                 (QList<oq::MaterialQuantityRow>{
                     {"Latão", 1234.5, {}}, {"Ferro", 12.5, {}}, {"Inox", 10.5, {}}, {"Cobre", 4.5, {}}}));
        // A server total of 0 is taken as not given, so the rows are added up: 1234.5 + 12.5 +
        // 10.5 + 4.5 = 1262.
        QCOMPARE(s.totalWeight, 1262.0);
        QCOMPARE(s.unreadableRows, 0);
        QCOMPARE(oq::unreadableNote(s), QString());
        // The mode picks the field: purchases read total_compras, here the text "100,5", and leave
        // total_vendas aside.
        QCOMPARE(s.totalValue, 100.5);
        // A profit written as text falls back to sales minus purchases.
        QCOMPARE(s.profit, 20 - 100.5);
        // A count with a fraction is cut, not rounded: 5.9 gives 5.
        QCOMPARE(s.orderCount, qint64(5));
        QCOMPARE(s.matchedOrders, qint64(3));
    }

    // Quantities as the server may write them: pt_BR with a thousands point, plain, zero, and
    // forms nobody can read, which stay listed as unreadable instead of vanishing from the period.
    void quantityTexts_data() {
        // The column holds a raw piece of JSON, with its own quotes when it is text. That is how
        // the same table can carry text, numbers, null and true.
        QTest::addColumn<QByteArray>("quantity");
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rows");
        QTest::newRow("thousands point")
            << QByteArray("'1.120,5'") << 1120.5 << QStringLiteral("1.120,50 kg") << 1;
        QTest::newRow("several groups")
            << QByteArray("'12.345.678,25'") << 12345678.25 << QStringLiteral("12.345.678,25 kg") << 1;
        QTest::newRow("decimal comma") << QByteArray("'12,5'") << 12.5 << QStringLiteral("12,50 kg") << 1;
        // Compare with "1.500" below: both are digits, a point and three digits. A group of
        // thousands cannot begin with 0, so "0.500" is half a kilo while "1.500" is one and a half
        // thousand.
        QTest::newRow("plain point") << QByteArray("'0.500'") << 0.5 << QStringLiteral("0,50 kg") << 1;
        QTest::newRow("grouped, no decimals")
            << QByteArray("'1.500'") << 1500.0 << QStringLiteral("1.500,00 kg") << 1;
        QTest::newRow("number") << QByteArray("1120.5") << 1120.5 << QStringLiteral("1.120,50 kg") << 1;
        // Zero and negative values can be read, so they are dropped as nothing to show; they must
        // not be mistaken for unreadable ones.
        QTest::newRow("written zero is dropped") << QByteArray("'0,00'") << 0.0 << QString() << 0;
        QTest::newRow("negative is dropped") << QByteArray("-3") << 0.0 << QString() << 0;
        QTest::newRow("words") << QByteArray("'abc'") << 0.0
                               << QStringLiteral("Quantidade ilegível (\"abc\")") << 1;
        QTest::newRow("unit glued") << QByteArray("'12kg'") << 0.0
                                    << QStringLiteral("Quantidade ilegível (\"12kg\")") << 1;
        // With no text to quote, the message leaves out the brackets. Null is treated the same
        // way, while true is quoted as written.
        QTest::newRow("empty text") << QByteArray("''") << 0.0 << QStringLiteral("Quantidade ilegível") << 1;
        QTest::newRow("null") << QByteArray("null") << 0.0 << QStringLiteral("Quantidade ilegível") << 1;
        QTest::newRow("boolean") << QByteArray("true") << 0.0
                                 << QStringLiteral("Quantidade ilegível (\"true\")") << 1;
    }
    void quantityTexts() {
        namespace t = test_orders_quantities_detail;
        QFETCH(QByteArray, quantity);
        QFETCH(double, kg);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        const QByteArray data =
            "{'data':[{'material':'Cobre','quantity':10},{'material':'Alumínio','quantity':" + quantity +
            "}]}";
        const oq::QuantitiesSummary s =
            oq::parseQuantities(t::obj(data.constData()), t::obj("{}"), oq::FilteredQuantityMode::purchase);
        // Cobre with 10 is the fixed companion row, so there is one row more than the case
        // expects, and the total is 10 plus the kilos read.
        QCOMPARE(s.rows.size(), 1 + rows);
        // Unreadable cases are recognised by their expected message, so the table needs no
        // separate column for them.
        const bool unreadable = shown.startsWith(QStringLiteral("Quantidade ilegível"));
        QCOMPARE(s.unreadableRows, unreadable ? 1 : 0);
        QCOMPARE(s.totalWeight, 10 + kg);
        // A dropped quantity leaves only Cobre, so there is no second row to look at.
        if (rows == 0) return;
        // The place of the row depends on its size against Cobre's 10: 12.5 comes first, 0.5 comes
        // second.
        const oq::MaterialQuantityRow& aluminio =
            s.rows.at(s.rows.first().material == QStringLiteral("Alumínio") ? 0 : 1);
        QCOMPARE(aluminio.material, QStringLiteral("Alumínio"));
        QCOMPARE(aluminio.quantity, kg);
        QCOMPARE(aluminio.unreadable.has_value(), unreadable);
        QCOMPARE(oq::rowQuantityText(aluminio), shown);
        // An unreadable row comes after the read ones, and the total made of the rows says so.
        if (unreadable) {
            QCOMPARE(s.rows.last().material, QStringLiteral("Alumínio"));
            QCOMPARE(oq::unreadableNote(s), QStringLiteral("Sem contar 1 material de quantidade ilegível."));
        } else {
            QCOMPARE(oq::unreadableNote(s), QString());
        }
    }

    void unreadableNoteOnlyUnderARowTotal() {
        namespace t = test_orders_quantities_detail;
        // The %1 sits just before the closing brace, so the same rows can be used with and without
        // a server total.
        const char* rows =
            "{'data':[{'material':'A','quantity':'x'},{'material':'B','quantidade':'?'},"
            "{'material':'C','quantity':'2,5'}]%1}";
        // The pointer from constData() belongs to a temporary that lives until the end of this
        // whole statement. That is long enough, because obj copies the bytes; keeping the pointer
        // in a variable would leave it dangling.
        const oq::QuantitiesSummary semTotal =
            oq::parseQuantities(t::obj(QString::fromLatin1(rows).arg(QString()).toLatin1().constData()),
                                t::obj("{}"), oq::FilteredQuantityMode::sale);
        QCOMPARE(semTotal.unreadableRows, 2);
        // Only C can be read, so the sum is its 2.5 and the note tells the user that two materials
        // are left out of it.
        QCOMPARE(semTotal.totalWeight, 2.5);
        QCOMPARE(oq::unreadableNote(semTotal),
                 QStringLiteral("Sem contar 2 materiais de quantidade ilegível."));
        // The server's own total counts them: nothing to add under it.
        const oq::QuantitiesSummary comTotal =
            oq::parseQuantities(t::obj(QString::fromLatin1(rows)
                                           .arg(QStringLiteral(",'totalWeight':'1.302,5'"))
                                           .toLatin1()
                                           .constData()),
                                t::obj("{}"), oq::FilteredQuantityMode::sale);
        QCOMPARE(comTotal.totalWeight, 1302.5);
        // The rows still include the two unreadable ones; only the note goes away when the total
        // does not come from the rows.
        QCOMPARE(comTotal.rows.size(), 3);
        QCOMPARE(oq::unreadableNote(comTotal), QString());
    }

    void summaryFallbacks() {
        namespace t = test_orders_quantities_detail;
        // With no total_vendas, a sale takes total_geral, 80, and not the total_compras of 10. The
        // weight comes from the server's text because there are no rows to add, and orderCount is
        // accepted as another spelling of order_count.
        const oq::QuantitiesSummary sale = oq::parseQuantities(
            t::obj("{'data':[],'totalWeight':'15,25'}"),
            t::obj("{'orderCount':'4','total_geral':80,'total_compras':10,'lucro_aproximado':12.5}"),
            oq::FilteredQuantityMode::sale);
        QCOMPARE(sale.totalWeight, 15.25);
        QCOMPARE(sale.totalValue, 80.0);
        // A profit given as a number is used as it is; working it out from the totals would give
        // 80 - 10 = 70.
        QCOMPARE(sale.profit, 12.5);
        QCOMPARE(sale.orderCount, qint64(4));
        QCOMPARE(oq::statusMode(oq::FilteredQuantityMode::sale), QStringLiteral("sale"));
        QCOMPARE(oq::statusMode(oq::FilteredQuantityMode::purchase), QStringLiteral("purchase"));
    }

    void malformedDataGivesZeros() {
        namespace t = test_orders_quantities_detail;
        const oq::QuantitiesSummary s = oq::parseQuantities(t::obj("{'data':{'x':1},'totalWeight':9}"),
                                                            t::obj("{'order_count':3,'total_compras':10}"),
                                                            oq::FilteredQuantityMode::purchase);
        // When data is there but is not a list, the whole reply is given up: the weight of 9, the
        // 3 orders and the value of 10 are ignored too, so no half-filled summary is shown.
        QCOMPARE(s, oq::QuantitiesSummary{});
        // A missing "data" is an empty list.
        QCOMPARE(
            oq::parseQuantities(t::obj("{}"), t::obj("{}"), oq::FilteredQuantityMode::purchase).rows.size(),
            0);
    }

    void rangeAndUser() {
        const QDateTime a(QDate(2026, 1, 10), QTime(0, 0));
        const QDateTime b(QDate(2026, 1, 1), QTime(0, 0));
        // Both orders of the arguments give the earlier date first, so a caller may pass the two
        // ends as they come.
        QCOMPARE(oq::orderedRange(a, b), std::make_pair(b, a));
        QCOMPARE(oq::orderedRange(b, a), std::make_pair(b, a));
        QCOMPARE(oq::userFilter(true, QStringLiteral("joao")),
                 std::optional<QString>(QStringLiteral("joao")));
        // The switch decides, not the name: when it is off, there is no user filter even though a
        // login is given.
        QCOMPARE(oq::userFilter(false, QStringLiteral("joao")), std::optional<QString>());
    }
    void quickPeriods_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const int today = int(oq::QuickPeriod::today);
        const int week = int(oq::QuickPeriod::week);
        const int month = int(oq::QuickPeriod::month);
        // 12 January 2026 is a Monday, 18 January the Sunday after it.
        QTest::newRow("today") << QDate(2026, 1, 15) << today << QDate(2026, 1, 15) << QDate(2026, 1, 15);
        QTest::newRow("week on a Monday")
            << QDate(2026, 1, 12) << week << QDate(2026, 1, 12) << QDate(2026, 1, 18);
        // Weeks run from Monday to Sunday, so a Sunday closes the week begun on the 12th. Counting
        // from Sunday would give the 18th to the 24th.
        QTest::newRow("week on a Sunday")
            << QDate(2026, 1, 18) << week << QDate(2026, 1, 12) << QDate(2026, 1, 18);
        // 31 December 2025 is a Wednesday: two days back to the 29th, four ahead to 4 January,
        // across both month and year.
        QTest::newRow("week over the new year")
            << QDate(2025, 12, 31) << week << QDate(2025, 12, 29) << QDate(2026, 1, 4);
        QTest::newRow("December") << QDate(2025, 12, 31) << month << QDate(2025, 12, 1)
                                  << QDate(2025, 12, 31);
        QTest::newRow("leap February")
            << QDate(2024, 2, 29) << month << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("February") << QDate(2025, 2, 10) << month << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    }
    void quickPeriods() {
        QFETCH(QDate, today);
        QFETCH(int, period);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // An odd time of day shows that the range comes from the date alone: it has to start at
        // 00:00 and end at 23:59:59.999 whatever the hour.
        const QDateTime now(today, QTime(15, 42, 7));
        const auto range = oq::quickPeriodRange(oq::QuickPeriod(period), now);
        QCOMPARE(range.first, QDateTime(first, QTime(0, 0)));
        QCOMPARE(range.second, QDateTime(last, QTime(23, 59, 59, 999)));
        // The way back: the bounds just built, with the same now, must give the period they came
        // from. Changing the last millisecond in only one of the two functions would break this.
        QCOMPARE(oq::matchingQuickPeriod(range.first, range.second, now),
                 std::optional(oq::QuickPeriod(period)));
    }

    void pickedPeriods() {
        // Whole minutes; an end before the start is swapped, not refused.
        const auto range =
            oq::pickedRange(QDate(2026, 1, 20), QTime(18, 30, 45), QDate(2026, 1, 10), QTime(23, 59, 59));
        // Each time stays with its own date when the ends change places: the 10th keeps 23:59 and
        // the 20th keeps 18:30. Seconds are cut, so 18:30:45 does not become 18:31.
        QCOMPARE(range.first, QDateTime(QDate(2026, 1, 10), QTime(23, 59)));
        QCOMPARE(range.second, QDateTime(QDate(2026, 1, 20), QTime(18, 30)));
        // A range that fits no quick period gives an empty optional, not the nearest one.
        QCOMPARE(
            oq::matchingQuickPeriod(range.first, range.second, QDateTime(QDate(2026, 1, 15), QTime(9, 0))),
            std::optional<oq::QuickPeriod>());
    }

    void filteredAndSorted_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("quantity, largest first")
            << "" << int(oq::SortMode::byQuantityDesc)
            << QStringList{"cobre", "Ferro", "Alumínio", "Cobre", "Ébano"};
        QTest::newRow("quantity, smallest first")
            << "" << int(oq::SortMode::byQuantityAsc)
            << QStringList{"Ébano", "Cobre", "Alumínio", "Ferro", "cobre"};
        // Case does not part names; accented initials come after the plain alphabet.
        QTest::newRow("names A-Z") << "" << int(oq::SortMode::byNameAsc)
                                   << QStringList{"Alumínio", "cobre", "Cobre", "Ferro", "Ébano"};
        // Not the A-Z list reversed: cobre and Cobre are equal apart from case, and cobre, with 50
        // and listed first, stays ahead in both directions.
        QTest::newRow("names Z-A") << "" << int(oq::SortMode::byNameDesc)
                                   << QStringList{"Ébano", "Ferro", "cobre", "Cobre", "Alumínio"};
        // A search of spaces only counts as no search, so every row is kept.
        QTest::newRow("blank search") << "   " << int(oq::SortMode::byQuantityDesc)
                                      << QStringList{"cobre", "Ferro", "Alumínio", "Cobre", "Ébano"};
        // The term is trimmed and matched in any case inside the name, so " COB " finds both
        // spellings.
        QTest::newRow("search any case")
            << " COB " << int(oq::SortMode::byNameAsc) << QStringList{"cobre", "Cobre"};
        QTest::newRow("search without match")
            << "prata" << int(oq::SortMode::byQuantityDesc) << QStringList{};
    }
    void filteredAndSorted() {
        QFETCH(QString, search);
        QFETCH(int, mode);
        QFETCH(QStringList, names);
        // Already sorted largest first, with two names that differ only in case and one with an
        // accented initial, so that each sort order has something to decide.
        const QList<oq::MaterialQuantityRow> rows{
            {"cobre", 50}, {"Ferro", 40}, {"Alumínio", 30}, {"Cobre", 20}, {"Ébano", 10}};
        QStringList got;
        for (const auto& r : oq::filteredRows(rows, search, oq::SortMode(mode))) got << r.material;
        QCOMPARE(got, names);
    }

    void sortTexts() {
        QCOMPARE(oq::toggledSort(oq::SortMode::byQuantityDesc), oq::SortMode::byNameAsc);
        QCOMPARE(oq::toggledSort(oq::SortMode::byNameAsc), oq::SortMode::byQuantityDesc);
        // The toggle swaps between names and quantity and does not walk through all four orders:
        // Z-A goes to the largest quantity first, not back to A-Z.
        QCOMPARE(oq::toggledSort(oq::SortMode::byNameDesc), oq::SortMode::byQuantityDesc);
        QCOMPARE(oq::toggledSort(oq::SortMode::byQuantityAsc), oq::SortMode::byQuantityDesc);
        QCOMPARE(oq::sortToggleText(oq::SortMode::byQuantityDesc), QStringLiteral("Ordenar A-Z"));
        QCOMPARE(oq::sortToggleText(oq::SortMode::byQuantityAsc), QStringLiteral("Ordenar A-Z"));
        QCOMPARE(oq::sortToggleText(oq::SortMode::byNameDesc), QStringLiteral("Ordenar por quantidade"));
        QCOMPARE(oq::sortLabel(oq::SortMode::byQuantityDesc), QStringLiteral("Classificar: Estoque maior"));
        QCOMPARE(oq::sortLabel(oq::SortMode::byQuantityAsc), QStringLiteral("Classificar: Estoque menor"));
        QCOMPARE(oq::sortLabel(oq::SortMode::byNameAsc), QStringLiteral("Classificar: Nome A-Z"));
        QCOMPARE(oq::sortLabel(oq::SortMode::byNameDesc), QStringLiteral("Classificar: Nome Z-A"));
        QCOMPARE(oq::sortEntryText(oq::SortMode::byNameDesc), QStringLiteral("Nome do material Z-A"));
    }

    void screenTexts() {
        QCOMPARE(oq::screenTitle(oq::FilteredQuantityMode::purchase),
                 QStringLiteral("Quantidade de compras por período"));
        QCOMPARE(oq::screenTitle(oq::FilteredQuantityMode::sale),
                 QStringLiteral("Quantidade de vendas por período"));
        // Seconds are cut from the text, so an end of day at 23:59:59.999 reads 23:59 and does not
        // round into the next day.
        QCOMPARE(oq::periodText(QDateTime(QDate(2026, 1, 5), QTime(7, 3)),
                                QDateTime(QDate(2026, 1, 11), QTime(23, 59, 59, 999))),
                 QStringLiteral("05/01/2026 07:03 -> 11/01/2026 23:59"));
        // The weight has a thousands point, a decimal comma and two decimals, and a zero is
        // written out as 0,00 instead of being left blank.
        QCOMPARE(oq::weightText(oq::FilteredQuantityMode::purchase, 1234.5),
                 QStringLiteral("Comprado: 1.234,50 kg"));
        QCOMPARE(oq::weightText(oq::FilteredQuantityMode::sale, 0), QStringLiteral("Vendido: 0,00 kg"));
        // The first number is the orders with matching items and the second the materials listed;
        // both are ints, so swapping them would compile without a complaint.
        QCOMPARE(oq::matchedText(3, 5), QStringLiteral("Com itens de compra: 3  •  Materiais: 5"));
        QCOMPARE(oq::valueTitle(oq::FilteredQuantityMode::sale), QStringLiteral("Valor total de vendas"));
        // The search term is trimmed before it is quoted, so the message shows "prata" without the
        // spaces typed around it.
        QCOMPARE(oq::emptyListText(true, QStringLiteral("  prata ")),
                 QStringLiteral("Nenhum material encontrado para \"prata\"."));
        QCOMPARE(oq::emptyListText(false, QString()),
                 QStringLiteral("Sem materiais comprados nesse período."));
    }
};

VK_TEST_CLASS(OrdersQuantitiesRulesTest)
#include "test_orders_quantities_rules.moc"
