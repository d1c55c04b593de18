/*
 * Builds the modal form that collects a new remote document and closes once its controller returns
 * a result. User input goes to the controller, which holds the form's state; its stateChanged
 * signal runs render, which copies the parts of that state that can change from outside a widget
 * back into the form. Material rows and photo thumbnails vary in number, so they are rebuilt when
 * their count changes and are found again by object names ending in their index. The constructor
 * must create every widget before the first render, because render uses them without checking that
 * they exist.
 */
#include "presentation/features/assinaturas/view/sigvel_remoto_novo_documento_dialog.h"
#include "presentation/widgets/clear_layout.h"

#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/assinaturas/controller/sigvel_remoto_novo_documento_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace sigvel_remoto_novo_documento_dialog_detail {

// Side of a photo thumbnail in logical pixels. The height of the photo strip and the place of each
// remove button are computed from it too.
constexpr int kMiniatura = 88;

// Stacks a caption over an editor. Adding the editor to the layout moves it into the returned box,
// so hiding or limiting the box affects both. The caption also becomes the accessible name, since
// the label is not tied to the editor as its buddy.
QWidget* campo(const QString& rotulo, QWidget* editor, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(form_parts::caption(rotulo, box));
    editor->setAccessibleName(rotulo);
    column->addWidget(editor);
    return box;
}

// The style name is stored in the dynamic property vkText and not applied here. Wrapping lets a
// long heading grow downwards instead of widening the form.
QLabel* titulo(const QString& texto, QWidget* parent, const char* estilo = "titleSmall") {
    auto* l = new QLabel(texto, parent);
    l->setProperty("vkText", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    return l;
}

// Makes one choice of an exclusive group. The property "valor" carries the state's own value for
// that choice: the click handlers send it to the controller, and tipoChip and quantidadeChip
// search by it, so it must match the state's string exactly. Auto-default is off because push
// buttons in a QDialog otherwise become the default button when focused.
QPushButton* chip(const QString& texto, const QString& valor, QButtonGroup* grupo, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QStringLiteral("sigvelRemotoChip_") + valor);
    b->setProperty("vkChip", true);
    b->setProperty("valor", valor);
    b->setCheckable(true);
    b->setAutoDefault(false);
    grupo->addButton(b);
    return b;
}

// The photo cropped to fill a rounded square, decoded at twice its size.
QPixmap miniatura(const QByteArray& bytes, qreal dpr) {
    // The reader only borrows this buffer, so the buffer has to be declared first and stay open
    // until the image has been read.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    const int largura = kMiniatura * 2;
    // Wide photos are reduced while decoding, which saves holding the full image in memory. A 4000
    // x 3000 photo is read as 176 x 132. A 4000 x 10 strip would get height 0 from the integer
    // division, so the height is held at 1 or more. When the format does not report a size up
    // front, or the photo is at most 176 wide, it is decoded as it is.
    if (original.isValid() && original.width() > largura)
        reader.setScaledSize(QSize(largura, std::max(1, original.height() * largura / original.width())));
    const QImage imagem = reader.read();
    // The pixmap is allocated in device pixels, then tagged with the ratio so that painting below
    // stays in logical units. At a ratio of 1.5 it holds 132 x 132 pixels and still covers 88 x 88
    // on the form.
    QPixmap out(QSize(kMiniatura, kMiniatura) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath caminho;
    caminho.addRoundedRect(QRectF(0, 0, kMiniatura, kMiniatura), 10, 10);
    p.setClipPath(caminho);
    // Bytes that cannot be decoded give a plain grey square, so the photo still has a place in the
    // strip and can be removed.
    if (imagem.isNull()) {
        p.fillRect(QRectF(0, 0, kMiniatura, kMiniatura), QColor(0x9E, 0x9E, 0x9E));
    } else {
        // Expanding makes the shorter side exactly 88 and lets the longer one overflow. For the
        // 176 x 132 image the target is about 117.3 x 88.
        const QSizeF alvo =
            QSizeF(imagem.size()).scaled(QSizeF(kMiniatura, kMiniatura), Qt::KeepAspectRatioByExpanding);
        // Centres the target, so the overflow is cut equally on both sides by the clip path. With
        // a width of 117.3 the left edge lies at about -14.7.
        const QRectF destino((kMiniatura - alvo.width()) / 2, (kMiniatura - alvo.height()) / 2, alvo.width(),
                             alvo.height());
        p.drawImage(destino, imagem);
    }
    return out;
}

}  // namespace sigvel_remoto_novo_documento_dialog_detail

