/*
 * Answers print calls in memory: each override takes the lock, appends its line to the call list,
 * then asks fails() for the outcome, so failed attempts are listed too. fails() takes no lock
 * itself, because its callers already hold this non-recursive mutex.
 */
#include "support/fake_raw_spooler.h"

namespace vk::test {

FakeRawSpooler::FakeRawSpooler() {
    RawSpooler::setInstance(this);
}

FakeRawSpooler::~FakeRawSpooler() {
    RawSpooler::setInstance(nullptr);
}

bool FakeRawSpooler::fails(Step step) {
    const auto it = m_failures.find(step);
    if (it == m_failures.end() || it.value() == 0) return false;
    // A negative count is never lowered, so it fails for good; with 2, two calls fail and the
    // third finds 0 and passes.
    if (it.value() > 0) --it.value();
    return true;
}

int FakeRawSpooler::openPrinter(const QString& name, Handle* handle) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("open ") + name);
    // A failed open returns before *handle is set or the open count rises.
    if (fails(Step::open)) return 0;
    *handle = m_next++;
    ++m_open;
    return 1;
}

quint32 FakeRawSpooler::startDocPrinter(Handle, const QString& docName, const QString& dataType) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("startDoc ") + docName + QLatin1Char(' ') + dataType);
    return fails(Step::startDoc) ? 0 : 7;
}

int FakeRawSpooler::startPagePrinter(Handle) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("startPage"));
    return fails(Step::startPage) ? 0 : 1;
}

int FakeRawSpooler::writePrinter(Handle, const QByteArray& bytes, quint32* written) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("write ") + QString::number(bytes.size()));
    *written = 0;
    if (fails(Step::write)) return 0;
    // With m_shortBy at 3, 10 bytes give 7; at 10 or more they give 0 instead of wrapping the
    // unsigned subtraction. The call still returns 1, so only *written shows the shortfall.
    const quint32 taken =
        static_cast<quint32>(bytes.size()) > m_shortBy ? static_cast<quint32>(bytes.size()) - m_shortBy : 0;
    m_written += bytes.left(taken);
    *written = taken;
    return 1;
}

int FakeRawSpooler::endPagePrinter(Handle) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("endPage"));
    return fails(Step::endPage) ? 0 : 1;
}

int FakeRawSpooler::endDocPrinter(Handle) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("endDoc"));
    return fails(Step::endDoc) ? 0 : 1;
}

int FakeRawSpooler::closePrinter(Handle) {
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("close"));
    --m_open;
    return fails(Step::close) ? 0 : 1;
}

}  // namespace vk::test
