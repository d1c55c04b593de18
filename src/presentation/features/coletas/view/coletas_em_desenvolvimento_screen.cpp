/*
 * Builds two static pages that tell the user a feature is not available yet. Both put the module's
 * app bar on top, through makeColetasAppBar, and let the message fill the rest. Everything is set
 * up in the constructors, and the back callback is handed on to the bar.
 */
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"

#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vk {

// The trailing widget and the callback change places between this signature and
// makeSettingsAppBar. The callback is moved, so the caller's copy is given up here.
QWidget* makeColetasAppBar(const QString& titulo, std::function<void()> back, QWidget* trailing) {
    return makeSettingsAppBar(titulo, trailing, std::move(back));
}

QString ColetasEmDesenvolvimentoScreen::textoAviso() {
    return QStringLiteral(
        "O módulo Coletas ainda não está pronto para uso em produção. Registro em campo, conferência no "
        "pátio e integração com operações serão liberados em uma atualização futura.");
}

ColetasEmDesenvolvimentoScreen::ColetasEmDesenvolvimentoScreen(const QString& titulo,
                                                               std::function<void()> back, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("coletasEmDesenvolvimento"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeColetasAppBar(titulo, std::move(back)));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    // This stretch and the equal one at the end of the column share the spare height, which keeps
    // the picture, heading and note vertically centred.
    column->addStretch(1);
    // The parent's theme is preferred, with the page itself as fallback. Its colours are read once
    // and go into the pixmap and the note's style sheet as fixed values.
    const ResolvedTheme theme = themeOf(parent ? parent : this);
    auto* picture = new QLabel(body);
    picture->setObjectName(QStringLiteral("coletasEmDesenvolvimentoIcone"));
    // The device pixel ratio is passed along so the picture can be drawn sharp on high-density
    // screens.
    picture->setPixmap(appIconPixmap(AppIcon::build, theme.colors.primary, 72, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    auto* heading = new QLabel(QStringLiteral("Em desenvolvimento"), body);
    heading->setObjectName(QStringLiteral("coletasEmDesenvolvimentoTitulo"));
    heading->setProperty("vkText", QStringLiteral("titleLarge"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* note = new QLabel(textoAviso(), body);
    note->setObjectName(QStringLiteral("coletasEmDesenvolvimentoTexto"));
    note->setProperty("vkText", QStringLiteral("bodyMedium"));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name()));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setMaximumWidth(560);
    // Centred by stretches, not by an alignment: an aligned label loses the height its wrapped
    // lines need.
    auto* noteRow = new QHBoxLayout;
    // The note gets four of six parts: a row 600 wide gives it about 400. At 1200 its share would
    // be 800, so the 560 maximum applies and the two stretches split the remaining 640.
    noteRow->addStretch(1);
    noteRow->addWidget(note, 4);
    noteRow->addStretch(1);
    column->addLayout(noteRow);
    column->addStretch(1);
    // The stretch factor gives the body all the height the app bar leaves, which the centring
    // inside it depends on.
    layout->addWidget(body, 1);
}

ColetasDisponiveisScreen::ColetasDisponiveisScreen(std::function<void()> back, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("coletasDisponiveis"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeColetasAppBar(QStringLiteral("Coletas disponíveis"), std::move(back)));
    auto* text =
        new QLabel(QStringLiteral("Em desenvolvimento.\n\nAqui aparecerão coletas agendadas/disponíveis "
                                  "para o motorista assumir (ainda sem backend)."),
                   this);
    text->setWordWrap(true);
    // Centres the text inside a label that fills the page; the label itself is added without a
    // layout alignment, so its wrapped lines have the full width.
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(text, 1);
}

}  // namespace vk
