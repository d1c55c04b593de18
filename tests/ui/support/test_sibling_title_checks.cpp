/*
 * Builds a row of three like cards and a fourth that varies, then checks what
 * test::unevenSiblingTitles reports for the window. A data row carries a Spelling as an int and
 * whether a fault is expected; the test slot casts it back, applies that variation to the fourth
 * card, shows the window and reads the faults. The variation has to be in place before the check
 * runs, since the check goes by the titles as drawn.
 */
#include "support/sibling_title_checks.h"
#include "support/test_registry.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

// unevenSiblingTitles reads the font each card's title is drawn with, however it was given (its
// own font, a sheet), and compares the titles of cards of one class standing on one line.
class SiblingTitleChecksTest : public QObject {
    Q_OBJECT

  private:
    // How the fourth card departs from the other three. Apart from none and sheet, every value
    // also shrinks its title by its own font, so a row expecting no fault passes because of its
    // other difference, not because the sizes match.
    enum class Spelling { none, ownFont, sheet, otherLine, otherClass, noBox, otherParts, marked };

    // A card with a tinted fill, its title and a line under it.
    static QFrame* card(const QString& name, const QString& title, QWidget* parent) {
        auto* c = new QFrame(parent);
        c->setObjectName(name);
        // A QLabel is a QFrame too, so the #name part of the selector is what keeps the fill and
        // border off the labels inside the card.
        c->setStyleSheet(QStringLiteral("QFrame#%1 { background: #e8eaf6; border: 1px solid #3949ab; "
                                        "border-radius: 12px; }")
                             .arg(name));
        auto* layout = new QVBoxLayout(c);
        layout->setContentsMargins(14, 12, 14, 12);
        auto* t = new QLabel(title, c);
        t->setObjectName(QStringLiteral("cardTitle"));
        QFont bold = t->font();
        bold.setBold(true);
        bold.setPixelSize(20);
        t->setFont(bold);
        layout->addWidget(t);
        layout->addWidget(new QLabel(QStringLiteral("Entradas: -"), c));
        // Takes the spare height below the texts, so the titles stay level at the top when the row
        // stretches its cards to one height.
        layout->addStretch(1);
        return c;
    }

    // A plain widget of another class, drawn like the cards.
    class OtherCard : public QFrame {
      public:
        using QFrame::QFrame;
    };

  private Q_SLOTS:
    void titlesOfOneRowAreComparedAsDrawn_data() {
        QTest::addColumn<int>("spelling");
        QTest::addColumn<bool>("expected");
        QTest::newRow("every title at one size") << static_cast<int>(Spelling::none) << false;
        QTest::newRow("one title shrunk by its own font") << static_cast<int>(Spelling::ownFont) << true;
        QTest::newRow("one title shrunk by a sheet") << static_cast<int>(Spelling::sheet) << true;
        QTest::newRow("the smaller one on a line of its own")
            << static_cast<int>(Spelling::otherLine) << false;
        QTest::newRow("the smaller one a card of another kind")
            << static_cast<int>(Spelling::otherClass) << false;
        QTest::newRow("the smaller one shows no box") << static_cast<int>(Spelling::noBox) << false;
        QTest::newRow("the smaller one made of other parts (details beside a list)")
            << static_cast<int>(Spelling::otherParts) << false;
        QTest::newRow("the smaller one of its own rank on purpose")
            << static_cast<int>(Spelling::marked) << false;
    }
    void titlesOfOneRowAreComparedAsDrawn() {
        QFETCH(int, spelling);
        QFETCH(bool, expected);
        const auto how = static_cast<Spelling>(spelling);
        QWidget window;
        window.setObjectName(QStringLiteral("janela"));
        window.setAttribute(Qt::WA_StyledBackground, true);
        window.setStyleSheet(QStringLiteral("#janela { background: #ffffff; }"));
        auto* column = new QVBoxLayout(&window);
        auto* band = new QWidget(&window);
        auto* row = new QHBoxLayout(band);
        column->addWidget(band);
        // The name is built before addWidget runs, so count() gives 0, 1 and 2 and these become
        // card0 to card2; the varied card is card3.
        for (const QString& name :
             {QStringLiteral("Cartão"), QStringLiteral("Dinheiro"), QStringLiteral("PIX")})
            row->addWidget(card(QStringLiteral("card") + QString::number(row->count()), name, band));
        QFrame* last = nullptr;
        if (how == Spelling::otherClass) {
            last = new OtherCard(band);
            last->setObjectName(QStringLiteral("card3"));
            auto* l = new QVBoxLayout(last);
            l->addWidget(new QLabel(QStringLiteral("Transferência"), last));
            last->setStyleSheet(
                QStringLiteral("QFrame#card3 { background: #fbe9e7; border: 1px solid #bf360c; }"));
        } else {
            last = card(QStringLiteral("card3"), QStringLiteral("Transferência"), band);
        }
        // Dropping the sheet removes the fill and border but not the title's bold 20 px, which
        // comes from its own font and is shrunk further down.
        if (how == Spelling::noBox) last->setStyleSheet(QString());
        if (how == Spelling::otherParts)
            last->layout()->addWidget(new QPushButton(QStringLiteral("Selecionar"), last));
        if (how == Spelling::marked) last->setProperty("vkTitleOfItsOwn", true);
        if (how == Spelling::otherLine) {
            // This card never enters the row: it goes into the column under the band, so its title
            // stands lower than the other three.
            last->setParent(&window);
            column->addWidget(last);
        } else {
            row->addWidget(last);
        }
        // Searched by type because the OtherCard title has no object name. The title has to stay
        // the first label created in a card, ahead of the "Entradas" line, or that line would be
        // shrunk instead.
        auto* title = last->findChild<QLabel*>();
        if (how != Spelling::none && how != Spelling::sheet) {
            QFont smaller = title->font();
            smaller.setPixelSize(17);
            title->setFont(smaller);
        } else if (how == Spelling::sheet) {
            // The title's own font still says 20 px here; the sheet overrides it, so the title is
            // drawn at 17 px.
            title->setStyleSheet(QStringLiteral("font-size: 17px;"));
        }
        window.resize(760, 360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList faults = test::unevenSiblingTitles(&window);

        if (expected)
            QVERIFY2(faults.size() == 1 &&
                         faults.first().startsWith(
                             QStringLiteral("QFrame#card3: its title \"Transferência\" is drawn at 17 px")),
                     qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(SiblingTitleChecksTest)
#include "test_sibling_title_checks.moc"
