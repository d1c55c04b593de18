/*
 * Keeps one process-wide pointer to the current gate, null until one is set; it is not owned here,
 * so replacing it deletes nothing.
 */
#include "core/input/enter_submit_gate.h"

namespace vk {

namespace enter_submit_gate_detail {

EnterSubmitGate*& current() {
    static EnterSubmitGate* gate = nullptr;
    return gate;
}

}  // namespace enter_submit_gate_detail

EnterSubmitGate* EnterSubmitGate::instance() {
    return enter_submit_gate_detail::current();
}

void EnterSubmitGate::setInstance(EnterSubmitGate* gate) {
    enter_submit_gate_detail::current() = gate;
}

}  // namespace vk
