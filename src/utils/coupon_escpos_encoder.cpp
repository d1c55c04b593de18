// The ESC/POS receipt stream: which kind of receipt is printed, the order of its sections, the
// columns and print modes of every line, the QR codes, the footer, the term and the cuts.
#include "core/formatting/br_format.h"
#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_escpos_io.h"
#include "utils/coupon_footer_escpos.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QRegularExpression>

#include <algorithm>

namespace vk {

namespace coupon_escpos_encoder_detail {

const QString kNotInformed = QStringLiteral("NAO INFORMADO");

// The encoder's own reading of a key's type: as the display rules read it, except that a type
// naming a random key is not taken at its word and the key itself is looked at.
QString normalizePixKeyTypeForPrint(const std::optional<QString>& keyType, const QString& key) {
    // The lowered copy serves just the test below; the display rules still get the type as it was
    // given.
    const QString t = keyType.value_or(QString()).trimmed().toLower();
    // A substring test, so "Chave aleatória" and "aleatoria" both match. Passing no type makes the
    // shared rules work from the key alone.
    if (t.contains(QLatin1String("aleat"))) return coupon_pdf::normalizePixKeyTypeForPrint(std::nullopt, key);
    return coupon_pdf::normalizePixKeyTypeForPrint(keyType, key);
}

// The type decides the punctuation: a CPF or CNPJ and a phone go through their own formatters,
// while an e-mail, a random key or any other type comes back merely trimmed.
QString formatPixKeyForPrint(const QString& key, const std::optional<QString>& keyType) {
    const QString type = normalizePixKeyTypeForPrint(keyType, key);
    if (type == QLatin1String("cpf") || type == QLatin1String("cnpj"))
        return coupon_pdf::formatCpfCnpjForPrint(key);
    if (type == QLatin1String("telefone")) return coupon_pdf::formatPhoneForPrint(key);
    return key.trimmed();
}

// Ten or eleven digits are taken as a Brazilian phone with its area code. "41 3333-4444" has 10
// and is formatted; a number typed with +55 has 12 or 13 and stays as typed, as does an e-mail
// with few digits.
QString formatContactForPrint(const QString& text) {
    const QString t = text.trimmed();
    const int digits = static_cast<int>(coupon_pdf::digitsOf(t).size());
    if (digits == 10 || digits == 11) return coupon_pdf::formatPhoneForPrint(t);
    return t;
}

// "(10,5 + 3,2)" qualifies and "(10,5)" does not, having no plus sign. itemLines prints the lines
// that qualify in compact type.
bool isGroupedWeightCompositionLine(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')) && t.contains(QLatin1Char('+'));
}

// What the payee block prints, each value trimmed and its printed form in capitals.
struct Payee {
    // The trimmed values as entered. Tests for a missing field look at these and not at the
    // printed forms.
    QString name, key, document, contact, bankName, agency, account, accountType;
    QString keyType;  // resolved
    // Text for the paper alone, already punctuated and in capitals; nothing that a QR code carries
    // is built from it.
    QString namePrinted, keyPrinted, documentPrinted, contactPrinted, bankNamePrinted, agencyPrinted,
        accountPrinted, accountTypePrinted;
    bool keyWithoutQr = false;

