/*
 * Builds a search field with up to two pictures in it, shows it, and tests whether
 * repeatedFieldMarks reports a repeat. Each row chooses how the picture at the start is put in, if
 * there is one, and whether the one at the end is the same icon. Both are added before the window
 * is shown, because the check compares what is drawn.
 */
#include "presentation/widgets/search_field_icon.h"
#include "support/field_mark_checks.h"
#include "support/test_registry.h"

#include <QAction>
#include <QColor>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vk;

namespace test_field_mark_checks_detail {

// A solid fill makes the colour the only difference between two marks: the same colour draws the
// same picture, another colour a different one.
QIcon mark(const QColor& color) {
    QPixmap picture(16, 16);
    picture.fill(color);
    return QIcon(picture);
}

}  // namespace test_field_mark_checks_detail

// repeatedFieldMarks compares the pictures inside a field as they are drawn, whichever way they
// came there (the field's own actions, a picture laid over its start), and refuses the same one
// twice.
class FieldMarkChecksTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void repeatedMarksAreFound_data() {
        QTest::addColumn<QString>("start");  // "action", "picture" or none
        QTest::addColumn<bool>("sameAtEnd");
        QTest::addColumn<bool>("expected");
        QTest::newRow("the same action at both ends") << QStringLiteral("action") << true << true;
        QTest::newRow("another action at the end") << QStringLiteral("action") << false << false;
        QTest::newRow("a picture at the start and the same action at the end")
            << QStringLiteral("picture") << true << true;
        QTest::newRow("a picture at the start and another action at the end")
            << QStringLiteral("picture") << false << false;
        // With no start picture, sameAtEnd merely picks which icon the end gets. A single mark has
        // nothing to repeat, so no fault is due.
        QTest::newRow("one mark alone") << QString() << true << false;
    }
    void repeatedMarksAreFound() {
        namespace d = test_field_mark_checks_detail;
        QFETCH(QString, start);
        QFETCH(bool, sameAtEnd);
        QFETCH(bool, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("payeeSearch"));
        layout->addWidget(field);
        const QIcon person = d::mark(Qt::darkGreen);
        if (start == QLatin1String("action")) field->addAction(person, QLineEdit::LeadingPosition);
        if (start == QLatin1String("picture")) new SearchFieldIcon(field, person, 16);
        QAction* search =
            field->addAction(sameAtEnd ? person : d::mark(Qt::darkBlue), QLineEdit::TrailingPosition);
        // Only the action at the end gets a text, so where both ends are actions a repeat cannot
        // be recognised by comparing texts.
        search->setText(QStringLiteral("Buscar"));
        window.resize(320, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList faults = test::repeatedFieldMarks(&window);

        // One repeated pair must give one fault, not one for each of the two marks.
        if (expected)
            QVERIFY2(faults.size() == 1 && faults.first().startsWith(QStringLiteral(
                                               "QLineEdit#payeeSearch: shows the same mark twice")),
                     qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(FieldMarkChecksTest)
#include "test_field_mark_checks.moc"
