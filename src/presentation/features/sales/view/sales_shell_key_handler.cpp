/*
 * Turns key presses seen by an event filter into calls of the given actions. The filter drops
 * repeats of one press and hands the rest to handle, which asks isTextField before scrolling. It
 * returns false on every path, so the press still reaches its receiver.
 */
#include "presentation/features/sales/view/sales_shell_key_handler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vk {

SalesShellKeyHandler::SalesShellKeyHandler(Actions actions, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)) {}

bool SalesShellKeyHandler::isTextField(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
        // A read-only text area ends the search with false, so the arrows still scroll the view
        // from there.
        if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
        if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && combo->isEditable()) return true;
        // A dialog's parent chain leads on into its owner window, whose widgets must not count.
        if (w->isWindow()) break;
    }
    return false;
}

bool SalesShellKeyHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver) return false;  // the window's own delivery; the widget's follows
    // The address alone proves nothing, as a later event may reuse it; the receiver must also be
    // an ancestor of the last one. A new press on the same widget thus counts, since no widget is
    // its own ancestor.
    if (event == m_lastEvent && m_lastReceiver && receiver->isAncestorOf(m_lastReceiver)) {
        m_lastReceiver = receiver;  // the same press, passed on to a parent
        return false;
    }
    m_lastEvent = event;
    m_lastReceiver = receiver;
    handle(*static_cast<QKeyEvent*>(event));
    return false;
}

void SalesShellKeyHandler::handle(const QKeyEvent& key) {
    int delta = 0;
    switch (key.key()) {
        case Qt::Key_F1:
            if (m_actions.selectCounterparty) m_actions.selectCounterparty();
            return;
        case Qt::Key_F2:
            if (m_actions.selectDvrPerfil) m_actions.selectDvrPerfil();
            return;
        case Qt::Key_Down:
            delta = kArrowStep;
            break;
        case Qt::Key_Up:
            delta = -kArrowStep;
            break;
        case Qt::Key_PageDown:
            delta = kPageStep;
            break;
        case Qt::Key_PageUp:
            delta = -kPageStep;
            break;
        default:
            return;
    }
    // F1 and F2 have returned by now, so they work inside text fields too. With no focus widget
    // this is false and the view scrolls.
    if (isTextField(QApplication::focusWidget())) return;
    if (m_actions.scroll) m_actions.scroll(delta);
}

}  // namespace vk
