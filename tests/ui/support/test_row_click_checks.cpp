#include "support/row_click_checks.h"
#include "support/test_registry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace row_click_checks_test_detail {

// What the planted list's mouse does.
enum class Mouse {
    nothing,
    clicked,              // a lambda on clicked
    doubleClickedByName,  // SIGNAL()/SLOT() on doubleClicked
    pressedAsListView,    // QListView::pressed, a member of the list's own class
    delegateRow,          // the delegate takes a release anywhere on the row
    delegateButton,       // the delegate takes a release on a button it paints at the row's end
};

// What the planted list's keys do.
enum class Keys {
    nothing,
    activated,      // a listener on activated
    enterAction,    // an action of the list's with Enter
    delegateSpace,  // the delegate takes Space
    menuKeyPopup,   // the menu key opens a menu shown with popup()
    menuKeyExec,    // the menu key opens a menu run with exec()
    shiftF10,       // only Shift+F10 opens it
};

// Rows of 32 px; a button painted in the last 24 px of each, or the whole row, takes a click.
class PaintedDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    PaintedDelegate(bool wholeRow, bool space, QObject* parent)
        : QStyledItemDelegate(parent), m_wholeRow(wholeRow), m_space(space) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 32}; }
    static QRect button(const QRect& row) { return {row.right() - 24, row.top() + 6, 20, 20}; }

  Q_SIGNALS:
    void acted(int row);

  protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (m_wholeRow || button(option.rect).contains(at)) {
                Q_EMIT acted(index.row());
                return true;
            }
        }
        if (m_space && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            Q_EMIT acted(index.row());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

  private:
    bool m_wholeRow;
    bool m_space;
};

// Opens the row's menu from the keys, as a screen's filter on its list does.
class MenuKeys : public QObject {
  public:
    MenuKeys(QAbstractItemView* view, Keys keys) : QObject(view), m_view(view), m_keys(keys) {}
    int opened = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_view || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey = key->key() == Qt::Key_Menu;
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier;
        if (!(m_keys == Keys::shiftF10 ? shiftF10 : menuKey)) return false;
        ++opened;
        auto* menu = new QMenu(m_view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Ver detalhes"));
        const QPoint at =
            m_view->viewport()->mapToGlobal(m_view->visualRect(m_view->currentIndex()).center());
        if (m_keys == Keys::menuKeyExec)
            menu->exec(at);
        else
            menu->popup(at);
        return true;
    }

  private:
    QAbstractItemView* m_view;
    Keys m_keys;
};

// What a slot named in a string connection counts.
class Counter : public QObject {
    Q_OBJECT
  public:
    int count = 0;
  public Q_SLOTS:
    void hit() { ++count; }
};

// A dialog with a default button and a list of three rows (check boxes when nothing else acts).
struct Planted {
    std::unique_ptr<QDialog> root = std::make_unique<QDialog>();
    QListView* list = new QListView(root.get());
    QStandardItemModel* model = new QStandardItemModel(3, 1, list);
    QPushButton* confirm = new QPushButton(QStringLiteral("Confirmar"), root.get());
    PaintedDelegate* delegate = nullptr;
    MenuKeys* menuKeys = nullptr;
    Counter counter;
    int acted = 0;

    Planted(Mouse mouse, Keys keys) {
        auto* column = new QVBoxLayout(root.get());
        list->setObjectName(QStringLiteral("operacoesLista"));
        for (int row = 0; row < 3; ++row) {
            model->setData(model->index(row, 0), QStringLiteral("Operação %1").arg(row + 1));
            // Check boxes, which a click and Space both turn, on the list that is nothing else.
            if (mouse != Mouse::nothing || keys != Keys::nothing) continue;
            model->item(row)->setCheckable(true);
            model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
        }
        list->setModel(model);
        column->addWidget(list);
        confirm->setDefault(true);
        column->addWidget(confirm);
        if (mouse == Mouse::delegateRow || mouse == Mouse::delegateButton || keys == Keys::delegateSpace) {
            delegate = new PaintedDelegate(mouse == Mouse::delegateRow, keys == Keys::delegateSpace, list);
            list->setItemDelegate(delegate);
            QObject::connect(delegate, &PaintedDelegate::acted, root.get(), [this] { ++acted; });
        }
        const auto act = [this] { ++acted; };
        switch (mouse) {
            case Mouse::clicked:
                QObject::connect(list, &QAbstractItemView::clicked, root.get(), act);
                break;
            case Mouse::doubleClickedByName:
                QObject::connect(list, SIGNAL(doubleClicked(QModelIndex)), &counter, SLOT(hit()));
                break;
            case Mouse::pressedAsListView:
                QObject::connect(list, &QListView::pressed, root.get(), act);
                break;
            default:
                break;
        }
        switch (keys) {
            case Keys::activated:
                QObject::connect(list, &QListView::activated, root.get(), act);
                break;
            case Keys::enterAction: {
                auto* open = new QAction(QStringLiteral("Abrir"), list);
                open->setShortcut(Qt::Key_Return);
                open->setShortcutContext(Qt::WidgetShortcut);
                list->addAction(open);
                break;
            }
            case Keys::menuKeyPopup:
            case Keys::menuKeyExec:
            case Keys::shiftF10:
                menuKeys = new MenuKeys(list, keys);
                list->installEventFilter(menuKeys);
                break;
            default:
                break;
        }
        root->resize(420, 260);
    }

