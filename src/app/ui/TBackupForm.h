#pragma once
// The backup window: a manual backup, the automatic backups with their last error and
// their settings, and the restore of a backup over the data file. A restore hides the
// main window, closes the connection and runs on its own thread; from then on the window
// only closes, and closing it starts the program again on the restored data.
//
// The backup program builds the same window as its main window (aProgramaBackup): no main
// window or connection behind it; "Fechar" ends the program and, once a restore was
// started, first starts the main program from the backup program's folder. There a backup
// or a restore first makes sure the main program does not hold the data file and asks for
// a protected file's access password.

#include "data/DataSet.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class TConnection;
class SingleInstance;
class TRestaurarBackup;
class TznButton;

class TBackupForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBackupForm(QWidget *parent = nullptr, bool aProgramaBackup = false);
    ~TBackupForm() override;

    // Shows the window modally over MainForm, which is hidden, with Database closed,
    // before a restore (either may be absent). After a restore was confirmed the program
    // starts again when the window closes.
    static void Show(QWidget *MainForm, TConnection *Database);

    // Fills the window from the settings and the automatic-backup folder (Show does it).
    void Abrir();
    void VerificarUltimoErro();
    // The restore thread's one report, on the main thread.
    void RestauracaoFinalizada(bool ComSucesso, const QString &Erro);
    // True from the start of the restore thread to its report.
    bool Restaurando() const { return FRestaurando; }
    bool ProgramaBackup() const { return FProgramaBackup; }
    // The program started after a restore: this program itself, or in the backup program
    // the main program "talvoro" beside it.
    QString GetExecutavel() const;

    QString FBackupName;
    bool FPrecisaReiniciar = false;
    TConnection *FDatabase = nullptr;
    QPointer<QWidget> FMainForm;

    // The automatic backups, newest first: Arquivo, Hora, Data, DataHora.
    TDataSet memBackupAuto;

    QStackedWidget *pcBackup;
    QWidget *tabConfig;
    QWidget *tabRestaurarBackup;
    QWidget *tabConfirmarRestauracao;
    QWidget *tabProgressoRestBackup;
    QWidget *tabArquivoRest;
    QWidget *tabErroRestauracao;

    QLabel *lblTitulo;
    TznButton *btFazerBackp;
    TznButton *btRestaurarBackup;
    QLabel *lblUltimoBackup;
    QLabel *lblErroBackup;
    TznButton *btDetalhesErro;
    QLineEdit *edtLocalArquivo;
    TznButton *btConfigurar;

    QRadioButton *rbArquivo;
    TznButton *btEscolherArquivo;
    QLabel *lblArquivo;
    QRadioButton *rbBackupAuto;
    QListWidget *lvBackupAuto;

    TznButton *btRestaurar;
    QProgressBar *aiProgresso;
    QLabel *lblSucesso;
    QLabel *lblErro;

    TznButton *btVoltar;
    TznButton *btProximo;
    TznButton *btFechar;

    void btFazerBackpClick();
    void btRestaurarBackupClick();
    void btEscolherArquivoClick();
    void rbClick();
    void btProximoClick();
    void btVoltarClick();
    void btRestaurarClick();

    static const QString PerguntaRestaurar;
    static const QString MsgArquivoAberto;       // a backup while the main program holds the file
    static const QString MsgNaoIniciouPrincipal; // the main program did not start after a restore

public slots:
    // While the restore runs nothing closes the window: "Fechar", Esc and the close box.
    void done(int r) override;

private:
    void MostrarPagina(QWidget *aPagina);
    void btFecharClick();
    // The backup program: the main program's lock taken and the data file free of other
    // attachments; false (lock not kept) when the main program or another process has it.
    bool ReservarArquivoDados();
    // The backup program: a protected data file's password, asked and checked; true when
    // the file is not protected or cannot be read.
    bool ConferirSenhaAcesso();

    QString FArquivoEscolhido;
    bool FRestaurando = false;
    QPointer<TRestaurarBackup> FRestauracao;
    const bool FProgramaBackup;
    // The main program's lock, held by the backup program while it works on the data file.
    std::unique_ptr<SingleInstance> FTrava;
};
