#pragma once

// The rules of allocating a skip, of its time on site, of the pick-up and of the finalised
// history's filter. No widgets here.
#include "core/json/json_object.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk::cacambas {

// The skips the allocation dialog offers: status "disponivel" (any case, blanks around; an
// empty status counts as available).
QList<JsonObject> cacambasDisponiveis(const QList<JsonObject>& cacambas);
QString rotuloCacambaOpcao(const JsonObject& row);
QString rotuloEnderecoOpcao(const JsonObject& row);
// The client of a registered address; none for an unknown address or one without a client.
std::optional<qint64> clienteIdDoEndereco(const QList<JsonObject>& enderecos,
                                          std::optional<qint64> enderecoId);

// "dd/MM/yyyy HH:mm" in local time.
QString formatDateTimePtBr(const QDateTime& value);
// The first pick-up the expected pick-up picker offers: a week after the delivery.
QDateTime previsaoColetaInicial(const QDateTime& entrega, const std::optional<QDateTime>& atual);

// The allocated card's texts.
QString codigoDaLinha(const JsonObject& row);
QString resumoCardAlocada(const JsonObject& row);
QString dataResumoAlocada(const JsonObject& row);
// "2d 5h 13min" since the allocation began; "-" without a readable start.
QString formatTempoAlocada(const JsonObject& row, const QDateTime& now);
QString buildEnderecoCacambaAlocada(const JsonObject& row);

// The ids a pick-up sends (each 0 when the row has none).
struct IdsFinalizacao {
    qint64 alocacaoId = 0;
    qint64 cacambaId = 0;
};
IdsFinalizacao idsFinalizacao(const JsonObject& row);

// The finalised history's filter (shared by the tab and the panel; kept across reloads).
struct FiltroFinalizadas {
    QString busca;
    std::optional<QDate> inicio;
    std::optional<QDate> fim;
    bool ativo() const { return !busca.trimmed().isEmpty() || inicio || fim; }
    bool operator==(const FiltroFinalizadas&) const = default;
};
bool dataLinhaDentroFiltroFinalizadas(const JsonObject& row, const FiltroFinalizadas& filtro);
QList<JsonObject> filtrarCacambasFinalizadas(const QList<JsonObject>& finalizadas,
                                             const FiltroFinalizadas& filtro);
QString tituloCardFinalizada(const JsonObject& row);

}  // namespace vk::cacambas
