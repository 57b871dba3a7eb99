/*
 * Runs the reports screen: two lists choose a report, which is either a separate frame hosted on
 * one page or one of two built-in grids, by payee and by category, on the other page. A click goes
 * through itemClicado, which switches the page and then calls abrirFrame for a hosted report or
 * loads a grid; the filter buttons change shared filter fields and then call atualizarGrade. The
 * payee grid reads a dataset of LancamentoData, while the category grid reads an in-memory table
 * that carregarPorPlanConta fills. FItem tells which report is current and the visible page tells
 * grid from frame, so both are set before the methods that read them run. Open has to run first,
 * since it fills the lists and attaches the payee grid's model.
 */
#include "reports/ui/TRelatorioFrame.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/ContasFrameVisual.h"
#include "app/App.Consts.h"
#include "app/TSessao.h"
#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "contacts/TClienteData.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "import/TExportacaoData.h"
#include "import/ui/TExportacaoDataViews.h"
#include "kit/GridView.h"
#include "kit/TConfigColunasForm.h"
#include "kit/TResourcesData.h"
#include "kit/TSaveDialog.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/ui/TBotoesPeriodo.h"
#include "reports/ui/TFCConsolidadoFrm.h"
#include "reports/ui/TProjFluxoCaixaCons.h"
#include "reports/ui/TRecVsDespFrm.h"
#include "reports/ui/TRelExtratoConsFrm.h"
#include "reports/ui/TRelPlanContaCompFrm.h"
#include "reports/ui/TRelPlanContaConsFrm.h"
#include "reports/ui/TRelatorioDataViews.h"
#include "reports/ui/TSaldoContasRelFrm.h"
#include "reports/ui/TSaldoNoTempoRelFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <unordered_map>
#include <vector>

namespace {

using CoresRelatorio::Vermelho;
// Text colour of a struck-out row that is not already red.
const QColor Cinza(160, 160, 160);
// Background of a root category's row in the category grid.
const QColor FundoRaiz(221, 235, 247);
// Two sections split by the semicolon: the first for positive values, the second for negative
// ones, which print in parentheses instead of with a minus sign.
const QString FmtArvore = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");
const QString FmtDetalhe = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
// Item role that holds the report number. Separators never receive it, so an invalid value under
// this role means the item is not a report.
const int PapelTag = Qt::UserRole + 1;

// Reads a field of a loaded row without moving the dataset's cursor. A field that does not exist
// gives an invalid QVariant, so toInt on the result yields 0 rather than an error.
QVariant valorEm(const TDataSet &ds, int aLinha, const char *aCampo)
{
    const TField *f = ds.findField(QString::fromLatin1(aCampo));
    return f ? ds.valueAt(aLinha, f->index()) : QVariant();
}

// The category grid's rows: the type picture only on a transaction's row.
class PorPlanContaModel : public contas::LancListModel
{
public:
    using contas::LancListModel::LancListModel;
    // Blanks the TIPO cell of category rows. Their TIPO is never filled and would read as 0, which
    // is a value a transaction may also have, so Linha has to be checked to tell the two apart.
    // Display gets an empty text and the other roles get nothing; every other cell goes to the
    // base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const TDataSet *ds = dataSet();
        const int f = fieldIndex(index.column());
        if (ds && f >= 0 && index.row() < ds->loadedRecordCount() && ds->field(f).fieldName() == QLatin1String("TIPO")
            && valorEm(*ds, index.row(), "Linha").toInt() == 0)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        return contas::LancListModel::data(index, role);
    }
};

// A number as the reports show it ("1.234,56", "(150,00)", "-3,5"); nothing for other text.
std::optional<double> numeroMostrado(const QString &aTexto)
{
    // Groups: 1 the opening parenthesis, 2 the minus sign, 3 the integer digits with or without
    // thousands points, 4 the decimals with their comma. The closing parenthesis is optional here
    // because the pattern alone cannot tie it to the opening one; the test below does that.
    static const QRegularExpression re(QStringLiteral("^(\\()?(-)?([0-9]{1,3}(?:\\.[0-9]{3})*|[0-9]+)(,[0-9]+)?\\)?$"));
    const QString t = aTexto.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    // The last condition requires both parentheses or neither: "(150,00)" and "150,00" pass,
    // "(150,00" and "150,00)" are refused.
    if (t.isEmpty() || !m.hasMatch() || m.captured(1).isEmpty() != !t.endsWith(QLatin1Char(')')))
        return std::nullopt;
    QString n = m.captured(3).remove(QLatin1Char('.')) + m.captured(4).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = n.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // A parenthesis and a minus sign each mean negative and do not cancel out, so "(150,00)" gives
    // -150 and "(-3,5)" gives -3.5.
    return (m.captured(1).isEmpty() && m.captured(2).isEmpty()) ? v : -v;
}

// A table view (a pivot table, a banded table) as its printed rows: texts, with the columns
// whose every cell is a number written as numbers.
TTabelaExportacao tabelaDaVisao(const QTableView &aTabela)
{
    // Starts from the printed form of the table, so the export has the same columns and texts as
    // the printout. The numbers are therefore recovered from formatted text and keep the precision
    // shown, not that of the source.
    const TDocumentoRelatorio doc = TDocumentoRelatorio::DaTabela(aTabela);
    TTabelaExportacao t;
    for (const TDocumentoRelatorio::Coluna &c : doc.Colunas) {
        TColunaExportacao col;
        col.Titulo = c.Titulo;
        t.Colunas << col;
    }
    QList<QList<QString>> textos;
    for (const TDocumentoRelatorio::Linha &l : doc.Linhas) {
        // A notes line has one cell across the whole row and would land in the first column as if
        // it were data.
        if (l.Tipo == TDocumentoRelatorio::TipoLinha::Nota)
            continue;
        QList<QString> linha;
        for (const TDocumentoRelatorio::Celula &c : l.Celulas)
            linha << c.Texto;
        // Every row is brought to exactly the column count, padding short rows and cutting long
        // ones, because the loops below index l[i] for each column without a check.
        while (linha.size() < t.Colunas.size())
            linha << QString();
        textos << linha.mid(0, t.Colunas.size());
    }
    // Decides each column's type from its cells. Blank cells count neither way, and one text that
    // is not a number keeps the column as text: "1.234,56", "" and "(150,00)" make a money column,
    // while adding "n/d" does not. A column with nothing but blanks also stays as it was.
    for (qsizetype i = 0; i < t.Colunas.size(); ++i) {
        bool numeros = false;
        bool todos = true;
        for (const QList<QString> &l : textos) {
            if (l[i].trimmed().isEmpty())
                continue;
            if (!numeroMostrado(l[i])) {
                todos = false;
                break;
            }
            numeros = true;
        }
        if (numeros && todos)
            t.Colunas[i].Tipo = TTipoColunaExportacao::Dinheiro;
    }
    for (const QList<QString> &l : textos) {
        QVariantList linha;
        for (qsizetype i = 0; i < t.Colunas.size(); ++i) {
            // The optional can be dereferenced because the column became Dinheiro only after
            // numeroMostrado accepted each non-blank cell in it. A blank cell becomes a null
            // value, not zero, so the exported cell stays empty.
            if (t.Colunas[i].Tipo == TTipoColunaExportacao::Dinheiro)
                linha << (l[i].trimmed().isEmpty() ? QVariant() : QVariant(*numeroMostrado(l[i])));
            else
                linha << l[i];
        }
        t.Linhas << linha;
    }
    return t;
}

} // namespace

