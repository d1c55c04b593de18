#pragma once

#include <QList>
#include <QString>

namespace vk {

// One mark of the pre-trip checklist: the key the server stores and the label the driver reads.
struct ChecklistItem {
    QString chave;
    QString rotulo;
};

// The truck's pre-trip checklist, shared by the collection wizard and the stand-alone
// checklist: what must be fine before leaving (in the order screens list them) and the cargo
// accessories that are only noted when present.
const QList<ChecklistItem>& itensObrigatorios();
const QList<ChecklistItem>& itensOpcionais();

}  // namespace vk
