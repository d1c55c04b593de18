/*
 * Checks the stock audit's rules and the controller that loads it, in two QtTest classes. The
 * rules class hands values, JSON text and hand-built items or movements directly to the reading,
 * filtering, sorting and labelling code. The controller class runs against a fake server that is
 * rebuilt for each test, and looks at both the queries sent and the state left behind. The two
 * share the JSON bodies and builders below, so a change to a body moves the expected counts in
 * both. The moc include at the end is needed because the Q_OBJECT classes are declared in a .cpp.
 */
#include "core/json/json_object.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/data/inventory_audit.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// QTest data columns and QFETCH carry their values by meta-type, so these two types are declared
// at global scope before a table uses them. The status and sort order enums travel as int instead
// and are cast at the comparison or the call.
Q_DECLARE_METATYPE(AuditMovementKind)
Q_DECLARE_METATYPE(QList<InventoryAuditItem>)

namespace inventory_audit_test_detail {

JsonObject json(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

// Only name, code and stock are set. The totals keep their defaults, which the kind filter test
// relies on when it fills a single total and expects the others not to count.
InventoryAuditItem item(const QString& name, double stock, const QString& code = {}) {
    InventoryAuditItem i;
    i.material = name;
    i.codigo = code;
    i.estoqueAtual = stock;
    return i;
}

// Keeps the order of the list, so comparing the result checks both which items were shown and how
// they were sorted.
QStringList names(const QList<InventoryAuditItem>& items) {
    QStringList out;
    for (const InventoryAuditItem& i : items) out << i.material;
    return out;
}

// The classification is trimmed and lower-cased here, so kind() receives it already normalised.
// Origin and type are passed on raw, which leaves blanks, capitals and accents in them for the
// tested code to deal with.
InventoryAuditMovement movement(const QString& origem, const QString& tipo,
                                const QString& classificacao = {}) {
    InventoryAuditMovement m;
    m.origem = origem;
    m.tipo = tipo;
    m.classificacao = classificacao.trimmed().toLower();
    return m;
}

// Each entry bends the format in its own way: a stock as comma text, a padded lower-case status, a
// bare 7 that is no object, an id as text, a code as a number, an id with a fraction, a missing or
// null name. Three of the four entries survive the reading, and the controller tests count on
// those 3 items and on the 7 negatives.
const char* const kAudit = R"({
  "resumo": {"materiaisNegativos": "7", "ultimoAjusteRealizadoEm": "2025-03-04T10:00:00"},
  "materiais": [
    {"materialId": 11, "codigo": "A1", "material": "Cobre", "estoqueAtual": "-3,5",
     "totalAjusteSaida": 2, "status": " estoque_negativo "},
    7,
    {"materialId": "12", "codigo": 40, "estoqueAtual": 12},
    {"materialId": 13.9, "material": null, "estoqueAtual": "1.234,5"}
  ]})";

// Two movements remain once the stray "lixo" is dropped. The second has no date and no reference
// and its user is only a blank, so that its labels have to fall back to "-".
const char* const kMovements = R"({"materiais": [], "movimentacoes": [
  {"tipo": "entrada", "quantidade": "10,5", "origem": "compra", "referenciaId": "P-9",
   "usuario": "joana", "data": "2025-03-05T09:30:00", "saldoAposMovimentacao": 10.5},
  "lixo",
  {"tipo": "saida", "quantidade": -2, "origem": "ajuste_manual", "usuario": " "}
]})";

}  // namespace inventory_audit_test_detail

