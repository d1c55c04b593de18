#include "platform/serial_port.h"

namespace vk {

namespace {
SerialPorts* g_override = nullptr;
}

SerialPorts& SerialPorts::instance() {
    static LibSerialPorts real;
    return g_override ? *g_override : real;
}

void SerialPorts::setInstance(SerialPorts* ports) {
    g_override = ports;
}

}  // namespace vk
