#pragma once

#include "platform/file_picker.h"

namespace vk {

// The desktop's file chooser (QFileDialog), shown without blocking the event loop. The file
// is not read here: the chooser gives its path and name only.
class QtFilePicker final : public FilePicker {
  public:
    QCoro::Task<std::optional<PickedFile>> pickOne(QObject* context, QString title,
                                                   QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveOne(QObject* context, QString title, QString suggestedName,
                                                QStringList extensions) override;
};

}  // namespace vk
