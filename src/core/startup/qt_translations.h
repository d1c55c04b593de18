#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace vk {

// Puts Qt's own texts (standard dialog buttons, context menus of text fields, input widgets) in
// Brazilian Portuguese by installing Qt's "qtbase_pt_BR" catalogue on the application. Looks in
// the "translations" folder beside the executable first (a deployed Windows build), then in Qt's
// own translations folder (Debian's qt6-translations-l10n). Returns the installed translator,
// owned by the application, or nullptr when no catalogue was found (Qt then speaks English).
QTranslator* installQtTranslations(QCoreApplication& app);

// The folders searched, in order.
QStringList qtTranslationFolders();

}  // namespace vk
