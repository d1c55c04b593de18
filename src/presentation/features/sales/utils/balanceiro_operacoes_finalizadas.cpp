/*
 * Turns finished work held as loose JSON objects, weigher operations and yard loads alike, into
 * sorted entries, row texts, menus and cancellation ids. Load lines first go through
 * agruparSaidasCargaComoOperacoes, which builds one merged entry per load whose "_carga_" keys
 * carry the group's status, ids and original lines. Several later functions read those keys first
 * and fall back to the plain ones, so they also accept a single line that was not merged. Sorting,
 * searching, row texts and the menu then work on the resulting entries. No state is kept between
 * calls.
 */
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_variant.h"
#include "core/time/api_date_time.h"
#include "domain/entities/balanceiro_operacao.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace vk {

namespace balanceiro_operacoes_finalizadas_detail {

// Statuses are upper-cased before they meet these words, so the words themselves must stay in
// upper case or no comparison would match.
const QString kAtiva = QStringLiteral("ATIVA");
const QString kRascunho = QStringLiteral("RASCUNHO");
const QString kCancelada = QStringLiteral("CANCELADA");
const QString kDescartada = QStringLiteral("DESCARTADA");

// A member as text the way the list compares it: a text as is, a number in its JSON form.
QString textoDe(const JsonObject& o, const char* key) {
    return o.text(key);
}

// The first present of the keys, as the value it holds.
QVariant primeiroPresente(const JsonObject& o, std::initializer_list<const char*> keys) {
    // Presence decides, not readability: a key that is present with an unreadable value still
    // wins, and the later keys are not tried.
    for (const char* key : keys)
        if (o.contains(key)) return o.variant(key);
    return {};
}

// An ISO-8601 text read with the fields as written: an offset stays the value's own.
std::optional<QDateTime> isoComoEscrito(const QString& raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const int blank = text.indexOf(QLatin1Char(' '));
    // A blank between date and time is brought to the "T" form before parsing. Only the first
    // blank is replaced; a further one stays in the text.
    if (blank >= 0) text[blank] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The second attempt covers texts that the format with milliseconds does not accept.
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

QString rotuloData(const QVariant& value, const QString& formato) {
    if (!value.isValid() || value.isNull()) return {};
    const QString text = value.toString();
    // The value is formatted without a change of zone: a text whose time part is 14:07-03:00 shows
    // 14:07 whatever the computer's zone.
    if (const auto dt = isoComoEscrito(text)) return dt->toString(formato);
    return text;
}

Json jsonDeTexto(const QString& s) {
    return Json(toStd(s));
}

}  // namespace balanceiro_operacoes_finalizadas_detail

// Whatever lacks the mark is handled as a weigher operation by the row and menu builders.
// mapGrupoSaidaCargaParaOperacaoFinalizada writes the mark, so merged loads carry it even when
// their lines did not.
bool isCargaOperacaoFinalizada(const JsonObject& entry) {
    return entry.text("_tipo_registro").toUpper() == QLatin1String("CARGA");
}

QString statusOperacaoFinalizada(const JsonObject& entry) {
    if (entry.contains("_carga_status")) return entry.text("_carga_status").toUpper();
    return entry.text("status").toUpper();
}

// The default has consequences: a line without a status counts in the totals, makes its load
// active and is among the ids sent for cancellation.
QString statusLinhaCarga(const JsonObject& linha) {
    const QString s = linha.text("status").toUpper();
    return s.isEmpty() ? balanceiro_operacoes_finalizadas_detail::kAtiva : s;
}

// The two label functions test only for "ENTRADA", so an unknown word is labelled as an exit.
// cargaPermiteTermo is stricter and wants "SAIDA" itself, which the default here supplies for a
// missing value.
QString sentidoCarga(const JsonObject& entry) {
    const QString s = entry.text("sentido").toUpper();
    return s.isEmpty() ? QStringLiteral("SAIDA") : s;
}

QString palavraSentidoCarga(const JsonObject& entry) {
    return sentidoCarga(entry) == QLatin1String("ENTRADA") ? QStringLiteral("Chegada")
                                                           : QStringLiteral("Saída");
}

QString rotuloSentidoCarga(const JsonObject& entry) {
    return sentidoCarga(entry) == QLatin1String("ENTRADA") ? QStringLiteral("Entrada")
                                                           : QStringLiteral("Saída");
}

bool linhaCargaPesada(const JsonObject& linha) {
    const QVariant v = linha.variant("pesado");
    // The type is tested first because QVariant::toBool would also turn a non-zero number or most
    // non-empty texts into true.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

double pesoLinhaCarga(const JsonObject& linha) {
    return balanceiroToDouble(linha.variant("peso_kg"));
}

bool linhaCargaContaNosTotais(const JsonObject& linha) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    const QString s = statusLinhaCarga(linha);
    // Statuses are excluded by name, so a draft or an unknown status still counts.
    return s != d::kCancelada && s != d::kDescartada;
}

QString marcaLinhaCargaForaDosTotais(const JsonObject& linha) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    const QString s = statusLinhaCarga(linha);
    if (s == d::kCancelada) return QStringLiteral("Cancelada");
    if (s == d::kDescartada) return QStringLiteral("Descartada");
    return {};
}

