/*
 * Holds the decisions behind the order list: which orders are shown, how type, operator, amount
 * and payment are worded, which period applies, what a row's menu offers and how items are lined
 * up for checking. Nearly all of it rests on isSale, isPurchase and sameUser, which compare
 * trimmed, lower-case text. The functions keep no state between calls and take the current time,
 * the user and the rights as arguments. For the checklist, items go through sortItemsForCheck
 * before checklistLines numbers them.
 */
#include "presentation/features/orders/utils/orders_list_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>

namespace vk::orders_list {

namespace orders_list_rules_detail {

// A missing text and a blank one both come out empty, so callers need a single test for "nothing
// there".
QString lowerTrimmed(const std::optional<QString>& text) {
    return text ? text->trimmed().toLower() : QString();
}

// The keys are tried in the order given, and the first one with a non-null value ends the search,
// even if its text is empty.
QString firstText(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (value.isValid() && !value.isNull()) return value.toString();
    }
    return {};
}

// The first key with a non-null value decides: if its text is not a whole number the result is 0
// and later keys are not tried. Callers therefore read 0 as "not given".
int intOf(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (!value.isValid() || value.isNull()) continue;
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Works like intOf, but the number is read by the JSON helper, and a value it cannot read counts
// as 0.0.
double doubleOf(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QVariant value = map.value(QString::fromLatin1(key));
        if (!value.isValid() || value.isNull()) continue;
        return json::readNumberVariant(value).value_or(0.0);
    }
    return 0.0;
}

}  // namespace orders_list_rules_detail

// Matches parts of words, so "Venda" and "vendas" both count through "vend". Nothing stops a text
// from matching isPurchase as well, so where both are tested the order of the tests decides.
bool isSale(const std::optional<QString>& type) {
    const QString t = orders_list_rules_detail::lowerTrimmed(type);
    if (t.isEmpty()) return false;
    return t.contains(u"sale") || t.contains(u"vend") || t.contains(u"saida");
}

// "comp" covers "Compra" and "compras". An empty or missing type is neither a purchase nor a sale.
bool isPurchase(const std::optional<QString>& type) {
    const QString t = orders_list_rules_detail::lowerTrimmed(type);
    if (t.isEmpty()) return false;
    return t.contains(u"purchase") || t.contains(u"comp") || t.contains(u"entrada");
}

QString counterpartyLabel(const std::optional<QString>& type) {
    if (isSale(type)) return QStringLiteral("Cliente");
    if (isPurchase(type)) return QStringLiteral("Fornecedor");
    return QStringLiteral("Cliente/Fornecedor");
}

// Two missing logins do not match; otherwise orders without a user would belong to anyone without
// a login.
bool sameUser(const std::optional<QString>& a, const std::optional<QString>& b) {
    const QString x = orders_list_rules_detail::lowerTrimmed(a);
    const QString y = orders_list_rules_detail::lowerTrimmed(b);
    return !x.isEmpty() && !y.isEmpty() && x == y;
}

QString ordersFilterPeriodLabel(const OrdersState& state, const QDateTime& now) {
    const QDate today = now.date();
    // A missing bound is taken as now, so a custom range with no dates at all reads "Hoje". A
    // single day other than today is still written as a range, with the same date twice.
    const auto customLabel = [&]() -> QString {
        const QDate start = state.startDateRange.value_or(now).date();
        const QDate end = state.endDateRange.value_or(now).date();
        if (start == end && start == today) return QStringLiteral("Hoje");
        return fmt::date(start) + QStringLiteral(" a ") + fmt::date(end);
    };
    switch (state.filter) {
        case OrdersFilter::all:
            if (!state.startDateRange || !state.endDateRange) return QStringLiteral("Todos");
            return customLabel();
        case OrdersFilter::today:
            return QStringLiteral("Hoje");
        case OrdersFilter::month: {
            const QDate first(today.year(), today.month(), 1);
            return fmt::date(first) + QStringLiteral(" a ") + fmt::date(first.addMonths(1).addDays(-1));
        }
        case OrdersFilter::customRange:
            return customLabel();
    }
    return QStringLiteral("Todos");
}

