#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace vk {

// The system print spooler, driven in raw mode: the bytes given reach the printer unchanged.
// The seven calls mirror the Windows spooler functions one to one, in the order a job makes
// them (open, start document, start page, write, end page, end document, close), and like them
// report success by a non-zero result. Nothing here throws. The calls may block; the receipt
// sender makes them on a worker thread, one job at a time.
class RawSpooler {
  public:
    using Handle = quintptr;

    virtual ~RawSpooler() = default;

    // Opens the named queue; on success sets the handle.
    virtual int openPrinter(const QString& name, Handle* handle) = 0;
    // Starts a job named docName in the given data type ("RAW"); the job id, 0 on failure.
    virtual quint32 startDocPrinter(Handle handle, const QString& docName, const QString& dataType) = 0;
    virtual int startPagePrinter(Handle handle) = 0;
    // Sends the bytes; sets how many were taken.
    virtual int writePrinter(Handle handle, const QByteArray& bytes, quint32* written) = 0;
    virtual int endPagePrinter(Handle handle) = 0;
    // Finishes the job: only now does the spooler own it.
    virtual int endDocPrinter(Handle handle) = 0;
    virtual int closePrinter(Handle handle) = 0;

    // The process-wide spooler: the system's unless a test set its own.
    static RawSpooler& instance();
    static void setInstance(RawSpooler* spooler);  // nullptr restores the system one
};

// The spooler of this operating system (winspool on Windows, CUPS elsewhere).
std::unique_ptr<RawSpooler> makeSystemRawSpooler();

#ifndef Q_OS_WIN
// A CUPS queue as a raw spooler. Open checks that the queue exists; start document creates a
// job in the raw format; write streams the bytes; end document closes the job's document and
// the scheduler's answer decides. A job whose write failed is cancelled, not finished, so no
// partial receipt prints.
class CupsRawSpooler : public RawSpooler {
  public:
    // server: "host:port" of the scheduler; empty uses the system's (CUPS_SERVER, client.conf).
    explicit CupsRawSpooler(QString server = QString());
    ~CupsRawSpooler() override;

    int openPrinter(const QString& name, Handle* handle) override;
    quint32 startDocPrinter(Handle handle, const QString& docName, const QString& dataType) override;
    int startPagePrinter(Handle handle) override;
    int writePrinter(Handle handle, const QByteArray& bytes, quint32* written) override;
    int endPagePrinter(Handle handle) override;
    int endDocPrinter(Handle handle) override;
    int closePrinter(Handle handle) override;

  private:
    struct Job;
    Job* jobOf(Handle handle) const;

    QString m_server;
};
#endif

}  // namespace vk
