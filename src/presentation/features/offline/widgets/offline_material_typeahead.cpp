/*
 * Turns typing in a line edit into a filtered list under it and a chosen row back into field text.
 * Edits, focus changes and selection only change m_query, m_options and m_keepOpenAfterBlur, then
 * call syncOverlay, which asks showPanel whether the panel belongs on screen and builds, fills and
 * places it. Keys and presses reach the list through one event filter, installed on the field and
 * on the list's viewport, because the field keeps the focus throughout. The panel is built on
 * first need and can vanish with its window, so each use checks it.
 */
#include "presentation/features/offline/widgets/offline_material_typeahead.h"

#include "core/models/record_list_model.h"
#include "core/ui/dialog_owner.h"
#include "presentation/features/offline/utils/offline_material_matching.h"
#include "presentation/widgets/row_activation.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QModelIndex>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

OfflineMaterialTypeahead::OfflineMaterialTypeahead(QLineEdit* field, Options options, QObject* parent)
    : QObject(parent ? parent : field), m_field(field), m_opts(std::move(options)) {
    // textEdited comes only from the user's typing, so text set by code never opens suggestions;
    // textChanged comes for both and is used just to close the panel once the field is emptied.
    connect(field, &QLineEdit::textEdited, this, &OfflineMaterialTypeahead::onTextChanged);
    connect(field, &QLineEdit::textChanged, this, &OfflineMaterialTypeahead::syncPanelFromController);
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (m_field && m_opts.onSubmitted) m_opts.onSubmitted(m_field->text());
    });
    // The plain pointer does not clear itself as the QPointer does, so it is reset here, before
    // another object could have the same address.
    connect(field, &QObject::destroyed, this, [this] {
        m_fieldObject = nullptr;
        cancelBlurTimer();
    });
    m_fieldObject = field;
    field->installEventFilter(this);
}

OfflineMaterialTypeahead::~OfflineMaterialTypeahead() {
    cancelBlurTimer();
    // The panel's parent is the window, so it would outlive this object if not deleted here; the
    // QPointer is null when the window has already destroyed it.
    if (m_panel) delete m_panel.data();
}

void OfflineMaterialTypeahead::setMaterials(QList<OfflineMaterialRow> materials) {
    // The suggestions on show are not filtered again; the new list counts from the next edit.
    m_opts.materials = std::move(materials);
}

bool OfflineMaterialTypeahead::isPanelShown() const {
    return m_panel && !m_panel->isHidden();
}

bool OfflineMaterialTypeahead::showPanel() const {
    // Focus, or the grace time after it, is not enough: there must also be a query and at least
    // one match. A query of "xyz" matching nothing keeps the panel hidden.
    if (!m_field) return false;
    return (m_field->hasFocus() || m_keepOpenAfterBlur) && !m_query.isEmpty() && !m_options.isEmpty();
}

void OfflineMaterialTypeahead::cancelBlurTimer() {
    // 0 stands for no pending timer, which makes a repeated cancel harmless.
    if (m_blurTimer) Clock::instance().cancel(m_blurTimer);
    m_blurTimer = 0;
}

void OfflineMaterialTypeahead::onTextChanged(const QString& text) {
    m_query = text.trimmed();
    m_options =
        m_query.isEmpty() ? QList<OfflineMaterialRow>() : filterOfflineMaterials(m_opts.materials, m_query);
    syncOverlay();
}

void OfflineMaterialTypeahead::syncPanelFromController(const QString& text) {
    // Acts only while something is left to clear. When the user deletes the last character,
    // onTextChanged has already emptied both and this does nothing.
    if (text.trimmed().isEmpty() && (!m_query.isEmpty() || !m_options.isEmpty())) {
        m_query.clear();
        m_options.clear();
        syncOverlay();
    }
}

void OfflineMaterialTypeahead::onFocusChanged(bool hasFocus) {
    cancelBlurTimer();
    if (hasFocus) {
        m_keepOpenAfterBlur = false;
        syncOverlay();
        return;
    }
    // The panel is left as it is for now. If the focus returns within 400 ms the timer is
    // cancelled; otherwise the callback drops the flag and syncOverlay hides the panel.
    m_keepOpenAfterBlur = true;
    m_blurTimer = Clock::instance().schedule(kBlurGraceMs, this, [this] {
        m_blurTimer = 0;
        m_keepOpenAfterBlur = false;
        syncOverlay();
    });
}

