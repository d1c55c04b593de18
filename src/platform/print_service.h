#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// One printer as the print service lists it.
struct PrinterInfo {
    QString url;   // the service's identifier of the printer (the queue on Linux)
    QString name;  // what the operator reads

    bool operator==(const PrinterInfo&) const = default;
};

// The operating system's print service. Listing may fail by throwing; callers decide the
// fallback.
class PrintService {
  public:
    virtual ~PrintService() = default;
    // The installed printers in the service's own order.
    virtual QCoro::Task<QList<PrinterInfo>> printers() = 0;

    // The process-wide service; without one set, listing fails.
    static PrintService& instance();
    static void setInstance(PrintService* service);
    static bool hasInstance();
};

}  // namespace vk
