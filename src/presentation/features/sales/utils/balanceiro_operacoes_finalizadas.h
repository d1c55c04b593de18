#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The weigher station's list of finished work: its own finalized operations beside the load
// arrivals and exits of the yard, whose lines the server lists one by one and the station shows
// as one entry per load ("GC-" and its number). Everything here is free of the screen.
namespace vk {

// A load entry or one of its lines: "_tipo_registro" upper-cased is "CARGA".
bool isCargaOperacaoFinalizada(const JsonObject& entry);
// "_carga_status", else "status", as text, upper-cased; empty when both are missing.
QString statusOperacaoFinalizada(const JsonObject& entry);
// A line's own status, upper-cased; "ATIVA" when missing.
QString statusLinhaCarga(const JsonObject& linha);
// "sentido" trimmed and upper-cased; "SAIDA" when missing or blank.
QString sentidoCarga(const JsonObject& entry);
// "Chegada" for an arrival, "Saída" otherwise (the list's word).
QString palavraSentidoCarga(const JsonObject& entry);
// "Entrada" for an arrival, "Saída" otherwise (the detail's and the PDF's label).
QString rotuloSentidoCarga(const JsonObject& entry);
// Only the boolean true: a text "true" is not a weighed line.
bool linhaCargaPesada(const JsonObject& linha);
// A weight of a load line: a number, or a text with a decimal comma or point; 0 when unreadable.
double pesoLinhaCarga(const JsonObject& linha);
// A cancelled or discarded line still shows but counts in no total (weight, packages).
bool linhaCargaContaNosTotais(const JsonObject& linha);
// "Cancelada" or "Descartada" for a line that does not count; empty otherwise.
QString marcaLinhaCargaForaDosTotais(const JsonObject& linha);

// The lines of a load entry: the objects of "_carga_linhas" when it is a list (possibly empty),
// else the entry itself as its only line.
QList<JsonObject> linhasDaCarga(const JsonObject& entry);

// One load entry from the lines of one load (any order; they are sorted by id).
JsonObject mapGrupoSaidaCargaParaOperacaoFinalizada(const QList<JsonObject>& linhas);
// The lines gathered per load ("G:" and the group id, else "L:" and the line id), loads in the
// order of their first lines.
QList<JsonObject> agruparSaidasCargaComoOperacoes(const QList<JsonObject>& linhas);

// When an entry happened, for the order of the list: "finalizado_em", else "saida_em", else
// "created_at"; 1 January 1970, 00:00 local time when the first present one does not read.
QDateTime dataOrdenacaoOperacaoFinalizada(const JsonObject& entry);
// Newest first; equal dates keep their order.
void ordenarOperacoesFinalizadas(QList<JsonObject>& entries);

// The row's date: "dd/MM HH:mm" as written (no conversion to local time), the text itself when
// it does not read as a date, nothing without a value.
std::optional<QString> rotuloDataOperacaoLista(const JsonObject& entry);
// "dd/MM/yyyy HH:mm" of "finalizado_em", else "saida_em", else "created_at", as written; the
// text as it is when it does not read; empty without a value.
QString rotuloDataCarga(const JsonObject& entry);
// The moment of a load for its ticket and term: the same keys, as an ISO-8601 date-time.
std::optional<QDateTime> dataHoraCarga(const JsonObject& entry);

// The search of the panel: the query trimmed and upper-cased is found in the code, the summary,
// the plate, the client, the marker or the material of any of the load's lines.
bool operacaoPassaBusca(const JsonObject& entry, const QString& query);
QList<JsonObject> filtrarOperacoesFinalizadas(const QList<JsonObject>& entries, const QString& query);

// The two lines of a row.
struct LinhaListaOperacao {
    QString codigo;
    QString titulo;     // weigher operation: its material ("Material")
    QString subtitulo;  // count or weight, client, date; for a load: date, code, client, marker
    QString badge;      // "Cancelada", "Em andamento" or empty
    bool carga = false;
    bool esmaecida = false;  // a cancelled load
};
LinhaListaOperacao linhaListaOperacao(const JsonObject& entry);

// The entries of a row's "Ações" menu.
enum class AcaoOperacaoFinalizada {
    detail,
    printCarga,
    pdfCarga,
    verTermoCarga,
    gerarTermoCarga,
    print,
    copy,
    cancelCarga,
    remove,
};
struct ItemMenuOperacao {
    AcaoOperacaoFinalizada acao;
    QString valor;  // "detail", "print_carga"...
    QString rotulo;
    bool destrutivo = false;
    bool habilitado = true;

    bool operator==(const ItemMenuOperacao&) const = default;
};
struct DireitosOperacoes {
    bool canFilteredQuantity = false;
    bool masterOuGerente = false;
    // A term can be signed from this computer (the signing flow is installed).
    bool termoDisponivel = true;
};
QList<ItemMenuOperacao> menuOperacaoFinalizada(const JsonObject& entry, const DireitosOperacoes& direitos,
                                               bool busy);

// The coupon and the A4 document: not for drafts nor discarded loads.
bool cargaPermiteCupom(const QString& status);
// The term: exits that are active.
bool cargaPermiteTermo(const JsonObject& entry);

// The line ids of a load entry ("_carga_ids", else "_carga_id" or "id" alone), each 1 or more.
QList<qint64> idsCargaDaOperacao(const JsonObject& entry);
// What a cancellation sends: the ids of the active lines, each once; all ids when the entry holds
// no lines.
QList<qint64> idsCargaParaCancelar(const JsonObject& entry);

// The status chip: "Em andamento" (or on another computer, named), "Cancelada", "Descartada",
// "Finalizada", or the status itself.
QString rotuloStatusCarga(const QString& status, const QString& dispositivoId, const QString& dispositivoNome,
                          const QString& machineId);

// The plate and the driver of a load: the entry's, else the first line's that has one.
QString placaDaCarga(const JsonObject& entry);
QString motoristaDaCarga(const JsonObject& entry);
// "_carga_grupo_id", else "operacao_grupo_id", trimmed.
QString grupoIdDaCarga(const JsonObject& entry);

}  // namespace vk
