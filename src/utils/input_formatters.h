#pragma once

#include "utils/cpf_cnpj_input_formatter.h"

#include <QString>
#include <QValidator>

namespace vk {

// The shared masks of document, phone and postal-code fields. Each rebuilds the whole text from
// what was typed or pasted (separators and blanks in the input are dropped first), writes a
// separator only before a character that follows it, and puts the cursor at the end.

// 00.000.000/0000-00; letters (upper-cased) allowed in the first twelve characters.
class CnpjInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    static QString format(const QString& text);
    State validate(QString& input, int& pos) const override;
};

// (00) 0000-0000, or (00) 00000-0000 with eleven digits.
class PhoneInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    static QString format(const QString& text);
    State validate(QString& input, int& pos) const override;
};

// 00000-000.
class CepInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    static QString format(const QString& text);
    State validate(QString& input, int& pos) const override;
};

// The text upper-cased, the cursor left where the user put it.
class UpperCaseTextFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

namespace input_formatters_detail {
// The digits of a text, at most `limit` of them.
QString digitsOf(const QString& text, int limit);
}  // namespace input_formatters_detail

}  // namespace vk
