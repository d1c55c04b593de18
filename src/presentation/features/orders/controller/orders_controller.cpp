/*
 * Reads orders from the data source, turns loosely typed rows into OrderSummary values and keeps
 * the paged list, its totals and its narrowing. load() starts a new list: it takes a ticket,
 * resets the cursor, fetches the first page and, for a sale or purchase filter, spawns a prefetch
 * that appends further pages. fetchPage() is the shared step that moves the cursor (m_lastId,
 * m_lastTs, m_hasMore), and it discards answers whose ticket is no longer the latest. Range and
 * item reads for exports go their own way and leave the list and cursor alone.
 */
#include "presentation/features/orders/controller/orders_controller.h"
#include "core/async/owned_task.h"

#include "core/http/http_types.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/orders_page_parser.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller_support.h"
#include "presentation/features/orders/utils/orders_export_rules.h"
#include "utils/named_few.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vk {

using orders_detail::isAbsent;
using orders_detail::logFailure;

namespace orders_controller_detail {

// Epoch numbers up to this size, in either direction, count as seconds; larger ones count as
// milliseconds.
constexpr qint64 kSecondsLimit = 1'000'000'000'000LL;
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000LL;
// Ceiling for loadAllOrdersInRange(). It is tested between pages, so the result can end slightly
// above it.
constexpr int kRangeMaxRows = 5000;

using variant_kind::isNumber;

using variant_kind::isInteger;

// The rows are read either from a map or in place from the decoded page; both answer value().
// A page row answers the keys written here with one bit test when it does not hold them.
QVariant valueOf(const QVariantMap& row, const OrdersRowKey& key) {
    return row.value(key.latin1());
}

QVariant valueOf(const OrdersPageRow& row, const OrdersRowKey& key) {
    return row.value(key);
}

template <class Row>
QVariant valueOf(const Row& row, const QString& key) {
    return row.value(key);
}

// Whether the row may hold key: a map is asked; a page row rules most spellings out by its key bits.
bool mayHold(const QVariantMap&, const OrdersRowKey&) {
    return true;
}

bool mayHold(const OrdersPageRow& row, const OrdersRowKey& key) {
    return row.mayHold(key);
}

template <class Row>
bool mayHold(const Row&, const QString&) {
    return true;
}

// The order of the keys is their precedence. A key whose value is absent is passed over, so a null
// under the first spelling still lets the second one answer.
template <class Row>
std::optional<QVariant> firstPresent(const Row& row, std::initializer_list<OrdersRowKey> keys) {
    for (const OrdersRowKey& key : keys) {
        if (!mayHold(row, key)) continue;
        QVariant v = valueOf(row, key);
        if (!isAbsent(v)) return v;
    }
    return std::nullopt;
}

// The same for a page row, which hands over its own texts without a QVariant between.
QString textOf(const OrdersPageRow& row, std::initializer_list<OrdersRowKey> keys) {
    for (const OrdersRowKey& key : keys) {
        if (!row.mayHold(key)) continue;
        // A text handed over here ends the search whatever it holds; later keys are asked only
        // when the pointer is null and the value is absent.
        if (const QString* own = row.ownText(key)) return *own;
        const QVariant v = row.value(key);
        if (!isAbsent(v)) return v.toString();
    }
    return {};
}

template <class Row>
QString textOf(const Row& row, std::initializer_list<OrdersRowKey> keys) {
    const auto v = firstPresent(row, keys);
    return v ? v->toString() : QString();
}

// Blank text becomes no value; other text is returned untrimmed.
std::optional<QString> nonBlank(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// An integer under the camel-case key is taken directly. Otherwise the first present value is read
// as text, so "42" and " 42 " give 42, while "42.5" or "abc" give no id.
template <class Row>
std::optional<qint64> idOf(const Row& row, const OrdersRowKey& camel, const OrdersRowKey& snake) {
    const QVariant camelValue = mayHold(row, camel) ? valueOf(row, camel) : QVariant();
    if (!isAbsent(camelValue) && isInteger(camelValue)) return camelValue.toLongLong();
    const auto v = firstPresent(row, {camel, snake});
    if (!v) return std::nullopt;
    bool ok = false;
    const qint64 n = v->toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// 1700000000 is within the seconds limit and is multiplied by 1000; 1700000000000 is above it and
// is taken as milliseconds, so both give the same instant. A value at the seconds limit becomes
// 10^15 ms, which still fits well inside qint64 and kMaxEpochMs.
std::optional<QDateTime> fromEpoch(qint64 n) {
    const bool seconds = n >= -kSecondsLimit && n <= kSecondsLimit;
    if (seconds) return QDateTime::fromMSecsSinceEpoch(n * 1000, Qt::LocalTime);
    if (n > kMaxEpochMs || n < -kMaxEpochMs) return std::nullopt;  // no date-time that far out
    return QDateTime::fromMSecsSinceEpoch(n, Qt::LocalTime);
}

// Converts to the same instant in local time, so times from different readers can be compared and
// shown alike; an invalid date-time becomes none.
std::optional<QDateTime> localOf(std::optional<QDateTime> dt) {
    if (!dt || !dt->isValid()) return std::nullopt;
    if (dt->timeSpec() == Qt::LocalTime) return dt;
    return dt->toLocalTime();
}

// Prefers a full name. Only the first present full-name key is considered, and if it is blank the
// name is built from its parts: "Ana" and "Lima" give "Ana Lima", and a single part comes out
// without a stray space.
template <class Row>
QString nameOfOperator(const Row& row) {
    if (const auto full =
            firstPresent(row, {"nome_completo", "nomeCompleto", "full_name", "display_name",
                               "operatorFullName", "operator_full_name", "operador_nome_completo"})) {
        const QString text = full->toString().trimmed();
        if (!text.isEmpty()) return text;
    }
    const QString first =
        textOf(row, {"nome", "name", "usuario_nome", "operator_name", "operador_nome"}).trimmed();
    const QString last = textOf(row, {"sobrenome", "last_name", "usuario_sobrenome", "operator_last_name",
                                      "operador_sobrenome"})
                             .trimmed();
    QStringList parts;
    if (!first.isEmpty()) parts << first;
    if (!last.isEmpty()) parts << last;
    return parts.join(QLatin1Char(' ')).trimmed();
}

// The "all" filter lets through rows of unknown type too, which neither of the other two would
// accept.
bool ofKind(const OrderSummary& row, OrdersTransactionFilter filter) {
    if (filter == OrdersTransactionFilter::sale) return OrdersController::isSale(row.transactionType);
    if (filter == OrdersTransactionFilter::purchase) return OrdersController::isPurchase(row.transactionType);
    return true;
}

int countOfKind(const QList<OrderSummary>& rows, OrdersTransactionFilter filter) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                          [filter](const OrderSummary& r) { return ofKind(r, filter); }));
}

