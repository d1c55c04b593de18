/*
 * Lets the user type to narrow a list of inventory items and pick one, with the suggestions shown
 * inline under the field. The owner supplies items and the current choice through setInputs;
 * picks, edits and clears only report through onSelected, and m_selected changes when the owner
 * calls setInputs again. Handlers update the text and m_open, then refresh() derives the list, its
 * height and the no-match line from them. The event filter adds keyboard movement between field
 * and list, and closes the suggestions some time after focus has left both.
 */
#include "presentation/features/inventory/widgets/producao_material_search.h"

#include "core/models/record_list_model.h"
#include "presentation/features/inventory/utils/producao_material_search_rules.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/search_field_icon.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace vk {

ProducaoMaterialSearch::ProducaoMaterialSearch(QString label, bool showStock, QWidget* parent)
    : QWidget(parent), m_showStock(showStock) {
    setObjectName(QStringLiteral("producaoMaterialSearch"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(label, this);
    m_label->setProperty("vkText", QStringLiteral("labelMedium"));
    column->addWidget(m_label);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("producaoMaterialSearchField"));
    m_field->setAccessibleName(label);
    m_field->setPlaceholderText(label);
    m_label->setBuddy(m_field);
    const QColor ink = palette().color(QPalette::PlaceholderText);
    new SearchFieldIcon(m_field, appIcon(AppIcon::search, ink, 18));
    m_clear = m_field->addAction(appIcon(AppIcon::close, ink, 18), QLineEdit::TrailingPosition);
    giveFieldActionKey(m_clear, QStringLiteral("Limpar"), kFieldClearKey);
    m_clear->setVisible(false);
    m_field->installEventFilter(this);
    column->addWidget(m_field);

    const bool stock = m_showStock;
    // Each row is two lines of text, the name above its detail, so its height has to be measured
    // rather than assumed; refresh() does that.
    RecordColumn<InventoryItem> row = RecordColumn<InventoryItem>::text(
        QStringLiteral("Material"), [stock](const InventoryItem& item) -> QString {
            return item.name + QLatin1Char('\n') + ProducaoMaterialSearchRules::suggestionDetail(item, stock);
        });
    m_model = new RecordListModel<InventoryItem>({row}, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("producaoMaterialSuggestions"));
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the height of row 0 stand for all rows, which the height sum in refresh() relies on.
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setWordWrap(false);
    m_list->setMaximumHeight(kPanelMaxHeight);
    m_list->installEventFilter(this);
    m_list->setVisible(false);
    column->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const InventoryItem* item = m_model->recordAtIndex(index)) pick(*item);
    });

    m_noMatch = new QLabel(QStringLiteral("Nenhum material encontrado."), this);
    m_noMatch->setProperty("vkText", QStringLiteral("bodySmall"));
    m_noMatch->setForegroundRole(QPalette::PlaceholderText);
    m_noMatch->setVisible(false);
    column->addWidget(m_noMatch);

    connect(m_field, &QLineEdit::textEdited, this, &ProducaoMaterialSearch::onTextEdited);
    // textChanged also fires for text set by code, unlike textEdited, so the clear button and the
    // list follow both kinds of change.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        refresh();
    });
    connect(m_clear, &QAction::triggered, this, &ProducaoMaterialSearch::clear);
}

ProducaoMaterialSearch::~ProducaoMaterialSearch() {
    // The pending callback uses this object's members, so it must not outlive them.
    if (m_restoreTimer) Clock::instance().cancel(m_restoreTimer);
}

// Choices are compared by code alone. Fresh items with the same choice, or with none before and
// after, leave a half-typed search in place; going from a choice to none empties the field.
void ProducaoMaterialSearch::setInputs(QList<InventoryItem> items, std::optional<InventoryItem> selected) {
    m_items = std::move(items);
    const bool changed = selected.has_value() != m_selected.has_value() ||
                         (selected && m_selected && selected->code != m_selected->code);
    m_selected = std::move(selected);
    if (changed) {
        setTextInternally(m_selected ? ProducaoMaterialSearchRules::format(*m_selected, m_showStock)
                                     : QString());
        // Only a new choice closes the list; when one is dropped, m_open is left to the caller, as
        // onTextEdited sets it right after.
        if (m_selected) m_open = false;
    }
    refresh();
}

// A different key discards typed text and shows the current choice again, or an empty field;
// repeating the same key does nothing.
void ProducaoMaterialSearch::setKey(int key) {
    if (key == m_key) return;
    m_key = key;
    m_open = false;
    setTextInternally(m_selected ? ProducaoMaterialSearchRules::format(*m_selected, m_showStock) : QString());
    refresh();
}

QList<InventoryItem> ProducaoMaterialSearch::suggestions() const {
    // isVisibleTo reads the list's own shown state, so the result holds even while a parent window
    // is hidden.
    return m_list->isVisibleTo(this) ? m_shown : QList<InventoryItem>();
}

