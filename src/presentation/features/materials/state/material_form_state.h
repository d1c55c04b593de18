#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/material_unit_catalog.h"
#include "presentation/features/materials/data/material_category_catalog.h"
#include "presentation/features/materials/utils/material_image_preparation.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

inline bool operator==(const PickedImage& a, const PickedImage& b) {
    return a.bytes == b.bytes && a.fileName == b.fileName && a.contentType == b.contentType;
}

// The material form ("Cadastrar material" / "Editar material"). At most one of the catalogue
// selection and the raw stored text is set, for the unit and for the category.
struct MaterialFormState {
    QString name;
    QString code;
    QString purchasePriceText;
    QString salePriceText;
    QString quantityText;  // new materials only
    QStringList statuses;
    std::optional<QString> status;
    std::optional<MaterialCategorySelection> category;
    std::optional<QString> rawCategory;  // a stored category the catalogue does not know
    std::optional<MaterialUnitSelection> unit = MaterialUnitCatalog::defaultSelection();
    std::optional<QString> rawUnit;  // a stored unit the catalogue does not know
    bool saving = false;
    bool generating = false;
    bool autoCode = true;
    bool codeLocked = false;                 // editing: the code goes out unchanged
    std::optional<PickedImage> pickedImage;  // chosen in this form
    QString storedImageUrl;                  // the edited material's picture
    std::optional<MaterialItem> editing;     // the material being edited

    bool isEditing() const { return editing.has_value(); }
    bool codeEditable() const { return !autoCode && !codeLocked; }
    bool canGenerateCode() const { return !generating && autoCode && !codeLocked; }
    // "KG — Quilograma", the raw unit, or "Selecione a unidade".
    QString unitText() const;
    QString categoryText() const;
    bool hasUnit() const { return unit || (rawUnit && !rawUnit->trimmed().isEmpty()); }
    bool hasCategory() const { return category || (rawCategory && !rawCategory->trimmed().isEmpty()); }

    bool operator==(const MaterialFormState&) const = default;
};

}  // namespace vk
