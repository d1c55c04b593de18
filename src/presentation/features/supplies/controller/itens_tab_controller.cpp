/*
 * Builds the stock list of the supplies tab and carries one item's withdrawal from the opened
 * dialog to the posted movement. The tab's load reads items, categories and movements in turn,
 * sums the movements per item and swaps in the new state in one go; the row and detail texts are
 * then computed from that state. The dialog reads the variations first, then the balance of the
 * chosen one, and confirming weighs the typed quantity against that balance. Both controllers
 * number their reads, so a balance or a load overtaken by a newer request is dropped.
 */
#include "presentation/features/supplies/controller/itens_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/supplies/controller/despesas_tab_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/data/embalagens_logistica_catalog.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/state/load_state.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

namespace vk {

namespace itens_tab_detail {

// Points into the record, so the result must not outlive it. Null means the key is absent or the
// record is not an object; a key that holds a JSON null still gives a pointer.
const Json* member(const JsonObject& record, const char* key) {
    const Json& root = record.json();
    if (!root.is_object()) return nullptr;
    const auto it = root.find(key);
    return it == root.end() ? nullptr : &*it;
}

// A movement's quantity: a number as it is; a text read with a point as the decimal separator
// (blanks around it ignored), so "2,5" counts nothing; absent counts 0.
double quantidadeMovimento(const JsonObject& movimento) {
    const Json* value = member(movimento, supply_movement::kQuantidade);
    if (!value) return 0.0;
    return json::readNumber(*value).value_or(0.0);
}

// A missing currentUser callback counts as nobody signed in; the access rule is asked either way.
bool userCanManage(const std::function<std::optional<UserAccount>()>& currentUser) {
    return AccessControl::canManageSupplies(currentUser ? currentUser() : std::nullopt);
}

std::optional<QString> loginOf(const std::function<std::optional<UserAccount>()>& currentUser) {
    const std::optional<UserAccount> user = currentUser ? currentUser() : std::nullopt;
    if (!user) return std::nullopt;
    return user->usuarioLogin;
}

// Drops the records whose key gives no integer id and keeps the order of the rest, so whichever
// record comes first afterwards has an id that can be selected.
QList<JsonObject> comIdInteiro(const QList<JsonObject>& records, const char* key) {
    QList<JsonObject> out;
    for (const JsonObject& r : records)
        if (idInteiro(r, key)) out.append(r);
    return out;
}

}  // namespace itens_tab_detail

// --- The tab ------------------------------------------------------------------------------

ItensTabController::ItensTabController(Services services, QObject* parent)
    : StateController<ItensTabState>(ItensTabState{}, parent), m_services(std::move(services)) {}

bool ItensTabController::canManage() const {
    return itens_tab_detail::userCanManage(m_services.currentUser);
}

bool ItensTabController::controlaEstoque(const JsonObject& item) {
    const Json* value = itens_tab_detail::member(item, "controla_estoque");
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // The number 1.0 is held as a floating value and does not count, unlike the integer 1.
    return value->is_number_integer() && value->get<qint64>() == 1;
}

// An item without the key and an id that no category has both end in an empty name, which detalhes
// turns into "Categoria não informada".
QString ItensTabController::categoriaNome(const JsonObject& item, const QList<JsonObject>& categorias) {
    const Json* categoriaId = itens_tab_detail::member(item, "categoria_id");
    if (!categoriaId) return QString();
    for (const JsonObject& categoria : categorias) {
        const Json* id = itens_tab_detail::member(categoria, "id");
        if (!id || *id != *categoriaId) continue;
        return suppliesTextOf(categoria, "nome");
    }
    return QString();
}

// One pass over the movements, adding each quantity to its item's incoming or outgoing sum.
// Entries of 10 and 5 and a withdrawal of 4 for item 7 give entradas 15 and saidas 4 under key 7.
// Movements without an integer item id are skipped.
QHash<qint64, ItemStockResumo> ItensTabController::atualizarResumoEstoque(
    const QList<JsonObject>& movimentos) {
    QHash<qint64, ItemStockResumo> resumo;
    for (const JsonObject& movimento : movimentos) {
        const std::optional<qint64> itemId = idInteiro(movimento, supply_movement::kItemId);
        if (!itemId) continue;
        // Upper-cased so that "saida" and "SAIDA" land in the same sum.
        const QString tipo = suppliesTextOf(movimento, supply_movement::kTipo).toUpper();
        const double quantidade = itens_tab_detail::quantidadeMovimento(movimento);
        // The lookup creates the entry before the kind is tested, so an item with only other kinds
        // of movement is present with both sums untouched.
        ItemStockResumo& r = resumo[*itemId];
        if (tipo == supply_movement::kEntrada)
            r.entradas += quantidade;
        else if (tipo == supply_movement::kSaida)
            r.saidas += quantidade;
    }
    return resumo;
}

// The tests run from top to bottom and the first hit wins, so their order decides the names that
// fit several: "Papel para embalagem" contains both "embalag" and "papel" and gets "inventory_2".
QString ItensTabController::iconForCategory(const QString& categoriaNome) {
    if (isCategoriaEmbalagensLogistica(categoriaNome)) return QStringLiteral("inventory_2");
    const QString n = categoriaNome.toLower();
    const auto any = [&n](std::initializer_list<const char*> parts) {
        for (const char* part : parts)
            if (n.contains(QString::fromUtf8(part))) return true;
        return false;
    };
    if (any({"embalag", "palete", "pallet"})) return QStringLiteral("inventory_2");
    if (any({"epi"})) return QStringLiteral("shield");
    if (any({"combust"})) return QStringLiteral("local_gas_station");
    if (any({"papel", "escrit"})) return QStringLiteral("receipt_long");
    // Both spellings are listed because lower-casing keeps the accent: "Água" becomes "água",
    // which does not contain "agua".
    if (any({"água", "agua"})) return QStringLiteral("water");
    if (any({"luz", "energia"})) return QStringLiteral("electrical_services");
    if (any({"internet", "conect", "wifi"})) return QStringLiteral("wifi");
    return QStringLiteral("category");
}

QList<ItensTabController::Linha> ItensTabController::linhasVisiveis(const ItensTabState& state) {
    QList<Linha> out;
    for (const JsonObject& item : state.itens) {
        const std::optional<qint64> id = idInteiro(item, "id");
        if (!id) continue;
        // An item without movements has no entry in the hash; value() then answers with a default
        // summary instead of adding one.
        const ItemStockResumo resumo = state.resumo.value(*id);
        // The negated comparison hides a NaN balance too, along with zero and negative ones.
        if (!(resumo.saldo() > 0.0)) continue;
        Linha linha;
        linha.item = item;
        linha.id = *id;
        linha.nome = suppliesTextOf(item, "nome");
        linha.categoriaNome = categoriaNome(item, state.categorias);
        linha.icone = iconForCategory(linha.categoriaNome);
        linha.unidade = rotuloUnidadeSuprimentos(suppliesTextOf(item, "unidade"));
        linha.resumo = resumo;
        linha.valor = formatSuppliesQuantidade(resumo.saldo()) + QLatin1Char(' ') + linha.unidade;
        out.append(std::move(linha));
    }
    return out;
}

// registrado and retirado stay unset unless their sum is above zero, so an item that was never
// withdrawn has no "Retirado" text at all, not one saying 0.
ItensTabController::Detalhes ItensTabController::detalhes(const Linha& linha) {
    const auto comUnidade = [&linha](double q) -> QString {
        return formatSuppliesQuantidade(q) + QLatin1Char(' ') + linha.unidade;
    };
    Detalhes d;
    d.titulo = linha.nome;
    d.categoria = linha.categoriaNome.isEmpty() ? QStringLiteral("Categoria não informada")
                                                : QStringLiteral("Categoria: ") + linha.categoriaNome;
    d.saldo = QStringLiteral("Saldo disponível: ") + comUnidade(linha.resumo.saldo());
    if (linha.resumo.entradas > 0)
        d.registrado = QStringLiteral("Registrado: ") + comUnidade(linha.resumo.entradas);
    if (linha.resumo.saidas > 0) d.retirado = QStringLiteral("Retirado: ") + comUnidade(linha.resumo.saidas);
    return d;
}

// Gathers everything in a copy of the state and publishes it once at the end, so a half-read mix
// of lists is not shown. After a failed read the copy still holds the former lists and only gains
// the error text.
OwnedTask<void> ItensTabController::load() {
    const RequestTicket::Number ticket = m_loads.next();
    update([](ItensTabState& s) {
        s.loading = true;
        s.erro.reset();
    });
    SuppliesController* supplies = m_services.supplies;
    // The tab is shown from three reads together: an item list without its movements would show
    // every balance as zero (and hide the items as out of stock), one without its categories
    // would read "Categoria não informada". A read that fails stops the load: what was shown
    // stays and the tab says the items could not be read.
    ItensTabState next = state();
    bool lido = false;
    try {
        if (supplies) {
            ReadResult<QList<JsonObject>> lidos = co_await supplies->fetchItemsResult();
            // Starts as failed, so a read skipped because an earlier one failed counts as failed
            // in the check of all three below.
            ReadResult<QList<JsonObject>> categorias = ReadResult<QList<JsonObject>>::failed({});
            if (lidos) {
                categorias = co_await supplies->fetchCategoriesResult();
            }
            ReadResult<QList<JsonObject>> movimentos = ReadResult<QList<JsonObject>>::failed({});
            if (lidos && categorias) {
                movimentos = co_await supplies->fetchStockMovementsResult();
            }
            if (lidos && categorias && movimentos) {
                // Set before the employees are read: should that last read throw, the items are
                // still shown without an error.
                lido = true;
                QList<JsonObject> itens;
                for (const JsonObject& item : lidos.value())
                    if (controlaEstoque(item)) itens.append(item);
                next.categorias = std::move(categorias).value();
                next.itens = std::move(itens);
                next.resumo = atualizarResumoEstoque(movimentos.value());
                // The employees only feed the withdrawal picker: a failed read keeps the items
                // on screen and the withdrawal asks for them again before it opens.
                const ReadResult<QList<JsonObject>> funcionarios =
                    co_await supplies->dataSource().fetchEmployeesResult(200);
                if (funcionarios) {
                    next.funcionarios = funcionarios.value();
                    next.funcionariosLidos = true;
                } else {
                    next.funcionariosLidos = false;
                }
            }
        } else {
            // With no supplies controller nothing is read; the load ends with the lists as they
            // were and no error.
            lido = true;
        }
    } catch (...) {
    }
    if (!lido) next.erro = loadFailedMessage(QStringLiteral("os itens"));
    // An overtaken load leaves without touching the state, and loading stays on until the newest
    // one clears it.
    if (!m_loads.isLatest(ticket)) co_return;
    // The copy was taken while loading was on, so the flag has to be cleared in it before it is
    // published.
    next.loading = false;
    setState(std::move(next));
}

// An empty answer means the employees are in the state. A failure leaves the list and
// funcionariosLidos alone, so the next call asks the server again.
OwnedTask<std::optional<QString>> ItensTabController::garantirFuncionarios() {
    if (state().funcionariosLidos) co_return std::nullopt;
    SuppliesController* supplies = m_services.supplies;
    if (!supplies) co_return loadFailedMessage(QStringLiteral("os colaboradores"));
    const ReadResult<QList<JsonObject>> funcionarios =
        co_await supplies->dataSource().fetchEmployeesResult(200);
    if (!funcionarios) co_return loadFailedMessage(QStringLiteral("os colaboradores"));
    update([&funcionarios](ItensTabState& s) {
        s.funcionarios = funcionarios.value();
        s.funcionariosLidos = true;
    });
    co_return std::nullopt;
}

// --- The withdrawal dialog ------------------------------------------------------------------

RetirarItemController::RetirarItemController(Services services, const JsonObject& item,
                                             const QList<JsonObject>& funcionarios, QObject* parent)
    : StateController<RetirarItemState>(RetirarItemState{}, parent), m_services(std::move(services)) {
    update([&](RetirarItemState& s) {
        // An unreadable id becomes 0, which abrir and confirmar both turn away.
        s.itemId = idInteiro(item, "id").value_or(0);
        s.itemNome = suppliesTextOf(item, "nome");
        s.funcionarios = itens_tab_detail::comIdInteiro(funcionarios, "codigo");
    });
}

bool RetirarItemController::canManage() const {
    return itens_tab_detail::userCanManage(m_services.currentUser);
}

// Two decimals with the decimal comma ("4,00", "2,50", "1.234,50"): the balance the refusal
// quotes reads the same as the one shown above the quantity.
QString RetirarItemController::saldoTexto(double saldo) {
    return fmt::number(saldo, 2);
}

QString RetirarItemController::variacoesFalhaTexto() {
    return loadFailedMessage(QStringLiteral("as variações do item"));
}

QString RetirarItemController::saldoAtualTexto(double saldo) {
    return QStringLiteral("Saldo atual: ") + saldoTexto(saldo);
}

// The number is shown only after a successful read. Failure and waiting are tested first, so a
// value left from an earlier variation does not pass for the current balance.
QString RetirarItemController::saldoAtualTexto(const RetirarItemState& s) {
    if (s.saldoLoad.isFailed()) return s.saldoLoad.error;
    if (s.saldoLoad.isLoading() || s.saldoLoad.phase == LoadPhase::idle)
        return QStringLiteral("Saldo atual: ...");
    return saldoAtualTexto(s.saldo);
}

OwnedTask<void> RetirarItemController::abrir() {
    SuppliesController* supplies = m_services.supplies;
    if (!supplies || state().itemId <= 0) co_return;
    // Drawn before the first read, so a variation chosen while the balance is on its way takes a
    // newer number and the balance asked for here is dropped.
    const RequestTicket::Number ticket = m_saldos.next();
    update([](RetirarItemState& s) { s.variacoesLoad.begin(); });
    const ReadResult<QList<JsonObject>> lidas = co_await supplies->fetchVariationsResult(state().itemId);
    if (!lidas) {
        // Without the list the first variation is unknown, and so is the balance to show.
        update([](RetirarItemState& s) {
            const QString falha = variacoesFalhaTexto();
            s.variacoesLoad.fail(falha);
            s.saldoLoad.fail(falha);
        });
        co_return;
    }
    const QList<JsonObject> variacoes = itens_tab_detail::comIdInteiro(lidas.value(), "id");
    std::optional<qint64> primeira;
    // Without a usable variation this stays empty, and the balance is asked for the item with no
    // variation.
    if (!variacoes.isEmpty()) primeira = idInteiro(variacoes.first(), "id");
    update([&](RetirarItemState& s) {
        s.variacoes = variacoes;
        s.variacoesLoad.succeed(variacoes.isEmpty());
        s.variacaoId = primeira;
        s.saldoLoad.begin();
    });
    const ReadResult<double> saldo = co_await supplies->fetchStockSaldoResult(state().itemId, primeira);
    if (!m_saldos.isLatest(ticket)) co_return;
    aplicarSaldo(saldo);
}

// A failed read leaves the old number in saldo, but the failed load state keeps saldoAtualTexto
// and confirmar from relying on it.
void RetirarItemController::aplicarSaldo(const ReadResult<double>& saldo) {
    update([&saldo](RetirarItemState& s) {
        if (saldo) {
            s.saldo = *saldo;
            s.saldoLoad.succeed(false);
        } else {
            s.saldoLoad.fail(loadFailedMessage(QStringLiteral("o saldo do item")));
        }
    });
}

// Only the epi kind carries an employee. Leaving it forgets the one chosen, so coming back to it
// needs a new pick.
void RetirarItemController::escolherTipo(TipoRetirada tipo) {
    update([tipo](RetirarItemState& s) {
        s.tipo = tipo;
        if (tipo != TipoRetirada::epi) s.codigoFuncionario.reset();
    });
}

void RetirarItemController::escolherFuncionario(std::optional<qint64> codigo) {
    update([codigo](RetirarItemState& s) { s.codigoFuncionario = codigo; });
}

OwnedTask<void> RetirarItemController::escolherVariacao(std::optional<qint64> variacaoId) {
    update([variacaoId](RetirarItemState& s) { s.variacaoId = variacaoId; });
    SuppliesController* supplies = m_services.supplies;
    if (!supplies) co_return;
    const RequestTicket::Number ticket = m_saldos.next();
    // Marks the previous balance as outdated at once: until the new one arrives, confirmar refuses
    // everything but an adjustment.
    update([](RetirarItemState& s) { s.saldoLoad.begin(); });
    const ReadResult<double> saldo = co_await supplies->fetchStockSaldoResult(state().itemId, variacaoId);
    if (!m_saldos.isLatest(ticket)) co_return;
    aplicarSaldo(saldo);
}

void RetirarItemController::setQuantidade(const QString& text) {
    update([&text](RetirarItemState& s) { s.quantidade = text; });
}

void RetirarItemController::setObservacao(const QString& text) {
    update([&text](RetirarItemState& s) { s.observacao = text; });
}

JsonObject RetirarItemController::movimento() const {
    const RetirarItemState& s = state();
    SupplyStockMovementFields f;
    f.itemId = s.itemId;
    f.variacaoId = s.variacaoId;
    f.quantidade = quantidadeDigitada(s.quantidade);
    f.tipo = s.tipo;
    // Checked again here because escolherFuncionario stores a code whatever the kind is.
    if (s.tipo == TipoRetirada::epi) f.codigoFuncionario = s.codigoFuncionario;
    f.usuarioLogin = usuarioLoginParaMovimento(itens_tab_detail::loginOf(m_services.currentUser));
    f.observacao = s.observacao;
    return novaMovimentacaoSaida(f);
}

// The checks do not wait on the server, so no second press can slip in between the test of
// enviando and the moment it is set. The first check that fails decides the answer.
OwnedTask<RetirarItemController::Resultado> RetirarItemController::confirmar() {
    const RetirarItemState& s = state();
    if (s.enviando) co_return Resultado::ocupado;
    if (!canManage()) {
        Q_EMIT aviso(DespesasTabController::mensagemSemPermissao());
        co_return Resultado::semPermissao;
    }
    const double quantidade = quantidadeDigitada(s.quantidade);
    // Ends without a message: a quantity of zero or less, or an item without a usable id, gives
    // nothing to post.
    if (!(quantidade > 0.0) || s.itemId <= 0) co_return Resultado::nada;
    if (s.tipo == TipoRetirada::epi && !s.codigoFuncionario) {
        Q_EMIT aviso(QStringLiteral("Selecione o funcionário para entrega de EPI"));
        co_return Resultado::semFuncionario;
    }
    // Stops adjustments as well. They skip the balance checks below, but with the list unread the
    // movement could go out without the variation it belongs to.
    if (s.variacoesLoad.isFailed()) {
        Q_EMIT aviso(s.variacoesLoad.error);
        co_return Resultado::saldoDesconhecido;
    }
    if (s.tipo != TipoRetirada::ajuste && !s.saldoLoad.isLoaded()) {
        // Weighing the withdrawal against a balance nobody read would refuse or allow it on a guess.
        Q_EMIT aviso(s.saldoLoad.isFailed() ? s.saldoLoad.error
                                            : QStringLiteral("Aguarde o saldo do item ser carregado."));
        co_return Resultado::saldoDesconhecido;
    }
    // A balance of 4 lets a withdrawal of 4 through and refuses 4.5 with "Saldo insuficiente:
    // 4,00". An adjustment may exceed the balance.
    if (quantidade > s.saldo && s.tipo != TipoRetirada::ajuste) {
        Q_EMIT aviso(QStringLiteral("Saldo insuficiente: ") + saldoTexto(s.saldo));
        co_return Resultado::saldoInsuficiente;
    }
    SuppliesController* supplies = m_services.supplies;
    if (!supplies) co_return Resultado::nada;
    // Built before the wait, so typing while the post is under way does not change what is sent.
    const JsonObject body = movimento();
    update([](RetirarItemState& st) { st.enviando = true; });
    const bool ok = co_await supplies->createStockMovement(body);
    if (ok) {
        Q_EMIT mensagem(QStringLiteral("Retirada registrada"));
        // Awaited with enviando still on, so a press during the reload is answered with ocupado
        // and does not post a second time.
        if (m_services.recarregar) co_await m_services.recarregar();
    } else {
        Q_EMIT mensagem(QStringLiteral("Falha ao registrar"));
    }
    update([](RetirarItemState& st) { st.enviando = false; });
    co_return ok ? Resultado::registrada : Resultado::falhou;
}

}  // namespace vk
