#pragma once

#include "core/state/state_controller.h"
#include "presentation/features/sales/state/sale_section_state.h"

namespace vk {

// The sale tab's own state; the tab and its finalize flow change it as the operator works.
class SaleSectionController : public StateController<SaleSectionState> {
    Q_OBJECT
  public:
    explicit SaleSectionController(QObject* parent = nullptr)
        : StateController<SaleSectionState>(SaleSectionState{}, parent) {}
    using StateController<SaleSectionState>::update;
};

}  // namespace vk
