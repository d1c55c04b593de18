/*
 * Shows the material form as a sheet along the bottom of its window and answers whether the
 * material was saved. The widgets pass what the user types to MaterialFormController, whose
 * stateChanged signal makes render() write the state back, so the state is the source and the
 * widgets are its copy. relayout() arranges the fields by width and restyle() colours them from
 * the palette. The form reports its end with finished(bool); MaterialFormSheet turns that into a
 * dialog result, which showMaterialFormBottomSheet awaits. While the state says saving, closing,
 * cancelling and saving again are held back.
 */
#include "presentation/features/materials/view/material_form_sheet.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/css_color.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/materials/view/material_category_picker.h"
#include "presentation/features/materials/view/material_unit_picker.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/materials_inventory_surface.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace material_form_sheet_detail {

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The layout inside is a QVBoxLayout, and the form casts to that type when it fills its groups.
// Another layout type here would make those casts invalid.
QWidget* column(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return box;
}

// A range from 0 to 0 puts the bar in its busy mode, moving without a percentage. It starts
// hidden; render() shows it while a code is generated or the form is saved.
QProgressBar* spinner(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(36, 6);
    bar->hide();
    return bar;
}

// A field with a "R$ " before it.
QWidget* prefixed(const QString& prefix, QLineEdit* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The prefix loses its trailing space because the layout's spacing already separates it from
    // the field: "R$ " is shown as "R$" with 6 pixels after it.
    auto* label = new QLabel(prefix.trimmed(), row);
    label->setObjectName(QStringLiteral("materialFormPrefix"));
    layout->addWidget(label);
    // The price fields are created without a parent; from here on the row owns them.
    field->setParent(row);
    layout->addWidget(field, 1);
    return row;
}

// The picture decoded and cut to fill the frame.
QPixmap covering(const QImage& image, const QSize& frame) {
    // Scales until both sides cover the frame, then cuts the excess evenly. A picture of 400x200
    // for a frame of 200x130 becomes 260x130 and loses 30 pixels on the left and on the right. A
    // null picture or an empty frame gives an empty pixmap.
    if (image.isNull() || frame.isEmpty()) return QPixmap();
    const QImage scaled = image.scaled(frame, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
    const QRect crop((scaled.width() - frame.width()) / 2, (scaled.height() - frame.height()) / 2,
                     frame.width(), frame.height());
    return QPixmap::fromImage(scaled.copy(crop));
}

// Reads the picture at most `width` pixels wide: 3200x2400 with 1600 is read as 1600x1200, and
// smaller pictures keep their size. The width has to be positive, which the clamp in renderImage
// ensures. Unreadable bytes give a null image.
QImage decode(const QByteArray& bytes, int width) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > width)
        reader.setScaledSize(size.scaled(width, size.height(), Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace material_form_sheet_detail

// --- MaterialPickField ------------------------------------------------------------------------

MaterialPickField::MaterialPickField(const QString& caption, int icon, QWidget* parent)
    : QFrame(parent), m_iconKind(icon) {
    // A QFrame takes no focus by default; with this it is reached by Tab and by click, and so
    // receives the keys that open the picker.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 10, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_caption = new QLabel(caption, this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    texts->addWidget(m_caption);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    m_icon = new QLabel(this);
    row->addWidget(m_icon);
    setMinimumHeight(52);
    restyle();
}

// Keeps the full text in m_full, since the label may show a shortened one. The accessible
// description gets the full text, so a screen reader isn't given the cut version.
void MaterialPickField::setValue(const QString& text, bool isPlaceholder) {
    m_full = text;
    m_placeholder = isPlaceholder;
    setAccessibleDescription(text);
    elide();
    restyle();
}

QString MaterialPickField::text() const {
    return m_full;
}

void MaterialPickField::elide() {
    // Two lines at most, cut at the end.
    const QFontMetrics metrics(m_text->font());
    // Estimates two lines as one long run of text, less four average characters for what word
    // wrapping leaves unused at the line end. With a width of 200 and an average of 7 the text may
    // take 200 * 2 - 28 = 372 pixels before it is cut. The floor of 40 covers a label that has no
    // real width yet.
    const int width = std::max(40, m_text->width());
    m_text->setText(metrics.elidedText(m_full, Qt::ElideRight, width * 2 - metrics.averageCharWidth() * 4));
    m_text->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
}

// Counts as a click just when the left button is let go inside the field, so dragging out before
// releasing cancels it, as with a button.
void MaterialPickField::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton) Q_EMIT clicked();
}

