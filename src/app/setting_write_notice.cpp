#include "app/setting_write_notice.h"

#include "core/config/setting.h"
#include "core/ui/dialog_stacking.h"
#include "core/ui/snack_bar.h"

#include <QWidget>

namespace vk {

void installSettingWriteNotice(QObject* context) {
    QObject::connect(&SettingWriteFailures::instance(), &SettingWriteFailures::failed, context, [] {
        // The window the user is working in: the active one, else the main window.
        if (QWidget* window = DialogStacking::openerFor(nullptr))
            SnackBar::show(window, QString::fromUtf8(kSettingWriteFailedText));
    });
}

}  // namespace vk
