/*
 * Checks the text side of the coupon footer: building the Google Maps and Instagram messages,
 * recognising them again in stored text, dropping star lines for thermal print, and splitting a
 * footer into slogan and custom message. The marker phrases tie these together, since the builders
 * write them and detection and splitting search for them. The functions work on plain strings, so
 * the tests need no setup or shared state.
 */
#include "core/product_identity.h"
#include "support/test_registry.h"
#include "utils/coupon_footer_templates.h"

#include <QTest>

using namespace vk;

// Lets the data table carry the enum in a column and QFETCH read it back. The macro belongs at
// global scope, hence the fully qualified name.
Q_DECLARE_METATYPE(vk::CouponFooterTemplateKind)

namespace {
const QString kStars = QStringLiteral("\u2605\u2605\u2605\u2605\u2605");
}

class CouponFooterTemplatesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void buildsTheTwoTemplates() {
        QCOMPARE(CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral(" Sucata Boa Vista ")),
                 kStars + QStringLiteral("\nAvalie-nos no Google Maps Sucata Boa Vista"));
        // A blank company name leaves the marker without a trailing blank.
        QCOMPARE(CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral("   ")),
                 kStars + QStringLiteral("\nAvalie-nos no Google Maps"));
        // The outer blanks go first, then the leading @ signs, and the result is not trimmed
        // again. The blank between "@@" and the name therefore survives.
        QCOMPARE(CouponFooterTemplates::normalizeInstagramHandle(QStringLiteral("  @@ sucata.bv ")),
                 QStringLiteral(" sucata.bv"));
        // However many @ signs were typed, the message carries exactly one: "@@sucata.bv" is
        // stripped to "sucata.bv" and gets a single @ back.
        QCOMPARE(CouponFooterTemplates::buildInstagramMessage(QStringLiteral("  @@sucata.bv ")),
                 QStringLiteral("Siga-nos no Instagram @sucata.bv"));
        // A lone @ strips down to nothing, so the message ends at the marker instead of showing an
        // empty handle.
        QCOMPARE(CouponFooterTemplates::buildInstagramMessage(QStringLiteral(" @ ")),
                 QStringLiteral("Siga-nos no Instagram"));
        QCOMPARE(diagnosticName(CouponFooterTemplateKind::googleMaps),
                 QStringLiteral("CouponFooterTemplateKind.googleMaps"));
    }

    void detectsTheKind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CouponFooterTemplateKind>("kind");
        // The marker counts anywhere in the text, here on the second line, since stored footers
        // often start with a signature.
        QTest::newRow("maps") << "x\nAvalie-nos no Google Maps Loja" << CouponFooterTemplateKind::googleMaps;
        QTest::newRow("instagram") << "Siga-nos no Instagram @a" << CouponFooterTemplateKind::instagram;
        // The Instagram marker comes first in the text and still loses, so precedence is fixed and
        // does not depend on position.
        QTest::newRow("both: maps wins")
            << "Siga-nos no Instagram @a\nAvalie-nos no Google Maps" << CouponFooterTemplateKind::googleMaps;
        // Matching is case sensitive: a hand-typed lower-case phrase is plain text and gets no
        // picture.
        QTest::newRow("other case") << "siga-nos no instagram @a" << CouponFooterTemplateKind::plain;
        QTest::newRow("plain") << "Volte sempre" << CouponFooterTemplateKind::plain;
    }
    void detectsTheKind() {
        QFETCH(QString, text);
        QFETCH(CouponFooterTemplateKind, kind);
        QCOMPARE(CouponFooterTemplates::detectKind(text), kind);
    }

    void linesForThermalPrint() {
        // Lines made up of filled or hollow stars, asterisks and blanks are dropped together with
        // empty lines, so a text of nothing else becomes empty.
        QCOMPARE(CouponFooterTemplates::textForEscPosPrint(kStars + "\n\n  * * \n\u2606\u2605\n"), QString());
        // A star followed by words is content and stays. The kept lines are trimmed and joined
        // without the empty lines between them.
        QCOMPARE(CouponFooterTemplates::textForEscPosPrint("  Obrigado \n\n" + kStars + "\n\u2605 Nota 5 \n"),
                 QStringLiteral("Obrigado\n\u2605 Nota 5"));
    }

    void splitsSloganAndCustom_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("slogan");
        const QString signature = product::couponSignature();
        const QString maps = CouponFooterTemplates::buildGoogleMapsMessage(QStringLiteral("Loja X"));
        // The star line belongs to the built message but is missing from the custom part, which
        // starts at the marker phrase.
        QTest::newRow("signature and maps")
            << signature + "\n\n" + maps << "Avalie-nos no Google Maps Loja X" << signature;
        // A known signature at the start is enough to split: what follows is custom text even
        // without a marker, and its own line break is kept.
        QTest::newRow("signature and plain two lines") << signature + "\n\nVolte sempre\nAberto aos sábados"
                                                       << "Volte sempre\nAberto aos sábados" << signature;
        QTest::newRow("signature alone") << "  " + signature + "\n"
                                         << "" << signature;
        // Without the product signature, the marker decides the split, and the text before it
        // becomes the slogan.
        QTest::newRow("other operation and instagram")
            << "Documento gerado eletronicamente.\n\nSiga-nos no Instagram @loja"
            << "Siga-nos no Instagram @loja"
            << "Documento gerado eletronicamente.";
        QTest::newRow("other operation and maps with stars")
            << "Documento gerado eletronicamente.\n\n" + maps << "Avalie-nos no Google Maps Loja X"
            << "Documento gerado eletronicamente.";
        // Nothing stands before the marker that could be a slogan, so the text is not split: the
        // trimmed whole is returned as slogan and custom stays empty.
        QTest::newRow("marker at the start") << " Siga-nos no Instagram @loja\nOutra"
                                             << ""
                                             << "Siga-nos no Instagram @loja\nOutra";
        // As the marker search is case sensitive, this text has neither signature nor marker and
        // stays whole in the slogan.
        QTest::newRow("marker in another case") << "Documento.\n\nsiga-nos no instagram @loja"
                                                << ""
                                                << "Documento.\n\nsiga-nos no instagram @loja";
        QTest::newRow("empty") << "  \n "
                               << ""
                               << "";
    }
    void splitsSloganAndCustom() {
        QFETCH(QString, text);
        QFETCH(QString, custom);
        QFETCH(QString, slogan);
        const CouponFooterSplit split = CouponFooterTemplates::splitSloganAndCustom(text);
        QCOMPARE(split.custom, custom);
        QCOMPARE(split.slogan, slogan);
    }
};

VK_TEST_CLASS(CouponFooterTemplatesTest)
#include "test_coupon_footer_templates.moc"
