// The main window, the help and the report open where the user left them:
// size and position kept in the settings, which the tests' main points at a
// folder of its own. The first start ever opens at the template's size.
#include "ExampleTaskFile.h"
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "view/ChronalisWnd.h"
#include "view/HelpWindow.h"
#include "view/ReportWindow.h"
#include "view/WindowGeometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

QSettings KeptSettings()
{
    return QSettings(CWindowGeometry::OrganizationName(), CWindowGeometry::ApplicationName());
}

class RememberedGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeptSettings().remove(QStringLiteral("geometry"));
        m_path = m_dir.filePath(QStringLiteral("taskinfo.txt"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kExample);
    }
    void TearDown() override { KeptSettings().remove(QStringLiteral("geometry")); }

    // Runs a dialog as the program does; look runs once it is up, then Close.
    void RunDialog(const std::function<void(CChronalisDlg&)>& look)
    {
        CChronalisDlg dlg(nullptr, m_path.toStdString());
        QTimer::singleShot(0, &dlg, [&] {
            look(dlg);
            dlg.accept();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }

    RecordingUi ui;
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(RememberedGeometry, TheSettingsAreTheTestsOwn)
{
    const QString file = KeptSettings().fileName();
    EXPECT_FALSE(file.startsWith(QDir::homePath() + QStringLiteral("/.config"))) << file.toStdString();
}

TEST_F(RememberedGeometry, TheMainWindowOpensWhereItWasLeft)
{
    QSize templateSize;
    const QRect moved(60, 50, 0, 0);
    QRect left;
    RunDialog([&](CChronalisDlg& dlg) {
        templateSize = dlg.MapDialogRect(CRect(0, 0, 525, 345)).size();
        EXPECT_EQ(dlg.size(), templateSize) << "the first start ever";
        dlg.setGeometry(QRect(moved.topLeft(), templateSize + QSize(120, 80)));
        left = dlg.geometry();
    });
    RunDialog([&](CChronalisDlg& dlg) { EXPECT_EQ(dlg.geometry(), left); });
    // Nothing kept: the template's size again.
    KeptSettings().remove(QStringLiteral("geometry"));
    RunDialog([&](CChronalisDlg& dlg) { EXPECT_EQ(dlg.size(), templateSize); });
}

struct KeptWindowCase {
    const char* name;
    int key;
    std::function<QWidget*(ChronalisWnd&)> window;
};

class RememberedWindows : public RememberedGeometry, public ::testing::WithParamInterface<KeptWindowCase> {};

TEST_P(RememberedWindows, OpensWhereItWasLeft)
{
    const KeptWindowCase& c = GetParam();
    QRect left;
    for (int run = 0; run < 2; ++run) {
        CChronalisDlg dlg(nullptr, m_path.toStdString());
        ASSERT_TRUE(dlg.OnInitDialog());
        dlg.show();
        QApplication::processEvents();
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(PlotWindow(), &key);
        QWidget* window = c.window(*PlotWindow());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        if (run == 0) {
            // Larger than the window's least size, somewhere else.
            const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
            left = QRect(QPoint(90, 70), least + QSize(60, 40));
            EXPECT_NE(window->geometry(), left);
            window->setGeometry(left);
        } else {
            EXPECT_EQ(window->geometry(), left);
        }
        window->close();
    }
}

const KeptWindowCase kKeptWindows[] = {
    {"Help", Qt::Key_F1, [](ChronalisWnd& wnd) -> QWidget* { return wnd.findChild<CHelpKey*>()->Window(); }},
    {"Report", Qt::Key_F2, [](ChronalisWnd& wnd) -> QWidget* { return wnd.findChild<CReportKey*>()->Window(); }},
};

INSTANTIATE_TEST_SUITE_P(Windows, RememberedWindows, ::testing::ValuesIn(kKeptWindows),
                         [](const ::testing::TestParamInfo<KeptWindowCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
