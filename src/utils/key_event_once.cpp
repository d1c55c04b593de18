#include "utils/key_event_once.h"

#include <QGuiApplication>

namespace vk {

namespace key_event_once_detail {

bool isAncestorOf(const QObject* ancestor, const QObject* child) {
    for (const QObject* o = child ? child->parent() : nullptr; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace key_event_once_detail

bool KeyEventOnce::counts(QObject* watched, QEvent* event) {
    if (QObject* focus = QGuiApplication::focusObject()) return watched == focus;
    if (event == m_lastEvent && key_event_once_detail::isAncestorOf(watched, m_lastReceiver.data()))
        return false;
    m_lastEvent = event;
    m_lastReceiver = watched;
    return true;
}

void KeyEventOnce::reset() {
    m_lastEvent = nullptr;
    m_lastReceiver = nullptr;
}

}  // namespace vk
