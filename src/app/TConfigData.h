#pragma once
// The configuration module: the single CONFIG row (default currency, access password,
// entry warnings, card rules of summaries and reports, default budget, payee-form rules,
// sending e-mail accounts), the named texts of RESOURCE_STR and one summary preference.

#include "app/TConfigCliFor.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <functional>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <memory>

class QWidget;
class TContaEmail;

// The dialogs TConfigData opens, installed by the screen tier (the login, new-password and
// password-check dialogs, the settings dialog) and the program's restart. Missing ones
// refuse: no password is taken and no setting is changed without a dialog.
struct TDialogosConfig
{
    std::function<bool()> VerSenhaLogin;
    std::function<bool(QWidget *AOwner, bool Alterar, QString &Senha)> ReceberSenha;
    std::function<bool(QString &Senha)> LerSenha;
    // The settings dialog for a set of pages, on the open editable copies: the modal result
    // (1 confirmed) and, in aNovaPasta, the folder chosen for the data file (empty: none).
    std::function<int(const TConfigModules &aModules, QString &aNovaPasta)> ShowConfig;
    // Starts the program again with its own arguments and ends this copy.
    std::function<bool()> Reiniciar;
};

class TConfigData : public QObject
{
    Q_OBJECT
public:
    explicit TConfigData(QObject *parent = nullptr);
    ~TConfigData() override;

    void LoadDbResourceStr();
    void LerPreferencias();

    // Accessors of the stored row; a missing row or a null column gives the stated default.
    int MoedaDefID();                // 0
    QString MoedaDefSigla();         // ""
    bool VerCliente();               // a flag is on only when its column holds 1
    bool VerPlanConta();
    bool PodeCpfInvalido();
    bool CalculaSaldoCartao();
    bool UsarVencFatResDesp();
    bool UsarFatFechadaRel();
    int PlanOrcPadraoId();           // -1
    int TipoAcesso();                // 0

    int ResFinProxFatCartao() const { return FResFinProxFatCartao; }
    // Stores the preference at once in the per-user settings.
    void SetResFinProxFatCartao(int value);

    bool ChangePlanOrcPadrao(int aNewId);
    bool LoadConfigCliFor(TConfigCliFor *aConfigCliFor);
    QString GetResourceStr(const QString &aName) const;

    // Access password.
    static void SetDialogos(const TDialogosConfig &aDialogos);
    static const TDialogosConfig &Dialogos();

    bool ExecuteLogin();
    bool SenhaConfere(const QString &Senha);
    bool ConfSenhaConfere(const QString &Senha);
    bool RegistrarSenha(QWidget *AOwner, bool Alterar);
    bool AlterarSenha(QWidget *AOwner);
    // The settings dialog's protection box was checked or unchecked: asks a new password
    // or the current one, changes the pending copy (TIPO_ACESSO and CHAVE_ACESSO) and returns
    // whether the box stays checked.
    bool MudarProtecaoAcesso(QWidget *AOwner, bool aMarcado);

    // Sending accounts: 1 bank slips, 5 reports. Null when there is none (or the user
    // declined to configure one); the caller owns the result.
    std::unique_ptr<TContaEmail> GetContaEmail(int aTarget);
    // The maker's service account, or null when its settings are not given.
    std::unique_ptr<TContaEmail> GetContaEmailServ();
    // The settings dialog with every page, or with the given pages (the e-mail page does
    // not exist in this edition): CONFIG and CONFIG_COM are written in one transaction when
    // it is confirmed, and a new data folder gets a copy of the data file and a restart.
    // True when the user confirmed.
    bool EditarConfig();
    bool EditarConfig(const TConfigModules &aModules);
    static TConfigModules TodosModulos();

    // Defaults of a new payee (CONFIG_COM): 0 person, 1 company; 1 male, 0 female, 2 other.
    int CliPessoaPadrao();
    int CliSexoPadrao();
    // The currencies for the default-currency choice: id and "symbol - name".
    QList<QPair<int, QString>> ListaMoedas();

    // The folder of the open data file.
    static QString PastaArquivoDados();
    // Whether a file can be written in the folder (a uniquely named file, removed again).
    static bool PastaPermiteGravar(const QString &aPasta);
    static bool MesmaPasta(const QString &aPasta1, const QString &aPasta2);
    // Copies the open data file into the folder with the connection closed; once the copy
    // opens with the engine it takes the place of a data file already there and becomes
    // TSettings.UserDBFolder. The connection reopens the current file in every case.
    // False when the copy failed (nothing changed then).
    bool CopiarArquivoDados(const QString &aPasta);

    // Puts qrConfig into edit state; a data file with no row gets one (ID 1) to edit.
    void EditarConfigRegistro();
    // Writes qrConfig and reopens the view.
    void GravarConfig();

    THIBQuery qrViewConfig;
    THIBQuery qrConfig;
    THIBQuery qrGetConfigCliFor;
    THIBQuery qrListResourceStr;
    THIBQuery qrListUsuarios;
    THIBQuery qrContasEmail;
    THIBQuery qrViewContasEmail;
    THIBQuery qrViewContasEmailServ;
    THIBQuery qrSelContaEmail;
    THIBQuery qrConfigCom;
    THIBQuery qrViewConfigCom;

    static const QString NomeContaServico;  // "(Conta de Serviço Ostrel)"

private:
    bool flag(const char *aField);
    int intOr(const char *aField, int aNull);
    QString viewText(const char *aField);
    bool ContaServicoConfigurada();
    int ContaEmailIdDe(int aTarget);

    TUpdateSQL updConfig;
    TUpdateSQL updContasEmail;
    TUpdateSQL updConfigCom;
    std::unique_ptr<QHash<QString, QString>> FResourceStrList;
    int FResFinProxFatCartao = 1;
};

// The one global instance (set while a TConfigData exists).
extern TConfigData *ConfigData;
