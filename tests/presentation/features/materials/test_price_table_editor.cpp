/*
 * Runs the price table editors against a fake HTTP server, with scripted prompts in place of the
 * dialogs. Most editor tests call open(), queue the answers a user would give, await one editor
 * action, and then read the recorded requests, the messages and the controller's state. A named
 * table is saved whole through the upsert endpoint, while edits of "Padrão" go out as one
 * catalogue price request per changed material. Other tests call the PriceTableChecks rules
 * directly. init() renews the fixture, the prompts and the canned answers, so a test arranges its
 * own refusals before the action that should meet them.
 */
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/catalogue_price_editor.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "presentation/features/materials/controller/price_table_editor.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/price_table_color_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;

namespace price_table_editor_test_detail {

// Gives the controller the prompts its constructor takes. The picker yields no selection, and
// messages sent here are dropped, so they cannot mix with the ones the tests compare.
class SilentScreenPrompts final : public MaterialsScreenPrompts {
  public:
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString, QList<CounterpartyOption>,
                                                              QSet<QString>) override {
        co_return std::nullopt;
    }
    void showMessage(const QString&) override {}
};

// Catalogue dialogs that only record the summaries and messages.
class RecordingCataloguePrompts final : public CataloguePricePrompts {
  public:
    QStringList messages;
    // Filled together with summaries by showSummary(), so an index in one list belongs to the same
    // index in the other. An empty list means that no summary was shown.
    QStringList titles;
    QList<QList<MaterialPriceChange>> summaries;
    // Left empty by these tests, so the sale price dialog ends without an answer and saleAsked is
    // the proof that it was opened.
    std::optional<QString> saleAnswer;
    int saleAsked = 0;

    QCoro::Task<std::optional<QString>> editSalePrice(MaterialItem, double, double) override {
        ++saleAsked;
        co_return saleAnswer;
    }
    QCoro::Task<std::optional<std::pair<QString, QString>>> alterPrices(MaterialItem, double,
                                                                        double) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QList<CataloguePriceChecks::SaleRow>>> editSalePrices(
        QList<CataloguePriceChecks::SaleRow>) override {
        co_return std::nullopt;
    }
    QCoro::Task<void> showSummary(QList<MaterialPriceChange> changes, QString title) override {
        summaries << changes;
        titles << title;
        co_return;
    }
    void showMessage(const QString& text) override { messages << text; }
};

// Table dialogs answered from a script: each editor opening edits the input it is given.
class ScriptedTablePrompts final : public PriceTablePrompts {
  public:
    // Taken from the front, one for each opening of the editor. Once the list is empty the dialog
    // returns nothing, which also ends the reopening after a refused save.
    QList<std::function<std::optional<PriceTableEditorInput>(PriceTableEditorInput)>> editorAnswers;
    QList<PriceTableEditorInput> editorInputs;
    // An action and the text that goes with it: "save" with the typed price, or "edit_sale" with
    // no text.
    std::optional<std::pair<QString, QString>> priceAnswer;
    // Name, prices by key and colour of each try at saving a new table, in the order createTable()
    // makes them.
    QList<std::tuple<QString, OrderedMap<double>, std::optional<QColor>>> createAttempts;
    QList<bool> createResults;
    QStringList messages;

    QCoro::Task<std::optional<PriceTableEditorInput>> editTable(PriceTableEditorInput input) override {
        // Recorded before the scripted answer runs on its own copy, so editorInputs holds what the
        // editor was opened with and not what was typed into it.
        editorInputs << input;
        if (editorAnswers.isEmpty()) co_return std::nullopt;
        co_return editorAnswers.takeFirst()(input);
    }
    QCoro::Task<std::optional<std::pair<QString, QString>>> editTablePrice(MaterialItem, QString, double,
                                                                           double) override {
        // Returned through a local copy so that the scripted answer stays in the member after the
        // dialog has closed.
        const std::optional<std::pair<QString, QString>> answer = priceAnswer;
        co_return answer;
    }
    // Plays the creation screen: each attempt goes to onSave, a false keeps the screen open for
    // the next one, and the first true ends it. Attempts queued after a success are therefore not
    // made, and createResults has one entry for each attempt that was.
    QCoro::Task<void> createTable(QList<MaterialItem>, SaveTable onSave) override {
        for (const auto& [name, prices, color] : createAttempts) {
            const bool saved = co_await onSave(name, prices, color);
            createResults << saved;
            if (saved) break;
        }
    }
    void showMessage(const QString& text) override { messages << text; }
};

// One material in the server's JSON form, where the purchase price is called "price" and not
// "purchasePrice", the name used in the table items and the price requests.
QJsonObject row(const QString& id, const QString& code, const QString& name, double purchase, double sale) {
    return QJsonObject{{"id", id}, {"code", code}, {"name", name}, {"price", purchase}, {"salePrice", sale}};
}

