#pragma once

namespace vk {

// A weight the capture wait confirmed as settled on the scale.
struct PesoBalancaConfirmado {
    double pesoKg = 0.0;
    bool operator==(const PesoBalancaConfirmado&) const = default;
};

}  // namespace vk
