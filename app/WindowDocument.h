// The surface the window shows as a document: the window's state gathered into a TWindowState and
// applied from one, the file it was opened from or saved to, and whether it has unsaved changes.
//
// An unsaved change is any difference between the state the window shows now and the state it
// showed right after the document was opened, saved, made new or taken from the gallery: a text of
// the form (formula, bounds, densities), a parameter's value or its slider's range, one of the four
// check boxes, or the view (angles, eye distance, the clipping planes). The surface built and the
// panel's size are no part of the document and never count. The comparison is made between states
// gathered from the window, so a value that the window's controls round (a number box with four
// decimals) is compared as the window holds it, not as the file wrote it.
#pragma once

#include "document/SurfaceDocument.h"
#include "document/WindowState.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TForm1;
class TParamsPanel;

// What the window shows now: the texts of the ten boxes, the parameters with their ranges, the four
// check boxes and the view.
TWindowState GatherWindowState(const TForm1& form, const TParamsPanel& params);
// Fills the window from `state` (texts, parameters and ranges, check boxes, view) and hands the
// parameters to the form; builds and draws nothing.
void ApplyWindowState(TForm1& form, TParamsPanel& params, const TWindowState& state);
// Equal in everything a document holds.
bool SameWindowState(const TWindowState& a, const TWindowState& b);

class TWindowDocument {
public:
    // The document now shown: from `path` (empty for one that has no file yet), `base` (what is kept
    // when it is written: title, description, fields of other programs), and the state the window
    // shows for it, against which changes are told.
    void Shown(const QString& path, const TSurfaceDocument& base, const TWindowState& shown);

    const QString& Path() const { return path_; }
    const TSurfaceDocument& Base() const { return base_; }
    // A state was shown (the start-up document once the window is first shown).
    bool HasState() const { return shown_.has_value(); }
    // Whether `now` differs from the state shown; false until a state was shown.
    bool Modified(const TWindowState& now) const;

    // The file's name, or "Sin título".
    QString Name() const;
    // The window's title: "leccion.superficie — Superficies implícitas", the program's name alone
    // for a document without a file; a leading "*" while there are unsaved changes.
    QString Title(bool modified) const;

private:
    QString path_;
    TSurfaceDocument base_;
    std::optional<TWindowState> shown_;
};

// The answer to "save the changes?" before they would be lost.
enum class TSaveAnswer { Save, Discard, Cancel };
// Asks with a modal box ("Guardar", "No guardar", "Cancelar") about the document named `name`.
TSaveAnswer AskToSave(QWidget* parent, const QString& name);
// Replaces the box (tests answer without a modal dialog); an empty function puts it back.
using TSavePrompt = std::function<TSaveAnswer(const QString& name)>;
void SetSavePrompt(TSavePrompt prompt);
