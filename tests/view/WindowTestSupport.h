// Helpers for the plot window tests: a shown window of a given client size,
// optionally with the example task set scheduled on processor 0, and mouse
// and key events delivered the way the platform delivers them.
#pragma once

#include "RecordingUi.h"

#include "view/ChronalisWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <memory>

// How far apart two points are along the farther axis.
inline int Distance(const CPoint& a, const CPoint& b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The task set of tasks/example.txt.
inline void AddExampleTasks(CScheduleChart& chart)
{
    chart.AddTask(0, "Sensor", 4, 5, 0, 1, 0.0);
    chart.AddTask(0, "Control", 3, 8, 0, 2, 0.0);
    chart.AddTask(0, "Logger", 2, 10, 0, 3, 0.0);
    chart.AddTask(0, "Telemetry", 1, 20, 12, 5, 0.0);
}

// Orders the tasks of processor 0 by period, schedules them and shows them
// at 100 %, as the program does after reading a task file.
inline void ScheduleAndShow(ChronalisWnd& wnd)
{
    RecordingUi quiet; // the scheduler's progress lines
    wnd.m_Chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
    wnd.m_Chart.Schedule(0, 0.0);
    wnd.m_bScheduled[0] = 1;
    wnd.m_Chart.m_nCurPlot = 0;
    wnd.OnUpdate(nullptr, 0, nullptr);
}

// A plot window shown at width x height pixels (it has no frame, so that is
// its true client size). With scheduled, processor 0 holds the example
// tasks, is scheduled by period and selected at 100 %.
inline std::unique_ptr<ChronalisWnd> MakeWindow(int width, int height, bool scheduled)
{
    auto wnd = std::make_unique<ChronalisWnd>();
    wnd->resize(width, height);
    wnd->show();
    QApplication::processEvents();
    if (scheduled) {
        AddExampleTasks(wnd->m_Chart);
        ScheduleAndShow(*wnd);
    }
    return wnd;
}

inline void SendMouse(ChronalisWnd& wnd, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                      Qt::MouseButtons held)
{
    QWidget* target = wnd.viewport();
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void Press(ChronalisWnd& wnd, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(wnd, QEvent::MouseButtonPress, button, pos, button);
}

inline void MoveTo(ChronalisWnd& wnd, QPoint pos, Qt::MouseButtons held = Qt::LeftButton)
{
    SendMouse(wnd, QEvent::MouseMove, Qt::NoButton, pos, held);
}

inline void Release(ChronalisWnd& wnd, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(wnd, QEvent::MouseButtonRelease, button, pos, Qt::NoButton);
}

// A right click: toggles the mouse mode.
inline void RightClick(ChronalisWnd& wnd, QPoint pos = QPoint(10, 10))
{
    Press(wnd, pos, Qt::RightButton);
    Release(wnd, pos, Qt::RightButton);
}

// A key goes where the platform sends it: to the keyboard grabber if any,
// else to the window.
inline void PressKey(ChronalisWnd& wnd, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : static_cast<QWidget*>(&wnd);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}