QList<JsonObject> linhasDaCarga(const JsonObject& entry) {
    // The type is tested, not the length: falling back on an empty list would pass the load's own
    // summary off as one of its lines.
    if (entry.variant("_carga_linhas").typeId() == QMetaType::QVariantList)
        return entry.list("_carga_linhas");
    return {entry};
}

// Builds the merged entry in three steps: copy the lowest-id line, gather values over all lines in
// one loop, then overwrite the copied keys with the group's values. Keys that are not overwritten
// keep what the first line held.
JsonObject mapGrupoSaidaCargaParaOperacaoFinalizada(const QList<JsonObject>& linhasDoGrupo) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    QList<JsonObject> linhas = linhasDoGrupo;
    // The lowest id becomes "first", which supplies the client, the direction, the dates and the
    // device. Sorting makes these independent of the order in which the lines arrive.
    std::stable_sort(linhas.begin(), linhas.end(), [](const JsonObject& a, const JsonObject& b) {
        return balanceiroToInt(a.variant("id")) < balanceiroToInt(b.variant("id"));
    });
    // This has to come before linhas.first(), which needs a non-empty list. The reference taken
    // there points into linhas, so the list must not change afterwards.
    if (linhas.isEmpty()) return {};
    const JsonObject& first = linhas.first();
    Json out = first.isObject() ? first.json() : Json::object();

    const qint64 numero = balanceiroToInt(first.variant("numero_operacao"));
    const qint64 primeiroId = balanceiroToInt(first.variant("id"));
    out["_tipo_registro"] = "CARGA";
    // With number 12 the code is "GC-12". With number 0 and first id 345 it is "GC-345", and
    // "numero_operacao" is set to null so that the id is not taken for a number.
    out["codigo_operacao"] =
        d::jsonDeTexto(QStringLiteral("GC-") + QString::number(numero >= 1 ? numero : primeiroId));
    out["numero_operacao"] = numero >= 1 ? Json(numero) : Json(nullptr);

    QString placa;
    QString motorista;
    std::optional<qint64> motoristaId;
    QStringList materiais;
    double peso = 0.0;
    bool algumPesado = false;
    bool ativa = false, rascunho = false, cancelada = false;
    Json ids = Json::array();
    Json linhasJson = Json::array();
    for (const JsonObject& l : linhas) {
        // The first non-empty value in id order wins, so a line without a plate or driver does not
        // hide the one given by a later line.
        if (placa.isEmpty()) placa = l.text("placa");
        if (motorista.isEmpty()) motorista = l.text("motorista_nome");
        if (!motoristaId) {
            const qint64 m = balanceiroToInt(l.variant("motorista_id"));
            // Anything below 1 is treated as no id, and the search goes on in the next line.
            if (m >= 1) motoristaId = m;
        }
        const QString material = l.text("material_nome");
        if (!material.isEmpty()) materiais.append(material);
        if (linhaCargaPesada(l)) {
            // Set even for a cancelled line, because it tells that weighing took place, not that
            // weight counts. Weighed lines of 100 and 50 active and 30 cancelled give a weight of
            // 150; the cancelled one alone gives 0, with "_carga_sem_peso" still false.
            algumPesado = true;
            // Cancelled and discarded lines stay listed but weigh nothing in the load.
            if (linhaCargaContaNosTotais(l)) peso += pesoLinhaCarga(l);
        }
        const QString status = statusLinhaCarga(l);
        ativa = ativa || status == d::kAtiva;
        rascunho = rascunho || status == d::kRascunho;
        cancelada = cancelada || status == d::kCancelada;
        const qint64 id = balanceiroToInt(l.variant("id"));
        // Lines without a usable id are left out here but are still added to linhasJson, so the
        // two lists can differ in length and must not be paired by position.
        if (id >= 1) ids.push_back(id);
        linhasJson.push_back(l.isObject() ? l.json() : Json::object());
    }

    const QString palavra = palavraSentidoCarga(first);
    QString resumo = palavra + QStringLiteral(" · ") + placa;
    // The count is of lines that name a material, not of distinct materials: two lines of the same
    // one read "2 materiais".
    if (materiais.size() == 1)
        resumo += QStringLiteral(" · ") + materiais.first();
    else if (materiais.size() > 1)
        resumo += QStringLiteral(" · ") + QString::number(materiais.size()) + QStringLiteral(" materiais");
    out["material_nome"] = d::jsonDeTexto(resumo);
    out["peso"] = peso;
    out["itens_count"] = static_cast<qint64>(linhas.size());
    out["cliente_nome"] = d::jsonDeTexto(first.text("cliente_nome"));
    out["placa"] = d::jsonDeTexto(placa);
    out["motorista_nome"] = d::jsonDeTexto(motorista);
    // Without a driver id in any line the key is not written, and the value copied from the first
    // line, if there was one, remains.
    if (motoristaId) out["motorista_id"] = *motoristaId;
    out["sentido"] = d::jsonDeTexto(sentidoCarga(first));
    out["responsavel_marcacao_nome"] = d::jsonDeTexto(first.text("responsavel_marcacao_nome"));
    // Copies the JSON value itself rather than its text, so a date keeps the form it arrived in.
    const auto copia = [&first](const char* key) -> Json {
        const JsonObject& o = first;
        if (!o.contains(key)) return Json(nullptr);
        return o.json().at(key);
    };
    out["finalizado_em"] = first.contains("saida_em") ? copia("saida_em") : copia("criado_em");
    out["created_at"] = first.contains("criado_em") ? copia("criado_em") : copia("saida_em");
    QString statusGrupo;
    // One active line makes the whole load active, then a draft outranks a cancellation. When none
    // of the three occurs, as with lines that are all discarded, the first line's status stands.
    if (ativa)
        statusGrupo = d::kAtiva;
    else if (rascunho)
        statusGrupo = d::kRascunho;
    else if (cancelada)
        statusGrupo = d::kCancelada;
    else
        statusGrupo = first.text("status").toUpper();
    out["_carga_status"] = d::jsonDeTexto(statusGrupo);
    out["_carga_id"] = primeiroId;
    out["_carga_ids"] = ids;
    out["_carga_grupo_id"] = d::jsonDeTexto(first.text("operacao_grupo_id"));
    out["_carga_linhas"] = linhasJson;
    out["_carga_sem_peso"] = !algumPesado;
    out["_carga_dispositivo_id"] = d::jsonDeTexto(first.text("dispositivo_id"));
    out["_carga_dispositivo_nome"] = d::jsonDeTexto(first.text("dispositivo_nome"));
    return JsonObject(std::move(out));
}

