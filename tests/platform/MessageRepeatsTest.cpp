// A storm of identical message boxes: after a few in a row the box offers to
// silence that message for the rest of the run.
#include "platform/MessageRepeats.h"
#include "platform/QtPlatformUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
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

TEST(MessageRepeats, WithinAComputationBoxesOfOneTextAreCountedWhereverTheyCome)
{
    MessageRepeats repeats;
    repeats.ComputationStarted();
    // A B A B ...: never twice in a row, yet the fourth A offers.
    for (int i = 1; i <= MessageRepeats::OFFER_AFTER; ++i) {
        EXPECT_EQ(repeats.Next("A", "Error"), Action::Show) << i;
        EXPECT_EQ(repeats.Next("B", "Error"), Action::Show) << i;
    }
    EXPECT_EQ(repeats.Next("A", "Error"), Action::ShowWithOffer);
    EXPECT_EQ(repeats.Next("B", "Error"), Action::ShowWithOffer);
    EXPECT_EQ(repeats.Next("C", "Error"), Action::Show);
    // A new computation counts afresh.
    repeats.ComputationEnded();
    repeats.ComputationStarted();
    EXPECT_EQ(repeats.Next("A", "Error"), Action::Show);
    EXPECT_EQ(repeats.Next("B", "Error"), Action::Show);
    // Outside a computation only boxes in a row count, as before.
    repeats.ComputationEnded();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(repeats.Next("A", "Error"), Action::Show);
        EXPECT_EQ(repeats.Next("B", "Error"), Action::Show);
    }
}

namespace {

// What a modal box offered and how it was answered.
struct BoxSeen {
    bool checkBox = false;
    bool stopButton = false;
};

// Answers the next modal message box: notes what it offers, ticks the check
// box when asked, and clicks "Stop computing" when asked and offered, OK
// otherwise.
void AnswerNextComputationBox(bool tick, bool stop, BoxSeen* seen)
{
    QTimer::singleShot(0, [tick, stop, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextComputationBox(tick, stop, seen);
        seen->checkBox = box->checkBox() != nullptr;
        QAbstractButton* stopButton = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromLatin1(QtPlatformUi::StopText()))
                stopButton = b;
        seen->stopButton = stopButton != nullptr;
        if (tick && box->checkBox())
            box->checkBox()->setChecked(true);
        if (stop && stopButton)
            stopButton->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

TEST(QtPlatformUi, AnAlternatingStormOffersToSilenceAndToStopFromTheFourthBox)
{
    QtPlatformUi ui;
    EXPECT_EQ(QString::fromLatin1(QtPlatformUi::StopText()), "Stop computing");
    ComputationScope computation;
    std::vector<BoxSeen> seen(8);
    for (int i = 0; i < 6; ++i) {
        AnswerNextComputationBox(false, false, &seen[i]);
        EXPECT_EQ(AfxComputationMessageBox(i % 2 ? "B" : "A", "Error"), MessageAnswer::Ok);
        EXPECT_FALSE(seen[i].checkBox) << i;
        EXPECT_FALSE(seen[i].stopButton) << i;
    }
    // The fourth A: both offers; OK goes on.
    AnswerNextComputationBox(false, false, &seen[6]);
    EXPECT_EQ(AfxComputationMessageBox("A", "Error"), MessageAnswer::Ok);
    EXPECT_TRUE(seen[6].checkBox);
    EXPECT_TRUE(seen[6].stopButton);
    // The fourth B: "Stop computing" answers stop.
    AnswerNextComputationBox(false, true, &seen[7]);
    EXPECT_EQ(AfxComputationMessageBox("B", "Error"), MessageAnswer::StopComputing);
    EXPECT_TRUE(seen[7].stopButton);
}

namespace {

// Presses Escape in the next modal message box; notes whether it offered two
// buttons.
void EscapeNextBox(bool* offered)
{
    QTimer::singleShot(0, [offered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return EscapeNextBox(offered);
        *offered = box->buttons().size() == 2;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
}

} // namespace

// Escape closes a box that offers to stop as it closes every other box: it
// does not stop the computation.
TEST(QtPlatformUi, EscapeDoesNotStop)
{
    QtPlatformUi ui;
    ComputationScope computation;
    BoxSeen seen;
    for (int i = 0; i < 3; ++i) {
        AnswerNextComputationBox(false, false, &seen);
        AfxComputationMessageBox("A", "Error");
    }
    bool offered = false;
    EscapeNextBox(&offered);
    EXPECT_EQ(AfxComputationMessageBox("A", "Error"), MessageAnswer::Ok);
    EXPECT_TRUE(offered);
}

TEST(QtPlatformUi, TickingTheBoxAndStoppingDoBoth)
{
    QtPlatformUi ui;
    {
        ComputationScope computation;
        BoxSeen seen;
        for (int i = 0; i < 3; ++i) {
            AnswerNextComputationBox(false, false, &seen);
            AfxComputationMessageBox("A", "Error");
        }
        AnswerNextComputationBox(true, true, &seen);
        EXPECT_EQ(AfxComputationMessageBox("A", "Error"), MessageAnswer::StopComputing);
    }
    // Silenced for the rest of the run, in the next computation too.
    ComputationScope next;
    EXPECT_EQ(AfxComputationMessageBox("A", "Error"), MessageAnswer::Ok);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtPlatformUi, OutsideAComputationNoBoxOffersToStop)
{
    QtPlatformUi ui;
    BoxSeen seen;
    for (int i = 0; i < 5; ++i) {
        AnswerNextComputationBox(false, true, &seen);
        EXPECT_EQ(AfxComputationMessageBox("A", "Error"), MessageAnswer::Ok);
        EXPECT_FALSE(seen.stopButton) << i;
    }
    EXPECT_TRUE(seen.checkBox) << "the fifth in a row still offers to silence";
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
