#pragma once

// What the benchmarks share: the application widgets need and a task waited for in place.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <ctime>
#include <optional>
#include <utility>

namespace vk::bench {

// Widgets need a QApplication; it is made on first use, offscreen unless told otherwise.
// False when the process already runs a non-widget application.
inline bool ensureApplication() {
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "varkendal_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return true;
}

// What the user waits for after a change on a shown screen: the posted layout, update and
// deletion events handled, then the whole widget painted (into a pixmap, as the offscreen platform
// would paint the window).
inline void paintNow(QWidget& widget) {
    QCoreApplication::sendPostedEvents();
    // Widgets a rebuild let go of with deleteLater go as the event loop would take them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QPixmap painted = widget.grab();
    volatile qint64 sink = painted.cacheKey();
    (void)sink;
}

// The CPU time of the calling thread, in ns: a cost a piece compared across sizes on a shared
// machine is read from it, not from the wall clock, which counts the other processes' turns.
inline qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs the event loop until the task has its value and hands it back.
template <class T>
T waitForTask(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> out;
    auto run = [&](QCoro::Task<T> pending) -> QCoro::Task<void> {
        out = co_await std::move(pending);
        loop.quit();
    };
    auto driver = run(std::move(task));
    if (!out) loop.exec();
    return std::move(*out);
}

}  // namespace vk::bench
