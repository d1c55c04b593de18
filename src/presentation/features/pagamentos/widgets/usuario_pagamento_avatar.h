#pragma once

// A payee's photo wherever a payee is listed: the round avatar with the initial as fallback
// (and, when asked, an enlarged preview while the mouse is over it) and the larger framed
// picture. Each fetches its own bytes through the authenticated image fetch.
#include "presentation/features/pagamentos/controller/usuario_pagamento_foto.h"

#include "core/time/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vk {

// The photo fetch both widgets use: the program's authenticated image fetch unless a test
// puts its own.
UsuarioPagamentoFotoLoader::Fetch usuarioPagamentoFotoFetch();

class UsuarioPagamentoAvatarPreview;

class UsuarioPagamentoAvatar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHideDelayMs = 120;

    UsuarioPagamentoAvatar(qint64 id, QString name, bool hasPhoto, QString photoUrl, double radius,
                           QWidget* parent = nullptr);
    ~UsuarioPagamentoAvatar() override;

    // A change of payee, flag or address fetches again; anything else keeps the bytes.
    void setPayee(qint64 id, QString name, bool hasPhoto, QString photoUrl);
    void setRadius(double radius);
    void setHoverCallback(std::function<void(bool)> callback);
    void setHoverPreview(bool enabled);
    // Widgets in a long list fetch their photo only once painted (first seen on screen).
    void setLoadWhenPainted(bool lazy) { m_lazy = lazy; }

    const UsuarioPagamentoFotoLoader& loader() const { return *m_loader; }
    bool previewAllowed() const;
    // The preview shown now, if any.
    QWidget* previewWidget() const;
    bool hovering() const { return m_hovering; }
    QString initial() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void updateCursor();
    void showPreview();
    void hidePreview();
    void load();

    UsuarioPagamentoFotoLoader* m_loader = nullptr;
    QString m_name;
    double m_radius = 22;
    std::function<void(bool)> m_hoverCallback;
    bool m_hoverPreview = false;
    bool m_hovering = false;
    bool m_lazy = false;
    bool m_painted = false;
    void cancelHide();

    Clock::TimerId m_hideTimer = 0;
    QPointer<UsuarioPagamentoAvatarPreview> m_preview;
};

class UsuarioPagamentoFotoPreview : public QWidget {
    Q_OBJECT
  public:
    UsuarioPagamentoFotoPreview(qint64 id, QString name, bool hasPhoto, QString photoUrl,
                                QWidget* parent = nullptr);

    void setPayee(qint64 id, QString name, bool hasPhoto, QString photoUrl);
    const UsuarioPagamentoFotoLoader& loader() const { return *m_loader; }
    // "Sem foto de ANA" or "Sem foto neste cadastro".
    QString placeholderText() const;

    QSize sizeHint() const override { return {220, 220}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    UsuarioPagamentoFotoLoader* m_loader = nullptr;
    QString m_name;
};

// Paints a photo (or a progress ring, or an icon) fitted whole and centred in a box.
void paintUsuarioPagamentoFoto(QPainter& painter, const QRectF& box, const QByteArray& bytes, bool loading,
                               int iconSize, const QString& caption, const QWidget* themed);

}  // namespace vk
