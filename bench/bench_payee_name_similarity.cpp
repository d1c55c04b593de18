/*
 * Times a search for the closest match: one fixed name is scored against 5,000 generated ones and
 * the highest score is kept. The names come from index arithmetic and are built before the timed
 * loop, so every run scores the same list and pays only for the scoring.
 */
#include "utils/payment_beneficiary_rules.h"

#include <QStringList>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace bench_payee_name_similarity_detail {

// 5,000 payee names of two to four words, as the offline store holds them.
QStringList payeeNames() {
    const QStringList first{QStringLiteral("MARIA"),     QStringLiteral("JOSÉ"), QStringLiteral("ANTÔNIO"),
                            QStringLiteral("FRANCISCA"), QStringLiteral("JOÃO"), QStringLiteral("ANA")};
    const QStringList middle{QStringLiteral("DA"), QStringLiteral("DE SOUZA"), QStringLiteral("APARECIDA"),
                             QStringLiteral(""), QStringLiteral("DOS SANTOS")};
    const QStringList last{QStringLiteral("SILVA"),     QStringLiteral("OLIVEIRA"),
                           QStringLiteral("CONCEIÇÃO"), QStringLiteral("PEREIRA"),
                           QStringLiteral("RODRIGUES"), QStringLiteral("ALMEIDA"),
                           QStringLiteral("NASCIMENTO")};
    QStringList names;
    // The three word indexes repeat after 6 * 5 * 7 = 210 names, so the trailing number keeps
    // every entry distinct. For i = 37 the picks are 1, 1 and 1, giving "JOSÉ DE SOUZA OLIVEIRA
    // 37".
    for (int i = 0; names.size() < 5000; ++i)
        names << QStringLiteral("%1 %2 %3 %4")
                     .arg(first.at(i % first.size()), middle.at((i / 6) % middle.size()),
                          last.at((i / 30) % last.size()), QString::number(i));
    return names;
}

// One name against every payee, as the offline store matches it; the goal is under 30 ms.
void oneNameAgainstFiveThousandPayees(benchmark::State& state) {
    const QStringList names = payeeNames();
    const QString wanted = QStringLiteral("Maria Aparecida da Conceição");
    for (auto _ : state) {
        double best = 0.0;
        // There is no early exit on a high score, so each iteration makes 5,000 calls.
        for (const QString& name : names)
            best = std::max(best, vk::PaymentBeneficiaryRules::nameSimilarityScore(wanted, name));
        benchmark::DoNotOptimize(best);
    }
    state.counters["payees"] = static_cast<double>(names.size());
}

}  // namespace bench_payee_name_similarity_detail

BENCHMARK(bench_payee_name_similarity_detail::oneNameAgainstFiveThousandPayees)
    ->Unit(benchmark::kMillisecond);
