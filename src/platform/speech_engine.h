#pragma once

#include <QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace vk {

// A failure of the speech engine, in words for the operator.
class SpeechError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The computer's voice. One utterance at a time.
class SpeechEngine {
  public:
    virtual ~SpeechEngine() = default;
    // Speaks the text in Brazilian Portuguese. Completes when the speech has finished, or when
    // stop() ended it (normally in both cases); throws SpeechError when no engine or voice can
    // speak it.
    virtual QCoro::Task<void> speak(QString text) = 0;
    // Ends the running utterance, if any.
    virtual void stop() = 0;

    // The process-wide engine: the one the program installed, else one that always refuses
    // (no speech on this computer).
    static SpeechEngine& instance();
    static void setInstance(SpeechEngine* engine);  // nullptr restores the refusing one

  private:
    static SpeechEngine*& installed() {
        static SpeechEngine* engine = nullptr;
        return engine;
    }
};

namespace speech_engine_detail {

// Where the program installed no engine.
class NoSpeechEngine : public SpeechEngine {
  public:
    QCoro::Task<void> speak(QString) override {
        throw SpeechError(
            "Leitura em voz indisponivel neste computador (nenhum mecanismo de voz instalado).");
        co_return;
    }
    void stop() override {}
};

}  // namespace speech_engine_detail

inline SpeechEngine& SpeechEngine::instance() {
    static speech_engine_detail::NoSpeechEngine none;
    SpeechEngine* engine = installed();
    return engine ? *engine : none;
}

inline void SpeechEngine::setInstance(SpeechEngine* engine) {
    installed() = engine;
}

}  // namespace vk
