// The Rendix Web reader over a generated export: 50,000 transactions over 20 accounts and
// cards (the cash account, 11 current accounts, 4 piggy banks, 4 cards whose purchases also
// sit in 12 invoices each), with every transaction field filled and a three-level category
// tree. Target: the file read into the model in 1 s or less. Prints the file's size, then the
// median, best and worst of the runs in wall-clock and processor time, and the processor time
// of Qt's stream reader alone over the same file (the floor of any reading with it).
// Usage: bench_rendix [--size N] [--write FILE] (transactions, 50,000 by default; --write
// only saves the generated export).
#include "import/TRWImportacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Used for the runs of the model reader and of the bare stream reader alike, so that both medians
// rest on equal samples.
constexpr int Execucoes = 7;

// Sorts its own copy, so the caller's vector keeps its order. With 7 values it picks index 3, the
// true middle; an even count gives the upper of the two middle values, and an empty vector gives
// 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Processor time used by the whole process, all threads together, in milliseconds: 2 s and 500,000
// ns give 2000.5. Only the difference between two calls is of use.
double processador()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QByteArray numero(qint64 n) { return QByteArray::number(n); }

// A repeatable amount with exactly two decimals: the whole part runs from 3 to 90002 and the cents
// from 10 to 99, so no zero padding is needed. For i = 12, 95028 % 90000 + 3 = 5031 and 10 + 12 =
// 22, giving 5031.22.
QByteArray valor(int i) { return numero(3 + (i * 7919) % 90000) + "." + numero(10 + i % 90); }

// Days from 2012-01-01 to 2016-02-08, starting over every 1500 transactions.
QByteArray data(int i)
{
    return QDate(2012, 1, 1).addDays(i % 1500).toString(u"yyyy-MM-dd").toLatin1() + "T00:00:00";
}

// Everything is derived from i and the account, with no random source, so a second call with the
// same arguments writes the same bytes. gerar depends on this to repeat a card purchase inside an
// invoice under the same code.
QByteArray lancamento(int i, int aConta, int aContas)
{
    static const char *const tipos[] = {"LancamentoSimples", "LancamentoSimples", "LancamentoSimples",
                                        "LancamentoParcelado", "LancamentoReplicado", "LancamentoTransferencia"};
    const char *tipo = tipos[i % 6];
    const bool transferencia = i % 6 == 5;
    // Two in three are settled. As the type follows i % 6, transfers (remainder 5) are always
    // settled and installments (remainder 3) always pending.
    const bool efetivado = i % 3 != 0;
    QByteArray t;
    // Room for a whole element up front, to spare repeated reallocations during the appends.
    t.reserve(1200);
    t += "      <lancamento xsi:type=\"" + QByteArray(tipo) + "\">\n";
    t += "        <codLancamento>" + numero(100000 + i) + "</codLancamento>\n";
    // Installments point to a shared original by rounding i down to a multiple of 12. For i = 15
    // the original is -100012 and the installment number 4; for i = 21 the original is the same
    // and the number is 10.
    if (i % 6 == 3)
        t += "        <codLancDuplOriginal>-" + numero(100000 + i - i % 12) + "</codLancDuplOriginal>\n"
             "        <numParcela>" + numero(1 + i % 12) + "</numParcela>\n";
    t += "        <natureza>" + QByteArray(i % 4 ? "DEBITO" : "CREDITO") + "</natureza>\n";
    t += "        <formaEfetivacao>" + QByteArray(transferencia ? "TRANSFERENCIA" : "DINHEIRO") + "</formaEfetivacao>\n";
    t += "        <efetivado>" + QByteArray(efetivado ? "true" : "false") + "</efetivado>\n";
    t += "        <complemento>Compra número " + numero(i) + "</complemento>\n";
    // Both conditions test i % 5, so text and number disappear together and every fifth
    // transaction has an empty element.
    t += "        <historicoBancario>" + QByteArray(i % 5 ? "PAGAMENTO CONTA " : "") + (i % 5 ? numero(i % 97) : "") +
         "</historicoBancario>\n";
    t += "        <numDocumento>" + numero(i % 10000) + "</numDocumento>\n";
    t += "        <valorPrevisto>" + valor(i) + "</valorPrevisto>\n";
    t += "        <valorEfetivado>" + (efetivado ? valor(i) : QByteArray("0")) + "</valorEfetivado>\n";
    t += "        <dataVencimento>" + data(i) + "</dataVencimento>\n";
    if (efetivado)
        t += "        <dataEfetivacao>" + data(i + 1) + "</dataEfetivacao>\n"
             "        <dataRealizacao>" + data(i) + "</dataRealizacao>\n";
    // The 60 codes 1000 to 1059 are those of the second level of the category tree in gerar;
    // change the two together.
    t += "        <rateio><RateioLancamento><categoriaLancamento>\n"
         "          <codCategoria>" + numero(1000 + i % 60) + "</codCategoria>\n"
         "          <descricaoHierarquica>Despesas / Casa / Item " + numero(i % 60) + "</descricaoHierarquica>\n"
         "        </categoriaLancamento></RateioLancamento></rateio>\n";
    // The other side of a transfer is the next account, wrapping from 19 to 0. Its code starts at
    // 900000, clear of the 100000 to 149999 used at the default size.
    if (transferencia)
        t += "        <lancamentoVinculado><codLancamento>" + numero(900000 + i) + "</codLancamento>"
             "<conta><codConta>" + numero((aConta + 1) % aContas) + "</codConta><formaEfetivacao>TRANSFERENCIA"
             "</formaEfetivacao></conta></lancamentoVinculado>\n";
    t += "      </lancamento>\n";
    return t;
}

