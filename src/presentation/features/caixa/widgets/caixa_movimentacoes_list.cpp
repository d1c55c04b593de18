/*
 * Shows cash-desk movements as a scrolled column of tiles, or a centred notice when there is no
 * tile to show. setInputs stores the new inputs and has the tiles rebuilt when their rows differ;
 * rebuild picks the narrow or the wide row source, lets buildTile turn each row into a frame, and
 * then swaps the finished column into the scroll area. Colours are resolved while a tile is built,
 * so a palette change rebuilds too. The tile buttons are collected along the way, which lets the
 * loading flag switch them without touching the column.
 */
#include "presentation/features/caixa/widgets/caixa_movimentacoes_list.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"
#include "presentation/features/caixa/utils/caixa_timeline.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace caixa_movimentacoes_list_detail {

// The 700 shade of each accent on a light look, a light shade on a dark one.
QColor accentColor(caixa::TimelineAccent accent, bool dark) {
    // The switch has no default, so a compiler can warn when a new accent is added without its
    // colours.
    switch (accent) {
        case caixa::TimelineAccent::blue:
            return dark ? QColor(0x64, 0xB5, 0xF6) : QColor(0x19, 0x76, 0xD2);
        case caixa::TimelineAccent::deepOrange:
            return dark ? QColor(0xFF, 0x8A, 0x65) : QColor(0xE6, 0x4A, 0x19);
        case caixa::TimelineAccent::grey:
            return dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x61, 0x61, 0x61);
        case caixa::TimelineAccent::red:
            return dark ? QColor(0xE5, 0x73, 0x73) : QColor(0xD3, 0x2F, 0x2F);
        case caixa::TimelineAccent::green:
            return dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x38, 0x8E, 0x3C);
    }
    // Reached just for a value outside the enumerators; the result is then an invalid QColor.
    return {};
}

QLabel* badge(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("caixaEstornoBadge"));
    QFont font = label->font();
    font.setBold(true);
    // Scales from the label's own font, so a 10 pt look gives an 8 pt badge.
    font.setPointSizeF(font.pointSizeF() * 0.8);
    label->setFont(font);
    // Grey 300 under near-black text: readable on either look.
    label->setStyleSheet(QStringLiteral(
        "QLabel { background: #E0E0E0; color: #212121; border-radius: 6px; padding: 1px 6px; }"));
    return label;
}

}  // namespace caixa_movimentacoes_list_detail

// Page 0 of the stack is the notice and page 1 the scroll area. rebuild selects them by those
// numbers, so the order of the two addWidget calls on m_stack matters. The scroll area stays
// without a column until the first rebuild.
CaixaMovimentacoesList::CaixaMovimentacoesList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("caixaMovimentacoesList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    auto* emptyHost = new QWidget(m_stack);
    auto* emptyLayout = new QVBoxLayout(emptyHost);
    emptyLayout->addStretch(1);
    auto* emptyCard = new QFrame(emptyHost);
    emptyCard->setProperty("caixaCard", true);
    auto* cardLayout = new QVBoxLayout(emptyCard);
    cardLayout->setContentsMargins(24, 18, 24, 18);
    m_empty = new QLabel(emptyCard);
    m_empty->setObjectName(QStringLiteral("caixaMovimentacoesVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    cardLayout->addWidget(m_empty);
    // Centred between stretches rather than by alignment: an aligned item gets no height for
    // its width, and the wrapped notice was cut to one line.
    auto* emptyRow = new QHBoxLayout;
    emptyRow->addStretch(1);
    emptyRow->addWidget(emptyCard);
    emptyRow->addStretch(1);
    emptyLayout->addLayout(emptyRow);
    emptyLayout->addStretch(1);
    m_stack->addWidget(emptyHost);
    m_scroll = new PageScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("caixaMovimentacoesScroll"));
    // The column follows the viewport's width, which is what makes the tiles' long subtitles wrap.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_scroll);
    layout->addWidget(m_stack);
}

void CaixaMovimentacoesList::setInputs(Inputs inputs) {
    // Compared before m_inputs is overwritten, since afterwards there would be nothing left to
    // compare with. m_built forces the first build: a default Inputs equals the initial m_inputs,
    // and without the flag neither the column nor the notice text would be made.
    const bool same = m_built && m_inputs.sameRows(inputs);
    m_inputs = std::move(inputs);
    if (!same) rebuild();
    // Runs even when the rows are the same, because sameRows leaves loading out: a change of that
    // flag alone keeps the tiles and the scroll position. After a rebuild it is needed because new
    // buttons start enabled.
    applyLoading();
}

void CaixaMovimentacoesList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Icon, accent and amount colours are fixed values taken from the palette at build time, so
    // they do not follow a new look by themselves. Before the first setInputs there is nothing to
    // recolour.
    if (event->type() == QEvent::PaletteChange && m_built) rebuild();
}

