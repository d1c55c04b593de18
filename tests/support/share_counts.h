#pragma once

#include <QObject>
#include <QString>
#include <QWeakPointer>

namespace vk::test {

// How many holders share a text's buffer. A text released more often than it was taken shows
// here at once, where it would otherwise free the buffer under its last holders now and then.
inline int textHolders(const QString& text) {
    const QArrayData* d = const_cast<QString&>(text).data_ptr().d_ptr();
    return d ? d->ref_.loadRelaxed() : 0;
}

// How many guards (QPointer, QWeakPointer) watch an object besides the object's own hold on its
// tracking block. A guard released more often than it was taken frees that block while the
// object still uses it: the object's end then writes into freed memory.
inline int guardsOn(const QObject* object) {
    auto* d = QtSharedPointer::ExternalRefCountData::getAndRef(object);
    // The object and this call hold one each.
    const int guards = d->weakref.loadRelaxed() - 2;
    d->weakref.deref();
    return guards;
}

}  // namespace vk::test
