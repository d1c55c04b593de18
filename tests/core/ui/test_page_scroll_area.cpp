#include "core/ui/page_scroll_area.h"
#include "support/app_look.h"
#include "support/keyboard_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

using namespace vk;

namespace {

// A form page as the screens build one: a button above the area, fields and a text of several
// lines in it, most of them below its fold, and a button under it. The area is the house one,
// or Qt's own for the row that shows what the house one mends.
struct FormPage {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QScrollArea* area = nullptr;
    QPushButton* above = nullptr;
    QList<QWidget*> fields;
    QPlainTextEdit* notes = nullptr;
    QPushButton* below = nullptr;

    explicit FormPage(bool house) {
        auto* column = new QVBoxLayout(root.get());
        above = new QPushButton(QStringLiteral("Tentar novamente"), root.get());
        column->addWidget(above);
        // own-scroll-area: Qt's own area, what the house one is compared with
        area = house ? new PageScrollArea(root.get()) : new QScrollArea(root.get());
        area->setWidgetResizable(true);
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        for (const char* name : {"Nome", "Telefone", "E-mail", "Cidade", "Bairro", "Rua"}) {
            rows->addWidget(new QLabel(QString::fromUtf8(name), body));
            auto* field = new QLineEdit(body);
            field->setAccessibleName(QString::fromUtf8(name));
            rows->addWidget(field);
            rows->addSpacing(60);
            fields.append(field);
        }
        notes = new QPlainTextEdit(body);
        notes->setAccessibleName(QStringLiteral("Observações"));
        notes->setFixedHeight(120);
        notes->setTabChangesFocus(true);
        rows->addWidget(notes);
        fields.append(notes);
        area->setWidget(body);
        column->addWidget(area, 1);
        below = new QPushButton(QStringLiteral("Salvar"), root.get());
        column->addWidget(below);
        root->resize(320, 260);
        root->show();
        root->activateWindow();
    }

    // Whether the whole control shows in the area's viewport, as the page lies now.
    bool wholeInView(const QWidget* w) const {
        const QRect box(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(box);
    }
};

}  // namespace

class PageScrollAreaTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Tab from the button above, through every field, to the button below and back round: the
    // house area is never a stop of its own, and each field it holds is whole in view once it has
    // the focus. Qt's own area is a stop that shows nothing, and shows only the cursor line of the
    // text reached from its last field.
    void tabNeverStopsOnTheAreaAndShowsEachField_data() {
        QTest::addColumn<bool>("house");
        QTest::newRow("house area") << true;
        QTest::newRow("Qt's own area") << false;
    }
    void tabNeverStopsOnTheAreaAndShowsEachField() {
        QFETCH(bool, house);
        FormPage page(house);
        QVERIFY(QTest::qWaitForWindowActive(page.root.get()));
        page.above->setFocus(Qt::TabFocusReason);
        bool stoppedOnArea = false;
        bool allInView = true;
        QList<QWidget*> met;
        for (int i = 0; i < 2 * (page.fields.size() + 2); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            if (now == page.area || now == page.area->viewport()) stoppedOnArea = true;
            if (page.fields.contains(now)) {
                met.append(now);
                if (!page.wholeInView(now)) allInView = false;
            }
        }
        QCOMPARE(stoppedOnArea, !house);
        QCOMPARE(page.area->focusPolicy() == Qt::NoFocus, house);
        if (house) {
            QVERIFY(allInView);
            // Each field met, in the page's order, twice round.
            QCOMPARE(met.size(), 2 * page.fields.size());
            for (int i = 0; i < met.size(); ++i) QCOMPARE(met.at(i), page.fields.at(i % page.fields.size()));
        } else {
            QVERIFY(!allInView);
        }
    }

