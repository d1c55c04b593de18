/*
 * Drives the map of caçambas: it keeps the rows that have a usable point, moves the camera, draws
 * the road route to the company and hands directions or a shared location to external apps. The
 * instance methods raise a busy mark, spawn a coroutine and write its outcome to the state in the
 * callbacks, which check that the controller is still in use. The static coroutines touch no
 * state; they work on a copy of Servicos and tell the user about failures through its mensagem. A
 * busy mark must be lowered on success, failure and exception alike, or its action stays blocked.
 */
#include "presentation/features/sales/controller/mapa_operacional_controller.h"

#include "platform/device_position.h"
#include "platform/url_launcher.h"
#include "presentation/features/sales/utils/cacambas_alocacao.h"
#include "presentation/features/sales/utils/cacambas_rows.h"
#include "services/geo/road_routes.h"
#include "utils/coupon_sharing.h"

#include <coroutine>
#include <utility>

namespace vk {

namespace mapa_operacional_detail {

// The callback is optional. Without it the text is dropped and the caller still returns its own
// failure.
void avisar(const MapaOperacionalController::Servicos& s, const QString& texto) {
    if (s.mensagem) s.mensagem(texto);
}

// The first of two outcomes: the position, or the time limit running out.
struct CorridaPosicao {
    // Set by the first outcome and never lowered, which is what makes the later one harmless.
    bool pronto = false;
    bool venceuPrazo = false;
    std::optional<PositionFix> valor;
    // Empty until someone waits; there is room for one waiter only.
    std::coroutine_handle<> espera;
    // If the position arrives first, it is stored and the waiter resumes; when the timer fires
    // afterwards it finds pronto set and returns without erasing the value.
    void terminar(std::optional<PositionFix> v, bool prazo) {
        if (pronto) return;
        pronto = true;
        venceuPrazo = prazo;
        valor = v;
        // The handle is emptied before resuming, so it cannot be resumed twice. Resuming comes
        // last because the waiter reads valor at once.
        if (espera) std::exchange(espera, {}).resume();
    }
};

struct AguardarCorrida {
    std::shared_ptr<CorridaPosicao> corrida;
    // The race may be over before anyone waits, for instance when the reading finishes without
    // suspending. Suspending then would hang, as terminar resumes only a handle it already has.
    bool await_ready() const noexcept { return corrida->pronto; }
    void await_suspend(std::coroutine_handle<> h) noexcept { corrida->espera = h; }
    void await_resume() const noexcept {}
};

// Owns a share of the race, so it may finish after the waiter has gone on. An exception becomes an
// empty position, so the waiter is released at once instead of at the time limit. The fonte
// pointer is not owned and must outlive the reading.
QCoro::Task<void> correrPosicao(std::shared_ptr<CorridaPosicao> corrida, DevicePosition* fonte) {
    std::optional<PositionFix> fix;
    try {
        fix = co_await fonte->currentPosition();
    } catch (...) {
        fix.reset();
    }
    corrida->terminar(fix, false);
}

// A row's point for the external actions, or the message of why there is none.
std::optional<GeoPonto> pontoParaAcao(const MapaOperacionalController::Servicos& s, const JsonObject& row) {
    const std::optional<GeoPonto> p = cacambas::pontoDaLinha(row);
    if (!p) {
        avisar(s, QStringLiteral("Caçamba selecionada sem coordenadas válidas."));
        return std::nullopt;
    }
    if (!cacambas::pontoNoMundo(*p)) {
        avisar(s, QStringLiteral("Coordenadas da caçamba fora da faixa válida."));
        return std::nullopt;
    }
    return p;
}

// Given latitude and lat, an object with an unreadable latitude and a good lat gives no number,
// because lat is never tried. None therefore means either no key or no readable value.
std::optional<double> numeroDe(const JsonObject& o, std::initializer_list<const char*> keys) {
    // The first key present decides (its value may still not read as a number).
    for (const char* key : keys)
        if (o.contains(key)) return cacambas::toDouble(o.variant(key));
    return std::nullopt;
}

QCoro::Task<std::optional<RotaMapaResultado>> rotaNaEstrada(GeoPonto origem, GeoPonto destino) {
    MapaRotasConfig config;
    // The load is awaited before value() is read. The config lives in the coroutine's frame, so it
    // survives both waits.
    co_await config.osrmBaseUrl().load();
    co_return co_await road_routes::tracarRota(config.osrmBaseUrl().value(), origem, destino);
}

// The question before the directions leave for Google Maps; true when they were opened.
QCoro::Task<bool> perguntarEAbrir(MapaOperacionalController::Servicos servicos, QString pergunta, QUrl link) {
    // With nobody to ask there is no consent, so the link is not opened.
    if (!servicos.confirmar) co_return false;
    const bool sim = co_await servicos.confirmar(QStringLiteral("Traçar rota até caçamba"), pergunta,
                                                 QStringLiteral("Abrir Google Maps"));
    if (!sim) co_return false;
    const bool aberto = co_await MapaOperacionalController::abrirLinkExterno(servicos, link);
    co_return aberto;
}

}  // namespace mapa_operacional_detail

namespace mod = mapa_operacional_detail;

// Returns either rows with a valid index or a message saying why there is nothing to show. The two
// messages tell an empty list from one whose rows all lack a usable point.
MapaOperacionalController::Abertura MapaOperacionalController::prepararAbertura(
    const QList<JsonObject>& itens, int indiceInicial) {
    Abertura out;
    if (itens.isEmpty()) {
        out.mensagem = QStringLiteral("Nenhuma caçamba para exibir no mapa.");
        return out;
    }
    // A point outside the world is no point: such a row is left off like one without any.
    for (const JsonObject& row : itens) {
        const std::optional<GeoPonto> p = cacambas::pontoDaLinha(row);
        if (p && cacambas::pontoNoMundo(*p)) out.linhas.append(row);
    }
    if (out.linhas.isEmpty()) {
        out.mensagem = QStringLiteral("A caçamba selecionada não possui coordenadas válidas para o mapa.");
        return out;
    }
    // The index is checked against the rows that were kept. With 2 rows left, an index of 2 or of
    // -1 becomes 0.
    out.indice = indiceInicial < 0 || indiceInicial >= out.linhas.size() ? 0 : indiceInicial;
    return out;
}

// Tests only that a point can be read; the range is tested in prepararAbertura. None means there
// is no objection.
std::optional<QString> MapaOperacionalController::mensagemCacambaAlocada(const JsonObject& row) {
    if (!cacambas::pontoDaLinha(row))
        return QStringLiteral("Esta caçamba não possui coordenadas válidas para o mapa.");
    return std::nullopt;
}

// A single row shows its code, or "no mapa" when it has none; 4 rows give "Caçambas no mapa (4)".
QString MapaOperacionalController::titulo(const MapaOperacionalState& s) {
    if (s.linhas.isEmpty()) return QString();
    if (s.single) {
        const QString codigo = cacambas::codigoDaLinha(s.atual());
        return QStringLiteral("Caçamba ") + (codigo.isEmpty() ? QStringLiteral("no mapa") : codigo);
    }
    return QStringLiteral("Caçambas no mapa (") + QString::number(s.linhas.size()) + QLatin1Char(')');
}

MapaOperacionalController::MapaOperacionalController(Servicos servicos, QList<JsonObject> linhas, int indice,
                                                     QObject* parent)
    : StateController<MapaOperacionalState>(MapaOperacionalState{}, parent), m_servicos(std::move(servicos)) {
    update([&](MapaOperacionalState& s) {
        // Moved in first, because the lines below take their size and first point from s.linhas
        // and the parameter is empty by then.
        s.linhas = std::move(linhas);
        s.single = s.linhas.size() == 1;
        s.indice = indice < 0 || indice >= s.linhas.size() ? 0 : indice;
        // An empty list or a first row without a point falls back to a default GeoPonto, so the
        // camera has a value in those cases too.
        const GeoPonto centro =
            s.linhas.isEmpty() ? GeoPonto{} : cacambas::pontoDaLinha(s.linhas.first()).value_or(GeoPonto{});
        s.camera = MapaPinoCamera{centro, kZoomInicial, 1};
    });
}

MapaOperacionalController::~MapaOperacionalController() = default;

// A bad index or a row without a point is refused before anything changes, so the current
// selection and its route remain.
void MapaOperacionalController::focusIndex(int indice) {
    if (gone() || indice < 0 || indice >= state().linhas.size()) return;
    const std::optional<GeoPonto> p = cacambas::pontoDaLinha(state().linhas.at(indice));
    if (!p) return;
    update([&](MapaOperacionalState& s) {
        s.indice = indice;
        // The drawn route starts at the row selected before, so it goes together with its summary,
        // company pin and error.
        s.rotaPontos.clear();
        s.pontoEmpresa.reset();
        s.resumoRota.clear();
        s.erroRota.reset();
        // Raising vez makes the camera value differ even when the same row is focused twice, for
        // example from 1 to 2, so a map the user has dragged away can be told to return.
        s.camera = MapaPinoCamera{*p, kZoomFoco, s.camera.vez + 1};
    });
}

void MapaOperacionalController::setTipoMapa(TipoVisualizacaoMapa tipo) {
    safeSet([&](MapaOperacionalState& s) { s.tipoMapa = tipo; });
}

void MapaOperacionalController::fechar() {
    if (!gone()) update([](MapaOperacionalState& s) { s.fechado = true; });
}

// The common end of a failed company route. Lowering the busy mark lets tracarRotaAteEmpresa pass
// its first test again.
void MapaOperacionalController::falhaRotaEmpresa(const QString& texto) {
    safeSet([&](MapaOperacionalState& s) {
        s.rotaEmpresaOcupada = false;
        s.erroRota = texto;
    });
}

// Works in stages: read the company, take its coordinates from the record or else geocode its
// address, then ask for the road route. The busy mark goes up once here and comes down in
// falhaRotaEmpresa or at the end of rotaEmpresaComPonto.
void MapaOperacionalController::tracarRotaAteEmpresa() {
    if (gone() || state().rotaEmpresaOcupada || state().linhas.isEmpty()) return;
    // Tested before the busy mark is raised, so this exit has nothing to lower.
    const std::optional<GeoPonto> cacamba = cacambas::pontoDaLinha(state().atual());
    if (!cacamba) {
        update([](MapaOperacionalState& s) {
            s.erroRota = QStringLiteral("Caçamba selecionada sem coordenadas válidas.");
        });
        return;
    }
    update([](MapaOperacionalState& s) {
        s.rotaEmpresaOcupada = true;
        s.erroRota.reset();
        s.resumoRota.clear();
        s.rotaPontos.clear();
        s.pontoEmpresa.reset();
    });
    if (!m_servicos.empresaLogada) {
        falhaRotaEmpresa(QStringLiteral("Nao foi possivel obter a empresa logada."));
        return;
    }
    // Copied now, so the route starts at the row selected when it was asked for, even if
    // focusIndex runs during the waits.
    const GeoPonto origem = *cacamba;
    spawn(
        this, m_servicos.empresaLogada(),
        [this, origem](ReadResult<JsonObject> lida) {
            if (gone()) return;
            // A failed read and an empty record end in the same message, so the error text itself
            // is not kept.
            const std::optional<JsonObject> empresa =
                lida ? std::optional<JsonObject>(std::move(lida).value()) : std::nullopt;
            if (!empresa || empresa->isEmpty()) {
                falhaRotaEmpresa(QStringLiteral("Nao foi possivel obter a empresa logada."));
                return;
            }
            QString nome;
            // The first name that is not empty wins. All three may be empty, and
            // rotaEmpresaComPonto then writes "empresa" instead.
            for (const char* key : {"nome", "nome_fantasia", "razao_social"}) {
                nome = cacambas::toText(empresa->variant(key));
                if (!nome.isEmpty()) break;
            }
            std::optional<double> lat = mod::numeroDe(*empresa, {"latitude", "lat"});
            // The capitalised key is a second try, used when the first group gave no number even
            // though one of its keys was present.
            if (!lat) lat = mod::numeroDe(*empresa, {"Latitude"});
            std::optional<double> lon = mod::numeroDe(*empresa, {"longitude", "lng", "lon", "long"});
            if (!lon) lon = mod::numeroDe(*empresa, {"Longitude"});
            // Both numbers are needed; a record with only one of them goes on to geocoding.
            if (lat && lon) {
                rotaEmpresaComPonto(origem, GeoPonto{*lat, *lon}, nome);
                return;
            }
            if (!m_servicos.geo) {
                falhaRotaEmpresa(QStringLiteral("Nao foi possivel localizar o endereco da empresa no mapa."));
                return;
            }
            const QString cep = cacambas::toText(empresa->variant("cep"));
            QString endereco = cacambas::toText(empresa->variant("endereco_completo"));
            // The address is put together from the record's fields only when no ready-made one is
            // stored.
            if (endereco.isEmpty()) endereco = PublicGeoClient::buildEmpresaEnderecoCompleto(*empresa);
            std::shared_ptr<PublicGeoClient> geo = m_servicos.geo;
            // The lambda is a coroutine without captures on purpose. Its closure is a temporary
            // that is gone once this statement ends, while parameters are copied into the
            // coroutine's frame and stay valid across the wait. Capturing geo, cep or endereco
            // would leave them dangling after the first suspension.
            spawn(
                this,
                [](std::shared_ptr<PublicGeoClient> g, QString c,
                   QString e) -> QCoro::Task<std::optional<GeoPonto>> {
                    co_return co_await g->geocodificarEnderecoEmpresa(c, e);
                }(geo, cep, endereco),
                [this, origem, nome](std::optional<GeoPonto> ponto) {
                    if (gone()) return;
                    if (!ponto) {
                        falhaRotaEmpresa(
                            QStringLiteral("Nao foi possivel localizar o endereco da empresa no mapa."));
                        return;
                    }
                    rotaEmpresaComPonto(origem, *ponto, nome);
                },
                [this](std::exception_ptr) {
                    falhaRotaEmpresa(
                        QStringLiteral("Nao foi possivel localizar o endereco da empresa no mapa."));
                });
        },
        [this](std::exception_ptr) {
            falhaRotaEmpresa(QStringLiteral("Nao foi possivel obter a empresa logada."));
        });
}

void MapaOperacionalController::rotaEmpresaComPonto(GeoPonto cacamba, GeoPonto empresa, QString nome) {
    spawn(
        this, mod::rotaNaEstrada(cacamba, empresa),
        [this, cacamba, empresa, nome](std::optional<RotaMapaResultado> rota) {
            if (gone()) return;
            // An answer without points cannot be drawn, so it counts as a failure.
            if (!rota || rota->pontos.isEmpty()) {
                falhaRotaEmpresa(QStringLiteral("Nao foi possivel tracar a rota ate a empresa."));
                return;
            }
            // Line, pin, summary and busy mark change in one update, so no half-finished route is
            // published. The camera goes to the caçamba, not to the company.
            update([&](MapaOperacionalState& s) {
                s.rotaPontos = rota->pontos;
                s.pontoEmpresa = empresa;
                s.rotaEmpresaOcupada = false;
                s.resumoRota = cacambas::formatResumoRota(nome.isEmpty() ? QStringLiteral("empresa") : nome,
                                                          rota->distanciaMetros, rota->duracaoSegundos);
                s.erroRota.reset();
                s.camera = MapaPinoCamera{cacamba, kZoomRotaEmpresa, s.camera.vez + 1};
            });
        },
        [this](std::exception_ptr) {
            falhaRotaEmpresa(QStringLiteral("Nao foi possivel tracar a rota ate a empresa."));
        });
}

// Runs two tasks in a row, first building the link and then asking whether to open it.
// rotaCacambaOcupada stays up through the question, so a second request cannot start while it is
// open.
void MapaOperacionalController::tracarRotaAteCacambaExterna() {
    if (gone() || !state().podeRotaCacamba() || state().linhas.isEmpty()) return;
    update([](MapaOperacionalState& s) {
        s.rotaCacambaOcupada = true;
        s.erroRota.reset();
    });
    // The tasks get their own copy, so they do not reach into the controller's member while they
    // wait.
    const Servicos servicos = m_servicos;
    spawn(
        this, montarRotaExternaParaCacamba(servicos, state().atual()),
        [this, servicos](std::optional<RotaExternaCacamba> rota) {
            if (gone()) return;
            // The reason has already been told through mensagem where it was found; this general
            // text is for the map itself.
            if (!rota) {
                update([](MapaOperacionalState& s) {
                    s.rotaCacambaOcupada = false;
                    s.erroRota = QStringLiteral("Nao foi possivel montar a rota ate a caçamba.");
                });
                return;
            }
            // An estimate: the straight-line distance over a fixed speed, not a road time as in
            // the company route. A distance of zero gives zero seconds.
            const double segundos =
                rota->distanciaMetros > 0 ? rota->distanciaMetros / cacambas::kVelocidadeEstimadaMs : 0;
            // Set before the question, so the distance stays on the map even if the user declines.
            update([&](MapaOperacionalState& s) {
                s.resumoRota = cacambas::formatResumoRota(QStringLiteral("sua posição → caçamba"),
                                                          rota->distanciaMetros, segundos);
            });
            const QString pergunta =
                cacambas::formatResumoRota(QStringLiteral("caçamba"), rota->distanciaMetros, segundos) +
                QStringLiteral("\n\nAbrir a navegação externa no Google Maps?");
            const QUrl link = rota->linkNavegacao;
            spawn(
                this, mod::perguntarEAbrir(servicos, pergunta, link),
                [this](bool) { safeSet([](MapaOperacionalState& s) { s.rotaCacambaOcupada = false; }); },
                [this](std::exception_ptr) {
                    safeSet([](MapaOperacionalState& s) { s.rotaCacambaOcupada = false; });
                });
        },
        [this](std::exception_ptr) {
            safeSet([](MapaOperacionalState& s) {
                s.rotaCacambaOcupada = false;
                s.erroRota = QStringLiteral("Nao foi possivel montar a rota ate a caçamba.");
            });
        });
}

void MapaOperacionalController::compartilharCacambaExterna() {
    if (gone() || !state().podeCompartilhar() || state().linhas.isEmpty()) return;
    update([](MapaOperacionalState& s) {
        s.compartilhando = true;
        s.erroRota.reset();
    });
    spawn(
        this, compartilharCacambaViaWhatsApp(m_servicos, state().atual()),
        [this](bool compartilhado) {
            safeSet([&](MapaOperacionalState& s) {
                s.compartilhando = false;
                // On false the previous summary stays, because the coroutine has already told the
                // user what went wrong.
                if (compartilhado)
                    s.resumoRota = QStringLiteral("Localizacao da caçamba compartilhada no WhatsApp.");
            });
        },
        [this](std::exception_ptr) { safeSet([](MapaOperacionalState& s) { s.compartilhando = false; }); });
}

// Checks that location is switched on, then the permission, then reads the position within a time
// limit. Each way of ending without a point sends one message, so callers can simply return on
// none.
QCoro::Task<std::optional<GeoPonto>> MapaOperacionalController::obterLocalizacaoAtualDispositivo(
    Servicos servicos) {
    // A source given in Servicos takes precedence; otherwise the device's shared instance is used.
    DevicePosition* fonte = servicos.posicao ? servicos.posicao : &DevicePosition::instance();
    const QString falha = QStringLiteral("Nao foi possivel obter a localizacao atual.");
    try {
        const bool ligado = co_await fonte->servicesEnabled();
        if (!ligado) {
            mod::avisar(servicos, QStringLiteral("Ative a localizacao do dispositivo para continuar."));
            co_return std::nullopt;
        }
        LocationPermission permissao = co_await fonte->permission();
        // Permission is requested once, and only after a plain denial. With deniedForever no
        // request is made and the refusal message follows directly.
        if (permissao == LocationPermission::denied) permissao = co_await fonte->requestPermission();
        if (permissao == LocationPermission::denied || permissao == LocationPermission::deniedForever) {
            mod::avisar(servicos, QStringLiteral("Permissao de localizacao negada no dispositivo."));
            co_return std::nullopt;
        }
        // Shared by this coroutine, the timer and the reading, so whichever comes last still finds
        // it alive.
        auto corrida = std::make_shared<mod::CorridaPosicao>();
        // Scheduled before the reading starts, so the limit covers all of it. The timer is not
        // cancelled on success; its late call is ignored by terminar.
        Clock::instance().schedule(kPrazoPosicaoMs, nullptr,
                                   [corrida] { corrida->terminar(std::nullopt, true); });
        // Spawned instead of awaited, so a reading that never ends cannot hold this coroutine past
        // the limit.
        vk::spawn(mod::correrPosicao(corrida, fonte));
        // A named awaiter: a braced temporary in a co_await is destroyed twice by this compiler.
        mod::AguardarCorrida aguardar{corrida};
        co_await aguardar;
        // Covers the time limit, a reading that threw and one that returned nothing; they share
        // one message.
        if (!corrida->valor) {
            mod::avisar(servicos, falha);
            co_return std::nullopt;
        }
        const GeoPonto p{corrida->valor->latitude, corrida->valor->longitude};
        if (!cacambas::pontoNoMundo(p)) {
            mod::avisar(servicos, QStringLiteral("Localizacao atual invalida. Tente novamente."));
            co_return std::nullopt;
        }
        co_return p;
    } catch (...) {
    }
    // Reached only after an exception, since each path inside the try block returns by itself.
    mod::avisar(servicos, falha);
    co_return std::nullopt;
}

QCoro::Task<std::optional<RotaExternaCacamba>> MapaOperacionalController::montarRotaExternaParaCacamba(
    Servicos servicos, JsonObject row) {
    // The row is checked before the device is asked, so a row without a usable point never causes
    // a permission request.
    const std::optional<GeoPonto> cacamba = mod::pontoParaAcao(servicos, row);
    if (!cacamba) co_return std::nullopt;
    const std::optional<GeoPonto> aqui = co_await obterLocalizacaoAtualDispositivo(servicos);
    if (!aqui) co_return std::nullopt;
    MapaRotasConfig config;
    co_await config.googleMapsBaseUrl().load();
    // The two calls take the points in opposite order. Both are GeoPonto, so swapping them in the
    // link would still compile.
    co_return RotaExternaCacamba{
        cacambas::distanciaHaversine(*aqui, *cacamba),
        cacambas::googleMapsRouteUri(config.googleMapsBaseUrl().value(), *cacamba, *aqui)};
}

// Needs no device position, as the link holds only the destination. True means the WhatsApp link
// was opened, not that a message was sent.
QCoro::Task<bool> MapaOperacionalController::compartilharCacambaViaWhatsApp(Servicos servicos,
                                                                            JsonObject row) {
    const std::optional<GeoPonto> cacamba = mod::pontoParaAcao(servicos, row);
    if (!cacamba) co_return false;
    MapaRotasConfig config;
    co_await config.googleMapsBaseUrl().load();
    const QString texto = cacambas::textoCompartilhamentoCacamba(
        cacambas::codigoParaCompartilhar(row),
        cacambas::googleMapsDestinationUri(config.googleMapsBaseUrl().value(), *cacamba));
    const bool aberto =
        co_await abrirLinkExterno(servicos, cacambas::linkWhatsAppTexto(whatsAppWebHost(), texto));
    co_return aberto;
}

// Each false comes with one message, so callers need not add their own. The link is tested before
// it reaches the system launcher.
QCoro::Task<bool> MapaOperacionalController::abrirLinkExterno(Servicos servicos, QUrl link) {
    try {
        if (!cacambas::linkExternoAbrivel(link)) {
            mod::avisar(servicos, QStringLiteral("Nao foi possivel abrir o link externo."));
            co_return false;
        }
        if (!UrlLauncher::instance().openUrl(link)) {
            mod::avisar(servicos, QStringLiteral("Nao foi possivel abrir o Google Maps/WhatsApp."));
            co_return false;
        }
        co_return true;
    } catch (...) {
    }
    // Only an exception leads here; the other outcomes have returned above.
    mod::avisar(servicos, QStringLiteral("Falha ao abrir o aplicativo externo."));
    co_return false;
}

}  // namespace vk
