#pragma once

namespace vk {

// The quick notes overlay: loaded, the panel open or closed, pinned, and its tab (0 the note,
// 1 the protective-equipment delivery for users who manage supplies).
struct QuickNotesState {
    bool loaded = false;
    bool open = false;
    bool pinned = false;
    int tab = 0;
    bool showsEpiTab = false;  // the user may manage supplies
    bool hasNote = false;      // the note, trimmed, is not empty: the button shows its dot
    bool saving = false;

    // The tab that shows: users without the permission always see the note.
    int visibleTab() const { return showsEpiTab ? tab : 0; }
    int panelHeight() const { return visibleTab() == 1 ? 420 : 280; }

    bool operator==(const QuickNotesState&) const = default;
};

}  // namespace vk