bool OfflineMaterialTypeahead::takeSuggestionKey(const QKeyEvent* key) {
    if (!isPanelShown() || !m_list || !m_model || m_model->rowCount() == 0) return false;
    if (stepCurrentRow(m_list, key->key())) return true;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Returning false lets the key go on to the line edit, whose returnPressed then calls
            // onSubmitted. Returning true below stops it, so one Enter never both selects and
            // submits.
            if (m_list->currentIndex().row() < 0) return false;
            if (const OfflineMaterialRow* row = m_model->recordAtIndex(m_list->currentIndex())) {
                // Copied because the pointer leads into the model, which the onSelected callback
                // could cause to be refilled while the row is still in use.
                const OfflineMaterialRow chosen = *row;
                selectItem(chosen);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool OfflineMaterialTypeahead::eventFilter(QObject* watched, QEvent* event) {
    // Compared as a plain object: the field may be half destroyed when its last focus event comes.
    if (m_fieldObject && watched == m_fieldObject) {
        if (event->type() == QEvent::KeyPress && m_field && takeSuggestionKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusIn) onFocusChanged(true);
        if (event->type() == QEvent::FocusOut) onFocusChanged(false);
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            // The panel is not in the field's layout, so it has to be moved by hand when the field
            // moves or changes size.
            if (isPanelShown()) placePanel();
        }
    } else if (m_viewport && watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
        // A suggestion is taken on the press, before any focus change the release could bring.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (const OfflineMaterialRow* row =
                m_model->recordAtIndex(m_list->indexAt(mouse->position().toPoint()))) {
            const OfflineMaterialRow chosen = *row;
            selectItem(chosen);
        }
        // The press is consumed even where no row lies under it, so the list never handles it
        // itself.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void OfflineMaterialTypeahead::selectItem(const OfflineMaterialRow& row) {
    cancelBlurTimer();
    m_keepOpenAfterBlur = false;
    if (m_field) {
        // setText emits textChanged but not textEdited, so the chosen name is not searched for and
        // the panel does not reopen with it.
        m_field->setText(row.name);
        m_field->setCursorPosition(row.name.size());
    }
    m_options.clear();
    m_query.clear();
    syncOverlay();
    // Called last, when the field holds the name and the panel is hidden, so the callback meets a
    // settled state.
    if (m_opts.onSelected) m_opts.onSelected(row);
}

void OfflineMaterialTypeahead::ensurePanel() {
    if (m_panel || !m_field || !m_field->window()) return;
    QWidget* window = m_field->window();
    m_panel = new QFrame(window);
    closeWithOwner(m_panel, m_field);
    m_panel->setObjectName(QStringLiteral("offlineMaterialPanel"));
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    // The selector names the panel because QListView is a QFrame too; a bare QFrame rule would
    // draw the border around the list as well.
    m_panel->setStyleSheet(
        QStringLiteral("QFrame#offlineMaterialPanel { border: 1px solid palette(mid); border-radius: 8px; "
                       "background: palette(base); }"));
    auto* shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    m_panel->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new QListView(m_panel);
    m_list->setObjectName(QStringLiteral("offlineMaterialOptions"));
    m_list->setFocusPolicy(Qt::NoFocus);
    // A row has one or two lines, depending on its subtitle, so heights cannot be taken from the
    // first row.
    m_list->setUniformItemSizes(false);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setFrameShape(QFrame::NoFrame);
    // The builder is copied into the column's function, which therefore does not reach back into
    // this object.
    std::function<QString(const OfflineMaterialRow&)> subtitle = m_opts.subtitleBuilder;
    auto column = RecordColumn<OfflineMaterialRow>::text(
        QStringLiteral("Material"), [subtitle](const OfflineMaterialRow& m) {
            const QString second = subtitle ? subtitle(m) : QString();
            return second.isEmpty() ? m.name : m.name + QLatin1Char('\n') + second;
        });
    m_model = new RecordListModel<OfflineMaterialRow>({column}, m_panel);
    m_list->setModel(m_model);
    m_viewport = m_list->viewport();
    m_viewport->installEventFilter(this);
    connect(m_viewport, &QObject::destroyed, this, [this] { m_viewport = nullptr; });
    // The list, its viewport and the model die with the panel. Clearing the plain pointers lets
    // ensurePanel build a new set later without anything using the old one.
    connect(m_panel, &QObject::destroyed, this, [this] {
        m_viewport = nullptr;
        m_list = nullptr;
        m_model = nullptr;
    });
    layout->addWidget(m_list);
}

int OfflineMaterialTypeahead::computeOverlayMaxHeight() const {
    const int maxHeight = m_opts.maxPanelHeight ? m_opts.maxPanelHeight() : 240;
    if (!m_field || m_field->height() <= 0 || !m_field->window()) return maxHeight;
    QWidget* window = m_field->window();
    const int fieldBottom = m_field->mapTo(window, QPoint(0, m_field->height())).y();
    // The 8 pixels are the 4 placePanel leaves above the panel and 4 below it. In a window 600
    // high with the field ending at 450, room is 142 and wins over a maximum of 240; with the
    // field ending at 560, room is 32 and the minimum of 120 applies, reaching past the window's
    // edge.
    const int room = window->height() - fieldBottom - 8;
    return std::max(kMinPanelHeight, std::min(maxHeight, room));
}

void OfflineMaterialTypeahead::placePanel() {
    if (!m_panel || !m_field) return;
    QWidget* window = m_field->window();
    // A field not laid out yet has no width, so 200 by 56 stands in for its size.
    const QSize fieldSize = m_field->width() > 0 ? m_field->size() : QSize(200, 56);
    const QPoint bottomLeft = m_field->mapTo(window, QPoint(0, fieldSize.height()));
    m_panel->setGeometry(bottomLeft.x(), bottomLeft.y() + 4, fieldSize.width(), computeOverlayMaxHeight());
    m_panel->raise();
}

void OfflineMaterialTypeahead::syncOverlay() {
    if (!showPanel()) {
        if (m_panel) m_panel->hide();
        return;
    }
    ensurePanel();
    // ensurePanel builds nothing without a field, so the panel may still be null here.
    if (!m_panel) return;
    m_model->setRecords(std::vector<OfflineMaterialRow>(m_options.begin(), m_options.end()));
    placePanel();
    m_panel->show();
    m_panel->raise();
}

}  // namespace vk
