/*
 * Opens the skips screen's dialogs, sliding panels and actions menu against a loopback server and
 * hands them to shared checks of layout and keys. A fresh Desk per test row holds the served data,
 * the fake services and the sign-in; its screenOn() builds the screen in the host window and
 * returns once the served data has been read. Three static tables pair a row name with an opener
 * that drives the screen up to the wanted window. The data functions turn a table into rows, and
 * the test functions pick the opener by index and pass it on with the row's look and scale. A Desk
 * has to exist before an opener runs, and visible dialogs are closed before it goes.
 */
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/controller/mapa_pino_controller.h"
#include "presentation/features/sales/state/mapa_pino_state.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "presentation/features/sales/utils/cacambas_rotas.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_register_dialogs.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/view/mapa_operacional_dialog.h"
#include "presentation/features/sales/view/mapa_pino_dialog.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/tile_map_view.h"
#include "services/geo/public_geo_client.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/fake_device_position.h"
#include "support/png_tile.h"
#include "support/recording_url_launcher.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_skips_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// Wraps a list in the object the list endpoints answer with: an array of two skips becomes
// {"items": [.., ..]}. An empty array still gives an "items" key.
QByteArray items(const Json& list) {
    Json body = Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

// A registered skip as the server lists it. Model, measures and tare are the same for all of them,
// so rows differ by id, code and status alone; the allocation fields are added afterwards to the
// one that is out.
Json skip(qint64 id, const char* codigo, const char* status) {
    Json o = Json::object();
    o["id"] = id;
    o["codigo"] = codigo;
    o["modelo"] = "5m³ metálica reforçada";
    o["medidas"] = "2,00 x 1,40 x 1,20 m";
    o["tara"] = 480;
    o["status"] = status;
    return o;
}

// A customer's address with its point. Client 7 is the first one /api/clients lists, where the id
// is the string "7" while here it is a number.
Json address(qint64 id, const char* local, const char* rua, const char* numero, double lat, double lon) {
    Json e = Json::object();
    e["id"] = id;
    e["cliente_id"] = 7;
    e["nome_cliente"] = "Construtora Conceição & Filhos Ltda.";
    e["nome_local"] = local;
    e["rua"] = rua;
    e["numero"] = numero;
    e["bairro"] = "Batel";
    e["cidade"] = "Curitiba";
    e["uf"] = "PR";
    e["cep"] = "80240-110";
    e["latitude"] = lat;
    e["longitude"] = lon;
    return e;
}

// An allocation of a skip at a customer, used for the map's list and, with a few more fields, for
// the history. The address text is fixed whatever point is passed, so a caller with another point
// has to describe the place itself.
Json placed(qint64 alocacao, qint64 cacamba, const char* codigo, double lat, double lon) {
    Json o = Json::object();
    o["alocacao_id"] = alocacao;
    o["cacamba_id"] = cacamba;
    o["codigo_cacamba"] = codigo;
    o["modelo"] = "5m³ metálica reforçada";
    o["nome_cliente"] = "Construtora Conceição & Filhos Ltda.";
    o["nome_local"] = "Ampliação do galpão norte";
    o["rua"] = "Rua Comendador Araújo";
    o["numero"] = "1450";
    o["bairro"] = "Batel";
    o["cidade"] = "Curitiba";
    o["uf"] = "PR";
    o["data_entrega"] = "2026-01-13T08:00:00";
    o["data_alocacao"] = "2026-01-13T08:00:00";
    o["latitude"] = lat;
    o["longitude"] = lon;
    return o;
}

// A yard with skips available, in maintenance and out at a customer, two addresses with their
// points, one placed skip and one finalised, and the map's own services (tiles, search, reverse
// geocoding, routes, the company's point), all on one loopback server.
struct Desk {
    // Members are destroyed in reverse order, so the services, which borrow the data source of
    // `fx`, go before it. Keep `fx` declared above them.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    test::FakeDevicePosition posicao;
    test::RecordingUrlLauncher launcher;
    MapaRotasConfig rotas;
    MapaTilesConfig tiles;
    CacambasScreen::Services services;
    // The openers pick skips by position: [0] is available, [1] in maintenance, [2] out at a
    // customer. Reordering them changes which case a row opens, and a new one changes the counts
    // that screenOn() and the list's title expect.
    Json cacambas =
        Json::array({skip(1, "CX1", "disponivel"), skip(2, "CX2", "manutencao"), skip(3, "CX3", "alocada")});
    // Also picked by position: [0] is the address that gets edited and shown on the map, [1] the
    // one whose deletion is asked about.
    Json enderecos = Json::array(
        {address(5, "Ampliação do galpão norte", "Rua Comendador Araújo", "1450", -25.4425, -49.2901),
         address(6, "Canteiro Batel", "Rua Bento Viana", "12", -25.4430, -49.2890)});
    // Allocation 40 puts skip 3 at exactly the point of address 5, so map, register and addresses
    // tell the same story.
    Json mapa = Json::array({placed(40, 3, "CX3", -25.4425, -49.2901)});
    // Filled in the constructor, since a finished allocation needs fields that placed() does not
    // write.
    Json historico = Json::array();

    // The handlers below capture `this`, so a Desk must stay where it was built; the test class
    // keeps it on the heap and never moves the object itself.
    Desk() {
        fx.signIn();
        // These resets act on static state shared by the whole process, so they run before a
        // screen exists that could read what an earlier row left.
        PreferenceStore::resetForTests();
        endereco::resetGeocoderCacheForTests();
        // Ties the third skip to allocation 40, the same one `mapa` serves; the row that edits an
        // allocated skip relies on these fields.
        cacambas[2]["alocacao_id"] = 40;
        cacambas[2]["endereco_descricao"] = "Ampliação do galpão norte";
        cacambas[2]["nome_cliente"] = "Construtora Conceição & Filhos Ltda.";
        enderecos[0]["principal"] = "1";
        // Skip 1 was out under allocation 30 and is available again, which is why it can stand in
        // both the register and the history. Its point is that of address 6, so the description
        // names that address in place of the street placed() wrote.
        Json feita = placed(30, 1, "CX1", -25.4430, -49.2890);
        feita["status"] = "finalizada";
        feita["data_finalizacao"] = "2026-01-14T16:45:00";
        feita["endereco_descricao"] = "Canteiro Batel - Rua Bento Viana, 12 - Batel, Curitiba/PR";
        historico.push_back(feita);
        test::FakeApiServer& server = fx.server;
        // The four list handlers build their body when the request comes, not here. A row that
        // changes an array before the screen reads it gets the changed data served.
        server.on("GET", "/api/cacambas",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(cacambas)); });
        server.on("GET", "/api/enderecos",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(enderecos)); });
        server.on("GET", "/api/cacambas/mapa",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(mapa)); });
        server.on("GET", "/api/cacambas/historico",
                  [this](const RecordedRequest&) { return FakeResponse::json(200, items(historico)); });
        server.onJson("GET", "/api/clients", 200,
                      R"([{"id":"7","nome":"Construtora Conceição & Filhos Ltda."},
                          {"id":"8","nome":"Reciclagem Araújo"}])");
        // The company's point, at latitude -25.40 and longitude -49.25, is where the served route
        // ends.
        server.onJson("GET", "/empresa/logada", 200,
                      R"({"empresa": {"nome": "Recicla", "latitude": -25.40, "longitude": -49.25}})");
        // One route for whatever points are asked. OSRM gives metres and seconds, so this is
        // 12.345 km in 25 min 30 s, and its coordinates come longitude first, the reverse of the
        // latitude and longitude order used by address() and placed().
        server.onJson("GET", "/osrm/route/v1/driving/*", 200,
                      R"({"routes": [{"distance": 12345, "duration": 1530, "geometry": {"coordinates":
                          [[-49.29, -25.44], [-49.27, -25.42], [-49.25, -25.40]]}}]})");
        // Encoded once and captured by value, so all tile requests get the same image whatever
        // zoom or position they ask for.
        const QByteArray png = test::pngTile(QColor(0xe6e1d4));
        server.on("GET", "/rastertiles/*", [png](const RecordedRequest&) {
            return FakeResponse{200, png, "image/png"};
        });
        // The text searches find nothing while the reverse lookup below gives a full address, so
        // what a pin resolves to does not depend on a search.
        server.onJson("GET", "/search", 200, "[]");
        server.onJson("GET", "/reverse", 200,
                      R"({"display_name": "Rua Comendador Araújo, Batel, Curitiba, Paraná, 80240-110",
                          "address": {"road": "Rua Comendador Araújo", "suburb": "Batel",
                                      "city": "Curitiba", "state": "Paraná", "postcode": "80240-110"}})");
        // Photon answers with an object holding "features", unlike the bare arrays of the two
        // other searches, so its empty result has another shape.
        server.onJson("GET", "/ph/api/", 200, R"({"features": []})");
        server.onJson("GET", "/mc/search", 200, "[]");
        // The path prefix keeps the route service apart from the rest on the one server. The
        // setting is awaited so that it is in place before a screen can ask for a route.
        test::await(rotas.osrmBaseUrl().set(server.baseUrl() + QStringLiteral("/osrm")));
        test::await(tiles.padraoHost().set(server.baseUrl()));
        // A borrowed pointer: the fixture keeps the data source, and a screen built from these
        // services must not outlive it.
        services.dataSource = fx.dataSource.get();
        // Has to run before screenOn() hands the services to a screen, because logistica() later
        // looks up the logistics part for that screen.
        CacambasLogistica::instalar(services);
    }
    // Waits for running I/O first, since a late request would reach handlers that capture this
    // object. The result is dropped on purpose: if the wait runs out, teardown still goes on.
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        // Reset after the wait, so that work still running cannot write to the stores once they
        // are cleared for the next row.
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // The skips screen over the whole host window, read, with its map services on the server.
    CacambasScreen* screenOn(QWidget* host) {
        // The host becomes the parent and deletes the screen with itself; callers get a pointer
        // they do not own. The layout without margins makes the screen follow the host's size,
        // which decides between the wide and the narrow layout.
        auto* screen = new CacambasScreen(services, host);
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        screen->show();
        // The geocoding client is reached through the screen's logistics, so its addresses can
        // only be set once the screen exists, and before an opener starts a lookup.
        PublicGeoClient& geo = logistica(*screen).geo();
        const QString base = fx.server.baseUrl();
        test::await(geo.viaCepBaseUrl().set(base));
        test::await(geo.nominatimBaseUrl().set(base));
        test::await(geo.photonBaseUrl().set(base + QStringLiteral("/ph")));
        // The "/mc" prefix is needed: without it this service and Nominatim would both ask for
        // "/search" and could not be answered apart.
        test::await(geo.terceiroGeocoderBaseUrl().set(base + QStringLiteral("/mc")));
        geo.setLimites({8000, 12000, 0});
        (void)test::waitFor([screen] {
            // Loading being over is not enough, as it may also read so before the first request.
            // The counts come from the arrays above: 3 skips, 2 addresses, 1 allocation. With
            // other numbers the wait runs to its limit and the screen is returned all the same.
            const CacambasState& s = screen->state();
            return !s.carregando && s.cadastradas() == 3 && s.enderecos.size() == 2 && s.alocadas() == 1;
        });
        return screen;
    }
    // Gives the logistics part that belongs to this screen; the address, allocation and map
    // openers go through it, and so does screenOn() to set the geocoding addresses.
    CacambasLogistica& logistica(CacambasScreen& screen) {
        return CacambasLogistica::of(screen, *fx.dataSource);
    }
};

