/*
 * Drives a text field and keeps a floating suggestion panel under it, parented to the field's
 * window. Typing enters through onTextEdited, which lists local matches at once and schedules a
 * search whose answer replaces them; focus, keys and mouse presses enter through eventFilter.
 * These paths meet in refreshPanel, which builds, fills, shows or hides the panel. It reads
 * m_query, m_suggestions, m_loading and m_failure, so these have to be set before it is called. A
 * click and Enter both end in selectOption.
 */
#include "presentation/features/sales/widgets/material_live_typeahead.h"

#include "core/http/http_error.h"
#include "core/models/record_list_model.h"
#include "core/time/clock.h"
#include "core/ui/dialog_owner.h"
#include "domain/errors/api_error.h"
#include "domain/errors/read_result.h"
#include "presentation/widgets/row_activation.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QModelIndex>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace material_live_typeahead_detail {

// Heights in pixels, used as minimums: sizeHint goes above them when the font needs more.
constexpr int kRowHeight = 36;
constexpr int kRowHeightWithSubtitle = 48;
constexpr int kPanelGap = 4;
constexpr int kRowPadding = 12;
constexpr int kRowBreathing = 8;  // above and below a row's lines together

// A dense row: the display label on one line, the optional second line under it, both cut
// with an ellipsis.
class OptionRowDelegate : public QStyledItemDelegate {
  public:
    // The flag comes from the presence of a subtitle function, not from the rows, so with one set
    // the rows without a second line are just as tall.
    OptionRowDelegate(bool withSubtitles, QObject* parent)
        : QStyledItemDelegate(parent), m_withSubtitles(withSubtitles) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString title = opt.text;
        // With no sibling at column 1 the index is invalid and the string comes out empty; the row
        // is then painted as one centred line.
        const QString subtitle = index.siblingAtColumn(1).data(Qt::DisplayRole).toString();
        // The style still draws the background, selection and hover, but no text; otherwise the
        // label would appear twice.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect area = opt.rect.adjusted(kRowPadding, 0, -kRowPadding, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // The view uses the same painter for its other rows, so the font and pen set below must
        // not outlive this call.
        painter->save();
        QFont titleFont = opt.font;
        const QFontMetrics titleMetrics(titleFont);
        const QFont subtitleFont = subtitleFontOf(opt.font);
        const QFontMetrics subtitleMetrics(subtitleFont);
        // The lines are centred as one block. In a 48 px row with a 16 px title and a 14 px
        // subtitle the block is 30, so the title starts 9 px down and the subtitle 25.
        const int block = titleMetrics.height() + (subtitle.isEmpty() ? 0 : subtitleMetrics.height());
        int y = area.top() + (area.height() - block) / 2;
        painter->setFont(titleFont);
        painter->setPen(text);
        painter->drawText(QRect(area.left(), y, area.width(), titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                          titleMetrics.elidedText(title, Qt::ElideRight, area.width()));
        if (!subtitle.isEmpty()) {
            y += titleMetrics.height();
            QColor second = text;
            second.setAlphaF(0.72);
            painter->setFont(subtitleFont);
            painter->setPen(second);
            painter->drawText(QRect(area.left(), y, area.width(), subtitleMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                              subtitleMetrics.elidedText(subtitle, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The dense heights, or more when the font is larger than they were made for (large
        // scales): the second line is never cut.
        const QFont font = option.widget ? option.widget->font() : option.font;
        // With subtitles, lines of 17 and 14 px give 31 + 8 = 39, and the row stays at 48; lines
        // of 26 and 22 give 56, and the row grows to that.
        int lines = QFontMetrics(font).height();
        if (m_withSubtitles) lines += QFontMetrics(subtitleFontOf(font)).height();
        const int dense = m_withSubtitles ? kRowHeightWithSubtitle : kRowHeight;
        return QSize(std::max(option.rect.width(), 0), std::max(dense, lines + kRowBreathing));
    }

  private:
    // A font holds its size either in pixels or in points, and pixelSize() is -1 for the latter,
    // so each kind is reduced in its own unit. 13 px becomes 11 and 11 px stops at the floor of
    // 10; 9 pt becomes 7.5 and 8 pt stops at 7.
    static QFont subtitleFontOf(QFont font) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(10, font.pixelSize() - 2));
        else
            font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1.5));
        return font;
    }

    bool m_withSubtitles = false;
};

}  // namespace material_live_typeahead_detail

