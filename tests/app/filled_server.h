#pragma once

// A company server as busy as a yard's after some years: every read of the route pages answers
// lists of some thirty rows, people, companies and materials with names as long as real ones,
// amounts in the millions and several days, in the shapes the company's server answers them.
#include "support/fake_api_server.h"
#include "support/fake_ponto_server.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace vk::test {

namespace filled_server_detail {

inline constexpr int kRows = 30;

inline const QStringList& people() {
    static const QStringList names = {
        QStringLiteral("Maria Aparecida dos Santos Albuquerque Nascimento"),
        QStringLiteral("José Carlos de Oliveira Nascimento Filho"),
        QStringLiteral("Francisca das Chagas Conceição Ribeiro da Silva"),
        QStringLiteral("Antônio Marcos Pereira de Araújo Júnior"),
        QStringLiteral("Luzia Helena Gonçalves Cavalcanti de Albuquerque"),
        QStringLiteral("Sebastião Ferreira de Magalhães Neto"),
        QStringLiteral("Raimunda Nonata Carvalho Vasconcelos"),
        QStringLiteral("Benedito Aparecido Rodrigues Bittencourt"),
        QStringLiteral("Conceição de Maria Brandão Figueiredo"),
        QStringLiteral("João Batista Guimarães Montenegro Sobrinho"),
    };
    return names;
}

inline const QStringList& companies() {
    static const QStringList names = {
        QStringLiteral("Cooperativa de Reciclagem dos Catadores Unidos do Vale do Paraíba Ltda."),
        QStringLiteral("Metalúrgica São Cristóvão Indústria e Comércio de Sucatas Ltda."),
        QStringLiteral("Ferro Velho Irmãos Gonçalves & Filhos Comércio de Metais ME"),
        QStringLiteral("Associação dos Recicladores Autônomos da Zona Leste de São Paulo"),
        QStringLiteral("Construtora e Incorporadora Nossa Senhora Aparecida S.A."),
    };
    return names;
}

inline const QStringList& materials() {
    static const QStringList names = {
        QStringLiteral("Cobre misto de primeira (fio descascado brilhante)"),
        QStringLiteral("Alumínio perfil branco sem pintura e sem borracha"),
        QStringLiteral("Latinha de alumínio prensada em fardos"),
        QStringLiteral("Ferro pesado de demolição acima de 6 mm"),
        QStringLiteral("Bateria automotiva chumbo-ácido inteira"),
        QStringLiteral("Metal amarelo (latão) torneado limpo"),
        QStringLiteral("Aço inoxidável 304 em chapa e retalho"),
        QStringLiteral("Papelão ondulado tipo II enfardado"),
        QStringLiteral("Plástico PEAD colorido moído e lavado"),
        QStringLiteral("Motor elétrico de geladeira com carcaça"),
    };
    return names;
}

// The i-th row's name, made unique: every list holds thirty of them.
inline QString personName(int i) {
    return people().at(i % people().size()) +
           (i >= people().size() ? QStringLiteral(" %1").arg(i) : QString());
}
inline QString partnerName(int i) {
    // Every other one a company, as a yard's register holds both.
    return i % 2 ? companies().at((i / 2) % companies().size()) + QStringLiteral(" — filial %1").arg(i)
                 : personName(i);
}
inline QString materialName(int i) {
    return materials().at(i % materials().size()) +
           (i >= materials().size() ? QStringLiteral(" lote %1").arg(i) : QString());
}
// Amounts up to a few million, with cents.
inline double amount(int i) {
    return 1234567.89 - i * 38417.23;
}
// Several days of the month the fake clock stands in, the latest today.
inline QString dateTime(int i, const char* sep = " ") {
    return QStringLiteral("2026-01-%1%2%3:%4:00")
        .arg(15 - i % 10, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(sep))
        .arg(7 + i % 11, 2, 10, QLatin1Char('0'))
        .arg(i * 7 % 60, 2, 10, QLatin1Char('0'));
}
inline QString day(int i) {
    return dateTime(i).left(10);
}
inline QString cpf(int i) {
    return QStringLiteral("%1.456.789-%2").arg(100 + i).arg(i % 90 + 10);
}

inline QByteArray compact(const QJsonArray& list) {
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}
inline QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QJsonArray materialRows() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"id", 100 + i},
                                {"code", QStringLiteral("MAT%1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"name", materialName(i)},
                                {"price", 38.75 - i},
                                {"salePrice", 42.9 - i},
                                {"quantity", 123456.789 - i * 997},
                                {"unit", "kg"},
                                {"category", QStringLiteral("Metais não ferrosos e ligas especiais")},
                                {"status", "ativo"}});
    return list;
}

// The register's rows; the last one is the supplier the desk has picked when a row opens.
inline QJsonArray clientRows() {
    QJsonArray list;
    for (int i = 0; i <= kRows; ++i)
        list.append(
            QJsonObject{{"id", 700 + i},
                        {"nome", i < kRows ? partnerName(i) : companies().first()},
                        {"codigo", QStringLiteral("C%1").arg(700 + i)},
                        {"cpf_cnpj", cpf(i)},
                        {"telefone", QStringLiteral("(12) 99876-%1").arg(5400 + i)},
                        {"email", QStringLiteral("compras%1@reciclagemvaledoparaiba.com.br").arg(i)},
                        {"endereco", QStringLiteral("Rua Comendador Araújo, %1, Batel").arg(1200 + i)},
                        {"cidade", QStringLiteral("São José dos Campos")},
                        {"estado", "SP"},
                        {"cep", "12220-000"},
                        {"tipo", i % 3 ? "Cliente" : "Fornecedor"},
                        {"saldo_conta_corrente", i % 4 ? amount(i) / 10 : -amount(i) / 20}});
    // The yard's largest debtor and creditor: balances of millions beside the longest names.
    list.append(QJsonObject{
        {"id", 700 + kRows + 1},
        {"nome", QString(companies().first() + QStringLiteral(" — matriz de São José dos Campos"))},
        {"codigo", QStringLiteral("C%1").arg(700 + kRows + 1)},
        {"cpf_cnpj", QStringLiteral("12.345.678/0001-90")},
        {"pagamento_id", 12},
        {"tipo", "Cliente"},
        {"saldo_conta_corrente", -9876543.21}});
    list.append(
        QJsonObject{{"id", 700 + kRows + 2},
                    {"nome", QString(people().first() + QStringLiteral(" Figueiredo de Vasconcelos"))},
                    {"codigo", QStringLiteral("C%1").arg(700 + kRows + 2)},
                    {"cpf_cnpj", cpf(kRows + 2)},
                    {"tipo", "Cliente"},
                    {"saldo_conta_corrente", 8765432.1}});
    return list;
}

