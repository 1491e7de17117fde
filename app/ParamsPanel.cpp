/*
 * Keeps each parameter's number box, slider and range in step; the number box holds the value, and
 * the slider shows where it lies in the range. A user's change arrives by signal at SliderMoved,
 * ValueTyped or RangeChanged, which updates the other controls with their signals blocked and
 * calls OnChanged if the value is affected. Without the blocking, a typed value would move the
 * slider, whose handler would write back a value rounded to a slider step.
 */
#include "app/ParamsPanel.h"

#include "document/SurfaceDocument.h"
#include "formula/Parsglb.h"
#include "runtime/Convert.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// The start-up value of every parameter (the engine's default), and the range its slider starts with.
constexpr double StartValue = static_cast<double>(DefaultParameterValue), StartLow = Startup::ParameterFrom,
                 StartHigh = Startup::ParameterTo;
// Bounds the values and the range ends alike: a number box brings anything beyond to the nearer
// limit, also when it comes through Set.
constexpr double Widest = 1e6;

// Number boxes write numbers as the edits of the form are read: with the desktop's separator.
QLocale NumberLocale()
{
    // Only a comma picks the Spanish locale; any other separator gets the point of the C locale.
    QLocale locale = DecimalSeparator() == ',' ? QLocale(QLocale::Spanish, QLocale::Spain) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QDoubleSpinBox* NumberBox(QWidget* parent, double value)
{
    QDoubleSpinBox* box = new QDoubleSpinBox(parent);
    box->setLocale(NumberLocale());
    // Decimals and range come before the value, because setValue rounds and clamps to what the box
    // has then. With Qt's defaults (two decimals, 0 to 99.99) 0.1234 would become 0.12 and -5
    // would become 0.
    box->setDecimals(4);
    box->setRange(-Widest, Widest);
    box->setSingleStep(0.1);
    box->setValue(value);
    // Told when the typing ends (Enter, leaving the box, the arrows), not at every key.
    box->setKeyboardTracking(false);
    box->setMaximumWidth(96);
    return box;
}

} // namespace

TParamsPanel::TParamsPanel(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Parametros"));
    setWindowTitle(QStringLiteral("Parámetros"));
    QGridLayout* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("desde"), this), 0, 3, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("hasta"), this), 0, 4, Qt::AlignHCenter);
    for (int i = 0; i < Count; ++i) {
        const QString letter(QChar('a' + i));
        TRow& row = rows_[i];
        row.Slider = new QSlider(Qt::Horizontal, this);
        row.Slider->setRange(0, SliderSteps);
        row.Slider->setMinimumWidth(180);
        row.Slider->setObjectName(QStringLiteral("slider_") + letter);
        row.Value = NumberBox(this, StartValue);
        row.Value->setObjectName(QStringLiteral("value_") + letter);
        row.Low = NumberBox(this, StartLow);
        row.Low->setObjectName(QStringLiteral("low_") + letter);
        row.High = NumberBox(this, StartHigh);
        row.High->setObjectName(QStringLiteral("high_") + letter);
        grid->addWidget(new QLabel(letter, this), i + 1, 0);
        grid->addWidget(row.Slider, i + 1, 1);
        grid->addWidget(row.Value, i + 1, 2);
        grid->addWidget(row.Low, i + 1, 3);
        grid->addWidget(row.High, i + 1, 4);
        PlaceSlider(i);
        // Connected after the row has its start values, so filling it runs no handler. Each lambda
        // copies `i`, which is gone by the time a signal comes.
        connect(row.Slider, &QSlider::valueChanged, this, [this, i] { SliderMoved(i); });
        connect(row.Value, &QDoubleSpinBox::valueChanged, this, [this, i] { ValueTyped(i); });
        connect(row.Low, &QDoubleSpinBox::valueChanged, this, [this, i] { RangeChanged(i); });
        connect(row.High, &QDoubleSpinBox::valueChanged, this, [this, i] { RangeChanged(i); });
    }
}

std::array<long double, TParamsPanel::Count> TParamsPanel::Values() const
{
    std::array<long double, Count> values;
    for (int i = 0; i < Count; ++i)
        values[i] = rows_[i].Value->value();
    return values;
}

void TParamsPanel::Set(int index, double value, double low, double high)
{
    const TRow& row = rows_[index];
    // All three boxes are quiet, or setting the low end would run RangeChanged against the old
    // high end and could move the old value. The value is not clamped to the new range; the slider
    // just stops at an end.
    const QSignalBlocker quietLow(row.Low), quietHigh(row.High), quietValue(row.Value);
    row.Low->setValue(low);
    row.High->setValue(high);
    row.Value->setValue(value);
    PlaceSlider(index);
}

void TParamsPanel::PlaceSlider(int index)
{
    const TRow& row = rows_[index];
    const double low = row.Low->value(), high = row.High->value();
    // The value's share of the range: 1 in -2 to 2 gives 0.75, step 750. Crossed ends work too: 1
    // in 2 to -2 gives 0.25. Equal ends would divide by zero, so the slider goes to its start.
    const double at = high != low ? (row.Value->value() - low) / (high - low) : 0.0;
    const QSignalBlocker quiet(row.Slider);
    row.Slider->setValue(static_cast<int>(std::lround(std::clamp(at, 0.0, 1.0) * SliderSteps)));
}

void TParamsPanel::SliderMoved(int index)
{
    const TRow& row = rows_[index];
    const double low = row.Low->value(), high = row.High->value();
    const int step = row.Slider->value();
    // The ends are the range's own numbers, not a sum that may miss them by a rounding.
    const double value = step == 0 ? low : step == SliderSteps ? high : low + (high - low) * step / SliderSteps;
    {
        // Quiet, or ValueTyped would call OnChanged a second time. The box rounds to four
        // decimals, so in a very narrow range neighbouring steps can give the same value.
        const QSignalBlocker quiet(row.Value);
        row.Value->setValue(value);
    }
    if (OnChanged)
        OnChanged();
}

void TParamsPanel::ValueTyped(int index)
{
    PlaceSlider(index);
    if (OnChanged)
        OnChanged();
}

void TParamsPanel::RangeChanged(int index)
{
    const TRow& row = rows_[index];
    // The user edits one end at a time, so low may pass high for a while. The ends are ordered
    // here because std::clamp needs that; the boxes keep what was typed. With value 5 and a range
    // cut to 0 to 3, the value becomes 3.
    const double low = std::min(row.Low->value(), row.High->value());
    const double high = std::max(row.Low->value(), row.High->value());
    const double value = row.Value->value();
    if (value < low || value > high) {
        // The value keeps to the range: it moves to the nearer end, and that is a change.
        {
            const QSignalBlocker quiet(row.Value);
            row.Value->setValue(std::clamp(value, low, high));
        }
        PlaceSlider(index);
        if (OnChanged)
            OnChanged();
        return;
    }
    // The value still fits, so only the slider's position changes and OnChanged is not called.
    PlaceSlider(index);
}
