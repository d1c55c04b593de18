#include "platform/qt_widgets/qt_print_service.h"

#include <QPrinterInfo>

namespace vk {

QCoro::Task<QList<PrinterInfo>> QtPrintService::printers() {
    QList<PrinterInfo> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const QString description = info.description().trimmed();
        out.append(PrinterInfo{info.printerName(), description.isEmpty() ? info.printerName() : description});
    }
    co_return out;
}

}  // namespace vk
