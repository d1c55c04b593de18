/*
 * Measures the laid-out geometry of a window's widgets and reports controls that are cut, controls
 * or labels that collide, lists that scroll sideways and texts that run into each other. The
 * checks first settle pending layouts, then collect the widgets visible in the window and answer
 * one line per fault, or an empty list. The collision checks bring boxes into window coordinates
 * clipped by their parents and compare them in pairs; the cut check walks each control's parents
 * instead. Nothing is kept between calls, so the checks can run in any order. Two helpers turn a
 * display scale into a window size and save a picture of the window.
 */
#include "support/screen_layout_checks.h"

#include "support/screen_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vk::test {

namespace screen_layout_checks_detail {

// The quoted text is the first one found of button text, accessible name, tooltip and, for a line
// edit, placeholder, flattened to one line and cut at 40 characters. A label's own text is not
// among them, so checks on labels build their own names.
QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (text.isEmpty()) text = w->accessibleName();
    if (text.isEmpty()) text = w->toolTip();
    if (auto* field = qobject_cast<const QLineEdit*>(w); field && text.isEmpty())
        text = field->placeholderText();
    return name + QStringLiteral(" \"") + text.simplified().left(40) + QStringLiteral("\"");
}

// A control a person aims at. The parts of another control (a scroll bar's arrows, a combo's
// or spin box's own field, a tab bar's scroll buttons) count as that control.
bool isControl(const QWidget* w) {
    // A scroll bar is a QAbstractSlider, so without this early exit the last test below would
    // count it as a control.
    if (qobject_cast<const QScrollBar*>(w)) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QScrollBar*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p))
            return false;
        // The window itself is still tested before the walk stops. Stopping there keeps what lies
        // inside a popup from being taken for a part of the combo box that owns the popup.
        if (p->isWindow()) break;
    }
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Visibility is taken relative to window, so a window not yet shown still gives its controls.
// Widgets under window that belong to another top-level window, such as a child dialog, are left
// out because their boxes don't share its coordinates.
QList<QWidget*> shownControls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window->window() || !w->isVisibleTo(window)) continue;
        if (w->width() <= 0 || w->height() <= 0 || !isControl(w)) continue;
        out << w;
    }
    return out;
}

// Identifies the viewport itself, not other children of the area such as its scroll bars; null
// also for a widget without a parent.
const QAbstractScrollArea* areaOfViewport(const QWidget* w) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w ? area : nullptr;
}

// Why the control's box is cut on the way up to window; empty when it is not.
QString cutOnTheWayUp(const QWidget* w, const QWidget* window) {
    QRect box = w->rect();
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        // box is always held in the coordinates of the widget reached last; adding that widget's
        // position moves it into the parent's, where it can be compared with the parent's rect.
        box.translate(child->pos());
        const QRect room = parent->rect();
        if (const QAbstractScrollArea* area = areaOfViewport(parent)) {
            if (const QString why = cutByScrollArea(area, box); !why.isEmpty()) return why;
            // What can be scrolled into view is no fault, so only the visible part is carried
            // further up. In a viewport 200 high, a box at y 180 and 40 high goes on as 20 high;
            // unclipped, it would count as cut by the parents above.
            box = box.intersected(room);
            if (box.isEmpty()) return {};  // scrolled out of view: whole once scrolled to
        } else if (!room.contains(box)) {
            return QStringLiteral("cut by the edge of %1 (box %2,%3 %4x%5 in %6x%7)")
                .arg(parent == window ? QStringLiteral("the window") : describe(parent))
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(room.width())
                .arg(room.height());
        }
        if (parent == window || parent->isWindow()) break;
        child = parent;
    }
    return {};
}

// The part of the control in view, in window coordinates: every parent clips it.
QRect partInView(const QWidget* w, const QWidget* window) {
    // window must be an ancestor of w, as mapTo() requires. The result is empty for a control that
    // is scrolled or clipped away entirely.
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r = r.intersected(QRect(p->mapTo(window, QPoint(0, 0)), p->size()));
    return r.intersected(window->rect());
}

}  // namespace screen_layout_checks_detail

