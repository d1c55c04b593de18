#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// The server's pay forecast ("previsão de pagamento") for one employee, current or past: when
// the next payment falls due, how much, over which period and how it was worked out. Read once
// from the forecast's answer or its history. Texts are kept as the server wrote them (trimmed):
// the page shows the dates and day counts as they came.
struct PrevisaoPagamento {
    // How the value was worked out ("detalhe_apuracao").
    struct Apuracao {
        // The value before the advances; none when absent or unreadable.
        std::optional<double> valorBruto;
        // 0 when absent or unreadable.
        double adiantamentos = 0.0;
        double diasExtra = 0.0;
        // As written; empty when absent.
        QString adiantamentosTexto;
        QString diasExtraTexto;
        QString diasComPresencaTexto;
        QString diasUteisEsperadosTexto;

        bool operator==(const Apuracao&) const = default;
    };

    // "pendente", "atrasado", "pago"... in the server's case.
    QString status;
    // "data_vencimento" as written, and its day (first ten characters "yyyy-MM-dd").
    QString dataVencimentoTexto;
    std::optional<QDate> diaVencimento;
    // A number or a text in pt_BR or plain form; none when absent or unreadable.
    std::optional<double> valorPrevisto;
    QString periodoInicioTexto;
    QString periodoFimTexto;
    std::optional<QDate> diaInicio;
    // None when the answer has no "detalhe_apuracao" object.
    std::optional<Apuracao> apuracao;

    // Still to be paid: "pendente" or "atrasado", in any case.
    bool aberta() const;

    static PrevisaoPagamento fromJson(const JsonObject& previsao);
    // The history's entries (those that are objects: the op reads only those).
    static QList<PrevisaoPagamento> fromJsonList(const QList<JsonObject>& previsoes);

    bool operator==(const PrevisaoPagamento&) const = default;
};

}  // namespace vk