    // The bank, the agency or the account number must be there. A "conta" payee with just a name,
    // document or account type returns false, and the callers go on to their PIX branches.
    bool isBankAccountWithData() const {
        return keyType == QLatin1String("conta") &&
               (!bankName.isEmpty() || !agency.isEmpty() || !account.isEmpty());
    }
};

// Fills both forms of each field once, so the block inside the receipt and the one after the cut
// print the same text.
Payee payeeOf(const CouponData& data) {
    const auto trimmed = [](const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); };
    Payee p;
    p.name = trimmed(data.pixBeneficiaryName);
    p.key = trimmed(data.pixKey);
    p.document = trimmed(data.pixCpfCnpj);
    p.contact = trimmed(data.pixContact);
    p.bankName = trimmed(data.bankName);
    p.agency = trimmed(data.bankAgency);
    p.account = trimmed(data.bankAccount);
    p.accountType = trimmed(data.bankAccountType);
    // This resolved type steers which block is printed. The punctuation of the key, two lines
    // below, comes from a separate reading of data.pixKeyType, so a change to one does not carry
    // over to the other.
    p.keyType = resolvePixKeyTypeForCoupon(data.pixKeyType, p.key);
    p.namePrinted = coupon_pdf::toUpperForPrint(p.name);
    // An e-mail key shows in capitals here. The PIX QR is unaffected, since pixQr builds its
    // payload from the coupon data.
    p.keyPrinted = coupon_pdf::toUpperForPrint(formatPixKeyForPrint(p.key, data.pixKeyType));
    p.documentPrinted = coupon_pdf::toUpperForPrint(coupon_pdf::formatCpfCnpjForPrint(p.document));
    p.contactPrinted = coupon_pdf::toUpperForPrint(formatContactForPrint(p.contact));
    p.bankNamePrinted = coupon_pdf::toUpperForPrint(p.bankName);
    p.agencyPrinted = coupon_pdf::toUpperForPrint(coupon_pdf::formatAgencyForPrint(p.agency));
    p.accountPrinted = coupon_pdf::toUpperForPrint(coupon_pdf::formatAccountForPrint(p.account));
    p.accountTypePrinted = coupon_pdf::toUpperForPrint(p.accountType);
    p.keyWithoutQr = isPixKeyTypeWithoutQr(data.pixKeyType, p.key);
    return p;
}

// One receipt being encoded: the buffer and the state its sections share.
struct Encoder {
    // A reference, so the coupon must outlive the encoder. buildEscPosCouponBytes holds its coupon
    // by value, which keeps it alive across every co_await.
    const CouponData& data;
    CouponFormat format;
    // Columns of a line in single-width type. The builder replaces this default with the format's
    // own width before it writes any text.
    int w = 48;
    QByteArray out;
    QString dateText;
    QString legacyCode;
    QString authQrText;
    bool authQrAllowed = false;
    // Set once the order QR is in the buffer; several sections ask for that QR and the first to
    // succeed prints it.
    bool authQrPrinted = false;
    // Moves the payment data to a slip of its own after a cut; the builder never sets it for A4.
    bool pixAfterCut = false;
    int quantityDecimals = 2;
    Payee payee;
    QList<CouponLine> displayLines;
    QString totalWeightText;

    void writeBytes(const QByteArray& bytes) { out += bytes; }
    void writeText(const QString& text, const EscPosTextStyle& style = {}) {
        out += coupon_escpos::textLineBytes(text, style);
    }
    // The returned function holds a pointer to this encoder, so it must not be used after the
    // encoder is gone or expected to follow a copy of it. The same goes for textWriter.
    EscPosByteWriter byteWriter() {
        return [this](const QByteArray& bytes) { writeBytes(bytes); };
    }
    EscPosTextWriter textWriter() {
        return [this](const QString& text, const EscPosTextStyle& style) { writeText(text, style); };
    }

    void rule(QChar c = QLatin1Char('-'), int align = 0) {
        writeText(coupon_escpos::repeat(QString(c), w), {.align = align});
    }
    // The line feed ends the current line, then GS V 66 1 feeds the paper to the cutter and cuts.
    // renderEscPosDots steps over the command as four bytes, because 0x42 is 66 and so at least
    // 65.
    void cut() { writeBytes(QByteArray("\n\x1D\x56\x42\x01", 5)); }
    // Pieces are measured in single-width columns. Bold and double height keep that measure; a
    // double-width style would make a full piece twice as wide as the line.
    void wrapped(const QString& text, const EscPosTextStyle& style = {}) {
        for (const QString& piece : coupon_pdf::wrap(text, w)) writeText(piece, style);
    }
    // A labelled payee line: the value, or "NAO INFORMADO" when the raw value is empty.
    void payeeLine(const QString& label, const QString& raw, const QString& printed) {
        wrapped(label + (raw.isEmpty() ? kNotInformed : printed));
    }

    QString quantity(const QString& label) const { return couponQuantityText(label, quantityDecimals); }

