/*
 * Asks the two modal questions around a load: confirm its registration, and choose how its
 * document is printed. Both are coroutines that show a dialog without blocking, suspend until it
 * finishes and read the answer the dialog stored before closing. The confirmation dialog builds
 * its summary and material list once, then redraws the photo strip whenever the shared controller
 * reports a state change. Photos are added and removed through that controller while the dialog is
 * open, so going back does not undo them. The controller is held by reference and must outlive the
 * dialog.
 */
#include "presentation/features/sales/widgets/carga_registro_dialogs.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/bold_label.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace carga_registro_dialogs_detail {

// Makes a wrapping note label. The ink is copied from the parent's theme at creation, so a later
// theme change does not reach the palette entry set here.
QLabel* small(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The placeholder ink is too faint for notes the operator must read; the theme's variant
    // ink stays secondary yet readable in both looks.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, themeOf(parent).colors.onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

}  // namespace carga_registro_dialogs_detail

CargaConfirmacaoRegistroDialog::CargaConfirmacaoRegistroDialog(EntradaSaidaCargaTabController& controller,
                                                               bool termoDisponivel, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    namespace d = carga_registro_dialogs_detail;
    setObjectName(QStringLiteral("cargaConfirmacaoDialog"));
    const EntradaSaidaCargaTabState& s = controller.state();
    // Anything other than exactly "ENTRADA" counts as an exit; confirmar() repeats the same test,
    // and the two must stay in step.
    const bool saida = s.sentido != QLatin1String("ENTRADA");
    const QString titulo = saida ? QStringLiteral("Saída de carga") : QStringLiteral("Entrada de carga");
    setWindowTitle(QStringLiteral("Confirmar ") + titulo);

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new PageScrollArea(this);
    // The body follows the viewport's width, which lets the wrapping labels break their lines
    // instead of keeping a width of their own.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->addWidget(
        d::small(QStringLiteral("Revise os dados antes de registrar. Tudo já está gravado no rascunho; "
                                "se o app fechar, os dados voltam ao reabrir."),
                 body));
    auto* grid = new QGridLayout;
    int row = 0;
    // One grid row per caption and value. Captions share a fixed width of 100 so the values line
    // up, and sit at the top because a long value may wrap over several lines.
    for (const auto& [rotulo, valor] : controller.resumoConfirmacao()) {
        auto* l = new QLabel(rotulo, body);
        QFont f = l->font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        l->setFixedWidth(100);
        auto* v = new QLabel(valor, body);
        QFont fv = v->font();
        fv.setPixelSize(13);
        v->setFont(fv);
        v->setWordWrap(true);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(v, row, 1);
        ++row;
    }
    column->addLayout(grid);
    column->addWidget(boldLabel(QStringLiteral("Materiais"), body));
    for (const ItemCargaRascunho& item : s.itens) {
        auto* l = new QLabel(EntradaSaidaCargaTabController::linhaMaterialRevisao(item), body);
        l->setWordWrap(true);
        column->addWidget(l);
    }
    // For an entry, or when the term is unavailable, the box is not created and m_termo stays
    // null; code that reads it has to check the pointer first.
    if (saida && termoDisponivel) {
        m_termo = new QCheckBox(QStringLiteral("Exigir assinatura do termo (Sigvel)"), body);
        m_termo->setObjectName(QStringLiteral("cargaExigirTermo"));
        column->addWidget(m_termo);
        column->addWidget(
            d::small(QStringLiteral("Somente saída: o motorista confirma no tablet o conteúdo da carga, "
                                    "a placa e o próprio nome. Não é o termo de compra/pedidos."),
                     body));
    }
    auto* fotosHead = new QHBoxLayout;
    fotosHead->addWidget(boldLabel(QStringLiteral("Fotos da carga (caçamba/carroceria)"), body), 1);
    m_contagemFotos = new QLabel(body);
    m_contagemFotos->setObjectName(QStringLiteral("cargaFotosContagem"));
    fotosHead->addWidget(m_contagemFotos);
    column->addLayout(fotosHead);
    column->addWidget(
        d::small(QStringLiteral("Opcionais. Ficam gravadas na hora no rascunho (distintas das fotos de "
                                "cada material)."),
                 body));
    m_fotos = new QWidget(body);
    // The layout installs itself on m_fotos, and renderFotos() gets it back through
    // m_fotos->layout(), so no member keeps it.
    new FlowLayout(m_fotos, 8);
    column->addWidget(m_fotos);
    m_semFotos = new QLabel(QStringLiteral("Nenhuma foto da carga ainda."), body);
    column->addWidget(m_semFotos);
    m_adicionarFoto = new QPushButton(QStringLiteral("Adicionar foto da carga"), body);
    m_adicionarFoto->setObjectName(QStringLiteral("cargaAdicionarFotoCarga"));
    m_adicionarFoto->setIcon(appIcon(AppIcon::photoCamera, palette().color(QPalette::ButtonText), 18));
    column->addWidget(m_adicionarFoto, 0, Qt::AlignLeft);
    column->addStretch(1);
    scroll->setWidget(body);
    // The scroll area takes the spare height while the buttons go into the outer layout below it,
    // so they stay in view however long the material list is.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    m_voltar->setObjectName(QStringLiteral("cargaConfirmacaoVoltar"));
    m_confirmar = new QPushButton(QStringLiteral("Confirmar registro"), this);
    m_confirmar->setObjectName(QStringLiteral("cargaConfirmacaoConfirmar"));
    // Enter confirms, unless the focus is on another button that takes Enter itself.
    m_confirmar->setDefault(true);
    buttons->addWidget(m_voltar);
    buttons->addWidget(m_confirmar);
    outer->addLayout(buttons);

    // Escape reaches reject() without passing here, and m_resultado then keeps its initial value.
    connect(m_voltar, &QPushButton::clicked, this, [this] {
        m_resultado = {false, false};
        reject();
    });
    connect(m_confirmar, &QPushButton::clicked, this, &CargaConfirmacaoRegistroDialog::confirmar);
    connect(m_adicionarFoto, &QPushButton::clicked, this, [this] {
        QPointer<EntradaSaidaCargaTabController> c(&m_controller);
        // The pointer is passed as a parameter because the coroutine frame copies parameters, not
        // captures: a captured one would sit in the temporary lambda, gone after the first
        // suspension. The refresh waits for the addition to end so that it sees the new photo.
        spawn(this, [](QPointer<EntradaSaidaCargaTabController> c) -> OwnedTask<void> {
            if (!c) co_return;
            co_await c->adicionarFotoOperacao();
            co_await c->atualizarFotosRevisao();
        }(c));
    });
    // Only the photo strip follows the state; the summary and the materials above it keep what the
    // constructor read.
    connect(&m_controller, &StateControllerBase::stateChanged, this,
            &CargaConfirmacaoRegistroDialog::renderFotos);
    // The width is locked at 480, while 560 is just the starting height and the operator can
    // change it.
    setFixedWidth(480);
    resize(480, 560);
    // Must come after the widgets above exist, since renderFotos() uses the counter, the strip,
    // the empty note and the add button without null checks.
    renderFotos();
}

