/*
 * Lays out the common skeleton of the report frames and leaves the period buttons to a
 * TBotoesPeriodo. A descendant calls criarPeriodos first and iniciarPeriodo afterwards; later
 * presses set the dates through setDataFiltro and load through the virtual CarregarRelatorio.
 * While no buttons have been created, the period methods do nothing, so a report without periods
 * can use the same base. The opening flag is raised in Open and lowered in UpdateFrame.
 */
#include "reports/ui/TModelReportFrm.h"

#include "accounts/TContaData.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/Relogio.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelPlanContaConsDados.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

TModelReportFrm::TModelReportFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    // BarraFiltro hands the bar's layout back through its last argument; descendants add their
    // controls to it through layoutFiltros.
    pnlFiltros = BarraFiltro(this, QStringLiteral("pnlFiltros"), &FLayoutFiltros);
    principal->addWidget(pnlFiltros);
    pnlFiltros2 = BarraFiltro(this, QStringLiteral("pnlFiltros2"), &FLayoutFiltros2);
    pnlFiltros2->setVisible(false);
    principal->addWidget(pnlFiltros2);

    pnlTitulo = new QFrame(this);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    auto *titulo = new QVBoxLayout(pnlTitulo);
    titulo->setContentsMargins(10, 6, 10, 2);
    titulo->setSpacing(0);
    lbTitulo = new QLabel(QStringLiteral("Título"), pnlTitulo);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setPointSize(16);
    f.setBold(true);
    lbTitulo->setFont(f);
    lbSubTitulo = new QLabel(QStringLiteral("Período"), pnlTitulo);
    lbSubTitulo->setObjectName(QStringLiteral("lbSubTitulo"));
    titulo->addWidget(lbTitulo);
    titulo->addWidget(lbSubTitulo);
    principal->addWidget(pnlTitulo);

    pnlRelatorio = new QFrame(this);
    pnlRelatorio->setObjectName(QStringLiteral("pnlRelatorio"));
    pnlRelatorio->setAutoFillBackground(true);
    QPalette pal = pnlRelatorio->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlRelatorio->setPalette(pal);
    FLayoutRelatorio = new QVBoxLayout(pnlRelatorio);
    FLayoutRelatorio->setContentsMargins(10, 10, 10, 10);
    // The stretch of 1 gives the report area the height left over by the bars and the title.
    principal->addWidget(pnlRelatorio, 1);
}

void TModelReportFrm::Open()
{
    TModelFrame::Open();
    FOpening = true;
    // Aligned to the parent's client area: the holder's layout places the frame.
    if (QWidget *pai = parentWidget(); pai && !pai->layout())
        setGeometry(pai->rect());
    // Opening clears the number, so a descendant must store anID after calling the base
    // OpenReport; a number stored earlier would be lost here.
    FReportId = 0;
}

void TModelReportFrm::OpenReport(int anID)
{
    Q_UNUSED(anID);
    Open();
}

void TModelReportFrm::UpdateFrame()
{
    TModelFrame::UpdateFrame();
    lbTitulo->setText(Title());
    // Lowered after the title is set; from here on, descendants treat changes in their controls as
    // the user's.
    FOpening = false;
}

void TModelReportFrm::SetFilterText(const QString &value)
{
    TModelFrame::SetFilterText(value);
    lbSubTitulo->setText(value);
}