MaterialLiveTypeahead::MaterialLiveTypeahead(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field = m_options.field;
    // A field given by the caller stays in the caller's layout; only one made here is added to
    // this widget.
    if (!m_field) {
        m_field = new QLineEdit;
        m_ownsField = true;
        layout->addWidget(m_field);
    }
    // A name the caller already gave is kept, so lookups and style rules by that name go on
    // working.
    m_field->setObjectName(m_field->objectName().isEmpty() ? QStringLiteral("materialTypeaheadField")
                                                           : m_field->objectName());
    if (!m_options.placeholder.isEmpty()) m_field->setPlaceholderText(m_options.placeholder);
    m_field->setEnabled(m_options.enabled);
    m_search = new MaterialLiveSearch(this);

    // Copied out so that the column's lambda holds its own function and needs neither this widget
    // nor m_options. An absent or empty second text adds no line break.
    std::function<std::optional<QString>(const MaterialItem&)> subtitle = m_options.subtitle;
    RecordColumn<MaterialItem> label =
        RecordColumn<MaterialItem>::text(QStringLiteral("Material"), [subtitle](const MaterialItem& m) {
            QString text = m.displayLabel();
            if (subtitle) {
                if (const std::optional<QString> second = subtitle(m); second && !second->isEmpty())
                    text += QLatin1Char('\n') + *second;
            }
            return text;
        });
    m_model = new RecordListModel<MaterialItem>({label}, this);

    // textEdited fires only for changes by the user, textChanged also for setText(). Searches
    // therefore start from the first alone, and text set by code never triggers one.
    connect(m_field, &QLineEdit::textEdited, this, &MaterialLiveTypeahead::onTextEdited);
    connect(m_field, &QLineEdit::textChanged, this, &MaterialLiveTypeahead::onTextChangedFromAnywhere);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_options.onSubmitted) m_options.onSubmitted(m_field->text());
    });
    // The filter sees a key before the field does: an Enter that picks a suggestion is swallowed
    // there, and returnPressed does not fire for it.
    m_field->installEventFilter(this);
}

// The field may belong to the caller and outlive this widget, so the filter and the connections
// are taken off it. It may also be gone already, in which case the QPointer is null.
MaterialLiveTypeahead::~MaterialLiveTypeahead() {
    cancelKeepOpenTimer();
    deletePanel();
    if (m_field) {
        m_field->removeEventFilter(this);
        disconnect(m_field, nullptr, this, nullptr);
    }
    m_search->dispose();
}

// The panel goes without calling back here: its filters are removed and the pointer is
// cleared before it is deleted, so the events of its own teardown find no panel.
void MaterialLiveTypeahead::deletePanel() {
    QFrame* panel = m_panel.data();
    if (!panel) return;
    m_panel.clear();
    panel->removeEventFilter(this);
    // Filters were put on the list's viewport and the status row. Walking all descendants reaches
    // both, and removing a filter that was never installed does nothing.
    for (QObject* child : panel->findChildren<QObject*>()) child->removeEventFilter(this);
    // Both are plain pointers to children of the panel and would dangle once it is deleted.
    m_list = nullptr;
    m_status = nullptr;
    delete panel;
}

// refreshPanel hides the panel without deleting it, so its existence alone does not mean it is on
// screen.
bool MaterialLiveTypeahead::isPanelShown() const {
    return m_panel && m_panel->isVisible();
}

QString MaterialLiveTypeahead::statusText() const {
    // The order sets the priority: listed options win over a running search, and a running search
    // wins over an earlier failure.
    if (!m_suggestions.isEmpty()) return QString();
    if (m_loading) return QStringLiteral("Buscando materiais...");
    // A search that failed found nothing only because it could not look.
    if (m_failure) return *m_failure;
    return QStringLiteral("Nenhum material encontrado");
}