// An order must pass three tests in turn: owner, search words and transaction type. The order of
// the incoming list is kept.
QList<OrderSummary> filterOrdersLocally(const QList<OrderSummary>& orders, const OrdersState& state,
                                        const std::optional<QString>& userLogin, bool ownOrdersOnly) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Runs of blanks separate the words, and an empty query leaves no words, which switches the
    // text test off.
    const QStringList words = state.query.trimmed().toLower().split(blanks, Qt::SkipEmptyParts);
    QList<OrderSummary> out;
    for (const OrderSummary& order : orders) {
        if (ownOrdersOnly && !sameUser(order.usuario, userLogin)) continue;
        if (!words.isEmpty()) {
            const QString name = order.clientName.toLower();
            const QString number = order.orderNumber.toLower();
            // The words for the kind are added so that typing "fornecedor" finds purchases
            // whatever wording their type uses. An order of neither kind is searched by its own
            // type text.
            const QString kind =
                isPurchase(order.transactionType) ? QStringLiteral("entrada compra purchase fornecedor")
                : isSale(order.transactionType)   ? QStringLiteral("saida venda sale cliente")
                                                  : order.transactionType.value_or(QString()).toLower();
            // One matching word is enough, so "maria 120" finds orders with either "maria" or
            // "120" in the name, number or kind.
            const bool any = std::any_of(words.begin(), words.end(), [&](const QString& w) {
                return name.contains(w) || number.contains(w) || kind.contains(w);
            });
            if (!any) continue;
        }
        // Orders of neither kind drop out as soon as either type filter is chosen.
        if (state.transactionFilter == OrdersTransactionFilter::purchase &&
            !isPurchase(order.transactionType))
            continue;
        if (state.transactionFilter == OrdersTransactionFilter::sale && !isSale(order.transactionType))
            continue;
        out.append(order);
    }
    return out;
}

std::pair<QDateTime, QDateTime> resolveRangeFromOrdersState(const OrdersState& state, const QDateTime& now) {
    const QDate today = now.date();
    const QTime lastInstant(23, 59, 59, 999);
    // Bounds are built in the time zone of now; without it QDateTime would take the machine's
    // local time.
    const auto at = [&now](const QDate& d, const QTime& t) { return QDateTime(d, t, now.timeZone()); };
    switch (state.filter) {
        case OrdersFilter::all: {
            // The day is capped to the length of the target month: 29 February 2024 becomes 28
            // February 2014, where the plain date would be invalid.
            const QDate tenYearsBack(
                today.year() - 10, today.month(),
                std::min(today.day(), QDate(today.year() - 10, today.month(), 1).daysInMonth()));
            // Each bound is filled in separately. The open end is now itself, while the custom
            // range below falls back to the last instant of today.
            return {state.startDateRange.value_or(at(tenYearsBack, QTime(0, 0))),
                    state.endDateRange.value_or(now)};
        }
        case OrdersFilter::today:
            return {at(today, QTime(0, 0)), at(today, lastInstant)};
        case OrdersFilter::month: {
            const QDate first(today.year(), today.month(), 1);
            return {at(first, QTime(0, 0)), at(first.addMonths(1).addDays(-1), lastInstant)};
        }
        case OrdersFilter::customRange:
            return {state.startDateRange.value_or(at(today, QTime(0, 0))),
                    state.endDateRange.value_or(at(today, lastInstant))};
    }
    return {now, now};
}

QList<OrderSummary> visibleOrders(const QList<OrderSummary>& filtered, const QString& userLogin,
                                  bool ownOrdersOnly) {
    // With no restriction the list passes through unchanged, and the login is not looked at.
    if (!ownOrdersOnly) return filtered;
    // Without a login nobody's orders are "own": the list stays empty.
    if (userLogin.trimmed().isEmpty()) return {};
    QList<OrderSummary> out;
    for (const OrderSummary& order : filtered)
        if (sameUser(order.usuario, userLogin)) out.append(order);
    return out;
}

