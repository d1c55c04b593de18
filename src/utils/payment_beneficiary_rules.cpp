#include "utils/payment_beneficiary_rules.h"

#include "utils/cnpj_utils.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace vk {

QString PaymentBeneficiaryRules::normalizeNameForSave(const QString& name) {
    return name.simplified().toUpper();
}

QString PaymentBeneficiaryRules::formatNameDisplay(const std::optional<QString>& name) {
    return name ? normalizeNameForSave(*name) : QString();
}

bool PaymentBeneficiaryRules::isCpfDocument(const QString& document) {
    QString digits;
    for (const QChar c : document)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits.size() == 11 && isValidCpfDigits(digits);
}

bool PaymentBeneficiaryRules::isValidCpfDigits(const QString& digits) {
    if (digits.size() != 11) return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    bool allSame = true;
    for (const QChar c : digits) allSame = allSame && c == digits.front();
    if (allSame) return false;
    auto checkDigit = [&digits](int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += digits.at(i).digitValue() * (count + 1 - i);
        const int rest = (sum * 10) % 11;
        return rest == 10 ? 0 : rest;
    };
    return checkDigit(9) == digits.at(9).digitValue() && checkDigit(10) == digits.at(10).digitValue();
}

bool PaymentBeneficiaryRules::isPlaceholder(const QString& text) {
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("NAO_INFORMADO") || t == QStringLiteral("NÃO INFORMADO");
}

bool PaymentBeneficiaryRules::isDocumentComplete(const QString& document) {
    if (isPlaceholder(document)) return false;
    const QString canonical = normalizeCpfOrCnpj(document);
    bool elevenDigits = canonical.size() == 11;
    for (const QChar c : canonical)
        elevenDigits = elevenDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return elevenDigits || isCnpjShape(canonical);
}

bool PaymentBeneficiaryRules::isContactComplete(const QString& contact) {
    if (isPlaceholder(contact)) return false;
    int digits = 0;
    for (const QChar c : contact)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    return digits == 10 || digits == 11;
}

QStringList PaymentBeneficiaryRules::missingFieldLabels(const QString& contact, const QString& document) {
    QStringList labels;
    if (!isDocumentComplete(document)) labels << QStringLiteral("CPF/CNPJ");
    if (!isContactComplete(contact)) labels << QStringLiteral("contato");
    return labels;
}

bool PaymentBeneficiaryRules::hasAtLeastDocumentOrContact(const QString& contact, const QString& document) {
    return isDocumentComplete(document) || isContactComplete(contact);
}

std::optional<QString> PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(
    const QString& contact, const QString& document) {
    if (hasAtLeastDocumentOrContact(contact, document)) return std::nullopt;
    return QStringLiteral("Informe o CPF/CNPJ ou o contato (pelo menos um dos dois)");
}

std::optional<QString> PaymentBeneficiaryRules::validateContactIfPresent(const QString& contact) {
    int digits = 0;
    if (!isPlaceholder(contact))
        for (const QChar c : contact)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    if (digits == 0 || digits == 10 || digits == 11) return std::nullopt;
    return QStringLiteral("Informe um contato com DDD válido");
}

std::optional<QString> PaymentBeneficiaryRules::validateDocumentIfPresent(const QString& document) {
    const QString canonical = normalizeCpfOrCnpj(document);
    if (canonical.isEmpty()) return std::nullopt;
    bool elevenDigits = canonical.size() == 11;
    for (const QChar c : canonical)
        elevenDigits = elevenDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (elevenDigits) {
        if (isValidCpfDigits(canonical)) return std::nullopt;
        return QStringLiteral("CPF inválido. Verifique os dígitos informados.");
    }
    if (!isCnpjShape(canonical))
        return QStringLiteral("Informe um CPF com 11 dígitos ou um CNPJ com 14 caracteres.");
    if (!isValidCnpj(canonical)) return QStringLiteral("CNPJ inválido. Verifique os dígitos informados.");
    return std::nullopt;
}

std::optional<QString> PaymentBeneficiaryRules::validateHolderNameForDocument(const QString& document,
                                                                              const QString& holderName) {
    const QString canonical = normalizeCpfOrCnpj(document);
    if (isCnpjShape(canonical) && isValidCnpj(canonical)) return std::nullopt;
    return validateCpfHolderName(holderName);
}

std::optional<QString> PaymentBeneficiaryRules::validateCpfHolderName(const QString& holderName) {
    const QString saved = normalizeNameForSave(holderName);
    if (saved.isEmpty()) return QStringLiteral("Informe nome e sobrenome");
    if (saved.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 2)
        return QStringLiteral("Informe nome e sobrenome (mínimo duas palavras)");
    return std::nullopt;
}

QString PaymentBeneficiaryRules::normalizeComparableName(const QString& name) {
    static const QString kFrom = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüç");
    static const QString kTo = QStringLiteral("aaaaaeeeeiiiiooooouuuuc");
    QString out;
    const QString lower = name.trimmed().toLower();
    out.reserve(lower.size());
    for (QChar c : lower) {
        const qsizetype folded = kFrom.indexOf(c);
        if (folded >= 0) c = kTo.at(folded);
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ');
        out.append(keep ? c : QLatin1Char(' '));
    }
    return out.simplified();
}

double PaymentBeneficiaryRules::sequenceSimilarity(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return 0.0;
    if (a == b) return 1.0;
    // Two rows of the full table are enough for the distance.
    std::vector<int> previous(static_cast<size_t>(b.size()) + 1);
    std::vector<int> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j) previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            current[static_cast<size_t>(j)] =
                std::min({previous[static_cast<size_t>(j)] + 1, current[static_cast<size_t>(j - 1)] + 1,
                          previous[static_cast<size_t>(j - 1)] + cost});
        }
        std::swap(previous, current);
    }
    const int distance = previous[static_cast<size_t>(b.size())];
    return 1.0 - static_cast<double>(distance) / static_cast<double>(std::max(a.size(), b.size()));
}

double PaymentBeneficiaryRules::nameSimilarityScore(const QString& a, const QString& b) {
    const QString x = normalizeComparableName(a);
    const QString y = normalizeComparableName(b);
    if (x.isEmpty() || y.isEmpty()) return 0.0;
    if (x == y) return 1.0;
    double best = sequenceSimilarity(x, y);

    const QStringList wordsX = x.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList wordsY = y.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype fewer = std::min(wordsX.size(), wordsY.size());
    if (fewer > 0) {
        const QSet<QString> setX(wordsX.begin(), wordsX.end());
        const QSet<QString> setY(wordsY.begin(), wordsY.end());
        const qsizetype shared = QSet<QString>(setX).intersect(setY).size();
        best = std::max(best, static_cast<double>(shared) / static_cast<double>(fewer));
    }

    if (x.size() >= 8 && y.size() >= 8 && x.left(8) == y.left(8)) best = std::max(best, 0.86);

    const QString& shorter = y.size() < x.size() ? y : x;
    const QString& longer = y.size() < x.size() ? x : y;
    if (shorter.size() >= 6 && longer.contains(shorter))
        best = std::max(best, static_cast<double>(shorter.size()) / static_cast<double>(longer.size()));
    return std::min(best, 1.0);
}

}  // namespace vk
