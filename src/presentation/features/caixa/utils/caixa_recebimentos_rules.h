#pragma once

#include "core/models/record_list_model.h"
#include "domain/entities/cash_desk.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace vk::caixa_recebimentos {

// The rules of the cash desk's receivables ("caixa", "recebimentos") list.
//
// The five status filters, in the order of their chips; the key is what the server receives.
struct StatusFilter {
    QString key;
    QString label;
};
const QList<StatusFilter>& statusFilters();
inline const QString kTodas = QStringLiteral("todas");
inline constexpr int kLimit = 500;
// The list area shows the table from this width on, cards below it.
inline constexpr int kTableMinWidth = 980;

// The search box split: digits only is a sale number, anything else a client's name.
struct SearchQuery {
    QString clientName;
    QString saleNumber;
    bool operator==(const SearchQuery&) const = default;
};
SearchQuery resolveSearchQuery(const QString& text);

// What can still be received: the rows the server lets the cashier confirm now, and what
// they still owe.
struct ReceivableSummary {
    int count = 0;
    double pendingTotal = 0.0;
    bool operator==(const ReceivableSummary&) const = default;
};
ReceivableSummary receivableSummary(const QList<CashReceivable>& rows);
// "1 pedido", else the count and " pedidos".
QString summaryCountText(int count);

// A receivable not yet settled whose due day is before today's; cancelled and paid ones never.
bool isOverdue(const CashReceivable& row, const QDate& today);
QString statusLabel(const QString& status);
// An invalid colour stands for the theme's secondary text.
QColor statusColor(const QString& status);
// "dd/MM/yyyy"; blank gives "-", unreadable text is shown as received.
QString formatDate(const QString& text);
// "dd/MM/yyyy HH:mm:ss"; absent, blank or unreadable gives "-".
QString formatSaleDateTime(const QString& text);
// The row's payment id as an integer (a fractional number is truncated); 0 when unusable.
qint64 paymentIdFromRow(const CashReceivable& row);
// The same reading for a lookup's or any number.
qint64 paymentIdFromNumber(double value);

// The period after one bound was picked: the other bound follows when they would cross.
struct Period {
    std::optional<QDate> start;
    std::optional<QDate> end;
    bool operator==(const Period&) const = default;
};
Period withPickedDate(Period period, bool isStart, const QDate& picked);
// "Inicio: dd/MM/yyyy" or "Inicio: -"; "Fim: ..." for the end.
QString periodButtonText(bool isStart, const std::optional<QDate>& date);

// One row of the list with its overdue mark, worked out once per load.
struct ReceivableListRow {
    CashReceivable receivable;
    bool overdue = false;
};
std::vector<ReceivableListRow> listRows(const QList<CashReceivable>& items, const QDate& today);

// The table's columns, in order; the last ("Acoes") holds the buttons its view draws.
enum TableColumn {
    colVenda,
    colCliente,
    colDataVenda,
    colVencimento,
    colOriginal,
    colRecebido,
    colPendente,
    colStatus,
    colRecebidoEm,
    colAcoes,
    columnCount
};
std::vector<RecordColumn<ReceivableListRow>> tableColumns(bool dark);
// An overdue row's tint, light red in the light look and a deep red in the dark one.
QColor overdueBackground(bool dark, double lightOpacity);
QColor overdueText(bool dark);

// Row texts of a card that the table shows differently.
bool cardShowsReceivedAt(const CashReceivable& row);

// ---- Details -------------------------------------------------------------------------------

enum class MethodIcon { pix, cash, card, cheque, bank };
MethodIcon iconForMethod(const QString& method);
// "Recebido em: dd/MM/yyyy HH:mm" (the text as received when it is not an ISO date-time), the
// "Previsto" mark, or nothing.
std::optional<QString> parteDateLine(const QString& dateTime, bool previsto);
inline const QString kPrevisto = QStringLiteral("Previsto (aguardando confirmacao no caixa)");
// Whether bytes claimed to be a PDF really start like one.
bool looksLikePdf(const QByteArray& bytes);

}  // namespace vk::caixa_recebimentos
