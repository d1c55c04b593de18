#pragma once

#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "domain/entities/cash_desk.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The "Movimentações" tab: the timeline of the period (entry and exit movements mixed with the
// openings and closings of cash sessions, newest first), the narrow window's movement list,
// the texts of their tiles, and the rules that offer a movement's reversal and note buttons.
// Everything is rebuilt from the screen's state on every redraw; nothing here is stored.
namespace vk::caixa {

enum class TimelineKind { movimento, abertura, fechamento };

struct CaixaTimelineRow {
    TimelineKind kind = TimelineKind::movimento;
    std::optional<QDateTime> dateTime;
    QString title;
    QString subtitle;
    double value = 0.0;
    // The movement row itself, for movements only: the readers and the rules give the same
    // answers for the timeline row as for the movement.
    std::optional<CashMovement> movement;
};

// The colour a timeline tile is drawn in.
enum class TimelineAccent { blue, deepOrange, grey, red, green };

// Movements of an entry or exit type with a readable date-time, and the openings and closings
// of the period's sessions, sorted newest first.
QList<CaixaTimelineRow> buildTimelineRows(const QList<CashMovement>& movements,
                                          const QList<CashSessionHistoryEntry>& periodSessions,
                                          const std::optional<UserAccount>& loggedIn);

// The narrow window's list: the entry and exit movements in the order they were loaded.
QList<CashMovement> narrowMovementRows(const QList<CashMovement>& movements);

// "15/01/2026 10:00 | Operador: Ana", then the details and "Motivo: ..." on lines of their own.
QString buildMovementSubtitle(const CashMovement& row, const std::optional<UserAccount>& loggedIn);

TimelineAccent timelineAccent(const CaixaTimelineRow& row);

// "ESTORNADO" for a reversed movement, "ESTORNO" for a reversal launch, else empty.
QString estornoBadgeText(const CashMovement& row);

// Whether the reversal button is offered: an active entry or exit of the open session that the
// server allows to reverse, not made before the session was opened.
bool canEstornarOpenMovement(const CashMovement& row, const CashSessionStatus& session);
// Whether the note button is offered: the server allows it, or a manual entry or exit.
bool canEditMovementObservacao(const CashMovement& row);

// The message for a refused reversal, by the answer's "error" code.
QString mensagemErroEstornoCaixa(const std::optional<JsonObject>& answer);

}  // namespace vk::caixa
