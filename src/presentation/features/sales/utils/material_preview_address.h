#pragma once

#include <QString>

namespace vk {

// The address a material's picture is loaded from: the trimmed address with "rt=" and the
// number of whole 2-second periods since the epoch appended ("&" when it already has a query,
// else "?"), so a picture replaced on the server shows up at a later redraw while redraws
// inside one period reuse it. An empty address stays empty. Time comes from the process clock.
QString withMaterialPreviewCacheBusting(const QString& address);

}  // namespace vk
