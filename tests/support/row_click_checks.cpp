#include "support/row_click_checks.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QListWidget>
#include <QMetaMethod>
#include <QMetaObject>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vk::test {

namespace row_click_checks_detail {

// How many listen to a signal of an object: only a QObject may ask, so this one asks for it.
struct Listeners : QObject {
    static int of(const QObject* object, const QMetaMethod& signal) {
        const QByteArray code = QByteArray::number(QSIGNAL_CODE) + signal.methodSignature();
        return (object->*(&Listeners::receivers))(code.constData());
    }
};

// The option a view hands its delegate for a row: only a view may build it, so this one asks.
struct ViewOptions : QAbstractItemView {
    static QStyleOptionViewItem of(const QAbstractItemView* view, const QModelIndex& index) {
        QStyleOptionViewItem option;
        (view->*(&ViewOptions::initViewItemOption))(&option);
        option.rect = view->visualRect(index);
        if (view->selectionModel() && view->selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        return option;
    }
};

// The Qt class a view is made from (its own class when it is one).
QByteArray qtClassOf(const QMetaObject* meta) {
    for (; meta; meta = meta->superClass()) {
        const QByteArray name(meta->className());
        if (name.startsWith('Q') && !name.contains("::")) return name;
    }
    return {};
}

// A fresh view of that Qt class, for the listeners Qt itself gives it (a list widget listens to
// its own clicks to send its items' ones).
std::unique_ptr<QAbstractItemView> freshView(const QByteArray& qtClass) {
    if (qtClass == "QListWidget") return std::make_unique<QListWidget>();
    if (qtClass == "QTreeWidget") return std::make_unique<QTreeWidget>();
    if (qtClass == "QTableWidget") return std::make_unique<QTableWidget>();
    if (qtClass == "QListView") return std::make_unique<QListView>();
    if (qtClass == "QTreeView") return std::make_unique<QTreeView>();
    if (qtClass == "QTableView") return std::make_unique<QTableView>();
    return nullptr;
}

// A view Qt makes inside a widget of its own (a calendar's days): that widget gives it its keys.
bool qtOwnInnerView(const QAbstractItemView* view) {
    static const QSet<QByteArray> madeByScreens{"QListWidget", "QTreeWidget", "QTableWidget", "QListView",
                                                "QTreeView",   "QTableView",  "QColumnView",  "QUndoView"};
    const QByteArray own(view->metaObject()->className());
    return own == qtClassOf(view->metaObject()) && !madeByScreens.contains(own);
}

// The listeners of the signal beyond those Qt gives every view of the view's Qt class.
int ownListeners(const QAbstractItemView* view, const QMetaMethod& signal) {
    static QHash<QByteArray, int> qtOwn;
    const QByteArray qtClass = qtClassOf(view->metaObject());
    const QByteArray key = qtClass + ' ' + signal.methodSignature();
    if (!qtOwn.contains(key)) {
        const std::unique_ptr<QAbstractItemView> fresh = freshView(qtClass);
        qtOwn.insert(key, fresh ? Listeners::of(fresh.get(), signal) : 0);
    }
    return Listeners::of(view, signal) - qtOwn.value(key);
}

// Whether anything listens to a press, a click or a double click on the view's rows, and to
// their activation (Enter on the current row, as a double click does under most looks).
struct Listened {
    QStringList mouse;
    bool keys = false;
};
Listened listenersOf(const QAbstractItemView* view) {
    static const QSet<QByteArray> mouseSignals{"pressed",     "clicked",     "doubleClicked",
                                               "itemPressed", "itemClicked", "itemDoubleClicked",
                                               "cellPressed", "cellClicked", "cellDoubleClicked"};
    static const QSet<QByteArray> keySignals{"activated", "itemActivated", "cellActivated"};
    Listened out;
    const QMetaObject* meta = view->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal) continue;
        const bool mouse = mouseSignals.contains(method.name());
        if (!mouse && !keySignals.contains(method.name())) continue;
        if (ownListeners(view, method) <= 0) continue;
        if (mouse && !out.mouse.contains(QString::fromLatin1(method.name())))
            out.mouse << QString::fromLatin1(method.name());
        if (!mouse) out.keys = true;
    }
    return out;
}

bool isRowKey(const QKeySequence& sequence) {
    if (sequence.count() != 1) return false;
    const Qt::Key key = sequence[0].key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Whether an action or a shortcut of the list itself answers Enter or Space.
bool rowKeyShortcut(const QAbstractItemView* view) {
    for (const QAction* action : view->actions()) {
        if (!action->isEnabled()) continue;
        const QList<QKeySequence> keys = action->shortcuts();
        if (std::any_of(keys.cbegin(), keys.cend(), isRowKey)) return true;
    }
    QList<QShortcut*> shortcuts = view->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly);
    shortcuts += view->viewport()->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly);
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(), [](const QShortcut* shortcut) {
        if (!shortcut->isEnabled()) return false;
        const QList<QKeySequence> keys = shortcut->keys();
        return std::any_of(keys.cbegin(), keys.cend(), isRowKey);
    });
}

