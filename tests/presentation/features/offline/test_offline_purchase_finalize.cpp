/*
 * Follows an offline purchase from its lines to the stored order, the receipt and the upload to
 * the server. The payload builder and receipt codes are tested as plain functions, the section
 * controller through a fixture whose hooks answer its questions, and the real finalize dialog
 * through hooks that click its buttons. In the controller tests build() loads the state, lines are
 * added and finalize() runs. Orders, drafts and the local number sequence live in a temporary
 * database, which the tests read to check what was kept.
 */
#include "core/config/local_app_config_store.h"
#include "core/crypto/crypto.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/controller/offline_purchase_form_handle.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "presentation/features/offline/services/offline_cupom_compra.h"
#include "presentation/features/offline/utils/offline_purchase_payload.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/escpos_reader.h"
#include "support/printer_sink.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <zlib.h>
#include <memory>

using namespace vk;
using vk::test::await;

namespace offline_purchase_finalize_test {

// Used both to protect the receipt link and, later, to open it again with openLink.
const QString kFinalizePassword = QStringLiteral("segredo1");

// The code is taken from the name and the sale price sits 1 above the purchase price, so a swap of
// the two prices would show.
OfflineMaterialRow material(qint64 id, const QString& name, double price) {
    OfflineMaterialRow m;
    m.materialId = id;
    m.code = name.left(3).toUpper();
    m.name = name;
    m.unit = QStringLiteral("KG");
    m.purchasePrice = price;
    m.salePrice = price + 1;
    return m;
}

// A payee linked here belongs to the supplier's row and is not one chosen in the dialog; the
// payload treats the two differently. The fixture passes selectable as false for supplier 99,
// which a purchase gets when none is chosen.
OfflineSupplierRow supplier(qint64 id, const QString& name, std::optional<qint64> payee = std::nullopt,
                            bool selectable = true) {
    OfflineSupplierRow s;
    s.id = id;
    s.name = name;
    s.pagamentoId = payee;
    s.isSelectable = selectable;
    return s;
}

PurchaseLine line(std::optional<qint64> id, const QString& name, double q, double price, double sale = 0) {
    PurchaseLine l;
    l.id = name;
    l.material = name;
    l.materialId = id;
    l.quantity = q;
    l.unitPrice = price;
    l.saleUnitPrice = sale;
    return l;
}

// The data follows the kind: PIX gets a key, conta gets a branch and no account number, and none
// gets neither. The last two feed the dialog test that asks whether a payee has enough data to
// finalize.
OfflinePagamentoRecord payee(qint64 id, OfflinePaymentKind kind, bool pending) {
    OfflinePagamentoRecord p;
    p.id = id;
    p.nomeCompleto = QStringLiteral("ANA SOUZA");
    p.paymentKind = kind;
    p.telefone = QStringLiteral("11987654321");
    if (kind == OfflinePaymentKind::pix) {
        p.chavePix = QStringLiteral("ana@exemplo.com");
        p.tipoChavePix = QStringLiteral("E-mail");
    }
    if (kind == OfflinePaymentKind::conta) p.agencia = QStringLiteral("1234");
    p.pendingSync = pending;
    return p;
}

// Keys come in the order the object holds them, so comparing with a list checks their order as
// well as their presence.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

// Turns a ready value into the task the hooks must return. The parameter is taken by value so that
// it lives in the coroutine frame and not in the caller.
QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>> answer(
    std::optional<OfflineFinalizePurchaseDialogResult> r) {
    co_return r;
}
QCoro::Task<bool> yesNo(bool yes) {
    co_return yes;
}
QCoro::Task<QString> machine() {
    co_return QStringLiteral("machine-a");
}
// The co_return is never reached but has to stay: it makes this a coroutine, so the exception is
// kept in the task and reaches the code that awaits it. Without it the throw would leave the call
// itself.
QCoro::Task<void> failingPrint() {
    throw std::runtime_error("Impressora termica nao configurada.");
    co_return;
}

QByteArray gunzip(const QByteArray& bytes) {
    z_stream s{};
    // 15 is the largest window and the added 16 makes zlib expect a gzip header and trailer, so a
    // raw or zlib stream is refused.
    if (inflateInit2(&s, 15 + 16) != Z_OK) return {};
    QByteArray out;
    char buffer[4096];
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    s.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        // Only the filled part of the buffer is taken: with avail_out at 1000 after the call, 3096
        // of the 4096 bytes are new.
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - s.avail_out));
    }
    inflateEnd(&s);
    // The loop also ends when input runs out or is damaged; only Z_STREAM_END proves that the
    // stream was complete, so partial text is dropped.
    return rc == Z_STREAM_END ? out : QByteArray();
}

// The reading page's steps, from the link text to the JSON.
std::optional<JsonObject> openLink(const QString& url, const QString& password) {
    const int at = url.indexOf(QStringLiteral("#v1."));
    if (at < 0) return std::nullopt;
    const QByteArray token =
        QByteArray::fromBase64(url.mid(at + 4).toLatin1(), QByteArray::Base64UrlEncoding);
    // The smallest token is 45 bytes: a leading byte that must be 1, 16 of salt, 12 of nonce and
    // 16 of tag around an empty ciphertext. A token of 145 bytes thus gives 100 bytes of
    // ciphertext, starting at offset 29.
    if (token.size() < 45 || token.at(0) != 0x01) return std::nullopt;
    crypto::GcmSealed sealed{token.mid(17, 12), token.mid(29, token.size() - 45), token.right(16)};
    // The GCM tag is checked against the derived key, so a wrong password gives no plain text at
    // all and the caller sees nullopt.
    const auto plain = crypto::aes256GcmDecrypt(
        crypto::pbkdf2Sha256(password.toUtf8(), token.mid(1, 16), 100000, 32), sealed);
    if (!plain) return std::nullopt;
    return JsonObject::parse(gunzip(*plain));
}

