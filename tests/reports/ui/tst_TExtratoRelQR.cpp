// The printed statements through the real accounts screen offscreen on a real data file:
// "Imprimir Extrato" (also by Ctrl+P), "Extrato Completo" and the invoice view's "Imprimir
// Extrato" open the print dialog, whose PDF is read back: the column header, the previous
// balance on the first page only, the rows with their marks and transfers, notes only under
// rows that have them, the summary, the footer on every page, an empty period, the extended
// statement's categories, and the company's logo above the title.

#include "accounts/ui/ContasFrameFixture.h"
#include "PdfTeste.h"

#include "app/App.Consts.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "contacts/TEmpresaData.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelatorioData.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QToolBar>

namespace {

const QString Empresa = QStringLiteral("Mercearia Boa Vista");

QString data(int aDiasAtras) { return QDate::currentDate().addDays(-aDiasAtras).toString(QStringLiteral("dd/MM/yyyy")); }

// The printed line holding aTexto (layout mode keeps each printed line on one line).
QString linhaCom(const QString &aTexto, const QString &aPaginas)
{
    for (const QString &l : aPaginas.split(QLatin1Char('\n')))
        if (l.contains(aTexto))
            return l.simplified();
    return QString();
}

QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Top of the first word aPalavra on the first page, in points.
double topoDe(const QString &aArquivo, const QString &aPalavra)
{
    const QString html = pdfteste::Executar(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), aArquivo,
                                             QStringLiteral("-")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1</word>").arg(QRegularExpression::escape(aPalavra)))
            .match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

class tst_TExtratoRelQR : public QObject
{
    Q_OBJECT
    cf::Fixture f;
    QTemporaryDir saida;

    void empresa(const QByteArray &aLogo = {})
    {
        f.exec(QStringLiteral("update EMPRESA set NOME = :n, LOGO_IMG = :l"),
               {{QStringLiteral("n"), Empresa}, {QStringLiteral("l"), aLogo.isEmpty() ? QVariant() : QVariant(aLogo)}});
        EmpresaData->UpdateQRView();
    }

    static TdxfmPreviewWdxBar *dialogo()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TdxfmPreviewWdxBar *>(w);
                d && d->isVisible() && d->ModoJanela() == TdxfmPreviewWdxBar::Modo::ImprimirRel)
                return d;
        return nullptr;
    }

    // Runs aAcao, takes the print dialog it opened, saves its PDF and closes it; the path.
    QString imprimir(const std::function<void()> &aAcao, const QString &aNome, QString *aTitulo = nullptr)
    {
        QString arquivo;
        [&] {
            QVERIFY(!dialogo());
            aAcao();
            QPointer<TdxfmPreviewWdxBar> d = dialogo();
            QVERIFY2(d, "no print dialog");
            QTRY_VERIFY(!d->Carregando());
            if (aTitulo)
                *aTitulo = d->windowTitle();
            arquivo = saida.filePath(aNome);
            QString erro;
            QVERIFY2(d->ExportarPdf(arquivo, &erro), qPrintable(erro));
            d->close();
            QTRY_VERIFY(!d);
        }();
        return arquivo;
    }
    QString imprimir(QAction *aAcao, const QString &aNome, QString *aTitulo = nullptr)
    {
        return imprimir([aAcao] { aAcao->trigger(); }, aNome, aTitulo);
    }
    static QString texto(const QString &aArquivo) { return pdfteste::Texto(aArquivo, {QStringLiteral("-layout")}); }

    // The screen on the account, showing the last 30 days.
    TContasFrame *naConta(const QString &aConta)
    {
        TContasFrame *fr = f.mostrar();
        f.escolherConta(aConta);
        if (fr->FiltroDataTag() != 1)
            fr->ClicarPeriodo(1);
        return fr;
    }

private slots:
    void init()
    {
        QVERIFY(f.abrir());
        Settings->SetSiteFabricante(QStringLiteral("www.ostrel.example"));
        new TEmpresaData(f.modulos.get());
        new TRelatorioData(f.modulos.get());
        empresa();
    }
    void cleanup() { f.fechar(); }

    void extrato();
    void ctrlP();
    void extratoLongo();
    void periodoVazio();
    void fatura();
    void extratoCompleto();
    void logo();
};

