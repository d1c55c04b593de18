/*
 * Works out the balance of a production run, in material and in money, from what has been typed
 * into the wizard. The origin quantity and the outputs give the remainder, the remainder or a
 * typed figure gives the loss, and the loss with its destination decides the net cost, the cost
 * per kilo and the profit forecast. The validators guard the steps, the payload functions write
 * the same figures for the server, and the last part reads its answer and supplies texts and
 * sizes. Nothing is cached, so each function reads the state anew.
 */
#include "presentation/features/inventory/utils/production_rules.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vk::production {

namespace production_rules_detail {

// The one shape shared by the source and every target in the request.
JsonObject codeQuantity(const QString& code, double quantity) {
    JsonObject out;
    out.set("code", code).set("quantity", quantity);
    return out;
}

QString codeOf(const std::optional<InventoryItem>& item) {
    return item ? item->code : QString();
}

}  // namespace production_rules_detail

// Keeps unreadable text apart from a typed 0, which the validators need; the running totals use
// parseOrZero, where both count as 0.
std::optional<double> parseNumber(const QString& text) {
    return num::readTyped(text);
}

double parseOrZero(const QString& text) {
    return parseNumber(text).value_or(0.0);
}

bool isPrensa(const ProductionState& s) {
    return s.tipo == ProducaoTipo::prensa;
}

double origemQuantidade(const ProductionState& s) {
    return parseOrZero(s.origemQuantidade);
}

// A press has a single output, the typed final weight, and any entries in the target list are
// ignored for it.
double sumTargetQuantities(const ProductionState& s) {
    if (isPrensa(s)) return parseOrZero(s.pesoFinal);
    double sum = 0.0;
    for (const TargetEntry& t : s.targets) sum += t.quantity;
    return sum;
}

// Never negative: 100 at the origin and 120 in outputs leave 0, not -20. The excess shows up in
// the validators and in linhaUteisRestante.
double restante(const ProductionState& s) {
    return std::max(0.0, origemQuantidade(s) - sumTargetQuantities(s));
}

// A typed figure wins over the computed one, even when it is 0. With 100 in and 90 out, a blank
// field gives 10 and "8" gives 8; text that cannot be read gives 0, not the remainder.
double perdaEfetiva(const ProductionState& s) {
    if (!s.faltouQuantidade.trimmed().isEmpty()) return parseOrZero(s.faltouQuantidade);
    return restante(s);
}

// An amount still in the field after the destination was changed does not count.
double recuperadoEfetivo(const ProductionState& s) {
    return s.destinoPerda == kVendida ? parseOrZero(s.valorRecuperado) : 0.0;
}

// In a desmanche, targetsPayload sends the reclassified quantity as a target, so reporting it here
// too would count the same material twice.
double perdaParaApi(const ProductionState& s) {
    if (s.destinoPerda == kReprocessada && s.materialReclassificacao) return 0.0;
    return perdaEfetiva(s);
}

// Asks for no decimals when the remainder is whole, so 10 does not fill the field with needless
// zeros, and for two otherwise.
QString missingQuantityFill(const ProductionState& s) {
    const double rest = restante(s);
    return num::editableQuantity(rest, rest == std::floor(rest) ? 0 : 2);
}

double custoInsumos(const ProductionState& s) {
    if (!s.origem) return 0.0;
    return origemQuantidade(s) * s.origem->averageCost;
}

double sumCustos(const ProductionState& s) {
    double sum = 0.0;
    for (const CustoEntry& c : s.custos) sum += c.valor;
    return sum;
}

// 100 kg at 5.00 with 50.00 of extra costs and 20.00 recovered give 500 + 50 - 20 = 530.
double custoLiquido(const ProductionState& s) {
    return custoInsumos(s) + sumCustos(s) - recuperadoEfetivo(s);
}

// Above 0 only in a desmanche whose loss goes to another material that has been chosen. Until the
// choice is made the loss is not counted as useful output.
double qtdReclassificada(const ProductionState& s) {
    if (isPrensa(s)) return 0.0;
    if (s.destinoPerda != kReprocessada || !s.materialReclassificacao) return 0.0;
    return perdaEfetiva(s);
}

// Reclassified material stays in stock and so bears its part of the cost. Discarded or sold loss
// bears none, which raises the cost of the rest.
double uteisParaCusto(const ProductionState& s) {
    return sumTargetQuantities(s) + qtdReclassificada(s);
}