// The rows (their first cell) shown in the view's viewport, the first few.
QList<QPersistentModelIndex> shownRows(const QAbstractItemView* view) {
    constexpr int kRows = 4;
    QList<QPersistentModelIndex> rows;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    const QRect shown = view->viewport()->rect();
    const int columns = std::min(model->columnCount(root), 24);
    for (int r = 0; r < model->rowCount(root) && rows.size() < kRows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c, root);
            if (!view->visualRect(index).intersects(shown)) continue;
            rows << QPersistentModelIndex(index);
            break;
        }
    return rows;
}

// What the rows' delegates do with the mouse and the keys, each handed a copy of the row.
struct DelegateReach {
    bool rowWide = false;  // a click across most of a row
    bool part = false;     // a click at some points of a row (a painted button)
    bool space = false;    // Space on the row
};
DelegateReach delegateReach(QAbstractItemView* view, const QList<QPersistentModelIndex>& rows) {
    constexpr int kStep = 6;
    DelegateReach reach;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    const int columns = std::min(model->columnCount(root), 24);
    // A throwaway model of the same size: what a delegate changes or reads through the index it
    // is handed lands there. A delegate that reads its own model by row still finds the row.
    QStandardItemModel copy(model->rowCount(root), columns);
    const QRect shown = view->viewport()->rect();
    std::vector<std::unique_ptr<QSignalBlocker>> blocked;
    QSet<QAbstractItemDelegate*> delegates;
    for (const QPersistentModelIndex& first : rows) {
        int points = 0;
        int taken = 0;
        for (int c = 0; c < columns; ++c) {
            const QModelIndex real = model->index(first.row(), c, root);
            const QRect cell = view->visualRect(real).intersected(shown);
            QAbstractItemDelegate* delegate = view->itemDelegateForIndex(real);
            if (cell.isEmpty() || !delegate) continue;
            if (!delegates.contains(delegate)) {
                delegates.insert(delegate);
                blocked.push_back(std::make_unique<QSignalBlocker>(delegate));
            }
            auto* item = new QStandardItem;
            item->setFlags(real.flags());
            copy.setItem(first.row(), c, item);
            const QModelIndex twin = copy.index(first.row(), c);
            copy.setItemData(twin, model->itemData(real));
            QStyleOptionViewItem option = ViewOptions::of(view, real);
            for (int y = cell.top() + 1; y < cell.bottom(); y += kStep)
                for (int x = cell.left() + 1; x < cell.right(); x += kStep) {
                    const QPoint at(x, y);
                    const QPoint global = view->viewport()->mapToGlobal(at);
                    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier);
                    bool took = delegate->editorEvent(&press, &copy, option, twin);
                    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                        Qt::NoModifier);
                    took = delegate->editorEvent(&release, &copy, option, twin) || took;
                    ++points;
                    if (took) ++taken;
                }
            // Space on the current row goes to its delegate; Enter never does (it activates).
            option.state |= QStyle::State_HasFocus;
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Select}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                                key == Qt::Key_Space ? QStringLiteral(" ") : QString());
                if (delegate->editorEvent(&press, &copy, option, twin)) reach.space = true;
            }
        }
        if (taken > 0) reach.part = true;
        if (points > 0 && taken * 2 >= points) reach.rowWide = true;
    }
    return reach;
}

// Closes at once any window or menu that opens while it lives (one run with exec() from inside
// its own loop), and counts them.
class WindowTrap {
  public:
    WindowTrap() {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows)
            if (w->isVisible()) m_before.insert(w);
        m_guard.setInterval(0);
        QObject::connect(&m_guard, &QTimer::timeout, [this] { closeNew(); });
        m_guard.start();
    }
    ~WindowTrap() { closeNew(); }
    WindowTrap(const WindowTrap&) = delete;
    WindowTrap& operator=(const WindowTrap&) = delete;

    int opened() const { return m_opened; }
    void closeNew() {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (!w->isVisible() || m_before.contains(w) || w->inherits("QTipLabel")) continue;
            ++m_opened;
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    }

  private:
    QSet<QWidget*> m_before;
    QTimer m_guard;
    int m_opened = 0;
};

// Keeps a key the list lets pass from what holds it (a dialog's default button, a screen's keys).
class KeyStop : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        event->accept();
        return true;
    }
};

