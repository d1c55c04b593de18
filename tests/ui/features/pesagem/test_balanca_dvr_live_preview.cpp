/*
 * Checks the widget that keeps the camera streams of the selected profile running unseen, so that
 * their channels can be captured through the snapshot registry. A test stores the recorder and the
 * profiles before it creates the preview, which gets its players from an injected factory. The
 * fakes report playing only when the test tells them to, and from then on the registry serves
 * their channels. The registry, the session and the preferences are process-wide, so they are
 * reset around each test.
 */
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_stream_player.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeStreamPlayer;

class BalancaDvrLivePreviewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Shared with the players, so what they recorded can still be read after they are destroyed.
    std::shared_ptr<FakeStreamPlayer::Log> m_log;
    // Weak pointers, because the factory hands ownership to the caller. An entry turns null when
    // its player dies but stays in the list, so the size counts the players made since init.
    QList<QPointer<FakeStreamPlayer>> m_players;
    // The players the preview's streams make.
    StreamPlayerFactory m_factory;
    std::unique_ptr<QWidget> m_host;

    // With an empty senha the recorder is stored but has no usable password, which is the second
    // case of nothingWithoutARecorder.
    void storeRecorder(const QString& senha) {
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.nome = QStringLiteral("DVR");
        dvr.ip = QStringLiteral("127.0.0.9");
        await(DvrPreferences::upsert(dvr, senha));
    }
    // Writes the list as raw JSON under its key and resets the profile preferences, so the next
    // read should start from the new text. The two profiles share no channel, so a channel number
    // alone tells which profile is in use. None is selected here, and the preview then starts with
    // the first, p1.
    void storeProfiles() {
        await(PreferenceStore::setString(
            BalancaDvrPerfisPreferences::kPerfis,
            QStringLiteral(R"([{"id":"p1","nome":"Balança 1","canal1":3,"canal2":4},)"
                           R"({"id":"p2","nome":"Balança 2","canal1":5,"canal2":6}])")));
        BalancaDvrPerfisPreferences::resetForTests();
    }
    // Every player that is still playing says so, and its channel is served.
    void playAll() {
        // After a profile change the list still holds entries of replaced players, hence the null
        // check.
        for (const QPointer<FakeStreamPlayer>& player : std::as_const(m_players))
            if (player) Q_EMIT player->playingChanged(true);
    }
    // The host is the parent, so the caller gets a plain pointer and must not delete it; resetting
    // the host in cleanup ends the preview and its streams.
    BalancaDvrLivePreview* keeper() {
        auto* preview = new BalancaDvrLivePreview(m_factory, m_host.get());
        preview->show();
        return preview;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_clock = std::make_unique<test::FakeClock>();
        PreferenceStore::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_log = std::make_shared<FakeStreamPlayer::Log>();
        m_players.clear();
        m_factory = [this]() -> std::unique_ptr<IStreamPlayer> {
            auto player = std::make_unique<FakeStreamPlayer>(m_log);
            m_players.append(player.get());
            return player;
        };
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        m_host->show();
    }
    // The order matters: the host goes first so that no stream starts new work, then pending work
    // and writes run out while the fixture they may use still exists. The fixture goes last, after
    // the shared state has been reset.
    void cleanup() {
        m_host.reset();
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        m_factory = {};
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // Without a recorder, or without its password, nothing is kept and no player is made.
    void nothingWithoutARecorder_data() {
        QTest::addColumn<bool>("recorder");
        QTest::newRow("no recorder") << false;
        QTest::newRow("no password") << true;
    }
    void nothingWithoutARecorder() {
        QFETCH(bool, recorder);
        if (recorder) storeRecorder(QString());
        storeProfiles();
        BalancaDvrLivePreview* preview = keeper();
        // That nothing happens cannot be waited for, so pending work runs out first and another 20
        // ms give a late player the chance to show up before the lists are checked.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        QTest::qWait(20);
        QVERIFY(preview->chaves().isEmpty());
        QVERIFY(m_players.isEmpty());
    }

    // The mapping is tested without a widget. A missing recorder or password gives no views, and a
    // channel that is absent or zero drops just its own view: {0, 7} leaves channel 7, which keeps
    // its platform key and does not move up to the panel's.
    void viewsOfTheResolvedChannels() {
        QCOMPARE(BalancaDvrLivePreview::vistas(std::nullopt, QStringLiteral("x"), {3, 4}),
                 QList<BalancaDvrLivePreview::Vista>{});
        DvrConfig dvr;
        dvr.id = QStringLiteral("d");
        QCOMPARE(BalancaDvrLivePreview::vistas(dvr, std::nullopt, {3, 4}),
                 QList<BalancaDvrLivePreview::Vista>{});
        QCOMPARE(BalancaDvrLivePreview::vistas(dvr, QStringLiteral("x"), {3, std::nullopt}),
                 (QList<BalancaDvrLivePreview::Vista>{{3, QStringLiteral("balanca-painel-d-3")}}));
        QCOMPARE(BalancaDvrLivePreview::vistas(dvr, QStringLiteral("x"), {0, 7}),
                 (QList<BalancaDvrLivePreview::Vista>{{7, QStringLiteral("balanca-plat-d-7")}}));
        // One view is 180 pixels high; two take 368, which is 2 x 180 and 8 more.
        QCOMPARE(BalancaDvrLivePreview::tamanhoCaixa(1), QSize(640, 180));
        QCOMPARE(BalancaDvrLivePreview::tamanhoCaixa(2), QSize(640, 368));
    }

    // Two streams with their identities serve their channels without ever being shown; a
    // profile change (F2) replaces them and the old channels leave the registry.
    void keepsAndReplacesTheStreams() {
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles();
        BalancaDvrLivePreview* preview = keeper();
        QVERIFY(test::waitFor([&] { return preview->chaves().size() == 2; }));
        QCOMPARE(preview->chaves(), (QStringList{"balanca-painel-dvr-1-3", "balanca-plat-dvr-1-4"}));
        DvrStreamView* painel = preview->view(QStringLiteral("balanca-painel-dvr-1-3"));
        QVERIFY(!painel->isVisible());
        QVERIFY(!painel->inputs().mostrarSobreposicoes);
        QCOMPARE(painel->inputs().alturaPadrao, 180);
        // The keys can be there before the players, so the players get a wait of their own;
        // playAll reaches only those already made.
        QVERIFY(test::waitFor([&] { return m_players.size() == 2; }));
        playAll();
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(3));
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(4));
        // The capture is answered by the stream that is playing, and the three bytes checked are
        // the ones a JPEG begins with.
        const std::optional<QByteArray> frame = await(DvrStreamSnapshotRegistry::capturarCanal(3));
        QVERIFY(frame && frame->startsWith("\xFF\xD8\xFF"));

        // Only the session is told of the new profile. The preview has to notice the change by
        // itself and swap both streams.
        BalancaDvrOperacaoSessao::selecionarPerfil(QStringLiteral("p2"));
        QVERIFY(test::waitFor([&] {
            return preview->chaves() == QStringList{"balanca-painel-dvr-1-5", "balanca-plat-dvr-1-6"};
        }));
        // No wait here: once the new keys are visible the old channels must already be gone, or a
        // capture could still return a picture of the former profile.
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(3));
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(4));
        QVERIFY(m_log->disposed);
        // Four counts the two replaced players as well, so two new ones were made.
        QVERIFY(test::waitFor([&] { return m_players.size() == 4; }));
        playAll();
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(5));
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(6));
    }
};

VK_TEST_CLASS(BalancaDvrLivePreviewTest)
#include "test_balanca_dvr_live_preview.moc"