// Return and Enter have to stop here. Passed on, they would reach the dialog, which presses its
// default button, and that is the save button.
void MaterialPickField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void MaterialPickField::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    restyle();
}

void MaterialPickField::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    restyle();
}

// The text that fits depends on the width, so it is cut again from the full text after a change of
// size.
void MaterialPickField::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    elide();
}

void MaterialPickField::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) restyle();
}

void MaterialPickField::restyle() {
    namespace d = material_form_sheet_detail;
    // Setting the sheets below changes this widget's palette, which calls here again.
    if (m_styling) return;
    const QScopedValueRollback<bool> styling(m_styling, true);
    const FinancePalette palette = financePaletteOf(this);
    const QColor fill = MaterialsInventorySurface::campo(this);
    setObjectName(objectName().isEmpty() ? QStringLiteral("materialPickField") : objectName());
    // A style sheet writes the `::` of a namespaced class as `--`, hence the second selector for
    // vk::MaterialPickField. The border is 2 pixels with the focus and 1 without, which is why
    // both focus handlers call restyle().
    setStyleSheet(
        QStringLiteral("MaterialPickField, vk--MaterialPickField { background: %1; border: %2px solid %3;"
                       " border-radius: 8px; }")
            .arg(cssRgba(fill))
            .arg(hasFocus() ? 2 : 1)
            .arg(cssRgba(hasFocus() ? palette.accent : palette.border)));
    m_caption->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; background: transparent; border: none;")
            .arg(cssRgba(palette.textSecondary)));
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                              .arg(cssRgba(m_placeholder ? palette.textSecondary : palette.text)));
    m_icon->setPixmap(
        appIconPixmap(static_cast<AppIcon>(m_iconKind), palette.textSecondary, 20, devicePixelRatioF()));
    m_icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
}

// --- CreateMaterialScreen ---------------------------------------------------------------------

