#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vk::test {

// A line of one of Qt's own categories ("qt.*"), which tests that read the program's log skip.
inline bool isQtOwnLine(const QMessageLogContext& context) {
    return context.category && qstrncmp(context.category, "qt.", 3) == 0;
}

// Every message the program logs while in scope (any thread), for tests that check what reaches
// the log. Qt's own categories ("qt.*", e.g. the test server's qt.httpserver lines with every
// debug output on) are not the program's log and are left out.
class LogCapture {
  public:
    LogCapture() {
        QMutexLocker lock(&slot().mutex);
        slot().lines.clear();
        slot().active = true;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&slot().mutex);
        slot().active = false;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const {
        QMutexLocker lock(&slot().mutex);
        return slot().lines;
    }
    // True when some line holds the text.
    bool contains(const QString& text) const {
        for (const QString& line : lines())
            if (line.contains(text)) return true;
        return false;
    }

  private:
    struct Slot {
        QMutex mutex;
        QStringList lines;
        bool active = false;
    };
    static Slot& slot() {
        static Slot s;
        return s;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (isQtOwnLine(context)) return;
        QMutexLocker lock(&slot().mutex);
        if (slot().active) slot().lines.append(message);
    }

    QtMessageHandler m_previous = nullptr;
};

}  // namespace vk::test
