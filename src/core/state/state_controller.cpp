#include "core/state/state_controller.h"

// Only here so that moc sees the signal of the base class.
