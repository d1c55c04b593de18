#include "platform/qt_widgets/qt_print_service.h"

#include "platform/file_picker.h"
#include "platform/pdf_print_job.h"
#include "platform/program_module.h"
#include "platform/qt_print/print_dialog_module.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QProgressDialog>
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

// Writes the PDF where the user chose, on a worker: the folder may be on a share. A file is
// replaced only once the new one is whole, and is this user's alone (0600); a pipe or a device
// the user named is written into as it is. Answers whether every byte went.
// [[worker]] runs on QtConcurrent::run (writePdfOrThrow)
bool writePdfOnWorker(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device(path);
        return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
               device.write(bytes) == bytes.size();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

// "Salvando..." over the window while the PDF is written, once the write takes a moment.
QPointer<QProgressDialog> showSavingFace(QWidget* over) {
    auto* face = new QProgressDialog(QStringLiteral("Salvando..."), QString(), 0, 0, over);
    face->setObjectName(QStringLiteral("pdfSaving"));
    face->setWindowTitle(QStringLiteral("Salvar PDF"));
    face->setCancelButton(nullptr);
    face->setWindowModality(Qt::NonModal);
    face->setAutoReset(false);
    face->setAutoClose(false);
    face->setMinimumDuration(300);
    face->setValue(0);
    return face;
}

QCoro::Task<void> writePdfOrThrow(QString path, QByteArray bytes) {
    const QPointer<QProgressDialog> face = showSavingFace(QApplication::activeWindow());
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [path, bytes] { return writePdfOnWorker(path, bytes); };
    QFuture<bool> writing = QtConcurrent::run(job);
    const bool written = co_await writing;
    if (face) {
        face->reset();
        face->deleteLater();
    }
    if (written) co_return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    throw std::runtime_error(
        QString(QStringLiteral("Não foi possível salvar o PDF na pasta \"") + folder + QStringLiteral("\"."))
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
        co_await qt_print_service_detail::writePdfOrThrow(choice.outputFile, pdf);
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
    co_await qt_print_service_detail::writePdfOrThrow(*path, bytes);
    co_return true;
}

}  // namespace vk