// Each line joins its group's list, and each list then becomes one entry. The hash has no order of
// its own, so ordem remembers the keys as they first appear.
QList<JsonObject> agruparSaidasCargaComoOperacoes(const QList<JsonObject>& linhas) {
    QStringList ordem;
    QHash<QString, QList<JsonObject>> grupos;
    for (const JsonObject& l : linhas) {
        const QString grupo = l.text("operacao_grupo_id");
        // The prefixes keep the two kinds of key apart: group "7" and an ungrouped line with id 7
        // become "G:7" and "L:7", not one load.
        const QString chave =
            grupo.isEmpty() ? QStringLiteral("L:") + l.text("id") : QStringLiteral("G:") + grupo;
        auto it = grupos.find(chave);
        if (it == grupos.end()) {
            ordem.append(chave);
            it = grupos.insert(chave, {});
        }
        it->append(l);
    }
    QList<JsonObject> out;
    out.reserve(ordem.size());
    for (const QString& chave : ordem)
        out.append(mapGrupoSaidaCargaParaOperacaoFinalizada(grupos.value(chave)));
    return out;
}

QDateTime dataOrdenacaoOperacaoFinalizada(const JsonObject& entry) {
    for (const char* key : {"finalizado_em", "saida_em", "created_at"}) {
        if (!entry.contains(key)) continue;
        if (const auto d = parseBalanceiroData(entry.variant(key))) return *d;
        // The first present key settles the matter. An unreadable date there goes to the fallback
        // below, not on to the next key.
        break;
    }
    // The early date sends entries without a readable one towards the end of a list sorted newest
    // first.
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0));
}