// The fields shared by all four kinds of account. The xsi prefix here is declared on the root
// element that gerar writes.
QByteArray camposConta(int aConta)
{
    return "    <codConta>" + numero(aConta) + "</codConta>\n"
           "    <dataHoraCriacao>2011-03-04T08:00:00</dataHoraCriacao>\n"
           "    <saldoAtual>1234.56</saldoAtual><saldoFinal>1000.00</saldoFinal><limite>500</limite>"
           "<saldoNaCriacao>10.5</saldoNaCriacao>\n"
           "    <dataEncerramento xsi:nil=\"true\"/>\n";
}

// Accounts 0 (cash), 1-11 current, 12-15 piggy banks, 16-19 cards.
QByteArray gerar(int aLancamentos)
{
    // The loops below divide these numbers among the kinds of account. Only the card loop ends at
    // Contas, so raising it adds cards.
    constexpr int Contas = 20;
    // Deals the transactions out in turn: account 1 gets 1, 21, 41 and so on. Each lands in
    // exactly one account, 2,500 apiece at the default size.
    const auto daConta = [&](int aConta) {
        std::vector<int> v;
        for (int i = aConta; i < aLancamentos; i += Contas)
            v.push_back(i);
        return v;
    };
    const auto lista = [&](int aConta) {
        QByteArray t = "    <lancamentos>\n";
        for (int i : daConta(aConta))
            t += lancamento(i, aConta, Contas);
        return t + "    </lancamentos>\n";
    };
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<exportacao xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    x += "  <caixa>\n" + camposConta(0) + lista(0) + "  </caixa>\n";
    x += "  <contasCorrentes>\n";
    for (int c = 1; c <= 11; ++c)
        x += "  <ContaCorrente>\n" + camposConta(c) + "    <numAgencia>" + numero(1000 + c) + "</numAgencia><numConta>" +
             numero(50000 + c) + "</numConta>\n" + lista(c) + "  </ContaCorrente>\n";
    x += "  </contasCorrentes>\n  <cartoesCredito>\n";
    for (int c = 16; c < Contas; ++c) {
        x += "  <CartaoCredito>\n" + camposConta(c) + "    <diaVencimento>10</diaVencimento><diaFechamentoFatura>3"
             "</diaFechamentoFatura><nome>Cartão " + numero(c) + "</nome>\n" + lista(c) + "    <faturas>\n";
        // The card's purchases again, spread over its invoices.
        const std::vector<int> compras = daConta(c);
        // Invoice m takes every twelfth purchase from position m, so each purchase is in one
        // invoice. With 2,500 purchases the first four invoices hold 209 and the others 208.
        for (int m = 0; m < 12; ++m) {
            x += "    <FaturaCartaoCredito><ano>2015</ano><mes>" + numero(m + 1) + "</mes><codFaturaCartaoCredito>F" +
                 numero(c * 100 + m) + "</codFaturaCartaoCredito><valorPago>900.00</valorPago><valorTotal>900.00"
                 "</valorTotal>\n      <pagamentos><FaturaCartaoCreditoPagamento><dataPagamento>2015-02-10T00:00:00"
                 "</dataPagamento><valorPagoPagamento>900</valorPagoPagamento><codContaEfetivacao>1"
                 "</codContaEfetivacao></FaturaCartaoCreditoPagamento></pagamentos>\n      <lancamentosFatura>\n";
            for (size_t k = size_t(m); k < compras.size(); k += 12)
                x += lancamento(compras[k], c, Contas);
            x += "      </lancamentosFatura>\n    </FaturaCartaoCredito>\n";
        }
        x += "    </faturas>\n  </CartaoCredito>\n";
    }
    x += "  </cartoesCredito>\n  <contasCofrinho>\n";
    for (int c = 12; c <= 15; ++c)
        x += "  <ContaCofrinho>\n" + camposConta(c) + "    <nome>Cofrinho " + numero(c) + "</nome>\n" + lista(c) +
             "  </ContaCofrinho>\n";
    x += "  </contasCofrinho>\n  <categoriasLancamentos>\n";
    // Six groups of ten items with one detail each. The codes 0-5, 1000-1059 and 5000-5059 keep
    // the levels from colliding.
    for (int a = 0; a < 6; ++a) {
        x += "  <CategoriaLancamento><codCategoriaLancamento>" + numero(a) + "</codCategoriaLancamento><descricao>Grupo " +
             numero(a) + "</descricao><natureza>DEBITO</natureza><subCategorias>\n";
        for (int b = 0; b < 10; ++b)
            x += "    <CategoriaLancamento><codCategoriaLancamento>" + numero(1000 + a * 10 + b) +
                 "</codCategoriaLancamento><descricao>Item</descricao><natureza>DEBITO</natureza><subCategorias>"
                 "<CategoriaLancamento><codCategoriaLancamento>" + numero(5000 + a * 10 + b) +
                 "</codCategoriaLancamento><descricao>Detalhe</descricao><natureza>DEBITO</natureza>"
                 "</CategoriaLancamento></subCategorias></CategoriaLancamento>\n";
        x += "  </subCategorias></CategoriaLancamento>\n";
    }
    return x + "  </categoriasLancamentos>\n</exportacao>\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int tamanho = 50000;
    const QStringList args = app.arguments();
    // A missing or non-numeric value reads as 0 and yields an export with empty lists.
    if (const qsizetype i = args.indexOf(QStringLiteral("--size")); i >= 0)
        tamanho = args.value(i + 1).toInt();

    // Deletes the folder and the export when main returns, so it has to outlive both measuring
    // loops.
    QTemporaryDir pasta;
    QString arquivo = pasta.filePath(QStringLiteral("exportacao.xml"));
    const qsizetype gravar = args.indexOf(QStringLiteral("--write"));
    if (gravar >= 0)
        arquivo = args.value(gravar + 1);
    const QByteArray xml = gerar(tamanho);
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
            return 1;
        }
    }
    if (gravar >= 0)
        return 0;

    std::vector<double> parede, cpu;
    int lidos = 0;
    for (int i = 0; i < Execucoes; ++i) {
        QElapsedTimer t;
        // The processor clock is read outside the wall-clock interval on both sides.
        const double c0 = processador();
        t.start();
        // The constructor does the reading. The model is destroyed at the end of the round, after
        // both clocks are read, so freeing it is not counted.
        TRWImportacao rw(arquivo);
        parede.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(processador() - c0);
        // Reset so that the total is that of one run. Invoice copies are left out, so a complete
        // read gives the number of transactions asked for.
        lidos = 0;
        for (const TRWConta *c : rw.ContasCorrentes)
            lidos += c->Lancamentos.Count();
        for (const TRWConta *c : rw.Cofrinhos)
            lidos += c->Lancamentos.Count();
        for (const TRWConta *c : rw.CartoesCredito)
            lidos += c->Lancamentos.Count();
        lidos += rw.Caixa->Lancamentos.Count();
    }
    std::vector<double> soLeitor;
    for (int i = 0; i < Execucoes; ++i) {
        const double c0 = processador();
        QFile f(arquivo);
        f.open(QIODevice::ReadOnly);
        QXmlStreamReader r(&f);
        r.setNamespaceProcessing(false);
        // Tokens are read and dropped. atEnd is also true after a parse error, so the loop ends on
        // malformed input too.
        while (!r.atEnd())
            r.readNext();
        soLeitor.push_back(processador() - c0);
    }
    std::printf("export: %d transactions in accounts' lists (and the cards' again in invoices), %.1f MB\n", lidos,
                double(xml.size()) / (1024 * 1024));
    // The target is only printed; a slower run still exits with 0.
    std::printf("read into the model (ms): median %.0f, best %.0f, worst %.0f; processor median %.0f (target 1000)\n",
                mediana(parede), *std::min_element(parede.begin(), parede.end()),
                *std::max_element(parede.begin(), parede.end()), mediana(cpu));
    std::printf("Qt's stream reader alone (processor ms): median %.0f\n", mediana(soLeitor));
    return 0;
}
