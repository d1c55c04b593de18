#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "core/models/record_list_model.h"
#include "core/time/clock.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_state.h"
#include "presentation/features/orders/utils/orders_quantities_rules.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"
#include "services/fiscal_export/marked_orders_pdf.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QDialog;
class QButtonGroup;
class QLabel;
class QBoxLayout;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTabBar;
class QToolButton;

namespace vk {

class LoadStateView;

class CupomService;
class OrdersController;
class SalesLocalDataSource;
class TabIndexedStackBody;
class TabResetOnActivateMixin;
struct CaixaPaymentByCodeContainer;
struct CupomRequest;

// The count of the filtered orders and the period they cover ("Pedidos: 12 · Hoje"). Held down
// (or right-clicked) it runs its long-press action, when it has one.
class FilteredCountBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLongPressMs = 500;

    explicit FilteredCountBar(QWidget* parent = nullptr);
    ~FilteredCountBar() override;
    void setValues(qint64 count, const QString& periodLabel);
    QString text() const;
    void setLongPressAction(std::function<void()> action);
    bool hasLongPressAction() const { return static_cast<bool>(m_longPressAction); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void cancelLongPress();

    QLabel* m_label = nullptr;
    std::function<void()> m_longPressAction;
    Clock::TimerId m_pressTimer = 0;
    QPoint m_pressPos;
};

// The yard's order list ("/sales/orders"): today's orders at start, narrowed by period, kind and
// words, paged on scroll, each row with its paid badge and its actions menu.
class OrdersScreen : public QWidget {
    Q_OBJECT
  public:
    // What an export of every filtered order says when they could not all be read.
    static QString filteredOrdersUnreadMessage();
    using ReopenCallback = std::function<QCoro::Task<bool>(QString, std::optional<JsonObject>)>;
    struct Services {
        OrdersController* orders = nullptr;
        SalesLocalDataSource* dataSource = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        ReopenCallback reopen;
        std::optional<QString> openOrder;
        // Prints an order's receipt; none uses the program's receipt service.
        std::function<QCoro::Task<void>(CupomRequest)> printReceipt;
        // Opens the payment at the cashier for a code; none uses the cashier's own flow.
        std::function<QCoro::Task<void>(QWidget*, QString, std::function<void()>)> payByCode;
        // The cashier's payment road behind the default of payByCode; none: no payment here.
        std::shared_ptr<const CaixaPaymentByCodeContainer> paymentByCode;
        // Opens the client detail of a client in the "Comportamento" tab; none uses the plain
        // client detail.
        std::function<QCoro::Task<void>(QWidget*, ContactSummary)> openClient;
        // Writes the fiscal package of the purchases; none uses the fiscal export service over
        // the data source.
        std::function<QCoro::Task<FiscalTermosExportResult>(FiscalTermosExportService::Progress,
                                                            QList<OrderSummary>)>
            fiscalExport;
    };

    static constexpr int kNarrowWidth = 720;
    static constexpr int kSearchDebounceMs = 250;
    static constexpr qint64 kSlowLoadMs = 8000;

    explicit OrdersScreen(Services services, QWidget* parent = nullptr);
    ~OrdersScreen() override;

    // What one rebuild worked out, for the view and its tests.
    QList<OrderSummary> visibleOrders() const { return m_visible; }
    qint64 shownCount() const;
    QString periodLabel() const;
    QSet<QString> markedOrders() const { return m_marked; }
    // The marks in the order they were made.
    QStringList markedOrderList() const { return m_markedOrder; }
    bool markingMode() const { return m_markingMode; }
    bool isNarrowLayout() const { return m_narrow; }
    // The bar over every tab while marking or while marks remain; null before the first build.
    QWidget* markingBar() const { return m_markingBar; }
    // The row's badge: paid, pending, or none while it is not known.
    std::optional<bool> badgePaid(const QString& orderNumber) const {
        const auto it = m_badgePaid.constFind(orderNumber);
        return it == m_badgePaid.constEnd() ? std::nullopt : std::optional<bool>(*it);
    }
    QListView* listView() const { return m_list; }
    QTabBar* tabBar() const { return m_tabBar; }
    QLineEdit* searchField() const { return m_search; }
    FilteredCountBar* countBar() const { return m_countBar; }

