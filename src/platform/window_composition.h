#pragma once

namespace vk {

// Whether the window system blends the see-through parts of a top-level window with what lies
// under it. A plain X session without a compositor (many kiosk set-ups) does not: there the
// transparent corners of a rounded window show black, so such windows are cut to shape instead.
class WindowComposition {
  public:
    virtual ~WindowComposition() = default;
    virtual bool drawsTranslucency() const = 0;

    // The process-wide answer: the window system's unless a test set its own.
    static WindowComposition& instance();
    static void setInstance(WindowComposition* composition);  // nullptr restores the system one
};

// Asks the running window system each time (a compositor can start or stop while the program
// runs). On X11 a compositor is running when the screen's "_NET_WM_CM_S<n>" selection has an
// owner; Windows (since 8) and Wayland always compose; headless platforms keep the alpha channel.
class SystemWindowComposition : public WindowComposition {
  public:
    bool drawsTranslucency() const override;
};

}  // namespace vk
