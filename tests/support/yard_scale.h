#pragma once

#include "domain/entities/balanca_config.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTest>

namespace vk::test {

// The yard's floor scale on a serial port (a pseudo-terminal in tests), 9600 baud, speaking
// the protocol the scale tests feed it.
inline BalancaConfig yardSerialScale(const QString& port) {
    BalancaConfig c;
    c.id = QStringLiteral("piso");
    c.nome = QStringLiteral("Balança do pátio");
    c.tipo = BalancaTipoConexao::serial;
    c.portaSerial = port;
    c.baudRate = 9600;
    c.protocolo = BalancaProtocolo::toledoPrix;
    return c;
}

// The scale sends one line 200 ms after the last; returns once the hub has read it.
inline bool feedScale(PtyPair& scale, BalancaPesoAoVivoHub& hub, FakeClock& clock, const QByteArray& line) {
    clock.advance(200);
    if (!scale.write(line + "\r\n")) return false;
    const QDateTime at = clock.now();
    return QTest::qWaitFor([&] {
        const auto& kept = hub.tracker().leituras();
        return !kept.isEmpty() && kept.last().instante == at;
    });
}

}  // namespace vk::test
