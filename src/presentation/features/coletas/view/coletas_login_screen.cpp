/*
 * Shows a login form in fixed dark colours and passes what is entered to its controller. The
 * controller's state decides the rest: the busy bar or the fields, the remembered login, the error
 * lines and whether the button can be pressed. The constructor builds and connects the widgets,
 * draws the first state and then lets bootstrap() run from the event loop. After that each
 * stateChanged signal leads to render().
 */
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "core/theme/focus_ring_rule.h"

#include "core/ui/page_scroll_area.h"
#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/widgets/app_icon.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace coletas_login_detail {

// The page's own look: dark surfaces, light text, a green accent, whatever the program's look.
const QColor kFundo(0x12, 0x16, 0x14);
const QColor kCampo(0x1E, 0x24, 0x21);
const QColor kTexto(0xEC, 0xEF, 0xEC);
const QColor kTextoSuave(0xB5, 0xC0, 0xB9);
const QColor kVerde(0x4C, 0xAF, 0x50);
const QColor kVerdeEscuro(0x1B, 0x5E, 0x20);
const QColor kErro(0xFF, 0x8A, 0x80);

// The arguments of arg() must keep the order of the place markers: 1 background, 2 text, 3 soft
// text, 4 field, 5 green, 6 error, 7 dark green. The selectors start with the object name of the
// screen, so the rules stay inside it, and they depend on the names coletasLogin and coletasEntrar
// staying as they are. The focus ring rule is joined on after the markers are replaced.
QString lookSheet() {
    return QStringLiteral(
               "#coletasLogin { background-color: %1; }"
               "#coletasLogin QLabel { color: %2; background: transparent; }"
               "#coletasLogin QLabel[vkRole=\"muted\"] { color: %3; }"
               "#coletasLogin QLabel[vkRole=\"error\"] { color: %6; }"
               "#coletasLogin QLineEdit { background-color: %4; color: %2; border: 1px solid %3;"
               " border-radius: 6px; padding: 8px; selection-background-color: %5; }"
               "#coletasLogin QLineEdit:focus { border: 2px solid %5; }"
               "#coletasLogin QCheckBox { color: %2; }"
               "#coletasLogin QPushButton#coletasEntrar { background-color: %5; color: #0B1F0C; border: none;"
               " border-radius: 8px; font-weight: 600; }"
               "#coletasLogin QPushButton#coletasEntrar:disabled { background-color: %7; color: %3; }")
               .arg(kFundo.name(), kTexto.name(), kTextoSuave.name(), kCampo.name(), kVerde.name(),
                    kErro.name(), kVerdeEscuro.name()) +
           focusRingRule(QStringLiteral("#coletasLogin QPushButton#coletasEntrar"), kFundo, kVerde, QString(),
                         8);
}

