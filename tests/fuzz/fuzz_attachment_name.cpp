// Attachment names from the server as the local copy's name: never a folder, a climb, a hidden
// file or a control character, at most 80 characters, and an approved extension kept.
#include "domain/usecases/order_attachments_rules.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace oa = vk::order_attachments;
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString base = oa::safeBaseName(name);
    if (base.size() > 80) std::abort();
    if (base.contains(u'/') || base.contains(u'\\') || base.contains(QStringLiteral("..")) ||
        base.startsWith(u'.'))
        std::abort();
    for (const QChar c : base)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) std::abort();
    if (oa::isSafeToOpenExternally(name) && !oa::isSafeToOpenExternally(base)) std::abort();
    const QString copy = oa::tempFileName(QStringLiteral("7"), 1000, name);
    if (copy.contains(u'/') || copy.contains(u'\\') || copy.startsWith(u'.')) std::abort();
    return 0;
}
