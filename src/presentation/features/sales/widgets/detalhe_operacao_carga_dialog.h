#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/state/balanceiro_operacoes_state.h"
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"

#include <QByteArray>
#include <QDialog>
#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A 36-point thumbnail of a load photo; a tap opens the enlarged photo when its bytes are there.
// Without bytes it shows a broken-image icon and does nothing.
class CargaFotoThumb : public QFrame {
    Q_OBJECT
  public:
    CargaFotoThumb(const std::optional<QByteArray>& bytes, QWidget* parent = nullptr);
    bool hasBytes() const { return m_bytes.has_value(); }

  Q_SIGNALS:
    void tapped(QByteArray bytes);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::optional<QByteArray> m_bytes;
};

// The content of a load's detail: the code, the chips, who marked it, the client, the driver, the
// date, and one card per line with its weight, photos and packaging. It keeps no state.
class DetalheOperacaoCargaBody : public QWidget {
    Q_OBJECT
  public:
    DetalheOperacaoCargaBody(const DetalheOperacaoCargaDados& dados,
                             std::function<void(QByteArray)> onFotoTap, QWidget* parent = nullptr);
};

// "Operação " and the code over the body, with the allowed actions and "Fechar"; a tap outside
// (Escape) closes it.
class DetalheOperacaoCargaDialog : public QDialog {
    Q_OBJECT
  public:
    DetalheOperacaoCargaDialog(const DetalheOperacaoCargaDados& dados, const QList<ItemMenuOperacao>& botoes,
                               QWidget* parent = nullptr);
    std::optional<AcaoOperacaoFinalizada> escolha() const { return m_escolha; }

  private:
    std::optional<AcaoOperacaoFinalizada> m_escolha;
};

OwnedTask<std::optional<AcaoOperacaoFinalizada>> showDetalheOperacaoCargaDialog(
    QWidget* context, DetalheOperacaoCargaDados dados, QList<ItemMenuOperacao> botoes);
// The photo enlarged over the window; completes when it closes.
OwnedTask<void> showCargaFotoZoomDialog(QWidget* context, QByteArray bytes);
// "Gerar PDF A4": none unless "Gerar", else the signature check box.
OwnedTask<std::optional<bool>> showGerarPdfA4Dialog(QWidget* context);
// The progress card that holds the screen while a load action reads the server; the caller
// deletes it.
QDialog* createCargaBusyIndicator(QWidget* context);

}  // namespace vk
