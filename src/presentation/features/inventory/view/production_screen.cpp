// The production wizard's screen: its construction, the header and footer, the pages of each
// step (kind, introduction, origin, the press's or the dismantling's outputs, costs and loss),
// the focus, the fade, the layout and the keys. Drawing the state lives in
// production_screen_render.cpp.
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/inventory/view/production_screen_internal.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/controller/production_controller.h"
#include "presentation/features/inventory/utils/production_rules.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/producao_material_search.h"
#include "presentation/features/inventory/widgets/production_parts.h"
#include "presentation/widgets/app_icon.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace production_screen_detail {

// Base of the labels in this screen. The role goes into the vkText property for the style rules to
// match on; an empty role leaves the property unset, so the label keeps the plain look.
QLabel* text(const QString& value, const QString& role, QWidget* parent, bool wrap) {
    auto* label = new QLabel(value, parent);
    if (!role.isEmpty()) label->setProperty("vkText", role);
    label->setWordWrap(wrap);
    // QLabel guesses the format by default, so a material name such as "<b>X</b>" would be drawn
    // as markup. Plain text shows it character by character.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Replaces the label's whole style sheet, so a weight set earlier is lost; pass it in extra
// instead. With #1b5e20 and " font-weight: 800;" the sheet becomes "color: #1b5e20; font-weight:
// 800;". QColor::name() gives no alpha, so a translucent colour comes out opaque.
void setColor(QLabel* label, const QColor& color, const QString& extra) {
    label->setStyleSheet(QStringLiteral("color: %1;%2").arg(color.name(), extra));
}

// The name serves both as object name and as the selector in the sheet, which ties the background
// and the rounded corners to this frame. A bare "background:" rule would also reach the labels
// placed inside it. The fill is written as rgba so that its alpha is kept.
QFrame* card(QWidget* parent, const QColor& fill, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                             .arg(name, QStringLiteral("rgba(%1,%2,%3,%4)")
                                            .arg(fill.red())
                                            .arg(fill.green())
                                            .arg(fill.blue())
                                            .arg(fill.alphaF())));
    return frame;
}

// The colour is read from the parent's theme once, when the line is built. The sheet turns the
// border off so that the one-pixel height shows the background colour and no frame line.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(themeOf(parent).colors.outlineVariant.name()));
    return line;
}

// Wraps a page so that it can be taller than the dialog. The area takes ownership of content, so
// callers hand over the widget and from then on place or return the area.
QScrollArea* scroll(QWidget* content, QWidget* parent) {
    auto* area = new PageScrollArea(parent);
    // Lets the content follow the viewport's width, which makes wrapped labels break again when
    // the dialog is resized. Without it the content would keep its own size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// A page's column, inside the wizard's margins.
QVBoxLayout* pageColumn(QWidget* content, int spacing = 8) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(spacing);
    return column;
}

// A secondary text, in the look's muted colour.
QLabel* mutedText(const QString& value, const QString& role, QWidget* parent, bool wrap = true) {
    auto* label = text(value, role, parent, wrap);
    setColor(label, themeOf(parent).colors.onSurfaceVariant);
    return label;
}

