#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vk {

// A line whose typed unit price differs from the price its table gives. Purchase and sale
// compare against different tables but list their differences the same way.
struct PriceDivergence {
    QString material;
    double informado = 0.0;
    double tabela = 0.0;
    bool operator==(const PriceDivergence&) const = default;
};

inline constexpr int kPriceDivergenceShownLines = 10;

// The lines a divergence question lists: "- material: informado X | tabela Y" for the first ten,
// then "- ... e mais N item(ns)".
QStringList priceDivergenceLines(const QList<PriceDivergence>& divergences,
                                 const std::function<QString(double)>& money);

}  // namespace vk
