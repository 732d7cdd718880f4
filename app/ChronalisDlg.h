// CChronalisDlg: the main dialog (template 102). It loads the task file while
// it initialises, creates the plot window over its chart area, hands the
// tasks over, has processor 0 ordered by period and scheduled, and then only
// repaints the chart and forwards the three zoom buttons.
//
// Positions and sizes are in dialog units, converted to pixels with the base
// units of the dialog's font, as a dialog template is.
#pragma once

#include "model/TaskFile.h"
#include "platform/GdiTypes.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QString>

#include <list>
#include <map>
#include <string>

class CDC;
class QLineEdit;
class QPushButton;

// Control identifiers of dialog 102.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_CHART = 1000;
constexpr int IDC_ZOOM_FIT = 1001;
constexpr int IDC_ZOOM_IN = 1002;
constexpr int IDC_ZOOM_OUT = 1004;
constexpr int IDC_PROCESSOR = 1005;

// The chart placeholder (static text 1000). Its paint calls back into the
// dialog, which draws the chart through it as well.
class CChartPlaceholder : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The chart's picture, painted here and then laid over the area.
    QImage m_paintBuffer;
};

class CChronalisDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 102 };

    // taskFile: where the task file is read from; the program always uses TaskFilePath().
    explicit CChronalisDlg(QWidget* parent = nullptr, const std::string& taskFile = TaskFilePath());
    ~CChronalisDlg() override;

    // Initialises and runs the dialog modally; returns IDOK (Close) or IDCANCEL.
    int DoModal();
    // Loads the task file, creates the plot window and schedules processor 0.
    // False when the task list is empty.
    virtual bool OnInitDialog();
    // Exchanges m_processorLabel with control 1005: towards the control when
    // bSaveAndValidate is false, from it otherwise.
    bool UpdateData(bool bSaveAndValidate = true);

    QWidget* GetDlgItem(int nID) const;

    // Dialog units to pixels with the base units of the dialog's font.
    QRect MapDialogRect(const CRect& rect) const;
    // Horizontal and vertical base units (pixels per 4 and per 8 dialog units).
    QSize DialogBaseUnits() const { return m_baseUnits; }
    // "MS Sans Serif" 8 point, or its nearest installed substitute.
    static QFont DialogFont();
    static QSize BaseUnitsOf(const QFont& font);

    // Paint of the dialog; the chart area gets PlotDraw through its own context.
    void OnPaint(QPainter& painter);
    void OnPaintChartArea(CDC* pDC);

    // The three zoom buttons.
    void OnZoomFit();
    void OnZoomIn();
    void OnZoomOut();

    QString m_processorLabel;
    std::list<TaskInfo> m_taskList;
    QIcon m_icon;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename Widget>
    Widget* AddControl(Widget* control, int nID, const CRect& rect);

    std::string m_strTaskFile;
    QSize m_baseUnits;
    std::map<int, QWidget*> m_controls;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pZoomFit = nullptr;
    QPushButton* m_pZoomIn = nullptr;
    QPushButton* m_pZoomOut = nullptr;
    QLineEdit* m_pProcessor = nullptr;
    CChartPlaceholder* m_pChartArea = nullptr;
    QLabel* m_pProcessorCaption = nullptr;
};