    // The row's actions; the menu calls them, tests may too.
    void showRowMenu(int row, const QPoint& globalPos);
    OwnedTask<void> handleRowMenuChoice(OrderSummary order, QString value, bool paid);

    // Every order of the present filter, for the exports: the visible list when it already
    // holds the server's total, else one range load narrowed here; nothing (said on screen with
    // filteredOrdersUnreadMessage) when that load failed: the visible rows are not all of them.
    OwnedTask<std::optional<QList<OrderSummary>>> resolveAllFilteredOrders();

    // Marking orders for the detailed PDF.
    void toggleMarkingMode();
    void toggleOrderMark(const QString& orderNumber);
    void exitMarkingMode(bool clearMarks = false);
    // "Exportar PDF": the marked orders, else the whole filter.
    OwnedTask<void> handleOrdersPdfExport();
    OwnedTask<void> exportMarkedOrdersPdf();
    OwnedTask<void> exportFilteredOrdersPdf();
    // "Export fiscal": the filter's purchases with their signed terms, a folder per day.
    OwnedTask<void> exportFiscalTermosCompra();
    // Opens an export's folder or zip in the desktop's file manager.
    void openExportPath(const QString& path);

    // The long press on the order count: purchases or sales in a sheet, then the material
    // quantities of the list's period as a page of their own.
    void onFilteredCountLongPress();
    void openFilteredQuantities(orders_quantities::FilteredQuantityMode mode);
    QDialog* quantitiesPage() const;

    // The custom period question; true when the range was set.
    OwnedTask<bool> pickDateRange();
    OwnedTask<bool> applyCustomRange(QDateTime start, QDateTime end);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildOrdersTab();
    QWidget* buildPlaceholderTab(const QString& title);
    QWidget* buildFornecedorComportamentoTab();
    QWidget* buildClientGainsTab();
    QWidget* buildClientFidelizacaoTab();
    void rebuild();
    // Adds the rows appended to the list since the last build, when nothing else changed; false
    // (and the build noted as the present one) when the list must be narrowed anew.
    bool appendGrownRows();
    void updateCountBarLongPress();
    void applyStyle();
    void onSearchChanged(const QString& text);
    void onScroll(int value);
    void openInitialOrderIfNeeded();
    void openDetails(const QString& orderNumber);
    void applyLayoutMode();
    void updateMarkingUi();
    void layoutMarkingBar();
    QWidget* buildMobileHeader(QWidget* page);
    void openMobileFilters();
    // The marked orders; those the server no longer knows are counted in unreadable, those it
    // could not be asked about named in unread.
    OwnedTask<QList<OrderSummary>> resolveMarkedOrdersForPdf(int* unreadable, QStringList* unread);
    // Where the PDF goes, asked before it is made: the path chosen; none without a file picker
    // (the preview alone); cancelled when the person closed the question.
    struct PdfTarget {
        bool cancelled = false;
        std::optional<QString> path;
    };
    OwnedTask<PdfTarget> askPdfTarget(QString fileName);
    // Writes the PDF to the chosen path (if any) off the UI thread, then shows it.
    OwnedTask<void> sharePdf(QByteArray bytes, std::optional<QString> path, QString title);
    // The detailed PDF of those orders to the target asked before: the lines, with the count
    // of orders done on screen, the pages, the file and the preview.
    OwnedTask<void> exportDetailedPdf(QList<OrderSummary> orders, PdfTarget target, QString title,
                                      OrdersDetailedPdfOptions options);
    bool restricted() const;
    void reloadAfter(std::function<void()> change);
    void refreshBadges(const QList<OrderSummary>& rows);
    std::optional<UserAccount> user() const;
    QString userLogin() const;
    QString userDisplayName() const;