// A heading in bold.
QLabel* boldText(const QString& value, const QString& role, QWidget* parent) {
    auto* label = text(value, role, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return label;
}

// A field under its caption, which names it for screen readers too; the caller places the field.
template <class Field>
Field* labelled(QVBoxLayout* column, const QString& label, QWidget* parent) {
    auto* caption = text(label, QStringLiteral("labelMedium"), parent, false);
    column->addWidget(caption);
    auto* field = new Field(parent);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    return field;
}

// A labelled text field whose every edit goes to onEdit.
QLineEdit* field(QVBoxLayout* column, const QString& label, QWidget* parent,
                 std::function<void(const QString&)> onEdit, std::optional<AppIcon> icon = {},
                 bool decimal = true) {
    auto* edit = labelled<QLineEdit>(column, label, parent);
    edit->setPlaceholderText(label);
    // This is a hint to on-screen keyboards and checks nothing: letters can still arrive from a
    // hardware keyboard, and onEdit receives the text exactly as typed.
    if (decimal) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The icon inside the field reads as a button: it says which field it marks.
    if (icon)
        edit->addAction(appIcon(*icon, parent->palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition)
            ->setText(label);
    column->addWidget(edit);
    // textEdited fires for the user's typing and not for setText, so syncText can write a value
    // into the field without onEdit running again. With textChanged, drawing the state would feed
    // back into the controller.
    QObject::connect(edit, &QLineEdit::textEdited, edit, std::move(onEdit));
    return edit;
}

// A choice under its caption, placed in the column; the code of the item picked goes to onChoose.
QComboBox* choice(QVBoxLayout* column, const QString& label, QWidget* parent,
                  std::function<void(const QString&)> onChoose) {
    auto* combo = labelled<QComboBox>(column, label, parent);
    // activated is emitted when the user picks an item and not when the index is set from code, so
    // filling or syncing the combo does not call onChoose. The code is read from the item's data,
    // which must therefore be given along with the label.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, onChoose](int index) { onChoose(combo->itemData(index).toString()); });
    column->addWidget(combo);
    return combo;
}

// A text placed at the end of the column.
QLabel* addText(QVBoxLayout* column, const QString& value, const QString& role, QWidget* parent) {
    auto* label = text(value, role, parent);
    column->addWidget(label);
    return label;
}

// A secondary text placed at the end of the column.
QLabel* addMutedText(QVBoxLayout* column, const QString& value, const QString& role, QWidget* parent) {
    auto* label = mutedText(value, role, parent);
    column->addWidget(label);
    return label;
}

// A column without margins filling the box, for rows shown or hidden as one.
QVBoxLayout* plainColumn(QWidget* box, std::optional<int> spacing = {}) {
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // With no spacing given the layout keeps the style's default distance, which is not the same
    // as passing 0.
    if (spacing) column->setSpacing(*spacing);
    return column;
}

// The "add" button of a list, in the look's primary colour.
QPushButton* addButton(QWidget* parent, const QString& label, const QString& name, const QString& kind,
                       std::function<void()> onClick) {
    auto* button = new QPushButton(appIcon(AppIcon::add, themeOf(parent).colors.primary, 18), label, parent);
    button->setObjectName(name);
    button->setProperty("vkButton", kind);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

// A material search placed in the column; a choice (or its clearing) goes to onSelected.
ProducaoMaterialSearch* materialSearch(QVBoxLayout* column, const QString& label, bool showStock,
                                       QWidget* parent,
                                       std::function<void(std::optional<InventoryItem>)> onSelected) {
    auto* search = new ProducaoMaterialSearch(label, showStock, parent);
    search->onSelected = std::move(onSelected);
    column->addWidget(search);
    return search;
}

// A round icon button of the header.
QToolButton* headerButton(QWidget* header, const QString& name, AppIcon icon, const QString& tip) {
    auto* button = new QToolButton(header);
    button->setObjectName(name);
    button->setIcon(appIcon(icon, themeOf(header).colors.onSurface, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

// A figure's box: its muted caption on top; the caller adds the value below.
QVBoxLayout* captionedColumn(QWidget* box, const QString& label, int spacing) {
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(spacing);
    column->addWidget(mutedText(label, QStringLiteral("bodySmall"), box));
    return column;
}

// Writes only when the text differs, because setText moves the cursor to the end and clears the
// undo history. If the user is editing in the middle of "125" and the value is also "125", the
// cursor stays put; if the value is "130", the text is replaced.
void syncText(QLineEdit* edit, const QString& value) {
    if (edit->text() != value) edit->setText(value);
}

// A caption with its value below. Without a colour the value takes the theme's onSurface; destaque
// changes nothing but the weight, from 700 to 800.
QWidget* infoLinha(QWidget* parent, const QString& label, const QString& valor, std::optional<QColor> cor,
                   bool destaque) {
    const ResolvedTheme theme = themeOf(parent);
    auto* box = new QWidget(parent);
    QVBoxLayout* column = captionedColumn(box, label, 0);
    auto* value = text(valor, QStringLiteral("bodyLarge"), box);
    setColor(value, cor.value_or(theme.colors.onSurface),
             destaque ? QStringLiteral(" font-weight: 800;") : QStringLiteral(" font-weight: 700;"));
    column->addWidget(value);
    return box;
}

// A name at the left and its price per kilogram at the right. The name takes the spare width and
// may wrap, while the price stays on one line. destaque makes the name bolder and gives the price
// the primary colour.
QWidget* precoMedioLinha(QWidget* parent, const QString& label, const QString& nome, double valorKg,
                         bool destaque) {
    const ResolvedTheme theme = themeOf(parent);
    auto* box = new QWidget(parent);
    QVBoxLayout* column = captionedColumn(box, label, 2);
    auto* row = new QHBoxLayout;
    auto* name = text(nome, QStringLiteral("bodyMedium"), box);
    name->setStyleSheet(destaque ? QStringLiteral("font-weight: 700;") : QStringLiteral("font-weight: 500;"));
    // Caps the name at about two lines, so that a long one cannot stretch the row. With a line
    // spacing of 18 the limit is 18 * 2 + 4 = 40 pixels.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    row->addWidget(name, 1);
    auto* value =
        text(production::moneyKg(valorKg) + QStringLiteral("/kg"), QStringLiteral("bodyLarge"), box, false);
    setColor(value, destaque ? theme.colors.primary : theme.colors.onSurface,
             QStringLiteral(" font-weight: 800;"));
    row->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(row);
    return box;
}

// An icon, a title with an optional subtitle, and an optional text at the right. An empty subtitle
// or trailing creates no label at all, so it leaves no gap and the title can use the full width.
QWidget* reviewRow(QWidget* parent, AppIcon icon, const QColor& iconColor, const QString& title,
                   const QString& subtitle, const QString& trailing) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* glyph = new QLabel(box);
    // Drawn for the box's pixel ratio, since a pixmap made for a ratio of 1 would look blurred on
    // a high-density display.
    glyph->setPixmap(appIconPixmap(icon, iconColor, 24, box->devicePixelRatioF()));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* t = text(title, QStringLiteral("bodyLarge"), box);
    t->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(t);
    if (!subtitle.isEmpty()) column->addWidget(mutedText(subtitle, QStringLiteral("bodySmall"), box));
    row->addLayout(column, 1);
    if (!trailing.isEmpty()) {
        auto* end = text(trailing, QStringLiteral("bodyLarge"), box, false);
        end->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(end, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    return box;
}

// Picks the lighter green for a dark theme and the darker one for any other brightness, so that
// the figure keeps its contrast with the background.
QColor positiveGreen(const ResolvedTheme& theme) {
    return theme.brightness == ThemeBrightness::dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x1B, 0x5E, 0x20);
}

// Enter in a field runs its own action instead of the dialog's primary button.
class ReturnAction : public QObject {
  public:
    // The filter is a child of its target and is destroyed with it, which is why callers create
    // one with new and keep no pointer.
    ReturnAction(QWidget* target, std::function<void()> action)
        : QObject(target), m_action(std::move(action)) {
        target->installEventFilter(this);
    }

  protected:
    // Runs before the target handles the event. Returning true consumes the key; otherwise the
    // line edit would let Enter pass on to the dialog, which clicks its default button. Main
    // Return and keypad Enter are both covered, and other events go through untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() != Qt::Key_Return && press->key() != Qt::Key_Enter) return false;
        // Ctrl+Enter stays the dialog's: it runs the primary button from anywhere.
        if (press->modifiers() & Qt::ControlModifier) return false;
        m_action();
        return true;
    }

  private:
    std::function<void()> m_action;
};

}  // namespace production_screen_detail

// Builds everything once, in an order that matters: the controller comes first because the
// widgets' callbacks call it, then the header, step bars, pages and footer. Drawing starts only
// when all of these exist. Later changes reach the widgets through stateChanged, while edits and
// clicks go the other way, into the controller.
ProductionScreen::ProductionScreen(QList<InventoryItem> items, SalesLocalDataSource& dataSource,
                                   std::function<void()> onProduced,
                                   std::function<std::optional<QString>()> signedInLogin, QWidget* parent)
    : QDialog(parent), m_onProduced(std::move(onProduced)) {
    namespace d = production_screen_detail;
    setObjectName(QStringLiteral("productionScreen"));
    setWindowTitle(QStringLiteral("Produção"));
    setModal(true);
    ProductionController::Services services;
    // May be an empty function: openProductionWizard leaves it so when the inventory screen has no
    // currentUser service.
    services.signedInLogin = std::move(signedInLogin);
    services.showMessage = [this](QString text) { showMessage(text); };
    m_controller = new ProductionController(std::move(items), dataSource, std::move(services), this);
    connect(m_controller, &ProductionController::produced, this, &ProductionScreen::onProduced);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader());
    m_barsRow = new QWidget(this);
    auto* bars = new QHBoxLayout(m_barsRow);
    bars->setContentsMargins(16, 4, 16, 8);
    bars->setSpacing(6);
    // An equal stretch gives the bars the same width. They share one object name, so a particular
    // bar is reached by its position in m_bars.
    for (int i = 0; i < 5; ++i) {
        auto* bar = new QFrame(m_barsRow);
        bar->setObjectName(QStringLiteral("producaoStepBar"));
        bar->setFixedHeight(4);
        bars->addWidget(bar, 1);
        m_bars.append(bar);
    }
    root->addWidget(m_barsRow);
    m_topDivider = d::divider(this);
    root->addWidget(m_topDivider);
    m_pages = new QStackedWidget(this);
    // The stack numbers its pages in the order they are added: 0 kind, 1 introduction, 2 origin, 3
    // press outputs, 4 dismantling outputs, 5 costs, 6 confirmation, 7 progress. The outputs step
    // has two pages, so a page's index is not the same as its step's position. Adding or moving a
    // page shifts the ones after it.
    m_pages->addWidget(buildEscolherTipo());
    m_pages->addWidget(buildIntro());
    m_pages->addWidget(buildOrigem());
    m_pages->addWidget(buildSaidasPrensa());
    m_pages->addWidget(buildSaidasDesmanche());
    m_pages->addWidget(buildCustosPerda());
    m_pages->addWidget(buildConfirmar());
    auto* progress = new QWidget(this);
    auto* progressColumn = new QVBoxLayout(progress);
    progressColumn->addStretch(1);
    auto* bar = new QProgressBar(progress);
    // An equal minimum and maximum of 0 puts the bar in its busy mode, which shows activity
    // without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(240);
    progressColumn->addWidget(bar, 0, Qt::AlignCenter);
    progressColumn->addStretch(1);
    m_pages->addWidget(progress);
    root->addWidget(m_pages, 1);
    root->addWidget(d::divider(this));
    root->addWidget(buildFooter());

    // Connected only after the last builder, because a state change arriving earlier would draw
    // into widgets that do not exist yet.
    connect(m_controller, &ProductionController::stateChanged, this, &ProductionScreen::render);
    // The dialog is sized from the window that holds the parent, not from the parent itself, which
    // may fill just a part of it. Without a parent, 1366 by 768 stands in for that size.
    const QSize window = parent && parent->window() ? parent->window()->size() : QSize(1366, 768);
    fitToWindow(window);
    render();
}

ProductionScreen::~ProductionScreen() = default;

// The title and subtitle start empty, since they depend on the current step. The arrow asks the
// controller to go back one step, while the close button rejects the whole dialog.
QWidget* ProductionScreen::buildHeader() {
    namespace d = production_screen_detail;
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 4);
    row->setSpacing(8);
    m_back =
        d::headerButton(header, QStringLiteral("producaoBack"), AppIcon::arrowBack, QStringLiteral("Voltar"));
    connect(m_back, &QToolButton::clicked, this, [this] { m_controller->voltar(); });
    row->addWidget(m_back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = d::text(QString(), QStringLiteral("titleLarge"), header, false);
    m_subtitle = d::mutedText(QString(), QStringLiteral("bodySmall"), header, false);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_closeButton =
        d::headerButton(header, QStringLiteral("producaoClose"), AppIcon::close, QStringLiteral("Fechar"));
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_closeButton);
    return header;
}

// The primary button has no text here because its label depends on the state. Its minimum width of
// 160 keeps it from shrinking when a short label is set.
QWidget* ProductionScreen::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 12);
    m_voltar = new QPushButton(QStringLiteral("Voltar"), footer);
    m_voltar->setObjectName(QStringLiteral("producaoVoltar"));
    m_voltar->setFlat(true);
    m_voltar->setProperty("vkButton", QStringLiteral("text"));
    // Makes the same call as the header's arrow. Escape is also routed through this button, so its
    // visible and enabled flags must keep matching whether there is a step to go back to.
    connect(m_voltar, &QPushButton::clicked, this, [this] { m_controller->voltar(); });
    row->addWidget(m_voltar);
    row->addStretch(1);
    m_primary = new QPushButton(footer);
    m_primary->setObjectName(QStringLiteral("producaoPrimary"));
    // As the default button it is clicked by Enter in a line edit. Fields where Enter should add
    // an entry instead carry a ReturnAction.
    m_primary->setDefault(true);
    m_primary->setProperty("vkButton", QStringLiteral("filled"));
    m_primary->setMinimumWidth(160);
    connect(m_primary, &QPushButton::clicked, this, [this] { m_controller->primaryAction(); });
    row->addWidget(m_primary);
    return footer;
}

