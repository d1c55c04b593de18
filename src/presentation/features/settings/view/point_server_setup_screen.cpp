#include "presentation/features/settings/view/point_server_setup_screen.h"

#include "core/async/spawn.h"
#include "core/config/points_preferences.h"
#include "core/navigation/navigator.h"
#include "core/ui/snack_bar.h"
#include "utils/user_facing_error.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vk {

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
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

}  // namespace

PointServerSetupScreen::PointServerSetupScreen(QWidget* parent) : QWidget(parent) {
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

    connect(m_save, &QPushButton::clicked, this, [this] { spawn(saveAndContinue()); });
    connect(m_port, &QLineEdit::returnPressed, m_save, &QPushButton::click);
    spawn(loadExisting());
}

void PointServerSetupScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_appBar->setVisible(!isInsideAppShell(this));
}

QCoro::Task<void> PointServerSetupScreen::loadExisting() {
    QPointer<PointServerSetupScreen> self(this);
    const std::optional<QVariantMap> config = co_await PointsPreferences::loadPointServerConfig();
    if (!self) co_return;
    const QString hostKey = QStringLiteral("host");
    const QString portKey = QStringLiteral("port");
    const bool hasHost = config && config->contains(hostKey) && !config->value(hostKey).isNull();
    const bool hasPort = config && config->contains(portKey) && !config->value(portKey).isNull();
    m_host->setText(hasHost ? config->value(hostKey).toString() : QStringLiteral("127.0.0.1"));
    m_port->setText(hasPort ? config->value(portKey).toString() : QString::number(kDefaultPort));
    m_loaded = true;
}

void PointServerSetupScreen::setSaving(bool saving) {
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Salvando...") : QStringLiteral("Salvar e continuar"));
    m_save->setIcon(saving ? QIcon() : style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_busy->setVisible(saving);
}

QCoro::Task<void> PointServerSetupScreen::saveAndContinue() {
    if (m_saving) co_return;
    QPointer<PointServerSetupScreen> self(this);
    const QString host = m_host->text().trimmed();
    bool ok = false;
    int port = m_port->text().trimmed().toInt(&ok);
    if (!ok) port = kDefaultPort;
    if (host.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Informe o IP do computador principal"));
        co_return;
    }
    setSaving(true);
    std::exception_ptr failure;
    try {
        co_await PointsPreferences::savePointServerConfig(host, port);
        if (!self) co_return;
        SnackBar::show(this, QStringLiteral("Configuração salva"));
        if (Navigator* navigator = Navigator::instance()) navigator->go(QStringLiteral("/login"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure)
        SnackBar::show(this,
                       userFacingError(failure, QStringLiteral("Nao foi possivel salvar a configuracao.")));
    setSaving(false);
}

}  // namespace vk