// No value means the total was missing or unreadable, which lets applyTotals() leave the figure
// already shown in place.
std::optional<double> readTotal(const QVariantMap& meta, const OrdersRowKey& camel,
                                const OrdersRowKey& snake) {
    const auto v = firstPresent(meta, {camel, snake});
    if (!v) return std::nullopt;
    return json::readNumberVariant(*v);
}

}  // namespace orders_controller_detail

// ---- readers ---------------------------------------------------------------------------------

std::optional<QDateTime> OrdersController::parseDateTime(const QVariant& value) {
    // The attempts run from the most certain to the loosest: a ready date-time, a number as epoch,
    // digits as epoch, a date and time with seconds, general ISO text, then fixed formats. A text
    // that none of them can read gives none, not an error.
    if (isAbsent(value)) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (orders_controller_detail::isNumber(value)) {
        const double d = value.toDouble();
        // Casting a double outside the qint64 range is undefined in C++, so NaN, infinity and
        // magnitudes above 9.2e18, just under the qint64 maximum, are refused first.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
        return orders_controller_detail::fromEpoch(orders_controller_detail::isInteger(value)
                                                       ? value.toLongLong()
                                                       : static_cast<qint64>(std::trunc(d)));
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Digits with an optional sign are an epoch: the text "1700000000" gives the same instant as
    // the number. One too long for qint64 gives none.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok) return std::nullopt;
        return orders_controller_detail::fromEpoch(n);
    }
    // The server writes its own clock with a "Z": the reading is kept as local wall-clock time,
    // as the shared API date reader does.
    static const QRegularExpression sql(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2}:\\d{2})(?:[.,](\\d+))?(?: ?Z)?"));
    if (const auto m = sql.match(text); m.hasMatch()) {
        // Rebuilt without a zone, so the clock reading is kept and not shifted. The fraction is
        // padded and cut to milliseconds: "5" becomes "5000" and then "500", while "123456"
        // becomes "123".
        QString rebuilt = m.captured(1) + QLatin1Char('T') + m.captured(2);
        if (!m.captured(3).isEmpty())
            rebuilt += QLatin1Char('.') + QString(m.captured(3) + QStringLiteral("000")).left(3);
        if (auto dt = orders_controller_detail::localOf(parseIsoDateTime(rebuilt))) return dt;
    }
    // Reached by texts without that date-and-seconds shape, and by those that have it but did not
    // make a valid date.
    if (auto dt = orders_controller_detail::localOf(parseIsoDateTime(text))) return dt;
    static const QStringList lenient{
        QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-dd"),          QStringLiteral("dd/MM/yyyy HH:mm:ss"),
        QStringLiteral("dd/MM/yyyy HH:mm"),    QStringLiteral("dd/MM/yyyy"),
    };
    // Slashed dates are read day first, so "03/04/2024" is 3 April. A format without a time gives
    // midnight, and one without seconds gives second zero.
    for (const QString& format : lenient) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid()) return QDateTime(dt.date(), dt.time(), Qt::LocalTime);
    }
    return std::nullopt;
}

