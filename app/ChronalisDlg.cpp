#include "app/ChronalisDlg.h"

#include "app/PlotEntry.h"
#include "model/SchedulingPolicy.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"
#include "platform/ScreenBuffer.h"
#include "res/Resources.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

// Dialog template 102, in dialog units.
constexpr int DIALOG_WIDTH = 525;
constexpr int DIALOG_HEIGHT = 345;

CRect DialogUnits(int x, int y, int cx, int cy)
{
    return CRect(x, y, x + cx, y + cy);
}

} // namespace

// ---------------------------------------------------------------------------
// The chart area

void CChartPlaceholder::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The dialog draws the chart through the chart area's own context at
    // every repaint; the plot window, a child of the area, paints over it.
    auto* dialog = qobject_cast<CChronalisDlg*>(window());
    if (!dialog)
        return;
    QPainter screen(this);
    const QRect area = event->rect();
    if (!PrepareScreenBuffer(m_paintBuffer, *this, QImage::Format_ARGB32_Premultiplied)) {
        screen.setClipRect(area);
        CQtPainterDC dc(&screen);
        dialog->OnPaintChartArea(&dc);
        return;
    }
    // Painted on a clear image, where fills and lines are written straight
    // into the pixels, and laid over what the label drew.
    m_paintBuffer.fill(Qt::transparent);
    {
        QPainter painter(&m_paintBuffer);
        painter.setClipRect(area);
        CQtPainterDC dc(&painter);
        dialog->OnPaintChartArea(&dc);
    }
    screen.drawImage(area.topLeft(), m_paintBuffer, area);
}

// ---------------------------------------------------------------------------
// Construction: the controls of template 102

QFont CChronalisDlg::DialogFont()
{
    QFont font;
    // "MS Sans Serif" is rarely installed outside its own platform; the
    // Arial-metric Liberation Sans is the usual stand-in.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(8);
    return font;
}

QSize CChronalisDlg::BaseUnitsOf(const QFont& font)
{
    // The average width of the letters, rounded, and the font's height.
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

QRect CChronalisDlg::MapDialogRect(const CRect& rect) const
{
    const int left = MulDiv(rect.left, m_baseUnits.width(), 4);
    const int top = MulDiv(rect.top, m_baseUnits.height(), 8);
    const int right = MulDiv(rect.right, m_baseUnits.width(), 4);
    const int bottom = MulDiv(rect.bottom, m_baseUnits.height(), 8);
    return QRect(left, top, right - left, bottom - top);
}

template <typename Widget>
Widget* CChronalisDlg::AddControl(Widget* control, int nID, const CRect& rect)
{
    control->setGeometry(MapDialogRect(rect));
    control->setObjectName(QStringLiteral("control_%1").arg(nID));
    control->setProperty("controlId", nID);
    if (nID > 0)
        m_controls[nID] = control;
    return control;
}

CChronalisDlg::CChronalisDlg(QWidget* parent, const std::string& taskFile)
    : QDialog(parent), m_strTaskFile(taskFile)
{
    // A modal frame with caption and system menu; no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Chronalis"));
    setFont(DialogFont());
    m_baseUnits = BaseUnitsOf(font());
    setFixedSize(MapDialogRect(DialogUnits(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT)).size());

    // Controls in tab order.
    m_pClose = AddControl(new QPushButton(QStringLiteral("Close"), this), IDOK, DialogUnits(321, 324, 50, 14));
    m_pChartArea = AddControl(new CChartPlaceholder(QStringLiteral("Static"), this), IDC_CHART,
                              DialogUnits(7, 7, 511, 301));
    m_pZoomFit =
        AddControl(new QPushButton(QStringLiteral("Zoom Fit"), this), IDC_ZOOM_FIT, DialogUnits(7, 324, 50, 14));
    m_pZoomIn =
        AddControl(new QPushButton(QStringLiteral("Zoom In"), this), IDC_ZOOM_IN, DialogUnits(67, 324, 50, 14));
    m_pZoomOut =
        AddControl(new QPushButton(QStringLiteral("Zoom Out"), this), IDC_ZOOM_OUT, DialogUnits(129, 324, 50, 14));
    m_pProcessor = AddControl(new QLineEdit(this), IDC_PROCESSOR, DialogUnits(241, 324, 52, 14));
    m_pProcessorCaption =
        AddControl(new QLabel(QStringLiteral("Processor"), this), -1, DialogUnits(209, 328, 32, 8));

    m_pClose->setDefault(true);
    m_pChartArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pChartArea->setFocusPolicy(Qt::NoFocus);
    m_pProcessorCaption->setFocusPolicy(Qt::NoFocus);
    m_pProcessor->setReadOnly(true);
    m_pProcessor->setFrame(true);
    for (QPushButton* button : {m_pClose, m_pZoomFit, m_pZoomIn, m_pZoomOut})
        button->setFocusPolicy(Qt::StrongFocus);
    m_pProcessor->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(m_pClose, m_pZoomFit);
    setTabOrder(m_pZoomFit, m_pZoomIn);
    setTabOrder(m_pZoomIn, m_pZoomOut);
    setTabOrder(m_pZoomOut, m_pProcessor);

    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pZoomFit, &QPushButton::clicked, this, &CChronalisDlg::OnZoomFit);
    connect(m_pZoomIn, &QPushButton::clicked, this, &CChronalisDlg::OnZoomIn);
    connect(m_pZoomOut, &QPushButton::clicked, this, &CChronalisDlg::OnZoomOut);

    m_icon = LoadAppIcon();
}

