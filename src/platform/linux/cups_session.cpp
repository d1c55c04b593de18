#include "platform/linux/cups_session.h"

namespace vk::cups_session {

http_t* connectTo(const QString& server) {
    QByteArray host;
    int port = ippPort();
    const QString trimmed = server.trimmed();
    if (trimmed.isEmpty()) {
        host = QByteArray(cupsServer());
    } else {
        const int colon = trimmed.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int parsed = colon > 0 ? trimmed.mid(colon + 1).toInt(&ok) : 0;
        if (ok && parsed > 0) {
            host = trimmed.left(colon).toUtf8();
            port = parsed;
        } else {
            host = trimmed.toUtf8();
        }
    }
    return httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000,
                        nullptr);
}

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

}  // namespace vk::cups_session
