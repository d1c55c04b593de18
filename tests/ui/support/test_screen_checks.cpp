#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace vk;

namespace test_screen_checks_detail {

// Rows of a list of cards, as wide as the delegate says: the view's width as it was when the row
// was first measured (before the vertical bar came), or 1 where the list stretches each row.
class RowDelegate : public QStyledItemDelegate {
  public:
    RowDelegate(bool ownWidth, QObject* parent) : QStyledItemDelegate(parent), m_ownWidth(ownWidth) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {m_ownWidth ? option.rect.width() : 1, 48};
    }

  private:
    bool m_ownWidth;
};

}  // namespace test_screen_checks_detail

// cutLabels reads a field's value and a button's text as it reads a label's: a weight scrolled
// half out of a narrow field, or a button squeezed under its label, is a cut text. Both it and
// misplacedControls read a text or a control that runs under a scroll bar as cut.
class ScreenChecksTest : public QObject {
    Q_OBJECT

  private:
    // A shown window with one field of that width holding that value, an icon inside it when
    // asked, and a button of that width.
    struct Shown {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QLineEdit* field = new QLineEdit(window.get());
        QPushButton* button = new QPushButton(window.get());
    };
    static std::unique_ptr<Shown> show(int fieldWidth, const QString& value, bool icon, int buttonWidth,
                                       const QString& label) {
        auto shown = std::make_unique<Shown>();
        shown->field->setObjectName(QStringLiteral("quantidadeField"));
        shown->field->setText(value);
        shown->field->setCursorPosition(0);
        if (icon) {
            QPixmap mark(16, 16);
            mark.fill(Qt::darkGreen);
            shown->field->addAction(QIcon(mark), QLineEdit::TrailingPosition);
        }
        shown->field->setGeometry(0, 0, fieldWidth, 30);
        shown->button->setObjectName(QStringLiteral("balanceiroVinculoButton"));
        shown->button->setText(label);
        shown->button->setGeometry(0, 40, buttonWidth, 30);
        shown->window->resize(600, 80);
        shown->window->show();
        if (!QTest::qWaitForWindowExposed(shown->window.get())) return nullptr;
        return shown;
    }

