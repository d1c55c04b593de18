#include "support/painted_text_checks.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <tuple>

using namespace vk::test;

namespace painted_text_checks_test_detail {

const QString kName = QStringLiteral("Cooperativa dos Catadores Unidos");
const QString kValue = QStringLiteral("R$ 1.080.898,97");

// The ways a delegate may spell the drawing of one line of text at a box's top left.
enum class Spelling { AtPoint, InRect, TextLayout, Document, StaticText, StyleItemText };

// What the card does wrong, or Clean for nothing.
enum class Fault {
    Clean,
    ElidedValue,
    DottedValue,
    PastItsCell,
    UnderItsClip,
    OverAnother,
    ElidedName,
    ElidedNameBesideValue
};

void drawLine(QPainter* p, Spelling spelling, const QPoint& at, const QString& text) {
    const QFontMetrics metrics(p->font());
    switch (spelling) {
        case Spelling::AtPoint:
            p->drawText(at.x(), at.y() + metrics.ascent(), text);
            return;
        case Spelling::InRect:
            p->drawText(QRect(at, QSize(metrics.horizontalAdvance(text) + 4, metrics.height())),
                        Qt::AlignLeft | Qt::AlignTop, text);
            return;
        case Spelling::TextLayout: {
            QTextLayout layout(text, p->font(), p->device());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            layout.draw(p, at);
            return;
        }
        case Spelling::Document: {
            QTextDocument document;
            document.setDocumentMargin(0);
            document.setDefaultFont(p->font());
            document.setPlainText(text);
            p->save();
            p->translate(at);
            document.drawContents(p);
            p->restore();
            return;
        }
        case Spelling::StaticText:
            p->drawStaticText(at, QStaticText(text));
            return;
        case Spelling::StyleItemText:
            QApplication::style()->drawItemText(
                p, QRect(at, QSize(metrics.horizontalAdvance(text) + 4, metrics.height())),
                Qt::AlignLeft | Qt::AlignTop, QApplication::palette(), true, text);
            return;
    }
}

// A card that paints a name on its first line and a value on its second itself, and answers its
// size hint with the list's width, as the house's card delegates did: the list never learns what
// the card cuts.
class CardDelegate : public QStyledItemDelegate {
  public:
    CardDelegate(Spelling spelling, Fault fault, QObject* parent)
        : QStyledItemDelegate(parent), m_spelling(spelling), m_fault(fault) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), 64};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setFont(option.font);
        const QFontMetrics metrics(option.font);
        const QRect r = option.rect.adjusted(8, 6, -8, -6);
        const QPoint second(r.left(), r.top() + metrics.height() + 4);
        const QString name = index.data(Qt::DisplayRole).toString();
        switch (m_fault) {
            case Fault::ElidedName:
                drawLine(p, m_spelling, r.topLeft(), metrics.elidedText(name, Qt::ElideRight, 90));
                break;
            case Fault::ElidedNameBesideValue: {
                const QString shown = metrics.elidedText(name, Qt::ElideRight, 90);
                drawLine(p, m_spelling, r.topLeft(), shown);
                drawLine(p, m_spelling, r.topLeft() + QPoint(metrics.horizontalAdvance(shown), 0),
                         QStringLiteral(" · ") + kValue);
                break;
            }
            case Fault::OverAnother:
                drawLine(p, m_spelling, r.topLeft(), name);
                drawLine(p, m_spelling, r.topLeft() + QPoint(metrics.horizontalAdvance(name) / 3, 0), kValue);
                break;
            default:
                drawLine(p, m_spelling, r.topLeft(), name);
        }
        switch (m_fault) {
            case Fault::ElidedValue:
                drawLine(p, m_spelling, second,
                         metrics.elidedText(kValue, Qt::ElideRight, metrics.horizontalAdvance(kValue) / 2));
                break;
            case Fault::DottedValue:
                drawLine(p, m_spelling, second, kValue.left(7) + QStringLiteral("..."));
                break;
            case Fault::PastItsCell:
                drawLine(p, m_spelling,
                         QPoint(option.rect.right() - metrics.horizontalAdvance(kValue) / 2, second.y()),
                         kValue);
                break;
            case Fault::UnderItsClip:
                p->setClipRect(QRect(second, QSize(metrics.horizontalAdvance(kValue) / 2, metrics.height())));
                drawLine(p, m_spelling, second, kValue);
                break;
            case Fault::OverAnother:
            case Fault::ElidedNameBesideValue:
                break;
            default:
                drawLine(p, m_spelling, second, kValue);
        }
        p->restore();
    }

  private:
    Spelling m_spelling;
    Fault m_fault;
};

// A list that answers the help event over a card itself with the card's whole name.
class TippingList : public QListView {
  public:
    using QListView::QListView;

  protected:
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (const QModelIndex index = indexAt(help->pos()); index.isValid()) {
                QToolTip::showText(help->globalPos(), index.data().toString(), viewport());
                return true;
            }
        }
        return QListView::viewportEvent(event);
    }
};

