// The one page routine over every kind of component, written to PDF offscreen and read
// back with poppler's tools: a month-grouped grid with group summaries and its footer over
// several pages (column header on each), a grid wider than the page fitted, a tree, a pivot
// table, a panel, and the composite reports with the print moment in the footer.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "PdfTeste.h"

#include "data/Relogio.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QLabel>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

const QString Empresa = QStringLiteral("Padaria São João");
const QRegularExpression Momento(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"));

// 240 entries over four months, grouped by month with a sum under "Valor" in each group
// row and in the footer.
struct GradeMeses
{
    QStandardItemModel modelo{0, 4};
    kit::GridView grade;
    GradeMeses(int linhas = 240)
    {
        modelo.setHorizontalHeaderLabels({"MES", "DESCRICAO", "CATEGORIA", "VALOR"});
        const QStringList meses{"01 - janeiro", "02 - fevereiro", "03 - março", "04 - abril"};
        for (int i = 0; i < linhas; ++i) {
            auto *valor = new QStandardItem;
            valor->setData(10.0, Qt::DisplayRole);
            modelo.appendRow({new QStandardItem(meses.at(i * 4 / linhas)),
                              new QStandardItem(QStringLiteral("Compra %1").arg(i + 1, 3, 10, QLatin1Char('0'))),
                              new QStandardItem(QStringLiteral("Mercado")), valor});
        }
        grade.SetModel(&modelo);
        grade.AddColumn(QStringLiteral("MES"), QStringLiteral("Mês"));
        grade.AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))->SetWidth(220);
        grade.AddColumn(QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"));
        kit::GridColumn *v = grade.AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
        v->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->SetGroupSummaryKind(kit::SummaryKind::Sum);
        v->SetFooterKind(kit::SummaryKind::Sum);
        grade.SetFooterVisible(true);
        grade.ColumnByFieldName(QStringLiteral("MES"))->SetGroupIndex(0);
        grade.FullExpand();
    }
};

QString pdf(const TDocumentoRelatorio &aDoc, const QString &aArquivo, bool aRetrato = true)
{
    QPdfWriter w(aArquivo);
    w.setPageLayout(TRelatorioData::Estilo(aRetrato));
    return aDoc.Desenhar(w) > 0 ? aArquivo : QString();
}

} // namespace

class tst_Paginador : public QObject
{
    Q_OBJECT
    QTemporaryDir m_saida;

    QString arquivo(const char *aNome) { return m_saida.filePath(QString::fromLatin1(aNome)); }