// Builds the widgets and connects them but loads no data. The report lists stay empty and the
// payee grid has no model until Open runs.
TRelatorioFrame::TRelatorioFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("RelatorioFrame"));
    auto *principal = new QHBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    // The lists.
    auto *pnlListas = new QFrame(this);
    pnlListas->setObjectName(QStringLiteral("pnlListas"));
    pnlListas->setFixedWidth(230);
    auto *listas = new QVBoxLayout(pnlListas);
    listas->setContentsMargins(6, 6, 6, 6);
    // Adds a bold caption and a list under it to the left panel and returns the list, so both
    // groups look alike.
    auto grupo = [pnlListas, listas](const QString &aNome, const QString &aTitulo) {
        auto *titulo = new QLabel(aTitulo, pnlListas);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        listas->addWidget(titulo);
        auto *l = new QListWidget(pnlListas);
        l->setObjectName(aNome);
        l->setFrameShape(QFrame::NoFrame);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        listas->addWidget(l);
        return l;
    };
    nvgContas = grupo(QStringLiteral("nvgContas"), QStringLiteral("Contas"));
    // The short accounts list is capped in height and the other list gets the stretch, so the
    // spare room goes to the longer one.
    nvgContas->setMaximumHeight(70);
    nvgRecDesp = grupo(QStringLiteral("nvgRecDesp"), QStringLiteral("Receitas e despesas"));
    listas->setStretchFactor(nvgRecDesp, 1);
    principal->addWidget(pnlListas);
    // The signal comes from the user's click and not from setCurrentItem, so itemClicado can set
    // the current item without calling itself. The list is captured along with the item because
    // the selection in the other list has to be cleared.
    for (QListWidget *l : {nvgContas, nvgRecDesp})
        kit::Ligar(l, &QListWidget::itemClicked, this, [this, l](QListWidgetItem *i) { itemClicado(l, i); });

    auto *direita = new QWidget(this);
    auto *colunas = new QVBoxLayout(direita);
    colunas->setContentsMargins(0, 0, 0, 0);
    colunas->setSpacing(0);
    principal->addWidget(direita, 1);

    // The toolbar.
    QHBoxLayout *lb = nullptr;
    // BarraFiltro hands back the bar's layout through its last argument; the layout's parent
    // widget is then used as the parent of the buttons.
    colunas->addWidget(BarraFiltro(direita, QStringLiteral("pnlToolBar"), &lb));
    QWidget *pnlToolBar = lb->parentWidget();
    lbtImprimir = BotaoFiltro(pnlToolBar, QStringLiteral("lbtImprimir"), QStringLiteral("Imprimir..."),
                              QStringLiteral("Imprimir"));
    // Same caption as lbtImprimir on purpose: ajustarBarra shows one of the two, so the user sees
    // a single print button whichever way the report prints.
    dmnCustomPrint = BotaoFiltro(pnlToolBar, QStringLiteral("dmnCustomPrint"), QStringLiteral("Imprimir..."),
                                 QStringLiteral("Imprimir"));
    lbtExpExcel = BotaoFiltro(pnlToolBar, QStringLiteral("lbtExpExcel"), QStringLiteral("Excel"),
                              QStringLiteral("Exportar para Excel"));
    // The field's name says PDF, but the button writes CSV; see lbtExpPdfClick.
    lbtExpPdf = BotaoFiltro(pnlToolBar, QStringLiteral("lbtExpPdf"), QStringLiteral("CSV"),
                            QStringLiteral("Exportar para CSV"));
    dmnConfigurar = BotaoFiltro(pnlToolBar, QStringLiteral("dmnConfigurar"), QStringLiteral("Opções..."),
                                QStringLiteral("Opções do relatório"));
    dmnConfColunas =
        BotaoFiltro(pnlToolBar, QStringLiteral("dmnConfColunas"), QStringLiteral("Configurar Colunas"), QString());
    for (TznButton *b : {lbtImprimir, dmnCustomPrint, lbtExpExcel, lbtExpPdf, dmnConfigurar, dmnConfColunas})
        lb->addWidget(b);
    lb->addStretch(1);
    // These three depend on what the hosted report supports, so they start hidden and ajustarBarra
    // reveals them once a report is open.
    dmnCustomPrint->setVisible(false);
    dmnConfigurar->setVisible(false);
    dmnConfColunas->setVisible(false);

    pgcRelatorios = new QStackedWidget(direita);
    pgcRelatorios->setObjectName(QStringLiteral("pgcRelatorios"));
    colunas->addWidget(pgcRelatorios, 1);
    tsFrame = new QWidget(pgcRelatorios);
    tsFrame->setObjectName(QStringLiteral("tsFrame"));
    // abrirFrame adds each hosted report to this layout, so tsFrame must keep a layout.
    auto *lf = new QVBoxLayout(tsFrame);
    lf->setContentsMargins(0, 0, 0, 0);
    pgcRelatorios->addWidget(tsFrame);

    // The built-in page.
    tsGrade = new QWidget(pgcRelatorios);
    tsGrade->setObjectName(QStringLiteral("tsGrade"));
    auto *lg = new QVBoxLayout(tsGrade);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setSpacing(0);
    pgcRelatorios->addWidget(tsGrade);

    QHBoxLayout *l1 = nullptr;
    pnlFiltros = BarraFiltro(tsGrade, QStringLiteral("pnlFiltros"), &l1);
    lg->addWidget(pnlFiltros);
    // The last 7, 30 and 60 days run to the end of the current month.
    const auto ultimos = [](int aDias) {
        return [aDias](const QDate &hoje, QDateTime &de, QDateTime &ate) {
            de = QDateTime(hoje.addDays(-aDias), QTime(0, 0));
            ate = RelatorioFormatos::FimMes(hoje);
        };
    };
    const auto desde = TPeriodoRel::Descricao::DicaDesde;
    // The order of the entries is fixed: the buttons come back in this order and are picked by
    // position below. "Hoje" sets both ends to the same midnight, which still covers the whole day
    // because the grid queries are given only the date part.
    const QList<TPeriodoRel> tabela{
        {QStringLiteral("bt7"), QStringLiteral("7"), QStringLiteral("Últimos 7 dias"), 0, ultimos(7), desde},
        {QStringLiteral("bt30"), QStringLiteral("30"), QStringLiteral("Últimos 30 dias"), 1, ultimos(30), desde},
        {QStringLiteral("bt60"), QStringLiteral("60"), QStringLiteral("Últimos 60 dias"), 2, ultimos(60), desde},
        {QStringLiteral("btHoje"), QString(), QStringLiteral("Hoje"), 3,
         [](const QDate &hoje, QDateTime &de, QDateTime &ate) { de = ate = QDateTime(hoje, QTime(0, 0)); }},
        {QStringLiteral("btMes"), QString(), QStringLiteral("Mês atual"), 4,
         [](const QDate &hoje, QDateTime &de, QDateTime &ate) {
             de = QDateTime(RelatorioFormatos::InicioMes(hoje), QTime(0, 0));
             ate = RelatorioFormatos::FimMes(hoje);
         }},
        {QStringLiteral("btAno"), QString(), QStringLiteral("Ano atual"), 5,
         [](const QDate &hoje, QDateTime &de, QDateTime &ate) {
             de = QDateTime(RelatorioFormatos::InicioAno(hoje), QTime(0, 0));
             ate = RelatorioFormatos::FimDia(QDate(hoje.year(), 12, 31));
         }},
    };
    // Two callbacks join the period buttons to this frame: the first stores the chosen range, the
    // second reloads the grid with it.
    FPeriodos = new TBotoesPeriodo(
        this, pnlFiltros, [this](const QDateTime &de, const QDateTime &ate) { setDataFiltro(de, ate); },
        [this] { atualizarGrade(); });
    const QList<TznButton *> periodos = FPeriodos->Criar(l1, tabela, TPeriodoPersonalizado{});
    bt7 = periodos.at(0);
    bt30 = periodos.at(1);
    bt60 = periodos.at(2);
    btHoje = periodos.at(3);
    btMes = periodos.at(4);
    btAno = periodos.at(5);
    // The custom period button comes after the six of the table, hence index 6. Adding a table
    // entry shifts it, and this index must follow.
    btFiltroPersonalizado = periodos.at(6);
    l1->addSpacing(12);
    lbExibir = new QLabel(QStringLiteral("Exibir:"), pnlFiltros);
    // Together with btAnalitico a two-way switch: btConsolidadoClick keeps one of them pressed,
    // and carregarPorPlanConta reads btAnalitico to choose the level of detail.
    btConsolidado = BotaoFiltro(pnlFiltros, QStringLiteral("btConsolidado"), QStringLiteral("Consolildado"),
                                QStringLiteral("Mostrar Relatório Consolidado"), 0);
    btAnalitico = BotaoFiltro(pnlFiltros, QStringLiteral("btAnalitico"), QStringLiteral("Analítico"),
                              QStringLiteral("Mostrar Relatório Consolidado"), 1);
    l1->addWidget(lbExibir);
    l1->addWidget(btConsolidado);
    l1->addWidget(btAnalitico);
    l1->addStretch(1);

    QHBoxLayout *l2 = nullptr;
    lg->addWidget(BarraFiltro(tsGrade, QStringLiteral("pnlFiltros2"), &l2));
    QWidget *pnlFiltros2 = l2->parentWidget();
    l2->addWidget(new QLabel(QStringLiteral("Filtros:"), pnlFiltros2));
    btContas = BotaoFiltro(pnlFiltros2, QStringLiteral("btContas"), QStringLiteral("Contas"),
                           QStringLiteral("Esclher Contas"));
    btClientes = BotaoFiltro(pnlFiltros2, QStringLiteral("btClientes"), TermoFavorecido,
                             QStringLiteral("Escolher Cliente ou Fornecedor"));
    btPlanConta = BotaoFiltro(pnlFiltros2, QStringLiteral("btPlanConta"), TermoCategorias,
                              QStringLiteral("Escolher Planos de Contas"));
    chRemoverZeros = new QCheckBox(QStringLiteral("Ocultar itens zerados"), pnlFiltros2);
    chRemoverZeros->setObjectName(QStringLiteral("chRemoverZeros"));
    lbTipoLanc = new QLabel(QStringLiteral("Tipo de Lançamento:"), pnlFiltros2);
    cxImageComboBox1 = new QComboBox(pnlFiltros2);
    cxImageComboBox1->setObjectName(QStringLiteral("cxImageComboBox1"));
    // The item data, not the position, is what atualizarGrade passes to the query as the entry
    // type; -1 asks for both sides.
    cxImageComboBox1->addItem(QStringLiteral("Receitas e Despesas"), -1);
    cxImageComboBox1->addItem(QStringLiteral("Receitas"), 0);
    cxImageComboBox1->addItem(QStringLiteral("Despesas"), 1);
    lbTipoLanc->setBuddy(cxImageComboBox1);
    for (QWidget *w : std::initializer_list<QWidget *>{btContas, btClientes, btPlanConta, chRemoverZeros, lbTipoLanc,
                                                       cxImageComboBox1})
        l2->addWidget(w);
    l2->addStretch(1);

    QHBoxLayout *l3 = nullptr;
    // Shows the active payee filter and the button that removes it. It is hidden here and
    // atualizarGrade shows it while FClienteId is zero or more.
    pnlCliente = BarraFiltro(tsGrade, QStringLiteral("pnlCliente"), &l3);
    btLimparFiltroCli = BotaoFiltro(pnlCliente, QStringLiteral("btLimparFiltroCli"), QStringLiteral("X"),
                                    QStringLiteral("Remover filtro"));
    lbCliente = new QLabel(pnlCliente);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    l3->addWidget(btLimparFiltroCli);
    l3->addWidget(lbCliente, 1);
    pnlCliente->setVisible(false);
    lg->addWidget(pnlCliente);

    auto *pnlTitulo = new QFrame(tsGrade);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    auto *lt = new QVBoxLayout(pnlTitulo);
    lt->setContentsMargins(10, 6, 10, 2);
    lt->setSpacing(0);
    lbTitulo = new QLabel(pnlTitulo);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont ft = lbTitulo->font();
    ft.setPointSize(16);
    ft.setBold(true);
    lbTitulo->setFont(ft);
    lbSubTitulo = new QLabel(pnlTitulo);
    lbSubTitulo->setObjectName(QStringLiteral("lbSubTitulo"));
    lt->addWidget(lbTitulo);
    lt->addWidget(lbSubTitulo);
    lg->addWidget(pnlTitulo);

    pgcGrades = new QStackedWidget(tsGrade);
    pgcGrades->setObjectName(QStringLiteral("pgcGrades"));
    lg->addWidget(pgcGrades, 1);

    // By payee: grouped by the payee, the sums of each payee and of all.
    tbvLancPorCliente = new kit::GridView(pgcGrades);
    tbvLancPorCliente->setObjectName(QStringLiteral("tbvLancPorCliente"));
    {
        kit::GridView *g = tbvLancPorCliente;
        struct Col
        {
            const char *campo;
            QString titulo;
            int largura;
        };
        // Columns are bound by field name, so each name must match a field of qrLancPorCliente.
        // The payee column comes last and is used for grouping.
        const QList<Col> cols = {
            {"TIPO", QString(), 26},
            {"STATUS", QString(), 22},
            {"DATA", QStringLiteral("Data"), 84},
            {"NUMERO", QStringLiteral("Número"), 60},
            {"CONTA_ORIGEM", QStringLiteral("Conta"), 130},
            {"DESCRICAO", QStringLiteral("Descrição"), 200},
            {"PlanContaStr", TermoCategoria, 180},
            {"CCustoStr", QStringLiteral("Centro de Custo"), 150},
            {"Receita", QStringLiteral("Receita"), 130},
            {"Despesa", QStringLiteral("Despesa"), 130},
            {"ValorReal", QStringLiteral("Valor"), 130},
            {"FavorecidoStr", QString(), 150},
        };
        for (const Col &c : cols)
            g->AddColumn(QString::fromLatin1(c.campo), c.titulo)->SetWidth(c.largura);
        // These columns are too narrow for a header text, so they carry a separate caption by
        // which they can still be named.
        g->ColumnByFieldName(QStringLiteral("TIPO"))->SetAlternateCaption(QStringLiteral("Tipo"));
        g->ColumnByFieldName(QStringLiteral("STATUS"))->SetAlternateCaption(QStringLiteral("Situação"));
        const struct
        {
            const char *campo;
            QString grade, grupo;
        } somas[] = {
            {"Receita", QStringLiteral("Receitas: #,#,#,#0.00"), QStringLiteral("Receitas: #,#,#0.00")},
            {"Despesa", QStringLiteral("Despesas: #,#,#,#0.00;Despesas: (#,#,#,#,#0.00)"),
             QStringLiteral("Despesas: #,#,#,#0.00;Despesas: (#,#,#,#,#0.00)")},
            {"ValorReal", QStringLiteral("Saldo: #,#,#,#0.00;Saldo: (#,#,#,#,#0.00)"),
             QStringLiteral("Saldo: #,#,#,#0.00;Saldo: (#,#,#,#,#0.00)")},
        };
        // Gives the three amount columns a sum in the footer and in each group row. The format
        // carries its own label, and in Despesa and ValorReal a negative sum uses the second
        // section, with the amount in parentheses.
        for (const auto &s : somas) {
            kit::GridColumn *c = g->ColumnByFieldName(QString::fromLatin1(s.campo));
            c->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
            c->SetFooterKind(kit::SummaryKind::Sum);
            c->SetGroupSummaryKind(kit::SummaryKind::Sum);
            // Copied so that the formatter captures it by value: the array is local to the
            // constructor, while the formatter is called long after it has returned.
            const QString fmt = s.grade;
            c->SetSummaryFormatter([fmt](const QVariant &v) { return DisplayFormat::formatFloat(v.toDouble(), fmt); });
        }
        kit::GridColumn *fav = g->ColumnByFieldName(QStringLiteral("FavorecidoStr"));
        // Grouping by the payee already puts its name on the group row, so the column itself is
        // hidden to avoid repeating it on each record.
        fav->SetGroupIndex(0);
        fav->SetVisible(false);
        g->SetFooterVisible(true);
        // Colours a row from the dataset directly. The row number is used as the dataset row, and
        // returning nullopt leaves the grid's own style in place.
        g->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
            if (!LancamentoData)
                return std::nullopt;
            const TDataSet &ds = LancamentoData->qrLancPorCliente;
            // The grid may ask for a row while the dataset is closed or reloading, so a row
            // outside the loaded ones gets no style instead of being read.
            if (row < 0 || row >= ds.loadedRecordCount())
                return std::nullopt;
            const int tipo = valorEm(ds, row, "TIPO").toInt();
            kit::CellStyle st;
            if (tipo == 1 || tipo == 2)
                st.textColor = Vermelho;
            // The strike-out is added to whatever colour was chosen above. Grey applies only when
            // no colour is set, so a red row stays red and is struck out as well.
            if (valorEm(ds, row, "STATUS").toInt() == 2) {
                QFont f = tbvLancPorCliente->font();
                f.setStrikeOut(true);
                st.font = f;
                if (!st.textColor.isValid())
                    st.textColor = Cinza;
            }
            if (!st.textColor.isValid() && !st.font)
                return std::nullopt;
            return st;
        });
    }
    pgcGrades->addWidget(tbvLancPorCliente);

    // By category: the tree, indented, and in "Analítico" each category's transactions.
    mtbPorPlanConta = new TDataSet(this);
    mtbPorPlanConta->setObjectName(QStringLiteral("mtbPorPlanConta"));
    {
        TDataSet &t = *mtbPorPlanConta;
        t.addField(QStringLiteral("Linha"), ftInteger);          // 0 a category, 1 a transaction or split line
        t.addField(QStringLiteral("PLANCONTA_ID"), ftInteger);
        t.addField(QStringLiteral("Root"), ftInteger);
        t.addField(QStringLiteral("TemFilhos"), ftInteger);
        t.addField(QStringLiteral("TipoPlanConta"), ftInteger);   // the category's side
        t.addField(QStringLiteral("TIPO"), ftInteger);
        t.addField(QStringLiteral("TipoRegStr"), ftString, 10);
        t.addField(QStringLiteral("PlanContaStr"), ftString, 300);
        t.addField(QStringLiteral("CONTA_ORIGEM"), ftString, 100);
        t.addField(QStringLiteral("DATA"), ftDate);
        t.addField(QStringLiteral("FavorecidoStr"), ftString, 200);
        t.addField(QStringLiteral("DESCRICAO"), ftString, 200);
        // Receita and Despesa are filled on transaction rows and Resultado on category rows, which
        // is why they have separate formats.
        t.addField(QStringLiteral("Receita"), ftFloat).setDisplayFormat(FmtDetalhe);
        t.addField(QStringLiteral("Despesa"), ftFloat).setDisplayFormat(FmtDetalhe);
        t.addField(QStringLiteral("Resultado"), ftFloat).setDisplayFormat(FmtArvore);
        // STATUS and ID have no column: the first drives the strike-out, the second lets a double
        // click find the transaction to edit.
        t.addField(QStringLiteral("STATUS"), ftInteger);
        t.addField(QStringLiteral("ID"), ftInteger);
    }
    tbvLancPorPlanConta = new kit::GridView(pgcGrades);
    tbvLancPorPlanConta->setObjectName(QStringLiteral("tbvLancPorPlanConta"));
    {
        kit::GridView *g = tbvLancPorPlanConta;
        struct Col
        {
            const char *campo;
            QString titulo;
            int largura;
            bool direita;
        };
        const QList<Col> cols = {
            {"PlanContaStr", TermoCategoria, 300, false},
            {"TIPO", QString(), 26, false},
            {"TipoRegStr", QString(), 50, false},
            {"CONTA_ORIGEM", QStringLiteral("Conta"), 130, false},
            {"DATA", QStringLiteral("Data"), 84, false},
            {"FavorecidoStr", TermoFavorecido, 160, false},
            {"DESCRICAO", QStringLiteral("Descrição"), 200, false},
            {"Receita", QStringLiteral("Receita"), 110, true},
            {"Despesa", QStringLiteral("Despesa"), 110, true},
            {"Resultado", QStringLiteral("Resultado"), 130, true},
        };
        for (const Col &c : cols) {
            kit::GridColumn *col = g->AddColumn(QString::fromLatin1(c.campo), c.titulo);
            col->SetWidth(c.largura);
            // No column is sorted because the order of the rows is what expresses the tree;
            // sorting by a value would part the transactions from their category.
            col->SetSortOrder(kit::GridSortOrder::None);
            if (c.direita)
                col->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        g->ColumnByFieldName(QStringLiteral("TIPO"))->SetAlternateCaption(QStringLiteral("Tipo"));
        g->ColumnByFieldName(QStringLiteral("TipoRegStr"))->SetAlternateCaption(QStringLiteral("Rateio"));
        // The dataset belongs to the frame, so this model can be attached at once, unlike the
        // payee grid's.
        FModeloPlanConta = new PorPlanContaModel(mtbPorPlanConta, this);
        g->SetModel(FModeloPlanConta);
        g->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
            const TDataSet &ds = *mtbPorPlanConta;
            if (row < 0 || row >= ds.loadedRecordCount())
                return std::nullopt;
            kit::CellStyle st;
            QFont f = tbvLancPorPlanConta->font();
            // Category rows are styled by their place in the tree: a root is bold on a blue
            // background, another category with children is only bold, and a leaf keeps the normal
            // weight. The text is red when the category's side is not 0.
            if (valorEm(ds, row, "Linha").toInt() == 0) {
                const bool despesa = valorEm(ds, row, "TipoPlanConta").toInt() != 0;
                if (valorEm(ds, row, "Root").toInt() == 1) {
                    st.color = FundoRaiz;
                    f.setBold(true);
                } else if (valorEm(ds, row, "TemFilhos").toInt() == 1) {
                    f.setBold(true);
                }
                st.font = f;
                if (despesa)
                    st.textColor = Vermelho;
                return st;
            }
            // From here on the row is a transaction and follows the same colour rules as the payee
            // grid.
            const int tipo = valorEm(ds, row, "TIPO").toInt();
            if (tipo == 1 || tipo == 2)
                st.textColor = Vermelho;
            if (valorEm(ds, row, "STATUS").toInt() == 2) {
                f.setStrikeOut(true);
                st.font = f;
                if (!st.textColor.isValid())
                    st.textColor = Cinza;
            }
            if (!st.textColor.isValid() && !st.font)
                return std::nullopt;
            return st;
        });
    }
    pgcGrades->addWidget(tbvLancPorPlanConta);

    kit::Ligar(lbtImprimir, &QAbstractButton::clicked, this, [this] { lbtImprimirClick(); });
    kit::Ligar(dmnCustomPrint, &QAbstractButton::clicked, this, [this] { dmnCustomPrintClick(); });
    kit::Ligar(lbtExpExcel, &QAbstractButton::clicked, this, [this] { lbtExpExcelClick(); });
    kit::Ligar(lbtExpPdf, &QAbstractButton::clicked, this, [this] { lbtExpPdfClick(); });
    kit::Ligar(dmnConfigurar, &QAbstractButton::clicked, this, [this] { dmnConfigurarClick(); });
    kit::Ligar(dmnConfColunas, &QAbstractButton::clicked, this, [this] { dmnConfColunasClick(); });
    kit::Ligar(btConsolidado, &QAbstractButton::clicked, this, [this] { btConsolidadoClick(btConsolidado); });
    kit::Ligar(btAnalitico, &QAbstractButton::clicked, this, [this] { btConsolidadoClick(btAnalitico); });
    kit::Ligar(btContas, &QAbstractButton::clicked, this, [this] { btContasClick(); });
    kit::Ligar(btClientes, &QAbstractButton::clicked, this, [this] { btClientesClick(); });
    kit::Ligar(btPlanConta, &QAbstractButton::clicked, this, [this] { btPlanContaClick(); });
    kit::Ligar(btLimparFiltroCli, &QAbstractButton::clicked, this, [this] { btLimparFiltroCliClick(); });
    kit::Ligar(chRemoverZeros, &QCheckBox::toggled, this, [this] { chRemoverZerosPropertiesChange(); });
    // Connected after the items were added, because adding the first one changes the current index
    // and would start a reload during construction.
    kit::Ligar(cxImageComboBox1, &QComboBox::currentIndexChanged, this, [this] { cxImageComboBox1PropertiesChange(); });
    for (kit::GridView *g : {tbvLancPorCliente, tbvLancPorPlanConta})
        kit::Ligar(g, &kit::GridView::RecordDoubleClicked, this, [this](int r) { EditarLancamento(r); });
}