// A net cost of 450 over 80 kg of outputs and 10 kg reclassified is 450 / 90 = 5 a kilo. With no
// output yet the result is 0, which avoids dividing by zero.
double custoUnitario(const ProductionState& s) {
    const double bearing = uteisParaCusto(s);
    return bearing > 0.0 ? custoLiquido(s) / bearing : 0.0;
}

// A press gives one line even before its product is chosen, under the name "Fardo" and at a price
// of 0. A desmanche gives a line for each output, then one for the reclassified material if there
// is some.
QList<LucroLinhaCalc> lucroLinhas(const ProductionState& s) {
    QList<LucroLinhaCalc> lines;
    if (isPrensa(s)) {
        lines.append({s.produtoPrensa ? s.produtoPrensa->name : QStringLiteral("Fardo"), uteisParaCusto(s),
                      s.produtoPrensa ? s.produtoPrensa->salePrice : 0.0});
        return lines;
    }
    for (const TargetEntry& t : s.targets) lines.append({t.item.name, t.quantity, t.item.salePrice});
    const double reclass = qtdReclassificada(s);
    if (reclass > 0.0 && s.materialReclassificacao)
        lines.append({s.materialReclassificacao->name, reclass, s.materialReclassificacao->salePrice});
    return lines;
}

// Compares selling the origin as it is with selling what comes out of it. Take 100 kg costing 4
// and selling at 6, outputs worth 900 and a net cost of 450: L1 is 600 - 400 = 200, L2 is 900 -
// 450 = 450, M is 450 / 900 = 50 percent and G, the gain from producing, is 250. M stays 0 when
// the outputs have no sale value.
PrevisaoLucro previsaoLucro(const ProductionState& s) {
    PrevisaoLucro p;
    const double O = origemQuantidade(s);
    const double P = s.origem ? s.origem->salePrice : 0.0;
    const double C = s.origem ? s.origem->averageCost : 0.0;
    p.linhas = lucroLinhas(s);
    for (const LucroLinhaCalc& l : p.linhas) p.S += l.quantidadeKg * l.precoVendaKg;
    p.vendaOrigem = O * P;
    p.custoOrigem = C * O;
    p.L1 = O * P - C * O;
    p.L2 = p.S - custoLiquido(s);
    p.M = p.S > 0.0 ? p.L2 / p.S * 100.0 : 0.0;
    p.G = p.L2 - p.L1;
    return p;
}

QList<InventoryItem> availableTargets(const QList<InventoryItem>& items, const ProductionState& s,
                                      const std::optional<InventoryItem>& keep) {
    QSet<QString> excluded;
    if (s.origem) excluded.insert(s.origem->code);
    for (const TargetEntry& t : s.targets) excluded.insert(t.item.code);
    // Has to follow the insertions: it puts back a material that is already in use, so the field
    // holding it can still list it.
    if (keep) excluded.remove(keep->code);
    QList<InventoryItem> out;
    for (const InventoryItem& item : items)
        if (!excluded.contains(item.code)) out.append(item);
    return out;
}

QList<InventoryItem> uniqueByCode(const QList<InventoryItem>& list) {
    QSet<QString> seen;
    QList<InventoryItem> out;
    for (const InventoryItem& item : list) {
        // Codes that differ only in case or outer spaces count as one, and the first entry of each
        // is the one kept, in list order.
        const QString key = item.code.trimmed().toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        out.append(item);
    }
    return out;
}

// Like the other validators, gives the message of the first rule broken, or nothing when the step
// may go on. Using up the whole stock is allowed.
std::optional<QString> validarOrigem(const ProductionState& s) {
    if (!s.origem) return QStringLiteral("Selecione o material de origem.");
    const std::optional<double> qty = parseNumber(s.origemQuantidade);
    if (!qty || *qty <= 0.0) return QStringLiteral("Informe a quantidade de origem.");
    if (*qty > s.origem->quantity) return QStringLiteral("Quantidade maior que o estoque disponível.");
    return std::nullopt;
}

std::optional<QString> validarSaidas(const ProductionState& s) {
    namespace d = production_rules_detail;
    const double O = origemQuantidade(s);
    if (isPrensa(s)) {
        if (!s.produtoPrensa) return QStringLiteral("Selecione o material do fardo (produto).");
        if (s.origem && s.produtoPrensa->code == d::codeOf(s.origem))
            return QStringLiteral("O fardo deve ser um material diferente da origem.");
        // Parsed again instead of using sumTargetQuantities, so that an empty or unreadable weight
        // gets its own message.
        const std::optional<double> peso = parseNumber(s.pesoFinal);
        if (!peso || *peso <= 0.0) return QStringLiteral("Informe o peso final obtido.");
        if (*peso > O) return QStringLiteral("Peso final não pode exceder a origem.");
        return std::nullopt;
    }
    if (s.targets.isEmpty()) return QStringLiteral("Adicione pelo menos um material de saída.");
    if (sumTargetQuantities(s) > O) return QStringLiteral("A soma das saídas não pode exceder a origem.");
    return std::nullopt;
}

