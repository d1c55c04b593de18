#pragma once

#include "domain/entities/produto_recuperado.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_catalogo.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_imagem_normalizacao.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/features/produtos_recuperados/view/recuperado_material_search_field.h"
#include "presentation/state/load_state.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace vk {

class ElidingLabel;

struct RecuperadosCatalogoServices {
    ProdutosRecuperadosController* produtos = nullptr;
    ProdutoThumb::Fetch imageFetch;
    // The origin material search (all statuses, up to 40).
    RecuperadoMaterialSearchField::Search fetchMateriais;
    // Chooses a picture for the product (query: the name, or "geral"); nothing when given up.
    std::function<QCoro::Task<std::optional<RecuperadoImagemSelecao>>(QWidget* context, QString query)>
        escolherImagem;
};

// One product of the catalogue grid: thumbnail, name, description, price, how it is sold and
// its status line. Clickable only when the user may edit.
class CatalogoGridTile : public QFrame {
    Q_OBJECT
  public:
    CatalogoGridTile(const ProdutoRecuperado& produto, ProdutoThumb::Fetch fetch, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    QLabel* precoLabel() const { return m_preco; }
    QLabel* pillLabel() const { return m_pill; }
    ElidingLabel* statusLabel() const { return m_status; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> m_onTap;
    QLabel* m_preco = nullptr;
    QLabel* m_pill = nullptr;
    ElidingLabel* m_status = nullptr;
};

class CatalogoTab;
class LoadStateView;

// "Novo Produto Recuperado" / "Editar produto": the form keeps what was typed; "Salvar" runs the
// checks with the form open and asks the tab to save (one save at a time).
class RecuperadoProdutoFormDialog : public QDialog {
    Q_OBJECT
  public:
    RecuperadoProdutoFormDialog(CatalogoTab* tab, std::optional<ProdutoRecuperado> edit,
                                RecuperadoProdutoFormValores valores, QWidget* parent);

    RecuperadoProdutoFormValores valores() const;
    const std::optional<RecuperadoImagemSelecao>& selecao() const { return m_selecao; }
    const std::optional<ProdutoRecuperado>& edit() const { return m_edit; }

    QLabel* codigoLabel() const { return m_codigo; }
    QLineEdit* nomeField() const { return m_nome; }
    QCheckBox* revendaSwitch() const { return m_revenda; }
    RecuperadoMaterialSearchField* materialField() const { return m_material; }
    QLineEdit* precoCompraField() const { return m_precoCompra; }
    QLineEdit* precoField() const { return m_preco; }
    QLabel* precoCaption() const { return m_precoCaption; }
    QLineEdit* estoqueInicialField() const { return m_estoque; }
    QLineEdit* pesoField() const { return m_peso; }
    QRadioButton* unidadesSegment() const { return m_unidades; }
    QRadioButton* medidaSegment() const { return m_medida; }
    QComboBox* medidaCombo() const { return m_medidaCombo; }
    QComboBox* unidadeCombo() const { return m_unidadeCombo; }
    QCheckBox* exigirClienteSwitch() const { return m_exigir; }
    QCheckBox* ativoSwitch() const { return m_ativo; }
    QPushButton* imagemButton() const { return m_imagem; }
    QLabel* imagemPreview() const { return m_preview; }
    QPushButton* entradaButton() const { return m_entrada; }
    QPushButton* salvarButton() const { return m_salvar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    void setSaving(bool saving);
    // Back to the field a refusal names, its text selected to be typed over.
    void focusCampo(RecuperadoFormCampo campo);
    void escolherImagem();

  private:
    void refresh();
    void rebuildMaterialField();
    void renderPreview();

    CatalogoTab* m_tab;
    std::optional<ProdutoRecuperado> m_edit;
    RecuperadoProdutoFormValores m_v;
    std::optional<RecuperadoImagemSelecao> m_selecao;
    QVBoxLayout* m_materialHost = nullptr;
    QLabel* m_codigo = nullptr;
    QLineEdit* m_nome = nullptr;
    QPlainTextEdit* m_descricao = nullptr;
    QCheckBox* m_revenda = nullptr;
    QWidget* m_materialBox = nullptr;
    RecuperadoMaterialSearchField* m_material = nullptr;
    QWidget* m_precoCompraBox = nullptr;
    QLineEdit* m_precoCompra = nullptr;
    QLabel* m_precoCaption = nullptr;
    QLineEdit* m_preco = nullptr;
    QWidget* m_estoqueBox = nullptr;
    QLabel* m_estoqueCaption = nullptr;
    QLineEdit* m_estoque = nullptr;
    QWidget* m_pesoBox = nullptr;
    QLineEdit* m_peso = nullptr;
    QWidget* m_revendaUnidadeBox = nullptr;
    QRadioButton* m_unidades = nullptr;
    QRadioButton* m_medida = nullptr;
    QWidget* m_medidaBox = nullptr;
    QComboBox* m_medidaCombo = nullptr;
    QWidget* m_unidadeBox = nullptr;
    QComboBox* m_unidadeCombo = nullptr;
    QCheckBox* m_exigir = nullptr;
    QCheckBox* m_ativo = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_imagem = nullptr;
    QPushButton* m_entrada = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_salvar = nullptr;
    bool m_refreshing = false;
};

// "Catálogo": every product (active and inactive) as a grid of 8 columns, "Novo Produto
// Recuperado" for those who may register, a card's click opening the form for those who may edit.
// A catalogue may hold a thousand products and a card costs about a millisecond to build: the
// cards are built a few rows at a time (more than a screenful), the next rows once the end of
// the grid comes into view.
class CatalogoTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kColunas = 8;
    static constexpr int kLinhasPorLote = 5;
    static constexpr int kCardsPorLote = kColunas * kLinhasPorLote;
    static constexpr int kMargemNovoLotePx = 240;
    CatalogoTab(RecuperadosCatalogoServices services, RecuperadosTabRights rights,
                std::function<void()> reloadProdutos, QWidget* parent = nullptr);

    // Reads the products again; `depois` runs once they are shown.
    void reload(std::function<void()> depois = {});
    void abrirFormulario(std::optional<ProdutoRecuperado> edit = std::nullopt);
    QString previewProximoCodigo() const;

    // Runs the checks and the save of an open form; closes it on success.
    void salvar(QPointer<RecuperadoProdutoFormDialog> form);
    // The stock entry of the edited resale product.
    void entradaEstoque(QPointer<RecuperadoProdutoFormDialog> form);

    const QList<ProdutoRecuperado>& produtos() const { return m_produtos; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    const RecuperadosTabRights& rights() const { return m_rights; }
    const RecuperadosCatalogoServices& services() const { return m_services; }
    QPushButton* novoButton() const { return m_novo; }
    QLabel* vazioLabel() const { return m_vazio; }
    // The catalogue's loading, empty and failed faces around the grid.
    LoadStateView* carga() const { return m_carga; }
    // The cards built so far, in the products' order.
    QList<CatalogoGridTile*> tiles() const { return m_tiles; }
    QScrollArea* scrollArea() const { return m_scroll; }

  Q_SIGNALS:
    void loaded();

  private:
    void render();
    void appendTiles(int count);
    void appendTilesIfNearTheEnd();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void snack(const QString& text);
    // The end of a save: the form closes and the list is read again, or the failure is said.
    void concluirSalvar(QPointer<RecuperadoProdutoFormDialog> form, std::optional<qint64> id,
                        bool uploadFalhou);
    // The stock entry the dialog confirmed, sent for the product.
    void registrarEntrada(QPointer<RecuperadoProdutoFormDialog> form, qint64 produtoId, const QString& qtd,
                          const QString& preco);

    RecuperadosCatalogoServices m_services;
    RecuperadosTabRights m_rights;
    std::function<void()> m_reloadProdutos;
    QList<ProdutoRecuperado> m_produtos;
    bool m_loading = true;
    bool m_saving = false;
    QPushButton* m_novo = nullptr;
    LoadStateView* m_carga = nullptr;
    LoadState m_estado;
    int m_leitura = 0;
    QLabel* m_vazio = nullptr;
    QWidget* m_gridHost = nullptr;
    QGridLayout* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<CatalogoGridTile*> m_tiles;
};

// The stock entry dialog: "Quantidade *" and "Preço de compra *"; "Registrar" accepts.
class RecuperadoEntradaEstoqueDialog : public QDialog {
    Q_OBJECT
  public:
    RecuperadoEntradaEstoqueDialog(const ProdutoRecuperado& produto, QWidget* parent);
    QLineEdit* quantidadeField() const { return m_qtd; }
    QLineEdit* precoField() const { return m_preco; }
    QPushButton* registrarButton() const { return m_registrar; }

  private:
    QLineEdit* m_qtd = nullptr;
    QLineEdit* m_preco = nullptr;
    QPushButton* m_registrar = nullptr;
};

}  // namespace vk
