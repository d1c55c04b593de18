#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

// One file the user chose: its name as chosen, its path, and its content when the chooser
// delivered it.
struct PickedFile {
    QString name;
    QString path;
    QByteArray bytes;
};

// The system's file chooser for one file, limited to extensions ("pdf", "png", ...).
class FilePicker {
  public:
    virtual ~FilePicker() = default;
    // context: a widget the chooser is shown over (may be null). None when cancelled.
    virtual QCoro::Task<std::optional<PickedFile>> pickOne(QObject* context, QString title,
                                                           QStringList extensions) = 0;
    // The chooser for a file to write, proposing suggestedName; the chosen path, or none when
    // cancelled (also for choosers that cannot save).
    virtual QCoro::Task<std::optional<QString>> saveOne(QObject* context, QString title,
                                                        QString suggestedName, QStringList extensions);

    // The process-wide chooser; none until the composition root puts the desktop one.
    static FilePicker* instance();
    static void setInstance(FilePicker* picker);
};

}  // namespace vk
