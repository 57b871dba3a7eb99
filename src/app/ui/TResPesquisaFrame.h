#pragma once
// The results of the main window's global search: the search edit, the results grouped by
// kind (transactions, scheduled bills and incomes, payees) with filter buttons, the
// calculator panel (an arithmetic text is evaluated and the search runs for its value), and
// the chosen result opened in its editor. The main window keeps one for every search.

#include "app/ui/TModelFrame.h"

#include <functional>

class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStackedWidget;
class TFiltroPesquisa;
namespace kit { class GridView; }

class TResPesquisaFrame : public TModelFrame
{
    Q_OBJECT
public:
    TResPesquisaFrame(QWidget *AnOwner, QWidget *AParent);
    ~TResPesquisaFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    kit::GridView *GetDxTableView() override { return tbvPesquisa; }

    // Puts aValue into the search edit and searches.
    void ExecPesquisa(const QString &aValue);
    void Pesquisar();
    // When aTexto is an arithmetic expression: shows the calculator panel and replaces
    // aTexto by its value; false (aTexto unchanged) otherwise.
    bool Calcular(QString &aTexto);
    // Opens the focused result in its editor.
    void EditarResultado();

    // Fired by CloseFrame; the main window returns to the page shown before the search.
    std::function<void()> OnCloseFrame;

    // The group caption of a kind of result ("Lançamentos" for 0).
    static QString TituloGrupo(int aTipoRec);

    QLineEdit *edtPesquisa;
    TznButton *btPesquisar;
    QLabel *lbDica;
    TznButton *btFechar;
    QProgressBar *aiProgresso;
    QStackedWidget *pgcPesquisa;
    QWidget *tabMensagem;
    QLabel *lbMensagem;
    QWidget *tabResultados;
    QLabel *lbResultado;
    TznButton *btTodos;
    TznButton *btLancamentos;
    TznButton *btCPagar;
    TznButton *btCReceber;
    TznButton *btFavorecidos;
    QWidget *pnCalculadora;
    QLabel *lbCalculo;
    TznButton *btFecharCalc;
    kit::GridView *tbvPesquisa;
    QLabel *lbSemResultados;
    QMenu *pmnResultado;
    QAction *actEditar;

    TznButton *CurrBtFiltro() const { return FCurrBtFiltro; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btFiltroClick(TznButton *aButton);
    void atualizarAcoes();
    void atualizarVazio();
    void focarEdicao();
    TFiltroPesquisa filtroDe(const TznButton *aButton) const;

    TznButton *FCurrBtFiltro = nullptr;
    QIdentityProxyModel *FModelo = nullptr;
};
