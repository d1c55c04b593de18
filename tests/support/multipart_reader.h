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

// The parts of a recorded multipart request, in the order they were sent.
QList<ReceivedPart> multipartParts(const RecordedRequest& request);

}  // namespace vk::test
