#include "core/auth/permission_service.h"
#include "core/json/json_object.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/controller/offline_purchase_form_handle.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTest>

#include <deque>
#include <memory>

using namespace vk;
using vk::test::await;

namespace offline_purchase_section_test {

// Tests write under this key before build() to plant a draft and read it afterwards to see what
// was saved, so it has to be the very key the controller uses.
const QString kDraftKey = QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson);

OfflineMaterialRow material(qint64 id, const QString& code, const QString& name, double price,
                            double sale = 0) {
    OfflineMaterialRow m;
    m.materialId = id;
    m.code = code;
    m.name = name;
    m.unit = QStringLiteral("KG");
    m.purchasePrice = price;
    m.salePrice = sale;
    return m;
}

// Without a payee or a table the supplier leaves both open, and choosing it then clears whatever
// an earlier supplier had set.
OfflineSupplierRow supplier(qint64 id, const QString& name, std::optional<qint64> payee = std::nullopt,
                            std::optional<QString> table = std::nullopt) {
    OfflineSupplierRow s;
    s.id = id;
    s.name = name;
    s.pagamentoId = payee;
    s.priceTable = table;
    return s;
}

// The line form as the tab sees it: it records what it was asked.
struct RecordingForm : OfflinePurchaseFormHandle {
    // The counters only grow, so a test compares with an earlier reading or relies on a new
    // Fixture starting at 0.
    int cleared = 0;
    int refreshed = 0;
    std::optional<QString> editedLine;
    void clearForm() override { ++cleared; }
    void focusMaterialField() override {}
    double currentUnitPriceValue() const override { return 0; }
    // The form never supplies a material or a price here: tests pass both directly to
    // handleSubmit().
    std::optional<OfflineMaterialRow> resolveMaterial() const override { return std::nullopt; }
    void refreshUnitPriceFromTable() override { ++refreshed; }
    void populateForEdit(const QString& lineId, const OfflineMaterialRow&, double, double) override {
        editedLine = lineId;
    }
};

// The answers are coroutines that take their value by copy. The copy lives in the coroutine's
// frame, so changing nextSupplier later cannot alter an answer already given.
QCoro::Task<std::optional<OfflineSupplierRow>> answerSupplier(std::optional<OfflineSupplierRow> s) {
    co_return s;
}
QCoro::Task<std::optional<OfflinePagamentoRecord>> answerPayee(std::optional<OfflinePagamentoRecord> p) {
    co_return p;
}
QCoro::Task<bool> answerYes(bool yes) {
    co_return yes;
}

// Member order matters: home must exist before store opens its file there, and members are
// destroyed in reverse, so the database goes before its directory.
struct Fixture {
    test::TempHome home;
    InMemorySecureStorage secure;
    OfflineDatabase store{home.file(QStringLiteral("offline.db"))};
    RecordingForm form;
    std::optional<OfflineSupplierRow> nextSupplier;
    std::optional<OfflinePagamentoRecord> nextPayee;
    // One answer for both the item question and the cancel question. Tests switch it between
    // calls, as it is read when the question is asked.
    bool confirmAnswer = true;
    QStringList questions;
    QStringList messages;
    std::unique_ptr<OfflinePurchaseSectionController> section;

