#pragma once
// The settings dialog: the configuration row (bound to the pending copies of TConfigData),
// the machine's appearance settings, the summary's card preferences, the access password
// and the folder of the data file.

#include "app/TConfigCliFor.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TznButton;

class TConfigComForm : public QDialog
{
    Q_OBJECT
public:
    TConfigComForm(const TConfigModules &aConfigModules, QWidget *parent = nullptr);
    ~TConfigComForm() override;

    // Shows the dialog for the page set: the modal result, whether a new data folder was
    // chosen and, in aNovaPasta, that folder.
    static int ShowConfig(const TConfigModules &aConfigModules, bool &DBFolderChanged, QString *aNovaPasta = nullptr);
    static int ShowConfig(bool &DBFolderChanged);

    bool DBFolderChanged() const { return FDBFolderChanged; }
    QString NovaPasta() const { return FDBFolderChanged ? FNovaPasta : QString(); }

    void done(int r) override;

    // The side-bar colours: caption and the platform's BGR number.
    struct TCorPainel { QString Nome; int Valor; };
    static const QList<TCorPainel> &CoresPainel();
    static QColor CorDoValor(int aValorBGR);

    QTabWidget *pgcConfig;
    QWidget *tsGeral;
    QWidget *tsClientes;
    QWidget *tsFinanceiro;
    QWidget *tsCartao;

    // Geral
    QComboBox *cbCorPainel;
    QCheckBox *ckTituloTema;
    QCheckBox *ckOcultarMsgAnexos;
    QLabel *lbPastaDB;
    QLineEdit *edtPastaDB;
    TznButton *btAlterarPasta;
    QCheckBox *ckProtegerAcesso;
    TznButton *btAlterarSenha;

    // Favorecidos
    QLabel *lbTituloClientes;
    QGroupBox *rgTipoEdicao;
    QCheckBox *ckConfCliente;
    QCheckBox *ckOpcaoCpf;
    QGroupBox *gbObrigatorios;
    QCheckBox *ckContatoNotNull;
    QCheckBox *ckTelefoneNotNull;
    QCheckBox *ckEmailNotNull;
    QCheckBox *ckPlanContaNotNull;
    QGroupBox *rgPessoaPadrao;
    QGroupBox *rgSexoPadrao;

    // Financeiro
    QComboBox *cbMoeda;
    QCheckBox *ckConfPlanConta;

    // Cartão de Crédito
    QCheckBox *ckShowResCartao;
    QCheckBox *ckSaldoCartao;
    QCheckBox *ckFatFechadaRel;
    QGroupBox *rgVencFatura;
    QGroupBox *rgProxFatura;

    TznButton *btMais;
    TznButton *btOK;
    TznButton *btCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btAlterarPastaClick();
    void ckProtegerAcessoClick(bool aMarcado);
    void teclaDaSequencia(const QKeyEvent *aTecla);
    void gravarPreferencias();

    QString FPastaAtual;
    QString FNovaPasta;
    bool FDBFolderChanged = false;
    int FSequencia = 0;
    const QEvent *FUltimaTecla = nullptr;
    QPointer<QWidget> FUltimoAlvo;
};
