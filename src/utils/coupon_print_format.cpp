// Masks, payment and key-type words and print formatters of the receipt display rules.
#include "utils/coupon_pdf.h"

#include "core/formatting/ascii_digits.h"

#include <QRegularExpression>

namespace vk {

namespace coupon_pdf {

QString digitsOf(const QString& text) {
    return asciiDigits(text);
}

namespace coupon_print_format_detail {

// Digit positions count from 1.
QString digitsAt(const QString& digits, int from, int to) {
    return digits.mid(from - 1, to - from + 1);
}

// An eleven-digit key that is written like a phone number, or whose third digit is the 9 of a
// mobile number.
bool elevenDigitsLookLikePhone(const QString& trimmedKey, const QString& digits) {
    return trimmedKey.contains(QLatin1Char('(')) || trimmedKey.contains(QLatin1Char('-')) ||
           trimmedKey.startsWith(QLatin1Char('+')) ||
           (digits.size() >= 3 && digits.at(2) == QLatin1Char('9'));
}

}  // namespace coupon_print_format_detail

QString normalizePixKeyTypeForPrint(const std::optional<QString>& keyType, const QString& key) {
    const QString t = keyType.value_or(QString()).trimmed().toLower();
    if (t.contains(QLatin1String("cpf"))) return QStringLiteral("cpf");
    if (t.contains(QLatin1String("cnpj"))) return QStringLiteral("cnpj");
    if (t.contains(QLatin1String("mail"))) return QStringLiteral("email");
    if (t.contains(QLatin1String("cel")) || t.contains(QLatin1String("fone")) ||
        t.contains(QLatin1String("tel")))
        return QStringLiteral("telefone");
    if (t.contains(QLatin1String("conta")) || t.contains(QLatin1String("banco")))
        return QStringLiteral("conta");
    if (t.contains(QLatin1String("aleat"))) return QStringLiteral("aleatoria");
    const QString k = key.trimmed();
    if (k.contains(QLatin1Char('@'))) return QStringLiteral("email");
    const QString digits = digitsOf(k);
    if (digits.size() == 14) return QStringLiteral("cnpj");
    if (digits.size() == 11)
        return coupon_print_format_detail::elevenDigitsLookLikePhone(k, digits) ? QStringLiteral("telefone")
                                                                                : QStringLiteral("cpf");
    if (digits.size() == 10) return QStringLiteral("telefone");
    return QString();
}

QString toUpperForPrint(const QString& text) {
    return text.trimmed().toUpper();
}

QString formatPhoneForPrint(const QString& text) {
    const QString d = digitsOf(text);
    if (d.size() == 11)
        return QLatin1Char('(') + coupon_print_format_detail::digitsAt(d, 1, 2) + QStringLiteral(") ") +
               coupon_print_format_detail::digitsAt(d, 3, 7) + QLatin1Char('-') +
               coupon_print_format_detail::digitsAt(d, 8, 11);
    if (d.size() == 10)
        return QLatin1Char('(') + coupon_print_format_detail::digitsAt(d, 1, 2) + QStringLiteral(") ") +
               coupon_print_format_detail::digitsAt(d, 3, 6) + QLatin1Char('-') +
               coupon_print_format_detail::digitsAt(d, 7, 10);
    return text.trimmed();
}

QString formatContactForPrint(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return t;
    if (t.contains(QLatin1Char('@'))) return t.toLower();
    const int n = digitsOf(t).size();
    if (n == 10 || n == 11) return formatPhoneForPrint(t);
    return t;
}

QString formatCpfCnpjForPrint(const QString& text) {
    const QString d = digitsOf(text);
    if (d.size() == 11)
        return coupon_print_format_detail::digitsAt(d, 1, 3) + QLatin1Char('.') +
               coupon_print_format_detail::digitsAt(d, 4, 6) + QLatin1Char('.') +
               coupon_print_format_detail::digitsAt(d, 7, 9) + QLatin1Char('-') +
               coupon_print_format_detail::digitsAt(d, 10, 11);
    if (d.size() == 14)
        return coupon_print_format_detail::digitsAt(d, 1, 2) + QLatin1Char('.') +
               coupon_print_format_detail::digitsAt(d, 3, 5) + QLatin1Char('.') +
               coupon_print_format_detail::digitsAt(d, 6, 8) + QLatin1Char('/') +
               coupon_print_format_detail::digitsAt(d, 9, 12) + QLatin1Char('-') +
               coupon_print_format_detail::digitsAt(d, 13, 14);
    return text;
}

QString formatPixKeyForPrint(const QString& key, const std::optional<QString>& keyType) {
    const QString type = normalizePixKeyTypeForPrint(keyType, key);
    if (type == QLatin1String("cpf") || type == QLatin1String("cnpj")) return formatCpfCnpjForPrint(key);
    if (type == QLatin1String("telefone")) return formatPhoneForPrint(key);
    if (type == QLatin1String("email")) return key.trimmed().toLower();
    return key.trimmed();
}

QString formatAgencyForPrint(const QString& text) {
    const QString d = digitsOf(text);
    if (d.size() <= 4) return text;
    return d.left(4) + QLatin1Char('-') + d.mid(4);
}

QString formatAccountForPrint(const QString& text) {
    const QString d = digitsOf(text);
    if (d.size() < 2) return text;
    return d.left(d.size() - 1) + QLatin1Char('-') + d.right(1);
}

std::optional<QString> operationLabelFor(const QString& operation) {
    const QString t = operation.trimmed().toLower();
    if (t.contains(QLatin1String("venda")) || t.contains(QLatin1String("sale")))
        return QStringLiteral("Venda");
    if (t.contains(QLatin1String("compra")) || t.contains(QLatin1String("purchase")))
        return QStringLiteral("Compra");
    return std::nullopt;
}

QStringList wrap(const QString& text, int width) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {QString()};
    // A width below one would never fit a character; print one per line instead of looping.
    const int w = std::max(1, width);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList out;
    QString current;
    for (const QString& word : t.split(blanks, Qt::SkipEmptyParts)) {
        const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (joined.size() <= w) {
            current = joined;
            continue;
        }
        if (!current.isEmpty()) out.append(current);
        current.clear();
        if (word.size() > w) {
            for (int i = 0; i < word.size(); i += w) out.append(word.mid(i, w));
        } else {
            current = word;
        }
    }
    if (!current.isEmpty()) out.append(current);
    return out;
}

QStringList wrapAtMost(const QString& text, int width, int maxLines) {
    QStringList lines = wrap(text, width);
    const int keep = std::max(1, maxLines);
    if (lines.size() <= keep) return lines;
    lines = lines.mid(0, keep);
    const int w = std::max(1, width);
    QString& last = lines.last();
    if (last.size() >= w) last = last.left(w - 1);
    last += QChar(0x2026);
    return lines;
}

}  // namespace coupon_pdf

