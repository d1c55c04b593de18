/*
 * Follows a sale from its checks to its receipt, mostly through free functions and static rules
 * that take a SalesState and return lists, texts or flags. Price divergences and stock shortages
 * are first collected as records and then turned into text by a second call, and both steps are
 * tested. The receipt tests build CouponData from the state and the submission result, and read
 * the code and name back from an order's JSON. The last tests drive a SaleConfirmController by its
 * setters, where the order of calls matters because each one changes the state the next one sees.
 */
#include "core/formatting/br_format.h"
#include "presentation/features/sales/controller/sale_confirm_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/sale_finalize_rules.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_sale_finalize_rules_detail {

// The unit may be left out, which gives a material with an empty unit.
MaterialItem material(const QString& id, const QString& name, double salePrice,
                      const QString& unit = QString()) {
    MaterialItem m;
    m.id = id;
    m.name = name;
    m.salePrice = salePrice;
    m.unit = unit;
    return m;
}

// Gross weight and discount are left unset; a test that needs them fills them in afterwards, as
// the receipt test does.
SaleLine line(const QString& name, std::optional<qint64> id, double quantity, double unitPrice) {
    SaleLine l;
    l.material = name;
    l.materialId = id;
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    return l;
}

// The catalogue the rules look prices up in: one material with a unit, one without, and one with
// sale price 0. The ids are texts here but numbers on the lines, so a lookup by id has to convert.
SalesState desk() {
    SalesState s;
    s.materials = {material(QStringLiteral("10"), QStringLiteral("Cobre"), 35, QStringLiteral("kg")),
                   material(QStringLiteral("11"), QStringLiteral("Alumínio"), 7.5),
                   material(QStringLiteral("12"), QStringLiteral("Latão"), 0)};
    return s;
}

// Handed to the rules as their money formatter, which is why the expected texts have the form "R$
// 35,00".
QString money(double v) {
    return fmt::money(v);
}

}  // namespace test_sale_finalize_rules_detail

