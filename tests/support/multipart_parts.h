#pragma once

#include "support/fake_api_server.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vk::test {

// One part of a multipart/form-data body as the server received it.
struct ReceivedPart {
    QString name;
    QString fileName;  // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// The parts of a recorded multipart request, in order (empty when it is not one).
QList<ReceivedPart> multipartParts(const RecordedRequest& request);
// Names of the parts, in order.
QStringList multipartNames(const RecordedRequest& request);

}  // namespace vk::test
