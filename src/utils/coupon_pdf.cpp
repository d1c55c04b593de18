/*
 * Turns a receipt's data into the strings and lines a renderer prints. Quantities and prices
 * arrive as label text, so the helpers in coupon_pdf first read numbers back out of them, and
 * grouping, weight totals and printed quantities build on those readings.
 * resolveCouponDisplayLines settles which item lines appear; its result can then be given to the
 * weight functions, which add up the lines they receive. The payment block is assembled separately
 * from the optional fields and also depends on a cached preference.
 */
#include "utils/coupon_pdf.h"

#include "core/formatting/br_format.h"
#include "core/json/json_readers.h"
#include "utils/coupon_preferences.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace coupon_pdf {

// Takes the first number anywhere in the label, with its sign, and gives 0 when there is no digit.
double extractNumeric(const QString& label) {
    static const QRegularExpression firstNumber(QStringLiteral("[-+]?\\d[\\d.,]*"));
    const QRegularExpressionMatch m = firstNumber.match(label);
    if (!m.hasMatch()) return 0.0;
    // The shared reading: a comma makes every dot grouping; without one, only dots that form
    // thousands groups after a first group not starting with 0 are grouping ("1.234" is 1234,
    // "0.500" is 0.5, "12.5" is 12.5).
    return json::parseDoubleText(m.captured(0));
}

