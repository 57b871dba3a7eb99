#pragma once
// "Receitas e Despesas Consolidado": the realised cash flow of the chosen accounts over a span
// cut into weeks, months or years, as a five-row table (the balance before, income, expense,
// result and running balance per period) or as two charts. Module 15 hosts it; the report
// centre shows it as its report 14.

#include "app/ui/TModelFrame.h"
#include "base/znDateUtils.h"

#include <QColor>
#include <QList>
#include <QPointer>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QStackedWidget;
class TDataSetModel;
class TFluxoCaixaDados;
class TGrafico;
struct TFiltroFluxoCaixa;
namespace kit { class GridView; }

class TFCConsolidadoFrm : public TModelFrame
{
    Q_OBJECT
public:
    TFCConsolidadoFrm(QWidget *AnOwner, QWidget *AParent);
    ~TFCConsolidadoFrm() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    void UpdateFrame() override;
    // The table, or the chart shown.
    QWidget *GetDxConponent() override;
    int GetPSScale() const override;

    // Handlers.
    void VerBtPerFiltro(TznButton *aBotao);
    void btFiltroPersonalizadoClick();
    void btOpRelClick(TznButton *aBotao);
    void btContaClick();
    void cbIntervaloPropertiesChange();
    void chUsarTransfPropertiesChange();
    void chSaldoAntPropertiesChange();
    void chNaoclassificadosPropertiesChange();
    void lkpMoedaPropertiesChange();

    // The figures again with the controls' state.
    void Calcular();

    TFluxoCaixaDados *Dados() const { return FDados; }
    QList<int> Contas() const { return FContas; }
    void SetContas(const QList<int> &aContas) { FContas = aContas; }
    TznTipoIntervalo Intervalo() const;
    TznButton *BtPeriodo() const { return FBtPeriodo; }
    bool Filtering() const { return FFiltering; }

    QLabel *lbTitulo = nullptr;
    QLabel *lbDescricao = nullptr;
    QLabel *lbFiltro = nullptr;
    QWidget *pnlFiltros = nullptr;
    TznButton *bt3 = nullptr;
    TznButton *bt6 = nullptr;
    TznButton *bt12 = nullptr;
    TznButton *btAno1 = nullptr;  // the previous year (the next, in the projection)
    TznButton *btAno2 = nullptr;  // the current year
    TznButton *btPersonalizado = nullptr;
    QLabel *lbIntervalo = nullptr;
    QComboBox *cbIntervalo = nullptr;
    QCheckBox *chUsarTransf = nullptr;
    QCheckBox *chSaldoAnt = nullptr;
    QCheckBox *chNaoclassificados = nullptr;
    QLabel *lbMoeda = nullptr;
    QComboBox *lkpMoeda = nullptr;
    TznButton *btConta = nullptr;
    TznButton *btRelatorio = nullptr;
    TznButton *btGrafico1 = nullptr;
    TznButton *btGrafico2 = nullptr;
    QStackedWidget *grdFcCons = nullptr;
    kit::GridView *tbvFcCons = nullptr;
    TGrafico *chtRecDesp = nullptr;
    TGrafico *chtSaldoAc = nullptr;

protected:
    // What the projection changes.
    virtual void periodoBotao(int aTag, QDateTime &De, QDateTime &Ate) const;
    virtual QList<TznIntervalo> intervalos() const;
    virtual void calcularDados(TFiltroFluxoCaixa &aFiltro);
    virtual QString hintPeriodo(int aTag) const;
    virtual void aposCalcular();
    QString FTituloGrafico1;
    QString FTituloGrafico2 = QStringLiteral("Saldo Acumulado");
    QColor FCorRec, FCorDesp, FCorRes, FCorSaldo;
    QColor FFundoLinha, FFundoSaldo, FFundoSelecao;
    QList<TznButton *> FBotoesPeriodo;
    QHBoxLayout *layoutFiltros() const;
    // The first date of a chosen span (the projection moves a past one to this month).
    virtual QDateTime ajustarInicio(const QDateTime &De) const { return De; }

private:
    void definirPeriodo(TznButton *aBotao, const QDateTime &De, const QDateTime &Ate);
    void montarIntervalos();
    void atualizarFiltro();
    void mostrarTabela();
    void mostrarGraficos();

    TFluxoCaixaDados *FDados = nullptr;
    TDataSetModel *FModelo = nullptr;
    QList<int> FContas;
    QPointer<TznButton> FBtPeriodo;
    QPointer<TznButton> FBtVisao;
    bool FChangeDates = false;
    bool FFiltering = false;
};
