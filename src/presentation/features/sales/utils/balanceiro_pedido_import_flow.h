#pragma once

#include "core/async/owned_task.h"
#include "core/json/json_object.h"
#include "domain/entities/material_item.h"
#include "domain/errors/read_result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesController;
class SalesLocalDataSource;
struct SalesState;

// The kind of order a weigher operation's items are imported into.
enum class BalanceiroPedidoTipo { compra, venda };

// "BalanceiroPedidoTipo.compra" / "BalanceiroPedidoTipo.venda".
QString balanceiroPedidoTipoTexto(BalanceiroPedidoTipo tipo);
// "compra" / "venda", as the messages say it.
QString balanceiroPedidoTipoNome(BalanceiroPedidoTipo tipo);

// One weighed item ready to become an order line: the catalogue material it resolved to, its
// weight (kg), the item as the server sent it (read again for its id and photos) and, once
// prices were applied, its unit price.
struct BalanceiroItemImportavel {
    MaterialItem material;
    double peso = 0.0;
    JsonObject dadosItem;
    std::optional<double> precoUnitario;

    BalanceiroItemImportavel copyWith(double preco, std::optional<double> novoPeso = std::nullopt) const;
    bool operator==(const BalanceiroItemImportavel&) const = default;
};

// What the operator typed for one item in the manual sheet; both above zero.
struct BalanceiroItemEdicaoManual {
    double peso = 0.0;
    double precoUnitario = 0.0;
    bool operator==(const BalanceiroItemEdicaoManual&) const = default;
};

// The item records of an operation: the objects of `itens`; without any, the operation itself
// when its material id and weight are above zero.
QList<JsonObject> extrairItensBalanceiroOperacao(const JsonObject& operacao);

// The items that resolve to a catalogue material (by id, active or not; else by the stored name
// through the typed-text lookup, active only) with a weight above zero, in the operation's order.
QList<BalanceiroItemImportavel> resolverItensBalanceiroImportaveis(const QList<MaterialItem>& materiais,
                                                                   const JsonObject& operacao);

// The order numbers of the ordering sheet, one per item by position; all unmarked at start.
// Marking gives the next number; unmarking renumbers the rest 1, 2, 3... in their order.
class BalanceiroOrdenacao {
  public:
    explicit BalanceiroOrdenacao(int quantidade);

    const QList<std::optional<int>>& ordemPorIndice() const { return m_ordem; }
    int quantidade() const { return static_cast<int>(m_ordem.size()); }
    int marcados() const;
    bool completo() const { return marcados() == quantidade(); }
    // The highest number given plus one; 1 when none.
    int proximoNumero() const;
    // An unmarked row takes the next number; a marked one is unmarked and the rest renumbered.
    void alternar(int indice);
    void limpar();
    // The positions sorted by their numbers (complete orderings only).
    QList<int> indicesEmOrdem() const;

  private:
    void renumerarAposRemocao();
    QList<std::optional<int>> m_ordem;
};

// The manual sheet's check of the typed texts, one pair (weight, price) per item in order: the
// first refusal ("Informe peso válido para X." / "Informe preço válido para X."), else the values.
struct BalanceiroEdicaoManualLeitura {
    std::optional<QString> erro;
    QList<BalanceiroItemEdicaoManual> valores;
};
BalanceiroEdicaoManualLeitura lerEdicaoManualBalanceiro(const QList<BalanceiroItemImportavel>& itens,
                                                        const QList<QPair<QString, QString>>& textos);
// The weight as the manual sheet prefills it: one decimal, a decimal comma.
QString pesoEdicaoManualTexto(double peso);

// Unit prices from the counterparty's table for every item, or the names of the materials left
// without a price above zero (then nothing is priced). The price lookup answers the material's
// price in the named table, none, or why it could not be asked: then nothing is priced either,
// since the catalogue's price would stand in for the client's.
using BalanceiroTableNameResolver =
    std::function<QString(const SalesState& state, const std::optional<QString>& counterparty)>;
using BalanceiroTablePriceResolver = std::function<QCoro::Task<ReadResult<std::optional<double>>>(
    SalesState state, MaterialItem material, QString tableName)>;
// The purchase: the supplier's table in the trading state (the catalogue price when not priced).
BalanceiroTablePriceResolver balanceiroPrecoTabelaCompra();
// The sale: the server's sale price of the client's table (the trading state's tables hold
// purchase prices); none when the server gives none, its failure when it could not be asked.
BalanceiroTablePriceResolver balanceiroPrecoTabelaVenda(SalesLocalDataSource& dataSource);
struct BalanceiroPrecosTabela {
    QList<BalanceiroItemImportavel> itens;  // priced, when nothing is missing
    QStringList semPreco;                   // material names without a price above zero
    std::optional<QString> falha;           // a lookup that could not be made (nothing priced)
};
QCoro::Task<BalanceiroPrecosTabela> aplicarPrecosTabelaBalanceiro(QList<BalanceiroItemImportavel> itens,
                                                                  SalesState state, BalanceiroPedidoTipo tipo,
                                                                  BalanceiroTableNameResolver tableName,
                                                                  BalanceiroTablePriceResolver tablePrice);