void ordenarOperacoesFinalizadas(QList<JsonObject>& entries) {
    QList<std::pair<QDateTime, JsonObject>> keyed;
    keyed.reserve(entries.size());
    for (JsonObject& e : entries)
        keyed.append(std::make_pair(dataOrdenacaoOperacaoFinalizada(e), std::move(e)));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    entries.clear();
    for (auto& pair : keyed) entries.append(std::move(pair.second));
}

std::optional<QString> rotuloDataOperacaoLista(const JsonObject& entry) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    // These keys differ from the ones used for sorting: "criado_em" is read here and "saida_em" is
    // not.
    const QVariant v = d::primeiroPresente(entry, {"finalizado_em", "created_at", "criado_em"});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return d::rotuloData(v, QStringLiteral("dd/MM HH:mm"));
}

QString rotuloDataCarga(const JsonObject& entry) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    return d::rotuloData(d::primeiroPresente(entry, {"finalizado_em", "saida_em", "created_at"}),
                         QStringLiteral("dd/MM/yyyy HH:mm"));
}

std::optional<QDateTime> dataHoraCarga(const JsonObject& entry) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    const QVariant v = d::primeiroPresente(entry, {"finalizado_em", "saida_em", "created_at"});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    // Unlike the labels, this goes through parseApiDateTime and yields a moment, or nothing if the
    // text does not parse.
    return parseApiDateTime(v.toString());
}

bool operacaoPassaBusca(const JsonObject& entry, const QString& query) {
    const QString q = query.trimmed().toUpper();
    // A blank query passes every entry, so clearing the search box brings back the full list.
    if (q.isEmpty()) return true;
    for (const char* key :
         {"codigo_operacao", "material_nome", "placa", "cliente_nome", "responsavel_marcacao_nome"})
        if (entry.text(key).toUpper().contains(q)) return true;
    // A merged load of several materials shows only their number in "material_nome", so the names
    // have to be looked up in its lines.
    for (const JsonObject& l : entry.list("_carga_linhas"))
        if (l.text("material_nome").toUpper().contains(q)) return true;
    return false;
}

QList<JsonObject> filtrarOperacoesFinalizadas(const QList<JsonObject>& entries, const QString& query) {
    QList<JsonObject> out;
    for (const JsonObject& e : entries)
        if (operacaoPassaBusca(e, query)) out.append(e);
    return out;
}

