#pragma once

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QBoxLayout;
class QPushButton;

namespace vk {

namespace varken_dialog_detail {
class DetailsScroll;
}

// The kind picks the default accent and icon; nothing else depends on it.
enum class VarkenDialogType { info, success, confirm, warning, error, danger, price, payment, print };

// Only decides whether Escape or closing the window dismisses the dialog by default.
enum class VarkenDialogPriority { normal, important, critical };

struct VarkenDialogAction {
    QString label;
    QVariant value;  // handed back when chosen; may be null
    bool primary = false;
    bool destructive = false;
    // The question's way out ("Não", "Cancelar", "Voltar", "Fechar"): Escape takes it as a click would.
    // Without one marked, Escape takes the non-destructive action labelled one of those words.
    bool escapes = false;
};

struct VarkenDialogOptions {
    VarkenDialogType type = VarkenDialogType::info;
    QString title;
    QString message;             // shown trimmed; blank shows nothing
    QString contextChip;         // short text in a pill under the title; blank shows nothing
    QWidget* details = nullptr;  // shown under the message; the dialog takes it over
    // With a maximum the details scroll inside it; they keep the minimum while the window has the
    // room (a body filled once an answer came does not make the dialog jump).
    std::optional<int> detailsMaxHeight;
    std::optional<int> detailsMinHeight;
    QList<VarkenDialogAction> actions;
    QIcon icon;  // null: the type's icon
    std::optional<QColor> accentColor;
    std::optional<QColor> primaryActionColor;  // filled non-destructive buttons; default the accent
};

// A full-width box that frames detail content in the dialog's accent.
class VarkenDialogDetailCard : public QFrame {
    Q_OBJECT
  public:
    VarkenDialogDetailCard(const QColor& accent, QWidget* child, QWidget* parent = nullptr);
    // Narrower margins, as the dialog's own narrow on a short window.
    void tighten();
};

// The one dialog design of the program. Choosing an action calls the action handler; the
// default handler closes the dialog with the action's value (chosenValue()). A screen that
// keeps state of its own (a typed password, a busy flag) sets its own handler instead.
class VarkenDialog : public QDialog {
    Q_OBJECT
  public:
    using ActionHandler = std::function<void(const VarkenDialogAction&)>;

    // Shown over parent's window (the parent's top-level widget becomes its parent), and closed
    // when parent goes, though the window stays (`closeWithOwner`).
    explicit VarkenDialog(VarkenDialogOptions options, QWidget* parent = nullptr);

    const VarkenDialogOptions& options() const { return m_options; }
    void setActionHandler(ActionHandler handler) { m_handler = std::move(handler); }
    // Whether Escape or the window's close dismisses the dialog (with a null value).
    void setBarrierDismissible(bool dismissible) { m_barrierDismissible = dismissible; }
    bool barrierDismissible() const { return m_barrierDismissible; }

    // Closes with that action's value, as the default handler does.
    void closeWith(const VarkenDialogAction& action);
    // Value of the action that closed the dialog; null when it was dismissed.
    QVariant chosenValue() const { return m_chosenValue; }
    bool closedByAction() const { return m_closedByAction; }

    QList<QPushButton*> actionButtons() const { return m_buttons; }
    QPushButton* actionButton(const QString& label) const;
    bool actionsStacked() const { return m_stacked; }
    QColor accentColor() const { return m_accent; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }  // null when no message is shown
    QLabel* chipLabel() const { return m_chip; }        // null when no chip is shown

    void reject() override;

    // Whether the window proved too short for the body as built: the icon went, the margins, the
    // gaps and the title narrowed (compacted()).
    bool compact() const { return m_compact; }

  Q_SIGNALS:
    // Said once, as the dialog turns compact: its details tighten too (a typed code's caption
    // beside its field), so the title and the field where the keys go show together as it opens.
    void compacted();

