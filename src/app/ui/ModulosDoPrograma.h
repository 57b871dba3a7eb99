#pragma once
// The data modules that follow the connection, in the order in which the program creates
// them: later modules rely on the earlier ones. Each module goes in at its place in this
// order:
//   TConfigData, TConfigController, TConfigCliForController, TResourcesData, TEmpresaData,
//   TBackupDB, TBackupTableData, TCategoriaData, TCategoriaAux, TReciboData, TTarefasData,
//   TContaData, TContasController, TClienteData, TPessoasController, TProgramacaoData,
//   TAgendamentosController, TLancamentoData, TFaturaContaData, TLancamentoController,
//   TImportacaoData, TExportacaoData, TAnexosData, TRelatorioData, TPesquisaData,
//   TEnderecosData, TResFinanceiroData, TOrcamentoData
// as one entry each:
//   {QStringLiteral("TContaData"), [](QObject *o) -> QObject * { return new TContaData(o); }},
// (each module sets its global instance variable in its constructor).
// Included by the program's main(), tests of the whole program and the benchmarks.

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TContasController.h"
#include "accounts/ui/TCategoriaFrame.h"
#include "accounts/ui/TContasFrame.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoController.h"
#include "accounts/TLancamentoData.h"
#include "app/App.InitMod.h"
#include "app/TConfigController.h"
#include "app/TConfigData.h"
#include "app/TPesquisaData.h"
#include "app/ui/TBackupForm.h"
#include "app/ui/TLimparBancoDadosForm.h"
#include "app/ui/TModelFrame.h"
#include "app/ui/TResPesquisaFrame.h"
#include "app/ui/TTalvoroMainForm.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "contacts/TConfigCliForController.h"
#include "contacts/TEmpresaData.h"
#include "contacts/TEnderecosData.h"
#include "contacts/TPessoasController.h"
#include "contacts/TTarefasData.h"
#include "contacts/ui/TClienteFrame.h"
#include "contacts/ui/TTarefasFrame.h"
#include "data/Backup.TableData.h"
#include "data/DB.Backup.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "kit/DesktopGateway.h"
#include "import/TExportacaoData.h"
#include "import/TImportacaoData.h"
#include "kit/TResourcesData.h"
#include "reports/TOrcamentoData.h"
#include "reports/ui/TPlanejamentoFrm.h"
#include "reports/TReciboData.h"
#include "reports/TRelatorioData.h"
#include "reports/TResFinanceiroData.h"
#include "reports/ui/TFluxoCaixaFrame.h"
#include "reports/ui/TResFinanceiroFrame.h"
#include "reports/ui/TRelatorioFrame.h"
#include "schedules/TAgendamentosController.h"
#include "schedules/ui/TProgramacaoFrame.h"
#include "schedules/TProgramacaoData.h"

inline QList<TModuloDados> ModulosDoPrograma()
{
    return {
        {QStringLiteral("TConfigData"), [](QObject *o) -> QObject * { return new TConfigData(o); }},
        {QStringLiteral("TConfigController"), [](QObject *o) -> QObject * { return new TConfigController(o); }},
        {QStringLiteral("TConfigCliForController"), [](QObject *o) -> QObject * { return new TConfigCliForController(o); }},
        {QStringLiteral("TResourcesData"), [](QObject *o) -> QObject * { return new TResourcesData(o); }},
        {QStringLiteral("TEmpresaData"), [](QObject *o) -> QObject * { return new TEmpresaData(o); }},
        {QStringLiteral("TBackupDB"), [](QObject *o) -> QObject * { return new TBackupDB(o); }},
        {QStringLiteral("TBackupTableData"), [](QObject *o) -> QObject * { return new TBackupTableData(o); }},
        {QStringLiteral("TCategoriaData"), [](QObject *o) -> QObject * { return new TCategoriaData(o); }},
        {QStringLiteral("TCategoriaAux"), [](QObject *o) -> QObject * { return new TCategoriaAux(o); }},
        {QStringLiteral("TReciboData"), [](QObject *o) -> QObject * { return new TReciboData(o); }},
        {QStringLiteral("TTarefasData"), [](QObject *o) -> QObject * { return new TTarefasData(o); }},
        {QStringLiteral("TContaData"), [](QObject *o) -> QObject * { return new TContaData(o); }},
        {QStringLiteral("TContasController"), [](QObject *o) -> QObject * { return new TContasController(o); }},
        {QStringLiteral("TClienteData"), [](QObject *o) -> QObject * { return new TClienteData(o); }},
        {QStringLiteral("TPessoasController"), [](QObject *o) -> QObject * { return new TPessoasController(o); }},
        {QStringLiteral("TProgramacaoData"), [](QObject *o) -> QObject * { return new TProgramacaoData(o); }},
        {QStringLiteral("TAgendamentosController"), [](QObject *o) -> QObject * { return new TAgendamentosController(o); }},
        {QStringLiteral("TLancamentoData"), [](QObject *o) -> QObject * { return new TLancamentoData(o); }},
        {QStringLiteral("TFaturaContaData"), [](QObject *o) -> QObject * { return new TFaturaContaData(o); }},
        {QStringLiteral("TLancamentoController"), [](QObject *o) -> QObject * { return new TLancamentoController(o); }},
        {QStringLiteral("TImportacaoData"), [](QObject *o) -> QObject * { return new TImportacaoData(o); }},
        {QStringLiteral("TExportacaoData"), [](QObject *o) -> QObject * { return new TExportacaoData(o); }},
        {QStringLiteral("TAnexosData"), [](QObject *o) -> QObject * { return new TAnexosData(o); }},
        {QStringLiteral("TRelatorioData"), [](QObject *o) -> QObject * { return new TRelatorioData(o); }},
        {QStringLiteral("TPesquisaData"), [](QObject *o) -> QObject * { return new TPesquisaData(o); }},
        {QStringLiteral("TEnderecosData"), [](QObject *o) -> QObject * { return new TEnderecosData(o); }},
        {QStringLiteral("TResFinanceiroData"), [](QObject *o) -> QObject * { return new TResFinanceiroData(o); }},
        {QStringLiteral("TOrcamentoData"), [](QObject *o) -> QObject * { return new TOrcamentoData(o); }},
    };
}

