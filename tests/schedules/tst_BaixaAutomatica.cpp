// The automatic settlement through the data module on a real data file, the clock set, with
// a stand-in for its list window that picks each row's action: what is listed (due items
// marked "Baixa automática", installments but never their parent, transfers), each action
// carried out (settled on its due date without fees, frozen, skipped with its cache), a
// cancelled list that changes nothing, and a run stopped by an error.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "data/DB.Utils.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

class tst_BaixaAutomatica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nadaVencidoNaoMostra();
    void pagarNoVencimentoSemEncargos();
    void congelarEPular();
    void pularFimDeMes();
    void cancelarNaoMuda();
    void parcelasEPai();
    void parcelaDeTransferencia();
    void erroEncerraARodada();

private:
    // The list window: records the rows, sets the actions given by id, answers aResultado.
    void lista(int aResultado, QMap<int, int> anAcoes = {})
    {
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixaAutomatica, [=, this] {
            ++abertas;
            linhas.clear();
            TDataSet &t = d->prog->mtbBaixaAutoResProg;
            for (t.first(); !t.eof(); t.next()) {
                const int id = t.fieldByName(QStringLiteral("ID")).asInteger();
                linhas[id] = t.fieldByName(QStringLiteral("Acao")).asInteger();
                if (anAcoes.contains(id)) {
                    t.edit();
                    t.fieldByName(QStringLiteral("Acao")).setAsInteger(anAcoes.value(id));
                    t.post();
                }
            }
            return aResultado;
        });
    }
    int automatica(NovaProg p, int congelar = 0)
    {
        p.conta = conta;
        const int id = d->programacao(p);
        d->exec(QStringLiteral("update PROGRAMACAO set BAIXA_AUTOMATICA = 1, CONGELAR_BAIXA_AUTO = :c where ID = :id"),
                {{QStringLiteral("c"), congelar}, {QStringLiteral("id"), id}});
        return id;
    }
    QList<QVariantList> linha(const QString &sql, int id)
    {
        return d->rows(sql, {{QStringLiteral("id"), id}});
    }
    int contar(const QString &tabela)
    {
        return d->committed(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guarda;
    int conta = 0;
    int abertas = 0;
    QMap<int, int> linhas;
};

void tst_BaixaAutomatica::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    guarda = std::make_unique<GuardaDialogos<TProgramacaoData>>();
    conta = d->conta(QStringLiteral("Banco"));
    abertas = 0;
}

void tst_BaixaAutomatica::cleanup()
{
    QCOMPARE(user->Pending(), 0);
    guarda.reset();
    user.reset();
    d.reset();
}

// Due tomorrow, or due but not marked: no window, false, and the run counts as done.
void tst_BaixaAutomatica::nadaVencidoNaoMostra()
{
    automatica({.vencimento = QDate(2024, 5, 11)});
    d->programacao({.conta = conta, .vencimento = QDate(2024, 5, 1)});
    lista(1);
    QVERIFY(!d->prog->BaixaAutoExecutada());
    QVERIFY(!d->prog->VerBaixaAutomatica());
    QVERIFY(d->prog->BaixaAutoExecutada());
    QCOMPARE(abertas, 0);
    QVERIFY(!d->prog->mtbBaixaAutoResProg.active());
}

// Settled on its due date with no interest or fine, even when late: the record, the
// transaction and the list agree.
void tst_BaixaAutomatica::pagarNoVencimentoSemEncargos()
{
    const int hoje = automatica({.vencimento = QDate(2024, 5, 10), .valor = 80, .frequencia = 1});
    const int atrasada = automatica({.vencimento = QDate(2024, 4, 30), .valor = 100, .frequencia = 5});
    d->exec(QStringLiteral("update PROGRAMACAO set JUROS = 2, MULTA = 2 where ID = :id"),
            {{QStringLiteral("id"), atrasada}});
    lista(1);
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(abertas, 1);
    QCOMPARE(linhas, (QMap<int, int>{{hoje, 0}, {atrasada, 0}}));
    QCOMPARE(linha(QStringLiteral("select DATA_PAGAMENTO, VENCIMENTO, VALOR_PAGO, JUROS, MULTA from HISTORICO_PROG"
                                  " where PROGRAMACAO_ID = :id"),
                   atrasada),
             (QList<QVariantList>{{QDate(2024, 4, 30), QDate(2024, 4, 30), 100.0, 0.0, 0.0}}));
    QCOMPARE(linha(QStringLiteral("select l.VALOR, l.DATA from LANCAMENTOS l join HISTORICO_PROG h"
                                  " on h.LANCAMENTO_ID = l.ID where h.PROGRAMACAO_ID = :id"),
                   hoje),
             (QList<QVariantList>{{80.0, QDate(2024, 5, 10)}}));
    QCOMPARE(linha(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), hoje),
             (QList<QVariantList>{{saQuitado}}));
    QCOMPARE(linha(QStringLiteral("select STATUS, VENCIMENTO from PROGRAMACAO where ID = :id"), atrasada),
             (QList<QVariantList>{{saAberto, QDate(2024, 5, 30)}}));
    QVERIFY(!d->prog->qrProgramacao.active());
}

// "Não fazer nada" freezes the item, which comes back preselected so; "Pular" then moves it
// on and thaws it.
void tst_BaixaAutomatica::congelarEPular()
{
    const int id = automatica({.vencimento = QDate(2024, 5, 10), .frequencia = 5});
    lista(1, {{id, 1}});
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linha(QStringLiteral("select CONGELAR_BAIXA_AUTO, VENCIMENTO, STATUS from PROGRAMACAO where ID = :id"), id),
             (QList<QVariantList>{{1, QDate(2024, 5, 10), saAberto}}));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);

    lista(1, {{id, 2}});
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linhas.value(id), 1);
    QCOMPARE(linha(QStringLiteral("select CONGELAR_BAIXA_AUTO, VENCIMENTO from PROGRAMACAO where ID = :id"), id),
             (QList<QVariantList>{{0, QDate(2024, 6, 10)}}));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

