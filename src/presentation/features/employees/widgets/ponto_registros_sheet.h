#pragma once

#include "presentation/features/employees/utils/ponto_registro_lista.h"
#include "presentation/state/load_state.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vk {

class BottomSheet;
class LoadStateView;
class PontoRegistrosList;

// The narrow form's punches in a sheet that rises over the window: "Registros (" + period + ")",
// the count and a close button; under a divider HR's panel, the duplicate banner and the cards
// in the punches' load view (the line saying the period has none, or that the punches could not be
// read with "Tentar novamente"). The tab fills it and refills it as its punches change.
class PontoRegistrosSheet : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kAlturaInicial = 0.72;
    static constexpr double kAlturaMinima = 0.35;

    // Opens an empty sheet over anchor's window; none when anchor has no window.
    static PontoRegistrosSheet* abrir(QWidget* anchor);

    // The header, the panels (the sheet takes them; null for none), the cards and the punches'
    // load state; no total for punches never read.
    void mostrar(const QString& periodo, std::optional<int> total, QWidget* painelRh, QWidget* duplicatas,
                 std::vector<ponto_lista::LinhaRegistro> linhas, const LoadState& carga);

    BottomSheet* folha() const;
    PontoRegistrosList* lista() const { return m_lista; }
    QLabel* titulo() const { return m_titulo; }
    QLabel* contagem() const { return m_contagem; }
    QToolButton* fechar() const { return m_fechar; }
    QLabel* vazio() const { return m_vazio; }
    LoadStateView* carga() const { return m_carga; }

  Q_SIGNALS:
    void acaoPedida(const ponto_lista::LinhaRegistro& linha, ponto_lista::AcaoRegistro acao);
    // "Tentar novamente" on punches that could not be read.
    void recarregarPedido();

  private:
    explicit PontoRegistrosSheet(QWidget* parent = nullptr);

    QPointer<BottomSheet> m_folha;
    QLabel* m_titulo = nullptr;
    QLabel* m_contagem = nullptr;
    QToolButton* m_fechar = nullptr;
    QVBoxLayout* m_paineis = nullptr;
    QPointer<QWidget> m_painelRh;
    QPointer<QWidget> m_duplicatas;
    QLabel* m_vazio = nullptr;
    LoadStateView* m_carga = nullptr;
    PontoRegistrosList* m_lista = nullptr;
};

}  // namespace vk
