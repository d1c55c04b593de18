/*
 * Fills a table of libcups functions at run time, so that the program starts without the library.
 * load() opens it and looks up each function by name, and CupsLibrary::get() hands out the table
 * through loadedOnce, or nullptr. Callers test that one pointer instead of each function.
 */
#include "platform/linux/cups_library.h"

#include "platform/system_library.h"
#include "platform/system_library_versions.h"

namespace vk {

namespace cups_library_detail {

bool load(CupsLibrary& api) {
    // Static, so that the library object outlives the call, as the pointers in api do.
    static SystemLibrary library(QStringLiteral("cups"), system_library_versions::kCups, "libcups");
    if (!library.load()) return false;
    bool ok = library.resolve(api.httpConnect2, "httpConnect2");
    // The lookup stands before && ok so that it runs even after an earlier one failed; one missing
    // function is enough to make the result false. A function added to the table needs its line
    // here, or its pointer stays null.
    ok = library.resolve(api.httpClose, "httpClose") && ok;
    ok = library.resolve(api.httpAssembleURIf, "httpAssembleURIf") && ok;
    ok = library.resolve(api.ippPort, "ippPort") && ok;
    ok = library.resolve(api.cupsServer, "cupsServer") && ok;
    ok = library.resolve(api.cupsUser, "cupsUser") && ok;
    ok = library.resolve(api.ippNewRequest, "ippNewRequest") && ok;
    ok = library.resolve(api.ippAddString, "ippAddString") && ok;
    ok = library.resolve(api.cupsDoRequest, "cupsDoRequest") && ok;
    ok = library.resolve(api.ippGetStatusCode, "ippGetStatusCode") && ok;
    ok = library.resolve(api.ippFindAttribute, "ippFindAttribute") && ok;
    ok = library.resolve(api.ippGetInteger, "ippGetInteger") && ok;
    ok = library.resolve(api.ippDelete, "ippDelete") && ok;
    ok = library.resolve(api.cupsGetNamedDest, "cupsGetNamedDest") && ok;
    ok = library.resolve(api.cupsFreeDests, "cupsFreeDests") && ok;
    ok = library.resolve(api.cupsStartDocument, "cupsStartDocument") && ok;
    ok = library.resolve(api.cupsWriteRequestData, "cupsWriteRequestData") && ok;
    ok = library.resolve(api.cupsFinishDocument, "cupsFinishDocument") && ok;
    ok = library.resolve(api.cupsCancelJob2, "cupsCancelJob2") && ok;
    ok = library.resolve(api.cupsLastErrorString, "cupsLastErrorString") && ok;
    return ok;
}

}  // namespace cups_library_detail

const CupsLibrary* CupsLibrary::get() {
    return loadedOnce<CupsLibrary, &cups_library_detail::load>();
}

}  // namespace vk
