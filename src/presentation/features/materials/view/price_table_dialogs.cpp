/*
 * Builds the modal dialogs in which price tables are coloured, edited, created and shared, and
 * ties them to the hooks of the materials screen. A hook fetches the PriceTableDialogs kept under
 * the screen's controller and spawns an operation of its editor or sharing object, both of which
 * were given that same object as their prompts. A prompt opens a dialog, suspends until it ends,
 * reads the answer and schedules the deletion; an empty optional means that the user backed out.
 * Widgets can be destroyed during a suspension, so resumed code tests a QPointer before it touches
 * them. The rules on prices, changes and tints come from PriceTableChecks.
 */
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/app_theme.h"
#include "core/theme/css_color.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/catalogue_price_dialogs.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace price_table_dialogs_detail {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// What a swatch shows: its colour, white for none or an almost transparent one.
QColor swatchFill(const std::optional<QColor>& color) {
    // The dereference relies on isUsable answering false for an empty optional.
    return PriceTableChecks::isUsable(color) ? *color : QColor(Qt::white);
}

// Compares the 8-bit ARGB values, so a difference too fine for 8 bits does not count, while a
// different alpha does. An empty selection equals no colour, so the picker then ticks nothing.
bool sameColor(const std::optional<QColor>& a, const QColor& b) {
    return a && a->rgba() == b.rgba();
}

QLabel* boldLabel(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Table and material names pass through here; without the fixed format a name that looks like
    // markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    return label;
}

// Walks up from the parent, so the widget itself is not considered. A shell is known by its class
// name or by the vkAppShell property, which lets another kind of widget play that part. A null or
// parentless widget is outside.
bool insideShell(const QWidget* widget) {
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->inherits("vk::AppShell") || w->property("vkAppShell").toBool()) return true;
    return false;
}

}  // namespace price_table_dialogs_detail

// --- Colour picker ----------------------------------------------------------------------------------

PriceTableColorPicker::PriceTableColorPicker(const std::optional<QColor>& selected, bool plain,
                                             QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    // The Qt parent is the whole window, not the widget that asked, so that widget is handed over
    // separately as the owner.
    closeWithOwner(this, parent);
    namespace d = price_table_dialogs_detail;
    setObjectName(QStringLiteral("priceTableColorPicker"));
    setWindowTitle(QStringLiteral("Escolha uma cor"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    root->setSpacing(12);
    root->addWidget(d::boldLabel(QStringLiteral("Escolha uma cor"), 20, QFont::Bold, this));
    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* grid = new QWidget(scroll);
    auto* flow = new FlowLayout(grid, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const ResolvedTheme theme = themeOf(parent ? parent : this);
    // A theme may leave the variant unset; an invalid colour would give the swatches no proper
    // border.
    const QColor divider =
        theme.colors.outlineVariant.isValid() ? theme.colors.outlineVariant : theme.colors.outline;
    // Names are matched to the palette by position alone, so a colour inserted or moved in
    // PriceTableChecks::palette() needs the same change here. A palette longer than this list is
    // harmless: value() then returns an empty name.
    const QStringList names{QStringLiteral("Sem cor"),
                            QStringLiteral("Vermelho"),
                            QStringLiteral("Vermelho claro"),
                            QStringLiteral("Verde"),
                            QStringLiteral("Verde claro"),
                            QStringLiteral("Azul"),
                            QStringLiteral("Azul claro"),
                            QStringLiteral("Amarelo"),
                            QStringLiteral("Amarelo claro"),
                            QStringLiteral("Laranja"),
                            QStringLiteral("Laranja claro"),
                            QStringLiteral("Roxo"),
                            QStringLiteral("Roxo claro"),
                            QStringLiteral("Cinza"),
                            QStringLiteral("Cinza claro"),
                            QStringLiteral("Verde-azulado"),
                            QStringLiteral("Verde-azulado claro"),
                            QStringLiteral("Rosa"),
                            QStringLiteral("Rosa claro"),
                            QStringLiteral("Marrom claro")};
    const QList<QColor>& palette = PriceTableChecks::palette();
    for (int i = 0; i < palette.size(); ++i) {
        const QColor colour = palette.at(i);
        auto* swatch = new QToolButton(grid);
        swatch->setFixedSize(32, 32);
        swatch->setToolTip(names.value(i));
        swatch->setAccessibleName(names.value(i));
        swatch->setIconSize(QSize(18, 18));
        // With 8-bit alpha the limit falls between 5 and 6: 5/255 is about 0.0196 and counts as
        // transparent, 6/255 is about 0.0235 and does not.
        const bool transparent = colour.alphaF() < 0.02;
        const bool current = d::sameColor(selected, colour);
        // Two looks share the loop. The plain one paints square swatches in their exact colour,
        // the transparent one included, with a white tick; the other rounds the corners and gives
        // the transparent entry a visible white fill and a sign of its own.
        if (plain) {
            swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; }"
                                                 "QToolButton:focus { border: 2px solid %3; }")
                                      .arg(cssRgba(colour), cssRgba(divider), cssRgba(theme.colors.primary)));
            if (current) swatch->setIcon(appIcon(AppIcon::check, Qt::white, 18));
        } else {
            const QColor fill = transparent ? QColor(Qt::white) : colour;
            swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2;"
                                                 " border-radius: 6px; }"
                                                 "QToolButton:focus { border: 2px solid %3; }")
                                      .arg(cssRgba(fill), cssRgba(divider), cssRgba(theme.colors.primary)));
            if (current) {
                // The tick has to stand out from its own swatch: on white, with luminance 1, it is
                // black, and on a dark blue far below 0.55 it is white. A selected transparent
                // entry is judged by its white fill, so it gets a black tick.
                const QColor ink =
                    AppTheme::relativeLuminance(fill) > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
                swatch->setIcon(appIcon(AppIcon::check, ink, 18));
            } else if (transparent) {
                // Reached only while the transparent entry is not the selected one; the tick takes
                // precedence over the crossed sign.
                swatch->setIconSize(QSize(16, 16));
                swatch->setIcon(appIcon(AppIcon::block, theme.colors.onSurfaceVariant, 16));
            }
        }
        // One click both chooses and closes. The colour is captured by value because it is local
        // to this turn of the loop, and it is stored before accept(), since whoever waits for the
        // dialog reads chosen() once it has finished.
        connect(swatch, &QToolButton::clicked, this, [this, colour] {
            m_chosen = colour;
            accept();
        });
        flow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    scroll->setWidget(grid);
    root->addWidget(scroll, 1);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    // Buttons in a QDialog are auto-default, so without this Enter could trigger the cancel
    // button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    root->addLayout(actions);
    // The width is 268: five swatches of 32 with a gap of 8 each take 200, the side margins of 24
    // take 48, and 20 are left over. Rows that do not fit into the height are reached by
    // scrolling.
    resize(5 * 40 + 48 + 20, 260);
}

