#pragma once

#include "domain/entities/balanca_config.h"

#include <QString>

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

}  // namespace vk::test
