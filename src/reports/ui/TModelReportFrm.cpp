#include "reports/ui/TModelReportFrm.h"

#include "accounts/TContaData.h"
#include "app/ui/TSelPeriodoForm.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/Relogio.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QFrame *barra(QWidget *aPai, const QString &aNome, QHBoxLayout **aLayout)
{
    auto *f = new QFrame(aPai);
    f->setObjectName(aNome);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(4);
    *aLayout = l;
    return f;
}

} // namespace

TModelReportFrm::TModelReportFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    pnlFiltros = barra(this, QStringLiteral("pnlFiltros"), &FLayoutFiltros);
    principal->addWidget(pnlFiltros);
    pnlFiltros2 = barra(this, QStringLiteral("pnlFiltros2"), &FLayoutFiltros2);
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
    principal->addWidget(pnlRelatorio, 1);
}

void TModelReportFrm::Open()
{
    TModelFrame::Open();
    FOpening = true;
    // Aligned to the parent's client area: the holder's layout places the frame.
    if (QWidget *pai = parentWidget(); pai && !pai->layout())
        setGeometry(pai->rect());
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
    FOpening = false;
}

void TModelReportFrm::SetFilterText(const QString &value)
{
    TModelFrame::SetFilterText(value);
    lbSubTitulo->setText(value);
}

void TModelReportFrm::criarPeriodos(bool comHoje)
{
    QHBoxLayout *l = FLayoutFiltros;
    l->addWidget(new QLabel(QStringLiteral("Períodos:"), pnlFiltros));
    auto botao = [this, l](const QString &aNome, const QString &aTexto, const QString &aDica, int aTag) {
        auto *b = new TznButton(aTexto, pnlFiltros);
        b->setObjectName(aNome);
        b->setToolTip(aDica);
        b->setProperty("Tag", aTag);
        l->addWidget(b);
        return b;
    };
    bt7 = botao(QStringLiteral("bt7"), QStringLiteral("7"), QStringLiteral("Últimos 7 dias"), 0);
    bt30 = botao(QStringLiteral("bt30"), QStringLiteral("30"), QStringLiteral("Últimos 30 dias"), 1);
    bt60 = botao(QStringLiteral("bt60"), QStringLiteral("60"), QStringLiteral("Últimos 60 dias"), 2);
    if (comHoje)
        btHoje = botao(QStringLiteral("btHoje"), QString(), QStringLiteral("Hoje"), 3);
    btMes = botao(QStringLiteral("btMes"), QString(), QStringLiteral("Mês atual"), 4);
    btAno = botao(QStringLiteral("btAno"), QString(), QStringLiteral("Ano atual"), 5);
    btFiltroPersonalizado = botao(QStringLiteral("btFiltroPersonalizado"), QStringLiteral("..."),
                                  QStringLiteral("Personalizado..."), 6);
    for (TznButton *b : {bt7, bt30, bt60, btHoje, btMes, btAno})
        if (b)
            kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { FiltrarPeriodo(b); });
    kit::Ligar(btFiltroPersonalizado, &QAbstractButton::clicked, this, [this] { btFiltroPersonalizadoClick(); });
}

void TModelReportFrm::iniciarPeriodo(TznButton *aBotao)
{
    const QDate hoje = Relogio::Hoje();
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
    pressionar(aBotao);
    const int tag = aBotao ? aBotao->property("Tag").toInt() : 1;
    definirPeriodo(tag);
    textoPeriodo(tag);
}

void TModelReportFrm::definirPeriodo(int aTag)
{
    const QDate hoje = Relogio::Hoje();
    QDateTime de(hoje.addDays(-30), QTime(0, 0));
    QDateTime ate(hoje, QTime(0, 0));
    switch (aTag) {
    case 0: de = QDateTime(hoje.addDays(-7), QTime(0, 0)); break;
    case 1: de = QDateTime(hoje.addDays(-30), QTime(0, 0)); break;
    case 2: de = QDateTime(hoje.addDays(-60), QTime(0, 0)); break;
    case 3: de = QDateTime(hoje, QTime(0, 0)); break;
    case 4:
        de = QDateTime(RelatorioFormatos::InicioMes(hoje), QTime(0, 0));
        ate = RelatorioFormatos::FimMes(hoje);
        break;
    case 5:
        de = QDateTime(RelatorioFormatos::InicioAno(hoje), QTime(0, 0));
        ate = RelatorioFormatos::FimDia(QDate(hoje.year(), 12, 31));
        break;
    default: break;
    }
    setDataFiltro(de, ate);
}

