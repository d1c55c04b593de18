#pragma once

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/orders/state/orders_details_state.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// One order in full for the details page: loads header, lines, authentication code and (for
// sales) the financial status from the server, keeps the totals-and-profit flag, and works out
// every text the page shows. Loads may overlap; the last one to finish stays. Never throws to
// the page.
class OrdersDetailsController : public StateController<OrdersDetailsState> {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        // The company profile and header fields the receipt reads later; CompanyPreferences
        // unless given.
        std::function<QCoro::Task<void>()> warmCompanyCaches;
        // The receipt style and logo; CompanyPreferences unless given.
        std::function<QCoro::Task<void>()> warmReceiptCaches;
        // The tenant of the order's QR; PixTxidCache::ensureLoaded unless given.
        std::function<QCoro::Task<void>()> ensureTenantLoaded;
    };

    // The page's location for an order number, and the route it lives on.
    static QString routePath();
    static QString locationFor(const QString& orderNumber);

    static const QString kMasked;  // "••••••"

    OrdersDetailsController(SalesLocalDataSource& dataSource, QString orderNumber, Services services,
                            QObject* parent = nullptr);

    SalesLocalDataSource& dataSource() const { return m_dataSource; }
    const QString& orderNumberParam() const { return m_orderNumber; }

    // Warms the receipt caches, reads the stored flag and loads; later data refreshes reload.
    void start();
    // Starts a load; the state holds it once loaded() is emitted.
    void load();
    void carregarPreferenciaTotaisLucro();
    // Flips the flag at once, then stores it for every order.
    void alternarExibirTotaisLucro();
    void setEnviarImagens(bool value);
    // Puts the code on the clipboard and announces it ("Número do pedido copiado: ").
    void copyAuthenticationCode(const QString& code);
    // The cash desk's receivables, on this order's code.
    void openInCaixa();
    // The operator's name for the receipt when the order is the logged-in user's.
    void applyLoggedUserOperatorFallback();
    // The receipt actions' writes: the order read again, or keys added to its header.
    void replaceOrder(std::optional<QVariantMap> header, QList<QVariantMap> items);
    void setHeader(QVariantMap header);

    std::optional<UserAccount> currentUser() const;
    OrdersDetailsView view() const;
    bool isSaleOrder() const { return isSaleOrder(state().header); }

    // ---- Readers over the server's maps (public for the page's extensions and the tests) ----
    static bool sameUser(const QString& a, const QString& b);
    static QString valueFromRow(const QVariantMap& row, const QStringList& keys);
    static bool isSaleOrder(const std::optional<QVariantMap>& header);
    static QString resolveAuthenticationCode(const QVariantMap& header);
    static std::optional<QString> resolveCounterpartyLabel(const QString& typeLabel,
                                                           const QVariantMap& header);
    static std::optional<QString> resolveCounterpartyValue(const QVariantMap& header);
    static double resolveSaleProfitFromItems(const QList<QVariantMap>& items);
    static double resolvePurchaseProfitFromItems(const QList<QVariantMap>& items);
    static double resolveItemQuantity(const QVariantMap& item);
    static std::optional<double> resolveItemValorVendaCongelado(const QVariantMap& item);
    static std::optional<double> resolveItemSaleUnitPrice(const QVariantMap& item);
    static std::optional<double> resolveItemAverageCost(const QVariantMap& item);
    static double doubleValue(const QVariant& value);
    static std::optional<qint64> parseItemPedidoId(const QVariantMap& item);
    static std::optional<QString> resolveItemUnit(const QVariantMap& item);
    static QString formatQuantityLabel(const std::optional<QString>& unit, const QVariant& quantity);
    static QString formatBrazilTimestamp(const QVariant& value);
    static QString formatFinancialDate(const QVariant& value);
    static QString financialStatusLabel(const QVariant& value);
    static OrderPayoutForm payoutForm(const QVariantMap& header);
    // The header applied to the logged-in user: the display name under the operator keys when
    // the order is his and names no operator yet.
    static void applyOperatorFallback(QVariantMap& header, const std::optional<UserAccount>& user);

  Q_SIGNALS:
    // A load finished (whatever it found).
    void loaded();
    // A message for the page's message bar.
    void message(const QString& text);

  private:
    struct LoadOutcome;
    static QCoro::Task<LoadOutcome> fetchDetails(SalesLocalDataSource& dataSource, QString orderNumber,
                                                 std::optional<UserAccount> user,
                                                 std::optional<QVariantMap> financialStatus,
                                                 Services services);
    void onDataRefresh(int value);

    SalesLocalDataSource& m_dataSource;
    QString m_orderNumber;
    Services m_services;
    std::optional<int> m_lastRefresh;
    bool m_started = false;
};

}  // namespace vk
