#include "support/painted_text_checks.h"
#include "support/screen_checks.h"
#include "support/sliding_text_checks.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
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

#include <tuple>

using namespace vk::test;

namespace sliding_text_checks_test_detail {

const QString kName = QStringLiteral("Cooperativa dos Catadores Unidos do Vale do Paraíba");
const QString kValue = QStringLiteral("R$ 1.080.898,97");
const QString kTag = QStringLiteral("DEVEDOR");

// The ways a delegate may spell the drawing of one line of text at a point.
enum class Spelling { AtPoint, InRect, TextLayout, Document, StaticText, StyleItemText };

// The ways it may spell the box the text slides through.
enum class Clip { Rect, Region, Path, OwnBox };

// What the row does: a name sliding through its box, clean or with one thing wrong.
enum class Case {
    Slides,           // the name shifted left in its box, the box a third of the row
    CopyOutOfBox,     // the loop's second copy, still wholly past the box's end
    SlidesBesideTag,  // a tag drawn right after the box, where the hidden part of the name runs
    ValueSlides,      // a value instead of the name
    HeightCut,        // the box cuts the name's height too
    BoxPastTheCell,   // the box reaches past the row
    ElidedInBox,      // the name cut short with an ellipsis, then boxed
    TinyBox,          // a box two letters wide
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

// A row that slides its text through a box a third of its width, as a marquee does.
class SlidingDelegate : public QStyledItemDelegate {
  public:
    SlidingDelegate(Spelling spelling, Clip clip, Case what, QObject* parent)
        : QStyledItemDelegate(parent), m_spelling(spelling), m_clip(clip), m_case(what) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1, 48}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setFont(option.font);
        const QFontMetrics metrics(option.font);
        const QRect r = option.rect.adjusted(8, 6, -8, -6);
        QString text = m_case == Case::ValueSlides ? kValue : index.data(Qt::DisplayRole).toString();
        if (m_case == Case::ElidedInBox) text = metrics.elidedText(text, Qt::ElideRight, r.width() / 2);
        int width = r.width() / 3;
        if (m_case == Case::TinyBox) width = 2 * metrics.averageCharWidth();
        QRect box(r.left(), r.top(), width, metrics.height());
        if (m_case == Case::HeightCut) box.setHeight(metrics.height() / 2);
        if (m_case == Case::BoxPastTheCell) box.moveLeft(option.rect.left() - 12);
        // Shifted left by a part of its width, or its second copy still to come.
        const int shift = metrics.horizontalAdvance(text) / 3;
        const QPoint at = m_case == Case::CopyOutOfBox ? QPoint(box.right() + 28, box.top())
                                                       : QPoint(box.left() - shift, box.top());
        p->save();
        if (m_clip == Clip::OwnBox) {
            // The text drawn from its start in its box, which clips what does not fit.
            p->drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        } else {
            if (m_clip == Clip::Rect) p->setClipRect(box);
            if (m_clip == Clip::Region) p->setClipRegion(QRegion(box));
            if (m_clip == Clip::Path) {
                QPainterPath path;
                path.addRect(QRectF(box));
                p->setClipPath(path);
            }
            drawLine(p, m_spelling, at, text);
        }
        p->restore();
        if (m_case == Case::SlidesBesideTag)
            drawLine(p, m_spelling, QPoint(box.right() + 9, box.top()), kTag);
        p->restore();
    }

  private:
    Spelling m_spelling;
    Clip m_clip;
    Case m_case;
};

// A shown window with a list of one sliding row; the item's tooltip as given.
struct Shown {
    QWidget window;
    QStandardItemModel model;
    QListView* list = nullptr;
    Shown(Spelling spelling, Clip clip, Case what, bool optIn, bool optInOnTheView, const QString& tip) {
        auto* column = new QVBoxLayout(&window);
        list = new QListView(&window);
        list->setObjectName(QStringLiteral("nomes"));
        auto* delegate = new SlidingDelegate(spelling, clip, what, list);
        if (optIn) delegate->setProperty("vkSlidingTexts", true);
        if (optInOnTheView) list->setProperty("vkSlidingTexts", true);
        list->setItemDelegate(delegate);
        auto* item = new QStandardItem(kName);
        if (!tip.isEmpty()) item->setToolTip(tip);
        model.appendRow(item);
        list->setModel(&model);
        column->addWidget(list);
        window.resize(520, 200);
        window.show();
    }
};

}  // namespace sliding_text_checks_test_detail

Q_DECLARE_METATYPE(sliding_text_checks_test_detail::Spelling)
Q_DECLARE_METATYPE(sliding_text_checks_test_detail::Clip)
Q_DECLARE_METATYPE(sliding_text_checks_test_detail::Case)

