#include "core/json/json_nesting.h"

#include <cstring>

namespace vk::json {

bool jsonNestingExceeds(const QByteArray& bytes, int limit) {
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    int depth = 0;
    while (p < end) {
        switch (*p++) {
            case '"':
                // Most of an answer's bytes are inside strings: jump from quote to quote instead
                // of looking at each byte. A quote closes the string unless an odd run of
                // backslashes stands right before it.
                for (;;) {
                    const auto* quote = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
                    if (!quote) return false;  // an unterminated string opens nothing more
                    const char* run = quote;
                    while (run > p && run[-1] == '\\') --run;
                    p = quote + 1;
                    if ((quote - run) % 2 == 0) break;
                }
                break;
            case '[':
            case '{':
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

}  // namespace vk::json
