/*
 * Checks elidedTextsWithRoom in two settings, a title in a horizontal row and a title in a form,
 * each driven by a table of named cases. A case picks how the title is built and where it is
 * placed; the window is then sized from the measured width of the whole text, shown, and passed to
 * the check. Sizes are set before showing and the check runs only after exposure, because whether
 * a title is cut depends on the width its layout gave it. Cases that expect a fault require
 * exactly one, naming the title and the kind of place it stands in.
 */
#include "presentation/widgets/eliding_label.h"
#include "support/elided_title_checks.h"
#include "support/test_registry.h"

#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace vk;

namespace test_elided_title_checks_detail {

// A label that keeps its whole text and elides it as it paints, on one line.
class PaintedElidingLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // text() still returns the whole string here, so the cut exists only in what is painted. With
    // no Q_OBJECT in the class, its metaObject reports the name QLabel, which is the name the
    // expected fault then starts with.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// Neither of these texts holds an ellipsis, so one that turns up in a label made from them comes
// from eliding.
const QString kTitulo = QStringLiteral("Varkendal — Modo offline");
const QString kCampo = QStringLiteral("Peso líquido da pesagem de entrada");

}  // namespace test_elided_title_checks_detail

// elidedTextsWithRoom finds a label shown short of its whole text while a stretch on its row
// stands empty with room for what it lacks: the row shares its width wrongly. A label with no
// room beside it, or capped on purpose, may give way.
class ElidedTitleChecksTest : public QObject {
    Q_OBJECT

