#pragma once

#include "presentation/widgets/current_page_stack.h"
#include "utils/visited_tabs.h"

#include <QPointer>

#include <functional>

#include <QTabBar>

namespace vk {

// Tabbed screens come back on their first tab when shown again after being hidden.
class TabResetOnActivate {
  public:
    TabResetOnActivate() = delete;
    // Back to the first tab; onReset runs afterwards. A bar without tabs is left alone.
    static void reset(QTabBar* controller, const std::function<void()>& onReset = {});
    // After the current frame, resets the tab bar above context (nothing when there is none).
    static void scheduleDefaultTab(QWidget* context, std::function<void()> onReset);
    // The tab bar of the nearest ancestor (a tab widget's, or one laid out beside the context).
    static QTabBar* defaultTabController(QWidget* context);
};

// The re-activation half: a screen that owns a tab bar calls initTabResetOnActivate; each
// time it is shown again after being hidden, the bar goes back to tab 0 after the frame and the
// reset key grows, so the screen builds its tab body anew.
class TabResetOnActivateMixin : public QObject {
    Q_OBJECT
  public:
    explicit TabResetOnActivateMixin(QWidget* screen);
    void initTabResetOnActivate(QTabBar* controller);
    int tabBodyResetKey() const { return m_reentries; }

  Q_SIGNALS:
    // Build the tab body again (the key changed).
    void tabBodyResetKeyChanged(int key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void resetTabsOnReenter();

    QPointer<QWidget> m_screen;
    QPointer<QTabBar> m_controller;
    int m_reentries = 0;
    bool m_wasHidden = false;
};

// A tab body that builds each tab the first time it is shown and keeps visited tabs alive; it
// needs the room of the tab shown only, never that of a larger tab visited before.
class TabIndexedStackBody : public CurrentPageStack {
    Q_OBJECT
  public:
    using Factory = std::function<QWidget*()>;
    TabIndexedStackBody(QTabBar* controller, QList<Factory> children, QWidget* parent = nullptr);

    void setController(QTabBar* controller);
    void setChildren(QList<Factory> children);
    const VisitedTabs& visited() const { return m_visited; }
    bool hasController() const { return m_controller != nullptr; }
    // The built tab at index, or null while it was never shown.
    QWidget* builtTab(int index) const;

  private:
    void show(int index);

    QPointer<QTabBar> m_controller;
    QList<Factory> m_factories;
    QList<QWidget*> m_slots;
    QList<bool> m_built;
    VisitedTabs m_visited;
};

// A tab body under the tab bar above it that starts afresh on tab 0 on every re-activation.
class DefaultTabIndexedStackWithReset : public QWidget {
    Q_OBJECT
  public:
    DefaultTabIndexedStackWithReset(QList<TabIndexedStackBody::Factory> children, QWidget* parent = nullptr);
    TabIndexedStackBody* body() const { return m_body; }
    int resetCounter() const { return m_counter; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void rebuild();

    QList<TabIndexedStackBody::Factory> m_children;
    TabIndexedStackBody* m_body = nullptr;
    int m_counter = 0;
    bool m_wasHidden = false;
};

}  // namespace vk
