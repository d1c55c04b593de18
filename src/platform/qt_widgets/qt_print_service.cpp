#include "platform/qt_widgets/qt_print_service.h"

#include "platform/file_picker.h"
#include "platform/pdf_print_job.h"

#include <QApplication>
#include <QFile>
#include <QFuture>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace vk {

namespace qt_print_service_detail {

// The job is handed over on a worker thread: the scheduler's connection and the upload block
// for as long as the scheduler takes to answer, which the screens must not wait through.
QCoro::Task<void> submitOrThrow(QString queue, QString jobName, QByteArray pdf, QString server) {
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [queue, jobName, pdf, server]() -> std::optional<QString> {
        QString why;
        if (submitPdfPrintJob(queue, jobName, pdf, &why, server)) return std::nullopt;
        return why;
    };
    QFuture<std::optional<QString>> submitted = QtConcurrent::run(job);
    const std::optional<QString> why = co_await submitted;
    if (!why) co_return;
    throw std::runtime_error(
        QString(QStringLiteral("Falha ao imprimir na impressora \"") + queue + QStringLiteral("\": ") + *why)
            .toStdString());
}

// The page the dialog settled on, in points, with the printer's margins.
PdfPageFormat formatOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return {full.width(), full.height(), margins.left(), margins.top(), margins.right(), margins.bottom()};
}

}  // namespace qt_print_service_detail

QCoro::Task<QList<PrinterInfo>> QtPrintService::printers() {
    QList<PrinterInfo> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const QString description = info.description().trimmed();
        out.append(PrinterInfo{info.printerName(), description.isEmpty() ? info.printerName() : description});
    }
    co_return out;
}

QCoro::Task<bool> QtPrintService::directPrintPdf(PrinterInfo printer, QString jobName,
                                                 PdfLayoutCallback onLayout, PdfPageFormat format) {
    const QByteArray pdf = co_await onLayout(format);
    const QString queue = printer.url.trimmed().isEmpty() ? printer.name : printer.url;
    co_await qt_print_service_detail::submitOrThrow(queue, jobName, pdf, m_cupsServer);
    co_return true;
}

QCoro::Task<bool> QtPrintService::layoutPdf(QString jobName, PdfLayoutCallback onLayout,
                                            PdfPageFormat format) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    if (format.width > 0 && format.height > 0) {
        const QPageSize size(QSizeF(format.width, format.height), QPageSize::Point, QString(),
                             QPageSize::FuzzyMatch);
        printer->setPageLayout(QPageLayout(
            size, QPageLayout::Portrait,
            QMarginsF(format.marginLeft, format.marginTop, format.marginRight, format.marginBottom),
            QPageLayout::Point));
    }
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setWindowTitle(QStringLiteral("Imprimir ") + jobName);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) dialog->deleteLater();
    if (result != QDialog::Accepted) co_return false;
    // Laid out again for the page the user chose.
    const PdfPageFormat chosen = qt_print_service_detail::formatOf(*printer);
    const QByteArray pdf = co_await onLayout(chosen);
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        QSaveFile file(printer->outputFileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw std::runtime_error("Falha ao gravar o PDF do cupom.");
        co_return true;
    }
    const QString queue = printer->printerName();
    co_await qt_print_service_detail::submitOrThrow(queue, jobName, pdf, m_cupsServer);
    co_return true;
}

QCoro::Task<bool> QtPrintService::sharePdf(QByteArray bytes, QString fileName) {
    FilePicker* picker = FilePicker::instance();
    if (!picker) throw std::runtime_error("seletor de arquivos indisponível");
    const QString title = QStringLiteral("Salvar PDF");
    const QStringList extensions{QStringLiteral("pdf")};
    const std::optional<QString> path =
        co_await picker->saveOne(QApplication::activeWindow(), title, fileName, extensions);
    if (!path) co_return false;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("Falha ao gravar o PDF.");
    co_return true;
}

}  // namespace vk
