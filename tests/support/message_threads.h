#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QtGlobal>

namespace vk::test {

// Notes which thread wrote each debug line that starts with a given text, while in scope. Lines
// written from a worker thread arrive here too, so a test can tell where the work ran.
class MessageThreads {
  public:
    explicit MessageThreads(QString prefix) {
        QMutexLocker lock(&slot().mutex);
        slot().prefix = std::move(prefix);
        slot().threads.clear();
        m_previous = qInstallMessageHandler(&MessageThreads::handle);
    }
    ~MessageThreads() { qInstallMessageHandler(m_previous); }
    MessageThreads(const MessageThreads&) = delete;
    MessageThreads& operator=(const MessageThreads&) = delete;

    QList<QThread*> threads() const {
        QMutexLocker lock(&slot().mutex);
        return slot().threads;
    }

  private:
    struct Slot {
        QMutex mutex;
        QString prefix;
        QList<QThread*> threads;
    };
    static Slot& slot() {
        static Slot s;
        return s;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        QMutexLocker lock(&slot().mutex);
        if (message.startsWith(slot().prefix)) slot().threads.append(QThread::currentThread());
    }

    QtMessageHandler m_previous = nullptr;
};

}  // namespace vk::test
