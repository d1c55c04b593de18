/*
 * Builds a modal picker over a list of labels, with search, paging, shortcut chips, optional
 * creation and reloading. Clicks, typing and keys become calls on the controller, whose
 * stateChanged signal leads to render, which brings the widgets in line with the state. Items are
 * named by their index in the controller's labels, while rows are positions on the current page;
 * each row record carries its item to bridge the two. A choice goes through chooseItem, which
 * calls the owner's callback and then closes the dialog. Creation and reloading finish later, so
 * their handlers first check that the dialog is still visible.
 */
#include "presentation/widgets/selection_dialog.h"
#include "presentation/widgets/load_state_view.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/compact_usage_chip.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/rounded_dialog_card.h"
#include "presentation/widgets/row_activation.h"
#include "presentation/widgets/search_field_icon.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace vk {

// One row of the current page.
struct SelectionRow {
    QString label;
    // Index into the controller's labels, not the row's position: on a later page, row 0 holds a
    // higher item.
    int item = -1;
};

namespace selection_dialog_detail {

// The same colour as rgba(59,130,246) in the header mark's style sheet; change both together.
const QColor kHeaderBlue(0x3B, 0x82, 0xF6);

// Rows of 56 px with a 1 px divider; the highlighted one tinted in the primary container.
class RowDelegate : public QStyledItemDelegate {
  public:
    // The controller is kept by reference and read at each paint, so it must live as long as the
    // view paints.
    RowDelegate(const SelectionDialogController& controller, QObject* parent)
        : QStyledItemDelegate(parent), m_controller(controller) {}

    // The fixed height is also what scrollToHighlighted multiplies by to find a row's offset, so
    // the two must stay in step.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(100, SelectionDialog::kRowHeight);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        // Read at each paint, so a theme change shows at the next repaint without rebuilding the
        // delegate.
        const ResolvedTheme theme = themeOf(view);
        const bool highlighted = index.row() == m_controller.state().highlighted;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        // The tint fades in on the new row and out on the old one.
        const double amount = highlightAmount ? highlightAmount(index.row()) : (highlighted ? 1.0 : 0.0);
        // The opacity follows the fade: an amount of 0.25 gives 0.45 * 0.25, about 0.11. The hover
        // tint is drawn only on a row with no highlight tint left, so the two never stack.
        if (amount > 0) {
            const QColor container = theme.colors.primaryContainer.isValid() ? theme.colors.primaryContainer
                                                                             : theme.colors.primary;
            p->setPen(Qt::NoPen);
            p->setBrush(withOpacity(container, 0.45 * amount));
            p->drawRoundedRect(QRectF(r).adjusted(0, 1, 0, -1), 8, 8);
        } else if (option.state & QStyle::State_MouseOver) {
            p->fillRect(r, withOpacity(theme.colors.onSurface, 0.05));
        }
        // The last row has no divider, since nothing follows it.
        if (index.row() < index.model()->rowCount() - 1) {
            p->setPen(QPen(theme.colors.outlineVariant, 1));
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        // Weight and text colour follow the controller's highlight and switch at once, while the
        // tint behind them is still fading.
        QFont f = option.font;
        if (highlighted) f.setWeight(QFont::DemiBold);
        p->setFont(f);
        // The text colour pairs with the fill chosen above: without a valid container colour the
        // fill falls back to primary, and the text must then fall back to onPrimary.
        const QColor text = highlighted
                                ? (theme.colors.primaryContainer.isValid() ? theme.colors.onPrimaryContainer
                                                                           : theme.colors.onPrimary)
                                : theme.colors.onSurface;
        p->setPen(text);
        const QRect textRect = textRectOf(r, index.row());
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
        p->restore();
    }

    // A label cut short at the row's width shows whole on the pointer (in the highlighted row's
    // bolder font, the wider of the two).
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QFont f = option.font;
        f.setWeight(QFont::DemiBold);
        const QString label = index.data().toString();
        // The label fits, so a tip left over from another row is hidden and none is shown.
        if (QFontMetrics(f).horizontalAdvance(label) <= textRectOf(option.rect, index.row()).width()) {
            QToolTip::hideText();
            return false;
        }
        // Passing the row's rectangle makes the tip go away once the pointer leaves that row.
        QToolTip::showText(event->globalPos(), label, view->viewport(), option.rect);
        return true;
    }

