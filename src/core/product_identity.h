#pragma once

#include "platform/build_config.h"

#include <QString>

// The product's own words on documents it emits: the signature that opens purchase and sale
// receipt footers, the web address and the slogan under it. The web domain is the one the
// order links and the pinned HTTP client use, so every footer rule that emphasises it reads
// it from the same build setting.
namespace vk::product {

inline QString signatureLine() {
    return QStringLiteral("Emitido via Varkendal Desktop.");
}

// Lower case, without scheme ("varkendal.com.br").
inline QString webDomain() {
    return QString::fromUtf8(build::kPinnedDomain).trimmed().toLower();
}

inline QString webAddress() {
    return QStringLiteral("www.") + webDomain();
}

inline QString slogan() {
    return QStringLiteral("Tecnologia a serviço da reciclagem.");
}

// The four lines of the receipt signature: the signature line, an empty line, the web
// address and the slogan.
inline QString couponSignature() {
    return signatureLine() + QStringLiteral("\n\n") + webAddress() + QLatin1Char('\n') + slogan();
}

}  // namespace vk::product
