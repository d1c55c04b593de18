#include "domain/entities/dvr_config.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/multipart_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include "core/io/pending_io.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_item_pedido_imagens_detail {

QByteArray jpeg(int w, int h, QColor color = QColor(20, 120, 40)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

InsertedOrderItem item(qint64 id, qint64 position) {
    return InsertedOrderItem{id, position, std::nullopt};
}

QStringList uploadsOf(const FakeApiServer& server) {
    QStringList sent;
    for (const RecordedRequest& r : server.requests) {
        if (!r.path.startsWith(QLatin1String("/api/itens-pedido/"))) continue;
        QString tipo;
        QString fileName;
        for (const test::ReceivedPart& part : test::multipartParts(r)) {
            if (part.name == QLatin1String("tipo")) tipo = QString::fromUtf8(part.data);
            if (part.name == QLatin1String("file")) fileName = part.fileName;
        }
        sent.append(r.path + QLatin1Char(' ') + fileName + QLatin1Char(' ') + tipo);
    }
    return sent;
}

}  // namespace test_item_pedido_imagens_detail

class ItemPedidoImagensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<FakeApiServer> m_dvr;
    QStringList m_snapshots;

    // The recorder on loopback: a JPEG for every channel asked with the right credentials.
    void serveRecorder(int tara = 0, int bruto = 0) {
        m_dvr = std::make_unique<FakeApiServer>();
        m_dvr->on("GET", "/cgi-bin/snapshot.cgi", [this](const RecordedRequest& r) {
            if (r.header("authorization") != "Basic " + QByteArray("admin:segredo").toBase64())
                return FakeResponse::guessed(401, "no");
            m_snapshots.append(r.query.queryItemValue(QStringLiteral("channel")));
            return FakeResponse{200, test_item_pedido_imagens_detail::jpeg(480, 640), "image/jpeg"};
        });
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.nome = QStringLiteral("DVR Intelbras");
        dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(m_dvr->port());
        dvr.canalTara = tara;
        dvr.canalBruto = bruto;
        await(DvrPreferences::upsert(dvr, QStringLiteral("segredo")));
    }
    void useProfile(int canal1, int canal2) {
        await(PreferenceStore::setString(
            BalancaDvrPerfisPreferences::kPerfis,
            QStringLiteral("[{\"id\":\"p\",\"nome\":\"P\",\"canal1\":%1,\"canal2\":%2}]")
                .arg(canal1)
                .arg(canal2)));
        BalancaDvrPerfisPreferences::resetForTests();
    }
    QString queueFile(const QString& name) const {
        return ItemPedidoImagensPendentes::pastaFila() + '/' + name;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->home.setEnv("TMPDIR", (m_fx->home.path() + QStringLiteral("/tmp")).toLocal8Bit());
        PreferenceStore::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        ItemPedidoImagensPendentes::resetForTests();
        ItemPedidoImagemCapturaService::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_snapshots.clear();
    }
    void cleanup() {
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        ItemPedidoImagensPendentes::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        m_dvr.reset();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // Two calls for one line while it runs: one capture, both done when it is; the photos
    // are normalised to landscape and kept under the line id.
    void twoCallsMakeOneCapture() {
        serveRecorder();
        useProfile(3, 4);
        const QString line = QStringLiteral("L1");
        auto capture = [&](bool manual) -> QCoro::Task<bool> {
            co_await ItemPedidoImagemCapturaService::capturarParaLinha(line, manual);
            co_return true;
        };
        auto first = test::startTask(capture(false));
        auto second = test::startTask(capture(true));
        QTRY_VERIFY(first->done && second->done);
        m_snapshots.sort();
        QCOMPARE(m_snapshots, (QStringList{"3", "4"}));
        QVERIFY(ItemPedidoImagensPendentes::temImagens(QStringLiteral("L1")));
        const QImage painel(queueFile(QStringLiteral("L1_painel.jpg")));
        QCOMPARE(painel.size(), QSize(640, 480));
        // The second call's manual flag was not used: no banner.
        QVERIFY(painel.pixelColor(10, 470).red() < 100);
        QVERIFY(QFile::exists(queueFile(QStringLiteral("L1_plataforma.jpg"))));
    }

    void aManualLineGetsTheBanner() {
        serveRecorder();
        useProfile(3, 4);
        await(ItemPedidoImagemCapturaService::capturarParaLinha(QStringLiteral("L2"), true));
        const QImage painel(queueFile(QStringLiteral("L2_painel.jpg")));
        QCOMPARE(painel.size(), QSize(640, 480));
        // 14% of 480 is 67 rows of red at the foot; the top stays as taken.
        QVERIFY(painel.pixelColor(630, 470).red() > 140);
        QVERIFY(painel.pixelColor(630, 470).green() < 60);
        QVERIFY(painel.pixelColor(630, 400).red() < 100);
    }

    void bannerBands_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("band");
        QTest::newRow("tall") << 1000 << 140;
        QTest::newRow("short") << 300 << 56;
        QTest::newRow("middle") << 500 << 70;
    }
    void bannerBands() {
        QFETCH(int, height);
        QFETCH(int, band);
        QCOMPARE(ItemPedidoImagemCapturaService::alturaFaixaAviso(height), band);
        const QImage out = QImage::fromData(ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(
            test_item_pedido_imagens_detail::jpeg(height + 100, height, QColor(0, 0, 200))));
        QVERIFY(out.pixelColor(out.width() - 4, height - band + 3).red() > 140);
        QVERIFY(out.pixelColor(out.width() - 4, height - band - 4).red() < 80);
    }

    void undecodablePhotosAreKeptAsTheyCame() {
        const QByteArray junk("not a photo at all");
        QCOMPARE(ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(junk), junk);
        QCOMPARE(ItemPedidoImagemCapturaService::aplicarAvisoQuantidadeManual(QByteArray()), QByteArray());
    }

    // Only the platform channel is set: one photo taken, one uploaded, the line discarded.
    void onlyTheConfiguredChannelIsTakenAndSent() {
        serveRecorder(0, 0);
        await(BalancaDvrCanaisPreferences::salvarCanalPlataforma(4));
        m_fx->server.onJson("POST", "/api/itens-pedido/77/imagem", 201, R"({"id":1})");
        await(ItemPedidoImagemCapturaService::capturarParaLinha(QStringLiteral("L3")));
        QCOMPARE(m_snapshots, QStringList{"4"});
        const std::optional<ItemPedidoImagensOffline> entry =
            ItemPedidoImagensPendentes::obter(QStringLiteral("L3"));
        QVERIFY(entry && !entry->caminhoPainel && entry->caminhoPlataforma);
        await(ItemPedidoImagemCapturaService::enviarPendentes(
            *m_fx->dataSource, {test_item_pedido_imagens_detail::item(77, 1)}, {QStringLiteral("L3")}));
        QCOMPARE(test_item_pedido_imagens_detail::uploadsOf(m_fx->server),
                 QStringList{"/api/itens-pedido/77/imagem plataforma_77.jpg plataforma_pesagem"});
        QVERIFY(!ItemPedidoImagensPendentes::obter(QStringLiteral("L3")));
        QVERIFY(!QFile::exists(queueFile(QStringLiteral("L3_plataforma.jpg"))));
    }

    // Items as "id:position" pairs.
    void pairing_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("positions and none")
            << "30:2 20:1 10:0" << QStringList{"L1", "L2", "L3"} << QStringList{"20=L1", "30=L2", "10=L3"};
        QTest::newRow("ties by id") << "7:1 5:1" << QStringList{"A", "B"} << QStringList{"5=A", "7=B"};
        QTest::newRow("more items") << "1:1 2:2 3:3" << QStringList{"A", "B"} << QStringList{"1=A", "2=B"};
        QTest::newRow("more lines") << "1:1 2:2" << QStringList{"A", "B", "C"} << QStringList{"1=A", "2=B"};
        QTest::newRow("negative positions last")
            << "4:-3 9:5" << QStringList{"A", "B"} << QStringList{"9=A", "4=B"};
        QTest::newRow("no items") << "" << QStringList{"A"} << QStringList{};
    }
    void pairing() {
        QFETCH(QString, items);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, pairs);
        QList<InsertedOrderItem> list;
        for (const QString& pair : items.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            list.append(test_item_pedido_imagens_detail::item(pair.section(':', 0, 0).toLongLong(),
                                                              pair.section(':', 1, 1).toLongLong()));
        QStringList got;
        for (const auto& [item, line] : ItemPedidoImagemCapturaService::parear(list, lines))
            got.append(QString::number(item.id) + QLatin1Char('=') + line);
        QCOMPARE(got, pairs);
    }

    // The panel goes through, the platform fails three times (waits of 400 and 800 ms): the
    // line keeps both files, is listed as failed, survives the desk's clean-up and goes on
    // "Tentar de novo".
    void aHalfSentLineIsKeptAndRetried() {
        test::FakeClock clock;
        int platformCalls = 0;
        bool serverBack = false;
        m_fx->server.on("POST", "/api/itens-pedido/9/imagem", [&](const RecordedRequest& r) {
            const bool platform = r.body.contains("plataforma_pesagem");
            if (platform) ++platformCalls;
            if (platform && !serverBack) return FakeResponse::guessed(500, R"({"message":"falhou"})");
            return FakeResponse::json(201, R"({"id":2})");
        });
        await(ItemPedidoImagensPendentes::salvar(QStringLiteral("L4"),
                                                 test_item_pedido_imagens_detail::jpeg(64, 48),
                                                 test_item_pedido_imagens_detail::jpeg(64, 48)));
        const QList<InsertedOrderItem> items{test_item_pedido_imagens_detail::item(9, 1)};
        const QStringList lines{QStringLiteral("L4")};
        auto send = [&]() -> QCoro::Task<bool> {
            co_await ItemPedidoImagemCapturaService::enviarPendentes(*m_fx->dataSource, items, lines);
            co_return true;
        };
        auto run = test::startTask(send());
        // Each wait starts once the refused answer is in (no exchange left open).
        QTRY_COMPARE(platformCalls, 1);
        QTRY_COMPARE(PendingIo::count(), 0);
        QCOMPARE(clock.pendingTimers(), 1);
        clock.advance(399);
        QCOMPARE(platformCalls, 1);
        clock.advance(1);
        QTRY_COMPARE(platformCalls, 2);
        QTRY_COMPARE(PendingIo::count(), 0);
        clock.advance(799);
        QCOMPARE(platformCalls, 2);
        clock.advance(1);
        QTRY_VERIFY(run->done);
        QCOMPARE(platformCalls, 3);
        QVERIFY(QFile::exists(queueFile(QStringLiteral("L4_painel.jpg"))));
        QVERIFY(QFile::exists(queueFile(QStringLiteral("L4_plataforma.jpg"))));
        QCOMPARE(await(ItemPedidoImagemCapturaService::enviosFalhos()),
                 (QList<ItemPedidoEnvioFalho>{{QStringLiteral("L4"), 9}}));

        // A restart: the queue and the failure list come back from disk.
        ItemPedidoImagensPendentes::resetForTests();
        QCOMPARE(await(ItemPedidoImagemCapturaService::enviosFalhos()),
                 (QList<ItemPedidoEnvioFalho>{{QStringLiteral("L4"), 9}}));
        serverBack = true;
        await(ItemPedidoImagemCapturaService::tentarNovamente(*m_fx->dataSource));
        QVERIFY(!ItemPedidoImagensPendentes::obter(QStringLiteral("L4")));
        QVERIFY(await(ItemPedidoImagemCapturaService::enviosFalhos()).isEmpty());
    }

    // Names in the folder decide the lines; the old temporary cache is copied in first.
    void theQueueComesBackFromFileNames() {
        const QByteArray photo = test_item_pedido_imagens_detail::jpeg(32, 24);
        test::writeFile(queueFile(QStringLiteral("L5_painel.jpg")), photo);
        test::writeFile(queueFile(QStringLiteral("L5_plataforma.jpg")), photo);
        test::writeFile(queueFile(QStringLiteral("_painel.jpg")), photo);
        test::writeFile(queueFile(QStringLiteral("notas.txt")), "x");
        QDir().mkpath(queueFile(QStringLiteral("sub_painel.jpg")));
        const QString old = ItemPedidoImagensPendentes::pastaCacheAntiga();
        test::writeFile(old + QStringLiteral("/L6_plataforma.jpg"), photo);
        test::writeFile(old + QStringLiteral("/L5_painel.jpg"), "older copy");
        await(ItemPedidoImagensPendentes::restaurarDoDisco());
        QCOMPARE(ItemPedidoImagensPendentes::linhas(), (QStringList{"L5", "L6"}));
        const std::optional<ItemPedidoImagensOffline> l5 =
            ItemPedidoImagensPendentes::obter(QStringLiteral("L5"));
        QVERIFY(l5 && l5->caminhoPainel && l5->caminhoPlataforma);
        // A file already in the queue is not overwritten by the old cache.
        QCOMPARE(await(ItemPedidoImagensPendentes::lerBytes(l5->caminhoPainel)),
                 std::optional<QByteArray>(photo));
        // Discarding lines outside the desk's.
        await(ItemPedidoImagensPendentes::removerForaDasLinhas({QStringLiteral("L6")}));
        QCOMPARE(ItemPedidoImagensPendentes::linhas(), QStringList{"L6"});
        QVERIFY(!QFile::exists(queueFile(QStringLiteral("L5_painel.jpg"))));
        QVERIFY(!await(ItemPedidoImagensPendentes::lerBytes(queueFile(QStringLiteral("L5_painel.jpg")))));
    }

    // Without a recorder the live view's screenshot is waited for, polled every 400 ms.
    void theLiveViewServesWhenTheRecorderCannot() {
        test::FakeClock clock;
        auto run = test::startTask(ItemPedidoImagemCapturaService::capturarCanalDvr(5));
        QTRY_COMPARE(clock.pendingTimers(), 1);
        clock.advance(400);
        DvrStreamSnapshotRegistry::registrar(5, []() -> QCoro::Task<std::optional<QByteArray>> {
            co_return test_item_pedido_imagens_detail::jpeg(300, 400);
        });
        clock.advance(400);
        QTRY_VERIFY(run->done);
        QVERIFY(run->result && *run->result);
        QCOMPARE(QImage::fromData(**run->result).size(), QSize(400, 300));

        // No view ever serves: none after twenty polls.
        auto none = test::startTask(ItemPedidoImagemCapturaService::capturarCanalDvr(6));
        for (int i = 0; i < 20; ++i) {
            QTRY_COMPARE(clock.pendingTimers(), 1);
            clock.advance(400);
        }
        QTRY_VERIFY(none->done);
        QVERIFY(!*none->result);
        QVERIFY(!await(ItemPedidoImagemCapturaService::capturarCanalDvr(0)));
    }

    // Completing missing photos takes only the channel whose photo is not on disk.
    void completingTakesOnlyWhatIsMissing() {
        serveRecorder();
        useProfile(3, 4);
        await(ItemPedidoImagensPendentes::salvar(
            QStringLiteral("L7"), test_item_pedido_imagens_detail::jpeg(64, 48), std::nullopt));
        await(ItemPedidoImagemCapturaService::garantirCapturasOffline({QStringLiteral("L7")}));
        QCOMPARE(m_snapshots, QStringList{"4"});
        QVERIFY(QFile::exists(queueFile(QStringLiteral("L7_plataforma.jpg"))));
    }
};

VK_TEST_CLASS(ItemPedidoImagensTest)
#include "test_item_pedido_imagens.moc"