    // Both are set by the dialog. Left empty, rows reserve no room at the right and the highlight
    // is either full or absent, without a fade.
    std::function<int(int)> trailingWidthOf;
    std::function<double(int)> highlightAmount;

  private:
    int trailingWidth(int row) const { return trailingWidthOf ? trailingWidthOf(row) : 0; }
    // Shared by paint and helpEvent, so the tip appears by the same width that cuts the label. A
    // 600 px row with 48 px reserved at the right leaves 600 - 16 - 16 - 48 = 520 px for text.
    QRect textRectOf(const QRect& row, int index) const {
        return row.adjusted(16, 0, -16 - trailingWidth(index), 0);
    }
    const SelectionDialogController& m_controller;
};

// The glyph alone says nothing to a screen reader, so the tip doubles as the accessible name.
// Without a focus policy, a click on the button leaves the keyboard where it was, in the search
// field or the list.
QToolButton* iconButton(const QString& glyph, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(40, 40);
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    b->setFont(f);
    return b;
}

}  // namespace selection_dialog_detail

// Builds the widgets first and connects the controller's stateChanged last, so that render never
// meets a half-built dialog. The controller itself comes before the widgets because the row
// delegate takes a reference to it.
SelectionDialog::SelectionDialog(QString title, QStringList labels, SelectionDialogViewOptions options,
                                 QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_options(std::move(options)) {
    closeWithOwner(this, parent);
    namespace d = selection_dialog_detail;
    setObjectName(QStringLiteral("selectionDialog"));
    setWindowTitle(title);
    setModal(true);
    m_controller =
        new SelectionDialogController(std::move(labels), m_options.topLabels, m_options.pageSize, this);
    // Taken once from the parent: the search icon and the compact heading keep these colours for
    // the dialog's life.
    const ResolvedTheme theme = themeOf(parent);

    QFrame* card = makeRoundedDialogCard(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    // Header: list mark, title, order toggle.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("selectionHeaderMark"));
    mark->setFixedSize(40, 40);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(appIconPixmap(AppIcon::list, d::kHeaderBlue, 22, devicePixelRatioF()));
    mark->setStyleSheet(
        QStringLiteral("QLabel#selectionHeaderMark { background-color: rgba(59,130,246,36); "
                       "border-radius: 20px; }"));
    header->addWidget(mark);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("selectionTitle"));
    titleLabel->setProperty("vkText", QStringLiteral("titleLarge"));
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titleLabel->setWordWrap(true);
    header->addWidget(titleLabel, 1);
    m_order = d::iconButton(QStringLiteral("A↓"), QStringLiteral("Alternar ordem"), this);
    m_order->setObjectName(QStringLiteral("selectionOrderToggle"));
    connect(m_order, &QToolButton::clicked, this, [this] { m_controller->toggleOrder(); });
    header->addWidget(m_order);
    column->addLayout(header);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("selectionSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar..."));
    m_search->setAccessibleName(QStringLiteral("Pesquisar"));
    // The field owns the icon. At 24 px it widens the field's left text margin by 8 + 24 = 32 px,
    // so the text starts clear of it.
    new SearchFieldIcon(m_search, appIcon(AppIcon::search, theme.colors.onSurfaceVariant, 24), 24);
    m_search->setClearButtonEnabled(false);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->setQuery(text); });
    column->addWidget(m_search);

    // Both the label and the callback are needed; otherwise m_create stays unset, which render
    // checks for.
    if (m_options.createButtonLabel && m_options.onCreate) {
        m_create = new QPushButton(QStringLiteral("⊕  ") + *m_options.createButtonLabel, this);
        m_create->setAccessibleName(*m_options.createButtonLabel);  // read without its symbol
        m_create->setObjectName(QStringLiteral("selectionCreate"));
        m_create->setProperty("vkButton", QStringLiteral("outlined"));
        m_create->setFocusPolicy(Qt::NoFocus);
        // Enter belongs to the highlighted row here, so the button must not become the dialog's
        // default.
        m_create->setAutoDefault(false);
        m_create->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        connect(m_create, &QPushButton::clicked, this, [this] { handleCreateNew(); });
        column->addWidget(m_create, 0, Qt::AlignLeft);
    }

    m_topBox = new QWidget(this);
    auto* topColumn = new QVBoxLayout(m_topBox);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(4);
    m_topHeading =
        new QLabel(m_options.topItemsLabel.value_or(QStringLiteral("Mais selecionados")), m_topBox);
    m_topHeading->setObjectName(QStringLiteral("selectionTopHeading"));
    m_topHeading->setProperty(
        "vkText", m_options.compactTopItems ? QStringLiteral("labelSmall") : QStringLiteral("labelLarge"));
    if (m_options.compactTopItems)
        m_topHeading->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name()));
    topColumn->addWidget(m_topHeading);
    m_chipArea = new QWidget(m_topBox);
    new FlowLayout(m_chipArea, 6);  // chips wrapped in lines, 6 px apart both ways
    topColumn->addWidget(m_chipArea);
    column->addWidget(m_topBox);

    // The pages are told apart by the order they are added in: 0 the list, 1 the spinner, 2 the
    // empty message. render and showsBusy use these numbers, so a new page goes at the end.
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("selectionBody"));
    m_model = std::make_unique<RecordListModel<SelectionRow>>(std::vector<RecordColumn<SelectionRow>>{
        RecordColumn<SelectionRow>::text(QString(), [](const SelectionRow& r) { return r.label; })});
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("selectionList"));
    m_list->setModel(m_model.get());
    auto* delegate = new d::RowDelegate(*m_controller, m_list);
    // Reserves the widget's own width plus 8 px. The range check matters because m_trailing is
    // empty when no row widgets are asked for, and also while renderRows swaps the records.
    delegate->trailingWidthOf = [this](int row) {
        if (row < 0 || row >= static_cast<int>(m_trailing.size()) || !m_trailing[row]) return 0;
        return m_trailing[row]->sizeHint().width() + 8;
    };
    // With the highlight going from row 2 to row 3 and the fade at 0.25, row 3 gets 0.25 and row 2
    // gets 0.75. When the fade is not running t is 1, so only the target row is tinted.
    delegate->highlightAmount = [this](int row) {
        const double t =
            m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toDouble() : 1.0;
        if (row == m_fadeTo) return t;
        if (row == m_fadeFrom) return 1.0 - t;
        return 0.0;
    };
    m_list->setItemDelegate(delegate);
    // The list is where the arrows move the highlight: a Tab stop of its own that shows the
    // keyboard's ring around the rows while it has the focus.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setAccessibleName(title);
    m_list->installEventFilter(this);
    // The highlight lives in the controller; a selection kept by the view would be a second one,
    // out of step with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Per-pixel scrolling makes the scroll bar count pixels, which scrollToHighlighted relies on;
    // per item, its targets would be far too large.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView#selectionList { background: transparent; padding: 6px; "
                                         "border: 2px solid transparent; border-radius: 10px; }") +
                          focusRingRule(QStringLiteral("QListView#selectionList"),
                                        palette().color(QPalette::Window), QColor(), QString(), 10));
    // Choosing happens on the press, without waiting for the release. The record gives the item,
    // as the row number alone holds only within the page.
    connect(m_list, &QListView::pressed, this, [this](const QModelIndex& index) {
        if (const SelectionRow* row = m_model->recordAtIndex(index)) chooseItem(row->item);
    });
    // Enter on the list is its activation, and chooses the highlighted row (the keys' own, which
    // the arrows move) as the list's filter did; a double click's activation is the press's.
    keepEnterOnRows(m_list);
    connect(m_list, &QListView::activated, this, [this] {
        if (activatedByEnter(m_list)) selectHighlighted();
    });
    // The row widgets are children of the viewport placed by hand, not by the view, so scrolling
    // places them again.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTrailing(); });
    m_list->viewport()->installEventFilter(this);
    m_body->addWidget(m_list);
    auto* busyPage = new QWidget(m_body);
    auto* busyColumn = new QVBoxLayout(busyPage);
    auto* spinner = new QProgressBar(busyPage);
    spinner->setObjectName(QStringLiteral("selectionBusy"));
    // An empty range makes the bar show endless activity instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    busyColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(busyPage);
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("selectionEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setProperty("vkText", QStringLiteral("bodyLarge"));
    m_body->addWidget(m_empty);
    // A list that could not be read shows the program's failed face, never "Nenhum item disponível.".
    m_loadFailed = m_options.loadFailed;
    m_load = new LoadStateView(m_body, this);
    m_load->setObjectName(QStringLiteral("selectionLoad"));
    // With no way to read the list again, a retry button would do nothing.
    if (!m_options.reloadResult && !m_options.reload) m_load->retryButton()->hide();
    connect(m_load, &LoadStateView::retryRequested, this, [this] { reloadList(false); });
    column->addWidget(m_load, 1);

    // Footer: page, previous, next, cancel.
    auto* footer = new QHBoxLayout;
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("selectionPage"));
    m_pageLabel->setProperty("vkText", QStringLiteral("bodyMedium"));
    footer->addWidget(m_pageLabel, 1);
    m_previous = d::iconButton(QStringLiteral("‹"), QStringLiteral("Anterior"), this);
    m_previous->setObjectName(QStringLiteral("selectionPrevious"));
    connect(m_previous, &QToolButton::clicked, this, [this] { m_controller->previousPage(); });
    footer->addWidget(m_previous);
    m_next = d::iconButton(QStringLiteral("›"), QStringLiteral("Próxima"), this);
    m_next->setObjectName(QStringLiteral("selectionNext"));
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller->nextPage(); });
    footer->addWidget(m_next);
    footer->addSpacing(8);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("selectionCancel"));
    m_cancel->setProperty("vkButton", QStringLiteral("text"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    footer->addWidget(m_cancel);
    column->addLayout(footer);

    // The animation only asks for repaints; the delegate fetches the progress through
    // highlightAmount while painting.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(200);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { m_list->viewport()->update(); });
    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(120);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_list->verticalScrollBar()->setValue(v.toInt()); });

    // The dialog is sized from the owner's window, or from the available screen area when that
    // window is missing or has no size, or from 1366x768 when there is no screen either.
    QSize host = parent && parent->window() ? parent->window()->size() : QSize();
    if (!host.isValid() || host.isEmpty()) {
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        host = screen ? screen->availableGeometry().size() : QSize(1366, 768);
    }
    resize(sizeForHost(host));

    // The controller already has its first state and will not announce it to this new connection,
    // so the first drawing is asked for by hand.
    connect(m_controller, &SelectionDialogController::stateChanged, this, [this] { render(); });
    render();
    // The search field has the keys from the start: a focus given from a later turn would take
    // them back from a row's button a Tab or a click reached meanwhile.
    m_search->setFocus(Qt::OtherFocusReason);
}

