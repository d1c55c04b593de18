/*
 * Shows the photos of one load line, a QR code for sending more from a phone, and a single photo
 * enlarged. The line dialog holds no photos of its own: render looks its line up by key in the
 * controller's state and rebuilds the thumbnails on every stateChanged. Asking for the QR code
 * closes that dialog with a flag set, and mostrarFotosLinhaCarga then hands over to the
 * controller. The two mostrar functions wait for their dialog and free it; the zoom dialog is
 * opened from a thumbnail and deletes itself on closing.
 */
#include "presentation/features/sales/widgets/carga_fotos_dialogs.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/qr/qr_code.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QDialogButtonBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace vk {

namespace carga_fotos_dialogs_detail {

// In logical pixels; cropped multiplies it by the screen's pixel ratio.
constexpr int kThumb = 96;
// The remove button sits under its photo, never over it.
constexpr int kRemoveRow = 26;

// Makes a square thumbnail with rounded corners from encoded image bytes, or a null pixmap when
// they cannot be decoded. The image is scaled until it covers the square and the middle is cut
// out: at ratio 1 a 400 x 200 photo becomes 192 x 96, and the cut starts at x = 48.
QPixmap cropped(const QByteArray& bytes, qreal dpr) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return {};
    const int side = qRound(kThumb * dpr);
    image = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    QPixmap out(side, side);
    // A new QPixmap has undefined contents, and the clip leaves the corners undrawn, so they have
    // to be made transparent first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 8 * dpr, 8 * dpr);
    p.setClipPath(path);
    p.drawImage(0, 0, image);
    // Set after the drawing, which works in device pixels. At ratio 2 the pixmap is 192 pixels
    // wide and shows as 96.
    out.setDevicePixelRatio(dpr);
    return out;
}

// Zoom with the wheel (or "+" and "-" with the focus) between half and five times the fitted
// size; the arrows pan.
class ZoomView : public QGraphicsView {
  public:
    using QGraphicsView::QGraphicsView;

  protected:
    // The event is not passed on to QGraphicsView, which would scroll the picture with it.
    void wheelEvent(QWheelEvent* event) override { zoom(event->angleDelta().y() > 0); }
    void keyPressEvent(QKeyEvent* event) override {
        // "=" counts as "+" because the two share a key on many keyboards, and "+" would need
        // Shift there.
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            zoom(true);
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            zoom(false);
            return;
        }
        QGraphicsView::keyPressEvent(event);
    }
    // m_scale is the zoom relative to the fitted size. A step that would pass a limit is dropped
    // whole, not shortened: starting from 1.0, eleven steps in give about 4.65 and the twelfth,
    // 5.35, is refused; four steps out give about 0.57 and the fifth, 0.497, is refused.
    void zoom(bool in) {
        const qreal factor = in ? 1.15 : 1 / 1.15;
        const qreal next = m_scale * factor;
        if (next < 0.5 || next > 5.0) return;
        m_scale = next;
        scale(factor, factor);
    }
    void resizeEvent(QResizeEvent* event) override {
        QGraphicsView::resizeEvent(event);
        fitInView(sceneRect(), Qt::KeepAspectRatio);
        // fitInView replaces the current scaling, so the factor goes back to 1.0 with it;
        // otherwise the limits in zoom would be measured from a size no longer shown.
        m_scale = 1.0;
    }

  private:
    qreal m_scale = 1.0;
};

}  // namespace carga_fotos_dialogs_detail

