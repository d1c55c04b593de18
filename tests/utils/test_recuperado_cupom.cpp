/*
 * Builds the receipt of a sale of recovered products along both paths, from a cart and from a
 * recorded sale, and compares the printed texts literally. The factories in the detail namespace
 * make products, cart lines and sale items with just the fields that decide the wording. One table
 * row checks a line's texts together with its share of the total weight, so the two cannot drift
 * apart. Header, logo and style come from the saved company preferences, which is why a test saves
 * them before it builds the receipt.
 */
#include "core/formatting/br_format.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "services/cupom/coupon_builder.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/company_preferences.h"

#include "receipt_test_env.h"

#include <QTest>

#include <memory>

// Declared before the first test that carries them in a data table.
Q_DECLARE_METATYPE(vk::RecuperadoVendaLinha)
Q_DECLARE_METATYPE(vk::RecuperadoVendaItem)

using namespace vk;
using vk::test::await;

namespace test_recuperado_cupom_detail {

// Handed to the line builders as their money formatter. The expected texts depend on its form, for
// example "R$ 1.500,00" for 1500.
QString money(double v) {
    return fmt::money(v);
}

// The stock kind and the unit of the origin material decide whether a piece is weighed. The
// defaults describe a recyclable product whose origin unit is unknown.
ProdutoRecuperado produto(qint64 id, QString nome, QString unidade,
                          QString tipo = QStringLiteral("RECICLAVEL"),
                          std::optional<QString> origem = std::nullopt) {
    ProdutoRecuperado p;
    p.id = id;
    p.nome = std::move(nome);
    p.unidadeMedida = std::move(unidade);
    p.tipoEstoque = std::move(tipo);
    p.materialOrigemUnidade = std::move(origem);
    return p;
}

RecuperadoVendaLinha linha(ProdutoRecuperado p, double quantidade, double peso, double preco) {
    RecuperadoVendaLinha l;
    // The id is read here because the next line moves the product away.
    l.id = QStringLiteral("linha-%1").arg(p.id);
    l.produto = std::move(p);
    l.quantidade = quantidade;
    l.pesoOrigem = peso;
    l.precoUnitario = preco;
    return l;
}

// The total is a parameter and not quantity times price, since a recorded sale keeps its own
// amount; some rows make the two differ on purpose.
RecuperadoVendaItem item(QString nome, QString unidade, double quantidade, double peso, double preco,
                         double total, std::optional<QString> origem = std::nullopt) {
    RecuperadoVendaItem i;
    i.produtoNome = std::move(nome);
    i.unidadeMedida = std::move(unidade);
    i.quantidade = quantidade;
    i.pesoOrigem = peso;
    i.precoUnitario = preco;
    i.valorTotal = total;
    i.materialOrigemNome = std::move(origem);
    return i;
}

// Fills exactly the three fields that the header test chooses, so each chosen field gives one
// line.
CompanyProfile empresa() {
    return CompanyProfile::empty().copyWith({.corporateName = QStringLiteral("Reciclagem Boa Vista Ltda"),
                                             .tradeName = QStringLiteral("Boa Vista Sucatas"),
                                             .cnpj = QStringLiteral("12345678000195")});
}

}  // namespace test_recuperado_cupom_detail

