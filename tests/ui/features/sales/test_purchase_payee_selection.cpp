/*
 * Runs the choice of who gets paid for a purchase against a fake API server, from the supplier on
 * the desk to the finalise dialog. A supplier name is looked up under /api/clients, its
 * pagamento_id leads to a record under /api/usuarios-pagamento, and the resulting choice is
 * signalled back so that the test tab rebuilds its banner. Dialogs run as coroutine tasks that the
 * tests start, drive by clicks and keys, and then read the result of. The routes in serve() look
 * at the fixture's flags on each request, so a test can hold, fail or restore answers halfway
 * through. The register's own forms are replaced by scripted answers, which must be queued before
 * the click that opens the form.
 */
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_payee_mount.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"
#include "support/async.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <deque>
#include <memory>

using namespace vk;

namespace purchase_payee_selection_test_detail {

using vk::test::openVarkenDialog;

// Matches the start of the title, for a dialog whose title ends in a payee's name. Hidden dialogs
// are passed over because a closed one can stay among the top-level widgets until it is deleted. A
// null answer means "not yet", so the call can stand directly in a waitFor condition.
VarkenDialog* shownDialogStartingWith(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w);
            d && d->isVisible() && d->options().title.startsWith(title))
            return d;
    return nullptr;
}

// Runs several passes because handling one event can post another, such as a coroutine resuming
// and then updating a widget. It does not wait for time to pass, so checks that something does not
// happen later use QTest::qWait as well or instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The register's screens as a script: each call takes the next answer queued for it.
class ScriptedRegisterUi final : public PayeeRegisterUi {
  public:
    // An empty queue and a queued nullopt answer alike: the user cancelled the form. A test that
    // forgets to queue an answer therefore sees a cancel, not a hang.
    std::deque<std::optional<JsonObject>> pixForms, contaForms, creations, management;
    // Keeps what the caller asked of the key form, so a test can check the edit mode and the key
    // type it was opened with.
    QList<PixFormRequest> pixRequests;
    int managementOpened = 0;

    // There is nothing to await in these overrides, so the answer is ready as soon as the call
    // returns and the caller goes on without a real screen.
    QCoro::Task<std::optional<JsonObject>> openManagementScreen(QWidget*, ManagementOptions) override {
        ++managementOpened;
        co_return take(management);
    }
    QCoro::Task<std::optional<JsonObject>> showPixForm(QWidget*, PixFormRequest request) override {
        pixRequests.append(request);
        co_return take(pixForms);
    }
    QCoro::Task<std::optional<JsonObject>> showContaForm(QWidget*) override { co_return take(contaForms); }
    QCoro::Task<std::optional<JsonObject>> quickCreate(QWidget*) override { co_return take(creations); }

  private:
    // Consumes one answer per call. The front is copied before the pop, since popping destroys the
    // element. A form opened twice needs two queued answers.
    static std::optional<JsonObject> take(std::deque<std::optional<JsonObject>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<JsonObject> next = queue.front();
        queue.pop_front();
        return next;
    }
};

JsonObject jsonOf(const QByteArray& text) {
    return JsonObject::parse(text);
}

// Wraps a record in the envelope the payee routes answer with: {"id":5} becomes {"data":{"id":5}}.
// The text is pasted in unparsed, so it must already be valid JSON.
QByteArray data(const QByteArray& record) {
    return "{\"data\":" + record + "}";
}

// The name is in lower case so that the tests can see it shown in capitals. The key comes as
// "pix_principal" alone, with no "pix" list, which checks that this form is read too.
const QByteArray kSilvaPayee =
    R"({"id":5,"nome_completo":"ferro velho silva","cpf_cnpj":"11222333000181",
        "pix_principal":{"id":51,"chave_pix":"11.222.333/0001-81","tipo_chave_pix":"cnpj"}})";
// Built to exercise the option list: keys 92 and 93 differ only in letter case, one entry is a
// plain text instead of an object, and the account has an empty bank name. Of these five entries,
// three become rows: the phone, key 92 and the account.
const QByteArray kMaria =
    R"({"id":9,"nome_completo":"Maria Souza","cpf_cnpj":"12345678909","telefone":"41999998888",
        "pix":[{"id":91,"chave_pix":"41999998888","tipo_chave_pix":"telefone","principal":true},
               {"id":92,"chave_pix":"maria@souza.com","tipo_chave_pix":"email"},
               {"id":93,"chave_pix":"MARIA@souza.com","tipo_chave_pix":"email"},
               "nao e um mapa"],
        "contas":[{"agencia":"1234","conta":"56789","banco_nome":""}]})";

}  // namespace purchase_payee_selection_test_detail

