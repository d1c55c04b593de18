// The orders screen's long press on its order count: the quantities of the listed period.
#include "presentation/features/orders/view/orders_screen.h"

#include "core/auth/access_control.h"
#include "core/time/clock.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "presentation/features/orders/view/filtered_order_quantity_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace orders_screen_quantities_detail {

// The button is a child of the given parent, so it is deleted together with the sheet's body.
QPushButton* sheetEntry(const QString& name, const QString& text, AppIcon icon, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    setButtonAppIcon(b, icon, QString());
    b->setText(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
    return b;
}

}  // namespace orders_screen_quantities_detail

// The scheduled callback captures this bar, so a hold still pending is cancelled before the bar
// goes.
FilteredCountBar::~FilteredCountBar() {
    cancelLongPress();
}

// An empty action turns the long press off: a pending hold is dropped and the cursor goes back to
// the arrow. Swapping one action for another leaves a running hold alone, and the new action is
// the one that fires, because the callback reads the member at that moment.
void FilteredCountBar::setLongPressAction(std::function<void()> action) {
    m_longPressAction = std::move(action);
    if (!m_longPressAction) cancelLongPress();
    setCursor(m_longPressAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// An id of 0 means no hold is pending, so calling this twice, or with nothing scheduled, does
// nothing.
void FilteredCountBar::cancelLongPress() {
    if (m_pressTimer) Clock::instance().cancel(m_pressTimer);
    m_pressTimer = 0;
}

void FilteredCountBar::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    cancelLongPress();
    if (event->button() != Qt::LeftButton || !m_longPressAction) return;
    m_pressPos = event->position().toPoint();
    // The id is cleared before the action runs, so the release that follows finds no timer to
    // cancel. The action is tested again because it may have been emptied during the hold.
    m_pressTimer = Clock::instance().schedule(kLongPressMs, this, [this] {
        m_pressTimer = 0;
        if (m_longPressAction) m_longPressAction();
    });
}

// The distance is the sum of both axes, measured from where the press began: 5 right and 3 down
// makes 8 and the hold goes on, 5 and 4 makes 9 and ends it.
void FilteredCountBar::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // A drag is not a press held in place.
    if (m_pressTimer && (event->position().toPoint() - m_pressPos).manhattanLength() > 8) cancelLongPress();
}

// Letting go before the hold time is up cancels the timer, so a short click triggers nothing.
void FilteredCountBar::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    cancelLongPress();
}

void FilteredCountBar::contextMenuEvent(QContextMenuEvent* event) {
    // With a mouse, the right button (or the menu key) does what holding down does on a touch
    // screen.
    if (!m_longPressAction) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // Accepting the event keeps it from travelling on to the parent widget.
    event->accept();
    m_longPressAction();
}

void OrdersScreen::updateCountBarLongPress() {
    if (!m_countBar) return;
    if (!AccessControl::canFilteredQuantity(user())) {
        m_countBar->setLongPressAction({});
        return;
    }
    // An action already in place is kept, so this can be called again after each change of account
    // or rights.
    if (!m_countBar->hasLongPressAction())
        m_countBar->setLongPressAction([this] { onFilteredCountLongPress(); });
}

void OrdersScreen::onFilteredCountLongPress() {
    namespace d = orders_screen_quantities_detail;
    // The right is asked again: it may have been taken away since the bar was built.
    if (!AccessControl::canFilteredQuantity(user())) return;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("quantityModeChoice"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 8, 8, 16);
    QPushButton* purchases =
        d::sheetEntry(QStringLiteral("quantityModePurchase"), QStringLiteral("Visualizar quantidade compras"),
                      AppIcon::scale, body);
    QPushButton* sales =
        d::sheetEntry(QStringLiteral("quantityModeSale"), QStringLiteral("Visualizar quantidade vendas"),
                      AppIcon::confirmationNumber, body);
    layout->addWidget(purchases);
    layout->addWidget(sales);
    layout->addStretch(1);
    BottomSheet::Options options;
    options.initialFraction = 0.3;
    options.minFraction = 0.2;
    options.objectName = QStringLiteral("quantityModeSheet");
    const QPointer<BottomSheet> sheet = BottomSheet::open(this, body, options);
    const QPointer<OrdersScreen> guard(this);
    const auto choose = [sheet, guard](orders_quantities::FilteredQuantityMode mode) {
        // Copies first: closing the sheet takes the buttons and this slot with it.
        const QPointer<BottomSheet> s = sheet;
        const QPointer<OrdersScreen> screen = guard;
        // The sheet is dismissed before the page is pushed. Both pointers are tested because
        // either widget may be gone by the time of the click.
        if (s) s->dismiss();
        if (screen) screen->openFilteredQuantities(mode);
    };
    connect(purchases, &QPushButton::clicked, body, [choose] {
        const auto c = choose;
        c(orders_quantities::FilteredQuantityMode::purchase);
    });
    connect(sales, &QPushButton::clicked, body, [choose] {
        const auto c = choose;
        c(orders_quantities::FilteredQuantityMode::sale);
    });
    purchases->setFocus(Qt::OtherFocusReason);
}

QDialog* OrdersScreen::quantitiesPage() const {
    return m_quantitiesPage;
}

// The period is worked out from the list's current state and the clock at the moment of opening,
// and the account's limits (own orders, profit) are read at the same moment. The page gets them as
// plain inputs.
void OrdersScreen::openFilteredQuantities(orders_quantities::FilteredQuantityMode mode) {
    const auto [start, end] =
        orders_list::resolveRangeFromOrdersState(m_orders.state(), Clock::instance().now());
    FilteredOrderQuantityInputs inputs;
    inputs.mode = mode;
    inputs.ownOrdersOnly = AccessControl::onlyOwnOrders(user());
    inputs.userLogin = userLogin();
    inputs.start = start;
    inputs.end = end;
    inputs.showProfit = AccessControl::canViewOrderProfit(user());
    m_quantitiesPage = FilteredOrderQuantityScreen::push(this, m_orders, std::move(inputs));
}

}  // namespace vk