// One register by its id, code or name, as the server finds it; none when it has no such one.
inline std::optional<QJsonObject> clientByKey(const QString& key) {
    for (const QJsonValue& row : clientRows()) {
        const QJsonObject client = row.toObject();
        if (key == QString::number(client.value("id").toInt()) || key == client.value("codigo").toString() ||
            key == client.value("nome").toString())
            return client;
    }
    return std::nullopt;
}

// The orders, newest first: a busy morning of them today (the list opens on today's), then some of
// every day before.
inline constexpr int kOrdersToday = 24;
inline constexpr int kOrders = 60;

inline QString orderTime(int i) {
    if (i < kOrdersToday)
        return QStringLiteral("2026-01-15 %1:%2:00")
            .arg(11 - i / 3, 2, 10, QLatin1Char('0'))
            .arg(50 - (i % 3) * 17, 2, 10, QLatin1Char('0'));
    const int before = i - kOrdersToday;
    return QStringLiteral("2026-01-%1 %2:%3:00")
        .arg(14 - before / 4, 2, 10, QLatin1Char('0'))
        .arg(17 - before % 4 * 2, 2, 10, QLatin1Char('0'))
        .arg(before * 7 % 60, 2, 10, QLatin1Char('0'));
}

inline QJsonObject orderRow(int i) {
    return QJsonObject{{"orderNumber", QString::number(98765 - i)},
                       {"clientName", partnerName(i % kRows)},
                       {"total", amount(i % kRows)},
                       {"type", i % 3 ? "compra" : "venda"},
                       {"timestamp", orderTime(i)},
                       {"usuario", QStringLiteral("maria.aparecida")},
                       {"alreadyPaid", i % 2 == 0}};
}

// A page of the orders as the server answers a query: those of the days from "start" to "end", of
// the kind asked ("purchase", "sale"), whose client's name holds "q", after the cursor "last_id"
// or the "offset", at most "limit" of them; the total counts all that match.
inline QJsonObject orderPage(const QUrlQuery& query) {
    const QString start = query.queryItemValue(QStringLiteral("start"));
    const QString end = query.queryItemValue(QStringLiteral("end"));
    const QString kind = query.queryItemValue(QStringLiteral("status"));
    const QString text = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    const QString lastId = query.queryItemValue(QStringLiteral("last_id"));
    const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
    bool limited = false;
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limited);
    QJsonArray matching;
    for (int i = 0; i < kOrders; ++i) {
        const QJsonObject row = orderRow(i);
        const QString day = row.value("timestamp").toString().left(10);
        if ((!start.isEmpty() && day < start) || (!end.isEmpty() && day > end)) continue;
        if (kind == QLatin1String("purchase") && row.value("type") != QLatin1String("compra")) continue;
        if (kind == QLatin1String("sale") && row.value("type") != QLatin1String("venda")) continue;
        if (!text.isEmpty() && !row.value("clientName").toString().contains(text, Qt::CaseInsensitive))
            continue;
        matching.append(row);
    }
    int first = offset;
    if (!lastId.isEmpty())
        for (int i = 0; i < matching.size(); ++i)
            if (matching.at(i).toObject().value("orderNumber").toString() == lastId) first = i + 1;
    QJsonArray page;
    for (int i = first; i < matching.size() && (!limited || page.size() < limit); ++i)
        page.append(matching.at(i));
    const bool more = first + page.size() < matching.size();
    return QJsonObject{{"data", page},
                       {"total", matching.size()},
                       {"meta", QJsonObject{{"total", matching.size()}, {"has_more", more}}}};
}

inline QJsonObject materialQuantities() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"material", materialName(i)}, {"quantity", 98765.432 - i * 1234}, {"valor", amount(i)}});
    return QJsonObject{{"totalWeight", 2345678.9}, {"data", list}};
}

inline QJsonObject inventoryAudit() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"materialId", 100 + i},
                                {"codigo", QStringLiteral("MAT%1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"material", materialName(i)},
                                {"estoqueAtual", i % 7 ? 123456.789 - i * 997 : -1234.5},
                                {"totalAjusteSaida", 12345.6},
                                {"status", i % 7 ? "" : "ESTOQUE_NEGATIVO"}});
    return QJsonObject{{"resumo", QJsonObject{{"materiaisNegativos", 5},
                                              {"ultimoAjusteRealizadoEm", "2026-01-14T17:45:00"}}},
                       {"materiais", list}};
}

inline QJsonArray cashMovements() {
    static const char* const kinds[] = {"entrada_dinheiro", "saida_dinheiro", "pagamento_compra",
                                        "recebimento_venda"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"id", 5000 + i},
            {"type", kinds[i % 4]},
            {"value", amount(i) / 10},
            {"dateTime", dateTime(i % 3, "T")},
            {"user", QStringLiteral("maria.aparecida")},
            {"orderNumber", QString::number(98765 - i)},
            {"clientName", partnerName(i)},
            {"orderKind", i % 3 ? "compra" : "venda"},
            {"observacao", QStringLiteral("Pagamento do pedido de sucata mista entregue na balança 2")}});
    return list;
}

