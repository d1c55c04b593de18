#pragma once

#include <QWidget>

#include <functional>

namespace vk {

// The module's under-development page: an app bar with the title, a construction picture,
// "Em desenvolvimento" and the note that the module is not ready yet.
class ColetasEmDesenvolvimentoScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ColetasEmDesenvolvimentoScreen(const QString& titulo, std::function<void()> back = {},
                                            QWidget* parent = nullptr);
    static QString textoAviso();
};

// Where the collections a driver may take will be listed; nothing serves it yet.
class ColetasDisponiveisScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ColetasDisponiveisScreen(std::function<void()> back = {}, QWidget* parent = nullptr);
};

// A page's app bar in the module: the title, a back arrow when there is somewhere to go back to.
QWidget* makeColetasAppBar(const QString& titulo, std::function<void()> back, QWidget* trailing = nullptr);

}  // namespace vk