QString MaterialLiveTypeahead::failureText(std::exception_ptr error) {
    // Only a search that never got an answer (a lost connection, a time-out) is an outage; a
    // server that answered with an error is a read that failed, said as such.
    try {
        // Rethrowing is the way to sort an exception_ptr by type. A null pointer throws nothing
        // and falls through to the last sentence.
        if (error) std::rethrow_exception(error);
    } catch (const ApiError& e) {
        // A status above 0 means the server answered. Status 500 with a blank message gives the
        // general read failure, with a message it gives that message, and status 0 falls through
        // to the connection sentence.
        if (e.statusCode() > 0)
            return e.message().trimmed().isEmpty() ? readFailedMessage(QStringLiteral("os materiais"))
                                                   : e.message();
    } catch (const http::HttpError& e) {
        if (e.response()) return readFailedMessage(QStringLiteral("os materiais"));
    } catch (...) {
    }
    // Reached for a null pointer, an ApiError without a status, an HttpError without a response,
    // and any other type of exception.
    return QStringLiteral("Sem conexão com o servidor. Tente de novo.");
}

void MaterialLiveTypeahead::onTextEdited(const QString& text) {
    // The callback gets the raw text, spaces included; the query below is trimmed.
    if (m_options.onChanged) m_options.onChanged(text);
    const QString query = text.trimmed();
    m_query = query;
    // A failure belongs to the query that caused it and must not be shown for the next one.
    m_failure.reset();
    // Blank text empties the state, and refreshPanel hides the panel because m_query is empty. An
    // answer still on its way is dropped later, as its query no longer equals the field's text.
    if (query.isEmpty()) {
        m_suggestions.clear();
        m_loading = false;
        refreshPanel();
        return;
    }
    m_suggestions = localMaterialMatches(m_options.localMaterials, query, kLocalLimit);
    // Set even when local matches are listed: the status row stays hidden then, but isLoading()
    // still tells that the server's answer is pending.
    m_loading = true;
    refreshPanel();
    // The callbacks can run after this widget is gone, so they go through a guarded pointer and
    // not a bare this.
    const QPointer<MaterialLiveTypeahead> self(this);
    // Each callback compares its own query with the field's current text. If "cim" is followed by
    // "cimento", the answer for "cim" finds different text and is ignored, so a slow answer cannot
    // overwrite a newer list.
    m_search->schedule(
        m_options.fetch,
        [self, query](QList<MaterialItem> results) {
            // Only the answer for the text still in the field.
            if (!self || !self->m_field || self->m_field->text().trimmed() != query) return;
            // Replaces the local matches outright, even with an empty list; nothing is merged.
            self->m_suggestions = std::move(results);
            self->m_loading = false;
            self->refreshPanel();
        },
        query,
        [self, query](std::exception_ptr error) {
            if (!self || !self->m_field || self->m_field->text().trimmed() != query) return;
            self->m_failure = failureText(error);
        });
}

void MaterialLiveTypeahead::onTextChangedFromAnywhere(const QString& text) {
    // A field cleared from code takes the list away with it.
    if (!text.trimmed().isEmpty()) return;
    // When the user deletes the text by hand, onTextEdited has already emptied this state, and
    // there is nothing left to refresh.
    if (m_query.isEmpty() && m_suggestions.isEmpty() && !m_loading) return;
    m_query.clear();
    m_suggestions.clear();
    m_loading = false;
    m_failure.reset();
    refreshPanel();
}

void MaterialLiveTypeahead::cancelKeepOpenTimer() {
    // Zero stands for no pending timer, which makes this harmless to call at any time.
    if (m_keepOpenTimer == 0) return;
    Clock::instance().cancel(m_keepOpenTimer);
    m_keepOpenTimer = 0;
}

void MaterialLiveTypeahead::onFocusChanged(bool hasFocus) {
    // A timer left from an earlier focus loss would otherwise close the list shortly after the
    // field got the focus back.
    cancelKeepOpenTimer();
    if (hasFocus) {
        m_keepOpen = false;
        refreshPanel();
        return;
    }
    // Set before refreshPanel, which would hide the panel at once for a field that has neither
    // focus nor this flag. A click on an option would then find no list.
    m_keepOpen = true;
    refreshPanel();
    m_keepOpenTimer = Clock::instance().schedule(kKeepOpenMs, this, [this] {
        // The timer has fired, so its id is dropped first and a later cancel does not use it.
        m_keepOpenTimer = 0;
        m_keepOpen = false;
        refreshPanel();
    });
}

