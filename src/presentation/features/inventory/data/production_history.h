#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

class JsonObject;

// The history of productions ("produções"): what each recorded one made and cost.
//
// One output material ("saída") of a recorded production ("targets").
struct SaidaResumo {
    QString rotulo;
    QString nome;
    double quantidade = 0.0;  // kg
    double custoMedio = 0.0;  // per kg
    double precoVenda = 0.0;  // per kg

    static SaidaResumo fromMap(const JsonObject& map);
    bool operator==(const SaidaResumo&) const = default;
};

// One additional cost of a production ("custos_adicionais").
struct CustoResumo {
    QString tipo;
    QString descricao;
    double valor = 0.0;

    static CustoResumo fromMap(const JsonObject& map);
    // "Frete — Caminhão", or the type alone.
    QString rotulo() const;
    bool operator==(const CustoResumo&) const = default;
};

// A recorded production as the history shows it. The server's figures are kept as sent; only
// the unit costs missing from the record and the profit comparison are derived.
struct ProducaoResumo {
    qint64 id = 0;
    QString tipo = QStringLiteral("DESMANCHE");
    QString operador;
    std::optional<QDateTime> data;
    QString dataBruta;
    QString descricao;
    QString materialOrigem;
    double quantidadeOrigem = 0.0;
    double custoUnitario = 0.0;
    double precoVendaOrigem = 0.0;
    double custoInsumos = 0.0;
    double custoAdicionais = 0.0;
    double valorRecuperadoPerda = 0.0;
    double custoProducaoLiquido = 0.0;
    double qtdPerda = 0.0;
    QString destinoPerda;
    QList<SaidaResumo> saidas;
    QList<CustoResumo> custos;

    static ProducaoResumo fromMap(const JsonObject& record);

    // 0 for nothing; integers as they are, reals truncated, texts read as integers.
    static qint64 asInt(const QVariant& value);
    // 0 for nothing; numbers as they are; texts with "," read as "."; 0 when unreadable.
    static double asDouble(const QVariant& value);
    // The first of the operator keys with a value that is neither blank nor "null"; "nome" takes
    // its "sobrenome" along.
    static QString pickOperador(const JsonObject& record);

    bool isPrensa() const;
    QString tipoLabel() const;
    // "dd/MM/yyyy HH:mm" of the date as written, else the text as received, else "—".
    QString dataTexto() const;
    QString materialResumo() const;

    double receitaComProducao() const;
    double lucroComProducao() const;
    double lucroSemProduzir() const;
    double ganhoProducao() const;

    bool operator==(const ProducaoResumo&) const = default;
};

namespace production_history {

// Blue for a press, purple for a dismantling.
QColor tipoColor(bool prensa);
// Green at or above zero, else the look's error colour.
QColor corLucro(double value, const QColor& errorColor);
// "12.50 kg".
QString kg(double value);

}  // namespace production_history

}  // namespace vk
