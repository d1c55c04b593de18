#pragma once

#include "core/async/owned_task.h"

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QWidget;

namespace vk {

class EntradaSaidaCargaTabController;

// "Fotos — <line>": the photos the phone sent for one load line, each removable at once, and
// "Adicionar via QR" while the line has fewer than 2. Redraws itself from the controller.
class CargaFotosLinhaDialog : public QDialog {
    Q_OBJECT
  public:
    CargaFotosLinhaDialog(EntradaSaidaCargaTabController& controller, QString linhaKey,
                          QWidget* parent = nullptr);

    QPushButton* adicionarViaQrButton() const { return m_qr; }
    QWidget* thumbnails() const { return m_thumbs; }
    // True when the dialog closed through "Adicionar via QR".
    bool qrPedido() const { return m_qrPedido; }
    QSize sizeHint() const override;

  private:
    void render();

    EntradaSaidaCargaTabController& m_controller;
    QString m_linhaKey;
    QWidget* m_thumbs = nullptr;
    QLabel* m_vazio = nullptr;
    QPushButton* m_qr = nullptr;
    bool m_qrPedido = false;
};

// "Adicionar fotos": the phone upload session's link and its QR code.
class CargaSessaoFotosDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CargaSessaoFotosDialog(const QString& url, QWidget* parent = nullptr);
    QLabel* qrLabel() const { return m_qr; }
    QLabel* linkLabel() const { return m_link; }
    QSize sizeHint() const override;

  private:
    QLabel* m_qr = nullptr;
    QLabel* m_link = nullptr;
};

// A photo at full size on black, zoomed with the wheel and dragged around.
class CargaZoomImagemDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CargaZoomImagemDialog(const QByteArray& bytes, QWidget* parent = nullptr);
};

// Shown until closed; "Adicionar via QR" then starts the line's upload session.
OwnedTask<void> mostrarFotosLinhaCarga(QWidget* context, EntradaSaidaCargaTabController& controller,
                                       QString linhaKey);
OwnedTask<void> mostrarSessaoFotosCarga(QWidget* context, QString url);

}  // namespace vk