CreateMaterialScreen::CreateMaterialScreen(SalesLocalDataSource& dataSource, QStringList statuses,
                                           std::optional<MaterialItem> material, bool codeLocked,
                                           MaterialFormController::Services services, QWidget* parent)
    : QWidget(parent) {
    namespace d = material_form_sheet_detail;
    setObjectName(QStringLiteral("createMaterialScreen"));
    // Created before the widgets because the status list is filled from its state further down. It
    // gets the form itself as its view, for the pickers and the messages. Its stateChanged signal
    // is connected after the widgets exist, so the first render is called by hand at the end.
    m_controller = new MaterialFormController(dataSource, *this, statuses, material, codeLocked,
                                              std::move(services), this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 14, 20, 16);
    root->setSpacing(12);
    auto* header = new QHBoxLayout;
    m_title =
        new QLabel(material ? QStringLiteral("Editar material") : QStringLiteral("Cadastrar material"), this);
    m_title->setObjectName(QStringLiteral("materialFormTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("materialFormClose"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    m_close->setFlat(true);
    // Inside a dialog push buttons are auto-default, so a focused one would take Enter over from
    // the save button. The form's other buttons switch this off too.
    m_close->setAutoDefault(false);
    // Left to the mouse: Escape and "Cancelar" do the same from the keys.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFixedSize(36, 36);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // A running save can't be abandoned from here; the same test guards "Cancelar". The form
        // only reports that it is done, and the sheet does the closing.
        if (!m_controller->state().saving) Q_EMIT finished(false);
    });
    header->addWidget(m_close);
    root->addLayout(header);

    auto* scroll = new PageScrollArea(this);
    scroll->setObjectName(QStringLiteral("materialFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("materialFormContent"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 4, 0);
    contentColumn->setSpacing(24);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    contentColumn->addLayout(m_grid);

    // First group: name, code, automatic code, category.
    QWidget* first = d::column(content);
    auto* firstColumn = static_cast<QVBoxLayout*>(first->layout());
    m_name = new QLineEdit(first);
    m_name->setObjectName(QStringLiteral("materialFormName"));
    m_name->setAccessibleName(QStringLiteral("Material"));
    // Captions are gathered in m_captions so that restyle() can colour them together; one left out
    // would keep the default colour.
    m_captions << d::caption(QStringLiteral("Material"), m_name, first);
    firstColumn->addWidget(m_captions.last());
    firstColumn->addWidget(m_name);
    m_code = new QLineEdit(first);
    m_code->setObjectName(QStringLiteral("materialFormCode"));
    m_code->setAccessibleName(QStringLiteral("Código"));
    m_captions << d::caption(QStringLiteral("Código"), m_code, first);
    firstColumn->addWidget(m_captions.last());
    // This row starts without a layout order: relayout() puts the code field, the button and the
    // spinner into it, side by side or stacked. Until then the code field is still a plain child
    // of the first group.
    m_codeRow = new QWidget(first);
    m_codeBox = new QVBoxLayout(m_codeRow);
    m_codeBox->setContentsMargins(0, 0, 0, 0);
    m_codeBox->setSpacing(6);
    m_generate = new QPushButton(QStringLiteral("Gerar código"), m_codeRow);
    m_generate->setObjectName(QStringLiteral("materialFormGenerate"));
    m_generate->setAutoDefault(false);
    m_generating = d::spinner(m_codeRow);
    firstColumn->addWidget(m_codeRow);
    m_autoCode = new QCheckBox(QStringLiteral("Gerar código automaticamente"), first);
    m_autoCode->setObjectName(QStringLiteral("materialFormAutoCode"));
    firstColumn->addWidget(m_autoCode);
    m_category =
        new MaterialPickField(QStringLiteral("Categoria"), static_cast<int>(AppIcon::category), first);
    m_category->setObjectName(QStringLiteral("materialFormCategory"));
    firstColumn->addWidget(m_category);
    m_categoryButton = new QPushButton(QStringLiteral("Escolher categoria"), first);
    m_categoryButton->setObjectName(QStringLiteral("materialFormPickCategory"));
    m_categoryButton->setFlat(true);
    m_categoryButton->setAutoDefault(false);
    firstColumn->addWidget(m_categoryButton, 0, Qt::AlignLeft);
    firstColumn->addStretch();

    // Second group: unit and status.
    QWidget* second = d::column(content);
    auto* secondColumn = static_cast<QVBoxLayout*>(second->layout());
    m_unit = new MaterialPickField(QStringLiteral("Unidade"), static_cast<int>(AppIcon::straighten), second);
    m_unit->setObjectName(QStringLiteral("materialFormUnit"));
    secondColumn->addWidget(m_unit);
    m_unitButton = new QPushButton(QStringLiteral("Escolher unidade"), second);
    m_unitButton->setObjectName(QStringLiteral("materialFormPickUnit"));
    m_unitButton->setFlat(true);
    m_unitButton->setAutoDefault(false);
    secondColumn->addWidget(m_unitButton, 0, Qt::AlignLeft);
    m_status = new QComboBox(second);
    m_status->setObjectName(QStringLiteral("materialFormStatus"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    // render() finds the current status by its index in this same list, so the entries must stay
    // in the order of the state's statuses.
    m_status->addItems(m_controller->state().statuses);
    m_captions << d::caption(QStringLiteral("Status"), m_status, second);
    secondColumn->addWidget(m_captions.last());
    secondColumn->addWidget(m_status);
    secondColumn->addStretch();

    // Third group: prices, opening stock and the picture.
    QWidget* third = d::column(content);
    auto* thirdColumn = static_cast<QVBoxLayout*>(third->layout());
    m_purchase = new QLineEdit;
    m_purchase->setObjectName(QStringLiteral("materialFormPurchase"));
    m_purchase->setAccessibleName(QStringLiteral("Valor de compra"));
    m_purchase->setValidator(currencyInputFormatters(m_purchase));
    m_purchase->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_captions << d::caption(QStringLiteral("Valor de compra"), m_purchase, third);
    thirdColumn->addWidget(m_captions.last());
    thirdColumn->addWidget(d::prefixed(QStringLiteral("R$ "), m_purchase, third));
    m_sale = new QLineEdit;
    m_sale->setObjectName(QStringLiteral("materialFormSale"));
    m_sale->setAccessibleName(QStringLiteral("Valor de venda"));
    m_sale->setValidator(currencyInputFormatters(m_sale));
    m_sale->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_captions << d::caption(QStringLiteral("Valor de venda"), m_sale, third);
    thirdColumn->addWidget(m_captions.last());
    thirdColumn->addWidget(d::prefixed(QStringLiteral("R$ "), m_sale, third));
    // An opening stock belongs to a new material. When editing, m_quantity stays null, and the
    // code below tests it before connecting, styling, ordering or filling it.
    if (!material) {
        m_quantity = new QLineEdit(third);
        m_quantity->setObjectName(QStringLiteral("materialFormQuantity"));
        m_quantity->setAccessibleName(QStringLiteral("Quantidade/Estoque"));
        m_quantity->setValidator(quantityInputFormatters(m_quantity));
        m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_captions << d::caption(QStringLiteral("Quantidade/Estoque"), m_quantity, third);
        thirdColumn->addWidget(m_captions.last());
        thirdColumn->addWidget(m_quantity);
    }
    m_imageBox = new QFrame(third);
    m_imageBox->setObjectName(QStringLiteral("materialFormImageBox"));
    auto* imageColumn = new QVBoxLayout(m_imageBox);
    imageColumn->setContentsMargins(12, 10, 12, 12);
    imageColumn->setSpacing(8);
    auto* imageLine = new QHBoxLayout;
    auto* imageTitle = new QLabel(QStringLiteral("Imagem do material"), m_imageBox);
    QFont imageFont = imageTitle->font();
    imageFont.setBold(true);
    imageTitle->setFont(imageFont);
    imageLine->addWidget(imageTitle, 1);
    m_imageButton = new QPushButton(QStringLiteral("Selecionar"), m_imageBox);
    m_imageButton->setObjectName(QStringLiteral("materialFormImage"));
    m_imageButton->setFlat(true);
    m_imageButton->setAutoDefault(false);
    imageLine->addWidget(m_imageButton);
    imageColumn->addLayout(imageLine);
    m_clearImage = new QPushButton(QStringLiteral("Desfazer seleção"), m_imageBox);
    m_clearImage->setObjectName(QStringLiteral("materialFormClearImage"));
    m_clearImage->setFlat(true);
    m_clearImage->setAutoDefault(false);
    imageColumn->addWidget(m_clearImage, 0, Qt::AlignRight);
    m_imageArea = new QWidget(m_imageBox);
    // The same 130 is the frame height in renderImage, for a picked picture and for a stored one;
    // the values have to change together.
    m_imageArea->setFixedHeight(130);
    auto* areaLayout = new QVBoxLayout(m_imageArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_imageMessage = new QLabel(m_imageArea);
    m_imageMessage->setObjectName(QStringLiteral("materialFormImageMessage"));
    m_imageMessage->setAlignment(Qt::AlignCenter);
    m_imageMessage->setWordWrap(true);
    areaLayout->addWidget(m_imageMessage);
    imageColumn->addWidget(m_imageArea);
    thirdColumn->addWidget(m_imageBox);
    thirdColumn->addStretch();
    // relayout() places the groups in this order, left to right or top to bottom.
    m_groups = {first, second, third};
    // Side by side, each group is read down before the next one.
    for (QWidget* group : m_groups) group->setProperty("vkReadingRegion", true);

    // The actions, 24 below the fields and outside their scrolling, so they stay in reach.
    m_actions = new QWidget(this);
    // Left empty here: relayout() adds the buttons and the spinner, since their order depends on
    // the width.
    auto* actions = new QBoxLayout(QBoxLayout::LeftToRight, m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), m_actions);
    // Escape goes through the cancel button's click and so meets the same saving test.
    escapePresses(this, m_cancel);
    m_cancel->setObjectName(QStringLiteral("materialFormCancel"));
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Salvar material"), m_actions);
    m_save->setObjectName(QStringLiteral("materialFormSave"));
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setAutoDefault(false);
    // Enter in a text field saves, as the save button would.
    m_save->setDefault(true);
    m_saving = d::spinner(m_actions);
    contentColumn->addStretch();
    scroll->setWidget(content);
    // The form lies on the sheet's own panel: a scroll area's content would fill itself with the
    // window's colour, a dark band across the dark look's navy sheet.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    root->addWidget(scroll, 1);
    root->addSpacing(12);
    root->addWidget(m_actions);

    // textEdited is sent for typing and not for setText, so the text render() writes back doesn't
    // return to the controller as a new edit. The combo's `activated` and the check box's
    // `clicked` are chosen to the same effect: they report the user's action, not a change made by
    // code.
    connect(m_name, &QLineEdit::textEdited, m_controller, &MaterialFormController::setName);
    connect(m_code, &QLineEdit::textEdited, m_controller, &MaterialFormController::setCode);
    connect(m_purchase, &QLineEdit::textEdited, m_controller, &MaterialFormController::setPurchasePriceText);
    connect(m_sale, &QLineEdit::textEdited, m_controller, &MaterialFormController::setSalePriceText);
    if (m_quantity)
        connect(m_quantity, &QLineEdit::textEdited, m_controller, &MaterialFormController::setQuantityText);
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_controller->setStatus(m_status->itemText(index)); });
    connect(m_generate, &QPushButton::clicked, this,
            [this] { spawn(m_controller, m_controller->computeNextCode()); });
    connect(m_autoCode, &QCheckBox::clicked, this,
            [this](bool on) { spawn(m_controller, m_controller->setAutoCode(on)); });
    // The field and the button below it start the same picker, so the mouse and the keys have two
    // ways to one path.
    connect(m_unit, &MaterialPickField::clicked, this,
            [this] { spawn(m_controller, m_controller->pickUnit()); });
    connect(m_unitButton, &QPushButton::clicked, this,
            [this] { spawn(m_controller, m_controller->pickUnit()); });
    connect(m_category, &MaterialPickField::clicked, this,
            [this] { spawn(m_controller, m_controller->pickCategory()); });
    connect(m_categoryButton, &QPushButton::clicked, this,
            [this] { spawn(m_controller, m_controller->pickCategory()); });
    connect(m_imageButton, &QPushButton::clicked, this,
            [this] { spawn(m_controller, m_controller->selectImage()); });
    connect(m_clearImage, &QPushButton::clicked, m_controller, &MaterialFormController::clearSelectedImage);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_controller->state().saving) Q_EMIT finished(false);
    });
    connect(m_save, &QPushButton::clicked, this, &CreateMaterialScreen::runSave);
    connect(m_controller, &MaterialFormController::stateChanged, this, &CreateMaterialScreen::render);

    // The order is set by hand because relayout() moves the code field into another parent and the
    // price fields were created without one, so the order of creation doesn't match the order on
    // screen.
    setTabOrder(m_name, m_code);
    setTabOrder(m_code, m_generate);
    setTabOrder(m_generate, m_autoCode);
    setTabOrder(m_autoCode, m_category);
    setTabOrder(m_category, m_categoryButton);
    setTabOrder(m_categoryButton, m_unit);
    setTabOrder(m_unit, m_unitButton);
    setTabOrder(m_unitButton, m_status);
    setTabOrder(m_status, m_purchase);
    setTabOrder(m_purchase, m_sale);
    // `last` is the final field before the picture button: the stock quantity when it exists, the
    // sale price otherwise. The chain stays unbroken in both cases.
    QWidget* last = m_sale;
    if (m_quantity) {
        setTabOrder(m_sale, m_quantity);
        last = m_quantity;
    }
    setTabOrder(last, m_imageButton);
    setTabOrder(m_imageButton, m_clearImage);
    setTabOrder(m_clearImage, m_cancel);
    setTabOrder(m_cancel, m_save);

    // The first pass puts the code row and the actions into their layouts, the second colours
    // them, and the third fills them from the state. Later changes call the one that applies.
    relayout();
    restyle();
    render();
    m_name->setFocus();
}

