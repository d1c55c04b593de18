#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

namespace vk::test {

// Rejects every dialog still shown (also those a closing dialog leaves behind) and lets their
// closing run, so the next test starts without a window of this one.
inline void closeVisibleDialogs() {
    for (int round = 0; round < 3; ++round)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace vk::test