// Defined here because destroying the model needs SelectionRow complete, and it is complete only
// in this file.
SelectionDialog::~SelectionDialog() = default;

// Wide hosts get a share of their size held within limits, then cut so that a margin remains:
// 1366x768 gives 792x599, while 600x500 gives 536x444 because the margins win over the minimums.
// Narrow hosts get nearly all the room: 400x700 gives 376x602.
QSize SelectionDialog::sizeForHost(const QSize& host) {
    const double w = host.width();
    const double h = host.height();
    if (w >= 600) {
        const double width = std::min(std::clamp(w * 0.58, 560.0, 820.0), w - 64);
        const double height = std::min(std::clamp(h * 0.78, 480.0, 720.0), h - 56);
        return QSize(static_cast<int>(width), static_cast<int>(height));
    }
    return QSize(static_cast<int>(std::min(w * 0.94, w - 20)), static_cast<int>(std::min(h * 0.86, h - 24)));
}

QList<CompactUsageChip*> SelectionDialog::chips() const {
    // Only direct children count, as render adds the chips straight to this area.
    return m_chipArea->findChildren<CompactUsageChip*>(QString(), Qt::FindDirectChildrenOnly);
}

// visualRect answers in viewport coordinates, scrolling included; the corner is mapped to the
// dialog's own, so a row scrolled out of view gives a rectangle outside the list.
QRect SelectionDialog::rowRect(int pageRow) const {
    const QRect r = m_list->visualRect(m_model->index(pageRow, 0));
    return QRect(m_list->viewport()->mapTo(this, r.topLeft()), r.size());
}

