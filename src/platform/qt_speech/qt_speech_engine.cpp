/*
 * Speaks text through one QTextToSpeech object, made on first use and kept for later calls. speak
 * starts an utterance and follows the engine's state changes until it ends, while a shared counter
 * lets stop or a newer speak release an older one that is still waiting.
 */
#include "platform/qt_speech/qt_speech_engine.h"

#include <QLocale>
#include <QTextToSpeech>

#include <chrono>

#include <qcoro/qcorosignal.h>

namespace vk {

QtSpeechEngine::QtSpeechEngine() = default;

QtSpeechEngine::~QtSpeechEngine() {
    // The engine has no parent and QPointer does not own it, so it is deleted here; null is
    // harmless.
    delete m_tts.data();
}

bool QtSpeechEngine::prepare() {
    if (m_tts) return m_tts->state() != QTextToSpeech::Error;
    if (QTextToSpeech::availableEngines().isEmpty()) return false;
    m_tts = new QTextToSpeech();
    if (m_tts->state() == QTextToSpeech::Error) return false;
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    // Any Portuguese voice is taken provisionally, and a Brazilian one ends the search. With pt_PT
    // listed before pt_BR, the first is set and then replaced.
    for (const QLocale& locale : m_tts->availableLocales()) {
        if (locale.language() == QLocale::Portuguese) {
            m_tts->setLocale(locale.territory() == QLocale::Brazil ? ptBr : locale);
            if (locale.territory() == QLocale::Brazil) break;
        }
    }
    m_tts->setRate(-0.2);
    return true;
}

QCoro::Task<void> QtSpeechEngine::speak(QString text) {
    if (!prepare())
        throw SpeechError(
            "Nenhum mecanismo de voz disponivel neste computador (instale o speech-dispatcher).");
    if (m_tts->locale().language() != QLocale::Portuguese)
        throw SpeechError("Nenhuma voz em portugues instalada neste computador.");
    const quint64 mine = ++m_utterance;
    QPointer<QTextToSpeech> tts = m_tts;
    tts->say(text);
    // Ready before any Speaking means the engine has not begun; only Ready after it means the end.
    bool started = false;
    for (;;) {
        if (!tts || mine != m_utterance) co_return;  // stopped, or a newer utterance
        const QTextToSpeech::State state = tts->state();
        if (state == QTextToSpeech::Error) throw SpeechError("Falha do mecanismo de voz ao ler o texto.");
        if (state == QTextToSpeech::Speaking || state == QTextToSpeech::Paused) started = true;
        if (state == QTextToSpeech::Ready && started) co_return;
        // A speech that never starts is given up after a few seconds, never waited on forever.
        const auto changed =
            co_await qCoro(tts.data(), &QTextToSpeech::stateChanged, std::chrono::seconds(started ? 600 : 5));
        // Once started, a time-out just loops to check the state again.
        if (!changed && !started) co_return;
    }
}

void QtSpeechEngine::stop() {
    // Raised before the engine stops, so a waiting speak that wakes finds its number outdated.
    ++m_utterance;
    if (m_tts) m_tts->stop();
}

}  // namespace vk