TRelatorioFrame::~TRelatorioFrame()
{
    // The grids let go of the datasets before they go.
    tbvLancPorCliente->SetModel(nullptr);
    tbvLancPorPlanConta->SetModel(nullptr);
    // The models must go while their datasets still exist. mtbPorPlanConta is a child of this
    // frame and is destroyed only after this body ends, so deleting the models here keeps the
    // order right. Pointers that were never set are null, and deleting them does nothing.
    delete FModeloCliente;
    delete FModeloPlanConta;
    delete FFrame;
}

// Refills a list from tuples of text, report number and tooltip. A negative number makes a
// separator. Clearing deletes the old items, so pointers to them, such as FItem, must be dropped
// by the caller.
void TRelatorioFrame::criarLista(QListWidget *aLista, const QList<std::tuple<QString, int, QString>> &anItens)
{
    aLista->clear();
    QFont fonte(QStringLiteral("Segoe UI"), 11);
    for (const auto &[texto, tag, dica] : anItens) {
        auto *i = new QListWidgetItem(texto, aLista);
        if (tag < 0) {
            // A separator.
            i->setFlags(Qt::NoItemFlags);
            // A separator is a low, empty item without flags, so it cannot be selected. Skipping
            // the rest leaves it without a report number, which itemClicado and itemDe rely on to
            // pass over it.
            i->setSizeHint(QSize(10, 8));
            continue;
        }
        i->setData(PapelTag, tag);
        // The tooltip is also the title of the built-in reports in itemClicado and
        // TituloRelatorio, so the entries for those two need one.
        i->setToolTip(dica);
        i->setFont(fonte);
    }
}

