/*
 * Turns the server's loyalty answer into rows that are ready to filter, and decides what a tab
 * shows after a search or a tap on a card. Free-form status texts are reduced to a class, and
 * label, rank and colour depend on that class. readReport stores class, rank and lower-cased name
 * in each row, so applyFilter compares stored values and does not normalise again. Rows built
 * elsewhere need those three fields filled in before they are filtered.
 */
#include "domain/usecases/client_fidelizacao.h"

#include "core/time/api_date_time.h"
#include "domain/usecases/client_gains.h"

#include <algorithm>

namespace vk::client_fidelizacao {

namespace client_fidelizacao_detail {

// A missing or null field becomes an empty string, so the row is kept with a blank text.
QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

}  // namespace client_fidelizacao_detail

// Trimming comes first so that outer blanks do not turn into underscores, and lower-casing comes
// before the loop so that a capital "Ç" is replaced too. " Em Risco " becomes "em_risco".
QString norm(const QString& status) {
    QString out = status.trimmed().toLower();
    for (QChar& c : out) {
        if (c.isSpace())
            c = QLatin1Char('_');
        else if (c == QChar(0x00E7))
            c = QLatin1Char('c');
    }
    return out;
}

// Accepts several spellings of a class, such as "Fidelizado" for "fiel". The four class names map
// to themselves, so a stored className can be passed in again.
QString classOf(const QString& status) {
    const QString n = norm(status);
    if (n == u"fiel" || n == u"fidelizado") return QStringLiteral("fiel");
    if (n == u"em_observacao" || n == u"emobservacao" || n == u"observacao")
        return QStringLiteral("em_observacao");
    if (n == u"em_risco" || n == u"emrisco") return QStringLiteral("em_risco");
    if (n == u"inativo") return QStringLiteral("inativo");
    return n;
}

namespace client_fidelizacao_detail {

// Expects a class from classOf, not a raw status: "Fidelizado" would give 4 here, while rank()
// gives 0.
int rankOfClass(const QString& c) {
    if (c == u"fiel") return 0;
    if (c == u"em_observacao") return 1;
    if (c == u"em_risco") return 2;
    if (c == u"inativo") return 3;
    return 4;
}

}  // namespace client_fidelizacao_detail

int rank(const QString& status) {
    return client_fidelizacao_detail::rankOfClass(classOf(status));
}

QString label(const QString& status) {
    const QString c = classOf(status);
    if (c == u"fiel") return QStringLiteral("🟢 Fidelizado");
    if (c == u"em_observacao") return QStringLiteral("🔵 Observacao");
    if (c == u"em_risco") return QStringLiteral("🟡 Em risco");
    if (c == u"inativo") return QStringLiteral("🔴 Inativo");
    return status.trimmed().isEmpty() ? QStringLiteral("-") : status;
}

// The cut at the first blank is valid only for the four marked labels. An unclassified "novo
// cliente" has no mark and would lose its first word, hence the check for rank 4.
QString plainLabel(const QString& status) {
    const QString full = label(status);
    if (rank(status) == 4) return full;
    return full.mid(full.indexOf(QLatin1Char(' ')) + 1);
}

std::optional<QString> classOfFilter(FidelizacaoFiltro filtro) {
    switch (filtro) {
        case FidelizacaoFiltro::todos:
            return std::nullopt;
        case FidelizacaoFiltro::emObservacao:
            return QStringLiteral("em_observacao");
        case FidelizacaoFiltro::fiel:
            return QStringLiteral("fiel");
        case FidelizacaoFiltro::emRisco:
            return QStringLiteral("em_risco");
        case FidelizacaoFiltro::inativo:
            return QStringLiteral("inativo");
    }
    // Reached only by a value outside the enumerators; it then filters nothing.
    return std::nullopt;
}

quint32 classColor(const QString& className) {
    if (className == u"fiel") return 0x22C55E;
    if (className == u"em_observacao") return 0x38BDF8;
    if (className == u"em_risco") return 0xEAB308;
    if (className == u"inativo") return 0xEF4444;
    return 0;
}

std::optional<QDateTime> parseDt(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    // A value that already is a date-time skips the text parser; an invalid one counts as none.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    const QString text = value.toString();
    if (text.isEmpty()) return std::nullopt;
    return parseIsoDateTime(text);
}

// The counts are taken from "resumo" as sent and are not recomputed from the rows, so the two can
// differ. Where two key names are given, both the camel-case and the alternative spelling are
// accepted.
FidelizacaoReport readReport(const JsonObject& answer) {
    namespace d = client_fidelizacao_detail;
    FidelizacaoReport report;
    const JsonObject resumo = answer.object("resumo");
    report.resumo.totalBase = client_gains::asInt(resumo.variant({"totalBase", "total_base"}));
    report.resumo.fieis = client_gains::asInt(resumo.variant("fieis"));
    report.resumo.emRisco = client_gains::asInt(resumo.variant({"emRisco", "em_risco"}));
    report.resumo.inativos = client_gains::asInt(resumo.variant("inativos"));
    report.resumo.emObservacao = client_gains::asInt(resumo.variant({"emObservacao", "em_observacao"}));
    const QList<JsonObject> lista = answer.list("lista");
    report.rows.reserve(lista.size());
    for (const JsonObject& entry : lista) {
        FidRow row;
        row.name = d::textOf(entry.variant("nome"));
        row.nameLower = row.name.toLower();
        row.qtdPedidos = client_gains::asInt(entry.variant({"qtdPedidos", "qtd_pedidos"}));
        row.valorTotal = client_gains::asDouble(entry.variant({"valorTotal", "valor_total"}));
        row.dataCadastro = parseDt(entry.variant({"dataCadastro", "data_cadastro"}));
        row.ultimaMovimentacao = parseDt(entry.variant({"ultimaMovimentacao", "ultima_movimentacao"}));
        row.status = d::textOf(entry.variant({"fidelizacao", "statusFidelizacao"}));
        row.className = classOf(row.status);
        // Reads className, so it has to follow the line that sets it.
        row.rank = d::rankOfClass(row.className);
        report.rows.append(std::move(row));
    }
    return report;
}

QList<FidRow> applyFilter(const QList<FidRow>& rows, FidelizacaoFiltro filtro, const QString& search) {
    const std::optional<QString> wanted = classOfFilter(filtro);
    const QString query = search.trimmed().toLower();
    QList<FidRow> out;
    for (const FidRow& row : rows) {
        if (wanted && row.className != *wanted) continue;
        if (!query.isEmpty() && !row.nameLower.contains(query)) continue;
        out.append(row);
    }
    // Rows equal in both rank and lower-cased name keep the order they came in, because the sort
    // is stable.
    std::stable_sort(out.begin(), out.end(), [](const FidRow& a, const FidRow& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.nameLower.compare(b.nameLower) < 0;
    });
    return out;
}

FidelizacaoFiltro cardTap(FidelizacaoFiltro current, FidelizacaoFiltro tapped) {
    if (tapped == FidelizacaoFiltro::todos) return FidelizacaoFiltro::todos;
    return current == tapped ? FidelizacaoFiltro::todos : tapped;
}

}  // namespace vk::client_fidelizacao
