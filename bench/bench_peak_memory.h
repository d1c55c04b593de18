#pragma once

// The memory a benchmark's own work needs: the kernel's resident high-water mark is reset when
// it starts, so the peak read at its end is this benchmark's, not what an earlier one in the
// same process left behind.
#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

namespace vk::bench {

class PeakMemory {
  public:
    PeakMemory() {
        // Linux resets the peak resident size to the present one on "5" (since 4.0).
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        m_reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        refs.close();
        m_startKiB = statusKiB("VmRSS:");
    }

    // peak_rss_MiB: the highest resident size while the work ran; above_start_MiB: how far above
    // the size at its start it went. Without the reset (peak_reset 0) the peak is the process's.
    void report(benchmark::State& state) const {
        const double peak = statusKiB("VmHWM:");
        state.counters["peak_rss_MiB"] = peak / 1024.0;
        state.counters["above_start_MiB"] = (peak - m_startKiB) / 1024.0;
        state.counters["peak_reset"] = m_reset ? 1 : 0;
    }

  private:
    static double statusKiB(const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
        return 0;
    }

    bool m_reset = false;
    double m_startKiB = 0;
};

}  // namespace vk::bench