    // Safe to call from any section that may want the order QR: it prints at most once, and a call
    // that finds no text or no permission writes nothing and leaves later calls free to try.
    void appendAuthOrderQr(std::optional<int> moduleOverride = std::nullopt) {
        if (authQrPrinted) return;
        // On these receipts the order QR is the point of the paper, so the layout's permission in
        // authQrAllowed is not asked for.
        const bool restricted =
            data.printAuthQrOnly || data.restrictedPrintEssentials || data.restrictedPurchase;
        if (!restricted && !authQrAllowed) return;
        const QString text = authQrText.trimmed();
        if (text.isEmpty()) return;
        writeText(QStringLiteral("Pedido"), {.align = 1, .bold = true});
        // Dot size of one QR module: 5 on a restricted receipt and 4 on others unless the caller
        // gives one, held within 4 to 8. The restricted receipts pass 6.
        const int module = std::clamp(moduleOverride.value_or(restricted ? 5 : 4), 4, 8);
        coupon_escpos::appendEscPosNativeQr(byteWriter(), text, module);
        writeBytes(QByteArray(1, '\n'));
        authQrPrinted = true;
    }

    // Boldness is judged on the whole line before wrapping, so a "-----" heading too long for the
    // paper stays bold in its second piece too.
    void beneficiaryBlock(const QStringList& lines) {
        for (const QString& line : lines)
            for (const QString& piece : coupon_pdf::wrap(line, w))
                writeText(piece, {.align = 1, .bold = line.startsWith(QLatin1String("-----"))});
    }

    void pixQr() {
        const std::optional<QString> payload = buildPixQrPayloadForCoupon(data);
        // No payload means no QR and no blank line either, so callers can ask without checking the
        // key type first.
        if (!payload) return;
        coupon_escpos::appendEscPosNativeQr(byteWriter(), *payload, 5);
        writeBytes(QByteArray(1, '\n'));
    }

    // With weightsOnly the quantity stands alone, without unit price or total, as the restricted
    // receipt must withhold the values. Otherwise the line reads like "10 kg x 2,50" on the left
    // and "25,00" on the right.
    void itemLines(bool weightsOnly) {
        for (const CouponLine& line : displayLines) {
            wrapped(line.description, {.bold = true});
            const QString q = quantity(line.quantityLabel);
            if (weightsOnly)
                writeText(coupon_escpos::fit(q, w));
            else
                writeText(coupon_escpos::composeItemValueLine(q + QStringLiteral(" x ") + line.unitPriceLabel,
                                                              line.totalLabel, w));
            for (const QString& detail : couponLineDetailLines(line)) {
                const bool compact = isGroupedWeightCompositionLine(detail);
                for (const QString& piece : coupon_pdf::wrap(detail, w))
                    writeText(QStringLiteral("  ") + piece, {.compact = compact});
            }
            // Follows the last item as well, so the dashed rule the builder adds next comes right
            // below a dotted one.
            rule(QLatin1Char('.'));
        }
    }

    void totalLine() {
        writeText(coupon_escpos::alignRight(QStringLiteral("Total: ") + fmt::money(data.total), w),
                  {.bold = true, .doubleHeight = true, .doubleStrike = true, .doubleWidth = true});
    }

    // The count is data.itemCount and not the length of displayLines, which is resolved through
    // the layout settings.
    void weightAndCountLine() {
        writeText(coupon_escpos::composeItemValueLine(
                      QStringLiteral("Peso total: ") + totalWeightText,
                      QStringLiteral("Itens: ") + QString::number(data.itemCount), w),
                  {.bold = true});
    }

    void dataQr() {
        const QString url = data.secureRevealQrUrl.value_or(QString()).trimmed();
        // Callers ask for this block unconditionally; a coupon without a link gets neither the
        // caption nor the code.
        if (url.isEmpty()) return;
        writeText(QStringLiteral("Dados do cupom (exige senha)"), {.align = 1, .bold = true});
        coupon_escpos::appendEscPosQrPayload(byteWriter(), url);
        writeBytes(QByteArray(1, '\n'));
    }

    void legacyCodeLine(bool fitted) {
        // A code equal to the order number would print the same number twice, so it is dropped.
        if (legacyCode.isEmpty() || legacyCode == data.orderNumber) return;
        const QString text = QStringLiteral("Código legado: ") + legacyCode;
        // Fitted is for the order information at the top, held to the same width as its
        // neighbours; the slip after the cut wraps the code over the full width instead.
        if (fitted)
            writeText(coupon_escpos::fit(text, coupon_escpos::maxOrderInfoCharsForQr(format)));
        else
            wrapped(text);
    }