namespace srndd = sigvel_remoto_novo_documento_dialog_detail;

// The Qt parent is the top-level window of the given widget, so the dialog is modal over the whole
// window, while closeWithOwner receives the widget itself. With a null parent the dialog has no
// host, and showEvent falls back to the screen for its size.
SigvelRemotoNovoDocumentoDialog::SigvelRemotoNovoDocumentoDialog(QWidget* parent, FilePicker* picker)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("sigvelRemotoNovoDocumentoDialog"));
    setWindowTitle(QStringLiteral("Novo documento remoto"));
    setModal(true);
    setMaximumSize(kLarguraMaxima, kAlturaMaxima);
    m_controller = new SigvelRemotoNovoDocumentoController(picker, this);
    const ResolvedTheme theme = themeOf(parentWidget() ? parentWidget() : this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 16, 16);
    outer->setSpacing(10);

    // 1. Header.
    auto* header = new QHBoxLayout;
    auto* heading = srndd::titulo(QStringLiteral("Novo documento remoto"), this, "titleLarge");
    QFont negrito = heading->font();
    negrito.setBold(true);
    heading->setFont(negrito);
    header->addWidget(heading, 1);
    m_fechar = new QToolButton(this);
    m_fechar->setObjectName(QStringLiteral("sigvelRemotoFechar"));
    m_fechar->setAutoRaise(true);
    setButtonAppIcon(m_fechar, AppIcon::close, QStringLiteral("Fechar"));
    header->addWidget(m_fechar);
    outer->addLayout(header);

    // Only the form body scrolls. The header before it and the hint and buttons after it sit
    // directly in the outer layout, so they stay visible in a short window; the stretch of 1 gives
    // the body the spare height.
    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    scroll->setObjectName(QStringLiteral("sigvelRemotoRolagem"));
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // 2. Type.
    column->addWidget(srndd::titulo(QStringLiteral("Tipo do documento"), content));
    // Exclusive, so checking one chip unchecks the others. This is why render only has to check
    // the chip that matches the state.
    m_tipos = new QButtonGroup(this);
    m_tipos->setExclusive(true);
    auto* tipos = new QHBoxLayout;
    tipos->setSpacing(8);
    tipos->addWidget(srndd::chip(QStringLiteral("Termo"), QString::fromLatin1(sigvel_remoto_tipo::termo),
                                 m_tipos, content));
    tipos->addWidget(srndd::chip(QStringLiteral("Recibo"), QString::fromLatin1(sigvel_remoto_tipo::recibo),
                                 m_tipos, content));
    tipos->addWidget(srndd::chip(QStringLiteral("Venda de materiais"),
                                 QString::fromLatin1(sigvel_remoto_tipo::vendaMateriais), m_tipos, content));
    tipos->addStretch(1);
    column->addLayout(tipos);

    // 3. Title.
    m_titulo = new QLineEdit(content);
    m_titulo->setObjectName(QStringLiteral("sigvelRemotoTitulo"));
    column->addWidget(srndd::campo(QStringLiteral("Titulo"), m_titulo, content));

    // 4. The load of a material sale.
    m_carga = new QWidget(content);
    // Container for everything that applies to a material sale only. The plate, driver, value and
    // material fields are its descendants, so render shows or hides them with one call.
    m_carga->setObjectName(QStringLiteral("sigvelRemotoCarga"));
    auto* carga = new QVBoxLayout(m_carga);
    carga->setContentsMargins(0, 4, 0, 0);
    carga->setSpacing(10);
    carga->addWidget(srndd::titulo(QStringLiteral("Dados da carga"), m_carga));
    auto* linhaPlaca = new QHBoxLayout;
    linhaPlaca->setSpacing(12);
    m_placa = new QLineEdit(m_carga);
    m_placa->setObjectName(QStringLiteral("sigvelRemotoPlaca"));
    m_placa->setMaxLength(10);
    m_placa->setInputMethodHints(Qt::ImhUppercaseOnly);
    linhaPlaca->addWidget(srndd::campo(QStringLiteral("Placa do caminhao"), m_placa, m_carga), 1);
    auto* quantidade = new QWidget(m_carga);
    auto* qcol = new QVBoxLayout(quantidade);
    qcol->setContentsMargins(0, 0, 0, 0);
    qcol->setSpacing(4);
    qcol->addWidget(form_parts::caption(QStringLiteral("Quantidade"), quantidade));
    auto* qrow = new QHBoxLayout;
    qrow->setSpacing(8);
    // A group of its own, so choosing a quantity mode does not uncheck the document type.
    m_quantidade = new QButtonGroup(this);
    m_quantidade->setExclusive(true);
    qrow->addWidget(srndd::chip(QStringLiteral("Exata"), QStringLiteral("exata"), m_quantidade, quantidade));
    qrow->addWidget(
        srndd::chip(QStringLiteral("Aproximada"), QStringLiteral("aproximada"), m_quantidade, quantidade));
    qcol->addLayout(qrow);
    linhaPlaca->addWidget(quantidade, 0, Qt::AlignBottom);
    carga->addLayout(linhaPlaca);
    m_motorista = new QLineEdit(m_carga);
    m_motorista->setObjectName(QStringLiteral("sigvelRemotoMotorista"));
    carga->addWidget(srndd::campo(QStringLiteral("Nome do motorista"), m_motorista, m_carga));
    auto* linhaCpf = new QHBoxLayout;
    linhaCpf->setSpacing(12);
    m_cpf = new QLineEdit(m_carga);
    m_cpf->setObjectName(QStringLiteral("sigvelRemotoCpf"));
    m_cpf->setMaxLength(11);
    m_cpf->setInputMethodHints(Qt::ImhDigitsOnly);
    // The validator takes 0 to 11 digits and refuses dots and dashes, so what reaches the
    // controller is digits only. A partial number is accepted while typing, which means the field
    // itself does not guarantee 11 digits.
    m_cpf->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,11}")), m_cpf));
    linhaCpf->addWidget(srndd::campo(QStringLiteral("CPF do motorista"), m_cpf, m_carga), 1);
    m_valor = new QLineEdit(m_carga);
    m_valor->setObjectName(QStringLiteral("sigvelRemotoValor"));
    // The hint only suggests a keyboard layout to input methods. It filters nothing, so
    // setValorTotal receives the text just as typed.
    m_valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    linhaCpf->addWidget(srndd::campo(QStringLiteral("Valor total (R$)"), m_valor, m_carga), 1);
    carga->addLayout(linhaCpf);
    auto* materiaisHeader = new QHBoxLayout;
    materiaisHeader->addWidget(srndd::titulo(QStringLiteral("Materiais carregados"), m_carga), 1);
    m_item = new QPushButton(QStringLiteral("Item"), m_carga);
    m_item->setObjectName(QStringLiteral("sigvelRemotoItem"));
    m_item->setProperty("vkButton", QStringLiteral("text"));
    m_item->setAutoDefault(false);
    m_item->setIcon(appIcon(AppIcon::add, theme.colors.primary, 18));
    materiaisHeader->addWidget(m_item);
    carga->addLayout(materiaisHeader);
    // The material rows live alone in this widget. renderMateriais can therefore clear its whole
    // layout, and the lookups by name search only among the rows.
    m_linhas = new QWidget(m_carga);
    m_linhas->setObjectName(QStringLiteral("sigvelRemotoLinhas"));
    m_linhasLayout = new QVBoxLayout(m_linhas);
    m_linhasLayout->setContentsMargins(0, 0, 0, 0);
    m_linhasLayout->setSpacing(6);
    carga->addWidget(m_linhas);
    column->addWidget(m_carga);

    // 5. Photos.
    column->addWidget(srndd::titulo(QStringLiteral("Fotos do documento (cliente vera no Sigvel)"), content));
    auto* anexar = new QHBoxLayout;
    m_anexar = new QPushButton(QStringLiteral("Anexar imagem"), content);
    m_anexar->setObjectName(QStringLiteral("sigvelRemotoAnexar"));
    m_anexar->setProperty("vkButton", QStringLiteral("outlined"));
    m_anexar->setAutoDefault(false);
    m_anexar->setIcon(appIcon(AppIcon::image, theme.colors.primary, 18));
    anexar->addWidget(m_anexar);
    m_anexando = form_parts::smallSpinner(QStringLiteral("sigvelRemotoAnexando"), content);
    anexar->addWidget(m_anexando);
    anexar->addStretch(1);
    column->addLayout(anexar);
    m_fotos = new QWidget(content);
    m_fotos->setObjectName(QStringLiteral("sigvelRemotoFotos"));
    m_fotos->setFixedHeight(srndd::kMiniatura);
    m_fotosLayout = new QHBoxLayout(m_fotos);
    m_fotosLayout->setContentsMargins(0, 0, 0, 0);
    m_fotosLayout->setSpacing(8);
    column->addWidget(m_fotos);

    // 6. Free text.
    m_texto = new QPlainTextEdit(content);
    m_texto->setObjectName(QStringLiteral("sigvelRemotoTexto"));
    // Tab moves on to the next field instead of inserting a tab character, which keeps the form
    // usable from the keyboard.
    m_texto->setTabChangesFocus(true);
    auto* textoBox = new QWidget(content);
    auto* textoCol = new QVBoxLayout(textoBox);
    textoCol->setContentsMargins(0, 0, 0, 0);
    textoCol->setSpacing(4);
    // Created empty because its wording depends on the document type; render fills it and copies
    // it to the editor's accessible name. That is why this field is assembled by hand and not with
    // campo.
    m_textoCaption = form_parts::caption(QString(), textoBox);
    textoCol->addWidget(m_textoCaption);
    textoCol->addWidget(m_texto);
    column->addWidget(textoBox);

    // 7. Validity.
    m_validade = new QComboBox(content);
    m_validade->setObjectName(QStringLiteral("sigvelRemotoValidade"));
    // The item data is the duration in minutes, the unit setTtlMinutos receives: choosing "2
    // horas" sends 120.
    m_validade->addItem(QStringLiteral("30 minutos"), 30);
    m_validade->addItem(QStringLiteral("1 hora"), 60);
    m_validade->addItem(QStringLiteral("2 horas"), 120);
    m_validade->addItem(QStringLiteral("4 horas"), 240);
    auto* validade = srndd::campo(QStringLiteral("Validade do codigo"), m_validade, content);
    validade->setMaximumWidth(260);
    column->addWidget(validade);
    column->addStretch(1);

    // 8. Footer.
    m_dica = new QLabel(this);
    m_dica->setObjectName(QStringLiteral("sigvelRemotoDica"));
    m_dica->setWordWrap(true);
    m_dica->setProperty("vkText", QStringLiteral("bodySmall"));
    outer->addWidget(m_dica);
    auto* acoes = new QHBoxLayout;
    acoes->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("sigvelRemotoCancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    m_cancelar->setAutoDefault(false);
    acoes->addWidget(m_cancelar);
    m_gerar = new QPushButton(QStringLiteral("Gerar codigo"), this);
    m_gerar->setObjectName(QStringLiteral("sigvelRemotoGerar"));
    m_gerar->setProperty("vkButton", QStringLiteral("filled"));
    m_gerar->setAutoDefault(false);
    // Enter in a line edit submits the form through this button. The other push buttons have
    // auto-default off, so none of them takes over that role when it gets the focus.
    m_gerar->setDefault(true);
    m_gerar->setIcon(appIcon(AppIcon::check, theme.colors.onPrimary, 18));
    acoes->addWidget(m_gerar);
    outer->addLayout(acoes);

    SigvelRemotoNovoDocumentoController* c = m_controller;
    // buttonClicked fires for clicks but not for setChecked, so render can check chips without
    // calling back into the controller.
    connect(m_tipos, &QButtonGroup::buttonClicked, c,
            [c](QAbstractButton* b) { c->onTipoChanged(b->property("valor").toString()); });
    connect(m_quantidade, &QButtonGroup::buttonClicked, c,
            [c](QAbstractButton* b) { c->setQuantidadeModo(b->property("valor").toString()); });
    // textEdited reports only edits by the user. setText calls made by render do not emit it,
    // which prevents a loop between the state and the field.
    connect(m_titulo, &QLineEdit::textEdited, c, &SigvelRemotoNovoDocumentoController::setTitulo);
    connect(m_placa, &QLineEdit::textEdited, c, [this, c](const QString& texto) {
        // The plate is asked in capitals; the text and the structure upper-case it anyway.
        const int cursor = m_placa->cursorPosition();
        // setText puts the cursor at the end, so the position read before it is restored
        // afterwards. Typing b after the A of "A1" gives "Ab1" with the cursor at 2; the field
        // becomes "AB1" and the cursor returns to 2, ready for the next letter in the middle.
        m_placa->setText(texto.toUpper());
        m_placa->setCursorPosition(cursor);
        c->setPlaca(texto.toUpper());
    });
    connect(m_motorista, &QLineEdit::textEdited, c, &SigvelRemotoNovoDocumentoController::setMotoristaNome);
    connect(m_cpf, &QLineEdit::textEdited, c, &SigvelRemotoNovoDocumentoController::setMotoristaCpf);
    connect(m_valor, &QLineEdit::textEdited, c, &SigvelRemotoNovoDocumentoController::setValorTotal);
    // QPlainTextEdit has no textEdited signal, and textChanged also fires for changes made by
    // code. There is no loop because render does not write this text; keep that in mind before
    // adding a setPlainText there.
    connect(m_texto, &QPlainTextEdit::textChanged, c, [this, c] { c->setTexto(m_texto->toPlainText()); });
    // activated fires only when the user picks an entry, so selecting the initial duration below
    // does not reach the controller.
    connect(m_validade, &QComboBox::activated, c,
            [this, c](int index) { c->setTtlMinutos(m_validade->itemData(index).toInt()); });
    connect(m_item, &QPushButton::clicked, c, &SigvelRemotoNovoDocumentoController::adicionarMaterial);
    connect(m_anexar, &QPushButton::clicked, c, &SigvelRemotoNovoDocumentoController::adicionarFoto);
    connect(m_fechar, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_gerar, &QPushButton::clicked, this, &SigvelRemotoNovoDocumentoDialog::confirmar);
    connect(c, &SigvelRemotoNovoDocumentoController::aviso, this,
            [this](const QString& texto) { SnackBar::show(this, texto); });
    // Every state change refreshes the form through the same method, so controller actions need no
    // knowledge of the widgets.
    connect(c, &StateControllerBase::stateChanged, this, &SigvelRemotoNovoDocumentoDialog::render);
    // Brings the form to the initial state, since no change has been signalled yet. Until this
    // runs the sale section is not hidden and the text caption is empty.
    render();
    // The duration is copied from the state only here, because render leaves this box alone. A
    // value that is not one of the four entries makes findData return -1, which leaves nothing
    // selected.
    m_validade->setCurrentIndex(m_validade->findData(c->state().ttlMinutos));
    m_titulo->setFocus();
}