// Enter can arrive again while a save runs, so a second one is ignored. The form may be gone when
// the result comes, hence the QPointer. A failed save emits nothing and leaves the sheet open with
// what was typed.
void CreateMaterialScreen::runSave() {
    if (m_controller->state().saving) return;
    const QPointer<CreateMaterialScreen> self(this);
    spawn(m_controller, m_controller->save(), [self](bool saved) {
        if (self && saved) Q_EMIT self->finished(true);
    });
}

void CreateMaterialScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
    // A widget can be shown more than once, for instance after its window was minimised. The flag
    // lets the first focus and the controller's start run once, so a later showing doesn't move
    // the focus or start again over what was typed.
    if (!m_started) {
        m_started = true;
        // The hands start on the name, once the sheet has settled its own focus.
        QTimer::singleShot(0, m_name, [name = QPointer<QLineEdit>(m_name)] {
            if (name) name->setFocus(Qt::OtherFocusReason);
        });
        // A new material's code is proposed once the form is on screen.
        spawn(m_controller, m_controller->start());
    }
}

void CreateMaterialScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void CreateMaterialScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

// Can be called at any time, as it rebuilds a part just when its arrangement changes: the groups
// when the number of columns differs, the code row and the actions when the compact state differs.
// Resizing within one arrangement moves no widgets.
void CreateMaterialScreen::relayout() {
    const int w = width();
    const int columns = columnsFor(w);
    const bool compact = isCompact(w);
    if (columns != m_columns) {
        m_columns = columns;
        // The groups leave the grid before they get new cells; removing them from the layout
        // neither hides nor deletes them.
        for (QWidget* group : m_groups) m_grid->removeWidget(group);
        for (int i = 0; i < m_groups.size(); ++i) {
            if (columns == 3)
                m_grid->addWidget(m_groups[i], 0, i);
            else
                m_grid->addWidget(m_groups[i], i, 0);
        }
        // With three columns the stretches are 1, 1, 1. Stacked they are 1, 0, 0, because a grid
        // remembers the stretch of columns it no longer uses, and the two empty ones would
        // otherwise claim width from the first.
        for (int i = 0; i < 3; ++i) m_grid->setColumnStretch(i, columns == 3 ? 1 : (i == 0 ? 1 : 0));
    }
    // The empty code row covers the first call, where m_compact may already hold the right value
    // although nothing has been placed yet.
    if (compact != m_compact || !m_codeBox->count()) {
        m_compact = compact;
        // The widgets have to survive the clearing, since the same ones are added again below in
        // the new order.
        clearLayout(m_codeBox, ClearedWidgets::keep);
        m_codeBox->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_code->setParent(m_codeRow);
        m_codeBox->addWidget(m_code, 1);
        // Equal minimum and maximum fix the button at 160 pixels beside the field. In the compact
        // form both limits are lifted, so it can take the full width under the field.
        m_generate->setMinimumWidth(compact ? 0 : 160);
        m_generate->setMaximumWidth(compact ? QWIDGETSIZE_MAX : 160);
        m_codeBox->addWidget(m_generate);
        m_codeBox->addWidget(m_generating, 0, Qt::AlignCenter);
        auto* actions = static_cast<QBoxLayout*>(m_actions->layout());
        clearLayout(actions, ClearedWidgets::keep);
        // Stacked, the spinner comes last, below the buttons. In a row, the leading stretch pushes
        // spinner and buttons to the right edge.
        if (compact) {
            actions->setDirection(QBoxLayout::TopToBottom);
            actions->addWidget(m_cancel);
            actions->addWidget(m_save);
            actions->addWidget(m_saving, 0, Qt::AlignHCenter);
        } else {
            actions->setDirection(QBoxLayout::LeftToRight);
            actions->addStretch();
            actions->addWidget(m_saving, 0, Qt::AlignVCenter);
            actions->addWidget(m_cancel);
            actions->addWidget(m_save);
        }
    }
}