    OwnedTask<void> printOrderCoupon(OrderSummary order);
    OwnedTask<void> handleConferirPedido(OrderSummary order);
    OwnedTask<void> handlePagar(OrderSummary order);
    OwnedTask<void> handleEdit(OrderSummary order);
    OwnedTask<void> handleDelete(OrderSummary order);
    OwnedTask<bool> confirmReopen(QString orderNumber);
    // Owned by the program's order controller, not by the list (see handleEdit).
    static OwnedTask<void> reopenOnDesk(OrdersController* orders, QString orderNumber, ReopenCallback reopen,
                                        QPointer<OrdersScreen> list);
    void openAttachments(const OrderSummary& order);
    void showBadge(const QString& orderNumber, bool paid);

    Services m_services;
    OrdersController& m_orders;
    QTabBar* m_tabBar = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    QWidget* m_ordersTab = nullptr;
    QButtonGroup* m_periodGroup = nullptr;
    QButtonGroup* m_kindGroup = nullptr;
    QAbstractButton* m_customButton = nullptr;
    QLineEdit* m_search = nullptr;
    FilteredCountBar* m_countBar = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_emptyLabel = nullptr;
    LoadStateView* m_listLoad = nullptr;
    // The rows' order numbers: the delegate paints each row from m_visible, so the model holds
    // no second copy of the orders (a page appends its numbers only).
    RecordListModel<QString>* m_model = nullptr;
    QList<OrderSummary> m_visible;
    // What the shown rows were narrowed from: the list's serial, how many of its rows were read,
    // and the narrowing, the own-orders rule and the login they were read with.
    struct BuiltList {
        quint64 serial = 0;
        qsizetype rows = 0;
        OrdersNarrowing narrowing;
        bool own = false;
        QString login;
    };
    std::optional<BuiltList> m_built;
    QSet<QString> m_marked;
    QStringList m_markedOrder;
    bool m_markingMode = false;
    bool m_exportRunning = false;
    QWidget* m_desktopToolbar = nullptr;
    QWidget* m_desktopBanner = nullptr;
    QWidget* m_mobileHeader = nullptr;
    QWidget* m_mobileBanner = nullptr;
    QBoxLayout* m_desktopSearchRow = nullptr;
    QBoxLayout* m_mobileSearchRow = nullptr;
    QBoxLayout* m_mobileCountRow = nullptr;
    QPushButton* m_markButton = nullptr;
    QPushButton* m_exportPdfButton = nullptr;
    QPushButton* m_exportFiscalButton = nullptr;
    QToolButton* m_mobileMarkButton = nullptr;
    QToolButton* m_mobileExportPdf = nullptr;
    QToolButton* m_mobileExportFiscal = nullptr;
    QProgressBar* m_loadingBar = nullptr;
    QProgressBar* m_pageSpinner = nullptr;
    QWidget* m_markingBar = nullptr;
    QLabel* m_markingText = nullptr;
    QPushButton* m_markingExit = nullptr;
    QPushButton* m_markingPdf = nullptr;
    // The paid badge of each order as last known: true/false, absent while unknown.
    QHash<QString, bool> m_badgePaid;
    QSet<QString> m_badgeLoading;
    QHash<QString, QString> m_badgeSeen;
    Clock::TimerId m_searchTimer = 0;
    std::optional<qint64> m_lastWarnedLoadMs;
    // The filter the list last showed the rows of: a new one starts the list at its top.
    struct ListFilterKey {
        QString query;
        OrdersFilter filter = OrdersFilter::all;
        OrdersTransactionFilter transactionFilter = OrdersTransactionFilter::all;
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
        bool operator==(const ListFilterKey&) const = default;
    };
    std::optional<ListFilterKey> m_shownFilter;
    int m_lastRefresh = 0;
    bool m_initialOrderOpened = false;
    bool m_narrow = false;
    int m_styledDark = -1;
    QPoint m_lastPress;
    QPointer<QDialog> m_quantitiesPage;
};

}  // namespace vk
