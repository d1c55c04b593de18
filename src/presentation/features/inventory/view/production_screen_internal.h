#pragma once

// What the production screen's files share (include from them only): the wizard's pages and the
// small widgets both its building and its drawing make.
#include "core/theme/resolved_theme.h"
#include "presentation/widgets/app_icon.h"

#include <QColor>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace vk::production_screen_detail {

enum Page { pTipo, pIntro, pOrigem, pPrensa, pDesmanche, pCustos, pConfirmar, pProgress };

QLabel* text(const QString& value, const QString& role, QWidget* parent, bool wrap = true);
void setColor(QLabel* label, const QColor& color, const QString& extra = {});
QFrame* card(QWidget* parent, const QColor& fill, const QString& name = QStringLiteral("producaoCard"));
QFrame* divider(QWidget* parent);
void syncText(QLineEdit* edit, const QString& value);
QWidget* infoLinha(QWidget* parent, const QString& label, const QString& valor, std::optional<QColor> cor,
                   bool destaque);
QWidget* precoMedioLinha(QWidget* parent, const QString& label, const QString& nome, double valorKg,
                         bool destaque);
QWidget* reviewRow(QWidget* parent, AppIcon icon, const QColor& iconColor, const QString& title,
                   const QString& subtitle, const QString& trailing);
// The gain green: #388E3C reads below 3.2:1 on the cards' neutral tone in either look, so
// the light look takes the darker and the dark look the lighter shade of the same green.
QColor positiveGreen(const ResolvedTheme& theme);
inline const QColor kOrange(0xEF, 0x6C, 0x00);

}  // namespace vk::production_screen_detail
