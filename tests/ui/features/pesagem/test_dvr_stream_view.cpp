/*
 * Checks the live view of one recorder channel: how it builds the stream address, reacts to what
 * its player reports, and registers for snapshots. A view obtains its player from the factory in
 * its inputs; here that is normally a fake that records calls in a shared log and whose signals
 * the tests emit by hand. One test uses the real player on a generated picture instead. Time comes
 * from a fake clock installed for the whole program, so the time-outs are reached by advancing it.
 * The clock and the factory must be ready before a view is made, and the views must be gone before
 * the clock is.
 */
#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "domain/entities/dvr_config.h"
#include "platform/mpv_stream_player.h"
#include "platform/stream_player.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/fake_stream_player.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::FakeStreamPlayer;
using vk::test::RecordedRequest;

namespace test_dvr_stream_view_detail {

// Carries no password: the view receives it through its inputs, or looks for a stored one when the
// inputs have none.
DvrConfig dvr(const QString& ip) {
    DvrConfig c;
    c.id = QStringLiteral("dvr-1");
    c.nome = QStringLiteral("Portaria");
    c.ip = ip;
    c.usuario = QStringLiteral("admin");
    return c;
}

// The real libmpv player, given libmpv's own generator instead of the recorder's address (no
// RTSP peer runs here); the view's options and properties reach it unchanged.
class TestSourcePlayer : public IStreamPlayer {
  public:
    // Each signal of the inner player is connected to the same signal of this object, because the
    // view knows only the wrapper. Without these links it would never learn that playback had
    // started.
    TestSourcePlayer() {
        connect(&m_inner, &IStreamPlayer::playingChanged, this, &IStreamPlayer::playingChanged);
        connect(&m_inner, &IStreamPlayer::errorMessage, this, &IStreamPlayer::errorMessage);
        connect(&m_inner, &IStreamPlayer::videoSizeChanged, this, &IStreamPlayer::videoSizeChanged);
        connect(&m_inner, &IStreamPlayer::frameReady, this, &IStreamPlayer::frameReady);
    }
    void setPlayerProperty(const QString& name, const QString& value) override {
        m_inner.setPlayerProperty(name, value);
    }
    // The address is ignored on purpose, but the options are handed on, so the real player still
    // has to accept the ones chosen by the view. The generated picture is 320 by 180 at 25 frames
    // a second: wider than tall, so it is not a case for rotation.
    void open(const QString&, const QVariantMap& options) override {
        m_inner.open(QStringLiteral("av:") + QStringLiteral("/") + QStringLiteral("/") +
                         QStringLiteral("lavfi:testsrc=size=320x180:rate=25"),
                     options);
    }
    void setLoopFile(bool loop) override { m_inner.setLoopFile(loop); }
    void setVolume(int volume) override { m_inner.setVolume(volume); }
    QSize videoSize() const override { return m_inner.videoSize(); }
    QCoro::Task<std::optional<QByteArray>> screenshotJpeg() override { return m_inner.screenshotJpeg(); }
    void dispose() override { m_inner.dispose(); }

  private:
    // Held by value, so the real player is destroyed together with the wrapper that the view owns.
    MpvStreamPlayer m_inner;
};

}  // namespace test_dvr_stream_view_detail

