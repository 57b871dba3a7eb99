#pragma once
// The main window: the side bar of modules and commands, the title bar with the search box,
// the "Novo item" menu and the tasks button, one module frame at a time from a cache of one
// frame per class, the tasks panel, the search page, and the closing that starts the
// automatic-backup program.
//
// The other subsystems plug into the window through LigacoesPrincipal() (wired in
// app/ui/ModulosDoPrograma.h, replaced by stand-ins in tests):
// module frames by module id, the commands of their menus, the company name and the open-task
// count. A module without a frame keeps its button disabled; a command without an action
// keeps its menu entry disabled.

#include "app/ui/TDragDropHost.h"
#include "app/znVersion.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTimer;
class TDropTarget;
class TModelFrame;
class TznButton;
namespace kit { class ImageList; }

// The class reference of a frame: the class (the cache key) and its two-argument constructor.
struct TModelFrameClass
{
    const QMetaObject *Classe = nullptr;
    std::function<TModelFrame *(QWidget *AnOwner, QWidget *AParent)> Criar;
    bool Valida() const { return Classe && Criar; }
};

template <class T>
TModelFrameClass ClasseDeFrame()
{
    return {&T::staticMetaObject, [](QWidget *AnOwner, QWidget *AParent) -> TModelFrame * {
                return new T(AnOwner, AParent);
            }};
}

// The window's commands that belong to other subsystems.
enum class TComandoPrincipal {
    NovaReceita,
    NovaDespesa,
    NovaTransferencia,
    NovaContaReceber,
    NovaContaPagar,
    NovaTransferenciaProgramada,
    NovoFavorecido,
    NovaConta,
    Backup,
    ImportarRendixWeb,  // the Rendix Web import wizard; the active screen's operations wait
    LimparDados,
    MeusDados,      // TEmpresaData.EditarEmpresa(false); the caption is rebuilt afterwards
    Configuracoes,  // TConfigData.EditarConfig: true when the settings were saved
};

struct TLigacoesPrincipal
{
    QMap<int, TModelFrameClass> Modulos;  // module id -> frame class
    TModelFrameClass TarefasFrame;        // the tasks side panel
    // The search results frame: its class, the search it runs and its close event.
    TModelFrameClass PesquisaFrame;
    std::function<void(TModelFrame *aFrame, const QString &aTexto)> ExecPesquisa;
    std::function<void(TModelFrame *aFrame, std::function<void()> aFechar)> AoFecharPesquisa;

    std::function<QString()> NomeEmpresa;  // the company's name for the caption
    std::function<int()> TarefasAbertas;   // the open tasks of every user
    QMap<TComandoPrincipal, std::function<bool()>> Comandos;
};

// The one set of connections, read when the window is created.
TLigacoesPrincipal &LigacoesPrincipal();

class TTalvoroMainForm : public QWidget, public IznSiteVersionNotifier
{
    Q_OBJECT
public:
    explicit TTalvoroMainForm(QWidget *parent = nullptr);
    ~TTalvoroMainForm() override;

    // Module titles by id ("(Não definido)" for an unknown id).
    static QString TituloModulo(int aModuloId);

    void SelecionarModulo(TznButton *aButton, int anEdicaoId);
    void IrParaModulo(int anEdicaoId, int aModuloId);
    void ExibirFrame(const QString &aTitulo, const TModelFrameClass &aFrameClass, QWidget *aTab, QWidget *aParent);
    void LimparPesquisa();
    void AbrirPesquisa();
    void VoltarDaPesquisa(bool aVoltarPagina);
    void AbrirTarefas();
    void FecharTarefas();
    void AlternarPainelNavegacao(bool aRecolher);
    void AtualizarTitulo();
    void AtualizarCorTitulo();
    void PintarBarraLateral(const QList<QWidget *> &aPanels);
    void MontarBarraLateral(QWidget *aPanel);
    // The tasks timer's tick.
    void VerNovasTarefas();
    // "Sair": asks, and closes the window on yes.
    void Sair();

    void VersionLoaded(const TznVersionInfo &NewVersion, TznUpdatePriority UpPriority, const QString &Error) override;

    // Dropped files: the record editor registered here (PermitirDrop, DragAndDropNotifier)
    // receives them.
    TDragDropHost &DropHost() { return FDropHost; }

