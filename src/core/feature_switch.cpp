/*
 * Answers from one process-wide table of overrides first, then from the build's constexpr set when
 * the feature's slot is empty.
 */
#include "core/feature_switch.h"

#include <array>

namespace vk {

namespace feature_switch_detail {

// Relies on nfe staying the last enumerator: its value 5 gives 6 slots, and at() throws for a
// feature added after it.
constexpr int kFeatureCount = static_cast<int>(AppFeature::nfe) + 1;

std::array<std::optional<bool>, kFeatureCount>& overrides() {
    static std::array<std::optional<bool>, kFeatureCount> values{};
    return values;
}

}  // namespace feature_switch_detail

bool FeatureSwitch::isUnderDevelopment(AppFeature feature) {
    const std::optional<bool>& forced = feature_switch_detail::overrides().at(static_cast<int>(feature));
    return forced.value_or(isUnderDevelopmentInBuild(feature));
}

void FeatureSwitch::setUnderDevelopmentForTests(AppFeature feature, std::optional<bool> underDevelopment) {
    feature_switch_detail::overrides().at(static_cast<int>(feature)) = underDevelopment;
}

void FeatureSwitch::resetForTests() {
    feature_switch_detail::overrides().fill(std::nullopt);
}

}  // namespace vk
