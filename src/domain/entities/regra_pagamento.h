#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// An employee's pay rule ("regra de pagamento"): how much and when the employee is paid, read
// once from the server's answer and written back in the order the server documents. Texts are
// kept as the server sent them (case and blanks): the payments page and the pay-period resolver
// each compare them their own way.
struct RegraPagamento {
    std::optional<QString> nome;
    // Whether the answer carried a salary at all (not null): one it carried that does not read
    // as a number leaves the page without a salary, one it never carried leaves the page's own.
    bool salarioInformado = false;
    std::optional<double> salarioBase;
    // "mensal", "semanal", "diaria"...; read from "periodicidade" (else "periodicidade_pagamento"),
    // written as "periodicidade_pagamento": the server answers the one and stores the other.
    std::optional<QString> periodicidade;
    std::optional<int> diaPagamento;
    // The day of the month a CLT salary is paid.
    std::optional<int> diaMes1;
    // 1 Monday .. 7 Sunday, as sent (not range-checked).
    std::optional<int> diaSemanaPagamento;
    // The week alternate-week pay counts from.
    std::optional<QDate> dataAncora;
    std::optional<QString> modoCalendario;
    std::optional<QString> modoPeriodo;
    std::optional<QString> tipoRemuneracao;

    // Texts only where a text is expected (any other kind is as if absent); a salary as a
    // number or a pt_BR or plain numeric text; a day as a number or a numeric text, its
    // integer part; an anchor whose text starts with a "yyyy-MM-dd" date.
    static RegraPagamento fromJson(const JsonObject& json);
    // The members that are set, in the server's order.
    JsonObject toJson() const;

    bool operator==(const RegraPagamento&) const = default;
};

}  // namespace vk
