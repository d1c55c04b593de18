#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

class JsonObject;

// The server's simulation of a credit grant, or the record of a registered credit request.
struct CreditoConcessaoSimulacao {
    QString algoritmoVersao;
    QString clienteNome;
    double valorSolicitado = 0.0;
    std::optional<QString> finalidade;
    qint64 scoreComercial = 0;
    qint64 scoreConfianca = 0;
    qint64 scoreExposicao = 0;
    double exposicaoFinanceira = 0.0;
    double maiorCreditoQuitado = 0.0;
    qint64 ciclosTotal = 0;
    qint64 ciclosQuitados = 0;
    double limiteCalculadoV2 = 0.0;
    QString decisaoCodigo = QStringLiteral("REVISAO_MANUAL");
    QString decisaoEmoji = QStringLiteral("⚪");
    QString decisaoRotulo = QStringLiteral("Revisao manual");
    QString classificacaoRisco;
    QStringList condicoes;
    QStringList motivos;
    std::optional<qint64> solicitacaoId;  // set once the request is registered

    // Missing parts read as empty; never fails.
    static CreditoConcessaoSimulacao fromJson(const JsonObject& json);
    // The model refuses: the code is exactly "NEGAR" (as the server writes it).
    bool isNegar() const { return decisaoCodigo == QLatin1String("NEGAR"); }
    bool operator==(const CreditoConcessaoSimulacao&) const = default;
};

// A client's credit profile as the server scores it.
struct CreditoPerfilCliente {
    QString algoritmoVersao;
    qint64 scoreComercial = 0;
    qint64 scoreConfianca = 0;
    qint64 scoreExposicao = 0;
    qint64 scoreLegadoTotal = 0;
    QString classificacaoRisco;
    double limiteCalculadoV2 = 0.0;
    double limiteCalculadoLegado = 0.0;
    double saldoAtual = 0.0;
    double exposicaoFinanceira = 0.0;
    double maiorCreditoQuitado = 0.0;
    qint64 ciclosTotal = 0;
    qint64 ciclosQuitados = 0;
    bool notaProvisoria = false;
    double tcdMedioPct = 0.0;
    double abatePonderado12mPct = 0.0;
    std::optional<double> dividaRelativaMeses;  // absent when the server did not say
    double tendenciaComercialPct = 0.0;
    QString tendenciaComercialRotulo = QStringLiteral("Estavel");
    double abateIndice3mPct = 0.0;
    double movimentacaoMediaMensal = 0.0;
    std::optional<QDateTime> consultaEm;

    static CreditoPerfilCliente fromJson(const JsonObject& json);
    bool operator==(const CreditoPerfilCliente&) const = default;
};

// One credit grant of the client's history: the model's view before it and how it ended.
struct CreditoEventoCliente {
    QString eventoId;
    QString fonte;
    QString tipoMovimento;
    double valor = 0.0;
    QString status;
    bool temSnapshotPre = false;
    std::optional<QString> dataEm;
    std::optional<QString> finalidade;
    std::optional<QString> decisaoAlgoritmo;
    std::optional<QString> classificacaoRisco;
    std::optional<double> limiteCalculado;
    std::optional<QString> algoritmoVersao;
    std::optional<qint64> comercial;
    std::optional<qint64> confianca;
    std::optional<qint64> exposicao;
    QStringList condicoes;
    QStringList motivos;
    bool quitou = false;
    std::optional<qint64> diasQuitacao;
    std::optional<qint64> diasAtraso;
    std::optional<QString> usuarioNome;

    static CreditoEventoCliente fromJson(const JsonObject& json);
    // Inferred from the current-account statement: no model snapshot from before the grant.
    bool isExtrato() const { return fonte == QLatin1String("EXTRATO"); }
    bool operator==(const CreditoEventoCliente&) const = default;
};

struct CreditoEventosResumo {
    qint64 total = 0;
    qint64 comSnapshot = 0;
    qint64 quitadas = 0;

    // Nothing (or not an object) gives the zero summary.
    static CreditoEventosResumo fromJson(const JsonObject& json);
    bool operator==(const CreditoEventosResumo&) const = default;
};

// A client's credit timeline; the default value is the empty timeline.
struct CreditoEventosTimeline {
    QList<CreditoEventoCliente> eventos;
    CreditoEventosResumo resumo;
    bool migracaoPendente = false;

    static CreditoEventosTimeline fromJson(const JsonObject& json);
    bool operator==(const CreditoEventosTimeline&) const = default;
};

}  // namespace vk
