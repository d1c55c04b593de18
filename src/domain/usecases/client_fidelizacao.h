#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

// The status filter of the orders screen's "Fidelizacao" tab.
enum class FidelizacaoFiltro { todos, emObservacao, fiel, emRisco, inativo };

// One PIX account of the whole base with its loyalty status as the server wrote it.
struct FidRow {
    QString name;
    QString nameLower;
    qint64 qtdPedidos = 0;
    double valorTotal = 0.0;
    std::optional<QDateTime> dataCadastro;
    std::optional<QDateTime> ultimaMovimentacao;
    QString status;     // as received
    QString className;  // "fiel", "em_observacao", "em_risco", "inativo", else the normalised status
    int rank = 4;
    bool operator==(const FidRow&) const = default;
};

// The server's counts of the whole base.
struct FidelizacaoResumo {
    qint64 totalBase = 0;
    qint64 fieis = 0;
    qint64 emRisco = 0;
    qint64 inativos = 0;
    qint64 emObservacao = 0;
    bool operator==(const FidelizacaoResumo&) const = default;
};

struct FidelizacaoReport {
    FidelizacaoResumo resumo;
    QList<FidRow> rows;  // the server's order
};

// The pure rules of the loyalty tab: how a status text becomes a class, its label and rank, and
// how the accounts are filtered, searched and sorted.
namespace client_fidelizacao {

// Trimmed, lower-cased, blanks as "_", "ç" as "c" (other accents stay).
QString norm(const QString& status);
// The class of a status: "fiel", "em_observacao", "em_risco", "inativo", else the normalised text.
QString classOf(const QString& status);
// 0 loyal, 1 observation, 2 at risk, 3 inactive, 4 anything else.
int rank(const QString& status);
// "🟢 Fidelizado", "🔵 Observacao", "🟡 Em risco", "🔴 Inativo", else the status as received
// ("-" when it is blank).
QString label(const QString& status);
// The label without its leading colour mark, for screens whose fonts may lack it.
QString plainLabel(const QString& status);
// The class a filter keeps; none for "todos".
std::optional<QString> classOfFilter(FidelizacaoFiltro filtro);
// The opaque colour of a class (0 for unclassified) and of the base as a whole.
quint32 classColor(const QString& className);
inline constexpr quint32 kBaseColor = 0x0EA5E9;

// None for null; a date-time value as it is; else the text (untrimmed) as an ISO-8601 date or
// date-time, none when it does not read.
std::optional<QDateTime> parseDt(const QVariant& value);

// The counts and rows of the answer; "lista" when it is a list, non-object entries skipped.
FidelizacaoReport readReport(const JsonObject& answer);

// The rows of the filter's class whose lower-cased name holds the trimmed, lower-cased
// search, by rank, ties by lower-cased name.
QList<FidRow> applyFilter(const QList<FidRow>& rows, FidelizacaoFiltro filtro, const QString& search);
// A tap on a class card: its filter, or "todos" when it already is the current one.
FidelizacaoFiltro cardTap(FidelizacaoFiltro current, FidelizacaoFiltro tapped);

}  // namespace client_fidelizacao

}  // namespace vk
