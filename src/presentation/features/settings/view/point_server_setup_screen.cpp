/*
 * Shows a small form for the host and port of the main computer and passes each edit to a
 * controller that the screen creates and owns. The constructor connects the widgets and then
 * starts loading; when the state first reports loaded, render() fills both fields, and it leaves
 * their text alone from then on. Saving starts from the button or from Enter in the port field,
 * and the button reflects the saving state. The screen's own app bar is hidden while an ancestor
 * is the app shell.
 */
#include "presentation/features/settings/view/point_server_setup_screen.h"

#include "core/async/spawn.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/settings/controller/point_server_setup_controller.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vk {

// Walks up from the parent, so the widget itself does not count, and a null or parentless widget
// gives false. An ancestor matches by class name or by a true vkAppShell property; an unset
// property reads as false. The name is a plain string, so renaming the class or its namespace
// would break the match without a compile error.
bool isInsideAppShell(const QWidget* widget) {
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->inherits("vk::AppShell") || w->property("vkAppShell").toBool()) return true;
    return false;
}

namespace {

QLineEdit* addField(QVBoxLayout* layout, QWidget* parent, const QString& label, const QString& hint,
                    const QString& name) {
    auto* caption = new QLabel(label, parent);
    caption->setProperty("vkText", QStringLiteral("inputLabel"));
    layout->addWidget(caption);
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    // Ties the caption to the field, which lets accessibility tools use the caption as the field's
    // name.
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

}  // namespace

PointServerSetupScreen::PointServerSetupScreen(QWidget* parent)
    : QWidget(parent), m_controller(new PointServerSetupController(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* appBar = new QFrame(this);
    appBar->setProperty("vkRole", QStringLiteral("appBar"));
    auto* barLayout = new QHBoxLayout(appBar);
    auto* barTitle = new QLabel(QStringLiteral("Configurar conexao do ponto"), appBar);
    barTitle->setObjectName(QStringLiteral("appBarTitle"));
    barTitle->setProperty("vkText", QStringLiteral("titleLarge"));
    barLayout->addWidget(barTitle);
    // Kept as a member because showEvent() decides later whether the bar is visible.
    m_appBar = appBar;
    outer->addWidget(appBar);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* intro = new QLabel(
        QStringLiteral("Este dispositivo é um ponto adicional. Ele precisa do endereço de rede do app "
                       "principal para enviar pedidos e materiais."),
        body);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_host = addField(layout, body, QStringLiteral("IP do computador principal"),
                      QStringLiteral("Ex.: 192.168.0.10"), QStringLiteral("pointHost"));
    m_host->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_port = addField(layout, body, QStringLiteral("Porta de conexao"), QStringLiteral("Ex.: 5002"),
                      QStringLiteral("pointPort"));
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);

    m_save = new QPushButton(QStringLiteral("Salvar e continuar"), body);
    m_save->setObjectName(QStringLiteral("pointSave"));
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The layout sits inside the button, so the busy bar is drawn on the button at its left edge
    // while the button goes on painting its own text.
    auto* saveLayout = new QHBoxLayout(m_save);
    saveLayout->setContentsMargins(12, 0, 12, 0);
    m_busy = new QProgressBar(m_save);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(18, 18);
    m_busy->hide();
    saveLayout->addWidget(m_busy, 0, Qt::AlignLeft | Qt::AlignVCenter);
    saveLayout->addStretch();
    layout->addWidget(m_save);

    auto* note =
        new QLabel(QStringLiteral("Não há validações extras no ponto. O app principal controla autenticação "
                                  "e validade; o ponto apenas consome a API do principal usando este "
                                  "endereço."),
                   body);
    note->setObjectName(QStringLiteral("pointNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    layout->addWidget(note);
    outer->addWidget(body, 1);

    // textChanged also fires for changes made in code, so the values that render() puts into the
    // fields reach the controller by the same path as typed ones.
    connect(m_host, &QLineEdit::textChanged, m_controller, &PointServerSetupController::setHost);
    connect(m_port, &QLineEdit::textChanged, m_controller, &PointServerSetupController::setPort);
    connect(m_save, &QPushButton::clicked, m_controller, [this] { spawn(m_controller->save()); });
    // click() does nothing on a disabled button, so Enter is ignored while render() has the button
    // disabled for a save.
    connect(m_port, &QLineEdit::returnPressed, m_save, &QPushButton::click);
    connect(m_controller, &PointServerSetupController::stateChanged, this, &PointServerSetupScreen::render);
    connect(m_controller, &PointServerSetupController::notice, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    // Must follow the connections: a stateChanged or notice emitted during this call would
    // otherwise find no receiver, and the fields could stay empty.
    spawn(m_controller->load());
}

PointServerSetupScreen::~PointServerSetupScreen() = default;

bool PointServerSetupScreen::isSaving() const {
    return m_controller->state().saving;
}

bool PointServerSetupScreen::isLoaded() const {
    return m_controller->state().loaded;
}

void PointServerSetupScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Checked at each show rather than in the constructor, since the screen may be placed in the
    // shell only after it is built. A move to another parent is picked up at the next show.
    m_appBar->setVisible(!isInsideAppShell(this));
}

void PointServerSetupScreen::render() {
    const PointServerSetupState& s = m_controller->state();
    // The fields take the stored values once; afterwards they are the user's.
    if (s.loaded && !m_filled) {
        // Set before the fields are filled, because setText() calls into the controller through
        // textChanged. Should that lead to another stateChanged, the nested render() skips this
        // block instead of filling the fields again.
        m_filled = true;
        m_host->setText(s.host);
        m_port->setText(s.port);
    }
    m_save->setEnabled(!s.saving);
    m_save->setText(s.saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar e continuar"));
    // An empty QIcon removes the icon during a save, leaving the left side of the button to the
    // busy bar. When saving turns false, the text, icon and enabled state all return in the same
    // pass.
    m_save->setIcon(s.saving ? QIcon() : style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_busy->setVisible(s.saving);
}

}  // namespace vk