// Weigher operations fill the title and return early. Loads leave the title empty and may get a
// badge and the faded look; a status other than cancelled or draft gets no badge.
LinhaListaOperacao linhaListaOperacao(const JsonObject& entry) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    LinhaListaOperacao out;
    out.codigo = entry.text("codigo_operacao");
    out.carga = isCargaOperacaoFinalizada(entry);
    const std::optional<QString> data = rotuloDataOperacaoLista(entry);
    const QString cliente = entry.text("cliente_nome");
    if (!out.carga) {
        out.titulo =
            entry.contains("material_nome") ? entry.text("material_nome") : QStringLiteral("Material");
        // The item count is preferred, and the weight is shown only when the count is below 1: a
        // count of 3 gives "3 item(ns)".
        const qint64 itens = balanceiroToInt(entry.variant("itens_count"));
        QString sub;
        if (itens >= 1) {
            sub = QString::number(itens) + QStringLiteral(" item(ns)");
        } else {
            const double peso = json::readNumberVariant(entry.variant("peso")).value_or(0.0);
            sub = fmt::number(peso, 1) + QStringLiteral(" kg");
        }
        if (!cliente.isEmpty()) sub += QStringLiteral(" • ") + cliente;
        if (data && !data->isEmpty()) sub += QStringLiteral(" • ") + *data;
        out.subtitulo = sub;
        return out;
    }
    const QString status = statusOperacaoFinalizada(entry);
    if (status == d::kCancelada) out.badge = QStringLiteral("Cancelada");
    if (status == d::kRascunho) out.badge = QStringLiteral("Em andamento");
    out.esmaecida = status == d::kCancelada;
    QStringList partes;
    if (data && !data->isEmpty()) partes << *data;
    partes << out.codigo;
    if (!cliente.isEmpty()) partes << cliente;
    const QString marcador = entry.text("responsavel_marcacao_nome");
    if (!marcador.isEmpty()) partes << marcador;
    out.subtitulo = partes.join(QStringLiteral(" · "));
    return out;
}

// Works by exclusion, so an empty or unknown status allows the coupon. The status is normalized
// here because callers may pass it raw.
bool cargaPermiteCupom(const QString& status) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    const QString s = status.trimmed().toUpper();
    return s != d::kRascunho && s != d::kDescartada;
}

// Works by inclusion, the reverse of the coupon rule: an entry with no status at all gets no term.
bool cargaPermiteTermo(const JsonObject& entry) {
    return sentidoCarga(entry) == QLatin1String("SAIDA") &&
           statusOperacaoFinalizada(entry) == balanceiro_operacoes_finalizadas_detail::kAtiva;
}

// The order of the appends is the order of the menu. A draft load ends up with just "Ver detalhes"
// and "Copiar código", since the coupon, the term and the cancellation each depend on its status.
QList<ItemMenuOperacao> menuOperacaoFinalizada(const JsonObject& entry, const DireitosOperacoes& direitos,
                                               bool busy) {
    using A = AcaoOperacaoFinalizada;
    namespace d = balanceiro_operacoes_finalizadas_detail;
    const bool carga = isCargaOperacaoFinalizada(entry);
    const QString status = statusOperacaoFinalizada(entry);
    QList<ItemMenuOperacao> out;
    if (carga) {
        out.append(ItemMenuOperacao{A::detail, QStringLiteral("detail"), QStringLiteral("Ver detalhes")});
        if (cargaPermiteCupom(status)) {
            out.append(ItemMenuOperacao{A::printCarga, QStringLiteral("print_carga"),
                                        QStringLiteral("Imprimir cupom")});
            if (direitos.canFilteredQuantity)
                out.append(
                    ItemMenuOperacao{A::pdfCarga, QStringLiteral("pdf_carga"), QStringLiteral("PDF A4")});
        }
        if (cargaPermiteTermo(entry) && direitos.masterOuGerente) {
            out.append(ItemMenuOperacao{A::verTermoCarga, QStringLiteral("ver_termo_carga"),
                                        QStringLiteral("Ver termo")});
            if (direitos.termoDisponivel)
                out.append(ItemMenuOperacao{A::gerarTermoCarga, QStringLiteral("gerar_termo_carga"),
                                            QStringLiteral("Gerar termo")});
        }
    } else {
        out.append(ItemMenuOperacao{A::print, QStringLiteral("print"), QStringLiteral("Imprimir")});
    }
    out.append(ItemMenuOperacao{A::copy, QStringLiteral("copy"), QStringLiteral("Copiar código")});
    if (carga && status == d::kAtiva)
        out.append(ItemMenuOperacao{A::cancelCarga, QStringLiteral("cancel_carga"),
                                    QStringLiteral("Cancelar carga"), true});
    // While busy, the removal stays in the menu but is disabled.
    if (!carga)
        out.append(ItemMenuOperacao{A::remove, QStringLiteral("delete"), QStringLiteral("Excluir marcação"),
                                    true, !busy});
    return out;
}

