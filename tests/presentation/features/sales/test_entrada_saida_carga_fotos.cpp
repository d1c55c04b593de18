/*
 * Drives the controller of the load tab through its photo work: photos attached to one material
 * line, the timed phone upload session, and photos of the whole load taken from a file picker. A
 * typical test writes a starting load into the controller's state, scripts the fake server's
 * answers, runs one controller coroutine, and then compares the state, the shown messages and the
 * recorded requests. Calls that end by themselves go through await, while a session that has to
 * stay open is spawned, because it remains suspended until the test emits sessionClosed. The
 * session's poll moves when the fake clock is advanced, so answers must be scripted before the
 * tick that will ask for them.
 */
#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_carga_fotos_detail {

// The controller with its state writable, for fixtures that start from a given load.
struct Ctl : EntradaSaidaCargaTabController {
    using EntradaSaidaCargaTabController::EntradaSaidaCargaTabController;
    using StateController<EntradaSaidaCargaTabState>::update;
};

const QString kRascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho");
const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");

QCoro::Task<QString> machine() {
    co_return QStringLiteral("pc-1");
}

// Encodes a small one-colour picture in memory, so the tests need no image files. The result stays
// empty when Qt has no writer for the format, which is why loadPhotoUpload checks it before going
// on.
QByteArray imageBytes(const char* format) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// A null row stands for a line that has no server row yet. Photos get ids counting up from 100, so
// linha("l1", 501, 2) holds photos 100 and 101; the scripted listings and DELETE paths rely on
// those ids.
ItemCargaRascunho linha(const QString& key, std::optional<qint64> row, int fotos = 0) {
    ItemCargaRascunho item;
    item.linhaKey = key;
    item.saidaCargaId = row;
    item.rotuloLinha = QStringLiteral("COB - Cobre ") + key;
    item.idMaterial = 5;
    for (int i = 0; i < fotos; ++i) {
        ImagemCargaRascunho foto;
        foto.imagemId = 100 + i;
        // The bytes are filled in, so a reload that lists the same id again has no reason to
        // download the photo.
        foto.bytes = QByteArray("x");
        item.fotos.append(foto);
    }
    return item;
}

}  // namespace test_carga_fotos_detail

