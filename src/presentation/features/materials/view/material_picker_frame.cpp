/*
 * Builds a modal dialog with two lists, an information panel and a confirming button, and leaves
 * the data and the choice to a subclass. The subclass pushes content in through setGroups,
 * setItems and setInfo. A move of the current row in either list goes back to it through
 * groupChosen or itemChosen, unless m_filling says that the frame itself is filling that list.
 * canSelect is asked for the button's enabled state and again before the dialog is accepted. The
 * constructor builds the widgets first, then takes size, arrangement and colours from the host
 * window.
 */
#include "presentation/features/materials/view/material_picker_frame.h"

#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringListModel>
#include <QToolButton>

namespace vk {

namespace material_picker_frame_detail {

// label->font() returns a copy, so the bold flag counts only once the font is set back on the
// label.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("titleSmall"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget* panel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("materialPickerPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

}  // namespace material_picker_frame_detail

// The dialog belongs to the caller's top-level window, while closeWithOwner below still gets the
// caller's own widget. The subclass part does not exist yet while this runs, so nothing here may
// call groupChosen, itemChosen or canSelect directly; they appear only inside connected lambdas.
MaterialPickerFrame::MaterialPickerFrame(const QString& title, const QString& hint,
                                         const QString& groupHeading, const QString& itemHeading,
                                         QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    namespace d = material_picker_frame_detail;
    setObjectName(QStringLiteral("materialPicker"));
    setWindowTitle(title);
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("materialPickerTitle"));
    titleLabel->setProperty("vkText", QStringLiteral("titleLarge"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    header->addWidget(titleLabel, 1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("materialPickerClose"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    m_close->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise. Turning that off here and
    // on "Cancelar" keeps Enter for "Selecionar".
    m_close->setAutoDefault(false);
    m_close->setFixedSize(36, 36);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    root->addLayout(header);
    auto* hintLabel = new QLabel(hint, this);
    hintLabel->setObjectName(QStringLiteral("materialPickerHint"));
    hintLabel->setWordWrap(true);
    root->addWidget(hintLabel);
    // Labels listed here get the secondary text colour in restyle(); the panel headings are not
    // among them.
    m_headings.append(hintLabel);

    m_selectors = d::panel(this);
    auto* selectors = new QVBoxLayout(m_selectors);
    // Its lists keep a 2 px band for their focus ring inside these margins.
    selectors->setContentsMargins(10, 10, 10, 10);
    selectors->setSpacing(6);
    QLabel* groupTitle = d::heading(groupHeading, m_selectors);
    selectors->addWidget(groupTitle);
    m_groups = new QListView(m_selectors);
    m_groups->setObjectName(QStringLiteral("materialPickerGroups"));
    m_groups->setAccessibleName(groupHeading);
    m_groups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupModel = new QStringListModel(this);
    // setModel gives the view a new selection model, so it has to come before the currentChanged
    // connections further down. Later fills change only the string list and keep both the model
    // and those connections.
    m_groups->setModel(m_groupModel);
    groupTitle->setBuddy(m_groups);
    selectors->addWidget(m_groups, 1);
    auto* divider = new QFrame(m_selectors);
    divider->setFrameShape(QFrame::HLine);
    selectors->addWidget(divider);
    QLabel* itemTitle = d::heading(itemHeading, m_selectors);
    selectors->addWidget(itemTitle);
    m_items = new QListView(m_selectors);
    m_items->setObjectName(QStringLiteral("materialPickerItems"));
    m_items->setAccessibleName(itemHeading);
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemModel = new QStringListModel(this);
    m_items->setModel(m_itemModel);
    itemTitle->setBuddy(m_items);
    selectors->addWidget(m_items, 1);

    m_info = d::panel(this);
    auto* info = new QVBoxLayout(m_info);
    info->setContentsMargins(16, 12, 16, 12);
    info->setSpacing(6);
    m_infoTitle = new QLabel(m_info);
    m_infoTitle->setObjectName(QStringLiteral("materialPickerInfoTitle"));
    m_infoTitle->setWordWrap(true);
    QFont infoFont = m_infoTitle->font();
    infoFont.setPixelSize(18);
    infoFont.setBold(true);
    m_infoTitle->setFont(infoFont);
    info->addWidget(m_infoTitle);
    // The lines and the sections have layouts of their own, because setInfo empties and refills
    // them while the title label above stays.
    m_infoLines = new QVBoxLayout;
    m_infoLines->setSpacing(2);
    info->addLayout(m_infoLines);
    auto* scroll = new PageScrollArea(m_info);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* sections = new QWidget(scroll);
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 4, 0, 0);
    m_sections->setSpacing(4);
    scroll->setWidget(sections);
    info->addWidget(scroll, 1);

    // Left empty here: layoutFor puts the two panels in, in the order that suits the width.
    m_body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_body->setSpacing(12);
    root->addLayout(m_body, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("materialPickerCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_select = new QPushButton(QStringLiteral("Selecionar"), this);
    m_select->setObjectName(QStringLiteral("materialPickerSelect"));
    m_select->setProperty("vkButton", QStringLiteral("filled"));
    m_select->setDefault(true);
    connect(m_select, &QPushButton::clicked, this, [this] {
        if (canSelect()) accept();
    });
    actions->addWidget(m_cancel);
    actions->addWidget(m_select);
    root->addLayout(actions);

    // currentChanged comes with arrow keys as well as clicks, so moving through the groups already
    // switches the items below. The m_filling test stops a row set by setGroups from coming back
    // as if the user had chosen it.
    connect(m_groups->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_filling && current.isValid()) groupChosen(current.row());
            });
    connect(m_items->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_filling && current.isValid()) itemChosen(current.row());
            });
    // Enter or a double click on a unit chooses it.
    connect(m_items, &QListView::activated, this, [this] {
        if (canSelect()) accept();
    });
    // The host window's size stands in for the screen, so the dialog fits over the window it was
    // opened from. The primary screen's available area is used only without a host or when the
    // host has an empty geometry.
    const QWidget* host = parent ? parent->window() : nullptr;
    QRect screen = host ? host->geometry() : QRect();
    if (screen.isEmpty() && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the size of the result is used, so the area is moved to the origin. A host of 1280 x
    // 800 gives 920 x 620.
    const QRect area = geometryFor(QRect(QPoint(0, 0), screen.size()));
    resize(area.size());
    layoutFor(screen.width());
    restyle();
}

// Wide areas get a centred rectangle: 800 x 600 leads to 752 x 552 at (24, 24). Narrow ones get a
// share of the area at a fixed offset, capped so that the margin also fits on the far side: 360 x
// 700 first gives 345 x 644, and the cap of 360 - 16 then brings the width down to 344.
QRect MaterialPickerFrame::geometryFor(const QRect& screen) {
    if (isWide(screen.width())) {
        const int w = std::min(920, screen.width() - 48);
        const int h = std::min(620, screen.height() - 48);
        return QRect(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h);
    }
    const int w = static_cast<int>(screen.width() * 0.96);
    const int h = static_cast<int>(screen.height() * 0.92);
    return QRect(screen.x() + 8, screen.y() + 12, std::min(w, screen.width() - 16),
                 std::min(h, screen.height() - 24));
}

void MaterialPickerFrame::layoutFor(int screenWidth) {
    m_stacked = !isWide(screenWidth);
    // The panels are only taken out of the layout, not deleted, because the same two widgets go
    // back in below.
    clearLayout(m_body, ClearedWidgets::keep);
    if (m_stacked) {
        m_body->setDirection(QBoxLayout::TopToBottom);
        m_body->addWidget(m_info, 1);
        m_body->addWidget(m_selectors, 1);
    } else {
        m_body->setDirection(QBoxLayout::LeftToRight);
        m_body->addWidget(m_selectors, 1);
        m_body->addWidget(m_info, 1);
    }
    // Tab as the frame reads: the close button, the lists, then "Cancelar" and "Selecionar".
    chainTabsInReadingOrder(this);
}

// Reads the palette once and gives both lists the same style sheet. The close icon is drawn here
// too, since its colour comes from that palette.
void MaterialPickerFrame::restyle() {
    const FinancePalette palette = financePaletteOf(this);
    m_close->setIcon(appIcon(AppIcon::close, palette.text, 20));
    // The transparent 2 px border holds the room that the focus ring takes, so rows do not shift
    // when a list gains focus. Colours are written as HexArgb because the plain name() drops
    // alpha, which would turn the 0.28 and 0.10 accent tints solid.
    const QString lists =
        QStringLiteral(
            "QListView { background: transparent; border: 2px solid transparent; border-radius: 6px;"
            " outline: none; }"
            "QListView::item { padding: 6px 8px; border-radius: 6px; color: %1; }"
            "QListView::item:selected { background: %2; color: %1; }"
            "QListView::item:hover:!selected { background: %3; }")
            .arg(palette.text.name(QColor::HexArgb), withOpacity(palette.accent, 0.28).name(QColor::HexArgb),
                 withOpacity(palette.accent, 0.10).name(QColor::HexArgb)) +
        // The list is the stop the arrows move in: its ring shows around its rows.
        focusRingRule(QStringLiteral("QListView"), palette.panel, QColor(), QString(), 6);
    m_groups->setStyleSheet(lists);
    m_items->setStyleSheet(lists);
    for (QLabel* label : m_headings)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name()));
}

