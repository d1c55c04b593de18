/*
 * Drives the partner tab's controller over a trading controller and a fake company server, both
 * supplied by a SalesHarness. Lines, partner and share live in the trading controller's state,
 * while the tab keeps the expenses and the line under edit; the totals draw on both. A finalize
 * goes through beginFinalize(), submit(), a receipt made from the returned submission, and
 * finishFinalize(). The receipt needs the submission's snapshot, because a successful submit() has
 * already emptied the desk.
 */
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/partner_form_controller.h"
#include "presentation/features/sales/controller/partner_section_controller.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace partner_section_controller_test_detail {

// Without a lineId the submission adds a line; with one it replaces the line of that id.
PartnerLineSubmission typed(const QString& material, double quantity, double purchase, double sale,
                            std::optional<QString> lineId = std::nullopt) {
    PartnerLineSubmission line;
    line.material = material;
    line.quantity = quantity;
    line.purchaseUnitPrice = purchase;
    line.saleUnitPrice = sale;
    line.lineId = std::move(lineId);
    return line;
}

// The description is made from the id, so entries with different ids differ in it too.
PartnerExpenseEntry partnerExpense(const QString& id, const QString& type, double amount) {
    return PartnerExpenseEntry{id, type, QStringLiteral("Despesa ") + id, amount};
}

