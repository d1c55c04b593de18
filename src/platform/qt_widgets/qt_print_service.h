#pragma once

#include "platform/print_service.h"

namespace vk {

// The print service over Qt's printer list (the CUPS queues on Linux, the spooler on Windows).
// PDFs print as PDF jobs of the chosen queue; the dialog is Qt's print dialog; a shared PDF is
// saved where the user chooses (there is no share sheet on the desktop).
class QtPrintService : public PrintService {
  public:
    // cupsServer: "host:port" of the print scheduler that takes PDF jobs; empty for the system's.
    explicit QtPrintService(QString cupsServer = QString()) : m_cupsServer(std::move(cupsServer)) {}

    QCoro::Task<QList<PrinterInfo>> printers() override;
    QCoro::Task<bool> directPrintPdf(PrinterInfo printer, QString jobName, PdfLayoutCallback onLayout,
                                     PdfPageFormat format) override;
    QCoro::Task<bool> layoutPdf(QString jobName, PdfLayoutCallback onLayout, PdfPageFormat format) override;
    QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName) override;

  private:
    QString m_cupsServer;
};

}  // namespace vk
