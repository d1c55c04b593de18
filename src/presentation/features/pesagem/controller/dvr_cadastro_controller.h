#pragma once

#include "core/state/state_controller.h"
#include "domain/entities/dvr_config.h"
#include "presentation/features/pesagem/state/dvr_cadastro_state.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The recorder registration form's logic: starts from the active recorder (and its password)
// or a new one with the last address and the local network prefix, and saves the form as the
// active recorder. Messages for the snack bar go out through message().
class DvrCadastroController : public StateController<DvrCadastroState> {
    Q_OBJECT
  public:
    static constexpr int kCanalMin = 1;
    static constexpr int kCanalMax = 16;

    explicit DvrCadastroController(QObject* parent = nullptr);

    QCoro::Task<void> carregar();
    // The form takes a saved registration and its password.
    void preencherFormulario(const DvrConfig& dvr, const QString& senha);
    // "Salvar e usar": the saved record and the password as typed, or none when refused or
    // failed (the reason went out as a message).
    QCoro::Task<std::optional<DvrCadastroResultado>> salvar();

    void setNome(const QString& v);
    void setIp(const QString& v);
    void setUsuario(const QString& v);
    void setSenha(const QString& v);
    void setPrefixoRede(const QString& v);
    void setCanalTara(int v);
    void setCanalBruto(int v);
    void setStreamLeve(bool v);

    static int clampCanal(int canal);

  Q_SIGNALS:
    void message(const QString& text);
};

}  // namespace vk
