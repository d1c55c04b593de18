// The character lines of a roll-width receipt.
#include "core/formatting/br_format.h"
#include "core/product_identity.h"
#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_footer_templates.h"
#include "utils/coupon_pdf.h"
#include "utils/sales_mobile_special_preferences.h"

namespace vk {

namespace coupon_pdf_thermal_lines_detail {

// Absent, empty and blank-only values all come back as an empty string, so build() can test every
// optional field with isEmpty() alone.
QString trimmedOf(const std::optional<QString>& value) {
    return value.value_or(QString()).trimmed();
}

}  // namespace coupon_pdf_thermal_lines_detail

// The width is held at 1 or more, so the rule lines and the centring never work with a zero or
// negative column count. The decimal places are read from the preferences once, here, so all
// quantities of one receipt share the same precision even if the preference changes before build()
// runs.
CupomTermicoBuilder::CupomTermicoBuilder(CouponData data, QList<CouponLine> displayLines, int columns,
                                         CouponAuthDisplay authDisplay, bool includeCompanyHeader)
    : m_data(std::move(data)),
      m_displayLines(std::move(displayLines)),
      m_columns(std::max(1, columns)),
      m_quantityDecimals(SalesMobileSpecialPreferences::quantityDecimalPlaces()),
      m_authDisplay(authDisplay),
      m_includeCompanyHeader(includeCompanyHeader) {}

// The column rules are the ESC/POS receipt's: both print the same monospace grid.
QString CupomTermicoBuilder::fit(const QString& text, int n) const {
    return coupon_escpos::fit(text, n);
}

QString CupomTermicoBuilder::alignRight(const QString& text) const {
    return coupon_escpos::alignRight(text, m_columns);
}

QString CupomTermicoBuilder::composeItemValueLine(const QString& left, const QString& right) const {
    return coupon_escpos::composeItemValueLine(left, right, m_columns);
}

QString CupomTermicoBuilder::dashLine() const {
    return QString(m_columns, QLatin1Char('-'));
}

QString CupomTermicoBuilder::dotLine() const {
    return QString(m_columns, QLatin1Char('.'));
}

// Each wrapped piece becomes its own entry and carries the same emphasis, so a long description
// stays uniformly bold across its rows.
void CupomTermicoBuilder::addWrapped(QList<ThermalTextLine>& out, const QString& text, bool emphasis) const {
    for (const QString& piece : coupon_pdf::wrap(text, m_columns))
        out.append(ThermalTextLine{piece, emphasis, false});
}

void CupomTermicoBuilder::addWrappedName(QList<ThermalTextLine>& out, const QString& text) const {
    for (const QString& piece : coupon_pdf::wrapAtMost(text, m_columns, coupon_pdf::kNameMaxLines))
        out.append(ThermalTextLine{piece, false, false});
}

// Centring pads on the left only. With 32 columns, "----- PIX -----" has 15 characters, so pad is
// (32 - 15) / 2 = 8; the odd column left over stays on the right. A piece that fills the row gets
// no padding.
void CupomTermicoBuilder::addWrappedCentered(QList<ThermalTextLine>& out, const QString& text,
                                             bool emphasis) const {
    for (const QString& piece : coupon_pdf::wrap(text, m_columns)) {
        const QString t = fit(piece, m_columns);
        const int pad = (m_columns - static_cast<int>(t.size())) / 2;
        out.append(ThermalTextLine{pad > 0 ? QString(pad, QLatin1Char(' ')) + t : t, emphasis, false});
    }
}

// The line breaks typed in the footer are kept: a blank row becomes an empty entry instead of
// vanishing, and trimming also drops a carriage return left by a Windows line ending. Rows are
// still wrapped, so one typed row can give several printed ones.
void CupomTermicoBuilder::addFooterTextBlock(QList<ThermalTextLine>& out, const QString& text) const {
    const QString domain = product::webDomain();
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) {
            out.append(ThermalTextLine{});
            continue;
        }
        // A row naming the product's domain is bold. The empty check is needed because contains()
        // is true for an empty needle, which would make every footer row bold. Only the row is
        // lower-cased, so the domain itself has to be lower case to match.
        addWrappedCentered(out, piece, !domain.isEmpty() && piece.toLower().contains(domain));
    }
}

// Details are wrapped two columns short to leave room for the two-space indent: on 32 columns the
// text takes up to 30 and the finished row still fits.
void CupomTermicoBuilder::addDetailLines(QList<ThermalTextLine>& out, const CouponLine& line) const {
    for (const QString& detail : couponLineDetailLines(line))
        for (const QString& piece : coupon_pdf::wrap(detail, m_columns - 2))
            out.append(ThermalTextLine{QStringLiteral("  ") + piece, false, false});
}