QWidget* ProductionScreen::buildEscolherTipo() {
    namespace d = production_screen_detail;
    auto* content = new QWidget(this);
    QVBoxLayout* column = d::pageColumn(content);
    column->addWidget(
        d::text(QStringLiteral("O que você deseja produzir?"), QStringLiteral("headlineSmall"), content));
    d::addMutedText(column,
                    QStringLiteral("Escolha o processo. Em seguida você informa o material e a quantidade."),
                    QStringLiteral("bodyMedium"), content);
    column->addSpacing(8);
    // This direction is just a starting value; relayout sets the real one from the dialog's width.
    m_cardsLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cardsLayout->setSpacing(16);
    m_cardDesmanche =
        new TipoCard(QStringLiteral("Desmanche de materiais"),
                     QStringLiteral("Separe um material em várias saídas úteis e registre a impureza."),
                     AppIcon::build, producaoPicturePath(false), content);
    m_cardPrensa =
        new TipoCard(QStringLiteral("Material para Prensa"),
                     QStringLiteral("Comprima material do estoque em fardos e calcule o custo do produto."),
                     AppIcon::compress, producaoPicturePath(true), content);
    m_cardsLayout->addWidget(m_cardDesmanche, 1, Qt::AlignTop);
    m_cardsLayout->addWidget(m_cardPrensa, 1, Qt::AlignTop);
    // A card does not change the page itself. It gives the kind to the controller, and the screen
    // follows when stateChanged comes back.
    connect(m_cardDesmanche, &QPushButton::clicked, this,
            [this] { m_controller->selecionarTipo(ProducaoTipo::desmanche); });
    connect(m_cardPrensa, &QPushButton::clicked, this,
            [this] { m_controller->selecionarTipo(ProducaoTipo::prensa); });
    column->addLayout(m_cardsLayout);
    column->addStretch(1);
    return d::scroll(content, this);
}