namespace price_table_dialogs_detail {

// The picker over the widget; the chosen swatch, none when it was closed without one.
OwnedTask<std::optional<QColor>> pickColor(QWidget* over, std::optional<QColor> selected, bool plain) {
    // The picker is a child of the window and can be destroyed with it during the wait, hence the
    // QPointer. The raw pointer to the asking widget is used only before the suspension; the other
    // parameters are copies kept in the coroutine.
    QPointer<PriceTableColorPicker> picker = new PriceTableColorPicker(selected, plain, over);
    picker->open();
    const bool finished = co_await awaitDialogFinished(picker.data());
    std::optional<QColor> chosen;
    // The wait must have ended normally, the picker must still exist and a swatch must have been
    // clicked. Anything else leaves the result empty, which callers take as "keep the present
    // colour".
    if (finished && picker && picker->result() == QDialog::Accepted) chosen = picker->chosen();
    // Deletion waits for the event loop, because the coroutine may be resumed from within a signal
    // of the picker itself.
    if (picker) picker->deleteLater();
    co_return chosen;
}

}  // namespace price_table_dialogs_detail

// --- Table editor -----------------------------------------------------------------------------------

PriceTableEditorDialog::PriceTableEditorDialog(PriceTableEditorInput input, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_input(std::move(input)),
      m_selected(m_input.selectedColor) {
    // The selected colour is initialised from m_input, not from the parameter that was just moved
    // from, so m_input has to stay declared before m_selected in the class.
    closeWithOwner(this, parent);
    namespace d = price_table_dialogs_detail;
    setObjectName(QStringLiteral("priceTableEditor"));
    setWindowTitle(QStringLiteral("Editar tabela"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    // The object names in this constructor are the selectors of the style sheet in restyle();
    // renaming one here alone drops its styling.
    m_frame->setObjectName(QStringLiteral("priceTableEditorFrame"));
    outer->addWidget(m_frame);
    auto* root = new QVBoxLayout(m_frame);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_dot = new QLabel(m_frame);
    m_dot->setFixedSize(14, 14);
    top->addWidget(m_dot);
    m_title = d::boldLabel(QStringLiteral("Editar tabela"), 18, QFont::ExtraBold, m_frame);
    top->addWidget(m_title, 1);
    root->addLayout(top);
    m_name = d::boldLabel(m_input.tableName, 15, QFont::Bold, m_frame);
    m_name->setObjectName(QStringLiteral("priceTableEditorName"));
    root->addWidget(m_name);

    m_band = new QFrame(m_frame);
    m_band->setObjectName(QStringLiteral("priceTableEditorBand"));
    auto* band = new QHBoxLayout(m_band);
    band->setContentsMargins(12, 8, 12, 8);
    m_bandLabel = new QLabel(QStringLiteral("Cor da tabela"), m_band);
    band->addWidget(m_bandLabel, 1);
    m_swatch = new QToolButton(m_band);
    m_swatch->setObjectName(QStringLiteral("priceTableEditorSwatch"));
    m_swatch->setFixedSize(36, 36);
    m_swatch->setAccessibleName(QStringLiteral("Cor da tabela"));
    m_swatch->setToolTip(QStringLiteral("Escolha uma cor"));
    band->addWidget(m_swatch);
    m_change = new QPushButton(QStringLiteral("Alterar"), m_band);
    m_change->setAutoDefault(false);
    band->addWidget(m_change);
    root->addWidget(m_band);
    // The swatch and the button beside it are two ways to the same picker.
    connect(m_swatch, &QToolButton::clicked, this, &PriceTableEditorDialog::pickColor);
    connect(m_change, &QPushButton::clicked, this, &PriceTableEditorDialog::pickColor);

    auto* scroll = new PageScrollArea(m_frame);
    scroll->setObjectName(QStringLiteral("priceTableEditorList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("priceTableEditorRows"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(10);
    // Each row adds exactly one field, in row order, so m_fields[i] belongs to m_input.rows[i].
    // current() reads the texts back by that index; skipping a row here would shift the prices to
    // the wrong materials.
    for (const PriceTableRow& row : m_input.rows) {
        auto* card = new QFrame(list);
        card->setObjectName(QStringLiteral("priceTableEditorCard"));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        lines->setSpacing(4);
        QLabel* name = d::boldLabel(row.material.name, 14, QFont::ExtraBold, card);
        name->setWordWrap(true);
        // Limits a wrapped name to about three lines: with a line spacing of 18 px the label stops
        // at 58 px, and the rest of a longer name is cut off.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 3 + 4);
        lines->addWidget(name);
        // A code or unit that is blank after trimming gets no line at all, rather than a caption
        // with nothing behind it.
        if (!row.material.code.trimmed().isEmpty())
            lines->addWidget(new QLabel(QStringLiteral("Cód: ") + row.material.code.trimmed(), card));
        if (!row.material.unit.trimmed().isEmpty())
            lines->addWidget(new QLabel(QStringLiteral("Un: ") + row.material.unit.trimmed(), card));
        auto* caption = new QLabel(QStringLiteral("Preço de compra"), card);
        lines->addWidget(caption);
        QLineEdit* field = createPriceField(QStringLiteral("Preço de compra"), row.text, card);
        // The visible caption is the same on every card, so the material's name is added for
        // screen readers to tell the fields apart.
        field->setAccessibleName(QStringLiteral("Preço de compra ") + row.material.name);
        caption->setBuddy(field);
        lines->addWidget(withCurrencyPrefix(field, card));
        // An edit makes the last refusal out of date. textEdited reacts to the user's typing and
        // not to setText(). The label is created only further down, which works because the lambda
        // looks the member up when the signal fires.
        connect(field, &QLineEdit::textEdited, this, [this] { m_error->hide(); });
        column->addWidget(card);
        m_cards.append(card);
        m_fields.append(field);
    }
    // Takes up the spare height, so that a few cards stay together at the top instead of being
    // spread out.
    column->addStretch();
    scroll->setWidget(list);
    root->addWidget(scroll, 1);

    m_error = new QLabel(m_frame);
    m_error->setObjectName(QStringLiteral("priceTableEditorError"));
    m_error->setWordWrap(true);
    m_error->hide();
    root->addWidget(m_error);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), m_frame);
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Salvar"), m_frame);
    m_save->setObjectName(QStringLiteral("priceTableEditorSave"));
    // Enter in a price field therefore goes to the save button, which checks the input before
    // closing.
    m_save->setDefault(true);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    root->addLayout(actions);
    connect(m_save, &QPushButton::clicked, this, &PriceTableEditorDialog::trySave);
    // Goes to this class's reject(), so that unsaved prices are asked about before the dialog
    // closes.
    connect(m_cancel, &QPushButton::clicked, this, &PriceTableEditorDialog::reject);

    const QWidget* window = parentWidget() ? parentWidget() : this;
    const QSize area = window->size();
    // Stays 32 px narrower and 40 px lower than the window, within limits. A window of 1280 x 800
    // gives 480 x 760; one of 300 x 300 would give 268 x 260 and is raised to 280 x 280.
    resize(std::max(280, std::min(area.width() - 32, 480)), std::clamp(area.height() - 40, 280, 900));
    // Runs only after everything is built, because it styles the name, dot, swatch and error label
    // through their members.
    restyle();
    // The check is needed for a table without rows: first() may not be called on an empty list.
    if (!m_fields.isEmpty()) m_fields.first()->setFocus();
}

// Derives the whole look from m_selected, at construction and again after each colour choice. The
// style sheets are replaced as a whole, so nothing of the previous tint remains.
void PriceTableEditorDialog::restyle() {
    namespace d = price_table_dialogs_detail;
    const PriceTableTint tint = PriceTableChecks::tintFor(m_selected, themeOf(this).colors.primary);
    // The cards stay white in every theme, so their text is a fixed near-black instead of a theme
    // colour, which could be light.
    const QColor dark = QColor::fromRgba(0xFF121212);
    // Order and selectors both matter. The card's label rule weighs as much as the frame's and
    // wins by coming later; the save button's rule wins over the general button rule by its second
    // object name. The nine values fill %1 to %9 in sequence: background, border, text, card
    // border, card text, field border, band, save fill and save text. They go in through a single
    // arg() call, which never searches inserted text for further markers.
    m_frame->setStyleSheet(
        QStringLiteral(
            "#priceTableEditorFrame { background: %1; border: 2px solid %2; border-radius: 16px; }"
            "#priceTableEditorFrame QLabel { color: %3; background: transparent; }"
            "#priceTableEditorRows, #priceTableEditorList, #priceTableEditorList > QWidget"
            " { background: transparent; }"
            "#priceTableEditorCard { background: #ffffff; border: 1px solid %4; border-radius: 12px; }"
            "#priceTableEditorCard QLabel { color: %5; }"
            "#priceTableEditorCard QLineEdit { background: #ffffff; color: %5; border: 1px solid %6;"
            " border-radius: 8px; padding: 6px 10px; }"
            "#priceTableEditorCard QLineEdit:focus { border: 2px solid %2; }"
            "#priceTableEditorBand { background: %7; border-radius: 10px; }"
            "#priceTableEditorFrame QPushButton { color: %3; background: transparent;"
            " border: 1px solid %2; border-radius: 18px; padding: 8px 18px; }"
            "#priceTableEditorFrame QPushButton:focus { border: 2px solid %2; }"
            "#priceTableEditorFrame #priceTableEditorSave { background: %8; color: %9; border: none; }"
            "#priceTableEditorFrame #priceTableEditorSave:focus { border: 2px solid %2; }")
            .arg(cssRgba(tint.background), cssRgba(tint.border), cssRgba(tint.text),
                 cssRgba(d::withAlpha(tint.border, 0.45)), cssRgba(dark),
                 cssRgba(d::withAlpha(tint.border, 0.55)), cssRgba(d::withAlpha(tint.base, 0.14)),
                 cssRgba(tint.base), cssRgba(tint.onBase)));
    // A style sheet on the label itself outranks the frame's label rule, which would otherwise
    // give the name the general text colour.
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(cssRgba(tint.nameLine)));
    // A radius of 7 is half the dot's 14 px, which makes it a circle.
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(cssRgba(tint.base)));
    // The swatch shows the choice itself, white when there is none, whereas the dot above shows
    // the base colour of the tint in use.
    m_swatch->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "QToolButton:focus { border: 2px solid %2; }")
            .arg(cssRgba(d::swatchFill(m_selected)), cssRgba(tint.border)));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
}

