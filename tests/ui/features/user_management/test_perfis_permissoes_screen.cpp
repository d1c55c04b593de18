/*
 * Drives the profile list screen and its editor dialog with simulated mouse and key input against
 * a scripted HTTP server, then checks both what the widgets show and which requests reached the
 * server. Each test builds its own fixture, signs in, scripts its routes and only then creates and
 * shows the screen. Loads and dialogs finish asynchronously, so a test waits on a visible state
 * before it clicks or counts requests. The request counts prove reloads, and also that a cancelled
 * or read-only path sent nothing.
 */
#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "presentation/features/user_management/view/perfil_editor_dialog.h"
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include "core/ui/varken_dialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// Row order and ids matter to the tests: row 0 is the ordinary profile with id 4, deleted through
// /perfis/4, and row 1 is the system profile with id 9, opened through /perfis/9. The first entry
// leaves out is_sistema, so it also covers a missing flag counting as not a system profile.
const QByteArray kPerfisScreenList =
    R"json({"perfis":[{"id":4,"codigo":"caixa","nome":"Caixa","qtd_permissoes":6},
                  {"id":9,"codigo":"coletas","nome":"Coletas (motorista)","is_sistema":true,"qtd_permissoes":3}]})json";

// The row count is checked along with the face because the callers go on to read or click rows,
// which an empty model would not have.
bool perfisScreenShowsList(PerfisPermissoesScreen& screen) {
    return screen.pages()->face() == LoadStateView::Face::content && screen.list()->model()->rowCount() > 0;
}

// Returns null when no dialog is visible, so the same call serves to wait for the question to
// appear and for it to go away. The visibility check skips dialogs that are closed but not yet
// destroyed.
VarkenDialog* perfisScreenQuestion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

void perfisScreenSelectRow(PerfisPermissoesScreen& screen, int row) {
    QTableView* list = screen.list();
    // visualRect is in viewport coordinates, and the viewport is what receives an item view's
    // mouse events, so the click goes there and not to the table itself. Nothing scrolls, so the
    // row must already be in view.
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}
}  // namespace

class PerfisPermissoesScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void listsTheProfiles() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/perfis", 200, kPerfisScreenList);
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        QAbstractItemModel* model = screen.list()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Caixa"));
        // The second column joins code, permission count and, for system profiles only, a suffix:
        // "coletas", 3 and is_sistema true give "coletas · 3 permissões · sistema".
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("caixa · 6 permissões"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("coletas · 3 permissões · sistema"));

        // A system profile cannot be deleted; another one can.
        QVERIFY(!screen.deleteButton()->isEnabled());
        // The button is also disabled before any click. Row 0 comes last to show that the button
        // does react to the selection.
        perfisScreenSelectRow(screen, 1);
        QVERIFY(!screen.deleteButton()->isEnabled());
        perfisScreenSelectRow(screen, 0);
        QVERIFY(screen.deleteButton()->isEnabled());

        vk::test::grabToPng(&screen, QStringLiteral("perfis_permissoes_list_light"));
        vk::test::ScopedAppLook look;
        vk::test::applyLook(QStringLiteral("dark"));
        vk::test::grabToPng(&screen, QStringLiteral("perfis_permissoes_list_dark"));
    }

    void failedLoadOffersARetry() {
        DataSourceFixture fx;
        fx.signIn();
        bool fail = true;
        // The handler captures the flag by reference, so flipping it changes the next answer
        // without registering the route again.
        fx.server.on("GET", "/perfis", [&](const RecordedRequest&) {
            return fail ? FakeResponse::guessed(500, {}) : FakeResponse::guessed(200, kPerfisScreenList);
        });
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return screen.pages()->face() == LoadStateView::Face::failed; }));
        QCOMPARE(screen.pages()->failureText(), QStringLiteral("Não foi possível carregar os perfis."));
        vk::test::grabToPng(&screen, QStringLiteral("perfis_permissoes_error_light"));

        // Must change before the click, since the retry sends a new request that reads the flag.
        fail = false;
        QTest::mouseClick(screen.pages()->retryButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        // One request from opening the screen and one from the click; a retry the screen made by
        // itself would raise the count.
        QCOMPARE(fx.server.requestsTo("GET", "/perfis").size(), 2);
    }

    void deletesAfterTheQuestionAndTheTypedCode_data() {
        QTest::addColumn<QString>("answer");
        // Serves both as the expected number of requests and prompts and, in the test body, as the
        // switch for waiting on the reload.
        QTest::addColumn<int>("deletes");
        QTest::newRow("confirmed") << "Excluir" << 1;
        QTest::newRow("cancelled") << "Cancelar" << 0;
    }
    void deletesAfterTheQuestionAndTheTypedCode() {
        QFETCH(QString, answer);
        QFETCH(int, deletes);
        DataSourceFixture fx;
        fx.signIn();
        vk::test::ScopedConfirmation typedCode(true);
        fx.server.onJson("GET", "/perfis", 200, kPerfisScreenList);
        fx.server.onJson("DELETE", "/perfis/4", 200, R"({"status":"ok"})");
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        perfisScreenSelectRow(screen, 0);
        QTest::mouseClick(screen.deleteButton(), Qt::LeftButton);
        VarkenDialog* question = nullptr;
        QVERIFY(vk::test::waitFor([&] { return (question = perfisScreenQuestion()) != nullptr; }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Excluir o perfil \"Caixa\"?"));
        QTest::mouseClick(question->actionButton(answer), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return perfisScreenQuestion() == nullptr; }));
        // The second GET is the reload that follows a successful delete, so waiting for it means
        // the DELETE has already been recorded.
        if (deletes)
            QVERIFY(vk::test::waitFor([&] { return fx.server.requestsTo("GET", "/perfis").size() == 2; }));
        QCOMPARE(fx.server.requestsTo("DELETE", "/perfis/4").size(), deletes);
        // The typed code is asked for only once the question is accepted: 1 time for "Excluir", 0
        // for "Cancelar".
        QCOMPARE(typedCode.context->asked, deletes);
    }

    void createsAProfileFromTheEditor() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/perfis", 200, kPerfisScreenList);
        fx.server.onJson("POST", "/perfis", 201, R"({"id":12})");
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        QTest::mouseClick(screen.newButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return screen.editor() != nullptr; }));
        PerfilEditorDialog* editor = screen.editor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("Novo perfil"));
        PerfilEditorForm* form = editor->form();
        // The capital letter and trailing space are deliberate input: "Vendedor " has to reach the
        // server as "vendedor".
        QTest::keyClicks(form->codeField(), QStringLiteral("Vendedor "));
        QTest::keyClicks(form->nameField(), QStringLiteral("Vendas"));

        // The cash card, opened and ticked by its menu, brings the basic cash access along.
        QTest::mouseClick(form->groupHeader(QStringLiteral("caixa")), Qt::LeftButton);
        // The menu permission may sit in the cash card or in the menu card, so the second is
        // opened only if the first does not hold it.
        QCheckBox* menu = form->checkbox(QStringLiteral("caixa"), QStringLiteral("nav.caixa"));
        if (!menu) {
            QTest::mouseClick(form->groupHeader(QStringLiteral("menu")), Qt::LeftButton);
            menu = form->checkbox(QStringLiteral("menu"), QStringLiteral("nav.caixa"));
        }
        // QVERIFY leaves the test on failure, so the lines below never use a null pointer.
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        // A check box reacts only over its indicator and label, so the click lands near the left
        // edge; the default centre could miss on a wide box.
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8, menu->height() / 2));
        QVERIFY(menu->isChecked());
        // This box was never clicked; ticking nav.caixa alone must have set it.
        QVERIFY(form->checkbox(QStringLiteral("caixa"), QStringLiteral("caixa.acessar"))->isChecked());
        vk::test::grabToPng(editor, QStringLiteral("perfis_permissoes_editor_new"));

        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return screen.editor() == nullptr; }));
        const QList<RecordedRequest> posts = fx.server.requestsTo("POST", "/perfis");
        QCOMPARE(posts.size(), 1);
        // Matches raw text, so it also fixes compact JSON with nome directly after codigo.
        QVERIFY(posts.first().body.contains(R"("codigo":"vendedor","nome":"Vendas")"));
        QVERIFY(posts.first().body.contains(R"("nav.caixa")"));
        QVERIFY(posts.first().body.contains(R"("caixa.acessar")"));
        QCOMPARE(fx.server.requestsTo("GET", "/perfis").size(), 2);
    }

    void collectionsProfileOpensReadOnly() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/perfis", 200, kPerfisScreenList);
        // The name differs from the list's "Coletas (motorista)", so the title check below shows
        // that the editor uses this detail answer.
        fx.server.onJson(
            "GET", "/perfis/9", 200,
            R"({"perfil":{"id":9,"codigo":"coletas","nome":"Coletas","is_sistema":true,"permissoes":[]}})");
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        perfisScreenSelectRow(screen, 1);
        QTest::keyClick(screen.list(), Qt::Key_Return);
        QVERIFY(vk::test::waitFor([&] { return screen.editor() != nullptr; }));
        PerfilEditorDialog* editor = screen.editor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("Perfil Coletas (somente leitura)"));
        // In read-only mode the button does not exist at all, rather than being disabled, and the
        // same goes for select-all.
        QCOMPARE(editor->saveButton(), nullptr);
        QCOMPARE(editor->closeButton()->text(), QStringLiteral("Fechar"));
        QVERIFY(!editor->form()->nameField()->isEnabled());
        QVERIFY(!editor->form()->descriptionField()->isEnabled());
        QVERIFY(!editor->form()->checkbox(QStringLiteral("menu"), QStringLiteral("nav.caixa"))->isEnabled());
        QCOMPARE(editor->form()->selectAllButton(QStringLiteral("caixa")), nullptr);
        vk::test::ScopedAppLook look;
        vk::test::applyLook(QStringLiteral("dark"));
        vk::test::grabToPng(editor, QStringLiteral("perfis_permissoes_editor_coletas_dark"));
        QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return screen.editor() == nullptr; }));
        QVERIFY(fx.server.requestsTo("PUT", "/perfis/9").isEmpty());
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its generated moc file included after the
// definition, as done below.
VK_TEST_CLASS(PerfisPermissoesScreenTest)
#include "test_perfis_permissoes_screen.moc"