qint64 shownCount(const QList<OrderSummary>& visible, const OrdersState& state, bool ownOrdersOnly) {
    // When only own orders are shown, the count is that of the rows themselves, not the stored
    // total. Otherwise a total below 1 is treated as unknown and the rows are counted.
    if (ownOrdersOnly) return visible.size();
    return state.totalCount >= 1 ? state.totalCount : visible.size();
}

// One non-blank name part under any of these keys is enough; a key holding only blanks does not
// count.
bool headerHasOperatorName(const QVariantMap& header) {
    static const char* const keys[] = {"operatorName",  "operadorNome", "nome_completo", "nomeCompleto",
                                       "nome completo", "nome",         "first_name",    "firstname",
                                       "sobrenome",     "last_name",    "lastname"};
    for (const char* key : keys) {
        const QVariant value = header.value(QString::fromLatin1(key));
        if (value.isValid() && !value.isNull() && !value.toString().trimmed().isEmpty()) return true;
    }
    return false;
}

std::optional<QString> operatorLabel(const OrderSummary& order, const QString& userLogin,
                                     const QString& userDisplayName) {
    // The name stored on the order comes first, whoever is looking at it.
    const QString name = order.operadorNome.value_or(QString()).trimmed();
    if (!name.isEmpty()) return name;
    // The display name belongs to the user passed in, so it may only label an order carrying that
    // same login. Other orders fall through to the login they hold.
    if (sameUser(order.usuario, userLogin) && !userDisplayName.trimmed().isEmpty())
        return userDisplayName.trimmed();
    const QString login = order.usuario.value_or(QString()).trimmed();
    if (!login.isEmpty()) return login;
    return std::nullopt;
}

// Unlike operatorLabel, this puts the current user ahead of the order's operator. The result is
// never empty.
QString actingUser(const OrderSummary& order, const QString& userLogin, const QString& userDisplayName) {
    if (!userLogin.trimmed().isEmpty()) return userLogin.trimmed();
    if (!userDisplayName.trimmed().isEmpty()) return userDisplayName.trimmed();
    // Both user texts are blank by this point, so this can only yield the operator name or login
    // stored on the order.
    if (const auto label = operatorLabel(order, userLogin, userDisplayName)) return *label;
    return QStringLiteral("sistema");
}

QString amountText(const OrderSummary& order, bool restricted) {
    // The restriction masks purchases only; sales and orders of unknown kind keep their amount.
    if (restricted && isPurchase(order.transactionType)) return QStringLiteral("••••••");
    return fmt::money(order.total);
}

std::optional<bool> badgePaidFromStatus(const std::optional<QString>& status) {
    const QString s = orders_list_rules_detail::lowerTrimmed(status);
    // No status gives no answer, which differs from false: a text such as "pendente" is a known
    // status and yields false.
    if (s.isEmpty()) return std::nullopt;
    // "não pago", "nao pago", "unpaid" and the like say the opposite of the word they hold.
    if (s.contains(u"nao pago") || s.contains(u"não pago") || s.contains(u"unpaid") ||
        s.contains(u"not paid") || s.contains(u"nao_pago") || s.contains(u"not_paid"))
        return false;
    // Partial payment counts as paid here. The negative forms must be ruled out first, since "nao
    // pago" contains "pago" and "unpaid" contains "paid".
    return s == u"pago" || s == u"paid" || s == u"parcial" || s == u"partial" || s.contains(u"pago") ||
           s.contains(u"paid");
}

std::optional<bool> initialBadgePaid(const OrderSummary& order) {
    // The order's own flag takes precedence; the status text is only read without it.
    if (order.alreadyPaid) return order.alreadyPaid;
    return badgePaidFromStatus(order.paymentStatus);
}

bool isLongPeriod(const QDateTime& start, const QDateTime& end) {
    // Whole days are compared because the division drops the remainder: 365 days and 23 hours is
    // still not long, 366 days is.
    return start.msecsTo(end) / (24LL * 3600 * 1000) > 365;
}

bool showPaymentEntries(const OrderSummary& order, bool paid, const RowMenuRights& rights) {
    // An order that is neither sale nor purchase gets no payment entries, even with the right to
    // confirm payments.
    return (isSale(order.transactionType) || isPurchase(order.transactionType)) && !paid &&
           rights.confirmPayment;
}

