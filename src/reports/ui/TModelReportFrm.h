#pragma once
// The base of the report frames the report centre opens by number: a filter bar, an
// optional second filter bar, a title block (the report's title and its filter text) and
// the report area. The centre calls OpenReport with the report's number, then ShowFrame;
// while that runs (Opening) descendants ignore their controls' change events.

#include "app/ui/TModelFrame.h"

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

    // The period buttons of the reports that have them ("Períodos:" on the filter bar):
    // Tag 0 "Últimos 7 dias", 1 "Últimos 30 dias", 2 "Últimos 60 dias", 3 "Hoje" (when
    // asked for), 4 "Mês atual", 5 "Ano atual", 6 "Personalizado..."; null otherwise.
    TznButton *bt7 = nullptr;
    TznButton *bt30 = nullptr;
    TznButton *bt60 = nullptr;
    TznButton *btHoje = nullptr;
    TznButton *btMes = nullptr;
    TznButton *btAno = nullptr;
    TznButton *btFiltroPersonalizado = nullptr;
    // A period button but "...": pressing the pressed one does nothing; otherwise the
    // period (DataAte today, DataDe by the Tag), the filter text, and the report loads.
    void FiltrarPeriodo(TznButton *aBotao);
    // "...": the period pop-up (proposing today - 30 to the month's end when another
    // button was pressed); on "Aplicar" its dates load; on cancel the previous button and
    // its period stay as they were.
    void btFiltroPersonalizadoClick();

protected:
    void criarPeriodos(bool comHoje);
    // Presses a button as the opening does: its period and filter text, no load.
    void iniciarPeriodo(TznButton *aBotao);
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
    void definirPeriodo(int aTag);
    void textoPeriodo(int aTag);
    void pressionar(TznButton *aBotao);

    int FReportId = 0;
    TznButton *FBtPeriodo = nullptr;
    QHBoxLayout *FLayoutFiltros = nullptr;
    QHBoxLayout *FLayoutFiltros2 = nullptr;
    QVBoxLayout *FLayoutRelatorio = nullptr;
};
