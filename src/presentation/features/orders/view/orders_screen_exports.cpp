// The order list's narrow layout, its marking of orders and its exports: the detailed PDF of the
// marked or filtered orders and the fiscal package of the filter's purchases.
#include "core/theme/focus_ring_rule.h"
#include "presentation/features/orders/view/orders_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "platform/url_launcher.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/utils/orders_export_rules.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFileInfo>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace orders_screen_exports_detail {

// A progress window neither Escape nor a click outside closes; the flow that opened it does.
class ExportProgressDialog : public QDialog {
  public:
    // The range picks the kind of bar: 0 to 1000 shows progress in thousandths, while Qt draws a
    // range of 0 to 0 as a busy bar with no position. The object names let a lookup by name find
    // the window's parts.
    ExportProgressDialog(QWidget* parent, const QString& title, const QString& text, bool determinate)
        : QDialog(parent) {
        setObjectName(QStringLiteral("ordersExportProgress"));
        setWindowTitle(title);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 20, 24, 20);
        // The heading repeats the window title inside the window. The detailed PDF passes an empty
        // title and so gets just the bar and its text, while the fiscal export passes one and
        // shows it in bold.
        if (!title.isEmpty()) {
            auto* heading = new QLabel(title, this);
            heading->setObjectName(QStringLiteral("ordersExportProgressTitle"));
            QFont f = heading->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() + 1);
            heading->setFont(f);
            layout->addWidget(heading);
        }
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("ordersExportProgressBar"));
        m_bar->setTextVisible(false);
        if (determinate)
            m_bar->setRange(0, 1000);
        else
            m_bar->setRange(0, 0);
        layout->addWidget(m_bar);
        m_text = new QLabel(text, this);
        m_text->setObjectName(QStringLiteral("ordersExportProgressText"));
        m_text->setWordWrap(true);
        m_text->setMinimumWidth(320);
        layout->addWidget(m_text);
    }

    // A fraction (kept within 0 and 1), or none for a bar that only moves.
    void setProgress(const QString& text, std::optional<double> fraction) {
        m_text->setText(text);
        // NaN and infinity are sorted out before the clamp: std::clamp would let NaN through, and
        // std::lround has no defined result for it. Such a value falls back to the busy bar, just
        // as a missing fraction does.
        if (!fraction || !std::isfinite(*fraction)) {
            m_bar->setRange(0, 0);
            return;
        }
        // The range is set again on each call because an earlier one may have left the bar busy at
        // 0 to 0. A fraction of 0.45 then sets the value 450, and 1.7 is cut to 1.0 and sets 1000.
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(std::lround(std::clamp(*fraction, 0.0, 1.0) * 1000)));
    }
    QString text() const { return m_text->text(); }

    // QDialog sends both Escape and the window's close button through reject(), so an empty body
    // keeps the window up. done() does not pass through here, which is why the export flows end
    // the window with done().
    void reject() override {}

  private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
};