CChronalisDlg::~CChronalisDlg() = default;

QWidget* CChronalisDlg::GetDlgItem(int nID) const
{
    const auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Initialisation and data exchange

bool CChronalisDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate)
        m_processorLabel = m_pProcessor->text();
    else
        m_pProcessor->setText(m_processorLabel);
    return true;
}

int CChronalisDlg::DoModal()
{
    // True: the focus goes to the first tab stop; false leaves it where Qt puts it.
    if (OnInitDialog())
        m_pClose->setFocus();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CChronalisDlg::OnInitDialog()
{
    UpdateData(false);
    setWindowIcon(m_icon);

    const std::string label = LoadTaskFile(m_strTaskFile, m_taskList);
    // The label is single-byte text, shown as it is.
    m_processorLabel = QString::fromLatin1(label.c_str());
    UpdateData(false);

    PlotCreateWindow(GetDlgItem(IDC_CHART));
    if (m_taskList.empty())
        return false;

    for (const TaskInfo& task : m_taskList)
        PlotAddTask(0, task.name.c_str(), task.period, task.deadline, task.computation, task.start, task.priority);
    PlotSortAndSchedule(0, SCHEDULE_BY_PERIOD); // a failure leaves the chart blank
    PlotSelectProcessor(0);
    return true;
}

// ---------------------------------------------------------------------------
// Painting and buttons

void CChronalisDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    OnPaint(painter);
}

void CChronalisDlg::OnPaint(QPainter& painter)
{
    if (isMinimized()) {
        // The icon in the middle of the client area.
        const int size = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
        const int x = (width() - size + 1) / 2;
        const int y = (height() - size + 1) / 2;
        m_icon.paint(&painter, x, y, size, size);
    }
    // Otherwise the dialog's own background is all; the chart area draws the
    // chart when it paints (CChartPlaceholder).
}

void CChronalisDlg::OnPaintChartArea(CDC* pDC)
{
    if (!isMinimized())
        PlotDraw(pDC);
}

void CChronalisDlg::OnZoomFit()
{
    PlotZoom(0);
}

void CChronalisDlg::OnZoomIn()
{
    PlotZoom(1);
}

void CChronalisDlg::OnZoomOut()
{
    PlotZoom(-1);
}
