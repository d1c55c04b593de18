/*
 * Sends tabbed screens back to their first tab when they are shown again, and builds tab pages on
 * first use. A non-spontaneous hide sets a flag, the next show clears it, and a zero-delay timer
 * then moves the tab bar to index 0 once the show has been handled. The bar's currentChanged
 * signal drives the page stack, which swaps a blank placeholder for the real page. The
 * self-resetting view goes further and replaces its whole stack after the bar has moved.
 */
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

void TabResetOnActivate::reset(QTabBar* controller, const std::function<void()>& onReset) {
    if (!controller || controller->count() == 0) return;
    // Already on the first tab: nothing visible changes.
    if (controller->currentIndex() != 0) controller->setCurrentIndex(0);
    // Runs even when the bar was on tab 0 already, so a caller that rebuilds its pages here does
    // so on each reset.
    if (onReset) onReset();
}

QTabBar* TabResetOnActivate::defaultTabController(QWidget* context) {
    // The search starts at the parent, so a bar inside context itself is not picked; at each level
    // a QTabWidget wins over a bar laid out directly.
    for (QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs->tabBar();
        if (auto* bar = w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) return bar;
    }
    return nullptr;
}

void TabResetOnActivate::scheduleDefaultTab(QWidget* context, std::function<void()> onReset) {
    const QPointer<QWidget> target(context);
    QTimer::singleShot(0, context, [target, onReset = std::move(onReset)] {
        if (!target) return;
        if (QTabBar* bar = defaultTabController(target)) reset(bar, onReset);
    });
}

TabResetOnActivateMixin::TabResetOnActivateMixin(QWidget* screen) : QObject(screen), m_screen(screen) {
    screen->installEventFilter(this);
}

void TabResetOnActivateMixin::initTabResetOnActivate(QTabBar* controller) {
    m_controller = controller;
}

bool TabResetOnActivateMixin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_screen) {
        if (event->type() == QEvent::Hide && !event->spontaneous()) m_wasHidden = true;
        // The first show is not a re-activation.
        if (event->type() == QEvent::Show && m_wasHidden) {
            m_wasHidden = false;
            resetTabsOnReenter();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TabResetOnActivateMixin::resetTabsOnReenter() {
    if (!m_controller) return;
    QTimer::singleShot(0, this, [this] {
        // The screen may have been hidden again before the timer fired; then the key stays as it
        // is and the next show schedules a new reset.
        if (!m_screen || !m_controller || !m_screen->isVisible()) return;
        ++m_reentries;
        TabResetOnActivate::reset(m_controller);
        Q_EMIT tabBodyResetKeyChanged(m_reentries);
    });
}

TabIndexedStackBody::TabIndexedStackBody(QTabBar* controller, QList<Factory> children, QWidget* parent)
    : CurrentPageStack(parent) {
    setChildren(std::move(children));
    setController(controller);
}

void TabIndexedStackBody::setController(QTabBar* controller) {
    if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (!m_controller) return;
    connect(m_controller, &QTabBar::currentChanged, this, [this](int index) { show(index); });
    // currentChanged reports changes only, so the tab the bar is on now has to be shown by hand.
    show(m_controller->currentIndex());
}

void TabIndexedStackBody::setChildren(QList<Factory> children) {
    while (count() > 0) {
        QWidget* w = widget(0);
        removeWidget(w);
        w->deleteLater();
    }
    m_factories = std::move(children);
    m_slots.clear();
    m_built.clear();
    for (int i = 0; i < m_factories.size(); ++i) {
        // One placeholder per factory keeps stack positions equal to tab indexes before anything
        // is built.
        auto* empty = new QWidget;
        m_slots.append(empty);
        m_built.append(false);
        addWidget(empty);
    }
    const int current = m_controller ? m_controller->currentIndex() : 0;
    m_visited.trim(static_cast<int>(m_factories.size()), current);
    for (int index : m_visited.indexes()) show(index);
    if (m_controller) show(current);
}

void TabIndexedStackBody::show(int index) {
    if (index < 0 || index >= m_factories.size()) return;
    m_visited.visit(index);
    if (!m_built[index]) {
        QWidget* built = m_factories[index] ? m_factories[index]() : nullptr;
        if (!built) built = new QWidget;
        QWidget* empty = m_slots[index];
        // Inserting first and removing second keeps the other pages in place: with pages A, B, C
        // and index 1 the stack goes A, built, B, C and then A, built, C.
        insertWidget(index, built);
        removeWidget(empty);
        empty->deleteLater();
        m_slots[index] = built;
        m_built[index] = true;
    }
    // Building a visited tab in the background must not raise it, so the bar decides which page is
    // in view.
    if (m_controller && m_controller->currentIndex() == index) setCurrentWidget(m_slots[index]);
}

QWidget* TabIndexedStackBody::builtTab(int index) const {
    if (index < 0 || index >= m_slots.size() || !m_built[index]) return nullptr;
    return m_slots[index];
}

DefaultTabIndexedStackWithReset::DefaultTabIndexedStackWithReset(QList<TabIndexedStackBody::Factory> children,
                                                                 QWidget* parent)
    : QWidget(parent), m_children(std::move(children)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void DefaultTabIndexedStackWithReset::rebuild() {
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->deleteLater();
    }
    // The body gets its parent from addWidget. Its controller is null while no bar is found, and
    // showEvent looks again.
    m_body = new TabIndexedStackBody(TabResetOnActivate::defaultTabController(this), m_children);
    layout()->addWidget(m_body);
}

void DefaultTabIndexedStackWithReset::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_wasHidden) {
        // The tab bar above may only be found once the view sits in its screen.
        if (!m_body->hasController() && TabResetOnActivate::defaultTabController(this)) rebuild();
        return;
    }
    m_wasHidden = false;
    ++m_counter;
    const QPointer<DefaultTabIndexedStackWithReset> self(this);
    // The bar is on tab 0 by the time rebuild runs, so the new body opens there with no tabs
    // visited before.
    TabResetOnActivate::scheduleDefaultTab(this, [self] {
        if (self) self->rebuild();
    });
}

void DefaultTabIndexedStackWithReset::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window is not a screen taken out of view.
    if (!event->spontaneous()) m_wasHidden = true;
}

}  // namespace vk
