// The collection wizard's materials step, its items sheet and the photos step.
#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/io/picked_file_read.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/time/clock.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/features/coletas/widgets/coletas_cards.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QBuffer>
#include <QFrame>
#include <QFuture>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace coletas_carga_view_detail {

// The sheet is built from literal colours read at call time, including the window colour of the
// button's palette, so give the button its parent before calling this; a later palette change does
// not rewrite the sheet. setStyleSheet replaces whatever sheet the button had. The disabled fill
// is the accent at 45% opacity, written as HexArgb because the plain name() would drop the alpha.
void styleAccent(QAbstractButton* b) {
    b->setStyleSheet(
        QStringLiteral("QAbstractButton { background: %1; color: white; border: none; border-radius: 20px; "
                       "padding: 0 18px; font-weight: 600; } QAbstractButton:disabled { background: %2; }")
            .arg(coletasAccent().name(), withOpacity(coletasAccent(), 0.45).name(QColor::HexArgb)) +
        // The ring reads on the surface it stands on in both looks, beside the accent fill.
        focusRingRule(QStringLiteral("QAbstractButton"), b->palette().color(QPalette::Window),
                      coletasAccent(), QStringLiteral("0 16px"), 20));
}

// Makes the chip checkable and gives it both looks in one sheet. The caller has to set the text
// first, because the minimum width is measured from it here. Theme and window colour come from
// ctx, the screen, and not from the chip.
void styleChip(QPushButton* chip, const QWidget* ctx) {
    const ResolvedTheme theme = themeOf(ctx);
    chip->setCheckable(true);
    chip->setMinimumHeight(34);
    // The width is measured in DemiBold because the checked state turns the text to weight 600.
    // Measured in the normal weight, the chip could clip its text once it is checked. The extra 40
    // covers 14 px of padding and 1 px of border on either side, 30 in all, and leaves 10 to
    // spare.
    QFont bold = chip->font();
    bold.setWeight(QFont::DemiBold);
    chip->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(chip->text()) + 40);
    chip->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px; padding: 0 14px; "
                       "background: transparent; color: %2; }"
                       "QPushButton:checked { background: %3; border-color: %4; color: %5; "
                       "font-weight: 600; }")
            .arg(theme.colors.outline.name(), theme.colors.onSurface.name(),
                 withOpacity(coletasAccent(), 0.16).name(QColor::HexArgb), coletasAccent().name(),
                 coletasAccentText(ctx).name()) +
        focusRingRule(QStringLiteral("QPushButton"), ctx->palette().color(QPalette::Window), QColor(),
                      QStringLiteral("0 13px"), 10));
}

// Text of the quantity column. The test is on whether a weight is present, not on its value: a
// weight of 0 is still formatted as a number, and the dash stands for a line with no weight at
// all.
QString qtdTexto(const ItemLinha& l) {
    return l.pesoEstimadoKg ? ColetasNovaController::formatoPeso3(*l.pesoEstimadoKg) + QStringLiteral(" kg")
                            : QStringLiteral("—");
}

// Second line of an item's card. A mixed lot shows its description here, or nothing when it has
// none, and its weight then appears just in the quantity text from qtdTexto. Other lines repeat
// the weight or say that there is none.
QString subtitulo(const ItemLinha& l) {
    if (l.loteMisto()) return l.descricao.value_or(QString());
    return l.pesoEstimadoKg ? ColetasNovaController::formatoPeso3(*l.pesoEstimadoKg) + QStringLiteral(" KG")
                            : QStringLiteral("Sem peso");
}

// A bar that opens the items sheet on a click, Enter, or a downward drag of more than 5 px.
class ItensBar : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    // Starts a new gesture: the reference position is taken and the drag flag cleared, so that
    // each press can open the sheet once by dragging. The base handler still runs, which keeps the
    // normal click and the pressed look.
    void mousePressEvent(QMouseEvent* e) override {
        m_lastY = e->position().y();
        m_dragged = false;
        QPushButton::mousePressEvent(e);
    }
    // m_lastY moves along with every event, so the 5 px are measured between two consecutive moves
    // and not from the press. A step from y = 10 to y = 16 opens the sheet, while steps of 3 px
    // each do not, however far they add up.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_dragged && e->position().y() - m_lastY > 5) {
            // The flag is set before clicked() is emitted because the slots run inside this call;
            // further moves of the same press then cannot emit again.
            m_dragged = true;
            setDown(false);
            Q_EMIT clicked();
        }
        m_lastY = e->position().y();
        QPushButton::mouseMoveEvent(e);
    }
    // After a drag the release must not reach QPushButton, which could emit clicked() a second
    // time. The button is lifted again here because the base move handler presses it back down
    // while the pointer is over it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_dragged) {
            setDown(false);
            return;
        }
        QPushButton::mouseReleaseEvent(e);
    }

  private:
    double m_lastY = 0;
    bool m_dragged = false;
};

