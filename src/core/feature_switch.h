#pragma once

namespace vk {

enum class AppFeature { cacamba, balanceiro, socio, pesagemVeicular, produtosRecuperados, nfe };

// Features still under development in this build: hidden from every user, whatever the role.
struct FeatureSwitch {
    static constexpr bool isUnderDevelopment(AppFeature feature) {
        return feature == AppFeature::socio || feature == AppFeature::pesagemVeicular ||
               feature == AppFeature::nfe;
    }
};

}  // namespace vk
