#pragma once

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
// choice, and the rows' actions.
template <class T>
struct CargaPicker {
    QString title;
    int pageSize = 50;
    std::function<QCoro::Task<QList<T>>()> first;
    std::function<QCoro::Task<QList<T>>()> reload;  // none: no reload
    std::function<QString(const T&)> label;
    std::optional<QString> createLabel;
    std::function<QCoro::Task<std::optional<T>>()> create;
    QList<CargaPickerAction<T>> actions;
};

}  // namespace vk