    // Every field gets its line even when empty, so a gap in the account data shows on paper as
    // NAO INFORMADO.
    void bankBlockLines() {
        payeeLine(QStringLiteral("Beneficiario: "), payee.name, payee.namePrinted);
        payeeLine(QStringLiteral("CPF/CNPJ: "), payee.document, payee.documentPrinted);
        payeeLine(QStringLiteral("Banco: "), payee.bankName, payee.bankNamePrinted);
        payeeLine(QStringLiteral("Agencia: "), payee.agency, payee.agencyPrinted);
        payeeLine(QStringLiteral("Conta: "), payee.account, payee.accountPrinted);
        payeeLine(QStringLiteral("Tipo conta: "), payee.accountType, payee.accountTypePrinted);
        payeeLine(QStringLiteral("Contato: "), payee.contact, payee.contactPrinted);
    }

    void paymentData();
    void postCutPix();
    void tail();
    void term();
};

// At most one block is printed, and the order of the tests decides which: bank account first, then
// a key that has no QR, then a PIX key with its beneficiary.
void Encoder::paymentData() {
    if (data.alreadyPaid || pixAfterCut || data.suppressPaymentDetailsOnPrint()) {
        // A paid receipt needs no payment data but can still carry the order QR, provided the
        // layout shows it and the after-cut setting is off.
        if (data.alreadyPaid && authQrAllowed && !pixAfterCut) appendAuthOrderQr();
        return;
    }
    if (payee.isBankAccountWithData()) {
        writeText(QString());
        writeText(QStringLiteral("----- DADOS BANCARIOS -----"), {.align = 1, .bold = true});
        bankBlockLines();
        writeText(QString());
        return;
    }
    // A random key is let through to the next block even when it has no QR, so that it is printed
    // with its beneficiary rather than as a bare option.
    if (!payee.key.isEmpty() && payee.keyWithoutQr && payee.keyType != QLatin1String("aleatoria")) {
        writeText(QString());
        writeText(QStringLiteral("----- PIX -----"), {.align = 1, .bold = true});
        payeeLine(QStringLiteral("Opcao: "), payee.key, payee.keyPrinted);
        payeeLine(QStringLiteral("Contato: "), payee.contact, payee.contactPrinted);
        writeText(QString());
        return;
    }
    // Both the key and the name are needed; with either missing, no PIX block is written.
    if (!payee.key.isEmpty() && !payee.name.isEmpty()) {
        writeText(QString());
        writeText(QStringLiteral("----- PIX -----"), {.align = 1, .bold = true});
        payeeLine(QStringLiteral("Beneficiario: "), payee.name, payee.namePrinted);
        payeeLine(QStringLiteral("Chave: "), payee.key, payee.keyPrinted);
        payeeLine(QStringLiteral("Contato: "), payee.contact, payee.contactPrinted);
        writeText(QString());
        // A random key or an account cannot be paid from a static QR: lines only.
        pixQr();
        appendAuthOrderQr();
    }
}

// Writes the separate payment slip and then calls tail itself, so the builder must call one or the
// other and never both.
void Encoder::postCutPix() {
    // Ends the receipt proper. What follows is a loose piece of paper, which is why the order
    // number and the total are repeated on it.
    cut();
    writeText(QString());
    const bool suppressed = data.suppressPaymentDetailsOnPrint();
    // When payment details are suppressed neither block is printed, yet the data QR, the total and
    // the tail below still are.
    if (!suppressed && !payee.isBankAccountWithData()) {
        writeText(QStringLiteral("----- DADOS PIX -----"), {.align = 1, .bold = true});
        wrapped(QStringLiteral("Pedido: ") + data.orderNumber, {.bold = true});
        legacyCodeLine(false);
        // Unlike the block inside the receipt, a missing name or key leaves its line out here
        // instead of printing NAO INFORMADO.
        if (!payee.name.isEmpty()) wrapped(QStringLiteral("Beneficiario: ") + payee.namePrinted);
        if (!payee.key.isEmpty()) wrapped(QStringLiteral("Chave PIX: ") + payee.keyPrinted);
        payeeLine(QStringLiteral("Contato: "), payee.contact, payee.contactPrinted);
        if (!payee.key.isEmpty() && !payee.name.isEmpty()) {
            writeText(QString());
            pixQr();
            appendAuthOrderQr();
        }
    } else if (!suppressed) {
        writeText(QStringLiteral("----- DADOS BANCARIOS -----"), {.align = 1, .bold = true});
        writeText(QStringLiteral("Pedido: ") + data.orderNumber, {.bold = true});
        legacyCodeLine(false);
        bankBlockLines();
    }
    // The builder skips its own data QR when the payment data goes after the cut, so the code
    // appears on this slip and not twice.
    dataQr();
    totalLine();
    writeText(QString());
    tail();
}

// The closing part shared by the price table, the standard receipt and the payment slip. It does
// not cut at the end; the builder does that.
void Encoder::tail() {
    // Of the receipts that reach this point only a price table can be a restricted purchase, since
    // the others of that kind return earlier.
    if (data.restrictedPurchase) appendAuthOrderQr();
    // The term needs both the request and a coupon that cupomEhCompra takes as a purchase.
    if (!data.printTermoResponsabilidade || !cupomEhCompra(data)) return;
    // The term becomes a separate sheet when asked for. A4 gets a dashed rule instead of a cut.
    if (data.escPosCutBeforeTermo && format != CouponFormat::a4)
        cut();
    else
        rule();
    term();
}

void Encoder::term() {
    // Takes the style by value and overrides its alignment, so callers pass just the weight and
    // long names wrap centred.
    const auto centered = [this](const QString& text, EscPosTextStyle style) {
        style.align = 1;
        wrapped(text, style);
    };
    writeText(QStringLiteral("TERMO DE RESPONSABILIDADE"), {.align = 1, .bold = true});
    writeText(QStringLiteral("Lei PR 21.154/2022 art. 3o § 2o"), {.align = 1, .bold = true});
    rule(QLatin1Char('-'), 1);
    centered(QStringLiteral("Pedido: ") + data.orderNumber, {.bold = true});
    centered(QStringLiteral("Data/hora: ") + dateText, {.bold = true});
    writeText(QString(), {.align = 1});
    centered(QStringLiteral("Quem trouxe: ") + nomeQuemTrouxeCupom(data), {.bold = true});
    const QString broughtDoc = documentoQuemTrouxeCupom(data);
    if (!broughtDoc.isEmpty()) centered(QStringLiteral("CPF/CNPJ: ") + broughtDoc, {.bold = true});
    centered(QStringLiteral("Quem recebeu: ") + nomeQuemRecebeuCupom(data), {.bold = true});
    const QString receivedDoc = documentoQuemRecebeuCupom(data);
    if (!receivedDoc.isEmpty()) centered(QStringLiteral("CPF/CNPJ: ") + receivedDoc, {.bold = true});
    writeText(QString());
    writeText(QStringLiteral("Materiais (quantidade)"), {.bold = true});
    rule(QLatin1Char('-'), 1);
    for (const CouponLine& line : displayLines) {
        const QString description = line.description.trimmed();
        // Blank entries and "---" separators among the display lines are not materials and stay
        // out of the signed list.
        if (description.isEmpty() || description.startsWith(QLatin1String("---"))) continue;
        const QString q = line.quantityLabel.trimmed();
        // Gives "Cobre - 12,5 kg", or plain "Cobre" without a quantity. The label is used as it
        // stands, not passed through the decimal places setting as in itemLines.
        centered(q.isEmpty() ? description : description + QStringLiteral(" - ") + q, {.bold = true});
    }
    rule(QLatin1Char('-'), 1);
    writeText(QString());
    for (const QString& raw :
         textoTermoResponsabilidadeEfetivo(data.termoResponsabilidadeTexto).split(QLatin1Char('\n'))) {
        // A blank line of the configured text is kept as an empty line, so its paragraphs stay
        // apart on paper.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            writeText(QString(), {.align = 1});
        else
            centered(line, {.bold = true});
    }
    writeText(QString());
    rule(QLatin1Char('_'), 1);
    writeText(QStringLiteral("Assinatura do fornecedor"), {.align = 1, .bold = true});
    writeText(QString());
}

}  // namespace coupon_escpos_encoder_detail

