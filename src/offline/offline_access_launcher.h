#pragma once

#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;

// The way from the online screens into the offline mode.
//
// "/offline" opens only through the offline password: promptAndEnter grants one entry just
// before it navigates, the route's redirect sends "/offline" without a grant (and without an
// open offline shell) to "/login", and the shell takes the grant when it is built.
class OfflineAccessLauncher {
  public:
    OfflineAccessLauncher() = delete;

    // What the entry asks of the calling screen.
    struct Prompt {
        // The password dialog: the typed text, or nothing when cancelled.
        std::function<QCoro::Task<std::optional<QString>>()> askPassword;
        // Whether the calling screen is still shown; always when not given.
        std::function<bool()> stillShown;
        // Each refusal's sentence.
        std::function<void(const QString&)> onMessage;
        // Replaces the current location; the process-wide navigator's go when not given.
        std::function<void(const QString&)> navigate;
        OfflineDatabase* store = nullptr;  // the process-wide store when null
    };

    // The offline mode only helps when the internet or the server is missing.
    static bool shouldOfferOfflineEntry(ConnectivityKind kind);
    // The location of the offline mode page.
    static QString offlineRoute();

    // Asks the offline password, checks, in this order, that a password is defined, that the
    // catalogue was taken and that the password matches, then opens "/offline". Every refusal
    // (and the lock's refusal) goes to onMessage; the caller stays where it is.
    static QCoro::Task<void> promptAndEnter(Prompt prompt);

    // --- The one-shot grant ---
    static void grantEntry();
    // "/offline" may be shown: an entry was granted, or the offline shell is open.
    static bool mayShowOfflineRoute();
    // The shell opens: the grant is spent; true when there was one.
    static bool consumeGrant();
    // The shell closed.
    static void shellClosed();
    static void resetForTests();

    // The UI's way to run promptAndEnter over a screen: the screen's onMessage is handed over.
    // The login and splash controllers call it; the view wires it.
    using EntryHook = std::function<QCoro::Task<void>(std::function<void(const QString&)> onMessage)>;
};

}  // namespace vk