// Rounds down so that the window, once scaled up, never exceeds the room: at 125 percent 1366 /
// 1.25 = 1092.8 gives 1092 and 736 / 1.25 = 588.8 gives 588. percent is a divisor and must be
// above zero.
QSize windowAtScale(int percent) {
    const double factor = percent / 100.0;
    return {static_cast<int>(std::floor(1366 / factor)), static_cast<int>(std::floor((768 - 32) / factor))};
}

QStringList controlsOutsideWindow(QWidget* window) {
    namespace d = screen_layout_checks_detail;
    settleLayouts(window);
    QStringList faults;
    for (QWidget* w : d::shownControls(window)) {
        const QString why = d::cutOnTheWayUp(w, window);
        if (!why.isEmpty()) faults << d::describe(w) + QStringLiteral(": ") + why;
    }
    return faults;
}

QStringList overlappingControls(QWidget* window) {
    namespace d = screen_layout_checks_detail;
    settleLayouts(window);
    const QList<QWidget*> controls = d::shownControls(window);
    // Runs parallel to controls: the same index means the same control, so neither list may be
    // filtered alone.
    QList<QRect> inView;
    inView.reserve(controls.size());
    for (QWidget* w : controls) inView << d::partInView(w, window);
    QStringList faults;
    for (int i = 0; i < controls.size(); ++i) {
        // A pixel of shared edge is a border drawn twice, not a control under another.
        const QRect a = inView[i].adjusted(1, 1, -1, -1);
        // Nothing is left of a control that is out of view or at most two pixels wide or high, so
        // it can't collide.
        if (a.isEmpty()) continue;
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* first = controls[i];
            QWidget* second = controls[j];
            // A control inside another, such as a button placed in a table, lies over it by
            // design.
            if (first->isAncestorOf(second) || second->isAncestorOf(first)) continue;
            // Both boxes lose a pixel on each side, so a control ending at x 99 shrinks to 98 and
            // a neighbour starting at 98 shrinks to 99: no fault. The reported size is that of the
            // shrunken boxes, two pixels less than the real overlap each way.
            const QRect shared = a.intersected(inView[j].adjusted(1, 1, -1, -1));
            if (shared.isEmpty()) continue;
            faults << QStringLiteral("%1 and %2 overlap at %3,%4 %5x%6")
                          .arg(d::describe(first), d::describe(second))
                          .arg(shared.x())
                          .arg(shared.y())
                          .arg(shared.width())
                          .arg(shared.height());
        }
    }
    return faults;
}

QStringList textsUnderControls(QWidget* window) {
    namespace d = screen_layout_checks_detail;
    settleLayouts(window);
    const QList<QWidget*> controls = d::shownControls(window);
    QList<QRect> controlsInView;
    controlsInView.reserve(controls.size());
    for (QWidget* w : controls) controlsInView << d::partInView(w, window);
    QStringList faults;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->window() != window->window() || !label->isVisibleTo(window)) continue;
        if (label->text().trimmed().isEmpty() || label->width() <= 0 || label->height() <= 0) continue;
        // A label that is part of a control (a button's own text) is that control's; a passing
        // message floats over the page on purpose and goes by itself.
        bool exempt = false;
        for (QWidget* p = label->parentWidget(); p && p != window && !exempt; p = p->parentWidget())
            exempt = d::isControl(p) || p->inherits("vk::SnackBar");
        if (exempt) continue;
        const QString name =
            QStringLiteral("QLabel#%1 \"%2\"").arg(label->objectName(), label->text().simplified().left(40));
        const QRect text = d::partInView(label, window).adjusted(1, 1, -1, -1);
        if (text.isEmpty()) continue;
        for (int i = 0; i < controls.size(); ++i) {
            if (controls[i]->isAncestorOf(label)) continue;
            // Only the areas are compared, not the stacking order: a label and a control sharing
            // pixels are a fault whichever is drawn on top.
            const QRect shared = text.intersected(controlsInView[i].adjusted(1, 1, -1, -1));
            if (shared.isEmpty()) continue;
            faults << QStringLiteral("%1 under %2 at %3,%4 %5x%6")
                          .arg(name, d::describe(controls[i]))
                          .arg(shared.x())
                          .arg(shared.y())
                          .arg(shared.width())
                          .arg(shared.height());
        }
    }
    return faults;
}

