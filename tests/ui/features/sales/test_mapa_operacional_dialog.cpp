#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/utils/cacambas_rotas.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/view/mapa_operacional_dialog.h"
#include "presentation/widgets/tile_map_view.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_device_position.h"
#include "support/png_tile.h"
#include "support/recording_url_launcher.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace mapa_operacional_dialog_test_detail {

// Builds one row as the map endpoint returns it. The coordinates are taken as Json and not as
// double, so that a caller can pass a number, a text or null; the tests use all three.
Json placed(qint64 id, const char* codigo, Json lat, Json lon) {
    Json o = Json::object();
    // Derived from the skip's id so that the two ids differ: skip 3 gets allocation 30, and mixing
    // them up would show.
    o["alocacao_id"] = id * 10;
    o["cacamba_id"] = id;
    o["codigo_cacamba"] = codigo;
    o["modelo"] = "5m³";
    o["nome_cliente"] = "Construtora Alfa";
    o["nome_local"] = "Obra Centro";
    o["rua"] = "Rua XV de Novembro";
    o["numero"] = "10";
    o["bairro"] = "Centro";
    o["cidade"] = "Curitiba";
    o["uf"] = "PR";
    o["data_entrega"] = "2026-01-13T08:00:00";
    o["data_alocacao"] = "2026-01-13T08:00:00";
    o["latitude"] = std::move(lat);
    o["longitude"] = std::move(lon);
    return o;
}

// A yard with three placed skips (the middle one without a longitude), its company record,
// the routing service and street tiles, all on one loopback server.
struct Patio {
    // The stored preferences are reset before the addresses are set, and the data source goes into
    // services before the logistics are installed from it. A screen must be built only after this
    // has finished.
    Patio() {
        fx.signIn();
        PreferenceStore::resetForTests();
        // Coordinates as text, unlike CX1's numbers: the map has to read both forms. This is also
        // the one row with a colour of its own; the others fall back to the default.
        Json terceira = placed(3, "CX3", "-25.45", "-49.29");
        terceira["cor_marcador"] = "#FF1E88E5";
        Json mapa = Json::array(
            {placed(1, "CX1", -25.43, -49.27), placed(2, "CX2", -25.44, nullptr), std::move(terceira)});
        Json body = Json::object();
        body["items"] = mapa;
        fx.server.onJson("GET", "/api/cacambas/mapa", 200, QByteArray::fromStdString(body.dump()));
        fx.server.onJson("GET", "/api/cacambas", 200, "{\"items\": [{\"id\": 1, \"codigo\": \"CX1\"}]}");
        fx.server.onJson("GET", "/api/enderecos", 200, "{\"items\": []}");
        fx.server.onJson("GET", "/api/cacambas/historico", 200, "{\"items\": []}");
        fx.server.onJson("GET", "/api/clients", 200, "[]");
        // The route target for "Rota até a empresa": its name opens the route summary and its
        // coordinates place the company pin.
        fx.server.onJson(
            "GET", "/empresa/logada", 200,
            "{\"empresa\": {\"nome\": \"Recicla\", \"latitude\": -25.40, \"longitude\": -49.25}}");
        // The wildcard gives the same route for whatever end points are asked, so a summary's
        // figures say nothing about the points. Distance is in metres, duration in seconds, and
        // the line's pairs are longitude first, the reverse of the latitude and longitude order
        // used elsewhere here.
        fx.server.onJson(
            "GET", "/osrm/route/v1/driving/*", 200,
            "{\"routes\": [{\"distance\": 12345, \"duration\": 1530, \"geometry\": {\"coordinates\":"
            " [[-49.29, -25.45], [-49.27, -25.42], [-49.25, -25.40]]}}]}");
        // One plain colour for all street tiles, so that pins and labels are painted over an even
        // ground.
        const QByteArray png = test::pngTile(QColor(0xe6e1d4));
        fx.server.on("GET", "/rastertiles/*", [png](const RecordedRequest&) {
            return FakeResponse{200, png, "image/png"};
        });
        // Both settings are awaited, so they are in force before a test opens the map and its
        // first route or tile is requested.
        test::await(rotas.osrmBaseUrl().set(fx.server.baseUrl() + QStringLiteral("/osrm")));
        test::await(tiles.padraoHost().set(fx.server.baseUrl()));
        // A plain pointer: fx keeps ownership, so the data source lives as long as this Patio and
        // no longer.
        services.dataSource = fx.dataSource.get();
        CacambasLogistica::instalar(services);
    }
    // A test declares its screen after the Patio, so the screen is gone by now, but requests it
    // began may still be running. They are waited for while the server and data source still
    // exist, since members are destroyed after this body. The resets come last, so that a late
    // answer does not write into stores already emptied for the next test.
    ~Patio() {
        test::waitFor([] { return PendingIo::count() == 0; });
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // Declared first and so destroyed last: the fake time outlasts the data source and whatever
    // else below may still ask for it.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    // Tests steer these two directly: fix and ligado decide what the device position answers,
    // while answer decides whether the launcher reports success and opened lists the links it was
    // given.
    test::FakeDevicePosition posicao;
    test::RecordingUrlLauncher launcher;
    MapaRotasConfig rotas;
    MapaTilesConfig tiles;
    CacambasScreen::Services services;
};

// Returns the visible map dialog, or null. Hidden ones are passed over, because a closed dialog
// can exist until its deferred deletion runs; that is what lets a test wait for null after
// closing.
MapaOperacionalDialog* mapaAberto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MapaOperacionalDialog*>(w); d && d->isVisible()) return d;
    // Second pass for a map embedded as a child widget, which topLevelWidgets() does not list.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<MapaOperacionalDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The confirmation shown before an external link is opened, looked for among all widgets since it
