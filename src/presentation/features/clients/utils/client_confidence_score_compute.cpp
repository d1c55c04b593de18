// The score computation: the only part of the client score that reaches the server. It lives
// beside the order loaders; the criteria and the analytics it chains are pure.
#include "core/formatting/br_format.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "domain/entities/material_item.h"
#include "domain/errors/api_error.h"
#include "domain/usecases/client_confidence_score.h"
#include "domain/usecases/client_credit_limit.h"
#include "domain/usecases/client_payment_discipline.h"
#include "domain/usecases/client_score_credit.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/utils/client_score_loaders.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vk {

namespace client_score_compute_local {

// Plain bytes rather than QString. The second one holds a non-ASCII letter, so compute turns them
// into text with fromUtf8.
const char* const kGroupMovement = "Parte por movimento";
const char* const kGroupConfidence = "Parte por confiança";
const char* const kGroupFine = "Ajuste fino";

ClientScoreCriterion criterion(const QString& title, int points, int maxPoints, const QString& detail,
                               const QString& group) {
    return ClientScoreCriterion{title, points, maxPoints, detail, group};
}

QString oneDecimal(double value) {
    return fmt::number(value, 1);
}

// For the debug log only.
QString twoDecimals(double value) {
    return fmt::pointDecimal(value, 2);
}

QString flagText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Material id, code and folded name to its sale price, else its purchase price; a later
// material wins a key it shares with an earlier one.
ScorePriceMap buildPriceMap(const QList<MaterialItem>& materials) {
    ScorePriceMap prices;
    for (const MaterialItem& m : materials) {
        // With a sale price of 0 and a purchase price of 3.5 the entry is 3.5. A material with
        // neither price is still entered, at 0.
        const double price = m.salePrice > 0 ? m.salePrice : (m.purchasePrice > 0 ? m.purchasePrice : 0.0);
        const QString keys[] = {m.id.trimmed(), m.code.trimmed(), client_score_detail::normalizeName(m.name)};
        for (const QString& key : keys)
            if (!key.isEmpty()) prices.insert(key, price);
    }
    return prices;
}

// The statement's balance; without a statement the register's "saldo_conta_corrente" (in the
// server's pt_BR or plain form), else the client list's balance, else 0.
double balanceFrom(const std::optional<ClientAccountStatement>& statement, const ClientDetail& detail,
                   const ContactSummary& client) {
    if (statement) return statement->saldoContaCorrente;
    if (const std::optional<double> fromDetail =
            json::readNumberText(detail.value(QStringLiteral("saldo_conta_corrente"))))
        return *fromDetail;
    return client.saldoContaCorrente.value_or(0.0);
}

// The result for a client with no orders, built without reading items, materials or the account.
// compute has to set lastPurchaseOrders before calling, since the orders are taken from there; the
// other two shared lists are cleared here so that they do not keep the previous client's data.
ClientConfidenceScoreResult withoutOrders(const std::optional<CreditoPerfilCliente>& profile,
                                          const QDateTime& now) {
    ClientConfidenceScoreCalculator::lastMovimentos.clear();
    ClientConfidenceScoreCalculator::lastWeightedCycles.clear();

    ClientConfidenceScoreResult r;
    // The base of 50 goes through the same step as a full score, with no cycles, first date or
    // purchases, and the score is what comes out of it.
    r.antiInflation = ClientConfidenceScoreAnalytics::applyAntiInflation(50, {}, std::nullopt, now, 0, 0, 0);
    r.score = r.antiInflation.score;
    r.criteria = {
        criterion(QStringLiteral("Sem histórico de compras"), 50, 50,
                  QStringLiteral("Nenhum pedido de compra registrado. Nao ha como avaliar frequencia, "
                                 "lucro ou volume. Limite sugerido: R$ 0,00."),
                  QStringLiteral("Cliente novo"))};
    if (profile) {
        r.executiveSummary.limit = profile->limiteCalculadoV2;
        r.executiveSummary.currentDebt = profile->exposicaoFinanceira;
        r.executiveSummary.largestSettled = profile->maiorCreditoQuitado;
        r.executiveSummary.balance = profile->saldoAtual;
    }
    r.financialExposure.status = ClientExposureStatus::semCreditoAberto;
    r.financialExposure.emoji = QStringLiteral("🟢");
    r.financialExposure.label = QStringLiteral("Sem credito aberto");
    r.disciplineIndex = {0, QStringLiteral("Sem dados"), QStringLiteral("🟡")};
    r.recommendation.level = ClientRecommendationLevel::naoRecomendado;
    r.recommendation.emoji = QStringLiteral("🔴");
    r.recommendation.headline = QStringLiteral("Melhor não liberar crédito agora");
    // Stays 0 even when the server's model carries a limit, in keeping with the R$ 0,00 in the
    // criterion's text.
    r.recommendation.suggestedLimit = 0.0;
    r.recommendation.reasons = {{false, QStringLiteral("Nenhum pedido de compra registrado")}};
    r.creditProfile = profile;
    r.legacyLimit = profile ? profile->limiteCalculadoLegado : 0.0;
    r.hasServerModel = profile.has_value();
    r.orders = ClientConfidenceScoreCalculator::lastPurchaseOrders;
    return r;
}

}  // namespace client_score_compute_local

