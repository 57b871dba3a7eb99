/*
 * Builds the main window: a collapsible side bar, a title bar with create, task and search
 * controls, and a stack of pages for the module frames. Modules, commands, search and tasks come
 * from LigacoesPrincipal(), which must be filled before construction, as buttons and menus are
 * enabled from it then. A module click goes through SelecionarModulo and IrParaModulo to
 * ExibirFrame, which keeps one frame per class until the window closes. The first showEvent closes
 * the splash, opens a module and starts the timers; the first closeEvent saves the position and
 * destroys the frames.
 */
#include "kit/DesktopGateway.h"
#include "app/ui/TTalvoroMainForm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"
#include "app/ui/TAtualizacaoAvisoForm.h"
#include "app/TConfigData.h"
#include "app/ui/TDropTarget.h"
#include "app/ui/TModelFrame.h"
#include "app/ui/TNovidadesImagensForm.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/TSobreForm.h"
#include "app/ui/TSplashForm.h"
#include "app/ui/TalvoroMainIcones.h"

#include "data/Abort.h"
#include "data/TConnection.h"
#include "base/Gateway.h"
#include "kit/AcoesDisponiveis.h"
#include "kit/ImageList.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"
#include "kit/znColors.h"
#include "base/znDialogs.h"
#include "base/znMemIniFileUtils.h"
#include "base/Protegido.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Set by the constructor to the newest window and cleared by the destructor if it still points to
// the window being destroyed.
TTalvoroMainForm *TalvoroMainForm = nullptr;

// One shared table, built at the first call, so it is ready whenever other code first asks for it.
// Callers get a reference and can change it.
TLigacoesPrincipal &LigacoesPrincipal()
{
    static TLigacoesPrincipal ligacoes;
    return ligacoes;
}

namespace {

const QColor CorFundo(245, 245, 245);
const QColor CorTarefas(238, 238, 238);
const QString SecaoGeral = QStringLiteral("Geral");
const QString ChaveShowPainelNav = QStringLiteral("ShowPainelNav");
const QString SecaoPosicao = QStringLiteral("psTalvoroMain");
const QString TextoPlaceholder = QStringLiteral("Pesquisar...");
const QString NomeProgramaBackupAuto = QStringLiteral("Salvaron");
constexpr int LarguraRecolhida = 48;
constexpr int LarguraExpandida = 230;
constexpr int AlturaBotaoLateral = 44;
constexpr int AlturaEspaco = 6;
constexpr int LarguraPesquisa = 201;
constexpr int CrescimentoPesquisa = 70;
constexpr int AlturaMenuLateral = 130;
constexpr int IdEdicaoFinanceiro = 3;

struct Modulo
{
    // The same number serves as the Tag of the side-bar button, the key in FBotoesModulo and the
    // key in LigacoesPrincipal().Modulos.
    int id;
    // Null for module 13, whose title is a variable; TituloModulo answers for that id before it
    // reads this field.
    const char *titulo;
    bool principal;  // on MainTab, in pnResumo
};

const Modulo Modulos[] = {
    {1, "Resumo Financeiro", true},
    {11, "Contas e Lançamentos", false},
    {12, "Agendamento de Contas", false},
    {13, nullptr, false},  // TermoFavorecidos
    {14, "Listas  e Categorias", false},
    {15, "Fluxo de Caixa", false},
    {16, "Planejamento Financeiro", false},
    {17, "Boletos", false},
    {21, "Relatórios", false},
};

// Gives null for an id not in the table; callers have to test for it.
const Modulo *moduloPorId(int anId)
{
    for (const Modulo &m : Modulos)
        if (m.id == anId)
            return &m;
    return nullptr;
}

// Hourglass and a disabled side bar for the length of a switch, restored in every case.
class Ocupado
{
public:
    explicit Ocupado(QWidget *aSideBar) : m_sideBar(aSideBar)
    {
        if (m_sideBar)
            m_sideBar->setEnabled(false);
        // Override cursors stack, so each one set needs its own restore. IrParaModulo sets a
        // second one on top of this and takes back only its own.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Ocupado()
    {
        QGuiApplication::restoreOverrideCursor();
        if (m_sideBar)
            m_sideBar->setEnabled(true);
    }

private:
    // Turns null if the side bar is destroyed during the switch, and the destructor then leaves it
    // alone.
    QPointer<QWidget> m_sideBar;
};

// Lets pending paint events and timers run in the middle of a longer step. User input is held
// back, so a second click cannot start another switch before the first is done.
void permitirMensagens()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The marker of the pressed side-bar button: 4 pixels wide and 48 high, in the title colour
// (picture 1, with theme) or grey (picture 0).
QPixmap marcador(const QColor &aColor)
{
    QPixmap pix(4, 48);
    pix.fill(aColor);
    return pix;
}

void pintarFundo(QWidget *w, const QColor &c)
{
    PintarFundo(w, c);
}

// The layout is installed on w, so w must not have one yet.
QVBoxLayout *caixaVertical(QWidget *w)
{
    auto *box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}

// A side-bar or title-bar button: disabled, it shows its own picture and caption faded over
// the bar's colour instead of the engraved look meant for light dialog backgrounds.
class BotaoBarra : public TznButton
{
public:
    using TznButton::TznButton;

protected:
    void DrawDisabledGlyph(QPainter &p) override
    {
        const QPixmap glyph = Style()->GlyphPicture();
        if (glyph.isNull())
            return;
        // A left-aligned button of the side bar has a margin of 10, so its picture starts at 13. A
        // title-bar button 40 pixels wide centres its 24-pixel picture at 8.
        const int x = Alignment() == baLeft ? 3 + Margin() : (width() - glyph.width()) / 2;
        p.save();
        p.setOpacity(0.4);
        p.drawPixmap(x, (height() - glyph.height()) / 2, glyph);
        p.restore();
    }
    void DrawCaption(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle) override
    {
        // Only the faded caption of a disabled, left-aligned button is drawn here; the base class
        // draws the others.
        if (isEnabled() || !CaptionVisible() || Alignment() != baLeft) {
            TznButton::DrawCaption(p, aStyle, aSecondStyle);
            return;
        }
        const QPixmap glyph = Style()->GlyphPicture();
        // For a side-bar button this is 3 + 24 + 10 + 14 = 51. That lies past the 48 pixels of the
        // collapsed bar, so only the picture is seen there.
        const int left = 3 + (glyph.isNull() ? 0 : glyph.width() + Margin()) + CaptionMargin();
        p.save();
        p.setFont(aStyle->Font());
        p.setPen(aStyle->FontColor());
        p.setOpacity(0.4);
        p.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        p.restore();
    }
};

// The empty main page before any summary frame exists: the product's mark, faded.
class PainelResumo : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The mark is drawn only while no TModelFrame is a direct child, so a frame placed inside
    // another widget of this panel would not hide it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (findChild<TModelFrame *>(QString(), Qt::FindDirectChildrenOnly))
            return;
        p.setRenderHint(QPainter::Antialiasing);
        // Measured from the middle of the panel, the square runs from 80 above to 16 below, and
        // the caption begins 16 further down, at 32 below.
        const QRectF logo(width() / 2.0 - 48, height() / 2.0 - 80, 96, 96);
        QColor cor = CorEdicao;
        cor.setAlpha(60);
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawRoundedRect(logo, 16, 16);
        QFont f = FonteTamanho(40, true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 220));
        p.drawText(logo, Qt::AlignCenter, QStringLiteral("T"));
        f = FonteTamanho(16, true);
        p.setFont(f);
        p.setPen(QColor(200, 200, 200));
        p.drawText(QRectF(0, logo.bottom() + 16, width(), 30), Qt::AlignHCenter | Qt::AlignTop, NomeProdutoEdicao);
    }
};

} // namespace

