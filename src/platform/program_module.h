#pragma once

#include "platform/build_config.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <memory>

namespace vk {

// Program code kept in a library of its own beside the program file
// (libvarkendal_<name>.so, varkendal_<name>.dll) and opened the first time a feature needs it.
// Charts, the system print dialog and the position service each bring a Qt module and what it
// pulls in; a desk that never uses them should not map and relocate all that at every start.
//
// A module hands out one table of functions, through the entry point VARKENDAL_PROGRAM_MODULE
// defines; a module of another build (other version, other table) is refused, never called.
class ProgramModule {
  public:
    // name: "print" for varkendal_print.
    explicit ProgramModule(QString name);
    ~ProgramModule();
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    // The module's table, loaded once; nullptr (why in the log) when the module is missing,
    // cannot be loaded or comes from another build.
    template <class Table>
    const Table* table() {
        return static_cast<const Table*>(load(sizeof(Table)));
    }

    // Why the last load failed, for the log and the operator's message; empty after a success.
    QString errorString() const;

    // Other folders to look in after the program's own, in order: the tests and benchmarks run
    // from folders of their own inside the build.
    static void addSearchDir(const QString& dir);
    static QStringList searchDirs();

  private:
    const void* load(std::size_t tableSize);

    struct Loaded;
    QString m_name;
    std::unique_ptr<Loaded> m_loaded;
    const void* m_table = nullptr;
    bool m_tried = false;
    QString m_error;
    mutable QMutex m_mutex;
};

// The entry point a module's table is asked through: the build's version and the table's size
// must be the caller's.
using ProgramModuleEntry = const void* (*)(const char* build, std::size_t tableSize);
inline constexpr const char* kProgramModuleEntry = "varkendal_program_module";

namespace program_module_detail {
// Header-only: a module links Qt and nothing of the program.
inline bool sameBuild(const char* build, std::size_t tableSize, std::size_t ownSize) {
    return build && std::strcmp(build, build::kVersion) == 0 && tableSize == ownSize;
}
}  // namespace program_module_detail

}  // namespace vk

// In the module's own source: VARKENDAL_PROGRAM_MODULE(Table, table) where table is a
// `const Table` of the module.
#define VARKENDAL_PROGRAM_MODULE(TableType, tableObject)                                   \
    extern "C" Q_DECL_EXPORT const void* varkendal_program_module(const char* build,       \
                                                                  std::size_t tableSize) { \
        return ::vk::program_module_detail::sameBuild(build, tableSize, sizeof(TableType)) \
                   ? static_cast<const void*>(&(tableObject))                              \
                   : nullptr;                                                              \
    }
