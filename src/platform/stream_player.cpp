#include "platform/stream_player.h"

namespace vk {

StreamPlayerFactory& streamPlayerFactory() {
    static StreamPlayerFactory factory;
    return factory;
}

}  // namespace vk
