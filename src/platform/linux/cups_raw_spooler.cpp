// The CUPS side of the raw spooler: one scheduler connection per opened queue, one job per
// document, the bytes streamed in the raw format.
#include "platform/raw_spooler.h"

#include "platform/linux/cups_session.h"

#include <set>

namespace vk {

struct CupsRawSpooler::Job {
    QByteArray queue;
    http_t* http = nullptr;
    int jobId = 0;
    bool documentOpen = false;  // the request body is being streamed
    bool writeFailed = false;
};

namespace cups_raw_spooler_detail {

// Handles this process gave out and has not closed yet; anything else is refused.
std::set<RawSpooler::Handle>& liveHandles() {
    static std::set<RawSpooler::Handle> handles;
    return handles;
}

}  // namespace cups_raw_spooler_detail

std::unique_ptr<RawSpooler> makeSystemRawSpooler() {
    return std::make_unique<CupsRawSpooler>();
}

CupsRawSpooler::CupsRawSpooler(QString server) : m_server(std::move(server)) {}

CupsRawSpooler::~CupsRawSpooler() = default;

CupsRawSpooler::Job* CupsRawSpooler::jobOf(Handle handle) const {
    if (!cups_raw_spooler_detail::liveHandles().contains(handle)) return nullptr;
    return reinterpret_cast<Job*>(handle);
}

int CupsRawSpooler::openPrinter(const QString& name, Handle* handle) {
    if (!handle || name.trimmed().isEmpty()) return 0;
    http_t* http = cups_session::connectTo(m_server);
    if (!http) return 0;
    const CupsLibrary& cups = cups_session::api();
    const QByteArray queue = name.toUtf8();
    cups_dest_t* dest = cups.cupsGetNamedDest(http, queue.constData(), nullptr);
    if (!dest) {
        cups.httpClose(http);
        return 0;
    }
    cups.cupsFreeDests(1, dest);
    auto* job = new Job;
    job->queue = queue;
    job->http = http;
    *handle = reinterpret_cast<Handle>(job);
    cups_raw_spooler_detail::liveHandles().insert(*handle);
    return 1;
}

quint32 CupsRawSpooler::startDocPrinter(Handle handle, const QString& docName, const QString& dataType) {
    Job* job = jobOf(handle);
    if (!job || job->jobId != 0) return 0;
    // Only raw data is ever sent: anything else would be filtered by the scheduler.
    if (dataType.compare(QLatin1String("RAW"), Qt::CaseInsensitive) != 0) return 0;
    const QByteArray title = docName.toUtf8();
    const int id = cups_session::createJob(job->http, job->queue, title);
    if (id <= 0) return 0;
    job->jobId = id;
    const CupsLibrary& cups = cups_session::api();
    if (cups.cupsStartDocument(job->http, job->queue.constData(), id, title.constData(), CUPS_FORMAT_RAW,
                               1) != HTTP_STATUS_CONTINUE) {
        // A job without a document would wait in the queue for ever.
        cups.cupsCancelJob2(job->http, job->queue.constData(), id, 1);
        job->jobId = 0;
        return 0;
    }
    job->documentOpen = true;
    return static_cast<quint32>(id);
}

int CupsRawSpooler::startPagePrinter(Handle handle) {
    const Job* job = jobOf(handle);
    return job && job->documentOpen ? 1 : 0;
}

int CupsRawSpooler::writePrinter(Handle handle, const QByteArray& bytes, quint32* written) {
    if (written) *written = 0;
    Job* job = jobOf(handle);
    if (!job || !job->documentOpen || job->writeFailed) return 0;
    const CupsLibrary& cups = cups_session::api();
    if (!bytes.isEmpty() &&
        cups.cupsWriteRequestData(job->http, bytes.constData(), static_cast<size_t>(bytes.size())) !=
            HTTP_STATUS_CONTINUE) {
        job->writeFailed = true;
        return 0;
    }
    if (written) *written = static_cast<quint32>(bytes.size());
    return 1;
}

int CupsRawSpooler::endPagePrinter(Handle handle) {
    return jobOf(handle) ? 1 : 0;
}

int CupsRawSpooler::endDocPrinter(Handle handle) {
    Job* job = jobOf(handle);
    if (!job || job->jobId == 0) return 0;
    const CupsLibrary& cups = cups_session::api();
    if (job->writeFailed) {
        // The streamed request is broken; cancel the job over a fresh connection.
        if (http_t* other = cups_session::connectTo(m_server)) {
            cups.cupsCancelJob2(other, job->queue.constData(), job->jobId, 1);
            cups.httpClose(other);
        }
        job->documentOpen = false;
        job->jobId = 0;
        return 0;
    }
    if (!job->documentOpen) return 0;
    job->documentOpen = false;
    const ipp_status_t status = cups.cupsFinishDocument(job->http, job->queue.constData());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        cups.cupsCancelJob2(job->http, job->queue.constData(), job->jobId, 1);
        job->jobId = 0;
        return 0;
    }
    job->jobId = 0;
    return 1;
}

int CupsRawSpooler::closePrinter(Handle handle) {
    Job* job = jobOf(handle);
    if (!job) return 0;
    cups_raw_spooler_detail::liveHandles().erase(handle);
    if (job->http) cups_session::api().httpClose(job->http);
    delete job;
    return 1;
}

}  // namespace vk
