/*
 * Shows on real controls whether the focus ring survives a given pair of style sheets. Each row
 * puts one control in a card inside a window, gives the card and the control their sheets, focuses
 * the control and measures the contrast of what the focus draws. The row's verdict must match in
 * both directions: a ring that shows where none is expected fails as well. The application's look
 * is set before the widgets are built, and a scoped look spans each row.
 */
#include "core/theme/focus_ring_rule.h"
#include "support/app_look.h"
#include "support/keyboard_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <optional>

using namespace vk;

namespace focus_ring_cascade_test_detail {

// The control of the kind asked, named "save", flat, and given the property "role".
QWidget* makeControl(const QString& kind, QWidget* parent) {
    QWidget* control = nullptr;
    if (kind == QLatin1String("button")) {
        auto* button = new QPushButton(QStringLiteral("Salvar"), parent);
        // Makes the selectors on flat="true" match this button.
        button->setFlat(true);
        control = button;
    } else if (kind == QLatin1String("tool")) {
        auto* tool = new QToolButton(parent);
        tool->setText(QStringLiteral("Filtrar"));
        // A tool button takes the focus by Tab only by default; this lets a click give it too.
        tool->setFocusPolicy(Qt::StrongFocus);
        control = tool;
    } else if (kind == QLatin1String("edit")) {
        control = new QLineEdit(QStringLiteral("12,5"), parent);
    } else if (kind == QLatin1String("combo")) {
        auto* combo = new QComboBox(parent);
        combo->addItem(QStringLiteral("Cliente"));
        control = combo;
    } else if (kind == QLatin1String("spin")) {
        control = new QSpinBox(parent);
    } else {
        // Any kind not named above ends here, "check" among them.
        control = new QCheckBox(QStringLiteral("Lembrar"), parent);
    }
    control->setObjectName(QStringLiteral("save"));
    // Set before the control gets its own sheet, because Qt does not match property selectors
    // again when a property changes later.
    control->setProperty("role", QStringLiteral("primary"));
    return control;
}

}  // namespace focus_ring_cascade_test_detail

