#pragma once

// Prints "frame" once, when the first widget of the process is painted, so that a benchmark can
// time how long a program takes to show its first window.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>

class FirstFrameReporter : public QObject {
  public:
    using QObject::QObject;
    static void install() {
        auto* reporter = new FirstFrameReporter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(reporter);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            std::puts("frame");
            std::fflush(stdout);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }
};
