/*
 * Checks how a weight discount is read from text, named, turned into order fields and worded for a
 * receipt. Most tests are table-driven: Qt runs the slot ending in _data first, then the slot of
 * the same name once per row. Both discount writers take the deduction, the gross weight and the
 * type as optionals, and the rows take one away or set it to zero to show when nothing is written.
 * The tests share no state, so their order does not matter.
 */
#include "domain/entities/trade_lines.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class TradeLinesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Blanks around the text and letter case are ignored, and a single letter is enough: "  t "
    // reads as tara. Unknown, empty and absent texts all give an empty optional, not a default
    // type.
    void discountTypeFromText_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<ItemPesoDescontoTipo>>("expected");
        const auto tara = std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::tara);
        const auto impureza = std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::impureza);
        QTest::newRow("TARA") << std::optional<QString>("TARA") << tara;
        QTest::newRow("lower t with blanks") << std::optional<QString>("  t ") << tara;
        QTest::newRow("impurezas") << std::optional<QString>("impurezas") << impureza;
        QTest::newRow("I") << std::optional<QString>("I") << impureza;
        QTest::newRow("other letter") << std::optional<QString>("x") << std::optional<ItemPesoDescontoTipo>();
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<ItemPesoDescontoTipo>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<ItemPesoDescontoTipo>();
    }
    void discountTypeFromText() {
        QFETCH(std::optional<QString>, text);
        QTEST(ItemPesoDescontoTipo::tryParse(text), "expected");
    }

    void discountTypeNames() {
        // toString puts the type name in front, while name gives the bare value. Neither is the
        // upper case text sent with orders.
        QCOMPARE(ItemPesoDescontoTipo::tara.toString(), QStringLiteral("ItemPesoDescontoTipo.tara"));
        QCOMPARE(ItemPesoDescontoTipo::impureza.name(), QStringLiteral("impureza"));
        QVERIFY(ItemPesoDescontoTipo::tara != ItemPesoDescontoTipo::impureza);
    }

    void discountFieldsForOrders_data() {
        QTest::addColumn<std::optional<double>>("desconto");
        QTest::addColumn<std::optional<double>>("bruto");
        QTest::addColumn<std::optional<ItemPesoDescontoTipo>>("tipo");
        QTest::addColumn<QStringList>("keys");
        // The order counts here: the result keeps its keys in order and they are compared as a
        // list.
        const QStringList all{"peso_bruto",   "pesoBruto",     "desconto_peso",
                              "descontoPeso", "tipo_desconto", "tipoDesconto"};
        const auto tara = std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::tara);
        QTest::newRow("tare") << std::optional(2.0) << std::optional(12.0) << tara << all;
        // The fields go out all together or not at all. A deduction of 0 drops them even though
        // the gross weight and the type are known.
        QTest::newRow("deduction 0") << std::optional(0.0) << std::optional(12.0) << tara << QStringList();
        QTest::newRow("no gross") << std::optional(2.0) << std::optional<double>() << tara << QStringList();
        QTest::newRow("no type") << std::optional(2.0) << std::optional(12.0)
                                 << std::optional<ItemPesoDescontoTipo>() << QStringList();
    }
    void discountFieldsForOrders() {
        QFETCH(std::optional<double>, desconto);
        QFETCH(std::optional<double>, bruto);
        QFETCH(std::optional<ItemPesoDescontoTipo>, tipo);
        QFETCH(QStringList, keys);
        const OrderedMap<QVariant> fields = itemPesoDescontoToApi(desconto, bruto, tipo);
        QCOMPARE(fields.keys(), keys);
        // Rows without keys end here. The fixed values below, 12.0 and 2.0, belong to the "tare"
        // row, so a new row with keys needs the same numbers.
        if (keys.isEmpty()) return;
        QCOMPARE(fields.value("peso_bruto").toDouble(), 12.0);
        QCOMPARE(fields.value("descontoPeso").toDouble(), 2.0);
        QCOMPARE(fields.value("tipoDesconto").toString(), QStringLiteral("TARA"));
        QCOMPARE(
            itemPesoDescontoToApi(1.0, 5.0, ItemPesoDescontoTipo::impureza).value("tipo_desconto").toString(),
            QStringLiteral("IMPUREZA"));
    }

    void discountTextForReceipts_data() {
        QTest::addColumn<std::optional<double>>("desconto");
        QTest::addColumn<std::optional<double>>("bruto");
        QTest::addColumn<std::optional<ItemPesoDescontoTipo>>("tipo");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto tara = std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::tara);
        QTest::newRow("tare with gross")
            << std::optional(2.5) << std::optional(12.5) << tara
            << std::optional<QString>(QStringLiteral("Tara: -2,5 KG · bruto 12,5 KG"));
        // A receipt can do without the gross weight: that part of the text is left out, whereas
        // the order fields above need it.
        QTest::newRow("impurity without gross")
            << std::optional(1.0) << std::optional<double>()
            << std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::impureza)
            << std::optional<QString>(QStringLiteral("Impureza: -1 KG"));
        QTest::newRow("deduction 0") << std::optional(0.0) << std::optional(12.5) << tara
                                     << std::optional<QString>();
        QTest::newRow("no type") << std::optional(2.5) << std::optional(12.5)
                                 << std::optional<ItemPesoDescontoTipo>() << std::optional<QString>();
    }
    void discountTextForReceipts() {
        QFETCH(std::optional<double>, desconto);
        QFETCH(std::optional<double>, bruto);
        QFETCH(std::optional<ItemPesoDescontoTipo>, tipo);
        // The caller supplies the number format. This one turns 2.5 into "2,5" and 1.0 into "1",
        // and the minus sign in the expected texts is added by the function under test.
        const auto format = [](double v) {
            return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        QTEST(itemPesoDescontoCupomDetail(desconto, format, bruto, tipo, QStringLiteral("KG")), "expected");
    }
};

VK_TEST_CLASS(TradeLinesTest)
#include "test_trade_lines.moc"
