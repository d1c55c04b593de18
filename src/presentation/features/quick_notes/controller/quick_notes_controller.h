#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "presentation/features/quick_notes/state/quick_notes_state.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// The quick notes panel over the shell's pages: opening and closing, the pin, the tabs, and the
// 5-second auto-collapse of an idle, unpinned note. The text lives in QuickNotesPreferences;
// every change is passed on there, and closing, saving and the application going to the
// background write it at once.
class QuickNotesController : public StateController<QuickNotesState> {
    Q_OBJECT
  public:
    static constexpr qint64 kAutoCollapseMs = 5000;
    static const QString kEpiPermission;  // "suprimentos.gerenciar"

    // What the view answers: whether the note field has the focus, and whether an on-screen
    // keyboard covers the bottom of the screen.
    struct ViewProbe {
        std::function<bool()> fieldHasFocus;
        std::function<bool()> keyboardShown;
    };

    explicit QuickNotesController(ViewProbe probe = {}, QObject* parent = nullptr);
    ~QuickNotesController() override;

    // Reads the stored note once; the view then puts text() into its field.
    OwnedTask<void> load();
    QString text() const;

    void togglePanel();
    void openPanel();
    // Writes the note, then closes; a failed write leaves the panel open and is thrown.
    OwnedTask<void> closePanel();
    QCoro::Task<void> saveAndClose() { return closePanel(); }
    OwnedTask<void> togglePinned();
    void selectTab(int tab);
    void textChanged(const QString& text);
    void focusChanged(bool focused);
    // The user is working in the panel (the EPI form): it must not collapse under them.
    void markInteraction();
    // The application left the foreground (or the overlay is going): write at once.
    void flushNow();

    bool autoCollapseArmed() const { return m_timer != 0; }

  Q_SIGNALS:
    void focusFieldRequested();
    void clearFocusRequested();

  private:
    void rearmAutoCollapse();
    void stopAutoCollapse();
    void onAutoCollapse();

    ViewProbe m_probe;
    Clock::TimerId m_timer = 0;
};

}  // namespace vk