// The plain dialog `dialog` (its way out only rejects it, as Escape does), its buttons found by
// their texts.
Opened plain(QDialog* dialog, const QString& primary, const QString& wayOut) {
    // For dialogs the opener already holds. Questions that come up on their own are found with
    // test::waitForDialog() instead.
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.wayOut = buttonTitled(dialog, wayOut);
    o.escapeRejects = true;
    return o;
}

// The house question a delete asks: its way out is "Cancelar", and Enter takes no action.
Opened deleteQuestion(const QString& title) {
    // The delete calls are not used for a result, so the question is looked up by its title once
    // it shows. No primary button is named, which fits a question that Enter must leave
    // unanswered.
    Opened o = test::waitForDialog(title, QString(), QStringLiteral("Cancelar"));
    o.enterTakesNothing = true;
    return o;
}

// The dialog when its title reads `title` (the lists' titles count what they show), else null.
QDialog* titled(QDialog* dialog, const QString& title) {
    // A wrong count gives null here, so a list that opened with missing rows is not checked as if
    // it were full.
    return dialog && dialog->windowTitle() == title ? dialog : nullptr;
}

// Finds the first visible top-level window of type D, for dialogs that open without handing back a
// pointer. It looks once and does not wait, so callers poll it inside waitFor(); hidden windows
// left from before are passed over.
template <class D>
D* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The pin picker the address form's "Pôr pino no mapa" opens, with the address's own point.
Opened pinPicker(Desk& desk, QWidget* host) {
    CacambasScreen* screen = desk.screenOn(host);
    // The first address has a point of its own, so the picker starts from that and not from a
    // blank form.
    QDialog* form = desk.logistica(*screen).showEditarEnderecoDialog(JsonObject(desk.enderecos[0]));
    if (!form) return {};
    // Goes through the form's own button, so the picker opens on top of the form, which stays open
    // below it.
    test::click(test::findByName<QPushButton>(form, QStringLiteral("enderecoPorPino")));
    MapaPinoDialog* picker = nullptr;
    (void)test::waitFor([&] { return (picker = shown<MapaPinoDialog>()) != nullptr; });
    // As it shows once its streets are drawn and the searches its first frame starts for the
    // address have answered: their message and suggestions come in above the map and push it
    // down, out of the view the focus scrolled to. The map asks for its tiles when it is first
    // drawn, after the step that starts them was queued, so they have begun once a tile came.
    if (picker)
        (void)test::waitFor([picker] {
            return picker->mapa()->tilesLoaded() > 0 && picker->mapa()->tilesPending() == 0 &&
                   !picker->controller().state().ocupado();
        });
    return plain(picker, QStringLiteral("Usar este pino"), QStringLiteral("Cancelar"));
}