// Each of the three checks settles the layouts itself, so no call is needed before this one. A
// control with several faults gets a line for each.
QStringList misplacedControls(QWidget* window) {
    return controlsOutsideWindow(window) + overlappingControls(window) + textsUnderControls(window);
}

QStringList sidewaysScrolledLists(QWidget* window) {
    namespace d = screen_layout_checks_detail;
    settleLayouts(window);
    QStringList faults;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(window) || area->width() <= 0 || area->height() <= 0) continue;
        // Tables and trees scroll their columns sideways by design; a text area wraps or pans.
        if (qobject_cast<QTableView*>(area) || qobject_cast<QTreeView*>(area) ||
            qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area) ||
            qobject_cast<QGraphicsView*>(area))
            continue;
        if (auto* list = qobject_cast<QListView*>(area); list && list->flow() == QListView::LeftToRight)
            continue;
        // A widget opts out by setting this dynamic property to true; where it is unset, the
        // invalid variant reads as false.
        if (area->property("vkScrollsSideways").toBool()) continue;
        if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) continue;
        const QScrollBar* bar = area->horizontalScrollBar();
        // A bar with a maximum of zero has nothing to scroll, even if its policy keeps it on
        // screen. Content 500 wide in a scroll area's view of 480 gives a maximum of 20, the
        // figure reported.
        if (!bar || !bar->isVisibleTo(window) || bar->maximum() <= 0) continue;
        faults << QStringLiteral("%1 scrolls sideways by %2 px: its content is wider than its view")
                      .arg(d::describe(area))
                      .arg(bar->maximum());
    }
    return faults;
}

namespace screen_layout_checks_detail {

// Where a one-line label draws its text, in window's coordinates; an empty box for a label that
// draws no single line of plain or rich text, or that shows none of it.
QRect inkOf(const QLabel* label, const QWidget* window) {
    if (label->wordWrap() || label->text().trimmed().isEmpty() || label->text().contains(QLatin1Char('\n')))
        return {};
    if (!label->pixmap().isNull() || label->movie()) return {};
    // Empty while the label is not really on screen, so unlike the checks built on isVisibleTo()
    // this needs a shown window.
    const QRect shown = label->visibleRegion().boundingRect();
    if (shown.isEmpty()) return {};
    QRect box = label->contentsRect();
    const int margin = label->margin();
    box.adjust(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label->font());
    int indent = label->indent();
    // A negative indent is QLabel's automatic one: half the width of an "x" if the label has a
    // frame, otherwise none. With an "x" 7 wide that is 3 pixels.
    if (indent < 0) indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // Resolves left and right for right-to-left layouts, so the tests below speak of the side the
    // text is really drawn on.
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (align & Qt::AlignLeft) box.setLeft(box.left() + indent);
    if (align & Qt::AlignRight) box.setRight(box.right() - indent);
    int width = 0;
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // The default document margin would be added to idealWidth() and make the text look wider
        // than it is drawn.
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        width = static_cast<int>(std::ceil(doc.idealWidth()));
    } else {
        width = metrics.horizontalAdvance(label->text());
    }
    // Text too long for its label is drawn no further than the box, so it must not count as
    // reaching into a neighbour.
    width = std::min(width, box.width());
    const int height = std::min(metrics.height(), box.height());
    // In a box from x 10, 100 wide, a text 40 wide starts at 10 when left-aligned, at 109 + 1 - 40
    // = 70 when right-aligned and at 10 + 30 = 40 when centred. The + 1 is there because
    // QRect::right() is the last pixel inside.
    int x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    int y = box.top() + (box.height() - height) / 2;
    if (align & Qt::AlignTop)
        y = box.top();
    else if (align & Qt::AlignBottom)
        y = box.bottom() + 1 - height;
    const QRect ink = QRect(x, y, width, height).intersected(shown);
    if (ink.isEmpty()) return {};
    return QRect(label->mapTo(window, ink.topLeft()), ink.size());
}

}  // namespace screen_layout_checks_detail

