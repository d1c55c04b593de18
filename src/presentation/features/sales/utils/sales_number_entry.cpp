/*
 * Turns typed text into numbers and numbers into field or display text for the sales forms, and
 * guards what a field lets in. An edit passes through the character filter, then the decimal
 * limit; the accepted text is later read by parseToDouble and judged by the validators. The
 * quantity functions ask for the decimals in force at each call, but a filter keeps the limit it
 * was built with. The remaining functions give fallback texts for units, names and order numbers.
 */
#include "presentation/features/sales/utils/sales_number_entry.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace sales_number_entry_detail {

// Compares the range directly because QChar::isDigit also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Rendered with 6 fixed decimals and read back, so 0.1 + 0.2 formats as 0.3 would.
double roundToSixPlaces(double value) {
    return num::roundedAsWritten(value, 6);
}

// The patterns given to it have no end anchor, so the match length is compared with the text: with
// 2 decimals, "12,345" matches only "12,34" and is refused.
bool wholeMatch(const QRegularExpression& re, const QString& text) {
    const QRegularExpressionMatch m =
        re.match(text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() && m.capturedLength(0) == text.size();
}

QString zeroQuantityText(int places) {
    return places == 3 ? QStringLiteral("0,000") : QStringLiteral("0,00");
}

}  // namespace sales_number_entry_detail

int quantityDecimalPlaces() {
    return SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
}

bool looksLikePtBrThousands(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[1-9]\\d{0,2}(?:\\.\\d{3})+$"));
    return re.match(text).hasMatch();
}

double parseToDouble(const QString& text) {
    return num::readTyped(text).value_or(0.0);
}

QString filterNumberCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (sales_number_entry_detail::isAsciiDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('.'))
            out += c;
    return out;
}

// The limit is written into a regular expression's {0,n}, which needs a number from 0 up, so a
// negative one becomes 0.
DecimalLimitTextInputFormatter::DecimalLimitTextInputFormatter(int decimalLimit, QObject* parent)
    : QValidator(parent), m_decimalLimit(decimalLimit < 0 ? 0 : decimalLimit) {}

bool DecimalLimitTextInputFormatter::accepts(const QString& text) const {
    if (text.isEmpty()) return true;
    const QString n = QString::number(m_decimalLimit);
    const QRegularExpression plain(QStringLiteral("^\\d*(?:[.,]\\d{0,%1})?").arg(n));
    // A group that starts with 0 is no thousands group ("0.500" is half a unit).
    const QRegularExpression grouped(QStringLiteral("^[1-9]\\d{0,2}(?:\\.\\d{3})*(?:,\\d{0,%1})?").arg(n));
    // Either form is enough. With 2 decimals, "12.5" passes as plain, "1.500" passes only as a
    // thousands group, and "0.500" passes as neither; with 3 decimals "0.500" is plain.
    return sales_number_entry_detail::wholeMatch(plain, text) ||
           sales_number_entry_detail::wholeMatch(grouped, text);
}

QString DecimalLimitTextInputFormatter::formatEditUpdate(const QString& oldValue,
                                                         const QString& newValue) const {
    return accepts(newValue) ? newValue : oldValue;
}

// Intermediate is never returned, so the patterns themselves must accept half-typed numbers: "12,"
// passes because the digits after the mark may be none.
QValidator::State DecimalLimitTextInputFormatter::validate(QString& input, int& /*pos*/) const {
    return accepts(input) ? Acceptable : Invalid;
}

QValidator::State NumberFieldInputFilter::validate(QString& input, int& pos) const {
    const QString filtered = filterNumberCharacters(input);
    // The filter only removes characters, so an equal size means the text is unchanged and the
    // cursor can be left alone.
    if (filtered.size() != input.size()) {
        // The cursor keeps its place among the characters that stay.
        const int before =
            filterNumberCharacters(input.left(qBound(0, pos, static_cast<int>(input.size())))).size();
        // The new cursor position has to be counted before this assignment, from the unfiltered
        // text. In "R$ 1.234,5" a cursor at 5 stands after "R$ 1." and moves to 2.
        input = filtered;
        pos = before;
    }
    return DecimalLimitTextInputFormatter::validate(input, pos);
}

NumberFieldInputFilter* quantityInputFormatters(QObject* parent) {
    return new NumberFieldInputFilter(quantityDecimalPlaces(), parent);
}

NumberFieldInputFilter* currencyInputFormatters(QObject* parent) {
    return new NumberFieldInputFilter(2, parent);
}

QString formatEditableQuantityDouble(double value) {
    return num::editableQuantity(value, quantityDecimalPlaces());
}

QString formatEditableCurrencyDouble(double value) {
    return num::editableMoney(value);
}

QString formatDisplayQuantityDouble(double value) {
    const int places = quantityDecimalPlaces();
    // Tested before rounding and formatting, so neither of them receives NaN or an infinity.
    if (!std::isfinite(value)) return sales_number_entry_detail::zeroQuantityText(places);
    return fmt::number(sales_number_entry_detail::roundToSixPlaces(value), places);
}

QString formatEditableDouble(double value) {
    return formatDisplayQuantityDouble(value);
}

QString resolveDisplayUnitLabel(const std::optional<QString>& unit) {
    const QString label = unit.value_or(QString()).trimmed().toUpper();
    return label.isEmpty() ? QStringLiteral("KG") : label;
}

// The id is compared as text, and an id that is not in the catalogue falls back to the name. A
// material that is found settles the answer even when its unit is blank, which gives "KG".
QString resolveMaterialUnitFromCatalog(const std::vector<MaterialItem>& materials,
                                       std::optional<int> materialId, const QString& materialName) {
    if (materialId) {
        const QString id = QString::number(*materialId);
        for (const MaterialItem& m : materials)
            if (m.id.trimmed() == id) return resolveDisplayUnitLabel(m.unit);
    }
    const QString name = materialName.trimmed().toLower();
    // Without this stop, an empty name would match a catalogue material whose own name is blank.
    if (name.isEmpty()) return QStringLiteral("KG");
    for (const MaterialItem& m : materials)
        if (m.name.trimmed().toLower() == name) return resolveDisplayUnitLabel(m.unit);
    return QStringLiteral("KG");
}

QString displayName(const std::optional<QString>& name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Não selecionado") : trimmed;
}

QString formatOrderNumber(std::optional<qint64> number) {
    if (!number || *number <= 0) return QStringLiteral("--");
    return QString::number(*number);
}

std::optional<QString> requiredValidator(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return QStringLiteral("Informe um valor");
    return std::nullopt;
}

// An empty result means the text is valid; the three messages tell apart a missing number, an
// unreadable one and one that is not above zero.
std::optional<QString> positiveDoubleValidator(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return QStringLiteral("Informe um número");
    const double value = parseToDouble(*text);
    // parseToDouble gives 0 both for unreadable text and for a real zero, so the written form
    // decides: "0,00" gets the message about being greater than zero, "abc" gets "Valor inválido".
    static const QRegularExpression writtenZero(QStringLiteral("^0+(?:[.,]0+)?$"));
    const bool isWrittenZero = writtenZero.match(text->trimmed().remove(QLatin1Char(' '))).hasMatch();
    if (value == 0.0 && !isWrittenZero) return QStringLiteral("Valor inválido");
    if (value > 0.0) return std::nullopt;
    return QStringLiteral("O valor deve ser maior que zero");
}

}  // namespace vk
