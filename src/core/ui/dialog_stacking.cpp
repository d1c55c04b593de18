/*
 * Watches events of the whole application through one filter on QApplication and keeps dialogs
 * attached to, and above, the windows they belong to. When a dialog is shown, it is first tied to
 * an opener as its transient parent and then shrunk to the screen. When a window is exposed, that
 * same transient link picks out the dialogs to raise over it. The filter only observes: events go
 * on to their receivers.
 */
#include "core/ui/dialog_stacking.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vk {

namespace dialog_stacking_detail {

bool isDialogWindow(const QWidget* w) {
    return w && w->isWindow() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Sheet);
}

bool isPlainWindow(const QWidget* w) {
    return w && w->isWindow() && w->windowType() == Qt::Window;
}

}  // namespace dialog_stacking_detail

void DialogStacking::install(QApplication& app) {
    // The instance is a direct child of the application, so a second call finds it and does not
    // install another filter.
    if (app.findChild<DialogStacking*>(QString(), Qt::FindDirectChildrenOnly)) return;
    app.installEventFilter(new DialogStacking(&app));
}

QWidget* DialogStacking::openerFor(const QWidget* dialog) {
    namespace d = dialog_stacking_detail;
    // An opener may itself be a dialog, so that one dialog can open over another. Popups and tool
    // tips are neither kind and are passed over.
    const auto usable = [dialog](QWidget* w) {
        return w && w != dialog && w->isVisible() && (d::isPlainWindow(w) || d::isDialogWindow(w));
    };
    if (QWidget* active = QApplication::activeWindow(); usable(active)) return active;
    if (QWindow* focus = QGuiApplication::focusWindow())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == focus && usable(w)) return w;
    // The last resort takes plain windows only, not other dialogs.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != dialog && w->isVisible() && d::isPlainWindow(w)) return w;
    return nullptr;
}

void DialogStacking::adoptOpener(QWidget* dialog) {
    QWindow* handle = dialog->windowHandle();
    // A transient parent that is already set is left alone.
    if (!handle || handle->transientParent()) return;
    QWidget* opener = dialog->parentWidget() ? dialog->parentWidget()->window() : openerFor(dialog);
    if (!opener || opener == dialog || !opener->windowHandle()) return;
    handle->setTransientParent(opener->windowHandle());
}

QRect DialogStacking::availableFor(const QWidget* dialog) {
    // Without a parent widget the dialog's own screen is used, and failing that the primary one.
    // With no screen at all the empty rectangle makes fitToScreen do nothing.
    const QWidget* opener = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QScreen* screen = opener && opener->screen() ? opener->screen() : dialog->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void DialogStacking::fitToScreen(QWidget* dialog, const QRect& available) {
    if (!dialog || available.isEmpty()) return;
    constexpr int kMargin = 8;
    const QRect area = available.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The frame the window system adds (none offscreen or frameless) is taken off too.
    const QSize frame = dialog->frameGeometry().size() - dialog->geometry().size();
    const QSize room(std::max(1, area.width() - frame.width()), std::max(1, area.height() - frame.height()));
    const QSize wanted = dialog->size();
    // On a 1280 by 720 area the margins leave 1264 by 704, and a frame of 2 by 30 leaves room for
    // 1262 by 674. A 900 by 800 dialog becomes 900 by 674, but with a minimum height of 700 it
    // stays at 700, because the minimum is applied last.
    const QSize fitted = wanted.boundedTo(room).expandedTo(dialog->minimumSize());
    // The dialog places itself over its opener afterwards, within the screen.
    if (fitted != wanted) dialog->resize(fitted);
}

void DialogStacking::raiseDialogsOver(QWindow* window) {
    namespace d = dialog_stacking_detail;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The exposed window itself is skipped, so a dialog is not raised because of its own
        // exposure.
        if (!d::isDialogWindow(w) || !w->isVisible() || !w->windowHandle() || w->windowHandle() == window)
            continue;
        // Its own dialogs, and a modal dialog that opened before any window could own it.
        const QWindow* parent = w->windowHandle()->transientParent();
        if (parent != window && !(parent == nullptr && w->isModal())) continue;
        // After the window system has finished putting the parent forward.
        QTimer::singleShot(0, w, [dialog = QPointer<QWidget>(w)] {
            // Checked again because the dialog may have been hidden between the scheduling and
            // this call.
            if (dialog && dialog->isVisible()) dialog->raise();
        });
    }
}

bool DialogStacking::eventFilter(QObject* watched, QEvent* event) {
    namespace d = dialog_stacking_detail;
    switch (event->type()) {
        case QEvent::Show:
            if (auto* w = qobject_cast<QWidget*>(watched); d::isDialogWindow(w)) {
                adoptOpener(w);
                fitToScreen(w, availableFor(w));
            }
            break;
        case QEvent::Expose:
            // An expose event also arrives when a window stops being exposed, hence the isExposed
            // check.
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed())
                raiseDialogsOver(window);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vk