// Lets the controller run without form widgets. It offers no material and a price of 0, so lines
// enter through handleSubmit with explicit values.
struct NullForm : OfflinePurchaseFormHandle {
    int cleared = 0;
    void clearForm() override { ++cleared; }
    void focusMaterialField() override {}
    double currentUnitPriceValue() const override { return 0; }
    std::optional<OfflineMaterialRow> resolveMaterial() const override { return std::nullopt; }
    void refreshUnitPriceFromTable() override {}
    void populateForEdit(const QString&, const OfflineMaterialRow&, double, double) override {}
};

// Holds the database and the answers that the hooks give, and records what the controller asked,
// said and printed. The hooks capture this object, so it must stay in place and outlive the
// controller.
struct FinalizeFixture {
    test::DataSourceFixture fx;
    OfflineDatabase store{fx.home.file(QStringLiteral("offline.db"))};
    NullForm form;
    // An empty result means confirmed without a payee; resetting the optional means cancelled.
    std::optional<OfflineFinalizePurchaseDialogResult> dialogAnswer = OfflineFinalizePurchaseDialogResult{};
    // Stays empty as long as the dialog was never requested, which is how tests show that finalize
    // stopped earlier.
    std::optional<OfflineFinalizeDialogRequest> asked;
    bool printAnswer = false;
    // Read in build(), so it has to be set before that call. printAnswer, printFails and
    // dialogAnswer are read when a hook runs and may change later.
    bool realPrint = false;
    bool printFails = false;
    QStringList questions;
    QStringList messages;
    QList<OfflinePurchaseCouponInput> printed;
    int ordersChanged = 0;
    std::unique_ptr<OfflinePurchaseSectionController> section;

    FinalizeFixture() {
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        // The suppliers cover a linked server payee (57), a linked local payee (-4) and none.
        // Supplier 99 cannot be selected; it is the one a purchase gets when no supplier was
        // chosen.
        await(store.replaceCatalog(
            {material(1, QStringLiteral("Cobre"), 30), material(2, QStringLiteral("Latão"), 8)},
            {supplier(7, QStringLiteral("Silva"), 57), supplier(8, QStringLiteral("Souza"), -4),
             supplier(99, QStringLiteral("Não identificado"), std::nullopt, false)}));
    }
    ~FinalizeFixture() {
        // The controller holds pointers to the store, the data source and the form, so it goes
        // while they and the company preferences set for the test are still in place.
        section.reset();
        vk::test::pointCompanyPreferencesAt(QString());
    }

    OfflinePurchaseSectionController& build() {
        OfflinePurchaseSectionController::Ui ui;
        ui.confirmItem = [this](QString label, QString message, QString title) {
            // The three texts are joined with a bar so that one comparison covers them; section()
            // can pick one out again.
            questions << label + QLatin1Char('|') + message + QLatin1Char('|') + title;
            return yesNo(printAnswer);
        };
        ui.showMessage = [this](const QString& text) { messages << text; };
        ui.finalizeDialog = [this](OfflineFinalizeDialogRequest request) {
            asked = request;
            return answer(dialogAnswer);
        };
        // With realPrint the hook stays unset and the controller prints by itself, which
        // restrictedPurchaseFromCounterToServer uses to get real printer bytes.
        if (!realPrint) {
            ui.printCoupon = [this](OfflinePurchaseCouponInput in) -> QCoro::Task<void> {
                printed << in;
                // The coupon is recorded before the failure, so a test can check what would have
                // been printed.
                if (printFails) return failingPrint();
                // The lambda captures nothing, so its coroutine does not depend on the closure,
                // which is gone when this statement ends.
                return [](bool) -> QCoro::Task<void> { co_return; }(false);
            };
        }
        OfflinePurchaseSectionController::Deps deps{&store, fx.dataSource.get(), std::nullopt};
        deps.machineId = machine;
        section = std::make_unique<OfflinePurchaseSectionController>(deps, ui);
        section->setForm(&form);
        section->setOnOrdersChanged([this] { ++ordersChanged; });
        // Awaited because addLines takes its materials from the loaded state, and the order
        // preview follows the stored sequence.
        await(section->reload());
        return *section;
    }

    void addLines() {
        const QList<OfflineMaterialRow> m = section->state().materials;
        // 10 x 30 is 300 and 2.5 x 8 is 20, which gives the total of 320 the tests expect.
        section->handleSubmit(m.at(0), 10.0, 30.0, std::nullopt);
        section->handleSubmit(m.at(1), 2.5, 8.0, std::nullopt);
    }
    QList<OfflineOrderRow> orders() { return await(store.listOrders()); }
};

}  // namespace offline_purchase_finalize_test

using namespace offline_purchase_finalize_test;

class OfflinePurchaseFinalizeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        // These stores are static and outlive a test, so they are reset both before and after: one
        // test's printer or company settings must not reach the next, even when a test stops
        // halfway.
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
    }
    void cleanup() {
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // --- The payload ---

    void payloadTable_data() {
        QTest::addColumn<bool>("chosenSupplier");
        QTest::addColumn<int>("payeeCase");  // 0 none, 1 chosen local (-3), 2 chosen server (41)
        QTest::addColumn<qint64>("linkedPayee");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<qint64>("pagamentoId");  // 0: absent
        // The keys each payload has, in this order; the rows append what a payee or restricted
        // mode adds.
        const QStringList base{"type", "supplier", "supplierId", "client_id", "total", "items", "timestamp"};
        QTest::addRow("unidentified supplier, nothing")
            << false << 0 << qint64(0) << false << base << qint64(0);
        QTest::addRow("linked server payee")
            << true << 0 << qint64(57) << false << (base + QStringList{"pagamento_id"}) << qint64(57);
        // A linked payee with a negative id exists only on this computer, so the payload leaves it
        // out. A payee chosen in the dialog is sent even with a local id, and its data goes along
        // under payment.
        QTest::addRow("linked local payee") << true << 0 << qint64(-4) << false << base << qint64(0);
        QTest::addRow("chosen local payee") << true << 1 << qint64(57) << false
                                            << (base + QStringList{"pagamento_id", "payment"}) << qint64(-3);
        QTest::addRow("chosen server payee, restricted")
            << true << 2 << qint64(0) << true
            << (base + QStringList{"pagamento_id", "payment", "modo_restrito", "authCode"}) << qint64(41);
        QTest::addRow("restricted, no payee")
            << false << 0 << qint64(0) << true << (base + QStringList{"modo_restrito", "authCode"})
            << qint64(0);
    }
    void payloadTable() {
        QFETCH(bool, chosenSupplier);
        QFETCH(int, payeeCase);
        QFETCH(qint64, linkedPayee);
        QFETCH(bool, restricted);
        QFETCH(QStringList, keys);
        QFETCH(qint64, pagamentoId);
        OfflinePurchasePayloadInput in;
        // The second line has no material id and a product, 0.1 x 0.2, that binary fractions
        // cannot hold exactly, so rounding the totals would fail the exact comparisons.
        in.lines = {line(1, QStringLiteral("Cobre"), 10, 30, 35),
                    line(std::nullopt, QStringLiteral("Latão"), 0.1, 0.2)};
        in.supplier = chosenSupplier ? supplier(7, QStringLiteral("Silva"), linkedPayee)
                                     : supplier(99, QStringLiteral("Não identificado"));
        if (payeeCase == 1) in.payment = payee(-3, OfflinePaymentKind::pix, true);
        if (payeeCase == 2) in.payment = payee(41, OfflinePaymentKind::pix, false);
        in.restricted = restricted;
        in.authCode = QStringLiteral("3FA0-12");
        in.timestamp = QDateTime(QDate(2026, 3, 5), QTime(9, 30, 1, 250));
        const Json p = buildOfflinePurchasePayload(in).json();
        QCOMPARE(keysOf(p), keys);
        QVERIFY(p["supplierId"] == p["client_id"]);
        QCOMPARE(p["supplierId"].get<qint64>(), chosenSupplier ? 7 : 99);
        QCOMPARE(p["total"].get<double>(), 10 * 30 + 0.1 * 0.2);  // unrounded
        QCOMPARE(QString::fromStdString(p["timestamp"].get<std::string>()),
                 QStringLiteral("2026-03-05T09:30:01.250"));
        QCOMPARE(keysOf(p["items"][0]), (QStringList{"material", "material_id", "quantity", "unitPrice",
                                                     "saleUnitPrice", "valor_venda", "total"}));
        QVERIFY(p["items"][1]["material_id"].is_null());
        QCOMPARE(p["items"][1]["total"].get<double>(), 0.1 * 0.2);
        QCOMPARE(p["items"][0]["valor_venda"].get<double>(), 35.0);
        // For rows with 0 the key list above has already shown that pagamento_id is absent.
        if (pagamentoId) QCOMPARE(p["pagamento_id"].get<qint64>(), pagamentoId);
        // Only a payee still waiting to be sent carries the mark; for the server payee the key is
        // missing, not false.
        if (payeeCase == 1) QCOMPARE(p["payment"]["pending_sync"].get<bool>(), true);
        if (payeeCase == 2) QVERIFY(!p["payment"].contains("pending_sync"));
        if (restricted)
            QCOMPARE(QString::fromStdString(p["authCode"].get<std::string>()), QStringLiteral("3FA0-12"));
    }

    void receiptCodesTellWorkstationsApart() {
        const QString a = offlineWorkstationTag(QStringLiteral("machine-a"));
        const QString b = offlineWorkstationTag(QStringLiteral("machine-b"));
        QCOMPARE(a.size(), 4);
        QVERIFY(a != b);
        // Case and surrounding blanks do not count, so the same machine id read in another
        // spelling keeps its tag.
        QCOMPARE(offlineWorkstationTag(QStringLiteral(" MACHINE-A ")), a);
        QCOMPARE(offlineReceiptCode(a, 12), std::optional<QString>(a + QStringLiteral("-12")));
        // Order numbers start at 1, so 0 means no number and gives no code.
        QVERIFY(!offlineReceiptCode(a, 0));
    }

    // --- The flow ---

    void stopsBeforeTheDialog() {
        FinalizeFixture f;
        OfflinePurchaseSectionController& s = f.build();
        await(s.finalize());
        QCOMPARE(f.messages, QStringList{QStringLiteral("Adicione pelo menos um item.")});
        QVERIFY(!f.asked);

        // The new catalog lacks supplier 99. With lines present the first check passes, and the
        // purchase now stops because the fallback supplier is missing.
        await(f.store.replaceCatalog(
            {material(1, QStringLiteral("Cobre"), 30), material(2, QStringLiteral("Latão"), 8)},
            {supplier(7, QStringLiteral("Silva"))}));
        await(s.reload());
        f.addLines();
        await(s.finalize());
        QCOMPARE(f.messages.last(),
                 QStringLiteral("Fornecedor \"Não identificado\" não está no lista de materiais "
                                "no aparelho. Atualize em Configuracoes."));
        QVERIFY(!f.asked);
        // A refusal must not cost the operator the lines already entered.
        QCOMPARE(s.state().lines.size(), 2);
    }

    void cancelledDialogKeepsThePurchase() {
        FinalizeFixture f;
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        f.dialogAnswer.reset();
        await(s.finalize());
        QVERIFY(f.asked);
        QCOMPARE(f.asked->supplierId, qint64(99));
        QCOMPARE(f.asked->lineCount, 2);
        QCOMPARE(f.asked->orderLabel, QStringLiteral("OFF-1"));
        QCOMPARE(f.asked->total, 320.0);
        QVERIFY(f.orders().isEmpty());
        QCOMPARE(s.state().lines.size(), 2);
        QVERIFY(!s.state().saving);
        QVERIFY(f.messages.isEmpty());
    }

    // Não to printing still queues the order and empties the tab for the next one.
    void queuedWithoutPrinting() {
        FinalizeFixture f;
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        await(s.finalize());
        const QList<OfflineOrderRow> orders = f.orders();
        QCOMPARE(orders.size(), 1);
        // No supplier was chosen, so the order falls to the unselectable supplier 99.
        QCOMPARE(orders[0].supplierId, qint64(99));
        QCOMPARE(orders[0].total, 320.0);
        const JsonObject payload = *orders[0].decodedPayload();
        QCOMPARE(payload.text("supplier"), QStringLiteral("Não identificado"));
        QVERIFY(!payload.contains("modo_restrito") && !payload.contains("authCode"));
        QCOMPARE(f.questions, QStringList{QStringLiteral("Imprimir|Deseja imprimir o comprovante offline?|"
                                                         "Compra OFF-1 salva")});
        QVERIFY(f.printed.isEmpty());
        QVERIFY(s.state().lines.isEmpty());
        // Number 1 is now used, so the preview moves on to 2.
        QCOMPARE(s.orderPreviewLabel(), QStringLiteral("OFF-2"));
        QCOMPARE(f.ordersChanged, 1);
        QCOMPARE(f.messages.last(), QStringLiteral("Compra offline OFF-1 registrada."));
        QVERIFY(!s.state().saving);
        (void)await(f.store.getMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson)));
        QVERIFY(!await(f.store.getMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson))));
    }

    // The program stopped at the print question (a power cut): what a restart finds is the
    // purchase queued once and no draft to bring it back a second time.
    void stoppedAtThePrintQuestionLeavesOneQueuedOrderAndNoDraft_data() {
        QTest::addColumn<bool>("editing");
        QTest::addRow("new purchase") << false;
        QTest::addRow("queued order edited") << true;
    }
    void stoppedAtThePrintQuestionLeavesOneQueuedOrderAndNoDraft() {
        QFETCH(bool, editing);
        FinalizeFixture f;
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        // The purchase is queued as OFF-1 and loaded again, and one line is added, so the draft
        // then holds three lines instead of two.
        if (editing) {
            await(s.finalize());
            await(s.loadOrderForEdit(f.orders()[0]));
            s.handleSubmit(s.state().materials.at(0), 1.0, 30.0, std::nullopt);
        }
        // The draft is on disk before the finalize.
        QVERIFY(await(f.store.getMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson))));

        // The starting values are ones the checks below refuse, so the test fails if the print
        // question is never asked.
        int seenOrders = -1;
        bool seenDraft = true;
        int restoredLines = -1;
        QString restartedPreview;
        OfflinePurchaseSectionController::Ui ui;
        ui.confirmItem = [&](QString, QString, QString title) {
            // This title belongs to the print question, asked after the save; at that point the
            // order must be stored and the draft gone.
            if (title.endsWith(QStringLiteral(" salva"))) {
                // A second process on the same file: a restart at this very moment.
                OfflineDatabase restarted(f.fx.home.file(QStringLiteral("offline.db")));
                seenOrders = static_cast<int>(await(restarted.listOrders()).size());
                seenDraft = await(restarted.getMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson)))
                                .has_value();
                // A controller on the second connection plays the restart: what its reload brings
                // back is what the operator would find.
                OfflinePurchaseSectionController::Deps deps{&restarted, f.fx.dataSource.get(), std::nullopt};
                deps.machineId = machine;
                OfflinePurchaseSectionController again(deps, {});
                await(again.reload());
                restoredLines = static_cast<int>(again.state().lines.size());
                restartedPreview = again.orderPreviewLabel();
            }
            return yesNo(false);
        };
        ui.finalizeDialog = [&](OfflineFinalizeDialogRequest) { return answer(f.dialogAnswer); };
        OfflinePurchaseSectionController::Deps deps{&f.store, f.fx.dataSource.get(), std::nullopt};
        deps.machineId = machine;
        // The fixture's controller has no probe in its hooks, so a second one takes over on the
        // same store and picks up the purchase from the draft.
        OfflinePurchaseSectionController second(deps, ui);
        await(second.reload());
        QCOMPARE(second.state().lines.size(), editing ? 3 : 2);  // the draft, restored
        await(second.finalize());

        QCOMPARE(seenOrders, 1);
        QVERIFY(!seenDraft);
        QCOMPARE(restoredLines, 0);
        // OFF-2 in both rows, as an edited order keeps its number 1 and uses up no other.
        QCOMPARE(restartedPreview, QStringLiteral("OFF-2"));
        QCOMPARE(f.orders().size(), 1);
        QCOMPARE(f.orders()[0].localOrderNumber, std::optional<qint64>(1));
    }

    // A save refused by a full disk: said in Portuguese, the purchase and its draft stay, and the
    // next save stores and prints the very code the screen and the receipt show.
    void fullDiskSpendsNoNumberAndPrintsWhatIsStored() {
        FinalizeFixture f;
        f.printAnswer = true;
        await(OfflineRestrictedSettingsStore::setRestricted(true));
        // The sequence holds the last number used, so the next order is 12. It is set before
        // build(), whose reload fills the preview.
        await(f.store.setMeta(QStringLiteral("local_order_seq"), QStringLiteral("11")));
        OfflinePurchaseSectionController& s = f.build();
        // Sixty lines give a large payload to store. Quantities run from 1 to 60 and the two
        // materials take turns.
        for (int i = 0; i < 60; ++i)
            s.handleSubmit(s.state().materials.at(i % 2), 1.0 + i, 30.0, std::nullopt);
        (void)await(f.store.getMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson)));
        // From here the file may not grow, so the save inside finalize fails.
        await(f.store.capFileSizeForTests(0));
        await(s.finalize());
        QCOMPARE(f.messages.last(), QStringLiteral("Sem espaço livre no disco para salvar os dados offline. "
                                                   "Libere espaço no computador e tente de novo."));
        QVERIFY(f.orders().isEmpty());
        QVERIFY(f.printed.isEmpty());
        QCOMPARE(s.state().lines.size(), 60);
        // The failed save left the sequence alone: still 12, so no number is skipped when it is
        // tried again.
        QCOMPARE(s.orderPreviewLabel(), QStringLiteral("OFF-12"));
        QVERIFY(!s.state().saving);

        // With room again the same 60 lines are saved without being entered anew.
        await(f.store.capFileSizeForTests(1000));
        await(s.finalize());
        const QString code = offlineWorkstationTag(QStringLiteral("machine-a")) + QStringLiteral("-12");
        QCOMPARE(f.orders().size(), 1);
        QCOMPARE(f.orders()[0].localOrderNumber, std::optional<qint64>(12));
        QCOMPARE(f.orders()[0].localAuthCode(), std::optional<QString>(code));
        QCOMPARE(f.printed.size(), 1);
        // The stored order, the receipt and the label must agree on 12; a number spent by the
        // failed attempt would show up here.
        QCOMPARE(f.printed[0].provisionalCode, std::optional<QString>(code));
        QCOMPARE(f.printed[0].orderLabel, QStringLiteral("OFF-12"));
        QCOMPARE(s.orderPreviewLabel(), QStringLiteral("OFF-13"));
        await(OfflineRestrictedSettingsStore::setRestricted(false));
    }

    // The store numbers above its queued orders; the receipt follows the store, not the preview.
    void receiptCodeFollowsTheNumberStored() {
        FinalizeFixture f;
        f.printAnswer = true;
        await(OfflineRestrictedSettingsStore::setRestricted(true));
        OfflinePurchaseSectionController& s = f.build();
        QCOMPARE(s.orderPreviewLabel(), QStringLiteral("OFF-1"));
        // Meanwhile the queue gains orders 1..3 behind the preview's back (another window, an import).
        for (int i = 0; i < 3; ++i) await(f.store.insertOrder(JsonObject(), 7, QStringLiteral("Silva"), 1.0));
        // The preview is not reloaded, so finalize starts from 1 and has to adopt the 4 the store
        // assigns before it prints.
        f.addLines();
        await(s.finalize());
        const QString code = offlineWorkstationTag(QStringLiteral("machine-a")) + QStringLiteral("-4");
        const QList<OfflineOrderRow> orders = f.orders();
        QCOMPARE(orders.size(), 4);
        QCOMPARE(f.printed.size(), 1);
        QCOMPARE(f.printed[0].orderLabel, QStringLiteral("OFF-4"));
        QCOMPARE(f.printed[0].provisionalCode, std::optional<QString>(code));
        QCOMPARE(f.messages.last(), QStringLiteral("Compra offline OFF-4 registrada."));
        await(OfflineRestrictedSettingsStore::setRestricted(false));
    }

    void printFailureIsShownAndTheFlowGoesOn() {
        FinalizeFixture f;
        f.printAnswer = true;
        f.printFails = true;
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        f.dialogAnswer->payment = payee(-3, OfflinePaymentKind::pix, true);
        // The order is stored before printing, so a printer fault adds a message but neither
        // undoes the order nor stops the final success text.
        await(s.finalize());
        QCOMPARE(f.printed.size(), 1);
        QCOMPARE(f.printed[0].payee->id, qint64(-3));
        QCOMPARE(f.printed[0].orderLabel, QStringLiteral("OFF-1"));
        QVERIFY(!f.printed[0].provisionalCode);  // not restricted
        QVERIFY(
            f.messages.contains(QStringLiteral("Falha ao imprimir: Impressora termica nao configurada.")));
        QCOMPARE(f.messages.last(), QStringLiteral("Compra offline OFF-1 registrada."));
        QCOMPARE(f.orders().size(), 1);
        // The payee was chosen, not just linked to the supplier, so its local id is in the
        // payload.
        QCOMPARE(f.orders()[0].decodedPayload()->integer("pagamento_id"), qint64(-3));
    }

    void restrictedSendsTheCodeItPrints() {
        FinalizeFixture f;
        f.printAnswer = true;
        // This setting is made through a static call rather than the fixture, so the test switches
        // it off again at the end.
        await(OfflineRestrictedSettingsStore::setRestricted(true));
        await(f.store.setMeta(QStringLiteral("local_order_seq"), QStringLiteral("11")));
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        await(s.finalize());
        QVERIFY(f.asked->restricted);
        QVERIFY(s.state().restricted);
        // The same code has to be in the payload, in the stored row and on the receipt, since it
        // ties the paper to the order.
        const QString code = offlineWorkstationTag(QStringLiteral("machine-a")) + QStringLiteral("-12");
        const JsonObject payload = *f.orders()[0].decodedPayload();
        QCOMPARE(payload.text("authCode"), code);
        QCOMPARE(f.orders()[0].localAuthCode(), std::optional<QString>(code));
        QVERIFY(f.orders()[0].isRestrictedPurchase());
        QCOMPARE(f.printed.size(), 1);
        QCOMPARE(f.printed[0].provisionalCode, std::optional<QString>(code));
        QVERIFY(f.printed[0].restricted);
        QCOMPARE(f.printed[0].orderLabel, QStringLiteral("OFF-12"));
        await(OfflineRestrictedSettingsStore::setRestricted(false));
    }

    void editedOrderIsReplacedOrRefused() {
        FinalizeFixture f;
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        await(s.finalize());
        OfflineOrderRow queued = f.orders()[0];
        await(s.loadOrderForEdit(queued));
        QCOMPARE(s.state().editingOrderUuid, std::optional<QString>(queued.uuid));
        // Finalizing an edit replaces the queued row: the count stays 1 and the number stays 1.
        await(s.finalize());
        QCOMPARE(f.orders().size(), 1);
        QCOMPARE(f.messages.last(), QStringLiteral("Pedido offline OFF-1 atualizado."));
        // Index 2 takes the title out of label|message|title.
        QCOMPARE(f.questions.last().section(QLatin1Char('|'), 2), QStringLiteral("Compra OFF-1 salva"));

        // Sent meanwhile: the edit is refused and stays on screen.
        queued = f.orders()[0];
        await(s.loadOrderForEdit(queued));
        // The order becomes synced while it is open for editing; from then on an update must be
        // refused, as the server has it under number 90.
        await(f.store.updateOrderStatus(queued.uuid, OfflineOrderSyncStatus::synced, std::nullopt, 90));
        await(s.finalize());
        QCOMPARE(f.messages.last(), QStringLiteral("Nao foi possivel atualizar o pedido offline."));
        QCOMPARE(s.state().editingOrderUuid, std::optional<QString>(queued.uuid));
        QVERIFY(!s.state().lines.isEmpty());
        QVERIFY(!s.state().saving);
    }

    // --- The dialog, offscreen ---

    void dialogRequiresAPayeeWithData_data() {
        QTest::addColumn<int>("kind");  // 0 kind none, 1 bank with a branch only, 2 nobody
        QTest::addColumn<bool>("finalizes");
        QTest::addRow("kind none") << 0 << false;
        QTest::addRow("bank, branch only") << 1 << true;
        QTest::addRow("nobody") << 2 << false;
    }
    void dialogRequiresAPayeeWithData() {
        QFETCH(int, kind);
        QFETCH(bool, finalizes);
        test::DataSourceFixture fx;
        OfflineDatabase store(fx.home.file(QStringLiteral("offline.db")));
        OfflinePagamentoService service(nullptr, &store);
        OfflineFinalizeDialogRequest request;
        request.pagamentoService = &service;
        request.lineCount = 2;
        request.orderLabel = QStringLiteral("OFF-3");
        request.total = 320;
        request.supplierId = 7;
        request.supplierName = QStringLiteral("Silva");
        // The third case sets no payee at all. A payee of kind none is refused like a missing one,
        // while a branch alone is enough for a bank payee.
        if (kind == 0) request.initialPayee = payee(-1, OfflinePaymentKind::none, true);
        if (kind == 1) request.initialPayee = payee(-2, OfflinePaymentKind::conta, true);

        QWidget host;
        host.resize(900, 700);
        host.show();
        QStringList confirms;
        QString error;
        QString itemsText;
        OfflineFinalizeDialogHooks hooks;
        hooks.requirePayee = [] { return yesNo(true); };
        hooks.confirm = [&](QString title, QString message) {
            confirms << title + QLatin1Char('|') + message;
            return yesNo(true);
        };
        // Runs while the dialog is open. The await below ends only when the dialog closes, so the
        // clicks have to come from in here.
        hooks.shown = [&](VarkenDialog* dialog) {
            itemsText = dialog->findChild<QLabel*>(QStringLiteral("offlineFinalizeItems"))->text();
            if (const QByteArray dir = qgetenv("VK_SCREENSHOT_DIR"); !dir.isEmpty())
                dialog->grab().save(QString::fromLocal8Bit(dir) +
                                    QStringLiteral("/offline_finalize_dialog.png"));
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Finalizar")), Qt::LeftButton);
            // Read right after the click and before any cancel, while the label still exists.
            error = dialog->findChild<QLabel*>(QStringLiteral("offlineFinalizeError"))->text();
            // A refused dialog stays open and has to be cancelled, or the await would not end.
            if (!finalizes)
                QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        };
        const auto result = await(showOfflineFinalizePurchaseDialog(&host, request, hooks));
        QVERIFY(itemsText.startsWith(QStringLiteral("Itens: 2 · Total: ")));
        QCOMPARE(result.has_value(), finalizes);
        if (finalizes) {
            QCOMPARE(result->payment->id, qint64(-2));
            // The confirmation is asked once, after a payee passed the check; a refused one never
            // gets as far.
            QCOMPARE(confirms,
                     QStringList{QStringLiteral("Confirmar finalização|Deseja finalizar a compra OFF-3?\n\n"
                                                "Fornecedor: Silva\nTotal: ") +
                                 fmt::money(320)});
            QVERIFY(error.isEmpty());
        } else {
            QCOMPARE(error, QStringLiteral("Selecione PIX ou conta bancaria para finalizar a compra."));
            QVERIFY(confirms.isEmpty());
        }
    }

    // At 1366x768, with the payment note and a long supplier name, both cards and every
    // button of the dialog stand whole.
    void dialogShowsItsCardsWholeOnALaptopScreen() {
        test::DataSourceFixture fx;
        OfflineDatabase store(fx.home.file(QStringLiteral("offline.db")));
        OfflinePagamentoService service(nullptr, &store);
        OfflineFinalizeDialogRequest request;
        request.pagamentoService = &service;
        request.lineCount = 12;
        request.orderLabel = QStringLiteral("OFF-12");
        request.total = 8071.2;
        request.supplierId = 7;
        request.supplierName =
            QStringLiteral("Maria Aparecida dos Santos Reciclagem e Comércio de Metais Ltda");
        OfflinePagamentoInput input;
        input.nomeCompleto =
            QStringLiteral("Maria Aparecida dos Santos Reciclagem e Comercio de Metais Ltda");
        input.telefone = QStringLiteral("11987654321");
        input.paymentKind = OfflinePaymentKind::conta;
        input.bancoNome = QStringLiteral("BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB");
        input.agencia = QStringLiteral("1234");
        input.conta = QStringLiteral("123456789-0");
        const OfflinePagamentoRecord bank = await(service.createLocal(input));
        QWidget host;
        host.resize(1366, 768);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Faults are collected and checked at the end, so one run reports them for the three
        // states of the dialog.
        QStringList cut, unreachable;
        const auto check = [&](VarkenDialog* dialog, const QString& name) {
            // Sizes are only meaningful once pending layout work is done, because the error and
            // payee texts change them.
            test::settleLayouts(dialog);
            test::grabToPng(dialog, QStringLiteral("offline_finalize_dialog_1366_") + name);
            for (const QString& fault : test::cutLabels(dialog)) cut << name + QStringLiteral(": ") + fault;
            for (const QString& fault : test::unreachableButtons(dialog))
                unreachable << name + QStringLiteral(": ") + fault;
            // A laptop screen has room for all of it: nothing hides under a scroll bar.
            if (auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("varkenDialogDetailsScroll"));
                scroll && scroll->verticalScrollBar()->isVisible())
                cut << name + QStringLiteral(": the details scroll, %1 px shown on a %2 px screen")
                                  .arg(scroll->viewport()->height())
                                  .arg(dialog->screen()->availableGeometry().height());
            for (auto* card : dialog->findChildren<QFrame*>(QStringLiteral("offlineFinalizeCard"))) {
                // A card smaller than its own minimum hint cuts its content. A card 90 high that
                // needs 96 is reported even if no single label looks cut.
                const QSize needed = card->minimumSizeHint();
                if (card->height() < needed.height() || card->width() < needed.width())
                    cut << name + QStringLiteral(": card %1x%2 needs %3x%4")
                                      .arg(card->width())
                                      .arg(card->height())
                                      .arg(needed.width())
                                      .arg(needed.height());
            }
        };
        OfflineFinalizeDialogHooks hooks;
        hooks.requirePayee = [] { return yesNo(true); };
        // Answers the picker with the stored bank payee, so no list opens and the long bank name
        // is sure to land in the card.
        hooks.pick =
            [bank](QList<OfflinePagamentoRecord>) -> QCoro::Task<std::optional<OfflinePagamentoRecord>> {
            co_return bank;
        };
        hooks.shown = [&](VarkenDialog* dialog) {
            (void)QTest::qWaitForWindowExposed(dialog);
            check(dialog, QStringLiteral("aberto"));
            // "Finalizar" without a payee: the message under the cards.
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Finalizar")), Qt::LeftButton);
            check(dialog, QStringLiteral("erro"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("offlineFinalizePick")),
                              Qt::LeftButton);
            // The pick finishes in a coroutine, so the label is polled; measuring earlier would
            // test the card without the long bank name.
            QTRY_VERIFY(dialog->findChild<QLabel*>(QStringLiteral("offlineFinalizePayee"))
                            ->text()
                            .contains(QStringLiteral("SICOOB")));
            check(dialog, QStringLiteral("conta"));
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        };
        // Cancelled at the end, hence no result.
        QVERIFY(!await(showOfflineFinalizePurchaseDialog(&host, request, hooks)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QLatin1Char('\n'))));
    }

    void dialogWithoutLocalPayeesSaysSo() {
        test::DataSourceFixture fx;
        OfflineDatabase store(fx.home.file(QStringLiteral("offline.db")));
        OfflinePagamentoService service(nullptr, &store);
        OfflineFinalizeDialogRequest request;
        request.pagamentoService = &service;
        request.orderLabel = QStringLiteral("OFF-3");
        request.restricted = true;
        request.lineCount = 1;
        request.supplierName = QStringLiteral("Silva");
        QWidget host;
        host.show();
        QString error, itemsText;
        OfflineFinalizeDialogHooks hooks;
        // False makes the pick button end in the message checked below instead of a list of
        // payees.
        hooks.requirePayee = [] { return yesNo(false); };
        hooks.shown = [&](VarkenDialog* dialog) {
            itemsText = dialog->findChild<QLabel*>(QStringLiteral("offlineFinalizeItems"))->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("offlineFinalizePick")),
                              Qt::LeftButton);
            error = dialog->findChild<QLabel*>(QStringLiteral("offlineFinalizeError"))->text();
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        };
        QVERIFY(!await(showOfflineFinalizePurchaseDialog(&host, request, hooks)));
        QCOMPARE(itemsText, QStringLiteral("Itens: 1"));  // restricted: no total
        QCOMPARE(error,
                 QStringLiteral("Nenhum cadastro PIX/conta local. Crie um cadastro ou atualize os materiais "
                                "nas Configuracoes (com internet)."));
        // In restricted mode the confirmation stops after the supplier and shows no total,
        // matching the items label.
        QVERIFY(offlineFinalizeConfirmMessage(request).endsWith(QStringLiteral("Fornecedor: Silva")));
    }

    // --- Done: finalized offline, printed with the provisional footer and a sealed QR, sent once ---

    void restrictedPurchaseFromCounterToServer() {
        // One purchase goes the whole way: restricted settings and printer, local payee, finalize,
        // receipt bytes, sealed link and upload. The steps build on one another, so the order of
        // the blocks matters.
        FinalizeFixture f;
        f.fx.signIn();
        await(AuthPreferences::saveUserId(42));
        test::PrinterSink printer;
        test::writeFile(f.fx.home.file(QStringLiteral(".varkendal/config.json")),
                        QStringLiteral("{\"coupon_escpos_host\":\"127.0.0.1\",\"coupon_escpos_port\":\"%1\","
                                       "\"coupon_preferred_format\":\"mm80\"}")
                            .arg(printer.port())
                            .toUtf8());
        // The stores may already have read their settings, so they are reset to make the new file
        // count.
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        await(OfflineRestrictedSettingsStore::setRestricted(true));
        await(OfflineRestrictedSettingsStore::save(true, kFinalizePassword, kFinalizePassword));
        QCOMPARE(await(OfflineRestrictedSettingsStore::getRevealPassword()),
                 std::optional<QString>(kFinalizePassword));

        OfflinePagamentoService payees(nullptr, &f.store);
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Ana Souza");
        in.cpfCnpj = QStringLiteral("52998224725");
        in.paymentKind = OfflinePaymentKind::pix;
        in.chavePix = QStringLiteral("ana@exemplo.com");
        in.tipoChavePix = QStringLiteral("E-mail");
        const OfflinePagamentoRecord newPayee = await(payees.createLocal(in));

        f.realPrint = true;
        f.printAnswer = true;
        OfflinePurchaseSectionController& s = f.build();
        f.addLines();
        f.dialogAnswer->payment = newPayee;
        await(s.finalize());
        QCOMPARE(f.messages.last(), QStringLiteral("Compra offline OFF-1 registrada."));
        // The sender closing its connection marks the end of the job; reading earlier could give
        // half a receipt.
        QVERIFY(printer.waitForClosedBySender(1));

        const test::EscPosDocument receipt = test::readEscPos(printer.received());
        QVERIFY2(receipt.problems.isEmpty(), qPrintable(receipt.problems.join(QStringLiteral("; "))));
        QVERIFY(receipt.indexOfText(QStringLiteral("COMPROVANTE PROVISORIO (SEM CONEXAO)")) >= 0);
        QVERIFY(receipt.indexOfText(QStringLiteral("Pedido (provisorio):")) >= 0);
        QVERIFY(receipt.indexOfText(QStringLiteral("ana@exemplo.com")) < 0);  // payment details withheld
        QString link;
        // The receipt may carry the QR as a printer command or as a picture, so commands are
        // searched first and images decoded only if none held the link.
        for (const test::EscPosQr& qr : receipt.qrs())
            if (qr.text().contains(QStringLiteral("#v1."))) link = qr.text();
        if (link.isEmpty()) {
            for (const test::EscPosRaster& r : receipt.rasters())
                if (const auto text = test::decodeQrImage(r.image());
                    text && text->contains(QStringLiteral("#v1.")))
                    link = *text;
        }
        QVERIFY2(!link.isEmpty(), qPrintable(receipt.texts().join(QLatin1Char('\n'))));
        const std::optional<JsonObject> opened = openLink(link, kFinalizePassword);
        QVERIFY(opened);
        QCOMPARE(opened->text("n"), QStringLiteral("OFF-1"));
        // The key kept off the paper is inside the sealed link and comes out once the password has
        // opened it.
        QCOMPARE(opened->text("pixk"), QStringLiteral("ana@exemplo.com"));
        QVERIFY(!opened->list("items").at(0).text("u").isEmpty());
        QVERIFY(!openLink(link, QStringLiteral("outra")));

        const OfflineOrderRow queued = f.orders()[0];
        // The answers form a chain: creating the payee gives 501, its PIX data goes to that id,
        // the order gets number 812 and the payment is posted to it.
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data": {"id": 501}})");
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/501/pix", 201, R"({"data": {"id": 501}})");
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 812})");
        f.fx.server.onJson("POST", "/api/orders/812/payment", 200, "{}");
        OfflineOrdersSyncService sync(f.fx.dataSource.get(), &f.store);
        const OfflineSyncProgress sent = await(sync.syncOne(queued.uuid));
        QVERIFY2(sent.success, qPrintable(sent.message.value_or(QString())));
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 1);
        // The order's uuid is the idempotency key, so a repeated upload of the same order carries
        // the same key.
        QCOMPARE(posts[0].header("Idempotency-Key"), queued.uuid.toUtf8());
        // The order was queued with the payee's negative local id, which the sync has replaced
        // with the server's 501.
        QCOMPARE(parseJson(posts[0].body)["pagamento_id"].get<qint64>(), 501);
        const OfflineOrderRow done = *await(f.store.getOrder(queued.uuid));
        QCOMPARE(done.status, OfflineOrderSyncStatus::synced);
        QCOMPARE(done.serverOrderNumber, std::optional<qint64>(812));
        await(OfflineRestrictedSettingsStore::setRestricted(false));
    }
};

VK_TEST_CLASS(OfflinePurchaseFinalizeTest)
#include "test_offline_purchase_finalize.moc"
