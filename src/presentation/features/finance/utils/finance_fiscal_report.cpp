/*
 * Builds the fiscal report of purchases: one group per payee, each with a single line that merges
 * the payee's orders and sums their materials. fetchAllOrders collects the orders page by page,
 * and montarGruposRelatorioFiscal turns them into groups. For the latter, items are read in one
 * batch, then linhaPedido completes each order with its full header and its payee record, and
 * agruparLinhas merges the lines by key. Orders travel as loose maps in which one value can have
 * several spellings, so reads go through helpers that try the keys in order. A failed read stops
 * the whole report instead of leaving a gap in it.
 */
#include "presentation/features/finance/utils/finance_fiscal_report.h"

#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"
#include "core/time/api_date_time.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/named_few.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vk {

namespace finance_fiscal_report_detail {

using A = FinanceFiscalReportAssembly;

// A key with a JSON null counts as absent, the same as a missing key. A blank text still counts as
// present.
bool present(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

// The first key that is present decides, even when its text is blank; later spellings are then not
// tried. The order of the keys is therefore part of the meaning.
QString texto(const QVariantMap& map, std::initializer_list<const char*> keys) {
    return A::textoCampo(A::valor(map, keys));
}

// The payee's name an order carries (its payee record's, once completed). Only "nome_pix":
// the order's "nome_completo" and "nome" name the operator who made it.
QString nomeDoRecebedor(const QVariantMap& pedido) {
    return texto(pedido, {"nome_pix"});
}

// The main entry of a list of accounts or PIX keys.
std::optional<QVariantMap> principal(const QVariantMap& registro, const char* key) {
    const QVariant value = registro.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QVariantList) return std::nullopt;
    std::optional<QVariantMap> first;
    for (const QVariant& entry : value.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap map = entry.toMap();
        const QVariant flag = map.value(QStringLiteral("principal"));
        // Only a real boolean true marks the main entry, so a 1 or a "true" is ignored. With
        // several marked entries the first one wins.
        if (flag.typeId() == QMetaType::Bool && flag.toBool()) return map;
        if (!first) first = map;
    }
    // Without a marked entry the first map of the list stands in; an empty list gives none.
    return first;
}

QList<QVariantMap> mapsOf(const QList<JsonObject>& objects) {
    QList<QVariantMap> out;
    out.reserve(objects.size());
    for (const JsonObject& o : objects) out.append(o.toVariantMap());
    return out;
}

// Distinct non-empty texts in order of first appearance.
QStringList distintos(const QStringList& texts) {
    // The set answers whether a text was seen, the list keeps the order: "b", "a", "", "b" gives
    // "b", "a".
    QStringList out;
    QSet<QString> seen;
    for (const QString& t : texts)
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            out.append(t);
        }
    return out;
}

// Code-unit order, as the report sorts names and numbers.
bool antes(const QString& a, const QString& b) {
    // Numbers are compared as text, so "10" comes before "9", and capitals come before small
    // letters.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace finance_fiscal_report_detail

QString FinanceFiscalPedidoLinha::rotuloPedidos() const {
    if (pedidos.isEmpty()) return QStringLiteral("-");
    QStringList parts;
    // Orders 12 and 15 read "#12, #15".
    for (const QString& p : pedidos) parts << QLatin1Char('#') + p;
    return parts.join(QStringLiteral(", "));
}

QString FinanceFiscalPedidoLinha::rotuloHoras() const {
    // Two orders made in the same minute have the same text and show it once.
    const QStringList shown = finance_fiscal_report_detail::distintos(horas);
    if (shown.isEmpty()) return QStringLiteral("-");
    return shown.join(QStringLiteral(" · "));
}

// Adds the totals of the lines, which come from the orders themselves and not from their items.
double FinanceFiscalFornecedorGrupo::total() const {
    double sum = 0.0;
    for (const FinanceFiscalPedidoLinha& l : linhas) sum += l.total;
    return sum;
}

int FinanceFiscalFornecedorGrupo::quantidadePedidos() const {
    int count = 0;
    // Counts order numbers and not lines: one merged line holding three orders adds 3.
    for (const FinanceFiscalPedidoLinha& l : linhas) count += int(l.pedidos.size());
    return count;
}

// Returns the first value that is neither missing nor null. An invalid variant means that no key
// had one, which callers test with isValid.
QVariant FinanceFiscalReportAssembly::valor(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = map.constFind(QLatin1String(key));
        if (it != map.constEnd() && finance_fiscal_report_detail::present(*it)) return *it;
    }
    return {};
}