TTalvoroMainForm::TTalvoroMainForm(QWidget *parent)
    : QWidget(parent), EnderecoVerificacao(EnderecoAtualizacao)
{
    setObjectName(QStringLiteral("TalvoroMainForm"));
    TalvoroMainForm = this;
    // 1. No drops until a record editor asks for them; the cache is empty; the program is active.
    FDropHost.PermitirDrop = false;
    // DragDropHost points to a member of this window, so the destructor has to clear it.
    DragDropHost = &FDropHost;
    FDropTarget = new TDropTarget(this, &FDropHost);
    FActive = true;
    // A new window shows no module yet, whatever an earlier window of this process showed.
    if (Sessao)
        Sessao->ModuloIdAtual = 0;
    resize(1085, 686);
    setMinimumSize(800, 500);
    pintarFundo(this, CorFundo);
    setWindowTitle(TituloProduto);

    // 2. The preferences of the configuration row.
    if (ConfigData)
        executar([] { ConfigData->LerPreferencias(); });

    // Has to come before the colours, the side bar state and the texts below, which all use the
    // widgets, menus and image lists made here.
    criarControles();

    // 3. Colours.
    PintarBarraLateral({pnSideBarFin, pnSideBarCommom, pnSideBarConfig});
    AtualizarCorTitulo();

    // 4. The side bar starts expanded unless the user collapsed it.
    const int expandido = Settings ? Settings->LoadIntUserProp(SecaoGeral, ChaveShowPainelNav, 1) : 1;
    // Any stored value but 1 starts the bar collapsed. The call also writes the resulting state
    // back to the settings.
    AlternarPainelNavegacao(expandido != 1);

    // 5. Placement.
    restaurarPosicao();

    // 7. Texts from the edition's words.
    ajustarTextos();

    // When the user goes to another program, FActive turns false and the title bar is painted
    // lighter; coming back restores the full colour.
    kit::Ligar(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        FActive = state == Qt::ApplicationActive;
        AtualizarCorTitulo();
    });
}

TTalvoroMainForm::~TTalvoroMainForm()
{
    // After a normal close, closeEvent has already saved the position; this covers a window
    // destroyed without being closed.
    if (!FFechado)
        salvarPosicao();
    // A later window may have put itself here, and then its pointer must stay. The same holds for
    // DragDropHost and the gateway's main form below.
    if (TalvoroMainForm == this)
        TalvoroMainForm = nullptr;
    // It was given the address of FDropHost, a member, so it has to go before the members do.
    delete FDropTarget;
    if (DragDropHost == &FDropHost)
        DragDropHost = nullptr;
    if (kit::DesktopGateway::MainForm() == this)
        kit::DesktopGateway::SetMainForm(nullptr);
}

QString TTalvoroMainForm::TituloModulo(int aModuloId)
{
    // Answered first because the table holds a null title for 13. An id outside the table gives
    // "(Não definido)".
    if (aModuloId == 13)
        return TermoFavorecidos;
    const Modulo *m = moduloPorId(aModuloId);
    return m ? QString::fromUtf8(m->titulo) : QStringLiteral("(Não definido)");
}

// ---- building the window -------------------------------------------------------------

void TTalvoroMainForm::criarControles()
{
    FImgLateral = new kit::ImageList(QSize(24, 24), this);
    FImgTitulo = new kit::ImageList(QSize(24, 24), this);
    FImgMarcador = new kit::ImageList(QSize(4, 48), this);
    // The marker in the title colour without theme (0) and with it (1).
    FImgMarcador->Add(marcador(QColor(128, 128, 128)));
    // The order of the two matters: PintarBarraLateral uses Settings->TituloComTema() as the index
    // into this list.
    FImgMarcador->Add(marcador(CorEdicao));

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    criarBarraLateral();
    root->addWidget(pnBkSideBar);

    auto *direita = new QWidget(this);
    direita->setObjectName(QStringLiteral("pnDireita"));
    auto *direitaBox = caixaVertical(direita);
    root->addWidget(direita, 1);

    criarBarraTitulo();
    direitaBox->addWidget(pnMainNavBar);

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    direitaBox->addLayout(meio, 1);

    pgcContent = new QStackedWidget(direita);
    pgcContent->setObjectName(QStringLiteral("pgcContent"));
    MainTab = new QWidget(pgcContent);
    MainTab->setObjectName(QStringLiteral("MainTab"));
    pintarFundo(MainTab, CorFundo);
    auto *mainBox = caixaVertical(MainTab);
    mainBox->setContentsMargins(4, 4, 4, 4);
    pnResumo = new PainelResumo(MainTab);
    pnResumo->setObjectName(QStringLiteral("pnResumo"));
    caixaVertical(pnResumo);
    mainBox->addWidget(pnResumo);
    ContentTab = new QWidget(pgcContent);
    ContentTab->setObjectName(QStringLiteral("ContentTab"));
    pintarFundo(ContentTab, Qt::white);
    caixaVertical(ContentTab);
    PesquisaTab = new QWidget(pgcContent);
    PesquisaTab->setObjectName(QStringLiteral("PesquisaTab"));
    pintarFundo(PesquisaTab, Qt::white);
    caixaVertical(PesquisaTab);
    pgcContent->addWidget(MainTab);
    pgcContent->addWidget(ContentTab);
    pgcContent->addWidget(PesquisaTab);
    meio->addWidget(pgcContent, 1);

    pnTarefas = new QWidget(direita);
    pnTarefas->setObjectName(QStringLiteral("pnTarefas"));
    pintarFundo(pnTarefas, CorTarefas);
    caixaVertical(pnTarefas);
    pnTarefas->setFixedWidth(250);
    pnTarefas->hide();
    meio->addWidget(pnTarefas);

    pnStatus = new QWidget(direita);
    pnStatus->setObjectName(QStringLiteral("pnStatus"));
    pnStatus->setFixedHeight(5);
    direitaBox->addWidget(pnStatus);

    // Comes after both bars because criarMenus ties the enabled state of their buttons to the
    // menus. The bars' click handlers read the menu pointers only when clicked, so they can be
    // wired earlier.
    criarMenus();

    // Both timers are only set up here; the first showEvent starts them.
    tmNovasTarefas = new QTimer(this);
    tmNovasTarefas->setObjectName(QStringLiteral("tmNovasTarefas"));
    tmNovasTarefas->setInterval(10000);
    kit::Ligar(tmNovasTarefas, &QTimer::timeout, this, &TTalvoroMainForm::VerNovasTarefas);
    tmNovidades = new QTimer(this);
    tmNovidades->setObjectName(QStringLiteral("tmNovidades"));
    tmNovidades->setInterval(1000);
    kit::Ligar(tmNovidades, &QTimer::timeout, this, [this] {
        // Stopped before the call, so the news check runs once, a second after the first show. A
        // dialog opened in it would otherwise let the timer fire again.
        tmNovidades->stop();
        executar([] { TNovidadesImagensForm::VerNovidades(true); });
    });

    auto *ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    kit::Ligar(ctrlF, &QShortcut::activated, this, [this] {
        if (edtPesquisa->isEnabled())
            edtPesquisa->setFocus(Qt::ShortcutFocusReason);
    });
}

// aPanel must already have a layout. aTag is the module id that SelecionarModulo reads back, or 0
// for a button that is not a module. anIcone is an index into FImgLateral, and a negative one
// leaves the button without a picture.
TznButton *TTalvoroMainForm::novoBotaoLateral(QWidget *aPanel, const QString &aName, const QString &aCaption,
                                              int aTag, int anIcone)
{
    auto *bt = new BotaoBarra(aCaption, aPanel);
    bt->setObjectName(aName);
    bt->setProperty("Tag", aTag);
    bt->setFixedHeight(AlturaBotaoLateral);
    bt->setMinimumWidth(LarguraRecolhida);
    bt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bt->SetAlignment(baLeft);
    bt->SetMargin(10);
    bt->SetCaptionMargin(14);
    bt->setToolTip(aCaption);
    // A click does not take the keyboard focus away from the search box or the current frame.
    bt->setFocusPolicy(Qt::NoFocus);
    const QFont fonte = FonteTamanho(10);
    for (TznCustomButtonStyle *s : {static_cast<TznCustomButtonStyle *>(bt->Style()),
                                    static_cast<TznCustomButtonStyle *>(bt->HotStyle()),
                                    static_cast<TznCustomButtonStyle *>(bt->PressedStyle()),
                                    static_cast<TznCustomButtonStyle *>(bt->DownStyle())}) {
        s->SetFont(fonte);
        s->SetDrawBorder(false);
    }
    if (anIcone >= 0) {
        bt->Style()->SetImages(FImgLateral);
        bt->Style()->SetImageIndex(anIcone);
    }
    aPanel->layout()->addWidget(bt);
    return bt;
}