// Starts from a copy of the opening input and replaces only the colour and the price texts, so
// whatever else the input carries returns unchanged. The error check, the change check and the
// final answer all use this snapshot, so they judge the same values. The texts are passed on as
// typed.
PriceTableEditorInput PriceTableEditorDialog::current() const {
    PriceTableEditorInput now = m_input;
    now.selectedColor = m_selected;
    for (int i = 0; i < now.rows.size() && i < m_fields.size(); ++i)
        now.rows[i].text = m_fields.at(i)->text();
    return now;
}

void PriceTableEditorDialog::pickColor() {
    // The dialog may be gone by the time the picker answers, so the callback holds a guarded
    // pointer instead of this.
    const QPointer<PriceTableEditorDialog> self(this);
    spawn(this, price_table_dialogs_detail::pickColor(this, m_selected, false),
          [self](std::optional<QColor> chosen) {
              // An empty answer means the picker was closed without a click and keeps the colour.
              // Removing a colour takes a click on the transparent swatch, which arrives here as a
              // real value.
              if (!self || !chosen) return;
              // The transparent swatch is no colour.
              self->m_selected = PriceTableChecks::usableOrNone(chosen);
              self->restyle();
          });
}

// The only way to accept() in this class leads through this check, so editTableOwned() takes the
// fields of an accepted dialog without testing them again. On an error the dialog stays open, with
// everything typed still in place.
void PriceTableEditorDialog::trySave() {
    if (const std::optional<QString> error = PriceTableChecks::catalogueEditorError(current())) {
        m_error->setText(*error);
        m_error->show();
        return;
    }
    accept();
}