// The dialog keeps a reference to the controller and the key of the line, not the line itself,
// because the state it reads can change while it is open. If no line has the key, the title has no
// name after the dash.
CargaFotosLinhaDialog::CargaFotosLinhaDialog(EntradaSaidaCargaTabController& controller, QString linhaKey,
                                             QWidget* parent)
    : QDialog(parent), m_controller(controller), m_linhaKey(std::move(linhaKey)) {
    setObjectName(QStringLiteral("cargaFotosLinhaDialog"));
    QString nome;
    for (const ItemCargaRascunho& item : controller.state().itens)
        if (item.linhaKey == m_linhaKey) nome = item.rotuloLinha;
    setWindowTitle(QStringLiteral("Fotos — ") + nome);
    auto* column = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Até 2 fotos. Use o QR no celular (câmera ou galeria)."), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_thumbs = new QWidget(this);
    m_thumbs->setObjectName(QStringLiteral("cargaFotosMiniaturas"));
    // The layout installs itself on m_thumbs, and render finds it again through
    // m_thumbs->layout().
    new FlowLayout(m_thumbs, 8);
    column->addWidget(m_thumbs);
    m_vazio = new QLabel(QStringLiteral("Nenhuma foto ainda."), this);
    column->addWidget(m_vazio);
    auto* buttons = new QDialogButtonBox(this);
    // An ActionRole button does not close the dialog by itself; the handler below does that after
    // it has set the flag.
    m_qr = buttons->addButton(QStringLiteral("Adicionar via QR"), QDialogButtonBox::ActionRole);
    m_qr->setObjectName(QStringLiteral("cargaFotosAdicionarQr"));
    m_qr->setIcon(appIcon(AppIcon::qrCodeScanner, palette().color(QPalette::ButtonText), 18));
    m_qr->setDefault(true);
    QPushButton* fechar = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    fechar->setObjectName(QStringLiteral("cargaFotosFechar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_qr, &QPushButton::clicked, this, [this] {
        // Set before accept, because the end of the dialog wakes mostrarFotosLinhaCarga, which
        // reads the flag to decide whether the QR code comes next.
        m_qrPedido = true;
        accept();
    });
    column->addWidget(buttons);
    // This also sets the minimum width to 380, the value sizeHint measures the height with.
    setFixedWidth(380);
    connect(&m_controller, &StateControllerBase::stateChanged, this, &CargaFotosLinhaDialog::render);
    render();
}

// The window opens at its hint, and Qt measures a wrapped text's height at the hint's width,
// a narrow guess of the label's own; the window then widens to its fixed width and the label
// keeps the extra line as an empty band. Measured at the width it will have, it opens to fit.
QSize CargaFotosLinhaDialog::sizeHint() const {
    const int width = std::max(QDialog::sizeHint().width(), minimumWidth());
    // heightForWidth gives -1 when the layout's height does not depend on its width; the plain
    // hint is used then.
    const int height = heightForWidth(width);
    return {width, height > 0 ? height : QDialog::sizeHint().height()};
}

// Rebuilds all the thumbnails from the controller's state. A line that is no longer there gives an
// empty list, which shows like a line without photos.
void CargaFotosLinhaDialog::render() {
    namespace d = carga_fotos_dialogs_detail;
    QList<ImagemCargaRascunho> fotos;
    for (const ItemCargaRascunho& item : m_controller.state().itens)
        if (item.linhaKey == m_linhaKey) fotos = item.fotos;
    auto* flow = m_thumbs->layout();
    // A click on a remove button can lead here while that button's signal is still being
    // delivered, so the old widgets are deleted later and not on the spot.
    clearLayout(flow, ClearedWidgets::deleteLater);
    const QColor erro = VarkenDialog::errorColor();
    for (const ImagemCargaRascunho& foto : fotos) {
        auto* box = new QWidget(m_thumbs);
        box->setObjectName(QStringLiteral("cargaFotoMiniatura"));
        // The box is 96 x 122 and has no layout: its children are placed by hand with the
        // coordinates below.
        box->setFixedSize(d::kThumb, d::kThumb + d::kRemoveRow);
        if (foto.bytes) {
            auto* image = new QToolButton(box);
            image->setObjectName(QStringLiteral("cargaFotoZoom"));
            image->setAutoRaise(true);
            image->setGeometry(0, 0, d::kThumb, d::kThumb);
            image->setIconSize(QSize(d::kThumb, d::kThumb));
            image->setIcon(QIcon(d::cropped(*foto.bytes, devicePixelRatioF())));
            image->setToolTip(QStringLiteral("Ampliar"));
            image->setAccessibleName(QStringLiteral("Ampliar"));
            // The handler keeps its own copy of the bytes, since `foto` belongs to a list that is
            // gone when render returns. QByteArray shares its data, so the copy is cheap.
            const QByteArray bytes = *foto.bytes;
            connect(image, &QToolButton::clicked, this, [this, bytes] {
                auto* zoom = new CargaZoomImagemDialog(bytes, this);
                // open returns at once and nobody waits for this dialog, so it has to delete
                // itself when it closes.
                zoom->setAttribute(Qt::WA_DeleteOnClose);
                zoom->open();
            });
            auto* lupa = new QLabel(box);
            lupa->setPixmap(appIconPixmap(AppIcon::search, Qt::white, 16, devicePixelRatioF()));
            lupa->setGeometry(d::kThumb - 20, d::kThumb - 20, 16, 16);
            // The magnifier lies over the photo button; without this it would swallow clicks on
            // that corner.
            lupa->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else {
            auto* busy = new QProgressBar(box);
            // A range of 0 to 0 turns the bar into a busy indicator, shown for a photo whose bytes
            // are not there yet.
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            // Centred in the 96 square: 24 + 48 + 24 across and 44 + 8 + 44 down.
            busy->setGeometry(24, 44, 48, 8);
        }
        auto* remover = new QToolButton(box);
        remover->setObjectName(QStringLiteral("cargaFotoRemover"));
        remover->setIcon(appIcon(AppIcon::close, Qt::white, 14));
        remover->setToolTip(QStringLiteral("Remover foto"));
        remover->setAccessibleName(QStringLiteral("Remover foto"));
        remover->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border-radius: 11px; }").arg(erro.name()) +
            focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), erro, QString(),
                          11));
        // Right-aligned under the photo: x from 74 to 96 and y from 100 to 122, which is exactly
        // the bottom of the box. The radius of 11 in the style is half of 22 and makes the button
        // round, so size and radius go together.
        remover->setGeometry(d::kThumb - 22, d::kThumb + 4, 22, 22);
        // Only the id is captured. The removal is asked of the controller, and the thumbnail goes
        // away when the changed state brings render back.
        const qint64 id = foto.imagemId;
        connect(remover, &QToolButton::clicked, this,
                [this, id] { spawn(this, m_controller.removerFotoLinha(m_linhaKey, id)); });
        flow->addWidget(box);
    }
    m_thumbs->setVisible(!fotos.isEmpty());
    m_vazio->setVisible(fotos.isEmpty());
    // Photos still without bytes count towards the limit too, as they are already in the line's
    // list.
    m_qr->setEnabled(fotos.size() < EntradaSaidaCargaTabController::kMaxFotosLinha);
    // The photos are drawn after the buttons: Tab reaches them first, as they are read.
    chainTabsInReadingOrder(this);
}