// Both pictures are built up front, one for each kind, so switching kinds needs no new widget. The
// texts are left empty because they depend on the kind.
QWidget* ProductionScreen::buildIntro() {
    namespace d = production_screen_detail;
    auto* content = new QWidget(this);
    QVBoxLayout* column = d::pageColumn(content, 10);
    m_introTitle = d::text(QString(), QStringLiteral("headlineSmall"), content);
    m_introText = d::text(QString(), QStringLiteral("bodyLarge"), content);
    column->addWidget(m_introTitle);
    column->addWidget(m_introText);
    // The ratio is written with decimals on purpose: 16.0 / 9.0 is about 1.78, while 16 / 9 in
    // integers would give 1, a square.
    m_introPictureDesmanche = new ProducaoPictureFrame(
        producaoPicturePath(false), AppIcon::precisionManufacturing, 96, 16.0 / 9.0, false, content);
    m_introPicturePrensa = new ProducaoPictureFrame(producaoPicturePath(true), AppIcon::compress, 96,
                                                    16.0 / 9.0, false, content);
    for (ProducaoPictureFrame* frame : {m_introPictureDesmanche, m_introPicturePrensa}) {
        frame->setFallbackColor(themeOf(this).colors.primary);
        frame->setMaximumWidth(760);
        column->addWidget(frame, 0, Qt::AlignHCenter);
    }
    // Starts on one of the two frames so that the pointer is usable before a kind has been chosen.
    m_introPicture = m_introPictureDesmanche;
    m_introHint = d::addMutedText(column, QString(), QStringLiteral("bodyMedium"), content);
    column->addStretch(1);
    return d::scroll(content, this);
}

