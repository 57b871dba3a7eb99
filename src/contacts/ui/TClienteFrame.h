#pragma once
// Module 13 of the main window, "Favorecidos": the payees listed by kind and by initial
// letter, grouped, filtered by a quick search box, with the commands to add, edit, delete,
// print and configure the list. The screen owns no data: every change goes through the
// payees module, which refreshes the list.

#include "app/ui/TModelFrame.h"

#include <QHash>
#include <QList>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TDataSetModel;
class TznFilterEdit;
namespace kit { class GridColumn; class GridView; }

class TClienteFrame : public TModelFrame
{
    Q_OBJECT
public:
    TClienteFrame(QWidget *AnOwner, QWidget *AParent);
    ~TClienteFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    void UpdateFrame() override;
    QWidget *GetDxConponent() override;
    kit::GridView *GetDxTableView() override;

    // Opens the list of a navigation item (its Tag); an unforced call for the current item
    // does nothing.
    void AbrirLista(int anItem, bool Forcar);
    // Groups by the entry (its Tag: 0 none, 1 person kind, 2 kind, 3 category, 4 city,
    // 5 state and city).
    void Agrupar(int anEntrada);
    void PressionarLetra(int aTag);

    int ItemAtual() const { return FItemAtual; }
    int LetraAtual() const { return FLetra; }
    int AgrupamentoAtual() const { return FAgrupamento; }
    // The marker kept with the grid view ("Tag" of the user settings).
    int TagVisao() const { return FTagVisao; }

    // Commands.
    void btNovoClienteClick();
    void btNovoFornecedorClick();
    void btNovoColaboradorClick();
    void btNovoRepresentanteClick();
    void btNovoTransportadoraClick();
    void btEditarClick();
    void btApagarClick();
    void btAtualizarClick();
    void btImportarCSVClick();
    void mnImportarClick();
    void btImprimirClick();
    void btConfigColunasClick();
    // The list's rows to a spreadsheet ("xls") or a ";"-separated file ("csv").
    void ExportarPara(const QString &anExtension);

    // Controls, as the form names them.
    QWidget *nvbClientes = nullptr;
    QLabel *lbNavHeader = nullptr;
    QHash<int, QToolButton *> nbiItens;   // by Tag
    QToolBar *BarClientes = nullptr;
    QAction *btNovo = nullptr;
    QAction *btNovoCliente = nullptr;
    QAction *btNovoFornecedor = nullptr;
    QAction *btNovoColaborador = nullptr;
    QAction *btNovoRepresentante = nullptr;
    QAction *btNovoTransportadora = nullptr;
    QAction *btEditar = nullptr;
    QAction *btApagar = nullptr;
    QAction *btAtualizar = nullptr;
    QAction *btImportarCSV = nullptr;
    QAction *btFerramentas = nullptr;
    QMenu *pmFerramentas = nullptr;
    QAction *mnImportar = nullptr;
    QAction *mnSocios = nullptr;
    QAction *btExportar = nullptr;
    QMenu *pmExportar = nullptr;
    QAction *mnParaExcel = nullptr;
    QAction *mnParaCSV = nullptr;
    QAction *btImprimir = nullptr;
    QAction *btConfigColunas = nullptr;
    QToolButton *btAgrupar = nullptr;
    QMenu *pmAgrupar = nullptr;
    QHash<int, QAction *> mnAgrupar;      // by Tag
    QWidget *pnLetras = nullptr;
    QList<QToolButton *> btLetras;        // by Tag, "(Todos)" last
    TznFilterEdit *edtFiltro = nullptr;
    QLabel *lbQtde = nullptr;
    kit::GridView *tbvClientes = nullptr;
    QMenu *pmClientes = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarNavegacao(QWidget *aPai);
    void montarConteudo(QWidget *aPai);
    void montarGrade();
    void ajustarEdicao();
    // Shows the four kind buttons, or the one "Novo" button doing what aUnico does.
    void exibirBotoesNovo(QAction *aUnico);
    // Grouping: the columns, then the first row focused, the counter and the groups opened.
    void configurarAgrupamento(int anEntrada);
    void depoisDeAgrupar();
    void dimensionarLetras();
    void atualizarContador();
    void atualizarAcoes();
    int idFocado() const;
    QString legendaItem(int anItem) const;

    int FItemAtual = -1;
    int FLetra = -1;
    int FAgrupamento = 0;
    int FTagVisao = 1;
    bool FFechando = false;
    TDataSetModel *FModelo = nullptr;
    QHash<QString, QString> FLegendas;   // column captions by field
    QList<QAction *> FBotoesTipo;        // the four kind buttons
    QList<QAction *> FOcultosNaEdicao;   // kind buttons this edition hides
};
