/*
 * Pins down how the order details controller reads loosely typed QVariantMap records, where the
 * same fact may sit under several keys and as number or text, and turns them into numbers, ids,
 * labels and dates. It also covers the helpers that filter, sort and caption an item's images.
 * Many tests are table-driven: a slot ending in _data fills rows, and the slot of the same name
 * runs once per row and fetches the columns by name. The others build their maps inline. The tests
 * share no state, so they can run in any order.
 */
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "support/test_registry.h"
#include "utils/item_pedido_imagens.h"

#include <QTest>

using namespace vk;

namespace test_orders_details_readers_detail {

// Folds a missing id into the text "none", so one QString column can expect both outcomes. The
// word cannot collide with a real id, because QString::number yields only digits and a sign.
QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QStringLiteral("none");
}

}  // namespace test_orders_details_readers_detail

// QTest runs the private slots as tests, so a helper such as map must stay outside the slots
// section. A new _data slot needs a partner with exactly the same base name, or its rows are not
// used.
class OrdersDetailsReadersTest : public QObject {
    Q_OBJECT

    static QVariantMap map(std::initializer_list<std::pair<const char*, QVariant>> entries) {
        QVariantMap m;
        // QVariantMap::insert replaces an existing value, so a key listed twice keeps its last
        // entry.
        for (const auto& [key, value] : entries) m.insert(QString::fromLatin1(key), value);
        return m;
    }

