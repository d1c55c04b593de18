/*
 * Turns loosely typed JSON rows into the choices, labels, pick-up ids and date filters used when
 * skips are allocated and when finalised ones are listed. The functions hold no state and change
 * none of their input, so they may be called in any order. Cells are read through shared readers
 * such as toText and toInt, and several functions walk a list of alternative keys until one gives
 * a usable value. The order of those keys decides which value wins. The filter for finalised rows
 * combines a text search with a date test, and a row must pass both.
 */
#include "presentation/features/sales/utils/cacambas_alocacao.h"

#include "presentation/features/sales/utils/cacambas_rows.h"

#include <QLocale>
#include <QStringList>

namespace vk::cacambas {

namespace cacambas_alocacao_detail {

// Drops empty parts before joining, so a missing field leaves no dangling separator: "C7", "" and
// "5m" give "C7 · 5m". When all parts are empty the result is empty too, which the label functions
// take as the sign to use their fallback text.
QString juntar(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(sep);
}

QString ouTraco(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// The calendar day of a history date as written: a value with a zone counts by its UTC date.
std::optional<QDate> diaDaData(const QVariant& value) {
    const QString text = toText(value);
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> dt = parseDateFlexible(text);
    if (!dt) return std::nullopt;
    // A value without a zone keeps the date it was written with. Converting it to UTC could move a
    // late evening into the next day.
    if (dt->timeSpec() == Qt::LocalTime) return dt->date();
    // With an offset the UTC day can differ from the written one: 22:00 on the 10th at -03:00 is
    // 01:00 on the 11th, so the row counts for the 11th.
    return dt->toUTC().date();
}

}  // namespace cacambas_alocacao_detail

QList<JsonObject> cacambasDisponiveis(const QList<JsonObject>& cacambas) {
    QList<JsonObject> out;
    for (const JsonObject& row : cacambas)
        if (statusDaCacamba(row) == QLatin1String("disponivel")) out.append(row);
    return out;
}

QString rotuloCacambaOpcao(const JsonObject& row) {
    const QString t = cacambas_alocacao_detail::juntar(
        {toText(row.variant("codigo")), toText(row.variant("modelo")), toText(row.variant("medidas"))},
        QStringLiteral(" · "));
    return t.isEmpty() ? QStringLiteral("Caçamba #") + QString::number(toInt(row.variant("id"))) : t;
}

QString rotuloEnderecoOpcao(const JsonObject& row) {
    const QString t =
        cacambas_alocacao_detail::juntar({toText(row.variant("nome_local")), toText(row.variant("rua")),
                                          toText(row.variant("numero")), toText(row.variant("cidade"))},
                                         QStringLiteral(" · "));
    return t.isEmpty() ? QStringLiteral("Endereço #") + QString::number(toInt(row.variant("id"))) : t;
}

// The first row with the wanted id decides. If that row has no client the search ends there, even
// when a later row repeats the id with a client.
std::optional<qint64> clienteIdDoEndereco(const QList<JsonObject>& enderecos,
                                          std::optional<qint64> enderecoId) {
    // Ids below 1 are refused before the search, so a row whose own id reads as 0 can never match.
    if (!enderecoId || *enderecoId < 1) return std::nullopt;
    for (const JsonObject& row : enderecos) {
        if (toInt(row.variant("id")) != *enderecoId) continue;
        const qint64 cliente = toInt(row.variant("cliente_id"));
        if (cliente >= 1) return cliente;
        return std::nullopt;
    }
    return std::nullopt;
}

// In the pattern, "MM" is the month and "mm" the minutes; swapping the case would still give a
// plausible but wrong text.
QString formatDateTimePtBr(const QDateTime& value) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .toString(value.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A pick-up already chosen is returned as it is, even when it lies before the delivery. Otherwise
// the time of day is kept: a delivery on the 10th at 14:30 offers the 17th at 14:30.
QDateTime previsaoColetaInicial(const QDateTime& entrega, const std::optional<QDateTime>& atual) {
    return atual ? *atual : entrega.addDays(7);
}

QString codigoDaLinha(const JsonObject& row) {
    const QString codigo = toText(row.variant("codigo_cacamba"));
    return codigo.isEmpty() ? toText(row.variant("codigo")) : codigo;
}

// The delivery date comes first here, whereas formatTempoAlocada starts from the allocation date.
// A key is chosen because its text is filled, not because it parses, so an unreadable delivery
// date still stops the later keys from being tried.
QString dataResumoAlocada(const JsonObject& row) {
    if (!toText(row.variant("data_entrega")).isEmpty()) return formatDateTime(row.variant("data_entrega"));
    for (const char* key : {"data_alocacao", "alocado_em", "created_at"})
        if (!toText(row.variant(key)).isEmpty()) return formatDateTime(row.variant(key));
    return QStringLiteral("-");
}

// Missing pieces get a placeholder so that the line keeps its shape: a row with allocation 12,
// code "C7" and nothing else gives "ID 12 · C7 · Sem cliente · -".
QString resumoCardAlocada(const JsonObject& row) {
    QString cacamba = cacambas_alocacao_detail::juntar({codigoDaLinha(row), toText(row.variant("modelo"))},
                                                       QStringLiteral(" · "));
    if (cacamba.isEmpty()) cacamba = QStringLiteral("Sem caçamba");
    QString cliente = toText(row.variant("nome_cliente"));
    if (cliente.isEmpty()) cliente = QStringLiteral("Sem cliente");
    return QStringLiteral("ID ") + QString::number(idAlocacaoDaLinha(row)) + QStringLiteral(" · ") + cacamba +
           QStringLiteral(" · ") + cliente + QStringLiteral(" · ") + dataResumoAlocada(row);
}

QString formatTempoAlocada(const JsonObject& row, const QDateTime& now) {
    std::optional<QDateTime> inicio;
    for (const char* key : {"data_alocacao", "data_entrega", "created_at"}) {
        // Here a key counts only if it parses, so an unreadable allocation date falls through to
        // the delivery date and then to the creation date.
        inicio = parseDateTimeAny(row.variant(key));
        if (inicio) break;
    }
    if (!inicio) return QStringLiteral("-");
    // A start later than now, for instance from a clock that runs ahead, is held at zero and shows
    // "0d 0h 0min" rather than negative parts.
    const qint64 segundos = std::max<qint64>(0, inicio->secsTo(now));
    const qint64 minutos = segundos / 60;
    // Whole minutes are split by division, dropping leftover seconds: 191580 s are 3193 min, so
    // 3193 / 1440 = 2 days, 53 % 24 = 5 hours and 3193 % 60 = 13 minutes.
    return QString::number(minutos / (60 * 24)) + QStringLiteral("d ") +
           QString::number((minutos / 60) % 24) + QStringLiteral("h ") + QString::number(minutos % 60) +
           QStringLiteral("min");
}

QString buildEnderecoCacambaAlocada(const JsonObject& row) {
    using cacambas_alocacao_detail::ouTraco;
    QString rua = toText(row.variant("rua"));
    if (rua.isEmpty()) rua = toText(row.variant("logradouro"));
    QString t = QStringLiteral("Local: ") + ouTraco(toText(row.variant("nome_local"))) +
                QStringLiteral(" · Rua: ") + ouTraco(rua) + QStringLiteral(" · Numero: ") +
                ouTraco(toText(row.variant("numero"))) + QStringLiteral(" · Bairro: ") +
                ouTraco(toText(row.variant("bairro"))) + QStringLiteral(" · Cidade: ") +
                ouTraco(toText(row.variant("cidade"))) + QStringLiteral(" · UF: ") +
                ouTraco(toText(row.variant("uf")));
    const QString ref = toText(row.variant("endereco_descricao"));
    if (!ref.isEmpty()) t += QStringLiteral("\nRef: ") + ref;
    return t;
}

IdsFinalizacao idsFinalizacao(const JsonObject& row) {
    // The plain "id" is tried last, so an explicit allocation id wins over it. The two values fill
    // the struct by position and share one type, so swapping them would compile without a warning.
    return IdsFinalizacao{firstPositiveInt(row, {"alocacao_id", "id_alocacao", "id"}),
                          firstPositiveInt(row, {"cacamba_id", "id_cacamba", "cacambaId"})};
}

bool dataLinhaDentroFiltroFinalizadas(const JsonObject& row, const FiltroFinalizadas& filtro) {
    // Without bounds even a row with no readable date passes; once a bound is set, such a row is
    // left out.
    if (!filtro.inicio && !filtro.fim) return true;
    for (const char* key : {"data_alocacao", "data_finalizacao", "data_entrega", "data_retirada",
                            "finalizado_em", "alocado_em", "criado_em"}) {
        const std::optional<QDate> dia = cacambas_alocacao_detail::diaDaData(row.variant(key));
        if (!dia) continue;
        // One and the same date must satisfy both bounds, which are inclusive. With a filter from
        // the 10th to the 20th, a row dated the 5th and the 15th passes on the 15th, while one
        // dated the 5th and the 25th fails.
        if (filtro.inicio && *dia < *filtro.inicio) continue;
        if (filtro.fim && *dia > *filtro.fim) continue;
        return true;
    }
    return false;
}

QList<JsonObject> filtrarCacambasFinalizadas(const QList<JsonObject>& finalizadas,
                                             const FiltroFinalizadas& filtro) {
    const QString query = filtro.busca.trimmed().toLower();
    QList<JsonObject> out;
    for (const JsonObject& row : finalizadas) {
        if (!query.isEmpty()) {
            QStringList parts;
            for (const char* key :
                 {"codigo_cacamba", "codigo", "modelo", "nome_cliente", "endereco_descricao"})
                parts.append(toText(row.variant(key)));
            // The fields are searched as one text, so a query may run across neighbours: code "C7"
            // and model "Aberta" match "c7 ab".
            if (!parts.join(QLatin1Char(' ')).toLower().contains(query)) continue;
        }
        if (!dataLinhaDentroFiltroFinalizadas(row, filtro)) continue;
        out.append(row);
    }
    return out;
}

// There is no fallback label here: a row without code and model gives an empty title.
QString tituloCardFinalizada(const JsonObject& row) {
    return cacambas_alocacao_detail::juntar(
        {toText(row.variant("codigo_cacamba")), toText(row.variant("modelo"))}, QStringLiteral(" · "));
}

}  // namespace vk::cacambas
