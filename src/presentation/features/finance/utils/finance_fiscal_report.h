#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The day's fiscal report put together from the server: today's purchase orders page by page,
// each completed with the order's header, its item lines and the payee's register entry, then
// grouped and merged per payee. Reads never fail the report: a failed read leaves what the
// order list said. No state is kept between runs.
class FinanceFiscalReportAssembly {
  public:
    FinanceFiscalReportAssembly() = delete;

    static constexpr int kPageSize = 100;
    static constexpr int kMaxOrders = 5000;
    static constexpr int kSliceSize = 6;

    // Every page of the window's purchase orders, in the order the pages give them. Paging ends
    // on a short page without "has_more", on a page without orders, at 5000 orders, and also on
    // a server that ignores the cursor: a repeated cursor, or a page with no order number not
    // collected yet. An order number already collected is not taken twice.
    static QCoro::Task<QList<QVariantMap>> fetchAllOrders(SalesLocalDataSource& dataSource, QDateTime end,
                                                          QDateTime start);
    // The payee groups of the purchases, sorted by name; empty without purchases (and then
    // without any request). Throws ApiError naming the orders whose items could not be read
    // (pedidosNaoLidosMensagem), or with the failure of an order that could not be read: a
    // report never prints them as orders without items or without their payout.
    static QCoro::Task<QList<FinanceFiscalFornecedorGrupo>> montarGruposRelatorioFiscal(
        SalesLocalDataSource& dataSource, QList<QVariantMap> compras);

    // One order's line, or none when the order has no number; the failure when the order could
    // not be read (never thrown: the lines of a slice are read together).
    static QCoro::Task<ReadResult<std::optional<FinanceFiscalPedidoLinha>>> linhaPedido(
        SalesLocalDataSource& dataSource, QVariantMap pedido, const QMap<QString, QList<JsonObject>>& itens,
        QHash<int, QVariantMap>& cachePagamentos);
    // The order completed from the payee's register entry (read once per id and run; a failed
    // read is not kept).
    static QCoro::Task<QVariantMap> enriquecerDadosPagamentoRelatorioFiscal(
        SalesLocalDataSource& dataSource, QVariantMap pedido, QHash<int, QVariantMap>& cachePagamentos);

    // "Não foi possível carregar os itens do(s) pedido(s) 1041, 1042. Tente novamente."
    static QString pedidosNaoLidosMensagem(const QStringList& numeros);

    // Readers of one order map.
    static QString numeroPedido(const QVariantMap& pedido);
    static QString nomeFornecedorPedido(const QVariantMap& pedido);
    static int pagamentoIdPedido(const QVariantMap& pedido);
    // The value's text trimmed ("" when missing); the fallback when that is empty.
    static QString textoCampo(const QVariant& value, const QString& fallback = {});
    // The first of the keys present and not null (a blank value counts as present).
    static QVariant valor(const QVariantMap& map, std::initializer_list<const char*> keys);
    // A number as it is; a text read with a point as the decimal separator ("1,5" is 0); 0 when
    // missing or unreadable.
    static double numero(const QVariant& value);
    // "dd/MM/yyyy HH:mm" of the order's time, "-" when it has none readable.
    static QString horaPedido(const QVariantMap& pedido);

    // The list map with the answer's "header" (or the whole answer) put over it.
    static QVariantMap mesclarPedidoComFetchOrder(const QVariantMap& pedido,
                                                  const std::optional<JsonObject>& resposta);
    // The "principal" entry of "contas" / "pix", else the first map entry.
    static std::optional<QVariantMap> contaPrincipalUsuario(const QVariantMap& registro);
    static std::optional<QVariantMap> pixPrincipalUsuario(const QVariantMap& registro);
    // The payee record completing the order (no record: the order as it is).
    static QVariantMap completarComRegistro(const QVariantMap& pedido, const QVariantMap& registro);

    static QList<FinanceFiscalItemLinha> itensRelatorioFiscal(const QList<QVariantMap>& itens);
    static QList<FinanceFiscalItemLinha> somarItensRelatorioFiscal(
        const QList<FinanceFiscalItemLinha>& itens);
    static QString chaveMaterialRelatorioFiscal(const QString& material);
    static QString chaveAgrupamentoPagamentoRelatorioFiscal(const FinanceFiscalPedidoLinha& linha);
    // Throws std::logic_error for an empty list.
    static FinanceFiscalPedidoLinha mesclarLinhasPedidoRelatorioFiscal(
        const QList<FinanceFiscalPedidoLinha>& linhas);
    // The line of a completed order.
    static FinanceFiscalPedidoLinha linhaDoPedido(const QString& numero, const QVariantMap& pedido,
                                                  const QList<QVariantMap>& itens);
    // Lines grouped by payee, merged, and sorted by name.
    static QList<FinanceFiscalFornecedorGrupo> agruparLinhas(const QList<FinanceFiscalPedidoLinha>& linhas);
};

}  // namespace vk
