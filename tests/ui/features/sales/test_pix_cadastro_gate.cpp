/*
 * Exercises the gate that checks the Conta/PIX registers of the payee and of the person who
 * brought the goods before a purchase is finalized. A scripted server answers from m_policy,
 * m_policyStatus and m_records, and a scripted register page stands in for the user's edits. A
 * test fills those members, calls start(), works the gaps dialog if one is expected, and reads the
 * outcome through finish(). Counts of server requests and of opened register pages show which
 * steps the gate took. The policy cache and the application theme outlive a test, so the fixture
 * resets both.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/pix_cadastro_policy.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/pix_cadastro_gate.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace test_pix_cadastro_gate_detail {

// Searches the top-level widgets for a visible dialog by object name. The visibility test matters
// because a closed dialog can remain in that list until it is deleted; without it a later pass
// could pick up the previous dialog. Returns null when none is shown.
vk::VarkenDialog* shownGapsDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<vk::VarkenDialog*>(w);
            d && d->isVisible() && d->objectName() == QLatin1String("pixCadastroGapsDialog"))
            return d;
    return nullptr;
}

// Keeps the order that actionButtons() gives, so comparisons check the order of the buttons as
// well as their labels.
QStringList actionLabels(vk::VarkenDialog* dialog) {
    QStringList labels;
    for (QPushButton* b : dialog->actionButtons()) labels << b->text();
    return labels;
}

// Runs several rounds because handling one event can post others, which a single round may leave
// behind.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The register page as a script: it records how it was opened and runs the test's edit.
class ScriptedRegisterUi final : public vk::PayeeRegisterUi {
  public:
    QList<ManagementOptions> opened;
    // Called with the id the page was opened for, or 0 if there was none. It may rewrite the
    // fixture's records to play the part of the user saving an edit.
    std::function<void(qint64)> onOpen;

    QCoro::Task<std::optional<vk::JsonObject>> openManagementScreen(QWidget*,
                                                                    ManagementOptions options) override {
        opened.append(options);
        // The edit runs before the coroutine returns, so whatever it changes is already in place
        // when the gate reads the register again. The result is empty even after an edit, so the
        // gate can learn of the change only from the server.
        if (onOpen) onOpen(options.initialOpenUserId.value_or(0));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<vk::JsonObject>> showPixForm(QWidget*, PixFormRequest) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<vk::JsonObject>> showContaForm(QWidget*) override { co_return std::nullopt; }
    QCoro::Task<std::optional<vk::JsonObject>> quickCreate(QWidget*) override { co_return std::nullopt; }
};

// Members of a JSON object without the outer braces, so that a caller can put an id in front:
// "{\"id\":5," + kComplete + "}" gives one whole record. It has an address, a photo and a document
// count, and the tests use it as a register with no gaps.
const QByteArray kComplete = R"("endereco":{"cidade":"Curitiba"},"tem_foto":true,"documentos_count":1)";

}  // namespace test_pix_cadastro_gate_detail

class PixCadastroGateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::SalesHarness> m_sales;
    std::unique_ptr<QWidget> m_tab;
    // One object serves the whole class, so init clears its log and its callback; a callback left
    // from an earlier test would edit the wrong records.
    test_pix_cadastro_gate_detail::ScriptedRegisterUi m_ui;
    QByteArray m_policy;
    int m_policyStatus = 200;
    // Keyed by payee id. An id that is absent here is answered with 404.
    std::map<qint64, QByteArray> m_records;  // the body inside "data"

    // The context holds raw pointers to objects the fixture owns, so the tab, the harness and m_ui
    // have to stay alive while a gate started with it is running.
    vk::PurchasePaymentContext context() {
        vk::PurchasePaymentContext c;
        c.screen = m_tab.get();
        c.controller = m_sales->controller.get();
        c.registerUi = &m_ui;
        return c;
    }

    // Registers handlers that read the members at the time of each request. A test can therefore
    // set the policy or the records after init has run, and an edit made during the gate shows up
    // in the next read.
    void serve() {
        m_sales->fx.server.on("GET", "/api/pix-cadastro-policy", [this](const vk::test::RecordedRequest&) {
            return vk::test::FakeResponse::json(m_policyStatus, m_policy);
        });
        m_sales->fx.server.on("GET", "/api/usuarios-pagamento/*", [this](const vk::test::RecordedRequest& r) {
            // The id is the last path segment: "/api/usuarios-pagamento/7" gives 7.
            const qint64 id = r.path.section(QLatin1Char('/'), -1).toLongLong();
            const auto found = m_records.find(id);
            if (found == m_records.end())
                return vk::test::FakeResponse::json(404, R"({"message":"não encontrado"})");
            return vk::test::FakeResponse::json(200, "{\"data\":" + found->second + "}");
        });
    }

    std::unique_ptr<vk::test::RunningTask<vk::PixCadastroGateOutcome>> start(std::optional<qint64> payee,
                                                                             std::optional<qint64> bringer) {
        // The hint names differ from the names in the records, so a label shows whether its text
        // came from the server or from the hint.
        return vk::test::startTask(vk::ensurePurchasePixCadastrosOk(
            context(), payee, QStringLiteral("Ana Hint"), bringer, QStringLiteral("Bruno Hint")));
    }

    // Waits up to ten seconds and returns null if no dialog appears, so callers verify the pointer
    // before they use it.
    vk::VarkenDialog* waitDialog() {
        vk::VarkenDialog* dialog = nullptr;
        if (!QTest::qWaitFor(
                [&dialog] { return (dialog = test_pix_cadastro_gate_detail::shownGapsDialog()); }, 10000))
            return nullptr;
        return dialog;
    }

    static void click(QWidget* button) {
        // QVERIFY returns from this helper alone: on a null button the test is marked as failed,
        // but the calling function carries on.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    vk::PixCadastroGateOutcome finish(vk::test::RunningTask<vk::PixCadastroGateOutcome>& task) {
        if (!QTest::qWaitFor([&task] { return task.done; }, 10000))
            return vk::PixCadastroGateOutcome::proceed;
        return *task.result;
    }

    // Counts reads of a single payee's register, which is how the tests tell a fresh read from a
    // skipped one.
    int requestsFor(qint64 id) {
        return static_cast<int>(
            m_sales->fx.server.requestsTo("GET", QStringLiteral("/api/usuarios-pagamento/%1").arg(id))
                .size());
    }

  private Q_SLOTS:
    void init() {
        // The cache is static and would otherwise carry a policy from one test into the next.
        vk::PixCadastroPolicyCache::resetForTests();
        m_ui.opened.clear();
        m_ui.onOpen = nullptr;
        m_policy = "{}";
        m_policyStatus = 200;
        m_records.clear();
        m_sales = std::make_unique<vk::test::SalesHarness>();
        // Needs the harness created just above, since the handlers are registered on its server.
        serve();
        m_tab = std::make_unique<QWidget>();
        m_tab->resize(1366, 768);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
    }
    void cleanup() {
        // A test that stopped at a failed check can leave the dialog open. It is rejected and the
        // events that follow are run while the tab and the harness still exist.
        if (vk::VarkenDialog* d = test_pix_cadastro_gate_detail::shownGapsDialog())
            d->done(QDialog::Rejected);
        test_pix_cadastro_gate_detail::settle();
        m_tab.reset();
        // Carries out pending deleteLater calls before the harness goes away, as processEvents
        // does not reliably deliver them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_sales.reset();
        vk::PixCadastroPolicyCache::resetForTests();
        // The theme belongs to the application, so the dark one set by narrowWindowAndDarkTheme
        // would otherwise stay for the tests after it.
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::light));
    }

    // The empty policy object from init demands nothing: a record with only an id and a name
    // passes. The register is still read once and the policy ends up cached.
    void defaultPolicyPassesWithoutDialog() {
        m_records[5] = R"({"id":5,"nome_completo":"Ana"})";
        auto task = start(5, std::nullopt);
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::proceed);
        QVERIFY(!test_pix_cadastro_gate_detail::shownGapsDialog());
        QVERIFY(vk::PixCadastroPolicyCache::loaded());
        QCOMPARE(requestsFor(5), 1);
    }

    // A missing id and the id 0 both count as nobody. With no one to check, the gate passes
    // without even asking for the policy.
    void nobodyWithAnIdIsNotChecked() {
        auto task = start(std::nullopt, 0);
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::proceed);
        QCOMPARE(m_sales->fx.server.requestsTo("GET", QStringLiteral("/api/pix-cadastro-policy")).size(), 0);
    }

    // Two ways to get no usable policy: an error status, and a successful answer whose JSON is an
    // array instead of an object.
    void unreadablePolicyFailsClosed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"falhou"})");
        QTest::newRow("not a map") << 200 << QByteArray("[1,2]");
    }
    void unreadablePolicyFailsClosed() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        vk::PixCadastroPolicy strict;
        strict.endereco.aceitarSem = false;
        // A strict policy is cached beforehand to show two things: a failed load does not fall
        // back on it, since the outcome is failed, and does not overwrite it, since the cached
        // value still equals strict.
        vk::PixCadastroPolicyCache::store(strict);
        m_policyStatus = status;
        m_policy = body;
        m_records[5] = R"({"id":5,"nome_completo":"Ana"})";
        auto task = start(5, std::nullopt);
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::failed);
        QVERIFY(!test_pix_cadastro_gate_detail::shownGapsDialog());
        QCOMPARE(vk::PixCadastroPolicyCache::cached(), strict);
        // The gate stops at the policy, so the payee's register is not requested.
        QCOMPARE(requestsFor(5), 0);
    }

    // A payee whose register could not be read is no register lacking everything: the gate
    // neither lists gaps nor passes, it fails and the purchase says it could not check.
    void unreadablePayeeFailsClosed() {
        m_policy = R"({"policy":{"aceitar_sem_endereco":false}})";
        // The 500 needs a route of its own, because the handler that reads m_records answers with
        // 200 or 404 only.
        m_sales->fx.server.onJson("GET", "/api/usuarios-pagamento/5", 500, R"({"message":"falhou"})");
        auto task = start(5, std::nullopt);
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::failed);
        QVERIFY(!test_pix_cadastro_gate_detail::shownGapsDialog());
        QVERIFY(m_ui.opened.isEmpty());
    }

    void missingAddressUpdatedReturnsToFinalize() {
        // Here the flags sit under a "policy" key, while cases() sends them at the top level; the
        // gate has to understand both forms.
        m_policy = R"({"policy":{"aceitar_sem_endereco":false}})";
        // An address is present but still counts as missing: the cep "123" is not enough, whereas
        // "80010-000" from the edit below closes the gap.
        m_records[5] = R"({"id":5,"nome_completo":"Ana Souza","endereco":{"cep":"123"}})";
        m_ui.onOpen = [this](qint64 id) {
            m_records[id] = R"({"id":5,"nome_completo":"Ana Souza","endereco":{"cep":"80010-000"}})";
        };
        // Bringer id 0 means no second person, so a single card is expected.
        auto task = start(5, 0);
        vk::VarkenDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->options().title, QStringLiteral("Cadastro Conta/PIX incompleto"));
        QCOMPARE(dialog->messageLabel()->text(),
                 QStringLiteral(
                     "Não é possível finalizar a compra até completar as informações obrigatórias abaixo."));
        QCOMPARE(test_pix_cadastro_gate_detail::actionLabels(dialog),
                 (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Atualizar cadastro")}));
        QCOMPARE(dialog->width(), 560);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("gapCard_beneficiario")));
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("gapAdminNote")));
        auto* missing = dialog->findChild<QLabel*>(QStringLiteral("gapMissing"));
        QCOMPARE(missing->text(),
                 QStringLiteral("Falta o endereço de Ana Souza (Beneficiário (recebedor PIX/conta))."));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("gapTag"))->text(), QStringLiteral("Obrigatório"));
        vk::test::grabToPng(dialog, QStringLiteral("gate_light"));
        click(dialog->actionButton(QStringLiteral("Atualizar cadastro")));
        // Once the edit has closed the gap the gate does not proceed by itself: it reports
        // returnToFinalize, which is a different outcome from passing without a dialog.
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::returnToFinalize);
        QCOMPARE(m_ui.opened.size(), 1);
        QCOMPARE(m_ui.opened.front().initialOpenUserId, std::optional<qint64>(5));
        // The page must open straight on this payee in edit mode and close afterwards, so that
        // control comes back to the gate, and it must not start a new register.
        QVERIFY(m_ui.opened.front().initialOpenUserEditMode);
        QVERIFY(m_ui.opened.front().closeAfterInitialOpen);
        QVERIFY(!m_ui.opened.front().autoStartCreate);
        // One read found the gap and a second one, after the page closed, found it filled.
        QCOMPARE(requestsFor(5), 2);
    }

    // Each row gives a policy and up to two registers, then the dialog expected from them, the
    // button to press and the resulting outcome. Enum values travel as int, so the column needs no
    // metatype for the enum.
    void cases_data() {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("payee");
        QTest::addColumn<qint64>("bringerId");
        QTest::addColumn<QByteArray>("bringer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("introduction");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("outcome");
        const QString blockOne = QStringLiteral(
            "Não é possível finalizar a compra até completar as informações obrigatórias abaixo.");
        const QString warn = QStringLiteral(
            "Alguns dados Conta/PIX estão incompletos. Você pode continuar, mas o ideal é completar o "
            "cadastro.");
        const QString blockSeveral = QStringLiteral(
            "Há cadastros Conta/PIX incompletos. Complete as informações obrigatórias de cada pessoa "
            "abaixo.\n"
            "Escolha abaixo qual cadastro deseja atualizar primeiro.");
        // Has neither address nor photo, so the policy of the row alone decides which gaps count
        // and whether they block.
        const QByteArray incomplete = R"({"id":5,"nome_completo":"Ana Souza"})";
        // Uses the nested policy form, with a warning flag given once as true and once as the text
        // "sim". Warnings do not block, so a button to continue is offered.
        QTest::newRow("warnings only, continue")
            << QByteArray(R"({"endereco":{"avisar":true},"foto":{"avisar":"sim"}})") << incomplete
            << qint64(0) << QByteArray() << "Aviso de cadastro Conta/PIX" << warn
            << QStringList{"gapCard_beneficiario"}
            << QStringList{"Continuar mesmo assim", "Cancelar", "Atualizar cadastro"}
            << "Continuar mesmo assim" << int(vk::PixCadastroGateOutcome::proceed);
        // When the photo is the only blocking gap, the dialog offers no update button, just the
        // cancel one.
        QTest::newRow("blocking photo only: cancel alone")
            << QByteArray(R"({"aceitar_sem_endereco":true,"aceitar_sem_foto":false})") << incomplete
            << qint64(0) << QByteArray() << "Cadastro Conta/PIX incompleto" << blockOne
            << QStringList{"gapCard_beneficiario"} << QStringList{"Cancelar"} << "Cancelar"
            << int(vk::PixCadastroGateOutcome::cancelled);
        // The bringer has the payee's id 5. One card and, at the end of cases(), one request for 5
        // show that the person is checked once. The bringer body is empty so that the payee's
        // record is not overwritten.
        QTest::newRow("same person once")
            << QByteArray(R"({"aceitar_sem_endereco":false})") << incomplete << qint64(5) << QByteArray()
            << "Cadastro Conta/PIX incompleto" << blockOne << QStringList{"gapCard_beneficiario"}
            << QStringList{"Cancelar", "Atualizar cadastro"} << "Cancelar"
            << int(vk::PixCadastroGateOutcome::cancelled);
        // With two people the shared update button disappears from the action row, and each card
        // carries its own instead.
        QTest::newRow("both persons")
            << QByteArray(R"({"aceitar_sem_endereco":false})") << incomplete << qint64(7)
            << QByteArray(R"({"id":7,"nome":"  "})") << "Cadastro Conta/PIX incompleto" << blockSeveral
            << QStringList{"gapCard_beneficiario", "gapCard_trouxe"} << QStringList{"Cancelar"} << "Cancelar"
            << int(vk::PixCadastroGateOutcome::cancelled);
        // A person without gaps gets no card. With only the bringer left, the dialog returns to
        // the text and the shared update button used for one person.
        QTest::newRow("bringer alone, payee complete")
            << QByteArray(R"({"aceitar_sem_endereco":false})")
            << QByteArray("{\"id\":5," + test_pix_cadastro_gate_detail::kComplete + "}") << qint64(7)
            << QByteArray(R"({"id":7,"nome":"Bruno"})") << "Cadastro Conta/PIX incompleto" << blockOne
            << QStringList{"gapCard_trouxe"} << QStringList{"Cancelar", "Atualizar cadastro"} << "Cancelar"
            << int(vk::PixCadastroGateOutcome::cancelled);
    }
    void cases() {
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, payee);
        QFETCH(qint64, bringerId);
        QFETCH(QByteArray, bringer);
        QFETCH(QString, title);
        QFETCH(QString, introduction);
        QFETCH(QStringList, cards);
        QFETCH(QStringList, actions);
        QFETCH(QString, press);
        QFETCH(int, outcome);
        m_policy = policy;
        m_records[5] = payee;
        // An empty body means the row adds no second record.
        if (!bringer.isEmpty()) m_records[bringerId] = bringer;
        auto task = start(5, bringerId);
        vk::VarkenDialog* dialog = waitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->options().title, title);
        QCOMPARE(dialog->messageLabel()->text(), introduction);
        QStringList shown;
        // Looks the cards up in a fixed order, so the list can be compared with the expected one
        // wherever the cards sit in the dialog.
        for (const QString& key : {QStringLiteral("beneficiario"), QStringLiteral("trouxe")})
            if (dialog->findChild<QWidget*>(QStringLiteral("gapCard_") + key))
                shown << QStringLiteral("gapCard_") + key;
        QCOMPARE(shown, cards);
        QCOMPARE(test_pix_cadastro_gate_detail::actionLabels(dialog), actions);
        if (cards.size() == 2) {
            QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("gapUpdate_trouxe"))->text(),
                     QStringLiteral("Atualizar quem trouxe"));
            QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("gapUpdate_beneficiario"))->text(),
                     QStringLiteral("Atualizar beneficiário"));
            // A blank name falls back to the hint.
            QVERIFY(dialog->findChildren<QLabel*>(QStringLiteral("gapName")).back()->text() ==
                    QStringLiteral("Bruno Hint"));
            vk::test::grabToPng(dialog, QStringLiteral("gate_two"));
        }
        // This byte search matches the nested "foto" key as well as "aceitar_sem_foto", so both
        // rows whose policy mentions the photo must show the note.
        if (policy.contains("foto")) QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("gapAdminNote")));
        click(dialog->actionButton(press));
        QCOMPARE(int(finish(*task)), outcome);
        // No row opens the register page, so one read of the payee is enough whichever button is
        // pressed.
        QCOMPARE(requestsFor(5), 1);
    }

    // Keeps pressing the bringer's update button without closing the gaps until the gate gives up.
    // The first dialog has the normal title and the following five say that data is still missing.
    void secondPassTitleAndPassLimit() {
        m_policy = R"({"aceitar_sem_endereco":false})";
        m_records[5] = R"({"id":5,"nome_completo":"Ana Souza"})";
        m_records[7] = R"({"id":7,"nome_completo":"Bruno"})";
        auto task = start(5, 7);
        for (int pass = 0; pass < 6; ++pass) {
            vk::VarkenDialog* dialog = waitDialog();
            QVERIFY(dialog);
            QCOMPARE(dialog->options().title, pass == 0 ? QStringLiteral("Cadastro Conta/PIX incompleto")
                                                        : QStringLiteral("Ainda faltam dados no Conta/PIX"));
            if (pass == 5) {
                // The sixth edit completes everything, and still the run ends here.
                m_ui.onOpen = [this](qint64) {
                    m_records[5] = "{\"id\":5," + test_pix_cadastro_gate_detail::kComplete + "}";
                    m_records[7] = "{\"id\":7," + test_pix_cadastro_gate_detail::kComplete + "}";
                };
            }
            click(dialog->findChild<QPushButton*>(QStringLiteral("gapUpdate_trouxe")));
            // The old dialog has to be gone before the next pass begins, or waitDialog() could
            // return it again.
            QVERIFY(QTest::qWaitFor([] { return !test_pix_cadastro_gate_detail::shownGapsDialog(); }, 5000));
        }
        // The records are complete after the sixth edit, but the gate does not read them again:
        // six pages were opened and the payee was read six times, once before each dialog. The
        // outcome is therefore cancelled and not returnToFinalize.
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::cancelled);
        QCOMPARE(m_ui.opened.size(), 6);
        QCOMPARE(m_ui.opened.front().initialOpenUserId, std::optional<qint64>(7));
        QCOMPARE(requestsFor(5), 6);
    }

    void tabGoneCancels() {
        m_policy = R"({"aceitar_sem_endereco":false})";
        m_records[5] = R"({"id":5,"nome_completo":"Ana Souza"})";
        // The tab is hidden before the gate starts. The register has a blocking gap, so a visible
        // tab would have led to a dialog; here the gate cancels without showing one.
        m_tab->hide();
        auto task = start(5, 0);
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::cancelled);
        QVERIFY(!test_pix_cadastro_gate_detail::shownGapsDialog());
    }

    void narrowWindowAndDarkTheme() {
        // Applied before the dialog is created, so the picture taken below shows it in dark
        // colours.
        vk::applyAppTheme(*qApp, vk::AppTheme::resolve(vk::ThemeSettings{}, vk::ThemeBrightness::dark));
        m_tab->resize(600, 700);
        // A missing photo is accepted but warned about, which is enough for the note to appear
        // beside the blocking address gap.
        m_policy = R"({"aceitar_sem_endereco":false,"aceitar_sem_foto":true,"avisar_foto":true})";
        m_records[5] = R"({"id":5,"nome_completo":"Ana Souza"})";
        auto task = start(5, 0);
        vk::VarkenDialog* dialog = waitDialog();
        QVERIFY(dialog);
        // In a tab 600 wide the dialog takes 564, which leaves 36; in the 1366 wide tab of
        // missingAddressUpdatedReturnsToFinalize it is 560.
        QCOMPARE(dialog->width(), 564);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("gapAdminNote")));
        vk::test::grabToPng(dialog, QStringLiteral("gate_dark"));
        click(dialog->actionButton(QStringLiteral("Cancelar")));
        QCOMPARE(finish(*task), vk::PixCadastroGateOutcome::cancelled);
    }
};

VK_TEST_CLASS(PixCadastroGateTest)
#include "test_pix_cadastro_gate.moc"
