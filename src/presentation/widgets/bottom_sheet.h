#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace vk {

// A modal sheet that rises from the bottom edge of a window over a dimmed backdrop: rounded top
// corners, a surface colour, opening at a share of the window's height. The user drags it by
// its top strip between that height and the least one (further down closes it); Esc, a click
// on the backdrop or close() shut it. It lives inside the window, so it never leaves it. It is
// modal to the keys too: opening it puts the focus on its first Tab stop, Tab and Shift+Tab go
// round its own stops only (the page beneath is dimmed, not to be worked), and closing it gives
// the focus back to what had it, the handle or button that opened it.
class BottomSheet : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        double initialFraction = 0.92;  // of the window's height
        double minFraction = 0.45;      // dragging below this closes the sheet
        int cornerRadius = 16;
        QColor surface;  // invalid: the window colour of the palette
        QString objectName = QStringLiteral("bottomSheet");
        double maxFraction = 0.0;  // how far up it drags; initialFraction when below it
    };

    // Shows content (the sheet takes it) over anchor's window.
    static BottomSheet* open(QWidget* anchor, QWidget* content, Options options);
    // The sheet shown over that window, if any.
    static BottomSheet* openOver(const QWidget* anchor);

    QWidget* content() const { return m_content; }
    QWidget* sheet() const { return m_sheet; }
    double heightFraction() const { return m_fraction; }
    void setHeightFraction(double fraction);

  public Q_SLOTS:
    void dismiss();

  Q_SIGNALS:
    void dismissed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    BottomSheet(QWidget* window, QWidget* content, Options options);
    void relayout();

    Options m_options;
    QWidget* m_sheet = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_previousFocus;
    double m_fraction = 0.92;
    bool m_dragging = false;
    double m_dragStartY = 0;
    double m_dragStartFraction = 0;
    bool m_closing = false;
};

// A bar across the bottom of a narrow screen that opens a sheet: a tap on it, or an upward drag
// that moves more than 5 px in one step, emits activated(). It shows a count pill (hidden while
// its text is empty), an upward arrow and its label. Enter and Space activate it too.
class BottomSheetHandle : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 44;
    static constexpr int kDragThreshold = 5;

    explicit BottomSheetHandle(const QString& label, QWidget* parent = nullptr);

    void setPillText(const QString& text);
    QString pillText() const;
    bool showsPill() const;
    QLabel* label() const { return m_label; }

  Q_SIGNALS:
    void activated();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* m_pill = nullptr;
    QLabel* m_arrow = nullptr;
    QLabel* m_label = nullptr;
    bool m_pressed = false;
    bool m_fired = false;
    double m_lastY = 0;
};

// A modal sheet with a grab bar, a title and a close button ("Fechar") over the content, which
// the sheet takes; the focus opens on the content's first Tab stop ("Fechar" when it has none). It opens at
// initialFraction of the window's height and can be dragged down to minFraction (further down closes it).
BottomSheet* showBottomSheet(QWidget* anchor, const QString& title, QWidget* content,
                             double initialFraction = 1.0, double minFraction = 0.5);

}  // namespace vk
