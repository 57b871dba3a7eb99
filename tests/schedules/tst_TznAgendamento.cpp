// The schedule objects: a new schedule's values, a group that frees what it owns, and a
// schedule's frequency outliving a reload of the frequency cache (run under AddressSanitizer
// in CI, where a freed rule would be caught).
#include "accounts/DadosLancamento.h"
#include "accounts/TConta.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

// The tests share no fixture: each builds its own objects, and only the frequency test needs a
// database behind them.
class tst_TznAgendamento : public QObject
{
    Q_OBJECT

private slots:
    void novoAgendamento();
    void tipos();
    void grupoSemOrigens();
    void grupoComOrigens();
    void frequenciaSobreviveARecarga();
};

void tst_TznAgendamento::novoAgendamento()
{
    const auto ag = TznAgendamento::Create(42, taCPagar);
    QCOMPARE(ag->ID(), 42);
    QCOMPARE(ag->Tipo, taCPagar);
    QVERIFY(ag->Despesa());
    QVERIFY(!ag->Receita());
    QCOMPARE(ag->NumParcela, 1);
    QCOMPARE(ag->QtdeParcelas, 1);
    QCOMPARE(ag->Status, int(saAberto));
    // These ids start at -1 when unset, while Numero, OrigemId and Parcela below start at 0, so
    // one test for "unset" does not fit them all.
    for (int v : {ag->TipoDocId, ag->TipoPgtoId, ag->BancoId, ag->ResponsavelId, ag->ProgramacaoId})
        QCOMPARE(v, -1);
    QCOMPARE(ag->Numero, 0);
    QCOMPARE(ag->OrigemId, 0);
    QCOMPARE(ag->Parcela, 0);
    QCOMPARE(ag->TemParcela, 0);
    QVERIFY(ag->Valor.isZero());
    QVERIFY(!ag->Vencimento.isValid());
    QVERIFY(!ag->Conta && !ag->Favorecido && !ag->Frequencia && !ag->PlanoDeConta && !ag->CentroDeCusto);
}

void tst_TznAgendamento::tipos()
{
    // GetTipo must map 0 to 5 onto enumerators with the same numbers, so reordering the enum
    // breaks this.
    for (int i = 0; i <= 5; ++i)
        QCOMPARE(int(TznAgendamento::GetTipo(i)), i);
    QVERIFY(TznAgendamento::Create(1, taCReceber)->Receita());
    // The origin side of a transfer does not count as an expense.
    QVERIFY(!TznAgendamento::Create(1, taTransfOrigem)->Despesa());
}

void tst_TznAgendamento::grupoSemOrigens()
{
    auto grupo = TznEntity::Create<TznGrupoAgendamentos>();
    QVERIFY(!grupo->GUID().isEmpty());
    // A new group has its list of new schedules ready, but the origin list stays null until
    // someone assigns one.
    QVERIFY(!grupo->AgendamentosOrigem);
    QVERIFY(grupo->AgendamentosNovos);
    auto ag = TznAgendamento::Create(1, taCPagar);
    ag->Conta = TConta::Create(3, QStringLiteral("Banco"));
    ag->PlanoDeConta = TPlanoDeConta::CriarDespesa(4, QStringLiteral("Luz"));
    // The list takes ownership; ag is empty after the move and must not be used again.
    grupo->AgendamentosNovos->push_back(std::move(ag));
    grupo.reset();  // frees the new list and its schedules only
}

void tst_TznAgendamento::grupoComOrigens()
{
    // ReCreate keeps the GUID it is given, where Create produces one.
    auto grupo = TznEntity::ReCreate<TznGrupoAgendamentos>(QStringLiteral("ABC"), false);
    QCOMPARE(grupo->GUID(), QStringLiteral("ABC"));
    // The list has to be assigned before the first push_back. Both lists go with the group at the
    // end of the test.
    grupo->AgendamentosOrigem = std::make_unique<TListaAgendamentos>();
    grupo->AgendamentosOrigem->push_back(TznAgendamento::Create(1, taCReceber));
    grupo->AgendamentosOrigem->push_back(TznAgendamento::Create(2, taCReceber));
    grupo->AgendamentosNovos->push_back(TznAgendamento::Create(3, taCReceber));
    QCOMPARE(grupo->AgendamentosOrigem->size(), size_t(2));
}

void tst_TznAgendamento::frequenciaSobreviveARecarga()
{
    DadosLancamento d;
    auto ag = TznAgendamento::Create(1, taCPagar);
    ag->Frequencia = d.categorias->FrequenciaById(5);
    QVERIFY(ag->Frequencia);
    // This changes only the table; the cache shows the new name after LoadFrequencias.
    d.exec(QStringLiteral("update FREQUENCIA set NOME = 'Todo mês' where ID = 5"));
    d.categorias->LoadFrequencias();
    d.categorias->LoadFrequencias();
    // The schedule keeps the rule it was given, whole; the cache has the new one.
    QCOMPARE(ag->Frequencia->Nome(), QStringLiteral("Mensal"));
    // Calculating with the old rule after two reloads proves it is still usable, not just its
    // name: a month after 31 January 2024 is clipped to 29 February.
    QCOMPARE(ag->Frequencia->ProximoVencimento(QDate(2024, 1, 31)), QDate(2024, 2, 29));
    QCOMPARE(d.categorias->FrequenciaById(5)->Nome(), QStringLiteral("Todo mês"));
    // The reload must build a new object rather than rename the one the schedule holds.
    QVERIFY(d.categorias->FrequenciaById(5) != ag->Frequencia);
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_TznAgendamento)
#include "tst_TznAgendamento.moc"
