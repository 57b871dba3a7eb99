/*
 * Hosts one of two child frames beside a side bar that can be collapsed. Open picks the first
 * item, and from then on IrParaOrcItem closes and deletes the old frame before it builds, opens
 * and shows the next. FAberta and FLargura hold the side bar's state: aplicarSideBar turns them
 * into widget sizes, the event filter feeds the user's dragging back into FLargura, and CloseFrame
 * stores both. FAplicando separates those two directions, so that a width set by the code is not
 * taken for one chosen by the user.
 */
#include "reports/ui/TPlanejamentoFrm.h"

#include "app/TSettings.h"
#include "base/Protegido.h"
#include "reports/TOrcamentoData.h"
#include "reports/ui/TOrcamentoFrm.h"
#include "reports/ui/TResOrcamentoFrm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Secao = QStringLiteral("Planejamento");
const QString Grupo = QStringLiteral("Orçamento Financeiro");
// Must stay below the 41 pixels that an open bar has at least, so that the two states cannot be
// confused by width.
constexpr int LarguraFechada = 30;

// The title of the collapsed side bar, read from bottom to top.
class TituloVertical : public QLabel
{
public:
    using QLabel::QLabel;
    // Width and height change places because the text is painted turned: a label of 120 by 16 asks
    // for 16 by 120.
    QSize sizeHint() const override
    {
        const QSize s = QLabel::sizeHint();
        return {s.height(), s.width()};
    }
    // The width is what the strip leaves inside the side bar's margins: 30 less 2 on each side is
    // 26.
    QSize minimumSizeHint() const override { return {LarguraFechada - 4, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The origin moves to the bottom left corner and the axes turn, so x runs up the label and
        // y to the right. That is why the rectangle below takes its length from height() and its
        // thickness from width(); the 8 is the gap at the bottom.
        p.translate(0, height());
        p.rotate(-90);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(8, 0, height() - 8, width()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

QToolButton *item(QWidget *aPai, const char *aNome, const QString &aTexto)
{
    auto *b = new QToolButton(aPai);
    b->setObjectName(QString::fromLatin1(aNome));
    b->setText(aTexto);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

TPlanejamentoFrm::TPlanejamentoFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("PlanejamentoFrm"));
    SetTitle(QStringLiteral("Planejamento Financeiro"));
    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    spPlanejamento = new QSplitter(Qt::Horizontal, this);
    spPlanejamento->setObjectName(QStringLiteral("spPlanejamento"));
    // Dragging the handle cannot squeeze a pane to nothing, so the bar collapses through its
    // buttons alone.
    spPlanejamento->setChildrenCollapsible(false);
    raiz->addWidget(spPlanejamento);

    pnSidebar = new QFrame(spPlanejamento);
    pnSidebar->setObjectName(QStringLiteral("pnSidebar"));
    auto *lateral = new QVBoxLayout(pnSidebar);
    lateral->setContentsMargins(2, 4, 2, 4);
    pnNavegacao = new QFrame(pnSidebar);
    pnNavegacao->setObjectName(QStringLiteral("pnNavegacao"));
    auto *nav = new QVBoxLayout(pnNavegacao);
    nav->setContentsMargins(0, 0, 0, 0);
    auto *topo = new QHBoxLayout;
    lbGrupo = new QLabel(Grupo, pnNavegacao);
    lbGrupo->setObjectName(QStringLiteral("lbGrupo"));
    QFont negrito = lbGrupo->font();
    negrito.setBold(true);
    lbGrupo->setFont(negrito);
    btOcultarMenu = new QToolButton(pnNavegacao);
    btOcultarMenu->setObjectName(QStringLiteral("btOcultarMenu"));
    btOcultarMenu->setText(QStringLiteral("«"));
    btOcultarMenu->setToolTip(QStringLiteral("Ocultar menu lateral"));
    btOcultarMenu->setAutoRaise(true);
    topo->addWidget(lbGrupo, 1);
    topo->addWidget(btOcultarMenu);
    nav->addLayout(topo);
    btResumoAtual = item(pnNavegacao, "btResumoAtual", QStringLiteral("Resumo Atual"));
    btResumoAtual->setProperty("Tag", 1);
    btOrcamentos = item(pnNavegacao, "btOrcamentos", QStringLiteral("Orçamentos"));
    btOrcamentos->setProperty("Tag", 2);
    nav->addWidget(btResumoAtual);
    nav->addWidget(btOrcamentos);
    nav->addStretch(1);
    lateral->addWidget(pnNavegacao, 1);
    btExibirMenu = new QToolButton(pnSidebar);
    btExibirMenu->setObjectName(QStringLiteral("btExibirMenu"));
    btExibirMenu->setText(QStringLiteral("»"));
    btExibirMenu->setToolTip(QStringLiteral("Exibir menu lateral"));
    btExibirMenu->setAutoRaise(true);
    lbTituloVertical = new TituloVertical(pnSidebar);
    lbTituloVertical->setObjectName(QStringLiteral("lbTituloVertical"));
    lateral->addWidget(btExibirMenu, 0, Qt::AlignHCenter);
    lateral->addWidget(lbTituloVertical, 1);

    pnConteudo = new QFrame(spPlanejamento);
    pnConteudo->setObjectName(QStringLiteral("pnConteudo"));
    auto *conteudo = new QVBoxLayout(pnConteudo);
    conteudo->setContentsMargins(0, 0, 0, 0);
    spPlanejamento->addWidget(pnSidebar);
    spPlanejamento->addWidget(pnConteudo);
    // Extra width goes to the content, and the side bar keeps its own when the window grows.
    spPlanejamento->setStretchFactor(0, 0);
    spPlanejamento->setStretchFactor(1, 1);

    // Without Settings the defaults of the header stand. A stored "SideBar" other than 1 starts
    // the bar collapsed.
    if (Settings) {
        FAberta = Settings->LoadIntUserProp(Secao, QStringLiteral("SideBar"), 1) == 1;
        FLargura = Settings->LoadIntUserProp(Secao, QStringLiteral("SideBarWidth"), 200);
    }
    aplicarSideBar();
    pnSidebar->installEventFilter(this);

    kit::Ligar(btResumoAtual, &QToolButton::clicked, this, [this] { IrParaOrcItem(1); });
    kit::Ligar(btOrcamentos, &QToolButton::clicked, this, [this] { IrParaOrcItem(2); });
    kit::Ligar(btOcultarMenu, &QToolButton::clicked, this, [this] { btOcultarMenuClick(); });
    kit::Ligar(btExibirMenu, &QToolButton::clicked, this, [this] { btOcultarMenuClick(); });
}

TPlanejamentoFrm::~TPlanejamentoFrm()
{
    // The side bar outlives this destructor body, being deleted later as a child widget, so its
    // events must stop reaching this object first. The child frame is deleted here, while the
    // panel around it is still whole; a null pointer does no harm.
    pnSidebar->removeEventFilter(this);
    delete FFrame.data();
}

QString TPlanejamentoFrm::GetSecaoConfig() const { return Secao; }

bool TPlanejamentoFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed: the event still goes on to the base class.
    if (watched == pnSidebar && event->type() == QEvent::Resize)
        pnSidebarResize();
    return TModelFrame::eventFilter(watched, event);
}

void TPlanejamentoFrm::aplicarSideBar()
{
    // The size changes below can send resize events to the side bar at once. While the flag is set
    // pnSidebarResize ignores them; the guard clears it on every way out.
    FAplicando = true;
    const auto fim = qScopeGuard([this] { FAplicando = false; });
    pnNavegacao->setVisible(FAberta);
    btExibirMenu->setVisible(!FAberta);
    lbTituloVertical->setVisible(!FAberta);
    spPlanejamento->handle(1)->setVisible(FAberta);
    if (FAberta) {
        // Both limits have to be set again, since setFixedWidth pinned both to 30 when the bar was
        // collapsed.
        pnSidebar->setMinimumWidth(41);
        pnSidebar->setMaximumWidth(QWIDGETSIZE_MAX);
        // Leaves the content at least 100 even before the splitter has its real width. With
        // FLargura 200, a splitter of 1000 gives 200 and 800, while one of 100 counts as 300 and
        // gives 200 and 100.
        const int total = std::max(spPlanejamento->width(), FLargura + 100);
        spPlanejamento->setSizes({FLargura, total - FLargura});
    } else {
        pnSidebar->setFixedWidth(LarguraFechada);
    }
}

void TPlanejamentoFrm::pnSidebarResize()
{
    // FLargura is the width of the open bar, so the 30 of the collapsed strip must not overwrite
    // it.
    if (FAplicando || !FAberta)
        return;
    const int w = pnSidebar->width();
    if (w > 40)
        FLargura = w;
}

void TPlanejamentoFrm::btOcultarMenuClick()
{
    FAberta = !FAberta;
    aplicarSideBar();
}

void TPlanejamentoFrm::Open()
{
    TModelFrame::Open();
    // Forgets the last item, otherwise IrParaOrcItem would return early when the frame is opened
    // again on the same one.
    FItemAtual = 0;
    // With no data module or no budget yet, the list of budgets comes first, as there is nothing
    // to summarise.
    IrParaOrcItem(OrcamentoData && OrcamentoData->TemOrcamento() ? 1 : 2);
}

void TPlanejamentoFrm::CloseFrame()
{
    if (Settings) {
        // FLargura holds the last open width even while the bar is collapsed, so expanding it in a
        // later session brings that width back.
        Settings->StoreIntUserProp(Secao, QStringLiteral("SideBar"), FAberta ? 1 : 0);
        Settings->StoreIntUserProp(Secao, QStringLiteral("SideBarWidth"), FLargura);
    }
    TModelFrame::CloseFrame();
}

void TPlanejamentoFrm::IrParaOrcItem(int aTag)
{
    // The current item is not rebuilt, and an unknown tag changes nothing.
    if (aTag == FItemAtual || (aTag != 1 && aTag != 2))
        return;
    FItemAtual = aTag;
    btResumoAtual->setChecked(aTag == 1);
    btOrcamentos->setChecked(aTag == 2);
    QToolButton *b = aTag == 1 ? btResumoAtual : btOrcamentos;
    lbTituloVertical->setText(Grupo + QStringLiteral(" | ") + b->text());

    // Hidden during the swap so that a half-built frame is not seen; the guard shows the panel
    // again even if a step throws.
    pnConteudo->setVisible(false);
    const auto mostrar = qScopeGuard([this] { pnConteudo->setVisible(true); });
    if (FFrame) {
        TModelFrame *antigo = FFrame;
        // Cleared before closing, so FrameAtual does not hand out a frame on its way out. The
        // guard deletes the frame even if CloseFrame throws.
        FFrame = nullptr;
        const auto liberar = qScopeGuard([antigo] { delete antigo; });
        antigo->CloseFrame();
    }
    TModelFrame *novo = aTag == 1 ? static_cast<TModelFrame *>(new TResOrcamentoFrm(pnConteudo, pnConteudo))
                                  : static_cast<TModelFrame *>(new TOrcamentoFrm(pnConteudo, pnConteudo));
    // Recorded before Open, so that a frame whose Open throws is still found and deleted by the
    // next swap or the destructor.
    FFrame = novo;
    pnConteudo->layout()->addWidget(novo);
    novo->Open();
    novo->ShowFrame();
}
