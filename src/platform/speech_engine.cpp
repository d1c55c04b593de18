#include "platform/speech_engine.h"

#include <utility>

namespace vk {

DeferredSpeechEngine::DeferredSpeechEngine(Factory factory) : m_factory(std::move(factory)) {}

DeferredSpeechEngine::~DeferredSpeechEngine() = default;

QCoro::Task<void> DeferredSpeechEngine::speak(QString text) {
    if (m_factory) m_engine = std::exchange(m_factory, nullptr)();
    SpeechEngine& engine = m_engine ? *m_engine : m_none;
    co_await engine.speak(std::move(text));
}

void DeferredSpeechEngine::stop() {
    // Nothing speaks before the first utterance made the engine.
    if (m_engine) m_engine->stop();
}

}  // namespace vk
