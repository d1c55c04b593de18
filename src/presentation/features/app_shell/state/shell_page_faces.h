#pragma once

#include "presentation/features/app_shell/state/app_shell_state.h"

#include <QList>
#include <QString>

namespace vk {

// A page that lists its own entries in the shell's drawer (the trading desk lists its views and
// highlights the one it shows). The header (word mark, user, tenant chip) stays the shell's.
class DrawerContentProvider {
  public:
    virtual ~DrawerContentProvider() = default;
    virtual QList<DrawerEntry> drawerEntries() const = 0;
    // The path of the entry drawn highlighted; empty for none.
    virtual QString drawerHighlightedPath() const = 0;
    // Runs the entry's action after the drawer closed; false leaves it to the shell (a route
    // outside the page).
    virtual bool activateDrawerEntry(const DrawerEntry& entry) = 0;
};

// A page that follows up the shell's own keys (F3, F4) once they ran: the trading desk brings
// "Compra" (F3) back to its purchase field when it already shows that tab.
class ShellKeyFollower {
  public:
    virtual ~ShellKeyFollower() = default;
    virtual void shellKeyHandled(int key) = 0;
};

}  // namespace vk