// Shows an address as a QR code and as text. It only displays: it does not talk to the controller
// and returns no data.
CargaSessaoFotosDialog::CargaSessaoFotosDialog(const QString& url, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cargaSessaoFotosDialog"));
    setWindowTitle(QStringLiteral("Adicionar fotos"));
    auto* column = new QVBoxLayout(this);
    auto* texto = new QLabel(
        QStringLiteral(
            "Escaneie o QR. No celular, escolha qualquer material que ainda precise de foto (até 2 por "
            "material) e envie pela câmera ou galeria. Link válido enquanto este diálogo estiver "
            "aberto (máx. 5 minutos)."),
        this);
    texto->setWordWrap(true);
    QFont f13 = texto->font();
    f13.setPixelSize(13);
    texto->setFont(f13);
    column->addWidget(texto);
    m_qr = new QLabel(this);
    m_qr->setObjectName(QStringLiteral("cargaSessaoQr"));
    m_qr->setAlignment(Qt::AlignCenter);
    if (!url.isEmpty()) {
        const qreal dpr = devicePixelRatioF();
        // Drawn at the screen's real resolution to stay sharp: at ratio 1.5 the code is fitted to
        // 330 pixels, and the ratio set on the pixmap brings it back to 220. If no image can be
        // made, the link below still carries the address.
        QImage image = qr::renderToFit(url, qRound(220 * dpr));
        if (!image.isNull()) {
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(dpr);
            m_qr->setPixmap(pixmap);
        }
    }
    m_qr->setVisible(!url.isEmpty());
    column->addWidget(m_qr, 0, Qt::AlignCenter);
    m_link = new QLabel(url, this);
    m_link->setObjectName(QStringLiteral("cargaSessaoLink"));
    // The text can be selected with mouse or keyboard, so the link can be copied where the code
    // cannot be scanned.
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_link->setWordWrap(true);
    QFont f12 = m_link->font();
    f12.setPixelSize(12);
    m_link->setFont(f12);
    column->addWidget(m_link);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* fechar = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    fechar->setObjectName(QStringLiteral("cargaSessaoFechar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setFixedWidth(340);
}

// Measures the height at the fixed width of 340, for the same reason as in CargaFotosLinhaDialog:
// the wrapped texts would otherwise leave an empty band.
QSize CargaSessaoFotosDialog::sizeHint() const {
    const int width = std::max(QDialog::sizeHint().width(), minimumWidth());
    const int height = heightForWidth(width);
    return {width, height > 0 ? height : QDialog::sizeHint().height()};
}

// Shows one photo on black, fitted to the window, with zoom and panning left to ZoomView. Bytes
// that cannot be decoded give an empty picture, and the dialog opens all the same.
CargaZoomImagemDialog::CargaZoomImagemDialog(const QByteArray& bytes, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cargaZoomImagem"));
    // The photo's frame keeps its width with and without the focus (the view does not lay out its
    // picture again when only its ring's colour changes).
    setStyleSheet(
        QStringLiteral("QDialog#cargaZoomImagem { background: black; } QLabel { color: white; }"
                       "QGraphicsView#cargaZoomFoto { border: 2px solid black; }") +
        focusRingRule(QStringLiteral("QToolButton#cargaZoomFechar, QGraphicsView#cargaZoomFoto"), Qt::black));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* fechar = new QToolButton(this);
    fechar->setObjectName(QStringLiteral("cargaZoomFechar"));
    fechar->setAutoRaise(true);
    fechar->setIcon(appIcon(AppIcon::close, Qt::white, 22));
    fechar->setToolTip(QStringLiteral("Fechar"));
    fechar->setAccessibleName(QStringLiteral("Fechar"));
    connect(fechar, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(fechar);
    column->addLayout(top);
    // A QGraphicsView does not own its scene, so the dialog is made the scene's parent to free it.
    auto* scene = new QGraphicsScene(this);
    auto* item = scene->addPixmap(QPixmap::fromImage(QImage::fromData(bytes)));
    item->setTransformationMode(Qt::SmoothTransformation);
    // The scene is 80 units larger than the photo on each side: 800 x 600 becomes 960 x 760.
    // ZoomView fits this whole rectangle, so the photo opens with a margin around it.
    scene->setSceneRect(item->boundingRect().adjusted(-80, -80, 80, 80));
    auto* view = new carga_fotos_dialogs_detail::ZoomView(scene, this);
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    view->setRenderHint(QPainter::SmoothPixmapTransform);
    view->setBackgroundBrush(Qt::black);
    view->setFrameShape(QFrame::NoFrame);
    view->setObjectName(QStringLiteral("cargaZoomFoto"));
    view->setAccessibleName(QStringLiteral("Foto ampliada"));
    giveAccessibleRole(view, QAccessible::Graphic);
    column->addWidget(view, 1);
    auto* dica = new QLabel(QStringLiteral("Pinça ou scroll para zoom · arraste para pan"), this);
    dica->setAlignment(Qt::AlignCenter);
    column->addWidget(dica);
    // Sized from the parent's screen: an available area of 1920 x 1040 gives 1766 x 936. Without a
    // parent the dialog keeps its default size.
    if (const QScreen* screen = parent ? parent->screen() : nullptr) {
        const QRect area = screen->availableGeometry();
        resize(qRound(area.width() * 0.92), qRound(area.height() * 0.90));
    }
}

// Shows the line's photos and, when the operator asked for it, goes on to the QR code. The key is
// taken by value because it is needed again after the wait.
OwnedTask<void> mostrarFotosLinhaCarga(QWidget* context, EntradaSaidaCargaTabController& controller,
                                       QString linhaKey) {
    // The reference cannot tell whether the controller still exists after the wait, so a QPointer
    // watches it.
    QPointer<EntradaSaidaCargaTabController> guard(&controller);
    QPointer<CargaFotosLinhaDialog> dialog = new CargaFotosLinhaDialog(controller, linhaKey, context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return;
    // Read before the dialog is given up. The QR step starts only after this dialog has closed, so
    // the two are not open over each other.
    const bool qr = dialog->qrPedido();
    dialog->deleteLater();
    if (qr && guard) co_await guard->abrirQrImagensLinha(linhaKey);
}

// Completes when the dialog is closed, however that happens; a caller can take its end as the sign
// that the code is no longer on screen.
OwnedTask<void> mostrarSessaoFotosCarga(QWidget* context, QString url) {
    QPointer<CargaSessaoFotosDialog> dialog = new CargaSessaoFotosDialog(url, context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    // Null when the parent was destroyed during the wait and took the dialog with it.
    if (dialog) dialog->deleteLater();
}

}  // namespace vk
