// The payees screen (TClienteFrame) at 20,000 payees, each with one or two addresses:
// opening it on "(Todos)" grouped by person kind (the list read, grouped, sorted by name and
// painted) in 300 ms, and a change of grouping in 150 ms.
// Usage: bench_clientesframe [--sizes 20000,...] | --size N.
#include "BenchTamanhos.h"
#include "TestDataFile.h"
#include "app/TConfigData.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TClienteFrame.h"
#include "data/TransacaoUnica.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 9;

const char *const Nomes[] = {"Ana", "Bruno", "Carla", "Daniel", "Eduarda", "Fábio", "Gabriela", "Hugo", "Isabel",
                             "João", "Karina", "Lucas", "Mariana", "Nelson", "Olívia", "Paulo", "Quitéria", "Rafael",
                             "Sofia", "Tiago", "Úrsula", "Vitor", "Wagner", "Yasmin", "Zeca"};
const char *const Sobrenomes[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves",
                                  "Pereira", "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida"};

void preencher(TConnection &conn, int Clientes)
{
    const QList<QVariantList> cidades = ConsultarLinhas(QStringLiteral("select first 500 ID from CIDADE order by ID"));
    fb::Transaction &tr = conn.Transaction();
    tr.startIfNeeded();
    fb::Statement cli(conn.Database(), tr);
    cli.prepare(QStringLiteral(
        "insert into CLIENTE (ID, TIPO_CLIENTE, TIPO_PESSOA, NOME, RAZAO_SOCIAL, CPF, CNPJ, TELEFONE, EMAIL, INATIVO,"
        " IMPORTADO, TIPO1, TIPO2, TIPO3, TIPO4, CRIADO, ATUALIZADO) values (:ID, :TC, :TP, :NOME, :RAZAO, :CPF,"
        " :CNPJ, '41 3333-0000', :EMAIL, 0, 0, :T1, :T2, 0, 0, current_timestamp, current_timestamp)"));
    fb::Statement end(conn.Database(), tr);
    end.prepare(QStringLiteral("insert into ENDERECOS (ID, CLIENTE_ID, NOME, LOGRADOURO, NUMERO, BAIRRO, CEP, CIDADE_ID)"
                               " values (:ID, :CLI, 'Principal', :RUA, :NUM, 'Centro', '80020000', :CID)"));
    const qint64 primeiro = ConsultarValor(QStringLiteral("select gen_id(ID_GENERATOR, %1) from RDB$DATABASE")
                                               .arg(Clientes * 3))
                                .toLongLong()
        - Clientes * 3 + 1;
    qint64 proximo = primeiro;
    QRandomGenerator rnd(24);
    for (int i = 0; i < Clientes; ++i) {
        const bool empresa = rnd.bounded(4) == 0;
        const QString nome = QString::fromUtf8(Nomes[rnd.bounded(int(std::size(Nomes)))]) + QLatin1Char(' ')
            + QString::fromUtf8(Sobrenomes[rnd.bounded(int(std::size(Sobrenomes)))]) + QLatin1Char(' ')
            + QString::number(i);
        const qint64 id = proximo++;
        cli.setParam(QStringLiteral("ID"), id);
        cli.setParam(QStringLiteral("TC"), rnd.bounded(10) == 0 ? 2 : 0);
        cli.setParam(QStringLiteral("TP"), empresa ? 1 : 0);
        cli.setParam(QStringLiteral("NOME"), empresa && rnd.bounded(2) == 0 ? QVariant() : QVariant(nome));
        cli.setParam(QStringLiteral("RAZAO"), empresa ? QVariant(nome + QStringLiteral(" Ltda")) : QVariant());
        cli.setParam(QStringLiteral("CPF"), empresa ? QVariant() : QVariant(QStringLiteral("12345678909")));
        cli.setParam(QStringLiteral("CNPJ"), empresa ? QVariant(QStringLiteral("11222333000181")) : QVariant());
        cli.setParam(QStringLiteral("EMAIL"), QStringLiteral("contato%1@exemplo.com.br").arg(i));
        cli.setParam(QStringLiteral("T1"), empresa ? 0 : 1);
        cli.setParam(QStringLiteral("T2"), empresa ? 1 : 0);
        cli.execute();
        const int enderecos = 1 + int(rnd.bounded(2));
        for (int e = 0; e < enderecos; ++e) {
            end.setParam(QStringLiteral("ID"), proximo++);
            end.setParam(QStringLiteral("CLI"), id);
            end.setParam(QStringLiteral("RUA"), QStringLiteral("Rua %1").arg(rnd.bounded(900)));
            end.setParam(QStringLiteral("NUM"), QString::number(rnd.bounded(3000)));
            end.setParam(QStringLiteral("CID"), cidades[qsizetype(rnd.bounded(int(cidades.size())))].value(0));
            end.execute();
        }
    }
    tr.commitRetaining();
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

int umTamanho(int Clientes)
{
    TestDataFile file;
    if (!file.copyTemplate()) {
        std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
        return 1;
    }
    TConnection conn;
    conn.Conectar(file.path());
    QElapsedTimer carga;
    carga.start();
    preencher(conn, Clientes);
    std::printf("data: %d payees with 1 or 2 addresses each, written in %lld ms\n", Clientes,
                static_cast<long long>(carga.elapsed()));

    TConfigData config;
    TClienteData dados;
    QWidget janela;
    janela.resize(1280, 720);
    auto *tela = new TClienteFrame(&janela, &janela);
    tela->resize(janela.size());
    janela.show();
    (void)QTest::qWaitForWindowExposed(&janela);
    // A first opening, then "(Todos)" pressed: the openings measured list every payee.
    tela->Open();
    tela->ShowFrame();
    tela->PressionarLetra(14);
    tela->CloseFrame();

    std::vector<double> abrir, cpuAbrir;
    for (int r = 0; r <= Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = bench::cpuMs();
        tela->Open();
        tela->ShowFrame();
        QApplication::processEvents();
        janela.repaint();
        if (r > 0) {  // the first run warms the page cache
            abrir.push_back(ms(t));
            cpuAbrir.push_back(bench::cpuMs() - c0);
        }
        if (r < Rodadas)
            tela->CloseFrame();
    }
    std::printf("rows: %d payees, %d groups\n", tela->tbvClientes->RecordCount(),
                tela->tbvClientes->Tree()->model()->rowCount());
    bench::figura("abrir", QStringLiteral("opening on \"(Todos)\" grouped by person kind, painted (median of %1)")
                               .arg(Rodadas),
                  bench::mediana(abrir), "ms", QStringLiteral("<= 300 ms"));
    bench::figura("abrir_cpu", QStringLiteral("  processor time, median"), bench::mediana(cpuAbrir), "ms", QString());

    std::vector<double> agrupar;
    const int entradas[] = {2, 1, 3, 1, 0, 1};
    for (int r = 0; r < 2 * Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        tela->Agrupar(entradas[r % 6]);
        QApplication::processEvents();
        janela.repaint();
        agrupar.push_back(ms(t));
    }
    bench::figura("agrupar", QStringLiteral("a change of grouping, painted (median of %1)").arg(2 * Rodadas),
                  bench::mediana(agrupar), "ms", QStringLiteral("<= 150 ms"));
    tela->CloseFrame();
    bench::maquina();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::principal(argc, argv, {20000}, umTamanho);
}