void CupomTermicoBuilder::addBeneficiaryLines(QList<ThermalTextLine>& out) const {
    // A row that opens with five hyphens is treated as a heading and set in bold; the other rows
    // stay plain.
    for (const QString& line : restrictedPurchaseBeneficiaryLines(m_data))
        addWrappedCentered(out, line, line.startsWith(QStringLiteral("-----")));
}

QString CupomTermicoBuilder::quantityText(const QString& label) const {
    return couponQuantityText(label, m_quantityDecimals);
}

// The weight is worked out with the help of the displayed lines, but the item count is the one
// stored in the data, so it does not follow a change in the displayed lines.
QString CupomTermicoBuilder::totalsLine() const {
    return composeItemValueLine(
        QStringLiteral("Peso total: ") + couponTotalWeightText(m_data, m_displayLines, m_quantityDecimals),
        QStringLiteral("Itens: ") + QString::number(m_data.itemCount));
}

// The conversion makes a timestamp held in UTC print as the local time of the machine that prints.
QString CupomTermicoBuilder::dateTimeText() const {
    return fmt::dateTime(m_data.timestamp.toLocalTime());
}

// Picks one of four layouts, and the order of the tests is the precedence: printAuthQrOnly wins
// over everything, then the two restricted purchase forms, then the full receipt. The three short
// layouts return on their own, so the company header, prices, payment and footer appear only in
// the full one.
QList<ThermalTextLine> CupomTermicoBuilder::build() const {
    using coupon_pdf_thermal_lines_detail::trimmedOf;
    QList<ThermalTextLine> out;
    const CouponData& d = m_data;
    const QString orderLine = QStringLiteral("Pedido: ") + d.orderNumber;
    // Worked out once for the three short layouts, which add the beneficiary block and its spacing
    // only when there is something to show. The full receipt does not use it.
    const bool hasBeneficiary = !restrictedPurchaseBeneficiaryLines(d).isEmpty();

    if (d.printAuthQrOnly) {
        out << ThermalTextLine{orderLine, true, false} << ThermalTextLine{dateTimeText(), false, false};
        if (hasBeneficiary) {
            out << ThermalTextLine{};
            addBeneficiaryLines(out);
        }
        out << ThermalTextLine{};
        return out;
    }
    // Both flags are required: restrictedPrintEssentials has no effect on an ordinary receipt, and
    // a restricted purchase without it falls through to the weight list below.
    if (d.restrictedPurchase && d.restrictedPrintEssentials) {
        out << ThermalTextLine{orderLine, true, false}
            << ThermalTextLine{QStringLiteral("Data/Hora: ") + dateTimeText(), false, false};
        const QString operatorName = trimmedOf(d.operatorName);
        if (!operatorName.isEmpty()) addWrappedName(out, QStringLiteral("Usuario: ") + operatorName);
        if (hasBeneficiary) {
            out << ThermalTextLine{};
            addBeneficiaryLines(out);
        }
        out << ThermalTextLine{};
        return out;
    }
    if (d.restrictedPurchase) {
        out << ThermalTextLine{QStringLiteral("PESOS"), true, false}
            << ThermalTextLine{orderLine, true, false} << ThermalTextLine{dashLine(), false, false};
        // This list shows description, quantity and details but neither unit price nor line total,
        // and no money total follows it.
        for (const CouponLine& line : m_displayLines) {
            addWrapped(out, line.description.trimmed(), true);
            out << ThermalTextLine{quantityText(line.quantityLabel), false, false};
            addDetailLines(out, line);
            out << ThermalTextLine{dotLine(), false, false};
        }
        out << ThermalTextLine{dashLine(), false, false} << ThermalTextLine{totalsLine(), true, false}
            << ThermalTextLine{};
        if (hasBeneficiary) {
            addBeneficiaryLines(out);
            out << ThermalTextLine{};
        }
        return out;
    }

    if (m_includeCompanyHeader) {
        addWrapped(out, d.companyName.trimmed(), true);
        // Blank header rows are dropped here, unlike blank footer rows, which are kept as spacing.
        for (const QString& header : d.headerLines) {
            const QString t = header.trimmed();
            if (!t.isEmpty()) addWrapped(out, t);
        }
        out << ThermalTextLine{dashLine(), false, false};
    }
    out << ThermalTextLine{orderLine, true, false};
    const std::optional<QString> operation = coupon_pdf::operationLabelFor(d.transactionLabel);
    // When the operation, the client or the code is missing, its label is still printed bare, so
    // these rows keep their place on every full receipt.
    out << ThermalTextLine{
        operation ? QStringLiteral("Operação: ") + *operation : QStringLiteral("Operação:"), false, false};
    const QString client = trimmedOf(d.counterpartyName);
    // Names wrap within the roll's columns; a very long one is cut after a few lines.
    addWrappedName(out, client.isEmpty() ? QStringLiteral("Cliente:") : QStringLiteral("Cliente: ") + client);
    out << ThermalTextLine{QStringLiteral("Data/Hora: ") + dateTimeText(), false, false};
    const QString code = trimmedOf(d.authenticationCode);
    out << ThermalTextLine{!code.isEmpty() && m_authDisplay != CouponAuthDisplay::none
                               ? QStringLiteral("Pedido: ") + code
                               : QStringLiteral("Pedido:"),
                           false, false};
    out << ThermalTextLine{dashLine(), false, false};
    for (const CouponLine& line : m_displayLines) {
        addWrapped(out, line.description.trimmed(), true);
        out << ThermalTextLine{composeItemValueLine(quantityText(line.quantityLabel) + QStringLiteral(" x ") +
                                                        line.unitPriceLabel,
                                                    line.totalLabel),
                               false, false};
        addDetailLines(out, line);
        out << ThermalTextLine{dotLine(), false, false};
    }
    out << ThermalTextLine{dashLine(), false, false} << ThermalTextLine{totalsLine(), true, false}
        << ThermalTextLine{};
    // This is the one row that sets the third flag of ThermalTextLine, which marks it apart from
    // rows that are merely bold.
    out << ThermalTextLine{alignRight(QStringLiteral("Total: ") + fmt::money(d.total)), true, true};
    const QString operatorName = trimmedOf(d.operatorName);
    if (!operatorName.isEmpty()) {
        addWrappedName(out, QStringLiteral("Operador: ") + operatorName);
        out << ThermalTextLine{};
    }

    // The dashed frame is drawn only when there are status rows. Inside it, empty entries act as
    // spacers and rows starting with "STATUS:" in any letter case are bold.
    const QStringList paid = buildCouponPaidStatusLines(d);
    if (!paid.isEmpty()) {
        out << ThermalTextLine{dashLine(), false, false};
        for (const QString& line : paid) {
            if (line.isEmpty())
                out << ThermalTextLine{};
            else
                addWrapped(out, line, line.toUpper().startsWith(QStringLiteral("STATUS:")));
        }
        out << ThermalTextLine{dashLine(), false, false} << ThermalTextLine{};
    }

    const QString pixKey = trimmedOf(d.pixKey);
    const QString beneficiary = trimmedOf(d.pixBeneficiaryName);
    // The block needs an unpaid order, payment details that are not suppressed, and both a key and
    // a beneficiary. If either text is blank the whole block is left out, never half printed.
    if (!d.alreadyPaid && !d.suppressPaymentDetailsOnPrint() && !pixKey.isEmpty() && !beneficiary.isEmpty()) {
        out << ThermalTextLine{};
        addWrappedCentered(out, QStringLiteral("----- PIX -----"), true);
        addWrappedName(out, QStringLiteral("Beneficiario: ") + coupon_pdf::toUpperForPrint(beneficiary));
        const QString keyType = trimmedOf(d.pixKeyType);
        // A blank key type is passed on as nullopt, so the formatter sees "no type" in one form
        // only.
        out << ThermalTextLine{
            QStringLiteral("Chave: ") +
                coupon_pdf::toUpperForPrint(coupon_pdf::formatPixKeyForPrint(
                    pixKey, keyType.isEmpty() ? std::nullopt : std::optional<QString>(keyType))),
            false, false};
        // Document and contact are optional inside the block: a blank one leaves no row at all,
        // not even its label.
        const QString document = trimmedOf(d.pixCpfCnpj);
        if (!document.isEmpty())
            out << ThermalTextLine{
                QStringLiteral("CPF/CNPJ: ") +
                    coupon_pdf::toUpperForPrint(coupon_pdf::formatCpfCnpjForPrint(document)),
                false, false};
        const QString contact = trimmedOf(d.pixContact);
        if (!contact.isEmpty())
            out << ThermalTextLine{
                QStringLiteral("Contato: ") +
                    coupon_pdf::toUpperForPrint(coupon_pdf::formatContactForPrint(contact)),
                false, false};
        out << ThermalTextLine{};
    }

    const QString footer = trimmedOf(d.footerMessage);
    if (!footer.isEmpty()) {
        const CouponFooterSplit split = CouponFooterTemplates::splitSloganAndCustom(footer);
        // With custom text present, the slogan and the custom part are printed apart, divided by a
        // rule. Otherwise the footer is printed as it was given, not as the slogan part of the
        // split.
        if (!split.custom.trimmed().isEmpty()) {
            addFooterTextBlock(out, split.slogan);
            out << ThermalTextLine{dashLine(), false, false} << ThermalTextLine{};
            addFooterTextBlock(out, split.custom);
        } else {
            addFooterTextBlock(out, footer);
        }
    }
    return out;
}

}  // namespace vk