void tst_TExtratoRelQR::extrato()
{
    const int c = f.conta(QStringLiteral("Conta Corrente"), 1, 500);
    const int p = f.conta(QStringLiteral("Poupança"));
    f.lanc({.tipo = 0, .conta = c, .data = QDate::currentDate().addDays(-100), .valor = 1000,
            .descricao = QStringLiteral("Salário antigo")});
    f.lanc({.tipo = 0, .conta = c, .data = QDate::currentDate().addDays(-20), .valor = 250, .status = 1,
            .descricao = QStringLiteral("Venda balcão"), .obs = QStringLiteral("Pago em dinheiro"), .reconciliado = 1});
    f.lanc({.tipo = 1, .conta = c, .data = QDate::currentDate().addDays(-18), .valor = 35.5,
            .descricao = QStringLiteral("Padaria")});
    f.lanc({.tipo = 2, .conta = c, .data = QDate::currentDate().addDays(-16), .valor = 100, .contaTransf = p,
            .transferencia = 1, .descricao = QStringLiteral("Reserva")});
    f.lanc({.tipo = 2, .conta = p, .data = QDate::currentDate().addDays(-14), .valor = 40, .contaTransf = c,
            .transferencia = 1, .descricao = QStringLiteral("Resgate")});
    f.lanc({.tipo = 1, .conta = c, .data = QDate::currentDate().addDays(-12), .valor = 77, .status = 2,
            .descricao = QStringLiteral("Estornada")});
    TContasFrame *fr = naConta(QStringLiteral("Conta Corrente"));
    QCOMPARE(f.linhas(), 5);
    QVERIFY(fr->actImprimirExtrato->isEnabled());
    QVERIFY(fr->actExtratoCompleto->isEnabled());

    QString titulo;
    const QString arquivo = imprimir(fr->actImprimirExtrato, QStringLiteral("extrato.pdf"), &titulo);
    QCOMPARE(titulo, QStringLiteral("Imprimir - Extrato de Conta"));
    const QStringList paginas = pdfteste::Paginas(arquivo, {QStringLiteral("-layout")});
    QCOMPARE(paginas.size(), 1);
    const QString pg = paginas.first();
    for (const QString &t : {Empresa, QStringLiteral("Extrato de Conta"), QStringLiteral("Conta: Conta Corrente"),
                             QStringLiteral("Extrato: ") + fr->Filtro(), QStringLiteral("Resumo da conta"),
                             QStringLiteral("Impresso em: "), QStringLiteral("Página 1"), TituloProduto,
                             QStringLiteral("www.ostrel.example")})
        QVERIFY2(pg.contains(t), qPrintable(t));
    QStringList cabecalho = linhaCom(QStringLiteral("Descrição"), pg).split(QLatin1Char(' '));
    QCOMPARE(cabecalho, (QStringList{QStringLiteral("+/-"), QStringLiteral("St"), QStringLiteral("R"),
                                     QStringLiteral("Data"), QStringLiteral("Número"), QStringLiteral("Descrição"),
                                     QStringLiteral("Favorecido"), QStringLiteral("Receita"), QStringLiteral("Despesa"),
                                     QStringLiteral("Saldo"), QStringLiteral("C/D")}));
    QCOMPARE(linhaCom(QStringLiteral("Saldo anterior:"), pg), QStringLiteral("Saldo anterior: 1.000,00 C"));
    QCOMPARE(linhaCom(QStringLiteral("Venda balcão"), pg),
             QStringLiteral("+ C R %1 Venda balcão 250,00 1.250,00 C").arg(data(20)));
    QCOMPARE(linhaCom(QStringLiteral("Padaria"), pg), QStringLiteral("- %1 Padaria (35,50) 1.214,50 C").arg(data(18)));
    QCOMPARE(linhaCom(QStringLiteral("Reserva"), pg),
             QStringLiteral("- %1 Reserva > para: Poupança (100,00) 1.114,50 C").arg(data(16)));
    QCOMPARE(linhaCom(QStringLiteral("Resgate"), pg),
             QStringLiteral("+ %1 Resgate < de: Poupança 40,00 1.154,50 C").arg(data(14)));
    // A cancelled row shows the balance it leaves as it was.
    QCOMPARE(linhaCom(QStringLiteral("Estornada"), pg), QStringLiteral("- X %1 Estornada (77,00) 1.154,50 C").arg(data(12)));
    // The note right under its row, and no other note line.
    const QStringList linhas = pg.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const int venda = int(linhas.indexOf(QRegularExpression(QStringLiteral(".*Venda balcão.*"))));
    QVERIFY(venda > 0);
    QCOMPARE(linhas.at(venda + 1).simplified(), QStringLiteral("Pago em dinheiro"));
    QCOMPARE(linhaCom(QStringLiteral("Padaria"), linhas.at(venda + 2)), linhaCom(QStringLiteral("Padaria"), pg));

    QCOMPARE(linhaCom(QStringLiteral("Saldo Anterior:"), pg), QStringLiteral("Saldo Anterior: 1.000,00"));
    QCOMPARE(linhaCom(QStringLiteral("Total Créditos:"), pg), QStringLiteral("Total Créditos: 290,00"));
    QCOMPARE(linhaCom(QStringLiteral("Total Débitos:"), pg), QStringLiteral("Total Débitos: (135,50)"));
    QCOMPARE(linhaCom(QStringLiteral("Saldo (S):"), pg), QStringLiteral("Saldo (S): 1.154,50"));
    QCOMPARE(linhaCom(QStringLiteral("Limite (L):"), pg), QStringLiteral("Limite (L): 500,00"));
    QCOMPARE(linhaCom(QStringLiteral("Disponível (S+L):"), pg), QStringLiteral("Disponível (S+L): 1.654,50"));
    // What the statement on screen ends with.
    QCOMPARE(f.saldos().constLast(), 1154.5);
}