// The photo read and decoded at the tile's size, on the picked files' readers: the photo may sit
// on a share or be a camera's full frame. A null image when it cannot be read.
QImage decodeThumbnail(const QString& path, int size, qreal dpr) {
    const io::PickedFileRead read = io::readFileCapped(path, io::pickedFileCap::kPhotoBytes);
    // Any read that does not report success ends as a null image; thumbnail() turns that into the
    // plain tile, so no error has to travel further.
    if (!read.ok()) return {};
    QBuffer buffer;
    buffer.setData(read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the photo, so that pictures taken with the phone on its
    // side stand upright. It has to be set before read().
    reader.setAutoTransform(true);
    // Asks the header for the size without decoding the pixels. When the format does not give it,
    // the scaling is skipped and the image is decoded at its own size.
    const QSize original = reader.size();
    if (original.isValid()) {
        // Scaling while decoding avoids holding the full frame in memory. The photo is made to
        // cover the square, not to fit inside it, so that the crop leaves no gap: 4000x3000 for a
        // 104 tile at a ratio of 2 has to cover 208x208 and becomes 277x208. The size is the one
        // before rotation, which does no harm because the box is square.
        const QSize scaled = original.scaled(QSize(size, size) * dpr, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

// The parameters are taken by value because the coroutine is suspended while the decoding runs,
// and references to the caller's arguments could be gone by then. It yields a QImage and not a
// QPixmap, as the work happens on a pool thread and pixmaps belong to the GUI thread.
QCoro::Task<QImage> thumbnailImage(QString path, int size, qreal dpr) {
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto job = [path, size, dpr] { return decodeThumbnail(path, size, dpr); };
    // Runs on the pool kept for picked files, so a slow share holds up neither the interface nor
    // the global thread pool.
    QFuture<QImage> decoding = QtConcurrent::run(&io::pickedFileReaderPool(), job);
    co_return co_await decoding;
}

// The photo cropped to a square; a plain tile while it is read or when it cannot be.
QPixmap thumbnail(const QImage& image, int size, const QColor& fallback, qreal dpr) {
    // The pixmap is allocated in device pixels and then told its ratio, so the painter below works
    // in logical units: a 104 tile at a ratio of 2 has 208x208 pixels but is drawn on as 104x104.
    // The fill comes before the null check because it is the whole result when there is no image.
    QPixmap out(QSize(size, size) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(fallback);
    if (image.isNull()) return out;
    QPainter p(&out);
    const QRectF target(0, 0, size, size);
    // The source rectangle is the centred square of the image, in the image's own pixels. For
    // 277x208 at a ratio of 2 the logical size is 138.5x104, so the crop starts at x = (138.5 -
    // 104) / 2 * 2 = 34.5 and y = 0 and is 208 pixels wide and high.
    const QSizeF logical = QSizeF(image.size()) / dpr;
    const QRectF source((logical.width() - size) / 2 * dpr, (logical.height() - size) / 2 * dpr, size * dpr,
                        size * dpr);
    p.drawImage(target, image, source);
    return out;
}

}  // namespace coletas_carga_view_detail

namespace ccv = coletas_carga_view_detail;

// --- Step 4 -------------------------------------------------------------------------------------

QWidget* ColetasNovaScreen::buildStepMateriais() {
    // Builds the page's widgets and connections a single time. What depends on the state, such as
    // the texts, the visibility, the confirm icon and the enabled flags, is left for
    // renderMateriais to fill in, so a widget that changes with the state needs its line there as
    // well.
    const ResolvedTheme theme = themeOf(this);
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("coletasStepMateriais"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    m_headRow = new QWidget(page);
    auto* head = new QHBoxLayout(m_headRow);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(6);
    m_headCliente =
        coletasButton(QStringLiteral("Cliente"), "outlined", QStringLiteral("coletasHeadCliente"), m_headRow);
    m_headCliente->setIcon(appIcon(AppIcon::personSearch, theme.colors.primary, 18));
    // With the horizontal hint ignored, the button takes whatever width the three fixed 40 px
    // buttons leave, and its text cannot force the row to be wider than a narrow screen.
    m_headCliente->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    head->addWidget(m_headCliente, 1);
    m_headCancelar = new QToolButton(m_headRow);
    m_headCancelar->setObjectName(QStringLiteral("coletasHeadCancelar"));
    m_headCancelar->setIcon(appIcon(AppIcon::close, theme.colors.error, 20));
    m_headCancelar->setToolTip(QStringLiteral("Cancelar coleta"));
    m_headCancelar->setAccessibleName(QStringLiteral("Cancelar coleta"));
    m_headCancelar->setFixedSize(40, 40);
    head->addWidget(m_headCancelar);
    m_headConfirmar = new QToolButton(m_headRow);
    m_headConfirmar->setObjectName(QStringLiteral("coletasHeadConfirmar"));
    // A radius of 20 on a 40 px square gives a round button, so the two numbers have to change
    // together. Icon, tooltip and accessible name are missing here because they differ between
    // adding and editing; renderMateriais sets them.
    m_headConfirmar->setFixedSize(40, 40);
    m_headConfirmar->setIconSize(QSize(22, 22));
    m_headConfirmar->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; padding: 0; }"
                       "QToolButton:disabled { background: %2; }")
            .arg(coletasAccent().name(), withOpacity(coletasAccent(), 0.45).name(QColor::HexArgb)) +
        // A darkened accent read poorly on the dark look's page: the house ring reads on both.
        focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), coletasAccent(),
                      QString(), 20));
    head->addWidget(m_headConfirmar);
    m_headFotos = new QToolButton(m_headRow);
    m_headFotos->setObjectName(QStringLiteral("coletasHeadFotos"));
    m_headFotos->setIcon(appIcon(AppIcon::photoCamera, theme.colors.onSecondaryContainer, 20));
    m_headFotos->setToolTip(QStringLiteral("Fotos e finalizar"));
    m_headFotos->setAccessibleName(QStringLiteral("Fotos e finalizar"));
    m_headFotos->setFixedSize(40, 40);
    m_headFotos->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border-radius: 20px; border: none; }"
                       "QToolButton:disabled { background: %2; }")
            .arg(theme.colors.secondaryContainer.name(),
                 withOpacity(theme.colors.onSurface, 0.12).name(QColor::HexArgb)) +
        focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window),
                      theme.colors.secondaryContainer, QString(), 20));
    head->addWidget(m_headFotos);
    column->addWidget(m_headRow);

    // An empty slot that holds the place of the summary card and of the flash under it.
    // renderMateriais clears and refills it, so nothing else should be added to this layout.
    m_resumoSlot = new QVBoxLayout;
    m_resumoSlot->setSpacing(8);
    column->addLayout(m_resumoSlot);

    m_itensBar = new ccv::ItensBar(page);
    m_itensBar->setObjectName(QStringLiteral("coletasItensBar"));
    m_itensBar->setAccessibleName(QStringLiteral("Ver itens"));
    // The bar is a button with a layout inside. QPushButton works out its size hint from its own
    // text, which is empty here, and not from the labels, so the height is given by hand.
    m_itensBar->setMinimumHeight(40);
    m_itensBar->setStyleSheet(
        QStringLiteral("QPushButton#coletasItensBar { border: 1px solid %1; border-radius: 10px; "
                       "background: %2; } QPushButton#coletasItensBar:focus { border: 2px solid %3; }")
            .arg(theme.colors.outlineVariant.name(), theme.colors.surfaceContainerLow.name(),
                 coletasAccent().name()));
    auto* bar = new QHBoxLayout(m_itensBar);
    bar->setContentsMargins(12, 4, 12, 4);
    bar->setSpacing(8);
    bar->addStretch(1);
    m_itensBadge = coletasLabel(QString(), "labelMedium", m_itensBar, QStringLiteral("coletasItensBadge"));
    m_itensBadge->setWordWrap(false);
    m_itensBadge->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; background: %2; border-radius: 8px; "
                       "padding: 2px 8px;")
            .arg(coletasAccentText(this).name(), withOpacity(coletasAccent(), 0.16).name(QColor::HexArgb)));
    bar->addWidget(m_itensBadge);
    auto* seta = new QLabel(m_itensBar);
    seta->setPixmap(
        appIconPixmap(AppIcon::arrowDown, theme.colors.onSurfaceVariant, 18, devicePixelRatioF()));
    bar->addWidget(seta);
    auto* ver = coletasLabel(QStringLiteral("Ver itens"), "labelLarge", m_itensBar);
    ver->setWordWrap(false);
    bar->addWidget(ver);
    m_itensTotal = coletasLabel(QString(), "labelLarge", m_itensBar, QStringLiteral("coletasItensTotal"));
    m_itensTotal->setWordWrap(false);
    bar->addWidget(m_itensTotal);
    bar->addStretch(1);
    // The labels lie over the bar, and letting the mouse pass through them sends the whole gesture
    // straight to ItensBar, whose press, move and release handlers compare positions with one
    // another. This must come after the last label is added, since findChildren sees just the ones
    // that already exist.
    for (QLabel* l : m_itensBar->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_itensBar);

    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("coletasFormCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card itself; a rule without it would pass the border on to every
    // widget inside the form.
    card->setStyleSheet(QStringLiteral("#coletasFormCard { border: 1px solid %1; border-radius: 14px; }")
                            .arg(theme.colors.outlineVariant.name()));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    auto* area = new PageScrollArea(card);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(area);
    auto* f = new QVBoxLayout(form);
    f->setContentsMargins(14, 12, 14, 12);
    f->setSpacing(8);
    area->setWidget(form);
    cardLayout->addWidget(area);

    m_editando =
        coletasButton(QStringLiteral("Editando item  ✕"), "tonal", QStringLiteral("coletasEditando"), form);
    m_editando->setIcon(appIcon(AppIcon::edit, theme.colors.onSecondaryContainer, 16));
    m_editando->setToolTip(QStringLiteral("Sair da edição"));
    m_editando->setMinimumHeight(32);
    f->addWidget(m_editando, 0, Qt::AlignLeft);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_chipCatalogo = new QPushButton(QStringLiteral("Catálogo"), form);
    m_chipCatalogo->setObjectName(QStringLiteral("coletasChipCatalogo"));
    ccv::styleChip(m_chipCatalogo, this);
    m_chipLote = new QPushButton(QStringLiteral("Lote misto"), form);
    m_chipLote->setObjectName(QStringLiteral("coletasChipLote"));
    ccv::styleChip(m_chipLote, this);
    chips->addWidget(m_chipCatalogo);
    chips->addWidget(m_chipLote);
    chips->addStretch(1);
    f->addLayout(chips);

    f->addWidget(form_parts::caption(QStringLiteral("Material"), form));
    m_material = new QLineEdit(form);
    m_material->setObjectName(QStringLiteral("coletasMaterial"));
    m_material->setPlaceholderText(QStringLiteral("Digite para filtrar o catálogo"));
    m_material->setAccessibleName(QStringLiteral("Material"));
    f->addWidget(m_material);
    m_materialLote = new QLineEdit(QStringLiteral("Lote misto"), form);
    m_materialLote->setObjectName(QStringLiteral("coletasMaterialLote"));
    m_materialLote->setReadOnly(true);
    m_materialLote->setFocusPolicy(Qt::NoFocus);
    m_materialLote->setAccessibleName(QStringLiteral("Material"));
    f->addWidget(m_materialLote);

    m_sugestoesBox = new QFrame(form);
    m_sugestoesBox->setObjectName(QStringLiteral("coletasSugestoes"));
    m_sugestoesBox->setAttribute(Qt::WA_StyledBackground);
    m_sugestoesBox->setStyleSheet(
        QStringLiteral("#coletasSugestoes { border: 1px solid %1; border-radius: 8px; }")
            .arg(theme.colors.outlineVariant.name()));
    m_sugestoes = new QVBoxLayout(m_sugestoesBox);
    m_sugestoes->setContentsMargins(2, 2, 2, 2);
    m_sugestoes->setSpacing(0);
    f->addWidget(m_sugestoesBox);

    m_descricaoBox = new QWidget(form);
    auto* d = new QVBoxLayout(m_descricaoBox);
    d->setContentsMargins(0, 0, 0, 0);
    d->addWidget(form_parts::caption(QStringLiteral("Descrição do lote misto *"), m_descricaoBox));
    m_descricao = new QPlainTextEdit(m_descricaoBox);
    m_descricao->setObjectName(QStringLiteral("coletasDescricaoLote"));
    m_descricao->setAccessibleName(QStringLiteral("Descrição do lote misto *"));
    // Without this, Tab would type a tab character into the description and the keyboard could not
    // leave the field.
    m_descricao->setTabChangesFocus(true);
    // Room for two lines of text plus 18 px for frame and margins: with a line spacing of 17 the
    // field is 52 px high.
    m_descricao->setFixedHeight(m_descricao->fontMetrics().lineSpacing() * 2 + 18);
    d->addWidget(m_descricao);
    f->addWidget(m_descricaoBox);

    f->addWidget(form_parts::caption(QStringLiteral("Quantidade (kg)"), form));
    m_peso = new QLineEdit(form);
    m_peso->setObjectName(QStringLiteral("coletasPeso"));
    m_peso->setPlaceholderText(QStringLiteral("Opcional se não souber"));
    m_peso->setAccessibleName(QStringLiteral("Quantidade (kg)"));
    // Limits which characters can be typed, not the form of the number: "1.2.3" passes, so the
    // text still has to be interpreted after setPesoTexto. An empty field matches as well, which
    // lets Enter emit returnPressed when no weight is given.
    m_peso->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_peso));
    f->addWidget(m_peso);

    m_confirmar = coletasButton(QString(), "filled", QStringLiteral("coletasConfirmarItem"), form);
    ccv::styleAccent(m_confirmar);
    f->addWidget(m_confirmar);

    // Replaces the head row while the on-screen keyboard is open: renderMateriais shows one when
    // it hides the other. Its two buttons therefore run the same handlers as the client and cancel
    // buttons of the head.
    m_rodapeTeclado = new QWidget(form);
    auto* rt = new QHBoxLayout(m_rodapeTeclado);
    rt->setContentsMargins(0, 0, 0, 0);
    m_rodapeTrocar = coletasButton(QStringLiteral("Trocar cliente"), "outlined",
                                   QStringLiteral("coletasRodapeTrocar"), m_rodapeTeclado);
    m_rodapeCancelar = coletasButton(QStringLiteral("Cancelar coleta"), "outlined",
                                     QStringLiteral("coletasRodapeCancelar"), m_rodapeTeclado);
    m_rodapeCancelar->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(theme.colors.error.name()) +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window)));
    rt->addWidget(m_rodapeTrocar);
    rt->addWidget(m_rodapeCancelar);
    f->addWidget(m_rodapeTeclado);
    m_fotosCarga = coletasButton(QStringLiteral("Fotos e finalizar carga"), "outlined",
                                 QStringLiteral("coletasFotosCarga"), form);
    m_fotosCarga->setIcon(appIcon(AppIcon::photoCamera, theme.colors.primary, 18));
    f->addWidget(m_fotosCarga);
    f->addStretch(1);
    column->addWidget(card, 1);

    // Each handler is written once and connected to every control that offers the action.
    // Confirming has three: the round button of the head, the wide button of the form and Enter in
    // the weight field.
    auto trocar = [this] { trocarCliente(); };
    auto cancelar = [this] { cancelarColeta(); };
    auto confirmar = [this] { spawn(this, m_controller->confirmarItemForm()); };
    connect(m_headCliente, &QPushButton::clicked, this, trocar);
    connect(m_rodapeTrocar, &QPushButton::clicked, this, trocar);
    connect(m_headCancelar, &QToolButton::clicked, this, cancelar);
    connect(m_rodapeCancelar, &QPushButton::clicked, this, cancelar);
    connect(m_headConfirmar, &QToolButton::clicked, this, confirmar);
    connect(m_confirmar, &QPushButton::clicked, this, confirmar);
    connect(m_peso, &QLineEdit::returnPressed, this, confirmar);
    connect(m_headFotos, &QToolButton::clicked, this, [this] { irParaFotos(); });
    connect(m_fotosCarga, &QPushButton::clicked, this, [this] { irParaFotos(); });
    connect(m_itensBar, &QPushButton::clicked, this, [this] {
        // Takes the focus out of the form first, so that no text field behind the sheet goes on
        // receiving the keys.
        if (QWidget* w = focusWidget()) w->clearFocus();
        openItensSheet();
    });
    connect(m_editando, &QPushButton::clicked, this, [this] { m_controller->limparFormItem(); });
    // The mode is changed before the focus moves because the material field is hidden while the
    // mixed lot is on. The other chip follows the same order with the description.
    connect(m_chipCatalogo, &QPushButton::clicked, this, [this] {
        m_controller->setLoteMisto(false);
        m_material->setFocus();
    });
    connect(m_chipLote, &QPushButton::clicked, this, [this] {
        m_controller->setLoteMisto(true);
        m_descricao->setFocus();
    });
    // textEdited fires for typing and not for setText, so the text that renderMateriais writes
    // into the field does not come back here as an edit. The weight field relies on the same
    // difference.
    connect(m_material, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setMaterialTexto(t); });
    // Enter on a partial name takes the first suggestion, then goes on to the quantity.
    connect(m_material, &QLineEdit::returnPressed, this, [this] {
        const QString texto = m_material->text();
        // Text that already names a material, blank text and text with no match are all left as
        // typed. The focus goes to the weight in every case, so Enter never leaves the user stuck
        // in this field.
        if (!m_controller->findMaterialByName(texto) && !texto.trimmed().isEmpty()) {
            const QList<JsonObject> lista = m_controller->materiaisFiltrados(texto);
            if (!lista.isEmpty()) m_controller->setMaterialTexto(lista.first().text("nome"));
        }
        m_peso->setFocus();
    });
    connect(m_peso, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setPesoTexto(t); });
    // QPlainTextEdit has no signal for typing alone, and textChanged also fires when
    // renderMateriais calls setPlainText. The comparison with the state stops that echo, which
    // could otherwise start another round of updates.
    connect(m_descricao, &QPlainTextEdit::textChanged, this, [this] {
        if (m_descricao->toPlainText() != m_controller->state().descricaoTexto)
            m_controller->setDescricaoTexto(m_descricao->toPlainText());
    });
    return page;
}