// The checks before a sale is sent, the texts of its outcome, its receipt data and the rules of
// "Confirmar venda".
class SaleFinalizeRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void priceDivergence_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<bool>("diverges");
        // The two rows around the tolerance: 35.005 against 35 is let through, 35.01 is reported.
        QTest::newRow("0.005 away") << "Cobre" << std::optional<qint64>(10) << 35.005 << false;
        QTest::newRow("0.01 away") << "Cobre" << std::optional<qint64>(10) << 35.01 << true;
        // With no id the material is found by name, ignoring outer blanks and case. The divergence
        // is expected to keep the name as the line has it, not the catalogue's spelling.
        QTest::newRow("name in another case, no id") << "  cobre " << std::optional<qint64>() << 36.0 << true;
        // A sale price of 0 means there is no table price to compare with, so 3.0 is not a
        // divergence.
        QTest::newRow("sale price 0") << "Latão" << std::optional<qint64>(12) << 3.0 << false;
        QTest::newRow("not in the catalogue") << "Zinco" << std::optional<qint64>() << 3.0 << false;
    }
    void priceDivergence() {
        namespace d = test_sale_finalize_rules_detail;
        QFETCH(QString, name);
        QFETCH(std::optional<qint64>, id);
        QFETCH(double, unitPrice);
        QFETCH(bool, diverges);
        SalesState s = d::desk();
        s.sales = {d::line(name, id, 1, unitPrice)};
        const QList<SalePriceDivergence> found = SaleFinalizeRules::collectSalePriceDivergences(s);
        // The size is checked before the first element is read, since QCOMPARE leaves the test on
        // a failure.
        QCOMPARE(found.size(), diverges ? 1 : 0);
        // The table price is a plain 35 because both diverging rows are "Cobre".
        if (diverges) QCOMPARE(found[0], (SalePriceDivergence{name, unitPrice, 35}));
    }

    void twelveDivergencesShowTenAndTheRest() {
        namespace d = test_sale_finalize_rules_detail;
        SalesState s = d::desk();
        // The same material twelve times over. Each line gives its own divergence; they are not
        // merged by material.
        for (int i = 0; i < 12; ++i) s.sales.append(d::line(QStringLiteral("Cobre"), 10, 1, 40));
        const QStringList lines =
            SaleFinalizeRules::divergenceLines(SaleFinalizeRules::collectSalePriceDivergences(s), d::money);
        // Ten divergences are written out and one more line counts the rest: 12 - 10 = 2, so
        // eleven lines in all.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QStringLiteral("- Cobre: informado R$ 40,00 | tabela R$ 35,00"));
        QCOMPARE(lines.last(), QStringLiteral("- ... e mais 2 item(ns)"));
    }

    void checklistTrigger_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("required");
        QTest::newRow("four with a client") << true << 4 << "Ana" << true;
        // Four lines need a client, and a client of blanks does not count as one.
        QTest::newRow("four without a client") << true << 4 << "  " << false;
        QTest::newRow("three with a client") << true << 3 << "Ana" << false;
        // From six lines on, as tested here, the checklist is due even with an empty client.
        QTest::newRow("six without a client") << true << 6 << "" << true;
        // The switch wins over everything: eight lines with a client ask for nothing while it is
        // off.
        QTest::newRow("switch off") << false << 8 << "Ana" << false;
    }
    void checklistTrigger() {
        namespace d = test_sale_finalize_rules_detail;
        QFETCH(bool, enabled);
        QFETCH(int, lines);
        QFETCH(QString, client);
        QFETCH(bool, required);
        SalesState s = d::desk();
        for (int i = 0; i < lines; ++i) s.sales.append(d::line(QStringLiteral("Cobre"), 10, 1, 35));
        s.selectedClient = client;
        QCOMPARE(SaleFinalizeRules::requiresSaleFinalizeChecklist(s, enabled), required);
    }

    void mixedCounterparties() {
        SalesState s;
        // The two names differ only in case, and that is enough for the question: the comparison
        // is case-sensitive. The message quotes the supplier first and the client second.
        s.selectedClient = QStringLiteral("ana");
        s.selectedSupplier = QStringLiteral("Ana");
        QCOMPARE(SaleFinalizeRules::mixedCounterpartyMessage(s),
                 std::optional<QString>(
                     QStringLiteral("Há um fornecedor selecionado no fluxo de compras: \"Ana\". "
                                    "Deseja continuar a venda para o cliente \"ana\"?")));
        // A blank supplier is treated as none, so there is nothing to ask.
        s.selectedSupplier = QStringLiteral(" ");
        QCOMPARE(SaleFinalizeRules::mixedCounterpartyMessage(s), std::optional<QString>());
        // The same name on both sides is taken as one person, and the sale goes on without a
        // question.
        s.selectedSupplier = QStringLiteral("ana");
        QCOMPARE(SaleFinalizeRules::mixedCounterpartyMessage(s), std::optional<QString>());
    }

    void stockShortages() {
        // The answer mixes the forms the parser has to accept: numbers as text or as numbers, the
        // id under "material_id" or "materialId", an entry that is no map, and fields that are
        // absent or unreadable.
        QVariantMap answer;
        answer[QStringLiteral("warnings")] =
            QVariantList{QVariantMap{{QStringLiteral("material"), QStringLiteral(" Cobre ")},
                                     {QStringLiteral("missing"), QStringLiteral("12.5")},
                                     {QStringLiteral("material_id"), QStringLiteral("10")}},
                         QStringLiteral("not a map"),
                         QVariantMap{{QStringLiteral("missing"), 3}, {QStringLiteral("materialId"), 11}},
                         QVariantMap{{QStringLiteral("material"), QStringLiteral("Ferro")},
                                     {QStringLiteral("missing"), QStringLiteral("x")}}};
        const QList<SaleStockShortage> shortages = SaleFinalizeRules::parseStockShortages(answer);
        // Four entries give three shortages, because the plain string is skipped. The others keep
        // their order.
        QCOMPARE(shortages.size(), 3);
        // The name is trimmed, and the texts "12.5" and "10" are read as numbers.
        QCOMPARE(shortages[0], (SaleStockShortage{QStringLiteral("Cobre"), 12.5, 10}));
        // An entry without a name is kept under a stand-by text, so its missing 3 is still shown.
        QCOMPARE(shortages[1], (SaleStockShortage{QStringLiteral("Material não identificado"), 3, 11}));
        // An amount that cannot be read becomes 0 and does not drop the entry; a missing id stays
        // empty and does not become 0.
        QCOMPARE(shortages[2], (SaleStockShortage{QStringLiteral("Ferro"), 0, std::nullopt}));
        QCOMPARE(SaleFinalizeRules::stockShortageText(shortages),
                 QStringLiteral(
                     "- Cobre: falta 12,50\n- Material não identificado: falta 3,00\n- Ferro: falta 0,00"));
        // A "warnings" value that is no list gives an empty result.
        QVERIFY(
            SaleFinalizeRules::parseStockShortages(QVariantMap{{QStringLiteral("warnings"), 3}}).isEmpty());
    }

    void successMessages() {
        // The second argument adds the barter sentence. The legacy code comes last and is shown
        // because "AB12" differs from the order number.
        QCOMPARE(SaleFinalizeRules::saleSuccessMessage(1234, true, QStringLiteral("AB12")),
                 QStringLiteral(
                     "Venda registrada com sucesso (pedido 1234). Registrada como permuta no extrato do "
                     "cliente. Código legado: AB12."));
        // A code equal to the order number would only repeat it, so it is left out, just as when
        // there is no code.
        QCOMPARE(SaleFinalizeRules::saleSuccessMessage(1234, false, QStringLiteral("1234")),
                 QStringLiteral("Venda registrada com sucesso (pedido 1234)."));
        QCOMPARE(SaleFinalizeRules::saleSuccessMessage(1234, false, std::nullopt),
                 QStringLiteral("Venda registrada com sucesso (pedido 1234)."));
        // The retry has its own text, which adds that stock may have gone negative. The code
        // follows the same pattern at the end.
        QCOMPARE(SaleFinalizeRules::saleRetrySuccessMessage(9, QStringLiteral("Z9")),
                 QStringLiteral(
                     "Venda registrada com sucesso (pedido 9). Estoque pode ter ficado negativo para os "
                     "materiais sem saldo. Código legado: Z9."));
    }

    void saleCouponData_data() {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<qint64>("orderNumber");
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("itemCount");
        QTest::addColumn<std::optional<QString>>("givenCode");
        QTest::addColumn<std::optional<QString>>("givenName");
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<QStringList>("headerLines");
        QTest::addColumn<double>("printedTotal");
        QTest::addColumn<int>("printedCount");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("counterparty");
        // A result with total 0 and count 0 falls back on the sale's lines: 2.5 x 35 + 2 x 7.5 =
        // 102.5, with 2 items. The order number 1234 is printed as the code in place of the given
        // "X1", and an empty header gives a default company name.
        QTest::newRow("no header, zero totals")
            << QStringList() << qint64(1234) << 0.0 << qint64(0)
            << std::optional<QString>(QStringLiteral("X1")) << std::optional<QString>() << "Varkendal Desktop"
            << QStringList() << 102.5 << 2 << "1234"
            << "Ana";
        // Totals other than zero are taken from the result even when the lines add up to something
        // else: 50 is printed, not 102.5. The given name is trimmed and goes before the selected
        // client.
        QTest::newRow("one header line")
            << QStringList{QStringLiteral("Sucata Boa")} << qint64(5) << 50.0 << qint64(3)
            << std::optional<QString>() << std::optional<QString>(" Joao ") << "Sucata Boa" << QStringList()
            << 50.0 << 3 << "5"
            << "Joao";
        // The first header line becomes the company name and the others stay as header lines. With
        // order number 0 the given code is used, trimmed to "Q7".
        QTest::newRow("three lines, no order number")
            << QStringList{QStringLiteral("Sucata Boa"), QStringLiteral("CNPJ 1"), QStringLiteral("Rua 2")}
            << qint64(0) << 10.0 << qint64(1) << std::optional<QString>(QStringLiteral(" Q7 "))
            << std::optional<QString>() << "Sucata Boa"
            << QStringList{QStringLiteral("CNPJ 1"), QStringLiteral("Rua 2")} << 10.0 << 1 << "Q7"
            << "Ana";
    }
    void saleCouponData() {
        namespace d = test_sale_finalize_rules_detail;
        QFETCH(QStringList, header);
        QFETCH(qint64, orderNumber);
        QFETCH(double, total);
        QFETCH(qint64, itemCount);
        QFETCH(std::optional<QString>, givenCode);
        QFETCH(std::optional<QString>, givenName);
        QFETCH(QString, companyName);
        QFETCH(QStringList, headerLines);
        QFETCH(double, printedTotal);
        QFETCH(int, printedCount);
        QFETCH(QString, code);
        QFETCH(QString, counterparty);
        SalesState s = d::desk();
        s.selectedClient = QStringLiteral(" Ana ");
        // The quantity is already net: 3 gross less 0.5 of tara is 2.5, and the line's total is
        // 2.5 x 35 = 87,50.
        SaleLine tara = d::line(QStringLiteral("Cobre"), 10, 2.5, 35);
        tara.pesoBruto = 3;
        tara.descontoPeso = 0.5;
        tara.tipoDesconto = ItemPesoDescontoTipo::tara;
        s.sales = {tara, d::line(QStringLiteral("Alumínio"), 11, 2, 7.5)};
        OrderSubmissionResult result;
        result.orderNumber = orderNumber;
        result.total = total;
        result.itemCount = itemCount;
        result.type = QStringLiteral("sale");
        CouponCompanySide company;
        company.headerLines = header;
        // A logo path of blanks must end up as no path at all.
        company.style.logoPath = QStringLiteral("  ");
        const CouponData data = buildSaleCouponData(s, result, d::money, givenCode, givenName,
                                                    QStringLiteral("Operador"), company, true);
        QCOMPARE(data.companyName, companyName);
        QCOMPARE(data.headerLines, headerLines);
        QCOMPARE(data.transactionLabel, QStringLiteral("venda"));
        // The order number is printed as it came, so 0 gives "0" even though the code then comes
        // from elsewhere.
        QCOMPARE(data.orderNumber, QString::number(orderNumber));
        QCOMPARE(data.total, printedTotal);
        QCOMPARE(data.itemCount, printedCount);
        QCOMPARE(data.authenticationCode, std::optional<QString>(code));
        QCOMPARE(data.counterpartyLabel, std::optional<QString>(QStringLiteral("Cliente")));
        QCOMPARE(data.counterpartyName, std::optional<QString>(counterparty));
        QCOMPARE(data.operatorName, std::optional<QString>(QStringLiteral("Operador")));
        QCOMPARE(data.logoPath, std::optional<QString>());
        QVERIFY(!data.pixIncludeAmountInQr);
        QVERIFY(data.pixIncludeOrderTxidInQr);
        QCOMPARE(data.lines.size(), 2);
        QCOMPARE(data.lines[0].description, QStringLiteral("Cobre"));
        QCOMPARE(data.lines[0].quantityLabel, QStringLiteral("2,50 KG"));
        QCOMPARE(data.lines[0].unitPriceLabel, QStringLiteral("R$ 35,00"));
        QCOMPARE(data.lines[0].totalLabel, QStringLiteral("R$ 87,50"));
        // The last argument was true, so the line with a discount gets a detail. The second line
        // has no discount and gets none even then.
        QVERIFY(data.lines[0].detail.has_value());
        QVERIFY(!data.lines[1].detail.has_value());
        // Without the setting no line carries its tara.
        const CouponData plain =
            buildSaleCouponData(s, result, d::money, givenCode, givenName, std::nullopt, company, false);
        QVERIFY(!plain.lines[0].detail.has_value());
        // Nobody at all: "Não informado".
        s.selectedClient.reset();
        QCOMPARE(
            buildSaleCouponData(s, result, d::money, givenCode, std::nullopt, std::nullopt, company, false)
                .counterpartyName,
            std::optional<QString>(QStringLiteral("Não informado")));
    }

    void extrasReadBack_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<std::optional<QString>>("name");
        // The code keys are tried in turn and a blank value is passed over, so " " gives way to
        // "K2" and "K3" is not reached.
        QTest::newRow("first code key that has text")
            << QByteArray(
                   R"({"header":{"authenticationCode":" ","auth_code":"K2","codigoAutenticacao":"K3","clientName":" Ana "}})")
            << std::optional<QString>(QStringLiteral("K2")) << std::optional<QString>(QStringLiteral("Ana"));
        // Names work differently from codes: a clientName that is present but blank ends the
        // search, so "Joao" is not used as the client.
        QTest::newRow("blank client hides the supplier")
            << QByteArray(R"({"header":{"clientName":"","supplier":"Joao"}})") << std::optional<QString>()
            << std::optional<QString>();
        // A null value counts as an absent key here, so the search goes on to the partner.
        QTest::newRow("null client gives way to the partner")
            << QByteArray(R"({"header":{"clientName":null,"partner":"Socio"}})") << std::optional<QString>()
            << std::optional<QString>(QStringLiteral("Socio"));
        QTest::newRow("no header") << QByteArray(R"({"items":[]})") << std::optional<QString>()
                                   << std::optional<QString>();
    }
    void extrasReadBack() {
        QFETCH(QByteArray, order);
        QFETCH(std::optional<QString>, code);
        QFETCH(std::optional<QString>, name);
        const CouponExtras extras = couponExtrasFromOrder(JsonObject::parse(order));
        QCOMPARE(extras.authenticationCode, code);
        QCOMPARE(extras.counterpartyName, name);
    }

    void receiptHelpers() {
        // A real order number replaces the given code; with 0 the given code is used, trimmed.
        QCOMPARE(ensureAuthenticationCode(QStringLiteral("X"), 12), QStringLiteral("12"));
        QCOMPARE(ensureAuthenticationCode(QStringLiteral(" X "), 0), QStringLiteral("X"));
        // With neither a number nor a code the result is an empty text, not an error.
        QCOMPARE(ensureAuthenticationCode(std::nullopt, 0), QString());
        UserAccount user;
        user.usuarioLogin = QStringLiteral("caixa1");
        // The login is only the fallback. Once the full name is filled in, it is used instead,
        // trimmed.
        QCOMPARE(resolveCouponOperatorName(user), std::optional<QString>(QStringLiteral("caixa1")));
        user.nomeCompleto = QStringLiteral(" Maria Souza ");
        QCOMPARE(resolveCouponOperatorName(user), std::optional<QString>(QStringLiteral("Maria Souza")));
        QCOMPARE(resolveCouponOperatorName(std::nullopt), std::optional<QString>());
        QCOMPARE(couponActionFromName(QStringLiteral("print")), CouponAction::print);
        QCOMPARE(couponActionFromName(QStringLiteral("none")), CouponAction::none);
        // An unknown name and no name both mean preview. Only a recognised name such as "none"
        // turns the receipt off.
        QCOMPARE(couponActionFromName(QStringLiteral("outro")), CouponAction::preview);
        QCOMPARE(couponActionFromName(std::nullopt), CouponAction::preview);
    }

    void confirmDialogRules_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("valid");
        // Zero is a number but still refused: a barter term needs at least one day.
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("fifteen") << " 15 " << true;
    }
    void confirmDialogRules() {
        QFETCH(QString, days);
        QFETCH(bool, valid);
        // The arguments are the sale's moment, whether it starts as barter, and the receipt action
        // that confirm() hands back.
        SaleConfirmController c(QDateTime(QDate(2025, 3, 10), QTime(14, 30)), false, CouponAction::none);
        c.setPermuta(true);
        c.setPrazoText(days);
        QCOMPARE(c.canConfirm(), valid);
        QCOMPARE(c.state().permutaError.has_value(), !valid);
        // confirm() repeats the check itself and returns nothing while the input is invalid, so a
        // caller cannot get a result past canConfirm().
        const std::optional<SaleConfirmResult> r = c.confirm();
        QCOMPARE(r.has_value(), valid);
        if (valid) {
            // The only valid row is " 15 ", read as 15 in spite of its blanks.
            QCOMPARE(r->prazoDias, std::optional<int>(15));
            QCOMPARE(r->couponAction, CouponAction::none);
            QVERIFY(!r->dueDate);
        }
        // Unticking barter clears its error and sends no days.
        c.setPermuta(false);
        // Checked before confirm() is dereferenced below: a refused confirm() would be an empty
        // optional.
        QVERIFY(c.canConfirm());
        QCOMPARE(c.confirm()->prazoDias, std::optional<int>());
    }

    void dueDateRules() {
        SaleConfirmController c(QDateTime(QDate(2025, 3, 10), QTime(14, 30)), true, CouponAction::preview);
        QVERIFY(c.state().isPermuta);  // an edited barter sale
        c.setAPrazo(true);
        // Ticking the term proposes a due day 30 days after the sale: 10 March becomes 9 April.
        QCOMPARE(c.state().dueDate->date(), QDate(2025, 4, 9));
        QVERIFY(c.canConfirm());
        // Without a time the sale keeps its 14:30. The due date does not move along, so 9 April
        // now lies before the sale on 10 April and the error appears.
        c.setSaleDate(QDate(2025, 4, 10), std::nullopt);
        QCOMPARE(c.state().saleDate, QDateTime(QDate(2025, 4, 10), QTime(14, 30)));
        QCOMPARE(c.state().dueDateError, std::optional<QString>(QStringLiteral(
                                             "Vencimento deve ser igual ou posterior à data da venda.")));
        QVERIFY(!c.canConfirm());
        // The due day is stored as midnight, earlier than the sale at 14:30, and is still accepted
        // because only the days are compared.
        c.setDueDay(QDate(2025, 4, 10));
        QVERIFY(c.canConfirm());
        QCOMPARE(c.confirm()->dueDate, std::optional<QDateTime>(QDateTime(QDate(2025, 4, 10), QTime(0, 0))));
        // Unticking the term drops the due date from the result.
        c.setAPrazo(false);
        QCOMPARE(c.confirm()->dueDate, std::optional<QDateTime>());
    }
};

VK_TEST_CLASS(SaleFinalizeRulesTest)
#include "test_sale_finalize_rules.moc"
