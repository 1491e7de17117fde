#include "app/ColoursDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace {

QColor ToQColor(TSceneLook::TColour c) { return QColor::fromRgbF(c.Red, c.Green, c.Blue); }
TSceneLook::TColour FromQColor(const QColor& c)
{
    return { static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()) };
}

} // namespace

TColoursDialog::TColoursDialog(const TSceneLook& look, QWidget* parent) : QDialog(parent), look_(look)
{
    setObjectName(QStringLiteral("Colores"));
    setWindowTitle(QStringLiteral("Colores de las caras"));
    QFormLayout* form = new QFormLayout(this);
    front_ = new QPushButton(this);
    front_->setObjectName(QStringLiteral("btCaraDelantera"));
    back_ = new QPushButton(this);
    back_->setObjectName(QStringLiteral("btCaraTrasera"));
    form->addRow(QStringLiteral("Cara delantera:"), front_);
    form->addRow(QStringLiteral("Cara trasera:"), back_);
    restore_ = new QPushButton(QStringLiteral("&Restaurar los colores iniciales"), this);
    restore_->setObjectName(QStringLiteral("btRestaurar"));
    form->addRow(restore_);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto choose = [this](TSceneLook::TColour now, const QString& title, void (TColoursDialog::*set)(TSceneLook::TColour)) {
        const QColor chosen = QColorDialog::getColor(ToQColor(now), this, title, QColorDialog::DontUseNativeDialog);
        if (chosen.isValid())
            (this->*set)(FromQColor(chosen));
    };
    connect(front_, &QPushButton::clicked, this,
        [this, choose] { choose(look_.Front, QStringLiteral("Color de la cara delantera"), &TColoursDialog::SetFront); });
    connect(back_, &QPushButton::clicked, this,
        [this, choose] { choose(look_.Back, QStringLiteral("Color de la cara trasera"), &TColoursDialog::SetBack); });
    connect(restore_, &QPushButton::clicked, this, &TColoursDialog::Restore);
    ShowColours();
}

void TColoursDialog::SetFront(TSceneLook::TColour colour)
{
    look_.Front = colour;
    ShowColours();
}

void TColoursDialog::SetBack(TSceneLook::TColour colour)
{
    look_.Back = colour;
    ShowColours();
}

void TColoursDialog::Restore()
{
    look_.Front = TSceneLook::DefaultFront;
    look_.Back = TSceneLook::DefaultBack;
    ShowColours();
}

void TColoursDialog::ShowColours()
{
    // Each button is a swatch of its side's colour.
    for (const auto& [button, colour] : { std::pair { front_, look_.Front }, std::pair { back_, look_.Back } }) {
        const QColor c = ToQColor(colour);
        button->setText(c.name());
        button->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                  .arg(c.name(), c.lightnessF() > 0.5 ? QStringLiteral("black") : QStringLiteral("white")));
    }
}
