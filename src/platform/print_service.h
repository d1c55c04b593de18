#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// One printer as the print service lists it.
struct PrinterInfo {
    QString url;   // the service's identifier of the printer (the queue on Linux)
    QString name;  // what the operator reads

    bool operator==(const PrinterInfo&) const = default;
};

// A PDF page: its size and margins, in points.
struct PdfPageFormat {
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;

    bool operator==(const PdfPageFormat&) const = default;
};

// Lays a document out for the page format the printer or the user settled on and gives its
// PDF bytes; the service may call it again when that format changes.
using PdfLayoutCallback = std::function<QCoro::Task<QByteArray>(PdfPageFormat)>;

// The operating system's print service. Listing may fail by throwing; callers decide the
// fallback. Printing and sharing fail by throwing too; the implementations that cannot do
// them (the one used before start-up wiring) throw.
class PrintService {
  public:
    virtual ~PrintService() = default;
    // The installed printers in the service's own order.
    virtual QCoro::Task<QList<PrinterInfo>> printers() = 0;

    // Prints the document on the printer without asking; the answer is whether the job was
    // taken. The document is laid out for `format` (the printer's own settings are not taken).
    virtual QCoro::Task<bool> directPrintPdf(PrinterInfo printer, QString jobName, PdfLayoutCallback onLayout,
                                             PdfPageFormat format);
    // The print dialog for the document, opened with `format`; completes once it is closed.
    // The answer is whether something was printed.
    virtual QCoro::Task<bool> layoutPdf(QString jobName, PdfLayoutCallback onLayout, PdfPageFormat format);
    // Hands a finished PDF to the user under the file name (on the desktop: a save-as).
    // The answer is whether it was handed over (false when the user cancelled).
    virtual QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName);

    // The process-wide service; without one set, listing fails.
    static PrintService& instance();
    static void setInstance(PrintService* service);
    static bool hasInstance();
};

}  // namespace vk