// Puts the screen in its starting state: lists filled, consolidated view chosen, period captions
// set to today. It can run again after CloseFrame, so what is created here is created only when
// absent.
void TRelatorioFrame::Open()
{
    TModelFrame::Open();
    // Without a layout in the parent nothing would size this frame, so it takes the parent's whole
    // area itself.
    if (QWidget *pai = parentWidget(); pai && !pai->layout())
        setGeometry(pai->rect());
    criarLista(nvgContas, {{QStringLiteral("Resumo das Contas"), RelResumoContas, QString()},
                           {QStringLiteral("Histórico de Saldo"), RelHistoricoSaldo, QString()}});
    criarLista(nvgRecDesp,
               {{QStringLiteral("Rec. e Desp. Consolidado"), RelFCConsolidado, QString()},
                {QStringLiteral("Rec. e Desp. por Período"), RelPorPeriodo,
                 QStringLiteral("Receitas e Despesas por Período")},
                {QStringLiteral("Projeção de Rec. e Desp."), RelProjFluxoCaixa, QString()},
                {QString(), -1, QString()},
                {QString(), -1, QString()},
                {QStringLiteral("Extrato Consolidado"), RelExtratoCons, QString()},
                {QStringLiteral("Maiores Rec. e Desp."), RelMaioresRecDesp, QStringLiteral("Maiores Receitas e Despesas")},
                {QStringLiteral("Por ") + TermoFavorecido, RelPorFavorecido,
                 QStringLiteral("Receitas e Despesas por ") + TermoFavorecidos},
                {QStringLiteral("Por ") + TermoCategoria, RelPorCategoria,
                 QStringLiteral("Receitas e Despesas por ") + TermoCategoria},
                {QStringLiteral("Receitas x Despesas"), RelRecVsDesp, QString()},
                {QString(), -1, QString()}});
    // Refilling the lists deleted the item this pointed to. Null also makes the next selection
    // count as a new report, even for the number last shown.
    FItem = nullptr;
    FGrupo = nullptr;
    tbvLancPorCliente->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);
    btClientes->setText(TermoFavorecido);
    btPlanConta->setText(TermoCategorias);
    for (kit::GridView *g : {tbvLancPorCliente}) {
        kit::GridColumn *cc = g->ColumnByFieldName(QStringLiteral("CCustoStr"));
        // The cost centre column is both hidden and taken out of the column chooser, so the user
        // cannot bring it back.
        cc->SetVisible(false);
        cc->SetVisibleForCustomization(false);
    }
    btConsolidado->SetDown(true);
    btAnalitico->SetDown(false);
    dmnConfigurar->setVisible(false);
    // Without ResourcesData the buttons still get their captions from today's date: the day, the
    // abbreviated month and the year.
    if (ResourcesData) {
        ResourcesData->AtualizarDataBtFiltros(btHoje, btMes, btAno, Relogio::Hoje());
        ResourcesData->SetActiveBtColor({btContas, btClientes, btPlanConta, btFiltroPersonalizado});
    } else {
        btHoje->setText(BrFormat::format(Relogio::Hoje(), u"dd"));
        btMes->setText(BrFormat::format(Relogio::Hoje(), u"MMM"));
        btAno->setText(BrFormat::format(Relogio::Hoje(), u"yyyy"));
    }
    // The model is made once and kept between openings; it stays attached while the dataset behind
    // it is closed and reopened.
    if (LancamentoData && !FModeloCliente) {
        FModeloCliente = new contas::LancListModel(&LancamentoData->qrLancPorCliente, this);
        tbvLancPorCliente->SetModel(FModeloCliente);
    }
    pgcRelatorios->setCurrentWidget(tsFrame);
    // Without a session, or with edition 0 or 3, the screen opens on the accounts summary.
    // Otherwise no report is selected and the page stays empty until a click.
    if (!Sessao || Sessao->EdicaoIdAtual == 3 || Sessao->EdicaoIdAtual == 0) {
        nvgContas->setVisible(true);
        SelecionarRelatorio(RelResumoContas);
    }
}

