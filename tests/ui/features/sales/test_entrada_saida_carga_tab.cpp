/*
 * Drives a load tab through typed keys and clicks, then compares its controller state, its widgets
 * and the requests that reached a fake HTTP server. init() makes the fixture and the server's
 * handlers afresh for each test, and build() puts a new window and tab over them. The handlers
 * keep the draft and the registered truck outside the window, so calling build() again acts as a
 * restart, with m_machine deciding which computer the tab takes itself for. Answers arrive
 * asynchronously, so checks that depend on them poll with waitFor. cleanup() deletes the window
 * before the handlers and the server it talks to.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/features/sales/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/widgets/caminhao_cadastro_dialog.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/keyboard_checks.h"
#include "support/row_click_checks.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/widgets/selection_picker_faces.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace test_entrada_saida_carga_tab_detail {

// The bare path takes the POST that opens a draft; "/g1" is appended for the PATCH and DELETE of
// the one group the fake hands out.
const QString kRascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho");

// Id, code and name share the number, so a test can work out its matches: material(4) is "C4" and
// "Cobre 4".
MaterialItem material(int i) {
    MaterialItem m;
    m.id = QString::number(i);
    m.code = QStringLiteral("C%1").arg(i);
    m.name = QStringLiteral("Cobre %1").arg(i);
    return m;
}

// Counts the Escape presses that reach a widget.
class EscapeCounter : public QObject {
  public:
    int count = 0;
    // The watched object is ignored, so one counter can sit on several widgets and total them.
    // Just KeyPress counts, since Qt may send a ShortcutOverride for the same key first.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        // False lets the event go on to its widget, so counting does not change how the key is
        // handled.
        return false;
    }
};

// The company server's draft of one load as the real server keeps it, by computer.
struct FakeDraftServer {
    test::FakeApiServer& server;
    QJsonObject draft;  // empty: none
    // The handlers capture this, so the object has to stay at its address for as long as requests
    // can reach the server.
    explicit FakeDraftServer(test::FakeApiServer& s) : server(s) {
        server.onJson("GET", "/api/supplies/categories", 200, "[]");
        server.onJson("GET", "/api/supplies/items", 200, "[]");
        server.onJson("GET", "/api/balanceiro/saidas-carga", 200, R"({"items":[]})");
        server.onJson("GET", kRascunho + "/*", 200, R"({"items":[]})");
        // Whoever asks gets the same draft, with no filter by computer. Telling its own draft from
        // another computer's is therefore left to the tab, which is what the restart test
        // exercises.
        server.on("GET", "/api/balanceiro/saidas-carga/rascunhos", [this](const test::RecordedRequest&) {
            QJsonArray items;
            if (!draft.isEmpty()) items.append(draft);
            return test::FakeResponse::json(200, QJsonDocument(QJsonObject{{"items", items}}).toJson());
        });
        // The posted body is stored whole in place of any earlier draft. The group id is added to
        // it because the draft list has to return that id after a restart.
        server.on("POST", kRascunho, [this](const test::RecordedRequest& r) {
            draft = QJsonDocument::fromJson(r.body).object();
            draft.insert("operacao_grupo_id", "g1");
            return test::FakeResponse::json(201, R"({"operacao_grupo_id":"g1"})");
        });
        // Merges key by key: a PATCH that carries just the client replaces the client and leaves
        // the truck and driver already stored.
        server.on("PATCH", kRascunho + "/g1", [this](const test::RecordedRequest& r) {
            const QJsonObject header = QJsonDocument::fromJson(r.body).object();
            for (auto it = header.begin(); it != header.end(); ++it) draft.insert(it.key(), it.value());
            return test::FakeResponse::json(200, "{}");
        });
        server.on("DELETE", kRascunho + "/g1", [this](const test::RecordedRequest&) {
            draft = QJsonObject();
            return test::FakeResponse::json(200, "{}");
        });
        server.onJson("GET", "/api/clients", 200, R"(["Metais Sul","Ana"])");
        server.onJson("GET", "/api/pesagem/motoristas", 200,
                      R"({"items":[{"id":9,"nome":"Zeca","placa_veiculo_padrao":"ABC1D23"}]})");
        // The lambda reads m_trucks when the request comes, so a truck registered by POST shows up
        // in the next list. A fixed onJson body would stay empty.
        server.on("GET", "/api/balanceiro/caminhoes",
                  [this](const test::RecordedRequest&) { return test::FakeResponse::json(200, m_trucks); });
        // The path holds the plate without a hyphen, so the lookup succeeds only if the dialog
        // strips the one typed. The double year "2019/2020" is there to be cut to its first part.
        server.onJson(
            "GET", "/api/balanceiro/veiculos/consulta-placa/ABC1D23", 200,
            R"({"item":{"marca":"Volvo","modelo":"FH 540","ano":"2019/2020","tipo_veiculo":"Caminhão"}})");
        // The list is replaced, not extended: it holds the last truck posted, with id 5. The same
        // truck goes back under "item", so the caller learns its id.
        server.on("POST", "/api/balanceiro/caminhoes", [this](const test::RecordedRequest& r) {
            QJsonObject truck = QJsonDocument::fromJson(r.body).object();
            truck.insert("id", 5);
            m_trucks = QJsonDocument(QJsonObject{{"items", QJsonArray{truck}}}).toJson();
            return test::FakeResponse::json(201, QJsonDocument(QJsonObject{{"item", truck}}).toJson());
        });
    }
    QByteArray m_trucks = R"({"items":[]})";
};

}  // namespace test_entrada_saida_carga_tab_detail

// The load tab offscreen over the fake company server: real keys in the material field, real
// clicks on the direction, the chips, the pickers, the truck register and "Cancelar".
class EntradaSaidaCargaTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Keeps a reference to the server inside m_fx, so it is created after m_fx and released before
    // it.
    std::unique_ptr<test_entrada_saida_carga_tab_detail::FakeDraftServer> m_yard;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through Qt's parent link; it dangles once the window is reset, until
    // build() assigns it again or cleanup() nulls it.
    EntradaSaidaCargaTab* m_tab = nullptr;
    QList<MaterialItem> m_materials;
    QString m_machine = QStringLiteral("pc-1");

    // Replaces any earlier window with a new tab over the same fixture and fake server. Nothing of
    // the old tab's memory carries over, so what a second call shows about the load has come from
    // the server.
    void build() {
        namespace d = test_entrada_saida_carga_tab_detail;
        m_window.reset();
        // Objects waiting on deleteLater() are destroyed here, so that leftovers of the old window
        // do not live on beside the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EntradaSaidaCargaTabController::Services s;
        s.dataSource = m_fx->dataSource.get();
        s.materials = [this] { return m_materials; };
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        s.fetchClients = [ds] { return ds->fetchClientsResult(); };
        s.usuarioLogin = [] { return std::optional<QString>(QStringLiteral("ana")); };
        s.hasPermission = [](const QString&) { return true; };
        // Copied, so a later change of m_machine affects just the tabs built after it. Reading the
        // member inside the lambdas would change the identity of a tab that is already open.
        const QString machine = m_machine;
        s.machineId = [machine]() -> QCoro::Task<QString> { co_return machine; };
        s.hostName = [machine] {
            return machine == QLatin1String("pc-1") ? QStringLiteral("BALANCA-01")
                                                    : QStringLiteral("CAIXA-02");
        };
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_tab = new EntradaSaidaCargaTab(
            std::move(s), [] {}, m_window.get());
        column->addWidget(m_tab);
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Loading must be over and the working view shown before a test types or clicks. This does
        // not cover the draft: tests that need one wait for temGrupo() or the notice themselves.
        QVERIFY(test::waitFor(
            [this] { return !m_tab->controller().state().loading && m_tab->workingView()->isVisible(); }));
    }
    // Goes through m_tab at each call, so after build() it reads the new tab's state. Do not keep
    // the reference across a build().
    const EntradaSaidaCargaTabState& s() const { return m_tab->controller().state(); }
    // Waited on after choices that change the draft's header, so that the write has ended before
    // the test reopens the tab, and in cleanup() before the window is deleted.
    bool idle() const { return !m_tab->controller().escrevendoCabecalho(); }
    template <class T>
    T* waitDialog() {
        // Stays null if no such dialog opens before waitFor gives up, so a caller has to check the
        // result before using it.
        T* found = nullptr;
        test::waitFor([&found] { return (found = test::openDialog<T>()) != nullptr; });
        return found;
    }
    void chooseInPicker(const QString& label) {
        SelectionDialog* picker = waitDialog<SelectionDialog>();
        QVERIFY(picker);
        // The dialog can be open before its list has arrived, so the label must be there before
        // the search text is typed.
        QVERIFY(
            test::waitFor([picker, label] { return picker->controller().state().labels.contains(label); }));
        // Typing the full label brings the wanted row to the top, which is why row 0 is pressed
        // below. A label contained in that of an earlier row would pick that row instead.
        test::typeText(picker->searchField(), label);
        QCoreApplication::processEvents();
        // Measured after the events have run, so the rectangle belongs to the filtered list and
        // not to the one before typing.
        const QRect row = picker->listView()->visualRect(picker->listView()->model()->index(0, 0));
        QTest::mousePress(picker->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QTest::mouseRelease(picker->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        // Without this wait, the next waitDialog<SelectionDialog>() could return the picker that
        // is still closing.
        QVERIFY(test::waitFor([] { return test::openDialog<SelectionDialog>() == nullptr; }));
    }

  private Q_SLOTS:
    // QtTest calls this before each test function and each data row. The test object itself is
    // shared between them, so what one test changed in the fields must be set again here.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_yard = std::make_unique<test_entrada_saida_carga_tab_detail::FakeDraftServer>(m_fx->server);
        m_materials.clear();
        for (int i = 0; i < 50; ++i) m_materials.append(test_entrada_saida_carga_tab_detail::material(i));
        // A test that fails halfway can leave "pc-2" behind, and the next one would then start as
        // the wrong computer.
        m_machine = QStringLiteral("pc-1");
    }
    void cleanup() {
        // A test that stops at a failed check may leave a dialog open, which the next test's
        // search for an open dialog would find.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // m_tab is null when the test never got as far as build(). Otherwise a header write in
        // progress is given time to end while its tab still exists.
        if (m_tab) test::waitFor([this] { return idle(); });
        m_tab = nullptr;
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        // The window is gone by now, so no tab is left to send requests to handlers that point
        // into this object.
        m_yard.reset();
        m_fx.reset();
        // Some tests apply the dark theme to the whole application without a scoped guard; this
        // puts the light one back for the next test.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    void materialFieldKeys() {
        build();
        QLineEdit* field = m_tab->materialField();
        QListView* list = m_tab->sugestoesList();
        test::typeText(field, QStringLiteral("cobre"));
        QVERIFY(list->isVisible());
        // All 50 materials match "cobre", so 40 rows prove that the list is cut.
        QCOMPARE(list->model()->rowCount(), 40);  // the cap
        QCOMPARE(s().sugestaoDestacada, 0);
        test::pressKey(field, Qt::Key_Up);
        QCOMPARE(s().sugestaoDestacada, 0);  // clamped at the first
        test::pressKey(field, Qt::Key_Down);
        test::pressKey(field, Qt::Key_Down);
        QCOMPARE(s().sugestaoDestacada, 2);
        // The view's current row has to follow the highlight kept in the state, not just the
        // number itself.
        QCOMPARE(list->currentIndex().row(), 2);
        // A held key's repeats move nothing.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        // Sent by hand because the last constructor argument, true, is what marks the event as an
        // auto-repeat.
        QApplication::sendEvent(field, &repeat);
        QCOMPARE(s().sugestaoDestacada, 2);
        test::replaceText(field, QStringLiteral("cobre 4"));
        // "cobre 4" matches number 4 and numbers 40 to 49: 1 + 10 = 11 rows, the last at index 10.
        QCOMPARE(list->model()->rowCount(), 11);
        // Fifteen presses are more than the ten steps from row 0 to row 10, so the highlight ends
        // at the last row wherever it began.
        for (int i = 0; i < 15; ++i) test::pressKey(field, Qt::Key_Down);
        QCOMPARE(s().sugestaoDestacada, 10);  // clamped at the last
        test::grabToPng(m_window.get(), QStringLiteral("carga_sugestoes"));

        // Escape closes the list; the second one passes on.
        test_entrada_saida_carga_tab_detail::EscapeCounter counter;
        // A key press the field does not accept travels up to its parents, so filters on the tab
        // and the window see just the Escapes that got past the field.
        m_window->installEventFilter(&counter);
        m_tab->installEventFilter(&counter);
        test::pressKey(field, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        // -1 stands for no highlighted row, the value that goes with a closed list.
        QCOMPARE(s().sugestaoDestacada, -1);
        QCOMPARE(counter.count, 0);
        test::pressKey(field, Qt::Key_Escape);
        // One press can pass both the tab and the window and be counted at each, so the exact
        // number is not fixed.
        QVERIFY(counter.count >= 1);
        test::pressKey(field, Qt::Key_Down);
        // After Escape, Down does not open the list again; the focus change below does.
        QCOMPARE(s().sugestaoDestacada, -1);

        // Focus out closes; focus in with text opens at the first.
        m_tab->quantidadeField()->setFocus();
        QVERIFY(test::waitFor([this] { return m_tab->quantidadeField()->hasFocus(); }));
        QVERIFY(!s().sugestoesAbertas);
        // The field still holds "cobre 4", so coming back to it lists the same matches from row 0,
        // which is why Return then takes "C4 - Cobre 4".
        field->setFocus();
        QVERIFY(test::waitFor([field] { return field->hasFocus(); }));
        QVERIFY(s().sugestoesAbertas);
        QCOMPARE(s().sugestaoDestacada, 0);
        // Enter takes the highlighted material and moves on to the quantity.
        test::pressKey(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("C4 - Cobre 4"));
        QVERIFY(test::waitFor([this] { return m_tab->quantidadeField()->hasFocus(); }));
        m_window->removeEventFilter(&counter);
        m_tab->removeEventFilter(&counter);
    }

    // The suggestions take no focus: the material field's keys work them, which the row check
    // proves by Down and Enter in the field, picking the row a press would.
    void theSuggestionsAreWorkedFromTheField() {
        build();
        // The tab's opening ends with its look for a draft: no read left in flight at the end.
        QVERIFY(test::waitFor([this] {
            return !m_fx->server.requestsTo("GET", "/api/balanceiro/saidas-carga/rascunhos").isEmpty();
        }));
        QLineEdit* field = m_tab->materialField();
        QListView* list = m_tab->sugestoesList();
        test::typeText(field, QStringLiteral("cobre"));
        QVERIFY(list->isVisible());
        QCOMPARE(s().sugestaoDestacada, 0);
        // Read before the row check, which changes the field's text. With the highlight on row 0,
        // a single Down reaches this row.
        const QString second = list->model()->index(1, 0).data().toString();
        QCOMPARE(test::mouseOnlyRows(m_window.get()), QStringList());
        QCOMPARE(field->text(), second);
    }

    // Saída, a client, a new truck filled from its plate and a driver; after a restart the draft
    // is back, another computer sees the notice, and "Cancelar" discards it.
    void aLoadDraftSurvivesARestart() {
        build();
        QVERIFY(m_tab->saidaButton()->isChecked());
        QVERIFY(!m_tab->avisoLabel()->isVisible());
        QVERIFY(!m_tab->limparClienteButton()->isVisible());
        // "Saída" is already checked at the start, so the test goes by way of the other direction
        // to make a change. The group it then waits for comes from the fake's answer to POST.
        test::click(m_tab->chegadaButton());
        test::click(m_tab->saidaButton());
        QVERIFY(test::waitFor([this] { return idle() && s().temGrupo(); }));

        test::click(m_tab->clienteChip());
        chooseInPicker(QStringLiteral("Metais Sul"));
        QVERIFY(test::waitFor([this] { return s().clienteNome == QLatin1String("Metais Sul"); }));
        QCOMPARE(m_tab->clienteChip()->text(), QStringLiteral("Cliente: Metais Sul"));
        QVERIFY(m_tab->limparClienteButton()->isVisible());

        test::click(m_tab->caminhaoChip());
        SelectionDialog* picker = waitDialog<SelectionDialog>();
        QVERIFY(picker && picker->createButton());
        QVERIFY(picker->createButton()->text().endsWith(QStringLiteral("Novo cadastro")));
        test::click(picker->createButton());
        CaminhaoCadastroDialog* truck = waitDialog<CaminhaoCadastroDialog>();
        QVERIFY(truck);
        // Traces the plate through its forms: "abc-1d23" is typed, the field shows "ABC-1D23", and
        // the lookup path and the saved load use "ABC1D23".
        test::typeText(truck->placaField(), QStringLiteral("abc-1d23"));
        QCOMPARE(truck->placaField()->text(), QStringLiteral("ABC-1D23"));
        test::click(truck->buscarButton());
        // The brand shows that the lookup has answered; the year is compared only after that,
        // since it comes in the same answer.
        QVERIFY(test::waitFor(
            [truck] { return truck->findChild<QLineEdit*>("caminhaoMarca")->text() == "Volvo"; }));
        QCOMPARE(truck->findChild<QLineEdit*>("caminhaoAno")->text(), QStringLiteral("2019"));
        QVERIFY(!truck->clienteDonoField()->isVisible());
        test::grabToPng(truck, QStringLiteral("carga_cadastro_caminhao"));
        test::click(truck->salvarButton());
        // Having the truck in the state is not enough: the write to the draft must end too, or the
        // reopened tab might not find it.
        QVERIFY(test::waitFor([this] { return s().temCaminhao() && idle(); }));
        QCOMPARE(s().placa.value_or(QString()), QStringLiteral("ABC1D23"));
        QCOMPARE(s().caminhaoId.value_or(0), qint64(5));

        test::click(m_tab->motoristaChip());
        // A driver with a default plate is listed as name and plate; one without is listed by name
        // alone, as in the failed-read test.
        chooseInPicker(QStringLiteral("Zeca · ABC1D23"));
        QVERIFY(test::waitFor([this] { return s().temMotorista() && idle(); }));
        test::grabToPng(m_window.get(), QStringLiteral("carga_cabecalho"));

        // Reopened on this computer: the same header.
        build();
        // The draft is read after build() has returned, so the header is compared once the group
        // has turned up.
        QVERIFY(test::waitFor([this] { return s().temGrupo(); }));
        QCOMPARE(s().grupoId.value_or(QString()), QStringLiteral("g1"));
        QCOMPARE(s().sentido, QStringLiteral("SAIDA"));
        QCOMPARE(s().clienteNome, QStringLiteral("Metais Sul"));
        QCOMPARE(s().placa.value_or(QString()), QStringLiteral("ABC1D23"));
        QCOMPARE(s().motoristaNome.value_or(QString()), QStringLiteral("Zeca"));
        QCOMPARE(s().motoristaId.value_or(0), qint64(9));
        QVERIFY(!m_tab->avisoLabel()->isVisible());

        // Another computer only sees the notice.
        m_machine = QStringLiteral("pc-2");
        build();
        // The stored draft is unchanged; the machine id and host name are what differ in this tab.
        // "BALANCA-01" in the notice must come from the draft, since this computer calls itself
        // "CAIXA-02".
        QVERIFY(test::waitFor([this] { return s().aviso.has_value(); }));
        QVERIFY(m_tab->avisoLabel()->isVisible());
        QCOMPARE(m_tab->avisoLabel()->text(),
                 QStringLiteral("Há operação em andamento em outro computador (BALANCA-01). Ela só pode ser "
                                "finalizada lá."));
        // The other computer's truck must not be loaded into this tab's header along with the
        // notice.
        QVERIFY(!s().temCaminhao());
        test::grabToPng(m_window.get(), QStringLiteral("carga_outro_computador"));

        // Back on this computer, "Cancelar" discards the draft.
        m_machine = QStringLiteral("pc-1");
        build();
        QVERIFY(test::waitFor([this] { return s().temGrupo(); }));
        test::click(m_tab->cancelarButton());
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor(
            [&confirm] { return (confirm = test::openVarkenDialog("Cancelar operação")) != nullptr; }));
        // The tab's own "Cancelar" just opens this confirmation; the draft goes when the dialog's
        // button of the same name is pressed.
        test::click(confirm->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([this] { return !s().temGrupo(); }));
        QVERIFY(m_yard->draft.isEmpty());
        QVERIFY(!s().temCliente());
        QVERIFY(!s().temCaminhao());
        QVERIFY(!s().temMotorista());
        // Element 0 exists here: the DELETE handler is the one place that empties the draft, and
        // the draft was just found empty. The query must name the computer that discards it.
        QCOMPARE(m_fx->server.requestsTo("DELETE", test_entrada_saida_carga_tab_detail::kRascunho + "/g1")[0]
                     .query.queryItemValue("dispositivo_id"),
                 QStringLiteral("pc-1"));
    }

    // A list the server could not give opens the picker on the failed face, in both looks: its
    // sentence and "Tentar novamente", no "Nenhum …", nothing to create or choose; the retry
    // once the server is back lists the items. An empty answer is "Nenhum item disponível.".
    void pickersTellAFailedRead_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<QString>("oQue");
        // The two answer bodies need an explicit QByteArray in the rows, because QtTest stores a
        // bare string literal as a QString, which would not match the column's type.
        QTest::addColumn<QByteArray>("vazio");
        QTest::addColumn<QByteArray>("itens");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("look");
        // Three lists in two looks give six rows, named like "motoristas light".
        for (const char* look : {"light", "dark"}) {
            QTest::addRow("%s %s", "motoristas", look)
                << "motoristas"
                << "/api/pesagem/motoristas"
                << "os motoristas" << QByteArray(R"({"items":[]})")
                << QByteArray(R"({"items":[{"id":9,"nome":"Zeca"}]})") << "Zeca" << look;
            // A truck whose answer names no owner is labelled "Empresa" after its plate.
            QTest::addRow("%s %s", "caminhoes", look)
                << "caminhoes"
                << "/api/balanceiro/caminhoes"
                << "os caminhões" << QByteArray(R"({"items":[]})")
                << QByteArray(R"({"items":[{"id":5,"placa":"ABC1D23"}]})") << "ABC1D23 · Empresa" << look;
            // Clients come as a plain array of names, not under "items", so the empty answer is
            // "[]" here.
            QTest::addRow("%s %s", "clientes", look)
                << "clientes"
                << "/api/clients"
                << "os clientes" << QByteArray("[]") << QByteArray(R"(["Metais Sul"])") << "Metais Sul"
                << look;
        }
    }
    void pickersTellAFailedRead() {
        QFETCH(QString, lista);
        QFETCH(QString, rota);
        QFETCH(QString, oQue);
        QFETCH(QByteArray, vazio);
        QFETCH(QByteArray, itens);
        QFETCH(QString, rotulo);
        QFETCH(QString, look);
        // The picker opens in the look the program has.
        test::ScopedAppLook scoped;
        test::applyLook(look);
        build();
        // Used for both the failed and the empty opening. The chip pressed depends on the row's
        // list, and the result is null if no picker opens.
        auto abrir = [&]() -> SelectionDialog* {
            if (lista == QLatin1String("motoristas")) test::click(m_tab->motoristaChip());
            if (lista == QLatin1String("caminhoes")) test::click(m_tab->caminhaoChip());
            if (lista == QLatin1String("clientes")) test::click(m_tab->clienteChip());
            return waitDialog<SelectionDialog>();
        };
        // Replaced after build(), so the tab itself opens normally and the failure is met by the
        // picker's own read.
        m_fx->server.onJson("GET", rota, 500, "{}");
        SelectionDialog* picker = abrir();
        test::checkPickerFailedFace(picker, loadFailedMessage(oQue));
        // A failed check inside a helper returns from the helper alone, so the test has to stop
        // itself before it uses a picker that may be null or on the wrong face.
        if (QTest::currentTestFailed()) return;
        test::grabToPng(picker, QStringLiteral("carga_picker_falha_") + lista + QLatin1Char('_') + look);

        // The server is back: "Tentar novamente" lists the items.
        m_fx->server.onJson("GET", rota, 200, itens);
        test::checkPickerRetryLists(picker, rotulo);
        if (QTest::currentTestFailed()) return;
        // Listing the items after a retry must not choose one: no driver, truck or client is set
        // yet.
        QVERIFY(!s().temMotorista());
        QVERIFY(!s().caminhaoId);
        QVERIFY(!s().temCliente());

        // An empty answer is the empty list (the client picker always lists the unidentified one).
        if (lista == QLatin1String("clientes")) return;
        m_fx->server.onJson("GET", rota, 200, vazio);
        test::checkPickerEmpty(abrir());
    }

    // The load's left panel with the keys, in both looks: the direction, the chips, "Adicionar",
    // "Cancelar" and "Registrar" (their own sheets keep a ring), the fields; every stop shows a
    // ring at 3:1 on what it sits on and none is invisible.
    void keysShowTheFocus_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void keysShowTheFocus() {
        QFETCH(QString, which);
        test::ScopedAppLook keep;
        test::applyLook(which);
        build();
        // A widget has keyboard focus only in the active window, so without this no focus ring
        // could be measured.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* left = m_tab->findChild<QWidget*>(QStringLiteral("cargaPainelEsquerdo"));
        QVERIFY(left);
        auto* adicionar = m_tab->findChild<QPushButton*>(QStringLiteral("cargaAdicionar"));
        // A disabled button takes no focus, and this one is focused for the picture at the end.
        QVERIFY(adicionar && adicionar->isEnabled());
        auto* chegada = m_tab->findChild<QPushButton*>(QStringLiteral("cargaChegada"));
        QVERIFY(chegada);
        const QStringList faults = test::tabChainFaults(left, {}, chegada);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The Tab reason gives focus as the keyboard would, so the picture shows the button as a
        // keyboard user sees it.
        adicionar->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        test::grabToPng(m_window.get(), QStringLiteral("carga_foco_") + which);
    }

    void looks_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void looks() {
        QFETCH(QString, which);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, which == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        build();
        m_window->resize(800, 700);
        // At 800 wide the load's panel sits under the form at a fixed height of 420; reaching it
        // shows that the narrow layout has been applied.
        QVERIFY(test::waitFor([this] { return m_tab->rightPanel()->height() == 420; }));
        test::grabToPng(m_window.get(), QStringLiteral("carga_estreita_") + which);
        m_window->resize(1366, 768);
        // "Cancelar" and "Registrar" read in either state: enabled at 4.5:1, greyed at 3:1.
        test::settleLayouts(m_window.get());
        const QImage shown = m_window->grab().toImage();
        for (const char* name : {"cargaCancelar", "cargaRegistrar", "cargaAdicionar"}) {
            auto* button = m_window->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY(button && button->isVisible());
            QString detail;
            // The image is of the whole window, so the button's rectangle is mapped to window
            // coordinates before its text is measured.
            const double ratio = test::textContrast(
                shown, QRect(button->mapTo(m_window.get(), QPoint(0, 0)), button->size()), &detail);
            const double least = button->isEnabled() ? 4.5 : 3.0;
            QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 (%2): %3, %4")
                                                    .arg(QString::fromLatin1(name))
                                                    .arg(button->isEnabled() ? "enabled" : "disabled")
                                                    .arg(detail)
                                                    .arg(ratio, 0, 'f', 2)));
        }
        // Typed after the contrast check, so the open suggestion list is in this picture but not
        // in the measured image.
        test::typeText(m_tab->materialField(), QStringLiteral("co"));
        test::grabToPng(m_window.get(), QStringLiteral("carga_") + which);
    }

    // Beside the form the load's panel takes the form's height: the fixed height it had under the
    // form (a narrow window before) no longer holds it, so a short wide window needs no scrolling;
    // a narrow one scrolls the form and the load as one.
    void theWideFaceForgetsTheNarrowHeight() {
        build();
        auto* scroll = test::findByName<QScrollArea>(m_tab, QStringLiteral("cargaRolagem"));
        QVERIFY(scroll);
        // The narrow size has to come first: it is what gives the panel the fixed height that the
        // wide size must then drop.
        m_window->resize(683, 312);
        test::settleLayouts(m_window.get());
        QCOMPARE(m_tab->rightPanel()->height(), 420);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The minimum height must not exceed the 312 asked for, or the window could not really be
        // made this short.
        QVERIFY2(m_window->minimumSizeHint().height() <= 312,
                 qPrintable(QString::number(m_window->minimumSizeHint().height())));
        m_window->resize(910, 401);
        test::settleLayouts(m_window.get());
        QVERIFY2(m_window->minimumSizeHint().height() <= 401,
                 qPrintable(QString::number(m_window->minimumSizeHint().height())));
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        // The layout has no margins, so the tab is 401 high and the panel must be 401 - 48 = 353;
        // a leftover fixed height would show as 420.
        QCOMPARE(m_tab->rightPanel()->height(), m_tab->height() - 48);
    }

    // The load tab on a 1366 × 768 screen at a large scale: every control inside the window,
    // none under another, in both looks.
    void nothingOutOfReachAtLargeScales_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("which");
        // Three scales in two looks give six rows, named like "125_light".
        for (int scale : {125, 150, 200})
            for (const char* look : {"light", "dark"})
                QTest::addRow("%d_%s", scale, look) << scale << QString::fromLatin1(look);
    }
    void nothingOutOfReachAtLargeScales() {
        QFETCH(int, scale);
        QFETCH(QString, which);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, which == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        build();
        m_window->resize(test::windowAtScale(scale));
        test::settleLayouts(m_window.get());
        test::grabAtScale(m_window.get(), QStringLiteral("carga_scale_%1_%2").arg(scale).arg(which), scale);
        // Measured on the settled layout, since positions read in the middle of a resize could
        // report controls that are about to move.
        const QStringList faults = test::misplacedControls(m_window.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the .moc include that follows is needed to
// bring in its meta-object code.
VK_TEST_CLASS(EntradaSaidaCargaTabTest)
#include "test_entrada_saida_carga_tab.moc"
