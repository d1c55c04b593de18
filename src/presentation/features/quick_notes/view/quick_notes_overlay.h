#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QGraphicsOpacityEffect;

namespace vk {

class QuickNotesController;

// Floats the quick-notes button over the shell's page (bottom right) and, when open, the panel
// with the note ("Anotacao rapida") and, for users who manage supplies, the "EPI" tab.
class QuickNotesOverlay : public QWidget {
    Q_OBJECT
  public:
    // Makes the "EPI" tab's content, given what to call on each interaction in it; without a
    // factory the tab says the quick delivery is not available.
    using EpiPanelFactory = std::function<QWidget*(std::function<void()> onInteracao)>;

    explicit QuickNotesOverlay(QWidget* child, QWidget* parent = nullptr, EpiPanelFactory epiPanel = {});
    ~QuickNotesOverlay() override;

    QuickNotesController& controller() const { return *m_controller; }
    QWidget* child() const { return m_child; }
    QToolButton* notesButton() const { return m_button; }
    // The panel is made when it first opens (or is asked for).
    QFrame* panel() const;
    QPlainTextEdit* noteField() const;
    // The height kept free at the bottom for the button once it shows (0 before): the child is
    // laid out above it.
    int reservedBand() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr int kEdge = 16;  // the button's distance from the right and bottom edges
    static constexpr int kGap = 8;    // between the page's last row and the button's top
    void render();
    void place();
    // The "EPI" tab's content is made when the tab is first shown: most users never open it,
    // and it is a whole form with a controller of its own.
    void buildEpiBody();
    void ensurePanel();
    void ensurePanelDrawn();  // made and filled in, for a caller that asks before it opens

    QuickNotesController* m_controller = nullptr;
    EpiPanelFactory m_epiPanel;
    QWidget* m_child;
    QToolButton* m_button = nullptr;
    QWidget* m_dot = nullptr;
    QGraphicsOpacityEffect* m_buttonOpacity = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_panelIcon = nullptr;
    QLabel* m_panelTitle = nullptr;
    QWidget* m_tabSwitch = nullptr;
    QPushButton* m_notesTab = nullptr;
    QPushButton* m_epiTab = nullptr;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_epiColumn = nullptr;
    bool m_epiBuilt = false;
    QPlainTextEdit* m_field = nullptr;
    QPushButton* m_pin = nullptr;
    bool m_hovered = false;
};

}  // namespace vk
