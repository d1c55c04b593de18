#pragma once

#include <QStringList>

namespace vk::test {

// Tests talk to loopback fakes only. The guard stands in front of every connection the process
// makes through Qt (HTTP requests and plain TCP sockets): one to a host that is not loopback is
// sent to a closed local port instead, so it fails at once without leaving the machine, and it
// is recorded and logged. The runner installs it and fails the run when anything was recorded.
class LoopbackGuard {
  public:
    LoopbackGuard() = delete;

    static void install();
    // "host:port (url)" of each refused connection since the start or the last clear.
    static QStringList refused();
    static void clear();

    // Whether a host name or address stays on this machine.
    static bool isLoopbackHost(const QString& host);
};

}  // namespace vk::test
