#pragma once

#include "core/routing/route_match.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <QStringList>

#include <functional>

class QWidget;

namespace vk {

class ShellHost;

// One page factory per route name. Each starts as the module's placeholder page; the
// composition root puts each module's screen here at start-up and hands the table to the router.
class RoutePages {
  public:
    using PageFactory = std::function<QWidget*(const RouteMatch&)>;
    using ShellFactory = std::function<ShellHost*()>;

    RoutePages();
    RoutePages(const RoutePages&) = delete;
    RoutePages& operator=(const RoutePages&) = delete;

    // The factory of a route name; the splash factory for a name without one.
    PageFactory factoryFor(const QString& routeName) const;
    QWidget* create(const RouteMatch& match) const;
    void setFactory(const QString& routeName, PageFactory factory);
    // The routes still on their built-in placeholder: none once the program is wired.
    QStringList missingFactories() const;

    // The frame around the shell's pages.
    ShellHost* createShell() const;
    void setShellFactory(ShellFactory factory);

    // The placeholder's title of a route.
    static QString titleFor(const QString& routeName);

  private:
    QHash<QString, PageFactory> m_factories;
    QSet<QString> m_registered;
    ShellFactory m_shell;
};

}  // namespace vk