// What the main window reads and calls in the other subsystems: module frames by module
// id, the commands of its menus, the company's name and the open tasks. Each subsystem
// adds its entries here as it is built; an entry not wired stays disabled.
inline void LigarJanelaPrincipal()
{
    TLigacoesPrincipal &l = LigacoesPrincipal();
    l.NomeEmpresa = [] {
        return EmpresaData ? EmpresaData->qrViewEmpresa->fieldByName(QStringLiteral("NOME")).asString() : QString();
    };
    l.TarefasAbertas = [] { return TarefasData ? TarefasData->TarefasAbertas() : 0; };
    // "Novo item": a new income, expense or transfer with no account and no invoice.
    l.Comandos[TComandoPrincipal::NovaReceita] = [] {
        return LancamentoData && LancamentoData->NovaReceita(-1, -1, 0, -1, Money(), QString()) > 0;
    };
    l.Comandos[TComandoPrincipal::NovaDespesa] = [] {
        return LancamentoData && LancamentoData->NovaDespesa(-1, -1) > 0;
    };
    // "Novo item": a scheduled payable or receivable with no account.
    l.Comandos[TComandoPrincipal::NovaContaPagar] = [] { return ProgramacaoData && ProgramacaoData->NovaContaPagar() > 0; };
    l.Comandos[TComandoPrincipal::NovaContaReceber] = [] {
        return ProgramacaoData && ProgramacaoData->NovaContaReceber() > 0;
    };
    // "Novo item": a scheduled transfer, both accounts asked by its editor.
    l.Comandos[TComandoPrincipal::NovaTransferenciaProgramada] = [] {
        return ProgramacaoData && ProgramacaoData->NovaTransferencia() > 0;
    };
    // "Novo item" > "Favorecido": a new payee of kind 0 in the configured editor.
    l.Comandos[TComandoPrincipal::NovoFavorecido] = [] {
        return ClienteData && ClienteData->AdicionarCliente(QString(), true, nullptr, false) > 0;
    };
    l.Comandos[TComandoPrincipal::NovaConta] = [] { return ContaData && ContaData->AdicionarConta(QString(), false) > 0; };
    // A new transfer with no account: the editor asks both.
    l.Comandos[TComandoPrincipal::NovaTransferencia] = [] {
        return LancamentoData && LancamentoData->NovaTransferencia(-1, -1, -1, 0, -1, Money(), QString()) > 0;
    };
    l.Comandos[TComandoPrincipal::MeusDados] = [] { return EmpresaData && EmpresaData->EditarEmpresa(false); };
    l.Comandos[TComandoPrincipal::Configuracoes] = [] { return ConfigData && ConfigData->EditarConfig(); };
    // "Backup...": the backup window over the main window, which a restore hides along
    // with the connection it closes.
    l.Comandos[TComandoPrincipal::Backup] = [] {
        TBackupForm::Show(kit::DesktopGateway::MainForm(), Connection);
        return true;
    };
    // The Rendix Web import: the active screen runs no operation while the wizard is open.
    l.Comandos[TComandoPrincipal::ImportarRendixWeb] = [] {
        if (!ImportacaoData)
            return false;
        auto *janela = qobject_cast<TTalvoroMainForm *>(kit::DesktopGateway::MainForm());
        QPointer<TModelFrame> tela = janela ? janela->Frame() : nullptr;
        if (tela)
            tela->SetCanExecOperation(false);
        struct Liberar
        {
            QPointer<TModelFrame> &tela;
            ~Liberar()
            {
                if (tela)
                    tela->SetCanExecOperation(true);
            }
        } liberar{tela};
        ImportacaoData->ImpDadosRendixWeb();
        return true;
    };
    l.Comandos[TComandoPrincipal::LimparDados] = [] {
        TLimparBancoDadosForm::Show();
        return true;
    };
    l.Modulos[1] = ClasseDeFrame<TResFinanceiroFrame>();
    l.Modulos[11] = ClasseDeFrame<TContasFrame>();
    l.Modulos[12] = ClasseDeFrame<TProgramacaoFrame>();
    l.Modulos[13] = ClasseDeFrame<TClienteFrame>();
    l.Modulos[14] = ClasseDeFrame<TCategoriaFrame>();
    // No control of the window asks for module 15; the table maps it.
    l.Modulos[15] = ClasseDeFrame<TFluxoCaixaFrame>();
    l.Modulos[16] = ClasseDeFrame<TPlanejamentoFrm>();
    l.Modulos[21] = ClasseDeFrame<TRelatorioFrame>();
    l.TarefasFrame = ClasseDeFrame<TTarefasFrame>();
    // The global search: its results frame returns to the page shown before when closed.
    l.PesquisaFrame = ClasseDeFrame<TResPesquisaFrame>();
    l.ExecPesquisa = [](TModelFrame *f, const QString &aTexto) {
        if (auto *r = qobject_cast<TResPesquisaFrame *>(f))
            r->ExecPesquisa(aTexto);
    };
    l.AoFecharPesquisa = [](TModelFrame *f, std::function<void()> aFechar) {
        if (auto *r = qobject_cast<TResPesquisaFrame *>(f))
            r->OnCloseFrame = std::move(aFechar);
    };
}
