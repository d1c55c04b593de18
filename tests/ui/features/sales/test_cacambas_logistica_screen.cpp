/*
 * Runs the skip logistics screen end to end against a fake HTTP server: addresses, the map pin,
 * allocation, pick-up and history. Yard holds the server's rows as JSON, and its POST and DELETE
 * handlers change them, so a later GET shows the effect as a real reload would. Harness joins that
 * server to a signed-in data source, a fake clock and the screen's services, and each test builds
 * its screen from those services. The tests wait for idle() before touching the screen, and then
 * check three things: the widgets, the requests recorded by the server and the dialogs found by
 * openDialog(). The geocoding addresses have to be redirected to the fake server before a step
 * that looks up a CEP or opens the map.
 */
#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/controller/cacambas_logistica_controller.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "presentation/features/sales/view/cacambas_enderecos_lista.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_register_dialogs.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/view/mapa_pino_dialog.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/tile_map_view.h"
#include "services/geo/public_geo_client.h"
#include "services/geo/via_cep_lookup.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/png_tile.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace cacambas_logistica_screen_test_detail {

// Wraps a list as {"items": [...]}, the shape the yard's four list routes answer with. The text is
// made at the call, so later changes to the list need another call.
QByteArray items(const Json& list) {
    Json body = Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

// A yard's server that keeps what it is sent: skips, addresses, allocations and history.
struct Yard {
    Json cacambas = Json::array();
    Json enderecos = Json::array();
    Json mapa = Json::array();
    Json historico = Json::array();

    // The handlers capture this and read the lists when a request arrives, not when the route is
    // registered. That is how an allocation posted in one step appears in the next reload, and why
    // the Yard must stay at the same place in memory afterwards.
    void serve(test::FakeApiServer& server) {
        server.on("GET", "/api/cacambas",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(cacambas)); });
        server.on("GET", "/api/enderecos",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(enderecos)); });
        server.on("GET", "/api/cacambas/mapa",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(mapa)); });
        server.on("GET", "/api/cacambas/historico",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(historico)); });
        // This route answers a bare array, without "items". The ids are strings: "7" can be read
        // as a number and "x" cannot, which gives the address form one client to keep and one to
        // leave out.
        server.onJson("GET", "/api/clients", 200,
                      "[{\"id\":\"7\",\"nome\":\"Construtora Alfa\"},{\"id\":\"x\",\"nome\":\"Sem id\"}]");
        Json cep = Json::object();
        cep["logradouro"] = "Rua XV de Novembro";
        cep["bairro"] = "Centro";
        cep["localidade"] = "Curitiba";
        cep["uf"] = "PR";
        server.onJson("GET", "/ws/80010010/json/", 200, QByteArray::fromStdString(cep.dump()));
        // Echoes the posted address with id 5 and a client name added, and keeps it for the next
        // GET. The id is fixed, so a test that saves two addresses would get two rows with the
        // same one.
        server.on("POST", "/api/enderecos", [this](const RecordedRequest& r) {
            Json e = parseJson(r.body);
            e["id"] = 5;
            e["nome_cliente"] = "Construtora Alfa";
            enderecos.push_back(e);
            Json answer = Json::object();
            answer["item"] = e;
            return FakeResponse::json(201, QByteArray::fromStdString(answer.dump()));
        });
        // Only the skip's id and the delivery time come from the request; the other values are
        // fixed. Allocation id 40 is the one the DELETE route below and the tests rely on.
        server.on("POST", "/api/cacamba/alocar", [this](const RecordedRequest& r) {
            const Json sent = parseJson(r.body);
            Json row = Json::object();
            row["alocacao_id"] = 40;
            row["cacamba_id"] = sent["cacamba_id"];
            row["codigo_cacamba"] = "CX1";
            row["modelo"] = "5m³";
            row["nome_cliente"] = "Construtora Alfa";
            row["nome_local"] = "Obra Centro";
            row["rua"] = "Rua XV de Novembro";
            row["numero"] = "10";
            row["bairro"] = "Centro";
            row["cidade"] = "Curitiba";
            row["uf"] = "PR";
            row["data_entrega"] = sent["data_entrega"];
            // The screen's time on site is counted from here. With the clock at 15/01/2026 10:00,
            // 13/01 04:47 is 2 days, 5 hours and 13 minutes back, the text the expanded card must
            // end with.
            row["data_alocacao"] = "2026-01-13T04:47:00";
            mapa.push_back(row);
            // Assumes the first skip is the one being allocated, as it is with the two skips
            // Harness puts in the yard. The sent id is not looked up.
            cacambas[0]["status"] = "alocada";
            Json answer = Json::object();
            answer["alocacao"] = row;
            return FakeResponse::json(201, QByteArray::fromStdString(answer.dump()));
        });
        // Moves the allocation from the map list to the history. It reads mapa[0], so an
        // allocation has to be there first, and it empties the whole list, which fits tests with
        // one allocation at a time.
        server.on("POST", "/api/cacamba/finalizar", [this](const RecordedRequest& r) {
            const Json sent = parseJson(r.body);
            Json row = mapa[0];
            row["status"] = "finalizada";
            row["data_finalizacao"] = sent["data_retirada"];
            row["endereco_descricao"] = "Obra Centro - Rua XV de Novembro, 10 - Centro, Curitiba/PR";
            historico.push_back(row);
            mapa = Json::array();
            cacambas[0]["status"] = "disponivel";
            Json answer = Json::object();
            answer["alocacao"] = row;
            return FakeResponse::json(200, QByteArray::fromStdString(answer.dump()));
        });
        // Bound to allocation 40 and clears the whole history, which holds at most that one row in
        // the test that deletes it.
        server.on("DELETE", "/api/cacambas/alocacoes/40", [this](const RecordedRequest&) {
            historico = Json::array();
            return FakeResponse::json(200, "{}");
        });
    }
};

Json skip(qint64 id, const char* codigo, const char* status) {
    Json o = Json::object();
    o["id"] = id;
    o["codigo"] = codigo;
    o["modelo"] = "5m³";
    o["status"] = status;
    return o;
}