// The Espaco property lets PintarBarraLateral recognise the gap and count its 6 pixels in the
// panel's height.
QWidget *TTalvoroMainForm::novoEspaco(QWidget *aPanel)
{
    auto *espaco = new QWidget(aPanel);
    espaco->setProperty("Espaco", true);
    espaco->setFixedHeight(AlturaEspaco);
    aPanel->layout()->addWidget(espaco);
    return espaco;
}

void TTalvoroMainForm::criarBarraLateral()
{
    // The position in this list is the picture number the buttons use: Menu is 0, MenuRecolher 1,
    // Resumo 2 and so on to Sair, 13. A new icon belongs at the end, or the numbers below have to
    // change with it.
    for (TIconePrincipal icone :
         {TIconePrincipal::Menu, TIconePrincipal::MenuRecolher, TIconePrincipal::Resumo, TIconePrincipal::Contas,
          TIconePrincipal::Agendamentos, TIconePrincipal::Boletos, TIconePrincipal::Planejamento,
          TIconePrincipal::Favorecidos, TIconePrincipal::Relatorios, TIconePrincipal::Listas, TIconePrincipal::Ajuda,
          TIconePrincipal::Ferramentas, TIconePrincipal::Configuracoes, TIconePrincipal::Sair})
        FImgLateral->Add(IconePrincipal(icone, 24, Qt::white));

    pnBkSideBar = new QWidget(this);
    pnBkSideBar->setObjectName(QStringLiteral("pnBkSideBar"));
    auto *box = caixaVertical(pnBkSideBar);

    auto *topo = new QWidget(pnBkSideBar);
    topo->setObjectName(QStringLiteral("pnAbrirMenu"));
    caixaVertical(topo);
    btAbrirMenu = novoBotaoLateral(topo, QStringLiteral("btAbrirMenu"), QStringLiteral("Painel de Navegação"), 0, 1);
    btAbrirMenu->setFixedHeight(40);
    box->addWidget(topo);
    // The gap is a layout item of its own, so the first module panel sits at index 2.
    // MontarBarraLateral relies on that.
    box->addSpacing(5);

    auto painel = [this](const char *name) {
        auto *p = new QWidget(pnBkSideBar);
        p->setObjectName(QString::fromLatin1(name));
        caixaVertical(p);
        return p;
    };
    pnSideBarFin = painel("pnSideBarFin");
    // Creates a module button, registers it in FBotoesModulo under its id and wires its click. The
    // -1 stands for the edition that is current at the time of the click.
    auto modulo = [this](QWidget *p, const char *name, const QString &caption, int id, int icone) {
        TznButton *bt = novoBotaoLateral(p, QString::fromLatin1(name), caption, id, icone);
        FBotoesModulo.insert(id, bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, bt] { executar([this, bt] { SelecionarModulo(bt, -1); }); });
        return bt;
    };
    modulo(pnSideBarFin, "btResumo", QStringLiteral("Resumo Financeiro"), 1, 2);
    modulo(pnSideBarFin, "btContas", QStringLiteral("Contas e Lançamentos"), 11, 3);
    modulo(pnSideBarFin, "btAgendamentos", QStringLiteral("Agendamentos"), 12, 4);
    modulo(pnSideBarFin, "btBoletos", QStringLiteral("Boletos"), 17, 5);
    modulo(pnSideBarFin, "btPlanejamento", QStringLiteral("Planejamento"), 16, 6);
    modulo(pnSideBarFin, "btFavorecidos", TermoFavorecidos, 13, 7);
    box->addWidget(pnSideBarFin);
    // Tells MontarBarraLateral which panel to take out when another one is put in.
    FCurrSideBar = pnSideBarFin;

    pnSideBarCommom = painel("pnSideBarCommom");
    novoEspaco(pnSideBarCommom);
    modulo(pnSideBarCommom, "btRelatorios", QStringLiteral("Relatórios"), 21, 8);
    novoEspaco(pnSideBarCommom);
    modulo(pnSideBarCommom, "btListas", QStringLiteral("Listas e Categorias"), 14, 9);
    static_cast<QVBoxLayout *>(pnSideBarCommom->layout())->addStretch(1);
    box->addWidget(pnSideBarCommom, 1);

    pnSideBarConfig = painel("pnSideBarConfig");
    novoEspaco(pnSideBarConfig);
    btAjuda = novoBotaoLateral(pnSideBarConfig, QStringLiteral("btAjuda"), QStringLiteral("Ajuda"), 0, 10);
    btFerramentas = novoBotaoLateral(pnSideBarConfig, QStringLiteral("btFerramentas"), QStringLiteral("Ferramentas"),
                                     0, 11);
    btFerramentas->setToolTip(QStringLiteral("Ferramentas e Backup"));
    btConfiguracoes = novoBotaoLateral(pnSideBarConfig, QStringLiteral("btConfiguracoes"),
                                       QStringLiteral("Configurações"), 0, 12);
    btSair = novoBotaoLateral(pnSideBarConfig, QStringLiteral("btSair"), QStringLiteral("Sair"), 0, 13);
    box->addWidget(pnSideBarConfig);

    // A module is chosen only when its frame exists.
    for (auto it = FBotoesModulo.begin(); it != FBotoesModulo.end(); ++it)
        it.value()->setEnabled(LigacoesPrincipal().Modulos.value(it.key()).Valida());

    // False here means toggle, not expand; see AlternarPainelNavegacao.
    kit::Ligar(btAbrirMenu, &QAbstractButton::clicked, this, [this] { AlternarPainelNavegacao(false); });
    kit::Ligar(btAjuda, &QAbstractButton::clicked, this, [this] { mostrarMenuLateral(btAjuda, pmnAjuda); });
    kit::Ligar(btFerramentas, &QAbstractButton::clicked, this,
            [this] { mostrarMenuLateral(btFerramentas, pmnFerramentas); });
    kit::Ligar(btConfiguracoes, &QAbstractButton::clicked, this,
            [this] { mostrarMenuLateral(btConfiguracoes, pmnConfig); });
    kit::Ligar(btSair, &QAbstractButton::clicked, this, [this] { executar([this] { Sair(); }); });
}