inline QJsonArray cashSessions() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"id", 900 - i},
                                {"userId", 21},
                                {"initialBalance", 25000 + i},
                                {"finalBalance", amount(i) / 5},
                                {"status", i == 0 ? "aberto" : "fechado"},
                                {"openedAt", dateTime(i, "T")},
                                {"closedAt", i == 0 ? QString() : dateTime(i, "T")},
                                {"operatorName", personName(i)}});
    return list;
}

inline QJsonObject cashReceivables() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(
            QJsonObject{{"paymentId", 3000 + i},
                        {"saleNumber", QString::number(98765 - i)},
                        {"clientName", partnerName(i)},
                        {"saleDate", day(i)},
                        {"dueDate", QStringLiteral("2026-02-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                        {"valorOriginal", amount(i)},
                        {"valorRecebido", amount(i) / 3},
                        {"valorPendente", amount(i) * 2 / 3},
                        {"status", i % 2 ? "pendente" : "parcial"},
                        {"canReceive", true}});
    // A sale of the largest figures a yard sees first, so its card's amounts meet every scale.
    list.prepend(QJsonObject{{"paymentId", 2999},
                             {"saleNumber", QStringLiteral("2026-0098765")},
                             {"clientName", partnerName(1)},
                             {"saleDate", day(0)},
                             {"dueDate", QStringLiteral("2026-02-01")},
                             {"valorOriginal", 987654321.09},
                             {"valorRecebido", 123456789.01},
                             {"valorPendente", 864197532.08},
                             {"status", "parcial"},
                             {"canReceive", true}});
    return QJsonObject{{"items", list}};
}

inline QJsonObject financeSnapshot() {
    QJsonArray trend;
    for (int i = 0; i < 12; ++i)
        trend.append(QJsonObject{{"label", QStringLiteral("2025-%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                                 {"total", amount(i)}});
    return QJsonObject{{"totalPurchases", 1234567.89},
                       {"totalSales", 2345678.9},
                       {"orderCount", 1876},
                       {"totalExpenses", 1456789.01},
                       {"totalRevenue", 2567890.12},
                       {"cashBalance", 987654.32},
                       {"projectedRevenue", 3456789.01},
                       {"totalRecuperadosSales", 123456.78},
                       {"expenseBreakdown", QJsonObject{{"Compras de sucata", 1234567.89},
                                                        {"Suprimentos e manutenção da frota", 222221.12}}},
                       {"revenueBreakdown", QJsonObject{{"Vendas de sucata às siderúrgicas", 2345678.9},
                                                        {"Produtos recuperados", 222211.22}}},
                       {"revenueTrend", trend},
                       {"expenseTrend", trend},
                       {"purchasesCount", 1500},
                       {"salesCount", 376},
                       {"recuperadosSalesCount", 42}};
}

inline QJsonArray employeePayments() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(
            QJsonObject{{"value", 4567.89 + i}, {"paymentDate", dateTime(i, "T")}, {"nome", personName(i)}});
    return list;
}

inline QJsonArray employees() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(
            QJsonObject{{"id", 40 + i},
                        {"codigo", 40 + i},
                        {"nome", personName(i)},
                        {"cpf_cnpj", cpf(i)},
                        {"telefone", QStringLiteral("(12) 98765-%1").arg(4300 + i)},
                        {"email", QStringLiteral("colaborador%1@reciclagemvaledoparaiba.com.br").arg(i)},
                        {"cidade", QStringLiteral("São José dos Campos")},
                        {"salario_base", 4567.89 + i * 100},
                        {"dia_pagamento", 5},
                        {"status", "ATIVO"}});
    return list;
}

inline QJsonArray supplyCategories() {
    QJsonArray list;
    const QStringList names = {QStringLiteral("Equipamentos de proteção individual"),
                               QStringLiteral("Combustível e lubrificantes da frota"),
                               QStringLiteral("Manutenção de máquinas e prensas"),
                               QStringLiteral("Material de escritório e limpeza")};
    for (int i = 0; i < names.size(); ++i) list.append(QJsonObject{{"id", i + 1}, {"nome", names.at(i)}});
    return list;
}

inline QJsonArray supplyItems() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(
            QJsonObject{{"id", 200 + i},
                        {"nome", QStringLiteral("Luva de vaqueta com punho de raspa tamanho G %1").arg(i)},
                        {"categoria_id", i % 4 + 1},
                        {"unidade", "un"},
                        {"controla_estoque", true},
                        {"ativo", true},
                        {"saldo", 1234 - i}});
    return list;
}

inline QJsonObject supplyExpenses() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"id", 1100 + i},
            {"valor_total", amount(i) / 100},
            {"categoria_id", i % 4 + 1},
            {"subcategoria_nome", QStringLiteral("Combustível")},
            {"data_despesa", day(i)},
            {"fornecedor", companies().at(i % companies().size())},
            {"observacao", QStringLiteral("Diesel S10 para o caminhão poliguindaste • Nota 123456")},
            {"itens", QJsonArray{QJsonObject{{"item_nome", "Diesel S10"},
                                             {"categoria_nome", QStringLiteral("Combustível")},
                                             {"quantidade", 300},
                                             {"valor_unitario", 6.33}}}}});
    return QJsonObject{{"items", list}};
}

inline QJsonObject skips() {
    static const char* const states[] = {"disponivel", "alocada", "manutencao"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"id", 1 + i},
            {"codigo", QStringLiteral("CAC-%1").arg(1000 + i)},
            {"modelo", QStringLiteral("Caçamba estacionária 5 m³ reforçada")},
            {"tara", 480 + i},
            {"status", states[i % 3]},
            {"alocacao_id", i % 3 == 1 ? 400 + i : 0},
            {"nome_cliente", partnerName(i)},
            {"endereco_descricao", QStringLiteral("Obra Centro - Rua Comendador Araújo, 1234, Batel")}});
    return QJsonObject{{"items", list}};
}

