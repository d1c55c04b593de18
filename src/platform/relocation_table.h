#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vk {

// The tables of load-time relocations of the program and of the libraries loaded so far: the
// addresses the system's loader patched in when it loaded each of them (the program's alone
// holds some 30,000, mostly its classes' pointers into Qt and the C++ library, and Qt's own
// libraries have larger ones). The loader reads each table once, when it loads its file, and
// nothing reads it again, yet its pages stay mapped for the rest of the day: some megabytes.
// Empty where the program is not an ELF file.
std::vector<std::span<const std::byte>> loadTimeRelocationTables();

// Gives the whole pages of those tables back to the system. They are read-only pages of the
// files, never written: should anything read them again, the system maps them back from the
// file as they were. Libraries loaded later (plugins) are covered by a later call; a page
// already given back costs nothing. Returns the bytes of the pages given back.
std::size_t releaseLoadTimeRelocationTables();

}  // namespace vk