// The operational map over the placed skips, as "Ver caçambas no mapa" opens it.
Opened operationalMap(Desk& desk, QWidget* host) {
    // Also the first step of the route row, which needs the map loaded before it presses a button
    // on it.
    CacambasScreen* screen = desk.screenOn(host);
    auto* dialog = qobject_cast<MapaOperacionalDialog*>(
        showMapaAtivoDialog(*screen, desk.logistica(*screen), *desk.fx.dataSource));
    // The cast gives null both when no map opened and when another kind of dialog came back; the
    // empty Opened then stands for a row that did not open.
    if (!dialog) return {};
    (void)test::waitFor(
        [dialog] { return dialog->mapa()->tilesLoaded() > 0 && dialog->mapa()->tilesPending() == 0; });
    // Neither a primary button nor a way out is named for the map; only Escape is said to reject
    // it.
    Opened o;
    o.dialog = dialog;
    o.escapeRejects = true;
    return o;
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The skips screen's dialogs (the register, the addresses, the allocation and its pick-up, the
// maps and the questions they ask), each opened over the host window as the screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    // Built on first use and kept for the whole run. The data function and the test function both
    // read this list, so an index taken from one names the same row in the other, and references
    // into it stay valid.
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Caçambas cadastradas"),
         [](Desk& desk, QWidget* host) {
             // The 3 in the title is the size of `cacambas`; change the two together.
             return plain(titled(desk.screenOn(host)->showCacambasCadastradasDialog(),
                                 QStringLiteral("Caçambas cadastradas (3)")),
                          QStringLiteral("Cadastrar caçamba"), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Cadastrar caçamba"),
         [](Desk& desk, QWidget* host) {
             return plain(desk.screenOn(host)->showCadastrarCacambaDialog(), QStringLiteral("Salvar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Editar caçamba"),
         [](Desk& desk, QWidget* host) {
             return plain(desk.screenOn(host)->showEditarCacambaDialog(JsonObject(desk.cacambas[0])),
                          QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Editar caçamba alocada"),
         [](Desk& desk, QWidget* host) {
             // Same form as the row before, but for the skip that carries allocation 40, so its
             // allocated state is laid out too.
             return plain(desk.screenOn(host)->showEditarCacambaDialog(JsonObject(desk.cacambas[2])),
                          QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Alterar status"),
         [](Desk& desk, QWidget* host) {
             // The cast lets through only the choice dialog; another dialog type becomes null and
             // is not measured in its place.
             return plain(
                 qobject_cast<CacambaChoiceDialog*>(
                     desk.screenOn(host)->showAlterarStatusCacambaDialog(JsonObject(desk.cacambas[1]))),
                 QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Cor do pino"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // Skip 3 is the one standing on the map, and it starts from the default pin colour.
             return plain(qobject_cast<CacambaChoiceDialog*>(screen->escolherCorMarcadorCacamba(
                              3, QStringLiteral("CX3"), cacambas::kCorPadrao)),
                          QStringLiteral("Salvar cor"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Excluir caçamba"),
         [](Desk& desk, QWidget* host) {
             // Skip 2 has no allocation, neither on the map nor in the history, so the question is
             // asked about one that nothing else refers to.
             desk.screenOn(host)->excluirCacamba(JsonObject(desk.cacambas[1]));
             return deleteQuestion(QStringLiteral("Excluir caçamba"));
         }},
        {QStringLiteral("Endereços cadastrados"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // The 2 in the title is the size of `enderecos`, the same number screenOn() waits
             // for.
             return plain(titled(desk.logistica(*screen).showEnderecosCadastradosDialog(),
                                 QStringLiteral("Endereços cadastrados (2)")),
                          QStringLiteral("Cadastrar endereço"), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Cadastrar endereço"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             return plain(desk.logistica(*screen).showCadastrarEnderecoDialog(), QStringLiteral("Salvar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Editar endereço"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             return plain(desk.logistica(*screen).showEditarEnderecoDialog(JsonObject(desk.enderecos[0])),
                          QStringLiteral("Salvar alterações"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Excluir endereço"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // The second address is not marked as the principal one, and the placed skip does not
             // stand at its point.
             desk.logistica(*screen).excluirEndereco(JsonObject(desk.enderecos[1]));
             return deleteQuestion(QStringLiteral("Excluir endereço"));
         }},
        {QStringLiteral("Selecionar pino no mapa"), pinPicker},
        {QStringLiteral("Visualizar endereço no mapa"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // The map window is found by its type afterwards. It is the same class as the pin
             // picker, here only to look at a place, so a way out is all that is named.
             desk.logistica(*screen).abrirNoMapa(JsonObject(desk.enderecos[0]));
             MapaPinoDialog* view = nullptr;
             (void)test::waitFor([&] { return (view = shown<MapaPinoDialog>()) != nullptr; });
             // Tiles are waited for only if the window came up; at least one must have loaded,
             // because nothing is pending before the first request either.
             if (view)
                 (void)test::waitFor(
                     [view] { return view->mapa()->tilesLoaded() > 0 && view->mapa()->tilesPending() == 0; });
             return plain(view, QString(), QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Alocar caçamba"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             return plain(desk.logistica(*screen).showAlocarDialog(), QStringLiteral("Alocar"),
                          QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Selecionar data"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // The date picker belongs to the allocation dialog's delivery field, so that dialog
             // has to be open first and stays below it.
             auto* alocar = qobject_cast<AlocarCacambaDialog*>(desk.logistica(*screen).showAlocarDialog());
             if (!alocar) return Opened{};
             test::click(alocar->entrega()->campo());
             return test::waitForDialog(QStringLiteral("Selecionar data"), QStringLiteral("OK"),
                                        QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Selecionar horário"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             auto* alocar = qobject_cast<AlocarCacambaDialog*>(desk.logistica(*screen).showAlocarDialog());
             if (!alocar) return Opened{};
             test::click(alocar->entrega()->campo());
             // The time is asked only after the date is accepted, so this row walks through the
             // date picker to reach it.
             const Opened date = test::waitForDialog(QStringLiteral("Selecionar data"), QStringLiteral("OK"),
                                                     QStringLiteral("Cancelar"));
             // Without the date's "OK" the time picker cannot come up, so the row ends here and
             // does not wait for it.
             if (!date.primary) return Opened{};
             test::click(date.primary);
             return test::waitForDialog(QStringLiteral("Selecionar horário"), QStringLiteral("OK"),
                                        QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Finalizar alocação"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // Ends allocation 40, the one entry of `mapa`; the object passed is the allocation,
             // not the registered skip.
             return plain(qobject_cast<CacambaChoiceDialog*>(
                              desk.logistica(*screen).finalizarCacamba(JsonObject(desk.mapa[0]))),
                          QStringLiteral("Finalizar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Excluir registro finalizado"),
         [](Desk& desk, QWidget* host) {
             CacambasScreen* screen = desk.screenOn(host);
             // The history's one entry is the finished allocation 30 added in the constructor.
             desk.logistica(*screen).excluirRegistroFinalizacao(JsonObject(desk.historico[0]));
             return deleteQuestion(QStringLiteral("Excluir registro finalizado"));
         }},
        {QStringLiteral("Caçambas no mapa"), operationalMap},
        {QStringLiteral("Traçar rota até caçamba"),
         [](Desk& desk, QWidget* host) {
             // Set before the map opens, so a position is already there when the route is asked
             // for. It equals the company's point, where the served route ends.
             desk.posicao.fix = PositionFix{-25.40, -49.25};
             const Opened map = operationalMap(desk, host);
             auto* dialog = qobject_cast<MapaOperacionalDialog*>(map.dialog.data());
             if (!dialog) return Opened{};
             // The button may carry the long or the short text, so the short one is tried when the
             // long one is not found.
             QPushButton* rota = dialog->botao(QStringLiteral("Traçar rota até caçamba"));
             if (!rota) rota = dialog->botao(QStringLiteral("Rota caçamba"));
             test::click(rota);
             QDialog* question = nullptr;
             (void)test::waitFor([&] {
                 // Looks for a visible dialog other than the map itself, which would match at once
                 // if it were not left out. No title is checked, so no further dialog may be open
                 // when this runs.
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d != dialog)
                         question = d;
                 return question != nullptr;
             });
             // Filled by hand and not through plain(): escapeRejects keeps its default here, so
             // Escape is not declared a mere rejection.
             Opened o;
             o.dialog = question;
             o.primary = buttonTitled(question, QStringLiteral("Abrir Google Maps"));
             o.wayOut = buttonTitled(question, QStringLiteral("Cancelar"));
             return o;
         }},
    };
    return all;
}

// The narrow layout's menu of actions ("Ações").
const QList<QPair<QString, std::function<QMenu*(Desk&, QWidget*)>>>& menus() {
    // Same shape as the dialogs' table, except that an opener returns the menu itself, or null
    // when the button or its menu is not there.
    static const QList<QPair<QString, std::function<QMenu*(Desk&, QWidget*)>>> all = {
        {QStringLiteral("Ações"),
         [](Desk& desk, QWidget* host) -> QMenu* {
             CacambasScreen* screen = desk.screenOn(host);
             auto* button = test::findByName<QToolButton>(screen, QStringLiteral("cacambasAcoes"));
             if (!button || !button->menu()) return nullptr;
             // popup() returns at once, whereas exec() would hold the opener until the menu
             // closed. The point lies 16 pixels in from the host's corner and is mapped to the
             // screen, as popup() expects global coordinates.
             button->menu()->popup(host->mapToGlobal(QPoint(16, 16)));
             return button->menu();
         }},
    };
    return all;
}

// The narrow layout's panels, each sliding up over the window as its tile opens it.
const QList<QPair<QString, std::function<QWidget*(Desk&, QWidget*)>>>& sheets() {
    // An opener calls the screen's own method for a panel, then asks BottomSheet which one is open
    // over that screen; the answer is read straight after, without a wait.
    static const QList<QPair<QString, std::function<QWidget*(Desk&, QWidget*)>>> all = {
        {QStringLiteral("Caçambas cadastradas (painel)"),
         [](Desk& desk, QWidget* host) -> QWidget* {
             CacambasScreen* screen = desk.screenOn(host);
             screen->abrirPainelCacambasCadastradas();
             return BottomSheet::openOver(screen);
         }},
        {QStringLiteral("Caçambas alocadas (painel)"),
         [](Desk& desk, QWidget* host) -> QWidget* {
             CacambasScreen* screen = desk.screenOn(host);
             screen->abrirPainelCacambasAlocadas();
             return BottomSheet::openOver(screen);
         }},
        {QStringLiteral("Caçambas finalizadas (painel)"),
         [](Desk& desk, QWidget* host) -> QWidget* {
             // This panel has the history as its content, so the finished allocation 30 gives it a
             // row to lay out.
             CacambasScreen* screen = desk.screenOn(host);
             screen->abrirPainelCacambasFinalizadas();
             return BottomSheet::openOver(screen);
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    // Keyed by the row name exactly as the tables write it. With no entry, value() gives an empty
    // string, meaning no fault is expected. Dialogs, panels and menus share this one list, so
    // names must differ between tables, as "(painel)" does for the registered skips.
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_skips_dialogs_keys_and_layout_detail

// The skips screen's dialogs, panels and menu, opened over a window of a 1366 x 768 screen at 100, 150
// and 200 %, in both looks: each fits the screen, no control cut or under another, no label cut,
// every control named, every Tab stop shows its ring in reading order, Enter presses its primary
// action and Escape answers it as its way out.
class SkipsDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_skips_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    // Qt Test calls this before each data row, so no row sees data, stores or a position changed
    // by another.
    void init() { m_desk = std::make_unique<test_skips_dialogs_keys_and_layout_detail::Desk>(); }
    // Runs after a failed row as well. Dialogs are closed while the Desk still lives, because they
    // work on its data source; resetting it first would leave them with a dangling pointer.
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    // Rows carry the index into the table and not the opener, as the test function looks that up
    // again.
    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_skips_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_skips_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // Index 2, for example, gives the name "Editar caçamba" and its opener. Both are
        // references into the static table, so the lambda below may capture the opener by
        // reference.
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    // Separate from the dialogs because an opener here returns a plain widget, which
    // verifySheetRow() takes in place of an Opened.
    void everySheetPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_skips_dialogs_keys_and_layout_detail::sheets()));
    }
    void everySheetPassesTheChecks() {
        namespace d = test_skips_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // Index 1 is "Caçambas alocadas (painel)". The opener builds a whole new screen on the
        // host it is given, so rows do not depend on their order.
        const auto& [name, open] = d::sheets().at(index);
        test::verifySheetRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    // The table has one menu, so the rows differ in look and scale only.
    void everyMenuPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_skips_dialogs_keys_and_layout_detail::menus()));
    }
    void everyMenuPassesTheChecks() {
        namespace d = test_skips_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // An opener that returns null goes to verifyMenuRow() as it is; nothing is filtered out
        // here.
        const auto& [name, open] = d::menus().at(index);
        test::verifyMenuRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

// The .moc include after this is required because a class with Q_OBJECT is defined in a .cpp file;
// without it the class would have no meta-object code and would not link.
VK_TEST_CLASS_IN_PARTS(SkipsDialogsKeysAndLayoutTest, 6)
#include "test_skips_dialogs_keys_and_layout.moc"
