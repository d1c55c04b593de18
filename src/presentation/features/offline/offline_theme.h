#pragma once

#include "core/theme/resolved_theme.h"

#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace vk {

// How an offline card is drawn: black fill, an outline on all four sides, rounded corners.
struct OfflineCardDecoration {
    QColor fill;
    QColor borderColor;
    double borderWidth = 1.35;
    double radius = 12.0;

    // A style-sheet rule for the widgets that match the selector (e.g. "QFrame#linesPanel").
    // Style sheets take whole pixels: the width is rounded up, so the outline never vanishes.
    QString styleSheet(const QString& selector) const;
    // Fills and outlines the rectangle, the outline kept inside it.
    void paint(QPainter& painter, const QRectF& rect) const;

    bool operator==(const OfflineCardDecoration&) const = default;
};

// Offline mode must be unmistakable: black surfaces, white outlines. The offline shell and every
// offline element that draws cards take their look from here.
class OfflineTheme {
  public:
    OfflineTheme() = delete;

    // The black-and-white look in its dark variant, motion not reduced.
    static ResolvedTheme theme();
    // The text styles of that same look.
    static TextStyleColors textTheme();
    // Black fill; the border in the given colour or, without one, white at alpha 0x8C (about
    // 55 %); corners rounded by radius.
    static OfflineCardDecoration cardBorder(std::optional<QColor> borderColor = std::nullopt,
                                            double radius = 12.0, double width = 1.35);
};

}  // namespace vk