void CaixaMovimentacoesList::rebuild() {
    m_built = true;
    // Both lists hold plain pointers into the old column, so they are emptied before setWidget
    // deletes it.
    m_tiles.clear();
    m_actionButtons.clear();
    // The old column goes with its tiles; a fresh one avoids relayouts per removed tile.
    m_column = new QWidget;
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 4, 0);
    m_columnLayout->setSpacing(4);
    const bool dark = isDarkPalette(palette());
    if (m_inputs.narrow) {
        // Narrow rows have no accent, so their amounts keep the normal font and colour. Each one
        // passes its movement, which lets buildTile consider the buttons.
        const QList<CashMovement> rows = caixa::narrowMovementRows(m_inputs.movements);
        m_empty->setText(QStringLiteral("Nenhuma movimentação encontrada no período filtrado."));
        for (const CashMovement& m : rows)
            m_tiles.append(buildTile(caixa::formatMovementType(caixa::movementTypeFromRow(m)),
                                     caixa::estornoBadgeText(m),
                                     caixa::buildMovementSubtitle(m, m_inputs.user),
                                     caixa::movementValueFromRow(m), std::nullopt, m, false));
    } else {
        // Timeline rows need not hold a movement. One without it gets no badge here and no buttons
        // in buildTile.
        const QList<caixa::CaixaTimelineRow> rows =
            caixa::buildTimelineRows(m_inputs.movements, m_inputs.periodSessions, m_inputs.user);
        m_empty->setText(
            QStringLiteral("Nenhuma movimentação, abertura ou fechamento encontrado no período."));
        for (const caixa::CaixaTimelineRow& row : rows) {
            // Missing parts become a dash, so a row with neither date nor subtitle reads "- | -"
            // and the tile keeps its shape.
            const QString when = row.dateTime ? fmt::dateTime(*row.dateTime) : QStringLiteral("-");
            const QString title = row.title.isEmpty() ? QStringLiteral("-") : row.title;
            const QString subtitle = row.subtitle.isEmpty() ? QStringLiteral("-") : row.subtitle;
            const QString badge = row.movement ? caixa::estornoBadgeText(*row.movement) : QString();
            m_tiles.append(
                buildTile(title, badge, when + QStringLiteral(" | ") + subtitle, row.value,
                          caixa_movimentacoes_list_detail::accentColor(caixa::timelineAccent(row), dark),
                          row.movement, true));
        }
    }
    // Replaces the text of either branch, but the page is chosen by the tiles alone: with a
    // failure and some rows, the rows are what is shown.
    if (!m_inputs.failure.isEmpty()) m_empty->setText(m_inputs.failure);
    // The column is filled while it still has no parent. setWidget then makes the scroll area its
    // owner, and Qt wants the layout in place before that call.
    for (QWidget* tile : std::as_const(m_tiles)) m_columnLayout->addWidget(tile);
    // Takes up the spare height, so a few tiles stay at the top instead of spreading out.
    m_columnLayout->addStretch(1);
    m_scroll->setWidget(m_column);  // deletes the previous column
    m_stack->setCurrentIndex(m_tiles.isEmpty() ? 0 : 1);
}