  private Q_SLOTS:
    void fieldsAndButtonsAreReadWhole_data() {
        QTest::addColumn<int>("fieldWidth");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<QString>("expected");  // a part of the fault, empty for none
        const QString weight = QStringLiteral("12345,678");
        QTest::newRow("room for both") << 200 << weight << false << 300 << QString();
        QTest::newRow("an empty field") << 30 << QString() << false << 300 << QString();
        QTest::newRow("a field narrower than its value")
            << 40 << weight << false << 300
            << QStringLiteral("QLineEdit#quantidadeField \"12345,678\": its value");
        QTest::newRow("the icon inside takes the room")
            << -1 << weight << true << 300
            << QStringLiteral("QLineEdit#quantidadeField \"12345,678\": its value");
        QTest::newRow("a button under its label")
            << 200 << weight << false << 60
            << QStringLiteral("QPushButton#balanceiroVinculoButton \"Vincular Balanceiro\": its text needs");
    }
    void fieldsAndButtonsAreReadWhole() {
        QFETCH(int, fieldWidth);
        QFETCH(QString, value);
        QFETCH(bool, icon);
        QFETCH(int, buttonWidth);
        QFETCH(QString, expected);
        if (fieldWidth < 0) {
            // Wide enough for the value alone, not for the value and the icon beside it.
            QLineEdit probe;
            probe.setText(value);
            fieldWidth = probe.sizeHint().width() -
                         17 * probe.fontMetrics().horizontalAdvance(QLatin1Char('x')) +
                         probe.fontMetrics().horizontalAdvance(value) + 6;
        }
        const auto shown = show(fieldWidth, value, icon, buttonWidth, QStringLiteral("Vincular Balanceiro"));
        QVERIFY(shown);
        const QStringList faults = test::cutLabels(shown->window.get());
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(expected), qPrintable(faults.first()));
        // The filter on the text keeps a fault whose text holds it, and only those.
        QCOMPARE(test::cutLabels(shown->window.get(), QStringLiteral("nada assim")).size(), 0);
    }

    // A dialog's body in a house scroll area taller than its view: content of a fixed width wider
    // than the view with the sideways bar off runs under the vertical bar, where nothing reaches
    // it; content that follows the view's width and wraps its text shows whole.
    void textAndControlsUnderAScrollBarAreCut_data() {
        QTest::addColumn<bool>("followsView");
        QTest::addColumn<bool>("sidewaysBar");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a fixed width, the sideways bar off") << false << false << true;
        QTest::newRow("a fixed width, reached by the sideways bar") << false << true << false;
        QTest::newRow("content that follows the view") << true << false << false;
    }
    void textAndControlsUnderAScrollBarAreCut() {
        QFETCH(bool, followsView);
        QFETCH(bool, sidewaysBar);
        QFETCH(bool, cut);
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        auto* scroll = new PageScrollArea(&window);
        scroll->setObjectName(QStringLiteral("corpoScroll"));
        scroll->setHorizontalScrollBarPolicy(sidewaysBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        outer->addWidget(scroll);
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        auto* title =
            new QLabel(QStringLiteral("Conferência da pesagem antes de fechar a compra do fornecedor"));
        title->setObjectName(QStringLiteral("tituloLabel"));
        title->setWordWrap(true);
        layout->addWidget(title);
        auto* confirm = new QPushButton(QStringLiteral("Confirmar"));
        confirm->setObjectName(QStringLiteral("confirmarButton"));
        confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(confirm);
        for (int i = 0; i < 12; ++i) layout->addWidget(new QLabel(QStringLiteral("Item %1").arg(i + 1)));
        if (followsView) {
            scroll->setWidgetResizable(true);
        } else {
            body->setFixedWidth(520);
            body->adjustSize();
        }
        scroll->setWidget(body);
        window.resize(360, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        const QString under = QStringLiteral("under the scroll bar of QScrollArea#corpoScroll");
        const QStringList labels = test::cutLabels(&window, QStringLiteral("Conferência"));
        const QStringList controls = test::misplacedControls(&window);
        if (!cut) {
            QVERIFY2(labels.isEmpty(), qPrintable(labels.join(QLatin1Char('\n'))));
            QVERIFY2(controls.isEmpty(), qPrintable(controls.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(labels.size(), 1);
        QVERIFY2(labels.first().startsWith(QStringLiteral("QLabel#tituloLabel")), qPrintable(labels.first()));
        QVERIFY2(labels.first().contains(under), qPrintable(labels.first()));
        QCOMPARE(controls.size(), 1);
        QVERIFY2(controls.first().startsWith(QStringLiteral("QPushButton#confirmarButton")),
                 qPrintable(controls.first()));
        QVERIFY2(controls.first().contains(under), qPrintable(controls.first()));
    }

    // A house dialog whose field lies below a body taller than a short window starts with the focus
    // there, its body scrolled to it and the title out of view: what it opens to say is not read.
    // Over a window with the room for all of it the same dialog shows its title and message.
    void aDialogsTitleShowsAsItOpens_data() {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("outOfView");
        QTest::newRow("the room for all of it") << 1000 << false;
        QTest::newRow("a body that scrolls to its field") << 368 << true;
    }
    void aDialogsTitleShowsAsItOpens() {
        QFETCH(int, windowHeight);
        QFETCH(bool, outOfView);
        QWidget window;
        window.resize(683, windowHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* details = new QWidget;
        auto* column = new QVBoxLayout(details);
        column->setContentsMargins(0, 0, 0, 0);
        auto* notes = new QLabel(QStringLiteral("Itens da pesagem"));
        notes->setMinimumHeight(300);
        column->addWidget(notes);
        auto* code = new QLineEdit;
        code->setObjectName(QStringLiteral("codigoField"));
        code->setAccessibleName(QStringLiteral("Código"));
        column->addWidget(code);
        VarkenDialogOptions options;
        options.title = QStringLiteral("Excluir cadastro");
        options.message = QStringLiteral("Digite o código para confirmar.");
        options.details = details;
        options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), {}, false, false},
                           VarkenDialogAction{QStringLiteral("Excluir"), {}, true, false}};
        VarkenDialog dialog(options, &window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(QApplication::focusWidget(), code);
        test::settleLayouts(&dialog);
        const QStringList faults = test::openingTextsOutOfView(&dialog);
        if (!outOfView) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY2(!faults.isEmpty(), "the title scrolled out of view went unseen");
        QVERIFY2(faults.first().startsWith(QStringLiteral("QLabel#varkenDialogTitle \"Excluir cadastro\"")),
                 qPrintable(faults.first()));
    }

    // Another dialog is read from its first heading: the topmost label in a larger font.
    void aPlainDialogsHeadingShowsAsItOpens_data() {
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("at the top") << false;
        QTest::newRow("scrolled out of view") << true;
    }
    void aPlainDialogsHeadingShowsAsItOpens() {
        QFETCH(bool, scrolled);
        QDialog dialog;
        auto* outer = new QVBoxLayout(&dialog);
        auto* scroll = new PageScrollArea(Qt::Vertical, &dialog);
        outer->addWidget(scroll);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* heading = new QLabel(QStringLiteral("Conferência da carga"));
        heading->setObjectName(QStringLiteral("tituloLabel"));
        QFont big = heading->font();
        big.setPixelSize(QFontInfo(dialog.font()).pixelSize() * 2);
        heading->setFont(big);
        column->addWidget(heading);
        auto* filler = new QLabel(QStringLiteral("Itens"));
        filler->setMinimumHeight(600);
        column->addWidget(filler);
        scroll->setWidget(body);
        dialog.resize(360, 240);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        test::settleLayouts(&dialog);
        if (scrolled) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QStringList faults = test::openingTextsOutOfView(&dialog);
        if (!scrolled) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(QStringLiteral("QLabel#tituloLabel")), qPrintable(faults.first()));
    }

    // A list of cards that scrolls up and down and also sideways puts each row's end (its amount)
    // past the view's edge: a delegate that keeps the width the view had before its vertical bar
    // came does it; one that lets the list stretch its rows does not, nor does a strip of cards
    // that scrolls sideways by design.
    void aListScrolledSidewaysIsFound_data() {
        QTest::addColumn<bool>("ownWidth");
        QTest::addColumn<bool>("sidewaysByDesign");
        QTest::addColumn<bool>("found");
        QTest::newRow("rows as wide as the view once was") << true << false << true;
        QTest::newRow("rows the list stretches") << false << false << false;
        QTest::newRow("a strip that scrolls sideways by design") << true << true << false;
    }
    void aListScrolledSidewaysIsFound() {
        QFETCH(bool, ownWidth);
        QFETCH(bool, sidewaysByDesign);
        QFETCH(bool, found);
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        auto* list = new QListView(&window);
        list->setObjectName(QStringLiteral("pagamentosLista"));
        list->setAccessibleName(QStringLiteral("Pagamentos"));
        list->setUniformItemSizes(true);
        list->setItemDelegate(new test_screen_checks_detail::RowDelegate(ownWidth, list));
        if (sidewaysByDesign) list->setProperty("vkScrollsSideways", true);
        auto* model = new QStandardItemModel(list);
        for (int i = 0; i < 30; ++i)
            model->appendRow(new QStandardItem(QStringLiteral("R$ 4.567,%1").arg(i)));
        list->setModel(model);
        outer->addWidget(list);
        window.resize(360, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        const QStringList faults = test::sidewaysScrolledLists(&window);
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(
                     QStringLiteral("QListView#pagamentosLista \"Pagamentos\" scrolls sideways")),
                 qPrintable(faults.first()));
    }

    // Two captions side by side in cells that hold them whole and no wider read as one when
    // nothing more than a space parts them ("Peso Total" and "Itens"); a gap wider than a space parts them,
    // as does a caption on a line of its own. A caption drawn over another is found too.
    void textsRunTogetherAreFound_data() {
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<QString>("expected");  // a part of the fault, empty for none
        QTest::newRow("touching") << 0 << false
                                  << QStringLiteral(
                                         "QLabel#pesoCaption \"Peso Total\" runs into QLabel#itensCaption");
        QTest::newRow("over each other")
            << -12 << false << QStringLiteral("QLabel#pesoCaption \"Peso Total\" over QLabel#itensCaption");
        QTest::newRow("two pixels apart, less than a space")
            << 2 << false
            << QStringLiteral("QLabel#pesoCaption \"Peso Total\" runs into QLabel#itensCaption");
        QTest::newRow("parted by more than a space") << 8 << false << QString();
        QTest::newRow("one under the other") << 0 << true << QString();
    }
    void textsRunTogetherAreFound() {
        QFETCH(int, gap);
        QFETCH(bool, stacked);
        QFETCH(QString, expected);
        QWidget window;
        auto* peso = new QLabel(QStringLiteral("Peso Total"), &window);
        peso->setObjectName(QStringLiteral("pesoCaption"));
        auto* itens = new QLabel(QStringLiteral("Itens"), &window);
        itens->setObjectName(QStringLiteral("itensCaption"));
        for (QLabel* caption : {peso, itens}) {
            caption->setAlignment(Qt::AlignCenter);
            caption->resize(caption->sizeHint());
        }
        peso->move(10, 10);
        if (stacked)
            itens->move(10, 10 + peso->height() + 4);
        else
            itens->move(peso->geometry().right() + 1 + gap, 10);
        window.resize(400, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = test::textsRunTogether(&window);
        if (expected.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(expected), qPrintable(faults.first()));
    }

    // A label that cuts its own text with an ellipsis fits its box, so only what it cut tells: a
    // figure (a date and time, an amount) cut short is a fault, a name cut so is not, nor a figure
    // shown whole.
    void figuresCutShortAreFound_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<bool>("found");
        QTest::newRow("a date and time cut")
            << QStringLiteral("15/01/2026 1…") << QStringLiteral("15/01/2026 10:00") << true;
        QTest::newRow("an amount cut")
            << QStringLiteral("R$ 1.080.89…") << QStringLiteral("R$ 1.080.890,12") << true;
        QTest::newRow("a weight cut")
            << QStringLiteral("29.640,0…") << QStringLiteral("29.640,00 KG") << true;
        QTest::newRow("a name cut") << QStringLiteral("Metalúrgica São Cristóvão Indú…")
                                    << QStringLiteral("Metalúrgica São Cristóvão Indústria e Comércio")
                                    << false;
        QTest::newRow("a figure shown whole")
            << QStringLiteral("15/01/2026 10:00") << QStringLiteral("15/01/2026 10:00") << false;
    }
    void figuresCutShortAreFound() {
        QFETCH(QString, shown);
        QFETCH(QString, whole);
        QFETCH(bool, found);
        QWidget window;
        auto* value = new QLabel(shown, &window);
        value->setObjectName(QStringLiteral("dataValor"));
        value->setToolTip(whole);
        value->move(10, 10);
        window.resize(400, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = test::elidedFigures(&window);
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(
                     QStringLiteral("QLabel#dataValor \"%1\": a figure cut short").arg(shown)),
                 qPrintable(faults.first()));
    }
};

VK_TEST_CLASS(ScreenChecksTest)
#include "test_screen_checks.moc"