// The colours and icons are fixed values computed from the current palette, so they don't follow a
// theme change by themselves; changeEvent calls here again when the palette or the style changes.
void CreateMaterialScreen::restyle() {
    namespace d = material_form_sheet_detail;
    const FinancePalette palette = financePaletteOf(this);
    for (QLabel* caption : m_captions)
        caption->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(cssRgba(palette.textSecondary)));
    // The list includes m_quantity, which is null when editing, so the null test in the loop is
    // needed.
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_name, m_code, m_purchase, m_sale, m_quantity, m_status})
        if (field) decoracaoCampoMateriais(field, this);
    m_imageBox->setStyleSheet(
        QStringLiteral("#materialFormImageBox { border: 1px solid %1; border-radius: 8px; }")
            .arg(cssRgba(palette.border)));
    m_imageMessage->setStyleSheet(QStringLiteral("color: %1;").arg(cssRgba(palette.textSecondary)));
    const QString spinnerSheet = QStringLiteral(
                                     "QProgressBar { border: none; background: transparent; }"
                                     "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                                     .arg(cssRgba(palette.accent));
    m_generating->setStyleSheet(spinnerSheet);
    m_saving->setStyleSheet(spinnerSheet);
    const QColor onPrimary = themeOf(this).colors.onPrimary;
    m_close->setIcon(appIcon(AppIcon::close, palette.text, 20));
    m_generate->setIcon(appIcon(AppIcon::confirmationNumber, palette.text, 18));
    m_unitButton->setIcon(appIcon(AppIcon::search, palette.accent, 18));
    m_categoryButton->setIcon(appIcon(AppIcon::search, palette.accent, 18));
    m_imageButton->setIcon(appIcon(AppIcon::image, palette.accent, 18));
    m_clearImage->setIcon(appIcon(AppIcon::undo, palette.accent, 18));
    m_save->setIcon(appIcon(AppIcon::save, onPrimary, 18));
}

