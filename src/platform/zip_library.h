#pragma once

#include <zip.h>

namespace vk {

// libzip, loaded when a package is unpacked or an export is packed: neither happens at start,
// and linked it brings bzip2 along to every desk.
struct ZipLibrary {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_get_name) get_name = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_dir_add) dir_add = nullptr;
    decltype(&::zip_source_file) source_file = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;

    // The library with every function found; nullptr when this computer has no usable libzip
    // (why in the log).
    static const ZipLibrary* get();
};

}  // namespace vk
