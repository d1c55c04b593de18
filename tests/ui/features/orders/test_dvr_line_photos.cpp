/*
 * Follows the photos of a weighed purchase line from the recorder, through the store of pending
 * photos, to the upload and the galleries, and also drives the recorder form and the profile
 * picker. Two fake servers take part: the fixture's one plays the API and m_dvr plays the
 * recorder. Pending photos are keyed by line id until the order is stored, and from then on the
 * server knows them by item id. The preferences, pending photos and session choices are reached
 * through static calls, so they are reset around each test. Functions that show a dialog are
 * coroutines, started and left running while the test works the dialog.
 */
#include "core/json/json_object.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/dvr_config.h"
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/features/orders/widgets/pedido_imagens_remotas.h"
#include "presentation/features/pesagem/controller/dvr_cadastro_controller.h"
#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"
#include "presentation/features/sales/controller/dvr_sales_line_photos.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"
#include "presentation/features/sales/widgets/fotos_aguardando_envio_bar.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/multipart_reader.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_dvr_line_photos_detail {

// Encodes a real image instead of returning arbitrary bytes, because the galleries decode what
// they load. The buffer has to be open before the writer uses it.
QByteArray jpeg(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 60));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return out;
}

// Looks once and returns the first visible dialog of type T, or null. It does not wait, so callers
// poll it, and an older dialog of the same type must be gone before a new one is looked for.
template <class T>
T* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Keeps the slide order, so a single comparison checks both the wording and the sequence.
QStringList captionsOf(const GaleriaItemPedidoDialog* gallery) {
    QStringList captions;
    for (const ItemPedidoImagemSlide& slide : gallery->slides()) captions.append(slide.rotulo);
    return captions;
}

}  // namespace test_dvr_line_photos_detail

class DvrLinePhotosTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Created by serveRecorder(), so it stays null in tests that need no recorder.
    std::unique_ptr<FakeApiServer> m_dvr;
    std::unique_ptr<QWidget> m_host;
    // Coroutines started without being awaited, since awaiting one would keep the test from
    // operating the dialog it shows. cleanup() closes the dialogs before dropping them.
    std::vector<QCoro::Task<void>> m_running;

    // Prepares what a capture needs: a recorder that answers, its registration with the password,
    // and a scale profile naming two channels. It must run before a line is added.
    void serveRecorder() {
        m_dvr = std::make_unique<FakeApiServer>();
        m_dvr->on("GET", "/cgi-bin/snapshot.cgi", [](const RecordedRequest& r) {
            // Other credentials get a 401 and no picture, so an arriving photo proves that the
            // stored password was sent. The configuration below sets no user name, which leaves
            // that part to the default in DvrConfig.
            if (r.header("authorization") != "Basic " + QByteArray("admin:segredo").toBase64())
                return FakeResponse::guessed(401, "no");
            return FakeResponse{200, test_dvr_line_photos_detail::jpeg(640, 480), "image/jpeg"};
        });
        DvrConfig dvr;
        dvr.id = QStringLiteral("dvr-1");
        dvr.nome = QStringLiteral("Portaria");
        // The port travels inside the address field, as host:port, because the fake recorder
        // listens on a port of its own.
        dvr.ip = QStringLiteral("127.0.0.1:") + QString::number(m_dvr->port());
        await(DvrPreferences::upsert(dvr, QStringLiteral("segredo")));
        await(PreferenceStore::setString(BalancaDvrPerfisPreferences::kPerfis,
                                         QStringLiteral("[{\"id\":\"p\",\"nome\":\"Balanca 1\",\"canal1\":3,"
                                                        "\"canal2\":4}]")));
        // The profile above was written straight into the preference store, so the profile
        // preferences are reset to take it from there.
        BalancaDvrPerfisPreferences::resetForTests();
    }
    // Goes round five times because rejecting one dialog can leave another visible; a single pass
    // over the list would miss one that appeared meanwhile.
    void closeDialogs() {
        for (int round = 0; round < 5; ++round)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        QTest::qWait(200);  // the rejected dialogs finish closing
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // These stores belong to the process, not to the fixture: lines, profiles or snapshots
        // left by an earlier test would otherwise show up in this one.
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        ItemPedidoImagensPendentes::resetForTests();
        ItemPedidoImagemCapturaService::resetForTests();
        DvrStreamSnapshotRegistry::resetForTests();
        // Stands for the application window: galleries and forms open over it, and the snack bars
        // are looked up on it. It is shown because tests need a real window on screen.
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // The order matters. Dialogs close first so that their coroutines can end, then widgets go,
    // then file and preference writes are waited for. The resets come after those writes, since a
    // late write could bring back what a reset has cleared. The API server goes last.
    void cleanup() {
        closeDialogs();
        m_running.clear();
        // Runs pending deleteLater() calls while the host, the recorder and the API server still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host.reset();
        QTRY_COMPARE(PendingIo::count(), 0);
        PreferenceStore::waitForPendingWrites();
        BalancaDvrPerfisPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        ItemPedidoImagensPendentes::resetForTests();
        m_dvr.reset();
        SalesMobileSpecialPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        m_fx.reset();
    }

    // A purchase line taken at the scale gets its two photos from the recorder, kept under the
    // line id; once the purchase is stored they go up as the item's photos, the queue empties,
    // and the order's gallery lists them.
    void aScaleLineIsPhotographedUploadedAndShown() {
        namespace d = test_dvr_line_photos_detail;
        serveRecorder();
        // addPurchaseLine() takes no argument saying where the weight came from, so the input mode
        // is set before the line is added.
        await(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
        m_fx->server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":42})");
        m_fx->server.onJson("GET", "/api/materials", 200,
                            R"([{"id":10,"code":"COB","name":"Cobre","price":30,"status":"ativo"}])");
        m_fx->server.onJson("GET", "/api/price-tables", 200, R"({"tables":[]})");
        m_fx->server.onJson("GET", "/api/price-tables/assignments", 200, R"({"assignments":[]})");
        m_fx->server.onJson("GET", "/api/clients", 200, R"([{"id":"7","nome":"Joao"}])");
        m_fx->server.onJson("GET", "/api/clients/7", 200, R"({"id":7,"nome":"Joao","pagamento_id":3})");
        // The reply ties the first line of the order to item 91. The upload address below uses
        // this id, so photos sent under another one would not reach the handler.
        m_fx->server.onJson("POST", "/api/orders", 201,
                            R"({"orderNumber":700,"insertedItems":[{"id":91,"ordem_item":1}]})");
        QStringList uploads;
        // Records the file name of the part called "file". The reply's id follows the count: 1 for
        // the first photo and 2 for the second.
        m_fx->server.on("POST", "/api/itens-pedido/91/imagem", [&](const RecordedRequest& r) {
            for (const test::ReceivedPart& part : test::multipartParts(r))
                if (part.name == QLatin1String("file")) uploads.append(part.fileName);
            return FakeResponse::json(201,
                                      QByteArray(R"({"id":)") + QByteArray::number(uploads.size()) + "}");
        });
        auto controller =
            std::make_unique<SalesController>(*m_fx->dataSource, std::make_shared<DvrSalesLinePhotos>());
        // The controller's own background steps end before it goes, whatever the outcome.
        const std::shared_ptr<void> settle(nullptr, [&controller](void*) {
            // A shared_ptr runs its deleter even for a null pointer, so this works as a scope
            // guard. It is declared after the controller and the upload list, and so runs before
            // either is destroyed, also when a check ends the test early. The null test covers a
            // controller already released by the test.
            if (controller) (void)test::waitFor([&] { return controller->pendingTasks() == 0; });
        });
        await(controller->loadInitialData());
        controller->selectSupplier(QStringLiteral("Joao"));
        controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        // Copied out now because the photos are looked up by this id even after the order has been
        // stored.
        const QString lineId = controller->state().purchases.first().id;
        QVERIFY(test::waitFor([&] { return ItemPedidoImagensPendentes::temImagens(lineId); }));
        // The line lists redraw their photo marker.
        QVERIFY(test::waitFor([&] { return controller->state().offlineImagensTick > 0; }));
        // A copy of the record. Its paths are still needed further down to check that the files
        // went away once the store no longer has an entry.
        const std::optional<ItemPedidoImagensOffline> entry = ItemPedidoImagensPendentes::obter(lineId);
        // The line id is part of the file name, as in "<line id>_painel.jpg", which keeps the
        // photos of different lines apart.
        QVERIFY(entry->caminhoPainel->endsWith(lineId + QStringLiteral("_painel.jpg")));
        QVERIFY(QFile::exists(*entry->caminhoPlataforma));

        // The pending photos before the order is saved.
        m_running.push_back(mostrarImagensOfflineItemPedido(m_host.get(), lineId, QStringLiteral("Cobre")));
        GaleriaItemPedidoDialog* pending = nullptr;
        QVERIFY(
            test::waitFor([&] { return (pending = d::openDialog<GaleriaItemPedidoDialog>()) != nullptr; }));
        QCOMPARE(pending->windowTitle(), QStringLiteral("Fotos - Cobre"));
        QCOMPARE(d::captionsOf(pending), (QStringList{"Painel da balanca", "Plataforma de pesagem"}));
        QVERIFY(test::waitFor([&] { return !pending->isSlideLoading(); }));
        // A non-null image shows that the saved file decodes, not merely that it exists.
        QVERIFY(!pending->currentImage().isNull());
        test::grabToPng(pending, QStringLiteral("dvr_pending_gallery"));
        pending->reject();

        FinalizePurchaseInput input;
        input.pagamentoId = 3;
        // A fixed moment, so the posted order does not depend on when the test runs.
        input.timestamp = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        const OrderSubmissionResult stored = await(controller->finalizePurchase(input));
        QCOMPARE(stored.orderNumber, 700);
        // finalizePurchase() can return before the photos have gone up, so both signs are waited
        // for: two received files and no entry left for the line.
        QVERIFY(
            test::waitFor([&] { return uploads.size() == 2 && !ItemPedidoImagensPendentes::obter(lineId); }));
        // Uploads are named after the item id from the server, not after the local line id, and
        // the panel goes before the platform.
        QCOMPARE(uploads, (QStringList{"painel_91.jpg", "plataforma_91.jpg"}));
        // Waited for separately, because the file may disappear a little later than the entry.
        QVERIFY(test::waitFor([&] { return !QFile::exists(*entry->caminhoPainel); }));
        QVERIFY(ItemPedidoImagensPendentes::linhas().isEmpty());
        QVERIFY(test::waitFor([&] { return controller->pendingTasks() == 0; }));
        // Released before the order's gallery opens, which shows that the gallery needs just the
        // data source. The guard above then finds null and does nothing.
        controller.reset();

        // The order details: the item carries no records, so they are read by its id.
        m_fx->server.onJson("GET", "/api/orders/700/details", 200, R"([{"item_id":91,"material":"Cobre"}])");
        // The platform comes first here although the panel has the lower id. The gallery must keep
        // this sequence, unlike the records embedded in the order details.
        m_fx->server.onJson("GET", "/api/itens-pedido/91/imagens", 200,
                            R"({"imagens":[{"id":2,"tipo":"plataforma_pesagem","content_url":"/api/x/2"},)"
                            R"({"id":1,"tipo":"painel_balanca","content_url":"/api/x/1"}]})");
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral(" 700 ")));
        GaleriaItemPedidoDialog* gallery = nullptr;
        const bool opened =
            test::waitFor([&] { return (gallery = d::openDialog<GaleriaItemPedidoDialog>()) != nullptr; });
        QVERIFY(opened);
        // The number was passed as " 700 ": the spaces are dropped from both the title and the
        // requested address, or the details handler would not have matched.
        QCOMPARE(gallery->windowTitle(), QStringLiteral("Fotos - Pedido 700"));
        // In the server's order, each with the material.
        QCOMPARE(d::captionsOf(gallery), (QStringList{QStringLiteral("Plataforma de pesagem \u2022 Cobre"),
                                                      QStringLiteral("Painel da balanca \u2022 Cobre")}));
    }

    // Photos the server refused stay on this computer with their count on screen, go with
    // "Tentar de novo", and go on their own at the desk's next start.
    void refusedPhotosWaitOnScreenUntilTheServerHasThem_data() {
        // The column chooses how the photos get their second chance: a click on the bar, or a new
        // controller standing for a restart.
        QTest::addColumn<bool>("byTheButton");
        QTest::newRow("Tentar de novo") << true;
        QTest::newRow("the next start") << false;
    }
    void refusedPhotosWaitOnScreenUntilTheServerHasThem() {
        QFETCH(bool, byTheButton);
        serveRecorder();
        await(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
        m_fx->server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":42})");
        m_fx->server.onJson("GET", "/api/materials", 200,
                            R"([{"id":10,"code":"COB","name":"Cobre","price":30,"status":"ativo"}])");
        m_fx->server.onJson("GET", "/api/price-tables", 200, R"({"tables":[]})");
        m_fx->server.onJson("GET", "/api/price-tables/assignments", 200, R"({"assignments":[]})");
        m_fx->server.onJson("GET", "/api/clients", 200, R"([{"id":"7","nome":"Joao"}])");
        m_fx->server.onJson("GET", "/api/clients/7", 200, R"({"id":7,"nome":"Joao","pagamento_id":3})");
        m_fx->server.onJson("POST", "/api/orders", 201,
                            R"({"orderNumber":700,"insertedItems":[{"id":91,"ordem_item":1}]})");
        // Switches the upload handler from refusing to accepting. The handler holds it by
        // reference, so changing it later takes effect without registering a new handler. A
        // refused request returns before its file name is recorded.
        bool serverBack = false;
        QStringList uploads;
        m_fx->server.on("POST", "/api/itens-pedido/91/imagem", [&](const RecordedRequest& r) {
            if (!serverBack) return FakeResponse::guessed(503, R"({"message":"fora do ar"})");
            for (const test::ReceivedPart& part : test::multipartParts(r))
                if (part.name == QLatin1String("file")) uploads.append(part.fileName);
            return FakeResponse::json(201, R"({"id":1})");
        });
        auto controller =
            std::make_unique<SalesController>(*m_fx->dataSource, std::make_shared<DvrSalesLinePhotos>());
        const std::shared_ptr<void> settle(nullptr, [&controller](void*) {
            if (controller) (void)test::waitFor([&] { return controller->pendingTasks() == 0; });
        });
        await(controller->loadInitialData());
        controller->selectSupplier(QStringLiteral("Joao"));
        controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 2, 30);
        const QString lineId = controller->state().purchases.first().id;
        // The order is finalized after the photos exist; with none pending there would be nothing
        // for the server to refuse.
        QVERIFY(test::waitFor([&] { return ItemPedidoImagensPendentes::temImagens(lineId); }));
        // The host owns the bar. There is no layout, so the size is given by hand. With no photo
        // waiting the bar must be hidden; isVisibleTo() asks about the bar's own state relative to
        // the host.
        auto* bar = new FotosAguardandoEnvioBar(*controller, m_host.get());
        bar->resize(900, bar->sizeHint().height());
        QVERIFY(!bar->isVisibleTo(m_host.get()));

        FinalizePurchaseInput input;
        input.pagamentoId = 3;
        input.timestamp = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        QCOMPARE(await(controller->finalizePurchase(input)).orderNumber, 700);
        QVERIFY(test::waitFor([&] { return controller->fotosAguardandoEnvio() == 2; }));
        // The refused attempts have to be over before the server comes back. Otherwise a late
        // first attempt could succeed and the test would pass without a retry.
        QVERIFY(test::waitFor([&] { return controller->pendingTasks() == 0; }));
        QVERIFY(bar->isVisibleTo(m_host.get()));
        QCOMPARE(bar->texto()->text(), QStringLiteral("2 fotos de itens aguardando envio ao servidor."));
        QCOMPARE(bar->tentarDeNovo()->text(), QStringLiteral("Tentar de novo"));
        test::grabToPng(bar, QStringLiteral("fotos_aguardando_envio"));
        // The desk's drafts no longer hold the line: the photos still stay.
        QVERIFY(ItemPedidoImagensPendentes::temImagens(lineId));
        // The refusals left no file name behind, so the two uploads checked below come from the
        // retry.
        QVERIFY(uploads.isEmpty());

        serverBack = true;
        if (byTheButton) {
            QTest::mouseClick(bar->tentarDeNovo(), Qt::LeftButton);
        } else {
            // The bar refers to the controller and is deleted before it. The pointer is cleared
            // because the last check of the test looks at it.
            delete bar;
            bar = nullptr;
            QVERIFY(test::waitFor([&] { return controller->pendingTasks() == 0; }));
            controller.reset();
            // Comes between the old controller and the new one, as in a restart: the new
            // controller has to find the waiting photos by itself during loadInitialData(), with
            // no line added again.
            ItemPedidoImagensPendentes::resetForTests();
            controller =
                std::make_unique<SalesController>(*m_fx->dataSource, std::make_shared<DvrSalesLinePhotos>());
            await(controller->loadInitialData());
        }
        QVERIFY(test::waitFor([&] { return uploads.size() == 2; }));
        // Exactly two names, so neither photo was sent twice and none was lost on the way.
        QCOMPARE(uploads, (QStringList{"painel_91.jpg", "plataforma_91.jpg"}));
        QVERIFY(test::waitFor([&] { return controller->fotosAguardandoEnvio() == 0; }));
        QVERIFY(test::waitFor([&] { return !ItemPedidoImagensPendentes::obter(lineId); }));
        // The record of failed sends must be empty as well; an entry left there would outlive the
        // photos it speaks of.
        QVERIFY(await(ItemPedidoImagemCapturaService::enviosFalhos()).isEmpty());
        if (bar) QVERIFY(!bar->isVisibleTo(m_host.get()));
    }

    // Three reasons for not opening a gallery get three different messages: no order number, an
    // order without photos, and items that could not be read.
    void orderGalleryMessages() {
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("  ")));
        QVERIFY(test::waitFor([&] { return SnackBar::current(m_host.get()) != nullptr; }));
        QCOMPARE(SnackBar::current(m_host.get())->text(),
                 QStringLiteral("Pedido sem número para buscar imagens."));
        // A number made of spaces is refused before the server is asked.
        QVERIFY(m_fx->server.requests.isEmpty());
        // The item has neither an id nor embedded images, so there is nothing to show and no id to
        // ask for photos with.
        m_fx->server.onJson("GET", "/api/orders/5/details", 200, R"([{"material":"Ferro"}])");
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("5")));
        // The previous message may still be on screen, so the wait compares the text and not
        // merely the presence of a snack bar.
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(m_host.get()) &&
                   SnackBar::current(m_host.get())->text() ==
                       QStringLiteral("Nenhuma foto de painel ou plataforma encontrada neste pedido.");
        }));
        // Items the server could not give are no order without photos.
        m_fx->server.onJson("GET", "/api/orders/6/details", 500, "{}");
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("6")));
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(m_host.get()) &&
                   SnackBar::current(m_host.get())->text() ==
                       QStringLiteral("Não foi possível carregar os itens do pedido. Tente novamente.");
        }));
    }

    // Embedded records are ordered panel first, then by id; the material follows " • ".
    void embeddedRecordsAreOrderedAndCaptioned() {
        namespace d = test_dvr_line_photos_detail;
        // Mixes the forms a record can take: a type in capitals, an address under contentUrl, a
        // file path under caminho_arquivo, and an unknown type with spaces around it and no
        // address.
        m_fx->server.onJson("GET", "/api/orders/8/details", 200,
                            R"([{"id":4,"nome_material":"Latão","imagens":[)"
                            R"({"id":9,"tipo":"PLATAFORMA_PESAGEM","contentUrl":"/api/x/9"},)"
                            R"({"id":12,"tipo":"painel_balanca","caminho_arquivo":"a/12.jpg"},)"
                            R"({"id":3,"tipo":" outro "}]}])");
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("8")));
        GaleriaItemPedidoDialog* gallery = nullptr;
        QVERIFY(
            test::waitFor([&] { return (gallery = d::openDialog<GaleriaItemPedidoDialog>()) != nullptr; }));
        // The ids arrive as 9, 12, 3 and are shown as 12, 9, 3: the kind decides before the id,
        // with panel, then platform, then other kinds. An unknown kind is captioned with its own
        // trimmed text.
        QCOMPARE(d::captionsOf(gallery), (QStringList{QStringLiteral("Painel da balanca \u2022 Latão"),
                                                      QStringLiteral("Plataforma de pesagem \u2022 Latão"),
                                                      QStringLiteral("outro \u2022 Latão")}));
        // This record has no content URL, so its file path is kept as the place to load the photo
        // from.
        QCOMPARE(gallery->slides().at(0).caminhoArquivo, QStringLiteral("a/12.jpg"));
        // The third has no address: its message instead of a photo.
        test::click(gallery->proximaButton());
        // The gallery opens on the first slide, so two steps reach the third.
        test::click(gallery->proximaButton());
        QVERIFY(test::waitFor([&] { return !gallery->isSlideLoading(); }));
        QCOMPARE(gallery->slideError(), QStringLiteral("URL da imagem ausente."));
    }

    // Takes the pending gallery through an unknown line, a line with one photo, and a line with
    // two photos where one file is gone.
    void pendingGalleryOfALine() {
        namespace d = test_dvr_line_photos_detail;
        m_running.push_back(mostrarImagensOfflineItemPedido(m_host.get(), QStringLiteral("nada"), QString()));
        QVERIFY(test::waitFor([&] { return SnackBar::current(m_host.get()) != nullptr; }));
        QCOMPARE(SnackBar::current(m_host.get())->text(),
                 QStringLiteral("Nenhuma foto offline para este item."));

        // The second argument is the panel photo and the third the platform photo. Leaving the
        // panel out must give one slide, not an empty one beside it.
        await(ItemPedidoImagensPendentes::salvar(QStringLiteral("L1"), std::nullopt, d::jpeg(64, 48)));
        m_running.push_back(
            mostrarImagensOfflineItemPedido(m_host.get(), QStringLiteral("L1"), QStringLiteral(" ")));
        GaleriaItemPedidoDialog* gallery = nullptr;
        QVERIFY(
            test::waitFor([&] { return (gallery = d::openDialog<GaleriaItemPedidoDialog>()) != nullptr; }));
        // The material name was a single space, which counts as no name, so the general title is
        // used.
        QCOMPARE(gallery->windowTitle(), QStringLiteral("Fotos da pesagem"));
        QCOMPARE(d::captionsOf(gallery), QStringList{"Plataforma de pesagem"});
        gallery->reject();
        // The next lookup returns the first visible gallery, so this one has to be gone or it
        // would be taken for the new one.
        QVERIFY(test::waitFor([&] { return d::openDialog<GaleriaItemPedidoDialog>() == nullptr; }));

        // Two photos on disk, then one vanishes: its slide stays and says so.
        await(ItemPedidoImagensPendentes::salvar(QStringLiteral("L1"), d::jpeg(64, 48), std::nullopt));
        // Saving the panel alone keeps the platform photo stored earlier, so the line now has
        // both. The file is then removed without telling the store, whose entry still points to
        // it.
        QFile::remove(*ItemPedidoImagensPendentes::obter(QStringLiteral("L1"))->caminhoPainel);
        m_running.push_back(
            mostrarImagensOfflineItemPedido(m_host.get(), QStringLiteral("L1"), QStringLiteral("Cobre")));
        QVERIFY(
            test::waitFor([&] { return (gallery = d::openDialog<GaleriaItemPedidoDialog>()) != nullptr; }));
        QCOMPARE(gallery->slides().size(), 2);
        QVERIFY(test::waitFor([&] { return !gallery->isSlideLoading(); }));
        // The panel comes first, so the slide shown on opening is the one whose file was removed.
        QCOMPARE(gallery->slideError(), QStringLiteral("Arquivo nao encontrado."));
    }

    // The registration form: its starting values, the refusals, and a save that keeps the
    // password as typed and makes the recorder active.
    void registeringARecorder() {
        // Stored with spaces around it; the form must show the address without them.
        await(DvrPreferences::salvarUltimoIp(QStringLiteral(" 10.1.1.5 ")));
        // Started rather than awaited: the coroutine ends when the form is answered, and the test
        // has to answer it. The returned object tells when it is done and holds the result.
        auto running = test::startTask(mostrarDialogoCadastroDvr(m_host.get()));
        DialogoCadastroDvr* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = test_dvr_line_photos_detail::openDialog<DialogoCadastroDvr>()) != nullptr;
        }));
        // The stored address can arrive after the form is already visible, so it is waited for
        // before the plain checks below.
        QVERIFY(test::waitFor([&] { return dialog->ipField()->text() == QStringLiteral("10.1.1.5"); }));
        QCOMPARE(dialog->nomeField()->text(), QStringLiteral("DVR Intelbras"));
        QCOMPARE(dialog->usuarioField()->text(), QStringLiteral("admin"));
        // The item data is the channel number itself, counted from 1, while the index in the list
        // starts at 0.
        QCOMPARE(dialog->canalTaraChoice()->currentData().toInt(), 1);
        QCOMPARE(dialog->canalBrutoChoice()->currentData().toInt(), 2);
        QCOMPARE(dialog->canalBrutoChoice()->count(), 16);
        QVERIFY(!dialog->streamLeveSwitch()->isChecked());
        test::grabToPng(dialog, QStringLiteral("dvr_cadastro"));

        // A name made of spaces counts as missing. The name is mended before the password is
        // tried, so the second refusal can come from the password alone.
        test::replaceText(dialog->nomeField(), QStringLiteral("   "));
        test::click(dialog->salvarButton());
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(dialog) &&
                   SnackBar::current(dialog)->text() == QStringLiteral("Preencha nome, IP e usuário do DVR.");
        }));
        test::replaceText(dialog->nomeField(), QStringLiteral(" Portaria "));
        test::replaceText(dialog->senhaField(), QStringLiteral("   "));
        test::click(dialog->salvarButton());
        QVERIFY(test::waitFor([&] {
            return SnackBar::current(dialog) && SnackBar::current(dialog)->text() ==
                                                    QStringLiteral("Informe a senha do DVR para conectar.");
        }));
        // The password is more than spaces this time, and the spaces at its ends belong to it.
        // They must survive the save, whereas those around the name are removed.
        test::replaceText(dialog->senhaField(), QStringLiteral(" s3nh@ "));
        // Index 4 stands for channel 5, which is the value checked in the saved recorder.
        dialog->canalBrutoChoice()->setCurrentIndex(4);
        dialog->streamLeveSwitch()->setFocus();
        test::pressKey(dialog->streamLeveSwitch(), Qt::Key_Space);
        test::click(dialog->salvarButton());
        QVERIFY(test::waitFor([&] { return running->done; }));
        // Two levels of optional: the outer one says that the coroutine delivered a result, the
        // inner one says whether the form was saved or cancelled.
        QVERIFY(running->result && *running->result);
        const DvrCadastroResultado saved = **running->result;
        QCOMPARE(saved.senha, QStringLiteral(" s3nh@ "));
        QCOMPARE(saved.dvr.nome, QStringLiteral("Portaria"));
        QCOMPARE(saved.dvr.canalBruto, 5);
        QVERIFY(saved.dvr.streamLeve);
        // Read back from the preferences, to show that the save reached them and made this
        // recorder the active one. The password is fetched separately by the recorder's id.
        QCOMPARE(await(DvrPreferences::carregarAtivo()), std::optional<DvrConfig>(saved.dvr));
        QCOMPARE(await(DvrPreferences::carregarSenha(saved.dvr.id)), QStringLiteral(" s3nh@ "));

        // Opened again, the form holds the active recorder and its password; a cancel answers none.
        auto again = test::startTask(mostrarDialogoCadastroDvr(m_host.get()));
        QVERIFY(test::waitFor([&] {
            dialog = test_dvr_line_photos_detail::openDialog<DialogoCadastroDvr>();
            // The dialog is looked up anew on each pass and accepted once its password field is
            // filled, since the stored values can arrive after the form appears.
            return dialog && dialog->senhaField()->text() == QStringLiteral(" s3nh@ ");
        }));
        // The form is tied to the recorder already saved, rather than starting a new one.
        QCOMPARE(dialog->controller().state().editandoId, std::optional<QString>(saved.dvr.id));
        test::click(dialog->cancelarButton());
        QVERIFY(test::waitFor([&] { return again->done; }));
        // The coroutine is done, so the outer optional is set; the empty inner one is the answer
        // to a cancel.
        QVERIFY(!*again->result);
    }

    // Covers the three ways the picker can end: a chosen row, a cancel, and a list with nothing to
    // choose from.
    void pickingTheOperationProfile() {
        const QList<BalancaDvrPerfil> perfis{{QStringLiteral("a"), QStringLiteral("Balança 1"), 3, 4},
                                             {QStringLiteral("b"), QStringLiteral("Pátio"), 7, 8}};
        // Chosen before the picker opens, which is why its first row is expected to be checked.
        BalancaDvrOperacaoSessao::selecionarPerfil(QStringLiteral("a"));
        auto running = test::startTask(mostrarBalancaDvrPerfilPicker(m_host.get(), perfis));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test_dvr_line_photos_detail::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Perfil DVR da operacao (F2)"));
        // Rows are found by object name, so that "Cancelar", a button too, is not counted among
        // them.
        const QList<QPushButton*> rows = dialog->findChildren<QPushButton*>(QStringLiteral("perfilDvrRow"));
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(0)->isChecked());
        QCOMPARE(rows.at(1)->text(), QStringLiteral("Pátio\nCanal 7 \u00b7 Canal 8"));
        test::grabToPng(dialog, QStringLiteral("dvr_perfil_picker"));
        test::click(rows.at(1));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // The picker hands back the whole profile; row index 1 is the one with id "b".
        QCOMPARE(running->result->value().id, QStringLiteral("b"));

        auto cancelled = test::startTask(mostrarBalancaDvrPerfilPicker(m_host.get(), perfis));
        QVERIFY(test::waitFor(
            [&] { return (dialog = test_dvr_line_photos_detail::openDialog<VarkenDialog>()) != nullptr; }));
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return cancelled->done; }));
        QVERIFY(!*cancelled->result);
        // With no profiles the answer is empty straight away. Awaiting it directly is possible for
        // that reason: a dialog would wait for a click that nobody makes here.
        QVERIFY(!test::await(mostrarBalancaDvrPerfilPicker(m_host.get(), {})));
    }
};

VK_TEST_CLASS(DvrLinePhotosTest)
#include "test_dvr_line_photos.moc"
