// The line under the form: how the last build went (triangles and time, or why it failed), a
// warning for a box without volume, and for a build or a saved picture that takes longer than about
// half a second a progress bar with a "Cancelar" button.
#pragma once

#include <QStatusBar>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TStatusLine : public QStatusBar {
public:
    explicit TStatusLine(QWidget* parent);

    // Pressing "Cancelar".
    std::function<void()> OnCancel;

    // Long work (TWorkRunner): `what` is said while it runs.
    void WorkStarted(const QString& what);
    void WorkProgress(double fraction);
    void WorkEnded();

    // The message of the line, replacing the one before.
    void Say(const QString& text);
    QString Said() const;

    QProgressBar* Progress() const { return progress_; }
    QPushButton* CancelButton() const { return cancel_; }

    // How long work runs before its progress shows.
    static constexpr int ProgressDelayMs = 500;

private:
    QLabel* message_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QTimer* delay_;
};

// "12 345 triángulos en 0,25 s", with the desktop's decimal separator.
QString BuiltText(long long triangles, double seconds, char separator);