namespace orders_controller_detail {

// The first key with a readable answer decides. Text that is neither a yes nor a no is passed
// over: "maybe" under alreadyPaid with 1 under financeiro_imutavel gives true. No value means that
// no key gave an answer, which is different from false.
template <class Row>
std::optional<bool> financialBoolOf(const Row& row) {
    for (const OrdersRowKey& key : {OrdersRowKey("alreadyPaid"), OrdersRowKey("financeiro_imutavel"),
                                    OrdersRowKey("financeiroImutavel")}) {
        if (!mayHold(row, key)) continue;
        const QVariant v = valueOf(row, key);
        if (isAbsent(v)) continue;
        if (v.typeId() == QMetaType::Bool) return v.toBool();
        if (isNumber(v)) return v.toDouble() != 0.0;
        const QString text = v.toString().trimmed().toLower();
        if (text == u"true" || text == u"1" || text == u"sim" || text == u"yes") return true;
        if (text == u"false" || text == u"0" || text == u"nao" || text == u"não" || text == u"no")
            return false;
    }
    return std::nullopt;
}

// Unlike textOf(), a blank value does not end the search here, and the result is trimmed. Keys is
// a template parameter so that both a QStringList and a list of OrdersRowKey can be walked.
template <class Row, class Keys>
std::optional<QString> financialStringOf(const Row& row, const Keys& keys) {
    for (const auto& key : keys) {
        if (!mayHold(row, key)) continue;
        const QVariant v = valueOf(row, key);
        if (isAbsent(v)) continue;
        const QString text = v.toString().trimmed();
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

}  // namespace orders_controller_detail

std::optional<bool> OrdersController::financialBool(const QVariantMap& row) {
    return orders_controller_detail::financialBoolOf(row);
}

std::optional<QString> OrdersController::financialString(const QVariantMap& row, const QStringList& keys) {
    return orders_controller_detail::financialStringOf(row, keys);
}

// Matches parts of words, so "compra" and "Entrada" both count. A lone "c" is enough only in codes
// of up to three characters: "C" is a purchase, while "client" is not, although it contains the
// letter.
bool OrdersController::isPurchase(const std::optional<QString>& type) {
    if (!type || type->trimmed().isEmpty()) return false;
    const QString t = type->toLower();
    return t.contains(u"purchase") || t.contains(u"comp") || t.contains(u"entrada") ||
           (t.size() <= 3 && t.contains(u'c'));
}

// Built like isPurchase(), with "v" as the short code. The two tests are independent: a short code
// such as "cv" passes both, and where purchase is asked first it is treated as a purchase.
bool OrdersController::isSale(const std::optional<QString>& type) {
    if (!type || type->trimmed().isEmpty()) return false;
    const QString t = type->toLower();
    return t.contains(u"sale") || t.contains(u"vend") || t.contains(u"saida") ||
           (t.size() <= 3 && t.contains(u'v'));
}

namespace orders_controller_detail {

// The row's time: a page row hands over the instant its reader already worked out.
std::optional<QDateTime> timestampOf(const QVariantMap& row) {
    return OrdersController::parseDateTime(row.value(QStringLiteral("timestamp")));
}

std::optional<QDateTime> timestampOf(const OrdersPageRow& row) {
    // Parsing the raw value is the fallback for rows whose reader worked out no instant.
    if (row.when()) return row.when();
    return OrdersController::parseDateTime(row.value(QLatin1String("timestamp")));
}

// One body serves both row types, so a map and a page row with the same values give the same
// summary. Missing fields stay empty or unset and do not reject the row.
template <class Row>
OrderSummary orderRowOf(const Row& row) {
    OrderSummary s;
    s.orderNumber = textOf(row, {"orderNumber", "numero_pedido"});
    s.clientName = textOf(row, {"clientName", "nome_cliente"});
    s.transactionType = nonBlank(textOf(row, {"transactionType", "type", "tipo"}));
    s.usuario = nonBlank(textOf(row, {"usuario", "user"}));
    s.operadorNome = nonBlank(nameOfOperator(row));
    if (const auto total = firstPresent(row, {"total"})) {
        // An unreadable total counts as 0.0; the row is kept.
        s.total = json::readNumberVariant(*total).value_or(0.0);
    }
    // One unreadable or out-of-range time leaves this row undated; the page still loads.
    s.timestamp = timestampOf(row);
    s.clienteId = idOf(row, "clienteId", "cliente_id");
    s.pagamentoId = idOf(row, "pagamentoId", "pagamento_id");
    using Keys = std::initializer_list<OrdersRowKey>;
    // The list type is written out because a bare braced list cannot be deduced for the Keys
    // template parameter.
    s.authenticationCode =
        financialStringOf(row, Keys{"authenticationCode", "authCode", "codigo_autenticacao"});
    s.paymentStatus = financialStringOf(row, Keys{"paymentStatus", "statusPagamento", "status_pagamento"});
    s.alreadyPaid = financialBoolOf(row);
    return s;
}

}  // namespace orders_controller_detail

OrderSummary OrdersController::parseOrderRow(const QVariantMap& row) {
    return orders_controller_detail::orderRowOf(row);
}

OrderSummary OrdersController::parseOrderRow(const OrdersPageRow& row) {
    return orders_controller_detail::orderRowOf(row);
}

// ---- construction and reload -----------------------------------------------------------------

OrdersController::OrdersController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<OrdersState>(OrdersState{}, parent), m_dataSource(dataSource) {}

OrdersController::~OrdersController() {
    if (m_pageCancelToken) m_pageCancelToken->cancel(QStringLiteral("controller closed"));
    if (m_prefetchCancelToken) m_prefetchCancelToken->cancel(QStringLiteral("controller closed"));
}

// Starts the list over and shows its first page. The orders already on screen stay until the new
// page has been read, and they also stay when the read fails. The prefetch is spawned, not
// awaited, so loading ends with the first page.
OwnedTask<void> OrdersController::load() {
    const RequestTicket::Number reload = m_reloads.next();
    // Remembered for loadPage(), which takes no ticket of its own: its pages belong to the list of
    // the reload in force.
    m_currentReload = reload;
    update([](OrdersState& s) {
        s.loading = true;
        s.isLoadingPage = false;
        s.listLoad.begin();
    });
    const qint64 started = Clock::instance().monotonicMs();
    // Must happen before fetchPage(), which sends the cursor with its query; with the old values
    // the first page would begin where the previous list ended.
    m_lastId.reset();
    m_lastTs.reset();
    m_hasMore = true;
    m_pageLoading = false;
    // Nothing asked for before this reload may land in its list: both running requests stop.
    if (m_pageCancelToken) {
        m_pageCancelToken->cancel(QStringLiteral("reload requested"));
        m_pageCancelToken.reset();
    }
    if (m_prefetchCancelToken) {
        m_prefetchCancelToken->cancel(QStringLiteral("reload requested"));
        m_prefetchCancelToken.reset();
    }
    m_pageSize = std::clamp(kFirstPageSize, 10, 50);
    try {
        const auto page = co_await fetchPage({}, true, std::nullopt, reload);
        if (!m_reloads.isLatest(reload)) co_return;  // a newer reload owns the list now
        const qint64 elapsed = Clock::instance().monotonicMs() - started;
        m_lastPageLoadMs = elapsed;
        // fetchPage() turns a failure into an empty list, so this flag is what tells "could not be
        // read" from "no orders".
        if (m_lastPageUnread) {
            // The orders shown before stay; the list says the server could not be asked.
            update([](OrdersState& s) { s.listLoad.fail(loadFailedMessage(QStringLiteral("os pedidos"))); });
            if (m_reloads.isLatest(reload)) setState(state().copyWith({.loading = false}));
            co_return;
        }
        const QList<OrderSummary> rows = page.value_or(QList<OrderSummary>{});
        update([&rows](OrdersState& s) { s.listLoad.succeed(rows.isEmpty()); });
        setState(state().copyWith({.lastPageLoadMs = elapsed,
                                   .hasMore = m_hasMore,
                                   .orders = rows,
                                   .editingOrders = QSet<QString>{}}));
        const OrdersTransactionFilter kind = state().transactionFilter;
        if (kind != OrdersTransactionFilter::all) {
            // The token is shared between the prefetch and the member, so the next reload or the
            // destructor can stop it while it runs.
            auto token = std::make_shared<http::CancelToken>();
            m_prefetchCancelToken = token;
            spawn(this, runKindPrefetch(rows, kind, token, reload));
        }
    } catch (...) {
        logFailure(QStringLiteral("OrdersController: erro ao carregar pedidos: "), std::current_exception());
        if (!m_reloads.isLatest(reload)) co_return;
        update([](OrdersState& s) { s.listLoad.fail(loadFailedMessage(QStringLiteral("os pedidos"))); });
    }
    // Publishing state runs listeners, and one of them may have started a newer reload by now. Its
    // loading flag must not be cleared from here, hence the repeated check.
    if (m_reloads.isLatest(reload)) setState(state().copyWith({.loading = false}));
}

// Hands the rows back without adding them to the list, though the cursor has already moved past
// them. An overtaken request and a failed one both come back as an empty list.
OwnedTask<QList<OrderSummary>> OrdersController::loadPage(std::shared_ptr<http::CancelToken> cancelToken,
                                                          bool includeTotals,
                                                          std::optional<int> limitOverride) {
    const auto rows =
        co_await fetchPage(std::move(cancelToken), includeTotals, limitOverride, m_currentReload);
    co_return rows.value_or(QList<OrderSummary>{});
}

// Fetches the page after the cursor and then moves the cursor on. None means a newer reload has
// taken over; a failed read gives an empty list with m_lastPageUnread set. Since the cursor is
// shared, pages have to be fetched one after another.
OwnedTask<std::optional<QList<OrderSummary>>> OrdersController::fetchPage(
    std::shared_ptr<http::CancelToken> cancelToken, bool includeTotals, std::optional<int> limitOverride,
    RequestTicket::Number reload) {
    const OrdersState& s = state();
    const int limit = limitOverride.value_or(m_pageSize);
    OrdersPageQuery query;
    query.lastId = m_lastId;
    query.lastTs = m_lastTs;
    const QString text = s.query.trimmed();
    if (!text.isEmpty()) query.q = text;
    if (s.transactionFilter == OrdersTransactionFilter::purchase) query.status = QStringLiteral("purchase");
    if (s.transactionFilter == OrdersTransactionFilter::sale) query.status = QStringLiteral("sale");
    query.includeTotals = includeTotals;
    query.cancelToken = cancelToken;
    // Copied before the wait, together with the other query values, because the state can change
    // while the request runs.
    const auto start = s.startDateRange;
    const auto end = s.endDateRange;
    try {
        auto fetching = m_dataSource.fetchRecentOrdersRowPage(start, end, limit, query);
        OrdersRowPage page = co_await std::move(fetching);
        // Nothing shared is touched before this check: a late page would otherwise move the
        // cursor, the flags and the totals of the list that replaced it.
        if (!m_reloads.isLatest(reload)) co_return std::nullopt;
        m_lastPageUnread = page.unread;
        QList<OrderSummary> rows;
        rows.reserve(page.rows.size());
        for (const OrdersPageRow& row : page.rows) rows.append(parseOrderRow(row));
        const QVariantMap& meta = page.meta;
        if (includeTotals) {
            // Totals are an extra: if applying them throws, the page's rows are still delivered.
            try {
                applyTotals(meta);
            } catch (...) {
            }
        }
        // The server's answer counts only when it is a real boolean. Otherwise a full page is
        // taken as a sign of more: with a limit of 50, 50 rows mean go on and 49 mean the end.
        const auto more = orders_controller_detail::firstPresent(meta, {"has_more", "hasMore"});
        if (more && more->typeId() == QMetaType::Bool)
            m_hasMore = more->toBool();
        else
            m_hasMore = rows.size() >= std::clamp(limit, 1, 1000);
        update([this](OrdersState& st) { st.hasMore = m_hasMore; });

        // The server's own cursor wins over the last row's number. An empty page without one
        // leaves the cursor where it was.
        const QString metaId = orders_controller_detail::textOf(meta, {"last_id", "lastId"});
        if (!metaId.isEmpty())
            m_lastId = metaId;
        else if (!rows.isEmpty())
            m_lastId = rows.last().orderNumber;
        const QString metaTs = orders_controller_detail::textOf(meta, {"last_ts", "lastTs"});
        std::optional<QDateTime> ts =
            metaTs.isEmpty() ? std::nullopt
                             : orders_controller_detail::localOf(parseIsoDateTime(metaTs.trimmed()));
        if (ts)
            m_lastTs = ts;
        else if (!rows.isEmpty())
            m_lastTs = rows.last().timestamp;
        co_return rows;
    } catch (...) {
        // A failure stops further paging, but only for the list in force; an overtaken request
        // must not mark the newer list as unread or finished.
        if (m_reloads.isLatest(reload)) {
            m_hasMore = false;
            m_lastPageUnread = true;
        }
        co_return QList<OrderSummary>{};
    }
}

// Works on a copy and publishes it once. A figure that is missing or unreadable in meta keeps its
// previous value, so a partial answer does not reset totals to zero.
void OrdersController::applyTotals(const QVariantMap& meta) {
    OrdersState next = state();
    if (orders_controller_detail::firstPresent(meta, {"total", "totalCount", "total_count"})) {
        if (const auto total = orders_controller_detail::firstPresent(meta, {"total"})) {
            if (orders_controller_detail::isInteger(*total)) {
                next.totalCount = total->toLongLong();
            } else {
                bool ok = false;
                // A count sent as text is accepted when it is a whole number, such as "120";
                // anything else leaves the old count.
                const qint64 n = total->toString().trimmed().toLongLong(&ok);
                if (ok) next.totalCount = n;
            }
        }
    }
    if (auto v = orders_controller_detail::readTotal(meta, "totalValor", "total_valor")) next.totalValor = *v;
    if (auto v = orders_controller_detail::readTotal(meta, "totalSales", "total_sales")) next.totalSales = *v;
    if (auto v = orders_controller_detail::readTotal(meta, "totalPurchases", "total_purchases"))
        next.totalPurchases = *v;
    if (auto v = orders_controller_detail::readTotal(meta, "totalQuantidade", "total_quantidade"))
        next.totalQuantity = *v;
    setState(std::move(next));
}

// Tops up the list until enough rows of the chosen kind are in it: 20 sales within 10 more pages,
// or 10 purchases within 5. With 12 sales on the first page and 5 on the next the count is 17, so
// another page is fetched. It stops early on an empty page, when the server has no more, or when
// it is cancelled.
OwnedTask<void> OrdersController::runKindPrefetch(QList<OrderSummary> firstPage,
                                                  OrdersTransactionFilter filter,
                                                  std::shared_ptr<http::CancelToken> token,
                                                  RequestTicket::Number reload) {
    const bool sale = filter == OrdersTransactionFilter::sale;
    const int limit = sale ? std::clamp(m_pageSize, 8, 15) : m_pageSize;
    const int maxPages = sale ? 10 : 5;
    const int target = sale ? 20 : 10;
    int count = orders_controller_detail::countOfKind(firstPage, filter);
    int pages = 0;
    try {
        while (!token->isCancelled() && pages < maxPages && count < target && m_hasMore) {
            const auto rows = co_await fetchPage(token, false, limit, reload);
            if (!rows || rows->isEmpty()) break;
            // Both can change during the wait, so they are asked again before rows are added to
            // what may be another reload's list.
            if (token->isCancelled() || !m_reloads.isLatest(reload)) break;
            appendOrders(*rows);
            count += orders_controller_detail::countOfKind(*rows, filter);
            ++pages;
        }
    } catch (...) {
    }
    token->cancel(QStringLiteral("prefetch complete"));
    // A newer reload may already have stored its own token here; only this run's token may be
    // dropped.
    if (m_prefetchCancelToken == token) m_prefetchCancelToken.reset();
}

// A blank or missing number forgets the whole cache; otherwise just that order is removed.
void OrdersController::invalidateOrderPaidCache(const std::optional<QString>& orderNumber) {
    const QString number = orderNumber.value_or(QString()).trimmed();
    if (number.isEmpty())
        m_paidCache.clear();
    else
        m_paidCache.remove(number);
}

// ---- filtering and period loads --------------------------------------------------------------

QList<OrderSummary> OrdersController::filtered() const {
    return filterOrders(state(), Clock::instance().now());
}

QList<OrderSummary> OrdersController::filterOrders(const OrdersState& s, const QDateTime& now) {
    return filterOrders(s, now, 0);
}

namespace orders_controller_detail {

// The narrowing worked out once and asked of row after row.
class Narrowing {
  public:
    Narrowing(const OrdersState& s, const QDateTime& now) : m_filter(s.filter), m_kind(s.transactionFilter) {
        // The query is cut at any run of white space and lowercased, so "  Ana   123 " becomes
        // "ana" and "123". A blank query gives no words and does not narrow.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        m_words = s.query.trimmed().toLower().split(blanks, Qt::SkipEmptyParts);
        const QDate today = now.date();
        switch (s.filter) {
            case OrdersFilter::all:
                break;
            case OrdersFilter::today:
                // Ranges are half-open: the start belongs to the range and the end does not. On 10
                // March the end is midnight of 11 March, so an order at that exact instant is left
                // out.
                m_from = QDateTime(today, QTime(0, 0));
                m_to = m_from->addSecs(86400);
                break;
            case OrdersFilter::month: {
                // Ending at the first of the next month avoids month lengths, and addMonths()
                // carries December over into January of the following year.
                const QDate first(today.year(), today.month(), 1);
                m_from = QDateTime(first, QTime(0, 0));
                m_to = QDateTime(first.addMonths(1), QTime(0, 0));
                break;
            }
            case OrdersFilter::customRange:
                // Only the dates count, so both end days are included whole: 1 to 3 March runs up
                // to midnight of 4 March, whatever times were set. If either end is missing, the
                // range is open from 1970 onwards.
                if (s.startDateRange && s.endDateRange) {
                    m_from = QDateTime(s.startDateRange->date(), QTime(0, 0));
                    m_to = QDateTime(s.endDateRange->date(), QTime(0, 0)).addSecs(86400);
                } else {
                    m_from = QDateTime(QDate(1970, 1, 1), QTime(0, 0));
                }
                break;
        }
    }

    bool passes(const OrderSummary& row) const {
        // Each kind answers to several search words, so typing "compra" finds a purchase whose
        // stored type is just "C". Parts of words match as well.
        static const QString purchaseWords = QStringLiteral("entrada compra purchase fornecedor");
        static const QString saleWords = QStringLiteral("saida venda sale cliente");
        if (!m_words.isEmpty()) {
            const QString client = row.clientName.toLower();
            const QString number = row.orderNumber.toLower();
            const QString kind = OrdersController::isPurchase(row.transactionType) ? purchaseWords
                                 : OrdersController::isSale(row.transactionType)
                                     ? saleWords
                                     : row.transactionType.value_or(QString()).toLower();
            // One matching word is enough: "ana 123" finds Ana's orders and also orders whose
            // number contains 123.
            const bool hit = std::any_of(m_words.begin(), m_words.end(), [&](const QString& w) {
                return client.contains(w) || number.contains(w) || kind.contains(w);
            });
            if (!hit) return false;
        }
        // A row without a time cannot be placed in a period, so it shows only under the "all"
        // filter.
        if (m_filter != OrdersFilter::all) {
            if (!row.timestamp) return false;
            if (m_from && *row.timestamp < *m_from) return false;
            if (m_to && !(*row.timestamp < *m_to)) return false;
        }
        return ofKind(row, m_kind);
    }

  private:
    OrdersFilter m_filter;
    OrdersTransactionFilter m_kind;
    QStringList m_words;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
};

}  // namespace orders_controller_detail

// Starting at from lets a caller narrow just the rows appended since it last looked. A negative
// start counts as 0, and one past the end gives an empty list.
QList<OrderSummary> OrdersController::filterOrders(const OrdersState& s, const QDateTime& now,
                                                   qsizetype from) {
    const orders_controller_detail::Narrowing narrowing(s, now);
    QList<OrderSummary> out;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < s.orders.size(); ++i) {
        const OrderSummary& row = s.orders.at(i);
        if (narrowing.passes(row)) out.append(row);
    }
    return out;
}

// Keeps a running count, so growth costs only the new rows: with 50 rows counted and 30 passing,
// 20 appended rows of which 5 pass are tested alone and give 35.
qsizetype OrdersController::filteredCount() const {
    const OrdersState& s = state();
    const QDateTime now = Clock::instance().now();
    const OrdersNarrowing narrowing = OrdersNarrowing::of(s, now);
    // The tally can be continued only if the list was not replaced, the narrowing is equal and the
    // list has not become shorter than the part already counted. Otherwise counting restarts at
    // row 0.
    const bool grownOnly = m_filteredTally && m_filteredTally->serial == m_listSerial &&
                           m_filteredTally->narrowing == narrowing &&
                           m_filteredTally->rows <= s.orders.size();
    if (!grownOnly) m_filteredTally = FilteredTally{m_listSerial, 0, narrowing, 0};
    FilteredTally& tally = *m_filteredTally;
    const orders_controller_detail::Narrowing rule(s, now);
    for (qsizetype i = tally.rows; i < s.orders.size(); ++i)
        if (rule.passes(s.orders.at(i))) ++tally.count;
    tally.rows = s.orders.size();
    return tally.count;
}

bool OrdersController::setState(OrdersState next) {
    const QList<OrderSummary>& now = state().orders;
    // Comparing the data pointer and size is cheap, and an untouched list keeps both because Qt
    // shares its buffer between copies. A new serial makes filteredCount() start again;
    // appendOrders() writes to the live list without passing here, so its growth keeps the tally
    // usable.
    if (next.orders.constData() != now.constData() || next.orders.size() != now.size()) ++m_listSerial;
    return StateController<OrdersState>::setState(std::move(next));
}

void OrdersController::appendOrders(const QList<OrderSummary>& rows, std::optional<qint64> elapsed) {
    // No rows still means news: the list may have reached its end, so hasMore is published.
    if (rows.isEmpty()) {
        setState(state().copyWith({.lastPageLoadMs = elapsed, .hasMore = m_hasMore}));
        return;
    }
    // The list grows where it lives: a changed copy of the state would share the list, and the
    // append would then copy every row before it, so each page would cost the whole list. The
    // state is this controller's own value (never a const object); the change is real (rows were
    // added), so it is announced without a comparison.
    OrdersState& live = const_cast<OrdersState&>(state());
    live.orders.append(rows);
    live.hasMore = m_hasMore;
    if (elapsed) live.lastPageLoadMs = elapsed;
    live.loadProgress = 0;
    Q_EMIT stateChanged();
}

// Filter and both ends change in one update, so listeners do not see the new filter with the old
// dates. Nothing is loaded here.
void OrdersController::setCustomRange(const QDateTime& start, const QDateTime& end) {
    update([&](OrdersState& s) {
        s.filter = OrdersFilter::customRange;
        s.startDateRange = start;
        s.endDateRange = end;
    });
}

// Pages by offset and not by the cursor, so the list on screen is unaffected. The page size is
// held between 50 and 500, and the page count to what the row ceiling needs: a size of 300 allows
// 17 pages, since 16 would give only 4800 rows.
OwnedTask<QList<OrderSummary>> OrdersController::loadAllOrdersInRange(std::optional<QDateTime> start,
                                                                      std::optional<QDateTime> end,
                                                                      int maxPages, int pageSize) {
    const int p = std::clamp(pageSize, 50, 500);
    const int pageCap = std::clamp((orders_controller_detail::kRangeMaxRows + p - 1) / p, 1, 200);
    const int pages = std::clamp(maxPages, 1, pageCap);
    QList<OrderSummary> out;
    QSet<QString> seen;
    int offset = 0;
    for (int fetched = 0; fetched < pages && out.size() < orders_controller_detail::kRangeMaxRows;
         ++fetched) {
        OrdersPageQuery query;
        query.offset = offset;
        auto fetching = m_dataSource.fetchRecentOrdersRowPage(start, end, p, query);
        const OrdersRowPage page = co_await std::move(fetching);
        // Part of the range is no range: a page that could not be read stops the whole read.
        if (page.unread) throw ApiError(loadFailedMessage(QStringLiteral("todos os pedidos filtrados")));
        if (page.rows.isEmpty()) break;
        int added = 0;
        for (const OrdersPageRow& raw : page.rows) {
            OrderSummary row = parseOrderRow(raw);
            // Number, time and client together identify a row, so orders that share a number but
            // differ in time or client are both kept. An undated row gives a key such as
            // "123||Ana".
            const QString key = row.orderNumber + QLatin1Char('|') +
                                (row.timestamp ? json::formatIsoDateTime(*row.timestamp) : QString()) +
                                QLatin1Char('|') + row.clientName;
            if (seen.contains(key)) continue;
            seen.insert(key);
            out.append(std::move(row));
            ++added;
        }
        // A server that ignores the offset repeats its page: nothing new means stop.
        if (added == 0 || out.size() >= orders_controller_detail::kRangeMaxRows) break;
        // Moves by the rows received, repeated ones included, because the offset counts the
        // server's rows: a page of 100 with 3 repeats still advances by 100.
        offset += static_cast<int>(page.rows.size());
    }
    co_return out;
}

OwnedTask<ReadResult<JsonObject>> OrdersController::fetchOrdersAppliedSummary(QDateTime start, QDateTime end,
                                                                              QString status,
                                                                              std::optional<QString> user) {
    co_return co_await m_dataSource.fetchOrdersAppliedSummary(start, end, status, user);
}

OwnedTask<ReadResult<JsonObject>> OrdersController::fetchOrderMaterialQuantities(
    QDateTime start, QDateTime end, QString status, std::optional<QString> user) {
    co_return co_await m_dataSource.fetchOrderMaterialQuantities(start, end, status, user);
}

QString OrdersController::itemsUnreadMessage(const QStringList& orderNumbers) {
    // The wording follows the count: one order is named in the singular, a short list is named in
    // full, and a longer one is summed up.
    if (orderNumbers.size() == 1)
        return QStringLiteral("Não foi possível carregar os itens do pedido %1. Tente novamente.")
            .arg(orderNumbers.first());
    // A long list would fill the window: the count and the first five say enough.
    if (!named_few::namesEvery(orderNumbers))
        return QStringLiteral("Não foi possível carregar os itens de %1 pedidos (%2). Tente novamente.")
            .arg(orderNumbers.size())
            .arg(named_few::joined(orderNumbers));
    return QStringLiteral("Não foi possível carregar os itens dos pedidos %1. Tente novamente.")
        .arg(orderNumbers.join(QStringLiteral(", ")));
}

OwnedTask<ReadResult<QMap<QString, QVariantList>>> OrdersController::fetchOrderItemsBatch(
    QStringList orderNumbers) {
    QMap<QString, QVariantList> out;
    // With no numbers there is nothing to ask, so the empty result comes back without a request.
    if (orderNumbers.isEmpty()) co_return out;
    const OrderItemsRead read = co_await m_dataSource.fetchOrderItemsBatchRead(orderNumbers);
    // One unread order fails the whole batch, and the message names the orders concerned. Callers
    // therefore need not check a successful result for gaps.
    if (!read.unread.isEmpty())
        co_return ReadResult<QMap<QString, QVariantList>>::failed(itemsUnreadMessage(read.unread));
    for (auto it = read.items.begin(); it != read.items.end(); ++it) {
        QVariantList lines;
        for (const JsonObject& line : it.value()) lines.append(line.toVariantMap());
        out.insert(it.key(), lines);
    }
    co_return out;
}

// Reads the items batch by batch and builds the entries only once all batches are in. Progress
// starts at 0 and ends at the total: if the batch size were 20, 45 orders would report 0, 20, 40
// and 45. An empty list reports 0 of 0 once and makes no item request.
OwnedTask<QList<MarkedOrderPdfEntry>> OrdersController::fetchDetailedPdfEntries(
    QList<OrderSummary> orders, std::function<void(int done, int total)> progress) {
    const int total = int(orders.size());
    QMap<QString, QVariantList> items;
    if (progress) progress(0, total);
    for (int first = 0; first < total; first += orders_export::kItemsBatchSize) {
        QStringList numbers;
        const int last = std::min(total, first + orders_export::kItemsBatchSize);
        numbers.reserve(last - first);
        for (int i = first; i < last; ++i) numbers << orders.at(i).orderNumber;
        const ReadResult<QMap<QString, QVariantList>> batch = co_await fetchOrderItemsBatch(numbers);
        // A failed batch ends the export with an exception, so no document is built with missing
        // lines. The status code is carried along for whoever catches it.
        if (!batch) throw ApiError(batch.error(), batch.failure().statusCode);
        for (auto it = batch.value().begin(); it != batch.value().end(); ++it)
            items.insert(it.key(), it.value());
        if (progress) progress(last, total);
    }
    co_return orders_export::buildPdfEntries(orders, items);
}

OwnedTask<ReadResult<std::optional<JsonObject>>> OrdersController::fetchOrderSnapshot(QString orderNumber) {
    co_return co_await m_dataSource.fetchOrder(orderNumber);
}

}  // namespace vk
