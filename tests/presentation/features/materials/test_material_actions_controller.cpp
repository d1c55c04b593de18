/*
 * Runs the material actions against a fake API server: the menu entries, status change, deletion
 * and picture upload. Each slot starts from the signed-in fixture and routes that init() builds,
 * adjusts the served catalogue, upload answers or scripted prompts, and calls open() when it needs
 * a loaded screen. Results are then read from three places: the state of the materials screen, the
 * texts recorded by the prompts and the requests the server received. Uploads outlive the call
 * that starts them, so picture tests wait for pendingUploads() to reach zero before checking the
 * outcome.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/material_actions_controller.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/multipart_reader.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;

namespace material_actions_test_detail {

// Stands in for the prompts of the materials screen itself. It drops messages, so the texts the
// tests compare come from the action prompts alone.
class SilentScreenPrompts final : public MaterialsScreenPrompts {
  public:
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString, QList<CounterpartyOption>,
                                                              QSet<QString>) override {
        co_return std::nullopt;
    }
    void showMessage(const QString&) override {}
};

// Answers each confirmation in turn (true when the list runs out) and the typed code.
class ScriptedActionPrompts final : public MaterialActionsPrompts {
  public:
    // Consumed from the front: {true, false} accepts the first question and declines the second.
    // An empty list accepts everything.
    QList<bool> confirmations;
    // An empty optional means the user cancelled the code dialog. Unlike confirmations, it is not
    // consumed, so it answers each request until changed.
    std::optional<QString> typedCode;
    QStringList asked;  // titles, in order
    QStringList confirmLabels;
    QStringList messages;

    // The destructive flag is folded into the recorded title as " [perigo]", so one comparison of
    // asked covers wording, order and danger styling together.
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel,
                              bool destructive) override {
        asked << title + (destructive ? QStringLiteral(" [perigo]") : QString());
        confirmLabels << confirmLabel + QStringLiteral(": ") + message;
        co_return confirmations.isEmpty() ? true : confirmations.takeFirst();
    }
    // Records into the same list as confirm(), which lets a test check that the code is requested
    // after the warnings and not before.
    QCoro::Task<std::optional<QString>> askCodeConfirmation(MaterialItem material) override {
        asked << QStringLiteral("código ") + material.code;
        co_return typedCode;
    }
    void showMessage(const QString& text) override { messages << text; }
};

// Every row starts as Ativo with the same sale price and category, the values the status test
// later expects unchanged. Without an image the imageUrl key is left out altogether instead of
// being sent empty.
QJsonObject row(const QString& id, const QString& code, const QString& name, const QString& image = {}) {
    QJsonObject o{{"id", id},     {"code", code},     {"name", name},       {"status", "Ativo"},
                  {"price", 3.5}, {"salePrice", 4.5}, {"category", "Cobre"}};
    if (!image.isEmpty()) o.insert("imageUrl", image);
    return o;
}

// Encodes a real PNG in memory, because the upload path looks at the content:
// pictureRefusalShowsItsReason() shows plain text under a .png name being turned away.
QByteArray pngBytes(const QColor& colour) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

}  // namespace material_actions_test_detail

class MaterialActionsControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<material_actions_test_detail::SilentScreenPrompts> m_screenPrompts;
    std::unique_ptr<material_actions_test_detail::ScriptedActionPrompts> m_prompts;
    std::unique_ptr<MaterialsController> m_screen;
    // Created with m_screen as its last constructor argument and set to null right after m_screen
    // is reset. Do not use it before open() or keep it past cleanup().
    MaterialActionsController* m_actions = nullptr;
    test::FakeFilePicker m_picker;
    // Read anew on each GET, so editing it after open() changes what the next reload returns
    // without touching the list already loaded.
    QJsonArray m_catalogue;
    QList<int> m_imageStatuses;  // answers of the picture upload, in turn (200 when empty)

    test::FakeApiServer& server() { return m_fx->server; }

    // Indexes follow the rows set in init(): 0 Ferro, 1 Latão, 2 Latão amarelo, 3 Cobre. Tests
    // that go on using a material after an action take a copy first, since the action may change
    // or replace the list.
    const MaterialItem& at(int i) const { return m_screen->state().allMaterials.at(i); }

    // Loads the list once, which costs one GET. Tests rely on that baseline: a total of one GET
    // means the action did not reload, two means it reloaded once. Routes and catalogue changes
    // meant for the first load must be in place before this call.
    void open() {
        m_screen = std::make_unique<MaterialsController>(*m_fx->dataSource, *m_screenPrompts,
                                                         MaterialsController::Services{});
        m_actions = new MaterialActionsController(*m_fx->dataSource, *m_screen, *m_prompts, &m_picker,
                                                  m_screen.get());
        test::await(m_screen->load());
    }

  private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row, so scripted
    // answers left over from one case cannot leak into the next.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_screenPrompts = std::make_unique<material_actions_test_detail::SilentScreenPrompts>();
        m_prompts = std::make_unique<material_actions_test_detail::ScriptedActionPrompts>();
        m_picker.answers.clear();
        m_imageStatuses.clear();
        using material_actions_test_detail::row;
        // The two rows with code 07 have no id and differ by name alone, which forces matching
        // beyond the code. Rows 1 and 3 carry ids, and Cobre also has a picture.
        m_catalogue = QJsonArray{row("1", "01", "Ferro"), row("", "07", "Latão"),
                                 row("", "07", "Latão amarelo"), row("3", "03", "Cobre", "/img/cobre.jpg")};
        server().on("GET", "/api/materials", [this](const test::RecordedRequest&) {
            return test::FakeResponse::json(200, QJsonDocument(m_catalogue).toJson(QJsonDocument::Compact));
        });
        server().onJson("PUT", "/api/materials/status", 200, "{}");
        server().on("POST", "/api/materials/image", [this](const test::RecordedRequest&) {
            // Each attempt takes one status, so {503, 503} fails twice and lets the third attempt
            // succeed with the default 200.
            const int status = m_imageStatuses.isEmpty() ? 200 : m_imageStatuses.takeFirst();
            return test::FakeResponse::json(status, "{}");
        });
    }
    // Waits for background uploads first, as they still use the screen, the prompts and the
    // server. A null m_actions covers slots that never called open(). The wait's result is ignored
    // so teardown goes on after a timeout. The screen then goes before the prompts and the data
    // source it was given by reference.
    void cleanup() {
        (void)test::waitFor([this] { return !m_actions || m_actions->pendingUploads() == 0; });
        m_screen.reset();
        m_actions = nullptr;
        m_prompts.reset();
        m_fx.reset();
    }

    // Needs no open(), as entriesFor() is static and depends on the material alone. A picture adds
    // "Ver imagem", taking the menu from seven entries to eight, and the status entry names the
    // state it would switch to, not the current one.
    void menuEntries() {
        MaterialItem active;
        active.code = QStringLiteral("01");
        active.status = QStringLiteral("Ativo");
        QStringList labels;
        for (const MaterialActionEntry& e : MaterialActionsController::entriesFor(active)) labels << e.label;
        QCOMPARE(labels, (QStringList{"Alterar preços", "Alterar preço de venda", "Editar material",
                                      "Alterar imagem", "Excluir", "Marcar como Inativo", "Cancelar"}));
        MaterialItem pictured = active;
        pictured.status = QStringLiteral("Inativo");
        pictured.imageUrl = QStringLiteral("http://127.0.0.1/img/x.jpg");
        labels.clear();
        for (const MaterialActionEntry& e : MaterialActionsController::entriesFor(pictured))
            labels << e.label;
        QCOMPARE(labels,
                 (QStringList{"Alterar preços", "Alterar preço de venda", "Editar material", "Alterar imagem",
                              "Ver imagem", "Excluir", "Marcar como Ativo", "Cancelar"}));
    }

    // Only the same material changes: by id, else by code and name; nothing else of it moves.
    void statusChangeMatchesOneMaterial() {
        open();
        // Accepts the typed-code gate for the rest of this scope. This gate is separate from the
        // scripted prompts, so both must agree before the request is sent.
        test::ScopedConfirmation gate(true);
        const MaterialItem latao = at(1);
        test::await(m_actions->toggleMaterialStatus(latao));
        QCOMPARE(m_prompts->confirmLabels,
                 QStringList{"Confirmar: Deseja alterar o status de Latão para Inativo?"});
        const QJsonObject body =
            QJsonDocument::fromJson(server().requestsTo("PUT", "/api/materials/status").first().body)
                .object();
        QCOMPARE(body.value("status").toString(), QStringLiteral("Inativo"));
        QCOMPARE(body.value("code").toString(), QStringLiteral("07"));
        // Latão has no id, so the field must be missing from the body rather than sent as an empty
        // string.
        QVERIFY(!body.contains("material_id"));
        QCOMPARE(at(1).status, QStringLiteral("Inativo"));
        // Row 2 shares both the code 07 and the missing id with row 1. Matching by code alone
        // would switch it too; the name keeps it apart.
        QCOMPARE(at(2).status, QStringLiteral("Ativo"));
        QCOMPARE(at(1).salePrice, 4.5);
        QCOMPARE(at(1).category, QStringLiteral("Cobre"));
        QCOMPARE(m_prompts->messages.last(), QStringLiteral("Status atualizado para Inativo."));
        // Still the single GET from open(): the new status is applied to the loaded list without a
        // reload.
        QCOMPARE(server().requestsTo("GET", "/api/materials").size(), 1);
    }

    void statusDeclinedOrRefused() {
        open();
        {
            m_prompts->confirmations = {false};
            test::await(m_actions->toggleMaterialStatus(at(0)));
            QVERIFY(server().requestsTo("PUT", "/api/materials/status").isEmpty());
        }
        {
            // Declining the typed-code gate is a failed change.
            test::ScopedConfirmation gate(false);
            // The earlier false was consumed, so the scripted prompt now says yes and the refusal
            // comes from the gate. The single expected message also proves that the plain decline
            // above stayed silent.
            test::await(m_actions->toggleMaterialStatus(at(0)));
            QCOMPARE(gate.context->asked, 1);
            QCOMPARE(m_prompts->messages, QStringList{"Não foi possível atualizar o status."});
            QCOMPARE(at(0).status, QStringLiteral("Ativo"));
        }
    }

    void deleteSteps_data() {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("typed");  // "-" for "Cancelar"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("sent");
        QTest::newRow("first declined") << QList<bool>{false} << "03" << QStringList{} << false;
        QTest::newRow("second declined") << QList<bool>{true, false} << "03" << QStringList{} << false;
        // With no scripted answers both warnings are accepted, so the case reaches the code dialog
        // and stops there without a message.
        QTest::newRow("code cancelled") << QList<bool>{} << "-" << QStringList{} << false;
        // The first character is the letter o, not a zero. Unlike a cancel, a wrong code is
        // reported to the user.
        QTest::newRow("other case") << QList<bool>{} << "o3"
                                    << QStringList{"Código não confere. Remoção cancelada."} << false;
        QTest::newRow("blanks around")
            << QList<bool>{} << "  03 " << QStringList{"Material removido com sucesso."} << true;
    }
    void deleteSteps() {
        QFETCH(QList<bool>, answers);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(bool, sent);
        // Registered here because init() sets up no DELETE route; the path carries the code of
        // Cobre, the material at index 3.
        server().onJson("DELETE", "/api/materials/03", 200, "{}");
        open();
        test::ScopedConfirmation gate(true);
        m_prompts->confirmations = answers;
        // The "-" row leaves typedCode unset, which the prompt returns as a cancel. Other rows are
        // trimmed here, so "  03 " reaches the controller as "03".
        if (typed != QLatin1String("-")) m_prompts->typedCode = typed.trimmed();
        test::await(m_actions->confirmDeleteMaterial(at(3)));
        QCOMPARE(m_prompts->messages, messages);
        QCOMPARE(server().requestsTo("DELETE", "/api/materials/03").size(), sent ? 1 : 0);
        // A successful delete takes the four loaded rows to three; each stopped case must leave
        // all four.
        QCOMPARE(m_screen->state().allMaterials.size(), sent ? 3 : 4);
        if (sent) {
            QCOMPARE(m_prompts->asked,
                     (QStringList{"Aviso 1 de 3 [perigo]", "Aviso 2 de 3 [perigo]", "código 03"}));
            QVERIFY(m_prompts->confirmLabels.first().startsWith(QStringLiteral("Continuar: ")));
            const QJsonObject body =
                QJsonDocument::fromJson(server().requestsTo("DELETE", "/api/materials/03").first().body)
                    .object();
            // The code is repeated in the request body, so the server receives the confirmation
            // along with the path.
            QCOMPARE(body.value("confirmation").toString(), QStringLiteral("03"));
            QVERIFY(!m_screen->state().activePurchasePrices.contains("03"));
        }
    }

    void deleteWithoutCodeIsRefused() {
        open();
        MaterialItem blank = at(0);
        // A code made of blanks counts as no code. The refusal comes before the first warning,
        // hence the empty asked list below.
        blank.code = QStringLiteral("  ");
        test::await(m_actions->confirmDeleteMaterial(blank));
        QCOMPARE(m_prompts->messages, QStringList{"Material sem código não pode ser removido."});
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // Two loaded materials share the code: the list is read again rather than both dropped.
    void deleteOfASharedCodeReloads() {
        server().onJson("DELETE", "/api/materials/07", 200, "{}");
        open();
        test::ScopedConfirmation gate(true);
        m_prompts->typedCode = QStringLiteral("07");
        // Plays the server's side of the delete after the screen has loaded four rows. The reload
        // then returns three, with Latão amarelo moved up to index 1. Dropping every loaded row
        // with code 07 would have left two.
        m_catalogue.removeAt(1);
        test::await(m_actions->confirmDeleteMaterial(at(1)));
        QCOMPARE(server().requestsTo("GET", "/api/materials").size(), 2);
        QCOMPARE(m_screen->state().allMaterials.size(), 3);
        QCOMPARE(at(1).name, QStringLiteral("Latão amarelo"));
    }

    // The card shows the new picture at once; it stays until the list holds the new address.
    void pictureChangeShowsAtOnceThenReloads() {
        open();
        const QByteArray png = material_actions_test_detail::pngBytes(Qt::red);
        m_picker.answers << PickedFile{QStringLiteral("nova.png"), QString(), png};
        const MaterialItem latao = at(1);
        const QString key = MaterialsController::materialImagePreviewKey(latao);
        // Without an id the key falls back to the code; a material with an id gets the "id:3" form
        // used in the retry test.
        QCOMPARE(key, QStringLiteral("code:07"));
        test::await(m_actions->changeMaterialImage(latao));
        // This must be checked before waiting: changeMaterialImage() returns while the upload is
        // still pending, and the thumbnail is removed once the upload and reload are done.
        QVERIFY(m_screen->state().pendingImageBytes.contains(key));
        QCOMPARE(m_prompts->messages.first(),
                 QStringLiteral("Imagem selecionada. Enviando em segundo plano..."));
        QVERIFY(test::waitFor([this] { return m_actions->pendingUploads() == 0; }));
        QVERIFY(!m_screen->state().pendingImageBytes.contains(key));
        const QList<test::ReceivedPart> parts =
            test::multipartParts(server().requestsTo("POST", "/api/materials/image").first());
        QStringList names;
        for (const test::ReceivedPart& p : parts) names << p.name;
        QVERIFY(!names.contains("material_id"));
        QVERIFY(names.contains("file"));
        QCOMPARE(m_prompts->messages.last(), QStringLiteral("Imagem do material atualizada com sucesso."));
        // One GET from open() and one after the upload, which brings in the picture's new address.
        QCOMPARE(server().requestsTo("GET", "/api/materials").size(), 2);
    }

    // A refused upload takes the thumbnail away again; retries follow the schedule on the clock.
    void failedUploadAfterRetries() {
        test::FakeClock clock;
        open();
        // One status for each of the three attempts. A fourth attempt would find the list empty,
        // get 200 and end in success, so the failure message also shows that retrying stops at
        // three.
        m_imageStatuses = {503, 502, 500};
        m_picker.answers << PickedFile{QStringLiteral("x.png"), QString(),
                                       material_actions_test_detail::pngBytes(Qt::blue)};
        const MaterialItem cobre = at(3);
        test::await(m_actions->changeMaterialImage(cobre));
        QVERIFY(m_screen->state().pendingImageBytes.contains(QStringLiteral("id:3")));
        // Passing the clock to waitFor() lets the pauses between attempts elapse on the fake clock
        // instead of in real time.
        QVERIFY(test::waitFor([this] { return m_actions->pendingUploads() == 0; }, &clock));
        QCOMPARE(server().requestsTo("POST", "/api/materials/image").size(), 3);
        QVERIFY(!m_screen->state().pendingImageBytes.contains(QStringLiteral("id:3")));
        QCOMPARE(m_prompts->messages.last(),
                 QStringLiteral("Não foi possível atualizar a imagem do material."));
        // A failed upload changed nothing on the server, so no reload follows.
        QCOMPARE(server().requestsTo("GET", "/api/materials").size(), 1);
    }

    void slowUploadReportsItsTime() {
        // 2340 ms is shown as 2,3s, with one decimal and a decimal comma, while 800 ms is short
        // enough for the text without a time.
        QCOMPARE(MaterialActionsController::uploadSuccessMessage(2340),
                 QStringLiteral("Imagem atualizada com sucesso (2,3s)."));
        QCOMPARE(MaterialActionsController::uploadSuccessMessage(800),
                 QStringLiteral("Imagem do material atualizada com sucesso."));
        test::FakeClock clock;
        open();
        // Two server errors: 350 ms and 700 ms of waiting on the clock before the third attempt.
        m_imageStatuses = {503, 503};
        m_picker.answers << PickedFile{QStringLiteral("x.png"), QString(),
                                       material_actions_test_detail::pngBytes(Qt::blue)};
        test::await(m_actions->changeMaterialImage(at(3)));
        QVERIFY(test::waitFor([this] { return m_actions->pendingUploads() == 0; }, &clock));
        QCOMPARE(server().requestsTo("POST", "/api/materials/image").size(), 3);
        // The waits alone add up to 1050 ms, but the requests may add to that, so only the start
        // and end of the text are checked, not the figure. On failure every recorded message is
        // printed.
        QString timed;
        for (const QString& m : m_prompts->messages)
            if (m.startsWith(QStringLiteral("Imagem atualizada com sucesso ("))) timed = m;
        QVERIFY2(timed.endsWith(QStringLiteral("s).")), qPrintable(m_prompts->messages.join('|')));
    }

    // A newer picture chosen while the first is sent keeps its thumbnail when the first ends.
    void newerPictureKeepsItsThumbnail() {
        // Calls the screen directly, without an upload. Clearing needs both the key and equal
        // bytes: "antiga" leaves "nova" in place, and a second call with "nova" removes it.
        open();
        m_screen->setPendingImage(QStringLiteral("id:3"), QByteArray("nova"));
        m_screen->clearPendingImageIfSame(QStringLiteral("id:3"), QByteArray("antiga"));
        QCOMPARE(m_screen->state().pendingImageBytes.value(QStringLiteral("id:3")), QByteArray("nova"));
        m_screen->clearPendingImageIfSame(QStringLiteral("id:3"), QByteArray("nova"));
        QVERIFY(m_screen->state().pendingImageBytes.isEmpty());
    }

    void pictureRefusalShowsItsReason() {
        open();
        // The name ends in .png but the bytes are plain text, so the refusal rests on the content.
        // It comes before any thumbnail is set or request is sent.
        m_picker.answers << PickedFile{QStringLiteral("t.png"), QString(), QByteArray("texto")};
        test::await(m_actions->changeMaterialImage(at(0)));
        QCOMPARE(m_prompts->messages, QStringList{"Formato de imagem não suportado. Use JPG, PNG ou WEBP."});
        QVERIFY(m_screen->state().pendingImageBytes.isEmpty());
        QVERIFY(server().requestsTo("POST", "/api/materials/image").isEmpty());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// so its generated code has to be compiled here.
VK_TEST_CLASS(MaterialActionsControllerTest)
#include "test_material_actions_controller.moc"