// The places the skips go to: the clients' building sites, with their position.
inline QJsonObject skipAddresses() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"id", 50 + i},
            {"cliente_id", 700 + i},
            {"nome_cliente", partnerName(i)},
            {"nome_local",
             QStringLiteral("Obra do conjunto residencial Jardim das Flores bloco %1").arg(i + 1)},
            {"rua", QStringLiteral("Avenida Comendador Araújo")},
            {"numero", QString::number(1200 + i)},
            {"complemento", QStringLiteral("Portão de serviço nos fundos")},
            {"bairro", QStringLiteral("Distrito Industrial do Chácaras Reunidas")},
            {"cidade", QStringLiteral("São José dos Campos")},
            {"uf", "SP"},
            {"cep", "12238-000"},
            {"latitude", -23.18 - i / 1000.0},
            {"longitude", -45.88 - i / 1000.0},
            {"principal", i % 2 ? "false" : "true"},
            {"endereco_descricao", QStringLiteral("Entrada pela rua lateral, falar com o mestre de obras")}});
    return QJsonObject{{"items", list}};
}

// The skips out at a customer, one allocation each, on the map.
inline QJsonObject skipMap() {
    QJsonArray list;
    for (int i = 1; i < kRows; i += 3)
        list.append(
            QJsonObject{{"alocacao_id", 400 + i},
                        {"cacamba_id", 1 + i},
                        {"codigo_cacamba", QStringLiteral("CAC-%1").arg(1000 + i)},
                        {"modelo", QStringLiteral("Caçamba estacionária 5 m³ reforçada")},
                        {"nome_cliente", partnerName(i)},
                        {"nome_local", QStringLiteral("Obra do conjunto residencial Jardim das Flores")},
                        {"rua", QStringLiteral("Avenida Comendador Araújo")},
                        {"numero", QString::number(1200 + i)},
                        {"bairro", QStringLiteral("Distrito Industrial do Chácaras Reunidas")},
                        {"cidade", QStringLiteral("São José dos Campos")},
                        {"uf", "SP"},
                        {"latitude", -23.18 - i / 1000.0},
                        {"longitude", -45.88 - i / 1000.0},
                        {"data_entrega", dateTime(i, "T")},
                        {"previsao_coleta", QStringLiteral("2026-01-20T08:00:00")},
                        {"data_alocacao", dateTime(i, "T")},
                        {"cor_marcador", "#1E88E5"}});
    return QJsonObject{{"items", list}};
}

// The payees the purchases are paid to, with their keys and accounts; some have no document yet.
inline QJsonObject payees() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i) {
        QJsonObject payee{
            {"id", 300 + i},
            {"nome_completo", partnerName(i).toUpper()},
            {"cpf_cnpj", i % 5 == 4 ? QString() : cpf(i)},
            {"telefone", QStringLiteral("(12) 99876-%1").arg(5400 + i)},
            {"chaves_pix",
             QStringLiteral("financeiro%1@reciclagemvaledoparaiba.com.br, %2").arg(i).arg(cpf(i))},
            {"tem_foto", false}};
        if (i % 3 != 2)
            payee.insert("bancos", QStringLiteral("Banco do Brasil S.A. ag %1 cc %2-%3")
                                       .arg(1234 + i)
                                       .arg(98765 + i)
                                       .arg(i % 10));
        list.append(payee);
    }
    return QJsonObject{{"data", list}, {"total_cadastros", 1876}, {"total_filtrados", kRows}};
}

inline QJsonObject skipHistory() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"id", 400 + i},
                                {"cacamba_id", 1 + i},
                                {"status", "finalizado"},
                                {"nome_cliente", partnerName(i)},
                                {"data_entrega", day(i + 3)},
                                {"data_finalizacao", dateTime(i)}});
    return QJsonObject{{"items", list}};
}

// One order in full (the number the details route opens): a sale of thirty lines of long material
// names, part paid by PIX.
inline QJsonObject orderHeader(const QString& number) {
    return QJsonObject{{"orderNumber", number},
                       {"clientName", partnerName(1)},
                       {"type", "venda"},
                       {"total", 1234567.89},
                       {"timestamp", "2026-01-15T09:30:00"},
                       {"usuario", "maria.aparecida"},
                       {"codigo_autenticacao", "AB12CD34EF"}};
}

inline QJsonArray orderLines() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"id", 3100 + i},
                                {"material", materialName(i)},
                                {"quantity", 12345.678 - i * 311},
                                {"unit", "kg"},
                                {"unitPrice", 38.75 - i},
                                {"valor", 38.75 - i},
                                {"custo_medio", 31.2 - i},
                                {"total", amount(i) / 30},
                                {"temImagens", i % 3 == 0}});
    return list;
}

inline QJsonObject orderPayment() {
    return QJsonObject{{"codigo_autenticacao", "AB12CD34EF"},
                       {"status", "parcial"},
                       {"tipo_pagamento", "pix"},
                       {"valorRecebido", 734567.89},
                       {"valorPendente", 500000.0},
                       {"lastPaymentDate", "2026-01-15T10:12:00"},
                       {"cpf_cnpj", "12.345.678/0001-90"},
                       {"chave_pix", "financeiro@metalurgicasaocristovao.com.br"},
                       {"nome_pix", "METALURGICA SAO CRISTOVAO INDUSTRIA E COMERCIO DE SUCATAS LTDA"}};
}

// The weigher's operations: the one open for the signed-in user, with weighings of long material
// names, the recent ones and the finished ones.
inline QJsonArray weighings(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", 8100 + i},
                                {"material_id", QString::number(100 + i)},
                                {"material_nome", materialName(i)},
                                {"peso", 1234.5 - i * 17},
                                {"created_at", dateTime(0, "T")}});
    return list;
}

inline QJsonObject openWeighing() {
    return QJsonObject{
        {"codigo_operacao", "BAL-98765"}, {"finalizado", 0},   {"status", "aberto"},
        {"cliente_nome", partnerName(3)}, {"cliente_id", 703}, {"created_at", dateTime(0, "T")},
        {"itens", weighings(kRows)}};
}

