/*
 * Formats the employee form's fields and turns them into the record to save. employeeFormInputFrom
 * fills the form from a stored employee, the format and label functions serve it while it is
 * edited, and buildEmployeeSubmission checks the result. That last step gathers the errors of all
 * checked fields before it stops, and builds a submission only when there are none. Masks are for
 * display: documents, phone and postal code are reduced to digits again before sending.
 */
#include "presentation/features/employees/utils/employee_form_logic.h"

#include "core/formatting/typed_number.h"
#include "utils/input_formatters.h"
#include "utils/payment_beneficiary_rules.h"

namespace vk {

namespace employee_form_logic_detail {

using input_formatters_detail::digitsOf;

// Writes each digit and, right after the digits listed in `after`, the separator given for it.
QString masked(const QString& digits, const QList<QPair<int, QChar>>& after) {
    // Positions count digits, not characters already written, so earlier separators do not shift
    // later ones. With separators after 3, 6 and 9, "12345678901" becomes "123.456.789-01".
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        out.append(digits.at(i));
        for (const auto& [position, separator] : after)
            if (position == i + 1) out.append(separator);
    }
    return out;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A typed amount in pt_BR or plain form ("1.500,00", "1500,50", "1500.5"); none for anything
// that is not one ("abc", "1e3").
std::optional<double> typedAmount(const QString& text) {
    return num::readTyped(text);
}

// The whole trimmed text must be a number: "007" gives 7, while "12A", "1.5" and a number too
// large for 64 bits give none.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString periodicityOf(const std::optional<QString>& p) {
    return p.value_or(QString());
}

}  // namespace employee_form_logic_detail

// The twelfth digit moves the whole text from the CPF mask to the CNPJ one: "12345678901" shows as
// "123.456.789-01", and with a 2 added as "12.345.678/9012-".
QString formatCpfCnpj(const QString& text) {
    using namespace employee_form_logic_detail;
    const QString digits = digitsOf(text, 14);
    if (digits.size() > 11)
        return masked(
            digits,
            {{2, QLatin1Char('.')}, {5, QLatin1Char('.')}, {8, QLatin1Char('/')}, {12, QLatin1Char('-')}});
    return masked(digits, {{3, QLatin1Char('.')}, {6, QLatin1Char('.')}, {9, QLatin1Char('-')}});
}

// The hyphen moves as the number grows: ten digits split after the area code as 4 + 4, eleven as 5
// + 4. Up to six digits there is no hyphen, and one or two digits show just the open parenthesis
// before them.
QString formatPhone(const QString& text) {
    const QString d = input_formatters_detail::digitsOf(text, 11);
    if (d.isEmpty()) return {};
    if (d.size() <= 2) return QLatin1Char('(') + d;
    const QString area = QLatin1Char('(') + d.left(2) + QStringLiteral(") ");
    if (d.size() <= 6) return area + d.mid(2);
    if (d.size() <= 10) return area + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    return area + d.mid(2, 5) + QLatin1Char('-') + d.mid(7);
}