// Gives the fallback for an absent value and also for one that is blank after trimming, so callers
// need only test for empty text.
QString FinanceFiscalReportAssembly::textoCampo(const QVariant& value, const QString& fallback) {
    if (!finance_fiscal_report_detail::present(value)) return fallback;
    QString text;
    // Doubles take the shared number formatter instead of QVariant's own conversion, so an order
    // number or document sent as a JSON number reads well as text.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        text = fmt::compactNumber(value.toDouble(), 6);
    else
        text = value.toString();
    text = text.trimmed();
    return text.isEmpty() ? fallback : text;
}

double FinanceFiscalReportAssembly::numero(const QVariant& value) {
    if (!finance_fiscal_report_detail::present(value)) return 0.0;
    // A value that cannot be read as a number counts as 0, so one bad field does not stop the
    // report.
    return json::readNumberVariant(value).value_or(0.0);
}

// This text identifies an order throughout: it filters repeated orders, asks for the items and
// finds them again. It is empty when the order carries no number.
QString FinanceFiscalReportAssembly::numeroPedido(const QVariantMap& pedido) {
    return finance_fiscal_report_detail::texto(pedido, {"orderNumber", "numero_pedido"});
}

QString FinanceFiscalReportAssembly::nomeFornecedorPedido(const QVariantMap& pedido) {
    // The order's full header writes "supplier" even when it is unknown (blank), which would hide
    // the client name the list gave: the first spelling with text is taken.
    for (const char* key : {"supplier", "fornecedor", "clientName"}) {
        const QString name = textoCampo(pedido.value(QLatin1String(key)));
        if (!name.isEmpty()) return name;
    }
    // The result is never empty, so a line built by linhaDoPedido always has a supplier to group
    // by.
    return QStringLiteral("Fornecedor não informado");
}

// Returns 0 for "no payment id", which callers test before asking for a payee or grouping by id.
int FinanceFiscalReportAssembly::pagamentoIdPedido(const QVariantMap& pedido) {
    const QVariant v = valor(pedido, {"pagamento_id", "pagamentoId"});
    if (!v.isValid()) return 0;
    qint64 id = 0;
    if (variant_kind::isInteger(v)) {
        id = v.toLongLong();
    } else if (variant_kind::isNumber(v)) {
        const double d = v.toDouble();
        // The bound keeps the conversion to qint64 defined, as NaN, infinity or a huge double has
        // no integer value. A 12.7 becomes 12.
        if (std::isfinite(d) && std::abs(d) < 9.0e15) id = qint64(std::trunc(d));
    } else {
        bool ok = false;
        // The whole text must be an integer: " 12 " gives 12, while "12.0" or "12a" gives 0.
        id = v.toString().trimmed().toLongLong(&ok, 10);
        if (!ok) id = 0;
    }
    // Checked before narrowing, since an id above the int range would otherwise turn into a
    // different one.
    if (id <= 0 || id > std::numeric_limits<int>::max()) return 0;
    return int(id);
}