void TTalvoroMainForm::criarBarraTitulo()
{
    const QColor contraste = ContrastTextColor(Settings ? Settings->TituloColor() : CorEdicao);
    // VerNovasTarefas switches btTarefas between picture 0 and picture 1, and btCriar uses picture
    // 2, so this order has to stay.
    FImgTitulo->Add(IconePrincipal(TIconePrincipal::Tarefas, 24, contraste));
    FImgTitulo->Add(IconePrincipal(TIconePrincipal::TarefasNovas, 24, contraste));
    FImgTitulo->Add(IconePrincipal(TIconePrincipal::NovoItem, 24, contraste));

    pnMainNavBar = new QWidget(this);
    pnMainNavBar->setObjectName(QStringLiteral("pnMainNavBar"));
    pnMainNavBar->setFixedHeight(35);
    auto *box = new QHBoxLayout(pnMainNavBar);
    box->setContentsMargins(14, 1, 6, 1);
    box->setSpacing(0);

    lbModulo = new QLabel(pnMainNavBar);
    lbModulo->setObjectName(QStringLiteral("lbModulo"));
    lbModulo->setFont(FonteTamanho(13));
    box->addWidget(lbModulo, 1);

    auto botao = [this](const char *name, const QString &hint, int imagem) {
        auto *bt = new BotaoBarra(pnMainNavBar);
        bt->setObjectName(QString::fromLatin1(name));
        bt->setToolTip(hint);
        bt->setFixedSize(40, 33);
        bt->SetCaptionVisible(false);
        bt->setFocusPolicy(Qt::NoFocus);
        for (TznCustomButtonStyle *s : {static_cast<TznCustomButtonStyle *>(bt->Style()),
                                        static_cast<TznCustomButtonStyle *>(bt->HotStyle()),
                                        static_cast<TznCustomButtonStyle *>(bt->PressedStyle()),
                                        static_cast<TznCustomButtonStyle *>(bt->DownStyle())})
            s->SetDrawBorder(false);
        bt->Style()->SetImages(FImgTitulo);
        bt->Style()->SetImageIndex(imagem);
        return bt;
    };
    btCriar = botao("btCriar", QStringLiteral("Novo item"), 2);
    box->addWidget(btCriar);
    box->addSpacing(7);
    btTarefas = botao("btTarefas", QStringLiteral("Tarefas"), 0);
    box->addWidget(btTarefas);
    box->addSpacing(19);

    pnPesquisar = new QWidget(pnMainNavBar);
    pnPesquisar->setObjectName(QStringLiteral("pnPesquisar"));
    pnPesquisar->setFixedWidth(LarguraPesquisa);
    auto *pesquisa = new QHBoxLayout(pnPesquisar);
    pesquisa->setContentsMargins(0, 4, 0, 4);
    pesquisa->setSpacing(0);
    auto *caixa = new QWidget(pnPesquisar);
    caixa->setObjectName(QStringLiteral("pnCaixaPesquisa"));
    pintarFundo(caixa, Qt::white);
    auto *caixaBox = new QHBoxLayout(caixa);
    caixaBox->setContentsMargins(6, 0, 0, 0);
    caixaBox->setSpacing(4);
    FImgPesquisa = new QLabel(caixa);
    FImgPesquisa->setObjectName(QStringLiteral("imgPesquisa"));
    FImgPesquisa->setPixmap(IconePrincipal(TIconePrincipal::Pesquisar, 16, QColor(160, 160, 160)));
    caixaBox->addWidget(FImgPesquisa);
    edtPesquisa = new QLineEdit(caixa);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(100);
    edtPesquisa->setFrame(false);
    edtPesquisa->installEventFilter(this);
    caixaBox->addWidget(edtPesquisa, 1);
    btPesquisar = new TznButton(caixa);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btPesquisar->setToolTip(QStringLiteral("Pesquisar"));
    btPesquisar->setFixedWidth(32);
    btPesquisar->SetCaptionVisible(false);
    btPesquisar->setFocusPolicy(Qt::NoFocus);
    btPesquisar->Style()->SetGlyph(IconePrincipal(TIconePrincipal::Pesquisar, 16, QColor(80, 80, 80)));
    btPesquisar->Style()->SetColor(Qt::white);
    btPesquisar->Style()->SetDrawBorder(false);
    // Hidden until the box gets the focus; eventFilter shows it and LimparPesquisa hides it again.
    btPesquisar->hide();
    caixaBox->addWidget(btPesquisar);
    pesquisa->addWidget(caixa);
    box->addWidget(pnPesquisar);
    estadoPesquisa(true);
    // The search needs its results frame.
    edtPesquisa->setEnabled(LigacoesPrincipal().PesquisaFrame.Valida());
    kit::Ligar(btPesquisar, &QAbstractButton::clicked, this, [this] { executar([this] { AbrirPesquisa(); }); });

    btTarefas->setEnabled(LigacoesPrincipal().TarefasFrame.Valida());
    kit::Ligar(btTarefas, &QAbstractButton::clicked, this, [this] {
        executar([this] {
            // The pressed look is the state: AbrirTarefas sets it and FecharTarefas clears it, so
            // one button opens and closes the panel.
            if (btTarefas->Down())
                FecharTarefas();
            else
                AbrirTarefas();
        });
    });
    kit::Ligar(btCriar, &QAbstractButton::clicked, this, &TTalvoroMainForm::mostrarMenuCriar);
}

// The action is copied into the handler and run through executar, so menu commands share one way
// of handling failures.
QAction *TTalvoroMainForm::novaAcao(QMenu *aMenu, const QString &aName, const QString &aCaption,
                                    std::function<void()> anAction)
{
    QAction *acao = aMenu->addAction(aCaption);
    acao->setObjectName(aName);
    kit::Ligar(acao, &QAction::triggered, this, [this, anAction] { executar(anAction); });
    return acao;
}

// Adds a menu entry for a command from LigacoesPrincipal(). The function is copied here, so a
// command registered after the menus are built does not reach its entry.
QAction *TTalvoroMainForm::novoComando(QMenu *aMenu, const QString &aName, const QString &aCaption,
                                       TComandoPrincipal aComando, std::function<void()> aDepois)
{
    const std::function<bool()> comando = LigacoesPrincipal().Comandos.value(aComando);
    QAction *acao = novaAcao(aMenu, aName, aCaption, [comando, aDepois, aComando] {
        if (!comando)
            return;
        // The command's answer tells whether something changed, and only then does aDepois refresh
        // the window; MeusDados is the exception.
        const bool alterou = comando();
        // The company dialog may have changed the name whatever it answered.
        if ((alterou || aComando == TComandoPrincipal::MeusDados) && aDepois)
            aDepois();
    });
    // A command of a subsystem not built yet stays disabled.
    kit::DefinirExiste(acao, [existe = bool(comando)] { return existe; });
    return acao;
}