// Besides the cancel button, Escape and the window's close control end up here, because QDialog
// routes both through this virtual method. Without changes the dialog closes at once; otherwise it
// closes only after the user agrees to discard them.
void PriceTableEditorDialog::reject() {
    // A second Escape while the question is still open would otherwise raise another question on
    // top of it.
    if (m_asking) return;
    if (!PriceTableChecks::editorHasChanges(current())) {
        QDialog::reject();
        return;
    }
    m_asking = true;
    const QPointer<PriceTableEditorDialog> self(this);
    spawn(this, confirmDiscardUnsavedPriceChanges(this), [self](bool discard) {
        if (!self) return;
        // Cleared whatever the answer was: after "keep editing", the next attempt to close has to
        // ask again.
        self->m_asking = false;
        // The base version is named on purpose. The override would find the same unsaved changes
        // and ask once more.
        if (discard) self->QDialog::reject();
    });
}

// --- New table screen -------------------------------------------------------------------------------

PriceTableScreen::PriceTableScreen(QList<MaterialItem> materials, PriceTablePrompts::SaveTable onSave,
                                   QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)), m_rows(PriceTableChecks::newTableRows(materials)) {
    namespace d = price_table_dialogs_detail;
    setObjectName(QStringLiteral("priceTableScreen"));
    const ResolvedTheme theme = themeOf(parent ? parent : this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("priceTableScreenBar"));
    // Lets the style sheet paint the background of this plain QWidget, so the bar's colour fills
    // its full area.
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setStyleSheet(QStringLiteral("#priceTableScreenBar { background: %1; }"
                                             "#priceTableScreenBar QLabel { color: %2; }"
                                             "#priceTableScreenBar QPushButton { color: %2; background:"
                                             " transparent; border: none; padding: 6px 12px; }")
                                  .arg(cssRgba(theme.colors.primary), cssRgba(theme.colors.onPrimary)) +
                              // The bar is the primary colour in both looks: its ring is chosen against it.
                              focusRingRule(QStringLiteral("#priceTableScreenBar QPushButton"),
                                            theme.colors.primary, QColor(), QStringLiteral("4px 10px")));
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(16, 8, 8, 8);
    bar->addWidget(d::boldLabel(QStringLiteral("Nova tabela de preços"), 18, QFont::Bold, m_titleBar), 1);
    m_titleClose = new QPushButton(QStringLiteral("Fechar"), m_titleBar);
    m_titleClose->setAutoDefault(false);
    bar->addWidget(m_titleClose);
    root->addWidget(m_titleBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    auto* nameCaption = new QLabel(QStringLiteral("Nome da tabela"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("priceTableScreenName"));
    m_name->setAccessibleName(QStringLiteral("Nome da tabela"));
    m_name->setPlaceholderText(QStringLiteral("Nome da tabela"));
    nameCaption->setBuddy(m_name);
    auto* nameBox = new QVBoxLayout;
    nameBox->setSpacing(4);
    nameBox->addWidget(nameCaption);
    nameBox->addWidget(m_name);
    body->addLayout(nameBox);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Cor:"), this));
    m_swatch = new QToolButton(this);
    m_swatch->setObjectName(QStringLiteral("priceTableScreenSwatch"));
    m_swatch->setFixedSize(32, 32);
    m_swatch->setAccessibleName(QStringLiteral("Cor da tabela"));
    m_swatch->setToolTip(QStringLiteral("Escolha uma cor"));
    // Nothing is chosen yet, so the swatch starts out transparent. pickColor() later replaces this
    // sheet entirely, focus rule included.
    m_swatch->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: 1px solid #000000; }"
                       "QToolButton:focus { border: 2px solid %1; }")
            .arg(cssRgba(theme.colors.primary)));
    colourRow->addWidget(m_swatch);
    colourRow->addStretch();
    body->addLayout(colourRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    body->addWidget(divider);

    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(6);
    // As in the table editor, field i belongs to row i of m_rows, and currentRows() depends on
    // that. The separator goes in front of every entry but the first, so none trails after the
    // last.
    for (int i = 0; i < m_rows.size(); ++i) {
        const PriceTableRow& row = m_rows.at(i);
        if (i > 0) {
            auto* line = new QFrame(list);
            line->setFrameShape(QFrame::HLine);
            column->addWidget(line);
        }
        auto* entry = new QWidget(list);
        auto* layout = new QHBoxLayout(entry);
        layout->setContentsMargins(0, 2, 0, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(row.material.displayLabel(), entry);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        texts->addWidget(label);
        const QString unit = row.material.unit.trimmed();
        // A missing unit is spelled out here, while the table editor leaves the line out.
        auto* unitLabel = new QLabel(unit.isEmpty() ? QStringLiteral("Sem unidade") : unit, entry);
        unitLabel->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(unitLabel);
        layout->addLayout(texts, 1);
        QLineEdit* field = createPriceField(QStringLiteral("Compra"), row.text, entry);
        field->setAccessibleName(QStringLiteral("Compra ") + row.material.name);
        field->setPlaceholderText(QStringLiteral("Compra"));
        QWidget* box = withCurrencyPrefix(field, entry);
        // One fixed width lines the price boxes up in a column, whatever the length of the names.
        box->setFixedWidth(140);
        layout->addWidget(box);
        column->addWidget(entry);
        m_fields.append(field);
    }
    column->addStretch();
    scroll->setWidget(list);
    body->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("priceTableScreenClose"));
    m_close->setAutoDefault(false);
    m_close->setProperty("vkButton", QStringLiteral("outlined"));
    m_close->setIcon(appIcon(AppIcon::close, theme.colors.primary, 18));
    m_save = new QPushButton(QStringLiteral("Salvar tabela"), this);
    m_save->setObjectName(QStringLiteral("priceTableScreenSave"));
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setIcon(appIcon(AppIcon::save, theme.colors.onPrimary, 18));
    actions->addWidget(m_close);
    actions->addWidget(m_save);
    body->addLayout(actions);
    root->addLayout(body, 1);

    connect(m_swatch, &QToolButton::clicked, this, &PriceTableScreen::pickColor);
    connect(m_save, &QPushButton::clicked, this, &PriceTableScreen::handleSave);
    connect(m_close, &QPushButton::clicked, this, &PriceTableScreen::handleClose);
    connect(m_titleClose, &QPushButton::clicked, this, &PriceTableScreen::handleClose);
    // Calls the slot directly, so Enter in the name field saves without relying on the default
    // button of a surrounding dialog.
    connect(m_name, &QLineEdit::returnPressed, this, &PriceTableScreen::handleSave);
    m_name->setFocus();
}

// Whether a shell surrounds the screen depends on its ancestors, which may still change after
// construction, so the question is settled at each showing. Inside a shell the screen's own bar is
// hidden.
void PriceTableScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_titleBar->setVisible(!price_table_dialogs_detail::insideShell(this));
}

