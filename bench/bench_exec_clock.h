#pragma once

// The monotonic clock read in a started child just before it becomes the program (its exec):
// a start-up is then timed from the process's own start, not from QProcess::start in this large
// process, whose fork both sides would pay and which would dilute their ratio.
#include <QProcess>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <optional>

namespace vk::bench {

inline qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class ExecClock {
  public:
    ExecClock() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0) m_fds[0] = m_fds[1] = -1;
    }
    ~ExecClock() {
        for (int fd : m_fds)
            if (fd >= 0) ::close(fd);
    }
    ExecClock(const ExecClock&) = delete;
    ExecClock& operator=(const ExecClock&) = delete;

    // Before process.start: the child writes its clock, then execs (the pipe closes on exec).
    void arm(QProcess& process) {
        const int fd = m_fds[1];
        process.setChildProcessModifier([fd] {
            const qint64 now = monotonicNs();
            if (fd >= 0) (void)!::write(fd, &now, sizeof now);
        });
    }
    // Once the process has started: the clock at its exec.
    std::optional<qint64> execNs() {
        if (m_fds[0] < 0) return std::nullopt;
        qint64 at = 0;
        if (::read(m_fds[0], &at, sizeof at) != sizeof at) return std::nullopt;
        return at;
    }

  private:
    int m_fds[2] = {-1, -1};
};

}  // namespace vk::bench
