#pragma once

#include "offline/models/offline_rows.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

// The line form's number, read as every field reads one (num::readTyped: "1.500" is 1500,
// "1.234,5" is 1234.5); anything unreadable is 0.
double parseOfflineDecimal(const QString& text);
// Two decimals with "," as the decimal mark and no grouping: 1.5 is "1,50".
QString formatOfflinePrice(double value);

// Materials whose lower-cased name or code contains the trimmed, lower-cased text, in catalogue
// order. Accents are not folded; a blank text matches nothing.
QList<OfflineMaterialRow> filterOfflineMaterials(const QList<OfflineMaterialRow>& materials,
                                                 const QString& text);
// The material a typed text stands for when nothing was chosen: an exact name or code (without
// regard to case), else the first name containing the text; nothing for a blank text.
std::optional<OfflineMaterialRow> resolveOfflineMaterialText(const QList<OfflineMaterialRow>& materials,
                                                             const QString& text);

// The second line of a suggestion: "COD: code", the unit and "Preco: price", the parts that
// apply joined by " • ".
QString materialOptionSubtitle(const OfflineMaterialRow& row,
                               const std::function<double(const OfflineMaterialRow&)>& resolveUnitPrice,
                               const std::function<QString(double)>& currency, bool showSuggestedPrice);

}  // namespace vk
