#include "core/state/value_notifier.h"

// Only here so that moc sees the signal of the base class.
