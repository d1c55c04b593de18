/*
 * Drives a BalanceiroSectionController through the saving of a weighed item with two photos,
 * against a fake HTTP server, a fake clock and scripted capture results. init() signs in, installs
 * the upload answer, builds the controller and opens an operation, so a test body starts with an
 * operation code in place. A test then sets m_capture, m_takesPhotos or m_uploadStatuses, runs a
 * save or an upload, and checks the recorded requests, the messages and the files on disk. Work
 * that pauses between attempts is started as a task, so that the test can move the clock while it
 * runs.
 */
#include "core/config/local_app_config_store.h"
#include "presentation/features/sales/balanceiro_fake_server.h"
#include "presentation/features/sales/controller/balanceiro_section_controller.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/multipart_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_item_fotos_detail {

// The one material on offer. Its id, code and name match the row init() serves at /api/materials,
// so the controller's list and the server agree on material 10.
QList<MaterialItem> catalogue() {
    MaterialItem cobre;
    cobre.id = QStringLiteral("10");
    cobre.code = QStringLiteral("COB");
    cobre.name = QStringLiteral("Cobre");
    return {cobre};
}

// A JPEG of noise, so it stays large at a high quality.
QByteArray noisyJpeg(int w, int h, int quality) {
    QImage image(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so the byte size that
    // compressionThreshold() relies on does not drift.
    QRandomGenerator rng(7);
    // Random pixels leave JPEG little to compress. The OR with 0xFF000000 sets the top byte to
    // 255, which is how an opaque RGB32 pixel is stored.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, rng.generate() | 0xFF000000u);
    QByteArray out;
    // The buffer writes straight into out, so out is declared first and outlives it.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return out;
}

// Opening with WriteOnly truncates, so a second call on one path replaces the content, as
// compressionThreshold() needs. A failed QVERIFY leaves this helper only: the test is marked as
// failed but its body goes on. The bytes are flushed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace test_balanceiro_item_fotos_detail

// The photos of a new weighed item: the capture step before the save, the compression above
// 400 KiB, the uploads with their three attempts, the validity of an upload once the operation
// is cancelled, the files afterwards and the item's images dialog.
class BalanceiroItemFotosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Built on the server inside m_fx, so it has to be dropped before m_fx.
    std::unique_ptr<test::FakeBalanceiroServer> m_yard;
    std::unique_ptr<test::FakeClock> m_clock;
    // Holds a raw pointer to the data source in m_fx and callbacks into this object, so cleanup()
    // drops it first.
    std::unique_ptr<BalanceiroSectionController> m_c;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_messages;
    bool m_takesPhotos = true;
    // What the capture step answers; empty means the picker was left. init() does not touch it,
    // and the test object is shared by all tests, so a test that saves or uploads with photos sets
    // it first.
    std::optional<BalanceiroDvrPerfilCapturaResult> m_capture;
    int m_captures = 0;
    QList<int> m_uploadStatuses;  // answer per upload request, in order; 201 once used up
    QStringList m_shown;          // images dialogs: "label|panel bytes|platform bytes"

    // The callbacks read the fields when they are called, not when they are made, so a test may
    // still change m_takesPhotos or m_capture after init() has built the controller.
    void make() {
        BalanceiroSectionController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.currentUserId = [] { return qint64(7); };
        s.materials = [] { return test_balanceiro_item_fotos_detail::catalogue(); };
        s.fetchClients = []() -> QCoro::Task<ReadResult<QStringList>> { co_return QStringList{}; };
        s.itemTakesPhotos = [this]() -> QCoro::Task<bool> { co_return m_takesPhotos; };
        s.capturePhotos = [this]() -> QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>> {
            ++m_captures;
            // The controller gets a copy, so m_capture keeps its paths and a test can look for
            // those files once the save is over.
            std::optional<BalanceiroDvrPerfilCapturaResult> copy = m_capture;
            co_return copy;
        };
        m_c = std::make_unique<BalanceiroSectionController>(std::move(s));
        BalanceiroSectionController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages.append(t); };
        ui.confirm = [](Pergunta) -> QCoro::Task<bool> { co_return true; };
        // The dash tells an image that was not given from one that came empty: "Cobre|p2|-" is a
        // panel image p2 and no platform image.
        ui.showItemImages = [this](QString label, std::optional<QByteArray> painel,
                                   std::optional<QByteArray> plataforma) {
            m_shown.append(label + "|" + QString::fromLatin1(painel.value_or("-")) + "|" +
                           QString::fromLatin1(plataforma.value_or("-")));
        };
        m_c->setUi(std::move(ui));
    }
    // A reference to the live state: each call sees the latest values. A value from before a save
    // has to be copied first, as photosGoUpWithTheItem() does with the code.
    const BalanceiroSectionState& s() const { return m_c->state(); }

    // Writes both photos under fixed names in the test's own directory and returns a capture that
    // points at them. The files really exist, so a test can tell whether an upload removed or kept
    // them.
    BalanceiroDvrPerfilCapturaResult files(const QByteArray& painel, const QByteArray& plataforma) {
        BalanceiroDvrPerfilCapturaResult r;
        r.perfil.id = QStringLiteral("perfil-2");
        r.perfil.nome = QStringLiteral("Portaria");
        r.arquivoPainel = m_dir->filePath(QStringLiteral("painel.jpg"));
        r.arquivoPlataforma = m_dir->filePath(QStringLiteral("plataforma.jpg"));
        test_balanceiro_item_fotos_detail::writeFile(r.arquivoPainel, painel);
        test_balanceiro_item_fotos_detail::writeFile(r.arquivoPlataforma, plataforma);
        return r;
    }
    // Marks one item and lets the clock run until the save ends.
    void markRunning() {
        m_c->aplicarMaterialBalanceiro(test_balanceiro_item_fotos_detail::catalogue()[0]);
        m_c->setQuantityText(QStringLiteral("12,5"));
        // The controller comes in as a parameter and not as a capture. A coroutine's parameters
        // are kept in its frame, but captures live in the lambda object, which is gone after this
        // statement while the coroutine may still be suspended.
        auto run = test::startTask([](BalanceiroSectionController* c) -> QCoro::Task<bool> {
            co_await c->adicionarItemEmTempoReal();
            co_return true;
        }(m_c.get()));
        // Pauses between upload attempts end only when the fake clock moves, so the wait is given
        // that clock as well.
        QVERIFY(test::waitPaced([&] { return run->done; }, *m_clock));
    }
    // Counts since init(), failed attempts included: one photo that needs two attempts appears
    // twice.
    QList<test::RecordedRequest> uploads() const {
        return m_fx->server.requestsTo("POST", "/api/balanceiro/imagem");
    }
    static QString part(const test::RecordedRequest& r, const QString& name, bool fileName = false) {
        for (const test::ReceivedPart& p : test::multipartParts(r))
            if (p.name == name) return fileName ? p.fileName : QString::fromUtf8(p.data);
        return QStringLiteral("<none>");
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(1760000000000, Qt::UTC));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->server.onJson("GET", "/api/materials", 200,
                            R"([{"id":10,"code":"COB","name":"Cobre","status":"ativo"}])");
        m_yard = std::make_unique<test::FakeBalanceiroServer>(m_fx->server);
        m_dir = std::make_unique<QTemporaryDir>();
        // These stores are static and outlive the fixture. They are emptied before make(), so a
        // preference saved by an earlier test cannot steer the new controller.
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        m_messages.clear();
        m_shown.clear();
        m_takesPhotos = true;
        m_captures = 0;
        m_uploadStatuses.clear();
        // One status is taken per request in order of arrival. The two photos go up side by side,
        // so a script of {200} fails whichever request comes first, not a particular photo.
        m_fx->server.on("POST", "/api/balanceiro/imagem", [this](const test::RecordedRequest&) {
            const int status = m_uploadStatuses.isEmpty() ? 201 : m_uploadStatuses.takeFirst();
            return test::FakeResponse::json(status, R"({"id":900})");
        });
        make();
        // Gives the operation its code, which the uploads carry and the file names contain.
        await(m_c->inicializarOperacao());
        QVERIFY(s().hasCodigo());
    }
    void cleanup() {
        // Users go before what they use: the controller, the fake station, the server fixture and
        // then the clock.
        m_c.reset();
        m_yard.reset();
        m_fx.reset();
        m_clock.reset();
        BalanceiroPrinterPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
    }

    // A fresh workstation has no DVR profile and no stored choice: items take no photos, so the
    // weigher weighs on the first morning. A registered profile turns photos on; a manager's
    // choice, once stored, holds either way.
    void freshWorkstationWeighsWithoutADvr() {
        // init() and cleanup() leave this store alone, so the test empties it at both ends; a
        // profile left behind would turn photos on for later tests.
        BalancaDvrPerfisPreferences::resetForTests();
        QVERIFY(!BalanceiroPrinterPreferences::useDvrChosen());
        QVERIFY(!await(balanceiroItemTakesDvrPhotos()));
        // The answer has to test as false here. That the profile was stored shows in the next
        // check, where photos are on with no choice saved.
        QVERIFY(!await(
            BalancaDvrPerfisPreferences::salvarPerfil(1, 2, std::nullopt, QStringLiteral("Balança 1"))));
        QVERIFY(await(balanceiroItemTakesDvrPhotos()));
        // The stored choice is set against the profile both ways: false with a profile present
        // gives no photos, then true with the profile removed gives photos.
        await(BalanceiroPrinterPreferences::setUseDvr(false));
        QVERIFY(!await(balanceiroItemTakesDvrPhotos()));
        await(BalancaDvrPerfisPreferences::removerPerfil(BalancaDvrPerfisPreferences::perfis().first().id));
        await(BalanceiroPrinterPreferences::setUseDvr(true));
        QVERIFY(await(balanceiroItemTakesDvrPhotos()));  // switched on by a manager: kept
        QCOMPARE(balanceiroSemPerfilDvrMessage(),
                 QStringLiteral("Nenhum perfil DVR cadastrado. Peça ao gerente para cadastrar um perfil em "
                                "Configurações ou desligar \"Usar cameras do DVR no balanceiro\"."));
        BalancaDvrPerfisPreferences::resetForTests();
    }

    // Two photos make three requests: one gets the scripted 200 and is sent again, and the other
    // two answers are the default 201.
    void photosGoUpWithTheItem() {
        const QByteArray painel = test_balanceiro_item_fotos_detail::noisyJpeg(60, 40, 80);
        m_capture = files(painel, test_balanceiro_item_fotos_detail::noisyJpeg(40, 30, 80));
        m_uploadStatuses = {200};  // the first attempt's 200 is no success
        const QString code = s().codigoAtual();
        markRunning();
        QCOMPARE(m_captures, 1);
        // The profile the capture was made with becomes the session's selected one.
        QCOMPARE(BalancaDvrOperacaoSessao::perfilSelecionado(),
                 std::optional<QString>(QStringLiteral("perfil-2")));
        const QList<test::RecordedRequest> sent = uploads();
        QCOMPARE(sent.size(), 3);
        QStringList seen;
        for (const test::RecordedRequest& r : sent) {
            QCOMPARE(part(r, "codigo_operacao"), code);
            QCOMPARE(part(r, "balanceiro_item_id"), QStringLiteral("100"));
            seen.append(part(r, "tipo") + "=" + part(r, "file", true));
        }
        seen.sort();
        // Both names carry the one moment the upload started.
        const QRegularExpression name("^(material|balanca)=(material|balanca)_" + code +
                                      "_100_(\\d+)\\.jpg$");
        // The repeated request has to keep its file name: three entries, one moment. A name made
        // anew for the retry would carry a later moment and give two.
        QSet<QString> moments;
        for (const QString& entry : seen) {
            const QRegularExpressionMatch m = name.match(entry);
            // The first capture is the tipo field and the second the start of the file name, so a
            // photo sent under the other one's name fails here.
            QVERIFY2(m.hasMatch() && m.captured(1) == m.captured(2), qPrintable(entry));
            moments.insert(m.captured(3));
        }
        QCOMPARE(moments.size(), 1);
        QVERIFY(
            seen.contains(QStringLiteral("balanca=balanca_") + code + "_100_" + *moments.begin() + ".jpg"));
        // A small photo goes as it is.
        bool panelAsIs = false;
        // Looks for the panel's exact bytes. Had the small photo been encoded again, no part would
        // match and the flag would stay false.
        for (const test::RecordedRequest& r : sent)
            for (const test::ReceivedPart& p : test::multipartParts(r))
                if (p.name == QLatin1String("file") && p.data == painel)
                    panelAsIs = p.contentType.startsWith("image/jpeg");
        QVERIFY(panelAsIs);
        QCOMPARE(m_messages.last(), QStringLiteral("Item salvo e fotos enviadas ao VPS."));
        // Once both photos are accepted the local files are removed.
        QVERIFY(!QFile::exists(m_capture->arquivoPainel));
        QVERIFY(!QFile::exists(m_capture->arquivoPlataforma));
        QVERIFY(s().materialText.isEmpty());
        QVERIFY(!s().busy);
    }

    void failedUploadsKeepTheFilesAndClearTheForm() {
        m_capture = files("painel", "plataforma");
        // Two photos times three attempts. One entry fewer and the last request would get the
        // default 201, so one photo would count as sent.
        m_uploadStatuses = {200, 200, 200, 200, 200, 200};
        markRunning();
        QCOMPARE(uploads().size(), 6);  // three attempts per photo
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[0],
                 QStringLiteral("Item 100 salvo, mas falha ao enviar fotos em segundo plano: Uma ou "
                                "mais fotos nao foram enviadas."));
        QCOMPARE(m_messages[1],
                 QStringLiteral("Item salvo, mas as fotos nao foram enviadas. Tente capturar novamente."));
        // The reverse of the successful case: these files still hold photos the server did not
        // accept.
        QVERIFY(QFile::exists(m_capture->arquivoPainel));
        QVERIFY(QFile::exists(m_capture->arquivoPlataforma));
        // The item exists: a second "Adicionar" must not weigh it again.
        QVERIFY(s().materialText.isEmpty());
        QVERIFY(s().quantityText.isEmpty());
        QCOMPARE(s().itens.size(), 1);
    }

    void retriesWaitOnTheClock() {
        m_capture = files("painel", "plataforma");
        const int generation = s().uploadGeneration;
        Q_UNUSED(generation);
        m_uploadStatuses = {200, 200, 200, 200, 200, 200};
        // Runs the upload alone, without a save, so item id 100 is simply given.
        auto run = test::startTask(m_c->enviarImagensBalanceiroEmSegundoPlano(
            s().codigoAtual(), 100, m_capture->arquivoPainel, m_capture->arquivoPlataforma));
        // Each failed answer is read before its retry's pause starts; until then a pending timer
        // can be the request's own time limit.
        QTRY_COMPARE(uploads().size(), 2);
        // Each photo waits on its own, so two timers are due. The first pause is 600 ms and the
        // second 1200 ms; stopping one millisecond short shows that nothing is sent early.
        QTRY_COMPARE(m_clock->timersDueIn(600), 2);
        m_clock->advance(599);
        QCOMPARE(uploads().size(), 2);
        m_clock->advance(1);
        QTRY_COMPARE(uploads().size(), 4);
        QTRY_COMPARE(m_clock->timersDueIn(1200), 2);
        m_clock->advance(1199);
        QCOMPARE(uploads().size(), 4);
        m_clock->advance(1);
        // After the third failure no pause follows: the run ends without another move of the
        // clock.
        QTRY_VERIFY(run->done);
        QCOMPARE(uploads().size(), 6);
        QCOMPARE(*run->result, false);
    }

    void cancellingStopsTheAttempts() {
        m_capture = files("painel", "plataforma");
        m_uploadStatuses = {200, 200, 200, 200, 200, 200};
        auto run = test::startTask(m_c->enviarImagensBalanceiroEmSegundoPlano(
            s().codigoAtual(), 100, m_capture->arquivoPainel, m_capture->arquivoPlataforma));
        QTRY_COMPARE(uploads().size(), 2);
        QTRY_COMPARE(m_clock->pendingTimers(), 2);
        await(m_c->excluirOperacaoPorCodigo(s().codigoAtual(), true));
        // Drops what the deletion itself may have reported, so the check below sees only messages
        // from the upload.
        m_messages.clear();
        // Up to 40 steps of 200 ms make 8000 ms, well over the 600 + 1200 ms both pauses need, so
        // an upload that ignored the cancel would have sent its further attempts by now.
        for (int i = 0; i < 40 && !run->done; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            m_clock->advance(200);
        }
        QVERIFY(run->done);
        QCOMPARE(*run->result, false);
        QCOMPARE(uploads().size(), 2);
        QVERIFY(m_messages.isEmpty());  // no upload error after a cancel
        QVERIFY(QFile::exists(m_capture->arquivoPainel));
    }

    void leftCaptureSendsNothing_data() {
        QTest::addColumn<bool>("takesPhotos");
        QTest::addColumn<bool>("captureGiven");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("message");
        // The two ways to end up without photos differ: with photos off the item is saved without
        // a capture, while leaving the picker saves nothing and says nothing.
        QTest::newRow("photos off") << false << false << 1 << QStringLiteral("Item salvo no balanceiro.");
        QTest::newRow("picker left") << true << false << 0 << QString();
    }
    void leftCaptureSendsNothing() {
        QFETCH(bool, takesPhotos);
        QFETCH(bool, captureGiven);
        QFETCH(int, items);
        QFETCH(QString, message);
        m_takesPhotos = takesPhotos;
        if (captureGiven)
            m_capture = files("a", "b");
        else
            m_capture.reset();
        markRunning();
        QCOMPARE(m_captures, takesPhotos ? 1 : 0);
        QCOMPARE(static_cast<int>(m_yard->to("POST", "/api/balanceiro/item").size()), items);
        // last() must not be called on an empty list, so no message at all is compared as an empty
        // string.
        QCOMPARE(m_messages.isEmpty() ? QString() : m_messages.last(), message);
        if (items == 0) QVERIFY(s().selectedMaterial.has_value());  // the form keeps its values
        QVERIFY(uploads().isEmpty());
    }

    void compressionThreshold() {
        int calls = 0;
        const ImageUploadCompressor scripted = [&calls](const QByteArray&, int,
                                                        int) -> std::optional<QByteArray> {
            ++calls;
            return QByteArray("small");
        };
        const QString path = m_dir->filePath(QStringLiteral("x.jpg"));
        // 400 × 1024 is 409600 bytes, and a file of just that size is still sent as it is; 409601
        // is the first size handed to the compressor.
        test_balanceiro_item_fotos_detail::writeFile(path, QByteArray(409600, 'a'));
        QCOMPARE(BalanceiroSectionController::compressBalanceiroImage(path, scripted).size(), 409600);
        QCOMPARE(calls, 0);
        test_balanceiro_item_fotos_detail::writeFile(path, QByteArray(409601, 'a'));
        QCOMPARE(BalanceiroSectionController::compressBalanceiroImage(path, scripted), QByteArray("small"));
        QCOMPARE(calls, 1);
        // Undecodable bytes with the real encoder: the file's own bytes are sent.
        QCOMPARE(BalanceiroSectionController::compressBalanceiroImage(path).size(), 409601);
        // A large real photo is re-encoded as a smaller JPEG.
        const QByteArray big = test_balanceiro_item_fotos_detail::noisyJpeg(1400, 1000, 95);
        // Guards the premise: a photo within the limit would come back unchanged and prove nothing
        // about the encoder.
        QVERIFY(big.size() > 409600);
        test_balanceiro_item_fotos_detail::writeFile(path, big);
        const QByteArray out = BalanceiroSectionController::compressBalanceiroImage(path);
        QVERIFY(out.size() < big.size());
        // FF D8 is the marker that opens a JPEG. The decoding below shows that the rest is a
        // usable picture too.
        QVERIFY(out.startsWith("\xFF\xD8"));
        QVERIFY(!QImage::fromData(out).isNull());
    }

    void itemImagesDialog() {
        // The body is the last part of the path, so the bytes that reach the dialog tell which
        // address was read.
        m_fx->server.on("GET", "/api/balanceiro/imagem/*", [](const test::RecordedRequest& r) {
            test::FakeResponse ok;
            ok.status = r.path.endsWith(QStringLiteral("/falha")) ? 500 : 200;
            ok.body = r.path.section(QLatin1Char('/'), -1).toUtf8();
            return ok;
        });
        const BalanceiroItem none = BalanceiroItem::fromJson(JsonObject::parse(
            R"({"id":5,"imagens":[{"balanceiro_item_id":6,"tipo":"material","content_url":"/api/balanceiro/imagem/a"}]})"));
        QVERIFY(!none.hasPhotos());  // another item's photo gives no button
        await(m_c->mostrarImagensItemBalanceiro(none, QStringLiteral("Cobre")));
        QCOMPARE(m_messages.last(), QStringLiteral("Este item não possui imagens."));

        // All three images count as the item's: one by number, one without an owner and one by the
        // text "5". "Material " still counts as material, and the later p2 replaces p1. The blank
        // address leaves the platform image out, hence the dash.
        const BalanceiroItem two = BalanceiroItem::fromJson(JsonObject::parse(
            R"({"id":5,"imagens":[{"balanceiro_item_id":5,"tipo":"material","content_url":"/api/balanceiro/imagem/p1"},)"
            R"({"tipo":"Material ","content_url":"/api/balanceiro/imagem/p2"},)"
            R"({"balanceiro_item_id":"5","tipo":"balanca","content_url":" "}]})"));
        QCOMPARE(two.imagens, 3);
        await(m_c->mostrarImagensItemBalanceiro(two, QStringLiteral("Cobre")));
        QCOMPARE(m_shown, QStringList{QStringLiteral("Cobre|p2|-")});

        const BalanceiroItem failing = BalanceiroItem::fromJson(JsonObject::parse(
            R"({"id":5,"imagens":[{"tipo":"material","content_url":"/api/balanceiro/imagem/falha"}]})"));
        // When the item's only photo cannot be read, a message is given.
        await(m_c->mostrarImagensItemBalanceiro(failing, QStringLiteral("Cobre")));
        QCOMPARE(m_messages.last(), QStringLiteral("Não foi possível carregar as imagens."));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated .moc has to be included below,
// after the class definition.
VK_TEST_CLASS(BalanceiroItemFotosTest)
#include "test_balanceiro_item_fotos.moc"
