/*
 * Turns movements and session records into display rows, and decides from a movement's type, flags
 * and time which colour, badge and buttons it gets. buildTimelineRows and narrowMovementRows share
 * the same entry-or-exit filter, but the timeline also drops movements without a readable time. A
 * timeline row carries a copy of its movement, which timelineAccent later reads to spot reversals.
 * The subtitles of both lists take operator, details and reason from the same helpers, so they
 * differ in layout and not in content.
 */
#include "presentation/features/caixa/utils/caixa_timeline.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"

#include <QHash>

#include <algorithm>

namespace vk::caixa {

namespace caixa_timeline_detail {

// An absent and an invalid date-time both read as a dash.
QString dateTimeText(const std::optional<QDateTime>& at) {
    return at && at->isValid() ? fmt::dateTime(*at) : QStringLiteral("-");
}

QString operatorOf(const CashMovement& row, const std::optional<UserAccount>& loggedIn) {
    return resolveMovementOperatorName(row.user, loggedIn);
}

}  // namespace caixa_timeline_detail

QList<CaixaTimelineRow> buildTimelineRows(const QList<CashMovement>& movements,
                                          const QList<CashSessionHistoryEntry>& periodSessions,
                                          const std::optional<UserAccount>& loggedIn) {
    QList<CaixaTimelineRow> rows;
    // Upper bound, since a session adds at most an opening and a closing: 10 movements and 3
    // sessions reserve 16 rows.
    rows.reserve(movements.size() + 2 * periodSessions.size());
    for (const CashMovement& m : movements) {
        const QString type = movementTypeFromRow(m);
        if (!isEntryOrExitMovement(type)) continue;
        std::optional<QDateTime> at = movementDateTimeFromRow(m);
        // The sort below dereferences dateTime without a check, so a row without one must not
        // enter the list.
        if (!at) continue;
        QString subtitle = QStringLiteral("Operador: ") + caixa_timeline_detail::operatorOf(m, loggedIn);
        const QString details = buildMovementDetailsLine(m);
        if (!details.isEmpty()) subtitle += QStringLiteral(" | ") + details;
        const std::optional<QString> reason = movementMotivoEstorno(m);
        if (reason && !reason->isEmpty()) subtitle += QStringLiteral(" | Motivo: ") + *reason;
        CaixaTimelineRow row;
        row.kind = TimelineKind::movimento;
        row.dateTime = std::move(at);
        row.title = formatMovementType(type);
        row.subtitle = std::move(subtitle);
        row.value = movementValueFromRow(m);
        row.movement = m;
        rows.append(std::move(row));
    }
    for (const CashSessionHistoryEntry& s : periodSessions) {
        QString operatorName = s.operatorName.trimmed();
        if (operatorName.isEmpty()) operatorName = QStringLiteral("-");
        // A session number sent as text reads as that number; anything unreadable as 0.
        const QString subtitle = QStringLiteral("Sessão #") + QString::number(wholeNumberOf(s.id)) +
                                 QStringLiteral(" | Operador: ") + operatorName;
        // Opening and closing are parsed independently, so a session whose closing time is not
        // readable still gives its opening row.
        if (std::optional<QDateTime> opened = parseApiDateTime(s.openedAt)) {
            CaixaTimelineRow row;
            row.kind = TimelineKind::abertura;
            row.dateTime = std::move(opened);
            row.title = QStringLiteral("Abertura de caixa");
            row.subtitle = subtitle;
            row.value = s.initialBalance;
            rows.append(std::move(row));
        }
        if (std::optional<QDateTime> closed = parseApiDateTime(s.closedAt)) {
            CaixaTimelineRow row;
            row.kind = TimelineKind::fechamento;
            row.dateTime = std::move(closed);
            row.title = QStringLiteral("Fechamento de caixa");
            row.subtitle = subtitle;
            row.value = s.finalBalance;
            rows.append(std::move(row));
        }
    }
    // The stable sort keeps insertion order for equal times: a movement and an opening both at
    // 10:00 show the movement first, and a session's opening stays ahead of a closing at the same
    // instant.
    std::stable_sort(rows.begin(), rows.end(), [](const CaixaTimelineRow& a, const CaixaTimelineRow& b) {
        return *a.dateTime > *b.dateTime;
    });
    return rows;
}

// There is no time check here, so a movement without a readable time stays in the list and its
// subtitle begins with a dash.
QList<CashMovement> narrowMovementRows(const QList<CashMovement>& movements) {
    QList<CashMovement> rows;
    for (const CashMovement& m : movements)
        if (isEntryOrExitMovement(movementTypeFromRow(m))) rows.append(m);
    return rows;
}

QString buildMovementSubtitle(const CashMovement& row, const std::optional<UserAccount>& loggedIn) {
    QString text = caixa_timeline_detail::dateTimeText(movementDateTimeFromRow(row)) +
                   QStringLiteral(" | Operador: ") + caixa_timeline_detail::operatorOf(row, loggedIn);
    const QString details = buildMovementDetailsLine(row);
    if (!details.isEmpty()) text += QLatin1Char('\n') + details;
    const std::optional<QString> reason = movementMotivoEstorno(row);
    if (reason && !reason->isEmpty()) text += QStringLiteral("\nMotivo: ") + *reason;
    return text;
}

// The order of the tests decides the colour. Session rows are settled by kind because they carry
// no movement, and reversals come before the direction, so a reversed exit is grey and not red.
TimelineAccent timelineAccent(const CaixaTimelineRow& row) {
    if (row.kind == TimelineKind::abertura) return TimelineAccent::blue;
    if (row.kind == TimelineKind::fechamento) return TimelineAccent::deepOrange;
    if (row.movement && (movementIsEstornoLancamento(*row.movement) || movementIsEstornado(*row.movement)))
        return TimelineAccent::grey;
    // Exits are recognised by the title that formatMovementType produced, so a change of its
    // wording changes the colours here. A title with another beginning falls through to green.
    if (row.title.toLower().startsWith(QLatin1String("saida"))) return TimelineAccent::red;
    return TimelineAccent::green;
}

// The reversed flag is tested first, so a row that carries both marks reads "ESTORNADO".
QString estornoBadgeText(const CashMovement& row) {
    if (movementIsEstornado(row)) return QStringLiteral("ESTORNADO");
    if (movementIsEstornoLancamento(row)) return QStringLiteral("ESTORNO");
    return QString();
}

// Any failed condition refuses. The checks go from the movement's own flags to the session and
// then to the type and a positive id, which leaves the times for last.
bool canEstornarOpenMovement(const CashMovement& row, const CashSessionStatus& session) {
    if (movementIsEstornado(row) || movementIsEstornoLancamento(row)) return false;
    if (!row.podeEstornar) return false;
    if (!session.hasOpenSession) return false;
    if (!isEntryOrExitMovement(movementTypeFromRow(row)) || movementIdFromRow(row) <= 0) return false;
    const std::optional<QDateTime> opened = parseApiDateTime(session.openedAt);
    const std::optional<QDateTime> at = movementDateTimeFromRow(row);
    // Times are compared only when both can be read; otherwise the earlier checks are enough. With
    // an opening at 08:00 a movement at 08:00 is accepted and one at 07:59 refused.
    if (opened && at) return !(*at < *opened);
    return true;
}

// The server's permission wins over the type rules. Without it the type must begin with "entrada_"
// or "saida_" and the movement must have no order number.
bool canEditMovementObservacao(const CashMovement& row) {
    if (row.podeEditarObservacao) return true;
    const QString type = normalizeMovementText(movementTypeFromRow(row));
    if (type.startsWith(QLatin1String("estorno_"))) return false;
    if (!type.startsWith(QLatin1String("entrada_")) && !type.startsWith(QLatin1String("saida_")))
        return false;
    return movementOrderNumberFromRow(row).isEmpty();
}

QString mensagemErroEstornoCaixa(const std::optional<JsonObject>& answer) {
    static const QHash<QString, QString> messages{
        {QStringLiteral("ja_estornado"), QStringLiteral("Esta movimentação já foi estornada.")},
        {QStringLiteral("lancamento_de_estorno"),
         QStringLiteral("Não é possível estornar um lançamento de estorno.")},
        {QStringLiteral("caixa_fechado"),
         QStringLiteral("Caixa fechado — estorno não permitido neste momento.")},
        {QStringLiteral("motivo_obrigatorio"), QStringLiteral("Informe o motivo do estorno.")},
        {QStringLiteral("movimentacao_fora_da_sessao_aberta"),
         QStringLiteral("Só é possível estornar movimentações da sessão aberta.")},
        {QStringLiteral("movimentacao_nao_estornavel"),
         QStringLiteral("Este tipo de movimentação não pode ser estornado.")},
    };
    const QString code = answer ? answer->text("error") : QString();
    // An absent answer gives an empty code, which matches no entry, so it gets the same general
    // message as an unknown code.
    return messages.value(code, QStringLiteral("Não foi possível estornar a movimentação."));
}

}  // namespace vk::caixa
