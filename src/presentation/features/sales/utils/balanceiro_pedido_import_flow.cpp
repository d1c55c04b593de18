/*
 * Brings the weighed items of a weigher operation into a sale or purchase order and links the
 * operation's code to the order's tab. vincularCodigoBalanceiro runs the whole path: it fetches
 * the operation, selects the counterparty, then starts the import, which matches materials, asks
 * for order and prices, adds the lines and attaches photos. The counterparty comes first because
 * the table prices are looked up for the one selected in the sales state. Reads that fail are kept
 * apart from reads that find nothing, so a failure ends the step with a message instead of a
 * guess. restaurarCodigoBalanceiroPersistido brings back a stored link without importing again.
 */
#include "presentation/features/sales/utils/balanceiro_pedido_import_flow.h"

#include "core/formatting/typed_number.h"
#include "core/json/json_variant.h"
#include "domain/entities/balanceiro_operacao.h"
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/balanceiro_imagens_pedido_import.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "presentation/state/checked_read.h"
#include "presentation/state/load_state.h"
#include "utils/named_few.h"
#include "utils/preference_store.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <algorithm>

namespace vk {

namespace balanceiro_import_flow_detail {

// A material id read from the item's text form; 0 when unreadable.
qint64 lerMaterialId(const JsonObject& item) {
    return balanceiroToInt(item.variant("material_id"));
}

// An unreadable weight becomes 0, which the callers reject together with real zeros.
double lerPeso(const JsonObject& item) {
    return json::readNumberVariant(item.variant("peso")).value_or(0.0);
}

// Blanks around the id are tolerated, so " 42 " gives 42, while "A42" gives no id. Lines can still
// be added without one, since the name is passed as well.
std::optional<qint64> idDoMaterial(const MaterialItem& material) {
    bool ok = false;
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

// A missing id is kept apart from one that is present, so an item built from the operation's own
// fields has none instead of a made-up 0.
std::optional<qint64> idDoItem(const JsonObject& item) {
    if (!item.contains("id")) return std::nullopt;
    return balanceiroToInt(item.variant("id"));
}

}  // namespace balanceiro_import_flow_detail

QString balanceiroPedidoTipoTexto(BalanceiroPedidoTipo tipo) {
    return QStringLiteral("BalanceiroPedidoTipo.") + balanceiroPedidoTipoNome(tipo);
}

QString balanceiroPedidoTipoNome(BalanceiroPedidoTipo tipo) {
    return tipo == BalanceiroPedidoTipo::compra ? QStringLiteral("compra") : QStringLiteral("venda");
}

// Table pricing passes only the price and keeps the measured weight; manual editing replaces both.
// The original item is left untouched.
BalanceiroItemImportavel BalanceiroItemImportavel::copyWith(double preco,
                                                            std::optional<double> novoPeso) const {
    BalanceiroItemImportavel out = *this;
    out.precoUnitario = preco;
    if (novoPeso) out.peso = *novoPeso;
    return out;
}

// An operation without an item list is treated as a single weighing: its own material and weight
// become one item, provided both are above zero. That item has no id and no "imagens", so for its
// photos the import has only the operation's images to go on.
QList<JsonObject> extrairItensBalanceiroOperacao(const JsonObject& operacao) {
    namespace d = balanceiro_import_flow_detail;
    QList<JsonObject> itens = operacao.list("itens");
    if (!itens.isEmpty()) return itens;
    const qint64 materialId = d::lerMaterialId(operacao);
    const double peso = d::lerPeso(operacao);
    if (materialId > 0 && peso > 0) {
        JsonObject item;
        item.set("material_id", operacao.variant("material_id"))
            .set("peso", operacao.variant("peso"))
            .set("material_nome", operacao.variant("material_nome"));
        itens.append(std::move(item));
    }
    return itens;
}

// Matches by id first and by name only when no listed material has that id. An item that matches
// neither way is left out, so the result can be shorter than the operation's list, even empty.
QList<BalanceiroItemImportavel> resolverItensBalanceiroImportaveis(const QList<MaterialItem>& materiais,
                                                                   const JsonObject& operacao) {
    namespace d = balanceiro_import_flow_detail;
    QList<BalanceiroItemImportavel> out;
    for (const JsonObject& item : extrairItensBalanceiroOperacao(operacao)) {
        const qint64 materialId = d::lerMaterialId(item);
        const double peso = d::lerPeso(item);
        // Written as a negated comparison so that a weight that is not a number is rejected too.
        if (materialId <= 0 || !(peso > 0)) continue;
        const QString idTexto = QString::number(materialId);
        std::optional<MaterialItem> material;
        for (const MaterialItem& m : materiais)
            if (m.id.trimmed() == idTexto) {
                material = m;
                break;
            }
        const QString nome = item.text("material_nome").trimmed();
        if (!material && !nome.isEmpty()) material = findMaterialByInput(materiais, nome);
        if (!material) continue;
        BalanceiroItemImportavel importavel;
        importavel.material = *material;
        importavel.peso = peso;
        // The raw item travels along because the import later needs its id and its images, which
        // the material does not hold. The unit price is still unset at this point.
        importavel.dadosItem = item;
        out.append(std::move(importavel));
    }
    return out;
}

// --- Ordering ------------------------------------------------------------------------------------

BalanceiroOrdenacao::BalanceiroOrdenacao(int quantidade) : m_ordem(std::max(0, quantidade)) {}

int BalanceiroOrdenacao::marcados() const {
    return static_cast<int>(
        std::count_if(m_ordem.begin(), m_ordem.end(), [](const auto& n) { return n.has_value(); }));
}

// Starts at 1 when nothing is marked. As the marks run without gaps, this is also the number of
// marks plus one.
int BalanceiroOrdenacao::proximoNumero() const {
    int maior = 0;
    for (const std::optional<int>& n : m_ordem)
        if (n) maior = std::max(maior, *n);
    return maior + 1;
}

// Keeps the marks at 1 to n without gaps: a new mark goes to the end, and a removed one closes the
// gap. An index outside the list is ignored.
void BalanceiroOrdenacao::alternar(int indice) {
    if (indice < 0 || indice >= m_ordem.size()) return;
    if (m_ordem[indice]) {
        m_ordem[indice].reset();
        renumerarAposRemocao();
    } else {
        m_ordem[indice] = proximoNumero();
    }
}

void BalanceiroOrdenacao::limpar() {
    for (std::optional<int>& n : m_ordem) n.reset();
}

// Sorts the marked positions by their old numbers, then numbers them again from 1. With marks 2,
// none, 1, 3, clearing the third position leaves 2 and 3, which become 1 and 2.
void BalanceiroOrdenacao::renumerarAposRemocao() {
    QList<int> marcadas;
    for (int i = 0; i < m_ordem.size(); ++i)
        if (m_ordem[i]) marcadas.append(i);
    std::stable_sort(marcadas.begin(), marcadas.end(),
                     [this](int a, int b) { return *m_ordem[a] < *m_ordem[b]; });
    for (int n = 0; n < marcadas.size(); ++n) m_ordem[marcadas[n]] = n + 1;
}

// Returns positions, not mark numbers: marks 2, none, 1, 3 give the positions 2, 0, 3. Unmarked
// positions are left out.
QList<int> BalanceiroOrdenacao::indicesEmOrdem() const {
    QList<int> out;
    for (int i = 0; i < m_ordem.size(); ++i)
        if (m_ordem[i]) out.append(i);
    std::stable_sort(out.begin(), out.end(), [this](int a, int b) { return *m_ordem[a] < *m_ordem[b]; });
    return out;
}

// --- Prices --------------------------------------------------------------------------------------

BalanceiroEdicaoManualLeitura lerEdicaoManualBalanceiro(const QList<BalanceiroItemImportavel>& itens,
                                                        const QList<QPair<QString, QString>>& textos) {
    namespace d = balanceiro_import_flow_detail;
    // The result is all or nothing. The first invalid weight or price sets the error and empties
    // the values, so a caller cannot pick up half of the edits; on success value i belongs to item
    // i.
    BalanceiroEdicaoManualLeitura out;
    for (int i = 0; i < itens.size(); ++i) {
        // Each pair holds the weight text and then the price text. An item without a pair gets two
        // empty texts instead of an index past the end of the list.
        const QPair<QString, QString> par = i < textos.size() ? textos[i] : QPair<QString, QString>{};
        const double peso = num::readTyped(par.first).value_or(0.0);
        const double preco = num::readTyped(par.second).value_or(0.0);
        const QString nome = itens[i].material.name;
        if (!(peso > 0)) {
            out.erro = QStringLiteral("Informe peso válido para ") + nome + QStringLiteral(".");
            out.valores.clear();
            return out;
        }
        if (!(preco > 0)) {
            out.erro = QStringLiteral("Informe preço válido para ") + nome + QStringLiteral(".");
            out.valores.clear();
            return out;
        }
        out.valores.append(BalanceiroItemEdicaoManual{peso, preco});
    }
    return out;
}

QString pesoEdicaoManualTexto(double peso) {
    return num::editableQuantity(peso, 1);
}

BalanceiroTablePriceResolver balanceiroPrecoTabelaCompra() {
    // The parameters are taken by value because a coroutine copies them into its frame; references
    // could be left dangling once it is suspended.
    return [](SalesState state, MaterialItem material,
              QString tableName) -> QCoro::Task<ReadResult<std::optional<double>>> {
        co_return PurchasePricing::resolveTableUnitPriceForMaterial(
            state, material.name, balanceiro_import_flow_detail::idDoMaterial(material), tableName);
    };
}

BalanceiroTablePriceResolver balanceiroPrecoTabelaVenda(SalesLocalDataSource& dataSource) {
    // The closure keeps only this pointer, so the data source must outlive the resolver.
    SalesLocalDataSource* ds = &dataSource;
    return [ds](SalesState, MaterialItem material,
                QString tableName) -> QCoro::Task<ReadResult<std::optional<double>>> {
        const ReadResult<std::optional<double>> read = co_await SalePricing::fetchMaterialPriceFromDb(
            *ds, std::move(material), QStringLiteral("sale"), std::move(tableName));
        if (!read) co_return read;
        std::optional<double> price = read.value();
        // A table price of zero or less is turned into no price, which lets
        // aplicarPrecosTabelaBalanceiro fall back to the material's own sale price: table 0 and
        // sale price 12 give 12.
        if (price && !(*price > 0)) price.reset();
        co_return price;
    };
}

// Prices every item or returns none. A failed read stops at once with falha set, while missing
// prices are gathered to the end so that the message can name all the materials concerned.
QCoro::Task<BalanceiroPrecosTabela> aplicarPrecosTabelaBalanceiro(QList<BalanceiroItemImportavel> itens,
                                                                  SalesState state, BalanceiroPedidoTipo tipo,
                                                                  BalanceiroTableNameResolver tableName,
                                                                  BalanceiroTablePriceResolver tablePrice) {
    // The table name is resolved once, from the supplier for a purchase or the client for a sale,
    // so that selection must already be in the state passed in.
    const std::optional<QString> contraparte =
        tipo == BalanceiroPedidoTipo::compra ? state.selectedSupplier : state.selectedClient;
    const QString tabela = tableName ? tableName(state, contraparte) : QString();
    BalanceiroPrecosTabela out;
    for (const BalanceiroItemImportavel& item : itens) {
        std::optional<double> preco;
        if (tablePrice) {
            const ReadResult<std::optional<double>> read = co_await tablePrice(state, item.material, tabela);
            if (!read) {
                out.falha = read.error();
                out.itens.clear();
                co_return out;
            }
            preco = read.value();
        }
        // The material's own price is used only when the table gives no value. A zero that the
        // resolver does return is kept, and the material is then listed as lacking a price.
        if (!preco) {
            if (tipo == BalanceiroPedidoTipo::compra)
                preco = item.material.purchasePrice;
            else
                preco = item.material.salePrice > 0 ? item.material.salePrice : 0.0;
        }
        if (!(*preco > 0)) out.semPreco.append(item.material.name);
        out.itens.append(item.copyWith(*preco));
    }
    // Partly priced items are dropped, so that an order is not filled with only some of the
    // weighed materials.
    if (!out.semPreco.isEmpty()) out.itens.clear();
    co_return out;
}

QString mensagemSemPrecoTabelaBalanceiro(const QStringList& nomes) {
    // A long weighing may miss many prices: the count and the first five say enough.
    if (!named_few::namesEvery(nomes))
        return QString::number(nomes.size()) + QStringLiteral(" materiais não têm preço na tabela (") +
               named_few::joined(nomes) +
               QStringLiteral("). Use \"Eu quero alterar os preços\" para informar manualmente.");
    return QStringLiteral("Alguns materiais não têm preço na tabela (") + nomes.join(QStringLiteral(", ")) +
           QStringLiteral("). Use \"Eu quero alterar os preços\" para informar manualmente.");
}

// --- Counterparty --------------------------------------------------------------------------------

bool isClienteBalanceiroNaoIdentificado(const QString& nome) {
    // A blank name counts as unidentified as well, so callers need no separate test for it.
    return nome.trimmed().isEmpty() || isClienteNaoIdentificado(nome);
}

// Returns the name as the list spells it, not as it was typed. The search runs twice so that an
// exact match wins over a partial one placed earlier: for "norte" in a list of "Norte Metais" and
// "Norte", the answer is "Norte".
std::optional<QString> matchNomeNaLista(const QString& nome, const QStringList& nomes) {
    const QString agulha = nome.trimmed().toLower();
    if (agulha.isEmpty()) return std::nullopt;
    for (const QString& listado : nomes)
        if (listado.trimmed().toLower() == agulha) return listado;
    for (const QString& listado : nomes) {
        const QString forma = listado.trimmed().toLower();
        // Every text contains the empty one, so without this a blank list entry would match any
        // name.
        if (forma.isEmpty()) continue;
        // Either name may be the longer one. Among partial matches the first in the list wins.
        if (forma.contains(agulha) || agulha.contains(forma)) return listado;
    }
    return std::nullopt;
}

// The client id is trusted before the typed name. An id found among the summaries gives that
// client's name, in the list's spelling where it matches; an id not found there leaves the typed
// name. An empty result means that the operation names nobody, which is not a failure.
QCoro::Task<ReadResult<std::optional<QString>>> resolverContraparteBalanceiro(
    SalesLocalDataSource& dataSource, QStringList nomes, JsonObject operacao) {
    const QString nomeOperacao = operacao.text("cliente_nome").trimmed();
    const bool naoIdentificado = isClienteBalanceiroNaoIdentificado(nomeOperacao);
    const qint64 clienteId = balanceiroToInt(operacao.variant("cliente_id"));
    if (naoIdentificado && clienteId < 1) co_return std::optional<QString>();
    if (clienteId > 0) {
        std::optional<QString> doResumo;
        std::exception_ptr falha;
        try {
            const QList<ContactSummary> resumos = co_await dataSource.fetchClientSummaries(std::nullopt, 500);
            for (const ContactSummary& resumo : resumos) {
                bool ok = false;
                const qint64 id = resumo.id.value_or(QString()).trimmed().toLongLong(&ok);
                // A summary without a name is passed over, since there would be nothing to select.
                if (ok && id == clienteId && !resumo.nome.trimmed().isEmpty()) {
                    doResumo = resumo.nome.trimmed();
                    break;
                }
            }
        } catch (...) {
            falha = std::current_exception();
        }
        // The client the id names could not be looked up: the typed name may be another one.
        if (falha) co_return ReadFailure{loadFailedMessage(QStringLiteral("os clientes"))};
        if (doResumo) {
            if (std::optional<QString> listado = matchNomeNaLista(*doResumo, nomes)) co_return listado;
            co_return doResumo;
        }
    }
    // Reached with an id that found no summary: the name for an unidentified client must not be
    // selected as if it were a real one.
    if (naoIdentificado) co_return std::optional<QString>();
    if (std::optional<QString> listado = matchNomeNaLista(nomeOperacao, nomes)) co_return listado;
    co_return std::optional<QString>(nomeOperacao);
}

// Has three outcomes: true when a counterparty was resolved, false when the operation has none,
// and a failure when the register could not be read. Callers must keep false and failure apart,
// because only the latter stops the import.
QCoro::Task<ReadResult<bool>> aplicarContraparteBalanceiroOperacao(SalesLocalDataSource& dataSource,
                                                                   BalanceiroNomesFetch fetchNomes,
                                                                   JsonObject operacao,
                                                                   BalanceiroSelecao selecionar) {
    const bool semCliente = isClienteBalanceiroNaoIdentificado(operacao.text("cliente_nome")) &&
                            balanceiroToInt(operacao.variant("cliente_id")) < 1;
    // Answered before any reading, so an operation without a client does not depend on the
    // register being available.
    if (semCliente) co_return false;
    QStringList nomes;
    if (fetchNomes) {
        const QString falhou = loadFailedMessage(QStringLiteral("os clientes"));
        // A fetch that throws is reported with the same message as this starting value, while a
        // failure that the fetch returns keeps its own.
        ReadResult<QStringList> lidos = ReadResult<QStringList>::failed(falhou);
        try {
            lidos = co_await fetchNomes();
        } catch (...) {
            lidos = ReadResult<QStringList>::failed(falhou);
        }
        if (!lidos) co_return ReadResult<bool>(lidos.failure());
        nomes = std::move(lidos).value();
    }
    const ReadResult<std::optional<QString>> resolvido =
        co_await resolverContraparteBalanceiro(dataSource, nomes, operacao);
    if (!resolvido) co_return ReadResult<bool>(resolvido.failure());
    const std::optional<QString>& nome = resolvido.value();
    if (!nome || nome->trimmed().isEmpty()) co_return false;
    // The callback runs only after every read has succeeded, so a failure leaves the current
    // selection as it was.
    if (selecionar) selecionar(nome->trimmed());
    co_return true;
}

// Restores only the counterparty and the code; no lines are added. The stored code is left alone
// when the preference or the operation could not be read, and it is removed when the read succeeds
// and finds no operation.
QCoro::Task<void> restaurarCodigoBalanceiroPersistido(SalesLocalDataSource& dataSource,
                                                      BalanceiroNomesFetch fetchNomes,
                                                      std::function<void(std::optional<QString>)> setCodigo,
                                                      QString chave, BalanceiroSelecao selecionar) {
    std::optional<QString> guardado;
    try {
        guardado = co_await PreferenceStore::getString(chave);
    } catch (...) {
        co_return;
    }
    // A missing preference and a blank one are treated alike: there is no link to restore.
    const QString codigo = guardado.value_or(QString()).trimmed().toUpper();
    if (codigo.isEmpty()) co_return;
    bool esquecer = false;
    try {
        const ReadResult<std::optional<JsonObject>> lida =
            co_await dataSource.fetchBalanceiroOperacao(codigo, true);
        // An operation that could not be read is no operation gone: the link stays for the next
        // start.
        if (!lida) co_return;
        const std::optional<JsonObject>& operacao = lida.value();
        if (!operacao) {
            esquecer = true;
        } else {
            const ReadResult<bool> contraparte = co_await aplicarContraparteBalanceiroOperacao(
                dataSource, std::move(fetchNomes), *operacao, std::move(selecionar));
            // This tests for a failed read, not for the value. An operation without a client
            // yields false and its code is still restored.
            if (!contraparte) co_return;
            if (setCodigo) setCodigo(codigo);
        }
    } catch (...) {
        esquecer = true;
    }
    // Beyond this point the link is being forgotten: the stored key is removed first, then the tab
    // is told that it has no code.
    if (!esquecer) co_return;
    try {
        (void)co_await PreferenceStore::remove(chave);
    } catch (...) {
        // The key simply stays; the next start tries it again.
    }
    if (setCodigo) setCodigo(std::nullopt);
}

// --- The import ----------------------------------------------------------------------------------

OwnedTask<int> executarFluxoImportacaoBalanceiroPedido(SalesController& controller,
                                                       SalesLocalDataSource& dataSource, JsonObject operacao,
                                                       BalanceiroTableNameResolver tableName,
                                                       BalanceiroTablePriceResolver tablePrice,
                                                       BalanceiroImportUi ui, BalanceiroPedidoTipo tipo) {
    namespace d = balanceiro_import_flow_detail;
    // Capturing ui by reference works across the awaits because ui is a by-value parameter and so
    // lives in the coroutine's frame.
    auto message = [&ui](const QString& text) {
        if (ui.showMessage) ui.showMessage(text);
    };
    QList<BalanceiroItemImportavel> itens =
        resolverItensBalanceiroImportaveis(controller.state().materials, operacao);
    if (itens.isEmpty()) {
        message(QStringLiteral("O código informado não possui itens de pesagem para importar."));
        co_return 0;
    }
    // A single item needs no ordering and skips the dialog. With two or more, a missing callback
    // or a cancelled dialog ends the import with nothing added.
    if (itens.size() >= 2) {
        if (!ui.ordenar) co_return 0;
        std::optional<QList<BalanceiroItemImportavel>> ordenados = co_await ui.ordenar(itens, tipo);
        if (!ordenados) co_return 0;
        itens = std::move(*ordenados);
    }
    // Without a callback to ask, the price table is used.
    BalanceiroEscolhaPreco escolha = BalanceiroEscolhaPreco::tabela;
    if (ui.perguntarUsarTabelaPrecos) escolha = co_await ui.perguntarUsarTabelaPrecos(tipo);
    if (escolha == BalanceiroEscolhaPreco::cancelar) co_return 0;
    if (escolha == BalanceiroEscolhaPreco::tabela) {
        BalanceiroPrecosTabela precos =
            co_await aplicarPrecosTabelaBalanceiro(itens, controller.state(), tipo, tableName, tablePrice);
        if (precos.falha) {
            message(*precos.falha);
            co_return 0;
        }
        if (!precos.semPreco.isEmpty()) {
            message(mensagemSemPrecoTabelaBalanceiro(precos.semPreco));
            co_return 0;
        }
        itens = std::move(precos.itens);
    } else {
        if (!ui.edicaoManual) co_return 0;
        const std::optional<QList<BalanceiroItemEdicaoManual>> editados = co_await ui.edicaoManual(itens);
        // The edits are paired with the items by position, so a list of another length is refused
        // as a whole.
        if (!editados || editados->size() != itens.size()) co_return 0;
        for (int i = 0; i < itens.size(); ++i)
            itens[i] = itens[i].copyWith((*editados)[i].precoUnitario, (*editados)[i].peso);
    }

    const QList<JsonObject> imagensOperacao = operacao.list("imagens");
    int count = 0;
    std::optional<QString> interrupcao;
    // The items imported without weighing photos that could not be fetched or kept.
    QStringList semFotos;
    // Items are added one by one, and a refusal stops the loop without undoing the lines before
    // it: with five items and a refusal at the third, two lines stay and the count is 2.
    for (const BalanceiroItemImportavel& item : itens) {
        const double preco = item.precoUnitario.value_or(0.0);
        // An item without a usable price is skipped without stopping the others.
        if (!(preco > 0)) continue;
        if (tipo == BalanceiroPedidoTipo::venda && ui.confirmSaleBelowCost) {
            const bool ok = co_await ui.confirmSaleBelowCost(item.material, preco);
            if (!ok) {
                interrupcao = QStringLiteral("Importação interrompida: venda abaixo do custo médio em ") +
                              item.material.name + QStringLiteral(".");
                break;
            }
        }
        if (tipo == BalanceiroPedidoTipo::compra && ui.validatePurchasePricing &&
            !ui.validatePurchasePricing(item.material, preco)) {
            interrupcao = QStringLiteral("Importação interrompida por divergência de preço no material ") +
                          item.material.name + QStringLiteral(".");
            break;
        }
        // The options are made anew for each item, so a sale price set for one purchase line
        // cannot carry over to the next.
        SalesLineAddOptions options;
        options.pularCapturaDvr = true;
        const std::optional<qint64> materialId = d::idDoMaterial(item.material);
        QString lineId;
        if (tipo == BalanceiroPedidoTipo::compra) {
            options.saleUnitPrice = item.material.salePrice;
            // The line has to exist before the photos are handled, because they are attached by
            // the id returned here.
            lineId = controller.addPurchaseLine(item.material.name, materialId, item.peso, preco, options);
        } else {
            lineId = controller.addSaleLine(item.material.name, materialId, item.peso, preco, options);
        }
        // A photo that cannot be fetched or kept never costs the line; the import says so.
        bool fotosAnexadas = true;
        try {
            const BalanceiroFotosDaLinha fotos = co_await importarImagensBalanceiroParaLinhaPedido(
                d::idDoItem(item.dadosItem), dataSource, item.dadosItem.list("imagens"), imagensOperacao,
                lineId);
            fotosAnexadas = fotos.naoLidas == 0;
        } catch (...) {
            fotosAnexadas = false;
        }
        // A material weighed several times is named once in the closing message.
        if (!fotosAnexadas && !semFotos.contains(item.material.name)) semFotos.append(item.material.name);
        controller.raiseOfflineImagensTick();
        ++count;
    }
    // An interruption and missing photos can occur in the same import, so both go into one
    // message. The text about no valid item appears only when there is nothing else to report and
    // no line was added; a plain success is announced by the caller.
    QStringList fim;
    if (interrupcao) fim.append(*interrupcao);
    if (!semFotos.isEmpty()) fim.append(mensagemFotosBalanceiroNaoAnexadas(semFotos));
    if (!fim.isEmpty())
        message(fim.join(QLatin1Char(' ')));
    else if (count == 0)
        message(QStringLiteral("Nenhum item válido do balanceiro foi importado para a ") +
                balanceiroPedidoTipoNome(tipo) + QStringLiteral("."));
    co_return count;
}

// --- The tab's link ------------------------------------------------------------------------------

OwnedTask<void> vincularCodigoBalanceiro(std::optional<QString> resposta, SalesController& controller,
                                         SalesLocalDataSource& dataSource,
                                         BalanceiroTableNameResolver tableName,
                                         BalanceiroTablePriceResolver tablePrice, BalanceiroImportUi ui,
                                         BalanceiroVinculoTab tab) {
    // A tab without this callback counts as shown. The test is repeated after the awaits because
    // the tab may have gone in the meantime, and its callbacks and messages should then not be
    // used.
    auto shown = [&tab] { return !tab.shown || tab.shown(); };
    auto message = [&ui](const QString& text) {
        if (ui.showMessage) ui.showMessage(text);
    };
    if (!resposta || !shown()) co_return;
    // The reserved answer for removing the link is compared before trimming and ends here, so it
    // is not looked up as a code.
    if (*resposta == kBalanceiroRemoverVinculo) {
        if (tab.setCodigo) tab.setCodigo(std::nullopt);
        message(QStringLiteral("Vínculo com balanceiro removido."));
        co_return;
    }
    const QString codigo = resposta->trimmed();
    if (codigo.isEmpty()) co_return;
    std::optional<JsonObject> operacao;
    try {
        const ReadResult<std::optional<JsonObject>> lida =
            co_await dataSource.fetchBalanceiroOperacao(codigo, true);
        if (!lida) {
            if (shown()) message(lida.error());
            co_return;
        }
        operacao = lida.value();
    } catch (...) {
        if (shown()) message(userFacingError(std::current_exception()));
        co_return;
    }
    if (!shown()) co_return;
    if (!operacao) {
        message(QStringLiteral("Código do balanceiro não encontrado: ") + codigo);
        co_return;
    }
    // Without the register's names the counterparty, and so the table prices, would be guessed:
    // nothing is imported and the code is not linked.
    const ReadResult<bool> contraparte =
        co_await aplicarContraparteBalanceiroOperacao(dataSource, tab.fetchNomes, *operacao, tab.selecionar);
    if (!shown()) co_return;
    // Only a failed read stops here. An operation without a client goes on to the import with the
    // selection that the tab already has.
    if (failedAndTold(contraparte, message)) co_return;
    // The resolvers are moved because they are not needed again, but ui is copied: the message
    // lambda still refers to it for the closing text.
    const int count = co_await executarFluxoImportacaoBalanceiroPedido(
        controller, dataSource, *operacao, std::move(tableName), std::move(tablePrice), ui, tab.tipo);
    // With no line added the code is not linked, and the link the tab had before stays as it was.
    if (count <= 0 || !shown()) co_return;
    // The code is linked in upper case, the same form that the restore step gives to a stored one.
    const QString upper = codigo.toUpper();
    if (tab.setCodigo) tab.setCodigo(upper);
    if (tab.focusMaterial) tab.focusMaterial();
    message(QStringLiteral("Balanceiro vinculado: ") + upper + QStringLiteral(" - ") +
            QString::number(count) + QStringLiteral(" item(ns) importado(s)."));
}

}  // namespace vk
