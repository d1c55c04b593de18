#pragma once

#include <QComboBox>
#include <QString>

class QEvent;
class QResizeEvent;
class QStyleOptionComboBox;

namespace vk {

// A choice box whose chosen text, when the box is too narrow for it, ends in an ellipsis instead
// of being clipped mid-word (the style clips, so "… · 1450 · Curitiba" would read "… · 1450 ·
// Curi"); the whole text is then on its tooltip, and its list shows every item whole. What it
// chooses and what a screen reader reads stay the whole texts.
class ElidingComboBox : public QComboBox {
  public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

  protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The width the style leaves the chosen text (less its icon).
    int textRoom(const QStyleOptionComboBox& option) const;
    // The whole text on the tooltip while it is cut; the tooltip it set itself cleared once not.
    void refreshTip();

    QString m_ownTip;
};

}  // namespace vk
