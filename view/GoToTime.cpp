#include "view/GoToTime.h"

#include "model/TimeText.h"
#include "platform/PlatformUi.h"
#include "view/ChartPixels.h"
#include "view/ChronalisWnd.h"
#include "view/ZoomHistory.h"

#include <QInputDialog>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool ReadTime(const QString& part, double& value)
{
    bool ok = false;
    value = QLocale::c().toDouble(part.trimmed(), &ok);
    return ok && std::isfinite(value);
}

bool AskWithDialog(QWidget* parent, QString& text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(
        parent, QStringLiteral("Go to time"), QStringLiteral("Time, or range a..b:"), QLineEdit::Normal, text, &ok);
    if (ok)
        text = answer;
    return ok;
}

} // namespace

bool ParseTimeQuery(const std::string& text, TimeQuery& query, std::string* error)
{
    const QString whole = QString::fromStdString(text).trimmed();
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString quoted = QStringLiteral("\"%1\"").arg(whole);
    const int dots = whole.indexOf(QStringLiteral(".."));
    TimeQuery result;
    if (dots < 0) {
        if (!ReadTime(whole, result.from))
            return fail(quoted.toStdString() + " is not a time or a range a..b");
        result.to = result.from;
    } else {
        result.isRange = true;
        if (!ReadTime(whole.left(dots), result.from) || !ReadTime(whole.mid(dots + 2), result.to))
            return fail(quoted.toStdString() + " is not a time or a range a..b");
        if (result.to < result.from)
            std::swap(result.from, result.to);
        if (result.to == result.from)
            return fail("The range " + quoted.toStdString() + " is empty");
    }
    query = result;
    return true;
}

CGoToTime::CGoToTime(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    m_ask = [this](QString& text) { return AskWithDialog(m_pWnd, text); };
}

bool CGoToTime::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_G || (modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    Ask();
    return true;
}

bool CGoToTime::Ask()
{
    QString text = m_lastText;
    if (!m_ask || !m_ask(text))
        return false;
    m_lastText = text;
    return Go(text);
}

bool CGoToTime::Go(const QString& text)
{
    TimeQuery query;
    std::string error;
    if (!ParseTimeQuery(text.toStdString(), query, &error)) {
        AfxMessageBox(error, AppTitle());
        return false;
    }
    return Go(query);
}

bool CGoToTime::Go(const TimeQuery& query)
{
    ChartPixels pixels;
    if (!ChartPixelsOf(*m_pWnd, pixels)) {
        AfxMessageBox("There is no chart to go to a time in", AppTitle());
        return false;
    }
    if (query.from < pixels.timeMin || query.to > pixels.timeMax) {
        AfxMessageBox("The time axis runs from " + TimeText(pixels.timeMin) + " to " + TimeText(pixels.timeMax),
                      AppTitle());
        return false;
    }
    CZoomHistory* history = m_pWnd->m_pZoomHistory;
    if (history)
        history->Observe(); // the view left, as it was
    if (query.isRange) {
        // The zoom at which the range is as wide as the visible area; the
        // width is measured again should a scroll bar come or go.
        double visible = m_pWnd->GetLogicalClientRect().Width();
        for (int pass = 0; pass < 2; ++pass) {
            const double range = (pixels.LogicalXOf(query.to) - pixels.LogicalXOf(query.from)) / pixels.zoom;
            const double zoom = std::floor(visible * 1000.0 / range);
            m_pWnd->SetZoom(static_cast<int>(std::clamp(zoom, 0.0, 2e9)));
            if (!ChartPixelsOf(*m_pWnd, pixels))
                return false;
            const double now = m_pWnd->GetLogicalClientRect().Width();
            if (now == visible)
                break;
            visible = now;
        }
    }
    const double middle = (query.from + query.to) / 2;
    const double x = std::clamp(pixels.LogicalXOf(middle), 0.0, 2e9);
    m_pWnd->CenterOnLogicalPoint(static_cast<int>(std::lround(x)), m_pWnd->GetLogicalCenter().y);
    m_pWnd->Invalidate(true);
    if (history)
        history->StartStep(); // a jump is a step of its own
    return true;
}
