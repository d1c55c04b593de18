#pragma once

// What the cash desk confirmation dialog's files share (include from them only): its colours
// and the small labels and summary lines they build.
#include "presentation/features/caixa/utils/caixa_financial_model.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace vk::caixa_financial_confirmation_dialog_detail {

inline const QColor kBlue(0x1E, 0x88, 0xE5);
inline const QColor kGreen(0x2E, 0x7D, 0x32);
// The PIX brand's teal.
inline const QColor kPixColor(0x32, 0xBC, 0xAD);
// The teal a PIX text is written in: the brand's on the dark page (7.9:1), teal 700 on the light
// one, where the brand's reads at 2.2:1.
inline QColor pixInk(bool dark) {
    return dark ? kPixColor : QColor(0x00, 0x79, 0x6B);
}

// A section's bold heading.
QLabel* sectionTitle(const QString& text, QWidget* parent);
// A small caption over a field.
QLabel* caption(const QString& text, QWidget* parent);
// One text line of a summary: a label, a divider or a gap.
QWidget* lineWidget(const CaixaTextLine& line, QWidget* parent);

}  // namespace vk::caixa_financial_confirmation_dialog_detail
