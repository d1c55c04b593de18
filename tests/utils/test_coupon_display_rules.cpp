/*
 * Pins the text rules behind a printed coupon: reading numbers from labels, merging repeated
 * weighings, building the paid block, masking personal data, and formatting and wrapping text.
 * Most checks are table-driven, with a _data slot supplying rows to the slot of the same name. The
 * inputs are plain CouponData and CouponLine values built by small helpers, and the outputs are
 * compared as exact strings. Rules that depend on a setting read it from the ReceiptTestEnv, so
 * those tests start it again with their own JSON before building lines.
 */
#include "receipt_test_env.h"
#include "support/test_registry.h"
#include "utils/coupon_pdf.h"

#include <QTest>

#include <memory>

using namespace vk;
using namespace vk::coupon_pdf;

// Test columns travel through QVariant, so types used in addColumn and QFETCH need a metatype. The
// CouponLine declaration also serves the QList<CouponLine> column.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(vk::CouponLine)

namespace {

// The total comes before the unit price: in line("Cobre", "12,5 kg", "R$ 30,00", "R$ 2,40") the
// total is 30 and the price 2.40. Swapping them would compile silently, as both are strings.
CouponLine line(const QString& description, const QString& quantity, const QString& total = QString(),
                const QString& unitPrice = QString()) {
    CouponLine l;
    l.description = description;
    l.quantityLabel = quantity;
    l.unitPriceLabel = unitPrice;
    l.totalLabel = total;
    return l;
}

// Default layout with the display mode switched to grouping by material. Plain
// CouponLayoutSettings() is the traditional layout, which returns lines as stored.
CouponLayoutSettings grouped() {
    return CouponLayoutSettings().copyWith(std::nullopt, CouponItemDisplayMode::groupedByMaterial);
}

CouponData withLines(QList<CouponLine> lines) {
    CouponData d;
    d.lines = std::move(lines);
    return d;
}

// Smallest paid order: no amountPaid, so the block prints the total, "Valor pago: R$ 80,00".
CouponData paid() {
    CouponData d;
    d.alreadyPaid = true;
    d.total = 80;
    return d;
}

}  // namespace

class CouponDisplayRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ReceiptTestEnv> m_env;

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::ReceiptTestEnv>();
        // Starts with an empty configuration. Tests that need a setting call start again on the
        // same environment.
        m_env->start("{}");
    }
    void cleanup() { m_env.reset(); }

    // The three parsers agree on most labels. They part on grams, which quantityLabelToKg divides
    // by 1000, and on the minus sign, which parseCurrencyLabel alone keeps.
    void numbersInLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("numeric");
        QTest::addColumn<double>("kg");
        QTest::addColumn<double>("currency");
        // A single dot followed by exactly three digits separates thousands, so "1.234" is 1234,
        // while "1.23" and "12.5" keep the dot as a decimal point.
        QTest::newRow("thousands dot") << "1.234" << 1234.0 << 1234.0 << 1234.0;
        QTest::newRow("two decimals dot") << "1.23" << 1.23 << 1.23 << 1.23;
        QTest::newRow("one decimal dot") << "12.5 kg" << 12.5 << 12.5 << 12.5;
        // A comma is a decimal mark even before three digits: "1,234 kg" is 1.234, not 1234.
        QTest::newRow("comma") << "1,234 kg" << 1.234 << 1.234 << 1.234;
        QTest::newRow("pt_BR grouped") << "1.234,5 KG" << 1234.5 << 1234.5 << 1234.5;
        QTest::newRow("millions") << "1.250.000" << 1250000.0 << 1250000.0 << 1250000.0;
        // Three digits follow the dot here as well, but a leading zero cannot start a thousands
        // group, so the value is 0.5.
        QTest::newRow("leading zero is no group") << "0.500 kg" << 0.5 << 0.5 << 0.5;
        QTest::newRow("grams") << "500 g" << 500.0 << 0.5 << 500.0;
        QTest::newRow("gramas word") << "250 gramas" << 250.0 << 0.25 << 250.0;
        QTest::newRow("no digits") << "kg" << 0.0 << 0.0 << 0.0;
        QTest::newRow("currency") << "R$ 1.234,56" << 1234.56 << 1234.56 << 1234.56;
        // The sign stands before the currency symbol, not next to the digits, and
        // parseCurrencyLabel still has to find it.
        QTest::newRow("negative currency") << "-R$ 10,00" << 10.0 << 10.0 << -10.0;
        QTest::newRow("empty") << "" << 0.0 << 0.0 << 0.0;
    }
    void numbersInLabels() {
        QFETCH(QString, label);
        QFETCH(double, numeric);
        QFETCH(double, kg);
        QFETCH(double, currency);
        // QCOMPARE on doubles allows a tiny relative error, but that margin shrinks to nothing at
        // zero, so rows expecting 0.0 need an exact zero.
        QCOMPARE(extractNumeric(label), numeric);
        QCOMPARE(quantityLabelToKg(label), kg);
        QCOMPARE(parseCurrencyLabel(label), currency);
    }

    void weightLabelsAndBreakdown_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("weight");
        QTest::addColumn<QString>("breakdown");
        QTest::newRow("kg") << " 12,5 kg " << true << "12,5";
        QTest::newRow("KG") << "10 KG" << true << "10";
        QTest::newRow("quilos") << "3 quilos" << true << "3";
        // The unit glued to the number is still cut from the breakdown, though "gr" does not make
        // the label a weight.
        QTest::newRow("gr") << "500gr" << false << "500";
        QTest::newRow("units") << "3 un" << false << "3";
        QTest::newRow("kgs is no unit word") << "3 kgs" << false << "3";
        // The breakdown takes the leading piece of the text and does not search for the number, so
        // "aprox" is returned instead of 4.
        QTest::newRow("text first") << "aprox 4 kg" << true << "aprox";
    }
    void weightLabelsAndBreakdown() {
        QFETCH(QString, label);
        QFETCH(bool, weight);
        QFETCH(QString, breakdown);
        QCOMPARE(isWeightQuantityLabel(label), weight);
        QCOMPARE(groupedBreakdownQuantityLabel(label), breakdown);
    }

    // "Cobre" and "cobre " count as one material because case and outer spaces are ignored. The
    // merged line keeps the place and spelling of the first: 12.5 + 10 = 22.5 kg and 30 + 25 = R$
    // 55,00.
    void groupingMergesRepeatedWeighings() {
        const CouponLine separator = line(QStringLiteral("------------"), QString());
        const CouponData d =
            withLines({line(QStringLiteral("Cobre"), QStringLiteral("12,5 kg"), "R$ 30,00", "R$ 2,40"),
                       separator, line(QStringLiteral("Ferro"), QStringLiteral("100 kg"), "R$ 50,00"),
                       separator, line(QStringLiteral("cobre "), QStringLiteral("10 kg"), "R$ 25,00")});
        const QList<CouponLine> out = resolveCouponDisplayLines(d, grouped());
        // Five lines become four. The second cobre disappears, but both separators stay, so the
        // last line is now a separator.
        QCOMPARE(out.size(), 4);
        QCOMPARE(out[0].description, QStringLiteral("Cobre"));
        QCOMPARE(out[0].quantityLabel, QStringLiteral("22,5 KG"));
        QCOMPARE(out[0].totalLabel, QStringLiteral("R$ 55,00"));
        // The unit price is recomputed as 55 / 22.5 = 2.444, rounded to 2,44, and replaces the
        // stored R$ 2,40.
        QCOMPARE(out[0].unitPriceLabel, QStringLiteral("R$ 2,44"));
        // The breakdown goes into detailLines and detail stays unset. couponLineDetailLines reads
        // both, so filling both would print it twice.
        QCOMPARE(out[0].detail, std::optional<QString>());
        QCOMPARE(out[0].detailLines, QStringList{QStringLiteral("(12,5+10)")});
        QCOMPARE(out[1], separator);
        QCOMPARE(out[2].description, QStringLiteral("Ferro"));
        QCOMPARE(out[3], separator);
        QCOMPARE(couponLineDetailLines(out[0]), QStringList{QStringLiteral("(12,5+10)")});

        // Traditional layout: exactly as stored.
        QCOMPARE(resolveCouponDisplayLines(d, CouponLayoutSettings()), d.lines);
    }

    void groupingEdges_data() {
        QTest::addColumn<QList<CouponLine>>("lines");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("breakdown");
        // Quantities are added in kilograms, 0.5 + 1.5 = 2, and 20 / 2 gives R$ 10,00. The
        // breakdown repeats the figures as typed and without units, hence 500 beside 1,5.
        QTest::newRow("grams and kilograms")
            << QList<CouponLine>{line("Latão", "500 g", "R$ 5,00"), line("Latão", "1,5 kg", "R$ 15,00")}
            << "2 KG"
            << "R$ 10,00"
            << "(500+1,5)";
        // With a merged total of zero no price can be derived, so the first line's R$ 7,00 is kept
        // over the later R$ 9,00. The sum 1 + 0.234 keeps its three decimals.
        QTest::newRow("three decimals") << QList<CouponLine>{line("Bronze", "1,000 kg", "R$ 0,00", "R$ 7,00"),
                                                             line("bronze", "0,234 kg", "R$ 0,00", "R$ 9,00")}
                                        << "1,234 KG"
                                        << "R$ 7,00"
                                        << "(1,000+0,234)";
        // The dot has to be read as a thousands mark and written back as one: 1000.5 + 999.5 =
        // 2000, printed "2.000 KG", at 2000 / 2000 = R$ 1,00.
        QTest::newRow("thousands") << QList<CouponLine>{line("Ferro", "1.000,5 KG", "R$ 1.000,50"),
                                                        line("Ferro", "999,5 KG", "R$ 999,50")}
                                   << "2.000 KG"
                                   << "R$ 1,00"
                                   << "(1.000,5+999,5)";
    }
    void groupingEdges() {
        QFETCH(QList<CouponLine>, lines);
        QFETCH(QString, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(QString, breakdown);
        const QList<CouponLine> out = resolveCouponDisplayLines(withLines(lines), grouped());
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].quantityLabel, quantity);
        QCOMPARE(out[0].unitPriceLabel, unitPrice);
        QCOMPARE(out[0].detailLines, QStringList{breakdown});
    }

    // Nothing merges here: Cobre and Ferro occur once, Bateria repeats but is counted in units,
    // and lines with a blank description are never taken as the same material. Untouched lines
    // also keep their labels, so "1 kg" is not rewritten as "1 KG".
    void groupingLeavesUnitsAndSinglesAlone() {
        const CouponData singles =
            withLines({line("Cobre", "1 kg"), line("Ferro", "2 kg"), line("Bateria", "3 un"),
                       line("Bateria", "2 un"), line("", "1 kg"), line("", "2 kg")});
        QCOMPARE(resolveCouponDisplayLines(singles, grouped()), singles.lines);
    }

    void detailLinesAndTotalWeight() {
        CouponLine l = line("Cobre", "10 kg");
        l.detail = QStringLiteral("  Tara: -1 KG \n\n  bruto 11 KG ");
        l.detailLines = {QStringLiteral(" (5+5) "), QStringLiteral("  ")};
        // detail is split at line breaks and comes first, followed by detailLines. Each piece is
        // trimmed and blank ones are dropped.
        QCOMPARE(couponLineDetailLines(l), (QStringList{"Tara: -1 KG", "bruto 11 KG", "(5+5)"}));
        QVERIFY(couponLineDetailLines(line("x", "1")).isEmpty());

        CouponData d =
            withLines({line("Cobre", "10 kg"), line("----", ""), line("Latão", "500 g"), line("B", "2 un")});
        // 10 + 0.5 + 2 = 12.5, with the separator line adding nothing.
        QCOMPARE(couponTotalWeightKg(d, d.lines), 12.5);  // a unit label without a weight word counts as kg
        // A total weight set on the order wins over the sum of its lines.
        d.totalWeightKg = 3;
        QCOMPARE(couponTotalWeightKg(d, d.lines), 3.0);
    }

    // alreadyPaid decides whether the block exists; a status label alone prints nothing. A paid
    // order without a label falls back to PAGO.
    void paidBlockOfAnUnpaidOrderIsEmpty() {
        CouponData d;
        d.paymentStatusLabel = QStringLiteral("PAGO");
        QVERIFY(buildCouponPaidStatusLines(d).isEmpty());
        QCOMPARE(couponPaidStatusLabel(paid()), QStringLiteral("PAGO"));
    }

    void paidBlockInOrder() {
        // The remaining balance is printed only with this setting on, so the environment is
        // restarted before the block is built.
        m_env->start(R"({"coupon_show_saldo_devedor_apos_abatimento":"true"})");
        CouponData d = paid();
        d.paymentStatusLabel = QStringLiteral(" parcial ");
        d.paymentMethodsLabel = QStringLiteral(" PIX + DINHEIRO ");
        d.pixBeneficiaryName = QStringLiteral(" Maria Souza ");
        d.pixCpfCnpj = QStringLiteral("123.456.789-09");
        d.pixKey = QStringLiteral("maria@exemplo.com");
        d.pixKeyType = QStringLiteral("E-mail");
        // Differs from the total of 80 to show that amountPaid is preferred when it is set.
        d.amountPaid = 65;
        d.commercialDiscount = 5;
        d.debtOffsetAmount = 10;
        // Each detail gets its own discount line in place of the generic one. The 0.009 entry is
        // below one cent and is skipped, and the entry without a label takes its wording from the
        // type.
        d.debtOffsetDetails = {{QStringLiteral("Empréstimo"), 6, QString()},
                               {QStringLiteral("x"), 0.009, QStringLiteral("PERMUTA")},
                               {QString(), 4, QStringLiteral("PERMUTA")}};
        d.remainingDebtBalance = 120.5;
        d.paymentDate = QDateTime(QDate(2026, 2, 3), QTime(8, 5));
        // The order is fixed: status, payment method and masked beneficiary data, then the values,
        // then the date. Blank entries are real printed lines that part the sections, so they
        // count in the comparison.
        const QStringList expected{"STATUS: PARCIAL",
                                   "",
                                   "Forma de Pagamento: PIX + DINHEIRO",
                                   "Beneficiario: MARIA SOUZA",
                                   "CPF: ***.456.789-**",
                                   "Chave PIX: ma***@exemplo.com",
                                   "",
                                   "Valor pago: R$ 65,00",
                                   "Desconto: R$ 5,00 desconto comercial",
                                   "Desconto: R$ 6,00 abatido de emprestimo",
                                   "Desconto: R$ 4,00 abatido de permuta",
                                   "Saldo devedor: R$ 120,50",
                                   "Data/Hora: 03/02/2026 08:05"};
        QCOMPARE(buildCouponPaidStatusLines(d), expected);

        // Restricted purchases leave the values off.
        d.restrictedPurchase = true;
        // The paid amount, discounts and balance go, together with the blank line that led into
        // them. The date stays and follows the key directly.
        QCOMPARE(buildCouponPaidStatusLines(d),
                 (QStringList{"STATUS: PARCIAL", "", "Forma de Pagamento: PIX + DINHEIRO",
                              "Beneficiario: MARIA SOUZA", "CPF: ***.456.789-**",
                              "Chave PIX: ma***@exemplo.com", "Data/Hora: 03/02/2026 08:05"}));
    }

    // An account-type key prints bank, agency and account lines instead of "Chave PIX". The
    // account number appears in full, while the CNPJ is masked.
    void bankAccountInsteadOfTheKey() {
        CouponData d = paid();
        d.pixKey = QStringLiteral("0041873");
        d.pixKeyType = QStringLiteral("Conta corrente");
        d.bankName = QStringLiteral(" caixa ");
        d.bankAgency = QStringLiteral("0123");
        d.bankAccount = QStringLiteral("0041873");
        d.pixCpfCnpj = QStringLiteral("12345678000195");
        // Trimmed, and printed in place of the default wording "desconto comercial".
        d.discountReason = QStringLiteral(" fidelidade ");
        d.commercialDiscount = 2.5;
        QCOMPARE(buildCouponPaidStatusLines(d),
                 (QStringList{"STATUS: PAGO", "", "CNPJ: **.***.678/0001-**", "Banco: CAIXA", "Agencia: 0123",
                              "Conta: 0041873", "", "Valor pago: R$ 80,00", "Desconto: R$ 2,50 fidelidade"}));
    }

    void remainingBalanceRules_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<double>("offset");
        QTest::addColumn<std::optional<double>>("balance");
        QTest::addColumn<QStringList>("tail");
        const QByteArray on = R"({"coupon_show_saldo_devedor_apos_abatimento":"true"})";
        // Wording used when an offset amount is set but no details explain it.
        const QString generic = QStringLiteral("Desconto: R$ 50,00 abatido de adiantamento/permuta");
        // A balance of -0.005 is treated as rounding noise and printed as zero, whereas -0.02 in
        // the next row is a real negative and hides the line.
        QTest::newRow("tiny negative shows zero")
            << on << 50.0 << std::optional<double>(-0.005) << QStringList{generic, "Saldo devedor: R$ 0,00"};
        QTest::newRow("negative hides") << on << 50.0 << std::optional<double>(-0.02) << QStringList{generic};
        QTest::newRow("absent hides") << on << 50.0 << std::optional<double>() << QStringList{generic};
        QTest::newRow("setting off") << QByteArray(R"({"coupon_show_saldo_devedor_apos_abatimento":"off"})")
                                     << 50.0 << std::optional<double>(10) << QStringList{generic};
        // Even with the setting on and a balance of 10, the balance line needs a debt offset on
        // the order.
        QTest::newRow("no offset, no balance") << on << 0.0 << std::optional<double>(10) << QStringList{};
    }
    void remainingBalanceRules() {
        QFETCH(QByteArray, config);
        QFETCH(double, offset);
        QFETCH(std::optional<double>, balance);
        QFETCH(QStringList, tail);
        m_env->start(config);
        CouponData d = paid();
        // For a zero offset the field is left as CouponData creates it, so the row covers an order
        // with no offset set.
        if (offset > 0) d.debtOffsetAmount = offset;
        d.remainingDebtBalance = balance;
        const QStringList lines = buildCouponPaidStatusLines(d);
        // Two blanks in a row are expected: one follows the status and one precedes the values,
        // with no payment data between them.
        const QStringList expected = QStringList{"STATUS: PAGO", "", "", "Valor pago: R$ 80,00"} + tail;
        QCOMPARE(lines, expected);
    }

    void debtOffsetWords_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("word");
        // The type decides ahead of the label, and is matched without regard to case or outer
        // spaces.
        QTest::newRow("permuta type") << "Divida"
                                      << " permuta "
                                      << "permuta";
        QTest::newRow("advance label") << "Adiantamento 02"
                                       << ""
                                       << "adiantamento";
        QTest::newRow("credit use") << "x"
                                    << "UTILIZACAO_CREDITO"
                                    << "emprestimo";
        QTest::newRow("crédito label") << "Crédito da loja"
                                       << ""
                                       << "emprestimo";
        QTest::newRow("adjustment") << ""
                                    << "AJUSTE_NEGATIVO"
                                    << "ajuste";
        // A label matching no known word is used itself, trimmed and in lower case, accent
        // included.
        QTest::newRow("other label") << " Vale Combustível "
                                     << ""
                                     << "vale combustível";
        // With neither label nor type, the word is the same generic one used for offsets without
        // details.
        QTest::newRow("nothing") << " "
                                 << ""
                                 << "adiantamento/permuta";
    }
    void debtOffsetWords() {
        QFETCH(QString, label);
        QFETCH(QString, type);
        QFETCH(QString, word);
        QCOMPARE(labelAbatimentoCupom({label, 1, type}), word);
    }

    void masks_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // Puts function, input and type into the row name, so a failure shows its own case.
        // Accented or plain text is decoded as UTF-8 for input and output alike.
        auto row = [](const char* fn, const char* in, const char* type, const char* out) {
            QTest::addRow("%s(%s,%s)", fn, in, type)
                << fn << QString::fromUtf8(in) << type << QString::fromUtf8(out);
        };
        // The first two characters before the at sign stay and the domain is untouched. The stars
        // are always three here, so they do not reveal the length, as "ab" becoming "ab***" shows.
        row("pix", "joaosilva@mail.com", "", "jo***@mail.com");
        row("pix", "ab@x.com", "", "ab***@x.com");
        // With nothing before the at sign there is nothing to hide, and the text is returned as it
        // is.
        row("pix", "@handle.com", "", "@handle.com");
        // Without an at sign, the type E-mail is what selects this mask.
        row("pix", "semarroba", "E-mail", "se***");
        row("pix", "123.456.789-09", "", "***.456.789-**");
        row("pix", "4333334444", "Telefone", "(**) *****-4444");
        row("pix", "5543999887766", "", "(**) *****-7766");
        // Eleven digits take the CPF mask even though the type says Celular, while the ten-digit
        // and thirteen-digit keys above are masked as phones.
        row("pix", "11987654321", "Celular", "***.876.543-**");
        row("pix", "12345678000195", "", "**.***.678/0001-**");
        // Short free-form keys are hidden completely. Eight characters are enough to show two at
        // each end, as in the next row.
        row("pix", "abc123", "", "***");
        row("pix", "abcdefgh", "", "ab***gh");
        row("pix", "   ", "", "");
        row("paid", "123.456.789-09", "", "***.456.789-**");
        row("paid", "12.345.678/0001-95", "", "**.***.678/0001-**");
        // Too few digits to mask, so the text is returned trimmed. The RG row has seven and shows
        // the last four.
        row("paid", " 12ab ", "", "12ab");
        row("paid", "RG 1234567", "", "***4567");
        row("bank", "12345678909", "", "***.456.789-**");
        // This style shows the second and third groups and hides the branch digits; the paid style
        // does the reverse, hiding the first two groups and showing 678/0001.
        row("bank", "12345678000195", "", "**.345.678/****-**");
        row("bank", " 1234 ", "", "1234");
        row("bank", "1234567", "", "***4567");
    }
    void masks() {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        // An empty cell stands for "no type given", which the function takes as an absent
        // optional.
        const std::optional<QString> t = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
        // The function column picks the one comparison that runs, so a new row must use one of
        // these three names or it would check nothing.
        if (function == QLatin1String("pix")) QCOMPARE(maskPixKeyForPaidReceipt(input, t), expected);
        if (function == QLatin1String("paid")) QCOMPARE(maskCpfCnpjForPaidReceipt(input), expected);
        if (function == QLatin1String("bank")) QCOMPARE(maskCpfCnpjBankStyle(input), expected);
    }

    // With neither name nor document, not even the heading is printed. The document uses the
    // bank-style mask, so the same CNPJ looks different here than in the paid block.
    void restrictedBeneficiaryBlock() {
        CouponData d;
        QVERIFY(restrictedPurchaseBeneficiaryLines(d).isEmpty());
        d.pixBeneficiaryName = QStringLiteral(" joão da silva ");
        d.pixCpfCnpj = QStringLiteral("12.345.678/0001-95");
        QCOMPARE(restrictedPurchaseBeneficiaryLines(d),
                 (QStringList{"----- BENEFICIARIO -----", "JOÃO DA SILVA", "CNPJ: **.345.678/****-**"}));
        d.pixBeneficiaryName.reset();
        // Three digits are too few to mask or to be a CNPJ, so they print as they are under the
        // CPF label.
        d.pixCpfCnpj = QStringLiteral("123");
        QCOMPARE(restrictedPurchaseBeneficiaryLines(d),
                 (QStringList{"----- BENEFICIARIO -----", "CPF: 123"}));
    }

    void paymentMethodWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        // The text also contains "cartão", so debit and credit must be recognised before the
        // general CARTAO; otherwise both would lose their detail.
        QTest::newRow("cartão de débito") << "cartão de débito"
                                          << "DEBITO";
        QTest::newRow("cartão de crédito") << "Cartão de Crédito"
                                           << "CREDITO";
        QTest::newRow("Pix") << " Pix "
                             << "PIX";
        QTest::newRow("copia e cola") << "PIX copia e cola"
                                      << "PIX";
        QTest::newRow("cash") << "CASH"
                              << "DINHEIRO";
        QTest::newRow("espécie") << "espécie"
                                 << "DINHEIRO";
        QTest::newRow("banco") << "banco"
                               << "TRANSFERENCIA";
        QTest::newRow("conta") << "depósito em conta"
                               << "TRANSFERENCIA";
        QTest::newRow("cheque") << "Cheque"
                                << "CHEQUE";
        QTest::newRow("boleto") << "boleto bancário"
                                << "BOLETO";
        QTest::newRow("cartão") << "cartão"
                                << "CARTAO";
        // Unknown methods are kept, trimmed and in upper case, not dropped.
        QTest::newRow("other") << " vale "
                               << "VALE";
        QTest::newRow("empty") << "  "
                               << "";
    }
    void paymentMethodWords() {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(normalizeFormaPagamentoLabel(text), word);
    }

    void paymentMethodsCombine() {
        // Labels are normalised before duplicates are removed, so "pix" and "PIX" become one.
        // Absent entries are skipped and the order of first appearance is kept.
        QCOMPARE(combineFormasPagamentoLabels({QStringLiteral("pix"), QStringLiteral("PIX"), std::nullopt,
                                               QStringLiteral("dinheiro")}),
                 QStringLiteral("PIX + DINHEIRO"));
        // When no entry holds text the result is an empty string, with no stray plus sign.
        QCOMPARE(combineFormasPagamentoLabels({std::nullopt, QStringLiteral(" ")}), QString());
    }

    void keyTypes_data() {
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<bool>("withoutQr");
        using O = std::optional<QString>;
        // Eleven digits fit both a mobile number and a CPF. The third digit settles it when no
        // type is given: 9 in 11987654321 means a phone, 3 in 12345678909 means a CPF.
        QTest::newRow("mobile by third digit") << O() << "11987654321"
                                               << "telefone" << false;
        QTest::newRow("cpf digits") << O() << "12345678909"
                                    << "cpf" << false;
        QTest::newRow("plus sign") << O("") << "+5511234567"
                                   << "telefone" << false;
        // Twelve digits fit no known form, so the type stays empty. That alone does not rule out a
        // QR code.
        QTest::newRow("twelve digits") << O() << "123456789012"
                                       << "" << false;
        QTest::newRow("ten digits") << O() << "4333334444"
                                    << "telefone" << false;
        QTest::newRow("fourteen") << O() << "12345678000195"
                                  << "cnpj" << false;
        // An unrecognised type does not block detection; the at sign in the key decides.
        QTest::newRow("e-mail key") << O("outro") << "a@b.c"
                                    << "email" << false;
        // A recognised type beats the look of the key: this one has the form of an e-mail and
        // still resolves to cpf.
        QTest::newRow("type cpf wins") << O(" CPF/CNPJ ") << "a@b.c"
                                       << "cpf" << false;
        QTest::newRow("Celular") << O("Celular") << ""
                                 << "telefone" << false;
        // Random keys and bank accounts are the types reported as having no QR code, judged here
        // from the type text, since the key may be empty.
        QTest::newRow("random") << O("Chave aleatória") << "7d9f"
                                << "aleatoria" << true;
        QTest::newRow("bank") << O("Conta bancaria") << ""
                              << "conta" << true;
        QTest::newRow("banco") << O("Banco do Brasil") << ""
                               << "conta" << true;
    }
    void keyTypes() {
        QFETCH(std::optional<QString>, type);
        QFETCH(QString, key);
        QFETCH(QString, resolved);
        QFETCH(bool, withoutQr);
        QCOMPARE(resolvePixKeyTypeForCoupon(type, key), resolved);
        QCOMPARE(isPixKeyTypeWithoutQr(type, key), withoutQr);
    }

    void printFormatters() {
        // Eleven digits split 5-4 after the area code and ten split 4-4. Other lengths are
        // returned trimmed.
        QCOMPARE(formatPhoneForPrint(QStringLiteral("43999887766")), QStringLiteral("(43) 99988-7766"));
        QCOMPARE(formatPhoneForPrint(QStringLiteral("4333334444")), QStringLiteral("(43) 3333-4444"));
        QCOMPARE(formatPhoneForPrint(QStringLiteral(" 123 ")), QStringLiteral("123"));
        // An at sign marks an e-mail, which is put in lower case. Other contact text keeps its
        // case.
        QCOMPARE(formatContactForPrint(QStringLiteral(" Joao@Mail.COM ")), QStringLiteral("joao@mail.com"));
        QCOMPARE(formatContactForPrint(QStringLiteral("(43) 3333-4444")), QStringLiteral("(43) 3333-4444"));
        QCOMPARE(formatContactForPrint(QStringLiteral(" balcão ")), QStringLiteral("balcão"));
        QCOMPARE(formatCpfCnpjForPrint(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
        QCOMPARE(formatCpfCnpjForPrint(QStringLiteral("12345678000195")),
                 QStringLiteral("12.345.678/0001-95"));
        // Unlike the phone formatter, this one returns unknown lengths untouched, outer spaces
        // included.
        QCOMPARE(formatCpfCnpjForPrint(QStringLiteral(" 123 ")), QStringLiteral(" 123 "));
        QCOMPARE(formatPixKeyForPrint(QStringLiteral("12345678909"), std::nullopt),
                 QStringLiteral("123.456.789-09"));
        QCOMPARE(formatPixKeyForPrint(QStringLiteral("43999887766"), QStringLiteral("Celular")),
                 QStringLiteral("(43) 99988-7766"));
        QCOMPARE(formatPixKeyForPrint(QStringLiteral(" A@B.com "), std::nullopt), QStringLiteral("a@b.com"));
        QCOMPARE(formatPixKeyForPrint(QStringLiteral(" 7d9f-aa "), QStringLiteral("aleatoria")),
                 QStringLiteral("7d9f-aa"));
        QCOMPARE(formatAgencyForPrint(QStringLiteral("0123")), QStringLiteral("0123"));
        // Five digits gain a hyphen before the last one, while the four-digit agency above stays
        // whole. Accounts split off their last digit in the same way, unless the text holds
        // something like the x below.
        QCOMPARE(formatAgencyForPrint(QStringLiteral("01234")), QStringLiteral("0123-4"));
        QCOMPARE(formatAccountForPrint(QStringLiteral("0041873")), QStringLiteral("004187-3"));
        QCOMPARE(formatAccountForPrint(QStringLiteral("x5")), QStringLiteral("x5"));
        QCOMPARE(toUpperForPrint(QStringLiteral(" joão ")), QStringLiteral("JOÃO"));
        // The operation is found by a word inside the text, in Portuguese or English. Text without
        // such a word gives no label instead of a default.
        QCOMPARE(operationLabelFor(QStringLiteral(" VENDA de sucata")),
                 std::optional<QString>(QStringLiteral("Venda")));
        QCOMPARE(operationLabelFor(QStringLiteral("purchase")),
                 std::optional<QString>(QStringLiteral("Compra")));
        QCOMPARE(operationLabelFor(QStringLiteral("pedido")), std::optional<QString>());
        // The caller's formatter receives kilograms, here 0.5, and returns the number text; the
        // function adds " KG". QString::number explains the dot in this result.
        QCOMPARE(
            formatQuantityForCoupon(QStringLiteral("500 g"), [](double v) { return QString::number(v); }),
            QStringLiteral("0.5 KG"));
        // Unit quantities are just trimmed. Weights are rewritten, which drops trailing zeros:
        // "1.234,500 kg" becomes "1.234,5 KG".
        QCOMPARE(normalizeGroupedQuantityLabel(QStringLiteral(" 3 un ")), QStringLiteral("3 un"));
        QCOMPARE(normalizeGroupedQuantityLabel(QStringLiteral("1.234,500 kg")), QStringLiteral("1.234,5 KG"));
    }

    void wrapping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // A word longer than the width starts on a fresh line, not in the space left after "abc",
        // and is cut every 4 characters: defg, hijk, l.
        QTest::newRow("long word cut") << "abc defghijkl" << 4 << QStringList{"abc", "defg", "hijk", "l"};
        // Blank text yields one empty line, not an empty list.
        QTest::newRow("empty") << "   " << 10 << QStringList{""};
        // "um dois" takes 7 of 8 columns and adding " tres" would need 12, so it moves down. Extra
        // spaces and the line break leave no trace in the output.
        QTest::newRow("greedy") << "  um dois  tres\nquatro " << 8
                                << QStringList{"um dois", "tres", "quatro"};
        QTest::newRow("exact width") << "abcd efgh" << 4 << QStringList{"abcd", "efgh"};
        // Zero is treated as a width of one. Cutting by zero characters would never use up the
        // word.
        QTest::newRow("zero width") << "ab" << 0 << QStringList{"a", "b"};
    }
    void wrapping() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(wrap(text, width), lines);
    }

    void brandingRule() {
        CouponData d;
        QVERIFY(!couponOmitsCompanyBranding(d));
        d.printAuthQrOnly = true;
        QVERIFY(couponOmitsCompanyBranding(d));
        // Cleared before the other flag is set, so the last check proves that a restricted
        // purchase omits the branding by itself.
        d.printAuthQrOnly = false;
        d.restrictedPurchase = true;
        QVERIFY(couponOmitsCompanyBranding(d));
    }
};

VK_TEST_CLASS(CouponDisplayRulesTest)
#include "test_coupon_display_rules.moc"
