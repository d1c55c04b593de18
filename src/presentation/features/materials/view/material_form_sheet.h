/*
 * Declares a clickable form field, the material form built from such fields and ordinary Qt
 * inputs, the dialog that wraps the form, and a function that opens it all. The form is both a
 * widget and a MaterialFormPrompts, so code that holds only that interface can await a unit or
 * category choice and show messages without knowing about widgets. The outcome travels outwards as
 * a bool: the form signals it, and the opening function delivers it through its task.
 */
#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_item.h"
#include "presentation/features/materials/controller/material_form_controller.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

// Forward declarations are enough for the pointers below; code that calls into a widget through an
// accessor must include that widget's own header.
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vk {

class FilePicker;
class SalesLocalDataSource;

// A framed box in the style of a text field that opens a picker when clicked or on Space and
// Enter: a caption, up to two lines of text and an icon at the right.
class MaterialPickField : public QFrame {
    Q_OBJECT
  public:
    MaterialPickField(const QString& caption, int icon, QWidget* parent = nullptr);
    void setValue(const QString& text, bool isPlaceholder);
    QString text() const;
    bool isPlaceholder() const { return m_placeholder; }

  Q_SIGNALS:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // QFrame takes no keyboard focus by default, so the key and focus handlers depend on a focus
    // policy being set on the field.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void restyle();
    // A QLabel does not shorten text that is too wide by itself, and what fits in two lines
    // depends on the current width, so the result goes stale when the field is resized.
    void elide();
    QLabel* m_caption = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_icon = nullptr;
    // Has no default, unlike its neighbours, so the constructor must set it.
    int m_iconKind;
    QString m_full;
    bool m_placeholder = true;
    // Changing a widget's style sheet, palette or font sends a change event to that same widget,
    // so restyling from changeEvent() can re-enter itself unless a flag stops it.
    bool m_styling = false;
};

// The material form ("Cadastrar material" / "Editar material"): name, code with its
// generation, category, unit, status, prices, the opening stock of a new material and the
// picture. Closing emits finished(saved).
class CreateMaterialScreen : public QWidget, public MaterialFormPrompts {
    Q_OBJECT
  public:
    CreateMaterialScreen(SalesLocalDataSource& dataSource, QStringList statuses,
                         std::optional<MaterialItem> material, bool codeLocked,
                         MaterialFormController::Services services = {}, QWidget* parent = nullptr);

    // Dereferences the pointer unchecked, so it is valid only once the constructor has set
    // m_controller; a const form still gives out a mutable controller.
    MaterialFormController& controller() const { return *m_controller; }
    // Below 640 px the actions stack; above 900 px the fields stand in three columns.
    static bool isCompact(int width) { return width < 640; }
    // Both limits are strict: 639 is compact and 640 is not, while 900 gives one column and 901
    // gives three. Widths from 640 to 900 thus get one column without stacked actions, and two
    // columns never occur.
    static int columnsFor(int width) { return width > 900 ? 3 : 1; }
    int columns() const { return m_columns; }

    // The accessors return the form's live widgets, so a change made through them shows in the
    // form at once.
    QLabel* titleLabel() const { return m_title; }
    QPushButton* closeButton() const { return m_close; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* codeField() const { return m_code; }
    QPushButton* generateButton() const { return m_generate; }
    QCheckBox* autoCodeBox() const { return m_autoCode; }
    MaterialPickField* unitField() const { return m_unit; }
    MaterialPickField* categoryField() const { return m_category; }
    QPushButton* unitButton() const { return m_unitButton; }
    QPushButton* categoryButton() const { return m_categoryButton; }
    QComboBox* statusField() const { return m_status; }
    QLineEdit* purchaseField() const { return m_purchase; }
    QLineEdit* saleField() const { return m_sale; }
    QLineEdit* quantityField() const { return m_quantity; }
    QPushButton* imageButton() const { return m_imageButton; }
    QPushButton* clearImageButton() const { return m_clearImage; }
    QLabel* imageMessage() const { return m_imageMessage; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

    // --- MaterialFormPrompts --------------------------------------------------------------------
    QCoro::Task<std::optional<MaterialUnitSelection>> pickUnit(
        std::optional<MaterialUnitSelection> initial) override;
    // Takes and yields the same types as pickUnit(), whose return type is fixed by the interface.
    // The selection is passed by value because a coroutine keeps its own copy of such parameters,
    // which stays valid across suspension.
    OwnedTask<std::optional<MaterialUnitSelection>> pickUnitOwned(
        std::optional<MaterialUnitSelection> initial);
    QCoro::Task<std::optional<MaterialCategorySelection>> pickCategory(
        std::optional<MaterialCategorySelection> initial) override;
    OwnedTask<std::optional<MaterialCategorySelection>> pickCategoryOwned(
        std::optional<MaterialCategorySelection> initial);
    void showMessage(const QString& text) override;

  Q_SIGNALS:
    // The form is a plain QWidget without a dialog result code, so a host needs this signal to
    // learn that the form is done and whether it saved.
    void finished(bool saved);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void renderImage();
    void relayout();
    void restyle();
    void runSave();

    MaterialFormController* m_controller = nullptr;
    // Zero is a value columnsFor() never returns, so the first computed count always differs from
    // it.
    int m_columns = 0;
    bool m_compact = false;
    // Qt sends a show event at every showing, so work meant for the first one needs a flag that
    // outlasts the event.
    bool m_started = false;

    QLabel* m_title = nullptr;
    QPushButton* m_close = nullptr;
    QGridLayout* m_grid = nullptr;
    // QGridLayout does not reflow, so a new column count means placing the widgets into cells
    // again.
    QList<QWidget*> m_groups;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QWidget* m_codeRow = nullptr;
    QVBoxLayout* m_codeBox = nullptr;
    QPushButton* m_generate = nullptr;
    QProgressBar* m_generating = nullptr;
    QCheckBox* m_autoCode = nullptr;
    MaterialPickField* m_category = nullptr;
    QPushButton* m_categoryButton = nullptr;
    MaterialPickField* m_unit = nullptr;
    QPushButton* m_unitButton = nullptr;
    QComboBox* m_status = nullptr;
    QLineEdit* m_purchase = nullptr;
    QLineEdit* m_sale = nullptr;
    QLineEdit* m_quantity = nullptr;
    QFrame* m_imageBox = nullptr;
    QPushButton* m_imageButton = nullptr;
    QPushButton* m_clearImage = nullptr;
    QWidget* m_imageArea = nullptr;
    QLabel* m_imageMessage = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saving = nullptr;
    QList<QLabel*> m_captions;
    std::optional<QByteArray> m_shownPicked;
    QString m_shownStored;
    // An empty m_shownPicked and m_shownStored also describe a form without a picture; this flag
    // tells that state from one where nothing has been drawn yet.
    bool m_imageRendered = false;
};

// The tall sheet that holds the form: 94 % of the window's height, anchored at its bottom;
// neither Escape nor a click outside closes it.
class MaterialFormSheet : public QDialog {
    Q_OBJECT
  public:
    MaterialFormSheet(CreateMaterialScreen* form, QWidget* parent);
    CreateMaterialScreen* form() const { return m_form; }
    // QDialog calls reject() on Escape, and also from its close event while visible, so this
    // override governs both routes.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // With a window 1000 px high, the sheet is 940 px tall and starts 60 px below the window's
    // top.
    void place();
    CreateMaterialScreen* m_form;
};

// Opens the form over the context's window; true when the material was saved.
OwnedTask<bool> showMaterialFormBottomSheet(QWidget* context, SalesLocalDataSource& dataSource,
                                            bool codeLocked, std::optional<MaterialItem> material,
                                            QStringList statuses,
                                            MaterialFormController::Services services = {});

}  // namespace vk
