#include "presentation/features/pesagem/widgets/dialogo_cadastro_dvr.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/pesagem/controller/dvr_cadastro_controller.h"
#include "presentation/widgets/form_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vk {

namespace dialogo_cadastro_dvr_detail {

QWidget* field(const QString& caption, QWidget* input) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* label = form_parts::caption(caption, box);
    label->setBuddy(input);
    column->addWidget(label);
    column->addWidget(input);
    return box;
}

QLineEdit* line(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

QComboBox* channels(const QString& name) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    for (int canal = DvrCadastroController::kCanalMin; canal <= DvrCadastroController::kCanalMax; ++canal)
        combo->addItem(QStringLiteral("Canal ") + QString::number(canal), canal);
    return combo;
}

void setText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

void setChannel(QComboBox* combo, int canal) {
    const int index = combo->findData(canal);
    if (index < 0 || combo->currentIndex() == index) return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

}  // namespace dialogo_cadastro_dvr_detail

DialogoCadastroDvr::DialogoCadastroDvr(QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {
    namespace d = dialogo_cadastro_dvr_detail;
    setObjectName(QStringLiteral("dialogoCadastroDvr"));
    setWindowTitle(QStringLiteral("DVR Intelbras"));
    setModal(true);
    m_controller = new DvrCadastroController(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("DVR Intelbras"));
    heading->setProperty("vkText", QStringLiteral("headlineSmall"));
    outer->addWidget(heading);
    m_extras = new QVBoxLayout;
    m_extras->setSpacing(8);
    outer->addLayout(m_extras);

    m_nome = d::line(QStringLiteral("dvrNome"));
    outer->addWidget(d::field(QStringLiteral("Nome"), m_nome));
    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(12);
    m_ip = d::line(QStringLiteral("dvrIp"));
    m_ip->setPlaceholderText(QStringLiteral("192.168.0.10"));
    addressRow->addWidget(d::field(QStringLiteral("IP do DVR"), m_ip), 2);
    m_prefixo = d::line(QStringLiteral("dvrPrefixoRede"));
    m_prefixo->setPlaceholderText(QStringLiteral("192.168.0"));
    addressRow->addWidget(d::field(QStringLiteral("Prefixo da rede"), m_prefixo), 1);
    outer->addLayout(addressRow);
    auto* loginRow = new QHBoxLayout;
    loginRow->setSpacing(12);
    m_usuario = d::line(QStringLiteral("dvrUsuario"));
    loginRow->addWidget(d::field(QStringLiteral("Usuário"), m_usuario), 1);
    m_senha = d::line(QStringLiteral("dvrSenha"));
    m_senha->setEchoMode(QLineEdit::Password);
    loginRow->addWidget(d::field(QStringLiteral("Senha"), m_senha), 1);
    outer->addLayout(loginRow);
    auto* channelRow = new QHBoxLayout;
    channelRow->setSpacing(12);
    m_canalTara = d::channels(QStringLiteral("dvrCanalTara"));
    channelRow->addWidget(d::field(QStringLiteral("Canal tara"), m_canalTara), 1);
    m_canalBruto = d::channels(QStringLiteral("dvrCanalBruto"));
    channelRow->addWidget(d::field(QStringLiteral("Canal bruto"), m_canalBruto), 1);
    outer->addLayout(channelRow);
    m_streamLeve = new QCheckBox(QStringLiteral("Substream (qualidade reduzida)"));
    m_streamLeve->setObjectName(QStringLiteral("dvrStreamLeve"));
    outer->addWidget(m_streamLeve);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setObjectName(QStringLiteral("dvrCancelar"));
    m_cancelar->setProperty("vkButton", QStringLiteral("text"));
    m_cancelar->setAutoDefault(false);
    buttons->addWidget(m_cancelar);
    m_salvar = new QPushButton(QStringLiteral("Salvar e usar"));
    m_salvar->setObjectName(QStringLiteral("dvrSalvar"));
    m_salvar->setDefault(true);
    buttons->addWidget(m_salvar);
    outer->addLayout(buttons);

    DvrCadastroController* c = m_controller;
    connect(m_nome, &QLineEdit::textEdited, c, &DvrCadastroController::setNome);
    connect(m_ip, &QLineEdit::textEdited, c, &DvrCadastroController::setIp);
    connect(m_usuario, &QLineEdit::textEdited, c, &DvrCadastroController::setUsuario);
    connect(m_senha, &QLineEdit::textEdited, c, &DvrCadastroController::setSenha);
    connect(m_prefixo, &QLineEdit::textEdited, c, &DvrCadastroController::setPrefixoRede);
    connect(m_canalTara, &QComboBox::currentIndexChanged, this,
            [this](int) { m_controller->setCanalTara(m_canalTara->currentData().toInt()); });
    connect(m_canalBruto, &QComboBox::currentIndexChanged, this,
            [this](int) { m_controller->setCanalBruto(m_canalBruto->currentData().toInt()); });
    connect(m_streamLeve, &QCheckBox::toggled, c, &DvrCadastroController::setStreamLeve);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, [this] { spawn(this, onSalvar()); });
    connect(c, &DvrCadastroController::stateChanged, this, &DialogoCadastroDvr::render);
    connect(c, &DvrCadastroController::message, this,
            [this](const QString& text) { SnackBar::show(this, text, 4000); });
    setMinimumWidth(520);
    render();
    spawn(this, m_controller->carregar());
    m_nome->setFocus();
}

void DialogoCadastroDvr::render() {
    namespace d = dialogo_cadastro_dvr_detail;
    const DvrCadastroState& s = m_controller->state();
    d::setText(m_nome, s.nome);
    d::setText(m_ip, s.ip);
    d::setText(m_usuario, s.usuario);
    d::setText(m_senha, s.senha);
    d::setText(m_prefixo, s.prefixoRede);
    d::setChannel(m_canalTara, s.canalTara);
    d::setChannel(m_canalBruto, s.canalBruto);
    if (m_streamLeve->isChecked() != s.streamLeve) {
        const QSignalBlocker block(m_streamLeve);
        m_streamLeve->setChecked(s.streamLeve);
    }
    m_salvar->setEnabled(!s.salvando);
    m_salvar->setText(s.salvando ? QStringLiteral("Salvando...") : QStringLiteral("Salvar e usar"));
}

QCoro::Task<void> DialogoCadastroDvr::onSalvar() {
    QPointer<DialogoCadastroDvr> self(this);
    std::optional<DvrCadastroResultado> saved = co_await m_controller->salvar();
    if (!self || !saved) co_return;
    m_resultado = std::move(saved);
    accept();
}

QCoro::Task<std::optional<DvrCadastroResultado>> mostrarDialogoCadastroDvr(QWidget* context) {
    QPointer<DialogoCadastroDvr> dialog = new DialogoCadastroDvr(context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    std::optional<DvrCadastroResultado> result;
    // Read before the dialog deletes itself on close.
    QObject::connect(dialog.data(), &QDialog::accepted, dialog.data(),
                     [&result, d = dialog.data()] { result = d->resultado(); });
    co_await awaitDialogFinished(dialog.data());
    co_return result;
}

}  // namespace vk
