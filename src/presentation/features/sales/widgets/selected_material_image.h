#pragma once

#include "domain/entities/material_item.h"

#include <optional>

class QWidget;

namespace vk {

// The picture of the material chosen in an entry form, captioned "Imagem do material
// selecionado", cropped to a 16:9 frame of the given width; "Não foi possível carregar a
// imagem." when it cannot be loaded. Without a material or a picture address, an empty block
// of no size.
QWidget* buildDesktopSelectedMaterialImage(QWidget* context, const std::optional<MaterialItem>& material,
                                           int pictureWidth = 300);

}  // namespace vk
