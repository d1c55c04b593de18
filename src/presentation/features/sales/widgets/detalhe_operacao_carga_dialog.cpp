/*
 * Shows the detail of a load operation in a modal dialog and holds the smaller dialogs around it:
 * the enlarged photo, the A4 PDF question and the waiting card. The body is built once from the
 * data it is given. A photo tap goes from the thumbnail's signal through the body's callback to
 * the dialog, which starts the zoom. An action button stores its choice and closes the dialog; the
 * coroutine that opened it returns that choice and leaves carrying it out to the caller. A dialog
 * can be destroyed while its coroutine waits, so its QPointer is tested after the wait.
 */
#include "presentation/features/sales/widgets/detalhe_operacao_carga_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/balanceiro_operacao.h"
#include "presentation/features/sales/widgets/carga_fotos_dialogs.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/busy_notice.h"
#include "presentation/widgets/decoded_image_widgets.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

namespace detalhe_operacao_carga_detail {

// Side of a thumbnail in logical pixels, used for the frame and for the decoded picture alike so
// that the two stay the same size.
constexpr int kThumb = 36;

// Only the size comes from `base`; the family is the system's fixed-width font. A `pointSize` of
// zero or less falls back to the size of `base`.
QFont monoBold(const QFont& base, int pointSize) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(pointSize > 0 ? pointSize : base.pointSize());
    f.setBold(true);
    return f;
}

QLabel* chip(const QString& text, QWidget* parent, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 10px; "
                       "padding: 2px 10px; }"));
    return label;
}

// `parent` must not be null: its pixel ratio decides how finely the icon is drawn, so that it
// stays sharp on a scaled screen.
QWidget* iconLabel(AppIcon icon, const QColor& colour, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(appIconPixmap(icon, colour, size, parent->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

// Text made only of spaces counts as missing and gives the dash; " Ana " gives "Ana".
QString ouTraco(const QString& v) {
    return v.trimmed().isEmpty() ? QStringLiteral("—") : v.trimmed();
}

// Without a packaging name the quantity is not shown either. The name "Caixa" with quantity "3"
// gives "Caixa × 3", and without a quantity just "Caixa".
QString textoEmbalagem(const JsonObject& linha) {
    const QString nome = linha.text("embalagem_nome");
    if (nome.isEmpty()) return QStringLiteral("—");
    const QString qtd = linha.text("embalagem_qtd");
    return qtd.isEmpty() ? nome : nome + QStringLiteral(" × ") + qtd;
}

}  // namespace detalhe_operacao_carga_detail

// Missing bytes and an empty array end in the same state, an empty `m_bytes`, so the rest of the
// class has one thing to test.
CargaFotoThumb::CargaFotoThumb(const std::optional<QByteArray>& bytes, QWidget* parent)
    : QFrame(parent), m_bytes(bytes) {
    namespace d = detalhe_operacao_carga_detail;
    setObjectName(QStringLiteral("cargaFotoThumb"));
    setFixedSize(d::kThumb, d::kThumb);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_bytes && !m_bytes->isEmpty()) {
        // Decoded at thumbnail size only: 36 points times the pixel ratio, within 48..128 pixels.
        layout->addWidget(decodedMemoryImage(*m_bytes, this, 128, d::kThumb, d::kThumb));
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Ampliar foto"));
    } else {
        // Clearing an empty array makes hasBytes() false and keeps the release handler from
        // emitting tapped() with nothing to show.
        m_bytes.reset();
        layout->addWidget(d::iconLabel(AppIcon::brokenImage, palette().color(QPalette::Mid), 22, this), 0,
                          Qt::AlignCenter);
    }
}

// The tap counts on release, not on press. Qt keeps sending the mouse to the pressed widget until
// the button goes up, so the position is checked: dragging off the thumbnail before letting go
// cancels the tap.
void CargaFotoThumb::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_bytes && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(*m_bytes);
}