// Returns null for a type that has no chip, so callers have to check the result, as render does.
QPushButton* SigvelRemotoNovoDocumentoDialog::tipoChip(const QString& tipo) const {
    for (QAbstractButton* b : m_tipos->buttons())
        if (b->property("valor").toString() == tipo) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

QPushButton* SigvelRemotoNovoDocumentoDialog::quantidadeChip(const QString& modo) const {
    for (QAbstractButton* b : m_quantidade->buttons())
        if (b->property("valor").toString() == modo) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// The list has three entries in a fixed order: description, quantity, unit. For a row that does
// not exist the entries are null pointers and the list is not shorter, so test each pointer and
// not the size. Row 1, for example, is looked up as sigvelRemotoMaterial_1, sigvelRemotoQtd_1 and
// sigvelRemotoUn_1.
QList<QLineEdit*> SigvelRemotoNovoDocumentoDialog::materialFields(int linha) const {
    QList<QLineEdit*> out;
    const QString sufixo = QString::number(linha);
    for (const char* nome : {"sigvelRemotoMaterial_", "sigvelRemotoQtd_", "sigvelRemotoUn_"})
        out << m_linhas->findChild<QLineEdit*>(QString::fromLatin1(nome) + sufixo);
    return out;
}

QToolButton* SigvelRemotoNovoDocumentoDialog::removerMaterialButton(int linha) const {
    return m_linhas->findChild<QToolButton*>(QStringLiteral("sigvelRemotoRemover_") + QString::number(linha));
}

// Counts up from 0 and stops at the first name not found. This relies on renderFotos numbering the
// buttons without gaps.
QList<QToolButton*> SigvelRemotoNovoDocumentoDialog::removerFotoButtons() const {
    QList<QToolButton*> out;
    for (int i = 0;; ++i) {
        auto* b =
            m_fotos->findChild<QToolButton*>(QStringLiteral("sigvelRemotoRemoverFoto_") + QString::number(i));
        if (!b) break;
        out << b;
    }
    return out;
}

// An empty result from the controller leaves the dialog open with all entries kept. The result is
// stored before accept, because accept emits signals whose handlers may already want to read it.
void SigvelRemotoNovoDocumentoDialog::confirmar() {
    if (std::optional<JsonObject> r = m_controller->confirmar()) {
        m_resultado = std::move(r);
        accept();
    }
}

void SigvelRemotoNovoDocumentoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the size and position the user has chosen.
    if (event->spontaneous()) return;
    const QWidget* host = parentWidget();
    const QRect area =
        host ? host->geometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768));
    // Leaves 48 pixels of width and 40 of height free around the dialog in a small host, with the
    // fixed maximum as upper limit. A host of 600 x 500 allows at most 552 x 460.
    const int largura = std::min(kLarguraMaxima, area.width() - 48);
    const int altura = std::min(kAlturaMaxima, area.height() - 40);
    resize(largura, altura);
    // The host is a top-level window, so its geometry is in screen coordinates, as move expects
    // for a dialog. This must follow the resize, since rect() has to be the final size for the
    // centring to come out right.
    if (host) move(host->geometry().center() - rect().center());
}

