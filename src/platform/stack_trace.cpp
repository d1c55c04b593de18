/*
 * Reads the calling thread's return addresses with glibc's backtrace, turns each into text and
 * joins them as numbered lines. captureStackTrace chooses the frames and readableFrame rewrites
 * glibc's text for each one. Without glibc the result is an empty string.
 */
#include "platform/stack_trace.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#endif

namespace vk {

namespace {

#if defined(__GLIBC__)
// Deeper stacks are cut here: the innermost 64 frames are kept and the outer ones are lost.
constexpr int kMaxFrames = 64;

// glibc writes "module(symbol+offset) [address]"; the symbol is demangled where it can be.
QString readableFrame(const char* raw) {
    const QString text = QString::fromLocal8Bit(raw);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    const qsizetype close = text.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0) return text;
    const QString module = text.left(open);
    const QString address = text.mid(close + 1).trimmed();
    // The name ends at the plus sign, or at the bracket when there is no offset. For
    // "app(_Z3foov+0x1a) [0x4005d0]", open is 3, plus 11 and close 16, so the symbol is the 7
    // characters "_Z3foov" and the frame reads "foo()+0x1a (app) [0x4005d0]".
    QString symbol = text.mid(open + 1, (plus >= 0 && plus < close ? plus : close) - open - 1);
    const QString offset = plus >= 0 && plus < close ? text.mid(plus, close - plus) : QString();
    if (!symbol.isEmpty()) {
        int status = 0;
        const QByteArray mangled = symbol.toLocal8Bit();
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
        // A plain C name such as "main" does not demangle and stays as it is.
        if (status == 0 && demangled) symbol = QString::fromLocal8Bit(demangled.get());
    } else {
        symbol = QStringLiteral("??");
    }
    return symbol + offset + QStringLiteral(" (") + module + QStringLiteral(") ") + address;
}
#endif

}  // namespace

QString captureStackTrace(int skipFrames) {
#if defined(__GLIBC__)
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= 0) return {};
    // backtrace_symbols allocates one block for all the strings, so freeing the array frees them
    // too; on null the loop prints bare addresses.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    // Frame 0 is this function.
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
    for (int i = first; i < count; ++i) {
        const QString frame = symbols ? readableFrame(symbols.get()[i])
                                      : QStringLiteral("0x") + QString::number(quintptr(frames[i]), 16);
        lines.append(QLatin1Char('#') + QString::number(i - first) + QLatin1Char(' ') + frame);
    }
    return lines.join(QLatin1Char('\n'));
#else
    Q_UNUSED(skipFrames);
    return {};
#endif
}

}  // namespace vk
