/*
 * Installs the first loadable Portuguese catalogue of Qt's own texts, going through the candidate
 * folders in order. A folder that fails only moves the search on; when all fail, a debug line is
 * logged and the caller gets null.
 */
#include "core/startup/qt_translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace vk {

QStringList qtTranslationFolders() {
    QStringList folders;
    const QString beside = QCoreApplication::applicationDirPath();
    if (!beside.isEmpty()) folders.append(QDir(beside).filePath(QStringLiteral("translations")));
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qt.isEmpty() && !folders.contains(qt)) folders.append(qt);
    return folders;
}

QTranslator* installQtTranslations(QCoreApplication& app) {
    for (const QString& folder : qtTranslationFolders()) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QStringLiteral("qtbase_pt_BR"), folder) &&
            QCoreApplication::installTranslator(translator))
            return translator;
        // Being a child of the application, a translator that failed would otherwise stay in
        // memory until exit.
        delete translator;
    }
    qDebug().noquote() << "Traduções do Qt (qtbase_pt_BR) não encontradas; textos do Qt ficam em inglês";
    return nullptr;
}

}  // namespace vk