// m_internal keeps onTextEdited from treating this as typing, yet textChanged still runs
// refresh(). Equal text returns early with no signal, so callers refresh for themselves.
void ProducaoMaterialSearch::setTextInternally(const QString& text) {
    if (m_field->text() == text) return;
    m_internal = true;
    m_field->setText(text);
    m_internal = false;
}

void ProducaoMaterialSearch::onTextEdited(const QString& text) {
    if (m_internal) return;
    // Any edit gives up the current choice, since the text no longer names it.
    if (m_selected && onSelected) onSelected(std::nullopt);
    // The owner has answered: a dropped choice empties the field, so read it again.
    m_open = !m_field->text().trimmed().isEmpty();
    (void)text;
    refresh();
}

void ProducaoMaterialSearch::pick(InventoryItem item) {
    // Taken by value: setting the text refreshes the suggestions the item may come from.
    setTextInternally(ProducaoMaterialSearchRules::format(item, m_showStock));
    m_open = false;
    // Text and m_open are settled before reporting, so an owner that answers at once through
    // setInputs with this item finds the same text in place.
    if (onSelected) onSelected(item);
    refresh();
    m_field->clearFocus();
}

void ProducaoMaterialSearch::clear() {
    setTextInternally(QString());
    m_open = false;
    if (onSelected) onSelected(std::nullopt);
    refresh();
}

void ProducaoMaterialSearch::refresh() {
    const QString text = m_field->text();
    const bool typed = !text.trimmed().isEmpty();
    m_shown = m_open && typed ? ProducaoMaterialSearchRules::filtered(m_items, text, m_selected, m_showStock)
                              : QList<InventoryItem>();
    m_model->setRecords(std::vector<InventoryItem>(m_shown.begin(), m_shown.end()));
    const bool listing = !m_shown.isEmpty();
    if (listing) {
        // Lays the rows out now so they can be measured. With rows of 40, three matches and a
        // frame of 1, the height is 3 * 40 + 2 = 122, or kPanelMaxHeight if that is less.
        m_list->doItemsLayout();
        const int rowHeight = std::max(m_list->sizeHintForRow(0), 20);
        m_list->setFixedHeight(std::min(
            kPanelMaxHeight, rowHeight * static_cast<int>(m_shown.size()) + 2 * m_list->frameWidth()));
        m_list->scrollToTop();
    }
    m_list->setVisible(listing);
    m_noMatch->setVisible(m_open && typed && !listing);
}

bool ProducaoMaterialSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (!m_field->text().trimmed().isEmpty()) {
                // Pressing on a field with text reopens the list; the event still goes on to place
                // the cursor.
                m_open = true;
                refresh();
            }
        } else if (event->type() == QEvent::FocusOut) {
            if (m_restoreTimer) Clock::instance().cancel(m_restoreTimer);
            // The delay lets focus settle, for instance on the list, before deciding. A newer
            // focus loss restarts it.
            m_restoreTimer = Clock::instance().schedule(kRestoreDelayMs, this, [this] {
                m_restoreTimer = 0;
                // The suggestion list counts as part of the field.
                if (m_field->hasFocus() || m_list->hasFocus()) return;
                m_open = false;
                // With no choice, the typed text stays and only the list closes.
                if (m_selected)
                    setTextInternally(ProducaoMaterialSearchRules::format(*m_selected, m_showStock));
                refresh();
            });
        } else if (event->type() == QEvent::ShortcutOverride) {
            // While the suggestions show, Escape closes them first (below); the next one clears.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_open) {
                // Accepting the override makes Escape arrive as an ordinary key press instead of
                // firing a shortcut.
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!m_shown.isEmpty() && m_list->isVisible()) {
                if (key->key() == Qt::Key_Down) {
                    m_list->setFocus(Qt::TabFocusReason);
                    m_list->setCurrentIndex(m_model->index(0, 0));
                    return true;
                }
                if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                    !(key->modifiers() & Qt::ControlModifier)) {
                    // Enter takes the top suggestion without moving into the list; with Ctrl held
                    // it passes through.
                    pick(m_shown.first());
                    return true;
                }
            }
            if (key->key() == Qt::Key_Escape && m_open) {
                m_open = false;
                refresh();
                return true;
            }
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const InventoryItem* item = m_model->recordAtIndex(m_list->currentIndex())) pick(*item);
            return true;
        }
        // Row is -1 when nothing is current, so Up leaves the list then as well as from row 0. The
        // list stays open, and a second Escape, now in the field, closes it.
        if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_Up && m_list->currentIndex().row() <= 0)) {
            m_field->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (watched == m_list && event->type() == QEvent::FocusOut) {
        if (!m_field->hasFocus()) {
            // Focus left the list for somewhere other than the field, so the field's own focus-out
            // branch is run to start the same delayed close.
            QFocusEvent out(QEvent::FocusOut);
            eventFilter(m_field, &out);
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
