#include "platform/QtPlatformUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QString>

#include <cstdio>

QtPlatformUi::QtPlatformUi()
{
    m_previous = InstallPlatformUi(this);
}

QtPlatformUi::~QtPlatformUi()
{
    InstallPlatformUi(m_previous);
    if (m_repeats.SkippedCount() > 0)
        std::fprintf(stderr, "%d repeated message boxes were not shown, as asked.\n", m_repeats.SkippedCount());
}

const char* QtPlatformUi::SilenceText()
{
    return "Do not show this message again during this run";
}

void QtPlatformUi::MessageBox(const std::string& text, const std::string& caption)
{
    const MessageRepeats::Action action = m_repeats.Next(text, caption);
    if (action == MessageRepeats::Action::Skip)
        return;
    // The texts are single-byte (Latin-1), as everywhere in the program.
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()),
                    QMessageBox::Ok, QApplication::activeWindow());
    QCheckBox* silence = nullptr;
    if (action == MessageRepeats::Action::ShowWithOffer) {
        silence = new QCheckBox(QString::fromLatin1(SilenceText()));
        box.setCheckBox(silence); // the box owns it
    }
    box.exec();
    if (silence && silence->isChecked())
        m_repeats.Silence(text, caption);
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
