#pragma once

namespace vk {

// Whether the Enter being handled may submit a form. A keyboard-wedge scanner's Enter must not
// confirm a dialog with the scanned text in its field (or with a field the scanner guard has just
// put back), so the shared dialog asks before its Enter accepts. The scanner guard answers while
// it watches the keys; without one every Enter is a person's.
class EnterSubmitGate {
  public:
    virtual ~EnterSubmitGate() = default;

    // True when this Enter must submit nothing; the gate then repairs what the scanner typed.
    virtual bool refuseEnterSubmit() = 0;

    static EnterSubmitGate* instance();
    // The gate now in place (nullptr: none). Its owner takes it away before it is destroyed.
    static void setInstance(EnterSubmitGate* gate);
};

}  // namespace vk
