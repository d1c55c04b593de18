#pragma once

#include "platform/speech_engine.h"

#include <QPointer>

class QTextToSpeech;

namespace vk {

// The desktop's voice through Qt TextToSpeech (speech-dispatcher on Linux), in a Brazilian
// Portuguese voice when one is installed. Built into the program only, so the libraries and the
// tests never depend on a speech service.
class QtSpeechEngine : public SpeechEngine {
  public:
    QtSpeechEngine();
    ~QtSpeechEngine() override;

    QCoro::Task<void> speak(QString text) override;
    void stop() override;

  private:
    bool prepare();

    QPointer<QTextToSpeech> m_tts;
    quint64 m_utterance = 0;
};

}  // namespace vk
