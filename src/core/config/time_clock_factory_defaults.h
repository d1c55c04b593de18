#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// The logins time clocks leave the factory with, and the keypad password given to employees
// sent to a clock, kept in the local configuration file so a yard whose clocks were changed
// can set its own. Until ensureLoaded() has read the file (or when it holds nothing) the
// factory values are in force. These are secrets: nothing writes them to a log.
class TimeClockFactoryDefaults {
  public:
    static QCoro::Task<void> ensureLoaded();

    // The Henry integration login of a new device record.
    static QString usuarioIntegracao();
    static QString senhaIntegracao();
    // The password of the clock's own web login (user "rep") when a record has none.
    static QString senhaWebFabrica();
    // The keypad password of an employee registered on a clock.
    static QString senhaTecladoPadrao();

    static Setting<QString>& usuarioIntegracaoSetting();
    static Setting<QString>& senhaIntegracaoSetting();
    static Setting<QString>& senhaWebFabricaSetting();
    static Setting<QString>& senhaTecladoPadraoSetting();

    static void resetForTests();
};

}  // namespace vk
