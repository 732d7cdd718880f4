#include "view/RowOverlay.h"

#include "chart/NumberFormat.h"
#include "view/ChronalisWnd.h"
#include "view/RowPixels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor kStripBackground(250, 250, 250);
const QColor kStripEdge(128, 128, 128);
const QColor kFoundShade(255, 200, 0, 70);
const QColor kCurrentFound(255, 128, 0);

} // namespace

CRowOverlay::CRowOverlay(ChronalisWnd* wnd) : QWidget(wnd->viewport()), m_pWnd(wnd)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(wnd->viewport()->rect());
    wnd->viewport()->installEventFilter(this);
    hide();
}

void CRowOverlay::SetPinned(bool on)
{
    m_bPinned = on;
    UpdateVisibility();
}

void CRowOverlay::SetFound(const std::vector<int>& rows, int current)
{
    m_found = rows;
    m_nCurrent = current;
    UpdateVisibility();
}

void CRowOverlay::UpdateVisibility()
{
    // Hidden, the window scrolls and paints exactly as without it.
    setVisible(m_bPinned || !m_found.empty());
    if (!isVisible()) {
        m_nNamesWidth = 0;
        m_nAxisHeight = 0;
    }
    update();
}

void CRowOverlay::moveEvent(QMoveEvent* event)
{
    // Scrolling the viewport moves its children with its pixels: the
    // overlay goes back to the corner and is painted for the new view.
    QWidget::moveEvent(event);
    if (pos() != QPoint(0, 0))
        move(0, 0);
}

bool CRowOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_pWnd->viewport())
        setGeometry(m_pWnd->viewport()->rect());
    return false;
}

void CRowOverlay::paintEvent(QPaintEvent*)
{
    m_nNamesWidth = 0;
    m_nAxisHeight = 0;
    const CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    if (p < 0 || p >= ChronalisWnd::MAX_PROCESSORS || m_pWnd->m_bScheduled[p] != 1 || chart.RowCount(p) < 1)
        return;
    // The layout the last paint of the chart made.
    QPainter painter(this);
    PaintFound(painter);
    if (m_bPinned) {
        PaintAxis(painter);
        PaintNames(painter);
    }
}

