#pragma once

#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace vk::test {

// The offline password dialog once it is on screen: cancels it and answers whether it came.
inline bool cancelOfflinePasswordDialog() {
    OfflinePasswordDialog* dialog = nullptr;
    const bool shown = waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<OfflinePasswordDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    });
    if (!shown) return false;
    QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
    return waitFor([&] { return !dialog->isVisible(); });
}

}  // namespace vk::test
