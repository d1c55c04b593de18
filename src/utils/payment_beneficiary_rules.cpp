/*
 * Checks and normalises the name, document and contact of a payment beneficiary, and scores how
 * alike two names are. Completeness checks look only at length and shape, while the validators
 * also verify check digits and return a sentence to show, or nothing when the input is acceptable.
 * The similarity score first reduces both names to plain lower-case words, then keeps the best of
 * several measures between 0 and 1.
 */
#include "utils/payment_beneficiary_rules.h"

#include "utils/cnpj_utils.h"

#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace vk {

// Inner runs of whitespace shrink to one blank and the ends are trimmed: "  ana   lima " becomes
// "ANA LIMA".
QString PaymentBeneficiaryRules::normalizeNameForSave(const QString& name) {
    return name.simplified().toUpper();
}

QString PaymentBeneficiaryRules::formatNameDisplay(const std::optional<QString>& name) {
    return name ? normalizeNameForSave(*name) : QString();
}

// Everything but ASCII digits is dropped first, so "111.444.777-35" is judged as 11144477735.
bool PaymentBeneficiaryRules::isCpfDocument(const QString& document) {
    QString digits;
    for (const QChar c : document)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits.size() == 11 && isValidCpfDigits(digits);
}

bool PaymentBeneficiaryRules::isValidCpfDigits(const QString& digits) {
    // The length has to be settled first: the code below reads the first digit and positions 9 and
    // 10 without checking.
    if (digits.size() != 11) return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // Repeated digits satisfy the arithmetic below (11111111111 yields 1 and 1), so they need a
    // refusal of their own.
    bool allSame = true;
    for (const QChar c : digits) allSame = allSame && c == digits.front();
    if (allSame) return false;
    // Weights run from count + 1 down to 2, and a remainder of 10 counts as 0. For 11144477735 the
    // first nine digits sum to 162, and 1620 % 11 = 3; the first ten sum to 204, and 2040 % 11 =
    // 5, matching the final "35".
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

// Tests shape only: eleven digits with wrong check digits still count as complete.
// validateDocumentIfPresent() is the one that verifies them.
bool PaymentBeneficiaryRules::isDocumentComplete(const QString& document) {
    if (isPlaceholder(document)) return false;
    const QString canonical = normalizeCpfOrCnpj(document);
    bool elevenDigits = canonical.size() == 11;
    for (const QChar c : canonical)
        elevenDigits = elevenDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return elevenDigits || isCnpjShape(canonical);
}

// Counts digits and ignores other characters: "(11) 98765-4321" has 11 and passes, but with "+55"
// in front it has 13 and fails.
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
    // Zero digits means no contact was given, so a placeholder, a blank or a text without digits
    // is accepted here.
    if (digits == 0 || digits == 10 || digits == 11) return std::nullopt;
    return QStringLiteral("Informe um contato com DDD válido");
}

std::optional<QString> PaymentBeneficiaryRules::validateDocumentIfPresent(const QString& document) {
    const QString canonical = normalizeCpfOrCnpj(document);
    if (canonical.isEmpty()) return std::nullopt;
    bool elevenDigits = canonical.size() == 11;
    for (const QChar c : canonical)
        elevenDigits = elevenDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Eleven digits are judged as a CPF and never reach the CNPJ tests, so the message fits the
    // kind of document typed.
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
    // Only a CNPJ with correct check digits lifts the name rule; an empty or invalid document
    // still demands two words.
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
    // The two strings are matched by position, so they must stay equal in length and order. An
    // accented letter missing from them, such as "ñ", becomes a blank.
    static const QString kFrom = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüç");
    static const QString kTo = QStringLiteral("aaaaaeeeeiiiiooooouuuuc");
    const QString lower = name.trimmed().toLower();
    // Letters and digits kept (accents folded), anything else a blank; runs of blanks become
    // one and none is left at either end.
    QString out(lower.size(), Qt::Uninitialized);
    // Writing in place cannot overrun: each blank written stands for at least one dropped
    // character, so the result is no longer than the input.
    QChar* o = out.data();
    bool pendingBlank = false;
    for (QChar c : lower) {
        if (c.unicode() >= 0x80) {
            const qsizetype folded = kFrom.indexOf(c);
            if (folded >= 0) c = kTo.at(folded);
        }
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!keep) {
            // A blank is only remembered here and written when a kept character follows, which
            // leaves none at the end; before the first kept character nothing is remembered. "João
            // d'Ávila!" becomes "joao d avila".
            pendingBlank = o != out.data();
            continue;
        }
        if (pendingBlank) *o++ = QLatin1Char(' ');
        pendingBlank = false;
        *o++ = c;
    }
    out.truncate(o - out.data());
    return out;
}

