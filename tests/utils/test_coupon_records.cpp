/*
 * Exercises the value records behind a receipt: copying with changes, enum names, and the JSON
 * form of the company style and the layout settings. Qt Test runs each _data slot first and then
 * calls the slot of the same name once per row, so the QFETCH names and types must match the
 * columns. Tests share no state, since sample() builds a fresh record on each call. Most checks
 * compare whole records, which also catches a change to a field the row did not mean to touch. The
 * two JSON readers differ: the style reader reports a wrongly typed member as a failure, while the
 * layout reader puts the fallback value in its place.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QTest>

using namespace vk;

// QTest::addColumn and QFETCH store these types through Qt's meta-type system. The macro has to
// stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(vk::CouponDataChanges)
Q_DECLARE_METATYPE(vk::CouponData)
Q_DECLARE_METATYPE(vk::CouponCompanyStyle)

namespace test_coupon_records_detail {

// Base record for the copy tests. The link for the hidden payment details stays unset here, and
// the "absent" row of the suppression test depends on that. Setting a field here changes both
// sides of the copyWith rows, because their expected records start from this one too.
CouponData sample() {
    CouponData d;
    d.companyName = QStringLiteral("Reciclagem Boa Vista");
    d.transactionLabel = QStringLiteral("compra");
    d.orderNumber = QStringLiteral("1234");
    d.timestamp = QDateTime(QDate(2026, 3, 2), QTime(14, 30));
    d.total = 152.5;
    d.itemCount = 1;
    // One line whose texts agree with the numeric total: 5,00 KG at R$ 30,50 is R$ 152,50, and
    // total is 152.5. The initialiser is positional, so its order must follow the members of
    // CouponLine.
    d.lines = {CouponLine{QStringLiteral("Cobre"),
                          QStringLiteral("5,00 KG"),
                          QStringLiteral("R$ 30,50"),
                          QStringLiteral("R$ 152,50"),
                          std::nullopt,
                          {}}};
    d.headerLines = {QStringLiteral("CNPJ: 12.345.678/0001-95")};
    d.pixKey = QStringLiteral("12345678909");
    d.pixBeneficiaryName = QStringLiteral("João da Silva");
    d.footerMessage = QStringLiteral("Obrigado");
    d.counterpartyName = QStringLiteral("João");
    return d;
}

}  // namespace test_coupon_records_detail

class CouponRecordsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each row pairs a set of changes with the complete record it should give. The expected record
    // is the base with the same fields edited by hand, so equality proves both that the named
    // fields changed and that the rest stayed.
    void copyWith_data() {
        QTest::addColumn<CouponDataChanges>("changes");
        QTest::addColumn<CouponData>("expected");
        const CouponData base = test_coupon_records_detail::sample();
        QTest::newRow("nothing given keeps every field") << CouponDataChanges{} << base;
        {
            CouponData e = base;
            // An empty string is still a given value, so it overwrites the key. Only an absent
            // optional means "keep".
            e.pixKey = QString();
            QTest::newRow("empty text replaces") << CouponDataChanges{.pixKey = QString()} << e;
        }
        // Writing std::nullopt equals leaving the member out. A change set can therefore empty the
        // key but cannot turn it back into an absent one.
        QTest::newRow("absent keeps") << CouponDataChanges{.pixKey = std::nullopt} << base;
        {
            CouponData e = base;
            e.bankName = QStringLiteral("Banco X");
            e.restrictedPurchase = true;
            e.pixIncludeAmountInQr = true;
            // A given empty list replaces the base's single line, by the same rule as the empty
            // text above.
            e.lines = {};
            // Designated initialisers must follow the order in which the struct declares its
            // members; reordering them here does not compile.
            QTest::newRow("several set at once") << CouponDataChanges{.lines = QList<CouponLine>{},
                                                                      .bankName = QStringLiteral("Banco X"),
                                                                      .pixIncludeAmountInQr = true,
                                                                      .restrictedPurchase = true}
                                                 << e;
        }
        {
            CouponData e = base;
            e.secureRevealQrUrl = QStringLiteral("https://x/y");
            e.termoResponsabilidadeTexto = QStringLiteral("Termo");
            e.printTermoResponsabilidade = true;
            e.escPosCutBeforeTermo = true;
            QTest::newRow("term and reveal link")
                << CouponDataChanges{.secureRevealQrUrl = QStringLiteral("https://x/y"),
                                     .printTermoResponsabilidade = true,
                                     .termoResponsabilidadeTexto = QStringLiteral("Termo"),
                                     .escPosCutBeforeTermo = true}
                << e;
        }
    }
    // The base is built anew for each row, so one row's changes cannot reach the next.
    void copyWith() {
        QFETCH(CouponDataChanges, changes);
        QFETCH(CouponData, expected);
        QCOMPARE(test_coupon_records_detail::sample().copyWith(changes), expected);
    }

    // Sets two fields that sample() leaves alone, so the table above does not cover them with real
    // values. A copy that forgot either one would fall back to its default and fail here.
    void copyWithLeavesOtherFieldsAlone() {
        CouponData d = test_coupon_records_detail::sample();
        d.authenticationCode = QStringLiteral("AUTH");
        d.alreadyPaid = true;
        const CouponData copy = d.copyWith({.footerMessage = QStringLiteral("novo")});
        QCOMPARE(copy.authenticationCode, d.authenticationCode);
        QVERIFY(copy.alreadyPaid);
        QCOMPARE(copy.total, d.total);
        // The field is an optional, and QCOMPARE wants the same type on both sides, hence the
        // wrapped expected value.
        QCOMPARE(copy.footerMessage, std::optional<QString>(QStringLiteral("novo")));
    }

    // A QString column cannot tell "no link" from "empty link", so the separate present flag
    // carries that difference. Payment details are suppressed only in the row with real text; an
    // absent, an empty and a blank link all leave them printed.
    void suppressionFollowsTheRevealLink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("suppressed");
        QTest::newRow("absent") << QString() << false << false;
        QTest::newRow("only blanks") << QStringLiteral("   ") << true << false;
        QTest::newRow("empty") << QString() << true << false;
        QTest::newRow("a link") << QStringLiteral("https://r/abc") << true << true;
    }
    void suppressionFollowsTheRevealLink() {
        QFETCH(QString, link);
        QFETCH(bool, present);
        QFETCH(bool, suppressed);
        CouponData d = test_coupon_records_detail::sample();
        // Assigning even an empty string would engage the optional, so the absent row must skip
        // the assignment altogether.
        if (present) d.secureRevealQrUrl = link;
        QCOMPARE(d.suppressPaymentDetailsOnPrint(), suppressed);
    }

    // The request carries ready data and also a header and items that disagree with it, order 77
    // against 1234. Ready data decides the outcome while it is present; after reset() the header
    // and items are still there, yet usesReadyData() turns false.
    void requestWithDataAndHeaderUsesData() {
        CupomRequest r;
        r.orderNumber = QStringLiteral("77");
        r.header = QVariantMap{{QStringLiteral("numero"), 77}};
        r.items = {QVariantMap{{QStringLiteral("material"), QStringLiteral("Cobre")}}};
        r.data = test_coupon_records_detail::sample();
        QVERIFY(r.usesReadyData());
        // With no explicit type the result is pedido, although the sample's label says "compra":
        // the label does not decide the type. An explicit documentType then wins.
        QCOMPARE(r.effectiveDocumentType(), CupomDocumentoTipo::pedido);
        r.documentType = CupomDocumentoTipo::compra;
        QCOMPARE(r.effectiveDocumentType(), CupomDocumentoTipo::compra);
        r.data.reset();
        QVERIFY(!r.usesReadyData());
    }

    // Looking up a name is exact and case-sensitive: "A4" finds nothing, because the enumerator is
    // spelled a4. Unknown names give an empty optional, which callers must check before
    // dereferencing. diagnosticName() puts the type in front, while displayLabel() gives the
    // Portuguese text for the screen.
    void enumNames() {
        QCOMPARE(enumName(CouponFormat::mm80), QStringLiteral("mm80"));
        QCOMPARE(couponFormatFromName(QStringLiteral("mm58")), std::optional(CouponFormat::mm58));
        QCOMPARE(couponFormatFromName(QStringLiteral("A4")), std::nullopt);
        QCOMPARE(couponTemplateVariantFromName(QStringLiteral("compact")),
                 std::optional(CouponTemplateVariant::compact));
        QCOMPARE(diagnosticName(CouponLogoPlacement::inlineLeft),
                 QStringLiteral("CouponLogoPlacement.inlineLeft"));
        QCOMPARE(displayLabel(CouponLogoPlacement::topRight), QStringLiteral("Topo à direita"));
        QCOMPARE(displayLabel(CompanyFontWeightOption::medium), QStringLiteral("Médio"));
        QCOMPARE(displayLabel(CompanyHeaderAlignment::center), QStringLiteral("Centro"));
        QCOMPARE(diagnosticName(CouponAuthDisplay::codeOnly), QStringLiteral("CouponAuthDisplay.codeOnly"));
    }

    // ---- Company receipt style

    void styleFromJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<CouponCompanyStyle>("expected");
        const CouponCompanyStyle def;
        QTest::newRow("empty object is the default") << QByteArray("{}") << true << def;
        // A string that names no known value is readable and leaves the default, unlike a value of
        // the wrong JSON type, which makes the whole style unreadable in the rows below.
        QTest::newRow("unknown names fall back") << QByteArray(
                                                        "{\"alignment\":\"middle\",\"nameWeight\":\"heavy\","
                                                        "\"detailsWeight\":\"x\",\"logoPlacement\":\"up\"}")
                                                 << true << def;
        // JSON does not separate 18 from 18.0, so whole numbers must be accepted for the
        // real-valued sizes.
        QTest::newRow("integer size is a real")
            << QByteArray("{\"nameFontSize\":18,\"detailsFontSize\":9}") << true
            << def.copyWith({.nameFontSize = 18.0, .detailsFontSize = 9.0});
        // Unlike the layout reader further down, this one does not convert numeric text. The
        // expected column is only a filler in the failing rows, as the test does not read it
        // there.
        QTest::newRow("size as text fails") << QByteArray("{\"nameFontSize\":\"18\"}") << false << def;
        QTest::newRow("flag as text fails") << QByteArray("{\"showLogo\":\"true\"}") << false << def;
        QTest::newRow("alignment as number fails") << QByteArray("{\"alignment\":1}") << false << def;
        CouponCompanyStyle withPath =
            def.copyWith({.alignment = CompanyHeaderAlignment::right, .showLogo = false});
        // The path is the lenient member: the JSON number 12 arrives as the text "12" instead of
        // failing the read.
        withPath.logoPath = QStringLiteral("12");
        QTest::newRow("logo path of any type becomes text")
            << QByteArray("{\"alignment\":\"right\",\"showLogo\":false,\"logoPath\":12}") << true << withPath;
        // A null member counts as a missing one, so even alignment and showLogo, which fail on a
        // wrong type, take their defaults here.
        QTest::newRow("null members are absent")
            << QByteArray("{\"alignment\":null,\"showLogo\":null,\"logoPath\":null}") << true << def;
    }
    void styleFromJson() {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(CouponCompanyStyle, expected);
        const std::optional<CouponCompanyStyle> style =
            CouponCompanyStyle::fromJson(JsonObject(parseJson(json)));
        // Readability is checked before the optional is dereferenced, so an unexpected failure
        // stops the row here instead of reading an empty value.
        QCOMPARE(style.has_value(), readable);
        if (readable) QCOMPARE(*style, expected);
    }

    void styleRoundTripAndJsonForm() {
        // The values chosen differ from the defaults, for example left against center and 22.5
        // against 20.0. A key lost in writing or reading would come back as its default and break
        // the comparison.
        CouponCompanyStyle s =
            CouponCompanyStyle{}.copyWith({.alignment = CompanyHeaderAlignment::left,
                                           .nameFontSize = 22.5,
                                           .detailsWeight = CompanyFontWeightOption::medium,
                                           .detailsUppercase = true,
                                           .logoPlacement = CouponLogoPlacement::topRight});
        s.logoPath = QStringLiteral("/tmp/logo.png");
        QCOMPARE(CouponCompanyStyle::fromJson(s.toJson()), std::optional(s));
        // Pins the exact bytes: the order of the keys, whole sizes written with a decimal part
        // (20.0) and an absent path written as null rather than left out.
        QCOMPARE(dumpJson(CouponCompanyStyle{}.toJson().json()),
                 QByteArray("{\"alignment\":\"center\",\"nameFontSize\":20.0,\"detailsFontSize\":11.0,"
                            "\"nameWeight\":\"bold\",\"detailsWeight\":\"regular\",\"detailsItalic\":false,"
                            "\"detailsUppercase\":false,\"fullCouponBold\":false,\"showLogo\":true,"
                            "\"logoPlacement\":\"inlineLeft\",\"logoPath\":null}"));
    }

    // An unset path in the changes means "keep", so clearing needs its own flag, clearLogoPath.
    // The flag works together with other changes in the same call, and a call without arguments
    // returns an equal style.
    void styleCopyWithClearsOnlyThePath() {
        CouponCompanyStyle s;
        s.logoPath = QStringLiteral("/x.png");
        s.showLogo = false;
        const CouponCompanyStyle kept = s.copyWith({.detailsItalic = true});
        QCOMPARE(kept.logoPath, s.logoPath);
        const CouponCompanyStyle cleared = s.copyWith({.showLogo = true, .clearLogoPath = true});
        QVERIFY(!cleared.logoPath);
        QVERIFY(cleared.showLogo);
        QCOMPARE(s.copyWith(), s);
    }

    // ---- Layout settings

    void layoutFromJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<CouponLayoutSettings>("expected");
        // Reading cannot fail for layouts: each unusable member takes its value from this
        // default-built record, and usable members beside it still apply.
        const CouponLayoutSettings fb;  // the fallbacks
        QTest::newRow("empty object gives the fallbacks") << QByteArray("{}") << fb;
        CouponLayoutSettings body = fb;
        body.bodyFontSize = 10.5;
        // Text is accepted as a number, but only with a point. The comma form "10,5" in the next
        // row is not read as 10.5 and gives the fallback.
        QTest::newRow("point text") << QByteArray("{\"bodyFontSize\":\"10.5\"}") << body;
        QTest::newRow("decimal comma text") << QByteArray("{\"bodyFontSize\":\"10,5\"}") << fb;
        QTest::newRow("boolean and null")
            << QByteArray("{\"bodyFontSize\":true,\"qrCodeSizeMm\":null}") << fb;
        // Enum names must match exactly: capitals, a number and the shortened "grouped" all give
        // the fallback.
        QTest::newRow("auth in capitals") << QByteArray("{\"authDisplay\":\"QRONLY\"}") << fb;
        QTest::newRow("auth as number") << QByteArray("{\"authDisplay\":2}") << fb;
        QTest::newRow("short mode name") << QByteArray("{\"itemDisplayMode\":\"grouped\"}") << fb;
        CouponLayoutSettings named = fb;
        named.authDisplay = CouponAuthDisplay::qrAndCode;
        named.itemDisplayMode = CouponItemDisplayMode::groupedByMaterial;
        QTest::newRow("value names")
            << QByteArray("{\"authDisplay\":\"qrAndCode\",\"itemDisplayMode\":\"groupedByMaterial\"}")
            << named;
        // Sizes that cannot render take the fallback; a zero margin stays.
        CouponLayoutSettings zero = fb;
        zero.marginTopMm = 0;
        QTest::newRow("zero margin stays") << QByteArray("{\"marginTopMm\":0}") << zero;
        QTest::newRow("negative margin") << QByteArray("{\"marginLeftMm\":-2}") << fb;
        // Zero is allowed for a margin but not for a font size, so the two kinds of size need
        // different lower limits.
        QTest::newRow("zero font size") << QByteArray("{\"bodyFontSize\":0}") << fb;
        QTest::newRow("negative qr") << QByteArray("{\"qrCodeSizeMm\":-30}") << fb;
        // "inf" and "nan" can parse as floating-point values, and 1e999 lies beyond the largest
        // double, about 1.8e308. A check for "greater than zero" alone would let infinity through.
        QTest::newRow("infinite text")
            << QByteArray("{\"footerFontSize\":\"inf\",\"totalsFontSize\":\"nan\"}") << fb;
        QTest::newRow("huge exponent") << QByteArray("{\"detailFontSize\":\"1e999\"}") << fb;
    }
    void layoutFromJson() {
        QFETCH(QByteArray, json);
        QFETCH(CouponLayoutSettings, expected);
        QCOMPARE(CouponLayoutSettings::fromJson(JsonObject(parseJson(json))), expected);
    }

    // Both enum arguments differ from the built-in codeOnly and traditional, so a round trip that
    // dropped them would show. The loop covers the formats allCouponFormats() lists, and the fixed
    // numbers after it pin some of the built-in sizes.
    void layoutRoundTripAndBuiltIns() {
        for (const CouponFormat f : allCouponFormats()) {
            const CouponLayoutSettings s = CouponLayoutSettings::defaultsFor(f).copyWith(
                CouponAuthDisplay::none, CouponItemDisplayMode::groupedByMaterial);
            QCOMPARE(CouponLayoutSettings::fromJson(s.toJson()), s);
            QCOMPARE(s.copyWith(), s);
        }
        const CouponLayoutSettings mm80 = CouponLayoutSettings::defaultsFor(CouponFormat::mm80);
        QCOMPARE(mm80.bodyFontSize, 10.5);
        QCOMPARE(mm80.qrCodeSizeMm, 34.0);
        QCOMPARE(CouponLayoutSettings::defaultsFor(CouponFormat::mm58).marginTopMm, 5.0);
        QCOMPARE(CouponLayoutSettings::defaultsFor(CouponFormat::a4).marginBottomMm, 15.0);
        QCOMPARE(mm80.authDisplay, CouponAuthDisplay::codeOnly);
        const QByteArray text = dumpJson(CouponLayoutSettings::defaultsFor(CouponFormat::a4).toJson().json());
        // Only the start and the end of the text are pinned, which fixes the number style and the
        // outer key order; the values in between are covered by the round trip above.
        QVERIFY2(text.startsWith("{\"marginTopMm\":12.0,\"marginRightMm\":12.0,"), text.constData());
        QVERIFY(text.endsWith(
            "\"qrCodeSizeMm\":45.0,\"authDisplay\":\"codeOnly\",\"itemDisplayMode\":\"traditional\"}"));
    }

    // Full truth table of the two predicates over the four display modes used here; each mode
    // gives a different pair of answers.
    void authPredicates() {
        QVERIFY(showsQr(CouponAuthDisplay::qrAndCode) && showsCode(CouponAuthDisplay::qrAndCode));
        QVERIFY(!showsQr(CouponAuthDisplay::codeOnly) && showsCode(CouponAuthDisplay::codeOnly));
        QVERIFY(showsQr(CouponAuthDisplay::qrOnly) && !showsCode(CouponAuthDisplay::qrOnly));
        QVERIFY(!showsQr(CouponAuthDisplay::none) && !showsCode(CouponAuthDisplay::none));
    }
};

VK_TEST_CLASS(CouponRecordsTest)
#include "test_coupon_records.moc"