// Rebuilds the whole strip from the controller's state instead of patching it, so the counter, the
// thumbnails, the empty note and the add button come from the same list.
void CargaConfirmacaoRegistroDialog::renderFotos() {
    const QList<ImagemCargaRascunho> fotos = m_controller.state().fotosOperacao;
    m_contagemFotos->setText(QString::number(fotos.size()) + QStringLiteral("/") +
                             QString::number(EntradaSaidaCargaTabController::kMaxFotosOperacao));
    auto* flow = m_fotos->layout();
    // Deferred deletion keeps a remove button alive until control is back in the event loop, even
    // when this redraw was reached from that button's own click.
    clearLayout(flow, ClearedWidgets::deleteLater);
    for (const ImagemCargaRascunho& foto : fotos) {
        auto* box = new QWidget(m_fotos);
        box->setFixedSize(72, 72);
        auto* image = new QLabel(box);
        image->setGeometry(0, 0, 72, 72);
        image->setAlignment(Qt::AlignCenter);
        // Missing bytes give the placeholder icon. Bytes that do not decode leave the label empty,
        // with the remove button still over it.
        if (foto.bytes) {
            const QImage img = QImage::fromData(*foto.bytes);
            // Scaling by expanding fills the square and lets the longer side overflow: a 1600x1200
            // photo becomes 96x72, and the centred label cuts 12 pixels from its left and right.
            if (!img.isNull())
                image->setPixmap(QPixmap::fromImage(
                    img.scaled(72, 72, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
        } else {
            image->setPixmap(appIconPixmap(AppIcon::image, palette().color(QPalette::PlaceholderText), 32,
                                           devicePixelRatioF()));
        }
        // Created after the image label in the same box, so it is stacked above it and receives
        // the clicks.
        auto* remover = new QToolButton(box);
        remover->setObjectName(QStringLiteral("cargaFotoCargaRemover"));
        remover->setIcon(appIcon(AppIcon::close, Qt::white, 14));
        remover->setToolTip(QStringLiteral("Remover foto"));
        remover->setAccessibleName(QStringLiteral("Remover foto"));
        remover->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 11px; }")
                                   .arg(VarkenDialog::errorColor().name()) +
                               focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window),
                                             VarkenDialog::errorColor(), QString(), 11));
        // A 22-pixel button at x 48 ends at 70, leaving a 2-pixel margin at the right as at the
        // top. The radius of 11 in its style is half its side, which makes it round.
        remover->setGeometry(48, 2, 22, 22);
        // The id is copied because the click comes long after the loop's reference to the photo
        // has ended.
        const qint64 id = foto.imagemId;
        connect(remover, &QToolButton::clicked, this, [this, id] {
            QPointer<EntradaSaidaCargaTabController> c(&m_controller);
            spawn(this, [](QPointer<EntradaSaidaCargaTabController> c, qint64 id) -> OwnedTask<void> {
                if (!c) co_return;
                co_await c->removerFotoOperacao(id);
                co_await c->atualizarFotosRevisao();
            }(c, id));
        });
        flow->addWidget(box);
    }
    m_fotos->setVisible(!fotos.isEmpty());
    m_semFotos->setVisible(fotos.isEmpty());
    // The button goes off when the count reaches the limit and comes back on the redraw that
    // follows a removal.
    m_adicionarFoto->setEnabled(fotos.size() < EntradaSaidaCargaTabController::kMaxFotosOperacao);
    // The photos are drawn after the buttons: Tab reaches them where they are read.
    chainTabsInReadingOrder(this);
}

