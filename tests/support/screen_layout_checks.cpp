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
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

namespace vk::test {

namespace screen_layout_checks_detail {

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
    if (qobject_cast<const QScrollBar*>(w)) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QScrollBar*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p))
            return false;
        if (p->isWindow()) break;
    }
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

QList<QWidget*> shownControls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window->window() || !w->isVisibleTo(window)) continue;
        if (w->width() <= 0 || w->height() <= 0 || !isControl(w)) continue;
        out << w;
    }
    return out;
}

const QAbstractScrollArea* areaOfViewport(const QWidget* w) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w ? area : nullptr;
}

// Why the control's box is cut on the way up to window; empty when it is not.
QString cutOnTheWayUp(const QWidget* w, const QWidget* window) {
    QRect box = w->rect();
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        box.translate(child->pos());
        const QRect room = parent->rect();
        if (const QAbstractScrollArea* area = areaOfViewport(parent)) {
            if (const QString why = cutByScrollArea(area, box); !why.isEmpty()) return why;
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
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r = r.intersected(QRect(p->mapTo(window, QPoint(0, 0)), p->size()));
    return r.intersected(window->rect());
}

}  // namespace screen_layout_checks_detail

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
    QList<QRect> inView;
    inView.reserve(controls.size());
    for (QWidget* w : controls) inView << d::partInView(w, window);
    QStringList faults;
    for (int i = 0; i < controls.size(); ++i) {
        // A pixel of shared edge is a border drawn twice, not a control under another.
        const QRect a = inView[i].adjusted(1, 1, -1, -1);
        if (a.isEmpty()) continue;
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* first = controls[i];
            QWidget* second = controls[j];
            if (first->isAncestorOf(second) || second->isAncestorOf(first)) continue;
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

QStringList misplacedControls(QWidget* window) {
    return controlsOutsideWindow(window) + overlappingControls(window) + textsUnderControls(window);
}

QString grabAtScale(QWidget* window, const QString& name, int percent) {
    const QString dir = qEnvironmentVariable("VK_SCREENSHOT_DIR").trimmed();
    if (dir.isEmpty() || !window || !QDir().mkpath(dir)) return {};
    QCoreApplication::processEvents();
    const double factor = percent / 100.0;
    QPixmap picture(QSize(static_cast<int>(std::ceil(window->width() * factor)),
                          static_cast<int>(std::ceil(window->height() * factor))));
    picture.setDevicePixelRatio(factor);
    picture.fill(Qt::transparent);
    window->render(&picture);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return picture.save(path, "PNG") ? path : QString();
}

}  // namespace vk::test
