#include "presentation/widgets/eliding_combo_box.h"
#include "support/cut_combo_checks.h"
#include "support/test_registry.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QModelIndex>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWidget>

#include <utility>

using namespace vk;

namespace test_painted_combo_checks_detail {

// How the planted box paints its label.
enum class Paint {
    style,      // its own paint event hands it all to QComboBox's: the style's label
    clipped,    // the whole text under a clip of the edit field's width
    pastBox,    // the whole text from the field's left, with no clip: it runs off the box
    overArrow,  // the whole text against the box's right edge, over the arrow
    elided,     // the text elided to the edit field
};

// Which call draws the text.
enum class Spelling {
    drawText,      // QPainter::drawText in a rect
    drawItemText,  // the style's drawItemText on a QStylePainter
};

// A choice box whose paint event draws its frame and arrow through the style, then its label
// itself.
class OwnPaintedCombo : public QComboBox {
  public:
    OwnPaintedCombo(Paint paint, Spelling spelling, QWidget* parent)
        : QComboBox(parent), m_paint(paint), m_spelling(spelling) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (m_paint == Paint::style) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();  // the frame and the arrow only; the label a few pixels further in
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                .adjusted(6, 0, -2, 0);
        QString text = currentText();
        QRect box = field;
        int align = Qt::AlignLeft | Qt::AlignVCenter;
        switch (m_paint) {
            case Paint::clipped:
                painter.setClipRect(field);
                break;
            case Paint::pastBox:
                box.setWidth(4000);
                break;
            case Paint::overArrow:
                box = rect().adjusted(2, 0, -2, 0);
                align = Qt::AlignRight | Qt::AlignVCenter;
                break;
            case Paint::elided:
                text = fontMetrics().elidedText(text, Qt::ElideRight, field.width());
                break;
            case Paint::style:
                break;
        }
        if (m_spelling == Spelling::drawText)
            painter.drawText(box, align, text);
        else
            painter.drawItemText(box, align, palette(), isEnabled(), text);
    }

  private:
    Paint m_paint;
    Spelling m_spelling;
};

// A list whose items start so far in that no popup shows them whole.
class PaddedDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem padded(option);
        padded.rect.setLeft(padded.rect.left() + 150);
        QStyledItemDelegate::paint(painter, padded, index);
    }
};

const QString kEndereco = QStringLiteral("Rua das Flores Amarelas do Jardim Botânico · 1450 · Curitiba");
const QString kValor = QStringLiteral("R$ 1.080.890,12 · 4.250,500 kg");

}  // namespace test_painted_combo_checks_detail

namespace pcc = test_painted_combo_checks_detail;

Q_DECLARE_METATYPE(test_painted_combo_checks_detail::Paint)
Q_DECLARE_METATYPE(test_painted_combo_checks_detail::Spelling)

// cutComboTexts reads a box that paints its own label by what it paints, in either spelling of
// the text call: a label clipped, run off the box or over the arrow is cut; one it elides is cut
// short, which a name may be with its whole text on the tooltip or in the popup, a value never.
// A box whose paint event paints as its style does is still read through its style.
class PaintedComboChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void ownPaintedLabelsAreRead_data() {
        QTest::addColumn<pcc::Paint>("paint");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QString>("extra");  // "value", "tooltip", "popup cuts", "house"
        QTest::addColumn<QString>("fault");  // empty for none
        QTest::addColumn<pcc::Spelling>("spelling");
        for (const auto& [spelling, tag] : {std::pair{pcc::Spelling::drawText, "drawText"},
                                            std::pair{pcc::Spelling::drawItemText, "drawItemText"}}) {
            const auto row = [tag](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(tag, what)));
            };
            row("inteiro, caixa larga") << pcc::Paint::elided << false << QString() << QString() << spelling;
            row("cortado pelo clip") << pcc::Paint::clipped << true << QString()
                                     << QStringLiteral("cut by the clip") << spelling;
            row("além da caixa") << pcc::Paint::pastBox << true << QString()
                                 << QStringLiteral("painted past its box") << spelling;
            row("sobre a seta") << pcc::Paint::overArrow << false << QString()
                                << QStringLiteral("painted over its arrow") << spelling;
            row("nome elidido, inteiro na dica")
                << pcc::Paint::elided << true << QStringLiteral("tooltip") << QString() << spelling;
            row("nome elidido, inteiro na lista")
                << pcc::Paint::elided << true << QString() << QString() << spelling;
            row("nome elidido, inteiro em lugar nenhum")
                << pcc::Paint::elided << true << QStringLiteral("popup cuts")
                << QStringLiteral("a name cut short") << spelling;
            row("valor elidido") << pcc::Paint::elided << true << QStringLiteral("value")
                                 << QStringLiteral("a value cut short") << spelling;
        }
    }
    void ownPaintedLabelsAreRead() {
        QFETCH(pcc::Paint, paint);
        QFETCH(bool, narrow);
        QFETCH(QString, extra);
        QFETCH(QString, fault);
        QFETCH(pcc::Spelling, spelling);
        QWidget window;
        window.resize(900, 120);
        auto* combo = new pcc::OwnPaintedCombo(paint, spelling, &window);
        judge(window, combo, narrow, extra, fault);
    }

    // A box whose paint event paints as its style does, or that elides through its option (the
    // house ElidingComboBox), is read through its style: the clipped one is still cut without an
    // ellipsis, the house one is whole on its tooltip.
    void styleLabelsStayReadThroughTheStyle() {
        {
            QWidget window;
            window.resize(900, 120);
            judge(window, new pcc::OwnPaintedCombo(pcc::Paint::style, pcc::Spelling::drawText, &window), true,
                  QString(), QStringLiteral("cut without an ellipsis"));
        }
        QWidget window;
        window.resize(900, 120);
        auto* house = new ElidingComboBox(&window);
        judge(window, house, true, QString(), QString());
        QVERIFY(house->toolTip().contains(pcc::kEndereco));
    }

  private:
    static void judge(QWidget& window, QComboBox* combo, bool narrow, const QString& extra,
                      const QString& fault) {
        combo->setObjectName(QStringLiteral("enderecoCombo"));
        const QString text = extra == QStringLiteral("value") ? pcc::kValor : pcc::kEndereco;
        combo->addItem(QStringLiteral("Loja"));
        combo->addItem(text);
        combo->setCurrentIndex(1);
        if (extra == QStringLiteral("tooltip")) combo->setToolTip(text);
        if (extra == QStringLiteral("popup cuts")) combo->setItemDelegate(new pcc::PaddedDelegate(combo));
        const int width = narrow ? 180 : combo->fontMetrics().horizontalAdvance(text) + 160;
        combo->resize(width, combo->sizeHint().height());
        combo->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = test::cutComboTexts(&window);
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        bool named = false;
        for (const QString& line : faults)
            if (line.startsWith(QStringLiteral("QComboBox#enderecoCombo")) && line.contains(fault))
                named = true;
        QVERIFY2(named,
                 qPrintable(QStringLiteral("no \"%1\" in: ").arg(fault) + faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(PaintedComboChecksTest)
#include "test_painted_combo_checks.moc"