// Nests two scroll areas: one around the form alone and one around the form and picture together.
// relayout decides which of them does the scrolling, depending on whether the two stand side by
// side or one above the other.
QWidget* ProductionScreen::buildOrigem() {
    namespace d = production_screen_detail;
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(page);
    m_origemLayout = new QBoxLayout(QBoxLayout::LeftToRight, inner);
    m_origemLayout->setContentsMargins(20, 16, 20, 16);
    m_origemLayout->setSpacing(20);
    auto* form = new QWidget(inner);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_origemHeading = d::addText(column, QString(), QStringLiteral("titleLarge"), form);
    m_origemSearch = d::materialSearch(
        column, QStringLiteral("Buscar material"), true, form,
        [this](std::optional<InventoryItem> item) { m_controller->setOrigem(std::move(item)); });
    m_origemQtd = d::field(
        column, QStringLiteral("Quantidade (kg)"), form,
        [this](const QString& t) { m_controller->setOrigemQuantidade(t); }, AppIcon::scale);
    m_origemInfo = d::addMutedText(column, QString(), QStringLiteral("bodyMedium"), form);
    column->addStretch(1);
    m_origemFormScroll = d::scroll(form, inner);
    // The form's stretch is 6 and each panel's is 5. A hidden panel takes no room, so with one
    // panel showing, 1100 pixels split into about 600 for the form and 500 for the picture.
    m_origemLayout->addWidget(m_origemFormScroll, 6);
    m_visualDesmanche = new OrigemVisualPanel(false, inner);
    m_visualPrensa = new OrigemVisualPanel(true, inner);
    m_origemLayout->addWidget(m_visualDesmanche, 5);
    m_origemLayout->addWidget(m_visualPrensa, 5);
    outer->addWidget(d::scroll(inner, page));
    return page;
}

// Pressing yields a single product, so one search and one weight field write straight to the
// controller. There is no list to add to, unlike on the dismantling page.
QWidget* ProductionScreen::buildSaidasPrensa() {
    namespace d = production_screen_detail;
    auto* content = new QWidget(this);
    QVBoxLayout* column = d::pageColumn(content);
    d::addText(column, QStringLiteral("Produto obtido (fardo)"), QStringLiteral("titleLarge"), content);
    m_prensaOrigem = d::addText(column, QString(), QStringLiteral("bodyMedium"), content);
    m_prensaSearch = d::materialSearch(
        column, QStringLiteral("Buscar material do fardo"), false, content,
        [this](std::optional<InventoryItem> item) { m_controller->setProdutoPrensa(std::move(item)); });
    m_pesoFinal = d::field(
        column, QStringLiteral("Peso final obtido (kg)"), content,
        [this](const QString& t) { m_controller->setPesoFinal(t); }, AppIcon::inventory);
    const ResolvedTheme theme = themeOf(this);
    QFrame* box = d::card(content, theme.colors.surfaceContainerHighest);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    auto* glyph = new QLabel(box);
    glyph->setPixmap(appIconPixmap(AppIcon::compress, theme.colors.primary, 28, devicePixelRatioF()));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    // Left empty here, as the figure depends on the origin's quantity and the final weight, which
    // can both change after the page is built.
    m_perdaEstimada = d::text(QString(), QStringLiteral("titleSmall"), box);
    texts->addWidget(m_perdaEstimada);
    d::addMutedText(texts,
                    QStringLiteral("Diferença entre origem e peso final (ajustável na próxima etapa)."),
                    QStringLiteral("bodySmall"), box);
    row->addLayout(texts, 1);
    column->addSpacing(6);
    column->addWidget(box);
    column->addStretch(1);
    return d::scroll(content, this);
}