// Gives the text of a refusal, or an empty string when the task succeeds. An exception of another
// kind is marked with "other: ", so the right words from the wrong type do not pass as a refusal.
template <class Task>
QString refusalOf(Task&& task) {
    try {
        await(std::move(task));
    } catch (const SalesSubmissionException& e) {
        // This handler has to stand before the one for std::exception, since handlers are tried in
        // order and the first that fits is taken.
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace partner_section_controller_test_detail

namespace pscd = partner_section_controller_test_detail;

// The partner tab's rules against the trading controller on a fake company server.
class PartnerSectionControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // Holds a bare pointer to the controller inside m_h, so it must go first. cleanup() resets the
    // two in that order, and declaring this member after m_h gives the same order on destruction.
    std::unique_ptr<PartnerSectionController> m_tab;

  private Q_SLOTS:
    // The desk has to be served before loadInitialData() asks for it, and queued work is drained
    // so that the tab is built on a settled state. Tests can therefore rely on a loaded catalogue,
    // no partner lines and a share of one half.
    void init() {
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk(61);
        await(m_h->controller->loadInitialData());
        test::drainQueued();
        m_tab = std::make_unique<PartnerSectionController>(m_h->controller.get());
    }
    void cleanup() {
        m_tab.reset();
        m_h.reset();
    }

    // A typed line goes in under the catalogue's name and id; an unknown material changes
    // nothing and says why; an edited line keeps its place and the line under edit is forgotten.
    void linesGoInUnderTheCatalogueName() {
        // submitLine() returns the reason for a refusal and nullopt on success, so a set value
        // means that no line went in.
        QCOMPARE(
            m_tab->submitLine(pscd::typed(QStringLiteral("Zinco"), 5, 1, 2)),
            std::optional<QString>(QStringLiteral("Selecione um material valido da lista antes de salvar.")));
        QVERIFY(m_h->state().partnerLines.isEmpty());

        // "cob" is enough to find Cobre: the line below carries the catalogue's name and its id
        // 10, not the typed text.
        QCOMPARE(m_tab->submitLine(pscd::typed(QStringLiteral("cob"), 10.5, 30, 36)), std::nullopt);
        QCOMPARE(m_tab->submitLine(pscd::typed(QStringLiteral("ALU"), 2.25, 6, 7.5)), std::nullopt);
        QCOMPARE(m_h->state().partnerLines.size(), 2);
        // A copy, because the edit and the removal below change the list it was read from while
        // its id is still needed.
        const PartnerLine first = m_h->state().partnerLines[0];
        QCOMPARE(first.material, QStringLiteral("Cobre"));
        QCOMPARE(first.materialId, std::optional<qint64>(10));
        QCOMPARE(first.quantity, 10.5);
        QCOMPARE(first.purchaseUnitPrice, 30.0);
        QCOMPARE(first.saleUnitPrice, 36.0);
        QCOMPARE(m_h->state().partnerLines[1].material, QStringLiteral("Alumínio"));

        m_tab->startEditing(first.id);
        QCOMPARE(m_tab->state().editingLineId, std::optional<QString>(first.id));
        // A refused edit keeps the line under edit.
        QVERIFY(m_tab->submitLine(pscd::typed(QStringLiteral("Zinco"), 1, 1, 1, first.id)).has_value());
        QCOMPARE(m_tab->state().editingLineId, std::optional<QString>(first.id));
        QCOMPARE(m_tab->submitLine(pscd::typed(QStringLiteral("Ferro"), 100, 0.8, 1.1, first.id)),
                 std::nullopt);
        QCOMPARE(m_h->state().partnerLines.size(), 2);
        // The edit swaps material, id, quantity and prices but keeps the line's own id and its
        // place at index 0, so whatever refers to the line by id still finds it.
        QCOMPARE(m_h->state().partnerLines[0].id, first.id);
        QCOMPARE(m_h->state().partnerLines[0].material, QStringLiteral("Ferro"));
        QCOMPARE(m_h->state().partnerLines[0].materialId, std::optional<qint64>(12));
        QCOMPARE(m_h->state().partnerLines[0].quantity, 100.0);
        QVERIFY(!m_tab->state().editingLineId);

        m_tab->removeLine(first.id);
        QCOMPARE(m_h->state().partnerLines.size(), 1);
        QCOMPARE(m_h->state().partnerLines[0].material, QStringLiteral("Alumínio"));
    }

    // "% do sócio" as typed and the slider's whole percent; the field shows the share with one
    // decimal and a decimal comma.
    void theShareFromTheFieldAndTheSlider_data() {
        // typed is a percentage, share the fraction kept in the state. Values are brought into 0
        // to 1, so 150 gives 1.0 and -5 gives 0.0, and an empty field reads as zero and does not
        // keep the old share.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("shown");
        QTest::newRow("forty") << "40" << 0.4 << "40,0";
        QTest::newRow("above the limit") << "150" << 1.0 << "100,0";
        QTest::newRow("negative") << "-5" << 0.0 << "0,0";
        QTest::newRow("decimal comma") << "37,5" << 0.375 << "37,5";
        QTest::newRow("empty") << "" << 0.0 << "0,0";
    }
    void theShareFromTheFieldAndTheSlider() {
        QFETCH(QString, typed);
        QFETCH(double, share);
        QFETCH(QString, shown);
        // The share starts at one half; the cancel and finalize tests expect it back at that
        // value.
        QCOMPARE(m_tab->shareFieldText(), QStringLiteral("50,0"));
        m_tab->applyShareText(typed);
        QCOMPARE(m_h->state().partnerShare, share);
        QCOMPARE(m_tab->shareFieldText(), shown);
        m_tab->applySharePercent(73);
        QCOMPARE(m_h->state().partnerShare, 0.73);
        // The slider's value is limited just like the typed one.
        m_tab->applySharePercent(140);
        QCOMPARE(m_h->state().partnerShare, 1.0);
    }

    // The expenses: an edited one keeps its place, removing takes every entry of that id, and
    // they make the division with the trading state's lines and share.
    void expensesMakeTheDivision() {
        // The arguments are name, material id, purchase price, quantity and sale price: 2 × 100 =
        // 200 bought and 3 × 100 = 300 sold.
        m_h->controller->addPartnerLine(QStringLiteral("Cobre"), 10, 2, 100, 3);
        m_tab->saveExpense(pscd::partnerExpense(QStringLiteral("1"), QStringLiteral("Combustível"), 20));
        m_tab->saveExpense(pscd::partnerExpense(QStringLiteral("2"), QStringLiteral("Pedágio"), 5));
        // The same id again replaces the first entry, amount included, so the expenses are 15 + 5
        // and not 20 + 5 + 15.
        m_tab->saveExpense(pscd::partnerExpense(QStringLiteral("1"), QStringLiteral("Frete"), 15));
        QCOMPARE(m_tab->state().expenses.size(), 2);
        QCOMPARE(m_tab->state().expenses[0].type, QStringLiteral("Frete"));
        QCOMPARE(m_tab->state().expenses[1].id, QStringLiteral("2"));
        // Gross profit is 300 - 200 = 100, less 20 of expenses leaves 80, and the untouched share
        // of one half gives 40 to each side.
        const PartnerSimulationTotals t = m_tab->totals();
        QCOMPARE(t.purchaseTotal, 200.0);
        QCOMPARE(t.saleTotal, 300.0);
        QCOMPARE(t.expensesTotal, 20.0);
        QCOMPARE(t.netProfit, 80.0);
        QCOMPARE(t.partnerAmount, 40.0);
        QCOMPARE(t.companyAmount, 40.0);
        // Only the toll of 5 is left, and totals() shows it at once, with no call to recalculate.
        m_tab->removeExpense(QStringLiteral("1"));
        QCOMPARE(m_tab->state().expenses.size(), 1);
        QCOMPARE(m_tab->totals().expensesTotal, 5.0);
    }

    // Finalizing needs a line, a partner whose name is not blank, and no finalize running.
    void whenFinalizingIsAllowed_data() {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("line and partner") << true << "Zé" << false << true;
        QTest::newRow("no line") << false << "Zé" << false << false;
        QTest::newRow("no partner") << true << "" << false << false;
        QTest::newRow("a partner of blanks") << true << "   " << false << false;
        QTest::newRow("a finalize running") << true << "Zé" << true << false;
    }
    void whenFinalizingIsAllowed() {
        QFETCH(bool, withLine);
        QFETCH(QString, partner);
        QFETCH(bool, running);
        QFETCH(bool, allowed);
        if (withLine) m_h->controller->addPartnerLine(QStringLiteral("Cobre"), 10, 2, 1, 3);
        if (!partner.isEmpty()) m_h->controller->selectPartner(partner);
        // Called after the line and the partner are in place, so the running finalize is the only
        // thing that can make canFinalize() false in this row.
        if (running) QVERIFY(m_tab->beginFinalize());
        QCOMPARE(m_tab->canFinalize(), allowed);
        if (running) {
            QVERIFY(!m_tab->beginFinalize());  // a second finalize is a no-op
            // endFinalize() lifts the block and leaves the desk as it was, which is why finalizing
            // is allowed again straight away.
            m_tab->endFinalize();
            QVERIFY(m_tab->canFinalize());
        }
    }

    // Two lines at 40 % with a fuel expense: the server receives the expenses and the division
    // in their order, and the receipt's footer gives the same partner and company amounts.
    void theReceiptFooterIsTheDivisionSent() {
        // The route has to be in place before submit() posts to it.
        m_h->fx.server.onJson("POST", "/api/partner-transactions", 201,
                              R"({"orderNumber":61,"authCode":"61"})");
        QVERIFY(!m_tab->submitLine(pscd::typed(QStringLiteral("Cobre"), 100, 30, 36)));
        // This line sells below its purchase price, 250 against 300, so the division also has to
        // subtract a loss: 600 from the copper less 50 gives the gross 550.
        QVERIFY(!m_tab->submitLine(pscd::typed(QStringLiteral("Alumínio"), 50, 6, 5)));
        m_h->controller->selectPartner(QStringLiteral("Zé das Sucatas"));
        m_tab->applyShareText(QStringLiteral("40"));
        m_tab->saveExpense(PartnerExpenseEntry{QStringLiteral("9"), QStringLiteral("Combustível"),
                                               QStringLiteral("Diesel"), 120});
        QVERIFY(m_tab->beginFinalize());
        const PartnerSubmission submitted = await(m_tab->submit());
        QCOMPARE(submitted.result.orderNumber, 61);
        QVERIFY(!submitted.editWarning);
        // The snapshot still holds what was sent; the desk is clean.
        QCOMPARE(submitted.snapshot.partnerLines.size(), 2);
        QCOMPARE(submitted.snapshot.partnerShare, 0.4);
        QVERIFY(m_h->state().partnerLines.isEmpty());
        QCOMPARE(m_h->state().partnerShare, 0.5);

        // Exactly one post: a repeated one would register the operation twice.
        const auto posts = m_h->fx.server.requestsTo("POST", "/api/partner-transactions");
        QCOMPARE(posts.size(), 1);
        const Json body = parseJson(posts[0].body);
        QVERIFY(body["partner"] == Json("Zé das Sucatas"));
        QVERIFY(body["share"] == Json(0.4));
        const Json& simulation = body["simulation"];
        QCOMPARE(simulation.size(), size_t(2));
        // In alphabetical order "division" would come first, so this also shows that the order
        // sent survives parsing.
        QCOMPARE(QString::fromStdString(simulation.begin().key()), QStringLiteral("expenses"));
        QVERIFY(simulation["expenses"] ==
                parseJson(R"([{"type":"Combustível","description":"Diesel","amount":120.0}])"));
        QStringList keys;
        // Collected in the order of the body, so moving a field fails the test just as losing one
        // does.
        for (auto it = simulation["division"].begin(); it != simulation["division"].end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        QCOMPARE(keys, (QStringList{"shareFraction", "sharePercent", "purchaseTotal", "saleTotal",
                                    "grossProfit", "expensesTotal", "netProfit", "partnerShareAmount",
                                    "companyShareAmount", "effectiveCostTotal"}));
        // Sale 3850, purchase 3300, gross 550, net 430: 172 to the partner, 258 to the company.
        const double partner = simulation["division"]["partnerShareAmount"].get<double>();
        // Both amounts are read from the posted body, not worked out again, so the footer below is
        // compared with what the server really received.
        const double company = simulation["division"]["companyShareAmount"].get<double>();
        QCOMPARE(partner, 172.0);
        QCOMPARE(company, 258.0);

        CouponCompanySide side;
        side.headerLines = {QStringLiteral("Sucata Boa Ltda")};
        // The formatter is passed in as a function; using fmt::money here and in the expected
        // footer keeps the two texts comparable.
        const CupomRequest request = PartnerSectionController::receiptRequest(
            submitted, [](double v) { return fmt::money(v); }, QStringLiteral("61"), std::nullopt,
            QStringLiteral("Márcia"), side);
        QCOMPARE(request.orderNumber, QStringLiteral("61"));
        QCOMPARE(request.documentType, std::optional<CupomDocumentoTipo>(CupomDocumentoTipo::pedido));
        // The footer carries the division, so the request has to ask for it to be kept.
        QVERIFY(request.keepFooterMessage);
        QVERIFY(request.data.has_value());
        // Only the beginning of the footer is fixed, company first and partner second; value_or
        // turns a missing footer into a failed check and not a read of an empty optional.
        QVERIFY2(request.data->footerMessage.value_or(QString()).startsWith(
                     QStringLiteral("Lucro empresa: ") + fmt::money(company) + QStringLiteral(" | Sócio: ") +
                     fmt::money(partner)),
                 qPrintable(request.data->footerMessage.value_or(QString())));
        QCOMPARE(request.data->counterpartyName, std::optional<QString>(QStringLiteral("Zé das Sucatas")));
        QCOMPARE(request.data->lines.size(), 2);
        // Comes last, after the receipt request is made, and clears the expenses for the next
        // operation.
        m_tab->finishFinalize();
        QVERIFY(m_tab->state().expenses.isEmpty());
    }

    // The controller's refusals pass on unchanged, and a refused or failed finalize keeps the
    // lines, the partner, the share and the expenses.
    void refusalsKeepEverything_data() {
        // The first two rows script a 201, so their messages can only come from the checks made on
        // this side. The third passes those checks and gets a 500, which turns into a fixed text
        // for the user.
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<bool>("withPartner");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no line") << false << true << 201
                                 << "Adicione ao menos um item de sociedade antes de finalizar.";
        QTest::newRow("no partner") << true << false << 201 << "Selecione um sócio.";
        QTest::newRow("the server fails")
            << true << true << 500
            << "Falha ao registrar a operação com sócio. Verifique os dados e tente novamente.";
    }
    void refusalsKeepEverything() {
        QFETCH(bool, withLine);
        QFETCH(bool, withPartner);
        QFETCH(int, status);
        QFETCH(QString, message);
        m_h->fx.server.onJson("POST", "/api/partner-transactions", status, R"({"orderNumber":61})");
        if (withLine) m_h->controller->addPartnerLine(QStringLiteral("Cobre"), 10, 2, 1, 3);
        if (withPartner) m_h->controller->selectPartner(QStringLiteral("Zé"));
        // 30 % differs from the starting 50 %, so a desk that was reset by mistake would show in
        // the share.
        m_tab->applySharePercent(30);
        m_tab->saveExpense(pscd::partnerExpense(QStringLiteral("1"), QStringLiteral("Hotel"), 80));
        // An empty result here would mean that submit() went through, so comparing the text also
        // proves the refusal.
        QCOMPARE(pscd::refusalOf(m_tab->submit()), message);
        QCOMPARE(m_h->state().partnerLines.size(), withLine ? 1 : 0);
        QCOMPARE(m_h->state().selectedPartner.has_value(), withPartner);
        QCOMPARE(m_h->state().partnerShare, 0.3);
        QCOMPARE(m_tab->state().expenses.size(), 1);
    }

    // The message after a finalize: the legacy code only when it is not the order number.
    void theRegisteredMessage_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("code is the number") << qint64(61) << "61"
                                            << "Operação com sócio registrada (pedido 61).";
        QTest::newRow("no code") << qint64(61) << "  "
                                 << "Operação com sócio registrada (pedido 61).";
        QTest::newRow("legacy code") << qint64(61) << " Z9 "
                                     << "Operação com sócio registrada (pedido 61). Código legado: Z9.";
    }
    void theRegisteredMessage() {
        QFETCH(qint64, number);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QCOMPARE(PartnerSectionController::registeredMessage(number, code), message);
    }

    // "Sim" to the cancel question takes the whole desk back and forgets the expenses.
    void cancelClearsTheDesk() {
        m_h->controller->addPartnerLine(QStringLiteral("Cobre"), 10, 2, 1, 3);
        // A sale line as well, to show that cancelling reaches beyond the partner's own lines.
        m_h->controller->addSaleLine(QStringLiteral("Cobre"), 10, 1, 35);
        m_h->controller->selectPartner(QStringLiteral("Zé"));
        m_tab->applySharePercent(20);
        // The id must be forgotten along with its line, or the tab would go on editing a line that
        // no longer exists.
        m_tab->startEditing(m_h->state().partnerLines[0].id);
        m_tab->saveExpense(pscd::partnerExpense(QStringLiteral("1"), QStringLiteral("Hotel"), 80));
        QCOMPARE(m_tab->cancelAll(), QStringLiteral("Operação cancelada."));
        QVERIFY(m_h->state().partnerLines.isEmpty());
        QVERIFY(m_h->state().sales.isEmpty());
        QVERIFY(!m_h->state().selectedPartner);
        QCOMPARE(m_h->state().partnerShare, 0.5);
        QVERIFY(m_tab->state().expenses.isEmpty());
        QVERIFY(!m_tab->state().editingLineId);
    }

    // The entry form's texts: the suggestion line and the two totals.
    void theFormTexts() {
        // Only salesState is supplied; the texts checked here need no other service.
        PartnerFormController::Services services;
        SalesController* sales = m_h->controller.get();
        // The spelled-out return type matters: without it the lambda would return a copy of the
        // state, and a reference made from that copy would dangle.
        services.salesState = [sales]() -> const SalesState& { return sales->state(); };
        PartnerFormController form(services);
        MaterialItem m;
        m.code = QStringLiteral(" COB ");
        m.unit = QStringLiteral("kg");
        m.purchasePrice = 30;
        // The blanks around the code are trimmed away, and the price goes through fmt::money like
        // the expected text.
        QCOMPARE(form.suggestionSubtitle(m),
                 QStringLiteral("Codigo: COB • Unidade: kg • Preco compra (padrao): ") + fmt::money(30));
        m.code.clear();
        m.unit = QStringLiteral(" ");
        // An empty code and a blank unit drop out together with their labels and separators,
        // leaving the price alone.
        QCOMPARE(form.suggestionSubtitle(m), QStringLiteral("Preco compra (padrao): ") + fmt::money(30));
        QCOMPARE(form.priceTableName(), QStringLiteral("Padrão"));
        QCOMPARE(PartnerFormController::lineCountText(2), QStringLiteral("Total de itens: 2"));
        // 10.5 + 2.25 is 12.75, shown with a decimal comma.
        QCOMPARE(PartnerFormController::quantityTotalText(10.5 + 2.25),
                 QStringLiteral("Total de materiais: 12,75 KG"));
        // A dot is read by its context: with a comma present it groups thousands, so "1.234,5" is
        // 1234.5; alone, as in "7.50", it is the decimal point. The material is trimmed but not
        // looked up yet, as that happens in submitLine().
        const PartnerLineSubmission line =
            form.prepareSubmit(QStringLiteral(" Cobre "), QStringLiteral("1.234,5"), QStringLiteral("abc"),
                               QStringLiteral("7.50"));
        QCOMPARE(line.material, QStringLiteral("Cobre"));
        QCOMPARE(line.quantity, 1234.5);
        QCOMPARE(line.purchaseUnitPrice, 0.0);  // no number reads 0
        QCOMPARE(line.saleUnitPrice, 7.5);
    }
};

// moc's output is included below because Q_OBJECT is used in this source file and not in a header.
VK_TEST_CLASS(PartnerSectionControllerTest)
#include "test_partner_section_controller.moc"