QWidget* ColetasNovaScreen::resumoCard(bool compact, bool comAcao) {
    const ColetasNovaState& s = m_controller->state();
    // Left empty when no action is wanted, and that is how the card is told to do without one. The
    // card gets the values of this moment, so both callers make a new one when their key changes
    // instead of updating the old one.
    std::function<void()> acao;
    if (comAcao) acao = [this] { trocarCliente(); };
    return new ColetaResumoCard(
        s.codigoOperacao && !s.codigoOperacao->isEmpty() ? *s.codigoOperacao : QStringLiteral("—"),
        s.clienteNome, m_controller->totalPeso(), int(s.itens.size()), coletasAccent(), compact,
        std::move(acao), this);
}

void ColetasNovaScreen::renderMateriais() {
    // Brings every widget of the step in line with the controller's state. It may run at each
    // keystroke, so the cheap properties are set every time, while the cards and the suggestion
    // list are guarded by keys that skip the rebuild when nothing they show has changed.
    const ColetasNovaState& s = m_controller->state();
    const ResolvedTheme theme = themeOf(this);
    const bool teclado = tecladoAberto();
    const bool editando = s.editIndex.has_value();
    const bool temItens = !s.itens.isEmpty();

    m_headRow->setVisible(!teclado);
    m_headCliente->setEnabled(!s.saving);
    m_headCancelar->setEnabled(!s.saving);
    m_headConfirmar->setEnabled(!s.saving);
    m_headConfirmar->setIcon(appIcon(editando ? AppIcon::check : AppIcon::add, Qt::white, 22));
    m_headConfirmar->setToolTip(editando ? QStringLiteral("Salvar item") : QStringLiteral("Adicionar item"));
    // The button has no text, so a screen reader depends on this name. Copying the tooltip keeps
    // both in step between adding and saving.
    m_headConfirmar->setAccessibleName(m_headConfirmar->toolTip());
    m_headFotos->setEnabled(temItens && !s.saving);

    // The summary and the flash are rebuilt only when what they show changes.
    QString chave = QString::number(teclado) + s.codigoOperacao.value_or(QString()) + QLatin1Char('|') +
                    s.clienteNome + QLatin1Char('|') +
                    fmt::pointDecimal(m_controller->totalPeso(), QLocale::FloatingPointShortest) +
                    QLatin1Char('|') + QString::number(s.itens.size()) + QLatin1Char('|') +
                    QString::number(s.flashItem.has_value());
    // The opacity is left out of the key on purpose of cost: the ticker changes it on the existing
    // card, and with it in the key each render during the fade would build the cards anew.
    if (s.flashItem)
        chave += s.flashItem->materialNome + ColetasNovaController::detalheFlash(*s.flashItem) +
                 QString::number(s.flashIsEdit) + QString::number(m_controller->state().itens.size());
    if (chave != m_resumoChave) {
        m_resumoChave = chave;
        clearLayoutWithNested(m_resumoSlot, ClearedWidgets::hideThenDelete);
        // The clear above has just discarded the flash card, so the pointer is reset with it; a
        // tick that comes later then finds null instead of a card that is gone.
        m_flash = nullptr;
        m_resumoSlot->addWidget(resumoCard(teclado, true));
        // With the keyboard open there is no flash, just the compact summary. Since the keyboard
        // flag is the first part of the key, closing the keyboard rebuilds the slot, and a flash
        // still in the state comes back at its current opacity and not from the start.
        if (!teclado && s.flashItem) {
            m_flash =
                new ColetaFlashCard(coletasAccent(), s.flashItem->materialNome,
                                    ColetasNovaController::detalheFlash(*s.flashItem), s.flashIsEdit, this);
            auto* effect = new QGraphicsOpacityEffect(m_flash);
            effect->setOpacity(m_controller->flashOpacity());
            // The widget takes ownership of the effect, so the effect goes away with the card.
            m_flash->setGraphicsEffect(effect);
            m_resumoSlot->addWidget(m_flash);
            // Each tick asks the controller for the opacity anew, so the course of the fade is
            // decided there and this callback just paints it. The ticker stops itself once the
            // card is gone.
            m_flashTicker->start(Clock::instance(), 40, [this] {
                if (!m_flash) {
                    m_flashTicker->stop();
                    return;
                }
                if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(m_flash->graphicsEffect()))
                    e->setOpacity(m_controller->flashOpacity());
            });
        } else {
            // Reached when the slot was rebuilt without a flash, so a ticker left over from an
            // earlier one does not go on running.
            m_flashTicker->stop();
        }
    }

    m_itensBadge->setVisible(temItens);
    m_itensBadge->setText(ColetasNovaController::badgeItens(int(s.itens.size())));
    m_itensTotal->setText(ColetasNovaController::textoTotal(m_controller->totalPeso()));

    m_editando->setVisible(editando);
    // The chips toggle themselves on a click and belong to no exclusive group. Writing both from
    // loteMisto is what keeps exactly one of them checked.
    m_chipCatalogo->setChecked(!s.loteMisto);
    m_chipLote->setChecked(s.loteMisto);
    m_material->setVisible(!s.loteMisto);
    m_materialLote->setVisible(s.loteMisto);
    m_descricaoBox->setVisible(s.loteMisto);
    // The state can change without typing, for instance when a suggestion is picked, an item is
    // loaded for editing or the form is cleared, so the fields are brought back to it here.
    syncText(m_material, s.materialTexto);
    syncText(m_peso, s.pesoTexto);
    // Written just when it differs, because setPlainText moves the cursor to the start and drops
    // the undo history; doing it on each render would disturb the user while typing.
    if (m_descricao->toPlainText() != s.descricaoTexto) m_descricao->setPlainText(s.descricaoTexto);
    renderSugestoes();
    m_confirmar->setText(editando ? QStringLiteral("Salvar item") : QStringLiteral("Adicionar item"));
    m_confirmar->setIcon(appIcon(editando ? AppIcon::check : AppIcon::add, Qt::white, 18));
    m_confirmar->setEnabled(!s.saving);
    m_rodapeTeclado->setVisible(teclado);
    m_rodapeTrocar->setEnabled(!s.saving);
    m_rodapeCancelar->setEnabled(!s.saving);
    m_fotosCarga->setVisible(!teclado);
    m_fotosCarga->setEnabled(temItens);
    Q_UNUSED(theme);
}