// A monthly bill due 31/01/2025 skipped falls on the last day of February, its occurrences
// from there.
void tst_BaixaAutomatica::pularFimDeMes()
{
    Relogio::Fixar(QDate(2025, 2, 3));
    const int id = automatica({.vencimento = QDate(2025, 1, 31), .frequencia = 5});
    lista(1, {{id, 2}});
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linha(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), id),
             (QList<QVariantList>{{QDate(2025, 2, 28)}}));
    QCOMPARE(linha(QStringLiteral("select count(*), min(VENCIMENTO) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                   id),
             (QList<QVariantList>{{12, QDate(2025, 2, 28)}}));
}

// A cancelled list: true, and nothing in the file changes.
void tst_BaixaAutomatica::cancelarNaoMuda()
{
    const int id = automatica({.vencimento = QDate(2024, 5, 9), .frequencia = 5});
    const int t = d->transferencia(conta, d->conta(QStringLiteral("Poupança")), QDate(2024, 5, 10), 30);
    d->exec(QStringLiteral("update TRANSFERENCIA set BAIXA_AUTOMATICA = 1 where ID = :id"), {{QStringLiteral("id"), t}});
    const auto estado = [&] {
        return d->rows(QStringLiteral("select ID, VENCIMENTO, STATUS, CONGELAR_BAIXA_AUTO from PROGRAMACAO"
                                      " union all select ID, VENCIMENTO, STATUS, CONGELAR_BAIXA_AUTO"
                                      " from TRANSFERENCIA order by 1"));
    };
    const QList<QVariantList> antes = estado();
    lista(2, {{id, 2}, {t, 1}});
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(estado(), antes);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

// A parent marked for automatic settlement is never listed, its due installments are;
// settling the last open one closes the parent.
void tst_BaixaAutomatica::parcelasEPai()
{
    const int pai = automatica({.vencimento = QDate(2024, 4, 10), .frequencia = 5, .numero = 31, .temParcela = 1,
                                .qtdeParcelas = 2});
    QList<int> parcelas;
    for (int i = 1; i <= 2; ++i)
        parcelas << automatica({.vencimento = QDate(2024, 3 + i, 10), .frequencia = 1, .numero = 31, .parcela = 1,
                                .programacaoId = pai, .numParcela = i, .qtdeParcelas = 2});
    lista(1);
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linhas.keys(), (QList<int>{parcelas[0], parcelas[1]}));
    QCOMPARE(linha(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), pai),
             (QList<QVariantList>{{saQuitado}}));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 2);
}

// A transfer installment settled automatically: its parent follows the next open one.
void tst_BaixaAutomatica::parcelaDeTransferencia()
{
    const int poupanca = d->conta(QStringLiteral("Poupança"));
    const int pai = d->transferencia(conta, poupanca, QDate(2024, 5, 10), 30);
    d->exec(QStringLiteral("update TRANSFERENCIA set TEM_PARCELA = 1, QTDE_PARCELAS = 2, BAIXA_AUTOMATICA = 1"
                           " where ID = :id"),
            {{QStringLiteral("id"), pai}});
    const int p1 = d->transferencia(conta, poupanca, QDate(2024, 5, 10), 30, 0, 1, pai, 1);
    const int p2 = d->transferencia(conta, poupanca, QDate(2024, 6, 10), 45, 0, 1, pai, 2);
    d->exec(QStringLiteral("update TRANSFERENCIA set BAIXA_AUTOMATICA = 1 where TRANSFERENCIA_ID = :id"),
            {{QStringLiteral("id"), pai}});
    lista(1);
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linhas.keys(), (QList<int>{p1}));
    QCOMPARE(linha(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), p1),
             (QList<QVariantList>{{saQuitado}}));
    QCOMPARE(linha(QStringLiteral("select VENCIMENTO, VALOR, QTDE_PARCELAS, STATUS from TRANSFERENCIA where ID = :id"),
                   pai),
             (QList<QVariantList>{{QDate(2024, 6, 10), 45.0, 1, saAberto}}));
    QCOMPARE(linha(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), p2),
             (QList<QVariantList>{{saAberto}}));
}

// An error ends the run with the error shown; the items handled before it stay handled.
void tst_BaixaAutomatica::erroEncerraARodada()
{
    const int primeira = automatica({.vencimento = QDate(2024, 5, 1), .frequencia = 5});
    const int segunda = automatica({.vencimento = QDate(2024, 5, 2), .frequencia = 5});
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    d->exec(QStringLiteral("create trigger T_TESTE for HISTORICO_PROG before insert as begin"
                           " if (new.PROGRAMACAO_ID = %1) then exception E_TESTE; end")
                .arg(segunda));
    lista(1, {{primeira, 2}});
    user->Ok(QStringLiteral("recusado pelo teste"));
    QVERIFY(d->prog->VerBaixaAutomatica());
    QCOMPARE(linha(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), primeira),
             (QList<QVariantList>{{QDate(2024, 6, 1)}}));
    QCOMPARE(linha(QStringLiteral("select VENCIMENTO, STATUS from PROGRAMACAO where ID = :id"), segunda),
             (QList<QVariantList>{{QDate(2024, 5, 2), saAberto}}));
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

QTEST_MAIN(tst_BaixaAutomatica)
#include "tst_BaixaAutomatica.moc"
