#pragma once
// The import wizard ("Assistente de Importação") over a prepared importer controller: the
// file and its encoding, a preview of its rows, the map of its columns to the target's
// fields (proposed from the headers), and the import with its progress and cancel. The
// import runs on the main thread in slices started by a zero-delay timer, so the window
// repaints and takes the cancel between rows.

#include "data/DataSet.h"
#include "data/TextFile.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QList>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolButton;
class TDataSetModel;
class TznButton;
class TznImporterController;

class TAssistenteImportarForm : public QDialog
{
    Q_OBJECT
public:
    // The pages, in order.
    enum TPagina { pgInicio, pgArquivo, pgMapeamento, pgConfirmacao, pgResumo };

    explicit TAssistenteImportarForm(TznImporterController &aController, QWidget *parent = nullptr);
    ~TAssistenteImportarForm() override;

    // Shows the wizard modally over the controller (the caller keeps and frees it): 1 when
    // closed after an import ended or was cancelled, 2 when closed before.
    static int ExecutarAssistente(TznImporterController &aImporterController);

    // The six encodings of the menu, by its items' tags.
    static const char *const NomesCodificacao[6];
    static TextFile::Encoding CodificacaoDoTag(int aTag);
    static int TagDaCodificacao(TextFile::Encoding anEncoding);

    // How long one slice of the import may run before the window gets its turn.
    static int FatiaMs;

    void btEscolherArquivoClick();
    void btContinuarClick();
    void btVoltarClick();
    void btFecharClick();
    void btCancelarClick();
    void CodificacaoClick(int aTag);
    void ckPrimeiraLinhaClick();
    // A column's choice in the map changed (by the user): a field is taken by one column at most.
    void ColTableChange(int aLinha, int aNovo);
    void IrParaPagina(int aPagina);

    TznImporterController &Controller() const { return FController; }
    int Codificacao() const { return FCodificacao; }
    bool Importou() const { return FImportou; }
    // Whether a field map's entry is in use (by its position in the table mapper).
    bool EntradaEmUso(int aIndice) const { return FEmUso.value(aIndice); }

    // One row per file column: ItemCol, ColArquivo, Row, ColTable (-1 "(não associado)"),
    // ArqColIndex.
    TDataSet mtbColMap;

    QStackedWidget *pcPaginas;
    QLabel *lblBemVindo;
    QLabel *lblInstrucao;
    TznButton *btEscolherArquivo;
    QList<QLabel *> lblTitulos;
    QLabel *lblArquivo;
    QLabel *lblLinhas;
    QLabel *lblCodificacao;
    QToolButton *btCodificacao;
    QMenu *pmCodificacao;
    QActionGroup *agCodificacao;
    QList<QAction *> mnCodificacao;
    TznButton *btTrocarArquivo;
    QCheckBox *ckPrimeiraLinha;
    QTableView *grdArquivo;
    QLabel *lblMapeamento;
    QLabel *lblAjuste;
    QLabel *lblColunasArquivo;
    QLabel *lblColunasDisponiveis;
    QTableWidget *grdColMap;
    QLabel *lblIniciar;
    QLabel *lblPronto;
    QLabel *lblClique;
    QLabel *lblImportando;
    QLabel *lblProgresso;
    QProgressBar *aiIndicador;
    TznButton *btCancelar;
    TznButton *btVoltar;
    TznButton *btContinuar;
    TznButton *btFechar;
    QTimer *tmImportar;

public slots:
    void reject() override;

private:
    void lerArquivo(TextFile::Encoding anEncoding, bool aDetectar);
    void montarPrevia();
    void montarMapeamento();
    void preencherMapeamento();
    void atualizarMarcas();
    void iniciarImportacao();
    void executarFatia();
    void fimImportacao(int aResultado);
    void falhaImportacao(const QString &aMensagem);
    void pararIndicador();
    void progresso(int aRow, int aRowCount);
    QComboBox *comboDaLinha(int aLinha) const;

    TznImporterController &FController;
    TDataSetModel *FModeloPrevia = nullptr;
    int FCodificacao = 0;
    bool FConstruindoMapa = false;
    bool FTratandoMudanca = false;
    bool FImportou = false;
    QList<bool> FEmUso;
    QIcon FIconeLivre;
    QIcon FIconeEmUso;
    QElapsedTimer FUltimaPintura;
};