void TTalvoroMainForm::criarMenus()
{
    pmnCriar = new QMenu(this);
    pmnCriar->setObjectName(QStringLiteral("pmnCriar"));
    novoComando(pmnCriar, QStringLiteral("mnReceita"), QStringLiteral("Receita"), TComandoPrincipal::NovaReceita);
    novoComando(pmnCriar, QStringLiteral("mnDespesa"), QStringLiteral("Despesa"), TComandoPrincipal::NovaDespesa);
    novoComando(pmnCriar, QStringLiteral("mnTransferencia"), QStringLiteral("Transferência"),
                TComandoPrincipal::NovaTransferencia);
    pmnCriar->addSeparator();
    novoComando(pmnCriar, QStringLiteral("mnContaReceber"), QStringLiteral("Conta a Receber"),
                TComandoPrincipal::NovaContaReceber);
    novoComando(pmnCriar, QStringLiteral("mnContaPagar"), QStringLiteral("Conta a Pagar"),
                TComandoPrincipal::NovaContaPagar);
    novoComando(pmnCriar, QStringLiteral("mnTransfProgramada"), QStringLiteral("Transferência Programada"),
                TComandoPrincipal::NovaTransferenciaProgramada);
    pmnCriar->addSeparator();
    novoComando(pmnCriar, QStringLiteral("mnFavorecido"), TermoFavorecido, TComandoPrincipal::NovoFavorecido);
    // A new account can change what the current frame shows, so the frame is refreshed. FFrame is
    // null until a module has been opened.
    novoComando(pmnCriar, QStringLiteral("mnConta"), QStringLiteral("Conta"), TComandoPrincipal::NovaConta, [this] {
        if (FFrame)
            FFrame->UpdateFrame();
    });

    pmnAjuda = new QMenu(this);
    pmnAjuda->setObjectName(QStringLiteral("pmnAjuda"));
    // This caption and that of mnSobre contain the product title and are left empty here;
    // ajustarTextos fills them in.
    novaAcao(pmnAjuda, QStringLiteral("mnNovidades"), QString(), [] { TNovidadesImagensForm::VerNovidades(false); });
    novaAcao(pmnAjuda, QStringLiteral("mnManual"), QStringLiteral("Manual do Usuário"), [this] { abrirManual(); });
    novaAcao(pmnAjuda, QStringLiteral("mnSuporte"), QStringLiteral("Página de suporte"),
             [this] { abrirPaginaSuporte(); });
    pmnAjuda->addSeparator();
    novaAcao(pmnAjuda, QStringLiteral("mnSobre"), QString(), [] { TSobreForm::ShowSobre(); });

    pmnFerramentas = new QMenu(this);
    pmnFerramentas->setObjectName(QStringLiteral("pmnFerramentas"));
    novoComando(pmnFerramentas, QStringLiteral("mnBackup"), QStringLiteral("Backup..."), TComandoPrincipal::Backup);
    novoComando(pmnFerramentas, QStringLiteral("mnImportarRendixWeb"), QStringLiteral("Importar dados do Rendix Web..."),
                TComandoPrincipal::ImportarRendixWeb);
    pmnFerramentas->addSeparator();
    novoComando(pmnFerramentas, QStringLiteral("mnLimparDados"), QStringLiteral("Limpar Dados..."),
                TComandoPrincipal::LimparDados);

    pmnConfig = new QMenu(this);
    pmnConfig->setObjectName(QStringLiteral("pmnConfig"));
    novoComando(pmnConfig, QStringLiteral("mnMeusDados"), QStringLiteral("Meus dados..."),
                TComandoPrincipal::MeusDados, [this] { AtualizarTitulo(); });
    novoComando(pmnConfig, QStringLiteral("mnConfiguracoes"), QStringLiteral("Configurações..."),
                TComandoPrincipal::Configuracoes, [this] {
                    // New settings can change the colours, so both bars are painted again before
                    // the current frame is refreshed.
                    PintarBarraLateral({pnBkSideBar, pnSideBarCommom, pnSideBarConfig, pnSideBarFin});
                    AtualizarCorTitulo();
                    if (FFrame)
                        FFrame->UpdateFrame();
                });

    // A button whose menu has nothing to run stays disabled.
    if (btCriar)
        kit::HabilitarPeloMenu(btCriar, pmnCriar);
    if (btFerramentas)
        kit::HabilitarPeloMenu(btFerramentas, pmnFerramentas);
    if (btConfiguracoes)
        kit::HabilitarPeloMenu(btConfiguracoes, pmnConfig);
}

// Finds the entries by the object names given in criarMenus. If one is renamed there, its text
// here is skipped without any message.
void TTalvoroMainForm::ajustarTextos()
{
    if (TznButton *bt = BotaoModulo(13)) {
        bt->setText(TermoFavorecidos);
        bt->setToolTip(TermoFavorecidos);
    }
    if (auto *a = pmnCriar->findChild<QAction *>(QStringLiteral("mnFavorecido")))
        a->setText(TermoFavorecido);
    if (auto *a = pmnAjuda->findChild<QAction *>(QStringLiteral("mnSobre")))
        a->setText(QStringLiteral("Sobre o ") + TituloProduto + QStringLiteral("..."));
    if (auto *a = pmnAjuda->findChild<QAction *>(QStringLiteral("mnNovidades")))
        a->setText(QStringLiteral("Novidades do ") + TituloProduto + QStringLiteral("..."));
    btSair->setToolTip(QStringLiteral("Sair do ") + TituloProduto);
    if (auto *a = pmnConfig->findChild<QAction *>(QStringLiteral("mnMeusDados")))
        a->setText(QStringLiteral("Meus dados..."));
}

// ---- colours --------------------------------------------------------------------------

void TTalvoroMainForm::aplicarCorBotao(TznButton *aButton, const QColor &aColor)
{
    // The number is the lightening of the base colour: none for the normal look, 50 under the
    // mouse, 35 while pressed and 40 for a button that stays down.
    const std::pair<TznCustomButtonStyle *, int> estilos[] = {
        {aButton->Style(), 0}, {aButton->HotStyle(), 50}, {aButton->PressedStyle(), 35}, {aButton->DownStyle(), 40}};
    for (const auto &[estilo, clarear] : estilos) {
        estilo->SetColor(aColor);
        estilo->SetBorderColor(aColor);
        estilo->SetLightToColor(clarear);
        // Read after the colour and the lightening are set, because the text has to contrast with
        // the resulting shade, not with aColor.
        estilo->SetFontColor(ContrastTextColor(estilo->ResultColor()));
    }
}

// Paints the given panels in the navigation colour, puts the marker on their buttons and fits the
// panel heights to the visible content. It has to run again when a button is shown or hidden,
// since hidden ones are left out of the height.
void TTalvoroMainForm::PintarBarraLateral(const QList<QWidget *> &aPanels)
{
    // Hidden before the loop, so it gets no share of the height below, and prepararJanela passes
    // over it.
    if (TznButton *boletos = BotaoModulo(17))
        boletos->hide();
    const QPixmap marca = FImgMarcador->Picture(Settings ? Settings->TituloComTema() : 1);
    const QColor cor = Settings ? Settings->PainelNavColor() : QColor(63, 63, 63);
    pintarFundo(pnBkSideBar, cor);
    for (QWidget *painel : aPanels) {
        if (!painel)
            continue;
        pintarFundo(painel, cor);
        // Adds up visible buttons and gaps. With the window shown, pnSideBarFin has five visible
        // buttons of 44, which gives 220, or 222 with the 2 pixels added once FMostrado is set.
        int altura = 0;
        for (QObject *o : painel->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isHidden())
                continue;
            auto *bt = qobject_cast<TznButton *>(w);
            if (bt || w->property("Espaco").toBool())
                altura += w->minimumHeight() == w->maximumHeight() ? w->maximumHeight() : w->sizeHint().height();
            if (bt) {
                aplicarCorBotao(bt, cor);
                bt->DownStyle()->SetBackground(marca);
                // A button that is down keeps its marker under the mouse; the others get an empty
                // picture, which also removes a marker left from an earlier selection.
                bt->HotStyle()->SetBackground(bt->Down() ? marca : QPixmap());
                bt->HotStyle()->SetDrawBorder(false);
            }
        }
        // The common panel fills the middle; the others are as high as their buttons.
        if (painel == pnSideBarFin || painel == pnSideBarConfig)
            painel->setFixedHeight(altura + (FMostrado ? 2 : 0));
        else if (painel == pnSideBarCommom)
            painel->setMinimumHeight(altura);
    }
    // This button sits in pnAbrirMenu, which is not among the panels passed in, so the loop above
    // does not reach it.
    for (TznButton *bt : pnBkSideBar->findChildren<TznButton *>(QStringLiteral("btAbrirMenu")))
        aplicarCorBotao(bt, cor);
    // Shows the new colours at once. Timer handlers can run inside this call.
    permitirMensagens();
}

// Uses the colour from the settings, or CorEdicao without them, lightened by 40 while the program
// is inactive. The module title and the two buttons get their text colour from the result, so they
// stay readable in both states.
void TTalvoroMainForm::AtualizarCorTitulo()
{
    QColor cor = Settings ? Settings->TituloColor() : CorEdicao;
    if (!FActive)
        cor = LightenColor(cor, 40);
    pintarFundo(pnMainNavBar, cor);
    pintarFundo(pnStatus, cor);
    QPalette pal = lbModulo->palette();
    pal.setColor(QPalette::WindowText, ContrastTextColor(cor));
    lbModulo->setPalette(pal);
    for (TznButton *bt : {btCriar, btTarefas})
        aplicarCorBotao(bt, cor);
}

// ---- side bar -------------------------------------------------------------------------

