#include "platform/pdf_print_job.h"

namespace vk {

// The spooler takes no PDF as it stands: the job would need the printer's own driver language.
// Until that rendering exists here, direct PDF printing on Windows says so instead of queuing
// bytes the printer cannot read.
bool submitPdfPrintJob(const QString& queue, const QString&, const QByteArray&, QString* error,
                       const QString&) {
    if (error)
        *error = QStringLiteral("impressão direta de PDF indisponível nesta plataforma (") + queue +
                 QStringLiteral(")");
    return false;
}

}  // namespace vk
