/*
 * Builds the frameless please-wait dialog: the running indicator on the left, and the message with
 * an optional progress line stacked on the right. Both show methods repaint synchronously, since
 * the caller keeps the thread busy and the event loop would not paint in the meantime.
 */
#include "widgets/frm_wait_show.h"

#include "widgets/window_caption.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace pos {

TfrmWaitShow::TfrmWaitShow(QWidget* parent) : TfrmBase(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowCaption(*this, QString());
    setFixedSize(313, 53);
    auto* indicator = new QProgressBar(this);
    indicator->setObjectName(QStringLiteral("aniSearch"));
    indicator->setRange(0, 0);  // no end: the style animates it as work in progress
    indicator->setTextVisible(false);
    indicator->setFixedWidth(60);
    lblMessage_ = new QLabel(this);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    lblProgress_ = new QLabel(this);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    lblProgress_->hide();  // until the work says how far it is
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(lblMessage_);
    texts->addWidget(lblProgress_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(indicator);
    // Stretch 1 gives the texts all the width left beside the fixed 60-pixel indicator.
    layout->addLayout(texts, 1);
}

void TfrmWaitShow::showMessage(const QString& text)
{
    lblMessage_->setText(text);
    // The window is centred on the primary screen's available area each time it is shown; with no
    // screen it stays where it was.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
}

bool TfrmWaitShow::showProgress(const QString& text)
{
    constexpr qint64 kPaintIntervalMs = 100;
    // The label always holds the latest step, which the next paint shows.
    lblProgress_->setText(text);
    lblProgress_->show();
    // An invalid timer means no progress has been painted yet, so the first call always paints.
    // Calls at 0, 40 and 120 ms paint at 0 and at 120. showMessage's repaint does not restart this
    // timer.
    if (sincePainted_.isValid() && sincePainted_.elapsed() < kPaintIntervalMs)
        return false;
    sincePainted_.start();
    repaint();
    return true;
}

}  // namespace pos