// QtTest runs each slot ending in _data first and then calls the slot of the same name once per
// row, so adding a case means adding a row. Plain literals streamed into a QString column are read
// as UTF-8, which keeps the accented rows intact.
class InventoryAuditRulesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void toDoubleReadsNumbersAndCommaText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QVariant(12.25) << 12.25;
        QTest::newRow("integer") << QVariant(qlonglong(-4)) << -4.0;
        QTest::newRow("comma text") << QVariant(QStringLiteral("12,5")) << 12.5;
        QTest::newRow("dot text") << QVariant(QStringLiteral(" 12.5 ")) << 12.5;
        // With a comma present the dot separates thousands: "1.234,5" loses its dot, the comma
        // becomes the decimal mark, and 1234.5 results. Without a comma, as in the row above, the
        // dot itself is the decimal mark.
        QTest::newRow("thousands and comma") << QVariant(QStringLiteral("1.234,5")) << 1234.5;
        // Unreadable and absent values both end as 0, so a caller cannot tell them from a real
        // zero.
        QTest::newRow("words") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("absent") << QVariant() << 0.0;
    }
    void toDoubleReadsNumbersAndCommaText() {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        QCOMPARE(inventory_audit::toDouble(value), expected);
    }

    void toIntTruncatesAndRefusesDecimals_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QVariant(qlonglong(7)) << qint64(7);
        QTest::newRow("real truncated") << QVariant(7.9) << qint64(7);
        // Truncation goes toward zero: rounding down would give -8 here.
        QTest::newRow("negative real toward zero") << QVariant(-7.9) << qint64(-7);
        QTest::newRow("integer text") << QVariant(QStringLiteral(" 7 ")) << qint64(7);
        // Text has to be a whole number, unlike a real, which is cut. An id sent as "12.0" thus
        // reads as 0, and loadMovements() treats a material with id 0 as having no history to ask
        // for.
        QTest::newRow("decimal text") << QVariant(QStringLiteral("12.0")) << qint64(0);
        QTest::newRow("words") << QVariant(QStringLiteral("abc")) << qint64(0);
        QTest::newRow("absent") << QVariant() << qint64(0);
    }
    void toIntTruncatesAndRefusesDecimals() {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        QCOMPARE(inventory_audit::toInt(value), expected);
    }

    void statusFromApiTrimsAndUpperCases_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::newRow("negative with blanks") << " estoque_negativo " << int(InventoryAuditStatus::negative);
        QTest::newRow("related") << "POSSIVEL_MATERIAL_RELACIONADO"
                                 << int(InventoryAuditStatus::possibleRelated);
        QTest::newRow("surplus odd case") << "Sobra_Elevada" << int(InventoryAuditStatus::highSurplus);
        QTest::newRow("empty") << "" << int(InventoryAuditStatus::ok);
        // A status the client does not know counts as ok, the same as an empty one, so a new
        // server status raises no mark until statusFromApi() learns it.
        QTest::newRow("unknown") << "DIVERGENTE" << int(InventoryAuditStatus::ok);
    }
    void statusFromApiTrimsAndUpperCases() {
        QFETCH(QString, text);
        QFETCH(int, status);
        QCOMPARE(int(inventory_audit::statusFromApi(text)), status);
    }

    void kindFilterUsesTheThreshold_data() {
        QTest::addColumn<AuditMovementKind>("kind");
        // Names the one total that receives the value; "none" matches no branch below and leaves
        // the item untouched.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("kept");
        // Totals this close to zero count as no movement. The limit lies between 0.00009, which is
        // dropped, and 0.0002 in the next row, which is kept.
        QTest::newRow("compra just below") << AuditMovementKind::compra << "compras" << 0.00009 << false;
        QTest::newRow("compra above") << AuditMovementKind::compra << "compras" << 0.0002 << true;
        // The size of the total decides, not its sign, so a total sent as a negative number still
        // keeps the material.
        QTest::newRow("venda negative") << AuditMovementKind::venda << "vendas" << -4.0 << true;
        QTest::newRow("ajuste (-) kept") << AuditMovementKind::ajusteSaida << "ajusteSaida" << 2.0 << true;
        // The two adjustment kinds look at separate totals: entries of 2.0 do not make a material
        // appear under the exits filter.
        QTest::newRow("ajuste (-) by the wrong total")
            << AuditMovementKind::ajusteSaida << "ajusteEntrada" << 2.0 << false;
        QTest::newRow("ajuste (+)") << AuditMovementKind::ajusteEntrada << "ajusteEntrada" << 1.0 << true;
        // The outro kind accepts either of its two totals, so this row and the next each fill one
        // of them and leave the other alone.
        QTest::newRow("outros by exits") << AuditMovementKind::outro << "outrosSaida" << -3.0 << true;
        QTest::newRow("outros by entries") << AuditMovementKind::outro << "outrosEntrada" << 3.0 << true;
        QTest::newRow("outros with none") << AuditMovementKind::outro << "compras" << 3.0 << false;
        QTest::newRow("todos keeps all") << AuditMovementKind::todos << "none" << 0.0 << true;
    }
    void kindFilterUsesTheThreshold() {
        QFETCH(AuditMovementKind, kind);
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(bool, kept);
        InventoryAuditItem i = inventory_audit_test_detail::item(QStringLiteral("Cobre"), 1);
        if (field == QLatin1String("compras")) i.totalCompras = value;
        if (field == QLatin1String("vendas")) i.totalVendas = value;
        if (field == QLatin1String("ajusteEntrada")) i.totalAjusteEntrada = value;
        if (field == QLatin1String("ajusteSaida")) i.totalAjusteSaida = value;
        if (field == QLatin1String("outrosEntrada")) i.totalOutrosEntrada = value;
        if (field == QLatin1String("outrosSaida")) i.totalOutrosSaida = value;
        // With a single item and an empty search, the kind filter alone decides whether the result
        // holds one item or none.
        const auto shown =
            inventory_audit::displayedItems({i}, QString(), kind, InventoryAuditSortOrder::nameAsc);
        QCOMPARE(shown.size() == 1, kept);
    }

    void sortsAndSearches_data() {
        namespace d = inventory_audit_test_detail;
        QTest::addColumn<QList<InventoryAuditItem>>("items");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // Given out of order on purpose, with two equal stocks of -5. Those go ahead of the 0, and
        // the tie is settled by name without regard to case, so "A" precedes "b".
        const QList<InventoryAuditItem> stocks{d::item("b", -5), d::item("c", 0), d::item("A", -5)};
        QTest::newRow("negative first, equal stocks by name")
            << stocks << QString() << int(InventoryAuditSortOrder::negativeStock)
            << QStringList{"A", "b", "c"};
        // Names are compared in lower case but without language rules: "c" sorts before "z", and
        // "á" after both because its code is higher. Comparing the raw text would put "Zinco"
        // first, and a Portuguese collation would put "Ágata" first.
        QTest::newRow("name order by code unit")
            << QList<InventoryAuditItem>{d::item("Ágata", 1), d::item("Zinco", 1), d::item("cobre", 1)}
            << QString() << int(InventoryAuditSortOrder::nameAsc) << QStringList{"cobre", "Zinco", "Ágata"};
        // The search text is trimmed and matched without regard to case, in the name or in the
        // code: " cob " finds "COBRE MISTO" by its name and "Ferro" through "COB-01". "Latão"
        // matches in neither.
        QTest::newRow("search by name or code")
            << QList<InventoryAuditItem>{d::item("COBRE MISTO", 1), d::item("Ferro", 1, "COB-01"),
                                         d::item("Latão", 1, "L1")}
            << QStringLiteral(" cob ") << int(InventoryAuditSortOrder::nameAsc)
            << QStringList{"COBRE MISTO", "Ferro"};
    }
    void sortsAndSearches() {
        QFETCH(QList<InventoryAuditItem>, items);
        QFETCH(QString, search);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        const auto shown = inventory_audit::displayedItems(items, search, AuditMovementKind::todos,
                                                           static_cast<InventoryAuditSortOrder>(order));
        QCOMPARE(inventory_audit_test_detail::names(shown), expected);
    }

    // Both days of a range count in full: the start is set to midnight and the end to the last
    // second of its day. The label needs both ends; with one missing it falls back to the text
    // passed for the whole history.
    void periodLabelAndRange() {
        const auto [start, end] = inventory_audit::periodOfRange(QDate(2025, 3, 3), QDate(2025, 3, 7));
        QCOMPARE(start, QDateTime(QDate(2025, 3, 3), QTime(0, 0, 0)));
        QCOMPARE(end, QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59)));
        const QString whole = QStringLiteral("Todo o histórico");
        QCOMPARE(inventory_audit::periodLabel(start, end, whole),
                 QStringLiteral("03/03/2025 até 07/03/2025"));
        QCOMPARE(inventory_audit::periodLabel(start, std::nullopt, whole), whole);
        QCOMPARE(inventory_audit::periodLabel(std::nullopt, std::nullopt, whole), whole);
        // The bounds follow the given day's year, not the day itself: from June 2026 they run from
        // 1 January five years earlier, 2021, to 31 December of the next year, 2027.
        const auto [first, last] = inventory_audit::pickerBounds(QDate(2026, 6, 10));
        QCOMPARE(first, QDate(2021, 1, 1));
        QCOMPARE(last, QDate(2027, 12, 31));
    }

    void quantitiesAndNames() {
        // Quantities use a dot for thousands and a comma for decimals, with trailing zeros left
        // out. Longer fractions are rounded to three places, so -0.1236 shows as -0,124.
        QCOMPARE(inventory_audit::formatQuantity(1234.5), QStringLiteral("1.234,5"));
        QCOMPARE(inventory_audit::formatQuantity(-0.1236), QStringLiteral("-0,124"));
        QCOMPARE(inventory_audit_test_detail::item("Cobre", 1, "A1").displayName(),
                 QStringLiteral("Cobre (A1)"));
        QCOMPARE(inventory_audit_test_detail::item("Cobre", 1).displayName(), QStringLiteral("Cobre"));
        // A stock a hair below zero, such as a rounding remainder, does not count as negative;
        // -0.0002 already does.
        QVERIFY(!inventory_audit_test_detail::item("x", -0.00005).isNegative());
        QVERIFY(inventory_audit_test_detail::item("x", -0.0002).isNegative());
        // The narrow layout ends just before 720: 719 is still mobile, 720 is not.
        QVERIFY(inventory_audit::auditoriaEhMobile(719));
        QVERIFY(!inventory_audit::auditoriaEhMobile(720));
    }

    // Bad entries are skipped, numbers in text read, names and statuses fall back.
    void readsTheAnswer() {
        const InventoryAuditAnswer answer = InventoryAuditAnswer::read(
            inventory_audit_test_detail::json(inventory_audit_test_detail::kAudit));
        // The bare 7 leaves no gap, so items[1] is the third entry of the body and items[2] the
        // fourth.
        QCOMPARE(answer.items.size(), 3);
        const InventoryAuditItem& cobre = answer.items[0];
        QCOMPARE(cobre.materialId, qint64(11));
        QCOMPARE(cobre.estoqueAtual, -3.5);
        QCOMPARE(cobre.status, InventoryAuditStatus::negative);
        // A missing name gets this replacement text, so the row can still be shown and sorted.
        QCOMPARE(answer.items[1].material, QStringLiteral("Sem nome"));
        QCOMPARE(answer.items[1].codigo, QStringLiteral("40"));
        // Ids pass through whole-number reading: the text "12" gives 12, and 13.9 is cut to 13 two
        // lines further down.
        QCOMPARE(answer.items[1].materialId, qint64(12));
        QCOMPARE(answer.items[2].materialId, qint64(13));
        QCOMPARE(answer.items[2].estoqueAtual, 1234.5);
        QCOMPARE(answer.summary.negativesLabel(), QStringLiteral("7"));
        QCOMPARE(answer.summary.lastAdjustmentLabel(), QStringLiteral("04/03/2025"));
    }

    void summaryBadges_data() {
        QTest::addColumn<QByteArray>("resumo");
        QTest::addColumn<QString>("negatives");
        QTest::addColumn<QString>("last");
        // The count is cut to a whole number, 7.9 to 7. Each row here also leaves out one of the
        // two fields or makes it unreadable, which checks that badge's fallback: "0" for the count
        // and "Sem registro" for the date.
        QTest::newRow("fraction") << QByteArray(R"({"materiaisNegativos": 7.9})") << "7"
                                  << "Sem registro";
        // A date already in display form is not ISO, so it counts as no record at all instead of
        // being passed through.
        QTest::newRow("not iso") << QByteArray(R"({"ultimoAjusteRealizadoEm": "04/03/2025"})") << "0"
                                 << "Sem registro";
        // The day is taken as written and not moved to local time. At 23:30 UTC a conversion on a
        // machine east of Greenwich could show 05/03/2025, and the result would depend on where
        // the test runs.
        QTest::newRow("utc kept as written")
            << QByteArray(R"({"ultimoAjusteRealizadoEm": "2025-03-04T23:30:00Z"})") << "0"
            << "04/03/2025";
        QTest::newRow("missing") << QByteArray("{}") << "0"
                                 << "Sem registro";
    }
    void summaryBadges() {
        QFETCH(QByteArray, resumo);
        QFETCH(QString, negatives);
        QFETCH(QString, last);
        const InventoryAuditSummary s = InventoryAuditSummary::fromMap(JsonObject::parse(resumo));
        QCOMPARE(s.negativesLabel(), negatives);
        QCOMPARE(s.lastAdjustmentLabel(), last);
    }

    // What the server answers is read as it is: an empty stock lists nothing, a marker of its
    // own changes nothing.
    void answerAsTheServerGivesIt_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        // An empty list in a good answer is a valid result, unlike an audit that could not be
        // read, which the controller tests cover.
        QTest::newRow("a real empty stock") << QByteArray(R"({"resumo":{},"materiais":[]})") << 0;
        QTest::newRow("read-only with materials")
            << QByteArray(R"({"somenteLeitura":true,"materiais":[{"material":"Cobre"}]})") << 1;
    }
    void answerAsTheServerGivesIt() {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QCOMPARE(InventoryAuditAnswer::read(JsonObject::parse(body)).items.size(), items);
    }

    // The rules in their order: the server's classification, adjustments, purchases, sales.
    void classification_data() {
        QTest::addColumn<QString>("classificacao");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<AuditMovementKind>("kind");
        // Origin and type both point to a sale, yet the server's word decides. The later rows
        // leave the classification empty so that origin and type are put to work.
        QTest::newRow("classification wins") << " AJUSTE_ENTRADA "
                                             << "venda"
                                             << "saida_venda" << AuditMovementKind::ajusteEntrada;
        // A classification the client does not know is ignored instead of ending as outro, so the
        // sale is still recognised from its origin.
        QTest::newRow("unknown classification falls through") << "estranho"
                                                              << "venda"
                                                              << "saida" << AuditMovementKind::venda;
        // The origin makes it an adjustment even with an accent and a second word; the type then
        // gives only the direction.
        QTest::newRow("adjustment out") << ""
                                        << "Inventário geral"
                                        << "saida" << AuditMovementKind::ajusteSaida;
        QTest::newRow("initial balance is an adjustment in") << ""
                                                             << "inventario_inicial"
                                                             << "entrada" << AuditMovementKind::ajusteEntrada;
        // With an empty origin the type alone has to supply both the adjustment and its direction.
        QTest::newRow("adjustment by type") << ""
                                            << ""
                                            << "ajuste_saida" << AuditMovementKind::ajusteSaida;
        // An adjustment whose type gives no direction is taken as an entry.
        QTest::newRow("plain ajuste type counts in") << ""
                                                     << "ajuste"
                                                     << "ajuste" << AuditMovementKind::ajusteEntrada;
        // The accented "saída" has to be recognised as an exit; otherwise this movement would be
        // taken as an entry, as in the row above.
        QTest::newRow("manual exit with accent") << ""
                                                 << "ajuste_manual"
                                                 << "saída_manual" << AuditMovementKind::ajusteSaida;
        QTest::newRow("purchase") << ""
                                  << "pedido_compra"
                                  << "entrada" << AuditMovementKind::compra;
        QTest::newRow("purchase by type") << ""
                                          << ""
                                          << "entrada_compra" << AuditMovementKind::compra;
        // Origin and direction have to agree. Goods leaving under a purchase origin, or entering
        // under a sale origin as in the next row, are counted as outro and so stay out of the
        // purchase and sale sums.
        QTest::newRow("purchase leaving is other") << ""
                                                   << "pedido_compra"
                                                   << "saida" << AuditMovementKind::outro;
        QTest::newRow("sale entering is other") << ""
                                                << "venda"
                                                << "entrada" << AuditMovementKind::outro;
        QTest::newRow("sale") << ""
                              << "venda"
                              << "saida_venda" << AuditMovementKind::venda;
        // A missing type does not stand in the way of a sale; only a type that says entry does.
        QTest::newRow("sale without a type") << ""
                                             << "venda"
                                             << "" << AuditMovementKind::venda;
        QTest::newRow("recovered sale") << ""
                                        << "venda_recuperado"
                                        << "saida" << AuditMovementKind::venda;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << AuditMovementKind::outro;
        QTest::newRow("transfer") << ""
                                  << "transferencia"
                                  << "entrada" << AuditMovementKind::outro;
    }
    void classification() {
        QFETCH(QString, classificacao);
        QFETCH(QString, origem);
        QFETCH(QString, tipo);
        QFETCH(AuditMovementKind, kind);
        QCOMPARE(inventory_audit_test_detail::movement(origem, tipo, classificacao).kind(), kind);
    }

    void origemLabel_data() {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("label");
        // An origin made only of blanks counts as empty and gets the general label.
        QTest::newRow("empty") << "  "
                               << "Movimentação";
        QTest::newRow("initial balance") << "INVENTARIO_INICIAL"
                                         << "Saldo inicial";
        QTest::newRow("saldo inicial") << "saldo_inicial"
                                       << "Saldo inicial";
        // The word is found inside a longer origin, so "reconstrucao_compra" reads as a purchase
        // and "venda_sem_estoque" as a sale.
        QTest::newRow("purchase") << "reconstrucao_compra"
                                  << "Compra";
        QTest::newRow("sale") << "venda_sem_estoque"
                              << "Venda";
        QTest::newRow("adjustment") << "ajuste_manual"
                                    << "Ajuste";
        // Any other unaccented stock count is labelled as an adjustment. The two initial balance
        // forms above have to be recognised ahead of this rule, since "inventario_inicial" would
        // fit it too.
        QTest::newRow("weekly count") << "inventario_semanal"
                                      << "Ajuste";
        // Label and kind part ways here: kind() counts this origin as an adjustment, while the
        // label shows the text as sent, with only the outer blanks removed.
        QTest::newRow("accented count keeps its text") << " Inventário geral "
                                                       << "Inventário geral";
        QTest::newRow("transfer") << "transferência"
                                  << "Transferência";
        QTest::newRow("anything else as sent") << " Produção "
                                               << "Produção";
    }
    void origemLabel() {
        QFETCH(QString, origem);
        QFETCH(QString, label);
        QCOMPARE(inventory_audit_test_detail::movement(origem, QString()).origemLabel(), label);
    }

    void entradaAndSaida_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<bool>("saida");
        // Case and outer blanks do not matter, and the direction may stand at the start of the
        // type or after "ajuste_".
        QTest::newRow("entrada") << " Entrada_compra " << true << false;
        QTest::newRow("ajuste_entrada") << "ajuste_entrada" << true << false;
        QTest::newRow("saida") << "SAIDA_VENDA" << false << true;
        QTest::newRow("saída accented") << "saída_manual" << false << true;
        QTest::newRow("ajuste_saida") << "ajuste_saida" << false << true;
        // A type without a direction is neither entry nor exit, so the two answers are not
        // opposites: a false isEntrada() does not mean that the goods left.
        QTest::newRow("neither") << "ajuste" << false << false;
    }
    void entradaAndSaida() {
        QFETCH(QString, tipo);
        QFETCH(bool, entrada);
        QFETCH(bool, saida);
        const InventoryAuditMovement m = inventory_audit_test_detail::movement(QString(), tipo);
        QCOMPARE(m.isEntrada(), entrada);
        QCOMPARE(m.isSaida(), saida);
    }

    // Three movements probe the edge of the period: one in its last second, one a second later at
    // midnight, and one without any date.
    void periodFilterAtTheDaysLastSecond() {
        namespace d = inventory_audit_test_detail;
        InventoryAuditMovement last = d::movement("compra", "entrada");
        last.data = QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59));
        last.quantidade = 2;
        InventoryAuditMovement after = d::movement("compra", "entrada");
        after.data = QDateTime(QDate(2025, 3, 8), QTime(0, 0, 0));
        after.quantidade = 5;
        InventoryAuditMovement undated = d::movement("venda", "saida");
        undated.quantidade = -1;
        const QList<InventoryAuditMovement> all{last, after, undated};
        const auto [start, end] = inventory_audit::periodOfRange(QDate(2025, 3, 3), QDate(2025, 3, 7));
        const auto inPeriod = inventory_audit::filtered(all, AuditMovementKind::todos, start, end);
        // Only the first is left. The second falls on the next day, and a movement without a date
        // cannot be placed in any period.
        QCOMPARE(inPeriod.size(), 1);
        // Compares the whole movement, so the filter has to hand it on unchanged.
        QCOMPARE(inPeriod[0], last);
        QCOMPARE(inventory_audit::sumByKind(inPeriod, AuditMovementKind::compra), 2.0);
        // Without a period the undated movement comes back.
        const auto everything =
            inventory_audit::filtered(all, AuditMovementKind::todos, std::nullopt, std::nullopt);
        QCOMPARE(everything.size(), 3);
        // The two purchases add up to 2 + 5 = 7. The sale keeps its sign and sums to -1, so the
        // sums show direction as well as amount.
        QCOMPARE(inventory_audit::sumByKind(everything, AuditMovementKind::compra), 7.0);
        QCOMPARE(inventory_audit::sumByKind(everything, AuditMovementKind::venda), -1.0);
        const auto compras =
            inventory_audit::filtered(all, AuditMovementKind::compra, std::nullopt, std::nullopt);
        QCOMPARE(compras.size(), 2);
        // Summing a kind that the filter has already removed gives 0, so totals taken from a
        // filtered list describe that list only.
        QCOMPARE(inventory_audit::sumByKind(compras, AuditMovementKind::venda), 0.0);
    }

    void readsMovements() {
        const JsonObject body = inventory_audit_test_detail::json(inventory_audit_test_detail::kMovements);
        QList<InventoryAuditMovement> list;
        // list() passes on only the entries that are objects, so fromMap() does not get to see
        // "lixo".
        for (const JsonObject& o : body.list("movimentacoes"))
            list.append(InventoryAuditMovement::fromMap(o));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].quantidade, 10.5);
        QCOMPARE(list[0].kind(), AuditMovementKind::compra);
        QCOMPARE(list[0].dateLabel(), QStringLiteral("05/03/2025 09:30"));
        QCOMPARE(list[0].referenceLabel(), QStringLiteral("P-9"));
        // The origin "ajuste_manual" makes it an adjustment and the type "saida" an exit, with no
        // classification sent.
        QCOMPARE(list[1].kind(), AuditMovementKind::ajusteSaida);
        // Absent date, blank user and absent reference all show "-", so no cell of the history is
        // left empty.
        QCOMPARE(list[1].dateLabel(), QStringLiteral("-"));
        QCOMPARE(list[1].userLabel(), QStringLiteral("-"));
        QCOMPARE(list[1].referenceLabel(), QStringLiteral("-"));
    }
};

