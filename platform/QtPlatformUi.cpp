/*
 * Shows the program's messages as Qt dialogs and a computation's progress as a modal bar, and
 * writes debug text and assertion reports to stderr. The object installs itself as the
 * process-wide interface while it lives. ComputationStarted and ComputationEnded bracket the state
 * that the calls in between share: the clock, the cancel flag, the progress dialog and the record
 * of repeated messages in m_repeats.
 */
#include "platform/QtPlatformUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>

#include <cstdio>

QtPlatformUi::QtPlatformUi()
{
    m_previous = InstallPlatformUi(this);
}

QtPlatformUi::~QtPlatformUi()
{
    // Puts back what was installed before, where null brings back the stderr default. Objects
    // whose lives overlap must therefore be destroyed in the reverse order of their construction.
    InstallPlatformUi(m_previous);
    if (m_repeats.SkippedCount() > 0)
        std::fprintf(stderr, "%d repeated message boxes were not shown, as asked.\n", m_repeats.SkippedCount());
}

const char* QtPlatformUi::SilenceText()
{
    return "Do not show this message again during this run";
}

const char* QtPlatformUi::StopText()
{
    return "Stop computing";
}

void QtPlatformUi::MessageBox(const std::string& text, const std::string& caption)
{
    ShowBox(text, caption, false);
}

MessageAnswer QtPlatformUi::ComputationMessageBox(const std::string& text, const std::string& caption)
{
    return ShowBox(text, caption, m_repeats.InComputation());
}

void QtPlatformUi::ComputationStarted()
{
    m_repeats.ComputationStarted();
    m_computationClock.start();
    m_progressCancelled = false;
}

void QtPlatformUi::ComputationEnded()
{
    m_repeats.ComputationEnded();
    m_computationClock.invalidate();
    delete m_progress;
}

bool QtPlatformUi::ComputationProgress(const std::string& stage, double done, double total)
{
    return ShowProgress(stage, done, total, "events");
}

bool QtPlatformUi::ReadingProgress(const std::string& stage, double bytesDone, double bytesTotal)
{
    return ShowProgress(stage, bytesDone, bytesTotal, "bytes");
}

bool QtPlatformUi::ShowProgress(const std::string& stage, double done, double total, const char* unit)
{
    // Once set, the flag answers true at every further report until the next ComputationStarted
    // clears it, so a caller that passes over one answer gets it again.
    if (m_progressCancelled)
        return true;
    // A computation that ends soon shows nothing.
    if (!m_computationClock.isValid() || m_computationClock.elapsed() < m_progressDelay)
        return false;
    // The bar counts in thousandths: the events may exceed an int.
    constexpr int BAR_STEPS = 1000;
    if (!m_progress) {
        m_progress = new QProgressDialog(QApplication::activeWindow());
        m_progress->setObjectName(QStringLiteral("computationProgress"));
        m_progress->setWindowTitle(QString::fromLatin1(AppTitle()));
        m_progress->setWindowModality(Qt::ApplicationModal);
        // Successive stages share one dialog; with closing and resetting left on, a stage that
        // reaches 1000 would hide it before the next one begins.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(0);
        m_progress->setRange(0, BAR_STEPS);
        m_progress->setMinimumWidth(360);
        QObject::connect(m_progress, &QProgressDialog::canceled, [this] { m_progressCancelled = true; });
        m_progress->show();
    }
    const QLocale locale(QLocale::English);
    // All four values go into a single arg call, so a percent sign in the stage text is not taken
    // for a placeholder.
    m_progress->setLabelText(QStringLiteral("%1\n%2 of %3 %4")
                                 .arg(QString::fromLatin1(stage.c_str()), locale.toString(done, 'f', 0),
                                      locale.toString(total, 'f', 0), QString::fromLatin1(unit)));
    // 3,000,000,000 of 4,000,000,000 gives 750. A total of 0 leaves the bar at its start instead
    // of dividing by it.
    m_progress->setValue(total > 0 ? static_cast<int>(BAR_STEPS * (done / total)) : 0);
    // Paints the bar and lets Cancel be clicked.
    QApplication::processEvents();
    // Read after the events have run, so a click on Cancel handled just now is reported by this
    // very call.
    return m_progressCancelled;
}

// A skipped message answers Ok, so a silenced box never stops a computation. The stop button needs
// both mayStop and the offer from m_repeats. The tick to silence is honoured whichever button
// closed the box, even when the answer is to stop.
MessageAnswer QtPlatformUi::ShowBox(const std::string& text, const std::string& caption, bool mayStop)
{
    const MessageRepeats::Action action = m_repeats.Next(text, caption);
    if (action == MessageRepeats::Action::Skip)
        return MessageAnswer::Ok;
    // The texts are single-byte (Latin-1), as everywhere in the program.
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()),
                    QMessageBox::Ok, QApplication::activeWindow());
    QCheckBox* silence = nullptr;
    if (action == MessageRepeats::Action::ShowWithOffer) {
        silence = new QCheckBox(QString::fromLatin1(SilenceText()));
        box.setCheckBox(silence); // the box owns it
    }
    QAbstractButton* stop = nullptr;
    if (action == MessageRepeats::Action::ShowWithOffer && mayStop) {
        stop = box.addButton(QString::fromLatin1(StopText()), QMessageBox::RejectRole);
        // Escape closes the box as it closes every other one; stopping takes
        // a deliberate click.
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    if (silence && silence->isChecked())
        m_repeats.Silence(text, caption);
    return stop && box.clickedButton() == stop ? MessageAnswer::StopComputing : MessageAnswer::Ok;
}

void QtPlatformUi::DebugOutput(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void QtPlatformUi::WarningSound()
{
    QApplication::beep();
}

void QtPlatformUi::AssertionFailed(const std::string& condition, const std::string& module, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, %s, line %d\n", condition.c_str(), module.c_str(), line);
}