bool SelectionDialog::highlightFading() const {
    return m_fade->state() == QAbstractAnimation::Running;
}

bool SelectionDialog::showsBusy() const {
    return m_body->currentIndex() == 1;
}

// Safe to call repeatedly, since it works from the state and from what was shown last. Changes to
// m_loadFailed are not part of the controller's state, so whoever makes them must call this
// directly.
void SelectionDialog::render() {
    const SelectionDialogState& s = m_controller->state();
    m_order->setText(s.ascending ? QStringLiteral("A↓") : QStringLiteral("⇅"));
    // Nothing is created beside a list that could not be read: it may already hold the item.
    if (m_create) m_create->setEnabled(!s.busy && !m_loadFailed);
    // Pages count from 0 in the state and from 1 on screen: page 0 of 3 reads "Página 1 de 3".
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(s.page + 1).arg(s.pageCount));
    m_previous->setEnabled(m_controller->canGoPrevious());
    m_next->setEnabled(m_controller->canGoNext());

    // Chips, rebuilt only when the shown set changes.
    QStringList top;
    // The key joins label and item index around a separator. Two items with equal labels stay
    // distinct, and a label that moved to another index gets a new chip, which matters because
    // each chip has its index captured.
    for (int item : s.topItems) top.append(s.labels[item] + QLatin1Char('\x1f') + QString::number(item));
    if (top != m_shownTop) {
        m_shownTop = top;
        // Deleting a chip also takes it out of the flow layout, so the new ones are laid out from
        // the start.
        for (CompactUsageChip* chip : chips()) delete chip;
        for (int item : s.topItems) {
            auto* chip = new CompactUsageChip(
                s.labels[item], [this, item] { chooseItem(item); }, m_chipArea);
            m_chipArea->layout()->addWidget(chip);
        }
    }
    m_topBox->setVisible(!s.topItems.empty());

    // Only a failed read is handed to the load view; waiting and emptiness are shown by the body's
    // own pages below.
    m_load->setState(LoadState::from(false, m_loadFailed, false));
    // Busy comes first, so the spinner covers the old rows during a reload.
    if (s.busy) {
        m_body->setCurrentIndex(1);
    } else if (!s.pageItems.empty()) {
        m_body->setCurrentIndex(0);
    } else {
        m_empty->setText(s.query.isEmpty() ? QStringLiteral("Nenhum item disponível.")
                                           : QStringLiteral("Nenhum resultado para \"%1\"").arg(s.query));
        m_body->setCurrentIndex(2);
    }
    if (s.pageItems != m_shownPage) {
        m_shownPage = s.pageItems;
        renderRows();
        // The old rows are gone: the new page shows its highlight at once.
        m_fadeFrom = -1;
        m_fadeTo = -1;
    }
    // A fade needs an earlier highlight to leave. Going from row 2 to row 3 sets m_fadeFrom to 2
    // and m_fadeTo to 3; right after a page change both are -1, so no fade starts. Painting
    // happens later from the event loop, when both ends are already set.
    if (s.highlighted != m_fadeTo) {
        if (m_fadeFrom != -1 || m_fadeTo != -1) {
            m_fadeFrom = m_fadeTo;
            m_fade->stop();
            m_fade->start();
        }
        m_fadeTo = s.highlighted;
    }
    // A moved highlight changes nothing in the model, so the view would not repaint by itself.
    m_list->viewport()->update();
}