// What scripts/check-focus-rings takes for granted about Qt's style sheets, shown on real
// controls: a parent's rule for every widget reaches the controls under it, a rule of greater
// specificity (or a later one of the same) wins over the ring, a selector by property or by
// exact class styles the control as its type would. Each row: the parent's sheet, the control's
// own, and whether the focus still shows 3:1; both looks.
class FocusRingCascadeTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    void init() { m_look.emplace(); }
    void cleanup() { m_look.reset(); }

    void ringShowsWhereTheCheckSaysIt_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parentSheet");
        QTest::addColumn<QString>("ownSheet");
        QTest::addColumn<bool>("ring");
        // The same grey as the window's background and the flat rule below, so the rings are made
        // for the surface they are drawn on.
        const QColor surround(0xEEEEEE);
        const QString ring = focusRingRule(QStringLiteral("QPushButton"), surround, surround);
        // The first ring names only QPushButton and would do nothing for the line edit; this one
        // lists each type used in the rows.
        const QString allRings = focusRingRule(
            QStringLiteral("QPushButton, QToolButton, QLineEdit, QComboBox, QSpinBox, QCheckBox"), surround,
            surround);
        struct Row {
            const char* name;
            const char* kind;
            QString parent;
            QString own;
            bool ring;
        };
        // Takes away the border and fills the control with the colour around it, leaving nothing
        // of its own to show the focus.
        const QString flat = QStringLiteral("border: none; background: #EEEEEE;");
        // Within one sheet, specificity decides first and order second. QPushButton[flat="true"]
        // ties with the ring, so the ring wins by coming later; a second property or #save
        // outranks it even when the ring is last; a bare QPushButton rule is weaker, so the ring
        // wins even when it comes first.
        const Row rows[] = {
            {"the application's ring", "button", QString(), QString(), true},
            {"own rule, no ring", "button", QString(), QStringLiteral("QPushButton { ") + flat + "}", false},
            {"own rule and its ring", "button", QString(),
             QStringLiteral("QPushButton { ") + flat + "}" + ring, true},
            {"parent's bare declarations", "button", flat, QString(), false},
            {"parent's QWidget rule", "button", QStringLiteral("QWidget { ") + flat + "}", QString(), false},
            {"parent's star rule", "button", QStringLiteral("* { ") + flat + "}", QString(), false},
            {"parent's star rule and its ring", "button", QStringLiteral("* { ") + flat + "}" + ring,
             QString(), true},
            {"parent's rule on a line edit", "edit", QStringLiteral("QWidget { ") + flat + "}", QString(),
             false},
            {"parent's rule on a combo", "combo", QStringLiteral("* { ") + flat + "}", QString(), false},
            {"parent's rule on a spin box", "spin", QStringLiteral("QWidget { ") + flat + "}", QString(),
             false},
            {"parent's rule on a tool button", "tool", QStringLiteral("QWidget { ") + flat + "}", QString(),
             false},
            {"parent's rule on a check box", "check", QStringLiteral("QWidget { ") + flat + "}", QString(),
             false},
            {"parent's rule on an edit, every ring", "edit",
             QStringLiteral("QWidget { ") + flat + "}" + allRings, QString(), true},
            {"property alone", "button", QString(), QStringLiteral("[flat=\"true\"] { ") + flat + "}", false},
            {"dynamic property", "button", QString(), QStringLiteral("*[role=\"primary\"] { ") + flat + "}",
             false},
            {"exact class", "button", QString(), QStringLiteral(".QPushButton { ") + flat + "}", false},
            {"abstract class", "button", QString(), QStringLiteral("QAbstractButton { ") + flat + "}", false},
            {"an id outranks the ring", "button", QString(),
             QStringLiteral("QPushButton#save { ") + flat + "}" + ring, false},
            {"the ring by the same id", "button", QString(),
             QStringLiteral("QPushButton#save { ") + flat + "}" +
                 focusRingRule(QStringLiteral("QPushButton#save"), surround, surround),
             true},
            {"a property ties, the later ring wins", "button", QString(),
             QStringLiteral("QPushButton[flat=\"true\"] { ") + flat + "}" + ring, true},
            {"two properties outrank the ring", "button", QString(),
             QStringLiteral("QPushButton[flat=\"true\"][role=\"primary\"] { ") + flat + "}" + ring, false},
            {"a focus rule after the ring", "button", QString(),
             QStringLiteral("QPushButton { ") + flat + "}" + ring +
                 "QPushButton#save:focus { border: none; }",
             false},
            {"a plainer rule after the ring", "button", QString(),
             ring + QStringLiteral("QPushButton { ") + flat + "}", true},
        };
        // The verdict does not depend on the look, so each row runs twice, under tags such as
        // "light_exact class" and "dark_exact class".
        for (const char* look : {"light", "dark"})
            for (const Row& row : rows)
                QTest::addRow("%s_%s", look, row.name)
                    << QString::fromLatin1(look) << QString::fromLatin1(row.kind) << row.parent << row.own
                    << row.ring;
    }
    void ringShowsWhereTheCheckSaysIt() {
        namespace d = focus_ring_cascade_test_detail;
        QFETCH(QString, look);
        QFETCH(QString, kind);
        QFETCH(QString, parentSheet);
        QFETCH(QString, ownSheet);
        QFETCH(bool, ring);
        test::applyLook(look);
        QWidget root;
        // Limited to the root by its id; bare declarations would pass down to the card and the
        // control and disturb each row.
        root.setStyleSheet(QStringLiteral("QWidget#root { background: #EEEEEE; }"));
        root.setObjectName(QStringLiteral("root"));
        auto* row = new QHBoxLayout(&root);
        auto* card = new QWidget(&root);
        // Qt prefers a nearer sheet to a farther one whatever their specificity, so even a star
        // rule here beats the application's ring.
        card->setStyleSheet(parentSheet);
        auto* inCard = new QHBoxLayout(card);
        QWidget* control = d::makeControl(kind, card);
        control->setStyleSheet(ownSheet);
        inCard->addWidget(control);
        row->addWidget(card);
        root.resize(360, 80);
        root.show();
        // A control shows its focus only in an active window.
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        QString detail;
        const double contrast = test::focusRingOf(control, &detail);
        // A negative value means that the focus never arrived. Without this check it would count
        // as below 3:1 and pass each row that expects no ring.
        QVERIFY2(contrast >= 0.0, "the control took no focus");
        // One picture is enough for the whole table. The QByteArray makes this compare the text of
        // the tag; two plain char pointers would compare addresses.
        if (QTest::currentDataTag() == QByteArray("dark_parent's QWidget rule"))
            test::grabToPng(&root, QStringLiteral("anel_cascata_") + look);
        // A contrast of 3.2 fails a row that expects no ring, just as 2.9 fails one that expects
        // it.
        QVERIFY2((contrast >= 3.0) == ring,
                 qPrintable(QStringLiteral("%1:1 (%2)").arg(contrast).arg(detail)));
    }
};

VK_TEST_CLASS(FocusRingCascadeTest)
#include "test_focus_ring_cascade.moc"
