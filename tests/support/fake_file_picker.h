#pragma once

#include "platform/file_picker.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace vk::test {

// Hands out the files a test queued, one per pick; nothing (a cancelled chooser) once the
// queue is empty. Remembers what each pick asked for.
class FakeFilePicker : public FilePicker {
  public:
    QList<std::optional<PickedFile>> answers;
    QList<QStringList> askedExtensions;
    // The paths the save chooser answers, one per save (a cancelled chooser once empty), and
    // what each save proposed: title, suggested name, extensions.
    QList<std::optional<QString>> saveAnswers;
    QStringList savedTitles;
    QStringList suggestedNames;
    QList<QStringList> saveExtensions;

    QCoro::Task<std::optional<PickedFile>> pickOne(QObject*, QString, QStringList extensions) override {
        askedExtensions << extensions;
        if (answers.isEmpty()) co_return std::nullopt;
        co_return answers.takeFirst();
    }

    QCoro::Task<std::optional<QString>> saveOne(QObject*, QString title, QString suggestedName,
                                                QStringList extensions) override {
        savedTitles << title;
        suggestedNames << suggestedName;
        saveExtensions << extensions;
        if (saveAnswers.isEmpty()) co_return std::nullopt;
        co_return saveAnswers.takeFirst();
    }

    static PickedFile pdf(const QString& name = QStringLiteral("recibo.pdf")) {
        return PickedFile{name, QString(), QByteArray("%PDF-1.4\n%fake\n")};
    }
    static PickedFile png(const QString& name = QStringLiteral("scan.png")) {
        return PickedFile{name, QString(), QByteArray("\x89PNG\r\n\x1a\n", 8)};
    }
    // Only a path: the content is read from disk.
    static PickedFile onDisk(const QString& name, const QString& path) { return PickedFile{name, path, {}}; }
};

}  // namespace vk::test