bool isWeightQuantityLabel(const QString& label) {
    // The word boundaries keep the short units from matching inside other words: the "g" of
    // "garrafa" is no unit.
    static const QRegularExpression weight(QStringLiteral("\\b(kg|quilo|quilos|g|gr|grama|gramas)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return weight.match(label.trimmed()).hasMatch();
}

double quantityLabelToKg(const QString& label) {
    static const QRegularExpression grams(QStringLiteral("\\b(g|gr|grama|gramas)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString t = label.trimmed();
    const double value = extractNumeric(t);
    // A label without a gram word is taken to be in kilograms already. "500 g" gives 0.5 and "12,5
    // KG" gives 12.5.
    return grams.match(t).hasMatch() ? value / 1000.0 : value;
}

QString formatQuantityForCoupon(const QString& label, const std::function<QString(double)>& format) {
    return format(quantityLabelToKg(label)) + QStringLiteral(" KG");
}

double parseCurrencyLabel(const QString& label) {
    // Strips the currency sign, letters and blanks but keeps the minus, so negative amounts keep
    // their sign.
    static const QRegularExpression notNumeric(QStringLiteral("[^0-9.,-]"));
    QString t = label;
    t.remove(notNumeric);
    // "R$ 1.234,56" is 1234.56; a label without a comma keeps a dot that is no thousands
    // grouping as the decimal point rather than dropping it.
    return json::parseDoubleText(t);
}

// Returns the number as it was typed, without converting it: "12,5 KG" gives "12,5". A label that
// doesn't begin with a number gives its first word, a blank one an empty string.
QString numericQuantity(const QString& label) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([-\\d.,]+)"));
    const QRegularExpressionMatch m = leading.match(label);
    if (m.hasMatch()) return m.captured(1).trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = label.trimmed().split(blanks, Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

QString groupedBreakdownQuantityLabel(const QString& label) {
    const QString q = numericQuantity(label).trimmed();
    return q.isEmpty() ? label.trimmed() : q;
}

// A description of nothing but dashes and blanks is a divider; an empty one counts as a divider
// too.
bool isSeparatorCouponLine(const QString& description) {
    QString t = description;
    t.remove(QLatin1Char('-'));
    return t.trimmed().isEmpty();
}

// The key that decides which lines belong to one material: the description without outer blanks or
// case, so "Cobre" and " cobre " meet. Dividers and lines not sold by weight have no key and are
// never merged. The price plays no part, so weighings at different prices share a key.
std::optional<QString> groupableCouponLineKey(const CouponLine& line) {
    const QString key = line.description.trimmed().toLower();
    if (key.isEmpty() || isSeparatorCouponLine(line.description) ||
        !isWeightQuantityLabel(line.quantityLabel))
        return std::nullopt;
    return key;
}

QString normalizeGroupedQuantityLabel(const QString& label) {
    // Labels in other units pass through merely trimmed, as they can't be expressed in kilograms.
    if (!isWeightQuantityLabel(label)) return label.trimmed();
    return fmt::compactNumber(quantityLabelToKg(label)) + QStringLiteral(" KG");
}

CouponLine buildGroupedCouponLine(const QList<CouponLine>& members) {
    CouponLine grouped;
    if (members.isEmpty()) return grouped;
    double weight = 0.0;
    double value = 0.0;
    QStringList parts;
    for (const CouponLine& m : members) {
        weight += quantityLabelToKg(m.quantityLabel);
        value += parseCurrencyLabel(m.totalLabel);
        const QString part = groupedBreakdownQuantityLabel(m.quantityLabel);
        if (!part.isEmpty()) parts.append(part);
    }
    // The price shown is the average weighted by quantity: 10 kg for 20,00 and 10 kg for 30,00
    // give 50 / 20 = 2.50 per kg. If either sum isn't above 0 the division would mean nothing, so
    // the first member's own price label is used.
    const double unitPrice =
        weight > 0 && value > 0 ? value / weight : parseCurrencyLabel(members.first().unitPriceLabel);
    grouped.description = members.first().description;
    grouped.quantityLabel = fmt::compactNumber(weight) + QStringLiteral(" KG");
    grouped.unitPriceLabel = fmt::money(unitPrice);
    grouped.totalLabel = fmt::money(value);
    if (!parts.isEmpty())
        grouped.detailLines.append(QLatin1Char('(') + parts.join(QLatin1Char('+')) + QLatin1Char(')'));
    return grouped;
}

double totalWeightKg(const QList<CouponLine>& lines) {
    double sum = 0.0;
    for (const CouponLine& line : lines) {
        if (isSeparatorCouponLine(line.description)) continue;
        sum += quantityLabelToKg(line.quantityLabel);
    }
    return sum;
}

// Names the kind of credit behind a deduction. The branches run in order and each accepts either
// the type code or a word in the label, so a label containing "permuta" wins even over the type
// "AJUSTE_NEGATIVO". The words are looked for with and without accents because labels may be typed
// either way. An unrecognised label is printed as it is, in lower case.
QString labelAbatimentoCupom(const CouponDebtOffsetLine& detail) {
    const QString type = detail.creditType.trimmed().toUpper();
    const QString label = detail.label.trimmed().toLower();
    auto has = [&label](const char* word) { return label.contains(QString::fromUtf8(word)); };
    if (type == QLatin1String("PERMUTA") || has("permuta")) return QStringLiteral("permuta");
    if (type == QLatin1String("ADIANTAMENTO") || has("adiant")) return QStringLiteral("adiantamento");
    if (type == QLatin1String("UTILIZACAO_CREDITO") || has("emprest") || has("empréstimo") ||
        has("credito") || has("crédito"))
        return QStringLiteral("emprestimo");
    if (type == QLatin1String("AJUSTE_NEGATIVO") || has("ajuste")) return QStringLiteral("ajuste");
    return label.isEmpty() ? QStringLiteral("adiantamento/permuta") : label;
}

}  // namespace coupon_pdf

// Merges repeated weighings of a material in three passes: count the keys, collect the lines of
// each repeated key, then emit. A merged line takes the place of its first member, so the receipt
// keeps its order: Cobre, Ferro, Cobre becomes Cobre (merged), Ferro.
QList<CouponLine> resolveCouponDisplayLines(const CouponData& data, const CouponLayoutSettings& layout) {
    if (layout.itemDisplayMode != CouponItemDisplayMode::groupedByMaterial) return data.lines;
    QList<std::optional<QString>> keys;
    keys.reserve(data.lines.size());
    QHash<QString, int> counts;
    bool anyRepeated = false;
    for (const CouponLine& line : data.lines) {
        keys.append(coupon_pdf::groupableCouponLineKey(line));
        // The count is raised before the comparison, so the flag turns true at the second line
        // with the same key.
        if (keys.last()) anyRepeated |= ++counts[*keys.last()] > 1;
    }
    if (!anyRepeated) return data.lines;

    QHash<QString, QList<CouponLine>> members;
    for (int i = 0; i < data.lines.size(); ++i)
        if (keys[i] && counts.value(*keys[i]) > 1) members[*keys[i]].append(data.lines[i]);

    QList<CouponLine> out;
    QSet<QString> placed;
    for (int i = 0; i < data.lines.size(); ++i) {
        const std::optional<QString>& key = keys[i];
        // A material that occurs once keeps its original line, with its own labels and details.
        if (!key || counts.value(*key) < 2) {
            out.append(data.lines[i]);
        } else if (!placed.contains(*key)) {
            // Marks the key so that its later members are skipped; they are already inside the
            // merged line.
            placed.insert(*key);
            out.append(coupon_pdf::buildGroupedCouponLine(members.value(*key)));
        }
    }
    return out;
}

// The free text in detail comes first, split at line breaks, then the entries of detailLines.
// Blank pieces are dropped, so no empty rows reach the receipt.
QStringList couponLineDetailLines(const CouponLine& line) {
    QStringList out;
    if (line.detail) {
        for (const QString& piece : line.detail->trimmed().split(QLatin1Char('\n'))) {
            const QString t = piece.trimmed();
            if (!t.isEmpty()) out.append(t);
        }
    }
    for (const QString& extra : line.detailLines) {
        const QString t = extra.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

double couponTotalWeightKg(const CouponData& data, const QList<CouponLine>& displayLines) {
    // A total stored with the receipt wins over the sum of the lines, even when it is 0.
    if (data.totalWeightKg) return *data.totalWeightKg;
    return coupon_pdf::totalWeightKg(displayLines);
}

QString couponQuantityText(const QString& quantityLabel, int decimals) {
    return coupon_pdf::formatQuantityForCoupon(quantityLabel,
                                               [decimals](double kg) { return fmt::number(kg, decimals); });
}

QString couponTotalWeightText(const CouponData& data, const QList<CouponLine>& displayLines, int decimals) {
    return fmt::number(couponTotalWeightKg(data, displayLines), decimals) + QStringLiteral(" KG");
}

QString couponPaidStatusLabel(const CouponData& data) {
    const QString label = data.paymentStatusLabel.value_or(QString()).trimmed().toUpper();
    return label.isEmpty() ? QStringLiteral("PAGO") : label;
}

// Builds the payment block of a receipt that is already paid; an unpaid one gives an empty list.
// Empty strings in the result are intended blank rows, so a caller must not filter them out.
QStringList buildCouponPaidStatusLines(const CouponData& data) {
    QStringList out;
    if (!data.alreadyPaid) return out;
    auto trimmed = [](const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); };

    out << QStringLiteral("STATUS: ") + couponPaidStatusLabel(data) << QString();
    const QString methods = trimmed(data.paymentMethodsLabel);
    if (!methods.isEmpty()) out << QStringLiteral("Forma de Pagamento: ") + methods;
    const QString beneficiary = trimmed(data.pixBeneficiaryName);
    if (!beneficiary.isEmpty()) out << QStringLiteral("Beneficiario: ") + beneficiary.toUpper();
    const QString document = trimmed(data.pixCpfCnpj);
    if (!document.isEmpty())
        out << (coupon_pdf::digitsOf(document).size() == 14 ? QStringLiteral("CNPJ")
                                                            : QStringLiteral("CPF")) +
                   QStringLiteral(": ") + maskCpfCnpjForPaidReceipt(document);

    const QString keyType = trimmed(data.pixKeyType).toLower();
    // A key type that mentions an account or a bank means the payment went by transfer, so the
    // bank rows are printed in place of the PIX key, even if a key is present.
    const bool bankType =
        keyType.contains(QLatin1String("conta")) || keyType.contains(QLatin1String("banco"));
    const QString key = trimmed(data.pixKey);
    const QString bankName = trimmed(data.bankName);
    const QString account = trimmed(data.bankAccount);
    if (!key.isEmpty() && !bankType) {
        // The bank rows appear for a bank key type, or when there is no key but a bank name or
        // account is known. An agency alone doesn't open them.
        out << QStringLiteral("Chave PIX: ") + maskPixKeyForPaidReceipt(key, data.pixKeyType);
    } else if (bankType || !bankName.isEmpty() || !account.isEmpty()) {
        const QString agency = trimmed(data.bankAgency);
        if (!bankName.isEmpty()) out << QStringLiteral("Banco: ") + bankName.toUpper();
        if (!agency.isEmpty()) out << QStringLiteral("Agencia: ") + agency;
        if (!account.isEmpty()) out << QStringLiteral("Conta: ") + account;
    }

    // A restricted purchase shows no amounts, discounts or balance; the status, recipient and date
    // rows still appear.
    if (!data.restrictedPurchase) {
        out << QString() << QStringLiteral("Valor pago: ") + fmt::money(data.amountPaid.value_or(data.total));
        // The limit sits just under one cent, so a discount of 0.01 is printed while rounding
        // residue such as 0.004 is not. The checks below use the same limit.
        if (data.commercialDiscount && *data.commercialDiscount > 0.009) {
            const QString reason = trimmed(data.discountReason);
            out << QStringLiteral("Desconto: ") + fmt::money(*data.commercialDiscount) +
                       (reason.isEmpty() ? QStringLiteral(" desconto comercial") : QLatin1Char(' ') + reason);
        }
        if (data.debtOffsetAmount && *data.debtOffsetAmount > 0.009) {
            bool anyDetail = false;
            for (const CouponDebtOffsetLine& detail : data.debtOffsetDetails) {
                if (!(detail.amount > 0.009)) continue;
                anyDetail = true;
                out << QStringLiteral("Desconto: ") + fmt::money(detail.amount) +
                           QStringLiteral(" abatido de ") + coupon_pdf::labelAbatimentoCupom(detail);
            }
            // Without a usable detail row the deduction is still shown, as one line with the whole
            // amount and a general wording.
            if (!anyDetail)
                out << QStringLiteral("Desconto: ") + fmt::money(*data.debtOffsetAmount) +
                           QStringLiteral(" abatido de adiantamento/permuta");
            // The balance needs both the cached preference and a known value. A negative residue
            // within the limit, such as -0.004, is printed as zero, and a balance further below
            // zero is left out.
            if (CouponPreferences::cachedShowSaldoDevedorAposAbatimento() && data.remainingDebtBalance &&
                !(*data.remainingDebtBalance < -0.009))
                out << QStringLiteral("Saldo devedor: ") +
                           fmt::money(std::max(0.0, *data.remainingDebtBalance));
        }
    }
    if (data.paymentDate && data.paymentDate->isValid())
        out << QStringLiteral("Data/Hora: ") + fmt::dateTime(*data.paymentDate);
    return out;
}

QStringList restrictedPurchaseBeneficiaryLines(const CouponData& data) {
    const QString name = data.pixBeneficiaryName.value_or(QString()).trimmed();
    const QString digits = coupon_pdf::digitsOf(data.pixCpfCnpj.value_or(QString()));
    QStringList out;
    // Returns before the heading is added, so a heading never stands without a name or document
    // under it.
    if (name.isEmpty() && digits.isEmpty()) return out;
    out << QStringLiteral("----- BENEFICIARIO -----");
    if (!name.isEmpty()) out << name.toUpper();
    if (!digits.isEmpty())
        out << (digits.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF")) + QStringLiteral(": ") +
                   maskCpfCnpjBankStyle(digits);
    return out;
}

bool couponOmitsCompanyBranding(const CouponData& data) {
    return data.printAuthQrOnly || data.restrictedPurchase;
}

// An absent or blank code falls back to the order number, so the result is empty just when both
// are blank.
QString couponAuthCode(const CouponData& data) {
    const QString code = data.authenticationCode.value_or(QString()).trimmed();
    return code.isEmpty() ? data.orderNumber.trimmed() : code;
}

}  // namespace vk