// Fills a copy, so m_rows keeps the texts the screen started with. Fields and rows are paired by
// index, and the double bound keeps the loop inside both lists.
QList<PriceTableRow> PriceTableScreen::currentRows() const {
    QList<PriceTableRow> rows = m_rows;
    for (int i = 0; i < rows.size() && i < m_fields.size(); ++i) rows[i].text = m_fields.at(i)->text();
    return rows;
}

// The flag does more than the disabled buttons: handleSave(), handleClose() and pickColor() test
// it themselves, because Enter in the name field, Escape in the host dialog and the swatch do not
// pass through those three buttons.
void PriceTableScreen::setSaving(bool saving) {
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_close->setEnabled(!saving);
    m_titleClose->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar tabela"));
}

void PriceTableScreen::pickColor() {
    if (m_saving) return;
    const QPointer<PriceTableScreen> self(this);
    // The last argument asks for the plain look with square swatches; the table editor uses the
    // other one.
    spawn(this, price_table_dialogs_detail::pickColor(this, m_color, true),
          [self](std::optional<QColor> chosen) {
              if (!self || !chosen) return;
              // Here the transparent swatch stays a colour: picking it is a choice too.
              self->m_color = chosen;
              // The border stays black, but the focus ring is worked out again for the picked
              // colour, since a ring in one fixed colour could disappear against a similar fill.
              self->m_swatch->setStyleSheet(
                  QStringLiteral("QToolButton { background: %1; border: 1px solid #000000; }")
                      .arg(cssRgba(*chosen)) +
                  focusRingRule(QStringLiteral("QToolButton"), self->palette().color(QPalette::Window),
                                *chosen));
          });
}

