#pragma once

#include "core/auth/user_account.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/preference_sales_draft_store.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_draft_store.h"
#include "presentation/features/sales/controller/sales_line_photos.h"
#include "presentation/features/sales/state/sales_state.h"
#include "support/data_source_fixture.h"
#include "utils/preference_store.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <memory>

namespace vk::test {

// Photos that are "taken" at once; records which lines were photographed or discarded.
class RecordingLinePhotos final : public SalesLinePhotos {
  public:
    bool capture = true;  // what deveCapturarImagensDvr answers
    QStringList captured;
    QStringList manualFlags;  // "1" / "0" per capture
    QStringList discarded;

    QCoro::Task<bool> deveCapturarImagensDvr() override { co_return capture; }
    QCoro::Task<void> capturarParaLinha(QString lineId, bool manual) override {
        captured.append(lineId);
        manualFlags.append(manual ? QStringLiteral("1") : QStringLiteral("0"));
        co_return;
    }
    QCoro::Task<void> descartar(QString lineId) override {
        discarded.append(lineId);
        co_return;
    }

    int restoredFromDisk = 0;
    QStringList keptAtRestore;
    QStringList ensuredOffline;
    QList<InsertedOrderItem> uploadedItems;
    QStringList uploadedLines;
    QCoro::Task<void> restaurarDoDisco() override {
        ++restoredFromDisk;
        co_return;
    }
    QCoro::Task<void> removerForaDasLinhas(QStringList keep) override {
        keptAtRestore = keep;
        co_return;
    }
    QCoro::Task<void> garantirCapturasOffline(QStringList lineIds) override {
        ensuredOffline = lineIds;
        co_return;
    }
    QCoro::Task<void> enviarPendentes(SalesLocalDataSource&, QList<InsertedOrderItem> items,
                                      QStringList lineIds) override {
        uploadedItems = items;
        uploadedLines = lineIds;
        co_return;
    }
};

// Records the draft calls in order: "purchase:<lines>", "sale:<lines>", "clear purchase",
// "clear sale".
class RecordingDraftStore final : public SalesDraftStore {
  public:
    QStringList calls;
    void savePurchaseDraft(const SalesState& s) override {
        calls.append(QStringLiteral("purchase:") + QString::number(s.purchases.size()));
    }
    void saveSaleDraft(const SalesState& s) override {
        calls.append(QStringLiteral("sale:") + QString::number(s.sales.size()));
    }
    void clearPurchaseDraft() override { calls.append(QStringLiteral("clear purchase")); }
    void clearSaleDraft() override { calls.append(QStringLiteral("clear sale")); }
};

// The operator signed in at the desk in tests that show a tab without the desk around it.
inline std::optional<UserAccount> signedInOperator() {
    UserAccount user;
    user.usuarioLogin = QStringLiteral("operador");
    user.privilegio = QStringLiteral("gerente");
    return user;
}

// Runs what was queued on the UI thread (and what that queued in turn).
inline void drainQueued() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The trading controller on a fake company server, with recording photos and drafts.
struct SalesHarness {
    DataSourceFixture fx;
    std::shared_ptr<RecordingLinePhotos> photos = std::make_shared<RecordingLinePhotos>();
    std::shared_ptr<RecordingDraftStore> drafts = std::make_shared<RecordingDraftStore>();
    std::unique_ptr<SalesController> controller;

    // keepDrafts: the drafts go to the real preference store (a file under the test's HOME)
    // instead of the recording store.
    explicit SalesHarness(bool keepDrafts = false) : m_keepDrafts(keepDrafts) {
        fx.signIn();
        makeController();
    }
    void makeController() {
        std::shared_ptr<SalesDraftStore> store = drafts;
        if (m_keepDrafts) store = std::make_shared<PreferenceSalesDraftStore>();
        controller = std::make_unique<SalesController>(*fx.dataSource, photos, store);
    }
    // The program ends and starts again on the same HOME: the preference store is read back
    // from its file by a new controller.
    void restart() {
        (void)QTest::qWaitFor([this] { return controller->pendingTasks() == 0; }, 10000);
        controller.reset();
        PreferenceStore::resetForTests();
        photos = std::make_shared<RecordingLinePhotos>();
        makeController();
    }
    bool m_keepDrafts = false;
    // Lets the queued steps and background refreshes end before the server goes away.
    ~SalesHarness() {
        (void)QTest::qWaitFor([this] { return controller->pendingTasks() == 0; }, 10000);
        controller.reset();
    }

    const SalesState& state() const { return controller->state(); }
    int requests(const QString& method, const QString& path) const {
        return static_cast<int>(fx.server.requestsTo(method, path).size());
    }

    // A yard with three materials, two named tables and three assignments.
    void serveDesk(qint64 nextNumber = 42) {
        fx.server.onJson("GET", "/api/orders/next-number", 200,
                         QByteArray(R"({"nextNumber":)") + QByteArray::number(nextNumber) + "}");
        fx.server.onJson(
            "GET", "/api/materials", 200,
            R"([{"id":10,"code":"COB","name":"Cobre","price":30,"salePrice":35,"status":"ativo"},)"
            R"({"id":11,"code":"ALU","name":"Alumínio","price":6,"salePrice":7.5},)"
            R"({"id":12,"code":"FER","name":"Ferro","price":0.8,"salePrice":1.1}])");
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":"Especial","id":2},{"nome":"Ouro","id":3}],)"
                         R"("materialTables":{"Especial":[{"materialId":"10","purchasePrice":32}],)"
                         R"("Ouro":[{"materialId":"11","purchasePrice":7}]}})");
        fx.server.onJson(
            "GET", "/api/price-tables/assignments", 200,
            R"({"assignments":[{"id":"7","nome":"Ferro Velho Silva","tabela_precos":"Especial"},)"
            R"({"nome":" Ana ","tabela_precos":"Ouro"}]})");
    }
};

}  // namespace vk::test