QStringList textsRunTogether(QWidget* window) {
    namespace d = screen_layout_checks_detail;
    settleLayouts(window);
    // What the pair loop needs of each label, measured once: the drawn text's box in window
    // coordinates, the width of a space in its font and the font's pixel size.
    struct Ink {
        QLabel* label;
        QRect box;
        int space;
        int pixels;
    };
    QList<Ink> inks;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->width() <= 0 || label->height() <= 0) continue;
        const QRect box = d::inkOf(label, window);
        if (box.isEmpty()) continue;
        inks.append({label, box, QFontMetrics(label->font()).horizontalAdvance(QLatin1Char(' ')),
                     QFontInfo(label->font()).pixelSize()});
    }
    QStringList faults;
    for (qsizetype i = 0; i < inks.size(); ++i) {
        for (qsizetype j = i + 1; j < inks.size(); ++j) {
            const Ink& a = inks[i];
            const Ink& b = inks[j];
            if (a.label->isAncestorOf(b.label) || b.label->isAncestorOf(a.label)) continue;
            // On one line: each text's middle lies within the other's height.
            const int shared =
                std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top()) + 1;
            // Heights 16 and 20 sharing 8 rows count as one line, since 8 * 2 is not below 16;
            // sharing 7 they don't. Boxes wholly above one another give a zero or negative share
            // and drop out here too.
            if (shared * 2 < std::min(a.box.height(), b.box.height())) continue;
            const Ink& left = a.box.left() <= b.box.left() ? a : b;
            const Ink& right = &left == &a ? b : a;
            // Free pixels between the texts, negative when they overlap: a left text covering 10
            // to 39 and a right one starting at 43 are 43 - 40 = 3 apart.
            const int gap = right.box.left() - (left.box.right() + 1);
            // Texts of one size closer than a space read as one phrase; a text of another size (a
            // login set as a superscript after its name) reads apart by its size, unless over it.
            const int least = std::min(left.space, right.space);
            // With spaces 4 and 5 wide the least is 4: a gap of 3 is a fault for fonts of one size
            // and passes for different sizes, while a gap of -1 is a fault for both.
            if (gap >= least || (gap >= 0 && left.pixels != right.pixels)) continue;
            const auto named = [](const QLabel* label) -> QString {
                QString name = QString::fromLatin1(label->metaObject()->className());
                if (!label->objectName().isEmpty()) name += QLatin1Char('#') + label->objectName();
                return name + QStringLiteral(" \"") + label->text().simplified().left(40) +
                       QStringLiteral("\"");
            };
            faults << (gap < 0 ? QStringLiteral("%1 over %2 (%3 px)")
                               : QStringLiteral("%1 runs into %2 (%3 px apart)"))
                          .arg(named(left.label), named(right.label))
                          .arg(std::abs(gap));
        }
    }
    return faults;
}

// Answers the path of the saved picture, or an empty string when VK_SCREENSHOT_DIR is unset or
// blank, window is null, or the folder or file can't be written.
QString grabAtScale(QWidget* window, const QString& name, int percent) {
    const QString dir = qEnvironmentVariable("VK_SCREENSHOT_DIR").trimmed();
    if (dir.isEmpty() || !window || !QDir().mkpath(dir)) return {};
    // Lets queued layout and resize events run, so the size read next is the current one.
    QCoreApplication::processEvents();
    const double factor = percent / 100.0;
    QPixmap picture(QSize(static_cast<int>(std::ceil(window->width() * factor)),
                          static_cast<int>(std::ceil(window->height() * factor))));
    // Must come before render(): the pixmap is sized in device pixels, and the ratio makes the
    // window's logical coordinates fill it. A window 1092 wide at 125 percent gives 1365 pixels.
    picture.setDevicePixelRatio(factor);
    // A new pixmap's content is undefined, so whatever the window doesn't paint would otherwise be
    // noise.
    picture.fill(Qt::transparent);
    window->render(&picture);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return picture.save(path, "PNG") ? path : QString();
}

}  // namespace vk::test