// Entries appear in the order they are appended. Marking and printing are offered for every order,
// while a paid order loses its payment, edit and delete entries whatever the rights.
QList<RowMenuEntry> rowMenuEntries(const OrderSummary& order, bool marked, bool paid,
                                   const RowMenuRights& rights, bool termoAvailable) {
    QList<RowMenuEntry> entries;
    entries.append({QStringLiteral("mark"), marked ? QStringLiteral("Desmarcar") : QStringLiteral("Marcar")});
    entries.append({QStringLiteral("print"), QStringLiteral("Imprimir")});
    if (rights.attachments)
        entries.append({QStringLiteral("attachments"), QStringLiteral("Comprovantes / Anexos")});
    if (termoAvailable && isPurchase(order.transactionType) && rights.generateTermo)
        entries.append(
            {QStringLiteral("termo_digital"), QStringLiteral("Gerar termo de responsabilidade digital")});
    if (showPaymentEntries(order, paid, rights)) {
        entries.append({QStringLiteral("conferir"), QStringLiteral("Conferir pedido")});
        // The key stays "pagar" for both kinds; only the wording changes, so a handler must look
        // at the order's type to tell receiving from paying.
        entries.append({QStringLiteral("pagar"),
                        isSale(order.transactionType) ? QStringLiteral("Receber") : QStringLiteral("Pagar")});
    }
    if (!paid && rights.editOrder) entries.append({QStringLiteral("edit"), QStringLiteral("Editar pedido")});
    if (!paid && rights.deleteOrder)
        entries.append({QStringLiteral("delete"), QStringLiteral("Excluir pedido")});
    return entries;
}

QList<QVariantMap> sortItemsForCheck(QList<QVariantMap> items) {
    namespace d = orders_list_rules_detail;
    // Items with a position come first in ascending order, and those without follow: positions 2,
    // none, 1 become 1, 2, none. The stable sort keeps items sharing a position in their incoming
    // order.
    std::stable_sort(items.begin(), items.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const int pa = d::intOf(a, {"ordem_item", "ordemItem"});
        const int pb = d::intOf(b, {"ordem_item", "ordemItem"});
        if (pa != 0 && pb != 0) return pa < pb;
        // Exactly one of the two has a position here, and that one goes first.
        if (pa != 0 || pb != 0) return pa != 0;
        const int ia = d::intOf(a, {"id", "itemId"});
        const int ib = d::intOf(b, {"id", "itemId"});
        if (ia != 0 && ib != 0) return ia < ib;
        return false;
    });
    return items;
}

// Numbers follow the order received and nothing is sorted here, so the list must already be in
// checking order.
QList<ChecklistLine> checklistLines(const QList<QVariantMap>& sortedItems) {
    namespace d = orders_list_rules_detail;
    QList<ChecklistLine> lines;
    int i = 0;
    for (const QVariantMap& item : sortedItems) {
        ++i;
        QString name = d::firstText(item, {"material", "nome_material", "descricao"});
        // The running number stands in for a missing name, so a nameless third item reads "3. Item
        // 3".
        if (name.isEmpty()) name = QStringLiteral("Item ") + QString::number(i);
        QString unit = d::firstText(item, {"unidade", "unit"}).trimmed();
        // A blank unit counts as missing and becomes "kg".
        if (unit.isEmpty()) unit = QStringLiteral("kg");
        // A missing or unreadable quantity or price shows as zero; the line itself is still
        // written, so there is one line per item.
        const double quantity = d::doubleOf(item, {"quantity", "quantidade", "peso"});
        const double price = d::doubleOf(item, {"unitPrice", "valor_unitario", "preco"});
        lines.append({QString::number(i) + QStringLiteral(". ") + name,
                      QStringLiteral("Quantidade: ") + fmt::quantity(quantity, unit) +
                          QStringLiteral(" · Valor unitário: ") + fmt::money(price)});
    }
    return lines;
}

}  // namespace vk::orders_list