// Reads the client's data step by step, awaiting each read before the next, and combines it into
// one result. Purchases give up to 600 points and credit behaviour up to 400; the adjustment, the
// discipline delta and the anti-inflation step then lead to the final score. An unreadable
// register is tolerated, but a failed read of the credit model, the materials or the account
// throws ApiError, so no score comes out without them. The client is copied into the coroutine,
// while dataSource is a reference and has to outlive the task.
QCoro::Task<ClientConfidenceScoreResult> ClientConfidenceScoreCalculator::compute(
    ContactSummary client, SalesLocalDataSource& dataSource) {
    namespace local = client_score_compute_local;
    namespace d = client_score_detail;
    using Analytics = ClientConfidenceScoreAnalytics;

    // Read once, so that the windows and ages below refer to the same moment even if the awaits
    // run past midnight.
    const QDateTime now = Clock::instance().now();
    const QDate todayDate = now.date();
    const QDateTime today(todayDate, QTime(0, 0));
    // 90 days of 86400 seconds, counted back from the start of today: on 30 June the window opens
    // on 1 April, and today comes on top of the 90 days.
    const QDateTime start90 = today.addSecs(-7776000);
    // The first day of the month eleven months back, which makes twelve calendar months with the
    // current one: on 15 March this is 1 April of the previous year.
    const QDateTime start12m(QDate(todayDate.year(), todayDate.month(), 1).addMonths(-11), QTime(0, 0));
    const QDateTime from15y(todayDate.addYears(-15), QTime(0, 0));
    // The last millisecond of today, so that orders dated later today still fall inside the
    // windows.
    const QDateTime endToday(todayDate, QTime(23, 59, 59, 999));
    const QString key = client.clientKey();

    const ReadResult<ClientDetail> detailRead = co_await dataSource.fetchClientDetail(key);
    if (!detailRead)
        qDebug().noquote() << QStringLiteral("ClientConfidenceScore: detalhe indisponivel: ") +
                                  detailRead.error();
    // Shown only: the register only adds the client's start date and a stand-in balance to a
    // score that is shown; it goes on without them when it cannot be read (the limit is the
    // server's credit model's).
    const ClientDetail detail = detailRead.valueOr(ClientDetail());
    QList<ScoreOrder> orders =
        co_await client_score_loaders::loadClientOrders(dataSource, client, endToday, from15y);
    // The server's credit model decides the limit whenever it answers: one that could not be
    // asked gives no score rather than the local limit in its place.
    const ReadResult<std::optional<CreditoPerfilCliente>> profileRead =
        co_await dataSource.fetchCreditoPerfilCliente(key);
    // A failed read and a client without a model are told apart: the first throws with the
    // failure's status code, the second goes on with an empty profile and the local limit.
    if (!profileRead) throw ApiError(profileRead.error(), profileRead.failure().statusCode);
    const std::optional<CreditoPerfilCliente>& profile = profileRead.value();

    // Has to come before the early return, because withoutOrders takes the orders from this shared
    // list.
    lastPurchaseOrders = orders;
    if (orders.isEmpty()) co_return local::withoutOrders(profile, now);

    const ScoreOrderSet orderSet(orders);
    // The 15 and 30 day windows lie inside this one, so the items loaded for these orders serve
    // all three.
    const QList<ScoreOrder> orders90 = d::filterOrdersInPeriod(orders, start90, endToday);
    QStringList numbers;
    QSet<QString> seenNumbers;
    // Collects each order number once, in the order met, and leaves out orders without a number:
    // "101", "", "101", "102" gives 101 and 102. A repeated number would count its items twice in
    // the volume below.
    for (const ScoreOrder& o : orders90) {
        const QString number = d::readOrderNumber(o);
        if (number.isEmpty() || seenNumbers.contains(number)) continue;
        seenNumbers.insert(number);
        numbers.append(number);
    }
    const ScoreItemsByOrder itemsByOrder =
        co_await client_score_loaders::loadItemsByOrder(dataSource, numbers);

    MaterialListQuery materialQuery;
    materialQuery.limit = 2000;
    // Lines without their own profit are priced from the catalogue: with the catalogue unread
    // they would count as no profit, so no score is given.
    const ReadResult<QList<MaterialItem>> materials = co_await dataSource.fetchMaterialsResult(materialQuery);
    if (!materials) throw ApiError(materials.error(), materials.failure().statusCode);
    const ScorePriceMap prices = local::buildPriceMap(materials.value());

    // 1296000 and 2592000 seconds are 15 and 30 days; the day count passed beside each window has
    // to agree with it.
    const ClientPeriodMetrics m15 =
        d::buildPeriodMetrics(itemsByOrder, orderSet.inPeriod(today.addSecs(-1296000), endToday), 15, prices);
    const ClientPeriodMetrics m30 =
        d::buildPeriodMetrics(itemsByOrder, orderSet.inPeriod(today.addSecs(-2592000), endToday), 30, prices);
    const ClientPeriodMetrics m90 = d::buildPeriodMetrics(itemsByOrder, orders90, 90, prices);

    double volume = 0.0;
    for (const QString& number : numbers)
        for (const ScoreItem& item : itemsByOrder.value(number)) {
            const double quantity = d::itemQuantity(item);
            // Zero and negative quantities are left out, so a line cannot lower the volume: 10, -4
            // and 5 give 15.
            if (quantity > 0) volume += quantity;
        }

    const std::optional<int> sinceLastSale = orderSet.daysSinceLastSale(now);
    const int maxGap = orderSet.maxPurchaseGapDays();
    const double usualInterval = d::avgVisitIntervalDays(m30);

    const int frequency = d::scoreOperationalFrequency(m15, m30);
    const int profit = d::scoreOperationalProfit(m90.profit);
    const int volumePoints = d::scoreOperationalVolume(volume);
    const int recency = d::scoreOperationalRecency(sinceLastSale, usualInterval);
    // The parts are listed in the criteria with maxima of 180, 180, 120 and 120, which add up to
    // the 600 of the clamp. For example, 120 + 90 + 60 + 80 gives 350.
    const int operational = std::clamp(frequency + profit + volumePoints + recency, 0, 600);

    std::optional<QDateTime> firstDate = orderSet.firstDate();
    // Falls back on the register's date when the orders yield none. The register may itself be
    // unread, so the date can stay empty, and the code below allows for that.
    if (!firstDate) firstDate = d::parseClientSince(detail.value(QStringLiteral("cliente_desde")));
    const int relationshipDays = d::relationshipDays(firstDate, now);
    const int relationship = d::scoreConfidenceRelationship(relationshipDays);

    // The movements score the credit history: an account that could not be read is no empty one.
    const ReadResult<std::optional<ClientAccountStatement>> statementRead =
        co_await dataSource.fetchClientAccountCurrent(key);
    // An answer without a statement is accepted: it leaves the movements empty and the balance to
    // the fallbacks of balanceFrom.
    if (!statementRead) throw ApiError(statementRead.error(), statementRead.failure().statusCode);
    const std::optional<ClientAccountStatement>& statement = statementRead.value();
    const double balance = local::balanceFrom(statement, detail, client);
    const QList<ClientAccountEntry> movements =
        statement ? statement->movimentos : QList<ClientAccountEntry>();

    const ClientScorePoints financial = d::scoreConfidenceFinancial(endToday, movements, start12m, balance);
    const QList<LoanCycle> cycles = d::buildCreditCycles(movements, now);
    const double largestSettled = d::maiorEmprestimoQuitado(cycles);
    const ClientScorePoints experience = d::scoreCreditExperience(cycles, movements, now, orderSet, balance);
    const ClientRecoveryHistory recovery = d::scoreRecoveryHistory(cycles, now);
    // The maxima of 120, 80, 100 and 100 in the criteria make up the 400.
    const int confidence =
        std::clamp(relationship + financial.points + experience.points + recovery.points, 0, 400);

    // The adjustment needs a limit and the limit needs a score, so a first limit is worked out
    // from the score without adjustments. It serves that one call; the limit is computed again
    // once the total is settled.
    const ClientCreditLimitSuggestion provisionalLimit =
        d::calculateCreditLimit(sinceLastSale, maxGap, m30, m90, operational + confidence, largestSettled);
    const ClientScorePoints adjustment = d::computeBehavioralAdjustments(
        cycles, sinceLastSale, maxGap, now, usualInterval, provisionalLimit.limit, balance);

    // Discipline is evaluated on a score that already holds the adjustment, so its own delta can
    // be added only afterwards.
    const int preScore = std::clamp(operational + confidence + adjustment.points, 0, 1000);
    const ClientPaymentDisciplineEvaluation discipline = ClientPaymentDisciplineScoring::evaluate(
        preScore, d::buildPaymentDisciplineInputs(cycles, m15, m30, m90, movements, now, orderSet), now);

    // Adjustment and discipline count towards the confidence part, inside its cap: 390 + 20 + 15
    // gives 400, not 425, and with 500 operational points the local total is 900. That total feeds
    // the local limit, while the score returned comes from the anti-inflation step.
    const int confidenceInForce = std::clamp(confidence + adjustment.points + discipline.delta, 0, 400);
    const int localTotal = std::clamp(operational + confidenceInForce, 0, 1000);
    const ClientCreditLimitSuggestion legacy =
        d::calculateCreditLimit(sinceLastSale, maxGap, m30, m90, localTotal, largestSettled);
    // The server's model decides the limit whenever it answered, even with 0.
    const double limitInForce = profile ? profile->limiteCalculadoV2 : legacy.limit;
    const ClientCreditLimitStatus limitStatus = ClientCreditLimitCalculator::compute(
        sinceLastSale, movements, now, largestSettled, balance, limitInForce > 0 ? limitInForce : 0.0);

    // These lists are shared by the class and describe the latest run that reached this point. No
    // await follows the account read, so the rest of the run is not suspended between setting them
    // and returning.
    lastMovimentos = movements;
    const QList<ClientCreditCycleSnapshot> weighted = Analytics::buildWeightedCycles(movements, now);
    lastWeightedCycles = weighted;

    // The larger of the two counts, not their sum: 3 cycles and 12 orders give 12.
    const int totalPurchases = static_cast<int>(std::max(weighted.size(), orders.size()));
    const ClientAntiInflationResult anti =
        Analytics::applyAntiInflation(confidenceInForce, weighted, firstDate, now, operational,
                                      totalPurchases, static_cast<int>(orders90.size()));

    // Goes to the debug log alone. With a server model it names the model's version and still
    // quotes the local limit for comparison; without one it is the local calculation's own
    // explanation.
    const QString limitText = profile ? QStringLiteral("Limite modelo v2 (") + profile->algoritmoVersao +
                                            QStringLiteral("). Referencia legado: ") +
                                            fmt::money(legacy.limit) + QStringLiteral(".")
                                      : legacy.detail;
    qDebug().noquote() << QStringLiteral("[ScoreCliente] nome=") + client.nome + QStringLiteral(" id=") +
                              client.id.value_or(QString()) + QStringLiteral(" nota=") +
                              QString::number(anti.score) + QStringLiteral(" class=") + anti.classification +
                              QStringLiteral(" formacao=") + local::flagText(anti.provisional) +
                              QStringLiteral(" confiab=") + anti.reliability.levelLabel() +
                              QStringLiteral(" ") + QString::number(anti.reliability.percentage) +
                              QStringLiteral("% pesoCredito=") + local::twoDecimals(anti.creditWeight) +
                              QStringLiteral(" histMeses=") + QString::number(anti.historyMonths) +
                              QStringLiteral(" gapMax=") + QString::number(maxGap) +
                              QStringLiteral("d limite=") + local::twoDecimals(limitInForce) +
                              QStringLiteral(" limiteLegado=") + local::twoDecimals(legacy.limit) +
                              QStringLiteral(" limiteV2=") + local::flagText(profile.has_value()) +
                              QStringLiteral(" maiorQuitado=") + local::twoDecimals(largestSettled) +
                              QStringLiteral(" ctx=") + anti.basisText + QStringLiteral(" limiteDetalhe=") +
                              limitText;

    ClientConfidenceScoreResult r;
    r.score = anti.score;
    r.antiInflation = anti;
    r.executiveSummary =
        Analytics::buildExecutiveSummary(limitStatus, weighted, limitInForce, largestSettled, balance);
    r.financialHealth =
        Analytics::buildFinancialHealth(weighted, sinceLastSale, limitStatus.lastSettlementDate, now,
                                        recovery.settledCount, recovery.settledRatio);
    r.financialExposure = Analytics::buildFinancialExposure(limitStatus, weighted, limitInForce);
    r.disciplineIndex = Analytics::presentSubIndex(discipline.index);
    r.commercialIndex =
        Analytics::presentSubIndex(ClientPaymentDisciplineScoring::commercialRelationshipIndex(operational));
    // Has to come after the discipline index, the exposure and the health above, which it reads
    // back from the result.
    r.recommendation = Analytics::buildRecommendation(
        r.disciplineIndex, r.financialExposure, r.financialHealth.overdueCycles, anti.score, anti.provisional,
        recovery.hasEvaluableCredits, limitInForce, recovery.settledRatio);
    // Built from all the loaded orders rather than the 90 day ones, and before the series, which
    // takes it as input.
    r.evolutionOrders = Analytics::readEvolutionOrders(orders, &d::readOrderProfitEstimate);
    r.evolution = Analytics::buildEvolutionSeries(weighted, ClientEvolutionFilter::m12, movements, now,
                                                  r.evolutionOrders);

    const QString movement = QString::fromUtf8(local::kGroupMovement);
    const QString trust = QString::fromUtf8(local::kGroupConfidence);
    const QString fine = QString::fromUtf8(local::kGroupFine);
    const QString sinceText =
        sinceLastSale ? QString::number(*sinceLastSale) + QStringLiteral(" dia(s) desde a última venda")
                      : QStringLiteral("Sem data de venda identificada");
    // The date is converted to local time first, so that the day printed is the local one.
    const QString relationshipText =
        firstDate ? QString::number(relationshipDays) + QStringLiteral(" dia(s) desde o primeiro pedido (") +
                        fmt::date(firstDate->toLocalTime().date()) + QStringLiteral(")")
                  : QStringLiteral("Nenhum pedido encontrado no histórico");
    // The last two rows are subtotals of the ones before, so adding up all the points would count
    // them twice. The confidence subtotal also holds the adjustment and the discipline delta,
    // after the cap, and can therefore differ from the plain sum of its rows.
    r.criteria = {
        local::criterion(QStringLiteral("Com que frequência compra"), frequency, 180,
                         local::oneDecimal(m15.visitsPerWeek) + QStringLiteral(" visitas/sem (15d) • ") +
                             local::oneDecimal(m30.visitsPerWeek) + QStringLiteral(" visitas/sem (30d) • ") +
                             QString::number(m90.distinctDays) + QStringLiteral(" dia(s) distintos em 90d"),
                         movement),
        local::criterion(QStringLiteral("Lucro (90 dias)"), profit, 180, fmt::money(m90.profit), movement),
        local::criterion(QStringLiteral("Volume comprado (90 dias)"), volumePoints, 120,
                         fmt::number(volume, 2) + QStringLiteral(" kg"), movement),
        local::criterion(QStringLiteral("Há quanto tempo comprou pela última vez"), recency, 120, sinceText,
                         movement),
        local::criterion(QStringLiteral("Tempo de relacionamento"), relationship, 120, relationshipText,
                         trust),
        local::criterion(QStringLiteral("Histórico financeiro"), financial.points, 80, financial.detail,
                         trust),
        local::criterion(QStringLiteral("Experiência de crédito"), experience.points, 100, experience.detail,
                         trust),
        local::criterion(QStringLiteral("Histórico de quitação"), recovery.points, 100, recovery.detail,
                         trust),
        local::criterion(QStringLiteral("Uso atual do crédito"), adjustment.points, 40, adjustment.detail,
                         fine),
        local::criterion(QStringLiteral("Pontualidade e abatimento"), discipline.delta, 40,
                         discipline.text.isEmpty()
                             ? QStringLiteral("Prazo de quitação e % do material abatido no ciclo.")
                             : discipline.text,
                         fine),
        local::criterion(QStringLiteral("Nota por compras recentes"), operational, 600,
                         QStringLiteral("Soma frequência, lucro, volume e última compra"),
                         QStringLiteral("Pesa mais na nota")),
        local::criterion(QStringLiteral("Nota por confiança no crédito"), confidenceInForce, 400,
                         QStringLiteral("Soma relacionamento, financeiro, crédito e quitação"),
                         QStringLiteral("Pesa menos na nota")),
    };
    r.creditProfile = profile;
    // The local limit is kept even when the server's model decided, and hasServerModel tells which
    // of the two is in force.
    r.legacyLimit = legacy.limit;
    r.hasServerModel = profile.has_value();
    r.orders = orders;
    r.movements = movements;
    r.weightedCycles = weighted;
    co_return r;
}

}  // namespace vk
