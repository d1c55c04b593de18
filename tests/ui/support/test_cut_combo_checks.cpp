/*
 * Runs cutComboTexts over one field at a time, a combo or a date box, sized to cut its text or to
 * show it whole. Each data row carries a key, whose words choose the widget, its content and its
 * width, and the fragment that a fault must contain. Two helper classes produce what a plain combo
 * does not: a text shortened with an ellipsis and a popup list that has no room for its items. A
 * last test checks that reading the popup has no lasting effect on the window.
 */
#include "support/cut_combo_checks.h"
#include "support/test_registry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace vk;

namespace test_cut_combo_checks_detail {

// A combo that elides what it shows to the room its style leaves, as a house combo would.
class ElidingCombo : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    // QComboBox asks for this option when it paints, so shortening the text here changes only what
    // is drawn; the item's own text stays whole. The base call comes first because the room
    // depends on the filled option, and two pixels are held back from that room.
    void initStyleOption(QStyleOptionComboBox* option) const override {
        QComboBox::initStyleOption(option);
        const QRect room =
            style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
        option->currentText = fontMetrics().elidedText(option->currentText, Qt::ElideRight, room.width() - 2);
    }
};

// A list whose items start so far in (a padding set by hand) that no popup shows them.
class PaddedDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Works on a copy, since the option is const. Only the painting moves by 150 pixels; the size
    // hint stays the same, so the list does not grow to make up for it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem padded(option);
        padded.rect.setLeft(padded.rect.left() + 150);
        QStyledItemDelegate::paint(painter, padded, index);
    }
};

// Holds a number too, yet the cases that use it expect it to be judged as a name and not as a
// value.
const QString kEndereco = QStringLiteral("Rua das Flores Amarelas do Jardim Botânico · 1450 · Curitiba");
const QString kValor = QStringLiteral("R$ 1.080.890,12");

}  // namespace test_cut_combo_checks_detail

