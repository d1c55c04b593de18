#pragma once

#include "presentation/features/orders/controller/galeria_item_pedido_controller.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QToolButton>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vk {

class SalesItemImagesOps;

// One photo of the gallery on a black rounded area: a spinner while it loads, the error in
// light grey, or the photo fitted whole, zoomed with the wheel (0.5x to 5x) and dragged with
// the mouse within an 80 px margin around it. A double click fits it again.
class AreaImagemZoomavel : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kZoomMin = 0.5;
    static constexpr double kZoomMax = 5.0;
    static constexpr int kMargemArraste = 80;

    explicit AreaImagemZoomavel(QWidget* parent = nullptr);

    // decodeBound: the longest side the photo is decoded at.
    void setSlide(const SlideCarregado& slide, int decodeBound);
    const QImage& imagem() const { return m_imagem; }
    QString erro() const;
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QPointF deslocamento() const { return m_offset; }
    void arrastar(const QPointF& delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void limitarDeslocamento();

    std::optional<QByteArray> m_bytes;
    QImage m_imagem;
    QLabel* m_erro = nullptr;
    QProgressBar* m_spinner = nullptr;
    double m_zoom = 1.0;
    QPointF m_offset;
    std::optional<QPointF> m_arrastando;
};

// A side button of the gallery: a chevron, its tooltip, disabled when there is nowhere to go.
class BotaoNavegacao : public QToolButton {
    Q_OBJECT
  public:
    BotaoNavegacao(bool proxima, const QString& tooltip, QWidget* parent = nullptr);
    void setHabilitado(bool habilitado);

  private:
    bool m_proxima;
};

// The order-line photo gallery: one photo at a time over a black backdrop, moved with the side
// buttons and the arrow keys (Escape closes), zoomed and dragged, saved ("Salvar") or shared
// ("Compartilhar"). Below 520 px of window width it goes compact: no side buttons.
class GaleriaItemPedidoDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLarguraCompacta = 520;

    GaleriaItemPedidoDialog(SalesItemImagesOps* dataSource, QList<ItemPedidoImagemSlide> slides,
                            QString title, QWidget* parent = nullptr);

    GaleriaItemPedidoController& controller() const { return *m_controller; }
    const QList<ItemPedidoImagemSlide>& slides() const { return m_controller->slides(); }
    int currentIndex() const { return m_controller->state().indice; }
    bool isSlideLoading() const { return m_controller->atual().loading; }
    QString slideError() const { return m_controller->atual().error.value_or(QString()); }
    // The photo shown now, as decoded; null while it loads or when it failed.
    QImage currentImage() const;
    AreaImagemZoomavel* areaAtual() const;
    bool compacta() const { return m_compacta; }
    int decodeBound() const { return m_decodeBound; }

    QLabel* tituloLabel() const { return m_titulo; }
    QLabel* legendaLabel() const { return m_legenda; }
    QLabel* dicaLabel() const { return m_dica; }
    BotaoNavegacao* anteriorButton() const { return m_anterior; }
    BotaoNavegacao* proximaButton() const { return m_proxima; }
    QPushButton* salvarButton() const { return m_salvar; }
    QPushButton* compartilharButton() const { return m_compartilhar; }
    QPushButton* fecharButton() const { return m_fechar; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void render();
    void ajustarAoHost();

    GaleriaItemPedidoController* m_controller = nullptr;
    bool m_compacta = false;
    int m_decodeBound = 2048;
    QLabel* m_titulo = nullptr;
    QLabel* m_legenda = nullptr;
    QLabel* m_dica = nullptr;
    QStackedWidget* m_paginas = nullptr;
    QList<AreaImagemZoomavel*> m_areas;
    BotaoNavegacao* m_anterior = nullptr;
    BotaoNavegacao* m_proxima = nullptr;
    QProgressBar* m_spinner = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_compartilhar = nullptr;
    QPushButton* m_fechar = nullptr;
};

}  // namespace vk
