#pragma once

#include "core/json/json_object.h"
#include "presentation/features/inventory/state/production_state.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The production ("produção") wizard's figures, checks and texts. Every step view, the review and the
// submission read these same functions, so what is previewed is exactly what is sent.
namespace vk::production {

inline constexpr double kBalanceTolerance = 0.01;
inline constexpr double kAddTolerance = 0.0001;
inline constexpr int kCompactWidth = 720;
inline constexpr int kCompactShortSide = 600;

inline const QString kDescartada = QStringLiteral("DESCARTADA");
inline const QString kVendida = QStringLiteral("VENDIDA");
inline const QString kReprocessada = QStringLiteral("REPROCESSADA");

// --- Numbers in the fields ----------------------------------------------------------------------
// A typed number (num::readTyped: "1.500" is 1500, "1.234,5" is 1234.5); nothing when the text
// reads as no number.
std::optional<double> parseNumber(const QString& text);
double parseOrZero(const QString& text);

// --- Derived quantities -------------------------------------------------------------------------
bool isPrensa(const ProductionState& s);
double origemQuantidade(const ProductionState& s);
// The useful quantity: the final weight of a press, the outputs' sum of a dismantling.
double sumTargetQuantities(const ProductionState& s);
// The missing-quantity field when filled, else origin − useful, not below 0.
double perdaEfetiva(const ProductionState& s);
double recuperadoEfetivo(const ProductionState& s);
double perdaParaApi(const ProductionState& s);
// Origin − useful, not below 0 (what the outputs do not account for yet).
double restante(const ProductionState& s);
// What entering the costs step writes into the missing-quantity field of a dismantling.
QString missingQuantityFill(const ProductionState& s);

// --- Cost figures -------------------------------------------------------------------------------
double custoInsumos(const ProductionState& s);
double sumCustos(const ProductionState& s);
double custoLiquido(const ProductionState& s);
double qtdReclassificada(const ProductionState& s);
double uteisParaCusto(const ProductionState& s);
double custoUnitario(const ProductionState& s);

// One sale line of the profit forecast.
struct LucroLinhaCalc {
    QString nome;
    double quantidadeKg = 0.0;
    double precoVendaKg = 0.0;
    bool operator==(const LucroLinhaCalc&) const = default;
};

// The forecast: selling the origin as it is against producing.
struct PrevisaoLucro {
    QList<LucroLinhaCalc> linhas;
    double vendaOrigem = 0.0;  // O × P
    double custoOrigem = 0.0;  // C × O
    double S = 0.0;
    double L1 = 0.0;
    double L2 = 0.0;
    double M = 0.0;
    double G = 0.0;
};
QList<LucroLinhaCalc> lucroLinhas(const ProductionState& s);
PrevisaoLucro previsaoLucro(const ProductionState& s);

// --- Candidates ---------------------------------------------------------------------------------
// Every item whose code is neither the origin's nor an output's (keep's code stays allowed).
QList<InventoryItem> availableTargets(const QList<InventoryItem>& items, const ProductionState& s,
                                      const std::optional<InventoryItem>& keep);
// One item per code (trimmed, any case), first seen wins, first-seen order.
QList<InventoryItem> uniqueByCode(const QList<InventoryItem>& list);

// --- Checks: the message of the first rule broken, nothing when all pass ------------------------
std::optional<QString> validarOrigem(const ProductionState& s);
std::optional<QString> validarSaidas(const ProductionState& s);
std::optional<QString> validarCustosPerda(const ProductionState& s);
std::optional<QString> validarNovaSaida(const ProductionState& s);
// The cost value typed, when it is a number above 0.
std::optional<double> custoValorValido(const ProductionState& s);

// --- What is sent -------------------------------------------------------------------------------
struct TargetPayload {
    QString code;
    double quantity = 0.0;
    bool operator==(const TargetPayload&) const = default;
};
QString tipoApi(ProducaoTipo tipo);
QList<TargetPayload> targetsPayload(const ProductionState& s);
JsonObject sourceJson(const ProductionState& s);
QList<JsonObject> targetsJson(const ProductionState& s);
QList<JsonObject> custosJson(const ProductionState& s);
JsonObject perdaJson(const ProductionState& s);
// The remembered login, else the signed-in user's login, else "sistema".
QString usuarioProducao(const std::optional<QString>& remembered, const std::optional<QString>& signedIn);

// A map whose "error" is absent or null and that carries one of the success keys.
bool producaoRegistrada(const std::optional<JsonObject>& answer);
// "detail", else "error", else "Falha ao registrar produção.".
QString falhaProducao(const std::optional<JsonObject>& answer);
QString mensagemSucesso(ProducaoTipo tipo);

// --- Destinations and cost types ----------------------------------------------------------------
struct CodeLabel {
    QString code;
    QString label;
};
// A press offers no reclassification: its remainder is discarded or sold.
QList<CodeLabel> destinosPerda(std::optional<ProducaoTipo> tipo);
QList<CodeLabel> tiposCusto();

// --- Texts --------------------------------------------------------------------------------------
QString kg(double value);       // "12.50"
QString money(double value);    // "R$ 12,50"
QString moneyKg(double value);  // "R$ 2,4444"
// "+R$ 30,00" for a gain of 0 or more.
QString signedMoney(double value);
QString tituloTipo(ProducaoTipo tipo);
QString tituloHeader(std::optional<ProducaoTipo> tipo);
QString subtituloStep(WizardStep step, std::optional<ProducaoTipo> tipo);
QString primaryLabel(WizardStep step, bool compact);
// The outputs' balance line of a dismantling and whether it shows the excess.
QString linhaUteisRestante(const ProductionState& s, bool* excedeu = nullptr);
std::optional<WizardStep> previousStep(WizardStep step);
// Whether bar i (0..4) of the step indicator is lit.
bool barLit(int index, WizardStep step);

// --- Layout -------------------------------------------------------------------------------------
bool isCompact(const QSize& window);
// The dialog's size in a window of that size.
QSize dialogSize(const QSize& window);

}  // namespace vk::production
