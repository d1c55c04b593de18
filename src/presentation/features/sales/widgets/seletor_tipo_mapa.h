#pragma once

// The street map / satellite choice floating over a skips map: two segments on a raised surface,
// full ("Padrão", "Satélite") or compact ("Pad.", "Sat."). Choosing the segment already chosen
// changes nothing.
#include "presentation/features/sales/utils/mapa_tiles.h"

#include <QFrame>

#include <functional>

class QToolButton;

namespace vk {

class SeletorTipoMapa : public QFrame {
    Q_OBJECT
  public:
    SeletorTipoMapa(TipoVisualizacaoMapa tipo, bool compacto, QWidget* parent = nullptr);

    TipoVisualizacaoMapa tipo() const { return m_tipo; }
    void setTipo(TipoVisualizacaoMapa tipo);
    QToolButton* botao(TipoVisualizacaoMapa tipo) const;

  Q_SIGNALS:
    void changed(TipoVisualizacaoMapa tipo);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void escolher(TipoVisualizacaoMapa tipo);
    void aplicarVisual();

    TipoVisualizacaoMapa m_tipo;
    bool m_compacto;
    QToolButton* m_padrao = nullptr;
    QToolButton* m_satelite = nullptr;
    bool m_aplicandoVisual = false;
};

// The selector wired to onChanged.
SeletorTipoMapa* seletorTipoMapa(std::function<void(TipoVisualizacaoMapa)> onChanged,
                                 TipoVisualizacaoMapa tipo, bool compacto = false, QWidget* parent = nullptr);

}  // namespace vk