    bool show() {
        root->show();
        if (!QTest::qWaitForWindowExposed(root.get())) return false;
        root->activateWindow();
        return QTest::qWaitForWindowActive(root.get());
    }
};

// What the field above a list of suggestions does with its keys.
enum class FieldKeys {
    none,          // nothing: the list is the mouse's alone
    downAndEnter,  // Down moves the list's row, Enter picks it
    downOnly,      // Down moves the row, Enter picks nothing
    enterOnly,     // Enter picks the first row, Down moves nothing
};

// A material field with its suggestions under it, as a typeahead lays them out: the list takes no
// focus, a press on a row picks it, and the field's keys (by a filter of the screen's) drive it.
struct Suggestions : QObject {
    std::unique_ptr<QDialog> root = std::make_unique<QDialog>();
    QLineEdit* field = new QLineEdit(root.get());
    QListView* list = new QListView(root.get());
    QStandardItemModel* model = new QStandardItemModel(3, 1, list);
    QPushButton* confirm = new QPushButton(QStringLiteral("Confirmar"), root.get());
    FieldKeys keys;
    int picked = 0;

    Suggestions(FieldKeys fieldKeys, bool proxyBelow) : keys(fieldKeys) {
        auto* column = new QVBoxLayout(root.get());
        field->setAccessibleName(QStringLiteral("Material"));
        field->setText(QStringLiteral("co"));
        list->setObjectName(QStringLiteral("materialSugestoes"));
        list->setFocusPolicy(Qt::NoFocus);
        const QStringList names{QStringLiteral("Cobre misto"), QStringLiteral("Cobre mel"),
                                QStringLiteral("Cobre")};
        for (int row = 0; row < 3; ++row) model->setData(model->index(row, 0), names.at(row));
        list->setModel(model);
        // Below the list, far from it, the field serves it only as its focus proxy.
        if (!proxyBelow) column->addWidget(field);
        column->addWidget(list);
        column->addWidget(confirm);
        if (proxyBelow) {
            column->addSpacing(80);
            column->addWidget(field);
            list->setFocusProxy(field);
        }
        confirm->setDefault(true);
        QObject::connect(list, &QListView::pressed, this,
                         [this](const QModelIndex& index) { pick(index.row()); });
        field->installEventFilter(this);
        root->resize(420, 320);
    }

    void pick(int row) {
        ++picked;
        field->setText(model->index(row, 0).data().toString());
        list->hide();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool down = keys == FieldKeys::downAndEnter || keys == FieldKeys::downOnly;
        const bool enter = keys == FieldKeys::downAndEnter || keys == FieldKeys::enterOnly;
        if (key == Qt::Key_Down && down) {
            const int row = std::min(list->currentIndex().row() + 1, model->rowCount() - 1);
            list->setCurrentIndex(model->index(row, 0));
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enter && list->isVisible()) {
            pick(list->currentIndex().isValid() ? list->currentIndex().row() : 0);
            return true;
        }
        return false;
    }

    bool show() {
        root->show();
        if (!QTest::qWaitForWindowExposed(root.get())) return false;
        root->activateWindow();
        return QTest::qWaitForWindowActive(root.get());
    }
};

}  // namespace row_click_checks_test_detail

using namespace row_click_checks_test_detail;

Q_DECLARE_METATYPE(row_click_checks_test_detail::Mouse)
Q_DECLARE_METATYPE(row_click_checks_test_detail::Keys)
Q_DECLARE_METATYPE(row_click_checks_test_detail::FieldKeys)

