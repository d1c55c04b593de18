/*
 * Runs the sale tab of the recovered-products store: product loads and searches, the cart with its
 * client, the sale itself and the receipt. Changes to what the screen shows go through update(),
 * and texts for the user leave through the mensagem signal. Work that waits on the server or on
 * the stored cart runs as coroutines, so code after a co_await must allow for state that changed
 * in between. Cart edits change the state, renew the attempt key and then save; finalizarVenda
 * sends that key and renews it only once the sale is recorded. A failed sale therefore leaves cart
 * and key as they were.
 */
#include "presentation/features/produtos_recuperados/controller/recuperados_venda_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/http/http_error.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/features/produtos_recuperados/utils/recuperados_carrinho_preferences.h"
#include "presentation/state/load_state.h"
#include "services/cupom/cupom_service.h"
#include "utils/user_facing_error.h"

#include <QPointer>
#include <QUuid>

namespace vk {

namespace recuperados_venda_detail {

QString uuidKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The sale number in the answer's "vendaId", else "orderNumber"; 0 when neither reads.
qint64 numeroDaVenda(const JsonObject& answer) {
    // The first key whose text is a whole number wins: a vendaId of "A1" beside an orderNumber of
    // "15" gives 15.
    for (const char* key : {"vendaId", "orderNumber"}) {
        const QString text = answer.text(key).trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok) return value;
    }
    return 0;
}

// A failure that came without any answer from the server: the sale may or may not be recorded.
bool semResposta(std::exception_ptr error) {
    // An exception_ptr can only be examined by throwing it again, so the type is told apart in the
    // catch clauses. The pointer must not be null; finalizarVenda calls this only after it has
    // caught something. An HttpError that carries a response, like any other exception, gives
    // false and is shown through its own error text.
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        return !e.response().has_value();
    } catch (...) {
        return false;
    }
}

}  // namespace recuperados_venda_detail

// The order of the checks is the order of the tabs. A user with none of the three rights gets an
// empty list.
QList<RecuperadosTabDef> resolveVisibleTabs(const std::optional<UserAccount>& user) {
    QList<RecuperadosTabDef> tabs;
    if (AccessControl::canRecuperadosVenda(user))
        tabs.append({RecuperadosTabKind::venda, QStringLiteral("Venda")});
    if (AccessControl::canRecuperadosHistorico(user))
        tabs.append({RecuperadosTabKind::historico, QStringLiteral("Movimentações")});
    if (AccessControl::canRecuperadosCatalogoVer(user))
        tabs.append({RecuperadosTabKind::catalogo, QStringLiteral("Catálogo")});
    return tabs;
}

// A full name made only of spaces counts as missing. Without a user the result is empty, which
// cupomDaVenda turns into no operator at all.
QString resolveOperatorName(const std::optional<UserAccount>& user) {
    if (!user) return {};
    const QString nome = user->nomeCompleto.value_or(QString()).trimmed();
    if (!nome.isEmpty()) return nome;
    const QString login = user->usuarioLogin.trimmed();
    return login.isEmpty() ? user->usuarioLogin : login;
}

// A product without a suggested price is shown here as zero money, unlike
// formatPrecoCatalogoRecuperado, which says that no price is set.
QString formatPrecoProduto(const ProdutoRecuperado& produto) {
    const QString preco = fmt::money(produto.precoSugerido.value_or(0.0));
    return isPorKg(produto) ? preco + QStringLiteral("/kg") : preco;
}

RecuperadosVendaController::RecuperadosVendaController(Services services, QObject* parent)
    : StateController<RecuperadosVendaState>(RecuperadosVendaState{}, parent),
      m_services(std::move(services)) {
    // The default generator must be in place before renovarChave runs, because calling an empty
    // std::function throws. From here on the controller has an attempt key at all times.
    if (!m_services.newAttemptKey) m_services.newAttemptKey = recuperados_venda_detail::uuidKey;
    renovarChave();
}

RecuperadosVendaController::~RecuperadosVendaController() {
    // A search still waiting for its delay would call back into this object, so it is cancelled
    // before the object goes.
    if (m_debounce) Clock::instance().cancel(m_debounce);
}

