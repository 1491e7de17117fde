#include "app/ExportDialog.h"

#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "surface/Vector3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

namespace {

// How the scale is given, in the order of the box's items.
enum TScaleKind { NoScale, PerUnit, LargestSide };

QString Number(double value) { return QLocale::c().toString(value, 'g', 6).replace(QLatin1Char('.'), QChar::fromLatin1(DecimalSeparator())); }

// A number above 0 typed in `edit`, as the window reads its boxes.
double Positive(const QLineEdit* edit, const char* what)
{
    const double value = static_cast<double>(StrToFloat(edit->text().toStdString()));
    if (!(value > 0) || !std::isfinite(value))
        throw Exception(std::string(what) + " debe ser mayor que 0");
    return value;
}

QLineEdit* NumberEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(90);
    return edit;
}

QCheckBox* Check(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

QString MeshFiguresText(const TMeshFigures& figures)
{
    const TMeshStats& s = figures.Stats;
    const QString unit = figures.Scale ? QStringLiteral(" mm") : QString();
    const TPoint3 size = Minus(s.Max, s.Min);
    QString text = QStringLiteral("%1 partes (%2 cerradas), %3 aristas abiertas")
                       .arg(s.Parts)
                       .arg(s.ClosedParts)
                       .arg(s.BoundaryEdges);
    text += s.Closed() && s.Parts > 0 ? QStringLiteral(", volumen %1%2").arg(Number(s.Volume), figures.Scale ? QStringLiteral(" mm³") : QString())
                                      : QStringLiteral(", sin volumen (abierta)");
    text += QStringLiteral(", %1 × %2 × %3%4").arg(Number(size[0]), Number(size[1]), Number(size[2]), unit);
    if (figures.Simplified)
        text += QStringLiteral(", simplificada de %1 triángulos, desviación máxima %2%3")
                    .arg(figures.Simplified->TrianglesBefore)
                    .arg(Number(figures.Simplified->LargestDeviation), unit);
    return text;
}

TExportDialog::TExportDialog(const TMeshFigures& built, bool forPrinter, bool threeMf, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgExportar"));
    setWindowTitle(QStringLiteral("Opciones de la malla"));
    auto* layout = new QVBoxLayout(this);
    auto* surface = new QLabel(QStringLiteral("La superficie construida: ") + MeshFiguresText(built) + QLatin1Char('.'), this);
    surface->setObjectName(QStringLiteral("lbSuperficie"));
    surface->setWordWrap(true);
    layout->addWidget(surface);
    warning_ = new QLabel(QStringLiteral("La superficie está abierta: un laminador no la puede imprimir. "
                                         "«Cerrar en la caja» la cierra con tapas planas en las caras de la caja."),
        this);
    warning_->setObjectName(QStringLiteral("lbAviso"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #a00000"));
    warning_->setVisible(forPrinter && !built.Stats.Closed());
    layout->addWidget(warning_);

    auto* form = new QFormLayout;
    cap_ = Check("chCerrar", QStringLiteral("Cerrar en la caja"), this);
    positive_ = Check("chPositivo", QStringLiteral("el sólido es F > 0"), this);
    auto* capRow = new QHBoxLayout;
    capRow->addWidget(cap_);
    capRow->addWidget(positive_);
    form->addRow(capRow);

    sheet_ = Check("chLamina", QStringLiteral("Lámina de grosor t ="), this);
    thickness_ = NumberEdit("edGrosor", this);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(sheet_);
    sheetRow->addWidget(thickness_);
    form->addRow(sheetRow);

    scaleKind_ = new QComboBox(this);
    scaleKind_->setObjectName(QStringLiteral("cbEscala"));
    scaleKind_->addItems({ QStringLiteral("sin escala (1 unidad, 1 mm)"), QStringLiteral("milímetros por unidad"),
        QStringLiteral("lado mayor en mm") });
    scale_ = NumberEdit("edEscala", this);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleKind_);
    scaleRow->addWidget(scale_);
    form->addRow(QStringLiteral("Escala:"), scaleRow);

    simplify_ = Check("chSimplificar", QStringLiteral("Simplificar: proporción"), this);
    ratio_ = NumberEdit("edProporcion", this);
    maxError_ = NumberEdit("edErrorMax", this);
    maxError_->setPlaceholderText(QStringLiteral("sin límite"));
    auto* simplifyRow = new QHBoxLayout;
    simplifyRow->addWidget(simplify_);
    simplifyRow->addWidget(ratio_);
    simplifyRow->addWidget(new QLabel(QStringLiteral("error máximo"), this));
    simplifyRow->addWidget(maxError_);
    form->addRow(simplifyRow);

    perPart_ = Check("chPorPartes", QStringLiteral("Un objeto por parte (3MF)"), this);
    perPart_->setVisible(threeMf);
    form->addRow(perPart_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Exportar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    Load();
    for (QCheckBox* box : { cap_, sheet_, simplify_ })
        connect(box, &QCheckBox::toggled, this, [this] { Follow(); });
    connect(scaleKind_, &QComboBox::currentIndexChanged, this, [this] { Follow(); });
    Follow();
}

void TExportDialog::Follow()
{
    // A sheet is closed whatever the sign of F; the side counts only for caps.
    positive_->setEnabled(cap_->isChecked() && !sheet_->isChecked());
    thickness_->setEnabled(sheet_->isChecked());
    scale_->setEnabled(scaleKind_->currentIndex() != NoScale);
    ratio_->setEnabled(simplify_->isChecked());
    maxError_->setEnabled(simplify_->isChecked());
}

TExportChoice TExportDialog::Choice() const
{
    TExportChoice choice;
    if (sheet_->isChecked())
        choice.Closing.Shell = Positive(thickness_, "El grosor");
    else if (cap_->isChecked())
        choice.Closing.Cap = positive_->isChecked() ? TSolidSide::Above : TSolidSide::Below;
    if (scaleKind_->currentIndex() == PerUnit)
        choice.Print.MillimetresPerUnit = Positive(scale_, "La escala");
    else if (scaleKind_->currentIndex() == LargestSide)
        choice.Print.LargestSide = Positive(scale_, "El lado mayor");
    if (simplify_->isChecked()) {
        const double ratio = Positive(ratio_, "La proporción");
        if (ratio > 1)
            throw Exception("La proporción de triángulos va de 0 a 1");
        choice.Print.Simplify = TSimplifyGoal { ratio, maxError_->text().trimmed().isEmpty() ? 0.0 : Positive(maxError_, "El error máximo") };
    }
    choice.Print.Objects = perPart_->isVisible() && perPart_->isChecked() ? T3mfObjects::OnePerPart : T3mfObjects::One;
    return choice;
}

void TExportDialog::accept()
{
    Save();
    QDialog::accept();
}

void TExportDialog::Load()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("exportarMalla"));
    cap_->setChecked(settings.value(QStringLiteral("cerrar"), false).toBool());
    positive_->setChecked(settings.value(QStringLiteral("positivo"), false).toBool());
    sheet_->setChecked(settings.value(QStringLiteral("lamina"), false).toBool());
    thickness_->setText(settings.value(QStringLiteral("grosor"), Number(0.1)).toString());
    scaleKind_->setCurrentIndex(settings.value(QStringLiteral("escala"), 0).toInt());
    scale_->setText(settings.value(QStringLiteral("valorEscala"), Number(10)).toString());
    simplify_->setChecked(settings.value(QStringLiteral("simplificar"), false).toBool());
    ratio_->setText(settings.value(QStringLiteral("proporcion"), Number(0.5)).toString());
    maxError_->setText(settings.value(QStringLiteral("errorMax"), QString()).toString());
    perPart_->setChecked(settings.value(QStringLiteral("porPartes"), false).toBool());
}

void TExportDialog::Save() const
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("exportarMalla"));
    settings.setValue(QStringLiteral("cerrar"), cap_->isChecked());
    settings.setValue(QStringLiteral("positivo"), positive_->isChecked());
    settings.setValue(QStringLiteral("lamina"), sheet_->isChecked());
    settings.setValue(QStringLiteral("grosor"), thickness_->text());
    settings.setValue(QStringLiteral("escala"), scaleKind_->currentIndex());
    settings.setValue(QStringLiteral("valorEscala"), scale_->text());
    settings.setValue(QStringLiteral("simplificar"), simplify_->isChecked());
    settings.setValue(QStringLiteral("proporcion"), ratio_->text());
    settings.setValue(QStringLiteral("errorMax"), maxError_->text());
    settings.setValue(QStringLiteral("porPartes"), perPart_->isChecked());
}
