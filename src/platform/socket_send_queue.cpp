/*
 * Asks the Linux kernel, through the SIOCOUTQ ioctl, how much sent data is still unacknowledged; a
 * negative descriptor, a failed call or another system gives nullopt.
 */
#include "platform/socket_send_queue.h"

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace vk {

std::optional<qint64> unacknowledgedSocketBytes(qintptr descriptor) {
#ifdef Q_OS_LINUX
    if (descriptor < 0) return std::nullopt;
    int pending = 0;
    if (::ioctl(static_cast<int>(descriptor), SIOCOUTQ, &pending) != 0) return std::nullopt;
    return static_cast<qint64>(pending);
#else
    Q_UNUSED(descriptor);
    return std::nullopt;
#endif
}

}  // namespace vk
