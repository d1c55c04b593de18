/*
 * Holds one process-wide chooser pointer, null until setInstance() stores one and never deleted
 * here, and gives choosers without a save dialog a saveOne() that yields none.
 */
#include "platform/file_picker.h"

namespace vk {

namespace file_picker_detail {

FilePicker*& current() {
    static FilePicker* picker = nullptr;
    return picker;
}

}  // namespace file_picker_detail

QCoro::Task<std::optional<QString>> FilePicker::saveOne(QObject*, QString, QString, QStringList) {
    co_return std::nullopt;
}

FilePicker* FilePicker::instance() {
    return file_picker_detail::current();
}

void FilePicker::setInstance(FilePicker* picker) {
    file_picker_detail::current() = picker;
}

}  // namespace vk
