// The horizon dialog: the longest period (as the chart starts), the longest
// busy period, the hyperperiod, or a time the user types. OK stays off while
// the typed time is not one the chart can use.
#include "app/HorizonDialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

bool AskHorizonWithDialog(QWidget* parent, HorizonChoice& choice)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Horizon"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* longest = new QRadioButton(QStringLiteral("The longest period"), &dialog);
    auto* busy = new QRadioButton(QStringLiteral("The longest busy period (every worst case in view)"), &dialog);
    auto* hyper = new QRadioButton(QStringLiteral("The hyperperiod"), &dialog);
    auto* fixed = new QRadioButton(QStringLiteral("A time:"), &dialog);
    auto* time = new QLineEdit(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    for (QWidget* w : {static_cast<QWidget*>(longest), static_cast<QWidget*>(busy), static_cast<QWidget*>(hyper),
                       static_cast<QWidget*>(fixed), static_cast<QWidget*>(time), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    QRadioButton* selected[] = {longest, busy, hyper, fixed};
    selected[choice.kind]->setChecked(true);
    if (choice.kind == HorizonChoice::Fixed)
        time->setText(QString::fromStdString(HorizonChoiceText(choice)));

    HorizonChoice typed;
    auto check = [&] {
        const bool usable =
            ParseHorizonChoice(time->text().trimmed().toStdString(), typed) && typed.kind == HorizonChoice::Fixed;
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!fixed->isChecked() || usable);
    };
    QObject::connect(time, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(time, &QLineEdit::textEdited, fixed, [fixed] { fixed->setChecked(true); });
    for (QRadioButton* b : selected)
        QObject::connect(b, &QRadioButton::toggled, &dialog, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    check();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (fixed->isChecked()) {
        choice = typed;
    } else {
        choice.kind = longest->isChecked() ? HorizonChoice::Longest
            : busy->isChecked()            ? HorizonChoice::BusyPeriod
                                           : HorizonChoice::Hyperperiod;
        choice.time = 0.0;
    }
    return true;
}