void TTalvoroMainForm::MontarBarraLateral(QWidget *aPanel)
{
    auto *box = static_cast<QVBoxLayout *>(pnBkSideBar->layout());
    // removeWidget only takes a panel out of the layout; it stays a child of pnBkSideBar and can
    // be put back. The current one is hidden as well, since it may not return.
    if (FCurrSideBar) {
        FCurrSideBar->hide();
        box->removeWidget(FCurrSideBar);
    }
    box->removeWidget(pnSideBarConfig);
    box->removeWidget(pnSideBarCommom);
    box->removeWidget(aPanel);
    // Toggle button and its gap stay first; the module panel follows, then the common panel
    // filling and the settings panel at the bottom.
    box->insertWidget(2, aPanel);
    box->addWidget(pnSideBarCommom, 1);
    box->addWidget(pnSideBarConfig);
    FCurrSideBar = aPanel;
    aPanel->show();
    pnSideBarCommom->show();
    pnSideBarConfig->show();
}

// True collapses the bar whatever its state. False toggles: it collapses an expanded bar and
// expands a collapsed one.
void TTalvoroMainForm::AlternarPainelNavegacao(bool aRecolher)
{
    // The tool tip is built from the button's text, which stays unchanged, so repeated calls do
    // not pile up words.
    const QString caption = btAbrirMenu->text();
    if (aRecolher || FExpandido) {
        FExpandido = false;
        pnBkSideBar->setFixedWidth(LarguraRecolhida);
        btAbrirMenu->setToolTip(QStringLiteral("Expandir o ") + caption);
        // Picture 0 is the plain menu icon; an expanded bar uses picture 1.
        btAbrirMenu->Style()->SetImageIndex(0);
    } else {
        FExpandido = true;
        pnBkSideBar->setFixedWidth(LarguraExpandida);
        btAbrirMenu->setToolTip(QStringLiteral("Reduzir o ") + caption);
        btAbrirMenu->Style()->SetImageIndex(1);
    }
    if (Settings)
        Settings->StoreIntUserProp(SecaoGeral, ChaveShowPainelNav, FExpandido ? 1 : 0);
}

void TTalvoroMainForm::mostrarMenuLateral(TznButton *aButton, QMenu *aMenu)
{
    const QPoint topo = aButton->mapToGlobal(QPoint(0, 0));
    // Opens beside the button, overlapping its right edge by 2 pixels.
    QPoint pos(topo.x() + aButton->width() - 2, topo.y());
    const QScreen *tela = aButton->screen();
    // With 130 pixels or less from the button's top to the screen's bottom, the menu's bottom is
    // aligned with the button's. For a top of 960, a button of 44, a screen bottom of 1079 and a
    // menu of 100, the distance is 119 and the menu starts at 904.
    if (tela && tela->geometry().bottom() - topo.y() <= AlturaMenuLateral)
        pos.setY(topo.y() + aButton->height() - aMenu->sizeHint().height());
    aButton->SetDown(true);
    // exec returns when the menu closes, so the button looks pressed for just as long as the menu
    // is open.
    aMenu->exec(pos);
    aButton->SetDown(false);
}

void TTalvoroMainForm::mostrarMenuCriar()
{
    btCriar->SetDown(true);
    pmnCriar->exec(btCriar->mapToGlobal(QPoint(0, btCriar->height())));
    btCriar->SetDown(false);
}

void TTalvoroMainForm::abrirManual()
{
    const QString manual = GetAppPath() + ArquivoManual;
    // Without the manual on disk, the support page opens in its place.
    if (QFileInfo(manual).isFile())
        kit::Gateway::OpenFile(manual);
    else
        abrirPaginaSuporte();
}

void TTalvoroMainForm::abrirPaginaSuporte()
{
    const QString pagina = PaginaSuporte();
    if (!pagina.isEmpty())
        kit::Gateway::OpenUrl(QUrl(pagina));
}

void TTalvoroMainForm::Sair()
{
    btSair->SetDown(true);
    const int resposta = ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que deseja sair do ") + TituloProduto
                                                       + QStringLiteral("?"),
                                                   QString(), QStringLiteral("Sair agora"), QStringLiteral("Cancelar"),
                                                   false);
    btSair->SetDown(false);
    // Any other answer leaves the window open. close() goes through closeEvent, which does the
    // saving and the cleaning up.
    if (resposta == kit::mrYes)
        close();
}

// ---- modules --------------------------------------------------------------------------

TznButton *TTalvoroMainForm::BotaoModulo(int aModuloId) const
{
    // Null for an id without a button, such as 15, which is in the module table but not on the
    // side bar.
    return FBotoesModulo.value(aModuloId);
}

// Follows FOrdemFrames, so the frames come in the order they were created.
QList<TModelFrame *> TTalvoroMainForm::FramesList() const
{
    QList<TModelFrame *> out;
    for (const QMetaObject *classe : FOrdemFrames)
        out << FFramesList.value(classe);
    return out;
}

// Handles a click on a module button and moves the pressed look to it. An anEdicaoId of -1 means
// the current edition. Sessao must exist by the time IrParaModulo is called.
void TTalvoroMainForm::SelecionarModulo(TznButton *aButton, int anEdicaoId)
{
    if (!aButton)
        return;
    const bool pesquisaAberta = pgcContent->currentWidget() == PesquisaTab;
    // The module is already open, so the click has an effect only when the search covers it; then
    // it brings the module's page back.
    if (aButton == FCurBtModule) {
        if (pesquisaAberta)
            VoltarDaPesquisa(true);
        return;
    }
    // Lives to the end of the method, so the side bar stays disabled while the frame is created
    // and opened.
    Ocupado ocupado(pnBkSideBar);
    // False restores only the title, because the page is about to be replaced.
    if (pesquisaAberta)
        VoltarDaPesquisa(false);
    if (FCurBtModule) {
        FCurBtModule->SetDown(false);
        FCurBtModule->HotStyle()->SetBackground(QPixmap());
        FCurBtModule->HotStyle()->SetDrawBorder(false);
    }
    FCurBtModule = aButton;
    aButton->SetDown(true);
    // Gives the marker to the hover style too; otherwise it would vanish while the mouse is still
    // over the clicked button.
    aButton->HotStyle()->SetBackground(aButton->DownStyle()->Background());
    // Paints the new selection before the frame is loaded.
    permitirMensagens();
    IrParaModulo(anEdicaoId == -1 ? Sessao->EdicaoIdAtual : anEdicaoId, aButton->property("Tag").toInt());
}

// The side panel is exchanged only when the edition changes, but the colours are painted on each
// call.
void TTalvoroMainForm::selecionarEdicao(int anEdicaoId)
{
    if (FCurEdicao != anEdicaoId) {
        FCurEdicao = anEdicaoId;
        Sessao->EdicaoIdAtual = anEdicaoId;
        if (anEdicaoId == IdEdicaoFinanceiro)
            MontarBarraLateral(pnSideBarFin);
    }
    AtualizarCorTitulo();
    PintarBarraLateral({pnBkSideBar, pnSideBarCommom, pnSideBarConfig, pnSideBarFin});
}

void TTalvoroMainForm::IrParaModulo(int anEdicaoId, int aModuloId)
{
    // Nothing to do for the module already shown. This is why the constructor sets ModuloIdAtual
    // to 0: with the id left by an earlier window, the first module of a new one would be taken as
    // open.
    if (anEdicaoId == Sessao->EdicaoIdAtual && aModuloId == Sessao->ModuloIdAtual)
        return;
    selecionarEdicao(anEdicaoId);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, also when creating or opening the frame
    // throws.
    struct Restaurar { ~Restaurar() { QGuiApplication::restoreOverrideCursor(); } } restaurar;
    Sessao->ModuloIdAtual = aModuloId;
    const Modulo *m = moduloPorId(aModuloId);
    const TModelFrameClass classe = LigacoesPrincipal().Modulos.value(aModuloId);
    // Module 1 is marked principal and goes into pnResumo on MainTab; the others go straight into
    // ContentTab.
    if (m && classe.Valida())
        ExibirFrame(TituloModulo(aModuloId), classe, m->principal ? MainTab : ContentTab,
                    m->principal ? pnResumo : ContentTab);
}

