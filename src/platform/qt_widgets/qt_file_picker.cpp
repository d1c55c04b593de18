/*
 * Shows a window-modal QFileDialog to open or save one file and suspends the calling coroutine
 * until it finishes. Both methods build the dialog over the context's window, start in the home
 * folder, and return an empty optional when the user cancels. The dialog is held by a QPointer
 * across the wait, because its parent window may delete it meanwhile.
 */
#include "platform/qt_widgets/qt_file_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorosignal.h>

namespace vk {

QCoro::Task<std::optional<PickedFile>> QtFilePicker::pickOne(QObject* context, QString title,
                                                             QStringList extensions) {
    QWidget* parent = qobject_cast<QWidget*>(context);
    QStringList patterns;
    // The extensions come without a dot: "pdf" and "xml" become the filter "Arquivos (*.pdf
    // *.xml)".
    for (const QString& ext : extensions) patterns << QStringLiteral("*.") + ext;
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Opens where a person keeps their files, not in the program's working folder.
    dialog->setDirectory(QDir::homePath());
    dialog->setNameFilter(QStringLiteral("Arquivos (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const auto finished = co_await qCoro(dialog.data(), &QFileDialog::finished);
    std::optional<PickedFile> picked;
    if (dialog && finished == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString path = dialog->selectedFiles().first();
        picked = PickedFile{QFileInfo(path).fileName(), path, QByteArray()};
    }
    // Deleted later, not here, since this code may be running inside the dialog's own finished
    // signal.
    if (dialog) dialog->deleteLater();
    co_return picked;
}

QCoro::Task<std::optional<QString>> QtFilePicker::saveOne(QObject* context, QString title,
                                                          QString suggestedName, QStringList extensions) {
    QWidget* parent = qobject_cast<QWidget*>(context);
    QStringList patterns;
    for (const QString& ext : extensions) patterns << QStringLiteral("*.") + ext;
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // With no extensions no filter is set, so all files are shown.
    if (!patterns.isEmpty())
        dialog->setNameFilter(QStringLiteral("Arquivos (") + patterns.join(QLatin1Char(' ')) +
                              QLatin1Char(')'));
    // Completes a name typed without a suffix, using the first extension only: "nota" becomes
    // "nota.pdf" when that is "pdf".
    if (!extensions.isEmpty()) dialog->setDefaultSuffix(extensions.first());
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(suggestedName);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const auto finished = co_await qCoro(dialog.data(), &QFileDialog::finished);
    std::optional<QString> chosen;
    // The pointer is tested first: the dialog may have gone during the wait.
    if (dialog && finished == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().first();
    if (dialog) dialog->deleteLater();
    co_return chosen;
}

}  // namespace vk