void PriceTableScreen::showSnack(const QString& text) {
    SnackBar::show(this, text);
}

// Sends the table to the callback and leaves only when that reports success. The name is trimmed
// first, so one made of spaces is refused like an empty one, and the name goes out without outer
// blanks.
void PriceTableScreen::handleSave() {
    // A second Enter during a running save stops here, so the same table is not submitted twice.
    if (m_saving) return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        showSnack(QStringLiteral("Informe um nome para a tabela."));
        return;
    }
    // Has to come before the spawn: if the save finished immediately, its callback would release
    // the controls first and a later setSaving(true) would lock them for good.
    setSaving(true);
    // The texts are turned into prices before the save starts, so what is typed while it runs has
    // no part in it.
    const OrderedMap<double> prices = PriceTableChecks::rowPrices(currentRows());
    const QPointer<PriceTableScreen> self(this);
    spawn(
        this, m_onSave(name, prices, m_color),
        [self](bool saved) {
            if (!self) return;
            // A refused save keeps everything typed.
            self->setSaving(false);
            // The screen does not close itself; it emits the signal and leaves the closing to
            // whatever holds it.
            if (saved) Q_EMIT self->closeRequested();
        },
        [self](std::exception_ptr) {
            // An exception must release the controls as well. Otherwise the screen could not be
            // left any more, since handleClose() does nothing while a save is marked as running.
            if (self) self->setSaving(false);
        });
}

// Every request to leave comes through here: both close buttons and the host dialog's reject(). It
// is ignored during a save, so the outcome still finds the screen, and while the discard question
// is open. A screen without changes closes at once.
void PriceTableScreen::handleClose() {
    if (m_saving || m_asking) return;
    if (!PriceTableChecks::newTableHasChanges(m_name->text(), m_color, currentRows())) {
        Q_EMIT closeRequested();
        return;
    }
    m_asking = true;
    const QPointer<PriceTableScreen> self(this);
    spawn(this, confirmDiscardUnsavedPriceChanges(this), [self](bool discard) {
        if (!self) return;
        // Reset before the answer is looked at, so that a user who chose to stay can ask to close
        // again.
        self->m_asking = false;
        if (discard) Q_EMIT self->closeRequested();
    });
}

namespace price_table_dialogs_detail {

// The dialog that holds the new-table screen; closing it asks the screen first.
class PriceTableScreenHost : public QDialog {
  public:
    PriceTableScreenHost(QList<MaterialItem> materials, PriceTablePrompts::SaveTable onSave, QWidget* parent);
    // Escape and the window's close control arrive here. The base version is not called, so the
    // host stays open until the screen emits closeRequested.
    void reject() override { m_screen->handleClose(); }

