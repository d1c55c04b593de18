#pragma once

#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"

#include <QByteArray>
#include <QDateTime>
#include <QTest>

namespace vk::test {

// Sends one line from the pseudo-terminal scale 200 ms of virtual time after the last and waits
// until the hub has kept that reading; false when the write failed or the reading never came.
inline bool feedScaleLine(PtyPair& scale, FakeClock& clock, BalancaPesoAoVivoHub& hub,
                          const QByteArray& line) {
    clock.advance(200);
    if (!scale.write(line + "\r\n")) return false;
    const QDateTime at = clock.now();
    return QTest::qWaitFor([&] {
        const auto& kept = hub.tracker().leituras();
        return !kept.isEmpty() && kept.last().instante == at;
    });
}

}  // namespace vk::test
