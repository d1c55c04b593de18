#include "utils/cupom_wedge_detector.h"

#include "utils/scanner_pause_bridge.h"

namespace vk {

namespace cupom_wedge_detector_detail {

bool& pausedFlag() {
    static bool paused = false;
    return paused;
}

}  // namespace cupom_wedge_detector_detail

bool CupomWedgeDetector::paused() {
    return cupom_wedge_detector_detail::pausedFlag();
}

void CupomWedgeDetector::setPaused(bool paused) {
    cupom_wedge_detector_detail::pausedFlag() = paused;
    ScannerPauseBridge::notify(paused);
}

void CupomWedgeDetector::resetForTests() {
    cupom_wedge_detector_detail::pausedFlag() = false;
}

ScopedScannerPause::ScopedScannerPause() : m_previous(CupomWedgeDetector::paused()) {
    CupomWedgeDetector::setPaused(true);
}

ScopedScannerPause::~ScopedScannerPause() {
    restore();
}

void ScopedScannerPause::restore() {
    if (m_restored) return;
    m_restored = true;
    CupomWedgeDetector::setPaused(m_previous);
}

}  // namespace vk