// Most functions here wait for conectando() to become false, which marks the end of the opening
// attempt, and only then emit signals or advance the clock. Emitting earlier would reach a view
// that is still setting up.
class DvrStreamViewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Installed as the global Clock instance, which does not own it; it must stay alive until
    // cleanup() has removed it from there.
    std::unique_ptr<test::FakeClock> m_clock;
    // Shared by the test and the players made in it, so entries such as disposed can still be read
    // after the player itself has been destroyed.
    std::shared_ptr<FakeStreamPlayer::Log> m_log;
    // The views own the players. A QPointer turns null when its player is destroyed, so the list
    // can be kept without holding dangling pointers.
    QList<QPointer<FakeStreamPlayer>> m_players;
    // Given to a player when the factory makes it. A change therefore affects the next player, not
    // one that already exists.
    QString m_openError;
    // The players the views of this test make.
    StreamPlayerFactory m_factory;
    std::unique_ptr<QWidget> m_host;

    // The view becomes a child of the host, which deletes it in cleanup() unless the test has done
    // so before. At 480 by 270 there is room for the full failure message;
    // theFailedFaceFitsItsPicture relies on that.
    DvrStreamView* makeView(DvrStreamView::Inputs inputs) {
        auto* view = new DvrStreamView(std::move(inputs), m_host.get());
        view->resize(480, 270);
        view->show();
        return view;
    }
    // The default password contains a character that must be encoded in an address, so the start
    // test sees "p@ss" turned into "p%40ss".
    DvrStreamView::Inputs inputs(const QString& senha = QStringLiteral("p@ss")) {
        DvrStreamView::Inputs in;
        // Loopback with nothing listening: a clock overlay switched on asks no outside host.
        in.config = test_dvr_stream_view_detail::dvr(QStringLiteral("127.0.0.9"));
        // Channel 3 returns in the stream address, in the error messages and as the key in the
        // snapshot registry.
        in.canal = 3;
        in.rotulo = QStringLiteral("Painel");
        in.senha = senha;
        // With the overlays off the view does not ask the recorder for its time, so those requests
        // stay out of tests about something else.
        in.mostrarSobreposicoes = false;
        in.players = m_factory;
        return in;
    }
    // Null both when no player was made and when the last one is already destroyed, which is why
    // the waits test it before anything else.
    FakeStreamPlayer* lastPlayer() { return m_players.isEmpty() ? nullptr : m_players.last().data(); }
    void settle() { m_clock->advance(0); }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_clock = std::make_unique<test::FakeClock>();
        // Done before any view exists, so that the timers of the views run on the fake clock from
        // their start.
        Clock::setInstance(m_clock.get());
        DvrStreamSnapshotRegistry::resetForTests();
        m_log = std::make_shared<FakeStreamPlayer::Log>();
        m_players.clear();
        m_openError.clear();
        // Makes a fake and notes it before ownership passes to the view. All the fakes write to
        // the same log, so its opened count runs across restarts.
        m_factory = [this]() -> std::unique_ptr<IStreamPlayer> {
            auto player = std::make_unique<FakeStreamPlayer>(m_log);
            player->openError = m_openError;
            m_players.append(player.get());
            return player;
        };
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        m_host->show();
    }
    void cleanup() {
        // Destroying the host destroys the views and their players first, while the clock and the
        // registry they use are still there.
        m_host.reset();
        // Requests started by a view can outlive it for a moment; the storage must not go away
        // under them.
        QTRY_COMPARE(PendingIo::count(), 0);
        m_factory = {};
        DvrStreamSnapshotRegistry::resetForTests();
        // The global pointer is cleared before the clock is deleted, so it never points to a
        // destroyed object.
        Clock::setInstance(nullptr);
        m_clock.reset();
        m_fx.reset();
    }

    // The start: the address with the encoded password, the options as a map, loop and
    // silence; the property list stops at the first refusal.
    void startsThePlayerForLowDelay() {
        DvrStreamView* view = makeView(inputs());
        QVERIFY(test::waitFor([&] { return !view->conectando(); }));
        QCOMPARE(m_log->url,
                 QStringLiteral("rtsp:") + QStringLiteral("/") + QStringLiteral("/") +
                     QStringLiteral("admin:p%40ss@127.0.0.9:554/cam/realmonitor?channel=3&subtype=0"));
        QCOMPARE(m_log->options.value(QStringLiteral("rtsp-transport")).toString(), QStringLiteral("tcp"));
        // The name with underscores must not appear: the option is passed only in the spelling
        // with hyphens checked above.
        QVERIFY(!m_log->options.contains(QStringLiteral("rtsp_transport")));
        QCOMPARE(m_log->options.value(QStringLiteral("stream-lavf-o")).toString(),
                 QStringLiteral("fflags=nobuffer+flush_packets,flags=low_delay,max_delay=0"));
        QVERIFY(m_log->loop);
        QCOMPARE(m_log->volume, 0);
        // The log keeps the properties in the order they were set. The count together with the
        // first and last entries shows that the whole list was gone through.
        QCOMPARE(m_log->properties.size(), 11);
        QCOMPARE(m_log->properties.first(), (QPair<QString, QString>{"profile", "low-latency"}));
        QCOMPARE(m_log->properties.last(), (QPair<QString, QString>{"video-aspect-override", "16:9"}));
        QVERIFY(!view->mensagemErro());
    }

    // With the real player on the generator: the view plays, shows the frames, registers its
    // channel for snapshots (a real JPEG), and frees everything when it goes.
    void playsWithTheRealPlayer() {
        // Replaced before inputs() is called, because inputs() takes over the factory as it stands
        // then. These players are not noted in m_players, so lastPlayer() stays null here.
        m_factory = []() -> std::unique_ptr<IStreamPlayer> {
            return std::make_unique<test_dvr_stream_view_detail::TestSourcePlayer>();
        };
        DvrStreamView* view = makeView(inputs());
        // The real player needs real time, which the macro provides. The fake clock stands still
        // meanwhile, so the view's own connection time-out cannot strike on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(view->reproduzindo(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!view->currentFrame().isNull(), 30000);
        QVERIFY(!view->mensagemErro());
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(3));
        const std::optional<QByteArray> jpeg = await(DvrStreamSnapshotRegistry::capturarCanal(3));
        QVERIFY(jpeg.has_value());
        // A null image would mean that the bytes cannot be decoded as JPEG; having some bytes
        // would not be enough.
        QVERIFY(!QImage::fromData(*jpeg, "JPEG").isNull());
        const QImage shown = m_host->grab().toImage();
        // The view sits at the host's origin, so the point (240, 135) is the middle of its
        // picture. A colour other than black there shows that the frame was painted, not just
        // received.
        QVERIFY(shown.pixelColor(view->width() / 2, view->height() / 2) != QColor(Qt::black));
        // A direct delete also takes the view out of its parent's children, so the host does not
        // delete it a second time.
        delete view;
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(3));
        // The player finishes shutting down after its owner has gone. Waiting until none is left
        // keeps that work from running into the next test.
        QTRY_COMPARE_WITH_TIMEOUT(MpvStreamPlayer::shuttingDown(), 0, 30000);
    }

    void messagesBeforeAnyPlayer_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("givenPassword");
        QTest::addColumn<QString>("message");
        // Three blanks must count as no address. A password is given in this row, so the address
        // alone causes the message.
        QTest::newRow("blank address") << "   " << true << "Informe o IP do DVR.";
        QTest::newRow("no stored password") << "10.0.0.5" << false << "Senha do DVR nao configurada.";
    }
    void messagesBeforeAnyPlayer() {
        QFETCH(QString, ip);
        QFETCH(bool, givenPassword);
        QFETCH(QString, message);
        DvrStreamView::Inputs in = inputs();
        in.config.ip = ip;
        // An absent password differs from an empty one: with no value in the inputs the view turns
        // to the storage, which holds none here.
        if (!givenPassword) in.senha.reset();
        DvrStreamView* view = makeView(in);
        QVERIFY(test::waitFor([&] { return view->mensagemErro().has_value(); }));
        QCOMPARE(*view->mensagemErro(), message);
        QVERIFY(view->retryButton()->isVisible());
        // Both problems are found before the factory is called, so no player is created for a
        // stream that cannot start.
        QVERIFY(m_players.isEmpty());
    }

    // A player that fails to open: its words, with the credentials of any address masked.
    void anOpeningFailureIsMasked() {
        m_openError = QStringLiteral("Failed to open rtsp:") + QStringLiteral("/") + QStringLiteral("/") +
                      QStringLiteral("admin:p%40ss@10.0.0.5:554/cam.");
        DvrStreamView* view = makeView(inputs());
        QVERIFY(test::waitFor([&] { return view->mensagemErro().has_value(); }));
        // Only the part before the @ is replaced: "admin:p%40ss" becomes "***", while host, port
        // and path stay readable for whoever has to find the cause.
        QCOMPARE(*view->mensagemErro(), QStringLiteral("Falha ao abrir canal 3: Failed to open rtsp:") +
                                            QStringLiteral("/") + QStringLiteral("/") +
                                            QStringLiteral("***@10.0.0.5:554/cam."));
        QVERIFY(!view->mensagemErro()->contains(QStringLiteral("p%40ss")));
    }

    // A channel that did not open: its whole message and "Tentar novamente" on a picture with
    // room for them, a short line and the button's icon on a small one (the message in their
    // tooltips, the button still named); never "AO VIVO" over it.
    void theFailedFaceFitsItsPicture() {
        m_openError = QStringLiteral("connection refused");
        DvrStreamView::Inputs in = inputs();
        // With the overlays on, a hidden badge can be put down to the failure; with them off it
        // would be hidden anyway.
        in.mostrarSobreposicoes = true;
        DvrStreamView* view = makeView(in);
        QVERIFY(test::waitFor([&] { return view->mensagemErro().has_value(); }));
        const QString message = QStringLiteral("Falha ao abrir canal 3: connection refused");
        QVERIFY(view->retryButton()->isVisible());
        QCOMPARE(view->messageLabel()->text(), message);
        QCOMPARE(view->retryButton()->text(), QStringLiteral("Tentar novamente"));
        QVERIFY(!view->badge()->isVisible());

        view->resize(150, 84);
        // Polled, since the face changes only once the resize has been processed. The checks after
        // it describe the same state and need no wait of their own.
        QTRY_COMPARE(view->messageLabel()->text(), QStringLiteral("Sem imagem"));
        QCOMPARE(view->messageLabel()->toolTip(), message);
        QVERIFY(view->retryButton()->text().isEmpty());
        QCOMPARE(view->retryButton()->toolTip(), QStringLiteral("Tentar novamente"));
        // The button has no text in this size, so the accessible name is what still tells
        // assistive tools its purpose.
        QCOMPARE(view->retryButton()->accessibleName(), QStringLiteral("Tentar novamente"));
        QVERIFY(view->retryButton()->isVisible());
        QVERIFY(!view->badge()->isVisible());

        view->resize(480, 270);
        // Growing back restores the full message, and the tooltip is emptied because it would only
        // repeat what is now readable.
        QTRY_COMPARE(view->messageLabel()->text(), message);
        QCOMPARE(view->retryButton()->text(), QStringLiteral("Tentar novamente"));
        QVERIFY(view->messageLabel()->toolTip().isEmpty());

        // Playing again, the badge is back.
        m_openError.clear();
        // The error text was cleared first: the retry makes a new player, and that player is given
        // the text valid at the time.
        test::click(view->retryButton());
        // The count of 2 tells the new player from the failed one, which could otherwise satisfy
        // the first two conditions before the retry began.
        QVERIFY(test::waitFor([&] { return lastPlayer() && !view->conectando() && m_players.size() == 2; }));
        Q_EMIT lastPlayer()->playingChanged(true);
        QVERIFY(view->badge()->isVisible());
    }

    // Seek notices change nothing; an error shows; the time-out then keeps that error.
    void playerMessagesAndTheTimeOut() {
        DvrStreamView* view = makeView(inputs());
        QVERIFY(test::waitFor([&] { return lastPlayer() && !view->conectando(); }));
        // The next three messages stand for the notices to be ignored: two about seeking, one of
        // them with blanks around it, and one made of blanks only.
        Q_EMIT lastPlayer()->errorMessage(QStringLiteral("Stream not seekable."));
        Q_EMIT lastPlayer()->errorMessage(QStringLiteral("  use --force-seekable=yes "));
        Q_EMIT lastPlayer()->errorMessage(QStringLiteral("   "));
        QVERIFY(!view->mensagemErro());
        // Stops one millisecond short of the limit and then takes the last step, so the test pins
        // the exact moment: no error at limit minus 1, an error at the limit.
        m_clock->advance(DvrStreamView::kTempoConexaoMs - 1);
        QVERIFY(!view->mensagemErro());
        m_clock->advance(1);
        QCOMPARE(view->mensagemErro().value_or(QString()),
                 QStringLiteral(
                     "Tempo esgotado ao conectar no canal 3. Verifique usuario, senha e numero do canal."));

        // A second view is made because the first one already shows its time-out. From here
        // lastPlayer() is the player of the second.
        DvrStreamView* other = makeView(inputs());
        QVERIFY(test::waitFor([&] { return m_players.size() == 2 && !other->conectando(); }));
        Q_EMIT lastPlayer()->errorMessage(QStringLiteral(" 401 Unauthorized "));
        QCOMPARE(other->mensagemErro().value_or(QString()), QStringLiteral("401 Unauthorized"));
        // The whole time-out passes again, but the player's own message says more about the cause
        // and must not be replaced by the general one.
        m_clock->advance(DvrStreamView::kTempoConexaoMs);
        QCOMPARE(other->mensagemErro().value_or(QString()), QStringLiteral("401 Unauthorized"));
    }

    // The channel is registered from playback until "Tentar novamente" (or the view's end).
    void theRegistryEntryLivesOnlyWhilePlaying() {
        DvrStreamView* view = makeView(inputs());
        QVERIFY(test::waitFor([&] { return lastPlayer() && !view->conectando(); }));
        // Being open is not enough: without a picture a snapshot would have nothing to show, so
        // the entry appears only with the playing signal below.
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(3));
        Q_EMIT lastPlayer()->playingChanged(true);
        QVERIFY(view->reproduzindo());
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(3));
        QCOMPARE(await(DvrStreamSnapshotRegistry::capturarCanal(3)),
                 std::optional<QByteArray>("\xFF\xD8\xFF-frame"));
        // Once playback has begun the connection time-out no longer applies, so passing it leaves
        // no error.
        m_clock->advance(DvrStreamView::kTempoConexaoMs);
        QVERIFY(!view->mensagemErro());

        test::click(view->retryButton());  // hidden while playing: nothing happens
        // Called directly, since the button is hidden during playback. When the await returns, the
        // old player has been disposed of and a new one is in place but not yet playing.
        await(view->reiniciar());
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(3));
        QVERIFY(m_log->disposed);
        QVERIFY(!view->reproduzindo());
        // Comes from the new player, and registers the same channel a second time.
        Q_EMIT lastPlayer()->playingChanged(true);
        QVERIFY(DvrStreamSnapshotRegistry::canalDisponivel(3));
        // Deleting the view while it plays must remove the entry too, or the registry would go on
        // offering a channel whose view is gone.
        delete view;
        QVERIFY(!DvrStreamSnapshotRegistry::canalDisponivel(3));
    }

    void portraitVideoIsRotated_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("rotated");
        QTest::newRow("portrait") << QSize(1080, 1920) << true;
        QTest::newRow("landscape") << QSize(1920, 1080) << false;
        // A default QSize is invalid, with -1 for both sides. As long as the player does not know
        // its size, nothing may be rotated.
        QTest::newRow("unknown") << QSize() << false;
    }
    void portraitVideoIsRotated() {
        QFETCH(QSize, size);
        QFETCH(bool, rotated);
        DvrStreamView* view = makeView(inputs());
        QVERIFY(test::waitFor([&] { return lastPlayer() && !view->conectando(); }));
        // Set before the playing signal, so that the size is there whenever the view asks for it.
        lastPlayer()->size = size;
        Q_EMIT lastPlayer()->playingChanged(true);
        const QPair<QString, QString> rotate{QStringLiteral("video-rotate"), QStringLiteral("90")};
        // The check of the size comes kRotacaoMs after playback starts. No rotation may be set one
        // millisecond before that, not even for the 1080 by 1920 picture.
        m_clock->advance(DvrStreamView::kRotacaoMs - 1);
        QVERIFY(!m_log->properties.contains(rotate));
        m_clock->advance(1);
        QCOMPARE(m_log->properties.contains(rotate), rotated);
    }

    // Which inputs start the stream again.
    void whichInputsRestart_data() {
        // The number selects the case in the switch of whichInputsRestart(), so the rows and the
        // cases must be kept in step.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("label") << 0 << false;
        QTest::newRow("height") << 1 << false;
        QTest::newRow("overlays") << 2 << false;
        QTest::newRow("connection version") << 3 << true;
        QTest::newRow("channel") << 4 << true;
        QTest::newRow("password") << 5 << true;
        QTest::newRow("light stream") << 6 << true;
        QTest::newRow("address") << 7 << true;
    }
    void whichInputsRestart() {
        QFETCH(int, change);
        QFETCH(bool, restarts);
        DvrStreamView* view = makeView(inputs());
        // Exactly one opening is the starting point; the counts compared at the end are relative
        // to it.
        QVERIFY(test::waitFor([&] { return m_log->opened == 1 && !view->conectando(); }));
        // Starts from what the view has now and alters a single field, so a restart can be due to
        // that field alone.
        DvrStreamView::Inputs in = view->inputs();
        switch (change) {
            case 0:
                in.rotulo = QStringLiteral("Plataforma");
                break;
            case 1:
                in.alturaPadrao = 400;
                break;
            case 2:
                in.mostrarSobreposicoes = true;
                break;
            case 3:
                ++in.versaoConexao;
                break;
            case 4:
                in.canal = 4;
                break;
            case 5:
                in.senha = QStringLiteral("outra");
                break;
            case 6:
                in.config.streamLeve = true;
                break;
            default:
                in.config.ip = QStringLiteral("127.0.0.10");
                break;
        }
        view->setInputs(in);
        QVERIFY(test::waitFor([&] { return !view->conectando(); }));
        // Changing the label leaves one opening and nothing disposed. Changing the channel gives a
        // second opening, and the first player must have been disposed of.
        QCOMPARE(m_log->opened, restarts ? 2 : 1);
        QCOMPARE(m_log->disposed, restarts);
    }

    // The overlay: nothing until the clock is read; counts on; re-reads every 90 s and keeps
    // the last good time when a reading fails.
    void theOverlaySyncsAndCounts() {
        FakeApiServer recorder;
        // The handler captures this by reference, so setting it to false later makes the same
        // server refuse from then on.
        bool answer = true;
        int asked = 0;
        recorder.on("GET", "/cgi-bin/*", [&](const RecordedRequest&) {
            ++asked;
            return answer ? FakeResponse::guessed(200, "result=2025-03-07 08:09:10")
                          : FakeResponse::guessed(500, "<html>erro</html>");
        });
        DvrStreamView::Inputs in = inputs();
        // The address carries the port of the local server, so the time is asked there. The stream
        // itself goes to the fake player and opens no connection.
        in.config.ip = QStringLiteral("127.0.0.1:") + QString::number(recorder.port());
        in.mostrarSobreposicoes = true;
        DvrStreamView* view = makeView(in);
        // The badge shows while the view has no failure, even though no playing signal has been
        // sent yet.
        QVERIFY(view->badge()->isVisible());
        QVERIFY(test::waitFor([&] { return !view->relogio()->texto().isEmpty(); }, m_clock.get()));
        QCOMPARE(asked, 1);
        const QDateTime first = *view->relogio()->horaDvrAtual();
        // Five seconds pass without another request. If the first reading was 08:09:10, the
        // overlay now says 08:09:15, and counting from there back to the first gives -5.
        m_clock->advance(5000);
        QCOMPARE(view->relogio()->horaDvrAtual()->secsTo(first), -5);
        QCOMPARE(view->relogio()->texto(), first.addSecs(5).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        answer = false;
        // Adds what is left of the interval after the 5000 ms already passed, so the next
        // synchronisation falls due exactly here.
        m_clock->advance(DvrRelogioOverlay::kSincronizacaoMs - 5000);
        // The count goes from 1 to 3, so the failing synchronisation makes two requests. Waiting
        // for no pending work as well makes sure that the last refusal has been dealt with before
        // the time is checked.
        QVERIFY(test::waitFor([&] { return asked == 3 && PendingIo::count() == 0; }, m_clock.get()));
        QVERIFY(view->relogio()->horaDvrAtual());
        // Despite both refusals the time has moved on from the first reading by the full 90
        // seconds. A lower bound is used because the clock may have advanced further during the
        // wait.
        QVERIFY(first.secsTo(*view->relogio()->horaDvrAtual()) >= 90);
        test::grabToPng(view, QStringLiteral("dvr_stream_view"));
    }
};

VK_TEST_CLASS(DvrStreamViewTest)
#include "test_dvr_stream_view.moc"