// O is what went in, U what came out as outputs and R what is missing. With the field blank R is
// the difference itself and the balance test holds by construction, so that test matters for a
// typed figure: with 100 in and 90 out, a typed 8 leaves 2 unexplained.
std::optional<QString> validarCustosPerda(const ProductionState& s) {
    const double O = origemQuantidade(s);
    const double U = sumTargetQuantities(s);
    double R = O - U;
    if (!s.faltouQuantidade.trimmed().isEmpty()) {
        const std::optional<double> typed = parseNumber(s.faltouQuantidade);
        if (!typed || *typed < 0.0) return QStringLiteral("Quantidade inválida para o que faltou.");
        R = *typed;
    }
    if (std::abs(U + R - O) > kBalanceTolerance)
        return QStringLiteral("Saídas + o que faltou devem igualar a origem.");
    if (s.destinoPerda == kReprocessada) {
        // A remainder within the tolerance is treated as rounding and needs no material to go to.
        if (R > kAddTolerance && !s.materialReclassificacao)
            return QStringLiteral("Selecione o material para reclassificar/transferir.");
        if (s.materialReclassificacao && s.origem && s.materialReclassificacao->code == s.origem->code)
            return QStringLiteral("O material de reclassificação deve ser diferente da origem.");
        // The reclassified quantity becomes a target line of its own in targetsPayload, so a code
        // already among the outputs would be sent twice.
        if (s.materialReclassificacao)
            for (const TargetEntry& t : s.targets)
                if (t.item.code == s.materialReclassificacao->code)
                    return QStringLiteral("Esse material já está nas saídas. Ajuste as quantidades.");
    }
    if (s.destinoPerda == kVendida) {
        const double V = parseOrZero(s.valorRecuperado);
        if (R <= 0.0 && V > 0.0) return QStringLiteral("Não há quantidade restante para recuperar valor.");
        const double averageCost = s.origem ? s.origem->averageCost : 0.0;
        // The same sum as custoLiquido, which therefore cannot go below 0 once this passes.
        // Recovering exactly the full cost is accepted.
        if (O * averageCost + sumCustos(s) - V < 0.0)
            return QStringLiteral("Valor recuperado maior que o custo total.");
    }
    return std::nullopt;
}

std::optional<QString> validarNovaSaida(const ProductionState& s) {
    if (!s.saidaSelecionada) return QStringLiteral("Busque e selecione o material de saída.");
    const std::optional<double> qty = parseNumber(s.saidaQuantidade);
    if (!qty || *qty <= 0.0) return QStringLiteral("Informe a quantidade da saída.");
    // The tolerance is there for sums of doubles: 0.1 + 0.2 comes out slightly above 0.3 and would
    // otherwise be refused as too much.
    if (sumTargetQuantities(s) + *qty > origemQuantidade(s) + kAddTolerance)
        return QStringLiteral("A soma das saídas não pode exceder a origem.");
    for (const TargetEntry& t : s.targets)
        if (t.item.code == s.saidaSelecionada->code)
            return QStringLiteral("Esse material já foi adicionado. Remova ou escolha outro.");
    return std::nullopt;
}

// Gives nothing for unreadable, zero and negative text alike, so a caller cannot tell them apart.
std::optional<double> custoValorValido(const ProductionState& s) {
    const std::optional<double> value = parseNumber(s.custoValor);
    if (!value || *value <= 0.0) return std::nullopt;
    return value;
}

QString tipoApi(ProducaoTipo tipo) {
    return tipo == ProducaoTipo::prensa ? QStringLiteral("PRENSA") : QStringLiteral("DESMANCHE");
}

// Builds the target lines without checking them: a press with no product gives an empty code, so
// validarSaidas has to pass first. In a desmanche the loss follows the outputs when it is
// reclassified: outputs of 80 with 10 moved to another material send two lines, 80 and 10.
QList<TargetPayload> targetsPayload(const ProductionState& s) {
    QList<TargetPayload> out;
    if (isPrensa(s)) {
        out.append({s.produtoPrensa ? s.produtoPrensa->code : QString(), parseOrZero(s.pesoFinal)});
        return out;
    }
    for (const TargetEntry& t : s.targets) out.append({t.item.code, t.quantity});
    const double rest = perdaEfetiva(s);
    if (s.destinoPerda == kReprocessada && s.materialReclassificacao && rest > 0.0)
        out.append({s.materialReclassificacao->code, rest});
    return out;
}

