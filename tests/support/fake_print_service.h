#pragma once

#include "platform/print_service.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vk::test {

// A print service with a scripted printer list that records every print and share; installs
// itself for its lifetime. Prints lay the document out through the callback, as the real
// service does, so a test reads back the very PDF that would have printed.
class FakePrintService : public PrintService {
  public:
    // One print request: on a printer (direct) or through the dialog (no printer).
    struct PrintJob {
        std::optional<PrinterInfo> printer;
        QString jobName;
        PdfPageFormat format;
        QByteArray pdf;
    };
    struct Share {
        QByteArray bytes;
        QString fileName;
    };

    FakePrintService() { PrintService::setInstance(this); }
    ~FakePrintService() override { PrintService::setInstance(nullptr); }

    QCoro::Task<QList<PrinterInfo>> printers() override {
        ++listings;
        if (failListing) throw std::runtime_error("falha ao listar impressoras");
        // A copy: QCoro moves from a non-const lvalue given to co_return.
        const QList<PrinterInfo> copy = list;
        co_return copy;
    }

    QCoro::Task<bool> directPrintPdf(PrinterInfo printer, QString jobName, PdfLayoutCallback onLayout,
                                     PdfPageFormat format) override {
        if (failPrint) throw std::runtime_error("impressora recusou o trabalho");
        const QByteArray pdf = co_await onLayout(format);
        jobs.append(PrintJob{printer, jobName, format, pdf});
        co_return true;
    }

    // The dialog: the user's page choice (dialogPageFormat, else the one offered) goes back
    // through the layout callback, as a changed page size would.
    QCoro::Task<bool> layoutPdf(QString jobName, PdfLayoutCallback onLayout, PdfPageFormat format) override {
        if (failPrint) throw std::runtime_error("impressora recusou o trabalho");
        dialogFormats.append(format);
        if (cancelDialog) co_return false;
        const PdfPageFormat chosen = dialogPageFormat.value_or(format);
        const QByteArray pdf = co_await onLayout(chosen);
        jobs.append(PrintJob{std::nullopt, jobName, chosen, pdf});
        co_return true;
    }

    QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName) override {
        // The desktop service's own words for a folder it could not write in.
        if (failShare) throw std::runtime_error(kShareFailure);
        shares.append(Share{bytes, fileName});
        co_return true;
    }

    static constexpr const char* kShareFailure =
        "Não foi possível salvar o PDF na pasta \"/home/operador/Documentos\".";

    QList<PrinterInfo> list;
    bool failListing = false;
    bool failPrint = false;
    bool failShare = false;
    bool cancelDialog = false;
    std::optional<PdfPageFormat> dialogPageFormat;
    int listings = 0;
    QList<PrintJob> jobs;
    QList<PdfPageFormat> dialogFormats;
    QList<Share> shares;
};

}  // namespace vk::test
