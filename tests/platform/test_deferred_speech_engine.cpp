/*
 * Checks that DeferredSpeechEngine runs its factory at the first speak and no sooner, then keeps
 * that one engine for later calls. A stop passes through once an engine exists, and a factory that
 * yields none turns speaking into a SpeechError.
 */
#include "platform/speech_engine.h"
#include "support/async.h"
#include "support/fake_speech_engine.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class DeferredSpeechEngineTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theEngineIsMadeWhenFirstAskedToSpeak() {
        int made = 0;
        test::FakeSpeechEngine* engine = nullptr;
        DeferredSpeechEngine deferred([&]() -> std::unique_ptr<SpeechEngine> {
            ++made;
            auto fake = std::make_unique<test::FakeSpeechEngine>();
            fake->finishNow = true;
            // Returning hands ownership to the caller, so the checks below rely on deferred still
            // holding the engine this raw pointer names.
            engine = fake.get();
            return fake;
        });
        deferred.stop();  // nothing speaks yet: nothing is made for it
        QCOMPARE(made, 0);
        QVERIFY(!deferred.made());
        test::await(deferred.speak(QStringLiteral("Termo de doação")));
        test::await(deferred.speak(QStringLiteral("Assinatura")));
        QCOMPARE(made, 1);
        QCOMPARE(engine->spoken, (QStringList{"Termo de doação", "Assinatura"}));
        deferred.stop();
        QCOMPARE(engine->stops, 1);
    }

    void withoutAnEngineSpeakingFailsInWords() {
        DeferredSpeechEngine deferred([]() -> std::unique_ptr<SpeechEngine> { return nullptr; });
        QVERIFY_THROWS_EXCEPTION(SpeechError, test::await(deferred.speak(QStringLiteral("Olá"))));
        // made() turns true once the factory has run, even though it returned null here.
        QVERIFY(deferred.made());
    }
};

VK_TEST_CLASS(DeferredSpeechEngineTest)
#include "test_deferred_speech_engine.moc"