// Dismantling gives several outputs, entered one at a time. The search and the quantity field
// store a pending entry in the controller; adicionarSaidaDesmanche takes no arguments and works
// from that entry, so the button and the Enter key do exactly the same thing.
QWidget* ProductionScreen::buildSaidasDesmanche() {
    namespace d = production_screen_detail;
    const ResolvedTheme theme = themeOf(this);
    auto* content = new QWidget(this);
    QVBoxLayout* column = d::pageColumn(content);
    d::addText(column, QStringLiteral("Materiais obtidos (saídas)"), QStringLiteral("titleLarge"), content);
    m_desmOrigem = d::addText(column, QString(), QStringLiteral("bodyMedium"), content);
    m_uteis = d::addText(column, QString(), QStringLiteral("bodyMedium"), content);
    m_uteis->setObjectName(QStringLiteral("producaoUteis"));
    QFrame* addCard = d::card(content, theme.colors.surfaceContainerHighest);
    auto* addColumn = new QVBoxLayout(addCard);
    addColumn->setContentsMargins(14, 12, 14, 12);
    addColumn->setSpacing(8);
    d::addText(addColumn, QStringLiteral("Adicionar saída"), QStringLiteral("titleSmall"), addCard);
    m_saidaSearch = d::materialSearch(
        addColumn, QStringLiteral("Buscar material"), false, addCard,
        [this](std::optional<InventoryItem> item) { m_controller->setSaidaSelecionada(std::move(item)); });
    m_saidaQtd = d::field(addColumn, QStringLiteral("Quantidade (kg)"), addCard,
                          [this](const QString& t) { m_controller->setSaidaQuantidade(t); });
    // Without this, Enter after typing a quantity would click the primary button and act on the
    // whole step instead of adding the output.
    new d::ReturnAction(m_saidaQtd, [this] { m_controller->adicionarSaidaDesmanche(); });
    m_addSaida = d::addButton(addCard, QStringLiteral("Adicionar"), QStringLiteral("producaoAdicionarSaida"),
                              QStringLiteral("tonal"), [this] { m_controller->adicionarSaidaDesmanche(); });
    addColumn->addWidget(m_addSaida, 0, Qt::AlignRight);
    column->addWidget(addCard);
    m_saidasHeading =
        d::addText(column, QStringLiteral("Saídas adicionadas"), QStringLiteral("titleSmall"), content);
    m_saidasEmpty = d::mutedText(
        QStringLiteral("Nenhuma saída adicionada ainda. Informe material, quantidade e toque em Adicionar."),
        QStringLiteral("bodyMedium"), content);
    m_saidasEmpty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_saidasEmpty);
    // Only the box and its column are made here. Keeping the rows in a widget of their own lets
    // them be replaced without touching the search and quantity fields above, which may hold
    // unfinished typing.
    m_targetsBox = new QWidget(content);
    d::plainColumn(m_targetsBox, 6);
    column->addWidget(m_targetsBox);
    m_faltamHint = d::addMutedText(column, QString(), QStringLiteral("bodyMedium"), content);
    column->addStretch(1);
    return d::scroll(content, this);
}

// Gathers the loss, its destination, the extra costs and the note on one page. The parts that
// apply to some destinations sit in boxes of their own, and the costs follow the same
// pending-entry pattern as the dismantling outputs.
QWidget* ProductionScreen::buildCustosPerda() {
    namespace d = production_screen_detail;
    auto* content = new QWidget(this);
    QVBoxLayout* column = d::pageColumn(content);
    column->addWidget(
        d::boldText(QStringLiteral("O que faltou / impureza"), QStringLiteral("titleLarge"), content));
    m_custosUteis = d::addText(column, QString(), QStringLiteral("bodyMedium"), content);
    m_custosFaltam = d::addText(column, QString(), QStringLiteral("bodyMedium"), content);
    m_faltou = d::field(column, QStringLiteral("Quantidade que faltou (kg)"), content,
                        [this](const QString& t) { m_controller->setFaltouQuantidade(t); });
    m_destino = d::choice(column, QStringLiteral("Destino do que faltou"), content,
                          [this](const QString& code) { m_controller->setDestinoPerda(code); });
    // The caption and the field share this box, so hiding the box removes both. Hiding the field
    // alone would leave its caption behind.
    m_recuperadoRow = new QWidget(content);
    m_recuperado =
        d::field(d::plainColumn(m_recuperadoRow), QStringLiteral("Valor recuperado (R$)"), m_recuperadoRow,
                 [this](const QString& t) { m_controller->setValorRecuperado(t); });
    column->addWidget(m_recuperadoRow);
    m_reclassRow = new QWidget(content);
    QVBoxLayout* reclass = d::plainColumn(m_reclassRow);
    m_reclassText = d::addText(reclass, QString(), QStringLiteral("bodyMedium"), m_reclassRow);
    m_reclassSearch = d::materialSearch(reclass, QStringLiteral("Buscar material de destino"), false,
                                        m_reclassRow, [this](std::optional<InventoryItem> item) {
                                            m_controller->setMaterialReclassificacao(std::move(item));
                                        });
    column->addWidget(m_reclassRow);

    column->addSpacing(8);
    column->addWidget(
        d::boldText(QStringLiteral("Custos da produção"), QStringLiteral("titleMedium"), content));
    auto* halves = new QHBoxLayout;
    halves->setSpacing(12);
    auto* left = new QVBoxLayout;
    m_custoTipo = d::choice(left, QStringLiteral("Tipo"), content,
                            [this](const QString& code) { m_controller->setCustoTipo(code); });
    // The label is what the user reads and the code is what setCustoTipo receives. Filling the
    // combo selects its first item without emitting activated, so the controller is not called
    // here.
    for (const production::CodeLabel& t : production::tiposCusto()) m_custoTipo->addItem(t.label, t.code);
    halves->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    m_custoValor = d::field(right, QStringLiteral("Valor"), content,
                            [this](const QString& t) { m_controller->setCustoValor(t); });
    // Enter includes the cost from this field and from the description below, just as the button
    // does, so several costs can be typed without leaving the keyboard.
    new d::ReturnAction(m_custoValor, [this] { m_controller->addCusto(); });
    halves->addLayout(right, 1);
    column->addLayout(halves);
    // The empty braces mean no icon, and false drops the numeric keyboard hint because the
    // description is free text.
    m_custoDescricao = d::field(
        column, QStringLiteral("Descrição do custo (opcional)"), content,
        [this](const QString& t) { m_controller->setCustoDescricao(t); }, {}, false);
    new d::ReturnAction(m_custoDescricao, [this] { m_controller->addCusto(); });
    m_incluirCusto =
        d::addButton(content, QStringLiteral("Incluir custo"), QStringLiteral("producaoIncluirCusto"),
                     QStringLiteral("outlined"), [this] { m_controller->addCusto(); });
    column->addWidget(m_incluirCusto, 0, Qt::AlignLeft);
    m_custosBox = new QWidget(content);
    d::plainColumn(m_custosBox, 4);
    column->addWidget(m_custosBox);
    // Built with labelled directly, since field() makes a single-line edit and relies on
    // textEdited, a signal QPlainTextEdit does not have.
    m_observacao =
        d::labelled<QPlainTextEdit>(column, QStringLiteral("Observação da OP (opcional)"), content);
    m_observacao->setPlaceholderText(QStringLiteral("Observação da OP (opcional)"));
    // Tab moves on to the next widget. By default the editor would insert a tab character and hold
    // the keyboard focus.
    m_observacao->setTabChangesFocus(true);
    // Room for two lines plus 18 pixels for the margins and frame: a line spacing of 20 gives 58.
    // Longer notes scroll inside the editor.
    m_observacao->setFixedHeight(m_observacao->fontMetrics().lineSpacing() * 2 + 18);
    connect(m_observacao, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when code sets the text. The flag keeps a note written while
        // drawing from being sent back to the controller, which could set off another draw.
        if (!m_rendering) m_controller->setObservacao(m_observacao->toPlainText());
    });
    column->addWidget(m_observacao);
    m_previaCustosHolder = new QWidget(content);
    auto* previa = new QVBoxLayout(m_previaCustosHolder);
    previa->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_previaCustosHolder);
    column->addStretch(1);
    return d::scroll(content, this);
}

