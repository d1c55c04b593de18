/*
 * Checks the lookup from an icon name to its code point, and that drawing a known name leaves ink.
 * Both tests skip where the font or its table is not installed.
 */
#include "presentation/widgets/material_icon.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// The icon font's names are read from the name table the font package ships beside it.
class MaterialIconTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void namesAreLookedUpInTheFontsTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("first line of the table") << QStringLiteral("10k") << 0xe951;
        QTest::newRow("a name in the middle") << QStringLiteral("trending_up") << 0xe8e5;
        QTest::newRow("the last line") << QStringLiteral("zoom_out") << 0xe900;
        QTest::newRow("outlined spelling, same glyph") << QStringLiteral("trending_up_outlined") << 0xe8e5;
        QTest::newRow("blanks around the name") << QStringLiteral("  zoom_out ") << 0xe900;
        QTest::newRow("unknown name") << QStringLiteral("no_such_icon") << -1;
        QTest::newRow("a prefix of a name is not the name") << QStringLiteral("trending") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void namesAreLookedUpInTheFontsTable() {
        QFETCH(QString, name);
        QFETCH(int, code);
        // A name known to be in the table serves as a probe. Without the table the known-name rows
        // would fail, while the rows expecting nothing would pass without proving anything.
        if (!materialCodePoint(QStringLiteral("zoom_out")))
            QSKIP("the icon font's name table is not installed on this machine");
        const std::optional<char32_t> found = materialCodePoint(name);
        // A negative code in a row means the lookup must return an empty optional.
        if (code < 0) {
            QVERIFY(!found);
        } else {
            // QVERIFY leaves the test on failure, so the next line never dereferences an empty
            // optional.
            QVERIFY(found);
            QCOMPARE(int(*found), code);
        }
    }

    void aKnownNameDrawsItsGlyph() {
        if (!materialIconFontAvailable()) QSKIP("the icon font is not installed on this machine");
        const QPixmap pixmap = materialPixmap(QStringLiteral("trending_up"), Qt::black, 24, 1.0);
        QVERIFY(test::hasVisiblePixels(pixmap.toImage()));
        // The unknown name must come out blank, which shows that the pixels found above belong to
        // the glyph and not to a background.
        QVERIFY(!test::hasVisiblePixels(
            materialPixmap(QStringLiteral("no_such_icon"), Qt::black, 24, 1.0).toImage()));
    }
};

VK_TEST_CLASS(MaterialIconTest)
#include "test_material_icon.moc"
