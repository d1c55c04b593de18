#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace vk {

// One explained criterion of the client score.
struct ClientScoreCriterion {
    QString title;
    int points = 0;
    int maxPoints = 0;  // the weight shown beside the points
    QString detail;
    QString group;

    bool operator==(const ClientScoreCriterion&) const = default;
};

// Purchase figures of one period (15, 30 or 90 days).
struct ClientPeriodMetrics {
    int orderCount = 0;
    int distinctDays = 0;
    double totalValue = 0.0;  // sum of order totals
    double profit = 0.0;      // sum of item profits
    double visitsPerWeek = 0.0;
    int periodDays = 0;

    bool operator==(const ClientPeriodMetrics&) const = default;
};

struct ClientExecutiveSummary {
    double limit = 0.0;
    double currentDebt = 0.0;
    double available = 0.0;
    double largestSettled = 0.0;
    int averageSettleDays = 0;
    int longestDelayDays = 0;
    double balance = 0.0;

    bool operator==(const ClientExecutiveSummary&) const = default;
};

enum class ClientScoreReliabilityLevel { alta, media, baixa };

struct ClientScoreReliability {
    ClientScoreReliabilityLevel level = ClientScoreReliabilityLevel::baixa;
    int percentage = 0;  // 0..100
    QString text;
    QString emoji;

    // "Alta", "Média" or "Baixa".
    QString levelLabel() const;

    bool operator==(const ClientScoreReliability&) const = default;
};

// Orders and item lines are the server's JSON objects as string-keyed maps.
using ScoreOrder = QVariantMap;
using ScoreItem = QVariantMap;
// Item lines by order number.
using ScoreItemsByOrder = QHash<QString, QList<ScoreItem>>;
// Material key (id, code or normalised name) to its sale price, else purchase price.
using ScorePriceMap = QHash<QString, double>;

}  // namespace vk