void TRelatorioFrame::CloseFrame()
{
    if (FFrame) {
        TModelFrame *f = FFrame;
        // The member is cleared before the frame closes, so nothing called meanwhile reaches a
        // frame that is going away. The guard deletes it even when CloseFrame throws.
        FFrame = nullptr;
        const auto liberar = qScopeGuard([f] { delete f; });
        f->CloseFrame();
    }
    // An unset account filter makes itemClicado fetch the full account list again on the next
    // opening, so accounts created in between are included.
    FContas.reset();
    FPlanContas.reset();
    FCCustos.reset();
    FItem = nullptr;
    // These datasets belong to LancamentoData and outlive the frame, so they are closed here to
    // release their rows.
    if (LancamentoData) {
        LancamentoData->qrLancPorCliente.close();
        LancamentoData->qrLancPorPlanConta.close();
        LancamentoData->mdtRelPlanConta.close();
    }
    mtbPorPlanConta->close();
    TModelFrame::CloseFrame();
}

// Finds the item of a report number and, when asked, the list that holds it. When nothing matches
// it returns null and leaves aLista untouched.
QListWidgetItem *TRelatorioFrame::itemDe(int aTag, QListWidget **aLista) const
{
    // The validity test comes before the comparison because a separator has no number and its
    // empty value would convert to 0.
    for (QListWidget *l : {nvgContas, nvgRecDesp})
        for (int i = 0; i < l->count(); ++i)
            if (QListWidgetItem *it = l->item(i); it->data(PapelTag).isValid() && it->data(PapelTag).toInt() == aTag) {
                if (aLista)
                    *aLista = l;
                return it;
            }
    return nullptr;
}

// Opens a report from code through the same path as a click. A number that is not in the lists
// does nothing.
void TRelatorioFrame::SelecionarRelatorio(int aTag)
{
    QListWidget *lista = nullptr;
    if (QListWidgetItem *it = itemDe(aTag, &lista))
        itemClicado(lista, it);
}

// FItem is never a separator, so -1 can only mean that no report is selected.
int TRelatorioFrame::RelatorioAtual() const { return FItem ? FItem->data(PapelTag).toInt() : -1; }

bool TRelatorioFrame::MostrandoGrade() const { return pgcRelatorios->currentWidget() == tsGrade; }

TznButton *TRelatorioFrame::BotaoPeriodo() const { return FPeriodos->Pressionado(); }

