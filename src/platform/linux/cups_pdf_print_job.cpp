/*
 * Sends a PDF to a CUPS queue as one job with one document over a connection of its own: connect,
 * create the job, start the document, write, finish, close. A job that fails after its creation is
 * cancelled.
 */
#include "platform/pdf_print_job.h"

#include "platform/linux/cups_session.h"

namespace vk {

namespace cups_pdf_print_job_detail {

QString lastError() {
    return QString::fromUtf8(cups_session::api().cupsLastErrorString());
}

}  // namespace cups_pdf_print_job_detail

bool submitPdfPrintJob(const QString& queue, const QString& jobName, const QByteArray& pdf, QString* error,
                       const QString& server) {
    using namespace cups_pdf_print_job_detail;
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    http_t* http = cups_session::connectTo(server);
    if (!http) return fail(QStringLiteral("servidor de impressão indisponível"));
    const CupsLibrary& cups = cups_session::api();
    const QByteArray name = queue.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const int id = cups_session::createJob(http, name, title);
    if (id <= 0) {
        // Read before the connection is closed, since later CUPS calls can replace the last error.
        const QString why = lastError();
        cups.httpClose(http);
        return fail(why);
    }
    bool ok = cups.cupsStartDocument(http, name.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
    if (ok)
        ok = pdf.isEmpty() ||
             cups.cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) ==
                 HTTP_STATUS_CONTINUE;
    // Called even when starting or writing failed, to end the request; ok keeps the earlier
    // failure.
    const ipp_status_t status = cups.cupsFinishDocument(http, name.constData());
    // Successful IPP codes run from 0 up to this one; higher ones are errors.
    ok = ok && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    QString why;
    if (!ok) {
        why = lastError();
        // Otherwise the job would stay in the queue without a complete document.
        cups.cupsCancelJob2(http, name.constData(), id, 1);
    }
    cups.httpClose(http);
    return ok ? true : fail(why);
}

}  // namespace vk
