/*
 * Loads one order by its number, keeps it in the controller's state and turns that state into
 * display texts for the page. start() records the current refresh value, subscribes to later ones
 * and triggers the first load. load() hands its inputs to the coroutine fetchDetails, which
 * gathers everything into a LoadOutcome, and the callback then copies that outcome into the state.
 * view() derives the texts from the state, the order number and the current user on each call, so
 * a change of state or user shows up the next time it is called.
 */
#include "presentation/features/orders/controller/orders_details_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/async/spawn.h"
#include "core/auth/access_control.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/navigation/navigator.h"
#include "core/refresh/app_data_refresh.h"
#include "core/routing/route_location.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/stack_trace.h"
#include "presentation/state/load_state.h"
#include "services/cupom/coupon_builder.h"
#include "utils/company_preferences.h"
#include "utils/coupon_shared.h"
#include "utils/item_pedido_imagens.h"
#include "utils/order_deep_link.h"
#include "utils/pix_txid.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMetaType>

namespace vk {

namespace orders_details_controller_detail {

// Default for the hook of the same name. fetchDetails awaits it before it hands back an order, and
// an exception from either read ends in the catch there as an order error.
QCoro::Task<void> warmCompanyCaches() {
    co_await CompanyPreferences::getProfile();
    co_await CompanyPreferences::getHeaderFields();
}

// Default for the hook that start() launches without waiting, so the first load does not depend on
// these two reads.
QCoro::Task<void> warmReceiptCaches() {
    co_await CompanyPreferences::getCouponStyle();
    co_await CompanyPreferences::getLogoBytes();
}

// The flag is taken by value, so the coroutine holds its own copy after alternarExibirTotaisLucro
// has returned.
QCoro::Task<void> storeTotalsFlag(bool visible) {
    co_await UiVisibilityPreferences::setPedidosDetalheTotaisLucroVisiveis(visible);
}

// Absent and null both become an empty string, so callers need just one isEmpty() test. A number
// comes back as its text, for example 12 as "12".
QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    return value.toString();
}

// The first of the keys present and not null, as the header holds it.
QVariant firstPresent(const QVariantMap& map, std::initializer_list<const char*> keys) {
    // The order of the keys is their priority. An empty string still counts as present: with type
    // "" and tipo "VENDA", asking for type then tipo returns "".
    for (const char* key : keys) {
        const auto it = map.constFind(QString::fromLatin1(key));
        if (it != map.constEnd() && it->isValid() && !it->isNull()) return *it;
    }
    return {};
}

// A display number: numbers as they are, texts through the tolerant reader, anything else 0.
double shownNumber(const QVariant& value) {
    return OrdersDetailsController::doubleValue(value);
}

}  // namespace orders_details_controller_detail

// The mask has a fixed length, so it gives no hint of how many digits the hidden amount has.
const QString OrdersDetailsController::kMasked = QStringLiteral("••••••");

// Carries the result of fetchDetails to the callback in load(). The two errors are separate
// because they act differently: orderError keeps the shown order in place, while financialError
// accompanies a freshly read order.
struct OrdersDetailsController::LoadOutcome {
    std::optional<QVariantMap> header;
    QList<QVariantMap> items;
    std::optional<QVariantMap> financialStatus;
    // The order could not be read: header and items are not the order's.
    std::optional<QString> orderError;
    // Its payment data could not be read: the financial status shown stays the earlier one.
    std::optional<QString> financialError;
};

QString OrdersDetailsController::routePath() {
    return QStringLiteral("/sales/orders/pedido");
}

QString OrdersDetailsController::locationFor(const QString& orderNumber) {
    return buildLocation(routePath(), {{QStringLiteral("numero"), orderNumber}});
}

