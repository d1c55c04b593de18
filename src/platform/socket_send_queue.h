#pragma once

#include <QtGlobal>

#include <optional>

namespace vk {

// How many bytes written to a connected TCP socket the peer has not yet acknowledged (they sit in
// the system's send queue); none where the system cannot tell. A printer that stopped reading
// leaves them there, although every write succeeded.
std::optional<qint64> unacknowledgedSocketBytes(qintptr descriptor);

}  // namespace vk
