/*
 * Shows a term-signing session in a modal window and turns clicks into calls on a
 * TermoDigitalSessionController. The constructor builds every widget once; after that each
 * stateChanged from the controller runs render(), which rewrites the widgets from the current
 * state. The session starts from the first showEvent, and the concluido signal closes the window
 * with Accepted or Rejected. abrirTermoDigitalSessionDialog wraps all this in a task that yields
 * the outcome as a bool.
 */
#include "presentation/features/orders/view/termo_digital_session_dialog.h"
#include "core/async/owned_task.h"

#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/controller/termo_digital_session_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "services/termo_digital/termo_speech.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace termo_digital_session_dialog_detail {

// One reading button. secao is the key given to lerSecao() and compared with the state's secao;
// rotulo is the caption at rest and lendo the one while that section is read. The captions hold
// non-ASCII text and are decoded as UTF-8, but secao is decoded as Latin-1, so keep the keys plain
// ASCII.
struct Leitura {
    const char* secao;
    const char* rotulo;
    const char* lendo;
    AppIcon icone;
};

// The order here is the order of the buttons on screen. The constructor looks for the key "tudo"
// to pick the filled button, so renaming it there or here alone loses that style.
const Leitura kLeituras[] = {
    {"dados", "Ler dados", "Lendo dados…", AppIcon::person},
    {"materiais", "Ler materiais", "Lendo materiais…", AppIcon::inventory},
    {"termo", "Ler termo", "Lendo termo…", AppIcon::notes},
    {"tudo", "Ler tudo", "Lendo tudo…", AppIcon::speaker},
};

// A range of 0 to 0 makes Qt draw a moving busy bar with no percentage. It starts hidden; render()
// shows it while its action runs.
QProgressBar* ocupado(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(28, 6);
    bar->hide();
    return bar;
}

QLabel* rotulo(QWidget* parent, const QString& nome) {
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setWordWrap(true);
    return l;
}

// The selfie filling its box, corners rounded by 8.
QPixmap selfieArredondada(const QImage& img, const QSize& box, qreal dpr) {
    // The pixmap is allocated in device pixels but painted in logical ones: a 160x160 box at ratio
    // 1.5 gives 240x240 pixels, and the drawing below still counts to 160.
    QPixmap out(box * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    // Bytes that failed to decode arrive as a null image and give a fully transparent pixmap of
    // the normal size.
    if (img.isNull()) return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), 8, 8);
    p.setClipPath(clip);
    // The image is scaled until it covers the box, then centred, and the clip cuts the overflow. A
    // 640x480 photo in 160x160 becomes about 213x160 and is drawn from x = -26.7, losing the same
    // strip on both sides.
    const QSizeF cover = QSizeF(img.size()).scaled(QSizeF(box), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF((box.width() - cover.width()) / 2, (box.height() - cover.height()) / 2, cover.width(),
                       cover.height()),
                img);
    return out;
}

}  // namespace termo_digital_session_dialog_detail

namespace tdsd_d = termo_digital_session_dialog_detail;

