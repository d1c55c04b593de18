/*
 * Builds the framed, captioned picture block for a material, or a zero-size placeholder when there
 * is nothing to show. The address is settled first, then the frame and caption are built, and the
 * network picture goes in last at a size derived from the asked width.
 */
#include "presentation/features/sales/widgets/selected_material_image.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/utils/material_preview_address.h"
#include "presentation/widgets/decoded_image_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace vk {

QWidget* buildDesktopSelectedMaterialImage(QWidget* context, const std::optional<MaterialItem>& material,
                                           int pictureWidth) {
    // Trimmed, so an address made only of spaces counts as none.
    const QString address = material ? material->previewImageUrl().trimmed() : QString();
    if (address.isEmpty()) {
        // The caller gets a widget in this case too, so it can add the result to a layout without
        // a null check.
        auto* empty = new QWidget(context);
        empty->setObjectName(QStringLiteral("selectedMaterialImageEmpty"));
        empty->setFixedSize(0, 0);
        return empty;
    }
    const ResolvedTheme theme = themeOf(context);
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("selectedMaterialImage"));
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(4, 10, 4, 0);
    auto* frame = new QFrame(outer);
    frame->setObjectName(QStringLiteral("selectedMaterialImageFrame"));
    // The rule names the frame, so the caption and picture inside it take no border; HexArgb keeps
    // the colour's alpha, which name() alone drops.
    frame->setStyleSheet(
        QStringLiteral("QFrame#selectedMaterialImageFrame { border: 1px solid %1; border-radius: 10px; }")
            .arg(theme.colors.outlineVariant.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Imagem do material selecionado"), frame);
    caption->setProperty("vkText", QStringLiteral("labelMedium"));
    column->addWidget(caption);

    const int width = qMax(16, pictureWidth);
    // Whole-number division rounds down: 300 gives 168, and the least width, 16, gives 9.
    const int height = width * 9 / 16;
    auto* picture = decodedNetworkImage(
        withMaterialPreviewCacheBusting(address), frame,
        [] {
            auto* message = new QLabel(QStringLiteral("Não foi possível carregar a imagem."));
            message->setObjectName(QStringLiteral("selectedMaterialImageError"));
            message->setAlignment(Qt::AlignCenter);
            message->setWordWrap(true);
            return static_cast<QWidget*>(message);
        },
        1024, width, height);
    picture->setObjectName(QStringLiteral("selectedMaterialPicture"));
    picture->setParent(frame);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    outerLayout->addWidget(frame);
    return outer;
}

}  // namespace vk