// Copies the state into the widgets and may run at any time, even on each keystroke. The plate,
// driver, CPF, value and free text fields are not written here: they only feed the controller, so
// a change made to them in the state alone would not appear on the form.
void SigvelRemotoNovoDocumentoDialog::render() {
    const SigvelRemotoNovoDocumentoState& s = m_controller->state();
    const bool venda = s.tipo == QLatin1String(sigvel_remoto_tipo::vendaMateriais);
    if (QPushButton* b = tipoChip(s.tipo)) b->setChecked(true);
    if (QPushButton* b = quantidadeChip(s.quantidadeModo)) b->setChecked(true);
    // The comparison matters while the user types: an unconditional setText would throw the cursor
    // to the end after each letter. It writes only when the state holds a title other than the one
    // displayed.
    if (m_titulo->text() != s.titulo) m_titulo->setText(s.titulo);
    m_carga->setVisible(venda);
    m_textoCaption->setText(venda ? QStringLiteral("Observacoes / texto complementar")
                                  : QStringLiteral("Texto do documento"));
    m_texto->setAccessibleName(m_textoCaption->text());
    const int linha = m_texto->fontMetrics().lineSpacing();
    // Heights follow the font, with 14 pixels added to the lines. At a line spacing of 16 the
    // minimum is 62 for a sale and 110 otherwise, and the maximum is 174 for both.
    m_texto->setMinimumHeight(linha * (venda ? 3 : 6) + 14);
    m_texto->setMaximumHeight(linha * 10 + 14);
    m_dica->setText(
        venda ? QStringLiteral("O documento sera formatado com placa, motorista, materiais, valor e fotos.")
              : QStringLiteral("Titulo (min. 3) e texto (min. 10) obrigatorios."));
    // While the state is busy, attaching another photo and generating the code are both blocked
    // and the spinner is visible. Cancelling stays possible.
    m_anexar->setEnabled(!s.ocupado);
    m_anexando->setVisible(s.ocupado);
    m_gerar->setEnabled(!s.ocupado);
    renderMateriais();
    renderFotos();
}

