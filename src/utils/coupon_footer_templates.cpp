/*
 * Writes the two ready-made footer texts and later takes a finished footer apart again by looking
 * for the same phrases. The build functions and detectKind share the marker functions, so what one
 * side writes the other recognises. splitSloganAndCustom is the reading side: it tries the
 * program's signature at the start, then a marker anywhere in the text, and passes ready-made
 * parts through textForEscPosPrint to lose their star rows.
 */
#include "utils/coupon_footer_templates.h"

#include "core/product_identity.h"

#include <QRegularExpression>
#include <QStringList>

namespace vk {

QString enumName(CouponFooterTemplateKind kind) {
    switch (kind) {
        case CouponFooterTemplateKind::googleMaps:
            return QStringLiteral("googleMaps");
        case CouponFooterTemplateKind::instagram:
            return QStringLiteral("instagram");
        case CouponFooterTemplateKind::plain:
            return QStringLiteral("plain");
    }
    return {};
}

QString diagnosticName(CouponFooterTemplateKind kind) {
    return QStringLiteral("CouponFooterTemplateKind.") + enumName(kind);
}

QString CouponFooterTemplates::starLine() {
    return QStringLiteral("\u2605\u2605\u2605\u2605\u2605");
}

// Also the recognition key: detectKind searches for this exact wording, so after a change here
// footers already stored with the old phrase would count as plain.
QString CouponFooterTemplates::googleMapsMarker() {
    return QStringLiteral("Avalie-nos no Google Maps");
}

QString CouponFooterTemplates::instagramMarker() {
    return QStringLiteral("Siga-nos no Instagram");
}

QString CouponFooterTemplates::buildGoogleMapsMessage(const QString& name) {
    const QString n = name.trimmed();
    QString message = starLine() + QLatin1Char('\n') + googleMapsMarker();
    if (!n.isEmpty()) message += QLatin1Char(' ') + n;
    return message;
}

QString CouponFooterTemplates::normalizeInstagramHandle(const QString& handle) {
    static const QRegularExpression leadingAts(QStringLiteral("^@+"));
    QString h = handle.trimmed();
    h.remove(leadingAts);
    return h;
}

QString CouponFooterTemplates::buildInstagramMessage(const QString& handle) {
    const QString h = normalizeInstagramHandle(handle);
    if (h.isEmpty()) return instagramMarker();
    return instagramMarker() + QStringLiteral(" @") + h;
}

CouponFooterTemplateKind CouponFooterTemplates::detectKind(const QString& text) {
    if (text.contains(googleMapsMarker())) return CouponFooterTemplateKind::googleMaps;
    if (text.contains(instagramMarker())) return CouponFooterTemplateKind::instagram;
    return CouponFooterTemplateKind::plain;
}

QString CouponFooterTemplates::textForEscPosPrint(const QString& text) {
    // Matches a line made up of asterisks, filled or hollow stars and blanks, so "★★★★★" goes
    // while "★ Loja" stays.
    static const QRegularExpression starOnly(QStringLiteral("^[\\*\u2605\u2606\\s]+$"));
    QStringList kept;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || starOnly.match(line).hasMatch()) continue;
        kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

QString CouponFooterTemplates::stripStarLines(const QString& text) {
    return textForEscPosPrint(text).trimmed();
}

CouponFooterSplit CouponFooterTemplates::splitSloganAndCustom(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QString signature = product::couponSignature();
    if (t.startsWith(signature)) {
        static const QRegularExpression leadingBlanks(QStringLiteral("^\\s+"));
        QString rest = t.mid(signature.size());
        rest.remove(leadingBlanks);
        // With nothing after the signature the custom part stays empty, which tells the caller to
        // print the footer whole.
        if (rest.isEmpty()) return {QString(), signature};
        if (detectKind(rest) != CouponFooterTemplateKind::plain) return {textForEscPosPrint(rest), signature};
        return {rest, signature};
    }
    const CouponFooterTemplateKind kind = detectKind(t);
    if (kind != CouponFooterTemplateKind::plain) {
        const QString marker =
            kind == CouponFooterTemplateKind::googleMaps ? googleMapsMarker() : instagramMarker();
        const qsizetype at = t.indexOf(marker);
        // A marker at position 0 has no slogan before it and falls through to the unsplit result.
        // "Volte sempre\n★★★★★\nSiga-nos no Instagram @loja" gives the custom part "Siga-nos no
        // Instagram @loja" and the slogan "Volte sempre".
        if (at > 0) return {textForEscPosPrint(t.mid(at)), stripStarLines(t.left(at))};
    }
    return {QString(), t};
}

}  // namespace vk
