/*
 * Runs the confirmation for a payee with incomplete data as a live task and answers its dialog by
 * keyboard and mouse. start() launches the task, waitDialog() finds the window it opens, and
 * finished() must succeed before the result is read. The outcome is either going on after the code
 * is typed, or stopping, with or without a corrected payee from the register. The register is
 * scripted, and the payee search goes to a fake server whose rows and status each test may change.
 */
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/incomplete_beneficiario_confirm.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace test_incomplete_beneficiario_confirm_detail {

vk::IncompleteBeneficiarioDialog* shownDialog() {
    return vk::test::openDialog<vk::IncompleteBeneficiarioDialog>();
}

// Always the value 3821 - 1000 = 2821 (0x0B05).
QByteArray fixedBytes(int) {
    // High byte first: 11 * 256 + 5 = 2821. In the other order the value would be 1291 and the
    // code 2291. The requested count is ignored, so the caller gets two bytes whatever it asks
    // for.
    return QByteArray("\x0B\x05", 2);
}

// Plays the register: it notes the options of each opening and hands back the scripted answer,
// where empty means the user left without saving. Only the management screen is scripted, as the
// tests here correct a payee through it; the other forms come back empty.
class ScriptedRegisterUi final : public vk::PayeeRegisterUi {
  public:
    QList<ManagementOptions> opened;
    std::optional<vk::JsonObject> answer;

    QCoro::Task<std::optional<vk::JsonObject>> openManagementScreen(QWidget*,
                                                                    ManagementOptions options) override {
        opened.append(options);
        co_return answer;
    }
    QCoro::Task<std::optional<vk::JsonObject>> showPixForm(QWidget*, PixFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<vk::JsonObject>> showContaForm(QWidget*) override { co_return std::nullopt; }
    QCoro::Task<std::optional<vk::JsonObject>> quickCreate(QWidget*) override { co_return std::nullopt; }
};

// Tests vary only what decides the flow: an id lets the correction open the record directly, no id
// forces a search by name, and phone and document decide whether the dialog appears at all.
vk::PixInfo payee(std::optional<qint64> id, const QString& phone, const QString& document) {
    vk::PixInfo info;
    info.id = id;
    info.name = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    info.type = QStringLiteral("Celular");
    info.key = QStringLiteral("(41) 99999-8888");
    info.phone = phone;
    info.cpfCnpj = document;
    return info;
}

}  // namespace test_incomplete_beneficiario_confirm_detail

class IncompleteBeneficiarioConfirmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::SalesHarness> m_sales;
    std::unique_ptr<QWidget> m_tab;
    test_incomplete_beneficiario_confirm_detail::ScriptedRegisterUi m_ui;
    QByteArray m_searchRows = "[]";
    int m_searchStatus = 200;

    // Passes plain pointers to objects the fixture owns, so a task must not go on using them after
    // cleanup() has destroyed the tab and the harness.
    vk::PurchasePaymentContext context() {
        vk::PurchasePaymentContext c;
        c.screen = m_tab.get();
        c.controller = m_sales->controller.get();
        c.registerUi = &m_ui;
        return c;
    }

    // fixedBytes takes the place of the random source, which makes the code to type 3821 in each
    // test.
    std::unique_ptr<vk::test::RunningTask<vk::IncompleteBeneficiarioConfirmResult>> start(vk::PixInfo info) {
        return vk::test::startTask(vk::confirmFinalizePurchaseWithIncompleteBeneficiario(
            context(), std::move(info), test_incomplete_beneficiario_confirm_detail::fixedBytes));
    }

    // The predicate stores what it finds in d, so the wait's own result can be dropped: after 5
    // seconds without a dialog d is still null. Callers check it before use.
    vk::IncompleteBeneficiarioDialog* waitDialog() {
        vk::IncompleteBeneficiarioDialog* d = nullptr;
        (void)QTest::qWaitFor(
            [&d] { return (d = test_incomplete_beneficiario_confirm_detail::shownDialog()); }, 5000);
        return d;
    }

    template <typename T>
    bool finished(T& task) {
        return QTest::qWaitFor([&task] { return task.done; }, 10000);
    }

  private Q_SLOTS:
    void init() {
        m_ui.opened.clear();
        m_ui.answer.reset();
        m_searchRows = "[]";
        m_searchStatus = 200;
        m_sales = std::make_unique<vk::test::SalesHarness>();
        // The handler reads the rows and status when a request arrives, not when it is registered,
        // so a test can still set them after init() has run.
        m_sales->fx.server.on("GET", "/api/usuarios-pagamento", [this](const vk::test::RecordedRequest&) {
            return vk::test::FakeResponse::json(m_searchStatus, "{\"data\":" + m_searchRows + "}");
        });
        m_tab = std::make_unique<QWidget>();
        m_tab->resize(1366, 768);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
    }
    void cleanup() {
        // A test that stopped at a failed check may leave its dialog open. It is closed and given
        // a few rounds of events before the tab goes.
        if (auto* d = test_incomplete_beneficiario_confirm_detail::shownDialog()) d->done(0);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        m_tab.reset();
        // processEvents() does not by itself deliver deferred deletes posted outside an event
        // loop, so they are sent explicitly, before the harness they might still refer to is
        // destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::light));
    }

    // With phone and document both filled in, the task proceeds without asking. The empty pixInfo
    // says that the payee was not changed.
    void completePayeeGoesOnWithoutDialog() {
        auto task = start(test_incomplete_beneficiario_confirm_detail::payee(
            5, QStringLiteral("(41) 99999-8888"), QStringLiteral("123.456.789-09")));
        QVERIFY(finished(*task));
        QVERIFY(task->result->proceed);
        QVERIFY(!task->result->pixInfo);
        QVERIFY(!test_incomplete_beneficiario_confirm_detail::shownDialog());
    }

    // Both texts for "not informed", with accent and blank or with underscore, must count as
    // missing, so two labels are expected.
    void codeTypedAtTheKeyboard() {
        auto task = start(test_incomplete_beneficiario_confirm_detail::payee(
            5, QStringLiteral("NÃO INFORMADO"), QStringLiteral("NAO_INFORMADO")));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->code(), QStringLiteral("3821"));
        // The dialog keeps 12 pixels from the tab's edges: 1366 - 2 * 12 = 1342 wide. The height
        // is 92 % of 768, or 706.56, cut to 706.
        QCOMPARE(dialog->geometry(), QRect(m_tab->geometry().x() + 12, m_tab->geometry().y() + 12, 1342,
                                           static_cast<int>(768 * 0.92)));
        QStringList cards;
        for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("missingLabel"))) cards << l->text();
        QCOMPARE(cards, (QStringList{QStringLiteral("CPF/CNPJ"), QStringLiteral("contato")}));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("incompleteName"))->text(),
                 QStringLiteral("JOSÉ DA CONCEIÇÃO"));
        // Focus may arrive a little after the window is shown, so the comparison is retried
        // instead of made once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->codeField()));
        vk::test::grabToPng(dialog, QStringLiteral("incomplete_light"));

        // Letters, blanks and a fifth digit never reach the field.
        QTest::keyClicks(dialog->codeField(), QStringLiteral("a 38x21 9"));
        QCOMPARE(dialog->codeField()->text(), QStringLiteral("3821"));
        // Leaves "382", which must be refused. Typing "1" further down completes 3821 again.
        QTest::keyClick(dialog->codeField(), Qt::Key_Backspace);
        QTest::mouseClick(dialog->continueButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Código incorreto. Digite 3821."));
        // Typing again does not clear the message; the next press checks again.
        QTest::keyClicks(dialog->codeField(), QStringLiteral("1"));
        QVERIFY(dialog->errorLabel()->isVisible());
        QTest::mouseClick(dialog->continueButton(), Qt::LeftButton);
        QVERIFY(finished(*task));
        QVERIFY(task->result->proceed);
        QVERIFY(!task->result->pixInfo);
    }

    // The document has the same eleven digits as the complete payee's, while the phone has nine
    // digits where that one has eleven; one label is expected. Return on an empty field is refused
    // like a wrong code, and Esc ends the task without proceeding.
    void emptyCodeRefused() {
        auto task = start(test_incomplete_beneficiario_confirm_detail::payee(5, QStringLiteral("999998888"),
                                                                             QStringLiteral("12345678909")));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChildren<QLabel*>(QStringLiteral("missingLabel")).size(), 1);
        QTest::keyClick(dialog->codeField(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Código incorreto. Digite 3821."));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(finished(*task));
        QVERIFY(!task->result->proceed);
    }

    // The known id opens the record in edit mode with no search request. The result does not
    // proceed, yet carries the corrected payee, so a caller has to look at both fields. The id
    // must be the record's 5, not the 51 of its nested key.
    void correctWithTheRecordId() {
        m_ui.answer = vk::JsonObject::parse(
            R"({"id":5,"nome_completo":"José da Conceição","telefone":"41999998888","cpf_cnpj":"12345678909",
                "pix_principal":{"id":51,"chave_pix":"41999998888","tipo_chave_pix":"telefone"}})");
        auto task = start(test_incomplete_beneficiario_confirm_detail::payee(5, QString(), QString()));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
        QVERIFY(finished(*task));
        QVERIFY(!task->result->proceed);
        QVERIFY(task->result->pixInfo);
        QCOMPARE(task->result->pixInfo->id, std::optional<qint64>(5));
        QCOMPARE(task->result->pixInfo->cpfCnpj, std::optional<QString>(QStringLiteral("12345678909")));
        QCOMPARE(m_ui.opened.size(), 1);
        QCOMPARE(m_ui.opened.front().initialOpenUserId, std::optional<qint64>(5));
        QVERIFY(m_ui.opened.front().initialOpenUserEditMode);
        QVERIFY(m_ui.opened.front().closeAfterInitialOpen);
        QCOMPARE(m_sales->fx.server.requestsTo("GET", QStringLiteral("/api/usuarios-pagamento")).size(), 0);
    }

    void correctFoundByName() {
        // The walk passes over a row without an id and one whose id is 0, and settles on 12.
        m_searchRows = R"([{"nome_completo":"x"},{"id":0},{"id":12,"nome_completo":"JOSÉ"}])";
        // The register hands back a record without an id: the resolved one is kept.
        m_ui.answer = vk::JsonObject::parse(
            R"({"nome_completo":"José","telefone":"41999998888","tem_foto":true,"foto_url":"/f.jpg",
                "pix_principal":{"chave_pix":"jose@ferro.com","tipo_chave_pix":"email"}})");
        auto task =
            start(test_incomplete_beneficiario_confirm_detail::payee(std::nullopt, QString(), QString()));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
        QVERIFY(finished(*task));
        QVERIFY(!task->result->proceed);
        QVERIFY(task->result->pixInfo);
        QCOMPARE(task->result->pixInfo->id, std::optional<qint64>(12));
        QCOMPARE(task->result->pixInfo->key, QStringLiteral("jose@ferro.com"));
        // The register's answer names a photo, but the payee handed back must carry neither the
        // flag nor the address.
        QVERIFY(!task->result->pixInfo->hasPhoto);
        QVERIFY(!task->result->pixInfo->photoUrl);
        const auto searches = m_sales->fx.server.requestsTo("GET", QStringLiteral("/api/usuarios-pagamento"));
        QCOMPARE(searches.size(), 1);
        // The name is searched as it stands on the payee, accents included; decoding the query
        // fully lets it be compared as plain text.
        QCOMPARE(searches.front().query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("JOSÉ DA CONCEIÇÃO"));
        QCOMPARE(m_ui.opened.front().initialOpenUserId, std::optional<qint64>(12));
    }

    void correctNotFound_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("said");
        const QString notFound = QStringLiteral("Não foi possível localizar o cadastro para correção.");
        QTest::newRow("no rows") << 200 << QByteArray("[]") << notFound;
        // A text id is not passed over like a missing or zero one: it ends the search as not
        // found, even though a usable 13 follows.
        QTest::newRow("text id ends the walk") << 200 << QByteArray(R"([{"id":"12"},{"id":13}])") << notFound;
        // A search that went unanswered is said as such, not as a payee that is not there.
        QTest::newRow("search failed") << 500 << QByteArray("[]")
                                       << QStringLiteral(
                                              "Não foi possível consultar os cadastros Conta/PIX. "
                                              "Tente novamente.");
    }
    void correctNotFound() {
        QFETCH(int, status);
        QFETCH(QByteArray, rows);
        m_searchStatus = status;
        m_searchRows = rows;
        auto task =
            start(test_incomplete_beneficiario_confirm_detail::payee(std::nullopt, QString(), QString()));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
        QVERIFY(finished(*task));
        QVERIFY(!task->result->proceed);
        QVERIFY(!task->result->pixInfo);
        // Without a record to correct, the register must not open. The reason is told in a snack
        // bar on the tab instead.
        QVERIFY(m_ui.opened.isEmpty());
        vk::SnackBar* snack = vk::SnackBar::current(m_tab.get());
        QVERIFY(snack);
        QTEST(snack->text(), "said");
    }

    // The scripted answer stays empty, so the register opens once and the result neither proceeds
    // nor carries a payee.
    void registerLeftWithoutSaving() {
        auto task = start(test_incomplete_beneficiario_confirm_detail::payee(5, QString(), QString()));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
        QVERIFY(finished(*task));
        QVERIFY(!task->result->proceed);
        QVERIFY(!task->result->pixInfo);
        QCOMPARE(m_ui.opened.size(), 1);
    }

    void darkLook() {
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::dark));
        auto task =
            start(test_incomplete_beneficiario_confirm_detail::payee(5, QString(), QStringLiteral("123")));
        vk::IncompleteBeneficiarioDialog* dialog = waitDialog();
        QVERIFY(dialog);
        // Two digits make a wrong code, so the picture includes the error text in the dark look.
        QTest::keyClicks(dialog->codeField(), QStringLiteral("12"));
        QTest::mouseClick(dialog->continueButton(), Qt::LeftButton);
        vk::test::grabToPng(dialog, QStringLiteral("incomplete_dark"));
        // Ends the task through the correction path. The id is known and the register's answer is
        // empty, so nothing else has to be scripted.
        QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
        QVERIFY(finished(*task));
    }
};

VK_TEST_CLASS(IncompleteBeneficiarioConfirmTest)
#include "test_incomplete_beneficiario_confirm.moc"
