#pragma once

#include <QString>
#include <QValidator>

namespace vk {

// The client form's own document and phone masks. Unlike the shared masks they write a
// separator as soon as the digit before it is typed ("123." after three CPF digits, "(11) "
// after two phone digits), so the user sees where the next digit goes.
//
// A trailing separator is rebuilt from the digits, so a Backspace that removes only that
// separator would put it straight back and the field could never shrink below it. These masks
// remember their last result: when the new text is that result without its trailing separator,
// the digit before the separator goes too.
class CpfCnpjTextInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    static QString format(const QString& text);
    State validate(QString& input, int& pos) const override;

  private:
    mutable QString m_last;
};

class PhoneTextInputFormatter : public QValidator {
  public:
    using QValidator::QValidator;
    static QString format(const QString& text);
    State validate(QString& input, int& pos) const override;

  private:
    mutable QString m_last;
};

}  // namespace vk