// Entry point for each report change. It switches the page, drops the filters that belong to the
// previous report and then either hosts a frame or loads a grid.
void TRelatorioFrame::itemClicado(QListWidget *aLista, QListWidgetItem *anItem)
{
    if (!anItem || !anItem->data(PapelTag).isValid() || FSelecionando)
        return;
    // Opening a report may process events and let another click in; the flag makes such a click do
    // nothing. The guard clears it on every way out, including an exception, since otherwise the
    // lists would stop responding.
    FSelecionando = true;
    const auto solta = qScopeGuard([this] { FSelecionando = false; });
    const int tag = anItem->data(PapelTag).toInt();
    const bool grade = tag == RelPorFavorecido || tag == RelPorCategoria;
    // Done before anything else because MostrandoGrade reads the current page, and ajustarBarra
    // depends on it.
    pgcRelatorios->setCurrentWidget(grade ? tsGrade : tsFrame);
    // Clicking the report already shown keeps its data and filters and does not reload. While the
    // screen is opening the report is loaded in any case.
    if (!Opening() && anItem == FItem) {
        ajustarBarra();
        return;
    }
    // Set before the filters and the grid are prepared, because they get the report number from
    // RelatorioAtual. The category and cost centre choices are dropped with each change of report,
    // while the account choice is kept.
    FItem = anItem;
    FPlanContas.reset();
    FCCustos.reset();
    // Each list keeps its own selection, so moving to the other one has to clear the first or two
    // reports would look selected.
    if (aLista != FGrupo) {
        limparSelecao(aLista);
        FGrupo = aLista;
    }
    aLista->setCurrentItem(anItem);
    if (!grade) {
        abrirFrame(tag);
        return;
    }
    // Filled on the first grid report and then kept across reports until CloseFrame. Without
    // ContaData it becomes an empty list, which still counts as set.
    if (!FContas)
        FContas = ContaData ? ContaData->GetTodasContas(-1, false) : QList<int>();
    FClienteId = -1;
    FClienteTipo.clear();
    FClienteNome.clear();
    lbTitulo->setText(anItem->toolTip());
    mostrarFiltros();
    ajustarBarra();
    // With no period chosen yet, the 7-day button is applied, which stores the range and loads the
    // grid through the callbacks set in the constructor. Otherwise the range in use is kept and
    // only the load is needed, so the grid is not queried twice.
    if (!FPeriodos->Pressionado())
        FPeriodos->Filtrar(bt7);
    else
        atualizarGrade();
}

void TRelatorioFrame::limparSelecao(QListWidget *aExceto)
{
    for (QListWidget *l : {nvgContas, nvgRecDesp})
        if (l != aExceto) {
            l->clearSelection();
            l->setCurrentItem(nullptr);
        }
}

// Replaces the hosted report. The old one is closed and deleted before the new one is built, so
// two never exist together.
void TRelatorioFrame::abrirFrame(int aTag)
{
    if (FFrame) {
        TModelFrame *anterior = FFrame;
        FFrame = nullptr;
        const auto liberar = qScopeGuard([anterior] { delete anterior; });
        anterior->CloseFrame();
    }
    // Set only for the frames that are opened by report number through OpenReport; for the others
    // it stays null and plain Open is called.
    TModelReportFrm *porNumero = nullptr;
    TModelFrame *novo = nullptr;
    switch (aTag) {
    case RelResumoContas: novo = porNumero = new TSaldoContasRelFrm(this, tsFrame); break;
    case RelHistoricoSaldo: novo = porNumero = new TSaldoNoTempoRelFrm(this, tsFrame); break;
    case RelRecVsDesp: novo = porNumero = new TRecVsDespFrm(this, tsFrame); break;
    case RelFCConsolidado: novo = new TFCConsolidadoFrm(this, tsFrame); break;
    case RelProjFluxoCaixa: novo = new TProjFluxoCaixaCons(this, tsFrame); break;
    case RelPorPeriodo: novo = new TRelPlanContaConsFrm(this, tsFrame); break;
    case RelMaioresRecDesp: novo = new TRelPlanContaCompFrm(this, tsFrame); break;
    case RelExtratoCons: novo = new TRelExtratoConsFrm(this, tsFrame); break;
    // For an unknown number the previous frame is already gone, so the page is left empty with
    // FFrame null.
    default: return;
    }
    // Stored before it is opened, so that if opening throws the frame is still reachable and
    // CloseFrame or the destructor can release it.
    FFrame = novo;
    tsFrame->layout()->addWidget(novo);
    // A widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    novo->show();
    if (porNumero)
        porNumero->OpenReport(aTag);
    else
        novo->Open();
    // The toolbar asks the new frame what it supports, so this comes after the frame is stored and
    // opened.
    ajustarBarra();
    novo->ShowFrame();
}

void TRelatorioFrame::ajustarBarra()
{
    // The page is tested as well as FFrame, because choosing a grid leaves the last hosted frame
    // alive behind it and its options must not appear over the grid.
    const bool frame = !MostrandoGrade() && FFrame;
    dmnConfigurar->setVisible(frame && FFrame->HasConfig());
    dmnConfColunas->setVisible(frame && FFrame->ConfigCols());
    // The two print buttons trade places: one calls the report's own printing, the other opens the
    // common preview.
    const bool custom = frame && FFrame->CustomPrint();
    dmnCustomPrint->setVisible(custom);
    lbtImprimir->setVisible(!custom);
}

// Shows the filters that apply to the current grid. The account and payee filters serve both grids
// and so are not touched here.
void TRelatorioFrame::mostrarFiltros()
{
    const int tag = RelatorioAtual();
    const bool porCategoria = tag == RelPorCategoria;
    lbExibir->setVisible(porCategoria);
    btConsolidado->setVisible(porCategoria);
    btAnalitico->setVisible(porCategoria);
    btPlanConta->setVisible(porCategoria);
    chRemoverZeros->setVisible(porCategoria);
    lbTipoLanc->setVisible(tag == RelPorFavorecido);
    cxImageComboBox1->setVisible(tag == RelPorFavorecido);
}

// Reloads the current grid with the filters in force. The filter handlers end here, so the
// queries, titles and payee bar are kept in step in one place.
void TRelatorioFrame::atualizarGrade()
{
    if (!LancamentoData)
        return;
    const int tag = RelatorioAtual();
    kit::GridView *g = tag == RelPorCategoria ? tbvLancPorPlanConta : tbvLancPorCliente;
    g->BeginUpdate();
    // Runs on leaving the method, after the data is in or after an exception, so BeginUpdate is
    // always matched and the texts describe the filters in force.
    const auto solta = qScopeGuard([this, g] {
        g->EndUpdate();
        // The first record in display order is taken, which after grouping need not be dataset row
        // 0. The count is checked because constFirst needs a list that is not empty.
        if (g->RecordCount() > 0)
            g->SetFocusedRecordIndex(g->RecordIndexes().constFirst());
        // Loading rebuilds the groups, so they are opened again for the records under each payee
        // to show.
        g->FullExpand();
        if (FClienteId >= 0) {
            lbCliente->setText(FClienteTipo + QStringLiteral(": ") + FClienteNome);
            pnlCliente->setVisible(true);
        } else {
            lbCliente->clear();
            pnlCliente->setVisible(false);
        }
        lbSubTitulo->setText(FilterText());
    });
    const CursorOcupado ampulheta;
    if (tag == RelPorFavorecido) {
        // The title follows the chosen side: picking "Despesas" gives "Despesas por" and the payee
        // term. This replaces the title itemClicado took from the tooltip.
        lbTitulo->setText(cxImageComboBox1->currentText() + QStringLiteral(" por ") + TermoFavorecidos);
        LancamentoData->AbrirRelLancamentos(DataDe().date(), DataAte().date(), cxImageComboBox1->currentData().toInt(),
                                            FContas, FClienteId);
        pgcGrades->setCurrentWidget(tbvLancPorCliente);
    } else if (tag == RelPorCategoria) {
        tbvLancPorPlanConta->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);
        carregarPorPlanConta();
        pgcGrades->setCurrentWidget(tbvLancPorPlanConta);
    }
}

