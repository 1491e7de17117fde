// The options of "Exportar malla", asked once the file is chosen and remembered between exports:
// closing at the box, a sheet, the scale in millimetres, simplification and the objects of a 3MF
// file. It tells what the surface is as built (the companion's summary, in Spanish) and, for a
// printer's format, warns when the surface is open and offers "Cerrar en la caja".
#pragma once

#include "mesh/Closing.h"
#include "mesh/MeshExport.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// What a mesh is, as the companion's summary says it: parts, closed parts, open edges, the volume
// of a closed mesh and the size, in millimetres when a scale was asked.
QString MeshFiguresText(const TMeshFigures& figures);

struct TExportChoice {
    TClosing Closing;
    TPrintOptions Print;
};

class TExportDialog : public QDialog {
public:
    // `built`: the figures of the surface as built; `forPrinter`: the file is STL or 3MF;
    // `threeMf`: the file is 3MF, whose objects are then asked for.
    TExportDialog(const TMeshFigures& built, bool forPrinter, bool threeMf, QWidget* parent = nullptr);

    // The options of the controls, the numbers read with the desktop's decimal separator: raises
    // EConvertError for a text that is no number, Exception for one out of its range.
    TExportChoice Choice() const;

    // Accepting keeps the controls' state for the next export.
    void accept() override;

private:
    void Load();
    void Save() const;
    void Follow();

    QCheckBox* cap_;
    QCheckBox* positive_;
    QCheckBox* sheet_;
    QLineEdit* thickness_;
    QComboBox* scaleKind_;
    QLineEdit* scale_;
    QCheckBox* simplify_;
    QLineEdit* ratio_;
    QLineEdit* maxError_;
    QCheckBox* perPart_;
    QLabel* warning_;
};
