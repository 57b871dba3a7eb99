#pragma once
// The clear-data wizard: empties the data file (everything but the categories, chosen
// parts, or a fresh file from the template at the next start) after a safety copy; from
// the confirmation on, closing it restarts the program on the result.

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QTimer;
class TznButton;

class TLimparBancoDadosForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLimparBancoDadosForm(QWidget *parent = nullptr);
    ~TLimparBancoDadosForm() override;

    // Shows the wizard modally; when it closes with FReiniciar set the program restarts.
    static void Show();

    // The pause between the confirmation and the deleting, so the waiting page shows first.
    static int IntervaloApagarMs;

    bool FReiniciar = false;

    QStackedWidget *pcPaginas;
    QWidget *tabOpcoes;
    QWidget *tabConfirmacao;
    QWidget *tabApagandoDados;
    QWidget *tabDadosApagados;

    QRadioButton *rbApagarTodos;
    QRadioButton *rbEscolher;
    QRadioButton *rbNovoArquivo;
    QCheckBox *chkLancamentos;
    QCheckBox *chkProgramacao;
    QCheckBox *chkContas;
    QCheckBox *chkFavorecidos;

    QLabel *lblAcao;
    QLabel *lblApagar;
    TznButton *btAcao;

    QProgressBar *pbAtividade;
    TznButton *btReiniciar;

    TznButton *btCancelar;
    TznButton *btProximo;
    TznButton *btVoltar;

    QTimer *tmApagar;

private:
    void opcaoClicada();
    void caixaClicada();
    void proximo();
    void voltar();
    void executarAcao();
    void apagar();
    // The deleting itself; false, the error shown, when it stopped.
    bool apagarDados();
    bool criarNovoArquivo();
};
