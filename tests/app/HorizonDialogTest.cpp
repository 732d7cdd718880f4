// The horizon dialog of Ctrl+H, played as a user would: the current choice
// is selected, a typed time must be one the chart can use, Cancel keeps it.
#include "app/HorizonDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `play` on the dialog once it is up, then returns what the dialog gave.
bool AskWhilePlaying(HorizonChoice& choice, const std::function<void(QDialog&)>& play)
{
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                play(*dialog);
                return;
            }
        ADD_FAILURE() << "no dialog";
    });
    return AskHorizonWithDialog(nullptr, choice);
}

QRadioButton* Choice(QDialog& dialog, const QString& startsWith)
{
    for (QRadioButton* b : dialog.findChildren<QRadioButton*>())
        if (b->text().startsWith(startsWith))
            return b;
    return nullptr;
}

QPushButton* Ok(QDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

} // namespace

TEST(HorizonDialog, ATypedTimeMustBeUsable)
{
    HorizonChoice choice;
    const bool confirmed = AskWhilePlaying(choice, [](QDialog& dialog) {
        EXPECT_TRUE(Choice(dialog, QStringLiteral("The longest period"))->isChecked());
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        auto* time = dialog.findChild<QLineEdit*>();
        time->setText(QStringLiteral("abc"));
        Choice(dialog, QStringLiteral("A time"))->setChecked(true);
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        time->setText(QStringLiteral("0"));
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        time->setText(QStringLiteral("250"));
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        Ok(dialog)->click();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(choice.kind, HorizonChoice::Fixed);
    EXPECT_EQ(choice.time, 250);
}

TEST(HorizonDialog, OpensOnTheCurrentChoiceAndCancelKeepsIt)
{
    HorizonChoice choice;
    choice.kind = HorizonChoice::BusyPeriod;
    const bool confirmed = AskWhilePlaying(choice, [](QDialog& dialog) {
        EXPECT_TRUE(Choice(dialog, QStringLiteral("The longest busy period"))->isChecked());
        Choice(dialog, QStringLiteral("The hyperperiod"))->setChecked(true);
        dialog.reject();
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(choice.kind, HorizonChoice::BusyPeriod);

    EXPECT_TRUE(AskWhilePlaying(choice, [](QDialog& dialog) {
        Choice(dialog, QStringLiteral("The hyperperiod"))->setChecked(true);
        Ok(dialog)->click();
    }));
    EXPECT_EQ(choice.kind, HorizonChoice::Hyperperiod);
}
