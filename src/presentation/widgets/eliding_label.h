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
//
// Told to take at most its whole text's width (`setAtMostItsText(true)`), it stops growing there:
// on a row shared with a stretch it takes the room it needs first, and the stretch what is left,
// instead of the two halving what there is while the text is cut.
//
// Given more lines (`setMaxLines(2)`), it wraps at words over at most that many and cuts the last
// one; its height then follows its width.
class ElidingLabel : public QLabel {
  public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    void setAtMostItsText(bool atMost);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refit();
    // The widest it takes when it takes at most its whole text.
    void capWidth();

    QString m_full;
    int m_maxLines = 1;
    bool m_atMostText = false;
};

}  // namespace vk
