/*
 * Checks the payment rules of the caixa confirmation dialog through CaixaFinancialModel, with no
 * window involved. A CashPaymentLookup, optional extras and a fixed time go into start, which
 * returns a state holding the typed texts, the payment slots and the number of slots shown. The
 * later calls take that state: some rewrite the slots after an edit, validate leaves a message in
 * it, and buildPaymentParts yields the parts that finalQuestionLines turns into text. Writing a
 * text field directly moves no slot, so a test that expects the parts to follow calls the matching
 * model function afterwards. Amounts are texts in Brazilian notation, and only the first
 * paymentPartCount slots count as shown.
 */
#include "presentation/features/caixa/utils/caixa_financial_model.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace test_caixa_financial_model_detail {

using State = CaixaFinancialConfirmationState;
// Passed to start in place of the system clock, so paymentDateTime can be compared exactly.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

// Sets the three total fields to the same amount and leaves received, pending, status, account and
// earlier parts at their defaults. A test that needs one of those sets it before calling started,
// because start derives the slots from the lookup.
CashPaymentLookup lookup(const QString& kind, double original) {
    CashPaymentLookup p;
    p.kind = kind;
    p.number = QStringLiteral("1234");
    p.name = QStringLiteral("José da Silva");
    p.valorOriginal = original;
    p.value = original;
    p.valorFinal = original;
    return p;
}

State started(const CashPaymentLookup& p, bool caixaAberto = true, CaixaFinancialLookupExtras extras = {}) {
    return CaixaFinancialModel::start(p, caixaAberto, extras, kNow);
}

// Goes through addPaymentPart, so slots and prefill are those the model produces itself. Keep
// parts at 4 or below: adding stops at the purchase limit and the loop would not end beyond it.
State purchase(double value, int parts = 1) {
    State s = started(lookup(QStringLiteral("compra"), value));
    while (s.paymentPartCount < parts) CaixaFinancialModel::addPaymentPart(s);
    return s;
}

// The received amount has to be in the lookup before start runs, since the first part is prefilled
// with what is still pending: sale(1000, 400) begins with 600,00. As in purchase, parts must not
// exceed the limit of 4 that applies without extras.
State sale(double original, double received = 0, int parts = 1) {
    CashPaymentLookup p = lookup(QStringLiteral("venda"), original);
    p.valorRecebido = received;
    State s = started(p);
    while (s.paymentPartCount < parts) CaixaFinancialModel::addPaymentPart(s);
    return s;
}

// Returns hidden slots as well as shown ones, so a comparison also proves that nothing was left in
// a slot the user can't see. A fresh state has four slots, hence the four-entry lists in the
// tables.
QStringList values(const State& s) {
    QStringList out;
    for (const CaixaPaymentSlot& slot : s.slots) out << slot.value;
    return out;
}

// Reads a column of the current row without a local variable. T must be exactly the type given to
// addColumn, because the stored data is reached through an untyped pointer.
template <class T>
T fetch(const char* column) {
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

// Writes past setPartValue, so nothing is redistributed or cut, which lets a test set up sums the
// model would not produce itself. There must be at least as many slots as texts; slots after the
// last text keep their content.
void setValues(State& s, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) s.slots[i].value = texts[i];
}

}  // namespace test_caixa_financial_model_detail

