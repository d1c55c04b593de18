#pragma once

// The audit tab's words, apart from the widgets that show them: area and kind labels, each
// entry's title and summary line, the texts of the list area, and the plain-language detail of
// an entry (fact boxes and labelled rows). An entry is the server's map as it came; values keep
// their JSON kind, so 12 and "12" and 12.0 are told apart where the rules care.
//
// Value-level helpers take a JsonObject holding any JSON value (a number, a text, a list...);
// a null one stands for an absent value.

#include "core/json/json_object.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace vk::auditoria {

// One choice of a filter drop-down: the value sent and the text shown.
struct OpcaoFiltro {
    QString valor;
    QString rotulo;

    bool operator==(const OpcaoFiltro&) const = default;
};

// "Área": "Todas" (empty value), then the areas by their labels.
QList<OpcaoFiltro> opcoesArea();
// "Tipo": "Todos" (empty value), "Criado", "Alterado", "Excluído".
QList<OpcaoFiltro> opcoesTipo();

// The area of a server table ("Pedido", "Cliente", ... "Registro" for any other).
QString rotuloArea(const QString& tabela);
// "Criado", "Alterado", "Excluído"; "Atualizado" for any other kind.
QString rotuloTipo(const QString& acao);
// Green, orange, red; blue grey for any other kind.
QColor corTipo(const QString& acao);

// The entry's text under key as received (numbers in their JSON form), none when absent or null.
std::optional<QString> textoDe(const JsonObject& item, const char* key);
// The "evento" of the new record, else of the old one, trimmed; empty when neither has one.
QString eventoDe(const JsonObject& item);
// The ready title when there is one, else one made from the event, or from area, number and kind.
QString tituloItem(const JsonObject& item);
// "dd/MM/yyyy HH:mm" in local time; "-" when absent; a text that is no date-time unchanged.
QString formatarDataHora(const JsonObject& valor);
// The entry's "dataHora" as the list shows it.
QString dataLista(const JsonObject& item);
// The ready summary, else date and author, totals and reason joined with " · ".
QString resumoItem(const JsonObject& item);
// The summary as the list shows it: without its leading date-and-author part.
QString resumoLista(const JsonObject& item);
// "Por {name}", or "Por usuário não informado".
QString autorLista(const JsonObject& item);
// A server message in words for the operator (no account log, connection, or as it came).
QString mensagemAmigavelApi(const QString& mensagem);
// "1 alteração encontrada", "{n} alterações encontradas".
QString contagemAlteracoes(int total);
// Shown when the log is unavailable and the server gave no reason.
QString textoIndisponivelPadrao();

// One line of the detail: a label above a value, or a fact box.
struct LinhaDetalhe {
    QString rotulo;
    QString valor;

    bool operator==(const LinhaDetalhe&) const = default;
};

// The fact boxes: "O que aconteceu", "Quem fez", "Quando", "Onde" and, when the entry names
// its record, "Número do registro".
QList<LinhaDetalhe> fatosDetalhe(const JsonObject& item);
// The rows under "Detalhes", in order; "Resumo" alone when nothing else can be said.
QList<LinhaDetalhe> linhasDetalheAmigavel(const JsonObject& item);

// One line per named item: name, quantity, unit price "/un" and line total, joined by " · ".
QString listaItensAmigavel(const JsonObject& itens);
// What changed in an order's materials, per name; a count when nothing did. Null lists stand for none.
QString resumoMudancaItens(const JsonObject& antigos, const JsonObject& novos);
// The label of a changed field; empty hides it.
QString rotuloCampo(const QString& chave);
// The text of a changed field's value; "-" when absent (which hides the row).
QString formatarCampoValor(const QString& chave, const JsonObject& valor);
// "R$ 1.234,56" of a number or of a text read with "," as the decimal point; any other text as it is.
QString formatarValor(const JsonObject& valor);
// A whole number without decimals, else at most three, trailing zeros dropped; other texts as they are.
QString formatarQuantidade(const JsonObject& valor);
// "Venda", "Compra" or empty.
QString rotuloTipoPedido(const JsonObject& valor);
// "dd/MM/yyyy" and "HH:mm" of a date-time in local time ("-" when absent; the date also keeps
// an unreadable text as it is, the time gives "-" for it).
QString formatarSomenteData(const JsonObject& valor);
QString formatarSomenteHora(const JsonObject& valor);

}  // namespace vk::auditoria
