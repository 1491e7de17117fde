// "Parámetros": a small window with a slider and a number box for each of the parameters a to f,
// and the range each slider spans, which the user may set. Every change is told at once; the window
// decides what to build (see TMainWindow: while a build runs, only the latest values wait).
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QDoubleSpinBox;
class QSlider;
class QTimer;
class QToolButton;

class TParamsPanel : public QDialog {
public:
    explicit TParamsPanel(QWidget* parent);

    static constexpr int Count = 6;      // a to f
    static constexpr int SliderSteps = 1000;

    // A value changed, by its slider, its number box or a range that no longer held it.
    std::function<void()> OnChanged;

    std::array<long double, Count> Values() const;

    // Sets parameter `index` (0 for a) and its slider's range at once, telling nothing: the caller
    // builds with the new values itself.
    void Set(int index, double value, double low, double high);

    // The controls of parameter `index` (0 for a), for tests and the keyboard.
    QSlider* Slider(int index) const { return rows_[index].Slider; }
    QDoubleSpinBox* Value(int index) const { return rows_[index].Value; }
    QDoubleSpinBox* Low(int index) const { return rows_[index].Low; }
    QDoubleSpinBox* High(int index) const { return rows_[index].High; }
    // The play button: pressed, the parameter sweeps its range from end to end and back, a step
    // every StepMilliseconds, until the button is pressed again (the pause). Each step is a change
    // as a slider's is, so builds follow as fast as they are made: a build in flight finishes, and
    // of the steps made meanwhile only the last is built.
    QToolButton* Play(int index) const { return rows_[index].Play; }
    bool Playing(int index) const;
    static constexpr int StepMilliseconds = 40;
    static constexpr int SweepSteps = 100; // steps from one end to the other
    // One step of every parameter playing (what the timer does).
    void Step();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct TRow {
        QSlider* Slider;
        QDoubleSpinBox* Value;
        QDoubleSpinBox* Low;
        QDoubleSpinBox* High;
        QToolButton* Play;
        int Direction = 1; // towards the high end, or -1
    };
    void PlayToggled(int index, bool on);
    // The value of the row's slider position.
    void SetFromSlider(const TRow& row);
    void SliderMoved(int index);
    void ValueTyped(int index);
    void RangeChanged(int index);
    void PlaceSlider(int index);

    std::array<TRow, Count> rows_;
    QTimer* timer_;
};
