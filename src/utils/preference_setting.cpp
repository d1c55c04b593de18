#include "utils/preference_setting.h"

#include "utils/preference_store.h"

namespace vk {

SettingBackend preferenceStoreBackend() {
    SettingBackend b;
    b.read = [](QString key) { return PreferenceStore::getString(std::move(key)); };
    b.write = [](QString key, QString text) {
        return PreferenceStore::setString(std::move(key), std::move(text));
    };
    b.remove = [](QString key) { return PreferenceStore::remove(std::move(key)); };
    b.generation = [] { return PreferenceStore::generation(); };
    return b;
}

}  // namespace vk
