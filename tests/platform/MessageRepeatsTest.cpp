// A storm of identical message boxes: after a few in a row the box offers to
// silence that message for the rest of the run.
#include "platform/MessageRepeats.h"
#include "platform/QtPlatformUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using Action = MessageRepeats::Action;

TEST(MessageRepeats, OffersToSilenceOnlyAfterSeveralIdenticalBoxesInARow)
{
    MessageRepeats repeats;
    for (int i = 1; i <= MessageRepeats::OFFER_AFTER; ++i)
        EXPECT_EQ(repeats.Next("wrong", "Error"), Action::Show) << i;
    EXPECT_EQ(repeats.Next("wrong", "Error"), Action::ShowWithOffer);
    EXPECT_EQ(repeats.Next("wrong", "Error"), Action::ShowWithOffer);
    // Another message breaks the run; the same text with another caption is another message.
    EXPECT_EQ(repeats.Next("wrong", "Other"), Action::Show);
    EXPECT_EQ(repeats.Next("wrong", "Error"), Action::Show);
}

TEST(MessageRepeats, ASilencedMessageIsSkippedAndCountedOthersStillShow)
{
    MessageRepeats repeats;
    repeats.Silence("Error", "GetFreeTimeBound() needs more memory");
    for (int i = 0; i < 5000; ++i)
        EXPECT_EQ(repeats.Next("Error", "GetFreeTimeBound() needs more memory"), Action::Skip);
    EXPECT_EQ(repeats.SkippedCount(), 5000);
    EXPECT_EQ(repeats.Next("wrong", "Error"), Action::Show);
}

namespace {

// Answers the next modal message box: ticks its check box when asked and
// there is one, and records whether there was one.
void AnswerNextBox(bool tick, bool* hadCheckBox)
{
    QTimer::singleShot(0, [tick, hadCheckBox] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBox(tick, hadCheckBox);
        *hadCheckBox = box->checkBox() != nullptr;
        if (tick && box->checkBox())
            box->checkBox()->setChecked(true);
        box->accept();
    });
}

} // namespace

TEST(QtPlatformUi, TheFourthIdenticalBoxOffersToStopAndTickingItStopsThatMessage)
{
    QtPlatformUi ui;
    bool hadCheckBox[5] = {};
    for (int i = 0; i < 4; ++i) {
        AnswerNextBox(true, &hadCheckBox[i]);
        AfxMessageBox("wrong", "Error");
    }
    EXPECT_FALSE(hadCheckBox[0]);
    EXPECT_FALSE(hadCheckBox[2]);
    EXPECT_TRUE(hadCheckBox[3]);
    EXPECT_EQ(QString::fromLatin1(QtPlatformUi::SilenceText()), "Do not show this message again during this run");

    // Silenced: thousands more return at once without a box.
    for (int i = 0; i < 3000; ++i)
        AfxMessageBox("wrong", "Error");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Another message is still shown.
    AnswerNextBox(false, &hadCheckBox[4]);
    AfxMessageBox("Something Wrong", "PreemptRegion()");
    EXPECT_FALSE(hadCheckBox[4]);
}
