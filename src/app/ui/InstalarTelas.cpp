/*
 * Connects the data modules to their windows by registering callbacks, which run only when a
 * module or start-up calls them. The desktop gateway goes in first; after it come the main
 * window's factory, the configuration dialogs and those of the other subsystems. No window is made
 * during the installation code shown here.
 */
#include "app/ui/InstalarTelas.h"

#include "accounts/ui/InstalarDialogosContas.h"
#include "app/App.InitMod.h"
#include "app/TConfigData.h"
#include "app/ui/App.Startup.h"
#include "app/ui/InstalarDialogosBackup.h"
#include "app/ui/TConfigComForm.h"
#include "app/ui/TLoginSenhaForm.h"
#include "app/ui/TSenhaForm.h"
#include "app/ui/TTalvoroMainForm.h"
#include "app/ui/TVerSenhaForm.h"
#include "contacts/ui/InstalarDialogosContatos.h"
#include "import/ui/InstalarDialogosImportacao.h"
#include "kit/DesktopGateway.h"
#include "reports/TOrcamentoData.h"
#include "reports/TReciboData.h"
#include "reports/ui/TPlanOrcForm.h"
#include "reports/ui/TReciboForm.h"
#include "schedules/ui/InstalarDialogosProgramacao.h"

#include <QApplication>

void InstalarTelas()
{
    kit::DesktopGateway::Install();

    DefinirCriacaoJanelaPrincipal([]() -> QObject * {
        // A program without widgets (a headless run) has no window to make.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        auto *form = new TTalvoroMainForm;
        // Registered so that code asking the gateway for MainForm, such as the backup command,
        // finds this window.
        kit::DesktopGateway::SetMainForm(form);
        return form;
    });

    TDialogosConfig config;
    config.VerSenhaLogin = [] { return TLoginSenhaForm::VerSenha(); };
    config.ReceberSenha = [](QWidget *owner, bool alterar, QString &senha) {
        return TSenhaForm::ReceberSenha(owner, alterar, senha);
    };
    config.LerSenha = [](QString &senha) { return TVerSenhaForm::LerSenha(senha); };
    config.ShowConfig = [](const TConfigModules &modulos, QString &novaPasta) {
        // ShowConfig requires this output, but it is dropped: the caller gets only the return
        // value and novaPasta.
        bool mudou = false;
        return TConfigComForm::ShowConfig(modulos, mudou, &novaPasta);
    };
    // False means that the new copy did not start and this one keeps running.
    config.Reiniciar = [] { return ReiniciarPrograma(); };
    TConfigData::SetDialogos(config);
    InstalarDialogosBackup();
    InstalarDialogosContas();
    InstalarDialogosContatos();
    InstalarDialogosProgramacao();
    InstalarDialogosImportacao();
    TReciboData::SetDialogos({[] { return TReciboForm::ShowRecibo(); }});
    TOrcamentoData::SetDialogos({[](bool Novo) { return TPlanOrcForm::EditOrcamento(Novo); }});
}