// The button carries an icon and no text, so the tip doubles as its accessible name; without it a
// screen reader would have no words for the button.
QToolButton* iconButton(QWidget* parent, const QString& name, const QString& tip,
                        QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* chip(QWidget* parent, const QString& text, const QString& name, bool checked) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Being checkable is also what gives the chip its look: the filter sheet's stylesheet selects
    // on this property, so plain buttons such as "Limpar" and "Atualizar" keep the normal style.
    b->setCheckable(true);
    b->setChecked(checked);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace orders_screen_exports_detail

// The user is asked for on each call and nothing is cached, so a change of user counts from the
// next call on. The same answer hides the export buttons in updateMarkingUi and stops the export
// methods themselves.
bool OrdersScreen::restricted() const {
    return AccessControl::isPurchaseRestrictedMode(user());
}

// ----- the narrow layout -----

QWidget* OrdersScreen::buildMobileHeader(QWidget* page) {
    namespace d = orders_screen_exports_detail;
    auto* header = new QWidget(page);
    header->setObjectName(QStringLiteral("mobileOrdersLayout"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // This row stays empty here, and the next one gets just its buttons. The count bar and the
    // search field are shared with the desktop toolbar, and applyLayoutMode moves them in when the
    // window is narrow.
    m_mobileCountRow = new QHBoxLayout;
    m_mobileCountRow->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_mobileCountRow);
    m_mobileSearchRow = new QHBoxLayout;
    m_mobileSearchRow->setContentsMargins(0, 0, 0, 0);
    m_mobileSearchRow->setSpacing(2);
    column->addLayout(m_mobileSearchRow);
    m_mobileMarkButton = d::iconButton(header, QStringLiteral("ordersMobileMark"),
                                       QStringLiteral("Marcar pedidos"), QStyle::SP_DialogApplyButton);
    connect(m_mobileMarkButton, &QToolButton::clicked, this, [this] { toggleMarkingMode(); });
    m_mobileSearchRow->addWidget(m_mobileMarkButton);
    m_mobileExportPdf = d::iconButton(header, QStringLiteral("ordersMobileExportPdf"),
                                      QStringLiteral("Exportar PDF"), QStyle::SP_FileIcon);
    connect(m_mobileExportPdf, &QToolButton::clicked, this, [this] { spawn(this, handleOrdersPdfExport()); });
    m_mobileSearchRow->addWidget(m_mobileExportPdf);
    m_mobileExportFiscal = d::iconButton(header, QStringLiteral("ordersMobileExportFiscal"),
                                         QStringLiteral("Export fiscal (termos)"), QStyle::SP_DirIcon);
    connect(m_mobileExportFiscal, &QToolButton::clicked, this,
            [this] { spawn(this, exportFiscalTermosCompra()); });
    m_mobileSearchRow->addWidget(m_mobileExportFiscal);
    auto* filters = d::iconButton(header, QStringLiteral("ordersMobileFiltersButton"),
                                  QStringLiteral("Filtros"), QStyle::SP_FileDialogDetailedView);
    connect(filters, &QToolButton::clicked, this, [this] { openMobileFilters(); });
    m_mobileSearchRow->addWidget(filters);
    return header;
}

void OrdersScreen::applyLayoutMode() {
    // A resize can come before the orders tab is built, and then there is nothing to arrange. The
    // toolbar, the mobile header and the three rows are used below without a test, so they must
    // exist by the time these three members are set.
    if (!m_ordersTab || !m_search || !m_countBar) return;
    m_desktopToolbar->setVisible(!m_narrow);
    m_mobileHeader->setVisible(m_narrow);
    // One search field and one count bar serve both layouts: what was typed stays on a resize.
    if (m_narrow) {
        m_mobileCountRow->addWidget(m_countBar, 1);
        // Adding a widget to another layout takes it out of the one it was in and gives it the new
        // parent, so no removal is needed. Index 0 puts the field before the buttons that
        // buildMobileHeader added, and stretch 1 gives it the free width.
        m_mobileSearchRow->insertWidget(0, m_search, 1);
        m_search->setMinimumWidth(120);
        // The field moves ahead of the row's buttons: Tab reads it first.
        chainTabsInReadingOrder(m_mobileHeader);
    } else {
        m_desktopSearchRow->insertWidget(0, m_search, 1);
        // The count bar goes in at index 1, right behind the field, so the field has to be
        // inserted first. Running this branch again moves both back to the same two places.
        m_desktopSearchRow->insertWidget(1, m_countBar);
        // The whole hint where the window has room; on a window just above the breakpoint the
        // field gives way, so the search group never runs past the edge.
        const int room = width() - 24 - m_countBar->sizeHint().width() - 12;
        // The hint's own width plus 48 pixels is the most the field asks for, and 160 the least it
        // is given. With an 800 pixel window and a 150 pixel count bar the room is 800 - 24 - 150
        // - 12 = 614: a wanted width of 420 is granted whole, while one of 700 is cut to 614.
        const int wanted = m_search->fontMetrics().horizontalAdvance(m_search->placeholderText()) + 48;
        m_search->setMinimumWidth(std::clamp(room, 160, wanted));
        chainTabsInReadingOrder(m_desktopToolbar);
    }
    // Qt hides a widget when its parent changes, so the field and the count bar are shown again
    // after moving between toolbar and header.
    m_search->show();
    m_countBar->show();
    // The marking banners depend on m_narrow and the floating bar on the window's width, so both
    // are worked out again after a change of layout.
    updateMarkingUi();
}

void OrdersScreen::openMobileFilters() {
    namespace d = orders_screen_exports_detail;
    // A copy of the state as the sheet opens: the checked chips and the period text below are all
    // drawn from this one moment.
    const OrdersState state = m_orders.state();
    // The sheet is opened with open(), which returns at once, so it outlives this method. It
    // deletes itself on closing, and closeWithOwner ties it to this screen because its Qt parent
    // is the window.
    auto* sheet = new QDialog(window());
    closeWithOwner(sheet, this);
    sheet->setObjectName(QStringLiteral("ordersMobileFilters"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(QStringLiteral("Filtros"));
    sheet->setModal(true);
    auto* layout = new QVBoxLayout(sheet);
    auto* toggle = new QToolButton(sheet);
    toggle->setObjectName(QStringLiteral("ordersMobileFiltersToggle"));
    toggle->setText(QStringLiteral("Filtros"));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::DownArrow);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setAutoRaise(true);
    layout->addWidget(toggle);
    auto* body = new QWidget(sheet);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    connect(toggle, &QToolButton::toggled, body, [toggle, body](bool open) {
        body->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    // closeSheet is handed to spawn together with a load that may still run after the person has
    // closed the sheet. The QPointer turns null once the sheet is deleted, so the late call then
    // does nothing.
    const QPointer<QDialog> guard(sheet);
    const auto closeSheet = [guard] {
        if (guard) guard->close();
    };

    auto* periods = new QHBoxLayout;
    bodyLayout->addLayout(periods);
    const std::pair<const char*, OrdersFilter> periodChoices[] = {{"Todos", OrdersFilter::all},
                                                                  {"Hoje", OrdersFilter::today},
                                                                  {"Mês", OrdersFilter::month},
                                                                  {"Período", OrdersFilter::customRange}};
    for (const auto& [label, filter] : periodChoices) {
        // The labels are narrow UTF-8 literals and some hold accented letters, so they are decoded
        // as UTF-8 explicitly.
        QString text = QString::fromUtf8(label);
        // The period chip shows the chosen dates as soon as both ends are set, even while another
        // period is the active one. With one end missing it keeps the plain word.
        if (filter == OrdersFilter::customRange && state.startDateRange && state.endDateRange)
            text = state.startDateRange->toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                   state.endDateRange->toString(QStringLiteral("dd/MM/yyyy"));
        auto* b =
            d::chip(body, text, QStringLiteral("mobilePeriod_") + toString(filter), state.filter == filter);
        periods->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, filter = filter, closeSheet] {
            // The coroutine is a lambda without captures that takes the screen and the filter as
            // parameters. Parameters are copied into the coroutine's frame, while captures would
            // live in the temporary lambda object and be gone once it first suspends.
            spawn(
                this,
                [](OrdersScreen* self, OrdersFilter f) -> OwnedTask<void> {
                    // A custom range has to be asked for, and pickDateRange sets it; the other
                    // periods are set directly. The answer of pickDateRange is not looked at, so a
                    // question closed without a range still leads to a load, with the filter as it
                    // was.
                    if (f == OrdersFilter::customRange) {
                        co_await self->pickDateRange();
                    } else {
                        self->m_orders.setFilter(f);
                    }
                    co_await self->m_orders.load();
                }(this, filter),
                closeSheet);
        });
    }
    periods->addStretch();
    auto* kinds = new QHBoxLayout;
    bodyLayout->addLayout(kinds);
    const std::pair<const char*, OrdersTransactionFilter> kindChoices[] = {
        {"Compra", OrdersTransactionFilter::purchase},
        {"Venda", OrdersTransactionFilter::sale},
        {"Todos", OrdersTransactionFilter::all}};
    for (const auto& [label, kind] : kindChoices) {
        auto* b = d::chip(body, QString::fromUtf8(label), QStringLiteral("mobileKind_") + toString(kind),
                          state.transactionFilter == kind);
        kinds->addWidget(b);
        // kind is copied into the handler by name because it is a structured binding of the loop,
        // and the click comes long after the loop has ended. The filter is set before the load is
        // started, so the load already reads with the new kind.
        connect(b, &QPushButton::clicked, this, [this, kind = kind, closeSheet] {
            m_orders.setTransactionFilter(kind);
            spawn(this, m_orders.load(), closeSheet);
        });
    }
    kinds->addStretch();
    auto* actions = new QHBoxLayout;
    bodyLayout->addLayout(actions);
    auto* clear = new QPushButton(QStringLiteral("Limpar"), body);
    clear->setObjectName(QStringLiteral("mobileFiltersClear"));
    clear->setFlat(true);
    // The search field stays as typed in the header; only the narrowing goes.
    connect(clear, &QPushButton::clicked, this, [this] {
        // The words and the custom range are dropped through the controller. The kind is not
        // touched by this handler, and closeSheet is not called, so the person can go on choosing
        // in the open sheet.
        m_orders.applyQuery(QString());
        m_orders.clearCustomRange();
    });
    actions->addWidget(clear);
    actions->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("Atualizar"), body);
    refresh->setObjectName(QStringLiteral("mobileFiltersRefresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { spawn(this, m_orders.load()); });
    actions->addWidget(refresh);
    // The chips are the checkable buttons (Qt knows no checkable state); the ring reads beside
    // the checked one's fill too.
    sheet->setStyleSheet(
        QStringLiteral("QPushButton[checkable=\"true\"]{padding:5px 12px;border-radius:12px;"
                       "border:1px solid palette(mid);}"
                       "QPushButton[checkable=\"true\"]:checked{background:palette(highlight);"
                       "color:palette(highlighted-text);border-color:palette(highlight);}") +
        focusRingRule(QStringLiteral("QPushButton[checkable=\"true\"]"),
                      sheet->palette().color(QPalette::Window), sheet->palette().color(QPalette::Highlight),
                      QStringLiteral("4px 11px"), 12));
    // A sheet across the bottom of the window.
    const QWidget* host = window();
    // The height comes from the size hint, so the layout is settled first. The sheet takes the
    // window's full width and at most its height: in a window 600 by 800 with a hint of 260 it
    // sits at y = 540. mapToGlobal is needed because a dialog is placed in screen coordinates.
    sheet->adjustSize();
    const int width = host->width();
    const int height = std::min(sheet->sizeHint().height(), host->height());
    sheet->setGeometry(QRect(host->mapToGlobal(QPoint(0, host->height() - height)), QSize(width, height)));
    sheet->open();
}

// ----- marking -----

void OrdersScreen::toggleMarkingMode() {
    // Leaving the mode this way keeps the marks. The bar then stays up with their count, and
    // handleOrdersPdfExport still exports the marked orders and not the whole filter.
    m_markingMode = !m_markingMode;
    updateMarkingUi();
}

void OrdersScreen::toggleOrderMark(const QString& orderNumber) {
    // Marks are kept under the normalized number, so whatever looks an order up in m_marked has to
    // use the same form. An empty number marks nothing but still switches the marking mode on.
    const QString key = orders_export::normalizeMarkedOrderNumber(orderNumber);
    m_markingMode = true;
    if (!key.isEmpty()) {
        // m_marked answers quickly whether an order is marked and m_markedOrder keeps the order of
        // marking; both must hold the same keys, so they change together. Toggling A, B and A
        // again leaves just B, and one more A gives B, A.
        if (m_marked.contains(key)) {
            m_marked.remove(key);
            m_markedOrder.removeAll(key);
        } else {
            m_marked.insert(key);
            m_markedOrder.append(key);
        }
    }
    updateMarkingUi();
}

void OrdersScreen::exitMarkingMode(bool clearMarks) {
    // Without clearMarks this matches the bar's "Sair": the mode ends and the marks remain, so the
    // bar stays while there are some. With it, as for "Limpar", both collections are emptied
    // together and the bar disappears.
    m_markingMode = false;
    if (clearMarks) {
        m_marked.clear();
        m_markedOrder.clear();
    }
    updateMarkingUi();
}

void OrdersScreen::updateMarkingUi() {
    // The bar is built on the first call and kept. It is a child of the screen and in no layout,
    // so it floats over whichever tab is shown and layoutMarkingBar has to place it. All later
    // calls just refresh its words, buttons and visibility.
    if (!m_markingBar) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("ordersMarkingBar"));
        bar->setFrameShape(QFrame::StyledPanel);
        bar->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 8, 10, 8);
        m_markingText = new QLabel(bar);
        m_markingText->setObjectName(QStringLiteral("ordersMarkingText"));
        m_markingText->setWordWrap(true);
        row->addWidget(m_markingText, 1);
        m_markingExit = new QPushButton(QStringLiteral("Sair"), bar);
        m_markingExit->setObjectName(QStringLiteral("ordersMarkingExit"));
        connect(m_markingExit, &QPushButton::clicked, this, [this] { exitMarkingMode(false); });
        row->addWidget(m_markingExit);
        auto* clear = new QPushButton(QStringLiteral("Limpar"), bar);
        clear->setObjectName(QStringLiteral("ordersMarkingClear"));
        connect(clear, &QPushButton::clicked, this, [this] { exitMarkingMode(true); });
        row->addWidget(clear);
        m_markingPdf =
            new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("PDF"), bar);
        m_markingPdf->setObjectName(QStringLiteral("ordersMarkingPdf"));
        connect(m_markingPdf, &QPushButton::clicked, this, [this] { spawn(this, exportMarkedOrdersPdf()); });
        row->addWidget(m_markingPdf);
        bar->setStyleSheet(
            QStringLiteral("#ordersMarkingBar{background:palette(window);border:1px solid "
                           "palette(highlight);border-radius:14px;}"
                           "#ordersMarkingText{font-weight:600;}"));
        m_markingBar = bar;
    }
    const bool isRestricted = restricted();
    // While marking the bar shows the instruction; afterwards it shows the count. With the mode
    // off and three marks left it reads "3 pedido(s) marcado(s)", hides "Sair" and keeps "Limpar"
    // and the PDF button.
    m_markingText->setText(m_markingMode ? QStringLiteral("Modo marcação — toque nos pedidos para marcar")
                                         : QString::number(m_markedOrder.size()) +
                                               QStringLiteral(" pedido(s) marcado(s)"));
    m_markingExit->setVisible(m_markingMode);
    m_markingPdf->setVisible(!isRestricted);
    m_markingPdf->setEnabled(!m_markedOrder.isEmpty());
    m_markingBar->setVisible(m_markingMode || !m_markedOrder.isEmpty());
    layoutMarkingBar();
    // The desktop and mobile controls are tested one by one because this method may run before the
    // orders tab has made them. A missing control is skipped and takes its state at the next call.
    if (m_markButton) {
        m_markButton->setText(m_markingMode ? QStringLiteral("Marcando") : QStringLiteral("Marcar"));
        m_markButton->setIcon(
            style()->standardIcon(m_markingMode ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogNoButton));
        m_markButton->setProperty("active", m_markingMode);
        // An empty stylesheet takes the highlight away again and gives the button back its normal
        // look. The focus ring is added by hand because a styled button no longer draws the one of
        // the platform style.
        m_markButton->setStyleSheet(m_markingMode
                                        ? QStringLiteral("QPushButton{background:palette(highlight);"
                                                         "color:palette(highlighted-text);}") +
                                              focusRingRule(QStringLiteral("QPushButton"),
                                                            palette().color(QPalette::Window),
                                                            palette().color(QPalette::Highlight))
                                        : QString());
    }
    if (m_mobileMarkButton) {
        const QString tip =
            m_markingMode ? QStringLiteral("Sair do modo marcação") : QStringLiteral("Marcar pedidos");
        m_mobileMarkButton->setToolTip(tip);
        m_mobileMarkButton->setAccessibleName(tip);
        m_mobileMarkButton->setCheckable(true);
        m_mobileMarkButton->setChecked(m_markingMode);
    }
    if (m_desktopBanner) m_desktopBanner->setVisible(m_markingMode && !m_narrow);
    if (m_mobileBanner) m_mobileBanner->setVisible(m_markingMode && m_narrow);
    // The casts give the braced list a single element type; the members are of two different
    // button classes, from which the compiler could not deduce one.
    for (QWidget* b : {static_cast<QWidget*>(m_exportPdfButton), static_cast<QWidget*>(m_exportFiscalButton),
                       static_cast<QWidget*>(m_mobileExportPdf), static_cast<QWidget*>(m_mobileExportFiscal)})
        if (b) b->setVisible(!isRestricted);
    // The marks live in m_marked and not in the model, so a change of them sends no model signal.
    // Repainting the viewport makes the visible rows be drawn with their present marks.
    if (m_list) m_list->viewport()->update();
}