QString FinanceFiscalReportAssembly::horaPedido(const QVariantMap& pedido) {
    std::optional<QDateTime> when;
    const QVariant stamp = pedido.value(QStringLiteral("timestamp"));
    // A value that is already a date is taken as it is; anything else goes through text and the
    // API date parser.
    if (stamp.typeId() == QMetaType::QDateTime && stamp.toDateTime().isValid()) {
        when = stamp.toDateTime();
    } else {
        const QString text = textoCampo(valor(pedido, {"timestamp", "data_hora"}));
        if (!text.isEmpty()) when = parseApiDateTime(text);
    }
    if (!when || !when->isValid()) return QStringLiteral("-");
    // Shown in the machine's local time, to the minute. An order without a readable time gives
    // "-".
    return when->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QVariantMap FinanceFiscalReportAssembly::mesclarPedidoComFetchOrder(
    const QVariantMap& pedido, const std::optional<JsonObject>& resposta) {
    // Without a usable answer the list row goes on unchanged.
    if (!resposta || !resposta->isObject()) return pedido;
    QVariantMap merged = pedido;
    const QVariantMap answer = resposta->toVariantMap();
    const QVariant header = answer.value(QStringLiteral("header"));
    // Fields may come inside "header" or directly at the top of the answer; without a header map
    // the whole answer is laid over the row.
    const QVariantMap over = header.typeId() == QMetaType::QVariantMap ? header.toMap() : answer;
    // The full header writes null for what the server did not send (a payee id the order itself
    // leaves to its payment): that says nothing and keeps what the list row gave, or the orders of
    // one payee would fall into groups of their own.
    for (auto it = over.constBegin(); it != over.constEnd(); ++it)
        if (finance_fiscal_report_detail::present(it.value()) || !merged.contains(it.key()))
            merged.insert(it.key(), it.value());
    return merged;
}

std::optional<QVariantMap> FinanceFiscalReportAssembly::contaPrincipalUsuario(const QVariantMap& registro) {
    return finance_fiscal_report_detail::principal(registro, "contas");
}

std::optional<QVariantMap> FinanceFiscalReportAssembly::pixPrincipalUsuario(const QVariantMap& registro) {
    return finance_fiscal_report_detail::principal(registro, "pix");
}

// Fills only what the order leaves blank, on a copy; what the order already says wins over the
// payee's record.
QVariantMap FinanceFiscalReportAssembly::completarComRegistro(const QVariantMap& pedido,
                                                              const QVariantMap& registro) {
    namespace d = finance_fiscal_report_detail;
    if (registro.isEmpty()) return pedido;
    const bool hasName = !d::nomeDoRecebedor(pedido).isEmpty();
    const bool hasForm = !d::texto(pedido, {"tipo_pagamento", "paymentType", "formaPagamento"}).isEmpty();
    QVariantMap copy = pedido;
    if (!hasName) {
        // Here "nome_completo" is the payee's own name, because the map is the payee's record and
        // not an order.
        const QString name = d::texto(registro, {"nome_completo", "nome"});
        if (!name.isEmpty()) {
            // "nome_pix" is the key nomeDoRecebedor reads, so without this insert the line would
            // fall back to the supplier.
            copy.insert(QStringLiteral("nome_pix"), name);
            copy.insert(QStringLiteral("nome_completo"), name);
        }
    }
    if (d::texto(copy, {"cpf_cnpj", "cpfCnpj"}).isEmpty()) {
        const QString doc = d::texto(registro, {"cpf_cnpj", "cpfCnpj"});
        if (!doc.isEmpty()) copy.insert(QStringLiteral("cpf_cnpj"), doc);
    }
    // Any one of the three spellings counts as a contact, so a phone the order has is not replaced
    // by the record's.
    if (d::texto(copy, {"contato_pix", "telefone", "telefoneContato"}).isEmpty()) {
        const QString phone = d::texto(registro, {"telefone", "telefoneContato"});
        if (!phone.isEmpty()) {
            copy.insert(QStringLiteral("contato_pix"), phone);
            copy.insert(QStringLiteral("telefone"), phone);
        }
    }
    const std::optional<QVariantMap> mainPix = pixPrincipalUsuario(registro);
    if (d::texto(copy, {"chave_pix", "pixKey", "pix"}).isEmpty() && mainPix) {
        const QString key = d::texto(*mainPix, {"chave_pix", "pixKey"});
        if (!key.isEmpty()) copy.insert(QStringLiteral("chave_pix"), key);
    }
    if (!hasForm) {
        QString form = d::texto(registro, {"tipo_pagamento", "paymentType", "formaPagamento"});
        // The record names no form of payment, so it is inferred: a main PIX key gives "PIX", else
        // an agency or account number gives "Conta bancária". With neither, the field stays blank
        // and linhaDoPedido writes "Não informada".
        if (form.isEmpty()) {
            const std::optional<QVariantMap> account = contaPrincipalUsuario(registro);
            if (mainPix && !textoCampo(mainPix->value(QStringLiteral("chave_pix"))).isEmpty())
                form = QStringLiteral("PIX");
            else if (account && (!textoCampo(account->value(QStringLiteral("agencia"))).isEmpty() ||
                                 !textoCampo(account->value(QStringLiteral("conta"))).isEmpty()))
                form = QStringLiteral("Conta bancária");
        }
        if (!form.isEmpty()) copy.insert(QStringLiteral("tipo_pagamento"), form);
    }
    return copy;
}

QCoro::Task<QVariantMap> FinanceFiscalReportAssembly::enriquecerDadosPagamentoRelatorioFiscal(
    SalesLocalDataSource& dataSource, QVariantMap pedido, QHash<int, QVariantMap>& cachePagamentos) {
    namespace d = finance_fiscal_report_detail;
    const bool hasName = !d::nomeDoRecebedor(pedido).isEmpty();
    const bool hasForm = !d::texto(pedido, {"tipo_pagamento", "paymentType", "formaPagamento"}).isEmpty();
    // Only a missing name or form leads to a request; a blank document or contact alone does not.
    if (hasName && hasForm) co_return pedido;
    const int id = pagamentoIdPedido(pedido);
    // Without a payment id there is no record to ask for, so the order keeps its blanks.
    if (id == 0) co_return pedido;
    QVariantMap registro;
    // Many orders can share one payee, and a record already read serves them without another
    // request. The cache belongs to the caller and must outlive this task.
    if (const auto cached = cachePagamentos.constFind(id); cached != cachePagamentos.constEnd()) {
        registro = *cached;
    } else {
        // A report with the payee left blank would pass for one without payee data.
        const ReadResult<std::optional<JsonObject>> read = co_await dataSource.getUsuarioPagamentoResult(id);
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        const std::optional<JsonObject>& answer = read.value();
        // An answer without a record is no failure: registro stays empty, nothing is cached and
        // the order comes back as it was.
        if (answer && answer->isObject()) {
            registro = answer->toVariantMap();
            cachePagamentos.insert(id, registro);
        }
    }
    co_return completarComRegistro(pedido, registro);
}

QList<FinanceFiscalItemLinha> FinanceFiscalReportAssembly::itensRelatorioFiscal(
    const QList<QVariantMap>& itens) {
    namespace d = finance_fiscal_report_detail;
    QList<FinanceFiscalItemLinha> out;
    out.reserve(itens.size());
    for (const QVariantMap& item : itens) {
        FinanceFiscalItemLinha line;
        line.material = d::texto(item, {"material", "nome_material", "descricao"});
        // The name is also the key for summing, so unnamed items of one payee are added together
        // under "Material" when orders are merged.
        if (line.material.isEmpty()) line.material = QStringLiteral("Material");
        line.quantidade = numero(valor(item, {"quantity", "quantidade"}));
        // Purchase items travel with "unitPrice" (as the order sends and reads them); the other
        // spellings stay for servers that answer with them.
        line.valorUnitario = numero(valor(item, {"unitPrice", "valor", "price", "preco"}));
        // Kept as a variant so that a missing total can be told from one that was sent.
        const QVariant total = valor(item, {"total", "total_linha"});
        line.total = total.isValid() ? numero(total) : 0.0;
        // A total that is missing, zero, negative or not a number is worked out instead: 3 units
        // at 2.50 give 7.50. A positive total is kept even if it differs from that product.
        if (!total.isValid() || !(line.total > 0)) line.total = line.quantidade * line.valorUnitario;
        out.append(line);
    }
    return out;
}

QString FinanceFiscalReportAssembly::chaveMaterialRelatorioFiscal(const QString& material) {
    // " Cobre " and "cobre" are the same material.
    return material.trimmed().toLower();
}

QList<FinanceFiscalItemLinha> FinanceFiscalReportAssembly::somarItensRelatorioFiscal(
    const QList<FinanceFiscalItemLinha>& itens) {
    QList<FinanceFiscalItemLinha> kept;
    // Holds positions and not pointers, because appending can move the elements of kept.
    QHash<QString, qsizetype> where;
    for (const FinanceFiscalItemLinha& item : itens) {
        const QString key = chaveMaterialRelatorioFiscal(item.material);
        const auto found = where.constFind(key);
        if (found == where.constEnd()) {
            where.insert(key, kept.size());
            // The first item of a material sets the spelling that is shown.
            kept.append(item);
            continue;
        }
        FinanceFiscalItemLinha& k = kept[*found];
        const double quantidade = k.quantidade + item.quantidade;
        const double total = k.total + item.total;
        // The unit price becomes the average weighted by quantity: 2 at 10.00 (20) and 3 at 20.00
        // (60) give 5 units, total 80, at 16.00. With no positive quantity the earlier price
        // stays, which avoids dividing by zero.
        k.valorUnitario = quantidade > 0 ? total / quantidade : k.valorUnitario;
        k.quantidade = quantidade;
        k.total = total;
    }
    // Sorted only after the loop, since the positions in where would no longer fit a reordered
    // list.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FinanceFiscalItemLinha& a, const FinanceFiscalItemLinha& b) {
                         return finance_fiscal_report_detail::antes(a.material, b.material);
                     });
    return kept;
}