// Runs after every stateChanged, so it runs for typed characters too and must not disturb the
// field being edited. It writes the whole state each time and needs no knowledge of what changed.
void CreateMaterialScreen::render() {
    const MaterialFormState& s = m_controller->state();
    // setText moves the cursor to the end, so a field that already holds the text is left alone.
    // Without the comparison, typing in the middle of a name would throw the cursor to its end
    // after a character. A null field is skipped.
    const auto sync = [](QLineEdit* field, const QString& text) {
        if (field && field->text() != text) field->setText(text);
    };
    sync(m_name, s.name);
    sync(m_code, s.code);
    sync(m_purchase, s.purchasePriceText);
    sync(m_sale, s.salePriceText);
    sync(m_quantity, s.quantityText);
    m_code->setReadOnly(!s.codeEditable());
    // The button and the spinner take turns: while a code is generated the button is hidden and
    // the spinner stands in its place.
    m_generate->setEnabled(s.canGenerateCode());
    m_generate->setVisible(!s.generating);
    m_generating->setVisible(s.generating);
    {
        // Signals are blocked while the state is written, so listeners don't take it for the
        // user's choice. The status box below is treated the same way.
        const QSignalBlocker block(m_autoCode);
        m_autoCode->setChecked(s.autoCode);
    }
    m_autoCode->setEnabled(!s.codeLocked);
    // The second argument marks the text as a placeholder, which gives it the secondary colour
    // until a unit or a category is chosen.
    m_unit->setValue(s.unitText(), !s.hasUnit());
    m_category->setValue(s.categoryText(), !s.hasCategory());
    {
        const QSignalBlocker block(m_status);
        // No status, or one that isn't in the list, gives -1, which leaves the box without a
        // selection.
        m_status->setCurrentIndex(s.status ? static_cast<int>(s.statuses.indexOf(*s.status)) : -1);
    }
    m_imageButton->setText(s.pickedImage ? QStringLiteral("Trocar") : QStringLiteral("Selecionar"));
    m_clearImage->setVisible(s.pickedImage.has_value());
    m_close->setEnabled(!s.saving);
    m_cancel->setEnabled(!s.saving);
    m_save->setEnabled(!s.saving);
    m_saving->setVisible(s.saving);
    renderImage();
}