// Picks one kind of receipt by a chain of early returns: order QR alone, price table, restricted
// essentials, restricted weights, and the standard receipt for what is left. The order matters,
// because a coupon can meet several of the conditions. The coupon is taken by value since the
// coroutine may be suspended while the caller moves on.
QCoro::Task<QByteArray> buildEscPosCouponBytes(CouponData data, CouponFormat format) {
    using coupon_escpos_encoder_detail::Encoder;
    co_await PixTxidCache::ensureLoaded();
    const CouponLayoutSettings layout = co_await CouponPreferences::getLayoutSettings(format);
    // Must finish before quantityDecimalPlaces is read below, which is a plain call and cannot
    // wait for the setting.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    const bool pixAfterCutSetting = co_await CouponPreferences::getEscPosPixAfterFooterCut();

    // Aggregate initialisation by position: data and format have to remain the first two members
    // of Encoder.
    Encoder enc{data, format};
    enc.displayLines = resolveCouponDisplayLines(data, layout);
    enc.quantityDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces();
    // Needs the display lines and the decimal places set just above, so the three assignments keep
    // this order.
    enc.totalWeightText = couponTotalWeightText(data, enc.displayLines, enc.quantityDecimals);
    enc.w = coupon_escpos::lineWidthForFormat(format);
    enc.dateText = fmt::dateTime(data.timestamp.toLocalTime());
    const QString operation = data.transactionLabel.trimmed().toLower();
    const std::optional<QString> operationLabel = coupon_pdf::operationLabelFor(data.transactionLabel);
    enc.legacyCode = data.authenticationCode.value_or(QString()).trimmed();
    const QString authSource = couponAuthCode(data);
    enc.authQrText = OrderDeepLink::buildAuthQrPayload(authSource, data.orderNumber);
    // Without a code there is nothing to encode. With one, a restricted purchase gets the QR even
    // if the layout hides it.
    enc.authQrAllowed = !authSource.isEmpty() && (showsQr(layout.authDisplay) || data.restrictedPurchase);
    enc.pixAfterCut = pixAfterCutSetting && format != CouponFormat::a4;
    // The text stops before the word's ending, so "Tabela de preço" and "Tabela de preços" both
    // match, and the two spellings cover labels typed without the cedilla.
    const bool priceTable = operation.contains(QLatin1String("tabela de prec")) ||
                            operation.contains(QStringLiteral("tabela de preç"));
    enc.payee = coupon_escpos_encoder_detail::payeeOf(data);

    // ESC @ resets the printer, ESC M 0 selects font A and ESC t 16 the character table. It goes
    // first because the reset would undo any mode set earlier. The length 8 is required: the
    // sequence contains a zero byte, where a plain C string would end.
    enc.writeBytes(QByteArray("\x1B\x40\x1B\x4D\x00\x1B\x74\x10", 8));

    // Tested before everything else, so this slip has no company header, items, footer or term,
    // whatever kind of operation the coupon is.
    if (data.printAuthQrOnly) {
        enc.writeText(QStringLiteral("Pedido: ") + data.orderNumber, {.align = 1, .bold = true});
        enc.writeText(enc.dateText, {.align = 1});
        const QStringList beneficiary = restrictedPurchaseBeneficiaryLines(data);
        if (!beneficiary.isEmpty()) {
            enc.writeText(QString());
            enc.beneficiaryBlock(beneficiary);
        }
        enc.writeText(QString());
        enc.appendAuthOrderQr(6);
        enc.cut();
        co_return enc.out;
    }

    // Returns before the company header, and prints just the description and unit price of each
    // line, without quantities or totals.
    if (priceTable) {
        enc.writeText(QStringLiteral("TABELA DE PRECOS"), {.align = 1, .bold = true, .doubleHeight = true});
        enc.writeText(QStringLiteral("Data: ") + enc.dateText, {.align = 1});
        enc.rule();
        for (const CouponLine& line : enc.displayLines) {
            enc.writeText(coupon_escpos::composeItemValueLine(line.description, line.unitPriceLabel, enc.w),
                          {.bold = true});
            enc.rule();
        }
        enc.tail();
        enc.cut();
        co_return enc.out;
    }

    if (!couponOmitsCompanyBranding(data)) {
        // Resolved once per receipt: without a header picture the plain logo takes the same bytes.
        const std::optional<QByteArray> logo = co_await coupon_escpos::resolveEscPosLogoBytes(data);
        coupon_escpos::appendEscPosCompanyHeader(enc.byteWriter(), enc.textWriter(), data, format, logo);
        enc.rule();
    }

    // The shortest restricted receipt: identification, beneficiary and order QR under the company
    // header, with no items and no footer.
    if (data.restrictedPurchase && data.restrictedPrintEssentials) {
        enc.writeText(QStringLiteral("Pedido: ") + data.orderNumber, {.align = 1, .bold = true});
        enc.writeText(QStringLiteral("Data/Hora: ") + enc.dateText, {.align = 1});
        const QString operatorName = data.operatorName.value_or(QString()).trimmed();
        if (!operatorName.isEmpty()) enc.writeText(QStringLiteral("Usuario: ") + operatorName, {.align = 1});
        const QStringList beneficiary = restrictedPurchaseBeneficiaryLines(data);
        if (!beneficiary.isEmpty()) {
            enc.writeText(QString());
            enc.beneficiaryBlock(beneficiary);
        }
        enc.writeText(QString());
        enc.appendAuthOrderQr(6);
        enc.cut();
        co_return enc.out;
    }

    const QString footer = data.footerMessage.value_or(QString()).trimmed();
    // Shows weights in place of values; no price, total or payment block is written on this path.
    if (data.restrictedPurchase) {
        enc.writeText(QStringLiteral("PESOS"), {.align = 1, .bold = true, .doubleHeight = true});
        enc.writeText(QStringLiteral("Pedido: ") + data.orderNumber, {.align = 1});
        enc.rule();
        enc.itemLines(true);
        enc.rule();
        enc.weightAndCountLine();
        enc.writeText(QString());
        const QStringList beneficiary = restrictedPurchaseBeneficiaryLines(data);
        if (!beneficiary.isEmpty()) {
            enc.beneficiaryBlock(beneficiary);
            enc.writeText(QString());
        }
        // The withheld values travel in the sealed link (an offline receipt); without it the
        // restricted receipt could never be read in full.
        enc.dataQr();
        enc.appendAuthOrderQr(6);
        if (!footer.isEmpty())
            co_await appendCouponFooterEscPosBlock(footer, format, enc.w, enc.byteWriter(), enc.textWriter());
        enc.cut();
        co_return enc.out;
    }

    // The standard receipt.
    const int m = coupon_escpos::maxOrderInfoCharsForQr(format);
    // These opening lines are fitted to m characters each instead of being wrapped, so a long
    // customer name cannot add lines to the block.
    enc.writeText(coupon_escpos::fit(QStringLiteral("Pedido: ") + data.orderNumber, m), {.bold = true});
    enc.writeText(coupon_escpos::fit(
        operationLabel ? QStringLiteral("Operação: ") + *operationLabel : QStringLiteral("Operação:"), m));
    const QString counterparty = data.counterpartyName.value_or(QString()).trimmed();
    enc.writeText(coupon_escpos::fit(
        counterparty.isEmpty() ? QStringLiteral("Cliente:") : QStringLiteral("Cliente: ") + counterparty, m));
    enc.writeText(coupon_escpos::fit(QStringLiteral("Data/Hora: ") + enc.dateText, m));
    enc.legacyCodeLine(true);
    enc.rule();

    enc.itemLines(false);

    enc.rule();
    enc.weightAndCountLine();
    enc.writeText(QString());
    enc.totalLine();

    const QString operatorName = data.operatorName.value_or(QString()).trimmed();
    if (!operatorName.isEmpty()) {
        enc.writeText(QStringLiteral("Operador: ") + operatorName);
        enc.writeText(QString());
    }

    const QStringList paid = buildCouponPaidStatusLines(data);
    if (!paid.isEmpty()) {
        enc.writeText(QString());
        enc.rule();
        for (const QString& line : paid) {
            // Empty entries are spacers within the status block and are written as blank lines.
            if (line.isEmpty()) {
                enc.writeText(QString());
                continue;
            }
            // Compared in capitals, so "Status: Pago" also counts. Double height leaves the column
            // width alone, and wrapping at the normal width still holds.
            const bool status = line.toUpper().startsWith(QLatin1String("STATUS:"));
            enc.wrapped(line, {.bold = status, .doubleHeight = status});
        }
        enc.rule();
        enc.writeText(QString());
    }

    // Writes no payment lines when they are due after the cut; postCutPix prints them once the
    // footer is out.
    enc.paymentData();
    if (!enc.pixAfterCut) enc.dataQr();
    if (!footer.isEmpty())
        co_await appendCouponFooterEscPosBlock(footer, format, enc.w, enc.byteWriter(), enc.textWriter());
    // A paid coupon has nothing left to collect, so it gets no payment slip even with the setting
    // on and goes straight to the tail.
    if (enc.pixAfterCut && !data.alreadyPaid)
        enc.postCutPix();
    else
        enc.tail();
    // Closes whichever piece came last: the receipt, the payment slip or the term.
    enc.cut();
    co_return enc.out;
}

}  // namespace vk
