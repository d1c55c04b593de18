#pragma once

// What the raw spooler and the PDF print job share of the CUPS scheduler.
#include <QByteArray>
#include <QString>

#include "platform/linux/cups_library.h"

namespace vk::cups_session {

// The library's functions; valid once connectTo has given a connection, which loads them.
const CupsLibrary& api();

// "host:port", "host" or empty (the system's scheduler, which may be a local socket path) as a
// connection; null when none can be made (also when this computer has no libcups).
http_t* connectTo(const QString& server);

// Create-Job on the queue's own address, so the scheduler asked is the one connected to. (The
// library's helper takes the address from the destination's attributes, which for a raw socket
// queue is the device, not the queue.) The job's id, or 0 when refused.
int createJob(http_t* http, const QByteArray& queue, const QByteArray& title);

}  // namespace vk::cups_session
