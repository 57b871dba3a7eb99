/*
 * Stands up the schedules module for a test under a frozen clock and writes rows straight into the
 * tables, so the code under test finds data it did not create itself. A test fills a NovaProg or
 * passes plain arguments, an insert helper takes a new id, binds the values and returns the id,
 * and the test then drives prog or controller with it. The clock is fixed before either object
 * exists and released after both are gone. Columns a helper writes as constants are changed
 * afterwards by the tests with their own updates.
 */
#pragma once
// A data file of the test's own with the modules up to the schedules (in the program's
// order), and short ways to put schedules, transfers and settlement records into it with
// bound values.

#include "accounts/DadosLancamento.h"
#include "data/Relogio.h"
#include "schedules/TAgendamentosController.h"
#include "schedules/TProgramacaoData.h"

// An aggregate meant for designated initializers, which C++20 accepts only in declaration order,
// so moving a field breaks the callers. The defaults give an open schedule of 100 repeating
// monthly (frequencia 5; the tests use 1 for a one-off), due on the day the fixture fixes as
// today. An id left at -1 is stored as NULL.
struct NovaProg
{
    int tipo = 1;
    int conta = -1;
    QDate vencimento = QDate(2024, 5, 10);
    double valor = 100;
    int status = 0;
    int cliente = -1;
    int planConta = -1;
    int frequencia = 5;
    QVariant numero = {};
    int parcela = 0;
    int temParcela = 0;
    int programacaoId = -1;
    int numParcela = 1;
    int qtdeParcelas = 1;
    int responsavel = -1;
};

class ProgramacaoFixture : public DadosLancamento
{
public:
    ProgramacaoFixture()
    {
        // Any date the two constructors ask of Relogio is already the fixed one, which also equals
        // NovaProg's default due date.
        Relogio::Fixar(QDate(2024, 5, 10));
        prog = std::make_unique<TProgramacaoData>();
        controller = std::make_unique<TAgendamentosController>();
    }
    ~ProgramacaoFixture()
    {
        // The controller goes before the data module, the reverse of their creation, and the clock
        // is released last.
        controller.reset();
        prog.reset();
        Relogio::Soltar();
    }

    // Zero and negative ids become NULL, so an absent link never reaches the database as -1.
    static QVariant idOuNulo(int id) { return id > 0 ? QVariant(id) : QVariant(); }

    // The description is built from the new id, as in "Agendamento 7" for id 7, and tests compare
    // it later in the settlement record. The automatic settlement, freeze and split flags are
    // written as 0.
    int programacao(const NovaProg &p)
    {
        const int id = novoId();
        exec(QStringLiteral(
                 "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, CLIENTE_ID, PLANCONTA_ID, VENCIMENTO, VALOR,"
                 " FREQUENCIA_ID, NUMERO, PARCELA, TEM_PARCELA, PROGRAMACAO_ID, NUM_PARCELA, QTDE_PARCELAS,"
                 " RESPONSAVEL_ID, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO, DESCRICAO)"
                 " values (:id, :t, :s, :c, :cli, :pc, :v, :val, :f, :n, :p, :tp, :pid, :np, :qp, :r, 0, 0, 0, :d)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("t"), p.tipo}, {QStringLiteral("s"), p.status},
              {QStringLiteral("c"), idOuNulo(p.conta)}, {QStringLiteral("cli"), idOuNulo(p.cliente)},
              {QStringLiteral("pc"), idOuNulo(p.planConta)}, {QStringLiteral("v"), p.vencimento},
              {QStringLiteral("val"), p.valor}, {QStringLiteral("f"), idOuNulo(p.frequencia)},
              {QStringLiteral("n"), p.numero}, {QStringLiteral("p"), p.parcela},
              {QStringLiteral("tp"), p.temParcela}, {QStringLiteral("pid"), idOuNulo(p.programacaoId)},
              {QStringLiteral("np"), p.numParcela}, {QStringLiteral("qp"), p.qtdeParcelas},
              {QStringLiteral("r"), idOuNulo(p.responsavel)},
              {QStringLiteral("d"), QStringLiteral("Agendamento %1").arg(id)}});
        return id;
    }
    // Written as a one-off (frequency 1) that has no installments of its own; tests that need a
    // repeating transfer or a parent update the row afterwards.
    int transferencia(int de, int para, const QDate &venc, double valor, int status = 0, int parcela = 0,
                      int transfId = -1, int numParcela = 1)
    {
        const int id = novoId();
        exec(QStringLiteral("insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, VENCIMENTO, VALOR, STATUS,"
                            " FREQUENCIA_ID, PARCELA, TEM_PARCELA, TRANSFERENCIA_ID, NUM_PARCELA, QTDE_PARCELAS,"
                            " BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO)"
                            " values (:id, :de, :para, :v, :val, :s, 1, :p, 0, :tid, :np, 1, 0, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("de"), de}, {QStringLiteral("para"), para},
              {QStringLiteral("v"), venc}, {QStringLiteral("val"), valor}, {QStringLiteral("s"), status},
              {QStringLiteral("p"), parcela}, {QStringLiteral("tid"), idOuNulo(transfId)},
              {QStringLiteral("np"), numParcela}});
        return id;
    }
    int clienteEmpresa(const QString &nome, const QString &razao)
    {
        const int id = novoId();
        exec(QStringLiteral("insert into CLIENTE (ID, NOME, RAZAO_SOCIAL, TIPO_CLIENTE, TIPO_PESSOA, INATIVO)"
                            " values (:id, :n, :r, 0, 1, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("r"), razao}});
        return id;
    }
    // progId and lancId are bound as given, without idOuNulo, so a non-positive id is not turned
    // into NULL here.
    int historico(int progId, int lancId, int tipo, double valorPago, double multa, double juros,
                  const QString &descricao = QString(), const QString &notas = QString())
    {
        const int id = novoId();
        exec(QStringLiteral("insert into HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID, TIPO, VALOR_PAGO, MULTA,"
                            " JUROS, DESCRICAO, NOTAS) values (:id, :p, :l, :t, :v, :m, :j, :d, :n)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("p"), progId}, {QStringLiteral("l"), lancId},
              {QStringLiteral("t"), tipo}, {QStringLiteral("v"), valorPago}, {QStringLiteral("m"), multa},
              {QStringLiteral("j"), juros}, {QStringLiteral("d"), descricao}, {QStringLiteral("n"), notas}});
        return id;
    }

    // The ids of a dataset's rows, in order.
    static QList<int> ids(TDataSet &ds)
    {
        QList<int> out;
        const int f = ds.fieldByName(QStringLiteral("ID")).index();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, f).toInt();
        return out;
    }

    std::unique_ptr<TProgramacaoData> prog;
    std::unique_ptr<TAgendamentosController> controller;
};
