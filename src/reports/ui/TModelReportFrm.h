#pragma once
// The base of the report frames the report centre opens by number: a filter bar, an
// optional second filter bar, a title block (the report's title and its filter text) and
// the report area. The centre calls OpenReport with the report's number, then ShowFrame;
// while that runs (Opening) descendants ignore their controls' change events.

#include "app/ui/TModelFrame.h"
#include "reports/ui/TBotoesPeriodo.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TznButton;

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

    // The standard period buttons ("Períodos:" on the filter bar): Tag 0 "Últimos 7 dias",
    // 1 "Últimos 30 dias", 2 "Últimos 60 dias", 3 "Hoje" (when asked for), 4 "Mês atual",
    // 5 "Ano atual", 6 "Personalizado..."; null unless the report has them. A report with
    // a table of its own keeps its buttons itself, but for "..." and those of these names.
    TznButton *bt7 = nullptr;
    TznButton *bt30 = nullptr;
    TznButton *bt60 = nullptr;
    TznButton *btHoje = nullptr;
    TznButton *btMes = nullptr;
    TznButton *btAno = nullptr;
    TznButton *btFiltroPersonalizado = nullptr;
    // The pressed period button (null before the first).
    TznButton *BotaoPeriodo() const;
    // A period button but "...": pressing the pressed one does nothing; otherwise its
    // period, the filter text, and the report loads.
    void FiltrarPeriodo(TznButton *aBotao);
    // "...": the period pop-up; on "Aplicar" its dates load; on cancel the previous button
    // and its period stay as they were.
    void btFiltroPersonalizadoClick();

protected:
    // The standard buttons: the last 7, 30 and 60 days up to today, today, this month and
    // this year; "..." proposes today - 30 to the month's end and accepts any length.
    void criarPeriodos(bool comHoje);
    // A table of the report's own and its "..."; returns the buttons in the table's order.
    QList<TznButton *> criarPeriodos(const QList<TPeriodoRel> &aTabela, const TPeriodoPersonalizado &aPersonalizado);
    // Whole months ending with the previous one: "Últimos 3 meses" (Tag 0), 6 (1), 12 (2),
    // "Ano anterior" (3), "Ano atual" (4); "..." takes Tag 5 and ends at the day's last moment.
    static QList<TPeriodoRel> periodosMensais();
    static TPeriodoPersonalizado personalizadoMensal(int aLimiteMeses);
    // Presses a button as the opening does: its period and filter text, no load.
    void iniciarPeriodo(TznButton *aBotao);
    // The filter text for the pressed button and the current period.
    void textoPeriodo();
    // Loads the report for the current filters (the period buttons call it).
    virtual void CarregarRelatorio() {}
    // The period pop-up opens at the left edge of the filter bar, or at the button's right edge.
    bool FPeriodoNaDireita = false;
    QHBoxLayout *layoutFiltros() const { return FLayoutFiltros; }
    QHBoxLayout *layoutFiltros2() const { return FLayoutFiltros2; }
    QVBoxLayout *layoutRelatorio() const { return FLayoutRelatorio; }
    // The account picker below aBotao, held down while it is open (aMoedaId -1: every
    // currency); true when the user changed aContas.
    bool escolherContas(TznButton *aBotao, int aMoedaId, QList<int> &aContas);
    // "Relatório" / "Gráfico": pressing the other one shows its page; the pressed one does nothing.
    static void alternarPagina(TznButton *aBotao, TznButton *aRelatorio, TznButton *aGrafico, QStackedWidget *aPaginas,
                               QWidget *aTabela, QWidget *aGraficoPagina);

private:
    int FReportId = 0;
    TBotoesPeriodo *FPeriodos = nullptr;
    QHBoxLayout *FLayoutFiltros = nullptr;
    QHBoxLayout *FLayoutFiltros2 = nullptr;
    QVBoxLayout *FLayoutRelatorio = nullptr;
};
