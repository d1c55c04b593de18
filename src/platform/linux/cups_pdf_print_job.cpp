#include "platform/pdf_print_job.h"

#include <cups/cups.h>

namespace vk {

namespace cups_pdf_print_job_detail {

http_t* connectTo(const QString& server) {
    QByteArray host = server.isEmpty() ? QByteArray(cupsServer()) : server.toUtf8();
    int port = ippPort();
    const int colon = host.lastIndexOf(':');
    if (colon > 0 && !host.startsWith('/')) {
        bool ok = false;
        const int parsed = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            port = parsed;
            host = host.left(colon);
        }
    }
    return httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000,
                        nullptr);
}

// Create-Job on the queue's own resource, so the scheduler asked is the one connected to
// (cupsCreateJob would look the destination up through the default one).
int createJob(http_t* http, const QByteArray& queue, const QByteArray& title) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    const QByteArray resource = QByteArrayLiteral("/printers/") + queue;
    ipp_t* response = cupsDoRequest(http, request, resource.constData());
    int id = 0;
    if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* attr = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            id = ippGetInteger(attr, 0);
    }
    ippDelete(response);
    return id;
}

QString lastError() {
    return QString::fromUtf8(cupsLastErrorString());
}

}  // namespace cups_pdf_print_job_detail

bool submitPdfPrintJob(const QString& queue, const QString& jobName, const QByteArray& pdf, QString* error,
                       const QString& server) {
    using namespace cups_pdf_print_job_detail;
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    http_t* http = connectTo(server);
    if (!http) return fail(QStringLiteral("servidor de impressão indisponível"));
    const QByteArray name = queue.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const int id = createJob(http, name, title);
    if (id <= 0) {
        const QString why = lastError();
        httpClose(http);
        return fail(why);
    }
    bool ok = cupsStartDocument(http, name.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
    if (ok)
        ok = pdf.isEmpty() || cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) ==
                                  HTTP_STATUS_CONTINUE;
    const ipp_status_t status = cupsFinishDocument(http, name.constData());
    ok = ok && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    QString why;
    if (!ok) {
        why = lastError();
        cupsCancelJob2(http, name.constData(), id, 1);
    }
    httpClose(http);
    return ok ? true : fail(why);
}

}  // namespace vk