// Reads the category tree and, in the detailed view, its transactions, then merges them into
// mtbPorPlanConta. In the consolidated view the table holds category rows only.
void TRelatorioFrame::carregarPorPlanConta()
{
    const bool analitico = btAnalitico->Down();
    LancamentoData->AbrirRelLancPorPlanConta(DataDe().date(), DataAte().date(), -1, FContas, FClienteId, FPlanContas,
                                             FCCustos, chRemoverZeros->isChecked(), analitico);
    // These columns are empty on category rows, so the consolidated view hides them and takes them
    // out of the column chooser, leaving the category and its result.
    for (const char *c : {"TIPO", "TipoRegStr", "CONTA_ORIGEM", "DATA", "FavorecidoStr", "DESCRICAO", "Receita", "Despesa"}) {
        kit::GridColumn *col = tbvLancPorPlanConta->ColumnByFieldName(QString::fromLatin1(c));
        col->SetVisible(analitico);
        col->SetVisibleForCustomization(analitico);
    }

    // Each category's own rows, in the order the module reads them.
    struct Detalhe
    {
        int tipo, status, id;
        QString tipoReg, conta, favorecido, descricao;
        QDate data;
        QVariant receita, despesa;
    };
    // Transactions by category id. The map's own order does not matter because it is only looked
    // up in tree order, while each vector keeps the order in which the rows were read.
    std::unordered_map<int, std::vector<Detalhe>> detalhes;
    if (analitico) {
        TDataSet &q = LancamentoData->qrLancPorPlanConta;
        // The fields are looked up by name once, before the loop. Each reference then gives the
        // value of whatever row is current as the dataset advances.
        const auto campo = [&q](const char *n) -> const TField & { return q.fieldByName(QString::fromLatin1(n)); };
        const TField &fCat = campo("PLANCONTA_ID"), &fTipo = campo("TIPO"), &fTipoReg = campo("TIPOREG"),
                     &fConta = campo("CONTA_ORIGEM"), &fData = campo("DATA"), &fFav = campo("FavorecidoStr"),
                     &fDesc = campo("DESCRICAO"), &fRec = campo("Receita"), &fDesp = campo("Despesa"),
                     &fStatus = campo("STATUS"), &fId = campo("ID");
        // Receita and Despesa are kept as QVariant, so an amount that is null in the query stays
        // blank in the grid instead of showing as 0,00.
        for (q.first(); !q.eof(); q.next())
            detalhes[fCat.asInteger()].push_back({fTipo.asInteger(), fStatus.asInteger(), fId.asInteger(),
                                                  fTipoReg.asInteger() == 1 ? QStringLiteral("Rateio") : QString(),
                                                  fConta.asString(), fFav.asString(), fDesc.asString(), fData.asDate(),
                                                  fRec.value(), fDesp.value()});
    }

    TDataSet &t = *mtbPorPlanConta;
    TDataSet &arvore = LancamentoData->mdtRelPlanConta;
    // The grid is attached to this table, so notifications are held back while it is filled. The
    // guard returns to the first row before enabling them again, so the grid refreshes once on the
    // finished table, also after an exception.
    t.disableControls();
    const auto libera = qScopeGuard([&t] {
        t.first();
        t.enableControls();
    });
    // Closing and reopening empties the in-memory table; otherwise each reload would add its rows
    // to the earlier ones.
    t.close();
    t.open();
    const auto campoT = [&t](const char *n) -> TField & { return t.fieldByName(QString::fromLatin1(n)); };
    // Each category is followed at once by its own transactions. A category with two of them gives
    // three rows, with Linha 0, 1 and 1, and the next category in the tree comes after.
    for (arvore.first(); !arvore.eof(); arvore.next()) {
        const int id = arvore.fieldByName(QStringLiteral("ID")).asInteger();
        t.append();
        campoT("Linha").setAsInteger(0);
        campoT("PLANCONTA_ID").setAsInteger(id);
        campoT("Root").setAsInteger(arvore.fieldByName(QStringLiteral("Root")).asInteger());
        campoT("TemFilhos").setAsInteger(arvore.fieldByName(QStringLiteral("TemFilhos")).asInteger());
        campoT("TipoPlanConta").setAsInteger(arvore.fieldByName(QStringLiteral("Tipo")).asInteger());
        campoT("PlanContaStr").setAsString(arvore.fieldByName(QStringLiteral("PlanContaStr")).asString());
        campoT("Resultado").setAsMoney(arvore.fieldByName(QStringLiteral("Resultado")).asMoney());
        t.post();
        // Nothing is found for a category without transactions of its own, such as one that only
        // groups others, nor in the consolidated view, where the map is empty.
        const auto it = detalhes.find(id);
        if (it == detalhes.end())
            continue;
        for (const Detalhe &d : it->second) {
            t.append();
            // Marks the row as a transaction for the styling and the type picture. Root, TemFilhos
            // and Resultado stay unset, so the category's total is not repeated on its
            // transactions.
            campoT("Linha").setAsInteger(1);
            campoT("PLANCONTA_ID").setAsInteger(id);
            campoT("TIPO").setAsInteger(d.tipo);
            campoT("TipoRegStr").setAsString(d.tipoReg);
            campoT("CONTA_ORIGEM").setAsString(d.conta);
            campoT("DATA").setAsDate(d.data);
            campoT("FavorecidoStr").setAsString(d.favorecido);
            campoT("DESCRICAO").setAsString(d.descricao);
            campoT("Receita").setValue(d.receita);
            campoT("Despesa").setValue(d.despesa);
            campoT("STATUS").setAsInteger(d.status);
            // Category rows have no ID, and that is how EditarLancamento passes over them.
            campoT("ID").setAsInteger(d.id);
            t.post();
        }
    }
}

// Source of the file name proposed when exporting: the item's tooltip for a grid, the hosted
// report's own title otherwise, and a fixed word when there is neither.
QString TRelatorioFrame::TituloRelatorio() const
{
    if (MostrandoGrade() && FItem)
        return FItem->toolTip();
    if (FFrame && !FFrame->Title().isEmpty())
        return FFrame->Title();
    return QStringLiteral("Relatorio");
}

// Gives the payee grid for each report other than by category, hosted ones included, so a caller
// must first know that the grid page is showing.
kit::GridView *TRelatorioFrame::gradeAtual() const
{
    return RelatorioAtual() == RelPorCategoria ? tbvLancPorPlanConta : tbvLancPorCliente;
}

void TRelatorioFrame::lbtImprimirClick()
{
    if (MostrandoGrade()) {
        // The active payee goes on a second line under the title; without a payee filter that line
        // is empty. The grids print in landscape, while a hosted report states its own
        // orientation.
        const QString cliente = pnlCliente->isVisible() ? lbCliente->text() : QString();
        TRelatorioDataViews::Preview(gradeAtual(), lbTitulo->text() + QLatin1Char('\n') + cliente, FilterText(), false, 100);
        return;
    }
    // A hosted report without a component to print does nothing here.
    if (FFrame && FFrame->GetDxConponent())
        TRelatorioDataViews::Preview(FFrame->GetDxConponent(), FFrame->Title(), FFrame->FilterText(),
                                     FFrame->IsPortrait(), 100);
}

void TRelatorioFrame::dmnCustomPrintClick()
{
    if (FFrame && FFrame->CustomPrint())
        FFrame->Imprimir();
}

void TRelatorioFrame::lbtExpExcelClick()
{
    if (FFrame && FFrame->CustomExport()) {
        FFrame->Exportar();
        return;
    }
    // The type picture and the split marker stay out of the workbook.
    const bool porCategoria = MostrandoGrade() && RelatorioAtual() == RelPorCategoria;
    // Keeps each column with its two earlier settings, shown and offered in the chooser. In the
    // consolidated view both are already off, so restoring the saved values is right where turning
    // the columns on would not be.
    QList<std::pair<kit::GridColumn *, std::pair<bool, bool>>> ocultas;
    if (porCategoria)
        for (const char *c : {"TIPO", "TipoRegStr"}) {
            kit::GridColumn *col = tbvLancPorPlanConta->ColumnByFieldName(QString::fromLatin1(c));
            ocultas.append({col, {col->Visible(), col->VisibleForCustomization()}});
            col->SetVisible(false);
            col->SetVisibleForCustomization(false);
        }
    // exportar can return early, for instance when the dialog is cancelled, and the guard puts the
    // columns back in that case too.
    const auto mostra = qScopeGuard([&ocultas] {
        for (const auto &[col, antes] : ocultas) {
            col->SetVisible(antes.first);
            col->SetVisibleForCustomization(antes.second);
        }
    });
    exportar(QStringLiteral("xls"), QStringLiteral("Exportar para MS Excel"));
}