    // The house texts a test can read back without a data file.
    static void casa(TDocumentoRelatorio &aDoc)
    {
        aDoc.CabecalhoDireita = {Empresa, QString(36, QLatin1Char('_')), QStringLiteral("(41) 3333-4444")};
    }

private slots:
    void init() { Relogio::Fixar(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))); }
    void cleanup() { Relogio::Soltar(); }

    void gradeAgrupadaEmPaginas()
    {
        GradeMeses g;
        TDocumentoRelatorio doc = TRelatorioDataViews::Documento(&g.grade, QStringLiteral("Compras"), QString(), 100);
        casa(doc);
        const QString f = pdf(doc, arquivo("meses.pdf"));
        QVERIFY(!f.isEmpty());
        QCOMPARE(pdfteste::Tamanho(f), QStringLiteral("595 x 842"));
        const QStringList paginas = pdfteste::Paginas(f);
        QVERIFY2(paginas.size() >= 4, qPrintable(QString::number(paginas.size())));
        for (const QString &pg : paginas) {
            // The house frame and the column header on every page; no print moment in a
            // single component's preview.
            QVERIFY(pg.contains(QStringLiteral("Compras")));
            QVERIFY(pg.contains(Empresa));
            QVERIFY(pg.contains(QString(36, QLatin1Char('_'))));
            QVERIFY(pg.contains(QStringLiteral("Descrição")));
            QVERIFY(!pg.contains(Momento));
        }
        const QString todo = paginas.join(QLatin1Char('\f'));
        for (const QString &grupo : {"Mês: 01 - janeiro", "Mês: 04 - abril"})
            QVERIFY2(todo.contains(grupo), qPrintable(grupo));
        QVERIFY(todo.contains(QStringLiteral("600,00")));      // a month's sum in its group row
        QVERIFY(paginas.constLast().contains(QStringLiteral("2.400,00")));  // the footer, at the end
        QVERIFY(todo.contains(QStringLiteral("Compra 240")));
        // One family, embedded.
        const QList<pdfteste::Fonte> fontes = pdfteste::Fontes(f);
        QVERIFY(!fontes.isEmpty());
        QSet<QString> familias;
        for (const pdfteste::Fonte &fo : fontes) {
            QVERIFY2(fo.Embutida, qPrintable(fo.Nome));
            familias.insert(fo.Nome.section(u'+', 1).section(u'-', 0, 0));
        }
        QCOMPARE(familias.size(), 1);
    }

    void gradeLargaAjustada()
    {
        QStandardItemModel m(3, 12);
        kit::GridView grade;
        grade.SetModel(&m);
        for (int c = 0; c < 12; ++c) {
            m.setHeaderData(c, Qt::Horizontal, QStringLiteral("C%1").arg(c));
            for (int r = 0; r < 3; ++r)
                m.setData(m.index(r, c), QStringLiteral("v%1x%2").arg(r).arg(c));
            grade.AddColumn(QStringLiteral("C%1").arg(c), QStringLiteral("Coluna%1").arg(c))->SetWidth(200);
        }
        // 2,400 pixels at 150 % on a 794-pixel page: shrunk to the width before the scale.
        TDocumentoRelatorio doc = TRelatorioDataViews::Documento(&grade, QStringLiteral("Largo"), QString(), 150);
        const QString f = pdf(doc, arquivo("larga.pdf"));
        const QString texto = pdfteste::Texto(f);
        QVERIFY(texto.contains(QStringLiteral("Coluna11")));
        QVERIFY(texto.contains(QStringLiteral("v2x11")));
        QVERIFY2(pdfteste::DireitaMaxima(f) <= 595.5, qPrintable(QString::number(pdfteste::DireitaMaxima(f))));
    }

    void arvoreTabelaPainel()
    {
        // A tree flattened with its expanded branches.
        QStandardItemModel arvore;
        auto *receita = new QStandardItem(QStringLiteral("Receitas"));
        receita->appendRow(new QStandardItem(QStringLiteral("Salário")));
        arvore.appendRow(receita);
        QTreeView tree;
        tree.setModel(&arvore);
        tree.expandAll();
        // A pivot: row headers, column headers, cells.
        QStandardItemModel pivo(2, 2);
        pivo.setHorizontalHeaderLabels({"jan/2026", "fev/2026"});
        pivo.setVerticalHeaderLabels({"Conta Corrente", "Poupança"});
        pivo.setData(pivo.index(0, 0), QStringLiteral("1.234,56"));
        pivo.setData(pivo.index(1, 1), QStringLiteral("(99,00)"));
        QTableView tabela;
        tabela.setModel(&pivo);
        // A panel and its controls.
        QWidget painel;
        auto *l = new QVBoxLayout(&painel);
        l->addWidget(new QLabel(QStringLiteral("Saldo das contas")));
        l->addWidget(new QLabel(QStringLiteral("R$ 5.432,10")));

        struct Caso
        {
            QWidget *componente;
            QStringList textos;
        };
        const QList<Caso> casos{{&tree, {"Receitas", "Salário"}},
                                {&tabela, {"jan/2026", "fev/2026", "Conta Corrente", "Poupança", "1.234,56", "(99,00)"}},
                                {&painel, {"Saldo das contas", "R$ 5.432,10"}}};
        int n = 0;
        for (const Caso &c : casos) {
            TDocumentoRelatorio doc = TRelatorioDataViews::Documento(c.componente, QStringLiteral("Um"), QString(), 100);
            const QString texto = pdfteste::Texto(pdf(doc, arquivo("um.pdf")));
            for (const QString &t : c.textos)
                QVERIFY2(texto.contains(t), qPrintable(QString::number(n) + QLatin1Char(' ') + t + QLatin1Char('\n') + texto));
            ++n;
        }

        // The panel form: portrait, the print moment left in the footer.
        TDocumentoRelatorio doc = TRelatorioDataViews::DocumentoPainel(&painel, QStringLiteral("Resumo"));
        const QString f = pdf(doc, arquivo("painel.pdf"));
        QCOMPARE(pdfteste::Tamanho(f), QStringLiteral("595 x 842"));
        const QString texto = pdfteste::Texto(f);
        QVERIFY(texto.contains(QStringLiteral("05/03/2026 14:07:09")));
        QVERIFY(texto.contains(QStringLiteral("R$ 5.432,10")));
    }

    void composicoes()
    {
        // A tree then a grid: the grid's footer prints because its view shows one.
        QStandardItemModel arvore;
        arvore.appendRow(new QStandardItem(QStringLiteral("Plano de contas")));
        QTreeView tree;
        tree.setModel(&arvore);
        GradeMeses g(40);
        TDocumentoRelatorio doc = TRelatorioDataViews::DocumentoComposto({&tree, &g.grade}, QStringLiteral("Composto"),
                                                                         QStringLiteral("Filtro"), 100);
        casa(doc);
        QString f = pdf(doc, arquivo("composto.pdf"), false);
        QCOMPARE(pdfteste::Tamanho(f), QStringLiteral("842 x 595"));
        QStringList paginas = pdfteste::Paginas(f);
        QString todo = paginas.join(QLatin1Char('\f'));
        QVERIFY(todo.indexOf(QStringLiteral("Plano de contas")) < todo.indexOf(QStringLiteral("Compra 001")));
        QVERIFY(todo.contains(QStringLiteral("400,00")));
        for (const QString &pg : paginas)
            QVERIFY(pg.contains(QStringLiteral("05/03/2026 14:07:09")));
        g.grade.SetFooterVisible(false);
        doc = TRelatorioDataViews::DocumentoComposto({&tree, &g.grade}, QStringLiteral("Composto"), QString(), 100);
        QVERIFY(!pdfteste::Texto(pdf(doc, arquivo("composto2.pdf"))).contains(QStringLiteral("400,00")));
        g.grade.SetFooterVisible(true);

        // Up to three grids, each with its caption; the fourth is left out.
        QList<std::shared_ptr<GradeMeses>> grades;
        QList<QWidget *> componentes{&tree};
        for (int i = 1; i <= 4; ++i) {
            grades.append(std::make_shared<GradeMeses>(8));
            grades.last()->grade.setWindowTitle(QStringLiteral("Grade número %1").arg(i));
            componentes.append(&grades.last()->grade);
        }
        doc = TRelatorioDataViews::DocumentoGrades(componentes, QStringLiteral("Três grades"),
                                                   QStringLiteral("de jan a abr"), 100, true);
        todo = pdfteste::Texto(pdf(doc, arquivo("grades.pdf")));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(todo.contains(QStringLiteral("Grade número %1").arg(i)));
        QVERIFY(!todo.contains(QStringLiteral("Grade número 4")));
        QVERIFY(!todo.contains(QStringLiteral("Plano de contas")));
        QVERIFY(todo.contains(QStringLiteral("de jan a abr")));
        QVERIFY(todo.contains(QStringLiteral("05/03/2026 14:07:09")));
        doc = TRelatorioDataViews::DocumentoGrades(componentes, QStringLiteral("Três grades"), QString(), 100, false);
        QVERIFY(!pdfteste::Texto(pdf(doc, arquivo("grades2.pdf"))).contains(QStringLiteral("Grade número")));
    }

    void pivoVazio()
    {
        QStandardItemModel vazio(0, 2);
        QTableView tabela;
        tabela.setModel(&vazio);
        KitTestResponder user;
        user.Ok(TRelatorioData::MsgSemResultado);
        TRelatorioDataViews::Preview(&tabela, QStringLiteral("Saldo no tempo"), QString(), false, 100);
        QCOMPARE(user.Requests().size(), 1);
        QVERIFY(!kittest::ActiveModal());
    }
};

QTEST_MAIN(tst_Paginador)
#include "tst_Paginador.moc"
