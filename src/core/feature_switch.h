#pragma once

#include <optional>

namespace vk {

enum class AppFeature { cacamba, balanceiro, socio, pesagemVeicular, produtosRecuperados, nfe };

// Features still under development in this build: hidden from every user, whatever the role.
struct FeatureSwitch {
    // The build's set, fixed when the program is built.
    static constexpr bool isUnderDevelopmentInBuild(AppFeature feature) {
        return feature == AppFeature::socio || feature == AppFeature::pesagemVeicular ||
               feature == AppFeature::nfe;
    }
    // The build's set, unless a test turned the feature's switch.
    static bool isUnderDevelopment(AppFeature feature);
    // Lets a test run a hidden feature (or hide one); std::nullopt gives the build's value back.
    static void setUnderDevelopmentForTests(AppFeature feature, std::optional<bool> underDevelopment);
    static void resetForTests();
};

}  // namespace vk