void ColetasNovaScreen::renderSugestoes() {
    const ColetasNovaState& s = m_controller->state();
    // The list stays empty for a mixed lot and for blank text, so the catalogue is not offered
    // before something has been typed.
    QList<JsonObject> lista;
    if (!s.loteMisto && !s.materialTexto.trimmed().isEmpty())
        lista = m_controller->materiaisFiltrados(s.materialTexto);
    // A name already whole needs no list under it.
    if (lista.size() == 1 && lista.first().text("nome") == s.materialTexto) lista.clear();
    // The key holds the names that will be shown, up to the maximum. The line break after each
    // keeps different lists apart: "AB", "C" and "A", "BC" would otherwise give the same key.
    QString chave;
    for (int i = 0; i < lista.size() && i < ColetasNovaController::kMaxSugestoes; ++i)
        chave += lista.at(i).text("nome") + QLatin1Char('\n');
    // Set before the early return on purpose: at the first render the new key and the stored one
    // can both be empty, and the box still has to be hidden then.
    m_sugestoesBox->setVisible(!lista.isEmpty());
    if (chave == m_sugestoesChave) return;
    m_sugestoesChave = chave;
    clearLayoutWithNested(m_sugestoes, ClearedWidgets::hideThenDelete);
    const ResolvedTheme theme = themeOf(this);
    for (int i = 0; i < lista.size() && i < ColetasNovaController::kMaxSugestoes; ++i) {
        const QString nome = lista.at(i).text("nome");
        auto* entry = new QPushButton(m_sugestoesBox);
        entry->setObjectName(QStringLiteral("coletasSugestao"));
        entry->setAccessibleName(nome);
        entry->setFlat(true);
        entry->setMinimumHeight(32);
        // The tint alone read too faint for the keys: the focused entry draws the ring as well.
        entry->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 0 10px; border: none; color: %1; }"
                           "QPushButton:hover, QPushButton:focus { background: %2; }")
                .arg(theme.colors.onSurface.name(),
                     withOpacity(coletasAccent(), 0.12).name(QColor::HexArgb)) +
            focusRingRule(QStringLiteral("QPushButton"), m_sugestoesBox->palette().color(QPalette::Window),
                          QColor(), QStringLiteral("0 8px")));
        // Together with the shortened text below, this keeps a long material name from widening
        // the form.
        entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The 24 px are the entry's padding of 10 on either side plus the box's margin of 2 on
        // either side. The floor of 80 serves a field that is still very narrow: a width of 300
        // gives 276, a width of 90 gives 80 and not 66.
        const int largura = std::max(80, m_material->width() - 24);
        entry->setText(entry->fontMetrics().elidedText(nome, Qt::ElideRight, largura));
        entry->setToolTip(nome);
        // The handler captures the full name, because the button's own text may have been cut with
        // an ellipsis and would not match the catalogue.
        connect(entry, &QPushButton::clicked, this, [this, nome] {
            m_controller->setMaterialTexto(nome);
            m_peso->setFocus();
        });
        m_sugestoes->addWidget(entry);
    }
}