  private Q_SLOTS:
    // Cells must follow the order of the addColumn calls and match their types: QTest checks the
    // type at run time. That is why numbers are wrapped in QVariant here and 12.0 is not written
    // as 12.
    void doubleValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << QVariant(qlonglong(12)) << 12.0;
        QTest::newRow("decimal") << QVariant(7.25) << 7.25;
        QTest::newRow("comma text") << QVariant(QStringLiteral("12,5")) << 12.5;
        QTest::newRow("point text, blanks") << QVariant(QStringLiteral(" 3.5 ")) << 3.5;
        QTest::newRow("grouped pt_BR text") << QVariant(QStringLiteral("1.234,56")) << 1234.56;
        // A dot is ambiguous. Here it groups thousands and gives 1500, while in " 3.5 " it is the
        // decimal point.
        QTest::newRow("thousands group") << QVariant(QStringLiteral("1.500")) << 1500.0;
        QTest::newRow("empty text") << QVariant(QString()) << 0.0;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("not a number text") << QVariant(QStringLiteral("nan")) << 0.0;
        // QVariant's own conversion would turn true into 1; a boolean is expected not to count as
        // a number.
        QTest::newRow("boolean") << QVariant(true) << 0.0;
        QTest::newRow("missing") << QVariant() << 0.0;
    }
    void doubleValue() {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        QCOMPARE(OrdersDetailsController::doubleValue(value), expected);
    }

    void quantityLabel_data() {
        QTest::addColumn<QVariant>("unit");  // invalid: none
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << QVariant() << QVariant(12.0) << "12 KG";
        // The unit is upper-cased and trailing zeros are dropped: 12.5 gives "12,5", not "12,50".
        // The plain literals fit a QString column because QTest converts const char* cells from
        // UTF-8.
        QTest::newRow("two decimals with unit")
            << QVariant(QStringLiteral("un")) << QVariant(12.5) << "12,5 UN";
        QTest::newRow("a weight's three decimals") << QVariant() << QVariant(1.255) << "1,255 KG";
        QTest::newRow("rounded to three") << QVariant() << QVariant(7.3049) << "7,305 KG";
        QTest::newRow("thousands grouped") << QVariant() << QVariant(1500.0) << "1.500 KG";
        QTest::newRow("whole with unit t")
            << QVariant(QStringLiteral("t")) << QVariant(qlonglong(3)) << "3 T";
        QTest::newRow("rounding to six decimals makes it whole")
            << QVariant() << QVariant(2.0000001) << "2 KG";
        // Stricter than doubleValue, which would parse this text: a quantity held as text shows as
        // 0.
        QTest::newRow("text is not a number") << QVariant() << QVariant(QStringLiteral("5")) << "0 KG";
        QTest::newRow("infinite") << QVariant() << QVariant(qInf()) << "0 KG";
    }
    void quantityLabel() {
        QFETCH(QVariant, unit);
        QFETCH(QVariant, quantity);
        QFETCH(QString, expected);
        // An invalid variant becomes nullopt, which is different from an empty unit. The rows
        // without a unit therefore exercise the KG default.
        const std::optional<QString> u =
            unit.isValid() ? std::optional<QString>(unit.toString()) : std::nullopt;
        QCOMPARE(OrdersDetailsController::formatQuantityLabel(u, quantity), expected);
    }

    void itemId_data() {
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer itemId") << map({{"itemId", qlonglong(7)}}) << "7";
        QTest::newRow("text with zeros") << map({{"item_id", QStringLiteral(" 0012 ")}}) << "12";
        QTest::newRow("decimal truncated") << map({{"id", 9.8}}) << "9";
        // Zero does not count as an id, so the search goes on to the next key and finds 4 instead
        // of stopping at itemId.
        QTest::newRow("zero falls to next key")
            << map({{"itemId", qlonglong(0)}, {"id", qlonglong(4)}}) << "4";
        QTest::newRow("all zero or words")
            << map({{"itemId", qlonglong(0)}, {"item_id", QStringLiteral("x")}, {"id", QStringLiteral("0")}})
            << "none";
        QTest::newRow("negative") << map({{"id", qlonglong(-3)}}) << "none";
        // 1e30 is far above the qint64 maximum of about 9.2e18. Casting such a double to an
        // integer is undefined in C++, so the range has to be checked before the cast.
        QTest::newRow("beyond 64 bits") << map({{"id", 1e30}}) << "none";
        QTest::newRow("missing") << QVariantMap() << "none";
    }
    void itemId() {
        QFETCH(QVariantMap, item);
        QFETCH(QString, expected);
        QCOMPARE(test_orders_details_readers_detail::idText(OrdersDetailsController::parseItemPedidoId(item)),
                 expected);
    }

    void unit() {
        // A blank unit is skipped in favour of the next key. The text comes back in its stored
        // case, as upper-casing happens in formatQuantityLabel.
        QCOMPARE(OrdersDetailsController::resolveItemUnit(
                     map({{"unit", QStringLiteral(" ")}, {"unidade_medida", QStringLiteral("un")}})),
                 std::optional<QString>(QStringLiteral("un")));
        // The result is nullopt rather than an empty string, which is the form formatQuantityLabel
        // takes as "no unit".
        QCOMPARE(OrdersDetailsController::resolveItemUnit(map({{"unit", QStringLiteral("")}})), std::nullopt);
    }

    // An empty cost and an absent cost differ: the first counts as 0, the second drops the item.
    // If the third item's cost were read as 0, it would add 500 to the total.
    void saleProfit() {
        const QList<QVariantMap> items = {
            // 10,50 as text, cost 8 as text, quantity 2: (10.5 - 8) * 2 = 5
            map({{"valor", QStringLiteral("10,50")},
                 {"custo_medio", QStringLiteral("8")},
                 {"quantity", 2.0}}),
            // An empty cost counts 0: (3 - 0) * 1
            map({{"unitPrice", 3.0}, {"custo_medio", QString()}, {"quantity", 1.0}}),
            // No cost at all: nothing
            map({{"unitPrice", 100.0}, {"quantity", 5.0}}),
            // No quantity: nothing
            map({{"unitPrice", 100.0}, {"custo_medio", 1.0}, {"quantity", 0.0}}),
            // Under its own keys: quantidade and averageCost
            map({{"sale_price", 4.0}, {"averageCost", 6.0}, {"quantidade", 1.5}}),
        };
        // The last item gives (4 - 6) * 1.5 = -3, so losses reduce the total, which comes to 5.
        QCOMPARE(OrdersDetailsController::resolveSaleProfitFromItems(items), 5.0 + 3.0 - 3.0);
    }

    // Each item adds (valor_venda - price) * quantity, for example (2.5 - 2) * 10 = 5. A zero
    // valor_venda skips the item, which would otherwise add -10. A missing price counts as 0,
    // unlike the missing cost in saleProfit.
    void purchaseProfit() {
        const QList<QVariantMap> items = {
            map({{"valor_venda", 2.5}, {"unitPrice", 2.0}, {"quantity", 10.0}}),  // +5
            map({{"valor_venda", 1.0}, {"valor", 1.5}, {"qty", 2.0}}),            // -1
            map({{"valor_venda", 0.0}, {"unitPrice", 1.0}, {"quantity", 10.0}}),  // no frozen value
            map({{"valor_venda", QStringLiteral("3")}, {"quantity", 1.0}}),       // no price: +3
        };
        QCOMPARE(OrdersDetailsController::resolvePurchaseProfitFromItems(items), 5.0 - 1.0 + 3.0);
    }

    void dates_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("financial");
        QTest::newRow("iso") << QVariant(QStringLiteral("2026-03-04T09:05:06")) << "04/03/2026 09:05:06"
                             << "04/03/2026 09:05";
        QTest::newRow("missing") << QVariant() << "--"
                                 << "—";
        // The two formatters part here: the timestamp returns blank text unchanged and keeps its
        // placeholder for a missing value, while the financial date shows the dash for both.
        QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << "  "
                               << "—";
        QTest::newRow("unreadable") << QVariant(QStringLiteral("ontem")) << "ontem"
                                    << "ontem";
    }
    void dates() {
        QFETCH(QVariant, value);
        QFETCH(QString, timestamp);
        QFETCH(QString, financial);
        QCOMPARE(OrdersDetailsController::formatBrazilTimestamp(value), timestamp);
        QCOMPARE(OrdersDetailsController::formatFinancialDate(value), financial);
    }

    void financialStatus_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pago") << QVariant(QStringLiteral(" PAGO ")) << "Pago";
        QTest::newRow("parcial") << QVariant(QStringLiteral("parcial")) << "Parcial";
        QTest::newRow("pendente") << QVariant(QStringLiteral("Pendente")) << "Pendente";
        // An unknown status passes through as it is, so it stays visible instead of turning into
        // "Pendente" as blank and missing ones do.
        QTest::newRow("other kept") << QVariant(QStringLiteral("Cancelado")) << "Cancelado";
        QTest::newRow("blank") << QVariant(QStringLiteral(" ")) << "Pendente";
        QTest::newRow("missing") << QVariant() << "Pendente";
    }
    void financialStatus() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(OrdersDetailsController::financialStatusLabel(value), expected);
    }

    void counterparty_data() {
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        // A label given in the header wins over the order type; "compra" alone would yield
        // "Fornecedor".
        QTest::newRow("given label") << "compra"
                                     << map({{"counterpartyLabel", QStringLiteral("Parceiro")},
                                             {"counterpartyValue", QStringLiteral("Zé")}})
                                     << "Parceiro"
                                     << "Zé";
        QTest::newRow("purchase") << "compra" << map({{"clientName", QStringLiteral("Ana")}}) << "Fornecedor"
                                  << "Ana";
        QTest::newRow("sale") << "venda" << QVariantMap() << "Cliente"
                              << "";
        QTest::newRow("partnership") << "sociedade" << QVariantMap() << "Sócio"
                                     << "";
        // For a type outside purchase, sale and partnership, the label depends on the client name:
        // "Cliente" appears with one, and nothing when it is blank.
        QTest::newRow("other with client")
            << "troca" << map({{"clientName", QStringLiteral("Bia")}}) << "Cliente"
            << "Bia";
        QTest::newRow("other without") << "Pedido" << map({{"clientName", QStringLiteral(" ")}}) << ""
                                       << "";
    }
    void counterparty() {
        QFETCH(QString, typeLabel);
        QFETCH(QVariantMap, header);
        QFETCH(QString, label);
        QFETCH(QString, value);
        // value_or merges nullopt with an empty string, so rows expecting "" accept either.
        QCOMPARE(OrdersDetailsController::resolveCounterpartyLabel(typeLabel, header).value_or(QString()),
                 label);
        QCOMPARE(OrdersDetailsController::resolveCounterpartyValue(header).value_or(QString()), value);
    }

    // The enum travels as int, which QTest can store in a column and print on failure.
    void payoutForm_data() {
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<int>("expected");
        QTest::newRow("bank account")
            << map({{"conta", QStringLiteral("123")}}) << int(OrderPayoutForm::bank);
        QTest::newRow("payment type conta")
            << map({{"tipo_pagamento", QStringLiteral("Conta")}}) << int(OrderPayoutForm::bank);
        // The bank key type outranks the PIX key that is also present.
        QTest::newRow("key type conta bancaria")
            << map({{"pixKeyType", QStringLiteral("Conta Bancaria")}, {"chave_pix", QStringLiteral("k")}})
            << int(OrderPayoutForm::bank);
        QTest::newRow("pix type without key")
            << map({{"tipo_pagamento", QStringLiteral("pix")}}) << int(OrderPayoutForm::pix);
        QTest::newRow("payee name") << map({{"nome_pix", QStringLiteral("ANA")}})
                                    << int(OrderPayoutForm::pix);
        QTest::newRow("blank values")
            << map({{"chave_pix", QStringLiteral(" ")}}) << int(OrderPayoutForm::none);
    }
    void payoutForm() {
        QFETCH(QVariantMap, header);
        QFETCH(int, expected);
        QCOMPARE(int(OrdersDetailsController::payoutForm(header)), expected);
    }

    void saleOrder_data() {
        QTest::addColumn<QVariantMap>("header");
        QTest::addColumn<bool>("sale");
        QTest::newRow("V") << map({{"type", QStringLiteral("V")}}) << true;
        QTest::newRow("venda") << map({{"type", QStringLiteral("venda")}}) << true;
        QTest::newRow("sale") << map({{"tipo", QStringLiteral("sale")}}) << true;
        QTest::newRow("cv") << map({{"type", QStringLiteral("cv")}}) << true;
        // "devolucao" contains a v, so the one-letter code "V" must match the whole value; a
        // substring search would make a return count as a sale.
        QTest::newRow("a return is no sale") << map({{"type", QStringLiteral("devolucao")}}) << false;
        QTest::newRow("purchase") << map({{"type", QStringLiteral("compra")}}) << false;
        QTest::newRow("no type") << QVariantMap() << false;
    }
    void saleOrder() {
        QFETCH(QVariantMap, header);
        QFETCH(bool, sale);
        QCOMPARE(OrdersDetailsController::isSaleOrder(header), sale);
    }

    void authenticationCode() {
        // The blank first key falls through to auth_code, whose value is returned trimmed.
        QCOMPARE(OrdersDetailsController::resolveAuthenticationCode(map(
                     {{"authenticationCode", QStringLiteral(" ")}, {"auth_code", QStringLiteral(" AB12 ")}})),
                 QStringLiteral("AB12"));
        QCOMPARE(OrdersDetailsController::resolveAuthenticationCode(QVariantMap()), QString());
    }

    void operatorFallback() {
        UserAccount user;
        user.usuarioLogin = QStringLiteral("joao");
        user.nomeCompleto = QStringLiteral("João Silva");
        // The login matches "joao" despite blanks and capitals. applyOperatorFallback edits the
        // map it receives, so every case builds its own.
        QVariantMap mine = map({{"usuario", QStringLiteral(" JOAO ")}});
        OrdersDetailsController::applyOperatorFallback(mine, user);
        for (const char* key : {"operatorName", "operadorNome", "nome_completo", "nomeCompleto"})
            QCOMPARE(mine.value(QString::fromLatin1(key)).toString(), QStringLiteral("João Silva"));

        // The login matches, but a name is already present under "nome", so the user's name must
        // not be added.
        QVariantMap named = map({{"usuario", QStringLiteral("joao")}, {"nome", QStringLiteral("Outro")}});
        OrdersDetailsController::applyOperatorFallback(named, user);
        QVERIFY(!named.contains(QStringLiteral("operatorName")));

        // Another login: filling in the current user's name here would credit the order to the
        // wrong person.
        QVariantMap other = map({{"username", QStringLiteral("maria")}});
        OrdersDetailsController::applyOperatorFallback(other, user);
        QVERIFY(!other.contains(QStringLiteral("operatorName")));

        QVariantMap noUser = map({{"usuario", QStringLiteral("joao")}});
        OrdersDetailsController::applyOperatorFallback(noUser, std::nullopt);
        QVERIFY(!noUser.contains(QStringLiteral("operatorName")));
    }

    void itemImages() {
        QVERIFY(itemPedidoTemImagens(map({{"temImagens", true}})));
        // The flag must be a real boolean. The text "true" is ignored, and the empty list then
        // decides.
        QVERIFY(!itemPedidoTemImagens(
            map({{"temImagens", QStringLiteral("true")}, {"imagens", QVariantList()}})));
        // A non-empty list is enough without the flag, even if its record has no content.
        QVERIFY(itemPedidoTemImagens(map({{"imagens", QVariantList{QVariantMap()}}})));
        QVERIFY(imagensDoItemPedido(map({{"imagens", QStringLiteral("x")}})).isEmpty());

        // The input is deliberately out of order, mixes numeric and text ids, and holds one entry
        // that is not a map. That entry is dropped, leaving four of five.
        const QVariantList records = {
            QVariant(map({{"tipo", QStringLiteral("PLATAFORMA_PESAGEM")}, {"id", qlonglong(9)}})),
            QVariant(QStringLiteral("not a record")),
            QVariant(map({{"tipo", QStringLiteral("painel_balanca")}, {"id", QStringLiteral("10")}})),
            QVariant(map({{"tipo", QStringLiteral("painel_balanca")}, {"id", QStringLiteral("9")}})),
            QVariant(map({{"tipo", QStringLiteral(" outra ")}, {"id", qlonglong(1)}})),
        };
        const QList<QVariantMap> ordered = imagensDoItemPedido(map({{"imagens", records}}));
        QCOMPARE(ordered.size(), 4);
        QStringList captions;
        QStringList ids;
        for (const QVariantMap& image : ordered) {
            captions.append(ItemPedidoImagemSlide::remota(image).rotulo);
            ids.append(image.value(QStringLiteral("id")).toString());
        }
        // Type decides first: panel, then platform, then others. "outra" comes last although its
        // id 1 is the lowest, and its caption is trimmed.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Painel da balanca"), QStringLiteral("Painel da balanca"),
                              QStringLiteral("Plataforma de pesagem"), QStringLiteral("outra")}));
        // Within a type, ids sort as numbers, so 9 precedes 10; a text comparison would put "10"
        // first.
        QCOMPARE(ids, (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("9"),
                                   QStringLiteral("1")}));
        QCOMPARE(rotuloTipoImagemItemPedido(std::nullopt), QStringLiteral("Foto"));

        const ItemPedidoImagemSlide slide = ItemPedidoImagemSlide::remota(map(
            {{"contentUrl", QStringLiteral("/api/img/1")}, {"caminhoArquivo", QStringLiteral("p/1.jpg")}}));
        // With both present, contentUrl wins over the file path, which serves as reference only
        // when there is no URL.
        QCOMPARE(slide.reference(), QStringLiteral("/api/img/1"));
        QCOMPARE(
            ItemPedidoImagemSlide::remota(map({{"caminho_arquivo", QStringLiteral("p/1.jpg")}})).reference(),
            QStringLiteral("p/1.jpg"));
    }
};

// Q_OBJECT in a .cpp file needs the .moc include below. It must follow the class, because the
// generated code uses the complete definition.
VK_TEST_CLASS(OrdersDetailsReadersTest)
#include "test_orders_details_readers.moc"
