/*
 * Picks the process-wide spooler: the one given to setInstance, otherwise the system's.
 */
#include "platform/raw_spooler.h"

namespace vk {

namespace raw_spooler_detail {

// Not owned: whoever sets it keeps it alive until it is replaced.
RawSpooler* g_override = nullptr;

RawSpooler& systemSpooler() {
    // Made once, on first use.
    static const std::unique_ptr<RawSpooler> spooler = makeSystemRawSpooler();
    return *spooler;
}

}  // namespace raw_spooler_detail

RawSpooler& RawSpooler::instance() {
    if (raw_spooler_detail::g_override) return *raw_spooler_detail::g_override;
    return raw_spooler_detail::systemSpooler();
}

void RawSpooler::setInstance(RawSpooler* spooler) {
    raw_spooler_detail::g_override = spooler;
}

}  // namespace vk