QString FinanceFiscalReportAssembly::chaveAgrupamentoPagamentoRelatorioFiscal(
    const FinanceFiscalPedidoLinha& linha) {
    // The prefixes keep the kinds of key apart: payment id 12 gives "pid:12" and order 12 gives
    // "ped:12", which never meet. The id comes first because two payees may share a name.
    if (linha.pagamentoId > 0) return QStringLiteral("pid:") + QString::number(linha.pagamentoId);
    // For lines from linhaDoPedido this is the supplier's name when no payee is known, so such
    // orders already group by supplier here.
    const QString name = linha.nomePix.trimmed().toLower();
    if (!name.isEmpty()) return QStringLiteral("nome:") + name;
    // No payee named: the supplier was paid, and all its orders are one row on paper.
    const QString supplier = linha.fornecedor.trimmed().toLower();
    if (!supplier.isEmpty()) return QStringLiteral("nome:") + supplier;
    if (!linha.pedidos.isEmpty()) return QStringLiteral("ped:") + linha.pedidos.first();
    return QStringLiteral("ped:desconhecido");
}

FinanceFiscalPedidoLinha FinanceFiscalReportAssembly::mesclarLinhasPedidoRelatorioFiscal(
    const QList<FinanceFiscalPedidoLinha>& linhas) {
    namespace d = finance_fiscal_report_detail;
    // An empty list has no line to return and is a caller's mistake; agruparLinhas creates a key
    // only together with its first line.
    if (linhas.isEmpty()) throw std::logic_error("Lista vazia para mesclar pedidos do relatorio fiscal");
    // A single order is returned as it is: its items keep their order, and a material listed twice
    // stays on two rows.
    if (linhas.size() == 1) return linhas.first();
    const FinanceFiscalPedidoLinha& first = linhas.first();
    FinanceFiscalPedidoLinha merged;
    // Lines that share a key are the same payee, so id, names and form of payment come from the
    // first one.
    merged.pagamentoId = first.pagamentoId;
    merged.fornecedor = first.fornecedor;
    merged.nomePix = first.nomePix;
    merged.formaPagamento = first.formaPagamento;
    QStringList pedidos;
    QStringList horas;
    QList<FinanceFiscalItemLinha> itens;
    for (const FinanceFiscalPedidoLinha& l : linhas) {
        pedidos += l.pedidos;
        horas += l.horas;
        itens += l.itens;
        // Adds the orders' own totals, so the sum may differ from that of the items below.
        merged.total += l.total;
        // Document, contact and PIX key each take the first text found, perhaps from different
        // orders, so a blank in the first order does not hide a later value.
        if (merged.cpfCnpj.isEmpty()) merged.cpfCnpj = l.cpfCnpj;
        if (merged.contato.isEmpty()) merged.contato = l.contato;
        if (merged.chavePix.isEmpty()) merged.chavePix = l.chavePix;
    }
    // Repeats are dropped before sorting, so an order that came twice is named once.
    merged.pedidos = d::distintos(pedidos);
    std::sort(merged.pedidos.begin(), merged.pedidos.end(), d::antes);
    merged.horas = d::distintos(horas);
    std::sort(merged.horas.begin(), merged.horas.end(), d::antes);
    merged.itens = somarItensRelatorioFiscal(itens);
    return merged;
}

