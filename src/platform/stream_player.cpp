#include "platform/stream_player.h"

// The player interface has signals: its meta-object is generated beside this file.
