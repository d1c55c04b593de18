#pragma once

#include <QString>

#include <functional>
#include <memory>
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

// An engine made the first time it is asked to speak: the desktop's voice lives in a module of
// its own, which a desk that never reads a term aloud does not load. When the factory gives no
// engine, speaking fails as on a computer without a voice.
class DeferredSpeechEngine final : public SpeechEngine {
  public:
    using Factory = std::function<std::unique_ptr<SpeechEngine>()>;
    explicit DeferredSpeechEngine(Factory factory);
    ~DeferredSpeechEngine() override;

    QCoro::Task<void> speak(QString text) override;
    void stop() override;

    bool made() const { return !m_factory; }

  private:
    Factory m_factory;  // empty once it has run
    std::unique_ptr<SpeechEngine> m_engine;
    speech_engine_detail::NoSpeechEngine m_none;
};

inline SpeechEngine& SpeechEngine::instance() {
    static speech_engine_detail::NoSpeechEngine none;
    SpeechEngine* engine = installed();
    return engine ? *engine : none;
}

inline void SpeechEngine::setInstance(SpeechEngine* engine) {
    installed() = engine;
}

}  // namespace vk