// Lays out the whole content in one pass, top to bottom, and keeps no reference to `dados`, so
// showing other data means building another body. `onFotoTap` may be empty; the thumbnails are
// then shown without a connection.
DetalheOperacaoCargaBody::DetalheOperacaoCargaBody(const DetalheOperacaoCargaDados& dados,
                                                   std::function<void(QByteArray)> onFotoTap, QWidget* parent)
    : QWidget(parent) {
    namespace d = detalhe_operacao_carga_detail;
    setObjectName(QStringLiteral("detalheOperacaoCargaBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QColor muted = palette().color(QPalette::PlaceholderText);

    auto* codigo = new QLabel(dados.codigoOperacao, this);
    codigo->setObjectName(QStringLiteral("detalheCargaCodigo"));
    // Eight points above the widget's own size: a 10-point font gives an 18-point code.
    codigo->setFont(d::monoBold(font(), font().pointSize() + 8));
    // Lets the operator select the code with the mouse and copy it.
    codigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(codigo);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(d::chip(dados.sentido, this, QStringLiteral("detalheCargaSentido")));
    if (!dados.status.isEmpty())
        chips->addWidget(d::chip(dados.status, this, QStringLiteral("detalheCargaStatus")));
    // A plate of blanks counts as none, and then the truck icon is left out together with its
    // chip. The same test decides the plate on the line cards below.
    if (!dados.placa.trimmed().isEmpty()) {
        chips->addWidget(d::iconLabel(AppIcon::truck, palette().color(QPalette::WindowText), 18, this));
        chips->addWidget(d::chip(QStringLiteral("Placa ") + dados.placa.trimmed(), this,
                                 QStringLiteral("detalheCargaPlaca")));
    }
    chips->addStretch(1);
    column->addLayout(chips);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 160);
    // The position in this list also numbers the value labels, "detalheCargaValor0" to
    // "detalheCargaValor3", so a row inserted in the middle renames those after it.
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Responsável pela marcação"), dados.responsavelMarcacao},
        {QStringLiteral("Cliente"), dados.clienteNome},
        {QStringLiteral("Motorista"), dados.motoristaNome},
        {QStringLiteral("Data"), dados.data}};
    int r = 0;
    for (const auto& [rotulo, valor] : rows) {
        auto* label = new QLabel(rotulo, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        // The fixed width with word wrap makes a long caption break into lines instead of pushing
        // the values to the right.
        label->setFixedWidth(160);
        label->setWordWrap(true);
        auto* value = new QLabel(d::ouTraco(valor), this);
        value->setObjectName(QStringLiteral("detalheCargaValor") + QString::number(r));
        value->setWordWrap(true);
        grid->addWidget(label, r, 0, Qt::AlignTop);
        grid->addWidget(value, r, 1, Qt::AlignTop);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // The number counts all the lines, including those that carry a mark below.
    auto* heading = new QLabel(
        QStringLiteral("Materiais (") + QString::number(dados.linhas.size()) + QStringLiteral(")"), this);
    heading->setObjectName(QStringLiteral("detalheCargaMateriais"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 1);
    heading->setFont(headingFont);
    column->addWidget(heading);

    for (const JsonObject& linha : dados.linhas) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("detalheCargaLinha"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(10, 8, 10, 8);
        cardColumn->setSpacing(6);
        auto* top = new QHBoxLayout;
        auto* nome = new QLabel(
            linha.contains("material_nome") ? linha.text("material_nome") : QStringLiteral("Material"), card);
        nome->setObjectName(QStringLiteral("detalheCargaLinhaNome"));
        QFont bold = nome->font();
        bold.setBold(true);
        nome->setFont(bold);
        nome->setWordWrap(true);
        // Room for two lines of bold text: a line spacing of 16 gives 34 pixels. A longer name is
        // cut there, which keeps the cards of similar height.
        nome->setMaximumHeight(QFontMetrics(bold).lineSpacing() * 2 + 2);
        top->addWidget(nome, 1);
        // An empty mark means the line has nothing to flag, and no label is made.
        const QString marca = marcaLinhaCargaForaDosTotais(linha);
        if (!marca.isEmpty()) {
            auto* m = new QLabel(marca, card);
            m->setObjectName(QStringLiteral("detalheCargaLinhaMarca"));
            m->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }")
                                 .arg(VarkenDialog::errorColor().name()));
            top->addWidget(m);
        }
        // A line that does not count as weighed says so in words, so that it cannot be taken for a
        // measured weight.
        auto* peso =
            new QLabel(linhaCargaPesada(linha) ? fmt::number(pesoLinhaCarga(linha), 1) + QStringLiteral(" kg")
                                               : QStringLiteral("Sem peso"),
                       card);
        peso->setObjectName(QStringLiteral("detalheCargaLinhaPeso"));
        peso->setFont(bold);
        top->addWidget(peso, 0, Qt::AlignTop);
        cardColumn->addLayout(top);

        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(6);
        if (!dados.placa.trimmed().isEmpty()) {
            bottom->addWidget(d::iconLabel(AppIcon::truck, muted, 14, card));
            auto* placa = new QLabel(dados.placa.trimmed(), card);
            bottom->addWidget(placa);
        }
        bottom->addWidget(d::iconLabel(AppIcon::visibility, muted, 14, card));
        // Photos are looked up by the line's id as an integer. An id with no entry gives an empty
        // list, which leads to "Sem fotos".
        const QList<FotoCargaDetalhe> fotos = dados.fotos.value(balanceiroToInt(linha.variant("id")));
        if (fotos.isEmpty()) {
            auto* sem = new QLabel(QStringLiteral("Sem fotos"), card);
            sem->setObjectName(QStringLiteral("detalheCargaSemFotos"));
            bottom->addWidget(sem);
        } else {
            // At most three thumbnails per card: five photos show three and "+2", while exactly
            // three show no counter.
            for (int i = 0; i < fotos.size() && i < 3; ++i) {
                auto* thumb = new CargaFotoThumb(fotos[i].bytes, card);
                // Calling an empty std::function throws, so the connection is made only when there
                // is a callback. With the body as context, it ends when the body is destroyed.
                if (onFotoTap) connect(thumb, &CargaFotoThumb::tapped, this, onFotoTap);
                bottom->addWidget(thumb);
            }
            if (fotos.size() > 3) {
                auto* mais = new QLabel(QStringLiteral("+") + QString::number(fotos.size() - 3), card);
                mais->setObjectName(QStringLiteral("detalheCargaMaisFotos"));
                bottom->addWidget(mais);
            }
        }
        bottom->addStretch(1);
        bottom->addWidget(d::iconLabel(AppIcon::inventory, muted, 14, card));
        auto* embalagem = new QLabel(d::textoEmbalagem(linha), card);
        embalagem->setObjectName(QStringLiteral("detalheCargaLinhaEmbalagem"));
        bottom->addWidget(embalagem);
        cardColumn->addLayout(bottom);
        column->addWidget(card);
    }
    column->addStretch(1);
}

// The action buttons accept the dialog with a choice stored; "Fechar" and Escape reject it and
// leave `m_escolha` empty. The two outcomes are told apart by that field, not by the dialog's
// result code.
DetalheOperacaoCargaDialog::DetalheOperacaoCargaDialog(const DetalheOperacaoCargaDados& dados,
                                                       const QList<ItemMenuOperacao>& botoes, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    // The Qt parent is the whole window, which can outlive the widget that asked, so that widget
    // is passed here separately.
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("detalheOperacaoCargaDialog"));
    setWindowTitle(QStringLiteral("Operação ") + dados.codigoOperacao);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Operação ") + dados.codigoOperacao, this);
    title->setObjectName(QStringLiteral("detalheCargaTitulo"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    title->setFont(titleFont);
    column->addWidget(title);

    QPointer<DetalheOperacaoCargaDialog> self(this);
    auto* body = new DetalheOperacaoCargaBody(dados, [self](QByteArray bytes) {
        // The zoom gets this dialog as its context, so it opens above it and not above the page
        // behind.
        if (self) spawn(self.data(), showCargaFotoZoomDialog(self.data(), std::move(bytes)));
    });
    auto* scroll = new PageScrollArea(this);
    scroll->setObjectName(QStringLiteral("detalheCargaScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    for (const ItemMenuOperacao& item : botoes) {
        auto* b = new QPushButton(item.rotulo, this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
        // focused one. Switched off, Enter goes to "Fechar".
        b->setAutoDefault(false);
        // Copied because `item` refers into the caller's list, which need not live until the
        // click.
        const AcaoOperacaoFinalizada acao = item.acao;
        connect(b, &QPushButton::clicked, this, [this, acao] {
            // Stored before accept(), since the waiting coroutine reads it once the dialog has
            // finished.
            m_escolha = acao;
            accept();
        });
        buttons->addWidget(b);
    }
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("detalheCargaFechar"));
    fechar->setDefault(true);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(fechar);
    column->addLayout(buttons);

    const int hostWidth = varkenHostWidth(parent);
    // The 40 added covers the two 20-pixel side margins. A host 1366 wide gives 560 + 40 = 600;
    // one 500 wide gives 450 + 40 = 490.
    const int width = std::min(560, static_cast<int>(hostWidth * 0.9)) + 40;
    const int hostHeight = parent && parent->window() ? parent->window()->height() : 768;
    // The host's height has the last word over the 420 minimum. On a host 768 high, a body of 700
    // asks for 840 and gets 728; a body of 200 asks for 340 and gets 420; a host 400 high gives
    // 360.
    resize(width, std::min(hostHeight - 40, std::max(420, body->sizeHint().height() + 140)));
}

// The data is taken by value so that it lives in the coroutine's own frame and not in a caller
// that may have moved on.
OwnedTask<std::optional<AcaoOperacaoFinalizada>> showDetalheOperacaoCargaDialog(
    QWidget* context, DetalheOperacaoCargaDados dados, QList<ItemMenuOperacao> botoes) {
    QPointer<DetalheOperacaoCargaDialog> dialog = new DetalheOperacaoCargaDialog(dados, botoes, context);
    // The dialog has to survive its own closing, because the choice is read from it afterwards; it
    // is deleted by hand below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    // An owner that went away during the wait gives the same answer as closing without a choice.
    if (!dialog) co_return std::nullopt;
    const std::optional<AcaoOperacaoFinalizada> escolha = dialog->escolha();
    dialog->deleteLater();
    co_return escolha;
}

OwnedTask<void> showCargaFotoZoomDialog(QWidget* context, QByteArray bytes) {
    QPointer<CargaZoomImagemDialog> dialog =
        new CargaZoomImagemDialog(bytes, context ? context->window() : nullptr);
    closeWithOwner(dialog, context);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog.data());
    if (dialog) dialog->deleteLater();
}

// Three answers come back: none when the dialog is cancelled or destroyed, false for "Gerar" with
// the box clear, true for "Gerar" with it ticked. Callers must test for a value before reading the
// bool.
OwnedTask<std::optional<bool>> showGerarPdfA4Dialog(QWidget* context) {
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    auto* check = new QCheckBox(QStringLiteral("Incluir espaço para assinatura do motorista"), details);
    check->setObjectName(QStringLiteral("pdfA4Assinatura"));
    column->addWidget(check);
    // The check box lives inside `details`, which is handed over to the dialog, so it gets a guard
    // of its own for the read after the wait.
    QPointer<QCheckBox> guard(check);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::print;
    options.title = QStringLiteral("Gerar PDF A4");
    options.details = details;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                       VarkenDialogAction{QStringLiteral("Gerar"), true, true, false}};
    auto* dialog = new VarkenDialog(std::move(options), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<VarkenDialog> d(dialog);
    dialog->setModal(true);
    dialog->show();
    co_await awaitDialogFinished(dialog);
    if (!d) co_return std::nullopt;
    // An invalid QVariant converts to false, so a dialog that ends without a chosen value counts
    // as cancelled.
    const bool gerar = d->chosenValue().toBool();
    const bool assinatura = guard && guard->isChecked();
    d->deleteLater();
    if (!gerar) co_return std::nullopt;
    co_return assinatura;
}

// Nothing is awaited here: the caller has the pointer at once and carries on with its work. A null
// context gives a notice without a parent window.
QDialog* createCargaBusyIndicator(QWidget* context) {
    // The progress card: Escape does not close it, the work behind it does.
    auto* dialog = new BusyNotice(context ? context->window() : nullptr, QStringLiteral("cargaBusyIndicator"),
                                  QStringLiteral("Aguarde..."));
    closeWithOwner(dialog, context);
    return dialog;
}

}  // namespace vk
