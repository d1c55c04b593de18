#include "platform/qt_print/print_dialog_module.h"

#include "platform/program_module.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace vk {

namespace {

QList<PrinterInfo> systemPrinters() {
    QList<PrinterInfo> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const QString description = info.description().trimmed();
        out.append(PrinterInfo{info.printerName(), description.isEmpty() ? info.printerName() : description});
    }
    return out;
}

// The printer a dialog edits, held by a base of the dialog so that it is made before the dialog
// and goes only after it: the dialog's own pages point at it to the end.
struct HeldPrinter {
    std::unique_ptr<QPrinter> held;
};

// The dialog keeps the printer it edits: what the operator chose is read from it after the
// dialog has closed.
class PrintDialogWithPrinter final : private HeldPrinter, public QPrintDialog {
  public:
    PrintDialogWithPrinter(std::unique_ptr<QPrinter> printer, QWidget* parent)
        : HeldPrinter{std::move(printer)}, QPrintDialog(HeldPrinter::held.get(), parent) {}

    const QPrinter& chosen() const { return *HeldPrinter::held; }
};

QDialog* openDialog(const QString& jobName, const PdfPageFormat& format, QWidget* parent) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    if (format.width > 0 && format.height > 0) {
        const QPageSize size(QSizeF(format.width, format.height), QPageSize::Point, QString(),
                             QPageSize::FuzzyMatch);
        printer->setPageLayout(QPageLayout(
            size, QPageLayout::Portrait,
            QMarginsF(format.marginLeft, format.marginTop, format.marginRight, format.marginBottom),
            QPageLayout::Point));
    }
    auto* dialog = new PrintDialogWithPrinter(std::move(printer), parent);
    dialog->setWindowTitle(QStringLiteral("Imprimir ") + jobName);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();
    return dialog;
}

PrintDialogChoice choiceOf(QDialog* dialog) {
    PrintDialogChoice choice;
    const auto* own = dynamic_cast<const PrintDialogWithPrinter*>(dialog);
    if (!own) return choice;
    const QPrinter& printer = own->chosen();
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    choice.format = {full.width(),  full.height(),   margins.left(),
                     margins.top(), margins.right(), margins.bottom()};
    choice.queue = printer.printerName();
    if (printer.outputFormat() == QPrinter::PdfFormat) choice.outputFile = printer.outputFileName();
    return choice;
}

const PrintDialogModule kTable{&systemPrinters, &openDialog, &choiceOf};

}  // namespace

}  // namespace vk

VARKENDAL_PROGRAM_MODULE(vk::PrintDialogModule, vk::kTable)