// Whether the menu key or Shift+F10 on the row made current opens a menu (or a window): sent to
// the list alone, and closed at once.
bool menuOpensByKeys(QAbstractItemView* view, const QPersistentModelIndex& row) {
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection) return false;
    {
        const QSignalBlocker quiet(selection);
        selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    }
    KeyStop stop;
    if (view->parentWidget()) view->parentWidget()->installEventFilter(&stop);
    bool opened = false;
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        if (opened || !view) break;
        WindowTrap trap;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view, &press);
        for (int i = 0; i < 10 && trap.opened() == 0; ++i) {
            QCoreApplication::processEvents();
            trap.closeNew();
        }
        opened = trap.opened() > 0;
        if (view) {
            QKeyEvent release(QEvent::KeyRelease, key, modifiers);
            QCoreApplication::sendEvent(view, &release);
        }
    }
    if (view && view->parentWidget()) view->parentWidget()->removeEventFilter(&stop);
    return opened;
}

// Puts back what the probes moved: the current row, the selection, the window's activation and
// the focus; the view's signals stay quiet meanwhile.
class Restore {
  public:
    explicit Restore(QAbstractItemView* view)
        : m_view(view),
          m_focus(QApplication::focusWidget()),
          m_window(view->window()),
          m_active(view->window()->isActiveWindow()),
          m_current(view->currentIndex()),
          m_selected(view->selectionModel() ? view->selectionModel()->selection() : QItemSelection()),
          m_quiet(view) {}
    ~Restore() {
        if (m_view && m_view->selectionModel()) {
            const QSignalBlocker quiet(m_view->selectionModel());
            m_view->selectionModel()->select(m_selected, QItemSelectionModel::ClearAndSelect);
            m_view->selectionModel()->setCurrentIndex(m_current, QItemSelectionModel::NoUpdate);
            m_view->viewport()->update();
        }
        // A closed menu hands the activation back to the window a moment later.
        if (m_active && m_window) {
            (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); });
            if (m_window && !m_window->isActiveWindow()) m_window->activateWindow();
            if (m_window) (void)QTest::qWaitForWindowActive(m_window);
        }
        if (m_focus && QApplication::focusWidget() != m_focus) {
            m_focus->setFocus(Qt::OtherFocusReason);
            if (m_active) (void)QTest::qWaitFor([this] { return !m_focus || m_focus->hasFocus(); });
        }
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

  private:
    QPointer<QAbstractItemView> m_view;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_window;
    bool m_active;
    QPersistentModelIndex m_current;
    QItemSelection m_selected;
    QSignalBlocker m_quiet;
};

// What the window shows, to tell that a key did something: each visible widget, the texts of
// its labels, fields, buttons and boxes, the rows of its other lists, the focus and the windows
// open. The probed list's own current row and selection are left out (Down moves them).
QStringList shownState(const QAbstractItemView* probed) {
    QStringList state;
    QWidget* window = probed->window();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (const QWidget* w : std::as_const(widgets)) {
        if (!w->isVisible()) continue;
        QString line = QString::number(reinterpret_cast<quintptr>(w), 16);
        if (const auto* label = qobject_cast<const QLabel*>(w))
            line += QLatin1Char(' ') + label->text();
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            line += QLatin1Char(' ') + edit->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            line += QLatin1Char(' ') + button->text() +
                    (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            line += QLatin1Char(' ') + combo->currentText();
        else if (const auto* box = qobject_cast<const QAbstractSpinBox*>(w))
            line += QLatin1Char(' ') + box->text();
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model())
            line += QStringLiteral(" rows %1").arg(view->model()->rowCount(view->rootIndex()));
        state << line;
    }
    state << QStringLiteral("focus %1").arg(reinterpret_cast<quintptr>(QApplication::focusWidget()), 0, 16);
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) state << QStringLiteral("window %1").arg(reinterpret_cast<quintptr>(w), 0, 16);
    return state;
}

// The fields that may serve a list that takes no focus, nearest first: the list's focus proxy,
// else the text fields just above it that overlap it sideways (a suggestion list under the field
// it completes, in the field's layout or laid over the window beneath it).
QList<QWidget*> servingFields(const QAbstractItemView* view) {
    QList<QWidget*> fields;
    if (QWidget* proxy = view->focusProxy(); proxy && proxy->isVisible() && proxy->isEnabled())
        fields << proxy;
    QWidget* window = view->window();
    const QRect list(view->mapTo(window, QPoint(0, 0)), view->size());
    QList<std::pair<int, QWidget*>> near;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // An editable box's or spin box's own line edit gives its keys to the box.
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
            !(edit->focusPolicy() & Qt::TabFocus) || qobject_cast<QComboBox*>(edit->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || view->isAncestorOf(edit) ||
            fields.contains(edit))
            continue;
        const QRect field(edit->mapTo(window, QPoint(0, 0)), edit->size());
        const int gap = list.top() - field.bottom();
        const bool sideways = field.left() < list.right() && list.left() < field.right();
        if (sideways && gap >= -2 && gap <= std::max(48, field.height() * 2)) near.append({gap, edit});
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [gap, edit] : near)
        if (fields.size() < 3) fields << edit;
    return fields;
}

