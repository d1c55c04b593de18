#pragma once

#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "domain/errors/read_result.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/selection_dialog_state.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace vk {

class CompactUsageChip;
class LoadStateView;
struct SelectionRow;
template <class T>
class RecordListModel;

// What the selection dialog needs of its caller, over item indices (the typed front end
// showSelectionDialog below maps them back to the caller's items).
struct SelectionDialogViewOptions {
    int pageSize = 50;
    QStringList topLabels;
    std::optional<QString> topItemsLabel;  // none: "Mais selecionados"
    bool compactTopItems = false;
    std::optional<QString> createButtonLabel;
    // Creates an item; true when one was created and is the choice.
    std::function<QCoro::Task<bool>(QWidget* context)> onCreate;
    // Called when the dialog closes with the created item.
    std::function<void()> onCreatedChosen;
    // A fresh list of labels (the front end keeps the items).
    std::function<QCoro::Task<QStringList>()> reload;
    // The same for a list that tells a failed read; used instead of `reload` when set.
    std::function<QCoro::Task<ReadResult<QStringList>>()> reloadResult;
    // The list could not be read: the dialog shows the failed face with this sentence (and
    // "Tentar novamente" when it can reload) instead of an empty list.
    std::optional<QString> loadFailed;
    // Called when the dialog closes with a listed item.
    std::function<void(int item)> onChosen;
    // An optional view at the right end of a row; it gets the reload action.
    std::function<QWidget*(int item, std::function<void()> reload)> itemTrailing;
};

// The one picker of the program: a search field, the most selected items as chips, an
// optional "create" button, a paged list with keyboard navigation and an order toggle.
class SelectionDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 56;

    SelectionDialog(QString title, QStringList labels, SelectionDialogViewOptions options,
                    QWidget* parent = nullptr);
    ~SelectionDialog() override;

    SelectionDialogController& controller() const { return *m_controller; }
    // The listed item it closed with; none when cancelled or closed with a created item.
    std::optional<int> chosenItem() const { return m_chosen; }
    bool closedWithCreated() const { return m_closedWithCreated; }

    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_list; }
    QPushButton* createButton() const { return m_create; }
    QToolButton* orderToggle() const { return m_order; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QLabel* emptyLabel() const { return m_empty; }
    // The frame of the list: its failed face when the list could not be read.
    LoadStateView* loadView() const { return m_load; }
    QLabel* topItemsHeading() const { return m_topHeading; }
    QList<CompactUsageChip*> chips() const;
    // The row of the list showing that page position (for tests and the pointer).
    QRect rowRect(int pageRow) const;
    bool showsBusy() const;
    // Whether the highlight's tint is still moving between rows (200 ms).
    bool highlightFading() const;
    // The list's scroll target after the last arrow key.
    int scrollTarget() const { return m_scrollTarget; }

    // Closes with the item (a row or a chip was pressed, or Enter on the highlight).
    void chooseItem(int item);
    void selectHighlighted();
    // The create button's work, and the reload offered to the rows' trailing views.
    void handleCreateNew();
    void reloadList(bool clearQuery = false);

    // The dialog's size for a host of that size (wide and narrow layouts).
    static QSize sizeForHost(const QSize& host);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void renderRows();
    void placeTrailing();
    void moveHighlight(int delta);
    void scrollToHighlighted();
    bool handleKey(QKeyEvent* event);

    SelectionDialogViewOptions m_options;
    SelectionDialogController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<SelectionRow>> m_model;
    std::optional<int> m_chosen;
    bool m_closedWithCreated = false;
    std::vector<int> m_shownPage;
    QStringList m_shownTop;
    QLineEdit* m_search = nullptr;
    QPushButton* m_create = nullptr;
    QToolButton* m_order = nullptr;
    QWidget* m_topBox = nullptr;
    QLabel* m_topHeading = nullptr;
    QWidget* m_chipArea = nullptr;
    QStackedWidget* m_body = nullptr;
    LoadStateView* m_load = nullptr;
    std::optional<QString> m_loadFailed;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
    QVariantAnimation* m_scroll = nullptr;
    QVariantAnimation* m_fade = nullptr;  // the highlight's tint moving between rows
    int m_fadeFrom = -1;
    int m_fadeTo = -1;
    int m_scrollTarget = 0;
    std::vector<QPointer<QWidget>> m_trailing;  // one per page row, null when none
};

// The small waiting dialog shown until the list arrives; it cannot be dismissed.
QDialog* openSelectionLoadingDialog(QWidget* context);
void closeSelectionLoadingDialog(QPointer<QDialog> loading);

// Options of showSelectionDialog over items of type T.
template <class T>
struct SelectionDialogOptions {
    int pageSize = 50;
    std::function<QString(const T&)> itemLabel;  // default: the item's plain text
    QList<T> topItems;
    std::optional<QString> topItemsLabel;
    bool compactTopItems = false;
    std::optional<QString> createButtonLabel;
    std::function<QCoro::Task<std::optional<T>>(QWidget* context)> onCreateAndSelect;
    std::function<QCoro::Task<QList<T>>()> reloadItems;
    // The same for a list that tells a failed read; used instead of reloadItems when set.
    std::function<QCoro::Task<ReadResult<QList<T>>>()> reloadItemsResult;
    std::function<QWidget*(QWidget* context, const T& item, std::function<void()> reload)>
        itemTrailingBuilder;
};