// Shows one of three things: the picked picture, else the stored one, else a message. A picked
// picture comes first, so clearing the selection brings the stored one back.
void CreateMaterialScreen::renderImage() {
    namespace d = material_form_sheet_detail;
    const MaterialFormState& s = m_controller->state();
    const std::optional<QByteArray> picked =
        s.pickedImage ? std::optional<QByteArray>(s.pickedImage->bytes) : std::nullopt;
    // render() calls here after edits to any field, so the work is skipped while the picture's
    // sources are the same; otherwise typing a name would decode the picture again. The flag lets
    // the first call through, when both sources may be empty and equal to the remembered ones.
    if (m_imageRendered && picked == m_shownPicked && s.storedImageUrl == m_shownStored) return;
    m_imageRendered = true;
    m_shownPicked = picked;
    m_shownStored = s.storedImageUrl;
    // Removes an earlier network view but keeps the message label, which is reused for the texts
    // and for a picked picture.
    for (QWidget* old : m_imageArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (old != m_imageMessage) old->deleteLater();
    m_imageMessage->clear();
    // Text and pixmap are both cleared, so nothing of the previous picture or message is left when
    // the stored picture is shown by its own view.
    m_imageMessage->setPixmap(QPixmap());
    const QSize frame(std::max(120, m_imageArea->width()), 130);
    if (picked) {
        const QScreen* screen = this->screen();
        // The decode width follows the screen's physical pixels within limits: 1920 at a ratio of
        // 1.5 gives 2880 and is cut to 1600, while 360 at 1.0 is raised to 640. Without a screen
        // 1366 is assumed.
        const int decodeWidth = std::clamp(
            static_cast<int>(std::lround((screen ? screen->size().width() : 1366) * devicePixelRatioF())),
            640, 1600);
        const QImage image = d::decode(*picked, decodeWidth);
        if (image.isNull())
            m_imageMessage->setText(QStringLiteral("Não foi possível carregar a imagem selecionada."));
        else
            m_imageMessage->setPixmap(d::covering(image, frame));
        return;
    }
    if (!s.storedImageUrl.isEmpty()) {
        const int decode = decodedImageCacheForSize(this, 130, 1600);
        QLabel* message = m_imageMessage;
        DecodedImageView* view = decodedNetworkImage(
            s.storedImageUrl, this,
            [message]() -> QWidget* {
                message->setText(QStringLiteral("Imagem cadastrada indisponível no momento."));
                return nullptr;
            },
            decode, std::nullopt, 130.0);
        view->setParent(m_imageArea);
        m_imageArea->layout()->addWidget(view);
        // Changing a widget's parent hides it, so the view has to be shown again.
        view->show();
        return;
    }
    m_imageMessage->setText(QStringLiteral("Nenhuma imagem selecionada."));
}

// Adapts the owned task to the type the controller's interface asks for; the work is in
// pickUnitOwned. The category pair below is built the same way.
QCoro::Task<std::optional<MaterialUnitSelection>> CreateMaterialScreen::pickUnit(
    std::optional<MaterialUnitSelection> initial) {
    return pickUnitOwned(std::move(initial));
}

OwnedTask<std::optional<MaterialUnitSelection>> CreateMaterialScreen::pickUnitOwned(
    std::optional<MaterialUnitSelection> initial) {
    // The picker's task is kept in this coroutine's frame until it has been awaited. An empty
    // result means that nothing was chosen.
    auto picking = showMaterialUnitPickerDialog(this, initial);
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<MaterialCategorySelection>> CreateMaterialScreen::pickCategory(
    std::optional<MaterialCategorySelection> initial) {
    return pickCategoryOwned(std::move(initial));
}

OwnedTask<std::optional<MaterialCategorySelection>> CreateMaterialScreen::pickCategoryOwned(
    std::optional<MaterialCategorySelection> initial) {
    auto picking = showMaterialCategoryPickerDialog(this, initial);
    co_return co_await std::move(picking);
}

void CreateMaterialScreen::showMessage(const QString& text) {
    // A hidden form shows no message: an operation that ends after the sheet has closed stays
    // silent.
    if (!isVisible()) return;
    SnackBar::show(this, text);
}

// --- MaterialFormSheet ------------------------------------------------------------------------

MaterialFormSheet::MaterialFormSheet(CreateMaterialScreen* form, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_form(form) {
    // The sheet's Qt parent is the top-level window of the given widget, so the widget itself is
    // passed on separately here.
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("materialFormSheet"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form arrives without a parent; from here the sheet owns it and deletes it along with
    // itself.
    form->setParent(this);
    layout->addWidget(form);
    const FinancePalette palette = financePaletteOf(this);
    setStyleSheet(QStringLiteral("#materialFormSheet { background: %1; border: 1px solid %2;"
                                 " border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                      .arg(palette.panel.name(), palette.border.name()));
    setAttribute(Qt::WA_StyledBackground, true);
    // Calls done() directly, because reject() below is empty and would leave the sheet open after
    // a cancel.
    connect(form, &CreateMaterialScreen::finished, this,
            [this](bool saved) { done(saved ? Accepted : Rejected); });
    // Escape on the sheet itself (the focus on none of the form's fields) is "Cancelar" too.
    escapePresses(this, form->cancelButton());
    // Gives the sheet its place before it is shown; showEvent repeats this, since the window may
    // have moved or changed its size in between.
    place();
}

// QDialog sends both its own Escape handling and the window's close through here, so an empty body
// stops them. A close event that leaves the dialog visible is ignored by Qt.
void MaterialFormSheet::reject() {
    // The window's close does nothing: only the sheet's own controls (and Escape, which is
    // "Cancelar") close it.
}

void MaterialFormSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    place();
}

void MaterialFormSheet::place() {
    const QWidget* host = parentWidget();
    if (!host) {
        resize(1100, 720);
        return;
    }
    // The parent is a top-level window, so its geometry is in screen coordinates, which is what
    // setGeometry expects for the sheet.
    const QRect area = host->geometry();
    // The sheet takes the full width and 94% of the height, aligned to the bottom. A window at y
    // 50 with a height of 805 gives 756, rounded down, and a top of 50 + 805 - 756 = 99, so both
    // end at 855.
    const int h = static_cast<int>(area.height() * 0.94);
    setGeometry(area.x(), area.y() + area.height() - h, area.width(), h);
}

// Opens the sheet and waits without blocking the event loop. The result is true just for a
// completed save; cancelling, closing and the loss of the sheet during the wait all give false.
OwnedTask<bool> showMaterialFormBottomSheet(QWidget* context, SalesLocalDataSource& dataSource,
                                            bool codeLocked, std::optional<MaterialItem> material,
                                            QStringList statuses, MaterialFormController::Services services) {
    auto* form = new CreateMaterialScreen(dataSource, statuses, material, codeLocked, std::move(services));
    // A QPointer, because the sheet is destroyed with its parent window if that goes away during
    // the wait; it is tested before the result is read and before the deletion.
    QPointer<MaterialFormSheet> sheet = new MaterialFormSheet(form, context);
    sheet->open();
    const bool finished = co_await awaitDialogFinished(sheet.data());
    const bool saved = finished && sheet && sheet->result() == QDialog::Accepted;
    // Deleting the sheet deletes the form and its controller too. It is deferred to the event loop
    // because the coroutine may be resumed from the sheet's own closing code.
    if (sheet) sheet->deleteLater();
    co_return saved;
}

}  // namespace vk