  private:
    PriceTableScreen* m_screen = nullptr;
};

PriceTableScreenHost::PriceTableScreenHost(QList<MaterialItem> materials, PriceTablePrompts::SaveTable onSave,
                                           QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    // PriceTableDialogs::showMessage() finds an open host by this name, so the two must change
    // together.
    setObjectName(QStringLiteral("priceTableScreenHost"));
    setWindowTitle(QStringLiteral("Nova tabela de preços"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = new PriceTableScreen(std::move(materials), std::move(onSave), this);
    layout->addWidget(m_screen);
    // Bound to accept() although nothing may have been saved: reject() leads back to
    // handleClose(), which would ask about the same changes again. createTableOwned() ignores the
    // result code, so a save and a discard may end alike.
    connect(m_screen, &PriceTableScreen::closeRequested, this, &QDialog::accept);
    const QWidget* window = parentWidget() ? parentWidget() : this;
    const QSize area = window->size();
    // Leaves 48 px of the window free within limits of 320 to 980 by 320 to 760: a window of 1280
    // x 800 gives 980 x 752, and one 340 px wide gives 320 instead of 292.
    resize(std::max(320, std::min(area.width() - 48, 980)), std::max(320, std::min(area.height() - 48, 760)));
}

}  // namespace price_table_dialogs_detail

// --- The screen's dialogs ---------------------------------------------------------------------------

PriceTableDialogs::PriceTableDialogs(MaterialsScreen& screen)
    : QObject(&screen.controller()), m_screen(&screen) {
    // This name is the key under which of() finds the object again. Without it each call would
    // create another one, with its own editor.
    setObjectName(QStringLiteral("priceTableDialogs"));
    CataloguePriceEditor& catalogue = CataloguePriceDialogs::of(screen).editor();
    // The editor receives this object as its prompts, so its questions come back to the methods
    // below. The editor and the sharing object are children of this one and are deleted with it.
    m_editor = new PriceTableEditor(screen.dataSource(), screen.controller(), *this, catalogue, this);
    m_sharing = new PriceTableSharing(screen.controller(), *this, this);
}

// Returns the screen's one instance and creates it on first use. Looking among the controller's
// direct children avoids a registry of its own, and the controller owns the object as its parent,
// so the reference holds for as long as the controller lives.
PriceTableDialogs& PriceTableDialogs::of(MaterialsScreen& screen) {
    if (auto* existing = screen.controller().findChild<PriceTableDialogs*>(
            QStringLiteral("priceTableDialogs"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new PriceTableDialogs(screen);
}

// The prompt interface returns QCoro::Task, while the work is written as an OwnedTask coroutine
// that converts on return. The other prompts below are split in the same way.
QCoro::Task<std::optional<PriceTableEditorInput>> PriceTableDialogs::editTable(PriceTableEditorInput input) {
    return editTableOwned(std::move(input));
}

OwnedTask<std::optional<PriceTableEditorInput>> PriceTableDialogs::editTableOwned(
    PriceTableEditorInput input) {
    // With no screen to open over, the caller gets the same answer as for a cancelled dialog.
    if (!m_screen) co_return std::nullopt;
    // Takes the cursor out of the screen's field first, so that closing the dialog does not put it
    // back there.
    if (QWidget* focused = m_screen->focusWidget()) focused->clearFocus();
    QPointer<PriceTableEditorDialog> dialog = new PriceTableEditorDialog(std::move(input), m_screen);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<PriceTableEditorInput> edited;
    // An accepted dialog is only hidden, so its fields can still be read; this has to happen
    // before the deletion scheduled below. The input passed trySave(), so it needs no further
    // check.
    if (finished && dialog && dialog->result() == QDialog::Accepted) edited = dialog->current();
    if (dialog) dialog->deleteLater();
    co_return edited;
}

QCoro::Task<std::optional<std::pair<QString, QString>>> PriceTableDialogs::editTablePrice(MaterialItem arg0,
                                                                                          QString tableName,
                                                                                          double currentPrice,
                                                                                          double salePrice) {
    return editTablePriceOwned(std::move(arg0), std::move(tableName), currentPrice, salePrice);
}

OwnedTask<std::optional<std::pair<QString, QString>>> PriceTableDialogs::editTablePriceOwned(
    MaterialItem, QString tableName, double currentPrice, double salePrice) {
    if (!m_screen) co_return std::nullopt;
    // QDialog already uses 0 for rejected and 1 for accepted, so 2 can mark the third way out.
    constexpr int kEditSale = 2;
    const bool compact = m_screen->isCompactDialog();
    QPointer<CataloguePriceDialog> dialog = new CataloguePriceDialog(
        QStringLiteral("Editar compra (") + tableName + QStringLiteral(")"), 420, compact, m_screen);
    auto* hint = new QLabel(QStringLiteral("Somente o preço de compra desta tabela. A venda do catálogo (") +
                            fmt::money(salePrice) + QStringLiteral(") não é alterada por esta tela."));
    hint->setWordWrap(true);
    hint->setProperty("vkText", QStringLiteral("bodySmall"));
    dialog->addRow(hint);
    QLineEdit* field = dialog->addPriceField(QStringLiteral("Valor de compra (tabela)"),
                                             MaterialPriceRules::fieldText(currentPrice));
    // The first function gives the error text for the present input, or none; the second tells
    // whether the input differs from the starting price. The prices are captured by value, and the
    // field is a raw pointer that is valid while the dialog lives.
    dialog->setChecks(
        [field, currentPrice, salePrice] {
            return PriceTableChecks::tablePriceError(field->text(), currentPrice, salePrice);
        },
        [field, currentPrice] {
            return PriceTableChecks::tablePriceHasChanges(field->text(), currentPrice);
        });
    QPushButton* editSale = dialog->addAction(QStringLiteral("Editar venda do catálogo"));
    CataloguePriceDialog* raw = dialog.data();
    // The dialog is also the context object of the connection, so the connection ends with it and
    // the raw pointer in the lambda is never used afterwards.
    QObject::connect(editSale, &QPushButton::clicked, raw, [raw] { raw->done(kEditSale); });
    dialog->open();
    field->setFocus();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<std::pair<QString, QString>> answer;
    // The field belongs to the dialog, so it may be read only while the QPointer still holds. The
    // text is returned as typed next to a tag: with "12,50" in the field, saving yields ("save",
    // "12,50") and the switch to the sale price yields ("edit_sale", "12,50"). Closing in any
    // other way yields nothing.
    if (finished && dialog) {
        if (dialog->result() == QDialog::Accepted)
            answer = std::make_pair(QStringLiteral("save"), field->text());
        else if (dialog->result() == kEditSale)
            answer = std::make_pair(QStringLiteral("edit_sale"), field->text());
    }
    if (dialog) dialog->deleteLater();
    co_return answer;
}

QCoro::Task<void> PriceTableDialogs::createTable(QList<MaterialItem> materials, SaveTable onSave) {
    return createTableOwned(std::move(materials), std::move(onSave));
}

// Returns no value because the screen inside the host calls onSave itself, possibly several times
// if a save is refused. The coroutine ends when the host closes, whether or not a table was saved.
OwnedTask<void> PriceTableDialogs::createTableOwned(QList<MaterialItem> materials, SaveTable onSave) {
    if (!m_screen) co_return;
    QPointer<QDialog> host = new price_table_dialogs_detail::PriceTableScreenHost(
        std::move(materials), std::move(onSave), m_screen);
    host->open();
    (void)co_await awaitDialogFinished(host.data());
    if (host) host->deleteLater();
}

QCoro::Task<std::optional<QString>> PriceTableDialogs::askShareChoice() {
    return askShareChoiceOwned();
}

OwnedTask<std::optional<QString>> PriceTableDialogs::askShareChoiceOwned() {
    if (!m_screen) co_return std::nullopt;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Compartilhar tabela de preços");
    options.message = QStringLiteral("Escolha como deseja enviar ou imprimir a tabela selecionada.");
    // The second value of each action is what the dialog answers with. Cancel carries an invalid
    // QVariant, which is how it is told apart below; the other strings go to the caller unchanged,
    // so they must match what the caller compares with.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Enviar PDF"), QStringLiteral("pdf"), true, false},
        VarkenDialogAction{QStringLiteral("Somente texto"), QStringLiteral("text"), false, false},
        VarkenDialogAction{QStringLiteral("Imprimir"), QStringLiteral("print"), false, false},
    };
    const QVariant chosen = co_await showVarkenDialog(m_screen, options, VarkenDialogPriority::normal, false);
    // Cancel and a dialog closed without a choice both become an empty optional, so the caller has
    // a single case for "do nothing".
    if (!chosen.isValid() || chosen.toString().isEmpty()) co_return std::nullopt;
    co_return chosen.toString();
}

QCoro::Task<std::optional<QString>> PriceTableDialogs::askTextAction() {
    return askTextActionOwned();
}

OwnedTask<std::optional<QString>> PriceTableDialogs::askTextActionOwned() {
    if (!m_screen) co_return std::nullopt;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = QStringLiteral("Texto da tabela");
    options.message = QStringLiteral("Deseja compartilhar (WhatsApp) ou apenas copiar o texto?");
    // Answers are read as in askShareChoiceOwned(): "copy" or "share" is passed on, and the
    // invalid value of Cancel becomes an empty optional.
    options.actions = {
        VarkenDialogAction{QStringLiteral("Cancelar"), QVariant(), false, false},
        VarkenDialogAction{QStringLiteral("Copiar"), QStringLiteral("copy"), false, false},
        VarkenDialogAction{QStringLiteral("Compartilhar"), QStringLiteral("share"), true, false},
    };
    const QVariant chosen = co_await showVarkenDialog(m_screen, options, VarkenDialogPriority::normal, false);
    if (!chosen.isValid() || chosen.toString().isEmpty()) co_return std::nullopt;
    co_return chosen.toString();
}

// Chooses where a message appears: over a visible new-table dialog, or else on the materials
// screen.
void PriceTableDialogs::showMessage(const QString& text) {
    if (!m_screen) return;
    // A refusal meant for the new-table screen still open shows over it, not behind it; what
    // was saved is told on the materials screen the dialog closes onto.
    const bool saved = text.startsWith(QLatin1String("Tabela \""));
    // The host is not kept in a member, so it is looked up among the top-level widgets, where a
    // dialog appears even though it has a parent. The cast goes to QDialog because the host class
    // declares no Q_OBJECT, and the object name then tells it from other dialogs.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* host = qobject_cast<QDialog*>(w);
            !saved && host && host->isVisible() &&
            host->objectName() == QLatin1String("priceTableScreenHost")) {
            SnackBar::show(host, text);
            return;
        }
    m_screen->showMessage(text);
}

// Fills four hooks and leaves the rest of the structure as it was. The lambdas capture nothing and
// fetch the dialogs from the screen they are called with, so copies of one hooks value can serve
// several screens.
void installPriceTableHooks(MaterialsScreenHooks& hooks) {
    hooks.newPriceTable = [](MaterialsScreen& screen) {
        PriceTableDialogs& dialogs = PriceTableDialogs::of(screen);
        spawn(&dialogs, dialogs.editor().openPriceTableCreator());
    };
    hooks.editPriceTable = [](MaterialsScreen& screen) {
        PriceTableDialogs& dialogs = PriceTableDialogs::of(screen);
        spawn(&dialogs, dialogs.editor().editSelectedTable());
    };
    hooks.sharePriceTable = [](MaterialsScreen& screen) {
        PriceTableDialogs& dialogs = PriceTableDialogs::of(screen);
        spawn(&dialogs, dialogs.sharing().openPriceTableCouponActions());
    };
    hooks.editTablePrice = [](MaterialsScreen& screen, const MaterialItem& material) {
        PriceTableDialogs& dialogs = PriceTableDialogs::of(screen);
        spawn(&dialogs, dialogs.editor().editCustomTablePrice(material));
    };
}

}  // namespace vk
