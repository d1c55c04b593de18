#pragma once

#include <QColor>
#include <QWidget>

namespace vk {

struct ResolvedTheme;

// The surface colours the materials and stock screens share: the page behind the list, the
// cards, their borders and the input fields. Each call reads the look in force at the given
// widget, so a change of look recolours what is painted next.
class MaterialsInventorySurface {
  public:
    MaterialsInventorySurface() = delete;

    // Page background: black in the dark look, white in the light one.
    static QColor fundo(const QWidget* context);
    // Card fill.
    static QColor card(const QWidget* context);
    // Card border.
    static QColor borda(const QWidget* context);
    // Input fill: the scheme's secondary container, else its secondary colour.
    static QColor campo(const QWidget* context);
    // The child in a box filled with fundo (the box takes the child's ownership).
    static QWidget* envolverFundo(QWidget* child, const QWidget* context = nullptr);

    // The same colours for an already resolved look.
    static bool escuro(const ResolvedTheme& theme);
    static QColor fundo(const ResolvedTheme& theme);
    static QColor card(const ResolvedTheme& theme);
    static QColor borda(const ResolvedTheme& theme);
    static QColor campo(const ResolvedTheme& theme);
};

// The box envolverFundo builds: paints the page background of the look in force behind its
// one child, which fills it.
class MaterialsSurfaceBackground : public QWidget {
    Q_OBJECT
  public:
    explicit MaterialsSurfaceBackground(QWidget* child = nullptr, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* m_child = nullptr;
};

}  // namespace vk
