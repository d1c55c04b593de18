/*
 * Runs the dialog in which the weigher picks a camera profile, with a fake HTTP recorder serving
 * the snapshots and fake players behind the pictures. The picker is started as a task that ends
 * with the chosen profile and two image files, or with nothing. Each snapshot is coloured by its
 * channel number, so the bytes of a captured file prove which channel it came from. Temporary
 * files go to a directory inside the fixture's home, and the process-wide state is reset around
 * each test.
 */
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_stream_player.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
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

namespace test_captura_picker_detail {

// Paints a plain picture whose red part is 30 times the channel: 150 for channel 5 and 180 for
// channel 6, so their files differ. The same channel gives the same bytes again, which lets a test
// compare a captured file with a fresh picture. Channels above 8 would push red past 255 and are
// not valid colours.
QByteArray pickerJpeg(int canal) {
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(QColor(30 * canal, 120, 80));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

// Null until the picker is visible, so tests can poll it. Cleanup relies on the same search to
// find a picker that was left open.
BalanceiroDvrPerfilCapturaPickerBody* openPicker() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<BalanceiroDvrPerfilCapturaPickerBody*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace test_captura_picker_detail

class BalanceiroDvrPerfilCapturaPickerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Made by storeRecorder alone, so it stays null in the tests that run without a recorder.
    std::unique_ptr<FakeApiServer> m_recorder;
    std::shared_ptr<FakeStreamPlayer::Log> m_log;
    // The players the picker's pictures make.
    StreamPlayerFactory m_factory;
    std::unique_ptr<QWidget> m_host;

    QString tempDir() const { return m_fx->home.path() + QStringLiteral("/tmp"); }
    // The server starts before the recorder is stored, because its port is chosen by then and
    // becomes part of the stored address. The handler answers for any channel, so a wrong one is
    // not refused here but shows up later as a picture with the wrong colour.
    void storeRecorder(const QString& senha) {
        m_recorder = std::make_unique<FakeApiServer>();
        m_recorder->on("GET", "/cgi-bin/snapshot.cgi", [](const RecordedRequest& r) {
            // The channel is accepted under either of two query names. A request with neither
            // becomes channel 0, whose picture matches no channel used by the profiles.
            QString asked = r.query.queryItemValue(QStringLiteral("channel"));
            if (asked.isEmpty()) asked = r.query.queryItemValue(QStringLiteral("chan"));
            const int canal = asked.toInt();
            return FakeResponse{200, test_captura_picker_detail::pickerJpeg(canal), "image/jpeg"};
        });
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.nome = QStringLiteral("DVR");
        dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(m_recorder->port());
        await(DvrPreferences::upsert(dvr, senha));
    }
    // Takes the JSON text so that each test decides how many profiles exist. The profile
    // preferences are reset after the write so that the next read should start from the new text.
    void storeProfiles(const QString& json) {
        await(PreferenceStore::setString(BalancaDvrPerfisPreferences::kPerfis, json));
        BalancaDvrPerfisPreferences::resetForTests();
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Qt takes its temporary directory from TMPDIR on Unix. It is set before a picker runs,
        // and the directory is created as well, since temporary files cannot be made in one that
        // does not exist.
        m_fx->home.setEnv("TMPDIR", tempDir().toLocal8Bit());
        QDir().mkpath(tempDir());
        m_clock = std::make_unique<test::FakeClock>();
        PreferenceStore::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_log = std::make_shared<FakeStreamPlayer::Log>();
        m_factory = [this]() -> std::unique_ptr<IStreamPlayer> {
            return std::make_unique<FakeStreamPlayer>(m_log);
        };
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        // Waits until the window system has really shown the host, so later clicks and visibility
        // checks do not run ahead of it.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void cleanup() {
        // A test that failed halfway leaves its picker open with the task still waiting for an
        // answer. Rejecting it gives the task its end before the host is destroyed.
        if (auto* picker = test_captura_picker_detail::openPicker()) picker->done(QDialog::Rejected);
        m_host.reset();
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        m_factory = {};
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        // The server is stopped only after pending work has run out, so no request is left talking
        // to a closed port.
        m_recorder.reset();
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // With no profile stored the task ends by itself, without a dialog to close, and the message
    // appears on the host window.
    void noProfileSaysSo() {
        auto running = test::startTask(showBalanceiroDvrPerfilCapturaPicker(m_host.get(), m_factory));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // The outer optional is the task's answer, the inner one is empty because nothing was
        // captured.
        QVERIFY(!running->result->has_value());
        QVERIFY(SnackBar::current(m_host.get()));
        QCOMPARE(SnackBar::current(m_host.get())->text(),
                 QStringLiteral("Nenhum perfil DVR cadastrado. Peça ao gerente para cadastrar um perfil em "
                                "Configurações ou desligar \"Usar cameras do DVR no balanceiro\"."));
    }

    // A profile is stored but no recorder, so the picker does open and gives the reason inside,
    // with no cards to choose from. Closing it ends the task without a result.
    void noRecorderOffersOnlyClose() {
        storeProfiles(QStringLiteral(R"([{"id":"p1","nome":"Balança 1","canal1":3,"canal2":4}])"));
        auto running = test::startTask(showBalanceiroDvrPerfilCapturaPicker(m_host.get(), m_factory));
        BalanceiroDvrPerfilCapturaPickerBody* picker = nullptr;
        // The assignment inside the condition keeps the pointer as soon as a search succeeds. The
        // comparison with null turns it into the bool that the wait expects.
        QVERIFY(
            test::waitFor([&] { return (picker = test_captura_picker_detail::openPicker()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return picker->fecharButton()->isVisible(); }));
        QVERIFY(test::findByText<QLabel>(picker, QStringLiteral("Nenhum DVR ativo configurado.")));
        QVERIFY(picker->cards().isEmpty());
        test::click(picker->fecharButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!running->result->has_value());
    }

    // The weigher picks the second card and adds the item: two temporary JPEGs come back.
    void picksAProfileAndCaptures() {
        storeRecorder(QStringLiteral("segredo"));
        storeProfiles(QStringLiteral(R"([{"id":"p1","nome":"Balança 1","canal1":3,"canal2":4},)"
                                     R"({"id":"p2","nome":"Balança da rodovia","canal1":5,"canal2":6}])"));
        auto running = test::startTask(showBalanceiroDvrPerfilCapturaPicker(m_host.get(), m_factory));
        BalanceiroDvrPerfilCapturaPickerBody* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test_captura_picker_detail::openPicker()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return picker->cards().size() == 2; }));
        // The cards follow the order of the stored list, so index 1 is p2. The object names
        // checked next carry the profile id and the role, which tells the two pictures of a card
        // apart.
        BalanceiroDvrPerfilCard* second = picker->cards().at(1);
        QCOMPARE(second->painel()->objectName(), QStringLiteral("bal-pick-p2-painel"));
        QCOMPARE(second->plataforma()->objectName(), QStringLiteral("bal-pick-p2-plat"));
        QVERIFY(second->painel()->inputs().config.streamLeve);
        QCOMPARE(second->painel()->inputs().alturaPadrao, 140);
        QCOMPARE(second->painel()->inputs().rotulo, std::optional<QString>(QStringLiteral("Painel")));
        QCOMPARE(second->plataforma()->inputs().rotulo, std::optional<QString>(QStringLiteral("Plataforma")));
        // The host is 1366 pixels wide, so this shows that the picker keeps to its own limit and
        // does not stretch with the window.
        QVERIFY(picker->width() <= 760 + 48);
        QVERIFY(second->painel()->height() >= 140);
        {
            // The theme is applied to the whole application, so the guard and its block confine
            // the change to the two screenshots.
            test::ScopedAppLook look;
            for (const bool dark : {false, true}) {
                applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark
                                                                             : ThemeBrightness::light));
                test::grabToPng(picker, dark ? QStringLiteral("balanceiro_captura_picker_dark")
                                             : QStringLiteral("balanceiro_captura_picker_light"));
            }
        }
        // Without a chosen card nothing is taken.
        test::click(picker->adicionarButton());
        // Looked up on the picker this time, since the dialog stays open and carries the message
        // itself; with no profile there was no dialog and the host showed it.
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(picker) &&
                   SnackBar::current(picker)->text() ==
                       QStringLiteral("Selecione um perfil de câmeras para continuar.");
        }));
        test::click(second);
        // The choice is exclusive: picking the second card must leave the first one unselected.
        QVERIFY(second->selecionado());
        QVERIFY(!picker->cards().at(0)->selecionado());
        test::click(picker->adicionarButton());
        QVERIFY(test::waitFor([&] { return running->done; }, m_clock.get()));
        // Copied out of the task before use; has_value is checked first, because the members read
        // below exist only when the capture succeeded.
        const std::optional<BalanceiroDvrPerfilCapturaResult> result = *running->result;
        QVERIFY(result.has_value());
        QCOMPARE(result->perfil.id, QStringLiteral("p2"));
        QVERIFY(QFileInfo(result->arquivoPainel).fileName().startsWith(QStringLiteral("balanceiro_painel_")));
        QVERIFY(QFileInfo(result->arquivoPlataforma)
                    .fileName()
                    .startsWith(QStringLiteral("balanceiro_plataforma_")));
        // Comparing bytes proves the pairing: canal1 of p2 is 5 and must end up in the panel file,
        // canal2 is 6 and must end up in the platform file. Swapped channels, or those of p1,
        // would fail here.
        QCOMPARE(test::readFile(result->arquivoPainel), test_captura_picker_detail::pickerJpeg(5));
        QCOMPARE(test::readFile(result->arquivoPlataforma), test_captura_picker_detail::pickerJpeg(6));
        // The pick outlives the dialog: the session now holds p2, although the test itself never
        // selected a profile there.
        QCOMPARE(BalancaDvrOperacaoSessao::perfilSelecionado(), std::optional<QString>(QStringLiteral("p2")));
    }
};

VK_TEST_CLASS(BalanceiroDvrPerfilCapturaPickerTest)
#include "test_balanceiro_dvr_perfil_captura_picker.moc"