void TModelReportFrm::criarPeriodos(bool comHoje)
{
    // Makes a period function for a number of days. The number is captured by value because the
    // function is called long after this one returns. With today at 31 March, 7 gives 24 to 31
    // March, both at midnight, and 0 gives today twice.
    const auto ultimos = [](int aDias) {
        return [aDias](const QDate &hoje, QDateTime &de, QDateTime &ate) {
            de = QDateTime(hoje.addDays(-aDias), QTime(0, 0));
            ate = QDateTime(hoje, QTime(0, 0));
        };
    };
    QList<TPeriodoRel> tabela{
        {QStringLiteral("bt7"), QStringLiteral("7"), QStringLiteral("Últimos 7 dias"), 0, ultimos(7),
         TPeriodoRel::Descricao::DicaDesde},
        {QStringLiteral("bt30"), QStringLiteral("30"), QStringLiteral("Últimos 30 dias"), 1, ultimos(30),
         TPeriodoRel::Descricao::DicaDesde},
        {QStringLiteral("bt60"), QStringLiteral("60"), QStringLiteral("Últimos 60 dias"), 2, ultimos(60),
         TPeriodoRel::Descricao::DicaDesde},
    };
    // Without this button Tag 3 is simply absent; the month and the year keep 4 and 5.
    if (comHoje)
        tabela.append({QStringLiteral("btHoje"), QString(), QStringLiteral("Hoje"), 3, ultimos(0)});
    // The period runs to the end of the month and not to today: on 10 May it already covers the
    // whole of May.
    tabela.append({QStringLiteral("btMes"), QString(), QStringLiteral("Mês atual"), 4,
                   [](const QDate &hoje, QDateTime &de, QDateTime &ate) {
                       de = QDateTime(RelatorioFormatos::InicioMes(hoje), QTime(0, 0));
                       ate = RelatorioFormatos::FimMes(hoje);
                   }});
    // Likewise the whole calendar year: on 10 May 2024 it goes from 1 January to the end of 31
    // December 2024.
    tabela.append({QStringLiteral("btAno"), QString(), QStringLiteral("Ano atual"), 5,
                   [](const QDate &hoje, QDateTime &de, QDateTime &ate) {
                       de = QDateTime(RelatorioFormatos::InicioAno(hoje), QTime(0, 0));
                       ate = RelatorioFormatos::FimDia(QDate(hoje.year(), 12, 31));
                   }});
    TPeriodoPersonalizado personalizado;
    personalizado.Tag = 6;
    personalizado.ProporUltimos30 = true;
    // Read once, here, so a descendant must set FPeriodoNaDireita before calling this method.
    personalizado.NaDireita = FPeriodoNaDireita;
    criarPeriodos(tabela, personalizado);
}

QList<TznButton *> TModelReportFrm::criarPeriodos(const QList<TPeriodoRel> &aTabela,
                                                  const TPeriodoPersonalizado &aPersonalizado)
{
    // Both callbacks capture this frame. The second calls a virtual method, so the descendant's
    // own loading runs.
    FPeriodos = new TBotoesPeriodo(
        this, pnlFiltros, [this](const QDateTime &de, const QDateTime &ate) { setDataFiltro(de, ate); },
        [this] { CarregarRelatorio(); });
    QList<TznButton *> botoes = FPeriodos->Criar(FLayoutFiltros, aTabela, aPersonalizado);
    // Criar puts the "..." button after those of the table. Taking it off leaves a list that
    // matches the table's order.
    btFiltroPersonalizado = botoes.takeLast();
    // Buttons are looked up by object name, and a name not in the table gives null. The monthly
    // table uses btAnoAtual, for example, so btAno stays null with it.
    bt7 = FPeriodos->Botao(QStringLiteral("bt7"));
    bt30 = FPeriodos->Botao(QStringLiteral("bt30"));
    bt60 = FPeriodos->Botao(QStringLiteral("bt60"));
    btHoje = FPeriodos->Botao(QStringLiteral("btHoje"));
    btMes = FPeriodos->Botao(QStringLiteral("btMes"));
    btAno = FPeriodos->Botao(QStringLiteral("btAno"));
    return botoes;
}

