#pragma once

#include <QString>

// The two ready-made footer messages a company may choose (a Google Maps rating invitation and
// an Instagram invitation), recognised again inside a finished footer, and the split of a
// footer into the program's own part and the company's part so renderers can print them apart.
namespace vk {

enum class CouponFooterTemplateKind { googleMaps, instagram, plain };

// "googleMaps", "instagram", "plain".
QString enumName(CouponFooterTemplateKind kind);
// "CouponFooterTemplateKind.googleMaps".
QString diagnosticName(CouponFooterTemplateKind kind);

// The company's part of a footer and the program's part. An empty custom part means the footer
// is not split: print it whole.
struct CouponFooterSplit {
    QString custom;
    QString slogan;

    bool operator==(const CouponFooterSplit&) const = default;
};

class CouponFooterTemplates {
  public:
    static QString starLine();
    static QString googleMapsMarker();
    static QString instagramMarker();

    // "★★★★★\nAvalie-nos no Google Maps <name>" (no name: the marker alone on the second line).
    static QString buildGoogleMapsMessage(const QString& name);
    // "Siga-nos no Instagram @<handle>" (no handle: the marker alone).
    static QString buildInstagramMessage(const QString& handle);
    // Trimmed, without the leading "@"s.
    static QString normalizeInstagramHandle(const QString& handle);
    // By its marker, case counting; Google Maps wins when both occur.
    static CouponFooterTemplateKind detectKind(const QString& text);
    // Lines trimmed, empty and star-only lines dropped.
    static QString textForEscPosPrint(const QString& text);
    static CouponFooterSplit splitSloganAndCustom(const QString& text);

  private:
    static QString stripStarLines(const QString& text);
};

}  // namespace vk