inline QJsonObject weighingOperations(bool finished) {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"codigo_operacao", QStringLiteral("BAL-%1").arg(98764 - i)},
                                {"finalizado", finished ? 1 : 0},
                                {"status", finished ? "finalizado" : "aberto"},
                                {"material_nome", materialName(i)},
                                {"itens_count", 3 + i % 9},
                                {"peso", 23456.7 - i * 311},
                                {"cliente_nome", partnerName(i)},
                                {"responsavel_marcacao_nome", personName(i + 1)},
                                {"created_at", dateTime(i, "T")},
                                {"finalizado_em", finished ? dateTime(i, "T") : QString()}});
    return QJsonObject{{"operacoes", list}};
}

// The loads that left or arrived: three lines of materials per truck, weighed.
inline QJsonObject loadLines() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"id", 7000 + i},
                                {"operacao_grupo_id", QStringLiteral("grupo-%1").arg(i / 3)},
                                {"numero_operacao", 500 + i / 3},
                                {"sentido", (i / 3) % 2 ? "ENTRADA" : "SAIDA"},
                                {"status", "ATIVA"},
                                {"placa", QStringLiteral("ABC%1D%2").arg(i / 3).arg(10 + i / 3)},
                                {"motorista_nome", personName(i / 3 + 4)},
                                {"cliente_nome", partnerName(i / 3)},
                                {"responsavel_marcacao_nome", personName(i / 3 + 1)},
                                {"material_nome", materialName(i)},
                                {"pesado", true},
                                {"peso_kg", QStringLiteral("%1,5").arg(12345 - i * 101)},
                                {"embalagem_nome", QStringLiteral("Big bag reforçado 1.000 kg")},
                                {"embalagem_qtd", QString::number(2 + i % 5)},
                                {"criado_em", dateTime(i / 3, "T")},
                                {"saida_em", dateTime(i / 3, "T")}});
    return QJsonObject{{"items", list}};
}

// The administration: the change history, the users and the permission profiles.
inline QJsonObject auditLog() {
    static const char* const events[] = {"edicao_pedido", "criacao_pedido", "exclusao_pedido",
                                         "ajuste_estoque_material"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"acao", i % 3 ? "UPDATE" : "INSERT"},
            {"tabela", i % 4 == 3 ? "materiais" : "pedidos"},
            {"registroId", 98765 - i},
            {"dataHora", dateTime(i, "T")},
            {"usuarioNome", personName(i)},
            {"dadosAntigos", QJsonObject{{"total", amount(i)}}},
            {"dadosNovos", QJsonObject{{"evento", events[i % 4]}, {"total", amount(i) + 1234.56}}}});
    return QJsonObject{{"itens", list}, {"total", 1876}};
}

inline QJsonObject users() {
    static const char* const ranks[] = {"master", "gerente", "Operador", "caixa"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i) {
        const QString name = personName(i);
        list.append(QJsonObject{{"id", 21 + i},
                                {"usuario", QStringLiteral("usuario.%1").arg(i)},
                                {"nome", name.section(QLatin1Char(' '), 0, 1)},
                                {"sobrenome", name.section(QLatin1Char(' '), 2)},
                                {"privilegio", ranks[i % 4]},
                                {"email", QStringLiteral("usuario%1@reciclagemvaledoparaiba.com.br").arg(i)},
                                {"telefone", QStringLiteral("(12) 99876-%1").arg(5400 + i)}});
    }
    return QJsonObject{{"users", list}};
}

inline QJsonObject profiles() {
    const QStringList names = {QStringLiteral("Operador de balança e pátio"),
                               QStringLiteral("Caixa e conferência de pagamentos"),
                               QStringLiteral("Gerência comercial e financeira"),
                               QStringLiteral("Auxiliar administrativo de escritório")};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i) {
        QString name = names.at(i % names.size());
        if (i >= names.size()) name += QStringLiteral(" %1").arg(i);
        list.append(QJsonObject{
            {"id", 1 + i},
            {"codigo", QStringLiteral("perfil_%1").arg(i)},
            {"nome", name},
            {"descricao", QStringLiteral("Permissões do dia a dia do setor, sem acesso às configurações")},
            {"is_sistema", i < 2 ? QStringLiteral("true") : QStringLiteral("false")},
            {"qtd_permissoes", 12 + i}});
    }
    return QJsonObject{{"perfis", list}};
}

// The documents sent to sign remotely, in every state.
inline QJsonObject remoteSignatures() {
    static const char* const states[] = {"aguardando", "EM_USO", "assinado", "expirado", "cancelado"};
    const QStringList titles = {QStringLiteral("Termo de responsabilidade pela origem dos materiais"),
                                QStringLiteral("Venda / carga de materiais"),
                                QStringLiteral("Recibo do frete da caçamba estacionária")};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i) {
        QJsonObject document{{"id", 300 + i},
                             {"titulo", titles.at(i % titles.size())},
                             {"status", states[i % 5]},
                             {"codigoAcesso", QStringLiteral("K7Q%1M").arg(200 + i)},
                             {"criadoEm", dateTime(i, "T")},
                             {"temPdf", i % 5 == 2}};
        if (i % 5 == 2) {
            document.insert("assinanteNome", personName(i));
            document.insert("assinadoEm", dateTime(i, "T"));
        }
        list.append(document);
    }
    return QJsonObject{{"items", list}};
}

// The recovered products' catalogue (a few inactive) and their sales.
inline QJsonArray recoveredProducts(bool activeOnly) {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i) {
        const bool active = i % 6 != 5;
        if (activeOnly && !active) continue;
        const bool resale = i % 3 == 1;
        QJsonObject product{{"id", 1 + i},
                            {"nome", resale ? QStringLiteral("Furadeira de impacto recondicionada %1").arg(i)
                                            : QStringLiteral("Cobre mel recuperado de motor %1").arg(i)},
                            {"codigo", QStringLiteral("REC%1").arg(i, 3, 10, QLatin1Char('0'))},
                            {"descricao", QStringLiteral("Separado na desmontagem, conferido e embalado")},
                            {"material_origem_nome", materialName(i)},
                            {"unidade_medida", resale ? "UN" : "KG"},
                            {"preco_sugerido", 1234.56 + i},
                            {"tipo_estoque", resale ? "REVENDA" : "RECICLAVEL"},
                            {"estoque_proprio", 123456.7 - i * 97},
                            {"ativo", active}};
        list.append(product);
    }
    return list;
}

