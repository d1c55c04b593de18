#pragma once

#include <QByteArray>
#include <QString>

namespace vk {

// Hands a finished PDF to the system's print queue as one job in the PDF format (the queue's
// filters turn it into what the printer takes). server: "host:port" of the scheduler, empty
// for the system's own. False with the scheduler's reason when the job was not taken; a job
// that was started and then failed is cancelled, so nothing half-printed stays queued.
bool submitPdfPrintJob(const QString& queue, const QString& jobName, const QByteArray& pdf, QString* error,
                       const QString& server = QString());

}  // namespace vk