// Replacing the strings resets the model and with it the current row, so the row is set again
// afterwards. A negative index leaves the list without a current row.
void MaterialPickerFrame::setGroups(const QStringList& names, int selected) {
    m_filling = true;
    m_groupModel->setStringList(names);
    if (selected >= 0) m_groups->setCurrentIndex(m_groupModel->index(selected));
    m_filling = false;
}

// The subclass must update its own choice before calling this, because the last line asks
// canSelect() for the button's state.
void MaterialPickerFrame::setItems(const QStringList& labels, int selected) {
    m_filling = true;
    // Choosing another item of the same group comes through here with equal labels. Skipping the
    // reset then keeps the current row and the scroll position while the user moves through the
    // list.
    if (m_itemModel->stringList() != labels) m_itemModel->setStringList(labels);
    if (selected >= 0)
        m_items->setCurrentIndex(m_itemModel->index(selected));
    else
        m_items->clearSelection();
    m_filling = false;
    m_select->setEnabled(canSelect());
}

// Replaces the whole information panel and records the same texts in m_infoTexts, in reading
// order, for infoText().
void MaterialPickerFrame::setInfo(const QString& title, const QStringList& lines,
                                  const QList<QPair<QString, QString>>& sections) {
    namespace d = material_picker_frame_detail;
    m_infoTitle->setText(title);
    m_infoTexts = QStringList{title} + lines;
    for (const auto& [head, text] : sections) m_infoTexts << head << text;
    clearLayout(m_infoLines, ClearedWidgets::deleteNow);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, m_info);
        label->setWordWrap(true);
        // QLabel otherwise guesses the format, and text that looks like HTML would be rendered as
        // markup.
        label->setTextFormat(Qt::PlainText);
        m_infoLines->addWidget(label);
    }
    // This also removes the spacings and the closing stretch of the previous call, which is why
    // they are added anew each time.
    clearLayout(m_sections, ClearedWidgets::deleteNow);
    for (const auto& [head, text] : sections) {
        m_sections->addWidget(d::heading(head, m_sections->parentWidget()));
        auto* body = new QLabel(text, m_sections->parentWidget());
        body->setWordWrap(true);
        body->setTextFormat(Qt::PlainText);
        m_sections->addWidget(body);
        m_sections->addSpacing(6);
    }
    // Takes up the spare height, so that a few short sections stay at the top of the scroll area.
    m_sections->addStretch();
}

// One text per line: the title, the plain lines, then each section's heading followed by its
// paragraph.
QString MaterialPickerFrame::infoText() const {
    return m_infoTexts.join(QLatin1Char('\n'));
}

}  // namespace vk
