#pragma once

#include "domain/errors/read_result.h"
#include "presentation/state/load_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// One action of a picker row's actions menu ("Ações"); true when the list must be read again.
template <class T>
struct CargaPickerAction {
    QString label;
    std::function<QCoro::Task<bool>(T)> run;
};

// What the load tab asks of the shared searchable picker: the first list (already read or
// still arriving), a fresh read, the row label, an optional create button whose item is the
// choice, and the rows' actions. A read that could not be made is a failure, never an empty
// list: the picker shows its sentence with "Tentar novamente" (through `reload`), and nothing
// is chosen or created from it.
template <class T>
struct CargaPicker {
    QString title;
    int pageSize = 50;
    std::function<QCoro::Task<ReadResult<QList<T>>>()> first;
    std::function<QCoro::Task<ReadResult<QList<T>>>()> reload;  // none: no reload
    std::function<QString(const T&)> label;
    std::optional<QString> createLabel;
    std::function<QCoro::Task<std::optional<T>>()> create;
    QList<CargaPickerAction<T>> actions;
};

// A list already at hand, as a picker's read.
template <class T>
QCoro::Task<ReadResult<QList<T>>> cargaPickerPronta(ReadResult<QList<T>> read) {
    co_return read;
}

// A picker's read with its failure told as "Não foi possível carregar <what>. Tente
// novamente." (`what` with its article: "os motoristas").
template <class T>
ReadResult<QList<T>> cargaPickerLida(ReadResult<QList<T>> read, const QString& what) {
    if (read) return read;
    return ReadResult<QList<T>>::failed(loadFailedMessage(what), read.failure().statusCode);
}

}  // namespace vk
