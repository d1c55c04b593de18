#pragma once

#include <QList>
#include <QPointer>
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

namespace carga_picker_detail {
template <class C, class T>
QCoro::Task<bool> runGuarded(QPointer<C> self, QCoro::Task<bool> (C::*method)(T), T item) {
    if (!self) co_return false;
    co_return co_await (self.data()->*method)(std::move(item));
}
}  // namespace carga_picker_detail

// A row action that runs one of the owner's own steps, and does nothing once the owner is gone.
template <class C, class T>
CargaPickerAction<T> guardedPickerAction(QString label, C* owner, QCoro::Task<bool> (C::*method)(T)) {
    QPointer<C> self(owner);
    return CargaPickerAction<T>{std::move(label), [self, method](T item) {
                                    return carga_picker_detail::runGuarded<C, T>(self, method,
                                                                                 std::move(item));
                                }};
}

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
