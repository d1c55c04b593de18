#pragma once

#include "domain/entities/material_item.h"

#include <QString>
#include <QValidator>

#include <optional>
#include <vector>

class QObject;

namespace vk {

// Numbers as the trading desk's forms type and show them. Quantity and money field texts have a
// decimal comma and no grouping (num::editableQuantity, num::editableMoney), display text the
// pt_BR grouping with a decimal comma; every one of them reads back through num::readTyped. Quantities have 2
// or 3 decimals: every function that depends on it reads SalesMobileSpecialPreferences at each call, so a
// change applies to everything built or formatted afterwards.

// The quantity decimals in force: 3 when the setting says 3, else 2.
int quantityDecimalPlaces();

// A typed number through num::readTyped ("1.500" is 1500, "0.500" is 0.5, "1.234,5" is 1234.5);
// empty or unreadable text reads 0, so a field that must tell the two apart asks num::readTyped.
double parseToDouble(const QString& text);
// The whole text is 1 to 3 digits, the first not 0, followed by one or more "." and exactly 3
// digits.
bool looksLikePtBrThousands(const QString& text);

// Keeps only ASCII digits, "," and ".": pasted "R$ 1.234,5" becomes "1.234,5".
QString filterNumberCharacters(const QString& text);

// Judges a whole proposed field text against the decimal limit; a refused edit leaves the
// field with its previous text and cursor (the field undoes an edit its validator refuses).
class DecimalLimitTextInputFormatter : public QValidator {
  public:
    explicit DecimalLimitTextInputFormatter(int decimalLimit, QObject* parent = nullptr);
    int decimalLimit() const { return m_decimalLimit; }

    // Whether the whole text fits: empty; digits with at most one mark and decimalLimit digits
    // after it; or pt_BR thousands groups, optionally "," and decimalLimit digits.
    bool accepts(const QString& text) const;
    // The proposed value when accepted, else the previous one.
    QString formatEditUpdate(const QString& oldValue, const QString& newValue) const;

    State validate(QString& input, int& pos) const override;

  private:
    int m_decimalLimit;
};

// The input filter of a number field: the character filter first, then the decimal limit,
// applied to every edit, typed or pasted.
class NumberFieldInputFilter : public DecimalLimitTextInputFormatter {
  public:
    using DecimalLimitTextInputFormatter::DecimalLimitTextInputFormatter;
    State validate(QString& input, int& pos) const override;
};

// A quantity field's filter, with the decimals in force now; owned by parent.
NumberFieldInputFilter* quantityInputFormatters(QObject* parent);
// A money field's filter, 2 decimals; owned by parent.
NumberFieldInputFilter* currencyInputFormatters(QObject* parent);

// Field and display texts of a number; NaN and infinities give zero.
QString formatEditableQuantityDouble(double value);  // "1234,50"
QString formatEditableCurrencyDouble(double value);  // "1234,50"
QString formatDisplayQuantityDouble(double value);   // "1.234,50"
QString formatEditableDouble(double value);          // same as the display text

// The unit shown beside a quantity: the catalogue material with that id, else the one with
// that name (trimmed, case-insensitive); "KG" when neither is found or the unit is blank.
QString resolveMaterialUnitFromCatalog(const std::vector<MaterialItem>& materials,
                                       std::optional<int> materialId, const QString& materialName);
// Trimmed and upper-cased; "KG" when empty.
QString resolveDisplayUnitLabel(const std::optional<QString>& unit);

// The trimmed counterparty name, or "Não selecionado".
QString displayName(const std::optional<QString>& name);
// The number's decimal text, or "--" when absent, zero or negative.
QString formatOrderNumber(std::optional<qint64> number);

// Field validators: the message to show, or nothing when valid.
std::optional<QString> requiredValidator(const std::optional<QString>& text);
std::optional<QString> positiveDoubleValidator(const std::optional<QString>& text);

}  // namespace vk