void SelectionDialog::renderRows() {
    // Deletion waits for the event loop, since a click inside one of these widgets may have led
    // here. The guarded pointers turn null if a widget was destroyed elsewhere in the meantime.
    for (const QPointer<QWidget>& w : m_trailing)
        if (w) w->deleteLater();
    m_trailing.clear();
    const SelectionDialogState& s = m_controller->state();
    std::vector<SelectionRow> rows;
    rows.reserve(s.pageItems.size());
    for (int item : s.pageItems) rows.push_back(SelectionRow{s.labels[item], item});
    m_model->setRecords(std::move(rows));
    // A new page starts at its top, whatever the scroll position of the previous one.
    m_list->verticalScrollBar()->setValue(0);
    if (m_options.itemTrailing) {
        for (int item : s.pageItems) {
            // The factory gets the item and a callback that reads the list again, keeping the
            // search text.
            QWidget* trailing = m_options.itemTrailing(item, [this] { reloadList(false); });
            if (trailing) {
                // The viewport becomes the owner and clips the widget to the list. Changing the
                // parent hides a widget, hence the show after it.
                trailing->setParent(m_list->viewport());
                trailing->show();
            }
            // A null is stored too, so that a position in m_trailing stays equal to the row
            // number.
            m_trailing.emplace_back(trailing);
        }
        placeTrailing();
    }
}