namespace selection_dialog_detail {

template <class T>
QString plainText(const T& item) {
    if constexpr (std::is_convertible_v<T, QString>)
        return QString(item);
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(item);
    else
        return QVariant::fromValue(item).toString();
}

template <class T>
struct Shared {
    QList<T> items;
    std::optional<T> created;
    std::optional<T> result;
    std::function<QString(const T&)> label;

    QStringList labels() const {
        QStringList out;
        out.reserve(items.size());
        for (const T& item : items) out.append(label(item));
        return out;
    }
};

// Free coroutines, so nothing they use lives in a closure the dialog may drop meanwhile. The
// creation is owned by the dialog it runs over.
template <class T>
OwnedTask<bool> createThrough(std::shared_ptr<Shared<T>> shared,
                              std::function<QCoro::Task<std::optional<T>>(QWidget*)> create,
                              QWidget* context) {
    std::optional<T> made = co_await create(context);
    if (!made) co_return false;
    shared->created = std::move(made);
    co_return true;
}

template <class T>
QCoro::Task<QStringList> reloadThrough(std::shared_ptr<Shared<T>> shared,
                                       std::function<QCoro::Task<QList<T>>()> reload) {
    QList<T> fresh = co_await reload();
    shared->items = std::move(fresh);
    co_return shared->labels();
}

template <class T>
QCoro::Task<ReadResult<QStringList>> reloadResultThrough(
    std::shared_ptr<Shared<T>> shared, std::function<QCoro::Task<ReadResult<QList<T>>>()> reload) {
    ReadResult<QList<T>> fresh = co_await reload();
    if (!fresh) co_return ReadResult<QStringList>(fresh.failure());
    shared->items = std::move(fresh).value();
    co_return shared->labels();
}

// A list read that cannot tell a failure: whatever it gives, or an empty list when it throws.
template <class T>
QCoro::Task<ReadResult<QList<T>>> asReadResult(QCoro::Task<QList<T>> pending) {
    QList<T> items;
    try {
        items = co_await std::move(pending);
    } catch (...) {
        items.clear();
    }
    co_return items;
}

}  // namespace selection_dialog_detail

// Waits for the list, then lets the user pick one item: the chosen item, or none when the
// dialog is cancelled. A list that could not be read shows the failed face with its sentence,
// never an empty list; "Tentar novamente" reads it again through reloadItemsResult (or
// reloadItems).
template <class T>
OwnedTask<std::optional<T>> showSelectionDialog(QWidget* context,
                                                QCoro::Task<ReadResult<QList<T>>> pendingItems, QString title,
                                                SelectionDialogOptions<T> options = {}) {
    namespace d = selection_dialog_detail;
    QPointer<QWidget> host(context);
    QPointer<QDialog> loading = openSelectionLoadingDialog(context);
    QList<T> items;
    std::optional<QString> failed;
    try {
        ReadResult<QList<T>> read = co_await std::move(pendingItems);
        if (read)
            items = std::move(read).value();
        else
            failed = read.error();
    } catch (...) {
        failed = loadFailedMessage(QStringLiteral("a lista"));
    }
    closeSelectionLoadingDialog(loading);
    // A helper called without a parent has no owner to end it: it shows nothing.
    if (!context) co_return std::nullopt;

    auto shared = std::make_shared<d::Shared<T>>();
    shared->items = std::move(items);
    shared->label = options.itemLabel ? options.itemLabel : [](const T& item) { return d::plainText(item); };

    SelectionDialogViewOptions view;
    view.pageSize = options.pageSize;
    for (const T& top : options.topItems) view.topLabels.append(shared->label(top));
    view.topItemsLabel = options.topItemsLabel;
    view.compactTopItems = options.compactTopItems;
    view.onChosen = [shared](int item) {
        if (item >= 0 && item < shared->items.size()) shared->result = shared->items[item];
    };
    if (options.createButtonLabel && options.onCreateAndSelect) {
        view.createButtonLabel = options.createButtonLabel;
        view.onCreate = [shared,
                         create = options.onCreateAndSelect](QWidget* dialogContext) -> QCoro::Task<bool> {
            return d::createThrough<T>(shared, create, dialogContext);
        };
        view.onCreatedChosen = [shared] { shared->result = shared->created; };
    }
    if (options.reloadItemsResult) {
        view.reloadResult = [shared, reload = options.reloadItemsResult] {
            return d::reloadResultThrough<T>(shared, reload);
        };
    } else if (options.reloadItems) {
        view.reload = [shared, reload = options.reloadItems] { return d::reloadThrough<T>(shared, reload); };
    }
    view.loadFailed = failed;
    if (options.itemTrailingBuilder) {
        view.itemTrailing = [shared, build = options.itemTrailingBuilder, host](
                                int item, std::function<void()> reload) -> QWidget* {
            if (item < 0 || item >= shared->items.size()) return nullptr;
            return build(host.data(), shared->items[item], std::move(reload));
        };
    }
    const QStringList labels = shared->labels();
    QPointer<SelectionDialog> dialog =
        new SelectionDialog(std::move(title), labels, std::move(view), context);
    dialog->open();
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    if (dialog) dialog->deleteLater();
    co_return shared->result;
}

// The same over a list read that cannot tell a failure: one that throws shows as an empty list.
template <class T>
OwnedTask<std::optional<T>> showSelectionDialog(QWidget* context, QCoro::Task<QList<T>> pendingItems,
                                                QString title, SelectionDialogOptions<T> options = {}) {
    co_return co_await showSelectionDialog<T>(
        context, selection_dialog_detail::asReadResult<T>(std::move(pendingItems)), std::move(title),
        std::move(options));
}

}  // namespace vk