JsonObject sourceJson(const ProductionState& s) {
    return production_rules_detail::codeQuantity(s.origem ? s.origem->code : QString(), origemQuantidade(s));
}

QList<JsonObject> targetsJson(const ProductionState& s) {
    QList<JsonObject> out;
    for (const TargetPayload& t : targetsPayload(s))
        out.append(production_rules_detail::codeQuantity(t.code, t.quantity));
    return out;
}

QList<JsonObject> custosJson(const ProductionState& s) {
    QList<JsonObject> out;
    for (const CustoEntry& c : s.custos) {
        JsonObject custo;
        custo.set("tipo", c.tipo).set("descricao", c.descricao).set("valor", c.valor);
        out.append(std::move(custo));
    }
    return out;
}

// Both figures go through the functions that look at the destination, so a reclassified loss is
// sent as 0 and a recovered value only with a sale.
JsonObject perdaJson(const ProductionState& s) {
    JsonObject perda;
    perda.set("quantidade", perdaParaApi(s))
        .set("destino", s.destinoPerda)
        .set("valor_recuperado", recuperadoEfetivo(s));
    return perda;
}

// The remembered login comes before the signed-in user, and a blank one counts as absent. The
// result is trimmed and never empty.
QString usuarioProducao(const std::optional<QString>& remembered, const std::optional<QString>& signedIn) {
    const QString login = remembered ? remembered->trimmed() : QString();
    if (!login.isEmpty()) return login;
    const QString user = signedIn ? signedIn->trimmed() : QString();
    if (!user.isEmpty()) return user;
    return QStringLiteral("sistema");
}

// An "error" key rules out success whatever else the answer holds. After that one sign is enough:
// "ok" as a real bool, since the text "true" does not count, the status "produced", or the
// presence of one of the two id keys, whose value is not looked at.
bool producaoRegistrada(const std::optional<JsonObject>& answer) {
    if (!answer || !answer->isObject()) return false;
    if (answer->contains("error")) return false;
    const QVariant ok = answer->variant("ok");
    if (ok.typeId() == QMetaType::Bool && ok.toBool()) return true;
    const QVariant status = answer->variant("status");
    if (status.typeId() == QMetaType::QString && status.toString() == QStringLiteral("produced")) return true;
    return answer->contains("producao_id") || answer->contains("ordem_id");
}

// Prefers "detail" to "error", and an empty text in the first still lets the second speak.
QString falhaProducao(const std::optional<JsonObject>& answer) {
    if (answer && answer->isObject()) {
        if (answer->contains("detail")) {
            const QString detail = answer->text("detail");
            if (!detail.isEmpty()) return detail;
        }
        if (answer->contains("error")) {
            const QString error = answer->text("error");
            if (!error.isEmpty()) return error;
        }
    }
    return QStringLiteral("Falha ao registrar produção.");
}

QString mensagemSucesso(ProducaoTipo tipo) {
    return tipo == ProducaoTipo::prensa ? QStringLiteral("Prensa registrada.")
                                        : QStringLiteral("Desmanche registrado.");
}

QList<CodeLabel> destinosPerda(std::optional<ProducaoTipo> tipo) {
    QList<CodeLabel> out{{kDescartada, QStringLiteral("Perda / impureza descartada (lixo)")},
                         {kVendida, QStringLiteral("Impureza vendida (informar valor recuperado)")}};
    // A press cannot reclassify, in line with qtdReclassificada, which gives 0 for it. While no
    // type is chosen the option is listed.
    if (tipo != ProducaoTipo::prensa)
        out.append({kReprocessada, QStringLiteral("Reclassificar / transferir para outro material")});
    return out;
}

QList<CodeLabel> tiposCusto() {
    return {{QStringLiteral("MAO_OBRA"), QStringLiteral("Mão de obra")},
            {QStringLiteral("ENERGIA"), QStringLiteral("Energia")},
            {QStringLiteral("FRETE"), QStringLiteral("Frete")},
            {QStringLiteral("OUTRO"), QStringLiteral("Outro")}};
}

QString kg(double value) {
    return fmt::number(value, 2);
}

// Negative zero equals 0.0, so the test swaps it for a plain zero and no minus sign appears before
// a zero amount.
QString money(double value) {
    return fmt::money(value == 0.0 ? 0.0 : value, 2);
}