// may be a child of another window. Null until it is visible.
VarkenDialog* pergunta() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// A missing label and an empty one both give an empty text, so comparing with QString() means
// "nothing is shown" and does not prove that the label exists.
QString textoDe(QWidget* root, const char* name) {
    auto* l = test::findByName<QLabel>(root, QLatin1String(name));
    return l ? l->text() : QString();
}

}  // namespace mapa_operacional_dialog_test_detail

class MapaOperacionalDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after each test function, also after one that returned early at a failed QVERIFY and
    // left its dialog open. Without it, mapaAberto() in the next test could find the old map.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        // deleteLater() only posts the deletion; this turn of the event loop carries it out before
        // the next test begins.
        QTest::qWait(0);
    }

    // Walks one open map through selection, company route, directions, share and tap. The steps
    // build on each other: each leaves the selected skip, the summary text and the count of opened
    // links that the next one checks.
    void thePlacedSkipsAsPinsWithTheirRoutesAndTheShare() {
        namespace d = mapa_operacional_dialog_test_detail;
        d::Patio patio;
        CacambasScreen screen(patio.services);
        screen.resize(1366, 768);
        screen.show();
        // Three includes CX2, which has no longitude: it counts as placed although it gets no pin,
        // hence the 2 in the map's title below.
        QVERIFY(test::waitFor([&] { return screen.state().alocadas() == 3; }));
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Ver caçambas no mapa")));
        MapaOperacionalDialog* mapa = nullptr;
        QVERIFY(test::waitFor([&] { return (mapa = d::mapaAberto()) != nullptr; }));
        QVERIFY(mapa->desktop());
        QCOMPARE(mapa->windowTitle(), QStringLiteral("Caçambas no mapa (2)"));
        QCOMPARE(d::textoDe(mapa, "mapaCodigo"), QStringLiteral("CX1"));
        QCOMPARE(mapa->mapa()->markers().size(), 2);
        // The selected skip stands last in the marker list, though CX1 is the first row. The tap
        // near the end relies on this when it takes the first marker as the one not selected.
        QCOMPARE(mapa->mapa()->markers().last().label, QStringLiteral("CX1"));
        QCOMPARE(mapa->mapa()->markers().last().color, QColor::fromRgba(cacambas::kCorPadrao));
        QCOMPARE(mapa->painel()->width(), 380);
        QVERIFY(test::waitFor([&] { return mapa->mapa()->tilesLoaded() > 0; }));
        // The selection does not wrap around: "Anterior" is off at the first pin, and "Próximo" is
        // off at the last one below.
        QVERIFY(!mapa->botao(QStringLiteral("Anterior"))->isEnabled());

        // "Próximo" moves to the third input row (the second had no longitude).
        test::click(mapa->botao(QStringLiteral("Próximo")));
        QCOMPARE(d::textoDe(mapa, "mapaCodigo"), QStringLiteral("CX3"));
        // Six decimals, whatever the row held: the text "-25.45" is shown as -25.450000.
        QCOMPARE(d::textoDe(mapa, "mapaCoordenadas"), QStringLiteral("Lat -25.450000 · Lng -49.290000"));
        QVERIFY(!mapa->botao(QStringLiteral("Próximo"))->isEnabled());
        QCOMPARE(mapa->mapa()->zoom(), 16.0);

        // The road route to the company: a line on the map, the company pin and its summary.
        test::click(mapa->botao(QStringLiteral("Rota até a empresa")));
        QVERIFY(test::waitFor([&] { return !d::textoDe(mapa, "mapaResumoRota").isEmpty(); }));
        // Worked from the scripted route: 12345 m is shown as 12,3 km with a decimal comma, and
        // 1530 s, which is 25.5 minutes, as 26 min.
        QCOMPARE(d::textoDe(mapa, "mapaResumoRota"), QStringLiteral("Recicla · 12,3 km · 26 min até chegar"));
        QCOMPARE(mapa->mapa()->markers().last().label, QStringLiteral("Empresa"));
        // Down from 16 for a single pin: the view has moved out for the route between skip and
        // company.
        QCOMPARE(mapa->mapa()->zoom(), 12.0);
        test::grabToPng(mapa, QStringLiteral("mapa_operacional_rota"));

        // Directions from the device: asked first, then handed to the launcher.
        patio.posicao.fix = PositionFix{-25.40, -49.25};
        test::click(mapa->botao(QStringLiteral("Traçar rota até caçamba")));
        VarkenDialog* q = nullptr;
        QVERIFY(test::waitFor([&] { return (q = d::pergunta()) != nullptr; }));
        QVERIFY(
            q->messageLabel()->text().endsWith(QStringLiteral("Abrir a navegação externa no Google Maps?")));
        test::click(q->actionButton(QStringLiteral("Abrir Google Maps")));
        QVERIFY(test::waitFor([&] { return patio.launcher.opened.size() == 1; }));
        // The origin is the device's fix and the destination is CX3, each as latitude,longitude
        // with six decimals. Comparing the fully encoded form pins the exact link, separators
        // included.
        QCOMPARE(patio.launcher.opened.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=-25.400000,-49.250000"
                                "&destination=-25.450000,-49.290000"));
        // The buttons are off while the directions are under way. Waiting for this one ensures
        // that the new summary is in place and that the share click below is not lost on a
        // disabled button.
        QVERIFY(test::waitFor(
            [&] { return mapa->botao(QStringLiteral("Compartilhar localização"))->isEnabled(); }));
        QVERIFY(d::textoDe(mapa, "mapaResumoRota").startsWith(QStringLiteral("sua posição → caçamba · ")));

        // The share is said only when the launcher opened it.
        patio.launcher.answer = false;
        test::click(mapa->botao(QStringLiteral("Compartilhar localização")));
        QVERIFY(test::waitFor([&] { return patio.launcher.opened.size() == 2; }));
        QVERIFY(d::textoDe(mapa, "mapaResumoRota").startsWith(QStringLiteral("sua posição")));
        patio.launcher.answer = true;
        test::click(mapa->botao(QStringLiteral("Compartilhar localização")));
        QVERIFY(test::waitFor([&] {
            return d::textoDe(mapa, "mapaResumoRota") ==
                   QStringLiteral("Localizacao da caçamba compartilhada no WhatsApp.");
        }));
        // The latest of the three links: directions, the refused share and the accepted one. The
        // message text is percent-encoded in the query, so it is decoded before the skip's code is
        // looked for.
        const QUrl zap = patio.launcher.opened.last();
        QCOMPARE(zap.host(), QStringLiteral("api.whatsapp.com"));
        QVERIFY(QUrlQuery(zap)
                    .queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded)
                    .contains(QStringLiteral("CX3")));

        // A tap on the other pin selects it and drops the route.
        const auto primeiro = mapa->mapa()->markers().first();
        // pointToWidget gives the pin's tip. Widget y grows downwards, so subtracting 18 puts the
        // click on the body above the tip.
        const QPointF pino = mapa->mapa()->pointToWidget(primeiro.latitude, primeiro.longitude);
        QTest::mouseClick(mapa->mapa(), Qt::LeftButton, {}, (pino - QPointF(0, 18)).toPoint());
        QCOMPARE(d::textoDe(mapa, "mapaCodigo"), QStringLiteral("CX1"));
        QCOMPARE(d::textoDe(mapa, "mapaResumoRota"), QString());
        // Two again: the company pin went together with the route.
        QCOMPARE(mapa->mapa()->markers().size(), 2);

        test::click(test::findByName<QPushButton>(mapa, QStringLiteral("mapaFechar")));
        QVERIFY(test::waitFor([&] { return d::mapaAberto() == nullptr; }));
    }

    // Each pin shows its own skip's colour; labels are near-black with white text but on the
    // focused pin, whose label takes its colour and which is drawn larger.
    void everyPinKeepsItsColourAndTheFocusedOneStandsOut() {
        namespace d = mapa_operacional_dialog_test_detail;
        d::Patio patio;
        CacambasScreen screen(patio.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.state().alocadas() == 3; }));
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Ver caçambas no mapa")));
        MapaOperacionalDialog* mapa = nullptr;
        QVERIFY(test::waitFor([&] { return (mapa = d::mapaAberto()) != nullptr; }));
        // No tile may be outstanding when the map is grabbed, and at least one must have loaded,
        // as a map that has not asked for tiles yet has none pending either.
        QVERIFY(test::waitFor(
            [&] { return mapa->mapa()->tilesLoaded() > 0 && mapa->mapa()->tilesPending() == 0; }));

        const QColor laranja = QColor::fromRgba(cacambas::kCorPadrao);
        // The same colour as CX3's "#FF1E88E5". This constructor ignores alpha and gives an opaque
        // colour, which is what the leading FF says.
        const QColor azul(0x1e88e5);
        const QColor quasepreto(0x212121);
        struct Esperado {
            QString codigo;
            QColor pino;
            QColor rotulo;
            bool destaque;
        };
        // Returns an empty text when all is as expected, otherwise what is wrong with the first
        // bad pin. The caller compares the result with QString(), so a failure prints that reason;
        // QCOMPARE itself cannot be used in here, since on failure it returns without a value.
        const auto confere = [&](const QList<Esperado>& esperados) -> QString {
            const QImage tela = mapa->mapa()->grab().toImage();
            // The grabbed image is in device pixels while pin positions are in widget units. At a
            // ratio of 2 the point (100, 50) is read at (200, 100).
            const qreal ratio = tela.devicePixelRatio();
            for (const Esperado& e : esperados) {
                const auto it =
                    std::find_if(mapa->mapa()->markers().cbegin(), mapa->mapa()->markers().cend(),
                                 [&](const TileMapView::Marker& m) { return m.label == e.codigo; });
                if (it == mapa->mapa()->markers().cend()) return QStringLiteral("sem pino ") + e.codigo;
                if (it->color != e.pino || it->labelBackground != e.rotulo || it->emphasized != e.destaque)
                    return QStringLiteral("pino %1 com cores erradas").arg(e.codigo);
                const QPointF ponta = mapa->mapa()->pointToWidget(it->latitude, it->longitude);
                // After a focus change the map centres on the focused pin; the other may be off it.
                if (!QRectF(mapa->mapa()->rect()).adjusted(0, 60, 0, 0).contains(ponta)) continue;
                // The 60 pixels kept free at the top leave room for both samples: the higher one
                // of a focused pin lies 40 × 1.35 + 2 = 56 above its tip. A pin outside that area
                // has had its marker data checked and skips the pixels.
                const qreal escala = e.destaque ? 1.35 : 1.0;
                const auto cor = [&](QPointF at) { return tela.pixelColor((at * ratio).toPoint()); };
                const QColor corpo = cor(ponta - QPointF(0, 10));
                // Two pixels beyond the pin's height lies the label's background: 42 above the tip
                // for a normal pin, 56 for the focused one. Tip and height are rounded separately,
                // so that the sample falls on a whole pixel row.
                const QColor fundo =
                    cor(QPointF(ponta.x(), std::round(ponta.y()) - std::round(40 * escala) - 2));
                if (corpo != e.pino) return QStringLiteral("%1: pino pintado %2").arg(e.codigo, corpo.name());
                if (fundo != e.rotulo)
                    return QStringLiteral("%1: rótulo pintado %2").arg(e.codigo, fundo.name());
            }
            return QString();
        };
        QCOMPARE(confere({{QStringLiteral("CX1"), laranja, laranja, true},
                          {QStringLiteral("CX3"), azul, quasepreto, false}}),
                 QString());
        test::grabToPng(mapa, QStringLiteral("mapa_operacional_cores"));

        test::click(mapa->botao(QStringLiteral("Próximo")));
        QCOMPARE(d::textoDe(mapa, "mapaCodigo"), QStringLiteral("CX3"));
        // The colours of the pins stay; the label colours and the emphasis change places, so CX1's
        // label is now near-black.
        QCOMPARE(confere({{QStringLiteral("CX1"), laranja, quasepreto, false},
                          {QStringLiteral("CX3"), azul, azul, true}}),
                 QString());
    }

    // The narrow layout, opened for a single skip by direct call and not through the screen's
    // button.
    void oneSkipFromItsCardAndTheNarrowPanel() {
        namespace d = mapa_operacional_dialog_test_detail;
        d::Patio patio;
        CacambasScreen screen(patio.services);
        screen.resize(600, 700);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.state().alocadas() == 3; }));
        CacambasLogistica& logistica = CacambasLogistica::of(screen, *patio.fx.dataSource);
        // Index 1 is CX2, without a longitude: the call returns null and no map opens.
        QVERIFY(!abrirCacambaAlocadaNoMapa(screen, logistica, *patio.fx.dataSource,
                                           screen.state().cacambasMapa.at(1)));
        QVERIFY(!d::mapaAberto());
        QDialog* aberto = abrirCacambaAlocadaNoMapa(screen, logistica, *patio.fx.dataSource,
                                                    screen.state().cacambasMapa.at(2));
        QVERIFY(aberto);
        MapaOperacionalDialog* mapa = nullptr;
        QVERIFY(test::waitFor([&] { return (mapa = d::mapaAberto()) != nullptr; }));
        QVERIFY(!mapa->desktop());
        QCOMPARE(mapa->windowTitle(), QStringLiteral("Caçamba CX3"));
        // Null, not merely disabled: with one skip there is nothing to page through, so the button
        // is not built.
        QVERIFY(!mapa->botao(QStringLiteral("Anterior")));
        QCOMPARE(mapa->painel()->height(),
                 MapaOperacionalDialog::alturaPainelInferiorMapaMobile(mapa->height()));
        // 322 is 46% of 700. compactAddress checks heights where that share no longer holds.
        QCOMPARE(MapaOperacionalDialog::alturaPainelInferiorMapaMobile(700), 322);
        // The narrow panel has shorter captions; the wide one calls this action "Traçar rota até
        // caçamba".
        QVERIFY(mapa->botao(QStringLiteral("Rota caçamba")));
        QVERIFY(mapa->botao(QStringLiteral("Cor do pino"))->isEnabled());
        QCOMPARE(d::textoDe(mapa, "mapaEnderecoCompacto"),
                 QStringLiteral("Obra Centro · Rua XV de Novembro · nº 10\nCentro · Curitiba/PR"));
        // No position: its message, then the error line; the busy flag ends.
        patio.posicao.ligado = false;
        test::click(mapa->botao(QStringLiteral("Rota caçamba")));
        QVERIFY(
            test::waitFor([&] { return test::findByName<QLabel>(mapa, QStringLiteral("mapaErroRota")); }));
        QCOMPARE(d::textoDe(mapa, "mapaErroRota"),
                 QStringLiteral("Nao foi possivel montar a rota ate a caçamba."));
        QVERIFY(mapa->botao(QStringLiteral("Rota caçamba"))->isEnabled());
        test::grabToPng(mapa, QStringLiteral("mapa_operacional_estreito"));
        QStringList cut = test::cutLabels(mapa);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        test::click(test::findByName<QWidget>(mapa, QStringLiteral("mapaFecharIcone")));
        QVERIFY(test::waitFor([&] { return d::mapaAberto() == nullptr; }));
    }

    // Rows are raw JSON, so each can leave out fields entirely. They cover the edges of the
    // summary, while the full address is checked in the narrow panel test.
    void compactAddress_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("texto");
        // A state alone does not count as an address, so the fallback text is shown.
        QTest::newRow("state only") << QByteArray("{\"uf\": \"PR\"}") << "Endereço não informado";
        // A reference that only repeats the place's name is dropped, not shown twice.
        QTest::newRow("reference equal to the place")
            << QByteArray("{\"nome_local\": \"Obra\", \"endereco_descricao\": \"Obra\"}") << "Obra";
        QTest::newRow("reference alone")
            << QByteArray("{\"endereco_descricao\": \"Portão azul\"}") << "Ref.: Portão azul";
        // Without "rua" the street comes from "logradouro". The city has no state beside it, so no
        // slash follows, and the reference takes a line of its own.
        QTest::newRow("street from logradouro") << QByteArray(
                                                       "{\"logradouro\": \"Av. Sete\", \"cidade\": "
                                                       "\"Curitiba\", \"endereco_descricao\": \"Fundos\"}")
                                                << "Av. Sete\nCuritiba\nRef.: Fundos";
    }
    void compactAddress() {
        QFETCH(QByteArray, row);
        QFETCH(QString, texto);
        QCOMPARE(MapaOperacionalDialog::resumoEnderecoMapaCompacto(JsonObject(parseJson(row))), texto);
        // At 46% these heights would give 230 and 460. The expected 280 and 400 show that the
        // panel stops shrinking on low windows and stops growing on tall ones.
        QCOMPARE(MapaOperacionalDialog::alturaPainelInferiorMapaMobile(500), 280);
        QCOMPARE(MapaOperacionalDialog::alturaPainelInferiorMapaMobile(1000), 400);
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        namespace d = mapa_operacional_dialog_test_detail;
        QFETCH(bool, dark);
        // Declared before the theme is applied and before any widget, so it is destroyed after all
        // of them.
        test::ScopedAppLook scoped;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Patio patio;
        CacambasScreen screen(patio.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.state().alocadas() == 3; }));
        // The last argument, 1, opens the map on CX3, the second pin, although CX2 holds index 1
        // in the loaded list.
        QDialog* aberto = showMapaAtivoDialog(screen, CacambasLogistica::of(screen, *patio.fx.dataSource),
                                              *patio.fx.dataSource, std::nullopt, 1);
        QVERIFY(aberto);
        auto* mapa = qobject_cast<MapaOperacionalDialog*>(aberto);
        QVERIFY(test::waitFor(
            [&] { return mapa->mapa()->tilesLoaded() > 0 && mapa->mapa()->tilesPending() == 0; }));
        QCOMPARE(d::textoDe(mapa, "mapaCodigo"), QStringLiteral("CX3"));
        test::grabToPng(mapa, QStringLiteral("mapa_operacional_") + (dark ? "dark" : "light"));
        // Both helpers return the offending texts, so an empty list passes and a failure prints
        // them one per line.
        QStringList faint = test::lowContrastTexts(mapa);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        QStringList cut = test::cutLabels(mapa);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        mapa->reject();
    }
};

VK_TEST_CLASS(MapaOperacionalDialogTest)
#include "test_mapa_operacional_dialog.moc"