  private:
    // A title in a grid's first column, a fixed button in the second and a spacer in the third,
    // on the title's row or the row under it; answers whether the check found what it should.
    static bool gridCase(QWidget& window, bool spacerOnItsRow, bool found) {
        namespace d = test_elided_title_checks_detail;
        auto* grid = new QGridLayout(&window);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        QFont big = window.font();
        big.setPixelSize(22);
        auto* title = new ElidingLabel(d::kTitulo);
        title->setObjectName(QStringLiteral("tituloCabecalho"));
        title->setFont(big);
        grid->addWidget(title, 0, 0);
        auto* button = new QPushButton(QStringLiteral("Sair"));
        button->setFixedWidth(80);
        grid->addWidget(button, 0, 1);
        grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum),
                      spacerOnItsRow ? 0 : 1, 2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(2, 1);
        const int whole = QFontMetrics(big).horizontalAdvance(d::kTitulo);
        window.resize(80 + whole * 4 / 3, 80);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return false;
        const QStringList faults = test::elidedTextsWithRoom(&window);
        if (!title->text().endsWith(QChar(0x2026))) return false;
        return faults.isEmpty() != found;
    }

  private Q_SLOTS:
    void titlesCutBesideRoomAreFound_data() {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<bool>("found");
        QTest::newRow("an eliding title sharing its row with a stretch") << QStringLiteral("shared") << true;
        QTest::newRow("an eliding title given the row's room") << QStringLiteral("given") << false;
        // The title is cut here too, but nothing on its row is empty, so there is no width it
        // could have been given.
        QTest::newRow("an eliding title with no room beside it") << QStringLiteral("no room") << false;
        QTest::newRow("a title capped on purpose") << QStringLiteral("capped") << false;
        QTest::newRow("a title in a column of a row with a stretch") << QStringLiteral("column") << true;
        QTest::newRow("a title cut in the middle") << QStringLiteral("middle") << true;
        QTest::newRow("a label eliding as it paints") << QStringLiteral("painted") << true;
        QTest::newRow("a label eliding as it paints, given the room")
            << QStringLiteral("painted given") << false;
        QTest::newRow("a text that ends in an ellipsis of its own")
            << QStringLiteral("own ellipsis") << false;
    }
    void titlesCutBesideRoomAreFound() {
        namespace d = test_elided_title_checks_detail;
        QFETCH(QString, kase);
        QFETCH(bool, found);
        QWidget window;
        if (kase.startsWith(QStringLiteral("grid"))) {
            QVERIFY(gridCase(window, kase == QStringLiteral("grid"), found));
            return;
        }
        // Margins are fixed and the spacing is zero so that the row's fixed widths add up exactly
        // to the sum used for the window's width further down.
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(0);
        QFont big = window.font();
        big.setPixelSize(22);
        QLabel* title = nullptr;
        // Matches both "painted" and "painted given", which differ only in whether a stretch is
        // added to the row. The Ignored policy lets the label be narrower than its text; a plain
        // QLabel's minimum hint would otherwise hold it at full width.
        if (kase.startsWith(QStringLiteral("painted"))) {
            title = new d::PaintedElidingLabel(d::kTitulo);
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else if (kase == QStringLiteral("middle")) {
            // Left empty for now, since the cut text can be made only once the label's width is
            // known. The accessible name carries the whole text in the meantime, and the Ignored
            // policy keeps the label's width independent of what it shows.
            title = new QLabel;
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            title->setAccessibleName(d::kTitulo);
        } else if (kase == QStringLiteral("own ellipsis")) {
            // The three dots are part of the text itself, and the tooltip is the shorter string:
            // 10 characters against 13. A stretch still stands on the row, so empty room alone
            // must not lead to a fault.
            title = new QLabel(QStringLiteral("Carregando..."));
            title->setToolTip(QStringLiteral("Carregando"));
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        } else {
            title = new ElidingLabel(d::kTitulo);
        }
        title->setObjectName(QStringLiteral("tituloCabecalho"));
        title->setFont(big);
        const int whole = QFontMetrics(big).horizontalAdvance(d::kTitulo);
        // With a whole width of 300 the cap is 150, so the title stays cut however much the
        // stretch beside it holds. The maximum width is what marks this as intended.
        if (kase == QStringLiteral("capped")) title->setMaximumWidth(whole / 2);
        // True for "given" and "painted given", the cases in which the title has the row's spare
        // width to itself.
        const bool given = kase.endsWith(QStringLiteral("given"));
        // The title sits in a column inside a box, so the empty stretch belongs to the outer row
        // and not to the title's own layout. The box takes the Ignored policy because it is now
        // the item that competes with the stretch for width.
        if (kase == QStringLiteral("column")) {
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(title);
            column->addWidget(new QLabel(QStringLiteral("Compras sem conexão")));
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(box, 1);
        } else {
            row->addWidget(title, 1);
        }
        row->addSpacing(12);
        auto* tabs = new QPushButton(QStringLiteral("Pedidos"));
        tabs->setFixedWidth(100);
        row->addWidget(tabs);
        if (kase == QStringLiteral("pusher")) {
            auto* pusher = new QWidget;
            pusher->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            row->addWidget(pusher, 1);
        } else if (!given && kase != QStringLiteral("no room")) {
            // The title and this stretch carry the same factor of 1, which is what makes them
            // split the spare width.
            row->addStretch(1);
        }
        auto* leave = new QPushButton(QStringLiteral("Sair"));
        leave->setFixedWidth(80);
        row->addWidget(leave);
        // Room for the title's whole text and a third of it again, shared by the title and the stretch
        // (the title alone where it is given the room, or where nothing stands beside it).
        const int rest = 8 + 8 + 12 + 100 + 80;
        // Example with a whole width of 300: the fixed parts take 208. Normally room is 400, so an
        // even split gives the title 200, it lacks 100, and the stretch's 200 could supply that.
        // With no room it is 200 and there is no stretch, so the missing 100 is nowhere on the
        // row.
        const int room = kase == QStringLiteral("no room") ? whole * 2 / 3 : whole * 4 / 3;
        window.resize(rest + room, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (kase == QStringLiteral("middle")) {
            // Done after the window is exposed because the text is cut to the width the label
            // really received. The ellipsis falls inside the text, so a check that looked only at
            // its end would miss this case.
            title->setText(
                QFontMetrics(big).elidedText(d::kTitulo, Qt::ElideMiddle, title->contentsRect().width()));
            QVERIFY(title->text().contains(QChar(0x2026)));
        }
        const QStringList faults = test::elidedTextsWithRoom(&window);
        // Returning here keeps the count and the wording below for cases that must yield a fault.
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        // The class name is read from the title at run time, as the cases use different label
        // classes. The second condition ties the fault to the row, apart from the wording used for
        // forms.
        QVERIFY2(faults.first().startsWith(QStringLiteral("%1#tituloCabecalho")
                                               .arg(QString::fromLatin1(title->metaObject()->className()))) &&
                     faults.first().contains(QStringLiteral("stand empty on its row")),
                 qPrintable(faults.first()));
    }

    // A form's label column is as wide as its titles' hints: a title elided to a guessed width
    // makes the column that narrow and stays cut, while the fields beside it take the room.
    void formTitlesCutAreFound_data() {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<bool>("found");
        QTest::newRow("a title elided to a guess beside a wide field") << QStringLiteral("guess") << true;
        // This case and the next three change only how the title enters the form, so the same
        // fault is expected whichever call or nesting put it there.
        QTest::newRow("the same title set in the label role") << QStringLiteral("role") << true;
        QTest::newRow("the same title in a box in the label role") << QStringLiteral("boxed") << true;
        QTest::newRow("the same title in a row layout in the label role") << QStringLiteral("row") << true;
        QTest::newRow("the same title inserted above another row") << QStringLiteral("inserted") << true;
        QTest::newRow("the same title beside fields left at their hints") << QStringLiteral("hint") << true;
        QTest::newRow("an eliding label in the label column") << QStringLiteral("eliding") << true;
        QTest::newRow("the same title beside fields with no room to give")
            << QStringLiteral("narrow") << false;
        // The cut text is in the field column here, so it does not set the width of the label
        // column and is not reported.
        QTest::newRow("a name elided in the field column") << QStringLiteral("field") << false;
        QTest::newRow("a title shown whole") << QStringLiteral("whole") << false;
    }
    void formTitlesCutAreFound() {
        namespace d = test_elided_title_checks_detail;
        QFETCH(QString, kase);
        QFETCH(bool, found);
        QWidget window;
        auto* form = new QFormLayout(&window);
        form->setContentsMargins(8, 8, 8, 8);
        form->setHorizontalSpacing(8);
        // Under this policy the fields do not grow, so the spare width lies empty beside them
        // instead of inside them. The title could still have used it, and the fault is still
        // expected.
        if (kase == QStringLiteral("hint")) form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        const QFontMetrics metrics(window.font());
        const int whole = metrics.horizontalAdvance(d::kCampo);
        QLabel* title = nullptr;
        if (kase == QStringLiteral("eliding"))
            title = new ElidingLabel(d::kCampo);
        else
            title = new QLabel(kase == QStringLiteral("whole")
                                   ? d::kCampo
                                   : metrics.elidedText(d::kCampo, Qt::ElideRight, whole / 3));
        title->setObjectName(QStringLiteral("tituloCampo"));
        // Keeps the whole text on the label, since a plain QLabel given the cut string holds
        // nothing else that tells what is lacking.
        title->setToolTip(d::kCampo);
        auto* peso = new QLineEdit;
        peso->setAccessibleName(d::kCampo);
        auto* placa = new QLineEdit;
        placa->setAccessibleName(QStringLiteral("Placa"));
        if (kase == QStringLiteral("role")) {
            form->setWidget(0, QFormLayout::LabelRole, title);
            form->setWidget(0, QFormLayout::FieldRole, peso);
        } else if (kase == QStringLiteral("boxed")) {
            // The label role holds a box, with the title one level down beside an asterisk. The
            // box's margins are zeroed so that they add nothing to the column's width.
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(title);
            row->addWidget(new QLabel(QStringLiteral("*")));
            form->addRow(box, peso);
        } else if (kase == QStringLiteral("row")) {
            // Unlike the boxed case, the label role holds a bare layout, so the title's parent
            // widget is the window itself and only the layouts show where it stands.
            auto* row = new QHBoxLayout;
            row->addWidget(title);
            row->addWidget(new QLabel(QStringLiteral("*")));
            form->setLayout(0, QFormLayout::LabelRole, row);
            form->setWidget(0, QFormLayout::FieldRole, peso);
        } else if (kase == QStringLiteral("inserted")) {
            // The title's row goes in above the plate's, as a form filled out of order does.
            form->addRow(QStringLiteral("Placa"), placa);
            form->insertRow(0, title, peso);
        } else if (kase == QStringLiteral("field")) {
            form->addRow(QStringLiteral("Material"), title);
            form->addRow(QStringLiteral("Peso"), peso);
        } else {
            form->addRow(title, peso);
        }
        // The "inserted" case has already added this row, as it needed one to insert above; adding
        // it again would place the same field twice.
        if (kase != QStringLiteral("inserted")) form->addRow(QStringLiteral("Placa"), placa);
        // For a whole width of 210 the window is 630 wide. Less 16 of margins, 8 of spacing and
        // about 70 for the title, some 536 is left for the field, far more than the 140 or so the
        // title lacks.
        window.resize(whole * 3, 90);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (kase == QStringLiteral("narrow")) {
            // The fields keep their hints and the title's column what is left: no field has room.
            window.resize(window.minimumSizeHint().width(), 90);
            // The new width reaches the fields through the layout, possibly after further events,
            // so the condition is polled. The check must not run while a field is still wider than
            // its hint, or it would see room that is about to go.
            QTRY_VERIFY(peso->width() <= peso->sizeHint().width());
        }
        const QStringList faults = test::elidedTextsWithRoom(&window);
        if (!found) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(QString::fromLatin1(title->metaObject()->className()) +
                                           QStringLiteral("#tituloCampo")) &&
                     faults.first().contains(QStringLiteral("form's label column")),
                 qPrintable(faults.first()));
    }
};

VK_TEST_CLASS(ElidedTitleChecksTest)
#include "test_elided_title_checks.moc"
