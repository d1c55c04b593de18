#include "core/json/json_object.h"
#include "presentation/features/administracao/utils/auditoria_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::auditoria;

namespace {

JsonObject auditoriaRulesJson(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

QString auditoriaRulesRows(const JsonObject& item) {
    QStringList out;
    for (const LinhaDetalhe& linha : linhasDetalheAmigavel(item))
        out << linha.rotulo + QStringLiteral(" = ") + linha.valor;
    return out.join(QStringLiteral(" | "));
}

}  // namespace

class AuditoriaRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void areaLabels_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("pedidos") << "pedidos"
                                 << "Pedido";
        QTest::newRow("itens") << "ITENS_PEDIDO"
                               << "Pedido";
        QTest::newRow("clientes") << "clientes"
                                  << "Cliente";
        QTest::newRow("extrato") << "conta_corrente_clientes"
                                 << "Extrato do cliente";
        QTest::newRow("materiais") << "materiais"
                                   << "Material";
        QTest::newRow("precos") << "precos_materiais"
                                << "Preço de material";
        QTest::newRow("tabelas") << "tabelas_precos"
                                 << "Tabela de preços";
        QTest::newRow("pagamentos") << "pagamentos"
                                    << "Pagamento";
        QTest::newRow("pag_vendas") << "pag_vendas"
                                    << "Pagamento de venda";
        QTest::newRow("recuperados") << "recuperados_vendas"
                                     << "Produto recuperado";
        QTest::newRow("ponto") << "ponto_registros"
                               << "Ponto";
        QTest::newRow("unknown") << "usuarios"
                                 << "Registro";
        QTest::newRow("empty") << ""
                               << "Registro";
    }
    void areaLabels() {
        QFETCH(QString, tabela);
        QFETCH(QString, rotulo);
        QCOMPARE(rotuloArea(tabela), rotulo);
    }

    void kindLabelsAndColours_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("cor");
        QTest::newRow("insert") << "insert"
                                << "Criado"
                                << "#388e3c";
        QTest::newRow("update") << "UPDATE"
                                << "Alterado"
                                << "#ef6c00";
        QTest::newRow("delete") << "Delete"
                                << "Excluído"
                                << "#d32f2f";
        QTest::newRow("other") << "MERGE"
                               << "Atualizado"
                               << "#607d8b";
        QTest::newRow("none") << ""
                              << "Atualizado"
                              << "#607d8b";
    }
    void kindLabelsAndColours() {
        QFETCH(QString, acao);
        QFETCH(QString, rotulo);
        QFETCH(QString, cor);
        QCOMPARE(rotuloTipo(acao), rotulo);
        QCOMPARE(corTipo(acao).name(), cor);
    }

    void filterChoices() {
        const QList<OpcaoFiltro> areas = opcoesArea();
        QCOMPARE(areas.size(), 9);
        QCOMPARE(areas.first(), (OpcaoFiltro{QString(), QStringLiteral("Todas")}));
        QCOMPARE(areas.at(3), (OpcaoFiltro{QStringLiteral("conta_corrente_clientes"),
                                           QStringLiteral("Extrato do cliente")}));
        QCOMPARE(areas.last(),
                 (OpcaoFiltro{QStringLiteral("pag_vendas"), QStringLiteral("Pagamento de venda")}));
        QCOMPARE(opcoesTipo(), (QList<OpcaoFiltro>{{QString(), QStringLiteral("Todos")},
                                                   {QStringLiteral("INSERT"), QStringLiteral("Criado")},
                                                   {QStringLiteral("UPDATE"), QStringLiteral("Alterado")},
                                                   {QStringLiteral("DELETE"), QStringLiteral("Excluído")}}));
    }

    void titles_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("ready title") << QByteArray(R"({"titulo":"  Ajuste manual  ","registroId":3})")
                                     << "Ajuste manual";
        QTest::newRow("order edited")
            << QByteArray(R"({"registroId":3213,"dadosNovos":{"evento":"edicao_pedido"}})")
            << "Pedido 3213 foi alterado";
        QTest::newRow("order created from old")
            << QByteArray(R"({"registroId":"77","dadosAntigos":{"evento":" criacao_pedido "}})")
            << "Pedido 77 foi criado";
        QTest::newRow("order deleted")
            << QByteArray(R"({"registroId":5,"dadosNovos":{"evento":"exclusao_pedido"}})")
            << "Pedido 5 foi excluído";
        QTest::newRow("cash review")
            << QByteArray(R"({"registroId":5,"dadosNovos":{"evento":"revisao_caixa_compra"}})")
            << "Compra do pedido 5 revisada no caixa";
        QTest::newRow("barter") << QByteArray(
                                       R"({"registroId":8,"dadosNovos":{"evento":"marcar_permuta_extrato"}})")
                                << "Venda 8 marcada como permuta";
        QTest::newRow("stock") << QByteArray(R"({"dadosNovos":{"evento":"ajuste_estoque_material"}})")
                               << "Estoque do material ajustado";
        QTest::newRow("material deleted")
            << QByteArray(R"({"dadosAntigos":{"evento":"exclusao_material"}})") << "Material excluído";
        QTest::newRow("by area") << QByteArray(R"({"tabela":"clientes","registroId":42,"acao":"update"})")
                                 << "Cliente 42 — Alterado";
        QTest::newRow("nothing known")
            << QByteArray(R"({"dadosNovos":"not a map"})") << "Registro - — Atualizado";
    }
    void titles() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, titulo);
        QCOMPARE(tituloItem(JsonObject::parse(entry)), titulo);
    }

    // The list line drops the leading date and author; what is left is the totals and the reason.
    void summaries_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("resumo");
        QTest::addColumn<QString>("lista");
        QTest::newRow("ready summary")
            << QByteArray(R"({"descricao":" Preço do cobre reajustado ","dataHora":"2026-01-15T10:30:00"})")
            << "Preço do cobre reajustado"
            << "Preço do cobre reajustado";
        QTest::newRow("order totals")
            << QByteArray(R"({"dataHora":"2026-01-15 10:30:00","usuarioNome":"Ana","motivo":" conferência ",
                 "dadosAntigos":{"total":100},"dadosNovos":{"evento":"edicao_pedido","total":"120,5"}})")
            << "15/01/2026 10:30 · por Ana · Total: R$ 100,00 → R$ 120,50 · Motivo: conferência"
            << "Total: R$ 100,00 → R$ 120,50 · Motivo: conferência";
        QTest::newRow("same total")
            << QByteArray(
                   R"({"dataHora":"2026-01-15T10:30:00","dadosAntigos":{"total":120},"dadosNovos":{"total":120}})")
            << "15/01/2026 10:30 · por Usuário não informado · Total: R$ 120,00"
            << "Total: R$ 120,00";
        QTest::newRow("author only") << QByteArray(R"({"usuarioNome":"  ","dadosNovos":{"nome":"x"}})")
                                     << "- · por Usuário não informado"
                                     << "";
        QTest::newRow("unreadable date")
            << QByteArray(R"({"dataHora":"ontem","usuarioNome":"Rui","motivo":"teste"})")
            << "ontem · por Rui · Motivo: teste"
            << "Motivo: teste";
    }
    void summaries() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, resumo);
        QFETCH(QString, lista);
        const JsonObject item = JsonObject::parse(entry);
        QCOMPARE(resumoItem(item), resumo);
        QCOMPARE(resumoLista(item), lista);
    }

    void listLines() {
        QCOMPARE(autorLista(auditoriaRulesJson(R"({"usuarioNome":" Ana "})")), QStringLiteral("Por  Ana "));
        QCOMPARE(autorLista(auditoriaRulesJson(R"({"usuarioNome":" "})")),
                 QStringLiteral("Por usuário não informado"));
        QCOMPARE(dataLista(auditoriaRulesJson(R"({})")), QStringLiteral("-"));
        QCOMPARE(dataLista(auditoriaRulesJson(R"({"dataHora":"2026-01-15T08:05:09"})")),
                 QStringLiteral("15/01/2026 08:05"));
        const QDateTime utc(QDate(2026, 1, 15), QTime(13, 0), Qt::UTC);
        QCOMPARE(dataLista(auditoriaRulesJson(R"({"dataHora":"2026-01-15T13:00:00Z"})")),
                 utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        QCOMPARE(contagemAlteracoes(1), QStringLiteral("1 alteração encontrada"));
        QCOMPARE(contagemAlteracoes(0), QStringLiteral("0 alterações encontradas"));
        QCOMPARE(contagemAlteracoes(37), QStringLiteral("37 alterações encontradas"));
    }

    void serverMessages_data() {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("texto");
        const QString conta = QStringLiteral(
            "O histórico de alterações ainda não está disponível nesta conta. Fale com o suporte "
            "Varkendal_.");
        const QString conexao = QStringLiteral(
            "Não foi possível consultar o histórico agora. Verifique a conexão e tente novamente.");
        QTest::newRow("tenant") << "Tenant sem log" << conta;
        QTest::newRow("audit_log") << "relation audit_log does not exist" << conta;
        QTest::newRow("codigo_cliente") << "codigo_cliente ausente" << conta;
        QTest::newRow("tabela") << "Tabela inexistente" << conta;
        QTest::newRow("api") << "API fora do ar" << conexao;
        QTest::newRow("conexao") << "Sem conexão" << conexao;
        QTest::newRow("as it came") << "Manutenção programada"
                                    << "Manutenção programada";
    }
    void serverMessages() {
        QFETCH(QString, mensagem);
        QFETCH(QString, texto);
        QCOMPARE(mensagemAmigavelApi(mensagem), texto);
    }

    void valueForms_data() {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("quantidade");
        QTest::newRow("integer") << QByteArray("1234") << "R$ 1.234,00"
                                 << "1.234";
        QTest::newRow("real") << QByteArray("12.5") << "R$ 12,50"
                              << "12,5";
        QTest::newRow("whole real") << QByteArray("12.0") << "R$ 12,00"
                                    << "12";
        QTest::newRow("three decimals") << QByteArray("0.1234") << "R$ 0,12"
                                        << "0,123";
        QTest::newRow("trailing zero") << QByteArray("\"2.10\"") << "R$ 2,10"
                                       << "2,1";
        QTest::newRow("comma text") << QByteArray("\"10,5\"") << "R$ 10,50"
                                    << "10,5";
        QTest::newRow("grouped text") << QByteArray("\"1.234,56\"") << "R$ 1.234,56"
                                      << "1.234,56";
        QTest::newRow("words") << QByteArray("\"abc\"") << "abc"
                               << "abc";
        QTest::newRow("three decimals kept") << QByteArray("1.125") << "R$ 1,13"
                                             << "1,125";
        QTest::newRow("negative") << QByteArray("-3") << "-R$ 3,00"
                                  << "-3";
    }
    void valueForms() {
        QFETCH(QByteArray, valor);
        QFETCH(QString, dinheiro);
        QFETCH(QString, quantidade);
        QCOMPARE(formatarValor(JsonObject::parse(valor)), dinheiro);
        QCOMPARE(formatarQuantidade(JsonObject::parse(valor)), quantidade);
    }

    void orderKinds_data() {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("venda") << QByteArray("\"venda\"") << "Venda";
        QTest::newRow("sale") << QByteArray("\"sale\"") << "Venda";
        QTest::newRow("compra") << QByteArray("\"COMPRA\"") << "Compra";
        QTest::newRow("purchase") << QByteArray("\"purchase\"") << "Compra";
        QTest::newRow("other") << QByteArray("\"permuta\"") << "";
        QTest::newRow("absent") << QByteArray("null") << "";
    }
    void orderKinds() {
        QFETCH(QByteArray, valor);
        QFETCH(QString, rotulo);
        QCOMPARE(rotuloTipoPedido(JsonObject::parse(valor)), rotulo);
    }

    void fieldLabels_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("cliente_id hidden") << "cliente_id"
                                           << "";
        QTest::newRow("clientName") << "clientName"
                                    << "Cliente";
        QTest::newRow("usuarioNome") << "usuarioNome"
                                     << "Usuário";
        QTest::newRow("qty") << "qty"
                             << "Quantidade";
        QTest::newRow("nome_material") << "nome_material"
                                       << "Material";
        QTest::newRow("status_novo") << "status_novo"
                                     << "Situação";
        QTest::newRow("valor_venda") << "valor_venda"
                                     << "Valor de venda";
        QTest::newRow("preco") << "preco"
                               << "Preço";
        QTest::newRow("total") << "total"
                               << "Valor total";
        QTest::newRow("motivo") << "motivo"
                                << "Motivo";
        QTest::newRow("qtd_itens hidden") << "qtd_itens"
                                          << "";
        QTest::newRow("observacao") << "observacao"
                                    << "Observacao";
        QTest::newRow("accented") << "situação atual"
                                  << "Situação atual";
        QTest::newRow("underscore") << "data_entrega"
                                    << "";
        QTest::newRow("capital") << "precoKg"
                                 << "";
        QTest::newRow("ends in id") << "pedid"
                                    << "";
        QTest::newRow("short") << "ab"
                               << "";
        QTest::newRow("digit") << "campo2"
                               << "";
    }
    void fieldLabels() {
        QFETCH(QString, chave);
        QFETCH(QString, rotulo);
        QCOMPARE(rotuloCampo(chave), rotulo);
    }

    void fieldValues_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("absent") << "observacao" << QByteArray("null") << "-";
        QTest::newRow("money key") << "valor_venda" << QByteArray("\"30\"") << "R$ 30,00";
        QTest::newRow("price key") << "unitprice" << QByteArray("7") << "R$ 7,00";
        QTest::newRow("yes") << "ativo" << QByteArray("true") << "Sim";
        QTest::newRow("no") << "ativo" << QByteArray("false") << "Não";
        QTest::newRow("map") << "extra" << QByteArray(R"({"a":1})") << "vários itens ou detalhes internos";
        QTest::newRow("list") << "extra" << QByteArray("[1,2]") << "vários itens ou detalhes internos";
        QTest::newRow("json text") << "extra" << QByteArray("\" {a: 1}\"") << "detalhes internos do sistema";
        QTest::newRow("sql text") << "observacao" << QByteArray(R"("update pedidos set x=1")")
                                  << "alteração registrada no banco de dados";
        QTest::newRow("plain") << "observacao" << QByteArray(R"(" entregue ")") << "entregue";
    }
    void fieldValues() {
        QFETCH(QString, chave);
        QFETCH(QByteArray, valor);
        QFETCH(QString, texto);
        QCOMPARE(formatarCampoValor(chave, JsonObject::parse(valor)), texto);
    }

    void itemLists() {
        QCOMPARE(
            listaItensAmigavel(auditoriaRulesJson(
                R"([{"material":" Cobre ","quantidade":12.5,"valor":30,"total":"375"},
                         {"nome":"Latão","qty":"2,0"},{"descricao":" "},"x",
                         {"material":"Ferro","peso":3,"preco":"n/d","valor_total":"abc"}])")),
            QStringLiteral("Cobre · 12,5 · R$ 30,00/un · R$ 375,00\nLatão · 2\nFerro · 3 · n/d/un · abc"));
        QCOMPARE(listaItensAmigavel(auditoriaRulesJson("null")), QString());
    }

    void itemChanges_data() {
        QTest::addColumn<QByteArray>("antigos");
        QTest::addColumn<QByteArray>("novos");
        QTest::addColumn<QString>("resumo");
        QTest::newRow("changed, added, removed")
            << QByteArray(R"([{"material":"Cobre","quantidade":10},{"material":"Latão","quantidade":4},
                              {"material":"Cobre","quantidade":"2,5"}])")
            << QByteArray(R"([{"material":"Cobre","quantidade":10},{"material":"Ferro","qty":3}])")
            << "Cobre: 12,5 → 10\nLatão removido\nFerro adicionado (3)";
        QTest::newRow("created order")
            << QByteArray("null") << QByteArray(R"([{"material":"Cobre","quantidade":2},{"nome":"Ferro"}])")
            << "Cobre adicionado (2)";
        QTest::newRow("nothing weighed yet")
            << QByteArray("[]") << QByteArray(R"([{"material":"Cobre","quantidade":0}])")
            << "1 material no pedido";
        QTest::newRow("nameless, one")
            << QByteArray("null") << QByteArray(R"([{"quantidade":1}])") << "1 material no pedido";
        QTest::newRow("nameless, many")
            << QByteArray(R"([{"x":1}])") << QByteArray(R"([{"x":1},{"x":2}])") << "2 materiais no pedido";
        QTest::newRow("same items") << QByteArray(R"([{"material":"Cobre","quantidade":1}])")
                                    << QByteArray(R"([{"material":"Cobre","quantidade":"1"}])")
                                    << "1 material no pedido";
        QTest::newRow("nothing") << QByteArray("null") << QByteArray("null") << "";
    }
    void itemChanges() {
        QFETCH(QByteArray, antigos);
        QFETCH(QByteArray, novos);
        QFETCH(QString, resumo);
        QCOMPARE(resumoMudancaItens(JsonObject::parse(antigos), JsonObject::parse(novos)), resumo);
    }

    // The detail rows for a sample of each event kind, in plain words: money and quantities in
    // their forms, internal keys hidden.
    void detailRows_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("rows");
        QTest::newRow("empty entry") << QByteArray(R"({"dadosAntigos":{},"dadosNovos":{}})")
                                     << "Resumo = Operação registrada no sistema. Não há mais detalhes "
                                        "simplificados para este evento.";
        QTest::newRow("order edited")
            << QByteArray(R"({"motivo":" cliente pediu ","dadosAntigos":{"total":100,"tipo":"C"},
                 "dadosNovos":{"evento":"edicao_pedido","total":120,"itens":[{"material":"Cobre","quantidade":4,"valor":30}]},
                 "camposAlterados":{"total":{"antigo":100,"novo":120},"cliente_id":{"antigo":1,"novo":2},
                   "observacao":{"antigo":"a","novo":"update pedidos set x"},"precoKg":5,"payload":"{}"}})")
            << "Valor total = De R$ 100,00 para R$ 120,00 | Tipo do pedido = Compra | "
               "Materiais do pedido = Cobre · 4 · R$ 30,00/un | Motivo = cliente pediu | "
               "Observacao = De a para alteração registrada no banco de dados";
        QTest::newRow("order created, nameless items")
            << QByteArray(R"({"dadosNovos":{"evento":"criacao_pedido","total":"50","tipo":"VENDA",
                 "itens":[{"quantidade":1},{"quantidade":2}]}})")
            << "Valor total = R$ 50,00 | Tipo do pedido = Venda | Materiais / itens = 2 materiais no pedido";
        QTest::newRow("order deleted")
            << QByteArray(R"({"dadosAntigos":{"evento":"exclusao_pedido","total":80,"tipo":"sale"}})")
            << "Valor total = R$ 80,00 | Tipo do pedido = Venda";
        QTest::newRow("same totals") << QByteArray(
                                            R"({"dadosAntigos":{"total":120},"dadosNovos":{"total":120}})")
                                     << "Valor total = R$ 120,00";
        QTest::newRow("stock adjusted") << QByteArray(R"({"dadosAntigos":{"material":"Cobre","saldo":"10,5"},
                 "dadosNovos":{"evento":"ajuste_estoque_material","material":" Cobre ","saldo":12}})")
                                        << "Material = Cobre | Quantidade = Anterior: 10,5  →  Nova: 12";
        QTest::newRow("material created")
            << QByteArray(R"({"dadosNovos":{"nome_material":"Alumínio","quantidade":3.0}})")
            << "Material = Alumínio | Quantidade = 3";
        QTest::newRow("quantity without material") << QByteArray(R"({"dadosNovos":{"quantidade":3}})")
                                                   << "Resumo = Operação registrada no sistema. Não há mais "
                                                      "detalhes simplificados para este evento.";
        QTest::newRow("price changed")
            << QByteArray(
                   R"({"tabela":"precos_materiais","camposAlterados":{"preco":{"antigo":"9,5","novo":10},
                 "valor":{"antigo":7,"novo":7},"status":{"antigo":"ativo"}}})")
            << "Preço = De R$ 9,50 para R$ 10,00 | Preço = R$ 7,00";
        QTest::newRow("client fields")
            << QByteArray(
                   R"({"dadosAntigos":{"cliente_nome":"Ana","nome_cliente":"Ana S","status_pagamento":"pendente"},
                 "dadosNovos":{"cliente_nome":"Ana Lima","nome_cliente":"Ana L","status_pagamento":"pendente","usuario":true}})")
            << "Situação = pendente | Cliente = De Ana para Ana Lima | Cliente = De Ana S para Ana L | "
               "Usuário = Sim";
        QTest::newRow("listed field hides the record field")
            << QByteArray(R"({"dadosAntigos":{"status":"aberto"},"dadosNovos":{"status":"pago"},
                 "camposAlterados":{"status":{"antigo":"aberto"}}})")
            << "Resumo = Operação registrada no sistema. Não há mais detalhes simplificados para este "
               "evento.";
        QTest::newRow("changed field as a value")
            << QByteArray(
                   R"({"camposAlterados":{"observacao":" pago em dinheiro ","status":{"antigo":"x","novo":"x"}}})")
            << "Observacao = pago em dinheiro | Situação = x";
    }
    void detailRows() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, rows);
        QCOMPARE(auditoriaRulesRows(JsonObject::parse(entry)), rows);
    }

    void detailFacts() {
        const JsonObject item = auditoriaRulesJson(
            R"({"acao":"insert","usuarioNome":" Ana ","dataHora":"2026-01-15T09:07:00","tabela":"pedidos","registroId":3213})");
        QCOMPARE(fatosDetalhe(item),
                 (QList<LinhaDetalhe>{{QStringLiteral("O que aconteceu"), QStringLiteral("Criado")},
                                      {QStringLiteral("Quem fez"), QStringLiteral("Ana")},
                                      {QStringLiteral("Quando"), QStringLiteral("15/01/2026 às 09:07")},
                                      {QStringLiteral("Onde"), QStringLiteral("Pedidos (compra e venda)")},
                                      {QStringLiteral("Número do registro"), QStringLiteral("3213")}}));
        // Missing fields: nobody named, an unreadable date kept without a time, no record number.
        const JsonObject vago =
            auditoriaRulesJson(R"({"dataHora":"ontem","tabela":"clientes","registroId":"-"})");
        QCOMPARE(fatosDetalhe(vago),
                 (QList<LinhaDetalhe>{{QStringLiteral("O que aconteceu"), QStringLiteral("Atualizado")},
                                      {QStringLiteral("Quem fez"), QStringLiteral("Não informado")},
                                      {QStringLiteral("Quando"), QStringLiteral("ontem")},
                                      {QStringLiteral("Onde"), QStringLiteral("Cliente")}}));
        QCOMPARE(formatarSomenteData(JsonObject::parse("null")), QStringLiteral("-"));
        QCOMPARE(formatarSomenteHora(JsonObject::parse("\"ontem\"")), QStringLiteral("-"));
    }
};

VK_TEST_CLASS(AuditoriaRulesTest)
#include "test_auditoria_rules.moc"