    // The window's state, as the Part's fields name it.
    TModelFrame *Frame() const { return FFrame; }
    // The cached frames, one per class.
    QList<TModelFrame *> FramesList() const;
    TModelFrame *PesquisaFrm() const { return FPesquisaFrm; }
    TModelFrame *TarefasFrm() const { return FTarefasFrm; }
    TznButton *CurBtModule() const { return FCurBtModule; }
    // The module button of a module id.
    TznButton *BotaoModulo(int aModuloId) const;
    // The update check's address, delay and time limit (a test changes them before showing).
    QString EnderecoVerificacao;
    int EsperaVerificacao = 4000;
    int LimiteVerificacao = TznVersionChecker::LimiteMs;

    // Controls, named as the form declares them.
    QWidget *pnBkSideBar = nullptr;
    TznButton *btAbrirMenu = nullptr;
    QWidget *pnSideBarFin = nullptr;
    QWidget *pnSideBarCommom = nullptr;
    QWidget *pnSideBarConfig = nullptr;
    QWidget *pnMainNavBar = nullptr;
    QLabel *lbModulo = nullptr;
    QWidget *pnPesquisar = nullptr;
    QLineEdit *edtPesquisa = nullptr;
    TznButton *btPesquisar = nullptr;
    TznButton *btTarefas = nullptr;
    TznButton *btCriar = nullptr;
    QWidget *pnStatus = nullptr;
    QStackedWidget *pgcContent = nullptr;
    QWidget *MainTab = nullptr;
    QWidget *pnResumo = nullptr;
    QWidget *ContentTab = nullptr;
    QWidget *PesquisaTab = nullptr;
    QWidget *pnTarefas = nullptr;
    QMenu *pmnCriar = nullptr;
    QMenu *pmnAjuda = nullptr;
    QMenu *pmnFerramentas = nullptr;
    QMenu *pmnConfig = nullptr;
    QTimer *tmNovasTarefas = nullptr;
    QTimer *tmNovidades = nullptr;
    TznButton *btAjuda = nullptr;
    TznButton *btFerramentas = nullptr;
    TznButton *btConfiguracoes = nullptr;
    TznButton *btSair = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void criarControles();
    void criarBarraLateral();
    void criarBarraTitulo();
    void criarMenus();
    TznButton *novoBotaoLateral(QWidget *aPanel, const QString &aName, const QString &aCaption, int aTag,
                                int anIcone);
    QWidget *novoEspaco(QWidget *aPanel);
    QAction *novaAcao(QMenu *aMenu, const QString &aName, const QString &aCaption, std::function<void()> anAction);
    QAction *novoComando(QMenu *aMenu, const QString &aName, const QString &aCaption, TComandoPrincipal aComando,
                         std::function<void()> aDepois = {});
    void aplicarCorBotao(TznButton *aButton, const QColor &aColor);
    void mostrarMenuLateral(TznButton *aButton, QMenu *aMenu);
    void mostrarMenuCriar();
    void abrirManual();
    void abrirPaginaSuporte();
    void selecionarEdicao(int anEdicaoId);
    void ajustarTextos();
    void restaurarPosicao();
    void salvarPosicao();
    void prepararJanela();
    void estadoPesquisa(bool aPlaceholder);
    void executar(const std::function<void()> &anAction);
    void fecharJanela();

    TModelFrame *FFrame = nullptr;
    QMap<const QMetaObject *, TModelFrame *> FFramesList;
    QList<const QMetaObject *> FOrdemFrames;
    TModelFrame *FPesquisaFrm = nullptr;
    TModelFrame *FTarefasFrm = nullptr;
    QWidget *FPrevTab = nullptr;
    QString FPrevTitle;
    TznButton *FCurBtModule = nullptr;
    int FCurEdicao = 0;
    QWidget *FCurrSideBar = nullptr;
    TDragDropHost FDropHost;
    TDropTarget *FDropTarget = nullptr;
    bool FActive = true;
    bool FMostrado = false;
    bool FFechado = false;
    bool FExpandido = false;  // as designed; the preference then expands it
    int FFocoPesquisa = 0;
    QMap<int, TznButton *> FBotoesModulo;
    kit::ImageList *FImgLateral = nullptr;
    kit::ImageList *FImgTitulo = nullptr;
    kit::ImageList *FImgMarcador = nullptr;
    QLabel *FImgPesquisa = nullptr;
};

// The one main window while it exists.
extern TTalvoroMainForm *TalvoroMainForm;
