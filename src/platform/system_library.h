#pragma once

#include <QLibrary>
#include <QString>

#include <mutex>

namespace vk {

// A system library opened when a feature first needs it rather than linked at start-up, so that
// a desk that never uses the feature does not map it and everything it brings along.
class SystemLibrary {
  public:
    // name as QLibrary takes it ("mpv", "cups"), with its major version (-1: none); label names
    // the library in the log.
    SystemLibrary(const QString& name, int version, const char* label);

    // Loads it once; false (why in the log) when this computer has no usable copy.
    bool load();

    // Points out at the library's function name; false (in the log) when it has none.
    template <class Function>
    bool resolve(Function& out, const char* name) {
        out = reinterpret_cast<Function>(resolveAddress(name));
        return out != nullptr;
    }

  private:
    QFunctionPointer resolveAddress(const char* name);

    QLibrary m_library;
    const char* m_label;
};

// The function table Fill makes of one library, made the first time it is asked for and kept
// for the process; nullptr when the library or one of its functions is missing. Each Fill has a
// table of its own, whatever its type.
template <class Api, bool (*Fill)(Api&)>
const Api* loadedOnce() {
    static Api api;
    static bool usable = false;
    static std::once_flag once;
    std::call_once(once, [] { usable = Fill(api); });
    return usable ? &api : nullptr;
}

}  // namespace vk
