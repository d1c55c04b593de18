#pragma once

#include <QStringList>

namespace vk {

class AppContext;

// Puts the built screens in place of their route placeholders (splash, login, point setup) and
// frames the shell pages with the app shell (drawer, app bar, keys, quick notes, connection notice). Pages
// take what they need from the context.
void registerAppPages(AppContext& context);
// What the registered screens leave on a placeholder (routes, desk views and sections,
// settings pages); registerAppPages stops a debug build when it is not empty.
QStringList appWiringGaps(AppContext& context);

}  // namespace vk