    // The screens' own keyboard walk, in both looks: every stop of the page shows, in view and
    // in reading order, with its ring; over Qt's own area it finds the stop that shows nothing.
    void keyboardWalkFindsNoInvisibleStop_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("house");
        for (const char* look : {"light", "dark"}) {
            QTest::addRow("%s, house area", look) << QString::fromLatin1(look) << true;
            QTest::addRow("%s, Qt's own area", look) << QString::fromLatin1(look) << false;
        }
    }
    void keyboardWalkFindsNoInvisibleStop() {
        QFETCH(QString, look);
        QFETCH(bool, house);
        test::ScopedAppLook keep;
        test::applyLook(look);
        FormPage page(house);
        QVERIFY(QTest::qWaitForWindowActive(page.root.get()));
        const QStringList faults = test::tabChainFaults(page.root.get(), {}, page.above);
        if (house)
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.join(QLatin1Char('\n')).contains(QStringLiteral("QScrollArea")),
                     qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The focus given from outside the area (Shift+Tab from the button under it, the screen's
    // first field given in code, a click-less focus from a notice): the house area scrolls to
    // the whole control however it came there.
    void focusGivenFromOutsideIsShownWhole_data() {
        QTest::addColumn<bool>("byCode");
        QTest::newRow("Shift+Tab from the button under it") << false;
        QTest::newRow("given in code") << true;
    }
    void focusGivenFromOutsideIsShownWhole() {
        QFETCH(bool, byCode);
        FormPage page(true);
        QVERIFY(QTest::qWaitForWindowActive(page.root.get()));
        QCOMPARE(page.area->verticalScrollBar()->value(), 0);
        QVERIFY(!page.wholeInView(page.notes));
        if (byCode) {
            page.notes->setFocus(Qt::OtherFocusReason);
        } else {
            page.below->setFocus(Qt::TabFocusReason);
            QTest::keyClick(page.below, Qt::Key_Backtab);
        }
        QVERIFY(page.notes->hasFocus());
        QVERIFY(page.wholeInView(page.notes));
        // And back to the first field: the area scrolls back up to it.
        page.fields.first()->setFocus(Qt::OtherFocusReason);
        QVERIFY(page.wholeInView(page.fields.first()));
    }

    // An area inside an area (a list in a form): the inner one scrolls first, then the outer one
    // to where the control lies once the inner one scrolled, so the control shows in both.
    void nestedAreasShowTheControlInBoth() {
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        auto* outer = new PageScrollArea(&root);
        outer->setWidgetResizable(true);
        auto* outerBody = new QWidget;
        auto* outerRows = new QVBoxLayout(outerBody);
        auto* first = new QLineEdit(outerBody);
        outerRows->addWidget(first);
        outerRows->addSpacing(400);
        auto* inner = new PageScrollArea(outerBody);
        inner->setWidgetResizable(true);
        inner->setFixedHeight(100);
        auto* innerBody = new QWidget;
        auto* innerRows = new QVBoxLayout(innerBody);
        innerRows->addSpacing(300);
        auto* deep = new QPushButton(QStringLiteral("Remover"), innerBody);
        innerRows->addWidget(deep);
        inner->setWidget(innerBody);
        outerRows->addWidget(inner);
        outerRows->addSpacing(400);
        outer->setWidget(outerBody);
        column->addWidget(outer);
        root.resize(300, 200);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        deep->setFocus(Qt::OtherFocusReason);
        const QRect inInner(deep->mapTo(inner->viewport(), QPoint(0, 0)), deep->size());
        QVERIFY(inner->viewport()->rect().contains(inInner));
        const QRect inOuter(deep->mapTo(outer->viewport(), QPoint(0, 0)), deep->size());
        QVERIFY(outer->viewport()->rect().contains(inOuter));
    }

    // The area takes no keys of its own, yet the page keys a field leaves alone still reach it
    // from the focused field and scroll it: PageDown from a line edit, then PageUp.
    void pageKeysFromTheFocusedFieldStillScroll() {
        FormPage page(true);
        QVERIFY(QTest::qWaitForWindowActive(page.root.get()));
        QLineEdit* field = qobject_cast<QLineEdit*>(page.fields.first());
        field->setFocus(Qt::OtherFocusReason);
        QCOMPARE(page.area->verticalScrollBar()->value(), 0);
        QTest::keyClick(field, Qt::Key_PageDown);
        QVERIFY(page.area->verticalScrollBar()->value() > 0);
        QVERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_PageUp);
        QCOMPARE(page.area->verticalScrollBar()->value(), 0);
    }

    // A dialog's area that frames text alone, the focus on the button under it ("Fechar"):
    // PageDown and PageUp, which the button leaves alone, scroll the area, though it is no stop.
    // An area holding controls is read by moving the focus through them, and a page of the main
    // window keeps its own page keys: neither answers them from outside.
    void pageKeysFromAButtonBesideScrollATextOnlyArea_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("withStop");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("a dialog's text") << true << false << true;
        QTest::newRow("a dialog's area with a field") << true << true << false;
        QTest::newRow("a page's text") << false << false << false;
    }
    void pageKeysFromAButtonBesideScrollATextOnlyArea() {
        QFETCH(bool, dialog);
        QFETCH(bool, withStop);
        QFETCH(bool, scrolls);
        std::unique_ptr<QWidget> window = dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        QWidget& root = *window;
        auto* column = new QVBoxLayout(&root);
        auto* area = new PageScrollArea(&root);
        area->setWidgetResizable(true);
        auto* body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        auto* text = new QLabel(body);
        text->setWordWrap(true);
        text->setText(QStringLiteral("Linha do aviso.\n").repeated(80));
        lines->addWidget(text);
        if (withStop) lines->addWidget(new QLineEdit(body));
        area->setWidget(body);
        column->addWidget(area, 1);
        auto* close = new QPushButton(QStringLiteral("Fechar"), &root);
        column->addWidget(close);
        root.resize(320, 240);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        close->setFocus(Qt::OtherFocusReason);
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        if (!scrolls) {
            const int before = bar->value();
            QTest::keyClick(close, Qt::Key_PageDown);
            QTest::keyClick(close, Qt::Key_PageUp);
            QCOMPARE(bar->value(), before);
            return;
        }
        QTest::keyClick(close, Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->pageStep());
        QTest::keyClick(close, Qt::Key_PageDown);
        QCOMPARE(bar->value(), std::min(bar->maximum(), 2 * bar->pageStep()));
        QTest::keyClick(close, Qt::Key_PageUp);
        QTest::keyClick(close, Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
        QVERIFY(close->hasFocus());
    }

    // Two areas of text in a dialog, one beside the part that holds the focus: the page keys
    // from that part's button scroll the area nearest the focus, and never both.
    void pageKeysScrollTheAreaNearestTheFocus() {
        QDialog root;
        auto* row = new QHBoxLayout(&root);
        const auto tallArea = [](QWidget* parent) {
            auto* area = new PageScrollArea(parent);
            area->setWidgetResizable(true);
            auto* body = new QWidget;
            body->setMinimumHeight(2000);
            area->setWidget(body);
            return area;
        };
        PageScrollArea* drawer = tallArea(&root);
        row->addWidget(drawer);
        auto* page = new QWidget(&root);
        auto* pageColumn = new QVBoxLayout(page);
        auto* back = new QPushButton(QStringLiteral("Voltar"), page);
        pageColumn->addWidget(back);
        PageScrollArea* content = tallArea(page);
        pageColumn->addWidget(content, 1);
        row->addWidget(page, 1);
        root.resize(480, 300);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        back->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(back, Qt::Key_PageDown);
        QCOMPARE(content->verticalScrollBar()->value(), content->verticalScrollBar()->pageStep());
        QCOMPARE(drawer->verticalScrollBar()->value(), 0);
    }

    // A page's area made to scroll one way: frameless, no Tab stop, what it holds stretched to its
    // view the other way and no bar that way; it scrolls its own way.
    void anAreaOfOneWayScrollsThatWayOnly_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("a page, up and down") << static_cast<int>(Qt::Vertical);
        QTest::newRow("a line of chips, sideways") << static_cast<int>(Qt::Horizontal);
    }
    void anAreaOfOneWayScrollsThatWayOnly() {
        QFETCH(int, way);
        const bool vertical = way == Qt::Vertical;
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        auto* area = new PageScrollArea(static_cast<Qt::Orientation>(way), &root);
        auto* content = new QWidget;
        content->setMinimumSize(vertical ? QSize(0, 900) : QSize(900, 0));
        area->setWidget(content);
        column->addWidget(area);
        root.resize(300, 200);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(area->frameShape(), QFrame::NoFrame);
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
        QVERIFY(area->widgetResizable());
        QScrollBar* own = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        QScrollBar* other = vertical ? area->horizontalScrollBar() : area->verticalScrollBar();
        QCOMPARE(vertical ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOff);
        QVERIFY(!other->isVisible());
        QVERIFY(own->isVisible());
        QVERIFY(own->maximum() > 0);
        // What it holds is as wide (for a line, as tall) as the view.
        QCOMPARE(vertical ? content->width() : content->height(),
                 vertical ? area->viewport()->width() : area->viewport()->height());
    }
};

VK_TEST_CLASS(PageScrollAreaTest)
#include "test_page_scroll_area.moc"
