#include "platform/relocation_table.h"

#include <cstdint>

#if defined(__linux__) && defined(__ELF__)
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vk {

#if defined(__linux__) && defined(__ELF__)
namespace relocation_table_detail {

using Tables = std::vector<std::span<const std::byte>>;

// Whether a read-only loaded segment of the object holds [start, start + size): only there is a
// page given back the same page its file holds (a writable one may have been written).
bool inReadOnlySegment(const dl_phdr_info* info, std::uintptr_t start, std::size_t size) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
        if (start >= from && start + size <= from + segment.p_filesz) return true;
    }
    return false;
}

// One object's table (DT_RELA; the lazily bound calls' DT_JMPREL is read after the start and
// stays). The C library's loader turns the table's place in the file into its address in memory
// where it may write the dynamic section, and leaves it where it may not: either way it is one
// of the two.
int addTableOf(dl_phdr_info* info, std::size_t, void* data) {
    auto* tables = static_cast<Tables*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_DYNAMIC) continue;
        std::uintptr_t table = 0;
        std::size_t size = 0;
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + segment.p_vaddr);
             entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_RELA) table = entry->d_un.d_ptr;
            if (entry->d_tag == DT_RELASZ) size = entry->d_un.d_val;
        }
        if (table == 0 || size == 0) break;
        std::uintptr_t start = 0;
        if (inReadOnlySegment(info, info->dlpi_addr + table, size))
            start = info->dlpi_addr + table;
        else if (inReadOnlySegment(info, table, size))
            start = table;
        if (start != 0) tables->emplace_back(reinterpret_cast<const std::byte*>(start), size);
        break;
    }
    return 0;
}

}  // namespace relocation_table_detail

std::vector<std::span<const std::byte>> loadTimeRelocationTables() {
    relocation_table_detail::Tables tables;
    dl_iterate_phdr(&relocation_table_detail::addTableOf, &tables);
    return tables;
}

std::size_t releaseLoadTimeRelocationTables() {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return 0;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    std::size_t released = 0;
    for (const std::span<const std::byte>& table : loadTimeRelocationTables()) {
        const auto begin = reinterpret_cast<std::uintptr_t>(table.data());
        // Only the pages wholly inside the table: its first and last ones hold what lies beside it.
        const std::uintptr_t from = (begin + page - 1) / page * page;
        const std::uintptr_t to = (begin + table.size()) / page * page;
        if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0)
            released += to - from;
    }
    return released;
}

#else

std::vector<std::span<const std::byte>> loadTimeRelocationTables() {
    return {};
}

std::size_t releaseLoadTimeRelocationTables() {
    return 0;
}

#endif

}  // namespace vk