FinanceFiscalPedidoLinha FinanceFiscalReportAssembly::linhaDoPedido(const QString& numeroPedido,
                                                                    const QVariantMap& pedido,
                                                                    const QList<QVariantMap>& itens) {
    namespace d = finance_fiscal_report_detail;
    FinanceFiscalPedidoLinha line;
    line.pagamentoId = pagamentoIdPedido(pedido);
    line.pedidos = {numeroPedido};
    line.horas = {horaPedido(pedido)};
    line.fornecedor = nomeFornecedorPedido(pedido);
    // The amount comes from the order's "total" alone and is 0 when that is missing or unreadable;
    // the items are not summed in its place.
    line.total = numero(pedido.value(QStringLiteral("total")));
    // Who was paid: the payee's name, else the supplier (a cash purchase names no payee). The
    // order's "nome_completo" and "nome" are the operator who made it, never the one paid.
    const QString payee = d::nomeDoRecebedor(pedido);
    line.nomePix = payee.isEmpty() ? line.fornecedor : payee;
    line.cpfCnpj = d::texto(pedido, {"cpf_cnpj", "cpfCnpj"});
    line.contato = d::texto(pedido, {"contato_pix", "telefone", "telefoneContato"});
    line.formaPagamento = textoCampo(valor(pedido, {"tipo_pagamento", "paymentType", "formaPagamento"}),
                                     QStringLiteral("Não informada"));
    line.chavePix = d::texto(pedido, {"chave_pix", "pixKey", "pix"});
    line.itens = itensRelatorioFiscal(itens);
    return line;
}

