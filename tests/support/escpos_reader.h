#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::test {

// One printed text line and the modes in force when its LF came.
struct EscPosLine {
    QString text;  // Latin-1 decoded
    int align = 0;
    bool bold = false;
    bool compact = false;
    bool doubleHeight = false;
    bool doubleWidth = false;
    bool doubleStrike = false;
    bool underline = false;
};

// A printed native QR: what was stored and how.
struct EscPosQr {
    QByteArray data;
    int moduleSize = 0;
    int errorCorrection = 0;  // 48 L, 49 M, 50 Q, 51 H
    int model = 0;            // 50 is model 2
    int align = 0;
    QString text() const { return QString::fromUtf8(data); }
};

// A GS v 0 raster image.
struct EscPosRaster {
    int bytesPerRow = 0;
    int rows = 0;
    QByteArray dots;
    int align = 0;
    // Black where a dot prints; bytesPerRow * 8 pixels wide.
    QImage image() const;
    int widthDots() const { return bytesPerRow * 8; }
};

struct EscPosElement {
    enum class Kind { init, codeTable, line, qr, raster, cut };
    Kind kind = Kind::line;
    EscPosLine line;
    EscPosQr qr;
    EscPosRaster raster;
    int value = 0;  // code table, cut mode
};

// A receipt stream read back into what the printer would do with it: text lines with their
// modes, QR codes with their stored data, raster images and cuts. Commands the reader does not
// know, and control bytes inside text, are listed in problems.
struct EscPosDocument {
    QList<EscPosElement> elements;
    QStringList problems;

    QList<EscPosLine> lines() const;
    QStringList texts() const;
    QList<EscPosQr> qrs() const;
    QList<EscPosRaster> rasters() const;
    int cuts() const;
    // Index in elements of the first line whose text contains the needle; -1 when none.
    int indexOfText(const QString& needle, int from = 0) const;
    // Index of the first cut at or after from; -1 when none.
    int indexOfCut(int from = 0) const;
    std::optional<EscPosLine> lineContaining(const QString& needle) const;
    bool endsWithCut() const {
        return !elements.isEmpty() && elements.last().kind == EscPosElement::Kind::cut;
    }
};

EscPosDocument readEscPos(const QByteArray& bytes);

// The text of a QR code drawn in an image (a quiet zone is added first); none when unreadable.
std::optional<QString> decodeQrImage(const QImage& image);

}  // namespace vk::test