// Replaces the current frame with the one for aFrameClass. Frames are created once and reused, so
// one coming back gets Open and ShowFrame again but is not built again.
void TTalvoroMainForm::ExibirFrame(const QString &aTitulo, const TModelFrameClass &aFrameClass, QWidget *aTab,
                                   QWidget *aParent)
{
    if (FFrame) {
        TModelFrame *anterior = FFrame;
        // Taking the parent away hides the old frame and removes it from the page, while
        // FFramesList keeps it for the next visit.
        anterior->setParent(nullptr);
        anterior->CloseFrame();
    }
    // The key is the class, so two modules registered with the same class would share one frame.
    TModelFrame *frame = FFramesList.value(aFrameClass.Classe);
    if (frame) {
        frame->setParent(aParent);
    } else {
        frame = aFrameClass.Criar(this, aParent);
        FFramesList.insert(aFrameClass.Classe, frame);
        FOrdemFrames << aFrameClass.Classe;
    }
    FFrame = frame;
    // A returning frame has to be added again, while one that Criar has already placed in the
    // layout must not be added twice.
    if (aParent->layout() && aParent->layout()->indexOf(frame) < 0)
        aParent->layout()->addWidget(frame);
    frame->show();
    pgcContent->setCurrentWidget(aTab);
    lbModulo->setText(aTitulo);
    // Lets the page and its title be drawn before Open, which can take longer.
    permitirMensagens();
    frame->Open();
    frame->ShowFrame();
}

// ---- search ---------------------------------------------------------------------------

void TTalvoroMainForm::estadoPesquisa(bool aPlaceholder)
{
    QFont f = edtPesquisa->font();
    QPalette pal = edtPesquisa->palette();
    if (aPlaceholder) {
        // Tag 1 says that the text in the box is the hint and not something typed. AbrirPesquisa
        // relies on it to search for an empty text instead of "Pesquisar...".
        edtPesquisa->setProperty("Tag", 1);
        edtPesquisa->setText(TextoPlaceholder);
        f.setItalic(true);
        pal.setColor(QPalette::Text, QColor(150, 150, 150));
        FImgPesquisa->show();
        FImgPesquisa->setEnabled(false);
    } else {
        edtPesquisa->setProperty("Tag", 0);
        edtPesquisa->clear();
        f.setItalic(false);
        pal.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
        FImgPesquisa->hide();
    }
    edtPesquisa->setFont(f);
    edtPesquisa->setPalette(pal);
}

void TTalvoroMainForm::LimparPesquisa()
{
    estadoPesquisa(true);
    btPesquisar->hide();
}

// Runs the typed search on its own page. The results frame is created at the first search and then
// kept.
void TTalvoroMainForm::AbrirPesquisa()
{
    const TLigacoesPrincipal &lig = LigacoesPrincipal();
    if (!lig.PesquisaFrame.Valida())
        return;
    // Read now, because LimparPesquisa at the end replaces the text.
    const QString texto = edtPesquisa->property("Tag").toInt() == 1 ? QString() : edtPesquisa->text();
    // Remembered only when coming from another page. A second search from the results would
    // otherwise store the search page itself, and going back would lead nowhere.
    if (pgcContent->currentWidget() != PesquisaTab) {
        FPrevTab = pgcContent->currentWidget();
        FPrevTitle = lbModulo->text();
    }
    if (!FPesquisaFrm) {
        FPesquisaFrm = lig.PesquisaFrame.Criar(this, PesquisaTab);
        if (PesquisaTab->layout()->indexOf(FPesquisaFrm) < 0)
            PesquisaTab->layout()->addWidget(FPesquisaFrm);
        // Connected once, when the frame is made; closing the results then leads back to the
        // earlier page.
        if (lig.AoFecharPesquisa)
            lig.AoFecharPesquisa(FPesquisaFrm, [this] { VoltarDaPesquisa(true); });
    }
    pgcContent->setCurrentWidget(PesquisaTab);
    lbModulo->setText(QStringLiteral("Pesquisa"));
    permitirMensagens();
    FPesquisaFrm->Open();
    FPesquisaFrm->ShowFrame();
    if (lig.ExecPesquisa)
        lig.ExecPesquisa(FPesquisaFrm, texto);
    // The results take the focus, so that the next search starts from an empty box.
    if (edtPesquisa->hasFocus())
        FPesquisaFrm->setFocus(Qt::OtherFocusReason);
    // Losing the focus does not clear a box that still has text, so the hint is put back here.
    LimparPesquisa();
}

// Restores the title that AbrirPesquisa stored and, with aVoltarPagina, the page as well.
// SelecionarModulo passes false when a new page follows anyway.
void TTalvoroMainForm::VoltarDaPesquisa(bool aVoltarPagina)
{
    lbModulo->setText(FPrevTitle);
    if (aVoltarPagina && FPrevTab)
        pgcContent->setCurrentWidget(FPrevTab);
}

// ---- tasks ----------------------------------------------------------------------------

void TTalvoroMainForm::AbrirTarefas()
{
    const TModelFrameClass &classe = LigacoesPrincipal().TarefasFrame;
    if (!classe.Valida())
        return;
    // Created at the first opening and kept. FecharTarefas closes the frame without deleting it,
    // so only Open is repeated here.
    if (!FTarefasFrm) {
        FTarefasFrm = classe.Criar(this, pnTarefas);
        pnTarefas->layout()->addWidget(FTarefasFrm);
    }
    FTarefasFrm->Open();
    pnTarefas->setFixedWidth(250);
    pnTarefas->show();
    btTarefas->SetDown(true);
}

void TTalvoroMainForm::FecharTarefas()
{
    pnTarefas->hide();
    if (FTarefasFrm)
        FTarefasFrm->CloseFrame();
    btTarefas->SetDown(false);
}

// Called by the timer every ten seconds to show on btTarefas whether there are open tasks.
void TTalvoroMainForm::VerNovasTarefas()
{
    if (!Connection || !Connection->Conectado()) {
        // Without a connection the asking ends for good, since only the first showEvent starts
        // this timer.
        tmNovasTarefas->stop();
        return;
    }
    const auto &contar = LigacoesPrincipal().TarefasAbertas;
    int abertas = 0;
    try {
        // With no counting function registered the number is 0 and the button keeps its normal
        // picture.
        abertas = contar ? contar() : 0;
    } catch (const std::exception &e) {
        // Asked again every ten seconds: one message, then no more asking.
        tmNovasTarefas->stop();
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    btTarefas->Style()->SetImageIndex(abertas > 0 ? 1 : 0);
    btTarefas->setToolTip(abertas > 0 ? QStringLiteral("Você tem novas tarefas") : QStringLiteral("Mostrar Tarefas"));
}

// ---- life cycle -----------------------------------------------------------------------

void TTalvoroMainForm::AtualizarTitulo()
{
    const auto &nomeEmpresa = LigacoesPrincipal().NomeEmpresa;
    // Trimmed, so a name made only of spaces counts as none.
    const QString nome = nomeEmpresa ? nomeEmpresa().trimmed() : QString();
    // No separator left dangling when no company name is set.
    setWindowTitle(nome.isEmpty() ? TituloProduto : TituloProduto + QStringLiteral(" | ") + nome);
}

void TTalvoroMainForm::prepararJanela()
{
    // The first module of the side bar that can open; a disabled one is never marked current.
    for (TznButton *bt : pnSideBarFin->findChildren<TznButton *>(Qt::FindDirectChildrenOnly)) {
        // Gives 0 for a button not registered as a module, and the test below passes over it.
        const int id = FBotoesModulo.key(bt, 0);
        if (id > 0 && !bt->isHidden() && LigacoesPrincipal().Modulos.value(id).Valida()) {
            SelecionarModulo(bt, IdEdicaoFinanceiro);
            return;
        }
    }
    // Reached when no module can be opened: the edition, its side panel and the colours are set up
    // all the same.
    selecionarEdicao(IdEdicaoFinanceiro);
}

void TTalvoroMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, for example after minimizing, must not start the checks again or change the
    // module.
    if (FMostrado)
        return;
    FMostrado = true;
    // Closed before the steps that can show a message or take time to load.
    TSplashForm::CloseSplash();
    executar([this] { AtualizarTitulo(); });
    // Painted again although the constructor did so: FMostrado is set now, which adds the 2 extra
    // pixels to the panel heights.
    PintarBarraLateral({pnSideBarFin, pnSideBarCommom, pnSideBarConfig});
    executar([this] { prepararJanela(); });
    // Its answer arrives in VersionLoaded. As a child of this window, the checker goes away with
    // it.
    new TznVersionChecker(EnderecoVerificacao, this, EsperaVerificacao, this, LimiteVerificacao);
    tmNovasTarefas->start();
    tmNovidades->start();
}

