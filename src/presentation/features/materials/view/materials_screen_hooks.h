#pragma once

#include "domain/entities/material_item.h"

#include <QPoint>

#include <functional>

namespace vk {

class MaterialsScreen;

// The operations of the materials screen that the material form, the actions, the pictures,
// the price editors and the table sharing put in. A control whose hook is empty is disabled
// (a gesture whose hook is empty does nothing).
struct MaterialsScreenHooks {
    using ScreenAction = std::function<void(MaterialsScreen&)>;
    using MaterialAction = std::function<void(MaterialsScreen&, const MaterialItem&)>;

    ScreenAction createMaterial;      // "Cadastrar" / "Cadastrar material"
    ScreenAction editSalePrices;      // "Editar venda": the catalogue's sale prices in bulk
    ScreenAction newPriceTable;       // "Nova tabela"
    ScreenAction editPriceTable;      // "Editar tabela": the selected table
    ScreenAction sharePriceTable;     // "Compartilhar": text, receipt or PDF of the table
    MaterialAction previewImage;      // the card's picture and its "Ver imagem" button
    MaterialAction editCatalogPrice;  // double tap with the default table selected
    MaterialAction editTablePrice;    // double tap with a named table selected
    MaterialAction editSalePrice;     // the actions menu's "Alterar preço de venda"
    // Long press, secondary click or the menu key; the point is where the menu opens (global).
    std::function<void(MaterialsScreen&, const MaterialItem&, QPoint)> openActions;
};

}  // namespace vk
