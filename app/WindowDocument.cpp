/*
 * Moves the window's state between its widgets and a plain TWindowState, and tells whether it has
 * changed since it was last recorded. GatherWindowState reads the form and the parameter panel,
 * and ApplyWindowState writes them. TWindowDocument keeps one such state as the baseline that
 * Modified compares with, and AskToSave puts the question about unsaved changes.
 */
#include "app/WindowDocument.h"

#include "app/ErrorDisplay.h"
#include "app/Form1.h"
#include "app/ParamsPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

TWindowState GatherWindowState(const TForm1& form, const TParamsPanel& params)
{
    TWindowState state;
    state.Texts = form.SurfaceTexts();
    for (int i = 0; i < TParamsPanel::Count; ++i)
        state.Parameters[static_cast<std::size_t>(i)]
            = { params.Value(i)->value(), params.Low(i)->value(), params.High(i)->value() };
    state.LightOn = form.chLight->isChecked();
    state.Filled = form.chPolygonMode->isChecked();
    state.Cubo = form.chCubo->isChecked();
    state.Ejes = form.chEdges->isChecked();
    state.AngleX = form.AngleX;
    state.AngleY = form.AngleY;
    state.Distance = form.Distance;
    state.ZNear = form.ZNear;
    state.ZFar = form.ZFar;
    state.AngleZ = form.AngleZ;
    return state;
}

void ApplyWindowState(TForm1& form, TParamsPanel& params, const TWindowState& state)
{
    form.SetSurfaceTexts(state.Texts);
    for (int i = 0; i < TParamsPanel::Count; ++i) {
        const TParameterValues& p = state.Parameters[static_cast<std::size_t>(i)];
        params.Set(i, p.Value, p.From, p.To);
    }
    // Read back after the loop, so that the form takes the values the panel now holds.
    form.Params = params.Values();
    form.chLight->setChecked(state.LightOn);
    form.chPolygonMode->setChecked(state.Filled);
    form.chCubo->setChecked(state.Cubo);
    form.chEdges->setChecked(state.Ejes);
    form.SetView(state.AngleX, state.AngleY, state.Distance, state.ZNear, state.ZFar, state.AngleZ);
}

// Numbers are compared exactly, with no tolerance, so a baseline must hold them as the widgets
// give them back, or rounding would count as a change. A field added to TWindowState has to be
// added here and in the two functions above.
bool SameWindowState(const TWindowState& a, const TWindowState& b)
{
    for (const TTextField& field : TextFields())
        if (a.Texts.*field.Field != b.Texts.*field.Field)
            return false;
    for (std::size_t i = 0; i < a.Parameters.size(); ++i) {
        const TParameterValues &p = a.Parameters[i], &q = b.Parameters[i];
        if (p.Value != q.Value || p.From != q.From || p.To != q.To)
            return false;
    }
    return a.LightOn == b.LightOn && a.Filled == b.Filled && a.Cubo == b.Cubo && a.Ejes == b.Ejes
        && a.AngleX == b.AngleX && a.AngleY == b.AngleY && a.Distance == b.Distance && a.ZNear == b.ZNear
        && a.ZFar == b.ZFar && a.AngleZ == b.AngleZ;
}

// Replaces path, base and baseline together; from here on Modified measures against `shown`.
void TWindowDocument::Shown(const QString& path, const TSurfaceDocument& base, const TWindowState& shown)
{
    path_ = path;
    base_ = base;
    shown_ = shown;
}

bool TWindowDocument::Modified(const TWindowState& now) const
{
    // With no baseline recorded there is nothing to differ from, and the answer is false.
    return shown_ && !SameWindowState(*shown_, now);
}

QString TWindowDocument::Name() const
{
    return path_.isEmpty() ? QStringLiteral("Sin título") : QFileInfo(path_).fileName();
}

// A modified /tmp/a.txt gives "*a.txt — " and the application title; without a path the title
// stands alone, and the name from Name() is left out.
QString TWindowDocument::Title(bool modified) const
{
    const QString mark = modified ? QStringLiteral("*") : QString();
    if (path_.isEmpty())
        return mark + ApplicationTitle;
    return mark + Name() + QStringLiteral(" — ") + ApplicationTitle;
}

namespace {

// Returned by reference, so SetSavePrompt can replace it; being a local static, it is made at the
// first call.
TSavePrompt& CurrentPrompt()
{
    static TSavePrompt prompt;
    return prompt;
}

} // namespace

TSaveAnswer AskToSave(QWidget* parent, const QString& name)
{
    // A prompt that is set answers in place of the message box; setting an empty one brings the
    // box back.
    if (CurrentPrompt())
        return CurrentPrompt()(name);
    QMessageBox box(QMessageBox::Warning, ApplicationTitle,
        QStringLiteral("«%1» tiene cambios sin guardar.").arg(name), QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("¿Quieres guardarlos antes? Si no los guardas, se perderán."));
    QPushButton* save = box.addButton(QStringLiteral("&Guardar"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&No guardar"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape or closing the box counts as the cancel button, so neither discards the changes.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return TSaveAnswer::Save;
    if (box.clickedButton() == discard)
        return TSaveAnswer::Discard;
    return TSaveAnswer::Cancel;
}

void SetSavePrompt(TSavePrompt prompt) { CurrentPrompt() = std::move(prompt); }
