#include "platform/QtPlatformUi.h"

#include <QApplication>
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
}

void QtPlatformUi::MessageBox(const std::string& text, const std::string& caption)
{
    // The texts are single-byte (Latin-1), as everywhere in the program.
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