// QtTest uses one object for all the tests and calls init() and cleanup() around each test and
// each data row. State kept in members therefore has to be reset there, or it leaks into the next
// run.
class PurchasePayeeSelectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    // A plain widget standing in for the purchase tab. It parents the banner and the finalise
    // dialogs, and snack bars are looked up on it.
    std::unique_ptr<QWidget> m_tab;
    // Built on the controller inside m_sales, with a callback that holds the tab's raw pointer, so
    // cleanup() resets it before either of them.
    std::unique_ptr<PurchasePaymentPreselection> m_pre;
    purchase_payee_selection_test_detail::ScriptedRegisterUi m_ui;
    // Owned by the tab's layout, so it dangles once m_tab is reset. init() sets it anew before
    // anything can rebuild the banner.
    QVBoxLayout* m_bannerSlot = nullptr;
    // A QPointer because the tab owns the banner and may delete it first; the pointer then reads
    // as null instead of dangling.
    QPointer<QWidget> m_banner;
    // Read when a request arrives, so a change affects later requests and leaves those already
    // held as they are. Held answers wait until the test calls releaseHeld with their index.
    bool m_holdSupplier = false;
    bool m_holdSearch = false;
    int m_searchStatus = test::kAnswered;  // a failing row answers the payee search so
    // Created by the tests that have to run through time-outs, before their first request, so that
    // the waiting is measured on this clock and not in real seconds.
    std::unique_ptr<test::FakeClock> m_clock;

    // The server lives inside m_sales, so this may be called only between init() and cleanup().
    test::FakeApiServer& server() { return m_sales->fx.server; }

    // The pointers are borrowed from the fixture. A dialog or button given this context must be
    // gone, or at least idle, before cleanup() resets the tab and the harness.
    PurchasePaymentContext context() {
        PurchasePaymentContext c;
        c.screen = m_tab.get();
        c.controller = m_sales->controller.get();
        c.registerUi = &m_ui;
        return c;
    }

    // Registers the default routes. A test that needs another answer registers the same path again
    // and relies on the later registration being the one that answers.
    void serve() {
        using namespace purchase_payee_selection_test_detail;
        // Covers the lookup of one supplier by name. "Ferro Velho Silva" leads to payee 5 and
        // "Ana" to payee 9; other names get a 404. The names are compared with plain spaces, so
        // the recorded path has to be decoded.
        server().on("GET", "/api/clients/*", [this](const test::RecordedRequest& r) {
            QByteArray body = R"({"message":"não encontrado"})";
            int status = 404;
            if (r.path.endsWith(QStringLiteral("/Ferro Velho Silva"))) {
                status = 200;
                body = R"({"id":1,"nome":"Ferro Velho Silva","pagamento_id":5})";
            } else if (r.path.endsWith(QStringLiteral("/Ana"))) {
                status = 200;
                body = R"({"id":2,"nome":"Ana","pagamento_id":9})";
            }
            test::FakeResponse response = test::FakeResponse::json(status, body);
            // Holding at this step stops the chain before the payee is asked for, which lets a
            // test make two suppliers' loads overtake each other.
            response.held = m_holdSupplier;
            return response;
        });
        server().onJson("GET", "/api/clients", 200, "[]");
        server().onJson("GET", "/api/usuarios-pagamento/5", 200, data(kSilvaPayee));
        server().onJson("GET", "/api/usuarios-pagamento/9", 200, data(kMaria));
        // The failing status is checked first, so a failing answer is sent without regard to
        // m_holdSearch.
        server().on("GET", "/api/usuarios-pagamento", [this](const test::RecordedRequest& r) {
            if (m_searchStatus != test::kAnswered) return test::failingAnswer(m_searchStatus);
            const QString q = r.query.queryItemValue(QStringLiteral("q"));
            QByteArray rows = "[";
            // The server finds Maria by her CPF in any punctuation, and by her name.
            QString digits;
            // "123.456.789-09" is reduced to "12345678909" here, which is how a punctuated CPF
            // matches.
            for (const QChar c : q)
                if (c.isDigit()) digits.append(c);
            // The test for empty digits matters: every string starts with the empty one, so
            // without it a search for "x" would find rows. The five rows give three results: id 9
            // as a number and as text is one payee, the blank name is dropped, and the two records
            // without an id both stay, though they are identical.
            if (q.contains(QStringLiteral("mar"), Qt::CaseInsensitive) ||
                (!digits.isEmpty() && QStringLiteral("12345678909").startsWith(digits)))
                rows +=
                    R"({"id":9,"nome_completo":"Maria Souza","chaves_pix":"41999998888"},)"
                    R"({"id":"9","nome_completo":"Maria Souza"},)"
                    R"({"id":10,"nome_completo":"  "},)"
                    R"({"nome_completo":"Sem Id","chaves_pix":""},{"nome_completo":"Sem Id","chaves_pix":""})";
            rows += "]";
            test::FakeResponse response = test::FakeResponse::json(200, "{\"data\":" + rows + "}");
            response.held = m_holdSearch;
            return response;
        });
    }

    // As the purchase tab's mount does: the old banner goes once the event that changed the
    // choice has returned (it may be the banner's own close button).
    void rebuildBanner() {
        // Hiding takes the old banner out of the layout's view at once, while deleteLater() leaves
        // the object alive until control is back in the event loop.
        if (m_banner) {
            m_banner->hide();
            m_banner->deleteLater();
        }
        // The builder gives null when nothing is selected. m_banner is then null straight away,
        // even though the old widget still exists for a moment.
        m_banner = buildSelectedPurchasePaymentBanner(*m_pre, m_tab.get());
        if (m_banner) m_bannerSlot->addWidget(m_banner);
    }

    // Gives an empty text when there is no banner or no such label, so a comparison fails with a
    // readable message instead of reading through a null pointer.
    QString bannerText(const char* name) {
        auto* label = m_banner ? m_banner->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }

  private Q_SLOTS:
    void init() {
        // The flags go back to their defaults before serve() and before any request, since the
        // previous test may have left them set.
        m_holdSupplier = false;
        m_holdSearch = false;
        m_searchStatus = test::kAnswered;
        // Drops scripted answers that the last test left in a queue.
        // unansweredSearchOffersNoNew(), for one, ends with a creation that was deliberately not
        // taken.
        m_ui = {};
        m_sales = std::make_unique<test::SalesHarness>();
        serve();
        m_tab = std::make_unique<QWidget>();
        m_tab->resize(1366, 768);
        auto* column = new QVBoxLayout(m_tab.get());
        // Created without a parent; addLayout() below hands it to the column. The stretch after it
        // keeps the banner at the top of the tab.
        m_bannerSlot = new QVBoxLayout;
        column->addLayout(m_bannerSlot);
        column->addStretch();
        QWidget* tab = m_tab.get();
        // The second argument tells the preselection whether the tab is on screen. It captures the
        // tab's raw pointer, so the preselection must not outlive the tab.
        m_pre = std::make_unique<PurchasePaymentPreselection>(*m_sales->controller,
                                                              [tab] { return tab->isVisible(); });
        connect(m_pre.get(), &PurchasePaymentPreselection::selectionChanged, this,
                [this] { rebuildBanner(); });
        // The tab has to be really on screen before a test starts: the visibility callback reads
        // it, and clicks, focus and screenshots depend on it.
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
    }
    // Tears down from the outside in. Open dialogs are rejected first, so that the tasks waiting
    // on them can finish while the tab, the controller and the server still exist. This also
    // covers tests that return early or fail with a dialog open.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        purchase_payee_selection_test_detail::settle();
        m_pre.reset();
        m_tab.reset();
        // Widgets handed to deleteLater() are destroyed here, before the harness goes; the event
        // passes in settle() cannot be relied on to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        m_clock.reset();
        // The theme belongs to the whole application, so it is set back to light here for
        // whichever test comes next, even when darkLook() stops at a failed check.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    // Stands among the slots, but QtTest runs only slots that return void, so it is not taken for
    // a test. It counts requests received, including those that were held or answered with a
    // failure.
    int searches() { return int(server().requestsTo("GET", "/api/usuarios-pagamento").size()); }

    // On the real purchase tab: the supplier chosen on the desk brings its payee into the tab's
    // banner, the payee button stands in the tab's payee row, and clearing the supplier takes
    // the payee away again.
    void theTabShowsTheSuppliersPayee() {
        // The section gets the fixture's controller, so a supplier selected on that controller
        // reaches it just as one chosen on the desk would.
        PurchaseSection::Services services;
        services.sales = m_sales->controller.get();
        services.currentUser = [] { return test::signedInOperator(); };
        auto section = std::make_unique<PurchaseSection>(std::move(services));
        // Mounting is what puts the payee buttons and the banner into the section; the checks
        // below look for both inside it.
        mountPurchasePayee(*section);
        section->resize(1366, 768);
        section->show();
        QVERIFY(QTest::qWaitForWindowExposed(section.get()));
        QVERIFY(section->findChild<PurchasePaymentButtons*>());

        // Looks the label up afresh on each call. The banner is replaced when the choice changes,
        // so a label pointer kept from before could point to a deleted widget.
        const auto bannerName = [&section]() -> QString {
            auto* label = section->findChild<QLabel*>(QStringLiteral("bannerName"));
            return label ? label->text() : QString();
        };
        m_sales->controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([&] { return bannerName() == QStringLiteral("FERRO VELHO SILVA"); }));
        test::grabToPng(section.get(), QStringLiteral("purchase_tab_payee_banner"));

        test::click(section->clearSupplierButton());
        // The empty text also stands for "no label at all", which is the state expected once the
        // banner is gone.
        QVERIFY(test::waitFor([&] { return bannerName().isEmpty(); }));
    }

    // The supplier pre-selects its payee; the payee button then finds Maria by a CPF typed
    // with dots, asks which of her keys to use, and the banner shows the chosen one.
    void supplierPreselectsThenTheDialogFindsAnotherPayee() {
        using namespace purchase_payee_selection_test_detail;
        // Starts two requests in a row, the supplier and then its payee 5, so the banner appears
        // only after both answers. That is why the test waits for it instead of checking at once.
        m_pre->supplierChanged(QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([this] { return m_banner != nullptr; }));
        QCOMPARE(bannerText("bannerName"), QStringLiteral("FERRO VELHO SILVA"));
        QCOMPARE(bannerText("bannerSummary"), QStringLiteral("CNPJ: 11.222.333/0001-81"));
        QVERIFY(test::findWidgetByText(m_banner, QStringLiteral("Pagamento pré-selecionado para finalizar")));

        auto* buttons = new PurchasePaymentButtons(context(), *m_pre, m_tab.get());
        // Index 0 places the buttons above the banner that is already in the slot. The tab is
        // their parent and deletes them.
        m_bannerSlot->insertWidget(0, buttons);
        buttons->show();
        QCOMPARE(buttons->selectButton()->toolTip(),
                 QStringLiteral("Pagamento pré-selecionado: FERRO VELHO SILVA · CNPJ: 11.222.333/0001-81"));
        test::click(buttons->selectButton());
        VarkenDialog* dialog = nullptr;
        // The assignment inside the condition is intended: the dialog opens some time after the
        // click, and the wait ends as soon as the lookup gives a non-null pointer.
        QVERIFY(test::waitFor(
            [&] { return (dialog = openVarkenDialog(QStringLiteral("Selecionar cadastro PIX/Conta"))); }));
        auto* field = test::findByName<QLineEdit>(dialog, QStringLiteral("payeeSearch"));
        QVERIFY(field);
        // The dialog opens with the pre-selected payee's name in the search field. The fake server
        // has no rows for that name, so rows seen later must come from the CPF typed next.
        QCOMPARE(field->text(), QStringLiteral("FERRO VELHO SILVA"));
        QVERIFY(test::findWidgetByText(dialog, QStringLiteral("Pré-selecionado para esta compra")));
        test::replaceText(field, QStringLiteral("123.456.789-09"));
        auto* content = dialog->findChild<PurchasePaymentSelectionDialog*>();
        QVERIFY(test::waitFor([content] { return !content->searching() && !content->results().isEmpty(); }));
        // One row per payee id; rows without a name are left out; payees without an id stay apart.
        QCOMPARE(content->results().size(), 3);
        QCOMPARE(content->results().front().name, QStringLiteral("MARIA SOUZA"));
        test::grabToPng(dialog, QStringLiteral("purchase_payee_selection_dialog"));

        // A search row carries little more than the name, so choosing it reads payee 9 in full.
        // The keys offered in the next dialog come from that second answer.
        test::click(content->rowAt(0));
        VarkenDialog* options = nullptr;
        QVERIFY(test::waitFor([&] {
            return (options = openVarkenDialog(QStringLiteral("Selecionar chave ou conta de MARIA SOUZA")));
        }));
        // The phone key, one e-mail (the second spelling is the same key), the account.
        const QList<QPushButton*> rows = options->findChildren<QPushButton*>(QStringLiteral("payeeRow"));
        QCOMPARE(rows.size(), 3);
        // The hands start on the first key, never on "Cancelar", and Tab goes down the keys.
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == rows.at(0); }));
        // Focus goes from a key's row to the edit button of the same key, not straight to the next
        // row.
        QCOMPARE(rows.at(0)->nextInFocusChain(),
                 options->findChildren<QToolButton*>(QStringLiteral("editKey")).at(0));
        // Three rows but two edit buttons: the keys can be edited here, the bank account cannot.
        QCOMPARE(options->findChildren<QToolButton*>(QStringLiteral("editKey")).size(), 2);
        QVERIFY(test::findWidgetByText(options, QStringLiteral("Conta bancária")));
        // The account arrives as "56789" and is shown as "5678-9", with the last digit set apart.
        // The empty bank name adds nothing to the line.
        QVERIFY(test::findWidgetByText(options, QStringLiteral("Ag: 1234 • Conta: 5678-9")));
        test::grabToPng(options, QStringLiteral("purchase_payee_options_dialog"));
        // Row 1 is the e-mail key, after the phone at row 0.
        test::click(rows.at(1));
        QVERIFY(test::waitFor([this] { return m_pre->selected() && m_pre->selected()->id == 9; }));
        QCOMPARE(bannerText("bannerSummary"), QStringLiteral("E-mail: maria@souza.com"));
        // Of the two spellings of the e-mail the first one listed is kept, so the id is 92 and not
        // 93.
        QCOMPARE(m_pre->selected()->pixId, std::optional<qint64>(92));
        QVERIFY(SnackBar::current(m_tab.get()));
        QCOMPARE(SnackBar::current(m_tab.get())->text(),
                 QStringLiteral("Pagamento pré-selecionado: MARIA SOUZA."));
        test::grabToPng(m_tab.get(), QStringLiteral("purchase_payee_banner"));

        // The banner's close button clears the choice; the banner goes with it, but only once its
        // own click has returned: deleted under the click, the button would finish its release in
        // freed memory.
        const QPointer<QWidget> shown = m_banner;
        test::click(qobject_cast<SelectedPurchasePaymentBanner*>(m_banner.data())->clearButton());
        QVERIFY(!m_pre->selected());
        // m_banner is null at once because rebuildBanner() assigned the builder's null result. The
        // widget itself is followed through "shown", which turns null only when the deferred
        // delete has run.
        QVERIFY(!m_banner);
        QVERIFY(shown && shown->isHidden());
        QVERIFY(test::waitFor([&] { return !shown; }));
    }

    // Which supplier names start a load. The placeholder for an unidentified supplier is
    // recognised whatever its case, accents or outer spaces, and like a missing supplier it sends
    // no request.
    void supplierRules() {
        const int before = static_cast<int>(server().requests.size());
        m_pre->supplierChanged(QStringLiteral("  NÃO identificado "));
        m_pre->supplierChanged(QStringLiteral("nao identificado"));
        m_pre->supplierChanged(std::nullopt);
        purchase_payee_selection_test_detail::settle();
        QCOMPARE(static_cast<int>(server().requests.size()), before);
        QVERIFY(!m_pre->loading());

        m_pre->supplierChanged(QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([this] { return m_pre->selected().has_value(); }));
        // Takes the count after the first load as the base. The same name with spaces around it is
        // the same supplier, so the count must not grow and no load may be running.
        const int loads = m_sales->requests("GET", "/api/usuarios-pagamento/5");
        m_pre->supplierChanged(QStringLiteral(" Ferro Velho Silva "));
        purchase_payee_selection_test_detail::settle();
        QVERIFY(!m_pre->loading());
        QCOMPARE(m_sales->requests("GET", "/api/usuarios-pagamento/5"), loads);

        // The choice is gone as soon as the call returns; no request or event pass is needed in
        // between.
        m_pre->supplierRemoved();
        QVERIFY(!m_pre->selected());
    }

    // A slow answer for a supplier no longer selected never pre-selects its payee.
    void overtakenLoadIsDropped() {
        m_holdSupplier = true;
        m_pre->supplierChanged(QStringLiteral("Ferro Velho Silva"));
        // Held answers are numbered from 0 in order of arrival, and released ones still count:
        // Silva is 0, Ana is 1, and the later load is 2, when the count reaches 3.
        QVERIFY(test::waitFor([this] { return server().heldCount() == 1; }));
        m_pre->supplierChanged(QStringLiteral("Ana"));
        QVERIFY(test::waitFor([this] { return server().heldCount() == 2; }));
        // Ana is answered first although she was asked for second, so her payee 9 is in place
        // before Silva's old answer arrives.
        server().releaseHeld(1);
        QVERIFY(test::waitFor([this] { return m_pre->selected().has_value(); }));
        QCOMPARE(m_pre->selected()->id, std::optional<qint64>(9));
        server().releaseHeld(0);
        // The late supplier answer still leads to a read of payee 5. Waiting for that read makes
        // sure the old load has got that far, so the check below tests that its result is dropped.
        QVERIFY(test::waitFor([this] { return m_sales->requests("GET", "/api/usuarios-pagamento/5") == 1; }));
        purchase_payee_selection_test_detail::settle();
        // The check that follows expects no change, and there is no event to wait for, so the old
        // load is given some time to do its work.
        QTest::qWait(50);
        QCOMPARE(m_pre->selected()->id, std::optional<qint64>(9));

        // An unknown supplier drops a load still on its way.
        m_pre->supplierChanged(QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([this] { return server().heldCount() == 3; }));
        m_pre->supplierChanged(QStringLiteral("Não identificado"));
        // An unidentified supplier clears the choice immediately, before the held answer is let
        // go.
        QVERIFY(!m_pre->selected());
        server().releaseHeld(2);
        QTest::qWait(100);
        QVERIFY(!m_pre->selected());
    }

    // A payee without a key is still pre-selected, marked "Sem chave definida". The blank phone "
    // " counts as no phone, and the summary ends after the colon because the key is empty.
    void payeeWithoutKeyIsPreselectedWithoutKey() {
        server().onJson(
            "GET", "/api/usuarios-pagamento/5", 200,
            purchase_payee_selection_test_detail::data(R"({"id":5,"nome_completo":"silva","telefone":" "})"));
        m_pre->supplierChanged(QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([this] { return m_banner != nullptr; }));
        QCOMPARE(m_pre->selected()->type, QStringLiteral("Sem chave definida"));
        QVERIFY(!m_pre->selected()->phone);
        QCOMPARE(bannerText("bannerSummary"), QStringLiteral("Sem chave definida: "));
    }

    // Only the newest search shows its rows; clearing the field shows the hint at once.
    void outOfOrderSearches() {
        using namespace purchase_payee_selection_test_detail;
        m_holdSearch = true;
        // startTask() lets the dialog's coroutine run while the test goes on driving it. The
        // outcome is in running->result once running->done is true.
        auto running = test::startTask(showPurchasePaymentSelectionDialog(context(), std::nullopt));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = openVarkenDialog(QStringLiteral("Selecionar cadastro PIX/Conta"))); }));
        // With nothing pre-selected there is nothing to clear, so the button is left out.
        QVERIFY(!dialog->actionButton(QStringLiteral("Limpar seleção")));
        auto* content = dialog->findChild<PurchasePaymentSelectionDialog*>();
        auto* field = content->searchField();
        QVERIFY(test::waitFor([field] { return field->hasFocus(); }));
        // Each change of the text starts a search of its own, so "ma" makes two. The held answers
        // are 0 for "m", 1 for "ma", 2 for "m" after the backspace, and 3 for "x".
        QTest::keyClicks(field, QStringLiteral("ma"));
        QVERIFY(test::waitFor([this] { return server().heldCount() == 2; }));
        QTest::keyClick(field, Qt::Key_Backspace);  // "m" searches too
        QVERIFY(test::waitFor([this] { return server().heldCount() == 3; }));
        QTest::keyClick(field, Qt::Key_Backspace);
        // The empty field ends the search state although three answers are still held; those no
        // longer matter to the dialog.
        QVERIFY(!content->searching());
        QVERIFY(test::findWidgetByText(
                    dialog, QStringLiteral("Digite nome, CPF/CNPJ ou chave PIX para localizar um cadastro."))
                    ->isVisible());
        QTest::keyClicks(field, QStringLiteral("x"));
        QVERIFY(test::waitFor([this] { return server().heldCount() == 4; }));
        server().releaseHeld(3);  // "x": nothing
        QVERIFY(test::waitFor([content] { return !content->searching(); }));
        // Released newest first, after the answer for "x" has already been shown, so none of them
        // belongs to the text now in the field.
        server().releaseHeld(2);  // the older searches answer last: dropped
        server().releaseHeld(1);
        server().releaseHeld(0);
        QTest::qWait(100);
        QVERIFY(content->results().isEmpty());
        QVERIFY(test::findByName<QLabel>(dialog, QStringLiteral("noResults"))->isVisible());
        test::grabToPng(dialog, QStringLiteral("purchase_payee_selection_empty"));

        // "Novo" cancelled leaves the dialog open.
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("novoEmpty")));
        settle();
        QVERIFY(dialog->isVisible());
        // The scripted creation queue is empty at this point, which the dialog sees as a cancelled
        // form, so the task has to be still waiting.
        QVERIFY(!running->done);

        // "Novo" with a created payee closes with it, without the option chooser.
        m_ui.creations.push_back(
            jsonOf(R"({"id":77,"nome_completo":"novo fornecedor","telefone":"41988887777"})"));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("novo")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(running->result->changed);
        // The created record is used as it came. It has a phone but no key, so its type is "Sem
        // chave definida", and the check below shows that payee 77 is not read again.
        QCOMPARE(running->result->selected->id, std::optional<qint64>(77));
        QCOMPARE(running->result->selected->type, QStringLiteral("Sem chave definida"));
        QCOMPARE(m_sales->requests("GET", "/api/usuarios-pagamento/77"), 0);
    }

    // A search the server did not answer says so, with "Tentar novamente", and is never "Nenhum
    // cadastro ...": nothing offers to register the supplier again until an answer comes.
    void unansweredSearchOffersNoNew_data() {
        // The rows supply the status for each run. kAnswered is the normal case and takes its own
        // branch in the test; the others make the search fail.
        QTest::addColumn<int>("status");
        test::addReadRows();
    }
    void unansweredSearchOffersNoNew() {
        using namespace purchase_payee_selection_test_detail;
        QFETCH(int, status);
        // The clock must exist before the first search, since the time-outs of that search are run
        // out on it.
        m_clock = std::make_unique<test::FakeClock>();
        m_searchStatus = status;
        auto running = test::startTask(showPurchasePaymentSelectionDialog(context(), std::nullopt));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = openVarkenDialog(QStringLiteral("Selecionar cadastro PIX/Conta"))); }));
        auto* content = dialog->findChild<PurchasePaymentSelectionDialog*>();
        QTest::keyClicks(content->searchField(), QStringLiteral("mar"));
        // "mar" typed key by key makes three searches. Waiting for at least three, and for the
        // dialog to be idle, keeps the checks from judging the state after "m" or "ma".
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return searches() >= 3 && !content->searching(); }, [&] { return searches(); },
            status));
        auto* novo = test::findByName<QPushButton>(dialog, QStringLiteral("novo"));
        if (status == test::kAnswered) {
            QCOMPARE(content->results().size(), 3);
            QVERIFY(content->searchFailure().isEmpty());
            QVERIFY(novo->isEnabled());
            // Returns with the dialog still open; cleanup() rejects it and lets the task end.
            return;
        }
        const QString failed =
            QStringLiteral("Não foi possível consultar os cadastros Conta/PIX. Tente novamente.");
        QCOMPARE(content->searchFailure(), failed);
        QVERIFY(content->results().isEmpty());
        QVERIFY(!test::findByName<QLabel>(dialog, QStringLiteral("noResults"))->isVisible());
        QVERIFY(!test::findByName<QPushButton>(dialog, QStringLiteral("novoEmpty"))->isVisible());
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("searchFailed"))->text(), failed);
        QVERIFY(!novo->isEnabled());
        m_ui.creations.push_back(jsonOf(R"({"id":77,"nome_completo":"novo fornecedor"})"));
        // The button is disabled, so the creation is called directly. This shows that the method
        // itself refuses while the search has no answer, and not just its button.
        spawn(content, content->createPayment());
        settle();
        QVERIFY(!running->done);
        // The scripted creation is still in the queue, which proves that the register's form was
        // not opened.
        QCOMPARE(m_ui.creations.size(), std::size_t(1));
        test::grabToPng(dialog, QStringLiteral("purchase_payee_selection_failed"));

        // The server answers again: "Tentar novamente" brings the rows and "Novo" back.
        m_searchStatus = test::kAnswered;
        // The retry searches again for the text already in the field; nothing is typed between the
        // failure and the new rows.
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("retrySearch")));
        QVERIFY(test::waitFor([&] { return content->results().size() == 3; }));
        QVERIFY(content->searchFailure().isEmpty());
        QVERIFY(novo->isEnabled());
    }

    // "Finalizar compra" on the real data source: an edited order whose payee could not be read
    // holds the close and offers the lookup again; a payee search that went unanswered shows
    // neither "Nenhum beneficiário encontrado." nor a usable "Novo".
    void finalizeUnansweredReads_data() {
        QTest::addColumn<int>("status");
        test::addReadRows();
    }
    void finalizeUnansweredReads() {
        using namespace purchase_payee_selection_test_detail;
        QFETCH(int, status);
        m_clock = std::make_unique<test::FakeClock>();
        m_searchStatus = status;
        // Kept apart from m_searchStatus so that the order can be answered again while the payee
        // search goes on failing. The route holds a reference to this local, which is declared
        // before the dialog and so outlives it.
        int orderStatus = status;
        server().on("GET", "/api/orders/812", [&orderStatus](const test::RecordedRequest&) {
            if (orderStatus == test::kAnswered)
                return test::FakeResponse::json(
                    200, R"({"numero_pedido":812,"tipo":"compra","pagamento_id":31,"nome_pix":"Pedido Pago",)"
                         R"("chave_pix":"pedido@pagamento.com","tipo_chave_pix":"email"})");
            return test::failingAnswer(orderStatus);
        });
        FinalizePurchaseDialogFields fields;
        fields.context = context();
        // An order number in the state marks this as an edit, so the dialog takes its payee from
        // order 812 and not from a supplier.
        fields.state.editingOrderNumber = QStringLiteral("812");
        fields.now = m_clock->now();
        FinalizePurchaseDialogServices services;
        // Answers yes to the confirmation at once, so when the dialog stays open after a click on
        // finalise, it is not because a question is waiting.
        services.confirm = [](QWidget*) -> QCoro::Task<bool> { co_return true; };
        auto dialog =
            std::make_unique<FinalizePurchaseDialog>(std::move(fields), std::move(services), m_tab.get());
        dialog->show();
        const auto orderReads = [&] { return int(server().requestsTo("GET", "/api/orders/812").size()); };
        // The dialog starts reading the order when it opens. Time on the fake clock is moved on
        // until that read has succeeded or been given up.
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return !dialog->bootstrapLoading(); }, orderReads, status));
        auto* retryBootstrap = test::findByName<QPushButton>(dialog.get(), QStringLiteral("retryBootstrap"));
        if (status == test::kAnswered) {
            QCOMPARE(dialog->payee()->key, QStringLiteral("pedido@pagamento.com"));
            QVERIFY(!retryBootstrap->isVisible());
        } else {
            QVERIFY(!dialog->payee());
            QCOMPARE(dialog->payeeError()->text(),
                     QStringLiteral("Não foi possível consultar o pedido 812. Tente novamente."));
            QVERIFY(retryBootstrap->isVisible());
            // Finalising with an unread payee must neither close the dialog nor produce an answer.
            test::click(dialog->finalizeButton());
            settle();
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->answer());

            // The search of a payee by hand, unanswered too.
            QTest::keyClicks(dialog->searchField(), QStringLiteral("mar"));
            // The same three searches for "mar" as in the selection dialog. m_searchStatus still
            // fails here, so this failure is separate from that of the order.
            QVERIFY(test::finishAfterTimeOuts(
                *m_clock, [&] { return searches() >= 3 && !dialog->searching(); }, [&] { return searches(); },
                status));
            QVERIFY(dialog->results().isEmpty());
            QVERIFY(!test::findByName<QLabel>(dialog.get(), QStringLiteral("noPayeeResults"))->isVisible());
            QCOMPARE(test::findByName<QLabel>(dialog.get(), QStringLiteral("payeeSearchFailedText"))->text(),
                     QStringLiteral("Não foi possível consultar os cadastros Conta/PIX. Tente novamente."));
            QVERIFY(!dialog->novoButton()->isEnabled());
            test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_unanswered"));

            // Asked again once the server answers, the order's payee comes.
            orderStatus = test::kAnswered;
            test::click(retryBootstrap);
            QVERIFY(test::waitFor([&] { return dialog->payee().has_value(); }));
            QCOMPARE(dialog->payee()->key, QStringLiteral("pedido@pagamento.com"));
            QVERIFY(!dialog->payeeError()->isVisible());
        }
        // Closes the dialog before the unique_ptr destroys it at the end of the test.
        dialog->cancel();
    }

    // A new purchase starts with the supplier's registered payee: one that could not be read is
    // said, with "Tentar novamente", and no purchase is finalised without a payee meanwhile (the
    // supplier's may exist), never a dialog that looks as if the supplier had none.
    void finalizeUnansweredSupplierPayee_data() {
        QTest::addColumn<int>("status");
        test::addReadRows();
    }
    void finalizeUnansweredSupplierPayee() {
        using namespace purchase_payee_selection_test_detail;
        QFETCH(int, status);
        m_clock = std::make_unique<test::FakeClock>();
        int payeeStatus = status;
        // Replaces the payee route alone. The supplier lookup still answers with pagamento_id 5,
        // so the dialog knows that a payee is registered but cannot read it.
        server().on("GET", "/api/usuarios-pagamento/5", [&payeeStatus](const test::RecordedRequest&) {
            if (payeeStatus == test::kAnswered) return test::FakeResponse::json(200, data(kSilvaPayee));
            return test::failingAnswer(payeeStatus);
        });
        FinalizePurchaseDialogFields fields;
        fields.context = context();
        // A supplier and no order number make this a new purchase, which takes its payee from the
        // supplier's record.
        fields.state.selectedSupplier = QStringLiteral("Ferro Velho Silva");
        fields.now = m_clock->now();
        FinalizePurchaseDialogServices services;
        services.confirm = [](QWidget*) -> QCoro::Task<bool> { co_return true; };
        auto dialog =
            std::make_unique<FinalizePurchaseDialog>(std::move(fields), std::move(services), m_tab.get());
        dialog->show();
        const auto payeeReads = [&] { return m_sales->requests("GET", "/api/usuarios-pagamento/5"); };
        // Being idle is not enough as a condition: the payee is asked for after the supplier's
        // answer, so at least one payee read must also have been seen.
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return payeeReads() > 0 && !dialog->bootstrapLoading(); }, payeeReads, status));
        auto* retryBootstrap = test::findByName<QPushButton>(dialog.get(), QStringLiteral("retryBootstrap"));
        if (status == test::kAnswered) {
            QVERIFY(dialog->payee());
            QCOMPARE(dialog->payee()->id, std::optional<qint64>(5));
            QVERIFY(!retryBootstrap->isVisible());
            dialog->cancel();
            return;
        }
        // No payee and a visible error together are the point here. An empty payee without the
        // error would look like a supplier that has none registered.
        QVERIFY(!dialog->payee());
        QCOMPARE(dialog->payeeError()->text(),
                 QStringLiteral("Não foi possível consultar o cadastro Conta/PIX. Tente novamente."));
        QVERIFY(retryBootstrap->isVisible());
        test::click(dialog->finalizeButton());
        settle();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->answer());
        test::grabToPng(dialog.get(), QStringLiteral("finalize_purchase_supplier_payee_unanswered"));

        payeeStatus = test::kAnswered;
        // The retry must bring the payee back without the supplier being chosen again.
        test::click(retryBootstrap);
        QVERIFY(test::waitFor([&] { return dialog->payee().has_value(); }));
        QCOMPARE(dialog->payee()->id, std::optional<qint64>(5));
        QVERIFY(!dialog->payeeError()->isVisible());
        dialog->cancel();
    }

    // The two ways to leave the dialog without choosing differ in the result: "Fechar" reports no
    // change, so the caller keeps its choice, while "Limpar seleção" reports a change with no
    // selection, so the caller drops it.
    void closeAndClear() {
        using namespace purchase_payee_selection_test_detail;
        PixInfo pre;
        pre.id = 5;
        pre.name = QStringLiteral("FERRO VELHO SILVA");
        pre.type = QStringLiteral("Conta bancaria");
        // In this record of a bank account the key repeats the type, as there is no PIX key to put
        // there.
        pre.key = pre.type;
        auto running = test::startTask(showPurchasePaymentSelectionDialog(context(), pre));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = openVarkenDialog(QStringLiteral("Selecionar cadastro PIX/Conta"))); }));
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!running->result->changed);

        running = test::startTask(showPurchasePaymentSelectionDialog(context(), pre));
        QVERIFY(test::waitFor(
            [&] { return (dialog = openVarkenDialog(QStringLiteral("Selecionar cadastro PIX/Conta"))); }));
        test::click(dialog->actionButton(QStringLiteral("Limpar seleção")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(running->result->changed);
        QVERIFY(!running->result->selected);
    }

    // --- The option chooser ------------------------------------------------------------

    void singleDocumentKeyChosenWithoutAsking() {
        using namespace purchase_payee_selection_test_detail;
        // Holds just what a search row gives, an id and a name. The key has to come from reading
        // the payee.
        PixInfo listed;
        listed.id = 5;
        listed.name = QStringLiteral("FERRO VELHO SILVA");
        server().onJson(
            "GET", "/api/usuarios-pagamento/5", 200,
            data(
                R"({"id":5,"nome_completo":"silva","pix":[{"id":51,"chave_pix":"12345678909","tipo_chave_pix":"cpf"}]})"));
        auto running = test::startTask(askPaymentOptionForUser(context(), listed));
        QVERIFY(test::waitFor([&] { return running->done; }));
        // There are two optionals here: the outer one is filled when the task ends, the inner one
        // is empty when no payee was chosen. A single CPF key is taken without a dialog, whereas
        // the single phone key in the next test opens one.
        QCOMPARE((*running->result)->type, QStringLiteral("CPF"));
        QCOMPARE((*running->result)->pixId, std::optional<qint64>(51));

        // A record without an id comes back as it was, with no request.
        const int before = static_cast<int>(server().requests.size());
        PixInfo saved;
        saved.name = QStringLiteral("SEM ID");
        saved.type = QStringLiteral("E-mail");
        saved.key = QStringLiteral("a@b.com");
        auto again = test::startTask(askPaymentOptionForUser(context(), saved));
        QVERIFY(test::waitFor([&] { return again->done; }));
        QCOMPARE(**again->result, saved);
        QCOMPARE(static_cast<int>(server().requests.size()), before);

        // A payee that cannot be read leaves the listed record in use.
        PixInfo missing = listed;
        // 404 is the payee's id here, not a status; the request for it fails with 500.
        missing.id = 404;
        server().onJson("GET", "/api/usuarios-pagamento/404", 500, R"({"message":"falhou"})");
        auto failed = test::startTask(askPaymentOptionForUser(context(), missing));
        QVERIFY(test::waitFor([&] { return failed->done; }));
        QCOMPARE(**failed->result, missing);
    }

    // The one phone key is editable: the dialog opens, the key is corrected (PATCH) and the
    // updated key is the one chosen.
    void keyEditedFromTheOptionDialog() {
        using namespace purchase_payee_selection_test_detail;
        server().onJson(
            "GET", "/api/usuarios-pagamento/5", 200,
            data(
                R"({"id":5,"nome_completo":"silva","telefone":"41999998888","pix":[{"id":51,"chave_pix":"41999998888","tipo_chave_pix":"telefone"}]})"));
        int patches = 0;
        QByteArray patchBody;
        // The first PATCH is refused as a duplicate and the second succeeds. The successful answer
        // lists key 50 before key 51, so taking simply the first key would give the wrong one.
        server().on("PATCH", "/api/usuarios-pagamento/pix/51", [&](const test::RecordedRequest& r) {
            ++patches;
            patchBody = r.body;
            if (patches == 1) return test::FakeResponse::json(409, R"({"message":"Chave PIX duplicada"})");
            return test::FakeResponse::json(
                200,
                data(
                    R"({"id":5,"nome_completo":"silva","pix":[{"id":50,"chave_pix":"x@y.com","tipo_chave_pix":"email"},
                             {"id":51,"chave_pix":"41988887777","tipo_chave_pix":"telefone"}]})"));
        });
        PixInfo listed;
        listed.id = 5;
        listed.name = QStringLiteral("SILVA");
        listed.phone = QStringLiteral("41999998888");
        auto running = test::startTask(askPaymentOptionForUser(context(), listed));
        VarkenDialog* options = nullptr;
        QVERIFY(test::waitFor([&] {
            return (options = shownDialogStartingWith(QStringLiteral("Selecionar chave ou conta de ")));
        }));
        auto* edit = options->findChild<QToolButton*>(QStringLiteral("editKey"));
        QVERIFY(edit);
        QCOMPARE(edit->toolTip(), QStringLiteral("Editar chave"));

        m_ui.pixForms.push_back(jsonOf(R"({"chave_pix":"(41) 98888-7777","tipo_chave_pix":"telefone"})"));
        test::click(edit);
        // After the refusal the message appears on the option dialog itself, which stays open so
        // that the edit can be tried again.
        QVERIFY(test::waitFor([&] { return patches == 1 && SnackBar::current(options) != nullptr; }));
        QVERIFY(options->isVisible());
        QCOMPARE(m_ui.pixRequests.back().currentApiType, QStringLiteral("telefone"));
        QVERIFY(m_ui.pixRequests.back().editMode);

        // The first scripted answer was used up by the refused attempt, so the second click needs
        // one of its own.
        m_ui.pixForms.push_back(jsonOf(R"({"chave_pix":"(41) 98888-7777","tipo_chave_pix":"telefone"})"));
        test::click(edit);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(QJsonDocument::fromJson(patchBody).object().value("tipo_chave_pix").toString(),
                 QStringLiteral("telefone"));
        QCOMPARE((*running->result)->pixId, std::optional<qint64>(51));
        // The server returns "41988887777", and the chosen key is that number laid out as a phone,
        // "(41) 9 8888-7777".
        QCOMPARE((*running->result)->key, QStringLiteral("(41) 9 8888-7777"));
    }

    // A payee with neither key nor account: "Definir forma de recebimento"; the key is added
    // through the register's form and the chooser runs again.
    void missingInstrumentDefined() {
        using namespace purchase_payee_selection_test_detail;
        // Links the two routes: the payee has no key until the POST has come in, and has one on
        // every read after that.
        bool added = false;
        server().on("GET", "/api/usuarios-pagamento/5", [&](const test::RecordedRequest&) {
            if (!added) return test::FakeResponse::json(200, data(R"({"id":5,"nome_completo":"silva"})"));
            return test::FakeResponse::json(
                200,
                data(
                    R"({"id":5,"nome_completo":"silva","pix":[{"chave_pix":"k-123","tipo_chave_pix":"aleatoria"}]})"));
        });
        QByteArray postBody;
        // The answer to the POST holds just the id, so the new key can be learned only by reading
        // the payee again.
        server().on("POST", "/api/usuarios-pagamento/5/pix", [&](const test::RecordedRequest& r) {
            postBody = r.body;
            added = true;
            return test::FakeResponse::json(201, data(R"({"id":5})"));
        });
        PixInfo listed;
        listed.id = 5;
        listed.name = QStringLiteral("SILVA");
        listed.type = QStringLiteral("Sem chave definida");

        // "Cancelar" answers none.
        auto cancelled = test::startTask(askPaymentOptionForUser(context(), listed));
        VarkenDialog* ask = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (ask = openVarkenDialog(QStringLiteral("Definir forma de recebimento"))); }));
        QCOMPARE(ask->options().message, QStringLiteral("O cadastro \"SILVA\" nao tem chave PIX nem conta "
                                                        "bancaria. Defina uma para finalizar a compra."));
        test::grabToPng(ask, QStringLiteral("purchase_payee_define_instrument"));
        test::click(ask->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return cancelled->done; }));
        // The outer optional is filled because the task ended; the inner one is empty because the
        // user cancelled.
        QVERIFY(!*cancelled->result);

        // The type is left empty and the key has spaces around it. The POST must then carry
        // "aleatoria" as the type.
        m_ui.pixForms.push_back(jsonOf(R"({"chave_pix":" k-123 ","tipo_chave_pix":""})"));
        auto running = test::startTask(askPaymentOptionForUser(context(), listed));
        QVERIFY(test::waitFor(
            [&] { return (ask = openVarkenDialog(QStringLiteral("Definir forma de recebimento"))); }));
        test::click(ask->actionButton(QStringLiteral("Chave PIX")));
        // No option dialog is answered in between: after the new read there is a single random
        // key, and it is taken without asking.
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(QJsonDocument::fromJson(postBody).object().value("tipo_chave_pix").toString(),
                 QStringLiteral("aleatoria"));
        QCOMPARE((*running->result)->key, QStringLiteral("k-123"));
        QCOMPARE((*running->result)->type, QStringLiteral("Chave aleatoria"));
    }

    // A refused account ends the task with no payee chosen, and the message is shown on the tab,
    // because the prompt that asked has already closed.
    void duplicateAccountShowsOneMessage() {
        using namespace purchase_payee_selection_test_detail;
        server().onJson("GET", "/api/usuarios-pagamento/5", 200, data(R"({"id":5,"nome_completo":"silva"})"));
        server().onJson("POST", "/api/usuarios-pagamento/5/contas", 409,
                        R"({"message":"Conta bancária já cadastrada"})");
        m_ui.contaForms.push_back(
            jsonOf(R"({"agencia":"1234","conta":"5678","banco_nome":"Caixa","tipo_conta":"corrente"})"));
        PixInfo listed;
        listed.id = 5;
        listed.name = QStringLiteral("SILVA");
        listed.type = QStringLiteral("Sem chave definida");
        auto running = test::startTask(askPaymentOptionForUser(context(), listed));
        VarkenDialog* ask = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (ask = openVarkenDialog(QStringLiteral("Definir forma de recebimento"))); }));
        test::click(ask->actionButton(QStringLiteral("Conta bancaria")));
        QVERIFY(test::waitFor([&] { return running->done; }));
        QVERIFY(!*running->result);
        QVERIFY(SnackBar::current(m_tab.get()));
        QVERIFY(!SnackBar::current(m_tab.get())->text().isEmpty());

        // Without an id the prompt only says so.
        PixInfo noId = listed;
        // With no id there is no record to add a key or an account to, so the prompt gives up
        // before opening its dialog.
        noId.id.reset();
        auto invalid = test::startTask(promptDefinePaymentInstrument(context(), noId));
        QVERIFY(test::waitFor([&] { return invalid->done; }));
        // The newer message is now the current one on the tab, in place of the one about the
        // account.
        QCOMPARE(SnackBar::current(m_tab.get())->text(),
                 QStringLiteral("Cadastro de pagamento invalido. Selecione outro beneficiario."));
    }

    void searchRowsFromRecords() {
        using namespace purchase_payee_selection_test_detail;
        QList<JsonObject> records;
        for (int i = 1; i <= 40; ++i)
            records.append(jsonOf("{\"id\":" + QByteArray::number(i) + ",\"nome_completo\":\"p" +
                                  QByteArray::number(i) + "\"}"));
        // The prepended record uses id 3 again, so there are 41 records but 40 different ids. The
        // first record with an id wins, and the list stops at 30 rows.
        records.prepend(jsonOf(R"({"id":3,"nome_completo":"primeiro"})"));
        const QList<PixInfo> rows = usuarioPagamentoOptionsFromRecords(records);
        QCOMPARE(rows.size(), 30);
        QCOMPARE(rows.front().name, QStringLiteral("PRIMEIRO"));
        // The order is PRIMEIRO at 0, P1 at 1, P2 at 2 and then P4 at 3.
        QCOMPARE(rows.at(3).name, QStringLiteral("P4"));  // the later id 3 is skipped
        QVERIFY(isUnknownCounterparty(QStringLiteral(" ")));
        QVERIFY(!isUnknownCounterparty(QStringLiteral("Ana")));
    }

    // Opens the banner and the dialog in the dark theme and takes a picture of each.
    void darkLook() {
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        // Loaded after the theme is applied, so the banner is built with the dark colours from the
        // start.
        m_pre->supplierChanged(QStringLiteral("Ana"));
        QVERIFY(test::waitFor([this] { return m_banner != nullptr; }));
        auto running = test::startTask(showPurchasePaymentSelectionDialog(context(), m_pre->selected()));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            return (dialog = purchase_payee_selection_test_detail::openVarkenDialog(
                        QStringLiteral("Selecionar cadastro PIX/Conta")));
        }));
        auto* content = dialog->findChild<PurchasePaymentSelectionDialog*>();
        test::replaceText(content->searchField(), QStringLiteral("mar"));
        QVERIFY(test::waitFor([content] { return !content->results().isEmpty(); }));
        // Lets the rows be laid out and painted before the pictures are taken.
        purchase_payee_selection_test_detail::settle();
        test::grabToPng(dialog, QStringLiteral("purchase_payee_selection_dark"));
        test::grabToPng(m_tab.get(), QStringLiteral("purchase_payee_banner_dark"));
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
        QVERIFY(test::waitFor([&] { return running->done; }));
    }
};

// The include below brings in the generated meta-object code, which a Q_OBJECT class needs when it
// is declared in a source file instead of a header.
VK_TEST_CLASS(PurchasePayeeSelectionTest)
#include "test_purchase_payee_selection.moc"