// The receipt of a store sale: header split, client, lines per kind, weights in kilograms only,
// the recorded sale's date and the history's item texts.
class RecuperadoCupomTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        m_env->start("{}");
    }
    void cleanup() {
        // Waits while the environment still exists; a preference write that is still pending must
        // not run after it has been destroyed.
        PreferenceStore::waitForPendingWrites();
        m_env.reset();
    }

    void header_data() {
        QTest::addColumn<int>("fields");  // how many header fields are chosen
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<int>("headerLines");
        // With no header line to use, the application's name takes the place of the company name.
        QTest::newRow("no company profile") << 0 << "Varkendal Desktop" << 0;
        // The first header line is moved into the company name and not copied: one line leaves 0
        // for the header, three leave 2.
        QTest::newRow("one line becomes the name") << 1 << "Reciclagem Boa Vista Ltda" << 0;
        QTest::newRow("three lines") << 3 << "Reciclagem Boa Vista Ltda" << 2;
    }
    void header() {
        QFETCH(int, fields);
        const CompanyHeaderFields all{CompanyHeaderField::corporateName, CompanyHeaderField::tradeName,
                                      CompanyHeaderField::cnpj};
        // Without any field there is no company data at all: an empty profile.
        await(CompanyPreferences::saveProfile(fields == 0 ? CompanyProfile::empty()
                                                          : test_recuperado_cupom_detail::empresa()));
        // mid(0, fields) takes the first fields in order, so 1 means the corporate name alone.
        await(CompanyPreferences::saveHeaderFields(fields == 0 ? all : all.mid(0, fields)));
        const QStringList lines = CompanyPreferences::buildHeaderLines();
        QCOMPARE(lines.size(), fields);

        const CouponData data =
            buildRecuperadoCouponData({}, std::nullopt, std::nullopt, QDateTime(), 1, 0, 0);
        QTEST(data.companyName, "companyName");
        // QTEST compares with the column of the current row and needs the same type, hence the
        // cast of the list's size to int.
        QTEST(int(data.headerLines.size()), "headerLines");
        // The corporate name has gone into companyName, so the trade name is now first. The last
        // line shows that the stored digits 12345678000195 are printed with their punctuation.
        if (fields == 3) {
            QCOMPARE(data.headerLines.first(), QStringLiteral("Boa Vista Sucatas"));
            QCOMPARE(data.headerLines.last(), lines.last());
            QVERIFY(data.headerLines.last().contains(QLatin1String("12.345.678/0001-95")));
        }
    }

    void logoPath_data() {
        QTest::addColumn<QString>("path");  // "<none>": no path in the style
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "<none>"
                              << "<none>";
        QTest::newRow("trimmed") << "  /srv/logo.png "
                                 << "/srv/logo.png";
        // A path of blanks counts as no logo at all, not as an empty path.
        QTest::newRow("blank") << "   "
                               << "<none>";
    }
    void logoPath() {
        QFETCH(QString, path);
        // The bold flag differs from the default, so the test can see that the saved style reached
        // the receipt even in the rows without a logo.
        CouponCompanyStyle style = CouponCompanyStyle{}.copyWith({.fullCouponBold = true});
        if (path != QLatin1String("<none>")) style.logoPath = path;
        await(CompanyPreferences::saveCouponStyle(style));
        const CouponData data =
            buildRecuperadoCouponData({}, std::nullopt, std::nullopt, QDateTime(), 1, 0, 0);
        QVERIFY(data.companyStyle.fullCouponBold);
        QTEST(data.logoPath.value_or(QStringLiteral("<none>")), "expected");
    }

    void fixedFields() {
        const QDateTime quando(QDate(2026, 5, 4), QTime(9, 15));
        // Two empty lines with a total of 42.5 and a weight of 3.25: the item count is taken from
        // the list, but total and weight are printed as passed in and not worked out from the
        // lines.
        const CouponData data =
            buildRecuperadoCouponData({CouponLine{}, CouponLine{}}, QStringLiteral(" Ana "),
                                      QStringLiteral("caixa1"), quando, 88, 42.5, 3.25);
        QCOMPARE(data.transactionLabel, QStringLiteral("VENDA DE SUCATA"));
        QCOMPARE(data.orderNumber, QStringLiteral("88"));
        QCOMPARE(data.timestamp, quando);
        QCOMPARE(data.total, 42.5);
        QCOMPARE(data.itemCount, 2);
        QCOMPARE(data.counterpartyLabel, std::optional<QString>(QStringLiteral("Cliente")));
        // The name was passed as " Ana ", so blanks around it are removed.
        QCOMPARE(data.counterpartyName, std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(data.operatorName, std::optional<QString>(QStringLiteral("caixa1")));
        QCOMPARE(data.totalWeightKg, std::optional<double>(3.25));
        QVERIFY(data.footerMessage &&
                data.footerMessage->startsWith(QLatin1String("Emitido via Varkendal Desktop.")));
        // Ties the footer to the shared builder for a "venda"; the check above only fixes how it
        // begins.
        QCOMPARE(data.footerMessage,
                 std::optional<QString>(buildCouponFooterMessage(QStringLiteral("venda"))));
        QVERIFY(!data.pixIncludeAmountInQr);
        QVERIFY(data.pixIncludeOrderTxidInQr);
        QVERIFY(!data.restrictedPurchase && !data.restrictedPrintEssentials && !data.printAuthQrOnly);
        QVERIFY(!data.printTermoResponsabilidade && !data.escPosCutBeforeTermo && !data.alreadyPaid);
        QCOMPARE(data.authenticationCode, std::nullopt);
        QCOMPARE(data.pixKey, std::nullopt);
        QVERIFY(data.debtOffsetDetails.isEmpty());
    }

    void clientFallback_data() {
        QTest::addColumn<QString>("cliente");  // "<none>": no name given
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "<none>"
                              << "Não informado";
        QTest::newRow("blank") << "   "
                               << "Não informado";
        // A recorded sale without a client arrives here with a dash. That is text, so it is
        // printed and not replaced; only a missing or blank name gives "Não informado".
        QTest::newRow("dash of the sale reader") << "—"
                                                 << "—";
    }
    void clientFallback() {
        QFETCH(QString, cliente);
        const std::optional<QString> nome =
            cliente == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(cliente);
        // value() throws when no name is set, so the test also demands that the receipt has a
        // client text in each of these cases.
        QTEST(
            buildRecuperadoCouponData({}, nome, std::nullopt, QDateTime(), 1, 0, 0).counterpartyName.value(),
            "expected");
    }

    void cartLines_data() {
        namespace d = test_recuperado_cupom_detail;
        QTest::addColumn<RecuperadoVendaLinha>("linha");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("peso");  // what the line adds to the total weight
        // The unit is trimmed and "quilo" counts as kilograms, which gives the kg label, three
        // decimals and a price per kg. The total is 12.5 × 30 = 375.
        QTest::newRow("kg written quilo")
            << d::linha(d::produto(1, "Cobre", " quilo "), 12.5, 12.5, 30) << "12,500 kg"
            << "R$ 30,00/kg"
            << "R$ 375,00" << 12.5;
        // The line carries an origin weight of 3, but a resale product sold by the unit neither
        // prints it nor adds it to the total weight.
        QTest::newRow("resale units print no weight")
            << d::linha(d::produto(2, "Furadeira", "UN", "REVENDA"), 3, 3, 10) << "3 UN"
            << "R$ 10,00"
            << "R$ 30,00" << 0.0;
        // The origin is measured in KG, so the 3,500 kg appear behind the price and count in the
        // weight. The price still applies to the pieces: 2 × 7 = 14, not 3.5 × 7.
        QTest::newRow("piece from a weighed origin")
            << d::linha(d::produto(3, "Motor", "UN", "RECICLAVEL", QStringLiteral("KG")), 2, 3.5, 7) << "2 UN"
            << "R$ 7,00 · 3,500 kg"
            << "R$ 14,00" << 3.5;
        // An unknown origin unit does not stop the weighing. The row also shows two number styles:
        // a whole count has no thousands dot (1500), while a weight has one (1.234,500).
        QTest::newRow("piece without origin unit is weighed")
            << d::linha(d::produto(4, "Roda", "UN"), 1500, 1234.5, 1) << "1500 UN"
            << "R$ 1,00 · 1.234,500 kg"
            << "R$ 1.500,00" << 1234.5;
        // Here the origin itself is counted in pieces, so the 2.5 is no weight. A count that is
        // not whole is printed with three decimals.
        QTest::newRow("counted pieces print no weight")
            << d::linha(d::produto(5, "Tampa", "UN", "RECICLAVEL", QStringLiteral("PÇ")), 2.5, 2.5, 2)
            << "2,500 UN"
            << "R$ 2,00"
            << "R$ 5,00" << 0.0;
        // Litres are printed as UN, not as LT, and add no weight, although stock kind and origin
        // unit are the same as for the Roda above.
        QTest::newRow("litres print no weight") << d::linha(d::produto(6, "Óleo", "LT"), 4, 4, 3) << "4 UN"
                                                << "R$ 3,00"
                                                << "R$ 12,00" << 0.0;
        // Being sold by the kilogram outweighs the resale kind: the line is weighed, unlike the
        // Furadeira.
        QTest::newRow("resale by kg is weighed")
            << d::linha(d::produto(7, "Parafusos", "KG", "REVENDA"), 2.5, 2.5, 8) << "2,500 kg"
            << "R$ 8,00/kg"
            << "R$ 20,00" << 2.5;
    }
    void cartLines() {
        QFETCH(RecuperadoVendaLinha, linha);
        const CouponLine line =
            buildRecuperadoCupomLineFromCarrinho(test_recuperado_cupom_detail::money, linha);
        QCOMPARE(line.description, linha.produto.nome);
        QTEST(line.quantityLabel, "quantidade");
        QTEST(line.unitPriceLabel, "unitario");
        QTEST(line.totalLabel, "total");
        // The sum runs over a cart with this one line, so it shows directly whether the line
        // counts as weighed.
        QTEST(somarPesoTotalRecuperadoCarrinho({linha}), "peso");
    }

    void detailLines_data() {
        QTest::addColumn<QString>("descricao");  // "<none>": no description
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << "<none>" << QStringList();
        QTest::newRow("blank") << "   " << QStringList();
        QTest::newRow("trimmed with a hyphen") << "  Aro 15 " << QStringList{"- Aro 15"};
        // After trimming, a text that already begins with a hyphen stays as typed and gets no
        // second one.
        QTest::newRow("already a hyphen") << " -Sem teste " << QStringList{"-Sem teste"};
    }
    void detailLines() {
        namespace d = test_recuperado_cupom_detail;
        QFETCH(QString, descricao);
        const std::optional<QString> texto =
            descricao == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(descricao);
        ProdutoRecuperado p = d::produto(1, QStringLiteral("  Roda "), QStringLiteral("UN"));
        p.descricao = texto;
        // A cart line finds the description in its product. A recorded item has none, so the
        // caller passes it separately below, and both ways must print the same.
        const CouponLine fromCart = buildRecuperadoCupomLineFromCarrinho(d::money, d::linha(p, 1, 1, 1));
        QCOMPARE(fromCart.description, QStringLiteral("Roda"));
        QTEST(fromCart.detailLines, "expected");
        const CouponLine fromSale = buildRecuperadoCupomLineFromVendaItem(
            d::money, d::item(QStringLiteral(" Roda "), QStringLiteral("UN"), 1, 1, 1, 1), texto);
        QCOMPARE(fromSale.description, QStringLiteral("Roda"));
        QTEST(fromSale.detailLines, "expected");
        // The description belongs in detailLines only; if it were set here too, the receipt would
        // hold it twice.
        QCOMPARE(fromSale.detail, std::nullopt);
    }

    void recordedItems_data() {
        namespace d = test_recuperado_cupom_detail;
        QTest::addColumn<RecuperadoVendaItem>("item");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("resumo");
        // 12.5 × 30 would be 375, but the sale was recorded with 370 and that is what must be
        // printed.
        QTest::newRow("kg in lower case with blanks")
            << d::item("Cobre", " kg ", 12.5, 12.5, 30, 370) << "12,500 kg"
            << "R$ 30,00/kg"
            << "R$ 370,00" << 12.5 << "12,500 kg Cobre";
        // A recorded item has no stock kind and no origin unit. It counts as weighed when it names
        // an origin and its weight differs from its quantity, here 3.5 against 2.
        QTest::newRow("piece from a named origin, weighed")
            << d::item("Motor", "UN", 2, 3.5, 7, 14, QStringLiteral("Ferro")) << "2 UN"
            << "R$ 7,00 · 3,500 kg"
            << "R$ 14,00" << 3.5 << "2 un Motor";
        // The origin is named, but weight and quantity are both 3, so the value is taken for a
        // count and adds no weight.
        QTest::newRow("named origin, same amount: counted")
            << d::item("Tampa", "UN", 3, 3, 2, 6, QStringLiteral("Tampas")) << "3 UN"
            << "R$ 2,00"
            << "R$ 6,00" << 0.0 << "3 un Tampa";
        QTest::newRow("no origin: resale unit") << d::item("Furadeira", "UN", 3, 3, 10, 30) << "3 UN"
                                                << "R$ 10,00"
                                                << "R$ 30,00" << 0.0 << "3 un Furadeira";
        // A blank origin name is the same as none. The 5 differs from the quantity 2 and would
        // count as a weight if the name were accepted.
        QTest::newRow("blank origin name") << d::item("X", "UN", 2, 5, 1, 2, QStringLiteral("  ")) << "2 UN"
                                           << "R$ 1,00"
                                           << "R$ 2,00" << 0.0 << "2 un X";
        // Without a name the summary ends after the unit, with no blank left behind it.
        QTest::newRow("unnamed unit item") << d::item("  ", "UN", 3, 3, 1, 3) << "3 UN"
                                           << "R$ 1,00"
                                           << "R$ 3,00" << 0.0 << "3 un";
        QTest::newRow("unnamed kg item") << d::item("", "KG", 1.5, 1.5, 2, 3) << "1,500 kg"
                                         << "R$ 2,00/kg"
                                         << "R$ 3,00" << 1.5 << "1,500 kg";
        // A count that is not whole takes the form of a weight, with thousands dot and three
        // decimals, but keeps its unit UN.
        QTest::newRow("fractional count") << d::item("Cabo", "UN", 1234.5, 1234.5, 1, 9) << "1.234,500 UN"
                                          << "R$ 1,00"
                                          << "R$ 9,00" << 0.0 << "1.234,500 un Cabo";
    }
    void recordedItems() {
        QFETCH(RecuperadoVendaItem, item);
        const CouponLine line =
            buildRecuperadoCupomLineFromVendaItem(test_recuperado_cupom_detail::money, item, std::nullopt);
        QTEST(line.quantityLabel, "quantidade");
        QTEST(line.unitPriceLabel, "unitario");
        QTEST(line.totalLabel, "total");
        QTEST(somarPesoTotalRecuperadoVenda({item}), "peso");
        // The summary has its own wording: units in lower case, and neither price nor origin
        // weight, as in "2 un Motor".
        QTEST(formatRecuperadoVendaItemResumo(item), "resumo");
    }

    void itemsSummary() {
        namespace d = test_recuperado_cupom_detail;
        // An empty list gives a sentence, so the history never shows a blank entry.
        QCOMPARE(formatRecuperadoVendaItensResumo({}), QStringLiteral("Sem itens registrados"));
        QCOMPARE(formatRecuperadoVendaItensResumo(
                     {d::item("Cobre", "KG", 12.5, 12.5, 1, 1), d::item("Motor", "UN", 3, 3, 1, 1)}),
                 QStringLiteral("12,500 kg Cobre, 3 un Motor"));
        QCOMPARE(formatRecuperadoPesoKg(12.5), QStringLiteral("12,500 kg"));
        QCOMPARE(formatRecuperadoPesoKg(1234.5), QStringLiteral("1.234,500 kg"));
    }

    // The three kinds in one cart: three lines, their sum, and a weight that counts only the
    // kilograms.
    void cartReceipt() {
        namespace d = test_recuperado_cupom_detail;
        const QList<RecuperadoVendaLinha> linhas{
            d::linha(d::produto(2, "Furadeira", "UN", "REVENDA"), 3, 3, 10),
            d::linha(d::produto(3, "Motor", "UN", "RECICLAVEL", QStringLiteral("KG — Quilograma")), 2, 3.5,
                     7),
            d::linha(d::produto(1, "Cobre", "KG"), 12.5, 12.5, 30)};
        const QDateTime agora(QDate(2026, 12, 16), QTime(10, 0));
        const CouponData data = buildRecuperadoCouponDataFromCarrinho(
            d::money, linhas, std::nullopt, QStringLiteral("Operador 1"), agora, 501);
        QCOMPARE(data.lines.size(), 3);
        // Counts the lines and not the pieces, which would be 3 and 2 besides the copper's
        // kilograms. The lines stay in cart order.
        QCOMPARE(data.itemCount, 3);
        QCOMPARE(data.lines[0].description, QStringLiteral("Furadeira"));
        QCOMPARE(data.lines[1].unitPriceLabel, QStringLiteral("R$ 7,00 · 3,500 kg"));
        QCOMPARE(data.lines[2].quantityLabel, QStringLiteral("12,500 kg"));
        QCOMPARE(data.total, 30.0 + 14.0 + 375.0);
        // 3.5 for the Motor and 12.5 for the Cobre make 16. The three Furadeiras carry an origin
        // weight of 3, which is left out.
        QCOMPARE(data.totalWeightKg, std::optional<double>(16.0));
        QCOMPARE(data.orderNumber, QStringLiteral("501"));
        QCOMPARE(data.timestamp, agora);
        QCOMPARE(data.counterpartyName, std::optional<QString>(QStringLiteral("Não informado")));
        QCOMPARE(data.operatorName, std::optional<QString>(QStringLiteral("Operador 1")));
    }

    void recordedSaleDate_data() {
        QTest::addColumn<QString>("criadoEm");    // "<none>": missing
        QTest::addColumn<QDateTime>("expected");  // invalid: now
        // The expected value is converted to local time as well, so the row holds in whichever
        // time zone the test runs.
        QTest::newRow("utc instant") << "2024-03-05T14:30:00Z"
                                     << QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC).toLocalTime();
        // Without a zone the text is taken as local time and is not shifted.
        QTest::newRow("local without zone")
            << "2024-03-05T08:00:00" << QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        // An unreadable, empty or missing date falls back to the current time, so the receipt
        // still has a valid one.
        QTest::newRow("a word") << "ontem" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("missing") << "<none>" << QDateTime();
    }
    void recordedSaleDate() {
        namespace d = test_recuperado_cupom_detail;
        QFETCH(QString, criadoEm);
        QFETCH(QDateTime, expected);
        // Holds the time still, so the fallback can be compared exactly with clock.now() further
        // down.
        test::FakeClock clock;
        RecuperadoVenda venda;
        venda.id = 9;
        venda.total = 99;  // differs from its items: printed as recorded
        venda.usuarioLogin = QStringLiteral("ana");
        // The items add up to 25, not to the recorded 99. The Motor names an origin and weighs 4
        // for one piece, so it adds 4 to the copper's 2 and the weight is 6.
        venda.itens = {d::item("Cobre", "KG", 2, 2, 10, 20),
                       d::item("Motor", "UN", 1, 4, 5, 5, QStringLiteral("F"))};
        if (criadoEm != QLatin1String("<none>")) venda.criadoEm = criadoEm;
        const CouponData data = buildRecuperadoCouponDataFromVenda(d::money, venda);
        QCOMPARE(data.timestamp, expected.isValid() ? expected : clock.now());
        QCOMPARE(data.total, 99.0);
        QCOMPARE(data.totalWeightKg, std::optional<double>(6.0));
        // No client is set on the sale. This path gives a dash, where a cart without a client
        // gives "Não informado".
        QCOMPARE(data.counterpartyName, std::optional<QString>(QStringLiteral("—")));
        QCOMPARE(data.operatorName, std::optional<QString>(QStringLiteral("ana")));
        QCOMPARE(data.orderNumber, QStringLiteral("9"));
        QCOMPARE(data.lines.size(), 2);
        QCOMPARE(data.lines[1].totalLabel, QStringLiteral("R$ 5,00"));
    }
};

VK_TEST_CLASS(RecuperadoCupomTest)
#include "test_recuperado_cupom.moc"
