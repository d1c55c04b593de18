#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/fiscal/state/fiscal_materiais_state.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vk {

class FiscalNfeDataSource;

// The materials with their fiscal settings: load (rows, then the active profiles), the
// filter, and the save of one material's settings. A successful save reloads with the filter
// kept; a failed one says so and leaves the list as it was.
class FiscalMateriaisController : public StateController<FiscalMateriaisState> {
    Q_OBJECT
  public:
    explicit FiscalMateriaisController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    void carregar();
    // The profiles alone, for an edit dialog opened while they were never read; a failure
    // keeps what was there and says so (falhou).
    void recarregarPerfis();
    void setFiltro(FiscalMateriaisFiltro filtro);
    // Sends the settings of one row. The row must have a usable id (see refusaSalvar).
    void salvar(const FiscalMaterialLinha& linha, const FiscalMaterialEdicao& edicao);

    static QList<QPair<FiscalMateriaisFiltro, QString>> opcoesFiltro();
    static QString textoFiltro(FiscalMateriaisFiltro filtro);
    static bool passaFiltro(const FiscalMaterialLinha& linha, FiscalMateriaisFiltro filtro);
    static FiscalMaterialLinha linha(const JsonObject& material);
    // "Configurado" or "Pendente", and the chip's colour.
    static QString textoChip(const FiscalMaterialLinha& linha);
    static QColor corChip(const FiscalMaterialLinha& linha);
    // The active profiles: "ativo" anything but the boolean false; the id read as an integer.
    static QList<FiscalPerfilOpcao> perfisAtivos(const QList<JsonObject>& naturezas);
    // The dialog's title: "descricao", else "codigo".
    static QString tituloEdicao(const FiscalMaterialLinha& linha);
    // The row's profile: an integer, or a digit string read as one; none otherwise.
    static std::optional<qint64> naturezaInicial(const FiscalMaterialLinha& linha);
    // "(nenhum)", the active profiles, and "Perfil <id>" for a linked profile that is not among
    // them, so its id goes back unchanged unless another is picked. With the profiles never
    // read, only the material's own: "Perfil <id>", or "(nenhum)" for a material without one.
    static QList<FiscalPerfilOpcao> opcoesPerfil(const FiscalMaterialLinha& linha,
                                                 const QList<FiscalPerfilOpcao>& perfis);
    static QList<FiscalPerfilOpcao> opcoesPerfilSemLista(const FiscalMaterialLinha& linha);
    // The material's id; none when it has no usable "material_id".
    static std::optional<qint64> materialId(const FiscalMaterialLinha& linha);
    // Why the row cannot be saved, or nothing when it can.
    static std::optional<QString> refusaSalvar(const FiscalMaterialLinha& linha);
    static JsonObject corpo(const FiscalMaterialLinha& linha, const FiscalMaterialEdicao& edicao);

    static QString textoSalvo();
    static QString textoFalha();
    static QString textoSemId();
    // "Não foi possível carregar os perfis fiscais. Tente novamente."
    static QString textoFalhaPerfis();

  Q_SIGNALS:
    void salvo(const QString& mensagem);
    void falhou(const QString& mensagem);

  private:
    FiscalNfeDataSource& m_dataSource;
    int m_carga = 0;
    int m_cargaPerfis = 0;
};

}  // namespace vk
