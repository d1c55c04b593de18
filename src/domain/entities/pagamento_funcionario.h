#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// One payment ("pagamento") or advance ("adiantamento") made to one employee, as the employee's
// payments page lists, edits and deletes it: read once from the server's list of the
// employee's payments. What the statement, the banner, the pay suggestion and the edit form take
// from a payment is read here and nowhere else.
struct PagamentoFuncionario {
    // The server's "id" as written; empty when it has none (such a payment cannot be edited or
    // deleted).
    QString id;
    // "tipo", else "transacao", trimmed; none when the payment carries neither.
    std::optional<QString> tipo;
    QString observacao;
    // Who recorded it: "usuario_login", else "usuario".
    QString usuario;
    // A number, or a text in pt_BR or plain form; 0 when it does not read.
    double valor = 0.0;
    // The value as written, and whether it came as a JSON number: the edit form starts from it.
    QString valorTexto;
    bool valorNumerico = false;
    // The day of "data_pagamento", else "dataPagamento", else the record's "data": a text whose
    // first ten characters are "yyyy-MM-dd".
    std::optional<QDate> dia;
    // Whether that day came from the payment's own date (either spelling) rather than "data".
    bool diaDoPagamento = false;
    // The same member's moment, for the edit form.
    std::optional<QDateTime> dataHora;

    // Its type, in any case, contains "ADIANTAMENTO".
    bool adiantamento() const;
    // The payment's own day; none when only the record's "data" dates it.
    std::optional<QDate> diaPagamento() const;
    // The type, else the note; what the statement titles a row that is no advance.
    QString tipoOuObservacao() const;

    // Snake-case keys first, the other spelling when the first is absent or null; a member
    // that is a list or an object reads as an empty text.
    static PagamentoFuncionario fromJson(const JsonObject& pagamento);
    static QList<PagamentoFuncionario> fromJsonList(const QList<JsonObject>& pagamentos);

    bool operator==(const PagamentoFuncionario&) const = default;
};

}  // namespace vk
