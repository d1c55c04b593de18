#pragma once

#include <QString>
#include <QValidator>

namespace vk {

// Shapes a CPF or CNPJ field while the user types or pastes: only 0-9 and A-Z are kept (letters
// upper-cased, at most 14), up to 11 digits show the CPF mask, anything longer or holding a
// letter the CNPJ mask. A separator is written only before a character that follows it, and
// the cursor goes to the end.
class CpfCnpjInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;

    // The masked text of whatever was typed.
    static QString format(const QString& text);
    State validate(QString& input, int& pos) const override;
};

}  // namespace vk