namespace payment_beneficiary_rules_detail {

// The edit distance between two texts, two rows of the table at a time.
int editDistance(QStringView a, QStringView b) {
    constexpr qsizetype kInline = 128;
    int inlineRows[2 * (kInline + 1)];
    std::vector<int> heapRows;
    int* previous = inlineRows;
    // Both rows share one block of 2 * (b.size() + 1) numbers, taken from the stack for up to 128
    // characters and from the heap beyond that.
    if (b.size() > kInline) {
        heapRows.resize(2 * (static_cast<size_t>(b.size()) + 1));
        previous = heapRows.data();
    }
    int* current = previous + b.size() + 1;
    // The starting row: turning an empty text into the first j characters of b takes j insertions.
    for (qsizetype j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
    const QChar* bs = b.data();
    for (qsizetype i = 1; i <= a.size(); ++i) {
        const QChar ai = a[i - 1];
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cost = ai == bs[j - 1] ? 0 : 1;
            // The cheapest of dropping a character of a, adding one of b, or replacing one by the
            // other, which is free when they are equal.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        std::swap(previous, current);
    }
    // The swap has left the last finished row in previous; if a is empty, this is still the
    // starting row.
    return previous[b.size()];
}

// The blank-separated words of a normalised name, sorted.
QVarLengthArray<QStringView, 8> sortedWords(const QString& text) {
    // The views point into text, so the caller's string must outlive the returned list and stay
    // unchanged.
    QVarLengthArray<QStringView, 8> words;
    for (const QStringView word : QStringView(text).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(word);
    std::sort(words.begin(), words.end());
    return words;
}

// How many different words the two sorted lists share.
qsizetype sharedDistinctWords(const QVarLengthArray<QStringView, 8>& x,
                              const QVarLengthArray<QStringView, 8>& y) {
    qsizetype shared = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    // Works only on sorted lists, since the smaller word is skipped as having no partner. Skipping
    // repeats after a match counts a word once: "da da silva" and "da silva" share 2.
    while (i < x.size() && j < y.size()) {
        if (x[i] < y[j]) {
            ++i;
        } else if (y[j] < x[i]) {
            ++j;
        } else {
            ++shared;
            const QStringView word = x[i];
            while (i < x.size() && x[i] == word) ++i;
            while (j < y.size() && y[j] == word) ++j;
        }
    }
    return shared;
}

}  // namespace payment_beneficiary_rules_detail

double PaymentBeneficiaryRules::sequenceSimilarity(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return 0.0;
    if (a == b) return 1.0;
    const int distance = payment_beneficiary_rules_detail::editDistance(a, b);
    // One changed letter in eight gives 1 - 1/8 = 0.875, as for "ana lima" and "ana lina". Case
    // and accents count here; callers wanting them ignored must normalise first.
    return 1.0 - static_cast<double>(distance) / static_cast<double>(std::max(a.size(), b.size()));
}

double PaymentBeneficiaryRules::nameSimilarityScore(const QString& a, const QString& b) {
    namespace d = payment_beneficiary_rules_detail;
    const QString x = normalizeComparableName(a);
    const QString y = normalizeComparableName(b);
    if (x.isEmpty() || y.isEmpty()) return 0.0;
    if (x == y) return 1.0;
    double best = sequenceSimilarity(x, y);

    const QVarLengthArray<QStringView, 8> wordsX = d::sortedWords(x);
    const QVarLengthArray<QStringView, 8> wordsY = d::sortedWords(y);
    const qsizetype fewer = std::min(wordsX.size(), wordsY.size());
    if (fewer > 0) {
        const qsizetype shared = d::sharedDistinctWords(wordsX, wordsY);
        // Divides by the shorter name's word count, so left-out middle names cost nothing: "maria
        // silva" against "maria souza silva" is 2/2 = 1.0. A single word found in the other name
        // also scores 1.0.
        best = std::max(best, static_cast<double>(shared) / static_cast<double>(fewer));
    }

    // The same first eight characters, blanks included, raise the score to at least 0.86:
    // "fernanda costa" and "fernanda dias" share only one word of two, yet score 0.86.
    if (x.size() >= 8 && y.size() >= 8 && QStringView(x).left(8) == QStringView(y).left(8))
        best = std::max(best, 0.86);

    const QString& shorter = y.size() < x.size() ? y : x;
    const QString& longer = y.size() < x.size() ? x : y;
    if (shorter.size() >= 6 && longer.contains(shorter))
        best = std::max(best, static_cast<double>(shorter.size()) / static_cast<double>(longer.size()));
    return std::min(best, 1.0);
}

}  // namespace vk
