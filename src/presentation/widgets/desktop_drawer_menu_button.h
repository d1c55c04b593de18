#pragma once

#include <QPushButton>

namespace vk {

// A page that carries a side drawer (the app shell, the trading desk). The "Menu" button opens
// the drawer of the nearest one above it.
class DrawerHost {
  public:
    virtual ~DrawerHost() = default;
    virtual bool hasDrawer() const = 0;
    virtual bool isDrawerOpen() const = 0;
    virtual void openDrawer() = 0;
    virtual void closeDrawer() = 0;

    // The nearest drawer host among the widget's ancestors (the widget itself included).
    static DrawerHost* nearest(QWidget* widget);
};

// The blue "Menu" button of the shell's app bar and of the trading desk's top bar.
class DesktopDrawerMenuButton : public QPushButton {
    Q_OBJECT
  public:
    explicit DesktopDrawerMenuButton(QWidget* parent = nullptr);
    // Opens the drawer above; answers whether there was one.
    bool openEnclosingDrawer();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();
    QColor barColor() const;
    bool m_styling = false;
};

}  // namespace vk
