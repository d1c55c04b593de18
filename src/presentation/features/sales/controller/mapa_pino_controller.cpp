/*
 * Drives the map pin picker by turning taps, typed text and search results into changes of one
 * shared state. Text searches run as a chain: an optional CEP lookup gives an address line,
 * candidate texts are tried one after another, and the best-ranked result may move the pin. Taps
 * and typing go through timers first, so a burst of events ends in one request. Each asynchronous
 * answer checks that the picker is still open, and the searches, suggestions and pin lookups also
 * check their ticket before touching the state. Invalidating a ticket therefore means its busy
 * flag must be cleared on the spot, because the late answer will no longer do it.
 */
#include "presentation/features/sales/controller/mapa_pino_controller.h"

#include "core/geo/tile_map_math.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "services/geo/address_search_providers.h"
#include "services/geo/address_search_ranking.h"
#include "services/geo/public_geo_client.h"

#include <QDebug>
#include <QSet>

namespace vk {

namespace mapa_pino_controller_detail {

// What walking the candidate texts gave.
struct Percurso {
    QList<JsonObject> itens;
    bool falhou = false;
    RespostaProvedor falha;
    QString ultima;
    int tentados = 0;
};

// Each distinct candidate in turn through the provider cascade, up to the first with results or
// the first failed request (which ends the whole search).
QCoro::Task<Percurso> percorrerCandidatos(std::shared_ptr<AddressSearchProviders> providers,
                                          QStringList candidatos) {
    // The parameters are taken by value because the coroutine frame must own them across each
    // suspension. With candidates " Rua A ", "Rua A" and "", one request is sent: the second
    // repeats the trimmed first and the third is empty, so tentados ends at 1.
    Percurso out;
    QSet<QString> tentados;
    for (const QString& bruto : candidatos) {
        const QString candidato = bruto.trimmed();
        if (candidato.isEmpty() || tentados.contains(candidato)) continue;
        tentados.insert(candidato);
        out.ultima = candidato;
        out.tentados = static_cast<int>(tentados.size());
        RespostaProvedor r = co_await providers->buscarCandidato(candidato);
        // Failure is tested before results, so a failed request is reported as such and not
        // mistaken for a candidate that found nothing, which would let the loop go on.
        if (r.falhou) {
            out.falhou = true;
            out.falha = std::move(r);
            co_return out;
        }
        if (!r.itens.isEmpty()) {
            out.itens = std::move(r.itens);
            co_return out;
        }
    }
    co_return out;
}

// An exception_ptr can only be inspected by rethrowing it. A null pointer, or an exception not
// derived from std::exception, falls through to "desconhecido".
QString textoErro(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("desconhecido");
}

// Requests are never cancelled, and the services' own coroutines hold them only by reference:
// a request still on its way when the picker and its screen are gone keeps them alive with it.
template <class T>
QCoro::Task<T> mantendoServicos(std::shared_ptr<PublicGeoClient> geo,
                                std::shared_ptr<AddressSearchProviders> providers, QCoro::Task<T> task) {
    // The pointers are not read here. As by-value parameters they live in this coroutine's frame
    // until the awaited task ends, and that is what holds the services.
    Q_UNUSED(geo);
    Q_UNUSED(providers);
    co_return co_await std::move(task);
}

// Valid longitudes run from -180 inclusive to 180 exclusive, so exactly 180 is wrapped while -180
// is kept. Latitude always goes through the clamp.
GeoPonto noIntervalo(GeoPonto p) {
    // Only a longitude outside the world is wrapped, so a point in range comes back untouched.
    const bool fora = p.longitude < -180 || p.longitude >= 180;
    return GeoPonto{tile_math::clampLatitude(p.latitude),
                    fora ? tile_math::wrapLongitude(p.longitude) : p.longitude};
}

}  // namespace mapa_pino_controller_detail

namespace mpc = mapa_pino_controller_detail;

MapaPinoController::MapaPinoController(std::shared_ptr<PublicGeoClient> geo,
                                       std::shared_ptr<AddressSearchProviders> providers, Abertura abertura,
                                       QObject* parent)
    : StateController<MapaPinoState>(MapaPinoState{}, parent),
      m_geo(std::move(geo)),
      m_providers(std::move(providers)) {
    // The order matters: the camera reads s.ponto and s.temPonto, so both are set first. Without a
    // given point the state still holds the default centre, with temPonto false and the wide zoom
    // of 5 instead of 16.
    update([&](MapaPinoState& s) {
        s.allowSelection = abertura.allowSelection;
        s.title = abertura.title;
        s.cep = abertura.cep.trimmed();
        s.endereco = abertura.endereco.trimmed();
        s.temPonto = abertura.ponto.has_value();
        s.ponto = mpc::noIntervalo(abertura.ponto.value_or(pontoPadrao()));
        s.camera = MapaPinoCamera{s.ponto, s.temPonto ? kZoomComPonto : kZoomSemPonto, 1};
    });
}

// The timer callbacks capture this, so pending ones are cancelled before the object goes away.
MapaPinoController::~MapaPinoController() {
    cancelarTimer(m_timerDigitacao);
    cancelarTimer(m_timerToque);
}

// Static, so it needs no picker and can run before one exists. The by-value geo keeps the service
// alive while the request is awaited.
QCoro::Task<std::optional<GeoPonto>> MapaPinoController::localizarAbertura(
    std::shared_ptr<PublicGeoClient> geo, QString cep, QString endereco) {
    const std::optional<GeoPonto> ponto = co_await geo->geocodificarConsultaEndereco(cep, endereco);
    co_return ponto;
}

// An id of 0 means no timer is pending, which makes repeated calls harmless. The id is passed by
// reference so the member itself is zeroed; the callbacks also zero it as they fire, so a spent id
// is not cancelled later.
void MapaPinoController::cancelarTimer(Clock::TimerId& id) {
    if (id) Clock::instance().cancel(id);
    id = 0;
}

// A running pin lookup blocks confirmation, but the wait between a tap and its lookup does not,
// since resolvendoPino is still false then. The confirmation cancels that pending timer itself.
bool MapaPinoController::podeConfirmar() const {
    const MapaPinoState& s = state();
    return s.allowSelection && !s.fechado && !s.resolvendoPino && !s.confirmando;
}

void MapaPinoController::primeiroQuadro() {
    if (m_primeiroQuadro || !canUpdateDialog()) return;
    // Set only once the picker is known to be open, and before any work, so a later frame does not
    // repeat the searches.
    m_primeiroQuadro = true;
    // The camera's vez goes up by one even though point and zoom may be the same as at
    // construction, so the new camera value still differs from the old one.
    if (state().temPonto)
        update([](MapaPinoState& s) { s.camera = MapaPinoCamera{s.ponto, kZoomComPonto, s.camera.vez + 1}; });
    if (!state().allowSelection) return;
    if (address_search::composeQuery(state().cep, state().endereco).isEmpty()) return;
    runLiveSuggestions(state().endereco);
    runSearch(true);
}

void MapaPinoController::editarEndereco(const QString& text) {
    if (!canUpdateDialog()) return;
    // The text is stored at once and only the suggestions wait. With keys at 0, 200 and 400 ms,
    // each edit cancels the previous timer and a single request starts at about 750 ms, for the
    // last text.
    update([&](MapaPinoState& s) { s.endereco = text; });
    cancelarTimer(m_timerDigitacao);
    m_timerDigitacao = Clock::instance().schedule(kDebounceDigitacaoMs, this, [this, text] {
        m_timerDigitacao = 0;
        if (canUpdateDialog()) runLiveSuggestions(text);
    });
}

void MapaPinoController::editarCep(const QString& text) {
    safeSetDialogState([&](MapaPinoState& s) { s.cep = text; });
}

void MapaPinoController::setTipoMapa(TipoVisualizacaoMapa tipo) {
    safeSetDialogState([&](MapaPinoState& s) { s.tipoMapa = tipo; });
}

void MapaPinoController::tocar(GeoPonto ponto) {
    // A tap while "Usar este pino" waits is ignored: the point being resolved is what comes back.
    if (!canUpdateDialog() || !state().allowSelection || state().confirmando) return;
    const GeoPonto p = mpc::noIntervalo(ponto);
    // A lookup still running for the previous pin would otherwise write its address over the new
    // one. Its answer will now be dropped, so resolvendoPino is cleared below.
    m_reverso.invalidate();
    update([&](MapaPinoState& s) {
        s.ponto = p;
        s.temPonto = true;
        s.resolvendoPino = false;
    });
    cancelarTimer(m_timerToque);
    // The point is captured by value, so the lookup uses the tap that started the timer. The
    // camera is left alone, as the user already sees the place tapped.
    m_timerToque = Clock::instance().schedule(kDebounceToqueMs, this, [this, p] {
        m_timerToque = 0;
        if (canUpdateDialog()) atualizarEnderecoDoPino(p);
    });
}

void MapaPinoController::atualizarEnderecoDoPino(GeoPonto ponto) {
    if (!state().allowSelection || !canUpdateDialog()) return;
    const auto ticket = m_reverso.next();
    update([](MapaPinoState& s) { s.resolvendoPino = true; });
    spawn(
        this, mpc::mantendoServicos(m_geo, m_providers, m_geo->reverterGeocodificar(ponto)),
        [this, ticket](std::optional<EnderecoGeocodificado> endereco) {
            // A stale answer leaves before touching resolvendoPino, because the flag may by now
            // belong to a newer lookup.
            if (!m_reverso.isLatest(ticket)) return;
            safeSetDialogState([&](MapaPinoState& s) {
                s.resolvendoPino = false;
                // A lookup that finds no address leaves the current text in place; only the busy
                // flag changes.
                if (endereco && !endereco->enderecoCompleto.isEmpty())
                    s.endereco = endereco->enderecoCompleto;
            });
        },
        [this, ticket](std::exception_ptr) {
            if (m_reverso.isLatest(ticket))
                safeSetDialogState([](MapaPinoState& s) { s.resolvendoPino = false; });
        });
}

// Runs inside a caller's update and edits the state it is given, so the pin, the camera and the
// caller's own changes land together. It does not touch the address text, which the caller
// decides.
void MapaPinoController::moverPino(MapaPinoState& s, GeoPonto ponto) {
    cancelarTimer(m_timerToque);
    m_reverso.invalidate();
    s.resolvendoPino = false;
    s.ponto = mpc::noIntervalo(ponto);
    s.temPonto = true;
    s.camera = MapaPinoCamera{s.ponto, address_search::kZoomAposMover, s.camera.vez + 1};
}

void MapaPinoController::runSearch(bool silent) {
    if (!canUpdateDialog()) return;
    // The raw digits serve only to choose the message: none typed asks for a CEP or address, while
    // some digits without a usable CEP are reported as incomplete. When an address is present, an
    // unusable CEP is ignored and the search goes by the address.
    const QString digitos = cacambas::onlyDigits(state().cep);
    const QString cep = address_search::cepValido(state().cep);
    const QString query = state().endereco.trimmed();
    if (cep.isEmpty() && query.isEmpty()) {
        if (!silent)
            update([&](MapaPinoState& s) {
                s.mensagem = digitos.isEmpty() ? QStringLiteral("Informe um CEP ou endereço para buscar.")
                                               : QStringLiteral("CEP incompleto. Informe os 8 dígitos.");
            });
        return;
    }
    // Taken after the input check, so a refused search does not disturb one already running. The
    // same ticket covers both the CEP lookup and the candidate search that follows.
    const auto ticket = m_busca.next();
    update([&](MapaPinoState& s) {
        s.buscando = true;
        if (!silent) s.mensagem.reset();
    });
    if (cep.isEmpty()) {
        continuarBusca(ticket, silent, cep, query, std::nullopt);
        return;
    }
    spawn(
        this, mpc::mantendoServicos(m_geo, m_providers, m_geo->resolveAddressFromCep(cep)),
        [this, ticket, silent, cep, query](std::optional<QString> linha) {
            if (m_busca.isLatest(ticket) && canUpdateDialog())
                continuarBusca(ticket, silent, cep, query, linha);
        },
        // The CEP service failing counts as a CEP without an address line.
        [this, ticket, silent, cep, query](std::exception_ptr) {
            if (m_busca.isLatest(ticket) && canUpdateDialog())
                continuarBusca(ticket, silent, cep, query, std::nullopt);
        });
}

void MapaPinoController::continuarBusca(RequestTicket::Number ticket, bool silent, QString cep, QString query,
                                        std::optional<QString> linhaCep) {
    Q_UNUSED(silent);
    const QString linha = linhaCep.value_or(QString()).trimmed();
    // The CEP's line fills the address only when the user left it empty, so typed text is not
    // overwritten.
    if (query.isEmpty() && !linha.isEmpty()) {
        update([&](MapaPinoState& s) { s.endereco = linha; });
        query = linha;
    }
    // The CEP's line outranks the typed text. With line "Rua A" and query "Rua B 10", principal is
    // "Rua A" and the query is still passed on for the candidates; with no line, principal is the
    // query, which may be empty in a search by CEP alone.
    const QString principal = linha.isEmpty() ? query : linha;
    const QStringList candidatos = address_search::candidatosBusca(principal, query, cep);
    const bool cepSemLinha = !cep.isEmpty() && linha.isEmpty();
    spawn(
        this, mpc::mantendoServicos(m_geo, m_providers, mpc::percorrerCandidatos(m_providers, candidatos)),
        [this, ticket, principal, cep, cepSemLinha](mpc::Percurso percurso) {
            if (!m_busca.isLatest(ticket) || !canUpdateDialog()) return;
            if (percurso.falhou) {
                qDebug().noquote() << QStringLiteral("[MapaBusca] %1 status=%2 message=%3")
                                          .arg(percurso.falha.tipoErro,
                                               percurso.falha.status ? QString::number(percurso.falha.status)
                                                                     : QStringLiteral("null"),
                                               percurso.falha.mensagem);
                falhaBusca(ticket, QStringLiteral("Erro de conexão ao buscar endereço no mapa."));
                return;
            }
            if (percurso.itens.isEmpty()) {
                qDebug().noquote() << QStringLiteral(
                                          "[MapaBusca] sem resultados. ultima_tentativa=%1 candidatos=%2")
                                          .arg(percurso.ultima)
                                          .arg(percurso.tentados);
                // The pin and camera stay where they were. The message blames the CEP when one was
                // given but yielded no line, and the address search otherwise.
                update([&](MapaPinoState& s) {
                    s.buscando = false;
                    s.sugestoes.clear();
                    s.mensagem = cepSemLinha
                                     ? QStringLiteral("CEP inválido ou não encontrado na base de CEP.")
                                     : QStringLiteral("Nenhum endereço encontrado para a busca.");
                });
                return;
            }
            // The results are not empty at this point, which the calls to first() below rely on.
            const QList<JsonObject> ordenados =
                address_search::sortResultsByRelevance(percurso.itens, principal, cep);
            const int top = address_search::computeResultScore(ordenados.first(), cep, principal);
            qDebug().noquote() << QStringLiteral("[MapaBusca] resultado_ordenado score_top=%1 total=%2")
                                      .arg(top)
                                      .arg(ordenados.size());
            const auto melhor = address_search::pontoDoItem(ordenados.first());
            // Only a top score that reaches kAutoMoveScore moves the pin unasked. Below it the pin
            // stays, the results are listed and the message asks the user to check it.
            const bool move = top >= address_search::kAutoMoveScore;
            update([&](MapaPinoState& s) {
                if (move && melhor) moverPino(s, GeoPonto{melhor->latitude, melhor->longitude});
                s.buscando = false;
                s.sugestoes = ordenados;
                if (move)
                    s.mensagem.reset();
                else
                    s.mensagem =
                        QStringLiteral("Resultado aproximado encontrado. Revise o pino antes de salvar.");
            });
        },
        [this, ticket](std::exception_ptr error) {
            qDebug().noquote() << QString(QStringLiteral("[MapaBusca] erro inesperado: ") +
                                          mpc::textoErro(error));
            falhaBusca(ticket, QStringLiteral("Erro ao buscar endereço no mapa."));
        });
}

void MapaPinoController::falhaBusca(RequestTicket::Number ticket, const QString& mensagem) {
    // Checked here because the exception handler calls in without testing the ticket, and an old
    // search's error must not wipe the results of a newer one.
    if (!m_busca.isLatest(ticket)) return;
    safeSetDialogState([&](MapaPinoState& s) {
        s.buscando = false;
        s.sugestoes.clear();
        s.mensagem = mensagem;
    });
}

void MapaPinoController::runLiveSuggestions(const QString& text) {
    if (!canUpdateDialog()) return;
    const QString texto = text.trimmed();
    if (texto.size() < 2) {
        // Without this, the answer for a longer text could refill the list after the user deleted
        // down to one character. The dropped answer will not clear sugerindo, so it is cleared
        // here.
        m_sugestoes.invalidate();
        update([](MapaPinoState& s) {
            s.sugerindo = false;
            s.sugestoes.clear();
            s.mensagem.reset();
        });
        return;
    }
    const auto ticket = m_sugestoes.next();
    update([](MapaPinoState& s) {
        s.sugerindo = true;
        s.mensagem.reset();
    });
    // Shared by a response marked as failed and by an exception. Both handlers hold a copy, since
    // they run after this function has returned.
    const auto falha = [this, ticket] {
        if (!m_sugestoes.isLatest(ticket)) return;
        safeSetDialogState([](MapaPinoState& s) {
            s.sugerindo = false;
            s.sugestoes.clear();
            s.mensagem = QStringLiteral("Erro ao buscar sugestões de endereço.");
        });
    };
    spawn(
        this, mpc::mantendoServicos(m_geo, m_providers, m_providers->buscarSugestoes(texto)),
        [this, ticket, falha](RespostaProvedor resposta) {
            if (!m_sugestoes.isLatest(ticket)) return;
            if (resposta.falhou) {
                falha();
                return;
            }
            safeSetDialogState([&](MapaPinoState& s) {
                s.sugerindo = false;
                // At most the first 8 are kept: 12 items give 8, and 3 give 3.
                s.sugestoes = resposta.itens.mid(0, kMaxSugestoes);
                if (resposta.itens.isEmpty())
                    s.mensagem = QStringLiteral("Nenhuma sugestão encontrada. Tente outro termo.");
            });
        },
        [falha](std::exception_ptr) { falha(); });
}

void MapaPinoController::aplicarSugestaoEndereco(const JsonObject& item) {
    // An item without a readable point changes nothing, not even the text, so the address and the
    // pin cannot drift apart.
    const auto ponto = address_search::pontoDoItem(item);
    if (!ponto || !canUpdateDialog()) return;
    // The user's choice is newer than anything still on its way.
    cancelarTimer(m_timerDigitacao);
    m_sugestoes.invalidate();
    m_busca.invalidate();
    const QString rotulo = item.text("display_name");
    update([&](MapaPinoState& s) {
        moverPino(s, GeoPonto{ponto->latitude, ponto->longitude});
        if (!rotulo.isEmpty()) s.endereco = rotulo;
        s.sugestoes.clear();
        s.mensagem.reset();
        // Both tickets were invalidated above, so the late answers will return before reaching
        // these flags and the busy signs would stay on.
        s.buscando = false;
        s.sugerindo = false;
    });
}

void MapaPinoController::confirmar() {
    if (!podeConfirmar()) return;
    cancelarTimer(m_timerToque);
    m_reverso.invalidate();
    // Copied before the request, so the result carries the point that was confirmed, together with
    // the address looked up for it.
    const GeoPonto ponto = state().ponto;
    update([](MapaPinoState& s) {
        // Set before the request starts: podeConfirmar then refuses a second press, and taps are
        // ignored while the answer is awaited.
        s.confirmando = true;
        s.resolvendoPino = false;
    });
    spawn(
        this, mpc::mantendoServicos(m_geo, m_providers, m_geo->reverterGeocodificar(ponto)),
        [this, ponto](std::optional<EnderecoGeocodificado> endereco) {
            if (canUpdateDialog()) Q_EMIT confirmado(MapaPinoResultado{ponto, endereco});
        },
        [this, ponto](std::exception_ptr) {
            // A failed lookup does not block the choice; the point goes out without an address. If
            // the picker was closed meanwhile, nothing is emitted.
            if (canUpdateDialog()) Q_EMIT confirmado(MapaPinoResultado{ponto, std::nullopt});
        });
}

void MapaPinoController::fechar() {
    if (state().fechado) return;
    cancelarTimer(m_timerDigitacao);
    cancelarTimer(m_timerToque);
    m_busca.invalidate();
    m_sugestoes.invalidate();
    m_reverso.invalidate();
    // Set last, after timers and tickets are dealt with. From here canUpdateDialog is false, which
    // stops later edits, and a second call returns at the top.
    update([](MapaPinoState& s) { s.fechado = true; });
}

}  // namespace vk