TermoDigitalSessionDialog::TermoDigitalSessionDialog(std::shared_ptr<TermoDigitalSession> session,
                                                     SalesLocalDataSource& dataSource,
                                                     CompanyApiOptions sigvel, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("termoDigitalSessionDialog"));
    setModal(true);
    // session and sigvel are moved from here on, so later code reads the session through
    // m_controller. The controller is a child of the dialog and is deleted with it.
    m_controller = new TermoDigitalSessionController(std::move(session), dataSource, std::move(sigvel), this);
    setWindowTitle(m_controller->titulo());
    setMinimumWidth(580);
    resize(620, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto* titulo = new QLabel(m_controller->titulo(), this);
    titulo->setObjectName(QStringLiteral("termoTitulo"));
    titulo->setProperty("vkText", QStringLiteral("titleLarge"));
    titulo->setWordWrap(true);
    layout->addWidget(titulo);

    m_iniciando = new QProgressBar(this);
    m_iniciando->setObjectName(QStringLiteral("termoIniciando"));
    m_iniciando->setRange(0, 0);
    m_iniciando->setTextVisible(false);
    m_iniciando->setFixedHeight(8);
    layout->addWidget(m_iniciando);

    m_area = new PageScrollArea(this);
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget(m_area);
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(0, 0, 8, 0);
    col->setSpacing(8);
    m_mensagem = tdsd_d::rotulo(corpo, QStringLiteral("termoMensagem"));
    col->addWidget(m_mensagem);
    m_fase = tdsd_d::rotulo(corpo, QStringLiteral("termoFase"));
    // This bold font is used again for the reading heading below.
    QFont negrito = m_fase->font();
    negrito.setBold(true);
    m_fase->setFont(negrito);
    col->addWidget(m_fase);
    auto* nota = tdsd_d::rotulo(corpo, QStringLiteral("termoNota"));
    nota->setText(
        QStringLiteral("A leitura em audio e feita neste computador (nao no tablet). O Sigvel assina, tira a "
                       "selfie e aguarda Aceitar ou Recusar. Ao cancelar, o termo some do tablet."));
    QFont pequeno = nota->font();
    pequeno.setPointSizeF(pequeno.pointSizeF() - 1);
    nota->setFont(pequeno);
    col->addWidget(nota);
    auto* cabecalho = tdsd_d::rotulo(corpo, QStringLiteral("termoLeituraTitulo"));
    cabecalho->setText(QStringLiteral("Leitura para o cliente"));
    cabecalho->setFont(negrito);
    col->addWidget(cabecalho);
    auto* botoes = new QWidget(corpo);
    auto* flow = new FlowLayout(botoes, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const tdsd_d::Leitura& l : tdsd_d::kLeituras) {
        auto* b = new QPushButton(QString::fromUtf8(l.rotulo), botoes);
        b->setObjectName(QStringLiteral("termoLer_") + QLatin1String(l.secao));
        // leituraButton() and render() find the button's section through this property.
        b->setProperty("secao", QString::fromLatin1(l.secao));
        // "Ler tudo" is the filled one; the kind is set before the icon takes the words' colour.
        if (QLatin1String(l.secao) == QLatin1String("tudo"))
            b->setProperty("vkButton", QStringLiteral("filled"));
        setButtonTextIcon(b, l.icone, 18);
        // Copied by value into the click handler, which outlives this pass of the loop.
        const QString secao = QString::fromLatin1(l.secao);
        connect(b, &QPushButton::clicked, m_controller, [c = m_controller, secao] { c->lerSecao(secao); });
        flow->addWidget(b);
        m_leituras << b;
    }
    m_parar = new QPushButton(QStringLiteral("Parar"), botoes);
    m_parar->setObjectName(QStringLiteral("termoParar"));
    setButtonAppIcon(m_parar, AppIcon::block, QStringLiteral("Parar"), 18);
    m_parar->setText(QStringLiteral("Parar"));
    connect(m_parar, &QPushButton::clicked, m_controller, [c = m_controller] { c->pararLeitura(); });
    flow->addWidget(m_parar);
    col->addWidget(botoes);
    m_quemTrouxe = tdsd_d::rotulo(corpo, QStringLiteral("termoQuemTrouxe"));
    m_documento = tdsd_d::rotulo(corpo, QStringLiteral("termoDocumento"));
    m_beneficiario = tdsd_d::rotulo(corpo, QStringLiteral("termoBeneficiario"));
    m_chave = tdsd_d::rotulo(corpo, QStringLiteral("termoChavePix"));
    m_itens = tdsd_d::rotulo(corpo, QStringLiteral("termoItens"));
    // Qt labels are not selectable by default; this lets the operator copy a document number or
    // PIX key.
    for (QLabel* l : {m_quemTrouxe, m_documento, m_beneficiario, m_chave, m_itens}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        col->addWidget(l);
    }
    m_assinaturaTitulo = tdsd_d::rotulo(corpo, QStringLiteral("termoAssinaturaTitulo"));
    m_assinaturaTitulo->setText(QStringLiteral("Assinatura:"));
    col->addWidget(m_assinaturaTitulo);
    m_assinatura = new QLabel(corpo);
    m_assinatura->setObjectName(QStringLiteral("termoAssinatura"));
    // The same 90 is the height limit when render() scales the signature; change both together.
    m_assinatura->setFixedHeight(90);
    m_assinatura->setAlignment(Qt::AlignCenter);
    m_assinatura->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
    col->addWidget(m_assinatura);
    m_selfieTitulo = tdsd_d::rotulo(corpo, QStringLiteral("termoSelfieTitulo"));
    m_selfieTitulo->setText(QStringLiteral("Selfie:"));
    col->addWidget(m_selfieTitulo);
    m_selfie = new QLabel(corpo);
    m_selfie->setObjectName(QStringLiteral("termoSelfie"));
    // render() draws the selfie for a 160x160 box, so this size must match it.
    m_selfie->setFixedSize(160, 160);
    col->addWidget(m_selfie);
    col->addStretch(1);
    m_area->setWidget(corpo);
    layout->addWidget(m_area, 1);

    auto* rodape = new QHBoxLayout;
    rodape->setSpacing(8);
    rodape->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("termoCancelar"));
    // Push buttons in a QDialog are auto-default, so one with focus would take the default role
    // from "Aceitar". Turning it off here and on "Recusar" prevents that.
    m_cancelar->setAutoDefault(false);
    rodape->addWidget(m_cancelar);
    m_recusando = tdsd_d::ocupado(this);
    rodape->addWidget(m_recusando);
    m_recusar = new QPushButton(QStringLiteral("Recusar"), this);
    m_recusar->setObjectName(QStringLiteral("termoRecusar"));
    m_recusar->setAutoDefault(false);
    rodape->addWidget(m_recusar);
    m_aceitando = tdsd_d::ocupado(this);
    rodape->addWidget(m_aceitando);
    m_aceitar = new QPushButton(QStringLiteral("Aceitar"), this);
    m_aceitar->setObjectName(QStringLiteral("termoAceitar"));
    m_aceitar->setProperty("vkButton", QStringLiteral("filled"));
    m_aceitar->setDefault(true);
    rodape->addWidget(m_aceitar);
    layout->addLayout(rodape);

    // None of these three clicks closes the window itself. They only ask the controller, and the
    // window goes when concluido arrives.
    connect(m_cancelar, &QPushButton::clicked, m_controller, [c = m_controller] { c->fechar(); });
    connect(m_recusar, &QPushButton::clicked, m_controller, [c = m_controller] { c->recusarSelfie(); });
    connect(m_aceitar, &QPushButton::clicked, m_controller, [c = m_controller] { c->aceitar(); });
    // Enter accepts, or clicks the reading button that has the keys.
    enterClicksFocusedButton(this);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &TermoDigitalSessionController::concluido, this,
            [this](bool aceito, const QString& mensagem) {
                // Stored before done() and for both outcomes, so mensagemFinal() is already set
                // when finished is emitted.
                m_mensagemFinal = mensagem;
                if (aceito) {
                    // Shown on the window behind, since this dialog is about to disappear. Without
                    // a parent the message is only kept in m_mensagemFinal.
                    if (QWidget* atras = parentWidget()) SnackBar::show(atras, mensagem, 4000);
                    done(QDialog::Accepted);
                } else {
                    done(QDialog::Rejected);
                }
            });
    // Connecting does not replay earlier states, so the first fill is done by hand.
    render();
}

