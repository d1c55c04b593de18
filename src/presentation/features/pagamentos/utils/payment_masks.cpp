/*
 * Cuts typed text down to the characters a document or phone may hold and puts the separators back
 * in. The mask functions keep no state: they start from the bare characters, so text that is
 * already masked takes the same path as raw text. PaymentMaskFormatter runs one of them from
 * validate() and writes the result straight into the field.
 */
#include "presentation/features/pagamentos/utils/payment_masks.h"

#include "core/formatting/ascii_digits.h"
#include "utils/cnpj_utils.h"
#include "utils/cpf_cnpj_input_formatter.h"

namespace vk {

namespace payment_masks_detail {}  // namespace payment_masks_detail

QString applyPaymentCpfMask(const QString& text) {
    const QString d = asciiDigits(text).left(11);
    const qsizetype n = d.size();
    // A separator is added once a character follows it: 123 stays bare and 1234 becomes 123.4, so
    // deleting back to three digits leaves no trailing dot to get stuck on.
    if (n <= 3) return d;
    if (n <= 6) return d.left(3) + QLatin1Char('.') + d.mid(3);
    if (n <= 9) return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6);
    return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
           d.mid(9);
}

QString applyPaymentCnpjMask(const QString& text) {
    return formatCnpjMask(normalizeCnpj(text).left(14));
}

QString applyPaymentDocumentMask(const QString& text) {
    return CpfCnpjInputFormatter::format(text);
}

QString applyPaymentPhoneMask(const QString& text) {
    const QString d = asciiDigits(text).left(11);
    const qsizetype n = d.size();
    if (n == 0) return QString();
    if (n <= 2) return QLatin1Char('(') + d;
    const QString area = QLatin1Char('(') + d.left(2) + QStringLiteral(") ");
    if (n <= 7) return area + d.mid(2);
    // The eighth digit brings the dash, 41333344 giving (41) 3333-44, and the eleventh moves it
    // one place right, 41999998888 giving (41) 99999-8888.
    if (n <= 10) return area + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    return area + d.mid(2, 5) + QLatin1Char('-') + d.mid(7);
}

QString inferPaymentDocumentType(const QString& document) {
    return isCnpjShape(normalizeCpfOrCnpj(document)) ? QStringLiteral("cnpj") : QStringLiteral("cpf");
}

PaymentMaskFormatter::PaymentMaskFormatter(Mask mask, int maxLength, bool lettersAllowed, QObject* parent)
    : QValidator(parent), m_mask(std::move(mask)), m_maxLength(maxLength), m_lettersAllowed(lettersAllowed) {}

PaymentMaskFormatter::PaymentMaskFormatter(Mask mask, int maxLength, bool lettersAllowed, QObject* parent,
                                           Keep keep)
    : PaymentMaskFormatter(std::move(mask), maxLength, lettersAllowed, parent) {
    // A delegating constructor cannot initialise members itself, so the default is replaced in the
    // body.
    m_keep = keep;
}

QString PaymentMaskFormatter::formatEditUpdate(const QString& newValue) const {
    QString kept = m_lettersAllowed ? normalizeCnpj(newValue) : asciiDigits(newValue);
    // asciiDigits has dropped the plus; it returns here and counts towards m_maxLength.
    if (m_keep == Keep::digitsAndPlus && newValue.trimmed().startsWith(QLatin1Char('+')))
        kept.prepend(QLatin1Char('+'));
    if (m_maxLength > 0) kept.truncate(m_maxLength);
    return m_mask ? m_mask(kept) : kept;
}

QValidator::State PaymentMaskFormatter::validate(QString& input, int& pos) const {
    input = formatEditUpdate(input);
    // The rewritten text may be shorter, so the old position could lie past its end.
    pos = static_cast<int>(input.size());
    return Acceptable;
}

PaymentMaskFormatter* PaymentMaskFormatter::cpfDocument(QObject* parent) {
    return new PaymentMaskFormatter(applyPaymentDocumentMask, 11, false, parent);
}

PaymentMaskFormatter* PaymentMaskFormatter::anyDocument(QObject* parent) {
    return new PaymentMaskFormatter(applyPaymentDocumentMask, 14, true, parent);
}

PaymentMaskFormatter* PaymentMaskFormatter::phone(QObject* parent) {
    return new PaymentMaskFormatter(applyPaymentPhoneMask, 11, false, parent);
}

}  // namespace vk