void CRowOverlay::PaintFound(QPainter& painter)
{
    const CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    for (int row : m_found) {
        if (row < 0 || row >= chart.RowCount(p))
            continue;
        const double top = ChartToViewPixel(*m_pWnd, 0, chart.ChannelY(p, row)).y;
        const double bottom = ChartToViewPixel(*m_pWnd, 0, chart.ChannelY(p, row + 1)).y;
        if (bottom < 0 || top > height())
            continue;
        const QRect band(0, static_cast<int>(std::floor(top)), width(),
                         std::max(1, static_cast<int>(std::ceil(bottom - top))));
        painter.fillRect(band, kFoundShade);
        if (row == m_nCurrent) {
            painter.setPen(QPen(kCurrentFound, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(band.adjusted(1, 1, -1, -1));
        }
    }
}

void CRowOverlay::PaintAxis(QPainter& painter)
{
    const CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    const QFontMetrics metrics(font());
    // Only while the chart's own labels under the plot are out of view.
    const int labelsBottom = chart.m_PlotTop[p] - chart.m_nBottomMargin / 5 - chart.m_sizePage.cx / 50;
    if (ChartToViewPixel(*m_pWnd, 0, labelsBottom).y <= height())
        return;
    const int strip = metrics.height() + 10;
    const int top = height() - strip;
    painter.fillRect(QRect(0, top, width(), strip), kStripBackground);
    painter.setPen(kStripEdge);
    painter.drawLine(0, top, width(), top);
    // The chart's ticks: a long one with its time every tenth of the axis.
    const int N = chart.m_nXTicks;
    const int M = N / 10;
    const DataScale& scale = chart.m_DataScale[p];
    painter.setPen(Qt::black);
    int lastRight = std::numeric_limits<int>::min() / 2;
    for (int k = 0; k <= N; ++k) {
        const int chartX = static_cast<int>(chart.m_PlotLeft[p] + static_cast<double>(chart.m_PlotWidth[p]) * k / N);
        const int x = static_cast<int>(std::lround(ChartToViewPixel(*m_pWnd, chartX, 0).x));
        if (x < -200 || x > width() + 200)
            continue;
        const bool labelled = M > 0 && k % M == 0;
        painter.drawLine(x, top, x, top + (labelled ? 6 : 3));
        if (!labelled)
            continue;
        const QString label =
            QString::fromLatin1(FormatValue(scale.xmin + k * (scale.xmax - scale.xmin) / N)).trimmed();
        const int w = metrics.horizontalAdvance(label);
        const int left = x - w / 2;
        if (left < lastRight + metrics.horizontalAdvance(QLatin1Char(' ')))
            continue; // it would run into the one before
        painter.drawText(left, top + 6 + metrics.ascent(), label);
        lastRight = left + w;
    }
    m_nAxisHeight = strip;
}

void CRowOverlay::PaintNames(QPainter& painter)
{
    const CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    // Only while the start of the chart's own names is out of view.
    const int namesLeft = chart.m_ChartRect.left + (chart.m_PlotLeft[p] - chart.m_ChartRect.left) / 10;
    if (ChartToViewPixel(*m_pWnd, namesLeft, 0).x >= 0)
        return;
    const int bottomLimit = height() - m_nAxisHeight;
    const int n = chart.RowCount(p);
    // Smaller text on rows lower than the window's text, down to 8 pixels,
    // so that more of the names are written.
    QFont names = font();
    const double rowHeight =
        ChartToViewPixel(*m_pWnd, 0, chart.ChannelY(p, n)).y - ChartToViewPixel(*m_pWnd, 0, chart.ChannelY(p, 0)).y;
    const int fitting = static_cast<int>(rowHeight / n) - 1;
    if (fitting < QFontMetrics(names).height())
        names.setPixelSize(std::max(8, fitting));
    painter.setFont(names);
    const QFontMetrics metrics(names);
    struct Shown {
        int row;
        double top;
        double bottom;
    };
    std::vector<Shown> rows;
    int widest = 0;
    for (int r = 0; r < n; ++r) {
        const double top = ChartToViewPixel(*m_pWnd, 0, chart.ChannelY(p, r)).y;
        const double bottom = ChartToViewPixel(*m_pWnd, 0, chart.ChannelY(p, r + 1)).y;
        if (bottom < 0 || top > bottomLimit)
            continue;
        rows.push_back({r, top, bottom});
        const char* name = chart.RowChannel(p, r)->m_name.GetString();
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(name ? name : "")));
    }
    if (rows.empty())
        return;
    const int strip = std::min(widest + 12, std::max(40, width() / 3));
    painter.fillRect(QRect(0, 0, strip, bottomLimit), kStripBackground);
    painter.setPen(kStripEdge);
    painter.drawLine(strip, 0, strip, bottomLimit);
    painter.setClipRect(QRect(0, 0, strip, bottomLimit));
    // A name that would overprint the one above it is left out, as the chart does.
    int lastBottom = std::numeric_limits<int>::min() / 2;
    for (const Shown& s : rows) {
        if (s.bottom - s.top >= 4) {
            painter.setPen(QColor(220, 220, 220));
            painter.drawLine(0, static_cast<int>(s.bottom), strip - 1, static_cast<int>(s.bottom));
        }
        const int middle = static_cast<int>(std::lround((s.top + s.bottom) / 2));
        const int textTop = middle - metrics.height() / 2;
        if (textTop < lastBottom)
            continue;
        const char* name = chart.RowChannel(p, s.row)->m_name.GetString();
        painter.setPen(Qt::black);
        painter.drawText(6, textTop + metrics.ascent(), QString::fromUtf8(name ? name : ""));
        lastBottom = textTop + metrics.height();
    }
    painter.setClipping(false);
    m_nNamesWidth = strip;
}