// Puts each widget 12 px in from its row's right edge and centres it vertically. For a row at 0,0
// of 600x56 and a 40x30 widget, x is 599 - 12 - 40 = 547 and y is 27 - 15 = 12; the text area ends
// at 535.
void SelectionDialog::placeTrailing() {
    for (int row = 0; row < static_cast<int>(m_trailing.size()); ++row) {
        QWidget* w = m_trailing[row];
        if (!w) continue;
        const QRect r = m_list->visualRect(m_model->index(row, 0));
        const QSize hint = w->sizeHint();
        w->setGeometry(r.right() - 12 - hint.width(), r.center().y() - hint.height() / 2, hint.width(),
                       hint.height());
    }
}

void SelectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rows' buttons go to their rows once the list has its first frame's geometry.
    QTimer::singleShot(0, this, [this] { placeTrailing(); });
}

void SelectionDialog::chooseItem(int item) {
    // A list that could not be read is out of sight: nothing is chosen from it.
    if (!isVisible() || m_chosen || m_closedWithCreated || m_loadFailed) return;
    // Recorded before the callback runs, so a second press or a call made from inside the callback
    // cannot choose again. The callback runs before the dialog closes.
    m_chosen = item;
    if (m_options.onChosen) m_options.onChosen(item);
    done(QDialog::Accepted);
}

void SelectionDialog::selectHighlighted() {
    // With nothing highlighted, as in an empty result, Enter does nothing.
    if (const std::optional<int> item = m_controller->highlightedItem()) chooseItem(*item);
}

void SelectionDialog::moveHighlight(int delta) {
    // No scrolling when the controller reports that the highlight did not move.
    if (m_controller->moveHighlight(delta)) scrollToHighlighted();
}

// Brings the highlighted row to the top of the list as far as the range allows: at 56 px, row 5
// aims at 280, but a maximum of 200 stops it there.
void SelectionDialog::scrollToHighlighted() {
    const int highlighted = m_controller->state().highlighted;
    if (highlighted < 0 || !m_list->isVisible()) return;
    QScrollBar* bar = m_list->verticalScrollBar();
    m_scrollTarget = std::clamp(highlighted * kRowHeight, 0, bar->maximum());
    // A restart begins at the bar's present position, so quick key presses continue the movement
    // without a jump back.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(m_scrollTarget);
    m_scroll->start();
}

// Returns true for each key the dialog claims, even when a repeat is ignored, so that the repeat
// does not go on to the field or to QDialog. An Enter still held from opening the dialog thus
// chooses nothing.
bool SelectionDialog::handleKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            // A held key moves one step only.
            if (!event->isAutoRepeat()) moveHighlight(event->key() == Qt::Key_Down ? 1 : -1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat()) selectHighlighted();
            return true;
        case Qt::Key_Escape:
            if (!event->isAutoRepeat()) reject();
            return true;
        default:
            return false;
    }
}