void SigvelRemotoNovoDocumentoDialog::renderMateriais() {
    const SigvelRemotoNovoDocumentoState& s = m_controller->state();
    const int quantas = int(s.materiais.size());
    if (quantas != m_linhasMostradas) {
        // The rows are rebuilt only when lines come or go, so typing keeps its focus.
        // Out of the form at once (nothing finds its fields any more), deleted later:
        // the press on its delete button may be what led here.
        clearLayout(m_linhasLayout, ClearedWidgets::detachThenDelete);
        SigvelRemotoNovoDocumentoController* c = m_controller;
        for (int i = 0; i < quantas; ++i) {
            auto* row = new QWidget(m_linhas);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            auto* descricao = new QLineEdit(row);
            descricao->setObjectName(QStringLiteral("sigvelRemotoMaterial_") + QString::number(i));
            descricao->setPlaceholderText(QStringLiteral("Material ") + QString::number(i + 1));
            descricao->setAccessibleName(descricao->placeholderText());
            auto* qtd = new QLineEdit(row);
            qtd->setObjectName(QStringLiteral("sigvelRemotoQtd_") + QString::number(i));
            qtd->setPlaceholderText(QStringLiteral("Qtd"));
            qtd->setAccessibleName(QStringLiteral("Qtd"));
            auto* un = new QLineEdit(row);
            un->setObjectName(QStringLiteral("sigvelRemotoUn_") + QString::number(i));
            un->setPlaceholderText(QStringLiteral("Un"));
            un->setAccessibleName(QStringLiteral("Un"));
            auto* remover = new QToolButton(row);
            remover->setObjectName(QStringLiteral("sigvelRemotoRemover_") + QString::number(i));
            remover->setAutoRaise(true);
            setButtonAppIcon(remover, AppIcon::deleteOutline, QStringLiteral("Remover"));
            h->addWidget(descricao, 4);
            h->addWidget(qtd, 2);
            h->addWidget(un, 1);
            h->addWidget(remover);
            // Any edit sends the whole line, so the three fields are read together. The captured
            // index stays right because adding or removing a line changes the count and rebuilds
            // all rows with new indexes.
            const auto enviar = [c, i, descricao, qtd, un] {
                c->setMaterial(i, MaterialLinha{descricao->text(), qtd->text(), un->text()});
            };
            connect(descricao, &QLineEdit::textEdited, c, enviar);
            connect(qtd, &QLineEdit::textEdited, c, enviar);
            connect(un, &QLineEdit::textEdited, c, enviar);
            connect(remover, &QToolButton::clicked, c, [c, i] { c->removerMaterial(i); });
            m_linhasLayout->addWidget(row);
        }
        m_linhasMostradas = quantas;
    }
    // Runs after a rebuild too, when the new fields are still empty. Fields that already match are
    // left alone, which preserves the cursor in the one being edited.
    for (int i = 0; i < quantas; ++i) {
        const QList<QLineEdit*> campos = materialFields(i);
        const MaterialLinha& l = s.materiais[i];
        if (campos[0] && campos[0]->text() != l.descricao) campos[0]->setText(l.descricao);
        if (campos[1] && campos[1]->text() != l.quantidade) campos[1]->setText(l.quantidade);
        if (campos[2] && campos[2]->text() != l.unidade) campos[2]->setText(l.unidade);
        // The last remaining row cannot be removed, so a sale keeps at least one line to fill in.
        if (QToolButton* r = removerMaterialButton(i)) r->setEnabled(quantas > 1);
    }
}