// cutComboTexts reads a combo's text as its style draws it, in the room the style leaves it:
// a value or a name wider than that is clipped with no ellipsis. A combo that elides itself may
// cut a name its tooltip or popup gives whole, never a value; a popup's list never cuts an item;
// a spin box's value never runs past its box.
class CutComboChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The key is read by its words: "eliding", "editable", "placeholder" and "date" count at the
    // start, "narrow", "value" and "tooltip" anywhere, so a new key must not contain one of them
    // by chance. An empty fault means that nothing at all may be reported.
    void cutTextsAreFound_data() {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<QString>("fault");
        QTest::newRow("a value clipped")
            << QStringLiteral("value narrow") << QStringLiteral("cut without an ellipsis");
        QTest::newRow("a value shown whole") << QStringLiteral("value wide") << QString();
        QTest::newRow("a name clipped")
            << QStringLiteral("name narrow") << QStringLiteral("cut without an ellipsis");
        QTest::newRow("a name clipped with a tooltip")
            << QStringLiteral("name narrow tooltip") << QStringLiteral("cut without an ellipsis");
        QTest::newRow("a name in a combo that grows to it") << QStringLiteral("name grows") << QString();
        QTest::newRow("a placeholder clipped")
            << QStringLiteral("placeholder narrow") << QStringLiteral("cut without an ellipsis");
        QTest::newRow("a placeholder shown whole") << QStringLiteral("placeholder wide") << QString();
        QTest::newRow("an editable combo's text clipped")
            << QStringLiteral("editable narrow") << QStringLiteral("cut without an ellipsis");
        QTest::newRow("an editable combo's text shown whole") << QStringLiteral("editable wide") << QString();
        QTest::newRow("a text that fits only without its icon")
            << QStringLiteral("icon") << QStringLiteral("cut without an ellipsis");
        QTest::newRow("the same text without the icon") << QStringLiteral("no icon") << QString();
        QTest::newRow("an eliding combo's name, whole on its tooltip")
            << QStringLiteral("eliding name tooltip") << QString();
        QTest::newRow("an eliding combo's name, whole in its popup")
            << QStringLiteral("eliding name") << QString();
        QTest::newRow("an eliding combo's name, whole nowhere")
            << QStringLiteral("eliding name nowhere") << QStringLiteral("a name cut short");
        QTest::newRow("an eliding combo's value")
            << QStringLiteral("eliding value") << QStringLiteral("a value cut short");
        QTest::newRow("a popup that cuts its items")
            << QStringLiteral("popup cuts") << QStringLiteral("its popup cuts");
        QTest::newRow("a date box too narrow for its date")
            << QStringLiteral("date narrow") << QStringLiteral("its value needs");
        QTest::newRow("a date box as wide as its date") << QStringLiteral("date wide") << QString();
    }
    void cutTextsAreFound() {
        namespace d = test_cut_combo_checks_detail;
        QFETCH(QString, kase);
        QFETCH(QString, fault);
        QWidget window;
        window.resize(900, 120);
        // The eliding cases are always narrow, because an eliding combo with enough room would
        // have nothing to shorten.
        const bool narrow =
            kase.contains(QStringLiteral("narrow")) || kase.startsWith(QStringLiteral("eliding"));
        QWidget* field = nullptr;
        if (kase.startsWith(QStringLiteral("date"))) {
            auto* date = new QDateTimeEdit(QDateTime(QDate(2026, 1, 15), QTime(10, 0)), &window);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
            date->setObjectName(QStringLiteral("entregaCampo"));
            // The size hint is read after the display format is set, so the wide case fits the
            // date and time as shown.
            date->resize(narrow ? 70 : date->sizeHint().width(), date->sizeHint().height());
            field = date;
        } else {
            QComboBox* combo = kase.startsWith(QStringLiteral("eliding")) ? new d::ElidingCombo(&window)
                                                                          : new QComboBox(&window);
            combo->setObjectName(QStringLiteral("enderecoCombo"));
            const bool value = kase.contains(QStringLiteral("value"));
            if (kase.startsWith(QStringLiteral("editable"))) combo->setEditable(true);
            if (kase.startsWith(QStringLiteral("placeholder"))) {
                combo->addItem(QStringLiteral("Loja"));
                combo->setPlaceholderText(QStringLiteral("Preenchido conforme o endereço selecionado"));
                // The first item added to an empty combo becomes the current one, and the
                // placeholder is drawn only when there is none.
                combo->setCurrentIndex(-1);
            } else if (kase == QStringLiteral("icon") || kase == QStringLiteral("no icon")) {
                QPixmap mark(32, 32);
                mark.fill(Qt::darkGreen);
                // Set in both icon cases, so the icon itself is the only difference between them.
                combo->setIconSize(QSize(32, 32));
                if (kase == QStringLiteral("icon"))
                    combo->addItem(QIcon(mark), QStringLiteral("Caçamba 5 m³"));
                else
                    combo->addItem(QStringLiteral("Caçamba 5 m³"));
            } else {
                combo->addItem(QStringLiteral("Loja"));
                combo->addItem(value ? d::kValor : d::kEndereco);
                // The long text is the second item, so it has to be made current; otherwise the
                // combo would show "Loja".
                combo->setCurrentIndex(1);
            }
            if (kase.contains(QStringLiteral("tooltip"))) combo->setToolTip(d::kEndereco);
            // A delegate is not owned by the view it is set on, so the combo is made its parent.
            // In the "nowhere" case this takes away the popup as a place to read the whole name;
            // in "popup cuts" the combo itself is wide enough and only the list is at fault.
            if (kase.endsWith(QStringLiteral("nowhere")) || kase == QStringLiteral("popup cuts"))
                combo->setItemDelegate(new d::PaddedDelegate(combo));
            if (kase == QStringLiteral("name grows")) combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->adjustSize();
            int width = narrow ? 120 : combo->sizeHint().width();
            // Measures the text itself instead of using the size hint, with 80 pixels more for the
            // frame and the arrow.
            if (kase.startsWith(QStringLiteral("editable")) && !narrow)
                width = combo->fontMetrics().horizontalAdvance(d::kEndereco) + 80;
            if (kase == QStringLiteral("icon") || kase == QStringLiteral("no icon")) {
                // As wide as the text needs without its icon.
                QComboBox plain;
                plain.addItem(QStringLiteral("Caçamba 5 m³"));
                // A plain combo with the same text gives the width. The case without an icon then
                // just fits, while the 32 pixel icon takes its room from the text.
                width = plain.sizeHint().width();
            }
            combo->resize(width, combo->sizeHint().height());
            field = combo;
        }
        field->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = test::cutComboTexts(&window);
        // The whole list has to be empty here, so a fault of another kind, such as one about the
        // popup, fails the case too.
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(!faults.isEmpty(), "nothing found");
        // ElidingCombo has no Q_OBJECT, so its meta object still says QComboBox and the prefix is
        // "QComboBox#enderecoCombo" for both combo classes. The date box gives
        // "QDateTimeEdit#entregaCampo".
        const QString prefix =
            QString::fromLatin1(field->metaObject()->className()) + QLatin1Char('#') + field->objectName();
        bool named = false;
        // One line with the right field and the right fault is enough; further lines do not fail
        // the case.
        for (const QString& line : faults)
            if (line.startsWith(prefix) && line.contains(fault)) named = true;
        QVERIFY2(named, qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The check opens a popup to read it and leaves the window as it found it: the popup closed,
    // the focus where it was.
    void readingThePopupLeavesTheFocus() {
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("Loja"), QStringLiteral("Matriz")});
        combo->move(0, 40);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget has the focus only while its window is active, so the test waits for that
        // before it relies on hasFocus.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        // Both items are short and fit, so the empty result also shows that an ordinary combo
        // raises no fault.
        QCOMPARE(test::cutComboTexts(&window), QStringList());
        QVERIFY(!combo->view()->isVisible());
        // Retries for a while, because the focus may come back only once the closing of the popup
        // has been processed.
        QTRY_VERIFY(first->hasFocus());
    }
};

VK_TEST_CLASS(CutComboChecksTest)
#include "test_cut_combo_checks.moc"