// --- Items sheet --------------------------------------------------------------------------------

void ColetasNovaScreen::openItensSheet() {
    // Just one sheet at a time: a further request while one is open is ignored. The member is
    // emptied again by the dismissed handler below.
    if (m_sheet) return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("coletasItensSheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 6, 14, 10);
    column->setSpacing(8);
    m_sheetResumo = new QVBoxLayout;
    column->addLayout(m_sheetResumo);
    auto* header = new QHBoxLayout;
    header->addWidget(coletasLabel(QStringLiteral("Material"), "labelLarge", content));
    header->addStretch(1);
    auto* qtd = coletasLabel(QStringLiteral("Qtd"), "labelLarge", content);
    qtd->setWordWrap(false);
    header->addWidget(qtd);
    column->addLayout(header);
    auto* area = new PageScrollArea(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* lines = new QWidget(area);
    lines->setObjectName(QStringLiteral("coletasSheetLinhas"));
    lines->setStyleSheet(ColetaItemCard::folhaDeEstilo(this));
    m_sheetLinhas = new QVBoxLayout(lines);
    m_sheetLinhas->setContentsMargins(0, 0, 0, 0);
    m_sheetLinhas->setSpacing(8);
    area->setWidget(lines);
    column->addWidget(area, 1);
    auto* fotos = coletasButton(QStringLiteral("Fotos e finalizar carga"), "filled",
                                QStringLiteral("coletasSheetFotos"), content);
    fotos->setIcon(appIcon(AppIcon::photoCamera, Qt::white, 18));
    ccv::styleAccent(fotos);
    column->addWidget(fotos);

    BottomSheet::Options options;
    options.initialFraction = 0.92;
    options.minFraction = 0.45;
    options.objectName = QStringLiteral("coletasItensBottomSheet");
    m_sheet = BottomSheet::open(this, content, options);
    // The new sheet starts with empty layouts, while the key may still describe the previous one
    // with the same items. Clearing it forces the first renderSheet to draw; a computed key holds
    // at least one "|", so it cannot equal the empty string.
    m_sheetChave.clear();
    // The two layouts belong to the sheet's content, so their pointers are dropped as soon as it
    // is dismissed. renderSheet checks all three members and does nothing until a sheet is opened
    // again.
    connect(m_sheet, &BottomSheet::dismissed, this, [this] {
        m_sheet.clear();
        m_sheetLinhas = nullptr;
        m_sheetResumo = nullptr;
    });
    connect(fotos, &QPushButton::clicked, this, [this] {
        if (m_sheet) m_sheet->dismiss();
        m_controller->irParaFotos();
    });
    // Called last, once the sheet exists and its key is cleared, since renderSheet needs the sheet
    // and both layouts.
    renderSheet();
}

void ColetasNovaScreen::renderSheet() {
    if (!m_sheet || !m_sheetLinhas || !m_sheetResumo) return;
    const ColetasNovaState& st = m_controller->state();
    // Redrawn only when the lines or the summary change, not at each keystroke of the form.
    QString chave = st.codigoOperacao.value_or(QString()) + QLatin1Char('|') + st.clienteNome;
    // One part for each line, in order, so adding, removing or changing a line gives another key.
    // A missing weight counts as -1, which keeps it apart from a weight of 0: the card shows a
    // dash for the first and a number for the second.
    for (const ItemLinha& l : st.itens)
        chave += QLatin1Char('|') + l.materialNome + l.descricao.value_or(QString()) +
                 fmt::pointDecimal(l.pesoEstimadoKg.value_or(-1), QLocale::FloatingPointShortest);
    if (chave == m_sheetChave) return;
    m_sheetChave = chave;
    clearLayoutWithNested(m_sheetResumo, ClearedWidgets::hideThenDelete);
    // The full-size summary without the action to change the client, which is offered on the step
    // itself.
    m_sheetResumo->addWidget(resumoCard(false, false));
    clearLayoutWithNested(m_sheetLinhas, ClearedWidgets::hideThenDelete);
    const ColetasNovaState& s = m_controller->state();
    QWidget* host = m_sheetLinhas->parentWidget();
    if (s.itens.isEmpty()) {
        auto* vazio = coletasLabel(QStringLiteral("Nenhum item adicionado ainda."), "bodyMedium", host,
                                   QStringLiteral("coletasSheetVazio"));
        vazio->setAlignment(Qt::AlignCenter);
        m_sheetLinhas->addWidget(vazio);
    }
    for (int i = 0; i < s.itens.size(); ++i) {
        const ItemLinha& l = s.itens.at(i);
        // The lambda keeps the line's index and not the line. That holds because a change in the
        // lines changes the key and replaces the cards, each with a fresh index; a card kept
        // across such a change would act on the wrong line.
        auto editar = [this, i] {
            if (m_sheet) m_sheet->dismiss();
            // The item is loaded before the focus is chosen, because loading decides loteMisto: a
            // mixed lot continues in the description, any other item in the weight.
            m_controller->carregarEdicao(i);
            (m_controller->state().loteMisto ? static_cast<QWidget*>(m_descricao) : m_peso)->setFocus();
        };
        auto excluir = [this, i] {
            const QPointer<ColetasNovaScreen> self(this);
            // The callback runs when the removal has finished. The sheet may have been dismissed
            // in the meantime, so it is checked again, and it closes once the last line is gone.
            spawn(this, m_controller->removerItem(i), [this] {
                if (m_sheet && m_controller->state().itens.isEmpty()) m_sheet->dismiss();
            });
        };
        m_sheetLinhas->addWidget(new ColetaItemCard(coletasAccent(), l.materialNome.toUpper(),
                                                    ccv::subtitulo(l), ccv::qtdTexto(l), editar, excluir,
                                                    host));
    }
    // Keeps the cards at the top when they do not fill the sheet. It is part of the layout that
    // was cleared above, so it has to be added at each redraw.
    m_sheetLinhas->addStretch(1);
    // The lines are made after the sheet's foot button: Tab reads them first.
    chainTabsInReadingOrder(m_sheet);
}

// --- Step 5 -------------------------------------------------------------------------------------

QWidget* ColetasNovaScreen::buildStepFotos() {
    // Builds the step with empty labels and an empty strip; renderFotos writes the client, the
    // totals and the tiles. The scroll area itself is returned as the page.
    const ResolvedTheme theme = themeOf(this);
    auto* area = new PageScrollArea(this);
    area->setObjectName(QStringLiteral("coletasStepFotos"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(area);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    area->setWidget(body);
    m_fotosCliente = coletasLabel(QString(), "titleMedium", body, QStringLiteral("coletasFotosCliente"));
    m_fotosCliente->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(m_fotosCliente);
    m_fotosResumo = coletasLabel(QString(), "bodyMedium", body, QStringLiteral("coletasFotosResumo"));
    column->addWidget(m_fotosResumo);
    column->addWidget(
        coletasLabel(QStringLiteral("Fotos opcionais da carga (câmera ou galeria)."), "bodyMedium", body));
    auto* botoes = new QWidget(body);
    // A flow layout lets the second button wrap below the first when the screen is too narrow for
    // both.
    auto* flow = new FlowLayout(botoes, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* camera =
        coletasButton(QStringLiteral("Câmera"), "outlined", QStringLiteral("coletasCamera"), botoes);
    camera->setIcon(appIcon(AppIcon::photoCamera, theme.colors.primary, 18));
    auto* galeria =
        coletasButton(QStringLiteral("Galeria"), "outlined", QStringLiteral("coletasGaleria"), botoes);
    galeria->setIcon(appIcon(AppIcon::photoLibrary, theme.colors.primary, 18));
    flow->addWidget(camera);
    flow->addWidget(galeria);
    column->addWidget(botoes);
    m_thumbs = new PageScrollArea(Qt::Horizontal, body);
    m_thumbs->setObjectName(QStringLiteral("coletasFotosFaixa"));
    // Room for the 104 px tiles made in renderFotos plus 8 to spare; a change to the tile size has
    // to be made here too.
    m_thumbs->setFixedHeight(112);
    auto* strip = new QWidget(m_thumbs);
    m_thumbRow = new QHBoxLayout(strip);
    m_thumbRow->setContentsMargins(0, 0, 0, 0);
    m_thumbRow->setSpacing(8);
    m_thumbs->setWidget(strip);
    column->addWidget(m_thumbs);
    m_finalizar = coletasButton(QStringLiteral("Finalizar coleta (tudo carregado)"), "filled",
                                QStringLiteral("coletasFinalizar"), body);
    m_finalizar->setIcon(appIcon(AppIcon::checkCircle, theme.colors.onPrimary, 18));
    column->addWidget(m_finalizar);
    m_voltarMateriais = coletasButton(QStringLiteral("Voltar aos materiais"), "text",
                                      QStringLiteral("coletasVoltarMateriais"), body);
    column->addWidget(m_voltarMateriais);
    column->addStretch(1);
    connect(camera, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->pickFoto(ColetasNovaController::Origem::camera, this)); });
    connect(galeria, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->pickFoto(ColetasNovaController::Origem::galeria, this)); });
    connect(m_finalizar, &QPushButton::clicked, this, [this] { finalizarCampo(); });
    connect(m_voltarMateriais, &QPushButton::clicked, this, [this] { m_controller->voltarMateriais(); });
    return area;
}

void ColetasNovaScreen::renderFotos() {
    const ColetasNovaState& s = m_controller->state();
    const ResolvedTheme theme = themeOf(this);
    m_fotosCliente->setText(QStringLiteral("Cliente: ") + s.clienteNome);
    // A total of 0 is shown as a dash, which covers the load whose items have no weight. The unit
    // follows in both cases, so the line then ends in "— kg".
    const double total = m_controller->totalPeso();
    m_fotosResumo->setText(QStringLiteral("Itens: ") + QString::number(s.itens.size()) +
                           QStringLiteral(" · Peso total: ") +
                           (total > 0 ? ColetasNovaController::formatoPeso3(total) : QStringLiteral("—")) +
                           QStringLiteral(" kg"));
    // Disabled while saving, so a second click cannot start finishing again. Going back to the
    // materials is blocked for the same time.
    m_finalizar->setEnabled(!s.saving);
    m_finalizar->setText(s.saving ? QStringLiteral("Finalizando…")
                                  : QStringLiteral("Finalizar coleta (tudo carregado)"));
    m_voltarMateriais->setEnabled(!s.saving);
    // Set before the early return: on the first render with no photos both lists are empty and
    // equal, and the strip still has to be hidden.
    m_thumbs->setVisible(!s.fotos.isEmpty());
    // Stops here while the list of photos is the same; otherwise each render would read and decode
    // all the files again and the tiles would flicker.
    if (s.fotos == m_thumbsShown) return;
    m_thumbsShown = s.fotos;
    clearLayoutWithNested(m_thumbRow, ClearedWidgets::hideThenDelete);
    QWidget* strip = m_thumbs->widget();
    for (int i = 0; i < s.fotos.size(); ++i) {
        auto* tile = new QLabel(strip);
        tile->setObjectName(QStringLiteral("coletasFotoMiniatura"));
        tile->setFixedSize(104, 104);
        const QColor fallback = theme.colors.surfaceContainerHigh;
        const qreal dpr = devicePixelRatioF();
        // The tile has its final size and a plain fill from the start, so the strip does not shift
        // as the photos arrive, in whatever order they are decoded.
        tile->setPixmap(ccv::thumbnail(QImage(), 104, fallback, dpr));
        // A later render can discard this tile while its photo is still being decoded, so the
        // callback holds a guarded pointer and gives up when the tile is gone.
        const QPointer<QLabel> shownOn(tile);
        spawn<QImage>(tile, ccv::thumbnailImage(s.fotos.at(i), 104, dpr),
                      [shownOn, fallback, dpr](const QImage& image) {
                          // A photo that cannot be read keeps the plain tile. Its remove button is
                          // made regardless of the result, so the user can still take it off the
                          // load.
                          if (!shownOn || image.isNull()) return;
                          shownOn->setPixmap(ccv::thumbnail(image, 104, fallback, dpr));
                      });
        tile->setToolTip(s.fotos.at(i));
        // A child of the tile and not an entry of the strip's layout, so it lies over the photo,
        // scrolls with it and is deleted with it.
        auto* fechar = new QToolButton(tile);
        fechar->setObjectName(QStringLiteral("coletasFotoRemover"));
        fechar->setIcon(appIcon(AppIcon::close, Qt::white, 14));
        fechar->setToolTip(QStringLiteral("Remover foto"));
        fechar->setAccessibleName(QStringLiteral("Remover foto"));
        fechar->setFixedSize(24, 24);
        // Over the photo: the ring is chosen against the thumbnail's own fill and the dark disc.
        fechar->setStyleSheet(
            QStringLiteral(
                "QToolButton { background: rgba(0,0,0,150); border-radius: 12px; border: none; }") +
            focusRingRule(QStringLiteral("QToolButton"), fallback, blendOver(QColor(0, 0, 0, 150), fallback),
                          QString(), 12));
        // Places the 24 px button 2 px from the top and right edges: it starts at x = 78 and ends
        // at 102 of 104.
        fechar->move(104 - 26, 2);
        // The index is good for as long as this tile is shown, because any change to the list of
        // photos rebuilds the strip with new indexes.
        connect(fechar, &QToolButton::clicked, this, [this, i] { m_controller->removerFoto(i); });
        m_thumbRow->addWidget(tile);
    }
    m_thumbRow->addStretch(1);
}

}  // namespace vk
