/*
 * Covers a window with a dimming widget and places a rounded surface holding the caller's content
 * at its bottom edge. open() closes a sheet already there, builds and shows the new one, then
 * moves the focus in. Escape, a press on the backdrop, the close button and a drag below the least
 * height all end in dismiss(). An event filter on the window, the surface and the content turns
 * resizes, layout requests and drags into a new geometry through m_fraction and relayout(). The
 * handle only emits activated(); opening a sheet is left to whoever listens.
 */
#include "presentation/widgets/bottom_sheet.h"

#include "core/ui/dialog_owner.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace bottom_sheet_detail {

// The sheet's surface with its rounded top corners; its top strip moves it.
class Surface : public QWidget {
  public:
    Surface(BottomSheet* owner, QColor color, int radius)
        : QWidget(owner), m_color(std::move(color)), m_radius(radius) {
        setObjectName(QStringLiteral("bottomSheetSurface"));
        setAttribute(Qt::WA_StyledBackground, false);
    }
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

  protected:
    // Only the top corners are curved, each with the square corner as its control point; the sides
    // run straight down to the window's edge. An invalid colour is resolved at each paint, so it
    // follows the palette.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        const double k = m_radius;
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + k);
        path.quadTo(r.left(), r.top(), r.left() + k, r.top());
        path.lineTo(r.right() + 1 - k, r.top());
        path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + k);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, m_color.isValid() ? m_color : palette().color(QPalette::Window));
    }

  private:
    QColor m_color;
    int m_radius;
};

// Height in pixels, from the surface's top, of the strip where a left press starts a drag.
constexpr int kDragStrip = 28;

// A widget with a focus proxy is left out because the focus would land on the proxy, which is
// counted for itself if it lies in the same tree.
bool isTabStop(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus);
}

// The Tab stops under root, in the window's chain order from root on.
QList<QWidget*> tabStopsIn(QWidget* root) {
    // The focus chain is a ring through the whole window, so the walk ends when it is back at root
    // and skips what lies outside it. Hidden widgets do not count: ask only once the tree is
    // shown.
    QList<QWidget*> stops;
    if (!root) return stops;
    if (isTabStop(root)) stops << root;
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && isTabStop(w)) stops << w;
    return stops;
}

}  // namespace bottom_sheet_detail

BottomSheet* BottomSheet::open(QWidget* anchor, QWidget* content, Options options) {
    QWidget* window = anchor ? anchor->window() : nullptr;
    // Without a window nothing has been parented yet, so the content is still the caller's.
    if (!window) return nullptr;
    // The old sheet goes first because it hands the focus back as it closes. The new sheet's
    // constructor then records the opener, not a control of the sheet that is about to be deleted.
    if (BottomSheet* shown = openOver(anchor)) shown->dismiss();
    auto* sheet = new BottomSheet(window, content, std::move(options));
    closeWithOwner(sheet, anchor);
    // Shown before the Tab stops are gathered, since isTabStop() asks for visible widgets and
    // would find none.
    sheet->show();
    sheet->raise();
    // The controls read in the order they are laid out, whatever order they were made in.
    chainTabsInReadingOrder(sheet->m_sheet);
    // With no stop in the content the sheet itself takes the focus, so that Escape still reaches
    // its keyPressEvent().
    const QList<QWidget*> stops = bottom_sheet_detail::tabStopsIn(content);
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::TabFocusReason);
    else
        sheet->setFocus(Qt::OtherFocusReason);
    return sheet;
}

BottomSheet* BottomSheet::openOver(const QWidget* anchor) {
    const QWidget* window = anchor ? anchor->window() : nullptr;
    if (!window) return nullptr;
    // A dismissed sheet stays a child of the window until its deferred deletion runs; m_closing
    // keeps it from being taken for an open one.
    for (BottomSheet* sheet : window->findChildren<BottomSheet*>(Qt::FindDirectChildrenOnly))
        if (!sheet->m_closing) return sheet;
    return nullptr;
}

BottomSheet::BottomSheet(QWidget* window, QWidget* content, Options options)
    : QWidget(window), m_options(std::move(options)) {
    setObjectName(m_options.objectName);
    // It takes Escape when clicked, but draws no ring: no Tab stop (its content's controls are).
    setFocusPolicy(Qt::ClickFocus);
    // Read here, before open() moves the focus into the sheet. The guarded pointer turns null if
    // that widget is deleted while the sheet is up.
    m_previousFocus = QApplication::focusWidget();
    m_fraction = std::clamp(m_options.initialFraction, 0.05, 1.0);
    auto* surface = new bottom_sheet_detail::Surface(this, m_options.surface, m_options.cornerRadius);
    m_sheet = surface;
    m_sheet->installEventFilter(this);
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(0, 0, 0, 0);
    m_content = content;
    if (m_content) {
        m_content->setParent(m_sheet);
        column->addWidget(m_content);
        // Presses on the content's top strip also move the sheet.
        m_content->installEventFilter(this);
    }
    // No layout of the window manages the sheet, so it learns of a new window size through this
    // filter.
    window->installEventFilter(this);
    relayout();
}

