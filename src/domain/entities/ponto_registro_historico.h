#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// One event of a punch's audit trail ("histórico da batida"): its creation, a manual
// inclusion, an invalidation, a reactivation, HR's confirmation.
struct PontoRegistroEvento {
    // The event's label or code: "rotulo", else "evento", else "acao" (the first present),
    // trimmed; empty when none holds a text.
    QString evento;
    // The moment as received, trimmed; none when the server sent none.
    std::optional<QString> dataHoraTexto;
    // The same read as the server's wall-clock "yyyy-MM-dd HH:mm" (a "T" for the blank, seconds
    // and zone ignored, no conversion); none when it does not read so.
    std::optional<QDateTime> dataHora;
    // Who did it, whenever the server names somebody (an empty text included).
    std::optional<QString> usuarioNome;
    // Free text, trimmed; empty when absent.
    QString detalhe;

    static PontoRegistroEvento fromJson(const JsonObject& evento);

    bool operator==(const PontoRegistroEvento&) const = default;
};

// A punch's audit trail as the server answers it.
struct PontoRegistroHistorico {
    // In the server's order; elements of "itens" that are not maps are skipped, and an "itens"
    // that is not a list holds none.
    QList<PontoRegistroEvento> itens;
    // Whether the server keeps an audit table: none unless it said so with a boolean.
    std::optional<bool> tabelaDisponivel;
    // The server's explanation when it keeps none; empty when absent.
    QString mensagem;

    static PontoRegistroHistorico fromJson(const JsonObject& historico);

    bool operator==(const PontoRegistroHistorico&) const = default;
};

}  // namespace vk
