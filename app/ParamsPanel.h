// "Parámetros": a small window with a slider and a number box for each of the parameters a to f,
// and the range each slider spans, which the user may set. Every change is told at once; the window
// decides what to build (see TMainWindow: while a build runs, only the latest values wait).
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QDoubleSpinBox;
class QSlider;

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

private:
    struct TRow {
        QSlider* Slider;
        QDoubleSpinBox* Value;
        QDoubleSpinBox* Low;
        QDoubleSpinBox* High;
    };
    void SliderMoved(int index);
    void ValueTyped(int index);
    void RangeChanged(int index);
    void PlaceSlider(int index);

    std::array<TRow, Count> rows_;
};
