/*
 * Exercises the withdrawal history and its edit form at two levels. Static functions of
 * HistoricoRetiradasController are called on states built from JSON text, with no server, while
 * whole controllers run against the fake supplies server that Harness fills, with a fixed clock
 * and callbacks in place of the dialogs. Such a test usually loads the list, acts on a row by its
 * position, then checks the state, the signals and the requests the server recorded. Positions
 * rest on the newest-first order, which gives ids 2, 1, 3 for the default period. Rights live in
 * PermissionService, outside the harness, which clears them at its end.
 */
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "presentation/features/supplies/controller/historico_retiradas_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_supplies_server.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::FakeSuppliesServer;
using vk::test::RecordedRequest;

namespace historico_test_detail {

// Wednesday, 12 March 2025, 15:00.
const QDateTime kNow(QDate(2025, 3, 12), QTime(15, 0));

// A null origem or data leaves the key out altogether, which is not the same input as an empty
// text. The quantity is a Json value so that a test can send 2, 2.5 or the text "1,5".
Json retirada(qint64 id, qint64 item, const char* origem, const char* data, const Json& quantidade = 1) {
    Json m = FakeSuppliesServer::movimento(item, "SAIDA", quantidade);
    m["id"] = id;
    if (origem) m["origem"] = origem;
    if (data) m["data_movimentacao"] = data;
    return m;
}

// Builds a state with no server and no controller. The category map is rebuilt last, from the
// items and categories just added, because derivedLabels reads category names from the state
// without calling recompute. Tests that need the filtered list call recompute themselves.
HistoricoRetiradasState stateWith(const char* movimentos, const char* itens = "[]",
                                  const char* categorias = "[]") {
    HistoricoRetiradasState s;
    for (const Json& j : parseJson(QByteArray(movimentos))) s.retiradas.append(JsonObject(j));
    for (const Json& j : parseJson(QByteArray(itens))) s.itens.append(JsonObject(j));
    for (const Json& j : parseJson(QByteArray(categorias))) s.categorias.append(JsonObject(j));
    HistoricoRetiradasController::rebuildCategoriaPorItem(s);
    return s;
}

// Reduces a list to its ids in order, so one comparison checks both which rows are present and how
// they are sorted.
QStringList ids(const QList<JsonObject>& list) {
    QStringList out;
    for (const JsonObject& m : list) out << m.text("id");
    return out;
}

// Member order matters here: srv and supplies are built from fx, so fx must stand before them and
// is destroyed after them. services keeps a pointer to supplies, so a test declares its Harness
// before the controller that uses it.
struct Harness {
    explicit Harness(const QStringList& rights = {QStringLiteral("suprimentos.gerenciar")}) : clock(kNow) {
        fx.signIn();
        // Rights are set after the sign-in, from the list the test hands over. The default list
        // allows editing and deleting; withoutTheRightNoEditOrDelete passes another one.
        PermissionService::setFromLogin(false, rights, true, QStringLiteral("operador"));
        srv.categorias = parseJson(R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Limpeza"}])");
        // Item 9 is the one without stock control. The edit form therefore offers two items out of
        // three, which the edit tests count.
        srv.itens = Json::array({FakeSuppliesServer::item(7, "Luva", 1, "par"),
                                 FakeSuppliesServer::item(8, "Sabão", 2, "l"),
                                 FakeSuppliesServer::item(9, "Vassoura", 2, "un", false)});
        srv.funcionarios = parseJson(R"([{"codigo":31,"nome":"João"},{"codigo":33,"nome":"Maria"}])");
        // Only item 7 has a variation. Moving to item 8 has to clear it, and moving to item 7 has
        // to read it.
        srv.variacoes[7] = parseJson(R"([{"id":70,"descricao":"M"}])");
        Json a = retirada(1, 7, "EPI_FUNCIONARIO", "2025-03-11T09:00:00", 2);
        a["funcionario_nome"] = "João";
        a["codigo_funcionario"] = 31;
        a["matricula_ponto"] = "0042";
        a["item_nome"] = "Luva";
        a["variacao_id"] = 70;
        Json b = retirada(2, 8, "CONSUMO", "2025-03-12T08:00:00", 2.5);
        b["usuario_login"] = "ana";
        b["item_nome"] = "Sabão";
        Json c = retirada(3, 8, "AJUSTE", "2025-03-01T10:00:00", "1,5");
        // The spaces around the login are deliberate: the list of recipients must show "bia"
        // without them.
        c["usuario_login"] = " bia ";
        // Both of these must stay out of the default list: the first is dated before 10 February,
        // the second lies inside the period but is an ENTRADA.
        Json old = retirada(4, 8, "CONSUMO", "2025-02-01T10:00:00");
        Json entrada = FakeSuppliesServer::movimento(7, "ENTRADA", 10);
        entrada["data_movimentacao"] = "2025-03-10T10:00:00";
        // Sent in the order 1, 2, 3, so a list that comes out as 2, 1, 3 was sorted by the
        // controller and not by the server.
        srv.movimentos = Json::array({a, b, c, old, entrada});
        services.supplies = &supplies;
        services.currentUser = [] {
            UserAccount user;
            // This login ends up as usuario_login in the saved body, whoever was recorded on the
            // withdrawal before.
            user.usuarioLogin = QStringLiteral("gerente");
            user.privilegio = QStringLiteral("operador");
            return std::optional<UserAccount>(user);
        };
    }
    // The rights are static state and would otherwise carry over into the next test.
    ~Harness() { PermissionService::clear(); }
    test::FakeClock clock;
    test::DataSourceFixture fx;
    FakeSuppliesServer srv{fx.server};
    SuppliesController supplies{*fx.dataSource};
    HistoricoRetiradasController::Services services;
};

}  // namespace historico_test_detail

class HistoricoRetiradasControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Both bounds belong to the period, and the end counts as a whole day. When bounds are set, a
    // movement whose date is missing or cannot be read is left out rather than let through.
    void periodBounds_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("listed");
        QTest::newRow("last millisecond of the end") << "2025-03-12T23:59:59.999" << true;
        QTest::newRow("after the end") << "2025-03-13T00:00:00" << false;
        QTest::newRow("first instant of the start") << "2025-03-01T00:00:00" << true;
        QTest::newRow("a millisecond before the start") << "2025-02-28T23:59:59.999" << false;
        QTest::newRow("undated") << "" << false;
        QTest::newRow("unreadable") << "ontem" << false;
    }
    void periodBounds() {
        QFETCH(QString, date);
        QFETCH(bool, listed);
        Json m = FakeSuppliesServer::movimento(7, "SAIDA", 1);
        if (!date.isEmpty()) m["data_movimentacao"] = date.toStdString();
        const std::optional<QDateTime> inicio = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        // The end is given as midnight at the start of 12 March, yet 23:59:59.999 on that day must
        // still be listed. noPeriodo therefore has to extend the end over the day; a plain
        // comparison with this value would lose nearly all of it.
        const std::optional<QDateTime> fim = QDateTime(QDate(2025, 3, 12), QTime(0, 0));
        QCOMPARE(HistoricoRetiradasController::noPeriodo(JsonObject(m), inicio, fim), listed);
    }

    void onlyExactSaidaIsListed_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("listed");
        QTest::newRow("SAIDA") << "SAIDA" << true;
        QTest::newRow("saida") << "saida" << false;
        QTest::newRow("ENTRADA") << "ENTRADA" << false;
    }
    void onlyExactSaidaIsListed() {
        QFETCH(QString, tipo);
        QFETCH(bool, listed);
        const Json m = FakeSuppliesServer::movimento(7, tipo.toUtf8().constData(), 1);
        // Without bounds the date plays no part, so the type alone decides the answer.
        QCOMPARE(HistoricoRetiradasController::noPeriodo(JsonObject(m), std::nullopt, std::nullopt), listed);
    }

    void loadsTheLast30DaysNewestFirst() {
        namespace d = historico_test_detail;
        d::Harness h;
        HistoricoRetiradasController c(h.services);
        // Loading is already true before load is called, so a view shows progress from the start
        // instead of an empty history.
        QVERIFY(c.state().loading);
        // Thirty days back from 12 March: 12 days lead to 28 February, and 18 more to 10 February.
        QCOMPARE(c.periodoRetiradasLabel(), QStringLiteral("10/02/2025 até 12/03/2025"));
        test::await(c.load());
        QVERIFY(!c.state().loading);
        QCOMPARE(d::ids(c.state().retiradas), (QStringList{"2", "1", "3"}));
        // The adjustment, id 3, belongs to neither count. The two counts add up to 2 while three
        // rows are listed.
        QCOMPARE(c.state().countEpi, 1);
        QCOMPARE(c.state().countConsumo, 1);
        QCOMPARE(c.state().filtradas.size(), 3);
        // An employee's name stands before the login where there is one, logins are trimmed, and
        // the capital J sorts before the small letters.
        QCOMPARE(c.state().destinatarios, (QStringList{"João", "ana", "bia"}));
    }

    // All presets end today, 12 March. The week is the last seven days, 6 to 12 March, and not a
    // calendar week; that is why id 1 of 11 March is in it and id 3 of 1 March is not. The month
    // starts on its first day and so takes id 3 as well.
    void presets_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("hoje") << "hoje"
                              << "12/03/2025 até 12/03/2025" << QStringList{"2"};
        QTest::newRow("semana: Thursday to Wednesday")
            << "semana"
            << "06/03/2025 até 12/03/2025" << QStringList{"2", "1"};
        QTest::newRow("mes: from the 1st") << "mes"
                                           << "01/03/2025 até 12/03/2025" << QStringList{"2", "1", "3"};
    }
    void presets() {
        namespace d = historico_test_detail;
        QFETCH(QString, preset);
        QFETCH(QString, label);
        QFETCH(QStringList, listed);
        d::Harness h;
        HistoricoRetiradasController c(h.services);
        if (preset == QLatin1String("hoje")) test::await(c.hoje());
        if (preset == QLatin1String("semana")) test::await(c.semana());
        if (preset == QLatin1String("mes")) test::await(c.mes());
        QCOMPARE(c.periodoRetiradasLabel(), label);
        QCOMPARE(d::ids(c.state().retiradas), listed);
    }

    void aStartAfterTheEndListsNothing() {
        namespace d = historico_test_detail;
        d::Harness h;
        HistoricoRetiradasController c(h.services);
        // The range is reversed on purpose. It must be neither swapped nor refused: the load runs,
        // finds nothing, and the label shows the two dates as they were picked.
        c.setPeriodoInicio(QDate(2025, 3, 12));
        c.setPeriodoFim(QDate(2025, 3, 1));
        // Picked dates take effect at the next load.
        QVERIFY(c.state().retiradas.isEmpty());
        test::await(c.load());
        QVERIFY(c.state().retiradas.isEmpty());
        QCOMPARE(c.periodoRetiradasLabel(), QStringLiteral("12/03/2025 até 01/03/2025"));
    }

    void filtering_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<qint64>("categoria");  // 0: every category
        QTest::addColumn<QString>("destinatario");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("epi");
        QTest::addColumn<int>("consumo");
        // Three rows count as consumption: ids 2 and 5, which have no origin, and id 4, whose
        // origin is plain "EPI". The adjustment, id 3, is in neither count.
        QTest::newRow("nothing") << "" << qint64(0) << "" << QStringList{"1", "2", "3", "4", "5"} << 1 << 3;
        // The search is trimmed and ignores case. Id 1 matches through its type label, id 5
        // through "Capacete EPI". Id 4 does not match although its raw origin is "EPI", because
        // the search sees the label, and that label is "Consumo".
        QTest::newRow("epi through the type label and the item name")
            << "  EPI " << qint64(0) << "" << QStringList{"1", "5"} << 1 << 1;
        QTest::newRow("no accent folding") << "usuario" << qint64(0) << "" << QStringList{} << 0 << 0;
        QTest::newRow("accented text") << "usuário" << qint64(0) << "" << QStringList{"2"} << 0 << 1;
        // Only id 3, whose quantity came as the text "2,5", is found. Id 2 holds the number 2.5
        // and is not, although a card would print it with a comma.
        QTest::newRow("quantity as received") << "2,5" << qint64(0) << "" << QStringList{"3"} << 0 << 0;
        QTest::newRow("badge") << "0042" << qint64(0) << "" << QStringList{"1"} << 1 << 0;
        QTest::newRow("category name") << "limpeza" << qint64(0) << "" << QStringList{"2", "3"} << 0 << 1;
        QTest::newRow("category through the item")
            << "" << qint64(2) << "" << QStringList{"2", "3"} << 0 << 1;
        // Ids 4 and 5 point to an item that is not in the list, so they have no category and drop
        // out as soon as a category is chosen.
        QTest::newRow("missing item with a category") << "" << qint64(1) << "" << QStringList{"1"} << 1 << 0;
        QTest::newRow("exact recipient") << "" << qint64(0) << "ana" << QStringList{"2"} << 0 << 1;
        QTest::newRow("blank recipient is everyone")
            << "" << qint64(0) << "  " << QStringList{"1", "2", "3", "4", "5"} << 1 << 3;
        // The filters narrow each other: a row has to pass both the recipient and the search.
        QTest::newRow("recipient and search") << "luva" << qint64(0) << "João" << QStringList{"1"} << 1 << 0;
    }
    void filtering() {
        namespace d = historico_test_detail;
        QFETCH(QString, busca);
        QFETCH(qint64, categoria);
        QFETCH(QString, destinatario);
        QFETCH(QStringList, listed);
        QFETCH(int, epi);
        QFETCH(int, consumo);
        // Id 4 has a name made only of spaces, so its recipient falls back to the login "caio". Id
        // 5 has an item id that is no number and nobody to name, so it adds no recipient and no
        // blank entry to the choices.
        HistoricoRetiradasState s = d::stateWith(
            R"([{"id":1,"item_id":7,"origem":"EPI_FUNCIONARIO","funcionario_nome":"João","matricula_ponto":"0042","item_nome":"Luva","quantidade":2},
                {"id":2,"item_id":8,"usuario_login":"ana","observacao":"usuário novo","quantidade":2.5},
                {"id":3,"item_id":8,"origem":"AJUSTE","usuario_login":"bia","quantidade":"2,5"},
                {"id":4,"item_id":99,"origem":"EPI","funcionario_nome":"  ","usuario_login":"caio"},
                {"id":5,"item_id":"x","item_nome":"Capacete EPI"}])",
            R"([{"id":7,"nome":"Luva","categoria_id":1},{"id":8,"nome":"Sabão","categoria_id":2}])",
            R"([{"id":1,"nome":"EPIs"},{"id":2,"nome":"Limpeza"}])");
        s.busca = busca;
        if (categoria) s.categoriaFiltroId = categoria;
        // Two spaces are not an empty text, so that row does set the filter, and recompute has to
        // treat it as no filter. An empty text leaves the optional unset.
        if (!destinatario.isEmpty()) s.destinatarioFiltro = destinatario;
        HistoricoRetiradasController::recompute(s);
        QCOMPARE(d::ids(s.filtradas), listed);
        QCOMPARE(s.countEpi, epi);
        QCOMPARE(s.countConsumo, consumo);
        // The choices come from the period alone, sorted, without blanks or repeats.
        QCOMPARE(s.destinatarios, (QStringList{"João", "ana", "bia", "caio"}));
    }

    // Case is folded for accented letters as well, so "joão" finds "JOÃO", but the accent itself
    // is kept, so "calcado" finds nothing. "ç" alone matches "Calçado" in id 1 and "Reposição" in
    // id 2.
    void accentedSearchOverReadTexts_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("upper-case cedilla and tilde") << "CALÇADO DE SEGURANÇA" << QStringList{"1"};
        QTest::newRow("lower-case tilde in the note") << "reposição" << QStringList{"2"};
        QTest::newRow("accented category name") << "proteção" << QStringList{"1"};
        QTest::newRow("accented recipient") << "joão" << QStringList{"1"};
        QTest::newRow("no accent folding") << "calcado" << QStringList{};
        QTest::newRow("cedilla alone") << "ç" << QStringList{"1", "2"};
    }
    // The search reads texts worked out when the list came, lower-cased accents included.
    void accentedSearchOverReadTexts() {
        namespace d = historico_test_detail;
        QFETCH(QString, busca);
        QFETCH(QStringList, listed);
        HistoricoRetiradasState s = d::stateWith(
            R"([{"id":1,"item_id":7,"origem":"EPI_FUNCIONARIO","funcionario_nome":"JOÃO","item_nome":"Calçado de Segurança"},
                {"id":2,"item_id":8,"usuario_login":"ana","observacao":"Reposição do estoque"}])",
            R"([{"id":7,"categoria_id":1},{"id":8,"categoria_id":2}])",
            R"([{"id":1,"nome":"Proteção Individual"},{"id":2,"nome":"Limpeza"}])");
        // The first call, with an empty search, lets the texts be worked out before the search is
        // set. The second call then has to find its matches in them, as happens when a user types
        // after the list has loaded.
        HistoricoRetiradasController::recompute(s);
        s.busca = busca;
        HistoricoRetiradasController::recompute(s);
        QCOMPARE(d::ids(s.filtradas), listed);
        // The direct filter must agree with what recompute stored, both in rows and in order.
        QCOMPARE(d::ids(HistoricoRetiradasController::retiradasFiltradas(s)), listed);
    }

    // What was worked out for one list is not searched once the list or its names change.
    void newWithdrawalsOrNamesAreSearchedAgain() {
        namespace d = historico_test_detail;
        HistoricoRetiradasState s =
            d::stateWith(R"([{"id":1,"item_id":7,"item_nome":"Luva"}])", R"([{"id":7,"categoria_id":1}])",
                         R"([{"id":1,"nome":"EPIs"}])");
        // The search matches nothing at first because the category of item 7 is named "EPIs". It
        // stays the same through all the steps below, so any change in the result comes from the
        // data.
        s.busca = QStringLiteral("limpeza");
        HistoricoRetiradasController::recompute(s);
        QVERIFY(s.filtradas.isEmpty());
        s.categorias = {JsonObject::parse(R"({"id":1,"nome":"Limpeza"})")};
        // Needed after a change of categories: the names are looked up through the map by item,
        // which the new list alone does not update.
        HistoricoRetiradasController::rebuildCategoriaPorItem(s);
        HistoricoRetiradasController::recompute(s);
        QCOMPARE(d::ids(s.filtradas), QStringList{"1"});
        // The list grows by a row that has no item name and matches through its category. The
        // recipients have to follow too.
        s.retiradas.append(JsonObject::parse(R"({"id":2,"item_id":7,"funcionario_nome":"Bia"})"));
        HistoricoRetiradasController::recompute(s);
        QCOMPARE(d::ids(s.filtradas), (QStringList{"1", "2"}));
        QCOMPARE(s.destinatarios, QStringList{"Bia"});
        // Replaces a row and leaves the list at two entries, so a check of the size alone would
        // not notice. Item 9 has no category here, so the new row must not inherit the match of
        // the old one.
        s.retiradas[0] = JsonObject::parse(R"({"id":3,"item_id":9})");
        HistoricoRetiradasController::recompute(s);
        QCOMPARE(d::ids(s.filtradas), QStringList{"2"});
    }

    void derivedLabels_data() {
        QTest::addColumn<QByteArray>("movement");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("highlight");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("EPI with a badge")
            << QByteArray(
                   R"({"item_id":7,"item_nome":"Luva","origem":"EPI_FUNCIONARIO","funcionario_nome":"João","cracha":"77","quantidade":2,"observacao":"troca"})")
            << "Luva"
            << "Qtd 2"
            << "EPI • João • Crachá: 77 • EPIs"
            << "shield"
            << "Entregue a: João" << QStringList{"Crachá: 77", "Obs: troca"};
        // Item 12 is unknown to the state, so the subtitle ends after the login, with no empty
        // category part. The number 2.5 is shown with a comma.
        QTest::newRow("no origin is consumption")
            << QByteArray(R"({"item_id":12,"usuario_login":"ana","quantidade":2.5})") << "Item #12"
            << "Qtd 2,5"
            << "Consumo • ana"
            << "inventory_2"
            << "Recebido por: ana" << QStringList{};
        // The subtitle trims the login, while the detail line keeps it as received: the space
        // after the colon plus the login's own makes two before "bia". The badge "9" is present
        // but is not shown for an adjustment.
        QTest::newRow("adjustment: login untrimmed, never a badge")
            << QByteArray(
                   R"({"item_id":7,"origem":"AJUSTE","usuario_login":" bia ","matricula_ponto":"9","quantidade":"2,5"})")
            << "Item #7"
            << "Qtd 2,5"
            << "Ajuste • bia • EPIs"
            << "inventory_2"
            << "" << QStringList{"Registrado por:  bia "};
        // matricula_ponto is there but empty, and this must not fall through to cracha "5": the
        // key's presence decides, not its text. The blank name, by contrast, does fall back to the
        // login "rui", and a missing quantity prints as a dash.
        QTest::newRow("empty badge key, missing quantity")
            << QByteArray(
                   R"({"item_id":7,"origem":"EPI_FUNCIONARIO","matricula_ponto":"","cracha":"5","funcionario_nome":" ","usuario_login":"rui"})")
            << "Item #7"
            << "Qtd -"
            << "EPI • rui • EPIs"
            << "shield"
            << "Entregue a: rui" << QStringList{};
    }
    void derivedLabels() {
        namespace d = historico_test_detail;
        QFETCH(QByteArray, movement);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(QString, subtitle);
        QFETCH(QString, icon);
        QFETCH(QString, highlight);
        QFETCH(QStringList, after);
        // The state has no withdrawals at all. Card and details work from the movement passed in
        // and take only the category name from the state.
        const HistoricoRetiradasState s =
            d::stateWith("[]", R"([{"id":7,"categoria_id":1}])", R"([{"id":1,"nome":"EPIs"}])");
        const JsonObject m = JsonObject::parse(movement);
        const auto card = HistoricoRetiradasController::card(s, m);
        QCOMPARE(card.titulo, title);
        QCOMPARE(card.valor, value);
        QCOMPARE(card.subtitulo, subtitle);
        QCOMPARE(card.icone, icon);
        const auto det = HistoricoRetiradasController::detalhes(s, m);
        QCOMPARE(det.destaque, highlight);
        QCOMPARE(det.depois, after);
    }

    void typeLabelsAndColours() {
        const ResolvedTheme theme = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        QCOMPARE(HistoricoRetiradasController::getTipoLabel(QStringLiteral("EPI_FUNCIONARIO")),
                 QStringLiteral("EPI"));
        QCOMPARE(HistoricoRetiradasController::getTipoLabel(QStringLiteral("AJUSTE")),
                 QStringLiteral("Ajuste"));
        // Plain "EPI" is labelled as consumption and takes the blue checked below, not the orange
        // of EPI_FUNCIONARIO. Only the full code marks a delivery to an employee.
        QCOMPARE(HistoricoRetiradasController::getTipoLabel(QStringLiteral("EPI")),
                 QStringLiteral("Consumo"));
        QCOMPARE(HistoricoRetiradasController::getTipoColor(theme, QStringLiteral("EPI")),
                 QColor(0x21, 0x96, 0xF3));
        QCOMPARE(HistoricoRetiradasController::getTipoColor(theme, QStringLiteral("EPI_FUNCIONARIO")),
                 QColor(0xFF, 0x98, 0x00));
        // Zero gives an empty text rather than "0 retiradas", and one takes the singular.
        QCOMPARE(HistoricoRetiradasController::contagemAlca(0), QString());
        QCOMPARE(HistoricoRetiradasController::contagemAlca(1), QStringLiteral("1 retirada"));
        QCOMPARE(HistoricoRetiradasController::contagemAlca(2), QStringLiteral("2 retiradas"));
        const JsonObject dated = JsonObject::parse(R"({"data_movimentacao":"2025-03-05T07:04:00"})");
        QCOMPARE(HistoricoRetiradasController::formatarData(dated), QStringLiteral("05/03/2025 07:04"));
        QCOMPARE(HistoricoRetiradasController::formatarData(JsonObject()), QStringLiteral("-"));
    }

    void overlappingLoadsApplyOnlyTheNewest() {
        namespace d = historico_test_detail;
        d::Harness h;
        int reads = 0;
        // The answers are held back so that the test decides which arrives first. The counter
        // tells them apart: the first read carries id 10, the second id 20.
        h.fx.server.on("GET", "/api/supplies/stock/movements", [&](const RecordedRequest&) {
            ++reads;
            Json list = Json::array({reads == 1 ? d::retirada(10, 7, "CONSUMO", "2025-03-12T09:00:00")
                                                : d::retirada(20, 7, "CONSUMO", "2025-03-12T09:00:00")});
            FakeResponse r = FakeResponse::json(200, QByteArray::fromStdString(list.dump()));
            r.held = true;
            return r;
        });
        HistoricoRetiradasController c(h.services);
        spawn(&c, c.load());
        spawn(&c, c.load());
        // Both requests must be waiting before one is released; otherwise the second load might
        // not have started, and nothing would overlap.
        QTRY_COMPARE(h.fx.server.heldCount(), 2);
        // The newer answer goes first. Loading has to end with it, although the older request is
        // still open.
        h.fx.server.releaseHeld(1);
        QTRY_VERIFY(!c.state().loading);
        QCOMPARE(d::ids(c.state().retiradas), QStringList{"20"});
        h.fx.server.releaseHeld(0);
        // That nothing changes cannot be polled for, so the test gives the late answer 50 ms to
        // arrive and then checks that id 20 still stands.
        QTest::qWait(50);
        QCOMPARE(d::ids(c.state().retiradas), QStringList{"20"});
        QVERIFY(!c.state().loading);
    }

    // The bodies are compared byte for byte, so the order of keys, the explicit nulls and the form
    // 2.0 are all part of the check. Changing the kind clears the employee, changing the item
    // clears the variation, and each leaves the other alone. A typed "1,5" is sent as 1.5 and the
    // note is trimmed.
    void editBody_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unchanged, quantity offered with a comma")
            << "none"
            << QByteArray(
                   R"({"item_id":7,"variacao_id":70,"tipo":"SAIDA","quantidade":2.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"gerente","observacao":""})");
        QTest::newRow("kind change clears the employee")
            << "consumo"
            << QByteArray(
                   R"({"item_id":7,"variacao_id":70,"tipo":"SAIDA","quantidade":2.0,"origem":"CONSUMO","codigo_funcionario":null,"usuario_login":"gerente","observacao":""})");
        QTest::newRow("item change clears the variation")
            << "item"
            << QByteArray(
                   R"({"item_id":8,"variacao_id":null,"tipo":"SAIDA","quantidade":2.0,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"gerente","observacao":""})");
        QTest::newRow("typed quantity and note")
            << "quantidade"
            << QByteArray(
                   R"({"item_id":7,"variacao_id":70,"tipo":"SAIDA","quantidade":1.5,"origem":"EPI_FUNCIONARIO","codigo_funcionario":31,"usuario_login":"gerente","observacao":"corrigido"})");
    }
    void editBody() {
        namespace d = historico_test_detail;
        QFETCH(QString, step);
        QFETCH(QByteArray, body);
        d::Harness h;
        test::ScopedConfirmation granted(true);
        QList<QByteArray> puts;
        // Plays the part of the edit dialog: it gets the edit controller after its lists are read,
        // makes one change and saves. Failed expectations return nullopt instead of using
        // QCOMPARE, whose plain return is not allowed in a coroutine; the missing PUT then fails
        // the test further down.
        h.services.abrirEdicao = [&](EditarRetiradaController* e) -> QCoro::Task<std::optional<bool>> {
            // Only stock-controlled items are offered.
            if (e->state().itens.size() != 2) co_return std::nullopt;
            if (e->state().quantidade != QStringLiteral("2")) co_return std::nullopt;
            if (step == QLatin1String("consumo")) e->escolherTipo(TipoRetirada::consumo);
            // Awaited because picking an item also reads its variations; saving before that ends
            // would act on an unfinished form.
            if (step == QLatin1String("item")) co_await e->escolherItem(8);
            if (step == QLatin1String("quantidade")) {
                e->setQuantidade(QStringLiteral("1,5"));
                e->setObservacao(QStringLiteral("  corrigido "));
            }
            const auto r = co_await e->salvar();
            co_return r == EditarRetiradaController::Resultado::salvo;
        };
        HistoricoRetiradasController c(h.services);
        test::await(c.load());
        QSignalSpy mensagens(&c, &HistoricoRetiradasController::mensagem);
        // Position 1 is the withdrawal with id 1, since the newest, id 2, comes first. The PUT
        // path below depends on this.
        test::await(c.editarRetirada(c.state().retiradas[1]));
        const QList<RecordedRequest> sent = h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/1");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, body);
        QCOMPARE(mensagens.first().first().toString(), QStringLiteral("Retirada atualizada"));
        // One read from the first load and one from the reload that follows the save.
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/supplies/stock/movements").size(), 2);
        QCOMPARE(granted.context->asked, 1);
    }

    void editRules() {
        namespace d = historico_test_detail;
        // Offered quantities keep the server's digits with a comma.
        const auto offered = [](const char* q) {
            return EditarRetiradaController::inicial(
                       JsonObject::parse(QByteArray("{\"id\":5,\"quantidade\":") + q + "}"))
                ->quantidade;
        };
        QCOMPARE(offered("2.5"), QStringLiteral("2,5"));
        QCOMPARE(offered("3"), QStringLiteral("3"));
        QCOMPARE(offered("3.0"), QStringLiteral("3,0"));
        // An id has to be a positive whole number. Without one there is no address to save to, so
        // inicial gives an empty optional and no form can open. The text "12.0" is refused too,
        // although its value is whole.
        for (const char* bad : {R"({"id":"12.0"})", R"({"id":0})", R"({"id":-3})", R"({})"})
            QVERIFY2(!EditarRetiradaController::inicial(JsonObject::parse(bad)), bad);
        // The flag may come as text in any case, as "TRUE" does here, but the number 1 does not
        // count as true.
        QVERIFY(EditarRetiradaController::itemOferecido(JsonObject::parse(R"({"controla_estoque":"TRUE"})")));
        QVERIFY(!EditarRetiradaController::itemOferecido(JsonObject::parse(R"({"controla_estoque":1})")));

        d::Harness h;
        // Each request for confirmation in this test is turned down, which is what makes the last
        // save below fail.
        test::ScopedConfirmation refused(false);
        EditarRetiradaController::Services es;
        es.supplies = &h.supplies;
        es.currentUser = h.services.currentUser;
        // An item that is not stock-controlled keeps its id.
        auto inicial =
            EditarRetiradaController::inicial(JsonObject::parse(R"({"id":4,"item_id":9,"quantidade":1})"));
        // Built straight from its own services, without a history controller, so the results of
        // salvar can be seen directly.
        EditarRetiradaController e(es, *inicial);
        test::await(e.carregar());
        QSignalSpy avisos(&e, &EditarRetiradaController::aviso);
        e.setQuantidade(QStringLiteral("abc"));
        // A quantity that is no number ends the save before anything is sent.
        QCOMPARE(int(test::await(e.salvar())), int(EditarRetiradaController::Resultado::nada));
        e.setQuantidade(QStringLiteral("1.5"));
        // An EPI withdrawal needs an employee, and this one has none. The point in "1.5" is
        // accepted just like a comma, so the save gets as far as this rule.
        e.escolherTipo(TipoRetirada::epi);
        QCOMPARE(int(test::await(e.salvar())), int(EditarRetiradaController::Resultado::semColaborador));
        QCOMPARE(avisos.last().first().toString(), QStringLiteral("Selecione o colaborador"));
        e.escolherTipo(TipoRetirada::ajuste);
        // A refused code is a failed save: the values stay for another try.
        QCOMPARE(int(test::await(e.salvar())), int(EditarRetiradaController::Resultado::falhou));
        QCOMPARE(avisos.last().first().toString(),
                 QStringLiteral("Não foi possível salvar. Verifique o saldo disponível."));
        // The text stays exactly as typed and is not rewritten with a comma.
        QCOMPARE(e.state().quantidade, QStringLiteral("1.5"));
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/4").isEmpty());
        // The body can be read without saving. Item 9 is still in it, although the picker does not
        // offer that item, so editing an old withdrawal does not move it to another one.
        QCOMPARE(
            e.corpo().toBytes(),
            QByteArray(
                R"({"item_id":9,"variacao_id":null,"tipo":"SAIDA","quantidade":1.5,"origem":"AJUSTE","codigo_funcionario":null,"usuario_login":"gerente","observacao":""})"));
    }

    // Dismissing the question and answering no must come to the same: no request and no message. A
    // server error differs in that one DELETE was sent and a message appears, while the list stays
    // as it was.
    void deleting_data() {
        QTest::addColumn<int>("answer");  // -1 dismissed, 0 cancelled, 1 confirmed
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("dismissed") << -1 << 200 << 0 << "" << QStringList{"2", "1", "3"};
        QTest::newRow("cancelled") << 0 << 200 << 0 << "" << QStringList{"2", "1", "3"};
        QTest::newRow("confirmed") << 1 << 200 << 1 << "Retirada excluída" << QStringList{"1", "3"};
        QTest::newRow("failed") << 1 << 500 << 1 << "Falha ao excluir retirada" << QStringList{"2", "1", "3"};
    }
    void deleting() {
        namespace d = historico_test_detail;
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(int, deletes);
        QFETCH(QString, message);
        QFETCH(QStringList, listed);
        d::Harness h;
        test::ScopedConfirmation granted(true);
        h.srv.deleteStatus = status;
        // Maps -1 to a dialog closed without an answer, 0 to no and 1 to yes, so the controller
        // meets both ways of not confirming.
        h.services.confirmarExclusao = [answer]() -> QCoro::Task<std::optional<bool>> {
            if (answer < 0) co_return std::nullopt;
            co_return answer == 1;
        };
        HistoricoRetiradasController c(h.services);
        test::await(c.load());
        QSignalSpy mensagens(&c, &HistoricoRetiradasController::mensagem);
        // Position 0 is id 2, the newest, which is why the path checked below ends in 2.
        test::await(c.excluirRetirada(c.state().retiradas[0]));
        QCOMPARE(int(h.fx.server.requestsTo("DELETE", "/api/supplies/stock/movements/2").size()), deletes);
        QCOMPARE(mensagens.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QCOMPARE(mensagens.first().first().toString(), message);
        QCOMPARE(d::ids(c.state().retiradas), listed);
        // Checked for all four rows: a flag left set after a refusal or an error would block later
        // edits and deletes.
        QVERIFY(!c.state().excluindo);
    }

    void aSecondDeleteCannotStartWhileOneRuns() {
        namespace d = historico_test_detail;
        d::Harness h;
        test::ScopedConfirmation granted(true);
        // Keeps the first DELETE unanswered, so the second attempt surely falls into the time it
        // is running.
        h.srv.holdWrites = true;
        h.services.confirmarExclusao = []() -> QCoro::Task<std::optional<bool>> { co_return true; };
        HistoricoRetiradasController c(h.services);
        test::await(c.load());
        spawn(&c, c.excluirRetirada(c.state().retiradas[0]));
        QTRY_COMPARE(h.fx.server.heldCount(), 1);
        QVERIFY(c.state().excluindo);
        QVERIFY(!c.podeEditarOuExcluir());
        // This call has to come back while the first is still held. If it sent a DELETE of its
        // own, that would be held too and the wait would not end normally.
        test::await(c.excluirRetirada(c.state().retiradas[1]));
        h.fx.server.releaseHeld(0);
        // Waits for the reload after the delete as well, not only for the delete itself, so that
        // no work is left open when the harness goes away.
        QTRY_VERIFY(!c.state().excluindo && !c.state().loading);
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/api/supplies/stock/movements/2").size(), 1);
        QVERIFY(h.fx.server.requestsTo("DELETE", "/api/supplies/stock/movements/1").isEmpty());
    }

    // An item or employee list the server could not give opens no edit on an empty picker: the
    // history says which list, and the next try opens once the server answers.
    void anUnreadListOpensNoEdit_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("itens") << "itens"
                               << QStringLiteral("Não foi possível carregar os itens. Tente novamente.");
        QTest::newRow("colaboradores")
            << "funcionarios"
            << QStringLiteral("Não foi possível carregar os colaboradores. Tente novamente.");
        QTest::newRow("variações") << "variacoes"
                                   << QStringLiteral(
                                          "Não foi possível carregar as variações do item. Tente novamente.");
    }
    void anUnreadListOpensNoEdit() {
        namespace d = historico_test_detail;
        QFETCH(QString, failing);
        QFETCH(QString, message);
        d::Harness h;
        int opened = 0;
        // Counts how often the form opens. Returning false stands for a user who closes it without
        // saving.
        h.services.abrirEdicao = [&](EditarRetiradaController* e) -> QCoro::Task<std::optional<bool>> {
            ++opened;
            if (e->state().itens.size() != 2 || e->state().funcionarios.size() != 2) co_return std::nullopt;
            co_return false;
        };
        HistoricoRetiradasController c(h.services);
        // The history is loaded while all lists still answer, so the error set next can only
        // strike the edit.
        test::await(c.load());
        (failing == QLatin1String("itens")          ? h.srv.itensStatus
         : failing == QLatin1String("funcionarios") ? h.srv.funcionariosStatus
                                                    : h.srv.variacoesStatus) = 500;
        QSignalSpy mensagens(&c, &HistoricoRetiradasController::mensagem);
        test::await(c.editarRetirada(c.state().retiradas[0]));
        QCOMPARE(opened, 0);
        // A single message, even though the edit needs several lists: the user is told once which
        // one failed.
        QCOMPARE(mensagens.size(), 1);
        QCOMPARE(mensagens.first().first().toString(), message);

        h.srv.itensStatus = 200;
        h.srv.funcionariosStatus = 200;
        h.srv.variacoesStatus = 200;
        test::await(c.editarRetirada(c.state().retiradas[0]));
        QCOMPARE(opened, 1);
        // Still one message: the second try opened the form and was closed unsaved, which is not
        // worth a notice.
        QCOMPARE(mensagens.size(), 1);
    }

    // Another item picked while its variations cannot be read: no list passes for "no
    // variations", nothing is saved until a read answers, and a retry gives the list.
    void variationsThatCouldNotBeReadSaveNothing() {
        namespace d = historico_test_detail;
        d::Harness h;
        test::ScopedConfirmation granted(true);
        EditarRetiradaController::Services es;
        es.supplies = &h.supplies;
        es.currentUser = h.services.currentUser;
        // Starts on item 8, which has no variations, so the first read succeeds with an empty
        // list. That is the state the failed read below must not be mistaken for.
        auto inicial = EditarRetiradaController::inicial(
            JsonObject::parse(R"({"id":2,"item_id":8,"quantidade":2.5,"origem":"CONSUMO"})"));
        EditarRetiradaController e(es, *inicial);
        // A false result means there is no error to report: the lists were read and the form may
        // be used.
        QVERIFY(!test::await(e.carregar()));
        QSignalSpy avisos(&e, &EditarRetiradaController::aviso);
        // Set only after carregar, so that the form is open and just the pick of item 7 meets the
        // error.
        h.srv.variacoesStatus = 503;
        test::await(e.escolherItem(7));
        QCOMPARE(e.state().erroVariacoes, std::optional<QString>(QStringLiteral(
                                              "Não foi possível carregar as variações do item. Tente "
                                              "novamente.")));
        QVERIFY(!e.state().lendoVariacoes);
        // The list is as empty as that of an item without variations. Only erroVariacoes tells the
        // two apart, so code that decides on a save has to look at it and not at the list alone.
        QVERIFY(e.state().variacoes.isEmpty());
        QCOMPARE(int(test::await(e.salvar())), int(EditarRetiradaController::Resultado::semVariacoes));
        // The refused save repeats the same text as a notice, so the reason is seen again at the
        // moment of saving.
        QCOMPARE(avisos.last().first().toString(), *e.state().erroVariacoes);
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/2").isEmpty());

        // The retry reads them; the save goes with the variation picked.
        h.srv.variacoesStatus = 200;
        test::await(e.lerVariacoes());
        // A read that succeeds has to clear the error, or saving would remain blocked.
        QVERIFY(!e.state().erroVariacoes);
        QCOMPARE(d::ids(e.state().variacoes), QStringList{QStringLiteral("70")});
        e.escolherVariacao(70);
        QCOMPARE(int(test::await(e.salvar())), int(EditarRetiradaController::Resultado::salvo));
        const auto puts = h.fx.server.requestsTo("PUT", "/api/supplies/stock/movements/2");
        QCOMPARE(puts.size(), 1);
        // The new item and its variation must travel together; the old item 8 with variation 70
        // would be a pair that does not exist.
        QVERIFY(puts[0].body.contains(R"("item_id":7,"variacao_id":70)"));
    }

    void withoutTheRightNoEditOrDelete() {
        namespace d = historico_test_detail;
        d::Harness h({QStringLiteral("nav.suprimentos")});
        // One flag serves both dialogs, since neither may even be asked for.
        bool opened = false;
        h.services.abrirEdicao = [&](EditarRetiradaController*) -> QCoro::Task<std::optional<bool>> {
            opened = true;
            co_return true;
        };
        h.services.confirmarExclusao = [&]() -> QCoro::Task<std::optional<bool>> {
            opened = true;
            co_return true;
        };
        HistoricoRetiradasController c(h.services);
        // Loading works without the right: the history can be read, and the rows it gives are
        // needed for the two attempts below.
        test::await(c.load());
        QVERIFY(!c.podeEditarOuExcluir());
        // Calls the actions directly, past the buttons a view might hide. The controller itself
        // has to refuse, and podeEditarOuExcluir is not the only guard.
        test::await(c.editarRetirada(c.state().retiradas[0]));
        test::await(c.excluirRetirada(c.state().retiradas[0]));
        QVERIFY(!opened);
        QVERIFY(h.fx.server.requestsTo("DELETE", "/api/supplies/stock/movements/2").isEmpty());
    }
};

VK_TEST_CLASS(HistoricoRetiradasControllerTest)
#include "test_historico_retiradas_controller.moc"