QString maskCpfCnpjForPaidReceipt(const QString& document) {
    const QString d = coupon_pdf::digitsOf(document);
    if (d.size() == 11)
        return QStringLiteral("***.") + coupon_pdf::coupon_print_format_detail::digitsAt(d, 4, 6) +
               QLatin1Char('.') + coupon_pdf::coupon_print_format_detail::digitsAt(d, 7, 9) +
               QStringLiteral("-**");
    if (d.size() == 14)
        return QStringLiteral("**.***.") + coupon_pdf::coupon_print_format_detail::digitsAt(d, 6, 8) +
               QLatin1Char('/') + coupon_pdf::coupon_print_format_detail::digitsAt(d, 9, 12) +
               QStringLiteral("-**");
    const QString t = document.trimmed();
    if (t.size() <= 4) return t;
    return QStringLiteral("***") + t.right(4);
}

QString maskPixKeyForPaidReceipt(const QString& key, const std::optional<QString>& keyType) {
    const QString k = key.trimmed();
    if (k.isEmpty()) return k;
    const int at = k.indexOf(QLatin1Char('@'));
    if (at >= 0 || keyType.value_or(QString()).trimmed().toLower().contains(QLatin1String("mail"))) {
        if (at == 0) return k;
        // A key typed as e-mail without an at sign is masked as if all of it were the local part.
        const QString local = at < 0 ? k : k.left(at);
        const QString domain = at < 0 ? QString() : k.mid(at);
        return local.left(2) + QStringLiteral("***") + domain;
    }
    const QString d = coupon_pdf::digitsOf(k);
    if (d.size() == 11 || d.size() == 14) return maskCpfCnpjForPaidReceipt(d);
    if (d.size() >= 10 && d.size() <= 13) return QStringLiteral("(**) *****-") + d.right(4);
    if (k.size() <= 6) return QStringLiteral("***");
    return k.left(2) + QStringLiteral("***") + k.right(2);
}

