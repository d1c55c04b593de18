#pragma once

// The payee screens' masks: CPF, CNPJ (which may hold letters), either of the two, and a
// Brazilian phone with its area code. They only format what was typed; the rules decide
// whether it is valid.
#include <QString>
#include <QValidator>

#include <functional>

namespace vk {

// The digits (at most 11) in 000.000.000-00 as far as typed.
QString applyPaymentCpfMask(const QString& text);
// Letters and digits (at most 14, upper-cased) in 00.000.000/0000-00 as far as typed.
QString applyPaymentCnpjMask(const QString& text);
// The CPF mask for up to 11 digits, otherwise (a letter or a 12th character) the CNPJ mask.
QString applyPaymentDocumentMask(const QString& text);
// The digits (at most 11) in (00) 0000-0000 or, with 11 digits, (00) 00000-0000.
QString applyPaymentPhoneMask(const QString& text);
// "cnpj" when the document has the CNPJ shape, otherwise "cpf".
QString inferPaymentDocumentType(const QString& document);

// Re-masks a field on every edit: only the allowed characters are kept (digits; with letters
// allowed also A-Z, upper-cased), cut to the maximum, the mask applied and the cursor put at
// the end. Typing, deleting a separator and pasting all go the same way.
class PaymentMaskFormatter : public QValidator {
  public:
    using Mask = std::function<QString(const QString&)>;

    // What a digits-only field keeps of what is typed before the mask: the digits, or also a
    // leading "+" (a phone with its country code).
    enum class Keep { digits, digitsAndPlus };

    PaymentMaskFormatter(Mask mask, int maxLength, bool lettersAllowed, QObject* parent = nullptr);
    PaymentMaskFormatter(Mask mask, int maxLength, bool lettersAllowed, QObject* parent, Keep keep);

    // The new value of the field for whatever it now holds.
    QString formatEditUpdate(const QString& newValue) const;
    State validate(QString& input, int& pos) const override;

    // The configurations of the payee screens.
    static PaymentMaskFormatter* cpfDocument(QObject* parent);  // 11 digits, document mask
    static PaymentMaskFormatter* anyDocument(QObject* parent);  // 14, letters, document mask
    static PaymentMaskFormatter* phone(QObject* parent);        // 11 digits, phone mask

  private:
    Mask m_mask;
    int m_maxLength;
    bool m_lettersAllowed;
    Keep m_keep = Keep::digits;
};

}  // namespace vk
