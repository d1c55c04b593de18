#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// One employee's payment falling due soon ("lembrete de pagamento"), as the notification bell
// lists it: read once from the server's reminders answer. The texts the bell shows and hands
// on to the employees page are kept as received, untrimmed.
struct LembretePagamento {
    QString nome;
    // "nextPaymentDate" and "nextPaymentAmount" as received; empty when absent.
    QString proximaData;
    QString proximoValor;
    // Whether the reminder names its employee ("codigo"); without it there is no page to open.
    bool temCodigo = false;
    // "codigo", else "codigo_funcionario", as a whole number or a text holding one.
    std::optional<qint64> codigoFuncionario;
    // The reminder's own id, read the same way.
    std::optional<qint64> id;
    // As received; none when absent.
    std::optional<QString> valorPrevisto;
    std::optional<QString> dataVencimento;

    static LembretePagamento fromJson(const JsonObject& lembrete);
    // valorPrevisto (or that text handed on in a page's address) read as the server writes
    // numbers, pt_BR or plain; none when it does not read.
    static std::optional<double> lerValor(const QString& texto);

    bool operator==(const LembretePagamento&) const = default;
};

// The reminders answer: the count the bell adds to its badge and the reminders it lists.
struct LembretesPagamento {
    // "count" as a whole number or a text holding one; 0 otherwise.
    int quantidade = 0;
    // The members of "reminders" that are objects, in order.
    QList<LembretePagamento> lembretes;

    static LembretesPagamento fromJson(const JsonObject& resposta);

    bool operator==(const LembretesPagamento&) const = default;
};

}  // namespace vk