QList<TPeriodoRel> TModelReportFrm::periodosMensais()
{
    // Each tag is written twice below, as the button's Tag and as the argument that selects the
    // dates in TRelPlanContaConsDados::Periodo. The two must stay equal.
    const auto periodo = [](int aTag) {
        return [aTag](const QDate &hoje, QDateTime &de, QDateTime &ate) { TRelPlanContaConsDados::Periodo(aTag, hoje, de, ate); };
    };
    const auto d = TPeriodoRel::Descricao::DicaDeAte;
    return {
        {QStringLiteral("bt3"), QStringLiteral("3"), QStringLiteral("Últimos 3 meses"), 0, periodo(0), d},
        {QStringLiteral("bt6"), QStringLiteral("6"), QStringLiteral("Últimos 6 meses"), 1, periodo(1), d},
        {QStringLiteral("bt12"), QStringLiteral("12"), QStringLiteral("Últimos 12 meses"), 2, periodo(2), d},
        {QStringLiteral("btAnoAnterior"), QString(), QStringLiteral("Ano anterior"), 3, periodo(3), d},
        {QStringLiteral("btAnoAtual"), QString(), QStringLiteral("Ano atual"), 4, periodo(4), d},
    };
}

TPeriodoPersonalizado TModelReportFrm::personalizadoMensal(int aLimiteMeses)
{
    TPeriodoPersonalizado p;
    // Follows the tags 0 to 4 of periodosMensais, which this button is meant to accompany.
    p.Tag = 5;
    p.LimiteMeses = aLimiteMeses;
    p.AteFimDoDia = true;
    return p;
}

void TModelReportFrm::iniciarPeriodo(TznButton *aBotao)
{
    if (!FPeriodos)
        return;
    const QDate hoje = Relogio::Hoje();
    // The today, month and year buttons are created without a caption and get it here from the
    // current date. The fallback checks each one because a report may lack it; on 7 May 2024 the
    // day reads "07" and the year "2024".
    if (ResourcesData) {
        ResourcesData->AtualizarDataBtFiltros(btHoje, btMes, btAno, hoje);
        ResourcesData->SetActiveBtColor({btFiltroPersonalizado});
    } else {
        if (btHoje)
            btHoje->setText(BrFormat::format(hoje, u"dd"));
        if (btMes)
            btMes->setText(BrFormat::format(hoje, u"MMM"));
        if (btAno)
            btAno->setText(BrFormat::format(hoje, u"yyyy"));
    }
    FPeriodos->Iniciar(aBotao);
}

void TModelReportFrm::textoPeriodo()
{
    if (FPeriodos)
        FPeriodos->AtualizarTexto();
}

TznButton *TModelReportFrm::BotaoPeriodo() const { return FPeriodos ? FPeriodos->Pressionado() : nullptr; }

void TModelReportFrm::FiltrarPeriodo(TznButton *aBotao)
{
    if (FPeriodos)
        FPeriodos->Filtrar(aBotao);
}

void TModelReportFrm::btFiltroPersonalizadoClick()
{
    if (FPeriodos)
        FPeriodos->PersonalizadoClick();
}

bool TModelReportFrm::escolherContas(TznButton *aBotao, int aMoedaId, QList<int> &aContas)
{
    if (!ContaData)
        return false;
    aBotao->SetDown(true);
    // Releases the button on every way out, even if the picker throws.
    const auto solta = qScopeGuard([aBotao] { aBotao->SetDown(false); });
    // The bottom left corner in screen coordinates: a button at (100, 200) with a height of 24
    // opens the picker at (100, 224).
    const QPoint abaixo = aBotao->mapToGlobal(QPoint(0, aBotao->height()));
    return ContaData->SelMultiConta(aMoedaId, &aContas, abaixo.x(), abaixo.y(), false, false, false);
}

void TModelReportFrm::alternarPagina(TznButton *aBotao, TznButton *aRelatorio, TznButton *aGrafico,
                                     QStackedWidget *aPaginas, QWidget *aTabela, QWidget *aGraficoPagina)
{
    // A press on the button already down would change nothing, so it ends here.
    if (!aBotao || aBotao->Down())
        return;
    // Any button other than aGrafico counts as the report. Setting both below keeps exactly one of
    // them down.
    const bool grafico = aBotao == aGrafico;
    aRelatorio->SetDown(!grafico);
    aGrafico->SetDown(grafico);
    aPaginas->setCurrentWidget(grafico ? aGraficoPagina : aTabela);
}
