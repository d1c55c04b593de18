#pragma once

class QObject;

namespace vk {

// Tells the user, over the window in front, when a setting could not be written (a full disk,
// a read-only profile): the change was undone and says so, instead of being lost silently.
inline constexpr const char* kSettingWriteFailedText =
    "Não foi possível salvar a configuração. Verifique o disco e as permissões.";

// Shows the notice for every failed write while `context` lives.
void installSettingWriteNotice(QObject* context);

}  // namespace vk
