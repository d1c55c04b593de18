#pragma once

#include <QString>

#include <functional>

class QFrame;
class QWidget;

namespace vk {

// The top bar of a settings page opened over the window: a back arrow ("Voltar") when onBack
// is given, the title and the bell (taken over; may be null) as its only action.
QFrame* makeSettingsAppBar(const QString& title, QWidget* bell, std::function<void()> onBack);

}  // namespace vk