QList<FinanceFiscalFornecedorGrupo> FinanceFiscalReportAssembly::agruparLinhas(
    const QList<FinanceFiscalPedidoLinha>& linhas) {
    // A QHash has no fixed order, so the keys are also listed by first appearance. This makes the
    // result the same from run to run, also for groups with equal names.
    QStringList keys;
    QHash<QString, QList<FinanceFiscalPedidoLinha>> byKey;
    for (const FinanceFiscalPedidoLinha& l : linhas) {
        const QString key = chaveAgrupamentoPagamentoRelatorioFiscal(l);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            keys.append(key);
            // The insertion returns a valid iterator, as the one from find pointed at the end.
            it = byKey.insert(key, {});
        }
        it->append(l);
    }
    QList<FinanceFiscalFornecedorGrupo> grupos;
    grupos.reserve(keys.size());
    for (const QString& key : keys) {
        const FinanceFiscalPedidoLinha merged = mesclarLinhasPedidoRelatorioFiscal(byKey.value(key));
        FinanceFiscalFornecedorGrupo grupo;
        grupo.nome = merged.nomePix.isEmpty() ? merged.fornecedor : merged.nomePix;
        grupo.cpfCnpj = merged.cpfCnpj;
        // A group holds exactly one line, the merged one, so its total and order count come from
        // that line.
        grupo.linhas = {merged};
        grupos.append(std::move(grupo));
    }
    // Equal names can belong to different payment ids; those groups stay separate and keep the
    // order in which they were met.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const FinanceFiscalFornecedorGrupo& a, const FinanceFiscalFornecedorGrupo& b) {
                         return finance_fiscal_report_detail::antes(a.nome, b.nome);
                     });
    return grupos;
}

