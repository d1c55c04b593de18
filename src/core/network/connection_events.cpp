#include "core/network/connection_events.h"

// The events have signals: their meta-object is generated beside this file.