QString RecuperadosVendaController::semRespostaMensagem() {
    return QStringLiteral(
        "Não foi possível confirmar a venda. Confira em Movimentações antes de tentar de novo.");
}

// The user is asked for again at each check, so a right gained or lost counts from the next
// action. With no currentUser function there is no user.
std::optional<UserAccount> RecuperadosVendaController::user() const {
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

bool RecuperadosVendaController::canVenda() const {
    return AccessControl::canRecuperadosVenda(user());
}
bool RecuperadosVendaController::canVendaRegistrar() const {
    return AccessControl::canRecuperadosVendaRegistrar(user());
}
bool RecuperadosVendaController::canVendaImprimir() const {
    return AccessControl::canRecuperadosVendaImprimir(user());
}

void RecuperadosVendaController::renovarChave() {
    m_attemptKey = m_services.newAttemptKey();
}

// The restore also runs when the product load fails, because carregarProdutos handles its own
// errors. It has to run in any case, since persistirCarrinho saves nothing before it.
OwnedTask<void> RecuperadosVendaController::inicializar() {
    co_await carregarProdutos();
    co_await restaurarCarrinho();
}

OwnedTask<void> RecuperadosVendaController::carregarProdutos(bool busca) {
    if (!m_services.produtos) co_return;
    // The ticket is taken before the wait, so that a later load makes this one outdated however
    // the answers are ordered.
    const auto ticket = m_loads.next();
    update([busca](RecuperadosVendaState& s) {
        if (busca) {
            s.buscando = true;
        } else {
            s.carregando = true;
            s.erroCarregamento.reset();
        }
    });
    // A full load uses the search text too, so reloading keeps the list filtered by what is typed.
    // Blank text sends no query.
    const QString query = state().busca.trimmed();
    std::optional<QList<ProdutoRecuperado>> produtos;
    // A read that answers a failure and one that throws both leave produtos without a value, so
    // they share the failure path below.
    try {
        std::optional<QString> q;
        if (!query.isEmpty()) q = query;
        ReadResult<QList<ProdutoRecuperado>> read =
            co_await m_services.produtos->fetchProdutosResult(true, q);
        if (read) produtos = std::move(read).value();
    } catch (...) {
    }
    // An older load than the last one started: the newer one sets the list and the flags.
    if (!m_loads.isLatest(ticket)) co_return;
    if (produtos) {
        update([&](RecuperadosVendaState& s) {
            s.produtos = std::move(*produtos);
            s.carregando = false;
            s.buscando = false;
            s.erroCarregamento.reset();
        });
        co_return;
    }
    // A failed read is no empty catalogue: the list on screen stays. A first load with nothing
    // on screen shows the failed face; a search says it could not search.
    const bool nothingShown = state().produtos.isEmpty() && !busca;
    // The failure is shown in one place only: either the error kept in the state or a passing
    // message, never both.
    update([&](RecuperadosVendaState& s) {
        s.carregando = false;
        s.buscando = false;
        if (nothingShown) s.erroCarregamento = loadFailedMessage(QStringLiteral("os produtos"));
    });
    if (busca) {
        Q_EMIT mensagem(QStringLiteral("Não foi possível pesquisar. Tente novamente."), false);
    } else if (!nothingShown) {
        Q_EMIT mensagem(loadFailedMessage(QStringLiteral("os produtos")), false);
    }
}

void RecuperadosVendaController::filtrarLocal(const QString& texto) {
    update([&](RecuperadosVendaState& s) { s.busca = texto; });
    if (m_debounce) Clock::instance().cancel(m_debounce);
    m_debounce = Clock::instance().schedule(kBuscaDebounceMs, this, [this] {
        // The timer has fired, so its id is dropped; otherwise the next keystroke or the
        // destructor would cancel a spent timer.
        m_debounce = 0;
        spawn(this, carregarProdutos(true));
    });
}

OwnedTask<void> RecuperadosVendaController::restaurarCarrinho() {
    if (state().carrinhoRestaurado || m_restoreRan) co_return;
    const std::optional<RecuperadosCarrinhoRascunho> rascunho =
        co_await RecuperadosCarrinhoPreferences::carregar();
    // Set even when nothing was stored, because this flag is what lets persistirCarrinho start
    // saving.
    m_restoreRan = true;
    if (!rascunho || rascunho->linhas.isEmpty()) co_return;
    update([&](RecuperadosVendaState& s) {
        s.carrinhoRestaurado = true;
        s.linhas = rascunho->linhas;
        // The higher counter is kept so that new ids cannot repeat restored ones: with 7 stored
        // and 2 here, the next line is "linha-8". A repeated id would make removerLinha take out
        // both lines.
        s.linhaCounter = std::max(rascunho->linhaCounter, s.linhaCounter);
        s.clienteId = rascunho->clienteId;
        const QString nome = rascunho->clienteNome.value_or(QString());
        if (!nome.isEmpty()) s.clienteNome = nome;
    });
    renovarChave();
    Q_EMIT mensagem(
        QString::number(rascunho->linhas.size()) + QStringLiteral(" item(ns) do carrinho recuperado(s)."),
        true);
}

void RecuperadosVendaController::persistirCarrinho() {
    if (!m_restoreRan) return;
    const RecuperadosVendaState& s = state();
    spawn(RecuperadosCarrinhoPreferences::salvar(s.clienteId, s.clienteNome.trimmed(), s.linhas,
                                                 s.linhaCounter));
}

bool RecuperadosVendaController::adicionarLinha(const RecuperadoVendaLinha& linha) {
    if (!canVenda()) {
        Q_EMIT mensagem(QStringLiteral("Sem permissão para montar vendas de recuperados."), false);
        return false;
    }
    update([&](RecuperadosVendaState& s) {
        s.linhaCounter += 1;
        // Any id the caller put in the line is replaced here, so ids come only from the counter.
        RecuperadoVendaLinha nova = linha;
        nova.id = QStringLiteral("linha-") + QString::number(s.linhaCounter);
        s.linhas.append(std::move(nova));
    });
    renovarChave();
    persistirCarrinho();
    return true;
}

void RecuperadosVendaController::removerLinha(const QString& id) {
    update([&](RecuperadosVendaState& s) {
        s.linhas.removeIf([&](const RecuperadoVendaLinha& l) { return l.id == id; });
    });
    renovarChave();
    persistirCarrinho();
}

// The name is kept even when the id does not read: " 42 " gives client 42, while "abc" gives a
// name with no id. Such a client does not satisfy a product that requires one in finalizarVenda.
void RecuperadosVendaController::selecionarCliente(const std::optional<QString>& id, const QString& nome) {
    std::optional<qint64> parsed;
    if (id) {
        bool ok = false;
        const qint64 value = id->trimmed().toLongLong(&ok);
        if (ok) parsed = value;
    }
    update([&](RecuperadosVendaState& s) {
        s.clienteId = parsed;
        s.clienteNome = nome;
    });
    renovarChave();
    persistirCarrinho();
}

void RecuperadosVendaController::limparCliente() {
    // With no client to clear the attempt key must stay, or a retry of the unchanged cart would go
    // out as a new sale.
    if (!state().clienteId && state().clienteNome.isEmpty()) return;
    update([](RecuperadosVendaState& s) {
        s.clienteId.reset();
        s.clienteNome.clear();
    });
    renovarChave();
    persistirCarrinho();
}

// The line counter is not reset, so ids go on rising: after "linha-3" the next line is "linha-4".
void RecuperadosVendaController::cancelarOperacao() {
    update([](RecuperadosVendaState& s) {
        s.linhas.clear();
        s.clienteId.reset();
        s.clienteNome.clear();
    });
    renovarChave();
    spawn(RecuperadosCarrinhoPreferences::limpar());
    Q_EMIT mensagem(QStringLiteral("Operação cancelada."), true);
}

double RecuperadosVendaController::totalCarrinho() const {
    double total = 0.0;
    for (const RecuperadoVendaLinha& l : state().linhas) total += l.total();
    return total;
}

double RecuperadosVendaController::pesoTotalCarrinho() const {
    return somarPesoTotalRecuperadoCarrinho(state().linhas);
}

// One line whose product requires a client is enough to require it for the whole sale.
bool RecuperadosVendaController::exigeCliente() const {
    for (const RecuperadoVendaLinha& l : state().linhas)
        if (l.produto.exigirCliente) return true;
    return false;
}

OwnedTask<void> RecuperadosVendaController::finalizarVenda() {
    namespace d = recuperados_venda_detail;
    if (!canVendaRegistrar()) {
        Q_EMIT mensagem(QStringLiteral("Sem permissão para registrar vendas de recuperados."), false);
        co_return;
    }
    if (state().linhas.isEmpty()) {
        Q_EMIT mensagem(QStringLiteral("Adicione ao menos um item."), false);
        co_return;
    }
    // A name alone is not enough here: the sale needs a client id of 1 or more.
    if (exigeCliente() && (!state().clienteId || *state().clienteId < 1)) {
        Q_EMIT mensagem(QStringLiteral("Selecione o cliente."), false);
        co_return;
    }
    if (state().finalizando || !m_services.produtos) co_return;
    // Raised before the wait, so a second call while the sale is on its way stops at the check
    // above and sends nothing.
    update([](RecuperadosVendaState& s) { s.finalizando = true; });
    // Copies are taken before the wait. The receipt offer needs these lines after the cart in the
    // state has been emptied.
    const QList<RecuperadoVendaLinha> linhas = state().linhas;
    const QString nomeTrim = state().clienteNome.trimmed();
    std::optional<QString> clienteNome;
    if (!nomeTrim.isEmpty()) clienteNome = nomeTrim;
    QList<JsonObject> itens;
    for (const RecuperadoVendaLinha& l : linhas) itens.append(l.toVendaPayload());
    const std::optional<qint64> clienteId = state().clienteId;
    const QString key = m_attemptKey;

    std::optional<JsonObject> answer;
    std::exception_ptr error;
    try {
        answer = co_await m_services.produtos->venderItens(clienteId, itens, clienteNome, key);
    } catch (...) {
        // The error is kept rather than handled here, so that finalizando is lowered in one place
        // for success and failure alike; left raised, it would block further sales.
        error = std::current_exception();
    }
    update([](RecuperadosVendaState& s) { s.finalizando = false; });
    if (error) {
        Q_EMIT mensagem(d::semResposta(error) ? semRespostaMensagem() : userFacingError(error), false);
        co_return;
    }
    // An answer without content confirms nothing, so it is treated like a lost one: cart and key
    // stay for a retry.
    if (!answer) {
        Q_EMIT mensagem(semRespostaMensagem(), false);
        co_return;
    }
    const qint64 numero = d::numeroDaVenda(*answer);
    update([](RecuperadosVendaState& s) {
        s.linhas.clear();
        s.clienteId.reset();
        s.clienteNome.clear();
    });
    // The next cart needs its own key, or the server could take it for a repeat of the sale just
    // recorded.
    renovarChave();
    spawn(RecuperadosCarrinhoPreferences::limpar());
    Q_EMIT mensagem(QStringLiteral("Venda #") + QString::number(numero) + QStringLiteral(" registrada!"),
                    true);
    if (numero > 0 && !linhas.isEmpty() && canVendaImprimir())
        Q_EMIT cupomOferecido(RecuperadoCupomOferta{linhas, clienteNome, numero});
}

// The time passed on is the moment of this call, not that of the sale.
CouponData RecuperadosVendaController::cupomDaVenda(const RecuperadoCupomOferta& oferta) const {
    const QString operador = resolveOperatorName(user());
    std::optional<QString> op;
    if (!operador.isEmpty()) op = operador;
    return buildRecuperadoCouponDataFromCarrinho([](double v) { return fmt::money(v); }, oferta.linhas,
                                                 oferta.clienteNome, op, Clock::instance().now(),
                                                 oferta.vendaId);
}

OwnedTask<void> RecuperadosVendaController::imprimirCupomRecuperado(CouponData cupom) const {
    CupomRequest request;
    // Read before the move on the next line, which leaves cupom without dependable content.
    request.orderNumber = cupom.orderNumber;
    request.data = std::move(cupom);
    request.documentType = CupomDocumentoTipo::venda;
    // The fallback lives in the coroutine's frame, so the reference below stays valid until
    // printing has finished.
    const CupomService fallback;
    const CupomService& service = m_services.cupom ? *m_services.cupom : fallback;
    co_await service.imprimir(std::move(request));
}

}  // namespace vk