void SigvelRemotoNovoDocumentoDialog::renderFotos() {
    const SigvelRemotoNovoDocumentoState& s = m_controller->state();
    m_fotos->setVisible(!s.fotos.isEmpty());
    // render runs on every state change, and decoding photos each time would be costly, so the
    // thumbnails are kept while their number is the same. Code that replaces a photo without
    // changing the count would have to trigger a rebuild itself.
    if (int(s.fotos.size()) == m_fotosMostradas) return;
    clearLayout(m_fotosLayout, ClearedWidgets::detachThenDelete);
    const qreal dpr = devicePixelRatioF();
    SigvelRemotoNovoDocumentoController* c = m_controller;
    for (int i = 0; i < s.fotos.size(); ++i) {
        auto* foto = new QLabel(m_fotos);
        foto->setFixedSize(srndd::kMiniatura, srndd::kMiniatura);
        // The device pixel ratio is the one in force when the strip is built, so the thumbnail is
        // sharp on that screen.
        foto->setPixmap(srndd::miniatura(s.fotos[i].bytes, dpr));
        foto->setToolTip(s.fotos[i].nome);
        auto* remover = new QToolButton(foto);
        remover->setObjectName(QStringLiteral("sigvelRemotoRemoverFoto_") + QString::number(i));
        remover->setAutoRaise(false);
        setButtonAppIcon(remover, AppIcon::close, QStringLiteral("Remover foto"), 14);
        remover->setFixedSize(22, 22);
        // The button is a child of the photo label and in no layout, so it is placed by hand in
        // the top right corner. Its left edge is at 88 - 24 = 64 and it is 22 wide, which leaves 2
        // pixels at the right, the same as at the top.
        remover->move(srndd::kMiniatura - 24, 2);
        // The index is captured by value. After a removal the count differs, so the strip is
        // rebuilt and the remaining buttons get their new positions.
        connect(remover, &QToolButton::clicked, c, [c, i] { c->removerFoto(i); });
        m_fotosLayout->addWidget(foto);
    }
    // Takes up the space to the right, so the thumbnails stay together at the left.
    m_fotosLayout->addStretch(1);
    m_fotosMostradas = int(s.fotos.size());
}

}  // namespace vk
