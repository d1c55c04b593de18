#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/produtos_recuperados/controller/recuperados_venda_controller.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QVBoxLayout;

namespace vk {

class LoadStateView;

class CupomService;
class ProdutosRecuperadosController;
class RecuperadoClienteActionRow;
class RecuperadoLinhasTable;
class RecuperadoProdutosLista;
class RecuperadoResumoPanel;
class TabIndexedStackBody;
class TabResetOnActivateMixin;

// The rights the screen hands to its history and catalogue tabs, worked out from the user.
struct RecuperadosTabRights {
    bool vendaCancelar = false;
    bool vendaImprimir = false;
    bool catalogoCadastrar = false;
    bool catalogoEditar = false;
    bool catalogoEstoque = false;
    bool catalogoImagem = false;
};

struct ProdutosRecuperadosServices {
    ProdutosRecuperadosController* produtos = nullptr;
    std::function<std::optional<UserAccount>()> currentUser;
    // The server's authenticated picture fetch (the thumbnails).
    ProdutoThumb::Fetch imageFetch;
    // The client list for "Selecionar cliente"; throws when it cannot be read (the picker then
    // shows its failed face).
    std::function<QCoro::Task<QList<ContactSummary>>()> fetchClients;
    std::function<QString()> newAttemptKey;
    const CupomService* cupom = nullptr;
    // Shows a finished PDF and completes when closed (showPdfPreview unless given).
    std::function<QCoro::Task<void>(QWidget* context, QByteArray pdf, QString title)> preview;
    // The history and catalogue tabs; a placeholder while none is given. reloadProdutos reloads
    // the sale tab's product list after a catalogue change.
    std::function<QWidget*(const RecuperadosTabRights& rights)> historicoTab;
    std::function<QWidget*(const RecuperadosTabRights& rights, std::function<void()> reloadProdutos)>
        catalogoTab;
};

// "Venda": the products on the left (search by the server 350 ms after the last key), the cart
// on the right with its client, totals, "Cancelar operação" and "FINALIZAR VENDA", then the
// receipt offer.
class RecuperadosVendaTab : public QWidget {
    Q_OBJECT
  public:
    explicit RecuperadosVendaTab(ProdutosRecuperadosServices services, QWidget* parent = nullptr);
    ~RecuperadosVendaTab() override;

    RecuperadosVendaController& controller() const { return *m_controller; }

    // What the clicks run.
    void abrirDialogAdicionar(const ProdutoRecuperado& produto);
    void selecionarCliente();
    void confirmarCancelarOperacaoCarrinho();
    void finalizarVenda();
    void reloadProdutos();

    QLineEdit* buscaField() const { return m_busca; }
    QPushButton* finalizarButton() const { return m_finalizar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    RecuperadoResumoPanel* resumo() const { return m_resumo; }
    RecuperadoClienteActionRow* clienteRow() const { return m_clienteRow; }
    RecuperadoLinhasTable* linhasTable() const { return m_linhas; }
    RecuperadoProdutosLista* produtosLista() const { return m_produtos; }
    LoadStateView* loadView() const { return m_load; }

    // The A4 receipt of a sale just made.
    static QCoro::Task<QByteArray> cupomPdf(CouponData cupom);

  private:
    void render();
    void renderProdutos();
    void showSnack(const QString& text, bool sucesso);
    void oferecerCupomRecuperado(const RecuperadoCupomOferta& oferta);
    OwnedTask<void> visualizarCupomRecuperado(CouponData cupom);

    ProdutosRecuperadosServices m_services;
    RecuperadosVendaController* m_controller = nullptr;
    LoadStateView* m_load = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_busca = nullptr;
    QProgressBar* m_buscando = nullptr;
    RecuperadoProdutosLista* m_produtos = nullptr;
    RecuperadoResumoPanel* m_resumo = nullptr;
    RecuperadoClienteActionRow* m_clienteRow = nullptr;
    RecuperadoLinhasTable* m_linhas = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_finalizar = nullptr;
    QList<ProdutoRecuperado> m_shownProdutos;
    QList<RecuperadoVendaLinha> m_shownLinhas;
    bool m_rendered = false;
};

// "Loja de recuperados" ("/produtos-recuperados"): the tabs the user's profile allows, fixed for
// the screen's life, with the store's BETA mark; the no-permission text without any of them.
class ProdutosRecuperadosScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ProdutosRecuperadosScreen(ProdutosRecuperadosServices services, QWidget* parent = nullptr);

    static QString semPermissaoTexto();

    const QList<RecuperadosTabDef>& visibleTabs() const { return m_visibleTabs; }
    QTabBar* tabBar() const { return m_tabBar; }
    // The sale tab once built, else null.
    RecuperadosVendaTab* vendaTab() const;
    QWidget* tabBody(int index) const;
    QLabel* semPermissaoLabel() const { return m_semPermissao; }
    RecuperadosTabRights rights() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    ProdutosRecuperadosServices m_services;
    QList<RecuperadosTabDef> m_visibleTabs;
    QWidget* m_titleBar = nullptr;
    QWidget* m_shellBeta = nullptr;
    QTabBar* m_tabBar = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    QLabel* m_semPermissao = nullptr;
};

}  // namespace vk