void tst_TExtratoRelQR::ctrlP()
{
    const int c = f.conta(QStringLiteral("Conta Corrente"));
    f.lanc({.tipo = 0, .conta = c, .data = QDate::currentDate().addDays(-2), .valor = 12, .descricao = QStringLiteral("Troco")});
    TContasFrame *fr = naConta(QStringLiteral("Conta Corrente"));
    f.janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.janela.get()));
    fr->tbvListLancamentos->setFocus();
    const QString arquivo = imprimir(
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier); }, QStringLiteral("ctrlp.pdf"));
    QVERIFY(texto(arquivo).contains(QStringLiteral("Troco")));
}

void tst_TExtratoRelQR::extratoLongo()
{
    const int c = f.conta(QStringLiteral("Movimento"));
    for (int i = 0; i < 90; ++i)
        f.lanc({.tipo = i % 2, .conta = c, .data = QDate::currentDate().addDays(-29 + i / 4), .valor = 10.0 + i,
                .descricao = QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'))});
    TContasFrame *fr = naConta(QStringLiteral("Movimento"));
    const QStringList paginas = pdfteste::Paginas(imprimir(fr->actImprimirExtrato, QStringLiteral("longo.pdf")),
                                                  {QStringLiteral("-layout")});
    QVERIFY2(paginas.size() >= 2, qPrintable(QString::number(paginas.size())));
    for (int i = 0; i < paginas.size(); ++i) {
        const QString &pg = paginas.at(i);
        for (const QString &t : {QStringLiteral("Conta: Movimento"), QStringLiteral("Favorecido"),
                                 QStringLiteral("Impresso em: "), QStringLiteral("Página %1").arg(i + 1)})
            QVERIFY2(pg.contains(t), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(t)));
        QCOMPARE(pg.contains(QStringLiteral("Saldo anterior:")), i == 0);
        QCOMPARE(pg.contains(QStringLiteral("Resumo da conta")), i == paginas.size() - 1);
    }
    const QString todo = paginas.join(QLatin1Char('\n'));
    QVERIFY(todo.contains(QStringLiteral("Linha 000")));
    QVERIFY(todo.contains(QStringLiteral("Linha 089")));
    QCOMPARE(linhaCom(QStringLiteral("Saldo (S):"), todo),
             QStringLiteral("Saldo (S): ") + RelatorioFormatos::Valor(f.saldos().constLast(), QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)")));
}

// A period without transactions prints 0,00 before and after.
void tst_TExtratoRelQR::periodoVazio()
{
    const int c = f.conta(QStringLiteral("Parada"));
    f.lanc({.tipo = 0, .conta = c, .data = QDate::currentDate().addDays(-200), .valor = 80});
    TContasFrame *fr = naConta(QStringLiteral("Parada"));
    QCOMPARE(f.linhas(), 0);
    const QString pg = texto(imprimir(fr->actImprimirExtrato, QStringLiteral("vazio.pdf")));
    QCOMPARE(linhaCom(QStringLiteral("Saldo anterior:"), pg), QStringLiteral("Saldo anterior: 0,00 C"));
    QCOMPARE(linhaCom(QStringLiteral("Saldo (S):"), pg), QStringLiteral("Saldo (S): 0,00"));
    QCOMPARE(linhaCom(QStringLiteral("Total Débitos:"), pg), QStringLiteral("Total Débitos: 0,00"));
}

// The invoice view prints the invoice's rows with the statement's balances.
void tst_TExtratoRelQR::fatura()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int banco = f.conta(QStringLiteral("Banco"));
    const QDate venc = TFaturaContaData::VencimentoAtual(10, 3);
    const int atual = f.fatura(card, venc);
    const int proxima = f.fatura(card, venc.addMonths(1));
    f.lanc({.tipo = 1, .conta = card, .data = venc.addDays(-20), .valor = 40, .descricao = QStringLiteral("Mercado"), .fatura = atual});
    f.lanc({.tipo = 1, .conta = card, .data = venc.addDays(-15), .valor = 60, .status = 1, .descricao = QStringLiteral("Farmácia"),
            .fatura = atual});
    f.lanc({.tipo = 1, .conta = card, .data = venc.addDays(-12), .valor = 70, .descricao = QStringLiteral("Outra fatura"),
            .fatura = proxima});
    f.lanc({.tipo = 2, .conta = banco, .data = venc.addDays(-10), .valor = 15, .contaTransf = card,
            .descricao = QStringLiteral("Pagamento"), .tipoOrigem = 1, .origem = atual, .fatura = atual});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Visa"));
    QCOMPARE(fr->FaturaSelecionada(), atual);
    QCOMPARE(f.linhas(), 3);
    QVERIFY(fr->FaturaToolBar->actions().contains(fr->actImprimirExtrato));
    QVERIFY(fr->actImprimirExtrato->isEnabled());
    const QString pg = texto(imprimir(fr->actImprimirExtrato, QStringLiteral("fatura.pdf")));
    QVERIFY(pg.contains(QStringLiteral("Conta: Visa")));
    QVERIFY(pg.contains(QStringLiteral("Mercado")));
    QVERIFY(pg.contains(QStringLiteral("Farmácia")));
    QVERIFY(!pg.contains(QStringLiteral("Outra fatura")));
    QVERIFY(linhaCom(QStringLiteral("Pagamento"), pg).contains(QStringLiteral("< de: Banco 15,00")));
    const QString fmt = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");
    const QList<double> saldos = f.saldos();
    QCOMPARE(linhaCom(QStringLiteral("Saldo (S):"), pg), QStringLiteral("Saldo (S): ") + RelatorioFormatos::Valor(saldos.constLast(), fmt));
    for (const QString &d : {QStringLiteral("Mercado"), QStringLiteral("Farmácia"), QStringLiteral("Pagamento")}) {
        const QVariantList descr = f.coluna("DESCRICAO");
        const int r = int(descr.indexOf(QVariant(d)));
        QVERIFY(r >= 0);
        QVERIFY2(linhaCom(d, pg).contains(RelatorioFormatos::Valor(saldos.at(r), fmt)), qPrintable(linhaCom(d, pg)));
    }
}

void tst_TExtratoRelQR::extratoCompleto()
{
    const int c = f.conta(QStringLiteral("Conta Corrente"));
    const int p = f.conta(QStringLiteral("Poupança"));
    const int cat = f.categoria(QStringLiteral("Alimentação"), 2);
    CategoriaAux->UpdatePlanContaCache(cat);
    const int simples = f.lanc({.tipo = 1, .conta = c, .data = QDate::currentDate().addDays(-9), .valor = 30,
                                .descricao = QStringLiteral("Feira"), .obs = QStringLiteral("Frutas da semana")});
    f.exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p where ID = :id"),
           {{QStringLiteral("p"), cat}, {QStringLiteral("id"), simples}});
    const int div = f.lanc({.tipo = 1, .conta = c, .data = QDate::currentDate().addDays(-8), .valor = 90,
                            .descricao = QStringLiteral("Atacado")});
    for (int i = 0; i < 2; ++i)
        f.exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, VALOR, PLANCONTA_ID) values (:id, :l, 45, :p)"),
               {{QStringLiteral("id"), f.conn->IdGenerator()}, {QStringLiteral("l"), div}, {QStringLiteral("p"), cat}});
    f.lanc({.tipo = 2, .conta = c, .data = QDate::currentDate().addDays(-7), .valor = 10, .contaTransf = p,
            .transferencia = 1, .descricao = QStringLiteral("Guardar")});
    TContasFrame *fr = naConta(QStringLiteral("Conta Corrente"));
    QString titulo;
    const QString pg = texto(imprimir(fr->actExtratoCompleto, QStringLiteral("completo.pdf"), &titulo));
    QCOMPARE(titulo, QStringLiteral("Imprimir - Extrato Completo"));
    QCOMPARE(linhaCom(QStringLiteral("Descrição"), pg).split(QLatin1Char(' ')),
             (QStringList{QStringLiteral("+/-"), QStringLiteral("St"), QStringLiteral("R"), QStringLiteral("Data"),
                          QStringLiteral("Descrição"), QStringLiteral("Favorecido"), QStringLiteral("Receita"),
                          QStringLiteral("Despesa"), QStringLiteral("Saldo")}));
    QCOMPARE(linhaCom(QStringLiteral("Plano de Contas"), pg), QStringLiteral("Plano de Contas Centro de Custos"));
    QVERIFY(!pg.contains(QStringLiteral("Número")));
    QVERIFY(!pg.contains(QStringLiteral("C/D")));
    const QStringList linhas = pg.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto depois = [&](const QString &aLinha, int n) {
        const int i = int(linhas.indexOf(QRegularExpression(QStringLiteral(".*%1.*").arg(aLinha))));
        return i >= 0 && i + n < linhas.size() ? linhas.at(i + n).simplified() : QString();
    };
    QCOMPARE(depois(QStringLiteral("Feira"), 1), QStringLiteral("Alimentação"));
    QCOMPARE(depois(QStringLiteral("Feira"), 2), QStringLiteral("Frutas da semana"));
    QCOMPARE(depois(QStringLiteral("Atacado"), 1), QStringLiteral("(rateio...) (rateio...)"));
    QCOMPARE(depois(QStringLiteral("Guardar"), 1), QStringLiteral("<Transferência> <Transferência>"));
}