// Asks for page after page until a page is empty, short or brings nothing new, the cursor stops
// moving, or the limit is reached. Orders already collected are skipped.
QCoro::Task<QList<QVariantMap>> FinanceFiscalReportAssembly::fetchAllOrders(SalesLocalDataSource& dataSource,
                                                                            QDateTime end, QDateTime start) {
    QList<QVariantMap> result;
    QSet<QString> collected;
    OrdersPageQuery query;
    query.status = QStringLiteral("purchase");
    for (;;) {
        OrdersPageQuery asked = query;
        const ReadResult<OrdersPage> read =
            co_await dataSource.fetchRecentOrdersPageResult(start, end, kPageSize, asked);
        // A page the server could not give is not the end of the day's purchases: the report
        // stops and says so (ApiError), never passing the pages read for all of them.
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        const OrdersPage& page = read.value();
        if (page.orders.isEmpty()) break;
        bool anyNew = false;
        for (const QVariantMap& order : page.orders) {
            const QString number = numeroPedido(order);
            // An order without a number cannot be recognised again, so it is kept each time but
            // does not count as progress.
            if (!number.isEmpty()) {
                // A number met before is the same order again (a server that repeats its page).
                if (collected.contains(number)) continue;
                collected.insert(number);
                anyNew = true;
            }
            result.append(order);
        }
        const QVariant more = page.meta.value(QStringLiteral("has_more"));
        // Only a real boolean true counts; without it, a full page is the sign that more may
        // follow.
        const bool hasMore = more.typeId() == QMetaType::Bool && more.toBool();
        if (!hasMore && page.orders.size() < kPageSize) break;
        // A page made up only of known or unnumbered orders would otherwise keep the loop going
        // for as long as the server repeats it.
        if (!anyNew) break;
        const QVariant lastId = page.meta.value(QStringLiteral("last_id"));
        const QVariant lastTs = page.meta.value(QStringLiteral("last_ts"));
        const bool idPresent = lastId.isValid() && !lastId.isNull();
        const bool tsPresent = lastTs.isValid() && !lastTs.isNull();
        // A server that gives no cursor is paged by offset, moved on by the number of orders
        // received and not by the number asked for.
        if (!idPresent && !tsPresent) {
            query.offset += int(page.orders.size());
        } else {
            std::optional<QString> id;
            if (idPresent) id = lastId.toString();
            std::optional<QDateTime> ts;
            if (tsPresent) {
                // A timestamp that cannot be parsed leaves ts empty, and the id alone then serves
                // as cursor.
                if (const auto parsed = parseIsoDateTime(lastTs.toString().trimmed())) ts = *parsed;
            }
            // The same cursor again would bring the same page again.
            if (id == query.lastId && ts == query.lastTs) break;
            query.lastId = id;
            query.lastTs = ts;
        }
        // Checked after a whole page, so the list can end somewhat above kMaxOrders.
        if (result.size() >= kMaxOrders) break;
    }
    co_return result;
}

// Failures leave in two ways: an unread order is returned, an unread payee is thrown, and the
// caller handles both. The item map and the cache are references and must live until the task
// ends.
QCoro::Task<ReadResult<std::optional<FinanceFiscalPedidoLinha>>> FinanceFiscalReportAssembly::linhaPedido(
    SalesLocalDataSource& dataSource, QVariantMap pedido, const QMap<QString, QList<JsonObject>>& itens,
    QHash<int, QVariantMap>& cachePagamentos) {
    const QString number = numeroPedido(pedido);
    // An empty optional means "no line" and not a failure: without a number, neither the order nor
    // its items can be looked up.
    if (number.isEmpty()) co_return std::optional<FinanceFiscalPedidoLinha>();
    // The report shows the payout the order holds: an order that could not be read stops it,
    // as its items do, instead of passing with the list row's data alone.
    const ReadResult<std::optional<JsonObject>> answer = co_await dataSource.fetchOrder(number);
    if (!answer) co_return answer.failure();
    QVariantMap full = mesclarPedidoComFetchOrder(pedido, answer.value());
    // Runs after the merge, because the header may supply the payment id, name or form that
    // decides whether the payee's record is needed.
    full = co_await enriquecerDadosPagamentoRelatorioFiscal(dataSource, full, cachePagamentos);
    // An order missing from the map gets an empty list; orders whose items were not read have
    // already stopped the report.
    const QList<QVariantMap> lines = finance_fiscal_report_detail::mapsOf(itens.value(number));
    co_return std::optional<FinanceFiscalPedidoLinha>(linhaDoPedido(number, full, lines));
}