// Creates an empty column, because the review depends on everything entered before it. The layout
// belongs to m_reviewBox and is reached through it, so the returned pointer is not kept.
QWidget* ProductionScreen::buildConfirmar() {
    namespace d = production_screen_detail;
    m_reviewBox = new QWidget(this);
    m_reviewBox->setObjectName(QStringLiteral("producaoRevisao"));
    d::pageColumn(m_reviewBox);
    return d::scroll(m_reviewBox, this);
}

// Puts the keyboard focus on the first thing the current step asks for. It reads the step from the
// controller, so the state must have moved on before the call. There is no default case, so a new
// step without its own case would leave the focus where it was.
void ProductionScreen::focusStep() {
    const ProductionState& s = m_controller->state();
    switch (s.step) {
        // Coming back to this step puts the focus on the card chosen before. Anything other than
        // the press, including no choice yet, falls to the dismantling card.
        case WizardStep::escolherTipo:
            (s.tipo == ProducaoTipo::prensa ? m_cardPrensa : m_cardDesmanche)->setFocus(Qt::OtherFocusReason);
            return;
        case WizardStep::intro:
        // These two steps have no field to fill in, so the primary button gets the focus and the
        // keyboard can carry on at once.
        case WizardStep::confirmar:
            m_primary->setFocus(Qt::OtherFocusReason);
            return;
        case WizardStep::origem:
            m_origemSearch->field()->setFocus(Qt::OtherFocusReason);
            return;
        case WizardStep::saidas:
            (production::isPrensa(s) ? m_prensaSearch : m_saidaSearch)
                ->field()
                ->setFocus(Qt::OtherFocusReason);
            return;
        case WizardStep::custosPerda:
            // A disabled widget cannot take the focus, so when the missing quantity is locked the
            // focus goes to its destination instead.
            if (m_faltou->isEnabled())
                m_faltou->setFocus(Qt::OtherFocusReason);
            else
                m_destino->setFocus(Qt::OtherFocusReason);
            return;
    }
}

// Fades the pages in from transparent. Calling it again during a fade starts over:
// setGraphicsEffect deletes the old effect, m_fadeStart is reset, and the same ticker is started
// with a new callback.
void ProductionScreen::startFade() {
    auto* effect = new QGraphicsOpacityEffect(m_pages);
    effect->setOpacity(0.0);
    m_pages->setGraphicsEffect(effect);
    if (!m_fade) m_fade = std::make_unique<ClockTicker>();
    m_fadeStart = Clock::instance().monotonicMs();
    m_fade->start(Clock::instance(), 20, [this] {
        // Progress comes from the clock and not from counting ticks, so late ticks make the fade
        // coarser but not longer.
        const qint64 elapsed = Clock::instance().monotonicMs() - m_fadeStart;
        // Looks the effect up on each tick instead of capturing the pointer, because m_pages owns
        // it and deletes it when another is set. A missing effect ends the fade, just as running
        // out of time does.
        auto* current = qobject_cast<QGraphicsOpacityEffect*>(m_pages->graphicsEffect());
        if (elapsed >= kFadeMs || !current) {
            m_fade->stop();
            // Removes the effect instead of leaving it at full opacity, so the pages go back to
            // painting directly without an extra offscreen pass.
            m_pages->setGraphicsEffect(nullptr);
            return;
        }
        // Opacity grows linearly: a quarter of kFadeMs gives 0.25 and half gives 0.5. The cast
        // makes this a floating-point division, which keeps the fractions.
        current->setOpacity(static_cast<double>(elapsed) / kFadeMs);
    });
}