    Fixture() {
        // Registers a plain pointer for the whole process, so only one Fixture may be alive at a
        // time and the destructor has to withdraw it.
        SecureStorage::setInstance(&secure);
        // Supplier 7 has neither payee nor table. Supplier 8 has both, and its payee -1 is the
        // record created at the end of this constructor.
        await(store.replaceCatalog({material(1, QStringLiteral("COB"), QStringLiteral("Cobre"), 30, 35),
                                    material(2, QStringLiteral("ALU"), QStringLiteral("Alumínio"), 8, 9)},
                                   {supplier(7, QStringLiteral("Silva")),
                                    supplier(8, QStringLiteral("Souza"), -1, QStringLiteral("Sucata A")), [] {
                                        // supplier() has no parameter for isSelectable, so the row
                                        // is built and changed in place. The controller keeps it
                                        // out of the suppliers to choose from and offers it as
                                        // unknownSupplier.
                                        OfflineSupplierRow u =
                                            supplier(99, QStringLiteral("Não identificado"));
                                        u.isSelectable = false;
                                        return u;
                                    }()}));
        // Only "Sucata A" prices material 1, at 40. Without that table Cobre costs its purchase
        // price of 30, which lets a test see from the number which source was used.
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"),
                            QStringLiteral("{\"Padrão\": {}, \"Sucata A\": {\"1\": 40}}")));
        OfflinePagamentoService service(nullptr, &store);
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Ana Souza");
        in.paymentKind = OfflinePaymentKind::pix;
        in.chavePix = QStringLiteral("ana@exemplo.com");
        in.tipoChavePix = QStringLiteral("E-mail");
        // This has to be the first payee created in the new database: the id -1 it receives is the
        // one supplier 8 and the planted drafts refer to.
        await(service.createLocal(in));  // -1
    }
    ~Fixture() {
        // The controller holds pointers to the store and the form, so it goes first. The storage
        // pointer is withdrawn before the member it points to is destroyed.
        section.reset();
        SecureStorage::setInstance(nullptr);
    }

    // Replaces any controller built earlier. References returned by a previous call dangle from
    // then on, while the store, the form and the recorded messages carry over.
    OfflinePurchaseSectionController& build() {
        OfflinePurchaseSectionController::Ui ui;
        // The list offered is ignored and nextSupplier is read at the moment of asking, so a test
        // can set it after build(). An empty value answers as if nothing was picked.
        ui.pickSupplier = [this](QList<OfflineSupplierRow>) { return answerSupplier(nextSupplier); };
        ui.pickPayment = [this](QList<OfflinePagamentoRecord>) { return answerPayee(nextPayee); };
        ui.confirmItem = [this](QString label, QString, QString title) {
            // Label and title are recorded in one string, such as "Editar|Confirmar edicao". The
            // middle argument is not kept.
            questions << label + QLatin1Char('|') + title;
            return answerYes(confirmAnswer);
        };
        ui.confirmCancel = [this]() { return answerYes(confirmAnswer); };
        ui.showMessage = [this](const QString& text) { messages << text; };
        section = std::make_unique<OfflinePurchaseSectionController>(
            OfflinePurchaseSectionController::Deps{&store, nullptr, std::nullopt}, ui);
        // The form is attached before loading, so it is already in place when reload() restores a
        // draft.
        section->setForm(&form);
        await(section->reload());
        return *section;
    }

    // Empty when no draft is stored, which differs from a draft that is stored but has no lines.
    std::optional<QString> draft() { return await(store.getMeta(kDraftKey)); }
    // Waits for the draft writes already asked for: the store answers in order.
    void settle() { (void)await(store.getMeta(kDraftKey)); }

    // Looks in the loaded state, so it needs build() first. An empty row comes back when the
    // catalogue has no COB.
    OfflineMaterialRow cobre() const {
        for (const OfflineMaterialRow& m : section->state().materials)
            if (m.code == QStringLiteral("COB")) return m;
        return {};
    }
};

}  // namespace offline_purchase_section_test

using namespace offline_purchase_section_test;

class OfflinePurchaseSectionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void firstStartIsEmpty() {
        Fixture f;
        // The stored number is the last one used, so 11 gives a preview of OFF-12. It is set
        // before build() so that the controller finds it when it loads.
        await(f.store.setMeta(QStringLiteral("local_order_seq"), QStringLiteral("11")));
        OfflinePurchaseSectionController& s = f.build();
        QVERIFY(!s.state().loading);
        QVERIFY(s.state().isEmpty());
        QCOMPARE(s.orderPreviewLabel(), QStringLiteral("OFF-12"));
        QCOMPARE(s.state().suppliers.size(), 2);
        // Three suppliers are stored but only two are listed: 99 is not selectable and turns up
        // here instead.
        QCOMPARE(s.state().unknownSupplier->id, qint64(99));
        QVERIFY(f.messages.isEmpty());
    }

    // Offline without an account the price field follows the permission set; without one
    // loaded, no right is granted.
    void thePriceFieldWithoutALoadedPermissionSet_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("editable");
        // "none" matches no branch in the test below, so the permissions stay just reset. It is
        // kept apart from "without", where a set is loaded but lacks the price right.
        QTest::newRow("none loaded") << "none" << false;
        QTest::newRow("loaded without the right") << "without" << false;
        QTest::newRow("loaded with the right") << "with" << true;
        QTest::newRow("master") << "master" << true;
    }
    void thePriceFieldWithoutALoadedPermissionSet() {
        QFETCH(QString, set);
        QFETCH(bool, editable);
        // Permissions are shared by the whole process, so a set left by another test would change
        // the "none loaded" case.
        PermissionService::resetForTests();
        // A shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not do.
        // The reset therefore happens also when a failing QCOMPARE returns early.
        const std::shared_ptr<void> reset(nullptr, [](void*) { PermissionService::resetForTests(); });
        if (set == QLatin1String("without"))
            PermissionService::setFromLogin(false, {QStringLiteral("operacoes.compra.acessar")}, true,
                                            QStringLiteral("usuario"));
        if (set == QLatin1String("with"))
            PermissionService::setFromLogin(false, {QStringLiteral("operacoes.compra.editar_preco")}, true,
                                            QStringLiteral("usuario"));
        // The master has no rights listed at all: the first argument alone has to open the price
        // field.
        if (set == QLatin1String("master"))
            PermissionService::setFromLogin(true, {}, true, QStringLiteral("master"));
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        QCOMPARE(s.canEditUnitPrice(), editable);
    }

    void supplierChoiceReplacesPayeeAndReprices() {
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        QCOMPARE(s.resolvePurchaseUnitPrice(f.cobre()), 30.0);
        // Added at 30 before a supplier is chosen, so that the test can tell later whether the
        // change of table touches existing lines.
        s.handleSubmit(f.cobre(), 2.0, 30.0, std::nullopt);

        f.nextSupplier = s.state().suppliers.at(1);  // Souza: table "Sucata A", payee -1
        await(s.selectSupplier());
        QCOMPARE(s.state().activePriceTable, std::optional<QString>(QStringLiteral("Sucata A")));
        QCOMPARE(s.resolvePurchaseUnitPrice(f.cobre()), 40.0);
        // The form is asked once to read its price again, because the material in it may now cost
        // something else: Cobre went from 30 to 40.
        QCOMPARE(f.form.refreshed, 1);
        QCOMPARE(s.state().selectedPayment->id, qint64(-1));
        QCOMPARE(s.state().lines.at(0).unitPrice, 30.0);  // lines keep their prices

        f.nextSupplier = s.state().suppliers.at(0);  // Silva: no payee
        await(s.selectSupplier());
        // The payee belongs to the supplier's choice: going from supplier 8 to 7 removes -1
        // instead of keeping it, and the saved draft leaves the key out as well.
        QVERIFY(!s.state().selectedPayment);
        QCOMPARE(s.resolvePurchaseUnitPrice(f.cobre()), 30.0);
        f.settle();
        QCOMPARE(JsonObject::parse(f.draft()->toUtf8()).integer("supplierId"), qint64(7));
        QVERIFY(!JsonObject::parse(f.draft()->toUtf8()).contains("pagamentoId"));

        s.clearSupplier();
        // Clearing the supplier also drops the price table it brought in.
        QVERIFY(!s.state().selectedSupplier && !s.state().activePriceTable);
        QCOMPARE(f.messages.last(), QStringLiteral("Fornecedor removido."));
    }

    void noSuppliersOrPayees() {
        Fixture f;
        // Replaces the Fixture's catalogue with one that has no suppliers, before build() loads
        // it.
        await(f.store.replaceCatalog({material(1, QStringLiteral("COB"), QStringLiteral("Cobre"), 30)}, {}));
        OfflinePurchaseSectionController& s = f.build();
        await(s.selectSupplier());
        QCOMPARE(f.messages.last(),
                 QStringLiteral("Atualize os materiais do modo sem conexao nas Configuracoes."));
        OfflinePagamentoService service(nullptr, &f.store);
        // The Fixture's only payee is dismissed after the controller has loaded. The message that
        // follows shows that selectPayment() goes by what is stored now and not by what reload()
        // saw.
        await(service.dismissFromSyncQueue(await(service.listLocal()).at(0)));
        await(s.selectPayment());
        QVERIFY(f.messages.last().startsWith(QStringLiteral("Nenhum cadastro PIX/conta neste aparelho.")));
    }

    void editAndDeleteAskFirst() {
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        s.handleSubmit(f.cobre(), 2.0, 30.0, std::nullopt);
        s.handleSubmit(s.state().materials.at(1), 1.0, 8.0, std::nullopt);
        // A copy, not a reference: the list changes below, and the id and the old values are still
        // needed.
        const PurchaseLine first = s.state().lines.at(0);

        f.confirmAnswer = false;
        await(s.handleEdit(first));
        // Answering no leaves the purchase as it was, with no line under edit.
        QVERIFY(!s.state().editingLineId);
        f.confirmAnswer = true;
        f.settle();
        // Taken after settle(), so that it holds both added lines and a later difference can only
        // come from starting the edit.
        const QString before = *f.draft();
        await(s.handleEdit(first));
        QCOMPARE(f.questions.last(), QStringLiteral("Editar|Confirmar edicao"));
        QCOMPARE(s.state().editingLineId, std::optional<QString>(first.id));
        QCOMPARE(f.form.editedLine, std::optional<QString>(first.id));
        f.settle();
        QCOMPARE(*f.draft(), before);  // an edit that merely starts is not saved

        // Passing the id replaces the line where it stands and keeps its id. The total becomes 5 ×
        // 31 + 8 = 163 and the weight 5 + 1 = 6.
        s.handleSubmit(f.cobre(), 5.0, 31.0, first.id);
        QCOMPARE(s.state().lines.at(0).id, first.id);
        QCOMPARE(s.state().lines.at(0).quantity, 5.0);
        QVERIFY(!s.state().editingLineId);
        QCOMPARE(s.total(), 5 * 31.0 + 8.0);
        QCOMPARE(s.totalWeight(), 6.0);

        // Deleting the line under edit empties the form.
        await(s.handleEdit(first));
        // Submits may clear the form too, so the removal is measured from here: it must add
        // exactly one.
        const int clearedBefore = f.form.cleared;
        await(s.removeLine(first.id));
        QCOMPARE(f.questions.last(), QStringLiteral("Excluir|Confirmar exclusao"));
        QCOMPARE(s.state().lines.size(), 1);
        QVERIFY(!s.state().editingLineId);
        QCOMPARE(f.form.cleared, clearedBefore + 1);

        // The last line of an otherwise empty purchase takes the draft with it.
        await(s.removeLine(s.state().lines.at(0).id));
        f.settle();
        QVERIFY(!f.draft());
    }

    void lineMaterialByIdThenName() {
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        PurchaseLine line;
        line.material = QStringLiteral("Alumínio");
        // No material has id 555, so the lookup falls back to the name and finds id 2. The name
        // has to match exactly: with a small first letter nothing is found, and handleEdit()
        // reports it instead of opening the form.
        line.materialId = 555;
        QCOMPARE(s.materialForLine(line)->materialId, qint64(2));
        line.material = QStringLiteral("alumínio");
        QVERIFY(!s.materialForLine(line));
        await(s.handleEdit(line));
        QCOMPARE(f.messages.last(), QStringLiteral("Material nao encontrado na lista deste aparelho."));
    }

    void draftRestore_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<int>("lines");
        // "kept" says whether the draft text is still in the store after loading, and "announced"
        // whether the user was told of a restored draft.
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("announced");
        // The second line has no id and its quantity is text with a comma. It must be read as 1.5
        // and be given an id, since edit and delete find lines by id.
        QTest::addRow("lines and supplier")
            << QStringLiteral(
                   "{\"lines\":[{\"id\":\"a\",\"material\":\"Cobre\",\"material_id\":1,\"quantity\":2,"
                   "\"unitPrice\":30,\"saleUnitPrice\":35},{\"material\":\"Ferro\",\"quantity\":\"1,5\"}],"
                   "\"supplierId\":8,\"pagamentoId\":-1}")
            << 2 << true << true;
        // Both lines are unusable, which leaves nothing to restore, so the draft is removed from
        // the store without a message.
        QTest::addRow("empty material and zero quantity dropped")
            << QStringLiteral(
                   "{\"lines\":[{\"material\":\" "
                   "\",\"quantity\":2},{\"material\":\"Cobre\",\"quantity\":0}]}")
            << 0 << false << false;
        // The ids exist neither among the suppliers nor among the payees. They are dropped, and as
        // nothing else was in it the draft goes too.
        QTest::addRow("unknown supplier and payee")
            << QStringLiteral("{\"lines\":[],\"supplierId\":1234,\"pagamentoId\":-9}") << 0 << false << false;
        // Text that is not a JSON object is a different case from an empty draft: nothing is
        // restored, but the stored text stays as it is.
        QTest::addRow("not an object") << QStringLiteral("[1,2]") << 0 << true << false;
        QTest::addRow("not json") << QStringLiteral("{lines") << 0 << true << false;
    }
    void draftRestore() {
        QFETCH(QString, draft);
        QFETCH(int, lines);
        QFETCH(bool, kept);
        QFETCH(bool, announced);
        Fixture f;
        // Planted before build(), because the draft is restored while the controller loads.
        await(f.store.setMeta(kDraftKey, draft));
        OfflinePurchaseSectionController& s = f.build();
        QCOMPARE(s.state().lines.size(), lines);
        QCOMPARE(f.draft().has_value(), kept);
        QCOMPARE(f.messages.contains(QStringLiteral("Rascunho de compra offline restaurado.")), announced);
        // Only the first data row yields two lines, so the detailed checks apply to that one.
        if (lines == 2) {
            QCOMPARE(s.state().lines.at(0).id, QStringLiteral("a"));
            QCOMPARE(s.state().lines.at(0).materialId, std::optional<qint64>(1));
            QCOMPARE(s.state().lines.at(1).quantity, 1.5);
            QVERIFY(!s.state().lines.at(1).id.isEmpty());
            QCOMPARE(s.state().selectedSupplier->id, qint64(8));
            QCOMPARE(s.state().activePriceTable, std::optional<QString>(QStringLiteral("Sucata A")));
            QCOMPARE(s.state().selectedPayment->id, qint64(-1));
        }
        // In the other rows neither supplier, payee nor line may survive.
        if (!kept || lines == 0) QVERIFY(s.state().isEmpty());
    }

    void draftKeepsKeyOrderAndSurvivesRestart() {
        Fixture f;
        {
            // The reference lives in its own block because the second build() below destroys the
            // controller it refers to.
            OfflinePurchaseSectionController& s = f.build();
            s.handleSubmit(f.cobre(), 2.5, 30.0, std::nullopt);
            f.nextSupplier = s.state().suppliers.at(1);
            await(s.selectSupplier());
            f.settle();
        }
        const QString text = *f.draft();
        // Order is checked on the stored text itself: lines come first and each line starts with
        // its id, the supplier stands before the payee, and the material's name before its id.
        QVERIFY(text.startsWith(QStringLiteral("{\"lines\":[{\"id\":")));
        QVERIFY(text.indexOf(QStringLiteral("\"supplierId\"")) <
                text.indexOf(QStringLiteral("\"pagamentoId\"")));
        QVERIFY(text.indexOf(QStringLiteral("\"material\"")) <
                text.indexOf(QStringLiteral("\"material_id\"")));
        // Emptied so that the exact comparison at the end sees only what the second start says.
        f.messages.clear();
        OfflinePurchaseSectionController& again = f.build();
        QCOMPARE(again.state().lines.size(), 1);
        QCOMPARE(again.state().lines.at(0).quantity, 2.5);
        QCOMPARE(again.state().selectedSupplier->name, QStringLiteral("Souza"));
        // The payee is found again through its id in the draft. Its name comes back in capitals
        // although the Fixture entered it in mixed case.
        QCOMPARE(again.state().selectedPayment->nomeCompleto, QStringLiteral("ANA SOUZA"));
        QCOMPARE(f.messages, QStringList{QStringLiteral("Rascunho de compra offline restaurado.")});
    }

    void unawaitedSavesKeepTheirOrder() {
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        // Each submit starts a save without waiting for the one before. If an older save landed
        // last, the stored draft would hold fewer than five lines. The same material five times
        // also stays five lines and is not merged.
        for (int i = 1; i <= 5; ++i) s.handleSubmit(f.cobre(), i, 30.0, std::nullopt);
        f.settle();
        QCOMPARE(JsonObject::parse(f.draft()->toUtf8()).list("lines").size(), 5);
    }

    void loadOrderForEdit_data() {
        QTest::addColumn<int>("status");
        // The status travels as an int, and the test casts it back to the enum.
        QTest::addColumn<bool>("loads");
        QTest::addRow("pending") << int(OfflineOrderSyncStatus::pending) << true;
        QTest::addRow("failed") << int(OfflineOrderSyncStatus::failed) << true;
        QTest::addRow("dismissed") << int(OfflineOrderSyncStatus::dismissed) << true;
        QTest::addRow("synced") << int(OfflineOrderSyncStatus::synced) << false;
        QTest::addRow("syncing") << int(OfflineOrderSyncStatus::syncing) << false;
    }
    void loadOrderForEdit() {
        QFETCH(int, status);
        QFETCH(bool, loads);
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        // The payload mixes forms on purpose: material_id and quantity are text, here with a point
        // as decimal separator, and the sale price is called valor_venda instead of the draft's
        // saleUnitPrice.
        const JsonObject payload = JsonObject::parse(
            "{\"items\":[{\"material\":\"Cobre\",\"material_id\":\"1\",\"quantity\":\"2.5\",\"unitPrice\":30,"
            "\"valor_venda\":35},{\"material\":\"Ferro\",\"quantity\":0}],\"pagamento_id\":-1}");
        // 2.5 × 30 = 75. As the first order in this store it gets number 1, hence OFF-1 below.
        await(f.store.insertOrder(payload, 8, QStringLiteral("Souza"), 75.0));
        OfflineOrderRow row = await(f.store.listOrders()).at(0);
        // Changes only this copy and not the stored order, so the refusal depends on the status in
        // the row handed over.
        row.status = OfflineOrderSyncStatus(status);
        await(s.loadOrderForEdit(row));
        if (!loads) {
            QCOMPARE(f.messages.last(), QStringLiteral("Pedido ja enviado; nao pode ser editado."));
            QVERIFY(s.state().isEmpty());
            return;
        }
        QCOMPARE(f.messages.last(), QStringLiteral("Editando pedido OFF-1."));
        QCOMPARE(s.state().lines.size(), 2);  // no item is skipped
        QCOMPARE(s.state().lines.at(0).quantity, 2.5);
        QCOMPARE(s.state().lines.at(0).saleUnitPrice, 35.0);
        QCOMPARE(s.state().lines.at(0).materialId, std::optional<qint64>(1));
        QCOMPARE(s.state().selectedSupplier->id, qint64(8));
        QCOMPARE(s.state().selectedPayment->id, qint64(-1));
        // While an order is being edited the preview shows that order's own number and not the
        // next free one.
        QCOMPARE(s.orderPreviewLabel(), QStringLiteral("OFF-1"));

        // The edit survives a restart, with the order's label, until the order is sent.
        f.settle();
        f.messages.clear();
        // This build() destroys the controller behind s, so the remaining checks go through
        // f.section.
        QCOMPARE(f.build().state().editingOrderUuid, std::optional<QString>(row.uuid));
        QCOMPARE(f.section->orderPreviewLabel(), QStringLiteral("OFF-1"));
        // From here the order counts as sent in the store itself, so the next start must stop
        // treating the draft as an edit of it.
        await(f.store.updateOrderStatus(row.uuid, OfflineOrderSyncStatus::synced, std::nullopt, 500));
        QVERIFY(!f.build().state().editingOrderUuid);
        // The draft drops the zero-quantity line; the purchase goes on as a new one.
        QCOMPARE(f.section->state().lines.size(), 1);
    }

    void draftWithOnlyTheEditedOrderRestoresSilently() {
        Fixture f;
        await(f.store.insertOrder(JsonObject(), 7, QStringLiteral("Silva"), 0));
        const OfflineOrderRow row = await(f.store.listOrders()).at(0);
        // The draft names an order that really is in the store and can still be edited. With no
        // lines in it the link to the order is restored, but the message about a restored draft is
        // not shown.
        await(f.store.setMeta(kDraftKey, QStringLiteral("{\"lines\":[],\"editingOrderUuid\":\"%1\","
                                                        "\"editingOrderLocalNumber\":1}")
                                             .arg(row.uuid)));
        OfflinePurchaseSectionController& s = f.build();
        QCOMPARE(s.state().editingOrderUuid, std::optional<QString>(row.uuid));
        QVERIFY(f.messages.isEmpty());
    }

    void cancelClearsEverything() {
        Fixture f;
        OfflinePurchaseSectionController& s = f.build();
        s.handleSubmit(f.cobre(), 2.0, 30.0, std::nullopt);
        f.confirmAnswer = false;
        await(s.cancelOperation());
        // Answering no to the question keeps the purchase and its line.
        QCOMPARE(s.state().lines.size(), 1);
        f.confirmAnswer = true;
        await(s.cancelOperation());
        QVERIFY(s.state().isEmpty());
        QCOMPARE(f.messages.last(), QStringLiteral("Compra cancelada."));
        // The draft is removed as well; otherwise the cancelled purchase would come back at the
        // next start.
        f.settle();
        QVERIFY(!f.draft());
    }
};

VK_TEST_CLASS(OfflinePurchaseSectionTest)
#include "test_offline_purchase_section.moc"
