#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace vk {

class JsonObject;

// The figures of the finance area's performance tab that need no screen: the answer's readers,
// the search and the four orders of the material list, the texts of each material's row, the
// indicator cards and the summary lines.

enum class PerformanceOrdenacao {
    quantidadeMaiorMenor,
    quantidadeMenorMaior,
    margemMaiorMenor,
    margemMenorMaior,
};
QList<PerformanceOrdenacao> performanceOrdenacoes();
// "Qtd: maior → menor", ...
QString rotuloPerformanceOrdenacao(PerformanceOrdenacao ordenacao);

// Amount: a number; anything else as text read with a decimal point ("12.5" is 12.5, "12,5"
// and "abc" are 0).
double performanceToDouble(const QVariant& value);
// Count: an integer; another number truncated; a text holding a whole number; otherwise 0.
qint64 performanceToInt(const QVariant& value);
// Flag: a boolean; anything else as text, trimmed and lower-cased, true for "true", "1", "sim"
// or "yes".
bool performanceToBool(const QVariant& value);

// Material id to the catalogue's code.
using PerformanceCodigos = QHash<QString, QString>;

// The figures of one answer.
struct PerformanceFiguras {
    double lucroProjetadoTotal = 0.0;
    double valorTotalEstoque = 0.0;
    double valorTotalEstoqueSemCusto = 0.0;
    double receitaPotencial = 0.0;
    double margemMediaPercentual = 0.0;
    qint64 quantidadeMateriaisComEstoque = 0;
    qint64 materiaisSemCusto = 0;
    qint64 materiaisComCusto = 0;
    qint64 materiaisComCustoBaixo = 0;
    qint64 materiaisComCustoValido = 0;
    qint64 materiaisEstoqueNegativo = 0;

    bool operator==(const PerformanceFiguras&) const = default;
};
PerformanceFiguras lerFigurasPerformance(const JsonObject& answer);
// "materiais" when it is a list: its elements that are maps, in order.
QList<QVariantMap> lerMateriaisPerformance(const JsonObject& answer);

// Whether the material matches the term (already trimmed and lower-cased; an empty term is
// not looked at here): by name, by id, by its own code, then by the catalogue code of its id.
bool materialCombinaBusca(const QVariantMap& material, const QString& termo,
                          const PerformanceCodigos& codigos);
// The materials matching the search (trimmed, lower-cased; all when blank), in the order.
QList<QVariantMap> materiaisVisiveis(const QList<QVariantMap>& materiais, const QString& busca,
                                     PerformanceOrdenacao ordenacao, const PerformanceCodigos& codigos);

// One material's row.
struct PerformanceLinhaMaterial {
    QString titulo;
    QString detalhe;
    QString valorDireita;
    QColor corDireita;
    bool semCusto = false;
    bool estoqueNegativo = false;
    bool custoSuspeito = false;
};
PerformanceLinhaMaterial linhaMaterialPerformance(const QVariantMap& material);

// One indicator card.
struct PerformanceKpiCardData {
    QString titulo;
    QString valor;
    QString subtitulo;
    QList<QColor> cores;
    QString icone;

    bool operator==(const PerformanceKpiCardData&) const = default;
};
QList<PerformanceKpiCardData> kpiCardsPerformance(const PerformanceFiguras& figuras);
// The three summary lines under the cards.
QStringList linhasResumoMateriaisPerformance(const PerformanceFiguras& figuras);
// "1 material", "2 materiais"; "" for none.
QString badgeMateriaisPerformance(qsizetype quantidade);

}  // namespace vk
