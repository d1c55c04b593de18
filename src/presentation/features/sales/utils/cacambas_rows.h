#pragma once

// Readers of the skip screen's server rows (skips, addresses, active allocations, history).
// The rows are kept as the server sent them; every reader converts at the point of use, so a
// value may arrive as a number or as a text.
#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk::cacambas {

// Pin colours are 32-bit ARGB values.
using Cor = quint32;
inline constexpr Cor kCorPadrao = 0xFFFF6D00u;
// The ten pin colours the skip dialogs and the colour chooser offer, the default first.
const QList<Cor>& paletaCores();

// The register shows at most this many skips (the title still counts them all).
inline constexpr int kMaxCacambasListadas = 220;
// The client read of a reload.
inline constexpr int kLimiteClientes = 600;

// "" for a missing value, else its text trimmed.
QString toText(const QVariant& value);
// The tare as the edit form's field starts with it: toText, a real with the decimal comma
// ("450,125"), so that the field reads back as the same number and not as thousands.
QString taraParaCampo(const QVariant& value);
// Never negative: a whole number above 0 as it is, a real rounded, a text read as an integer
// or through the server's number reading (json::readNumberText) as a rounded real; 0 for anything else.
qint64 toInt(const QVariant& value);
// The trimmed text read with a point as decimal separator; nothing when it does not read.
std::optional<double> toDouble(const QVariant& value);
// The first key whose toInt is above 0; 0 when none is.
qint64 firstPositiveInt(const JsonObject& row, std::initializer_list<const char*> keys);
qint64 idAlocacaoDaLinha(const JsonObject& row);
// The skip id a row stands for ("cacamba_id", else "id").
qint64 idCacambaDaLinha(const JsonObject& row);
Cor corMarcadorDaLinha(const JsonObject& row, const QMap<qint64, Cor>& cores);

// ISO 8601 (a blank may stand for the "T"), else "dd/MM/yyyy" with an optional "HH:mm".
std::optional<QDateTime> parseDateFlexible(const QString& text);
std::optional<QDateTime> parseDateTimeAny(const QVariant& value);
// "05/03/2025 09:07"; "-" when empty; an unreadable text comes back trimmed.
QString formatDateTime(const QVariant& value);
// "05/03 09:07"; "-" when empty or unreadable.
QString formatDateTimeCurto(const QVariant& value);

bool ehAlocacaoFinalizada(const JsonObject& row);
QList<JsonObject> cacambasFinalizadas(const QList<JsonObject>& historico);

// A skip's status in lower case, "disponivel" when empty.
QString statusDaCacamba(const JsonObject& row);
// A skip out at a customer keeps its status until the allocation ends; a status typed as
// "alocada" by hand locks nothing.
bool cacambaTravada(const JsonObject& row);

}  // namespace vk::cacambas