void OrdersScreen::layoutMarkingBar() {
    if (!m_markingBar) return;
    // The text wraps on a narrow window; the bar grows to hold it.
    const int barWidth = std::max(0, width() - 24);
    // A word-wrapping label makes the layout's height depend on its width, so the height is asked
    // for at the exact width the bar will get. The plain size hint serves when no item of the
    // layout wraps.
    const int wrapped = m_markingBar->layout()->hasHeightForWidth()
                            ? m_markingBar->layout()->heightForWidth(barWidth)
                            : m_markingBar->sizeHint().height();
    // The bar is at least 48 pixels high and keeps 12 pixels from the left, right and bottom
    // edges. In a screen 400 by 600 it is 376 wide; if the text needs 62 pixels, its top lies at
    // 600 - 12 - 62 = 526.
    const int height = std::max(48, wrapped);
    m_markingBar->setGeometry(12, this->height() - 12 - height, barWidth, height);
    // Siblings made or raised later would cover the bar, so it is brought to the front at each
    // placement.
    m_markingBar->raise();
}

// ----- the detailed PDF -----

OwnedTask<QList<OrderSummary>> OrdersScreen::resolveMarkedOrdersForPdf(int* unreadable, QStringList* unread) {
    // Orders already held, in the controller's state or in the visible rows, are taken from there.
    // Just the numbers found in neither are asked of the server, one after the other.
    const orders_export::MarkedOrdersLookup lookup =
        orders_export::lookupMarkedOrders(m_markedOrder, m_orders.state().orders, m_visible);
    QList<OrderSummary> orders = lookup.found;
    int missing = 0;
    // After the first co_await the loop works through this reference and its own locals, and reads
    // no member of the screen again.
    OrdersController& controller = m_orders;
    for (const QString& number : lookup.missing) {
        const ReadResult<std::optional<JsonObject>> found = co_await controller.fetchOrderSnapshot(number);
        // A failed read says nothing about whether the order exists, so its number goes to unread
        // and is not counted as missing. A caller that passes no list loses that information,
        // since the order is then just absent from the result.
        if (!found) {
            if (unread) unread->append(number);
            continue;
        }
        // A read can succeed and still bring no order; the snapshot then stays empty. Whatever
        // orderSummaryFromSnapshot cannot turn into an order adds one to the unreadable count.
        std::optional<QVariantMap> snapshot;
        if (found.value()) snapshot = found.value()->toVariantMap();
        if (const auto order = orders_export::orderSummaryFromSnapshot(snapshot, number))
            orders.append(*order);
        else
            ++missing;
    }
    // The result is written through the caller's pointers after several suspensions, so they must
    // point to variables that outlive the await. In exportMarkedOrdersPdf they are locals of the
    // awaiting coroutine's frame.
    if (unreadable) *unreadable = missing;
    // Sorting comes last because the orders at hand and the fetched ones were put together in two
    // groups.
    orders_export::sortMarkedOrders(orders);
    co_return orders;
}

