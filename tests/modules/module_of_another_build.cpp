// A module as an older or newer build of the program would leave beside it: its entry point
// answers no table for this build's version.
#include <QtGlobal>

#include <cstddef>

extern "C" Q_DECL_EXPORT const void* varkendal_program_module(const char*, std::size_t) {
    return nullptr;
}
