#pragma once
// The Rendix Web import wizard: explains, asks, takes a safety copy of the data file,
// clears it and writes the export in stages with their progress. Each stage runs on the
// main thread in slices started by a zero-delay timer, so the window repaints and the
// cancel is taken between items. Once an import began, closing it starts the program again:
// on the imported data, or on the safety copy put back after a cancel or a failure.

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QTimer;
class TEtapaRendixWeb;
class TRWImportacao;
class TznButton;

// The steps of an import, in the order they run.
enum TPassoRendixWeb {
    prwNenhum = -1,
    prwValidacao,
    prwCategorias,
    prwContas,
    prwCartaoDeCredito,
    prwContaCorrente,
    prwCaixa,
    prwCofrinho,
    prwConclusao
};

class TAssistenteRendixWebForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAssistenteRendixWebForm(QWidget *parent = nullptr);
    ~TAssistenteRendixWebForm() override;

    // Shows the wizard modally and frees it; starts the program again when it asks to.
    static void Importar();

    void FormCreate();
    void btComoExportarClick();
    void btRestaurarClick();
    void btContinuarClick();
    void btnFecharClick();
    // Starts a step: its indicator and text, then its work from the timer.
    void ExecutarEtapa(TPassoRendixWeb aPasso);
    // After each step: the error page, the next step or the success page.
    void FinalizarImportacao();
    // Closes the connection, puts the safety copy back (when one was made) and closes the
    // wizard for the restart.
    void RestaurarCopiaEReiniciar();

    // How long one slice of a stage may run before the window gets its turn.
    static int FatiaMs;

    bool FFinalizouValidacao = false;
    bool FFinalizouCategorias = false;
    bool FFinalizouContas = false;
    bool FFinalizouCartaoDeCredito = false;
    bool FFinalizouContaCorrente = false;
    bool FFinalizouCaixa = false;
    bool FFinalizouCofrinho = false;
    bool FFinalizouConclusao = false;
    bool FOperacaoComErro = false;
    QString FErroOperacao;
    bool FCancelOperacao = false;
    // The step that runs (the stages run on the main thread, not on threads of their own).
    TPassoRendixWeb FCurrentThread = prwNenhum;
    QString FArquivoBackup;
    std::unique_ptr<TRWImportacao> FImportacaoRendixWeb;
    QString FArquivo;
    // The close button's mode: 0 start page, 1 importing, 2 success, 3 error.
    int FModoFechar = 0;
    // Set when the program must start again as the wizard closes.
    bool FReiniciar = false;

    QStackedWidget *pcPaginas;
    QWidget *tabInicio;
    QWidget *tabImportacao;
    QWidget *tabSucesso;
    QWidget *tabErro;

    QLabel *imgEdicao;
    TznButton *btComoExportar;
    TznButton *btRestaurar;
    QLabel *lblArquivo;
    TznButton *btContinuar;
    QLabel *lblImportante;
    QLabel *lblAvisoApagar;

    // One line per step, by TPassoRendixWeb: indicator, check picture, text.
    QProgressBar *aiPasso[8];
    QLabel *imgPasso[8];
    QLabel *lblPasso[8];

    QLabel *lblErro;
    TznButton *btnFechar;
    QTimer *tmEtapa;

public slots:
    // Esc and the close box act as the close button.
    void reject() override;

private:
    void executarFatia();
    // The validation step's work: read the file, the safety copy, the clearing.
    void validar();
    void fimDaEtapa();
    void falhou(const QString &aMensagem);
    void pararIndicadores();
    void encerrarCancelamento();
    bool &finalizou(TPassoRendixWeb aPasso);

    std::unique_ptr<TEtapaRendixWeb> FEtapa;
};