// Qt Test runs each _data slot first and then the slot of the same name once for each row, so a
// column name has to match in both.
class CaixaFinancialModelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The units column counts ten-thousandths of a real: 150,5 is 150.5 × 10000 = 1505000. The
    // input column is the text the model writes into a field, with two decimals, a comma and no
    // thousands point.
    void amountsAreReadAsBraziliansTypeThem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("input");
        QTest::newRow("comma") << "150,5" << qint64(1505000) << "150,50";
        QTest::newRow("point") << "150.5" << qint64(1505000) << "150,50";
        QTest::newRow("thousands and comma") << "1.500,00" << qint64(15000000) << "1500,00";
        // A lone point followed by three digits separates thousands, so this is 1500 and not 1.5.
        // With one or two digits after it, as in 150.5 or 1234.50, the point is a decimal mark.
        QTest::newRow("thousands alone") << "1.500" << qint64(15000000) << "1500,00";
        QTest::newRow("written back") << "1234.50" << qint64(12345000) << "1234,50";
        QTest::newRow("written back with a comma") << "1234,50" << qint64(12345000) << "1234,50";
        QTest::newRow("empty") << "" << qint64(0) << "";
        QTest::newRow("letters") << "abc" << qint64(0) << "";
        // The sign survives in the units, which is what lets validate refuse a negative discount,
        // offset or credit, while the text for a field is empty.
        QTest::newRow("negative") << "-5" << qint64(-50000) << "";
        // Parsing keeps 0.009 as 90 units, still less than a centavo; only the written text rounds
        // it up to 0,01. Rounding during parsing would lift it to the tolerance.
        QTest::newRow("below the tolerance") << "0,009" << qint64(90) << "0,01";
        // The fifth decimal is rounded, not dropped: 10.99999 becomes 11.0000, or 110000 units.
        QTest::newRow("many decimals") << "10,99999" << qint64(110000) << "11,00";
        // All three decimals fit in the units, so the rounding to 2,35 happens on writing and not
        // on reading.
        QTest::newRow("half centavo rounds up") << "2,345" << qint64(23450) << "2,35";
    }
    void amountsAreReadAsBraziliansTypeThem() {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QFETCH(QString, input);
        const CaixaAmount amount = CaixaAmount::parse(text);
        QCOMPARE(amount.units(), units);
        QCOMPARE(amount.inputText(), input);
        // What the dialog writes reads back the same.
        if (!input.isEmpty()) QCOMPARE(CaixaAmount::parse(input).inputText(), input);
    }

    // The columns up to caixaAberto feed the lookup and the call to start; those from isCompra on
    // are the expected state. The slot lists cover all four initial slots, shown or not.
    void startUpFromTheLookup_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("valorOriginal");
        QTest::addColumn<double>("valorFinal");
        QTest::addColumn<double>("valorRecebido");
        QTest::addColumn<double>("valorPendente");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariantMap>("account");
        QTest::addColumn<QStringList>("earlierMethods");
        QTest::addColumn<QList<double>>("earlierValues");
        QTest::addColumn<bool>("caixaAberto");
        QTest::addColumn<bool>("isCompra");
        QTest::addColumn<double>("original");
        QTest::addColumn<double>("debt");
        QTest::addColumn<double>("credit");
        QTest::addColumn<int>("partCount");
        QTest::addColumn<QStringList>("slotMethods");
        QTest::addColumn<QStringList>("slotValues");
        const QStringList pix4{"pix", "pix", "pix", "pix"};
        // The kind is matched without regard to case. The final value of 0 does not lower the
        // prefill, which comes from the original 150.
        QTest::newRow("upper-case purchase, first part prefilled")
            << "COMPRA" << 150.0 << 0.0 << 0.0 << 0.0 << "" << QVariantMap{} << QStringList{}
            << QList<double>{} << true << true << 150.0 << 0.0 << 0.0 << 1 << pix4
            << QStringList{"150,00", "", "", ""};
        QTest::newRow("no kind is a sale; original 0 takes the final value")
            << "" << 0.0 << 80.0 << 0.0 << 0.0 << "" << QVariantMap{} << QStringList{} << QList<double>{}
            << true << false << 80.0 << 0.0 << 0.0 << 1 << pix4 << QStringList{"80,00", "", "", ""};
        // The sign of saldo decides the side: -42.5 gives a debt of 42.5 and no credit, while the
        // next row's 30 gives credit and no debt.
        QTest::newRow("negative balance is debt")
            << "compra" << 100.0 << 100.0 << 0.0 << 0.0 << "" << QVariantMap{{"saldo", -42.5}}
            << QStringList{} << QList<double>{} << true << true << 100.0 << 42.5 << 0.0 << 1 << pix4
            << QStringList{"100,00", "", "", ""};
        QTest::newRow("positive balance as text is credit")
            << "venda" << 100.0 << 100.0 << 0.0 << 0.0 << "" << QVariantMap{{"saldo", "30"}} << QStringList{}
            << QList<double>{} << true << false << 100.0 << 0.0 << 30.0 << 1 << pix4
            << QStringList{"100,00", "", "", ""};
        // Taken alone, a saldo of -5 would mean a debt of 5. The explicit keys replace it, and
        // they may be text with a comma (300,50) or a number (7).
        QTest::newRow("debt and credit keys win over the balance")
            << "compra" << 100.0 << 100.0 << 0.0 << 0.0 << ""
            << QVariantMap{{"saldo", -5}, {"dividaPendente", "300,50"}, {"creditoDisponivel", 7}}
            << QStringList{} << QList<double>{} << true << true << 100.0 << 300.5 << 7.0 << 1 << pix4
            << QStringList{"100,00", "", "", ""};
        // The earlier parts 10 + 20 + 20 make up the 50 already received, so repeating their
        // values would count that money twice. The prefill is the pending 950 in a single part,
        // and the methods stay in their slots, trimmed and in lower case, ready if more parts are
        // added.
        QTest::newRow("sale partly received keeps the methods, not the values")
            << "venda" << 1000.0 << 1000.0 << 50.0 << 950.0 << "parcial" << QVariantMap{}
            << QStringList{"dinheiro", "PIX ", "cheque"} << QList<double>{10, 20, 20} << true << false
            << 1000.0 << 0.0 << 0.0 << 1 << QStringList{"dinheiro", "pix", "cheque", "pix"}
            << QStringList{"950,00", "", "", ""};
        // Received is 0 here, so the status alone, in any case, triggers the partial treatment.
        // Without it the same earlier parts would be shown with their values, as the next row
        // does.
        QTest::newRow("status parcial alone marks a partial sale")
            << "venda" << 300.0 << 300.0 << 0.0 << 0.0 << "PARCIAL" << QVariantMap{}
            << QStringList{"pix", "cartao"} << QList<double>{100, 200} << true << false << 300.0 << 0.0 << 0.0
            << 1 << QStringList{"pix", "cartao", "pix", "pix"} << QStringList{"300,00", "", "", ""};
        QTest::newRow("sale not yet received shows its earlier parts")
            << "venda" << 300.0 << 300.0 << 0.0 << 0.0 << "" << QVariantMap{} << QStringList{"pix", "cartao"}
            << QList<double>{100, 200} << true << false << 300.0 << 0.0 << 0.0 << 2
            << QStringList{"pix", "cartao", "pix", "pix"} << QStringList{"100,00", "200,00", "", ""};
        // The purchase limit of 4 drops the last two parts. The shown values are not topped up, so
        // they add up to 400 of the 600.
        QTest::newRow("purchase with six earlier parts shows four")
            << "compra" << 600.0 << 600.0 << 0.0 << 0.0 << "" << QVariantMap{}
            << QStringList{"pix", "dinheiro", "cheque", "transferencia", "pix", "pix"}
            << QList<double>{100, 100, 100, 100, 100, 100} << true << true << 600.0 << 0.0 << 0.0 << 4
            << QStringList{"pix", "dinheiro", "cheque", "transferencia"}
            << QStringList{"100,00", "100,00", "100,00", "100,00"};
        QTest::newRow("single earlier part keeps one part")
            << "compra" << 600.0 << 600.0 << 0.0 << 0.0 << "" << QVariantMap{} << QStringList{"cheque"}
            << QList<double>{600} << true << true << 600.0 << 0.0 << 0.0 << 1
            << QStringList{"cheque", "pix", "pix", "pix"} << QStringList{"600,00", "", "", ""};
        // Cash is not among the methods offered while the desk is closed, so the earlier method is
        // not taken over and the slot keeps the default pix. The value is prefilled all the same.
        QTest::newRow("closed cash desk leaves cash on pix")
            << "compra" << 50.0 << 50.0 << 0.0 << 0.0 << "" << QVariantMap{} << QStringList{"dinheiro"}
            << QList<double>{50} << false << true << 50.0 << 0.0 << 0.0 << 1 << pix4
            << QStringList{"50,00", "", "", ""};
        QTest::newRow("unknown earlier method stays pix")
            << "compra" << 50.0 << 50.0 << 0.0 << 0.0 << "" << QVariantMap{} << QStringList{"boleto"}
            << QList<double>{50} << true << true << 50.0 << 0.0 << 0.0 << 1 << pix4
            << QStringList{"50,00", "", "", ""};
        // 200 − 200 leaves nothing pending, and zero is written as an empty field, not as 0,00.
        QTest::newRow("sale fully received leaves the first part empty")
            << "venda" << 200.0 << 200.0 << 200.0 << 0.0 << "" << QVariantMap{} << QStringList{}
            << QList<double>{} << true << false << 200.0 << 0.0 << 0.0 << 1 << pix4
            << QStringList{"", "", "", ""};
    }
    void startUpFromTheLookup() {
        using namespace test_caixa_financial_model_detail;
        QFETCH(QString, kind);
        QFETCH(double, valorOriginal);
        QFETCH(double, valorFinal);
        QFETCH(double, valorRecebido);
        QFETCH(double, valorPendente);
        QFETCH(QString, status);
        QFETCH(QVariantMap, account);
        QFETCH(QStringList, earlierMethods);
        QFETCH(QList<double>, earlierValues);
        QFETCH(bool, caixaAberto);
        CashPaymentLookup p;
        p.kind = kind;
        p.valorOriginal = valorOriginal;
        p.valorFinal = valorFinal;
        p.valorRecebido = valorRecebido;
        p.valorPendente = valorPendente;
        p.status = status;
        // An empty map stands for a client without account data, so clientAccount keeps its
        // default and debt and credit are expected to be 0.
        if (!account.isEmpty()) p.clientAccount = JsonObject::fromVariantMap(account);
        // The two lists are read in step, so a row needs a value for each earlier method.
        for (int i = 0; i < earlierMethods.size(); ++i)
            p.paymentParts.append({earlierMethods[i], earlierValues[i]});
        const State s = started(p, caixaAberto);
        QTEST(s.isCompra, "isCompra");
        QCOMPARE(s.valorOriginal.toReais(), fetch<double>("original"));
        QTEST(s.dividaPendente.toReais(), "debt");
        QTEST(s.creditoDisponivel.toReais(), "credit");
        QTEST(s.paymentPartCount, "partCount");
        QStringList methods;
        // Hidden slots are included, since the method remembered there appears once the part is
        // shown.
        for (const CaixaPaymentSlot& slot : s.slots) methods << slot.method;
        QTEST(methods, "slotMethods");
        QTEST(values(s), "slotValues");
        QCOMPARE(s.paymentDateTime, kNow);
    }

    // A purchase is fixed at 4 parts. A sale takes the number from the extras, held between 4 and
    // 50, and falls back to 4 when the key is absent or isn't a whole number.
    void mostPaymentParts_data() {
        QTest::addColumn<bool>("isCompra");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("most");
        // The 12 in the extras is ignored for a purchase; the same text raises a sale to 12 below.
        QTest::newRow("purchase") << true << std::optional<QString>("12") << 4;
        QTest::newRow("sale without the key") << false << std::optional<QString>() << 4;
        QTest::newRow("sale 12") << false << std::optional<QString>("12") << 12;
        QTest::newRow("sale 3") << false << std::optional<QString>("3") << 4;
        QTest::newRow("sale 80") << false << std::optional<QString>("80") << 50;
        // The text is not read as a decimal and shortened to 6, which would have allowed six
        // parts.
        QTest::newRow("sale 6.0 is no whole number") << false << std::optional<QString>("6.0") << 4;
    }
    void mostPaymentParts() {
        QFETCH(bool, isCompra);
        QFETCH(std::optional<QString>, text);
        QTEST(CaixaFinancialModel::maxPaymentParts(isCompra, text), "most");
        using namespace test_caixa_financial_model_detail;
        CaixaFinancialLookupExtras extras;
        extras.maxPaymentParts = text;
        State s =
            started(lookup(isCompra ? QStringLiteral("compra") : QStringLiteral("venda"), 100), true, extras);
        // Sixty calls go past the highest limit of 50, so each row runs into its own limit and the
        // surplus calls must leave the count unchanged.
        for (int i = 0; i < 60; ++i) CaixaFinancialModel::addPaymentPart(s);
        QTEST(s.paymentPartCount, "most");
        // Code that walks the shown parts indexes slots up to the count. The list starts with four
        // slots, so it has to grow for the sales that allow 12 or 50.
        QVERIFY(s.slots.size() >= s.paymentPartCount);
    }

    // An edit keeps the parts before it, puts what is still missing into the next shown part and
    // empties those after that. On a sale the typed value is first cut to what the earlier parts
    // leave open; on a purchase it stays as typed.
    void redistributionWhileTyping_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // 1000 − 600 = 400 goes to part two and part three stays empty. The edited part keeps the
        // user's own text, 600 and not 600,00, so the field doesn't change under the cursor.
        QTest::newRow("purchase 600 of 1000 over three parts")
            << "compra" << 1000.0 << 3 << QStringList{"1000,00", "", "", ""} << 0 << "600"
            << QStringList{"600", "400,00", "", ""};
        // The excess of 200 leaves no remainder, so the next part is empty, not negative. It is
        // left to validate to refuse a sum that differs from the final value.
        QTest::newRow("purchase is not cut down")
            << "compra" << 1000.0 << 3 << QStringList{"1000,00", "", "", ""} << 0 << "1200"
            << QStringList{"1200", "", "", ""};
        // 1000 − 333.33 − 333.33 = 333.34, so the rounding centavo lands in the last part and the
        // sum is exact.
        QTest::newRow("the part after takes the remainder to the centavo")
            << "compra" << 1000.0 << 3 << QStringList{"333,33", "", "", ""} << 1 << "333,33"
            << QStringList{"333,33", "333,33", "333,34", ""};
        // Part one counts but is not touched: 1000 − 100 − 500 = 400 replaces the old 300, and the
        // old 400 in part four is removed.
        QTest::newRow("editing a middle part empties the later ones")
            << "compra" << 1000.0 << 4 << QStringList{"100", "200", "300", "400"} << 1 << "500"
            << QStringList{"100", "500", "400,00", ""};
        // 100 is still missing, but slot three is hidden. Filling it would place money where the
        // user can't see it.
        QTest::newRow("last shown part fills nothing beyond")
            << "compra" << 1000.0 << 2 << QStringList{"100", "900,00", "", ""} << 1 << "800"
            << QStringList{"100", "800", "", ""};
        // A value that had to be cut is rewritten in the field format, which is why 300,00 appears
        // here, while accepted values stay as typed.
        QTest::newRow("sale cut to the pending balance")
            << "venda" << 300.0 << 3 << QStringList{"300,00", "", "", ""} << 0 << "500"
            << QStringList{"300,00", "", "", ""};
        QTest::newRow("sale 100 puts 200 in part two")
            << "venda" << 300.0 << 2 << QStringList{"300,00", "", "", ""} << 0 << "100"
            << QStringList{"100", "200,00", "", ""};
        // Part one takes 100 of the 300, so 250 is cut to 200. That uses up the balance and part
        // three stays empty.
        QTest::newRow("sale second part cut to what is left")
            << "venda" << 300.0 << 3 << QStringList{"100", "", "", ""} << 1 << "250"
            << QStringList{"100", "200,00", "", ""};
        // The thousands point is understood as 1500 and kept in the edited field; the computed
        // remainder is written without one.
        QTest::newRow("sale thousands point")
            << "venda" << 3000.0 << 2 << QStringList{"3000,00", "", "", ""} << 0 << "1.500,00"
            << QStringList{"1.500,00", "1500,00", "", ""};
        // Unreadable text counts as 0, so the whole 100 moves to part two while the typed letters
        // remain.
        QTest::newRow("letters count nothing") << "compra" << 100.0 << 2 << QStringList{"100,00", "", "", ""}
                                               << 0 << "abc" << QStringList{"abc", "100,00", "", ""};
    }
    void redistributionWhileTyping() {
        using namespace test_caixa_financial_model_detail;
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(int, parts);
        QFETCH(QStringList, before);
        QFETCH(int, index);
        QFETCH(QString, typed);
        State s = started(lookup(kind, value));
        // Sets the count directly because addPaymentPart would also prefill and cut values. The
        // starting texts are written next, replacing the prefill from start.
        s.paymentPartCount = parts;
        setValues(s, before);
        // The index counts from 0.
        CaixaFinancialModel::setPartValue(s, index, typed);
        QTEST(values(s), "after");
    }

    // Starts from a sale of 300 with two parts shown and adds a third, which receives whatever the
    // first two leave open.
    void addingAPartPrefillsTheRest_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // 300 − 100 − 150 = 50.
        QTest::newRow("fifty left") << QStringList{"100", "150"} << QStringList{"100", "150", "50,00", ""};
        QTest::newRow("nothing left") << QStringList{"100", "200"} << QStringList{"100", "200", "", ""};
        // The two parts hold 350, so the second is cut from 250 to 200 and nothing is left for the
        // new one. Adding a part therefore also corrects the existing ones.
        QTest::newRow("over the balance is cut")
            << QStringList{"100", "250"} << QStringList{"100", "200,00", "", ""};
    }
    void addingAPartPrefillsTheRest() {
        using namespace test_caixa_financial_model_detail;
        QFETCH(QStringList, before);
        State s = sale(300);
        s.paymentPartCount = 2;
        setValues(s, before);
        CaixaFinancialModel::addPaymentPart(s);
        QCOMPARE(s.paymentPartCount, 3);
        QTEST(values(s), "after");
    }

    // A single part follows the final value when a discount or credit changes. With several parts
    // the user's split is kept, and a mismatch is left for validate.
    void finalValueDrivesTheParts() {
        using namespace test_caixa_financial_model_detail;
        State one = purchase(1000);
        one.descontoText = QStringLiteral("100");
        // The discount text alone changes no slot; this call rewrites the single part to 1000 −
        // 100 = 900.
        CaixaFinancialModel::onFinalValueDriversChanged(one);
        QCOMPARE(values(one), (QStringList{"900,00", "", "", ""}));
        one.descontoText = QStringLiteral("1000");
        CaixaFinancialModel::onFinalValueDriversChanged(one);
        QCOMPARE(values(one), (QStringList{"", "", "", ""}));
        QCOMPARE(CaixaFinancialModel::valorFinal(one).units(), 0);
        // A discount above the original stops the final value at 0; it does not become −500.
        one.descontoText = QStringLiteral("1500");
        CaixaFinancialModel::onFinalValueDriversChanged(one);
        QCOMPARE(CaixaFinancialModel::valorFinal(one).units(), 0);

        State two = purchase(1000, 2);
        setValues(two, {"400", "600"});
        two.descontoText = QStringLiteral("100");
        CaixaFinancialModel::onFinalValueDriversChanged(two);
        // The final value is now 900 while the parts still add up to 1000: nothing is taken from
        // either one on the user's behalf.
        QCOMPARE(values(two), (QStringList{"400", "600", "", ""}));

        // Credit lowers the final value, 1000 − 100 = 900, and the 400 received earlier then
        // leaves a balance of 500.
        State credit = sale(1000, 400);
        credit.usarCredito = true;
        credit.creditoText = QStringLiteral("100");
        CaixaFinancialModel::onFinalValueDriversChanged(credit);
        QCOMPARE(CaixaFinancialModel::valorFinal(credit).toReais(), 900.0);
        QCOMPARE(CaixaFinancialModel::saldoPendenteAtual(credit).toReais(), 500.0);
        QCOMPARE(values(credit).first(), QStringLiteral("500,00"));  // cut from 600 to the balance
        // saldoPendenteAtual is the balance before this receipt; valorPendente also subtracts the
        // parts entered now, 500 − 500 = 0.
        QCOMPARE(CaixaFinancialModel::valorPendente(credit).units(), 0);
    }

    void hiddenSlotsAreEmptied() {
        using namespace test_caixa_financial_model_detail;
        // Only one part is shown, so the slot at index 2 filled below is hidden.
        State s = sale(300);
        s.slots[2] = CaixaPaymentSlot{"50", "Maria", "obs", "cheque"};
        // The call changes the state it is given: leftover content of hidden slots is cleared so
        // that the 50 can't be counted as paid.
        const QList<CashConfirmationPart> parts = CaixaFinancialModel::buildPaymentParts(s);
        QCOMPARE(parts.size(), 1);
        // Value, sender and note are gone, but the method stays and is there again when the slot
        // is next shown.
        QCOMPARE(s.slots[2], (CaixaPaymentSlot{"", "", "", "cheque"}));
    }

    // The number in a row's name is the place of the rule in the order of checks, and the first
    // broken rule supplies the message. Where possible the parts add up to the final value, so
    // that a row fails on its own rule and not on the sum. An empty message means the state must
    // pass.
    void validationRulesInOrder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("original");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("usarAbatimento");
        QTest::addColumn<QString>("abatimento");
        QTest::addColumn<bool>("usarCredito");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<double>("debt");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("message");
        const QString none;
        // The discount of -10 also lacks a reason and the offset is negative too, so this row
        // fails if the order of the checks changes.
        QTest::newRow("1 negative discount, before a missing reason")
            << "compra" << 100.0 << 0.0 << "-10"
            << "" << true << "-1" << false << "" << 0.0 << 0.0 << QStringList{"100"}
            << "Desconto comercial não pode ser negativo.";
        // A reason made only of spaces counts as missing.
        QTest::newRow("2 discount without a reason")
            << "compra" << 100.0 << 0.0 << "10"
            << " " << false << "" << false << "" << 0.0 << 0.0 << QStringList{"90"}
            << "Informe o motivo do desconto comercial.";
        // A discount below one centavo is treated as none for the reason. The part of 100 against
        // 99.991 also stays within the tolerance of the sum.
        QTest::newRow("2 a discount of 0.009 needs no reason")
            << "compra" << 100.0 << 0.0 << "0,009"
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"100"} << none;
        QTest::newRow("3 negative offset") << "compra" << 100.0 << 0.0 << ""
                                           << "" << true << "-5" << false << "" << 50.0 << 0.0
                                           << QStringList{"100"} << "Valor a abater não pode ser negativo.";
        QTest::newRow("4 no debt to offset")
            << "compra" << 100.0 << 0.0 << ""
            << "" << true << "10" << false << "" << 0.0 << 0.0 << QStringList{"90"}
            << "Cliente não possui dívida pendente para abatimento.";
        // An excess of a full centavo over the debt of 50 is refused, while the next row's 0.009
        // passes. This is stricter than the sum of the parts, where a difference of 0.01 is still
        // accepted.
        QTest::newRow("5 offset above the debt")
            << "compra" << 100.0 << 0.0 << ""
            << "" << true << "50,01" << false << "" << 50.0 << 0.0 << QStringList{"49,99"}
            << "Abatimento não pode ultrapassar o saldo devedor nem o valor da compra.";
        QTest::newRow("5 offset within the tolerance")
            << "compra" << 100.0 << 0.0 << ""
            << "" << true << "50,009" << false << "" << 50.0 << 0.0 << QStringList{"49,991"} << none;
        // The limit is the smaller of the debt and the discounted purchase: 100 − 20 = 80 against
        // a debt of 500, so 81 is too much.
        QTest::newRow("5 offset above the purchase less its discount")
            << "compra" << 100.0 << 0.0 << "20"
            << "acordo" << true << "81" << false << "" << 500.0 << 0.0 << QStringList{""}
            << "Abatimento não pode ultrapassar o saldo devedor nem o valor da compra.";
        QTest::newRow("6 negative credit") << "venda" << 100.0 << 0.0 << ""
                                           << "" << false << "" << true << "-1" << 0.0 << 50.0
                                           << QStringList{"100"} << "Valor de crédito não pode ser negativo.";
        QTest::newRow("7 no credit") << "venda" << 100.0 << 0.0 << ""
                                     << "" << false << "" << true << "10" << 0.0 << 0.0 << QStringList{"90"}
                                     << "Cliente não possui crédito disponível.";
        // The part of 40 matches 100 − 60, so only the credit of 50 stands in the way.
        QTest::newRow("8 credit above the available")
            << "venda" << 100.0 << 0.0 << ""
            << "" << false << "" << true << "60" << 0.0 << 50.0 << QStringList{"40"}
            << "Crédito utilizado não pode ultrapassar o saldo credor nem o valor da venda.";
        // Empty, zero and unreadable values all count as no part, even though three parts are
        // shown.
        QTest::newRow("9 purchase without parts")
            << "compra" << 100.0 << 0.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"", "0", "abc"}
            << "Informe ao menos uma forma de pagamento.";
        // The offset of 100 brings the final value to 0, and with nothing to pay the rule that
        // asks for a part does not apply.
        QTest::newRow("9 fully offset purchase needs no part")
            << "compra" << 100.0 << 0.0 << ""
            << "" << true << "100" << false << "" << 300.0 << 0.0 << QStringList{""} << none;
        // The sum is off by 0.03 and is refused; the two rows after it show that one centavo
        // either way is accepted, which leaves room for rounding in a split.
        QTest::newRow("10 parts 100.03 against 100")
            << "compra" << 100.0 << 0.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"50", "50,03"}
            << "A soma das formas deve ser igual ao valor final.";
        QTest::newRow("10 parts 100.01 pass")
            << "compra" << 100.0 << 0.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"50", "50,01"} << none;
        QTest::newRow("10 parts 99.99 pass")
            << "compra" << 100.0 << 0.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"50", "49,99"} << none;
        // The parts are held against the pending balance, 80 − 30 = 50, and not against the sale
        // total. One centavo over is tolerated.
        QTest::newRow("11 sale 50.01 against 50 passes")
            << "venda" << 80.0 << 30.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"25", "25,01"} << none;
        QTest::newRow("11 sale 50.03 against 50")
            << "venda" << 80.0 << 30.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"25", "25,03"}
            << "Valor recebido não pode exceder o saldo pendente (R$ 50,00).";
        // A sale may receive less than its balance: 20 of 50 leaves 30 pending. A purchase has to
        // be paid in full, so its sum must match in both directions.
        QTest::newRow("11 sale partial receipt")
            << "venda" << 80.0 << 30.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{"20"} << none;
        // Receiving nothing now is valid for a sale; the whole amount simply stays pending.
        QTest::newRow("11 sale without any part")
            << "venda" << 80.0 << 0.0 << ""
            << "" << false << "" << false << "" << 0.0 << 0.0 << QStringList{""} << none;
    }
    void validationRulesInOrder() {
        using namespace test_caixa_financial_model_detail;
        QFETCH(QString, kind);
        QFETCH(double, original);
        QFETCH(double, received);
        QFETCH(QStringList, parts);
        QFETCH(QString, message);
        CashPaymentLookup p = lookup(kind, original);
        p.valorRecebido = received;
        // Both keys are present in every row, so 0 here means a known balance of nothing.
        QVariantMap account{{"dividaPendente", fetch<double>("debt")},
                            {"creditoDisponivel", fetch<double>("credit")}};
        p.clientAccount = JsonObject::fromVariantMap(account);
        State s = started(p);
        // The texts are assigned without onFinalValueDriversChanged, which would rewrite a single
        // part and hide the sum the row wants to test.
        s.descontoText = fetch<QString>("discount");
        s.motivoDescontoText = fetch<QString>("reason");
        s.usarAbatimento = fetch<bool>("usarAbatimento");
        s.abatimentoText = fetch<QString>("abatimento");
        s.usarCredito = fetch<bool>("usarCredito");
        s.creditoText = fetch<QString>("credito");
        s.paymentPartCount = static_cast<int>(parts.size());
        // Slots must exist for the new count before setValues writes to them by index.
        CaixaFinancialModel::ensurePartSlots(s, s.paymentPartCount);
        setValues(s, parts);
        // A message from an earlier attempt must not survive: a passing state has to end without
        // one, and a failing one with the new text.
        s.errorMessage = QStringLiteral("an earlier message");
        const bool ok = CaixaFinancialModel::validate(s);
        QCOMPARE(ok, message.isEmpty());
        QCOMPARE(s.errorMessage.value_or(QString()), message);
    }

    // Turning the offset on without typing an amount lets the model fill it in with the debt,
    // limited to the purchase of 1000. A debt of 300 leaves 700 to pay; a debt of 1200 is cut to
    // 1000 and leaves the part empty.
    void confirmationCompletesTheDebtOffset_data() {
        QTest::addColumn<double>("debt");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("offsetLine");
        QTest::newRow("debt 300") << 300.0 << "300,00"
                                  << "700,00"
                                  << "Abatimento de dividas: R$ 300,00";
        QTest::newRow("debt 1200") << 1200.0 << "1000,00"
                                   << ""
                                   << "Abatimento de dividas: R$ 1.000,00";
    }
    void confirmationCompletesTheDebtOffset() {
        using namespace test_caixa_financial_model_detail;
        QFETCH(double, debt);
        CashPaymentLookup p = lookup(QStringLiteral("compra"), 1000);
        p.clientAccount = JsonObject::fromVariantMap(QVariantMap{{"dividaPendente", debt}});
        State s = started(p);
        s.usarAbatimento = true;
        // Has to run before validate and buildPaymentParts, because it fills in the offset and
        // brings the single part down to the new final value. Without it the part would still hold
        // 1000,00.
        CaixaFinancialModel::prepareForConfirmation(s);
        QTEST(s.abatimentoText, "offset");
        QTEST(s.slots[0].value, "part");
        QVERIFY(CaixaFinancialModel::validate(s));
        const auto parts = CaixaFinancialModel::buildPaymentParts(s);
        QStringList texts;
        for (const CaixaTextLine& line : CaixaFinancialModel::finalQuestionLines(s, parts))
            texts << line.label;
        // Labels show amounts with a thousands point, R$ 1.000,00, unlike the 1000,00 written into
        // the field.
        QVERIFY2(texts.contains(fetch<QString>("offsetLine")), qPrintable(texts.join('|')));
        // No part: the line says there is no payment instead of an amount without a method.
        if (parts.isEmpty()) QCOMPARE(texts.last(), QStringLiteral("• Nenhum pagamento"));
    }

    // Covers the text of the last question before confirming: which lines appear, how missing data
    // is shown and where the gaps fall.
    void finalQuestionLines() {
        using namespace test_caixa_financial_model_detail;
        State s = purchase(500, 2);
        s.descontoText = QStringLiteral("20");
        s.motivoDescontoText = QStringLiteral(" pagamento à vista ");
        // 300 + 180 matches the final value of 500 − 20 = 480.
        setValues(s, {"300", "180"});
        s.slots[1].method = QStringLiteral("permuta");
        const auto parts = CaixaFinancialModel::buildPaymentParts(s);
        QList<CaixaTextLine> lines = CaixaFinancialModel::finalQuestionLines(s, parts);
        QStringList texts;
        for (const CaixaTextLine& line : lines) texts << (line.gap ? QStringLiteral("<gap>") : line.label);
        // The reason appears trimmed in brackets after the discount, and the methods appear under
        // their display names, not their keys.
        QCOMPARE(texts,
                 (QStringList{"Tipo: compra", "Número: 1234", "Cliente / fornecedor: José da Silva", "<gap>",
                              "Valor final: R$ 480,00", "Desconto comercial: R$ 20,00 (pagamento à vista)",
                              "<gap>", "Formas de pagamento:", "• PIX: R$ 300,00", "• Permuta: R$ 180,00"}));
        QCOMPARE(lines[0].weight, CaixaTextLine::Weight::semibold);
        QCOMPARE(lines[4].weight, CaixaTextLine::Weight::extraBold);

        // With its number cleared the line stays and shows a dash, whereas an empty party name
        // removes its line altogether.
        State credit = sale(200);
        credit.orderNumberHint.clear();
        credit.partyName.clear();
        credit.usarCredito = true;
        credit.creditoText = QStringLiteral("50");
        credit.slots[0].method = QStringLiteral("vale");
        const auto saleParts = CaixaFinancialModel::buildPaymentParts(credit);
        texts.clear();
        for (const CaixaTextLine& line : CaixaFinancialModel::finalQuestionLines(credit, saleParts))
            texts << (line.gap ? QStringLiteral("<gap>") : line.label);
        // The part still reads 200 beside a final value of 150 because onFinalValueDriversChanged
        // was not called: the lines report the parts they are given and adjust nothing. A method
        // without a display name, vale, is shown by its key.
        QCOMPARE(texts, (QStringList{"Tipo: venda", "Número: —", "<gap>", "Valor final: R$ 150,00",
                                     "Crédito utilizado: R$ 50,00", "<gap>",
                                     "Formas de pagamento:", "• vale: R$ 200,00"}));

        // A sale confirmed with nothing received now never lists the pending amount as paid.
        State nothing = sale(935);
        // Empties the prefilled 935,00, so buildPaymentParts returns no part.
        nothing.slots[0].value.clear();
        const auto noParts = CaixaFinancialModel::buildPaymentParts(nothing);
        QVERIFY(noParts.isEmpty());
        QCOMPARE(CaixaFinancialModel::finalQuestionLines(nothing, noParts).last().label,
                 QStringLiteral("• Nada recebido agora (fica pendente R$ 935,00)"));
    }

    // On a sale the sender of a slot becomes the part's accountName and the note goes along, both
    // trimmed. On a purchase both are dropped, even if the slots hold text.
    void paymentPartsCarrySenderAndNoteOnASaleOnly() {
        using namespace test_caixa_financial_model_detail;
        State s = sale(300, 0, 3);
        setValues(s, {"100", "150,5", "0"});
        s.slots[0].sender = QStringLiteral("  Maria Souza ");
        s.slots[0].note = QStringLiteral("   ");
        s.slots[1].method = QStringLiteral("dinheiro");
        s.slots[1].note = QStringLiteral(" troco ");
        const QList<CashConfirmationPart> parts = CaixaFinancialModel::buildPaymentParts(s);
        // Three parts are shown, but the one with value 0 is left out.
        QCOMPARE(parts.size(), 2);
        // A note of spaces only ends up empty after trimming.
        QCOMPARE(parts[0], (CashConfirmationPart{"pix", 100.0, "Maria Souza", "", ""}));
        QCOMPARE(parts[1], (CashConfirmationPart{"dinheiro", 150.5, "", "troco", ""}));

        State p = purchase(300, 2);
        setValues(p, {"100", "200"});
        p.slots[0].sender = QStringLiteral("Maria");
        p.slots[1].note = QStringLiteral("nota");
        const QList<CashConfirmationPart> purchaseParts = CaixaFinancialModel::buildPaymentParts(p);
        QCOMPARE(purchaseParts.size(), 2);
        for (const CashConfirmationPart& part : purchaseParts) {
            QVERIFY(part.accountName.isEmpty());
            QVERIFY(part.note.isEmpty());
        }
    }

    // Each expected line is a label joined to its amount, with --- for the divider. The lines on
    // receipts and pending amounts appear for the sales and not for the purchase.
    void calculationSummaryLines_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("offsetOn");
        QTest::addColumn<QStringList>("lines");
        // 300 − 50 = 250 is the final value and, with nothing received before, also the balance.
        // The single part follows it, so nothing stays pending.
        QTest::newRow("sale with a discount")
            << "venda" << 0.0 << "50,00" << false << QStringList{"Valor original: R$ 300,00",
                                                                 "(-) Desconto comercial: R$ 50,00",
                                                                 "---",
                                                                 "= Valor final: R$ 250,00",
                                                                 "Saldo pendente: R$ 250,00",
                                                                 "Neste recebimento: R$ 250,00",
                                                                 "Ficará pendente: R$ 0,00"};
        // The earlier 100 does not change the final value of 300; it lowers the balance to 200,
        // and the part is prefilled with that. No discount was typed, so its line is missing.
        QTest::newRow("sale received before")
            << "venda" << 100.0 << "" << false
            << QStringList{"Valor original: R$ 300,00", "---",
                           "= Valor final: R$ 300,00",  "Já recebido anteriormente: R$ 100,00",
                           "Saldo pendente: R$ 200,00", "Neste recebimento: R$ 200,00",
                           "Ficará pendente: R$ 0,00"};
        // The offset switch alone adds no line; an amount is needed for that.
        QTest::newRow("purchase with the offset on but empty")
            << "compra" << 0.0 << "" << true
            << QStringList{"Valor original: R$ 300,00", "---", "= Valor final: R$ 300,00"};
    }
    void calculationSummaryLines() {
        using namespace test_caixa_financial_model_detail;
        QFETCH(QString, kind);
        CashPaymentLookup p = lookup(kind, 300);
        p.valorRecebido = fetch<double>("received");
        State s = started(p);
        s.usarAbatimento = fetch<bool>("offsetOn");
        s.descontoText = fetch<QString>("discount");
        // Brings the single part in line with the discount. Otherwise the first row would still
        // list 300 as received now against a balance of 250.
        CaixaFinancialModel::onFinalValueDriversChanged(s);
        QStringList texts;
        for (const CaixaTextLine& line : CaixaFinancialModel::calculationSummary(s))
            texts << (line.divider ? QStringLiteral("---") : line.label + line.amount);
        QTEST(texts, "lines");
    }

    // Events come from two alternative keys in the extras, and their entries may name the amount
    // valor or value, as text or as a number.
    void paymentEventsAndTheirDates() {
        CaixaFinancialLookupExtras extras;
        extras.pagamentosEventos = QVariantList{
            QVariantMap{{"dateTime", "nunca"}, {"method", "pix"}, {"valor", "10,5"}},
            QVariant(QStringLiteral("not a map")),
            QVariantMap{{"method", "dinheiro"}, {"value", 20}, {"accountName", " Ana "}, {"note", " ok "}}};
        QList<CaixaPaymentEvent> events = CaixaFinancialModel::paymentEvents(extras);
        // The entry that is not a map is skipped without affecting its neighbours, and a date that
        // can't be read does not remove an event.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].value.toReais(), 10.5);
        QCOMPARE(events[1].accountName, QStringLiteral("Ana"));
        QCOMPARE(events[1].note, QStringLiteral("ok"));
        extras.paymentEvents = QVariantList{QVariantMap{{"value", 1}}};
        // paymentEvents takes the place of pagamentosEventos; the lists are not merged, otherwise
        // there would be three events.
        QCOMPARE(CaixaFinancialModel::paymentEvents(extras).size(), 1);
        extras.paymentEvents = QVariant(QStringLiteral("x"));
        // A value that is present but not a list still takes precedence, so the result is empty
        // and does not fall back to the other key.
        QVERIFY(CaixaFinancialModel::paymentEvents(extras).isEmpty());

        QCOMPARE(CaixaFinancialModel::formatLastPaymentDateTime(QString()), QStringLiteral("—"));
        // Text that is not a date is shown as it came, only trimmed, so the information isn't
        // lost.
        QCOMPARE(CaixaFinancialModel::formatLastPaymentDateTime(QStringLiteral(" nunca ")),
                 QStringLiteral("nunca"));
        const QDateTime utc(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
        // The UTC time is converted to local time for display. The expected text is computed the
        // same way, so the test holds in any time zone.
        QCOMPARE(CaixaFinancialModel::formatLastPaymentDateTime(QStringLiteral("2024-03-05T14:30:00Z")),
                 utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }

    // Checks the order of the keys as well as their presence. Cash is missing while the desk is
    // closed, which is why an earlier cash method falls back to pix at start.
    void closedCashDeskOffersThreeMethods() {
        QStringList keys;
        for (const auto& option : CaixaFinancialModel::offeredMethods(false)) keys << option.key;
        QCOMPARE(keys, (QStringList{"pix", "transferencia", "cheque"}));
        QCOMPARE(CaixaFinancialModel::offeredMethods(true).size(), 8);
        QCOMPARE(CaixaFinancialModel::methodLabel(QStringLiteral("credito_cliente")),
                 QStringLiteral("Crédito Cliente"));
        // An unknown key is its own label, so a method the model doesn't know still shows as
        // something readable.
        QCOMPARE(CaixaFinancialModel::methodLabel(QStringLiteral("boleto")), QStringLiteral("boleto"));
    }
};

// The .moc include has to follow the class: with Q_OBJECT in a .cpp, the generated code needs the
// full class definition in the same translation unit.
VK_TEST_CLASS(CaixaFinancialModelTest)
#include "test_caixa_financial_model.moc"
