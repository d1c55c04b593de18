#pragma once

#include <QString>

namespace vk {

// Whether the folder exists, belongs to the user that runs the program and gives nobody else
// any access (where the platform has owners and modes; elsewhere whether it exists).
bool isOwnerOnlyFolder(const QString& folder);

}  // namespace vk
