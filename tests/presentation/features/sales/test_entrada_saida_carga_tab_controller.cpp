/*
 * Drives the load tab's controller against a scripted HTTP server and judges it by three things:
 * the state it exposes, the requests the server recorded, and the messages and questions its Ui
 * callbacks collected. A test sets the server's answers and the fake user's choices, calls the
 * controller, then compares. The services and Ui callbacks are lambdas over the test object's
 * fields, so a field changed mid-test takes effect at the controller's next call. Header writes
 * run on after the call that caused them has returned, so a test waits for them with waitHeader()
 * before it looks at requests. A fresh fixture and controller are built before each test row.
 */
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_entrada_saida_carga_detail {

// These paths overlap as prefixes: kSaidas begins the other two, and kRascunho begins kRascunhos.
// That matters wherever to() counts requests, because it matches by prefix.
const QString kRascunhos = QStringLiteral("/api/balanceiro/saidas-carga/rascunhos");
const QString kSaidas = QStringLiteral("/api/balanceiro/saidas-carga");
const QString kRascunho = QStringLiteral("/api/balanceiro/saidas-carga/rascunho");

// The client register as the tab's services give it: the names, or a read that failed.
QCoro::Task<ReadResult<QStringList>> clientes(bool falha) {
    // The flag is taken by value, so the coroutine frame holds its own copy and does not depend on
    // the caller's variable.
    if (falha) co_return ReadResult<QStringList>::failed(QStringLiteral("Falha ao carregar clientes"), 500);
    // The placeholder client sits second on purpose of the check in clientPicker, which expects it
    // moved to the top and listed once.
    co_return QStringList{QStringLiteral("Metais Sul"), QStringLiteral("Usuário não identificado"),
                          QStringLiteral("Ana")};
}

// A stored draft belongs to this computer when its dispositivo_id equals this id after trimming,
// so the restore rows that should load carry "pc-1" or " pc-1 ".
QCoro::Task<QString> machine() {
    co_return QStringLiteral("pc-1");
}

// An empty status counts as usable in the material filter; materialFilter passes "Inativo" to get
// one that is left out.
MaterialItem material(const QString& id, const QString& code, const QString& name,
                      const QString& status = {}) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    m.status = status;
    return m;
}

// A line as the test compares it: key|row|name|material|weighed|weight|packaging item|name|qty.
QString linha(const ItemCargaRascunho& i) {
    // An absent value prints as "-", which keeps it apart from a real 0. Doubles go through
    // QString::number's default format with six significant digits, so 12.5 prints as "12.5" but
    // long weights would be rounded.
    auto n = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    auto r = [](const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    // Flattening a line to one string lets a data row state it whole, and a failed comparison
    // shows every field at once. Example: key l4, row 31, Cobre, material 1, weighed 12.5 kg, two
    // of packaging 10 gives "l4|31|Cobre|1|pesado|12.5|10|Bag|2".
    return QStringList{i.linhaKey,
                       n(i.saidaCargaId),
                       i.rotuloLinha,
                       n(i.idMaterial),
                       i.pesado ? QStringLiteral("pesado") : QStringLiteral("sem"),
                       r(i.pesoEmKg),
                       n(i.embalagemItemId),
                       i.embalagemNome.value_or(QStringLiteral("-")),
                       r(i.embalagemQtd)}
        .join(QLatin1Char('|'));
}

}  // namespace test_entrada_saida_carga_detail