// "Alguns materiais não têm preço na tabela (A, B). Use \"Eu quero alterar os preços\" ...";
// past five, "12 materiais não têm preço na tabela (A, B, C, D, E e outros). ...".
QString mensagemSemPrecoTabelaBalanceiro(const QStringList& nomes);

// Whether an operation's client name means nobody was named: empty, or one of the spellings of
// the unidentified client.
bool isClienteBalanceiroNaoIdentificado(const QString& nome);
// The listed name equal to the name (trimmed, letter case aside), else the first one containing
// it or contained in it; none for a blank name.
std::optional<QString> matchNomeNaLista(const QString& nome, const QStringList& nomes);
// The operation's counterparty among the names: by its client id in the first 500 client
// summaries, else by its typed name; none for an unidentified client. Summaries that could not
// be read are a failure ("Não foi possível carregar os clientes. Tente novamente."): the typed
// name may name another client than the id.
QCoro::Task<ReadResult<std::optional<QString>>> resolverContraparteBalanceiro(
    SalesLocalDataSource& dataSource, QStringList nomes, JsonObject operacao);

// The register's names; a failure carries the sentence the tab shows ("Não foi possível
// carregar os clientes. Tente novamente.").
using BalanceiroNomesFetch = std::function<QCoro::Task<ReadResult<QStringList>>()>;
using BalanceiroSelecao = std::function<void(std::optional<QString>)>;
// Fetches the names, resolves the counterparty and selects it (trimmed) when one results. An
// operation without a named client needs no names. When the names could not be read nothing is
// selected and the failure comes back: the counterparty is never guessed from an unread list.
QCoro::Task<ReadResult<bool>> aplicarContraparteBalanceiroOperacao(SalesLocalDataSource& dataSource,
                                                                   BalanceiroNomesFetch fetchNomes,
                                                                   JsonObject operacao,
                                                                   BalanceiroSelecao selecionar);

// At a tab's start: the code stored under the key comes back with its counterparty, or, when its
// operation is gone or cannot be read, the key is removed and the tab gets no code. When only the
// names could not be read the tab gets no code this time and the key stays for the next start.
// No line is imported again.
QCoro::Task<void> restaurarCodigoBalanceiroPersistido(SalesLocalDataSource& dataSource,
                                                      BalanceiroNomesFetch fetchNomes,
                                                      std::function<void(std::optional<QString>)> setCodigo,
                                                      QString chave, BalanceiroSelecao selecionar);

// The price question's answer.
enum class BalanceiroEscolhaPreco { cancelar, manual, tabela };

// What the import asks the screen: each step may be left (none / cancelar ends the import).
struct BalanceiroImportUi {
    std::function<QCoro::Task<std::optional<QList<BalanceiroItemImportavel>>>(QList<BalanceiroItemImportavel>,
                                                                              BalanceiroPedidoTipo)>
        ordenar;
    std::function<QCoro::Task<BalanceiroEscolhaPreco>(BalanceiroPedidoTipo)> perguntarUsarTabelaPrecos;
    // One value per item, in the items' order.
    std::function<QCoro::Task<std::optional<QList<BalanceiroItemEdicaoManual>>>(
        QList<BalanceiroItemImportavel>)>
        edicaoManual;
    std::function<void(const QString&)> showMessage;
    // Sale only: the below-cost question; purchase only: the price check (shows its own dialog).
    std::function<QCoro::Task<bool>(MaterialItem material, double unitPrice)> confirmSaleBelowCost;
    std::function<bool(const MaterialItem& material, double purchaseUnitPrice)> validatePurchasePricing;
};

// Turns the operation's items into order lines of the kind, in the order the operator gives, at
// table or typed prices, each with the photos of its weighing queued for the order; the number
// of lines added. Lines added before a refused price check stay.
OwnedTask<int> executarFluxoImportacaoBalanceiroPedido(SalesController& controller,
                                                       SalesLocalDataSource& dataSource, JsonObject operacao,
                                                       BalanceiroTableNameResolver tableName,
                                                       BalanceiroTablePriceResolver tablePrice,
                                                       BalanceiroImportUi ui, BalanceiroPedidoTipo tipo);

// The tab's side of the link: what it reads and changes.
struct BalanceiroVinculoTab {
    BalanceiroPedidoTipo tipo = BalanceiroPedidoTipo::compra;
    // The linked code becomes this (none forgets it); the tab stores it under its key.
    std::function<void(std::optional<QString>)> setCodigo;
    std::function<bool()> shown;
    std::function<void()> focusMaterial;
    BalanceiroNomesFetch fetchNomes;
    BalanceiroSelecao selecionar;
};

// The link dialog's answer handled: "__REMOVER__" forgets the code, a blank one does nothing,
// a code is fetched for import, its counterparty selected and its items imported; the code is
// linked when at least one line was added.
OwnedTask<void> vincularCodigoBalanceiro(std::optional<QString> resposta, SalesController& controller,
                                         SalesLocalDataSource& dataSource,
                                         BalanceiroTableNameResolver tableName,
                                         BalanceiroTablePriceResolver tablePrice, BalanceiroImportUi ui,
                                         BalanceiroVinculoTab tab);

inline const QString kBalanceiroRemoverVinculo = QStringLiteral("__REMOVER__");

}  // namespace vk
