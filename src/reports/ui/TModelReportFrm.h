#pragma once
// The base of the report frames the report centre opens by number: a filter bar, an
// optional second filter bar, a title block (the report's title and its filter text) and
// the report area. The centre calls OpenReport with the report's number, then ShowFrame;
// while that runs (Opening) descendants ignore their controls' change events.

#include "app/ui/TModelFrame.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class TModelReportFrm : public TModelFrame
{
    Q_OBJECT
public:
    TModelReportFrm(QWidget *AnOwner, QWidget *AParent);

    int ReportId() const { return FReportId; }
    void SetReportId(int value) { FReportId = value; }

    using TModelFrame::Open;
    void Open() override;
    // Opens the frame; descendants call it first, then keep anID in ReportId and
    // prepare their report.
    virtual void OpenReport(int anID);
    void UpdateFrame() override;
    // Also shown under the title.
    void SetFilterText(const QString &value) override;

    QFrame *pnlFiltros = nullptr;      // always shown
    QFrame *pnlFiltros2 = nullptr;     // hidden unless a descendant shows it
    QFrame *pnlTitulo = nullptr;
    QLabel *lbTitulo = nullptr;
    QLabel *lbSubTitulo = nullptr;
    QFrame *pnlRelatorio = nullptr;    // white, border 10

protected:
    QHBoxLayout *layoutFiltros() const { return FLayoutFiltros; }
    QHBoxLayout *layoutFiltros2() const { return FLayoutFiltros2; }
    QVBoxLayout *layoutRelatorio() const { return FLayoutRelatorio; }

private:
    int FReportId = 0;
    QHBoxLayout *FLayoutFiltros = nullptr;
    QHBoxLayout *FLayoutFiltros2 = nullptr;
    QVBoxLayout *FLayoutRelatorio = nullptr;
};