// Makes one frame as a child of m_column, so rebuild must have created the new column first; the
// caller puts the frame in the layout. Without an accent there is no left border and the amount is
// plain, and without a movement there are no buttons. Buttons that are made also go into
// m_actionButtons for applyLoading.
QWidget* CaixaMovimentacoesList::buildTile(const QString& title, const QString& badge,
                                           const QString& subtitle, double value,
                                           std::optional<QColor> accent,
                                           const std::optional<CashMovement>& movement, bool wide) {
    auto* tile = new QFrame(m_column);
    tile->setObjectName(wide ? QStringLiteral("caixaTimelineTile") : QStringLiteral("caixaMovementTile"));
    tile->setProperty("caixaCard", true);
    // The object name in the selector matters: QLabel derives from QFrame, so a bare QFrame rule
    // would draw the border on the labels inside as well. It matches wide tiles, the ones that are
    // given an accent.
    if (accent)
        tile->setStyleSheet(
            QStringLiteral("QFrame#caixaTimelineTile { border-left: 4px solid %1; }").arg(accent->name()));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* titleLabel = new QLabel(title, tile);
    titleLabel->setObjectName(QStringLiteral("caixaTileTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleRow->addWidget(titleLabel);
    if (!badge.isEmpty()) titleRow->addWidget(caixa_movimentacoes_list_detail::badge(badge, tile));
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto* subtitleLabel = new QLabel(subtitle, tile);
    subtitleLabel->setObjectName(QStringLiteral("caixaTileSubtitle"));
    subtitleLabel->setWordWrap(true);
    texts->addWidget(subtitleLabel);
    // The stretch factor gives the spare width to the texts, while the amount and the buttons keep
    // their natural size.
    row->addLayout(texts, 1);

    auto* valueLabel = new QLabel(fmt::money(value), tile);
    valueLabel->setObjectName(QStringLiteral("caixaTileValue"));
    if (accent) {
        valueLabel->setFont(bold);
        // The amount is text, so the tile's accent is deepened until it reads on the card.
        const QColor ink = readableOn(*accent, palette().color(QPalette::Base));
        valueLabel->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    }
    row->addWidget(valueLabel, 0, Qt::AlignVCenter);
    if (movement) {
        const bool dark = isDarkPalette(palette());
        const QColor iconColor = palette().color(QPalette::ButtonText);
        if (caixa::canEditMovementObservacao(*movement)) {
            auto* note = new QToolButton(tile);
            note->setObjectName(QStringLiteral("caixaTileObservacao"));
            note->setIcon(appIcon(AppIcon::notes, iconColor, 20));
            note->setToolTip(QStringLiteral("Observação"));
            note->setAccessibleName(QStringLiteral("Observação"));
            note->setAutoRaise(true);
            // The handler keeps its own copy, because the movement passed in belongs to a row list
            // that ends with rebuild, long before a click.
            const CashMovement copy = *movement;
            connect(note, &QToolButton::clicked, this, [this, copy] {
                // The callback is looked up at the click, so it can be set or replaced after the
                // tiles are built; an empty one makes the click do nothing.
                if (m_onObservacao) m_onObservacao(copy);
            });
            m_actionButtons.append(note);
            row->addWidget(note);
        }
        // Judged once, against the session held at build time. The session is part of sameRows, so
        // a changed session rebuilds the tiles and asks again.
        if (caixa::canEstornarOpenMovement(*movement, m_inputs.session)) {
            auto* undo = new QToolButton(tile);
            undo->setObjectName(QStringLiteral("caixaTileEstornar"));
            // Orange 800 on a light look, orange 300 on a dark one.
            undo->setIcon(
                appIcon(AppIcon::undo, dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xEF, 0x6C, 0x00), 20));
            undo->setToolTip(QStringLiteral("Estornar movimentação"));
            undo->setAccessibleName(QStringLiteral("Estornar movimentação"));
            undo->setAutoRaise(true);
            const CashMovement copy = *movement;
            connect(undo, &QToolButton::clicked, this, [this, copy] {
                if (m_onEstornar) m_onEstornar(copy);
            });
            m_actionButtons.append(undo);
            row->addWidget(undo);
        }
    }
    return tile;
}

void CaixaMovimentacoesList::applyLoading() {
    // as_const keeps the range loop from detaching the shared QList.
    for (QToolButton* b : std::as_const(m_actionButtons)) b->setEnabled(!m_inputs.loading);
}

}  // namespace vk