QString maskCpfCnpjBankStyle(const QString& document) {
    const QString d = coupon_pdf::digitsOf(document);
    if (d.size() == 11)
        return QStringLiteral("***.") + coupon_pdf::coupon_print_format_detail::digitsAt(d, 4, 6) +
               QLatin1Char('.') + coupon_pdf::coupon_print_format_detail::digitsAt(d, 7, 9) +
               QStringLiteral("-**");
    if (d.size() == 14)
        return QStringLiteral("**.") + coupon_pdf::coupon_print_format_detail::digitsAt(d, 3, 5) +
               QLatin1Char('.') + coupon_pdf::coupon_print_format_detail::digitsAt(d, 6, 8) +
               QStringLiteral("/****-**");
    if (d.size() < 5) return document.trimmed();
    return QString(d.size() - 4, QLatin1Char('*')) + d.right(4);
}

QString normalizeFormaPagamentoLabel(const QString& label) {
    const QString t = label.trimmed().toLower();
    if (t.isEmpty()) return t;
    auto has = [&t](const char* word) { return t.contains(QString::fromUtf8(word)); };
    auto is = [&t](const char* word) { return t == QString::fromUtf8(word); };
    if (has("pix")) return QStringLiteral("PIX");
    if (has("dinheiro") || is("cash") || is("especie") || is("espécie")) return QStringLiteral("DINHEIRO");
    if (has("debito") || has("débito")) return QStringLiteral("DEBITO");
    if (has("credito") || has("crédito")) return QStringLiteral("CREDITO");
    if (has("transfer") || has("ted") || has("doc") || is("banco") || has("conta"))
        return QStringLiteral("TRANSFERENCIA");
    if (has("cheque")) return QStringLiteral("CHEQUE");
    if (has("boleto")) return QStringLiteral("BOLETO");
    if (has("cartao") || has("cartão")) return QStringLiteral("CARTAO");
    return label.trimmed().toUpper();
}

QString combineFormasPagamentoLabels(const QList<std::optional<QString>>& labels) {
    QStringList words;
    for (const std::optional<QString>& label : labels) {
        const QString word = normalizeFormaPagamentoLabel(label.value_or(QString()));
        if (!word.isEmpty() && !words.contains(word)) words.append(word);
    }
    return words.join(QStringLiteral(" + "));
}

QString resolvePixKeyTypeForCoupon(const std::optional<QString>& keyType, const QString& key) {
    return coupon_pdf::normalizePixKeyTypeForPrint(keyType, key);
}

bool isPixKeyTypeWithoutQr(const std::optional<QString>& keyType, const QString& pixKey) {
    const QString type = resolvePixKeyTypeForCoupon(keyType, pixKey);
    return type == QLatin1String("aleatoria") || type == QLatin1String("conta");
}

}  // namespace vk
