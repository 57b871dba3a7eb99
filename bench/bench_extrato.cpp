// The printed statement of one account to PDF: its rows read again with the transaction
// list's condition, the running balance, and every page drawn into the file. The account
// holds N transactions (incomes, expenses, transfers both ways), each with a note, plus
// other accounts' rows around it. Target: 10,000 rows with notes in 3 s, also for the
// extended statement.
// Usage: bench_extrato [--sizes 10000,...] | --size N   (N transactions in the account)
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "contacts/TClienteData.h"
#include "contacts/TEmpresaData.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TImagensDm.h"
#include "reports/TExtratoRelDados.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TExtratoExRelQR.h"
#include "reports/ui/TExtratoRelQR.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// Times the account statement in two stages over a freshly filled database: reading and
// calculating its rows alone, then the full path from a new report object to a finished PDF, for
// the plain and the extended form. inserir writes the rows and returns the account, and the data
// modules are created over that file. The transaction list must be opened on the account before
// any report, because AbrirDaLista takes its rows from that list's condition. The timed lambdas
// leave row count and file size in local variables for the printed figures.
constexpr int Rodadas = 5;

// Creates two accounts and fills them, returning the ID of the one to be printed. With N = 10,000
// that account appears in 10,000 rows: 9,000 of its own and 1,000 transfers, 500 in each
// direction. The other account gets 9,000 more rows of its own.
int inserir(TConnection &conn, int N)
{
    auto conta = [&](const QString &nome) {
        // The ID is drawn beforehand because it is both inserted and returned for use in the
        // transactions.
        const int id = conn.IdGenerator();
        ExecutarComando(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                                       " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO,"
                                       " SOMA_SALDO) values (:id, (select first 1 ID from TIPOCONTA where SUB_TIPO = 1),"
                                       " :n, 0, 1500, 1, 1, 1, 1, 0, 0, 0, 1)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}});
        return id;
    };
    const int principal = conta(QStringLiteral("Conta Movimento"));
    const int outra = conta(QStringLiteral("Poupança"));
    fb::Transaction &tr = conn.Transaction();
    fb::Statement st(conn.Database(), tr);
    // Prepared once and executed for each row with new parameters, so the text is not parsed
    // again.
    st.prepare(QStringLiteral(
        "insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR, COTACAO, TRANSFERENCIA,"
        " RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA, DESCRICAO, OBSERVACOES, NUMERO, TIPO_ORIGEM,"
        " NUM_PARCELA, QTDE_PARCELAS) values (:id, :t, :s, :c, :ct, :d, :v, 1, 1, :r, 0, 0, 0, :desc, :obs, :num, 0, 1, 1)"));
    const QDate inicio = QDate::currentDate().addYears(-3);
    // The account's rows, and as many of the other account's around them.
    for (int i = 0; i < 2 * N; ++i) {
        // Even i belongs to the printed account and odd i to the other, and both share the same k.
        // Their rows therefore alternate and fall on the same dates.
        const bool propria = i % 2 == 0;
        const int k = i / 2;
        // The transfer test comes first: k = 27 is divisible by 3 but ends in 7, so it becomes
        // type 2 and not 0.
        const int tipo = k % 10 == 7 ? 2 : (k % 3 == 0 ? 0 : 1);
        int de = propria ? principal : outra;
        int para = 0;
        // The tens of k decide the direction: k = 7 arrives in the printed account, k = 17 leaves
        // it.
        if (tipo == 2) {
            // Every other transfer arrives in the account.
            para = (k / 10) % 2 ? outra : principal;
            de = para == principal ? outra : principal;
            // One transfer row names both accounts, so the odd turn is skipped; otherwise the same
            // transfer would be stored twice.
            if (!propria)
                continue;
        }
        st.setParam(QStringLiteral("id"), conn.IdGenerator());
        st.setParam(QStringLiteral("t"), tipo);
        // The first test overrides the cycle of four: k = 5 gets 2, where k % 4 alone would give
        // 1.
        st.setParam(QStringLiteral("s"), k % 13 == 5 ? 2 : k % 4);
        st.setParam(QStringLiteral("c"), de);
        // An empty QVariant stores null, so only transfers carry a second account.
        st.setParam(QStringLiteral("ct"), para > 0 ? QVariant(para) : QVariant());
        // Spreads the rows over days 0 to 999 whatever N is, which keeps them in the past. With N
        // = 10,000, k = 5000 falls on day 500 and each day holds about ten values of k.
        st.setParam(QStringLiteral("d"), inicio.addDays(k * 1000 / std::max(N, 1)));
        // Amounts run from 10.00 to 1374.52 and repeat after 997 values of k.
        st.setParam(QStringLiteral("v"), 10.0 + (k % 997) * 1.37);
        st.setParam(QStringLiteral("r"), k % 5 == 0 ? 1 : 0);
        st.setParam(QStringLiteral("desc"), QStringLiteral("Lançamento número %1 do extrato").arg(k));
        st.setParam(QStringLiteral("obs"), QStringLiteral("Observação do lançamento %1: conferido com o comprovante").arg(k));
        st.setParam(QStringLiteral("num"), QString::number(100000 + k));
        st.execute();
    }
    // Commits the rows but keeps the connection's shared transaction open for further use.
    tr.commitRetaining();
    return principal;
}

double medir(const std::function<void()> &passo) { return bench::medirMediana(Rodadas, passo); }

int umTamanho(int N)
{
    QTemporaryDir raiz;
    // Set before Initialize, so the settings start with the temporary root already in place.
    qputenv("TALVORO_FOLDERS_ROOT", raiz.path().toLocal8Bit());
    TSettings::Initialize(false, QString());
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    const int conta = inserir(arquivo.conn, N);
    // These modules last until the function returns, so they outlive every report made below.
    TConfigData config;
    TImagensDm imagens;
    TEmpresaData empresa;
    TCategoriaData categorias;
    TCategoriaAux categoriasAux;
    TContaData contas;
    TClienteData clientes;
    TLancamentoData lanc;
    TFaturaContaData faturas;
    TRelatorioData relatorios;
    bench::maquina();

    contas.qrListConta->open();
    contas.qrListConta->locate(QStringLiteral("ID"), conta);
    lanc.AbrirListaLancamentos(conta, false, {}, {}, -1, -1, false);
    {
        // One report is reused for all the rounds, so its construction stays outside this figure.
        TExtratoRelQR rel;
        const double t = medir([&] { rel.Dados->AbrirDaLista(); });
        bench::figura("extrato_linhas",
                      QStringLiteral("  the statement's %1 rows read and calculated, median of %2")
                          .arg(rel.qrReport->recordCount())
                          .arg(Rodadas),
                      t, "ms", QString());
    }
    const QString pdf = raiz.filePath(QStringLiteral("extrato.pdf"));
    for (const bool estendido : {false, true}) {
        int linhas = 0, tamanho = 0;
        // Runs as its own statement so that linhas and tamanho are filled before the figure reads
        // them. They hold the values of the last round.
        const double t = medir([&] {
            // A new report per round puts construction and destruction inside the measured time.
            // Both forms are held through the base type and write to the same path.
            std::unique_ptr<TExtratoRelQR> rel(estendido ? new TExtratoExRelQR : new TExtratoRelQR);
            rel->Dados->AbrirDaLista();
            rel->Filtro = QStringLiteral("(todos os lançamentos)");
            rel->SalvarPdf(pdf);
            linhas = rel->qrReport->recordCount();
            // Whole KiB with the rest dropped: 1,048,000 bytes show as 1023.
            tamanho = int(QFileInfo(pdf).size() / 1024);
        });
        bench::figura(estendido ? "extrato_completo_pdf" : "extrato_pdf",
                      QStringLiteral("  %1 of %2 rows with notes to PDF (%3 KiB), median of %4")
                          .arg(estendido ? QStringLiteral("extended statement") : QStringLiteral("statement"))
                          .arg(linhas)
                          .arg(tamanho)
                          .arg(Rodadas),
                      t, "ms", QStringLiteral("<= 3000 ms at 10,000 rows"));
    }
    TSettings::Finalize();
    return 0;
}

} // namespace

int main(int argc, char **argv) { return bench::principalComTelas(argc, argv, {10000}, umTamanho); }
