/*
 * Turns receivables from the server into what the cash desk's list, cards and details show: search
 * terms, totals, texts, colours and table columns. listRows fixes the overdue mark of each row
 * against the day it is given, and the columns then read that mark for their tint instead of
 * working it out again. The functions keep no mutable state, and status tests ignore letter case.
 */
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vk::caixa_recebimentos {

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const QList<StatusFilter>& statusFilters() {
    static const QList<StatusFilter> filters{
        {QStringLiteral("todas"), QStringLiteral("Todas")},
        {QStringLiteral("pendentes"), QStringLiteral("Pendentes")},
        {QStringLiteral("parciais"), QStringLiteral("Parciais")},
        {QStringLiteral("pagas"), QStringLiteral("Pagas")},
        {QStringLiteral("vencidas"), QStringLiteral("Vencidas")},
    };
    return filters;
}

// At most one field is filled: "123" goes to saleNumber, "12 3" to clientName because of the inner
// space, and blank text leaves both empty.
SearchQuery resolveSearchQuery(const QString& text) {
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    const QString trimmed = text.trimmed();
    SearchQuery q;
    if (trimmed.isEmpty()) return q;
    if (digitsOnly.match(trimmed).hasMatch())
        q.saleNumber = trimmed;
    else
        q.clientName = trimmed;
    return q;
}

ReceivableSummary receivableSummary(const QList<CashReceivable>& rows) {
    ReceivableSummary s;
    for (const CashReceivable& row : rows) {
        if (!row.canReceive) continue;
        ++s.count;
        // A row with a NaN or infinite amount still counts but adds nothing, since one such value
        // would spoil the whole sum.
        if (std::isfinite(row.valorPendente)) s.pendingTotal += row.valorPendente;
    }
    return s;
}

QString summaryCountText(int count) {
    return count == 1 ? QStringLiteral("1 pedido") : QString::number(count) + QStringLiteral(" pedidos");
}

// Only "pendente" and "parcial" can be overdue, so an unknown status gives false, as does an
// unreadable due date. The comparison is strict: a row due today is not overdue yet.
bool isOverdue(const CashReceivable& row, const QDate& today) {
    const QString status = row.status.trimmed().toLower();
    if (status == u"pago" || status == u"cancelado" || status == u"cancelada") return false;
    const std::optional<QDateTime> due = parseApiDateTime(row.dueDate);
    if (!due) return false;
    if (status != u"pendente" && status != u"parcial") return false;
    return due->date() < today;
}

// An unknown status is shown as it came, with its own case and spaces, and not in the trimmed,
// lower-cased form used for comparing.
QString statusLabel(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == u"pago") return QStringLiteral("Pago");
    if (s == u"parcial") return QStringLiteral("Parcial");
    if (s == u"pendente") return QStringLiteral("Pendente");
    return status.isEmpty() ? QStringLiteral("-") : status;
}

// The values are read as alpha, red, green, blue, so the leading FF makes each colour opaque.
QColor statusColor(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == u"pago") return QColor::fromRgba(0xFF388E3C);
    if (s == u"parcial") return QColor::fromRgba(0xFFEF6C00);
    if (s == u"pendente") return QColor::fromRgba(0xFFD32F2F);
    return QColor();
}