// The upper limit is the larger of initialFraction and maxFraction: with the defaults 0.92 and
// 0.0, asking for 1.2 gives 0.92. The lower limit is 0 and not minFraction, because a drag has to
// be able to pass below minFraction for its release to close the sheet.
void BottomSheet::setHeightFraction(double fraction) {
    const double topo = std::max(m_options.initialFraction, m_options.maxFraction);
    m_fraction = std::clamp(fraction, 0.0, std::clamp(topo, 0.05, 1.0));
    relayout();
}

void BottomSheet::relayout() {
    QWidget* window = parentWidget();
    if (!window) return;
    setGeometry(window->rect());
    // Never shorter than its content needs while the window has room: on a short window (a
    // large scale) a menu's share of the height would cut its last entries.
    const int least = std::min(m_sheet->minimumSizeHint().height(), window->height());
    // In a window 800 high, a fraction of 0.5 asks for 400, but content that needs 460 gets 460;
    // in a window 300 high it gets the whole 300. m_fraction keeps the value asked for, so a drag
    // can still fall below minFraction while the content holds the surface taller.
    const int height = std::max({1, static_cast<int>(window->height() * m_fraction), least});
    m_sheet->setGeometry(0, window->height() - height, window->width(), height);
}

void BottomSheet::dismiss() {
    if (m_closing) return;
    // Raised before hide(), which can move the focus: openOver() and focusNextPrevChild() must
    // already see the sheet as closed. It also makes a second call do nothing, so dismissed() is
    // emitted once.
    m_closing = true;
    hide();
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    if (m_previousFocus) m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT dismissed();
    // Deferred because dismiss() can run inside the sheet's own event handling or a click of one
    // of its buttons, which still need the object when it returns.
    deleteLater();
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    // The window is only observed: its events go on to it, whatever they are.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) relayout();
        return false;
    }
    if (watched != m_sheet && watched != m_content) return false;
    // Content filled after the sheet opened (an answer, panels) may need more of the window.
    if (event->type() == QEvent::LayoutRequest) relayout();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The content lies inside the sheet: map up from it (mapFrom wants an ancestor).
            auto* from = static_cast<QWidget*>(watched);
            const QPoint inSheet =
                from == m_sheet ? e->position().toPoint() : from->mapTo(m_sheet, e->position().toPoint());
            // Rows 0 to 27 of the surface start a drag. A press there is consumed, while one
            // further down goes on to the widget it was meant for.
            if (e->button() == Qt::LeftButton && inSheet.y() < bottom_sheet_detail::kDragStrip) {
                m_dragging = true;
                m_dragStartY = e->globalPosition().y();
                m_dragStartFraction = m_fraction;
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            if (!m_dragging || !parentWidget()) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            // Measured in global coordinates, since the surface moves under the pointer, and from
            // where the drag began, so rounding does not pile up. In a window 800 high, 200 px
            // down from 0.92 gives 0.92 - 0.25 = 0.67.
            const double dy = e->globalPosition().y() - m_dragStartY;
            const double h = std::max(1, parentWidget()->height());
            setHeightFraction(m_dragStartFraction - dy / h);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_dragging) return false;
            m_dragging = false;
            // The height is judged on release only, so the user may drag below the limit and come
            // back up. The tiny allowance keeps a fraction that rounding left just under
            // minFraction from closing the sheet.
            if (m_fraction < m_options.minFraction - 1e-9) dismiss();
            return true;
        }
        default:
            return false;
    }
}

