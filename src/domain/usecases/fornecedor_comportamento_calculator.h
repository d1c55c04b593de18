#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

// What classify decides for one supplier.
struct FornecedorComportamentoClassificacao {
    QString status;
    QString confiabilidade;
    std::optional<double> indiceComportamental;  // none for the two statuses without history
    QString alerta;
    bool operator==(const FornecedorComportamentoClassificacao&) const = default;
};

// A list of rows counted by status.
struct FornecedorComportamentoResumo {
    int normal = 0;
    int atencao = 0;
    int risco = 0;
    int insuficiente = 0;
    int semHistorico = 0;
    int total = 0;
    bool operator==(const FornecedorComportamentoResumo&) const = default;
};

// The server's supplier rhythm rows are hours or days old when they reach the screen: this
// recomputes their time-dependent part (days since the last purchase, the ratio to the usual
// interval, status, confidence, index and alert) at the moment of display. Stateless.
class FornecedorComportamentoCalculator {
  public:
    static FornecedorComportamentoClassificacao classify(qint64 diasSemNegociar,
                                                         std::optional<double> intervaloUsual,
                                                         qint64 comprasAnalisadas);
    // A copy of the row with the recomputed keys written; "now" is the clock's, read once.
    static JsonObject refreshStale(const JsonObject& row);
    static JsonObject refreshStale(const JsonObject& row, const QDateTime& now);
    static QList<JsonObject> refreshLista(const QList<JsonObject>& rows);
    static FornecedorComportamentoResumo resumoOf(const QList<JsonObject>& rows);

    // The lenient readers of the rows (an absent member is an invalid QVariant).
    // A whole number; another number truncated; a text holding a whole number; else 0.
    static qint64 asInt(const QVariant& value);
    // A number; a text with "," read as "."; none for null or what does not read.
    static std::optional<double> asDouble(const QVariant& value);
    // A date-time value; an ISO 8601 date or date-time text (with or without zone); else none.
    static std::optional<QDateTime> parseDate(const QVariant& value);
};

}  // namespace vk
