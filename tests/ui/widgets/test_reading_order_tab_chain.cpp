#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/focus_in_view.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "support/app_look.h"
#include "support/keyboard_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

using namespace vk;

namespace {

// A small form built the way screens grow: its button row made last, above the fields, and the
// fields inside a scroll area.
struct GrownForm {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QScrollArea* scroll = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* phone = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;

    GrownForm() {
        auto* column = new QVBoxLayout(root.get());
        auto* buttons = new QHBoxLayout;
        column->addLayout(buttons);
        scroll = new QScrollArea(root.get());
        scroll->setWidgetResizable(true);
        auto* body = new QWidget;
        auto* fields = new QVBoxLayout(body);
        name = new QLineEdit(body);
        name->setObjectName(QStringLiteral("name"));
        name->setAccessibleName(QStringLiteral("Nome"));
        phone = new QLineEdit(body);
        phone->setObjectName(QStringLiteral("phone"));
        phone->setAccessibleName(QStringLiteral("Telefone"));
        fields->addWidget(name);
        fields->addWidget(phone);
        scroll->setWidget(body);
        column->addWidget(scroll);
        // Made after the fields, laid out above them.
        cancel = new QPushButton(QStringLiteral("Cancelar"), root.get());
        save = new QPushButton(QStringLiteral("Salvar"), root.get());
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        root->resize(420, 260);
    }

    void show() {
        root->show();
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }
};

}  // namespace

class ReadingOrderTabChainTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::applyLook(QStringLiteral("light")); }

    // Made in another order, walked top to bottom: the buttons above, then the fields; the
    // scroll area around the fields is no stop of its own. The check sees the faults before.
    void chainFollowsTheLayout() {
        test::ScopedAppLook keep;
        test::applyLook(QStringLiteral("light"));
        GrownForm form;
        form.show();
        const QStringList before = test::tabChainFaults(form.root.get(), {}, form.name);
        QVERIFY2(before.join(QLatin1Char('\n')).contains(QStringLiteral("QScrollArea")) ||
                     before.join(QLatin1Char('\n')).contains(QStringLiteral("reading order")),
                 qPrintable(before.join(QLatin1Char('\n'))));

        chainTabsInReadingOrder(form.root.get());
        QCOMPARE(form.scroll->focusPolicy(), Qt::NoFocus);
        QList<QWidget*> walked;
        form.cancel->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 4; ++i) {
            walked << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(walked, (QList<QWidget*>{form.cancel, form.save, form.name, form.phone}));
        const QStringList after = test::tabChainFaults(form.root.get(), {}, form.cancel);
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
    }

    // A window whose button was made before the fields and laid out under them: its chain starts
    // at the first field, though Qt keeps a pair already in order counting round the window's
    // end, which would leave the button the window's first stop.
    void windowsChainStartsAtItsFirstField() {
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        auto* save = new QPushButton(QStringLiteral("Salvar"), &root);
        auto* name = new QLineEdit(&root);
        name->setAccessibleName(QStringLiteral("Nome"));
        auto* phone = new QLineEdit(&root);
        phone->setAccessibleName(QStringLiteral("Telefone"));
        column->addWidget(name);
        column->addWidget(phone);
        column->addWidget(save);
        chainTabsInReadingOrder(&root);
        QList<QWidget*> chain;
        for (QWidget* w = root.nextInFocusChain(); w && w != &root; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) chain << w;
        QCOMPARE(chain, (QList<QWidget*>{name, phone, save}));
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        const QStringList faults = test::tabChainFaults(&root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A column taller than its scroll area: Tab scrolls it to each stop, and the order is judged
    // as the column lies once the stop has the focus, not against where the last one was before
    // the scroll. A stop put out of order is still found.
    void scrolledColumnIsReadInOrder_data() {
        QTest::addColumn<bool>("outOfOrder");
        QTest::newRow("in order") << false;
        QTest::newRow("out of order") << true;
    }
    void scrolledColumnIsReadInOrder() {
        QFETCH(bool, outOfOrder);
        QWidget root;
        auto* outer = new QVBoxLayout(&root);
        auto* area = new QScrollArea(&root);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        QList<QPushButton*> buttons;
        for (int i = 0; i < 6; ++i) {
            auto* button = new QPushButton(QStringLiteral("Opção %1").arg(i + 1), column);
            button->setMinimumHeight(60);
            rows->addWidget(button);
            buttons << button;
        }
        if (outOfOrder) QWidget::setTabOrder(buttons.at(1), buttons.at(3));
        area->setWidget(column);
        outer->addWidget(area);
        root.resize(300, 150);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        QVERIFY(column->height() > 2 * area->viewport()->height());
        const QStringList faults = test::tabChainFaults(&root, {}, buttons.first());
        const QString all = faults.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("reading order")) == outOfOrder, qPrintable(all));
    }

    // Tab from a control above a scroll area to a stop below its fold: Qt scrolls only for a Tab
    // pressed inside the area, so without keepFocusInView the stop stays out of view.
    void focusReachedFromAboveIsScrolledIntoView_data() {
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept in view") << true;
        QTest::newRow("plain scroll area") << false;
    }
    void focusReachedFromAboveIsScrolledIntoView() {
        QFETCH(bool, kept);
        QWidget root;
        auto* outer = new QVBoxLayout(&root);
        auto* above = new QPushButton(QStringLiteral("Tentar novamente"), &root);
        outer->addWidget(above);
        auto* area = new QScrollArea(&root);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->addSpacing(600);
        auto* below = new QPushButton(QStringLiteral("Hoje"), column);
        rows->addWidget(below);
        area->setWidget(column);
        outer->addWidget(area);
        if (kept) keepFocusInView(&root);
        root.resize(300, 200);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        above->setFocus(Qt::TabFocusReason);
        QTest::keyClick(above, Qt::Key_Tab);
        QVERIFY(below->hasFocus());
        QCOMPARE(!below->visibleRegion().isEmpty(), kept);
    }

    // Tab inside a scroll area to a text field of several lines below its fold: Qt scrolls only as
    // far as the field's cursor, its first line; keepFocusInView shows the whole field.
    void textFieldReachedByTabShowsWhole_data() {
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept in view") << true;
        QTest::newRow("plain scroll area") << false;
    }
    void textFieldReachedByTabShowsWhole() {
        QFETCH(bool, kept);
        QWidget root;
        auto* outer = new QVBoxLayout(&root);
        auto* area = new QScrollArea(&root);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        auto* above = new QPushButton(QStringLiteral("Instagram"), column);
        rows->addWidget(above);
        rows->addSpacing(600);
        auto* message = new QPlainTextEdit(column);
        message->setFixedHeight(90);
        rows->addWidget(message);
        rows->addSpacing(600);
        area->setWidget(column);
        outer->addWidget(area);
        if (kept) keepFocusInView(area);
        root.resize(300, 200);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        above->setFocus(Qt::TabFocusReason);
        QTest::keyClick(above, Qt::Key_Tab);
        QVERIFY(message->hasFocus());
        QVERIFY(!message->visibleRegion().isEmpty());
        QCOMPARE(message->visibleRegion().boundingRect().size() == message->size(), kept);
    }

    // A text taller than the area's view, reached by Tab from above it: it shows from its top, a
    // little below the view's edge, and again so when the focus comes back to it. Margins of half
    // the control would show its end at one call and its start at the next.
    void aTextTallerThanTheViewShowsItsStartEachTime() {
        QWidget root;
        auto* outer = new QVBoxLayout(&root);
        auto* above = new QPushButton(QStringLiteral("Instagram"), &root);
        outer->addWidget(above);
        auto* area = new QScrollArea(&root);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->addSpacing(600);
        auto* message = new QPlainTextEdit(column);
        message->setFixedHeight(400);
        rows->addWidget(message);
        rows->addSpacing(600);
        area->setWidget(column);
        outer->addWidget(area);
        keepFocusInView(&root);
        root.resize(300, 200);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        QVERIFY(message->height() > area->viewport()->height());
        for (int time = 0; time < 2; ++time) {
            above->setFocus(Qt::TabFocusReason);
            QTest::keyClick(above, Qt::Key_Tab);
            QVERIFY(message->hasFocus());
            QCOMPARE(message->mapTo(area->viewport(), QPoint(0, 0)).y(), 8);
        }
    }

    // A button with a sheet of its own: without the ring rule its border hides the program's
    // ring; with it, the ring reads at 3:1 on what the button sits on, in both looks.
    void privateSheetKeepsTheRing_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("withRing");
        for (const char* look : {"light", "dark"}) {
            QTest::addRow("%s, own ring", look) << QString::fromLatin1(look) << true;
            QTest::addRow("%s, no ring", look) << QString::fromLatin1(look) << false;
        }
    }
    void privateSheetKeepsTheRing() {
        QFETCH(QString, look);
        QFETCH(bool, withRing);
        test::ScopedAppLook keep;
        test::applyLook(look);
        QWidget root;
        auto* row = new QHBoxLayout(&root);
        const QColor fill(0x2E, 0x7D, 0x32);
        const QColor surround = root.palette().color(QPalette::Window);
        auto* plain = new QPushButton(QStringLiteral("Voltar"), &root);
        auto* own = new QPushButton(QStringLiteral("Compra"), &root);
        QString sheet =
            QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid %1; }")
                .arg(fill.name());
        if (withRing) sheet += focusRingRule(QStringLiteral("QPushButton"), surround, fill);
        own->setStyleSheet(sheet);
        auto* last = new QPushButton(QStringLiteral("Fechar"), &root);
        row->addWidget(plain);
        row->addWidget(own);
        row->addWidget(last);
        root.resize(420, 80);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        const QStringList faults = test::tabChainFaults(&root, {}, plain);
        const bool ownFails =
            faults.join(QLatin1Char('\n')).contains(QStringLiteral("\"Compra\": focus ring"));
        QVERIFY2(ownFails != withRing, qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(!faults.join(QLatin1Char('\n')).contains(QStringLiteral("\"Voltar\"")),
                 qPrintable(faults.join(QLatin1Char('\n'))));
        own->setFocus(Qt::TabFocusReason);
        test::grabToPng(&root, QStringLiteral("anel_de_foco_") + look + (withRing ? "" : "_sem_anel"));
    }

    // Names a screen reader reads: an icon alone, a choice box by its value, a symbol first.
    void namesAreReadAsWords() {
        QWidget root;
        auto* row = new QHBoxLayout(&root);
        auto* icon = new QToolButton(&root);
        icon->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
        auto* combo = new QComboBox(&root);
        combo->addItem(QStringLiteral("Fornecedor"));
        auto* add = new QPushButton(QStringLiteral("+  Cadastrar"), &root);
        auto* search = new QLineEdit(&root);
        row->addWidget(icon);
        row->addWidget(combo);
        row->addWidget(add);
        row->addWidget(search);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(test::unnamedControls(&root).size(), 4);

        icon->setAccessibleName(QStringLiteral("Remover"));
        auto* caption = new QLabel(QStringLiteral("Tipo"), &root);
        row->addWidget(caption);
        combo->setAccessibleName(QStringLiteral("Tipo"));
        add->setAccessibleName(QStringLiteral("Cadastrar"));
        auto* searchCaption = new QLabel(QStringLiteral("Buscar"), &root);
        searchCaption->setBuddy(search);
        row->addWidget(searchCaption);
        const QStringList faults = test::unnamedControls(&root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every other stop the keys reach is named too (a table, a text area, a spin box, a control
    // that paints itself), and one that paints itself says what it is: a plain widget reads as a
    // filler. A tab widget hands its focus to its bar, whose tabs are read by their texts.
    void everyStopIsNamedAndHasARole() {
        QWidget root;
        auto* row = new QHBoxLayout(&root);
        auto* table = new QTableView(&root);
        auto* notes = new QPlainTextEdit(&root);
        auto* count = new QSpinBox(&root);
        auto* strip = new QWidget(&root);
        strip->setFocusPolicy(Qt::StrongFocus);
        strip->setMinimumSize(40, 20);
        auto* tabs = new QTabWidget(&root);
        tabs->addTab(new QWidget, QStringLiteral("Estoque"));
        for (QWidget* w : std::initializer_list<QWidget*>{table, notes, count, strip, tabs})
            row->addWidget(w);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QStringList before = test::unnamedControls(&root);
        QCOMPARE(before.size(), 4);
        QVERIFY2(!before.join(QLatin1Char('\n')).contains(QStringLiteral("QTabWidget")),
                 qPrintable(before.join(QLatin1Char('\n'))));

        table->setAccessibleName(QStringLiteral("Recebimentos"));
        notes->setAccessibleName(QStringLiteral("Observação"));
        auto* countCaption = new QLabel(QStringLiteral("Quantidade"), &root);
        countCaption->setBuddy(count);
        row->addWidget(countCaption);
        // Named first, as most controls are built: the role still takes.
        strip->setAccessibleName(QStringLiteral("Ver materiais"));
        QCOMPARE(test::unnamedControls(&root),
                 QStringList{QStringLiteral("QWidget: no role (read as a filler)")});
        giveAccessibleRole(strip, QAccessible::Button);
        const QStringList faults = test::unnamedControls(&root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(strip);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Ver materiais"));
    }

    // A field's action that does something needs a key of its own; a mark that only shows what
    // the field is for does not, nor does Qt's own clear button. A link the keys cannot reach is
    // refused too.
    void fieldActionsAndLinksNeedAKey() {
        QWidget root;
        auto* row = new QHBoxLayout(&root);
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
        auto* driver = new QLineEdit(&root);
        driver->setAccessibleName(QStringLiteral("Motorista"));
        QAction* picker = driver->addAction(icon, QLineEdit::TrailingPosition);
        picker->setToolTip(QStringLiteral("Selecionar motorista"));
        int opened = 0;
        QObject::connect(picker, &QAction::triggered, &root, [&opened] { ++opened; });
        auto* search = new QLineEdit(&root);
        search->setAccessibleName(QStringLiteral("Buscar"));
        search->addAction(icon, QLineEdit::LeadingPosition)->setText(QStringLiteral("Buscar"));
        search->setClearButtonEnabled(true);
        search->setText(QStringLiteral("ferro"));
        auto* link = new QLabel(QStringLiteral("<a href=\"#termos\">Ver termos</a>"), &root);
        for (QWidget* w : std::initializer_list<QWidget*>{driver, search, link}) row->addWidget(w);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QStringList refused = test::mouseOnlyControls(&root);
        const QStringList expected{
            QStringLiteral("QLineEdit: \"Selecionar motorista\" opens only from the mouse"),
            QStringLiteral(
                "QLabel: the link in \"<a href=\"#termos\">Ver termos</a>\" opens only from the mouse")};
        QVERIFY2(refused == expected, qPrintable(refused.join(QLatin1Char('\n'))));

        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        giveFieldActionKey(picker, QStringLiteral("Selecionar motorista"), kFieldPickerKey);
        QCOMPARE(picker->toolTip(), QStringLiteral("Selecionar motorista (Alt+↓)"));
        const QStringList faults = test::mouseOnlyControls(&root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The key works the action only while its field has the focus.
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClick(search, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(opened, 0);
        driver->setFocus();
        QTRY_VERIFY(driver->hasFocus());
        QTest::keyClick(driver, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(opened, 1);
    }
};

VK_TEST_CLASS(ReadingOrderTabChainTest)
#include "test_reading_order_tab_chain.moc"