// Child objects are deleted only after this body has run, so the controller is still alive to end
// the session, however the dialog came to be destroyed.
TermoDigitalSessionDialog::~TermoDigitalSessionDialog() {
    if (m_controller) m_controller->encerrar();
}

// Takes the exact key from kLeituras, such as "termo", and returns null for one that has no
// button.
QPushButton* TermoDigitalSessionDialog::leituraButton(const QString& secao) const {
    for (QPushButton* b : m_leituras)
        if (b->property("secao").toString() == secao) return b;
    return nullptr;
}

void TermoDigitalSessionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again; the flag keeps the session from
    // being started twice.
    if (m_iniciado) return;
    m_iniciado = true;
    // After the first frame is drawn.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->iniciar(); });
}

// QDialog::reject() is deliberately not called, so the window stays open until the controller
// answers through concluido. That handler uses done(), which does not come back through here.
// While podeAgir() is false the request is simply dropped.
void TermoDigitalSessionDialog::reject() {
    // Escape and the window's close answer as "Cancelar" does, never in the middle of an action.
    if (m_controller->podeAgir()) m_cancelar->click();
}

// Rewrites everything from the state and session and keeps no memory of the previous pass, except
// for the two images. It can therefore run any number of times, and a new state field needs its
// widget updated here.
void TermoDigitalSessionDialog::render() {
    const TermoDigitalSessionState& s = m_controller->state();
    const TermoDigitalSession& sessao = m_controller->session();
    const ResolvedTheme theme = themeOf(this);
    m_iniciando->setVisible(s.iniciando);
    m_area->setVisible(!s.iniciando);

    m_mensagem->setVisible(s.mensagem.has_value());
    m_mensagem->setText(s.mensagem.value_or(QString()));
    m_mensagem->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
    m_fase->setText(m_controller->faseLabel());

    for (QPushButton* b : m_leituras) {
        const QString secao = b->property("secao").toString();
        // With the state's secao at "materiais", that button says "Lendo materiais…" and the other
        // three return to their resting captions. The buttons stay enabled during a reading and
        // are locked only while the term is being accepted.
        for (const tdsd_d::Leitura& l : tdsd_d::kLeituras)
            if (secao == QLatin1String(l.secao))
                b->setText(s.secao == secao ? QString::fromUtf8(l.lendo) : QString::fromUtf8(l.rotulo));
        b->setEnabled(!s.aceitando);
    }
    // Either source is enough to show the stop button: the state's own flag, or the speech service
    // reporting that it is talking. The latter is sampled only when render() runs.
    m_parar->setVisible(s.lendo || TermoSpeech::falando());

    const TermoDigitalPayload& pl = sessao.payload;
    m_quemTrouxe->setText(QStringLiteral("Quem trouxe: ") + pl.nomeQuemTrouxe);
    m_documento->setText(QStringLiteral("Documento: ") + pl.documentoQuemTrouxe);
    // A name or a PIX key is enough to show the beneficiary, and text made only of spaces counts
    // as empty. With just a key, the name line reads "-" and the key is shown; with just a name,
    // the key line is hidden.
    const bool temBeneficiario = !pl.nomeBeneficiario.trimmed().isEmpty() || !pl.chavePix.trimmed().isEmpty();
    m_beneficiario->setVisible(temBeneficiario);
    m_beneficiario->setText(QStringLiteral("Beneficiario: ") + (pl.nomeBeneficiario.trimmed().isEmpty()
                                                                    ? QStringLiteral("-")
                                                                    : pl.nomeBeneficiario));
    m_chave->setVisible(temBeneficiario && !pl.chavePix.trimmed().isEmpty());
    m_chave->setText(QStringLiteral("Chave PIX: ") + pl.chavePix);
    m_itens->setText(QStringLiteral("Itens: ") + QString::number(pl.itens.size()) +
                     QStringLiteral(" · Confirmado: ") +
                     (s.dadosConfirmados ? QStringLiteral("sim") : QStringLiteral("nao")));

    m_assinaturaTitulo->setVisible(s.temAssinatura);
    m_assinatura->setVisible(s.temAssinatura);
    m_selfieTitulo->setVisible(s.temSelfie);
    m_selfie->setVisible(s.temSelfie);
    // Decoding and scaling are costly, so they run only when revisaoImagens changes.
    // m_revisaoDesenhada starts at the largest quint64, so a first revision of 0 already differs
    // and is drawn. New image bytes without a new revision would not appear, and resizing the
    // window alone does not rescale the signature.
    if (m_revisaoDesenhada != s.revisaoImagens) {
        m_revisaoDesenhada = s.revisaoImagens;
        const qreal dpr = devicePixelRatioF();
        if (sessao.assinaturaPng) {
            const QImage img = QImage::fromData(*sessao.assinaturaPng);
            // Keeps a 16 pixel margin inside the scroll area, so a 556 wide viewport gives 540.
            // The floor of 100 covers a viewport that is still very narrow.
            const int w = std::max(100, m_area->viewport()->width() - 16);
            // Scaled in device pixels to stay sharp. At ratio 2 and w = 540 the limit is 1080x180,
            // so a 600x200 signature becomes 540x180 and, once the ratio is set, takes 270x90 on
            // screen.
            QPixmap pm = QPixmap::fromImage(
                img.scaled(QSize(w, 90) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            pm.setDevicePixelRatio(dpr);
            m_assinatura->setPixmap(pm);
        } else {
            // Drops the picture of an earlier revision when the session no longer holds a
            // signature.
            m_assinatura->clear();
        }
        if (sessao.selfieJpeg)
            m_selfie->setPixmap(
                tdsd_d::selfieArredondada(QImage::fromData(*sessao.selfieJpeg), QSize(160, 160), dpr));
        else
            m_selfie->clear();
    }

    // Cancel and refuse share this condition, which reject() also checks, so Escape and the button
    // agree. Accepting has its own condition in podeAceitar().
    const bool livre = m_controller->podeAgir();
    m_cancelar->setEnabled(livre);
    m_recusar->setVisible(m_controller->mostraRecusar());
    m_recusar->setEnabled(livre);
    m_recusar->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
    m_recusando->setVisible(s.recusando);
    m_aceitar->setEnabled(m_controller->podeAceitar());
    m_aceitando->setVisible(s.aceitando);
}

// The controller is handed dataSource by reference, so it must outlive the dialog and not just
// this call.
OwnedTask<bool> abrirTermoDigitalSessionDialog(QWidget* parent, std::shared_ptr<TermoDigitalSession> session,
                                               SalesLocalDataSource& dataSource) {
    CompanyApiOptions sigvel;
    // The dialog deletes itself after closing, so it is held through a QPointer and the result is
    // taken from the finished signal, not read from the dialog afterwards.
    QPointer<TermoDigitalSessionDialog> dialog =
        new TermoDigitalSessionDialog(std::move(session), dataSource, std::move(sigvel), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once instead of blocking. The session start is queued with a zero timer,
    // so it runs only when the event loop does, after the await below is listening.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // Refusing and cancelling both end as Rejected and give false; the caller cannot tell them
    // apart.
    co_return result == QDialog::Accepted;
}

}  // namespace vk
