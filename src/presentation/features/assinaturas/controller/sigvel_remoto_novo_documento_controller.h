#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/assinaturas/state/sigvel_remoto_state.h"

#include <QString>

#include <optional>

namespace vk {

class FilePicker;

// The rules of "Novo documento remoto": the type switch and its titles, the material lines,
// up to six photos and the checks before the code is asked for. It does not talk to the
// signing service: confirmar answers the document the remote signatures page sends.
class SigvelRemotoNovoDocumentoController : public StateController<SigvelRemotoNovoDocumentoState> {
    Q_OBJECT
  public:
    static constexpr int kMaxFotos = 6;
    static constexpr int kEsperaSeletorMs = 180;

    // The picker defaults to the process-wide one.
    explicit SigvelRemotoNovoDocumentoController(FilePicker* picker = nullptr, QObject* parent = nullptr);

    // Sets the type, then the title: a term's default only fills a blank title, "Recibo"
    // replaces a title holding "Termo" or "Venda", a material sale always puts its own.
    void onTipoChanged(const QString& tipo);
    void setTitulo(const QString& v);
    void setTexto(const QString& v);
    void setPlaca(const QString& v);
    void setMotoristaNome(const QString& v);
    void setMotoristaCpf(const QString& v);
    void setValorTotal(const QString& v);
    void setQuantidadeModo(const QString& v);
    void setTtlMinutos(int minutos);

    void adicionarMaterial();
    // Only while more than one line is left.
    void removerMaterial(int index);
    void setMaterial(int index, const MaterialLinha& linha);

    // Waits a moment, opens the picker and appends the chosen photo, shrunk. A seventh photo,
    // a picker failure and a file that cannot be read end in a message.
    void adicionarFoto();
    void removerFoto(int index);

    // The document ("titulo", "texto", "tipo", "ttl", "estrutura"), or nothing after a refusal
    // (announced by aviso). Nothing while a photo is being attached.
    std::optional<JsonObject> confirmar();

    // What the form would send, without the checks.
    SigvelRemotoCampos campos() const;
    QList<JsonObject> materiaisPreenchidos() const;

    static QString textoLimiteFotos() { return QStringLiteral("Limite de 6 fotos."); }
    static QString textoFalhaFoto() {
        return QStringLiteral("Nao foi possivel anexar a imagem. Tente outro arquivo.");
    }

  Q_SIGNALS:
    // A refusal or a failed photo, for a transient message.
    void aviso(const QString& texto);

  private:
    FilePicker* m_picker = nullptr;
};

}  // namespace vk
