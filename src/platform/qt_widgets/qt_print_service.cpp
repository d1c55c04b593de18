#include "platform/qt_widgets/qt_print_service.h"

#include "platform/file_picker.h"
#include "platform/pdf_print_job.h"
#include "platform/program_module.h"
#include "platform/qt_print/print_dialog_module.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFuture>
#include <QPointer>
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

// Qt's printer list and print dialog, loaded the first time they are needed.
const PrintDialogModule& printModuleOrThrow() {
    static ProgramModule module(QStringLiteral("print"));
    const PrintDialogModule* table = module.table<PrintDialogModule>();
    if (!table)
        throw std::runtime_error(
            QString(QStringLiteral("Impressão indisponível: o módulo de impressão do programa não pôde ser "
                                   "carregado (") +
                    module.errorString() + QStringLiteral("). Reinstale o programa."))
                .toStdString());
    return *table;
}

}  // namespace qt_print_service_detail

QCoro::Task<QList<PrinterInfo>> QtPrintService::printers() {
    co_return qt_print_service_detail::printModuleOrThrow().printers();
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
    const PrintDialogModule& module = qt_print_service_detail::printModuleOrThrow();
    QPointer<QDialog> dialog = module.openDialog(jobName, format, QApplication::activeWindow());
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog) co_return false;
    const PrintDialogChoice choice = module.choiceOf(dialog);
    dialog->deleteLater();
    if (result != QDialog::Accepted) co_return false;
    // Laid out again for the page the user chose.
    const QByteArray pdf = co_await onLayout(choice.format);
    if (!choice.outputFile.isEmpty()) {
        QSaveFile file(choice.outputFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw std::runtime_error("Falha ao gravar o PDF do cupom.");
        co_return true;
    }
    co_await qt_print_service_detail::submitOrThrow(choice.queue, jobName, pdf, m_cupsServer);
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