// The hyphen appears with the sixth digit: "12345" stays as it is and "123456" becomes "12345-6".
QString formatCep(const QString& text) {
    const QString d = input_formatters_detail::digitsOf(text, 8);
    if (d.size() <= 5) return d;
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

// No periodicity and an unknown one both get the monthly label.
QString labelSalarioBase(const std::optional<QString>& periodicidade) {
    const QString p = employee_form_logic_detail::periodicityOf(periodicidade);
    if (p == QLatin1String("diaria")) return QStringLiteral("Valor por diaria");
    if (p == QLatin1String("semanal")) return QStringLiteral("Valor semanal");
    if (p == QLatin1String("quinzenal")) return QStringLiteral("Valor quinzenal");
    return QStringLiteral("Salario mensal");
}

// Unlike labelSalarioBase, no periodicity gives no text here; the monthly help is for a chosen
// periodicity that is none of the three tested.
QString helperPeriodicidade(const std::optional<QString>& periodicidade) {
    if (!periodicidade) return {};
    const QString& p = *periodicidade;
    if (p == QLatin1String("diaria"))
        return QStringLiteral(
            "Pagamento por dia trabalhado: presenca no dia conta integral, mesmo com escala "
            "parcial (ex.: sabado 4h).");
    if (p == QLatin1String("semanal"))
        return QStringLiteral("Valor fixo da semana; proporcional aos dias com presenca no periodo apurado.");
    if (p == QLatin1String("quinzenal"))
        return QStringLiteral(
            "Valor fixo da quinzena; proporcional aos dias com presenca no periodo apurado.");
    return QStringLiteral("Salario mensal; extras e faltas calculados por horas no periodo.");
}

QString labelDiaPagamento(const std::optional<QString>& periodicidade) {
    if (!periodicidade) return {};
    if (*periodicidade == QLatin1String("diaria"))
        return QStringLiteral("Dia de referencia (opcional, 1-31)");
    if (*periodicidade == QLatin1String("semanal")) return QStringLiteral("Dia da semana (1=Seg .. 7=Dom)");
    return QStringLiteral("Dia do mes (1-31)");
}

// Without an employee the form opens on the defaults of EmployeeFormInput. Missing texts become
// empty strings, which buildEmployeeSubmission later reads as not filled in.
EmployeeFormInput employeeFormInputFrom(const std::optional<Employee>& existing) {
    EmployeeFormInput in;
    if (!existing) return in;
    const Employee& e = *existing;
    in.nome = e.nome;
    if (e.codigo) in.codigo = QString::number(*e.codigo);
    in.cpfCnpj = e.cpfCnpj.value_or(QString());
    in.email = e.email.value_or(QString());
    in.telefone = e.telefone.value_or(QString());
    in.cidade = e.cidade.value_or(QString());
    in.uf = e.uf.value_or(QString());
    in.rua = e.rua.value_or(QString());
    if (e.numero.isValid()) in.numero = e.numero.toString();
    in.bairro = e.bairro.value_or(QString());
    in.cep = e.cep.value_or(QString());
    in.ctps = e.ctps.value_or(QString());
    if (e.salarioBase) in.salario = num::editableMoney(*e.salarioBase);
    if (e.diaPagamento) in.diaPagamento = QString::number(*e.diaPagamento);
    in.dataNascimento = e.dataNascimento;
    in.dataEfetivacao = e.dataEfetivacao;
    in.periodicidade = e.periodicidadePagamento;
    return in;
}

// `existing` selects between editing and creating, which changes where the code comes from and
// whether the active flag and PIX key are set. `known` is used only to find a code already taken.
EmployeeFormResult buildEmployeeSubmission(const EmployeeFormInput& in,
                                           const std::optional<Employee>& existing,
                                           const QList<Employee>& known) {
    using namespace employee_form_logic_detail;
    EmployeeFormResult result;
    EmployeeFormErrors& errors = result.errors;

    if (isBlank(in.nome)) errors.nome = QStringLiteral("Informe o nome");

    std::optional<qint64> codigo;
    // An edit keeps the stored code and ignores the one in the form. A new employee may leave it
    // blank, and the submission then carries no code.
    if (existing) {
        codigo = existing->codigo;
    } else if (!isBlank(in.codigo)) {
        codigo = wholeNumber(in.codigo);
        if (!codigo || *codigo <= 0) {
            errors.codigo = QStringLiteral("Codigo invalido");
        } else {
            for (const Employee& e : known) {
                // `codigo` holds a value at this point, so listed employees without a code do not
                // count as duplicates.
                if (e.codigo == codigo) {
                    errors.codigo = QStringLiteral("Codigo ja usado por ") + e.nome.trimmed();
                    break;
                }
            }
        }
    }

    // The check runs on the digits alone, so a masked and an unmasked document are treated alike.
    // Empty is accepted, 11 digits must pass the CPF check, 14 are accepted by length, and any
    // other count is an error.
    const QString documentDigits = digitsOf(in.cpfCnpj, 1000);
    if (documentDigits.size() == 11) {
        if (!PaymentBeneficiaryRules::isValidCpfDigits(documentDigits))
            errors.cpfCnpj = QStringLiteral("CPF invalido");
    } else if (!documentDigits.isEmpty() && documentDigits.size() != 14) {
        errors.cpfCnpj = QStringLiteral("CPF/CNPJ invalido");
    }

    // Blank means no salary and is accepted; text that is not an amount is an error, so a mistyped
    // salary is not sent as a missing one.
    std::optional<double> salario;
    if (!isBlank(in.salario)) {
        salario = typedAmount(in.salario);
        if (!salario) errors.salario = QStringLiteral("Valor invalido");
    }
    std::optional<qint64> dia;
    if (!isBlank(in.diaPagamento)) {
        dia = wholeNumber(in.diaPagamento);
        if (!dia) errors.diaPagamento = QStringLiteral("Dia invalido");
    }
    // Returning only now lets the form mark all its wrong fields at once; the result then carries
    // the errors and no submission.
    if (!errors.isEmpty()) return result;

    // A blank clock registration takes the document's digits. If there is no document either it
    // stays empty, and the field is left unset below.
    const QString matricula = isBlank(in.matriculaPonto) ? documentDigits : digitsOf(in.matriculaPonto, 1000);

    EmployeeCampos p;
    p.nome = in.nome.trimmed();
    if (!documentDigits.isEmpty()) p.cpfCnpj = documentDigits;
    // Only an 11-digit document, a CPF, is also sent as the clock's CPF; a CNPJ leaves that field
    // unset.
    if (documentDigits.size() == 11) p.cpfPonto = documentDigits;
    if (!matricula.isEmpty()) p.matriculaPonto = matricula;
    // Blank text leaves the field unset, so it is not sent as an empty string.
    const auto text = [](std::optional<QString>& field, const QString& value) {
        if (!isBlank(value)) field = value.trimmed();
    };
    text(p.email, in.email);
    if (!isBlank(in.telefone)) p.telefone = digitsOf(in.telefone, 1000);
    text(p.cidade, in.cidade);
    text(p.uf, in.uf);
    // The day picked is what the server stores.
    if (in.dataEfetivacao) p.dataEfetivacao = in.dataEfetivacao->date();
    if (in.dataNascimento) p.dataNascimento = in.dataNascimento->date();
    text(p.rua, in.rua);
    // A plain number is stored as an integer and anything else as trimmed text: " 120 " becomes
    // 120.
    if (!isBlank(in.numero)) {
        // "S/N" and "12A" are real house numbers: they go as typed.
        if (const auto n = wholeNumber(in.numero))
            p.numero = *n;
        else
            p.numero = in.numero.trimmed();
    }
    text(p.bairro, in.bairro);
    if (!isBlank(in.cep)) p.cep = digitsOf(in.cep, 1000);
    text(p.ctps, in.ctps);
    p.salarioBase = salario;
    p.periodicidadePagamento = in.periodicidade;
    if (dia) p.diaPagamento = dia;
    // Only a new employee is marked active; an edit leaves the flag unset, so saving the form does
    // not by itself ask to reactivate someone dismissed.
    if (!existing) p.ativo = true;
    // The form has no PIX field, and the whole-record save writes every text: keep the stored key.
    if (existing) p.chavePix = existing->chavePix;

    // The document digits and the registration travel beside the record, so the caller has the
    // values used here without working out the fallback again.
    result.submission = EmployeeFormSubmission{codigo, p, documentDigits, matricula};
    return result;
}

}  // namespace vk
