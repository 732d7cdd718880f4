#include "view/TimeCursor.h"

#include "model/TimeText.h"
#include "view/ChartOverlay.h"
#include "view/ChronalisWnd.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int TEXT_MARGIN = 3; // pixels between the text and its box's edge

} // namespace

CTimeCursor::CTimeCursor(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    wnd->viewport()->installEventFilter(this);
}

const QColor& CTimeCursor::LineColor()
{
    static const QColor color(230, 0, 140); // a colour the chart has not
    return color;
}

TimeReadout CTimeCursor::ReadoutAt(const QPoint& pixel) const
{
    TimeReadout readout;
    ChartPixels pixels;
    if (!ChartPixelsOf(*m_pWnd, pixels))
        return readout;
    const QRectF plot = pixels.PlotRect();
    // The time axis belongs to the plot area: its ticks are what is read.
    // The edges are the pixels nearest to them.
    const QRect edges(
        QPoint(static_cast<int>(std::lround(plot.left())), static_cast<int>(std::lround(plot.top()))),
        QPoint(static_cast<int>(std::lround(plot.right())), static_cast<int>(std::lround(plot.bottom()))));
    if (!edges.contains(pixel))
        return readout;
    readout.shown = true;
    readout.x = pixel.x();
    readout.time = std::clamp(pixels.ReadTimeAt(pixel.x()), pixels.timeMin, pixels.timeMax);
    readout.text = QString::fromStdString(TimeText(readout.time));
    return readout;
}

TimeReadout CTimeCursor::Current() const
{
    if (!m_bHaveMouse || m_pWnd->IsTracking())
        return TimeReadout();
    return ReadoutAt(m_mouse);
}

QRect CTimeCursor::TextBox(const TimeReadout& readout, const ChartPixels& pixels, const QRect& area) const
{
    const QFontMetrics metrics(m_pWnd->font());
    const int width = metrics.horizontalAdvance(readout.text) + 2 * TEXT_MARGIN;
    const int height = metrics.height() + 2 * TEXT_MARGIN;
    // Centred on the line, just below the axis; inside the area when the
    // axis or the line's end lies beyond it.
    int left = readout.x - width / 2;
    int top = static_cast<int>(std::lround(pixels.AxisY())) + 1;
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - width));
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - height));
    return QRect(left, top, width, height);
}

void CTimeCursor::Paint(QPainter& painter, const ChartPixels& pixels, const QRect& area) const
{
    const TimeReadout readout = Current();
    if (!readout.shown)
        return;
    const QRectF plot = pixels.PlotRect();
    const int top = std::max(area.top(), static_cast<int>(std::lround(plot.top())));
    const int bottom = std::min(area.bottom(), static_cast<int>(std::lround(plot.bottom())));
    painter.save();
    painter.setPen(QPen(LineColor(), 1));
    painter.drawLine(readout.x, top, readout.x, bottom);
    const QRect box = TextBox(readout, pixels, area);
    painter.fillRect(box, QColor(255, 255, 225));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.setFont(m_pWnd->font());
    painter.drawText(box, Qt::AlignCenter, readout.text);
    painter.restore();
}

bool CTimeCursor::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the viewport's last events come while the window is
    // being destroyed, when it can no longer be asked for its viewport.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::Leave && type != QEvent::MouseButtonRelease)
        return false;
    if (watched != m_pWnd->viewport())
        return false;
    if (type == QEvent::MouseButtonRelease) {
        // After the window has seen it: a release ends a drag.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_pWnd->m_pOverlay)
                    m_pWnd->m_pOverlay->Refresh();
            },
            Qt::QueuedConnection);
        return false;
    }
    m_bHaveMouse = type == QEvent::MouseMove;
    if (m_bHaveMouse)
        m_mouse = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (m_pWnd->m_pOverlay)
        m_pWnd->m_pOverlay->Refresh();
    return false;
}
