/*
 * Exercises the catalogue price editor against a fake API server: dialog checks, single and bulk
 * saves, refusals and the summaries that follow. Before each test init builds a signed-in data
 * source and the server's routes; a test that needs the editor calls open, which loads the
 * materials. It then scripts the dialog answers in m_prompts, awaits an editor call and looks at
 * the bodies the server received, the messages and summary the prompts recorded, or the prices in
 * the controller's state.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/catalogue_price_editor.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;

namespace catalogue_price_test_detail {

// Fills the prompts that MaterialsController requires: picking is cancelled and messages are
// dropped, so the messages a test compares come from ScriptedPricePrompts alone.
class SilentScreenPrompts final : public MaterialsScreenPrompts {
  public:
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString, QList<CounterpartyOption>,
                                                              QSet<QString>) override {
        co_return std::nullopt;
    }
    void showMessage(const QString&) override {}
};

// Plays the user in the price dialogs. A test sets the answers before it calls the editor; one
// left unset means the dialog was cancelled. Messages add up over a test, while a new summary
// replaces the last one.
class ScriptedPricePrompts final : public CataloguePricePrompts {
  public:
    std::optional<QString> saleAnswer;
    std::optional<std::pair<QString, QString>> pricesAnswer;
    std::function<void(QList<CataloguePriceChecks::SaleRow>&)> editRows;  // none: cancelled
    QList<CataloguePriceChecks::SaleRow> offeredRows;
    double askedReference = -1;
    QStringList messages;
    QString summaryTitle;
    QList<MaterialPriceChange> summary;

    QCoro::Task<std::optional<QString>> editSalePrice(MaterialItem, double referencePurchase,
                                                      double) override {
        askedReference = referencePurchase;
        co_return saleAnswer;
    }
    QCoro::Task<std::optional<std::pair<QString, QString>>> alterPrices(MaterialItem, double,
                                                                        double) override {
        co_return pricesAnswer;
    }
    QCoro::Task<std::optional<QList<CataloguePriceChecks::SaleRow>>> editSalePrices(
        QList<CataloguePriceChecks::SaleRow> rows) override {
        // Copied before editRows changes the rows, so offeredRows holds what the editor proposed.
        offeredRows = rows;
        if (!editRows) co_return std::nullopt;
        editRows(rows);
        co_return rows;
    }
    QCoro::Task<void> showSummary(QList<MaterialPriceChange> changes, QString title) override {
        summary = changes;
        summaryTitle = title;
        co_return;
    }
    void showMessage(const QString& text) override { messages << text; }
};

// Builds a material as the server lists it. The purchase price is called price here but
// purchasePrice in the body of an update.
QJsonObject row(const QString& id, const QString& code, const QString& name, double purchase, double sale) {
    return QJsonObject{{"id", id}, {"code", code}, {"name", name}, {"price", purchase}, {"salePrice", sale}};
}

}  // namespace catalogue_price_test_detail

class CataloguePriceEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<catalogue_price_test_detail::SilentScreenPrompts> m_screenPrompts;
    std::unique_ptr<catalogue_price_test_detail::ScriptedPricePrompts> m_prompts;
    std::unique_ptr<MaterialsController> m_screen;
    // Not owned: the editor is created with m_screen as its parent and goes with it, so the
    // pointer is cleared once m_screen is reset.
    CataloguePriceEditor* m_editor = nullptr;
    QSet<QString> m_refused;  // material keys whose price the server refuses

    test::FakeApiServer& server() { return m_fx->server; }

    // Left to the tests because the pure checks need no catalogue. The editor is built on the
    // screen, so the screen comes first, and the load is awaited so that allMaterials is filled
    // before a test indexes it.
    void open() {
        m_screen = std::make_unique<MaterialsController>(*m_fx->dataSource, *m_screenPrompts,
                                                         MaterialsController::Services{});
        m_editor = new CataloguePriceEditor(*m_fx->dataSource, *m_screen, *m_prompts, m_screen.get());
        test::await(m_screen->load());
    }

    // Picks the price updates out of the recorded requests in the order they arrived, including
    // those the server refused.
    QList<QJsonObject> priceBodies() const {
        QList<QJsonObject> out;
        for (const test::RecordedRequest& r : m_fx->server.requests)
            if (r.method == QLatin1String("PUT") && r.path.endsWith(QLatin1String("/price")))
                out << QJsonDocument::fromJson(r.body).object();
        return out;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_screenPrompts = std::make_unique<catalogue_price_test_detail::SilentScreenPrompts>();
        m_prompts = std::make_unique<catalogue_price_test_detail::ScriptedPricePrompts>();
        m_refused.clear();
        using catalogue_price_test_detail::row;
        // Tests index allMaterials in this order: at(1) is Cobre and at(2) is alumínio. Latão is
        // the one material whose sale price, 0, is below its purchase price, 2.
        const QJsonArray catalogue{row("1", "FER", "ferro", 1, 1.5),  row("2", "COB", "Cobre", 30, 35),
                                   row("3", "ALU", "alumínio", 6, 7), row("4", "LAT", "Latão", 2, 0),
                                   row("5", "INX", "Inox", 4, 5),     row("6", "BAT", "Bateria", 3, 4)};
        server().onJson("GET", "/api/materials", 200,
                        QJsonDocument(catalogue).toJson(QJsonDocument::Compact));
        server().onJson("GET", "/api/price-tables", 200, R"({"tables":[]})");
        server().on("PUT", "/api/materials/*", [this](const test::RecordedRequest& r) {
            // In /api/materials/COB/price the leading slash makes section 0 empty, so section 3 is
            // COB. The set is read when a request arrives, so a test may fill it after init.
            const QString key = r.path.section(QLatin1Char('/'), 3, 3);
            return test::FakeResponse::json(m_refused.contains(key) ? 500 : 200, "{}");
        });
    }
    void cleanup() {
        // The controller works on the data source and the prompts, so it goes first and the
        // fixture last.
        m_screen.reset();
        m_editor = nullptr;
        m_prompts.reset();
        m_fx.reset();
    }

    void saleDialogChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("purchase");
        QTest::addColumn<double>("current");
        QTest::addColumn<bool>("error");
        // 9.99995 is only 0.00005 under the purchase price and passes; 9,99 is a whole cent under
        // and does not.
        QTest::newRow("within the tolerance") << "9.99995" << 10.0 << 12.0 << false;
        QTest::newRow("below the purchase") << "9,99" << 10.0 << 12.0 << true;
        QTest::newRow("cleared reads the current") << "" << 10.0 << 12.0 << false;
        QTest::newRow("unreadable reads the current") << "abc" << 10.0 << 9.0 << true;
        // The current price of 1 would fail against 1000, so this row passes only if the text
        // itself reads as 1234.5.
        QTest::newRow("grouped") << "1.234,50" << 1000.0 << 1.0 << false;
    }
    void saleDialogChecks() {
        QFETCH(QString, text);
        QFETCH(double, purchase);
        QFETCH(double, current);
        QFETCH(bool, error);
        const auto found = CataloguePriceChecks::saleDialogError(text, purchase, current);
        QCOMPARE(found.has_value(), error);
        if (error)
            QCOMPARE(*found, QStringLiteral("Valor de compra não pode ser maior que o valor de venda."));
    }

    void unsavedChangeRules() {
        // The sale dialog: a cleared field is 0 for "Cancelar".
        QVERIFY(CataloguePriceChecks::saleDialogHasChanges(QString(), 5.0));
        QVERIFY(!CataloguePriceChecks::saleDialogHasChanges(QStringLiteral("5,00"), 5.0));
        QVERIFY(!CataloguePriceChecks::saleDialogHasChanges(QString(), 0.0));
        // The purchase and sale dialog: a cleared field is its starting value.
        QVERIFY(!CataloguePriceChecks::pricesDialogHasChanges(QString(), QString(), 3.0, 4.0));
        QVERIFY(CataloguePriceChecks::pricesDialogHasChanges(QStringLiteral("3,5"), QString(), 3.0, 4.0));
        // Both fields fall back to 5 and 4, so the purchase is above the sale. With 4 typed the
        // two are equal, which is allowed.
        QVERIFY(CataloguePriceChecks::pricesDialogError(QString(), QString(), 5.0, 4.0));
        QVERIFY(!CataloguePriceChecks::pricesDialogError(QStringLiteral("4"), QString(), 5.0, 4.0));
    }

    void bulkChecks() {
        open();
        QList<CataloguePriceChecks::SaleRow> rows = m_editor->bulkRows();
        QStringList order;
        for (const auto& r : rows) order << r.material.code;
        // Sorted by name without regard to case, so alumínio and ferro fall among the capitalised
        // names. The indexes below rely on it: 0 is ALU, 2 is COB and 5 is LAT.
        QCOMPARE(order, (QStringList{"ALU", "BAT", "COB", "FER", "INX", "LAT"}));
        QCOMPARE(rows.at(2).text, QStringLiteral("35,00"));
        QVERIFY(!CataloguePriceChecks::bulkHasChanges(rows));
        // Latão sells for 0 and buys for 2: it blocks "Salvar" although nobody changed it.
        QCOMPARE(CataloguePriceChecks::bulkError(rows),
                 std::optional<QString>("Venda de LAT não pode ser menor que a compra (R$ 2,00)."));
        rows[5].text = QStringLiteral("2,5");
        rows[0].text = QStringLiteral("-1");
        QCOMPARE(CataloguePriceChecks::bulkError(rows),
                 std::optional<QString>("Preço de venda inválido para ALU."));
        // A pre-filled grouped price reads back as the row's own.
        CataloguePriceChecks::SaleRow big{rows[2].material, 0, CataloguePriceChecks::bulkFieldText(1234.5)};
        big.material.salePrice = 1234.5;
        QCOMPARE(big.text, QStringLiteral("1234,50"));
        QVERIFY(!big.changed());
        // A search that matches some lists those; one that matches nothing lists all.
        m_screen->applyFilter(QStringLiteral("co"));
        QCOMPARE(m_editor->bulkRows().size(), 1);
        m_screen->applyFilter(QStringLiteral("zzz"));
        QCOMPARE(m_editor->bulkRows().size(), 6);
    }

    void saleDialogSavesAndSummarises() {
        open();
        m_prompts->saleAnswer = QStringLiteral("40,5");
        test::await(m_editor->editDatabasePrice(m_screen->state().allMaterials.at(1)));
        QCOMPARE(m_prompts->askedReference, 30.0);
        const QList<QJsonObject> bodies = priceBodies();
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first().value("salePrice").toDouble(), 40.5);
        // The sale dialog sends the sale price alone, so the update carries no purchase price that
        // could replace the stored one.
        QVERIFY(!bodies.first().contains("purchasePrice"));
        QCOMPARE(m_prompts->summaryTitle, QStringLiteral("Preço atualizado"));
        QCOMPARE(m_prompts->summary, (QList<MaterialPriceChange>{{"Cobre (COB)", "Venda", 35.0, 40.5}}));
        // Saving the same price still reports it.
        m_prompts->saleAnswer = QString();
        test::await(m_editor->editDatabasePrice(m_screen->state().allMaterials.at(2)));
        QCOMPARE(m_prompts->summary, (QList<MaterialPriceChange>{{"alumínio (ALU)", "Venda", 7.0, 7.0}}));
    }

    void saleDialogRefused() {
        m_refused = {QStringLiteral("COB")};
        open();
        m_prompts->saleAnswer = QStringLiteral("50");
        test::await(m_editor->editDatabasePrice(m_screen->state().allMaterials.at(1)));
        QCOMPARE(m_prompts->messages, QStringList{"Não foi possível atualizar o preço."});
        // The refused 50 must not stay in the state, or the screen would show a price the server
        // does not have.
        QCOMPARE(m_screen->state().allMaterials.at(1).salePrice, 35.0);
        QVERIFY(m_prompts->summaryTitle.isEmpty());
    }

    void pricesDialogFlows() {
        open();
        const MaterialItem cobre = m_screen->state().allMaterials.at(1);
        m_prompts->pricesAnswer = std::make_pair(QStringLiteral("31"), QStringLiteral(""));
        test::await(m_editor->showAlterPricesDialog(cobre));
        QCOMPARE(priceBodies().last().value("purchasePrice").toDouble(), 31.0);
        // Both prices travel together, so the sale goes along as 35 though only the purchase
        // changed. The summary lists just the change.
        QCOMPARE(priceBodies().last().value("salePrice").toDouble(), 35.0);
        QCOMPARE(m_prompts->summaryTitle, QStringLiteral("Preços atualizados"));
        QCOMPARE(m_prompts->summary, (QList<MaterialPriceChange>{{"Cobre (COB)", "Compra", 30.0, 31.0}}));
        QCOMPARE(m_screen->state().allMaterials.at(1).purchasePrice, 31.0);
        // Nothing changed: the summary says so.
        m_prompts->pricesAnswer = std::make_pair(QString(), QString());
        // Read again from the state, because cobre is a copy that still holds the old purchase
        // price of 30.
        test::await(m_editor->showAlterPricesDialog(m_screen->state().allMaterials.at(1)));
        QCOMPARE(m_prompts->messages.last(), QStringLiteral("Nenhum preço foi alterado."));
        // Purchase above sale: nothing is sent.
        const int sent = static_cast<int>(priceBodies().size());
        m_prompts->pricesAnswer = std::make_pair(QStringLiteral("40"), QStringLiteral("39,99"));
        test::await(m_editor->showAlterPricesDialog(m_screen->state().allMaterials.at(1)));
        QCOMPARE(priceBodies().size(), sent);
        QCOMPARE(m_prompts->messages.last(),
                 QStringLiteral("Valor de compra não pode ser maior que o valor de venda."));
    }

    // Five rows changed, two refused: both counted, only the successes listed.
    void bulkPartialSave() {
        m_refused = {QStringLiteral("COB"), QStringLiteral("INX")};
        open();
        // LAT is left alone, so five of the six rows change and only those are sent. The scripted
        // dialog returns its rows without running bulkError, so LAT's sale price of 0 does not
        // stop the save.
        m_prompts->editRows = [](QList<CataloguePriceChecks::SaleRow>& rows) {
            for (auto& r : rows)
                if (r.material.code != QLatin1String("LAT"))
                    r.text = QString::number(r.material.salePrice + 1, 'f', 2);
        };
        test::await(m_editor->openEditSaleFromMaterials());
        QCOMPARE(priceBodies().size(), 5);
        QCOMPARE(m_prompts->messages, QStringList{"Atualização parcial: 3 sucesso(s), 2 falha(s)."});
        QCOMPARE(m_prompts->summaryTitle, QStringLiteral("Preços atualizados (parcial)"));
        QStringList labels;
        for (const MaterialPriceChange& c : m_prompts->summary) labels << c.label;
        // The refused COB and INX are absent, and the others keep the order of the bulk rows.
        QCOMPARE(labels, (QStringList{"alumínio (ALU)", "Bateria (BAT)", "ferro (FER)"}));
    }

    void bulkNothingChanged() {
        open();
        // Rows handed back untouched are not the same as an unset editRows, which cancels: here
        // the dialog was confirmed, so the user is told that nothing changed.
        m_prompts->editRows = [](QList<CataloguePriceChecks::SaleRow>&) {};
        test::await(m_editor->openEditSaleFromMaterials());
        QCOMPARE(m_prompts->messages, QStringList{"Nenhum preço de venda foi alterado."});
        QVERIFY(priceBodies().isEmpty());
    }
};

VK_TEST_CLASS(CataloguePriceEditorTest)
#include "test_catalogue_price_editor.moc"
