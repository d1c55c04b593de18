#pragma once

#include "platform/speech_engine.h"

#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace vk::test {

// Speaks until told to finish or to fail, like a voice that takes its time.
class FakeSpeechEngine : public SpeechEngine {
  public:
    QStringList spoken;
    int stops = 0;
    bool running = false;
    bool finishNow = false;
    QString failWith;

    QCoro::Task<void> speak(QString text) override {
        spoken << text;
        running = true;
        const int mine = ++m_utterance;
        while (running && mine == m_utterance && !finishNow && failWith.isEmpty()) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(1);
            co_await tick;
        }
        if (mine == m_utterance && !failWith.isEmpty()) {
            running = false;
            throw SpeechError(failWith.toStdString());
        }
        if (mine == m_utterance) running = false;
    }
    void stop() override {
        ++stops;
        running = false;
        ++m_utterance;
    }

    // Back to a fresh engine, without copying the running utterance's count.
    void reset() {
        spoken.clear();
        stops = 0;
        running = false;
        finishNow = false;
        failWith.clear();
        ++m_utterance;
    }

  private:
    int m_utterance = 0;
};

}  // namespace vk::test
