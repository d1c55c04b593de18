#pragma once

namespace vk {

// The keyboard-wedge reader of receipt codes. While paused, a reader's burst is ordinary
// typing and no payment opens: a scanned code's payment flow and every dialog with free text
// input pause it so the reader can type into their fields.
class CupomWedgeDetector {
  public:
    CupomWedgeDetector() = delete;

    // Class-wide, false at start.
    static bool paused();
    // Stores the value, then tells the background hook through ScannerPauseBridge.
    static void setPaused(bool paused);
    static void resetForTests();
};

// Pauses the scanners for its lifetime and puts back the value it found, on every way out.
class ScopedScannerPause {
  public:
    ScopedScannerPause();
    ~ScopedScannerPause();
    ScopedScannerPause(const ScopedScannerPause&) = delete;
    ScopedScannerPause& operator=(const ScopedScannerPause&) = delete;

    bool previous() const { return m_previous; }
    // Puts the value back now; later calls and the destructor do nothing more.
    void restore();

  private:
    bool m_previous = false;
    bool m_restored = false;
};

}  // namespace vk
