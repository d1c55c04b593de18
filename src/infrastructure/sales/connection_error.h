#pragma once

#include "core/http/http_error.h"

namespace vk::sales {

// Whether a failed request never got a usable exchange with the server (time-outs, refused or
// broken connections), as opposed to an answer the server gave, a refused certificate or a
// cancellation. Connection-health counting and the one retry of a receipt-code lookup use it.
bool isConnectionError(const http::HttpError& error);

}  // namespace vk::sales
