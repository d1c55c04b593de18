// The Windows print spooler in RAW mode. "winspool.drv" and its seven functions are bound once,
// on first use, and stay bound for the life of the process.
#include "platform/raw_spooler.h"

#include <windows.h>

#include <vector>

namespace vk {

namespace winspool_raw_spooler_detail {

// Passed to StartDocPrinterW through an untyped pointer and read there as a DOC_INFO_1W, so the
// order and types of the three fields must stay exactly as they are.
struct DocInfo1W {
    wchar_t* docName;
    wchar_t* outputFile;
    wchar_t* dataType;
};

using OpenPrinterWFn = BOOL(WINAPI*)(wchar_t*, HANDLE*, void*);
using StartDocPrinterWFn = DWORD(WINAPI*)(HANDLE, DWORD, void*);
using HandleFn = BOOL(WINAPI*)(HANDLE);
using WritePrinterFn = BOOL(WINAPI*)(HANDLE, void*, DWORD, DWORD*);

// A pointer stays null when the library or its export was not found, so each method of the spooler
// tests the one it needs before calling it.
struct Bindings {
    OpenPrinterWFn openPrinter = nullptr;
    StartDocPrinterWFn startDoc = nullptr;
    HandleFn startPage = nullptr;
    WritePrinterFn write = nullptr;
    HandleFn endPage = nullptr;
    HandleFn endDoc = nullptr;
    HandleFn close = nullptr;
};

const Bindings& bindings() {
    // A function-local static is initialised once even if several threads arrive together, and the
    // lambda lets the finished table be const. A failed load is kept as well: later calls see the
    // same null pointers and do not try again.
    static const Bindings bound = [] {
        Bindings b;
        HMODULE library = LoadLibraryW(L"winspool.drv");
        if (!library) return b;
        // GetProcAddress returns an untyped pointer, so the compiler cannot check these casts.
        // Parameter list and WINAPI convention have to match the real export by hand.
        b.openPrinter = reinterpret_cast<OpenPrinterWFn>(GetProcAddress(library, "OpenPrinterW"));
        b.startDoc = reinterpret_cast<StartDocPrinterWFn>(GetProcAddress(library, "StartDocPrinterW"));
        b.startPage = reinterpret_cast<HandleFn>(GetProcAddress(library, "StartPagePrinter"));
        b.write = reinterpret_cast<WritePrinterFn>(GetProcAddress(library, "WritePrinter"));
        b.endPage = reinterpret_cast<HandleFn>(GetProcAddress(library, "EndPagePrinter"));
        b.endDoc = reinterpret_cast<HandleFn>(GetProcAddress(library, "EndDocPrinter"));
        b.close = reinterpret_cast<HandleFn>(GetProcAddress(library, "ClosePrinter"));
        return b;
    }();
    return bound;
}

// Makes a writable, terminated copy, because toWCharArray adds no terminator and the spooler
// signatures take non-const strings. "ABC" gives four elements with L'\0' last; an empty text
// gives just the terminator.
std::vector<wchar_t> wide(const QString& text) {
    std::vector<wchar_t> out(static_cast<size_t>(text.size()) + 1, L'\0');
    text.toWCharArray(out.data());
    return out;
}

HANDLE asHandle(RawSpooler::Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace winspool_raw_spooler_detail

namespace winspool_raw_spooler_detail {

// Holds no state of its own: the printer handle travels through the caller. The caller also keeps
// the Win32 order (open, start document, start page, write, end page, end document, close), which
// nothing here tracks, and each successful open needs its closePrinter.
class WinspoolRawSpooler : public RawSpooler {
  public:
    int openPrinter(const QString& name, Handle* handle) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        // Without a place to store the handle, an opened printer could not be closed again, so the
        // call is refused first.
        if (!b.openPrinter || !handle) return 0;
        auto printer = winspool_raw_spooler_detail::wide(name);
        HANDLE opened = nullptr;
        const BOOL ok = b.openPrinter(printer.data(), &opened, nullptr);
        // Written only on success; after a failure the caller's handle keeps its former value.
        if (ok) *handle = reinterpret_cast<Handle>(opened);
        return ok ? 1 : 0;
    }
    quint32 startDocPrinter(Handle handle, const QString& docName, const QString& dataType) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        if (!b.startDoc) return 0;
        auto doc = winspool_raw_spooler_detail::wide(docName);
        auto type = winspool_raw_spooler_detail::wide(dataType);
        // The structure borrows the buffers of doc and type, so both must outlive the call. The
        // null output file means the job goes to the printer.
        winspool_raw_spooler_detail::DocInfo1W info{doc.data(), nullptr, type.data()};
        // Level 1 announces a DOC_INFO_1W. The result is the job identifier, with 0 for failure.
        return b.startDoc(winspool_raw_spooler_detail::asHandle(handle), 1, &info);
    }
    int startPagePrinter(Handle handle) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        return b.startPage && b.startPage(winspool_raw_spooler_detail::asHandle(handle)) ? 1 : 0;
    }
    int writePrinter(Handle handle, const QByteArray& bytes, quint32* written) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        // Cleared before the binding test, so the caller reads 0 even when the function is not
        // available.
        if (written) *written = 0;
        if (!b.write) return 0;
        QByteArray buffer = bytes;  // the function takes a writable pointer
        DWORD count = 0;
        const BOOL ok = b.write(winspool_raw_spooler_detail::asHandle(handle), buffer.data(),
                                static_cast<DWORD>(buffer.size()), &count);
        // Passed on whether or not the call succeeded, so the caller gets the spooler's count
        // beside a 0 result.
        if (written) *written = count;
        return ok ? 1 : 0;
    }
    int endPagePrinter(Handle handle) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        return b.endPage && b.endPage(winspool_raw_spooler_detail::asHandle(handle)) ? 1 : 0;
    }
    int endDocPrinter(Handle handle) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        return b.endDoc && b.endDoc(winspool_raw_spooler_detail::asHandle(handle)) ? 1 : 0;
    }
    int closePrinter(Handle handle) override {
        const auto& b = winspool_raw_spooler_detail::bindings();
        return b.close && b.close(winspool_raw_spooler_detail::asHandle(handle)) ? 1 : 0;
    }
};

}  // namespace winspool_raw_spooler_detail

std::unique_ptr<RawSpooler> makeSystemRawSpooler() {
    return std::make_unique<winspool_raw_spooler_detail::WinspoolRawSpooler>();
}

}  // namespace vk
