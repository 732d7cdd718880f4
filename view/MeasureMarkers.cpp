#include "view/MeasureMarkers.h"

#include "model/TimeText.h"
#include "view/ChartOverlay.h"
#include "view/ChronalisWnd.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int LABEL_MARGIN = 3; // pixels between the label and its box's edge

} // namespace

CMeasureMarkers::CMeasureMarkers(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    wnd->viewport()->installEventFilter(this);
}

const QColor& CMeasureMarkers::LineColor()
{
    static const QColor color(0, 90, 200);
    return color;
}

void CMeasureMarkers::Set(double from, double to)
{
    if (to < from)
        std::swap(from, to);
    m_first = from;
    m_second = to;
    m_count = 2;
    Changed();
}

void CMeasureMarkers::Clear()
{
    m_count = 0;
    m_bDragging = false;
    Disarm();
    Changed();
}

void CMeasureMarkers::Disarm()
{
    m_bAwaitingSecond = false;
    if (!m_bArmed)
        return;
    m_bArmed = false;
    m_pWnd->OnSetCursor(); // the mouse mode's own cursor again
}

void CMeasureMarkers::Changed()
{
    if (m_pWnd->m_pOverlay)
        m_pWnd->m_pOverlay->Refresh();
}

QString CMeasureMarkers::Label() const
{
    if (m_count != 2)
        return QString();
    const double from = std::min(m_first, m_second);
    const double to = std::max(m_first, m_second);
    return QStringLiteral("\u0394t = %1 (%2 to %3)")
        .arg(QString::fromStdString(TimeDifferenceText(to, from)), QString::fromStdString(TimeText(from)),
             QString::fromStdString(TimeText(to)));
}

bool CMeasureMarkers::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    // A letter with Ctrl or Alt belongs to someone else.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_M) {
        if (m_bArmed) {
            // A lone first marker goes with the clicks it awaited.
            const bool lone = m_bAwaitingSecond;
            Disarm();
            if (lone) {
                m_count = 0;
                Changed();
            }
            return true;
        }
        m_bArmed = true;
        m_pWnd->viewport()->setCursor(Qt::CrossCursor);
        return true;
    }
    if (key == Qt::Key_Escape && (m_count > 0 || m_bArmed || m_bDragging)) {
        Clear();
        return true;
    }
    return false;
}

bool CMeasureMarkers::TimeAt(int x, double& time) const
{
    ChartPixels pixels;
    if (!ChartPixelsOf(*m_pWnd, pixels))
        return false;
    time = std::clamp(pixels.ReadTimeAt(x), pixels.timeMin, pixels.timeMax);
    return true;
}

bool CMeasureMarkers::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the viewport's last events come while the window is
    // being destroyed, when it can no longer be asked for its viewport.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (watched != m_pWnd->viewport())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = mouse->position().toPoint().x();
    double time = 0;
    switch (type) {
    case QEvent::MouseButtonPress: {
        if (mouse->button() != Qt::LeftButton || m_pWnd->IsTracking())
            return false;
        const bool shift = mouse->modifiers() & Qt::ShiftModifier;
        if (!(shift || m_bArmed) || !TimeAt(x, time))
            return false;
        m_bSwallowRelease = true;
        if (shift) {
            // A drag from here: both markers follow it.
            m_bDragging = true;
            Disarm();
            m_first = m_second = time;
            m_count = 2;
        } else if (m_bAwaitingSecond) {
            m_second = time;
            if (m_second < m_first)
                std::swap(m_first, m_second);
            m_count = 2;
            Disarm();
        } else {
            m_first = time;
            m_count = 1;
            m_bAwaitingSecond = true;
        }
        Changed();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_bDragging)
            return false;
        if (TimeAt(x, time)) {
            m_second = time;
            Changed();
        }
        return true;
    default: // the release
        if (mouse->button() != Qt::LeftButton || !m_bSwallowRelease)
            return false;
        m_bSwallowRelease = false;
        if (m_bDragging) {
            m_bDragging = false;
            if (TimeAt(x, time))
                m_second = time;
            if (m_second < m_first)
                std::swap(m_first, m_second);
            Changed();
        }
        return true;
    }
}

QRect CMeasureMarkers::LabelBox(const ChartPixels& pixels, const QRect& area) const
{
    if (m_count != 2)
        return QRect();
    const QFontMetrics metrics(m_pWnd->font());
    const QString label = Label();
    const int width = metrics.horizontalAdvance(label) + 2 * LABEL_MARGIN;
    const int height = metrics.height() + 2 * LABEL_MARGIN;
    const double middle = (pixels.PixelXOf(m_first) + pixels.PixelXOf(m_second)) / 2;
    // Over the middle of the span at the plot's top, inside the area when
    // the span or the top lies beyond it.
    int left = static_cast<int>(std::lround(middle)) - width / 2;
    int top = static_cast<int>(std::lround(pixels.PlotRect().top())) + 2;
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - width));
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - height));
    return QRect(left, top, width, height);
}

void CMeasureMarkers::Paint(QPainter& painter, const ChartPixels& pixels, const QRect& area) const
{
    if (m_count == 0)
        return;
    const QRectF plot = pixels.PlotRect();
    const double top = std::max<double>(area.top(), plot.top());
    const double bottom = std::min<double>(area.bottom() + 1, plot.bottom());
    if (bottom <= top)
        return;
    // Far-off markers are drawn at the area's edges: a pixel beyond them is
    // as good as a million.
    const auto column = [&](double time) {
        return static_cast<int>(
            std::lround(std::clamp(pixels.PixelXOf(time), area.left() - 2.0, area.right() + 2.0)));
    };
    const int rowTop = static_cast<int>(std::lround(top));
    const int rowBottom = static_cast<int>(std::lround(bottom)) - 1;
    painter.save();
    const int a = column(m_first);
    painter.setPen(QPen(LineColor(), 1));
    if (m_count == 2) {
        const int b = column(m_second);
        QColor shade = LineColor();
        shade.setAlpha(48);
        painter.fillRect(QRect(QPoint(std::min(a, b), rowTop), QPoint(std::max(a, b), rowBottom)), shade);
        painter.drawLine(b, rowTop, b, rowBottom);
    }
    painter.drawLine(a, rowTop, a, rowBottom);
    if (m_count == 2) {
        const QRect box = LabelBox(pixels, area);
        painter.fillRect(box, Qt::white);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.setFont(m_pWnd->font());
        painter.drawText(box, Qt::AlignCenter, Label());
    }
    painter.restore();
}