void TTalvoroMainForm::VersionLoaded(const TznVersionInfo &NewVersion, TznUpdatePriority UpPriority,
                                     const QString &Error)
{
    // The user did not ask for this check, so a failure is not shown, unlike in the about box.
    Q_UNUSED(Error);
    if (NewVersion.Greater(VersaoPrograma))
        executar([&] { TAtualizacaoAvisoForm::AvisarVersao(NewVersion.AsString(), UpPriority); });
}

void TTalvoroMainForm::fecharJanela()
{
    // Each step on its own: a failure neither stops the others nor keeps the window open. No
    // dialog while the window closes (a signal may be ending the program): the log says it.
    kit::Protegido([this] { delete FPesquisaFrm; }, kit::TFalha::Registrar);
    // Cleared at once, so nothing later in the closing reaches the deleted frame.
    FPesquisaFrm = nullptr;
    // CloseFrame is called for all frames, including those ExibirFrame already closed when the
    // user left them, so it has to accept a second call.
    for (const QMetaObject *classe : std::as_const(FOrdemFrames)) {
        TModelFrame *frame = FFramesList.value(classe);
        kit::Protegido([frame] { frame->CloseFrame(); }, kit::TFalha::Registrar);
        delete frame;
    }
    FFramesList.clear();
    FOrdemFrames.clear();
    // Handlers that refresh the current frame test this pointer, so it must not keep pointing to a
    // deleted frame.
    FFrame = nullptr;
    kit::Protegido(
        [] {
            // The program name has no separator in front, so GetAppPath must end with one.
            const QString programa = GetAppPath() + NomeProgramaBackupAuto;
            if (Settings && QFileInfo(programa).isFile())
                kit::Gateway::StartProgram(programa,
                                           {QStringLiteral("-db"), Settings->DatabaseName(), QStringLiteral("-dir"),
                                            Settings->BackupAutoPath()},
                                           GetAppPath());
        },
        kit::TFalha::Registrar);
}

void TTalvoroMainForm::closeEvent(QCloseEvent *event)
{
    // The closing work is done once; a further close event is only accepted. The flag also tells
    // the destructor that the position has been saved.
    if (!FFechado) {
        FFechado = true;
        // Stopped before the frames go, so no tick finds the window half taken down.
        tmNovasTarefas->stop();
        tmNovidades->stop();
        kit::Protegido([this] { salvarPosicao(); }, kit::TFalha::Registrar);
        fecharJanela();
    }
    event->accept();
}

void TTalvoroMainForm::restaurarPosicao()
{
    if (!Settings)
        return;
    const QString arquivo = Settings->UserAppPreferencesFileName();
    // A missing entry keeps the present size; for the position below, the -1 stands for not
    // stored.
    const int largura = ReadIniInteger(arquivo, SecaoPosicao, QStringLiteral("Width"), width());
    const int altura = ReadIniInteger(arquivo, SecaoPosicao, QStringLiteral("Height"), height());
    int esquerda = ReadIniInteger(arquivo, SecaoPosicao, QStringLiteral("Left"), -1);
    const int topo = ReadIniInteger(arquivo, SecaoPosicao, QStringLiteral("Top"), -1);
    const int estado = ReadIniInteger(arquivo, SecaoPosicao, QStringLiteral("WindowState"), 0);
    // A stored size below the minimum is raised to it: a width of 600 becomes 800.
    resize(qMax(largura, minimumWidth()), qMax(altura, minimumHeight()));
    const QList<QScreen *> telas = QGuiApplication::screens();
    // A negative coordinate, stored or by default, leads to centring instead.
    if (esquerda >= 0 && topo >= 0) {
        // On a single screen a window left beyond its right edge comes back into view.
        if (telas.size() == 1 && esquerda >= telas.first()->geometry().width() - 100)
            esquerda = 50;
        // On a single screen 1920 wide, a stored left of 1820 or more was replaced by 50 just
        // before this.
        move(esquerda, topo);
    } else {
        CentralizarJanela(this, nullptr);
    }
    // A minimized window opens normal.
    if (estado == 2)
        setWindowState(Qt::WindowMaximized);
}

void TTalvoroMainForm::salvarPosicao()
{
    if (!Settings)
        return;
    const QString arquivo = Settings->UserAppPreferencesFileName();
    // For a maximized or minimized window the normal geometry is saved, so that leaving the
    // maximized state next time gives back the size the user had chosen.
    const QRect normal = (isMaximized() || isMinimized()) && normalGeometry().isValid() ? normalGeometry()
                                                                                       : QRect(pos(), size());
    // restaurarPosicao acts only on 2; 1 is written for a minimized window but opens like 0.
    const int estado = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    WriteIniInteger(arquivo, SecaoPosicao, QStringLiteral("Height"), normal.height());
    WriteIniInteger(arquivo, SecaoPosicao, QStringLiteral("Left"), normal.x());
    WriteIniInteger(arquivo, SecaoPosicao, QStringLiteral("Top"), normal.y());
    WriteIniInteger(arquivo, SecaoPosicao, QStringLiteral("Width"), normal.width());
    WriteIniInteger(arquivo, SecaoPosicao, QStringLiteral("WindowState"), estado);
}

// Common entry for actions started by the user or by the window itself. It uses the default
// failure handling of kit::Protegido, while the closing steps ask for the log instead.
void TTalvoroMainForm::executar(const std::function<void()> &anAction)
{
    kit::Protegido(anAction);
}

void TTalvoroMainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // The application state is tested too, so the title keeps its full colour while a dialog
        // of this program is in front.
        FActive = isActiveWindow() || QGuiApplication::applicationState() == Qt::ApplicationActive;
        AtualizarCorTitulo();
    }
}

// Watches edtPesquisa to widen it while in use, swap the hint for an empty box and handle some
// keys itself. Returning true keeps a key from reaching the edit.
bool TTalvoroMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edtPesquisa)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Grows from 201 to 271 pixels; FocusOut sets it back.
        pnPesquisar->setFixedWidth(LarguraPesquisa + CrescimentoPesquisa);
        // Focus that changed since the box last had it (always, after leaving it) empties it.
        estadoPesquisa(false);
        btPesquisar->show();
        break;
    case QEvent::FocusOut:
        // Typed text survives the loss of focus as long as the user does not come back to the box;
        // only an empty box returns to the hint.
        if (edtPesquisa->text().isEmpty())
            LimparPesquisa();
        pnPesquisar->setFixedWidth(LarguraPesquisa);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        // Quotation marks, the backtick and the acute accent are dropped as they are typed.
        if (t == QStringLiteral("\"") || t == QStringLiteral("'") || t == QStringLiteral("`")
            || t == QString(QChar(0x00B4)))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            executar([this] { AbrirPesquisa(); });
            return true;
        }
        // Plain Delete empties the whole box instead of removing one character; with a modifier
        // held, the edit handles the key as usual.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            edtPesquisa->clear();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
