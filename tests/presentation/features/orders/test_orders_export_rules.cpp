/*
 * Checks the rules behind exporting orders: how item fields are read and summed per material, how
 * marked orders are looked up, sorted and turned into PDF entries, and which Portuguese texts the
 * user sees. The later slots build whole PDF documents and search the text taken back out of them,
 * so they cover wording, totals and order of sections but not layout. The last slots read NF-e
 * answers given as maps. Small builders make the items, orders and entries from short literals,
 * and the slots share no state, so they can run in any order.
 */
#include "presentation/features/orders/utils/orders_export_rules.h"
#include "presentation/features/orders/utils/orders_nfe_dev_rules.h"
#include "services/fiscal_export/marked_orders_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace vk;

namespace test_orders_export_rules_detail {

// Fixtures are written with single quotes, so the JSON needs no escapes inside a C++ literal. Each
// single quote is turned into a double one before parsing, so a fixture value cannot hold an
// apostrophe.
JsonObject item(const char* json) {
    return JsonObject::parse(QByteArray(json).replace('\'', '"'));
}

// Same quoting as item(), but the result is the QVariantMap that the snapshot and NF-e functions
// take. Text that is not a JSON object ends up as an empty map, so a mistyped fixture shows as
// missing keys and not as a parse error.
QVariantMap map(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).toVariant().toMap();
}

// The client name is derived from the number, and the timestamp stays unset unless given, which is
// what the cases about undated orders rely on.
OrderSummary order(const QString& number, const QString& type, std::optional<QDateTime> ts = std::nullopt,
                   double total = 0) {
    OrderSummary o;
    o.orderNumber = number;
    o.transactionType = type;
    o.timestamp = ts;
    o.total = total;
    o.clientName = QStringLiteral("Cliente ") + number;
    return o;
}

// Reduces a list to its order numbers, so one comparison checks membership, count and order
// together.
QStringList numbers(const QList<OrderSummary>& list) {
    QStringList out;
    for (const auto& o : list) out << o.orderNumber;
    return out;
}

// The order total is fixed at 100 whatever the items add up to. That keeps order totals and item
// totals apart in the PDF: two purchases give R$ 200,00 in the order counts, while their items may
// add up to R$ 32,00.
MarkedOrderPdfEntry entry(const QString& number, const QString& label, QList<JsonObject> items,
                          std::optional<QDateTime> ts = std::nullopt) {
    MarkedOrderPdfEntry e;
    e.orderNumber = number;
    e.counterpartName = QStringLiteral("Sucatas Ávila ") + number;
    e.total = 100;
    e.typeLabel = label;
    e.timestamp = ts;
    e.items = std::move(items);
    return e;
}

// The text with runs of blanks made one, so table columns read as words.
QString squeezed(const QByteArray& pdf) {
    // simplified() also trims both ends and turns line breaks into single blanks, so text from
    // neighbouring lines or cells can be matched as one phrase.
    return test::pdfText(pdf).simplified();
}

}  // namespace test_orders_export_rules_detail

