#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>

class QSignalSpy;

namespace vk::test {

class FakeClock;

// Helpers for widget tests: find what the user sees, act on it with real mouse and key
// events, wait for a state, and save a picture of the screen to look at.

// The first visible-or-not descendant of root (root itself included) whose shown text is
// `text`: a button's or label's text, a line edit's text or placeholder, a group box's title,
// a combo box's current text, a window title. Nullptr when none.
QWidget* findWidgetByText(QWidget* root, const QString& text);

template <class W>
W* findByText(QWidget* root, const QString& text) {
    return qobject_cast<W*>(findWidgetByText(root, text));
}

template <class W = QWidget>
W* findByName(QWidget* root, const QString& objectName) {
    if (!root) return nullptr;
    if (root->objectName() == objectName)
        if (auto* self = qobject_cast<W*>(root)) return self;
    return root->findChild<W*>(objectName);
}

// Like findByName, but only a descendant shown within root: a screen that rebuilds a part hides
// the old one and deletes it later, so until the event loop runs its deferred deletions the
// hidden copy is still a child and may come first.
template <class W = QWidget>
W* findShownByName(QWidget* root, const QString& objectName) {
    if (!root) return nullptr;
    for (W* candidate : root->findChildren<W*>(objectName))
        if (candidate->isVisibleTo(root)) return candidate;
    return nullptr;
}

// A left click at the widget's centre (the window is shown first if it was not).
void click(QWidget* widget);
// Gives the widget the keyboard focus and types the text key by key.
void typeText(QWidget* widget, const QString& text);
// Selects everything the field holds and types over it.
void replaceText(QWidget* widget, const QString& text);
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs the event loop until `reached` answers true; returns whether it did. With a clock,
// virtual time moves forward in steps of stepMs, up to virtualBudgetMs; while a request or a
// printer's socket waits on loopback (PendingIo) it moves at the pace of real time instead (a
// step the machine's load stretched counts as a short one), so a time-out on the clock never
// overtakes the answer. Without a clock, it waits for real events
// (loopback I/O) with a safety net that is never the check: ten seconds of the process's own CPU
// time (so a starved process on a loaded machine is not failed for the machine's load), capped
// at a minute of wall time.
bool waitFor(const std::function<bool()>& reached, FakeClock* clock = nullptr, qint64 virtualBudgetMs = 30000,
             qint64 stepMs = 50);

// A person's typing: each key after stepMs of virtual time, so the scanner guard never takes
// it for a scanner's burst.
void typeAtPace(QWidget* target, const QString& text, FakeClock& clock, qint64 stepMs = 150);
// Enter after a person's pause.
void enterAfterPause(QWidget* target, FakeClock& clock, qint64 pauseMs = 300);
// Waits for real I/O (a loopback server or printer) while the fake clock moves at about the
// pace of real time, so timers on the clock run and no answer is overtaken by virtual time.
bool waitPaced(const std::function<bool()>& reached, FakeClock& clock);
// Waits until the spy holds `count` signals, those it caught before the call included, with the
// safety net of waitFor. The spy is made before the action that emits, which may emit before it
// returns (a write a worker thread finished at once): a wait for one more than the spy holds
// would then wait for a signal that already came. QSignalSpy::wait does just that, and gives up
// after its wall-clock time, which a starved runner on a loaded machine overruns.
bool waitForSignal(QSignalSpy& spy, qsizetype count = 1);

// A notch of the mouse wheel over the widget's centre (angleY 120 away from the user, -120
// towards), delivered as the window system delivers it: to the window, marked spontaneous, so
// that Qt finds the widget under the pointer, gives the focus to a wheel-focus control there and
// only then runs the application's filters (sendEvent would clear the mark and skip all of that).
void spontaneousWheel(QWidget* target, int angleY);

// Saves widget->grab() as <VK_SCREENSHOT_DIR>/<name>.png and returns the file's path. Writes
// nothing and answers an empty text when VK_SCREENSHOT_DIR is unset or blank.
QString grabToPng(QWidget* widget, const QString& name);

// Keeps the application's style sheet and palette and puts them back when it goes, so that a
// test that switches looks leaves the next test the look it found.
class ScopedAppLook {
  public:
    ScopedAppLook();
    ~ScopedAppLook();
    ScopedAppLook(const ScopedAppLook&) = delete;
    ScopedAppLook& operator=(const ScopedAppLook&) = delete;

  private:
    QString m_styleSheet;
    QPalette m_palette;
};

}  // namespace vk::test
