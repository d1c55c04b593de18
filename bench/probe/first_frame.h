#pragma once

// Prints "frame <ns>" once, when the first widget of the process is painted, so that a benchmark
// can time how long a program takes to show its first window: <ns> is the monotonic clock then,
// which the benchmark sets against the clock it read in the child just before exec. Given a page's object
// name, it waits for the first paint of that page (or of a widget on it) instead, prints and ends the process
// there: nothing the page starts after its first paint runs.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class FirstFrameReporter : public QObject {
  public:
    explicit FirstFrameReporter(QString page, QObject* parent) : QObject(parent), m_page(std::move(page)) {}
    static void install(const QString& page = {}) {
        auto* reporter = new FirstFrameReporter(page, QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(reporter);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        if (!m_page.isEmpty() && !onPage(static_cast<QWidget*>(watched))) return false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::instance()->removeEventFilter(this);
        if (!m_page.isEmpty()) std::_Exit(0);
        return false;
    }

  private:
    bool onPage(const QWidget* widget) const {
        for (; widget; widget = widget->parentWidget())
            if (widget->objectName() == m_page) return true;
        return false;
    }

    QString m_page;
};
