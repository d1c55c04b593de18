/*
 * Fills a table of libzip function pointers at run time, so callers reach the library through
 * ZipLibrary. get() hands load to loadedOnce, and load opens the library, resolves the entries one
 * by one and reports success only when all of them were found.
 */
#include "platform/zip_library.h"

#include "platform/system_library.h"
#include "platform/system_library_versions.h"

namespace vk {

namespace zip_library_detail {

bool load(ZipLibrary& api) {
    // The version only names the file outside Windows.
    static SystemLibrary library(QStringLiteral("zip"), system_library_versions::kZip, "libzip");
    if (!library.load()) return false;
    bool ok = library.resolve(api.open, "zip_open");
    // The call stands to the left of && so that it runs even after an earlier name failed; the
    // other way round, the first failure would skip the rest.
    ok = library.resolve(api.close, "zip_close") && ok;
    ok = library.resolve(api.discard, "zip_discard") && ok;
    ok = library.resolve(api.get_num_entries, "zip_get_num_entries") && ok;
    ok = library.resolve(api.get_name, "zip_get_name") && ok;
    ok = library.resolve(api.fopen_index, "zip_fopen_index") && ok;
    ok = library.resolve(api.fread, "zip_fread") && ok;
    ok = library.resolve(api.fclose, "zip_fclose") && ok;
    ok = library.resolve(api.file_get_external_attributes, "zip_file_get_external_attributes") && ok;
    ok = library.resolve(api.dir_add, "zip_dir_add") && ok;
    ok = library.resolve(api.source_file, "zip_source_file") && ok;
    ok = library.resolve(api.source_free, "zip_source_free") && ok;
    ok = library.resolve(api.file_add, "zip_file_add") && ok;
    return ok;
}

}  // namespace zip_library_detail

const ZipLibrary* ZipLibrary::get() {
    return loadedOnce<ZipLibrary, &zip_library_detail::load>();
}

}  // namespace vk