void TRelatorioFrame::lbtExpPdfClick() { exportar(QStringLiteral("csv"), QStringLiteral("Exportar para arquivos CSV")); }

// Writes the component on screen to a file the user picks, then offers to open it. anExtension
// names the export format, while the extension of the file itself comes from ExtensaoArquivo and
// may differ.
void TRelatorioFrame::exportar(const QString &anExtension, const QString &aTitulo)
{
    QWidget *componente = MostrandoGrade() ? gradeAtual() : (FFrame ? FFrame->GetDxConponent() : nullptr);
    auto *grade = qobject_cast<kit::GridView *>(componente);
    auto *tabela = qobject_cast<QTableView *>(componente);
    // A chart or a panel has no rows to write.
    if (!grade && !tabela)
        return;
    const QString extensao = TExportacaoData::ExtensaoArquivo(anExtension);
    // Stands in when ResourcesData is missing. GetSaveDialog receives the extension and title as
    // arguments, so only the local dialog has them set by hand below.
    TSaveDialog local;
    TSaveDialog *dlg = ResourcesData ? ResourcesData->GetSaveDialog(extensao, aTitulo) : &local;
    if (!ResourcesData) {
        local.DefaultExt = extensao;
        local.Title = aTitulo;
    }
    dlg->InitialDir = TExportacaoData::PastaProposta();
    dlg->FileName = TExportacaoData::NomeProposto(TituloRelatorio(), anExtension);
    if (!dlg->Execute(QApplication::activeWindow()))
        return;
    // Copied because the dialog may belong to ResourcesData and the name is still needed after it
    // has been used.
    const QString arquivo = dlg->FileName;
    {
        // The inner block limits the busy cursor to reading and writing, so the normal cursor is
        // back before the question below appears.
        const CursorOcupado ampulheta;
        const TTabelaExportacao t = grade ? TExportacaoDataViews::TabelaDaGrade(*grade) : tabelaDaVisao(*tabela);
        // When writing fails there is no file to open, so the question is not asked.
        if (!TExportacaoData::Gravar(anExtension, arquivo, t))
            return;
    }
    if (ConfirmDialogDefaultClose(QStringLiteral("Relatório exportado para arquivo: "), arquivo,
                                  QStringLiteral("Abrir o arquivo"), QStringLiteral("Fechar"), false)
        == kit::mrYes)
        kit::Gateway::OpenFile(arquivo);
}

void TRelatorioFrame::dmnConfigurarClick()
{
    // The report recalculates only when its options dialog returns true, so cancelling costs no
    // new query.
    if (FFrame && FFrame->EditConfig())
        FFrame->UpdateValues();
}

void TRelatorioFrame::dmnConfColunasClick()
{
    if (!FFrame || !FFrame->ConfigCols())
        return;
    // A report may allow column configuration and still have no grid at the moment; the user then
    // gets a message. ColStartIndex is passed along as the report's own starting column.
    if (kit::GridView *v = FFrame->GetDxTableView())
        TConfigColunasForm::ConfigurarColunas(v, FFrame->ColStartIndex());
    else
        WarningDialog(QStringLiteral("Não é possivel configurar as colunas deste relatório."), QString(),
                      QStringLiteral("OK"), QString());
}

void TRelatorioFrame::FiltrarPorData(TznButton *aBotao) { FPeriodos->Filtrar(aBotao); }

void TRelatorioFrame::btFiltroPersonalizadoClick() { FPeriodos->PersonalizadoClick(); }

void TRelatorioFrame::btContasClick()
{
    if (!ContaData)
        return;
    // The button looks pressed while the picker is open, and the guard releases it on each way
    // out.
    btContas->SetDown(true);
    const auto solta = qScopeGuard([this] { btContas->SetDown(false); });
    // The picker works on a copy, so cancelling leaves the filter as it was. FContas is replaced,
    // and the grid reloaded, only on acceptance.
    QList<int> contas = FContas.value_or(QList<int>());
    // The picker is placed by screen coordinates, so the widget's lower edge is converted to
    // global ones.
    const QPoint abaixo = lbSubTitulo->mapToGlobal(QPoint(0, lbSubTitulo->height()));
    if (ContaData->SelMultiConta(-1, &contas, abaixo.x(), abaixo.y(), false, false, false)) {
        FContas = contas;
        atualizarGrade();
    }
}

void TRelatorioFrame::btClientesClick()
{
    if (!ClienteData)
        return;
    btClientes->SetDown(true);
    const auto solta = qScopeGuard([this] { btClientes->SetDown(false); });
    // Local copies again: the three payee fields change together after the picker is accepted, so
    // the id never goes with another payee's name.
    int id = FClienteId;
    QString tipo, nome;
    const QPoint abaixo = pnlFiltros->mapToGlobal(QPoint(0, pnlFiltros->height()));
    if (!ClienteData->SelCliente(id, tipo, nome, abaixo.x(), abaixo.y(), false, false))
        return;
    // Any negative id means no payee and is stored as -1 with empty texts, so accepting the picker
    // without a payee removes the filter and hides its bar.
    FClienteId = id < 0 ? -1 : id;
    FClienteTipo = FClienteId < 0 ? QString() : tipo;
    FClienteNome = FClienteId < 0 ? QString() : nome;
    atualizarGrade();
}

void TRelatorioFrame::btPlanContaClick()
{
    if (!CategoriaAux)
        return;
    btPlanConta->SetDown(true);
    const auto solta = qScopeGuard([this] { btPlanConta->SetDown(false); });
    const QPoint abaixo = btPlanConta->mapToGlobal(QPoint(btPlanConta->width() / 2, btPlanConta->height()));
    // FPlanContas itself is handed to the picker, without the local copy used for accounts and
    // payees; a true result reloads the grid.
    if (CategoriaAux->SelMultiPlanConta(FPlanContas, abaixo.x(), abaixo.y(), true))
        atualizarGrade();
}

void TRelatorioFrame::btLimparFiltroCliClick()
{
    FClienteId = -1;
    FClienteTipo.clear();
    FClienteNome.clear();
    lbCliente->clear();
    pnlCliente->setVisible(false);
    atualizarGrade();
}

void TRelatorioFrame::btConsolidadoClick(TznButton *aBotao)
{
    // Pressing the option already in force does nothing, which avoids a needless query.
    if (!aBotao || aBotao->Down())
        return;
    // Both states are set from the one clicked, so exactly one button is down before the grid
    // reads them.
    btConsolidado->SetDown(aBotao == btConsolidado);
    btAnalitico->SetDown(aBotao == btAnalitico);
    atualizarGrade();
}

void TRelatorioFrame::chRemoverZerosPropertiesChange()
{
    // With a hosted report showing there is no grid to reload; the new state is read the next time
    // one is loaded.
    if (MostrandoGrade())
        atualizarGrade();
}

void TRelatorioFrame::cxImageComboBox1PropertiesChange()
{
    // The combo is read at load time as well, so a change made while the grid page is hidden is
    // not lost.
    if (MostrandoGrade())
        atualizarGrade();
}

// Opens the transaction behind a double-clicked row of either grid and reloads when the editor
// reports a change.
void TRelatorioFrame::EditarLancamento(int aRecordIndex)
{
    if (!LancamentoData || aRecordIndex < 0)
        return;
    kit::GridView *g = gradeAtual();
    // The id is read before the editor opens, because the reload afterwards may put another record
    // at the same index. A category row has no ID and gives 0, so a double click on it does
    // nothing.
    const int id = g->Value(aRecordIndex, QStringLiteral("ID")).toInt();
    if (id > 0 && LancamentoData->EditarLancamento(id, false))
        atualizarGrade();
}
