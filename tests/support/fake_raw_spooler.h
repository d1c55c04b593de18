#pragma once

#include "platform/raw_spooler.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

namespace vk::test {

// A spooler that records every call ("open NAME", "startDoc DOC RAW", "startPage",
// "write N", "endPage", "endDoc", "close") and the bytes of each job, and can be told to fail
// a step (a given number of times) or to take fewer bytes than sent. Installs itself as the
// process-wide spooler for its lifetime. The program calls it from its print worker while the
// test reads it, so every member is read and written under one lock.
class FakeRawSpooler : public RawSpooler {
  public:
    enum class Step { open, startDoc, startPage, write, endPage, endDoc, close };

    FakeRawSpooler();
    ~FakeRawSpooler() override;

    int openPrinter(const QString& name, Handle* handle) override;
    quint32 startDocPrinter(Handle handle, const QString& docName, const QString& dataType) override;
    int startPagePrinter(Handle handle) override;
    int writePrinter(Handle handle, const QByteArray& bytes, quint32* written) override;
    int endPagePrinter(Handle handle) override;
    int endDocPrinter(Handle handle) override;
    int closePrinter(Handle handle) override;

    // The step fails this many times (-1: always).
    void failStep(Step step, int times = -1) {
        QMutexLocker lock(&m_mutex);
        m_failures[step] = times;
    }
    // Writes report this many bytes fewer than given.
    void setShortWriteBy(quint32 missing) {
        QMutexLocker lock(&m_mutex);
        m_shortBy = missing;
    }

    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QByteArray written() const {
        QMutexLocker lock(&m_mutex);
        return m_written;
    }
    // Handles opened and not closed.
    int openHandles() const {
        QMutexLocker lock(&m_mutex);
        return m_open;
    }

  private:
    bool fails(Step step);  // called with the lock held

    mutable QMutex m_mutex;
    QStringList m_calls;
    QByteArray m_written;
    QMap<Step, int> m_failures;
    quint32 m_shortBy = 0;
    int m_open = 0;
    Handle m_next = 0x100;
};

}  // namespace vk::test