// A list whose rows the mouse works is worked by the keys too, however the click was wired.
class RowClickChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    void theKeysWorkWhatTheMouseWorks_data() {
        QTest::addColumn<Mouse>("mouse");
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("fault");  // empty for none
        const QString list = QStringLiteral("QListView#operacoesLista: ");
        const QString noEnter = QStringLiteral(", and neither Enter (its activated) nor Space does");
        QTest::newRow("caixas de seleção") << Mouse::nothing << Keys::nothing << QString();
        QTest::newRow("clique sem tecla")
            << Mouse::clicked << Keys::nothing
            << list + QStringLiteral("a click on a row works it (clicked has listeners)") + noEnter;
        QTest::newRow("clique e activated") << Mouse::clicked << Keys::activated << QString();
        QTest::newRow("clique e ação com Enter") << Mouse::clicked << Keys::enterAction << QString();
        QTest::newRow("duplo clique por nome")
            << Mouse::doubleClickedByName << Keys::nothing
            << list + QStringLiteral("a click on a row works it (doubleClicked has listeners)") + noEnter;
        QTest::newRow("pressed da QListView")
            << Mouse::pressedAsListView << Keys::nothing
            << list + QStringLiteral("a click on a row works it (pressed has listeners)") + noEnter;
        // A menu the keys open does not stand for a click on the row: that is Enter's.
        QTest::newRow("clique e só o menu")
            << Mouse::clicked << Keys::menuKeyPopup
            << list + QStringLiteral("a click on a row works it (clicked has listeners)") + noEnter;
        QTest::newRow("delegado na linha toda")
            << Mouse::delegateRow << Keys::nothing
            << list + QStringLiteral("a click on a row works it (its delegate takes the click)") + noEnter;
        QTest::newRow("delegado na linha e activated") << Mouse::delegateRow << Keys::activated << QString();
        QTest::newRow("delegado na linha e Espaço") << Mouse::delegateRow << Keys::delegateSpace << QString();
        QTest::newRow("botão pintado sem tecla")
            << Mouse::delegateButton << Keys::nothing
            << list + QStringLiteral(
                          "a click on a part of a row works it (its delegate takes it there), and no key "
                          "does (not Enter, Space, the menu key nor Shift+F10)");
        QTest::newRow("botão pintado e tecla de menu")
            << Mouse::delegateButton << Keys::menuKeyPopup << QString();
        QTest::newRow("botão pintado e menu por exec")
            << Mouse::delegateButton << Keys::menuKeyExec << QString();
        QTest::newRow("botão pintado e Shift+F10") << Mouse::delegateButton << Keys::shiftF10 << QString();
    }
    // The check's own probes leave the list as it was: no row acted on, no check box turned, no
    // menu left open, the current row, the selection and the focus as they were, and the menu
    // key never reaching the dialog around the list.
    void theKeysWorkWhatTheMouseWorks() {
        QFETCH(Mouse, mouse);
        QFETCH(Keys, keys);
        QFETCH(QString, fault);
        Planted planted(mouse, keys);
        QVERIFY(planted.show());
        planted.list->setFocus();
        planted.list->setCurrentIndex(planted.model->index(2, 0));
        QVERIFY(QTest::qWaitFor([&] { return planted.list->hasFocus(); }));
        QSignalSpy confirmed(planted.confirm, &QPushButton::clicked);
        const QStringList faults = vk::test::mouseOnlyRows(planted.root.get());
        QCOMPARE(faults, fault.isEmpty() ? QStringList{} : QStringList{fault});
        QCOMPARE(planted.acted, 0);
        QCOMPARE(planted.counter.count, 0);
        QCOMPARE(confirmed.count(), 0);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(planted.model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(planted.list->currentIndex(), planted.model->index(2, 0));
        QCOMPARE(QApplication::focusWidget(), planted.list);
        if (planted.menuKeys && fault.isEmpty()) QCOMPARE(planted.menuKeys->opened, 1);
    }

    // A list the keys cannot reach at all is refused whatever its keys would do; a hidden one is
    // not judged.
    void aListNoKeyReaches() {
        Planted planted(Mouse::clicked, Keys::menuKeyPopup);
        planted.list->setFocusPolicy(Qt::NoFocus);
        QVERIFY(planted.show());
        QCOMPARE(
            vk::test::mouseOnlyRows(planted.root.get()),
            QStringList{QStringLiteral("QListView#operacoesLista: a click on a row works it (clicked has "
                                       "listeners), and the list is no Tab stop")});
        planted.list->hide();
        QVERIFY(vk::test::mouseOnlyRows(planted.root.get()).isEmpty());
    }

    // A list of suggestions takes no focus on purpose: the field above it (or its focus proxy)
    // drives it. It passes when Down in the field moves its row and Enter there picks it, as the
    // probe shows by the pick itself; a field that drives only half of it, or none, leaves it the
    // mouse's alone. The field's Enter never reaches the dialog's default button.
    void aFieldWorksTheSuggestionsUnderIt_data() {
        QTest::addColumn<FieldKeys>("keys");
        QTest::addColumn<bool>("proxyBelow");
        QTest::addColumn<QString>("fault");  // empty for none
        const QString refused = QStringLiteral(
            "QListView#materialSugestoes: a click on a row works it (pressed has listeners), the list is no "
            "Tab stop, and no field above it works its rows (Down, then Enter)");
        QTest::newRow("Down e Enter no campo acima") << FieldKeys::downAndEnter << false << QString();
        QTest::newRow("Down e Enter no proxy de foco") << FieldKeys::downAndEnter << true << QString();
        QTest::newRow("campo sem teclas") << FieldKeys::none << false << refused;
        QTest::newRow("só Down") << FieldKeys::downOnly << false << refused;
        QTest::newRow("só Enter") << FieldKeys::enterOnly << false << refused;
        QTest::newRow("proxy sem teclas") << FieldKeys::none << true << refused;
    }
    void aFieldWorksTheSuggestionsUnderIt() {
        QFETCH(FieldKeys, keys);
        QFETCH(bool, proxyBelow);
        QFETCH(QString, fault);
        Suggestions planted(keys, proxyBelow);
        QVERIFY(planted.show());
        planted.field->setFocus();
        QTRY_VERIFY(planted.field->hasFocus());
        QSignalSpy confirmed(planted.confirm, &QPushButton::clicked);
        const QStringList faults = vk::test::mouseOnlyRows(planted.root.get());
        QCOMPARE(faults, fault.isEmpty() ? QStringList{} : QStringList{fault});
        QCOMPARE(confirmed.count(), 0);
        QVERIFY(planted.root->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), planted.field);
        // The probe's Enter did what the operator's does: the first suggestion, after one Down.
        QCOMPARE(planted.picked, fault.isEmpty() ? 1 : 0);
        if (fault.isEmpty()) QCOMPARE(planted.field->text(), QStringLiteral("Cobre misto"));
    }

    // The listeners Qt gives a list, table or tree widget of its own are not the screen's; the
    // item and cell signals the screen listens to are.
    void itemWidgetsSignals() {
        QDialog root;
        auto* column = new QVBoxLayout(&root);
        auto* list = new QListWidget(&root);
        list->setAccessibleName(QStringLiteral("Bancos"));
        list->addItems({QStringLiteral("Banco A"), QStringLiteral("Banco B")});
        auto* table = new QTableWidget(2, 2, &root);
        for (int row = 0; row < 2; ++row)
            table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Linha %1").arg(row + 1)));
        column->addWidget(list);
        column->addWidget(table);
        root.resize(420, 360);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QVERIFY(vk::test::mouseOnlyRows(&root).isEmpty());
        int hits = 0;
        QObject::connect(list, &QListWidget::itemClicked, &root, [&hits] { ++hits; });
        QObject::connect(table, &QTableWidget::cellDoubleClicked, &root, [&hits] { ++hits; });
        const QString noEnter = QStringLiteral(", and neither Enter (its activated) nor Space does");
        QCOMPARE(vk::test::mouseOnlyRows(&root),
                 (QStringList{QStringLiteral("QListWidget \"Bancos\": a click on a row works it (itemClicked "
                                             "has listeners)") +
                                  noEnter,
                              QStringLiteral("QTableWidget: a click on a row works it (cellDoubleClicked has "
                                             "listeners)") +
                                  noEnter}));
        QObject::connect(list, &QListWidget::itemActivated, &root, [&hits] { ++hits; });
        QObject::connect(table, &QTableWidget::cellActivated, &root, [&hits] { ++hits; });
        QVERIFY(vk::test::mouseOnlyRows(&root).isEmpty());
        QCOMPARE(hits, 0);
    }
};

VK_TEST_CLASS(RowClickChecksTest)
#include "test_row_click_checks.moc"