VK_TEST_CLASS(InventoryAuditRulesTest)

class InventoryAuditControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;

  private Q_SLOTS:
    // QtTest calls this before every test, so each one starts signed in, with a new server that
    // has no answers set and no audit requests counted. The fixture has to exist before signIn()
    // can be called on it.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
    }
    // Runs after the test function has returned. The controllers are locals built on the fixture's
    // data source, so they are gone before it is destroyed.
    void cleanup() { m_fx.reset(); }

    void picksAPeriodAndSendsIt() {
        m_fx->server.onJson("GET", "/api/inventory/audit", 200, inventory_audit_test_detail::kAudit);
        InventoryAuditController controller(*m_fx->dataSource);
        // Choosing a period also loads the audit, without a separate loadAudit(); the count below
        // checks that this takes exactly one request.
        test::await(controller.applyPeriod(QDate(2025, 3, 3), QDate(2025, 3, 7)));
        const auto requests = m_fx->server.requestsTo("GET", "/api/inventory/audit");
        QCOMPARE(requests.size(), 1);
        const QUrlQuery& q = requests[0].query;
        // Decoded in full, so the blank and the colons are compared as plain text however they
        // were encoded in the address.
        QCOMPARE(q.queryItemValue("start", QUrl::FullyDecoded), QStringLiteral("2025-03-03 00:00:00"));
        QCOMPARE(q.queryItemValue("end", QUrl::FullyDecoded), QStringLiteral("2025-03-07 23:59:59"));
        QCOMPARE(q.queryItemValue("limit"), QStringLiteral("2000"));
        // The overview asks for neither movements nor a single material; those two parameters
        // belong to loadMovements().
        QVERIFY(!q.hasQueryItem("include_movements"));
        QVERIFY(!q.hasQueryItem("material_id"));
        QCOMPARE(controller.state().items.size(), 3);
        QCOMPARE(controller.periodLabel(), QStringLiteral("03/03/2025 até 07/03/2025"));
        // Clearing the period loads again as well, and the last request must carry no start at
        // all, not an empty one.
        test::await(controller.clearPeriod());
        QCOMPARE(controller.periodLabel(), QStringLiteral("Todo o histórico"));
        QVERIFY(!m_fx->server.requestsTo("GET", "/api/inventory/audit").last().query.hasQueryItem("start"));
    }

    // A failed reload keeps the list and the badges and says so.
    void failedLoadKeepsTheList() {
        m_fx->server.onJson("GET", "/api/inventory/audit", 200, inventory_audit_test_detail::kAudit);
        InventoryAuditController controller(*m_fx->dataSource);
        test::await(controller.loadAudit());
        QVERIFY(!controller.state().errorMessage);
        // Setting the same route again replaces its answer, so the second load meets a server
        // error while the controller still holds the first result.
        m_fx->server.onJson("GET", "/api/inventory/audit", 500, R"({"error":"x"})");
        test::await(controller.loadAudit());
        QCOMPARE(controller.state().errorMessage,
                 std::optional<QString>(QStringLiteral("Não foi possível carregar a auditoria.")));
        QCOMPARE(controller.state().items.size(), 3);
        // The badge still shows the 7 from the first answer, which proves that the failed one did
        // not reset the summary to zero.
        QCOMPARE(controller.state().summary.materiaisNegativos, 7);
        QVERIFY(!controller.state().loading);
    }

    // An audit or a material's movements that could not be read are no empty stock and no
    // material without movements: the first load says so with nothing listed, the history gets
    // the failure.
    void unreadAuditIsNoEmptyStock_data() {
        QTest::addColumn<int>("status");
        // Needs the status column to exist already, since it adds its rows to it. The 200 row
        // after it is the counter-check: the same steps with a server that answers.
        test::addFailureRows();
        QTest::newRow("server answers") << 200;
    }
    void unreadAuditIsNoEmptyStock() {
        QFETCH(int, status);
        test::FakeClock clock;
        // One route serves both calls of this test. The presence of material_id tells the history
        // request from the overview, which gets an empty but valid stock.
        m_fx->server.on("GET", "/api/inventory/audit", [status](const test::RecordedRequest& r) {
            if (status != 200) return test::failingAnswer(status);
            return test::FakeResponse::json(200, r.query.hasQueryItem("material_id")
                                                     ? QByteArray(inventory_audit_test_detail::kMovements)
                                                     : QByteArray(R"({"resumo":{},"materiais":[]})"));
        });
        InventoryAuditController controller(*m_fx->dataSource);
        // Counts the requests that have reached the server so far, for finishAfterTimeOuts() to
        // follow. It reads the server anew on each call, so the same function serves the load and
        // the history.
        const auto arrived = [this] {
            return static_cast<int>(m_fx->server.requestsTo("GET", "/api/inventory/audit").size());
        };
        // Started without being awaited, so the test can act while the load is still open; done
        // tells when it has ended.
        auto load = test::startTask(test::finished(QCoro::Task<void>(controller.loadAudit())));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return load->done; }, arrived, status));
        QVERIFY(!controller.state().loading);
        // Holds for every row: the list is empty both when the stock is empty and when it could
        // not be read, so only errorMessage tells the two apart.
        QVERIFY(controller.state().items.isEmpty());
        InventoryAuditItem cobre;
        // The id has to be positive. With 0 or less loadMovements() answers with an empty list and
        // sends nothing, and the failure rows would test nothing.
        cobre.materialId = 11;
        auto history = test::startTask(controller.loadMovements(cobre));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return history->done; }, arrived, status));
        if (status == 200) {
            QVERIFY(!controller.state().errorMessage);
            QCOMPARE(history->result->value().size(), 2);
            return;
        }
        // The two failures travel by different ways: the overview's message is left in the
        // controller's state, while the history's comes back as the error of its own result, with
        // its own text.
        QCOMPARE(controller.state().errorMessage,
                 std::optional<QString>(QStringLiteral("Não foi possível carregar a auditoria.")));
        // The outer star opens the stored result, and the result itself is then tested as a
        // success or a failure. An empty success here would pass for a material without movements.
        QVERIFY(!*history->result);
        QCOMPARE(history->result->error(),
                 QStringLiteral("Não foi possível consultar a auditoria do estoque. Tente novamente."));
    }

    void historyAsksForOneMaterialsMovements() {
        m_fx->server.onJson("GET", "/api/inventory/audit", 200, inventory_audit_test_detail::kMovements);
        InventoryAuditController controller(*m_fx->dataSource);
        InventoryAuditItem cobre;
        cobre.materialId = 11;
        const auto movements = test::await(controller.loadMovements(cobre));
        QCOMPARE(movements.value().size(), 2);
        const QUrlQuery q = m_fx->server.requestsTo("GET", "/api/inventory/audit").last().query;
        QCOMPARE(q.queryItemValue("material_id"), QStringLiteral("11"));
        // The same address serves overview and history; this flag and the id make the difference.
        // The limits differ too: 5000 for the history against 2000 for the overview, plus 1500 for
        // the movements themselves.
        QCOMPARE(q.queryItemValue("include_movements"), QStringLiteral("true"));
        QCOMPARE(q.queryItemValue("movements_limit"), QStringLiteral("1500"));
        QCOMPARE(q.queryItemValue("limit"), QStringLiteral("5000"));
    }

    void materialWithoutIdSendsNothing() {
        // The server is ready with two movements, so a request sent by mistake would show both in
        // the list and in the count of requests.
        m_fx->server.onJson("GET", "/api/inventory/audit", 200, inventory_audit_test_detail::kMovements);
        InventoryAuditController controller(*m_fx->dataSource);
        InventoryAuditItem unnamed;
        unnamed.materialId = 0;
        // No id is not treated as an error: value() holds an empty list, for zero and for negative
        // ids alike.
        QVERIFY(test::await(controller.loadMovements(unnamed)).value().isEmpty());
        unnamed.materialId = -3;
        QVERIFY(test::await(controller.loadMovements(unnamed)).value().isEmpty());
        QVERIFY(m_fx->server.requestsTo("GET", "/api/inventory/audit").isEmpty());
    }

    // Two loads overlap: the second answer is applied even when the first one arrives last.
    void newestLoadWins() {
        int calls = 0;
        m_fx->server.on("GET", "/api/inventory/audit", [&calls](const test::RecordedRequest&) {
            ++calls;
            // The body depends on the order of arrival: the first request gets one material,
            // "Velho", and the second gets two, so the final list tells which answer was applied.
            test::FakeResponse r = test::FakeResponse::json(
                200, calls == 1 ? QByteArray(R"({"materiais":[{"material":"Velho"}]})")
                                : QByteArray(R"({"materiais":[{"material":"Novo"},{"material":"Outro"}]})"));
            // A held answer waits at the server until releaseHeld() names it, which lets the test
            // choose the order in which the answers come back.
            r.held = true;
            return r;
        });
        InventoryAuditController controller(*m_fx->dataSource);
        auto first = controller.loadAudit();
        auto second = controller.loadAudit();
        // Both requests have to be waiting before either is released; otherwise index 1 might not
        // exist yet.
        QVERIFY(QTest::qWaitFor([&] { return m_fx->server.heldCount() == 2; }));
        m_fx->server.releaseHeld(1);
        // Loading ends with the newest answer, although the older request is still open at this
        // point.
        QVERIFY(QTest::qWaitFor([&] { return !controller.state().loading; }));
        m_fx->server.releaseHeld(0);
        // Waits until the late answer has been dealt with. Without this the checks below could
        // pass simply because "Velho" had not arrived yet.
        test::await(std::move(first));
        QCOMPARE(controller.state().items.size(), 2);
        QCOMPARE(controller.state().items[0].material, QStringLiteral("Novo"));
    }
};

VK_TEST_CLASS(InventoryAuditControllerTest)
#include "test_inventory_audit.moc"