QString formatDate(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("-");
    const std::optional<QDateTime> at = parseApiDateTime(text);
    if (!at) return text;
    return at->toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatSaleDateTime(const QString& text) {
    const std::optional<QDateTime> at = parseApiDateTime(text);
    if (!at) return QStringLiteral("-");
    return at->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Truncates toward zero, so 12.9 gives 12 and 0.7 gives 0. NaN and infinity are turned away first,
// because C++ leaves their conversion to an integer undefined.
qint64 paymentIdFromNumber(double value) {
    if (!std::isfinite(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated > static_cast<double>(std::numeric_limits<qint64>::max()) ||
        truncated < static_cast<double>(std::numeric_limits<qint64>::min()))
        return 0;
    return static_cast<qint64>(truncated);
}

qint64 paymentIdFromRow(const CashReceivable& row) {
    return paymentIdFromNumber(row.paymentId);
}

// The bound just picked is always kept and the other one gives way. With 10 May to 20 May, picking
// 25 May as the start also moves the end to 25 May; an unset bound stays unset.
Period withPickedDate(Period period, bool isStart, const QDate& picked) {
    if (isStart) {
        period.start = picked;
        if (period.end && picked > *period.end) period.end = picked;
    } else {
        period.end = picked;
        if (period.start && picked < *period.start) period.start = picked;
    }
    return period;
}

QString periodButtonText(bool isStart, const std::optional<QDate>& date) {
    const QString value = date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
    return (isStart ? QStringLiteral("Inicio: ") : QStringLiteral("Fim: ")) + value;
}

std::vector<ReceivableListRow> listRows(const QList<CashReceivable>& items, const QDate& today) {
    std::vector<ReceivableListRow> out;
    out.reserve(static_cast<std::size_t>(items.size()));
    for (const CashReceivable& row : items) out.push_back(ReceivableListRow{row, isOverdue(row, today)});
    return out;
}

// lightOpacity counts only in the light look; the dark one has a fixed alpha of 0.16. Either
// replaces the opaque alpha of the base colour.
QColor overdueBackground(bool dark, double lightOpacity) {
    QColor c = dark ? QColor::fromRgba(0xFFEF5350) : QColor::fromRgba(0xFFFFEBEE);
    c.setAlphaF(dark ? 0.16 : lightOpacity);
    return c;
}

QColor overdueText(bool dark) {
    return dark ? QColor::fromRgba(0xFFEF9A9A) : QColor::fromRgba(0xFFC62828);
}

// The columns must be pushed in the order of TableColumn, so that each enum value is the index of
// its column; a new column needs both places changed. The callbacks capture dark by value because
// they outlive this call, so a change of look needs a new set of columns.
std::vector<RecordColumn<ReceivableListRow>> tableColumns(bool dark) {
    using C = RecordColumn<ReceivableListRow>;
    std::vector<C> cols;
    cols.reserve(columnCount);
    cols.push_back(C::text(QStringLiteral("N venda"),
                           [](const ReceivableListRow& r) { return r.receivable.saleNumber; }));
    cols.push_back(C::text(QStringLiteral("Cliente"),
                           [](const ReceivableListRow& r) { return r.receivable.clientName; }));
    cols.push_back(C::text(QStringLiteral("Data venda"),
                           [](const ReceivableListRow& r) { return formatDate(r.receivable.saleDate); }));
    C due = C::text(QStringLiteral("Vencimento"),
                    [](const ReceivableListRow& r) { return formatDate(r.receivable.dueDate); });
    due.foreground = [dark](const ReceivableListRow& r) { return r.overdue ? overdueText(dark) : QColor(); };
    // The vector takes a copy, so the foreground has to be set before this push.
    cols.push_back(due);
    cols.push_back(C::money(QStringLiteral("Valor original"),
                            [](const ReceivableListRow& r) { return r.receivable.valorOriginal; }));
    cols.push_back(C::money(QStringLiteral("Valor recebido"),
                            [](const ReceivableListRow& r) { return r.receivable.valorRecebido; }));
    cols.push_back(C::money(QStringLiteral("Valor pendente"),
                            [](const ReceivableListRow& r) { return r.receivable.valorPendente; }));
    C status = C::text(QStringLiteral("Status"),
                       [](const ReceivableListRow& r) { return statusLabel(r.receivable.status); });
    status.foreground = [dark](const ReceivableListRow& r) {
        // An invalid colour is passed on untouched, keeping its meaning of the theme's secondary
        // text.
        QColor c = statusColor(r.receivable.status);
        // The status colours are dark tones; the dark look takes a lighter shade of each.
        if (c.isValid() && dark) c = c.lighter(150);
        return c;
    };
    cols.push_back(status);
    cols.push_back(C::text(QStringLiteral("Recebido em"), [](const ReceivableListRow& r) {
        return formatSaleDateTime(r.receivable.lastPaymentDate);
    }));
    C actions = C::text(QStringLiteral("Acoes"), [](const ReceivableListRow&) { return QString(); });
    actions.searchable = false;
    cols.push_back(actions);
    // Runs after the last push so that the tint reaches every column, the buttons' one included,
    // and an overdue row is coloured across its full width.
    for (C& c : cols)
        c.background = [dark](const ReceivableListRow& r) {
            return r.overdue ? overdueBackground(dark, 0.45) : QColor();
        };
    return cols;
}

bool cardShowsReceivedAt(const CashReceivable& row) {
    // Lower-cased but not trimmed, as the card has always read it.
    const QString status = row.status.toLower();
    if (status != u"pago" && status != u"parcial") return false;
    // The "-" that formatSaleDateTime gives for an absent or unreadable date serves as the test,
    // so changing that mark there would break this check.
    return formatSaleDateTime(row.lastPaymentDate) != u"-";
}

// Matches parts of words in this order, so "Cartão de débito" gives card through "cart"; whatever
// matches nothing, empty text included, gets the bank icon.
MethodIcon iconForMethod(const QString& method) {
    const QString m = method.toLower();
    if (m.contains(u"pix")) return MethodIcon::pix;
    if (m.contains(u"dinheiro")) return MethodIcon::cash;
    if (m.contains(u"cart")) return MethodIcon::card;
    if (m.contains(u"cheque")) return MethodIcon::cheque;
    return MethodIcon::bank;
}

// A date wins over previsto: the mark appears only when dateTime is empty.
std::optional<QString> parteDateLine(const QString& dateTime, bool previsto) {
    if (!dateTime.isEmpty()) {
        const std::optional<QDateTime> at = parseIsoDateTime(dateTime.trimmed());
        // The time is converted to the machine's time zone, unlike formatDate and
        // formatSaleDateTime, which print the parsed value without converting it.
        const QString shown =
            at && at->isValid() ? at->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : dateTime;
        return QStringLiteral("Recebido em: ") + shown;
    }
    if (previsto) return kPrevisto;
    return std::nullopt;
}

// The signature must begin at the very first byte, so empty data or leading blanks give false.
bool looksLikePdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-");
}

}  // namespace vk::caixa_recebimentos
