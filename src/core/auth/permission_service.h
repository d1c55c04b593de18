#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace vk {

// The process-wide permissions of the logged-in user: filled at login (or from the offline
// snapshot), emptied at logout and session expiry. Used on the UI thread only.
class PermissionService {
  public:
    PermissionService() = delete;

    // `listGiven` is true when the login answer carried a permission list at all, even empty;
    // only without one do the privilege's default codes stand in.
    static void setFromLogin(bool master, const QStringList& codes, bool listGiven, const QString& privilege);

    // False while not loaded; true for any code when the master flag is set.
    static bool has(const QString& code);

    // The granted codes, without repeats, in the order they were given.
    static QStringList granted();
    static bool isMaster();
    static bool isLoaded();

    static void clear();
    static void resetForTests() { clear(); }
};

}  // namespace vk