OwnedTask<OrdersScreen::PdfTarget> OrdersScreen::askPdfTarget(QString fileName) {
    PdfTarget target;
    FilePicker* picker = FilePicker::instance();
    // Without a picker the target keeps its defaults, not cancelled and with no path: sharePdf
    // then skips the file and shows the preview.
    if (!picker) co_return target;
    const QStringList extensions{QStringLiteral("pdf")};
    const std::optional<QString> path =
        co_await picker->saveOne(this, QStringLiteral("Salvar PDF"), fileName, extensions);
    // An empty path is treated like a closed question, so the exporters end quietly before any
    // order lines are read.
    if (!path || path->isEmpty()) {
        target.cancelled = true;
        co_return target;
    }
    target.path = *path;
    co_return target;
}

OwnedTask<void> OrdersScreen::sharePdf(QByteArray bytes, std::optional<QString> path, QString title) {
    if (path) {
        // Off the UI thread: the chosen folder may be a share; the old file is replaced only once
        // the new one is whole.
        const QString target = *path;
        // The job holds its own copies of the path and the bytes, so the worker thread touches
        // neither the screen nor this coroutine's frame. Copying the QByteArray is cheap, as Qt
        // shares its data until one side changes it.
        const auto job = [target, bytes] {
            QSaveFile file(target);
            // All three steps must succeed. A write shorter than the bytes ends in false before
            // commit(), and QSaveFile then drops its temporary file and leaves an existing target
            // as it was.
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        };
        QFuture<bool> writing = QtConcurrent::run(job);
        const bool written = co_await writing;
        // The error passes through exportDetailedPdf to the exporter that called it, which shows
        // it behind "Falha ao gerar o PDF: ". The preview below is not reached in that case.
        if (!written) throw std::runtime_error("não foi possível gravar o arquivo");
        SnackBar::show(this, QStringLiteral("PDF salvo: ") + QFileInfo(target).fileName());
    }
    co_await showPdfPreview(this, bytes, title);
}