// Starts hidden, and a hidden widget takes no room in the layout, so the form closes up until
// render() has a message to show.
QLabel* errorLine(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("vkRole", QStringLiteral("error"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLineEdit* field(const QString& name, const QString& label, AppIcon icon, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The label exists only as placeholder and disappears with the first character; the accessible
    // name keeps it available to screen readers.
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->addAction(appIcon(icon, kTextoSuave, 18), QLineEdit::LeadingPosition);
    return edit;
}

}  // namespace coletas_login_detail

namespace cld = coletas_login_detail;

ColetasLoginScreen::ColetasLoginScreen(AuthController& auth, std::function<void(const QString&)> navigate,
                                       MachineIdSource machineId, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("coletasLogin"));
    // A QWidget subclass does not paint the background of a style sheet on its own. Without this
    // attribute the dark background of the screen would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(cld::lookSheet());
    // Carries the same colours into the palette for what the sheet has no rule for, such as the
    // placeholder text and parts that are drawn from the palette.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, cld::kFundo);
    dark.setColor(QPalette::WindowText, cld::kTexto);
    dark.setColor(QPalette::Base, cld::kCampo);
    dark.setColor(QPalette::Text, cld::kTexto);
    dark.setColor(QPalette::Highlight, cld::kVerde);
    dark.setColor(QPalette::PlaceholderText, cld::kTextoSuave);
    setPalette(dark);
    // The navigation callback and the machine id source move on to the controller; the screen has
    // no use for them afterwards.
    m_controller = new ColetasLoginController(auth, std::move(navigate), std::move(machineId), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new PageScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Makes the area and the content widget, which sits two levels below it under the viewport,
    // transparent, so that the colour of the screen shows through.
    area->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget(area);
    auto* centre = new QVBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto* column = new QWidget(content);
    column->setMaximumWidth(420);
    column->setMinimumWidth(300);
    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Varkendal_ Coletas"), column);
    title->setObjectName(QStringLiteral("coletasLoginTitulo"));
    title->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 700;"));
    title->setAlignment(Qt::AlignCenter);
    form->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("App do motorista — somente coletas em campo"), column);
    subtitle->setProperty("vkRole", QStringLiteral("muted"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    form->addWidget(subtitle);
    form->addSpacing(16);

    // The progress bar until the stored login is read, then the fields (no stacked pages: they
    // would keep the height of the first layout and cut "Entrar" under a long message).
    m_busy = new QProgressBar(column);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    form->addWidget(m_busy);
    m_fields = new QWidget(column);
    QWidget* fields = m_fields;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(6);
    m_user = cld::field(QStringLiteral("coletasUsuario"), QStringLiteral("Usuário"), AppIcon::person, fields);
    fieldColumn->addWidget(m_user);
    m_userError = cld::errorLine(QStringLiteral("coletasUsuarioErro"), fields);
    fieldColumn->addWidget(m_userError);
    m_password = cld::field(QStringLiteral("coletasSenha"), QStringLiteral("Senha"), AppIcon::shield, fields);
    m_password->setEchoMode(QLineEdit::Password);
    fieldColumn->addWidget(m_password);
    m_passwordError = cld::errorLine(QStringLiteral("coletasSenhaErro"), fields);
    fieldColumn->addWidget(m_passwordError);
    m_remember = new QCheckBox(QStringLiteral("Memorizar usuário e senha"), fields);
    m_remember->setObjectName(QStringLiteral("coletasMemorizar"));
    fieldColumn->addWidget(m_remember, 0, Qt::AlignLeft);
    m_error = cld::errorLine(QStringLiteral("coletasLoginErro"), fields);
    fieldColumn->addWidget(m_error);
    m_enter = new QPushButton(QStringLiteral("Entrar"), fields);
    m_enter->setObjectName(QStringLiteral("coletasEntrar"));
    m_enter->setFixedHeight(48);
    m_enter->setDefault(true);
    fieldColumn->addWidget(m_enter);
    form->addWidget(fields);
    // Centred by stretches: an aligned column would keep the height of its unwrapped lines.
    auto* middle = new QHBoxLayout;
    middle->addStretch(1);
    // The three equal factors offer the column a third of the width, held between 300 and 420.
    // With 600 available a third would be 200, so it gets 300 and each side 150; with 1500 a third
    // would be 500, so it gets 420 and each side 540.
    middle->addWidget(column, 1);
    middle->addStretch(1);
    centre->addLayout(middle);
    centre->addStretch(1);
    area->setWidget(content);
    outer->addWidget(area);

    // Shared by the button and the Enter key in the password field. Both texts go over as typed,
    // with no test for empty input here; complaints come back through the state as erroUsuario,
    // erroSenha or erro.
    const auto submit = [this] { m_controller->submit(m_user->text(), m_password->text()); };
    // Enter in the user field only moves on to the password and sends nothing.
    connect(m_user, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, submit);
    connect(m_enter, &QPushButton::clicked, this, submit);
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) { m_controller->setMemorizar(on); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    render();
    // Deferred until the event loop runs, with the connection to render() already in place. The
    // controller as context cancels the call if the screen is closed before that.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->bootstrap(); });
}

void ColetasLoginScreen::render() {
    const ColetasLoginState& s = m_controller->state();
    m_busy->setVisible(!s.pronto);
    m_fields->setVisible(s.pronto);
    // The remembered login is filled in once, as soon as the state says it was read. render() runs
    // again on later state changes, and without m_filled it would overwrite what the user has
    // typed since. An empty remembered value leaves its field alone. With a remembered user the
    // focus goes to the password, otherwise to the user field.
    if (!m_filled && s.lido) {
        m_filled = true;
        if (!s.usuarioLembrado.isEmpty()) m_user->setText(s.usuarioLembrado);
        if (!s.senhaLembrada.isEmpty()) m_password->setText(s.senhaLembrada);
        // The hands go where typing starts.
        (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
    }
    {
        // setChecked() would emit toggled and call setMemorizar() from inside render(). The
        // blocker lives only in this small block, so clicks by the user are reported again right
        // after it.
        const QSignalBlocker quiet(m_remember);
        m_remember->setChecked(s.memorizar);
    }
    // While the controller is busy neither the choice to remember nor the button can be clicked,
    // and the button text shows that the login is under way.
    m_remember->setEnabled(!s.ocupado);
    m_enter->setEnabled(!s.ocupado);
    m_enter->setText(s.ocupado ? QStringLiteral("Entrando…") : QStringLiteral("Entrar"));
    // Each error line follows its optional in both directions: a message shows the line, and a
    // missing one hides it and empties its text, so no old message is left behind.
    m_userError->setVisible(s.erroUsuario.has_value());
    m_userError->setText(s.erroUsuario.value_or(QString()));
    m_passwordError->setVisible(s.erroSenha.has_value());
    m_passwordError->setText(s.erroSenha.value_or(QString()));
    // The line above the button is separate from the two field errors, so it can show together
    // with them.
    m_error->setVisible(s.erro.has_value());
    m_error->setText(s.erro.value_or(QString()));
}

}  // namespace vk