inline QJsonObject recoveredSales() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"id", 4200 + i},
            {"nome_cliente", partnerName(i)},
            {"total", amount(i) / 10},
            {"usuario_login", "maria.aparecida"},
            {"criado_em", dateTime(i, "T")},
            {"cancelada", i % 7 == 6},
            {"itens",
             QJsonArray{QJsonObject{{"produto_nome", QStringLiteral("Cobre mel recuperado de motor")},
                                    {"quantidade", 12.5},
                                    {"unidade_medida", "KG"},
                                    {"material_origem_nome", materialName(i)},
                                    {"preco_unitario", 35.5},
                                    {"valor_total", amount(i) / 10}}}}});
    return QJsonObject{{"vendas", list}};
}

// The collections registered on the road.
inline QJsonObject collections() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(
            QJsonObject{{"id", 31 + i},
                        {"codigoOperacao", QStringLiteral("COL-%1").arg(31 + i, 4, 10, QLatin1Char('0'))},
                        {"status", i % 2 ? "RASCUNHO" : "FINALIZADA"},
                        {"clienteNome", partnerName(i)},
                        {"motorista_nome", personName(i + 2)},
                        {"placa", QStringLiteral("ABC%1D%2").arg(i % 10).arg(10 + i)},
                        {"criado_em", dateTime(i, "T")}});
    return QJsonObject{{"items", list}};
}

// The orders' analysis tabs: the clients won in the month, their loyalty, the period's paid orders
// by payee and the suppliers' buying behaviour.
inline QJsonObject clientGains() {
    QJsonArray series;
    for (int i = 0; i < 15; ++i)
        series.append(
            QJsonObject{{"periodo", QStringLiteral("2026-01-%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                        {"ganhos", 3 + i % 7}});
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"nome", partnerName(i)},
                                {"dataCadastro", dateTime(i, "T")},
                                {"primeiroPedido", dateTime(i, "T")},
                                {"qtdPedidos", 1 + i % 12},
                                {"valorTotal", amount(i)},
                                {"ultimaMovimentacao", dateTime(i % 3, "T")}});
    return QJsonObject{{"resumo", QJsonObject{{"novosCadastros", 87},
                                              {"taxaConversao", 73.5},
                                              {"clientesRecorrentes", 1234},
                                              {"retencao30", 81.2},
                                              {"retencao60", 64.9},
                                              {"retencao90", 52.3}}},
                       {"serie", series},
                       {"lista", list}};
}

inline QJsonObject clientLoyalty() {
    static const char* const states[] = {"fiel", "em_observacao", "em_risco", "inativo"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"nome", partnerName(i)},
                                {"qtdPedidos", 40 - i},
                                {"valorTotal", amount(i)},
                                {"dataCadastro", dateTime(i, "T")},
                                {"ultimaMovimentacao", dateTime(i % 5, "T")},
                                {"fidelizacao", states[i % 4]}});
    return QJsonObject{{"resumo", QJsonObject{{"totalBase", 1876},
                                              {"fieis", 912},
                                              {"emRisco", 234},
                                              {"inativos", 456},
                                              {"emObservacao", 274}}},
                       {"lista", list}};
}

inline QJsonObject paidOrders() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"orderNumber", QString::number(98765 - i)},
            {"clientName", partnerName(i % 10)},
            {"pagamentoId", 300 + i % 10},
            {"chave_pix", QStringLiteral("financeiro%1@reciclagemvaledoparaiba.com.br").arg(i % 10)},
            {"usuario", "maria.aparecida"},
            {"total", amount(i)},
            {"timestamp", dateTime(0)}});
    return QJsonObject{{"data", list}};
}

inline QJsonObject supplierBehaviour() {
    static const char* const states[] = {"normal", "atencao", "risco", "insuficiente"};
    static const char* const trust[] = {"alta", "media", "baixa"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"entidadeId", 700 + i},
                                {"entidadeTipo", i % 3 ? "Fornecedor" : "Cliente"},
                                {"nome", partnerName(i)},
                                {"status", states[i % 4]},
                                {"diasSemNegociar", 3 + i * 4},
                                {"freqMediaDias", 7.5 + i},
                                {"freqMedianaDias", 7 + i},
                                {"indiceComportamental", 1.25 + i / 10.0},
                                {"qtdComprasAnalisadas", 120 - i},
                                {"confiabilidade", trust[i % 3]},
                                {"ultimaCompra", dateTime(i, "T")}});
    return QJsonObject{{"lista", list}};
}