// The item must not be an element of m_suggestions: that list is emptied below, before the item is
// handed to onSelected.
void MaterialLiveTypeahead::selectOption(const MaterialItem& item) {
    cancelKeepOpenTimer();
    m_keepOpen = false;
    const QString label = item.displayLabel();
    // setText() emits textChanged but not textEdited, so picking an option starts no search and
    // does not call onChanged.
    m_field->setText(label);
    m_field->setCursorPosition(static_cast<int>(label.size()));
    m_suggestions.clear();
    m_loading = false;
    // The empty query is what makes refreshPanel hide the panel, even though the field may still
    // have the focus.
    m_query.clear();
    refreshPanel();
    // Called last, so the callback finds the field filled and the list closed, and may change
    // either of them.
    if (m_options.onSelected) m_options.onSelected(item);
}

// Returns true when the key was used up; false lets the field handle it as usual.
bool MaterialLiveTypeahead::takeSuggestionKey(const QKeyEvent* key) {
    // The list is hidden while the status row is shown, so keys then belong to the field.
    if (!isPanelShown() || !m_list || !m_list->isVisible() || m_model->rowCount() == 0) return false;
    if (stepCurrentRow(m_list, key->key())) return true;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_list->currentIndex().row() < 0) return false;
            if (const MaterialItem* item = m_model->recordAtIndex(m_list->currentIndex())) {
                // Copied so that the item does not depend on the model's record while selectOption
                // resets the state and runs the callback.
                const MaterialItem picked = *item;
                selectOption(picked);
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool MaterialLiveTypeahead::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field) {
        switch (event->type()) {
            case QEvent::KeyPress:
                // Only a key press can be swallowed. Focus, move and resize events are just
                // observed and still reach the field.
                if (takeSuggestionKey(static_cast<QKeyEvent*>(event))) return true;
                break;
            case QEvent::FocusIn:
                onFocusChanged(true);
                break;
            case QEvent::FocusOut:
                onFocusChanged(false);
                break;
            case QEvent::Move:
            case QEvent::Resize:
                // The panel is a child of the window, not of the field, so it has to be moved
                // along by hand.
                if (isPanelShown()) placePanel();
                break;
            default:
                break;
        }
    } else if (!m_panel.isNull() && event->type() == QEvent::MouseButtonPress) {
        // isNull(), not the pointer itself: the panel's own teardown (its window closing) still
        // sends it events, and by then it is no longer a QFrame to cast to.
        // The pointer is on the list: it stays until the next focus change.
        m_keepOpen = true;
        // Without this the timer started when the field lost the focus would clear the flag and
        // hide the list under the pointer.
        cancelKeepOpenTimer();
    }
    return QWidget::eventFilter(watched, event);
}

