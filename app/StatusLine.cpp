/*
 * Shows a message and, for long work, a progress bar with a cancel button. WorkStarted arms a
 * single-shot timer whose timeout reveals both widgets, and WorkEnded disarms it and hides them,
 * so the two calls belong in pairs. The message is independent of this: it stays after the work
 * until Say replaces it.
 */
#include "app/StatusLine.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TStatusLine::TStatusLine(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("statusMessage"));
    message_->setIndent(4);
    addWidget(message_, 1);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("buildProgress"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(160);
    addPermanentWidget(progress_);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("btCancelar"));
    // The busy pointer stays over the whole window during a build; the button is still heard.
    cancel_->setFocusPolicy(Qt::NoFocus);
    addPermanentWidget(cancel_);
    progress_->hide();
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel();
    });
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    delay_->setInterval(ProgressDelayMs);
    connect(delay_, &QTimer::timeout, this, [this] {
        progress_->show();
        cancel_->show();
    });
}

void TStatusLine::WorkStarted(const QString& what)
{
    progress_->setValue(0);
    Say(what);
    delay_->start();
}

void TStatusLine::WorkProgress(double fraction)
{
    // The bar runs from 0 to 1000, so 0.25 becomes 250; QProgressBar ignores a value outside its
    // range.
    progress_->setValue(static_cast<int>(fraction * 1000));
}

void TStatusLine::WorkEnded()
{
    // Without the stop, work shorter than the delay would have its bar appear after it had ended.
    delay_->stop();
    progress_->hide();
    cancel_->hide();
}

void TStatusLine::Say(const QString& text) { message_->setText(text); }

QString TStatusLine::Said() const { return message_->text(); }

QString BuiltText(long long triangles, double seconds, char separator)
{
    // Thousands grouped with a thin space, which no desktop reads as a decimal separator.
    QString count = QString::number(triangles);
    // Works from the right: 1234567 gets spaces at 4 and then 1. For a negative count the limit is
    // 1, so -123 gets no space after its sign.
    for (qsizetype i = count.size() - 3; i > (triangles < 0 ? 1 : 0); i -= 3)
        count.insert(i, QChar(0x2009));
    // 0.25 gives "0.25" and 12.34 gives "12.3", before the separator is swapped.
    QString time = QString::number(seconds, 'f', seconds < 10 ? 2 : 1);
    time.replace(QLatin1Char('.'), QLatin1Char(separator));
    return count + (triangles == 1 ? QStringLiteral(" triángulo en ") : QStringLiteral(" triángulos en ")) + time
        + QStringLiteral(" s");
}
