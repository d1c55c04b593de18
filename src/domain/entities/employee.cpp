/*
 * Builds an employee from the server's map, field by field. fromMap offers the known spellings of
 * each field to firstPresent and hands the value to a helper for its kind: text, whole number,
 * amount, date, status or pay day. Each helper answers none for what it cannot read, so one bad
 * value never costs the others. The "ativo" member feeds two fields separately, the status text
 * and the active flag, and they differ when it is absent.
 */
#include "domain/entities/employee.h"

#include "core/json/json_object.h"
#include "core/json/json_readers.h"

#include <QDate>
#include <QRegularExpression>

namespace vk {

namespace employee_entity_detail {

using json::firstPresent;
using json::textForm;

// None means that no key gave a value; a value of another type is turned into text, not dropped.
std::optional<QString> optionalText(const Json& map, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(map, keys);
    if (!v) return std::nullopt;
    return textForm(*v);
}

// Whole decimal numbers only: 12.0 and "12,0" are no code.
std::optional<qint64> decimalInteger(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    bool ok = false;
    // A text beyond the 64-bit range also fails here and gives none, not a clipped number.
    const qint64 n = textForm(*v).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A number, or a text read by the shared pt_BR rule ("1500,50" and "1.500,00" read); a text
// that is no number at all ("abc", "1e3") gives none rather than 0.
std::optional<double> amount(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    const QString text = textForm(*v).trimmed();
    // Asks for at least one digit among points and commas, after an optional sign: "-1.500,00"
    // passes, "," and "R$ 10" do not.
    static const QRegularExpression numeric(QStringLiteral("^[+-]?[0-9.,]*[0-9][0-9.,]*$"));
    if (!numeric.match(text).hasMatch()) return std::nullopt;
    return json::parseDoubleText(text);
}

// ISO-8601 dates and date-times only; "31/12/1990" is no date.
std::optional<QDateTime> isoDate(const Json& map, std::initializer_list<const char*> keys) {
    const Json* v = firstPresent(map, keys);
    if (!v) return std::nullopt;
    const QString text = textForm(*v).trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid()) return dt;
    const QDate d = QDate::fromString(text, Qt::ISODate);
    // A day alone becomes its first moment in local time, which startOfDay finds even where a
    // clock change skips midnight.
    if (d.isValid()) return d.startOfDay();
    return std::nullopt;
}

// "ativo" outranks the written status: with "ativo" true and "status" "DEMITIDO" the result is
// "ATIVO". "status" or "situacao" is consulted only when "ativo" gives nothing.
std::optional<QString> statusOf(const Json& map) {
    if (const Json* ativo = firstPresent(map, {"ativo"})) {
        if (ativo->is_boolean())
            return ativo->get<bool>() ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO");
        // A text outside this list counts as inactive, "sim" included.
        static const QStringList yes{QStringLiteral("t"), QStringLiteral("true"), QStringLiteral("1"),
                                     QStringLiteral("ativo"), QStringLiteral("ativado")};
        return yes.contains(textForm(*ativo).toLower()) ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO");
    }
    // Upper case lets "demitido" and "DEMITIDO" compare equal later.
    if (const Json* s = firstPresent(map, {"status", "situacao"})) return textForm(*s).toUpper();
    return std::nullopt;
}

// The second spelling is tried also when the first is present but unreadable: "dia_pagamento"
// "abc" with "diaPagamento" 5 gives 5.
std::optional<int> payDay(const Json& map) {
    const Json* primary = firstPresent(map, {"dia_pagamento"});
    if (primary && primary->is_number_integer()) return int(primary->get<qint64>());
    if (const auto n = decimalInteger(primary)) return int(*n);
    if (const auto n = decimalInteger(firstPresent(map, {"diaPagamento"}))) return int(*n);
    return std::nullopt;
}

// The register's "ativo" member as the time-control matching reads it.
bool activeOf(const Json& map) {
    const Json* ativo = firstPresent(map, {"ativo"});
    // The status is not consulted: a map holding only "status" "DEMITIDO" is still active here,
    // while statusOf reports "DEMITIDO".
    if (!ativo) return true;
    if (ativo->is_boolean()) return ativo->get<bool>();
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
                                 QStringLiteral("ativo"), QStringLiteral("ativado")};
    return yes.contains(json::stringValue(*ativo).toLower());
}

}  // namespace employee_entity_detail

Employee Employee::fromMap(const JsonObject& object) {
    using namespace employee_entity_detail;
    const Json& map = object.json();
    Employee e;
    // A value that is no object gives the default employee: no code, an empty name, active.
    if (!map.is_object()) return e;
    e.codigo = decimalInteger(firstPresent(map, {"codigo"}));
    e.nome = optionalText(map, {"nome", "name"}).value_or(QString());
    e.cpfCnpj = optionalText(map, {"cpf_cnpj", "cpf", "cnpj", "documento"});
    e.dataNascimento = isoDate(map, {"data_nascimento", "dataNascimento"});
    e.chavePix = optionalText(map, {"chave_pix", "pix", "chavePix"});
    e.dataEfetivacao = isoDate(map, {"data_efetivacao", "dataEfetivacao"});
    e.telefone = optionalText(map, {"telefone", "phone"});
    e.email = optionalText(map, {"email"});
    e.rua = optionalText(map, {"rua", "address"});
    if (const Json* numero = firstPresent(map, {"numero"})) e.numero = json::toVariant(*numero);
    e.bairro = optionalText(map, {"bairro"});
    e.cidade = optionalText(map, {"cidade", "city"});
    e.uf = optionalText(map, {"uf", "state"});
    e.cep = optionalText(map, {"cep", "zip"});
    e.dataCriacao = isoDate(map, {"data_criacao", "dataCriacao"});
    e.ctps = optionalText(map, {"ctps"});
    e.status = statusOf(map);
    e.salarioBase = amount(firstPresent(map, {"salario_base"}));
    e.periodicidadePagamento =
        optionalText(map, {"periodicidade_pagamento", "periodicidade", "periodicidadePagamento"});
    e.diaPagamento = payDay(map);
    e.nextPaymentDate = isoDate(map, {"nextPaymentDate", "next_payment_date", "nextPayment"});
    e.nextPaymentAmount = amount(firstPresent(map, {"nextPaymentAmount"}));

    e.cpfPonto = optionalText(map, {"cpf_ponto", "cpfPonto"});
    e.matriculaPonto = optionalText(map, {"matricula_ponto", "matriculaPonto"});
    e.ativo = activeOf(map);
    return e;
}

}  // namespace vk