// Black at 115 of 255, about 45% opaque. The surface is a child widget and so is painted over it.
void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    // A press inside the surface that no child accepted climbs up to here too, so the position has
    // to tell it from one on the backdrop.
    if (!m_sheet->geometry().contains(event->position().toPoint())) {
        dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab in a child climbs through its parents' focusNextPrevChild(), so this override gets it before
// the window does and can keep the focus inside.
bool BottomSheet::focusNextPrevChild(bool next) {
    // Hidden while closing: the focus goes back by dismiss(), or on as Qt would.
    if (m_closing || !isVisible()) return QWidget::focusNextPrevChild(next);
    // Gathered anew at each Tab, as controls may have been shown, hidden or disabled since the
    // last one.
    const QList<QWidget*> stops = bottom_sheet_detail::tabStopsIn(m_sheet);
    if (stops.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The index wraps both ways: of three stops, forward from 2 gives (2 + 1) % 3 = 0 and back
    // from 0 gives (0 + 2) % 3 = 2. When the focus is on no stop, as when the sheet itself has it,
    // Tab enters at the first and Shift+Tab at the last.
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

BottomSheetHandle::BottomSheetHandle(const QString& label, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bottomSheetHandle"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    // Enter, Space or a click open the sheet: a button to a screen reader, not a filler.
    giveAccessibleRole(this, QAccessible::Button);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 1, 12, 0);
    row->setSpacing(8);
    // This stretch and the one at the end keep the group centred; a hidden pill takes no room in
    // it.
    row->addStretch(1);
    m_pill = new QLabel(this);
    m_pill->setObjectName(QStringLiteral("bottomSheetHandlePill"));
    QFont pf = m_pill->font();
    pf.setPixelSize(11);
    pf.setBold(true);
    m_pill->setFont(pf);
    m_pill->hide();
    row->addWidget(m_pill);
    m_arrow = new QLabel(this);
    m_arrow->setPixmap(
        appIconPixmap(AppIcon::arrowUp, palette().color(QPalette::WindowText), 18, devicePixelRatioF()));
    row->addWidget(m_arrow);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("bottomSheetHandleLabel"));
    QFont lf = m_label->font();
    lf.setPixelSize(12);
    lf.setWeight(QFont::DemiBold);
    m_label->setFont(lf);
    row->addWidget(m_label);
    row->addStretch(1);
    // The pill's style holds the palette's colours as they are at construction, while paintEvent()
    // reads the palette at each paint.
    const QColor highlight = palette().color(QPalette::Highlight);
    m_pill->setStyleSheet(QStringLiteral("padding: 2px 8px; border-radius: 9px; color: %1; background: %2;")
                              .arg(palette().color(QPalette::HighlightedText).name(), highlight.name()));
}

void BottomSheetHandle::setPillText(const QString& text) {
    m_pill->setText(text);
    m_pill->setVisible(!text.isEmpty());
}

QString BottomSheetHandle::pillText() const {
    return m_pill->text();
}

bool BottomSheetHandle::showsPill() const {
    // Asks whether the pill itself was hidden, not whether it is on screen, so the answer also
    // holds before the handle is shown.
    return !m_pill->isHidden();
}

void BottomSheetHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::AlternateBase));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // Inset so that the 2 px pen stays inside the widget and clear of the line along the top.
        p.drawRect(rect().adjusted(1, 2, -1, -1));
    }
}

void BottomSheetHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_fired = false;
    m_lastY = event->position().y();
    event->accept();
}

void BottomSheetHandle::mouseMoveEvent(QMouseEvent* event) {
    // m_fired allows one activation per press, however far the drag goes on.
    if (!m_pressed || m_fired) return;
    const double y = event->position().y();
    // One step upwards of more than 5 px opens it; smaller steps do not add up.
    if (m_lastY - y > kDragThreshold) {
        m_fired = true;
        Q_EMIT activated();
    }
    m_lastY = y;
}

void BottomSheetHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed) return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // A drag that already fired must not fire again here, and a release outside the bar cancels
    // the tap.
    if (!m_fired && rect().contains(event->position().toPoint())) Q_EMIT activated();
    m_fired = false;
}

void BottomSheetHandle::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

BottomSheet* showBottomSheet(QWidget* anchor, const QString& title, QWidget* content, double initialFraction,
                             double minFraction) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("bottomSheetBox"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(16, 8, 16, 12);
    v->setSpacing(8);
    auto* grab = new QFrame(box);
    grab->setObjectName(QStringLiteral("bottomSheetGrabBar"));
    grab->setFixedSize(44, 5);
    // The rule names the bar's object name, so it styles this widget alone.
    grab->setStyleSheet(QStringLiteral("#bottomSheetGrabBar { background: %1; border-radius: 2px; }")
                            .arg(box->palette().color(QPalette::Mid).name()));
    v->addWidget(grab, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new QLabel(title, box);
    titleLabel->setObjectName(QStringLiteral("bottomSheetTitle"));
    QFont tf = titleLabel->font();
    tf.setPixelSize(16);
    tf.setBold(true);
    titleLabel->setFont(tf);
    header->addWidget(titleLabel, 1);
    auto* close = new QToolButton(box);
    close->setObjectName(QStringLiteral("bottomSheetClose"));
    setButtonAppIcon(close, AppIcon::close, QStringLiteral("Fechar"), 20);
    header->addWidget(close);
    v->addLayout(header);
    // The stretch gives the content the height left under the title row.
    v->addWidget(content, 1);
    // maxFraction stays at 0, so this sheet cannot be dragged above the height it opens at.
    BottomSheet::Options options;
    options.initialFraction = initialFraction;
    options.minFraction = minFraction;
    options.cornerRadius = 16;
    // open() focuses the first stop of the whole box, which is the close button in the title row;
    // the focus is moved on to the content below.
    BottomSheet* sheet = BottomSheet::open(anchor, box, options);
    if (!sheet) return nullptr;
    QObject::connect(close, &QToolButton::clicked, sheet, &BottomSheet::dismiss);
    // What the sheet is about before its way out, which Escape also is.
    if (const QList<QWidget*> stops = bottom_sheet_detail::tabStopsIn(content); !stops.isEmpty())
        stops.first()->setFocus(Qt::TabFocusReason);
    return sheet;
}

}  // namespace vk