OwnedTask<void> OrdersScreen::exportDetailedPdf(QList<OrderSummary> orders, PdfTarget target, QString title,
                                                OrdersDetailedPdfOptions options) {
    namespace d = orders_screen_exports_detail;
    // The window deletes itself once closed, so it is held through a QPointer here and in the
    // report callback, and tested before each use after a suspension.
    const QPointer<d::ExportProgressDialog> progress = new d::ExportProgressDialog(
        window(), QString(), orders_export::detailedPdfProgressText(0, int(orders.size())), true);
    closeWithOwner(progress, this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setProgress(orders_export::detailedPdfProgressText(0, int(orders.size())), 0.0);
    progress->open();
    // The reading of lines fills the bar up to 900 of its 1000 steps: 45 of 60 orders give 0.9 *
    // 45 / 60 = 0.675, or step 675. A total of zero goes straight to 0.9, which avoids dividing by
    // it.
    const auto report = [progress](int done, int total) {
        // The lines are most of the wait; the drawing of the pages takes the last tenth.
        if (progress)
            progress->setProgress(orders_export::detailedPdfProgressText(done, total),
                                  total > 0 ? 0.9 * done / total : 0.9);
    };
    try {
        const QList<MarkedOrderPdfEntry> entries = co_await m_orders.fetchDetailedPdfEntries(orders, report);
        const QByteArray pdf = co_await buildOrdersDetailedPdfInBackground(entries, title, options);
        // The progress window closes before the file is written and the preview opens; being
        // modal, it would otherwise lie over the preview and block it.
        if (progress) progress->done(QDialog::Accepted);
        co_await sharePdf(pdf, target.path, title);
    } catch (...) {
        // The person cannot close this window, so a failure has to do it before the error travels
        // on. The pointer is tested because the window may be gone already when sharePdf was the
        // step that failed.
        if (progress) progress->done(QDialog::Rejected);
        throw;
    }
}

OwnedTask<void> OrdersScreen::exportMarkedOrdersPdf() {
    if (restricted()) {
        SnackBar::show(this, QStringLiteral("Exportacao de PDF indisponivel no modo restrito de compra."),
                       4000);
        co_return;
    }
    // The three exports share this flag, so one that is started while another runs returns without
    // a word. Here it is set before the marks are resolved, and each early return below has to
    // call finish() first, or later exports would be turned away.
    if (m_exportRunning) co_return;
    m_exportRunning = true;
    const auto finish = [this] { m_exportRunning = false; };
    int unreadable = 0;
    QStringList unread;
    const QList<OrderSummary> orders = co_await resolveMarkedOrdersForPdf(&unreadable, &unread);
    // One order that could not be asked about stops the whole export, since a PDF without it would
    // pass for complete. Orders the server does not know are left out instead: of five marks with
    // one unknown, four are printed and the message comes at the end.
    if (!unread.isEmpty()) {
        finish();
        SnackBar::show(
            this, QStringLiteral("Falha ao gerar o PDF: ") + orders_export::unreadMarkedOrdersMessage(unread),
            6000);
        co_return;
    }
    if (orders.isEmpty()) {
        finish();
        SnackBar::show(this,
                       unreadable > 0 ? orders_export::unreadableOrdersMessage(unreadable)
                                      : QStringLiteral("Nenhum pedido marcado."),
                       4000);
        co_return;
    }
    if (orders.size() > orders_export::kMarkedQuestionAbove) {
        const bool go =
            co_await showConfirmActionDialog(this, QStringLiteral("Muitos pedidos marcados"),
                                             orders_export::markedExportQuestion(int(orders.size())),
                                             QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
        if (!go) {
            finish();
            co_return;
        }
    }
    // The name first: the person answers it and then leaves the work to run.
    const PdfTarget target = co_await askPdfTarget(orders_export::markedPdfFileName(Clock::instance().now()));
    if (target.cancelled) {
        finish();
        co_return;
    }
    // The failure is kept as text so that the flag is cleared on both paths before anything is
    // said. A null string means that the export went through.
    QString error;
    try {
        OrdersDetailedPdfOptions options;
        options.groupByTransactionType = true;
        co_await exportDetailedPdf(orders, target, QStringLiteral("Pedidos selecionados - detalhado"),
                                   options);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    finish();
    if (!error.isNull()) {
        SnackBar::show(this, QStringLiteral("Falha ao gerar o PDF: ") + error);
        co_return;
    }
    if (unreadable > 0) SnackBar::show(this, orders_export::unreadableOrdersMessage(unreadable), 6000);
}

OwnedTask<void> OrdersScreen::exportFilteredOrdersPdf() {
    if (restricted()) {
        SnackBar::show(this, QStringLiteral("Exportacao de PDF indisponivel no modo restrito de compra."),
                       4000);
        co_return;
    }
    if (m_exportRunning) co_return;
    const OrdersState state = m_orders.state();
    const qint64 expected = orders_export::expectedFilteredCount(state.totalCount, m_visible.size());
    if (expected > orders_export::kFilteredQuestionAbove) {
        const bool go = co_await showConfirmActionDialog(
            this, QStringLiteral("Exportar PDF"), orders_export::filteredExportQuestion(expected),
            QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
        if (!go) co_return;
    }
    // The question above suspends this coroutine while the flag is still unset, so another export
    // may have begun in the meantime. The second test catches that; from the next line on this
    // export holds the flag.
    if (m_exportRunning) co_return;
    m_exportRunning = true;
    // The name first, right after the question: the person answers it and then leaves the
    // reading and the drawing to run.
    const std::pair<QDateTime, QDateTime> range =
        orders_list::resolveRangeFromOrdersState(m_orders.state(), Clock::instance().now());
    // The range is taken from the controller's state as it is after the question, not from the
    // earlier copy. The same two ends name the file and label the period inside the PDF, so the
    // two agree.
    const QDateTime start = range.first;
    const QDateTime end = range.second;
    const PdfTarget target = co_await askPdfTarget(orders_export::filteredPdfFileName(start, end));
    if (target.cancelled) {
        m_exportRunning = false;
        co_return;
    }
    const std::optional<QList<OrderSummary>> read = co_await resolveAllFilteredOrders();
    // resolveAllFilteredOrders has already told the person about a failed read, so this just lets
    // go of the flag. An empty list is a different case: the read worked and found nothing.
    if (!read) {
        m_exportRunning = false;
        co_return;
    }
    const QList<OrderSummary>& orders = *read;
    if (orders.isEmpty()) {
        m_exportRunning = false;
        SnackBar::show(this, QStringLiteral("Nenhum pedido filtrado para exportar."), 4000);
        co_return;
    }
    orders_export::FilteredSummary summary;
    summary.orders = int(orders.size());
    // The weight is the controller's total and is not added up from the orders being exported; for
    // a user limited to their own orders it is set to zero instead.
    summary.totalWeight = AccessControl::onlyOwnOrders(user()) ? 0.0 : m_orders.state().totalQuantity;
    summary.restricted = restricted();
    // The money is summed by kind from the orders themselves: purchases of 100 and 50 and a sale
    // of 80 give 150 and 80. An order of neither kind counts in summary.orders but in neither
    // total.
    for (const OrderSummary& o : orders) {
        if (orders_list::isPurchase(o.transactionType)) summary.purchasesTotal += o.total;
        if (orders_list::isSale(o.transactionType)) summary.salesTotal += o.total;
    }
    QString error;
    try {
        OrdersDetailedPdfOptions options;
        options.groupByTransactionType = true;
        options.periodLabel = orders_export::filteredPeriodLabel(start, end);
        options.summaryLines = orders_export::filteredSummaryLines(summary);
        co_await exportDetailedPdf(orders, target, QStringLiteral("Pedidos do período filtrado"), options);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    m_exportRunning = false;
    if (!error.isNull()) SnackBar::show(this, QStringLiteral("Falha ao gerar o PDF: ") + error);
}

OwnedTask<void> OrdersScreen::handleOrdersPdfExport() {
    if (restricted()) {
        SnackBar::show(this, QStringLiteral("Exportacao de PDF indisponivel no modo restrito de compra."),
                       4000);
        co_return;
    }
    // Marks decide the export even after the marking mode was left. With no marks the mode
    // decides: switched off, the whole filter is exported; switched on, the person is asked to
    // mark orders first, so an unfinished marking does not export everything.
    if (!m_markingMode && m_markedOrder.isEmpty()) {
        co_await exportFilteredOrdersPdf();
        co_return;
    }
    if (m_markedOrder.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Marque os pedidos desejados antes de gerar o PDF."), 4000);
        co_return;
    }
    co_await exportMarkedOrdersPdf();
}

// ----- the fiscal package -----

OwnedTask<void> OrdersScreen::exportFiscalTermosCompra() {
    namespace d = orders_screen_exports_detail;
    if (restricted()) {
        SnackBar::show(this, QStringLiteral("Export fiscal indisponível no modo restrito de compra."), 4000);
        co_return;
    }
    if (m_exportRunning) co_return;
    const bool go = co_await showConfirmActionDialog(this, QStringLiteral("Export fiscal — termos"),
                                                     orders_export::fiscalExportQuestion(),
                                                     QStringLiteral("Exportar"), QStringLiteral("Cancelar"));
    // The flag is read again because another export may have started while the question was open.
    if (!go || m_exportRunning) co_return;
    m_exportRunning = true;
    const std::optional<QList<OrderSummary>> all = co_await resolveAllFilteredOrders();
    if (!all) {
        m_exportRunning = false;
        co_return;
    }
    // The filter may hold sales too, and just the purchases go into the package. With the list
    // narrowed to "Venda" none are left, and the export ends with the message below.
    QList<OrderSummary> purchases;
    for (const OrderSummary& o : *all)
        if (orders_list::isPurchase(o.transactionType)) purchases.append(o);
    if (purchases.isEmpty()) {
        m_exportRunning = false;
        SnackBar::show(this, QStringLiteral("Nenhum pedido de compra no período filtrado para exportar."),
                       4000);
        co_return;
    }
    // This question comes after the reading because the number of purchases is not known before.
    // The flag is already held here, so no second test is needed, but a refusal has to clear it.
    if (purchases.size() > orders_export::kFiscalQuestionAbove) {
        const bool more = co_await showConfirmActionDialog(
            this, QStringLiteral("Muitos pedidos de compra"),
            orders_export::fiscalManyPurchasesQuestion(int(purchases.size())), QStringLiteral("Continuar"),
            QStringLiteral("Cancelar"));
        if (!more) {
            m_exportRunning = false;
            co_return;
        }
    }
    const QPointer<d::ExportProgressDialog> progress = new d::ExportProgressDialog(
        window(), QStringLiteral("Export fiscal"), QStringLiteral("Iniciando..."), true);
    closeWithOwner(progress, this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setProgress(QStringLiteral("Iniciando..."), 0.0);
    progress->open();
    const FiscalTermosExportService::Progress report = [progress](const QString& text, double fraction) {
        if (progress) progress->setProgress(text, fraction);
    };
    // An empty result marks the failure and error holds its words; the code after the try block
    // relies on exactly one of the two having been filled.
    std::optional<FiscalTermosExportResult> result;
    QString error;
    try {
        // A function given in the services takes precedence over the data source. With neither,
        // the throw leads into the same handler as a failed export, so the person reads "Falha no
        // export fiscal: servidor indisponível".
        if (m_services.fiscalExport) {
            result = co_await m_services.fiscalExport(report, purchases);
        } else if (m_services.dataSource) {
            // The service lives in this frame: the run ends before the frame does.
            FiscalTermosExportService service(*m_services.dataSource);
            result = co_await service.exportarComprasComTermos(report, purchases);
        } else {
            throw std::runtime_error("servidor indisponível");
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Success and failure both pass here, so the progress window is gone and the flag is clear
    // before the outcome is shown. The summary dialog may then stay open as long as the person
    // likes without holding back another export.
    if (progress) progress->done(QDialog::Accepted);
    m_exportRunning = false;
    if (!result) {
        SnackBar::show(this, QStringLiteral("Falha no export fiscal: ") + error);
        co_return;
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::success;
    options.title = QStringLiteral("Export fiscal concluído");
    options.message = orders_export::fiscalResultText(*result);
    // The ZIP button is offered just when the result names a ZIP, while the folder button is there
    // after each successful export.
    if (result->caminhoZip)
        options.actions.append(VarkenDialogAction{QStringLiteral("Abrir ZIP"), QStringLiteral("zip")});
    options.actions.append(VarkenDialogAction{QStringLiteral("Abrir pasta"), QStringLiteral("folder")});
    // "OK" only closes the summary: Escape answers it, as the open buttons leave the dialog up.
    options.actions.append(VarkenDialogAction{QStringLiteral("OK"), QStringLiteral("ok"), true, false, true});
    auto* dialog = new VarkenDialog(options, this);
    dialog->setObjectName(QStringLiteral("ordersFiscalResult"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString folder = result->caminhoPasta;
    const std::optional<QString> zip = result->caminhoZip;
    // The open buttons leave the dialog up, so the other one can still be used.
    const QPointer<OrdersScreen> self(this);
    // The handler holds its own copies of the two paths and reaches the screen through a QPointer,
    // as a button may be pressed after the screen has gone. An action that is neither "zip" nor
    // "folder", such as "ok", closes the dialog.
    dialog->setActionHandler([self, dialog, folder, zip](const VarkenDialogAction& action) {
        const QString value = action.value.toString();
        if (value == u"zip" && zip) {
            if (self) self->openExportPath(*zip);
        } else if (value == u"folder") {
            if (self) self->openExportPath(folder);
        } else {
            dialog->closeWith(action);
        }
    });
    dialog->open();
    // The coroutine stays suspended until the summary is closed, so whoever awaits the export
    // resumes after the person has finished with it.
    co_await awaitDialogFinished(dialog);
}

void OrdersScreen::openExportPath(const QString& path) {
    // fromLocalFile builds a proper file URL from the path, including spaces and drive letters,
    // which parsing the bare path as a URL would get wrong. If the desktop refuses it, the message
    // names the path so it can be opened by hand.
    if (!UrlLauncher::instance().openUrl(QUrl::fromLocalFile(path)))
        SnackBar::show(this, QStringLiteral("Não foi possível abrir: ") + path);
}

}  // namespace vk
