/*
 * Builds a modal card with a bar and a caption. With reject() empty, Escape leaves it up, and
 * finish() closes it through done(), which does not pass through reject().
 */
#include "presentation/widgets/busy_notice.h"

#include "presentation/widgets/rounded_dialog_card.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vk {

BusyNotice::BusyNotice(QWidget* parent, const QString& objectName, const QString& caption) : QDialog(parent) {
    setObjectName(objectName);
    setModal(true);
    QFrame* card = makeRoundedDialogCard(this, 16);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* bar = new QProgressBar(card);
    // A range of 0 to 0 puts the bar in its busy state, with no end to reach.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(180);
    bar->setAccessibleName(caption);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    m_caption = new QLabel(caption, card);
    m_caption->setObjectName(objectName + QStringLiteral("Texto"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    column->addWidget(m_caption);
    // Names the dialog itself for screen readers.
    setAccessibleName(caption);
}

void BusyNotice::finish() {
    done(QDialog::Accepted);
    deleteLater();
}

}  // namespace vk
