#pragma once

#include "domain/entities/recuperado_venda.h"
#include "presentation/features/produtos_recuperados/controller/movimentacoes_controller.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"

#include <QDialog>
#include <QFrame>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class LoadStateView;

struct MovimentacoesServices {
    ProdutosRecuperadosController* produtos = nullptr;
    const CupomService* cupom = nullptr;
    // Shows a finished PDF and completes when closed (showPdfPreview unless given).
    std::function<QCoro::Task<void>(QWidget* context, QByteArray pdf, QString title)> preview;
};

// One recorded sale in the history: id (with "Cancelada" when so), client, date, user, total and,
// when the sale may still be cancelled, the cancel button. A click or Enter opens the detail.
class MovimentacaoCard : public QFrame {
    Q_OBJECT
  public:
    MovimentacaoCard(const RecuperadoVenda& venda, bool cancelavel, std::function<void()> onTap,
                     std::function<void()> onCancelar, QWidget* parent = nullptr);
    qint64 vendaId() const { return m_vendaId; }
    QLabel* badge() const { return m_badge; }
    QLabel* usuario() const { return m_usuario; }
    QLabel* data() const { return m_data; }
    QToolButton* cancelar() const { return m_cancelar; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    qint64 m_vendaId = 0;
    std::function<void()> m_onTap;
    QLabel* m_badge = nullptr;
    QLabel* m_usuario = nullptr;
    QLabel* m_data = nullptr;
    QToolButton* m_cancelar = nullptr;
};

// "Venda #N": the sale as the detail request read it, its items, and the actions the user's
// rights allow. It closes with the action chosen.
class MovimentacaoDetalheDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Acao { nenhuma, cancelar, imprimir, visualizar };
    MovimentacaoDetalheDialog(const RecuperadoVenda& venda, bool cancelavel, bool podeImprimir,
                              QWidget* parent = nullptr);
    Acao acao() const { return m_acao; }
    QPushButton* botao(const QString& texto) const;

  private:
    Acao m_acao = Acao::nenhuma;
};

// "Movimentações": the sales recorded on the server, newest load wins; the detail of one sale
// with its receipt and cancellation, each as the user's rights allow.
class MovimentacoesTab : public QWidget {
    Q_OBJECT
  public:
    MovimentacoesTab(MovimentacoesServices services, const RecuperadosTabRights& rights,
                     QWidget* parent = nullptr);

    MovimentacoesController& controller() const { return *m_controller; }
    QList<MovimentacaoCard*> cards() const;
    QToolButton* atualizar() const { return m_atualizar; }
    QLabel* vazio() const { return m_vazio; }
    // The loading and failed faces around the tab.
    LoadStateView* loadView() const { return m_load; }

    void carregar();
    void abrirDetalhe(const RecuperadoVenda& venda);
    void confirmarCancelamentoOperacao(qint64 vendaId);
    void visualizarCupomVenda(const RecuperadoVenda& venda);
    void imprimirCupomVenda(const RecuperadoVenda& venda);

  private:
    void detalheFluxo(const RecuperadoVenda& venda);
    void cancelamentoFluxo(qint64 vendaId);
    void cupomFluxo(const RecuperadoVenda& venda);
    void render();
    void showSnack(const QString& text, bool sucesso);

    MovimentacoesServices m_services;
    MovimentacoesController* m_controller = nullptr;
    LoadStateView* m_load = nullptr;
    QWidget* m_conteudo = nullptr;
    QToolButton* m_atualizar = nullptr;
    QProgressBar* m_progresso = nullptr;
    QLabel* m_vazio = nullptr;
    QWidget* m_lista = nullptr;
    QVBoxLayout* m_listaLayout = nullptr;
    QList<RecuperadoVenda> m_mostradas;
    QSet<qint64> m_cancelandoMostrados;
    bool m_renderizado = false;
};

}  // namespace vk
