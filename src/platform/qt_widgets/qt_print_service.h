#pragma once

#include "platform/print_service.h"

namespace vk {

// The print service over Qt's printer list (the CUPS queues on Linux, the spooler on Windows).
class QtPrintService : public PrintService {
  public:
    QCoro::Task<QList<PrinterInfo>> printers() override;
};

}  // namespace vk
