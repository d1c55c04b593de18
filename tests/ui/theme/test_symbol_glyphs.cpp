#include "support/test_registry.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

namespace symbol_glyphs_test_detail {

// Symbols and emoji the program writes (as UTF-8 in its sources or as \u / \U escapes), with
// one file that holds each. Letters, digits and punctuation of Latin text are left out: every
// font the program installs draws those.
QMap<char32_t, QString> symbolsInSources(const QString& root) {
    QMap<char32_t, QString> found;
    static const QRegularExpression escape(QStringLiteral(R"(\\(?:U([0-9A-Fa-f]{8})|u([0-9A-Fa-f]{4})))"));
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString where = QDir(root).relativeFilePath(path);
        for (const char32_t c : text.toUcs4())
            if (c >= 0x2190) found.insert(c, where);
        for (auto m = escape.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const QString hex = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            const auto c = static_cast<char32_t>(hex.toUInt(nullptr, 16));
            if (c >= 0x2190) found.insert(c, where);
        }
    }
    // Selectors and joiners shape the symbol before them; they have no glyph of their own.
    found.remove(0xfe0f);
    found.remove(0xfe0e);
    found.remove(0x200d);
    return found;
}

// Whether the text is drawn without a missing-glyph box in this font or a fallback of it.
bool drawn(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    return std::all_of(runs.cbegin(), runs.cend(), [](const QGlyphRun& run) {
        const QList<quint32> glyphs = run.glyphIndexes();
        return !glyphs.isEmpty() && !glyphs.contains(0);
    });
}

}  // namespace symbol_glyphs_test_detail

class SymbolGlyphsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Every symbol and emoji the program writes is drawn by the fonts it installs, never as a
    // box: a fresh machine gets the same screen as a developer's.
    void everySymbolTheProgramWritesHasAGlyph() {
        namespace d = symbol_glyphs_test_detail;
        const QString src = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src");
        const QMap<char32_t, QString> symbols = d::symbolsInSources(src);
        QVERIFY2(symbols.contains(0x1f7e2), "the scan found no emoji: wrong source folder?");
        QStringList missing;
        for (auto it = symbols.cbegin(); it != symbols.cend(); ++it) {
            const char32_t c = it.key();
            const QString text = QString::fromUcs4(&c, 1);
            if (!d::drawn(text, QApplication::font()))
                missing << QStringLiteral("U+%1 %2 (%3)")
                               .arg(quint32(c), 4, 16, QLatin1Char('0'))
                               .arg(text, it.value());
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }

    // The check itself tells a missing glyph from a drawn one.
    void aCodePointNoFontHasIsReportedMissing() {
        const char32_t unassigned = 0x0378;
        QVERIFY(!symbol_glyphs_test_detail::drawn(QString::fromUcs4(&unassigned, 1), QApplication::font()));
        QVERIFY(symbol_glyphs_test_detail::drawn(QStringLiteral("Ação"), QApplication::font()));
    }
};

VK_TEST_CLASS(SymbolGlyphsTest)
#include "test_symbol_glyphs.moc"