void TModelReportFrm::textoPeriodo(int aTag)
{
    const QString de = BrFormat::format(DataDe().date(), u"dd/MM/yyyy");
    if (aTag == 6) {
        SetFilterText(QStringLiteral("De ") + de + QStringLiteral(" até ") + BrFormat::format(DataAte().date(), u"dd/MM/yyyy"));
        return;
    }
    QString texto;
    for (TznButton *b : {bt7, bt30, bt60, btHoje, btMes, btAno})
        if (b && b->property("Tag").toInt() == aTag)
            texto = b->toolTip();
    if (aTag >= 0 && aTag <= 2)
        texto += QStringLiteral(", desde ") + de;
    SetFilterText(texto);
}

void TModelReportFrm::pressionar(TznButton *aBotao)
{
    if (FBtPeriodo && FBtPeriodo != aBotao)
        FBtPeriodo->SetDown(false);
    FBtPeriodo = aBotao;
    if (aBotao)
        aBotao->SetDown(true);
}

void TModelReportFrm::FiltrarPeriodo(TznButton *aBotao)
{
    if (!aBotao || aBotao == FBtPeriodo)
        return;
    pressionar(aBotao);
    const int tag = aBotao->property("Tag").toInt();
    definirPeriodo(tag);
    textoPeriodo(tag);
    CarregarRelatorio();
}

void TModelReportFrm::btFiltroPersonalizadoClick()
{
    if (!btFiltroPersonalizado)
        return;
    TznButton *anterior = FBtPeriodo;
    const QDateTime deAntes = DataDe(), ateAntes = DataAte();
    pressionar(btFiltroPersonalizado);
    QDate de = DataDe().date(), ate = DataAte().date();
    if (anterior != btFiltroPersonalizado) {
        de = Relogio::Hoje().addDays(-30);
        ate = RelatorioFormatos::FimMes(Relogio::Hoje()).date();
    }
    repaint();
    const QPoint abaixo = btFiltroPersonalizado->mapToGlobal(QPoint(0, btFiltroPersonalizado->height()));
    const int x = FPeriodoNaDireita ? btFiltroPersonalizado->mapToGlobal(QPoint(btFiltroPersonalizado->width(), 0)).x()
                                    : pnlFiltros->mapToGlobal(QPoint(0, 0)).x();
    if (TSelPeriodoForm::ShowPeriodo(x, abaixo.y(), de, ate, false, FPeriodoNaDireita ? apaRight : apaLeft, 0) == 1) {
        setDataFiltro(QDateTime(de, QTime(0, 0)), QDateTime(ate, QTime(0, 0)));
        textoPeriodo(6);
        CarregarRelatorio();
        return;
    }
    // Cancelled: the previous button and its period, as they were.
    btFiltroPersonalizado->SetDown(false);
    FBtPeriodo = nullptr;
    pressionar(anterior);
    setDataFiltro(deAntes, ateAntes);
    textoPeriodo(anterior ? anterior->property("Tag").toInt() : 6);
}

bool TModelReportFrm::escolherContas(TznButton *aBotao, int aMoedaId, QList<int> &aContas)
{
    if (!ContaData)
        return false;
    aBotao->SetDown(true);
    const auto solta = qScopeGuard([aBotao] { aBotao->SetDown(false); });
    const QPoint abaixo = aBotao->mapToGlobal(QPoint(0, aBotao->height()));
    return ContaData->SelMultiConta(aMoedaId, &aContas, abaixo.x(), abaixo.y(), false, false, false);
}

void TModelReportFrm::alternarPagina(TznButton *aBotao, TznButton *aRelatorio, TznButton *aGrafico,
                                     QStackedWidget *aPaginas, QWidget *aTabela, QWidget *aGraficoPagina)
{
    if (!aBotao || aBotao->Down())
        return;
    const bool grafico = aBotao == aGrafico;
    aRelatorio->SetDown(!grafico);
    aGrafico->SetDown(grafico);
    aPaginas->setCurrentWidget(grafico ? aGraficoPagina : aTabela);
}
