#pragma once

#include <QObject>

class QApplication;
class QRect;
class QWidget;
class QWindow;

namespace vk {

// Keeps every dialog above the window it opened over, with or without a window manager:
// - a dialog shown without a parent widget is made transient for the window it opened over
//   (the active window, else the main window), as dialogs with a parent already are;
// - when a window is uncovered again (shown, or raised over its dialog), its visible dialogs are
//   raised back over it, so a dialog that takes the input is never hidden behind the window it
//   blocks. A window manager keeps transient windows above their parent by itself; a plain X
//   session keeps only the order the program asks for;
// - a dialog opens within the available area of the screen it opens on (a small screen, or a
//   large scale factor): a dialog that scrolls inside shrinks to fit, keeping its buttons seen.
class DialogStacking : public QObject {
    Q_OBJECT
  public:
    // Watches every window of the application (the composition root calls it once).
    static void install(QApplication& app);

    // The window a dialog shown now would open over: the active window, else the focus
    // window's widget, else the first visible top-level window that is not a dialog or popup.
    // Never `dialog` itself.
    static QWidget* openerFor(const QWidget* dialog);

    // Shrinks a dialog to fit `available` (the screen's work area, in device-independent pixels)
    // with a small margin; no smaller than the dialog's own minimum. Qt's dialog then centres
    // it over its opener within the screen.
    static void fitToScreen(QWidget* dialog, const QRect& available);
    // The work area of the screen the dialog opens on.
    static QRect availableFor(const QWidget* dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit DialogStacking(QObject* parent) : QObject(parent) {}
    static void adoptOpener(QWidget* dialog);
    static void raiseDialogsOver(QWindow* window);
};

}  // namespace vk