void MaterialLiveTypeahead::refreshPanel() {
    // There has to be a query, and either the focus or the keep-open flag. An empty query hides
    // the panel even while the field has the focus.
    const bool wanted = m_field && (m_field->hasFocus() || m_keepOpen) && !m_query.isEmpty();
    if (!wanted) {
        if (m_panel) m_panel->hide();
        return;
    }
    QWidget* window = m_field->window();
    // Built on first use and then reused; it is built anew only when the field has moved to
    // another window, since the panel must be a child of the window it floats over.
    if (!m_panel || m_panel->parentWidget() != window) {
        deletePanel();
        auto* panel = new QFrame(window);
        closeWithOwner(panel, m_field);
        panel->setObjectName(QStringLiteral("materialTypeaheadPanel"));
        // Neither the panel nor the list may take the focus on a click, or typing would stop
        // reaching the field.
        panel->setFocusPolicy(Qt::NoFocus);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setAutoFillBackground(true);
        panel->setStyleSheet(QStringLiteral(
            "QFrame#materialTypeaheadPanel { border: 1px solid palette(mid); border-radius: 4px;"
            " background: palette(base); }"));
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
        auto* statusRow = new QWidget;
        statusRow->setObjectName(QStringLiteral("materialTypeaheadStatus"));
        auto* row = new QHBoxLayout(statusRow);
        row->setContentsMargins(12, 8, 12, 8);
        auto* busy = new QProgressBar;
        busy->setObjectName(QStringLiteral("materialTypeaheadBusy"));
        // An empty range makes the bar a busy indicator with no percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(20, 20);
        row->addWidget(busy);
        m_status = new QLabel;
        row->addWidget(m_status, 1);
        column->addWidget(statusRow);
        m_list = new QListView;
        m_list->setObjectName(QStringLiteral("materialTypeaheadOptions"));
        m_list->setFocusPolicy(Qt::NoFocus);
        // A view does not own its model. This one belongs to the widget and survives each rebuild
        // of the panel.
        m_list->setModel(m_model);
        // setItemDelegate() takes no ownership, so the list is given as parent and deletes the
        // delegate with itself.
        m_list->setItemDelegate(new material_live_typeahead_detail::OptionRowDelegate(
            static_cast<bool>(m_options.subtitle), m_list));
        m_list->setMouseTracking(true);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
            if (const MaterialItem* item = m_model->recordAtIndex(index)) {
                const MaterialItem picked = *item;
                selectOption(picked);
            }
        });
        column->addWidget(m_list, 1);
        panel->installEventFilter(this);
        // Mouse presses on rows go to the viewport and not to the list view itself.
        m_list->viewport()->installEventFilter(this);
        statusRow->installEventFilter(this);
        m_panel = panel;
    }
    const bool listing = !m_suggestions.isEmpty();
    m_model->setRecords(std::vector<MaterialItem>(m_suggestions.begin(), m_suggestions.end()));
    m_list->doItemsLayout();  // the rows are in place at once, not after the next frame
    m_list->scrollToTop();
    m_list->setVisible(listing);
    // Looked up by object name, so this must stay equal to the name set when the panel is built;
    // the same goes for the busy bar.
    QWidget* statusRow = m_panel->findChild<QWidget*>(QStringLiteral("materialTypeaheadStatus"));
    statusRow->setVisible(!listing);
    m_panel->findChild<QProgressBar*>(QStringLiteral("materialTypeaheadBusy"))
        ->setVisible(!listing && m_loading);
    m_status->setText(statusText());
    // Comes after setRecords, because the height is summed over the model's rows, and before
    // show(), so the panel does not appear at an old place.
    placePanel();
    m_panel->show();
    // Siblings created later in the same window would otherwise cover it.
    m_panel->raise();
}

int MaterialLiveTypeahead::panelMaxHeight() const {
    if (m_field->width() <= 0 || m_field->height() <= 0) return m_options.panelHeightFallback;
    QWidget* window = m_field->window();
    const int bottom = m_field->mapTo(window, QPoint(0, m_field->height())).y();
    // The room left below the field, less a margin of 8, but at least 120. In a window 800 high
    // with the field ending at 300 this is 492; ending at 700 it would be 92, so 120 is used.
    return std::max(120, window->height() - bottom - 8);
}

void MaterialLiveTypeahead::placePanel() {
    namespace d = material_live_typeahead_detail;
    if (!m_panel) return;
    QWidget* window = m_field->window();
    const bool sized = m_field->width() > 0 && m_field->height() > 0;
    const int width = sized ? m_field->width() : 200;
    const int fieldHeight = sized ? m_field->height() : 56;
    const QPoint topLeft = m_field->mapTo(window, QPoint(0, fieldHeight + d::kPanelGap));
    int contentHeight = 0;
    if (!m_suggestions.isEmpty()) {
        QStyleOptionViewItem rowOption;
        rowOption.initFrom(m_list);
        // The delegate takes its font from option.widget, so the sum matches the rows the list
        // will draw.
        rowOption.widget = m_list;
        for (int row = 0; row < m_model->rowCount(); ++row)
            contentHeight += m_list->itemDelegate()->sizeHint(rowOption, m_model->index(row, 0)).height();
        contentHeight += 2 * m_list->frameWidth() + 4;  // the panel's border and the list's frame
    } else {
        contentHeight = 40;
    }
    // Twenty rows of 36 and 4 for the frame make 724; with 492 available the panel is 492 high and
    // the list scrolls.
    const int height = std::min(contentHeight, panelMaxHeight());
    m_panel->setGeometry(QRect(topLeft, QSize(width, std::max(height, 40))));
}

}  // namespace vk