// Stores the answer and closes, or keeps the dialog open when the term is ticked but no driver is
// selected. The state is read again at the click, not remembered from the constructor.
void CargaConfirmacaoRegistroDialog::confirmar() {
    const bool saida = m_controller.state().sentido != QLatin1String("ENTRADA");
    const bool termo = saida && m_termo && m_termo->isChecked();
    if (termo && !m_controller.state().temMotorista()) {
        SnackBar::show(this, QStringLiteral("Selecione o motorista para exigir a assinatura do termo."));
        return;
    }
    // The result has to be stored before accept(), which finishes the dialog and lets
    // mostrarConfirmacaoRegistroCarga() read it.
    m_resultado = {true, termo};
    accept();
}

namespace carga_registro_dialogs_detail {

// The labels are also the keys that naoButton(), cupomButton() and pdfButton() search by, so a
// label and its accessor change together. The second string is the value that ends up in the
// stored choice.
VarkenDialogOptions impressaoOptions(const QString& texto) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Imprimir documento?");
    options.message = texto;
    VarkenDialogAction nao{QStringLiteral("Não"), QStringLiteral("nao")};
    nao.escapes = true;
    options.actions = {nao, VarkenDialogAction{QStringLiteral("Cupom térmico"), QStringLiteral("cupom")},
                       VarkenDialogAction{QStringLiteral("PDF A4"), QStringLiteral("pdf_a4"), true}};
    return options;
}

}  // namespace carga_registro_dialogs_detail

// The base class is told to defer its build so that the signature box, which needs this dialog as
// parent, can be placed in the options before build() lays them out.
CargaImpressaoDialog::CargaImpressaoDialog(const QString& texto, QWidget* parent)
    : VarkenDialog(carga_registro_dialogs_detail::impressaoOptions(texto), parent, DeferBuild{}) {
    setObjectName(QStringLiteral("cargaImpressaoDialog"));
    setWindowTitle(QStringLiteral("Imprimir documento?"));
    m_assinatura = new QCheckBox(QStringLiteral("PDF A4: espaço para assinatura do motorista"), this);
    m_assinatura->setObjectName(QStringLiteral("cargaImpressaoAssinatura"));
    mutableOptions().details = m_assinatura;
    build();
    // The choice is stored before closing, since the waiting coroutine reads it afterwards. The
    // tick is recorded with whichever action was pressed, not just with the PDF.
    setActionHandler([this](const VarkenDialogAction& action) {
        m_escolha = EntradaSaidaCargaTabController::EscolhaImpressao{action.value.toString(),
                                                                     m_assinatura->isChecked()};
        closeWith(action);
    });
    naoButton()->setObjectName(QStringLiteral("cargaImpressaoNao"));
    cupomButton()->setObjectName(QStringLiteral("cargaImpressaoCupom"));
    cupomButton()->setIcon(appIcon(AppIcon::receipt, palette().color(QPalette::ButtonText), 18));
    pdfButton()->setObjectName(QStringLiteral("cargaImpressaoPdf"));
}

// The dialog belongs to context and may be destroyed with it during the wait; the QPointer then
// turns null and the answer is nullopt. Going back is different: it returns a value whose fields
// are false.
OwnedTask<std::optional<EntradaSaidaCargaTabController::ConfirmacaoRegistro>> mostrarConfirmacaoRegistroCarga(
    QWidget* context, EntradaSaidaCargaTabController& controller, bool termoDisponivel) {
    QPointer<CargaConfirmacaoRegistroDialog> dialog =
        new CargaConfirmacaoRegistroDialog(controller, termoDisponivel, context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    // Copied out before the dialog is scheduled for deletion.
    const auto resultado = dialog->resultado();
    dialog->deleteLater();
    co_return resultado;
}

// Works like mostrarConfirmacaoRegistroCarga(), but nullopt has two sources here: the dialog was
// destroyed during the wait, or it closed before its action handler stored a choice.
OwnedTask<std::optional<EntradaSaidaCargaTabController::EscolhaImpressao>> mostrarImpressaoCarga(
    QWidget* context, QString texto) {
    QPointer<CargaImpressaoDialog> dialog = new CargaImpressaoDialog(texto, context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    const auto escolha = dialog->escolha();
    dialog->deleteLater();
    co_return escolha;
}

}  // namespace vk
