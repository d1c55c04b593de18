#include "platform/linux/cups_session.h"

namespace vk::cups_session {

const CupsLibrary& api() {
    return *CupsLibrary::get();
}

http_t* connectTo(const QString& server) {
    const CupsLibrary* library = CupsLibrary::get();
    if (!library) return nullptr;
    const CupsLibrary& cups = *library;
    QByteArray host;
    int port = cups.ippPort();
    const QString trimmed = server.trimmed();
    if (trimmed.isEmpty()) {
        host = QByteArray(cups.cupsServer());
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
    return cups.httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                             30000, nullptr);
}

int createJob(http_t* http, const QByteArray& queue, const QByteArray& title) {
    const CupsLibrary& cups = api();
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", cups.ippPort(),
                          "/printers/%s", queue.constData());
    ipp_t* request = cups.ippNewRequest(IPP_OP_CREATE_JOB);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                      cups.cupsUser());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    const QByteArray resource = QByteArrayLiteral("/printers/") + queue;
    ipp_t* response = cups.cupsDoRequest(http, request, resource.constData());
    int id = 0;
    if (response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* attr = cups.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            id = cups.ippGetInteger(attr, 0);
    }
    cups.ippDelete(response);
    return id;
}

}  // namespace vk::cups_session