QString FinanceFiscalReportAssembly::pedidosNaoLidosMensagem(const QStringList& numeros) {
    if (numeros.size() == 1)
        return QStringLiteral("Não foi possível carregar os itens do pedido %1. Tente novamente.")
            .arg(numeros.first());
    // A report over a month's orders would fill the window: the count and the first five.
    if (!named_few::namesEvery(numeros))
        return QStringLiteral("Não foi possível carregar os itens de %1 pedidos (%2). Tente novamente.")
            .arg(numeros.size())
            .arg(named_few::joined(numeros));
    return QStringLiteral("Não foi possível carregar os itens dos pedidos %1. Tente novamente.")
        .arg(numeros.join(QStringLiteral(", ")));
}

QCoro::Task<QList<FinanceFiscalFornecedorGrupo>> FinanceFiscalReportAssembly::montarGruposRelatorioFiscal(
    SalesLocalDataSource& dataSource, QList<QVariantMap> compras) {
    // Nothing bought means no request at all.
    if (compras.isEmpty()) co_return QList<FinanceFiscalFornecedorGrupo>{};
    QStringList numbers;
    for (const QVariantMap& c : compras) {
        const QString n = numeroPedido(c);
        if (!n.isEmpty()) numbers.append(n);
    }
    // Stays empty when no purchase has a number, so the check below passes and the loop yields no
    // lines.
    SalesOrderReadOps::OrderItemsRead read;
    if (!numbers.isEmpty()) read = co_await dataSource.fetchOrderItemsBatchRead(numbers);
    // An order whose items could not be read would print as an order without items: the report
    // stops and names them instead.
    if (!read.unread.isEmpty()) throw ApiError(pedidosNaoLidosMensagem(read.unread));
    const QMap<QString, QList<JsonObject>>& itens = read.items;
    // Lives across all slices, so a payee read in the first slice is not asked for again in the
    // second.
    QHash<int, QVariantMap> cachePagamentos;
    QList<FinanceFiscalPedidoLinha> linhas;
    // Slices limit how many orders are read at the same time, as one ends before the next starts.
    // If kSliceSize were 10, 23 purchases would go as 10, 10 and 3.
    for (qsizetype from = 0; from < compras.size(); from += kSliceSize) {
        const qsizetype to = std::min<qsizetype>(from + kSliceSize, compras.size());
        // Started together (a task runs until its first wait), collected in the maps' order.
        std::vector<QCoro::Task<ReadResult<std::optional<FinanceFiscalPedidoLinha>>>> tasks;
        tasks.reserve(std::size_t(to - from));
        for (qsizetype i = from; i < to; ++i)
            tasks.push_back(linhaPedido(dataSource, compras[i], itens, cachePagamentos));
        // Every task of the slice ends before a failure stops the report, a thrown one as well
        // (a payee that could not be read): they read the maps of this frame. The first failure
        // in the slice's order is the one reported.
        std::exception_ptr failure;
        for (auto& task : tasks) {
            try {
                ReadResult<std::optional<FinanceFiscalPedidoLinha>> line = co_await std::move(task);
                if (!line) {
                    if (!failure)
                        failure = std::make_exception_ptr(
                            ApiError(line.failure().message, line.failure().statusCode));
                    // Goes on with the next task, because the remaining ones must still be
                    // awaited.
                    continue;
                }
                // Purchases without a number come back empty and add no line.
                if (line.value()) linhas.append(std::move(*std::move(line).value()));
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        // Raised once the whole slice has ended, and no further slice is started.
        if (failure) std::rethrow_exception(failure);
    }
    // Grouping waits for all slices, since orders of one payee may lie in different ones.
    co_return agruparLinhas(linhas);
}

}  // namespace vk