// Sets the field of the row of that material.
std::function<std::optional<PriceTableEditorInput>(PriceTableEditorInput)> typing(
    QList<std::pair<QString, QString>> texts, std::optional<QColor> color = std::nullopt) {
    // Captured by copy because the function runs only when the dialog opens, after the arguments
    // of typing() are gone.
    return [texts, color](PriceTableEditorInput input) -> std::optional<PriceTableEditorInput> {
        // Rows are found by material code, not by id, and a code without a row changes nothing.
        // The text goes in raw, as from a keyboard, so parsing "1,5" is left to the code under
        // test.
        for (PriceTableRow& r : input.rows)
            for (const auto& [code, text] : texts)
                if (r.material.code == code) r.text = text;
        // Without a colour argument the selection the editor opened with stays as it is.
        if (color) input.selectedColor = color;
        return input;
    };
}

}  // namespace price_table_editor_test_detail

// Qt Test runs all the slots on a single object, so a member keeps its value from one test to the
// next unless init() or cleanup() renews it. The prompts and the fixture are held here because the
// controller and the editors take them by reference and must not outlive them.
class PriceTableEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<price_table_editor_test_detail::SilentScreenPrompts> m_screenPrompts;
    std::unique_ptr<price_table_editor_test_detail::RecordingCataloguePrompts> m_cataloguePrompts;
    std::unique_ptr<price_table_editor_test_detail::ScriptedTablePrompts> m_prompts;
    std::unique_ptr<MaterialsController> m_screen;
    // This and m_editor are children of m_screen and are deleted with it, so both pointers are
    // valid only between open() and cleanup().
    CataloguePriceEditor* m_catalogue = nullptr;
    PriceTableEditor* m_editor = nullptr;
    QList<int> m_upsertStatus;  // answers of the table saves, in turn (200 once they run out)
    QSet<QString> m_refused;    // material codes whose catalogue price the server refuses

    test::FakeApiServer& server() { return m_fx->server; }

    // Kept out of init() so that the rule tests can skip it and the others can choose a table.
    // With no name the controller's initial selection stays, which the tests expect to be
    // "Padrão".
    void open(const QString& table = QString()) {
        m_screen = std::make_unique<MaterialsController>(*m_fx->dataSource, *m_screenPrompts,
                                                         MaterialsController::Services{});
        m_catalogue =
            new CataloguePriceEditor(*m_fx->dataSource, *m_screen, *m_cataloguePrompts, m_screen.get());
        // Built after the catalogue editor, which it takes by reference for the edits that concern
        // catalogue prices.
        m_editor =
            new PriceTableEditor(*m_fx->dataSource, *m_screen, *m_prompts, *m_catalogue, m_screen.get());
        // The start has to finish before a table is selected, since the materials and the tables
        // come from the server.
        test::await(m_screen->start());
        if (!table.isEmpty()) m_screen->selectPriceTable(table);
    }

    // Bodies of the table saves in order of arrival. Refused saves are included, because the
    // request is recorded whatever status the answer has, so a size of 0 proves that nothing was
    // sent.
    QList<QJsonObject> upserts() const {
        QList<QJsonObject> out;
        for (const test::RecordedRequest& r : m_fx->server.requestsTo("POST", "/api/price-tables/upsert"))
            out << QJsonDocument::fromJson(r.body).object();
        return out;
    }
    // Material key and body of each catalogue price request, in order of sending. Splitting
    // "/api/materials/COB/price" at the slashes gives an empty section 0, so section 3 is "COB".
    QList<std::pair<QString, QJsonObject>> pricePuts() const {
        QList<std::pair<QString, QJsonObject>> out;
        for (const test::RecordedRequest& r : m_fx->server.requests)
            if (r.method == QLatin1String("PUT") && r.path.endsWith(QLatin1String("/price")))
                out.append(
                    {r.path.section(QLatin1Char('/'), 3, 3), QJsonDocument::fromJson(r.body).object()});
        return out;
    }
    // An item can be named by its id or by its code, so the key is compared with both.
    static double itemPrice(const QJsonObject& body, const QString& key) {
        for (const QJsonValue& v : body.value("items").toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value("materialId").toString() == key || item.value("code").toString() == key)
                return item.value("purchasePrice").toDouble();
        }
        // No price in these tests is negative, so a missing item fails the comparison instead of
        // passing as a price of zero.
        return -1;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_screenPrompts = std::make_unique<price_table_editor_test_detail::SilentScreenPrompts>();
        m_cataloguePrompts = std::make_unique<price_table_editor_test_detail::RecordingCataloguePrompts>();
        m_prompts = std::make_unique<price_table_editor_test_detail::ScriptedTablePrompts>();
        // A status or a refusal that the previous test left unused would otherwise change the
        // answers of this one.
        m_upsertStatus.clear();
        m_refused.clear();
        using price_table_editor_test_detail::row;
        // The server's order differs from the order by name, and the names mix upper and lower
        // case, so a test can tell which order a list follows and whether case counts in it.
        const QJsonArray catalogue{row("1", "FER", "ferro", 1.234, 1.5), row("2", "COB", "Cobre", 30, 35),
                                   row("3", "ALU", "alumínio", 6, 7)};
        server().onJson("GET", "/api/materials", 200,
                        QJsonDocument(catalogue).toJson(QJsonDocument::Compact));
        // The table names one item by id and one by code. 28.557 has more decimals than the
        // editor's field shows, LAT is not in the catalogue, and ALU and FER are not in the table.
        server().onJson("GET", "/api/price-tables", 200,
                        R"({"tables":[{"nome":"Sucata A","id":4}],)"
                        R"("materialTables":{"Sucata A":[{"materialId":"2","purchasePrice":28.557},)"
                        R"({"code":"LAT","purchasePrice":3}]}})");
        // Each save uses up one queued status. The id in the answer is 9 while the stored table
        // has 4, so a test can see whether the id was sent or received.
        server().on("POST", "/api/price-tables/upsert", [this](const test::RecordedRequest&) {
            const int status = m_upsertStatus.isEmpty() ? 200 : m_upsertStatus.takeFirst();
            return test::FakeResponse::json(status, R"({"tableId":9})");
        });
        // The key is the path section after "materials", so m_refused has to hold the code the
        // editor puts in the path. A refused material fails on its own and the others still
        // succeed.
        server().on("PUT", "/api/materials/*", [this](const test::RecordedRequest& r) {
            const QString key = r.path.section(QLatin1Char('/'), 3, 3);
            return test::FakeResponse::json(m_refused.contains(key) ? 500 : 200, "{}");
        });
    }
    void cleanup() {
        // Goes first because it takes the editors with it, and they refer to the prompts and to
        // the data source. The fixture goes last since it owns that data source.
        m_screen.reset();
        m_prompts.reset();
        m_cataloguePrompts.reset();
        m_fx.reset();
    }

    // The editor's rows: what an untouched, a cleared, a grouped and an unreadable field give,
    // and when "Cancelar" must ask.
    void editorRowRules_data() {
        // "start" is the price the row opened with and "catalogue" the material's own. "value" is
        // what the row stands for when saved, and "changed" is whether leaving would lose
        // something.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("catalogue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("changed");
        // The field shows 28,56, yet the row must give 28.557: as long as the text is the start
        // text, the start price counts and not the rounded text.
        QTest::newRow("untouched keeps the unrounded price")
            << 28.557 << 30.0 << "__start" << 28.557 << false;
        QTest::newRow("cleared saves the catalogue price") << 28.5 << 30.0 << "" << 30.0 << true;
        // The empty text is what this field started with, so the row keeps 0 and does not take the
        // catalogue's 30, as a cleared field would.
        QTest::newRow("an empty zero left alone") << 0.0 << 30.0 << "" << 0.0 << false;
        // With a comma present the point only groups thousands: "1.234,50" is 1234.5, not 1.2345.
        QTest::newRow("grouped reads as typed") << 28.5 << 30.0 << "1.234,50" << 1234.5 << true;
        QTest::newRow("decimal comma") << 28.5 << 30.0 << "29,9" << 29.9 << true;
        // The value and the change flag part ways here: "abc" falls back to 30, but does not count
        // as an edit.
        QTest::newRow("unreadable saves the catalogue price") << 28.5 << 30.0 << "abc" << 30.0 << false;
        // 28.50005 is only 0.00005 away from 28.5, too little to count as a change, though the
        // value is still the typed one.
        QTest::newRow("within the tolerance") << 28.5 << 30.0 << "28.50005" << 28.50005 << false;
    }
    void editorRowRules() {
        QFETCH(double, start);
        QFETCH(double, catalogue);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, changed);
        PriceTableRow r;
        r.material.code = QStringLiteral("COB");
        r.material.purchasePrice = catalogue;
        r.key = QStringLiteral("2");
        r.startPrice = start;
        r.startText = MaterialPriceRules::fieldText(start);
        // The marker stands for the formatted start price, which is known only after fieldText()
        // has run.
        r.text = text == QLatin1String("__start") ? r.startText : text;
        QCOMPARE(PriceTableChecks::rowValue(r), value);
        QCOMPARE(PriceTableChecks::rowChanged(r), changed);
        // With one row and no colour the editor's answer must equal that row's answer.
        PriceTableEditorInput input;
        input.rows = {r};
        QCOMPARE(PriceTableChecks::editorHasChanges(input), changed);
    }

    // Only the colour: a new colour asks before cancelling; the transparent swatch is no colour.
    void editorColourRules() {
        // There are no rows, so the colour alone decides the result.
        PriceTableEditorInput input;
        input.initialColor = QColor::fromRgba(0xFF2196F3);
        input.selectedColor = input.initialColor;
        QVERIFY(!PriceTableChecks::editorHasChanges(input));
        input.selectedColor = QColor::fromRgba(0xFFF44336);
        QVERIFY(PriceTableChecks::editorHasChanges(input));
        // Taking an existing colour away is a change as well, not only picking another.
        input.selectedColor.reset();
        QVERIFY(PriceTableChecks::editorHasChanges(input));
        // An alpha of zero means no colour, so the result carries an empty optional rather than a
        // transparent colour.
        input.selectedColor = QColor::fromRgba(0x00000000);
        QCOMPARE(PriceTableChecks::editorResult(input).color, std::optional<QColor>());
        QCOMPARE(PriceTableChecks::palette().size(), 20);
    }

    // "Padrão": a changed purchase above its sale price (beyond the tolerance) keeps the editor
    // open; one at the tolerance passes.
    void catalogueEditorRefusesPurchaseAboveSale_data() {
        // The sale price in the test is 35, so the rows place the limit between 35.0001, which
        // passes, and 35.001, which does not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the tolerance") << "35.0001" << false;
        QTest::newRow("above") << "35.001" << true;
        QTest::newRow("below") << "34" << false;
    }
    void catalogueEditorRefusesPurchaseAboveSale() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        PriceTableRow r;
        r.material.code = QStringLiteral("COB");
        r.material.salePrice = 35;
        r.startPrice = 30;
        r.startText = QStringLiteral("30.00");
        r.text = text;
        PriceTableEditorInput input;
        input.catalogue = true;
        input.rows = {r};
        const std::optional<QString> error = PriceTableChecks::catalogueEditorError(input);
        QCOMPARE(error.has_value(), refused);
        if (refused) QCOMPARE(*error, QStringLiteral("Compra de COB não pode ser maior que a venda."));
        // The same rows with only the flag turned off: this check does not apply to a named table.
        input.catalogue = false;
        QVERIFY(!PriceTableChecks::catalogueEditorError(input));
    }

    void tablePriceRules_data() {
        // Each row starts from a table price of 28.5. The two flags are independent: a price above
        // the sale is a change and an error at once, while an emptied field is neither.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("sale");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("changed");
        QTest::newRow("emptied is unchanged") << "" << 35.0 << false << false;
        QTest::newRow("at the tolerance") << "35.0001" << 35.0 << false << true;
        QTest::newRow("above the sale") << "35,01" << 35.0 << true << true;
        // A missing sale price counts as a limit of zero, so even 0.001 is refused.
        QTest::newRow("no sale price") << "0.001" << 0.0 << true << true;
    }
    void tablePriceRules() {
        QFETCH(QString, text);
        QFETCH(double, sale);
        QFETCH(bool, error);
        QFETCH(bool, changed);
        QCOMPARE(PriceTableChecks::tablePriceError(text, 28.5, sale).has_value(), error);
        QCOMPARE(PriceTableChecks::tablePriceHasChanges(text, 28.5), changed);
    }

    void newTableRules() {
        QCOMPARE(PriceTableChecks::newTableNameError(QStringLiteral("  ")),
                 std::optional<QString>(QStringLiteral("Informe um nome para a tabela.")));
        // The name is compared without outer spaces, case or accents, so " padrao " is still the
        // reserved "Padrão".
        QCOMPARE(
            PriceTableChecks::newTableNameError(QStringLiteral(" padrao ")),
            std::optional<QString>(QStringLiteral("Escolha outro nome: Padrão é a tabela do catálogo.")));
        QVERIFY(!PriceTableChecks::newTableNameError(QStringLiteral("Sucata B")));
        MaterialItem lower;
        lower.name = QStringLiteral("alumínio");
        lower.code = QStringLiteral("ALU");
        MaterialItem upper;
        upper.name = QStringLiteral("Zinco");
        upper.code = QStringLiteral("ZN");
        upper.purchasePrice = 2;
        // Case counts in this order: "Z" comes before "a" by character code, so Zinco is first.
        // The editor of an existing table sorts by name with case ignored.
        const QList<PriceTableRow> rows = PriceTableChecks::newTableRows({lower, upper});
        QCOMPARE(rows.first().material.name, QStringLiteral("Zinco"));
        QCOMPARE(rows.last().startText, QString());  // a zero price starts empty
        QVERIFY(!PriceTableChecks::newTableHasChanges(QString(), std::nullopt, rows));
        // Any picked colour counts as input here, even a fully transparent one, although
        // editorResult() would turn that into no colour.
        QVERIFY(PriceTableChecks::newTableHasChanges(QString(), QColor::fromRgba(0), rows));
        QList<PriceTableRow> typed = rows;
        // Emptying the field of a material priced at 2 is a change, yet its price is still 2,
        // because an emptied field falls back to the catalogue price.
        typed.first().text = QString();
        QVERIFY(PriceTableChecks::newTableHasChanges(QString(), std::nullopt, typed));
        QCOMPARE(PriceTableChecks::rowPrices(typed).value(QStringLiteral("ZN")), 2.0);
    }

    // Keys of the old prices first, then the new ones; labels by id or code, else the key;
    // sorted by label ignoring case.
    void diffListsChangesByLabel() {
        // The labels come from the loaded catalogue, so the screen has to be started before prices
        // are compared.
        open();
        const OrderedMap<double> oldPrices{{"2", 30.0}, {"1", 1.0}, {"LAT", 3.0}, {"3", 6.0}};
        // Against the old prices, "2" goes from 30 to 31, "1" moves by 0.00005 and is left out,
        // "3" is equal, and LAT is gone and so ends at 0. The spaces around NOVO are trimmed, and
        // its old price counts as 0.
        const OrderedMap<double> newPrices{{"2", 31.0}, {"1", 1.00005}, {"3", 6.0}, {" NOVO ", 2.0}};
        const QList<MaterialPriceChange> changes = m_editor->diffPurchasePriceMap(newPrices, oldPrices);
        const QList<MaterialPriceChange> expected{
            {QStringLiteral("Cobre (COB)"), QStringLiteral("Compra"), 30.0, 31.0},
            {QStringLiteral("LAT"), QStringLiteral("Compra"), 3.0, 0.0},
            {QStringLiteral("NOVO"), QStringLiteral("Compra"), 0.0, 2.0},
        };
        QCOMPARE(changes, expected);
        QCOMPARE(m_editor->materialLabelForPriceKey(QStringLiteral(" ALU ")),
                 QStringLiteral("alumínio (ALU)"));
    }

    // "Editar tabela" on a named table: the table's own items (also one the catalogue does not
    // list) go back with the edits over them, untouched rows unrounded, under the table's id;
    // the colour is kept on this computer and the summary lists what changed.
    void editedTableSendsItsItemsWithTheEdits() {
        using price_table_editor_test_detail::typing;
        open(QStringLiteral("Sucata A"));
        // FER is not in the table, so its row starts from the catalogue price of 1.234 and the
        // edit adds it to the table.
        m_prompts->editorAnswers << typing({{"FER", "1,5"}}, QColor::fromRgba(0xFF4CAF50));
        test::await(m_editor->editSelectedTable());
        QCOMPARE(m_prompts->editorInputs.size(), 1);
        const PriceTableEditorInput& shown = m_prompts->editorInputs.first();
        // LAT gets no row, as the rows come from the catalogue. Its price must reach the request
        // by another way, which the LAT check below covers.
        QCOMPARE(shown.rows.size(), 3);
        QCOMPARE(shown.rows.at(0).material.code, QStringLiteral("ALU"));  // by name, case ignored
        QCOMPARE(shown.rows.at(1).text, QStringLiteral("28,56"));
        QVERIFY(!shown.catalogue);
        QCOMPARE(upserts().size(), 1);
        const QJsonObject body = upserts().first();
        QCOMPARE(body.value("tabela_precos").toString(), QStringLiteral("Sucata A"));
        QCOMPARE(body.value("tableId").toInt(), 4);
        // The field showed 28,56, so this fails if an untouched row is read back from its text.
        QCOMPARE(itemPrice(body, "2"), 28.557);
        QCOMPARE(itemPrice(body, "1"), 1.5);
        QCOMPARE(itemPrice(body, "LAT"), 3.0);
        QCOMPARE(m_cataloguePrompts->titles, QStringList{QStringLiteral("Tabela \"Sucata A\" atualizada")});
        // Only FER is listed. The other items were sent too, but at the prices they already had.
        QCOMPARE(m_cataloguePrompts->summaries.first().size(), 1);
        QCOMPARE(m_cataloguePrompts->summaries.first().first().label, QStringLiteral("ferro (FER)"));
        QCOMPARE(test::await(PriceTableColorPreferences::getColor(QStringLiteral("Sucata A"))),
                 std::optional<QColor>(QColor::fromRgba(0xFF4CAF50)));
        const MaterialsScreenState& s = m_screen->state();
        QCOMPARE(s.selectedPriceTable, QStringLiteral("Sucata A"));
        // The request carried 4 and the server answered 9: the id from the answer replaces the one
        // held before.
        QCOMPARE(s.priceTableIds.value(QStringLiteral("Sucata A")), 9);
        QCOMPARE(s.activePurchasePrices.value(QStringLiteral("1")), 1.5);
        QVERIFY(!m_editor->isEditingPriceTable());
    }

    // Nothing touched: the whole table again and no change listed.
    void untouchedTableReportsNoChange() {
        open(QStringLiteral("Sucata A"));
        m_prompts->editorAnswers << [](PriceTableEditorInput input) { return std::optional(input); };
        test::await(m_editor->editSelectedTable());
        QCOMPARE(upserts().size(), 1);
        // Without differences a plain message takes the place of the summary dialog.
        QCOMPARE(m_prompts->messages, QStringList{QStringLiteral("Tabela \"Sucata A\" atualizada.")});
        QVERIFY(m_cataloguePrompts->titles.isEmpty());
    }

    // A refused save loses nothing: the editor opens again with what was typed and the colour.
    void refusedSaveReopensTheEditor() {
        using price_table_editor_test_detail::typing;
        open(QStringLiteral("Sucata A"));
        m_upsertStatus << 500;
        // Only one answer is queued, so the second opening is cancelled and the action ends there
        // instead of saving again.
        m_prompts->editorAnswers << typing({{"COB", "29"}}, QColor::fromRgba(0xFFF44336));
        test::await(m_editor->editSelectedTable());
        QCOMPARE(m_prompts->messages,
                 QStringList{QStringLiteral("Não foi possível salvar a tabela de preços.")});
        QCOMPARE(m_prompts->editorInputs.size(), 2);
        const PriceTableEditorInput& again = m_prompts->editorInputs.at(1);
        // The text returns exactly as typed, "29", and not formatted again from the price.
        QCOMPARE(again.rows.at(1).text, QStringLiteral("29"));
        QCOMPARE(again.selectedColor, std::optional<QColor>(QColor::fromRgba(0xFFF44336)));
        // The reopened row still starts from 28.557, so 29 counts as unsaved and cancelling has to
        // ask.
        QVERIFY(PriceTableChecks::editorHasChanges(again));
        // The table as it was: nothing of the refused save was applied.
        QCOMPARE(m_screen->state().activePurchasePrices.value(QStringLiteral("2")), 28.557);
        QVERIFY(!m_editor->isEditingPriceTable());
    }

    // "Padrão" is the catalogue: each changed row becomes a catalogue purchase price, the
    // failures are counted and only the successes listed; no table is sent.
    void defaultTableEditsAreCataloguePrices() {
        using price_table_editor_test_detail::typing;
        open();
        m_refused.insert(QStringLiteral("ALU"));
        // 31 stays below Cobre's sale price of 35 and 5 below the 7 of ALU, so the check on the
        // purchase price lets both through to the server.
        m_prompts->editorAnswers << typing({{"COB", "31"}, {"ALU", "5"}});
        test::await(m_editor->editSelectedTable());
        QVERIFY(m_prompts->editorInputs.first().catalogue);
        QCOMPARE(upserts().size(), 0);
        const auto puts = pricePuts();
        QCOMPARE(puts.size(), 2);
        // The requests follow the rows, which are sorted by name, and not the order in which the
        // edits were queued.
        QCOMPARE(puts.at(0).first, QStringLiteral("ALU"));
        QCOMPARE(puts.at(1).first, QStringLiteral("COB"));
        QCOMPARE(puts.at(1).second.value("purchasePrice").toDouble(), 31.0);
        // Only the purchase price is sent, so the request cannot overwrite the sale price.
        QVERIFY(!puts.at(1).second.contains("salePrice"));
        QCOMPARE(m_prompts->messages,
                 QStringList{QStringLiteral("Atualização parcial: 1 sucesso(s), 1 falha(s).")});
        QCOMPARE(m_cataloguePrompts->titles, QStringList{QStringLiteral("Preços atualizados (parcial)")});
        QCOMPARE(m_cataloguePrompts->summaries.first().first().label, QStringLiteral("Cobre (COB)"));
    }

    // A new table: the default name is refused, then the table is saved, joins the selector
    // and is selected; a table new to the screen reports no differences.
    void newTableIsSavedAndSelected() {
        open();
        const OrderedMap<double> prices{{"1", 1.0}, {"2", 29.0}, {"3", 5.5}};
        m_prompts->createAttempts << std::make_tuple(QStringLiteral("Padrão"), prices,
                                                     std::optional<QColor>())
                                  << std::make_tuple(QStringLiteral(" Sucata B "), prices,
                                                     std::optional<QColor>(QColor::fromRgba(0xFF2196F3)));
        test::await(m_editor->openPriceTableCreator());
        // The first attempt stops at the name check, so it gives a false and a message but no
        // request, and the single upsert below belongs to the second.
        QCOMPARE(m_prompts->createResults, (QList<bool>{false, true}));
        QCOMPARE(m_prompts->messages.first(),
                 QStringLiteral("Escolha outro nome: Padrão é a tabela do catálogo."));
        // The spaces typed around the name are gone in the message, in the list of tables and in
        // the selection.
        QCOMPARE(m_prompts->messages.last(), QStringLiteral("Tabela \"Sucata B\" salva."));
        QCOMPARE(upserts().size(), 1);
        // A new table has no id yet, so the field is left out instead of being sent as zero.
        QVERIFY(!upserts().first().contains("tableId"));
        const MaterialsScreenState& s = m_screen->state();
        QVERIFY(s.priceTableNames.contains(QStringLiteral("Sucata B")));
        QCOMPARE(s.selectedPriceTable, QStringLiteral("Sucata B"));
        QCOMPARE(s.activePurchasePrices.value(QStringLiteral("3")), 5.5);
    }

    // A failed new table keeps the screen open for another try.
    void failedNewTableKeepsTheScreen() {
        open();
        m_upsertStatus << 500;
        const OrderedMap<double> prices{{"1", 1.0}};
        m_prompts->createAttempts << std::make_tuple(QStringLiteral("Sucata B"), prices,
                                                     std::optional<QColor>());
        test::await(m_editor->openPriceTableCreator());
        // The false is what tells the creation screen to stay open, and the name must not join the
        // selector.
        QCOMPARE(m_prompts->createResults, QList<bool>{false});
        QVERIFY(!m_screen->state().priceTableNames.contains(QStringLiteral("Sucata B")));
    }

    // One material's table price: the table goes back with the new price and the summary lists
    // that one change.
    void tablePriceSavesAndSummarises() {
        open(QStringLiteral("Sucata A"));
        // Index 1 is Cobre because the list keeps the server's order. It is a copy, so it does not
        // depend on the state's list while the save changes the state.
        MaterialItem cobre = m_screen->state().allMaterials.at(1);
        m_prompts->priceAnswer = std::make_pair(QStringLiteral("save"), QStringLiteral("32,5"));
        test::await(m_editor->editCustomTablePrice(cobre));
        QCOMPARE(upserts().size(), 1);
        QCOMPARE(itemPrice(upserts().first(), "2"), 32.5);
        // Changing one price still sends the whole table, so an item outside the catalogue must
        // not drop out.
        QCOMPARE(itemPrice(upserts().first(), "LAT"), 3.0);
        QCOMPARE(m_cataloguePrompts->titles, QStringList{QStringLiteral("Preço da tabela atualizado")});
        const QList<MaterialPriceChange> expected{
            {QStringLiteral("Cobre (COB)"), QStringLiteral("Compra"), 28.557, 32.5}};
        QCOMPARE(m_cataloguePrompts->summaries.first(), expected);
        QCOMPARE(m_screen->purchasePriceFor(cobre), 32.5);
    }

    // Three ways a table price is not saved, run one after another on the same screen: refused by
    // the sale price check, refused by the server, and left for the sale price editor.
    void tablePriceRefusals() {
        open(QStringLiteral("Sucata A"));
        MaterialItem cobre = m_screen->state().allMaterials.at(1);
        m_prompts->priceAnswer = std::make_pair(QStringLiteral("save"), QStringLiteral("35,01"));
        test::await(m_editor->editCustomTablePrice(cobre));
        QCOMPARE(upserts().size(), 0);
        // 35,01 is above the sale price of 35, so the action ends before any request.
        QCOMPARE(m_prompts->messages, QStringList{PriceTableChecks::tablePriceAboveSale()});

        // Cleared so that the next comparison sees only the messages of the second case.
        m_prompts->messages.clear();
        m_upsertStatus << 500;
        m_prompts->priceAnswer = std::make_pair(QStringLiteral("save"), QStringLiteral("20"));
        test::await(m_editor->editCustomTablePrice(cobre));
        QCOMPARE(m_prompts->messages,
                 (QStringList{QStringLiteral("Não foi possível salvar a tabela de preços."),
                              QStringLiteral("Não foi possível atualizar o preço.")}));
        // The price changes only after a successful save, so the loaded 28.557 is still in force.
        QCOMPARE(m_screen->purchasePriceFor(cobre), 28.557);

        // This action hands the material to the catalogue editor, whose own prompts count the
        // opening.
        m_prompts->priceAnswer = std::make_pair(QStringLiteral("edit_sale"), QString());
        test::await(m_editor->editCustomTablePrice(cobre));
        QCOMPARE(m_cataloguePrompts->saleAsked, 1);
    }

    // A price the server refuses with its reason shows that reason alone: no generic line is put
    // over it. Without a reason the save's own message and the generic one stay.
    void refusedTablePriceShowsTheReasonAlone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("messages");
        // The reason is shown without its outer spaces.
        QTest::newRow("message") << 409
                                 << QByteArray(R"({"message":" Tabela bloqueada pelo fechamento do mês. "})")
                                 << QStringList{QStringLiteral("Tabela bloqueada pelo fechamento do mês.")};
        // An empty "message" does not count as a reason, so "error" is used in its place.
        QTest::newRow("error") << 422
                               << QByteArray(R"({"message":"","error":"Preço fora da faixa permitida."})")
                               << QStringList{QStringLiteral("Preço fora da faixa permitida.")};
        QTest::newRow("no reason") << 500 << QByteArray(R"({"ok":false})")
                                   << QStringList{
                                          QStringLiteral("Não foi possível salvar a tabela de preços."),
                                          QStringLiteral("Não foi possível atualizar o preço.")};
        QTest::newRow("not JSON") << 502 << QByteArray("Bad Gateway")
                                  << QStringList{
                                         QStringLiteral("Não foi possível salvar a tabela de preços."),
                                         QStringLiteral("Não foi possível atualizar o preço.")};
        // Refused before asking: the catalogue the keys are resolved with could not be read.
        QTest::newRow("catalogue unreadable")
            << 0 << QByteArray()
            << QStringList{QStringLiteral(
                   "Não foi possível carregar o catálogo de materiais. A tabela de preços não foi salva.")};
    }
    void refusedTablePriceShowsTheReasonAlone() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, messages);
        open(QStringLiteral("Sucata A"));
        // Status 0 marks the row where no save is sent. The catalogue has to fail only now, after
        // open() has loaded it, because it is the reading during the save that is tested.
        if (status == 0)
            server().onJson("GET", "/api/materials", 503, "{}");
        else
            server().on("POST", "/api/price-tables/upsert", [status, answer](const test::RecordedRequest&) {
                return test::FakeResponse::json(status, answer);
            });
        MaterialItem cobre = m_screen->state().allMaterials.at(1);
        m_prompts->priceAnswer = std::make_pair(QStringLiteral("save"), QStringLiteral("20"));
        test::await(m_editor->editCustomTablePrice(cobre));
        // Even a refused save is recorded, so 0 proves that the price was stopped before the
        // upsert.
        QCOMPARE(upserts().size(), status == 0 ? 0 : 1);
        QCOMPARE(m_prompts->messages, messages);
        QCOMPARE(m_screen->purchasePriceFor(cobre), 28.557);
        QVERIFY(m_cataloguePrompts->titles.isEmpty());
    }

    // A colour that cannot be stored is lost without a word; the table is saved all the same.
    void failedColourWriteStillSaves() {
        using price_table_editor_test_detail::typing;
        open(QStringLiteral("Sucata A"));
        // Set after open(), so that only the writes made by the edit itself fail.
        m_fx->storage.failWrites = true;
        // No row is touched, only the colour is new, so the save ends in the plain message and not
        // in a summary of prices.
        m_prompts->editorAnswers << typing({}, QColor::fromRgba(0xFF9C27B0));
        test::await(m_editor->editSelectedTable());
        QCOMPARE(upserts().size(), 1);
        QCOMPARE(m_prompts->messages, QStringList{QStringLiteral("Tabela \"Sucata A\" atualizada.")});
    }

    // The lightness is checked as a range and not as an exact colour: the background stays pale
    // and the border stays dark enough to be seen against it. The colour put on the base switches
    // between near black and white with how light the base is.
    void tintFollowsTheColour() {
        const PriceTableTint light = PriceTableChecks::tintFor(QColor::fromRgba(0xFFFFF9C4), Qt::blue);
        QCOMPARE(light.text, QColor::fromRgba(0xFF121212));
        QCOMPARE(light.onBase, QColor::fromRgba(0xFF121212));
        QVERIFY(light.background.lightnessF() >= 0.87 && light.background.lightnessF() <= 0.97);
        const PriceTableTint dark = PriceTableChecks::tintFor(QColor::fromRgba(0xFF9C27B0), Qt::blue);
        QCOMPARE(dark.onBase, QColor(Qt::white));
        QVERIFY(dark.border.lightnessF() >= 0.14 && dark.border.lightnessF() <= 0.46);
        // No usable colour: the theme's primary.
        QCOMPARE(PriceTableChecks::tintFor(QColor::fromRgba(0), Qt::blue).base, QColor(Qt::blue));
    }
};

// The moc include has to follow the class, since a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there.
VK_TEST_CLASS(PriceTableEditorTest)
#include "test_price_table_editor.moc"