// A name that slides through its box on purpose is not a cut text, only where the delegate says
// its texts slide and the view gives the whole name on the pointer; whatever else the box cuts
// (another clip, a value, the name's height, a box past the row) stays cut.
class SlidingTextChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aNameSlidesOnlyWhereTheDelegateSaysSo_data() {
        using namespace sliding_text_checks_test_detail;
        QTest::addColumn<Spelling>("spelling");
        QTest::addColumn<Clip>("clip");
        QTest::addColumn<Case>("what");
        QTest::addColumn<bool>("optIn");
        QTest::addColumn<bool>("optInOnTheView");
        QTest::addColumn<QString>("tip");
        // A part of the fault, empty for none; "cut" for a text cut by its clip, which is told as
        // drawn past its cell where the slide has taken its ink past the row's edge too.
        QTest::addColumn<QString>("expected");
        const QString cut = QStringLiteral("cut");
        const QList<QPair<const char*, Spelling>> spellings{
            {"drawText at a point", Spelling::AtPoint}, {"drawText in a box", Spelling::InRect},
            {"a text layout", Spelling::TextLayout},    {"a text document", Spelling::Document},
            {"a static text", Spelling::StaticText},    {"the style's item text", Spelling::StyleItemText}};
        for (const auto& [name, spelling] : spellings) {
            QTest::addRow("%s: slides, said and tipped", name)
                << spelling << Clip::Rect << Case::Slides << true << false << kName << QString();
            QTest::addRow("%s: slides, not said", name)
                << spelling << Clip::Rect << Case::Slides << false << false << kName << cut;
        }
        const QList<QPair<const char*, Clip>> clips{{"a clip rect", Clip::Rect},
                                                    {"a clip region", Clip::Region},
                                                    {"a clip path", Clip::Path},
                                                    {"the text's own box", Clip::OwnBox}};
        for (const auto& [name, clip] : clips) {
            QTest::addRow("%s: slides, said and tipped", name)
                << Spelling::AtPoint << clip << Case::Slides << true << false << kName << QString();
            QTest::addRow("%s: slides, said, no tip", name)
                << Spelling::AtPoint << clip << Case::Slides << true << false << QString() << cut;
        }
        const QList<std::tuple<const char*, Case, bool, bool, QString, QString>> cases{
            {"the loop's next copy still past the box", Case::CopyOutOfBox, true, false, kName, QString()},
            {"a tag after the box", Case::SlidesBesideTag, true, false, kName, QString()},
            {"a tag after the box, not said", Case::SlidesBesideTag, false, false, kName, cut},
            {"said on the view, not the delegate", Case::Slides, false, true, kName, cut},
            {"a tip with part of the name", Case::Slides, true, false, QStringLiteral("Cooperativa"), cut},
            {"a value slides", Case::ValueSlides, true, false, kValue, cut},
            {"the box cuts its height", Case::HeightCut, true, false, kName, cut},
            {"the box reaches past the row", Case::BoxPastTheCell, true, false, kName,
             QStringLiteral(": drawn past its cell")},
            {"the name cut short, then boxed", Case::ElidedInBox, true, false, kName, cut},
            {"a box two letters wide", Case::TinyBox, true, false, kName, cut},
        };
        for (const auto& [name, what, optIn, onView, tip, expected] : cases)
            QTest::addRow("%s", name)
                << Spelling::AtPoint << Clip::Rect << what << optIn << onView << tip << expected;
    }
    void aNameSlidesOnlyWhereTheDelegateSaysSo() {
        using namespace sliding_text_checks_test_detail;
        QFETCH(Spelling, spelling);
        QFETCH(Clip, clip);
        QFETCH(Case, what);
        QFETCH(bool, optIn);
        QFETCH(bool, optInOnTheView);
        QFETCH(QString, tip);
        QFETCH(QString, expected);
        Shown shown(spelling, clip, what, optIn, optInOnTheView, tip);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        const QModelIndex index = shown.model.index(0, 0);
        // The row paints what it says: the text, under a clip that cuts it.
        const QList<PaintedText> texts = paintedTexts(shown.list, index, shown.list->visualRect(index));
        QVERIFY(!texts.isEmpty());
        QVERIFY(!texts.first().clip.isNull());
        const QStringList faults = paintedItemTexts(&shown.window);
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(faults.size(), 1);
            QVERIFY2(faults.first().startsWith(QStringLiteral("QListView#nomes \"")),
                     qPrintable(faults.first()));
            if (expected == QLatin1String("cut"))
                QVERIFY2(faults.first().contains(QStringLiteral(": cut by the clip")) ||
                             faults.first().contains(QStringLiteral(": drawn past its cell")),
                         qPrintable(faults.first()));
            else
                QVERIFY2(faults.first().contains(expected), qPrintable(faults.first()));
            // Where cut labels are looked for, the sliding text is judged as well.
            QVERIFY(cutLabels(&shown.window).contains(faults.first()));
        }
        // The tip the check asked for is put away.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // What shows of a text is what its clip lets through.
    void theShownInkIsWhatTheClipLetsThrough() {
        const PaintedText whole{sliding_text_checks_test_detail::kName, QFont(), QRectF(10, 10, 300, 14),
                                QRectF()};
        QCOMPARE(shownInk(whole), QRectF(10, 10, 300, 14));
        PaintedText clipped = whole;
        clipped.clip = QRectF(40, 0, 100, 40);
        QCOMPARE(shownInk(clipped), QRectF(40, 10, 100, 14));
    }
};

VK_TEST_CLASS(SlidingTextChecksTest)
#include "test_sliding_text_checks.moc"