// The load tab's draft, header, cancel, pickers and registration pieces against a fake company
// server over loopback.
class EntradaSaidaCargaTabControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Declared after m_fx so that it is destroyed first: the controller is given a pointer to the
    // fixture's data source.
    std::unique_ptr<EntradaSaidaCargaTabController> m_c;
    // Messages in the order they were shown; tests compare the whole list, so an extra message
    // fails them too.
    QStringList m_messages;
    // Each question is stored as title|text|yes label|no label, which lets one string check the
    // wording and the buttons.
    QStringList m_questions;
    // Answers are taken from the front, one per question. When the list is empty the answer is no.
    QList<bool> m_answers;
    // Without a value the header is expected to carry "unknown" as usuario_login.
    std::optional<QString> m_login = QStringLiteral("ana");
    // Read at each permission question, so a test can withdraw the right while a picker is already
    // open.
    bool m_right = true;
    // The blanks around the name are deliberate test input: the request bodies must carry
    // "BALANCA-01".
    QString m_hostName = QStringLiteral(" BALANCA-01 ");
    QList<MaterialItem> m_materials;
    // Pickers: what was offered, and what the test chooses.
    std::optional<CargaPicker<QString>> m_textPicker;
    // The picker is kept after the choice is made, so a test can still call its label, actions,
    // create and reload as a user would on the open list.
    std::optional<CargaPicker<MotoristaItem>> m_driverPicker;
    std::optional<CargaPicker<JsonObject>> m_jsonPicker;
    // Holds the last opened picker's items. A failed read leaves it empty as well, so
    // m_offerFailure has to be looked at to tell the two cases apart.
    QList<QString> m_offeredTexts;
    QList<MotoristaItem> m_offeredDrivers;
    QList<JsonObject> m_offeredJson;
    QString m_offerFailure;  // the sentence of the last picker whose list could not be read
    bool m_clientsFail = false;
    std::optional<QString> m_chooseText;
    // Receives the list that was offered, so a test can choose by position. Left empty, it chooses
    // nothing.
    std::function<std::optional<MotoristaItem>(const QList<MotoristaItem>&)> m_chooseDriver;
    std::function<std::optional<JsonObject>(const QList<JsonObject>&)> m_chooseJson;
    // What the registration dialog gives back; it must be set before the action that opens the
    // dialog runs.
    std::optional<MotoristaItem> m_driverDialogAnswer;
    std::optional<JsonObject> m_truckDialogAnswer;
    QList<std::optional<MotoristaItem>> m_driverDialogs;
    int m_reviewRedraws = 0;

    // What a picker lists: its read's items, or none with the failure noted.
    template <class T>
    QList<T> offered(ReadResult<QList<T>> read) {
        // A successful read clears the sentence, so a failure from an earlier picker does not
        // block the choice in the next one.
        m_offerFailure = read ? QString() : read.error();
        return read.valueOr({});
    }

    // Needs m_fx to exist already, since the data source pointer is taken here once. The other
    // services look at the test's fields when they are called.
    void make() {
        namespace d = test_entrada_saida_carga_detail;
        EntradaSaidaCargaTabController::Services s;
        s.dataSource = m_fx->dataSource.get();
        // Returns the list as it is at the time of the call, which is why a test may fill
        // m_materials after init() has built the controller.
        s.materials = [this] { return m_materials; };
        s.refreshMaterials = []() -> QCoro::Task<void> { co_return; };
        s.fetchClients = [this] { return d::clientes(m_clientsFail); };
        s.usuarioLogin = [this] { return m_login; };
        // Grants a single right. A question about another code is answered no even while m_right
        // is true, so a controller asking for the wrong code would lose its truck actions.
        s.hasPermission = [this](const QString& code) {
            return m_right && code == QStringLiteral("balanceiro.caminhoes.gerenciar");
        };
        s.machineId = [] { return d::machine(); };
        s.hostName = [this] { return m_hostName; };
        m_c = std::make_unique<EntradaSaidaCargaTabController>(std::move(s));
        EntradaSaidaCargaTabController::Ui ui;
        ui.showMessage = [this](const QString& t) { m_messages.append(t); };
        ui.confirm = [this](Pergunta p) -> QCoro::Task<bool> {
            // The question is recorded before it is answered, so a refused one can still be
            // checked.
            m_questions.append(p.titulo + "|" + p.texto + "|" + p.sim + "|" + p.nao);
            // Taking the answer off the list makes it good for one question; a second, unplanned
            // question falls back to no.
            co_return m_answers.isEmpty() ? false : m_answers.takeFirst();
        };
        ui.pickText = [this](CargaPicker<QString> p) -> QCoro::Task<std::optional<QString>> {
            // The first page is awaited before anything is chosen, as a real list has to be read
            // before it can be clicked. The picker parameter is by value, so it stays alive across
            // this suspension.
            m_offeredTexts = offered(co_await p.first());
            m_textPicker = p;
            // The shared picker chooses nothing from a list it could not read.
            if (!m_offerFailure.isEmpty()) co_return std::nullopt;
            co_return m_chooseText;
        };
        ui.pickMotorista = [this](CargaPicker<MotoristaItem> p) -> QCoro::Task<std::optional<MotoristaItem>> {
            m_offeredDrivers = offered(co_await p.first());
            m_driverPicker = p;
            if (!m_offerFailure.isEmpty()) co_return std::nullopt;
            // Calling an empty std::function would throw, so a test that sets no chooser gets
            // "nothing chosen" instead.
            co_return m_chooseDriver ? m_chooseDriver(m_offeredDrivers) : std::nullopt;
        };
        ui.pickJson = [this](CargaPicker<JsonObject> p) -> QCoro::Task<std::optional<JsonObject>> {
            m_offeredJson = offered(co_await p.first());
            m_jsonPicker = p;
            if (!m_offerFailure.isEmpty()) co_return std::nullopt;
            co_return m_chooseJson ? m_chooseJson(m_offeredJson) : std::nullopt;
        };
        ui.cadastroMotorista =
            [this](std::optional<MotoristaItem> e) -> QCoro::Task<std::optional<MotoristaItem>> {
            m_driverDialogs.append(e);
            co_return m_driverDialogAnswer;
        };
        // The truck handed over for editing is ignored; the dialog's result depends on
        // m_truckDialogAnswer alone.
        ui.cadastroCaminhao = [this](std::optional<JsonObject>) -> QCoro::Task<std::optional<JsonObject>> {
            co_return m_truckDialogAnswer;
        };
        ui.reviewChanged = [this] { ++m_reviewRedraws; };
        m_c->setUi(std::move(ui));
    }
    const EntradaSaidaCargaTabState& s() const { return m_c->state(); }
    test::FakeApiServer& server() { return m_fx->server; }
    // Gives the matching requests in the order they arrived. The match is on the start of the
    // path: "/rascunho" finds "/rascunho/77", and kSaidas + "/3" finds the rows 31, 32 and 33.
    QList<test::RecordedRequest> to(const QString& method, const QString& prefix) const {
        QList<test::RecordedRequest> out;
        for (const auto& r : m_fx->server.requests)
            if (r.method == method && r.path.startsWith(prefix)) out.append(r);
        return out;
    }
    // Runs the event loop until the controller reports no header write in progress, or until
    // QTRY_VERIFY's time limit fails the test. A plain check would look before the server had
    // answered.
    void waitHeader() { QTRY_VERIFY(!m_c->escrevendoCabecalho()); }
    void serveDraftWrites(int createStatus = 201) {
        using namespace test_entrada_saida_carga_detail;
        // The group id comes as the number 77 and must end up as the text "77" in the state and in
        // the path of the PATCH below.
        server().onJson("POST", kRascunho, createStatus, R"({"operacao_grupo_id":77})");
        server().onJson("PATCH", kRascunho + "/77", 200, R"({"ok":true})");
    }
    // Brings the tab to a stored draft with group 77. This already costs one POST and one PATCH,
    // so later request counts start from there.
    void openDraft() {
        using namespace test_entrada_saida_carga_detail;
        serveDraftWrites();
        m_c->selecionarSentido({QStringLiteral("SAIDA")});
        waitHeader();
        QCOMPARE(s().grupoId.value_or(QString()), QStringLiteral("77"));
    }

  private Q_SLOTS:
    // QTest runs this before each test and before each row of a data-driven one. A field added to
    // the class has to be reset here too, or one row's value would reach the next.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Signing in leaves no entry in the recorded requests; clearsWriteOnlyWithADraft relies on
        // the list being empty at its start.
        m_fx->signIn();
        m_messages.clear();
        m_questions.clear();
        m_answers.clear();
        m_login = QStringLiteral("ana");
        m_right = true;
        m_hostName = QStringLiteral(" BALANCA-01 ");
        m_materials.clear();
        m_textPicker.reset();
        m_driverPicker.reset();
        m_jsonPicker.reset();
        m_chooseText.reset();
        m_offerFailure.clear();
        m_clientsFail = false;
        m_chooseDriver = {};
        m_chooseJson = {};
        m_driverDialogAnswer.reset();
        m_truckDialogAnswer.reset();
        m_driverDialogs.clear();
        m_reviewRedraws = 0;
        // Comes last because it takes the data source from the new fixture.
        make();
    }
    void cleanup() {
        // The controller goes before the fixture whose data source it was given.
        m_c.reset();
        m_fx.reset();
    }

    // --- Start-up ----------------------------------------------------------------------------

    void startUpKeepsPackagingWithBalance() {
        // The packaging category is recognised by name despite the outer and doubled blanks, and
        // its id arrives as text. The items request must then ask for categoria_id 4.
        server().onJson("GET", "/api/supplies/categories", 200,
                        R"([{"id":1,"nome":"Ferramentas"},{"id":"4","nome":" Embalagens  e logistica "}])");
        // Seven items, one reason each. Items 10, 11 and 14 pass the first sieve, 11 with "sim"
        // and a text category. Item 12 is inactive, 13 has no stock control, "x" is not a usable
        // id and 15 belongs to category 1. Item 14 then falls out because its balance is 0, which
        // leaves Bag and Pallet.
        server().onJson("GET", "/api/supplies/items", 200,
                        R"([{"id":10,"nome":"Bag","controla_estoque":true,"categoria_id":4},)"
                        R"({"id":11,"nome":"Pallet","controla_estoque":"sim","categoria_id":"4","ativo":1},)"
                        R"({"id":12,"nome":"Inativo","controla_estoque":1,"categoria_id":4,"ativo":0},)"
                        R"({"id":13,"nome":"Sem estoque","controla_estoque":false,"categoria_id":4},)"
                        R"({"id":14,"nome":"Zerado","controla_estoque":true,"categoria_id":4},)"
                        R"({"id":"x","nome":"Sem id","controla_estoque":true,"categoria_id":4},)"
                        R"({"id":15,"nome":"Outra","controla_estoque":true,"categoria_id":1}])");
        // The balance comes as the text "5" for most items, and the state must hold it as the
        // number 5.0 under "_saldo".
        server().on("GET", "/api/supplies/stock/saldo", [](const test::RecordedRequest& r) {
            const QString id = r.query.queryItemValue(QStringLiteral("item_id"));
            return test::FakeResponse::json(200, id == "14" ? R"({"saldo":0})" : R"({"saldo":"5"})");
        });
        server().onJson("GET", test_entrada_saida_carga_detail::kRascunhos, 200, R"({"items":[]})");
        m_materials = {test_entrada_saida_carga_detail::material("1", "COB", "Cobre")};
        await(m_c->carregar());
        QVERIFY(!s().loading);
        QVERIFY(!s().loadError);
        QCOMPARE(s().embalagens.size(), 2);
        QCOMPARE(s().embalagens[0].text("nome"), QStringLiteral("Bag"));
        QCOMPARE(s().embalagens[1].number("_saldo"), 5.0);
        QCOMPARE(s().materiais.size(), 1);
        QCOMPARE(server().requestsTo("GET", "/api/supplies/items")[0].query.queryItemValue("categoria_id"),
                 QStringLiteral("4"));
        // One balance request per candidate, in order.
        QCOMPARE(to("GET", "/api/supplies/stock/saldo").size(), 3);
        // The machine id travels with the list request, and the same id later decides whose draft
        // it is.
        QCOMPARE(
            to("GET", test_entrada_saida_carga_detail::kRascunhos)[0].query.queryItemValue("dispositivo_id"),
            QStringLiteral("pc-1"));
    }

    // Categories or items the server could not give are no tab without packaging: the tab says
    // it could not load, and reads no balance from the guess.
    void startUpStopsWhenThePackagingCouldNotBeRead_data() {
        // Both columns are HTTP statuses. One read fails per row, so each failure is shown to be
        // enough on its own.
        QTest::addColumn<int>("categorias");
        QTest::addColumn<int>("itens");
        QTest::newRow("categories") << 503 << 200;
        QTest::newRow("items") << 200 << 500;
    }
    void startUpStopsWhenThePackagingCouldNotBeRead() {
        QFETCH(int, categorias);
        QFETCH(int, itens);
        server().onJson("GET", "/api/supplies/categories", categorias,
                        categorias == 200 ? R"([{"id":4,"nome":"Embalagens e logistica"}])" : "{}");
        server().onJson(
            "GET", "/api/supplies/items", itens,
            itens == 200 ? R"([{"id":10,"nome":"Bag","controla_estoque":true,"categoria_id":4}])" : "{}");
        // The balance is served although it must not be asked for, so a controller that went on
        // would get a usable answer and be caught by the last check.
        server().onJson("GET", "/api/supplies/stock/saldo", 200, R"({"saldo":5})");
        server().onJson("GET", test_entrada_saida_carga_detail::kRascunhos, 200, R"({"items":[]})");
        await(m_c->carregar());
        QVERIFY(!s().loading);
        // Both failures lead to the same sentence; the user is not told which of the two reads
        // went wrong.
        QCOMPARE(s().loadError.value_or(QString()),
                 QStringLiteral("Não foi possível carregar as embalagens. Tente novamente."));
        QVERIFY(s().embalagens.isEmpty());
        QVERIFY(to("GET", "/api/supplies/stock/saldo").isEmpty());
    }

    // --- Draft restore ---------------------------------------------------------------------------

    void restore_data() {
        // The first two columns are server answers, the rest is the expected state. An empty
        // string there means the optional value must be absent or empty.
        QTest::addColumn<QByteArray>("drafts");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("sentido");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<bool>("naoIdentificado");
        QTest::addColumn<QString>("motorista");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QStringList>("itens");

        // The first entry belongs to another computer and must be passed over without a notice,
        // because the second one matches. Its values check the clean-up: " entrada " becomes
        // ENTRADA, "abc1d23" becomes ABC1D23, the text "5" becomes truck 5, and number 12 gives
        // the code GC-12.
        const QByteArray mine =
            R"({"items":[{"dispositivo_id":"outro","dispositivo_nome":"Caixa 2","operacao_grupo_id":"g9"},)"
            R"({"dispositivo_id":" pc-1 ","operacao_grupo_id":" g1 ","sentido":" entrada ","placa":"abc1d23",)"
            R"("caminhao_id":"5","motorista_id":8,"motorista_nome":" Zeca ","cliente_nome":" Metais Sul ",)"
            R"("numero_operacao":12}]})";
        // The finished line is dropped, and "rascunho" counts whatever its case. Lines without a
        // key get one by their place among the kept lines: l2 and l3. The weight "12,5" reads as
        // 12.5. Here pesado must be a real JSON true: 1 and "true" give "sem", and their weights
        // are dropped.
        const QByteArray lines =
            R"({"items":[{"status":"FINALIZADO","numero_operacao":3},)"
            R"({"status":"rascunho","linha_key":"l4","id":"31","material_nome":"Cobre","material_id":1,)"
            R"("pesado":true,"peso_kg":"12,5","embalagem_item_id":"10","embalagem_nome":" Bag ","embalagem_qtd":2},)"
            R"({"status":"RASCUNHO","id":32,"material_nome":"Ferro","pesado":1,"peso_kg":40},)"
            R"({"status":"RASCUNHO","id":33,"material_nome":"Latao","pesado":"true","peso_kg":7,"embalagem_nome":"  "}]})";
        QTest::newRow("this computer's draft")
            << mine << lines << "g1"
            << "GC-12"
            << "ENTRADA"
            << "ABC1D23"
            << "Metais Sul" << false << "Zeca"
            << ""
            << QStringList{"l4|31|Cobre|1|pesado|12.5|10|Bag|2", "l2|32|Ferro|-|sem|-|-|-|-",
                           "l3|33|Latao|-|sem|-|-|-|-"};
        // The draft's own number 0 is no number, so the lines are searched: "abc" and 0 are passed
        // over and "4" gives GC-4. The placeholder client sets the flag and leaves the name empty,
        // and a blank plate counts as none. The line has neither key nor row, hence "l1|-".
        QTest::newRow("fallback number from the first line above zero, unidentified client")
            << QByteArray(R"({"items":[{"dispositivo_id":"pc-1","operacao_grupo_id":7,"numero_operacao":0,)"
                          R"("cliente_nome":"Usuário não identificado","placa":"  "}]})")
            << QByteArray(
                   R"({"items":[{"status":"X","numero_operacao":"abc"},{"status":"X","numero_operacao":0},)"
                   R"({"status":"RASCUNHO","numero_operacao":"4","material_nome":"Cobre"}]})")
            << "7"
            << "GC-4"
            << "SAIDA"
            << ""
            << "" << true << ""
            << "" << QStringList{"l1|-|Cobre|-|sem|-|-|-|-"};
        // A draft is restored even without a number; it just has no operation code.
        QTest::newRow("no number anywhere: no code")
            << QByteArray(R"({"items":[{"dispositivo_id":"pc-1","operacao_grupo_id":"g2"}]})")
            << QByteArray(R"({"items":[]})") << "g2"
            << ""
            << "SAIDA"
            << ""
            << "" << false << ""
            << "" << QStringList{};
        // A draft from another computer is not loaded: group, plate and lines stay empty and the
        // tab shows a notice with the trimmed name.
        QTest::newRow("another computer's draft: the notice")
            << QByteArray(
                   R"({"items":[{"dispositivo_id":"pc-2","dispositivo_nome":" Caixa 2 ","operacao_grupo_id":"g9"}]})")
            << QByteArray(R"({"items":[]})") << ""
            << ""
            << "SAIDA"
            << ""
            << "" << false << ""
            << "Caixa 2" << QStringList{};
        // An empty dispositivo_id is not taken for this computer. The entry "x" is no object and
        // is passed over, and the missing name is replaced by "outro computador".
        QTest::newRow("another computer without a name")
            << QByteArray(R"({"items":[{"dispositivo_id":"","operacao_grupo_id":"g9"},"x"]})")
            << QByteArray(R"({"items":[]})") << ""
            << ""
            << "SAIDA"
            << ""
            << "" << false << ""
            << "outro computador" << QStringList{};
        // The id matches, but a group of blanks is treated as no draft. A draft line is served on
        // purpose, to show that it is not picked up.
        QTest::newRow("a blank group id restores nothing")
            << QByteArray(R"({"items":[{"dispositivo_id":"pc-1","operacao_grupo_id":"  "}]})")
            << QByteArray(R"({"items":[{"status":"RASCUNHO","material_nome":"Cobre"}]})") << ""
            << ""
            << "SAIDA"
            << ""
            << "" << false << ""
            << "" << QStringList{};
        QTest::newRow("an empty list") << QByteArray(R"({"items":[]})") << QByteArray(R"({"items":[]})") << ""
                                       << ""
                                       << "SAIDA"
                                       << ""
                                       << "" << false << ""
                                       << "" << QStringList{};
    }
    void restore() {
        using namespace test_entrada_saida_carga_detail;
        QFETCH(QByteArray, drafts);
        QFETCH(QByteArray, lines);
        QFETCH(QString, grupo);
        QFETCH(QString, codigo);
        QFETCH(QString, sentido);
        QFETCH(QString, placa);
        QFETCH(QString, cliente);
        QFETCH(bool, naoIdentificado);
        QFETCH(QString, motorista);
        QFETCH(QString, aviso);
        QFETCH(QStringList, itens);
        server().onJson("GET", kRascunhos, 200, drafts);
        server().onJson("GET", kSaidas, 200, lines);
        // Answers the photo requests that the restored lines send under their own row numbers.
        server().onJson("GET", kSaidas + "/*", 200, R"({"items":[]})");
        server().onJson("GET", kRascunho + "/*", 200, R"({"items":[{"id":4,"content_url":""},{"id":"x"}]})");
        await(m_c->restaurarRascunhoSeHouver());
        // value_or(QString()) maps an absent value to the empty string used in the data rows.
        QCOMPARE(s().grupoId.value_or(QString()), grupo);
        QCOMPARE(s().codigoOperacao().value_or(QString()), codigo);
        QCOMPARE(s().sentido, sentido);
        QCOMPARE(s().placa.value_or(QString()), placa);
        QCOMPARE(s().clienteNome, cliente);
        QCOMPARE(s().clienteNaoIdentificado, naoIdentificado);
        QCOMPARE(s().motoristaNome.value_or(QString()), motorista);
        if (aviso.isEmpty())
            QVERIFY(!s().aviso);
        else
            QCOMPARE(*s().aviso, QStringLiteral("Há operação em andamento em outro computador (") + aviso +
                                     QStringLiteral("). Ela só pode ser finalizada lá."));
        QStringList got;
        for (const ItemCargaRascunho& i : s().itens) got.append(linha(i));
        QCOMPARE(got, itens);
        // The line counter must stand at the number of restored lines: 3 after the first row, 0
        // when nothing was restored.
        QCOMPARE(s().contadorLinhas, itens.size());
        if (!grupo.isEmpty()) {
            // The lines are asked for with drafts included and limited to the group.
            const auto listed = server().requestsTo("GET", kSaidas);
            QCOMPARE(listed[0].query.queryItemValue("include_rascunho"), QStringLiteral("1"));
            QCOMPARE(listed[0].query.queryItemValue("operacao_grupo_id"), grupo);
            QCOMPARE(s().fotosOperacao.size(), 1);  // the entry without a usable id is skipped
        }
        // Comparing with a QByteArray compares the text; two plain char pointers would be compared
        // by address. The photo count below works by prefix, since the rows 31, 32 and 33 all
        // begin with 3.
        if (QTest::currentDataTag() == QByteArray("this computer's draft")) {
            QCOMPARE(s().caminhaoId.value_or(0), qint64(5));
            QCOMPARE(s().motoristaId.value_or(0), qint64(8));
            // Each restored line with a row asks for its photos.
            QCOMPARE(to("GET", kSaidas + "/3").size(), 3);
        }
    }

    void startUpWithoutDraftsSaysNothing() {
        // An empty category list is a valid answer: the tab loads without packaging, unlike the
        // failed reads that set loadError.
        server().onJson("GET", "/api/supplies/categories", 200, "[]");
        server().onJson("GET", "/api/supplies/items", 200, "[]");
        await(m_c->carregar());
        QVERIFY(!s().loading);
        QVERIFY(!s().loadError);  // empty draft answers (404 here) restore nothing and say nothing
        QVERIFY(m_messages.isEmpty());
    }

    // --- Header ---------------------------------------------------------------------------------

    void aDirectionChangeCreatesTheDraftThenWritesTheHeader() {
        using namespace test_entrada_saida_carga_detail;
        serveDraftWrites();
        // With both directions given, ENTRADA is the one taken, as the two bodies below show.
        m_c->selecionarSentido({QStringLiteral("ENTRADA"), QStringLiteral("SAIDA")});
        waitHeader();
        const auto posts = to("POST", kRascunho);
        QCOMPARE(posts.size(), 1);
        // The body is compared byte for byte, so the order of the keys and the explicit nulls are
        // part of what is checked. The POST carries no client.
        QCOMPARE(posts[0].body, QByteArray(R"({"sentido":"ENTRADA","placa":null,"caminhao_id":null,)"
                                           R"("usuario_login":"ana","dispositivo_id":"pc-1",)"
                                           R"("dispositivo_nome":"BALANCA-01"})"));
        const auto patches = to("PATCH", kRascunho + "/77");
        QCOMPARE(patches.size(), 1);
        // The PATCH follows the POST at once and adds cliente_nome. The driver keys are left out
        // while no driver is chosen, whereas plate and client are sent as null.
        QCOMPARE(patches[0].body, QByteArray(R"({"sentido":"ENTRADA","placa":null,"caminhao_id":null,)"
                                             R"("usuario_login":"ana","cliente_nome":null,)"
                                             R"("dispositivo_id":"pc-1","dispositivo_nome":"BALANCA-01"})"));
        QCOMPARE(s().grupoId.value_or(QString()), QStringLiteral("77"));
        // An empty selection changes nothing, so the count stays at one PATCH.
        m_c->selecionarSentido({});
        waitHeader();
        QCOMPARE(to("PATCH", kRascunho).size(), 1);
    }

    void headerKeysInOrderWithEveryField() {
        using namespace test_entrada_saida_carga_detail;
        openDraft();
        // Login and host name disappear after the draft was opened. The login is read afresh for
        // each header and falls back to "unknown"; the host name found earlier is kept.
        m_login.reset();
        m_hostName = QString();
        m_chooseDriver = [](const QList<MotoristaItem>& l) { return l.value(0); };
        server().onJson(
            "GET", "/api/pesagem/motoristas", 200,
            R"({"items":[{"id":9,"nome":" Zeca ","cpf":" 123 ","placa_veiculo_padrao":" abc1d23 "}]})");
        m_chooseText = kBalanceiroClienteNaoIdentificado;
        // Each change is followed by a wait, so the last PATCH is sure to hold client, truck and
        // driver together.
        await(m_c->selecionarCliente());
        waitHeader();
        // The id comes as text, the plate and owner type in lower case, the owner's name with
        // blanks; the checks below expect 5, ABC1D23, CLIENTE and Joao.
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(
            R"({"id":"5","placa":"abc1d23","proprietario_tipo":"cliente","cliente_nome":" Joao "})"));
        waitHeader();
        await(m_c->selecionarMotorista());
        waitHeader();
        QCOMPARE(m_offeredDrivers.size(), 1);
        // The label trims the name and plate but keeps the plate's case; upper case is applied to
        // the chosen truck's plate, not here.
        QCOMPARE(m_driverPicker->label(m_offeredDrivers[0]), QStringLiteral("Zeca · abc1d23"));
        const auto patches = to("PATCH", kRascunho + "/77");
        // The stored host name stays; the login is gone.
        QCOMPARE(patches.last().body,
                 QByteArray(
                     R"({"sentido":"SAIDA","placa":"ABC1D23","caminhao_id":5,"usuario_login":"unknown",)"
                     R"("cliente_nome":"Usuário não identificado","motorista_id":9,"motorista_nome":"Zeca",)"
                     R"("dispositivo_id":"pc-1","dispositivo_nome":"BALANCA-01"})"));
        // The unidentified client is held as a flag, so the name in the state is empty although
        // the header sends the placeholder text.
        QCOMPARE(s().clienteNome, QString());
        QCOMPARE(s().proprietarioTipo.value_or(QString()), QStringLiteral("CLIENTE"));
        QCOMPARE(s().proprietarioClienteNome.value_or(QString()), QStringLiteral("Joao"));
        QCOMPARE(s().motoristaCpf.value_or(QString()), QStringLiteral("123"));
    }

    void clearsWriteOnlyWithADraft() {
        using namespace test_entrada_saida_carga_detail;
        // Without a draft there is nothing to correct on the server, so clearing must neither
        // create one nor write a header.
        m_c->limparCliente();
        m_c->limparCaminhao();
        m_c->limparMotorista();
        waitHeader();
        QVERIFY(server().requests.isEmpty());
        openDraft();
        m_c->limparCliente();
        waitHeader();
        // One PATCH comes from openDraft() and one from the clear.
        QCOMPARE(to("PATCH", kRascunho).size(), 2);
    }

    void twoChangesBeforeTheDraftGiveOneDraftAndTheNewestHeaderLast() {
        using namespace test_entrada_saida_carga_detail;
        // A held answer stays back until releaseHeld() names it, which lets the test act while the
        // request is still on its way.
        server().on("POST", kRascunho, [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(201, R"({"operacao_grupo_id":"g1"})");
            r.held = true;
            return r;
        });
        server().on("PATCH", kRascunho + "/g1", [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, "{}");
            r.held = true;
            return r;
        });
        // Both changes happen before the POST is answered. The second must join the creation in
        // progress instead of starting another.
        m_c->selecionarSentido({QStringLiteral("ENTRADA")});
        m_c->selecionarSentido({QStringLiteral("SAIDA")});
        QTRY_COMPARE(server().heldCount(), 1);
        server().releaseHeld(0);
        // heldCount() does not go down on release: the POST keeps index 0, and the two header
        // writes get 1 and 2.
        QTRY_COMPARE(server().heldCount(), 2);
        // A change while the header is on its way waits for it.
        m_c->selecionarSentido({QStringLiteral("ENTRADA")});
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"XYZ9A88"})"));
        // Nothing signals that a request was not sent, so the test gives a premature PATCH 50 ms
        // to show up before it checks the count.
        QTest::qWait(50);
        QCOMPARE(server().heldCount(), 2);
        server().releaseHeld(1);
        QTRY_COMPARE(server().heldCount(), 3);
        server().releaseHeld(2);
        waitHeader();
        QCOMPARE(to("POST", kRascunho).size(), 1);
        const auto patches = to("PATCH", kRascunho);
        // Four changes of direction or truck end in two header writes. The first carries SAIDA,
        // the newest value when the draft was ready; the second carries both later changes at
        // once.
        QCOMPARE(patches.size(), 2);
        QCOMPARE(bodyOf(patches[0]).value("sentido").toString(), QStringLiteral("SAIDA"));
        QCOMPARE(bodyOf(patches[1]).value("sentido").toString(), QStringLiteral("ENTRADA"));
        QCOMPARE(bodyOf(patches[1]).value("placa").toString(), QStringLiteral("XYZ9A88"));
    }

    void aFailedDraftCreationOrHeaderWriteIsShown() {
        using namespace test_entrada_saida_carga_detail;
        server().onJson("POST", kRascunho, 500, R"({"message":"Servidor recusou o rascunho."})");
        m_c->selecionarSentido({QStringLiteral("ENTRADA")});
        waitHeader();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Servidor recusou o rascunho.")});
        QVERIFY(!s().grupoId);
        // The choice stays on screen although the server refused the draft.
        QCOMPARE(s().sentido, QStringLiteral("ENTRADA"));
        m_messages.clear();
        // A failed creation leaves no group, so the next change tries the POST again. This time it
        // succeeds and the header write is the step that fails.
        server().onJson("POST", kRascunho, 201, R"({"operacao_grupo_id":"g1"})");
        server().onJson("PATCH", kRascunho + "/g1", 400, R"({"message":"Cabeçalho inválido."})");
        m_c->selecionarSentido({QStringLiteral("SAIDA")});
        waitHeader();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Cabeçalho inválido.")});
        QCOMPARE(s().sentido, QStringLiteral("SAIDA"));
    }

    void aDraftAnswerWithoutGroupStopsQuietly() {
        using namespace test_entrada_saida_carga_detail;
        // A group id of blanks counts as none. There is then no path to write a header to, so no
        // PATCH follows and no message is shown.
        server().onJson("POST", kRascunho, 201, R"({"operacao_grupo_id":"  "})");
        m_c->selecionarSentido({QStringLiteral("SAIDA")});
        waitHeader();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(to("PATCH", kRascunho).isEmpty());
    }

    // --- Cancel ---------------------------------------------------------------------------------

    void cancelWithNothingAsksNothing() {
        // Without a draft there is nothing to discard, so the user is not even asked.
        await(m_c->cancelarRascunho());
        QVERIFY(m_questions.isEmpty());
    }

    void cancel_data() {
        // The message column is empty when nothing may be shown. The cleared column says whether
        // the tab goes back to its starting state.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("discarded") << 200 << QByteArray("{}") << true << "" << true;
        QTest::newRow("not confirmed") << 200 << QByteArray("{}") << false << "" << false;
        // A 404 without a body gives no sentence to show, so the tab uses its own; the row below
        // has a server message, which is shown instead.
        QTest::newRow("false") << 404 << QByteArray("") << true
                               << "Não foi possível cancelar o rascunho. Tente de novo." << false;
        QTest::newRow("server message") << 409 << QByteArray(R"({"message":"Rascunho de outro computador."})")
                                        << true << "Rascunho de outro computador." << false;
    }
    void cancel() {
        using namespace test_entrada_saida_carga_detail;
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        openDraft();
        // A truck and the direction ENTRADA are set so that a reset can be seen: the starting
        // state has no truck and stands at SAIDA.
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"XYZ9A88"})"));
        m_c->selecionarSentido({QStringLiteral("ENTRADA")});
        waitHeader();
        server().on("DELETE", kRascunho + "/77", [status, answer](const test::RecordedRequest&) {
            return test::FakeResponse::guessed(status, answer);
        });
        m_answers = {confirm};
        await(m_c->cancelarRascunho());
        // This draft has no operation number, so the question uses the general wording;
        // cancelNamesTheOperationCode checks the one with a code.
        QCOMPARE(m_questions,
                 QStringList{QStringLiteral("Cancelar operação|Remove o rascunho gravado (materiais e "
                                            "fotos ainda não registrados).|Cancelar|Voltar")});
        const auto deletes = to("DELETE", kRascunho);
        // A refused question must send nothing. After a failed DELETE the draft, truck and
        // direction all stay, so the user can try again.
        QCOMPARE(deletes.size(), confirm ? 1 : 0);
        if (confirm) QCOMPARE(deletes[0].query.queryItemValue("dispositivo_id"), QStringLiteral("pc-1"));
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(s().grupoId.has_value(), !cleared);
        QCOMPARE(s().temCaminhao(), !cleared);
        QCOMPARE(s().sentido, cleared ? QStringLiteral("SAIDA") : QStringLiteral("ENTRADA"));
    }

    void cancelNamesTheOperationCode() {
        server().onJson(
            "GET", test_entrada_saida_carga_detail::kRascunhos, 200,
            R"({"items":[{"dispositivo_id":"pc-1","operacao_grupo_id":"g1","numero_operacao":5,"placa":"A"}]})");
        // Restoring is what brings in the number here; a draft opened by openDraft() gets none in
        // its answers.
        await(m_c->restaurarRascunhoSeHouver());
        await(m_c->cancelarRascunho());
        // Takes the second field, the text, from the stored title|text|yes|no. No answer was
        // queued, so the cancel itself is declined.
        QCOMPARE(m_questions.value(0).section('|', 1, 1),
                 QStringLiteral("Cancela o rascunho GC-5. O número não será reutilizado."));
    }

    // --- Pickers --------------------------------------------------------------------------------

    void driverWithIdZeroSendsNoId() {
        using namespace test_entrada_saida_carga_detail;
        openDraft();
        server().onJson("GET", "/api/pesagem/motoristas", 200, R"({"items":[{"id":0,"nome":"Sem id"}]})");
        // The chosen driver is built here with a name alone, so its id keeps the default value of
        // a new MotoristaItem.
        m_chooseDriver = [](const QList<MotoristaItem>&) {
            MotoristaItem m;
            m.nome = QStringLiteral(" Sem id ");
            return std::optional<MotoristaItem>(m);
        };
        await(m_c->selecionarMotorista());
        waitHeader();
        QVERIFY(!s().motoristaId);
        const QJsonObject header = bodyOf(to("PATCH", kRascunho).last());
        // The key must be missing altogether, not sent as null, while the trimmed name still goes
        // out.
        QVERIFY(!header.contains("motorista_id"));
        QCOMPARE(header.value("motorista_nome").toString(), QStringLiteral("Sem id"));
        QCOMPARE(m_driverPicker->title, QStringLiteral("Selecionar motorista"));
        QCOMPARE(m_driverPicker->createLabel.value_or(QString()), QStringLiteral("Novo motorista"));
    }

    void driverActions() {
        using namespace test_entrada_saida_carga_detail;
        openDraft();
        server().onJson("GET", "/api/pesagem/motoristas", 200, R"({"items":[{"id":9,"nome":"Zeca"}]})");
        m_chooseDriver = [](const QList<MotoristaItem>& l) { return l.value(0); };
        await(m_c->selecionarMotorista());
        waitHeader();
        const MotoristaItem zeca = m_offeredDrivers[0];
        // Editing the tab's driver takes the saved one and writes the header.
        MotoristaItem saved = zeca;
        saved.nome = QStringLiteral("Zeca Silva");
        m_driverDialogAnswer = saved;
        // The first action edits. The dialog hands back the saved driver, and because he is the
        // one on the tab, his new name must reach both the state and the header.
        QVERIFY(await(m_driverPicker->actions[0].run(zeca)));
        waitHeader();
        QCOMPARE(s().motoristaNome.value_or(QString()), QStringLiteral("Zeca Silva"));
        QCOMPARE(bodyOf(to("PATCH", kRascunho).last()).value("motorista_nome").toString(),
                 QStringLiteral("Zeca Silva"));
        // Deleting: false keeps the driver, true clears it.
        server().onJson("DELETE", "/api/pesagem/motoristas/9", 204, "");
        // The second action deletes. An answer of 204 without a body counts as not deleted, so the
        // driver stays and the tab shows its own sentence.
        m_answers = {true};
        QVERIFY(!await(m_driverPicker->actions[1].run(zeca)));
        QCOMPARE(m_messages.last(), QStringLiteral("Não foi possível excluir o motorista."));
        QVERIFY(s().temMotorista());
        QCOMPARE(m_questions.last(),
                 QStringLiteral("Excluir motorista|Excluir o motorista Zeca?\nEle deixa de "
                                "aparecer na lista (exclusão lógica).|Excluir|Cancelar"));
        // Setting the same route again replaces its answer. Now the refusal has a message, and the
        // server's words are shown instead of the general sentence.
        server().onJson("DELETE", "/api/pesagem/motoristas/9", 400, R"({"message":"Motorista em uso."})");
        m_answers = {true};
        QVERIFY(!await(m_driverPicker->actions[1].run(zeca)));
        QCOMPARE(m_messages.last(), QStringLiteral("Motorista em uso."));
        server().onJson("DELETE", "/api/pesagem/motoristas/9", 200, "{}");
        m_answers = {true};
        // With a 200 the action returns true, and the tab lets go of the driver because he was the
        // chosen one.
        QVERIFY(await(m_driverPicker->actions[1].run(zeca)));
        QVERIFY(!s().temMotorista());
        QVERIFY(!s().motoristaId);
        waitHeader();
    }

    void truckPickerWithAndWithoutTheRight() {
        using namespace test_entrada_saida_carga_detail;
        server().onJson("GET", "/api/balanceiro/caminhoes", 200,
                        R"({"items":[{"id":"5","placa":"abc1d23","marca":"","modelo":"Atego"},{"id":6}]})");
        // Takes the second truck, the one that has an id but no plate.
        m_chooseJson = [](const QList<JsonObject>& l) { return l.value(1); };
        serveDraftWrites();
        await(m_c->selecionarCaminhao());
        waitHeader();
        QCOMPARE(m_jsonPicker->title, QStringLiteral("Selecionar caminhão"));
        QCOMPARE(m_jsonPicker->createLabel.value_or(QString()), QStringLiteral("Novo cadastro"));
        QCOMPARE(m_jsonPicker->actions.size(), 2);
        // The brand is an empty string, which ends the search for a description, so the model
        // Atego does not appear.
        QCOMPARE(m_jsonPicker->label(m_offeredJson[0]), QStringLiteral("abc1d23 · Empresa"));
        // A truck without a plate: nothing chosen on the chip.
        QCOMPARE(s().caminhaoId.value_or(0), qint64(6));
        QVERIFY(!s().temCaminhao());
        // The right is checked again when an action runs.
        m_right = false;
        // The picker was opened while the right was still there, so its actions exist. Running one
        // must ask again, show the refusal and return false.
        QVERIFY(!await(m_jsonPicker->actions[1].run(m_offeredJson[0])));
        QCOMPARE(m_messages.last(), QStringLiteral("Sem permissão para gerenciar caminhões."));
        QVERIFY(!await(m_jsonPicker->create()));
        // Opening the picker again replaces m_jsonPicker; without the right the new one has
        // neither a create button nor actions, but the list is still offered.
        await(m_c->selecionarCaminhao());
        QVERIFY(!m_jsonPicker->createLabel);
        QVERIFY(m_jsonPicker->actions.isEmpty());
    }

    void truckDeletion() {
        using namespace test_entrada_saida_carga_detail;
        serveDraftWrites();
        // The truck to be deleted is first put on the tab, so that the test can see whether
        // deletion also clears it there.
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":5,"placa":"ABC1D23"})"));
        waitHeader();
        server().onJson("GET", "/api/balanceiro/caminhoes", 200,
                        R"({"items":[{"id":"5","placa":"ABC1D23"}]})");
        await(m_c->selecionarCaminhao());
        const JsonObject truck = m_offeredJson[0];
        server().onJson("DELETE", "/api/balanceiro/caminhoes/5", 204, "");
        m_answers = {true};
        QVERIFY(!await(m_jsonPicker->actions[1].run(truck)));
        QCOMPARE(m_messages.last(), QStringLiteral("Não foi possível excluir o caminhão."));
        QVERIFY(s().temCaminhao());
        server().onJson("DELETE", "/api/balanceiro/caminhoes/5", 200, "{}");
        m_answers = {true};
        QVERIFY(await(m_jsonPicker->actions[1].run(truck)));
        QVERIFY(!s().temCaminhao());
        QVERIFY(!s().caminhaoId);
        // An id that does not read deletes nothing.
        QVERIFY(!await(m_jsonPicker->actions[1].run(JsonObject::parse(R"({"id":"x"})"))));
        // The two requests are the refused 204 attempt and the successful one; the unreadable id
        // added none.
        QCOMPARE(to("DELETE", "/api/balanceiro/caminhoes").size(), 2);
        waitHeader();
    }

    void truckLabels_data() {
        QTest::addColumn<QByteArray>("truck");
        QTest::addColumn<QString>("label");
        // The brand is tried before the model, so FH is not shown. A truck without an owner type
        // belongs to the company.
        QTest::newRow("company, brand")
            << QByteArray(R"({"placa":"ABC1D23","marca":" Volvo ","modelo":"FH"})")
            << "ABC1D23 · Empresa · Volvo";
        // A client's truck shows the client's name in place of "Empresa", and the description
        // serves when brand and model are absent. Without a name the next row falls back to
        // "Cliente".
        QTest::newRow("client owner named")
            << QByteArray(
                   R"({"placa":"A","proprietario_tipo":"cliente","cliente_nome":" Joao ","descricao":"Bau"})")
            << "A · Joao · Bau";
        QTest::newRow("client owner blank")
            << QByteArray(R"({"placa":"A","proprietario_tipo":"CLIENTE"})") << "A · Cliente";
        // An empty string counts as found and yields no text, whereas null, in the next row, lets
        // the search go on to the model.
        QTest::newRow("an empty brand stops the search")
            << QByteArray(R"({"placa":"A","marca":"","modelo":"FH"})") << "A · Empresa";
        QTest::newRow("null brand is skipped")
            << QByteArray(R"({"placa":"A","marca":null,"modelo":"FH"})") << "A · Empresa · FH";
    }
    void truckLabels() {
        QFETCH(QByteArray, truck);
        QFETCH(QString, label);
        QCOMPARE(EntradaSaidaCargaTabController::rotuloCaminhaoLista(JsonObject::parse(truck)), label);
    }

    // A list the server could not give is a failure with its sentence, never an empty list: the
    // picker chooses nothing from it, and its reload lists the items once the server is back.
    // An empty answer is an empty list.
    void pickersTellAFailedRead_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("oQue");
        QTest::addColumn<int>("itens");  // listed once the server is back
        QTest::newRow("motoristas") << "motoristas"
                                    << "os motoristas" << 1;
        QTest::newRow("caminhões") << "caminhoes"
                                   << "os caminhões" << 1;
        // Three, because the register holds three names including the placeholder, which is moved
        // and not added.
        QTest::newRow("clientes") << "clientes"
                                  << "os clientes" << 3;
    }
    void pickersTellAFailedRead() {
        QFETCH(QString, lista);
        QFETCH(QString, oQue);
        QFETCH(int, itens);
        serveDraftWrites();
        // Switches the three sources together. Clients come from a service and not from the
        // server, hence the separate flag.
        auto serve = [this](int status, const char* motoristas, const char* caminhoes) {
            m_clientsFail = status != 200;
            server().onJson("GET", "/api/pesagem/motoristas", status, motoristas);
            server().onJson("GET", "/api/balanceiro/caminhoes", status, caminhoes);
        };
        // The first item listed, as a click on it would choose.
        m_chooseDriver = [](const QList<MotoristaItem>& l) {
            return l.isEmpty() ? std::nullopt : std::optional<MotoristaItem>(l[0]);
        };
        m_chooseJson = [](const QList<JsonObject>& l) {
            return l.isEmpty() ? std::nullopt : std::optional<JsonObject>(l[0]);
        };
        // The choosers are ready to pick something, so if nothing ends up on the tab it is because
        // the failed list was not used.
        m_chooseText = QStringLiteral("Metais Sul");
        auto escolher = [&] {
            if (lista == QLatin1String("motoristas")) await(m_c->selecionarMotorista());
            if (lista == QLatin1String("caminhoes")) await(m_c->selecionarCaminhao());
            if (lista == QLatin1String("clientes")) await(m_c->selecionarCliente());
        };
        // How many items the picker's reload lists; -1 for a failure.
        auto recarregar = [&]() -> int {
            // A reload is called on the picker kept from the last opening, and the result is
            // tested before its list is read, so a failure gives -1 and an empty list 0.
            if (lista == QLatin1String("motoristas")) {
                const auto r = await(m_driverPicker->reload());
                return r ? int(r->size()) : -1;
            }
            if (lista == QLatin1String("caminhoes")) {
                const auto r = await(m_jsonPicker->reload());
                return r ? int(r->size()) : -1;
            }
            const auto r = await(m_textPicker->reload());
            return r ? int(r->size()) : -1;
        };

        serve(500, "{}", "{}");
        escolher();
        // The sentence names what could not be read, built from the row's wording, so the user can
        // tell which list it was.
        QCOMPARE(m_offerFailure, loadFailedMessage(oQue));
        QVERIFY(!s().temMotorista());
        QVERIFY(!s().caminhaoId);
        QVERIFY(!s().temCliente());
        QCOMPARE(recarregar(), -1);

        // The server is back: "Tentar novamente" lists the items.
        serve(200, R"({"items":[{"id":9,"nome":"Zeca"}]})", R"({"items":[{"id":5,"placa":"ABC1D23"}]})");
        // The same picker is used without opening it again: its reload must ask the source anew
        // and not repeat the earlier failure.
        QCOMPARE(recarregar(), itens);

        // The server answers an empty register: an empty list, not a failure.
        if (lista == QLatin1String("clientes")) return;
        // The client row has ended by now, since its fake register yields either three names or a
        // failure and has no empty form.
        serve(200, R"({"items":[]})", R"({"items":[]})");
        escolher();
        QVERIFY(m_offerFailure.isEmpty());
        QVERIFY(lista == QLatin1String("motoristas") ? m_offeredDrivers.isEmpty() : m_offeredJson.isEmpty());
        QCOMPARE(recarregar(), 0);
    }

    void clientPicker() {
        using namespace test_entrada_saida_carga_detail;
        serveDraftWrites();
        m_chooseText = QStringLiteral("Ana");
        await(m_c->selecionarCliente());
        waitHeader();
        // The register gives Metais Sul, the placeholder and Ana; the placeholder is brought to
        // the front and the others keep their order.
        QCOMPARE(m_offeredTexts, (QList<QString>{"Usuário não identificado", "Metais Sul", "Ana"}));
        QCOMPARE(m_textPicker->title, QStringLiteral("Selecionar cliente"));
        QVERIFY(!m_textPicker->createLabel);
        QCOMPARE(s().clienteNome, QStringLiteral("Ana"));
        QCOMPARE(bodyOf(to("PATCH", kRascunho).last()).value("cliente_nome").toString(),
                 QStringLiteral("Ana"));
        m_c->limparCliente();
        waitHeader();
        // isNull() holds for a key that is present with null. A missing key would read as
        // undefined and fail here, so this also proves the key is sent and the server can erase
        // the old client.
        QVERIFY(bodyOf(to("PATCH", kRascunho).last()).value("cliente_nome").isNull());
    }

    // --- Registration pieces ---------------------------------------------------------------------

    void reviewLine_data() {
        QTest::addColumn<bool>("pesado");
        QTest::addColumn<double>("peso");       // < 0: none
        QTest::addColumn<qint64>("embalagem");  // 0: none
        QTest::addColumn<double>("qtd");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasPackaging");
        // Weights use a point for thousands and a comma with two decimals: 1234.5 gives
        // "1.234,50". The quantity is rounded to a whole number, so 2.6 gives 3.
        QTest::newRow("weighed with packaging rounded") << true << 1234.5 << qint64(10) << 2.6 << "Bag"
                                                        << "• Cobre — 1.234,50 kg · 3 Bag" << true;
        QTest::newRow("weighed without weight") << true << -1.0 << qint64(0) << 0.0 << ""
                                                << "• Cobre — sem peso" << false;
        // A weight of 12 is present but the line is not marked as weighed, so the text says "sem
        // peso".
        QTest::newRow("not weighed") << false << 12.0 << qint64(0) << 0.0 << ""
                                     << "• Cobre — sem peso" << false;
        // The packaging is chosen, but a quantity of 0 means none was used: no text for it, and
        // linhaTemEmbalagem is false.
        QTest::newRow("packaging quantity 0") << true << 5.0 << qint64(10) << 0.0 << "Bag"
                                              << "• Cobre — 5,00 kg" << false;
        // Without a name the quantity stands alone after the dot, and the line still counts as
        // having packaging.
        QTest::newRow("packaging without name") << false << -1.0 << qint64(10) << 1.0 << ""
                                                << "• Cobre — sem peso · 1" << true;
    }
    void reviewLine() {
        QFETCH(bool, pesado);
        QFETCH(double, peso);
        QFETCH(qint64, embalagem);
        QFETCH(double, qtd);
        QFETCH(QString, nome);
        QFETCH(QString, text);
        QFETCH(bool, hasPackaging);
        ItemCargaRascunho item;
        item.rotuloLinha = QStringLiteral("Cobre");
        item.pesado = pesado;
        // The data row's marker values are turned into absent optionals here, so the code under
        // test never sees -1 or a packaging id of 0.
        if (peso >= 0) item.pesoEmKg = peso;
        if (embalagem > 0) item.embalagemItemId = embalagem;
        item.embalagemQtd = qtd;
        if (!nome.isEmpty()) item.embalagemNome = nome;
        QCOMPARE(EntradaSaidaCargaTabController::linhaMaterialRevisao(item), text);
        QCOMPARE(EntradaSaidaCargaTabController::linhaTemEmbalagem(item), hasPackaging);
    }

    void photoRemoval() {
        using namespace test_entrada_saida_carga_detail;
        openDraft();
        // This is the list the server gives after a removal. It holds photo 2 alone, so a size of
        // 1 shows that the tab read the list again.
        server().onJson("GET", kRascunho + "/77/imagens-operacao", 200,
                        R"({"items":[{"id":2,"content_url":""}]})");
        server().onJson("DELETE", kRascunho + "/77/imagens-operacao/1", 200, "{}");
        server().onJson("DELETE", kRascunho + "/77/imagens-operacao/2", 500, "{}");
        await(m_c->removerFotoOperacao(1));
        QCOMPARE(s().fotosOperacao.size(), 1);
        QVERIFY(m_messages.isEmpty());
        await(m_c->removerFotoOperacao(2));
        // A refused removal shows the tab's own sentence, since the answer has no message in it.
        QCOMPARE(m_messages, QStringList{QStringLiteral("Não foi possível remover a foto.")});
        await(m_c->atualizarFotosRevisao());
        // Exactly one redraw is counted after two removals and one refresh, so the removals do not
        // announce a change of the review.
        QCOMPARE(m_reviewRedraws, 1);
        // An absent setting means that the term is not required.
        QVERIFY(!EntradaSaidaCargaTabController::exigirTermoDe(std::nullopt));
        QVERIFY(EntradaSaidaCargaTabController::exigirTermoDe(true));
    }

    void resetAfterRegistrationKeepsTheDirection() {
        openDraft();
        m_c->aplicarCaminhaoSelecionado(JsonObject::parse(R"({"id":3,"placa":"XYZ9A88"})"));
        // ENTRADA is chosen because the tab starts at SAIDA; keeping the starting value would
        // prove nothing.
        m_c->selecionarSentido({QStringLiteral("ENTRADA")});
        waitHeader();
        m_c->setMaterialTexto(QStringLiteral("co"));
        // Group, truck and typed material go, while the direction passed in stays. A cancelled
        // draft, by contrast, puts the direction back to SAIDA.
        m_c->resetAposRegistro(QStringLiteral("ENTRADA"));
        QCOMPARE(s().sentido, QStringLiteral("ENTRADA"));
        QVERIFY(!s().grupoId);
        QVERIFY(!s().temCaminhao());
        QVERIFY(s().materialTexto.isEmpty());
        QVERIFY(!s().sugestoesAbertas);
    }

    void truthyTest_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("truthy");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("1") << QVariant(qlonglong(1)) << true;
        QTest::newRow("1.0") << QVariant(1.0) << true;
        // Of the numbers, 1 is true and 2 is not, so this is no test for "other than zero".
        QTest::newRow("2") << QVariant(qlonglong(2)) << false;
        // Text is trimmed and its case ignored. "sim" and "t" are accepted, but the English "yes"
        // is not.
        QTest::newRow("text sim") << QVariant(QStringLiteral(" SIM ")) << true;
        QTest::newRow("text t") << QVariant(QStringLiteral("t")) << true;
        QTest::newRow("text yes") << QVariant(QStringLiteral("yes")) << false;
        QTest::newRow("none") << QVariant() << false;
    }
    void truthyTest() {
        QFETCH(QVariant, value);
        QFETCH(bool, truthy);
        QCOMPARE(EntradaSaidaCargaTabController::ehVerdadeiro(value), truthy);
    }

    // --- Material filter ----------------------------------------------------------------------------

    void materialFilter() {
        using namespace test_entrada_saida_carga_detail;
        // Fifty matches are more than the filter gives back, which makes its limit of 40 visible.
        for (int i = 0; i < 50; ++i)
            m_materials.append(material(QString::number(i), QStringLiteral("C%1").arg(i),
                                        QStringLiteral("Cobre %1").arg(i)));
        // Put at the front so that, if inactive materials were let through, it would be the first
        // match instead of "Cobre 0".
        m_materials.insert(0, material("x", "INA", "Cobre inativo", "Inativo"));
        server().onJson("GET", "/api/supplies/categories", 200, "[]");
        server().onJson("GET", "/api/supplies/items", 200, "[]");
        // The materials reach the tab's state in this call, so the list has to be filled before
        // it.
        await(m_c->carregar());
        // Blanks alone are no search: the result is empty, not the whole list, and the suggestions
        // stay closed.
        m_c->setMaterialTexto(QStringLiteral("   "));
        QVERIFY(m_c->materiaisFiltrados().isEmpty());
        QVERIFY(!s().sugestoesAbertas);
        m_c->setMaterialTexto(QStringLiteral(" COBRE "));
        const QList<MaterialItem> found = m_c->materiaisFiltrados();
        QCOMPARE(found.size(), 40);
        QCOMPARE(found[0].name, QStringLiteral("Cobre 0"));
        // A search with results highlights the first one.
        QCOMPARE(s().sugestaoDestacada, 0);
        // Matches the code C49 without regard to case. No name contains "c49", so the single hit
        // shows that codes are searched as well as names.
        m_c->setMaterialTexto(QStringLiteral("c49"));
        QCOMPARE(m_c->materiaisFiltrados().size(), 1);
        m_c->setMaterialTexto(QStringLiteral("nada"));
        // With no match the suggestions stay open, but -1 marks that none is highlighted.
        QVERIFY(s().sugestoesAbertas);
        QCOMPARE(s().sugestaoDestacada, -1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output has to be included below,
// after the class; without it the meta-object code would be missing at link time.
VK_TEST_CLASS(EntradaSaidaCargaTabControllerTest)
#include "test_entrada_saida_carga_tab_controller.moc"
