#pragma once

#include <QLabel>
#include <QString>

class QEvent;
class QResizeEvent;

namespace vk {

// A text on one line, cut with an ellipsis where its room is too narrow for it; the whole text is
// in its tooltip and in what a screen reader reads. The label's own text is what shows, so what
// reads its text (a check of cut texts) reads what the eye does. It takes the room its layout
// gives it (its width is no wish of its own).
class ElidingLabel : public QLabel {
  public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refit();

    QString m_full;
};

}  // namespace vk