QList<qint64> idsCargaDaOperacao(const JsonObject& entry) {
    QList<qint64> out;
    const QVariant ids = entry.variant("_carga_ids");
    // Once "_carga_ids" is a list it is final: if it holds no usable id the result is empty, and
    // "_carga_id" and "id" are not consulted.
    if (ids.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : ids.toList()) {
            const qint64 id = balanceiroToInt(v);
            if (id >= 1) out.append(id);
        }
        return out;
    }
    const qint64 id =
        balanceiroToInt(entry.contains("_carga_id") ? entry.variant("_carga_id") : entry.variant("id"));
    if (id >= 1) out.append(id);
    return out;
}

QList<qint64> idsCargaParaCancelar(const JsonObject& entry) {
    const QList<qint64> todos = idsCargaDaOperacao(entry);
    if (todos.isEmpty()) return {};
    const QList<JsonObject> linhas = entry.list("_carga_linhas");
    if (linhas.isEmpty()) return todos;
    QList<qint64> out;
    QSet<qint64> vistos;
    for (const JsonObject& l : linhas) {
        if (statusLinhaCarga(l) != QLatin1String("ATIVA")) continue;
        const qint64 id = balanceiroToInt(l.variant("id"));
        if (id < 1 || vistos.contains(id)) continue;
        vistos.insert(id);
        out.append(id);
    }
    return out;
}

QString rotuloStatusCarga(const QString& status, const QString& dispositivoId, const QString& dispositivoNome,
                          const QString& machineId) {
    namespace d = balanceiro_operacoes_finalizadas_detail;
    const QString s = status.trimmed().toUpper();
    if (s == d::kRascunho) {
        const QString device = dispositivoId.trimmed();
        const QString machine = machineId.trimmed();
        // Another computer is named only when both ids are known and differ; with either one
        // missing the plain label is used.
        if (device.isEmpty() || machine.isEmpty() || device == machine) return QStringLiteral("Em andamento");
        const QString nome = dispositivoNome.trimmed();
        return QStringLiteral("Em andamento em outro computador (") +
               (nome.isEmpty() ? QStringLiteral("outro computador") : nome) + QStringLiteral(")");
    }
    if (s == d::kCancelada) return QStringLiteral("Cancelada");
    if (s == d::kDescartada) return QStringLiteral("Descartada");
    if (s == d::kAtiva) return QStringLiteral("Finalizada");
    return s;
}

// An entry without a list of lines comes back from linhasDaCarga as its own single line, so the
// loop then finds nothing new and the result is empty.
QString placaDaCarga(const JsonObject& entry) {
    QString placa = entry.text("placa");
    if (!placa.isEmpty()) return placa;
    for (const JsonObject& l : linhasDaCarga(entry))
        if (!(placa = l.text("placa")).isEmpty()) return placa;
    return {};
}

QString motoristaDaCarga(const JsonObject& entry) {
    QString nome = entry.text("motorista_nome");
    if (!nome.isEmpty()) return nome;
    for (const JsonObject& l : linhasDaCarga(entry))
        if (!(nome = l.text("motorista_nome")).isEmpty()) return nome;
    return {};
}

// Merged loads carry the first key; a single line that was not merged still has the second.
QString grupoIdDaCarga(const JsonObject& entry) {
    const QString g = entry.text("_carga_grupo_id");
    return g.isEmpty() ? entry.text("operacao_grupo_id") : g;
}

}  // namespace vk