// A shown window with a list of one card.
struct Shown {
    QWidget window;
    QStandardItemModel model;
    QListView* list = nullptr;
    Shown(Spelling spelling, Fault fault, const QString& name, const QString& tip, bool listTips) {
        auto* column = new QVBoxLayout(&window);
        list = listTips ? new TippingList(&window) : new QListView(&window);
        list->setObjectName(QStringLiteral("cartoes"));
        list->setItemDelegate(new CardDelegate(spelling, fault, list));
        auto* item = new QStandardItem(name);
        if (!tip.isEmpty()) item->setToolTip(tip);
        model.appendRow(item);
        list->setModel(&model);
        column->addWidget(list);
        window.resize(520, 240);
        window.show();
    }
};

}  // namespace painted_text_checks_test_detail

Q_DECLARE_METATYPE(painted_text_checks_test_detail::Spelling)
Q_DECLARE_METATYPE(painted_text_checks_test_detail::Fault)

// paintedItemTexts reads the texts a delegate paints itself, from the paint calls, whatever size
// it asks for: a value elided or cut by the card's edge or clip, or a text drawn over another, is
// refused in every way of drawing a text; a name cut short may give way to a tooltip that shows it
// whole.
class PaintedTextChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsWhatTheDelegatePaints_data() {
        using namespace painted_text_checks_test_detail;
        QTest::addColumn<Spelling>("spelling");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("expected");  // a part of the fault, empty for none
        const QList<QPair<const char*, Spelling>> spellings{
            {"drawText at a point", Spelling::AtPoint}, {"drawText in a box", Spelling::InRect},
            {"a text layout", Spelling::TextLayout},    {"a text document", Spelling::Document},
            {"a static text", Spelling::StaticText},    {"the style's item text", Spelling::StyleItemText}};
        const QList<std::tuple<const char*, Fault, QString>> faults{
            {"clean", Fault::Clean, QString()},
            {"a value elided", Fault::ElidedValue, QStringLiteral(": elided")},
            {"a value cut short with dots", Fault::DottedValue, QStringLiteral(": elided")},
            {"a value past its cell", Fault::PastItsCell, QStringLiteral(": drawn past its cell")},
            {"a value under its clip", Fault::UnderItsClip, QStringLiteral(": cut by the clip")},
            {"a value over the name", Fault::OverAnother, QStringLiteral(": drawn over")}};
        for (const auto& [spellingName, spelling] : spellings)
            for (const auto& [faultName, fault, expected] : faults)
                QTest::addRow("%s, %s", spellingName, faultName) << spelling << fault << expected;
    }
    void readsWhatTheDelegatePaints() {
        using namespace painted_text_checks_test_detail;
        QFETCH(Spelling, spelling);
        QFETCH(Fault, fault);
        QFETCH(QString, expected);
        Shown shown(spelling, fault, kName, QString(), false);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        const QStringList faults = paintedItemTexts(&shown.window);
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            // What the clean card paints is read: both its lines, whole.
            const QList<PaintedText> texts = paintedTexts(shown.list, shown.model.index(0, 0),
                                                          shown.list->visualRect(shown.model.index(0, 0)));
            QStringList read;
            for (const PaintedText& t : texts) read << t.text;
            QCOMPARE(read, QStringList({kName, kValue}));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(QStringLiteral("QListView#cartoes \"")),
                 qPrintable(faults.first()));
        QVERIFY2(faults.first().contains(expected), qPrintable(faults.first()));
        // The check runs wherever cut labels are looked for.
        QVERIFY(cutLabels(&shown.window).contains(faults.first()));
        // The filter on the text keeps a fault whose text holds it, and only those.
        QCOMPARE(paintedItemTexts(&shown.window, QStringLiteral("nada assim")).size(), 0);
    }

    // A name cut short gives way to the view's tooltip where it shows the whole name, not to a
    // tooltip that shows part of it; a text the model gives with its ellipsis is whole.
    void aNameMayGiveWayToItsTooltip_data() {
        using namespace painted_text_checks_test_detail;
        QTest::addColumn<QString>("name");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("listTips");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no tooltip") << kName << Fault::ElidedName << QString() << false << true;
        QTest::newRow("the whole name as the item's tooltip")
            << kName << Fault::ElidedName << kName << false << false;
        QTest::newRow("the list answers with the whole name")
            << kName << Fault::ElidedName << QString() << true << false;
        QTest::newRow("a tooltip with part of the name")
            << kName << Fault::ElidedName << QStringLiteral("Cooperativa") << false << true;
        QTest::newRow("a name cut short beside a whole value, its tooltip whole")
            << kName << Fault::ElidedNameBesideValue << kName << false << false;
        QTest::newRow("a name cut short beside a whole value, no tooltip")
            << kName << Fault::ElidedNameBesideValue << QString() << false << true;
        QTest::newRow("a text given with its ellipsis")
            << QStringLiteral("Carregando…") << Fault::Clean << QString() << false << false;
    }
    void aNameMayGiveWayToItsTooltip() {
        using namespace painted_text_checks_test_detail;
        QFETCH(QString, name);
        QFETCH(Fault, fault);
        QFETCH(QString, tip);
        QFETCH(bool, listTips);
        QFETCH(bool, refused);
        Shown shown(Spelling::AtPoint, fault, name, tip, listTips);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        const QStringList faults = paintedItemTexts(&shown.window);
        QCOMPARE(faults.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY2(faults.first().contains(QStringLiteral(": elided")), qPrintable(faults.first()));
        // The tip the check asked for is put away.
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

VK_TEST_CLASS(PaintedTextChecksTest)
#include "test_painted_text_checks.moc"