OrdersDetailsController::OrdersDetailsController(SalesLocalDataSource& dataSource, QString orderNumber,
                                                 Services services, QObject* parent)
    : StateController<OrdersDetailsState>(OrdersDetailsState{}, parent),
      m_dataSource(dataSource),
      m_orderNumber(std::move(orderNumber)),
      m_services(std::move(services)) {
    // Only empty hooks get a default, so a caller can supply its own. From here on these three can
    // be called without a check; currentUser gets no default and is tested where it is used.
    if (!m_services.warmCompanyCaches)
        m_services.warmCompanyCaches = &orders_details_controller_detail::warmCompanyCaches;
    if (!m_services.warmReceiptCaches)
        m_services.warmReceiptCaches = &orders_details_controller_detail::warmReceiptCaches;
    if (!m_services.ensureTenantLoaded) m_services.ensureTenantLoaded = &PixTxidCache::ensureLoaded;
}

// Asks the hook on every call and keeps no copy. Without a hook the result is the same as having
// no user.
std::optional<UserAccount> OrdersDetailsController::currentUser() const {
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

void OrdersDetailsController::start() {
    // A second call would connect the refresh signal again, and one refresh could then reach
    // onDataRefresh twice.
    if (m_started) return;
    m_started = true;
    // Taken before connecting, as the baseline for onDataRefresh. Without it the first signal
    // would merely be recorded and its reload lost.
    m_lastRefresh = AppDataRefreshController::instance().state();
    connect(&AppDataRefreshController::instance(), &AppDataRefreshController::stateChanged, this,
            &OrdersDetailsController::onDataRefresh);
    // The receipt actions read these caches synchronously later.
    vk::spawn(m_services.warmReceiptCaches());
    carregarPreferenciaTotaisLucro();
    load();
}

void OrdersDetailsController::onDataRefresh(int value) {
    // An empty m_lastRefresh counts as no change, and so does a repeated value. With a baseline of
    // 4, a signal of 4 does nothing and a signal of 5 reloads.
    const bool changed = m_lastRefresh && *m_lastRefresh != value;
    m_lastRefresh = value;
    if (changed) load();
}

void OrdersDetailsController::carregarPreferenciaTotaisLucro() {
    // The preference is read in the continuation, after ensureLoaded has finished; until then the
    // page uses the flag already in the state.
    spawn(this, UiVisibilityPreferences::ensureLoaded(), [this] {
        const bool visible = UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis();
        update([visible](OrdersDetailsState& s) { s.exibirTotaisLucro = visible; });
    });
}

void OrdersDetailsController::alternarExibirTotaisLucro() {
    // The state changes first so the page reacts at once, and the same value is then stored in the
    // background without waiting for the write.
    const bool next = !state().exibirTotaisLucro;
    update([next](OrdersDetailsState& s) { s.exibirTotaisLucro = next; });
    vk::spawn(orders_details_controller_detail::storeTotalsFlag(next));
}

// Kept in the state alone; unlike the totals flag, nothing is written to the preferences here.
void OrdersDetailsController::setEnviarImagens(bool value) {
    update([value](OrdersDetailsState& s) { s.enviarImagens = value; });
}

void OrdersDetailsController::load() {
    update([](OrdersDetailsState& s) { s.loading = true; });
    // The current financial status goes in as the starting value, so a failed status read can hand
    // it back unchanged.
    spawn(this, fetchDetails(m_dataSource, m_orderNumber, currentUser(), state().financialStatus, m_services),
          [this](LoadOutcome outcome) {
              update([&outcome](OrdersDetailsState& s) {
                  // An order that could not be read is no empty order: what was shown stays.
                  if (!outcome.orderError) {
                      s.header = std::move(outcome.header);
                      s.items = std::move(outcome.items);
                      s.financialStatus = std::move(outcome.financialStatus);
                  }
                  // The order error takes precedence over the financial one. When both are empty
                  // this also clears the error of an earlier load.
                  s.loadError = outcome.orderError ? outcome.orderError : outcome.financialError;
                  s.loading = false;
              });
              // Emitted after failures too, so a listener has to look at loadError to tell the two
              // apart.
              Q_EMIT loaded();
          });
}

// The number, user, status and services are by-value parameters because the coroutine can be
// suspended after its caller has returned. The data source is a reference and must outlive the
// run. Failures are reported inside the outcome, whether they arrive as a failed ReadResult or as
// an exception.
QCoro::Task<OrdersDetailsController::LoadOutcome> OrdersDetailsController::fetchDetails(
    SalesLocalDataSource& dataSource, QString orderNumber, std::optional<UserAccount> user,
    std::optional<QVariantMap> financialStatus, Services services) {
    LoadOutcome outcome;
    outcome.financialStatus = std::move(financialStatus);
    try {
        const ReadResult<std::optional<JsonObject>> read = co_await dataSource.fetchOrder(orderNumber);
        // Awaited before the result is checked, so the company data is warmed even when the order
        // could not be read.
        co_await services.warmCompanyCaches();
        if (!read) {
            outcome.orderError = read.error();
            co_return outcome;
        }
        const std::optional<JsonObject>& order = read.value();

        // A successful read may still hold no order; that case skips this block and goes on to the
        // payment lookup below. A header that is not a map leaves the outcome without one, and
        // list elements that are not maps are dropped, so the item count can be lower than in the
        // payload.
        if (order) {
            const QVariantMap map = order->toVariantMap();
            const QVariant header = map.value(QStringLiteral("header"));
            if (header.typeId() == QMetaType::QVariantMap) outcome.header = header.toMap();
            for (const QVariant& element : map.value(QStringLiteral("items")).toList())
                if (element.typeId() == QMetaType::QVariantMap) outcome.items.append(element.toMap());
            // The order carries the counterpart's document, PIX key and bank account: the log
            // gets the number and the header's key names, never a value of them.
            try {
                qDebug().noquote() << QStringLiteral("OrdersDetailsScreen._load: pedido -> ") + orderNumber +
                                          QStringLiteral(" (itens: ") +
                                          QString::number(outcome.items.size()) + QLatin1Char(')');
                qDebug().noquote() << QStringLiteral("OrdersDetailsScreen._load: header keys -> ") +
                                          (outcome.header
                                               ? QStringLiteral("(") +
                                                     outcome.header->keys().join(QStringLiteral(", ")) +
                                                     QLatin1Char(')')
                                               : QStringLiteral("<null>"));
                const QVariantMap h = outcome.header.value_or(QVariantMap());
                qDebug().noquote()
                    << QStringLiteral("OrdersDetailsScreen._load: header timestamp/raw values -> ") +
                           QStringLiteral("timestamp=") +
                           orders_details_controller_detail::textOf(h.value(QStringLiteral("timestamp"))) +
                           QStringLiteral(", data_hora=") +
                           orders_details_controller_detail::textOf(h.value(QStringLiteral("data_hora"))) +
                           QStringLiteral(", created_at=") +
                           orders_details_controller_detail::textOf(h.value(QStringLiteral("created_at")));
            } catch (...) {
                // read-default: only the debug log above; the outcome is not touched
            }
        }

        if (outcome.header) applyOperatorFallback(*outcome.header, user);

        const QString code = outcome.header ? resolveAuthenticationCode(*outcome.header) : QString();
        // A code found in the header is written back under authenticationCode and spares the
        // payment read, which is made only when the header is missing or yields no code.
        if (!code.isEmpty()) {
            outcome.header->insert(QStringLiteral("authenticationCode"), code);
        } else {
            const ReadResult<std::optional<QString>> paid =
                co_await dataSource.fetchOrderPayment(orderNumber);
            // Without an order to show, the payment is all the page has of it.
            if (!paid && !order) {
                outcome.orderError = paid.error();
                co_return outcome;
            }
            // Three conditions must hold: the read succeeded, it returned a value, and that value
            // is not empty. If the payment read failed but the order exists, the order is shown
            // without a code.
            if (paid && paid.value() && !paid.value()->isEmpty()) {
                // With a payment code but no header, a header holding just this code is created.
                // That is enough for view() to enable the actions.
                if (!outcome.header) outcome.header = QVariantMap();
                outcome.header->insert(QStringLiteral("authenticationCode"), *paid.value());
            }
        }

        if (outcome.header) {
            const QString type = orders_details_controller_detail::textOf(
                orders_details_controller_detail::firstPresent(*outcome.header, {"type", "tipo"}));
            // A loose test: "venda" and "V" both match, "COMPRA" does not. It decides only whether
            // the status is fetched; view() makes its own, stricter check before showing it.
            if (type.toUpper().contains(QLatin1Char('V'))) {
                const ReadResult<std::optional<JsonObject>> status =
                    co_await dataSource.fetchOrderFinancialStatus(orderNumber);
                // A failed read keeps the status passed in and notes the error. A successful read
                // without a value clears it, so an outdated status does not linger.
                if (!status)
                    outcome.financialError = status.error();
                else
                    outcome.financialStatus = status.value()
                                                  ? std::optional<QVariantMap>(status.value()->toVariantMap())
                                                  : std::nullopt;
            }
        }
        // Still inside the try, so an exception here also turns the load into an order error. The
        // early returns above skip this step.
        co_await services.ensureTenantLoaded();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("OrdersDetails: erro ao carregar detalhes: ") +
                                  describeError(std::current_exception());
        qDebug().noquote() << captureStackTrace();
        // The outcome may be partly filled at this point. That does no harm, because load()
        // ignores header, items and status once orderError is set.
        outcome.orderError = loadFailedMessage(QStringLiteral("o pedido %1").arg(orderNumber));
    }
    co_return outcome;
}

void OrdersDetailsController::applyLoggedUserOperatorFallback() {
    // Without a header there is nothing to complete, and no empty one is created. Otherwise a copy
    // is edited and written back through update().
    if (!state().header) return;
    QVariantMap header = *state().header;
    applyOperatorFallback(header, currentUser());
    update([&header](OrdersDetailsState& s) { s.header = header; });
}

void OrdersDetailsController::replaceOrder(std::optional<QVariantMap> header, QList<QVariantMap> items) {
    // Header and items are replaced in a single update, so observers do not see the new header
    // beside the old items. Financial status and load error stay as they were.
    update([&](OrdersDetailsState& s) {
        s.header = std::move(header);
        s.items = std::move(items);
    });
}

void OrdersDetailsController::setHeader(QVariantMap header) {
    update([&header](OrdersDetailsState& s) { s.header = std::move(header); });
}

void OrdersDetailsController::copyAuthenticationCode(const QString& code) {
    const QString trimmed = code.trimmed();
    // A code made up of spaces stops here: the clipboard keeps its content and no message is sent.
    if (trimmed.isEmpty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(trimmed);
    Q_EMIT message(QStringLiteral("Número do pedido copiado: ") + trimmed);
}

void OrdersDetailsController::openInCaixa() {
    const OrdersDetailsView shown = view();
    QueryItems query = {{QStringLiteral("tab"), QStringLiteral("recebimentos")}};
    // view() fills caixaCode only for a sale with a financial status. In other cases, or when that
    // code is empty, the tab opens without an authCode parameter.
    if (!shown.caixaCode.isEmpty()) query.append({QStringLiteral("authCode"), shown.caixaCode});
    if (Navigator* navigator = Navigator::instance())
        navigator->go(buildLocation(QStringLiteral("/caixa"), query));
}

// Builds the whole view without touching the state. The order of the steps matters: the label
// decides purchase and sale, restricted feeds totalsShown, and both then decide which amounts are
// written out or masked.
OrdersDetailsView OrdersDetailsController::view() const {
    using namespace orders_details_controller_detail;
    const OrdersDetailsState& s = state();
    const QVariantMap header = s.header.value_or(QVariantMap());
    const std::optional<UserAccount> user = currentUser();
    OrdersDetailsView v;

    v.title = QStringLiteral("Pedido ") + m_orderNumber;
    v.typeLabel =
        normalizeTransactionLabel(textOf(header.value(QStringLiteral("type"))), QStringLiteral("Pedido"));
    const QString lowerLabel = v.typeLabel.toLower();
    v.purchase = lowerLabel.contains(QLatin1String("compra"));
    v.sale = lowerLabel.contains(QLatin1String("venda"));
    const QString typeForTests = textOf(firstPresent(header, {"type", "tipo"}));
    // Needs both a restricted user and a purchase. The type may come from tipo here, so a header
    // without type can still be restricted.
    v.restricted =
        AccessControl::isPurchaseRestrictedMode(user) &&
        normalizeTransactionLabel(typeForTests, QString()).toLower().contains(QLatin1String("compra"));
    // The restriction overrides the user's preference: for a restricted order the totals stay
    // hidden even with the flag on.
    v.totalsShown = s.exibirTotaisLucro && !v.restricted;
    const bool profitAllowed = AccessControl::canViewOrderProfit(user);
    v.actionsEnabled = s.header.has_value() || !s.items.isEmpty();

    // The server's spelling of the number when it gave one (a blank one would show nothing).
    const QString headerNumber = textOf(header.value(QStringLiteral("orderNumber"))).trimmed();
    v.orderNumber = headerNumber.isEmpty() ? m_orderNumber : headerNumber;
    v.orderLine = QStringLiteral("Pedido: ") + v.orderNumber;
    v.eyeShown = !v.restricted;
    v.eyeTooltip = s.exibirTotaisLucro ? QStringLiteral("Ocultar totais e lucro")
                                       : QStringLiteral("Exibir totais e lucro");

    // Profit needs the flag on, no restriction and the user's permission. A label that is neither
    // sale nor purchase leaves the profit text empty, and a profit of exactly 0 is not marked
    // negative.
    if (v.totalsShown && profitAllowed) {
        if (v.sale) {
            const double profit = resolveSaleProfitFromItems(s.items);
            v.profitText = QStringLiteral("Lucro: ") + fmt::money(profit);
            v.profitNegative = profit < 0;
        } else if (v.purchase) {
            const double profit = resolvePurchaseProfitFromItems(s.items);
            v.profitText = QStringLiteral("Lucro previsto: ") + fmt::money(profit);
            v.profitNegative = profit < 0;
        }
    }

    const QString label = resolveCounterpartyLabel(v.typeLabel, header).value_or(QStringLiteral("Cliente"));
    QString counterpart = resolveCounterpartyValue(header).value_or(QString());
    if (counterpart.isEmpty()) {
        const QVariant client = header.value(QStringLiteral("clientName"));
        counterpart = client.isValid() && !client.isNull() ? client.toString() : QStringLiteral("--");
    }
    v.counterpartyLine = label + QStringLiteral(": ") + counterpart;

    double total = 0.0;
    const QVariant headerTotal = header.value(QStringLiteral("total"));
    // A total in the header wins even when it is 0. Only when it is missing or null are the item
    // totals added up, for example 10.50 and 4.50 to 15.00.
    if (headerTotal.isValid() && !headerTotal.isNull()) {
        total = shownNumber(headerTotal);
    } else {
        for (const QVariantMap& item : s.items) total += shownNumber(item.value(QStringLiteral("total")));
    }
    v.total = total;
    const QString totalText = fmt::money(total);
    // Three outcomes: masked for a restricted order, the amount when totals are shown, and an
    // empty line when the user has hidden them. The closing line below is filled in every case and
    // uses the mask for both hidden ones.
    if (v.restricted)
        v.totalLine = QStringLiteral("Total: ") + kMasked;
    else if (v.totalsShown)
        v.totalLine = QStringLiteral("Total: ") + totalText;
    v.closingTotalLine = QStringLiteral("TOTAL: ") + (v.totalsShown ? totalText : kMasked);

    double weight = 0.0;
    for (const QVariantMap& item : s.items) weight += resolveItemQuantity(item);
    v.itemsLine = QStringLiteral("Itens: ") + QString::number(s.items.size()) +
                  QStringLiteral(" | Peso total: ") + fmt::number(weight, 2) + QStringLiteral(" kg");

    // The first key that is present and not null supplies the date, so data_hora wins over
    // timestamp and the creation dates.
    v.dateLine = QStringLiteral("Data: ") +
                 formatBrazilTimestamp(
                     firstPresent(header, {"data_hora", "timestamp", "dataHora", "created_at", "createdAt"}));

    v.payoutForm = payoutForm(header);
    v.payoutLine = QStringLiteral("Forma de pagamento: ") +
                   (v.payoutForm == OrderPayoutForm::bank  ? QStringLiteral("Conta Bancária")
                    : v.payoutForm == OrderPayoutForm::pix ? QStringLiteral("PIX")
                                                           : QStringLiteral("Não informado"));

    v.authenticationCode = resolveAuthenticationCode(header);
    // Without a code the QR payload stays empty.
    if (!v.authenticationCode.isEmpty())
        v.qrPayload = OrderDeepLink::buildAuthQrPayload(v.authenticationCode, v.orderNumber);

    // The state can still hold a status for an order whose label is not a sale, since fetchDetails
    // passes the earlier one through; the sale check keeps it off the page.
    if (v.sale && s.financialStatus) {
        const QVariantMap& f = *s.financialStatus;
        v.showFinancial = true;
        v.financialStatusLine =
            QStringLiteral("Status: ") + financialStatusLabel(f.value(QStringLiteral("statusPagamento")));
        v.valorRecebidoLine = QStringLiteral("Valor recebido: ") +
                              fmt::money(shownNumber(f.value(QStringLiteral("valorRecebido"))));
        v.valorPendenteLine = QStringLiteral("Valor pendente: ") +
                              fmt::money(shownNumber(f.value(QStringLiteral("valorPendente"))));
        v.lastPaymentLine = QStringLiteral("Última data de pagamento: ") +
                            formatFinancialDate(f.value(QStringLiteral("lastPaymentDate")));
        const QVariant statusCode = f.value(QStringLiteral("authCode"));
        // The header's code is used only when the status has no authCode key at all. A key holding
        // null gives an empty code instead, and " 123 " becomes "123".
        v.caixaCode =
            (f.contains(QStringLiteral("authCode")) ? textOf(statusCode) : v.authenticationCode).trimmed();
    }

    for (const QVariantMap& item : s.items) {
        OrdersDetailsView::Item row;
        row.material = textOf(item.value(QStringLiteral("material")));
        row.hasImages = itemPedidoTemImagens(item);
        row.images = imagensDoItemPedido(item);
        row.itemId = parseItemPedidoId(item);
        const double quantity = shownNumber(item.value(QStringLiteral("quantity")));
        const double unitPrice = shownNumber(item.value(QStringLiteral("unitPrice")));
        const QVariant lineTotal = item.value(QStringLiteral("total"));
        // A line without its own total is computed: 3 at 2.50 gives 7.50. A stored total of 0 is
        // kept as 0.
        const double lineValue =
            lineTotal.isValid() && !lineTotal.isNull() ? shownNumber(lineTotal) : quantity * unitPrice;
        const QString quantityLabel = formatQuantityLabel(resolveItemUnit(item), QVariant(quantity));
        // Line prices follow the restriction alone, so hiding the totals with the eye leaves them
        // visible. The quantity is shown in both cases.
        row.quantityLine =
            quantityLabel + QStringLiteral("  X  ") + (v.restricted ? kMasked : fmt::money(unitPrice));
        row.totalLine = QStringLiteral("Total: ") + (v.restricted ? kMasked : fmt::money(lineValue));
        v.items.append(row);
    }
    return v;
}

}  // namespace vk