// QtTest pairs a slot named x_data with the slot x and runs x once per row, so the two must keep
// matching names, and the column names must match those fetched in x.
class OrdersExportRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Outer blanks go first, then a single ".0" is dropped, and only when digits alone stand
    // before it. So "  77.0 " becomes "77", while "12.00", "A12.0" and ".0" stay as they are.
    void normalizeMarkedNumber_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << "123"
                               << "123";
        QTest::newRow("decimal zero") << "123.0"
                                      << "123";
        QTest::newRow("blanks") << "  77.0 "
                                << "77";
        QTest::newRow("other decimal") << "12.5"
                                       << "12.5";
        QTest::newRow("two zeros") << "12.00"
                                   << "12.00";
        QTest::newRow("letters") << "A12.0"
                                 << "A12.0";
        QTest::newRow("only zero part") << ".0"
                                        << ".0";
        QTest::newRow("empty") << "   "
                               << "";
    }
    void normalizeMarkedNumber() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(orders_export::normalizeMarkedOrderNumber(in), out);
    }

    void itemReaders() {
        namespace t = test_orders_export_rules_detail;
        // The quantity is text with a decimal comma, the price sits under a Portuguese key, and
        // the name has blanks around it. The readers have to cope with all three in one item.
        const JsonObject a = t::item("{'material':'  Cobre ','quantity':'2,5','valor_unitario':'10'}");
        QCOMPARE(resolveMarkedPdfMaterialName(a), QStringLiteral("Cobre"));
        QCOMPARE(resolveMarkedPdfQuantity(a), 2.5);
        QCOMPARE(resolveMarkedPdfUnitPrice(a), 10.0);
        // The item has no total of its own, so the line total is worked out: 2.5 × 10 = 25.
        QCOMPARE(resolveMarkedPdfLineTotal(a), 25.0);
        // Once "total" is there, "line_total" is not read: 0 falls back to quantity × price.
        QCOMPARE(resolveMarkedPdfLineTotal(t::item("{'total':0,'line_total':30,'quantidade':3,'preco':2}")),
                 6.0);
        // A present but unreadable price is 0; later keys are not tried.
        QCOMPARE(resolveMarkedPdfUnitPrice(t::item("{'unitPrice':'x','preco':5}")), 0.0);
        // Names behave differently from prices: a blank "name" counts as absent, and the next
        // known key is tried.
        QCOMPARE(resolveMarkedPdfMaterialName(t::item("{'name':' ','nome_material':'Latão'}")),
                 QStringLiteral("Latão"));
        QCOMPARE(resolveMarkedPdfMaterialName(t::item("{'quantity':1}")), QString());
        // A null value also counts as absent, so the quantity comes from "quantidade", and its
        // text "4" is read as a number.
        QCOMPARE(resolveMarkedPdfQuantity(t::item("{'quantity':null,'quantidade':'4'}")), 4.0);
    }

    // Rows are keyed by the exact material name. Cobre collects 2.5 kg at 10 each (25) and 0.5 kg
    // with a total of 5, which makes 3.0 kg and 30. Ferro is left out because its quantity is 0,
    // even though it has a total of 99, and the item without a name is left out too.
    void aggregation() {
        namespace t = test_orders_export_rules_detail;
        const QList<JsonObject> items{
            t::item("{'material':'cobre','quantity':1,'total':10}"),
            t::item("{'material':'Cobre','quantity':'2,5','valor_unitario':'10'}"),
            t::item("{'material':'Alumínio','quantidade':3,'preco':2}"),
            t::item("{'material':'Cobre','quantity':0.5,'total':5}"),
            t::item("{'material':'Ferro','quantity':0,'total':99}"),
            t::item("{'quantity':4,'total':8}"),
        };
        const QList<MaterialAggregate> rows = aggregateMaterialsByName(items);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), (MaterialAggregate{QStringLiteral("Alumínio"), 3.0, 6.0}));
        // Cobre and cobre are two rows, next to each other.
        QCOMPARE(rows.at(1).name.toLower(), QStringLiteral("cobre"));
        QCOMPARE(rows.at(2).name.toLower(), QStringLiteral("cobre"));
        // Which of the two spellings comes first is left open here, so the row is picked by its
        // name and not by its position.
        const MaterialAggregate upper = rows.at(1).name == u"Cobre" ? rows.at(1) : rows.at(2);
        QCOMPARE(upper, (MaterialAggregate{QStringLiteral("Cobre"), 3.0, 30.0}));
        // Weights are 3 + 1 + 3 = 7 and amounts are 6 + 10 + 30 = 46. The skipped Ferro and the
        // nameless item add nothing to either sum.
        QCOMPARE(materialSummaryTotals(rows), (MaterialSummaryTotals{7.0, 46.0}));
        QCOMPARE(aggregateMaterialsByName(QList<JsonObject>{}).size(), 0);
        // Read where the orders hold them, the same items give the same rows.
        MarkedOrderPdfEntry first;
        // The split falls between the two Cobre items, 2.5 kg in the first order and 0.5 kg in the
        // second, so equal rows prove that sums run across orders. The entry without items in
        // between must change nothing.
        first.items = items.mid(0, 3);
        MarkedOrderPdfEntry second;
        second.items = items.mid(3);
        QCOMPARE(aggregateMaterialsByName(QList<MarkedOrderPdfEntry>{first, MarkedOrderPdfEntry{}, second}),
                 rows);
    }

    // The rows fit one second for every 120 orders, rounded up, with at least 1 and at most 600.
    // For example 7080 / 120 is exactly 59, one order more gives 60, and 7201 gives 61. The text
    // switches to minutes at 60 seconds and rounds up as well, so 61 seconds read as "2 min".
    void estimate_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << 1 << "1 s";
        QTest::newRow("201") << qint64(201) << 2 << "2 s";
        QTest::newRow("7080") << qint64(7080) << 59 << "59 s";
        QTest::newRow("7081") << qint64(7081) << 60 << "1 min";
        QTest::newRow("7201") << qint64(7201) << 61 << "2 min";
        QTest::newRow("capped") << qint64(100000) << 600 << "10 min";
    }
    void estimate() {
        QFETCH(qint64, count);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(orders_export::filteredExportEstimateSeconds(count), seconds);
        // The text is checked against the seconds of the row, not against the result of the call
        // above, so the two functions are tested independently.
        QCOMPARE(orders_export::estimateText(seconds), text);
    }

    void questionsAndCounts() {
        // A first argument of 0 falls back to the second one. Otherwise the first wins, even when
        // the second is smaller, as with 250 and 30.
        QCOMPARE(orders_export::expectedFilteredCount(0, 7), qint64(7));
        QCOMPARE(orders_export::expectedFilteredCount(250, 30), qint64(250));
        // The delay in the question is the estimate for the same count: 201 orders round up to 2
        // seconds.
        QCOMPARE(
            orders_export::filteredExportQuestion(201),
            QStringLiteral("Há aproximadamente 201 pedidos no período filtrado.\n\nA geração do PDF pode "
                           "demorar até cerca de 2 s. Deseja continuar?"));
        QCOMPARE(orders_export::markedExportQuestion(51),
                 QStringLiteral(
                     "Você marcou 51 pedidos. A geração do PDF detalhado pode demorar. Deseja continuar?"));
        // No unreadable orders means an empty text, not a sentence that speaks of 0 orders.
        QCOMPARE(orders_export::unreadableOrdersMessage(0), QString());
        QCOMPARE(orders_export::unreadableOrdersMessage(2),
                 QStringLiteral("2 pedido(s) não puderam ser lidos e ficaram fora do PDF."));
    }

    void summaryLinesAndNames() {
        // Amounts are expected in Brazilian form, with a dot for thousands and a comma for
        // decimals, and the lines have a fixed order that the index checks below depend on.
        orders_export::FilteredSummary s;
        s.orders = 3;
        s.totalWeight = 1234.5;
        s.purchasesTotal = 10;
        s.salesTotal = 2500.75;
        QCOMPARE(orders_export::filteredSummaryLines(s),
                 (QStringList{"Pedidos: 3", "Peso total: 1.234,50 KG",
                              "Valor total investido (compras): R$ 10,00", "Total vendido: R$ 2.500,75"}));
        // Restricted mode replaces the purchase amount with a notice but keeps the line in its
        // place, so the purchases are still found at index 2.
        s.restricted = true;
        s.totalWeight = 0;
        const QStringList restricted = orders_export::filteredSummaryLines(s);
        QCOMPARE(restricted.at(1), QStringLiteral("Peso total: 0,00 KG"));
        QCOMPARE(restricted.at(2), QStringLiteral("Valor total investido (compras): oculto (modo restrito)"));
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        const QDateTime end(QDate(2026, 1, 31), QTime(23, 59, 59));
        // Both file names stop at the minute: 14:05:09 becomes 1405. Two exports of marked orders
        // within one minute therefore get the same name.
        QCOMPARE(orders_export::markedPdfFileName(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 9))),
                 QStringLiteral("pedidos_marcados_20260203_1405.pdf"));
        QCOMPARE(orders_export::filteredPdfFileName(start, end),
                 QStringLiteral("pedidos_20260101_0000_20260131_2359.pdf"));
        // The label shows dates only, although the range carries times of day.
        QCOMPARE(orders_export::filteredPeriodLabel(start, end), QStringLiteral("01/01/2026 a 31/01/2026"));
    }

    void typeLabels() {
        QCOMPARE(orders_export::markedOrderTypeLabel(QStringLiteral("entrada")), QStringLiteral("Compra"));
        QCOMPARE(orders_export::markedOrderTypeLabel(QStringLiteral("Venda")), QStringLiteral("Venda"));
        // When the type holds both words, purchase wins over sale.
        QCOMPARE(orders_export::markedOrderTypeLabel(QStringLiteral("compra/venda")),
                 QStringLiteral("Compra"));
        // An unknown type and an absent one share the label "-", which the PDF later places in its
        // group of other orders.
        QCOMPARE(orders_export::markedOrderTypeLabel(QStringLiteral("devolucao")), QStringLiteral("-"));
        QCOMPARE(orders_export::markedOrderTypeLabel(std::nullopt), QStringLiteral("-"));
    }

    void snapshots() {
        namespace t = test_orders_export_rules_detail;
        // Without a snapshot, or with a "header" that is not a map, there is no order at all, and
        // the result is an empty optional.
        QVERIFY(!orders_export::orderSummaryFromSnapshot(std::nullopt, QStringLiteral("1")));
        QVERIFY(!orders_export::orderSummaryFromSnapshot(t::map("{'header':'x'}"), QStringLiteral("1")));
        const auto a = orders_export::orderSummaryFromSnapshot(
            t::map("{'header':{'nome_cliente':'Zé','valor_total':'12.5','data_hora':'2026-01-15 10:20:00',"
                   "'tipo':'venda'}}"),
            QStringLiteral(" 9.0 "));
        // QVERIFY leaves the slot when it fails, so the lines below never read through an empty
        // optional.
        QVERIFY(a);
        // The number comes from the second argument, not from the header, and is normalized on the
        // way: " 9.0 " becomes "9".
        QCOMPARE(a->orderNumber, QStringLiteral("9"));
        QCOMPARE(a->clientName, QStringLiteral("Zé"));
        QCOMPARE(a->total, 12.5);
        QCOMPARE(a->timestamp, QDateTime(QDate(2026, 1, 15), QTime(10, 20)));
        QCOMPARE(a->transactionType, QStringLiteral("venda"));
        // A header map is enough to get an order. An unreadable total becomes 0, a missing name
        // stays empty, and the timestamp and type stay unset, so an incomplete snapshot does not
        // drop the order.
        const auto b = orders_export::orderSummaryFromSnapshot(t::map("{'header':{'total':'abc'}}"), "5");
        QVERIFY(b);
        QCOMPARE(b->total, 0.0);
        QCOMPARE(b->clientName, QString());
        QVERIFY(!b->timestamp);
        QVERIFY(!b->transactionType);
    }

    void lookupAndSort() {
        namespace t = test_orders_export_rules_detail;
        const QDateTime day(QDate(2026, 1, 15), QTime(9, 0));
        // Order 1 is in both lists with different totals, 1 and 11, so the total shows which copy
        // was taken.
        const QList<OrderSummary> loaded{t::order("1", "compra", day, 1), t::order("2.0", "venda", day, 2)};
        QList<OrderSummary> visible{t::order("1", "compra", day.addSecs(60), 11)};
        // Both sides are normalized before matching, so " 2 " finds the order stored as "2.0", and
        // the result keeps the stored spelling. The blank mark is skipped and does not turn up
        // among the missing ones.
        const auto found = orders_export::lookupMarkedOrders({"1", " 2 ", "", "10", "9"}, loaded, visible);
        // The visible row of 1 replaces the loaded one; 2.0 and 2 are one order.
        QCOMPARE(t::numbers(found.found), (QStringList{"1", "2.0"}));
        QCOMPARE(found.found.first().total, 11.0);
        // Missing numbers keep the order in which they were marked and are not sorted, so 10 stays
        // ahead of 9.
        QCOMPARE(found.missing, (QStringList{"10", "9"}));

        // Newest first, then the orders without a timestamp. Those are sorted by number as a value
        // and not as text, since text order would put "10" before "9".
        QList<OrderSummary> all{t::order("10", "compra"), t::order("3", "compra", day),
                                t::order("9", "venda"), t::order("4", "venda", day.addDays(1))};
        orders_export::sortMarkedOrders(all);
        QCOMPARE(t::numbers(all), (QStringList{"4", "3", "9", "10"}));
    }

    void entries() {
        namespace t = test_orders_export_rules_detail;
        QMap<QString, QVariantList> batch;
        // The second element is a plain number and not a map. It is left out of the items, so one
        // item remains out of two.
        batch.insert(QStringLiteral("1"), {t::map("{'material':'Cobre','quantity':2}"), QVariant(3)});
        const QList<MarkedOrderPdfEntry> e = orders_export::buildPdfEntries(
            {t::order("1", "compra", std::nullopt, 5), t::order("2", "outro")}, batch);
        QCOMPARE(e.size(), 2);
        QCOMPARE(e.at(0).typeLabel, QStringLiteral("Compra"));
        QCOMPARE(e.at(0).items.size(), 1);
        QCOMPARE(resolveMarkedPdfMaterialName(e.at(0).items.first()), QStringLiteral("Cobre"));
        QCOMPARE(e.at(0).total, 5.0);
        QCOMPARE(e.at(1).typeLabel, QStringLiteral("-"));
        // Order 2 has no key in the batch. It still gets an entry, only with no items, so an order
        // never disappears from the PDF just because its items are absent.
        QVERIFY(e.at(1).items.isEmpty());
    }

    void fiscalTexts() {
        FiscalTermosExportResult r;
        r.caminhoPasta = QStringLiteral("/tmp/export");
        r.totalPedidos = 3;
        r.comTermo = 1;
        r.semTermo = 2;
        r.dias = 2;
        // With no ZIP path set, the text must end at the folder. Only the start and the end are
        // compared, which leaves the description of the folder contents free to change.
        const QString folderOnly = orders_export::fiscalResultText(r);
        QVERIFY(folderOnly.startsWith(
            QStringLiteral("Pedidos processados: 3\nCom termo baixado: 1\nSem termo (PDF "
                           "do pedido + itens): 2\nDias: 2\n\nEm cada pasta:")));
        QVERIFY(folderOnly.endsWith(QStringLiteral("Pasta:\n/tmp/export")));
        // The same result with a ZIP path gains a second block after the folder, separated by a
        // blank line.
        r.caminhoZip = QStringLiteral("/tmp/export.zip");
        QVERIFY(orders_export::fiscalResultText(r).endsWith(
            QStringLiteral("/tmp/export\n\nZIP:\n/tmp/export.zip")));
        QCOMPARE(
            orders_export::fiscalManyPurchasesQuestion(151),
            QStringLiteral("Há 151 compras no filtro. O download sequencial dos termos pode demorar vários "
                           "minutos. Continuar?"));
        QVERIFY(
            orders_export::fiscalExportQuestion().startsWith(QStringLiteral("Gera uma pasta (e ZIP, se")));
    }

    // Marked orders that could not be read are named; past five, the count and the first five,
    // so that a PDF of 200 marked orders fails with a line and not half a window of numbers.
    void unreadMarkedOrders_data() {
        // The first row also covers the singular wording. Five and six are the two sides of the
        // limit: five numbers are all listed, while six give the count and the first five.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << 1 << "Não foi possível consultar o pedido 1. Tente novamente.";
        QTest::newRow("five") << 5 << "Não foi possível consultar os pedidos 1, 2, 3, 4, 5. Tente novamente.";
        QTest::newRow("six")
            << 6 << "Não foi possível consultar 6 pedidos (1, 2, 3, 4, 5 e outros). Tente novamente.";
        QTest::newRow("two hundred")
            << 200 << "Não foi possível consultar 200 pedidos (1, 2, 3, 4, 5 e outros). Tente novamente.";
    }
    void unreadMarkedOrders() {
        QFETCH(int, count);
        QStringList numbers;
        for (int i = 1; i <= count; ++i) numbers << QString::number(i);
        // QTEST compares with the "message" column of the current row directly, so that column
        // needs no QFETCH.
        QTEST(orders_export::unreadMarkedOrdersMessage(numbers), "message");
    }

    void pdfMixedGrouped() {
        namespace t = test_orders_export_rules_detail;
        const QDateTime ts(QDate(2026, 1, 15), QTime(9, 30, 5));
        // The kinds are interleaved on purpose: sale, purchase, unknown, purchase. A PDF that kept
        // the given order would fail the position checks below.
        const QList<MarkedOrderPdfEntry> entries{
            t::entry("501", QStringLiteral("Venda"),
                     {t::item("{'material':'Sucata Mista','quantity':4,'total':40}")}, ts),
            t::entry("502", QStringLiteral("Compra"),
                     {t::item("{'material':'Cobre','quantity':'2,5','preco':10}")}),
            t::entry("503", QStringLiteral("-"), {}),
            t::entry("504", QStringLiteral("Compra"),
                     {t::item("{'material':'Latão','quantity':1,'total':7}")}),
        };
        const QString text = t::squeezed(buildMarkedOrdersPdfDocument(entries));
        QVERIFY2(text.contains(QStringLiteral("Pedidos selecionados - detalhado")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Quantidade de pedidos: 4")));
        // These lines sum the order totals of 100 each, not the items: two purchases make 200 and
        // one sale makes 100. The order of no known kind counts in the 4 orders but in neither
        // line.
        QVERIFY(text.contains(QStringLiteral("Compras: 2 pedido(s) · R$ 200,00")));
        QVERIFY(text.contains(QStringLiteral("Vendas: 1 pedido(s) · R$ 100,00")));
        QVERIFY(text.contains(QStringLiteral("Este relatório contém pedidos de COMPRA e VENDA.")));
        const int compras = text.indexOf(QStringLiteral("RESUMO POR MATERIAL - COMPRAS"));
        const int vendas = text.indexOf(QStringLiteral("RESUMO POR MATERIAL - VENDAS"));
        // indexOf gives -1 for text that is not there, so the first part proves that the purchase
        // heading exists, and the second that the sales heading exists and comes later.
        QVERIFY(compras >= 0 && vendas > compras);
        // The item of order 502 has no total, so the amount is 2.5 × 10 = 25. Weights in the
        // tables carry three decimals.
        QVERIFY(text.contains(QStringLiteral("Cobre 2,500 R$ 25,00")));
        // 2.5 kg of Cobre and 1 kg of Latão make 3,500 kg, and 25 + 7 makes R$ 32,00.
        QVERIFY(text.contains(QStringLiteral("Totais das compras: 3,500 kg · R$ 32,00")));
        QVERIFY(text.contains(QStringLiteral("Totais das vendas: 4,000 kg · R$ 40,00")));
        // Grouped: purchases, then sales, then the order of no known kind.
        const int detail = text.indexOf(QStringLiteral("DETALHAMENTO POR PEDIDO"));
        const int p502 = text.indexOf(QStringLiteral("Pedido 502"));
        const int p504 = text.indexOf(QStringLiteral("Pedido 504"));
        const int p501 = text.indexOf(QStringLiteral("Pedido 501"));
        const int others = text.indexOf(QStringLiteral("OUTROS"));
        const int p503 = text.indexOf(QStringLiteral("Pedido 503"));
        // Each position must be greater than the one before, and the chain starts from a heading
        // already found, so a missing text, at -1, fails here too.
        QVERIFY(detail > vendas && p502 > detail && p504 > p502 && p501 > p504 && others > p501 &&
                p503 > others);
        QVERIFY(text.contains(
            QStringLiteral("Data: 15/01/2026 09:30:05 · Tipo: Venda · Cliente/Fornecedor: Sucatas "
                           "Ávila 501 · Total: R$ 100,00")));
        // Order 502 has no timestamp, and a dash takes the place of the date.
        QVERIFY(text.contains(QStringLiteral("Data: - · Tipo: Compra")));
        // Order 503 has no items, yet keeps its section, with this sentence in it.
        QVERIFY(text.contains(QStringLiteral("Sem itens disponíveis.")));
        QVERIFY(text.contains(QStringLiteral("Material Qtd Unit. Subtotal")));
    }

    void pdfSingleKindAndEmpty() {
        namespace t = test_orders_export_rules_detail;
        OrdersDetailedPdfOptions options;
        // Grouping is asked for, but with a single kind present it must have no visible effect: no
        // counts per kind, no notice about mixed kinds, and no reordering.
        options.groupByTransactionType = true;
        options.periodLabel = QStringLiteral("01/01/2026 a 31/01/2026");
        options.summaryLines = {QStringLiteral("Pedidos: 2"), QStringLiteral("Peso total: 3,00 KG")};
        options.companyHeader = {PdfCompanyHeaderLine{QStringLiteral("Reciclagem Três Irmãos"), 11, true}};
        const QString purchases = t::squeezed(buildOrdersDetailedPdfDocument(
            {t::entry("2", QStringLiteral("Compra"),
                      {t::item("{'material':'Ferro','quantity':3,'total':3}")}),
             t::entry("1", QStringLiteral("Compra"), {})},
            QStringLiteral("Pedidos do período filtrado"), options));
        // The company header comes first on the page, directly followed by the title that was
        // passed in.
        QVERIFY2(purchases.startsWith(QStringLiteral("Reciclagem Três Irmãos Pedidos do período filtrado")),
                 qPrintable(purchases));
        QVERIFY(purchases.contains(QStringLiteral("Período: 01/01/2026 a 31/01/2026")));
        QVERIFY(purchases.contains(QStringLiteral("Pedidos: 2 Peso total: 3,00 KG")));
        QVERIFY(purchases.contains(QStringLiteral("RESUMO POR MATERIAL - COMPRAS")));
        QVERIFY(!purchases.contains(QStringLiteral("VENDAS")));
        // The search is case-sensitive, so neither the heading in capitals nor a line with "Totais
        // das compras: " can match. Only the count line used for mixed kinds would.
        QVERIFY(!purchases.contains(QStringLiteral("Compras: ")));
        QVERIFY(!purchases.contains(QStringLiteral("Este relatório contém")));
        // Not mixed: the given order.
        QVERIFY(purchases.indexOf(QStringLiteral("Pedido 2")) <
                purchases.indexOf(QStringLiteral("Pedido 1")));

        // With nothing but orders of no known kind, the material summary still appears under the
        // purchases heading, and the order itself is still printed.
        const QString unknown = t::squeezed(buildOrdersDetailedPdfDocument(
            {t::entry("7", QStringLiteral("-"), {})}, QStringLiteral("Outros"), {}));
        QVERIFY(unknown.contains(QStringLiteral("RESUMO POR MATERIAL - COMPRAS")));
        QVERIFY(unknown.contains(QStringLiteral("Pedido 7")));

        // An empty list still gives a full document: a count of 0, a sentence in place of the
        // material table, and the heading of the detail part.
        const QString empty = t::squeezed(buildMarkedOrdersPdfDocument({}));
        QVERIFY(empty.contains(QStringLiteral("Quantidade de pedidos: 0")));
        QVERIFY(empty.contains(QStringLiteral("Nenhum material agregado.")));
        QVERIFY(empty.contains(QStringLiteral("DETALHAMENTO POR PEDIDO")));
    }

    void pdfManyOrdersFlowOverPages() {
        namespace t = test_orders_export_rules_detail;
        QList<MarkedOrderPdfEntry> entries;
        // Numbers run from 1000 to 1119, all four digits long, so a search for one of them cannot
        // match the start of a longer number.
        for (int i = 0; i < 120; ++i)
            entries.append(t::entry(QString::number(1000 + i), QStringLiteral("Compra"),
                                    {t::item("{'material':'Cobre','quantity':1,'total':2}"),
                                     t::item("{'material':'Ferro','quantity':2,'total':1}")}));
        const QByteArray pdf = buildMarkedOrdersPdfDocument(entries);
        // The page count has only a lower bound, so small changes in spacing do not break the
        // test.
        QVERIFY(test::pdfPageCount(pdf) > 3);
        const QString text = t::squeezed(pdf);
        // This is the last order, so finding it shows that nothing was cut off at a page break.
        QVERIFY(text.contains(QStringLiteral("Pedido 1119")));
        // Each order has 1 + 2 = 3 kg and 2 + 1 = 3 in value, and 120 of them give 360 for both.
        QVERIFY(text.contains(QStringLiteral("Totais das compras: 360,000 kg · R$ 360,00")));
    }

    void nfeReadiness() {
        namespace t = test_orders_export_rules_detail;
        // Only a boolean true counts as ready. The text "true" and an absent answer do not.
        QVERIFY(orders_nfe_dev::isReady(t::map("{'pronto':true}")));
        QVERIFY(!orders_nfe_dev::isReady(t::map("{'pronto':'true'}")));
        QVERIFY(!orders_nfe_dev::isReady(std::nullopt));
        QCOMPARE(orders_nfe_dev::pendingText(std::nullopt),
                 QStringLiteral("Pedido nao esta pronto para NF-e."));
        // The headline comes first, then a blank line, then one pending item per line.
        QCOMPARE(orders_nfe_dev::pendingText(
                     t::map("{'error':'sem emitente','pendentes':['CNPJ','NCM do Cobre']}")),
                 QStringLiteral("sem emitente\n\nCNPJ\nNCM do Cobre"));
        // "message" is preferred to "error" when both are there, and an empty list adds no blank
        // line after the headline.
        QCOMPARE(orders_nfe_dev::pendingText(t::map("{'message':'Faltam dados','error':'x','pendentes':[]}")),
                 QStringLiteral("Faltam dados"));
        // The preview names the recipient but has no second value for the brackets, so a dash
        // fills them. The total is printed as it came, 150.5, without the currency format used
        // elsewhere in the exports.
        QCOMPARE(orders_nfe_dev::confirmText(
                     t::map("{'pronto':true,'preview':{'emitente_cnpj':'12.345.678/0001-90',"
                            "'dest_nome':'Metais SA','itens':2,'v_nf':150.5}}")),
                 QStringLiteral(
                     "Emitente: 12.345.678/0001-90\nDest: Metais SA (—)\nItens: 2 · Total: 150.5\n\nEnvio "
                     "real para SEFAZ homologacao (tpAmb=2). Nunca ambiente de producao."));
        // Without a preview the text is still built, with dashes in place of the values.
        QVERIFY(orders_nfe_dev::confirmText(t::map("{'pronto':true}"))
                    .startsWith(QStringLiteral("Emitente: —\n")));
    }

    // The title depends on "ok" and then on the mock flag of the document. The status is taken
    // from the request, else from "error", else it is "falha". The last line carries the reason
    // and may be empty, in which case the text still ends with a line break.
    void nfeIssueAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<qint64>("id");
        QTest::newRow("mock")
            << "{'ok':true,'documento':{'id':15,'mock':true,'chave_acesso':'3526','x_motivo':"
               "'Autorizado'},'requisicao':{'status':'autorizada'}}"
            << "NF-e mock"
            << "Status: autorizada\nChave: 3526\nProtocolo: —\nAutorizado" << qint64(15);
        // A successful answer without a request status still reads "falha" in the status line,
        // while the title reports the success. The id is given as text and must be read as the
        // number 15.
        QTest::newRow("homolog id text") << "{'ok':true,'documento':{'id':'15','protocolo_sefaz':'P1'}}"
                                         << "NF-e SEFAZ homolog"
                                         << "Status: falha\nChave: —\nProtocolo: P1\n"
                                         << qint64(15);
        // No document is present, so the id comes from "documento_id" of the request, and the
        // reason from its "erro".
        QTest::newRow("request id")
            << "{'ok':false,'requisicao':{'documento_id':'8','status':'rejeitada','erro':"
               "'NCM invalido'}}"
            << "Falha na emissao"
            << "Status: rejeitada\nChave: —\nProtocolo: —\nNCM invalido" << qint64(8);
        QTest::newRow("zero id") << "{'ok':true,'documento':{'id':0}}"
                                 << "NF-e SEFAZ homolog"
                                 << "Status: falha\nChave: —\nProtocolo: —\n"
                                 << qint64(0);
        // A body with neither document nor request: "error" fills the status and "message" fills
        // the last line.
        QTest::newRow("failed body") << "{'error':'timeout','message':'SEFAZ fora do ar'}"
                                     << "Falha na emissao"
                                     << "Status: timeout\nChave: —\nProtocolo: —\nSEFAZ fora do ar"
                                     << qint64(0);
        QTest::newRow("none") << ""
                              << "Falha na emissao"
                              << "Status: falha\nChave: —\nProtocolo: —\n"
                              << qint64(0);
    }
    void nfeIssueAnswers() {
        namespace t = test_orders_export_rules_detail;
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(qint64, id);
        // An empty cell means no answer at all, so it is passed as nullopt and not as an empty
        // map. The temporary from toUtf8() lives until the end of the full expression, long enough
        // for map() to copy the bytes.
        const std::optional<QVariantMap> a =
            answer.isEmpty() ? std::nullopt : std::optional<QVariantMap>(t::map(answer.toUtf8().constData()));
        const orders_nfe_dev::IssueOutcome out = orders_nfe_dev::readIssueAnswer(a);
        QCOMPARE(out.title, title);
        QCOMPARE(out.content, content);
        // An absent id is folded into 0 here, so rows that expect 0 do not tell an unset id from
        // one that is set to zero.
        QCOMPARE(out.documentId.value_or(0), id);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included at the end of
// this same file. Without it the meta-object code would be missing at link time.
VK_TEST_CLASS(OrdersExportRulesTest)
#include "test_orders_export_rules.moc"
