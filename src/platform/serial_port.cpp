/*
 * Hands out the object given to setInstance while there is one, otherwise a single
 * libserialport-backed one kept for the process.
 */
#include "platform/serial_port.h"

namespace vk {

namespace serial_port_detail {
SerialPorts* g_override = nullptr;
}

SerialPorts& SerialPorts::instance() {
    static LibSerialPorts real;
    return serial_port_detail::g_override ? *serial_port_detail::g_override : real;
}

void SerialPorts::setInstance(SerialPorts* ports) {
    serial_port_detail::g_override = ports;
}

}  // namespace vk