// A company logo sits at the top of the header and the title moves below it.
void tst_TExtratoRelQR::logo()
{
    const int c = f.conta(QStringLiteral("Conta Corrente"));
    f.lanc({.tipo = 0, .conta = c, .data = QDate::currentDate().addDays(-3), .valor = 5});
    TContasFrame *fr = naConta(QStringLiteral("Conta Corrente"));
    const QString sem = imprimir(fr->actImprimirExtrato, QStringLiteral("semlogo.pdf"));
    empresa(png(700, 100));
    const QString com = imprimir(fr->actImprimirExtrato, QStringLiteral("comlogo.pdf"));
    auto imagens = [](const QString &aArquivo) {
        QStringList l = pdfteste::Executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), aArquivo})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return l.size() - 2;   // two lines of heading
    };
    QCOMPARE(imagens(sem), 0);
    QCOMPARE(imagens(com), 1);
    const double semLogo = topoDe(sem, QStringLiteral("Extrato"));
    const double comLogo = topoDe(com, QStringLiteral("Extrato"));
    QVERIFY(semLogo > 0);
    // 50 report units of logo and 8 of space: about 43 points lower.
    QVERIFY2(comLogo - semLogo > 35, qPrintable(QStringLiteral("%1 %2").arg(semLogo).arg(comLogo)));
    QVERIFY(texto(com).contains(Empresa));
}

QTEST_MAIN(tst_TExtratoRelQR)
#include "tst_TExtratoRelQR.moc"