void sendKey(QWidget* to, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
    if (!to) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &release);
}

// Whether the field drives the list: Down in the field moves the list's current row (or its
// selection), and Enter there then does something the window shows (the row's action: the pick
// lands, the list closes, the focus moves on, a window opens). Keys the field lets pass are kept
// from what holds it, and a window that opens is closed at once. This one probe does run the
// row's action, as the operator's Enter would; the focus is put back afterwards.
bool fieldDrivesList(const QPointer<QAbstractItemView>& view, QWidget* field) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> guard(field);
    QWidget* holder = field->parentWidget();
    KeyStop stop;
    if (holder) holder->installEventFilter(&stop);
    const auto highlight = [&view] {
        QStringList rows;
        if (!view) return rows;
        rows << QString::number(view->currentIndex().row());
        if (view->selectionModel())
            for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
                rows << QString::number(index.row());
        return rows;
    };
    field->setFocus(Qt::TabFocusReason);
    const QStringList before = highlight();
    sendKey(field, Qt::Key_Down);
    const bool moved = QTest::qWaitFor(
        [&] {
            return !view || (view->isVisible() && highlight() != before && view->currentIndex().isValid());
        },
        500);
    bool acted = false;
    if (moved && view && guard) {
        const QStringList shown = shownState(view);
        WindowTrap trap;
        sendKey(field, Qt::Key_Return);
        acted = QTest::qWaitFor(
            [&] {
                trap.closeNew();
                return !view || trap.opened() > 0 || shownState(view) != shown;
            },
            1000);
    }
    if (holder && guard) holder->removeEventFilter(&stop);
    if (focus && QApplication::focusWidget() != focus) focus->setFocus(Qt::OtherFocusReason);
    return acted;
}

QString describe(const QAbstractItemView* view) {
    QString name = QString::fromLatin1(view->metaObject()->className());
    if (!view->objectName().isEmpty()) name += QLatin1Char('#') + view->objectName();
    if (!view->accessibleName().isEmpty())
        name += QStringLiteral(" \"") + view->accessibleName() + QLatin1Char('"');
    return name;
}

}  // namespace row_click_checks_detail

QStringList mouseOnlyRows(QWidget* root) {
    using namespace row_click_checks_detail;
    QStringList faults;
    const QList<QAbstractItemView*> views = root->findChildren<QAbstractItemView*>();
    for (const QPointer<QAbstractItemView> view : views) {
        if (!view || !view->isVisible() || !view->isEnabled() || qobject_cast<QHeaderView*>(view.data()))
            continue;
        if (!view->model() || qtOwnInnerView(view)) continue;
        const QList<QPersistentModelIndex> rows = shownRows(view);
        if (rows.isEmpty()) continue;
        const Listened listened = listenersOf(view);
        if (listened.keys || rowKeyShortcut(view)) continue;
        QString how;
        {
            const Restore restore(view);
            const DelegateReach reach = delegateReach(view, rows);
            const bool rowWide = !listened.mouse.isEmpty() || reach.rowWide;
            if (!rowWide && !reach.part) continue;
            how = !listened.mouse.isEmpty() ? QStringLiteral("a click on a row works it (%1 has listeners)")
                                                  .arg(listened.mouse.join(QLatin1Char('/')))
                  : reach.rowWide
                      ? QStringLiteral("a click on a row works it (its delegate takes the click)")
                      : QStringLiteral("a click on a part of a row works it (its delegate takes it there)");
            if (view->focusPolicy() & Qt::TabFocus) {
                if (reach.space) continue;
                if (rowWide) {
                    faults << describe(view) + QStringLiteral(": ") + how +
                                  QStringLiteral(", and neither Enter (its activated) nor Space does");
                    continue;
                }
                if (!menuOpensByKeys(view, rows.first()))
                    faults << describe(view) + QStringLiteral(": ") + how +
                                  QStringLiteral(
                                      ", and no key does (not Enter, Space, the menu key nor Shift+F10)");
                continue;
            }
        }
        // A list that takes no focus on purpose (suggestions under a field) is worked by its
        // field's keys: Down there moves its row, Enter there works it.
        const QString name = describe(view);
        const QList<QWidget*> fields = servingFields(view);
        bool served = false;
        for (const QPointer<QWidget> field : fields)
            if (!served && field && view) served = fieldDrivesList(view, field);
        if (!served)
            faults << name + QStringLiteral(": ") + how +
                          (fields.isEmpty()
                               ? QStringLiteral(", and the list is no Tab stop")
                               : QStringLiteral(", the list is no Tab stop, and no field above it "
                                                "works its rows (Down, then Enter)"));
    }
    return faults;
}

}  // namespace vk::test