// Declare it before the screen in a test: the screen uses the data source and services held here,
// and locals are destroyed in reverse order, so the screen then goes first.
struct Harness {
    Harness() {
        fx.signIn();
        PreferenceStore::resetForTests();
        // One skip can be allocated and one cannot, so the allocation dialog has something to
        // offer and something to leave out.
        yard.cacambas = Json::array({skip(1, "CX1", ""), skip(2, "CX2", "manutencao")});
        yard.serve(fx.server);
        services.dataSource = fx.dataSource.get();
        // Done before a screen exists, because each test constructs its screen from this same
        // services object.
        CacambasLogistica::instalar(services);
    }
    // The picker answers are set through free functions, not on an object of the test, so they
    // would stay in force for the next one. One of them also refers to a local variable of its
    // test and must not be called after that test ends.
    ~Harness() {
        setDatePickerAnswerForTests({});
        setTimePickerAnswerForTests({});
        PreferenceStore::resetForTests();
    }
    // The public services of this screen point at the fake server.
    void pointGeo(CacambasScreen& screen) {
        PublicGeoClient& geo = CacambasLogistica::of(screen, *fx.dataSource).geo();
        test::await(geo.viaCepBaseUrl().set(fx.server.baseUrl()));
        test::await(geo.nominatimBaseUrl().set(fx.server.baseUrl()));
        geo.setLimites({8000, 12000, 0});
    }
    // The times on the screen follow this clock, which stands at 15/01/2026 10:00 until a test
    // advances it. Delivery defaults and elapsed times can therefore be compared as exact text.
    test::FakeClock clock;
    // Owns the data source; services keeps only a plain pointer to it.
    test::DataSourceFixture fx;
    Yard yard;
    CacambasScreen::Services services;
};

// Finds a visible top-level window of the given type, or null. With several matches the last one
// wins, so a broad type such as QDialog should come with a title. Waiting for null is how the
// tests see that a dialog has closed.
template <class D>
D* openDialog(const QString& title = QString()) {
    D* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w);
            d && d->isVisible() && (title.isEmpty() || d->windowTitle() == title))
            found = d;
    return found;
}

// The map's own services on the yard's fake server: street tiles (a plain square, every path
// kept), the OpenStreetMap search answering one street and the reverse geocoder one address;
// Photon and the third service find nothing.
void serveMapServices(Harness& h, CacambasScreen& screen) {
    // Sets the CEP and OpenStreetMap addresses. The two other geocoders follow below, with
    // prefixes of their own: without "/mc", the third service's "/search" would be the same path
    // as the OpenStreetMap one, and the request counts would mix.
    h.pointGeo(screen);
    PublicGeoClient& geo = CacambasLogistica::of(screen, *h.fx.dataSource).geo();
    test::await(geo.photonBaseUrl().set(h.fx.server.baseUrl() + QStringLiteral("/ph")));
    test::await(geo.terceiroGeocoderBaseUrl().set(h.fx.server.baseUrl() + QStringLiteral("/mc")));
    // Drops answers remembered from an earlier test, so that the searches counted here really have
    // to reach the server.
    endereco::resetGeocoderCacheForTests();
    MapaTilesConfig tiles;
    test::await(tiles.padraoHost().set(h.fx.server.baseUrl()));
    const QByteArray png = test::pngTile(QColor(0xe8e4d8));
    // The image is captured by value because the handler goes on answering after this function has
    // returned.
    h.fx.server.on("GET", "/rastertiles/*", [png](const RecordedRequest&) {
        return FakeResponse{200, png, "image/png"};
    });
    h.fx.server.on("GET", "/search", [](const RecordedRequest& r) {
        // Decoded in full, so spaces and accents compare as plain text. A query not starting with
        // "Rua Comendador" gets an empty list, which stands for a place that was not found.
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        if (!q.startsWith(QStringLiteral("Rua Comendador"))) return FakeResponse::json(200, "[]");
        Json row = Json::object();
        // Coordinates are sent as strings here; the dialog is expected to show them with six
        // decimals, "-25.4425" as -25.442500.
        row["lat"] = "-25.4425";
        row["lon"] = "-49.2901";
        row["display_name"] = "Rua Comendador Araújo, Batel, Curitiba, Paraná";
        row["address"] = Json::object({{"road", "Rua Comendador Araújo"}, {"suburb", "Batel"}});
        return FakeResponse::json(200, QByteArray::fromStdString(Json::array({row}).dump()));
    });
    // The coordinates asked about are ignored, so wherever the pin lands the label is the same. It
    // carries no house number, which matters when the form takes the address over.
    h.fx.server.on("GET", "/reverse", [](const RecordedRequest&) {
        Json body = Json::object();
        body["display_name"] = "Rua Bento Viana, Batel, Curitiba, Paraná, 80240-110";
        body["address"] = Json::object({{"road", "Rua Bento Viana"},
                                        {"suburb", "Batel"},
                                        {"city", "Curitiba"},
                                        {"state", "Paraná"},
                                        {"postcode", "80240-110"}});
        return FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
    });
    h.fx.server.onJson("GET", "/ph/api/", 200, "{\"features\": []}");
    h.fx.server.onJson("GET", "/mc/search", 200, "[]");
}

// Counts requests of all methods by the start of their path. It serves for tiles, where the exact
// column and row asked for do not matter.
int requestsUnder(const test::FakeApiServer& server, const QString& prefix) {
    int n = 0;
    for (const RecordedRequest& r : server.requests) n += r.path.startsWith(prefix) ? 1 : 0;
    return n;
}

// Counts searches for exactly this text, so a query for a partly typed or different address is not
// included.
int searchesFor(const test::FakeApiServer& server, const QString& q) {
    int n = 0;
    for (const RecordedRequest& r : server.requestsTo("GET", QStringLiteral("/search")))
        n += r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded) == q ? 1 : 0;
    return n;
}

// Not loading is not enough, since that may also be true before the first load begins; at least
// one registered skip shows that an answer arrived. A yard without skips would never count as
// idle.
bool idle(CacambasScreen& screen) {
    return !screen.state().carregando && screen.state().cadastradas() > 0;
}

// The text of the message now over the screen, or an empty string when there is none, so a missing
// message fails a comparison instead of crashing.
QString snack(CacambasScreen& screen) {
    SnackBar* s = SnackBar::current(&screen);
    return s ? s->text() : QString();
}

}  // namespace cacambas_logistica_screen_test_detail

class CacambasLogisticaScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Removes dialogs left behind, for example by a test that stopped at a failed check, which
    // openDialog() could otherwise find in the next one. deleteLater() only queues the deletion;
    // qWait(0) is what carries it out.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        QTest::qWait(0);
    }

    // One chain in which each step needs the server state made by the one before: address 5 for
    // client 7, then allocation 40 of skip 1 there, then its pick-up, then the deletion of its
    // record. When a late step fails, look first at what the earlier ones stored.
    void anAddressFromItsCepThenAllocatePickUpFindAndDelete() {
        namespace d = cacambas_logistica_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        // Before any CEP is typed, since typing alone starts the lookup.
        h.pointGeo(screen);
        QVERIFY(test::waitFor([&] { return d::idle(screen); }));

        // "Alocar caçamba" with no address yet only says so.
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Alocar caçamba")));
        QCOMPARE(d::snack(screen), QStringLiteral("Cadastre ao menos um endereço antes de alocar."));

        // Register the address: the CEP fills street, district, city and state as it is typed.
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Endereços")));
        QDialog* list = nullptr;
        // The count in the title is part of the search, so this waits for a list that is open and
        // shows no address.
        QVERIFY(test::waitFor(
            [&] { return (list = d::openDialog<QDialog>(QStringLiteral("Endereços cadastrados (0)"))); }));
        QVERIFY(test::findByName<QLabel>(list, QStringLiteral("enderecosNenhum")));
        test::click(test::findByName<QPushButton>(list, QStringLiteral("enderecosCadastrar")));
        EnderecoFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<EnderecoFormDialog>()) != nullptr; }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Cadastrar endereço"));
        QCOMPARE(form->cliente()->count(), 1);  // the client whose id is no number is left out
        test::typeText(form->nomeLocal(), QStringLiteral("Obra Centro"));
        test::typeText(form->numero(), QStringLiteral("10"));
        // The lookup's answer is held: while it runs a small progress indicator stands in the
        // button's place; the answer brings the button back.
        h.fx.server.on("GET", "/ws/80010010/json/", [](const RecordedRequest&) {
            Json cep = Json::object();
            cep["logradouro"] = "Rua XV de Novembro";
            cep["bairro"] = "Centro";
            cep["localidade"] = "Curitiba";
            cep["uf"] = "PR";
            FakeResponse r = FakeResponse::json(200, QByteArray::fromStdString(cep.dump()));
            r.held = true;
            return r;
        });
        QVERIFY(!form->cepBuscando()->isVisible());
        // No button is pressed: the eighth digit is enough. The field puts in the hyphen, while
        // the request path carries the bare digits.
        test::typeText(form->cep(), QStringLiteral("80010010"));
        QCOMPARE(form->cep()->text(), QStringLiteral("80010-010"));
        // The request must have arrived before it can be released, and the form's running state is
        // certain only from then on.
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 1; }));
        QVERIFY(form->cepBuscando()->isVisible());
        QVERIFY(!form->buscarCep()->isVisible());
        test::grabToPng(form, QStringLiteral("cacambas_endereco_form_cep"));
        h.fx.server.releaseHeld(0);
        // Waits on one of the filled fields; once it has its text, the lookup's other results are
        // compared without further waiting.
        QVERIFY(test::waitFor([&] { return form->cidade()->text() == QLatin1String("Curitiba"); }));
        QVERIFY(!form->cepBuscando()->isVisible());
        QVERIFY(form->buscarCep()->isVisible());
        QCOMPARE(form->rua()->text(), QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(form->bairro()->text(), QStringLiteral("Centro"));
        QCOMPARE(form->uf()->text(), QStringLiteral("PR"));
        QCOMPARE(form->coordenadas()->text(), QStringLiteral("Nenhuma coordenada selecionada."));
        test::grabToPng(form, QStringLiteral("cacambas_endereco_form"));

        // Without a client the form refuses and keeps what was typed.
        test::click(form->salvar());
        QVERIFY(test::waitFor([&] { return form->erro()->isVisible(); }));
        QCOMPARE(form->erro()->text(), QStringLiteral("Selecione um cliente para cadastrar o endereço."));
        QCOMPARE(form->nomeLocal()->text(), QStringLiteral("Obra Centro"));
        // The refusal comes from the form itself, so the server must not have seen a POST at this
        // point.
        QVERIFY(h.fx.server.requestsTo("POST", "/api/enderecos").isEmpty());
        form->cliente()->setFocus();
        // No client was chosen at first; Down moves to the only one in the list.
        QTest::keyClick(form->cliente(), Qt::Key_Down);
        QCOMPARE(form->cliente()->currentText(), QStringLiteral("Construtora Alfa"));
        test::click(form->salvar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<EnderecoFormDialog>(); }));
        const Json sentAddress = parseJson(h.fx.server.requestsTo("POST", "/api/enderecos").first().body);
        // The client list gave the id as the string "7", but it has to be sent as a number.
        QCOMPARE(sentAddress["cliente_id"].get<qint64>(), 7);
        QCOMPARE(sentAddress["cidade"].get<std::string>(), std::string("Curitiba"));
        // Without a pin the key is left out altogether, not sent as null or zero.
        QVERIFY(!sentAddress.contains("latitude"));
        // The list stayed open behind the form and has to refresh by itself, its count going from
        // 0 to 1.
        QVERIFY(test::waitFor(
            [&] { return list->windowTitle() == QStringLiteral("Endereços cadastrados (1)"); }));
        auto* cards = test::findByName<EnderecosCadastradosLista>(list, QStringLiteral("enderecosLista"));
        QVERIFY(cards);
        QCOMPARE(cards->rowCount(), 1);
        QCOMPARE(cards->titulo(0), QStringLiteral("Obra Centro · Rua XV de Novembro · 10"));
        test::grabToPng(list, QStringLiteral("cacambas_enderecos"));
        list->close();

        // Allocate the available skip (an empty status counts) there: the client follows.
        QVERIFY(test::waitFor([&] { return d::idle(screen); }));
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Alocar caçamba")));
        AlocarCacambaDialog* alocar = nullptr;
        QVERIFY(test::waitFor([&] { return (alocar = d::openDialog<AlocarCacambaDialog>()) != nullptr; }));
        // Only CX1 is offered, because CX2 is under maintenance.
        QCOMPARE(alocar->cacamba()->count(), 1);
        QCOMPARE(alocar->cacamba()->currentText(), QStringLiteral("CX1 · 5m³"));
        QCOMPARE(alocar->cliente()->currentText(), QStringLiteral("Construtora Alfa"));
        QCOMPARE(alocar->entrega()->campo()->text(), QStringLiteral("15/01/2026 10:00"));
        QCOMPARE(alocar->previsao()->campo()->text(), QStringLiteral("Toque para selecionar (opcional)"));
        QDate pickerStart;
        // Checks and answers at once. With the wrong limits it returns nothing, the forecast stays
        // empty and the wait below fails; with the right ones it picks 25/01/2026.
        setDatePickerAnswerForTests([&](QDate initial, QDate first, QDate last) -> std::optional<QDate> {
            pickerStart = initial;
            if (first != QDate(2020, 1, 1) || last != QDate(2100, 1, 1)) return std::nullopt;
            return QDate(2026, 1, 25);
        });
        setTimePickerAnswerForTests([](QTime) { return std::nullopt; });  // dismissed: the hour stays
        test::click(alocar->previsao()->campo());
        QVERIFY(test::waitFor([&] { return alocar->previsao()->value().has_value(); }));
        // The calendar opens a week after the delivery: 15/01 plus seven days is 22/01.
        QCOMPARE(pickerStart, QDate(2026, 1, 22));
        QCOMPARE(alocar->previsao()->campo()->text(), QStringLiteral("25/01/2026 10:00"));
        QVERIFY(alocar->previsao()->limpar()->isVisible());
        test::typeText(alocar->observacao(), QStringLiteral("Portão azul"));
        test::grabToPng(alocar, QStringLiteral("cacambas_alocar"));
        test::click(alocar->alocar());
        // The button goes off with the press, so a second click while the request runs cannot
        // allocate the skip twice.
        QVERIFY(!alocar->alocar()->isEnabled());
        QVERIFY(test::waitFor([&] { return !d::openDialog<AlocarCacambaDialog>(); }));
        const Json sentAllocation =
            parseJson(h.fx.server.requestsTo("POST", "/api/cacamba/alocar").first().body);
        QCOMPARE(sentAllocation["cacamba_id"].get<qint64>(), 1);
        QCOMPARE(sentAllocation["endereco_id"].get<qint64>(), 5);
        QCOMPARE(sentAllocation["cliente_id"].get<qint64>(), 7);
        // The time is sent as the wall clock reads, with milliseconds and without a zone:
        // 25/01/2026 10:00 becomes 2026-01-25T10:00:00.000.
        QCOMPARE(sentAllocation["previsao_coleta"].get<std::string>(),
                 std::string("2026-01-25T10:00:00.000"));
        QCOMPARE(sentAllocation["observacao"].get<std::string>(), std::string("Portão azul"));

        // "Alocadas": a card that opens on a click with its time on site.
        auto* tabs = test::findByName<QTabBar>(&screen, QStringLiteral("cacambasAbas"));
        QVERIFY(test::waitFor([&] { return tabs->tabText(0) == QStringLiteral("Alocadas (1)"); }));
        QWidget* card = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (card = test::findByName<QWidget>(&screen, QStringLiteral("cardAlocada"))); }));
        auto* resumo = test::findByName<QLabel>(card, QStringLiteral("cardAlocadaResumo"));
        // Compares only the beginning, so the summary may go on after the delivery time.
        QVERIFY(resumo->text().startsWith(
            QStringLiteral("ID 40 · CX1 · 5m³ · Construtora Alfa · 15/01/2026 10:00")));
        // The click goes to the card's parent, the widget that handles opening; the narrow panel
        // test checks the focus policy on that same level.
        test::click(card->parentWidget());
        QWidget* open = nullptr;
        QVERIFY(test::waitFor([&] {
            return (open = test::findByName<QWidget>(&screen, QStringLiteral("cardAlocadaExpandido")));
        }));
        QVERIFY(test::findByName<QLabel>(open, QStringLiteral("cardAlocadaTempos"))
                    ->text()
                    .endsWith(QStringLiteral("Tempo: 2d 5h 13min")));
        test::grabToPng(&screen, QStringLiteral("cacambas_alocadas"));

        // Finalise with a pick-up time.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 1, 20); });
        setTimePickerAnswerForTests([](QTime) { return QTime(16, 45); });
        test::click(test::findByName<QPushButton>(open, QStringLiteral("cardAlocadaFinalizar")));
        CacambaChoiceDialog* fin = nullptr;
        QVERIFY(test::waitFor([&] {
            return (fin = d::openDialog<CacambaChoiceDialog>(QStringLiteral("Finalizar alocação")));
        }));
        auto* retirada = test::findByName<CampoDataHoraPtBr>(fin, QStringLiteral("finalizarRetirada"));
        test::click(retirada->campo());
        QVERIFY(
            test::waitFor([&] { return retirada->campo()->text() == QStringLiteral("20/01/2026 16:45"); }));
        test::grabToPng(fin, QStringLiteral("cacambas_finalizar"));
        test::click(fin->confirmar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaChoiceDialog>(); }));
        const Json sentPickUp =
            parseJson(h.fx.server.requestsTo("POST", "/api/cacamba/finalizar").first().body);
        QCOMPARE(sentPickUp["alocacao_id"].get<qint64>(), 40);
        QCOMPARE(sentPickUp["data_retirada"].get<std::string>(), std::string("2026-01-20T16:45:00.000"));
        // The finished tab is waited for first; the allocated one has to be back at zero by then.
        QVERIFY(test::waitFor([&] { return tabs->tabText(1) == QStringLiteral("Finalizadas (1)"); }));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alocadas (0)"));

        // "Finalizadas": found by part of its address within a date range, then deleted.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QLineEdit* busca = nullptr;
        QVERIFY(test::waitFor([&] {
            busca = test::findByName<QLineEdit>(&screen, QStringLiteral("finalizadasBusca"));
            return busca && busca->isVisible();
        }));
        // Lower case and only part of the street: it has to match "Rua XV de Novembro" without
        // regard to case.
        test::typeText(busca, QStringLiteral("xv de nov"));
        auto* exibindo = test::findByName<QLabel>(&screen, QStringLiteral("finalizadasExibindo"));
        QCOMPARE(exibindo->text(), QStringLiteral("Exibindo 1 de 1"));
        // The range is set from 19/01 to 20/01 and the pick-up was on 20/01 at 16:45. It must
        // still be listed, so the last day counts up to its end and not only to midnight.
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 1, 19); });
        test::click(test::findByName<QWidget>(&screen, QStringLiteral("finalizadasDataDe"))
                        ->findChild<QPushButton*>());
        // The field is looked up again on each check instead of being kept, so the test does not
        // rest on a widget from before the date was chosen.
        QVERIFY(test::waitFor([&] {
            return test::findByName<QWidget>(&screen, QStringLiteral("finalizadasDataDe"))
                       ->findChild<QPushButton*>()
                       ->text() == QStringLiteral("19/01/2026");
        }));
        setDatePickerAnswerForTests([](QDate, QDate, QDate) { return QDate(2026, 1, 20); });
        test::click(test::findByName<QWidget>(&screen, QStringLiteral("finalizadasDataAte"))
                        ->findChild<QPushButton*>());
        QVERIFY(test::waitFor([&] {
            return test::findByName<QWidget>(&screen, QStringLiteral("finalizadasDataAte"))
                       ->findChild<QPushButton*>()
                       ->text() == QStringLiteral("20/01/2026");
        }));
        // The label is also fetched again after the filters changed, in place of the pointer used
        // for the text search.
        QCOMPARE(test::findByName<QLabel>(&screen, QStringLiteral("finalizadasExibindo"))->text(),
                 QStringLiteral("Exibindo 1 de 1"));
        test::grabToPng(&screen, QStringLiteral("cacambas_finalizadas"));
        QPushButton* excluir =
            test::findByName<QPushButton>(&screen, QStringLiteral("cardFinalizadaExcluir"));
        QVERIFY(excluir);
        test::click(excluir);
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = d::openDialog<VarkenDialog>()) != nullptr; }));
        // The question names both the skip and the allocation, since the same skip can have more
        // than one finished record.
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Excluir o registro de finalização da caçamba CX1 (ID alocação 40)?"));
        test::click(question->actionButton(QStringLiteral("Excluir")));
        QVERIFY(test::waitFor([&] { return tabs->tabText(1) == QStringLiteral("Finalizadas (0)"); }));
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/api/cacambas/alocacoes/40").size(), 1);
    }

    // Follows one position from the map to the form, to the server and back to a read-only map.
    // The map's searches run on the fake clock, so the pauses before them are checked to the
    // millisecond. Request counts show which steps may ask a geocoder and which may not.
    void aPinFromTheMapFillsTheFormAndTheSavedAddressOpensReadOnly() {
        namespace d = cacambas_logistica_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        d::serveMapServices(h, screen);
        QVERIFY(test::waitFor([&] { return d::idle(screen); }));
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Endereços")));
        QDialog* list = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (list = d::openDialog<QDialog>(QStringLiteral("Endereços cadastrados (0)"))); }));
        test::click(test::findByName<QPushButton>(list, QStringLiteral("enderecosCadastrar")));
        EnderecoFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<EnderecoFormDialog>()) != nullptr; }));
        // The form refuses to save without a client, so one is chosen before the map is opened.
        form->cliente()->setFocus();
        QTest::keyClick(form->cliente(), Qt::Key_Down);
        test::typeText(form->nomeLocal(), QStringLiteral("Obra Batel"));
        test::typeText(form->numero(), QStringLiteral("10"));

        // "Pôr pino no mapa": nothing to locate the opening with, so the map opens on São Paulo,
        // drawn from the fake tile server.
        test::click(test::findByName<QPushButton>(form, QStringLiteral("enderecoPorPino")));
        MapaPinoDialog* pino = nullptr;
        QVERIFY(test::waitFor([&] { return (pino = d::openDialog<MapaPinoDialog>()) != nullptr; }));
        QCOMPARE(pino->windowTitle(), QStringLiteral("Selecionar pino no mapa"));
        QCOMPARE(pino->mapa()->zoom(), 5.0);
        QVERIFY(test::waitFor([&] { return pino->mapa()->tilesLoaded() > 0; }));
        // The path includes the zoom level, so this confirms that the tiles asked for are those of
        // the opening zoom of 5.
        QVERIFY(d::requestsUnder(h.fx.server, QStringLiteral("/rastertiles/voyager/5/")) > 0);
        // The opening work must be over before typing, or its state could be taken for that of the
        // search.
        QVERIFY(test::waitFor([&] { return !pino->controller().state().ocupado(); }));

        // Typing asks for suggestions once, after the pause; choosing one moves the pin there.
        const QString rua = QStringLiteral("Rua Comendador");
        test::replaceText(pino->endereco(), rua);
        // The pause is 350 ms: at 349 nothing has been sent, and the one that follows sends a
        // single search.
        h.clock.advance(349);
        QCOMPARE(d::searchesFor(h.fx.server, rua), 0);
        h.clock.advance(1);
        QVERIFY(test::waitFor([&] { return !pino->linhasSugestao().isEmpty(); }));
        QCOMPARE(d::searchesFor(h.fx.server, rua), 1);
        QCOMPARE(pino->linhasSugestao().first()->toolTip(),
                 QStringLiteral("Rua Comendador Araújo, Batel, Curitiba, Paraná"));
        // A suggestion Tab reaches shows its ring beside the tint.
        QString ring;
        const double contraste = test::focusRingOf(pino->linhasSugestao().first(), &ring);
        // The ring must reach a contrast of 3:1; on failure the message shows the measured ratio
        // and the helper's detail.
        QVERIFY2(contraste >= 3.0, qPrintable(QStringLiteral("%1:1 (%2)").arg(contraste).arg(ring)));
        pino->linhasSugestao().first()->setFocus(Qt::TabFocusReason);
        test::grabToPng(pino, QStringLiteral("mapa_pino_sugestao_em_foco"));
        test::click(pino->linhasSugestao().first());
        QCOMPARE(pino->coordenadas()->text(), QStringLiteral("Latitude: -25.442500 · Longitude: -49.290100"));
        QCOMPARE(pino->endereco()->text(), QStringLiteral("Rua Comendador Araújo, Batel, Curitiba, Paraná"));
        QVERIFY(!pino->caixaSugestoes()->isVisible());
        // The suggestion already brings its address, so choosing it must not ask the reverse
        // geocoder.
        QCOMPARE(h.fx.server.requestsTo("GET", "/reverse").size(), 0);

        // A tap moves the pin; after the pause its address is asked and labels it.
        QTest::qWait(0);
        // Away from the middle of the map, so that the tap asks for a position different from the
        // one at its centre.
        const QPointF toque = QPointF(pino->mapa()->width() / 2.0 + 90, pino->mapa()->height() / 2.0 + 40);
        // The point holds longitude in x and latitude in y, the reverse of the usual spoken order.
        // The tolerance below is needed because the click is rounded to whole pixels, while this
        // position is not.
        const QPointF esperado = pino->mapa()->widgetToPoint(toque);
        QTest::mouseClick(pino->mapa(), Qt::LeftButton, {}, toque.toPoint());
        QVERIFY(std::abs(pino->controller().state().ponto.latitude - esperado.y()) < 1e-4);
        QVERIFY(std::abs(pino->controller().state().ponto.longitude - esperado.x()) < 1e-4);
        // Goes back from the marker's coordinates to the screen, to show that the pin is drawn
        // under the tap and not merely stored correctly.
        const QPointF pinoNaTela = pino->mapa()->pointToWidget(pino->mapa()->markers().first().latitude,
                                                               pino->mapa()->markers().first().longitude);
        QVERIFY(std::abs(pinoNaTela.x() - toque.toPoint().x()) < 1.5);
        h.clock.advance(450);
        // While the address is being fetched the pin cannot be used, or the form could receive a
        // position still paired with the previous address.
        QVERIFY(!pino->usar()->isEnabled());
        QCOMPARE(pino->coordenadas()->text(), QStringLiteral("Buscando endereço do pino..."));
        QVERIFY(test::waitFor([&] { return pino->usar()->isEnabled(); }));
        QCOMPARE(h.fx.server.requestsTo("GET", "/reverse").size(), 1);
        QCOMPARE(pino->endereco()->text(),
                 QStringLiteral("Rua Bento Viana, Batel, Curitiba, Paraná, 80240-110"));
        QVERIFY(pino->coordenadas()->text().startsWith(QStringLiteral("Latitude: -25.")));
        test::grabToPng(pino, QStringLiteral("mapa_pino_selecao"));

        // "Usar este pino": the form's coordinates and its empty address fields fill.
        test::click(pino->usar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<MapaPinoDialog>(); }));
        // The form takes the pin when the dialog's answer reaches it, an event after it closed.
        QVERIFY(test::waitFor([&] { return !form->rua()->text().isEmpty(); }));
        QCOMPARE(form->rua()->text(), QStringLiteral("Rua Bento Viana"));
        QCOMPARE(form->bairro()->text(), QStringLiteral("Batel"));
        QCOMPARE(form->cidade()->text(), QStringLiteral("Curitiba"));
        // The typed number has to survive: the reverse answer has none, and taking the pin must
        // not clear the field.
        QCOMPARE(form->numero()->text(), QStringLiteral("10"));
        QVERIFY(form->coordenadas()->text() != QStringLiteral("Nenhuma coordenada selecionada."));
        test::click(form->salvar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<EnderecoFormDialog>(); }));
        const Json sent = parseJson(h.fx.server.requestsTo("POST", "/api/enderecos").first().body);
        // The counterpart of the address saved without a pin, where these keys are absent.
        QVERIFY(sent.contains("latitude") && sent.contains("longitude"));

        // "Mapa" on the saved address shows it read-only, without asking any geocoder.
        QVERIFY(test::waitFor(
            [&] { return list->windowTitle() == QStringLiteral("Endereços cadastrados (1)"); }));
        // Both counts are taken just before the view opens, so the later comparison covers only
        // what the read-only map does.
        const qsizetype geocodings = h.fx.server.requestsTo("GET", "/search").size();
        const int reverses = static_cast<int>(h.fx.server.requestsTo("GET", "/reverse").size());
        auto* cards = test::findByName<EnderecosCadastradosLista>(list, QStringLiteral("enderecosLista"));
        QVERIFY(cards);
        // The card's buttons are areas painted in the list, not widgets, so the click goes to the
        // viewport at the rectangle the list reports.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          cards->acaoRect(0, EnderecosCadastradosLista::Acao::mapa).center());
        MapaPinoDialog* vista = nullptr;
        QVERIFY(test::waitFor([&] { return (vista = d::openDialog<MapaPinoDialog>()) != nullptr; }));
        QCOMPARE(vista->windowTitle(), QStringLiteral("Visualizar endereço no mapa"));
        // In the read-only form the dialog creates neither the confirm button nor the address
        // field, and both accessors return null. Code shared with the selection mode has to allow
        // for that.
        QVERIFY(!vista->usar());
        QVERIFY(!vista->endereco());
        QCOMPARE(vista->cancelar()->text(), QStringLiteral("Fechar"));
        // A saved position opens close up at 16, unlike the opening zoom of 5 used when nothing is
        // known.
        QCOMPARE(vista->mapa()->zoom(), 16.0);
        QCOMPARE(vista->mapa()->markers().size(), 1);
        QVERIFY(std::abs(vista->mapa()->markers().first().latitude - esperado.y()) < 1e-4);
        QTest::mouseClick(vista->mapa(), Qt::LeftButton, {}, QPoint(40, 40));
        // Longer than both pauses, the 350 ms for suggestions and the 450 ms for a moved pin, so a
        // lookup wrongly started by the tap would show up in the counts.
        h.clock.advance(1000);
        QVERIFY(std::abs(vista->controller().state().ponto.latitude - esperado.y()) < 1e-4);
        QCOMPARE(h.fx.server.requestsTo("GET", "/search").size(), geocodings);
        QCOMPARE(static_cast<int>(h.fx.server.requestsTo("GET", "/reverse").size()), reverses);
        test::click(vista->cancelar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<MapaPinoDialog>(); }));
        list->close();
    }

    // Covers the painted address list by mouse and keyboard, including a deletion still under way.
    // Row n shows the address with id n + 1, which links the row numbers used here to the names
    // "Obra 1" and "Obra 2" and to the request paths.
    void theAddressListStopsAtItsCapAndItsCardsActOnClicksAndKeys() {
        namespace d = cacambas_logistica_screen_test_detail;
        d::Harness h;
        // Five more than the list shows. The title must give the full number while the rows stop
        // at the cap, so nobody takes the cut list for the whole.
        const int total = cacambas::kMaxEnderecosListados + 5;
        const QString longo = QStringLiteral("Canteiro da ampliação do galpão norte ").repeated(8).trimmed();
        for (int i = 1; i <= total; ++i) {
            Json e = Json::object();
            e["id"] = i;
            e["cliente_id"] = 7;
            e["nome_cliente"] = "Construtora Alfa";
            // Only the third address gets the very long name. It sits at row 2 and is the one
            // whose title does not fit.
            e["nome_local"] = i == 3 ? longo.toStdString() : "Obra " + std::to_string(i);
            e["rua"] = "Rua XV de Novembro";
            e["numero"] = std::to_string(i);
            e["cidade"] = "Curitiba";
            e["uf"] = "PR";
            h.yard.enderecos.push_back(e);
        }
        // The answer is held so the deletion stays in progress while the buttons are checked. The
        // handler does not touch the yard's list, so the addresses and their row numbers are the
        // same after the reload.
        h.fx.server.on("DELETE", "/api/enderecos/*", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, "{}");
            r.held = true;
            return r;
        });
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        // idle() speaks only for the skips, so the addresses are waited for as well.
        QVERIFY(test::waitFor([&] { return d::idle(screen) && !screen.state().enderecos.isEmpty(); }));
        CacambasLogistica& logistica = CacambasLogistica::of(screen, *h.fx.dataSource);
        QDialog* list = logistica.showEnderecosCadastradosDialog();
        QCOMPARE(list->windowTitle(), QStringLiteral("Endereços cadastrados (%1)").arg(total));
        auto* cards = test::findByName<EnderecosCadastradosLista>(list, QStringLiteral("enderecosLista"));
        QVERIFY(cards);
        // The clicks below use rectangles computed by the list, which mean nothing until its rows
        // have been laid out.
        QVERIFY(test::waitFor([&] { return cards->cardRect(0).height() > 0; }));
        // At most the cap, in the server's order.
        QCOMPARE(cards->rowCount(), cacambas::kMaxEnderecosListados);
        QCOMPARE(cards->titulo(0), QStringLiteral("Obra 1 · Rua XV de Novembro · 1"));
        QCOMPARE(cards->linha(0), QStringLiteral("Curitiba · PR · Cliente: Construtora Alfa"));
        QCOMPARE(cards->titulo(cards->rowCount() - 1),
                 QStringLiteral("Obra %1 · Rua XV de Novembro · %1").arg(cacambas::kMaxEnderecosListados));
        // These addresses carry no "principal" key, and a missing one has to read as not being the
        // main address.
        QVERIFY(!cards->principal(0));
        using Acao = EnderecosCadastradosLista::Acao;
        EnderecoFormDialog* form = nullptr;

        // The keyboard: the focus chooses the first card, the arrows a card and its button,
        // Enter presses the chosen one.
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        cards->setFocus(Qt::TabFocusReason);
        QVERIFY(test::waitFor([&] { return cards->currentIndex().row() == 0; }));
        QTest::keyClick(cards, Qt::Key_Down);
        QCOMPARE(cards->currentIndex().row(), 1);
        // A single Right moves the choice onto "Editar"; Enter then acts on it for the current
        // card, row 1, which is "Obra 2".
        QTest::keyClick(cards, Qt::Key_Right);
        QCOMPARE(cards->acaoEscolhida(), Acao::editar);
        test::grabToPng(list, QStringLiteral("cacambas_enderecos_teclado"));
        QTest::keyClick(cards, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<EnderecoFormDialog>()) != nullptr; }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar endereço"));
        QCOMPARE(form->nomeLocal()->text(), QStringLiteral("Obra 2"));
        form->close();
        QVERIFY(test::waitFor([&] { return !d::openDialog<EnderecoFormDialog>(); }));

        // "Editar" acts on a click released over it: the form opens on that address.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->acaoRect(0, Acao::editar).center());
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<EnderecoFormDialog>()) != nullptr; }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar endereço"));
        QCOMPARE(form->nomeLocal()->text(), QStringLiteral("Obra 1"));
        form->close();
        QVERIFY(test::waitFor([&] { return !d::openDialog<EnderecoFormDialog>(); }));
        // A press taken off the button before its release does nothing.
        QTest::mousePress(cards->viewport(), Qt::LeftButton, {}, cards->acaoRect(1, Acao::editar).center());
        QTest::mouseMove(cards->viewport(), cards->tituloRect(1).center());
        QTest::mouseRelease(cards->viewport(), Qt::LeftButton, {}, cards->tituloRect(1).center());
        // A dialog would open through the event loop, so pending events are run before its absence
        // is checked. The same is done after the click on the disabled button.
        QTest::qWait(0);
        QVERIFY(!d::openDialog<EnderecoFormDialog>());

        // Delete asks to delete the card's address (the card last pressed is the current one);
        // while that runs its "Excluir" is off.
        QCOMPARE(cards->currentIndex().row(), 1);
        cards->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cards, Qt::Key_Delete);
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = d::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Excluir permanentemente o endereço Obra 2?"));
        test::click(question->actionButton(QStringLiteral("Excluir")));
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 1; }));
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/api/enderecos/2").size(), 1);
        // The block applies to the address being deleted and not to the whole list: row 1 is off
        // and row 0 still works.
        QVERIFY(!cards->acaoHabilitada(1, Acao::excluir));
        QVERIFY(cards->acaoHabilitada(0, Acao::excluir));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->acaoRect(1, Acao::excluir).center());
        QTest::qWait(0);
        QVERIFY(!d::openDialog<VarkenDialog>());
        // "Excluir" of another card asks about that one.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->acaoRect(0, Acao::excluir).center());
        QVERIFY(test::waitFor([&] { return (question = d::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Excluir permanentemente o endereço Obra 1?"));
        test::click(question->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !d::openDialog<VarkenDialog>(); }));
        // Answers the held deletion only after the second question has been cancelled, so both
        // were alive at the same time.
        h.fx.server.releaseHeld(0);

        // A title cut at three lines shows whole as the tooltip; one shown whole has none.
        QVERIFY(test::waitFor([&] {
            // The finished deletion can refresh the dialog, so the list now shown is fetched again
            // instead of trusting the earlier pointer, and its third card must be laid out once
            // more.
            cards = test::findShownByName<EnderecosCadastradosLista>(list, QStringLiteral("enderecosLista"));
            return cards && cards->rowCount() > 2 && cards->cardRect(2).height() > 0;
        }));
        QCOMPARE(cards->titulo(2), longo + QStringLiteral(" · Rua XV de Novembro · 3"));
        // Sends the help event directly, so there is no hover delay to wait for. The result is the
        // tooltip's text, or an empty string when none is visible.
        const auto dica = [&](const QPoint& at) {
            QHelpEvent help(QEvent::ToolTip, at, cards->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(cards->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(dica(cards->tituloRect(2).center()), cards->titulo(2));
        // The return value is ignored because a tooltip does not vanish at once when hidden; the
        // next line waits until it is gone.
        dica(cards->tituloRect(0).center());
        QVERIFY(test::waitFor([] { return !QToolTip::isVisible(); }));
        list->close();
    }

    void narrowPanelListsTheAllocatedAndTheHistoryStartsEmpty() {
        namespace d = cacambas_logistica_screen_test_detail;
        d::Harness h;
        Json row = Json::object();
        row["alocacao_id"] = 40;
        row["cacamba_id"] = 1;
        row["codigo_cacamba"] = "CX1";
        row["data_alocacao"] = "2026-01-14T07:57:00";
        // An allocation without its id. It has to be counted and listed, but there is nothing to
        // identify it by for opening.
        Json semId = Json::object();
        semId["codigo"] = "CX9";
        h.yard.mapa = Json::array({row, semId});
        CacambasScreen screen(h.services);
        // Narrow enough to leave the desktop layout, so the allocated skips sit behind a button
        // that opens a bottom panel.
        screen.resize(600, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::idle(screen); }));
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Ver alocadas (2)")));
        BottomSheet* sheet = nullptr;
        QVERIFY(test::waitFor([&] { return (sheet = BottomSheet::openOver(&screen)) != nullptr; }));
        QCOMPARE(test::findByName<QLabel>(sheet, QStringLiteral("cacambasPainelTitulo"))->text(),
                 QStringLiteral("Caçambas alocadas (2)"));
        QList<QWidget*> cards = sheet->findChildren<QWidget*>(QStringLiteral("cardAlocada"));
        QCOMPARE(cards.size(), 2);
        // The row without an allocation id takes no tap; the other opens inside the panel.
        QCOMPARE(cards[1]->parentWidget()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(cards[0]->parentWidget()->focusPolicy(), Qt::StrongFocus);
        // Opened through the controller by its id instead of a click. The expanded card must
        // appear inside the panel, which shows that the panel follows the shared state.
        CacambasLogistica::of(screen, *h.fx.dataSource).controller().alternarExpansaoCardAlocada(40);
        QWidget* open = nullptr;
        QVERIFY(test::waitFor([&] {
            return (open = test::findByName<QWidget>(sheet, QStringLiteral("cardAlocadaExpandido")));
        }));
        // From 14/01 07:57 to the clock's 15/01 10:00 is 1 day, 2 hours and 3 minutes.
        QVERIFY(test::findByName<QLabel>(open, QStringLiteral("cardAlocadaTempos"))
                    ->text()
                    .endsWith(QStringLiteral("1d 2h 3min")));
        test::grabToPng(&screen, QStringLiteral("cacambas_narrow_alocadas"));
        sheet->dismiss();
        // The history's own list, empty: only its empty block.
        QWidget* historico = CacambasLogistica::of(screen, *h.fx.dataSource).buildAbaCacambasFinalizadas();
        QVERIFY(test::findByText<QLabel>(historico, QStringLiteral("Nenhuma caçamba finalizada")));
        // isVisibleTo() asks whether the filters would appear if the tab were shown. isVisible()
        // would be false for them in any case, because the tab is not on screen.
        QVERIFY(!test::findByName<QWidget>(historico, QStringLiteral("finalizadasFiltros"))
                     ->isVisibleTo(historico));
        delete historico;
    }

    // What the shell leaves the page on a 1366 x 768 screen at 150 %: the cards, the actions,
    // the tabs and the list (or its empty face) scroll as one, and each Tab stop shows whole.
    void theWideLayoutScrollsAsOneOnAShortWindow_data() {
        // With none allocated the page shows its empty face, and with three a list; the two have
        // different heights and Tab stops.
        QTest::addColumn<int>("allocated");
        QTest::newRow("nenhuma alocada") << 0;
        QTest::newRow("tres alocadas") << 3;
    }
    void theWideLayoutScrollsAsOneOnAShortWindow() {
        namespace d = cacambas_logistica_screen_test_detail;
        QFETCH(int, allocated);
        d::Harness h;
        for (int i = 0; i < allocated; ++i) {
            Json row = Json::object();
            // Each allocation needs its own id to be a separate card. They share one skip id, and
            // the codes CX1 to CX3 tell them apart on screen.
            row["alocacao_id"] = 40 + i;
            row["cacamba_id"] = 1;
            row["codigo_cacamba"] = "CX" + std::to_string(i + 1);
            row["data_alocacao"] = "2026-01-14T07:57:00";
            h.yard.mapa.push_back(row);
        }
        // In logical pixels: 1366 / 1.5 is about 910 across and 768 / 1.5 is 512 down, of which
        // 434 remain for the page.
        const QSize shown(910, 434);
        CacambasScreen screen(h.services);
        screen.resize(shown);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(test::waitFor([&] { return d::idle(screen); }));
        QVERIFY(screen.ehLayoutDesktop());
        // Qt does not let a layout shrink a window below its minimum, so a taller minimum would
        // mean the page cannot fit and would be cut off instead of scrolling.
        QVERIFY2(screen.minimumSizeHint().height() <= shown.height(),
                 qPrintable(QString::number(screen.minimumSizeHint().height())));
        auto* scroll = test::findByName<QScrollArea>(&screen, QStringLiteral("cacambasDesktopRolagem"));
        QVERIFY(scroll && scroll->isVisible());
        test::grabToPng(&screen, QStringLiteral("cacambas_150_%1").arg(allocated));
        // Every stop down the page, by Tab, lies whole in what the page shows.
        QWidget* first = test::findByText<QPushButton>(&screen, QStringLiteral("Alocar caçamba"));
        first->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> seen;
        // Follows the focus from the first button and stops when it comes back to a widget already
        // seen or is lost, so the walk always ends. Widgets outside the scrolled page are passed
        // through without being measured.
        for (QWidget* at = first; at && !seen.contains(at); at = QApplication::focusWidget()) {
            seen.insert(at);
            if (scroll->widget()->isAncestorOf(at)) {
                // The position is taken relative to the viewport after the focus has moved, so it
                // holds only if the page scrolled to bring the widget into view.
                const QRect where(at->mapTo(scroll->viewport(), QPoint(0, 0)), at->size());
                QVERIFY2(scroll->viewport()->rect().contains(where),
                         qPrintable(at->objectName() + QLatin1Char(' ') + at->accessibleName()));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Without this the test would pass even if Tab never left the first button.
        QVERIFY(seen.size() > 5);
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Checks the address list, its edit form and the allocation dialog for legibility in both
    // themes, by widget helpers where texts are labels and by pixels where they are painted.
    void looks() {
        namespace d = cacambas_logistica_screen_test_detail;
        QFETCH(bool, dark);
        // Declared before the theme is changed and before the harness and the screen, so its end
        // comes after theirs.
        test::ScopedAppLook scoped;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Harness h;
        Json e = Json::object();
        e["id"] = 5;
        e["nome_local"] = "Obra Centro";
        e["rua"] = "Rua XV de Novembro";
        e["cidade"] = "Curitiba";
        e["uf"] = "PR";
        // Sent as the string "1", not as a boolean or a number; the card must still mark the
        // address as the main one.
        e["principal"] = "1";
        e["nome_cliente"] = "Construtora Alfa";
        h.yard.enderecos = Json::array({e});
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::idle(screen); }));
        CacambasLogistica& logistica = CacambasLogistica::of(screen, *h.fx.dataSource);
        QDialog* list = logistica.showEnderecosCadastradosDialog();
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        test::grabToPng(list, QStringLiteral("cacambas_enderecos") + suffix);
        auto* cards = test::findByName<EnderecosCadastradosLista>(list, QStringLiteral("enderecosLista"));
        QVERIFY(cards);
        QVERIFY(cards->principal(0));
        QStringList faint = test::lowContrastTexts(list);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        // The card's painted texts read on its panel as its labels did.
        const QImage cardsShot = cards->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const QRect& text : {cards->tituloRect(0), cards->linhaRect(0)}) {
            QString detail;
            const double ratio = test::textContrast(cardsShot, text, &detail);
            QVERIFY2(ratio >= 4.5, qPrintable(detail));
        }
        // Built from the same JSON row that the server lists, so the form has a complete address
        // without a click on a card.
        QDialog* form = logistica.showEditarEnderecoDialog(JsonObject(e));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar endereço"));
        test::grabToPng(form, QStringLiteral("cacambas_endereco_editar") + suffix);
        QStringList cut = test::cutLabels(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        form->close();
        list->close();
        // Can open because the yard has an address and an available skip; without an address the
        // screen only shows a message.
        QDialog* alocar = logistica.showAlocarDialog();
        QVERIFY(alocar);
        test::grabToPng(alocar, QStringLiteral("cacambas_alocar") + suffix);
        faint = test::lowContrastTexts(alocar);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        // The fields one types in are drawn on the dialog's own surface, not in the grey of a
        // field that is off, and their outline shows where they are.
        auto* dialog = qobject_cast<AlocarCacambaDialog*>(alocar);
        QVERIFY(dialog);
        const QImage shot = alocar->grab().toImage();
        // A point 4 pixels in from the left edge at half height, taken as the dialog's plain
        // background. Widget positions are used as picture pixels here and below, which holds at a
        // device pixel ratio of 1.
        const QColor surface = shot.pixelColor(4, alocar->height() / 2);
        for (QWidget* field :
             {static_cast<QWidget*>(dialog->observacao()), static_cast<QWidget*>(dialog->cacamba())}) {
            const QRect box(field->mapTo(alocar, QPoint(0, 0)), field->size());
            // Just inside the field's left edge, ahead of its text, the colour must equal the
            // background exactly.
            QCOMPARE(shot.pixelColor(box.left() + 4, box.center().y()), surface);
            // The middle of the top edge is the outline. As the filling matches the dialog, this
            // line is what marks the field, so it needs at least 3:1.
            QVERIFY(contrastRatio(shot.pixelColor(box.center().x(), box.top()), surface) >= 3.0);
        }
        cut = test::cutLabels(&screen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

// As the class and its Q_OBJECT live in this .cpp, the generated .moc has to follow here, after
// the full declaration.
VK_TEST_CLASS(CacambasLogisticaScreenTest)
#include "test_cacambas_logistica_screen.moc"