// Takes the size of the surrounding window, not of the dialog. The order matters: relayout reads
// both m_compact and the new width, so these are set before it runs, and drawing comes last.
void ProductionScreen::fitToWindow(const QSize& window) {
    m_compact = production::isCompact(window);
    resize(production::dialogSize(window));
    relayout();
    render();
}

// Arranges the two pages whose parts can stand side by side. Each has its own limit, and compact
// mode stacks both at any width. At 700 pixels, not compact, the kind cards are side by side (over
// 640) while the origin page is stacked (not over 720); exactly 640 stacks both.
void ProductionScreen::relayout() {
    if (!m_cardsLayout) return;
    const int bodyWidth = width();
    const bool sideBySide = !m_compact && bodyWidth > 640;
    m_cardsLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_cardDesmanche->setCompact(m_compact);
    m_cardPrensa->setCompact(m_compact);
    const bool beside = !m_compact && bodyWidth > 720;
    m_origemLayout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_origemFormScroll->setVerticalScrollBarPolicy(beside ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // When stacked, the form is held at its full height with its own bar off, so the outer area
    // scrolls form and picture as one page. Side by side the minimum drops to 0, and the form may
    // shrink and scroll by itself. This line and the policy above must change together, or part of
    // the form could not be reached.
    m_origemFormScroll->setMinimumHeight(beside ? 0 : m_origemFormScroll->widget()->sizeHint().height());
    m_visualDesmanche->setCompact(m_compact);
    m_visualPrensa->setCompact(m_compact);
}

// Applies the width limits again after each resize. m_compact is not recomputed here; it keeps the
// value from the last fitToWindow.
void ProductionScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    relayout();
}

void ProductionScreen::keyPressEvent(QKeyEvent* event) {
    // Escape is the way back, as "Voltar" is, so nothing typed is thrown away by it; only from
    // the first step, where nothing is typed yet, does it leave, as the close button does.
    if (event->key() == Qt::Key_Escape) {
        // Handled completely here, because QDialog's own reaction to Escape is to reject the
        // dialog.
        event->accept();
        if (m_voltar->isVisible()) {
            // A visible but disabled button means that going back is blocked for now: Escape is
            // swallowed and the dialog stays open.
            if (m_voltar->isEnabled()) m_voltar->click();
        } else {
            m_closeButton->click();
        }
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        // The same call as the primary button's, available from any field, including those where
        // plain Enter adds an entry.
        m_controller->primaryAction();
        return;
    }
    // Other keys keep the usual dialog behaviour, including plain Enter clicking the default
    // button.
    QDialog::keyPressEvent(event);
}

// Shown over the wizard itself, because the user stays in it to read the message and carry on.
void ProductionScreen::showMessage(const QString& text) {
    SnackBar::show(this, text);
}

// Ends the wizard once the controller reports a production. The message goes on the parent, since
// a bar on this dialog would vanish as it closes; without a parent the dialog itself is used. The
// callback, which may be empty, runs before accept.
void ProductionScreen::onProduced(const QString& message) {
    QWidget* opener = parentWidget() ? parentWidget() : this;
    SnackBar::show(opener, message);
    if (m_onProduced) m_onProduced();
    accept();
}

// Collects the texts of all the labels below root, at any depth. isVisibleTo looks at what is
// hidden between the label and root, so it also works while the window is not on screen, and
// labels in a hidden row are left out. Text typed into fields is not included, as those are not
// labels.
QStringList ProductionScreen::textsOf(const QWidget* root) {
    QStringList out;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty()) out << label->text();
    return out;
}

// Opens the wizard over the inventory screen and returns at once. The wizard gets its own copy of
// the item list, so changes to the inventory's state while it is open do not reach it. The screen
// must have a data source, because the pointer is dereferenced here.
void openProductionWizard(InventoryScreen& screen) {
    // Becomes null if the screen is destroyed, in which case the callback skips the reload instead
    // of using a dangling reference.
    QPointer<InventoryScreen> guard(&screen);
    const InventoryScreen::Services& services = screen.services();
    std::function<std::optional<QString>()> login;
    if (services.currentUser) {
        // Copied so that the lambda holds the function itself and does not depend on the services
        // reference, which is local to this call.
        auto currentUser = services.currentUser;
        login = [currentUser]() -> std::optional<QString> {
            const std::optional<UserAccount> user = currentUser();
            // Nobody signed in gives nullopt, which the receiver can tell apart from a user whose
            // login is an empty text.
            if (!user) return std::nullopt;
            return user->usuarioLogin;
        };
    }
    auto* dialog = new ProductionScreen(
        screen.controller().state().items, *screen.dataSource(),
        [guard] {
            if (guard) guard->reload();
        },
        std::move(login), &screen);
    // No pointer to the dialog is kept after this function returns, so the dialog deletes itself
    // when it closes. Otherwise each opening would leave a hidden wizard behind until the screen
    // is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vk