// Line photos from the phone upload session and photos of the whole load, against a fake
// company server over loopback and a virtual clock for the session's poll.
class EntradaSaidaCargaFotosTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Must exist before the controller starts a session and must outlive it, because the session's
    // poll timers run on this clock.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test_carga_fotos_detail::Ctl> m_c;
    test::FakeFilePicker m_picker;
    QStringList m_messages;
    QStringList m_sessionUrls;
    QStringList m_photoDialogs;
    // True while the dialog is suspended. Tests wait for it before advancing the clock, since by
    // then the session has been created and its dialog shown.
    bool m_sessionOpen = false;
    bool m_sessionFails = false;

  Q_SIGNALS:
    void sessionClosed();

  private:
    // Stands in for the dialog that shows the upload link. The url is taken by value because a
    // coroutine keeps its own copy of a value parameter, while a reference could dangle after the
    // first suspension.
    QCoro::Task<void> sessionDialog(QString url) {
        m_sessionUrls.append(url);
        // Thrown after the address is recorded but before the dialog counts as open, so the
        // controller meets the exception where it awaits the dialog.
        if (m_sessionFails) throw std::runtime_error("no screen");
        m_sessionOpen = true;
        co_await qCoro(this, &EntradaSaidaCargaFotosTest::sessionClosed);
        m_sessionOpen = false;
    }
    // The data source and the picker are handed over as raw pointers: this object keeps them
    // alive, so m_fx has to be set before this runs and reset after the controller is gone.
    void make() {
        EntradaSaidaCargaTabController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.materials = [] { return QList<MaterialItem>{}; };
        s.machineId = [] { return test_carga_fotos_detail::machine(); };
        s.hostName = [] { return QStringLiteral("BALANCA-01"); };
        s.filePicker = &m_picker;
        m_c = std::make_unique<test_carga_fotos_detail::Ctl>(std::move(s));
        EntradaSaidaCargaTabController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages.append(t); };
        // Only records the line key and finishes at once, so awaiting abrirImagensLinha is not
        // held up by a dialog.
        ui.fotosLinha = [this](QString key) -> QCoro::Task<void> {
            m_photoDialogs.append(key);
            co_return;
        };
        // The dialog lives in the test, not in the controller's closure, so it may outlive the tab.
        ui.sessaoFotos = [this](QString url) { return sessionDialog(std::move(url)); };
        m_c->setUi(std::move(ui));
    }
    const EntradaSaidaCargaTabState& s() const { return m_c->state(); }
    test::FakeApiServer& server() { return m_fx->server; }
    // Returns copies of the matching requests in arrival order. It is a snapshot: requests that
    // come later need a new call, which is why the polling waits call it again on each try.
    QList<test::RecordedRequest> to(const QString& method, const QString& path) const {
        QList<test::RecordedRequest> out;
        for (const auto& r : m_fx->server.requests)
            if (r.method == method && r.path == path) out.append(r);
        return out;
    }
    // Replaces the whole list of lines and fixes the group as "77", the number in the scripted
    // /77/ paths. With a group already set, the photo uploads go straight to it and no draft has
    // to be scripted. An empty list is a valid argument and still sets the group.
    void lines(QList<ItemCargaRascunho> itens) {
        m_c->update([&itens](EntradaSaidaCargaTabState& st) {
            st.itens = itens;
            st.grupoId = QStringLiteral("77");
        });
    }
    // Calling it again for the same row replaces the earlier answer, which is how a test makes a
    // new photo appear between two reloads.
    void servePhotos(qint64 row, const QByteArray& list) {
        server().onJson("GET", test_carga_fotos_detail::kSaidas + "/" + QString::number(row) + "/imagens",
                        200, list);
    }
    void close() { Q_EMIT sessionClosed(); }

  private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so lists and flags changed by
    // one row don't leak into the next. make() comes last because it needs the signed-in fixture.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_clock = std::make_unique<test::FakeClock>();
        m_picker.answers.clear();
        m_picker.askedExtensions.clear();
        m_messages.clear();
        m_sessionUrls.clear();
        m_photoDialogs.clear();
        m_sessionOpen = false;
        m_sessionFails = false;
        make();
    }
    void cleanup() {
        // The controller goes first, as it still points at the data source and may hold timers on
        // the clock.
        m_c.reset();
        m_clock.reset();
        m_fx.reset();
    }

    void reloadKeepsBytesByIdAndDownloadsOnlyNewPhotos() {
        using namespace test_carga_fotos_detail;
        lines({linha("l1", 501)});
        const QString base = server().baseUrl();
        server().onJson("GET", "/media/1.jpg", 200, "one");
        server().onJson("GET", "/media/2.jpg", 200, "two");
        // The second entry has an id that is not a number and is dropped, so one photo is expected
        // from two entries.
        servePhotos(501, R"({"items":[{"id":1,"content_url":"/media/1.jpg"},{"id":"x"}]})");
        await(m_c->abrirImagensLinha(QStringLiteral("l1")));
        QCOMPARE(m_photoDialogs, QStringList{QStringLiteral("l1")});
        QCOMPARE(s().itens[0].fotos.size(), 1);
        QCOMPARE(s().itens[0].fotos[0].bytes.value_or(QByteArray()), QByteArray("one"));
        servePhotos(
            501,
            R"({"items":[{"id":1,"content_url":"/media/1.jpg"},{"id":2,"content_url":"/media/2.jpg"}]})");
        // Photo 1 is listed again with the same id and keeps its bytes; only photo 2 is fetched.
        // Each media path is therefore asked for once over both loads.
        await(m_c->carregarImagensLinha(QStringLiteral("l1")));
        QCOMPARE(s().itens[0].fotos.size(), 2);
        QCOMPARE(to("GET", "/media/1.jpg").size(), 1);
        QCOMPARE(to("GET", "/media/2.jpg").size(), 1);
        // A line without a row opens nothing.
        lines({linha("l2", std::nullopt)});
        await(m_c->abrirImagensLinha(QStringLiteral("l2")));
        QCOMPARE(m_photoDialogs.size(), 1);
        Q_UNUSED(base);
    }

    void photoDownloadsGoOnlyToTheServer() {
        using namespace test_carga_fotos_detail;
        lines({linha("l1", 501)});
        // A listing that points somewhere else: the session must not travel there.
        test::FakeApiServer other;
        // The other server would answer normally, so a download that did go there would succeed
        // and be recorded for the header checks below.
        other.onJson("GET", "/x.jpg", 200, "elsewhere");
        const QByteArray list = QByteArray("{\"items\":[{\"id\":1,\"content_url\":\"") +
                                other.baseUrl().toUtf8() + QByteArray("/x.jpg\"}]}");
        servePhotos(501, list);
        await(m_c->carregarImagensLinha(QStringLiteral("l1")));
        // The condition is on the credentials, not on the number of requests: it holds both when
        // the foreign address is skipped and when it is fetched without the session headers.
        for (const auto& r : other.requests) {
            QVERIFY(!r.hasHeader("Authorization"));
            QVERIFY(!r.hasHeader("X-Session-Token"));
        }
    }

    void lineRemoval() {
        using namespace test_carga_fotos_detail;
        lines({linha("l1", 501, 1)});
        server().onJson("DELETE", kSaidas + "/501/imagens/100", 500, "{}");
        // A failed DELETE must leave the photo in the state, since it still exists on the server.
        // The empty body gives no text to show, so the controller's own message appears.
        await(m_c->removerFotoLinha(QStringLiteral("l1"), 100));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Não foi possível remover a foto.")});
        QCOMPARE(s().itens[0].fotos.size(), 1);
        server().onJson("DELETE", kSaidas + "/501/imagens/100", 200, "{}");
        // After a successful DELETE the line is expected to agree with the server's listing, so
        // the listing is scripted empty to match.
        servePhotos(501, R"({"items":[]})");
        await(m_c->removerFotoLinha(QStringLiteral("l1"), 100));
        QVERIFY(s().itens[0].fotos.isEmpty());
    }

    void sessionRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // A success status with an array instead of an object carries no token, so it counts as a
        // failure with the general message. The "refused" row has a message from the server, and
        // that text is shown instead.
        QTest::newRow("no answer") << 200 << QByteArray("[]")
                                   << QStringLiteral("Não foi possível gerar o link de fotos.");
        QTest::newRow("refused") << 403 << QByteArray("{\"message\":\"Sessões esgotadas.\"}")
                                 << QStringLiteral("Sessões esgotadas.");
    }
    void sessionRefusals() {
        using namespace test_carga_fotos_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        server().onJson("POST", kSaidas + "/upload-sessao", status, answer);
        lines({linha("l1", 501)});
        await(m_c->abrirQrImagensLinha(QStringLiteral("l1")));
        QCOMPARE(m_messages, QStringList{message});
        // The dialog must not open without a session behind it, and no active flag may be left set
        // that would make the tab look busy.
        QVERIFY(m_sessionUrls.isEmpty());
        QVERIFY(!m_c->sessaoFotosAtiva());
    }

    void aLineWithoutRowOpensNoSession() {
        lines({test_carga_fotos_detail::linha("l1", std::nullopt)});
        await(m_c->abrirQrImagensLinha(QStringLiteral("l1")));
        QVERIFY(m_messages.isEmpty());
        // The line is turned down before any network call, and silently: there is no row id to
        // which photos could be attached.
        QVERIFY(server().requests.isEmpty());
    }

    void sessionPollsUntilCompletedAndCancelsOnClose() {
        using namespace test_carga_fotos_detail;
        // Three kinds of line: l1 is saved without photos, l2 has no server row, and l3 is saved
        // with one photo. The session is opened from l3, so 503 must be the row named in the
        // request.
        lines({linha("l1", 501), linha("l2", std::nullopt), linha("l3", 503, 1)});
        server().onJson("POST", kSaidas + "/upload-sessao", 201,
                        "{\"token\":\"tk9\",\"url\":\"https://x.test/f/tk9\"}");
        servePhotos(501, R"({"items":[]})");
        servePhotos(503, R"({"items":[{"id":100}]})");
        server().onJson("GET", kSaidas + "/upload-sessao/tk9", 200, R"({"status":"aberta"})");
        server().onJson("POST", kSaidas + "/upload-sessao/tk9/cancelar", 200, "{}");
        bool done = false;
        // Spawned rather than awaited, because the coroutine ends only after close(), which this
        // same function calls further down.
        spawn(m_c.get(), m_c->abrirQrImagensLinha(QStringLiteral("l3")), [&done] { done = true; });
        QTRY_VERIFY(m_sessionOpen);
        QCOMPARE(m_sessionUrls, QStringList{QStringLiteral("https://x.test/f/tk9")});
        const auto created = to("POST", kSaidas + "/upload-sessao");
        QCOMPARE(created.size(), 1);
        const Json b = Json::parse(created[0].body.toStdString());
        QCOMPARE(b["saida_carga_id"].get<qint64>(), 503);
        // l2 has no row id and is left out, so the two entries are l1 and l3. Index 1 is therefore
        // l3, with its one photo counted as received.
        QCOMPARE(b["materiais"].size(), size_t(2));
        QCOMPARE(b["materiais"][0]["key"].get<std::string>(), std::string("l1"));
        QCOMPARE(b["materiais"][0]["saida_carga_id"].get<qint64>(), 501);
        QCOMPARE(b["materiais"][0]["material_id"].get<qint64>(), 5);
        QCOMPARE(b["materiais"][1]["imagens_recebidas"].get<int>(), 1);

        // Nothing before three seconds.
        m_clock->advance(2999);
        QVERIFY(to("GET", kSaidas + "/upload-sessao/tk9").isEmpty());
        m_clock->advance(1);
        QTRY_COMPARE(to("GET", kSaidas + "/upload-sessao/tk9").size(), 1);
        // A tick asks for the status and also reloads the lines' photos, so pictures show up while
        // the session is still open.
        QTRY_COMPARE(to("GET", kSaidas + "/501/imagens").size(), 1);
        QVERIFY(m_c->sessaoFotosAtiva());
        // The phone sends a photo and the session completes.
        servePhotos(501, R"({"items":[{"id":7}]})");
        server().onJson("GET", kSaidas + "/upload-sessao/tk9", 200, R"({"status":"concluida"})");
        m_clock->advance(3000);
        QTRY_VERIFY(!m_c->sessaoFotosAtiva());
        QCOMPARE(s().itens[0].fotos.size(), 1);
        // The dialog stays until it is closed.
        QVERIFY(m_sessionOpen);
        QVERIFY(!done);
        // Counted before closing, because closing reloads the photos once more and the check below
        // needs the difference.
        const int reloads = to("GET", kSaidas + "/501/imagens").size();
        close();
        QTRY_VERIFY(done);
        // The cancel request is sent on close even though the session had already completed on its
        // own.
        QCOMPARE(to("POST", kSaidas + "/upload-sessao/tk9/cancelar").size(), 1);
        QCOMPARE(to("GET", kSaidas + "/501/imagens").size(), reloads + 1);
        QCOMPARE(to("GET", kSaidas + "/503/imagens").size() >= 1, true);
        // Three more intervals pass without a poll: the two status requests are those at 3000 and
        // 6000.
        m_clock->advance(9000);
        QCOMPARE(to("GET", kSaidas + "/upload-sessao/tk9").size(), 2);
    }

    void sessionWithEveryLineFullStopsAtTheFirstTick() {
        using namespace test_carga_fotos_detail;
        lines({linha("l1", 501, 2)});
        server().onJson("POST", kSaidas + "/upload-sessao", 201, R"({"token":"tk1","url":""})");
        servePhotos(501, R"({"items":[{"id":100},{"id":101}]})");
        // The answer has no status, so it can't be what ends the session. It ends because the only
        // line already holds two photos, which counts as full.
        server().onJson("GET", kSaidas + "/upload-sessao/tk1", 200, "{}");
        server().onJson("POST", kSaidas + "/upload-sessao/tk1/cancelar", 200, "{}");
        bool done = false;
        spawn(m_c.get(), m_c->abrirQrImagensLinha(QStringLiteral("l1")), [&done] { done = true; });
        QTRY_VERIFY(m_sessionOpen);
        // An empty address is passed on to the dialog as it is; having a token is enough to start.
        QCOMPARE(m_sessionUrls, QStringList{QString()});
        m_clock->advance(3000);
        QTRY_VERIFY(!m_c->sessaoFotosAtiva());
        QVERIFY(m_sessionOpen);
        close();
        QTRY_VERIFY(done);
    }

    void aSessionWhoseDialogFailedStillEnds() {
        using namespace test_carga_fotos_detail;
        m_sessionFails = true;
        lines({linha("l1", 501)});
        server().onJson("POST", kSaidas + "/upload-sessao", 201, R"({"token":"tk2","url":"u"})");
        servePhotos(501, R"({"items":[]})");
        // Even the cancel request fails here. The session must still be marked as ended, reload
        // the photos once and show no message, and the exception must not escape to await.
        server().onJson("POST", kSaidas + "/upload-sessao/tk2/cancelar", 500, "{}");
        await(m_c->abrirQrImagensLinha(QStringLiteral("l1")));
        QVERIFY(!m_c->sessaoFotosAtiva());
        QCOMPARE(to("POST", kSaidas + "/upload-sessao/tk2/cancelar").size(), 1);
        QCOMPARE(to("GET", kSaidas + "/501/imagens").size(), 1);
        QVERIFY(m_messages.isEmpty());
    }

    void theTabClosedDuringASession() {
        using namespace test_carga_fotos_detail;
        lines({linha("l1", 501)});
        server().onJson("POST", kSaidas + "/upload-sessao", 201, R"({"token":"tk3","url":"u"})");
        spawn(m_c.get(), m_c->abrirQrImagensLinha(QStringLiteral("l1")));
        QTRY_VERIFY(m_sessionOpen);
        // Destroys the controller while its coroutine waits for the dialog. Advancing past two
        // intervals and then resuming the dialog must touch nothing of the destroyed controller
        // and leave no timer behind.
        m_c.reset();
        m_clock->advance(6000);
        close();
        QCOMPARE(m_clock->pendingTimers(), 0);
    }

    void loadPhotoRefusalsBeforeThePicker() {
        // A picture is queued although it must not be used: an empty askedExtensions at the end
        // proves that both refusals came before the picker was opened.
        m_picker.answers.append(test::FakeFilePicker::png());
        await(m_c->adicionarFotoOperacao());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Adicione materiais antes de fotografar a carga.")});
        // The list stays empty, but the group is now set. That alone lifts the first refusal, so
        // the next call gets as far as the limit of eight photos.
        lines({});
        m_c->update([](EntradaSaidaCargaTabState& st) {
            for (int i = 0; i < 8; ++i) st.fotosOperacao.append(ImagemCargaRascunho{i + 1, {}, {}});
        });
        await(m_c->adicionarFotoOperacao());
        QCOMPARE(m_messages.last(), QStringLiteral("Máximo de 8 fotos da carga."));
        QVERIFY(m_picker.askedExtensions.isEmpty());
    }

    void fileNames_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("sent");
        QTest::newRow("upper-case png") << "FOTO.PNG"
                                        << "FOTO.jpg";
        QTest::newRow("jpeg") << "caçamba.jpeg"
                              << "caçamba.jpg";
        QTest::newRow("upper-case jpg") << " frente.JPG "
                                        << "frente.jpg";
        // Only png, jpeg and jpg endings are seen replaced here. The gif ending is kept as part of
        // the name and .jpg is added after it.
        QTest::newRow("gif") << "scan.gif"
                             << "scan.gif.jpg";
        QTest::newRow("no extension") << "carroceria"
                                      << "carroceria.jpg";
        // A name of blanks is empty after trimming, so the time passed in is used to build one.
        // The test passes a fixed time to make the result predictable.
        QTest::newRow("no name") << "  "
                                 << "carga_1768482000000.jpg";
    }
    void fileNames() {
        QFETCH(QString, picked);
        QFETCH(QString, sent);
        QCOMPARE(EntradaSaidaCargaTabController::nomeArquivoFotoCarga(picked, 1768482000000), sent);
    }

    void loadPhotoUpload_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("jpeg sent as it is") << QByteArray("JPEG") << false;
        QTest::newRow("png re-encoded") << QByteArray("PNG") << false;
        QTest::newRow("bmp re-encoded") << QByteArray("BMP") << false;
        // The picked file carries a path and no bytes, so the controller has to read the content
        // from disk itself.
        QTest::newRow("png with a path only") << QByteArray("PNG") << true;
    }
    void loadPhotoUpload() {
        using namespace test_carga_fotos_detail;
        QFETCH(QByteArray, format);
        QFETCH(bool, onDisk);
        QByteArray bytes = imageBytes(format.constData());
        QVERIFY(!bytes.isEmpty());
        // Declared outside the if, because the directory is deleted with this object and the file
        // has to be there while the upload is awaited.
        QTemporaryDir dir;
        if (onDisk) {
            QFile f(dir.filePath("foto.png"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            m_picker.answers.append(test::FakeFilePicker::onDisk(QStringLiteral("foto.png"), f.fileName()));
        } else {
            m_picker.answers.append(PickedFile{
                QStringLiteral("foto.") + QString::fromLatin1(format).toLower(), QString(), bytes});
        }
        lines({});
        server().onJson("POST", kRascunho + "/77/imagens-operacao", 201, R"({"id":9})");
        server().onJson("GET", kRascunho + "/77/imagens-operacao", 200, R"({"items":[{"id":9}]})");
        await(m_c->adicionarFotoOperacao());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Foto da carga gravada.")});
        QCOMPARE(s().fotosOperacao.size(), 1);
        const auto uploads = to("POST", kRascunho + "/77/imagens-operacao");
        QCOMPARE(uploads.size(), 1);
        const auto parts = test::multipartParts(uploads[0]);
        QCOMPARE(parts.size(), 1);
        // The name says JPEG and so do the bytes.
        QVERIFY(parts[0].fileName.endsWith(QLatin1String(".jpg")));
        QVERIFY(parts[0].data.startsWith("\xFF\xD8"));
        // A JPEG has to arrive byte for byte, without a second lossy encoding. The other formats
        // can only be checked by their JPEG start marker and by decoding them.
        if (format == "JPEG") QCOMPARE(parts[0].data, bytes);
        QVERIFY(!QImage::fromData(parts[0].data).isNull());
    }

    void loadPhotoFailures_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        const QByteArray jpeg = test_carga_fotos_detail::imageBytes("JPEG");
        // No answer is queued for this row, so the picker returns nothing. Cancelling is not an
        // error and shows no message.
        QTest::newRow("cancelled") << true << QByteArray() << 201 << QByteArray("{}") << QString();
        QTest::newRow("no bytes") << false << QByteArray() << 201 << QByteArray("{}")
                                  << QStringLiteral("Não foi possível ler a imagem.");
        // The bytes begin like a PNG but hold no picture, so the check must rest on decoding and
        // not on the first bytes or the name.
        QTest::newRow("not an image") << false << QByteArray("\x89PNG\r\n\x1a\n", 8) << 201
                                      << QByteArray("{}") << QStringLiteral("Não foi possível ler a imagem.");
        QTest::newRow("no answer") << false << jpeg << 200 << QByteArray("[]")
                                   << QStringLiteral("Falha ao gravar a foto da carga.");
        QTest::newRow("refused") << false << jpeg << 413
                                 << QByteArray("{\"message\":\"Imagem grande demais.\"}")
                                 << QStringLiteral("Imagem grande demais.");
    }
    void loadPhotoFailures() {
        using namespace test_carga_fotos_detail;
        QFETCH(bool, cancelled);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        if (!cancelled) m_picker.answers.append(PickedFile{QStringLiteral("a.jpg"), QString(), bytes});
        lines({});
        server().onJson("POST", kRascunho + "/77/imagens-operacao", status, answer);
        await(m_c->adicionarFotoOperacao());
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The photo list is read again only after a successful upload, and none of these rows has
        // one.
        QVERIFY(to("GET", kRascunho + "/77/imagens-operacao").isEmpty());
        // Rows with no bytes or with a readable picture end here. What remains is the undecodable
        // file, which must be turned down before anything is sent.
        if (bytes.isEmpty() || !QImage::fromData(bytes).isNull()) return;
        QVERIFY(to("POST", kRascunho + "/77/imagens-operacao").isEmpty());
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the .moc include below is required: it
// carries the meta-object through which Qt Test finds the slots and their _data functions.
VK_TEST_CLASS(EntradaSaidaCargaFotosTest)
#include "test_entrada_saida_carga_fotos.moc"