// Four decimals, as a price per kilo can differ by less than a cent.
QString moneyKg(double value) {
    return fmt::money(value == 0.0 ? 0.0 : value, 4);
}

// Adds only the plus, which zero gets too; a negative amount already has its minus from money.
QString signedMoney(double value) {
    return (value >= 0.0 ? QStringLiteral("+") : QString()) + money(value);
}

QString tituloTipo(ProducaoTipo tipo) {
    return tipo == ProducaoTipo::prensa ? QStringLiteral("Produção em Prensa")
                                        : QStringLiteral("Desmanche de materiais");
}

QString tituloHeader(std::optional<ProducaoTipo> tipo) {
    return tipo ? tituloTipo(*tipo) : QStringLiteral("Produção");
}

QString subtituloStep(WizardStep step, std::optional<ProducaoTipo> tipo) {
    switch (step) {
        case WizardStep::escolherTipo:
            return QStringLiteral("Escolha o tipo de produção");
        case WizardStep::intro:
            return QStringLiteral("Visão geral");
        case WizardStep::origem:
            return QStringLiteral("Material de origem");
        case WizardStep::saidas:
            return tipo == ProducaoTipo::prensa ? QStringLiteral("Peso final do fardo")
                                                : QStringLiteral("Materiais de saída");
        case WizardStep::custosPerda:
            return QStringLiteral("Custos e perda");
        case WizardStep::confirmar:
            return QStringLiteral("Confirmar");
    }
    // Reached only by a value outside the steps named above; a new step needs its own case or its
    // subtitle is empty.
    return {};
}

QString primaryLabel(WizardStep step, bool compact) {
    switch (step) {
        case WizardStep::escolherTipo:
            // The first step has no label for the primary button.
            return {};
        case WizardStep::intro:
            return QStringLiteral("Continuar");
        case WizardStep::origem:
        case WizardStep::saidas:
            return QStringLiteral("Próximo");
        case WizardStep::custosPerda:
            return QStringLiteral("Revisar");
        case WizardStep::confirmar:
            return compact ? QStringLiteral("Finalizar") : QStringLiteral("Finalizar produção");
    }
    return {};
}

// The flag is optional: pass null when only the text matters. No excess is reported while the
// origin is 0, so outputs typed before it raise no alarm. With 100 in and 120 out the line reads
// "Úteis: 120.00 · Restante: 0.00 (excedeu a origem)".
QString linhaUteisRestante(const ProductionState& s, bool* excedeu) {
    const double O = origemQuantidade(s);
    const double U = sumTargetQuantities(s);
    const bool over = O > 0.0 && U > O;
    if (excedeu) *excedeu = over;
    QString line = QStringLiteral("Úteis: ") + kg(U) + QStringLiteral(" · Restante: ") + kg(restante(s));
    if (over) line += QStringLiteral(" (excedeu a origem)");
    return line;
}

// Spelled out step by step, so the way back does not depend on the enum's numbers. The first step
// has none before it.
std::optional<WizardStep> previousStep(WizardStep step) {
    switch (step) {
        case WizardStep::escolherTipo:
            return std::nullopt;
        case WizardStep::intro:
            return WizardStep::escolherTipo;
        case WizardStep::origem:
            return WizardStep::intro;
        case WizardStep::saidas:
            return WizardStep::origem;
        case WizardStep::custosPerda:
            return WizardStep::saidas;
        case WizardStep::confirmar:
            return WizardStep::custosPerda;
    }
    return std::nullopt;
}

// Depends on the numeric values of the steps: a step of value 3 gives 2 and lights bars 0, 1 and
// 2. Values 0 and 1 both light just the first bar, and the upper limit stops at the fifth.
bool barLit(int index, WizardStep step) {
    const int lit = std::clamp(static_cast<int>(step) - 1, 0, 4);
    return index <= lit;
}

// The shorter side is tested too, so a small screen turned sideways stays compact even though it
// is wide enough.
bool isCompact(const QSize& window) {
    return window.width() < kCompactWidth || std::min(window.width(), window.height()) < kCompactShortSide;
}

// A window that is not compact keeps 48 free until a limit applies: 1280 by 800 gives 980 by 752.
QSize dialogSize(const QSize& window) {
    if (!isCompact(window))
        return {std::clamp(window.width() - 48, 320, 980), std::clamp(window.height() - 48, 480, 860)};
    // The floor of 420 yields to the window, so the dialog is never taller than it: a height of
    // 700 gives 676, 430 gives 420 and 400 gives 400.
    const int height = std::min(std::max(window.height() - 24, 420), window.height());
    return {window.width() - 16, height};
}

}  // namespace vk::production