// Serves keys pressed while the focus is neither in the search field nor in the list, such as on a
// row's own button that lets them through; those two are handled in eventFilter.
void SelectionDialog::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The arrows leave the field for the list; typing again needs a click in the field.
            m_list->setFocus(Qt::OtherFocusReason);
            return handleKey(key);
        }
        // Taken before the field sees them; other keys go on to the field, so typing and moving
        // the cursor work as usual.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
            return handleKey(key);
    }
    // The search field's filter is installed before the list exists, so m_list has to be checked
    // first.
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key)) return true;
        // The list's own type-to-find would move a current row that is not the highlight.
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed) return true;
    }
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize) placeTrailing();
    return QDialog::eventFilter(watched, event);
}

// Starts the owner's creation and returns; the rest runs when it reports whether something was
// created.
void SelectionDialog::handleCreateNew() {
    if (!m_options.onCreate || m_controller->state().busy || m_loadFailed) return;
    spawn(this, m_options.onCreate(this), [this](bool created) {
        if (!isVisible()) return;
        if (created) {
            // Set before the callback, so that chooseItem refuses a row from here on and the
            // dialog ends with one outcome.
            m_closedWithCreated = true;
            if (m_options.onCreatedChosen) m_options.onCreatedChosen();
            done(QDialog::Accepted);
            return;
        }
        // Something may have been created another way: the list is read again.
        reloadList(true);
    });
}

// Reads the list again through reloadResult when given, whose result can carry a failure to show,
// or else through reload, which yields only labels. With neither, nothing happens. clearQuery also
// drops the search text.
void SelectionDialog::reloadList(bool clearQuery) {
    if (!isVisible()) return;
    if (m_options.reloadResult) {
        m_controller->setBusy(true);
        spawn(
            this, m_options.reloadResult(),
            [this, clearQuery](ReadResult<QStringList> labels) {
                if (!isVisible()) return;
                if (!labels) {
                    // The list shown stays out of sight: the failed face says it could not be read.
                    m_loadFailed = labels.error();
                    // Ending the busy state is not enough on its own: the render after it puts the
                    // new failure on screen.
                    m_controller->setBusy(false);
                    render();
                    return;
                }
                m_loadFailed.reset();
                if (clearQuery) {
                    // Clearing the field would otherwise emit textChanged and run setQuery on the
                    // old items; the flag passed to replaceItems covers the query instead.
                    const QSignalBlocker blocker(m_search);
                    m_search->clear();
                }
                // The items are replaced while still busy, so the old rows do not reappear when
                // the spinner goes.
                m_controller->replaceItems(std::move(labels).value(), clearQuery);
                m_controller->setBusy(false);
                render();
            },
            [this](std::exception_ptr error) {
                // A thrown error ends the spinner but leaves m_loadFailed alone, so the earlier
                // list or failure shows again. The error is reported even if the dialog has
                // closed.
                if (isVisible()) m_controller->setBusy(false);
                reportUnhandledError(error);
            });
        return;
    }
    if (!m_options.reload) return;
    m_controller->setBusy(true);
    spawn(
        this, m_options.reload(),
        [this, clearQuery](QStringList labels) {
            if (!isVisible()) return;
            if (clearQuery) {
                // As above, the field is emptied silently and the controller learns of it through
                // replaceItems.
                const QSignalBlocker blocker(m_search);
                m_search->clear();
            }
            m_controller->replaceItems(std::move(labels), clearQuery);
            m_controller->setBusy(false);
        },
        [this](std::exception_ptr error) {
            if (isVisible()) m_controller->setBusy(false);
            reportUnhandledError(error);
        });
}

QDialog* openSelectionLoadingDialog(QWidget* context) {
    // Named, so that what finds the picker's waiting box finds it by that name; Escape and the
    // window's close leave it up, the list's arrival closes it.
    auto* dialog = new BusyNotice(context ? context->window() : nullptr, QStringLiteral("selectionLoading"),
                                  QStringLiteral("Carregando..."));
    closeWithOwner(dialog, context);
    // open returns at once, so the caller can start loading while the box is up, and later pass
    // the pointer to closeSelectionLoadingDialog.
    dialog->open();
    return dialog;
}

// The guarded pointer is null if the box was already destroyed, for example with its parent
// window. Hiding takes it off the screen now; the deletion itself waits for the event loop.
void closeSelectionLoadingDialog(QPointer<QDialog> loading) {
    if (!loading) return;
    loading->hide();
    loading->deleteLater();
}

}  // namespace vk
