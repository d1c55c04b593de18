#include "presentation/widgets/wheel_focus_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWheelEvent>

namespace vk {

namespace {

// The control whose value the wheel would change, when watched is one.
QWidget* valueControl(QObject* watched) {
    if (auto* combo = qobject_cast<QComboBox*>(watched)) return combo;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) return spin;
    return nullptr;
}

bool holdsFocus(const QWidget* control) {
    if (control->hasFocus()) return true;
    const QWidget* focused = QApplication::focusWidget();
    return focused && control->isAncestorOf(focused);
}

// The scroll area around the control, if any.
QAbstractScrollArea* scrollAreaAround(const QWidget* control) {
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

WheelFocusGuard::WheelFocusGuard(QObject* parent) : QObject(parent) {}

WheelFocusGuard* WheelFocusGuard::installOnApplication() {
    static QPointer<WheelFocusGuard> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    if (!installed) {
        installed = new WheelFocusGuard(app);
        app->installEventFilter(installed);
    }
    return installed;
}

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Qt hands the focus to a wheel-focus control under the pointer before any filter sees a
    // window system's wheel, so the guard must decide earlier: a box inside a scroll area takes
    // the focus from a click or Tab only. Polished, shown, moved or entered, it is checked again.
    if (type == QEvent::Polish || type == QEvent::Show || type == QEvent::ParentChange ||
        type == QEvent::Enter) {
        if (QWidget* control = valueControl(watched);
            control && control->focusPolicy() == Qt::WheelFocus && scrollAreaAround(control))
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (type != QEvent::Wheel) return false;
    QWidget* control = valueControl(watched);
    if (!control || holdsFocus(control)) return false;
    QAbstractScrollArea* area = scrollAreaAround(control);
    if (!area) return false;
    // The scroll area gets the wheel as if the control were not there; the control keeps its
    // value and does not take the focus.
    const auto* wheel = static_cast<const QWheelEvent*>(event);
    QWidget* viewport = area->viewport();
    const QPointF at = control->mapTo(viewport, wheel->position().toPoint());
    QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                          wheel->source());
    QCoreApplication::sendEvent(viewport, &forwarded);
    return true;
}

}  // namespace vk
