#pragma once

// What the program asks of its print module (libvarkendal_print): Qt's printer list and print
// dialog, which bring Qt Print Support and the system's print plugins along.
#include "platform/print_service.h"

#include <QList>
#include <QString>

QT_BEGIN_NAMESPACE
class QDialog;
class QWidget;
QT_END_NAMESPACE

namespace vk {

// What the operator settled on in the print dialog.
struct PrintDialogChoice {
    PdfPageFormat format;  // the page chosen, in points, with the printer's margins
    QString queue;         // the printer's queue
    QString outputFile;    // printing to a PDF file: where (empty: to the queue)
};

struct PrintDialogModule {
    // The installed printers in the system's order.
    QList<PrinterInfo> (*printers)();
    // Opens the print dialog for a document laid out on `format` (unset: the printer's own),
    // application-modal, over parent; the caller waits for QDialog::finished and deletes it.
    QDialog* (*openDialog)(const QString& jobName, const PdfPageFormat& format, QWidget* parent);
    // What the dialog was left on; read before the dialog is deleted.
    PrintDialogChoice (*choiceOf)(QDialog* dialog);
};

}  // namespace vk
