#pragma once

#include "presentation/routing/route_match.h"

#include <QString>

#include <QStringList>

#include <functional>

class QWidget;

namespace vk {

class ShellHost;

// One page factory per route name. Each starts as the module's placeholder page; a module
// that has its screen puts its factory in route_pages.cpp (or, at start-up, through
// setFactory), and the router never changes.
class RoutePages {
  public:
    RoutePages() = delete;
    using PageFactory = std::function<QWidget*(const RouteMatch&)>;
    using ShellFactory = std::function<ShellHost*()>;

    // The factory of a route name; the splash factory for a name without one.
    static PageFactory factoryFor(const QString& routeName);
    static QWidget* create(const RouteMatch& match);
    static void setFactory(const QString& routeName, PageFactory factory);
    // The routes still on their built-in placeholder: none once the program is wired.
    static QStringList missingFactories();

    // The frame around the shell's pages.
    static ShellHost* createShell();
    static void setShellFactory(ShellFactory factory);

    // The placeholder's title of a route.
    static QString titleFor(const QString& routeName);

    // Back to the built-in factories.
    static void resetForTests();
};

}  // namespace vk
