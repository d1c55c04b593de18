#pragma once

#include "presentation/features/orders/controller/orders_details_controller.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QHBoxLayout;

namespace vk {

class LoadStateView;
class SalesLocalDataSource;

// One order in full ("Pedido N"): the summary with the counterpart, total, items and weight,
// date and payout form, a sale's financial situation with the jump to the cash desk, the
// order's QR (a tap copies the code), the item lines with their weighing photos, the profit for
// users who may see it, and the eye that hides totals and profit. Pushed as a full page; inside
// the app shell it draws its own back row instead of the app bar.
class OrdersDetailsScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kCompactWidth = 768;
    static constexpr int kQrSize = 100;

    // What other modules add to the page. Top-bar buttons (receipt print, preview and share;
    // the fiscal issue) are asked for once and enabled only while an order is loaded; payout
    // buttons of a purchase (payee, PIX and bank dialogs) are asked for on every repaint.
    struct Extensions {
        std::function<QList<QWidget*>(OrdersDetailsScreen&)> topBarActions;
        std::function<QList<QWidget*>(OrdersDetailsScreen&, const OrdersDetailsView&)> payoutActions;
    };
    struct Services {
        OrdersDetailsController::Services controller;
        // The app bar's notification bell; none leaves its place empty.
        std::function<QWidget*()> makeBell;
        bool insideShell = false;
        Extensions extensions;
    };

    OrdersDetailsScreen(SalesLocalDataSource& dataSource, QString orderNumber, Services services,
                        QWidget* parent = nullptr);
    ~OrdersDetailsScreen() override;

    OrdersDetailsController& controller() const { return *m_controller; }
    // The frame around the page: its failed face when the order could not be read.
    LoadStateView* loadView() const { return m_load; }
    // The session or its permissions changed: what may be shown is asked again.
    void sessionChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildFrame();
    void render();
    QWidget* buildContent(const OrdersDetailsView& view);
    QWidget* buildSummaryCard(const OrdersDetailsView& view);
    QWidget* buildQrBlock(const OrdersDetailsView& view);
    QWidget* buildItemsCard(const OrdersDetailsView& view);
    QWidget* buildImagesCard();
    void applyStyle();
    void goBack();

    OrdersDetailsController* m_controller = nullptr;
    Services m_services;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actionsRow = nullptr;
    QList<QWidget*> m_topBarActions;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_qrBlock = nullptr;
    QString m_qrCode;
    bool m_lastCompact = false;
    int m_styledDark = -1;
};

}  // namespace vk
