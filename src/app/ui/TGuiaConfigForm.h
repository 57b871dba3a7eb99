#pragma once
// The first-use wizard: greets the user, stores their name as the owner's record and marks
// the data file as set up; when the previous year's data file lies beside the current
// one it first offers to take that file over. Start-up runs it while CONFIG.PRIMEIRO_USO
// is 1; only "Continuar" clears that flag.

#include <QDialog>
#include <QTime>

class QLabel;
class QLineEdit;
class QStackedWidget;
class TznButton;

class TGuiaConfigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGuiaConfigForm(QWidget *parent = nullptr);
    ~TGuiaConfigForm() override;

    // Shows the wizard modally; 1 (OK) when a finishing button closed it.
    static int IniciarConfig();
    // "boa noite", "bom dia" or "boa tarde" by the hour.
    static QString Saudacao(const QTime &aHora);

    // "Continuar" of the welcome page: the name and PRIMEIRO_USO written, the wizard closed with OK.
    void Continuar();
    // "Importar dados" of the previous-year page: after the question, the current file
    // set aside and the previous year's copied in its place; the result page tells.
    void ImportarDados();

    QStackedWidget *pcPaginas;
    QWidget *tsBemVindo;
    QWidget *tsAnoAnterior;
    QWidget *tsResultado;
    QList<QLabel *> lblSaudacoes;
    QLineEdit *edtNome;
    TznButton *btContinuar;
    TznButton *btImportar;
    TznButton *btNovoArquivo;
    QLabel *lblTituloResultado;
    QLabel *lblTextoResultado;
    TznButton *btAbrir;
    QWidget *pnTentarNovamente;
    TznButton *btCriarNovo;
    TznButton *btManual;
    QLabel *lblTelefone1;
    QLabel *lblTelefone2;
    QLabel *lblChat;
    QLabel *lblEmail;
    TznButton *btSite;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void irPara(QWidget *aPagina);
    // The file work of the take-over; false with the reason when the copy did not happen.
    bool importar(QString &anErro);
};