// The stock's expected profit by material.
inline QJsonObject stockPerformance() {
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{{"materialId", 100 + i},
                                {"materialNome", materialName(i)},
                                {"materialCodigo", QStringLiteral("MAT%1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"quantidadeEstoque", 123456.789 - i * 997},
                                {"custoUnitario", 31.2 - i / 2.0},
                                {"valorVendaUnitario", 38.75 - i / 2.0},
                                {"receitaPotencial", amount(i) * 2},
                                {"lucroPotencial", amount(i) / 4},
                                {"margemPercentual", 19.5 - i / 3.0},
                                {"estoqueNegativo", i % 9 == 8},
                                {"semCusto", i % 11 == 10}});
    return QJsonObject{{"lucroProjetadoTotal", 2345678.9},
                       {"valorTotalEstoque", 12345678.9},
                       {"valorTotalEstoqueSemCusto", 123456.78},
                       {"margemMediaPercentual", 17.8},
                       {"quantidadeMateriaisComEstoque", 27},
                       {"materiaisComCusto", 25},
                       {"materiaisSemCusto", 2},
                       {"materiaisEstoqueNegativo", 3},
                       {"materiais", list}};
}

// The supplies' stock movements: what each item received at the start of the month, and what was
// handed out, by employee, over it.
inline QJsonArray supplyMovements() {
    static const char* const origins[] = {"EPI_FUNCIONARIO", "CONSUMO", "EPI_FUNCIONARIO", "AJUSTE"};
    QJsonArray list;
    for (int i = 0; i < kRows; ++i)
        list.append(QJsonObject{
            {"id", 1400 + i},
            {"item_id", 200 + i},
            {"item_nome", QStringLiteral("Luva de vaqueta com punho de raspa tamanho G %1").arg(i)},
            {"categoria_nome", QStringLiteral("Equipamentos de proteção individual")},
            {"tipo", "ENTRADA"},
            {"quantidade", 1200 + i * 37},
            {"valor_unitario", 38.9},
            {"origem", "AJUSTE"},
            {"data_movimentacao", QStringLiteral("2026-01-02T08:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
            {"usuario_login", "maria.aparecida"}});
    for (int i = 0; i < kRows; ++i) {
        QJsonObject row{
            {"id", 1500 + i},
            {"item_id", 200 + i},
            {"item_nome", QStringLiteral("Luva de vaqueta com punho de raspa tamanho G %1").arg(i)},
            {"categoria_nome", QStringLiteral("Equipamentos de proteção individual")},
            {"tipo", "SAIDA"},
            {"quantidade", 1 + i % 4},
            {"valor_unitario", 38.9},
            {"origem", origins[i % 4]},
            {"data_movimentacao", dateTime(i, "T")},
            {"usuario_login", "maria.aparecida"}};
        if (i % 2 == 0) {
            row.insert("funcionario_nome", personName(i));
            row.insert("codigo_funcionario", 40 + i);
            row.insert("matricula_ponto", QStringLiteral("%1").arg(40 + i, 4, 10, QLatin1Char('0')));
        }
        list.append(row);
    }
    return list;
}

}  // namespace filled_server_detail

// Makes the server answer every read the route pages make with the filled yard's data. A request
// it does not know is refused and written down in `unknown` ("GET /path?query"), so that a table
// can fail on it: a page that asked what the filled server does not answer would otherwise be
// judged showing an error, or an empty list, instead of the data.
inline void fillServer(FakeApiServer& server, const std::shared_ptr<QStringList>& unknown) {
    namespace d = filled_server_detail;
    server.on("*", "*", [unknown](const RecordedRequest& request) {
        const QString query = request.query.toString(QUrl::FullyDecoded);
        unknown->append(request.method + QLatin1Char(' ') + request.path +
                        (query.isEmpty() ? QString() : QLatin1Char('?') + query));
        return FakeResponse::json(501, R"({"message":"not answered by the filled server"})");
    });
    server.onJson("GET", "/api/orders/next-number", 200, R"({"nextNumber":98766})");
    server.onJson("GET", "/api/materials", 200, d::compact(d::materialRows()));
    server.onJson("GET", "/api/clients", 200, d::compact(d::clientRows()));
    // One register's detail, by its id, code or name.
    server.on("GET", "/api/clients/*", [unknown](const RecordedRequest& request) {
        const QString key = request.path.mid(QStringLiteral("/api/clients/").size());
        if (const std::optional<QJsonObject> client = d::clientByKey(key))
            return FakeResponse::json(200, d::compact(*client));
        unknown->append(QStringLiteral("GET ") + request.path);
        return FakeResponse::json(404, R"({"message":"cliente nao encontrado"})");
    });
    server.onJson("GET", "/api/usuarios-pagamento", 200, d::compact(d::payees()));
    server.on("GET", "/api/orders", [](const RecordedRequest& request) {
        return FakeResponse::json(200, d::compact(d::orderPage(request.query)));
    });
    server.onJson("GET", "/api/orders/applied-summary", 200,
                  R"({"order_count":1876,"total_geral":1234567.89})");
    server.onJson("GET", "/api/orders/material-quantities", 200, d::compact(d::materialQuantities()));
    server.onJson("GET", "/api/inventory/audit", 200, d::compact(d::inventoryAudit()));
    // An open cash session with a day of movements.
    server.onJson("GET", "/api/caixa/session/status", 200,
                  R"({"hasOpenSession":true,"id":900,"status":"aberto","operatorName":"maria.aparecida",)"
                  R"("openedAt":"2026-01-15T07:02:00","initialBalance":25000})");
    server.onJson("GET", "/api/caixa/summary", 200,
                  R"({"totalEntradas":2345678.9,"totalSaidas":1234567.89,"saldoAtual":1111111.01,)"
                  R"("totalEntradasDinheiro":987654.32,"totalSaidasDinheiro":876543.21,)"
                  R"("saldoDisponivel":136111.11,"saldoInicialSessao":25000,"sessionIdAberta":900,)"
                  R"("sessionOpenedAt":"2026-01-15T07:02:00"})");
    server.onJson("GET", "/api/caixa/movements", 200, d::compact(d::cashMovements()));
    server.onJson("GET", "/api/caixa/session/history", 200, d::compact(d::cashSessions()));
    server.onJson("GET", "/api/caixa/recebimentos", 200, d::compact(d::cashReceivables()));
    server.onJson("GET", "/api/finance/snapshot", 200, d::compact(d::financeSnapshot()));
    server.onJson("GET", "/api/finance/employee-payments", 200, d::compact(d::employeePayments()));
    server.onJson("GET", "/api/supplies/categories", 200, d::compact(d::supplyCategories()));
    server.onJson("GET", "/api/supplies/items", 200, d::compact(d::supplyItems()));
    server.onJson("GET", "/api/supplies/expenses", 200, d::compact(d::supplyExpenses()));
    server.onJson("GET", "/api/cacambas", 200, d::compact(d::skips()));
    server.onJson("GET", "/api/cacambas/historico", 200, d::compact(d::skipHistory()));
    server.onJson("GET", "/api/cacambas/mapa", 200, d::compact(d::skipMap()));
    server.onJson("GET", "/api/enderecos", 200, d::compact(d::skipAddresses()));
    // The order the details route opens.
    server.onJson("GET", "/api/orders/55", 200, d::compact(d::orderHeader(QStringLiteral("55"))));
    server.onJson("GET", "/api/orders/55/details", 200, d::compact(d::orderLines()));
    server.onJson("GET", "/api/orders/55/payment", 200, d::compact(d::orderPayment()));
    // The weigher: an operation open for the signed-in user, the recent and the finished ones.
    server.onJson("GET", "/api/balanceiro/operacao/open", 200, d::compact(d::openWeighing()));
    server.onJson("GET", "/api/balanceiro/operacao/BAL-98765", 200, d::compact(d::openWeighing()));
    server.onJson("GET", "/api/balanceiro/saidas-carga", 200, d::compact(d::loadLines()));
    server.onJson("GET", "/api/balanceiro/saidas-carga/rascunhos", 200, R"({"items":[]})");
    server.on("GET", "/api/balanceiro/operacoes", [](const RecordedRequest& request) {
        const bool finished =
            request.query.queryItemValue(QStringLiteral("finalizado")) == QLatin1String("1");
        return FakeResponse::json(200, d::compact(d::weighingOperations(finished)));
    });
    server.onJson("GET", "/api/audit/log", 200, d::compact(d::auditLog()));
    server.onJson("GET", "/user_management/users", 200, d::compact(d::users()));
    server.onJson("GET", "/perfis", 200, d::compact(d::profiles()));
    server.onJson("GET", "/api/sigvel/remoto", 200, d::compact(d::remoteSignatures()));
    server.on("GET", "/api/produtos-recuperados", [](const RecordedRequest& request) {
        const bool all = request.query.queryItemValue(QStringLiteral("ativo")) == QLatin1String("0");
        return FakeResponse::json(200, d::compact(d::recoveredProducts(!all)));
    });
    server.onJson("GET", "/api/produtos-recuperados/vendas", 200, d::compact(d::recoveredSales()));
    server.onJson("GET", "/api/coletas/operacoes", 200, d::compact(d::collections()));
    // The orders' analysis tabs and the stock's expected profit.
    server.onJson("GET", "/api/orders/client-gains", 200, d::compact(d::clientGains()));
    server.onJson("GET", "/api/orders/client-fidelizacao", 200, d::compact(d::clientLoyalty()));
    server.onJson("GET", "/api/orders/by-payment-range", 200, d::compact(d::paidOrders()));
    server.onJson("GET", "/api/fornecedores/comportamento", 200, d::compact(d::supplierBehaviour()));
    server.onJson("GET", "/api/finance/performance", 200, d::compact(d::stockPerformance()));
    server.onJson("GET", "/api/supplies/stock/movements", 200, d::compact(d::supplyMovements()));
    // Price tables of long names, some clients assigned to them.
    server.onJson(
        "GET", "/api/price-tables", 200,
        R"({"tables":[{"nome":"Tabela especial para cooperativas de catadores","id":2},)"
        R"({"nome":"Sucateiros parceiros da região do Vale do Paraíba","id":3}],)"
        R"("materialTables":{"Tabela especial para cooperativas de catadores":)"
        R"([{"materialId":"100","purchasePrice":39.9},{"materialId":"101","purchasePrice":8.75}],)"
        R"("Sucateiros parceiros da região do Vale do Paraíba":[{"materialId":"102","purchasePrice":7.1}]}})");
    server.onJson(
        "GET", "/api/price-tables/assignments", 200,
        R"({"assignments":[{"id":"701","nome":"Metalúrgica São Cristóvão Indústria e Comércio de )"
        R"(Sucatas Ltda. — filial 1","tabela_precos":"Tabela especial para cooperativas de catadores"},)"
        R"({"id":"702","nome":"Francisca das Chagas Conceição Ribeiro da Silva",)"
        R"("tabela_precos":"Sucateiros parceiros da região do Vale do Paraíba"}]})");
    // Payday reminders of a few employees on the bell.
    server.onJson(
        "GET", "/api/employees/reminders", 200,
        R"({"count":3,"reminders":[{"nome":"Maria Aparecida dos Santos Albuquerque Nascimento","codigo":40},)"
        R"({"nome":"José Carlos de Oliveira Nascimento Filho","codigo":41},)"
        R"({"nome":"Francisca das Chagas Conceição Ribeiro da Silva","codigo":42}]})");
    // The fiscal module answers as a development server with its emitter set up.
    server.onJson("GET", "/api/fiscal/status", 200, R"({"ok":true,"mock":true})");
    server.onJson(
        "GET", "/api/fiscal/emitente", 200,
        R"({"emitente":{"cnpj":"12345678000190","razao_social":"Metalúrgica São Cristóvão )"
        R"(Indústria e Comércio de Sucatas Ltda.","nome_fantasia":"Sucatas São Cristóvão","crt":"1",)"
        R"("ambiente_padrao":2,"ie":"9012345678","logradouro":"Avenida Comendador Araújo",)"
        R"("numero":"1234","cep":"12220000","bairro":"Distrito Industrial do Chácaras Reunidas",)"
        R"("municipio":"São José dos Campos","uf":"SP","codigo_municipio":"3549904"}})");
    // The employees and their punches through the time-control server, which keeps them while
    // the server runs (no clock device: a page would try to reach it).
    auto ponto = std::make_shared<FakePontoServer>();
    ponto->funcionarios = d::employees();
    for (int i = 0; i < d::kRows; ++i)
        ponto->registros.append(
            FakePontoServer::batida(600 + i, d::dateTime(i % 2), d::cpf(i), d::personName(i)));
    ponto->instalar(server);
    // The time-control routes answer from it for as long as the server keeps this route.
    server.on("GET", "/api/ponto/jornada", [ponto](const RecordedRequest&) {
        return FakeResponse{404, "{}"};
    });
}

}  // namespace vk::test
