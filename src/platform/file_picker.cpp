#include "platform/file_picker.h"

namespace vk {

namespace file_picker_detail {

FilePicker*& current() {
    static FilePicker* picker = nullptr;
    return picker;
}

}  // namespace file_picker_detail

FilePicker* FilePicker::instance() {
    return file_picker_detail::current();
}

void FilePicker::setInstance(FilePicker* picker) {
    file_picker_detail::current() = picker;
}

}  // namespace vk
