#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

namespace vk {

// An amount of money in ten-thousandths of a real, kept as a whole number. Adding and
// subtracting are exact, so a remainder handed to the next payment part is always the limit
// minus what the earlier parts hold, to the centavo; the dialog's tolerances (0.009 and 0.02)
// are exact comparisons of whole units; and two fractional digits below the centavo survive,
// so a typed 0.009 is still told apart from 0.01.
class CaixaAmount {
  public:
    static constexpr qint64 kUnitsPerReal = 10000;

    constexpr CaixaAmount() = default;
    static constexpr CaixaAmount fromUnits(qint64 units) { return CaixaAmount(units); }
    // Rounded half away from zero to the nearest unit; not finite, or beyond a hundred
    // trillion reais, gives 0.
    static CaixaAmount fromReais(double reais);
    // The typed text read as Brazilians type it ("1.500,00" is 1500, "80,25" and "80.25" are
    // 80.25); unreadable text gives 0.
    static CaixaAmount parse(const QString& text);

    constexpr qint64 units() const { return m_units; }
    double toReais() const { return static_cast<double>(m_units) / kUnitsPerReal; }

    // The two-decimal text the dialog writes into an amount field (num::editableMoney: a decimal
    // comma, no grouping, "1234,50"), rounded half away from zero; empty unless above 0.
    QString inputText() const;

    // Above the 0.009 tolerance: what the dialog counts as a positive amount.
    constexpr bool isPositive() const { return m_units > kTolerance; }
    constexpr bool exceeds(CaixaAmount limit) const { return m_units > limit.m_units + kTolerance; }
    constexpr CaixaAmount atLeastZero() const { return m_units < 0 ? CaixaAmount() : *this; }

    static constexpr qint64 kTolerance = 90;      // 0.009
    static constexpr qint64 kSumTolerance = 200;  // 0.02

    constexpr CaixaAmount operator+(CaixaAmount other) const { return CaixaAmount(m_units + other.m_units); }
    constexpr CaixaAmount operator-(CaixaAmount other) const { return CaixaAmount(m_units - other.m_units); }
    CaixaAmount& operator+=(CaixaAmount other) {
        m_units += other.m_units;
        return *this;
    }
    constexpr auto operator<=>(const CaixaAmount&) const = default;

  private:
    constexpr explicit CaixaAmount(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

constexpr CaixaAmount minAmount(CaixaAmount a, CaixaAmount b) {
    return a < b ? a : b;
}

}  // namespace vk
