/*
 * Checks the general dialog: its texts and colours, the answer it gives to clicks and keys, where
 * the focus starts, and how it fits short windows. Tests of answers start showVarkenDialog, act on
 * the open dialog and await its task, which yields the value of the chosen action or an invalid
 * QVariant when dismissed. Tests of looks and layout build a VarkenDialog directly over m_window,
 * whose size stands for the screen's, and some set an action handler to record choices. Layout
 * settles over several turns of the event loop, so many sizes are waited for rather than read
 * once.
 */
#include "core/theme/app_theme.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "dialog_test_helpers.h"
#include "support/async.h"
#include "support/scroll_height_checks.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

using namespace vk;

// Data columns hold these enums as QVariant, which needs them declared as metatypes. The macro
// specialises a Qt template, so it stands outside any namespace and names the types in full.
Q_DECLARE_METATYPE(vk::VarkenDialogType)
Q_DECLARE_METATYPE(vk::VarkenDialogPriority)

namespace {

// The label is what the user sees and what actionButton() searches for; the value is what the task
// answers.
VarkenDialogAction action(const QString& label, QVariant value, bool primary = false,
                          bool destructive = false) {
    VarkenDialogAction a;
    a.label = label;
    a.value = std::move(value);
    a.primary = primary;
    a.destructive = destructive;
    return a;
}

// Each action's value is its position, so an answer of 1 means "Excluir". That one is the primary
// action and, despite its label, not marked destructive; with a single action there is only
// "Cancelar" and no primary. The count may not go over three, the number of labels.
VarkenDialogOptions options(int actionCount = 2) {
    VarkenDialogOptions o;
    o.type = VarkenDialogType::confirm;
    o.title = QStringLiteral("Excluir pedido?");
    o.message = QStringLiteral("Esta ação não pode ser desfeita.");
    const QStringList labels{QStringLiteral("Cancelar"), QStringLiteral("Excluir"),
                             QStringLiteral("Arquivar")};
    for (int i = 0; i < actionCount; ++i) o.actions.append(action(labels[i], i, i == 1));
    return o;
}

// Negative, so that neither marker can be taken for the position of an action.
constexpr int kDismissed = -1;
constexpr int kStillOpen = -2;

}  // namespace

class VarkenDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

  private Q_SLOTS:
    // The window is wide enough to keep two actions side by side; tests of narrow or short windows
    // resize it before they build their dialog.
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
    }
    void cleanup() {
        m_window.reset();
        // Finishes the deletions that wait for the event loop, so that openDialog in the next test
        // does not come upon a dialog of this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void actionLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("actions");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("three actions, wide") << 1366 << 3 << true;
        // Two actions change over between 519 and 520 px of window width, so both sides of the
        // edge are tried. Three are stacked even on a wide window, and one alone is not.
        QTest::newRow("two actions, 519 px") << 519 << 2 << true;
        QTest::newRow("two actions, 520 px") << 520 << 2 << false;
        QTest::newRow("one action, wide") << 1366 << 1 << false;
    }
    void actionLayout() {
        QFETCH(int, width);
        QFETCH(int, actions);
        QFETCH(bool, stacked);
        m_window->resize(width, 768);
        // Deleted by hand at the end. If a check fails and returns first, the window deletes it as
        // its child in cleanup.
        auto* dialog = new VarkenDialog(options(actions), m_window.get());
        dialog->show();
        QCOMPARE(dialog->actionsStacked(), stacked);
        const auto buttons = dialog->actionButtons();
        QCOMPARE(buttons.size(), actions);
        if (actions >= 2) {
            // Buttons may sit in different containers, so their corners are compared in the
            // dialog's own coordinates.
            const QPoint first = buttons[0]->mapTo(dialog, QPoint(0, 0));
            const QPoint second = buttons[1]->mapTo(dialog, QPoint(0, 0));
            if (stacked) {
                QCOMPARE(first.x(), second.x());
                // Stacked buttons share a left edge and a width, with at least 10 px between them.
                QVERIFY(second.y() >= first.y() + buttons[0]->height() + 10);
                QCOMPARE(buttons[0]->width(), buttons[1]->width());
            } else {
                QCOMPARE(first.y(), second.y());
                // Side by side they are at least 12 px apart and share the width evenly; an odd
                // number of pixels leaves one of them a pixel wider.
                QVERIFY(second.x() >= first.x() + buttons[0]->width() + 12);
                QVERIFY(qAbs(buttons[0]->width() - buttons[1]->width()) <= 1);
            }
        }
        // The limit holds in every row, also on a window of 1366 px.
        QVERIFY(dialog->width() <= 420);
        delete dialog;
    }

    void blankTextsAreLeftOut() {
        VarkenDialogOptions o = options();
        o.message = QStringLiteral("   ");
        o.contextChip = QStringLiteral("  ");
        VarkenDialog blank(o, m_window.get());
        // A text of blanks alone gets no label at all, so callers of these two have to expect
        // null.
        QVERIFY(!blank.messageLabel());
        QVERIFY(!blank.chipLabel());

        o.message = QStringLiteral("  O pedido será removido.  ");
        o.contextChip = QStringLiteral(" Pedido 1234 ");
        VarkenDialog filled(o, m_window.get());
        QCOMPARE(filled.titleLabel()->text(), QStringLiteral("Excluir pedido?"));
        // Blanks at the ends are cut, those between the words stay.
        QCOMPARE(filled.messageLabel()->text(), QStringLiteral("O pedido será removido."));
        QCOMPARE(filled.chipLabel()->text(), QStringLiteral("Pedido 1234"));
    }

    void accents_data() {
        QTest::addColumn<VarkenDialogType>("type");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<int>("iconSize");
        // Read from the application's palette, since the types without a colour of their own
        // follow the theme. Data slots run before init, so m_window does not exist yet.
        const QColor primary = QApplication::palette().color(QPalette::Highlight);
        QTest::newRow("info") << VarkenDialogType::info << primary << 56;
        QTest::newRow("success") << VarkenDialogType::success << QColor(0x22, 0xC5, 0x5E) << 64;
        QTest::newRow("confirm") << VarkenDialogType::confirm << primary << 56;
        QTest::newRow("warning") << VarkenDialogType::warning << QColor(0xDC, 0x26, 0x26) << 56;
        QTest::newRow("error") << VarkenDialogType::error << VarkenDialog::errorColor() << 56;
        QTest::newRow("danger") << VarkenDialogType::danger << VarkenDialog::errorColor() << 56;
        QTest::newRow("price") << VarkenDialogType::price << QColor(0xDC, 0x26, 0x26) << 56;
        QTest::newRow("payment") << VarkenDialogType::payment << QColor(0x22, 0xC5, 0x5E) << 64;
        QTest::newRow("print") << VarkenDialogType::print << primary << 56;
    }
    void accents() {
        QFETCH(VarkenDialogType, type);
        QFETCH(QColor, accent);
        QFETCH(int, iconSize);
        VarkenDialogOptions o = options();
        o.type = type;
        VarkenDialog dialog(o, m_window.get());
        QCOMPARE(dialog.accentColor(), accent);
        QCOMPARE(VarkenDialog::iconSize(type), iconSize);
        // Each type has an icon of its own to fall back on, drawn in the given colour.
        QVERIFY(!VarkenDialog::defaultIcon(type, accent).isNull());

        // A colour set in the options wins over the one of the type, whatever the type is.
        o.accentColor = QColor(Qt::blue);
        VarkenDialog custom(o, m_window.get());
        QCOMPARE(custom.accentColor(), QColor(Qt::blue));
    }

    void returnsTheChosenValue() {
        auto task = showVarkenDialog(m_window.get(), options());
        auto* dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), m_window.get());
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Excluir")), Qt::LeftButton);
        // "Excluir" is the second action, so its value is 1.
        QCOMPARE(test::await(std::move(task)), QVariant(1));
    }

    // A caller cannot tell the two apart from the answer; one that needs to must give its actions
    // values.
    void nullValueAndDismissalBothGiveNull_data() {
        QTest::addColumn<bool>("dismiss");
        QTest::newRow("action with null value") << false;
        QTest::newRow("dismissed") << true;
    }
    void nullValueAndDismissalBothGiveNull() {
        QFETCH(bool, dismiss);
        VarkenDialogOptions o = options(1);
        o.actions[0] = action(QStringLiteral("Fechar"), QVariant());
        auto task = showVarkenDialog(m_window.get(), o);
        auto* dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        if (dismiss)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->actionButton(QStringLiteral("Fechar")), Qt::LeftButton);
        const QVariant value = test::await(std::move(task));
        QVERIFY(!value.isValid());
    }

    // With no explicit setting the priority decides, and of the three only critical refuses. An
    // explicit setting wins over the priority in both directions.
    void barrier_data() {
        QTest::addColumn<VarkenDialogPriority>("priority");
        QTest::addColumn<std::optional<bool>>("explicitSetting");
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("normal") << VarkenDialogPriority::normal << std::optional<bool>() << true;
        QTest::newRow("important") << VarkenDialogPriority::important << std::optional<bool>() << true;
        QTest::newRow("critical") << VarkenDialogPriority::critical << std::optional<bool>() << false;
        QTest::newRow("critical, explicitly dismissible")
            << VarkenDialogPriority::critical << std::optional<bool>(true) << true;
        QTest::newRow("normal, explicitly not dismissible")
            << VarkenDialogPriority::normal << std::optional<bool>(false) << false;
    }
    void barrier() {
        QFETCH(VarkenDialogPriority, priority);
        QFETCH(std::optional<bool>, explicitSetting);
        QFETCH(bool, dismissible);
        auto task = showVarkenDialog(m_window.get(), options(), priority, explicitSetting);
        QPointer<VarkenDialog> dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        // The window's close stands for a tap outside.
        dialog->close();
        // The QPointer covers both outcomes: a dialog dismissed and deleted counts as not visible.
        QCOMPARE(dialog && dialog->isVisible(), !dismissible);
        // A dialog that stayed open has to be answered, or the await that follows would not end.
        // "Cancelar" gives 0, which tells this answer from the invalid value of a dismissal.
        if (!dismissible) QTest::mouseClick(dialog->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        const QVariant value = test::await(std::move(task));
        QCOMPARE(value, dismissible ? QVariant() : QVariant(0));
    }

    // Keys reach the widget that has the focus, as a person's keys would.
    static void press(QDialog* dialog, Qt::Key key) {
        // Without a focus widget the key goes to the dialog itself.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, key);
    }

    void enterAndEscape_data() {
        QTest::addColumn<QString>("focus");  // a button's label, or "campo" for a text field
        QTest::addColumn<int>("key");
        QTest::addColumn<VarkenDialogPriority>("priority");
        QTest::addColumn<QVariant>("expected");
        const auto critical = VarkenDialogPriority::critical;
        const auto normal = VarkenDialogPriority::normal;
        // Qt::Key_Return is the main key and Qt::Key_Enter the one of the number pad; the rows use
        // both.
        QTest::newRow("Enter on Cancelar") << "Cancelar" << int(Qt::Key_Return) << normal << QVariant(0);
        QTest::newRow("Enter on the primary") << "Excluir" << int(Qt::Key_Enter) << normal << QVariant(1);
        // The focus is on no button here, so Enter falls to the primary action.
        QTest::newRow("Enter in a field takes the primary")
            << "campo" << int(Qt::Key_Return) << critical << QVariant(1);
        // A critical dialog cannot be dismissed, so the 0 can only come from "Cancelar" itself
        // being taken, even with the focus on the other button.
        QTest::newRow("Escape is Cancelar, critical")
            << "Excluir" << int(Qt::Key_Escape) << critical << QVariant(0);
        QTest::newRow("Escape is Cancelar, from a field")
            << "campo" << int(Qt::Key_Escape) << normal << QVariant(0);
    }
    void enterAndEscape() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(VarkenDialogPriority, priority);
        QFETCH(QVariant, expected);
        VarkenDialogOptions o = options();
        // Made without a parent: as the details it becomes the widget of the dialog's scroll area,
        // which then owns it.
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("campo"));
        o.details = field;
        auto task = showVarkenDialog(m_window.get(), o, priority);
        auto* dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        if (focus == QLatin1String("campo"))
            field->setFocus(Qt::TabFocusReason);
        else
            dialog->actionButton(focus)->setFocus(Qt::TabFocusReason);
        // Escape and Enter go to the focused field or button first and reach the dialog from
        // there, as they do in use.
        press(dialog, static_cast<Qt::Key>(key));
        QCOMPARE(test::await(std::move(task)), expected);
    }

    // Escape answers the question's way out, whatever it is called, as a click on it would (a
    // notice's lone action is its way out); a destructive "Não" is no way out, and a question
    // without one is dismissed only where a click outside would dismiss it.
    void escapeTakesTheWayOut_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("destructiveIndex");  // -1: none
        QTest::addColumn<int>("markedIndex");       // the action marked as the way out; -1: none
        QTest::addColumn<VarkenDialogPriority>("priority");
        QTest::addColumn<int>("expected");  // the chosen action; kDismissed, kStillOpen
        const auto critical = VarkenDialogPriority::critical;
        const auto normal = VarkenDialogPriority::normal;
        // Found by its label, without a mark, although the dialog is critical.
        QTest::newRow("Não") << QStringList{"Não", "Sim"} << -1 << -1 << critical << 0;
        // The position does not matter: here the way out comes last and is the primary action as
        // well.
        QTest::newRow("Voltar after the action")
            << QStringList{"Excluir", "Voltar"} << 0 << -1 << critical << 1;
        // Neither label would be known as a way out, so only the mark can lead to 0.
        QTest::newRow("marked, any label")
            << QStringList{"Manter preços atuais", "Atualizar preços"} << -1 << 0 << critical << 0;
        QTest::newRow("a destructive Não is no way out")
            << QStringList{"Não", "Sim"} << 0 << -1 << critical << kStillOpen;
        // "Depois" is not taken for a way out. Escape is then a plain dismissal, which a critical
        // dialog refuses and, in the next row, a normal one allows.
        QTest::newRow("none, not dismissible")
            << QStringList{"Depois", "Agora"} << -1 << -1 << critical << kStillOpen;
        QTest::newRow("none, dismissible")
            << QStringList{"Depois", "Agora"} << -1 << -1 << normal << kDismissed;
        QTest::newRow("a notice's lone OK") << QStringList{"OK"} << -1 << -1 << critical << 0;
        QTest::newRow("a lone destructive action is no way out")
            << QStringList{"Excluir"} << 0 << -1 << critical << kStillOpen;
    }
    void escapeTakesTheWayOut() {
        QFETCH(QStringList, labels);
        QFETCH(int, destructiveIndex);
        QFETCH(int, markedIndex);
        QFETCH(VarkenDialogPriority, priority);
        QFETCH(int, expected);
        VarkenDialogOptions o;
        o.type = VarkenDialogType::confirm;
        o.title = QStringLiteral("Continuar?");
        for (int i = 0; i < labels.size(); ++i) {
            // The value is the position, so the answer can be compared with the expected index.
            // The last action is the primary one in every row.
            VarkenDialogAction a = action(labels[i], i, i == labels.size() - 1, i == destructiveIndex);
            // With markedIndex at -1 no position matches and no action is marked.
            a.escapes = i == markedIndex;
            o.actions.append(a);
        }
        auto task = showVarkenDialog(m_window.get(), o, priority);
        QPointer<VarkenDialog> dialog = test::openDialog<VarkenDialog>();
        QVERIFY(dialog);
        press(dialog, Qt::Key_Escape);
        if (expected == kStillOpen) {
            QVERIFY(dialog && dialog->isVisible());
            // Nothing has answered the dialog yet, so the test does it and lets the task finish
            // before it returns; otherwise it would be left pending with the dialog open.
            dialog->closeWith(o.actions.last());
            (void)test::await(std::move(task));
            return;
        }
        const QVariant answer = test::await(std::move(task));
        // A dismissal gives an invalid value, while the action at position 0 gives a valid 0.
        if (expected == kDismissed)
            QVERIFY(!answer.isValid());  // as a click outside
        else
            QCOMPARE(answer, QVariant(expected));
    }

    // The focus starts on the safe action, never on a destructive one; a dialog that asks
    // something in a field starts in that field, where Enter takes no destructive action by itself.
    void focusStartsOnTheSafeDefault() {
        VarkenDialogOptions o;
        o.type = VarkenDialogType::danger;
        o.title = QStringLiteral("Excluir pedido?");
        // The destructive action is both the first and the primary one, so a focus that simply
        // went to either would land on it and fail.
        o.actions = {action(QStringLiteral("Excluir"), 1, true, true), action(QStringLiteral("Voltar"), 0)};
        {
            // Has a block of its own, so it is gone before the second dialog opens over the same
            // window.
            VarkenDialog plain(o, m_window.get());
            plain.show();
            QVERIFY(QTest::qWaitForWindowExposed(&plain));
            // A destructive primary action is not made the default, which leaves the dialog with
            // none.
            QCOMPARE(plain.defaultActionIndex(), -1);
            QCOMPARE(plain.focusWidget(), plain.actionButton(QStringLiteral("Voltar")));
            test::grabToPng(&plain, QStringLiteral("varken_dialog_focus_ring"));
        }
        auto* field = new QLineEdit;
        o.details = field;
        VarkenDialog dialog(o, m_window.get());
        int chosen = 0;
        QList<QVariant> values;
        // The handler records every choice, and the count and the values are checked separately to
        // show that Enter chose nothing.
        dialog.setActionHandler([&](const VarkenDialogAction& a) {
            ++chosen;
            values.append(a.value);
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(chosen, 0);
        press(&dialog, Qt::Key_Escape);  // "Voltar" is the way out: Escape takes it, as a click would
        QCOMPARE(chosen, 1);
        // 0 is the value of "Voltar", so the one choice made was not the destructive one.
        QCOMPARE(values, QList<QVariant>{QVariant(0)});
    }

    // The primary action here is not destructive, so Enter in the field would normally take it, as
    // enterAndEscape shows. A field whose returnPressed is already handled keeps the key for
    // itself.
    void aFieldThatAnswersEnterIsNotAnsweredTwice() {
        VarkenDialogOptions o = options();
        auto* field = new QLineEdit;
        o.details = field;
        VarkenDialog dialog(o, m_window.get());
        int chosen = 0;
        dialog.setActionHandler([&](const VarkenDialogAction&) { ++chosen; });
        int ownAnswers = 0;
        // This connection is what makes the field answer Enter. The dialog is its context object,
        // so it ends with the dialog.
        connect(field, &QLineEdit::returnPressed, &dialog, [&] { ++ownAnswers; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(ownAnswers, 1);
        QCOMPARE(chosen, 0);
    }

    // With a handler set a choice goes to the handler and does not close the dialog, so two clicks
    // in a row give two values, in the order of the clicks.
    void embeddedDialogHandlesItsOwnActions() {
        VarkenDialog dialog(options(), m_window.get());
        QList<QVariant> chosen;
        dialog.setActionHandler([&](const VarkenDialogAction& a) { chosen.append(a.value); });
        dialog.show();
        QTest::mouseClick(dialog.actionButton(QStringLiteral("Excluir")), Qt::LeftButton);
        QTest::mouseClick(dialog.actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        QCOMPARE(chosen, (QList<QVariant>{1, 0}));
        QVERIFY(dialog.isVisible());
    }

    // A refused action looks refused: the disabled buttons, filled and outlined, are drawn
    // apart from their enabled selves.
    void disabledActionsLookDisabled() {
        VarkenDialog dialog(options(), m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* label : {"Excluir", "Cancelar"}) {
            QPushButton* button = dialog.actionButton(QString::fromUtf8(label));
            QVERIFY(button);
            // grab() paints the button into a picture at once, so the two states are compared by
            // their pixels and not by a property.
            const QImage enabled = button->grab().toImage();
            button->setEnabled(false);
            const QImage disabled = button->grab().toImage();
            // Put back so that the next button is pictured in a dialog with all its actions
            // enabled.
            button->setEnabled(true);
            QVERIFY2(enabled != disabled, label);
        }
        // Seen in both looks with every action refused.
        const test::ScopedAppLook keep;
        for (const ThemeBrightness look : {ThemeBrightness::light, ThemeBrightness::dark}) {
            // Applied before the dialog is built, so that it is made in this look. The loop
            // compares nothing; it saves one picture for each look.
            applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look));
            VarkenDialog refused(options(), m_window.get());
            refused.show();
            QVERIFY(QTest::qWaitForWindowExposed(&refused));
            for (QPushButton* button : refused.actionButtons()) button->setEnabled(false);
            test::grabToPng(&refused, look == ThemeBrightness::dark
                                          ? QStringLiteral("varken_disabled_dark")
                                          : QStringLiteral("varken_disabled_light"));
        }
    }

    void detailsScrollWithinTheirHeight() {
        VarkenDialogOptions o = options();
        // Eighty lines need far more than the 120 px allowed, so the limit is what sets the
        // height.
        auto* details = new QLabel(QStringLiteral("linha\n").repeated(80));
        o.details = details;
        o.detailsMaxHeight = 120;
        VarkenDialog dialog(o, m_window.get());
        dialog.show();
        auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogDetailsScroll"));
        QVERIFY(scroll);
        // The label itself becomes the area's widget, with nothing in between.
        QCOMPARE(scroll->widget(), details);
        QVERIFY(scroll->height() <= 120);
    }

    // The details' area stands as tall as what it holds needs at the width it is shown at, no band
    // under the last line: wrapped lines held in a scroll area of their own (whose size hint measures
    // them at a narrower guess), the same straight in the dialog, and a form whose row is hidden
    // once it opened (the area's own hint keeps the first one).
    void detailsStandAsTallAsTheirLines_data() {
        // The word picks how the details are built and how the needed height is measured.
        QTest::addColumn<QString>("kase");
        QTest::newRow("wrapped lines in an area of their own") << QStringLiteral("nested");
        QTest::newRow("wrapped lines") << QStringLiteral("lines");
        QTest::newRow("a row hidden once open") << QStringLiteral("hidden");
    }
    void detailsStandAsTallAsTheirLines() {
        QFETCH(QString, kase);
        VarkenDialogOptions o = options();
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        // Without margins the height of the body is that of the labels and the spacing between
        // them.
        column->setContentsMargins(0, 0, 0, 0);
        QLabel* extra = nullptr;
        for (const QString& text :
             {QStringLiteral("Falta o endereço completo do beneficiário."),
              QStringLiteral("Abra o cadastro do cliente e preencha o endereço."),
              QStringLiteral("Fotos e documentos são conferidos pelo administrador.")}) {
            auto* label = new QLabel(text, body);
            // The lines of the hidden case do not wrap, so their height does not depend on the
            // width and the body's size hint can serve as the measure.
            label->setWordWrap(kase != QStringLiteral("hidden"));
            column->addWidget(label);
            // After the loop this is the last label, the row that gets hidden.
            extra = label;
        }
        if (kase == QStringLiteral("nested")) {
            auto* own = new PageScrollArea(Qt::Vertical);
            own->setWidget(body);
            o.details = own;
        } else {
            o.details = body;
        }
        o.detailsMaxHeight = 400;
        VarkenDialog dialog(o, m_window.get());
        // A fixed width makes the lines wrap at the same place whatever width the dialog would
        // choose.
        dialog.setFixedWidth(560);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Hidden only after the dialog has opened and taken its height, so the area has to shrink
        // again.
        if (kase == QStringLiteral("hidden")) extra->hide();
        auto* details = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogDetailsScroll"));
        QVERIFY(details);
        // Wrapped text is measured at the width the viewport really has; a hidden row no longer
        // counts in the size hint.
        const int needed = kase == QStringLiteral("hidden")
                               ? body->sizeHint().height()
                               : body->heightForWidth(details->viewport()->width());
        // Retried while the layout settles. One pixel is allowed for rounding: if the lines need
        // 57 px, a view of 56 to 58 passes.
        QTRY_VERIFY2(
            std::abs(details->viewport()->height() - needed) <= 1,
            qPrintable(
                QStringLiteral("%1 px for %2 px of lines").arg(details->viewport()->height()).arg(needed)));
        // Looks at every scroll area in the dialog, so the inner one of the nested case is covered
        // as well.
        QVERIFY2(test::scrollAreasTallerThanTheirContent(&dialog).isEmpty(),
                 qPrintable(test::scrollAreasTallerThanTheirContent(&dialog).join(QLatin1Char('\n'))));
    }

    // Details that keep a least height (a week of cards) keep it on a tall window; on a short one
    // they give way to the texts above them, down to a few lines, so they alone scroll and the
    // dialog stays within its window.
    void detailsGiveWayOnAShortWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("keepsLeast");
        QTest::newRow("1366x768") << QSize(1366, 768) << true;
        // The screen divided by its scale: 1366 / 1.5 is 910 without the fraction, and 768 / 1.5
        // is 512.
        QTest::newRow("1366x768 at 150 %") << QSize(910, 512) << false;
        QTest::newRow("1366x768 at 200 %") << QSize(683, 384) << false;
    }
    void detailsGiveWayOnAShortWindow() {
        QFETCH(QSize, window);
        QFETCH(bool, keepsLeast);
        m_window->resize(window);
        VarkenDialogOptions o = options();
        o.message = QStringLiteral("Defina entrada, intervalo e saida para cada dia da semana.");
        o.details = new QLabel(QStringLiteral("linha\n").repeated(80));
        o.detailsMaxHeight = 400;
        // The least and the greatest height are the same, so on a tall window the result has to be
        // exactly 400.
        o.detailsMinHeight = 400;
        VarkenDialog dialog(o, m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* details = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogDetailsScroll"));
        auto* body = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogBody"));
        QVERIFY(details && body);
        // The dialog keeps 24 px free above and below it: on a window 384 px high it may take 384
        // - 48 = 336.
        QVERIFY(test::waitFor([&] { return dialog.height() <= window.height() - 2 * 24; }));
        if (keepsLeast) {
            QCOMPARE(details->height(), 400);
        } else {
            // The least height asked for gives way, but not below 120 px, so a few lines can still
            // be read.
            QVERIFY2(details->height() < 400 && details->height() >= 120,
                     qPrintable(QString::number(details->height())));
            // One area scrolls: the body holds the texts and the details whole.
            QVERIFY(test::waitFor([&] { return body->verticalScrollBar()->maximum() == 0; }));
        }
        // Eighty lines do not fit into 400 px either, so the details scroll in every row.
        QVERIFY(details->verticalScrollBar()->maximum() > 0);
    }

    // Three actions stand one under the other where the window has the height; on a window too
    // short for them so under the texts they share a line, which holds them, and the body needs
    // no scrolling; seven never fit a line and stay stacked.
    void threeActionsShareALineOnAShortWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("1366x768") << QSize(1366, 768) << true;
        // Too low for three stacked buttons under these texts: the dialog may be at most 368 - 48
        // = 320 px high.
        QTest::newRow("1366x768 at 200 %") << QSize(683, 368) << false;
    }
    void threeActionsShareALineOnAShortWindow() {
        QFETCH(QSize, window);
        QFETCH(bool, stacked);
        m_window->resize(window);
        VarkenDialogOptions o = options(3);
        o.title = QStringLiteral("Operacao Finalizada");
        auto* details =
            new QLabel(QStringLiteral("Cliente:\nReciclagem Conceição\nCodigo da operacao:\nBAL027\n\n"
                                      "Use o codigo do balanceiro para vincular no pedido."));
        o.details = details;
        VarkenDialog dialog(o, m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Waited for, because whether the buttons share a line depends on heights known only once
        // the dialog is laid out.
        QVERIFY(test::waitFor([&] { return dialog.actionsStacked() == stacked; }));
        const auto buttons = dialog.actionButtons();
        // The first and the third button are enough to tell the layouts apart: the same x means a
        // column, the same y a line.
        const QPoint first = buttons[0]->mapTo(&dialog, QPoint(0, 0));
        const QPoint third = buttons[2]->mapTo(&dialog, QPoint(0, 0));
        if (stacked) {
            QCOMPARE(first.x(), third.x());
        } else {
            QCOMPARE(first.y(), third.y());
            // On a shared line no button may be squeezed below its size hint, which would cut its
            // label.
            for (QPushButton* button : buttons) QVERIFY(button->width() >= button->sizeHint().width());
        }
        auto* body = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogBody"));
        QVERIFY(body);
        QVERIFY(test::waitFor([&] { return body->verticalScrollBar()->maximum() == 0; }));
        // visibleRegion() leaves out what the parents clip, so a region as large as the widget
        // means that none of it is scrolled away.
        QVERIFY(details->visibleRegion().boundingRect().size() == details->size());
    }

    // The first field lies above notes a short window cannot show with the rest: the body scrolls,
    // shows the field and keeps the title in view above it, where the two fit together.
    void theTitleStaysInViewAboveTheFirstField() {
        // The size is set for a conflict: the code and the notes alone take 260 px, so the title,
        // the field and the notes cannot all show in this window.
        m_window->resize(683, 368);
        auto* details = new QWidget;
        auto* column = new QVBoxLayout(details);
        column->setContentsMargins(0, 0, 0, 0);
        auto* code = new QLabel(QStringLiteral("1 7 0 8"));
        code->setMinimumHeight(60);
        column->addWidget(code);
        auto* field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("Digite o código"));
        column->addWidget(field);
        auto* notes = new QLabel(QStringLiteral("O cadastro sai da lista de pagamentos."));
        notes->setMinimumHeight(200);
        column->addWidget(notes);
        VarkenDialogOptions o = options();
        o.title = QStringLiteral("Excluir cadastro");
        o.message = QStringLiteral("Para excluir o cadastro de \"MARIA SOUZA\", digite o código abaixo:");
        o.details = details;
        VarkenDialog dialog(o, m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The test sets no focus itself; the dialog finds the first field inside the details, past
        // the label above it.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(test::waitFor([&] { return field->visibleRegion().boundingRect().size() == field->size(); }));
        QLabel* title = dialog.titleLabel();
        // Checked after the field, since scrolling down to the field is what could push the title
        // out of view.
        QVERIFY(test::waitFor([&] { return title->visibleRegion().boundingRect().size() == title->size(); }));
    }

    // A menu of seven choices stays under them on a tall window; on a short one the choices
    // scroll with the title, the dialog stays within its window and Tab shows each one whole.
    void manyChoicesScrollOnAShortWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1366x768") << QSize(1366, 768) << false;
        QTest::newRow("1366x768 at 200 %") << QSize(683, 368) << true;
    }
    void manyChoicesScrollOnAShortWindow() {
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        m_window->resize(window);
        VarkenDialogOptions o = options();
        o.title = QStringLiteral("Ações do material");
        // The actions of options() make way for the seven of this menu, whose label is also their
        // value. None is primary or destructive.
        o.actions.clear();
        for (const char* label : {"Alterar preços", "Alterar preço de venda", "Editar material",
                                  "Alterar imagem", "Excluir", "Marcar como Inativo", "Cancelar"})
            o.actions.append(
                VarkenDialogAction{QString::fromUtf8(label), QString::fromUtf8(label), false, false});
        VarkenDialog dialog(o, m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* body = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogBody"));
        QVERIFY(body);
        QVERIFY(test::waitFor([&] { return dialog.height() <= window.height() - 2 * 24; }));
        // Where the buttons sit tells whether they scroll: they are inside the body on the short
        // window and outside it on the tall one.
        QCOMPARE(body->isAncestorOf(dialog.actionButton(QStringLiteral("Cancelar"))), scrolls);
        QPushButton* first = dialog.actionButton(QStringLiteral("Alterar preços"));
        first->setFocus(Qt::TabFocusReason);
        // Visits the seven buttons with six presses of Tab, in the order of the options.
        for (int i = 0; i < o.actions.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QVERIFY(test::waitFor([&] {
                // An empty or smaller rectangle means the button is still partly out of view, so
                // the wait goes on while the body scrolls to it.
                const QRect shown = focused->visibleRegion().boundingRect();
                return shown.size() == focused->size();
            }));
            // No Tab after the last one, as it would move the focus on and the final check expects
            // it on "Cancelar".
            if (i + 1 < o.actions.size()) QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), dialog.actionButton(QStringLiteral("Cancelar")));
    }

    // A form that scrolls in an area of its own inside the details (the bank account's), on a
    // short window: each field Tab reaches is shown whole, and the areas, one inside the other,
    // scroll to it once rather than answer each other's moves without end, even when the inner
    // area itself takes the focus (a Tab stop Qt gives every area).
    void aFormScrollingOnItsOwnShowsEachField() {
        // The window is lower than the 420 px the inner area insists on, so the body has to scroll
        // as well and there are two areas to move for one field.
        m_window->resize(683, 384);
        auto* scroll = new QScrollArea;
        // Lets the form take the width of the area, so that only the height has to be scrolled.
        scroll->setWidgetResizable(true);
        scroll->setMinimumHeight(420);
        auto* form = new QWidget(scroll);
        auto* column = new QVBoxLayout(form);
        QList<QLineEdit*> fields;
        for (int i = 0; i < 8; ++i) {
            auto* field = new QLineEdit(form);
            field->setAccessibleName(QStringLiteral("Campo %1").arg(i + 1));
            field->setMinimumHeight(36);
            // The label shows the field's accessible name, so a failure message that names "Campo
            // 3" points to the row on the screen.
            column->addWidget(new QLabel(field->accessibleName(), form));
            column->addWidget(field);
            fields << field;
        }
        scroll->setWidget(form);
        VarkenDialogOptions o = options();
        o.title = QStringLiteral("Adicionar conta bancária");
        o.message.clear();
        o.details = scroll;
        VarkenDialog dialog(o, m_window.get());
        // Set before the dialog is shown, so it opens with the third field focused, further down
        // than the first.
        fields.at(2)->setFocus();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        // hasFocus() is true only in the active window, so the focus checks that follow need this.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* body = dialog.findChild<QScrollArea*>(QStringLiteral("varkenDialogBody"));
        QVERIFY(body);
        // Gives the focus to the area itself and not to a field in it. Its top then has to stand 8
        // px under the top of the body's view.
        scroll->setFocus(Qt::TabFocusReason);
        QVERIFY(scroll->hasFocus());
        // Taller than the body's view, it shows from its top.
        QCOMPARE(scroll->mapTo(body->viewport(), QPoint(0, 0)).y(), 8);
        for (QLineEdit* field : std::as_const(fields)) {
            field->setFocus(Qt::TabFocusReason);
            QVERIFY(field->hasFocus());
            // Read straight after the focus moves, without a wait, so both areas have to be done
            // scrolling within setFocus(). The position is taken in the outer view, which counts
            // what either area has scrolled.
            const QRect shown(field->mapTo(body->viewport(), QPoint(0, 0)), field->size());
            QVERIFY2(body->viewport()->rect().contains(shown), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                              .arg(field->accessibleName())
                                                                              .arg(shown.x())
                                                                              .arg(shown.y())
                                                                              .arg(shown.width())
                                                                              .arg(shown.height())));
        }
    }
};

VK_TEST_CLASS(VarkenDialogTest)
#include "test_varken_dialog.moc"
