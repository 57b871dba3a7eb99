#pragma once
// The configuration module: the single CONFIG row (default currency, access password,
// entry warnings, card rules of summaries and reports, default budget, payee-form rules,
// sending e-mail accounts), the named texts of RESOURCE_STR and one summary preference.

#include "app/TConfigCliFor.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <functional>
#include <QHash>
#include <QObject>
#include <memory>

class QWidget;
class TContaEmail;

// The dialogs TConfigData opens, installed by the screen tier (the login, new-password and
// password-check dialogs). Missing ones refuse: no password is taken without a dialog.
struct TDialogosConfig
{
    std::function<bool()> VerSenhaLogin;
    std::function<bool(QWidget *AOwner, bool Alterar, QString &Senha)> ReceberSenha;
    std::function<bool(QString &Senha)> LerSenha;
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
    // The settings dialog; its e-mail page does not exist in this edition.
    bool EditarConfig(const TConfigModules &aModules);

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

    static const QString NomeContaServico;  // "(Conta de Serviço Ostrel)"

private:
    bool flag(const char *aField);
    int intOr(const char *aField, int aNull);
    QString viewText(const char *aField);
    bool ContaServicoConfigurada();
    int ContaEmailIdDe(int aTarget);

    TUpdateSQL updConfig;
    TUpdateSQL updContasEmail;
    std::unique_ptr<QHash<QString, QString>> FResourceStrList;
    int FResFinProxFatCartao = 1;
};

// The one global instance (set while a TConfigData exists).
extern TConfigData *ConfigData;