  public:
    // The action Enter takes when the focus is not on a button: the first primary action that
    // is not destructive; -1 when there is none (a destructive action is never the default).
    int defaultActionIndex() const;
    // The action Escape takes: the one marked `escapes`, else the first non-destructive one
    // labelled "Cancelar", "Não", "Voltar" or "Fechar", else a notice's lone non-destructive action; -1
    // when there is none.
    int cancelActionIndex() const;

    // One button per line below 520 px of screen width or with more than two actions. More than two
    // still share a line, where it holds them, over a window too short for them stacked under the
    // dialog's texts (see actionsStacked()).
    static bool stackActions(int screenWidth, int actionCount);
    static int iconSize(VarkenDialogType type);
    static QColor defaultAccent(VarkenDialogType type, const QPalette& palette);
    static QIcon defaultIcon(VarkenDialogType type, const QColor& color);
    // The theme's error colour (palette-independent until the theme provides one).
    static QColor errorColor();

  protected:
    struct DeferBuild {};
    // For subclasses that must prepare the details first; they call build() themselves.
    VarkenDialog(VarkenDialogOptions options, QWidget* parent, DeferBuild);
    VarkenDialogOptions& mutableOptions() { return m_options; }
    void build();
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Whether the focused field answers Enter itself (a line edit whose returnPressed the
    // screen listens to), so the dialog does not act a second time.
    virtual bool fieldTakesEnter(QWidget* focused) const;

  private:
    QWidget* buildActions(const QColor& buttonColor);
    // What the actions take stacked or side by side, by their buttons' size hints.
    int actionsHeight(bool stacked) const;
    int actionsWidth(bool stacked) const;
    void arrangeActions(bool stacked);
    void triggerAction(int index);

    VarkenDialogOptions m_options;
    ActionHandler m_handler;
    bool m_barrierDismissible = true;
    bool m_stacked = false;
    bool m_compact = false;
    bool m_closedByAction = false;
    QVariant m_chosenValue;
    QColor m_accent;
    QList<QPushButton*> m_buttons;
    QBoxLayout* m_actionsLayout = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_chip = nullptr;
    QWidget* m_iconBox = nullptr;  // the icon and its gap, dropped on a screen too short for them
    // The details' scroll area (with `detailsMaxHeight`), which gives way on a short screen.
    varken_dialog_detail::DetailsScroll* m_detailsScroll = nullptr;
    // Keeps a scanner's Enter in a field from confirming the dialog (see showEvent).
    QObject* m_fieldEnterGate = nullptr;
};

// Width used for layout decisions: the window the dialog is shown over, else the screen.
int varkenHostWidth(QWidget* context);

// Shows the dialog over the context's window and waits for it to close without blocking.
// Returns the chosen action's value, or null when it was dismissed. Without an explicit
// barrierDismissible, normal and important dialogs can be dismissed, critical ones cannot.
QCoro::Task<QVariant> showVarkenDialog(QWidget* context, VarkenDialogOptions options,
                                       VarkenDialogPriority priority = VarkenDialogPriority::normal,
                                       std::optional<bool> barrierDismissible = std::nullopt);

// Waits, without blocking, until the dialog closes; false when it was destroyed first.
QCoro::Task<bool> awaitDialogFinished(QDialog* dialog);

// Deletes (later) the dialog a helper opened when the helper's frame goes. The dialog sits on the
// window, which may outlive the screen that owns the helper; once the screen is gone the helper
// ends where it waits, and the dialog, answered meanwhile, must not stay behind:
// `const DialogDroppedOnExit dropped(raw); const bool finished = co_await awaitDialogFinished(raw);`
class DialogDroppedOnExit {
  public:
    explicit DialogDroppedOnExit(QDialog* dialog) : m_dialog(dialog) {}
    ~DialogDroppedOnExit() {
        if (m_dialog) m_dialog->deleteLater();
    }
    DialogDroppedOnExit(const DialogDroppedOnExit&) = delete;
    DialogDroppedOnExit& operator=(const DialogDroppedOnExit&) = delete;

  private:
    QPointer<QDialog> m_dialog;
};

}  // namespace vk
